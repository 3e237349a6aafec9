/*
 * Draws and operates a scroll bar whose position is a float counted in content pixels. The base
 * class measures the bar along its axis, decides which zone a point lies in and paints; it asks
 * the derived class for the handle rectangle, and an empty one means there is nothing to scroll.
 * Presses and drags become position changes through UserSetPosition, which relies on SetPosition
 * to clamp, repaint and fire OnChange before OnUserChange follows. The upper limit depends on both
 * range and effective window, so changes of range, window or size run the clamp again.
 */
#include "GR32_RangeBars.h"

#include <algorithm>
#include <cmath>

namespace {
// Shortest handle in pixels, so that a very long content still leaves something to grab; a track
// shorter than this limits it further.
constexpr int MinHandle = 8;
}

// ---------------------------------------------------------------------------
// TArrowBar

TArrowBar::TArrowBar(TComponent* AOwner) : TCustomControl(AOwner) {
    FWidth = 100;
    FHeight = 16;
    FColor = clScrollBar;
    FParentColor = false;
    // Paint fills the whole client rectangle first, which is what an opaque control promises.
    FControlStyle.Include(csOpaque);
}

void TArrowBar::SetKind(TScrollBarKind Value) {
    if (Value == FKind) return;
    FKind = Value;
    // FKind is already changed here, so code that runs from SetBounds measures along the new axis.
    // A 100 x 16 bar becomes 16 x 100.
    SetBounds(FLeft, FTop, FHeight, FWidth);
    Invalidate();
}

void TArrowBar::SetBackgnd(TRBBackgnd Value) {
    FBackgnd = Value;
    Invalidate();
}
void TArrowBar::SetShowArrows(bool Value) {
    FShowArrows = Value;
    Invalidate();
}
void TArrowBar::SetShowHandleGrip(bool Value) {
    FShowHandleGrip = Value;
    Invalidate();
}
void TArrowBar::SetBorderStyle(TBorderStyle Value) {
    FBorderStyle = Value;
    Invalidate();
}
void TArrowBar::SetHandleColor(TColor Value) {
    FHandleColor = Value;
    Invalidate();
}

int TArrowBar::Length() { return FKind == sbHorizontal ? GetClientWidth() : GetClientHeight(); }
int TArrowBar::Thickness() { return FKind == sbHorizontal ? GetClientHeight() : GetClientWidth(); }
int TArrowBar::ButtonSize() {
    if (!FShowArrows) return 0;
    // Buttons are square until the bar gets too short, then they share its length: a bar 20 long
    // and 16 thick gets two buttons of 10 and no track.
    return std::min(Thickness(), Length() / 2);
}

TArrowBar::TZone TArrowBar::ZoneAt(int X, int Y) {
    int along = FKind == sbHorizontal ? X : Y;
    int across = FKind == sbHorizontal ? Y : X;
    int len = Length(), btn = ButtonSize();
    // Ranges are half open, so a point at exactly Length() or Thickness() is already outside.
    if (along < 0 || along >= len || across < 0 || across >= Thickness()) return TZone::None;
    if (along < btn) return TZone::BtnLow;
    if (along >= len - btn) return TZone::BtnHigh;
    TRect h = GetHandleRect();
    int lo = FKind == sbHorizontal ? h.left : h.top, hi = FKind == sbHorizontal ? h.right : h.bottom;
    // Without a handle the track does nothing, but the arrow zones were tested earlier and are
    // still reported.
    if (hi <= lo) return TZone::None;
    if (along < lo) return TZone::TrackLow;
    if (along >= hi) return TZone::TrackHigh;
    return TZone::Handle;
}

void TArrowBar::Paint() {
    TCanvas* C = GetCanvas();
    TRect r = GetClientRect();
    C->GetBrush()->SetStyle(bsSolid);
    C->GetBrush()->SetColor(FColor);
    C->FillRect(r);
    if (FBackgnd == bgPattern) {
        // Every other pixel in the highlight colour: the classic track pattern.
        HDC dc = C->GetHandle();
        COLORREF hi = static_cast<COLORREF>(ColorToRGB(clBtnHighlight));
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left + ((y - r.top) & 1); x < r.right; x += 2) SetPixelV(dc, x, y, hi);
    }
    int btn = ButtonSize(), len = Length(), th = Thickness();
    auto along = [&](int a0, int a1) {
        return FKind == sbHorizontal ? Rect(a0, 0, a1, th) : Rect(0, a0, th, a1);
    };
    if (btn > 0) {
        for (int side = 0; side < 2; ++side) {
            TRect b = side == 0 ? along(0, btn) : along(len - btn, len);
            C->GetBrush()->SetColor(clBtnFace);
            C->FillRect(b);
            RECT e = b;
            DrawEdge(C->GetHandle(), &e, EDGE_RAISED, BF_RECT);
            // Half the base of the arrow triangle. A button of 16 gives s = 4; the low arrow of a
            // horizontal bar then has its base at x = 10 and its tip at x = 5.
            int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2, s = std::max(2, btn / 4);
            C->GetPen()->SetColor(clBtnText);
            C->GetBrush()->SetColor(clBtnText);
            if (FKind == sbHorizontal) {
                int d = side == 0 ? -1 : 1;
                C->Polygon({Point(cx - d * s / 2, cy - s), Point(cx - d * s / 2, cy + s), Point(cx + d * s / 2 + d, cy)});
            } else {
                int d = side == 0 ? -1 : 1;
                C->Polygon({Point(cx - s, cy - d * s / 2), Point(cx + s, cy - d * s / 2), Point(cx, cy + d * s / 2 + d)});
            }
        }
    }
    TRect h = GetHandleRect();
    if (h.right > h.left && h.bottom > h.top) {
        C->GetBrush()->SetColor(FHandleColor);
        C->FillRect(h);
        RECT e = h;
        DrawEdge(C->GetHandle(), &e, BDR_RAISEDINNER, BF_RECT);
        if (FShowHandleGrip) {
            C->GetPen()->SetColor(clBtnHighlight);
            int cx = (h.left + h.right) / 2, cy = (h.top + h.bottom) / 2;
            for (int i = -2; i <= 2; i += 2) {
                if (FKind == sbHorizontal) {
                    C->MoveTo(cx + i, h.top + 3);
                    C->LineTo(cx + i, h.bottom - 3);
                } else {
                    C->MoveTo(h.left + 3, cy + i);
                    C->LineTo(h.right - 3, cy + i);
                }
            }
        }
    }
    // The frame comes last because the buttons and the handle reach the client edge and would
    // paint over it.
    if (FBorderStyle == bsSingle) {
        C->GetBrush()->SetColor(clWindowFrame);
        C->FrameRect(r);
    }
}

// ---------------------------------------------------------------------------
// TRangeBar

TRangeBar::TRangeBar(TComponent* AOwner) : TArrowBar(AOwner) {}

int TRangeBar::GetEffectiveWindow() { return FWindow > 0 ? FWindow : Length(); }

// Brings the position back into range after the limit has moved. OnChange fires only if the clamp
// really changed the value.
void TRangeBar::AdjustPosition() {
    float maxPos = std::max(0.0f, static_cast<float>(FRange - GetEffectiveWindow()));
    float p = std::clamp(FPosition, 0.0f, maxPos);
    if (p != FPosition) {
        FPosition = p;
        Invalidate();
        OnChange(this);
    }
}

void TRangeBar::SetRange(int Value) {
    Value = std::max(0, Value);
    if (Value == FRange) return;
    FRange = Value;
    // The handle changes size with the range even when the position stays, so the repaint can't be
    // left to AdjustPosition.
    Invalidate();
    AdjustPosition();
}

void TRangeBar::SetWindow(int Value) {
    Value = std::max(0, Value);
    if (Value == FWindow) return;
    FWindow = Value;
    Invalidate();
    AdjustPosition();
}

void TRangeBar::SetPosition(float Value) {
    // A NaN would pass through the clamp, compare unequal to the old position and end up stored.
    // Infinities are ignored too, not clamped to an end.
    if (!std::isfinite(Value)) return;
    float maxPos = std::max(0.0f, static_cast<float>(FRange - GetEffectiveWindow()));
    Value = std::clamp(Value, 0.0f, maxPos);
    if (Value == FPosition) return;
    FPosition = Value;
    Invalidate();
    OnChange(this);
}

void TRangeBar::UserSetPosition(float Value) {
    float old = FPosition;
    SetPosition(Value);
    // Compares the stored position, not Value, so a click at either end of the range, or an
    // OnChange handler that puts the old position back, raises no user event.
    if (FPosition != old) OnUserChange(this);
}

void TRangeBar::Resize() {
    // With Window at 0 the bar's length is the window, so a longer bar lowers the limit: for a
    // range of 400, growing from 100 to 160 moves it from 300 to 240.
    AdjustPosition();
    TArrowBar::Resize();
}

TRect TRangeBar::GetHandleRect() {
    int len = Length(), btn = ButtonSize(), th = Thickness();
    int track = len - 2 * btn;
    int window = GetEffectiveWindow();
    if (track <= 0 || FRange <= 0 || window >= FRange) return TRect{};
    // The 64-bit product keeps track * window from overflowing. Length 100, buttons of 16 and a
    // range of 400 give a track of 68 and a handle of 68 * 100 / 400 = 17; at position 100 of 300
    // it starts at 16 + 51 / 3 = 33.
    int size = std::max(std::min(MinHandle, track), static_cast<int>(static_cast<int64_t>(track) * window / FRange));
    int room = track - size;
    float maxPos = static_cast<float>(FRange - window);
    int start = btn + (maxPos > 0 ? static_cast<int>(std::lround(room * (FPosition / maxPos))) : 0);
    return FKind == sbHorizontal ? Rect(start, 0, start + size, th) : Rect(0, start, th, start + size);
}

void TRangeBar::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TArrowBar::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    switch (ZoneAt(X, Y)) {
        case TZone::BtnLow: UserSetPosition(FPosition - FIncrement); break;
        case TZone::BtnHigh: UserSetPosition(FPosition + FIncrement); break;
        case TZone::TrackLow: UserSetPosition(FPosition - GetEffectiveWindow()); break;
        case TZone::TrackHigh: UserSetPosition(FPosition + GetEffectiveWindow()); break;
        case TZone::Handle:
            FDragging = true;
            FDragStart = FKind == sbHorizontal ? X : Y;
            FDragStartPos = FPosition;
            break;
        case TZone::None: break;
    }
}

void TRangeBar::MouseMove(TShiftState Shift, int X, int Y) {
    TArrowBar::MouseMove(Shift, X, Y);
    if (!FDragging) return;
    TRect h = GetHandleRect();
    int size = FKind == sbHorizontal ? h.Width() : h.Height();
    int room = Length() - 2 * ButtonSize() - size;
    float maxPos = static_cast<float>(FRange - GetEffectiveWindow());
    // Guards the division below, and stops the drag from acting if the content has come to fit the
    // window meanwhile.
    if (room <= 0 || maxPos <= 0) return;
    int delta = (FKind == sbHorizontal ? X : Y) - FDragStart;
    // Works from the position at the press, not the last move, so rounding doesn't add up and a
    // pointer that overshoots the end and returns finds the same place. With 51 pixels of room and
    // a limit of 300, moving 17 pixels scrolls by 100.
    UserSetPosition(FDragStartPos + delta * maxPos / room);
}

void TRangeBar::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft) FDragging = false;
    TArrowBar::MouseUp(Button, Shift, X, Y);
}
