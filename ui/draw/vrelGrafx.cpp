#include "vrelGrafx.h"

#include "Controls.h"
#include "FormsImpl.h"
#include "DCGuard.h"
#include "Owned.h"
#include "Windows.h"
#include "f_DebugIntf.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// The minimum number of steps a band covers, less one.
int MinimumRun(Byte Granularity, int Constant) {
    int n = Granularity > 8 ? Constant / Granularity + 1 : Granularity;
    n -= 1;
    return n < 0 ? 0 : n;
}

// One 16.16 accumulator per channel, stepping from one colour toward another.
struct TColorStepper {
    int32_t R = 0, G = 0, B = 0;
    int32_t DR = 0, DG = 0, DB = 0;

    TColorStepper(TColor From, TColor To, int Count) {
        R = (From & 0xFF) << 16;
        G = ((From >> 8) & 0xFF) << 16;
        B = ((From >> 16) & 0xFF) << 16;
        if (Count > 0) {
            DR = (((To & 0xFF) << 16) - R) / Count;
            DG = ((((To >> 8) & 0xFF) << 16) - G) / Count;
            DB = ((((To >> 16) & 0xFF) << 16) - B) / Count;
        }
    }
    void Step() {
        R += DR;
        G += DG;
        B += DB;
    }
    TColor Color() const { return ((R >> 16) & 0xFF) | (((G >> 16) & 0xFF) << 8) | (((B >> 16) & 0xFF) << 16); }
};

void FillSolid(HDC DC, const RECT& R, TColor Color) {
    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(Color));
    FillRect(DC, &R, brush);
    DeleteObject(brush);
}

void FillPolygon(HDC DC, TColor Color, const POINT (&Pts)[4]) {
    HBRUSH brush = CreateSolidBrush(static_cast<COLORREF>(Color));
    HGDIOBJ old = SelectObject(DC, brush);
    Polygon(DC, Pts, 4);
    SelectObject(DC, old);
    DeleteObject(brush);
}

// One pass from position P down to Low; each band is one fill.
void LinearPass(HDC DC, bool XAxis, int P, int Low, TColor From, TColor To, int MinRun) {
    TColorStepper acc(From, To, P - Low + 1);
    TColor cur = acc.Color();
    // A pass without positions draws nothing (a centre of a 1- or 2-pixel strip keeps
    // its stop colour).
    while (P >= Low) {
        TColor band = cur;
        int end = P;
        int taken = 0;
        do {
            acc.Step();
            cur = acc.Color();
            --P;
            ++taken;
        } while ((cur == band || taken <= MinRun) && P >= Low);
        FillSolid(DC, XAxis ? Rect(P, 0, end, 8) : Rect(0, P, 8, end), band);
    }
}

// Selector < 0: one pass over the whole length; else a centre at the selector.
void LinearBands(HDC DC, bool XAxis, int Selector, int Length, TColor StartColor, TColor StopColor, Byte Granularity) {
    int n = MinimumRun(Granularity, 255);
    if (Selector < 0) {
        LinearPass(DC, XAxis, Length, 1, StopColor, StartColor, n);
    } else {
        LinearPass(DC, XAxis, Selector + 1, 1, StopColor, StartColor, n);
        LinearPass(DC, XAxis, Length, Selector + 2, StartColor, StopColor, n);
    }
}

}  // namespace

void FillLinearBands(HDC DC, int XSel, int YSel, int Length, TColor StartColor, TColor StopColor, Byte Granularity) {
    bool xAxis = XSel != 0;
    LinearBands(DC, xAxis, xAxis ? XSel : YSel, Length, StartColor, StopColor, Granularity);
}

void TileByDoubling(HDC DC, int X, int Y, int Width, int Height, int FilledWidth, int FilledHeight, DWORD Rop) {
    int w = FilledWidth, h = FilledHeight;
    // An empty block cannot be doubled.
    if (w <= 0 || h <= 0) return;
    bool vertical = Height > h;
    while (Height > h || w < Width) {
        if (vertical) {
            int copyH = 2 * h > Height ? Height - Y - h : h;
            BitBlt(DC, X, Y + h, w, copyH, DC, X, Y, Rop);
            h = std::min(2 * h, Height);
            vertical = w >= Width;
        } else {
            int copyW = 2 * w > Width ? Width - X - w : w;
            BitBlt(DC, X + w, Y, copyW, h, DC, X, Y, Rop);
            w = std::min(2 * w, Width);
            vertical = Height > h;
        }
    }
}

void MirrorQuadrant(HDC DC, int X, int Y, int Width, int Height, DWORD Rop) {
    int w2 = Width >> 1, h2 = Height >> 1, odd = w2 & 1;
    // A source column count of 0 (widths 1 to 3) would copy nothing and leave the
    // mirrored half unpainted; one column is the least that is copied.
    if (h2 > 0) StretchBlt(DC, X, Y + Height - 1, w2 + 1, -h2, DC, X, Y, std::max(w2, 1), h2, Rop);
    if (w2 > 0) StretchBlt(DC, X + Width - 1, Y, -w2 - odd, Height, DC, X, Y, std::max(w2 - odd, 1), Height, Rop);
}

void FillBoxQuadrant(HDC DC, int Width, int Height, int InsetX, int InsetY, TColor StartColor, TColor StopColor,
                     Byte Granularity) {
    if (StartColor == StopColor) {
        FillSolid(DC, Rect(0, 0, Width + 1, Height + 1), StartColor);
        return;
    }
    if (Width <= 0 || Height <= 0) return;
    int n = MinimumRun(Granularity, 256);
    int hw0 = (Width - 1) >> 1, hh0 = (Height - 1) >> 1;
    int hw = std::max(hw0 - InsetX, 0), hh = std::max(hh0 - InsetY, 0);
    int count = std::max(hw, hh) + 1;
    TColorStepper acc(StopColor, StartColor, count);
    TColor cur = acc.Color();
    int32_t xa = hw << 16, ya = hh << 16;
    int32_t dx = (hw << 16) / count, dy = (hh << 16) / count;
    int px = hw0 + 1, py = hh0 + 1;
    int steps = 0;
    // An axis of extent 0 has nothing to sweep and does not keep the loop going; the
    // rings stop after count steps whatever the rounding left in the accumulators.
    const bool anyExtent = hw > 0 || hh > 0;
    auto live = [&] { return anyExtent && steps <= count && ((hw > 0 && xa >= 0) || (hh > 0 && ya >= 0)); };
    do {
        TColor band = cur;
        int taken = 0;
        do {
            acc.Step();
            cur = acc.Color();
            xa -= dx;
            ya -= dy;
            ++steps;
            ++taken;
        } while ((cur == band || taken <= n) && live());
        // A coordinate that has run past 0 stays at 0, so the last band reaches the corner.
        int x = std::max(xa >> 16, 0), y = std::max(ya >> 16, 0);
        if (!live()) x = 0, y = 0;
        if (y != py) FillSolid(DC, Rect(x, y, hw0 + 1, py), band);
        if (x != px) FillSolid(DC, Rect(x, py, px, hh0 + 1), band);
        px = x;
        py = y;
    } while (live());
}

void FillDiagonalBands(HDC DC, int SignedWidth, int Height, TColor StartColor, TColor StopColor, Byte Granularity) {
    const bool up = SignedWidth > 0;
    const int W = SignedWidth < 0 ? -std::max(SignedWidth, -32767) : std::min(SignedWidth, 32767);
    const int H = std::min(Height, 32767);
    if (W <= 0 || H <= 0) return;
    const TColor c0 = up ? StartColor : StopColor, c1 = up ? StopColor : StartColor;
    const int x0 = up ? 0 : W, xf = up ? W : 0;
    const int n = MinimumRun(Granularity, 255);
    const int d = static_cast<int>(std::trunc(std::sqrt(static_cast<double>(int64_t(W) * W + int64_t(H) * H)))) + 1;
    TColorStepper acc(c0, c1, d);
    TColor cur = acc.Color();
    const int half = std::max(d >> 1, 1);
    int32_t dxs = (W << 16) / half;
    if (!up) dxs = -dxs;
    const int32_t dys = std::max((H << 16) / half, 1);
    // x stays inside the box: a sweep that overshoots a side keeps to that side.
    auto clampX = [&](int32_t xa) { return std::clamp(xa >> 16, 0, W); };

    for (int pass = 0; pass < 2; ++pass) {
        int32_t xa = x0 << 16, ya = H << 16;
        int prevX = x0, prevY = H;
        TColor band = cur;
        do {
            band = cur;
            int taken = 0;
            int x, y;
            do {
                acc.Step();
                cur = acc.Color();
                xa += dxs;
                ya -= dys;
                ++taken;
            } while ((cur == band || taken <= n) && ya >= 0);
            x = clampX(xa);
            y = ya >> 16;
            if (ya >= 0 && (y < prevY || x != prevX)) {
                if (pass == 0) {
                    POINT pts[4] = {{x0, y}, {x0, prevY}, {prevX, H}, {x, H}};
                    FillPolygon(DC, band, pts);
                } else {
                    POINT pts[4] = {{x, 0}, {prevX, 0}, {xf, prevY}, {xf, y}};
                    FillPolygon(DC, band, pts);
                }
                prevX = x;
                prevY = y;
            }
        } while (ya >= 0);
        // The rest of the triangle up to its last line.
        if (prevY != 0 || prevX != xf) {
            if (pass == 0) {
                POINT pts[4] = {{x0, 0}, {x0, prevY}, {prevX, H}, {xf, H}};
                FillPolygon(DC, band, pts);
            } else {
                POINT pts[4] = {{xf, 0}, {prevX, 0}, {xf, prevY}, {xf, 0}};
                FillPolygon(DC, band, pts);
            }
        }
    }
}

void DrawGradientRect(TCanvas* Canvas, const TRect& R, TGradientDirection Direction, TColor StartColor,
                      TColor StopColor, Byte Granularity) {
    const TColor c1 = ColorToRGB(StartColor), c2 = ColorToRGB(StopColor);
    const int W = std::abs(R.right - R.left), H = std::abs(R.bottom - R.top);
    if (W == 0 || H == 0) return;
    auto owned = MakeOwned<TBitmap>();
    TBitmap* bmp = owned.get();
    bmp->SetSize(W, H);
    TCanvas* c = bmp->GetCanvas();
    c->GetPen()->SetWidth(1);
    c->GetPen()->SetStyle(psClear);
    c->GetPen()->SetMode(pmCopy);
    c->GetBrush()->SetStyle(bsSolid);
    HDC dc = c->GetHandle();
    switch (Direction) {
        case gdDiagonalUp:
        case gdDiagonalDown:
            if (c1 == c2) {
                // A clear pen leaves a rectangle's right and bottom edge unfilled, so the
                // rectangle reaches one pixel past the bitmap.
                c->GetBrush()->SetColor(c1);
                c->Rectangle(0, 0, W + 1, H + 1);
            } else {
                FillDiagonalBands(dc, Direction == gdDiagonalUp ? W : -W, H, c1, c2, Granularity);
            }
            break;
        case gdHorizontalEnd:
            LinearBands(dc, false, -1, H, c1, c2, Granularity);
            TileByDoubling(dc, 0, 0, W, H, 8, H, SRCCOPY);
            break;
        case gdHorizontalCenter:
            LinearBands(dc, false, H / 2, H, c1, c2, Granularity);
            TileByDoubling(dc, 0, 0, W, H, 8, H, SRCCOPY);
            break;
        case gdVerticalEnd:
            LinearBands(dc, true, -1, W, c1, c2, Granularity);
            TileByDoubling(dc, 0, 0, W, H, W, 8, SRCCOPY);
            break;
        case gdVerticalCenter:
            // The x axis explicitly: a centre at column 0 (a 1-pixel-wide rectangle)
            // is still a column.
            LinearBands(dc, true, W / 2, W, c1, c2, Granularity);
            TileByDoubling(dc, 0, 0, W, H, W, 8, SRCCOPY);
            break;
        case gdHorizontalBox:
            FillBoxQuadrant(dc, W, H, W >> 2, 0, c1, c2, Granularity);
            MirrorQuadrant(dc, 0, 0, W, H, SRCCOPY);
            break;
        case gdVerticalBox:
            FillBoxQuadrant(dc, W, H, 0, H >> 2, c1, c2, Granularity);
            MirrorQuadrant(dc, 0, 0, W, H, SRCCOPY);
            break;
        case gdSquareBox:
            FillBoxQuadrant(dc, W, H, 0, 0, c1, c2, Granularity);
            MirrorQuadrant(dc, 0, 0, W, H, SRCCOPY);
            break;
        case gdBigSquareBox:
            FillBoxQuadrant(dc, W, H, W >> 2, H >> 2, c1, c2, Granularity);
            MirrorQuadrant(dc, 0, 0, W, H, SRCCOPY);
            break;
    }
    Canvas->Draw(R.left, R.top, bmp);
}

void DrawBackgroundPictureOn(HDC DC, const TRect& ClientRect, TGraphic* Graphic, bool Stretch, bool Transparent) {
    auto c = MakeOwned<TCanvas>();
    c->SetHandle(DC);
    auto handBack = Finally([&] { c->SetHandle(0); });
    if (Stretch) {
        c->StretchDraw(ClientRect, Graphic);
    } else {
        if (!Transparent) {
            c->GetBrush()->SetColor(0xFFFFFF);
            c->FillRect(c->GetClipRect());
        }
        c->Draw(0, 0, Graphic);
    }
}

static bool SkipsOwnBufferedPaint(TWinControl* Control, HDC DC) {
    // A double-buffered control paints its own window only through its buffer; the
    // direct paint of its window context is skipped.
    return Control->GetDoubleBuffered() && Control->HandleAllocated() && WindowFromDC(DC) == Control->GetHandle();
}

void DrawBackgroundPicture(TWinControl* Control, TGraphic* Graphic, HDC DC, bool Stretch, bool Transparent) {
    if (!Control || !Control->GetParent() || SkipsOwnBufferedPaint(Control, DC)) return;
    DrawBackgroundPictureOn(DC, Control->GetClientRect(), Graphic, Stretch, Transparent);
}

namespace {

// Puts DC's origin at the parent's client origin and clips to the parent's client area.
void ShiftToParent(HDC DC, TWinControl* Control, int ParentWidth, int ParentHeight) {
    POINT org{};
    GetViewportOrgEx(DC, &org);
    SetViewportOrgEx(DC, org.x - Control->GetLeft(), org.y - Control->GetTop(), nullptr);
    IntersectClipRect(DC, 0, 0, ParentWidth, ParentHeight);
}

void SendParentPaint(HWND Parent, HDC DC, bool ParentDoubleBuffered) {
    SendMessage(Parent, WM_ERASEBKGND, static_cast<WPARAM>(DC), ParentDoubleBuffered ? static_cast<LPARAM>(DC) : 0);
    SendMessage(Parent, WM_PAINT, static_cast<WPARAM>(DC), 0);
}

// The largest parent area copied through the off-screen surface.
constexpr int kBufferWidth = 4000, kBufferHeight = 3000;

}  // namespace

void PaintParentBackground(TWinControl* Control, HDC DC, bool InvalidateParent) {
    if (!Control) return;
    TWinControl* parent = Control->GetParent();
    if (!parent || SkipsOwnBufferedPaint(Control, DC)) return;
    const int cw = parent->GetClientWidth(), ch = parent->GetClientHeight();
    const bool parentBuffered = parent->GetDoubleBuffered();
    const bool designing = Control->IsDesigning();
    {
        TSavedDC saved(DC);
        ShiftToParent(DC, Control, cw, ch);
        HWND ph = parent->GetHandle();
        if (designing) {
            // A parent that fails to paint at design time leaves the background blank.
            LogExceptions("PaintParentBackground", [&] { SendParentPaint(ph, DC, parentBuffered); });
        } else {
            // Only the surface from the device origin on is ever copied, so it need not be
            // larger than the parent's client area (and never larger than the cap).
            TMemoryDC mem;
            TGdiObject section;
            void* bits = nullptr;
            if (mem.Dc()) {
                BITMAPINFO bi{};
                bi.bmiHeader.biSize = 40;
                bi.bmiHeader.biWidth = std::clamp(cw, 1, kBufferWidth);
                bi.bmiHeader.biHeight = std::clamp(ch, 1, kBufferHeight);
                bi.bmiHeader.biPlanes = 1;
                bi.bmiHeader.biBitCount = 32;
                bi.bmiHeader.biCompression = BI_RGB;
                section.Reset(CreateDIBSection(mem.Dc(), &bi, DIB_RGB_COLORS, &bits, 0, 0));
            }
            if (mem.Dc() && section.Get() && bits) {
                TSelectObject selected(mem.Dc(), section.Get());
                ShiftToParent(mem.Dc(), Control, cw, ch);
                SendParentPaint(ph, mem.Dc(), parentBuffered);
                BitBlt(DC, 0, 0, cw, ch, mem.Dc(), 0, 0, SRCCOPY);
            } else {
                SendParentPaint(ph, DC, parentBuffered);
            }
        }
    }
    if (InvalidateParent && !dynamic_cast<TCustomControl*>(parent) && !dynamic_cast<TCustomForm*>(parent) && !designing)
        parent->Invalidate();
}
