// The display object, the headless back end, screenshots and the run loop.
#include "Display.h"

#include <cstdlib>
#include <cstring>

#include "Clock.h"
#include "DisplayInternal.h"
#include "Windows.h"

using displayimpl::Backend;

namespace {

// No input of its own: the window system is the whole display. What it shows is kept
// up to date from the rectangles that changed since it last looked.
class HeadlessBackend : public Backend {
public:
    // Forgets the last picture so that the first Redraw after opening copies the whole desktop; it
    // cannot fail.
    bool Open(const String&, int, int, String&) override {
        shown_ = DesktopImage{};
        since_ = 0;
        return true;
    }
    void Close() override {}
    void PumpEvents(int) override {}
    void Redraw(bool force) override {
        // PresentDesktop gets the number it returned last time and reports what changed since; 0
        // asks for the whole picture. Its new return value becomes the starting point of the next
        // call.
        since_ = PresentDesktop(force ? 0 : since_, [&](const uint32_t* px, int w, int h, const std::vector<RECT>& rects) {
            // A new size shifts the start of every row, so patching rectangles would put pixels in
            // the wrong place; the whole picture is copied instead. The first call after Open
            // takes this path too, as shown_ is then 0 x 0.
            if (w != shown_.Width || h != shown_.Height) {
                shown_.Width = w;
                shown_.Height = h;
                shown_.Pixels.assign(px, px + static_cast<size_t>(w) * h);
                return;
            }
            // Copies row by row, four bytes a pixel. With w = 100, the rectangle left 10, top 2,
            // right 14, bottom 4 copies 16 bytes at pixel index 210 and 16 at 310.
            for (const RECT& r : rects)
                for (LONG y = r.top; y < r.bottom; ++y)
                    std::memcpy(&shown_.Pixels[static_cast<size_t>(y) * w + r.left], px + static_cast<size_t>(y) * w + r.left,
                                static_cast<size_t>(r.right - r.left) * 4);
        });
    }
    // No real window can be closed here, so a headless run loop never ends with RunResult::Closed.
    bool Closed() const override { return false; }
    DesktopImage Shown() override {
        // Catches up first, so a caller gets the current desktop even when nothing was pumped
        // since the last change.
        Redraw(false);
        return shown_;
    }
    uint32_t WindowId() const override { return 0; }
    int RedrawCount() const override { return 0; }

private:
    DesktopImage shown_;
    uint64_t since_ = 0;
};

// A window procedure can keep posting to itself; a pump hands control back after this
// many messages so the display's own events still flow.
constexpr int kMaxMessagesPerPump = 100000;

// Turns an encoder exception into a false result with its text in error. On success error keeps
// what it held before.
bool WritePng(const DesktopImage& image, const String& fileName, String& error) {
    if (image.Width <= 0 || image.Height <= 0) {
        error = "Nothing to write: the picture is empty";
        return false;
    }
    try {
        EncodePngFile(DesktopImageToRaster(image), fileName);
        return true;
    } catch (const std::exception& e) {
        error = e.what();
        return false;
    }
}

}  // namespace

TRasterImage DesktopImageToRaster(const DesktopImage& image) {
    TRasterImage r;
    // An empty picture, or one with fewer pixels than its size claims, gives a default raster
    // image; the loop below would otherwise read past the end. The casts keep the product out of
    // int range limits.
    if (image.Width <= 0 || image.Height <= 0 ||
        image.Pixels.size() < static_cast<size_t>(image.Width) * static_cast<size_t>(image.Height))
        return r;
    r.Width = image.Width;
    r.Height = image.Height;
    r.Pixels.resize(static_cast<size_t>(image.Width) * image.Height * 4);
    uint8_t* out = r.Pixels.data();
    for (size_t i = 0, n = static_cast<size_t>(image.Width) * image.Height; i < n; ++i) {
        // The low byte goes out first: 0xFF336699 becomes 99 66 33 in hex, then 255. The source's
        // own top byte is dropped, which makes the result opaque.
        uint32_t p = image.Pixels[i];
        *out++ = static_cast<uint8_t>(p);
        *out++ = static_cast<uint8_t>(p >> 8);
        *out++ = static_cast<uint8_t>(p >> 16);
        *out++ = 255;
    }
    r.HasAlpha = false;
    return r;
}

bool SaveDesktopScreenshot(const String& fileName, String* error) {
    String e;
    bool ok = WritePng(CaptureDesktop(), fileName, e);
    if (!ok && error) *error = e;
    return ok;
}

// Tells three failures apart: a handle that is no window, a window with no visible part, and a
// picture that cannot be written. *error is touched only on failure.
bool SaveWindowScreenshot(HWND hwnd, const String& fileName, String* error) {
    String e;
    bool ok = false;
    if (!IsWindow(hwnd)) {
        e = "Not a window";
    } else {
        DesktopImage img = CaptureWindow(hwnd);
        if (img.Width <= 0 || img.Height <= 0)
            e = "The window shows nothing on the screen";
        else
            ok = WritePng(img, fileName, e);
    }
    if (!ok && error) *error = e;
    return ok;
}

bool DisplayAvailable() {
    // Only the exact text "1" forces headless; "0" or "true" does not. The test comes first, so a
    // forced headless run never initialises SDL.
    const char* headless = std::getenv("TALVENOR_HEADLESS");
    if (headless && std::strcmp(headless, "1") == 0) return false;
    return displayimpl::SdlVideoAvailable();
}

DisplayKind PreferredDisplayKind() { return DisplayAvailable() ? DisplayKind::Sdl : DisplayKind::Headless; }

// ---------------------------------------------------------------------------

struct TDisplay::Impl {
    DisplayKind kind = DisplayKind::Headless;
    // Set in the constructor and kept for the object's life, so it may be called on a closed
    // display, as RedrawCount does.
    std::unique_ptr<Backend> backend;
    bool open = false;
    bool quit = false;
    // Stays 0 until Pump takes out a WM_QUIT. Close keeps it, so it can still be read afterwards;
    // the next Open resets it.
    int exitCode = 0;
    String error;
};

TDisplay::TDisplay(DisplayKind kind) : FImpl(std::make_unique<Impl>()) {
    FImpl->kind = kind;
    if (kind == DisplayKind::Sdl)
        FImpl->backend = displayimpl::MakeSdlBackend();
    else
        FImpl->backend = std::make_unique<HeadlessBackend>();
}

TDisplay::~TDisplay() { Close(); }

DisplayKind TDisplay::Kind() const { return FImpl->kind; }

bool TDisplay::Open(const String& title, int width, int height) {
    if (FImpl->open) {
        FImpl->error = "The display is already open";
        return false;
    }
    // Besides non-positive sizes, anything over 16384 in either direction is refused, before any
    // state or the screen size changes.
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384) {
        FImpl->error = "Display size out of range: " + std::to_string(width) + " x " + std::to_string(height);
        return false;
    }
    FImpl->error.clear();
    FImpl->quit = false;
    FImpl->exitCode = 0;
    // The screen size is set before the back end opens, because a real window may come out at
    // another size and the back end then corrects it. The old size is kept to undo the change when
    // opening fails.
    int oldW = GetSystemMetrics(SM_CXSCREEN), oldH = GetSystemMetrics(SM_CYSCREEN);
    SetScreenSize(width, height);
    if (!FImpl->backend->Open(title, width, height, FImpl->error)) {
        SetScreenSize(oldW, oldH);
        return false;
    }
    FImpl->open = true;
    return true;
}

bool TDisplay::IsOpen() const { return FImpl->open; }

void TDisplay::Close() {
    if (!FImpl->open) return;
    FImpl->backend->Close();
    FImpl->open = false;
}

void TDisplay::PumpEvents(int waitMs) {
    if (!FImpl->open) return;
    FImpl->backend->PumpEvents(waitMs < 0 ? 0 : waitMs);
    FImpl->backend->Redraw(false);
}

bool TDisplay::Pump() {
    // A display that is not open still dispatches messages below; only its own events and the
    // redraw are skipped.
    if (FImpl->open) FImpl->backend->PumpEvents(0);
    MSG m;
    // Counts over both loops, so the limit holds for the whole pump and not for one pass over the
    // queue.
    int n = 0;
    do {
        while (n < kMaxMessagesPerPump && PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
            ++n;
            // WM_QUIT is not dispatched. The flag ends both loops and stays set until the next
            // Open, so later calls return false as well.
            if (m.message == WM_QUIT) {
                FImpl->quit = true;
                FImpl->exitCode = static_cast<int>(m.wParam);
                break;
            }
            TranslateMessage(&m);
            DispatchMessage(&m);
        }
        // Routing the last input can post a message (a mouse leave) after the queue
        // looked empty; the pump leaves nothing waiting.
    } while (!FImpl->quit && n < kMaxMessagesPerPump && (GetQueueStatus(QS_ALLPOSTMESSAGE) & 0xFFFF));
    if (FImpl->open) FImpl->backend->Redraw(false);
    return !FImpl->quit && !WindowClosed();
}

bool TDisplay::QuitReceived() const { return FImpl->quit; }
bool TDisplay::WindowClosed() const { return FImpl->open && FImpl->backend->Closed(); }
int TDisplay::ExitCode() const { return FImpl->exitCode; }

DesktopImage TDisplay::Shown() {
    // With no back end open, the composed desktop stands in for what a display would show.
    if (!FImpl->open) return CaptureDesktop();
    return FImpl->backend->Shown();
}

bool TDisplay::SaveScreenshot(const String& fileName) { return WritePng(Shown(), fileName, FImpl->error); }

uint32_t TDisplay::SdlWindowId() const { return FImpl->open ? FImpl->backend->WindowId() : 0; }
int TDisplay::RedrawCount() const { return FImpl->backend->RedrawCount(); }
const String& TDisplay::LastError() const { return FImpl->error; }

// ---------------------------------------------------------------------------

RunResult RunDisplayLoop(TDisplay& display, const std::function<bool()>& turn) {
    for (;;) {
        // A WM_QUIT wins when the window was closed in the same turn, so the exit code is not
        // lost.
        if (!display.Pump()) return display.QuitReceived() ? RunResult::Quit : RunResult::Closed;
        if (turn && !turn()) return RunResult::Stopped;
        // Asked after turn, which may itself have posted messages; these are then handled at once
        // instead of after a wait.
        bool waiting = (GetQueueStatus(QS_ALLINPUT) & 0xFFFF) != 0;
        if (waiting) continue;
        // An open SDL display waits on SDL's events even with the manual clock, as real input can
        // still arrive. It therefore never reports Idle.
        if (display.Kind() == DisplayKind::Sdl && display.IsOpen()) {
            display.PumpEvents(10);
        } else if (Clock::IsManual()) {
            // Time stands still: nothing can arrive while we wait.
            return RunResult::Idle;
        } else {
            // Wakes early when input or a message arrives; otherwise the loop takes another turn
            // after 10 ms.
            MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        }
    }
}
