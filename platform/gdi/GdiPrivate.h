// Private to the graphics layers (gdi, gdiplus): the object table, regions,
// device context state and drawing targets.
#pragma once

#include <atomic>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "GdiInternal.h"

namespace gdi {

// ---------------------------------------------------------------------------
// Regions: y-x banded spans. Canonical form: bands sorted, non-empty, not
// touching an identical neighbour; spans sorted, disjoint and not touching.
struct Span {
    int x0, x1;  // [x0, x1)
    friend bool operator==(const Span&, const Span&) = default;
};
struct Band {
    int y0, y1;  // [y0, y1)
    std::vector<Span> spans;
};

class Region {
public:
    Region() = default;
    explicit Region(const RECT& r);
    static Region FromRows(int top, const std::vector<std::vector<Span>>& rows);  // row i is y = top + i

    bool Empty() const { return FBands.empty(); }
    int Complexity() const;  // NULLREGION, SIMPLEREGION, COMPLEXREGION
    RECT Box() const;
    bool Contains(int x, int y) const;
    bool Intersects(const RECT& r) const;
    void Offset(int dx, int dy);
    std::vector<RECT> Rects() const;
    const std::vector<Band>& Bands() const { return FBands; }
    friend bool operator==(const Region& a, const Region& b);

    static Region Combine(const Region& a, const Region& b, int mode);
    Region Intersect(const RECT& r) const { return Combine(*this, Region(r), RGN_AND); }

private:
    void Append(int y0, int y1, std::vector<Span>&& spans);
    std::vector<Band> FBands;
};

// Scan conversion of polygons at pixel centres (right and bottom edges excluded).
std::vector<std::vector<Span>> PolygonRows(const std::vector<std::vector<POINT>>& polys, int fillMode, int* top);
// Ellipse and round-rectangle shapes covering [l, r) x [t, b).
std::vector<std::vector<Span>> EllipseRows(int l, int t, int r, int b);
std::vector<std::vector<Span>> RoundRectRows(int l, int t, int r, int b, int w, int h);

// ---------------------------------------------------------------------------
// Objects
enum class Kind { Pen, Brush, Font, Bitmap, Region, DC, Palette };

struct Object {
    explicit Object(Kind k) : kind(k) {}
    virtual ~Object() = default;
    Kind kind;
    bool stock = false;
    std::atomic<int> selected{0};  // number of DCs that have it selected now
};

struct PenObj : Object {
    PenObj() : Object(Kind::Pen) {}
    UINT style = PS_SOLID;
    int width = 0;
    COLORREF color = 0;
    bool dcPen = false;  // DC_PEN: the DC's pen colour
};

struct BitmapObj;

struct BrushObj : Object {
    BrushObj() : Object(Kind::Brush) {}
    UINT style = BS_SOLID;
    COLORREF color = 0;
    UINT hatch = 0;
    bool dcBrush = false;  // DC_BRUSH: the DC's brush colour
    // Pattern brushes: a private copy of the bitmap's pixels.
    int patW = 0, patH = 0;
    bool patMono = false;
    std::vector<uint32_t> pattern;
    HBITMAP patSource = 0;
};

struct FontInstance;  // the text engine's resolved font

struct FontObj : Object {
    FontObj() : Object(Kind::Font) {}
    LOGFONT lf;
    std::shared_ptr<FontInstance> inst;  // resolved on first use
    std::mutex mtx;
};

struct BitmapObj : Object {
    BitmapObj() : Object(Kind::Bitmap) {}
    ~BitmapObj() override;
    int width = 0, height = 0;
    int bpp = 32;      // 1 (monochrome) or 32; always stored as 32-bit pixels
    bool dib = false;  // a DIB section: the bits pointer was handed out
    uint8_t* bits = nullptr;
    int stride = 0;
    std::atomic<HDC> selectedInto{0};
    bool Mono() const { return bpp == 1; }
};

struct RegionObj : Object {
    RegionObj() : Object(Kind::Region) {}
    Region rgn;
};

struct DCState {
    HPEN hpen = 0;
    HBRUSH hbrush = 0;
    HFONT hfont = 0;
    HBITMAP hbitmap = 0;
    std::shared_ptr<PenObj> pen;
    std::shared_ptr<BrushObj> brush;
    std::shared_ptr<FontObj> font;
    std::shared_ptr<BitmapObj> bitmap;
    COLORREF textColor = 0;
    COLORREF bkColor = 0xFFFFFF;
    COLORREF dcBrushColor = 0xFFFFFF;
    COLORREF dcPenColor = 0;
    int bkMode = OPAQUE;
    int rop2 = R2_COPYPEN;
    int stretchMode = BLACKONWHITE;
    int polyFillMode = ALTERNATE;
    UINT textAlign = TA_LEFT | TA_TOP;
    int charExtra = 0;
    POINT viewportOrg, windowOrg, brushOrg, curPos;
    std::optional<Region> clip;  // application clip, device coordinates
};

struct DCObj : Object {
    DCObj() : Object(Kind::DC) {}
    bool memory = true;
    HWND hwnd = 0;
    // Surface DCs
    uint8_t* extBits = nullptr;
    int extW = 0, extH = 0, extStride = 0;
    POINT origin;
    std::optional<Region> visRgn;  // surface coordinates
    std::atomic<bool> drawn{false};      // a drawing target was made of it (it may have changed)
    std::atomic<bool> pixelsOut{false};  // its pixels were handed out: it may change at any time
    DCState st;
    std::vector<DCState> saved;
};

HANDLE AddObject(std::shared_ptr<Object> obj);
std::shared_ptr<Object> GetObj(HANDLE h);
template <class T>
std::shared_ptr<T> Get(HANDLE h, Kind k) {
    auto o = GetObj(h);
    if (!o || o->kind != k) return nullptr;
    return std::static_pointer_cast<T>(o);
}
inline std::shared_ptr<DCObj> GetDCObj(HDC h) { return Get<DCObj>(h, Kind::DC); }
inline std::shared_ptr<RegionObj> GetRgn(HRGN h) { return Get<RegionObj>(h, Kind::Region); }
// A brush handle, or a system colour index + 1 as FillRect accepts.
std::shared_ptr<BrushObj> GetBrushArg(HBRUSH h);

// ---------------------------------------------------------------------------
// Drawing targets: a DC's surface with its effective clip, in surface pixels.
struct Target {
    uint8_t* bits = nullptr;
    int stride = 0;
    int w = 0, h = 0;
    bool mono = false;
    std::vector<RECT> clip;  // banded, within the surface
    RECT clipBox{};
    int ox = 0, oy = 0;      // logical -> surface offset
    uint32_t* Row(int y) const { return reinterpret_cast<uint32_t*>(bits + size_t(y) * size_t(stride)); }
    bool Empty() const { return clip.empty(); }
    void IntersectClip(const RECT& surfaceRect);
};

// A target made for reading only (a blit's source, GetPixel) leaves dc.drawn alone.
bool MakeTarget(DCObj& dc, Target& t, bool reading = false);

// Coordinates beyond this magnitude are refused, so that sums of coordinates,
// origins and extents cannot overflow.
constexpr int64_t kMaxCoord = int64_t(1) << 28;
inline bool Sane(std::initializer_list<int64_t> values) {
    for (int64_t v : values)
        if (v > kMaxCoord || v < -kMaxCoord) return false;
    return true;
}
inline bool SaneRect(const RECT* r) { return r && Sane({r->left, r->top, r->right, r->bottom}); }
Region EffectiveClip(const DCObj& dc);  // surface coordinates
RECT SurfaceRect(const DCObj& dc);      // the whole surface, surface coordinates
POINT DeviceToSurfaceOffset(const DCObj& dc);
inline POINT LogicalToDeviceOffset(const DCState& s) {
    return POINT{s.viewportOrg.x - s.windowOrg.x, s.viewportOrg.y - s.windowOrg.y};
}

// Calls f(row, x0, x1) for every clipped piece of the span [x0, x1) on row y (surface coordinates).
template <class F>
void ForSpan(const Target& t, int y, int x0, int x1, F&& f) {
    if (y < t.clipBox.top || y >= t.clipBox.bottom || x0 >= x1) return;
    uint32_t* row = nullptr;
    for (const RECT& c : t.clip) {
        if (c.top > y) break;
        if (y >= c.bottom) continue;
        int a = x0 > c.left ? x0 : c.left;
        int b = x1 < c.right ? x1 : c.right;
        if (a < b) {
            if (!row) row = t.Row(y);
            f(row, a, b);
        }
    }
}
inline bool Visible(const Target& t, int x, int y) {
    if (y < t.clipBox.top || y >= t.clipBox.bottom || x < t.clipBox.left || x >= t.clipBox.right) return false;
    for (const RECT& c : t.clip) {
        if (c.top > y) break;
        if (y < c.bottom && x >= c.left && x < c.right) return true;
    }
    return false;
}

// Pixel values: COLORREF $00BBGGRR -> BGRA pixel with alpha 0.
constexpr uint32_t ColorToPixel(COLORREF c) {
    return ((c & 0xFFu) << 16) | (c & 0xFF00u) | ((c >> 16) & 0xFFu);
}
constexpr COLORREF PixelToColor(uint32_t p) {
    return ((p & 0xFFu) << 16) | (p & 0xFF00u) | ((p >> 16) & 0xFFu);
}
// What a colour becomes on a monochrome surface.
inline uint32_t MonoPixel(COLORREF c) {
    int sum = int(GetRValue(c)) + GetGValue(c) + GetBValue(c);
    return sum >= 384 ? 0x00FFFFFFu : 0u;
}
inline uint32_t TargetPixel(const Target& t, COLORREF c) { return t.mono ? MonoPixel(c) : ColorToPixel(c); }

// Packed pixel arithmetic.
// Every byte of p times k / 255, rounded; two bytes per 16-bit lane at a time.
inline uint32_t ScalePixel(uint32_t p, uint32_t k) {
    uint32_t rb = (p & 0x00FF00FFu) * k + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    uint32_t ag = ((p >> 8) & 0x00FF00FFu) * k + 0x00800080u;
    ag = (ag + ((ag >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return rb | ag;
}

// Byte-wise a + b, each byte saturating at 255.
inline uint32_t AddSaturated(uint32_t a, uint32_t b) {
    uint32_t rb = (a & 0x00FF00FFu) + (b & 0x00FF00FFu);
    uint32_t ag = ((a >> 8) & 0x00FF00FFu) + ((b >> 8) & 0x00FF00FFu);
    rb |= ((rb >> 8) & 0x00010001u) * 0xFF;
    ag |= ((ag >> 8) & 0x00010001u) * 0xFF;
    return (rb & 0x00FF00FFu) | ((ag & 0x00FF00FFu) << 8);
}

// Source over destination, the source premultiplied: s + d * (255 - s.alpha) / 255.
inline uint32_t BlendPremultiplied(uint32_t s, uint32_t d) {
    uint32_t sa = s >> 24;
    if (sa == 255) return s;
    if (s == 0) return d;
    return AddSaturated(s, ScalePixel(d, 255 - sa));
}

uint32_t Rop3(uint8_t code, uint32_t p, uint32_t s, uint32_t d);
uint32_t Rop2(int mode, uint32_t p, uint32_t d);

COLORREF SysColor(int index);

// Solid fills in surface coordinates, clipped, alpha 0 (colour from TargetPixel).
void FillSolid(const Target& t, const RECT& r, uint32_t px);
void FillRowsSolid(const Target& t, int top, int dx, const std::vector<std::vector<Span>>& rows, uint32_t px);

}  // namespace gdi
