/*
 * Draws with GDI calls into small in-memory pixel buffers and compares the resulting pixels,
 * return values and handles with figures worked out by hand. Most tests build a TestSurface, draw
 * through its dc and read the same memory back, with At when the alpha byte matters and Rgb when
 * it does not. A DC carries state from call to call (selected objects, colours, origin, clip), so
 * the order of the calls within a test is part of what it checks. Brushes, pens and regions belong
 * to the test that makes them; the last test covers guard objects that do this clean-up by scope.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "DCGuard.h"
#include "GdiTestUtil.h"

// Fills leave alpha 0 on 32-bit sections, as the original did; the drop
// shadow reads its alpha from the blue byte afterwards.
TEST(GdiFill, FillRectWritesColourWithAlphaZeroAndExcludesRightBottom) {
    // The background has alpha 0xFF, so a painted pixel differs from an untouched one in its top
    // byte as well as in its colour.
    TestSurface s(10, 10, 0xFF112233u);
    HBRUSH br = CreateSolidBrush(RGB(255, 0, 0));
    // Covers columns 2 to 5 and rows 3 to 7, so (5, 7) is the last painted pixel, while (6, 7) and
    // (5, 8) are the first ones outside.
    RECT r{2, 3, 6, 8};
    EXPECT_EQ(FillRect(s.dc, &r, br), 1);
    EXPECT_EQ(s.At(2, 3), Px(255, 0, 0, 0));
    EXPECT_EQ(s.At(5, 7), Px(255, 0, 0, 0));
    EXPECT_EQ(s.At(6, 7), 0xFF112233u);
    EXPECT_EQ(s.At(5, 8), 0xFF112233u);
    EXPECT_EQ(s.At(1, 3), 0xFF112233u);
    // A system colour index + 1 is a brush too.
    RECT all{0, 0, 1, 1};
    // This value is no created object, so there is nothing to delete; the added 1 keeps system
    // colour 0 from reading as a null brush.
    EXPECT_EQ(FillRect(s.dc, &all, HBRUSH(COLOR_WINDOW + 1)), 1);
    EXPECT_EQ(s.Rgb(0, 0), Px(255, 255, 255));
    DeleteObject(br);
}

TEST(GdiFill, RectangleOutlinesWithPenAndFillsWithBrush) {
    TestSurface s(12, 12, Px(1, 2, 3, 200));
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
    HBRUSH br = CreateSolidBrush(RGB(0, 255, 0));
    SelectObject(s.dc, pen);
    SelectObject(s.dc, br);
    // The right and bottom edges are exclusive: the outline runs along rows and columns 1 and 5,
    // the brush fills 2 to 4, and (6, 6) stays untouched.
    Rectangle(s.dc, 1, 1, 6, 6);
    EXPECT_EQ(s.At(1, 1), Px(0, 0, 255));
    EXPECT_EQ(s.At(5, 5), Px(0, 0, 255));
    EXPECT_EQ(s.At(5, 1), Px(0, 0, 255));
    EXPECT_EQ(s.At(3, 3), Px(0, 255, 0));
    EXPECT_EQ(s.At(6, 6), Px(1, 2, 3, 200));
    // Without a pen the filled area is one pixel smaller.
    SelectObject(s.dc, GetStockObject(NULL_PEN));
    // With the pen the box 7..10 would reach pixel 9; without it only 7 and 8 are filled, so (9,
    // 9) keeps the background.
    Rectangle(s.dc, 7, 7, 10, 10);
    EXPECT_EQ(s.At(7, 7), Px(0, 255, 0));
    EXPECT_EQ(s.At(8, 8), Px(0, 255, 0));
    EXPECT_EQ(s.At(9, 9), Px(1, 2, 3, 200));
    // Stock objects take the place of the pen and the brush first, so that neither is still
    // selected when it is deleted.
    SelectObject(s.dc, GetStockObject(BLACK_PEN));
    SelectObject(s.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(pen);
    DeleteObject(br);
}

TEST(GdiLines, LineToSkipsEndPixelAndDashesLeaveGaps) {
    TestSurface s(40, 5, Px(9, 9, 9, 9));
    MoveToEx(s.dc, 0, 0, nullptr);
    // Uses the DC's default black pen. The end point is left unpainted but becomes the current
    // position, so a following LineTo would start at (5, 0) and paint it then.
    LineTo(s.dc, 5, 0);
    for (int x = 0; x < 5; ++x) EXPECT_EQ(s.At(x, 0), Px(0, 0, 0)) << x;
    EXPECT_EQ(s.At(5, 0), Px(9, 9, 9, 9));
    POINT cp;
    GetCurrentPositionEx(s.dc, &cp);
    EXPECT_EQ(cp, (POINT{5, 0}));

    HPEN dash = CreatePen(PS_DASH, 1, RGB(255, 0, 0));
    HGDIOBJ old = SelectObject(s.dc, dash);
    SetBkMode(s.dc, TRANSPARENT);
    MoveToEx(s.dc, 0, 2, nullptr);
    LineTo(s.dc, 40, 2);
    EXPECT_EQ(s.Rgb(0, 2), Px(255, 0, 0));
    // A dash is 18 pixels long here: column 17 is its last pixel and column 18 the first of the
    // gap.
    EXPECT_EQ(s.Rgb(17, 2), Px(255, 0, 0));
    EXPECT_EQ(s.At(18, 2), Px(9, 9, 9, 9));  // first gap, transparent
    SetBkMode(s.dc, OPAQUE);
    SetBkColor(s.dc, RGB(0, 0, 255));
    MoveToEx(s.dc, 0, 3, nullptr);
    LineTo(s.dc, 40, 3);
    EXPECT_EQ(s.At(18, 3), Px(0, 0, 255));  // opaque gap in the background colour
    SelectObject(s.dc, old);
    DeleteObject(dash);
}

TEST(GdiShapes, PolygonFillsInteriorByFillMode) {
    // The surface starts black and the brush is white, so any non-zero colour means the polygon
    // covered that pixel.
    TestSurface s(30, 30, 0);
    SelectObject(s.dc, GetStockObject(NULL_PEN));
    HBRUSH br = CreateSolidBrush(RGB(255, 255, 255));
    SelectObject(s.dc, br);
    // A pentagram: the centre is outside with ALTERNATE and inside with WINDING.
    POINT star[5] = {{15, 0}, {24, 29}, {0, 10}, {30, 10}, {6, 29}};
    SetPolyFillMode(s.dc, ALTERNATE);
    Polygon(s.dc, star, 5);
    // The star's outline goes round the centre twice. An even number of crossings counts as
    // outside for ALTERNATE, a non-zero winding number as inside for WINDING; the tip at (15, 5)
    // is enclosed once and is filled either way.
    EXPECT_EQ(s.Rgb(15, 15), 0u);
    EXPECT_EQ(s.Rgb(15, 5), 0xFFFFFFu);
    SetPolyFillMode(s.dc, WINDING);
    // Drawn over the first star without clearing, since only the centre has to change from black
    // to white.
    Polygon(s.dc, star, 5);
    EXPECT_EQ(s.Rgb(15, 15), 0xFFFFFFu);
    // A square polygon covers exactly its pixels, right and bottom excluded.
    TestSurface q(10, 10, 0);
    SelectObject(q.dc, GetStockObject(NULL_PEN));
    SelectObject(q.dc, br);
    POINT sq[4] = {{2, 2}, {6, 2}, {6, 6}, {2, 6}};
    Polygon(q.dc, sq, 4);
    EXPECT_EQ(q.Rgb(2, 2), 0xFFFFFFu);
    EXPECT_EQ(q.Rgb(5, 5), 0xFFFFFFu);
    EXPECT_EQ(q.Rgb(6, 5), 0u);
    EXPECT_EQ(q.Rgb(5, 6), 0u);
    // The one brush is selected into both DCs, so both must let go of it before it is deleted.
    SelectObject(s.dc, GetStockObject(WHITE_BRUSH));
    SelectObject(q.dc, GetStockObject(WHITE_BRUSH));
    DeleteObject(br);
}

TEST(GdiBlit, RasterOperationsOnWholePixels) {
    struct Case {
        DWORD rop;
        uint32_t src, dst, expect;
    };
    // The brush is red (alpha 0): PATCOPY shows it.
    const Case cases[] = {
        {SRCCOPY, 0x80112233u, 0xFF445566u, 0x80112233u},  // the source's alpha is copied
        {SRCAND, 0xF0F0F0F0u, 0x3C3C3C3Cu, 0x30303030u},
        {SRCPAINT, 0x0F000F00u, 0x00F000F0u, 0x0FF00FF0u},
        {SRCINVERT, 0xFFFFFFFFu, 0x12345678u, 0xEDCBA987u},
        {DSTINVERT, 0, 0x12345678u, 0xEDCBA987u},
        {NOTSRCCOPY, 0x00FF00FFu, 0, 0xFF00FF00u},
        {PATCOPY, 0, 0xFFFFFFFFu, Px(255, 0, 0, 0)},
        {BLACKNESS, 0, 0xFFFFFFFFu, 0},
        {WHITENESS, 0, 0x12345678u, 0x00FFFFFFu},
    };
    // Each operation works on the whole 32-bit value, alpha included: SRCAND gives 0xF0 & 0x3C =
    // 0x30 in every byte. WHITENESS is the exception in the table, leaving alpha 0 rather than
    // 0xFF.
    for (const Case& c : cases) {
        TestSurface src(4, 4, c.src), dst(4, 4, c.dst);
        HBRUSH br = CreateSolidBrush(RGB(255, 0, 0));
        // The pattern operations take their brush from the destination DC, so it is selected there
        // and not into the source.
        HGDIOBJ old = SelectObject(dst.dc, br);
        // The 2 x 2 block covers pixels 1 and 2 in both directions, which leaves (0, 0) and (3, 3)
        // to show that nothing is written before or after it.
        EXPECT_TRUE(BitBlt(dst.dc, 1, 1, 2, 2, src.dc, 0, 0, c.rop));
        EXPECT_EQ(dst.At(1, 1), c.expect) << std::hex << c.rop;
        EXPECT_EQ(dst.At(0, 0), c.dst) << std::hex << c.rop;
        EXPECT_EQ(dst.At(3, 3), c.dst) << std::hex << c.rop;
        SelectObject(dst.dc, old);
        DeleteObject(br);
    }
}

TEST(GdiBlit, MonochromeToColourUsesTextAndBackgroundColours) {
    HDC mono = CreateCompatibleDC(0);
    const uint8_t bits[2] = {0xA0, 0x00};  // 1 0 1 0 ..., one row of 16 bits
    // Monochrome rows are read from the highest bit down, so 0xA0 gives white, black, white, black
    // for the four columns.
    HBITMAP mb = CreateBitmap(4, 1, 1, 1, bits);
    HGDIOBJ old = SelectObject(mono, mb);
    TestSurface dst(4, 1, 0xFFFFFFFFu);
    SetTextColor(dst.dc, RGB(10, 20, 30));
    SetBkColor(dst.dc, RGB(200, 100, 50));
    BitBlt(dst.dc, 0, 0, 4, 1, mono, 0, 0, SRCCOPY);
    EXPECT_EQ(dst.At(0, 0), Px(200, 100, 50));  // white bits: background colour
    EXPECT_EQ(dst.At(1, 0), Px(10, 20, 30));    // black bits: text colour
    // Colour to monochrome: the source's background colour becomes white.
    TestSurface col(4, 1, Px(1, 2, 3, 255));
    // The only pixel in the background colour set next. It matches despite its alpha of 255, as a
    // COLORREF carries no alpha to compare.
    col.bits[2] = Px(7, 7, 7, 255);
    SetBkColor(col.dc, RGB(7, 7, 7));
    BitBlt(mono, 0, 0, 4, 1, col.dc, 0, 0, SRCCOPY);
    EXPECT_EQ(GetPixel(mono, 2, 0), RGB(255, 255, 255));
    EXPECT_EQ(GetPixel(mono, 0, 0), RGB(0, 0, 0));
    // The bitmap is selected out before it is deleted, because a bitmap still held by a DC is not
    // deleted.
    SelectObject(mono, old);
    DeleteObject(mb);
    DeleteDC(mono);
}

TEST(GdiBlit, StretchBltScalesAndMirrorsWithNegativeExtents) {
    TestSurface src(2, 1, 0);
    src.bits[0] = Px(255, 0, 0, 255);
    src.bits[1] = Px(0, 0, 255, 255);
    TestSurface dst(4, 2, 0);
    // Each source pixel becomes a 2 x 2 block: columns 0 and 1 come from source column 0, columns
    // 2 and 3 from source column 1.
    StretchBlt(dst.dc, 0, 0, 4, 2, src.dc, 0, 0, 2, 1, SRCCOPY);
    EXPECT_EQ(dst.At(0, 0), Px(255, 0, 0, 255));
    EXPECT_EQ(dst.At(1, 1), Px(255, 0, 0, 255));
    EXPECT_EQ(dst.At(2, 0), Px(0, 0, 255, 255));
    EXPECT_EQ(dst.At(3, 1), Px(0, 0, 255, 255));
    // Mirror: origin at the rightmost pixel, extent negative.
    StretchBlt(dst.dc, 3, 0, -4, 1, src.dc, 0, 0, 2, 1, SRCCOPY);
    // Drawing runs leftwards from column 3, so source column 0 lands in columns 3 and 2, and
    // source column 1 in columns 1 and 0.
    EXPECT_EQ(dst.At(3, 0), Px(255, 0, 0, 255));
    EXPECT_EQ(dst.At(0, 0), Px(0, 0, 255, 255));
}

TEST(GdiBlit, AlphaBlendPremultipliedPerPixel) {
    TestSurface src(3, 1, 0);
    src.bits[0] = Px(128, 0, 0, 128);  // half-transparent red, premultiplied
    src.bits[1] = Px(0, 0, 0, 0);      // fully transparent
    src.bits[2] = Px(0, 255, 0, 255);  // opaque green
    TestSurface dst(3, 1, Px(0, 0, 200, 0));
    BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    EXPECT_TRUE(AlphaBlend(dst.dc, 0, 0, 3, 1, src.dc, 0, 0, 3, 1, bf));
    // Each channel is source + destination * (255 - source alpha) / 255. For blue that is 0 + 200
    // * 127 / 255 = 99.6, rounded to 100; red and alpha have nothing beneath them and stay 128.
    EXPECT_EQ(dst.At(0, 0), Px(128, 0, 100, 128));
    EXPECT_EQ(dst.At(1, 0), Px(0, 0, 200, 0));
    EXPECT_EQ(dst.At(2, 0), Px(0, 255, 0, 255));
    // Constant alpha only.
    TestSurface d2(1, 1, Px(0, 0, 0, 0));
    BLENDFUNCTION half{AC_SRC_OVER, 0, 128, 0};
    AlphaBlend(d2.dc, 0, 0, 1, 1, src.dc, 2, 0, 1, 1, half);
    // The source is the opaque green pixel at column 2. The constant alpha scales its green and
    // its alpha alike, 255 * 128 / 255 = 128, and the black destination adds nothing.
    EXPECT_EQ(d2.At(0, 0), Px(0, 128, 0, 128));
    // Wide rows take a vectorised path: it must round like the per-pixel formula.
    TestSurface ws(37, 1, 0), wd(37, 1, 0);
    // The fixed seed gives repeatable input. The order in which the arguments below call rnd is up
    // to the compiler, which does no harm because the expected values are computed from the pixels
    // actually stored.
    uint32_t seed = 12345;
    auto rnd = [&seed] { return seed = seed * 1103515245u + 12345u, (seed >> 16) & 0xFF; };
    std::vector<uint32_t> before(37);
    for (int i = 0; i < 37; ++i) {
        uint32_t a = rnd();
        // Scaling each colour by a / 255 keeps it at or below the alpha, as premultiplied input
        // requires.
        ws.bits[i] = Px(uint8_t(rnd() * a / 255), uint8_t(rnd() * a / 255), uint8_t(rnd() * a / 255), uint8_t(a));
        // The blend overwrites wd, so a copy of the destination is kept for working out the
        // expected result.
        wd.bits[i] = before[size_t(i)] = Px(uint8_t(rnd()), uint8_t(rnd()), uint8_t(rnd()), uint8_t(rnd()));
    }
    AlphaBlend(wd.dc, 0, 0, 37, 1, ws.dc, 0, 0, 37, 1, bf);
    for (int i = 0; i < 37; ++i) {
        uint32_t sp = ws.bits[i], dp = before[size_t(i)], ia = 255 - (sp >> 24), expect = 0;
        for (int c = 0; c < 4; ++c) {
            // Adding 127 before dividing by 255 rounds to the nearest value: 200 * 127 = 25400,
            // and 25527 / 255 gives 100. The sum is capped at 255 so that it cannot spill into the
            // next channel.
            uint32_t v = ((dp >> (8 * c)) & 0xFF) * ia;
            expect |= std::min<uint32_t>(((sp >> (8 * c)) & 0xFF) + (v + 127) / 255, 255) << (8 * c);
        }
        EXPECT_EQ(wd.At(i, 0), expect) << i;
    }
    // A source rectangle outside the source, or a mirrored one, fails.
    EXPECT_FALSE(AlphaBlend(dst.dc, 0, 0, 3, 1, src.dc, 1, 0, 3, 1, bf));
    EXPECT_FALSE(AlphaBlend(dst.dc, 0, 0, -3, 1, src.dc, 0, 0, 3, 1, bf));
}

TEST(GdiDC, ClipViewportSaveRestore) {
    TestSurface s(20, 20, 0);
    HBRUSH br = CreateSolidBrush(RGB(255, 255, 255));
    RECT all{0, 0, 20, 20};
    int saved = SaveDC(s.dc);
    // Set while the origin is still (0, 0), so logical and device coordinates agree and the clip
    // is device pixels 5 to 9 both ways.
    EXPECT_EQ(IntersectClipRect(s.dc, 5, 5, 10, 10), SIMPLEREGION);
    SetViewportOrgEx(s.dc, 2, 0, nullptr);
    FillRect(s.dc, &all, br);
    EXPECT_EQ(s.Rgb(4, 5), 0u);
    // The clip was converted to device coordinates when it was set; moving the
    // viewport afterwards moves the drawing, not the clip.
    EXPECT_EQ(s.Rgb(5, 5), 0xFFFFFFu);
    EXPECT_EQ(s.Rgb(9, 9), 0xFFFFFFu);
    EXPECT_EQ(s.Rgb(10, 9), 0u);
    RECT box;
    EXPECT_EQ(GetClipBox(s.dc, &box), SIMPLEREGION);
    // The device clip {5, 5, 10, 10} is reported relative to the new origin (2, 0), so 2 is taken
    // from its left and right edges.
    EXPECT_EQ(box, (RECT{3, 5, 8, 10}));  // logical
    // Brings back the origin and the clip together, as the next two queries check.
    EXPECT_TRUE(RestoreDC(s.dc, saved));
    POINT vp;
    GetViewportOrgEx(s.dc, &vp);
    EXPECT_EQ(vp, (POINT{0, 0}));
    GetClipBox(s.dc, &box);
    EXPECT_EQ(box, (RECT{0, 0, 20, 20}));
    // A selected clip region is in device coordinates and nil removes it.
    HRGN rgn = CreateRectRgn(0, 0, 2, 2);
    SelectClipRgn(s.dc, rgn);
    s.bits[0] = 0;
    SetViewportOrgEx(s.dc, 10, 10, nullptr);
    // With the origin at (10, 10) this rectangle covers the whole surface, device 0 to 19, so only
    // the 2 x 2 region limits the fill.
    RECT r{-10, -10, 10, 10};
    FillRect(s.dc, &r, GetSysColorBrush(COLOR_HIGHLIGHT));
    EXPECT_EQ(s.Rgb(0, 0), 0x0078D7u);
    EXPECT_EQ(s.Rgb(3, 3), 0u);
    SelectClipRgn(s.dc, 0);
    EXPECT_EQ(GetClipBox(s.dc, &box), SIMPLEREGION);
    DeleteObject(rgn);
    DeleteObject(br);
}

TEST(GdiObjects, InvalidHandlesFailWithoutCrashing) {
    const HANDLE bogus = 0x7FFFFFF0;
    RECT r{0, 0, 1, 1};
    SIZE sz;
    EXPECT_EQ(FillRect(bogus, &r, HBRUSH(bogus)), 0);
    EXPECT_FALSE(BitBlt(bogus, 0, 0, 1, 1, bogus, 0, 0, SRCCOPY));
    EXPECT_EQ(SelectObject(bogus, GetStockObject(BLACK_PEN)), 0u);
    EXPECT_FALSE(DeleteObject(bogus));
    EXPECT_FALSE(DeleteDC(bogus));
    EXPECT_FALSE(GetTextExtentPoint32(bogus, "a", 1, &sz));
    EXPECT_EQ(GetPixel(bogus, 0, 0), CLR_INVALID);
    EXPECT_EQ(CombineRgn(bogus, bogus, bogus, RGN_OR), ERROR);
    // Coordinates that would overflow are refused.
    TestSurface h(4, 4);
    // Its width, INT32_MAX - INT32_MIN, does not fit into 32 bits.
    RECT huge{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    EXPECT_EQ(FillRect(h.dc, &huge, HBRUSH(GetStockObject(BLACK_BRUSH))), 0);
    EXPECT_FALSE(BitBlt(h.dc, INT32_MAX, 0, 10, 10, h.dc, INT32_MIN, 0, SRCCOPY));
    EXPECT_FALSE(SetViewportOrgEx(h.dc, INT32_MAX, 0, nullptr));
    EXPECT_FALSE(LineTo(h.dc, INT32_MIN, INT32_MAX));
    EXPECT_EQ(CreateRectRgn(INT32_MIN, 0, INT32_MAX, 1), 0u);
    // A deleted handle is never handed out again.
    HBRUSH a = CreateSolidBrush(0);
    DeleteObject(a);
    // Created straight after the deletion, when a reused slot would most readily give the same
    // handle again. A stale handle must have no type instead of naming the new brush.
    HBRUSH b = CreateSolidBrush(0);
    EXPECT_NE(a, b);
    EXPECT_EQ(GetObjectType(a), 0u);
    DeleteObject(b);
    // A bitmap selected into a DC is not deleted; it cannot go into a second DC.
    TestSurface s(2, 2);
    // The refusal matters to the surface too: its destructor selects the old bitmap back and only
    // then deletes this one.
    EXPECT_FALSE(DeleteObject(s.bmp));
    HDC other = CreateCompatibleDC(0);
    EXPECT_EQ(SelectObject(other, s.bmp), 0u);
    DeleteDC(other);
    // Huge sections fail instead of allocating.
    BITMAPINFO bi{};
    bi.bmiHeader.biWidth = 100000;
    bi.bmiHeader.biHeight = -100000;
    bi.bmiHeader.biBitCount = 32;
    // Starts non-null, so the last check proves that the failing call itself clears the pointer.
    // The section asked for would take 100000 * 100000 * 4 bytes, or 40 GB.
    void* bits = reinterpret_cast<void*>(1);
    EXPECT_EQ(CreateDIBSection(0, &bi, DIB_RGB_COLORS, &bits, 0, 0), 0u);
    EXPECT_EQ(bits, nullptr);
}

TEST(GdiObjects, HandleTableIsThreadSafe) {
    std::vector<std::thread> threads;
    // Sized before the threads start: each thread appends only to its own inner vector, so the
    // test needs no lock and only the handle table is shared.
    std::vector<std::vector<HBRUSH>> made(4);
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t, &made] {
            for (int i = 0; i < 500; ++i) {
                HBRUSH b = CreateSolidBrush(RGB(t, i & 0xFF, 0));
                made[size_t(t)].push_back(b);
                LOGBRUSH lb;
                GetObject(b, sizeof lb, &lb);
                // Freeing every second brush while other threads create theirs would bring out a
                // reused handle as a duplicate in the combined list.
                if (i % 2) DeleteObject(b);
            }
        });
    for (auto& th : threads) th.join();
    std::vector<HBRUSH> all;
    for (auto& v : made) all.insert(all.end(), v.begin(), v.end());
    std::sort(all.begin(), all.end());
    // Sorting puts equal handles side by side, so finding no adjacent pair means that all 2000 are
    // distinct.
    EXPECT_EQ(std::adjacent_find(all.begin(), all.end()), all.end());
    for (HBRUSH b : all) DeleteObject(b);
}

TEST(GdiDC, SurfaceDCHasOriginClipAndWindow) {
    std::vector<uint32_t> pixels(20 * 10, 0);
    HRGN vis = CreateRectRgn(5, 0, 15, 10);  // surface coordinates
    // The row stride is 80 bytes, 20 pixels of 4 bytes. Device (0, 0) lies at surface (4, 2),
    // whereas the visible region is given in surface coordinates and does not move with that
    // origin.
    HDC dc = GdiCreateSurfaceDC(reinterpret_cast<uint8_t*>(pixels.data()), 20, 10, 80, POINT{4, 2}, vis, 0x1234);
    ASSERT_NE(dc, 0u);
    EXPECT_EQ(WindowFromDC(dc), 0x1234u);
    RECT r{0, 0, 100, 100};
    // Far larger than the surface; what gets painted is columns 5 to 14 of rows 2 to 9, the
    // overlap of region, origin and buffer.
    FillRect(dc, &r, HBRUSH(GetStockObject(WHITE_BRUSH)));
    EXPECT_EQ(pixels[2 * 20 + 4], 0u);            // left of the visible region
    EXPECT_EQ(pixels[2 * 20 + 5], 0x00FFFFFFu);   // device (1, 0)
    EXPECT_EQ(pixels[1 * 20 + 10], 0u);           // above the origin
    EXPECT_EQ(pixels[9 * 20 + 14], 0x00FFFFFFu);
    EXPECT_EQ(pixels[9 * 20 + 15], 0u);
    EXPECT_EQ(GetPixel(dc, 1, 0), RGB(255, 255, 255));
    SelectClipRgn(dc, 0);  // never widens the system clip
    FillRect(dc, &r, HBRUSH(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(pixels[9 * 20 + 15], 0u);
    // This pixel was white after the first fill, so 0 shows that the second one reached the
    // visible region.
    EXPECT_EQ(pixels[9 * 20 + 14], 0u);
    TestSurface mem(1, 1);
    EXPECT_EQ(WindowFromDC(mem.dc), 0u);
    DeleteDC(dc);
    DeleteObject(vis);
}

TEST(GdiDraw, DrawEdgeAndFocusRect) {
    TestSurface s(10, 10, 0);
    RECT r{0, 0, 10, 10};
    // The raised edge is two rings of one pixel each. BF_ADJUST shrinks r by both, giving {2, 2,
    // 8, 8}, and BF_MIDDLE fills what remains.
    DrawEdge(s.dc, &r, EDGE_RAISED, BF_RECT | BF_ADJUST | BF_MIDDLE);
    EXPECT_EQ(r, (RECT{2, 2, 8, 8}));
    EXPECT_EQ(s.At(0, 0), Px(227, 227, 227));  // outer light
    EXPECT_EQ(s.At(9, 9), Px(105, 105, 105));  // outer dark shadow
    EXPECT_EQ(s.At(9, 0), Px(105, 105, 105));  // the bottom-right colour owns the corners
    EXPECT_EQ(s.At(1, 1), Px(255, 255, 255));  // inner highlight
    EXPECT_EQ(s.At(8, 8), Px(160, 160, 160));  // inner shadow
    EXPECT_EQ(s.At(4, 4), Px(240, 240, 240));  // face
    TestSurface f(6, 6, 0);
    RECT fr{0, 0, 6, 6};
    // The dotted frame inverts every other pixel, so on black (0, 0) turns white and (1, 0) does
    // not; inverting again restores both.
    DrawFocusRect(f.dc, &fr);
    EXPECT_EQ(f.Rgb(0, 0), 0xFFFFFFu);
    EXPECT_EQ(f.Rgb(1, 0), 0u);
    DrawFocusRect(f.dc, &fr);  // drawn twice, gone
    EXPECT_EQ(f.Rgb(0, 0), 0u);
}

TEST(GdiFill, PatternHatchAndGradientFills) {
    // A 2 x 2 monochrome checker: black bits take the text colour, white bits the background.
    const uint8_t bits[4] = {0x80, 0, 0x40, 0};  // rows "10" and "01", 16-bit aligned
    HBITMAP pat = CreateBitmap(2, 2, 1, 1, bits);
    HBRUSH pb = CreatePatternBrush(pat);
    DeleteObject(pat);  // the brush keeps its own copy
    TestSurface s(4, 4, 0xFFFFFFFFu);
    SetTextColor(s.dc, RGB(255, 0, 0));
    SetBkColor(s.dc, RGB(0, 0, 255));
    RECT r{0, 0, 4, 4};
    FillRect(s.dc, &r, pb);
    EXPECT_EQ(s.At(0, 0), Px(0, 0, 255));
    EXPECT_EQ(s.At(1, 0), Px(255, 0, 0));
    EXPECT_EQ(s.At(1, 1), Px(0, 0, 255));
    // Moves the pattern one column to the right, so (0, 0) now shows the black bit of the first
    // row and turns from blue to red.
    SetBrushOrgEx(s.dc, 1, 0, nullptr);
    FillRect(s.dc, &r, pb);
    EXPECT_EQ(s.At(0, 0), Px(255, 0, 0));
    DeleteObject(pb);
    // Transparent hatch gaps keep what is below.
    HBRUSH hb = CreateHatchBrush(HS_HORIZONTAL, RGB(0, 255, 0));
    TestSurface h(8, 8, 0xFF000000u);
    SetBkMode(h.dc, TRANSPARENT);
    RECT hr{0, 0, 8, 8};
    FillRect(h.dc, &hr, hb);
    int lines = 0;
    for (int y = 0; y < 8; ++y) lines += h.At(0, y) == Px(0, 255, 0);
    EXPECT_EQ(lines, 1);
    // At most one of two neighbouring rows can hold the line, so this check holds wherever in its
    // 8 rows the hatch puts it.
    EXPECT_EQ(h.At(0, 0) == 0xFF000000u || h.At(0, 1) == 0xFF000000u, true);
    DeleteObject(hb);
    // A horizontal gradient with alpha.
    TestSurface g(256, 1, 0);
    // Vertex colours have 16 bits per channel, and 0xFF00 stands for 255. The second vertex lies
    // at x = 256, one past the last pixel, so the end colour itself is never reached.
    TRIVERTEX v[2] = {{0, 0, 0, 0, 0xFF00, 0}, {256, 1, 0xFF00, 0, 0, 0xFF00}};
    GRADIENT_RECT gr{0, 1};
    EXPECT_TRUE(GradientFill(g.dc, v, 2, &gr, 1, GRADIENT_FILL_RECT_H));
    EXPECT_EQ(g.At(0, 0), Px(0, 0, 255, 0));
    // Halfway, 0xFF00 * 128 / 256 = 0x7F80, whose high byte is 127; at column 255 the same sum
    // gives 0xFE01, hence 254.
    EXPECT_EQ(g.At(128, 0), Px(127, 0, 127, 127));
    EXPECT_EQ(g.At(255, 0), Px(254, 0, 0, 254));
}

TEST(GdiBlit, TransparentBltSkipsTheKeyColour) {
    TestSurface src(3, 1, 0), dst(3, 1, Px(1, 1, 1));
    src.bits[0] = Px(255, 0, 255, 255);
    src.bits[1] = Px(10, 20, 30, 255);
    // Has the key colour with alpha 0, where the first pixel has alpha 255; both are skipped, so
    // the key is compared without alpha.
    src.bits[2] = Px(255, 0, 255, 0);
    EXPECT_TRUE(TransparentBlt(dst.dc, 0, 0, 3, 1, src.dc, 0, 0, 3, 1, RGB(255, 0, 255)));
    EXPECT_EQ(dst.At(0, 0), Px(1, 1, 1));
    EXPECT_EQ(dst.At(1, 0), Px(10, 20, 30, 255));
    EXPECT_EQ(dst.At(2, 0), Px(1, 1, 1));
}

// The guards give back what they took, in reverse order, also when the scope is left
// by an exception.
TEST(DCGuards, SelectionAndSavedStateComeBack) {
    TestSurface s(10, 10);
    HGDIOBJ before = GetCurrentObject(s.dc, OBJ_BRUSH);
    HGDIOBJ brush = 0;
    try {
        // The order of these three declarations matters: they are destroyed last to first, so the
        // brush is selected out and the DC state restored before the brush is deleted.
        TGdiObject own(CreateSolidBrush(RGB(1, 2, 3)));
        brush = own.Get();
        TSavedDC saved(s.dc);
        TSelectObject selected(s.dc, own.Get());
        SetViewportOrgEx(s.dc, 5, 5, nullptr);
        EXPECT_EQ(GetCurrentObject(s.dc, OBJ_BRUSH), brush);
        throw Exception("paint failed");
    } catch (Exception&) {
    }
    EXPECT_EQ(GetCurrentObject(s.dc, OBJ_BRUSH), before);
    // Starts at a value other than the expected one, so the 0 below must come from the call.
    POINT org{1, 1};
    GetViewportOrgEx(s.dc, &org);
    EXPECT_EQ(org.x, 0);
    EXPECT_EQ(GetObjectType(brush), 0u);  // deleted once it was selected out

    HDC mem = 0;
    {
        TMemoryDC m;
        mem = m.Dc();
        EXPECT_NE(mem, 0u);
    }
    EXPECT_EQ(GetObjectType(mem), 0u);
}
