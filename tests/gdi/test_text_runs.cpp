// Text painted through the kept picture of a run must equal text painted glyph by
// glyph: a long run (painted glyph by glyph) against the same text in two short runs.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "GdiTestUtil.h"

namespace {

TEST(GdiTextRuns, KeptRunsPaintTheSamePixelsAsGlyphByGlyph) {
    struct Case {
        const char* face;
        int height;
        COLORREF color;
    };
    const Case cases[] = {{"微软雅黑", -12, RGB(0, 0, 0)}, {"Tahoma", -11, RGB(200, 30, 90)}, {"宋体", -16, RGB(20, 140, 250)}};
    // Longer than any kept run, so the whole line goes glyph by glyph.
    std::string half;
    while (half.size() < 600) half += "扣缴义务人 Withholding 2019-01 股息红利 12,345.67 ";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        TestSurface whole(1400, 40), split(1400, 40);
        std::mt19937 rng(7);
        for (int i = 0; i < whole.w * whole.h; ++i) whole.bits[i] = split.bits[i] = rng();  // noise under the text
        LOGFONT lf;
        lf.lfHeight = c.height;
        std::strcpy(lf.lfFaceName, c.face);
        HFONT f = CreateFontIndirect(&lf);
        for (TestSurface* s : {&whole, &split}) {
            SelectObject(s->dc, f);
            SetBkMode(s->dc, TRANSPARENT);
            SetTextColor(s->dc, c.color);
        }
        // Short runs of the same text, each put where the long one has it.
        std::string text = half.substr(0, 600);
        ASSERT_TRUE(TextOut(whole.dc, -3, 5, text.c_str(), int(text.size())));
        int x = -3;
        for (size_t at = 0; at < text.size();) {
            size_t n = std::min<size_t>(40, text.size() - at);
            while (at + n < text.size() && (static_cast<unsigned char>(text[at + n]) & 0xC0) == 0x80) ++n;  // whole characters
            ASSERT_TRUE(TextOut(split.dc, x, 5, text.c_str() + at, int(n)));
            SIZE sz;
            GetTextExtentPoint32(split.dc, text.c_str() + at, int(n), &sz);
            x += sz.cx;
            at += n;
        }
        int diffs = 0;
        for (int i = 0; i < whole.w * whole.h; ++i) diffs += whole.bits[i] != split.bits[i];
        EXPECT_EQ(diffs, 0);
        for (TestSurface* s : {&whole, &split}) SelectObject(s->dc, GetStockObject(SYSTEM_FONT));
        DeleteObject(f);
    }
}

}  // namespace
