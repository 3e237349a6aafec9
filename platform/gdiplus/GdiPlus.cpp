// Paths flattened to polygons, strokes built as unions of segment quads and
// round joins, coverage accumulated exactly along 16 sub-scanlines per pixel.
#include "GdiPlus.h"

#include <algorithm>
#include <cmath>

#include "GdiPrivate.h"

namespace {

constexpr int kSub = 16;  // sub-scanlines per pixel when anti-aliased
constexpr double kPi = 3.14159265358979323846;

using Poly = std::vector<TGPPointF>;

// Shoelace sum whose sign gives the orientation: (0,0), (1,0), (1,1), (0,1) yields +1, the reverse
// order -1. An empty polygon yields 0.
double SignedArea(const Poly& p) {
    double a = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        const TGPPointF& u = p[i];
        const TGPPointF& v = p[(i + 1) % p.size()];
        a += double(u.X) * v.Y - double(v.X) * u.Y;
    }
    return a / 2;
}

// Coverage of polygons (0..1 per pixel) over a box, by fill rule.
struct Coverage {
    // Box origin in surface pixels and its size; c holds w * h values row by row. A zero size
    // means nothing to draw, and Composite then does no work.
    int x0 = 0, y0 = 0, w = 0, h = 0;
    std::vector<float> c;
};

// On each sub-scanline, edge crossings are sorted by x and the spans between them add their
// horizontal extent to the row. The limit box bounds only the stored pixels; edges outside it
// still count towards winding.
Coverage Rasterize(const std::vector<Poly>& polys, bool winding, bool antialias, const RECT& limit) {
    Coverage cov;
    double minx = 1e30, miny = 1e30, maxx = -1e30, maxy = -1e30;
    for (const Poly& p : polys)
        for (const TGPPointF& q : p) {
            minx = std::min(minx, double(q.X));
            miny = std::min(miny, double(q.Y));
            maxx = std::max(maxx, double(q.X));
            maxy = std::max(maxy, double(q.Y));
        }
    // Without points the bounds keep their starting values, so min exceeds max.
    if (minx > maxx) return cov;
    cov.x0 = std::max<int>(int(std::floor(minx)), limit.left);
    cov.y0 = std::max<int>(int(std::floor(miny)), limit.top);
    int x1 = std::min<int>(int(std::ceil(maxx)) + 1, limit.right);
    int y1 = std::min<int>(int(std::ceil(maxy)) + 1, limit.bottom);
    if (x1 <= cov.x0 || y1 <= cov.y0) return cov;
    cov.w = x1 - cov.x0;
    cov.h = y1 - cov.y0;
    // The 64-bit product cannot overflow as an int would. 8192 x 8192 still passes; a larger box
    // comes back empty, so nothing is drawn.
    if (int64_t(cov.w) * cov.h > (int64_t(1) << 26)) {
        cov.w = cov.h = 0;
        return cov;
    }
    cov.c.assign(size_t(cov.w) * size_t(cov.h), 0.f);
    int subs = antialias ? kSub : 1;
    float weight = 1.0f / float(subs);
    struct Cross {
        double x;
        int dir;
    };
    std::vector<Cross> xs;
    for (int py = 0; py < cov.h; ++py) {
        float* row = &cov.c[size_t(py) * size_t(cov.w)];
        for (int s = 0; s < subs; ++s) {
            // Samples lie at sub-scanline centres: 1/32 to 31/32 of the pixel with 16 of them, or
            // exactly 0.5 with one.
            double sy = cov.y0 + py + (s + 0.5) / subs;
            xs.clear();
            for (const Poly& p : polys) {
                size_t n = p.size();
                for (size_t i = 0; i < n; ++i) {
                    const TGPPointF& a = p[i];
                    const TGPPointF& b = p[(i + 1) % n];
                    if (a.Y == b.Y) continue;
                    bool down = b.Y > a.Y;
                    double lo = down ? a.Y : b.Y, hi = down ? b.Y : a.Y;
                    // The range is half open, so a vertex shared by two edges running the same way
                    // counts once, not twice. That keeps the crossings of a closed polygon paired.
                    if (sy < lo || sy >= hi) continue;
                    double x = a.X + (sy - a.Y) * (double(b.X) - a.X) / (double(b.Y) - a.Y);
                    xs.push_back(Cross{x, down ? 1 : -1});
                }
            }
            std::sort(xs.begin(), xs.end(), [](const Cross& l, const Cross& r) { return l.x < r.x; });
            int wind = 0;
            // The last crossing opens no span, because every polygon is closed and the winding is
            // back at zero there. For even-odd, span i follows i + 1 crossings, so even i is
            // inside.
            for (size_t i = 0; i + 1 < xs.size(); ++i) {
                wind += xs[i].dir;
                bool inside = winding ? wind != 0 : (i % 2) == 0;
                if (!inside) continue;
                double a = xs[i].x - cov.x0, b = xs[i + 1].x - cov.x0;
                if (!antialias) {
                    // Pixel centres inside the span.
                    int ia = std::max(0, int(std::ceil(a - 0.5))), ib = std::min(cov.w, int(std::ceil(b - 0.5)));
                    // A span from 1.2 to 3.5 sets pixels 1 and 2; centre 3.5 lies on the open
                    // right end, so shapes sharing an edge don't both claim it.
                    for (int x = ia; x < ib; ++x) row[x] += 1.0f;
                    continue;
                }
                a = std::max(a, 0.0);
                b = std::min(b, double(cov.w));
                if (a >= b) continue;
                // Truncation equals floor because a was clamped to 0 or more. A span from 1.25 to
                // 3.5 adds 0.75, 1 and 0.5, times weight, to pixels 1, 2 and 3.
                int ia = int(a), ib = int(b);
                if (ia == ib) {
                    row[ia] += float(b - a) * weight;
                    continue;
                }
                row[ia] += float(ia + 1 - a) * weight;
                for (int x = ia + 1; x < ib && x < cov.w; ++x) row[x] += weight;
                // When b equals the box width, ib is one past the row and must not be written.
                if (ib < cov.w) row[ib] += float(b - ib) * weight;
            }
        }
    }
    return cov;
}

void Composite(const gdi::Target& t, const Coverage& cov, ARGB color) {
    uint32_t sa = color >> 24;
    uint32_t sr = (color >> 16) & 0xFF, sg = (color >> 8) & 0xFF, sb = color & 0xFF;
    if (!sa) return;
    for (int py = 0; py < cov.h; ++py) {
        int y = cov.y0 + py;
        const float* row = &cov.c[size_t(py) * size_t(cov.w)];
        gdi::ForSpan(t, y, cov.x0, cov.x0 + cov.w, [&](uint32_t* dst, int a, int b) {
            for (int x = a; x < b; ++x) {
                // Summed float fractions may slightly exceed 1, which would push k past 255 and
                // wrap 255 - k.
                float c = std::min(row[x - cov.x0], 1.0f);
                if (c <= 0.002f) continue;
                uint32_t k = uint32_t(std::lround(c * float(sa)));  // 0..255
                if (!k) continue;
                uint32_t d = dst[x];
                auto mix = [k](uint32_t dv, uint32_t sv) { return (dv * (255 - k) + sv * k + 127) / 255; };
                uint32_t db = d & 0xFF, dg = (d >> 8) & 0xFF, dr = (d >> 16) & 0xFF, da = d >> 24;
                // Destination alpha only grows: 255 stays 255, and 0 becomes k.
                uint32_t na = da + ((255 - da) * k + 127) / 255;
                dst[x] = mix(db, sb) | (mix(dg, sg) << 8) | (mix(dr, sr) << 16) | (na << 24);
            }
        });
    }
}

void AddCircle(std::vector<Poly>& out, double cx, double cy, double r) {
    // About four vertices per unit of radius, so radius 10 gets 40 sides; small circles keep at
    // least 8.
    int n = std::max(8, int(std::ceil(r * 4)));
    Poly p;
    for (int i = 0; i < n; ++i) {
        double a = 2 * kPi * i / n;
        p.push_back(TGPPointF{float(cx + r * std::cos(a)), float(cy + r * std::sin(a))});
    }
    out.push_back(p);
}

// The stroke outline of figures as polygons of one orientation (non-zero union).
std::vector<Poly> Stroke(const std::vector<TGPGraphicsPath::Figure>& figs, double width) {
    std::vector<Poly> out;
    double hw = std::max(width, 0.0) / 2;
    // A zero width still draws, as a line one pixel wide.
    if (hw <= 0) hw = 0.5;
    for (const auto& f : figs) {
        Poly pts = f.Points;
        // Repeating the first point turns the closing edge into an ordinary segment.
        if (f.Closed && pts.size() > 1) pts.push_back(pts.front());
        for (size_t i = 0; i + 1 < pts.size(); ++i) {
            double ax = pts[i].X, ay = pts[i].Y, bx = pts[i + 1].X, by = pts[i + 1].Y;
            double dx = bx - ax, dy = by - ay, len = std::hypot(dx, dy);
            // Coincident points have no direction, and the normal below divides by len.
            if (len < 1e-9) continue;
            double nx = -dy / len * hw, ny = dx / len * hw;
            Poly q = {{float(ax + nx), float(ay + ny)}, {float(bx + nx), float(by + ny)}, {float(bx - nx), float(by - ny)},
                      {float(ax - nx), float(ay - ny)}};
            // Overlapping pieces of opposite orientation would cancel to winding zero and leave
            // holes in the stroke.
            if (SignedArea(q) < 0) std::reverse(q.begin(), q.end());
            out.push_back(q);
        }
        // Round joins between segments.
        for (size_t i = 1; i + 1 < pts.size(); ++i) AddCircle(out, pts[i].X, pts[i].Y, hw);
        // The first vertex of a closed figure sits at both ends of pts, so the loop above misses
        // it.
        if (f.Closed && pts.size() > 2) AddCircle(out, pts.front().X, pts.front().Y, hw);
    }
    for (Poly& p : out)
        if (SignedArea(p) < 0) std::reverse(p.begin(), p.end());
    return out;
}

// Pixel centres sit at integer coordinates; the rasteriser's pixels span [i, i + 1).
std::vector<Poly> ToSurface(std::vector<Poly> polys, const gdi::Target& t) {
    for (Poly& p : polys)
        for (TGPPointF& q : p) {
            // With a zero origin, a line of width 1 at y = 5 spans 4.5 to 5.5 and moves to 5 to 6,
            // filling row 5 exactly.
            q.X += float(t.ox) + 0.5f;
            q.Y += float(t.oy) + 0.5f;
        }
    return polys;
}

bool TargetOf(HDC hdc, gdi::Target& t) {
    auto dc = gdi::GetDCObj(hdc);
    return dc && gdi::MakeTarget(*dc, t) && !t.mono;
}

}  // namespace

Status TGPPen::SetWidth(float width) {
    // Written as a negated test so that NaN is rejected too.
    if (!(width >= 0)) return InvalidParameter;
    FWidth = width;
    return Ok;
}

// A figure is created only when its first point arrives, so repeated StartFigure calls leave no
// empty figures. A point equal to the previous one is dropped.
void TGPGraphicsPath::AddPoint(float x, float y) {
    if (FStartNew || FFigures.empty()) {
        FFigures.push_back(Figure{});
        FStartNew = false;
    }
    auto& pts = FFigures.back().Points;
    if (!pts.empty() && pts.back().X == x && pts.back().Y == y) return;
    pts.push_back(TGPPointF{x, y});
}

Status TGPGraphicsPath::AddLine(float x1, float y1, float x2, float y2) {
    // If a figure is already open, this point also joins its last point to the new line.
    AddPoint(x1, y1);
    AddPoint(x2, y2);
    return Ok;
}

Status TGPGraphicsPath::AddArc(float x, float y, float width, float height, float startAngle, float sweepAngle) {
    if (!(width > 0) || !(height > 0)) return InvalidParameter;
    double a = width / 2.0, b = height / 2.0, cx = x + a, cy = y + b;
    double sweep = std::clamp(double(sweepAngle), -360.0, 360.0);
    // Segment count follows size and sweep: a full circle of radius 10 gets 80, a quarter of it
    // 20.
    int n = std::max(2, int(std::ceil(std::fabs(sweep) / 360.0 * std::max(16.0, (a + b) * 4))));
    for (int i = 0; i <= n; ++i) {
        double ang = (startAngle + sweep * i / n) * kPi / 180.0;
        // Angles are geometric: the point of the ellipse in that direction.
        double c = std::cos(ang), s = std::sin(ang);
        double r = a * b / std::sqrt(b * b * c * c + a * a * s * s);
        AddPoint(float(cx + r * c), float(cy + r * s));
    }
    return Ok;
}

Status TGPGraphicsPath::AddRectangle(float x, float y, float width, float height) {
    // Without this, the rectangle would be joined to whatever figure is still open.
    StartFigure();
    AddPoint(x, y);
    AddPoint(x + width, y);
    AddPoint(x + width, y + height);
    AddPoint(x, y + height);
    return CloseFigure();
}

Status TGPGraphicsPath::StartFigure() {
    FStartNew = true;
    return Ok;
}

Status TGPGraphicsPath::CloseFigure() {
    // With a new figure pending, the last stored one is already finished and must stay as it is.
    if (!FFigures.empty() && !FStartNew) FFigures.back().Closed = true;
    FStartNew = true;
    return Ok;
}

Status TGPGraphicsPath::Reset() {
    FFigures.clear();
    FStartNew = true;
    return Ok;
}

int TGPGraphicsPath::GetPointCount() const {
    int n = 0;
    // The closing edge adds no stored point, so a rectangle with non-zero sides counts 4.
    for (const auto& f : FFigures) n += int(f.Points.size());
    return n;
}

Status TGPGraphics::SetSmoothingMode(SmoothingMode mode) {
    if (mode == SmoothingModeInvalid) return InvalidParameter;
    FSmoothing = mode;
    return Ok;
}

static bool Antialiased(SmoothingMode m) { return m == SmoothingModeAntiAlias || m == SmoothingModeHighQuality; }

Status TGPGraphics::DrawPath(const TGPPen& pen, const TGPGraphicsPath& path) {
    gdi::Target t;
    if (!TargetOf(FDC, t)) return InvalidParameter;
    auto polys = ToSurface(Stroke(path.Figures(), pen.GetWidth()), t);
    // Strokes use the winding rule whatever the path's fill mode, since even-odd would punch holes
    // where segments and joins overlap.
    Composite(t, Rasterize(polys, true, Antialiased(FSmoothing), t.clipBox), pen.GetColor());
    return Ok;
}

Status TGPGraphics::FillPath(const TGPSolidBrush& brush, const TGPGraphicsPath& path) {
    gdi::Target t;
    if (!TargetOf(FDC, t)) return InvalidParameter;
    std::vector<Poly> polys;
    for (const auto& f : path.Figures())
        if (f.Points.size() > 2) polys.push_back(f.Points);  // every figure is closed for filling
    polys = ToSurface(polys, t);
    Composite(t, Rasterize(polys, path.GetFillMode() == FillModeWinding, Antialiased(FSmoothing), t.clipBox), brush.GetColor());
    return Ok;
}

Status TGPGraphics::DrawLine(const TGPPen& pen, float x1, float y1, float x2, float y2) {
    TGPGraphicsPath p;
    p.AddLine(x1, y1, x2, y2);
    return DrawPath(pen, p);
}

Status TGPGraphics::FillRectangle(const TGPSolidBrush& brush, float x, float y, float width, float height) {
    // With a zero origin, a 10 x 10 rectangle at 0,0 covers 0.5 to 10.5 after ToSurface: exactly
    // pixels 0 to 9 without anti-aliasing, but half-covered edge pixels at 0 and 10 with it.
    TGPGraphicsPath p;
    p.AddRectangle(x, y, width, height);
    return FillPath(brush, p);
}
