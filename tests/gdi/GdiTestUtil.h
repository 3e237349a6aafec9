// Small helpers shared by the graphics tests.
#pragma once

#include <cstdint>
#include <cstring>

#include "GdiInternal.h"

// A memory DC with a top-down 32-bit section of w x h, filled with `fill` (BGRA as a 32-bit value).
struct TestSurface {
    HDC dc = 0;
    HBITMAP bmp = 0;
    HGDIOBJ old = 0;
    uint32_t* bits = nullptr;
    int w = 0, h = 0;

    TestSurface(int width, int height, uint32_t fill = 0) : w(width), h(height) {
        dc = CreateCompatibleDC(0);
        BITMAPINFO bi{};
        bi.bmiHeader.biWidth = w;
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biBitCount = 32;
        void* p = nullptr;
        bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &p, 0, 0);
        bits = static_cast<uint32_t*>(p);
        old = SelectObject(dc, bmp);
        for (int i = 0; i < w * h; ++i) bits[i] = fill;
    }
    ~TestSurface() {
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
    TestSurface(const TestSurface&) = delete;
    TestSurface& operator=(const TestSurface&) = delete;

    uint32_t At(int x, int y) const { return bits[y * w + x]; }
    uint32_t Rgb(int x, int y) const { return At(x, y) & 0x00FFFFFFu; }
    uint8_t Alpha(int x, int y) const { return uint8_t(At(x, y) >> 24); }
};

// BGRA pixel value of an RGB colour with an alpha.
constexpr uint32_t Px(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 0) {
    return uint32_t(b) | (uint32_t(g) << 8) | (uint32_t(r) << 16) | (uint32_t(a) << 24);
}
