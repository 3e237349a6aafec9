// Window creation and destruction, the default window procedure, geometry and
// Z-order (SetWindowPos and ShowWindow), relations, enablement, activation, focus
// and capture.
#include <algorithm>
#include <cstring>

#include "Clock.h"
#include "WinInternal.h"

namespace winsys {

namespace {

// The caption, scroll bar and frame sizes are used twice: ComputeNonClient cuts them off the
// window rectangle and DefNcHitTest maps the same strips to hit codes. Both must read the same
// values, or a click would land on a different part than the layout reserves.
constexpr int kCaption = 19;       // SM_CYCAPTION
constexpr int kSmallCaption = 15;  // SM_CYSMCAPTION
constexpr int kScroll = 16;        // SM_CXVSCROLL, SM_CYHSCROLL
// ShowWindow parks a minimised window at this far-off spot with the size below. The window keeps
// WS_VISIBLE, so being minimised and being hidden stay separate states.
constexpr POINT kMinimizedPos{-32000, -32000};
constexpr int kMinimizedW = 160;
constexpr int kMinimizedH = 24;

// The right and bottom edges are excluded, so a rectangle from 0 to 10 contains 9 but not 10.
// Neighbouring rectangles that share an edge therefore never both claim a point, and an empty
// rectangle contains none.
bool InRect(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

}  // namespace

// The styles are tested from the widest frame to the narrowest and the first match wins; widths
// are not added up. WS_CAPTION is made of WS_BORDER and WS_DLGFRAME, so a captioned window without
// WS_THICKFRAME gets 3, and with it 4.
int FrameWidth(DWORD style, DWORD exStyle) {
    if (style & WS_THICKFRAME) return 4;
    if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) return 3;
    if (style & WS_BORDER) return 1;
    return 0;
}

// A caption needs no test of its own, because WS_CAPTION contains WS_DLGFRAME and so already makes
// FrameWidth return more than 0.
bool HasFrameStyles(DWORD style, DWORD exStyle) {
    return FrameWidth(style, exStyle) > 0 || (exStyle & (WS_EX_CLIENTEDGE | WS_EX_STATICEDGE)) ||
           (style & (WS_VSCROLL | WS_HSCROLL));
}

// Turns a window rectangle into its client rectangle in place, taking off the frame, caption,
// edges and scroll bars in turn. With WS_CAPTION and WS_THICKFRAME, 0,0,200,100 loses 4 on each
// side and 19 more at the top, which leaves 4,23,196,96.
void ComputeNonClient(DWORD style, DWORD exStyle, RECT& r) {
    // A minimised window has an empty client area at its top left corner. DefNcHitTest relies on
    // this: no point is in the client area, so the whole window answers as caption.
    if (style & WS_MINIMIZE) {
        r.right = r.left;
        r.bottom = r.top;
        return;
    }
    int f = FrameWidth(style, exStyle);
    r.left += f;
    r.top += f;
    r.right -= f;
    r.bottom -= f;
    // WS_CAPTION is two bits, and each of them also means something alone. The comparison with the
    // full mask keeps a window with only WS_BORDER or only WS_DLGFRAME from getting a caption
    // strip.
    if ((style & WS_CAPTION) == WS_CAPTION) r.top += (exStyle & WS_EX_TOOLWINDOW) ? kSmallCaption : kCaption;
    if (exStyle & WS_EX_CLIENTEDGE) {
        r.left += 2;
        r.top += 2;
        r.right -= 2;
        r.bottom -= 2;
    }
    if (exStyle & WS_EX_STATICEDGE) {
        r.left += 1;
        r.top += 1;
        r.right -= 1;
        r.bottom -= 1;
    }
    if (style & WS_VSCROLL) r.right -= kScroll;
    if (style & WS_HSCROLL) r.bottom -= kScroll;
    // A window smaller than its own decorations would give an inverted rectangle. With a width of
    // 10, a frame of 4 and a vertical bar, left is 4 and right is 6 - 16 = -10, so right is pulled
    // back to 4 and the width becomes 0.
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
}

// The child list is the Z-order, with the front element on top. A top-level window without
// WS_EX_TOPMOST goes just behind the topmost windows, and any other window goes to the very front.
// A handle that is not yet in the list is simply inserted. The lock must be held.
void ZToTop(Wnd* w) {
    Wnd* p = W(w->parent);
    if (!p) return;
    auto& c = p->children;
    if (auto self = std::find(c.begin(), c.end(), w->handle); self != c.end()) c.erase(self);
    // Taken after the erase, because erasing from the vector invalidates earlier iterators.
    auto pos = c.begin();
    if (w->parent == S().desktop && !(w->exStyle & WS_EX_TOPMOST)) {
        // Topmost windows are expected as one run at the front, and the walk stops at the first
        // window outside it. With T1, T2, A, B in the list, where T1 and T2 are topmost, w lands
        // between T2 and A.
        while (pos != c.end()) {
            Wnd* o = W(*pos);
            if (!o || !(o->exStyle & WS_EX_TOPMOST)) break;
            ++pos;
        }
    }
    c.insert(pos, w->handle);
}

// Drops what is still queued for a window in every thread's queue, along with its timers.
// DestroyWindowTree calls this under the lock just before the window is erased, so no later
// retrieval hands out a message for a handle that no longer resolves.
void PurgeMessagesFor(HWND h) {
    for (auto& [tid, q] : S().queues) {
        // remove_if keeps the remaining elements in their order, so messages for other windows are
        // still delivered in the sequence in which they were posted.
        q->posted.erase(std::remove_if(q->posted.begin(), q->posted.end(), [&](const MSG& m) { return m.hwnd == h; }),
                        q->posted.end());
        q->input.erase(std::remove_if(q->input.begin(), q->input.end(),
                                      [&](const InputEvent& e) { return e.hwnd == h; }),
                       q->input.end());
    }
    auto& t = S().timers;
    t.erase(std::remove_if(t.begin(), t.end(), [&](const Timer& x) { return x.hwnd == h; }), t.end());
}

namespace {

// Places w in its parent's child list according to insertAfter (lock held).
void ZPlace(Wnd* w, HWND insertAfter) {
    auto& s = S();
    Wnd* p = W(w->parent);
    if (!p) return;
    bool topLevel = w->parent == s.desktop;
    auto& c = p->children;
    // The topmost bit has to be set before ZToTop runs, because ZToTop reads it to choose between
    // the very front and the place behind the topmost run. A child window gets no bit and just
    // moves to the front of its siblings.
    if (insertAfter == HWND_TOPMOST) {
        if (topLevel) w->exStyle |= WS_EX_TOPMOST;
        ZToTop(w);
        return;
    }
    // This only has an effect on a top-level window that is topmost now: it drops to the front of
    // the ordinary windows. An ordinary window keeps its place instead of being raised.
    if (insertAfter == HWND_NOTOPMOST) {
        if (!topLevel || !(w->exStyle & WS_EX_TOPMOST)) return;
        w->exStyle &= ~WS_EX_TOPMOST;
        ZToTop(w);
        return;
    }
    if (insertAfter == HWND_TOP) {
        ZToTop(w);
        return;
    }
    if (insertAfter != HWND_BOTTOM &&
        (insertAfter == w->handle || std::find(c.begin(), c.end(), insertAfter) == c.end()))
        return;  // itself, gone or not a sibling: the original leaves the order alone
    // w must already be in its parent's list here, since the result of the search is erased
    // directly. CreateWindowEx and SetParent both link a window before any call that reaches this
    // point.
    c.erase(std::find(c.begin(), c.end(), w->handle));
    if (insertAfter == HWND_BOTTOM) {
        if (topLevel) w->exStyle &= ~WS_EX_TOPMOST;
        c.push_back(w->handle);
        return;
    }
    // Searched again after the erase, which may have shifted the elements.
    auto it = std::find(c.begin(), c.end(), insertAfter);
    // A top-level window takes on the topmost state of the window it is placed behind. Without
    // this an ordinary window could sit inside the topmost run and stop the walk in ZToTop too
    // early.
    if (topLevel) {
        Wnd* a = W(insertAfter);
        if (a && (a->exStyle & WS_EX_TOPMOST)) w->exStyle |= WS_EX_TOPMOST;
        else w->exStyle &= ~WS_EX_TOPMOST;
    }
    // Inserting after the found element means directly below it: with A, B, C in the list, placing
    // C after A gives A, C, B.
    c.insert(it + 1, w->handle);
}

// Owned windows stay above their owner.
void RaiseOwned(HWND owner) {
    auto& s = S();
    Wnd* d = W(s.desktop);
    // The handles are gathered first because the loop below erases from and inserts into the same
    // list. The caller holds the lock.
    std::vector<HWND> owned;
    for (HWND h : d->children)
        if (Wnd* w = W(h); w && w->owner == owner) owned.push_back(h);
    if (owned.empty()) return;
    auto& c = d->children;
    for (auto it = owned.rbegin(); it != owned.rend(); ++it) {
        Wnd* w = W(*it);
        Wnd* o = W(owner);
        if (!w || !o) continue;
        // An ordinary window owned by a topmost one stays where it is, because moving it in front
        // of its owner would put it among the topmost windows.
        if ((o->exStyle & WS_EX_TOPMOST) && !(w->exStyle & WS_EX_TOPMOST)) continue;
        c.erase(std::find(c.begin(), c.end(), *it));
        auto ownerPos = std::find(c.begin(), c.end(), owner);
        c.insert(ownerPos, *it);
    }
    // An owned window may own others, so the same step is repeated for each level of ownership.
    for (HWND h : owned) RaiseOwned(h);
}

}  // namespace

// Fills in the default limits and then lets the window procedure change them through
// WM_GETMINMAXINFO; callers read the result back from mmi. If the handle is gone, mmi is left as
// passed, which is why the callers here start from a zeroed structure.
void GetMinMax(HWND h, MINMAXINFO& mmi) {
    DWORD style, ex;
    bool child;
    RECT parentClient;
    RECT work;
    int sw, sh;
    {
        // What the defaults need is copied out under the lock, which is then released before Send.
        // The window procedure may call back into these functions or destroy the window.
        auto lk = Lock();
        auto& s = S();
        Wnd* w = W(h);
        if (!w) return;
        style = w->style;
        ex = w->exStyle;
        child = !IsTopLevel(w);
        Wnd* p = W(w->parent);
        parentClient = p ? RECT{0, 0, p->client.right - p->client.left, p->client.bottom - p->client.top} : RECT{};
        work = s.workArea;
        sw = s.screenW;
        sh = s.screenH;
    }
    int f = FrameWidth(style, ex);
    RECT area = child ? parentClient : work;
    // A maximised window is larger than its area by one frame width on each side, so the frame
    // lies outside the area. For a work area of 0,0,1000,700 and a frame of 4 the size is 1008 by
    // 708 at -4,-4.
    mmi.ptMaxSize = POINT{area.right - area.left + 2 * f, area.bottom - area.top + 2 * f};
    mmi.ptMaxPosition = POINT{area.left - f, area.top - f};
    mmi.ptMinTrackSize = POINT{112, 27};
    mmi.ptMaxTrackSize = POINT{sw + 12, sh + 12};
    Send(h, WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&mmi));
}

namespace {

// A window's two rectangles, both in the client coordinates of its parent. SetWindowPos keeps one
// pair for before and one for after, and derives the moved and sized flags from the difference.
struct Geometry {
    RECT window;
    RECT client;
};

// Activation bookkeeping: the window that takes over when w is hidden, minimised or destroyed.
HWND NextToActivate(HWND gone) {
    auto& s = S();
    Wnd* g = W(gone);
    // The owner comes first, so closing a dialog returns to the window that opened it, provided
    // that window is visible, enabled and not minimised. The lock must be held.
    if (g && g->owner) {
        Wnd* o = W(g->owner);
        if (o && (o->style & WS_VISIBLE) && !(o->style & (WS_DISABLED | WS_MINIMIZE)) && !(o->exStyle & WS_EX_NOACTIVATE))
            return o->handle;
    }
    // Otherwise the highest suitable window in the Z-order is taken. Tool windows are skipped
    // here, and 0 means that no candidate is left.
    for (HWND h : W(s.desktop)->children) {
        if (h == gone) continue;
        Wnd* w = W(h);
        if (!w || w->destroying || !(w->style & WS_VISIBLE) || (w->style & (WS_DISABLED | WS_MINIMIZE))) continue;
        if (w->exStyle & (WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW)) continue;
        return h;
    }
    return 0;
}

// Climbs from h through the parents, so a window counts as part of its own subtree. The comparison
// with root comes before the desktop check, which makes the desktop itself usable as root.
// Ownership plays no part. The lock must be held.
bool InSubtree(HWND root, HWND h) {
    for (Wnd* w = W(h); w; w = W(w->parent)) {
        if (w->handle == root) return true;
        if (w->handle == S().desktop) return false;
    }
    return false;
}

}  // namespace

// Decides under one lock what h or its descendants still hold, and acts only afterwards, because
// releasing the capture, moving the focus and activating all send messages. The handle must still
// resolve, so DestroyWindow calls this before it tears the tree down.
void OnWindowHiddenOrGone(HWND h) {
    HWND focusTo = 0, activateTo = 0;
    bool moveFocus = false, deactivate = false, releaseCapture = false;
    {
        auto lk = Lock();
        auto& s = S();
        Wnd* w = W(h);
        if (!w) return;
        if (s.capture && InSubtree(h, s.capture)) releaseCapture = true;
        if (IsTopLevel(w) && s.active == h) {
            deactivate = true;
            activateTo = NextToActivate(h);
        }
        // Only a child window passes the focus to its parent. For a top-level window the focus is
        // settled by ActivateWindow, which moves it into the new active window or clears it when
        // there is none.
        if (s.focus && InSubtree(h, s.focus) && !IsTopLevel(w)) {
            moveFocus = true;
            focusTo = w->parent;
        }
    }
    if (releaseCapture) ReleaseCapture();
    if (moveFocus) ::SetFocus(focusTo);
    if (deactivate) ActivateWindow(activateTo, WA_ACTIVE);
}

// The new holder is stored before the message goes out, so a handler of WM_CAPTURECHANGED that
// asks for the capture already sees the new state. The handle is not checked here; SetCapture does
// that.
void SetCaptureInternal(HWND h) {
    HWND old;
    {
        auto lk = Lock();
        old = S().capture;
        S().capture = h;
    }
    // A window that captures again while it already holds the capture gets no message.
    if (old && old != h) Send(old, WM_CAPTURECHANGED, 0, static_cast<LPARAM>(h));
}

// The old window is told first, then the shared state changes, the new window is raised if needed,
// threads learn of a switch through WM_ACTIVATEAPP, and finally the new window is told and given
// the focus. Passing 0 deactivates without a successor. The handles are checked again between
// steps, since each handler may destroy windows.
void ActivateWindow(HWND h, WORD how) {
    HWND old;
    DWORD oldThread, newThread = 0;
    {
        auto lk = Lock();
        auto& s = S();
        old = s.active;
        // Activating the window that is already active sends nothing and leaves the Z-order alone.
        // Child windows and windows under destruction are turned away just below.
        if (h == old) return;
        if (h) {
            Wnd* w = W(h);
            if (!w || !IsTopLevel(w) || w->destroying) return;
            newThread = w->thread;
        }
        oldThread = s.activeThread;
    }
    if (old && IsWindow(old)) {
        Send(old, WM_NCACTIVATE, FALSE, static_cast<LPARAM>(h));
        // The high word of wParam says whether the window is minimised. DefActivate reads it to
        // avoid giving the focus to a minimised window.
        Send(old, WM_ACTIVATE, MAKEWPARAM(WA_INACTIVE, IsIconic(old) ? 1 : 0), static_cast<LPARAM>(h));
    }
    bool needZ = false;
    {
        auto lk = Lock();
        auto& s = S();
        // The handlers that just ran may have destroyed h, in which case no window becomes active.
        if (h && !W(h)) h = 0;
        s.active = h;
        s.activeThread = h ? newThread : 0;
        if (h) {
            Wnd* w = W(h);
            Wnd* d = W(s.desktop);
            // Already at the top of its band?
            for (HWND c : d->children) {
                Wnd* cw = W(c);
                if (!cw) continue;
                if (c == h) break;
                // Only a visible window of the same band in front of h calls for a raise. Windows
                // owned by h belong above it and do not count, so a dialog in front of its active
                // owner causes no reordering.
                if ((cw->style & WS_VISIBLE) && (cw->exStyle & WS_EX_TOPMOST) == (w->exStyle & WS_EX_TOPMOST) &&
                    cw->owner != h) {
                    needZ = true;
                    break;
                }
            }
        }
    }
    // SWP_NOACTIVATE keeps SetWindowPos from calling back into this function.
    if (h && needZ) SetWindowPos(h, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE);
    if (oldThread != newThread) {
        // The handles are copied before sending, because a handler may create or destroy windows
        // and so change the child list while it is being walked.
        std::vector<HWND> olds, news;
        {
            auto lk = Lock();
            for (HWND c : W(S().desktop)->children) {
                Wnd* cw = W(c);
                if (!cw) continue;
                if (oldThread && cw->thread == oldThread) olds.push_back(c);
                if (newThread && cw->thread == newThread) news.push_back(c);
            }
        }
        for (HWND c : olds) Send(c, WM_ACTIVATEAPP, FALSE, static_cast<LPARAM>(newThread));
        for (HWND c : news) Send(c, WM_ACTIVATEAPP, TRUE, static_cast<LPARAM>(oldThread));
    }
    // With no active window left, none may keep the focus either. SetFocus(0) also sends
    // WM_KILLFOCUS to the window that had it.
    if (!h) {
        HWND f;
        {
            auto lk = Lock();
            f = S().focus;
        }
        if (f) ::SetFocus(0);
        return;
    }
    if (!IsWindow(h)) return;
    Send(h, WM_NCACTIVATE, TRUE, static_cast<LPARAM>(old));
    Send(h, WM_ACTIVATE, MAKEWPARAM(how, IsIconic(h) ? 1 : 0), static_cast<LPARAM>(old));
    // The focus follows activation when the window procedure did not place it.
    bool setFocus = false;
    {
        auto lk = Lock();
        auto& s = S();
        // If a handler activated yet another window, the focus is left to that activation. A focus
        // that already lies somewhere inside h is kept, for example on an edit field chosen by the
        // window procedure.
        if (s.active == h && (!s.focus || RootOf(s.focus) != h)) setFocus = true;
    }
    if (setFocus) ::SetFocus(h);
}

// Destroys h and its descendants in two passes: WM_DESTROY runs from parent to child, while
// WM_NCDESTROY and the removal run from child to parent. It sends no parent notification and hides
// nothing; DestroyWindow does that beforehand, and CreateWindowEx calls this directly when
// WM_NCCREATE refuses.
void DestroyWindowTree(HWND h) {
    std::vector<HWND> order;  // pre-order
    {
        auto lk = Lock();
        std::vector<HWND> stack{h};
        while (!stack.empty()) {
            HWND x = stack.back();
            stack.pop_back();
            Wnd* w = W(x);
            if (!w) continue;
            // The mark goes on the whole tree before any message is sent. DestroyWindow then
            // refuses a nested call for these windows, and ActivateWindow and NextToActivate no
            // longer choose them.
            w->destroying = true;
            order.push_back(x);
            // Pushed in reverse so that the stack yields the children front to back. For children
            // A and B the order is h, A, the descendants of A, then B.
            for (auto it = w->children.rbegin(); it != w->children.rend(); ++it) stack.push_back(*it);
        }
    }
    for (HWND x : order) {
        bool alive;
        {
            auto lk = Lock();
            alive = W(x) != nullptr;
        }
        if (alive) Send(x, WM_DESTROY, 0, 0);
    }
    // Going backwards through the pre-order list reaches each window after its descendants, so a
    // parent still exists while its children receive WM_NCDESTROY.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        bool alive;
        {
            auto lk = Lock();
            alive = W(*it) != nullptr;
        }
        if (alive) Send(*it, WM_NCDESTROY, 0, 0);
        // From here to the erase the lock is held without a break, so other threads see the window
        // either fully linked or fully gone.
        auto lk = Lock();
        auto& s = S();
        Wnd* w = W(*it);
        if (!w) continue;
        if (Wnd* p = W(w->parent)) {
            auto& c = p->children;
            auto pos = std::find(c.begin(), c.end(), *it);
            if (pos != c.end()) c.erase(pos);
        }
        // Surviving windows must not keep a stale owner handle. These are owned windows that
        // DestroyWindow did not destroy, such as those of another thread.
        for (auto& [hh, o] : s.windows)
            if (o->owner == *it) o->owner = 0;
        // The shared state refers to windows by handle, so each field that may name this one is
        // cleared by hand. A new field of that kind needs its own line here.
        if (s.focus == *it) s.focus = 0;
        if (s.active == *it) {
            s.active = 0;
            s.activeThread = 0;
        }
        if (s.capture == *it) s.capture = 0;
        if (s.hoverWnd == *it) s.hoverWnd = 0;
        if (s.caretWnd == *it) s.caretWnd = 0;
        if (s.lastClickWnd == *it) s.lastClickValid = false;
        PurgeMessagesFor(*it);
        // Releasing the resources and lowering the class count both need w, and erasing the map
        // entry frees it, so the erase comes last. The count was raised in CreateWindowEx.
        ReleaseWindowResources(w);
        w->cls->windows--;
        s.windows.erase(*it);
    }
}

// Takes a point in screen coordinates and checks the client area, frame, caption and scroll bars
// in that order. The order matters, because each later test relies on the earlier ones having
// excluded their areas.
LRESULT DefNcHitTest(HWND h, POINT pt) {
    auto lk = Lock();
    Wnd* w = W(h);
    if (!w) return HTNOWHERE;
    RECT wr = WindowRectScreen(w);
    if (!InRect(wr, pt)) return HTNOWHERE;
    RECT cr = ClientRectScreen(w);
    if (InRect(cr, pt)) return HTCLIENT;
    DWORD st = w->style, ex = w->exStyle;
    if (st & WS_MINIMIZE) return HTCAPTION;
    int f = FrameWidth(st, ex);
    if (st & WS_THICKFRAME) {
        // The corner zones reach along the edges by one caption height plus the frame, 23 pixels
        // here. In a window at 0,0 the point 10,2 lies on the top edge near the left side and
        // gives HTTOPLEFT, while 100,2 in a wide window gives HTTOP.
        const int corner = kCaption + f;
        bool left = pt.x < wr.left + f, right = pt.x >= wr.right - f;
        bool top = pt.y < wr.top + f, bottom = pt.y >= wr.bottom - f;
        if (left || right || top || bottom) {
            bool nearLeft = pt.x < wr.left + corner, nearRight = pt.x >= wr.right - corner;
            bool nearTop = pt.y < wr.top + corner, nearBottom = pt.y >= wr.bottom - corner;
            if ((top && nearLeft) || (left && nearTop)) return HTTOPLEFT;
            if ((top && nearRight) || (right && nearTop)) return HTTOPRIGHT;
            if ((bottom && nearLeft) || (left && nearBottom)) return HTBOTTOMLEFT;
            if ((bottom && nearRight) || (right && nearBottom)) return HTBOTTOMRIGHT;
            if (left) return HTLEFT;
            if (right) return HTRIGHT;
            if (top) return HTTOP;
            return HTBOTTOM;
        }
    } else if (f > 0) {
        // A frame without WS_THICKFRAME answers HTBORDER, for which DefNcLButtonDown starts no
        // sizing.
        if (pt.x < wr.left + f || pt.x >= wr.right - f || pt.y < wr.top + f || pt.y >= wr.bottom - f) return HTBORDER;
    }
    if ((st & WS_CAPTION) == WS_CAPTION) {
        int capH = (ex & WS_EX_TOOLWINDOW) ? kSmallCaption : kCaption;
        int capTop = wr.top + f, capBottom = capTop + capH;
        if (pt.y >= capTop && pt.y < capBottom) {
            // The buttons are laid out from the right edge inward. For a window from 0 to 200 with
            // a frame of 4 and a normal caption, right is 196 and btn is 18: close covers 176 to
            // 195, maximise 158 to 175 and minimise 140 to 157.
            int right = wr.right - f;
            int btn = capH - 1;
            if (st & WS_SYSMENU) {
                if (pt.x >= right - btn - 2) return HTCLOSE;
                right -= btn + 2;
                // Either box style reserves both slots, so the positions do not depend on which of
                // the two is present.
                if (st & (WS_MAXIMIZEBOX | WS_MINIMIZEBOX)) {
                    if (pt.x >= right - btn) return HTMAXBUTTON;
                    right -= btn;
                    if (pt.x >= right - btn) return HTMINBUTTON;
                }
                // The system menu icon takes up one button width at the left; tool windows have
                // none, and that area stays caption.
                if (pt.x < wr.left + f + btn && !(ex & WS_EX_TOOLWINDOW)) return HTSYSMENU;
            }
            return HTCAPTION;
        }
    }
    // Scroll bars and edges.
    RECT inner = wr;
    // The scroll bar styles are masked out so that inner still contains the bars, which then lie
    // along its right and bottom edges. Where both bars meet, the vertical test comes first and
    // wins.
    ComputeNonClient(st & ~(WS_VSCROLL | WS_HSCROLL), ex, inner);
    if ((st & WS_VSCROLL) && pt.x >= inner.right - kScroll && pt.x < inner.right && pt.y < inner.bottom) return HTVSCROLL;
    if ((st & WS_HSCROLL) && pt.y >= inner.bottom - kScroll && pt.y < inner.bottom) return HTHSCROLL;
    return HTBORDER;
}

}  // namespace winsys

using namespace winsys;

// ---------------------------------------------------------------------------
// Creation and destruction

HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE hInstance, LPVOID param) {
    // The window is registered first and then led through WM_GETMINMAXINFO for sizable or
    // overlapped windows, WM_NCCREATE, WM_NCCALCSIZE, WM_CREATE, WM_SIZE and WM_MOVE before it is
    // shown. Each handler may destroy the window, so the handle is looked up again after the
    // messages and 0 is returned once it is gone.
    HWND h;
    // Remembered here because the stored style leaves out WS_VISIBLE. The window stays hidden
    // during creation, and ShowWindow makes the change at the end.
    bool wantVisible = (style & WS_VISIBLE) != 0;
    bool isChild;
    int cx, cy;
    {
        auto lk = Lock();
        auto& s = S();
        auto cls = FindClass(className, hInstance);
        if (!cls) {
            SetError(ERROR_CANNOT_FIND_WND_CLASS);
            return 0;
        }
        HWND p = s.desktop, owner = 0;
        bool messageOnly = false;
        if (style & WS_CHILD) {
            if (parent == HWND_MESSAGE) {
                p = s.messageRoot;
                messageOnly = true;
            } else {
                Wnd* pw = parent ? W(parent) : nullptr;
                if (!pw) {
                    // A child needs a parent window. A missing one and a stale handle are reported
                    // with different error codes.
                    SetError(parent ? ERROR_INVALID_WINDOW_HANDLE : 1406 /* ERROR_TLW_WITH_WSCHILD */);
                    return 0;
                }
                p = parent;
            }
        } else if (parent == HWND_MESSAGE) {
            p = s.messageRoot;
            messageOnly = true;
        } else if (parent) {
            if (!W(parent)) {
                SetError(ERROR_INVALID_WINDOW_HANDLE);
                return 0;
            }
            // For a window that is not a child, the parent argument names the owner, and ownership
            // is kept between top-level windows. Passing a button makes the top-level window that
            // contains it the owner.
            owner = RootOf(parent);
        }
        isChild = p != s.desktop && !messageOnly;
        if (!(style & (WS_CHILD | WS_POPUP))) {
            // An overlapped window always has a caption.
            style |= WS_CLIPSIBLINGS | WS_CAPTION;
        }
        // This comes after the caption was added, since WS_CAPTION brings WS_DLGFRAME with it and
        // so gives each overlapped window the edge style too.
        if ((exStyle & WS_EX_DLGMODALFRAME) || (style & (WS_DLGFRAME | WS_THICKFRAME))) exStyle |= WS_EX_WINDOWEDGE;
        bool overlapped = !(style & (WS_CHILD | WS_POPUP)) && !messageOnly;
        if (x == CW_USEDEFAULT) {
            if (overlapped) {
                // Default positions cascade in eight steps by the number of top-level windows.
                // With three of them, n is 3 and the offset is 26 * 4 = 104 pixels; with eight it
                // starts over at 26. The y argument is ignored in this case.
                int n = static_cast<int>(W(s.desktop)->children.size() % 8);
                x = s.workArea.left + 26 * (n + 1);
                y = s.workArea.top + 26 * (n + 1);
            } else {
                x = y = 0;
            }
        }
        // A default width also replaces the height, each with three quarters of the work area. For
        // other window kinds both become 0.
        if (width == CW_USEDEFAULT) {
            if (overlapped) {
                width = (s.workArea.right - s.workArea.left) * 3 / 4;
                height = (s.workArea.bottom - s.workArea.top) * 3 / 4;
            } else {
                width = height = 0;
            }
        }
        auto w = std::make_unique<Wnd>();
        h = w->handle = s.nextHandle++;
        w->cls = cls;
        cls->windows++;
        w->proc = cls->proc;
        w->style = style & ~WS_VISIBLE;
        w->exStyle = exStyle;
        w->parent = p;
        w->owner = owner;
        w->instance = hInstance;
        // For a child window the menu argument carries its numeric id instead of a menu.
        w->id = (style & WS_CHILD) ? static_cast<LONG_PTR>(menu) : 0;
        w->thread = CurrentThread();
        w->extra.assign(static_cast<size_t>(cls->wndExtra), 0);
        w->messageOnly = messageOnly;
        for (auto& bar : w->scroll) bar.nMax = 100;  // the standard bars' default range
        // Negative sizes count as 0, so the rectangle is not inverted. Until WM_NCCALCSIZE has
        // run, the client area equals the whole window.
        w->window = RECT{x, y, x + std::max(width, 0), y + std::max(height, 0)};
        w->client = w->window;
        // The map takes ownership of the window. The raw pointer stays valid after the move
        // because the object itself does not change its address.
        Wnd* raw = w.get();
        s.windows[h] = std::move(w);
        W(p)->children.push_back(h);
        // The handle was appended at the bottom just to link it; this moves it to the front of its
        // band.
        ZToTop(raw);
        MyQueue();
    }
    CREATESTRUCT cs;
    // The handlers see the resolved values: the computed position and size in place of
    // CW_USEDEFAULT, and the style with the caption added. WS_VISIBLE is still set in this copy if
    // the caller asked for it.
    cs.lpCreateParams = param;
    cs.hInstance = hInstance;
    cs.hMenu = menu;
    cs.hwndParent = parent;
    cs.x = x;
    cs.y = y;
    cs.cx = width;
    cs.cy = height;
    cs.style = static_cast<LONG>(style);
    cs.lpszName = windowName;
    cs.lpszClass = className;
    cs.dwExStyle = exStyle;
    cx = width;
    cy = height;
    // Sizable and overlapped windows are held within their tracking limits from the start. With
    // the default limits a request for 50 by 10 becomes 112 by 27.
    if ((style & WS_THICKFRAME) || !(style & (WS_POPUP | WS_CHILD))) {
        MINMAXINFO mmi{};
        GetMinMax(h, mmi);
        // std::clamp requires that the lower bound does not exceed the upper one. The inner max
        // keeps this true even if a handler returns a maximum below the minimum, and the minimum
        // then wins.
        cx = std::clamp(cx, static_cast<int>(mmi.ptMinTrackSize.x), std::max<int>(mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x));
        cy = std::clamp(cy, static_cast<int>(mmi.ptMinTrackSize.y), std::max<int>(mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y));
        auto lk = Lock();
        if (Wnd* w = W(h)) {
            w->window.right = w->window.left + cx;
            w->window.bottom = w->window.top + cy;
            w->client = w->window;
        }
        cs.cx = cx;
        cs.cy = cy;
    }
    if (!IsWindow(h)) return 0;
    // A zero answer cancels the creation. The parent has not heard of the window yet, so the tree
    // is destroyed directly, without the parent notification that DestroyWindow would send.
    if (!Send(h, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
        if (IsWindow(h)) DestroyWindowTree(h);
        return 0;
    }
    RECT r;
    {
        auto lk = Lock();
        Wnd* w = W(h);
        if (!w) return 0;
        r = w->window;
    }
    // With FALSE in wParam the message carries a bare RECT: the window rectangle goes in and the
    // client rectangle comes out.
    Send(h, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&r));
    {
        auto lk = Lock();
        Wnd* w = W(h);
        if (!w) return 0;
        w->client = r;
    }
    if (Send(h, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
        if (IsWindow(h)) DestroyWindow(h);
        return 0;
    }
    RECT cr;
    DWORD st;
    {
        auto lk = Lock();
        Wnd* w = W(h);
        if (!w) return 0;
        w->created = true;
        cr = w->client;
        st = w->style;
    }
    // Taken from the stored style, where the maximise and minimise bits are still set at this
    // point, so the first WM_SIZE already names the requested state.
    WPARAM sizeType = (st & WS_MAXIMIZE) ? SIZE_MAXIMIZED : (st & WS_MINIMIZE) ? SIZE_MINIMIZED : SIZE_RESTORED;
    Send(h, WM_SIZE, sizeType, MAKELPARAM(static_cast<WORD>(cr.right - cr.left), static_cast<WORD>(cr.bottom - cr.top)));
    Send(h, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(cr.left), static_cast<WORD>(cr.top)));
    if (isChild && !(exStyle & WS_EX_NOPARENTNOTIFY) && IsWindow(h)) {
        HWND p = GetParent(h);
        LONG_PTR id = GetWindowLongPtr(h, GWLP_ID);
        Send(p, WM_PARENTNOTIFY, MAKEWPARAM(WM_CREATE, static_cast<WORD>(id)), static_cast<LPARAM>(h));
    }
    if (!IsWindow(h)) return 0;
    // The state bits are cleared so that ShowWindow performs the change itself, saving the normal
    // rectangle and computing the new size. With the bits left in place it would take the window
    // as already maximised or minimised and only show it.
    if (style & (WS_MAXIMIZE | WS_MINIMIZE)) {
        {
            auto lk = Lock();
            if (Wnd* w = W(h)) w->style &= ~(WS_MAXIMIZE | WS_MINIMIZE);
        }
        ShowWindow(h, (style & WS_MAXIMIZE) ? (wantVisible ? SW_SHOWMAXIMIZED : SW_MAXIMIZE)
                                            : (wantVisible ? SW_SHOWMINIMIZED : SW_MINIMIZE));
        // The maximise and minimise commands also make the window visible, so a window created
        // without WS_VISIBLE has to be hidden again.
        if (!wantVisible && IsWindow(h)) ShowWindow(h, SW_HIDE);
    } else if (wantVisible) {
        ShowWindow(h, SW_SHOW);
    }
    return IsWindow(h) ? h : 0;
}

HWND CreateWindow(const char* className, const char* windowName, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menu, HINSTANCE hInstance, LPVOID param) {
    return CreateWindowEx(0, className, windowName, style, x, y, width, height, parent, menu, hInstance, param);
}

BOOL DestroyWindow(HWND hwnd) {
    // Only the thread that created a window may destroy it. The steps are parent notification,
    // hiding, handing on focus, capture and activation, destroying owned windows, and then the
    // tree itself. If a handler finishes the job in between, the result is still TRUE.
    bool child, visible;
    std::vector<HWND> owned;
    {
        auto lk = Lock();
        auto& s = S();
        Wnd* w = W(hwnd);
        if (!w || hwnd == s.desktop || hwnd == s.messageRoot) {
            SetError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        if (w->thread != CurrentThread()) {
            SetError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
        // Stops a handler of WM_DESTROY or WM_NCDESTROY from destroying the same window a second
        // time.
        if (w->destroying) return FALSE;
        child = !IsTopLevel(w) && !w->messageOnly;
        visible = (w->style & WS_VISIBLE) != 0;
        // Owned windows are top-level, so looking through the desktop's children is enough. Only
        // handles are kept, since the list can change before they are used.
        for (HWND c : W(s.desktop)->children)
            if (Wnd* o = W(c); o && o->owner == hwnd) owned.push_back(c);
    }
    if (child && !(GetWindowLong(hwnd, GWL_EXSTYLE) & WS_EX_NOPARENTNOTIFY)) {
        HWND p = GetParent(hwnd);
        Send(p, WM_PARENTNOTIFY, MAKEWPARAM(WM_DESTROY, static_cast<WORD>(GetWindowLongPtr(hwnd, GWLP_ID))),
             static_cast<LPARAM>(hwnd));
    }
    if (!IsWindow(hwnd)) return TRUE;
    if (visible) {
        // Only child windows receive WM_SHOWWINDOW here.
        if (child) ShowWindow(hwnd, SW_HIDE);
        else SetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_HIDEWINDOW);
    }
    if (!IsWindow(hwnd)) return TRUE;
    // For a visible top-level window SetWindowPos has already done this while hiding it. The call
    // also covers a window that was hidden to begin with but still holds the capture, focus or
    // activation.
    OnWindowHiddenOrGone(hwnd);
    // Owned windows go before their owner. Those of other threads cannot be destroyed from here
    // and only lose their owner link in DestroyWindowTree.
    for (HWND o : owned)
        if (IsWindow(o) && GetWindowThreadProcessId(o, nullptr) == CurrentThread()) DestroyWindow(o);
    if (!IsWindow(hwnd)) return TRUE;
    DestroyWindowTree(hwnd);
    return TRUE;
}

// ---------------------------------------------------------------------------
// The default window procedure

namespace {

// Copies at most size - 1 bytes and adds the terminator; copied does not count it. The text "aé"
// has the bytes 61 C3 A9: with a size of 3, n starts at 2, finds the continuation byte A9 there
// and steps back to 1, so only "a" is copied.
void CopyText(const std::string& text, char* buf, size_t size, size_t& copied) {
    copied = 0;
    if (!buf || size == 0) return;
    size_t n = std::min(text.size(), size - 1);
    // Never cut a UTF-8 sequence in half.
    while (n > 0 && n < text.size() && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) --n;
    std::memcpy(buf, text.data(), n);
    buf[n] = 0;
    copied = n;
}

// One helper a message, in the order DefWindowProc lists them.

LRESULT DefNcCreate(HWND hwnd, WPARAM, LPARAM lParam) {
    // Takes over the window name, unless it is really an integer resource id packed into the
    // pointer. The answer is TRUE even without a name, because a zero would make CreateWindowEx
    // give up.
    auto* cs = reinterpret_cast<CREATESTRUCT*>(lParam);
    auto lk = Lock();
    if (Wnd* w = W(hwnd); w && cs && cs->lpszName && !IS_INTRESOURCE(cs->lpszName)) w->text = cs->lpszName;
    return TRUE;
}

// The message comes in two forms: wParam decides whether lParam points to NCCALCSIZE_PARAMS or to
// a plain RECT. In both the first rectangle is turned from window to client in place. The styles
// are read now, so a caller has to change them before the message is sent.
LRESULT DefNcCalcSize(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    DWORD st, ex;
    {
        auto lk = Lock();
        Wnd* w = W(hwnd);
        if (!w) return 0;
        st = w->style;
        ex = w->exStyle;
    }
    if (wParam) {
        auto* p = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam);
        if (p) ComputeNonClient(st, ex, p->rgrc[0]);
    } else if (auto* r = reinterpret_cast<RECT*>(lParam)) {
        ComputeNonClient(st, ex, *r);
    }
    return 0;
}

LRESULT DefSetText(HWND hwnd, WPARAM, LPARAM lParam) {
    auto lk = Lock();
    Wnd* w = W(hwnd);
    if (!w) return FALSE;
    const char* t = reinterpret_cast<const char*>(lParam);
    w->text = t ? t : "";
    return TRUE;
}

LRESULT DefGetText(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    auto lk = Lock();
    Wnd* w = W(hwnd);
    if (!w) return 0;
    size_t n;
    // wParam is the buffer size including the terminator. CopyText sets n to 0 first, so a missing
    // or zero-sized buffer gives 0.
    CopyText(w->text, reinterpret_cast<char*>(lParam), wParam, n);
    return static_cast<LRESULT>(n);
}

LRESULT DefGetTextLength(HWND hwnd, WPARAM, LPARAM) {
    auto lk = Lock();
    Wnd* w = W(hwnd);
    // The length is in bytes, not characters, which is the unit CopyText works in.
    return w ? static_cast<LRESULT>(w->text.size()) : 0;
}

LRESULT DefSetRedraw(HWND hwnd, WPARAM wParam, LPARAM) {
    // While redrawing is off, invalidation is ignored; turning it on repaints nothing
    // by itself (the caller invalidates), as on the original.
    auto lk = Lock();
    if (Wnd* w = W(hwnd)) w->noRedraw = !wParam;
    return 0;
}

// Limits the proposed size in place, and SetWindowPos reads the structure back after this message.
// The same kinds of window are limited as in CreateWindowEx.
LRESULT DefWindowPosChanging(HWND hwnd, WPARAM, LPARAM lParam) {
    auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
    if (!wp || (wp->flags & SWP_NOSIZE)) return 0;
    DWORD st = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    if ((st & WS_THICKFRAME) || !(st & (WS_POPUP | WS_CHILD))) {
        // Minimised and maximised sizes are set by ShowWindow and must pass unchanged: the default
        // minimum height of 27 would otherwise stretch a minimised window from 24. This works
        // because ShowWindow sets the style bits before it calls SetWindowPos.
        if (st & (WS_MINIMIZE | WS_MAXIMIZE)) return 0;
        MINMAXINFO mmi{};
        GetMinMax(hwnd, mmi);
        wp->cx = std::clamp(wp->cx, static_cast<int>(mmi.ptMinTrackSize.x),
                            std::max<int>(mmi.ptMinTrackSize.x, mmi.ptMaxTrackSize.x));
        wp->cy = std::clamp(wp->cy, static_cast<int>(mmi.ptMinTrackSize.y),
                            std::max<int>(mmi.ptMinTrackSize.y, mmi.ptMaxTrackSize.y));
    }
    return 0;
}

// WM_MOVE and WM_SIZE come from here after a position change, so a window procedure that keeps
// WM_WINDOWPOSCHANGED to itself receives neither. SetWindowPos has set the two client flags by
// comparing the old and new client rectangles.
LRESULT DefWindowPosChanged(HWND hwnd, WPARAM, LPARAM lParam) {
    auto* wp = reinterpret_cast<WINDOWPOS*>(lParam);
    if (!wp) return 0;
    RECT cr;
    DWORD st;
    {
        auto lk = Lock();
        Wnd* w = W(hwnd);
        if (!w) return 0;
        cr = w->client;
        st = w->style;
    }
    if (!(wp->flags & SWP_NOCLIENTMOVE))
        Send(hwnd, WM_MOVE, 0, MAKELPARAM(static_cast<WORD>(cr.left), static_cast<WORD>(cr.top)));
    if (!(wp->flags & SWP_NOCLIENTSIZE)) {
        WPARAM type = (st & WS_MINIMIZE) ? SIZE_MINIMIZED : (st & WS_MAXIMIZE) ? SIZE_MAXIMIZED : SIZE_RESTORED;
        Send(hwnd, WM_SIZE, type,
             MAKELPARAM(static_cast<WORD>(cr.right - cr.left), static_cast<WORD>(cr.bottom - cr.top)));
    }
    return 0;
}

LRESULT DefActivate(HWND hwnd, WPARAM wParam, LPARAM) {
    // The focus is set only on activation, only when the window is not minimised, and only if it
    // does not already lie inside this window.
    if (LOWORD(wParam) != WA_INACTIVE && !HIWORD(wParam)) {
        HWND f = GetFocus();
        if (!f || GetAncestor(f, GA_ROOT) != hwnd) SetFocus(hwnd);
    }
    return 0;
}

LRESULT DefMouseActivate(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    DWORD st = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    if (st & WS_CHILD) {
        HWND p = GetParent(hwnd);
        if (p) {
            // A child asks its parent first, and the parent may ask its own in turn. Any nonzero
            // answer from above is final.
            LRESULT r = Send(p, WM_MOUSEACTIVATE, wParam, lParam);
            if (r) return r;
        }
    }
    // A click on the caption activates through the move loop's own handling.
    return (LOWORD(lParam) == HTCAPTION && HIWORD(lParam) == WM_LBUTTONDOWN) ? MA_NOACTIVATE : MA_ACTIVATE;
}

LRESULT DefSetCursor(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    DWORD st = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    if (st & WS_CHILD) {
        HWND p = GetParent(hwnd);
        // The parent may set the cursor for its children; a nonzero answer ends the handling here.
        if (p && Send(p, WM_SETCURSOR, wParam, lParam)) return TRUE;
    }
    // Hit codes can be negative, so the word is sign extended. HTERROR is -2 and would read as
    // 65534 without the cast, and its case below would not match.
    LRESULT hit = static_cast<SHORT>(LOWORD(lParam));
    switch (hit) {
        case HTCLIENT: {
            HCURSOR c = static_cast<HCURSOR>(GetClassLongPtr(hwnd, GCLP_HCURSOR));
            if (c) {
                SetCursor(c);
                return TRUE;
            }
            return FALSE;
        }
        case HTLEFT:
        case HTRIGHT: SetCursor(LoadCursor(0, IDC_SIZEWE)); return TRUE;
        case HTTOP:
        case HTBOTTOM: SetCursor(LoadCursor(0, IDC_SIZENS)); return TRUE;
        case HTTOPLEFT:
        case HTBOTTOMRIGHT: SetCursor(LoadCursor(0, IDC_SIZENWSE)); return TRUE;
        case HTTOPRIGHT:
        case HTBOTTOMLEFT: SetCursor(LoadCursor(0, IDC_SIZENESW)); return TRUE;
        case HTERROR:
            if (HIWORD(lParam) == WM_LBUTTONDOWN) MessageBeep(0);
            return FALSE;
        default: SetCursor(LoadCursor(0, IDC_ARROW)); return TRUE;
    }
}

LRESULT DefPassToParent(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // Unhandled wheel and context-menu requests go to the parent.
    DWORD st = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    if (st & WS_CHILD) {
        HWND p = GetParent(hwnd);
        // For WM_CONTEXTMENU the parent receives the handle of the child the request came through.
        // The call climbs one level at a time, since each parent without a handler of its own ends
        // up here again.
        if (p) return Send(p, msg, msg == WM_CONTEXTMENU ? static_cast<WPARAM>(hwnd) : wParam, lParam);
    }
    return 0;
}

// Translates a press on the frame or caption into a WM_SYSCOMMAND, so that the window procedure
// can step in before anything happens. DefSysCommand then carries it out.
LRESULT DefNcLButtonDown(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    LRESULT hit = static_cast<LRESULT>(wParam);
    HWND root = GetAncestor(hwnd, GA_ROOT);
    if (hit == HTCAPTION) {
        // DefMouseActivate declines activation for a press on the caption, so it is made up for
        // here, before the move begins.
        if (root && GetActiveWindow() != root && !(GetWindowLong(root, GWL_EXSTYLE) & WS_EX_NOACTIVATE))
            ActivateWindow(root, WA_CLICKACTIVE);
        Send(hwnd, WM_SYSCOMMAND, SC_MOVE + HTCAPTION, lParam);
    } else if (hit >= HTLEFT && hit <= HTBOTTOMRIGHT) {
        // The low four bits tell the size loop which edge is dragged: HTLEFT is 10 and gives 1,
        // HTRIGHT gives 2, and so on up to HTBOTTOMRIGHT, which is 17 and gives 8.
        Send(hwnd, WM_SYSCOMMAND, SC_SIZE + static_cast<WPARAM>(hit - HTLEFT + 1), lParam);
    } else if (hit == HTCLOSE || hit == HTMINBUTTON || hit == HTMAXBUTTON) {
        // A caption button acts when the button is released over it.
        if (TrackCaptionButton(hwnd, hit)) {
            DWORD st = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
            WPARAM cmd = hit == HTCLOSE       ? SC_CLOSE
                         : hit == HTMINBUTTON ? SC_MINIMIZE
                         : (st & WS_MAXIMIZE) ? SC_RESTORE
                                              : SC_MAXIMIZE;
            Send(hwnd, WM_SYSCOMMAND, cmd, lParam);
        }
    }
    return 0;
}

LRESULT DefRButtonUp(HWND hwnd, WPARAM, LPARAM lParam) {
    // A right click asks for a context menu, at the cursor in screen coordinates.
    POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    ClientToScreen(hwnd, &pt);
    Send(hwnd, WM_CONTEXTMENU, static_cast<WPARAM>(hwnd), MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
    return 0;
}

LRESULT DefNcLButtonDblClk(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    if (static_cast<LRESULT>(wParam) == HTCAPTION) {
        DWORD st = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
        if (st & WS_MAXIMIZEBOX)
            Send(hwnd, WM_SYSCOMMAND, (st & (WS_MAXIMIZE | WS_MINIMIZE)) ? SC_RESTORE : SC_MAXIMIZE, lParam);
    }
    return 0;
}

LRESULT DefSysCommand(HWND hwnd, WPARAM wParam, LPARAM) {
    // The low four bits carry the edge or hit code added by DefNcLButtonDown and are masked off
    // for the comparison. The move and size loops receive the whole wParam because they may need
    // those bits.
    WPARAM cmd = wParam & 0xFFF0;
    switch (cmd) {
        case SC_MOVE: SysMoveLoop(hwnd, wParam); break;
        case SC_SIZE: SysSizeLoop(hwnd, wParam); break;
        case SC_MINIMIZE: ShowWindow(hwnd, SW_MINIMIZE); break;
        case SC_MAXIMIZE: ShowWindow(hwnd, SW_MAXIMIZE); break;
        case SC_RESTORE: ShowWindow(hwnd, SW_RESTORE); break;
        // WM_CLOSE is sent instead of destroying the window at once, so the window procedure can
        // refuse or ask first.
        case SC_CLOSE: Send(hwnd, WM_CLOSE, 0, 0); break;
        default: break;
    }
    return 0;
}

LRESULT DefSysKeyDown(HWND hwnd, WPARAM wParam, LPARAM lParam) {
    if (wParam == VK_F10 && (GetKeyState(VK_SHIFT) & 0x8000)) {
        // An lParam of -1 marks a request from the keyboard, which has no cursor position.
        Send(hwnd, WM_CONTEXTMENU, static_cast<WPARAM>(hwnd), -1);
        return 0;
    }
    // Bit 29 is set while Alt is held, so F4 alone does nothing. The close command is posted to
    // the top-level window and runs after this key message has been handled.
    if (wParam == VK_F4 && (lParam & (1 << 29))) {
        HWND root = GetAncestor(hwnd, GA_ROOT);
        PostMessage(root ? root : hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    }
    return 0;
}

LRESULT DefPaint(HWND hwnd, WPARAM wParam, LPARAM) {
    if (wParam) return 0;  // painting into a given DC is the window's own business
    PAINTSTRUCT ps;
    // The empty pair marks the window as painted. Without it the area would stay invalid and
    // WM_PAINT would keep coming.
    BeginPaint(hwnd, &ps);
    EndPaint(hwnd, &ps);
    return 0;
}

LRESULT DefEraseBkgnd(HWND hwnd, WPARAM wParam, LPARAM) {
    HBRUSH br = static_cast<HBRUSH>(GetClassLongPtr(hwnd, GCLP_HBRBACKGROUND));
    // Returning 0 tells the sender that the background was not erased, while 1 at the end says it
    // was.
    if (!br || !wParam) return 0;
    // Small values name a system colour (COLOR_... + 1), as the original allowed.
    if (br <= 31) br = GetSysColorBrush(static_cast<int>(br) - 1);
    RECT r;
    GetClientRect(hwnd, &r);
    FillRect(static_cast<HDC>(wParam), &r, br);
    return 1;
}

}  // namespace

// Unknown messages return 0. The few that return TRUE do so because it means consent, for example
// to the change of activation or the end of the session.
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
        case WM_NCCREATE: return DefNcCreate(hwnd, wParam, lParam);
        case WM_NCCALCSIZE: return DefNcCalcSize(hwnd, wParam, lParam);
        case WM_NCHITTEST: return DefNcHitTest(hwnd, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
        case WM_NCACTIVATE: return TRUE;
        case WM_SETTEXT: return DefSetText(hwnd, wParam, lParam);
        case WM_GETTEXT: return DefGetText(hwnd, wParam, lParam);
        case WM_GETTEXTLENGTH: return DefGetTextLength(hwnd, wParam, lParam);
        case WM_CLOSE: DestroyWindow(hwnd); return 0;
        case WM_SETREDRAW: return DefSetRedraw(hwnd, wParam, lParam);
        case WM_QUERYENDSESSION:
        case WM_QUERYOPEN: return TRUE;
        case WM_WINDOWPOSCHANGING: return DefWindowPosChanging(hwnd, wParam, lParam);
        case WM_WINDOWPOSCHANGED: return DefWindowPosChanged(hwnd, wParam, lParam);
        case WM_ACTIVATE: return DefActivate(hwnd, wParam, lParam);
        case WM_MOUSEACTIVATE: return DefMouseActivate(hwnd, wParam, lParam);
        case WM_SETCURSOR: return DefSetCursor(hwnd, wParam, lParam);
        case WM_MOUSEWHEEL:
        case WM_MOUSEHWHEEL:
        case WM_CONTEXTMENU: return DefPassToParent(hwnd, msg, wParam, lParam);
        case WM_NCLBUTTONDOWN: return DefNcLButtonDown(hwnd, wParam, lParam);
        case WM_RBUTTONUP: return DefRButtonUp(hwnd, wParam, lParam);
        case WM_KEYUP:
            // Releasing the menu key asks for a context menu like Shift+F10 does, again with -1
            // for the position.
            if (wParam == VK_APPS) Send(hwnd, WM_CONTEXTMENU, static_cast<WPARAM>(hwnd), -1);
            return 0;
        case WM_NCLBUTTONDBLCLK: return DefNcLButtonDblClk(hwnd, wParam, lParam);
        case WM_SYSCOMMAND: return DefSysCommand(hwnd, wParam, lParam);
        case WM_SYSKEYDOWN: return DefSysKeyDown(hwnd, wParam, lParam);
        case WM_CANCELMODE:
            // EnableWindow sends this message before it disables a window, which ends a drag in
            // progress.
            if (GetCapture() == hwnd) ReleaseCapture();
            return 0;
        case WM_PAINT: return DefPaint(hwnd, wParam, lParam);
        case WM_NCPAINT: DefNcPaint(hwnd); return 0;
        case WM_ERASEBKGND: return DefEraseBkgnd(hwnd, wParam, lParam);
        case WM_PRINT:
            if (wParam) DefPrint(hwnd, static_cast<HDC>(wParam), lParam);
            return 0;
        case WM_PRINTCLIENT: return 0;
        default: return 0;
    }
}

// ---------------------------------------------------------------------------
// Geometry and order

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags) {
    // Works in stages with the lock released around each message: correct the flags, let
    // WM_WINDOWPOSCHANGING edit the request, compute the new rectangles, commit them with order
    // and visibility, repaint, activate, and report with WM_WINDOWPOSCHANGED. The window is looked
    // up again after each stage that runs a handler.
    WINDOWPOS wp;
    wp.hwnd = hwnd;
    wp.hwndInsertAfter = insertAfter;
    wp.x = x;
    wp.y = y;
    wp.cx = cx;
    wp.cy = cy;
    bool topLevel, wasVisible;
    {
        auto lk = Lock();
        auto& s = S();
        Wnd* w = W(hwnd);
        if (!w || hwnd == s.desktop) {
            SetError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        topLevel = IsTopLevel(w);
        wasVisible = (w->style & WS_VISIBLE) != 0;
        // The original's corrections before anything is sent.
        if (wasVisible) flags &= ~SWP_SHOWWINDOW;
        else flags &= ~SWP_HIDEWINDOW;
        if ((flags & SWP_SHOWWINDOW) && (flags & SWP_HIDEWINDOW)) flags &= ~SWP_HIDEWINDOW;
        if (topLevel && s.active == hwnd) flags |= SWP_NOACTIVATE;
        if (insertAfter == hwnd) flags |= SWP_NOZORDER;
    }
    wp.flags = flags;
    if (!(flags & SWP_NOSENDCHANGING)) Send(hwnd, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    // From here on only wp counts, not the arguments, because the handler may have changed the
    // position, size, order and flags.
    flags = wp.flags;
    Geometry oldG, newG;
    DWORD style, ex;
    RECT oldScreen;
    bool zBefore = false;
    {
        auto lk = Lock();
        Wnd* w = W(hwnd);
        if (!w) return FALSE;
        oldG = {w->window, w->client};
        oldScreen = WindowRectScreen(w);
        style = w->style;
        ex = w->exStyle;
        newG = oldG;
        if (!(flags & SWP_NOMOVE)) {
            // A move shifts all four edges, and a new size is then measured from the new top left
            // corner. A window at 10,10,110,60 moved to 30,20 becomes 30,20,130,70, and with cx =
            // 200 its right edge ends up at 230.
            int dx = wp.x - oldG.window.left, dy = wp.y - oldG.window.top;
            newG.window = RECT{wp.x, wp.y, oldG.window.right + dx, oldG.window.bottom + dy};
        }
        if (!(flags & SWP_NOSIZE)) {
            newG.window.right = newG.window.left + std::max(wp.cx, 0);
            newG.window.bottom = newG.window.top + std::max(wp.cy, 0);
        }
        // A request that changes nothing is turned into the matching flag. This spares the client
        // calculation below and tells the repaint step and the final message what really changed.
        if (newG.window.Width() == oldG.window.Width() && newG.window.Height() == oldG.window.Height())
            flags |= SWP_NOSIZE;
        if (newG.window.left == oldG.window.left && newG.window.top == oldG.window.top) flags |= SWP_NOMOVE;
    }
    (void)style;
    (void)ex;
    // The client area is calculated anew only if the size or the frame changed. ShowWindow
    // therefore adds SWP_FRAMECHANGED on a state change, while a plain move just shifts the old
    // client rectangle.
    if (!(flags & SWP_NOSIZE) || (flags & SWP_FRAMECHANGED)) {
        NCCALCSIZE_PARAMS p;
        // The first rectangle is input and output at once: it goes in as the new window and comes
        // back as the new client area. The other two hold the old window and the old client area.
        p.rgrc[0] = newG.window;
        p.rgrc[1] = oldG.window;
        p.rgrc[2] = oldG.client;
        p.lppos = &wp;
        Send(hwnd, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&p));
        newG.client = p.rgrc[0];
    } else {
        int dx = newG.window.left - oldG.window.left, dy = newG.window.top - oldG.window.top;
        newG.client = RECT{oldG.client.left + dx, oldG.client.top + dy, oldG.client.right + dx, oldG.client.bottom + dy};
    }
    {
        auto lk = Lock();
        Wnd* w = W(hwnd);
        if (!w) return FALSE;
        w->window = newG.window;
        w->client = newG.client;
        if (!(flags & SWP_NOZORDER)) {
            Wnd* p = W(w->parent);
            // The list is copied so that a real change of order can be told from a request that
            // left everything in place. zBefore carries this answer to InvalidateForPos.
            std::vector<HWND> before = p ? p->children : std::vector<HWND>{};
            ZPlace(w, wp.hwndInsertAfter);
            if (topLevel && !(flags & SWP_NOOWNERZORDER)) RaiseOwned(hwnd);
            zBefore = p && before != p->children;
        }
        if (flags & SWP_SHOWWINDOW) w->style |= WS_VISIBLE;
        if (flags & SWP_HIDEWINDOW) w->style &= ~WS_VISIBLE;
        if (newG.client.Width() == oldG.client.Width() && newG.client.Height() == oldG.client.Height())
            flags |= SWP_NOCLIENTSIZE;
        if (newG.client.left == oldG.client.left && newG.client.top == oldG.client.top) flags |= SWP_NOCLIENTMOVE;
    }
    if (!(flags & SWP_NOREDRAW)) {
        InvalidateForPos(hwnd, oldScreen, !(flags & SWP_NOMOVE), !(flags & SWP_NOSIZE), (flags & SWP_SHOWWINDOW) != 0,
                         (flags & SWP_HIDEWINDOW) != 0, (flags & SWP_FRAMECHANGED) != 0, zBefore);
    } else {
        auto lk = Lock();
        RefreshSurfaces(RootOf(hwnd));
    }
    if (!(flags & SWP_NOACTIVATE) && !(flags & SWP_HIDEWINDOW)) {
        DWORD st = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
        DWORD exs = static_cast<DWORD>(GetWindowLong(hwnd, GWL_EXSTYLE));
        // A child does not become the active window; it only receives WM_CHILDACTIVATE. Hidden,
        // disabled and WS_EX_NOACTIVATE top-level windows are passed over.
        if (!topLevel) Send(hwnd, WM_CHILDACTIVATE, 0, 0);
        else if ((st & WS_VISIBLE) && !(exs & WS_EX_NOACTIVATE) && !(st & WS_DISABLED)) ActivateWindow(hwnd, WA_ACTIVE);
    }
    if (!IsWindow(hwnd)) return TRUE;
    // The receiver sees where the window ended up.
    wp.flags = flags;
    wp.x = newG.window.left;
    wp.y = newG.window.top;
    wp.cx = newG.window.Width();
    wp.cy = newG.window.Height();
    Send(hwnd, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
    // A hidden window hands on activation, focus and capture.
    if (flags & SWP_HIDEWINDOW) OnWindowHiddenOrGone(hwnd);
    return TRUE;
}

BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint) {
    return SetWindowPos(hwnd, 0, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

// Without SWP_NOACTIVATE a visible, enabled top-level window is also activated, not just raised.
BOOL BringWindowToTop(HWND hwnd) { return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE); }

BOOL ShowWindow(HWND hwnd, int cmd) {
    // The command is first translated into SetWindowPos flags and at most one state change. Then
    // the style bits and the target rectangle are set, and SetWindowPos does the rest. The result
    // says whether the window was visible before, not whether the call succeeded.
    DWORD style;
    bool child;
    HWND activeBefore;
    {
        auto lk = Lock();
        auto& s = S();
        Wnd* w = W(hwnd);
        if (!w || hwnd == s.desktop) {
            SetError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
        style = w->style;
        child = !IsTopLevel(w);
        activeBefore = s.active;
    }
    bool wasVisible = (style & WS_VISIBLE) != 0;
    UINT swp = 0;
    bool show = true;
    enum { None, Minimize, Maximize, Restore } state = None;
    switch (cmd) {
        case SW_HIDE:
            if (!wasVisible) return FALSE;
            show = false;
            swp = SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | SWP_NOZORDER;
            break;
        case SW_SHOWMINNOACTIVE:
        case SW_MINIMIZE:
        case SW_FORCEMINIMIZE:
            // The flags set here survive the fall through, because the next case adds to them.
            // SW_SHOWMINIMIZED enters there with none set and so may change order and activation.
            swp = SWP_NOACTIVATE | SWP_NOZORDER;
            [[fallthrough]];
        case SW_SHOWMINIMIZED:
            swp |= SWP_SHOWWINDOW | SWP_FRAMECHANGED;
            // An already minimised window needs no new geometry: if visible, nothing is left to
            // do, and if hidden, it is only shown in its place.
            if (style & WS_MINIMIZE) {
                if (wasVisible) return TRUE;
                swp |= SWP_NOSIZE | SWP_NOMOVE;
            } else {
                state = Minimize;
            }
            break;
        case SW_SHOWMAXIMIZED:
            swp = SWP_SHOWWINDOW | SWP_FRAMECHANGED;
            if (style & WS_MAXIMIZE) {
                if (wasVisible) return TRUE;
                swp |= SWP_NOSIZE | SWP_NOMOVE;
            } else {
                state = Maximize;
            }
            break;
        case SW_SHOWNA:
            swp = SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE;
            if (child) swp |= SWP_NOZORDER;
            break;
        case SW_SHOW:
            if (wasVisible) return TRUE;
            swp = SWP_SHOWWINDOW | SWP_NOSIZE | SWP_NOMOVE;
            if (child) swp |= SWP_NOACTIVATE | SWP_NOZORDER;
            break;
        case SW_SHOWNOACTIVATE:
            swp = SWP_NOACTIVATE | SWP_NOZORDER;
            [[fallthrough]];
        case SW_RESTORE:
        case SW_SHOWNORMAL:
        case SW_SHOWDEFAULT:
        // Unknown commands are treated as a normal show. A minimised or maximised window is
        // restored, and any other is shown where it is.
        default:
            swp |= SWP_SHOWWINDOW;
            if (style & (WS_MINIMIZE | WS_MAXIMIZE)) {
                swp |= SWP_FRAMECHANGED;
                state = Restore;
            } else {
                if (wasVisible) return TRUE;
                swp |= SWP_NOSIZE | SWP_NOMOVE;
            }
            if (child) swp |= SWP_NOACTIVATE | SWP_NOZORDER;
            break;
    }
    // WM_SHOWWINDOW goes out only when the visibility changes, so restoring a visible window does
    // not send it.
    if (show != wasVisible) {
        Send(hwnd, WM_SHOWWINDOW, show ? TRUE : FALSE, 0);
        if (!IsWindow(hwnd)) return wasVisible;
    }
    RECT target{};
    if (state == Maximize) {
        MINMAXINFO mmi{};
        // Asked for before the lock is taken, because GetMinMax sends a message.
        GetMinMax(hwnd, mmi);
        target = Bounds(mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxSize.x, mmi.ptMaxSize.y);
    }
    if (state != None) {
        auto lk = Lock();
        Wnd* w = W(hwnd);
        if (!w) return wasVisible;
        // The rectangle is saved only when leaving the normal state. Going from maximised to
        // minimised keeps the earlier one, so the off-screen or full-size rectangle does not
        // replace it.
        if (!(w->style & (WS_MINIMIZE | WS_MAXIMIZE))) {
            w->normalRect = w->window;
            w->hasNormalRect = true;
        }
        switch (state) {
            case Minimize:
                w->wasMaximizedBeforeMin = (w->style & WS_MAXIMIZE) != 0;
                w->style = (w->style & ~WS_MAXIMIZE) | WS_MINIMIZE;
                target = Bounds(kMinimizedPos.x, kMinimizedPos.y, kMinimizedW, kMinimizedH);
                break;
            case Maximize:
                w->style = (w->style & ~WS_MINIMIZE) | WS_MAXIMIZE;
                break;
            case Restore:
                // A window minimised while maximised comes back maximised, and a second restore
                // then brings it to its saved rectangle. The flag is cleared at the first restore
                // so that this happens once.
                if ((w->style & WS_MINIMIZE) && w->wasMaximizedBeforeMin) {
                    w->style = (w->style & ~WS_MINIMIZE) | WS_MAXIMIZE;
                    w->wasMaximizedBeforeMin = false;
                    // The lock has to go before GetMinMax sends its message. The window pointer is
                    // not used after this point.
                    lk.unlock();
                    MINMAXINFO mmi{};
                    GetMinMax(hwnd, mmi);
                    target = Bounds(mmi.ptMaxPosition.x, mmi.ptMaxPosition.y, mmi.ptMaxSize.x, mmi.ptMaxSize.y);
                } else {
                    w->style &= ~(WS_MINIMIZE | WS_MAXIMIZE);
                    target = w->hasNormalRect ? w->normalRect : w->window;
                }
                break;
            case None: break;
        }
    }
    if (state != None) {
        // HWND_TOP only takes effect when the flags chosen above lack SWP_NOZORDER.
        SetWindowPos(hwnd, HWND_TOP, target.left, target.top, target.Width(), target.Height(), swp);
    } else {
        SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, swp);
    }
    if (state == Minimize && IsWindow(hwnd) && cmd != SW_SHOWMINNOACTIVE) {
        // A minimised window hands activation to the next window.
        if (GetActiveWindow() == hwnd || activeBefore == hwnd) {
            HWND next;
            {
                auto lk = Lock();
                next = NextToActivate(hwnd);
            }
            ActivateWindow(next, WA_ACTIVE);
        }
    }
    return wasVisible ? TRUE : FALSE;
}

namespace {

// The rectangle queries fail alike on a missing out-pointer or a stale handle.
template <class Of>
BOOL QueryRect(HWND hwnd, RECT* rect, Of of) {
    if (!rect) return FALSE;
    // The callback runs while the lock is held, so the lambdas below can read the window and the
    // shared state directly.
    auto lk = Lock();
    Wnd* w = WOrError(hwnd);
    if (!w) return FALSE;
    *rect = of(w);
    return TRUE;
}

}  // namespace

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
    // The desktop's own rectangle is returned as stored; other windows hold theirs relative to the
    // parent and need the conversion to screen coordinates.
    return QueryRect(hwnd, rect,
                     [hwnd](Wnd* w) -> RECT { return hwnd == S().desktop ? w->window : WindowRectScreen(w); });
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
    return QueryRect(hwnd, rect, [](Wnd* w) -> RECT { return RECT{0, 0, w->client.Width(), w->client.Height()}; });
}

namespace {

// Zero and the desktop both stand for the screen, whose origin is 0,0. The lock must be held.
POINT OriginOf(HWND h) {
    if (!h || h == S().desktop) return POINT{0, 0};
    Wnd* w = W(h);
    return w ? ClientOrigin(w) : POINT{0, 0};
}

}  // namespace

BOOL ClientToScreen(HWND hwnd, POINT* pt) {
    if (!pt) return FALSE;
    auto lk = Lock();
    if (!W(hwnd)) return FALSE;
    POINT o = OriginOf(hwnd);
    pt->x += o.x;
    pt->y += o.y;
    return TRUE;
}

BOOL ScreenToClient(HWND hwnd, POINT* pt) {
    if (!pt) return FALSE;
    auto lk = Lock();
    if (!W(hwnd)) return FALSE;
    POINT o = OriginOf(hwnd);
    pt->x -= o.x;
    pt->y -= o.y;
    return TRUE;
}

int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
    auto lk = Lock();
    if ((from && !W(from)) || (to && !W(to))) {
        SetError(ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    POINT a = OriginOf(from), b = OriginOf(to);
    // The offset is the source origin minus the target origin. From a client area at 100,50 to one
    // at 30,20 it is 70,30, so the point 5,5 becomes 75,35.
    int dx = a.x - b.x, dy = a.y - b.y;
    for (UINT i = 0; points && i < count; ++i) {
        points[i].x += dx;
        points[i].y += dy;
    }
    // Two windows with the same origin give a result of 0, which is also the failure value.
    // Clearing the error lets a caller tell the two apart.
    SetError(0);
    return MAKELONG(static_cast<WORD>(dx), static_cast<WORD>(dy));
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL /*menu*/, DWORD exStyle) {
    if (!rect) return FALSE;
    // The frame is measured on a large probe rectangle, so the clamping in ComputeNonClient does
    // not come into play. For WS_CAPTION alone the probe shrinks to 3,22,9997,9997, and a wanted
    // client area of 0,0,200,100 grows to -3,-22,203,103.
    RECT probe{0, 0, 10000, 10000};
    // Scroll bars are not counted in the result, and WS_MINIMIZE has to go because it would
    // collapse the probe.
    ComputeNonClient(style & ~(WS_VSCROLL | WS_HSCROLL | WS_MINIMIZE), exStyle, probe);
    rect->left -= probe.left;
    rect->top -= probe.top;
    rect->right += 10000 - probe.right;
    rect->bottom += 10000 - probe.bottom;
    return TRUE;
}

BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) { return AdjustWindowRectEx(rect, style, menu, 0); }

BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* wpl) {
    if (!wpl) return FALSE;
    auto lk = Lock();
    Wnd* w = W(hwnd);
    if (!w) return FALSE;
    wpl->flags = 0;
    // Being hidden takes precedence, so a hidden maximised window reports SW_HIDE, though
    // rcNormalPosition still gives its saved rectangle.
    wpl->showCmd = !(w->style & WS_VISIBLE) ? SW_HIDE
                   : (w->style & WS_MINIMIZE) ? SW_SHOWMINIMIZED
                   : (w->style & WS_MAXIMIZE) ? SW_SHOWMAXIMIZED
                                              : SW_SHOWNORMAL;
    wpl->ptMinPosition = POINT{-1, -1};
    wpl->ptMaxPosition = POINT{-1, -1};
    wpl->rcNormalPosition = (w->style & (WS_MINIMIZE | WS_MAXIMIZE)) && w->hasNormalRect ? w->normalRect : w->window;
    return TRUE;
}

BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* wpl) {
    if (!wpl || !IsWindow(hwnd)) return FALSE;
    bool restored;
    {
        auto lk = Lock();
        Wnd* w = W(hwnd);
        restored = !(w->style & (WS_MINIMIZE | WS_MAXIMIZE));
        // Stored before ShowWindow runs, since that is where a restore looks for its target.
        w->normalRect = wpl->rcNormalPosition;
        w->hasNormalRect = true;
    }
    // A window in the normal state moves at once. A minimised or maximised one keeps its place and
    // uses the new rectangle when it is next restored.
    if (restored) {
        const RECT& r = wpl->rcNormalPosition;
        SetWindowPos(hwnd, 0, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    ShowWindow(hwnd, static_cast<int>(wpl->showCmd));
    return TRUE;
}

// ---------------------------------------------------------------------------
// Relations

HWND GetParent(HWND hwnd) {
    auto lk = Lock();
    auto& s = S();
    Wnd* w = WOrError(hwnd);
    if (!w) return 0;
    // The answer depends on the style: a child reports its parent, a popup its owner, and an
    // overlapped window 0 even if it has an owner. The desktop and the message root are not
    // revealed as parents.
    if (w->style & WS_CHILD) return w->parent == s.desktop || w->parent == s.messageRoot ? 0 : w->parent;
    if (w->style & WS_POPUP) return w->owner;
    return 0;
}

HWND SetParent(HWND child, HWND newParent) {
    // The window is hidden, linked to the new parent, and shown again if it was visible. Its
    // position keeps its numbers: a child at 10,10 ends up at 10,10 in the new parent.
    HWND old;
    bool wasVisible;
    RECT r;
    {
        auto lk = Lock();
        auto& s = S();
        Wnd* w = W(child);
        HWND np = newParent == 0 ? s.desktop : newParent == HWND_MESSAGE ? s.messageRoot : newParent;
        Wnd* pw = W(np);
        // A window cannot be moved into itself or one of its descendants, because that would close
        // a loop in the parent chain and the upward walks would not end.
        if (!w || !pw || child == s.desktop || InSubtree(child, np)) {
            SetError(!w || !pw ? ERROR_INVALID_WINDOW_HANDLE : ERROR_INVALID_PARAMETER);
            return 0;
        }
        old = w->parent;
        wasVisible = (w->style & WS_VISIBLE) != 0;
        r = w->window;
    }
    if (wasVisible) SetWindowPos(child, 0, 0, 0, 0, 0, SWP_HIDEWINDOW | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    {
        auto lk = Lock();
        auto& s = S();
        // Hiding the window ran handlers, so both windows are looked up again before the lists are
        // changed.
        Wnd* w = W(child);
        HWND np = newParent == 0 ? s.desktop : newParent == HWND_MESSAGE ? s.messageRoot : newParent;
        Wnd* pw = W(np);
        if (!w || !pw) return 0;
        if (Wnd* op = W(w->parent)) {
            auto& c = op->children;
            auto it = std::find(c.begin(), c.end(), child);
            if (it != c.end()) c.erase(it);
        }
        w->parent = np;
        w->messageOnly = np == s.messageRoot;
        // An owner only makes sense for a top-level window, so the link is dropped when the window
        // moves elsewhere.
        if (np != s.desktop) w->owner = 0;
        pw->children.push_back(child);
        ZToTop(w);
    }
    SetWindowPos(child, HWND_TOP, r.left, r.top, 0, 0,
                 SWP_NOSIZE | SWP_NOACTIVATE | (wasVisible ? SWP_SHOWWINDOW : 0));
    auto lk = Lock();
    return old == S().desktop ? GetDesktopWindow() : old;
}

HWND GetWindow(HWND hwnd, UINT cmd) {
    auto lk = Lock();
    Wnd* w = WOrError(hwnd);
    if (!w) return 0;
    // The front of the list is the topmost child.
    if (cmd == GW_CHILD) return w->children.empty() ? 0 : w->children.front();
    if (cmd == GW_OWNER) return w->owner;
    if (cmd == GW_ENABLEDPOPUP) {
        for (HWND h : W(S().desktop)->children) {
            Wnd* o = W(h);
            if (o && o->owner == hwnd && (o->style & WS_VISIBLE) && !(o->style & WS_DISABLED)) return h;
        }
        return 0;
    }
    Wnd* p = W(w->parent);
    if (!p) return 0;
    auto& c = p->children;
    // The remaining commands walk the siblings in Z-order: next means one below, previous one
    // above, and 0 marks either end.
    auto it = std::find(c.begin(), c.end(), hwnd);
    if (it == c.end()) return 0;
    switch (cmd) {
        case GW_HWNDFIRST: return c.front();
        case GW_HWNDLAST: return c.back();
        case GW_HWNDNEXT: return it + 1 == c.end() ? 0 : *(it + 1);
        case GW_HWNDPREV: return it == c.begin() ? 0 : *(it - 1);
        default: SetError(ERROR_INVALID_PARAMETER); return 0;
    }
}

HWND GetTopWindow(HWND hwnd) { return GetWindow(hwnd ? hwnd : GetDesktopWindow(), GW_CHILD); }
HWND GetNextWindow(HWND hwnd, UINT cmd) { return GetWindow(hwnd, cmd); }

HWND GetAncestor(HWND hwnd, UINT flags) {
    auto lk = Lock();
    auto& s = S();
    Wnd* w = W(hwnd);
    if (!w || hwnd == s.desktop) return 0;
    switch (flags) {
        // Unlike GetParent, this reports the desktop as a parent and ignores owners.
        case GA_PARENT: return w->parent == s.messageRoot ? HWND_MESSAGE : w->parent;
        case GA_ROOT: return RootOf(hwnd);
        case GA_ROOTOWNER: {
            HWND r = RootOf(hwnd);
            // Follows the owners upward from the top-level window. A message box owned by a dialog
            // that belongs to a main window leads to the main window.
            for (Wnd* x = W(r); x && x->owner; x = W(x->owner)) r = x->owner;
            return r;
        }
        default: return 0;
    }
}

BOOL IsChild(HWND parent, HWND hwnd) {
    auto lk = Lock();
    auto& s = S();
    Wnd* w = W(hwnd);
    if (!w || !parent) return FALSE;
    // The walk starts at the parent, so a window is not its own child, and it ends before the
    // desktop, so top-level windows do not count as the desktop's children here.
    for (Wnd* p = W(w->parent); p && p->handle != s.desktop; p = W(p->parent)) {
        if (p->handle == parent) return TRUE;
    }
    return FALSE;
}

BOOL IsWindowVisible(HWND hwnd) {
    auto lk = Lock();
    return VisibleChain(W(hwnd)) ? TRUE : FALSE;
}

BOOL IsIconic(HWND hwnd) {
    auto lk = Lock();
    Wnd* w = W(hwnd);
    return w && (w->style & WS_MINIMIZE) ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
    auto lk = Lock();
    Wnd* w = W(hwnd);
    return w && (w->style & WS_MAXIMIZE) ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
    // The return value tells whether the window was disabled before, not whether the call worked.
    // WM_ENABLE is sent only on an actual change.
    bool wasDisabled;
    {
        auto lk = Lock();
        Wnd* w = WOrError(hwnd);
        if (!w) return FALSE;
        wasDisabled = (w->style & WS_DISABLED) != 0;
    }
    if (enable && wasDisabled) {
        {
            auto lk = Lock();
            if (Wnd* w = W(hwnd)) w->style &= ~WS_DISABLED;
        }
        Send(hwnd, WM_ENABLE, TRUE, 0);
    } else if (!enable && !wasDisabled) {
        // Sent while the window is still enabled, so it can end a drag or release the capture in
        // good order before the bit is set.
        Send(hwnd, WM_CANCELMODE, 0, 0);
        bool dropFocus, dropCapture;
        {
            auto lk = Lock();
            auto& s = S();
            Wnd* w = W(hwnd);
            if (!w) return FALSE;
            w->style |= WS_DISABLED;
            // Descendants count too, because disabling a dialog must also take the focus from a
            // field inside it.
            dropFocus = s.focus && InSubtree(hwnd, s.focus);
            dropCapture = s.capture && InSubtree(hwnd, s.capture);
        }
        // A disabled window can have neither the focus nor the capture.
        if (dropFocus) SetFocus(0);
        if (dropCapture) ReleaseCapture();
        Send(hwnd, WM_ENABLE, FALSE, 0);
    }
    return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
    auto lk = Lock();
    Wnd* w = W(hwnd);
    // Looks at the window's own bit only, so a child of a disabled window can still report that it
    // is enabled.
    return w && !(w->style & WS_DISABLED) ? TRUE : FALSE;
}

// Takes pt in client coordinates of the parent and looks at direct children only, front to back,
// so the topmost match wins. The result is the parent itself if no child is hit, and 0 if the
// point lies outside its client area.
HWND ChildWindowFromPointEx(HWND parent, POINT pt, UINT flags) {
    auto lk = Lock();
    Wnd* p = W(parent);
    if (!p) return 0;
    RECT pc{0, 0, p->client.Width(), p->client.Height()};
    if (parent != S().desktop && !InRect(pc, pt)) return 0;
    for (HWND c : p->children) {
        Wnd* w = W(c);
        if (!w) continue;
        if ((flags & CWP_SKIPINVISIBLE) && !(w->style & WS_VISIBLE)) continue;
        if ((flags & CWP_SKIPDISABLED) && (w->style & WS_DISABLED)) continue;
        if ((flags & CWP_SKIPTRANSPARENT) && (w->exStyle & WS_EX_TRANSPARENT)) continue;
        if (InRect(w->window, pt)) return c;
    }
    return parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT pt) { return ChildWindowFromPointEx(parent, pt, CWP_ALL); }

HWND GetDesktopWindow() {
    auto lk = Lock();
    return S().desktop;
}

// ---------------------------------------------------------------------------
// Activation, focus, capture

HWND SetActiveWindow(HWND hwnd) {
    HWND old;
    {
        auto lk = Lock();
        auto& s = S();
        old = s.active;
        if (hwnd) {
            Wnd* w = WOrError(hwnd);
            if (!w) return 0;
            // Only top-level windows can be active, so a child stands for the window that contains
            // it. The previous active window is returned even if the activation was declined.
            if (!IsTopLevel(w)) hwnd = RootOf(hwnd);
        }
    }
    ActivateWindow(hwnd, WA_ACTIVE);
    return old;
}

HWND GetActiveWindow() {
    auto lk = Lock();
    auto& s = S();
    // The active window is shared by the whole system here, so a thread sees it only if its own
    // window is active. GetForegroundWindow returns it without this condition.
    return s.activeThread == CurrentThread() ? s.active : 0;
}

HWND GetForegroundWindow() {
    auto lk = Lock();
    return S().active;
}

BOOL SetForegroundWindow(HWND hwnd) {
    if (!IsWindow(hwnd)) return FALSE;
    HWND root = GetAncestor(hwnd, GA_ROOT);
    ActivateWindow(root, WA_ACTIVE);
    // Checked afterwards, because ActivateWindow can decline and a handler can activate something
    // else.
    return GetForegroundWindow() == root ? TRUE : FALSE;
}

HWND SetFocus(HWND hwnd) {
    HWND old;
    if (hwnd) {
        HWND root;
        {
            auto lk = Lock();
            auto& s = S();
            Wnd* w = WOrError(hwnd);
            if (!w) return 0;
            // A window under a minimised or disabled ancestor cannot take the focus.
            for (Wnd* x = w; x && x->handle != s.desktop; x = W(x->parent))
                if (x->style & (WS_MINIMIZE | WS_DISABLED)) return 0;
            root = RootOf(hwnd);
            old = s.focus;
            if (old == hwnd) return old;
        }
        // The focus has to lie in the active window, so its top-level window is activated first.
        // If that fails, or a handler destroys the target, the focus is not moved to hwnd.
        if (GetForegroundWindow() != root) {
            ActivateWindow(root, WA_ACTIVE);
            if (GetForegroundWindow() != root || !IsWindow(hwnd)) return 0;
        }
    }
    {
        auto lk = Lock();
        auto& s = S();
        // Read again because the activation above may itself have placed the focus, usually on the
        // top-level window, which is then the one to be notified of the loss.
        old = s.focus;
        if (old == hwnd) return old;
        s.focus = hwnd;
    }
    if (old && IsWindow(old)) {
        // Each side learns of the other: the loser gets the new handle and the winner the old one.
        Send(old, WM_KILLFOCUS, static_cast<WPARAM>(hwnd), 0);
        auto lk = Lock();
        if (S().focus != hwnd) return old;  // the handler moved the focus elsewhere
    }
    if (hwnd && IsWindow(hwnd)) Send(hwnd, WM_SETFOCUS, static_cast<WPARAM>(old), 0);
    return old;
}

HWND GetFocus() {
    // The focus as the calling thread sees it: none when another thread's window has it.
    auto lk = Lock();
    Wnd* w = W(S().focus);
    return w && w->thread == CurrentThread() ? S().focus : 0;
}

HWND SetCapture(HWND hwnd) {
    HWND old;
    {
        auto lk = Lock();
        old = S().capture;
        // Only a stale handle is refused. Zero is accepted and takes the capture away without a
        // new holder.
        if (hwnd && !W(hwnd)) return 0;
    }
    SetCaptureInternal(hwnd);
    return old;
}

BOOL ReleaseCapture() {
    HWND old;
    {
        auto lk = Lock();
        old = S().capture;
        // Cleared before the message is sent, so a handler that asks for the capture finds none
        // and may set a new one.
        S().capture = 0;
    }
    if (old) Send(old, WM_CAPTURECHANGED, 0, 0);
    return TRUE;
}

HWND GetCapture() {
    auto lk = Lock();
    return S().capture;
}
