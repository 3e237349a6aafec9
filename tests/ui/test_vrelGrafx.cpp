/*
 * Draws gradients, tiled and mirrored blocks and background pictures into memory bitmaps and
 * checks the pixels read back. Surfaces start in a green sentinel unless a test asks for another
 * fill, so a gap or an overshoot shows up as a wrong colour. Gradient makes a surface and fills
 * all of it in one call, and Stepped repeats the 16.16 arithmetic to predict exact greys. Where
 * the exact colour is not pinned down, the tests check relations instead: equal pixels along a
 * band, a colour that moves one way, or no green at all.
 */
#include <gtest/gtest.h>

#include <memory>

#include "TestKit.h"
#include "vrelGrafx.h"

namespace {

constexpr TColor kSentinel = 0x00FF00;  // green: no red-to-blue gradient has any

TOwned<TBitmap> Surface(int w, int h, TColor fill = kSentinel) { return MakeSurface(w, h, fill); }

TColor Grey(int v) { return static_cast<TColor>(RGB(v, v, v)); }

// The rectangle is the whole surface, so sentinel left anywhere in the result is a gap in the
// fill.
TOwned<TBitmap> Gradient(int w, int h, TGradientDirection d, TColor start, TColor stop, Byte granularity = 1) {
    auto b = Surface(w, h);
    DrawGradientRect(b->GetCanvas(), Rect(0, 0, w, h), d, start, stop, granularity);
    return b;
}

// The colour after k of n steps from a toward b, as the 16.16 stepping gives it.
int Stepped(int a, int b, int k, int n) { return (a * 65536 + k * ((b * 65536 - a * 65536) / n)) >> 16; }

}  // namespace

TEST(Gradient, HorizontalEndRows) {
    auto b = Gradient(20, 100, gdHorizontalEnd, clWhite, clBlack);
    // The colour is stepped from black at row 99 toward white. The step is 255 * 65536 / 100 =
    // 167116 after truncation; 99 of them make 16544484, and shifting right by 16 gives 252, so
    // white itself is not reached.
    EXPECT_EQ(PixelOf(b.get(), 0, 0), Grey(252));  // 99 steps of the truncated delta
    EXPECT_EQ(PixelOf(b.get(), 0, 99), clBlack);
    for (int y = 0; y < 100; ++y) {
        for (int x = 1; x < 20; ++x) ASSERT_EQ(PixelOf(b.get(), x, y), PixelOf(b.get(), 0, y)) << x << "," << y;
        if (y > 0) {
            // Strict order holds because a row moves the grey by about 2.55 levels, more than one.
            // The low byte is red, which stands for all three channels in a grey.
            ASSERT_LT(PixelOf(b.get(), 0, y) & 0xFF, PixelOf(b.get(), 0, y - 1) & 0xFF) << y;  // a band per row
        }
    }
}

TEST(Gradient, VerticalEndColumns) {
    auto b = Gradient(100, 13, gdVerticalEnd, clWhite, clBlack);
    // The same arithmetic turned on its side: 100 columns, with column 0 lying 99 steps from the
    // black one.
    EXPECT_EQ(PixelOf(b.get(), 0, 0), Grey(252));
    EXPECT_EQ(PixelOf(b.get(), 99, 0), clBlack);
    for (int x = 0; x < 100; ++x)
        for (int y = 1; y < 13; ++y) ASSERT_EQ(PixelOf(b.get(), x, y), PixelOf(b.get(), x, 0)) << x << "," << y;
}

TEST(Gradient, GranularityMakesWiderBands) {
    auto b = Gradient(8, 100, gdHorizontalEnd, clWhite, clBlack, 4);
    // Bands of four are counted from the stop edge: rows 96-99 are black and rows 92-95 share the
    // next colour.
    EXPECT_EQ(PixelOf(b.get(), 0, 96), clBlack);
    EXPECT_EQ(PixelOf(b.get(), 0, 99), clBlack);
    EXPECT_NE(PixelOf(b.get(), 0, 95), clBlack);
    EXPECT_EQ(PixelOf(b.get(), 0, 92), PixelOf(b.get(), 0, 95));
}

// The stop colour on the middle line, the start colour on the far edge and one step
// short of it on the near edge, for every size including 1 and 2.
// Above 8 the granularity is a number of bands: a band covers 255 div g + 1 steps in
// the linear kinds and 256 div g + 1 in the box kinds (16: 16 and 17 steps).
TEST(Gradient, CoarseGranularityRuns) {
    auto h = Gradient(8, 100, gdHorizontalEnd, clWhite, clBlack, 16);
    EXPECT_EQ(PixelOf(h.get(), 0, 84), clBlack);  // rows 84-99: 16 steps
    EXPECT_NE(PixelOf(h.get(), 0, 83), clBlack);
    // The second band is 16 rows again, 68-83, so the next change falls between rows 67 and 68.
    EXPECT_EQ(PixelOf(h.get(), 0, 83), PixelOf(h.get(), 0, 68));
    EXPECT_NE(PixelOf(h.get(), 0, 67), PixelOf(h.get(), 0, 68));
    // Box: 17 steps of x from 49 (49 - 17 * 49/50 = 32.3) give the centre ring columns 32-49.
    auto b = Gradient(100, 100, gdSquareBox, clWhite, clBlack, 16);
    EXPECT_EQ(PixelOf(b.get(), 32, 49), clBlack);
    EXPECT_NE(PixelOf(b.get(), 31, 49), clBlack);
}

TEST(Gradient, CentreKinds) {
    for (int n : {1, 2, 3, 4, 10, 51}) {
        SCOPED_TRACE(n);
        // The middle line rounds down: 0 for one row, 1 for two, 5 for ten and 25 for 51.
        int m = n / 2;
        auto h = Gradient(6, n, gdHorizontalCenter, clWhite, clBlack);
        auto v = Gradient(n, 6, gdVerticalCenter, clWhite, clBlack);
        EXPECT_EQ(PixelOf(h.get(), 3, m), clBlack);
        EXPECT_EQ(PixelOf(v.get(), m, 3), clBlack);
        // With two rows the far edge is the middle line itself and so black; the start colour
        // needs at least three.
        if (n >= 3) {
            EXPECT_EQ(PixelOf(h.get(), 0, n - 1), clWhite);
            EXPECT_EQ(PixelOf(v.get(), n - 1, 0), clWhite);
        }
        if (n >= 2) {
            // The near edge is m steps of m + 1 away from the stop colour. For n = 10 that is 5 of
            // 6 steps, 212.5 cut to 212; for n = 2 it is 1 of 2, which gives 127. With a single
            // row, row 0 is the middle line, so the check is skipped.
            EXPECT_EQ(PixelOf(h.get(), 0, 0), Grey(Stepped(0, 255, m, m + 1)));
            EXPECT_EQ(PixelOf(v.get(), 0, 0), Grey(Stepped(0, 255, m, m + 1)));
        }
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < 6; ++j) {
                ASSERT_EQ(PixelOf(h.get(), j, i), PixelOf(h.get(), 0, i));
                ASSERT_EQ(PixelOf(v.get(), i, j), PixelOf(v.get(), i, 0));
            }
        }
    }
}

TEST(Gradient, SquareBoxCentreAndCorners) {
    auto b = Gradient(100, 100, gdSquareBox, clWhite, clBlack);
    EXPECT_EQ(PixelOf(b.get(), 49, 49), clBlack);
    EXPECT_EQ(PixelOf(b.get(), 50, 50), clBlack);
    // The four corners must agree although an even size has no single centre pixel. They stop at
    // 244, short of the white start colour.
    for (auto [x, y] : {std::pair{0, 0}, {99, 0}, {0, 99}, {99, 99}}) EXPECT_EQ(PixelOf(b.get(), x, y), 0xF4F4F4);
    // Rings: along the top-left diagonal the colour never darkens toward the corner.
    for (int i = 1; i < 50; ++i)
        ASSERT_GE(PixelOf(b.get(), 49 - i, 49 - i) & 0xFF, PixelOf(b.get(), 50 - i, 50 - i) & 0xFF);
}

TEST(Gradient, BoxPlateaus) {
    auto h = Gradient(100, 100, gdHorizontalBox, clWhite, clBlack);
    // The black plateau reaches at least from 27 to 72, which are mirror images in 100 columns (27
    // + 72 = 99). It stretches along x only: nine rows above the middle, at y = 40, the colour has
    // already changed.
    for (int x : {27, 49, 50, 72}) EXPECT_EQ(PixelOf(h.get(), x, 49), clBlack) << x;
    EXPECT_NE(PixelOf(h.get(), 10, 49), clBlack);
    EXPECT_NE(PixelOf(h.get(), 49, 40), clBlack);
    auto v = Gradient(100, 100, gdVerticalBox, clWhite, clBlack);
    for (int y : {27, 49, 72}) EXPECT_EQ(PixelOf(v.get(), 49, y), clBlack) << y;
    EXPECT_NE(PixelOf(v.get(), 40, 49), clBlack);
    auto s = Gradient(100, 100, gdBigSquareBox, clWhite, clBlack);
    // Here the plateau stretches in both directions, so points off both centre lines are black
    // too.
    EXPECT_EQ(PixelOf(s.get(), 27, 27), clBlack);
    EXPECT_EQ(PixelOf(s.get(), 72, 72), clBlack);
    EXPECT_NE(PixelOf(s.get(), 10, 10), clBlack);
}

TEST(Gradient, DiagonalsRunBetweenTheirCorners) {
    auto up = Gradient(40, 30, gdDiagonalUp, clRed, clBlue);
    auto down = Gradient(40, 30, gdDiagonalDown, clRed, clBlue);
    // A TColor holds red in its low byte and blue in its third, so pure red gives 255 and pure
    // blue gives -255. One falling number then follows the whole gradient.
    auto redness = [](TColor c) { return int(c & 0xFF) - int((c >> 16) & 0xFF); };
    EXPECT_GT(redness(PixelOf(up.get(), 0, 29)), 200);
    EXPECT_LT(redness(PixelOf(up.get(), 39, 0)), -200);
    EXPECT_GT(redness(PixelOf(down.get(), 0, 0)), 200);
    EXPECT_LT(redness(PixelOf(down.get(), 39, 29)), -200);
    // Along the main diagonal of each the colour moves one way only.
    for (int i = 1; i < 30; ++i) {
        // Scales row i to a column, because the surface is 40 by 30: i = 29 gives column 39. For
        // the upward kind the row runs from the bottom, 29 - i. Equal neighbours are accepted.
        ASSERT_LE(redness(PixelOf(up.get(), i * 39 / 29, 29 - i)),
                  redness(PixelOf(up.get(), (i - 1) * 39 / 29, 30 - i)));
        ASSERT_LE(redness(PixelOf(down.get(), i * 39 / 29, i)), redness(PixelOf(down.get(), (i - 1) * 39 / 29, i - 1)));
    }
}

TEST(Gradient, EqualColoursAreOneUniformFill) {
    // Relies on the direction values being consecutive between these two names; a kind placed
    // outside that range would not be covered here or in the size test below.
    for (int d = gdDiagonalUp; d <= gdBigSquareBox; ++d) {
        auto b = Gradient(7, 5, TGradientDirection(d), clRed, clRed);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) ASSERT_EQ(PixelOf(b.get(), x, y), clRed) << d << " " << x << "," << y;
    }
}

TEST(Gradient, SystemColoursAreResolved) {
    // Start and stop are the same system colour, so the expected result is simply its resolved RGB
    // value, whatever the desktop's scheme.
    auto b = Gradient(4, 4, gdSquareBox, clBtnFace, clBtnFace);
    EXPECT_EQ(PixelOf(b.get(), 1, 1), ColorToRGB(clBtnFace));
}

// Every kind ends and covers every pixel, however small or lopsided the rectangle.
TEST(Gradient, DegenerateSizesEndAndCover) {
    const std::pair<int, int> sizes[] = {{1, 1}, {1, 2}, {2, 1}, {2, 2}, {1, 9}, {9, 1}, {2, 9}, {9, 2},
                                         {3, 5}, {4, 4}, {4, 13}, {13, 4}, {1000, 7}, {7, 300}, {5, 2}};
    for (auto [w, h] : sizes) {
        for (int d = gdDiagonalUp; d <= gdBigSquareBox; ++d) {
            // One pixel of margin on every side, so that drawing past the rectangle lands on a
            // pixel that is checked.
            auto b = Surface(w + 2, h + 2);
            DrawGradientRect(b->GetCanvas(), Rect(1, 1, w + 1, h + 1), TGradientDirection(d), clRed, clBlue, 1);
            for (int y = 0; y < h + 2; ++y)
                for (int x = 0; x < w + 2; ++x) {
                    bool inside = x >= 1 && y >= 1 && x <= w && y <= h;
                    TColor c = PixelOf(b.get(), x, y);
                    // Inside: red to blue only (no green, so neither the sentinel nor the
                    // temporary bitmap's white); outside: untouched.
                    if (inside) {
                        // The mask picks out the green byte, which is 0 in red, in blue and in any
                        // mix of the two.
                        ASSERT_EQ(c & 0x00FF00, 0) << "dir " << d << " size " << w << "x" << h << " at " << x << "," << y;
                    } else {
                        ASSERT_EQ(c, kSentinel) << "dir " << d << " size " << w << "x" << h << " at " << x << "," << y;
                    }
                }
        }
    }
}

TEST(Gradient, LowContrastBoxStillReachesTheCorners) {
    // The colour never changes within the sweep, so all rings are one band.
    auto b = Gradient(100, 60, gdSquareBox, 0x808080, 0x7F7F7F);
    // Both colours are greys one level apart, so a ring that was skipped would show as sentinel
    // green and fail.
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 100; ++x) {
            TColor c = PixelOf(b.get(), x, y);
            ASSERT_TRUE(c == 0x808080 || c == 0x7F7F7F) << x << "," << y;
        }
}

TEST(Gradient, EmptyRectangleDrawsNothing) {
    auto b = Surface(10, 10);
    // Zero width goes to a box kind and zero height to a diagonal, so both empty directions are
    // tried, with different kinds of gradient.
    EXPECT_NO_THROW(DrawGradientRect(b->GetCanvas(), Rect(3, 3, 3, 9), gdSquareBox, clRed, clBlue, 1));
    EXPECT_NO_THROW(DrawGradientRect(b->GetCanvas(), Rect(3, 3, 9, 3), gdDiagonalUp, clRed, clBlue, 1));
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) ASSERT_EQ(PixelOf(b.get(), x, y), kSentinel);
}

TEST(Gradient, InvertedRectangleUsesItsSize) {
    auto b = Surface(12, 12);
    // The width is -3 - 2 = -5, taken as 5, so drawing covers 2 to 6 in both directions. Row 6 is
    // the last one and carries the stop colour.
    DrawGradientRect(b->GetCanvas(), Rect(2, 2, -3, -3), gdHorizontalEnd, clWhite, clBlack, 1);
    EXPECT_EQ(PixelOf(b.get(), 2, 6), clBlack);  // drawn at the rectangle's left and top
    EXPECT_EQ(PixelOf(b.get(), 1, 1), kSentinel);
}

// ---------------------------------------------------------------------------
TEST(Blocks, TileByDoublingRepeatsTheBlock) {
    auto b = Surface(11, 7);
    HDC dc = b->GetCanvas()->GetHandle();
    // Six different colours, so a tile shifted by one pixel in either direction cannot match.
    const TColor pattern[2][3] = {{clRed, clBlue, clWhite}, {clBlack, clYellow, clAqua}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x) SetPixel(dc, x, y, static_cast<COLORREF>(pattern[y][x]));
    // 11 by 7 is no multiple of the 3 by 2 block: doubling runs 3, 6, 12 across, so the last copy
    // has to be cut off at 11.
    TileByDoubling(dc, 0, 0, 11, 7, 3, 2, SRCCOPY);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 11; ++x) ASSERT_EQ(PixelOf(b.get(), x, y), pattern[y % 2][x % 3]) << x << "," << y;
    TileByDoubling(dc, 0, 0, 11, 7, 0, 2, SRCCOPY);  // nothing to repeat: returns
}

TEST(Blocks, MirrorQuadrant) {
    for (int w : {8, 10}) {
        SCOPED_TRACE(w);
        auto b = Surface(w, 6, clWhite);
        HDC dc = b->GetCanvas()->GetHandle();
        // The colour encodes its own position, for example (3, 2) becomes red 60 and green 120.
        // The other three quadrants stay white until they are mirrored.
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < w / 2; ++x) SetPixel(dc, x, y, RGB(x * 20, y * 60, 7));
        MirrorQuadrant(dc, 0, 0, w, 6, SRCCOPY);
        for (int y = 0; y < 6; ++y) EXPECT_EQ(PixelOf(b.get(), w - 1, y), PixelOf(b.get(), 0, y));
        EXPECT_EQ(PixelOf(b.get(), 0, 5), PixelOf(b.get(), 0, 0));
        EXPECT_EQ(PixelOf(b.get(), w - 1, 5), PixelOf(b.get(), 0, 0));
        if (w == 8) {  // an even half mirrors column for column
            for (int y = 0; y < 6; ++y)
                for (int x = 0; x < 4; ++x) ASSERT_EQ(PixelOf(b.get(), 7 - x, y), PixelOf(b.get(), x, y));
        }
        if (w == 10) {
            // An odd half (5): the mirrored source is columns 0-3 only and the
            // destination is six columns wide, so column 4 is overwritten from them.
            for (int y = 0; y < 6; ++y)
                for (int x = 4; x < 10; ++x) {
                    // The source row for a mirrored one: row 3 comes from 2 and row 5 from 0.
                    const int sy = y < 3 ? y : 5 - y;
                    bool fromSource = false;
                    // Any of the four source columns will do, as the test does not fix which one
                    // the widened copy picks for a given x.
                    for (int sx = 0; sx < 4; ++sx)
                        fromSource |= PixelOf(b.get(), x, y) == TColor(RGB(sx * 20, sy * 60, 7));
                    ASSERT_TRUE(fromSource) << x << "," << y;
                }
        }
    }
}

TEST(BackgroundPicture, StretchedOrOnWhite) {
    auto pic = Surface(4, 4, clRed);
    auto target = Surface(10, 8);
    HDC dc = target->GetCanvas()->GetHandle();
    // With both flags off the picture keeps its size at the top left and the rest of the rectangle
    // is filled with white.
    DrawBackgroundPictureOn(dc, Rect(0, 0, 10, 8), pic.get(), false, false);
    EXPECT_EQ(PixelOf(target.get(), 0, 0), clRed);
    EXPECT_EQ(PixelOf(target.get(), 3, 3), clRed);
    EXPECT_EQ(PixelOf(target.get(), 4, 4), clWhite);
    EXPECT_EQ(PixelOf(target.get(), 9, 7), clWhite);

    auto t2 = Surface(10, 8);
    DrawBackgroundPictureOn(t2->GetCanvas()->GetHandle(), Rect(0, 0, 10, 8), pic.get(), false, true);
    // The last flag leaves the area beside the picture untouched, so the sentinel survives.
    EXPECT_EQ(PixelOf(t2.get(), 9, 7), kSentinel);

    auto t3 = Surface(10, 8);
    DrawBackgroundPictureOn(t3->GetCanvas()->GetHandle(), Rect(0, 0, 10, 8), pic.get(), true, false);
    // Pixel (9, 7) lies far outside the 4 by 4 picture and is red only because the picture was
    // stretched.
    EXPECT_EQ(PixelOf(t3.get(), 9, 7), clRed);
}
