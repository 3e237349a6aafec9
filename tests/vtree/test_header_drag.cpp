// Column display positions and header dragging: where a drop lands, when a press is a
// drag and when a click, and that everything after a reorder still names columns by
// index (cell texts, hit tests, bounds, clicks).
#include <memory>

#include "VTreeTest.h"

// Injects mouse input over the header of a tree with three 100-pixel columns and reads the
// resulting order back by display position. A column has two numbers here: its index, which a
// reorder leaves alone, and its position, which a drag or SetPosition changes. Drag does the mouse
// work and Shown turns the state into a list of indexes, so a test can drag and then compare
// lists. Events are recorded into locals that the handlers capture by reference.
class HeaderDragTest : public VTreeTest {
protected:
    // Columns by display position.
    static std::vector<TColumnIndex> Shown(TBaseVirtualTree* T) {
        // Entry p is the index of the column at position p: with column 2 moved to the front the
        // list reads 2, 0, 1.
        std::vector<TColumnIndex> out;
        TVirtualTreeColumns* cols = T->GetHeader()->GetColumns();
        for (int p = 0; p < cols->GetCount(); ++p) out.push_back(cols->ColumnAtPosition(p));
        return out;
    }
    // Press in the header at FromX, move in steps to ToX at height Y, release there.
    void Drag(TControl* C, int FromX, int ToX, int Y = 10) {
        // Time moves on so that this press cannot pair with an earlier click as a double click.
        Clock::Advance(1000);
        TPoint a = At(C, FromX, 10), b = At(C, ToX, Y);
        InjectMouseMove(a.x, a.y);
        InjectMouseDown(a.x, a.y);
        Pump();
        // The halfway point is pumped as a move of its own, so the header handles a drag under way
        // before the end point arrives.
        InjectMouseMove((a.x + b.x) / 2, (a.y + b.y) / 2);
        Pump();
        InjectMouseMove(b.x, b.y);
        Pump();
        InjectMouseUp(b.x, b.y);
        Pump();
    }
};

TEST_F(HeaderDragTest, DropsLandBesideTheColumnUnderTheMouse) {
    struct TCase {
        const char* Name;
        int From, To, Y;
        std::vector<TColumnIndex> Order;
        int Dragged;  // OnHeaderDragged's column, -1: no event
        // Compared only where Dragged names a column; in the -1 rows it is just a filler.
        int OldPosition;
    } Cases[] = {
        {"first after the last (right half)", 50, 250, 10, {1, 2, 0}, 0, 0},
        {"first before the last (left half)", 50, 220, 10, {1, 0, 2}, 0, 0},
        {"last before the first", 250, 10, 10, {2, 0, 1}, 2, 2},
        {"middle after the first", 150, 60, 10, {0, 1, 2}, -1, 0},  // its own place
        {"middle before itself", 150, 110, 10, {0, 1, 2}, -1, 0},
        {"last past the end", 250, 315, 10, {0, 1, 2}, -1, 0},
        {"first past the end", 50, 315, 10, {1, 2, 0}, 0, 0},
        {"released over the rows", 50, 250, 60, {0, 1, 2}, -1, 0},
        {"moved less than 5 pixels", 50, 54, 10, {0, 1, 2}, -1, 0},
    };
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        TVirtualStringTree* t = MakeTree(5);
        std::vector<std::pair<TColumnIndex, TColumnIndex>> dragged;
        t->OnHeaderDragged = TVTHeaderDraggedEvent(
            [&](TVTHeader*, TColumnIndex Col, TColumnIndex Old) { dragged.emplace_back(Col, Old); });
        std::vector<TColumnIndex> clicks;
        t->OnHeaderClick = TVTHeaderClickEvent(
            [&](TVTHeader*, TColumnIndex Col, TMouseButton, TShiftState, int, int) { clicks.push_back(Col); });
        // The half under the mouse decides the side: 220 is left of column 2's middle at 250, so
        // column 0 goes before it (1, 0, 2), while 250 already counts as the right half (1, 2, 0).
        Drag(t, c.From, c.To, c.Y);
        EXPECT_EQ(Shown(t), c.Order);
        // A drop that changes nothing fires no event: column 1 released at 60, in the right half
        // of column 0, would go after column 0, where it already is.
        if (c.Dragged < 0) {
            EXPECT_TRUE(dragged.empty());
        } else {
            ASSERT_EQ(dragged.size(), 1u);
            EXPECT_EQ(dragged[0].first, c.Dragged);
            EXPECT_EQ(dragged[0].second, c.OldPosition);
        }
        // A drag is no click; a press that stays put is one.
        if (String(c.Name) == "moved less than 5 pixels")
            EXPECT_EQ(clicks, std::vector<TColumnIndex>{0});
        else
            EXPECT_TRUE(clicks.empty());
        // The next round's tree takes the same bounds on the form, so this one has to go first.
        t->Free();
    }
}

TEST_F(HeaderDragTest, OnlyDraggableColumnsUnderHoDragMove) {
    // Variant 0 takes dragging from the whole header, variant 1 from column 0 alone.
    for (int variant = 0; variant < 2; ++variant) {
        SCOPED_TRACE(variant == 0 ? "hoDrag off" : "coDraggable off");
        TVirtualStringTree* t = MakeTree(5);
        if (variant == 0) {
            t->GetHeader()->SetOptions(t->GetHeader()->GetOptions() - THeaderOptions{hoDrag});
        } else {
            TVirtualTreeColumn* c0 = t->GetHeader()->GetColumns()->GetItem(0);
            c0->SetOptions(c0->GetOptions() - TVTColumnOptions{coDraggable});
        }
        int events = 0;
        t->OnHeaderDragged = TVTHeaderDraggedEvent([&](TVTHeader*, TColumnIndex, TColumnIndex) { ++events; });
        // Where dragging is allowed this same movement gives 1, 2, 0, so an unchanged order shows
        // that the option held it back.
        Drag(t, 50, 250);
        EXPECT_EQ(Shown(t), (std::vector<TColumnIndex>{0, 1, 2}));
        EXPECT_EQ(events, 0);
        // The other columns still drag when only column 0 is held back.
        if (variant == 1) {
            // Column 0 cannot be dragged but still gives way to others: column 1 dropped on its
            // left half goes before it.
            Drag(t, 150, 10);
            EXPECT_EQ(Shown(t), (std::vector<TColumnIndex>{1, 0, 2}));
        }
        t->Free();
    }
}

TEST_F(HeaderDragTest, AfterAReorderCellsHitsAndClicksKeepTheColumnIndex) {
    TVirtualStringTree* t = MakeTree(5);
    t->OnGetText = TVSTGetTextEvent([](TBaseVirtualTree*, PVirtualNode N, TColumnIndex Col, TVSTTextType, String& S) {
        S = "r" + std::to_string(N->Index) + "c" + std::to_string(Col);
    });
    TVirtualTreeColumns* cols = t->GetHeader()->GetColumns();
    Drag(t, 250, 10);  // column 2 first: 2, 0, 1
    ASSERT_EQ(Shown(t), (std::vector<TColumnIndex>{2, 0, 1}));
    // With the order 2, 0, 1, x 150 falls in the second place, so it must name column 0, whose
    // left edge is then 100.
    struct TProbe {
        int X;
        TColumnIndex Column;
        int Left;
    } Probes[] = {{10, 2, 0}, {150, 0, 100}, {250, 1, 200}};
    PVirtualNode first = t->GetFirst();
    for (const TProbe& p : Probes) {
        SCOPED_TRACE(p.X);
        THitInfo hit;
        // The header takes the first 20 pixels, so y 30 is the middle of row 0.
        t->GetHitTestInfoAt(p.X, 30, true, hit);
        EXPECT_EQ(hit.HitNode, first);
        EXPECT_EQ(hit.HitColumn, p.Column);
        int l, r;
        cols->GetColumnBounds(p.Column, l, r);
        EXPECT_EQ(l, p.Left);
        EXPECT_EQ(r, p.Left + 100);
        EXPECT_EQ(t->GetDisplayRect(first, p.Column, false).left, p.Left);
        EXPECT_EQ(t->GetText(first, p.Column), "r0c" + std::to_string(p.Column));
        EXPECT_EQ(cols->GetItem(p.Column)->GetIndex(), p.Column);
    }
    std::vector<TColumnIndex> clicks;
    t->OnHeaderClick = TVTHeaderClickEvent(
        [&](TVTHeader*, TColumnIndex Col, TMouseButton, TShiftState, int, int) { clicks.push_back(Col); });
    // x 50 is in the first place, column 2, and x 250 in the last, column 1.
    Click(t, 50, 10);
    Click(t, 250, 10);
    EXPECT_EQ(clicks, (std::vector<TColumnIndex>{2, 1}));
    // The grip at the right edge of the first column shown resizes that column.
    t->GetHeader()->SetOptions(t->GetHeader()->GetOptions() + THeaderOptions{hoColumnResize});
    // x 100 is the right edge of column 2; 30 pixels more make it 130 wide and push column 0 to
    // 130.
    Drag(t, 100, 130);
    EXPECT_EQ(cols->GetItem(2)->GetWidth(), 130);
    EXPECT_EQ(cols->GetItem(0)->GetWidth(), 100);
    EXPECT_EQ(cols->GetItem(0)->GetLeft(), 130);
    cols->GetItem(2)->SetWidth(100);
    // Visible columns in display order; a hidden column keeps its place.
    EXPECT_EQ(cols->GetFirstVisibleColumn(), 2);
    // The argument and the result are column indexes, not positions, so the walk goes 2, 0, 1 and
    // then ends.
    EXPECT_EQ(cols->GetNextVisibleColumn(2), 0);
    EXPECT_EQ(cols->GetNextVisibleColumn(0), 1);
    EXPECT_EQ(cols->GetNextVisibleColumn(1), InvalidColumn);
    TVirtualTreeColumn* c0 = cols->GetItem(0);
    c0->SetOptions(c0->GetOptions() - TVTColumnOptions{coVisible});
    EXPECT_EQ(cols->GetNextVisibleColumn(2), 1);
    EXPECT_EQ(c0->GetPosition(), 1);
    // The hidden column takes no width, so column 1 starts right after column 2, whose width was
    // set back to 100 above.
    EXPECT_EQ(cols->GetItem(1)->GetLeft(), 100);
}

TEST_F(HeaderDragTest, SetPositionMovesAndClampsAndClearForgetsTheOrder) {
    TVirtualStringTree* t = MakeTree(2);
    TVirtualTreeColumns* cols = t->GetHeader()->GetColumns();
    struct TCase {
        TColumnIndex Column, To;
        std::vector<TColumnIndex> Order;
    } Cases[] = {{0, 2, {1, 2, 0}}, {0, 0, {0, 1, 2}}, {2, -5, {2, 0, 1}}, {2, 99, {0, 1, 2}}, {1, 1, {0, 1, 2}}};
    // The cases build on each other, as all work on one tree: the second starts from the 1, 2, 0
    // that the first left. Targets out of range are clamped, -5 to 0 and 99 to 2.
    for (const TCase& c : Cases) {
        SCOPED_TRACE(std::to_string(c.Column) + " to " + std::to_string(c.To));
        cols->GetItem(c.Column)->SetPosition(c.To);
        EXPECT_EQ(Shown(t), c.Order);
        for (int p = 0; p < 3; ++p) EXPECT_EQ(cols->GetItem(c.Order[size_t(p)])->GetPosition(), p);
    }
    // Reading a position out of range is not clamped as setting one is; it gives NoColumn.
    EXPECT_EQ(cols->ColumnAtPosition(-1), NoColumn);
    EXPECT_EQ(cols->ColumnAtPosition(3), NoColumn);
    // The order is made 2, 0, 1 before Clear, so that any of it left over would show in the
    // positions of the new columns.
    cols->GetItem(2)->SetPosition(0);
    cols->Clear();
    EXPECT_EQ(cols->Add()->GetPosition(), 0);
    EXPECT_EQ(cols->Add()->GetPosition(), 1);
    EXPECT_EQ(Shown(t), (std::vector<TColumnIndex>{0, 1}));
}

TEST_F(HeaderDragTest, WhileDraggingTheDropMarkShowsWhereTheColumnGoes) {
    TVirtualStringTree* t = MakeTree(5);
    t->OnGetText = TVSTGetTextEvent([](TBaseVirtualTree*, PVirtualNode N, TColumnIndex Col, TVSTTextType, String& S) {
        S = "行" + std::to_string(N->Index) + " 列" + std::to_string(Col);
    });
    t->GetHeader()->SetStyle(hsFlatButtons);
    auto shot = [&] {
        auto b = std::make_unique<TBitmap>();
        b->SetPixelFormat(pf32bit);
        b->SetSize(t->GetWidth(), t->GetHeight());
        t->PaintTo(b->GetCanvas()->GetHandle(), 0, 0);
        return b;
    };
    // clHighlight is a system colour constant; it has to be resolved to RGB before it can equal a
    // pixel.
    TColor mark = ColorToRGB(clHighlight);
    // Drag is not used here, because the pictures must be taken while the button is still down.
    TPoint a = At(t, 50, 10), b = At(t, 260, 10);
    InjectMouseMove(a.x, a.y);
    InjectMouseDown(a.x, a.y);
    Pump();
    InjectMouseMove(b.x, b.y);  // right half of column 2: after it
    Pump();
    // The mark sits just inside the right edge of column 2, which ends at 300; x 200 is that
    // column's left edge, where a drop before it is marked.
    EXPECT_EQ(shot()->GetCanvas()->GetPixels(298, 10), mark);
    EXPECT_NE(shot()->GetCanvas()->GetPixels(200, 10), mark);
    TPoint m = At(t, 210, 10);  // left half: before it
    InjectMouseMove(m.x, m.y);
    Pump();
    EXPECT_EQ(shot()->GetCanvas()->GetPixels(200, 10), mark);
    EXPECT_NE(shot()->GetCanvas()->GetPixels(298, 10), mark);
    SaveSample("tree-header-drag", shot().get());
    InjectMouseUp(m.x, m.y);
    Pump();
    EXPECT_EQ(Shown(t), (std::vector<TColumnIndex>{1, 0, 2}));
    // The mark goes with the drop.
    EXPECT_NE(shot()->GetCanvas()->GetPixels(200, 10), mark);
    // The moved column now spans 100 to 200, so both of its edges are checked.
    EXPECT_NE(shot()->GetCanvas()->GetPixels(100, 10), mark);
}
