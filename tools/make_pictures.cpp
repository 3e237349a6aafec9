// Draws the project's pictures with the platform's own drawing: anti-aliased shapes
// through the GDI+ layer and gradients through GDI, each shape drawn twice, in its
// colour and in white on a black mask that becomes the alpha channel. PNG with alpha
// for the controls' pictures; JPEG for the feedback actions and the dialog background.
//
// Usage: make-pictures <folder>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "GdiPlus.h"
#include "Graphics.h"
#include "PNGImage.h"

// After the platform's headers: libjpeg defines TRUE and FALSE as macros.
#include <jpeglib.h>

namespace {

// Channels stand in the order red, green, blue, while the bitmap rows and the result of Bgra hold
// blue first; code that moves between the two has to swap them.
struct RGBc {
    Byte r, g, b;
};

constexpr RGBc kBlue{45, 123, 214}, kBlueDark{33, 98, 178}, kBlueLight{92, 160, 236}, kWhite{255, 255, 255},
    kGrey{152, 161, 172}, kGreyDark{120, 129, 140}, kRed{224, 67, 67}, kInk{85, 85, 85};

// A picture being drawn: a colour layer and a coverage mask.
class Canvas2 {
public:
    // Both layers start black: in the mask that means fully transparent, and in the colour layer
    // it is the ground that Bgra divides out again.
    Canvas2(int W, int H) : W(W), H(H) {
        for (TBitmap** b : {&Color, &Mask}) {
            *b = New<TBitmap>();
            (*b)->SetPixelFormat(pf32bit);
            (*b)->SetSize(W, H);
            (*b)->GetCanvas()->GetBrush()->SetColor(clBlack);
            (*b)->GetCanvas()->FillRect(Rect(0, 0, W, H));
        }
    }
    // The canvas owns both bitmaps. Pass it by reference, as the functions below do, since a copy
    // would free the same bitmaps a second time.
    ~Canvas2() {
        Color->Free();
        Mask->Free();
    }

    // Build runs once and the same path fills both layers, so the edge coverage in the colour
    // layer matches that in the mask. A acts on the mask alone; the colour layer is drawn at full
    // strength. Winding fill keeps areas filled where parts of a path overlap in the same
    // direction.
    void Path(const std::function<void(TGPGraphicsPath&)>& Build, RGBc C, Byte A = 255) {
        TGPGraphicsPath p(FillModeWinding);
        Build(p);
        Each([&](TGPGraphics& g, bool mask) {
            TGPSolidBrush br(mask ? MakeColor(A, 255, 255, 255) : MakeColor(255, C.r, C.g, C.b));
            g.FillPath(br, p);
        });
    }
    // Works like Path but draws the outline, with the pen centred on it: a width of 1.6 reaches
    // 0.8 to either side.
    void Stroke(const std::function<void(TGPGraphicsPath&)>& Build, RGBc C, float Width, Byte A = 255) {
        TGPGraphicsPath p;
        Build(p);
        Each([&](TGPGraphics& g, bool mask) {
            TGPPen pen(mask ? MakeColor(A, 255, 255, 255) : MakeColor(255, C.r, C.g, C.b), Width);
            g.DrawPath(pen, p);
        });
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
        // The two vertices are opposite corners of the rectangle. Their channels have 16 bits with
        // the colour in the high byte, so 60 becomes 60 << 8 = 15360.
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
        // GradientFill touches only the colour layer, so the mask needs its own white fill;
        // without it the rectangle would come out transparent.
        Mask->GetCanvas()->GetBrush()->SetColor(clWhite);
        Mask->GetCanvas()->FillRect(Rect(x, y, x + w, y + h));
    }

    // Each arc is a quarter turn clockwise, starting at the top left. The path joins consecutive
    // arcs with straight lines, and CloseFigure adds the left edge. r must not exceed half of w or
    // h, or the corner circles would overlap.
    static void AddRoundRect(TGPGraphicsPath& p, float x, float y, float w, float h, float r) {
        float d = 2 * r;
        p.AddArc(x, y, d, d, 180, 90);
        p.AddArc(x + w - d, y, d, d, 270, 90);
        p.AddArc(x + w - d, y + h - d, d, d, 0, 90);
        p.AddArc(x, y + h - d, d, d, 90, 90);
        p.CloseFigure();
    }

    // Straight-alpha BGRA of the picture: the mask is the alpha; the colour layer,
    // drawn over black, is divided by it.
    std::vector<Byte> Bgra() {
        // Widening to size_t before multiplying keeps the size from being computed in int.
        std::vector<Byte> out(size_t(W) * H * 4);
        for (int y = 0; y < H; ++y) {
            const Byte* c = static_cast<const Byte*>(Color->GetScanLine(y));
            const Byte* m = static_cast<const Byte*>(Mask->GetScanLine(y));
            for (int x = 0; x < W; ++x) {
                // Shapes go into the mask as white on black, so its colour channels are equal and
                // any of them can serve as the alpha.
                Byte a = m[x * 4 + 2];
                Byte* o = &out[(size_t(y) * W + x) * 4];
                for (int k = 0; k < 3; ++k)
                    o[k] = a ? Byte(std::min(255, (c[x * 4 + k] * 255 + a / 2) / a)) : 0;
                // Where the alpha is 0 the colour is set to 0 as well, which avoids a division by
                // zero. Otherwise a / 2 rounds to nearest: a half-covered edge with 107 in the
                // colour layer and alpha 128 gives (107 * 255 + 64) / 128 = 213. The limit of 255
                // keeps a quotient above the byte range from wrapping.
                o[3] = a;
            }
        }
        return out;
    }

    int W, H;

private:
    // Runs Fn first on the colour layer, then on the mask, and tells it which one it has. Each
    // pass makes a new graphics object, so anti-aliasing has to be switched on every time; if the
    // layers differed in it, the division in Bgra would give wrong edge colours.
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

// The output folder; main sets it before any picture is drawn, and both save functions put it in
// front of the file name.
std::string gDir;

void SavePng(const char* Name, Canvas2& C) {
    std::vector<Byte> px = C.Bgra();
    TPNGObject* p = New<TPNGObject>();
    // The last argument is the row length in bytes; Bgra packs its rows without padding, so it is
    // four bytes a pixel.
    p->FromBgra(px.data(), C.W, C.H, C.W * 4);
    p->SaveToFile(gDir + "/" + Name);
    p->Free();
}

// JPEG through libjpeg's encoder: the platform writes no JPEG of its own.
void SaveJpeg(const char* Name, Canvas2& C, RGBc Background) {
    // JPEG has no alpha channel, so the picture is flattened onto Background row by row before it
    // reaches the encoder.
    std::vector<Byte> px = C.Bgra();
    std::string path = gDir + "/" + Name;
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) throw Exception("cannot write " + path);
    jpeg_compress_struct cinfo;
    jpeg_error_mgr jerr;
    // The error manager has to be in place before jpeg_create_compress, which already reports its
    // errors through it.
    cinfo.err = jpeg_std_error(&jerr);
    jpeg_create_compress(&cinfo);
    jpeg_stdio_dest(&cinfo, f);
    cinfo.image_width = JDIMENSION(C.W);
    cinfo.image_height = JDIMENSION(C.H);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // Picks its defaults from in_color_space, so the colour space must be set before it, and the
    // quality after it, or the defaults would overwrite the quality.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, 92, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    std::vector<Byte> row(size_t(C.W) * 3);
    while (cinfo.next_scanline < cinfo.image_height) {
        const Byte* s = &px[size_t(cinfo.next_scanline) * C.W * 4];
        for (int x = 0; x < C.W; ++x) {
            unsigned a = s[x * 4 + 3];
            // Mixes by alpha and swaps blue-first input into RGB order. With alpha 128, a red of
            // 45 over a white ground gives (45 * 128 + 255 * 127) / 255 = 149.
            row[x * 3 + 0] = Byte((s[x * 4 + 2] * a + Background.r * (255 - a)) / 255);
            row[x * 3 + 1] = Byte((s[x * 4 + 1] * a + Background.g * (255 - a)) / 255);
            row[x * 3 + 2] = Byte((s[x * 4 + 0] * a + Background.b * (255 - a)) / 255);
        }
        JSAMPROW r = row.data();
        // Advances next_scanline by the row it writes, which is what ends the loop.
        jpeg_write_scanlines(&cinfo, &r, 1);
    }
    // Writes out what the encoder still buffers, so the file may be closed only after it.
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    std::fclose(f);
}

// Draws an arrow head of two strokes around (cx, cy); s is half its span across and also its full
// depth.
void Chevron(Canvas2& C, float cx, float cy, float s, int Dir, RGBc Col, float W) {
    // Dir 0 down, 1 up, 2 left, 3 right.
    TGPPointF a, b, m;
    // y grows downwards, so a positive d puts the tip m below the ends. For the search_open
    // picture, with centre (9, 9.5) and s 3.5, d is 1.75: the ends are (5.5, 7.75) and (12.5,
    // 7.75), the tip (9, 11.25).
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
    // Both lines go into one path, so the pen joins them at the tip instead of ending two separate
    // strokes there.
    C.Stroke([&](TGPGraphicsPath& p) { p.AddLine(a.X, a.Y, m.X, m.Y); p.AddLine(m.X, m.Y, b.X, b.Y); }, Col, W);
}

void Magnifier(Canvas2& C, float x, float y, float r, RGBc Col, float W) {
    C.Stroke([&](TGPGraphicsPath& p) { p.AddArc(x - r, y - r, 2 * r, 2 * r, 0, 360); }, Col, W);
    // The handle starts at 0.7 of the radius along both axes, which is almost exactly on the ring
    // at 45 degrees. With centre (9.5, 9) and radius 5 it runs from (13, 12.5) to (18.5, 18).
    C.Line(x + r * 0.7f, y + r * 0.7f, x + r * 1.8f, y + r * 1.8f, Col, W + 0.6f);
}

// Writes each button in two states. The plain state leaves the ground clear, so the title bar can
// show through; the _over state first lays a rounded plate under the symbol.
void WindowButtons() {
    for (int over = 0; over < 2; ++over) {
        const char* suffix = over ? "_over.png" : ".png";
        {
            Canvas2 c(26, 26);
            if (over) c.RoundRect(1, 1, 24, 24, 3, kRed);
            c.Line(8.5f, 8.5f, 17.5f, 17.5f, kWhite, 1.6f);
            c.Line(17.5f, 8.5f, 8.5f, 17.5f, kWhite, 1.6f);
            SavePng((std::string("btn_close") + suffix).c_str(), c);
        }
        {
            Canvas2 c(26, 26);
            if (over) c.RoundRect(1, 1, 24, 24, 3, kWhite, 60);
            c.Stroke([](TGPGraphicsPath& p) { p.AddRectangle(8.5f, 8.5f, 9, 9); }, kWhite, 1.3f);
            c.Line(8.5f, 9.2f, 17.5f, 9.2f, kWhite, 1.5f);
            SavePng((std::string("btn_max") + suffix).c_str(), c);
        }
        {
            Canvas2 c(26, 26);
            if (over) c.RoundRect(1, 1, 24, 24, 3, kWhite, 60);
            c.Stroke([](TGPGraphicsPath& p) { p.AddRectangle(10.5f, 7.5f, 8, 8); }, kWhite, 1.2f);
            // Covers the part of the rear square that lies behind the front one. It has to come
            // after the rear outline and before the front outline.
            c.Path([](TGPGraphicsPath& p) { p.AddRectangle(7, 10, 9, 9); }, kBlue);
            c.Stroke([](TGPGraphicsPath& p) { p.AddRectangle(7.5f, 10.5f, 8, 8); }, kWhite, 1.3f);
            SavePng((std::string("btn_restore") + suffix).c_str(), c);
        }
    }
}

// Two kinds of tab in three shades each, from light to dark, saved with the suffixes _1 to _3.
void HelpPictures() {
    const RGBc states[3] = {kBlueLight, kBlue, kBlueDark};
    for (int kind = 0; kind < 2; ++kind) {
        int h = kind == 0 ? 144 : 126;
        for (int s = 0; s < 3; ++s) {
            Canvas2 c(35, h);
            // A tab fixed to the right edge, rounded on the left.
            c.Path([&](TGPGraphicsPath& p) { Canvas2::AddRoundRect(p, 2, 2, 40, float(h - 4), 6); }, states[s]);
            if (kind == 0) {
                // Business guide: an open book.
                c.RoundRect(8, 14, 9, 12, 1.5f, kWhite);
                c.RoundRect(18, 14, 9, 12, 1.5f, kWhite);
                // Drawn in the tab's own colour, so it looks like a gap between the two white
                // pages in each of the states.
                c.Line(17.5f, 14, 17.5f, 26, states[s], 1.0f);
            } else {
                // Common questions: a question mark in a ring.
                c.Stroke([](TGPGraphicsPath& p) { p.AddArc(8, 11, 19, 19, 0, 360); }, kWhite, 1.6f);
                c.Stroke([](TGPGraphicsPath& p) { p.AddArc(13.5f, 14.5f, 8, 7, 180, 230); }, kWhite, 1.8f);
                c.Line(17.5f, 21.5f, 17.5f, 23.5f, kWhite, 1.8f);
                c.Ellipse(16.4f, 25, 2.2f, 2.2f, kWhite);
            }
            // Three rows standing for the vertical caption.
            for (int k = 0; k < 4; ++k) c.RoundRect(12, 40.0f + k * 18, 11, 11, 2, kWhite, 200);
            // The longest name, such as help_ywzy_1.png, needs 16 bytes with its terminator.
            char name[32];
            std::snprintf(name, sizeof name, "%s_%d.png", kind == 0 ? "help_ywzy" : "help_cjwt", s + 1);
            SavePng(name, c);
        }
    }
}

void ToolPictures() {
    {
        Canvas2 c(8, 34);
        c.Gradient(0, 0, 8, 34, RGBc{60, 141, 222}, RGBc{43, 111, 192});
        SavePng("title_bar.png", c);
    }
    {
        Canvas2 c(16, 16);
        c.RoundRect(0.5f, 0.5f, 15, 15, 3.5f, kWhite);
        c.RoundRect(2.5f, 2.5f, 11, 11, 2.5f, kBlue);
        c.Line(5.5f, 5, 8, 8, kWhite, 1.4f);
        c.Line(10.5f, 5, 8, 8, kWhite, 1.4f);
        c.Line(8, 8, 8, 12, kWhite, 1.4f);
        c.Line(5.5f, 9, 10.5f, 9, kWhite, 1.2f);
        SavePng("logo16.png", c);
    }
    for (int k = 0; k < 2; ++k) {
        Canvas2 c(18, 18);
        c.Stroke([](TGPGraphicsPath& p) { p.AddArc(1.5f, 1.5f, 15, 15, 0, 360); }, kBlue, 1.2f);
        Chevron(c, 9, 9.5f, 3.5f, k == 0 ? 0 : 1, kBlue, 1.6f);
        SavePng(k == 0 ? "search_open.png" : "search_close.png", c);
    }
    {
        Canvas2 c(20, 20);
        // Only two sides are given; CloseFigure draws the third, from the tip at (10, 13) back to
        // the start.
        c.Path([](TGPGraphicsPath& p) {
            p.AddLine(5.5f, 8, 14.5f, 8);
            p.AddLine(14.5f, 8, 10, 13);
            p.CloseFigure();
        }, kInk);
        SavePng("dropdown_arrow.png", c);
    }
    for (int k = 0; k < 2; ++k) {
        Canvas2 c(12, 25);
        Chevron(c, 6, 12.5f, 4, k == 0 ? 2 : 3, kGreyDark, 1.6f);
        SavePng(k == 0 ? "page_prev.png" : "page_next.png", c);
    }
    {
        Canvas2 c(22, 21);
        Magnifier(c, 9.5f, 9, 5, kGreyDark, 1.6f);
        SavePng("search_btn.png", c);
    }
    {
        Canvas2 c(8, 45);
        c.Gradient(0, 0, 8, 45, RGBc{255, 255, 255}, RGBc{241, 244, 248});
        SavePng("toolbar_bg.png", c);
    }
    {
        Canvas2 c(103, 37);
        // Three layers from the outside in: the dark shape, the blue one inset by one pixel so
        // that a dark rim stays, and a lighter band over the upper half. Their order decides what
        // remains visible.
        c.Path([](TGPGraphicsPath& p) { Canvas2::AddRoundRect(p, 0.5f, 0.5f, 102, 36, 4); }, kBlueDark);
        c.Path([](TGPGraphicsPath& p) { Canvas2::AddRoundRect(p, 1.5f, 1.5f, 100, 34, 3.5f); }, kBlue);
        c.Path([](TGPGraphicsPath& p) { Canvas2::AddRoundRect(p, 2, 2, 99, 15, 3); }, kBlueLight, 70);
        SavePng("button_blue.png", c);
    }
    {
        Canvas2 c(81, 39);
        c.Path([](TGPGraphicsPath& p) { Canvas2::AddRoundRect(p, 0.5f, 0.5f, 80, 38, 4); }, kGreyDark);
        c.Path([](TGPGraphicsPath& p) { Canvas2::AddRoundRect(p, 1.5f, 1.5f, 78, 36, 3.5f); }, kGrey);
        SavePng("button_gray.png", c);
    }
}

void JpegPictures() {
    {
        // The feedback actions: details (a magnifier) and void (a cross), 66 x 22.
        Canvas2 c(66, 22);
        c.RoundRect(2, 2, 29, 18, 4, RGBc{226, 238, 252});
        Magnifier(c, 14.5f, 10, 3.6f, kBlue, 1.4f);
        c.RoundRect(35, 2, 29, 18, 4, RGBc{252, 230, 230});
        c.Line(46, 7, 53, 14, kRed, 1.6f);
        c.Line(53, 7, 46, 14, kRed, 1.6f);
        SaveJpeg("feedback_actions.jpg", c, RGBc{255, 255, 255});
    }
    {
        Canvas2 c(769, 499);
        c.Gradient(0, 0, 769, 499, RGBc{255, 255, 255}, RGBc{236, 242, 249});
        // Two soft waves across the lower part.
        for (int k = 0; k < 2; ++k) {
            float y0 = 380.0f + k * 40;
            // Each arc is the upper half of an ellipse; the first wave peaks at y = 380 and again
            // at 440. The lines along y = 499 close the shape below, and its ends at -200 and 1000
            // lie outside the canvas, so no side edge shows.
            c.Path([&](TGPGraphicsPath& p) {
                p.AddArc(-200, y0, 700, 220, 180, 180);
                p.AddArc(300, y0 + 60, 700, 200, 180, 180);
                p.AddLine(1000, 499, -200, 499);
                p.CloseFigure();
            }, RGBc{214, 228, 245}, Byte(k == 0 ? 90 : 130));
        }
        // The gradient has already made the whole mask opaque, so the white ground passed here
        // does not show.
        SaveJpeg("dialog_background.jpg", c, RGBc{255, 255, 255});
    }
}

}  // namespace

// Returns 2 for a wrong call and 1 when a picture fails with an Exception; pictures saved before
// the failure stay in the folder. Nothing here creates the folder.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-pictures <folder>\n");
        return 2;
    }
    gDir = argv[1];
    try {
        WindowButtons();
        HelpPictures();
        ToolPictures();
        JpegPictures();
    } catch (Exception& E) {
        std::fprintf(stderr, "make-pictures: %s\n", E.Message.c_str());
        return 1;
    }
    return 0;
}
