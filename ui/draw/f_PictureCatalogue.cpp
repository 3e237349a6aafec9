#include "f_PictureCatalogue.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "GdiPlus.h"

namespace {

// ---------------------------------------------------------------------------
// Anti-aliased shapes through the GDI+ layer: each shape is drawn twice, in its
// colour and in white on a black mask that becomes the alpha channel.

struct RGBc {
    Byte r, g, b;
};

constexpr RGBc kBlue{45, 123, 214}, kBlueDark{33, 98, 178}, kBlueLight{92, 160, 236}, kWhite{255, 255, 255},
    kGrey{152, 161, 172}, kGreyDark{120, 129, 140}, kRed{224, 67, 67}, kInk{85, 85, 85}, kOrange{230, 157, 70};

class Canvas2 {
public:
    Canvas2(int W, int H) : W(W), H(H) {
        for (TBitmap** b : {&Color, &Mask}) {
            *b = New<TBitmap>();
            (*b)->SetPixelFormat(pf32bit);
            (*b)->SetSize(W, H);
            (*b)->GetCanvas()->GetBrush()->SetColor(clBlack);
            (*b)->GetCanvas()->FillRect(Rect(0, 0, W, H));
        }
    }
    ~Canvas2() {
        Color->Free();
        Mask->Free();
    }
    Canvas2(const Canvas2&) = delete;
    Canvas2& operator=(const Canvas2&) = delete;

    void Path(const std::function<void(TGPGraphicsPath&)>& Build, RGBc C, Byte A = 255) {
        TGPGraphicsPath p(FillModeWinding);
        Build(p);
        Each([&](TGPGraphics& g, bool mask) {
            TGPSolidBrush br(mask ? MakeColor(A, 255, 255, 255) : MakeColor(255, C.r, C.g, C.b));
            g.FillPath(br, p);
        });
    }
    void Stroke(const std::function<void(TGPGraphicsPath&)>& Build, RGBc C, float Width, Byte A = 255) {
        TGPGraphicsPath p;
        Build(p);
        Each([&](TGPGraphics& g, bool mask) {
            TGPPen pen(mask ? MakeColor(A, 255, 255, 255) : MakeColor(255, C.r, C.g, C.b), Width);
            g.DrawPath(pen, p);
        });
    }
    // Corners joined in order; Fill closes the figure, Polyline leaves it open.
    void Fill(std::initializer_list<TGPPointF> Corners, RGBc C) {
        Path([&](TGPGraphicsPath& p) { AddLines(p, Corners, true); }, C);
    }
    void Polyline(std::initializer_list<TGPPointF> Corners, RGBc C, float Width) {
        Stroke([&](TGPGraphicsPath& p) { AddLines(p, Corners, false); }, C, Width);
    }
    void Line(float x1, float y1, float x2, float y2, RGBc C, float Width) {
        Stroke([&](TGPGraphicsPath& p) { p.AddLine(x1, y1, x2, y2); }, C, Width);
    }
    void RoundRect(float x, float y, float w, float h, float r, RGBc C, Byte A = 255) {
        Path([&](TGPGraphicsPath& p) { AddRoundRect(p, x, y, w, h, r); }, C, A);
    }
    void Ellipse(float x, float y, float w, float h, RGBc C) {
        Path([&](TGPGraphicsPath& p) { p.AddArc(x, y, w, h, 0, 360); }, C);
    }
    // An opaque vertical gradient over a rectangle.
    void Gradient(int x, int y, int w, int h, RGBc Top, RGBc Bottom) {
        TRIVERTEX v[2];
        v[0].x = x;
        v[0].y = y;
        v[0].Red = COLOR16(Top.r << 8);
        v[0].Green = COLOR16(Top.g << 8);
        v[0].Blue = COLOR16(Top.b << 8);
        v[0].Alpha = 0xFF00;
        v[1].x = x + w;
        v[1].y = y + h;
        v[1].Red = COLOR16(Bottom.r << 8);
        v[1].Green = COLOR16(Bottom.g << 8);
        v[1].Blue = COLOR16(Bottom.b << 8);
        v[1].Alpha = 0xFF00;
        GRADIENT_RECT gr{0, 1};
        GradientFill(Color->GetCanvas()->GetHandle(), v, 2, &gr, 1, GRADIENT_FILL_RECT_V);
        Mask->GetCanvas()->GetBrush()->SetColor(clWhite);
        Mask->GetCanvas()->FillRect(Rect(x, y, x + w, y + h));
    }
    // Text centred on (Cx, Cy) in the dialogs' font.
    void Text(const String& S, int Cx, int Cy, int FontHeight, RGBc C) {
        for (int k = 0; k < 2; ++k) {
            TCanvas* cv = (k ? Mask : Color)->GetCanvas();
            cv->GetFont()->SetName("微软雅黑");
            cv->GetFont()->SetHeight(-FontHeight);
            cv->GetFont()->SetColor(k ? clWhite : static_cast<TColor>(C.r | (C.g << 8) | (C.b << 16)));
            cv->GetBrush()->SetStyle(bsClear);
            TSize sz = cv->TextExtent(S);
            cv->TextOut(Cx - sz.cx / 2, Cy - sz.cy / 2, S);
            cv->GetBrush()->SetStyle(bsSolid);
        }
    }

    static void AddLines(TGPGraphicsPath& p, std::initializer_list<TGPPointF> Corners, bool Close) {
        const TGPPointF* prev = nullptr;
        for (const TGPPointF& pt : Corners) {
            if (prev) p.AddLine(prev->X, prev->Y, pt.X, pt.Y);
            prev = &pt;
        }
        if (Close) p.CloseFigure();
    }

    static void AddRoundRect(TGPGraphicsPath& p, float x, float y, float w, float h, float r) {
        float d = 2 * r;
        p.AddArc(x, y, d, d, 180, 90);
        p.AddArc(x + w - d, y, d, d, 270, 90);
        p.AddArc(x + w - d, y + h - d, d, d, 0, 90);
        p.AddArc(x, y + h - d, d, d, 90, 90);
        p.CloseFigure();
    }

    // Straight-alpha BGRA: the mask is the alpha; the colour layer, drawn over black,
    // is divided by it.
    std::vector<Byte> Bgra() const {
        std::vector<Byte> out(size_t(W) * H * 4);
        for (int y = 0; y < H; ++y) {
            const Byte* c = static_cast<const Byte*>(Color->GetScanLine(y));
            const Byte* m = static_cast<const Byte*>(Mask->GetScanLine(y));
            for (int x = 0; x < W; ++x) {
                Byte a = m[x * 4 + 2];
                Byte* o = &out[(size_t(y) * W + x) * 4];
                for (int k = 0; k < 3; ++k) o[k] = a ? Byte(std::min(255, (c[x * 4 + k] * 255 + a / 2) / a)) : 0;
                o[3] = a;
            }
        }
        return out;
    }
    void ToPng(TPNGObject* Png) const {
        std::vector<Byte> px = Bgra();
        Png->FromBgra(px.data(), W, H, W * 4);
    }
    // Opaque, over Background.
    void ToBitmap(TBitmap* B, RGBc Background) const {
        std::vector<Byte> px = Bgra();
        B->SetPixelFormat(pf32bit);
        B->SetSize(W, H);
        for (int y = 0; y < H; ++y) {
            Byte* row = static_cast<Byte*>(B->GetScanLine(y));
            const Byte* s = &px[size_t(y) * W * 4];
            for (int x = 0; x < W; ++x) {
                unsigned a = s[x * 4 + 3];
                row[x * 4 + 0] = Byte((s[x * 4 + 0] * a + Background.b * (255 - a)) / 255);
                row[x * 4 + 1] = Byte((s[x * 4 + 1] * a + Background.g * (255 - a)) / 255);
                row[x * 4 + 2] = Byte((s[x * 4 + 2] * a + Background.r * (255 - a)) / 255);
                row[x * 4 + 3] = 255;
            }
        }
    }

    int W, H;

private:
    void Each(const std::function<void(TGPGraphics&, bool)>& Fn) {
        for (int k = 0; k < 2; ++k) {
            TBitmap* b = k ? Mask : Color;
            TGPGraphics g(b->GetCanvas()->GetHandle());
            g.SetSmoothingMode(SmoothingModeAntiAlias);
            Fn(g, k == 1);
        }
    }
    TBitmap* Color;
    TBitmap* Mask;
};

void Chevron(Canvas2& C, float cx, float cy, float s, int Dir, RGBc Col, float W) {
    // Dir 0 down, 1 up, 2 left, 3 right.
    TGPPointF a, b, m;
    if (Dir < 2) {
        float d = Dir == 0 ? s / 2 : -s / 2;
        a = {cx - s, cy - d};
        m = {cx, cy + d};
        b = {cx + s, cy - d};
    } else {
        float d = Dir == 2 ? s / 2 : -s / 2;
        a = {cx + d, cy - s};
        m = {cx - d, cy};
        b = {cx + d, cy + s};
    }
    C.Polyline({a, m, b}, Col, W);
}

void Magnifier(Canvas2& C, float x, float y, float r, RGBc Col, float W) {
    C.Stroke([&](TGPGraphicsPath& p) { p.AddArc(x - r, y - r, 2 * r, 2 * r, 0, 360); }, Col, W);
    C.Line(x + r * 0.7f, y + r * 0.7f, x + r * 1.8f, y + r * 1.8f, Col, W + 0.6f);
}

// ---------------------------------------------------------------------------
// The dialogs' title bar: white glyphs on blue, stroked by distance for crisp
// one-pixel lines at 26 x 26.

constexpr TColor TitleTop = TColorValue(0xD9954A);  // $00BBGGRR
constexpr TColor TitleBottom = TColorValue(0xC27F36);
constexpr TColor HoverBack = TColorValue(0xE0A96F);
constexpr TColor CloseHoverBack = TColorValue(0x3C3CE0);

Byte Coverage(double Distance, double HalfWidth) {
    double c = HalfWidth + 0.5 - Distance;
    if (c <= 0) return 0;
    if (c >= 1) return 255;
    return static_cast<Byte>(c * 255.0 + 0.5);
}

double SegmentDistance(double Px, double Py, double Ax, double Ay, double Bx, double By) {
    double Dx = Bx - Ax, Dy = By - Ay;
    double L2 = Dx * Dx + Dy * Dy;
    double T = L2 > 0 ? std::clamp(((Px - Ax) * Dx + (Py - Ay) * Dy) / L2, 0.0, 1.0) : 0.0;
    double Cx = Ax + T * Dx - Px, Cy = Ay + T * Dy - Py;
    return std::sqrt(Cx * Cx + Cy * Cy);
}

struct TSegment {
    double Ax, Ay, Bx, By;
};

// White segments over the picture (already holding its background), blended by coverage.
void StrokeWhite(TPNGObject* Png, std::initializer_list<TSegment> Segments, double Width) {
    for (int Y = 0; Y < Png->GetHeight(); ++Y)
        for (int X = 0; X < Png->GetWidth(); ++X) {
            double Best = 1e9;
            for (const TSegment& S : Segments)
                Best = std::min(Best, SegmentDistance(X + 0.5, Y + 0.5, S.Ax, S.Ay, S.Bx, S.By));
            Byte C = Coverage(Best, Width / 2);
            if (!C) continue;
            TColor Old = Png->GetPixel(X, Y);
            Byte OldA = Png->GetAlpha(X, Y);
            auto Mix = [C](int From) { return static_cast<int>((From * (255 - C) + 255 * C) / 255); };
            int R = Mix(Old & 0xFF), G = Mix((Old >> 8) & 0xFF), B = Mix((Old >> 16) & 0xFF);
            Byte A = static_cast<Byte>(std::max<int>(OldA, C));
            Png->SetPixel(X, Y, static_cast<TColor>(R | (G << 8) | (B << 16)), A);
        }
}

// A rounded square of Color over the whole picture (the hover state).
void FillRounded(TPNGObject* Png, TColor Color, double Radius) {
    int W = Png->GetWidth(), H = Png->GetHeight();
    for (int Y = 0; Y < H; ++Y)
        for (int X = 0; X < W; ++X) {
            double Cx = std::clamp(X + 0.5, Radius, W - Radius), Cy = std::clamp(Y + 0.5, Radius, H - Radius);
            double D = std::hypot(X + 0.5 - Cx, Y + 0.5 - Cy);
            Png->SetPixel(X, Y, Color, Coverage(D, Radius - 0.5));
        }
}

void Blank(TPNGObject* Png, int W, int H) { Png->CreateBlank(COLOR_RGBALPHA, 8, W, H); }

void TitleBackground(TPNGObject* Png) {
    constexpr int W = TPictureCatalogue::TitleBackgroundWidth;
    Blank(Png, W, 35);
    for (int Y = 0; Y < 35; ++Y) {
        auto Lerp = [Y](int A, int B) { return A + (B - A) * Y / 34; };
        int R = Lerp(TitleTop & 0xFF, TitleBottom & 0xFF), G = Lerp((TitleTop >> 8) & 0xFF, (TitleBottom >> 8) & 0xFF),
            B = Lerp((TitleTop >> 16) & 0xFF, (TitleBottom >> 16) & 0xFF);
        for (int X = 0; X < W; ++X) Png->SetPixel(X, Y, static_cast<TColor>(R | (G << 8) | (B << 16)), 255);
    }
}

void Logo(TPNGObject* Png) {
    Blank(Png, 16, 16);
    // A white badge with a blue tick.
    for (int Y = 0; Y < 16; ++Y)
        for (int X = 0; X < 16; ++X) Png->SetPixel(X, Y, clWhite, Coverage(std::hypot(X + 0.5 - 8, Y + 0.5 - 8), 7.0));
    for (int Y = 0; Y < 16; ++Y)
        for (int X = 0; X < 16; ++X) {
            double D = std::min(SegmentDistance(X + 0.5, Y + 0.5, 4.5, 8.5, 7, 11),
                                SegmentDistance(X + 0.5, Y + 0.5, 7, 11, 11.5, 5));
            Byte C = Coverage(D, 1.0);
            if (C && Png->GetAlpha(X, Y)) {
                auto Mix = [C](int From, int To) { return (From * (255 - C) + To * C) / 255; };
                int R = Mix(255, TitleBottom & 0xFF), G = Mix(255, (TitleBottom >> 8) & 0xFF),
                    B = Mix(255, (TitleBottom >> 16) & 0xFF);
                Png->SetPixel(X, Y, static_cast<TColor>(R | (G << 8) | (B << 16)), Png->GetAlpha(X, Y));
            }
        }
}

void CloseButton(TPNGObject* Png, bool Hover) {
    Blank(Png, 26, 26);
    if (Hover) FillRounded(Png, CloseHoverBack, 3);
    StrokeWhite(Png, {{8.5, 8.5, 17.5, 17.5}, {17.5, 8.5, 8.5, 17.5}}, 1.6);
}

void MaxButton(TPNGObject* Png, bool Hover) {
    Blank(Png, 26, 26);
    if (Hover) FillRounded(Png, HoverBack, 3);
    StrokeWhite(Png,
                {{8.5, 8.5, 17.5, 8.5}, {17.5, 8.5, 17.5, 17.5}, {17.5, 17.5, 8.5, 17.5}, {8.5, 17.5, 8.5, 8.5},
                 {8.5, 9.5, 17.5, 9.5}},
                1.2);
}

void RestoreButton(TPNGObject* Png, bool Hover) {
    Blank(Png, 26, 26);
    if (Hover) FillRounded(Png, HoverBack, 3);
    StrokeWhite(Png,
                {{8.5, 11.5, 15.5, 11.5}, {15.5, 11.5, 15.5, 18.5}, {15.5, 18.5, 8.5, 18.5}, {8.5, 18.5, 8.5, 11.5},
                 {11.5, 8.5, 18.5, 8.5}, {18.5, 8.5, 18.5, 15.5}, {11.5, 8.5, 11.5, 11.5}, {18.5, 15.5, 15.5, 15.5}},
                1.2);
}

// ---------------------------------------------------------------------------
// The business pages' online-help tabs, the tool bars, the buttons.

void HelpPicture(TPNGObject* Png, bool Guide, int State) {
    const RGBc states[3] = {kBlueLight, kBlue, kBlueDark};
    RGBc s = states[State];
    int h = Guide ? 144 : 126;
    Canvas2 c(35, h);
    // A tab fixed to the right edge, rounded on the left.
    c.Path([&](TGPGraphicsPath& p) { Canvas2::AddRoundRect(p, 2, 2, 40, float(h - 4), 6); }, s);
    if (Guide) {
        // Business guide: an open book.
        c.RoundRect(8, 14, 9, 12, 1.5f, kWhite);
        c.RoundRect(18, 14, 9, 12, 1.5f, kWhite);
        c.Line(17.5f, 14, 17.5f, 26, s, 1.0f);
    } else {
        // Common questions: a question mark in a ring.
        c.Stroke([](TGPGraphicsPath& p) { p.AddArc(8, 11, 19, 19, 0, 360); }, kWhite, 1.6f);
        c.Stroke([](TGPGraphicsPath& p) { p.AddArc(13.5f, 14.5f, 8, 7, 180, 230); }, kWhite, 1.8f);
        c.Line(17.5f, 21.5f, 17.5f, 23.5f, kWhite, 1.8f);
        c.Ellipse(16.4f, 25, 2.2f, 2.2f, kWhite);
    }
    // Squares standing for the vertical caption.
    for (int k = 0; k < 4; ++k) c.RoundRect(12, 40.0f + k * 18, 11, 11, 2, kWhite, 200);
    c.ToPng(Png);
}

void SearchToggle(TPNGObject* Png, bool Open) {
    Canvas2 c(18, 18);
    c.Stroke([](TGPGraphicsPath& p) { p.AddArc(1.5f, 1.5f, 15, 15, 0, 360); }, kBlue, 1.2f);
    Chevron(c, 9, 9.5f, 3.5f, Open ? 0 : 1, kBlue, 1.6f);
    c.ToPng(Png);
}

void DropdownArrow(TPNGObject* Png) {
    Canvas2 c(20, 20);
    c.Fill({{5.5f, 8}, {14.5f, 8}, {10, 13}}, kInk);
    c.ToPng(Png);
}

void PageArrow(TPNGObject* Png, bool Prev) {
    Canvas2 c(12, 25);
    Chevron(c, 6, 12.5f, 4, Prev ? 2 : 3, kGreyDark, 1.6f);
    c.ToPng(Png);
}

void SearchButton(TPNGObject* Png) {
    Canvas2 c(22, 21);
    Magnifier(c, 9.5f, 9, 5, kGreyDark, 1.6f);
    c.ToPng(Png);
}

void ToolbarBackground(TPNGObject* Png) {
    Canvas2 c(8, 45);
    c.Gradient(0, 0, 8, 45, RGBc{255, 255, 255}, RGBc{241, 244, 248});
    c.ToPng(Png);
}

void ButtonBlue(TPNGObject* Png) {
    Canvas2 c(103, 37);
    c.Path([](TGPGraphicsPath& p) { Canvas2::AddRoundRect(p, 0.5f, 0.5f, 102, 36, 4); }, kBlueDark);
    c.Path([](TGPGraphicsPath& p) { Canvas2::AddRoundRect(p, 1.5f, 1.5f, 100, 34, 3.5f); }, kBlue);
    c.Path([](TGPGraphicsPath& p) { Canvas2::AddRoundRect(p, 2, 2, 99, 15, 3); }, kBlueLight, 70);
    c.ToPng(Png);
}

void ButtonGray(TPNGObject* Png) {
    Canvas2 c(81, 39);
    c.Path([](TGPGraphicsPath& p) { Canvas2::AddRoundRect(p, 0.5f, 0.5f, 80, 38, 4); }, kGreyDark);
    c.Path([](TGPGraphicsPath& p) { Canvas2::AddRoundRect(p, 1.5f, 1.5f, 78, 36, 3.5f); }, kGrey);
    c.ToPng(Png);
}

// ---------------------------------------------------------------------------
// The editors' section icons: a white glyph on a blue rounded square, 23 x 23.

enum class TSection { Basic, Income, Deduction, Tax };

void SectionIcon(TPNGObject* Png, TSection S) {
    Canvas2 c(23, 23);
    c.RoundRect(0.5f, 0.5f, 22, 22, 4, kBlue);
    switch (S) {
        case TSection::Basic:
            // A card: a head, shoulders and two lines of text.
            c.Stroke([](TGPGraphicsPath& p) { Canvas2::AddRoundRect(p, 4.5f, 6.5f, 14, 10, 1.5f); }, kWhite, 1.2f);
            c.Ellipse(6.5f, 8.5f, 3.5f, 3.5f, kWhite);
            c.Path([](TGPGraphicsPath& p) { p.AddArc(5.5f, 12, 5.5f, 5, 180, 180); }, kWhite);
            c.Line(12, 10, 16.5f, 10, kWhite, 1.2f);
            c.Line(12, 13, 16.5f, 13, kWhite, 1.2f);
            break;
        case TSection::Income:
            // A coin with the yuan sign.
            c.Stroke([](TGPGraphicsPath& p) { p.AddArc(4.5f, 4.5f, 14, 14, 0, 360); }, kWhite, 1.3f);
            c.Line(8.5f, 7.5f, 11.5f, 11.5f, kWhite, 1.3f);
            c.Line(14.5f, 7.5f, 11.5f, 11.5f, kWhite, 1.3f);
            c.Line(11.5f, 11.5f, 11.5f, 16, kWhite, 1.3f);
            c.Line(8.5f, 12.5f, 14.5f, 12.5f, kWhite, 1.1f);
            break;
        case TSection::Deduction:
            // A document with a minus.
            c.Stroke([](TGPGraphicsPath& p) { Canvas2::AddRoundRect(p, 6.5f, 4.5f, 10, 14, 1.5f); }, kWhite, 1.2f);
            c.Line(9, 8.5f, 14, 8.5f, kWhite, 1.1f);
            c.Ellipse(11.5f, 11.5f, 8, 8, kWhite);
            c.Line(13.2f, 15.5f, 17.8f, 15.5f, kBlue, 1.4f);
            break;
        case TSection::Tax:
            // A calculator.
            c.Stroke([](TGPGraphicsPath& p) { Canvas2::AddRoundRect(p, 6.5f, 4.5f, 10, 14, 1.5f); }, kWhite, 1.2f);
            c.RoundRect(8.5f, 6.5f, 6, 3, 0.5f, kWhite);
            for (int r = 0; r < 2; ++r)
                for (int k = 0; k < 3; ++k) c.Ellipse(8.2f + k * 2.4f, 11.4f + r * 3, 1.8f, 1.8f, kWhite);
            break;
    }
    c.ToPng(Png);
}

// ---------------------------------------------------------------------------
// The feedback page's row actions, 66 x 22 each, and the summary page's hint icon.

void ActionPicture(TPNGObject* Png, bool Void) {
    Canvas2 c(66, 22);
    RGBc ink = Void ? kRed : kBlue;
    c.RoundRect(1, 1, 64, 20, 4, Void ? RGBc{252, 232, 232} : RGBc{226, 238, 252});
    c.Stroke([](TGPGraphicsPath& p) { Canvas2::AddRoundRect(p, 1.5f, 1.5f, 63, 19, 4); }, ink, 1.0f);
    if (Void) {
        c.Line(10, 7, 16, 13, ink, 1.6f);
        c.Line(16, 7, 10, 13, ink, 1.6f);
    } else {
        Magnifier(c, 12, 9.5f, 3.6f, ink, 1.4f);
    }
    c.Text(Void ? "作废" : "详情", 40, 11, 12, ink);
    c.ToPng(Png);
}

void HintIcon(TPNGObject* Png) {
    Canvas2 c(16, 20);
    c.Ellipse(0.5f, 2.5f, 15, 15, kOrange);
    c.Line(8, 6, 8, 11.5f, kWhite, 1.8f);
    c.Ellipse(7, 13, 2, 2, kWhite);
    c.ToPng(Png);
}

// The feedback page's command glyphs, 16 x 16: send (a paper plane), get feedback (a
// tray with an arrow down), correct (a pencil).
enum class TCommandGlyph { Send, Feedback, Amend, Download, Export, Print, Query, Reset };

void CommandGlyph(TPNGObject* Png, TCommandGlyph G) {
    Canvas2 c(16, 16);
    switch (G) {
        case TCommandGlyph::Send:
            c.Fill({{1.5f, 7.5f}, {14.5f, 1.5f}, {10.5f, 14.5f}, {7.5f, 9.0f}}, kBlue);
            c.Line(7.5f, 9.0f, 14.5f, 1.5f, kWhite, 1.0f);
            break;
        case TCommandGlyph::Feedback:
            c.Polyline({{1.5f, 9.5f}, {1.5f, 14.5f}, {14.5f, 14.5f}, {14.5f, 9.5f}}, kBlue, 1.4f);
            c.Line(8, 1.5f, 8, 10, kBlue, 1.6f);
            c.Line(4.5f, 7, 8, 10.5f, kBlue, 1.6f);
            c.Line(11.5f, 7, 8, 10.5f, kBlue, 1.6f);
            break;
        case TCommandGlyph::Amend:
            c.Fill({{11, 1.5f}, {14.5f, 5}, {5.5f, 14}, {1.5f, 14.5f}, {2, 10.5f}}, kOrange);
            c.Line(9.5f, 3, 13, 6.5f, kWhite, 1.0f);
            break;
        case TCommandGlyph::Download:
            c.Line(8, 1.5f, 8, 9, kBlue, 1.8f);
            c.Fill({{3.5f, 7}, {12.5f, 7}, {8, 12}}, kBlue);
            c.Line(2, 14.5f, 14, 14.5f, kBlue, 1.6f);
            break;
        case TCommandGlyph::Export:
            c.Polyline({{9.5f, 4.5f}, {9.5f, 1.5f}, {1.5f, 1.5f}, {1.5f, 14.5f}, {9.5f, 14.5f}, {9.5f, 11.5f}},
                       kGreyDark, 1.2f);
            c.Line(5, 8, 12, 8, kBlue, 1.8f);
            c.Fill({{11, 4.5f}, {15, 8}, {11, 11.5f}}, kBlue);
            break;
        case TCommandGlyph::Print:
            c.RoundRect(1, 5.5f, 14, 6.5f, 1.5f, kGreyDark);
            c.Path([](TGPGraphicsPath& p) { p.AddRectangle(4, 1.5f, 8, 4); }, kBlueLight);
            c.Path([](TGPGraphicsPath& p) { p.AddRectangle(4, 9.5f, 8, 5); }, kWhite);
            c.Stroke([](TGPGraphicsPath& p) { p.AddRectangle(4, 9.5f, 8, 5); }, kGreyDark, 1.0f);
            break;
        case TCommandGlyph::Query:
            c.Stroke([](TGPGraphicsPath& p) { p.AddArc(1.5f, 1.5f, 9, 9, 0, 360); }, kBlue, 1.8f);
            c.Line(9.5f, 9.5f, 14.5f, 14.5f, kBlue, 2.2f);
            break;
        case TCommandGlyph::Reset:
            c.Stroke([](TGPGraphicsPath& p) { p.AddArc(2, 2, 12, 12, -60, 290); }, kOrange, 1.8f);
            c.Fill({{10, 0.5f}, {14.5f, 3.5f}, {10, 6.5f}}, kOrange);
            break;
    }
    c.ToPng(Png);
}

void DialogBackground(TBitmap* B) {
    Canvas2 c(769, 499);
    c.Gradient(0, 0, 769, 499, RGBc{255, 255, 255}, RGBc{236, 242, 249});
    // Two soft waves across the lower part.
    for (int k = 0; k < 2; ++k) {
        float y0 = 380.0f + k * 40;
        c.Path(
            [&](TGPGraphicsPath& p) {
                p.AddArc(-200, y0, 700, 220, 180, 180);
                p.AddArc(300, y0 + 60, 700, 200, 180, 180);
                p.AddLine(1000, 499, -200, 499);
                p.CloseFigure();
            },
            RGBc{214, 228, 245}, Byte(k == 0 ? 90 : 130));
    }
    c.ToBitmap(B, kWhite);
}

// ---------------------------------------------------------------------------
// The table: name, size, kind and how it is drawn.

struct TRecipe {
    TPictureEntry Entry;
    std::function<void(TPNGObject*)> DrawPng;
    std::function<void(TBitmap*)> DrawBitmap;
};

const std::vector<TRecipe>& Recipes() {
    using K = TPictureKind;
    static const std::vector<TRecipe> R = [] {
        std::vector<TRecipe> v;
        auto png = [&v](const char* Name, int W, int H, std::function<void(TPNGObject*)> Fn) {
            v.push_back({{Name, W, H, K::Png}, std::move(Fn), nullptr});
        };
        png("title_bar", TPictureCatalogue::TitleBackgroundWidth, 35, TitleBackground);
        png("logo16", 16, 16, Logo);
        png("btn_close", 26, 26, [](TPNGObject* P) { CloseButton(P, false); });
        png("btn_close_over", 26, 26, [](TPNGObject* P) { CloseButton(P, true); });
        png("btn_max", 26, 26, [](TPNGObject* P) { MaxButton(P, false); });
        png("btn_max_over", 26, 26, [](TPNGObject* P) { MaxButton(P, true); });
        png("btn_restore", 26, 26, [](TPNGObject* P) { RestoreButton(P, false); });
        png("btn_restore_over", 26, 26, [](TPNGObject* P) { RestoreButton(P, true); });
        static const char* const guide[3] = {"help_ywzy_1", "help_ywzy_2", "help_ywzy_3"};
        static const char* const faq[3] = {"help_cjwt_1", "help_cjwt_2", "help_cjwt_3"};
        for (int s = 0; s < 3; ++s) png(guide[s], 35, 144, [s](TPNGObject* P) { HelpPicture(P, true, s); });
        for (int s = 0; s < 3; ++s) png(faq[s], 35, 126, [s](TPNGObject* P) { HelpPicture(P, false, s); });
        png("search_open", 18, 18, [](TPNGObject* P) { SearchToggle(P, true); });
        png("search_close", 18, 18, [](TPNGObject* P) { SearchToggle(P, false); });
        png("dropdown_arrow", 20, 20, DropdownArrow);
        png("page_prev", 12, 25, [](TPNGObject* P) { PageArrow(P, true); });
        png("page_next", 12, 25, [](TPNGObject* P) { PageArrow(P, false); });
        png("search_btn", 22, 21, SearchButton);
        png("toolbar_bg", 8, 45, ToolbarBackground);
        png("button_blue", 103, 37, ButtonBlue);
        png("button_gray", 81, 39, ButtonGray);
        png("section_basic", 23, 23, [](TPNGObject* P) { SectionIcon(P, TSection::Basic); });
        png("section_income", 23, 23, [](TPNGObject* P) { SectionIcon(P, TSection::Income); });
        png("section_deduction", 23, 23, [](TPNGObject* P) { SectionIcon(P, TSection::Deduction); });
        png("section_tax", 23, 23, [](TPNGObject* P) { SectionIcon(P, TSection::Tax); });
        png("action_void", 66, 22, [](TPNGObject* P) { ActionPicture(P, true); });
        png("action_details", 66, 22, [](TPNGObject* P) { ActionPicture(P, false); });
        png("hint_icon", 16, 20, HintIcon);
        png("glyph_send", 16, 16, [](TPNGObject* P) { CommandGlyph(P, TCommandGlyph::Send); });
        png("glyph_feedback", 16, 16, [](TPNGObject* P) { CommandGlyph(P, TCommandGlyph::Feedback); });
        png("glyph_amend", 16, 16, [](TPNGObject* P) { CommandGlyph(P, TCommandGlyph::Amend); });
        png("glyph_download", 16, 16, [](TPNGObject* P) { CommandGlyph(P, TCommandGlyph::Download); });
        png("glyph_export", 16, 16, [](TPNGObject* P) { CommandGlyph(P, TCommandGlyph::Export); });
        png("glyph_print", 16, 16, [](TPNGObject* P) { CommandGlyph(P, TCommandGlyph::Print); });
        png("glyph_query", 16, 16, [](TPNGObject* P) { CommandGlyph(P, TCommandGlyph::Query); });
        png("glyph_reset", 16, 16, [](TPNGObject* P) { CommandGlyph(P, TCommandGlyph::Reset); });
        v.push_back({{"dialog_background", 769, 499, K::Bitmap}, nullptr, DialogBackground});
        return v;
    }();
    return R;
}

const TRecipe* FindRecipe(const String& Name) {
    for (const TRecipe& r : Recipes())
        if (Name == r.Entry.Name) return &r;
    return nullptr;
}

struct TFreeGraphic {
    void operator()(TGraphic* G) const { G->Free(); }
};

std::mutex gLock;
// Left alive at exit on purpose: the graphics layer may be gone by then. Release frees.
std::map<String, std::unique_ptr<TGraphic, TFreeGraphic>>* gCache = nullptr;

TGraphic* Obtain(const String& Name, const TPictureKind* Wanted) {
    const TRecipe* r = FindRecipe(Name);
    if (!r) throw EPictureCatalogue("图片目录中没有图片\"" + Name + "\"");
    if (Wanted && r->Entry.Kind != *Wanted)
        throw EPictureCatalogue("图片\"" + Name + "\"不是" + (*Wanted == TPictureKind::Png ? "PNG图片" : "位图"));
    std::lock_guard<std::mutex> hold(gLock);
    if (!gCache) gCache = new std::map<String, std::unique_ptr<TGraphic, TFreeGraphic>>();
    auto it = gCache->find(Name);
    if (it != gCache->end()) return it->second.get();
    std::unique_ptr<TGraphic, TFreeGraphic> g;
    if (r->Entry.Kind == TPictureKind::Png) {
        auto* p = New<TPNGObject>();
        g.reset(p);
        r->DrawPng(p);
    } else {
        auto* b = New<TBitmap>();
        g.reset(b);
        r->DrawBitmap(b);
    }
    TGraphic* out = g.get();
    gCache->emplace(Name, std::move(g));
    return out;
}

}  // namespace

TPNGObject* TPictureCatalogue::Png(const String& Name) {
    TPictureKind k = TPictureKind::Png;
    return static_cast<TPNGObject*>(Obtain(Name, &k));
}

TBitmap* TPictureCatalogue::Bitmap(const String& Name) {
    TPictureKind k = TPictureKind::Bitmap;
    return static_cast<TBitmap*>(Obtain(Name, &k));
}

TGraphic* TPictureCatalogue::Graphic(const String& Name) { return Obtain(Name, nullptr); }

bool TPictureCatalogue::Contains(const String& Name) { return FindRecipe(Name) != nullptr; }

const std::vector<TPictureEntry>& TPictureCatalogue::Entries() {
    static const std::vector<TPictureEntry> E = [] {
        std::vector<TPictureEntry> v;
        for (const TRecipe& r : Recipes()) v.push_back(r.Entry);
        return v;
    }();
    return E;
}

void TPictureCatalogue::Release() {
    std::map<String, std::unique_ptr<TGraphic, TFreeGraphic>>* old;
    {
        std::lock_guard<std::mutex> hold(gLock);
        old = gCache;
        gCache = nullptr;
    }
    delete old;
}
