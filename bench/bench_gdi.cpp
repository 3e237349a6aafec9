// Throughput of the raster operations, each reported next to memcpy of the
// same number of bytes timed in the same run ("vs_memcpy": how many times
// slower than copying the bytes the operation writes).
#include <benchmark/benchmark.h>

#include <cstring>

#include "BenchUtil.h"
#include "GdiTestUtil.h"
#include "WinGdi.h"

namespace {

constexpr int W = 1024, H = 768;

void BM_FillRect(benchmark::State& state) {
    TestSurface s(W, H);
    HBRUSH br = CreateSolidBrush(RGB(10, 200, 30));
    RECT r{0, 0, W, H};
    MeasureVsMemcpy(state, size_t(W) * H * 4, [&] { FillRect(s.dc, &r, br); });
    DeleteObject(br);
}

void BM_BitBlt(benchmark::State& state) {
    TestSurface src(W, H, 0x80102030u), dst(W, H);
    MeasureVsMemcpy(state, size_t(W) * H * 4, [&] { BitBlt(dst.dc, 0, 0, W, H, src.dc, 0, 0, SRCCOPY); });
}

// The blit every buffered control paint ends with: a button-sized buffer onto a
// clipped surface, where the cost around the copy shows.
void BM_BitBltSmall(benchmark::State& state) {
    TestSurface src(120, 24, 0x80102030u), dst(W, H);
    HRGN clip = CreateRectRgn(10, 10, W - 10, H - 10);
    SelectClipRgn(dst.dc, clip);
    DeleteObject(clip);
    int i = 0;
    MeasureVsMemcpy(state, size_t(120) * 24 * 4, [&] {
        BitBlt(dst.dc, (i * 37) % (W - 120), (i * 53) % (H - 24), 120, 24, src.dc, 0, 0, SRCCOPY);
        ++i;
    });
}

void BM_AlphaBlend(benchmark::State& state) {
    TestSurface src(W, H, 0x80402010u), dst(W, H, 0xFF808080u);
    BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    MeasureVsMemcpy(state, size_t(W) * H * 4, [&] { AlphaBlend(dst.dc, 0, 0, W, H, src.dc, 0, 0, W, H, bf); });
}

void BM_TextOut(benchmark::State& state) {
    TestSurface s(W, H, 0xFFFFFFFFu);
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
    MeasureVsMemcpy(state, size_t(sz.cx) * size_t(sz.cy) * 4 * size_t(lines), [&] {
        for (int i = 0; i < lines; ++i) TextOut(s.dc, 0, i * sz.cy, text, len);
    });
    SelectObject(s.dc, old);
    DeleteObject(f);
}

}  // namespace

BENCHMARK(BM_FillRect);
BENCHMARK(BM_BitBlt);
BENCHMARK(BM_BitBltSmall);
BENCHMARK(BM_AlphaBlend);
BENCHMARK(BM_TextOut);
BENCHMARK_MAIN();
