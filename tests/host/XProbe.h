// Reading a window back through X, apart from the platform's headers (Xlib's names
// collide with the class library's).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct TXShot {
    int Width = 0, Height = 0;
    std::vector<uint32_t> Pixels;  // 0x00RRGGBB, rows top-down
    uint32_t At(int X, int Y) const {
        return X < 0 || Y < 0 || X >= Width || Y >= Height ? 0 : Pixels[static_cast<size_t>(Y) * Width + X] & 0xFFFFFF;
    }
};

// Nil when the display cannot be opened.
void* XProbeOpen(const std::string& Display);
void XProbeClose(void* Dpy);
// The window's pixels; empty when it cannot be read.
TXShot XProbeGrab(void* Dpy, unsigned long Window);
