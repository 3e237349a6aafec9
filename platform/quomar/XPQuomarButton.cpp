/*
 * Keeps the button's colours, glyph and mouse state, and turns them into a picture in Paint. The
 * mouse handlers and setters don't draw: they change fields and ask for a repaint through
 * Invalidate, and Paint works out the look from those fields. FPressed is shared by the mouse
 * handlers and by Click, which holds it set while an attached menu is up. The glyph is a bitmap
 * the button owns from construction to destruction, and its change event leads back to Invalidate.
 */
#include <algorithm>

#include "SetField.h"
#include "XPQuomar.h"

TModalSpeedButton::TModalSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner), FGlyph(New<TBitmap>()) {
    FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    FWidth = 75;
    FHeight = 25;
    FParentColor = false;
    FColor = clWhite;
    // Hooked once here; the setters assign into this same bitmap and never replace the pointer, so
    // the hook stays valid.
    FGlyph->OnChange = TNotifyEvent(this, &TModalSpeedButton::GlyphChanged);
}

TModalSpeedButton::~TModalSpeedButton() { FGlyph->Free(); }

void TModalSpeedButton::SetButtonStyle(Byte Value) {
    SetField(FButtonStyle, Value, [this] { Invalidate(); });
}
void TModalSpeedButton::SetDownColor(TColor Value) {
    SetField(FDownColor, Value, [this] { Invalidate(); });
}
void TModalSpeedButton::SetHotTrackColor(TColor Value) {
    SetField(FHotTrackColor, Value, [this] { Invalidate(); });
}
void TModalSpeedButton::SetLightColor(TColor Value) {
    SetField(FLightColor, Value, [this] { Invalidate(); });
}
void TModalSpeedButton::SetShadowColor(TColor Value) {
    SetField(FShadowColor, Value, [this] { Invalidate(); });
}
void TModalSpeedButton::SetToggled(bool Value) {
    SetField(FToggled, Value, [this] { Invalidate(); });
}

// Copies into the button's own bitmap; the caller's pointer is not kept.
void TModalSpeedButton::SetGlyph(TBitmap* Value) { FGlyph->Assign(Value); }

void TModalSpeedButton::SetGlyphPicture(TPicture* Value) {
    TGraphic* g = Value ? Value->GetGraphic() : nullptr;
    // No picture, no graphic or an empty graphic clears the glyph, leaving the caption alone.
    if (!g || g->GetEmpty()) {
        FGlyph->Assign(nullptr);
        return;
    }
    FGlyph->Assign(g);
}

void TModalSpeedButton::GlyphChanged(TObject*) { Invalidate(); }

void TModalSpeedButton::CMTextChanged(TMessage& Message) {
    TGraphicControl::CMTextChanged(Message);
    Invalidate();
}

void TModalSpeedButton::CMMouseEnter(TMessage& Message) {
    TGraphicControl::CMMouseEnter(Message);
    // A disabled button doesn't take the hot state, while CMMouseLeave clears it whatever the
    // enabled state.
    if (!FEnabled) return;
    FMouseIn = true;
    Invalidate();
}

void TModalSpeedButton::CMMouseLeave(TMessage& Message) {
    TGraphicControl::CMMouseLeave(Message);
    FMouseIn = false;
    Invalidate();
}

void TModalSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || !FEnabled) return;
    FPressed = true;
    Invalidate();
}

void TModalSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    bool was = FPressed;
    // Cleared before the inherited handler, so code run from there already sees the button
    // released.
    FPressed = false;
    if (was) Invalidate();
    TGraphicControl::MouseUp(Button, Shift, X, Y);
}

void TModalSpeedButton::Click() {
    if (!FEnabled) return;
    if (TPopupMenu* menu = GetPopupMenu()) {
        // A button that carries a menu drops it down under itself.
        TPoint p = ClientToScreen(Point(0, FHeight));
        // Set before Popup so that the menu's handlers can tell which button opened it.
        menu->SetPopupComponent(this);
        FPressed = true;
        Invalidate();
        menu->Popup(p.x, p.y);
        FPressed = false;
        Invalidate();
        return;
    }
    TGraphicControl::Click();
}

void TModalSpeedButton::Paint() {
    TCanvas* c = FCanvas;
    TRect r = GetClientRect();
    bool down = FEnabled && (FPressed || FToggled);
    // The first match wins: disabled, down, hot, plain. A toggled button under the mouse thus
    // shows FDownColor, not FHotTrackColor.
    TColor face = !FEnabled ? FColor : down ? FDownColor : FMouseIn ? FHotTrackColor : FColor;
    c->GetBrush()->SetStyle(bsSolid);
    c->GetBrush()->SetColor(face);
    c->FillRect(r);

    Byte style = std::min<Byte>(FButtonStyle, 5);
    TColor light = FLightColor, shadow = FShadowColor;
    switch (style) {
        case 0: {
            // Pressing swaps the two colours, so the bevel looks sunken. The bottom and right
            // edges are filled last and own the corners they share with the top and left.
            c->GetBrush()->SetColor(down ? shadow : light);
            c->FillRect(Rect(0, 0, FWidth, 1));
            c->FillRect(Rect(0, 0, 1, FHeight));
            c->GetBrush()->SetColor(down ? light : shadow);
            c->FillRect(Rect(0, FHeight - 1, FWidth, FHeight));
            c->FillRect(Rect(FWidth - 1, 0, FWidth, FHeight));
            break;
        }
        case 1:
            if (FMouseIn || down) {
                c->GetBrush()->SetColor(shadow);
                c->FrameRect(r);
            }
            break;
        case 2:
            c->GetBrush()->SetColor(shadow);
            c->FrameRect(r);
            break;
        default: {
            c->GetBrush()->SetColor(shadow);
            if (style == 5) {
                // Each strip stops one pixel short of the corners, which keep the face colour; at
                // width 75 the top strip covers x 1 to 73.
                c->FillRect(Rect(1, 0, FWidth - 1, 1));
                c->FillRect(Rect(1, FHeight - 1, FWidth - 1, FHeight));
                c->FillRect(Rect(0, 1, 1, FHeight - 1));
                c->FillRect(Rect(FWidth - 1, 1, FWidth, FHeight - 1));
            } else {
                c->FrameRect(r);
            }
            if (!down) {
                c->GetBrush()->SetColor(TColor(0xFFFFFF));
                c->FillRect(Rect(2, 1, FWidth - 2, 2));
            }
            break;
        }
    }

    // Glyph and caption centred together, the glyph left of the caption.
    c->SetFont(FFont);
    // Has to follow SetFont, which would otherwise put the control's own text colour back.
    if (!FEnabled) c->GetFont()->SetColor(clGrayText);
    String t = GetText();
    TSize ext = t.empty() ? TSize{0, 0} : c->TextExtent(t);
    int gw = FGlyph->GetEmpty() ? 0 : FGlyph->GetWidth(), gh = FGlyph->GetEmpty() ? 0 : FGlyph->GetHeight();
    int gap = gw > 0 && ext.cx > 0 ? 4 : 0;
    int total = gw + gap + ext.cx;
    // With width 75, a 16-pixel glyph and a 30-pixel caption, total is 50 and x is 12, so the
    // caption starts at 32. While down, everything shifts one pixel right and down.
    int x = (FWidth - total) / 2 + (down ? 1 : 0);
    int y = down ? 1 : 0;
    if (gw > 0) {
        if (FGlyph->GetPixelFormat() == pf32bit) {
            // A 32-bit glyph keeps its alpha.
            TBitmap* pre = New<TBitmap>();
            pre->Assign(FGlyph);
            for (int yy = 0; yy < gh; ++yy) {
                Byte* row = static_cast<Byte*>(pre->GetScanLine(yy));
                // AlphaBlend with AC_SRC_ALPHA expects colours already multiplied by their alpha:
                // a channel of 200 at alpha 128 becomes 100. This is done on a copy, since
                // repeating it on FGlyph would darken the glyph with every paint.
                for (int xx = 0; xx < gw; ++xx)
                    for (int k = 0; k < 3; ++k) row[xx * 4 + k] = Byte(row[xx * 4 + k] * row[xx * 4 + 3] / 255);
            }
            // The constant alpha of 110 fades the whole glyph of a disabled button on top of its
            // per-pixel alpha.
            BLENDFUNCTION bf{AC_SRC_OVER, 0, Byte(FEnabled ? 255 : 110), AC_SRC_ALPHA};
            AlphaBlend(c->GetHandle(), x, (FHeight - gh) / 2 + y, gw, gh, pre->GetCanvas()->GetHandle(), 0, 0, gw, gh,
                       bf);
            pre->Free();
        } else {
            FGlyph->SetTransparent(true);
            c->Draw(x, (FHeight - gh) / 2 + y, FGlyph);
        }
    }
    if (!t.empty()) {
        // A clear brush keeps the text from filling its background over the face colour.
        c->GetBrush()->SetStyle(bsClear);
        c->TextRect(r, x + gw + gap, (FHeight - ext.cy) / 2 + y, t);
        c->GetBrush()->SetStyle(bsSolid);
    }
}
