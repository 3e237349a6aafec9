/*
 * Checks text output by painting on an in-memory surface and looking at the pixels that changed.
 * MakeFont builds a font, the fixture selects it into the surface's DC, and Ink reduces the
 * painted result to a bounding box. That box is compared with what GetTextMetrics,
 * GetTextExtentPoint32 and DrawText report, so the expectations are mostly relations between calls
 * and not fixed glyph sizes. Ink sees all that was drawn since the last Clear, so a test that
 * measures twice has to call Clear in between.
 */
#include <gtest/gtest.h>

#include "GdiTestUtil.h"

namespace {

// A negative height asks for the character height, a positive one for the cell height. Escapement
// counts tenths of a degree, so 900 is a quarter turn. The caller owns the handle: it passes it to
// Use or deletes it.
HFONT MakeFont(const char* face, int height, int escapement = 0, int weight = FW_NORMAL) {
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfEscapement = escapement;
    lf.lfWeight = weight;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

// Bounding box of pixels that differ from the background.
RECT Ink(const TestSurface& s, uint32_t bg) {
    // Starts inside out, so the first differing pixel sets all four sides. Right and bottom are
    // exclusive: a single pixel at (5, 7) gives {5, 7, 6, 8}. With no ink the box stays {w, h, -1,
    // -1}, which callers can tell by left not being less than right.
    RECT r{s.w, s.h, -1, -1};
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < s.w; ++x)
            if (s.At(x, y) != bg) {
                r.left = std::min<LONG>(r.left, x);
                r.top = std::min<LONG>(r.top, y);
                r.right = std::max<LONG>(r.right, x + 1);
                r.bottom = std::max<LONG>(r.bottom, y + 1);
            }
    return r;
}

struct TextFixture : ::testing::Test {
    TestSurface s{300, 120, 0xFFFFFFFFu};
    HFONT font = 0;
    HGDIOBJ old = 0;
    // Takes ownership of f. The DC's first object is selected back before the previous font is
    // deleted, because GDI does not delete an object that is still selected. Transparent mode
    // keeps the cell background unpainted, so Ink measures glyphs only.
    void Use(HFONT f) {
        if (old) SelectObject(s.dc, old);
        if (font) DeleteObject(font);
        font = f;
        old = SelectObject(s.dc, f);
        SetBkMode(s.dc, TRANSPARENT);
    }
    // Sets the alpha byte too. Painted text leaves alpha zero, so it differs from this background
    // whatever its colour.
    void Clear() {
        for (int i = 0; i < s.w * s.h; ++i) s.bits[i] = 0xFFFFFFFFu;
    }
    // Runs before the surface member is destroyed, so the DC is still there to take its old object
    // back.
    void TearDown() override {
        if (old) SelectObject(s.dc, old);
        if (font) DeleteObject(font);
    }
};

}  // namespace

TEST(GdiFonts, FamilyNamesMapToInstalledFonts) {
    struct Case {
        const char* requested;
        const char* family;
    };
    // The Chinese names lead to the font with Chinese glyphs, the Latin ones to DejaVu Sans. The
    // last entry pins the fallback for a name nobody knows.
    const Case cases[] = {
        {"微软雅黑", "WenQuanYi Micro Hei"}, {"宋体", "WenQuanYi Micro Hei"},   {"黑体", "WenQuanYi Micro Hei"},
        {"新宋体", "WenQuanYi Micro Hei"},   {"Tahoma", "DejaVu Sans"},        {"Verdana", "DejaVu Sans"},
        {"Arial", "DejaVu Sans"},            {"MS Sans Serif", "DejaVu Sans"}, {"Segoe UI", "DejaVu Sans"},
        {"Marlett", "DejaVu Sans"},          {"NoSuchFontAnywhere", "DejaVu Sans"},
    };
    for (const Case& c : cases) {
        HFONT f = MakeFont(c.requested, -12);
        String file, family;
        ASSERT_TRUE(GdiGetFontFile(f, &file, &family)) << c.requested;
        EXPECT_EQ(family, c.family) << c.requested;
        EXPECT_FALSE(file.empty());
        DeleteObject(f);
    }
}

TEST_F(TextFixture, MetricsFollowTheRequestedHeight) {
    Use(MakeFont("微软雅黑", -12));
    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(s.dc, &tm));
    EXPECT_EQ(tm.tmHeight, tm.tmAscent + tm.tmDescent);
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 12);  // negative height: the character height
    Use(MakeFont("Tahoma", 20));
    ASSERT_TRUE(GetTextMetrics(s.dc, &tm));
    EXPECT_EQ(tm.tmHeight, 20);  // positive height: the cell height
    EXPECT_GT(tm.tmAveCharWidth, 0);
}

TEST_F(TextFixture, ExtentsMatchCalcRectAndPaintedInk) {
    const char* samples[] = {"Hello, World", "个人所得税申报", "股息红利 Tax 2019"};
    for (const char* face : {"微软雅黑", "Tahoma"}) {
        Use(MakeFont(face, -14));
        for (const char* text : samples) {
            SIZE sz;
            ASSERT_TRUE(GetTextExtentPoint32(s.dc, text, int(std::strlen(text)), &sz));
            // DT_CALCRECT paints nothing and only moves right and bottom, so starting from an
            // empty box makes the differences the pure text size.
            RECT calc{10, 10, 10, 10};
            int h = DrawText(s.dc, text, -1, &calc, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
            EXPECT_EQ(calc.right - calc.left, sz.cx) << face << " " << text;
            EXPECT_EQ(calc.bottom - calc.top, sz.cy) << face << " " << text;
            EXPECT_EQ(h, sz.cy);
            Clear();
            TextOut(s.dc, 10, 10, text, int(std::strlen(text)));
            RECT ink = Ink(s, 0xFFFFFFFFu);
            // The ink lies in the cell and fills most of its width.
            EXPECT_GE(ink.left, 10) << face << " " << text;
            EXPECT_LE(ink.right, 10 + sz.cx + 1) << face << " " << text;
            EXPECT_GE(ink.top, 10) << face << " " << text;
            EXPECT_LE(ink.bottom, 10 + sz.cy) << face << " " << text;
            // The lower bound uses integer arithmetic: for a width of 84 the ink must be wider
            // than 67. It also rejects an empty result, whose width would be -1 - 300 = -301.
            EXPECT_GT(ink.right - ink.left, sz.cx * 8 / 10) << face << " " << text;
            // DrawText paints where it measured.
            Clear();
            // Far larger than the text, so clipping cannot alter the ink, and the result must
            // equal that of TextOut at the same corner.
            RECT box{10, 10, 290, 110};
            DrawText(s.dc, text, -1, &box, DT_SINGLELINE | DT_NOPREFIX);
            RECT ink2 = Ink(s, 0xFFFFFFFFu);
            EXPECT_EQ(ink2, ink) << face << " " << text;
        }
    }
}

TEST_F(TextFixture, TextWritesAlphaZeroOnlyWhereItPaints) {
    Use(MakeFont("Tahoma", -16));
    TextOut(s.dc, 5, 5, "W", 1);
    RECT ink = Ink(s, 0xFFFFFFFFu);
    ASSERT_LT(ink.left, ink.right);
    bool sawZero = false;
    // White pixels inside the box are the gaps between the strokes; they are skipped because only
    // painted pixels must have lost their alpha.
    for (int y = ink.top; y < ink.bottom; ++y)
        for (int x = ink.left; x < ink.right; ++x)
            if (s.At(x, y) != 0xFFFFFFFFu) {
                EXPECT_EQ(s.Alpha(x, y), 0);
                sawZero = true;
            }
    EXPECT_TRUE(sawZero);
    EXPECT_EQ(s.At(200, 100), 0xFFFFFFFFu);
}

TEST_F(TextFixture, AlignmentBaselineAndOpaqueBackground) {
    Use(MakeFont("Tahoma", -20));
    TEXTMETRIC tm;
    GetTextMetrics(s.dc, &tm);
    // The default alignment puts y at the top of the cell, so the baseline lies tmAscent further
    // down.
    TextOut(s.dc, 10, 10, "H", 1);
    RECT top = Ink(s, 0xFFFFFFFFu);
    EXPECT_EQ(top.bottom, 10 + tm.tmAscent);  // "H" stands on the baseline
    Clear();
    // Now y is the baseline itself: the exclusive bottom of the ink is 50, with no ascent added.
    SetTextAlign(s.dc, TA_BASELINE | TA_LEFT);
    TextOut(s.dc, 10, 50, "H", 1);
    EXPECT_EQ(Ink(s, 0xFFFFFFFFu).bottom, 50);
    Clear();
    SetTextAlign(s.dc, TA_RIGHT | TA_TOP);
    SIZE sz;
    GetTextExtentPoint32(s.dc, "HHH", 3, &sz);
    TextOut(s.dc, 200, 10, "HHH", 3);
    RECT r = Ink(s, 0xFFFFFFFFu);
    EXPECT_LE(r.right, 200);
    EXPECT_GE(r.left, 200 - sz.cx);
    // Alignment is state of the DC and would otherwise shift the outputs below, which count from
    // the top left corner.
    SetTextAlign(s.dc, TA_LEFT | TA_TOP);
    // Opaque mode paints the text cell; ETO_OPAQUE paints the given rectangle.
    Clear();
    SetBkMode(s.dc, OPAQUE);
    SetBkColor(s.dc, RGB(0, 0, 255));
    TextOut(s.dc, 10, 10, "i", 1);
    EXPECT_EQ(s.At(10, 10), Px(0, 0, 255));
    GetTextExtentPoint32(s.dc, "i", 1, &sz);
    // The last pixel of the cell is at offset cx - 1, cy - 1; the column at offset cx must already
    // be untouched.
    EXPECT_EQ(s.At(10 + sz.cx - 1, 10 + sz.cy - 1), Px(0, 0, 255));
    EXPECT_EQ(s.At(10 + sz.cx, 10), 0xFFFFFFFFu);
    RECT box{100, 50, 150, 60};
    // With no string and a count of zero only the rectangle is filled. Its right and bottom are
    // exclusive: (149, 59) is painted, (150, 59) is not.
    ExtTextOut(s.dc, 0, 0, ETO_OPAQUE, &box, nullptr, 0, nullptr);
    EXPECT_EQ(s.At(100, 50), Px(0, 0, 255));
    EXPECT_EQ(s.At(149, 59), Px(0, 0, 255));
    EXPECT_EQ(s.At(150, 59), 0xFFFFFFFFu);
}

TEST_F(TextFixture, EscapementNinetyRunsUpwards) {
    Use(MakeFont("Tahoma", -16, 900));
    SIZE sz;
    // The extent is measured along the text, so after the turn cx bounds the height of the ink and
    // cy its width.
    GetTextExtentPoint32(s.dc, "HHHHH", 5, &sz);
    TextOut(s.dc, 20, 110, "HHHHH", 5);
    RECT r = Ink(s, 0xFFFFFFFFu);
    // From the reference point the text goes up; its top side faces left.
    EXPECT_GE(r.left, 20);
    EXPECT_LE(r.right, 20 + sz.cy);
    EXPECT_LE(r.bottom, 110);
    EXPECT_GE(r.top, 110 - sz.cx - 1);
    // Unturned text would be just one line tall, so this shows that the run really goes along the
    // vertical.
    EXPECT_GT(r.bottom - r.top, sz.cx * 8 / 10);
}

TEST_F(TextFixture, DrawTextLayoutFlags) {
    Use(MakeFont("微软雅黑", -12));
    TEXTMETRIC tm;
    GetTextMetrics(s.dc, &tm);
    const int lineH = tm.tmHeight;
    SIZE sz;
    GetTextExtentPoint32(s.dc, "AB", 2, &sz);

    struct Case {
        UINT format;
        LONG expectLeft, expectTop;  // of the ink box, relative to the rectangle (-1: not checked)
    };
    RECT rc{20, 20, 220, 80};
    // Horizontal and vertical placement of one line.
    Clear();
    DrawText(s.dc, "AB", -1, &rc, DT_RIGHT | DT_SINGLELINE | DT_BOTTOM);
    RECT ink = Ink(s, 0xFFFFFFFFu);
    EXPECT_LE(ink.right, 220);
    EXPECT_GE(ink.left, 220 - sz.cx);
    EXPECT_LE(ink.bottom, 80);
    EXPECT_GE(ink.top, 80 - lineH);
    Clear();
    int ret = DrawText(s.dc, "AB", -1, &rc, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
    ink = Ink(s, 0xFFFFFFFFu);
    // The rectangle is 200 by 60. With a text width of 16 and a line height of 15, left is 20 + 92
    // = 112 and top is 20 + 22 = 42, the odd half pixel being dropped.
    int left = 20 + (200 - sz.cx) / 2, top = 20 + (60 - lineH) / 2;
    EXPECT_GE(ink.left, left);
    EXPECT_LE(ink.right, left + sz.cx + 1);
    EXPECT_GE(ink.top, top);
    EXPECT_LE(ink.bottom, top + lineH);
    // The return value reaches from the top of the rectangle to the bottom of the text, not just
    // over the line: 22 + 15 = 37 in the same example.
    EXPECT_EQ(ret, top - 20 + lineH);

    // Word breaking: Chinese breaks between any two characters, Latin at spaces.
    SIZE one;
    GetTextExtentPoint32(s.dc, "税", -1 == 0 ? 0 : 3, &one);
    // Room for exactly three characters, so the eight below wrap as 3 + 3 + 2, which makes three
    // lines.
    RECT narrow{0, 0, one.cx * 3, 0};
    int h = DrawText(s.dc, "个人所得税申报表", -1, &narrow, DT_CALCRECT | DT_WORDBREAK);
    EXPECT_EQ(h, lineH * 3);
    EXPECT_EQ(narrow.bottom, lineH * 3);
    EXPECT_LE(narrow.right, one.cx * 3);
    SIZE word;
    GetTextExtentPoint32(s.dc, "alpha beta", 10, &word);
    // One pixel too narrow for "alpha beta", so each word ends up on its own line.
    RECT wr{0, 0, word.cx - 1, 0};
    EXPECT_EQ(DrawText(s.dc, "alpha beta gamma", -1, &wr, DT_CALCRECT | DT_WORDBREAK), lineH * 3);
    RECT multi{0, 0, 500, 0};
    // "\r\n" counts as one break, the same as a lone "\n". DT_SINGLELINE below ignores breaks
    // altogether.
    EXPECT_EQ(DrawText(s.dc, "one\r\ntwo\nthree", -1, &multi, DT_CALCRECT), lineH * 3);
    RECT joined{0, 0, 500, 0};
    EXPECT_EQ(DrawText(s.dc, "one\r\ntwo", -1, &joined, DT_CALCRECT | DT_SINGLELINE), lineH);

    // Prefixes: "&&" is one ampersand, "&F" underlines F and takes no room.
    SIZE plain, amp;
    GetTextExtentPoint32(s.dc, "File", 4, &plain);
    GetTextExtentPoint32(s.dc, "&File", 5, &amp);
    RECT p1{0, 0, 500, 0}, p2{0, 0, 500, 0}, p3{0, 0, 500, 0};
    DrawText(s.dc, "&File", -1, &p1, DT_CALCRECT | DT_SINGLELINE);
    DrawText(s.dc, "&File", -1, &p2, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    DrawText(s.dc, "A&&B", -1, &p3, DT_CALCRECT | DT_SINGLELINE);
    EXPECT_EQ(p1.right, plain.cx);
    EXPECT_EQ(p2.right, amp.cx);
    SIZE ab;
    GetTextExtentPoint32(s.dc, "A&B", 3, &ab);
    EXPECT_EQ(p3.right, ab.cx);
    Clear();
    // "File" has no descenders, so ink that reaches lower can only be the underline. It has to fit
    // in one line height, since the output is clipped to this rectangle.
    RECT under{10, 10, 200, 10 + lineH};
    DrawText(s.dc, "&File", -1, &under, DT_SINGLELINE);
    RECT withLine = Ink(s, 0xFFFFFFFFu);
    Clear();
    DrawText(s.dc, "File", -1, &under, DT_SINGLELINE);
    EXPECT_GT(withLine.bottom, Ink(s, 0xFFFFFFFFu).bottom);  // the underline below F

    // Tabs expand to multiples of eight average widths.
    RECT tab{0, 0, 500, 0};
    DrawText(s.dc, "\tX", -1, &tab, DT_CALCRECT | DT_SINGLELINE | DT_EXPANDTABS);
    SIZE x;
    GetTextExtentPoint32(s.dc, "X", 1, &x);
    EXPECT_EQ(tab.right, 8 * tm.tmAveCharWidth + x.cx);

    // An ellipsis keeps the text inside and ends it with "...".
    const char* longText = "这是一段很长很长的文字，放不下";
    RECT el{10, 10, 80, 10 + lineH};
    Clear();
    // DT_NOCLIP makes sure that the text stays inside because it was shortened, not because
    // clipping cut it off.
    DrawText(s.dc, longText, -1, &el, DT_SINGLELINE | DT_END_ELLIPSIS | DT_NOCLIP);
    RECT ie = Ink(s, 0xFFFFFFFFu);
    EXPECT_LE(ie.right, 80);
    // Without DT_NOCLIP the text is clipped to the rectangle.
    Clear();
    DrawText(s.dc, longText, -1, &el, DT_SINGLELINE);
    EXPECT_LE(Ink(s, 0xFFFFFFFFu).right, 80);
    Clear();
    // The counter-check: without clipping or ellipsis the same text does cross the edge, so the
    // two checks above had something to hold back.
    DrawText(s.dc, longText, -1, &el, DT_SINGLELINE | DT_NOCLIP);
    EXPECT_GT(Ink(s, 0xFFFFFFFFu).right, 80);
}
