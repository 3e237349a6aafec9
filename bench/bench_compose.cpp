// Composing the desktop: a 1280 x 800 screen with ten top-level windows (opaque ones,
// layered ones with per-pixel and constant alpha, one with a window region), reported
// next to memcpy of the screen's bytes timed in the same run ("vs_memcpy": how many
// times slower than copying the desktop's bytes once). BM_ComposeDesktop composes the
// whole screen each time (BM_CaptureDesktop also copies it into a picture); BM_ComposeSmallChange repaints one button under a layered
// window and composes what that changed, against memcpy of the changed bytes, on the
// same scene at two screen sizes (the time should not depend on the screen's size).
#include <benchmark/benchmark.h>

#include <vector>

#include "BenchUtil.h"
#include "Desktop.h"
#include "Input.h"
#include "WinGdi.h"
#include "Windows.h"

namespace {

constexpr int kW = 1280, kH = 800;
constexpr size_t kScreenBytes = size_t(kW) * kH * 4;
constexpr int kButtonW = 120, kButtonH = 24;
constexpr COLORREF kDesktopColor = RGB(58, 110, 165);

constexpr const char* kClassNames[] = {"BenchCompose0", "BenchCompose1", "BenchCompose2", "BenchCompose3",
                                       "BenchCompose4"};

LRESULT PlainProc(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }

// A premultiplied 32-bit image with an alpha ramp, pushed with UpdateLayeredWindow.
void PushRamp(HWND hwnd, int w, int h, int x, int y) {
    HDC screen = GetDC(0);
    HDC mem = CreateCompatibleDC(screen);
    BITMAPINFO bi{};
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = -h;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(mem, &bi, DIB_RGB_COLORS, &bits, 0, 0);
    auto* px = static_cast<uint32_t*>(bits);
    for (int yy = 0; yy < h; ++yy)
        for (int xx = 0; xx < w; ++xx) {
            uint32_t a = static_cast<uint32_t>(xx * 255 / (w - 1));
            uint32_t r = 200 * a / 255, g = 80 * a / 255, b = 30 * a / 255;
            px[yy * w + xx] = (a << 24) | (r << 16) | (g << 8) | b;
        }
    HGDIOBJ old = SelectObject(mem, bmp);
    POINT dst{x, y}, src{0, 0};
    SIZE size{w, h};
    BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    UpdateLayeredWindow(hwnd, screen, &dst, &size, mem, &src, 0, &bf, ULW_ALPHA);
    SelectObject(mem, old);
    DeleteObject(bmp);
    DeleteDC(mem);
    ReleaseDC(0, screen);
}

struct Desktop {
    std::vector<HWND> windows;
    std::vector<HBRUSH> brushes;
    HWND button = 0;
    explicit Desktop(int screenW = kW, int screenH = kH) {
        SetScreenSize(screenW, screenH);
        const COLORREF colors[] = {RGB(240, 240, 240), RGB(30, 90, 160), RGB(200, 40, 40), RGB(40, 160, 60),
                                   RGB(250, 250, 200)};
        for (int i = 0; i < 5; ++i) {
            WNDCLASS wc;
            wc.lpfnWndProc = PlainProc;
            wc.hInstance = ThisModuleHandle();
            wc.lpszClassName = kClassNames[i];
            wc.hbrBackground = CreateSolidBrush(colors[i]);
            brushes.push_back(wc.hbrBackground);
            RegisterClass(&wc);
        }
        auto make = [&](int cls, DWORD ex, int x, int y, int w, int h) {
            HWND hw = CreateWindowEx(ex, kClassNames[cls], "", WS_POPUP | WS_VISIBLE, x, y, w, h, 0, 0,
                                     ThisModuleHandle(), nullptr);
            windows.push_back(hw);
            return hw;
        };
        // A main window over most of the screen, dialogs and pop-ups above it.
        HWND main = make(0, 0, 0, 0, 1280, 760);
        // A button of the main window, under the large layered window below.
        button = CreateWindowEx(0, kClassNames[2], "", WS_CHILD | WS_VISIBLE, 320, 200, kButtonW, kButtonH, main, 0,
                                ThisModuleHandle(), nullptr);
        make(1, 0, 40, 40, 600, 400);
        make(2, 0, 500, 200, 500, 350);
        make(3, 0, 900, 100, 300, 500);
        make(4, 0, 200, 500, 700, 250);
        // Layered with per-pixel alpha (drop shadows, balloons).
        HWND s1 = make(1, WS_EX_LAYERED, 0, 0, 620, 24);
        PushRamp(s1, 620, 24, 40, 440);
        HWND s2 = make(2, WS_EX_LAYERED, 0, 0, 24, 400);
        PushRamp(s2, 24, 400, 640, 50);
        HWND s3 = make(4, WS_EX_LAYERED, 0, 0, 400, 300);
        PushRamp(s3, 400, 300, 300, 150);
        // Layered with constant alpha.
        HWND fade = make(3, WS_EX_LAYERED, 700, 400, 400, 300);
        SetLayeredWindowAttributes(fade, 0, 160, LWA_ALPHA);
        // A rounded balloon: a window region.
        HWND balloon = make(4, WS_EX_TOPMOST, 820, 560, 320, 180);
        SetWindowRgn(balloon, CreateRoundRectRgn(0, 0, 321, 181, 24, 24), TRUE);
        ProcessPendingMessages();
    }
    ~Desktop() {
        for (HWND h : windows) DestroyWindow(h);
        ProcessPendingMessages();
        // The next scene registers the classes again with its own brushes.
        for (const char* n : kClassNames) UnregisterClass(n, ThisModuleHandle());
        for (HBRUSH b : brushes) DeleteObject(b);
    }
};

void BM_ComposeDesktop(benchmark::State& state) {
    Desktop desk;
    uint64_t shown = PresentDesktop(0, {});
    MeasureVsMemcpy(state, kScreenBytes, [&] {
        SetDesktopColor(kDesktopColor);  // the whole screen is composed again
        shown = PresentDesktop(shown, {});
    });
    state.counters["windows"] = double(desk.windows.size());
}

// The same with a copy of the whole screen into a picture, as a screenshot takes it.
void BM_CaptureDesktop(benchmark::State& state) {
    Desktop desk;
    MeasureVsMemcpy(state, kScreenBytes, [] {
        SetDesktopColor(kDesktopColor);
        DesktopImage img = CaptureDesktop();
        benchmark::DoNotOptimize(img.Pixels.data());
    });
}

void BM_ComposeSmallChange(benchmark::State& state) {
    Desktop desk(int(state.range(0)), int(state.range(1)));
    uint64_t shown = PresentDesktop(0, {});
    size_t changed = 0;
    auto show = [&](const uint32_t*, int, int, const std::vector<RECT>& rects) {
        changed = 0;
        for (const RECT& r : rects) changed += size_t(r.right - r.left) * size_t(r.bottom - r.top) * 4;
    };
    MeasureVsMemcpy(state, size_t(kButtonW) * kButtonH * 4, [&] {
        InvalidateRect(desk.button, nullptr, TRUE);
        UpdateWindow(desk.button);
        shown = PresentDesktop(shown, show);
    });
    state.counters["changed_bytes"] = double(changed);
}

}  // namespace

BENCHMARK(BM_ComposeDesktop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CaptureDesktop)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ComposeSmallChange)->Args({1280, 800})->Args({2560, 1600})->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
