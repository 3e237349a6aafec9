// The tree's own scroll bars: when they show, where the thumb sits, what the mouse
// does on them, and that rows, header and hit tests leave their area alone.
#include <algorithm>
#include <memory>

#include "VTreeTest.h"

namespace {
// Expected bar thickness in pixels. BarTree sets no size, so this must match what the tree uses by
// itself; the view sizes and bar rectangles expected below are worked out from it.
constexpr int Bar = 16;
// TColor keeps red in the lowest byte, so this is pure red and HeaderFill pure green: two colours
// that can't be taken for each other or for the greys given to the bars.
constexpr TColor RowFill = 0x0000FF;
constexpr TColor HeaderFill = 0x00FF00;
}  // namespace

class ScrollBarTest : public VTreeTest {
protected:
    // A MakeTree tree (320 x 220, 20-pixel header and rows) with bars and three
    // columns of ColumnWidth.
    TVirtualStringTree* BarTree(Cardinal Rows, int ColumnWidth, TScrollStyle Bars = ssBoth, TScrollBarStyle Style = sbmFlat) {
        TVirtualStringTree* t = MakeTree(Rows);
        for (int i = 0; i < 3; ++i) t->GetHeader()->GetColumns()->GetItem(i)->SetWidth(ColumnWidth);
        t->GetScrollBarOptions()->SetScrollBars(Bars);
        t->GetScrollBarOptions()->SetStyle(Style);
        return t;
    }
    // Rows filled with RowFill and the header with HeaderFill, so that any pixel of
    // theirs is recognised.
    static void MarkRowsAndHeader(TVirtualStringTree* T) {
        T->OnBeforeCellPaint = TVTBeforeCellPaintEvent([](TBaseVirtualTree*, TCanvas* C, PVirtualNode, TColumnIndex, TRect R) {
            C->GetBrush()->SetColor(RowFill);
            C->FillRect(R);
        });
        T->GetHeader()->SetBackground(HeaderFill);
    }
    // Paints the whole control into a bitmap of its own size, so a pixel has the same coordinates
    // in both. The 32-bit format keeps colours exact for comparison. The caller owns the bitmap.
    std::unique_ptr<TBitmap> Snapshot(TWinControl* C) {
        auto b = std::make_unique<TBitmap>();
        b->SetPixelFormat(pf32bit);
        b->SetSize(C->GetWidth(), C->GetHeight());
        C->PaintTo(b->GetCanvas()->GetHandle(), 0, 0);
        return b;
    }
    // Both points are relative to C and are converted before the first event, so scrolling during
    // the drag can't move the target. The clock first moves on by a second, more than the usual
    // 500 ms double-click time, so the press doesn't pair with an earlier click.
    void Drag(TControl* C, TPoint From, TPoint To) {
        Clock::Advance(1000);
        TPoint a = At(C, From.x, From.y), b = At(C, To.x, To.y);
        InjectMouseMove(a.x, a.y);
        InjectMouseDown(a.x, a.y);
        InjectMouseMove(b.x, b.y);
        InjectMouseUp(b.x, b.y);
        Pump();
    }
    static TPoint Centre(const TRect& R) { return Point((R.left + R.right) / 2, (R.top + R.bottom) / 2); }
};

// Showing one bar shrinks the view for the other, so the two decisions depend on each other. With
// 20-pixel rows under a 20-pixel header, 10 rows take exactly 200 pixels and fit. Three columns of
// 102 take 306, which fits 320 but not the 304 left beside a vertical bar. Columns of 150 need the
// horizontal bar, which leaves 184 pixels for 10 rows and so brings in the vertical one.
TEST_F(ScrollBarTest, BarsShowOnlyWhenNeededAndAllowed) {
    struct Case {
        TScrollStyle bars;
        bool always;
        Cardinal rows;
        int columnWidth;
        bool vertical, horizontal;
        const char* what;
    } cases[] = {
        {ssBoth, false, 5, 100, false, false, "everything fits"},
        {ssBoth, false, 10, 100, false, false, "rows fill the view exactly"},
        {ssBoth, false, 50, 100, true, false, "columns still fit beside the vertical bar"},
        {ssBoth, false, 50, 102, true, true, "the vertical bar pushes the columns out"},
        {ssBoth, false, 5, 150, false, true, "wide columns, few rows"},
        {ssBoth, false, 10, 150, true, true, "the horizontal bar pushes the last row out"},
        {ssVertical, false, 50, 150, true, false, "vertical only"},
        {ssHorizontal, false, 50, 150, false, true, "horizontal only"},
        {ssNone, false, 50, 150, false, false, "bars off"},
        {ssBoth, true, 5, 100, true, true, "always visible"},
        {ssHorizontal, true, 5, 100, false, true, "always visible, horizontal only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TVirtualStringTree* t = BarTree(c.rows, c.columnWidth, c.bars);
        t->GetScrollBarOptions()->SetAlwaysVisible(c.always);
        TVTScrollBarInfo v = t->GetScrollBarInfo(true), h = t->GetScrollBarInfo(false);
        EXPECT_EQ(v.Visible, c.vertical);
        EXPECT_EQ(h.Visible, c.horizontal);
        EXPECT_EQ(t->GetVisibleClientWidth(), 320 - (c.vertical ? Bar : 0));
        EXPECT_EQ(t->GetVisibleClientHeight(), 220 - (c.horizontal ? Bar : 0));
        if (c.vertical) {
            // With both bars shown each stops short of the other, which leaves a 16 x 16 corner
            // that belongs to neither: the vertical bar ends at 204 and the horizontal one at 304.
            EXPECT_EQ(v.Bar, Rect(320 - Bar, 0, 320, c.horizontal ? 220 - Bar : 220));
        }
        if (c.horizontal) {
            EXPECT_EQ(h.Bar, Rect(0, 220 - Bar, c.vertical ? 320 - Bar : 320, 220));
        }
        t->Free();
    }
}

TEST_F(ScrollBarTest, BarsStayInsideTheBorder) {
    TVirtualStringTree* t = BarTree(100, 150);
    t->SetBorderStyle(bsSingle);
    Pump();
    int w = t->GetClientWidth(), h = t->GetClientHeight();
    EXPECT_EQ(t->GetScrollBarInfo(true).Bar, Rect(w - 1 - Bar, 1, w - 1, h - 1 - Bar));
    EXPECT_EQ(t->GetScrollBarInfo(false).Bar, Rect(1, h - 1 - Bar, w - 1 - Bar, h - 1));
}

// Thumb length is track length times view over content, rounded down, and its position runs over
// the part of the track that the thumb leaves free. In flat style the track is 220 - 16 = 204, the
// thumb 204 * 184 / 2000 = 18, and it sits at 0, 93 and 186. With arrow buttons the track is 172,
// the thumb 15, and the positions are 0, 78 and 157.
TEST_F(ScrollBarTest, ThumbPositionAndSizeFollowTheOffsets) {
    // 100 rows: 2000 pixels of content in a 200-pixel view; columns of 200: 600
    // pixels in a 304-pixel view.
    struct Case {
        TScrollBarStyle style;
        int arrow;
        const char* what;
    } cases[] = {{sbmFlat, 0, "flat: no arrow buttons"}, {sbmRegular, Bar, "regular: arrow buttons"}, {sbm3D, Bar, "3-D: arrow buttons"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TVirtualStringTree* t = BarTree(100, 200, ssBoth, c.style);
        TVTScrollBarInfo v = t->GetScrollBarInfo(true);
        ASSERT_TRUE(v.Visible);
        int trackV = 220 - Bar - 2 * c.arrow;
        EXPECT_EQ(v.Track, Rect(320 - Bar, c.arrow, 320, 220 - Bar - c.arrow));
        EXPECT_EQ(v.ButtonLow.Height(), c.arrow);
        EXPECT_EQ(v.ButtonHigh.Height(), c.arrow);
        int thumbV = trackV * 184 / 2000;  // rows in view: 220 - header - horizontal bar
        // Offsets are zero or negative. The lowest is 184 - 2000 = -1816, and -908 is half of
        // that.
        struct Step {
            int offset;
            int pos;
        } steps[] = {{0, 0}, {-908, (trackV - thumbV) / 2}, {-1816, trackV - thumbV}};
        for (const Step& s : steps) {
            t->SetOffsetY(s.offset);
            v = t->GetScrollBarInfo(true);
            EXPECT_EQ(v.Thumb.Height(), thumbV);
            EXPECT_EQ(v.Thumb.top - v.Track.top, s.pos) << "offset " << s.offset;
        }
        TVTScrollBarInfo h = t->GetScrollBarInfo(false);
        int trackH = 320 - Bar - 2 * c.arrow, thumbH = trackH * 304 / 600;
        EXPECT_EQ(h.Thumb.Width(), thumbH);
        EXPECT_EQ(h.Thumb.left, h.Track.left);
        t->SetOffsetX(-296);  // the far right
        h = t->GetScrollBarInfo(false);
        EXPECT_EQ(h.Thumb.right, h.Track.right);
        t->Free();
    }
}

// The actions run in order on one tree, so each expected offset builds on the one before. A click
// on the track moves by the height of the row view, 200 pixels: -18 - 200 = -218.
TEST_F(ScrollBarTest, MouseOnTheBarsScrollsThroughTheOffsetsAndFiresOnScroll) {
    TVirtualStringTree* t = BarTree(100, 100, ssBoth, sbmRegular);
    // 18 differs from the row height of 20, so a step by whole rows would not pass for a step by
    // the increment.
    t->GetScrollBarOptions()->SetVerticalIncrement(18);
    std::vector<std::pair<int, int>> scrolls;
    t->OnScroll = TVTScrollEvent([&](TBaseVirtualTree*, int Dx, int Dy) { scrolls.emplace_back(Dx, Dy); });
    int clicks = 0;
    t->OnClick = TNotifyEvent([&](TObject*) { ++clicks; });
    // Three columns of 100 take 300 of the 304 pixels left, so there is no horizontal bar; the
    // view height of 200 and the lowest offset of -1800 rest on that.
    ASSERT_FALSE(t->GetScrollBarInfo(false).Visible);
    auto thumb = [&] { return t->GetScrollBarInfo(true).Thumb; };
    struct Action {
        enum { ClickLow, ClickHigh, TrackBelow, TrackAbove, DragToEnd, DragToStart } kind;
        int offsetAfter;
        const char* what;
    } actions[] = {
        {Action::ClickHigh, -18, "down arrow: one increment"},
        {Action::ClickHigh, -36, "down arrow again"},
        {Action::ClickLow, -18, "up arrow"},
        {Action::TrackBelow, -218, "track below the thumb: one view down"},
        {Action::TrackAbove, -18, "track above the thumb: one view up"},
        {Action::DragToEnd, -1800, "thumb dragged to the end"},
        {Action::DragToStart, 0, "thumb dragged to the start"},
    };
    for (const Action& a : actions) {
        SCOPED_TRACE(a.what);
        TVTScrollBarInfo v = t->GetScrollBarInfo(true);
        int before = t->GetOffsetY();
        scrolls.clear();
        TPoint mid = Centre(thumb());
        switch (a.kind) {
            case Action::ClickLow: Click(t, Centre(v.ButtonLow).x, Centre(v.ButtonLow).y); break;
            case Action::ClickHigh: Click(t, Centre(v.ButtonHigh).x, Centre(v.ButtonHigh).y); break;
            case Action::TrackBelow: Click(t, mid.x, v.Thumb.bottom + 2); break;
            case Action::TrackAbove: Click(t, mid.x, v.Thumb.top - 2); break;
            // 400 pixels is more than the tree's height, so the pointer leaves the tree and the
            // offset must stop at its limit instead of following.
            case Action::DragToEnd: Drag(t, mid, Point(mid.x, mid.y + 400)); break;
            case Action::DragToStart: Drag(t, mid, Point(mid.x, mid.y - 400)); break;
        }
        EXPECT_EQ(t->GetOffsetY(), a.offsetAfter);
        ASSERT_FALSE(scrolls.empty());
        // One action may raise several scroll events, so the test adds up the deltas and compares
        // the sum with the change in offset.
        int dy = 0;
        for (auto& s : scrolls) {
            EXPECT_EQ(s.first, 0);
            dy += s.second;
        }
        EXPECT_EQ(dy, a.offsetAfter - before);
    }
    // A drag by part of the free track moves the content by the same share.
    TVTScrollBarInfo v = t->GetScrollBarInfo(true);
    int free = v.Track.Height() - v.Thumb.Height();
    TPoint mid = Centre(v.Thumb);
    Drag(t, mid, Point(mid.x, mid.y + free / 2));
    // With a 188-pixel track and an 18-pixel thumb, 170 pixels are free; a drag by 85 should give
    // -900. One thumb pixel stands for about 10.6 content pixels, so the offset may be off by up
    // to 11.
    EXPECT_NEAR(t->GetOffsetY(), -1800 * (free / 2) / free, 1800 / free + 1);
    EXPECT_EQ(t->GetScrollBarInfo(true).Thumb.top, v.Track.top + free / 2);
    // The bars are not rows: no click event, no selection, no focus change.
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(t->GetSelectedCount(), 0u);
    EXPECT_EQ(t->GetFocusedNode(), nullptr);
}

TEST_F(ScrollBarTest, RowsHeaderAndHitTestsLeaveTheBarsAlone) {
    TVirtualStringTree* t = BarTree(100, 150, ssBoth, sbmRegular);
    t->GetColors()->SetBorderColor(0xE0E0E0);
    t->GetColors()->SetGridLineColor(0xD0D0D0);
    MarkRowsAndHeader(t);
    t->SetOffsetXY(-40, -300);
    auto shot = Snapshot(t);
    TCanvas* c = shot->GetCanvas();
    int vw = t->GetVisibleClientWidth(), vh = t->GetVisibleClientHeight();
    ASSERT_EQ(vw, 320 - Bar);
    ASSERT_EQ(vh, 220 - Bar);
    int painted = 0;
    for (int y = 0; y < 220; ++y)
        for (int x = 0; x < 320; ++x) {
            if (x < vw && y < vh) continue;
            TColor p = c->GetPixels(x, y);
            if (p == RowFill || p == HeaderFill) ++painted;
        }
    EXPECT_EQ(painted, 0) << "row or header pixels under the bars";
    // Right up to the bars the rows and the header are painted.
    EXPECT_EQ(c->GetPixels(vw - 1, 30), RowFill);
    EXPECT_EQ(c->GetPixels(50, vh - 1), RowFill);
    EXPECT_EQ(c->GetPixels(vw - 1, 10), HeaderFill);
    // The thumb is drawn darker than the border colour, the thin track in the
    // grid-line colour.
    TVTScrollBarInfo v = t->GetScrollBarInfo(true);
    TPoint mid = Centre(v.Thumb);
    EXPECT_EQ(c->GetPixels(mid.x, mid.y), TColor(0xA8A8A8));
    // Picks a track pixel clear of the thumb: near the lower end if the thumb leaves it free, else
    // near the top. Here the track ends at 188 and the thumb sits high, so y is 186.
    int trackY = v.Thumb.bottom < v.Track.bottom - 2 ? v.Track.bottom - 2 : v.Track.top + 1;
    EXPECT_EQ(c->GetPixels(mid.x, trackY), TColor(0xD0D0D0));
    // Hit tests see the bars as outside the rows.
    struct Probe {
        int x, y;
        THitPosition expected;
    } probes[] = {{vw + 2, 50, hiToRight}, {50, vh + 2, hiBelow}, {vw - 2, 50, hiOnItem}};
    for (const Probe& p : probes) {
        THitInfo hit;
        t->GetHitTestInfoAt(p.x, p.y, true, hit);
        EXPECT_TRUE(hit.HitPositions.Contains(p.expected)) << p.x << "," << p.y;
        EXPECT_EQ(hit.HitNode != nullptr, p.expected == hiOnItem) << p.x << "," << p.y;
    }
    // A row wholly under the horizontal bar is not even asked for: at offset -4 row 9
    // ends 4 pixels into the bar, row 10 lies under it.
    std::vector<int> rows;
    t->OnBeforeCellPaint = TVTBeforeCellPaintEvent([&](TBaseVirtualTree*, TCanvas*, PVirtualNode N, TColumnIndex, TRect) {
        rows.push_back(static_cast<int>(N->Index));
    });
    t->SetOffsetXY(0, -4);
    Snapshot(t);
    ASSERT_FALSE(rows.empty());
    // Row 10 starts at 20 + 10 * 20 - 4 = 216, past the lower edge of the visible rows at 204, so
    // 9 is the highest index painted.
    EXPECT_EQ(*std::max_element(rows.begin(), rows.end()), 9);
    // Scrolled to the end, the last row and the last column end at the bars.
    t->SetOffsetXY(INT32_MIN, INT32_MIN);
    EXPECT_EQ(t->GetOffsetX(), vw - 450);
    EXPECT_EQ(t->GetOffsetY(), (vh - 20) - 2000);
}

TEST_F(ScrollBarTest, TreeWithBarsOffIsUnchanged) {
    TVirtualStringTree* t = BarTree(100, 150, ssNone, sbmFlat);
    MarkRowsAndHeader(t);
    EXPECT_FALSE(t->GetScrollBarInfo(true).Visible);
    EXPECT_FALSE(t->GetScrollBarInfo(false).Visible);
    EXPECT_EQ(t->GetVisibleClientWidth(), 320);
    EXPECT_EQ(t->GetVisibleClientHeight(), 220);
    auto shot = Snapshot(t);
    // At offset zero the third column covers x 300 to 450 and row 9 covers y 200 to 220, so the
    // corner pixel belongs to a row.
    EXPECT_EQ(shot->GetCanvas()->GetPixels(319, 219), RowFill);
    EXPECT_EQ(shot->GetCanvas()->GetPixels(319, 10), HeaderFill);
    t->SetOffsetXY(INT32_MIN, INT32_MIN);
    EXPECT_EQ(t->GetOffsetX(), 320 - 450);
    EXPECT_EQ(t->GetOffsetY(), 200 - 2000);
    // The right and bottom edge are rows: a click there selects.
    Click(t, 315, 215);
    // At offset -1800 the click at y 215 lands on row 99, the last one: (215 - 20 + 1800) / 20.
    EXPECT_EQ(t->GetSelectedCount(), 1u);
    // Turning the bars on and off again gives the same view back.
    t->GetScrollBarOptions()->SetScrollBars(ssBoth);
    EXPECT_EQ(t->GetVisibleClientWidth(), 320 - Bar);
    EXPECT_EQ(t->GetOffsetY(), 200 - 2000) << "still within the smaller view's range";
    // Going to the end again reaches -1816, 16 pixels further than the view without bars allows,
    // so turning the bars off has an offset to pull back.
    t->SetOffsetY(INT32_MIN);
    EXPECT_EQ(t->GetOffsetY(), 200 - Bar - 2000);
    t->GetScrollBarOptions()->SetScrollBars(ssNone);
    EXPECT_EQ(t->GetVisibleClientWidth(), 320);
    EXPECT_EQ(t->GetOffsetY(), 200 - 2000) << "clamped to the larger view again";
}
