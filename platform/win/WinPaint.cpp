// Painting: update areas, WM_PAINT/WM_NCPAINT/WM_ERASEBKGND, DCs over window
// surfaces, layered windows, window regions and the desktop compositor.
#include <algorithm>
#include <cstring>

#include "Desktop.h"
#include "GdiInternal.h"
#include "WinInternal.h"

namespace winsys {

// Gives a top-level window a pixel buffer of its current size, at least 1 by 1 so that an empty
// window still has valid memory. When the size differs, a new zeroed buffer is swapped in and the
// old pixel address goes stale, so DCs drawing on it have to be re-pointed, which RefreshSurfaces
// does.
void EnsureSurface(Wnd* top) {
    int w = std::max(1, static_cast<int>(top->window.Width()));
    int h = std::max(1, static_cast<int>(top->window.Height()));
    if (w == top->surfW && h == top->surfH && !top->surface.empty()) return;
    std::vector<uint8_t> next(static_cast<size_t>(w) * h * 4, 0);
    // What was painted stays where it was (the top-left part of a resized window).
    int cw = std::min(w, top->surfW), ch = std::min(h, top->surfH);
    // A window without a surface yet has surfW and surfH 0, so ch is 0 and nothing is read from
    // the empty vector.
    for (int y = 0; y < ch; ++y)
        std::memcpy(&next[static_cast<size_t>(y) * w * 4], &top->surface[static_cast<size_t>(y) * top->surfW * 4],
                    static_cast<size_t>(cw) * 4);
    top->surface.swap(next);
    top->surfW = w;
    top->surfH = h;
}

namespace {

bool Empty(const RECT& r) { return r.right <= r.left || r.bottom <= r.top; }

// An intersection without area comes back as the zero rectangle, never as an inverted one, so
// callers may take its width and height or pass it on to Union.
RECT Intersect(const RECT& a, const RECT& b) {
    RECT r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right), std::min(a.bottom, b.bottom)};
    if (Empty(r)) r = RECT{};
    return r;
}

// Gives the bounding box of both. Empty inputs are skipped because they would drag the box to
// their own position: {0,0,0,0} with {50,50,60,60} would otherwise give {0,0,60,60}.
RECT Union(const RECT& a, const RECT& b) {
    if (Empty(a)) return b;
    if (Empty(b)) return a;
    return RECT{std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

RECT Offset(RECT r, int dx, int dy) { return RECT{r.left + dx, r.top + dy, r.right + dx, r.bottom + dy}; }

// Finds the top-level window whose surface w draws on. The result is null when the root of w is
// not a direct child of the desktop; MakeDC then hands out no DC and ScrollWindowEx moves no
// pixels.
Wnd* TopWnd(Wnd* w) {
    HWND r = RootOf(w->handle);
    Wnd* t = W(r);
    if (!t || t->parent != S().desktop) return nullptr;
    return t;
}

// A rectangle of w (window or client area) in its top-level's surface coordinates.
RECT AreaInSurface(const Wnd* w, const Wnd* top, bool window) {
    RECT tr = WindowRectScreen(top);
    RECT r = window ? WindowRectScreen(w) : ClientRectScreen(w);
    // Surface coordinates start at the top-level window's own corner, frame included. With the
    // top-level window at screen (100,50), a child at (130,90) lands at (30,40).
    return Offset(r, -tr.left, -tr.top);
}

// The part of w's area that it may draw on, in surface coordinates; the caller owns it.
HRGN VisibleRegion(Wnd* w, Wnd* top, bool window, bool clipChildren, bool clipSiblings) {
    auto& s = S();
    RECT area = AreaInSurface(w, top, window);
    HRGN rgn = CreateRectRgn(area.left, area.top, area.right, area.bottom);
    // A window hidden by itself or by an ancestor gets an empty region instead of a failure, so
    // its DC still exists but draws nothing.
    if (!VisibleChain(w)) {
        SetRectRgn(rgn, 0, 0, 0, 0);
        return rgn;
    }
    auto clipTo = [&](const RECT& r) {
        HRGN t = CreateRectRgn(r.left, r.top, r.right, r.bottom);
        CombineRgn(rgn, rgn, t, RGN_AND);
        DeleteObject(t);
    };
    auto cut = [&](const RECT& r) {
        HRGN t = CreateRectRgn(r.left, r.top, r.right, r.bottom);
        CombineRgn(rgn, rgn, t, RGN_DIFF);
        DeleteObject(t);
    };
    // Ancestors' client areas, and siblings above where they clip.
    for (Wnd* x = w; x && x != top; x = W(x->parent)) {
        Wnd* p = W(x->parent);
        if (!p) break;
        // Done at each level up to the top-level window, because a grandchild may stick out of its
        // parent's client area as well as its grandparent's.
        clipTo(AreaInSurface(p, top, false));
        if (clipSiblings || x != w) {
            if (x->style & WS_CLIPSIBLINGS) {
                for (HWND sib : p->children) {
                    // Children are kept topmost first, so the siblings before x are those lying
                    // above it. The ones after it are below and must not be cut out.
                    if (sib == x->handle) break;
                    Wnd* sw = W(sib);
                    if (sw && (sw->style & WS_VISIBLE)) cut(AreaInSurface(sw, top, true));
                }
            }
        }
        if (p->handle == s.desktop) break;
    }
    if (clipChildren)
        for (HWND c : w->children) {
            Wnd* cw = W(c);
            // The whole window rectangle of the child is cut, frame included, since the child
            // paints its own frame.
            if (cw && (cw->style & WS_VISIBLE)) cut(AreaInSurface(cw, top, true));
        }
    // The window region is relative to the window's top-left corner, which is also the surface
    // origin, so it is applied without an offset.
    if (top->region) {
        HRGN t = CreateRectRgn(0, 0, 0, 0);
        CombineRgn(t, top->region, 0, RGN_COPY);
        CombineRgn(rgn, rgn, t, RGN_AND);
        DeleteObject(t);
    }
    return rgn;
}

// Turns the settings stored in a DC entry into its clip region on the surface. MakeDC calls it for
// a new DC and RefreshSurfaces again after geometry changes, so it must leave the entry as it was.
// The caller owns the result.
HRGN RegionFor(const DCEntry& e, Wnd* w, Wnd* top) {
    bool clipChildren = (w->style & WS_CLIPCHILDREN) || (e.exFlags & DCX_CLIPCHILDREN);
    bool clipSiblings = (w->style & WS_CLIPSIBLINGS) || (e.exFlags & DCX_CLIPSIBLINGS);
    HRGN rgn = VisibleRegion(w, top, e.window, clipChildren, clipSiblings);
    RECT area = AreaInSurface(w, top, e.window);
    if (e.paint) {
        // The update rectangle is in client coordinates. With the client area at (4,23) on the
        // surface, {10,10,50,30} becomes {14,33,54,53}. An empty update rectangle leaves an empty
        // region, so nothing can be drawn.
        RECT pr = Offset(e.paintRect, area.left, area.top);
        HRGN t = CreateRectRgn(pr.left, pr.top, pr.right, pr.bottom);
        CombineRgn(rgn, rgn, t, RGN_AND);
        DeleteObject(t);
    }
    if (e.extraClip) {
        // Works on a copy, because OffsetRgn changes its region in place and the entry's own
        // region is needed unshifted at the next recalculation.
        HRGN t = CreateRectRgn(0, 0, 0, 0);
        CombineRgn(t, e.extraClip, 0, RGN_COPY);
        OffsetRgn(t, area.left, area.top);
        CombineRgn(rgn, rgn, t, (e.exFlags & DCX_EXCLUDERGN) ? RGN_DIFF : RGN_AND);
        DeleteObject(t);
    }
    return rgn;
}

// Creates a DC on the surface of w's top-level window and registers it, so that RefreshSurfaces
// can re-point it and ReleaseDC can find it. The lock must be held. Gives 0 when w has no
// top-level window on the desktop.
HDC MakeDC(Wnd* w, DCEntry e) {
    auto& s = S();
    Wnd* top = TopWnd(w);
    if (!top) return 0;
    // Must come before the surface address and size are read below, since it may replace the
    // buffer.
    EnsureSurface(top);
    HRGN rgn = RegionFor(e, w, top);
    RECT area = AreaInSurface(w, top, e.window);
    e.top = top->handle;
    // The bounding box is kept with the entry so that ReleaseDC and RefreshSurfaces can report
    // where the DC may have drawn without working the region out again.
    GetRgnBox(rgn, &e.surfBox);
    HDC dc = GdiCreateSurfaceDC(top->surface.data(), top->surfW, top->surfH, top->surfW * 4, POINT{area.left, area.top},
                                rgn, w->handle);
    DeleteObject(rgn);
    if (!dc) return 0;
    e.hwnd = w->handle;
    s.dcs[dc] = e;
    ++s.generation;
    return dc;
}

// Adds r, in w's client coordinates (null for the whole client area), to the update area of w and,
// depending on children, of its descendants: 1 takes them all in, 0 stops at windows with
// WS_CLIPCHILDREN, -1 stays with w. A hidden window or one with redraw switched off ends the walk,
// so its children are not reached either.
void InvalidateTree(Wnd* w, const RECT* r, bool erase, bool frame, int children) {
    if (!VisibleChain(w) || w->noRedraw) return;
    RECT cr{0, 0, w->client.Width(), w->client.Height()};
    RECT x = r ? Intersect(*r, cr) : cr;
    if (!Empty(x)) {
        // The update area is one rectangle, not a region. Invalidating {0,0,10,10} and then
        // {90,90,100,100} leaves {0,0,100,100} to be painted.
        w->updateRect = w->updatePending ? Union(w->updateRect, x) : x;
        w->updatePending = true;
        if (erase) w->eraseNeeded = true;
    }
    if (frame && HasFrameStyles(w->style, w->exStyle)) {
        w->ncPaintNeeded = true;
        // Set even when the client rectangle is empty: WM_PAINT has to come for BeginPaint to send
        // the WM_NCPAINT that draws the frame.
        w->updatePending = true;
    }
    ++S().generation;
    // The window's thread may be asleep waiting for messages and has to notice that there is
    // something to paint.
    WakeThread(w->thread);
    bool include = children == 1 || (children == 0 && !(w->style & WS_CLIPCHILDREN));
    if (!include) return;
    RECT area = r ? x : cr;
    for (HWND c : w->children) {
        Wnd* cw = W(c);
        if (!cw || !(cw->style & WS_VISIBLE)) continue;
        RECT in = Intersect(area, cw->window);
        // A child outside the area is skipped, except when frames of all descendants are wanted:
        // it is then visited with an empty rectangle, which marks its frame and leaves its client
        // area alone.
        if (Empty(in) && !(frame && children == 1)) continue;
        // The child's window rectangle is in this window's client coordinates, so only its client
        // origin is subtracted. For a child with its client origin at (12,12), {10,10,50,40}
        // becomes {-2,-2,38,28}; the recursive call trims the part over the frame to {0,0,38,28}.
        RECT local = Offset(in, -cw->client.left, -cw->client.top);
        InvalidateTree(cw, &local, erase, children == 1 && frame, children == 1 ? 1 : 0);
    }
}

void ValidateTree(Wnd* w, const RECT* r, bool frame, int children) {
    // The single update rectangle cannot have a piece taken out of it, so it is dropped only when
    // r covers it completely. With {0,0,100,100} pending, validating {0,0,100,50} changes nothing.
    if (!r || (w->updatePending && r->left <= w->updateRect.left && r->top <= w->updateRect.top &&
               r->right >= w->updateRect.right && r->bottom >= w->updateRect.bottom)) {
        w->updatePending = false;
        w->eraseNeeded = false;
        w->updateRect = RECT{};
    }
    if (frame) w->ncPaintNeeded = false;
    // A frame still waiting to be drawn keeps the window pending, or no WM_PAINT would come to
    // draw it.
    if (w->ncPaintNeeded) w->updatePending = true;
    // Descendants are validated completely, whatever rectangle was given for w.
    if (children == 1)
        for (HWND c : w->children)
            if (Wnd* cw = W(c)) ValidateTree(cw, nullptr, frame, 1);
}

// Lists the pending windows with a parent before its children, so that a parent's background does
// not wipe out what a child has just painted. Without allChildren the list ends at the direct
// children of h. It holds handles, not pointers, because the caller paints after unlocking and
// windows may vanish meanwhile.
std::vector<HWND> PendingPreOrder(HWND h, bool allChildren) {
    std::vector<HWND> out;
    std::vector<HWND> stack{h};
    while (!stack.empty()) {
        HWND x = stack.back();
        stack.pop_back();
        Wnd* w = W(x);
        if (!w) continue;
        if (w->updatePending) out.push_back(x);
        if (!allChildren && x != h) continue;
        // Pushed in reverse so that the topmost child is popped first.
        for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) stack.push_back(*it);
    }
    return out;
}

// Copies 32-bit pixels into an image with tightly packed rows. The stride is in bytes and may
// exceed the width, which lets CaptureWindow cut a rectangle out of the screen buffer.
DesktopImage ToImage(const uint8_t* px, int w, int h, int stride) {
    DesktopImage img;
    img.Width = w;
    img.Height = h;
    if (w <= 0 || h <= 0) return img;
    const auto* p = reinterpret_cast<const uint32_t*>(px);
    if (stride == w * 4) {
        // One pass: no zero fill before the copy.
        img.Pixels.assign(p, p + static_cast<size_t>(w) * h);
        return img;
    }
    img.Pixels.reserve(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(px + static_cast<size_t>(y) * stride);
        img.Pixels.insert(img.Pixels.end(), row, row + w);
    }
    return img;
}

// Draws the frame in window coordinates, with (0,0) at the window's corner. Both DefNcPaint and
// DefPrint use it, so it relies on the DC's origin and not on the window's place on the screen.
// What it needs is copied under the lock and drawn after unlocking.
void DrawNonClient(HWND h, HDC dc) {
    DWORD st, ex;
    RECT wr, cr;
    bool active;
    {
        auto lk = Lock();
        Wnd* w = W(h);
        if (!w) return;
        st = w->style;
        ex = w->exStyle;
        wr = RECT{0, 0, w->window.Width(), w->window.Height()};
        // Both rectangles are in the parent's coordinates, so the difference is the client area
        // within the window: window {100,50,400,250} with client {104,73,396,246} gives
        // {4,23,296,196}.
        cr = Offset(w->client, -w->window.left, -w->window.top);
        active = S().active == RootOf(h);
    }
    if (!HasFrameStyles(st, ex)) return;
    SaveDC(dc);
    // Keeps the fill below, which covers the whole window rectangle, off the client area.
    // RestoreDC at the end removes this clip again.
    ExcludeClipRect(dc, cr.left, cr.top, cr.right, cr.bottom);
    FillRect(dc, &wr, GetSysColorBrush(COLOR_BTNFACE));
    int f = FrameWidth(st, ex);
    if (f > 0) FrameRect(dc, &wr, GetSysColorBrush(COLOR_WINDOWFRAME));
    // WS_CAPTION consists of two bits, one of them WS_BORDER, so a plain non-zero test would give
    // a merely bordered window a caption.
    if ((st & WS_CAPTION) == WS_CAPTION) {
        int capH = (ex & WS_EX_TOOLWINDOW) ? 15 : 19;
        RECT cap{f, f, wr.right - f, f + capH - 1};
        // The caption bar only: its title text is left out, so that default frames need no font.
        FillRect(dc, &cap, GetSysColorBrush(active ? COLOR_ACTIVECAPTION : COLOR_INACTIVECAPTION));
    }
    if (ex & WS_EX_CLIENTEDGE) {
        RECT e{cr.left - 2, cr.top - 2, cr.right + 2, cr.bottom + 2};
        FrameRect(dc, &e, GetSysColorBrush(COLOR_BTNSHADOW));
    }
    RestoreDC(dc, -1);
}

}  // namespace

void InvalidateInternal(Wnd* w, const RECT* r, bool erase) { InvalidateTree(w, r, erase, false, 0); }

// Brings the surface and the DCs drawing on it in line with the window's new geometry. It has to
// run after any resize or move within the tree, because open DCs hold the old buffer address,
// origin and clip region.
void RefreshSurfaces(HWND topH) {
    auto& s = S();
    Wnd* top = W(topH);
    if (!top || top->parent != s.desktop) return;
    EnsureSurface(top);
    for (auto& [dc, e] : s.dcs) {
        Wnd* w = W(e.hwnd);
        // Screen DCs have window handle 0 and are passed over here, as are DCs of other top-level
        // windows.
        if (!w || TopWnd(w) != top) continue;
        HRGN rgn = RegionFor(e, w, top);
        RECT area = AreaInSurface(w, top, e.window);
        // What it drew where it was shows again; what it draws next goes to the new place.
        AddDCDamage(e);
        e.top = top->handle;
        // Overwrites the old bounds, so the damage for them has to be recorded before this.
        GetRgnBox(rgn, &e.surfBox);
        GdiSetSurfaceDC(dc, top->surface.data(), top->surfW, top->surfH, top->surfW * 4, POINT{area.left, area.top}, rgn);
        DeleteObject(rgn);
    }
    ++s.generation;
}

// Frees the window's region and detaches its DCs. The entries stay in the table, since the holder
// of such a DC will still call ReleaseDC, which needs the entry to delete it.
void ReleaseWindowResources(Wnd* w) {
    auto& s = S();
    if (w->region) {
        DeleteObject(w->region);
        w->region = 0;
    }
    for (auto it = s.dcs.begin(); it != s.dcs.end();) {
        if (it->second.hwnd == w->handle) {
            // A DC that outlives its window draws nowhere.
            GdiSetSurfaceDCVisRgn(it->first, 0);
            it->second.top = 0;
            it->second.surfBox = RECT{};
            // The surface goes away with its window, so the DC is given a one-pixel buffer that
            // outlives it, together with an empty clip region.
            static uint8_t nowhere[4];
            HRGN none = CreateRectRgn(0, 0, 0, 0);
            GdiSetSurfaceDC(it->first, nowhere, 1, 1, 4, POINT{0, 0}, none);
            DeleteObject(none);
            ++it;
        } else {
            ++it;
        }
    }
    ++s.generation;
}

bool RegionHit(const Wnd* w, POINT pt) {
    if (!w->region) return true;
    RECT wr = WindowRectScreen(w);
    return PtInRegion(w->region, pt.x - wr.left, pt.y - wr.top) != FALSE;
}

void InvalidateForPos(HWND h, const RECT& oldScreen, bool moved, bool sized, bool shown, bool hidden, bool frame,
                      bool zchanged) {
    auto lk = Lock();
    auto& s = S();
    Wnd* w = W(h);
    if (!w || w->messageOnly) return;
    bool top = IsTopLevel(w);
    HWND root = RootOf(h);
    // Comes first so that the surface has its new size and open DCs their new places before
    // anything is asked to repaint.
    RefreshSurfaces(root);
    // A top-level window that only moves or changes order keeps its pixels, as its surface goes
    // along with it. A child shares the surface with its relatives, so moving or reordering it
    // means painting it again.
    if (shown || sized || frame || (!top && (moved || zchanged))) InvalidateTree(w, nullptr, true, true, 1);
    if (!top && (hidden || moved || sized)) {
        if (Wnd* p = W(w->parent)) {
            POINT o = ClientOrigin(p);
            // The parent has to repaint the spot the child has left. The old rectangle arrives in
            // screen coordinates and is converted to the parent's client coordinates.
            RECT old = Offset(oldScreen, -o.x, -o.y);
            InvalidateTree(p, &old, true, false, 0);
        }
    }
    ++s.generation;
}

void DefNcPaint(HWND h) {
    HDC dc = GetWindowDC(h);
    if (!dc) return;
    DrawNonClient(h, dc);
    ReleaseDC(h, dc);
}

// Draws a window into a foreign DC by sending messages, and reaches descendants through WM_PRINT.
// No lock is held while messages are sent, so the children are collected as handles and looked up
// again one by one.
void DefPrint(HWND h, HDC dc, LPARAM flags) {
    if ((flags & PRF_CHECKVISIBLE) && !IsWindowVisible(h)) return;
    RECT wr, cr;
    std::vector<HWND> kids;
    {
        auto lk = Lock();
        Wnd* w = W(h);
        if (!w) return;
        wr = w->window;
        cr = w->client;
        // Collected bottommost first, so that children higher in the order are drawn over the
        // lower ones.
        for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) kids.push_back(*it);
    }
    int ox = cr.left - wr.left, oy = cr.top - wr.top;
    if (flags & PRF_NONCLIENT) DrawNonClient(h, dc);
    POINT old;
    // Moves the origin from the window's corner to its client area, since the erase and client
    // handlers draw in client coordinates. With the client area 4 right of and 23 below the
    // corner, the shift is (4,23).
    OffsetViewportOrgEx(dc, ox, oy, &old);
    if (flags & PRF_ERASEBKGND) SendMessage(h, WM_ERASEBKGND, static_cast<WPARAM>(dc), 0);
    if (flags & PRF_CLIENT) SendMessage(h, WM_PRINTCLIENT, static_cast<WPARAM>(dc), flags);
    if (flags & PRF_CHILDREN) {
        for (HWND c : kids) {
            RECT cw;
            {
                auto lk = Lock();
                Wnd* k = W(c);
                if (!k || !(k->style & WS_VISIBLE)) continue;
                cw = k->window;
            }
            POINT o2;
            // The child's rectangle is relative to this client area, where the origin now lies, so
            // the shift puts the origin on the child's window corner, as WM_PRINT expects. It is
            // undone before the next child.
            OffsetViewportOrgEx(dc, cw.left, cw.top, &o2);
            SendMessage(c, WM_PRINT, static_cast<WPARAM>(dc), flags & ~PRF_CHECKVISIBLE);
            SetViewportOrgEx(dc, o2.x, o2.y, nullptr);
        }
    }
    SetViewportOrgEx(dc, old.x, old.y, nullptr);
}

}  // namespace winsys

using namespace winsys;

// ---------------------------------------------------------------------------
// Update areas

BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN rgn, UINT flags) {
    std::vector<HWND> targets;
    {
        auto lk = Lock();
        auto& s = S();
        if (!hwnd) {
            // With no window given, all top-level windows are redrawn completely; the rectangle
            // and region are then ignored.
            targets = W(s.desktop)->children;
        } else {
            if (!W(hwnd)) {
                SetError(ERROR_INVALID_WINDOW_HANDLE);
                return FALSE;
            }
            targets.push_back(hwnd);
        }
        RECT box{};
        const RECT* area = rect;
        if (!area && rgn) {
            // A region counts only by its bounding box, because update areas are rectangles. A
            // rectangle takes precedence when both are given.
            GetRgnBox(rgn, &box);
            area = &box;
        }
        // The values are those InvalidateTree and ValidateTree expect: 1 for all descendants, -1
        // for none, 0 to go by WS_CLIPCHILDREN.
        int children = (flags & RDW_ALLCHILDREN) ? 1 : (flags & RDW_NOCHILDREN) ? -1 : 0;
        if (!hwnd) children = 1;
        for (HWND t : targets) {
            Wnd* w = W(t);
            if (!w) continue;
            if (flags & RDW_INVALIDATE) InvalidateTree(w, hwnd ? area : nullptr, (flags & RDW_ERASE) != 0, (flags & RDW_FRAME) != 0, children);
            // Asks for a WM_PAINT without adding any area, so BeginPaint may report an empty
            // rectangle.
            if (flags & RDW_INTERNALPAINT) w->updatePending = true;
            if (flags & RDW_VALIDATE) ValidateTree(w, hwnd ? area : nullptr, (flags & RDW_NOFRAME) != 0, children);
            if (flags & RDW_NOERASE) w->eraseNeeded = false;
        }
    }
    // Runs after unlocking because UpdateWindow calls window procedures. RDW_ERASENOW also leads
    // to a full WM_PAINT, not just an erase.
    if (flags & (RDW_UPDATENOW | RDW_ERASENOW)) {
        for (HWND t : targets) {
            std::vector<HWND> order;
            {
                auto lk = Lock();
                order = PendingPreOrder(t, (flags & RDW_ALLCHILDREN) || !hwnd);
            }
            for (HWND x : order) UpdateWindow(x);
        }
    }
    return TRUE;
}

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase) {
    return RedrawWindow(hwnd, rect, 0, RDW_INVALIDATE | (erase ? RDW_ERASE : 0) | (hwnd ? 0 : RDW_FRAME));
}

BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase) {
    return RedrawWindow(hwnd, nullptr, rgn, RDW_INVALIDATE | (erase ? RDW_ERASE : 0));
}

BOOL ValidateRect(HWND hwnd, const RECT* rect) { return RedrawWindow(hwnd, rect, 0, RDW_VALIDATE | RDW_NOCHILDREN); }
BOOL ValidateRgn(HWND hwnd, HRGN rgn) { return RedrawWindow(hwnd, nullptr, rgn, RDW_VALIDATE | RDW_NOCHILDREN); }

// Reports the update rectangle without clearing it, unlike BeginPaint. A window waiting only for
// its frame counts as having no update area.
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase) {
    bool pending, doErase = false;
    HDC dc = 0;
    {
        auto lk = Lock();
        Wnd* w = W(hwnd);
        if (!w) return FALSE;
        pending = w->updatePending && !Empty(w->updateRect);
        if (rect) *rect = pending ? w->updateRect : RECT{};
        doErase = erase && pending && w->eraseNeeded;
    }
    if (doErase) {
        dc = GetDC(hwnd);
        // A non-zero answer means the background was erased, so the flag is cleared and BeginPaint
        // will not erase a second time. The window is looked up again because the handler may have
        // destroyed it.
        if (SendMessage(hwnd, WM_ERASEBKGND, static_cast<WPARAM>(dc), 0)) {
            auto lk = Lock();
            if (Wnd* w = W(hwnd)) w->eraseNeeded = false;
        }
        ReleaseDC(hwnd, dc);
    }
    return pending ? TRUE : FALSE;
}

int GetUpdateRgn(HWND hwnd, HRGN rgn, BOOL erase) {
    RECT r;
    BOOL any = GetUpdateRect(hwnd, &r, erase);
    if (!rgn) return ERROR;
    SetRectRgn(rgn, r.left, r.top, r.right, r.bottom);
    return any ? SIMPLEREGION : NULLREGION;
}

// Sends WM_PAINT directly, past the message queue, when something is pending. A hidden window
// keeps its update area for later, and the result is still TRUE.
BOOL UpdateWindow(HWND hwnd) {
    bool pending;
    {
        auto lk = Lock();
        Wnd* w = W(hwnd);
        if (!w) return FALSE;
        pending = w->updatePending && VisibleChain(w);
    }
    if (pending) SendMessage(hwnd, WM_PAINT, 0, 0);
    return TRUE;
}

// Draws the frame if due, takes over the update area, and returns a client DC clipped to it. The
// lock is released around both messages, so the window is looked up again after WM_NCPAINT.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps) {
    if (!ps) return 0;
    bool nc;
    {
        auto lk = Lock();
        Wnd* w = WOrError(hwnd);
        if (!w) return 0;
        nc = w->ncPaintNeeded && HasFrameStyles(w->style, w->exStyle);
        // Cleared before WM_NCPAINT is sent, so a frame invalidated by the handler is marked anew
        // instead of being lost.
        w->ncPaintNeeded = false;
    }
    if (nc) SendMessage(hwnd, WM_NCPAINT, 1, 0);
    HDC dc;
    bool erase;
    RECT upd;
    {
        auto lk = Lock();
        Wnd* w = W(hwnd);
        if (!w) return 0;
        upd = w->updatePending ? w->updateRect : RECT{};
        erase = w->eraseNeeded;
        // The update area is emptied before the erase message and the caller's drawing, so
        // anything invalidated from then on leads to another WM_PAINT.
        w->updatePending = false;
        w->eraseNeeded = false;
        w->updateRect = RECT{};
        DCEntry e;
        e.paint = true;
        e.paintRect = upd;
        dc = MakeDC(w, e);
    }
    *ps = PAINTSTRUCT{};
    ps->hdc = dc;
    ps->rcPaint = upd;
    ps->fErase = FALSE;
    // fErase tells the caller to erase the background itself, because the handler returned zero.
    if (erase && dc) ps->fErase = SendMessage(hwnd, WM_ERASEBKGND, static_cast<WPARAM>(dc), 0) ? FALSE : TRUE;
    return dc;
}

// Only releases the DC; the update area was already cleared in BeginPaint.
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps) {
    if (!ps) return FALSE;
    if (ps->hdc) ReleaseDC(hwnd, ps->hdc);
    return TRUE;
}

HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags) {
    auto lk = Lock();
    auto& s = S();
    if (!hwnd || hwnd == s.desktop) {
        // The DC draws straight into the composed screen, so the screen is brought up to date
        // first. The entry has handle 0, which makes ReleaseDC mark the whole screen for composing
        // if something was drawn.
        Compose();
        HDC dc = GdiCreateSurfaceDC(s.screen.data(), s.screenW, s.screenH, s.screenW * 4, POINT{0, 0}, 0, 0);
        if (dc) {
            DCEntry e;
            e.hwnd = 0;
            s.dcs[dc] = e;
        }
        return dc;
    }
    Wnd* w = WOrError(hwnd);
    if (!w) return 0;
    DCEntry e;
    e.window = (flags & DCX_WINDOW) != 0;
    e.exFlags = flags;
    if (clip && (flags & (DCX_INTERSECTRGN | DCX_EXCLUDERGN))) {
        // The entry keeps its own copy, which ReleaseDC deletes; RegionFor reads it each time the
        // clip is worked out.
        e.extraClip = CreateRectRgn(0, 0, 0, 0);
        CombineRgn(e.extraClip, clip, 0, RGN_COPY);
        DeleteObject(clip);  // the system owns a region passed to GetDCEx
    }
    return MakeDC(w, e);
}

HDC GetDC(HWND hwnd) { return GetDCEx(hwnd, 0, 0); }
HDC GetWindowDC(HWND hwnd) { return GetDCEx(hwnd, 0, DCX_WINDOW); }

// Finds the DC by its handle alone and returns 0 for one not in the table. The entry is copied out
// first because its clip region is deleted after the entry has been erased and the lock released.
int ReleaseDC(HWND /*hwnd*/, HDC hdc) {
    DCEntry e;
    {
        auto lk = Lock();
        auto& s = S();
        auto it = s.dcs.find(hdc);
        if (it == s.dcs.end()) return 0;
        e = it->second;
        if (GdiTakeSurfaceDCDrawn(hdc)) {
            if (e.hwnd) AddDCDamage(e);
            else s.damageAll = true;  // drawn over the screen itself
        }
        s.dcs.erase(it);
        ++s.generation;
    }
    if (e.extraClip) DeleteObject(e.extraClip);
    DeleteDC(hdc);
    return 1;
}

BOOL ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update, RECT* updateRect,
                    UINT flags) {
    std::vector<HWND> kids;
    // Collects the uncovered strips as one bounding box. A diagonal scroll by (-10,-10) in a 100
    // by 100 area uncovers a right and a bottom strip, whose box is the whole area.
    RECT exposed{};
    {
        auto lk = Lock();
        Wnd* w = W(hwnd);
        if (!w) return FALSE;
        Wnd* top = TopWnd(w);
        RECT cr{0, 0, w->client.Width(), w->client.Height()};
        RECT sr = scroll ? Intersect(*scroll, cr) : cr;
        RECT cl = clip ? Intersect(*clip, cr) : cr;
        // Where the moved pixels end up. Scrolling a 100 by 100 client area by dy -10 gives
        // {0,0,100,90}, and the strip {0,90,100,100} is left uncovered.
        RECT dstArea = Intersect(Offset(sr, dx, dy), cl);
        if (top && !Empty(dstArea) && VisibleChain(w)) {
            // Move the pixels that stay visible.
            EnsureSurface(top);
            RECT area = AreaInSurface(w, top, false);
            RECT d = Offset(dstArea, area.left, area.top);
            d = Intersect(d, RECT{0, 0, top->surfW, top->surfH});
            int rowBytes = d.Width() * 4;
            auto row = [&](int y) { return &top->surface[(static_cast<size_t>(y) * top->surfW) * 4]; };
            std::vector<uint8_t> tmp(static_cast<size_t>(std::max(rowBytes, 0)));
            auto copyRow = [&](int y) {
                int sy = y - dy, sx = d.left - dx;
                // Rows whose source lies outside the surface are left as they are.
                if (sy < 0 || sy >= top->surfH || sx < 0 || sx + d.Width() > top->surfW) return;
                // Goes through a temporary row because source and target overlap when scrolling
                // sideways.
                std::memcpy(tmp.data(), row(sy) + sx * 4, static_cast<size_t>(rowBytes));
                std::memcpy(row(y) + d.left * 4, tmp.data(), static_cast<size_t>(rowBytes));
            };
            // Moving down copies from the bottom up, and moving up from the top down, so that a
            // row is read before it is overwritten.
            if (dy > 0)
                for (int y = d.bottom - 1; y >= d.top; --y) copyRow(y);
            else
                for (int y = d.top; y < d.bottom; ++y) copyRow(y);
            RECT tr = WindowRectScreen(top);
            AddDamage(Offset(d, tr.left, tr.top));
        }
        // What the scroll uncovered.
        if (dx > 0) exposed = Union(exposed, Intersect(RECT{sr.left, sr.top, sr.left + dx, sr.bottom}, cl));
        if (dx < 0) exposed = Union(exposed, Intersect(RECT{sr.right + dx, sr.top, sr.right, sr.bottom}, cl));
        if (dy > 0) exposed = Union(exposed, Intersect(RECT{sr.left, sr.top, sr.right, sr.top + dy}, cl));
        if (dy < 0) exposed = Union(exposed, Intersect(RECT{sr.left, sr.bottom + dy, sr.right, sr.bottom}, cl));
        // Nothing of the old content stays, so the exposed part is the scroll area itself. For
        // columns 50 to 100 and dx -80, the strip above would begin at 20, outside that area.
        if (std::abs(dx) >= sr.Width() || std::abs(dy) >= sr.Height()) exposed = Intersect(sr, cl);
        if (flags & SW_SCROLLCHILDREN) kids = w->children;
        ++S().generation;
    }
    if (updateRect) *updateRect = exposed;
    if (update) SetRectRgn(update, exposed.left, exposed.top, exposed.right, exposed.bottom);
    for (HWND c : kids) {
        RECT r;
        {
            auto lk = Lock();
            Wnd* k = W(c);
            if (!k) continue;
            r = k->window;
        }
        // Sends messages, hence the copied handles and the short lock per child. All children are
        // moved, not just those inside the scroll rectangle.
        SetWindowPos(c, 0, r.left + dx, r.top + dy, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (flags & SW_INVALIDATE) RedrawWindow(hwnd, &exposed, 0, RDW_INVALIDATE | ((flags & SW_ERASE) ? RDW_ERASE : 0));
    return TRUE;
}

BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip) {
    return ScrollWindowEx(hwnd, dx, dy, scroll, clip, 0, nullptr,
                          SW_INVALIDATE | SW_ERASE | (scroll ? 0 : SW_SCROLLCHILDREN));
}

// One window at a time can be locked; a second request fails until a call with 0 releases the
// first.
BOOL LockWindowUpdate(HWND hwnd) {
    auto lk = Lock();
    auto& s = S();
    if (hwnd && s.lockedUpdate) return FALSE;
    s.lockedUpdate = hwnd;
    return TRUE;
}

// ---------------------------------------------------------------------------
// Layered windows and regions

BOOL UpdateLayeredWindow(HWND hwnd, HDC /*hdcDst*/, const POINT* pptDst, const SIZE* psize, HDC hdcSrc,
                         const POINT* pptSrc, COLORREF crKey, const BLENDFUNCTION* pblend, DWORD flags) {
    RECT cur;
    {
        auto lk = Lock();
        Wnd* w = W(hwnd);
        if (!w || !(w->exStyle & WS_EX_LAYERED)) {
            SetError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        cur = w->window;
    }
    if (psize && (psize->cx < 0 || psize->cy < 0)) {
        SetError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    bool move = pptDst && (pptDst->x != cur.left || pptDst->y != cur.top);
    bool size = psize && (psize->cx != cur.Width() || psize->cy != cur.Height());
    // SetWindowPos needs the lock released, so the window is looked up again afterwards. A missing
    // position or size leaves that part unchanged.
    if (move || size)
        SetWindowPos(hwnd, 0, pptDst ? pptDst->x : 0, pptDst ? pptDst->y : 0, psize ? psize->cx : 0, psize ? psize->cy : 0,
                     SWP_NOZORDER | SWP_NOACTIVATE | (move ? 0 : SWP_NOMOVE) | (size ? 0 : SWP_NOSIZE));
    auto lk = Lock();
    Wnd* w = W(hwnd);
    if (!w) return FALSE;
    if (pblend) w->pushAlpha = pblend->SourceConstantAlpha;
    if (hdcSrc) {
        GdiSurfaceView view;
        POINT origin{0, 0};
        if (!GdiGetDCSurface(hdcSrc, &view, &origin) || !view.Bits) {
            SetError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        int cw = psize ? psize->cx : w->window.Width();
        int ch = psize ? psize->cy : w->window.Height();
        int sx = origin.x + (pptSrc ? pptSrc->x : 0), sy = origin.y + (pptSrc ? pptSrc->y : 0);
        // The source rectangle must lie completely inside the source surface; it is refused, not
        // trimmed, so the copy loop needs no further checks.
        if (sx < 0 || sy < 0 || sx + cw > view.Width || sy + ch > view.Height) {
            SetError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        w->layerImage.assign(static_cast<size_t>(cw) * ch * 4, 0);
        // A COLORREF holds red in its low byte, while a surface pixel holds blue there, so the key
        // is reordered: RGB(255,0,128) becomes 0xFF0080.
        uint32_t keyPix = (static_cast<uint32_t>(GetRValue(crKey)) << 16) |
                          (static_cast<uint32_t>(GetGValue(crKey)) << 8) | GetBValue(crKey);
        for (int y = 0; y < ch; ++y) {
            const auto* sp = reinterpret_cast<const uint32_t*>(view.Bits + static_cast<size_t>(sy + y) * view.Stride + sx * 4);
            auto* dp = reinterpret_cast<uint32_t*>(&w->layerImage[static_cast<size_t>(y) * cw * 4]);
            for (int x = 0; x < cw; ++x) {
                uint32_t p = sp[x];
                // A key pixel becomes fully transparent. Other pixels get full alpha unless
                // ULW_ALPHA is given without ULW_OPAQUE, in which case their own alpha is kept.
                if ((flags & ULW_COLORKEY) && (p & 0xFFFFFF) == keyPix) p = 0;
                else if ((flags & ULW_OPAQUE) || !(flags & ULW_ALPHA)) p |= 0xFF000000u;
                dp[x] = p;
            }
        }
        w->layerW = cw;
        w->layerH = ch;
        w->hasLayerImage = true;
    }
    AddDamage(WindowRectScreen(w));
    ++S().generation;
    return TRUE;
}

BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF crKey, BYTE alpha, DWORD flags) {
    auto lk = Lock();
    Wnd* w = W(hwnd);
    if (!w || !(w->exStyle & WS_EX_LAYERED)) {
        SetError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    w->layerKey = crKey;
    w->layerAlpha = alpha;
    w->layerFlags = flags & (LWA_ALPHA | LWA_COLORKEY);
    // Ends the use of an image pushed by UpdateLayeredWindow. GetLayeredWindowAttributes fails
    // while such an image is in force, so this also makes the attributes readable again.
    w->hasLayerImage = false;
    AddDamage(WindowRectScreen(w));
    ++S().generation;
    return TRUE;
}

BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* crKey, BYTE* alpha, DWORD* flags) {
    auto lk = Lock();
    Wnd* w = W(hwnd);
    if (!w || !(w->exStyle & WS_EX_LAYERED) || w->hasLayerImage) return FALSE;
    if (crKey) *crKey = w->layerKey;
    if (alpha) *alpha = w->layerAlpha;
    if (flags) *flags = w->layerFlags;
    return TRUE;
}

int SetWindowRgn(HWND hwnd, HRGN rgn, BOOL redraw) {
    {
        auto lk = Lock();
        Wnd* w = WOrError(hwnd);
        if (!w) return 0;
        // The window owns its region, so the previous one is freed, but not when the same handle
        // is set again. Passing 0 removes the region.
        if (w->region && w->region != rgn) DeleteObject(w->region);
        w->region = rgn;
        AddDamage(WindowRectScreen(w));
    }
    SetWindowPos(hwnd, 0, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER | SWP_FRAMECHANGED | (redraw ? 0 : SWP_NOREDRAW));
    return 1;
}

int GetWindowRgn(HWND hwnd, HRGN rgn) {
    auto lk = Lock();
    Wnd* w = W(hwnd);
    if (!w || !w->region || !rgn) return ERROR;
    // Hands out a copy, so the caller can change or delete its region without touching the
    // window's own.
    return CombineRgn(rgn, w->region, 0, RGN_COPY);
}

// ---------------------------------------------------------------------------
// The desktop picture

DesktopImage CaptureDesktop() {
    auto lk = Lock();
    auto& s = S();
    Compose();
    return ToImage(s.screen.data(), s.screenW, s.screenH, s.screenW * 4);
}

DesktopImage CaptureWindow(HWND hwnd) {
    auto lk = Lock();
    auto& s = S();
    Wnd* w = W(hwnd);
    if (!w) return DesktopImage{};
    Compose();
    // Taken from the composed screen, so windows lying on top appear in the picture and parts
    // beyond the screen edge are missing.
    RECT r = Intersect(WindowRectScreen(w), RECT{0, 0, s.screenW, s.screenH});
    if (Empty(r)) return DesktopImage{};
    // Points at the rectangle's first pixel and keeps the screen's stride. On a screen 1280 wide,
    // left 10 and top 2 give byte (2 * 1280 + 10) * 4 = 10280.
    return ToImage(s.screen.data() + (static_cast<size_t>(r.top) * s.screenW + r.left) * 4, r.Width(), r.Height(),
                   s.screenW * 4);
}

// Gives the unobstructed picture of the whole top-level window, even when hwnd is one of its
// children. A pushed layer image is preferred over the surface.
DesktopImage CaptureWindowSurface(HWND hwnd) {
    auto lk = Lock();
    Wnd* w = W(hwnd);
    if (!w) return DesktopImage{};
    Wnd* top = TopWnd(w);
    if (!top) return DesktopImage{};
    if ((top->exStyle & WS_EX_LAYERED) && top->hasLayerImage)
        return ToImage(top->layerImage.data(), top->layerW, top->layerH, top->layerW * 4);
    EnsureSurface(top);
    return ToImage(top->surface.data(), top->surfW, top->surfH, top->surfW * 4);
}

void SetDesktopColor(COLORREF color) {
    auto lk = Lock();
    S().desktopColor = color;
    // The desktop colour can show anywhere between windows, so the whole screen has to be composed
    // again.
    S().damageAll = true;
    ++S().generation;
}

// Lets a caller compare with an earlier value to see whether a new capture is worthwhile. The
// counter also rises for steps such as creating a DC, so a higher value does not prove that pixels
// differ.
uint64_t DesktopGeneration() {
    auto lk = Lock();
    return S().generation;
}
