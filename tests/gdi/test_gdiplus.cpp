/*
 * Paints onto small in-memory surfaces through the TGP graphics wrapper and checks the resulting
 * pixels. Fill tests vary the smoothing and fill modes, and the last test builds a path, inspects
 * its stored points, then strokes and fills it. Each drawing block ties a TGPGraphics to a
 * surface's DC first, then reads the pixels back from that surface.
 */
#include <gtest/gtest.h>

#include "GdiPlus.h"
#include "GdiTestUtil.h"

namespace {
// The cast keeps the low byte of the pixel, which holds blue.
uint8_t Blue(const TestSurface& s, int x, int y) { return uint8_t(s.At(x, y)); }
}

TEST(GdiPlus, FillCoverageBySmoothingMode) {
    TestSurface s(10, 10, 0);
    TGPGraphics g(s.dc);
    TGPSolidBrush blue(MakeColor(255, 0, 0, 255));
    // Pixel centres sit at integer coordinates: an integer edge half covers its pixels.
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    // The rectangle spans 2 to 6. Pixel 2 reaches from 1.5 to 2.5, so half of it is covered, about
    // 128 of 255; at the corner both axes halve, giving about 64.
    EXPECT_EQ(g.FillRectangle(blue, 2, 2, 4, 4), Ok);
    EXPECT_EQ(s.At(3, 3), Px(0, 0, 255, 255));
    EXPECT_NEAR(Blue(s, 2, 3), 128, 2);
    EXPECT_NEAR(Blue(s, 6, 3), 128, 2);
    EXPECT_EQ(s.At(7, 3), 0u);
    EXPECT_NEAR(Blue(s, 2, 2), 64, 2);  // a corner: a quarter
    TestSurface n(10, 10, 0);
    TGPGraphics gn(n.dc);
    EXPECT_EQ(gn.GetSmoothingMode(), SmoothingModeDefault);
    gn.FillRectangle(blue, 2, 2, 4, 4);
    // Without smoothing a pixel is either full or untouched: 2 to 5 are painted and the far edge
    // at 6 is left out.
    EXPECT_EQ(Blue(n, 2, 2), 255);
    EXPECT_EQ(Blue(n, 5, 5), 255);
    EXPECT_EQ(Blue(n, 6, 5), 0);
}

TEST(GdiPlus, AlternateFillLeavesHolesAndPensHaveWidth) {
    TestSurface s(20, 20, 0);
    TGPGraphics g(s.dc);
    TGPGraphicsPath path(FillModeAlternate);
    path.AddRectangle(1, 1, 16, 16);
    path.AddRectangle(5, 5, 8, 8);
    TGPSolidBrush white(MakeColor(255, 255, 255, 255));
    // Point (9, 9) lies in both rectangles; an even count of crossings makes it a hole here.
    g.FillPath(white, path);
    EXPECT_EQ(s.Rgb(3, 3), 0xFFFFFFu);
    EXPECT_EQ(s.Rgb(9, 9), 0u);
    TGPGraphicsPath wind(FillModeWinding);
    wind.AddRectangle(1, 1, 16, 16);
    wind.AddRectangle(5, 5, 8, 8);
    // Both rectangles run the same way round, so the winding number at (9, 9) is 2, not zero, and
    // the hole fills.
    g.FillPath(white, wind);
    EXPECT_EQ(s.Rgb(9, 9), 0xFFFFFFu);

    TestSurface l(20, 10, 0);
    TGPGraphics gl(l.dc);
    TGPPen pen(MakeColor(255, 255, 0, 0), 1.0f);
    // Replaces the width of 1 given to the constructor; the row checks below depend on it.
    EXPECT_EQ(pen.SetWidth(2.0f), Ok);
    gl.SetSmoothingMode(SmoothingModeAntiAlias);
    // A horizontal line of width 2 at y = 4.5 covers rows 4 and 5 fully.
    gl.DrawLine(pen, 2, 4.5f, 16, 4.5f);
    EXPECT_EQ(l.At(8, 4), Px(255, 0, 0, 255));
    EXPECT_EQ(l.At(8, 5), Px(255, 0, 0, 255));
    EXPECT_EQ(l.At(8, 3), 0u);
    EXPECT_EQ(l.At(8, 6), 0u);
}

TEST(GdiPlus, ArcsAndClosedFigureMakeOneOutline) {
    TGPGraphicsPath p;
    EXPECT_EQ(p.AddArc(0, 0, 2, 2, 180, 90), Ok);
    EXPECT_EQ(p.AddArc(18, 0, 2, 2, 270, 90), Ok);
    EXPECT_EQ(p.AddArc(18, 8, 2, 2, 0, 90), Ok);
    EXPECT_EQ(p.AddArc(0, 8, 2, 2, 90, 90), Ok);
    EXPECT_EQ(p.CloseFigure(), Ok);
    // The arcs don't touch, yet they stay in one figure because each new arc is joined to the end
    // of the last.
    ASSERT_EQ(p.Figures().size(), 1u);
    EXPECT_TRUE(p.Figures()[0].Closed);
    const auto& pts = p.Figures()[0].Points;
    EXPECT_NEAR(pts.front().X, 0, 1e-4);  // 180 degrees: the left of the first ellipse
    EXPECT_NEAR(pts.front().Y, 1, 1e-4);
    EXPECT_NEAR(pts.back().X, 0, 1e-4);   // ends where the last arc ends
    EXPECT_NEAR(pts.back().Y, 9, 1e-4);
    EXPECT_EQ(p.AddArc(0, 0, 0, 2, 0, 90), InvalidParameter);

    // A grey that neither pen nor brush uses, so an untouched pixel can be told from a black one.
    TestSurface s(24, 14, Px(9, 9, 9, 9));
    TGPGraphics g(s.dc);
    g.SetSmoothingMode(SmoothingModeAntiAlias);
    TGPPen pen(MakeColor(255, 0, 0, 0), 2.0f);
    TGPSolidBrush brush(MakeColor(255, 255, 255, 255));
    // The stroke goes first: it straddles the path by one pixel on each side, and the fill then
    // covers the inner half.
    g.DrawPath(pen, p);
    g.FillPath(brush, p);
    EXPECT_EQ(s.Rgb(10, 5), 0xFFFFFFu);     // inside
    EXPECT_EQ(s.At(10, 12), Px(9, 9, 9, 9));  // outside, untouched
    EXPECT_LT(s.Rgb(10, 0) & 0xFF, 200u);   // the outer half of the outline stays dark
    EXPECT_EQ(s.Alpha(10, 5), 255);
    // Drawing on a DC respects its clip.
    TestSurface c(10, 10, 0);
    // The right edge of the clip is exclusive: column 4 is painted and column 5 is not, although
    // the fill reaches past the surface.
    IntersectClipRect(c.dc, 0, 0, 5, 10);
    TGPGraphics gc(c.dc);
    gc.FillRectangle(brush, -1, -1, 20, 20);
    EXPECT_EQ(c.Rgb(4, 4), 0xFFFFFFu);
    EXPECT_EQ(c.Rgb(5, 4), 0u);
}
