/*
 * Checks region arithmetic through the GDI calls: combining, moving and comparing regions,
 * building them from polygons and curves, and using them to clip and fill. The kind returned by a
 * call is compared with the expected shape, while bounding boxes and probe points pin down the
 * area itself. Regions are created by the test that uses them and deleted at its end.
 */
#include <gtest/gtest.h>

#include "GdiTestUtil.h"

TEST(GdiRegions, CombineModesAndKinds) {
    HRGN a = CreateRectRgn(0, 0, 10, 10);
    HRGN b = CreateRectRgn(5, 5, 15, 15);
    // CombineRgn writes into an existing region, so the destination starts out as an empty one.
    HRGN d = CreateRectRgn(0, 0, 0, 0);
    RECT box;
    // The outside point often lies within the bounding box, so a region that kept just its box
    // would fail. For RGN_OR the box is 0 to 15, yet (12, 2) belongs to neither square.
    struct Case {
        int mode;
        int kind;
        RECT box;
        POINT in, out;
    };
    const Case cases[] = {
        {RGN_AND, SIMPLEREGION, {5, 5, 10, 10}, {7, 7}, {2, 2}},
        {RGN_OR, COMPLEXREGION, {0, 0, 15, 15}, {12, 12}, {12, 2}},
        {RGN_XOR, COMPLEXREGION, {0, 0, 15, 15}, {2, 2}, {7, 7}},
        {RGN_DIFF, COMPLEXREGION, {0, 0, 10, 10}, {2, 8}, {7, 7}},
        {RGN_COPY, SIMPLEREGION, {0, 0, 10, 10}, {9, 9}, {10, 10}},
    };
    for (const Case& c : cases) {
        // The destination is reused, so each call must replace the previous result completely.
        // RGN_DIFF takes b away from a, leaving an L shape.
        EXPECT_EQ(CombineRgn(d, a, b, c.mode), c.kind) << c.mode;
        EXPECT_EQ(GetRgnBox(d, &box), c.kind);
        EXPECT_EQ(box, c.box) << c.mode;
        EXPECT_TRUE(PtInRegion(d, c.in.x, c.in.y)) << c.mode;
        EXPECT_FALSE(PtInRegion(d, c.out.x, c.out.y)) << c.mode;
    }
    // Disjoint AND is empty; right and bottom edges are outside.
    HRGN far = CreateRectRgn(20, 20, 30, 30);
    EXPECT_EQ(CombineRgn(d, a, far, RGN_AND), NULLREGION);
    EXPECT_EQ(GetRgnBox(d, &box), NULLREGION);
    EXPECT_FALSE(PtInRegion(a, 10, 5));
    EXPECT_FALSE(PtInRegion(a, 5, 10));
    // Union of touching rectangles is one rectangle again.
    HRGN left = CreateRectRgn(0, 0, 5, 10), right = CreateRectRgn(5, 0, 10, 10);
    EXPECT_EQ(CombineRgn(d, left, right, RGN_OR), SIMPLEREGION);
    // The region glued from two halves must equal the one made in a single piece.
    EXPECT_TRUE(EqualRgn(d, a));
    EXPECT_EQ(OffsetRgn(d, 3, -2), SIMPLEREGION);
    GetRgnBox(d, &box);
    EXPECT_EQ(box, (RECT{3, -2, 13, 8}));
    // This rectangle shares just pixel (12, 7) with the region, whose right and bottom edges are
    // 13 and 8; the next one starts on the excluded edge.
    RECT probe{12, 7, 20, 20};
    EXPECT_TRUE(RectInRegion(d, &probe));
    RECT miss{13, 0, 20, 20};
    EXPECT_FALSE(RectInRegion(d, &miss));
    for (HRGN r : {a, b, d, far, left, right}) DeleteObject(r);
}

TEST(GdiRegions, PolygonAndRoundedShapes) {
    POINT tri[3] = {{0, 0}, {10, 0}, {0, 10}};
    HRGN t = CreatePolygonRgn(tri, 3, ALTERNATE);
    EXPECT_EQ(GetRgnBox(t, nullptr), ERROR);
    RECT box;
    EXPECT_EQ(GetRgnBox(t, &box), COMPLEXREGION);
    // The centre of pixel (0, 8) gives 0.5 + 8.5 = 9, inside the slanted side x + y = 10. Pixel
    // (0, 9) gives exactly 10 and is left out, so the box ends at 9.
    EXPECT_EQ(box, (RECT{0, 0, 9, 9}));  // pixels whose centres lie inside
    EXPECT_TRUE(PtInRegion(t, 1, 1));
    EXPECT_FALSE(PtInRegion(t, 8, 8));
    // A rectangular polygon is a simple region.
    POINT sq[4] = {{2, 2}, {8, 2}, {8, 6}, {2, 6}};
    HRGN s = CreatePolygonRgn(sq, 4, WINDING);
    EXPECT_EQ(GetRgnBox(s, &box), SIMPLEREGION);
    EXPECT_EQ(box, (RECT{2, 2, 8, 6}));
    HRGN e = CreateEllipticRgn(0, 0, 20, 20);
    EXPECT_TRUE(PtInRegion(e, 10, 10));
    EXPECT_FALSE(PtInRegion(e, 0, 0));
    EXPECT_FALSE(PtInRegion(e, 19, 19));
    // Corners are cut by an 8 x 8 ellipse, so (0, 0) drops out while the middle of each side still
    // reaches the full box.
    HRGN rr = CreateRoundRectRgn(0, 0, 20, 20, 8, 8);
    EXPECT_FALSE(PtInRegion(rr, 0, 0));
    EXPECT_TRUE(PtInRegion(rr, 10, 0));
    EXPECT_TRUE(PtInRegion(rr, 0, 10));
    EXPECT_EQ(GetRgnBox(rr, &box), COMPLEXREGION);
    EXPECT_EQ(box, (RECT{0, 0, 20, 20}));
    std::vector<RECT> rects;
    ASSERT_TRUE(GdiGetRegionRects(rr, &rects));
    EXPECT_GT(rects.size(), 2u);
    for (HRGN r : {t, s, e, rr}) DeleteObject(r);
    // One point encloses no area, and the call returns a null handle.
    EXPECT_EQ(CreatePolygonRgn(tri, 1, ALTERNATE), 0u);
}

TEST(GdiRegions, FillRgnAndClipToComplexRegion) {
    TestSurface s(12, 12, 0);
    HRGN a = CreateRectRgn(0, 0, 4, 4), b = CreateRectRgn(8, 8, 12, 12), both = CreateRectRgn(0, 0, 0, 0);
    CombineRgn(both, a, b, RGN_OR);
    EXPECT_EQ(SelectClipRgn(s.dc, both), COMPLEXREGION);
    RECT all{0, 0, 12, 12};
    // The fill covers the whole surface, but (6, 6) and (10, 1) stay black: they are inside the
    // clip's bounding box and outside its two squares.
    FillRect(s.dc, &all, HBRUSH(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(s.Rgb(1, 1), 0xFFFFFFu);
    EXPECT_EQ(s.Rgb(10, 10), 0xFFFFFFu);
    EXPECT_EQ(s.Rgb(6, 6), 0u);
    EXPECT_EQ(s.Rgb(10, 1), 0u);
    // A null region removes the clip, so the unpainted pixel (7, 8) below shows the limit of b
    // itself.
    SelectClipRgn(s.dc, 0);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    FillRgn(s.dc, b, red);
    EXPECT_EQ(s.Rgb(8, 8), Px(255, 0, 0));
    EXPECT_EQ(s.Rgb(7, 8), 0u);
    for (HGDIOBJ o : {HGDIOBJ(a), HGDIOBJ(b), HGDIOBJ(both), HGDIOBJ(red)}) DeleteObject(o);
}
