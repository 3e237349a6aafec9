// Scroll-bar state, the caret, monitors, dialog items and small helpers.
#include <algorithm>

#include "WinInternal.h"

using namespace winsys;

namespace {

// The pointer leads into the window's own state, so callers keep the lock for as long as they use
// it. SB_BOTH is refused, because the two bars have separate records.
SCROLLINFO* Bar(Wnd* w, int bar) {
    if (!w || (bar != SB_HORZ && bar != SB_VERT)) return nullptr;
    return &w->scroll[bar];
}

// The highest position is the one where the last page ends at nMax: range 0 to 99 with page 10
// stops at 90. A page of 0 acts like a page of 1.
int Clamp(const SCROLLINFO& si, int pos) {
    int hi = si.nMax - std::max(static_cast<int>(si.nPage) - 1, 0);
    // The inner max keeps the upper limit at or above nMin, as std::clamp requires. A page can
    // exceed the range when the range shrinks without SIF_PAGE.
    return std::clamp(pos, si.nMin, std::max(si.nMin, hi));
}

}  // namespace

int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* si, BOOL /*redraw*/) {
    if (!si) return 0;
    auto lk = Lock();
    SCROLLINFO* b = Bar(W(hwnd), bar);
    if (!b) return 0;
    // Range comes first, because the page is limited by the new range and the position is then
    // clamped with both.
    if (si->fMask & SIF_RANGE) {
        b->nMin = si->nMin;
        b->nMax = std::max(si->nMin, si->nMax);
    }
    if (si->fMask & SIF_PAGE) b->nPage = std::min<UINT>(si->nPage, static_cast<UINT>(b->nMax - b->nMin + 1));
    if (si->fMask & SIF_POS) b->nPos = si->nPos;
    // Clamped even without SIF_POS, since a smaller range or a larger page can push the existing
    // position out of bounds.
    b->nPos = Clamp(*b, b->nPos);
    return b->nPos;
}

BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* si) {
    if (!si) return FALSE;
    auto lk = Lock();
    SCROLLINFO* b = Bar(W(hwnd), bar);
    if (!b) return FALSE;
    if (si->fMask & SIF_RANGE) {
        si->nMin = b->nMin;
        si->nMax = b->nMax;
    }
    if (si->fMask & SIF_PAGE) si->nPage = b->nPage;
    if (si->fMask & SIF_POS) si->nPos = b->nPos;
    // No separate drag position is kept here, so the track position reports the settled one.
    if (si->fMask & SIF_TRACKPOS) si->nTrackPos = b->nPos;
    return TRUE;
}

// Returns the position from before the change, or 0 when the bar can't be read.
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw) {
    int old = GetScrollPos(hwnd, bar);
    SCROLLINFO si;
    si.fMask = SIF_POS;
    si.nPos = pos;
    SetScrollInfo(hwnd, bar, &si, redraw);
    return old;
}

int GetScrollPos(HWND hwnd, int bar) {
    SCROLLINFO si;
    si.fMask = SIF_POS;
    return GetScrollInfo(hwnd, bar, &si) ? si.nPos : 0;
}

BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw) {
    SCROLLINFO si;
    si.fMask = SIF_RANGE;
    si.nMin = minPos;
    si.nMax = maxPos;
    return SetScrollInfo(hwnd, bar, &si, redraw) >= 0 && IsWindow(hwnd);
}

BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos) {
    SCROLLINFO si;
    si.fMask = SIF_RANGE;
    if (!GetScrollInfo(hwnd, bar, &si)) return FALSE;
    if (minPos) *minPos = si.nMin;
    if (maxPos) *maxPos = si.nMax;
    return TRUE;
}

BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show) {
    DWORD bits = bar == SB_HORZ ? WS_HSCROLL : bar == SB_VERT ? WS_VSCROLL : bar == SB_BOTH ? (WS_HSCROLL | WS_VSCROLL) : 0;
    if (!bits || !IsWindow(hwnd)) return FALSE;
    DWORD st = static_cast<DWORD>(GetWindowLong(hwnd, GWL_STYLE));
    DWORD next = show ? (st | bits) : (st & ~bits);
    // The frame is recalculated only when a style bit really changes; the flags leave place, size,
    // z-order and activation alone.
    if (next != st) {
        SetWindowLong(hwnd, GWL_STYLE, static_cast<LONG>(next));
        SetWindowPos(hwnd, 0, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    }
    return TRUE;
}

BOOL EnableScrollBar(HWND hwnd, UINT, UINT) { return IsWindow(hwnd); }

BOOL CreateCaret(HWND hwnd, HBITMAP, int width, int height) {
    auto lk = Lock();
    auto& s = S();
    if (!W(hwnd)) return FALSE;
    s.caretWnd = hwnd;
    // A zero width or height becomes 1, so the caret has a visible extent.
    s.caretSize = SIZE{width ? width : 1, height ? height : 1};
    s.caretPos = POINT{0, 0};
    s.caretShown = 0;  // created hidden
    return TRUE;
}

BOOL DestroyCaret() {
    auto lk = Lock();
    auto& s = S();
    if (!s.caretWnd) return FALSE;
    s.caretWnd = 0;
    s.caretShown = 0;
    return TRUE;
}

BOOL ShowCaret(HWND hwnd) {
    auto lk = Lock();
    auto& s = S();
    // A null hwnd means whichever window has the caret now.
    if (!s.caretWnd || (hwnd && hwnd != s.caretWnd)) return FALSE;
    // Shows stop counting at 1 while hides add up: two hides take 1 down to -1, and two shows are
    // then needed to get back to 1.
    if (s.caretShown < 1) ++s.caretShown;
    return TRUE;
}

BOOL HideCaret(HWND hwnd) {
    auto lk = Lock();
    auto& s = S();
    if (!s.caretWnd || (hwnd && hwnd != s.caretWnd)) return FALSE;
    --s.caretShown;
    return TRUE;
}

BOOL SetCaretPos(int x, int y) {
    auto lk = Lock();
    auto& s = S();
    if (!s.caretWnd) return FALSE;
    s.caretPos = POINT{x, y};
    return TRUE;
}

BOOL GetCaretPos(POINT* pt) {
    if (!pt) return FALSE;
    auto lk = Lock();
    *pt = S().caretPos;
    return TRUE;
}

UINT GetCaretBlinkTime() { return 530; }

namespace {
constexpr HMONITOR kMonitor = 0x10001;

// There is one monitor with its origin at 0,0, so the flags matter only when the rectangle misses
// the screen. Merely touching an edge is no overlap.
HMONITOR MonitorFor(const RECT& r, DWORD flags) {
    int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
    bool overlaps = r.right > 0 && r.bottom > 0 && r.left < sw && r.top < sh;
    if (!overlaps && flags == MONITOR_DEFAULTTONULL) return 0;
    return kMonitor;
}
}  // namespace

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags) {
    RECT r;
    if (!GetWindowRect(hwnd, &r)) return flags == MONITOR_DEFAULTTONULL ? 0 : kMonitor;
    return MonitorFor(r, flags);
}

// A one-pixel rectangle lets the half-open test work for points: 0,0 is on the screen, while x
// equal to the screen width is not.
HMONITOR MonitorFromPoint(POINT pt, DWORD flags) { return MonitorFor(RECT{pt.x, pt.y, pt.x + 1, pt.y + 1}, flags); }

HMONITOR MonitorFromRect(const RECT* rect, DWORD flags) {
    if (!rect) return flags == MONITOR_DEFAULTTONULL ? 0 : kMonitor;
    return MonitorFor(*rect, flags);
}

BOOL GetMonitorInfo(HMONITOR monitor, MONITORINFO* info) {
    if (monitor != kMonitor || !info) return FALSE;
    info->rcMonitor = RECT{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &info->rcWork, 0);
    info->dwFlags = MONITORINFOF_PRIMARY;
    return TRUE;
}

int GetDlgCtrlID(HWND hwnd) { return static_cast<int>(GetWindowLongPtr(hwnd, GWLP_ID)); }

HWND GetDlgItem(HWND parent, int id) {
    // Searches direct children only; with duplicate ids, the first in sibling order wins.
    for (HWND c = GetWindow(parent, GW_CHILD); c; c = GetWindow(c, GW_HWNDNEXT))
        if (GetDlgCtrlID(c) == id) return c;
    return 0;
}

HWND GetLastActivePopup(HWND hwnd) {
    HWND popup = GetWindow(hwnd, GW_ENABLEDPOPUP);
    return popup ? popup : hwnd;
}

BOOL FlashWindow(HWND hwnd, BOOL) { return IsWindow(hwnd); }

BOOL GetInputState() { return (GetQueueStatus(QS_INPUT) & 0xFFFF) ? TRUE : FALSE; }

UINT MapVirtualKey(UINT code, UINT mapType) {
    switch (mapType) {
        case MAPVK_VK_TO_VSC: return KeyScanCodeOf(code);
        case MAPVK_VSC_TO_VK:
            // Inverts KeyScanCodeOf by trial in ascending order, so no second table has to be kept
            // in step with it.
            for (UINT vk = 1; vk < 256; ++vk)
                if (KeyScanCodeOf(vk) == code) return vk;
            return 0;
        case MAPVK_VK_TO_CHAR: {
            UINT ch = CharOfKey(code, false);
            // CharOfKey gives lower-case letters without Shift, but this mapping reports capitals:
            // 'a' (97) becomes 'A' (65).
            return ch >= 'a' && ch <= 'z' ? ch - 32 : ch;
        }
        default: return 0;
    }
}
