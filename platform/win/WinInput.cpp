// Input: injection, routing (capture, hit testing, activation by click, focus),
// double clicks, leave tracking, key state, cursor, the system move and size loops.
#include <algorithm>
#include <cstdlib>

#include "Clock.h"
#include "Input.h"
#include "WinInternal.h"

namespace winsys {

namespace {

// Right and bottom edges are excluded, so two rectangles that share an edge don't both claim a
// point.
bool InRect(const RECT& r, POINT p) { return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom; }

bool IsMouse(RawKind k) {
    return k == RawKind::MouseMove || k == RawKind::ButtonDown || k == RawKind::ButtonUp || k == RawKind::Wheel;
}

// The deepest visible window under pt among parent's children, skipping excluded
// subtrees; a disabled child hands the point to its parent. Lock held.
HWND FindIn(const Wnd* parent, POINT pt, const std::set<HWND>& excluded) {
    auto& s = S();
    // The first match wins, so the order of children decides which of two overlapping siblings
    // gets the point.
    for (HWND c : parent->children) {
        if (excluded.count(c)) continue;
        const Wnd* w = W(c);
        if (!w || w->destroying || !(w->style & WS_VISIBLE)) continue;
        // A layered window that is also transparent to input is skipped along with its whole
        // subtree.
        if ((w->exStyle & WS_EX_LAYERED) && (w->exStyle & WS_EX_TRANSPARENT)) continue;
        if (!InRect(WindowRectScreen(w), pt) || !RegionHit(w, pt)) continue;
        // A disabled top-level window is returned itself rather than the desktop; HitTestPoint
        // then reports it as HTERROR.
        if (w->style & WS_DISABLED) return parent->handle == s.desktop ? c : parent->handle;
        // Children are searched only inside the client area. A point on the frame belongs to the
        // window itself.
        if (InRect(ClientRectScreen(w), pt)) {
            HWND inner = FindIn(w, pt, excluded);
            if (inner) return inner;
        }
        return c;
    }
    return 0;
}

// When known is false the code is provisional: the window belongs to another thread, which settles
// it later in FinishInput.
struct Hit {
    HWND hwnd = 0;
    LRESULT code = HTNOWHERE;
    bool known = false;
};

// Chooses the window for a mouse event at pt (lock NOT held). Windows of the calling
// thread are asked with WM_NCHITTEST; HTTRANSPARENT passes the point on to the window
// below when that one belongs to the same thread.
Hit HitTestPoint(POINT pt) {
    std::set<HWND> excluded;
    HWND transparent = 0;
    DWORD transparentThread = 0;
    // Picks a candidate under the lock, then releases it before asking the window. Each
    // HTTRANSPARENT answer adds an exclusion, so the next pass looks further down.
    for (;;) {
        HWND cand;
        DWORD thread;
        bool disabled;
        {
            auto lk = Lock();
            auto& s = S();
            cand = FindIn(W(s.desktop), pt, excluded);
            if (!cand) {
                // Nothing is left below the transparent windows, so the first of them takes the
                // point as client area after all.
                if (transparent) return Hit{transparent, HTCLIENT, true};
                return Hit{};
            }
            Wnd* w = W(cand);
            thread = w->thread;
            disabled = (w->style & WS_DISABLED) != 0;
        }
        // The window below belongs to another thread, so the point stays with the first
        // transparent window.
        if (transparent && thread != transparentThread) return Hit{transparent, HTCLIENT, true};
        if (disabled) return Hit{cand, HTERROR, true};
        // A window of another thread is not asked from here, as that would mean waiting for its
        // thread. HTCLIENT stands in until FinishInput runs there.
        if (thread != CurrentThread()) return Hit{cand, HTCLIENT, false};
        LRESULT code = Send(cand, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(pt.x), static_cast<WORD>(pt.y)));
        if (code == HTTRANSPARENT) {
            excluded.insert(cand);
            if (!transparent) {
                transparent = cand;
                transparentThread = thread;
            }
            continue;
        }
        return Hit{cand, code, true};
    }
}

// The window under the cursor by geometry alone (for leave tracking under capture).
HWND GeometryWindow(POINT pt) {
    // The caller holds the lock. No WM_NCHITTEST is sent, so RouteRawInput can use this without
    // releasing it.
    std::set<HWND> none;
    return FindIn(W(S().desktop), pt, none);
}

// Reads syncKeys, so the flags match the input this far taken from the queues and not what has
// been injected since.
WPARAM MouseKeys() {
    auto& k = S().syncKeys;
    WPARAM m = 0;
    if (k[VK_LBUTTON] & 0x80) m |= MK_LBUTTON;
    if (k[VK_RBUTTON] & 0x80) m |= MK_RBUTTON;
    if (k[VK_MBUTTON] & 0x80) m |= MK_MBUTTON;
    if (k[VK_SHIFT] & 0x80) m |= MK_SHIFT;
    if (k[VK_CONTROL] & 0x80) m |= MK_CONTROL;
    return m;
}

UINT ButtonMessage(int button, int which /*0 down 1 up 2 dbl*/, bool client) {
    static const UINT client_[3][3] = {{WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK},
                                       {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK},
                                       {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK}};
    // The clamp keeps the table index in range; numbers above 2 count as the middle button.
    UINT m = client_[std::clamp(button, 0, 2)][which];
    // Client and non-client button messages run in the same order, so a fixed shift converts them:
    // WM_RBUTTONUP, 4 above WM_LBUTTONDOWN, becomes WM_NCRBUTTONUP, 4 above WM_NCLBUTTONDOWN.
    return client ? m : m - WM_LBUTTONDOWN + WM_NCLBUTTONDOWN;
}

BYTE ButtonVk(int button) { return button == 1 ? VK_RBUTTON : button == 2 ? VK_MBUTTON : VK_LBUTTON; }

// Whether a button-down event makes a double click (lock held).
bool IsDoubleClick(const InputEvent& ev, bool client) {
    auto& s = S();
    // Both clicks must hit the same window with the same button. lastClickValid is cleared after a
    // double click and set again by the next plain one.
    if (!s.lastClickValid || s.lastClickWnd != ev.hwnd || s.lastClickButton != ev.button) return false;
    // CS_DBLCLKS matters for the client area only; captions and borders give double clicks without
    // it.
    if (client) {
        Wnd* w = W(ev.hwnd);
        if (!w || !(w->cls->style & CS_DBLCLKS)) return false;
    }
    // One click in the client area and one on the frame don't make a pair.
    if ((s.lastClickHit == HTCLIENT) != client) return false;
    if (ev.time - s.lastClickTime > s.doubleClickTime) return false;
    // Up to two pixels of drift on each axis is accepted: 10,10 then 12,8 is a double click, 10,10
    // then 13,10 is not.
    return std::abs(ev.pt.x - s.lastClickPt.x) <= 2 && std::abs(ev.pt.y - s.lastClickPt.y) <= 2;
}

// Gives 0 for keys it doesn't know. Special keys come from the table, letters from their place in
// a keyboard row, digits by arithmetic.
UINT KeyScanCode(UINT vk) {
    static const struct {
        UINT vk, scan;
    } table[] = {{VK_ESCAPE, 0x01}, {VK_BACK, 0x0E}, {VK_TAB, 0x0F}, {VK_RETURN, 0x1C}, {VK_CONTROL, 0x1D},
                 {VK_SHIFT, 0x2A}, {VK_MENU, 0x38}, {VK_SPACE, 0x39}, {VK_CAPITAL, 0x3A}, {VK_F1, 0x3B},
                 {VK_F2, 0x3C}, {VK_F3, 0x3D}, {VK_F4, 0x3E}, {VK_F5, 0x3F}, {VK_F6, 0x40}, {VK_F7, 0x41},
                 {VK_F8, 0x42}, {VK_F9, 0x43}, {VK_F10, 0x44}, {VK_F11, 0x57}, {VK_F12, 0x58}, {VK_HOME, 0x47},
                 {VK_UP, 0x48}, {VK_PRIOR, 0x49}, {VK_LEFT, 0x4B}, {VK_RIGHT, 0x4D}, {VK_END, 0x4F},
                 {VK_DOWN, 0x50}, {VK_NEXT, 0x51}, {VK_INSERT, 0x52}, {VK_DELETE, 0x53}};
    for (auto& e : table)
        if (e.vk == vk) return e.scan;
    // Codes run on along each row, so the index is added to the row's first code: E is at index 2
    // of the top row, giving 0x10 + 2 = 0x12.
    static const char row1[] = "QWERTYUIOP", row2[] = "ASDFGHJKL", row3[] = "ZXCVBNM";
    for (int i = 0; row1[i]; ++i)
        if (static_cast<UINT>(row1[i]) == vk) return 0x10 + static_cast<UINT>(i);
    for (int i = 0; row2[i]; ++i)
        if (static_cast<UINT>(row2[i]) == vk) return 0x1E + static_cast<UINT>(i);
    for (int i = 0; row3[i]; ++i)
        if (static_cast<UINT>(row3[i]) == vk) return 0x2C + static_cast<UINT>(i);
    if (vk >= '1' && vk <= '9') return 0x02 + (vk - '1');
    // Zero sits after nine on the keyboard, not before one, so it needs its own case.
    if (vk == '0') return 0x0B;
    return 0;
}

// These keys get bit 24 in the key message's lParam, which tells them from numeric-pad keys with
// the same scan code.
bool IsExtendedKey(UINT vk) {
    switch (vk) {
        case VK_INSERT: case VK_DELETE: case VK_HOME: case VK_END: case VK_PRIOR: case VK_NEXT:
        case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: case VK_RCONTROL: case VK_RMENU: case VK_DIVIDE:
            return true;
        default: return false;
    }
}

// Bit 0x80 means held down and bit 0x01 is the toggle state. A repeated down event while the key
// is held leaves the toggle alone, so auto-repeat doesn't flip Caps Lock.
void SetKey(BYTE* keys, UINT vk, bool down) {
    auto apply = [&](UINT k) {
        if (down) {
            if (!(keys[k] & 0x80)) keys[k] ^= 0x01;  // toggle on each press
            keys[k] |= 0x80;
        } else {
            keys[k] &= static_cast<BYTE>(~0x80);
        }
    };
    apply(vk & 0xFF);
    // Left and right variants also drive the generic key, because code here tests VK_SHIFT,
    // VK_CONTROL and VK_MENU.
    if (vk == VK_LSHIFT || vk == VK_RSHIFT) apply(VK_SHIFT);
    if (vk == VK_LCONTROL || vk == VK_RCONTROL) apply(VK_CONTROL);
    if (vk == VK_LMENU || vk == VK_RMENU) apply(VK_MENU);
}

// Message number for a routed event (lock held); false when none can be told yet.
bool MessageFor(const InputEvent& ev, UINT& msg, bool& client, LRESULT hit) {
    // Captured input counts as client input wherever the cursor is.
    client = ev.captured || hit == HTCLIENT;
    auto& s = S();
    switch (ev.kind) {
        case RawKind::MouseMove: msg = client ? WM_MOUSEMOVE : WM_NCMOUSEMOVE; return true;
        case RawKind::ButtonDown: msg = ButtonMessage(ev.button, IsDoubleClick(ev, client) ? 2 : 0, client); return true;
        case RawKind::ButtonUp: msg = ButtonMessage(ev.button, 1, client); return true;
        case RawKind::Wheel: msg = WM_MOUSEWHEEL; return true;
        case RawKind::KeyDown:
        case RawKind::KeyUp: {
            // The event's own key is checked too, because syncKeys doesn't yet hold this event:
            // pressing Alt itself must already give a system message.
            bool alt = (s.syncKeys[VK_MENU] & 0x80) != 0 || ev.vk == VK_MENU || ev.vk == VK_LMENU || ev.vk == VK_RMENU;
            bool ctrl = (s.syncKeys[VK_CONTROL] & 0x80) != 0;
            // Alt makes system keys (Ctrl+Alt does not); so does a window without the focus.
            bool sys = (alt && !ctrl) || ev.vk == VK_F10 || !s.focus;
            if (ev.kind == RawKind::KeyDown) msg = sys ? WM_SYSKEYDOWN : WM_KEYDOWN;
            else msg = sys ? WM_SYSKEYUP : WM_KEYUP;
            return true;
        }
        case RawKind::Char: msg = WM_CHAR; return true;
    }
    return false;
}

}  // namespace

UINT KeyScanCodeOf(UINT vk) { return KeyScanCode(vk); }

bool InputMessageNumber(const InputEvent& ev, UINT& msg) {
    bool client;
    // An unsettled hit is taken as client here, so the number can differ from the one FinishInput
    // reaches after asking the window.
    return MessageFor(ev, msg, client, ev.hitKnown ? ev.hit : HTCLIENT);
}

// Moves events from the shared raw list to the queue of the thread that owns the target window,
// until the caller's own queue has one. The lock is held on entry and exit but released during the
// hit test, so callers must not rely on state read before the call.
void RouteRawInput(Guard& lk) {
    auto& s = S();
    DWORD me = CurrentThread();
    static bool routing = false;  // one router at a time; guarded by the lock
    // The hit test below releases the lock and runs window procedures. Another thread, or a nested
    // call from such a procedure, would otherwise route later events ahead of this one.
    if (routing) return;
    while (!s.raw.empty() && MyQueue().input.empty()) {
        InputEvent ev = s.raw.front();
        // The event is taken off before the lock can be released, so it is handled once.
        s.raw.pop_front();
        routing = true;
        if (IsMouse(ev.kind)) {
            if (ev.kind == RawKind::Wheel) {
                // The wheel goes to the focus window.
                ev.hwnd = s.focus ? s.focus : s.active;
                ev.hit = HTCLIENT;
                ev.hitKnown = true;
            } else if (s.capture && W(s.capture)) {
                // Capture skips the hit test, so the holder gets the event even when the cursor is
                // outside it. If that window no longer exists, the normal hit test is used.
                ev.hwnd = s.capture;
                ev.captured = true;
                ev.hit = HTCLIENT;
                ev.hitKnown = true;
            } else {
                // HitTestPoint takes the lock itself and sends messages, so it can't run with the
                // lock held. Windows may change or vanish meanwhile, which is why the target is
                // looked up again by handle below.
                lk.unlock();
                Hit h = HitTestPoint(ev.pt);
                lk.lock();
                ev.hwnd = h.hwnd;
                ev.hit = h.code;
                ev.hitKnown = h.known;
            }
            // Leave tracking follows the window under the cursor.
            HWND under = ev.captured ? GeometryWindow(ev.pt) : ev.hwnd;
            LRESULT underHit = ev.captured ? HTCLIENT : ev.hit;
            // Leaving means reaching another window, or crossing between client and non-client
            // area within the same one.
            if (s.hoverWnd && (s.hoverWnd != under || ((s.hoverHit == HTCLIENT) != (underHit == HTCLIENT)))) {
                if (Wnd* hw = W(s.hoverWnd); hw && (hw->trackFlags & TME_LEAVE)) {
                    bool nc = (hw->trackFlags & TME_NONCLIENT) != 0;
                    bool wasClient = s.hoverHit == HTCLIENT;
                    // Within one window, the leave is due only if the area left is the tracked
                    // one. With client tracking, moving from client to border qualifies; moving
                    // from border to client does not.
                    if (s.hoverWnd != under || nc != wasClient) {
                        // Tracking is good for one leave message; the window must call
                        // TrackMouseEvent again for the next.
                        hw->trackFlags = 0;
                        MSG m;
                        m.hwnd = s.hoverWnd;
                        m.message = nc ? WM_NCMOUSELEAVE : WM_MOUSELEAVE;
                        m.time = ev.time;
                        m.pt = ev.pt;
                        if (auto q = FindQueue(hw->thread)) {
                            q->posted.push_back(m);
                            q->cv.notify_all();
                        }
                    }
                }
            }
            // The window of a wheel event is chosen by focus, not by cursor position, so it must
            // not replace the hover state.
            if (ev.kind != RawKind::Wheel) {
                s.hoverWnd = under;
                s.hoverHit = underHit;
            }
        } else {
            // Keys and characters go to the focus window, or to the active window when nothing has
            // the focus.
            ev.hwnd = s.focus ? s.focus : s.active;
            ev.hit = HTCLIENT;
            ev.hitKnown = true;
        }
        // Reset before the continue and break statements below; leaving it set would stop routing
        // for good.
        routing = false;
        Wnd* w = W(ev.hwnd);
        if (!w) continue;  // nobody to receive it
        auto q = FindQueue(w->thread);
        // The event is dropped when the owning thread has no live queue to take it.
        if (!q || !q->alive) continue;
        q->input.push_back(ev);
        q->cv.notify_all();
        // Events for other threads are handed out along the way; the loop ends once the caller has
        // something to read.
        if (w->thread == me) break;
    }
}

bool FinishInput(InputEvent& ev, MSG* out, bool remove) {
    if (!IsWindow(ev.hwnd)) return false;
    if (!ev.hitKnown && IsMouse(ev.kind)) {
        LRESULT code = Send(ev.hwnd, WM_NCHITTEST, 0, MAKELPARAM(static_cast<WORD>(ev.pt.x), static_cast<WORD>(ev.pt.y)));
        ev.hit = code == HTTRANSPARENT ? HTCLIENT : code;
        ev.hitKnown = true;
    }
    UINT msg = 0;
    bool client = true;
    {
        auto lk = Lock();
        MessageFor(ev, msg, client, ev.hit);
    }
    auto fill = [&](MSG* m) {
        auto lk = Lock();
        auto& s = S();
        m->hwnd = ev.hwnd;
        m->message = msg;
        m->time = ev.time;
        m->pt = ev.pt;
        if (IsMouse(ev.kind)) {
            if (ev.kind == RawKind::Wheel) {
                m->wParam = MAKEWPARAM(static_cast<WORD>(MouseKeys()), static_cast<WORD>(static_cast<SHORT>(ev.wheel)));
                m->lParam = MAKELPARAM(static_cast<WORD>(ev.pt.x), static_cast<WORD>(ev.pt.y));
            } else if (client) {
                POINT c = ev.pt;
                if (Wnd* w = W(ev.hwnd)) {
                    POINT o = ClientOrigin(w);
                    c.x -= o.x;
                    c.y -= o.y;
                }
                m->wParam = MouseKeys();
                m->lParam = MAKELPARAM(static_cast<WORD>(c.x), static_cast<WORD>(c.y));
            } else {
                m->wParam = static_cast<WPARAM>(ev.hit);
                m->lParam = MAKELPARAM(static_cast<WORD>(ev.pt.x), static_cast<WORD>(ev.pt.y));
            }
        } else if (ev.kind == RawKind::Char) {
            m->wParam = ev.ch;
            m->lParam = 1;
        } else {
            bool up = ev.kind == RawKind::KeyUp;
            bool wasDown = (s.syncKeys[ev.vk & 0xFF] & 0x80) != 0;
            bool alt = (s.syncKeys[VK_MENU] & 0x80) != 0;
            LPARAM lp = 1 | (static_cast<LPARAM>(KeyScanCode(ev.vk)) << 16);
            if (IsExtendedKey(ev.vk)) lp |= 1 << 24;
            if (alt && msg != WM_KEYDOWN && msg != WM_KEYUP) lp |= 1 << 29;
            if (up || wasDown) lp |= 1 << 30;
            if (up) lp |= static_cast<LPARAM>(1u << 31);
            m->wParam = ev.vk;
            m->lParam = static_cast<LPARAM>(static_cast<DWORD>(lp));
        }
    };
    if (!remove) {
        fill(out);
        return true;
    }
    bool eat = false;
    if (IsMouse(ev.kind) && ev.kind != RawKind::Wheel) {
        if (ev.kind == RawKind::ButtonDown && !ev.captured) {
            HWND top, active;
            DWORD topEx;
            {
                auto lk = Lock();
                top = RootOf(ev.hwnd);
                active = S().active;
                Wnd* tw = W(top);
                topEx = tw ? tw->exStyle : 0;
            }
            // Every press in a window that is not itself the active one asks, children of
            // the active window included (their default procedure hands it to the parent);
            // only a top-level window that is not yet active is then activated.
            if (top && ev.hwnd != active && ev.hit != HTERROR) {
                LRESULT ma = Send(ev.hwnd, WM_MOUSEACTIVATE, static_cast<WPARAM>(top),
                                  MAKELPARAM(static_cast<WORD>(ev.hit), static_cast<WORD>(msg)));
                if ((ma == MA_ACTIVATE || ma == MA_ACTIVATEANDEAT) && !(topEx & WS_EX_NOACTIVATE) && top != active)
                    ActivateWindow(top, WA_CLICKACTIVE);
                if (ma == MA_ACTIVATEANDEAT || ma == MA_NOACTIVATEANDEAT) eat = true;
            }
        }
        if (!ev.captured && IsWindow(ev.hwnd))
            Send(ev.hwnd, WM_SETCURSOR, static_cast<WPARAM>(ev.hwnd),
                 MAKELPARAM(static_cast<WORD>(ev.hit), static_cast<WORD>(ev.kind == RawKind::MouseMove ? WM_MOUSEMOVE : msg)));
        if (ev.hit == HTERROR) eat = true;
        if (!IsWindow(ev.hwnd)) return false;
        // The message may have changed (e.g. the click activated a window); recompute.
        {
            auto lk = Lock();
            MessageFor(ev, msg, client, ev.hit);
        }
    }
    fill(out);
    {
        auto lk = Lock();
        auto& s = S();
        if (ev.kind == RawKind::ButtonDown) {
            SetKey(s.syncKeys, ButtonVk(ev.button), true);
            bool dbl = msg == WM_LBUTTONDBLCLK || msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK ||
                       msg == WM_NCLBUTTONDBLCLK || msg == WM_NCRBUTTONDBLCLK || msg == WM_NCMBUTTONDBLCLK;
            if (dbl) {
                s.lastClickValid = false;  // a third click starts over
            } else {
                s.lastClickValid = true;
                s.lastClickWnd = ev.hwnd;
                s.lastClickButton = ev.button;
                s.lastClickTime = ev.time;
                s.lastClickPt = ev.pt;
                s.lastClickHit = client ? HTCLIENT : ev.hit;
            }
            out->wParam = client ? MouseKeys() : out->wParam;
        } else if (ev.kind == RawKind::ButtonUp) {
            SetKey(s.syncKeys, ButtonVk(ev.button), false);
            if (client) out->wParam = MouseKeys();
        } else if (ev.kind == RawKind::KeyDown) {
            SetKey(s.syncKeys, ev.vk, true);
        } else if (ev.kind == RawKind::KeyUp) {
            SetKey(s.syncKeys, ev.vk, false);
        }
    }
    return !eat;
}

// ---------------------------------------------------------------------------
// The system move and size loops

namespace {

struct LoopTarget {
    RECT start;  // window rectangle in parent coordinates
    POINT cursor;
};

// A modal loop that ends on release, Enter, Escape, WM_QUIT, lost capture or a destroyed window.
// onMove gets the starting rectangle and the total offset from it, not the latest step, so
// adjustments made along the way don't add up.
template <typename OnMove>
void RunTrackingLoop(HWND h, bool keyboard, OnMove onMove) {
    RECT startRect;
    POINT startCursor;
    bool buttonDown;
    {
        auto lk = Lock();
        Wnd* w = W(h);
        if (!w) return;
        startRect = w->window;
        // Where the button went down: the position of the message being handled.
        startCursor = MyQueue().lastPos;
        buttonDown = (S().syncKeys[VK_LBUTTON] & 0x80) != 0;
    }
    // With the button already up, no release would come to end a mouse-driven loop.
    if (!keyboard && !buttonDown) return;
    SetCapture(h);
    Send(h, WM_ENTERSIZEMOVE, 0, 0);
    POINT offset{0, 0};
    for (;;) {
        // Dispatched messages and the onMove handlers can destroy the window or take the capture
        // away, so both are checked before waiting again.
        if (!IsWindow(h) || GetCapture() != h) break;
        MSG m;
        if (!GetMessage(&m, 0, 0, 0)) {
            // WM_QUIT was consumed here; posting it again lets the outer message loop end as well.
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        bool mouse = (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) ||
                     (m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCXBUTTONDBLCLK);
        if (m.message == WM_MOUSEMOVE || m.message == WM_NCMOUSEMOVE) {
            if (!keyboard) onMove(startRect, POINT{m.pt.x - startCursor.x, m.pt.y - startCursor.y}, false);
        } else if (m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP) {
            // The release may be at a different point from the last move, so the final position is
            // applied first.
            if (!keyboard) onMove(startRect, POINT{m.pt.x - startCursor.x, m.pt.y - startCursor.y}, false);
            break;
        } else if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
            if (m.wParam == VK_ESCAPE) {
                // A zero offset from the starting rectangle puts the window back where it was.
                onMove(startRect, POINT{0, 0}, true);
                break;
            }
            if (m.wParam == VK_RETURN) break;
            int step = 8;
            // Arrow keys add to one running offset: right, right, up gives 16,-8. Keys not handled
            // here are ignored.
            if (m.wParam == VK_LEFT) offset.x -= step;
            else if (m.wParam == VK_RIGHT) offset.x += step;
            else if (m.wParam == VK_UP) offset.y -= step;
            else if (m.wParam == VK_DOWN) offset.y += step;
            else continue;
            onMove(startRect, offset, false);
        } else if (mouse || m.message == WM_KEYUP || m.message == WM_SYSKEYUP || m.message == WM_CHAR) {
            // Other input is swallowed while the loop runs.
        } else {
            // Painting, timers and other messages must go on, or windows would freeze during the
            // drag.
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
    // The capture may have passed to another window, which must keep it.
    if (GetCapture() == h) ReleaseCapture();
    if (IsWindow(h)) Send(h, WM_EXITSIZEMOVE, 0, 0);
}

}  // namespace

// Follows the mouse from a press on a caption button until release. True means the release was
// over the part given by hit, so the caller can carry out the button's action.
bool TrackCaptionButton(HWND h, LRESULT hit) {
    {
        auto lk = Lock();
        // If the button is already up, no release would arrive to end the loop.
        if (!(S().syncKeys[VK_LBUTTON] & 0x80)) return false;
    }
    SetCapture(h);
    bool over = false;
    for (;;) {
        if (!IsWindow(h) || GetCapture() != h) break;
        MSG m;
        if (!GetMessage(&m, 0, 0, 0)) {
            PostQuitMessage(static_cast<int>(m.wParam));
            break;
        }
        if (m.message == WM_LBUTTONUP || m.message == WM_NCLBUTTONUP) {
            // Only the release point counts: the user may drag off the button and back, or let go
            // elsewhere to cancel.
            over = DefNcHitTest(h, m.pt) == hit;
            break;
        }
        bool input = (m.message >= WM_MOUSEFIRST && m.message <= WM_MOUSELAST) ||
                     (m.message >= WM_NCMOUSEMOVE && m.message <= WM_NCXBUTTONDBLCLK) ||
                     (m.message >= WM_KEYFIRST && m.message <= WM_KEYLAST);
        // Mouse and keyboard input is swallowed while tracking; everything else is dispatched so
        // that windows keep working.
        if (!input) {
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
    }
    if (GetCapture() == h) ReleaseCapture();
    return over && IsWindow(h);
}

void SysMoveLoop(HWND h, WPARAM cmd) {
    // The low four bits tell how the move began: 0xF010 gives keyboard mode, while 0xF012 from a
    // caption drag gives mouse mode.
    RunTrackingLoop(h, (cmd & 0x0F) == 0, [h](const RECT& start, POINT d, bool /*cancel*/) {
        RECT r{start.left + d.x, start.top + d.y, start.right + d.x, start.bottom + d.y};
        // The handler may change the rectangle through the pointer, so r is read again afterwards.
        // Only its top-left corner is applied, because a move keeps the size.
        Send(h, WM_MOVING, 0, reinterpret_cast<LPARAM>(&r));
        RECT cur;
        {
            auto lk = Lock();
            Wnd* w = W(h);
            // The WM_MOVING handler may have destroyed the window.
            if (!w) return;
            cur = w->window;
        }
        if (cur.left != r.left || cur.top != r.top)
            SetWindowPos(h, 0, r.left, r.top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    });
}

void SysSizeLoop(HWND h, WPARAM cmd) {
    int edge = static_cast<int>(cmd & 0x0F);  // WMSZ_LEFT 1 ... WMSZ_BOTTOMRIGHT 8
    RunTrackingLoop(h, edge == 0, [h, edge](const RECT& start, POINT d, bool cancel) {
        // A cancel leaves the starting rectangle as it is and sends it through the same calls,
        // which restores the old size.
        RECT r = start;
        if (!cancel) {
            // Keyboard sizing names no edge, so the arrow keys move the bottom-right corner.
            int e = edge == 0 ? 8 : edge;
            // The code picks the sides that move while the others stay fixed. Edge 4 (top-left)
            // with offset -5,3 turns 100,100,300,200 into 95,103,300,200.
            bool left = e == 1 || e == 4 || e == 7, right = e == 2 || e == 5 || e == 8;
            bool top = e == 3 || e == 4 || e == 5, bottom = e == 6 || e == 7 || e == 8;
            if (left) r.left += d.x;
            if (right) r.right += d.x;
            if (top) r.top += d.y;
            if (bottom) r.bottom += d.y;
        }
        // WM_SIZING goes out before the rectangle is applied, so the handler can still limit it,
        // for example to a minimum size.
        Send(h, WM_SIZING, static_cast<WPARAM>(edge), reinterpret_cast<LPARAM>(&r));
        SetWindowPos(h, 0, r.left, r.top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    });
}

}  // namespace winsys

using namespace winsys;

// ---------------------------------------------------------------------------
// Injection

namespace {

// Entry point for injected input. Cursor and asyncKeys change at once, while syncKeys wait until
// FinishInput removes the event, so the two differ while input is queued.
void PushRaw(InputEvent ev) {
    auto lk = Lock();
    auto& s = S();
    ev.time = static_cast<DWORD>(Clock::TickCount());
    if (IsMouse(ev.kind) && ev.kind != RawKind::Wheel) s.cursor = ev.pt;
    if (ev.kind == RawKind::Wheel) ev.pt = POINT{ev.pt.x, ev.pt.y};
    if (ev.kind == RawKind::ButtonDown) SetKey(s.asyncKeys, ButtonVk(ev.button), true);
    if (ev.kind == RawKind::ButtonUp) SetKey(s.asyncKeys, ButtonVk(ev.button), false);
    if (ev.kind == RawKind::KeyDown) SetKey(s.asyncKeys, ev.vk, true);
    if (ev.kind == RawKind::KeyUp) SetKey(s.asyncKeys, ev.vk, false);
    s.raw.push_back(ev);
    // The receiving thread isn't known until the event is routed, so every waiting thread is woken
    // to try.
    WakeAll();
}

InputEvent Mouse(RawKind k, int x, int y, MouseButton b = MouseButton::Left) {
    InputEvent ev;
    ev.kind = k;
    ev.pt = POINT{x, y};
    ev.button = static_cast<int>(b);
    return ev;
}

}  // namespace

void InjectMouseMove(int x, int y) { PushRaw(Mouse(RawKind::MouseMove, x, y)); }
void InjectMouseDown(int x, int y, MouseButton button) { PushRaw(Mouse(RawKind::ButtonDown, x, y, button)); }
void InjectMouseUp(int x, int y, MouseButton button) { PushRaw(Mouse(RawKind::ButtonUp, x, y, button)); }

void InjectClick(int x, int y, MouseButton button) {
    // The move comes first, so hover and leave tracking see the cursor arrive before the button
    // goes down.
    InjectMouseMove(x, y);
    InjectMouseDown(x, y, button);
    InjectMouseUp(x, y, button);
}

void InjectMouseWheel(int x, int y, int delta) {
    InputEvent ev = Mouse(RawKind::Wheel, x, y);
    ev.wheel = delta;
    PushRaw(ev);
}

void InjectKeyDown(UINT vk) {
    InputEvent ev;
    ev.kind = RawKind::KeyDown;
    ev.vk = vk;
    PushRaw(ev);
}

void InjectKeyUp(UINT vk) {
    InputEvent ev;
    ev.kind = RawKind::KeyUp;
    ev.vk = vk;
    PushRaw(ev);
}

void InjectKeyPress(UINT vk) {
    InjectKeyDown(vk);
    InjectKeyUp(vk);
}

// Decodes UTF-8 into one Char event per code point, with no key events. Bytes C3 A9 give (3 << 6)
// | 0x29 = 0xE9.
void InjectText(const char* utf8) {
    if (!utf8) return;
    const auto* p = reinterpret_cast<const unsigned char*>(utf8);
    while (*p) {
        UINT cp;
        int n;
        if (*p < 0x80) { cp = *p; n = 1; }
        else if ((*p & 0xE0) == 0xC0) { cp = *p & 0x1F; n = 2; }
        else if ((*p & 0xF0) == 0xE0) { cp = *p & 0x0F; n = 3; }
        else if ((*p & 0xF8) == 0xF0) { cp = *p & 0x07; n = 4; }
        else { ++p; continue; }  // not a lead byte: skipped
        bool ok = true;
        for (int i = 1; i < n; ++i) {
            // The terminating zero fails this test too, so a sequence cut short at the end is not
            // read past.
            if ((p[i] & 0xC0) != 0x80) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (p[i] & 0x3F);
        }
        if (!ok) {
            // Only the lead byte is skipped, so a valid character right after a broken sequence is
            // still found.
            ++p;
            continue;
        }
        p += n;
        InputEvent ev;
        ev.kind = RawKind::Char;
        ev.ch = cp;
        PushRaw(ev);
    }
}

// Drains the calling thread's queue without waiting. False means WM_QUIT was met.
bool ProcessPendingMessages() {
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) {
            // Posted again so that an enclosing message loop also sees the quit.
            PostQuitMessage(static_cast<int>(m.wParam));
            return false;
        }
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
    return true;
}

// ---------------------------------------------------------------------------
// TranslateMessage: characters from key-downs, for a US keyboard layout

namespace {

// Returns 0 when the key makes no character, on which TranslateMessage posts nothing.
UINT CharForKey(UINT vk, bool shift, bool caps, bool ctrl) {
    if (vk >= 'A' && vk <= 'Z') {
        // Ctrl with a letter gives control codes 1 to 26: Ctrl+C is 'C' - 'A' + 1 = 3.
        if (ctrl) return vk - 'A' + 1;
        // Shift and Caps Lock cancel each other out, and Caps Lock affects letters only.
        bool upper = shift != caps;
        return upper ? vk : vk + 32;
    }
    if (ctrl) return 0;
    if (vk >= '0' && vk <= '9') {
        // Indexed by digit, so the string starts with the character above 0: Shift+2 picks index
        // 2, '@'.
        static const char shifted[] = ")!@#$%^&*(";
        return shift ? static_cast<UINT>(shifted[vk - '0']) : vk;
    }
    if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD9) return '0' + (vk - VK_NUMPAD0);
    switch (vk) {
        case VK_SPACE: return ' ';
        case VK_RETURN: return '\r';
        case VK_BACK: return 8;
        case VK_TAB: return '\t';
        case VK_ESCAPE: return 0x1B;
        case VK_MULTIPLY: return '*';
        case VK_ADD: return '+';
        case VK_SUBTRACT: return '-';
        case VK_DECIMAL: return '.';
        case VK_DIVIDE: return '/';
        case VK_OEM_1: return shift ? ':' : ';';
        case VK_OEM_PLUS: return shift ? '+' : '=';
        case VK_OEM_COMMA: return shift ? '<' : ',';
        case VK_OEM_MINUS: return shift ? '_' : '-';
        case VK_OEM_PERIOD: return shift ? '>' : '.';
        case VK_OEM_2: return shift ? '?' : '/';
        case VK_OEM_3: return shift ? '~' : '`';
        case VK_OEM_4: return shift ? '{' : '[';
        case VK_OEM_5: return shift ? '|' : '\\';
        case VK_OEM_6: return shift ? '}' : ']';
        case VK_OEM_7: return shift ? '"' : '\'';
        default: return 0;
    }
}

}  // namespace

UINT winsys::CharOfKey(UINT vk, bool shift) { return CharForKey(vk, shift, false, false); }

BOOL TranslateMessage(const MSG* msg) {
    if (!msg || (msg->message != WM_KEYDOWN && msg->message != WM_SYSKEYDOWN)) return FALSE;
    bool shift, caps, ctrl, alt;
    {
        auto lk = Lock();
        auto& k = S().syncKeys;
        // FinishInput has already applied the key-down by the time its message is translated, so
        // syncKeys match this message unless later input has been removed since.
        shift = (k[VK_SHIFT] & 0x80) != 0;
        caps = (k[VK_CAPITAL] & 0x01) != 0;
        ctrl = (k[VK_CONTROL] & 0x80) != 0;
        alt = (k[VK_MENU] & 0x80) != 0;
    }
    // Ctrl together with Alt is not treated as Ctrl, so such a key yields its plain character
    // instead of a control code.
    UINT ch = CharForKey(static_cast<UINT>(msg->wParam), shift, caps, ctrl && !alt);
    if (!ch) return FALSE;
    // Posted rather than sent, so the window handles the key-down first when the caller dispatches
    // it after this call. The character message keeps the key's lParam.
    PostMessage(msg->hwnd, msg->message == WM_SYSKEYDOWN ? WM_SYSCHAR : WM_CHAR, ch, msg->lParam);
    return TRUE;
}

// ---------------------------------------------------------------------------
// Key state, cursor, leave tracking

SHORT GetKeyState(int virtKey) {
    auto lk = Lock();
    BYTE b = S().syncKeys[virtKey & 0xFF];
    // The down bit lands in the sign bit, so a held key gives a negative result; the low bit is
    // the toggle state.
    return static_cast<SHORT>(((b & 0x80) ? 0x8000 : 0) | (b & 0x01));
}

SHORT GetAsyncKeyState(int virtKey) {
    auto lk = Lock();
    BYTE b = S().asyncKeys[virtKey & 0xFF];
    // Reflects injected input at once, before a thread has read it. The low bit stays 0.
    return static_cast<SHORT>((b & 0x80) ? 0x8000 : 0);
}

BOOL GetKeyboardState(BYTE* keyState) {
    if (!keyState) return FALSE;
    auto lk = Lock();
    // The caller's buffer must have room for the whole syncKeys array.
    std::copy(std::begin(S().syncKeys), std::end(S().syncKeys), keyState);
    return TRUE;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* tme) {
    if (!tme || tme->cbSize != sizeof(TRACKMOUSEEVENT)) {
        SetError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto lk = Lock();
    auto& s = S();
    if (tme->dwFlags & TME_QUERY) {
        tme->dwFlags = 0;
        tme->hwndTrack = 0;
        // A new request clears the flags of other windows, so the search finds at most one tracked
        // window. Zero flags mean none.
        for (auto& [h, w] : s.windows)
            if (w->trackFlags) {
                tme->dwFlags = w->trackFlags;
                tme->hwndTrack = h;
            }
        return TRUE;
    }
    Wnd* w = W(tme->hwndTrack);
    if (!w) {
        SetError(ERROR_INVALID_WINDOW_HANDLE);
        return FALSE;
    }
    DWORD kinds = tme->dwFlags & (TME_LEAVE | TME_HOVER | TME_NONCLIENT);
    if (tme->dwFlags & TME_CANCEL) {
        w->trackFlags &= ~kinds;
        return TRUE;
    }
    // Leave is the one kind tracked here: a request for hover alone succeeds and stores nothing.
    if (!(tme->dwFlags & TME_LEAVE)) return TRUE;
    // Only one window is tracked at a time.
    for (auto& [h, o] : s.windows)
        if (o.get() != w) o->trackFlags = 0;
    bool nc = (tme->dwFlags & TME_NONCLIENT) != 0;
    // The cursor must be over the requested part: client tracking needs a client hit, non-client
    // tracking some other hit. Hover state comes from routed events, so it can trail the injected
    // cursor position.
    bool over = s.hoverWnd == tme->hwndTrack && ((s.hoverHit == HTCLIENT) != nc);
    if (!over) {
        // Not over the window now: the leave comes at once.
        MSG m;
        m.hwnd = tme->hwndTrack;
        m.message = nc ? WM_NCMOUSELEAVE : WM_MOUSELEAVE;
        m.time = static_cast<DWORD>(Clock::TickCount());
        m.pt = s.cursor;
        if (auto q = FindQueue(w->thread)) {
            q->posted.push_back(m);
            q->cv.notify_all();
        }
        return TRUE;
    }
    // RouteRawInput checks these flags on later mouse events and clears them when it posts the
    // leave.
    w->trackFlags = TME_LEAVE | (nc ? TME_NONCLIENT : 0);
    return TRUE;
}

UINT GetDoubleClickTime() {
    auto lk = Lock();
    return S().doubleClickTime;
}

BOOL SetDoubleClickTime(UINT ms) {
    auto lk = Lock();
    // Zero restores the default of 500 milliseconds.
    S().doubleClickTime = ms ? ms : 500;
    return TRUE;
}

HCURSOR LoadCursor(HINSTANCE hInstance, const char* cursorName) {
    // System cursors are handles that carry their shape number.
    if (hInstance == 0 && cursorName && IS_INTRESOURCE(cursorName)) {
        auto id = reinterpret_cast<uintptr_t>(cursorName);
        // Adding a fixed base makes the handle reversible: 32512 becomes 0x77F00, and
        // CurrentCursorShape subtracts the base again.
        if (id >= 32512 && id <= 32651) return static_cast<HCURSOR>(0x70000 + id);
    }
    SetError(ERROR_FILE_NOT_FOUND);
    return 0;
}

HICON LoadIcon(HINSTANCE hInstance, const char* iconName) {
    if (hInstance == 0 && iconName && IS_INTRESOURCE(iconName))
        return static_cast<HICON>(0x78000 + reinterpret_cast<uintptr_t>(iconName));
    return 0;
}

HCURSOR SetCursor(HCURSOR cursor) {
    auto lk = Lock();
    HCURSOR old = S().currentCursor;
    // The previous handle is returned, so a caller can put it back later.
    S().currentCursor = cursor;
    return old;
}

HCURSOR GetCursor() {
    auto lk = Lock();
    return S().currentCursor;
}

int CurrentCursorShape() {
    auto lk = Lock();
    HCURSOR c = S().currentCursor;
    // Gives 0 for no cursor or a handle outside the range that LoadCursor makes.
    return c >= 0x70000 + 32512 && c <= 0x70000 + 32651 ? static_cast<int>(c - 0x70000) : 0;
}

BOOL GetCursorPos(POINT* pt) {
    if (!pt) return FALSE;
    auto lk = Lock();
    *pt = S().cursor;
    return TRUE;
}

BOOL SetCursorPos(int x, int y) {
    // Moving the cursor makes a mouse move, as on the original.
    InjectMouseMove(x, y);
    return TRUE;
}

int ShowCursor(BOOL show) {
    auto lk = Lock();
    // Returns the new count, which can go below zero; each hide needs a matching show.
    return show ? ++S().cursorShowCount : --S().cursorShowCount;
}

// May send WM_NCHITTEST to windows of the calling thread, so it must be called without the lock.
HWND WindowFromPoint(POINT pt) { return HitTestPoint(pt).hwnd; }

void InjectAppActivation(bool active) {
    static HWND last = 0;
    if (!active) {
        // Remembers the foreground window, so that a later activation can bring the same one back.
        last = GetForegroundWindow();
        if (last) ActivateWindow(0, WA_INACTIVE);
    } else if (last && IsWindow(last) && !GetForegroundWindow()) {
        ActivateWindow(last, WA_ACTIVE);
    }
}
