// What the tree paints and in which order it asks its handlers, and the range bars.
#include <memory>

#include "StdCtrls.h"
#include "VTreeTest.h"

// Paints a tree into a bitmap and compares single pixels and handler call counts with what the
// options and handlers ask for. Snapshot makes the bitmap as large as the control, so a probe's
// coordinates are the control's own, header included. The range bar test needs no bitmap: it sets
// properties, then injects mouse input, and compares positions and events.
class PaintAndRangeBarTest : public VTreeTest {
protected:
    // The control painted into a bitmap of its size.
    std::unique_ptr<TBitmap> Snapshot(TWinControl* C) {
        auto b = std::make_unique<TBitmap>();
        b->SetPixelFormat(pf32bit);
        b->SetSize(C->GetWidth(), C->GetHeight());
        C->PaintTo(b->GetCanvas()->GetHandle(), 0, 0);
        return b;
    }
};

TEST_F(PaintAndRangeBarTest, CellsHeaderAndSelectionArePaintedByTheHandlersAndTheTree) {
    TVirtualStringTree* t = MakeTree(100);
    t->GetTreeOptions()->SetSelectionOptions(TVTSelectionOptions{toFullRowSelect});
    t->GetTreeOptions()->SetPaintOptions(TVTPaintOptions{toShowHorzGridLines, toShowVertGridLines});
    t->SetLineStyle(lsSolid);
    t->GetColors()->SetGridLineColor(0x00E0E0);
    // A TColor keeps red in its low byte and blue in its high one, so 0x0000FF is red and 0xFF0000
    // blue.
    t->GetColors()->SetFocusedSelectionColor(0x0000FF);
    t->GetColors()->SetUnfocusedSelectionColor(0xFF0000);
    t->GetHeader()->SetOptions(t->GetHeader()->GetOptions() + THeaderOptions{hoOwnerDraw});
    std::vector<int> painted;
    t->OnBeforeCellPaint = TVTBeforeCellPaintEvent([&](TBaseVirtualTree*, TCanvas* C, PVirtualNode N, TColumnIndex Col, TRect R) {
        painted.push_back(static_cast<int>(N->Index));
        C->GetBrush()->SetColor(N->Index % 2 ? 0xF2F2F2 : 0xFFFFFF);
        if (Col == 2) C->GetBrush()->SetColor(0x00FF00);
        C->FillRect(R);
    });
    int after = 0;
    t->OnAfterCellPaint = TVTAfterCellPaintEvent([&](TBaseVirtualTree*, TCanvas*, PVirtualNode, TColumnIndex, TRect) { ++after; });
    int queries = 0;
    t->OnHeaderDrawQueryElements = TVTHeaderPaintQueryElementsEvent([&](TVTHeader*, THeaderPaintInfo&, THeaderPaintElements& E) {
        ++queries;
        // Only the background is claimed for the handler below, which checks that it is asked for
        // it.
        E = THeaderPaintElements(hpeBackground);
    });
    t->OnAdvancedHeaderDraw = TVTAdvancedHeaderPaintEvent([](TVTHeader*, THeaderPaintInfo& P, THeaderPaintElements E) {
        EXPECT_TRUE(E.Contains(hpeBackground));
        P.TargetCanvas->GetBrush()->SetColor(0x808000);
        P.TargetCanvas->FillRect(P.PaintRectangle);
    });
    // Row 1 is out of view in the first picture, so its selection colour cannot cover a probe
    // there.
    t->SetSelected(t->GetNext(t->GetFirst()), true);
    t->SetOffsetY(-400);  // rows 20 to 29 in view
    painted.clear();
    // Unlike painted, the counters after and queries are not reset, so nothing may paint between
    // setting the handlers and this call.
    auto shot = Snapshot(t);
    TCanvas* c = shot->GetCanvas();
    // Only the rows in view are asked for (each for its three columns).
    ASSERT_FALSE(painted.empty());
    EXPECT_EQ(*std::min_element(painted.begin(), painted.end()), 20);
    EXPECT_EQ(*std::max_element(painted.begin(), painted.end()), 29);
    EXPECT_EQ(after, static_cast<int>(painted.size()));
    EXPECT_EQ(queries, 4) << "three columns and the space after them";
    // Rows start at y 20, so row 20 covers 20 to 39 and its grid line is the last of these;
    // likewise x 99 is the last pixel of column 0.
    struct Probe {
        int x, y;
        TColor color;
        const char* what;
    } probes[] = {
        {50, 10, 0x808000, "header background by the handler"},
        {310, 10, 0x808000, "header space after the last column"},
        {50, 25, 0xFFFFFF, "row 20, even"},
        {50, 45, 0xF2F2F2, "row 21, odd"},
        {250, 45, 0x00FF00, "column 2"},
        {50, 39, 0x00E0E0, "horizontal grid line"},
        {99, 30, 0x00E0E0, "vertical grid line"},
    };
    for (auto& p : probes) EXPECT_EQ(c->GetPixels(p.x, p.y), p.color) << p.what;
    // The selected row, scrolled into view: the selection colour over the handler's
    // fill, the focused one while the tree has the focus.
    t->SetOffsetY(0);
    shot = Snapshot(t);
    // y 45 lies in row 1 once the offset is 0. Either focus state is accepted here; moving the
    // focus to the edit box below then forces the unfocused one.
    EXPECT_EQ(shot->GetCanvas()->GetPixels(50, 45), t->Focused() ? 0x0000FF : 0xFF0000);
    auto* other = New<TEdit>(Form);
    other->SetParent(Form);
    other->SetBounds(0, 250, 50, 20);
    other->SetFocus();
    Pump();
    ASSERT_FALSE(t->Focused());
    EXPECT_EQ(Snapshot(t)->GetCanvas()->GetPixels(50, 45), 0xFF0000);
}

TEST_F(PaintAndRangeBarTest, PaintTextSetsTheCellFontAndNothingPaintsDuringAnUpdate) {
    TVirtualStringTree* t = MakeTree(3);
    t->OnGetText = TVSTGetTextEvent([](TBaseVirtualTree*, PVirtualNode, TColumnIndex, TVSTTextType T, String& S) {
        EXPECT_EQ(T, ttNormal);
        S = "WWWWWW";
    });
    int fonts = 0;
    t->OnPaintText = TVTPaintText([&](TBaseVirtualTree*, TCanvas* C, PVirtualNode, TColumnIndex, TVSTTextType) {
        ++fonts;
        C->GetFont()->SetColor(0x0000FF);
    });
    auto shot = Snapshot(t);
    // Three rows with three columns each make nine texts.
    EXPECT_EQ(fonts, 9);
    // One pixel of the exact colour in the first cell is enough, as where the strokes fall depends
    // on the font.
    bool red = false;
    for (int x = 0; x < 100 && !red; ++x)
        for (int y = 20; y < 40 && !red; ++y) red = shot->GetCanvas()->GetPixels(x, y) == 0x0000FF;
    EXPECT_TRUE(red) << "the text takes the handler's font colour";
    t->BeginUpdate();
    fonts = 0;
    // PaintTo is still called, but between BeginUpdate and EndUpdate it must not reach the text
    // handler.
    Snapshot(t);
    EXPECT_EQ(fonts, 0);
    t->EndUpdate();
}

TEST_F(PaintAndRangeBarTest, RangeBarPositionIsClampedAndEveryChangeFiresOnChange) {
    auto* bar = New<TRangeBar>(Form);
    bar->SetParent(Form);
    bar->SetKind(sbVertical);
    bar->SetBounds(0, 0, 18, 200);
    bar->SetShowHandleGrip(true);
    bar->SetIncrement(20);
    std::vector<float> changes;
    bar->OnChange = TNotifyEvent([&](TObject*) { changes.push_back(bar->GetPosition()); });
    bar->SetRange(1000);  // 200 in view: positions 0 to 800
    // The last case sets 800 where the bar already stands, so four calls make three events.
    struct Case {
        float set, expect;
    } cases[] = {{100.5f, 100.5f}, {-10, 0}, {5000, 800}, {800, 800}};
    for (auto& c : cases) {
        bar->SetPosition(c.set);
        EXPECT_EQ(bar->GetPosition(), c.expect) << c.set;
    }
    EXPECT_EQ(changes, (std::vector<float>{100.5f, 0, 800})) << "no event without a change";
    // A smaller range pulls the position in, with an event.
    bar->SetRange(500);
    EXPECT_EQ(bar->GetPosition(), 300);
    EXPECT_EQ(changes.back(), 300);
    bar->SetRange(100);
    EXPECT_EQ(bar->GetPosition(), 0);

    // Mouse: the arrow buttons step by the increment, the track by a window, the
    // handle drags.
    bar->SetRange(1000);
    Form->Show();
    Pump();
    int user = 0;
    bar->OnUserChange = TNotifyEvent([&](TObject*) { ++user; });
    // The buttons take 18 pixels at each end: y 195 is the lower one, y 5 the upper, and y 150 is
    // track below the handle, which pages by the 200 in view.
    Click(bar, 9, 195);
    EXPECT_EQ(bar->GetPosition(), 20);
    Click(bar, 9, 5);
    EXPECT_EQ(bar->GetPosition(), 0);
    Click(bar, 9, 150);
    EXPECT_EQ(bar->GetPosition(), 200);
    EXPECT_EQ(user, 3);
    bar->SetPosition(0);
    Clock::Advance(1000);
    // At position 0 the handle covers y 18 to 50.
    TPoint p = At(bar, 9, 25);  // on the handle at the top of the track
    InjectMouseDown(p.x, p.y);
    InjectMouseMove(p.x, p.y + 41);
    InjectMouseUp(p.x, p.y + 41);
    Pump();
    // The handle is 164 * 200 / 1000, cut to 32, which leaves 132 pixels of travel for 800
    // positions: 41 pixels give about 248.5.
    EXPECT_NEAR(bar->GetPosition(), 41.0f * 800 / (164 - 32), 1.0f) << "track 164, handle 32 pixels";
}
