// Drawing primitives and blits over DC targets.
#include <algorithm>
#include <cmath>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "GdiPrivate.h"

namespace gdi {

// The code is a truth table: bit i holds the result where the pattern bit equals bit 2 of i, the
// source bit equals bit 1 and the destination bit equals bit 0. The switch only shortens common
// codes. All 32 bits take part, so a complement also flips the top byte, and callers with
// monochrome targets mask the result.
uint32_t Rop3(uint8_t code, uint32_t p, uint32_t s, uint32_t d) {
    switch (code) {
        case 0xCC: return s;
        case 0xF0: return p;
        case 0x00: return 0;
        case 0xFF: return 0x00FFFFFFu;  // WHITENESS writes alpha 0
        case 0x88: return s & d;
        case 0xEE: return s | d;
        case 0x66: return s ^ d;
        case 0x55: return ~d;
        case 0x5A: return p ^ d;
        case 0x33: return ~s;
        case 0xAA: return d;
        default: break;
    }
    // Builds the result from the set bits of the table. For 0x88, bits 3 and 7 are set, giving (~p
    // & s & d) | (p & s & d), which is s & d as in the shortcut above.
    uint32_t r = 0;
    for (int i = 0; i < 8; ++i) {
        if (!(code & (1 << i))) continue;
        uint32_t term = ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
        r |= term;
    }
    return r;
}

// Mixes a pen or brush pixel p with the destination d, on all 32 bits. An unlisted mode acts as
// R2_COPYPEN.
uint32_t Rop2(int mode, uint32_t p, uint32_t d) {
    switch (mode) {
        case R2_COPYPEN: return p;
        case R2_BLACK: return 0;
        case R2_WHITE: return 0x00FFFFFFu;
        case R2_NOP: return d;
        case R2_NOT: return ~d;
        case R2_XORPEN: return p ^ d;
        case R2_NOTXORPEN: return ~(p ^ d);
        case R2_MASKPEN: return p & d;
        case R2_MERGEPEN: return p | d;
        case R2_NOTCOPYPEN: return ~p;
        case R2_NOTMERGEPEN: return ~(p | d);
        case R2_MASKNOTPEN: return ~p & d;
        case R2_MASKPENNOT: return p & ~d;
        case R2_NOTMASKPEN: return ~(p & d);
        case R2_MERGENOTPEN: return ~p | d;
        case R2_MERGEPENNOT: return p | ~d;
        default: return p;
    }
}

// Rows are limited to the clip box here, while the columns go to ForSpan, which calls back with a
// half-open pixel range a to b in that row. An empty or inverted rectangle paints no row, or hands
// ForSpan an empty range.
void FillSolid(const Target& t, const RECT& r, uint32_t px) {
    int y0 = std::max(r.top, t.clipBox.top), y1 = std::min(r.bottom, t.clipBox.bottom);
    for (int y = y0; y < y1; ++y)
        ForSpan(t, y, r.left, r.right, [&](uint32_t* row, int a, int b) { std::fill(row + a, row + b, px); });
}

// rows[i] belongs to surface row top + i. Spans are half-open, x0 in and x1 out, and are moved by
// dx, so the same rows can serve at another horizontal offset.
void FillRowsSolid(const Target& t, int top, int dx, const std::vector<std::vector<Span>>& rows, uint32_t px) {
    for (size_t i = 0; i < rows.size(); ++i)
        for (const Span& s : rows[i])
            ForSpan(t, top + int(i), s.x0 + dx, s.x1 + dx, [&](uint32_t* row, int a, int b) { std::fill(row + a, row + b, px); });
}

}  // namespace gdi

using namespace gdi;

namespace {

// What a brush paints: pixel at a surface position, or nothing (hollow, hatch gaps).
struct Paint {
    enum Type { None, Solid, Pattern, Hatch } type = None;
    uint32_t solid = 0;
    uint32_t fg = 0, bg = 0;
    // False when the DC's background mode is not OPAQUE; the gaps of a hatch then leave the
    // destination alone.
    bool bgOpaque = true;
    // Borrowed, not owned: whoever builds a Paint has to keep the brush alive until painting ends.
    const BrushObj* brush = nullptr;
    bool mono = false;
    // Brush origin in surface coordinates, the same system in which At gets its positions.
    int orgX = 0, orgY = 0;

    // Returns false where nothing is to be painted and then leaves out unset, so a caller must
    // skip the pixel and not read out.
    bool At(int x, int y, uint32_t& out) const {
        switch (type) {
            case None: return false;
            case Solid: out = solid; return true;
            case Pattern: {
                // The remainder takes the sign of the dividend in C++, so positions left of or
                // above the origin come out negative and need one pattern size added. With a width
                // of 8, x - orgX = -3 gives -3 and then column 5.
                int px = (x - orgX) % brush->patW, py = (y - orgY) % brush->patH;
                if (px < 0) px += brush->patW;
                if (py < 0) py += brush->patH;
                uint32_t v = brush->pattern[size_t(py) * size_t(brush->patW) + size_t(px)] & 0x00FFFFFFu;
                // A monochrome pattern has no colours of its own: zero pixels take the text colour
                // and the others the background colour, the same rule Convert uses for monochrome
                // sources.
                if (brush->patMono)
                    out = v ? bg : fg;
                else
                    out = mono ? MonoPixel(PixelToColor(v)) : v;
                return true;
            }
            case Hatch: {
                // The hatch cell is 8 by 8. Masking with 7 also wraps negative distances the right
                // way, as -1 & 7 is 7, so no correction is needed as for patterns.
                int hx = (x - orgX) & 7, hy = (y - orgY) & 7;
                bool on = false;
                switch (brush->hatch) {
                    case HS_HORIZONTAL: on = hy == 4; break;
                    case HS_VERTICAL: on = hx == 4; break;
                    case HS_FDIAGONAL: on = hx == hy; break;
                    case HS_BDIAGONAL: on = hx == 7 - hy; break;
                    case HS_CROSS: on = hy == 4 || hx == 4; break;
                    // The remaining style draws both diagonals.
                    default: on = hx == hy || hx == 7 - hy; break;
                }
                if (on) {
                    out = fg;
                    return true;
                }
                if (!bgOpaque) return false;
                out = bg;
                return true;
            }
        }
        return false;
    }
};

// Resolves a brush against the DC's present colours, background mode and brush origin, so the
// result holds for one drawing call. A null brush, an unhandled style or a pattern without size
// leaves the type at None, which paints nothing.
Paint MakePaint(const DCObj& dc, const Target& t, const BrushObj* b) {
    Paint p;
    if (!b) return p;
    p.mono = t.mono;
    p.brush = b;
    // The brush origin is kept relative to the device, but painting works on surface positions.
    // Without this offset the pattern would shift whenever the DC's place on its surface changed.
    POINT o = DeviceToSurfaceOffset(dc);
    p.orgX = dc.st.brushOrg.x + o.x;
    p.orgY = dc.st.brushOrg.y + o.y;
    switch (b->style) {
        case BS_SOLID:
            p.type = Paint::Solid;
            // A brush marked dcBrush has no fixed colour; it takes the one set in the DC at the
            // time of the call.
            p.solid = TargetPixel(t, b->dcBrush ? dc.st.dcBrushColor : b->color);
            break;
        case BS_HATCHED:
            p.type = Paint::Hatch;
            p.fg = TargetPixel(t, b->color);
            p.bg = TargetPixel(t, dc.st.bkColor);
            p.bgOpaque = dc.st.bkMode == OPAQUE;
            break;
        case BS_PATTERN:
            // At divides by both sizes, so an empty pattern must not reach it.
            if (b->patW <= 0 || b->patH <= 0) break;
            p.type = Paint::Pattern;
            p.fg = TargetPixel(t, dc.st.textColor);
            p.bg = TargetPixel(t, dc.st.bkColor);
            break;
        default:
            break;
    }
    return p;
}

// Brush over rows with a binary mix mode (Rectangle, Ellipse, Polygon interiors).
void FillRowsPaint(const Target& t, int top, int dx, const std::vector<std::vector<Span>>& rows, const Paint& p, int rop2) {
    if (p.type == Paint::None) return;
    for (size_t i = 0; i < rows.size(); ++i) {
        int y = top + int(i);
        for (const Span& s : rows[i])
            ForSpan(t, y, s.x0 + dx, s.x1 + dx, [&](uint32_t* row, int a, int b) {
                // A solid copy does not depend on the destination, so the span is filled without a
                // look at each pixel.
                if (p.type == Paint::Solid && rop2 == R2_COPYPEN) {
                    std::fill(row + a, row + b, p.solid);
                    return;
                }
                for (int x = a; x < b; ++x) {
                    uint32_t pp;
                    // Pixels the brush leaves out, such as hatch gaps on a transparent background,
                    // keep their value whatever the mix mode.
                    if (p.At(x, y, pp)) row[x] = Rop2(rop2, pp, row[x]);
                }
            });
    }
}

// Brush over a rectangle with a ternary raster operation (PatBlt, FillRect).
void FillRectRop(const Target& t, const RECT& r, const Paint& p, uint8_t code) {
    // Codes whose upper and lower four bits agree give the same result for either pattern bit, so
    // they need no brush. 0x55 gives 0x55 ^ 0x05 = 0x50, whose low four bits are 0; 0xF0 gives
    // 0xFF, so the pattern counts.
    bool needP = ((code ^ (code >> 4)) & 0x0F) != 0;
    // A hollow brush paints nothing, but operations that ignore the brush, such as inversion,
    // still go on.
    if (needP && p.type == Paint::None) return;
    if (p.type == Paint::Solid && code == 0xF0) {
        // One row filled, the others copied from it.
        for (const RECT& c : t.clip) {
            int x0 = std::max(c.left, r.left), x1 = std::min(c.right, r.right);
            int ya = std::max(c.top, r.top), yb = std::min(c.bottom, r.bottom);
            // This test must come before the fill and the copy: a negative width would turn into a
            // huge byte count.
            if (x0 >= x1 || ya >= yb) continue;
            uint32_t* first = t.Row(ya) + x0;
            std::fill(first, first + (x1 - x0), p.solid);
            for (int y = ya + 1; y < yb; ++y) std::memcpy(t.Row(y) + x0, first, size_t(x1 - x0) * 4);
        }
        return;
    }
    int y0 = std::max(r.top, t.clipBox.top), y1 = std::min(r.bottom, t.clipBox.bottom);
    for (int y = y0; y < y1; ++y)
        ForSpan(t, y, r.left, r.right, [&](uint32_t* row, int a, int b) {
            if (p.type == Paint::Solid && code == 0xF0) {
                std::fill(row + a, row + b, p.solid);
                return;
            }
            for (int x = a; x < b; ++x) {
                uint32_t pp = 0;
                // Position x, y is already in surface coordinates, as At expects. A pixel without
                // paint is skipped, not mixed with 0.
                if (needP && !p.At(x, y, pp)) continue;
                // The source operand is passed as 0, so only codes that ignore the source may come
                // here. PatBlt refuses the others, and DoStretch takes this way only after
                // RopUsesSource said no.
                uint32_t v = Rop3(code, pp, 0, row[x]);
                // A complement would set the top byte; on monochrome surfaces it is kept at 0.
                row[x] = t.mono ? (v & 0x00FFFFFFu) : v;
            }
        });
}

// Moves a logical rectangle by the target's offset. Both edges shift alike, so right and bottom
// stay exclusive.
RECT ToSurface(const Target& t, int l, int tp, int r, int b) { return RECT{l + t.ox, tp + t.oy, r + t.ox, b + t.oy}; }

// ---------------------------------------------------------------------------
// Pens and lines
struct PenPaint {
    // The default means no pen: MakePenPaint returns the struct untouched for a missing or PS_NULL
    // pen, and DrawLine then draws nothing.
    bool null = true;
    uint32_t color = 0, bk = 0;
    // With an opaque background the gaps of a styled line are drawn in bk; otherwise they are left
    // out.
    bool opaqueGaps = false;
    int width = 1;
    UINT style = PS_SOLID;
    int rop2 = R2_COPYPEN;
    int counter = 0;  // position in the dash pattern, continued across segments

    // Moves the dash position on by one, so it has to be called once for each pixel of the line,
    // in order, including pixels that are clipped away.
    bool On() {
        static const int dash[] = {18, 6}, dot[] = {3, 3}, dashdot[] = {9, 6, 3, 6}, dashdotdot[] = {9, 3, 3, 3, 3, 3};
        const int* pat = nullptr;
        int n = 0;
        switch (style) {
            case PS_DASH: pat = dash; n = 2; break;
            case PS_DOT: pat = dot; n = 2; break;
            case PS_DASHDOT: pat = dashdot; n = 4; break;
            case PS_DASHDOTDOT: pat = dashdotdot; n = 6; break;
            default: ++counter; return true;
        }
        int total = 0;
        for (int i = 0; i < n; ++i) total += pat[i];
        // The counter is wrapped to one period and the pieces are walked off it; even pieces are
        // drawn, odd ones are gaps. For PS_DASH the period is 24: counter 20 lies past the 18
        // drawn pixels, leaves 2 within the 6 of the gap, and gives false.
        int pos = counter++ % total;
        for (int i = 0; i < n; ++i) {
            if (pos < pat[i]) return (i % 2) == 0;
            pos -= pat[i];
        }
        return true;
    }
};

// Takes the pen's state out of the DC for one drawing call. The dash counter starts at 0 here, so
// lines that should share a running pattern must share one PenPaint; separate LineTo calls each
// start the pattern anew.
PenPaint MakePenPaint(const DCObj& dc, const Target& t) {
    PenPaint p;
    const PenObj* pen = dc.st.pen.get();
    if (!pen || pen->style == PS_NULL) return p;
    p.null = false;
    p.color = TargetPixel(t, pen->dcPen ? dc.st.dcPenColor : pen->color);
    p.bk = TargetPixel(t, dc.st.bkColor);
    p.opaqueGaps = dc.st.bkMode == OPAQUE;
    // Width 0 stands for a pen of one pixel.
    p.width = std::max(1, pen->width);
    p.style = pen->style;
    // Styled lines exist only one pixel wide; wider pens draw solid.
    if (p.width > 1) p.style = PS_SOLID;
    p.rop2 = dc.st.rop2;
    return p;
}

// The coordinates are surface ones. Visible is asked first, so that the row is not touched at a
// position outside the drawable area.
inline void Plot(const Target& t, int x, int y, uint32_t px, int rop2) {
    if (!Visible(t, x, y)) return;
    uint32_t& d = t.Row(y)[x];
    uint32_t v = Rop2(rop2, px, d);
    d = t.mono ? (v & 0x00FFFFFFu) : v;
}

// Calls f for each pixel from the start up to but not including the end; equal points give no
// call. From (0,0) to (4,2) the error starts at 2 and the calls are (0,0), (1,0), (2,1) and (3,1).
template <class F>
void Bresenham(int x0, int y0, int x1, int y1, F&& f) {
    int dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
    int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    // Guard against hostile lengths.
    if (dx > (1 << 22) || dy > (1 << 22)) return;
    // The loop runs along the longer axis, so each step there yields one pixel and the other
    // coordinate moves by at most one. The second branch is the same with the axes exchanged.
    if (dx >= dy) {
        int err = dx / 2;
        int y = y0;
        for (int x = x0; x != x1; x += sx) {
            f(x, y);
            err -= dy;
            if (err < 0) {
                y += sy;
                err += dx;
            }
        }
    } else {
        int err = dy / 2;
        int x = x0;
        for (int y = y0; y != y1; y += sy) {
            f(x, y);
            err -= dx;
            if (err < 0) {
                x += sx;
                err += dy;
            }
        }
    }
}

// A line in surface coordinates, end point excluded.
void DrawLine(const Target& t, PenPaint& pen, int x0, int y0, int x1, int y1) {
    // The pen is taken by reference because On advances its counter, which lets the dash pattern
    // run on into the next segment.
    if (pen.null) return;
    if (pen.width <= 1) {
        Bresenham(x0, y0, x1, y1, [&](int x, int y) {
            // On is called before Plot does its clipping, so a partly hidden line keeps its dashes
            // in place.
            if (pen.On())
                Plot(t, x, y, pen.color, pen.rop2);
            else if (pen.opaqueGaps)
                Plot(t, x, y, pen.bk, pen.rop2);
        });
        return;
    }
    // Wide pens: a round brush stamped along the line, each pixel written once.
    int w = pen.width;
    // The brush covers w pixels from lo to hi, with the extra one on the right and bottom for even
    // widths: width 3 gives -1 to 1, width 4 gives -1 to 2.
    int lo = -(w - 1) / 2, hi = w / 2;
    int bx0 = std::min(x0, x1) + lo, by0 = std::min(y0, y1) + lo;
    // The box holds the brush at both end points, which keeps the mask indices below in range.
    int bw = std::abs(x1 - x0) + w, bh = std::abs(y1 - y0) + w;
    // The product is taken in 64 bits so that it cannot overflow. Beyond 2^26 mask cells the line
    // is left out altogether.
    if (int64_t(bw) * bh > (int64_t(1) << 26)) return;
    // Neighbouring stamps overlap heavily. Collecting them first keeps modes such as R2_XORPEN
    // from mixing a pixel twice and undoing themselves.
    std::vector<uint8_t> mask(size_t(bw) * size_t(bh), 0);
    double rad = w / 2.0;
    Bresenham(x0, y0, x1, y1, [&](int x, int y) {
        for (int j = lo; j <= hi; ++j)
            for (int i = lo; i <= hi; ++i) {
                // An even brush has its centre between two pixels, hence the half-pixel shift:
                // width 4 measures from -1.5 to 1.5. Its corners have a squared distance of 4.5,
                // above 4 + 0.25, and are dropped, which rounds the brush.
                double cx = i + (w % 2 ? 0 : -0.5) , cy = j + (w % 2 ? 0 : -0.5);
                if (cx * cx + cy * cy > rad * rad + 0.25) continue;
                mask[size_t(y + j - by0) * size_t(bw) + size_t(x + i - bx0)] = 1;
            }
    });
    for (int y = 0; y < bh; ++y)
        for (int x = 0; x < bw; ++x)
            if (mask[size_t(y) * size_t(bw) + size_t(x)]) Plot(t, bx0 + x, by0 + y, pen.color, pen.rop2);
}

// Each segment leaves out its end point and the next one starts there, so with a thin pen a joint
// is plotted once. An open line therefore ends one pixel short of its last point.
void DrawPolyline(const Target& t, PenPaint& pen, const POINT* pts, int count, bool close) {
    for (int i = 0; i + 1 < count; ++i)
        DrawLine(t, pen, pts[i].x + t.ox, pts[i].y + t.oy, pts[i + 1].x + t.ox, pts[i + 1].y + t.oy);
    // Two points are not closed, as the way back would cover the same line again and cancel it in
    // an XOR mode.
    if (close && count > 2)
        DrawLine(t, pen, pts[count - 1].x + t.ox, pts[count - 1].y + t.oy, pts[0].x + t.ox, pts[0].y + t.oy);
}

// Shapes given as rows: interior with the brush, a border of the pen's width
// with the pen (pixels of the shape within `width` of its outside).
void DrawShape(const DCObj& dc, const Target& t, int top, int left, int width, int height,
               const std::vector<std::vector<Span>>& rows) {
    // All arguments are logical; the target's offset is added only when painting. rows[0] is the
    // row at top, and left, width and height give the box that has to hold the spans.
    if (rows.empty() || width <= 0 || height <= 0) return;
    PenPaint pen = MakePenPaint(dc, t);
    Paint brush = MakePaint(dc, t, dc.st.brush.get());
    // Without a pen there is no border to separate, so the brush takes the whole shape.
    if (pen.null) {
        FillRowsPaint(t, top + t.oy, t.ox, rows, brush, dc.st.rop2);
        return;
    }
    if (int64_t(width) * height > (int64_t(1) << 26)) return;
    std::vector<uint8_t> m(size_t(width) * size_t(height), 0);
    // Marks the shape in a mask of its box. Spans are cut to the box, since a pixel outside would
    // land in a neighbouring row or beyond the mask.
    for (size_t i = 0; i < rows.size() && int(i) < height; ++i)
        for (const Span& s : rows[i])
            for (int x = std::max(s.x0, left); x < std::min(s.x1, left + width); ++x) m[i * size_t(width) + size_t(x - left)] = 1;
    std::vector<uint8_t> inner = m;
    // Each pass peels off one layer of pixels. It reads inner and writes next; changing inner in
    // place would let one pass eat through the whole shape. A filled 10 by 10 square with a pen of
    // width 3 is left with an inner 4 by 4.
    for (int pass = 0; pass < pen.width; ++pass) {
        std::vector<uint8_t> next = inner;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                size_t k = size_t(y) * size_t(width) + size_t(x);
                if (!inner[k]) continue;
                // The tests for the edge of the box come first and stop the evaluation, so the
                // neighbour indices after them stay inside the mask.
                bool edge = x == 0 || y == 0 || x == width - 1 || y == height - 1 || !inner[k - 1] || !inner[k + 1] ||
                            !inner[k - size_t(width)] || !inner[k + size_t(width)];
                if (edge) next[k] = 0;
            }
        inner.swap(next);
    }
    // Turns what is left of the mask back into half-open spans, the form FillRowsPaint takes.
    std::vector<std::vector<Span>> innerRows(static_cast<size_t>(height));
    for (int y = 0; y < height; ++y) {
        int x = 0;
        while (x < width) {
            while (x < width && !inner[size_t(y) * size_t(width) + size_t(x)]) ++x;
            int s = x;
            while (x < width && inner[size_t(y) * size_t(width) + size_t(x)]) ++x;
            if (s < x) innerRows[size_t(y)].push_back(Span{left + s, left + x});
        }
    }
    // The brush gets only the inner part and the pen only the rest of the shape, so no pixel is
    // mixed by both, which would show in modes other than a plain copy.
    FillRowsPaint(t, top + t.oy, t.ox, innerRows, brush, dc.st.rop2);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            size_t k = size_t(y) * size_t(width) + size_t(x);
            if (m[k] && !inner[k]) Plot(t, left + x + t.ox, top + y + t.oy, pen.color, pen.rop2);
        }
}

// ---------------------------------------------------------------------------
// Blits
struct Source {
    Target t;
    // Has to be checked before t is used: it stays false when the handle gives no DC or the DC
    // gives no target.
    bool valid = false;
    COLORREF bkColor = 0xFFFFFF;
};

Source MakeSource(HDC hsrc) {
    Source s;
    auto dc = GetDCObj(hsrc);
    if (!dc) return s;
    // The third argument is true here, in GetPixel and for the source in BitBlt, where the surface
    // is only read.
    if (!MakeTarget(*dc, s.t, true)) return s;
    s.bkColor = dc->st.bkColor;
    s.valid = true;
    return s;
}

// Compares the table entries for source bit 0 with those for source bit 1, two places higher. 0xCC
// differs, so the source counts; 0xF0 gives 0xF0 ^ 0x3C = 0xCC, which has no bit in 0x33, so it
// does not.
bool RopUsesSource(uint8_t code) { return ((code ^ (code >> 2)) & 0x33) != 0; }

// The k-th pixel of an extent: negative extents run back from the origin pixel.
inline int Step(int origin, int extent, int k) { return extent >= 0 ? origin + k : origin - k; }

// Colour conversion between monochrome and colour surfaces.
struct Convert {
    bool srcMono, dstMono;
    uint32_t fg, bg;      // mono -> colour: black -> text colour, white -> background colour
    uint32_t srcBk;       // colour -> mono: the source's background colour becomes white
    uint32_t operator()(uint32_t s) const {
        // Surfaces of the same kind pass pixels through with their top byte; only a change of kind
        // converts.
        if (srcMono == dstMono) return s;
        if (srcMono) return (s & 0x00FFFFFFu) ? bg : fg;
        // The top byte is masked out, so alpha in the source has no say in whether a pixel matches
        // the background.
        return ((s & 0x00FFFFFFu) == srcBk) ? 0x00FFFFFFu : 0u;
    }
};

// The general blit: it maps each destination pixel to a source pixel, converts it, and mixes it
// with brush and destination by the raster code. With exact set, as BitBlt calls it, step k reads
// source step k without scaling.
BOOL DoStretch(HDC hdst, int x, int y, int w, int h, HDC hsrc, int xs, int ys, int ws, int hs, DWORD rop, bool exact) {
    auto dc = GetDCObj(hdst);
    if (!dc) return FALSE;
    Target t;
    if (!MakeTarget(*dc, t)) return FALSE;
    uint8_t code = uint8_t(rop >> 16);
    bool useSrc = RopUsesSource(code);
    Paint brush = MakePaint(*dc, t, dc->st.brush.get());
    bool needP = ((code ^ (code >> 4)) & 0x0F) != 0;
    // Operations without a source go to the rectangle fill before hsrc is looked at, so such a
    // call works with a null source DC.
    if (!useSrc) {
        // A negative width runs back from x with x included, as in Step: x 10 and width -3 become
        // x 8 and width 3, the pixels 8 to 10.
        if (w < 0) { x += w + 1; w = -w; }
        if (h < 0) { y += h + 1; h = -h; }
        FillRectRop(t, ToSurface(t, x, y, x + w, y + h), brush, code);
        return TRUE;
    }
    Source src = MakeSource(hsrc);
    if (!src.valid) return FALSE;
    // Empty extents count as success. They must leave here, because the scaling below divides by
    // the destination size.
    if (w == 0 || h == 0 || ws == 0 || hs == 0) return TRUE;
    int aw = std::abs(w), ah = std::abs(h), aws = std::abs(ws), ahs = std::abs(hs);
    // Bounds the mapping tables; a larger destination is refused even if little of it is visible.
    if (aw > (1 << 16) || ah > (1 << 16)) return FALSE;
    Convert conv{src.t.mono, t.mono, ColorToPixel(dc->st.textColor), ColorToPixel(dc->st.bkColor),
                 ColorToPixel(src.bkColor) & 0x00FFFFFFu};
    // Source pixel index for each destination step, or -1 outside the source surface.
    std::vector<int> mapX(static_cast<size_t>(aw)), mapY(static_cast<size_t>(ah));
    for (int k = 0; k < aw; ++k) {
        // Samples at the middle of each destination pixel. Shrinking 4 to 2 reads source steps 1
        // and 3; stretching 2 to 4 reads 0, 0, 1, 1. The 64-bit product keeps large extents from
        // overflowing.
        int j = exact ? k : int((int64_t(k) * 2 + 1) * aws / (int64_t(aw) * 2));
        int sx = Step(xs, ws, j) + src.t.ox;
        mapX[size_t(k)] = (sx >= 0 && sx < src.t.w) ? sx : -1;
    }
    for (int k = 0; k < ah; ++k) {
        int j = exact ? k : int((int64_t(k) * 2 + 1) * ahs / (int64_t(ah) * 2));
        int sy = Step(ys, hs, j) + src.t.oy;
        mapY[size_t(k)] = (sy >= 0 && sy < src.t.h) ? sy : -1;
    }
    // Reading and writing the same surface: read from a copy.
    std::vector<uint32_t> copy;
    const uint8_t* sbits = src.t.bits;
    int sstride = src.t.stride;
    // Without the copy, an overlapping blit would read pixels it had already written. The whole
    // surface is copied, so the mapped indices stay valid.
    if (src.t.bits == t.bits) {
        copy.resize(size_t(src.t.w) * size_t(src.t.h));
        for (int r = 0; r < src.t.h; ++r) std::memcpy(&copy[size_t(r) * size_t(src.t.w)], src.t.Row(r), size_t(src.t.w) * 4);
        sbits = reinterpret_cast<const uint8_t*>(copy.data());
        // The copy has no padding between rows, so its stride replaces that of the surface.
        sstride = src.t.w * 4;
    }
    // Averaging is used only when at least one axis shrinks. Monochrome sources are left out,
    // since their pixels still have to be compared with zero in Convert and averages would blur
    // that.
    bool halftone = dc->st.stretchMode == HALFTONE && !exact && (aws > aw || ahs > ah) && !src.t.mono;
    for (int ky = 0; ky < ah; ++ky) {
        int sy = mapY[size_t(ky)];
        if (sy < 0) continue;
        int dy = Step(y, h, ky) + t.oy;
        if (dy < t.clipBox.top || dy >= t.clipBox.bottom) continue;
        const auto* srow = reinterpret_cast<const uint32_t*>(sbits + size_t(sy) * size_t(sstride));
        for (int kx = 0; kx < aw; ++kx) {
            int sx = mapX[size_t(kx)];
            if (sx < 0) continue;
            int dx = Step(x, w, kx) + t.ox;
            if (!Visible(t, dx, dy)) continue;
            uint32_t s;
            if (halftone) {
                // Average of the source block that maps onto this pixel.
                int jx0 = int(int64_t(kx) * aws / aw), jx1 = std::max(jx0 + 1, int(int64_t(kx + 1) * aws / aw));
                // The block holds at least one row, also on an axis that is stretched. Shrinking 5
                // rows to 2 averages rows 0 to 1 and then 2 to 4, so the blocks meet without gap
                // or overlap.
                int jy0 = int(int64_t(ky) * ahs / ah), jy1 = std::max(jy0 + 1, int(int64_t(ky + 1) * ahs / ah));
                uint32_t acc[4] = {0, 0, 0, 0};
                uint32_t n = 0;
                for (int jy = jy0; jy < jy1; ++jy) {
                    int yy = Step(ys, hs, jy) + src.t.oy;
                    // Parts of the block outside the source surface are left out of both sum and
                    // count, so they do not darken the average at the border.
                    if (yy < 0 || yy >= src.t.h) continue;
                    const auto* r = reinterpret_cast<const uint32_t*>(sbits + size_t(yy) * size_t(sstride));
                    for (int jx = jx0; jx < jx1; ++jx) {
                        int xx = Step(xs, ws, jx) + src.t.ox;
                        if (xx < 0 || xx >= src.t.w) continue;
                        for (int c = 0; c < 4; ++c) acc[c] += (r[xx] >> (8 * c)) & 0xFF;
                        ++n;
                    }
                }
                if (!n) continue;
                s = 0;
                // Adding n / 2 rounds to nearest: a sum of 3 over 2 pixels gives 2, not 1.
                for (int c = 0; c < 4; ++c) s |= ((acc[c] + n / 2) / n) << (8 * c);
            } else {
                s = srow[sx];
            }
            // Conversion follows sampling and comes before the raster code, so Rop3 sees source
            // and destination in the same kind of pixel.
            s = conv(s);
            uint32_t p = 0;
            if (needP && !brush.At(dx, dy, p)) continue;
            uint32_t& d = t.Row(dy)[dx];
            uint32_t v = Rop3(code, p, s, d);
            d = t.mono ? (v & 0x00FFFFFFu) : v;
        }
    }
    return TRUE;
}



#ifdef __SSE2__
// Four pixels of BlendPremultiplied at once, with the same rounding.
inline void BlendPremultiplied4(const uint32_t* src, uint32_t* dst) {
    const __m128i zero = _mm_setzero_si128();
    // Unaligned loads are needed because a span may start at any pixel of a row.
    __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst));
    __m128i a = _mm_srli_epi32(s, 24);
    // Copies each alpha into both 16-bit halves of its pixel; the unpacking below then doubles it
    // again, so that each of the four channels has its own factor.
    a = _mm_or_si128(a, _mm_slli_epi32(a, 16));
    const __m128i c255 = _mm_set1_epi16(255), c128 = _mm_set1_epi16(128);
    __m128i ialo = _mm_sub_epi16(c255, _mm_unpacklo_epi32(a, a));
    __m128i iahi = _mm_sub_epi16(c255, _mm_unpackhi_epi32(a, a));
    // The largest value is 255 * 255 + 128 = 65153, which still fits an unsigned 16-bit lane.
    __m128i lo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), ialo), c128);
    __m128i hi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), iahi), c128);
    // Divides by 255 with rounding, without a division: 65153 + 254 = 65407, and shifted by 8 that
    // is 255, so a full channel under alpha 0 stays full.
    lo = _mm_srli_epi16(_mm_add_epi16(lo, _mm_srli_epi16(lo, 8)), 8);
    hi = _mm_srli_epi16(_mm_add_epi16(hi, _mm_srli_epi16(hi, 8)), 8);
    // The add saturates, so a source whose colour exceeds its alpha stops at 255 instead of
    // wrapping.
    __m128i out = _mm_adds_epu8(s, _mm_packus_epi16(lo, hi));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), out);
}
#endif

}  // namespace

// ---------------------------------------------------------------------------
int FillRect(HDC hdc, const RECT* rect, HBRUSH hbrush) {
    auto dc = GetDCObj(hdc);
    // Held until the function ends, because the Paint made from it keeps only a bare pointer.
    auto brush = GetBrushArg(hbrush);
    if (!dc || !SaneRect(rect) || !brush) return 0;
    Target t;
    if (!MakeTarget(*dc, t)) return 0;
    FillRectRop(t, ToSurface(t, rect->left, rect->top, rect->right, rect->bottom), MakePaint(*dc, t, brush.get()), 0xF0);
    return 1;
}

int FrameRect(HDC hdc, const RECT* rect, HBRUSH hbrush) {
    auto dc = GetDCObj(hdc);
    auto brush = GetBrushArg(hbrush);
    if (!dc || !SaneRect(rect) || !brush) return 0;
    Target t;
    if (!MakeTarget(*dc, t)) return 0;
    // An empty rectangle succeeds without drawing; otherwise the one-pixel strips below would
    // still paint something.
    if (rect->right <= rect->left || rect->bottom <= rect->top) return 1;
    Paint p = MakePaint(*dc, t, brush.get());
    RECT r = ToSurface(t, rect->left, rect->top, rect->right, rect->bottom);
    FillRectRop(t, RECT{r.left, r.top, r.right, r.top + 1}, p, 0xF0);
    FillRectRop(t, RECT{r.left, r.bottom - 1, r.right, r.bottom}, p, 0xF0);
    // The side strips leave out the top and bottom rows already painted. At a height of 1 or 2
    // they are empty, and FillRectRop skips them.
    FillRectRop(t, RECT{r.left, r.top + 1, r.left + 1, r.bottom - 1}, p, 0xF0);
    FillRectRop(t, RECT{r.right - 1, r.top + 1, r.right, r.bottom - 1}, p, 0xF0);
    return 1;
}

BOOL InvertRect(HDC hdc, const RECT* rect) {
    auto dc = GetDCObj(hdc);
    if (!dc || !SaneRect(rect)) return FALSE;
    Target t;
    if (!MakeTarget(*dc, t)) return FALSE;
    // An empty Paint is enough, as 0x55 does not depend on the pattern and so passes the hollow
    // brush test.
    FillRectRop(t, ToSurface(t, rect->left, rect->top, rect->right, rect->bottom), Paint{}, 0x55);
    return TRUE;
}

BOOL PatBlt(HDC hdc, int x, int y, int w, int h, DWORD rop) {
    auto dc = GetDCObj(hdc);
    if (!dc) return FALSE;
    uint8_t code = uint8_t(rop >> 16);
    // There is no source here, so codes that need one are refused before anything is drawn.
    if (RopUsesSource(code) || !Sane({x, y, w, h})) return FALSE;
    Target t;
    if (!MakeTarget(*dc, t)) return FALSE;
    // A negative size covers the pixels before x: x 10 and width -3 become 7 to 9, with 10 itself
    // left out.
    if (w < 0) { x += w; w = -w; }
    if (h < 0) { y += h; h = -h; }
    FillRectRop(t, ToSurface(t, x, y, x + w, y + h), MakePaint(*dc, t, dc->st.brush.get()), code);
    return TRUE;
}

// Shared by the three shapes: kind 0 is a rectangle, 1 an ellipse and 2 a rounded rectangle, which
// alone uses ew and eh. Corners may come in either order; after the swap right and bottom are
// exclusive.
static BOOL ShapeCall(HDC hdc, int l, int tp, int r, int b, int kind, int ew, int eh) {
    auto dc = GetDCObj(hdc);
    if (!dc || !Sane({l, tp, r, b, ew, eh})) return FALSE;
    Target t;
    if (!MakeTarget(*dc, t)) return FALSE;
    if (l > r) std::swap(l, r);
    if (tp > b) std::swap(tp, b);
    const PenObj* pen = dc->st.pen.get();
    bool nullPen = !pen || pen->style == PS_NULL;
    // Without a pen the shape is one pixel smaller on the right and bottom.
    if (nullPen) {
        --r;
        --b;
    }
    if (r <= l || b <= tp) return TRUE;
    // This way keeps dashed outlines, which DrawShape cannot draw since it paints the border in
    // one colour.
    if (kind == 0 && !nullPen && (pen->width <= 1) && pen->style != PS_INSIDEFRAME) {
        // Rectangle with a thin pen: the interior, then the outline as lines.
        Paint brush = MakePaint(*dc, t, dc->st.brush.get());
        // The interior leaves out the outline, so brush and pen do not mix on the same pixel. For
        // 0 to 5 each way that is 3 rows of 1 to 4; the maximum keeps a height of 1 from becoming
        // a huge unsigned size.
        std::vector<std::vector<Span>> rows(size_t(std::max(0, b - tp - 2)), std::vector<Span>{Span{l + 1, r - 1}});
        if (r - l > 2) FillRowsPaint(t, tp + 1 + t.oy, t.ox, rows, brush, dc->st.rop2);
        PenPaint pp = MakePenPaint(*dc, t);
        POINT pts[4] = {{l, tp}, {r - 1, tp}, {r - 1, b - 1}, {l, b - 1}};
        // With one row or column a closed outline would go over the same pixels twice, so a single
        // line is drawn. Its end is one past the last pixel, as DrawLine leaves the end out.
        if (r - l == 1 || b - tp == 1) {
            DrawLine(t, pp, l + t.ox, tp + t.oy, r + t.ox - (r - l == 1 ? 1 : 0), b + t.oy - (b - tp == 1 ? 1 : 0));
            // For a single pixel the line above has equal ends and draws nothing, so the pixel is
            // set on its own.
            if (r - l == 1 && b - tp == 1) Plot(t, l + t.ox, tp + t.oy, pp.color, pp.rop2);
            return TRUE;
        }
        DrawPolyline(t, pp, pts, 4, true);
        return TRUE;
    }
    if (kind == 0 && !nullPen && pen->width > 1 && pen->style != PS_INSIDEFRAME) {
        // Wide pens straddle the outline.
        int w = pen->width;
        // Grows the box by the part of the pen outside the outline: width 3 adds 1 on each side,
        // width 4 adds 1 at left and top and 2 at right and bottom. PS_INSIDEFRAME pens skip this
        // and stay within the given box.
        l -= (w - 1) / 2;
        tp -= (w - 1) / 2;
        r += w / 2;
        b += w / 2;
    }
    std::vector<std::vector<Span>> rows;
    if (kind == 0)
        rows.assign(size_t(b - tp), std::vector<Span>{Span{l, r}});
    else if (kind == 1)
        rows = EllipseRows(l, tp, r, b);
    else
        rows = RoundRectRows(l, tp, r, b, ew, eh);
    DrawShape(*dc, t, tp, l, r - l, b - tp, rows);
    return TRUE;
}

BOOL Rectangle(HDC hdc, int l, int t, int r, int b) { return ShapeCall(hdc, l, t, r, b, 0, 0, 0); }
BOOL Ellipse(HDC hdc, int l, int t, int r, int b) { return ShapeCall(hdc, l, t, r, b, 1, 0, 0); }
BOOL RoundRect(HDC hdc, int l, int t, int r, int b, int w, int h) { return ShapeCall(hdc, l, t, r, b, 2, w, h); }

BOOL PolyPolygon(HDC hdc, const POINT* pts, const INT* counts, int polyCount) {
    auto dc = GetDCObj(hdc);
    if (!dc || !pts || !counts || polyCount <= 0) return FALSE;
    Target t;
    if (!MakeTarget(*dc, t)) return FALSE;
    // The points of all polygons lie one after another in pts, and counts tells how many belong to
    // each. Everything is checked and copied before the first pixel is drawn, so a bad polygon
    // leaves the surface unchanged.
    std::vector<std::vector<POINT>> polys;
    size_t at = 0;
    for (int i = 0; i < polyCount; ++i) {
        if (counts[i] < 2) return FALSE;
        for (int k = 0; k < counts[i]; ++k)
            if (!Sane({pts[at + size_t(k)].x, pts[at + size_t(k)].y})) return FALSE;
        polys.emplace_back(pts + at, pts + at + counts[i]);
        at += size_t(counts[i]);
    }
    int top = 0;
    // All polygons are turned into rows together, so the fill mode decides about areas where they
    // overlap. top receives the row that rows[0] stands for.
    auto rows = PolygonRows(polys, dc->st.polyFillMode, &top);
    FillRowsPaint(t, top + t.oy, t.ox, rows, MakePaint(*dc, t, dc->st.brush.get()), dc->st.rop2);
    // One pen serves all outlines, so a dash pattern runs on from one polygon to the next.
    // Outlines come after the fill, which would otherwise cover them.
    PenPaint pen = MakePenPaint(*dc, t);
    for (const auto& p : polys) DrawPolyline(t, pen, p.data(), int(p.size()), true);
    return TRUE;
}

BOOL Polygon(HDC hdc, const POINT* pts, int count) {
    INT c = count;
    return PolyPolygon(hdc, pts, &c, 1);
}

// Draws an open line and neither reads nor moves the DC's current position, unlike LineTo.
BOOL Polyline(HDC hdc, const POINT* pts, int count) {
    auto dc = GetDCObj(hdc);
    if (!dc || !pts || count < 2) return FALSE;
    for (int k = 0; k < count; ++k)
        if (!Sane({pts[k].x, pts[k].y})) return FALSE;
    Target t;
    if (!MakeTarget(*dc, t)) return FALSE;
    PenPaint pen = MakePenPaint(*dc, t);
    DrawPolyline(t, pen, pts, count, false);
    return TRUE;
}

// Only changes the DC's state, so it works without a drawing target. The position is logical, and
// old may be null.
BOOL MoveToEx(HDC hdc, int x, int y, POINT* old) {
    auto dc = GetDCObj(hdc);
    if (!dc || !Sane({x, y})) return FALSE;
    if (old) *old = dc->st.curPos;
    dc->st.curPos = POINT{x, y};
    return TRUE;
}

BOOL LineTo(HDC hdc, int x, int y) {
    auto dc = GetDCObj(hdc);
    if (!dc || !Sane({x, y})) return FALSE;
    Target t;
    if (!MakeTarget(*dc, t)) return FALSE;
    PenPaint pen = MakePenPaint(*dc, t);
    POINT c = dc->st.curPos;
    DrawLine(t, pen, c.x + t.ox, c.y + t.oy, x + t.ox, y + t.oy);
    // The position moves on even if the pen is null or the line is clipped away, but stays where
    // it was when there is no target.
    dc->st.curPos = POINT{x, y};
    return TRUE;
}

BOOL GetCurrentPositionEx(HDC hdc, POINT* pt) {
    auto dc = GetDCObj(hdc);
    if (!dc || !pt) return FALSE;
    *pt = dc->st.curPos;
    return TRUE;
}

// Returns the colour as stored, which can differ from the one asked for once TargetPixel has
// fitted it to the surface. A clipped pixel gives CLR_INVALID, and SetPixelV reports that as
// FALSE.
COLORREF SetPixel(HDC hdc, int x, int y, COLORREF color) {
    auto dc = GetDCObj(hdc);
    if (!dc || !Sane({x, y})) return CLR_INVALID;
    Target t;
    if (!MakeTarget(*dc, t)) return CLR_INVALID;
    int sx = x + t.ox, sy = y + t.oy;
    if (!Visible(t, sx, sy)) return CLR_INVALID;
    uint32_t px = TargetPixel(t, color);
    t.Row(sy)[sx] = px;
    return PixelToColor(px);
}

BOOL SetPixelV(HDC hdc, int x, int y, COLORREF color) { return SetPixel(hdc, x, y, color) != CLR_INVALID; }

COLORREF GetPixel(HDC hdc, int x, int y) {
    auto dc = GetDCObj(hdc);
    if (!dc || !Sane({x, y})) return CLR_INVALID;
    Target t;
    if (!MakeTarget(*dc, t, true)) return CLR_INVALID;
    int sx = x + t.ox, sy = y + t.oy;
    if (!Visible(t, sx, sy)) return CLR_INVALID;
    return PixelToColor(t.Row(sy)[sx] & 0x00FFFFFFu);
}

BOOL DrawEdge(HDC hdc, RECT* rect, UINT edge, UINT flags) {
    auto dc = GetDCObj(hdc);
    if (!dc || !SaneRect(rect)) return FALSE;
    Target t;
    if (!MakeTarget(*dc, t)) return FALSE;
    // A working copy that shrinks as the rings are drawn; the caller's rectangle changes only with
    // BF_ADJUST.
    RECT r = *rect;
    struct Ring {
        bool on;
        COLORREF tl, br;
    };
    // Starts with both rings off, so an edge without an outer or inner part draws no ring for it
    // and takes no space. The first ring is the outer one.
    Ring rings[2] = {};
    UINT outer = edge & BDR_OUTER, inner = edge & BDR_INNER;
    if (flags & BF_MONO) {
        rings[0] = {outer != 0, SysColor(COLOR_WINDOWFRAME), SysColor(COLOR_WINDOWFRAME)};
        rings[1] = {inner != 0, SysColor(COLOR_WINDOW), SysColor(COLOR_WINDOW)};
    } else if (flags & BF_FLAT) {
        rings[0] = {outer != 0, SysColor(COLOR_BTNSHADOW), SysColor(COLOR_BTNSHADOW)};
        rings[1] = {inner != 0, SysColor(COLOR_BTNFACE), SysColor(COLOR_BTNFACE)};
    } else {
        bool soft = (flags & BF_SOFT) != 0;
        if (outer & BDR_RAISEDOUTER)
            rings[0] = {true, SysColor(soft ? COLOR_BTNHIGHLIGHT : COLOR_3DLIGHT), SysColor(COLOR_3DDKSHADOW)};
        else if (outer & BDR_SUNKENOUTER)
            rings[0] = {true, SysColor(soft ? COLOR_3DDKSHADOW : COLOR_BTNSHADOW), SysColor(COLOR_BTNHIGHLIGHT)};
        if (inner & BDR_RAISEDINNER)
            rings[1] = {true, SysColor(soft ? COLOR_3DLIGHT : COLOR_BTNHIGHLIGHT), SysColor(COLOR_BTNSHADOW)};
        else if (inner & BDR_SUNKENINNER)
            rings[1] = {true, SysColor(soft ? COLOR_BTNSHADOW : COLOR_3DDKSHADOW), SysColor(COLOR_3DLIGHT)};
    }
    for (const Ring& ring : rings) {
        if (!ring.on) continue;
        // A small rectangle can be used up by the outer ring; the inner one is then dropped.
        if (r.right <= r.left || r.bottom <= r.top) break;
        RECT s = ToSurface(t, r.left, r.top, r.right, r.bottom);
        uint32_t tl = TargetPixel(t, ring.tl), br = TargetPixel(t, ring.br);
        if (flags & BF_LEFT) FillSolid(t, RECT{s.left, s.top, s.left + 1, s.bottom}, tl);
        if (flags & BF_TOP) FillSolid(t, RECT{s.left, s.top, s.right, s.top + 1}, tl);
        // Right and bottom come after left and top, so the corners they share take the br colour.
        if (flags & BF_RIGHT) FillSolid(t, RECT{s.right - 1, s.top, s.right, s.bottom}, br);
        if (flags & BF_BOTTOM) FillSolid(t, RECT{s.left, s.bottom - 1, s.right, s.bottom}, br);
        // Only sides that were drawn move inwards, so the next ring and the middle reach the full
        // edge on the others.
        if (flags & BF_LEFT) ++r.left;
        if (flags & BF_TOP) ++r.top;
        if (flags & BF_RIGHT) --r.right;
        if (flags & BF_BOTTOM) --r.bottom;
    }
    if ((flags & BF_MIDDLE) && r.right > r.left && r.bottom > r.top)
        FillSolid(t, ToSurface(t, r.left, r.top, r.right, r.bottom), TargetPixel(t, SysColor((flags & BF_MONO) ? COLOR_WINDOW : COLOR_BTNFACE)));
    if (flags & BF_ADJUST) *rect = r;
    return TRUE;
}

BOOL DrawFocusRect(HDC hdc, const RECT* rect) {
    auto dc = GetDCObj(hdc);
    if (!dc || !SaneRect(rect)) return FALSE;
    Target t;
    if (!MakeTarget(*dc, t)) return FALSE;
    int l = rect->left, tp = rect->top, r = rect->right, b = rect->bottom;
    if (r <= l || b <= tp) return TRUE;
    // Inverts every second pixel by XOR, so drawing the same rectangle again restores what was
    // there. Parity is taken from logical coordinates, which keeps the dots in step if the
    // target's offset changes between the two calls.
    auto dot = [&](int x, int y) {
        if (((x + y) & 1) != 0) return;
        int sx = x + t.ox, sy = y + t.oy;
        if (Visible(t, sx, sy)) t.Row(sy)[sx] ^= 0x00FFFFFFu;
    };
    for (int x = l; x < r; ++x) {
        dot(x, tp);
        // In a rectangle of one row, top and bottom are the same pixels, and inverting them twice
        // would leave nothing visible. The column loop guards a width of one in the same way.
        if (b - 1 > tp) dot(x, b - 1);
    }
    for (int y = tp + 1; y < b - 1; ++y) {
        dot(l, y);
        if (r - 1 > l) dot(r - 1, y);
    }
    return TRUE;
}

BOOL BitBlt(HDC dst, int x, int y, int w, int h, HDC src, int xs, int ys, DWORD rop) {
    if (!Sane({x, y, w, h, xs, ys})) return FALSE;
    if (w < 0 || h < 0) {
        // The original normalises BitBlt rectangles.
        if (w < 0) { x += w; xs += w; w = -w; }
        if (h < 0) { y += h; ys += h; h = -h; }
    }
    auto d = GetDCObj(dst);
    uint8_t code = uint8_t(rop >> 16);
    if (d && code == 0xCC) {
        // Fast path: plain copies between surfaces of the same kind.
        auto s = GetDCObj(src);
        Target t, st;
        // Surfaces that share their bits are left to DoStretch, because memcpy must not get
        // overlapping ranges and DoStretch reads from a copy. Different kinds go there as well,
        // for the colour conversion.
        if (s && MakeTarget(*d, t) && MakeTarget(*s, st, true) && t.mono == st.mono && t.bits != st.bits) {
            for (const RECT& c : t.clip) {
                int x0 = std::max<int>(c.left, x + t.ox), x1 = std::min<int>(c.right, x + w + t.ox);
                int y0 = std::max<int>(c.top, y + t.oy), y1 = std::min<int>(c.bottom, y + h + t.oy);
                // Source coordinates of the destination pixel (x0, y0).
                int dxs = xs + st.ox - (x + t.ox), dys = ys + st.oy - (y + t.oy);
                // A destination column plus dxs gives its source column, so these four lines cut
                // off what would fall outside the source. With x 20, xs 5 and no offsets dxs is
                // -15, and columns below 15 are dropped.
                x0 = std::max(x0, -dxs);
                x1 = std::min(x1, st.w - dxs);
                y0 = std::max(y0, -dys);
                y1 = std::min(y1, st.h - dys);
                // A negative width would become a huge byte count in the copy; an inverted row
                // range just ends the loop.
                if (x0 >= x1) continue;
                for (int yy = y0; yy < y1; ++yy) std::memcpy(t.Row(yy) + x0, st.Row(yy + dys) + x0 + dxs, size_t(x1 - x0) * 4);
            }
            return TRUE;
        }
    }
    return DoStretch(dst, x, y, w, h, src, xs, ys, w, h, rop, true);
}

BOOL StretchBlt(HDC dst, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, DWORD rop) {
    if (!Sane({x, y, w, h, xs, ys, ws, hs})) return FALSE;
    // Equal, non-negative sizes need no scaling and can use the fast copy. Negative ones stay with
    // DoStretch, where extents of opposite sign mirror the image.
    if (w == ws && h == hs && w >= 0 && h >= 0) return BitBlt(dst, x, y, w, h, src, xs, ys, rop);
    return DoStretch(dst, x, y, w, h, src, xs, ys, ws, hs, rop, false);
}

int StretchDIBits(HDC hdc, int xd, int yd, int wd, int hd, int xs, int ys, int ws, int hs, const void* bits,
                  const BITMAPINFO* bmi, UINT usage, DWORD rop) {
    // Everything is checked before a GDI object is made: only uncompressed colour depths of 24 and
    // 32 bits with direct colours are taken, and 0 reports failure.
    if (!GetDCObj(hdc) || !bits || !bmi || usage != DIB_RGB_COLORS) return 0;
    const BITMAPINFOHEADER& h = bmi->bmiHeader;
    int rows = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    if ((h.biBitCount != 32 && h.biBitCount != 24) || h.biWidth <= 0 || rows <= 0) return 0;
    HDC mem = CreateCompatibleDC(hdc);
    BITMAPINFO bi{};
    bi.bmiHeader.biWidth = h.biWidth;
    // The negative height makes the section top-down, whatever the order of the rows in bits.
    bi.bmiHeader.biHeight = -rows;
    bi.bmiHeader.biBitCount = 32;
    HBITMAP bmp = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, nullptr, 0, 0);
    if (!bmp) {
        DeleteDC(mem);
        return 0;
    }
    // Filled before it is selected, as SetDIBits wants a bitmap that is not selected into a DC.
    SetDIBits(mem, bmp, 0, UINT(rows), bits, bmi, DIB_RGB_COLORS);
    HGDIOBJ old = SelectObject(mem, bmp);
    // Source rows count from the bottom for bottom-up DIBs.
    int sy = h.biHeight > 0 ? rows - ys - hs : ys;
    // sy is now counted from the top: with 10 bottom-up rows, ys 2 and hs 3 it is 5.
    BOOL ok = StretchBlt(hdc, xd, yd, wd, hd, mem, xs, sy, ws, hs, rop);
    // The bitmap has to be selected out before it is deleted, and the DC goes last.
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    // Success returns the height of the whole DIB, not the number of rows drawn.
    return ok ? rows : 0;
}

BOOL AlphaBlend(HDC dst, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, BLENDFUNCTION bf) {
    auto dc = GetDCObj(dst);
    if (!dc || bf.BlendOp != AC_SRC_OVER || !Sane({x, y, w, h, xs, ys, ws, hs})) return FALSE;
    if (w < 0 || h < 0 || ws < 0 || hs < 0) return FALSE;
    Target t;
    if (!MakeTarget(*dc, t)) return FALSE;
    Source s = MakeSource(src);
    if (!s.valid) return FALSE;
    int sx0 = xs + s.t.ox, sy0 = ys + s.t.oy;
    // The source rectangle must lie wholly within its surface; the loops below read without
    // testing each pixel and depend on this.
    if (sx0 < 0 || sy0 < 0 || sx0 + ws > s.t.w || sy0 + hs > s.t.h) return FALSE;
    if (w == 0 || h == 0 || ws == 0 || hs == 0) return TRUE;
    std::vector<uint32_t> copy;
    const uint8_t* sbits = s.t.bits;
    int sstride = s.t.stride;
    if (s.t.bits == t.bits) {
        copy.resize(size_t(ws) * size_t(hs));
        for (int r = 0; r < hs; ++r) std::memcpy(&copy[size_t(r) * size_t(ws)], s.t.Row(sy0 + r) + sx0, size_t(ws) * 4);
        sbits = reinterpret_cast<const uint8_t*>(copy.data());
        sstride = ws * 4;
        // The copy holds only the source rectangle, so its corner is now at 0, 0.
        sx0 = sy0 = 0;
    }
    uint32_t sca = bf.SourceConstantAlpha;
    bool perPixel = (bf.AlphaFormat & AC_SRC_ALPHA) != 0;
    // The target counts as colour here even if it is monochrome: blending needs colours, and the
    // result is reduced by MonoPixel afterwards.
    Convert conv{s.t.mono, false, ColorToPixel(dc->st.textColor), ColorToPixel(dc->st.bkColor), 0};
    std::vector<int> mapX(static_cast<size_t>(w));
    // The last step gives (2w - 1) * ws / 2w, which is below ws, so a mapped column stays inside
    // the rectangle checked above.
    for (int k = 0; k < w; ++k) mapX[size_t(k)] = sx0 + int((int64_t(k) * 2 + 1) * ws / (int64_t(w) * 2));
    int y0 = std::max(y + t.oy, t.clipBox.top), y1 = std::min(y + h + t.oy, t.clipBox.bottom);
    for (int dy = y0; dy < y1; ++dy) {
        // Counted from the unclipped top, so clipping hides rows without changing which source row
        // each one shows.
        int ky = dy - (y + t.oy);
        int sy = sy0 + int((int64_t(ky) * 2 + 1) * hs / (int64_t(h) * 2));
        const auto* srow = reinterpret_cast<const uint32_t*>(sbits + size_t(sy) * size_t(sstride));
        const int base = x + t.ox;
        ForSpan(t, dy, base, x + w + t.ox, [&](uint32_t* row, int a, int b) {
            if (w == ws && perPixel && sca == 255 && !s.t.mono && !t.mono) {
                // The common case: unscaled per-pixel alpha.
                const uint32_t* sp = srow + sx0 + (a - base);
                uint32_t* dp = row + a;
                int n = b - a;
#ifdef __SSE2__
                // Whole groups of four go first and the loop below finishes the 0 to 3 pixels left
                // over; without SSE2 that loop does them all.
                for (; n >= 4; n -= 4, sp += 4, dp += 4) BlendPremultiplied4(sp, dp);
#endif
                for (; n > 0; --n, ++sp, ++dp) *dp = BlendPremultiplied(*sp, *dp);
                return;
            }
            for (int dx = a; dx < b; ++dx) {
                uint32_t sp = srow[mapX[size_t(dx - base)]];
                if (s.t.mono) sp = conv(sp);
                uint32_t out;
                if (perPixel && sca == 255) {
                    out = BlendPremultiplied(sp, row[dx]);
                } else if (perPixel) {
                    // The pixel is already multiplied by its own alpha, so the constant alpha is
                    // applied to the pixel as a whole before the normal blend.
                    uint32_t sc = ScalePixel(sp, sca);
                    out = BlendPremultiplied(sc, row[dx]);
                } else {
                    // Without per-pixel alpha the two weights add up to 255: a constant alpha of
                    // 64 leaves the destination 191. The saturated add catches a rounding excess.
                    out = AddSaturated(ScalePixel(sp, sca), ScalePixel(row[dx], 255 - sca));
                }
                row[dx] = t.mono ? MonoPixel(PixelToColor(out)) : out;
            }
        });
    }
    return TRUE;
}

BOOL TransparentBlt(HDC dst, int x, int y, int w, int h, HDC src, int xs, int ys, int ws, int hs, UINT transparent) {
    auto dc = GetDCObj(dst);
    if (!dc || w < 0 || h < 0 || ws < 0 || hs < 0 || !Sane({x, y, w, h, xs, ys, ws, hs})) return FALSE;
    Target t;
    if (!MakeTarget(*dc, t)) return FALSE;
    Source s = MakeSource(src);
    if (!s.valid) return FALSE;
    if (w == 0 || h == 0 || ws == 0 || hs == 0) return TRUE;
    uint32_t key = ColorToPixel(transparent) & 0x00FFFFFFu;
    Convert conv{s.t.mono, t.mono, ColorToPixel(dc->st.textColor), ColorToPixel(dc->st.bkColor), ColorToPixel(s.bkColor)};
    std::vector<uint32_t> copy;
    // A copy of the target description, so bits and stride can be pointed at the copied pixels
    // without changing s.
    Target st = s.t;
    if (st.bits == t.bits) {
        copy.resize(size_t(st.w) * size_t(st.h));
        for (int r = 0; r < st.h; ++r) std::memcpy(&copy[size_t(r) * size_t(st.w)], st.Row(r), size_t(st.w) * 4);
        st.bits = reinterpret_cast<uint8_t*>(copy.data());
        st.stride = st.w * 4;
    }
    for (int ky = 0; ky < h; ++ky) {
        int sy = ys + st.oy + int((int64_t(ky) * 2 + 1) * hs / (int64_t(h) * 2));
        // Unlike AlphaBlend, a source rectangle that reaches beyond its surface is allowed; those
        // pixels are just skipped.
        if (sy < 0 || sy >= st.h) continue;
        int dy = y + ky + t.oy;
        ForSpan(t, dy, x + t.ox, x + w + t.ox, [&](uint32_t* row, int a, int b) {
            for (int dx = a; dx < b; ++dx) {
                int kx = dx - (x + t.ox);
                int sx = xs + st.ox + int((int64_t(kx) * 2 + 1) * ws / (int64_t(w) * 2));
                if (sx < 0 || sx >= st.w) continue;
                uint32_t sp = st.Row(sy)[sx];
                // Compared before conversion, so the key is a colour of the source, and without
                // the top byte, so alpha does not hide a match.
                if ((sp & 0x00FFFFFFu) == key) continue;
                row[dx] = conv(sp);
            }
        });
    }
    return TRUE;
}

BOOL GradientFill(HDC hdc, TRIVERTEX* v, ULONG nv, void* mesh, ULONG nm, ULONG mode) {
    auto dc = GetDCObj(hdc);
    // Only the two rectangle modes are handled; any other, triangles included, fails here, before
    // mesh is read as rectangles.
    if (!dc || !v || !mesh || (mode != GRADIENT_FILL_RECT_H && mode != GRADIENT_FILL_RECT_V)) return FALSE;
    Target t;
    if (!MakeTarget(*dc, t)) return FALSE;
    auto* rects = static_cast<const GRADIENT_RECT*>(mesh);
    for (ULONG i = 0; i < nm; ++i) {
        // Checked as each rectangle comes up, so a bad index ends the call with FALSE while
        // earlier rectangles stay painted.
        if (rects[i].UpperLeft >= nv || rects[i].LowerRight >= nv) return FALSE;
        TRIVERTEX a = v[rects[i].UpperLeft], b = v[rects[i].LowerRight];
        if (!Sane({a.x, a.y, b.x, b.y})) return FALSE;
        if (a.x > b.x) std::swap(a.x, b.x);
        if (a.y > b.y) std::swap(a.y, b.y);
        int len = mode == GRADIENT_FILL_RECT_H ? b.x - a.x : b.y - a.y;
        // Also keeps the interpolation from dividing by zero.
        if (len <= 0) continue;
        for (int yy = a.y; yy < b.y; ++yy)
            ForSpan(t, yy + t.oy, a.x + t.ox, b.x + t.ox, [&](uint32_t* row, int l, int r) {
                for (int xx = l; xx < r; ++xx) {
                    // The distance is measured from the unclipped edge, so clipping does not shift
                    // the colours. It runs from 0 to len - 1, so the end colour itself lies just
                    // beyond the last pixel.
                    int k = mode == GRADIENT_FILL_RECT_H ? xx - t.ox - a.x : yy - a.y;
                    auto lerp = [&](COLOR16 c0, COLOR16 c1) {
                        // Channels have 16 bits and the upper 8 are kept. From 0 to 0xFF00 over 4
                        // pixels, step 2 gives 32640, which becomes 127.
                        return uint32_t((int64_t(c0) + (int64_t(c1) - c0) * k / len) >> 8) & 0xFF;
                    };
                    uint32_t px = lerp(a.Blue, b.Blue) | (lerp(a.Green, b.Green) << 8) | (lerp(a.Red, b.Red) << 16) |
                                  (lerp(a.Alpha, b.Alpha) << 24);
                    row[xx] = t.mono ? MonoPixel(PixelToColor(px)) : px;
                }
            });
    }
    return TRUE;
}

// ---------------------------------------------------------------------------
// Regions on a DC (region coordinates are logical)
static BOOL RegionRop(HDC hdc, HRGN rgn, HBRUSH hbrush, uint8_t code, bool currentBrush) {
    auto dc = GetDCObj(hdc);
    auto r = GetRgn(rgn);
    if (!dc || !r) return FALSE;
    // PaintRgn uses the brush selected in the DC and the others the handle passed in. The shared
    // pointer keeps the brush alive for the Paint made below.
    std::shared_ptr<BrushObj> brush = currentBrush ? dc->st.brush : GetBrushArg(hbrush);
    // Inversion ignores the brush, so InvertRgn may pass 0.
    if (code != 0x55 && !brush) return FALSE;
    Target t;
    if (!MakeTarget(*dc, t)) return FALSE;
    Paint p = MakePaint(*dc, t, brush.get());
    for (const RECT& rc : r->rgn.Rects()) FillRectRop(t, ToSurface(t, rc.left, rc.top, rc.right, rc.bottom), p, code);
    return TRUE;
}

BOOL FillRgn(HDC hdc, HRGN rgn, HBRUSH brush) { return RegionRop(hdc, rgn, brush, 0xF0, false); }
BOOL PaintRgn(HDC hdc, HRGN rgn) { return RegionRop(hdc, rgn, 0, 0xF0, true); }
BOOL InvertRgn(HDC hdc, HRGN rgn) { return RegionRop(hdc, rgn, 0, 0x55, false); }

BOOL FrameRgn(HDC hdc, HRGN rgn, HBRUSH brush, int w, int h) {
    auto r = GetRgn(rgn);
    if (!r || w <= 0 || h <= 0) return FALSE;
    // The frame: the region minus the region eroded by w horizontally and h vertically.
    Region inner = r->rgn;
    // Intersecting with copies moved both ways keeps only points whose neighbours at distance w
    // are inside too. A region from 0 to 10 with w 2 meets -2 to 8 and 2 to 12, leaving 2 to 8.
    for (int dx : {-w, w}) {
        Region s = r->rgn;
        s.Offset(dx, 0);
        inner = Region::Combine(inner, s, RGN_AND);
    }
    for (int dy : {-h, h}) {
        Region s = r->rgn;
        s.Offset(0, dy);
        inner = Region::Combine(inner, s, RGN_AND);
    }
    // The frame gets a handle of its own so that FillRgn can paint it; the rectangle is only a
    // placeholder until its region is replaced.
    HRGN frame = CreateRectRgn(0, 0, 0, 0);
    auto f = GetRgn(frame);
    f->rgn = Region::Combine(r->rgn, inner, RGN_DIFF);
    BOOL ok = FillRgn(hdc, frame, brush);
    // Deleted whether or not the fill worked; the caller's region is left unchanged, since the
    // shifts were made on copies.
    DeleteObject(frame);
    return ok;
}
