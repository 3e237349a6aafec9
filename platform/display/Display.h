// Display back ends: where the composed desktop is shown and where real input comes from.
//
// Headless (tests, hosts without a display): nothing is shown; the desktop lives only in
// the window system and can be written to PNG files. Time is whatever the clock says, so
// with the manual clock everything is deterministic.
//
// SDL: one real window that shows the desktop and feeds the window system the mouse,
// keyboard, committed input-method text, clipboard and cursor shape; the desktop takes
// the window's size.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "Desktop.h"
#include "Pictures.h"
#include "System.h"
#include "WinDef.h"

enum class DisplayKind { Headless, Sdl };

// True when a real display can be used: TALVENOR_HEADLESS is not "1" and SDL can open
// its video device.
bool DisplayAvailable();
// Sdl when DisplayAvailable(), else Headless.
DisplayKind PreferredDisplayKind();

// The picture as a raster image (opaque BGRA), for PNG writing and comparisons.
TRasterImage DesktopImageToRaster(const DesktopImage& image);
// Write the composed desktop, or one window as it shows on it, to a PNG file. False
// (with the reason in *error when given) when the window does not exist, shows nothing,
// or the file cannot be written.
bool SaveDesktopScreenshot(const String& fileName, String* error = nullptr);
bool SaveWindowScreenshot(HWND hwnd, const String& fileName, String* error = nullptr);

// The virtual-key code (VK_...) for an SDL key code (SDL_Keycode), or 0 when the key has
// none. Left and right modifier keys map to VK_SHIFT, VK_CONTROL and VK_MENU.
UINT VirtualKeyOfSdlKey(int32_t sdlKeycode);
// The IDC_ cursor number's nearest SDL system cursor (SDL_SystemCursor), arrow for 0
// and unknown numbers.
int SdlSystemCursorOf(int idcShape);

class TDisplay {
public:
    explicit TDisplay(DisplayKind kind = DisplayKind::Headless);
    ~TDisplay();
    TDisplay(const TDisplay&) = delete;
    TDisplay& operator=(const TDisplay&) = delete;

    DisplayKind Kind() const;
    // Sets the screen size to width x height and, for SDL, opens the real window. False
    // (reason in LastError) when SDL cannot open it or the size is not positive; the
    // display then stays closed. Only one SDL display can be open at a time.
    bool Open(const String& title, int width, int height);
    bool IsOpen() const;
    void Close();

    // Feeds the display's waiting events into the window system as input (waiting up to
    // waitMs for the first one; headless: nothing) and redraws when the desktop changed.
    // Dispatches no messages: for a caller with its own message loop, e.g. the
    // application's OnIdle with Done = false and a wait of 10 ms, which keeps the real
    // window alive inside modal loops too.
    void PumpEvents(int waitMs = 0);
    // PumpEvents(0), then retrieves and dispatches every waiting message, then redraws.
    // False once WM_QUIT came out (the message is consumed: ExitCode holds its code) or
    // the real window was closed.
    bool Pump();
    bool QuitReceived() const;
    bool WindowClosed() const;
    int ExitCode() const;

    // The picture the display shows now: the SDL window's own pixels, or headless the
    // composed desktop.
    DesktopImage Shown();
    // Writes Shown() to a PNG file; false with LastError on failure.
    bool SaveScreenshot(const String& fileName);

    // The SDL window's id (for events a test pushes into SDL's queue); 0 headless.
    uint32_t SdlWindowId() const;
    // Redraws since Open (SDL); tells whether an unchanged desktop is redrawn.
    int RedrawCount() const;
    const String& LastError() const;

    struct Impl;

private:
    std::unique_ptr<Impl> FImpl;
};

enum class RunResult { Quit, Closed, Idle, Stopped };

// Runs the display and the window system together until WM_QUIT (Quit), the real window
// closes (Closed) or turn returns false (Stopped). Between turns it waits a little for
// display events or messages. Headless with the manual clock nothing can arrive while
// it waits, so it returns Idle as soon as no message is waiting.
RunResult RunDisplayLoop(TDisplay& display, const std::function<bool()>& turn = {});
