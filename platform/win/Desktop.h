// The desktop picture: the compositor stacks the top-level windows' surfaces
// (per-pixel alpha for layered windows, masks for window regions) over the desktop
// colour. Tests capture it; the display back ends show it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "WinDef.h"

struct DesktopImage {
    int Width = 0;
    int Height = 0;
    std::vector<uint32_t> Pixels;  // 0xAARRGGBB (BGRA bytes in memory), rows top-down
    uint32_t At(int x, int y) const {
        return x >= 0 && y >= 0 && x < Width && y < Height ? Pixels[static_cast<size_t>(y) * Width + x] : 0;
    }
    // The pixel as a COLORREF (0x00BBGGRR), alpha dropped.
    COLORREF ColorAt(int x, int y) const {
        uint32_t p = At(x, y);
        return RGB(static_cast<BYTE>(p >> 16), static_cast<BYTE>(p >> 8), static_cast<BYTE>(p));
    }
};

// The screen as composed now (opaque).
DesktopImage CaptureDesktop();
// One window as it shows on the screen: its area of the composed screen.
DesktopImage CaptureWindow(HWND hwnd);
// The window's own surface (top-level windows: everything painted into it; a layered
// window with a pushed image: that image, premultiplied).
DesktopImage CaptureWindowSurface(HWND hwnd);

void SetDesktopColor(COLORREF color);
// Increases with every change that may alter the composed screen (paint, move,
// show, hide, push); a back end redraws when it differs from the last one shown.
uint64_t DesktopGeneration();

// Brings the composed screen up to date and shows a back end what changed since its
// last look: show(pixels, width, height, rects) gets the screen (rows of width pixels)
// and the rectangles that changed since the compose numbered `since` (the whole screen
// for 0, a number too old, or a resize). It runs under the window system's lock and
// must not call the window system. Returns the number to pass next time.
using DesktopShowFn = std::function<void(const uint32_t* pixels, int width, int height, const std::vector<RECT>& rects)>;
uint64_t PresentDesktop(uint64_t since, const DesktopShowFn& show);
