/*
 * Checks the resampling filters as plain functions, then Stretch on small BGRA images. Img owns
 * the pixels and hands out views of them, which Stretch reads from and writes to. The images are
 * chosen so that the right result is known beforehand: a flat colour, a hard step, and pairs with
 * a simple average.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Resample.h"

namespace {

// Rows are packed without padding, four bytes per pixel. A view points into px, so it must not
// outlive its Img.
struct Img {
    int w, h;
    std::vector<uint8_t> px;
    Img(int W, int H, uint32_t fill = 0) : w(W), h(H), px(size_t(W) * H * 4) {
        for (size_t i = 0; i < px.size(); i += 4)
            for (int c = 0; c < 4; ++c) px[i + size_t(c)] = uint8_t(fill >> (8 * c));
    }
    TBgraView View() { return TBgraView{px.data(), w, h, w * 4}; }
    uint8_t* At(int x, int y) { return &px[(size_t(y) * w + x) * 4]; }
};

}  // namespace

TEST(Resample, FiltersFollowTheirFormulas) {
    struct Case {
        TFilterProc f;
        float support, at0, at05;
    };
    // The order must match ResampleFilters, since the loop compares both by index. The values
    // follow from the formulas: the bell at 0.5 is (0.5 - 1.5)² / 2 = 0.5.
    const Case cases[] = {
        {BoxFilter, 0.5f, 1.0f, 1.0f},          {TriangleFilter, 1.0f, 1.0f, 0.5f},
        {HermiteFilter, 1.0f, 1.0f, 0.5f},      {BellFilter, 1.5f, 0.75f, 0.5f},
        {SplineFilter, 2.0f, 2.0f / 3, 23.0f / 48}, {Lanczos3Filter, 3.0f, 1.0f, 0.6079271f},
        {MitchellFilter, 2.0f, 8.0f / 9, 0.5347222f},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        EXPECT_NEAR(c.f(0), c.at0, 1e-5) << i;
        EXPECT_NEAR(c.f(0.5f), c.at05, 1e-5) << i;
        EXPECT_NEAR(c.f(-0.25f), c.f(0.25f), 1e-6) << i;  // even, except at the box's edge
        // Just past its support a filter must be exactly zero, as Stretch is told that width as
        // the filter's reach.
        EXPECT_EQ(c.f(c.support + 0.01f), 0.0f) << i;
        EXPECT_EQ(ResampleFilters[i].Filter, c.f);
        EXPECT_EQ(ResampleFilters[i].Width, c.support);
    }
    EXPECT_STREQ(ResampleFilters[4].Name, "B-Spline");
}

TEST(Resample, ConstantImageStaysConstant) {
    for (const TFilterRecord& f : ResampleFilters) {
        for (auto [dw, dh] : {std::pair{13, 3}, std::pair{3, 11}, std::pair{7, 5}}) {
            // The sizes mix enlarging, shrinking and no change. A flat colour survives exactly if
            // the weights add up to one, and four different bytes reveal swapped channels.
            Img src(7, 5, 0x80C04020u), dst(dw, dh);
            Stretch(src.View(), dst.View(), f.Filter, f.Width);
            for (int y = 0; y < dh; ++y)
                for (int x = 0; x < dw; ++x)
                    ASSERT_EQ(*reinterpret_cast<uint32_t*>(dst.At(x, y)), 0x80C04020u) << f.Name << " " << dw << "x" << dh;
        }
    }
}

TEST(Resample, StepEdgeUnderBoxAndSmoothFilters) {
    Img src(4, 1);
    for (int x = 2; x < 4; ++x) src.At(x, 0)[0] = 255;
    Img box(8, 1);
    Stretch(src.View(), box.View(), BoxFilter, 0.5f);
    // Doubling under the box repeats each source pixel, so the step between 1 and 2 moves to
    // between 3 and 4.
    for (int x = 0; x < 8; ++x) EXPECT_EQ(box.At(x, 0)[0], x < 4 ? 0 : 255) << x;
    Img tri(8, 1);
    Stretch(src.View(), tri.View(), TriangleFilter, 1.0f);
    EXPECT_EQ(tri.At(0, 0)[0], 0);
    EXPECT_EQ(tri.At(7, 0)[0], 255);
    // The triangle blends across the step: both pixels beside it are intermediate, with the darker
    // one on the left.
    EXPECT_GT(tri.At(4, 0)[0], tri.At(3, 0)[0]);
    EXPECT_GT(tri.At(3, 0)[0], 0);
    EXPECT_LT(tri.At(4, 0)[0], 255);
    // Lanczos rings around the edge; values stay clamped, not wrapped.
    Img lz(8, 1);
    Stretch(src.View(), lz.View(), Lanczos3Filter, 3.0f);
    // An undershoot of -5 stored without clamping would wrap to 251 and break this limit.
    EXPECT_LE(lz.At(1, 0)[0], 10);
    EXPECT_GE(lz.At(6, 0)[0], 245);
    // Halving with a box averages pairs.
    Img big(4, 2), half(2, 1);
    big.At(0, 0)[1] = 100;
    big.At(1, 0)[1] = 200;
    big.At(0, 1)[1] = 100;
    big.At(1, 1)[1] = 200;
    Stretch(big.View(), half.View(), BoxFilter, 0.5f);
    // (100 + 200) / 2 = 150; both rows are alike, so the vertical pass leaves it unchanged.
    EXPECT_EQ(half.At(0, 0)[1], 150);
    EXPECT_EQ(half.At(1, 0)[1], 0);
    // Empty sides do nothing.
    Stretch(TBgraView{}, half.View(), BoxFilter, 0.5f);
    // The 150 from the previous call serves as the mark that nothing was written.
    EXPECT_EQ(half.At(0, 0)[1], 150);
}
