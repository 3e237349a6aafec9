// Region algebra over y-x banded spans, and scan conversion of shapes.
#include <algorithm>
#include <cmath>

#include "GdiPrivate.h"

namespace gdi {

// Stores an area as rows of half-open spans and builds such areas from rectangles, boolean
// operations or scan-converted shapes. The shape functions return one span list per pixel row, a
// form that FromRows can turn into a region. FromRows and Combine add their bands through Append,
// which keeps the band list canonical. Queries and comparison depend on that form, since they stop
// early on sorted bands and assume no stored band lacks spans. An empty or inverted rectangle
// gives a region with no bands.
Region::Region(const RECT& r) {
    if (r.left < r.right && r.top < r.bottom) FBands.push_back(Band{r.top, r.bottom, {Span{r.left, r.right}}});
}

// Calls must come from top to bottom with spans already sorted and disjoint, as only the last band
// is checked. Rows [0, 1) and [1, 2) with equal spans become one band [0, 2).
void Region::Append(int y0, int y1, std::vector<Span>&& spans) {
    if (y0 >= y1 || spans.empty()) return;
    if (!FBands.empty()) {
        Band& last = FBands.back();
        if (last.y1 == y0 && last.spans == spans) {
            last.y1 = y1;
            return;
        }
    }
    FBands.push_back(Band{y0, y1, std::move(spans)});
}

Region Region::FromRows(int top, const std::vector<std::vector<Span>>& rows) {
    Region r;
    for (size_t i = 0; i < rows.size(); ++i) {
        // Append takes its spans by rvalue, so the caller's const row is copied first. An empty
        // row adds no band and leaves a vertical gap.
        std::vector<Span> s = rows[i];
        r.Append(top + int(i), top + int(i) + 1, std::move(s));
    }
    return r;
}

int Region::Complexity() const {
    if (FBands.empty()) return NULLREGION;
    if (FBands.size() == 1 && FBands[0].spans.size() == 1) return SIMPLEREGION;
    return COMPLEXREGION;
}

// Sorted bands give top and bottom directly, but left and right can come from any band, so all are
// scanned. An empty region yields a zeroed rectangle.
RECT Region::Box() const {
    if (FBands.empty()) return RECT{};
    RECT b{FBands.front().spans.front().x0, FBands.front().y0, FBands.front().spans.back().x1, FBands.back().y1};
    for (const Band& band : FBands) {
        b.left = std::min(b.left, band.spans.front().x0);
        b.right = std::max(b.right, band.spans.back().x1);
    }
    return b;
}

bool Region::Contains(int x, int y) const {
    for (const Band& b : FBands) {
        if (b.y0 > y) return false;
        if (y >= b.y1) continue;
        for (const Span& s : b.spans)
            if (x >= s.x0 && x < s.x1) return true;
        // Bands do not overlap vertically, so the one holding y settles the answer.
        return false;
    }
    return false;
}

// Rectangles that merely share an edge do not intersect, because right and bottom are exclusive.
bool Region::Intersects(const RECT& r) const {
    if (r.left >= r.right || r.top >= r.bottom) return false;
    for (const Band& b : FBands) {
        if (b.y1 <= r.top) continue;
        if (b.y0 >= r.bottom) break;
        for (const Span& s : b.spans)
            if (s.x0 < r.right && s.x1 > r.left) return true;
    }
    return false;
}

// A uniform shift preserves order, gaps and differences between neighbours, so nothing needs
// merging again.
void Region::Offset(int dx, int dy) {
    for (Band& b : FBands) {
        b.y0 += dy;
        b.y1 += dy;
        for (Span& s : b.spans) {
            s.x0 += dx;
            s.x1 += dx;
        }
    }
}

// Rectangles come out by band, then left to right, the order ForSpan and Visible need for their
// early exit.
std::vector<RECT> Region::Rects() const {
    std::vector<RECT> out;
    for (const Band& b : FBands)
        for (const Span& s : b.spans) out.push_back(RECT{s.x0, b.y0, s.x1, b.y1});
    return out;
}

// Comparing the stored bands is enough because equal areas have the same canonical bands.
bool operator==(const Region& a, const Region& b) {
    if (a.FBands.size() != b.FBands.size()) return false;
    for (size_t i = 0; i < a.FBands.size(); ++i) {
        const Band& x = a.FBands[i];
        const Band& y = b.FBands[i];
        if (x.y0 != y.y0 || x.y1 != y.y1 || x.spans != y.spans) return false;
    }
    return true;
}

namespace {

// Boolean combination of two sorted span lists.
std::vector<Span> CombineSpans(const std::vector<Span>& a, const std::vector<Span>& b, int mode) {
    std::vector<int> xs;
    xs.reserve((a.size() + b.size()) * 2);
    for (const Span& s : a) {
        xs.push_back(s.x0);
        xs.push_back(s.x1);
    }
    for (const Span& s : b) {
        xs.push_back(s.x0);
        xs.push_back(s.x1);
    }
    // Every edge of either list becomes a cut, so between two neighbouring cuts membership in a
    // and b is constant. For [0, 10) and [5, 15) the cuts are 0, 5, 10, 15: RGN_AND keeps [5, 10),
    // RGN_XOR keeps [0, 5) and [10, 15).
    std::sort(xs.begin(), xs.end());
    xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
    std::vector<Span> out;
    size_t ia = 0, ib = 0;
    for (size_t i = 0; i + 1 < xs.size(); ++i) {
        int x0 = xs[i], x1 = xs[i + 1];
        while (ia < a.size() && a[ia].x1 <= x0) ++ia;
        while (ib < b.size() && b[ib].x1 <= x0) ++ib;
        // The cursor has skipped spans ending at or before x0, so a span starting by x0 covers the
        // whole piece.
        bool inA = ia < a.size() && a[ia].x0 <= x0;
        bool inB = ib < b.size() && b[ib].x0 <= x0;
        bool in = false;
        switch (mode) {
            case RGN_AND: in = inA && inB; break;
            case RGN_OR: in = inA || inB; break;
            case RGN_XOR: in = inA != inB; break;
            case RGN_DIFF: in = inA && !inB; break;
            default: in = inA; break;
        }
        if (!in) continue;
        // Joins adjacent kept pieces, so RGN_OR of that example gives one span [0, 15).
        if (!out.empty() && out.back().x1 == x0)
            out.back().x1 = x1;
        else
            out.push_back(Span{x0, x1});
    }
    return out;
}

}  // namespace

Region Region::Combine(const Region& a, const Region& b, int mode) {
    if (mode == RGN_COPY) return a;
    if (mode == RGN_AND && (a.Empty() || b.Empty())) return Region();
    // With b empty, OR, XOR and DIFF all leave a unchanged; with a empty, DIFF falls through to an
    // empty result.
    if (b.Empty() && mode != RGN_AND) return a;
    if (a.Empty() && (mode == RGN_OR || mode == RGN_XOR)) return b;
    if (a.Empty()) return Region();
    std::vector<int> ys;
    for (const Band& x : a.FBands) {
        ys.push_back(x.y0);
        ys.push_back(x.y1);
    }
    for (const Band& x : b.FBands) {
        ys.push_back(x.y0);
        ys.push_back(x.y1);
    }
    // The same cutting as in CombineSpans, applied to y: each strip between cuts has one fixed
    // span list per operand.
    std::sort(ys.begin(), ys.end());
    ys.erase(std::unique(ys.begin(), ys.end()), ys.end());
    // A shared empty list lets sa and sb be references, avoiding a copy of the spans per strip.
    static const std::vector<Span> none;
    Region out;
    size_t ia = 0, ib = 0;
    for (size_t i = 0; i + 1 < ys.size(); ++i) {
        int y0 = ys[i], y1 = ys[i + 1];
        while (ia < a.FBands.size() && a.FBands[ia].y1 <= y0) ++ia;
        while (ib < b.FBands.size() && b.FBands[ib].y1 <= y0) ++ib;
        const std::vector<Span>& sa = (ia < a.FBands.size() && a.FBands[ia].y0 <= y0) ? a.FBands[ia].spans : none;
        const std::vector<Span>& sb = (ib < b.FBands.size() && b.FBands[ib].y0 <= y0) ? b.FBands[ib].spans : none;
        if (sa.empty() && sb.empty()) continue;
        // Append drops strips with no result and rejoins those cut needlessly. OR of equal-width
        // bands [0, 4) and [2, 6) makes three strips but one band [0, 6).
        out.Append(y0, y1, CombineSpans(sa, sb, mode));
    }
    return out;
}

// ---------------------------------------------------------------------------
std::vector<std::vector<Span>> PolygonRows(const std::vector<std::vector<POINT>>& polys, int fillMode, int* top) {
    std::vector<std::vector<Span>> rows;
    int ymin = INT32_MAX, ymax = INT32_MIN;
    for (const auto& p : polys)
        for (const POINT& pt : p) {
            ymin = std::min<int>(ymin, pt.y);
            ymax = std::max<int>(ymax, pt.y);
        }
    *top = ymin;
    // Covers input without points as well as flat shapes; no rows are returned.
    if (ymin >= ymax) return rows;
    // Guard against absurd extents from hostile coordinates.
    if (int64_t(ymax) - ymin > 1 << 20) ymax = ymin + (1 << 20);
    rows.resize(size_t(ymax - ymin));
    struct Cross {
        double x;
        int dir;
    };
    std::vector<Cross> xs;
    for (int y = ymin; y < ymax; ++y) {
        // Sampling at half-integers means a scan line never passes through an integer vertex, so
        // crossings at corners are not counted twice.
        double sy = y + 0.5;
        xs.clear();
        for (const auto& p : polys) {
            size_t n = p.size();
            for (size_t i = 0; i < n; ++i) {
                const POINT& a = p[i];
                const POINT& b = p[(i + 1) % n];
                // A horizontal edge never crosses the scan line and would make the divisor below
                // zero.
                if (a.y == b.y) continue;
                double ay = a.y, by = b.y;
                bool down = by > ay;
                double lo = down ? ay : by, hi = down ? by : ay;
                if (sy < lo || sy >= hi) continue;
                double x = a.x + (sy - ay) * (double(b.x) - a.x) / (by - ay);
                xs.push_back(Cross{x, down ? 1 : -1});
            }
        }
        std::sort(xs.begin(), xs.end(), [](const Cross& l, const Cross& r) { return l.x < r.x; });
        std::vector<Span>& row = rows[size_t(y - ymin)];
        int wind = 0;
        for (size_t i = 0; i + 1 < xs.size(); ++i) {
            wind += xs[i].dir;
            // Two overlapping squares drawn in the same direction give winding 1, 2, 1, 0: WINDING
            // fills all three intervals, the other mode leaves the middle one empty.
            bool inside = fillMode == WINDING ? wind != 0 : (i % 2) == 0;
            if (!inside) continue;
            // Pixels whose centres lie in [xs[i], xs[i+1]).
            int x0 = int(std::ceil(xs[i].x - 0.5));
            // Edges at x = 0 and x = 4 round to 0 and 4, giving pixels 0 to 3.
            int x1 = int(std::ceil(xs[i + 1].x - 0.5));
            if (x0 >= x1) continue;
            // Intervals that touch after rounding are merged, keeping each row's spans disjoint.
            if (!row.empty() && row.back().x1 >= x0)
                row.back().x1 = std::max(row.back().x1, x1);
            else
                row.push_back(Span{x0, x1});
        }
    }
    return rows;
}

// Each row solves the ellipse equation at its pixel centre. For a 4 by 4 box, row 0 has half width
// about 1.32 around centre 2, giving [1, 3), and row 1 gives [0, 4).
std::vector<std::vector<Span>> EllipseRows(int l, int t, int r, int b) {
    std::vector<std::vector<Span>> rows;
    if (l >= r || t >= b) return rows;
    if (int64_t(b) - t > 1 << 20) b = t + (1 << 20);
    rows.resize(size_t(b - t));
    double cx = (l + r) / 2.0, cy = (t + b) / 2.0, rx = (r - l) / 2.0, ry = (b - t) / 2.0;
    for (int y = t; y < b; ++y) {
        double dy = (y + 0.5 - cy) / ry;
        double q = 1.0 - dy * dy;
        if (q < 0) continue;
        double half = rx * std::sqrt(q);
        int x0 = int(std::ceil(cx - half - 0.5));
        int x1 = int(std::floor(cx + half - 0.5)) + 1;
        // Keeps rounding from pushing the span outside the box.
        x0 = std::max(x0, l);
        x1 = std::min(x1, r);
        if (x0 < x1) rows[size_t(y - t)].push_back(Span{x0, x1});
    }
    return rows;
}

std::vector<std::vector<Span>> RoundRectRows(int l, int t, int r, int b, int w, int h) {
    std::vector<std::vector<Span>> rows;
    if (l >= r || t >= b) return rows;
    // Corner sizes lose their sign and are limited to the rectangle, so opposite corners cannot
    // overlap.
    w = std::min(std::abs(w), r - l);
    h = std::min(std::abs(h), b - t);
    // Corners this small round nothing off, so every row spans the full width.
    if (w < 2 || h < 2) {
        rows.assign(size_t(b - t), std::vector<Span>{Span{l, r}});
        return rows;
    }
    auto corner = EllipseRows(0, 0, w, h);  // the corner ellipse, split in four
    if (int64_t(b) - t > 1 << 20) b = t + (1 << 20);
    rows.resize(size_t(b - t));
    int hh = h / 2;
    for (int y = t; y < b; ++y) {
        // ey is the matching row of the corner ellipse, or -1 between the corners, where the full
        // width is used. With h = 4 and b = 8, row 7 maps to ellipse row 3.
        int ey = -1;
        if (y - t < hh)
            ey = y - t;
        else if (b - 1 - y < hh)
            ey = h - (b - y);
        int x0 = l, x1 = r;
        if (ey >= 0 && ey < int(corner.size()) && !corner[size_t(ey)].empty()) {
            const Span& s = corner[size_t(ey)].front();
            int inset = s.x0;  // left inset of the corner ellipse on this row
            x0 = l + inset;
            // The left inset is mirrored to the right side: an inset of 1 on [0, 10) gives [1, 9).
            x1 = r - inset;
        } else if (ey >= 0) {
            continue;
        }
        if (x0 < x1) rows[size_t(y - t)].push_back(Span{x0, x1});
    }
    return rows;
}

}  // namespace gdi
