// The desktop compositor. The screen is composed again only where something changed
// (damage), front to back so that nothing an opaque window covers is read or blended,
// with blends that give exactly the rounded results of the plain formulas
// (x / 255 rounded as (x + 128 + ((x + 128) >> 8)) >> 8), four or eight pixels at a time.
#include <algorithm>
#include <cstring>

#include "Desktop.h"
#include "GdiInternal.h"
#include "PixelVec.h"
#include "WinInternal.h"

namespace winsys {

namespace {

// Far beyond any screen: keeps the arithmetic on damage and window places from overflowing.
constexpr int64_t kLimit = int64_t(1) << 28;
// Longer damage lists are merged down to this many rectangles.
constexpr size_t kMaxDamageRects = 16;
// Composes remembered for the display back ends.
constexpr size_t kHistory = 64;

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

LONG Clamp(int64_t v) { return static_cast<LONG>(std::clamp<int64_t>(v, -kLimit, kLimit)); }

RECT MakeRect(int64_t l, int64_t t, int64_t r, int64_t b) { return RECT{Clamp(l), Clamp(t), Clamp(r), Clamp(b)}; }

RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (Empty(r)) r = RECT{};
    return r;
}

RECT Union(const RECT& a, const RECT& b) {
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

int64_t Area(const RECT& r) { return Empty(r) ? 0 : int64_t(r.right - r.left) * (r.bottom - r.top); }

// Adds r to a list of rectangles, merging it with those it overlaps; a long list is
// merged pairwise where that adds the least area.
void AddRect(std::vector<RECT>& list, RECT r) {
    if (Empty(r)) return;
    for (size_t i = 0; i < list.size();) {
        if (!Empty(Intersect(list[i], r))) {
            r = Union(r, list[i]);
            list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
            i = 0;
        } else {
            ++i;
        }
    }
    list.push_back(r);
    while (list.size() > kMaxDamageRects) {
        size_t bi = 0, bj = 1;
        int64_t best = INT64_MAX;
        for (size_t i = 0; i < list.size(); ++i)
            for (size_t j = i + 1; j < list.size(); ++j) {
                int64_t cost = Area(Union(list[i], list[j])) - Area(list[i]) - Area(list[j]);
                if (cost < best) best = cost, bi = i, bj = j;
            }
        RECT u = Union(list[bi], list[bj]);
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(bj));
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(bi));
        AddRect(list, u);
    }
}

// ---------------------------------------------------------------------------
// Pixels: the shared vector kernels (PixelVec.h).

#define COMPOSE_INLINE PIXVEC_INLINE
using pixvec::AddSaturated;
using pixvec::Factor;
using pixvec::Scale;
using pixvec::Vec;

// Premultiplied source (its alpha and colour first scaled by ca when it is below 255) over d.
template <class P, class C>
COMPOSE_INLINE P OverPremultiplied(P d, P s, bool scale, C caf) {
    P t = scale ? Scale<P, C>(s, caf) : s;
    return AddSaturated<P, C>(t, Scale<P, C>(d, Factor<P, C>(255u - (t >> 24)))) | 0xFF000000u;
}

// s * ca + d * (255 - ca), rounded once.
template <class P, class C>
COMPOSE_INLINE P Mix(P d, P s, C ca, C inv) {
    C rb = reinterpret_cast<C>(s & 0x00FF00FFu) * ca + reinterpret_cast<C>(d & 0x00FF00FFu) * inv +
           static_cast<uint16_t>(0x80);
    rb = (rb + (rb >> 8)) >> 8;
    C ag = reinterpret_cast<C>((s >> 8) & 0x00FF00FFu) * ca + reinterpret_cast<C>((d >> 8) & 0x00FF00FFu) * inv +
           static_cast<uint16_t>(0x80);
    ag = (ag + (ag >> 8)) >> 8;
    return reinterpret_cast<P>(rb) | (reinterpret_cast<P>(ag) << 8) | 0xFF000000u;
}

// d[i] = f(d[i], s[i]) for n pixels; the last few go through the same vector code.
template <class P, class F>
COMPOSE_INLINE void Run(uint32_t* d, const uint32_t* s, int n, F f) {
    constexpr int k = static_cast<int>(sizeof(P) / 4);
    int i = 0;
    for (; i + k <= n; i += k) {
        P dv, sv;
        std::memcpy(&dv, d + i, sizeof(P));
        std::memcpy(&sv, s + i, sizeof(P));
        dv = f(dv, sv);
        std::memcpy(d + i, &dv, sizeof(P));
    }
    if (i < n) {
        size_t bytes = static_cast<size_t>(n - i) * 4;
        P dv{}, sv{};
        std::memcpy(&dv, d + i, bytes);
        std::memcpy(&sv, s + i, bytes);
        dv = f(dv, sv);
        std::memcpy(d + i, &dv, bytes);
    }
}

enum Mode { kOpaque = 1, kPushed, kAlpha, kKey, kKeyAlpha };

// One span of a window's pixels onto a row of the screen.
template <int N>
COMPOSE_INLINE void PaintSpan(int mode, uint32_t ca, uint32_t key, uint32_t* dp, const uint32_t* sp, int n) {
    using P = typename Vec<N>::P;
    using C = typename Vec<N>::C;
    C caf = reinterpret_cast<C>(P{} + (ca | (ca << 16)));
    C inv = reinterpret_cast<C>(P{} + ((255 - ca) | ((255 - ca) << 16)));
    struct Copy {
        COMPOSE_INLINE P operator()(P, P s) const { return s | 0xFF000000u; }
    };
    struct Over {
        bool scale;
        C caf;
        COMPOSE_INLINE P operator()(P d, P s) const { return OverPremultiplied<P, C>(d, s, scale, caf); }
    };
    struct Blend {
        C caf, inv;
        COMPOSE_INLINE P operator()(P d, P s) const { return Mix<P, C>(d, s, caf, inv); }
    };
    struct Keyed {
        uint32_t key;
        COMPOSE_INLINE P operator()(P d, P s) const {
            P m = reinterpret_cast<P>((s & 0x00FFFFFFu) == key);
            return (d & m) | ((s | 0xFF000000u) & ~m);
        }
    };
    struct KeyedBlend {
        uint32_t key;
        C caf, inv;
        COMPOSE_INLINE P operator()(P d, P s) const {
            P m = reinterpret_cast<P>((s & 0x00FFFFFFu) == key);
            return (d & m) | (Mix<P, C>(d, s, caf, inv) & ~m);
        }
    };
    switch (mode) {
        case kOpaque: Run<P>(dp, sp, n, Copy{}); break;
        case kPushed:
            if (ca == 255) Run<P>(dp, sp, n, Over{false, caf});
            else Run<P>(dp, sp, n, Over{true, caf});
            break;
        case kAlpha: Run<P>(dp, sp, n, Blend{caf, inv}); break;
        case kKey: Run<P>(dp, sp, n, Keyed{key}); break;
        case kKeyAlpha: Run<P>(dp, sp, n, KeyedBlend{key, caf, inv}); break;
        default: break;
    }
}

void PaintSpan16(int mode, uint32_t ca, uint32_t key, uint32_t* dp, const uint32_t* sp, int n) {
    PaintSpan<16>(mode, ca, key, dp, sp, n);
}

#if defined(__x86_64__) && defined(__GNUC__)
__attribute__((target("avx2"))) void PaintSpan32(int mode, uint32_t ca, uint32_t key, uint32_t* dp,
                                                 const uint32_t* sp, int n) {
    PaintSpan<32>(mode, ca, key, dp, sp, n);
}
using SpanPainter = void (*)(int, uint32_t, uint32_t, uint32_t*, const uint32_t*, int);
// Static initialisers may run before the processor's features were read.
const bool kHaveWide = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();
SpanPainter paintSpan = kHaveWide ? PaintSpan32 : PaintSpan16;
#else
constexpr bool kHaveWide = false;
auto paintSpan = PaintSpan16;
#endif

// ---------------------------------------------------------------------------
// Layers: what each visible top-level window puts on the screen.

struct Layer {
    ComposedWnd seen;
    const uint32_t* src = nullptr;
    int64_t stride = 0;  // pixels
    int64_t ox = 0, oy = 0;  // screen position of the source's pixel (0, 0)
    RECT box{};               // bounds of rects
    std::vector<RECT> rects;  // what it covers, screen coordinates, y-x banded
};

struct Span {
    int x0, x1;
};

void Paint(const Layer& L, uint32_t* row, int y, int x0, int x1) {
    const uint32_t* sp = L.src + (int64_t(y) - L.oy) * L.stride + (int64_t(x0) - L.ox);
    paintSpan(L.seen.mode, L.seen.alpha, L.seen.key, row + x0, sp, x1 - x0);
}

uint32_t Pixel(COLORREF c) {
    return (static_cast<uint32_t>(GetRValue(c)) << 16) | (static_cast<uint32_t>(GetGValue(c)) << 8) | GetBValue(c);
}

std::vector<Layer> BuildLayers() {
    auto& s = S();
    std::vector<Layer> layers;
    Wnd* desk = W(s.desktop);
    if (!desk) return layers;
    for (HWND h : desk->children) {
        Wnd* w = W(h);
        if (!w || !(w->style & WS_VISIBLE) || (w->style & WS_MINIMIZE)) continue;
        Layer L;
        L.seen.hwnd = h;
        RECT wr = WindowRectScreen(w);
        L.seen.rect = MakeRect(wr.left, wr.top, wr.right, wr.bottom);
        bool pushed = (w->exStyle & WS_EX_LAYERED) && w->hasLayerImage;
        int sw, sh;
        if (pushed) {
            L.src = reinterpret_cast<const uint32_t*>(w->layerImage.data());
            sw = w->layerW;
            sh = w->layerH;
        } else {
            if (w->surface.empty()) EnsureSurface(w);
            L.src = reinterpret_cast<const uint32_t*>(w->surface.data());
            sw = w->surfW;
            sh = w->surfH;
        }
        if (!L.src) sw = sh = 0;
        bool attrs = !pushed && (w->exStyle & WS_EX_LAYERED);
        uint32_t ca = pushed ? w->pushAlpha : (attrs && (w->layerFlags & LWA_ALPHA)) ? w->layerAlpha : 255;
        bool key = attrs && (w->layerFlags & LWA_COLORKEY);
        L.seen.mode = pushed ? kPushed : key ? (ca < 255 ? kKeyAlpha : kKey) : ca < 255 ? kAlpha : kOpaque;
        L.seen.alpha = ca;
        L.seen.key = key ? Pixel(w->layerKey) : 0;
        L.seen.region = w->region;
        L.seen.src = reinterpret_cast<const uint8_t*>(L.src);
        L.seen.srcW = sw;
        L.seen.srcH = sh;
        L.stride = sw;
        L.ox = wr.left;
        L.oy = wr.top;
        // What the source has of the window, on the screen.
        int64_t ew = std::min<int64_t>(sw, int64_t(wr.right) - wr.left), eh = std::min<int64_t>(sh, int64_t(wr.bottom) - wr.top);
        RECT extent = Intersect(MakeRect(wr.left, wr.top, wr.left + std::max<int64_t>(ew, 0), wr.top + std::max<int64_t>(eh, 0)),
                                RECT{0, 0, s.screenW, s.screenH});
        if (w->region) {
            std::vector<RECT> rr;
            GdiGetRegionRects(w->region, &rr);  // a region that is gone covers nothing
            for (const RECT& r : rr) {
                RECT x = Intersect(MakeRect(int64_t(r.left) + wr.left, int64_t(r.top) + wr.top, int64_t(r.right) + wr.left,
                                            int64_t(r.bottom) + wr.top),
                                   extent);
                if (!Empty(x)) L.rects.push_back(x);
            }
        } else if (!Empty(extent)) {
            L.rects.push_back(extent);
        }
        for (size_t i = 0; i < L.rects.size(); ++i) L.box = i ? Union(L.box, L.rects[i]) : L.rects[i];
        layers.push_back(std::move(L));
    }
    return layers;
}

// Damage from what changed in the list of windows since the last compose: windows that
// came, went or changed place or attributes, and windows whose order changed.
void DiffLayers(const std::vector<ComposedWnd>& before, const std::vector<Layer>& now) {
    auto find = [&](HWND h) -> const ComposedWnd* {
        for (const auto& c : before)
            if (c.hwnd == h) return &c;
        return nullptr;
    };
    std::vector<HWND> a, b;  // the windows in both lists, in the old and the new order
    for (const Layer& L : now) {
        const ComposedWnd* o = find(L.seen.hwnd);
        if (!o) {
            AddDamage(L.seen.rect);
            continue;
        }
        b.push_back(L.seen.hwnd);
        if (!(*o == L.seen)) {
            AddDamage(o->rect);
            AddDamage(L.seen.rect);
        }
    }
    for (const auto& c : before) {
        bool there = std::any_of(now.begin(), now.end(), [&](const Layer& L) { return L.seen.hwnd == c.hwnd; });
        if (!there) AddDamage(c.rect);
        else a.push_back(c.hwnd);
    }
    if (a == b) return;
    // Only windows outside the longest run kept in order changed what lies over what.
    size_t n = a.size();
    std::vector<bool> kept(n, false);
    if (n <= 512) {
        std::vector<uint16_t> t((n + 1) * (n + 1), 0);
        auto at = [&](size_t i, size_t j) -> uint16_t& { return t[i * (n + 1) + j]; };
        for (size_t i = n; i-- > 0;)
            for (size_t j = n; j-- > 0;)
                at(i, j) = a[i] == b[j] ? static_cast<uint16_t>(at(i + 1, j + 1) + 1) : std::max(at(i + 1, j), at(i, j + 1));
        for (size_t i = 0, j = 0; i < n && j < n;) {
            if (a[i] == b[j]) {
                kept[j] = true;
                ++i, ++j;
            } else if (at(i + 1, j) >= at(i, j + 1)) {
                ++i;
            } else {
                ++j;
            }
        }
    }
    for (size_t j = 0; j < n; ++j)
        if (!kept[j])
            for (const Layer& L : now)
                if (L.seen.hwnd == b[j]) AddDamage(L.seen.rect);
}

// Spans of `have` inside `cover` go to `out`; `rest` gets what `cover` leaves of `have`.
void SplitSpans(const std::vector<Span>& have, const std::vector<Span>& cover, std::vector<Span>* inside,
                std::vector<Span>* rest) {
    size_t j = 0;
    for (const Span& h : have) {
        int x = h.x0;
        while (j < cover.size() && cover[j].x1 <= x) ++j;
        for (size_t k = j; k < cover.size() && cover[k].x0 < h.x1; ++k) {
            int a = std::max(x, cover[k].x0), b = std::min(h.x1, cover[k].x1);
            if (a >= b) continue;
            if (rest && x < a) rest->push_back(Span{x, a});
            if (inside) inside->push_back(Span{a, b});
            x = b;
        }
        if (rest && x < h.x1) rest->push_back(Span{x, h.x1});
    }
}

struct PlanStep {
    size_t layer;
    Span span;
};

void ComposeRect(const std::vector<Layer>& layers, const RECT& d, uint32_t bg) {
    auto& s = S();
    auto* screen = reinterpret_cast<uint32_t*>(s.screen.data());
    std::vector<size_t> active;
    std::vector<int> edges{d.top, d.bottom};
    for (size_t i = 0; i < layers.size(); ++i) {
        if (Empty(Intersect(layers[i].box, d))) continue;
        active.push_back(i);
        for (const RECT& r : layers[i].rects) {
            if (r.top > d.top && r.top < d.bottom) edges.push_back(r.top);
            if (r.bottom > d.top && r.bottom < d.bottom) edges.push_back(r.bottom);
        }
    }
    std::sort(edges.begin(), edges.end());
    edges.erase(std::unique(edges.begin(), edges.end()), edges.end());
    std::vector<Span> needed, cover, inside, rest;
    std::vector<PlanStep> plan;
    // In each band of rows every window covers the same columns: plan once, paint each row.
    for (size_t e = 0; e + 1 < edges.size(); ++e) {
        int y0 = edges[e], y1 = edges[e + 1];
        needed.assign(1, Span{d.left, d.right});
        plan.clear();
        for (size_t i : active) {
            const Layer& L = layers[i];
            if (y0 < L.box.top || y0 >= L.box.bottom) continue;
            cover.clear();
            for (const RECT& r : L.rects) {
                if (r.top > y0) break;
                if (r.bottom <= y0) continue;
                int a = std::max(r.left, d.left), b = std::min(r.right, d.right);
                if (a < b) cover.push_back(Span{a, b});
            }
            if (cover.empty()) continue;
            inside.clear();
            rest.clear();
            bool opaque = L.seen.mode == kOpaque;
            SplitSpans(needed, cover, &inside, opaque ? &rest : nullptr);
            for (const Span& sp : inside) plan.push_back(PlanStep{i, sp});
            if (opaque) {
                needed.swap(rest);
                if (needed.empty()) break;
            }
        }
        for (int y = y0; y < y1; ++y) {
            uint32_t* row = screen + static_cast<size_t>(y) * static_cast<size_t>(s.screenW);
            for (const Span& sp : needed) std::fill(row + sp.x0, row + sp.x1, bg);
            for (auto it = plan.rbegin(); it != plan.rend(); ++it) Paint(layers[it->layer], row, y, it->span.x0, it->span.x1);
        }
    }
}

}  // namespace

bool UseWideComposeKernels(bool wide) {
#if defined(__x86_64__) && defined(__GNUC__)
    paintSpan = wide && kHaveWide ? PaintSpan32 : PaintSpan16;
#endif
    return wide && kHaveWide;
}

void AddDamage(const RECT& r) {
    auto& s = S();
    if (s.damageAll) return;
    AddRect(s.damage, MakeRect(r.left, r.top, r.right, r.bottom));
}

void AddDCDamage(const DCEntry& e) {
    Wnd* t = e.hwnd ? W(e.top) : nullptr;
    if (!t || Empty(e.surfBox)) return;
    RECT tr = WindowRectScreen(t);
    AddDamage(MakeRect(int64_t(e.surfBox.left) + tr.left, int64_t(e.surfBox.top) + tr.top,
                       int64_t(e.surfBox.right) + tr.left, int64_t(e.surfBox.bottom) + tr.top));
}

void Compose() {
    auto& s = S();
    int sw = std::max(s.screenW, 0), sh = std::max(s.screenH, 0);
    size_t bytes = static_cast<size_t>(sw) * static_cast<size_t>(sh) * 4;
    if (s.screen.size() != bytes || s.composedW != sw || s.composedH != sh) {
        s.screen.resize(bytes);
        s.damageAll = true;
        // Screen DCs still out must not draw into the old buffer or past the new one.
        for (const auto& [dc, e] : s.dcs)
            if (!e.hwnd) GdiSetSurfaceDC(dc, s.screen.data(), sw, sh, sw * 4, POINT{0, 0}, 0);
    }
    // DCs still out may have drawn since; what was drawn over the screen itself goes
    // when it is composed again.
    for (const auto& [dc, e] : s.dcs) {
        if (!GdiTakeSurfaceDCDrawn(dc)) continue;
        if (e.hwnd) AddDCDamage(e);
        else s.damageAll = true;
    }
    std::vector<Layer> layers = BuildLayers();
    if (!s.damageAll) DiffLayers(s.composed, layers);
    std::vector<RECT> rects;
    RECT whole{0, 0, sw, sh};
    if (s.damageAll) {
        if (!Empty(whole)) rects.push_back(whole);
    } else {
        for (const RECT& r : s.damage) {
            RECT x = Intersect(r, whole);
            if (!Empty(x)) rects.push_back(x);
        }
    }
    bool all = s.damageAll;
    s.damage.clear();
    s.damageAll = false;
    s.composed.clear();
    for (const Layer& L : layers) s.composed.push_back(L.seen);
    s.composedW = sw;
    s.composedH = sh;
    if (rects.empty() && !all) return;
    uint32_t bg = 0xFF000000u | Pixel(s.desktopColor);
    for (const RECT& r : rects) ComposeRect(layers, r, bg);
    s.composeHistory.push_back(ComposedDamage{++s.composeSerial, all, std::move(rects)});
    while (s.composeHistory.size() > kHistory) s.composeHistory.pop_front();
}

}  // namespace winsys

using namespace winsys;

uint64_t PresentDesktop(uint64_t since, const DesktopShowFn& show) {
    auto lk = Lock();
    auto& s = S();
    Compose();
    std::vector<RECT> rects;
    RECT whole{0, 0, s.screenW, s.screenH};
    bool all = since == 0 || since > s.composeSerial ||
               (since < s.composeSerial && (s.composeHistory.empty() || s.composeHistory.front().serial > since + 1));
    for (const auto& h : s.composeHistory) {
        if (all) break;
        if (h.serial <= since) continue;
        if (h.all) {
            all = true;
            break;
        }
        for (const RECT& r : h.rects) AddRect(rects, r);
    }
    if (all) rects.assign(1, whole);
    if (Empty(whole)) rects.clear();
    if (show) show(reinterpret_cast<const uint32_t*>(s.screen.data()), s.screenW, s.screenH, rects);
    return s.composeSerial;
}
