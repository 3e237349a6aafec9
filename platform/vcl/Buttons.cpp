/*
 * A button drawn straight onto its parent's surface, with a glyph and a caption, that works alone
 * or in a group whose buttons release one another. FDown is the lasting state and FState the look
 * that Paint draws; the mouse handlers and SetDown keep the two in step. Group members find each
 * other through a CM_BUTTONPRESSED message that UpdateExclusive broadcasts by way of the parent
 * and Dispatch picks up. Most setters just store a value and invalidate.
 */
#include "Buttons.h"

#include <algorithm>

#include "StdCtrls.h"
#include "WinGdi.h"

using namespace stdctrls_detail;

TSpeedButton::TSpeedButton(TComponent* AOwner) : TGraphicControl(AOwner) {
    FGlyph = new TBitmap();
    // The button owns this bitmap until its destructor, and the hook makes direct edits of the
    // glyph redraw the button.
    FGlyph->OnChange = TNotifyEvent(this, &TSpeedButton::GlyphChanged);
    FControlStyle = TControlStyle{csCaptureMouse, csDoubleClicks, csReplicatable};
    FWidth = 23;
    FHeight = 22;
    FParentFont = true;
}

TSpeedButton::~TSpeedButton() { delete FGlyph; }

void TSpeedButton::GlyphChanged(TObject*) { Invalidate(); }

void TSpeedButton::SetGlyph(TBitmap* Value) {
    FGlyph->Assign(Value);
    // The number of images is derived by taking them as square: 64x16 gives 4. A width that is no
    // multiple of the height, or a strip such as 80x16 with 5, keeps the previous count.
    if (Value && !Value->GetEmpty() && Value->GetHeight() > 0 && Value->GetWidth() % Value->GetHeight() == 0) {
        int n = Value->GetWidth() / Value->GetHeight();
        if (n >= 1 && n <= 4) FNumGlyphs = n;
    }
    Invalidate();
}

void TSpeedButton::SetNumGlyphs(TNumGlyphs Value) {
    // The lower bound also matters for drawing, which divides the glyph's width by this number.
    FNumGlyphs = std::clamp(Value, 1, 4);
    Invalidate();
}

void TSpeedButton::SetLayout(TButtonLayout Value) {
    FLayout = Value;
    Invalidate();
}
void TSpeedButton::SetMargin(int Value) {
    // Anything negative is stored as -1, which makes the drawing code centre the content.
    FMargin = std::max(-1, Value);
    Invalidate();
}
void TSpeedButton::SetSpacing(int Value) {
    FSpacing = Value;
    Invalidate();
}
void TSpeedButton::SetFlat(bool Value) {
    FFlat = Value;
    Invalidate();
}

void TSpeedButton::SetTransparent(bool Value) {
    FTransparent = Value;
    // csOpaque says that the control covers its whole area, which a transparent button does not.
    if (Value)
        FControlStyle.Exclude(csOpaque);
    else
        FControlStyle.Include(csOpaque);
    Invalidate();
}

void TSpeedButton::SetAllowAllUp(bool Value) {
    if (FAllowAllUp == Value) return;
    FAllowAllUp = Value;
    // The broadcast hands the new setting to the group, as each receiver copies it from the
    // sender.
    UpdateExclusive();
}

void TSpeedButton::SetGroupIndex(int Value) {
    if (FGroupIndex == Value) return;
    FGroupIndex = Value;
    UpdateExclusive();
}

void TSpeedButton::SetDown(bool Value) {
    // A button outside a group cannot stay down.
    if (FGroupIndex == 0) Value = false;
    if (Value == FDown) return;
    // Getting past the previous test with FDown set means a request to release. Without
    // FAllowAllUp that is refused, and only another button's broadcast can raise this one.
    if (FDown && !FAllowAllUp) return;
    FDown = Value;
    if (Value) {
        if (FState == bsUp) Invalidate();
        FState = bsExclusive;
    } else {
        FState = bsUp;
        Repaint();
    }
    // This must follow the assignment of FDown, because the receivers read it from the sender.
    if (Value) UpdateExclusive();
}

void TSpeedButton::UpdateExclusive() {
    if (FGroupIndex == 0 || !FParent) return;
    // WParam carries the group and LParam the sender, which receivers cast back to TSpeedButton,
    // so other senders of this message must pass one too.
    TMessage m{CM_BUTTONPRESSED, static_cast<WPARAM>(FGroupIndex), reinterpret_cast<LPARAM>(this), 0};
    FParent->Broadcast(m);
}

void TSpeedButton::CMButtonPressed(TMessage& Message) {
    if (static_cast<int>(Message.WParam) != FGroupIndex) return;
    auto* sender = reinterpret_cast<TSpeedButton*>(Message.LParam);
    if (sender == this) return;
    if (sender->FDown && FDown) {
        // The fields are set directly because SetDown would refuse the release while FAllowAllUp
        // is false.
        FDown = false;
        FState = bsUp;
        Invalidate();
    }
    FAllowAllUp = sender->FAllowAllUp;
}

void TSpeedButton::Dispatch(TMessage& Message) {
    if (Message.Msg == CM_BUTTONPRESSED) {
        CMButtonPressed(Message);
        return;
    }
    TGraphicControl::Dispatch(Message);
}

void TSpeedButton::CMMouseEnter(TMessage& Message) {
    TGraphicControl::CMMouseEnter(Message);
    if (!FMouseInControl && FEnabled) {
        FMouseInControl = true;
        // Only the flat look depends on hovering, so a raised button needs no redraw.
        if (FFlat) Invalidate();
    }
}

void TSpeedButton::CMMouseLeave(TMessage& Message) {
    TGraphicControl::CMMouseLeave(Message);
    if (FMouseInControl) {
        FMouseInControl = false;
        if (FFlat) Invalidate();
    }
}

void TSpeedButton::CMEnabledChanged(TMessage& Message) {
    TGraphicControl::CMEnabledChanged(Message);
    if (!FEnabled) {
        FMouseInControl = false;
        FState = bsDisabled;
    } else {
        // FDown survives being disabled, so a button that was down gets its pressed look back.
        FState = FDown ? bsExclusive : bsUp;
    }
    Invalidate();
}

void TSpeedButton::CMTextChanged(TMessage& Message) {
    TGraphicControl::CMTextChanged(Message);
    Invalidate();
}

void TSpeedButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TGraphicControl::MouseDown(Button, Shift, X, Y);
    if (Button == mbLeft && FEnabled) {
        // A button that is already down keeps its look, but the press is still tracked so that
        // MouseUp can toggle it.
        if (!FDown) {
            FState = bsDown;
            Invalidate();
        }
        FDragging = true;
    }
}

void TSpeedButton::MouseMove(TShiftState Shift, int X, int Y) {
    TGraphicControl::MouseMove(Shift, X, Y);
    if (!FDragging) return;
    bool inside = X >= 0 && X < FWidth && Y >= 0 && Y < FHeight;
    // While the mouse is held, a button that is not down pops up when the pointer leaves and sinks
    // again when it returns; one that is down stays bsExclusive throughout.
    TButtonState ns = inside ? (FDown ? bsExclusive : bsDown) : (FDown ? bsExclusive : bsUp);
    if (ns != FState) {
        FState = ns;
        Invalidate();
    }
}

void TSpeedButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TGraphicControl::MouseUp(Button, Shift, X, Y);
    if (!FDragging) return;
    FDragging = false;
    bool inside = X >= 0 && X < FWidth && Y >= 0 && Y < FHeight;
    if (FGroupIndex == 0) {
        FState = bsUp;
        FMouseInControl = FMouseInControl && inside;
        Invalidate();
    } else if (inside) {
        // In a group without FAllowAllUp, SetDown leaves a button that is down as it is, yet Click
        // still runs below.
        SetDown(!FDown);
        if (FDown) Repaint();
    } else {
        FState = FDown ? bsExclusive : bsUp;
        Invalidate();
    }
    // The click comes last, so a handler sees the new FDown and the group already updated.
    if (inside) Click();
}

void TSpeedButton::Click() { TGraphicControl::Click(); }

void TSpeedButton::DrawGlyphAndCaption(TCanvas* Canvas, const TRect& Client, TButtonState State) {
    String caption = GetText();
    int gw = 0, gh = 0;
    if (!FGlyph->GetEmpty()) {
        gw = FGlyph->GetWidth() / FNumGlyphs;
        gh = FGlyph->GetHeight();
    }
    Canvas->SetFont(FFont);
    TRect tr{0, 0, Client.Width(), 0};
    if (!caption.empty()) {
        HDC dc = Canvas->GetHandle();
        // DT_CALCRECT only measures: it stores the text's size in tr and draws nothing.
        DrawText(dc, caption.c_str(), static_cast<int>(caption.size()), &tr, DT_CALCRECT | DT_SINGLELINE);
    }
    int tw = tr.Width(), th = tr.Height();
    bool horz = FLayout == blGlyphLeft || FLayout == blGlyphRight;
    // The gap counts only when there is both a glyph and a caption, so either one alone is centred
    // properly.
    int spacing = (gw > 0 && tw > 0) ? FSpacing : 0;
    int total = horz ? gw + spacing + tw : gh + spacing + th;
    int avail = horz ? Client.Width() : Client.Height();
    // With 100 pixels available, a 16 pixel glyph, spacing 4 and a 40 pixel caption, total is 60
    // and margin 20; the glyph starts at 20 and the caption at 40.
    int margin = FMargin < 0 ? (avail - total) / 2 : FMargin;
    int gx, gy, tx, ty;
    if (horz) {
        gy = Client.top + (Client.Height() - gh) / 2;
        ty = Client.top + (Client.Height() - th) / 2;
        if (FLayout == blGlyphLeft) {
            gx = Client.left + margin;
            tx = gx + gw + spacing;
        } else {
            gx = Client.right - margin - gw;
            tx = gx - spacing - tw;
        }
    } else {
        gx = Client.left + (Client.Width() - gw) / 2;
        tx = Client.left + (Client.Width() - tw) / 2;
        if (FLayout == blGlyphTop) {
            gy = Client.top + margin;
            ty = gy + gh + spacing;
        } else {
            gy = Client.bottom - margin - gh;
            ty = gy - spacing - th;
        }
    }
    if (gw > 0) {
        int idx = 0;
        // The strip's order is normal, disabled, down, exclusive; a state without an image of its
        // own uses the first.
        if (State == bsDisabled && FNumGlyphs > 1) idx = 1;
        if (State == bsDown && FNumGlyphs > 2) idx = 2;
        if (State == bsExclusive && FNumGlyphs > 3) idx = 3;
        TBitmap part;
        part.SetSize(gw, gh);
        part.GetCanvas()->CopyRect(TRect{0, 0, gw, gh}, FGlyph->GetCanvas(), TRect{idx * gw, 0, idx * gw + gw, gh});
        part.SetTransparent(true);
        Canvas->Draw(gx, gy, &part);
    }
    if (!caption.empty()) {
        Canvas->GetBrush()->SetStyle(bsClear);
        TRect r{tx, ty, tx + tw, ty + th};
        // Disabled text looks engraved: a light copy one pixel down and right, then the dark text
        // over it. The order matters because the two overlap.
        if (State == bsDisabled) {
            TRect r2 = r;
            OffsetRectBy(r2, 1, 1);
            Canvas->GetFont()->SetColor(clBtnHighlight);
            DrawTextOn(Canvas, caption, r2, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
            Canvas->GetFont()->SetColor(clBtnShadow);
        }
        DrawTextOn(Canvas, caption, r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
    }
}

void TSpeedButton::Paint() {
    TCanvas* c = GetCanvas();
    // FState is brought back in line with FEnabled before drawing, and a press in progress is
    // dropped when the button is disabled.
    if (!FEnabled) {
        FState = bsDisabled;
        FDragging = false;
    } else if (FState == bsDisabled) {
        FState = FDown && FGroupIndex != 0 ? bsExclusive : bsUp;
    }
    TRect r = GetClientRect();
    bool pressed = FState == bsDown || FState == bsExclusive;
    if (!FFlat) {
        c->GetBrush()->SetStyle(bsSolid);
        c->GetBrush()->SetColor(clBtnFace);
        c->FillRect(r);
        if (pressed) {
            // Frame3D shrinks the rectangle it is given, so the second call draws inside the first
            // and r ends as the inner area.
            Frame3D(c, r, cl3DDkShadow, clBtnHighlight, 1);
            Frame3D(c, r, clBtnShadow, cl3DLight, 1);
        } else {
            Frame3D(c, r, clBtnHighlight, cl3DDkShadow, 1);
            Frame3D(c, r, cl3DLight, clBtnShadow, 1);
        }
    } else {
        if (!FTransparent) {
            c->GetBrush()->SetStyle(bsSolid);
            c->GetBrush()->SetColor(FColor);
            c->FillRect(r);
        }
        if (pressed || (FMouseInControl && FState != bsDisabled)) {
            // The frame is drawn on a copy, and r is inset below whether or not a frame appears,
            // so the content does not shift when the pointer enters.
            TRect f = r;
            if (pressed)
                Frame3D(c, f, clBtnShadow, clBtnHighlight, 1);
            else
                Frame3D(c, f, clBtnHighlight, clBtnShadow, 1);
        }
        r = TRect{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    }
    // Moving the content by one pixel makes it sink along with the frame.
    if (pressed) OffsetRectBy(r, 1, 1);
    DrawGlyphAndCaption(c, r, FState);
}
