/*
 * Checks the colour, frame and rotated-font helpers, by reading single pixels from small bitmaps
 * and by reading back font fields. Each bitmap starts filled with a sentinel colour, so a pixel
 * that still has it was not drawn on. The frame functions return the rectangle left inside the
 * frame, which the tests check together with the colours. The order goes from lightness arithmetic
 * through single rings and styled frames to panel frames, which put an outer style, border rings
 * and an inner style inside one another.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "TestKit.h"
#include "WinGdi.h"
#include "vrelCommon.h"

namespace {

constexpr TColor kSentinel = 0x123456;

// A 32-bit bitmap filled with a colour no frame uses.
TOwned<TBitmap> Surface(int w, int h) { return MakeSurface(w, h, kSentinel); }

// Pixels hold plain RGB, while a constant such as clBtnShadow only names a theme colour, so it is
// resolved before the two are compared.
TColor Sys(TColor c) { return ColorToRGB(c); }

}  // namespace

// ---------------------------------------------------------------------------
TEST(Hsl, ExamplesOfTheScale) {
    Byte h, s, l;
    // Lightness runs from 0 to 240: silver is 192 of 255, and 192 / 255 * 240 = 180.7, rounded to
    // 181. A grey has no hue, and here both hue and saturation come out as 0.
    ColorToHsl(clSilver, h, s, l);
    EXPECT_EQ(l, 181);
    EXPECT_EQ(h, 0);
    EXPECT_EQ(s, 0);
    ColorToHsl(0x00FF00, h, s, l);
    EXPECT_EQ(h, 80);
    EXPECT_EQ(s, 240);
    EXPECT_EQ(l, 120);
    // Colours are stored as 0xBBGGRR. Going back, 80 / 239 is a little more than a third of the
    // circle, so the hue passes pure green and 2 steps of blue appear. A round trip is therefore
    // not exact.
    EXPECT_EQ(ColorFromHsl(80, 240, 120), 0x02FF00);
    // This is pure blue, with hue 160. 160 / 239 overshoots two thirds in the same way, which adds
    // 4 steps of red.
    ColorToHsl(0xFF0000, h, s, l);
    EXPECT_EQ(ColorFromHsl(h, s, l), 0xFF0004);  // the hue comes back divided by 239
    ColorToHsl(clWhite, h, s, l);
    EXPECT_EQ(l, 240);
    EXPECT_EQ(ColorFromHsl(0, 0, 0), clBlack);
}

TEST(Hsl, SystemColoursAreResolvedFirst) {
    Byte h1, s1, l1, h2, s2, l2;
    // A system colour is an index with a marker in its high byte; converted unresolved, the index
    // itself would be read as red, green and blue.
    ColorToHsl(clBtnFace, h1, s1, l1);
    ColorToHsl(ColorToRGB(clBtnFace), h2, s2, l2);
    EXPECT_EQ(h1, h2);
    EXPECT_EQ(s1, s2);
    EXPECT_EQ(l1, l2);
}

// Amounts are steps on the 240-step lightness scale. White less 50 is 190, and 190 / 240 * 255 =
// 202, or 0xCA. Silver plus 30 is 181 + 30 = 211, which gives 224, or 0xE0; the panel tests below
// rely on that same value.
TEST(Hsl, DarkenLightenShift) {
    struct Case {
        TColor got, want;
    } cases[] = {
        {DarkenColor(clWhite, 50), 0xCACACA},
        {LightenColor(clBlack, 100), 0x6A6A6A},
        {DarkenColor(clBlack, 1), clBlack},
        {DarkenColor(clBlack, 255), clBlack},
        {LightenColor(clWhite, 1), clWhite},
        {LightenColor(clWhite, 255), clWhite},
        {LightenColor(0xF0F0F0, 30), clWhite},  // lightness goes past 240 and caps
        {ShiftLightness(0xC0C0C0, 30), 0xE0E0E0},
        {ShiftLightness(0xC0C0C0, -50), DarkenColor(0xC0C0C0, 50)},
        {ShiftLightness(clBtnFace, 0), clBtnFace},  // unconverted
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.want);
    // System colour constants are negative as numbers, so a result of zero or more shows that the
    // colour was resolved.
    EXPECT_GE(ShiftLightness(clBtnFace, 1), 0);  // any other amount gives RGB
}

TEST(Hsl, ShiftLightnessSaturatesLargeAmounts) {
    // Keeping only the low byte would make 256 a no-op and -300 a darkening by 44.
    EXPECT_EQ(ShiftLightness(0x404040, 256), clWhite);
    // An amount too large for a byte acts like 255. The lightness here is 60, so either way the
    // sum passes 240 and gives white.
    EXPECT_EQ(ShiftLightness(0x404040, 100000), LightenColor(0x404040, 255));
    EXPECT_EQ(ShiftLightness(0xC0C0C0, -300), clBlack);
    // INT32_MIN has no positive counterpart, so negating it before limiting it would overflow.
    EXPECT_EQ(ShiftLightness(0xC0C0C0, INT32_MIN), clBlack);
}

// ---------------------------------------------------------------------------
TEST(FrameRing, HalvesSidesAndResult) {
    auto b = Surface(10, 8);
    TCanvas* c = b->GetCanvas();
    // Right and bottom bounds are exclusive, so the ring covers x 1 to 8 and y 1 to 6. The first
    // colour goes to the left and top, the last one to the right and bottom, and the result is one
    // pixel smaller on each drawn side.
    TRect r = DrawFrameRing(c, Rect(1, 1, 9, 7), clRed, AllSides, clBlue);
    EXPECT_EQ(r, Rect(2, 2, 8, 6));
    EXPECT_EQ(PixelOf(b.get(), 1, 1), clRed);
    EXPECT_EQ(PixelOf(b.get(), 1, 5), clRed);
    EXPECT_EQ(PixelOf(b.get(), 7, 1), clRed);
    EXPECT_EQ(PixelOf(b.get(), 8, 1), clBlue);  // the right side is drawn last
    // The bottom-left corner takes the second colour too, which leaves the first colour just the
    // top-left corner.
    EXPECT_EQ(PixelOf(b.get(), 1, 6), clBlue);
    EXPECT_EQ(PixelOf(b.get(), 8, 6), clBlue);
    EXPECT_EQ(PixelOf(b.get(), 0, 0), kSentinel);
    EXPECT_EQ(PixelOf(b.get(), 9, 7), kSentinel);
    EXPECT_EQ(PixelOf(b.get(), 2, 2), kSentinel);
}

TEST(FrameRing, NoneHalfAndPartialSides) {
    auto b = Surface(10, 8);
    TCanvas* c = b->GetCanvas();
    // clNone leaves the left and top undrawn, yet those sides still take up their pixel in the
    // result.
    EXPECT_EQ(DrawFrameRing(c, Rect(0, 0, 10, 8), clNone, AllSides, clBlue), Rect(1, 1, 9, 7));
    EXPECT_EQ(PixelOf(b.get(), 0, 3), kSentinel);
    EXPECT_EQ(PixelOf(b.get(), 4, 0), kSentinel);
    EXPECT_EQ(PixelOf(b.get(), 9, 3), clBlue);
    EXPECT_EQ(PixelOf(b.get(), 4, 7), clBlue);

    auto b2 = Surface(10, 8);
    // A side that is left out keeps its bound: the top moves to 1 and the right to 9, while the
    // left stays 0 and the bottom stays 8.
    EXPECT_EQ(DrawFrameRing(b2->GetCanvas(), Rect(0, 0, 10, 8), clRed, TSides{sdTop, sdRight}, clBlue), Rect(0, 1, 9, 8));
    EXPECT_EQ(PixelOf(b2.get(), 3, 0), clRed);
    EXPECT_EQ(PixelOf(b2.get(), 9, 4), clBlue);
    EXPECT_EQ(PixelOf(b2.get(), 0, 4), kSentinel);
    EXPECT_EQ(PixelOf(b2.get(), 4, 7), kSentinel);
}

TEST(FrameRing, RingsCountAndEmptySides) {
    auto b = Surface(10, 10);
    TCanvas* c = b->GetCanvas();
    // Each ring starts from the rectangle the one before it left, so three rings move the bounds
    // from 0 to 3 and from 10 to 7. Column 2 is the last one painted.
    EXPECT_EQ(DrawFrameRings(c, Rect(0, 0, 10, 10), clRed, AllSides, 3, clRed), Rect(3, 3, 7, 7));
    EXPECT_EQ(PixelOf(b.get(), 2, 5), clRed);
    EXPECT_EQ(PixelOf(b.get(), 3, 5), kSentinel);
    // A count of zero draws nothing and hands the rectangle back unchanged.
    EXPECT_EQ(DrawFrameRings(c, Rect(0, 0, 10, 10), clRed, AllSides, 0, clRed), Rect(0, 0, 10, 10));

    auto e = Surface(10, 10);
    TCanvas* ec = e->GetCanvas();
    // The range ends at fsFlatBold because the rounded frame has its own function, called after
    // the loop. All these calls share one bitmap, so the scan at the end covers them together.
    for (int s = fsNone; s <= fsFlatBold; ++s)
        EXPECT_EQ(DrawStyledFrame(ec, Rect(0, 0, 10, 10), TFrameStyle(s), TSides{}), Rect(0, 0, 10, 10)) << s;
    EXPECT_EQ(DrawRoundedFrame(ec, Rect(0, 0, 10, 10), clRed, TSides{}), Rect(0, 0, 10, 10));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) ASSERT_EQ(PixelOf(e.get(), x, y), kSentinel) << x << "," << y;
}

// Every style on all four sides: its width and the colours of its outer and inner
// rings at the middle of each side.
TEST(StyledFrame, ColourTable) {
    // TL stands for the left and top sides, BR for the right and bottom. kSentinel marks a ring
    // that the style does not draw, so a style of width 1 has it in both inner columns.
    struct Row {
        TFrameStyle style;
        int width;
        TColor outerTL, outerBR, innerTL, innerBR;
    } rows[] = {
        {fsNone, 0, kSentinel, kSentinel, kSentinel, kSentinel},
        {fsFlat, 1, cl3DDkShadow, cl3DDkShadow, kSentinel, kSentinel},
        {fsGroove, 2, clBtnShadow, clBtnHighlight, clBtnHighlight, clBtnShadow},
        {fsBump, 2, clBtnHighlight, clBtnShadow, clBtnShadow, clBtnHighlight},
        {fsLowered, 2, clBtnShadow, clBtnHighlight, cl3DDkShadow, cl3DLight},
        {fsButtonDown, 2, clBtnText, clBtnText, clBtnShadow, clBtnShadow},
        {fsRaised, 2, cl3DLight, cl3DDkShadow, clBtnHighlight, clBtnShadow},
        {fsButtonUp, 2, clBtnHighlight, cl3DDkShadow, cl3DLight, clBtnShadow},
        {fsStatus, 1, clBtnShadow, clBtnHighlight, kSentinel, kSentinel},
        {fsPopup, 1, clBtnHighlight, clBtnShadow, kSentinel, kSentinel},
        {fsFlatBold, 2, clBtnShadow, clBtnShadow, clBtnShadow, clBtnShadow},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.style);
        auto b = Surface(12, 10);
        TRect r = DrawStyledFrame(b->GetCanvas(), Rect(0, 0, 12, 10), row.style, AllSides);
        // With width 2 the 12 by 10 bitmap leaves (2, 2, 10, 8).
        EXPECT_EQ(r, Rect(row.width, row.width, 12 - row.width, 10 - row.width));
        auto sys = [](TColor c) { return c == kSentinel ? c : Sys(c); };
        EXPECT_EQ(PixelOf(b.get(), 0, 5), sys(row.outerTL));
        EXPECT_EQ(PixelOf(b.get(), 6, 0), sys(row.outerTL));
        EXPECT_EQ(PixelOf(b.get(), 11, 5), sys(row.outerBR));
        EXPECT_EQ(PixelOf(b.get(), 6, 9), sys(row.outerBR));
        EXPECT_EQ(PixelOf(b.get(), 1, 5), sys(row.innerTL));
        EXPECT_EQ(PixelOf(b.get(), 6, 1), sys(row.innerTL));
        EXPECT_EQ(PixelOf(b.get(), 10, 5), sys(row.innerBR));
        EXPECT_EQ(PixelOf(b.get(), 6, 8), sys(row.innerBR));
        EXPECT_EQ(PixelOf(b.get(), 6, 5), kSentinel);
    }
}

TEST(StyledFrame, GrooveCorners) {
    const TColor TL = Sys(clBtnShadow), BR = Sys(clBtnHighlight);
    auto b = Surface(12, 10);
    DrawStyledFrame(b->GetCanvas(), Rect(0, 0, 12, 10), fsGroove, AllSides);
    // The two mixed corners go to the right and bottom lines, as with a single ring.
    EXPECT_EQ(PixelOf(b.get(), 11, 0), BR);
    EXPECT_EQ(PixelOf(b.get(), 0, 9), BR);
    EXPECT_EQ(PixelOf(b.get(), 0, 0), TL);
    EXPECT_EQ(PixelOf(b.get(), 11, 9), BR);

    // Top and left only: the open ends take the top-left colour.
    auto p = Surface(12, 10);
    TRect r = DrawStyledFrame(p->GetCanvas(), Rect(0, 0, 12, 10), fsGroove, TSides{sdTop, sdLeft});
    // The right and bottom bounds stay at 12 and 10, since those sides were not asked for.
    EXPECT_EQ(r, Rect(2, 2, 12, 10));
    EXPECT_EQ(PixelOf(p.get(), 11, 0), TL);
    EXPECT_EQ(PixelOf(p.get(), 0, 9), TL);
    // The inner ring of a groove swaps the two colours, so its top and left lines carry the
    // highlight.
    EXPECT_EQ(PixelOf(p.get(), 6, 1), BR);
    EXPECT_EQ(PixelOf(p.get(), 1, 5), BR);
    EXPECT_EQ(PixelOf(p.get(), 11, 5), kSentinel);
}

TEST(RoundedFrame, CornersAreCut) {
    auto b = Surface(10, 10);
    TRect r = DrawRoundedFrame(b->GetCanvas(), Rect(0, 0, 10, 10), clRed, AllSides);
    // The frame takes two pixels a side although its straight lines are one pixel thick, because
    // the corner pixel, such as (1, 1), lies in the second ring.
    EXPECT_EQ(r, Rect(2, 2, 8, 8));
    // Each cut corner loses its tip and the two pixels beside it, so the straight lines run from 2
    // to 7.
    for (auto [x, y] : {std::pair{0, 0}, {1, 0}, {0, 1}, {9, 0}, {8, 0}, {9, 9}, {0, 9}})
        EXPECT_EQ(PixelOf(b.get(), x, y), kSentinel) << x << "," << y;
    for (auto [x, y] : {std::pair{2, 0}, {7, 0}, {0, 2}, {0, 7}, {9, 2}, {2, 9}, {1, 1}, {8, 1}, {8, 8}, {1, 8}})
        EXPECT_EQ(PixelOf(b.get(), x, y), clRed) << x << "," << y;
    EXPECT_EQ(PixelOf(b.get(), 2, 2), kSentinel);
}

// ---------------------------------------------------------------------------
TEST(PanelFrame, BorderWidthOnly) {
    auto b = Surface(12, 10);
    TRect r = DrawPanelFrame(b->GetCanvas(), Rect(0, 0, 12, 10), fsNone, fsNone, 1, TSides{sdTop, sdBottom}, 1, clRed,
                             clBtnHighlight, clBtnShadow, clBtnShadow, 30, clWhite, clWhite, false);
    // Only the top and bottom were asked for, so the full width stays and the height loses one
    // pixel at each end.
    EXPECT_EQ(r, Rect(0, 1, 12, 9));
    EXPECT_EQ(PixelOf(b.get(), 5, 0), clRed);
    EXPECT_EQ(PixelOf(b.get(), 5, 9), clRed);
    EXPECT_EQ(PixelOf(b.get(), 0, 5), kSentinel);
    EXPECT_EQ(PixelOf(b.get(), 11, 5), kSentinel);
}

TEST(PanelFrame, StylesAndWidths) {
    // The widths of outer style, border and inner style add up. fsPopup with bevel 2, border 1 and
    // fsFlat give 2 + 1 + 1 = 4, so the bevel widens the popup but not the flat line. fsRaised,
    // border 2 and fsLowered give 2 + 2 + 2 = 6, and two rounded frames give 2 + 2 = 4.
    struct Case {
        TFrameStyleEx outer, inner;
        int border, bevel;
        TRect want;
    } cases[] = {
        {fsFlat, fsNone, 0, 1, Rect(1, 1, 19, 15)},
        {fsFlatBold, fsNone, 0, 1, Rect(2, 2, 18, 14)},
        {fsStatus, fsNone, 0, 3, Rect(3, 3, 17, 13)},
        {fsPopup, fsFlat, 1, 2, Rect(4, 4, 16, 12)},
        {fsRaised, fsLowered, 2, 1, Rect(6, 6, 14, 10)},
        {fsFlatRounded, fsFlatRounded, 0, 1, Rect(4, 4, 16, 12)},
    };
    for (const Case& c : cases) {
        auto b = Surface(20, 16);
        EXPECT_EQ(DrawPanelFrame(b->GetCanvas(), Rect(0, 0, 20, 16), c.outer, c.inner, c.border, AllSides, c.bevel, clRed,
                                 clWhite, clBlack, clSilver, 30, clWhite, clWhite, false),
                  c.want)
            << c.outer << "/" << c.inner;
    }
}

TEST(PanelFrame, FlatLineColourFromAdjustment) {
    auto b = Surface(12, 10);
    // The border, highlight and shadow colours are all red here, so a grey line can only come from
    // clSilver lightened by 30.
    DrawPanelFrame(b->GetCanvas(), Rect(0, 0, 12, 10), fsNone, fsFlat, 0, TSides{sdTop, sdBottom}, 1, clRed, clRed,
                   clRed, clSilver, 30, clWhite, clWhite, false);
    EXPECT_EQ(PixelOf(b.get(), 5, 0), 0xE0E0E0);
    EXPECT_EQ(PixelOf(b.get(), 5, 9), 0xE0E0E0);
    EXPECT_EQ(PixelOf(b.get(), 0, 5), kSentinel);
}

TEST(PanelFrame, PopupAndStatusUseBorderColours) {
    auto b = Surface(12, 10);
    // Popup puts the highlight (lime) on the left and top and the shadow (blue) on the right and
    // bottom; status does the reverse. With a border of 0 the inner ring lies directly against the
    // outer one, and the red border colour does not show.
    DrawPanelFrame(b->GetCanvas(), Rect(0, 0, 12, 10), fsPopup, fsStatus, 0, AllSides, 1, clRed, clLime, clBlue,
                   clSilver, 0, clWhite, clWhite, false);
    EXPECT_EQ(PixelOf(b.get(), 0, 5), clLime);
    EXPECT_EQ(PixelOf(b.get(), 11, 5), clBlue);
    EXPECT_EQ(PixelOf(b.get(), 1, 5), clBlue);
    EXPECT_EQ(PixelOf(b.get(), 10, 5), clLime);
}

TEST(PanelFrame, RoundedOuterFillsCornersWithParentColour) {
    auto b = Surface(12, 10);
    // The last three arguments are the panel's own colour, the parent's colour and the see-through
    // flag. Lime and blue differ here so that the two corner fills can be told apart.
    TRect r = DrawPanelFrame(b->GetCanvas(), Rect(0, 0, 12, 10), fsFlatRounded, fsNone, 0, AllSides, 1, clRed, clRed,
                             clRed, clSilver, 30, clLime, clBlue, false);
    EXPECT_EQ(r, Rect(2, 2, 10, 8));
    EXPECT_EQ(PixelOf(b.get(), 0, 0), clBlue);    // parent colour outside the rounding
    EXPECT_EQ(PixelOf(b.get(), 1, 1), 0xE0E0E0);  // the rounded corner
    EXPECT_EQ(PixelOf(b.get(), 1, 2), clLime);    // own colour inside it
    EXPECT_EQ(PixelOf(b.get(), 5, 0), 0xE0E0E0);

    auto s = Surface(12, 10);
    DrawPanelFrame(s->GetCanvas(), Rect(0, 0, 12, 10), fsFlatRounded, fsNone, 0, AllSides, 1, clRed, clRed, clRed,
                   clSilver, 30, clLime, clBlue, true);
    EXPECT_EQ(PixelOf(s.get(), 0, 0), kSentinel);  // see-through: the corner stays as it was
    // Seeing through also drops the fill with the panel's own colour inside the rounding.
    EXPECT_EQ(PixelOf(s.get(), 1, 2), kSentinel);
}

// ---------------------------------------------------------------------------
TEST(RotatedFont, LogFontFields) {
    TFont* f = New<TFont>();
    f->SetName("微软雅黑");
    f->SetHeight(-13);
    f->SetStyle(TFontStyles{fsBold, fsUnderline});
    f->SetPitch(fpVariable);
    HFONT h = CreateRotatedFont(f, 90);
    ASSERT_NE(h, 0u);
    LOGFONT lf{};
    ASSERT_GT(GetObject(h, sizeof lf, &lf), 0);
    EXPECT_EQ(lf.lfHeight, -13);
    // The angle is given in degrees, while LOGFONT counts tenths of a degree: 90 becomes 900. Only
    // the escapement is set; the orientation stays 0.
    EXPECT_EQ(lf.lfEscapement, 900);
    EXPECT_EQ(lf.lfOrientation, 0);
    EXPECT_EQ(lf.lfWeight, 700);
    EXPECT_EQ(lf.lfItalic, 0);
    EXPECT_EQ(lf.lfUnderline, 1);
    EXPECT_EQ(lf.lfCharSet, DEFAULT_CHARSET);
    EXPECT_EQ(lf.lfPitchAndFamily, VARIABLE_PITCH);
    EXPECT_STREQ(lf.lfFaceName, "微软雅黑");

    // The font object that takes the handle owns it.
    TFont* g = New<TFont>();
    g->SetHandle(h);
    EXPECT_EQ(g->GetHandle(), h);
    // Freeing g deletes h as well, so h must not be passed to DeleteObject. h2 below is given to
    // no font object and has to be deleted by hand.
    g->Free();

    f->SetName(String(40, 'A'));
    f->SetPitch(fpFixed);
    f->SetStyle(TFontStyles{});
    HFONT h2 = CreateRotatedFont(f, -45);
    ASSERT_GT(GetObject(h2, sizeof lf, &lf), 0);
    // lfFaceName has room for 32 characters with the terminator, so a name of 40 is cut to 31 and
    // still ends properly.
    EXPECT_EQ(String(lf.lfFaceName), String(31, 'A'));
    // A negative angle keeps its sign: -45 * 10 = -450.
    EXPECT_EQ(lf.lfEscapement, -450);
    EXPECT_EQ(lf.lfWeight, 400);
    EXPECT_EQ(lf.lfPitchAndFamily, FIXED_PITCH);
    DeleteObject(h2);
    f->Free();
}

// The rings under a rounded frame: the inner style puts BorderColor in the cut
// corners and the panel's own colour inside it (not when seeing through); a
// see-through outer one with a border draws BorderColor one pixel in.
TEST(PanelFrame, RoundedRingsByStyleAndSeeThrough) {
    const TColor fc = 0xE0E0E0;  // clSilver lightened by 30
    // Red is the border colour, lime the panel's own and blue the parent's, so each pixel tells
    // which fill reached it. kSentinel means that none did.
    struct Case {
        TFrameStyleEx Outer, Inner;
        int Border;
        bool SeeThrough;
        TColor Corner, InsideCorner, Side, OneIn;  // (0, 0), (1, 2), (0, 5), (1, 5)
        TRect Want;
    } cases[] = {
        {fsNone, fsFlatRounded, 0, false, clRed, clLime, fc, clLime, Rect(2, 2, 10, 8)},
        {fsNone, fsFlatRounded, 0, true, clRed, kSentinel, fc, kSentinel, Rect(2, 2, 10, 8)},
        {fsFlatRounded, fsNone, 1, true, kSentinel, clRed, fc, clRed, Rect(3, 3, 9, 7)},
        {fsFlatRounded, fsNone, 1, false, clBlue, clRed, fc, clRed, Rect(3, 3, 9, 7)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.Outer) << "/" << int(c.Inner) << " see-through " << c.SeeThrough);
        auto b = Surface(12, 10);
        TRect r = DrawPanelFrame(b->GetCanvas(), Rect(0, 0, 12, 10), c.Outer, c.Inner, c.Border, AllSides, 1, clRed,
                                 clRed, clRed, clSilver, 30, clLime, clBlue, c.SeeThrough);
        // A rounded frame takes 2 pixels and a border of 1 adds one more, so the last two rows
        // start at 3.
        EXPECT_EQ(r, c.Want);
        EXPECT_EQ(PixelOf(b.get(), 0, 0), c.Corner);
        EXPECT_EQ(PixelOf(b.get(), 1, 2), c.InsideCorner);
        EXPECT_EQ(PixelOf(b.get(), 0, 5), c.Side);
        // The rounded line is one pixel thick at the sides, so column 1 shows what was drawn
        // beneath it: the border ring, the panel's colour or the untouched bitmap.
        EXPECT_EQ(PixelOf(b.get(), 1, 5), c.OneIn);
        // The rounded corner pixel has the line colour in all four rows, so it needs no column in
        // the table.
        EXPECT_EQ(PixelOf(b.get(), 1, 1), fc);
    }
}
