#include "vrelCommon.h"

#include <cmath>
#include <cstring>

#include "WinGdi.h"

int SmallerOf(int A, int B) { return A < B ? A : B; }
int LargerOf(int A, int B) { return A > B ? A : B; }

namespace {

// Nearest integer, a half going to the even neighbour.
int RoundEven(double v) {
    double f = std::floor(v), d = v - f;
    double r = d > 0.5 ? f + 1 : d < 0.5 ? f : (std::fmod(f, 2.0) == 0 ? f : f + 1);
    return static_cast<int>(r);
}

Byte ChannelByte(double v) {
    if (v > 1) v = 1;
    if (v < 0) v = 0;  // only reachable with a saturation above the 240 scale
    return static_cast<Byte>(RoundEven(v * 255));
}

}  // namespace

void ColorToHsl(TColor Color, Byte& H, Byte& S, Byte& L) {
    TColor c = ColorToRGB(Color);
    double r = (c & 0xFF) / 255.0, g = ((c >> 8) & 0xFF) / 255.0, b = ((c >> 16) & 0xFF) / 255.0;
    double mx = r > g ? r : g;
    if (b > mx) mx = b;
    double mn = r < g ? r : g;
    if (b < mn) mn = b;
    double l = (mx + mn) / 2, h = 0, s = 0;
    if (mx != mn) {
        double d = mx - mn;
        s = l < 0.5 ? d / (mx + mn) : d / (2 - mx - mn);
        if (r == mx)
            h = (g - b) / d;
        else if (g == mx)
            h = (b - r) / d + 2;
        else
            h = (r - g) / d + 4;
        h /= 6;
        if (h < 0) h += 1;
    }
    H = static_cast<Byte>(RoundEven(h * 240));
    S = static_cast<Byte>(RoundEven(s * 240));
    L = static_cast<Byte>(RoundEven(l * 240));
}

TColor ColorFromHsl(Byte H, Byte S, Byte L) {
    // The hue is divided by 239 on the way back, as the kit always did.
    double h = H / 239.0, s = S / 240.0, l = L / 240.0;
    double q = l < 0.5 ? (1 + s) * l : l + s - l * s;
    if (q <= 0) return clBlack;
    double p = 2 * l - q;
    double sv = (q - p) / q;
    int k = static_cast<int>(std::trunc(6 * h));
    double f = 6 * h - k;
    double v = q * sv * f;
    double m1 = p + v, m2 = q - v;
    double red, green, blue;
    switch (k) {
        case 1: red = m2, green = q, blue = p; break;
        case 2: red = p, green = q, blue = m1; break;
        case 3: red = p, green = m2, blue = q; break;
        case 4: red = m1, green = p, blue = q; break;
        case 5: red = q, green = p, blue = m2; break;
        default: red = q, green = m1, blue = p; break;
    }
    return static_cast<TColor>(RGB(ChannelByte(red), ChannelByte(green), ChannelByte(blue)));
}

TColor DarkenColor(TColor Color, Byte Amount) {
    Byte h, s, l;
    ColorToHsl(Color, h, s, l);
    return ColorFromHsl(h, s, static_cast<Byte>(LargerOf(l - Amount, 0)));
}

TColor LightenColor(TColor Color, Byte Amount) {
    Byte h, s, l;
    ColorToHsl(Color, h, s, l);
    return ColorFromHsl(h, s, static_cast<Byte>(SmallerOf(l + Amount, 255)));
}

TColor ShiftLightness(TColor Color, int Amount) {
    // Amounts past 255 saturate: taking only the low byte would turn 256 into no change.
    if (Amount < 0) {
        int64_t a = -static_cast<int64_t>(Amount);
        return DarkenColor(Color, static_cast<Byte>(a > 255 ? 255 : a));
    }
    if (Amount > 0) return LightenColor(Color, static_cast<Byte>(SmallerOf(Amount, 255)));
    return Color;
}

// ---------------------------------------------------------------------------
TRect DrawFrameRing(TCanvas* Canvas, const TRect& Rect, TColor TopLeftColor, TSides Sides, TColor BottomRightColor) {
    const int L = Rect.left, T = Rect.top, R = Rect.right, B = Rect.bottom;
    if (TopLeftColor != clNone) {
        Canvas->GetPen()->SetColor(TopLeftColor);
        if (Sides.Contains(sdLeft)) {
            Canvas->MoveTo(L, T);
            Canvas->LineTo(L, B);
        }
        if (Sides.Contains(sdTop)) {
            Canvas->MoveTo(L, T);
            Canvas->LineTo(R, T);
        }
    }
    if (BottomRightColor != clNone) {
        Canvas->GetPen()->SetColor(BottomRightColor);
        if (Sides.Contains(sdRight)) {
            Canvas->MoveTo(R - 1, T);
            Canvas->LineTo(R - 1, B);
        }
        if (Sides.Contains(sdBottom)) {
            Canvas->MoveTo(L, B - 1);
            Canvas->LineTo(R, B - 1);
        }
    }
    TRect r = Rect;
    if (Sides.Contains(sdLeft)) ++r.left;
    if (Sides.Contains(sdTop)) ++r.top;
    if (Sides.Contains(sdRight)) --r.right;
    if (Sides.Contains(sdBottom)) --r.bottom;
    return r;
}

TRect DrawFrameRings(TCanvas* Canvas, const TRect& Rect, TColor TopLeftColor, TSides Sides, int Count,
                     TColor BottomRightColor) {
    Canvas->GetPen()->SetWidth(1);
    TRect r = Rect;
    for (int i = 0; i < Count; ++i) r = DrawFrameRing(Canvas, r, TopLeftColor, Sides, BottomRightColor);
    return r;
}

namespace {

struct TEdgeColors {
    TColor OuterTL, OuterBR, InnerTL, InnerBR;
};

TEdgeColors DoubleEdgeColors(TFrameStyle Style) {
    switch (Style) {
        case fsLowered: return {clBtnShadow, clBtnHighlight, cl3DDkShadow, cl3DLight};
        case fsButtonDown: return {clBtnText, clBtnText, clBtnShadow, clBtnShadow};
        case fsRaised: return {cl3DLight, cl3DDkShadow, clBtnHighlight, clBtnShadow};
        case fsButtonUp: return {clBtnHighlight, cl3DDkShadow, cl3DLight, clBtnShadow};
        default: return {clNone, clNone, clNone, clNone};
    }
}

}  // namespace

TRect DrawDoubleEdge(TCanvas* Canvas, const TRect& Rect, TFrameStyle Style, TSides Sides) {
    TEdgeColors c = DoubleEdgeColors(Style);
    TRect r = DrawFrameRing(Canvas, Rect, c.OuterTL, Sides, c.OuterBR);
    return DrawFrameRing(Canvas, r, c.InnerTL, Sides, c.InnerBR);
}

TRect DrawStyledFrame(TCanvas* Canvas, const TRect& Rect, TFrameStyle Style, TSides Sides) {
    switch (Style) {
        case fsFlat: return DrawFrameRings(Canvas, Rect, cl3DDkShadow, Sides, 1, cl3DDkShadow);
        case fsStatus: return DrawFrameRings(Canvas, Rect, clBtnShadow, Sides, 1, clBtnHighlight);
        case fsPopup: return DrawFrameRings(Canvas, Rect, clBtnHighlight, Sides, 1, clBtnShadow);
        case fsFlatBold: return DrawFrameRings(Canvas, Rect, clBtnShadow, Sides, 2, clBtnShadow);
        case fsLowered:
        case fsButtonDown:
        case fsRaised:
        case fsButtonUp: return DrawDoubleEdge(Canvas, Rect, Style, Sides);
        case fsGroove:
        case fsBump: {
            const TColor TL = Style == fsGroove ? clBtnShadow : clBtnHighlight;
            const TColor BR = Style == fsGroove ? clBtnHighlight : clBtnShadow;
            const int L = Rect.left, T = Rect.top, R = Rect.right, B = Rect.bottom;
            const bool left = Sides.Contains(sdLeft), top = Sides.Contains(sdTop), right = Sides.Contains(sdRight),
                       bottom = Sides.Contains(sdBottom);
            // Corner pixels where the two rings would otherwise leave the wrong colour.
            if (right) Canvas->SetPixels(R - 1, T, BR);
            if (top && !right) Canvas->SetPixels(R - 1, T, TL);
            if (bottom) Canvas->SetPixels(L, B - 1, BR);
            if (left && !bottom) Canvas->SetPixels(L, B - 1, TL);
            if (top && !left) Canvas->SetPixels(L, T + 1, BR);
            if (!top && left) Canvas->SetPixels(L + 1, T, BR);
            if (bottom && !right) Canvas->SetPixels(R - 1, B - 2, TL);
            if (!bottom && right) Canvas->SetPixels(R - 2, B - 1, TL);
            Canvas->GetPen()->SetWidth(1);
            DrawFrameRing(Canvas, ::Rect(L + 1, T + 1, R, B), BR, Sides, BR);
            DrawFrameRing(Canvas, ::Rect(L, T, R - 1, B - 1), TL, Sides, TL);
            TRect r = Rect;
            if (left) r.left += 2;
            if (top) r.top += 2;
            if (right) r.right -= 2;
            if (bottom) r.bottom -= 2;
            return r;
        }
        default: return Rect;
    }
}

TRect DrawRoundedFrame(TCanvas* Canvas, const TRect& Rect, TColor Color, TSides Sides) {
    const int L = Rect.left, T = Rect.top, R = Rect.right, B = Rect.bottom;
    const bool left = Sides.Contains(sdLeft), top = Sides.Contains(sdTop), right = Sides.Contains(sdRight),
               bottom = Sides.Contains(sdBottom);
    const int t = top ? 2 : 0, b = bottom ? 2 : 0, l = left ? 2 : 0, r = right ? 2 : 0;
    Canvas->GetPen()->SetColor(Color);
    if (left) {
        Canvas->MoveTo(L, T + t);
        Canvas->LineTo(L, B - b);
    }
    if (top) {
        Canvas->MoveTo(L + l, T);
        Canvas->LineTo(R - r, T);
    }
    if (right) {
        Canvas->MoveTo(R - 1, T + t);
        Canvas->LineTo(R - 1, B - b);
    }
    if (bottom) {
        Canvas->MoveTo(L + l, B - 1);
        Canvas->LineTo(R - r, B - 1);
    }
    if (left && top) Canvas->SetPixels(L + 1, T + 1, Color);
    if (top && right) Canvas->SetPixels(R - 2, T + 1, Color);
    if (right && bottom) Canvas->SetPixels(R - 2, B - 2, Color);
    if (bottom && left) Canvas->SetPixels(L + 1, B - 2, Color);
    TRect res = Rect;
    if (left) res.left += 2;
    if (top) res.top += 2;
    if (right) res.right -= 2;
    if (bottom) res.bottom -= 2;
    return res;
}

TRect DrawPanelFrame(TCanvas* Canvas, const TRect& Rect, TFrameStyleEx Outer, TFrameStyleEx Inner, int BorderWidth,
                     TSides Sides, int BevelWidth, TColor BorderColor, TColor BorderHighlight, TColor BorderShadow,
                     TColor FlatColor, int FlatColorAdjustment, TColor Color, TColor ParentColor, bool SeeThrough) {
    const TColor fc = ShiftLightness(FlatColor, FlatColorAdjustment);
    TRect R = Rect;
    auto ring = [&](const TRect& r, TColor c) { return DrawFrameRings(Canvas, r, c, Sides, 1, c); };
    auto drawStyle = [&](TFrameStyleEx style, bool outer) {
        switch (style) {
            case fsFlat: R = DrawFrameRings(Canvas, R, fc, Sides, 1, fc); break;
            case fsFlatBold: R = DrawFrameRings(Canvas, R, fc, Sides, 2, fc); break;
            case fsFlatRounded:
                // The rings under the rounded frame fill its cut corners; they leave R as it is.
                if (outer) {
                    if (!SeeThrough) {
                        TRect in = ring(R, ParentColor);
                        ring(in, BorderWidth > 0 || Inner != fsNone ? BorderColor : Color);
                    } else if (BorderWidth > 0 || Inner != fsNone) {
                        ring(::Rect(R.left + 1, R.top + 1, R.right - 1, R.bottom - 1), BorderColor);
                    }
                } else {
                    TRect in = ring(R, BorderColor);
                    if (!SeeThrough) ring(in, Color);
                }
                R = DrawRoundedFrame(Canvas, R, fc, Sides);
                break;
            case fsPopup: R = DrawFrameRings(Canvas, R, BorderHighlight, Sides, BevelWidth, BorderShadow); break;
            case fsStatus: R = DrawFrameRings(Canvas, R, BorderShadow, Sides, BevelWidth, BorderHighlight); break;
            default: R = DrawStyledFrame(Canvas, R, style, Sides); break;
        }
    };
    drawStyle(Outer, true);
    R = DrawFrameRings(Canvas, R, BorderColor, Sides, BorderWidth, BorderColor);
    drawStyle(Inner, false);
    return R;
}

HFONT CreateRotatedFont(TFont* Font, int Angle) {
    LOGFONT lf{};  // every field zero
    lf.lfHeight = Font->GetHeight();
    lf.lfWidth = 0;
    lf.lfEscapement = Angle * 10;
    lf.lfOrientation = 0;
    lf.lfWeight = Font->GetStyle().Contains(fsBold) ? FW_BOLD : FW_NORMAL;
    lf.lfItalic = Font->GetStyle().Contains(fsItalic);
    lf.lfUnderline = Font->GetStyle().Contains(fsUnderline);
    lf.lfStrikeOut = Font->GetStyle().Contains(fsStrikeOut);
    lf.lfCharSet = DEFAULT_CHARSET;
    lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
    lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    lf.lfQuality = DEFAULT_QUALITY;
    switch (Font->GetPitch()) {
        case fpVariable: lf.lfPitchAndFamily = VARIABLE_PITCH; break;
        case fpFixed: lf.lfPitchAndFamily = FIXED_PITCH; break;
        default: lf.lfPitchAndFamily = DEFAULT_PITCH; break;
    }
    // At most 31 characters of the name, cut between characters.
    const String& name = Font->GetName();
    size_t bytes = 0;
    int chars = 0;
    while (bytes < name.size() && chars < 31) {
        size_t next = bytes + 1;
        while (next < name.size() && (static_cast<unsigned char>(name[next]) & 0xC0) == 0x80) ++next;
        if (next > size_t(LF_FACESIZE - 1)) break;
        bytes = next;
        ++chars;
    }
    std::memcpy(lf.lfFaceName, name.data(), bytes);
    return CreateFontIndirect(&lf);
}
