/*
 * Checks the window manager by calling its Win32-style functions and injecting mouse and keyboard
 * input, then comparing what the test windows received and where they ended up. A typical test
 * builds windows with Make, clears the log, performs one action and reads the result back as an
 * ordered list from Steps() or as the records of one message from Of(). Injected input is followed
 * by Drain() before its messages are checked. The expected lists are exact, so the moment at which
 * the log is cleared decides what a comparison covers. Rectangles are written as left, top, right,
 * bottom, while window creation and SetWindowPos take a position and a size.
 */
#include <algorithm>
#include <cstring>
#include <map>

#include "WinTestUtil.h"

using namespace wintest;

namespace {

using Steps_ = std::vector<Step>;

// One SetWindowPos call with its expected messages and final rectangle. The call starts from a
// window at (10, 10) of 200 x 100, so a move to (50, 60) ends at right 50 + 200 = 250 and bottom
// 60 + 100 = 160.
struct PosCase {
    const char* name;
    int x, y, cx, cy;
    UINT flags;
    Steps_ expected;
    RECT rect;
};

// WM_MOVE and WM_SIZE come after WM_WINDOWPOSCHANGED and appear just for what really changed:
// "same place" passes a full position and size yet gets neither. WM_NCCALCSIZE shows up when the
// size changes or when SWP_FRAMECHANGED asks for it.
TEST_F(WinTest, SetWindowPosSendsChangingThenChangedWithMoveAndSizeFromTheDefault) {
    const PosCase cases[] = {
        {"move", 50, 60, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE,
         {{"w", WM_WINDOWPOSCHANGING}, {"w", WM_WINDOWPOSCHANGED}, {"w", WM_MOVE}}, {50, 60, 250, 160}},
        {"shrink", 0, 0, 150, 80, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE,
         {{"w", WM_WINDOWPOSCHANGING}, {"w", WM_NCCALCSIZE}, {"w", WM_WINDOWPOSCHANGED}, {"w", WM_SIZE}},
         {10, 10, 160, 90}},
        {"grow and move", 5, 6, 400, 300, SWP_NOZORDER | SWP_NOACTIVATE,
         {{"w", WM_WINDOWPOSCHANGING}, {"w", WM_NCCALCSIZE}, {"w", WM_WINDOWPOSCHANGED}, {"w", WM_MOVE}, {"w", WM_SIZE}},
         {5, 6, 405, 306}},
        {"same place", 10, 10, 200, 100, SWP_NOZORDER | SWP_NOACTIVATE,
         {{"w", WM_WINDOWPOSCHANGING}, {"w", WM_WINDOWPOSCHANGED}}, {10, 10, 210, 110}},
        {"frame changed", 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED,
         {{"w", WM_WINDOWPOSCHANGING}, {"w", WM_NCCALCSIZE}, {"w", WM_WINDOWPOSCHANGED}}, {10, 10, 210, 110}},
    };
    // Each row gets its own window, because the expected rectangles assume the same starting
    // geometry and an earlier row would have moved it.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        HWND h = Make("w", WS_POPUP | WS_VISIBLE, 10, 10, 200, 100);
        // Creating a visible window sends messages of its own; without this they would precede the
        // expected ones and break the exact comparison.
        Log().clear();
        ASSERT_TRUE(SetWindowPos(h, 0, c.x, c.y, c.cx, c.cy, c.flags));
        EXPECT_EQ(Steps(), c.expected);
        EXPECT_EQ(WinRect(h), c.rect);
        DestroyWindow(h);
    }
}

TEST_F(WinTest, WindowPosRecordsCarryTheCallersValuesBeforeAndTheResultAfter) {
    // Static because the member function of a local struct cannot use automatic variables of the
    // enclosing function. The contents outlive a call, hence the clearing before each measured
    // step.
    static std::vector<WINDOWPOS> changing, changed;
    struct P {
        static LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
            if (m == WM_WINDOWPOSCHANGING) {
                auto* wp = reinterpret_cast<WINDOWPOS*>(l);
                // The copy is taken before the clamp below, so changing holds what the caller
                // asked for (500) and changed holds what came of it (300).
                changing.push_back(*wp);
                // The receiver may change the record before anything happens.
                if (!(wp->flags & SWP_NOSIZE) && wp->cx > 300) wp->cx = 300;
            }
            if (m == WM_WINDOWPOSCHANGED) changed.push_back(*reinterpret_cast<WINDOWPOS*>(l));
            return RecordProc(h, m, w, l);
        }
    };
    WNDCLASS wc;
    wc.lpfnWndProc = P::Proc;
    wc.hInstance = ThisModuleHandle();
    wc.lpszClassName = "TalvenorPosProbe";
    RegisterClass(&wc);
    HWND h = Make("w", WS_POPUP | WS_VISIBLE, 10, 10, 200, 100, 0, 0, "TalvenorPosProbe");
    // Drops the records made while the window was created and shown, so that index 0 below belongs
    // to the measured call.
    changing.clear();
    changed.clear();
    // A call with no geometry: insert-after, cx and cy are 0 as given.
    SetWindowPos(h, 0, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    ASSERT_EQ(changing.size(), 1u);
    EXPECT_EQ(changing[0].hwndInsertAfter, 0u);
    EXPECT_EQ(changing[0].cx, 0);
    EXPECT_EQ(changing[0].cy, 0);
    EXPECT_EQ(changing[0].flags, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    changing.clear();
    changed.clear();
    // The procedure cuts the width from 500 to 300 during WM_WINDOWPOSCHANGING, and the manager
    // must use the edited record: the right edge becomes 20 + 300 = 320 and the bottom 30 + 120 =
    // 150.
    SetWindowPos(h, 0, 20, 30, 500, 120, SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_EQ(changing.size(), 1u);
    EXPECT_EQ(changing[0].cx, 500);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].x, 20);
    EXPECT_EQ(changed[0].y, 30);
    EXPECT_EQ(changed[0].cx, 300);
    EXPECT_EQ(changed[0].cy, 120);
    EXPECT_EQ(WinRect(h), (RECT{20, 30, 320, 150}));
    // A pure move reports that the client area kept its size.
    changed.clear();
    // The width and height repeat the current 300 x 120 and SWP_NOSIZE is not passed. The manager
    // has to notice the equal size and add SWP_NOSIZE and SWP_NOCLIENTSIZE itself. A width of 300
    // is not above the clamp, so the procedure leaves it alone.
    SetWindowPos(h, 0, 40, 30, 300, 120, SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].flags & (SWP_NOSIZE | SWP_NOCLIENTSIZE | SWP_NOMOVE | SWP_NOCLIENTMOVE),
              SWP_NOSIZE | SWP_NOCLIENTSIZE);
    DestroyWindow(h);
    // Comes after DestroyWindow, since a class cannot be unregistered while a window of it exists.
    UnregisterClass("TalvenorPosProbe", ThisModuleHandle());
}

// Covers the return value, message order and activation for showing and hiding. The second window
// exists so that activation has somewhere to come from and to go back to.
TEST_F(WinTest, ShowAndHideOfAPopup) {
    HWND other = Make("other", WS_POPUP | WS_VISIBLE, 500, 500, 50, 50);
    ASSERT_EQ(GetActiveWindow(), other);
    HWND h = Make("w", WS_POPUP, 10, 10, 200, 100);
    Log().clear();
    // The result of ShowWindow is the earlier visibility, not success: false on the first show,
    // true when the window was already visible.
    EXPECT_FALSE(ShowWindow(h, SW_SHOW));
    // On showing, the whole activation and focus exchange sits between WM_WINDOWPOSCHANGING and
    // WM_WINDOWPOSCHANGED.
    EXPECT_EQ(Steps(), (Steps_{{"w", WM_SHOWWINDOW},
                               {"w", WM_WINDOWPOSCHANGING},
                               {"other", WM_NCACTIVATE},
                               {"other", WM_ACTIVATE},
                               {"w", WM_NCACTIVATE},
                               {"w", WM_ACTIVATE},
                               {"other", WM_KILLFOCUS},
                               {"w", WM_SETFOCUS},
                               {"w", WM_WINDOWPOSCHANGED}}));
    EXPECT_TRUE(IsWindowVisible(h));
    EXPECT_EQ(GetActiveWindow(), h);
    EXPECT_EQ(GetFocus(), h);
    Log().clear();
    EXPECT_TRUE(ShowWindow(h, SW_SHOW));  // already shown: nothing happens
    EXPECT_TRUE(Steps().empty());
    EXPECT_TRUE(ShowWindow(h, SW_HIDE));
    // Hiding differs from showing: the position change is finished first, and then activation and
    // focus pass to the other window.
    EXPECT_EQ(Steps(), (Steps_{{"w", WM_SHOWWINDOW},
                               {"w", WM_WINDOWPOSCHANGING},
                               {"w", WM_WINDOWPOSCHANGED},
                               {"w", WM_NCACTIVATE},
                               {"w", WM_ACTIVATE},
                               {"other", WM_NCACTIVATE},
                               {"other", WM_ACTIVATE},
                               {"w", WM_KILLFOCUS},
                               {"other", WM_SETFOCUS}}));
    EXPECT_EQ(Of(WM_SHOWWINDOW)[0].wParam, static_cast<WPARAM>(FALSE));
    EXPECT_FALSE(IsWindowVisible(h));
    EXPECT_EQ(GetActiveWindow(), other);
    Log().clear();
    EXPECT_FALSE(ShowWindow(h, SW_HIDE));
    EXPECT_TRUE(Steps().empty());
    // Showing without activation leaves the active window alone.
    ShowWindow(h, SW_SHOWNA);
    EXPECT_EQ(GetActiveWindow(), other);
    EXPECT_TRUE(Of(WM_ACTIVATE).empty());
}

// Top-level windows form two bands, topmost above ordinary. Each call below builds on the order
// left by the one before, so steps cannot be moved or dropped without recomputing the later lists.
TEST_F(WinTest, ZOrderAmongTopLevelWindowsKeepsTheTopmostBandAbove) {
    HWND a = Make("a", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND b = Make("b", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND t = Make("t", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, WS_EX_TOPMOST);
    HWND c = Make("c", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    // Lists the top-level windows from the top down. Handles without an entry in names_ are
    // skipped, so other windows in the list do not disturb the comparison.
    auto order = [&] {
        std::vector<std::string> o;
        for (HWND h = GetTopWindow(0); h; h = GetWindow(h, GW_HWNDNEXT))
            if (names_.count(h)) o.push_back(names_[h]);
        return o;
    };
    using V = std::vector<std::string>;
    // A new window goes to the top of its own band: c was made after t and still lands below it.
    EXPECT_EQ(order(), (V{"t", "c", "b", "a"}));
    SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(order(), (V{"t", "a", "c", "b"}));
    SetWindowPos(a, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(order(), (V{"t", "c", "b", "a"}));
    // Insert-after means directly below the given window, so a moves from the bottom to the place
    // under c.
    SetWindowPos(a, c, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(order(), (V{"t", "c", "a", "b"}));
    // HWND_TOPMOST does two things: it puts b at the head of the topmost band, above t, and sets
    // WS_EX_TOPMOST in its extended style.
    SetWindowPos(b, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(order(), (V{"b", "t", "c", "a"}));
    EXPECT_TRUE(GetWindowLong(b, GWL_EXSTYLE) & WS_EX_TOPMOST);
    // Leaving the band places b at the top of the ordinary windows, right under t, not back where
    // it was before.
    SetWindowPos(b, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(order(), (V{"t", "b", "c", "a"}));
    // Activation raises a window to the top of its band, never above the topmost one.
    SetActiveWindow(a);
    EXPECT_EQ(order(), (V{"t", "a", "b", "c"}));
    // The topmost window is what a click on the shared area hits.
    EXPECT_EQ(WindowFromPoint(POINT{50, 50}), t);
}

// Runs each kind of insert-after value against an ordinary, a topmost and a child window where the
// pairing makes sense. Besides the order, it checks that relinking leaves no window in its sibling
// list twice.
TEST_F(WinTest, EveryKindOfInsertAfterLeavesEachWindowOnceInItsSiblingList) {
    using V = std::vector<std::string>;
    // The named windows under Parent from the top, each handle in the list counted.
    auto order = [&](HWND Parent, bool& once) {
        V o;
        std::map<HWND, int> seen;
        for (HWND h = GetTopWindow(Parent); h; h = GetWindow(h, GW_HWNDNEXT)) {
            // A badly linked list could run in a circle. Stopping at the second sight of a handle
            // ends the walk and leaves a count of 2, which turns once to false.
            if (++seen[h] > 1) break;
            if (names_.count(h)) o.push_back(names_[h]);
        }
        // Detects repeats; a window lost from the list shows up instead as a missing name in the
        // returned order.
        once = std::all_of(seen.begin(), seen.end(), [](auto& e) { return e.second == 1; });
        return o;
    };
    // The window being moved: b is an ordinary top-level window, t the topmost one and k1 a child
    // of p.
    enum Mover { B, T, K1 };
    // Symbolic insert-after values, needed because the table is written before any handle exists.
    // The switch in the loop turns them into handles or HWND_ constants.
    enum After { Sibling, TopmostSibling, ChildOfOther, TopLevelOfOther, Itself, Gone, Top, Bottom, TopMost, NoTopMost };
    struct Case {
        const char* name;
        Mover mover;
        After after;
        V top, kids;  // the order afterwards: top-level windows, p's children
        bool topmost;  // the mover's band afterwards
    };
    // The order that creation produces: a, b, c and p each go on top of the previous one, and t
    // stands above them in the topmost band. Likewise k2 covers k1.
    const V top0{"t", "p", "c", "b", "a"}, kids0{"k2", "k1"};
    // An insert-after window that is no sibling, is the mover itself or is destroyed leaves the
    // order as it was. Placing b after t pulls it into the topmost band, while HWND_BOTTOM takes t
    // out of the band and below a. HWND_NOTOPMOST on t keeps the visible order, as t was already
    // first, so there the style bit is what tells. For a child, HWND_TOPMOST acts like HWND_TOP
    // and sets no topmost bit.
    const Case cases[] = {
        {"after a sibling", B, Sibling, {"t", "p", "b", "c", "a"}, kids0, false},
        {"after a topmost sibling joins the band", B, TopmostSibling, {"t", "b", "p", "c", "a"}, kids0, true},
        {"after another window's child", B, ChildOfOther, top0, kids0, false},
        {"after itself", B, Itself, top0, kids0, false},
        {"after a destroyed handle", B, Gone, top0, kids0, false},
        {"HWND_TOP", B, Top, {"t", "b", "p", "c", "a"}, kids0, false},
        {"HWND_BOTTOM", B, Bottom, {"t", "p", "c", "a", "b"}, kids0, false},
        {"HWND_TOPMOST", B, TopMost, {"b", "t", "p", "c", "a"}, kids0, true},
        {"HWND_NOTOPMOST of a plain window", B, NoTopMost, top0, kids0, false},
        {"HWND_NOTOPMOST of a topmost window", T, NoTopMost, top0, kids0, false},
        {"HWND_BOTTOM of a topmost window", T, Bottom, {"p", "c", "b", "a", "t"}, kids0, false},
        {"child after a sibling", K1, Sibling, top0, {"k2", "k1"}, false},
        {"child after a top-level window", K1, TopLevelOfOther, top0, kids0, false},
        {"child after itself", K1, Itself, top0, kids0, false},
        {"child after a destroyed handle", K1, Gone, top0, kids0, false},
        {"child HWND_TOP", K1, Top, top0, {"k1", "k2"}, false},
        {"child HWND_BOTTOM", K1, Bottom, top0, kids0, false},
        {"child HWND_TOPMOST", K1, TopMost, top0, {"k1", "k2"}, false},
        {"child HWND_NOTOPMOST", K1, NoTopMost, top0, kids0, false},
    };
    // The whole set of windows is rebuilt for each row, because the previous call may have changed
    // both order and band.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The order of these creations yields top0 and kids0; swapping two of them fails the
        // starting checks below.
        HWND a = Make("a", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
        HWND b = Make("b", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
        HWND cw = Make("c", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
        HWND p = Make("p", WS_POPUP | WS_VISIBLE, 200, 0, 100, 100);
        HWND k1 = Make("k1", WS_CHILD | WS_VISIBLE, 0, 0, 50, 50, p);
        HWND k2 = Make("k2", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, p);
        HWND t = Make("t", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100, 0, WS_EX_TOPMOST);
        // Gives a handle that was valid once and no longer names a window. It is the last window
        // made in the row, so no later one can take over its handle before the call.
        HWND gone = Make("gone", WS_POPUP, 0, 0, 10, 10);
        DestroyWindow(gone);
        bool once = false;
        ASSERT_EQ(order(0, once), top0);
        ASSERT_EQ(order(p, once), kids0);
        HWND m = c.mover == B ? b : c.mover == T ? t : k1;
        HWND x = 0;
        switch (c.after) {
            // The sibling depends on the mover: k2 shares the parent p with k1, whereas a
            // top-level mover uses p itself.
            case Sibling: x = c.mover == K1 ? k2 : p; break;
            case TopmostSibling: x = t; break;
            case ChildOfOther: x = k1; break;
            case TopLevelOfOther: x = cw; break;
            case Itself: x = m; break;
            case Gone: x = gone; break;
            case Top: x = HWND_TOP; break;
            case Bottom: x = HWND_BOTTOM; break;
            case TopMost: x = HWND_TOPMOST; break;
            case NoTopMost: x = HWND_NOTOPMOST; break;
        }
        SetWindowPos(m, x, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        EXPECT_EQ(order(0, once), c.top);
        EXPECT_TRUE(once);
        EXPECT_EQ(order(p, once), c.kids);
        EXPECT_TRUE(once);
        // Checked apart from the order, since a window can stand in the same place with or without
        // the topmost style.
        EXPECT_EQ((GetWindowLong(m, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0, c.topmost);
        // The children go before p, because destroying a parent destroys its children and would
        // leave k1 and k2 as stale handles.
        for (HWND h : {t, k2, k1, p, cw, b, a}) DestroyWindow(h);
    }
}

// Child coordinates are relative to the client area of p, whose origin is at screen (100, 100). So
// a covers screen 110 to 210 and b covers 150 to 250 on both axes.
TEST_F(WinTest, ChildrenHaveTheirOwnOrderAndPointLookups) {
    HWND p = Make("p", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200);
    HWND a = Make("a", WS_CHILD | WS_VISIBLE, 10, 10, 100, 100, p);
    HWND b = Make("b", WS_CHILD | WS_VISIBLE, 50, 50, 100, 100, p);
    HWND hidden = Make("hidden", WS_CHILD, 200, 10, 50, 50, p);
    // GW_CHILD gives the top of the child list, which is the last one created, whether or not it
    // is visible.
    EXPECT_EQ(GetWindow(p, GW_CHILD), hidden);
    EXPECT_EQ(GetParent(a), p);
    EXPECT_TRUE(IsChild(p, a));
    EXPECT_FALSE(IsChild(a, p));
    EXPECT_EQ(GetAncestor(a, GA_ROOT), p);
    EXPECT_EQ(GetAncestor(p, GA_PARENT), GetDesktopWindow());
    EXPECT_EQ(WindowFromPoint(POINT{170, 170}), b);  // overlap: b is above a
    EXPECT_EQ(WindowFromPoint(POINT{115, 115}), a);
    // Screen (310, 115) is client (210, 15) of p, inside the hidden child at 200 to 250.
    // WindowFromPoint passes over invisible windows and so answers p.
    EXPECT_EQ(WindowFromPoint(POINT{310, 115}), p);  // under the hidden child
    // ChildWindowFromPoint takes client coordinates and, unlike WindowFromPoint, also finds hidden
    // children. With CWP_SKIPINVISIBLE the answer falls back to the parent, and a point outside
    // the parent, such as x = 400 in a width of 300, gives 0.
    EXPECT_EQ(ChildWindowFromPoint(p, POINT{210, 20}), hidden);
    EXPECT_EQ(ChildWindowFromPointEx(p, POINT{210, 20}, CWP_SKIPINVISIBLE), p);
    EXPECT_EQ(ChildWindowFromPoint(p, POINT{400, 20}), 0u);
    POINT pt{5, 5};
    // The origin of b is at screen 150, so 5 becomes 155; that of a is at 110, so 155 becomes 45.
    ClientToScreen(b, &pt);
    EXPECT_EQ(pt, (POINT{155, 155}));
    ScreenToClient(a, &pt);
    EXPECT_EQ(pt, (POINT{45, 45}));
    POINT pts[1] = {{0, 0}};
    // Mapping between two windows adds the difference of their origins: 150 - 110 = 40.
    MapWindowPoints(b, a, pts, 1);
    EXPECT_EQ(pts[0], (POINT{40, 40}));
    EXPECT_EQ(WinRect(b), (RECT{150, 150, 250, 250}));
    SetWindowPos(a, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_EQ(WindowFromPoint(POINT{170, 170}), a);
    // Reparenting keeps the coordinates relative to the parent.
    HWND q = Make("q", WS_POPUP | WS_VISIBLE, 600, 100, 300, 200);
    // SetParent returns the former parent. The offset (50, 50) of b now counts from q at (600,
    // 100), which puts it at (650, 150).
    EXPECT_EQ(SetParent(b, q), p);
    EXPECT_EQ(GetParent(b), q);
    EXPECT_EQ(WinRect(b), (RECT{650, 150, 750, 250}));
    EXPECT_FALSE(IsChild(p, b));
}

// The outer rectangle is 100, 100, 400, 300 in each row, so the distance to the client rectangle
// is the frame. A border takes 1 px a side and a client edge 2. The overlapped frame takes 4 with
// 19 more for the caption, the tool window 3 with 15 more, and the scroll bar 16 on the right.
TEST_F(WinTest, NonClientAreaFollowsTheFrameStyles) {
    struct Case {
        DWORD style, ex;
        RECT client;  // in screen coordinates for a window at (100, 100) of 300 x 200
    } cases[] = {
        {WS_POPUP, 0, {100, 100, 400, 300}},
        {WS_POPUP | WS_BORDER, 0, {101, 101, 399, 299}},
        {WS_POPUP, WS_EX_CLIENTEDGE, {102, 102, 398, 298}},
        {WS_OVERLAPPEDWINDOW, 0, {104, 123, 396, 296}},
        {WS_POPUP | WS_CAPTION, WS_EX_TOOLWINDOW, {103, 118, 397, 297}},
        {WS_CHILD | WS_VSCROLL, 0, {100, 100, 384, 300}},
    };
    // A frameless parent at (0, 0) makes child coordinates equal to screen coordinates, so the
    // WS_CHILD row can share the expected values of the others.
    HWND parent = Make("parent", WS_POPUP, 0, 0, 1000, 700);
    for (auto& c : cases) {
        HWND h = Make("w", c.style, 100, 100, 300, 200, (c.style & WS_CHILD) ? parent : 0, c.ex);
        RECT r = CliRect(h);
        POINT o{0, 0};
        ClientToScreen(h, &o);
        // The client rectangle starts at 0, 0, so its right and bottom are a width and height;
        // adding the screen origin o gives the rectangle to compare.
        EXPECT_EQ((RECT{o.x, o.y, o.x + r.right, o.y + r.bottom}), c.client) << std::hex << c.style;
        DestroyWindow(h);
    }
    // Changing the style takes effect when the frame is recomputed.
    HWND h = Make("w", WS_POPUP, 100, 100, 300, 200);
    SetWindowLong(h, GWL_STYLE, static_cast<LONG>(WS_POPUP | WS_BORDER));
    // SetWindowLong has stored the new style, but the client area is still the old 300 x 200.
    // SWP_FRAMECHANGED then takes 1 px off each side, giving 298 x 198.
    EXPECT_EQ(CliRect(h), (RECT{0, 0, 300, 200}));
    SetWindowPos(h, 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    EXPECT_EQ(CliRect(h), (RECT{0, 0, 298, 198}));
    RECT adj{0, 0, 298, 198};
    // The reverse calculation: from the wanted client area to the window rectangle, growing by the
    // 1 px border on each side.
    AdjustWindowRectEx(&adj, WS_POPUP | WS_BORDER, FALSE, 0);
    EXPECT_EQ(adj, (RECT{-1, -1, 299, 199}));
}

// Follows one window from normal to maximised, to minimised, back to maximised and back to normal.
// The log is cleared before each change, so the WM_SIZE found belongs to that change.
TEST_F(WinTest, MinimiseMaximiseAndRestore) {
    // Set explicitly because the maximised rectangle is derived from it: a 4 px frame around 1280
    // x 760 gives -4, -4, 1284, 764.
    SetWorkArea(RECT{0, 0, 1280, 760});
    HWND h = Make("w", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 400, 300);
    Log().clear();
    ShowWindow(h, SW_MAXIMIZE);
    EXPECT_TRUE(IsZoomed(h));
    // Maximised: the work area with the sizing frame outside it.
    EXPECT_EQ(WinRect(h), (RECT{-4, -4, 1284, 764}));
    auto sizes = Of(WM_SIZE);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].wParam, SIZE_MAXIMIZED);
    Log().clear();
    ShowWindow(h, SW_MINIMIZE);
    EXPECT_TRUE(IsIconic(h));
    EXPECT_FALSE(IsZoomed(h));
    sizes = Of(WM_SIZE);
    ASSERT_EQ(sizes.size(), 1u);
    EXPECT_EQ(sizes[0].wParam, SIZE_MINIMIZED);
    // A minimised window reports a client size of zero by zero.
    EXPECT_EQ(sizes[0].lParam, 0);
    EXPECT_NE(GetActiveWindow(), h);
    // Restoring a window minimised from maximised brings back the maximised state.
    Log().clear();
    ShowWindow(h, SW_RESTORE);
    EXPECT_TRUE(IsZoomed(h));
    EXPECT_EQ(Of(WM_SIZE).at(0).wParam, SIZE_MAXIMIZED);
    Log().clear();
    // The second restore leaves the maximised state and returns to the rectangle from before
    // maximising, which must have survived the minimising in between.
    ShowWindow(h, SW_RESTORE);
    EXPECT_FALSE(IsZoomed(h));
    EXPECT_EQ(WinRect(h), (RECT{100, 100, 500, 400}));
    EXPECT_EQ(Of(WM_SIZE).at(0).wParam, SIZE_RESTORED);
    WINDOWPLACEMENT wpl;
    GetWindowPlacement(h, &wpl);
    EXPECT_EQ(wpl.showCmd, static_cast<UINT>(SW_SHOWNORMAL));
}

// Checks the complete exchange caused by one click: the question about activation, the change of
// active window and focus, and then delivery of the button messages to the child.
TEST_F(WinTest, ClickOnAChildOfAnInactiveWindowActivatesItThroughTheParentChain) {
    HWND a = Make("a", WS_POPUP | WS_VISIBLE, 600, 100, 200, 200);
    HWND b = Make("b", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200);
    Make("c", WS_CHILD | WS_VISIBLE, 10, 10, 100, 100, b);
    // b was created last and would be active already; a has to be active for the click to change
    // anything.
    SetActiveWindow(a);
    ASSERT_EQ(GetActiveWindow(), a);
    Log().clear();
    InjectMouseDown(150, 150);
    InjectMouseUp(150, 150);
    Drain();
    // The child is asked first and the default handling passes the question to its parent.
    // Activation and focus are settled before WM_LBUTTONDOWN arrives, so the child handles the
    // press in a window that is already active.
    EXPECT_EQ(Steps(), (Steps_{{"c", WM_MOUSEACTIVATE},
                               {"b", WM_MOUSEACTIVATE},
                               {"a", WM_NCACTIVATE},
                               {"a", WM_ACTIVATE},
                               {"b", WM_WINDOWPOSCHANGING},
                               {"b", WM_WINDOWPOSCHANGED},
                               {"b", WM_NCACTIVATE},
                               {"b", WM_ACTIVATE},
                               {"a", WM_KILLFOCUS},
                               {"b", WM_SETFOCUS},
                               {"c", WM_LBUTTONDOWN},
                               {"c", WM_LBUTTONUP}}));
    auto ma = Of(WM_MOUSEACTIVATE);
    // wParam names the top-level window even though c was the one asked. lParam holds the hit code
    // in the low word and the button message in the high word.
    EXPECT_EQ(ma[0].wParam, b);
    EXPECT_EQ(ma[0].lParam, MAKELPARAM(HTCLIENT, WM_LBUTTONDOWN));
    // Index 0 is the deactivation of a, index 1 the activation of b. WA_CLICKACTIVE tells a mouse
    // activation from one made by a call.
    EXPECT_EQ(LOWORD(Of(WM_ACTIVATE)[1].wParam), WA_CLICKACTIVE);
    // Client coordinates: c starts at 100 + 10 = 110, so screen 150 is 40.
    EXPECT_EQ(Of(WM_LBUTTONDOWN)[0].lParam, MAKELPARAM(40, 40));
    EXPECT_EQ(Of(WM_LBUTTONDOWN)[0].wParam, MK_LBUTTON);
    EXPECT_EQ(GetActiveWindow(), b);
    // A click in a child of the active window still asks (the child hands it to its
    // parent) but activates nothing; a click on the active window itself does not ask.
    InjectMouseMove(160, 160);
    // The move is processed and then cleared from the log, so the next list starts with the press.
    Drain();
    Log().clear();
    InjectMouseDown(160, 160);
    InjectMouseUp(160, 160);
    Drain();
    EXPECT_EQ(Steps(), (Steps_{{"c", WM_MOUSEACTIVATE}, {"b", WM_MOUSEACTIVATE}, {"c", WM_LBUTTONDOWN},
                               {"c", WM_LBUTTONUP}}));
    EXPECT_EQ(Of(WM_MOUSEACTIVATE)[0].wParam, b);
    Log().clear();
    // The point lies inside b but outside c, which ends at screen 210, so the click hits the
    // active window itself.
    InjectClick(350, 250);
    Drain();
    EXPECT_TRUE(Of(WM_MOUSEACTIVATE).empty());
    EXPECT_EQ(Of(WM_LBUTTONDOWN).size(), 1u);
    EXPECT_EQ(GetActiveWindow(), b);
}

// Three nested windows make the path visible: the press lands in c at screen 120 to 220 and the
// question climbs through p to b, for each of the three buttons and although b is active already.
TEST_F(WinTest, EveryPressInAChildOfTheActiveWindowReachesItsTopLevelAsMouseActivate) {
    HWND b = Make("b", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200);
    HWND p = Make("p", WS_CHILD | WS_VISIBLE, 10, 10, 200, 150, b);
    HWND c = Make("c", WS_CHILD | WS_VISIBLE, 10, 10, 100, 100, p);
    SetActiveWindow(b);
    // A button and the press message it causes, which is also expected in the high word of the
    // WM_MOUSEACTIVATE lParam.
    struct Case {
        MouseButton Button;
        UINT Msg;
    } cases[] = {{MouseButton::Left, WM_LBUTTONDOWN}, {MouseButton::Right, WM_RBUTTONDOWN},
                 {MouseButton::Middle, WM_MBUTTONDOWN}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.Msg);
        Log().clear();
        InjectClick(150, 150, k.Button);
        Drain();
        auto ma = Of(WM_MOUSEACTIVATE);
        ASSERT_EQ(ma.size(), 3u);  // c, then its parents through the default procedure
        for (auto& m : ma) {
            EXPECT_EQ(m.wParam, b);
            EXPECT_EQ(m.lParam, MAKELPARAM(HTCLIENT, k.Msg));
        }
        EXPECT_EQ(Of(k.Msg).size(), 1u);
        EXPECT_EQ(GetActiveWindow(), b);
        EXPECT_TRUE(Of(WM_ACTIVATE).empty());
    }
    // An answer that eats the click still eats it inside the active window.
    Answers()[{b, WM_MOUSEACTIVATE}] = MA_NOACTIVATEANDEAT;
    Log().clear();
    InjectClick(150, 150);
    Drain();
    // c and p hand the question upwards, so the answer set for b decides for the press in c.
    EXPECT_TRUE(Of(WM_LBUTTONDOWN).empty());
    (void)c;
}

// Activation and delivery are independent, and the four answers cover each combination of the two.
TEST_F(WinTest, ClickAnswersDecideActivationAndDelivery) {
    struct Case {
        LRESULT answer;
        bool activates, delivered;
    } cases[] = {{MA_ACTIVATE, true, true},
                 {MA_ACTIVATEANDEAT, true, false},
                 {MA_NOACTIVATE, false, true},
                 {MA_NOACTIVATEANDEAT, false, false}};
    for (auto& k : cases) {
        HWND a = Make("a", WS_POPUP | WS_VISIBLE, 600, 100, 200, 200);
        HWND b = Make("b", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200);
        // b was made last, so a is activated here; otherwise b would be active whatever the
        // answer.
        SetActiveWindow(a);
        // Answers are stored per window handle, so each new b needs its own entry.
        Answers()[{b, WM_MOUSEACTIVATE}] = k.answer;
        Log().clear();
        InjectClick(150, 150);
        Drain();
        EXPECT_EQ(GetActiveWindow() == b, k.activates) << k.answer;
        EXPECT_EQ(!Of(WM_LBUTTONDOWN).empty(), k.delivered) << k.answer;
        DestroyWindow(a);
        DestroyWindow(b);
    }
}

TEST_F(WinTest, NoActivateWindowsTakeClicksWithoutActivation) {
    HWND a = Make("a", WS_POPUP | WS_VISIBLE, 600, 100, 200, 200);
    HWND n = Make("n", WS_POPUP, 100, 100, 300, 200, 0, WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW);
    // SWP_NOACTIVATE is left out on purpose of the check: a staying active must come from
    // WS_EX_NOACTIVATE.
    SetWindowPos(n, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    EXPECT_EQ(GetActiveWindow(), a);
    InjectClick(150, 150);
    Drain();
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_EQ(Of(WM_LBUTTONDOWN).size(), 1u);
}

// The shadow covers 84 to 416 by 84 to 316 and lies above the other window, overlapping it by 16
// px on each side. Its HTTRANSPARENT answer passes the search on to the window below.
TEST_F(WinTest, ClickOnATransparentWindowReachesTheWindowBelow) {
    HWND below = Make("below", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200);
    HWND shadow = Make("shadow", WS_POPUP, 84, 84, 332, 232, 0, WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TOOLWINDOW);
    Answers()[{shadow, WM_NCHITTEST}] = HTTRANSPARENT;
    SetWindowPos(shadow, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    EXPECT_EQ(WindowFromPoint(POINT{150, 150}), below);
    RecordNoise() = true;
    Log().clear();
    InjectClick(150, 150);
    Drain();
    auto st = Steps();
    EXPECT_EQ(std::count(st.begin(), st.end(), Step{"shadow", WM_NCHITTEST}), 3);  // move, down, up
    EXPECT_EQ(std::count(st.begin(), st.end(), Step{"below", WM_LBUTTONDOWN}), 1);
    EXPECT_EQ(std::count(st.begin(), st.end(), Step{"shadow", WM_LBUTTONDOWN}), 0);
    EXPECT_NE(GetActiveWindow(), shadow);
    // Outside the window below, the transparent window is all there is.
    Log().clear();
    InjectClick(90, 90);
    Drain();
    // (90, 90) is in the 16 px margin, where no window lies below. The press then goes to the
    // shadow despite its transparent answer.
    EXPECT_EQ(Of(WM_LBUTTONDOWN).size(), 1u);
    EXPECT_EQ(Of(WM_LBUTTONDOWN)[0].hwnd, shadow);
}

// Keyboard focus is tracked through plain calls, disabling, activation and hiding, in one sequence
// where each step starts from the focus left by the last.
TEST_F(WinTest, FocusMovesWithKillAndSetAndDisabledWindowsRefuseIt) {
    HWND p = Make("p", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
    HWND e1 = Make("e1", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, p);
    HWND e2 = Make("e2", WS_CHILD | WS_VISIBLE, 0, 30, 50, 20, p);
    ASSERT_EQ(GetFocus(), p);
    Log().clear();
    EXPECT_EQ(SetFocus(e1), p);
    EXPECT_EQ(SetFocus(e2), e1);
    EXPECT_EQ(Steps(), (Steps_{{"p", WM_KILLFOCUS}, {"e1", WM_SETFOCUS}, {"e1", WM_KILLFOCUS}, {"e2", WM_SETFOCUS}}));
    // Each message names the opposite window: WM_KILLFOCUS the one that gains the focus,
    // WM_SETFOCUS the one that lost it. Index 1 is the step from e1 to e2.
    EXPECT_EQ(Of(WM_KILLFOCUS)[1].wParam, e2);
    EXPECT_EQ(Of(WM_SETFOCUS)[1].wParam, e1);
    Log().clear();
    // EnableWindow returns whether the window was disabled before, hence false here and true when
    // it is enabled again.
    EXPECT_FALSE(EnableWindow(e2, FALSE));
    EXPECT_EQ(GetFocus(), 0u);
    // The window loses the focus before it is told that it is disabled, and no other window
    // receives the focus.
    EXPECT_EQ(Steps(), (Steps_{{"e2", WM_KILLFOCUS}, {"e2", WM_ENABLE}}));
    EXPECT_EQ(SetFocus(e2), 0u);
    EXPECT_EQ(GetFocus(), 0u);
    EXPECT_TRUE(EnableWindow(e2, TRUE));
    EXPECT_TRUE(IsWindowEnabled(e2));
    // Focus in a window of an inactive top-level activates it.
    HWND q = Make("q", WS_POPUP | WS_VISIBLE, 400, 0, 100, 100);
    ASSERT_EQ(GetActiveWindow(), q);
    // Creating q took the activation away from p, so focusing e1 has to bring its top-level window
    // back as well.
    SetFocus(e1);
    EXPECT_EQ(GetActiveWindow(), p);
    EXPECT_EQ(GetFocus(), e1);
    // Hiding the focused child gives the focus to its parent.
    ShowWindow(e1, SW_HIDE);
    EXPECT_EQ(GetFocus(), p);
}

TEST_F(WinTest, ClicksOnDisabledWindowsAreRefused) {
    HWND p = Make("p", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
    HWND c = Make("c", WS_CHILD | WS_VISIBLE | WS_DISABLED, 10, 10, 100, 100, p);
    InjectClick(50, 50);
    Drain();
    // The parent of a disabled child gets the click.
    ASSERT_EQ(Of(WM_LBUTTONDOWN).size(), 1u);
    EXPECT_EQ(Of(WM_LBUTTONDOWN)[0].hwnd, p);
    Log().clear();
    // With the top-level window disabled too, there is no enabled parent left to take the click.
    EnableWindow(p, FALSE);
    RecordNoise() = true;
    InjectClick(50, 50);
    Drain();
    EXPECT_TRUE(Of(WM_LBUTTONDOWN).empty());
    auto sc = Of(WM_SETCURSOR);
    ASSERT_FALSE(sc.empty());
    // HTERROR is negative, while LOWORD gives an unsigned value; without the cast to SHORT the two
    // would not compare equal.
    EXPECT_EQ(static_cast<SHORT>(LOWORD(sc.back().lParam)), HTERROR);
    (void)c;
}

// While a window holds the capture, the position under the cursor no longer chooses the receiver,
// but coordinates are still relative to the receiver.
TEST_F(WinTest, CaptureTakesEveryMouseMessageUntilReleased) {
    HWND a = Make("a", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND b = Make("b", WS_POPUP | WS_VISIBLE, 200, 0, 100, 100);
    EXPECT_EQ(SetCapture(a), 0u);
    InjectMouseMove(250, 50);  // over b
    Drain();
    auto mv = Of(WM_MOUSEMOVE);
    ASSERT_EQ(mv.size(), 1u);
    EXPECT_EQ(mv[0].hwnd, a);
    EXPECT_EQ(mv[0].lParam, MAKELPARAM(250, 50));
    Log().clear();
    EXPECT_EQ(SetCapture(b), a);
    EXPECT_EQ(Steps(), (Steps_{{"a", WM_CAPTURECHANGED}}));
    // The window losing the capture is told in lParam which one takes over.
    EXPECT_EQ(Of(WM_CAPTURECHANGED)[0].lParam, static_cast<LPARAM>(b));
    Log().clear();
    InjectMouseMove(50, 50);  // over a, captured by b
    Drain();
    ASSERT_EQ(Of(WM_MOUSEMOVE).size(), 1u);
    EXPECT_EQ(Of(WM_MOUSEMOVE)[0].hwnd, b);
    // b starts at x = 200, so screen 50 is -150. GET_X_LPARAM keeps the sign, which LOWORD would
    // lose.
    EXPECT_EQ(GET_X_LPARAM(Of(WM_MOUSEMOVE)[0].lParam), -150);
    Log().clear();
    ReleaseCapture();
    EXPECT_EQ(Steps(), (Steps_{{"b", WM_CAPTURECHANGED}}));
    EXPECT_EQ(GetCapture(), 0u);
    Log().clear();
    InjectMouseMove(51, 50);
    Drain();
    EXPECT_EQ(Of(WM_MOUSEMOVE).at(0).hwnd, a);
}

// Both limits are inclusive: 500 ms and 2 px still make a double click, 501 ms or 3 px do not. The
// class must also ask for double clicks, as the last row shows.
TEST_F(WinTest, DoubleClicksNeedTheClassStyleTimeAndDistance) {
    struct Case {
        const char* name;
        const char* cls;
        uint64_t pause;
        int dx;
        bool dbl;
    } cases[] = {{"quick", kDblClass, 100, 0, true},  {"at the limit", kDblClass, 500, 2, true},
                 {"slow", kDblClass, 501, 0, false},  {"far", kDblClass, 100, 3, false},
                 {"no class style", kClass, 100, 0, false}};
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        HWND h = Make("w", WS_POPUP | WS_VISIBLE, 0, 0, 200, 200, 0, 0, c.cls);
        Drain();
        Log().clear();
        InjectClick(50, 50);
        Drain();
        // Moves the test clock instead of waiting, which makes the 500 against 501 ms rows exact.
        Clock::Advance(c.pause);
        InjectClick(50 + c.dx, 50);
        Drain();
        std::vector<UINT> got;
        // The down, up and double-click messages of the left button have consecutive numbers, so a
        // range test picks out these three.
        for (auto& r : Log())
            if (r.msg >= WM_LBUTTONDOWN && r.msg <= WM_LBUTTONDBLCLK) got.push_back(r.msg);
        // The double click replaces the second press message; its release still follows.
        std::vector<UINT> want{WM_LBUTTONDOWN, WM_LBUTTONUP, c.dbl ? WM_LBUTTONDBLCLK : WM_LBUTTONDOWN, WM_LBUTTONUP};
        EXPECT_EQ(got, want);
        // A third click starts over.
        if (c.dbl) {
            Log().clear();
            InjectClick(50, 50);
            Drain();
            EXPECT_EQ(Of(WM_LBUTTONDOWN).size(), 1u);
        }
        DestroyWindow(h);
        // Puts more than the 500 ms limit between rows, so the first click of the next row cannot
        // pair with the last one here.
        Clock::Advance(1000);
    }
}

// The drag covers (150, 110) to (180, 140), so the window moves by 30 both ways, from (100, 100)
// to (130, 130).
TEST_F(WinTest, TheMoveLoopDragsTheWindowUntilTheButtonIsReleased) {
    HWND h = Make("w", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
    // The caption of an overlapped window: 4 px frame, then 19 px of caption.
    Log().clear();
    InjectMouseDown(150, 110);
    InjectMouseMove(160, 115);
    InjectMouseMove(180, 140);
    InjectMouseUp(180, 140);
    // The moves and the release are injected beforehand, so they are already there when the press
    // starts the move loop.
    Drain();
    EXPECT_EQ(WinRect(h), (RECT{130, 130, 430, 330}));
    auto sys = Of(WM_SYSCOMMAND);
    ASSERT_EQ(sys.size(), 1u);
    // The low bits of the command carry the hit code of the place that was pressed.
    EXPECT_EQ(sys[0].wParam, SC_MOVE + HTCAPTION);
    auto st = Steps();
    // Index of the first occurrence. A missing step gives the length of the list, so a comparison
    // with it on the left fails.
    auto pos = [&](Step s) { return std::find(st.begin(), st.end(), s) - st.begin(); };
    EXPECT_LT(pos({"w", WM_NCLBUTTONDOWN}), pos({"w", WM_SYSCOMMAND}));
    EXPECT_LT(pos({"w", WM_ENTERSIZEMOVE}), pos({"w", WM_MOVING}));
    EXPECT_LT(pos({"w", WM_MOVE}), pos({"w", WM_EXITSIZEMOVE}));
    // One WM_MOVE for each of the two mouse moves; the release at the last position adds none.
    EXPECT_EQ(Of(WM_MOVE).size(), 2u);
    EXPECT_EQ(GetCapture(), 0u);
    // The loop consumes the release, so the window does not see it as a client button message.
    EXPECT_TRUE(Of(WM_LBUTTONUP).empty());
}

// 0xF017 is SC_MOVE (0xF010) with 7 in the low four bits, so those bits must be masked off before
// the command is recognised.
TEST_F(WinTest, AClientClickCanStartTheMoveLoopWithTheLowBitsOfSC_MOVE) {
    struct P {
        static LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
            RecordProc(h, m, w, l);
            if (m == WM_LBUTTONDOWN) {
                ReleaseCapture();
                // SendMessage returns after the command has been handled, so the drag runs inside
                // the handling of the press.
                SendMessage(h, WM_SYSCOMMAND, 0xF017, 0);
                return 0;
            }
            return DefWindowProc(h, m, w, l);
        }
    };
    WNDCLASS wc;
    wc.lpfnWndProc = P::Proc;
    wc.hInstance = ThisModuleHandle();
    wc.lpszClassName = "TalvenorDragByClient";
    RegisterClass(&wc);
    HWND h = Make("w", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, 0, 0, "TalvenorDragByClient");
    InjectMouseDown(200, 200);
    InjectMouseMove(150, 180);
    InjectMouseUp(150, 180);
    Drain();
    // The mouse went from (200, 200) to (150, 180), so the window moves by -50 and -20 at an
    // unchanged 300 x 200.
    EXPECT_EQ(WinRect(h), (RECT{50, 80, 350, 280}));
    DestroyWindow(h);
    UnregisterClass("TalvenorDragByClient", ThisModuleHandle());
}

// Covers the path from key to character: plain, with Shift, as injected text and with Alt.
TEST_F(WinTest, KeysGoToTheFocusWindowAndTranslateIntoCharacters) {
    HWND p = Make("p", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
    HWND e = Make("e", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, p);
    SetFocus(e);
    Log().clear();
    InjectKeyPress('A');
    InjectKeyDown(VK_SHIFT);
    InjectKeyPress('A');
    InjectKeyPress('1');
    InjectKeyUp(VK_SHIFT);
    InjectText("中a😀");
    Drain();
    std::vector<WPARAM> chars;
    for (auto& r : Of(WM_CHAR)) {
        EXPECT_EQ(r.hwnd, e);
        chars.push_back(r.wParam);
    }
    // The same key gives 'a' or 'A' depending on Shift, and '1' becomes '!'. Injected text arrives
    // as one WM_CHAR per code point, so the emoji is a single 0x1F600 and not a surrogate pair.
    EXPECT_EQ(chars, (std::vector<WPARAM>{'a', 'A', '!', 0x4E2D, 'a', 0x1F600}));
    auto downs = Of(WM_KEYDOWN);
    // A, Shift, A and 1. The injected text produces characters without any key-down messages.
    ASSERT_EQ(downs.size(), 4u);
    EXPECT_EQ(downs[0].wParam, static_cast<WPARAM>('A'));
    // Bits 16 to 23 of lParam hold the scan code.
    EXPECT_EQ((downs[0].lParam >> 16) & 0xFF, 0x1E);  // scan code of A
    EXPECT_EQ(downs[1].wParam, VK_SHIFT);
    auto ups = Of(WM_KEYUP);
    ASSERT_FALSE(ups.empty());
    // Bits 30 and 31 of lParam are the previous key state and the transition state, which mark a
    // release.
    EXPECT_TRUE(static_cast<DWORD>(ups[0].lParam) & 0xC0000000u);
    EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);
    // Alt makes system keys.
    Log().clear();
    InjectKeyDown(VK_MENU);
    // Read before Drain: the asynchronous state follows the injected key at once, without waiting
    // for the message to be processed.
    EXPECT_TRUE(GetAsyncKeyState(VK_MENU) & 0x8000);
    InjectKeyPress('X');
    InjectKeyUp(VK_MENU);
    Drain();
    // Alt itself and X both arrive as system keys, and X yields a WM_SYSCHAR in place of WM_CHAR.
    EXPECT_EQ(Of(WM_SYSKEYDOWN).size(), 2u);
    EXPECT_TRUE(Of(WM_KEYDOWN).empty());
    EXPECT_TRUE(Of(WM_CHAR).empty());
    EXPECT_EQ(Of(WM_SYSCHAR).size(), 1u);
}

TEST_F(WinTest, WheelGoesToTheFocusWindowAndUpToItsParent) {
    HWND p = Make("p", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300);
    HWND e = Make("e", WS_CHILD | WS_VISIBLE, 0, 0, 50, 20, p);
    SetFocus(e);
    Log().clear();
    // The cursor is over p and outside e, which shows that the focus and not the position picks
    // the first receiver. Unhandled, the message then goes on to the parent.
    InjectMouseWheel(200, 200, -WHEEL_DELTA);
    Drain();
    auto w = Of(WM_MOUSEWHEEL);
    ASSERT_EQ(w.size(), 2u);
    EXPECT_EQ(w[0].hwnd, e);
    EXPECT_EQ(w[1].hwnd, p);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(w[0].wParam), -120);
    // Wheel messages carry screen coordinates, unlike the button messages.
    EXPECT_EQ(w[0].lParam, MAKELPARAM(200, 200));
}

TEST_F(WinTest, LeaveTrackingPostsMouseLeaveOnce) {
    HWND a = Make("a", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    HWND b = Make("b", WS_POPUP | WS_VISIBLE, 200, 0, 100, 100);
    // The cursor has to be over a before tracking starts; otherwise the leave would be reported
    // immediately, as the last part of the test shows.
    InjectMouseMove(50, 50);
    Drain();
    TRACKMOUSEEVENT tme;
    tme.dwFlags = TME_LEAVE;
    tme.hwndTrack = a;
    ASSERT_TRUE(TrackMouseEvent(&tme));
    InjectMouseMove(60, 50);
    Drain();
    EXPECT_TRUE(Of(WM_MOUSELEAVE).empty());
    InjectMouseMove(250, 50);
    // A second move outside a must not produce another message, because tracking ends with the
    // first report.
    InjectMouseMove(260, 50);
    Drain();
    ASSERT_EQ(Of(WM_MOUSELEAVE).size(), 1u);
    EXPECT_EQ(Of(WM_MOUSELEAVE)[0].hwnd, a);
    // Tracking a window the cursor is not over reports the leave at once.
    Log().clear();
    tme.hwndTrack = a;
    TrackMouseEvent(&tme);
    Drain();
    EXPECT_EQ(Of(WM_MOUSELEAVE).size(), 1u);
    (void)b;
}

TEST_F(WinTest, DesktopMetricsAndClipboard) {
    SetScreenSize(1024, 768);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
    EXPECT_EQ(WinRect(GetDesktopWindow()), (RECT{0, 0, 1024, 768}));
    RECT wa;
    SetWorkArea(RECT{0, 0, 1024, 728});
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &wa, 0));
    EXPECT_EQ(wa, (RECT{0, 0, 1024, 728}));
    EXPECT_EQ(GetDoubleClickTime(), 500u);
    ASSERT_TRUE(OpenClipboard(0));
    // The clipboard is emptied and filled while it is open; the text is read back after closing.
    EmptyClipboard();
    EXPECT_FALSE(HasClipboardText());
    SetClipboardText("纳税人");
    CloseClipboard();
    EXPECT_EQ(GetClipboardText(), "纳税人");
    POINT cp;
    InjectMouseMove(12, 34);
    // No Drain is needed here: the cursor position changes with the injection itself.
    GetCursorPos(&cp);
    EXPECT_EQ(cp, (POINT{12, 34}));
    // Screen size and work area belong to the desktop and not to a window made here, so the test
    // sets both again at its end.
    SetScreenSize(1280, 800);
    SetWorkArea(RECT{0, 0, 1280, 760});
}

TEST_F(WinTest, RightClicksAskForAContextMenuAtTheScreenPosition) {
    HWND p = Make("p", WS_POPUP | WS_VISIBLE, 100, 100, 300, 300);
    HWND c = Make("c", WS_CHILD | WS_VISIBLE, 10, 10, 100, 100, p);
    InjectClick(130, 140, MouseButton::Right);
    Drain();
    auto cm = Of(WM_CONTEXTMENU);
    // The child asks first; unanswered, the request goes on to the parent.
    ASSERT_EQ(cm.size(), 2u);
    EXPECT_EQ(cm[0].hwnd, c);
    EXPECT_EQ(cm[1].hwnd, p);
    // wParam still names c, the window that was clicked, after the request has moved on to p.
    // lParam stays in screen coordinates.
    EXPECT_EQ(cm[1].wParam, c);
    EXPECT_EQ(cm[0].lParam, MAKELPARAM(130, 140));
}

// The window spans x 100 to 400, so (390, 110) is on the button and (250, 110) on the caption.
// Pressing on the first and releasing on the second must leave the window open.
TEST_F(WinTest, TheCloseButtonClosesOnlyWhenReleasedOverIt) {
    HWND h = Make("w", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200);
    // The close button sits at the right end of the caption.
    InjectMouseDown(390, 110);
    InjectMouseUp(250, 110);
    Drain();
    EXPECT_TRUE(IsWindow(h));
    Clock::Advance(1000);  // not a double click
    InjectClick(390, 110);
    Drain();
    EXPECT_FALSE(IsWindow(h));
    ASSERT_FALSE(Of(WM_SYSCOMMAND).empty());
    EXPECT_EQ(Of(WM_SYSCOMMAND).back().wParam, SC_CLOSE);
    // Counts over both attempts, so the abandoned press must not have sent a WM_CLOSE either.
    EXPECT_EQ(Of(WM_CLOSE).size(), 1u);
}

// Simulates the whole application losing and regaining activation. In between there is neither an
// active nor a focused window, and the return must find the former one again.
TEST_F(WinTest, LosingTheDisplayFocusDeactivatesAndReturns) {
    HWND a = Make("a", WS_POPUP | WS_VISIBLE, 0, 0, 100, 100);
    ASSERT_EQ(GetActiveWindow(), a);
    Log().clear();
    InjectAppActivation(false);
    EXPECT_EQ(GetActiveWindow(), 0u);
    EXPECT_EQ(GetFocus(), 0u);
    EXPECT_EQ(Steps(), (Steps_{{"a", WM_NCACTIVATE}, {"a", WM_ACTIVATE}, {"a", WM_ACTIVATEAPP}, {"a", WM_KILLFOCUS}}));
    EXPECT_EQ(Of(WM_ACTIVATEAPP)[0].wParam, static_cast<WPARAM>(FALSE));
    Log().clear();
    InjectAppActivation(true);
    EXPECT_EQ(GetActiveWindow(), a);
    EXPECT_EQ(Of(WM_ACTIVATEAPP).at(0).wParam, static_cast<WPARAM>(TRUE));
}

TEST_F(WinTest, ScrollBarStateClampsThePositionAndShowingABarTakesClientSpace) {
    HWND h = Make("w", WS_POPUP, 0, 0, 200, 100);
    int lo = -1, hi = -1;
    GetScrollRange(h, SB_VERT, &lo, &hi);
    // A window has the range 0 to 100 before anything is set.
    EXPECT_EQ(lo, 0);
    EXPECT_EQ(hi, 100);
    SCROLLINFO si;
    si.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    si.nMin = 0;
    si.nMax = 99;
    si.nPage = 10;
    si.nPos = 500;
    // The highest position is nMax - nPage + 1 = 99 - 10 + 1 = 90, so 500 is cut to 90, and that
    // value is returned.
    EXPECT_EQ(SetScrollInfo(h, SB_VERT, &si, TRUE), 90);  // the last page starts at 90
    // SetScrollPos returns the previous position, 90, while the requested -5 is raised to the
    // minimum 0.
    EXPECT_EQ(SetScrollPos(h, SB_VERT, -5, TRUE), 90);
    EXPECT_EQ(GetScrollPos(h, SB_VERT), 0);
    ShowScrollBar(h, SB_VERT, TRUE);
    // The bar takes 16 px from the client width, 200 - 16 = 184, and hiding it gives them back
    // without a separate frame change.
    EXPECT_EQ(CliRect(h), (RECT{0, 0, 184, 100}));
    ShowScrollBar(h, SB_VERT, FALSE);
    EXPECT_EQ(CliRect(h), (RECT{0, 0, 200, 100}));
    EXPECT_EQ(MapVirtualKey('A', MAPVK_VK_TO_VSC), 0x1Eu);
    EXPECT_EQ(MapVirtualKey(0x1E, MAPVK_VSC_TO_VK), static_cast<UINT>('A'));
}

}  // namespace
