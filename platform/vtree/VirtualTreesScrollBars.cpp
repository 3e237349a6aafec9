// The tree's own scroll bars. They live inside the client area (at the right and
// bottom edge, inside the border and bevel lines) and hold no position of their
// own: OffsetX and OffsetY are read to place the thumbs, and every move of a bar
// goes through SetOffsetXY, so OnScroll reports bar moves like any other scroll.
#include <algorithm>

#include "VirtualTrees.h"

namespace {

constexpr int BarSize = 16;   // thickness, and the side of an arrow button
constexpr int MinThumb = 8;   // so that a long list keeps a thumb one can grab
constexpr int ThumbInset = 3; // across the bar: the flat look's narrow thumb
constexpr int TrackLine = 2;  // the thin line the thumb runs on

bool Inside(const TRect& R, int X, int Y) { return X >= R.left && X < R.right && Y >= R.top && Y < R.bottom; }

int64_t Clamp32(int64_t V) { return std::clamp<int64_t>(V, INT32_MIN, 0); }

}  // namespace

void TScrollBarOptions::SetScrollBars(TScrollStyle Value) {
    if (Value == FScrollBars) return;
    FScrollBars = Value;
    Changed();
}

void TScrollBarOptions::SetStyle(TScrollBarStyle Value) {
    if (Value == FStyle) return;
    FStyle = Value;
    Changed();
}

void TScrollBarOptions::SetAlwaysVisible(bool Value) {
    if (Value == FAlwaysVisible) return;
    FAlwaysVisible = Value;
    Changed();
}

void TScrollBarOptions::Changed() {
    if (FOwner) FOwner->ScrollBarsChanged();
}

void TBaseVirtualTree::ScrollBarsChanged() {
    // The view may have grown or shrunk: the offsets are clamped to it again.
    SetOffsetXY(FOffsetX, FOffsetY);
    UpdateEditBounds();
    Invalidate();
}

TRect TBaseVirtualTree::BarsEdge() {
    TRect e = GetClientRect();
    // Border and bevel lines are painted on the client's outer pixels; the bars stay
    // inside them so that the frame is not broken.
    bool bevel = FBevelKind != bkNone && !(FBevelInner == bvNone && FBevelOuter == bvNone);
    bool single = FBorderStyle == bsSingle;
    if (single || (bevel && FBevelEdges.Contains(beLeft))) ++e.left;
    if (single || (bevel && FBevelEdges.Contains(beTop))) ++e.top;
    if (single || (bevel && FBevelEdges.Contains(beRight))) --e.right;
    if (single || (bevel && FBevelEdges.Contains(beBottom))) --e.bottom;
    return e;
}

void TBaseVirtualTree::BarsShown(bool& Vertical, bool& Horizontal) {
    Vertical = Horizontal = false;
    TScrollStyle style = FScrollBarOptions->GetScrollBars();
    bool allowV = style == ssVertical || style == ssBoth;
    bool allowH = style == ssHorizontal || style == ssBoth;
    if (!allowV && !allowH) return;
    TRect e = BarsEdge();
    // Too small to hold a bar next to anything: none at all.
    if (e.Width() < 2 * BarSize || e.Height() < 2 * BarSize) return;
    bool always = FScrollBarOptions->GetAlwaysVisible();
    int rowsTop = RowsTop();
    auto needV = [&](int ViewHeight) { return RangeY() > std::max(0, ViewHeight - rowsTop); };
    auto needH = [&](int ViewWidth) { return RangeX() > ViewWidth; };
    Vertical = allowV && (always || needV(GetClientHeight()));
    Horizontal = allowH && (always || needH(Vertical ? e.right - BarSize : GetClientWidth()));
    // The horizontal bar takes rows from the view and may make the vertical one needed.
    if (allowV && !Vertical && Horizontal) Vertical = needV(e.bottom - BarSize);
}

int TBaseVirtualTree::GetVisibleClientWidth() {
    bool v, h;
    BarsShown(v, h);
    return v ? static_cast<int>(BarsEdge().right) - BarSize : static_cast<int>(GetClientWidth());
}

int TBaseVirtualTree::GetVisibleClientHeight() {
    bool v, h;
    BarsShown(v, h);
    return h ? static_cast<int>(BarsEdge().bottom) - BarSize : static_cast<int>(GetClientHeight());
}

TVTScrollBarInfo TBaseVirtualTree::GetScrollBarInfo(bool Vertical) {
    TVTScrollBarInfo info;
    bool v, h;
    BarsShown(v, h);
    if (!(Vertical ? v : h)) return info;
    TRect e = BarsEdge();
    info.Visible = true;
    if (Vertical)
        info.Bar = Rect(e.right - BarSize, e.top, e.right, h ? e.bottom - BarSize : e.bottom);
    else
        info.Bar = Rect(e.left, e.bottom - BarSize, v ? e.right - BarSize : e.right, e.bottom);
    const TRect& b = info.Bar;
    int length = Vertical ? b.Height() : b.Width();
    int arrow = FScrollBarOptions->GetStyle() == sbmFlat ? 0 : std::min(BarSize, length / 3);
    info.Track = b;
    if (arrow > 0) {
        if (Vertical) {
            info.ButtonLow = Rect(b.left, b.top, b.right, b.top + arrow);
            info.ButtonHigh = Rect(b.left, b.bottom - arrow, b.right, b.bottom);
            info.Track = Rect(b.left, b.top + arrow, b.right, b.bottom - arrow);
        } else {
            info.ButtonLow = Rect(b.left, b.top, b.left + arrow, b.bottom);
            info.ButtonHigh = Rect(b.right - arrow, b.top, b.right, b.bottom);
            info.Track = Rect(b.left + arrow, b.top, b.right - arrow, b.bottom);
        }
    }
    int trackLen = Vertical ? info.Track.Height() : info.Track.Width();
    int64_t range = Vertical ? RangeY() : RangeX();
    int64_t view = Vertical ? RowsHeight() : GetVisibleClientWidth();
    int64_t offset = -static_cast<int64_t>(Vertical ? FOffsetY : FOffsetX);
    int64_t thumbLen = trackLen, thumbPos = 0;
    if (range > view && trackLen > 0) {
        thumbLen = std::clamp<int64_t>(trackLen * view / range, std::min(MinThumb, trackLen), trackLen);
        thumbPos = (trackLen - thumbLen) * std::clamp<int64_t>(offset, 0, range - view) / (range - view);
    }
    const TRect& t = info.Track;
    if (Vertical)
        info.Thumb = Rect(t.left, static_cast<LONG>(t.top + thumbPos), t.right, static_cast<LONG>(t.top + thumbPos + thumbLen));
    else
        info.Thumb = Rect(static_cast<LONG>(t.left + thumbPos), t.top, static_cast<LONG>(t.left + thumbPos + thumbLen), t.bottom);
    return info;
}

bool TBaseVirtualTree::OnBars(int X, int Y) {
    bool v, h;
    BarsShown(v, h);
    if (!v && !h) return false;
    // Outside the client area (a captured mouse) is not on the bars.
    if (X < 0 || Y < 0 || X >= GetClientWidth() || Y >= GetClientHeight()) return false;
    return X >= GetVisibleClientWidth() || Y >= GetVisibleClientHeight();
}

bool TBaseVirtualTree::BarMouseDown(int X, int Y) {
    if (!OnBars(X, Y)) return false;
    FTrack = TTrack::ScrollBar;
    FBarGrab = -1;
    for (bool vertical : {true, false}) {
        TVTScrollBarInfo info = GetScrollBarInfo(vertical);
        if (!info.Visible || !Inside(info.Bar, X, Y)) continue;
        int64_t offset = vertical ? FOffsetY : FOffsetX;
        int64_t step = vertical ? FScrollBarOptions->GetVerticalIncrement() : FScrollBarOptions->GetHorizontalIncrement();
        int64_t page = vertical ? RowsHeight() : GetVisibleClientWidth();
        int at = vertical ? Y : X;
        int thumbStart = vertical ? info.Thumb.top : info.Thumb.left;
        int thumbEnd = vertical ? info.Thumb.bottom : info.Thumb.right;
        if (Inside(info.ButtonLow, X, Y))
            offset += step;
        else if (Inside(info.ButtonHigh, X, Y))
            offset -= step;
        else if (at < thumbStart)
            offset += page;
        else if (at >= thumbEnd)
            offset -= page;
        else {
            FBarVertical = vertical;
            FBarGrab = at - thumbStart;
            return true;
        }
        if (vertical)
            SetOffsetY(static_cast<int>(Clamp32(offset)));
        else
            SetOffsetX(static_cast<int>(Clamp32(offset)));
        return true;
    }
    return true;  // the corner between the bars
}

void TBaseVirtualTree::BarMouseMove(int X, int Y) {
    if (FBarGrab < 0) return;
    TVTScrollBarInfo info = GetScrollBarInfo(FBarVertical);
    if (!info.Visible) return;
    int64_t trackStart = FBarVertical ? info.Track.top : info.Track.left;
    int64_t trackLen = FBarVertical ? info.Track.Height() : info.Track.Width();
    int64_t thumbLen = FBarVertical ? info.Thumb.Height() : info.Thumb.Width();
    int64_t free = trackLen - thumbLen;
    int64_t range = FBarVertical ? RangeY() : RangeX();
    int64_t view = FBarVertical ? RowsHeight() : GetVisibleClientWidth();
    if (free <= 0 || range <= view) return;
    int64_t pos = std::clamp<int64_t>((FBarVertical ? Y : X) - FBarGrab - trackStart, 0, free);
    // Rounded, so that the thumb's end stops give exactly the first and last offset.
    int64_t offset = -((pos * (range - view) + free / 2) / free);
    if (FBarVertical)
        SetOffsetY(static_cast<int>(Clamp32(offset)));
    else
        SetOffsetX(static_cast<int>(Clamp32(offset)));
}

void TBaseVirtualTree::PaintScrollBars(TCanvas* C) {
    TVTScrollBarInfo bars[2] = {GetScrollBarInfo(true), GetScrollBarInfo(false)};
    if (!bars[0].Visible && !bars[1].Visible) return;
    // The thumb is a shade darker than the border colour, so that it shows on a track
    // drawn in a grid-line colour that is often the same light grey.
    COLORREF border = static_cast<COLORREF>(ColorToRGB(FColors->GetBorderColor()));
    TColor thumb = static_cast<TColor>(RGB(GetRValue(border) * 3 / 4, GetGValue(border) * 3 / 4, GetBValue(border) * 3 / 4));
    TBrush* brush = C->GetBrush();
    brush->SetStyle(bsSolid);
    auto fill = [&](const TRect& R, TColor Color) {
        brush->SetColor(Color);
        C->FillRect(R);
    };
    for (int i = 0; i < 2; ++i) {
        const TVTScrollBarInfo& b = bars[i];
        if (!b.Visible) continue;
        bool vertical = i == 0;
        fill(b.Bar, FColor);
        const TRect& t = b.Track;
        if (vertical) {
            int cx = (b.Bar.left + b.Bar.right) / 2;
            fill(Rect(cx - TrackLine / 2, t.top, cx - TrackLine / 2 + TrackLine, t.bottom), FColors->GetGridLineColor());
            fill(Rect(b.Bar.left + ThumbInset, b.Thumb.top, b.Bar.right - ThumbInset, b.Thumb.bottom), thumb);
        } else {
            int cy = (b.Bar.top + b.Bar.bottom) / 2;
            fill(Rect(t.left, cy - TrackLine / 2, t.right, cy - TrackLine / 2 + TrackLine), FColors->GetGridLineColor());
            fill(Rect(b.Thumb.left, b.Bar.top + ThumbInset, b.Thumb.right, b.Bar.bottom - ThumbInset), thumb);
        }
        C->GetPen()->SetStyle(psSolid);
        C->GetPen()->SetColor(thumb);
        brush->SetColor(thumb);
        for (int k = 0; k < 2; ++k) {
            const TRect& r = k == 0 ? b.ButtonLow : b.ButtonHigh;
            if (r.Width() <= 0 || r.Height() <= 0) continue;
            int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2, s = 3;
            if (vertical && k == 0)
                C->Polygon({Point(cx - s, cy + s / 2), Point(cx + s, cy + s / 2), Point(cx, cy - s / 2 - 1)});
            else if (vertical)
                C->Polygon({Point(cx - s, cy - s / 2), Point(cx + s, cy - s / 2), Point(cx, cy + s / 2 + 1)});
            else if (k == 0)
                C->Polygon({Point(cx + s / 2, cy - s), Point(cx + s / 2, cy + s), Point(cx - s / 2 - 1, cy)});
            else
                C->Polygon({Point(cx - s / 2, cy - s), Point(cx - s / 2, cy + s), Point(cx + s / 2 + 1, cy)});
        }
    }
    if (bars[0].Visible && bars[1].Visible) fill(Rect(bars[0].Bar.left, bars[1].Bar.top, bars[0].Bar.right, bars[1].Bar.bottom), FColor);
}
