// Throughput of the raster operations, each reported next to memcpy of the
// same number of bytes timed in the same run ("vs_memcpy": how many times
// slower than copying the bytes the operation writes).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <vector>

#include "WinGdi.h"

namespace {

constexpr int W = 1024, H = 768;

struct Surface {
    HDC dc = 0;
    HBITMAP bmp = 0;
    HGDIOBJ old = 0;
    uint32_t* bits = nullptr;
    explicit Surface(uint32_t fill) {
        dc = CreateCompatibleDC(0);
        BITMAPINFO bi{};
        bi.bmiHeader.biWidth = W;
        bi.bmiHeader.biHeight = -H;
        bi.bmiHeader.biBitCount = 32;
        void* p = nullptr;
        bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &p, 0, 0);
        bits = static_cast<uint32_t*>(p);
        old = SelectObject(dc, bmp);
        for (int i = 0; i < W * H; ++i) bits[i] = fill;
    }
    ~Surface() {
        SelectObject(dc, old);
        DeleteObject(bmp);
        DeleteDC(dc);
    }
};

// Seconds per memcpy of `bytes`, measured now.
double MemcpySeconds(size_t bytes) {
    std::vector<uint8_t> a(bytes, 1), b(bytes, 2);
    int reps = 0;
    auto start = std::chrono::steady_clock::now();
    std::chrono::duration<double> elapsed{};
    do {
        std::memcpy(b.data(), a.data(), bytes);
        benchmark::DoNotOptimize(b.data());
        benchmark::ClobberMemory();
        ++reps;
        elapsed = std::chrono::steady_clock::now() - start;
    } while (elapsed.count() < 0.05);
    return elapsed.count() / reps;
}

template <class F>
void Measure(benchmark::State& state, size_t bytes, F&& op) {
    double base = MemcpySeconds(bytes);
    auto start = std::chrono::steady_clock::now();
    int64_t n = 0;
    for (auto _ : state) {
        op();
        benchmark::ClobberMemory();
        ++n;
    }
    std::chrono::duration<double> t = std::chrono::steady_clock::now() - start;
    state.SetBytesProcessed(int64_t(bytes) * n);
    state.counters["vs_memcpy"] = n ? (t.count() / double(n)) / base : 0;
}

void BM_FillRect(benchmark::State& state) {
    Surface s(0);
    HBRUSH br = CreateSolidBrush(RGB(10, 200, 30));
    RECT r{0, 0, W, H};
    Measure(state, size_t(W) * H * 4, [&] { FillRect(s.dc, &r, br); });
    DeleteObject(br);
}

void BM_BitBlt(benchmark::State& state) {
    Surface src(0x80102030u), dst(0);
    Measure(state, size_t(W) * H * 4, [&] { BitBlt(dst.dc, 0, 0, W, H, src.dc, 0, 0, SRCCOPY); });
}

void BM_AlphaBlend(benchmark::State& state) {
    Surface src(0x80402010u), dst(0xFF808080u);
    BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    Measure(state, size_t(W) * H * 4, [&] { AlphaBlend(dst.dc, 0, 0, W, H, src.dc, 0, 0, W, H, bf); });
}

void BM_TextOut(benchmark::State& state) {
    Surface s(0xFFFFFFFFu);
    LOGFONT lf;
    lf.lfHeight = -12;
    std::strcpy(lf.lfFaceName, "微软雅黑");
    HFONT f = CreateFontIndirect(&lf);
    HGDIOBJ old = SelectObject(s.dc, f);
    SetBkMode(s.dc, TRANSPARENT);
    const char* text = "扣缴义务人 Withholding agent 2019-01 股息红利所得 12,345.67";
    int len = int(std::strlen(text));
    SIZE sz;
    GetTextExtentPoint32(s.dc, text, len, &sz);
    const int lines = H / sz.cy;
    // The bytes of the text cells the run paints.
    Measure(state, size_t(sz.cx) * size_t(sz.cy) * 4 * size_t(lines), [&] {
        for (int i = 0; i < lines; ++i) TextOut(s.dc, 0, i * sz.cy, text, len);
    });
    SelectObject(s.dc, old);
    DeleteObject(f);
}

}  // namespace

BENCHMARK(BM_FillRect);
BENCHMARK(BM_BitBlt);
BENCHMARK(BM_AlphaBlend);
BENCHMARK(BM_TextOut);
BENCHMARK_MAIN();
