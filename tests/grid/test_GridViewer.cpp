// The facade and the frame: creation, switches, style, columns, loads, layout of the
// range bars, scroll synchronisation and the select-all box.
#include "GridTest.h"

namespace {

// Drives the viewer facade over live controls and checks what arrives in the main tree, the footer
// tree and the frame that carries both. The usual path is MakeViewer for the columns, AddRecords
// into Items, then Load to turn the items into tree rows, after which Column reads the displayed
// texts back. Tests that load by hand keep the order BeginLoad, change the rows, RefreshData,
// EndLoad, and then Pump. Viewer, Items and Panel are shared with the fixture, so a test that
// builds a second viewer first frees the old one and clears the records.
class GridViewerTest : public GridTest {};

// Names count from 0 and amounts from 1: for I = 0 the record is 股东0 with 1.50, for I = 4 it is
// 股东4 with 5.50. The names are therefore unique and tell which row a cell came from.
std::vector<std::map<String, String>> Shareholders(int N) {
    std::vector<std::map<String, String>> R;
    for (int I = 0; I < N; ++I) R.push_back({{"XM", "股东" + std::to_string(I)}, {"SRE", std::to_string(I + 1) + ".50"}});
    return R;
}

TEST_F(GridViewerTest, ANilPanelRaisesAndLeavesNothing) {
    try {
        // When a constructor throws, C++ does not run the destructor of that object. Whatever the
        // constructor had made by then must be released by the constructor itself.
        TVSTGridViewer V(nullptr);
        FAIL() << "no exception";
    } catch (Exception& E) {
        EXPECT_EQ(E.Message, "AParent can not nil!");
    }
    // ASan checks that the frame made before the check went again.
}

TEST_F(GridViewerTest, CreationBindsSortingAndShowsNothingUntilBuilt) {
    Viewer = new TVSTGridViewer(Panel);
    TVSTFrame* F = Viewer->GetFrame();
    // The frame exists from construction on, but has no parent until the first BuildColumns.
    EXPECT_EQ(F->GetParent(), nullptr);
    EXPECT_EQ(F->GetWidth(), 980);
    EXPECT_EQ(F->GetHeight(), 680);
    // Event comparison looks at both the object and the method, so this proves which viewer part
    // is bound, not merely that something is.
    EXPECT_TRUE(Main()->OnHeaderClick == TVTHeaderClickEvent(Viewer->GetMainViewer(), &TVSTMainViewer::DoHeaderClick));
    EXPECT_TRUE(Main()->OnCompareNodes == TVTCompareEvent(Viewer->GetMainViewer(), &TVSTMainViewer::DoCompareNodes));
    // Both trees have their own scroll bars switched off; scrolling goes through the range bars of
    // the frame, which stay hidden while there is nothing to scroll.
    EXPECT_EQ(Main()->GetScrollBarOptions()->GetScrollBars(), ssNone);
    EXPECT_EQ(Footer()->GetScrollBarOptions()->GetScrollBars(), ssNone);
    EXPECT_EQ(F->RangeBar1->GetIncrement(), 20);
    EXPECT_FALSE(F->VBarPanel->GetVisible());
    EXPECT_FALSE(F->RangeBar2->GetVisible());
    EXPECT_NE(dynamic_cast<TPropValueObject*>(Viewer->GetValueObject()), nullptr);
    // Switching sorting off unbinds whoever bound; on again binds only free slots.
    Viewer->GetOptions()->SetSortable(false);
    EXPECT_FALSE(Main()->OnHeaderClick);
    // A page's own comparer, put in while sorting is off. Switching sorting on must leave it in
    // place and fill only the empty OnHeaderClick slot.
    TVTCompareEvent Page([](TBaseVirtualTree*, PVirtualNode, PVirtualNode, TColumnIndex, int&) {});
    Main()->OnCompareNodes = Page;
    Viewer->GetOptions()->SetSortable(true);
    EXPECT_TRUE(Main()->OnCompareNodes == Page);
    EXPECT_TRUE(Main()->OnHeaderClick);
    // The first build puts the frame into the panel and lets it fill the client area.
    Viewer->BuildColumns();
    EXPECT_EQ(F->GetParent(), Panel);
    EXPECT_EQ(F->GetAlign(), alClient);
}

TEST_F(GridViewerTest, SelectAllNeedsCheckBoxesFirst) {
    Viewer = new TVSTGridViewer(Panel);
    // The request is dropped, not remembered: the getter still gives false, and the build below
    // shows no box. It has to be repeated once check boxes are on.
    Viewer->GetOptions()->SetShowSelectAll(true);
    EXPECT_FALSE(Viewer->GetOptions()->GetShowSelectAll());
    Viewer->GetColumns()->Add()->SetWidth(30);
    Viewer->BuildColumns();
    EXPECT_FALSE(Viewer->GetFrame()->chkSelectAll->GetVisible());
    Viewer->GetOptions()->SetCheckBoxes(true);
    EXPECT_TRUE(Main()->GetTreeOptions()->GetMiscOptions().Contains(toCheckSupport));
    // Check boxes need the tree's OnChange, which goes to the events object and not to the main
    // viewer.
    EXPECT_TRUE(Main()->OnChange == TVTChangeEvent(Viewer->GetEvents(), &TVSTEvents::DoChange));
    Viewer->GetOptions()->SetShowSelectAll(true);
    Viewer->BuildColumns();
    EXPECT_TRUE(Viewer->GetFrame()->chkSelectAll->GetVisible());
    EXPECT_EQ(Main()->GetHeader()->GetColumns()->GetItem(0)->GetAlignment(), taCenter);
    // Switching off takes away the tree option only. Code that looks at OnChange to learn whether
    // check boxes are on would be misled.
    Viewer->GetOptions()->SetCheckBoxes(false);
    EXPECT_FALSE(Main()->GetTreeOptions()->GetMiscOptions().Contains(toCheckSupport));
    EXPECT_TRUE(Main()->OnChange) << "OnChange stays bound";
}

TEST_F(GridViewerTest, FlatStyleSetsHeightsColoursAndHeaderFontOnlyForFlat) {
    Viewer = new TVSTGridViewer(Panel);
    // Raw numbers are cast to the enum on purpose: a value that is not flat has to end up as
    // gstStandard with the 20-pixel measures. This loop runs before the flat style is set, so the
    // header font seen here is the untouched one.
    for (int S : {int(gstStandard), 0, 7}) {
        SCOPED_TRACE(S);
        Viewer->SetStyle(static_cast<TVSTGridStyle>(S));
        EXPECT_EQ(Main()->GetHeader()->GetHeight(), 20);
        EXPECT_EQ(Main()->GetDefaultNodeHeight(), 20u);
        EXPECT_EQ(Viewer->GetStyle(), gstStandard);
        EXPECT_EQ(Main()->GetHeader()->GetFont()->GetName(), "宋体");
    }
    Viewer->SetStyle(gstFlat);
    EXPECT_EQ(Viewer->GetMainViewer()->Style, gstFlat);
    EXPECT_EQ(Viewer->GetFooterViewer()->Style, gstFlat);
    EXPECT_EQ(Main()->GetHeader()->GetHeight(), 36);
    EXPECT_EQ(Main()->GetDefaultNodeHeight(), 36u);
    EXPECT_EQ(Footer()->GetDefaultNodeHeight(), 36u);
    // The footer tree is two pixels taller than the height asked for: 36 gives 38 here, and 0
    // gives 2 at the end of the test.
    EXPECT_EQ(Footer()->GetHeight(), 38);
    EXPECT_EQ(Viewer->GetColors()->GetHeaderColor(), TColor(0xF2F2F2));
    // The select-all box lies on the header, so its inner colour has to follow the header colour.
    EXPECT_EQ(Viewer->GetFrame()->chkSelectAll->GetInnerColor(), TColor(0xF2F2F2));
    EXPECT_EQ(Footer()->GetColor(), TColor(0xF4FEFF));
    // The focused selection has the same colour as the footer background, so a selected total does
    // not stand out.
    EXPECT_EQ(Footer()->GetColors()->GetFocusedSelectionColor(), TColor(0xF4FEFF));
    EXPECT_EQ(Main()->GetColors()->GetGridLineColor(), TColor(0xE0E0E0));
    EXPECT_EQ(Main()->GetLineStyle(), lsSolid);
    TFont* HF = Main()->GetHeader()->GetFont();
    EXPECT_EQ(HF->GetName(), "微软雅黑");
    EXPECT_EQ(HF->GetSize(), 9);
    EXPECT_EQ(HF->GetCharset(), 0);
    Viewer->SetFooterHeight(0);
    EXPECT_EQ(Footer()->GetHeight(), 2);
}

TEST_F(GridViewerTest, ColumnListKeepsFootersInStep) {
    // The list works without any viewer or tree; this one lives on the stack.
    TVSTColumns Cols;
    TVSTColumn* A = Cols.Add();
    EXPECT_EQ(A->GetWidth(), 120);
    EXPECT_TRUE(A->GetVisible());
    EXPECT_EQ(A->GetSortKind(), srtNumeric);
    EXPECT_EQ(A->Color, clWindow);
    EXPECT_EQ(A->GetFooter()->GetColumn(), A);
    // The two ends differ: an index past the last column gives nullptr, a negative one raises.
    // Callers have to test the result for null even when the index is not negative.
    EXPECT_EQ(Cols.GetItem(1), nullptr);
    EXPECT_THROW(Cols.GetItem(-1), EListError);
    A->GetFont();  // made on first use, freed with its column (ASan)
    Cols.Add();
    // Clearing the columns must empty the footer list as well. Otherwise the next column would get
    // footer index 1 instead of 0, and the indexes of the two lists would drift apart.
    Cols.Clear();
    EXPECT_EQ(Cols.GetFooterColumns()->GetCount(), 0);
    TVSTColumn* B = Cols.Add();
    EXPECT_EQ(Cols.GetFooterColumns()->GetItem(0), B->GetFooter());
    EXPECT_EQ(Cols.GetFooterColumns()->GetColumns(), &Cols);
}

TEST_F(GridViewerTest, LoadsBindRowsAndGiveSelectedAndFocusedItems) {
    // With the second argument true, index 0 is the check box column and the data starts at index
    // 1. That is why the names are read and clicked in column 1.
    MakeViewer({{"股东名称", "XM", 120, srtText}, {"收入额", "SRE"}}, true);
    // No rows: empty tree, unticked box.
    Load();
    EXPECT_EQ(Main()->GetRootNodeCount(), 0u);
    EXPECT_FALSE(Viewer->GetFrame()->chkSelectAll->GetChecked());
    EXPECT_EQ(Viewer->GetFocusedItem(), nullptr);
    AddRecords(Shareholders(5));
    Load();
    EXPECT_EQ(Column(1), (std::vector<String>{"股东0", "股东1", "股东2", "股东3", "股东4"}));
    // Each BeginUpdate must have met its EndUpdate by now; a count left above 0 would keep the
    // tree from repainting.
    EXPECT_EQ(Main()->GetUpdateCount(), 0);
    EXPECT_EQ(Footer()->GetUpdateCount(), 0);
    ClickCell(1, 1);
    // The Ctrl click adds row 3 to the selection of row 1 and moves the focus to it.
    ClickCell(3, 1, {VK_CONTROL});
    // The viewer keeps this list and fills it again on each call. Do not free it, and copy it if
    // it has to outlive the next call.
    TList* Sel = Viewer->GetSelectedItems();
    ASSERT_EQ(Sel->GetCount(), 2);
    EXPECT_EQ(Sel->Get(0), ItemAt(Items.get(), 1));
    EXPECT_EQ(Sel->Get(1), ItemAt(Items.get(), 3));
    EXPECT_EQ(Viewer->GetFocusedItem(), ItemAt(Items.get(), 3));
    EXPECT_EQ(Viewer->GetSelectedItems(), Sel) << "the same list, refilled";
    EXPECT_EQ(Sel->GetCount(), 2);
    // A row without an item: empty cells, skipped by GetSelectedItems.
    Viewer->BeginLoad();
    Viewer->GetRows()->Clear();
    // A null entry still takes a row: two entries make two nodes, the first with an empty cell.
    Viewer->GetRows()->Add(nullptr);
    Viewer->GetRows()->Add(ItemAt(Items.get(), 0));
    Viewer->RefreshData();
    Viewer->EndLoad();
    Pump();
    EXPECT_EQ(Column(1), (std::vector<String>{"", "股东0"}));
    // Both nodes are selected now, yet the list holds one item, so its count can be lower than the
    // number of selected nodes.
    Main()->SelectAll(false);
    EXPECT_EQ(Viewer->GetSelectedItems()->GetCount(), 1);
}

TEST_F(GridViewerTest, WithoutAValueObjectCellsAndTotalsStayEmpty) {
    MakeViewer({{"股东名称", "XM", 120, srtText, skCount, "记录数：0"}});
    // Taken away after the columns are built but before the load, so the rows are bound with
    // nothing to read their values.
    Viewer->SetValueObject(nullptr);
    AddRecords(Shareholders(3));
    Load();
    // The sort has to cope with missing values too. The three rows stay, their cells are empty,
    // and no error is reported.
    ClickHeader(0);
    EXPECT_EQ(Column(0), (std::vector<String>{"", "", ""}));
    // The footer does not even show its preset text 记录数：0.
    EXPECT_EQ(Footer()->GetText(Footer()->GetFirst(), 0), "");
    EXPECT_TRUE(Reported.empty());
}

TEST_F(GridViewerTest, ANodePastTheRowsHasNoItem) {
    MakeViewer({{"股东名称", "XM"}});
    AddRecords(Shareholders(3));
    Load();
    // Rows shrunk outside a load, then the tree initialises its nodes anew.
    Viewer->GetRows()->SetCount(1);
    Main()->BeginUpdate();
    Main()->Clear();
    // Three nodes now meet one row: node 0 finds 股东0, nodes 1 and 2 lie past the end of the list
    // and must come out empty instead of raising.
    Main()->SetRootNodeCount(3);
    Main()->EndUpdate();
    Pump();
    EXPECT_EQ(Column(0), (std::vector<String>{"股东0", "", ""}));
    EXPECT_TRUE(Reported.empty());
}

TEST_F(GridViewerTest, ABuildFailureLeavesTheUpdateStatesAndRebindsTheResizeHandler) {
    MakeViewer({{"股东名称", "XM"}});
    // A copy taken before the failure, to prove afterwards that the same handler is bound again.
    TVTHeaderNotifyEvent Resize = Main()->OnColumnResize;
    // A failing summary raises out of RefreshData to the page.
    Viewer->GetColumns()->GetItem(0)->GetFooter()->SetSummaryKind(skCount);
    // The exception comes from the page's handler while the total of the column is worked out, in
    // the middle of RefreshData.
    Viewer->GetEvents()->OnSummaryValue =
        TVSTSummaryValueEvent([](TVSTFooterColumn*, Variant&, bool&) { throw EConvertError("坏的格式"); });
    AddRecords(Shareholders(2));
    Viewer->BeginLoad();
    Items->FillRows(Viewer->GetRows());
    EXPECT_THROW(Viewer->RefreshData(), EConvertError);
    // EndLoad is still owed after the exception, because BeginLoad was called outside RefreshData.
    Viewer->EndLoad();
    EXPECT_TRUE(Main()->OnColumnResize == Resize);
    EXPECT_EQ(Main()->GetUpdateCount(), 0);
    EXPECT_EQ(Footer()->GetUpdateCount(), 0);
}

TEST_F(GridViewerTest, AViewerFreedAfterItsPanelFreesOnlyItsOtherParts) {
    MakeViewer({{"股东名称", "XM"}});
    AddRecords(Shareholders(2));
    Load();
    Panel->Free();  // takes the frame with it
    // The viewer's pointer has to be cleared when the panel takes the frame away, or the viewer
    // would free the frame a second time.
    EXPECT_EQ(Viewer->GetFrame(), nullptr);
    FreeAndNil(Viewer);  // ASan: no second free of the frame
    // The panel is gone, so the fixture's pointer must not go on naming it.
    Panel = nullptr;
}

// ---------------------------------------------------------------------------
// Layout of the range bars

TEST_F(GridViewerTest, RangeBarsShowWhenTheContentDoesNotFit) {
    // The panel is 640 x 420; flat: header 36, footer tree 38, rows 36 (+2 each).
    struct Case {
        // The height needed is Rows * 38 + 50, the width needed is Width + 40. Each pair of cases
        // lies on either side of a limit, so an error of one pixel in the width shows up.
        int Rows;
        int Width;  // of the one column
        bool VBar, HBar;
    } cases[] = {
        {5, 300, false, false},   // 5 * 38 + 50 = 240 fits into 420 - 36 - 38
        {10, 300, true, false},   // 430 does not
        {10, 580, true, false},   // 580 + 40 = 620 fits beside the 20-pixel bar panel
        {10, 581, true, true},    // one pixel more
        {5, 600, false, false},   // 640 - 40 exactly: no bar
        {5, 601, false, true},
    };
    for (const Case& C : cases) {
        SCOPED_TRACE(std::to_string(C.Rows) + " rows, width " + std::to_string(C.Width));
        // Each case starts from a fresh viewer, so no bar is left over from the case before.
        FreeAndNil(Viewer);
        Items->Clear();
        MakeViewer({{"股东名称", "XM", C.Width}}, false, true);
        AddRecords(Shareholders(C.Rows));
        Load();
        TVSTFrame* F = Viewer->GetFrame();
        // The bottom bar is decided against the right bar of the layout before: the
        // second layout (any resize makes one) has both.
        F->RecalcLayout();
        EXPECT_EQ(F->VBarPanel->GetVisible(), C.VBar);
        EXPECT_EQ(F->RangeBar2->GetVisible(), C.HBar);
        EXPECT_EQ(F->ContentHeight, C.Rows * 38 + 50);
        EXPECT_EQ(F->ContentWidth, C.Width + 40);
        TBevelEdges MainEdges = Main()->GetBevelEdges(), FooterEdges = Footer()->GetBevelEdges();
        // A tree draws its right edge itself only while no bar stands beside it, and the footer
        // its bottom edge only while no bar lies below.
        EXPECT_EQ(MainEdges.Contains(beRight), !C.VBar);
        EXPECT_EQ(FooterEdges.Contains(beRight), !C.VBar);
        EXPECT_EQ(FooterEdges.Contains(beBottom), !C.HBar);
        if (C.VBar) {
            // With the bottom bar the vertical range leaves the footer out.
            EXPECT_EQ(F->RangeBar1->GetRange(), C.HBar ? F->ContentHeight : 38 + F->ContentHeight);
            // The bar panel's one-pixel border width keeps the bar off its edges.
            TPoint Bar = F->RangeBar1->ClientToScreen(Point(0, 0));
            // The bar and the bar panel have different parents, so their corners can be compared
            // only in screen coordinates.
            TPoint Edge = F->VBarPanel->GetParent()->ClientToScreen(Point(F->VBarPanel->GetLeft(), F->VBarPanel->GetTop()));
            EXPECT_EQ(Bar.x - Edge.x, 1);
            EXPECT_EQ(Bar.y - Edge.y, 1);
            // One pixel on the left and one on the right make the two.
            EXPECT_EQ(F->RangeBar1->GetWidth(), F->VBarPanel->GetWidth() - 2);
        }
    }
}

TEST_F(GridViewerTest, BarsAndTreesScrollTogether) {
    // The columns need 800 + 40 = 840 pixels of 640 and the rows 40 * 38 + 50 = 1570, so both bars
    // are sure to show.
    MakeViewer({{"股东名称", "XM", 400}, {"收入额", "SRE", 400}}, false, true);
    AddRecords(Shareholders(40));
    Load();
    TVSTFrame* F = Viewer->GetFrame();
    ASSERT_TRUE(F->VBarPanel->GetVisible());
    ASSERT_TRUE(F->RangeBar2->GetVisible());
    // Bar positions are positive and tree offsets negative. The half pixel tells the rounding:
    // 120.5 becomes 121, not the even 120.
    F->RangeBar2->SetPosition(120.5f);
    EXPECT_EQ(Main()->GetOffsetX(), -121);
    EXPECT_EQ(Footer()->GetOffsetX(), -121);
    F->RangeBar1->SetPosition(72);
    EXPECT_EQ(Main()->GetOffsetY(), -72);
    // A wheel turn over the main tree moves the vertical bar with it (the wheel goes
    // to the focus window).
    Main()->SetFocus();
    Pump();
    TPoint P = At(Main(), 100, 200);
    // A delta of -120 is one notch towards the user, which scrolls down and makes OffsetY more
    // negative.
    InjectMouseWheel(P.x, P.y, -120);
    Pump();
    EXPECT_LT(Main()->GetOffsetY(), -72);
    EXPECT_FLOAT_EQ(F->RangeBar1->GetPosition(), static_cast<float>(-Main()->GetOffsetY()));
    // Scrolling down must not disturb the sideways position the two trees share.
    EXPECT_EQ(Footer()->GetOffsetX(), Main()->GetOffsetX());
    // Shift+wheel over the footer moves both trees sideways.
    Footer()->SetFocus();
    Pump();
    P = At(Footer(), 100, 10);
    InjectKeyDown(VK_SHIFT);
    InjectMouseWheel(P.x, P.y, -120);
    InjectKeyUp(VK_SHIFT);
    Pump();
    EXPECT_EQ(Main()->GetOffsetX(), Footer()->GetOffsetX());
    EXPECT_FLOAT_EQ(F->RangeBar2->GetPosition(), static_cast<float>(-Footer()->GetOffsetX()));
    // WM_VSTSCROLLEDIT while a bar moves the trees changes nothing.
    int X = Main()->GetOffsetX();
    // Syncing marks a move that a bar has started. Without it the message a tree sends back would
    // move the trees again.
    F->Syncing = true;
    Main()->Perform(WM_VSTSCROLLEDIT, 10, 0);
    F->Syncing = false;
    EXPECT_EQ(Main()->GetOffsetX(), X);
    // The same message without the flag does move them: the 10 is a distance from the left, so
    // both trees get offset -10.
    Main()->Perform(WM_VSTSCROLLEDIT, 10, 0);
    EXPECT_EQ(Main()->GetOffsetX(), -10);
    EXPECT_EQ(Footer()->GetOffsetX(), -10);
}

TEST_F(GridViewerTest, ResizingAMainColumnResizesTheFooterColumnAndTheBars) {
    // 300 + 200 + 40 = 540 pixels fit into 640. Widening the second column to 400 makes it 740,
    // and the bottom bar has to appear at once, with no load or build in between.
    MakeViewer({{"股东名称", "XM", 300}, {"收入额", "SRE", 200}}, false, true);
    AddRecords(Shareholders(3));
    Load();
    ASSERT_FALSE(Viewer->GetFrame()->RangeBar2->GetVisible());
    Main()->GetHeader()->GetColumns()->GetItem(1)->SetWidth(400);
    EXPECT_EQ(Footer()->GetHeader()->GetColumns()->GetItem(1)->GetWidth(), 400);
    EXPECT_TRUE(Viewer->GetFrame()->RangeBar2->GetVisible());
}

TEST_F(GridViewerTest, AMillionRowsReachTheLastRowByBarAndByEnd) {
    MakeViewer({{"股东名称", "XM"}}, false, true);
    // Null rows are enough, because only the heights matter here: the content is 1,000,000 * 38 +
    // 50 = 38,000,050 pixels high.
    for (int I = 0; I < 1000000; ++I) Viewer->GetRows()->Add(nullptr);
    Viewer->BeginLoad();
    Viewer->RefreshData();
    Viewer->EndLoad();
    Pump();
    TVSTFrame* F = Viewer->GetFrame();
    ASSERT_TRUE(F->VBarPanel->GetVisible());
    // The tree's own scroll bars must stay hidden however large the content grows.
    EXPECT_FALSE(Main()->GetScrollBarInfo(true).Visible);
    EXPECT_FALSE(Main()->GetScrollBarInfo(false).Visible);
    // The bar's position is a single-precision real: it may skip pixels but reaches the end.
    F->RangeBar1->SetPosition(static_cast<float>(F->RangeBar1->GetRange()));
    Pump();
    PVirtualNode Last = Main()->GetLast();
    EXPECT_GT(Main()->GetDisplayRect(Last, 0, false).Height(), 0) << "the last row is in view";
    // Back to the top, so that it is the End key that brings the last row into view.
    F->RangeBar1->SetPosition(0);
    Main()->SetFocus();
    Pump();
    Key(VK_END);
    EXPECT_EQ(Main()->GetFocusedNode(), Last);
    EXPECT_GT(Main()->GetDisplayRect(Last, 0, false).Height(), 0);
    // EXPECT_FLOAT_EQ allows 4 units in the last place, which at this size is up to 16 pixels.
    EXPECT_FLOAT_EQ(F->RangeBar1->GetPosition(), static_cast<float>(-Main()->GetOffsetY()));
}

}  // namespace
