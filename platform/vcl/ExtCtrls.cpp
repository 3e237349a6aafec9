#include "ExtCtrls.h"

#include <algorithm>
#include <memory>

#include "Owned.h"
#include "WinGdi.h"

using namespace stdctrls_detail;

// ---------------------------------------------------------------------------
// TShape

TShape::TShape(TComponent* AOwner) : TGraphicControl(AOwner) {
    FControlStyle.Include(csReplicatable);
    FWidth = 65;
    FHeight = 65;
    FPen = new TPen();
    FPen->OnChange = TNotifyEvent(this, &TShape::StyleChanged);
    FBrush = new TBrush();
    FBrush->OnChange = TNotifyEvent(this, &TShape::StyleChanged);
}

TShape::~TShape() {
    delete FPen;
    delete FBrush;
}

void TShape::StyleChanged(TObject*) { Invalidate(); }

void TShape::SetShape(TShapeType Value) {
    if (FShape == Value) return;
    FShape = Value;
    Invalidate();
}

void TShape::Paint() {
    TCanvas* c = GetCanvas();
    c->SetPen(FPen);
    c->SetBrush(FBrush);
    // A wide pen is centred on the path, so the box moves in by half the pen. In a control 65
    // wide, a pen of 1 gives x 0 and w 65; a pen of 3 gives x 1 and w 63, which keeps the stroke
    // inside.
    int pw = FPen->GetWidth();
    int x = pw / 2, y = pw / 2;
    int w = FWidth - pw + 1, h = FHeight - pw + 1;
    // For width 0 the formula above gives one pixel more than the control (66 for 65), so it is
    // taken back.
    if (pw == 0) {
        --w;
        --h;
    }
    // The square kinds use the shorter side and are centred along the longer one: 100 by 65 with a
    // pen of 1 gives s 65 and moves x by 17.
    int s = std::min(w, h);
    if (FShape == stSquare || FShape == stRoundSquare || FShape == stCircle) {
        x += (w - s) / 2;
        y += (h - s) / 2;
        w = h = s;
    }
    switch (FShape) {
        case stRectangle:
        case stSquare: c->Rectangle(x, y, x + w, y + h); break;
        case stRoundRect:
        case stRoundSquare: c->RoundRect(x, y, x + w, y + h, s / 4, s / 4); break;
        case stEllipse:
        case stCircle: c->Ellipse(x, y, x + w, y + h); break;
    }
}

// ---------------------------------------------------------------------------
// TBevel

TBevel::TBevel(TComponent* AOwner) : TGraphicControl(AOwner) {
    FControlStyle.Include(csReplicatable);
    FWidth = 50;
    FHeight = 50;
}

void TBevel::SetShape(TBevelShape Value) {
    if (FShape == Value) return;
    FShape = Value;
    Invalidate();
}

void TBevel::SetStyle(TBevelStyle Value) {
    if (FStyle == Value) return;
    FStyle = Value;
    Invalidate();
}

void TBevel::Paint() {
    TCanvas* c = GetCanvas();
    TColor c1 = FStyle == bsLowered ? clBtnShadow : clBtnHighlight;
    TColor c2 = FStyle == bsLowered ? clBtnHighlight : clBtnShadow;
    auto line = [c](TColor col, int x1, int y1, int x2, int y2) {
        c->GetPen()->SetColor(col);
        c->MoveTo(x1, y1);
        c->LineTo(x2, y2);
    };
    c->GetPen()->SetWidth(1);
    int w = FWidth, h = FHeight;
    switch (FShape) {
        case bsBox: {
            TRect r = GetClientRect();
            Frame3D(c, r, c1, c2, 1);
            break;
        }
        case bsFrame: {
            TRect r{0, 0, w - 1, h - 1};
            TRect r2{1, 1, w, h};
            if (FStyle == bsRaised) std::swap(r, r2);
            Frame3D(c, r2, c2, c2, 1);
            Frame3D(c, r, c1, c1, 1);
            break;
        }
        case bsTopLine:
            line(c1, 0, 0, w, 0);
            line(c2, 0, 1, w, 1);
            break;
        case bsBottomLine:
            // With a height of 50 the pair lies on rows 48 and 49. LineTo leaves out its end
            // point, so ending at w still covers the last column.
            line(c1, 0, h - 2, w, h - 2);
            line(c2, 0, h - 1, w, h - 1);
            break;
        case bsLeftLine:
            line(c1, 0, 0, 0, h);
            line(c2, 1, 0, 1, h);
            break;
        case bsRightLine:
            line(c1, w - 2, 0, w - 2, h);
            line(c2, w - 1, 0, w - 1, h);
            break;
        case bsSpacer: break;
    }
}

// ---------------------------------------------------------------------------
// TCustomPanel

TCustomPanel::TCustomPanel(TComponent* AOwner) : TCustomControl(AOwner) {
    FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csOpaque,
                                  csDoubleClicks, csReplicatable, csParentBackground};
    FWidth = 185;
    FHeight = 41;
    FColor = clBtnFace;
    FParentColor = false;
}

void TCustomPanel::SetAlignment(TAlignment Value) {
    FAlignment = Value;
    Invalidate();
}

void TCustomPanel::SetVerticalAlignment(TTextLayout Value) {
    FVerticalAlignment = Value;
    Invalidate();
}

void TCustomPanel::SetBevelInner(TPanelBevel Value) {
    if (FBevelInner == Value) return;
    FBevelInner = Value;
    // The bevels take room from the client area (see AdjustClientRect), so aligned children must
    // be laid out again; a repaint alone would leave them over the new bevel.
    Realign();
    Invalidate();
}

void TCustomPanel::SetBevelOuter(TPanelBevel Value) {
    if (FBevelOuter == Value) return;
    FBevelOuter = Value;
    Realign();
    Invalidate();
}

void TCustomPanel::SetBevelWidth(TBevelWidth Value) {
    // A width below 1 is ignored silently and the old one stays.
    if (FBevelWidth == Value || Value < 1) return;
    FBevelWidth = Value;
    Realign();
    Invalidate();
}

void TCustomPanel::SetBorderStyle(TBorderStyle Value) {
    if (FBorderStyle == Value) return;
    FBorderStyle = Value;
    Realign();
    Invalidate();
}

void TCustomPanel::SetParentBackground(bool Value) {
    if (Value)
        FControlStyle.Include(csParentBackground);
    else
        FControlStyle.Exclude(csParentBackground);
    Invalidate();
}

// A bvSpace bevel counts like a drawn one. A single border with both bevels present at width 2
// gives 1 + 2 + 2 = 5.
int TCustomPanel::BevelSize() const {
    int s = FBorderStyle == bsSingle ? 1 : 0;
    if (FBevelOuter != bvNone) s += FBevelWidth;
    if (FBevelInner != bvNone) s += FBevelWidth;
    return s;
}

void TCustomPanel::AdjustClientRect(TRect& Rect) {
    TCustomControl::AdjustClientRect(Rect);
    int s = BevelSize();
    Rect.left += s;
    Rect.top += s;
    Rect.right -= s;
    Rect.bottom -= s;
}

void TCustomPanel::CMTextChanged(TMessage& Message) {
    TCustomControl::CMTextChanged(Message);
    Invalidate();
}

void TCustomPanel::DrawCaption(TRect Rect) {
    String text = GetText();
    if (text.empty()) return;
    TCanvas* c = FCanvas;
    c->SetFont(FFont);
    c->GetBrush()->SetStyle(bsClear);
    static const UINT kAlign[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
    static const UINT kLayout[] = {DT_TOP, DT_VCENTER, DT_BOTTOM};
    // Both tables are indexed by the enum values, so their entries must stay in the order in which
    // TAlignment and TTextLayout declare theirs.
    UINT flags = DT_SINGLELINE | DT_EXPANDTABS | kAlign[FAlignment] | kLayout[FVerticalAlignment];
    // A disabled caption looks engraved: a highlight copy one pixel down and right goes first,
    // then the shadow-coloured text over it. The clear brush keeps the second from erasing the
    // first.
    if (!FEnabled) {
        TRect r = Rect;
        OffsetRectBy(r, 1, 1);
        c->GetFont()->SetColor(clBtnHighlight);
        DrawTextOn(c, text, r, flags);
        c->GetFont()->SetColor(clBtnShadow);
    }
    DrawTextOn(c, text, Rect, flags);
}

void TCustomPanel::Paint() {
    TCanvas* c = FCanvas;
    TRect r = GetClientRect();
    // DrawCaption leaves this brush clear, so it must be made solid again before the fill.
    c->GetBrush()->SetStyle(bsSolid);
    c->GetBrush()->SetColor(FColor);
    c->FillRect(r);
    if (FBorderStyle == bsSingle) Frame3D(c, r, clWindowFrame, clWindowFrame, 1);
    // The calls share r, so the inner bevel starts where the outer one ended and the caption gets
    // what remains. A bvSpace bevel draws nothing but still uses up its width.
    auto bevel = [&](TPanelBevel b) {
        if (b == bvNone) return;
        if (b == bvSpace) {
            r.left += FBevelWidth;
            r.top += FBevelWidth;
            r.right -= FBevelWidth;
            r.bottom -= FBevelWidth;
            return;
        }
        TColor top = b == bvLowered ? clBtnShadow : clBtnHighlight;
        TColor bottom = b == bvLowered ? clBtnHighlight : clBtnShadow;
        Frame3D(c, r, top, bottom, FBevelWidth);
    };
    bevel(FBevelOuter);
    bevel(FBevelInner);
    TRect text{r.left + 1, r.top + 1, r.right - 1, r.bottom - 1};
    DrawCaption(text);
}

// ---------------------------------------------------------------------------
// TImage

TImage::TImage(TComponent* AOwner) : TGraphicControl(AOwner) {
    FControlStyle.Include(csReplicatable);
    FPicture = new TPicture();
    FPicture->OnChange = TNotifyEvent(this, &TImage::PictureChanged);
    FWidth = 105;
    FHeight = 105;
}

TImage::~TImage() { delete FPicture; }

TCanvas* TImage::GetCanvas() {
    if (!FPicture->GetGraphic()) {
        // The picture keeps a copy: this one goes on every path.
        std::unique_ptr<TBitmap> b(new TBitmap());
        b->SetSize(FWidth, FHeight);
        FPicture->SetGraphic(b.get());
    }
    if (auto* b = dynamic_cast<TBitmap*>(FPicture->GetGraphic())) return b->GetCanvas();
    throw EInvalidOperation("Can only modify an image if it contains a bitmap");
}

void TImage::SetStretch(bool Value) {
    if (FStretch == Value) return;
    FStretch = Value;
    PictureChanged(this);
}

void TImage::SetCenter(bool Value) {
    if (FCenter == Value) return;
    FCenter = Value;
    PictureChanged(this);
}

void TImage::SetProportional(bool Value) {
    if (FProportional == Value) return;
    FProportional = Value;
    PictureChanged(this);
}

void TImage::SetTransparent(bool Value) {
    if (FTransparent == Value) return;
    FTransparent = Value;
    PictureChanged(this);
}

void TImage::SetAutoSize(bool Value) {
    TGraphicControl::SetAutoSize(Value);
    PictureChanged(this);
}

// Without a picture size the proposed width and height are left as they came in, and the result is
// still true.
bool TImage::CanAutoSize(int& NewWidth, int& NewHeight) {
    if (FPicture->GetWidth() > 0 && FPicture->GetHeight() > 0) {
        NewWidth = FPicture->GetWidth();
        NewHeight = FPicture->GetHeight();
    }
    return true;
}

void TImage::PictureChanged(TObject*) {
    TGraphic* g = FPicture->GetGraphic();
    if (g) {
        // A bitmap's own transparency setting is left alone while FTransparent is false; graphics
        // of other kinds take the control's value either way.
        if (!dynamic_cast<TBitmap*>(g) || FTransparent) g->SetTransparent(FTransparent);
        if (FAutoSize && g->GetWidth() > 0 && g->GetHeight() > 0 && !FDrawing)
            SetBounds(FLeft, FTop, g->GetWidth(), g->GetHeight());
    }
    if (!FDrawing) Invalidate();
}

// Proportional alone only shrinks a picture that is too large; with stretch it also enlarges. A
// picture of 200 by 100 in a control of 105 by 105 has ratio 2: 105 / 2 = 52.5 fits the height, so
// it becomes 105 by 52, and centring puts it 26 down.
TRect TImage::DestRect() {
    int w = FPicture->GetWidth(), h = FPicture->GetHeight();
    int cw = FWidth, ch = FHeight;
    if (FStretch || (FProportional && (w > cw || h > ch))) {
        if (FProportional && w > 0 && h > 0) {
            double xy = static_cast<double>(w) / h;
            if (cw / xy <= ch) {
                w = cw;
                h = static_cast<int>(cw / xy);
            } else {
                h = ch;
                w = static_cast<int>(ch * xy);
            }
        } else {
            w = cw;
            h = ch;
        }
    }
    TRect r{0, 0, w, h};
    if (FCenter) OffsetRectBy(r, (cw - w) / 2, (ch - h) / 2);
    return r;
}

void TImage::Paint() {
    TGraphic* g = FPicture->GetGraphic();
    if (!g || g->GetEmpty()) {
        if (IsDesigning()) {
            TCanvas* c = TGraphicControl::GetCanvas();
            c->GetPen()->SetStyle(psDash);
            c->GetBrush()->SetStyle(bsClear);
            c->Rectangle(0, 0, FWidth, FHeight);
        }
        return;
    }
    FDrawing = true;
    {
        auto undo = Finally([&] { FDrawing = false; });
        TGraphicControl::GetCanvas()->StretchDraw(DestRect(), g);
    }
}
