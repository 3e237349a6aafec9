// Display back ends: headless screenshots and run loop, the SDL window under a private
// X server (showing the desktop, taking clicks, keys, text and the clipboard).
#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Clock.h"
#include "Display.h"
#include "Input.h"
#include "Pictures.h"
#include "WinGdi.h"
#include "Windows.h"

namespace {

// The colours differ from each other, so one pixel tells which step drew it last: the desktop, the
// class-brush erase or the WM_PAINT fill. kDesk also has three different channel values, so
// swapped red and blue bytes would show up in a comparison.
constexpr COLORREF kDesk = RGB(10, 20, 30);
constexpr COLORREF kRed = RGB(200, 0, 0);    // the class background (erase)
constexpr COLORREF kBlue = RGB(0, 0, 255);   // painted in WM_PAINT
constexpr const char* kClass = "TalvenorDisplayTestWindow";  // CS_DBLCLKS

// One message as the window procedure received it, with its parameters kept raw so that tests can
// unpack them with the usual macros.
struct Rec {
    HWND hwnd;
    UINT msg;
    WPARAM wParam;
    LPARAM lParam;
};
// Shared by TestProc, which appends, and Of, which reads. Tests clear it before a new phase so
// that exact counts cover only the events of that phase.
std::vector<Rec> g_log;

// Logs every message before handling it, so a message counts as received even when DefWindowProc
// then does the work.
LRESULT TestProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    g_log.push_back(Rec{h, m, w, l});
    if (m == WM_PAINT) {
        PAINTSTRUCT ps;
        HDC dc = BeginPaint(h, &ps);
        HBRUSH b = CreateSolidBrush(kBlue);
        // The fill covers only the client area's top left 100 by 50 pixels; the rest keeps the
        // erase colour. For a window at (100,50), blue therefore runs from x 100 to 199 and y 50
        // to 99, as the right and bottom edges are exclusive.
        RECT r{0, 0, 100, 50};
        FillRect(dc, &r, b);
        DeleteObject(b);
        EndPaint(h, &ps);
        return 0;
    }
    return DefWindowProc(h, m, w, l);
}

// Returns copies in arrival order, so a result stays valid after g_log grows or is cleared.
std::vector<Rec> Of(UINT msg) {
    std::vector<Rec> out;
    for (auto& r : g_log)
        if (r.msg == msg) out.push_back(r);
    return out;
}

// Gives each test a manual clock, a known desktop and a freshly registered window class, and takes
// them down again, because the screen size, clock and class are global state that would leak into
// the next test.
class DisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Time now moves only when a test advances it, so timers and double clicks do not depend
        // on how fast the machine runs.
        Clock::UseManual();
        SetScreenSize(1280, 800);
        SetDesktopColor(kDesk);
        WNDCLASS wc;
        wc.style = CS_DBLCLKS;
        wc.lpfnWndProc = TestProc;
        wc.hInstance = ThisModuleHandle();
        wc.lpszClassName = kClass;
        wc.hCursor = LoadCursor(0, IDC_ARROW);
        // The handle is also kept in brush_, because the class uses the brush for every erase and
        // it may be deleted only once the class is gone.
        wc.hbrBackground = brush_ = CreateSolidBrush(kRed);
        RegisterClass(&wc);
        g_log.clear();
    }
    void TearDown() override {
        // Windows go before their class, since a class with live windows cannot be unregistered. A
        // test may have destroyed one already, hence the IsWindow check.
        for (HWND h : windows_)
            if (IsWindow(h)) DestroyWindow(h);
        // Handles what is still queued while the class exists. It can reach TestProc and add
        // records, so the log is cleared only afterwards.
        ProcessPendingMessages();
        UnregisterClass(kClass, ThisModuleHandle());
        DeleteObject(brush_);
        g_log.clear();
        // Opening a display changes the global screen size, so the starting size is put back.
        SetScreenSize(1280, 800);
        Clock::UseReal();
    }
    HWND MakeWindow(int x, int y, int w, int h) {
        // A plain WS_POPUP has no frame or caption, so client point (0,0) is the window's own
        // corner and desktop points convert by subtracting x and y.
        HWND hw = CreateWindowEx(0, kClass, "painted", WS_POPUP | WS_VISIBLE, x, y, w, h, 0, 0, ThisModuleHandle(),
                                 nullptr);
        // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function
        // returning void.
        EXPECT_NE(hw, 0u);
        windows_.push_back(hw);
        return hw;
    }
    static std::string TempPng(const char* name) {
        // The process id keeps test runs going on at the same time from overwriting each other's
        // pictures.
        return ::testing::TempDir() + "talvenor_display_" + std::to_string(getpid()) + "_" + name + ".png";
    }
    static COLORREF PixelOf(const TRasterImage& img, int x, int y) {
        // Pixels are four bytes each with blue first, so x = 10 starts at byte 40 and the bytes
        // are read backwards for RGB. The fourth byte is ignored.
        const uint8_t* p = img.ScanLine(y) + x * 4;
        return RGB(p[2], p[1], p[0]);
    }
    HBRUSH brush_ = 0;
    std::vector<HWND> windows_;
};

TEST_F(DisplayTest, HeadlessScreenshotsWriteTheComposedPixels) {
    TDisplay d(DisplayKind::Headless);
    ASSERT_TRUE(d.Open("headless", 640, 480)) << d.LastError();
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 480);
    HWND w = MakeWindow(100, 50, 200, 100);
    // The window must get its WM_PAINT before the picture is taken, or the blue area would be
    // missing.
    EXPECT_TRUE(d.Pump());
    EXPECT_FALSE(Of(WM_PAINT).empty());

    std::string path = TempPng("desktop");
    ASSERT_TRUE(d.SaveScreenshot(path)) << d.LastError();
    TRasterImage img = DecodePngFile(path);
    ASSERT_EQ(img.Width, 640);
    ASSERT_EQ(img.Height, 480);
    EXPECT_EQ(PixelOf(img, 10, 10), kDesk);
    // Desktop (150,60) is client (50,10), inside the 100 by 50 fill; (250,120) below is client
    // (150,70), outside it.
    EXPECT_EQ(PixelOf(img, 150, 60), kBlue);   // painted
    EXPECT_EQ(PixelOf(img, 250, 120), kRed);   // erased only
    // The window's last pixel: 100 + 200 - 1 = 299 and 50 + 100 - 1 = 149. One step further on
    // both axes is desktop again.
    EXPECT_EQ(PixelOf(img, 299, 149), kRed);
    EXPECT_EQ(PixelOf(img, 300, 150), kDesk);  // just outside
    std::remove(path.c_str());

    std::string wpath = TempPng("window");
    String err;
    ASSERT_TRUE(SaveWindowScreenshot(w, wpath, &err)) << err;
    TRasterImage wi = DecodePngFile(wpath);
    ASSERT_EQ(wi.Width, 200);
    ASSERT_EQ(wi.Height, 100);
    // A window picture has its own origin, so the window's corner is at (0,0) here and not at
    // (100,50).
    EXPECT_EQ(PixelOf(wi, 0, 0), kBlue);
    EXPECT_EQ(PixelOf(wi, 199, 99), kRed);
    std::remove(wpath.c_str());

    // Bad requests fail with a reason and write nothing.
    EXPECT_FALSE(SaveWindowScreenshot(0x7FFFFFF0u, wpath, &err));
    EXPECT_FALSE(err.empty());
    EXPECT_FALSE(d.SaveScreenshot("/nonexistent-folder-of-talvenor/x.png"));
    EXPECT_FALSE(d.LastError().empty());
    EXPECT_FALSE(d.Open("again", 10, 10));  // already open
    // Closed first, so that the next Open is refused for its zero width and not because the
    // display is still open.
    d.Close();
    EXPECT_FALSE(d.Open("bad size", 0, 100));
    EXPECT_FALSE(d.IsOpen());
}

TEST_F(DisplayTest, HeadlessRunLoopEndsIdleOrOnQuitWithTheManualClock) {
    TDisplay d;
    ASSERT_TRUE(d.Open("headless", 320, 200));
    // Nothing can arrive while time stands still: the loop says so instead of hanging.
    EXPECT_EQ(RunDisplayLoop(d), RunResult::Idle);
    // A timer that falls due when the loop's turn advances the clock still fires.
    HWND w = MakeWindow(0, 0, 50, 50);
    SetTimer(w, 7, 100, nullptr);
    int turns = 0;
    // The first turn moves the clock 150 past a timer of 100, which makes it due once. Later turns
    // add no time, so the loop ends Idle although the timer is still set.
    EXPECT_EQ(RunDisplayLoop(d, [&] {
                  if (++turns == 1) Clock::Advance(150);
                  return true;
              }),
              RunResult::Idle);
    ASSERT_EQ(Of(WM_TIMER).size(), 1u);
    EXPECT_EQ(Of(WM_TIMER)[0].wParam, 7u);
    KillTimer(w, 7);
    // Posted before the loop starts, so the loop finds the quit waiting and passes its code 3 on
    // to ExitCode.
    PostQuitMessage(3);
    EXPECT_EQ(RunDisplayLoop(d), RunResult::Quit);
    EXPECT_TRUE(d.QuitReceived());
    EXPECT_EQ(d.ExitCode(), 3);
    // The quit already received decides the result, even with a callback that returns false.
    EXPECT_EQ(RunDisplayLoop(d, [] { return false; }), RunResult::Quit);
}

TEST(DisplayMapping, SdlKeysAndCursorsMapToTheWindowSystemsCodes) {
    // SDL names letter keys by their lower case character, while virtual key codes use the upper
    // case one, so the mapping has to change case.
    EXPECT_EQ(VirtualKeyOfSdlKey(SDLK_a), static_cast<UINT>('A'));
    EXPECT_EQ(VirtualKeyOfSdlKey(SDLK_z), static_cast<UINT>('Z'));
    EXPECT_EQ(VirtualKeyOfSdlKey(SDLK_7), static_cast<UINT>('7'));
    EXPECT_EQ(VirtualKeyOfSdlKey(SDLK_F10), static_cast<UINT>(VK_F10));
    // Left and right modifiers come out as the one general code for Shift, Control or Alt.
    EXPECT_EQ(VirtualKeyOfSdlKey(SDLK_RSHIFT), static_cast<UINT>(VK_SHIFT));
    EXPECT_EQ(VirtualKeyOfSdlKey(SDLK_LCTRL), static_cast<UINT>(VK_CONTROL));
    EXPECT_EQ(VirtualKeyOfSdlKey(SDLK_RALT), static_cast<UINT>(VK_MENU));
    EXPECT_EQ(VirtualKeyOfSdlKey(SDLK_KP_ENTER), static_cast<UINT>(VK_RETURN));
    EXPECT_EQ(VirtualKeyOfSdlKey(SDLK_KP_5), static_cast<UINT>(VK_NUMPAD5));
    EXPECT_EQ(VirtualKeyOfSdlKey(SDLK_PAGEDOWN), static_cast<UINT>(VK_NEXT));
    EXPECT_EQ(VirtualKeyOfSdlKey(SDLK_SEMICOLON), static_cast<UINT>(VK_OEM_1));
    EXPECT_EQ(VirtualKeyOfSdlKey(SDLK_QUOTE), static_cast<UINT>(VK_OEM_7));
    // A key without a counterpart gives 0, which is no valid virtual key.
    EXPECT_EQ(VirtualKeyOfSdlKey(SDLK_AC_BACK), 0u);
    EXPECT_EQ(SdlSystemCursorOf(32513), SDL_SYSTEM_CURSOR_IBEAM);
    EXPECT_EQ(SdlSystemCursorOf(32644), SDL_SYSTEM_CURSOR_SIZEWE);
    EXPECT_EQ(SdlSystemCursorOf(32649), SDL_SYSTEM_CURSOR_HAND);
    // Both 0 and an unknown id fall back to the arrow, so a cursor is always available.
    EXPECT_EQ(SdlSystemCursorOf(0), SDL_SYSTEM_CURSOR_ARROW);
    EXPECT_EQ(SdlSystemCursorOf(12345), SDL_SYSTEM_CURSOR_ARROW);
}

// ---------------------------------------------------------------------------
// The SDL back end under a private X server started (and always ended) here.

bool Exists(const std::string& path) {
    struct stat st;
    // Succeeds for any kind of entry, which lets the same check serve the server program, its
    // socket and its lock file.
    return ::stat(path.c_str(), &st) == 0;
}

// Owns one Xvfb process and the DISPLAY variable for its lifetime. The constructor looks for a
// free display number and points DISPLAY at it; the destructor restores the variable and stops the
// server. Declare it before any TDisplay that uses it, so that the display is destroyed first.
// Check Up before use; Why gives the reason when it is false.
class XServer {
public:
    XServer() {
        const char* xvfb = "/usr/bin/Xvfb";
        if (!Exists(xvfb)) {
            why_ = "Xvfb is not installed";
            return;
        }
        // Tries displays 97 to 126 and ends at the first server that comes up, since pid_ is then
        // set.
        for (int n = 97; n < 127 && !pid_; ++n) {
            std::string sock = "/tmp/.X11-unix/X" + std::to_string(n);
            if (Exists(sock) || Exists("/tmp/.X" + std::to_string(n) + "-lock")) continue;  // taken
            std::string name = ":" + std::to_string(n);
            pid_t pid = fork();
            if (pid < 0) break;
            if (pid == 0) {
                // Ends with the test, even when the test itself dies (SIGTERM lets it remove its
                // socket and lock file).
                prctl(PR_SET_PDEATHSIG, SIGTERM);
                if (getppid() == 1) _exit(127);  // the test is already gone
                FILE* null = std::fopen("/dev/null", "w");
                if (null) {
                    dup2(fileno(null), 1);
                    dup2(fileno(null), 2);
                }
                // With -noreset the server keeps its state when its last client disconnects, so a
                // client can come and go before the one that matters.
                execl(xvfb, "Xvfb", name.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp", "-noreset",
                      static_cast<char*>(nullptr));
                // Reached only when execl fails. _exit skips the exit handlers and buffered output
                // inherited from the test process, which must not run twice.
                _exit(127);
            }
            // Bounded wait for the server's socket.
            bool up = false;
            // At most 500 waits of 20 ms, about 10 seconds, and it goes on as soon as the socket
            // appears.
            for (int i = 0; i < 500 && !up; ++i) {
                if (waitpid(pid, nullptr, WNOHANG) == pid) break;  // it gave up (display taken)
                up = Exists(sock);
                if (!up) usleep(20000);
            }
            if (up) {
                pid_ = pid;
                display_ = name;
            } else {
                Stop(pid);
            }
        }
        if (!pid_) {
            why_ = "Xvfb did not start";
            return;
        }
        const char* old = std::getenv("DISPLAY");
        // Remembered apart from the text, so that a DISPLAY that was never set is removed again
        // instead of becoming an empty one.
        hadDisplay_ = old != nullptr;
        // Copied, because the setenv below may invalidate the pointer from getenv.
        if (old) oldDisplay_ = old;
        setenv("DISPLAY", display_.c_str(), 1);
    }
    ~XServer() {
        // Without a server the constructor never touched DISPLAY, so there is nothing to restore.
        if (!pid_) return;
        if (hadDisplay_)
            setenv("DISPLAY", oldDisplay_.c_str(), 1);
        else
            unsetenv("DISPLAY");
        Stop(pid_);
    }
    bool Up() const { return pid_ != 0; }
    const std::string& Why() const { return why_; }

private:
    static void Stop(pid_t pid) {
        if (waitpid(pid, nullptr, WNOHANG) == pid) return;
        // SIGTERM lets the server remove its socket and lock file. It gets 250 waits of 20 ms,
        // about 5 seconds, before SIGKILL, and the last waitpid then collects it so that no zombie
        // remains.
        kill(pid, SIGTERM);
        for (int i = 0; i < 250; ++i) {
            if (waitpid(pid, nullptr, WNOHANG) == pid) return;
            usleep(20000);
        }
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
    }
    pid_t pid_ = 0;
    std::string display_;
    std::string why_;
    bool hadDisplay_ = false;
    std::string oldDisplay_;
};

// SDL copies the event into its queue, so a local is enough. A result of 0 means an event filter
// dropped it, which fails here just like an error.
void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

SDL_Event MouseButton(uint32_t windowId, bool down, int x, int y) {
    SDL_Event e{};
    e.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    e.button.windowID = windowId;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    // Stays 1 even for the second of two quick clicks, so a double click can only come from the
    // window system's own timing.
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event Key(uint32_t windowId, bool down, SDL_Keycode sym) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = windowId;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = sym;
    // Looked up from the key code through SDL's current layout, so both fields describe the same
    // key.
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    return e;
}

SDL_Event Text(uint32_t windowId, const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    e.text.windowID = windowId;
    // The event holds the text in a fixed array; snprintf cuts longer text to fit and still ends
    // it with a zero.
    std::snprintf(e.text.text, sizeof e.text.text, "%s", utf8);
    return e;
}

TEST_F(DisplayTest, SdlWindowShowsTheDesktopAndFeedsItInput) {
    XServer x;
    if (!x.Up()) GTEST_SKIP() << "No X server for the SDL back end: " << x.Why();
    {
        // With the headless setting off, the private server counts as a display.
        std::string old = std::getenv("TALVENOR_HEADLESS") ? std::getenv("TALVENOR_HEADLESS") : "";
        // The setting is taken away only for the DisplayAvailable call and put back before a
        // possible skip, so the later test that depends on it still finds it.
        unsetenv("TALVENOR_HEADLESS");
        bool available = DisplayAvailable();
        if (!old.empty()) setenv("TALVENOR_HEADLESS", old.c_str(), 1);
        if (!available) GTEST_SKIP() << "SDL2 cannot open the display " << std::getenv("DISPLAY");
    }
    TDisplay d(DisplayKind::Sdl);
    if (!d.Open("Talvenor display test", 640, 480)) GTEST_SKIP() << "SDL2 cannot open a display: " << d.LastError();
    ASSERT_NE(d.SdlWindowId(), 0u);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 640);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 480);

    HWND w = MakeWindow(100, 50, 200, 100);
    ASSERT_TRUE(d.Pump());
    DesktopImage shown = d.Shown();
    ASSERT_EQ(shown.Width, 640);
    ASSERT_EQ(shown.Height, 480);
    EXPECT_EQ(shown.ColorAt(10, 10), kDesk);
    EXPECT_EQ(shown.ColorAt(150, 60), kBlue);
    EXPECT_EQ(shown.ColorAt(250, 120), kRed);
    EXPECT_EQ(shown.ColorAt(300, 150), kDesk);

    // An unchanged desktop is not drawn again.
    int redraws = d.RedrawCount();
    d.Pump();
    d.Pump();
    EXPECT_EQ(d.RedrawCount(), redraws);

    // A click pushed into SDL's queue reaches the window at its client point.
    uint32_t id = d.SdlWindowId();
    g_log.clear();
    Push(MouseButton(id, true, 130, 70));
    Push(MouseButton(id, false, 130, 70));
    ASSERT_TRUE(d.Pump());
    auto downs = Of(WM_LBUTTONDOWN);
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_EQ(downs[0].hwnd, w);
    // Desktop (130,70) less the window's corner (100,50) gives client (30,20).
    EXPECT_EQ(GET_X_LPARAM(downs[0].lParam), 30);
    EXPECT_EQ(GET_Y_LPARAM(downs[0].lParam), 20);
    EXPECT_EQ(Of(WM_LBUTTONUP).size(), 1u);
    EXPECT_EQ(GetFocus(), w);

    // A second click at once is a double click by the window system's rule (SDL's own
    // click count says 1); the wheel reaches the focus window in WHEEL_DELTA units.
    g_log.clear();
    // The clock has not moved since the first click and the class has CS_DBLCLKS, so this press
    // becomes WM_LBUTTONDBLCLK in place of a second WM_LBUTTONDOWN. The one pixel shift gives
    // client x 31, which tells the two presses apart.
    Push(MouseButton(id, true, 131, 70));
    Push(MouseButton(id, false, 131, 70));
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.windowID = id;
    // Two notches towards the user; with WHEEL_DELTA at 120 the message carries -240. The earlier
    // click gave w the focus.
    wheel.wheel.y = -2;
    wheel.wheel.direction = SDL_MOUSEWHEEL_NORMAL;
    Push(wheel);
    ASSERT_TRUE(d.Pump());
    EXPECT_TRUE(Of(WM_LBUTTONDOWN).empty());
    ASSERT_EQ(Of(WM_LBUTTONDBLCLK).size(), 1u);
    EXPECT_EQ(GET_X_LPARAM(Of(WM_LBUTTONDBLCLK)[0].lParam), 31);
    auto wheels = Of(WM_MOUSEWHEEL);
    ASSERT_EQ(wheels.size(), 1u);
    EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheels[0].wParam), -2 * WHEEL_DELTA);

    // The pointer leaving the real window leaves every window under it.
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.windowID = id;
    // Desktop (140,80) lies inside w. The pointer has to be there before TrackMouseEvent asks for
    // a leave message.
    motion.motion.x = 140;
    motion.motion.y = 80;
    Push(motion);
    ASSERT_TRUE(d.Pump());
    TRACKMOUSEEVENT tme;
    tme.dwFlags = TME_LEAVE;
    tme.hwndTrack = w;
    ASSERT_TRUE(TrackMouseEvent(&tme));
    g_log.clear();
    SDL_Event leave{};
    leave.type = SDL_WINDOWEVENT;
    leave.window.windowID = id;
    leave.window.event = SDL_WINDOWEVENT_LEAVE;
    Push(leave);
    ASSERT_TRUE(d.Pump());
    EXPECT_EQ(Of(WM_MOUSELEAVE).size(), 1u);

    // The window system's cursor shape becomes SDL's cursor.
    SetCursor(LoadCursor(0, IDC_IBEAM));
    d.Pump();
    // SDL gives no shape to read back, so the test only checks that the current cursor is no
    // longer the default one.
    EXPECT_NE(SDL_GetCursor(), SDL_GetDefaultCursor());
    SetCursor(LoadCursor(0, IDC_ARROW));
    d.Pump();

    // A key brings its WM_KEYDOWN and one WM_CHAR (SDL's text for the same key is not
    // a second character); committed input-method text arrives as code points.
    g_log.clear();
    Push(Key(id, true, SDLK_a));
    Push(Text(id, "a"));
    Push(Key(id, false, SDLK_a));
    // Text with no key press before it, as an input method commits it. The three UTF-8 bytes must
    // arrive as a single WM_CHAR.
    Push(Text(id, "\xE7\xA8\x8E"));  // U+7A0E
    ASSERT_TRUE(d.Pump());
    auto keys = Of(WM_KEYDOWN);
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].wParam, static_cast<WPARAM>('A'));
    EXPECT_EQ(Of(WM_KEYUP).size(), 1u);
    auto chars = Of(WM_CHAR);
    // One from the A key and one from the committed text; a third would mean that SDL's "a" was
    // counted as well.
    ASSERT_EQ(chars.size(), 2u);
    EXPECT_EQ(chars[0].wParam, static_cast<WPARAM>('a'));
    EXPECT_EQ(chars[1].wParam, 0x7A0Eu);

    // Shift held through SDL is the window system's shift state.
    Push(Key(id, true, SDLK_LSHIFT));
    ASSERT_TRUE(d.Pump());
    // The high bit of the state means the key is down. Press and release are pumped separately,
    // because a single pump would handle both before the state could be checked.
    EXPECT_TRUE(GetKeyState(VK_SHIFT) & 0x8000);
    Push(Key(id, false, SDLK_LSHIFT));
    ASSERT_TRUE(d.Pump());
    EXPECT_FALSE(GetKeyState(VK_SHIFT) & 0x8000);

    // The clipboard goes both ways.
    ASSERT_TRUE(SetClipboardText("\xE4\xBB\x8E\xE7\xAA\x97\xE5\x8F\xA3"));
    d.Pump();
    char* real = SDL_GetClipboardText();
    ASSERT_NE(real, nullptr);
    EXPECT_STREQ(real, "\xE4\xBB\x8E\xE7\xAA\x97\xE5\x8F\xA3");
    // SDL hands out an allocated copy, which the caller must release with SDL_free.
    SDL_free(real);
    ASSERT_EQ(SDL_SetClipboardText("from the desktop"), 0) << SDL_GetError();
    SDL_Event clip{};
    clip.type = SDL_CLIPBOARDUPDATE;
    Push(clip);
    d.Pump();
    EXPECT_EQ(GetClipboardText(), "from the desktop");

    // The desktop follows the window's size, and the larger desktop is shown.
    SDL_SetWindowSize(SDL_GetWindowFromID(id), 800, 600);
    // The new size comes back as an event, so events are pumped until the width changes, with a
    // limit of 300 rounds so that a lost resize fails the checks below instead of hanging.
    for (int i = 0; i < 300 && GetSystemMetrics(SM_CXSCREEN) != 800; ++i) d.PumpEvents(10);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 800);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 600);
    RECT work{};
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_EQ(work.right, 800);
    d.Pump();
    shown = d.Shown();
    ASSERT_EQ(shown.Width, 800);
    // This point lies outside the old 640 by 480 area, so it can only be right if the larger
    // desktop is really drawn. The window keeps its place.
    EXPECT_EQ(shown.ColorAt(700, 500), kDesk);
    EXPECT_EQ(shown.ColorAt(150, 60), kBlue);

    // Closing the real window ends the run loop.
    SDL_Event close{};
    close.type = SDL_WINDOWEVENT;
    close.window.windowID = id;
    close.window.event = SDL_WINDOWEVENT_CLOSE;
    // Left in the queue on purpose: the run loop itself has to pick it up and report Closed.
    Push(close);
    EXPECT_EQ(RunDisplayLoop(d), RunResult::Closed);
    EXPECT_TRUE(d.WindowClosed());
    d.Close();
    EXPECT_FALSE(d.IsOpen());
}

TEST_F(DisplayTest, SdlThatCannotOpenSaysWhyAndLeavesTheScreenAsItWas) {
    // SDL knows no video driver of this name, so its start-up fails whether or not the machine has
    // a display.
    setenv("SDL_VIDEODRIVER", "talvenor-no-such-driver", 1);
    TDisplay d(DisplayKind::Sdl);
    EXPECT_FALSE(d.Open("unopenable", 640, 480));
    unsetenv("SDL_VIDEODRIVER");
    EXPECT_FALSE(d.IsOpen());
    EXPECT_NE(d.LastError().find("SDL"), std::string::npos) << d.LastError();
    // Still the size from SetUp, not the 640 by 480 asked for: a failed Open must not resize the
    // desktop.
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 800);
    EXPECT_TRUE(d.Pump());  // a closed display still runs the window system
}

TEST_F(DisplayTest, HeadlessSettingKeepsTheHostOffTheRealDisplay) {
    // The tests run with TALVENOR_HEADLESS=1: the host must not open a real window.
    const char* env = std::getenv("TALVENOR_HEADLESS");
    if (!env || std::string(env) != "1") GTEST_SKIP() << "TALVENOR_HEADLESS is not set to 1 here";
    EXPECT_FALSE(DisplayAvailable());
    EXPECT_EQ(PreferredDisplayKind(), DisplayKind::Headless);
}

}  // namespace
