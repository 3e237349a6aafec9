// The object table, stock objects, system colours, device contexts and their
// state, clipping, regions and the surface interface of the window system.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <unordered_map>

#include "GdiPrivate.h"

namespace gdi {

namespace {

// Maps handles to shared objects. The mutex guards the map and the handle counter, not the
// contents of the objects, so code that has looked an object up works on it after the lock is
// released.
struct Table {
    std::mutex mtx;
    std::unordered_map<HANDLE, std::shared_ptr<Object>> objects;
    // Above the system-colour arguments FillRect accepts (COLOR_xxx + 1).
    HANDLE next = 0x10000;
};

Table& table() {
    static Table* t = new Table();  // lives until the process ends: objects may be freed late
    return *t;
}

// Holds handles rather than objects, so stock items go through the same table lookups as
// application objects. A slot that stock() does not fill stays 0, and GetStockObject hands that 0
// out.
struct Stock {
    HGDIOBJ objs[20] = {};
    HBITMAP defaultBitmap = 0;
    HBRUSH sysBrushes[COLOR_ENDCOLORS + 1] = {};
};

// The flag is set before the object enters the table, so no lookup can see it unmarked.
// DeleteObject tests it and reports success without removing the object.
HANDLE AddStock(std::shared_ptr<Object> o) {
    o->stock = true;
    return AddObject(std::move(o));
}

std::shared_ptr<BrushObj> MakeBrush(UINT style, COLORREF c) {
    auto b = std::make_shared<BrushObj>();
    b->style = style;
    b->color = c;
    return b;
}
std::shared_ptr<PenObj> MakePen(UINT style, int width, COLORREF c) {
    auto p = std::make_shared<PenObj>();
    p->style = style;
    p->width = width;
    p->color = c;
    return p;
}
std::shared_ptr<FontObj> MakeFont(LONG height, LONG weight, const char* face) {
    auto f = std::make_shared<FontObj>();
    f->lf.lfHeight = height;
    f->lf.lfWeight = weight;
    // Copies at most LF_FACESIZE - 1 characters, so a longer name is cut and the last byte of the
    // array is not written.
    std::strncpy(f->lf.lfFaceName, face, LF_FACESIZE - 1);
    return f;
}

// Builds the shared objects on first use; the initialisation of a function-local static runs once
// even when several threads arrive together. Nothing called inside the lambda may call stock()
// again, since that would re-enter the unfinished initialisation. AddObject, SysColor and the Make
// helpers do not.
const Stock& stock() {
    static Stock* s = [] {
        auto* st = new Stock();
        st->objs[WHITE_BRUSH] = AddStock(MakeBrush(BS_SOLID, RGB(255, 255, 255)));
        st->objs[LTGRAY_BRUSH] = AddStock(MakeBrush(BS_SOLID, RGB(192, 192, 192)));
        st->objs[GRAY_BRUSH] = AddStock(MakeBrush(BS_SOLID, RGB(128, 128, 128)));
        st->objs[DKGRAY_BRUSH] = AddStock(MakeBrush(BS_SOLID, RGB(64, 64, 64)));
        st->objs[BLACK_BRUSH] = AddStock(MakeBrush(BS_SOLID, RGB(0, 0, 0)));
        st->objs[NULL_BRUSH] = AddStock(MakeBrush(BS_NULL, 0));
        st->objs[WHITE_PEN] = AddStock(MakePen(PS_SOLID, 0, RGB(255, 255, 255)));
        st->objs[BLACK_PEN] = AddStock(MakePen(PS_SOLID, 0, RGB(0, 0, 0)));
        st->objs[NULL_PEN] = AddStock(MakePen(PS_NULL, 0, 0));
        st->objs[OEM_FIXED_FONT] = AddStock(MakeFont(12, FW_NORMAL, "Terminal"));
        st->objs[ANSI_FIXED_FONT] = AddStock(MakeFont(13, FW_NORMAL, "Courier"));
        st->objs[ANSI_VAR_FONT] = AddStock(MakeFont(13, FW_NORMAL, "MS Sans Serif"));
        st->objs[SYSTEM_FONT] = AddStock(MakeFont(16, FW_BOLD, "System"));
        st->objs[DEVICE_DEFAULT_FONT] = AddStock(MakeFont(16, FW_BOLD, "System"));
        st->objs[SYSTEM_FIXED_FONT] = AddStock(MakeFont(15, FW_NORMAL, "Fixedsys"));
        st->objs[DEFAULT_GUI_FONT] = AddStock(MakeFont(-11, FW_NORMAL, "MS Shell Dlg"));
        auto dcb = MakeBrush(BS_SOLID, RGB(255, 255, 255));
        // This object is shared by the DCs that select it, so the changeable colour is not kept
        // here: SetDCBrushColor writes dcBrushColor in the state of one DC. The pen below works
        // the same way with dcPenColor.
        dcb->dcBrush = true;
        st->objs[DC_BRUSH] = AddStock(dcb);
        auto dcp = MakePen(PS_SOLID, 0, 0);
        dcp->dcPen = true;
        st->objs[DC_PEN] = AddStock(dcp);
        auto pal = std::make_shared<Object>(Kind::Palette);
        st->objs[DEFAULT_PALETTE] = AddStock(pal);
        auto bmp = std::make_shared<BitmapObj>();
        bmp->width = bmp->height = 1;
        bmp->bpp = 1;
        // One pixel takes 4 bytes in memory even at 1 bit per pixel, so a 1x1 bitmap has a stride
        // of 4. The pixels come from calloc because the destructor of BitmapObj releases them with
        // free.
        bmp->stride = 4;
        bmp->bits = static_cast<uint8_t*>(std::calloc(1, 4));
        st->defaultBitmap = AddStock(bmp);
        // The bound is inclusive because both the colour table and sysBrushes have COLOR_ENDCOLORS
        // + 1 entries.
        for (int i = 0; i <= COLOR_ENDCOLORS; ++i) st->sysBrushes[i] = AddStock(MakeBrush(BS_SOLID, SysColor(i)));
        return st;
    }();
    return *s;
}

// Windows 10's default scheme, the one the module was last used with.
const COLORREF kSysColors[COLOR_ENDCOLORS + 1] = {
    RGB(200, 200, 200),  // COLOR_SCROLLBAR
    RGB(0, 0, 0),        // COLOR_BACKGROUND
    RGB(153, 180, 209),  // COLOR_ACTIVECAPTION
    RGB(191, 205, 219),  // COLOR_INACTIVECAPTION
    RGB(240, 240, 240),  // COLOR_MENU
    RGB(255, 255, 255),  // COLOR_WINDOW
    RGB(100, 100, 100),  // COLOR_WINDOWFRAME
    RGB(0, 0, 0),        // COLOR_MENUTEXT
    RGB(0, 0, 0),        // COLOR_WINDOWTEXT
    RGB(0, 0, 0),        // COLOR_CAPTIONTEXT
    RGB(180, 180, 180),  // COLOR_ACTIVEBORDER
    RGB(244, 247, 252),  // COLOR_INACTIVEBORDER
    RGB(171, 171, 171),  // COLOR_APPWORKSPACE
    RGB(0, 120, 215),    // COLOR_HIGHLIGHT
    RGB(255, 255, 255),  // COLOR_HIGHLIGHTTEXT
    RGB(240, 240, 240),  // COLOR_BTNFACE
    RGB(160, 160, 160),  // COLOR_BTNSHADOW
    RGB(109, 109, 109),  // COLOR_GRAYTEXT
    RGB(0, 0, 0),        // COLOR_BTNTEXT
    RGB(0, 0, 0),        // COLOR_INACTIVECAPTIONTEXT
    RGB(255, 255, 255),  // COLOR_BTNHIGHLIGHT
    RGB(105, 105, 105),  // COLOR_3DDKSHADOW
    RGB(227, 227, 227),  // COLOR_3DLIGHT
    RGB(0, 0, 0),        // COLOR_INFOTEXT
    RGB(255, 255, 225),  // COLOR_INFOBK
    RGB(0, 0, 0),        // 25, unused
    RGB(0, 102, 204),    // COLOR_HOTLIGHT
    RGB(185, 209, 234),  // COLOR_GRADIENTACTIVECAPTION
    RGB(215, 228, 242),  // COLOR_GRADIENTINACTIVECAPTION
    RGB(0, 120, 215),    // COLOR_MENUHILIGHT
    RGB(240, 240, 240),  // COLOR_MENUBAR
};

// Counts the DC slots that hold the object; DeleteObject refuses while the count is above zero. A
// null object is skipped, which covers the bitmap slot of a surface DC.
void Select(const std::shared_ptr<Object>& o) {
    if (o) ++o->selected;
}
void Deselect(const std::shared_ptr<Object>& o) {
    if (o) --o->selected;
}

// Counts the objects of a state that has just become the current one of a DC, and records the DC
// in its bitmap. The stock bitmap is left out because many memory DCs hold it at once, while
// selectedInto can name one DC. Each call needs a matching ReleaseState on the same state, or the
// objects stay undeletable.
void AcquireState(DCState& s, HDC dc) {
    Select(s.pen);
    Select(s.brush);
    Select(s.font);
    Select(s.bitmap);
    if (s.bitmap && !s.bitmap->stock) s.bitmap->selectedInto = dc;
}
void ReleaseState(DCState& s, HDC dc) {
    Deselect(s.pen);
    Deselect(s.brush);
    Deselect(s.font);
    Deselect(s.bitmap);
    if (s.bitmap && !s.bitmap->stock) {
        HDC expected = dc;
        // Clears the owner if it still names this DC; a bitmap that meanwhile belongs to another
        // DC keeps its owner.
        s.bitmap->selectedInto.compare_exchange_strong(expected, 0);
    }
}

// Fills in the default objects but does not count them. The creators call AcquireState afterwards,
// because that needs the DC's handle, which exists once AddObject has returned. A memory DC also
// gets the 1x1 monochrome bitmap, so it can be drawn on before a bitmap is selected.
void InitState(DCState& s, bool memory) {
    const Stock& st = stock();
    s.hpen = st.objs[BLACK_PEN];
    s.pen = Get<PenObj>(s.hpen, Kind::Pen);
    s.hbrush = st.objs[WHITE_BRUSH];
    s.brush = Get<BrushObj>(s.hbrush, Kind::Brush);
    s.hfont = st.objs[SYSTEM_FONT];
    s.font = Get<FontObj>(s.hfont, Kind::Font);
    if (memory) {
        s.hbitmap = st.defaultBitmap;
        s.bitmap = Get<BitmapObj>(s.hbitmap, Kind::Bitmap);
    }
}

// A 0 handle removes the clip and a valid one is copied, so the caller may change or delete its
// region afterwards. A handle that is not a region leaves dst as it was.
void SetRegionOrNull(std::optional<Region>& dst, HRGN rgn) {
    if (!rgn) {
        dst.reset();
        return;
    }
    if (auto r = GetRgn(rgn)) dst = r->rgn;
}

// Gives zeroed pixels, or null for a size that is not positive, is over a limit or cannot be
// allocated. Pixels take 4 bytes at either depth, so a width of 10 has a stride of 40 even for a
// monochrome bitmap; bpp records the format. The caller takes ownership and wraps the pointer in a
// shared_ptr.
BitmapObj* NewBitmap(int w, int h, int bpp) {
    if (w <= 0 || h <= 0 || w > GDI_MAX_BITMAP_DIM || h > GDI_MAX_BITMAP_DIM) return nullptr;
    // The product is formed in 64 bits, since two sides that each pass the limit above could
    // overflow an int when multiplied.
    if (int64_t(w) * h > GDI_MAX_BITMAP_PIXELS) return nullptr;
    auto* b = new BitmapObj();
    b->width = w;
    b->height = h;
    b->bpp = bpp;
    b->stride = w * 4;
    b->bits = static_cast<uint8_t*>(std::calloc(size_t(w) * size_t(h), 4));
    if (!b->bits) {
        delete b;
        return nullptr;
    }
    return b;
}

}  // namespace

// Runs when the last shared_ptr goes, which may be later than DeleteObject if another caller still
// holds the bitmap. The pixel pointer that CreateDIBSection handed out ends its life here too.
BitmapObj::~BitmapObj() { std::free(bits); }

// Handles are counted upwards and a removed one is not put back for reuse, so a stale handle finds
// nothing instead of an unrelated newer object.
HANDLE AddObject(std::shared_ptr<Object> obj) {
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mtx);
    HANDLE h = t.next++;
    t.objects.emplace(h, std::move(obj));
    return h;
}

// The shared_ptr is copied under the lock, so the object stays alive for the caller even if
// another thread removes the handle straight afterwards.
std::shared_ptr<Object> GetObj(HANDLE h) {
    if (!h) return nullptr;
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mtx);
    auto it = t.objects.find(h);
    return it == t.objects.end() ? nullptr : it->second;
}

// Locals are destroyed in reverse order, so keep has to be declared before the lock to outlive it.
// Otherwise the destructor of the object, which for a bitmap frees its pixels, would run with the
// whole table locked.
static bool RemoveObj(HANDLE h) {
    std::shared_ptr<Object> keep;  // destroyed outside the lock
    Table& t = table();
    std::lock_guard<std::mutex> lock(t.mtx);
    auto it = t.objects.find(h);
    if (it == t.objects.end()) return false;
    keep = std::move(it->second);
    t.objects.erase(it);
    return true;
}

// An index outside the table gives 0, the same value as black, so the result alone does not tell a
// bad index from a black entry.
COLORREF SysColor(int index) {
    if (index < 0 || index > COLOR_ENDCOLORS) return 0;
    return kSysColors[index];
}

// Accepts the small numbers COLOR_xxx + 1 in place of a handle. For example 6 means index 5,
// COLOR_WINDOW, and gives the white brush in sysBrushes[5]. Real handles start at 0x10000, so the
// two ranges cannot meet.
std::shared_ptr<BrushObj> GetBrushArg(HBRUSH h) {
    if (h >= 1 && h <= HBRUSH(COLOR_ENDCOLORS + 1)) return Get<BrushObj>(stock().sysBrushes[h - 1], Kind::Brush);
    return Get<BrushObj>(h, Kind::Brush);
}

// Cuts each clip rectangle to r, drops those left empty and rebuilds the bounding box. With clips
// {0,0,10,10} and {20,0,30,10}, an r of {5,2,25,8} leaves {5,2,10,8} and {20,2,25,8}, and clipBox
// becomes {5,2,25,8}. The order of the rectangles is kept.
void Target::IntersectClip(const RECT& r) {
    std::vector<RECT> out;
    for (const RECT& c : clip) {
        RECT x{std::max(c.left, r.left), std::max(c.top, r.top), std::min(c.right, r.right), std::min(c.bottom, r.bottom)};
        if (x.left < x.right && x.top < x.bottom) out.push_back(x);
    }
    clip = std::move(out);
    if (clip.empty()) {
        clipBox = RECT{};
        return;
    }
    clipBox = clip.front();
    for (const RECT& c : clip) {
        clipBox.left = std::min(clipBox.left, c.left);
        clipBox.top = std::min(clipBox.top, c.top);
        clipBox.right = std::max(clipBox.right, c.right);
        clipBox.bottom = std::max(clipBox.bottom, c.bottom);
    }
}

// The whole drawable area in surface pixels. A memory DC takes it from the bitmap selected at the
// moment, so it changes with SelectObject; without a bitmap it is empty.
RECT SurfaceRect(const DCObj& dc) {
    if (dc.memory) return dc.st.bitmap ? RECT{0, 0, dc.st.bitmap->width, dc.st.bitmap->height} : RECT{};
    return RECT{0, 0, dc.extW, dc.extH};
}

// In a memory DC device and surface coordinates are the same. In a surface DC the origin is added
// to go from device to surface, and subtracted to go back.
POINT DeviceToSurfaceOffset(const DCObj& dc) { return dc.memory ? POINT{0, 0} : dc.origin; }

// Intersects the surface, the system clip and the application clip, in surface coordinates. The
// first two are already in that space; the application clip is in device coordinates and is
// shifted on a copy. With origin (100,50) a clip of {0,0,10,10} becomes {100,50,110,60}. Starting
// from the surface rectangle keeps the result inside the pixels whatever the clips hold.
Region EffectiveClip(const DCObj& dc) {
    Region r(SurfaceRect(dc));
    if (dc.visRgn) r = Region::Combine(r, *dc.visRgn, RGN_AND);
    if (dc.st.clip) {
        Region app = *dc.st.clip;
        POINT o = DeviceToSurfaceOffset(dc);
        app.Offset(o.x, o.y);
        r = Region::Combine(r, app, RGN_AND);
    }
    return r;
}

// Prepares what a drawing call needs: the pixels, the clip in surface coordinates, and the offset
// from logical to surface coordinates. A false result means nothing may be drawn. A call that is
// not a read marks the DC as drawn first, even if the target then fails or its clip is empty, so
// GdiTakeSurfaceDCDrawn can report more than was changed but does not miss a call.
bool MakeTarget(DCObj& dc, Target& t, bool reading) {
    if (!reading) dc.drawn = true;
    if (dc.memory) {
        if (!dc.st.bitmap || !dc.st.bitmap->bits) return false;
        t.bits = dc.st.bitmap->bits;
        t.stride = dc.st.bitmap->stride;
        t.w = dc.st.bitmap->width;
        t.h = dc.st.bitmap->height;
        t.mono = dc.st.bitmap->Mono();
    } else {
        if (!dc.extBits) return false;
        t.bits = dc.extBits;
        t.stride = dc.extStride;
        t.w = dc.extW;
        t.h = dc.extH;
        t.mono = false;
    }
    POINT o = DeviceToSurfaceOffset(dc);
    // Clips of one rectangle (the usual case) are intersected without building regions:
    // every blit and fill of a control's paint makes a target.
    auto single = [](const Region& r, RECT& box) {
        if (r.Empty()) {
            box = RECT{};
            return true;
        }
        // A region counts as one rectangle if it has one band holding one span; its bounding box
        // is then the region itself. Anything else returns false and leaves box untouched.
        if (r.Bands().size() != 1 || r.Bands()[0].spans.size() != 1) return false;
        box = r.Box();
        return true;
    };
    // The box starts as the whole surface and can only shrink, so the short path obeys the same
    // bounds as EffectiveClip.
    RECT box{0, 0, t.w, t.h}, part;
    bool simple = true;
    if (dc.visRgn) {
        if ((simple = single(*dc.visRgn, part)))
            box = RECT{std::max(box.left, part.left), std::max(box.top, part.top), std::min(box.right, part.right),
                       std::min(box.bottom, part.bottom)};
    }
    // Skipped once the system clip has proved complex, since the result then comes from
    // EffectiveClip, which applies both clips again from the start.
    if (simple && dc.st.clip) {
        if ((simple = single(*dc.st.clip, part))) {
            // The box is within the surface, so the clamped results fit.
            box = RECT{LONG(std::max<int64_t>(box.left, int64_t(part.left) + o.x)),
                       LONG(std::max<int64_t>(box.top, int64_t(part.top) + o.y)),
                       LONG(std::min<int64_t>(box.right, int64_t(part.right) + o.x)),
                       LONG(std::min<int64_t>(box.bottom, int64_t(part.bottom) + o.y))};
        }
    }
    if (simple) {
        // Clips that do not meet leave right at or below left, or bottom at or below top. This
        // becomes an empty list with a zero box, because an inverted rectangle must not reach the
        // drawing loops.
        if (box.right > box.left && box.bottom > box.top) {
            t.clip.assign(1, box);
            t.clipBox = box;
        } else {
            t.clip.clear();
            t.clipBox = RECT{};
        }
    } else {
        Region r = EffectiveClip(dc);
        t.clip = r.Rects();
        t.clipBox = r.Box();
    }
    // The stored origins are range-checked before they are added up, so the sums below cannot
    // overflow.
    if (!Sane({dc.st.viewportOrg.x, dc.st.viewportOrg.y, dc.st.windowOrg.x, dc.st.windowOrg.y, o.x, o.y})) return false;
    POINT l = LogicalToDeviceOffset(dc.st);
    // Adding ox and oy takes a logical point straight to a surface pixel. With a surface origin of
    // x 100 and a logical offset of 7, ox is 107 and logical x 3 lands on pixel 110.
    t.ox = o.x + l.x;
    t.oy = o.y + l.y;
    return true;
}

}  // namespace gdi

using namespace gdi;

// ---------------------------------------------------------------------------
// Device contexts
HDC CreateCompatibleDC(HDC hdc) {
    // The argument is checked but nothing is copied from it, and 0 is accepted. The new DC starts
    // on the 1x1 monochrome bitmap, so CreateCompatibleBitmap called with this DC gives a
    // monochrome bitmap until a colour one is selected.
    if (hdc && !GetDCObj(hdc)) return 0;
    auto dc = std::make_shared<DCObj>();
    dc->memory = true;
    InitState(dc->st, true);
    HDC h = AddObject(dc);
    AcquireState(dc->st, h);
    return h;
}

// Releasing the state first lets the DC's objects be deleted, and its bitmap be selected
// elsewhere. The local shared_ptr keeps the DC alive until the function returns, even though its
// handle is removed before that.
BOOL DeleteDC(HDC hdc) {
    auto dc = GetDCObj(hdc);
    if (!dc) return FALSE;
    ReleaseState(dc->st, hdc);
    dc->saved.clear();
    RemoveObj(hdc);
    return TRUE;
}

int SaveDC(HDC hdc) {
    auto dc = GetDCObj(hdc);
    if (!dc) return 0;
    // The copy shares ownership of its objects but does not raise their selection counts; these
    // follow the current state alone. The returned depth starts at 1 and can be passed to
    // RestoreDC.
    dc->saved.push_back(dc->st);
    return int(dc->saved.size());
}

BOOL RestoreDC(HDC hdc, int n) {
    auto dc = GetDCObj(hdc);
    if (!dc || n == 0) return FALSE;
    int count = int(dc->saved.size());
    // A positive n names a level and a negative one counts back from the newest. With three saved
    // states, 1 gives index 0, and -1 gives 3 - 1 = 2. Zero was refused above, and a result
    // outside the stack fails without changing the DC.
    int index = n < 0 ? count + n : n - 1;
    if (index < 0 || index >= count) return FALSE;
    DCState restored = dc->saved[size_t(index)];
    // A bitmap that went into another DC meanwhile stays where it is.
    if (restored.bitmap && restored.bitmap != dc->st.bitmap && !restored.bitmap->stock && restored.bitmap->selectedInto != 0) {
        // The DC then keeps its current bitmap, handle and object together, while the rest of the
        // saved state is still restored.
        restored.bitmap = dc->st.bitmap;
        restored.hbitmap = dc->st.hbitmap;
    }
    // The old state is released before the new one is acquired. If both hold the same bitmap, the
    // reverse order would clear the owner that had just been recorded.
    ReleaseState(dc->st, hdc);
    dc->st = std::move(restored);
    AcquireState(dc->st, hdc);
    // Drops the restored level and the newer ones. Restoring index 0 of three empties the stack;
    // restoring index 2 leaves two.
    dc->saved.resize(size_t(index));
    return TRUE;
}

// A pen, brush or font into its slot of a DC, the selection counts kept; the handle it replaces.
template <class T, class H>
static HGDIOBJ SwapSelected(std::shared_ptr<T>& slot, H& handle, const std::shared_ptr<Object>& o, HGDIOBJ h) {
    // The cast below is unchecked, so the caller must have matched the object's kind to the slot.
    // The old object is uncounted before the slot is overwritten, as the slot may hold its last
    // reference. Selecting the same object again leaves its count unchanged.
    HGDIOBJ old = handle;
    Deselect(slot);
    slot = std::static_pointer_cast<T>(o);
    handle = h;
    Select(slot);
    return old;
}

// Returns the handle that was replaced, so that the caller can put it back later. An unknown DC or
// object gives 0 and changes nothing.
HGDIOBJ SelectObject(HDC hdc, HGDIOBJ h) {
    auto dc = GetDCObj(hdc);
    auto o = GetObj(h);
    if (!dc || !o) return 0;
    DCState& s = dc->st;
    HGDIOBJ old = 0;
    switch (o->kind) {
        case Kind::Pen:
            return SwapSelected(s.pen, s.hpen, o, h);
        case Kind::Brush:
            return SwapSelected(s.brush, s.hbrush, o, h);
        case Kind::Font:
            return SwapSelected(s.font, s.hfont, o, h);
        case Kind::Bitmap: {
            if (!dc->memory) return 0;
            auto b = std::static_pointer_cast<BitmapObj>(o);
            // Has to come before the ownership test, which would refuse the bitmap because its
            // owner is already set to this DC.
            if (b == s.bitmap) return h;
            if (!b->stock) {
                HDC expected = 0;
                // Testing and claiming are one atomic step, so two threads cannot both put the
                // bitmap into their DCs. The claim comes before the old bitmap is let go, so a
                // refusal leaves the DC as it was.
                if (!b->selectedInto.compare_exchange_strong(expected, hdc)) return 0;  // in another DC
            }
            old = s.hbitmap;
            if (s.bitmap && !s.bitmap->stock) s.bitmap->selectedInto = 0;
            Deselect(s.bitmap);
            s.bitmap = b;
            s.hbitmap = h;
            Select(s.bitmap);
            return old;
        }
        case Kind::Region:
            // A region is copied into the clip instead of being held, so the result here is the
            // complexity code of the clip and not a previous handle.
            return HGDIOBJ(SelectClipRgn(hdc, h));
        default:
            return 0;
    }
}

HGDIOBJ GetCurrentObject(HDC hdc, UINT type) {
    auto dc = GetDCObj(hdc);
    if (!dc) return 0;
    switch (type) {
        case OBJ_PEN: return dc->st.hpen;
        case OBJ_BRUSH: return dc->st.hbrush;
        case OBJ_FONT: return dc->st.hfont;
        case OBJ_BITMAP: return dc->st.hbitmap;
        case OBJ_PAL: return stock().objs[DEFAULT_PALETTE];
        default: return 0;
    }
}

int GetDeviceCaps(HDC hdc, int index) {
    auto dc = GetDCObj(hdc);
    if (!dc) return 0;
    RECT r = SurfaceRect(*dc);
    // A memory DC reports a fixed 1920 by 1080 screen, whatever the size of its bitmap; a surface
    // DC reports its surface.
    int w = dc->memory ? 1920 : r.right, h = dc->memory ? 1080 : r.bottom;
    switch (index) {
        case LOGPIXELSX:
        case LOGPIXELSY: return 96;
        case BITSPIXEL: return (dc->memory && dc->st.bitmap && dc->st.bitmap->Mono()) ? 1 : 32;
        case PLANES: return 1;
        case HORZRES: return w;
        case VERTRES: return h;
        // Converts pixels to millimetres at the 96 dpi reported above: w * 25.4 / 96, scaled by
        // ten to stay in integers. A width of 1920 gives 508, and a height of 1080 gives 285 after
        // the fraction is dropped.
        case HORZSIZE: return w * 254 / 960;
        case VERTSIZE: return h * 254 / 960;
        case NUMCOLORS: return -1;
        case RASTERCAPS: return RC_BITBLT | RC_STRETCHBLT | RC_DI_BITMAP;
        case SIZEPALETTE: return 0;
        default: return 0;
    }
}

HWND WindowFromDC(HDC hdc) {
    auto dc = GetDCObj(hdc);
    return dc ? dc->hwnd : 0;
}

BOOL GdiFlush() { return TRUE; }

// ---------------------------------------------------------------------------
// Coordinates and attributes
#define DC_OR(ret)           \
    auto dc = GetDCObj(hdc);    \
    if (!dc) return ret;     \
    DCState& s = dc->st;     \
    (void)s

namespace {

// The origin field's value into *old, then the new origin; false for no context or an
// origin beyond what coordinates can hold.
BOOL SetOrigin(HDC hdc, POINT DCState::*field, int x, int y, POINT* old) {
    DC_OR(FALSE);
    // Checked before anything is written, so a refused origin leaves both the DC and *old as they
    // were.
    if (!Sane({x, y})) return FALSE;
    if (old) *old = s.*field;
    s.*field = POINT{x, y};
    return TRUE;
}

BOOL GetOrigin(HDC hdc, POINT DCState::*field, POINT* pt) {
    DC_OR(FALSE);
    if (pt) *pt = s.*field;
    return TRUE;
}

// Sets one attribute and answers the one it replaced; Invalid for no context.
template <class T>
T ExchangeAttribute(HDC hdc, T DCState::*field, T v, T invalid) {
    DC_OR(invalid);
    T old = s.*field;
    s.*field = v;
    return old;
}

template <class T>
T GetAttribute(HDC hdc, T DCState::*field, T invalid) {
    DC_OR(invalid);
    return s.*field;
}

}  // namespace

BOOL SetViewportOrgEx(HDC hdc, int x, int y, POINT* old) { return SetOrigin(hdc, &DCState::viewportOrg, x, y, old); }
BOOL GetViewportOrgEx(HDC hdc, POINT* pt) { return GetOrigin(hdc, &DCState::viewportOrg, pt); }
BOOL OffsetViewportOrgEx(HDC hdc, int dx, int dy, POINT* old) {
    DC_OR(FALSE);
    // The sums are formed in 64 bits and tested before the fields change, so a large step is
    // refused instead of wrapping around.
    if (!Sane({int64_t(s.viewportOrg.x) + dx, int64_t(s.viewportOrg.y) + dy})) return FALSE;
    if (old) *old = s.viewportOrg;
    s.viewportOrg.x += dx;
    s.viewportOrg.y += dy;
    return TRUE;
}
BOOL SetWindowOrgEx(HDC hdc, int x, int y, POINT* old) { return SetOrigin(hdc, &DCState::windowOrg, x, y, old); }
BOOL GetWindowOrgEx(HDC hdc, POINT* pt) { return GetOrigin(hdc, &DCState::windowOrg, pt); }
// Device coordinates here are those of the DC, without the surface origin that MakeTarget adds. A
// count of zero or less succeeds and touches nothing, even with a null array.
BOOL LPtoDP(HDC hdc, POINT* pts, int count) {
    DC_OR(FALSE);
    if (!pts && count > 0) return FALSE;
    POINT o = LogicalToDeviceOffset(s);
    for (int i = 0; i < count; ++i) {
        pts[i].x += o.x;
        pts[i].y += o.y;
    }
    return TRUE;
}
// Subtracts the offset that LPtoDP adds, so the two undo each other as long as the origins do not
// change in between.
BOOL DPtoLP(HDC hdc, POINT* pts, int count) {
    DC_OR(FALSE);
    if (!pts && count > 0) return FALSE;
    POINT o = LogicalToDeviceOffset(s);
    for (int i = 0; i < count; ++i) {
        pts[i].x -= o.x;
        pts[i].y -= o.y;
    }
    return TRUE;
}
BOOL SetBrushOrgEx(HDC hdc, int x, int y, POINT* old) { return SetOrigin(hdc, &DCState::brushOrg, x, y, old); }
BOOL GetBrushOrgEx(HDC hdc, POINT* pt) { return GetOrigin(hdc, &DCState::brushOrg, pt); }

COLORREF SetTextColor(HDC hdc, COLORREF v) {
    return ExchangeAttribute<COLORREF>(hdc, &DCState::textColor, v, CLR_INVALID);
}
COLORREF GetTextColor(HDC hdc) { return GetAttribute<COLORREF>(hdc, &DCState::textColor, CLR_INVALID); }
COLORREF SetBkColor(HDC hdc, COLORREF v) { return ExchangeAttribute<COLORREF>(hdc, &DCState::bkColor, v, CLR_INVALID); }
COLORREF GetBkColor(HDC hdc) { return GetAttribute<COLORREF>(hdc, &DCState::bkColor, CLR_INVALID); }
int SetTextCharacterExtra(HDC hdc, int v) {
    // Zero is an ordinary spacing, so a missing DC is reported with 0x80000000 instead.
    return ExchangeAttribute<int>(hdc, &DCState::charExtra, v, int(0x80000000));
}
int GetTextCharacterExtra(HDC hdc) { return GetAttribute<int>(hdc, &DCState::charExtra, int(0x80000000)); }

// An out-of-range mode is refused with 0 and leaves the DC as it was.
int SetBkMode(HDC hdc, int mode) {
    if (!(mode == TRANSPARENT || mode == OPAQUE)) return 0;
    return ExchangeAttribute<int>(hdc, &DCState::bkMode, mode, 0);
}
int GetBkMode(HDC hdc) { return GetAttribute<int>(hdc, &DCState::bkMode, 0); }
int SetROP2(HDC hdc, int mode) {
    // A range test is enough because the mode constants are consecutive from R2_BLACK to R2_WHITE.
    // The check belongs here, as ExchangeAttribute stores whatever it is given.
    if (!(mode >= R2_BLACK && mode <= R2_WHITE)) return 0;
    return ExchangeAttribute<int>(hdc, &DCState::rop2, mode, 0);
}
int GetROP2(HDC hdc) { return GetAttribute<int>(hdc, &DCState::rop2, 0); }
int SetStretchBltMode(HDC hdc, int mode) {
    if (!(mode >= BLACKONWHITE && mode <= HALFTONE)) return 0;
    return ExchangeAttribute<int>(hdc, &DCState::stretchMode, mode, 0);
}
int GetStretchBltMode(HDC hdc) { return GetAttribute<int>(hdc, &DCState::stretchMode, 0); }
int SetPolyFillMode(HDC hdc, int mode) {
    if (!(mode == ALTERNATE || mode == WINDING)) return 0;
    return ExchangeAttribute<int>(hdc, &DCState::polyFillMode, mode, 0);
}
int GetPolyFillMode(HDC hdc) { return GetAttribute<int>(hdc, &DCState::polyFillMode, 0); }

COLORREF SetDCBrushColor(HDC hdc, COLORREF c) {
    // Changes the state of this DC and not the stock brush, so other DCs holding the same brush
    // keep their colour. SaveDC and RestoreDC carry the colour along with the rest of the state.
    return ExchangeAttribute<COLORREF>(hdc, &DCState::dcBrushColor, c, CLR_INVALID);
}
COLORREF SetDCPenColor(HDC hdc, COLORREF c) {
    return ExchangeAttribute<COLORREF>(hdc, &DCState::dcPenColor, c, CLR_INVALID);
}
UINT SetTextAlign(HDC hdc, UINT v) { return ExchangeAttribute<UINT>(hdc, &DCState::textAlign, v, UINT(GDI_ERROR)); }
UINT GetTextAlign(HDC hdc) { return GetAttribute<UINT>(hdc, &DCState::textAlign, UINT(GDI_ERROR)); }

// ---------------------------------------------------------------------------
// Clipping
static int ClipResult(const DCObj& dc) { return EffectiveClip(dc).Complexity(); }

// The surface rectangle in device coordinates. For an 800 by 600 surface with origin (100,50) it
// is {-100,-50,700,550}. It stands in for the application clip when none is set, so that a region
// can be combined with it.
static Region DeviceBounds(const DCObj& dc) {
    RECT r = SurfaceRect(dc);
    POINT o = DeviceToSurfaceOffset(dc);
    return Region(RECT{r.left - o.x, r.top - o.y, r.right - o.x, r.bottom - o.y});
}

// Changes the application clip alone, in device coordinates; the system clip stays in force. A 0
// region with RGN_COPY removes the application clip, and with another mode it is an error.
int ExtSelectClipRgn(HDC hdc, HRGN rgn, int mode) {
    DC_OR(ERROR);
    if (!rgn) {
        if (mode != RGN_COPY) return ERROR;
        s.clip.reset();
        return ClipResult(*dc);
    }
    auto r = GetRgn(rgn);
    if (!r) return ERROR;
    if (mode == RGN_COPY) {
        // Stored by value, so the caller may delete or alter its region right after the call.
        s.clip = r->rgn;
    } else {
        Region cur = s.clip ? *s.clip : DeviceBounds(*dc);
        s.clip = Region::Combine(cur, r->rgn, mode);
    }
    return ClipResult(*dc);
}

int SelectClipRgn(HDC hdc, HRGN rgn) { return ExtSelectClipRgn(hdc, rgn, RGN_COPY); }

// The corners may come in any order: they are sorted first and then shifted to device coordinates.
// Callers check the values with Sane before this addition.
static RECT LogicalToDeviceRect(const DCState& s, int l, int t, int r, int b) {
    POINT o = LogicalToDeviceOffset(s);
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    return RECT{l + o.x, t + o.y, r + o.x, b + o.y};
}

int IntersectClipRect(HDC hdc, int left, int top, int right, int bottom) {
    DC_OR(ERROR);
    if (!Sane({left, top, right, bottom})) return ERROR;
    Region rect(LogicalToDeviceRect(s, left, top, right, bottom));
    // Without an earlier clip the rectangle can be stored as it is, even where it reaches past the
    // surface, because EffectiveClip intersects it with the surface later.
    s.clip = s.clip ? Region::Combine(*s.clip, rect, RGN_AND) : rect;
    return ClipResult(*dc);
}

int ExcludeClipRect(HDC hdc, int left, int top, int right, int bottom) {
    DC_OR(ERROR);
    if (!Sane({left, top, right, bottom})) return ERROR;
    Region rect(LogicalToDeviceRect(s, left, top, right, bottom));
    // A difference needs something to cut from, so a DC without an application clip starts from
    // its whole surface. The system clip is not mixed in here; it may change later and is applied
    // in EffectiveClip.
    Region cur = s.clip ? *s.clip : DeviceBounds(*dc);
    s.clip = Region::Combine(cur, rect, RGN_DIFF);
    return ClipResult(*dc);
}

int OffsetClipRgn(HDC hdc, int dx, int dy) {
    DC_OR(ERROR);
    if (!Sane({dx, dy})) return ERROR;
    // A DC without an application clip has nothing to move and still reports its current
    // complexity. The system clip does not move.
    if (s.clip) s.clip->Offset(dx, dy);
    return ClipResult(*dc);
}

int GetClipBox(HDC hdc, RECT* rect) {
    DC_OR(ERROR);
    if (!rect) return ERROR;
    Region r = EffectiveClip(*dc);
    RECT b = r.Box();
    POINT o = DeviceToSurfaceOffset(*dc);
    POINT l = LogicalToDeviceOffset(s);
    // An empty clip gives a zero rectangle, since taking the offsets off a zero box would leave
    // coordinates that look like a position. Otherwise the box goes from surface to device to
    // logical: left 110 with origin 100 and logical offset 4 becomes 6.
    if (r.Empty())
        *rect = RECT{};
    else
        *rect = RECT{b.left - o.x - l.x, b.top - o.y - l.y, b.right - o.x - l.x, b.bottom - o.y - l.y};
    return r.Complexity();
}

// Copies the application clip alone, in device coordinates, into a region that must already exist.
// The result is 1 when a clip was copied, 0 when none is set, in which case rgn is left as it was,
// and -1 for a bad handle.
int GetClipRgn(HDC hdc, HRGN rgn) {
    DC_OR(-1);
    auto r = GetRgn(rgn);
    if (!r) return -1;
    if (!s.clip) return 0;
    r->rgn = *s.clip;
    return 1;
}

BOOL PtVisible(HDC hdc, int x, int y) {
    DC_OR(FALSE);
    // The origins are tested as well as the point, because all of them are summed below.
    if (!Sane({x, y}) || !Sane({s.viewportOrg.x, s.viewportOrg.y, s.windowOrg.x, s.windowOrg.y})) return FALSE;
    POINT o = DeviceToSurfaceOffset(*dc);
    POINT l = LogicalToDeviceOffset(s);
    return EffectiveClip(*dc).Contains(x + o.x + l.x, y + o.y + l.y) ? TRUE : FALSE;
}

BOOL RectVisible(HDC hdc, const RECT* rect) {
    DC_OR(FALSE);
    if (!SaneRect(rect) || !Sane({s.viewportOrg.x, s.viewportOrg.y, s.windowOrg.x, s.windowOrg.y})) return FALSE;
    POINT o = DeviceToSurfaceOffset(*dc);
    POINT l = LogicalToDeviceOffset(s);
    // This already includes the logical offset, so only the surface origin remains to be added
    // before the test against the clip.
    RECT r = LogicalToDeviceRect(s, rect->left, rect->top, rect->right, rect->bottom);
    r.left += o.x;
    r.right += o.x;
    r.top += o.y;
    r.bottom += o.y;
    (void)l;
    return EffectiveClip(*dc).Intersects(r) ? TRUE : FALSE;
}

// ---------------------------------------------------------------------------
// Objects
BOOL DeleteObject(HGDIOBJ h) {
    auto o = GetObj(h);
    if (!o || o->kind == Kind::DC) return FALSE;
    if (o->stock) return TRUE;
    if (o->selected > 0) return FALSE;
    return RemoveObj(h) ? TRUE : FALSE;
}

HGDIOBJ GetStockObject(int index) {
    if (index < 0 || index >= int(std::size(stock().objs))) return 0;
    return stock().objs[index];
}

UINT GetObjectType(HGDIOBJ h) {
    auto o = GetObj(h);
    if (!o) return 0;
    switch (o->kind) {
        case Kind::Pen: return OBJ_PEN;
        case Kind::Brush: return OBJ_BRUSH;
        case Kind::Font: return OBJ_FONT;
        case Kind::Bitmap: return OBJ_BITMAP;
        case Kind::Region: return OBJ_REGION;
        case Kind::Palette: return OBJ_PAL;
        case Kind::DC: return std::static_pointer_cast<DCObj>(o)->memory ? OBJ_MEMDC : OBJ_DC;
    }
    return 0;
}

// A null out asks for the size needed. A buffer that is too small gives 0 and is not touched, so
// the caller sees a whole structure or none.
template <class T>
static int CopyOut(const T& v, int size, LPVOID out) {
    if (!out) return int(sizeof(T));
    if (size < int(sizeof(T))) return 0;
    std::memcpy(out, &v, sizeof(T));
    return int(sizeof(T));
}

int GetObject(HGDIOBJ h, int size, LPVOID out) {
    auto o = GetObj(h);
    if (!o) return 0;
    switch (o->kind) {
        case Kind::Pen: {
            auto& p = static_cast<PenObj&>(*o);
            LOGPEN lp;
            lp.lopnStyle = p.style;
            lp.lopnWidth = POINT{p.width, 0};
            lp.lopnColor = p.color;
            return CopyOut(lp, size, out);
        }
        case Kind::Brush: {
            auto& b = static_cast<BrushObj&>(*o);
            LOGBRUSH lb;
            lb.lbStyle = b.style;
            lb.lbColor = b.color;
            // For a pattern brush this field carries the handle of the bitmap it was made from,
            // which is also how CreateBrushIndirect reads it.
            lb.lbHatch = b.style == BS_PATTERN ? b.patSource : b.hatch;
            return CopyOut(lb, size, out);
        }
        case Kind::Font:
            return CopyOut(static_cast<FontObj&>(*o).lf, size, out);
        case Kind::Bitmap: {
            auto& b = static_cast<BitmapObj&>(*o);
            DIBSECTION ds;
            ds.dsBm.bmType = 0;
            ds.dsBm.bmWidth = b.width;
            ds.dsBm.bmHeight = b.height;
            // Reports the packed row size that callers expect and not the stride in memory. A
            // monochrome width of 17 needs 17 bits, rounded up to 32, so 4 bytes, while the stored
            // row takes 68.
            ds.dsBm.bmWidthBytes = b.Mono() ? ((b.width + 15) / 16) * 2 : b.width * 4;
            ds.dsBm.bmPlanes = 1;
            ds.dsBm.bmBitsPixel = WORD(b.bpp);
            // Direct access is offered for DIB sections alone; for other bitmaps the pointer is
            // null and their pixels are read through GetDIBits.
            ds.dsBm.bmBits = b.dib ? b.bits : nullptr;
            // A DIB section answers a size query with the full DIBSECTION size. A caller whose
            // buffer is smaller than that still gets the plain bitmap part through the last
            // return.
            if (b.dib && (!out || size >= int(sizeof(DIBSECTION)))) {
                ds.dsBmih.biWidth = b.width;
                // The negative height says that the first row in memory is the top one.
                ds.dsBmih.biHeight = -b.height;
                ds.dsBmih.biBitCount = 32;
                ds.dsBmih.biCompression = BI_RGB;
                ds.dsBmih.biSizeImage = DWORD(b.width) * DWORD(b.height) * 4;
                return CopyOut(ds, size, out);
            }
            return CopyOut(ds.dsBm, size, out);
        }
        default:
            return 0;
    }
}

HBITMAP CreateCompatibleBitmap(HDC hdc, int width, int height) {
    auto dc = hdc ? GetDCObj(hdc) : nullptr;
    if (hdc && !dc) return 0;
    // A zero side gives the shared 1x1 stock bitmap and not an error; a negative one fails in
    // NewBitmap. Deleting the returned handle is harmless to others, because DeleteObject leaves
    // stock objects in place.
    if (width == 0 || height == 0) return stock().defaultBitmap;
    // Follows the bitmap selected at the moment, so the same memory DC can lead to either depth.
    bool mono = dc && dc->memory && dc->st.bitmap && dc->st.bitmap->Mono();
    BitmapObj* b = NewBitmap(width, height, mono ? 1 : 32);
    // The shared_ptr is made from a BitmapObj pointer and remembers that type, so the pixels are
    // freed by the right destructor even though the table holds it as an Object.
    return b ? AddObject(std::shared_ptr<Object>(b)) : 0;
}

HBITMAP CreateBitmap(int width, int height, UINT planes, UINT bitCount, const void* bits) {
    if (planes != 1) return 0;
    if (width == 0 || height == 0) return stock().defaultBitmap;
    if (bitCount != 1 && bitCount != 24 && bitCount != 32) return 0;
    // 24-bit input is widened to the 32-bit layout, so later code has one format for colour
    // bitmaps. Without source bits the pixels stay zero, which is black.
    BitmapObj* b = NewBitmap(width, height, bitCount == 1 ? 1 : 32);
    if (!b) return 0;
    if (bits) {
        auto* src = static_cast<const uint8_t*>(bits);
        // Rows of device-dependent bitmaps are padded to 16 bits.
        size_t rowBytes = (size_t(width) * bitCount + 15) / 16 * 2;
        // Each source row starts rowBytes after the last. A width of 5 at 24 bits takes 15 bytes
        // and is padded to 16.
        for (int y = 0; y < height; ++y) {
            const uint8_t* r = src + rowBytes * size_t(y);
            auto* d = reinterpret_cast<uint32_t*>(b->bits + size_t(y) * size_t(b->stride));
            for (int x = 0; x < width; ++x) {
                // The highest bit of a byte is the leftmost pixel: x = 9 reads byte 1 with mask
                // 0x40. A set bit becomes white and a clear one black.
                if (bitCount == 1)
                    d[x] = (r[x >> 3] & (0x80 >> (x & 7))) ? 0x00FFFFFFu : 0u;
                else if (bitCount == 24)
                    d[x] = uint32_t(r[x * 3]) | (uint32_t(r[x * 3 + 1]) << 8) | (uint32_t(r[x * 3 + 2]) << 16);
                else
                    std::memcpy(&d[x], r + x * 4, 4);
            }
        }
    }
    return AddObject(std::shared_ptr<Object>(b));
}

HBITMAP CreateDIBSection(HDC hdc, const BITMAPINFO* bmi, UINT usage, void** bitsOut, HANDLE section, DWORD) {
    // Cleared before the first check, so that every failure leaves the caller with a null pointer.
    if (bitsOut) *bitsOut = nullptr;
    if (hdc && !GetDCObj(hdc)) return 0;
    if (!bmi || usage != DIB_RGB_COLORS || section) return 0;
    const BITMAPINFOHEADER& h = bmi->bmiHeader;
    if (h.biBitCount != 32 || (h.biCompression != BI_RGB && h.biCompression != BI_BITFIELDS)) return 0;
    // INT32_MIN is refused because it has no positive counterpart and negating it below would
    // overflow.
    if (h.biWidth <= 0 || h.biHeight == 0 || h.biHeight == INT32_MIN) return 0;
    BitmapObj* b = NewBitmap(h.biWidth, h.biHeight < 0 ? -h.biHeight : h.biHeight, 32);
    if (!b) return 0;
    b->dib = true;
    // The pixels still belong to the bitmap, and the caller must not free them. What it writes
    // there shows up at once in drawing that uses the bitmap, since no copy is kept.
    if (bitsOut) *bitsOut = b->bits;
    return AddObject(std::shared_ptr<Object>(b));
}

// Accepts null and answers false, so callers can test the pointer and the header in one step.
// After it succeeds the height can be negated without overflow.
static bool ValidDibHeader(const BITMAPINFO* bmi) {
    if (!bmi) return false;
    const BITMAPINFOHEADER& h = bmi->bmiHeader;
    return (h.biBitCount == 32 || h.biBitCount == 24) && (h.biCompression == BI_RGB || h.biCompression == BI_BITFIELDS) &&
           h.biWidth > 0 && h.biHeight != 0 && h.biHeight != INT32_MIN;
}

int GetDIBits(HDC hdc, HBITMAP hbmp, UINT start, UINT lines, LPVOID bits, BITMAPINFO* bmi, UINT usage) {
    if (!GetDCObj(hdc) || !bmi || usage != DIB_RGB_COLORS) return 0;
    auto b = Get<BitmapObj>(hbmp, Kind::Bitmap);
    if (!b) return 0;
    BITMAPINFOHEADER& h = bmi->bmiHeader;
    // Without a buffer the call fills in the header and returns the row count, so a caller can
    // size its buffer from it. The height is positive, which describes a bottom-up layout if the
    // header is passed back.
    if (!bits) {
        // Asking for the format.
        h.biWidth = b->width;
        h.biHeight = b->height;
        h.biPlanes = 1;
        h.biBitCount = WORD(b->Mono() ? 1 : 32);
        h.biCompression = BI_RGB;
        h.biSizeImage = DWORD(b->width) * DWORD(b->height) * 4;
        return b->height;
    }
    if (!ValidDibHeader(bmi) || h.biWidth != b->width) return 0;
    int rows = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    bool topDown = h.biHeight < 0;
    int bpp = h.biBitCount / 8;
    // Rows of a DIB are padded to 4 bytes: a width of 5 at 24 bits takes 15 bytes and occupies 16.
    size_t rowBytes = (size_t(h.biWidth) * bpp + 3) & ~size_t(3);
    int copied = 0;
    for (UINT i = 0; i < lines; ++i) {
        int dibRow = int(start + i);  // scan line counted from the DIB's first stored row
        if (dibRow >= rows || dibRow >= b->height) break;
        // Bitmaps are stored top-down, so a bottom-up DIB is flipped. With a height of 10 its row
        // 0 is y 9 and its row 9 is y 0.
        int y = topDown ? dibRow : b->height - 1 - dibRow;
        if (y < 0 || y >= b->height) break;
        const auto* src = reinterpret_cast<const uint32_t*>(b->bits + size_t(y) * size_t(b->stride));
        // Indexed by i and not by dibRow: the buffer begins with the first requested line,
        // whatever start is.
        uint8_t* dst = static_cast<uint8_t*>(bits) + rowBytes * i;
        for (int x = 0; x < b->width; ++x) {
            if (bpp == 4)
                std::memcpy(dst + x * 4, &src[x], 4);
            else {
                // The bytes go out lowest first, in blue, green, red order, and the top byte of
                // the pixel is dropped.
                dst[x * 3] = uint8_t(src[x]);
                dst[x * 3 + 1] = uint8_t(src[x] >> 8);
                dst[x * 3 + 2] = uint8_t(src[x] >> 16);
            }
        }
        ++copied;
    }
    return copied;
}

// The mirror of GetDIBits, with the same row order and padding. The DC argument is unused. The
// width must match the bitmap's, and the result is the number of rows written, which is smaller
// than lines when the DIB or the bitmap ends first.
int SetDIBits(HDC, HBITMAP hbmp, UINT start, UINT lines, const void* bits, const BITMAPINFO* bmi, UINT usage) {
    auto b = Get<BitmapObj>(hbmp, Kind::Bitmap);
    if (!b || !bits || !ValidDibHeader(bmi) || usage != DIB_RGB_COLORS) return 0;
    const BITMAPINFOHEADER& h = bmi->bmiHeader;
    if (h.biWidth != b->width) return 0;
    int rows = h.biHeight < 0 ? -h.biHeight : h.biHeight;
    bool topDown = h.biHeight < 0;
    int bpp = h.biBitCount / 8;
    size_t rowBytes = (size_t(h.biWidth) * bpp + 3) & ~size_t(3);
    int copied = 0;
    for (UINT i = 0; i < lines; ++i) {
        int dibRow = int(start + i);
        if (dibRow >= rows || dibRow >= b->height) break;
        int y = topDown ? dibRow : b->height - 1 - dibRow;
        auto* dst = reinterpret_cast<uint32_t*>(b->bits + size_t(y) * size_t(b->stride));
        const uint8_t* src = static_cast<const uint8_t*>(bits) + rowBytes * i;
        for (int x = 0; x < b->width; ++x) {
            uint32_t p;
            if (bpp == 4)
                std::memcpy(&p, src + x * 4, 4);
            else
                p = uint32_t(src[x * 3]) | (uint32_t(src[x * 3 + 1]) << 8) | (uint32_t(src[x * 3 + 2]) << 16);
            // A monochrome bitmap must hold nothing but its two pixel values, so colours are
            // reduced on the way in; a 32-bit one takes the pixel unchanged.
            dst[x] = b->Mono() ? MonoPixel(PixelToColor(p)) : p;
        }
        ++copied;
    }
    return copied;
}

HPEN CreatePen(int style, int width, COLORREF color) {
    // Other flag bits in style are masked off before the range check, so they are ignored and do
    // not cause a refusal. A negative width is stored as 0.
    UINT st = UINT(style) & PS_STYLE_MASK;
    if (st > PS_INSIDEFRAME) return 0;
    return AddObject(MakePen(st, width < 0 ? 0 : width, color));
}
HPEN CreatePenIndirect(const LOGPEN* lp) { return lp ? CreatePen(int(lp->lopnStyle), lp->lopnWidth.x, lp->lopnColor) : 0; }
HBRUSH CreateSolidBrush(COLORREF color) { return AddObject(MakeBrush(BS_SOLID, color)); }
HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
    if (hatch < int(HS_HORIZONTAL) || hatch > int(HS_DIAGCROSS)) return 0;
    auto b = MakeBrush(BS_HATCHED, color);
    b->hatch = UINT(hatch);
    return AddObject(b);
}
HBRUSH CreatePatternBrush(HBITMAP hbmp) {
    auto bmp = Get<BitmapObj>(hbmp, Kind::Bitmap);
    if (!bmp) return 0;
    auto b = MakeBrush(BS_PATTERN, 0);
    b->patW = bmp->width;
    b->patH = bmp->height;
    b->patMono = bmp->Mono();
    // Kept so that GetObject can report it; the brush has its own pixels and does not need this
    // handle to stay valid.
    b->patSource = hbmp;
    // The pixels are copied, packed without row padding, so the bitmap may be redrawn or deleted
    // later without changing the brush. Each row is copied separately because the bitmap has its
    // own stride.
    b->pattern.resize(size_t(bmp->width) * size_t(bmp->height));
    for (int y = 0; y < bmp->height; ++y)
        std::memcpy(&b->pattern[size_t(y) * size_t(bmp->width)], bmp->bits + size_t(y) * size_t(bmp->stride), size_t(bmp->width) * 4);
    return AddObject(b);
}
HBRUSH CreateBrushIndirect(const LOGBRUSH* lb) {
    if (!lb) return 0;
    switch (lb->lbStyle) {
        case BS_SOLID: return CreateSolidBrush(lb->lbColor);
        case BS_NULL: return AddObject(MakeBrush(BS_NULL, 0));
        // What lbHatch means depends on the style: here it is a hatch number, for BS_PATTERN it is
        // a bitmap handle, and for the solid and null styles it is ignored.
        case BS_HATCHED: return CreateHatchBrush(int(lb->lbHatch), lb->lbColor);
        case BS_PATTERN: return CreatePatternBrush(HBITMAP(lb->lbHatch));
        default: return 0;
    }
}
HFONT CreateFontIndirect(const LOGFONT* lf) {
    if (!lf) return 0;
    auto f = std::make_shared<FontObj>();
    f->lf = *lf;
    // The caller's structure may fill the whole name array without a terminator, so the last byte
    // is forced to zero. CreateFont relies on this too, as its strncpy does not end a name that
    // was cut.
    f->lf.lfFaceName[LF_FACESIZE - 1] = 0;
    return AddObject(f);
}
HFONT CreateFont(int height, int width, int escapement, int orientation, int weight, DWORD italic, DWORD underline,
                 DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
                 DWORD pitchAndFamily, const char* faceName) {
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWidth = width;
    lf.lfEscapement = escapement;
    lf.lfOrientation = orientation;
    lf.lfWeight = weight;
    lf.lfItalic = BYTE(italic);
    lf.lfUnderline = BYTE(underline);
    lf.lfStrikeOut = BYTE(strikeOut);
    lf.lfCharSet = BYTE(charSet);
    lf.lfOutPrecision = BYTE(outPrecision);
    lf.lfClipPrecision = BYTE(clipPrecision);
    lf.lfQuality = BYTE(quality);
    lf.lfPitchAndFamily = BYTE(pitchAndFamily);
    if (faceName) std::strncpy(lf.lfFaceName, faceName, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

COLORREF GetSysColor(int index) { return SysColor(index); }
// The brushes are stock objects, so a caller that passes one to DeleteObject gets success and the
// brush remains.
HBRUSH GetSysColorBrush(int index) {
    if (index < 0 || index > COLOR_ENDCOLORS) return 0;
    return stock().sysBrushes[index];
}

// ---------------------------------------------------------------------------
// Regions
static HRGN NewRegion(Region r) {
    auto o = std::make_shared<RegionObj>();
    o->rgn = std::move(r);
    return AddObject(o);
}
// Sorts the corners, so that (10,5,2,1) becomes {2,1,10,5} and the region code sees left at or
// before right and top at or before bottom.
static RECT Normal(int l, int t, int r, int b) {
    if (l > r) std::swap(l, r);
    if (t > b) std::swap(t, b);
    return RECT{l, t, r, b};
}

HRGN CreateRectRgn(int l, int t, int r, int b) {
    if (!Sane({l, t, r, b})) return 0;
    return NewRegion(Region(Normal(l, t, r, b)));
}
HRGN CreateRectRgnIndirect(const RECT* rc) { return rc ? CreateRectRgn(rc->left, rc->top, rc->right, rc->bottom) : 0; }
HRGN CreateRoundRectRgn(int l, int t, int r, int b, int w, int h) {
    if (!Sane({l, t, r, b, w, h})) return 0;
    RECT n = Normal(l, t, r, b);
    int top = n.top;
    // The rows are built downwards from n.top, so the same top has to be given to FromRows or the
    // shape would shift vertically.
    return NewRegion(Region::FromRows(top, RoundRectRows(n.left, n.top, n.right, n.bottom, w, h)));
}
HRGN CreateEllipticRgn(int l, int t, int r, int b) {
    if (!Sane({l, t, r, b})) return 0;
    RECT n = Normal(l, t, r, b);
    return NewRegion(Region::FromRows(n.top, EllipseRows(n.left, n.top, n.right, n.bottom)));
}
HRGN CreateEllipticRgnIndirect(const RECT* rc) { return rc ? CreateEllipticRgn(rc->left, rc->top, rc->right, rc->bottom) : 0; }
HRGN CreatePolyPolygonRgn(const POINT* pts, const INT* counts, int polyCount, int fillMode) {
    if (!pts || !counts || polyCount <= 0 || (fillMode != ALTERNATE && fillMode != WINDING)) return 0;
    std::vector<std::vector<POINT>> polys;
    // The points of all polygons lie in one array and at is the start of the current one. Counts
    // of 3 and 4 read points 0 to 2 and then 3 to 6, so pts must hold the sum of the counts. One
    // polygon with fewer than two points, or one point out of range, fails the whole call.
    size_t at = 0;
    for (int i = 0; i < polyCount; ++i) {
        if (counts[i] < 2) return 0;
        for (int k = 0; k < counts[i]; ++k)
            if (!Sane({pts[at + size_t(k)].x, pts[at + size_t(k)].y})) return 0;
        polys.emplace_back(pts + at, pts + at + counts[i]);
        at += size_t(counts[i]);
    }
    int top = 0;
    // Reports the first row through top, so it has to finish before FromRows uses the value; that
    // is why the two calls are separate statements.
    auto rows = PolygonRows(polys, fillMode, &top);
    return NewRegion(Region::FromRows(top, rows));
}
HRGN CreatePolygonRgn(const POINT* pts, int count, int fillMode) {
    INT c = count;
    return CreatePolyPolygonRgn(pts, &c, 1, fillMode);
}

// The destination must already exist and its old contents are replaced. It may also be one of the
// sources, because the combined region is complete before it is assigned. With RGN_COPY src2 is
// not looked at and may be 0.
int CombineRgn(HRGN dest, HRGN src1, HRGN src2, int mode) {
    auto d = GetRgn(dest);
    auto a = GetRgn(src1);
    if (!d || !a || mode < RGN_AND || mode > RGN_COPY) return ERROR;
    if (mode == RGN_COPY) {
        d->rgn = a->rgn;
    } else {
        auto b = GetRgn(src2);
        if (!b) return ERROR;
        d->rgn = Region::Combine(a->rgn, b->rgn, mode);
    }
    return d->rgn.Complexity();
}

int OffsetRgn(HRGN rgn, int dx, int dy) {
    auto r = GetRgn(rgn);
    if (!r) return ERROR;
    RECT b = r->rgn.Box();
    // Testing the moved bounding box covers every rectangle inside it. The sums are 64-bit, and a
    // refusal leaves the region where it was.
    if (!Sane({int64_t(b.left) + dx, int64_t(b.right) + dx, int64_t(b.top) + dy, int64_t(b.bottom) + dy})) return ERROR;
    r->rgn.Offset(dx, dy);
    return r->rgn.Complexity();
}

int GetRgnBox(HRGN rgn, RECT* rect) {
    auto r = GetRgn(rgn);
    if (!r || !rect) return ERROR;
    *rect = r->rgn.Box();
    return r->rgn.Complexity();
}

BOOL PtInRegion(HRGN rgn, int x, int y) {
    auto r = GetRgn(rgn);
    return r && r->rgn.Contains(x, y) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN rgn, const RECT* rect) {
    auto r = GetRgn(rgn);
    if (!r || !rect) return FALSE;
    return r->rgn.Intersects(Normal(rect->left, rect->top, rect->right, rect->bottom)) ? TRUE : FALSE;
}

BOOL EqualRgn(HRGN a, HRGN b) {
    auto x = GetRgn(a);
    auto y = GetRgn(b);
    if (!x || !y) return ERROR;
    return x->rgn == y->rgn ? TRUE : FALSE;
}

BOOL SetRectRgn(HRGN rgn, int l, int t, int r, int b) {
    auto o = GetRgn(rgn);
    if (!o || !Sane({l, t, r, b})) return FALSE;
    o->rgn = Region(Normal(l, t, r, b));
    return TRUE;
}

// ---------------------------------------------------------------------------
// The window system's side
HDC GdiCreateSurfaceDC(uint8_t* pixels, int width, int height, int stride, POINT origin, HRGN visRgn, HWND hwnd) {
    // A row must hold at least 4 bytes per pixel, so a width of 100 needs a stride of 400 or more.
    // The pixels are not copied, and nothing in the DC frees them.
    if (!pixels || width <= 0 || height <= 0 || stride < width * 4) return 0;
    if (!Sane({origin.x, origin.y, width, height})) return 0;
    auto dc = std::make_shared<DCObj>();
    dc->memory = false;
    dc->hwnd = hwnd;
    dc->extBits = pixels;
    dc->extW = width;
    dc->extH = height;
    dc->extStride = stride;
    dc->origin = origin;
    SetRegionOrNull(dc->visRgn, visRgn);
    InitState(dc->st, false);
    HDC h = AddObject(dc);
    // Comes after AddObject because the objects are registered under the DC's handle.
    AcquireState(dc->st, h);
    return h;
}

BOOL GdiSetSurfaceDC(HDC hdc, uint8_t* pixels, int width, int height, int stride, POINT origin, HRGN visRgn) {
    auto dc = GetDCObj(hdc);
    // All the arguments are tested before the first field changes, so a failed call leaves the DC
    // on its old surface.
    if (!dc || dc->memory || !pixels || width <= 0 || height <= 0 || stride < width * 4) return FALSE;
    if (!Sane({origin.x, origin.y, width, height})) return FALSE;
    dc->extBits = pixels;
    dc->extW = width;
    dc->extH = height;
    dc->extStride = stride;
    dc->origin = origin;
    SetRegionOrNull(dc->visRgn, visRgn);
    // The application clip and the origins were set for the old surface position and would
    // misplace drawing on the new one. The window origin is reset together with the viewport
    // origin.
    dc->st.clip.reset();
    dc->st.viewportOrg = POINT{};
    dc->st.windowOrg = POINT{};
    return TRUE;
}

BOOL GdiSetSurfaceDCVisRgn(HDC hdc, HRGN visRgn) {
    auto dc = GetDCObj(hdc);
    if (!dc || dc->memory) return FALSE;
    SetRegionOrNull(dc->visRgn, visRgn);
    return TRUE;
}

BOOL GdiGetDCSurface(HDC hdc, GdiSurfaceView* view, POINT* origin) {
    auto dc = GetDCObj(hdc);
    if (!dc) return FALSE;
    GdiSurfaceView v;
    if (dc->memory) {
        if (!dc->st.bitmap) return FALSE;
        v.Bits = dc->st.bitmap->bits;
        v.Width = dc->st.bitmap->width;
        v.Height = dc->st.bitmap->height;
        v.Stride = dc->st.bitmap->stride;
        v.Monochrome = dc->st.bitmap->Mono();
    } else {
        v.Bits = dc->extBits;
        v.Width = dc->extW;
        v.Height = dc->extH;
        v.Stride = dc->extStride;
    }
    if (view) *view = v;
    if (origin) *origin = DeviceToSurfaceOffset(*dc);
    // Set even when both output pointers are null. Nothing in this function clears it again, and
    // writes through the pointer cannot be noticed by MakeTarget.
    dc->pixelsOut = true;  // the caller may write through the pixels
    return TRUE;
}

BOOL GdiTakeSurfaceDCDrawn(HDC hdc) {
    auto dc = GetDCObj(hdc);
    if (!dc) return FALSE;
    // The exchange stands first so that the flag is cleared even when pixelsOut already decides
    // the answer. Reading and clearing in one atomic step keeps a draw on another thread from
    // being lost between the two.
    return dc->drawn.exchange(false) || dc->pixelsOut ? TRUE : FALSE;
}

// Works on the bitmap without going through a DC, so it marks no DC as drawn. The pointer stays
// valid as long as the bitmap lives.
BOOL GdiGetBitmapSurface(HBITMAP hbmp, GdiSurfaceView* view) {
    auto b = Get<BitmapObj>(hbmp, Kind::Bitmap);
    if (!b) return FALSE;
    if (view) {
        view->Bits = b->bits;
        view->Width = b->width;
        view->Height = b->height;
        view->Stride = b->stride;
        view->Monochrome = b->Mono();
    }
    return TRUE;
}

HBITMAP GdiGetDCBitmap(HDC hdc) {
    auto dc = GetDCObj(hdc);
    return dc && dc->memory ? dc->st.hbitmap : 0;
}

BOOL GdiGetRegionRects(HRGN rgn, std::vector<RECT>* rects) {
    auto r = GetRgn(rgn);
    if (!r || !rects) return FALSE;
    *rects = r->rgn.Rects();
    return TRUE;
}
