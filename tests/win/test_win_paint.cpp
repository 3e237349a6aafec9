/*
 * Checks how windows get their pixels onto the screen: painting from the queue and on demand,
 * update areas, clipping by children and regions, layered pushes, printing into a DC and the
 * screen DC. The fixture registers three classes that share RecordProc and differ in background
 * brush, so a pixel's colour tells which window it came from. Tests create windows with Make, let
 * pending messages run with Drain, then compare the message log or a desktop capture. Where a test
 * counts messages, it first clears the log or its own counter, so earlier ones do not count.
 */
#include "Desktop.h"
#include "WinTestUtil.h"

using namespace wintest;

namespace {

using Steps_ = std::vector<Step>;

constexpr COLORREF kRed = RGB(200, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kGreen = RGB(0, 160, 0);

class PaintTest : public WinTest {
protected:
    void SetUp() override {
        WinTest::SetUp();
        // Differs from the three class colours, so a pixel outside the windows can be told from
        // one inside.
        SetDesktopColor(RGB(10, 20, 30));
        // One class per background colour; the default erase paints the client area with it.
        for (auto [name, color] : {std::pair{"TalvenorRed", kRed}, {"TalvenorBlue", kBlue}, {"TalvenorGreen", kGreen}}) {
            WNDCLASS wc;
            wc.lpfnWndProc = RecordProc;
            wc.hInstance = ThisModuleHandle();
            wc.lpszClassName = name;
            wc.hbrBackground = CreateSolidBrush(color);
            RegisterClass(&wc);
            brushes_.push_back(wc.hbrBackground);
        }
    }
    void TearDown() override {
        // UnregisterClass fails while a window of the class exists, so the windows a test leaves
        // open have to be gone first. The brushes go last, after the classes that refer to them.
        WinTest::TearDown();
        for (const char* n : {"TalvenorRed", "TalvenorBlue", "TalvenorGreen"}) UnregisterClass(n, ThisModuleHandle());
        for (HBRUSH b : brushes_) DeleteObject(b);
    }
    std::vector<HBRUSH> brushes_;
};

TEST_F(PaintTest, ShownWindowsPaintAndTheDesktopComposesThem) {
    // The squares span 100 to 300 and 200 to 400 on both axes: (150, 150) lies only in the lower
    // window, (250, 250) in both and (50, 50) in neither.
    HWND below = Make("below", WS_POPUP | WS_VISIBLE, 100, 100, 200, 200, 0, 0, "TalvenorBlue");
    HWND above = Make("above", WS_POPUP | WS_VISIBLE, 200, 200, 200, 200, 0, 0, "TalvenorRed");
    RecordNoise() = true;
    Log().clear();
    Drain();
    EXPECT_EQ(Of(WM_PAINT).size(), 2u);
    EXPECT_EQ(Of(WM_ERASEBKGND).size(), 2u);
    DesktopImage img = CaptureDesktop();
    EXPECT_EQ(img.ColorAt(150, 150), kBlue);
    EXPECT_EQ(img.ColorAt(250, 250), kRed);  // the later window is above
    EXPECT_EQ(img.ColorAt(50, 50), RGB(10, 20, 30));
    // Raising the lower window changes the overlap without any painting.
    SetWindowPos(below, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    // The new overlap must come from pictures the windows already have, so the log starts empty
    // and must gain no WM_PAINT.
    Log().clear();
    Drain();
    EXPECT_TRUE(Of(WM_PAINT).empty());
    EXPECT_EQ(CaptureDesktop().ColorAt(250, 250), kBlue);
    // A topmost window stays above whatever is activated.
    SetWindowPos(above, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    SetActiveWindow(below);
    EXPECT_EQ(CaptureDesktop().ColorAt(250, 250), kRed);
    DesktopImage win = CaptureWindow(below);
    EXPECT_EQ(win.Width, 200);
    EXPECT_EQ(win.ColorAt(10, 10), kBlue);
}

TEST_F(PaintTest, InvalidationCollectsAnAreaThatBeginPaintHandsOut) {
    // Static because a member function of a local struct cannot use the test's ordinary locals,
    // and a window procedure cannot carry a capture.
    static RECT painted;
    static int paints;
    struct P {
        static LRESULT Proc(HWND h, UINT m, WPARAM w, LPARAM l) {
            if (m == WM_PAINT && !w) {
                PAINTSTRUCT ps;
                // BeginPaint reports the update area in rcPaint and validates it; without that the
                // window would stay invalid and WM_PAINT would keep coming.
                BeginPaint(h, &ps);
                painted = ps.rcPaint;
                ++paints;
                EXPECT_EQ(WindowFromDC(ps.hdc), h);
                EndPaint(h, &ps);
                return 0;
            }
            return RecordProc(h, m, w, l);
        }
    };
    WNDCLASS wc;
    wc.lpfnWndProc = P::Proc;
    wc.hInstance = ThisModuleHandle();
    wc.lpszClassName = "TalvenorPainter";
    RegisterClass(&wc);
    HWND h = Make("w", WS_POPUP | WS_VISIBLE, 0, 0, 300, 200, 0, 0, "TalvenorPainter");
    Drain();
    paints = 0;
    RECT a{10, 10, 20, 20}, b{50, 40, 60, 80};
    InvalidateRect(h, &a, FALSE);
    InvalidateRect(h, &b, TRUE);
    RECT upd;
    EXPECT_TRUE(GetUpdateRect(h, &upd, FALSE));
    // The two areas are reported as their bounding box: the smaller left and top (10, 10) and the
    // larger right and bottom (60, 80).
    EXPECT_EQ(upd, (RECT{10, 10, 60, 80}));
    // Sends WM_PAINT straight to the procedure, not through the queue, so the count is already 1
    // before the next Drain.
    UpdateWindow(h);
    EXPECT_EQ(paints, 1);
    EXPECT_EQ(painted, (RECT{10, 10, 60, 80}));
    EXPECT_FALSE(GetUpdateRect(h, &upd, FALSE));
    // Nothing left to paint: no WM_PAINT from the queue either.
    Drain();
    EXPECT_EQ(paints, 1);
    // With redrawing switched off, invalidation is ignored.
    SendMessage(h, WM_SETREDRAW, FALSE, 0);
    InvalidateRect(h, nullptr, TRUE);
    EXPECT_FALSE(GetUpdateRect(h, &upd, FALSE));
    SendMessage(h, WM_SETREDRAW, TRUE, 0);
    // The area invalidated while redrawing was off is lost, not postponed, so it has to be
    // invalidated again to get a paint.
    InvalidateRect(h, nullptr, TRUE);
    EXPECT_TRUE(GetUpdateRect(h, &upd, FALSE));
    Drain();
    EXPECT_EQ(paints, 2);
    // Invalid areas of a hidden window bring no WM_PAINT.
    ShowWindow(h, SW_HIDE);
    InvalidateRect(h, nullptr, TRUE);
    Drain();
    EXPECT_EQ(paints, 2);
    DestroyWindow(h);
    UnregisterClass("TalvenorPainter", ThisModuleHandle());
}

TEST_F(PaintTest, ChildrenArePaintedUnlessTheParentClipsThem) {
    struct Case {
        DWORD parentStyle;
        bool childInvalidated;
    } cases[] = {{WS_POPUP | WS_VISIBLE, true}, {WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, false}};
    for (auto& c : cases) {
        HWND p = Make("p", c.parentStyle, 0, 0, 300, 200, 0, 0, "TalvenorBlue");
        HWND k = Make("k", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, p, 0, "TalvenorGreen");
        Drain();
        InvalidateRect(p, nullptr, TRUE);
        RECT upd;
        // Must be asked before Drain, which paints the child and empties its update area. Only the
        // parent without WS_CLIPCHILDREN passes its invalidation on to the child.
        EXPECT_EQ(GetUpdateRect(k, &upd, FALSE) != FALSE, c.childInvalidated);
        Drain();
        // The child is on the screen either way: a clipping parent never paints over it.
        DesktopImage img = CaptureDesktop();
        EXPECT_EQ(img.ColorAt(20, 20), kGreen);
        EXPECT_EQ(img.ColorAt(100, 100), kBlue);
        DestroyWindow(p);
    }
}

TEST_F(PaintTest, MovingAChildRepaintsWhereItWasAndWhereItGoes) {
    HWND p = Make("p", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 300, 200, 0, 0, "TalvenorBlue");
    HWND k = Make("k", WS_CHILD | WS_VISIBLE, 10, 10, 50, 50, p, 0, "TalvenorGreen");
    Drain();
    // The child goes from 10..60 to 100..150 on both axes. The parent clips its children, so it
    // has to repaint the uncovered square itself for (20, 20) to turn blue.
    SetWindowPos(k, 0, 100, 100, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Drain();
    DesktopImage img = CaptureDesktop();
    EXPECT_EQ(img.ColorAt(20, 20), kBlue);
    EXPECT_EQ(img.ColorAt(120, 120), kGreen);
    ShowWindow(k, SW_HIDE);
    Drain();
    EXPECT_EQ(CaptureDesktop().ColorAt(120, 120), kBlue);
}

TEST_F(PaintTest, LayeredWindowsBlendTheirPremultipliedImageOverTheWindowBelow) {
    HWND below = Make("below", WS_POPUP | WS_VISIBLE, 100, 100, 200, 200, 0, 0, "TalvenorBlue");
    HWND layer = Make("layer", WS_POPUP, -1000, 0, 0, 0, 0, WS_EX_LAYERED | WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW);
    Drain();
    // A 64 x 64 image: left half 50 % white (premultiplied 128), right half clear.
    BITMAPINFO bi;
    bi.bmiHeader.biWidth = 64;
    // A negative height makes the rows run from the top down, so px[y * 64 + x] is the pixel at
    // (x, y).
    bi.bmiHeader.biHeight = -64;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HDC mem = CreateCompatibleDC(0);
    HBITMAP bmp = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, 0, 0);
    ASSERT_TRUE(bmp && bits);
    HGDIOBJ old = SelectObject(mem, bmp);
    auto* px = static_cast<uint32_t*>(bits);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) px[y * 64 + x] = x < 32 ? 0x80808080u : 0;
    EXPECT_EQ(WindowFromDC(mem), 0u);
    POINT dst{120, 120}, src{0, 0};
    SIZE size{64, 64};
    BLENDFUNCTION bf;
    bf.AlphaFormat = AC_SRC_ALPHA;
    ASSERT_TRUE(UpdateLayeredWindow(layer, 0, &dst, &size, mem, &src, 0, &bf, ULW_ALPHA));
    EXPECT_EQ(WinRect(layer), (RECT{120, 120, 184, 184}));
    // The window was created hidden, so the push alone does not show it. No Drain is needed before
    // the capture, because the pixels come from the push and not from WM_PAINT.
    SetWindowPos(layer, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    DesktopImage img = CaptureDesktop();
    EXPECT_EQ(img.ColorAt(130, 130), RGB(128, 128, 255));  // 128 + 0 * (127/255) and 128 + 255 * (127/255)
    EXPECT_EQ(img.ColorAt(170, 130), kBlue);                // clear pixels show the window below
    // A push without a destination point leaves the window where it is.
    ASSERT_TRUE(UpdateLayeredWindow(layer, 0, nullptr, &size, mem, &src, 0, &bf, ULW_ALPHA));
    EXPECT_EQ(WinRect(layer), (RECT{120, 120, 184, 184}));
    // A window without the layered style cannot be pushed.
    EXPECT_FALSE(UpdateLayeredWindow(below, 0, nullptr, &size, mem, &src, 0, &bf, ULW_ALPHA));
    // A bitmap cannot be deleted while it is selected into a DC.
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    (void)below;
}

TEST_F(PaintTest, WindowRegionsClipThePictureAndTheHitTest) {
    HWND below = Make("below", WS_POPUP | WS_VISIBLE, 0, 0, 300, 300, 0, 0, "TalvenorBlue");
    HWND shaped = Make("shaped", WS_POPUP | WS_VISIBLE, 50, 50, 100, 100, 0, 0, "TalvenorRed");
    HRGN r = CreateRectRgn(0, 0, 40, 40);
    HRGN r2 = CreateRectRgn(60, 60, 100, 100);
    CombineRgn(r, r, r2, RGN_OR);
    DeleteObject(r2);
    // On success the system owns r, so the test must not delete it. The region counts from the
    // window's corner at (50, 50): screen point (100, 100) is (50, 50) inside, between the parts
    // ending at 40 and starting at 60.
    ASSERT_TRUE(SetWindowRgn(shaped, r, TRUE));
    Drain();
    DesktopImage img = CaptureDesktop();
    EXPECT_EQ(img.ColorAt(60, 60), kRed);
    EXPECT_EQ(img.ColorAt(100, 100), kBlue);  // the gap between the two parts
    EXPECT_EQ(img.ColorAt(130, 130), kRed);
    EXPECT_EQ(WindowFromPoint(POINT{100, 100}), below);
    EXPECT_EQ(WindowFromPoint(POINT{60, 60}), shaped);
    // GetWindowRgn copies into an existing region, so an empty one is made first. Two separate
    // rectangles give COMPLEXREGION; a window without a region gives ERROR.
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    EXPECT_EQ(GetWindowRgn(shaped, copy), COMPLEXREGION);
    EXPECT_EQ(GetWindowRgn(below, copy), ERROR);
    DeleteObject(copy);
}

TEST_F(PaintTest, PrintAsksTheWindowAndItsChildrenToDrawIntoAGivenDC) {
    HWND p = Make("p", WS_POPUP, 0, 0, 100, 100);
    HWND k = Make("k", WS_CHILD | WS_VISIBLE, 10, 10, 20, 20, p);
    HDC mem = CreateCompatibleDC(0);
    HBITMAP bmp = CreateCompatibleBitmap(mem, 100, 100);
    HGDIOBJ old = SelectObject(mem, bmp);
    Log().clear();
    // PRF_CLIENT brings WM_PRINTCLIENT and PRF_CHILDREN then repeats the pair for the child. The
    // parent is not visible, but without PRF_CHECKVISIBLE that does not stop the printing.
    SendMessage(p, WM_PRINT, static_cast<WPARAM>(mem), PRF_CLIENT | PRF_CHILDREN);
    EXPECT_EQ(Steps(), (Steps_{{"p", WM_PRINT}, {"p", WM_PRINTCLIENT}, {"k", WM_PRINT}, {"k", WM_PRINTCLIENT}}));
    EXPECT_EQ(Of(WM_PRINTCLIENT)[0].wParam, static_cast<WPARAM>(mem));
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    (void)k;
}

TEST_F(PaintTest, TheScreenDCShowsTheComposedDesktop) {
    Make("w", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, 0, 0, "TalvenorGreen");
    Drain();
    HDC screen = GetDC(0);
    ASSERT_NE(screen, 0u);
    EXPECT_EQ(GetPixel(screen, 10, 10), kGreen);
    EXPECT_EQ(GetPixel(screen, 100, 100), RGB(10, 20, 30));
    EXPECT_EQ(ReleaseDC(0, screen), 1);
}

}  // namespace
