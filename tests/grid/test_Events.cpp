// Item-level handlers, checks with the select-all box, and the read-only cell box.
#include "GridTest.h"

namespace {

// Puts a flat grid with a check column on the fixture, editable or not, and finds the in-place
// text box while an edit runs.
class EventsTest : public GridTest {
protected:
    // Five rows, columns 1 (not editable) and 2 (editable), check column 0.
    void MakeEditable(bool GridEditable) {
        MakeViewer({{"股东名称", "XM", 150, srtText}, {"证件号码", "ZZHM", 200}}, true, true);
        Viewer->Editable = GridEditable;
        Viewer->GetColumns()->GetItem(2)->Editable = true;
        for (int I = 0; I < 5; ++I)
            AddRecords({{{"XM", "股东" + std::to_string(I)}, {"ZZHM", "11010119800101" + std::to_string(1000 + I)}}});
        Load();
    }
    // The link is asked for at each call, so no pointer is kept past an edit. The cast gives null
    // for no link or for one of another class.
    TXPQuomaEditEx* Box() {
        auto* L = dynamic_cast<TPropertyEditLink*>(Main()->GetEditLink());
        return L ? L->GetEdit() : nullptr;
    }
    bool BoxOpen() { return Main()->IsEditing() && Box() && Box()->GetVisible(); }
};

TEST_F(EventsTest, ChecksFollowTheSelectionAndTheSelectAllBoxOnlyWhenAllAre) {
    MakeEditable(false);
    TXPQuomarCheckBox* All = Viewer->GetFrame()->chkSelectAll;
    ClickCell(1, 1);
    ClickCell(3, 1, {VK_CONTROL});
    std::vector<TCheckState> States;
    for (PVirtualNode N = Main()->GetFirst(); N; N = Main()->GetNext(N)) States.push_back(N->CheckState);
    EXPECT_EQ(States, (std::vector<TCheckState>{csUncheckedNormal, csCheckedNormal, csUncheckedNormal, csCheckedNormal,
                                                csUncheckedNormal}));
    EXPECT_FALSE(All->GetChecked());
    Main()->SelectAll(false);
    EXPECT_TRUE(All->GetChecked());
    // The tick above came from the selection, not from a click. The handler must be bound to the
    // frame afterwards, or the clicks on the box below would change nothing.
    EXPECT_TRUE(All->OnClick == TNotifyEvent(Viewer->GetFrame(), &TVSTFrame::chkSelectAllClick)) << "bound again";
    // The box unticked by the user clears checks and selection; ticked, it sets both.
    TPoint P = Point(All->GetWidth() / 2, All->GetHeight() / 2);
    Click(All, P.x, P.y);
    EXPECT_FALSE(All->GetChecked());
    EXPECT_EQ(Main()->GetSelectedCount(), 0u);
    EXPECT_EQ(Main()->GetFirst()->CheckState, csUncheckedNormal);
    Click(All, P.x, P.y);
    EXPECT_EQ(Main()->GetSelectedCount(), 5u);
    EXPECT_EQ(Main()->GetLast()->CheckState, csCheckedNormal);
    // A command then gets every row.
    EXPECT_EQ(Viewer->GetSelectedItems()->GetCount(), 5);
    // An empty grid never shows the box ticked.
    Items->Clear();
    Load();
    // With no rows, a bare comparison of selected and total counts would be 0 == 0 and tick the
    // box. DoChange is called directly so that the box is worked out for the empty grid.
    Viewer->GetEvents()->DoChange(Main(), nullptr);
    EXPECT_FALSE(All->GetChecked());
}

TEST_F(EventsTest, ItemHandlersReceiveTheRowsItem) {
    MakeEditable(false);
    std::vector<std::pair<void*, Integer>> Clicks, Dbl;
    std::vector<void*> Selected;
    Viewer->GetEvents()->SetOnItemClick(TVSTItemEvent([&](void* I, Integer L) { Clicks.emplace_back(I, L); }));
    Viewer->GetEvents()->SetOnItemDblClick(TVSTItemEvent([&](void* I, Integer L) { Dbl.emplace_back(I, L); }));
    Viewer->GetEvents()->OnItemSelect = TVSTItemSelectEvent([&](void* I) { Selected.push_back(I); });
    ClickCell(2, 1);
    TPoint P = CellPoint(4, 1);
    DoubleClick(Main(), P.x, P.y);
    ASSERT_FALSE(Clicks.empty());
    // Only the first entry is compared, since the double click that follows may add clicks of its
    // own.
    EXPECT_EQ(Clicks.front(), std::make_pair(ItemAt(Items.get(), 2), 0));
    ASSERT_EQ(Dbl.size(), 1u);
    EXPECT_EQ(Dbl.front(), std::make_pair(ItemAt(Items.get(), 4), 0));
    ASSERT_FALSE(Selected.empty());
    EXPECT_EQ(Selected.front(), ItemAt(Items.get(), 2));
    // Rows have no parent item; without a page handler the text stays untouched.
    void* Parent = reinterpret_cast<void*>(1);
    // Parent starts at 1, so a null afterwards shows both that the handler ran and that it was
    // given no parent.
    Viewer->GetEvents()->SetOnGetCellText(
        TVSTGetCellTextEvent([&](void* P, void*, Integer, Integer, String&) { Parent = P; }));
    Main()->GetText(Main()->GetFirst(), 1);
    EXPECT_EQ(Parent, nullptr);
    Viewer->GetEvents()->OnGetCellText = nullptr;
    String T = "tree's";
    Viewer->GetEvents()->DoGetText(Main(), Main()->GetFirst(), 1, ttNormal, T);
    EXPECT_EQ(T, "tree's");
}

TEST_F(EventsTest, TheClickMatrixOpensTheBoxOnlyOnAnEditableColumnOfAnEditableGrid) {
    struct Case {
        bool Grid;
        TColumnIndex Col;
        bool Opens;
    } cases[] = {{true, 2, true}, {true, 1, false}, {false, 2, false}, {false, 1, false}};
    for (const Case& C : cases) {
        SCOPED_TRACE(std::to_string(C.Grid) + "/" + std::to_string(C.Col));
        // MakeViewer overwrites the Viewer pointer, so the old viewer is freed first. Without
        // clearing Items, each further pass would add five more rows.
        FreeAndNil(Viewer);
        Items->Clear();
        MakeEditable(C.Grid);
        ClickCell(1, C.Col);
        EXPECT_EQ(BoxOpen(), C.Opens);
        if (C.Opens) {
            EXPECT_EQ(Box()->GetText(), "110101198001011001");
        }
        EXPECT_TRUE(Reported.empty());
    }
}

TEST_F(EventsTest, TheTreesOwnStartsOpenTheSameBox) {
    MakeEditable(false);
    ClickCell(1, 1);
    Key(VK_F2);
    ASSERT_TRUE(BoxOpen());
    EXPECT_EQ(Box()->GetText(), "股东1");
    EXPECT_TRUE(Box()->GetReadOnly());
    Key(VK_ESCAPE);
    EXPECT_FALSE(Main()->IsEditing());
    // A second click on the focused cell opens it after the 200 ms edit delay.
    TPoint P = CellPoint(1, 1);
    Click(Main(), P.x, P.y);
    // Click moves the clock before it injects, so no time has passed since the click and the edit
    // must still be waiting.
    EXPECT_FALSE(Main()->IsEditing());
    Advance(200);
    EXPECT_TRUE(BoxOpen());
}

TEST_F(EventsTest, TheBoxsKeys) {
    MakeEditable(true);
    struct Case {
        UINT Key;
        std::vector<UINT> Mods;
        bool StaysOpen;
        int FocusRow;  // afterwards
    } cases[] = {
        {VK_RETURN, {}, false, 2},          {VK_ESCAPE, {}, false, 2},      {VK_DOWN, {}, false, 3},
        {VK_UP, {}, false, 1},              {VK_DOWN, {VK_SHIFT}, true, 2}, {VK_DOWN, {VK_CONTROL}, true, 2},
        {VK_UP, {VK_MENU}, true, 2},        {VK_RIGHT, {}, true, 2},        {'A', {}, true, 2},
    };
    // Each case starts in row 2. Plain Up and Down close the box and move the focus to row 1 or 3;
    // with a modifier the box stays open and the row is kept.
    for (const Case& C : cases) {
        SCOPED_TRACE(std::to_string(C.Key) + (C.Mods.empty() ? "" : "+mod"));
        // A case that leaves the box open would carry it into the next one, so it is cancelled
        // first.
        if (Main()->IsEditing()) Main()->CancelEditNode();
        Pump();
        ClickCell(2, 2);
        ASSERT_TRUE(BoxOpen());
        TXPQuomaEditEx* B = Box();
        ASSERT_TRUE(B->Focused());
        // The fixture's Key takes an initializer list and Mods is a vector, so the same sequence
        // is written out here.
        for (UINT M : C.Mods) InjectKeyDown(M);
        InjectKeyPress(C.Key);
        for (UINT M : C.Mods) InjectKeyUp(M);
        Pump();
        EXPECT_EQ(Main()->IsEditing(), C.StaysOpen);
        ASSERT_NE(Main()->GetFocusedNode(), nullptr);
        EXPECT_EQ(static_cast<int>(Main()->GetFocusedNode()->Index), C.FocusRow);
        if (!C.StaysOpen) {
            EXPECT_TRUE(Main()->Focused());
        }
    }
    EXPECT_TRUE(Reported.empty());
}

TEST_F(EventsTest, ADoubleClickInTheBoxReachesThePageEvenWhenItReloads) {
    MakeEditable(true);
    std::vector<void*> Seen;
    Viewer->GetEvents()->SetOnItemDblClick(TVSTItemEvent([&](void* Item, Integer) {
        Seen.push_back(Item);
        Load();  // the page reloads its list in the handler
    }));
    ClickCell(3, 2);
    ASSERT_TRUE(BoxOpen());
    TXPQuomaEditEx* B = Box();
    // DoubleClick works out the screen point before it injects, so B is not touched after the
    // reload has ended the edit.
    DoubleClick(B, 5, B->GetHeight() / 2);
    ASSERT_EQ(Seen.size(), 1u);
    // Load refills the rows from the same Items list, so record 3 keeps its address across the
    // reload.
    EXPECT_EQ(Seen.front(), ItemAt(Items.get(), 3));
    EXPECT_FALSE(Main()->IsEditing());
    Pump();  // ASan: the box went after its handler returned
    EXPECT_TRUE(Reported.empty());
}

TEST_F(EventsTest, APageEditorThatGivesNoneOpensNothing) {
    MakeEditable(true);
    void* Asked = nullptr;
    Viewer->GetEvents()->OnCreateCellEditor =
        TVSTCreateCellEditorEvent([&](void* Item, Integer, IntfPtr<IVTEditLink>& Link) {
            Asked = Item;
            Link = nullptr;
        });
    ClickCell(1, 2);
    // Asked tells a handler that was called and gave no link from one that was never called.
    EXPECT_EQ(Asked, ItemAt(Items.get(), 1));
    EXPECT_FALSE(Main()->IsEditing());
}

TEST_F(EventsTest, APostedEditForAReloadedGridDoesNothing) {
    MakeEditable(true);
    PVirtualNode N = Main()->GetFirst();
    Viewer->GetFrame()->PostEditCell(N, 2);
    // Load pumps only after EndLoad, so the posted edit arrives when the rows have already been
    // replaced.
    Load();  // may reuse the node's address for a new row
    Pump();
    EXPECT_FALSE(Main()->IsEditing());
    // A node that is no row of the tree is not dereferenced.
    ::PostMessage(Viewer->GetFrame()->GetHandle(), WM_VSTEDITCELL, 0x1234, 2);
    // The message carries 0x1234 in the node's place. It has to be looked up among the tree's rows
    // before it is read, or this pump would follow a bad address.
    Pump();
    EXPECT_FALSE(Main()->IsEditing());
    EXPECT_TRUE(Reported.empty());
}

TEST_F(EventsTest, TheBoxShowsTheCellsTextUnchangedAndABarMoveClosesIt) {
    MakeEditable(true);
    // The page's cell text, with a character outside GBK.
    Viewer->GetEvents()->SetOnGetCellText(TVSTGetCellTextEvent([](void*, void*, Integer, Integer Col, String& T) {
        if (Col == 2) T = "号\xF0\x9F\x98\x80";
    }));
    ClickCell(0, 2);
    ASSERT_TRUE(BoxOpen());
    EXPECT_EQ(Box()->GetText(), "号\xF0\x9F\x98\x80");
    // Setting the width makes the bottom bar; moving it ends the edit.
    Main()->GetHeader()->GetColumns()->GetItem(2)->SetWidth(900);
    Pump();
    // The columns now take 30 + 150 + 900 = 1080 pixels, more than the form's 640, so the bar has
    // to appear.
    ASSERT_TRUE(Viewer->GetFrame()->RangeBar2->GetVisible());
    Main()->EditNode(Main()->GetFirst(), 2);
    ASSERT_TRUE(Main()->IsEditing());
    Viewer->GetFrame()->RangeBar2->SetPosition(30);
    Pump();
    EXPECT_FALSE(Main()->IsEditing());
    EXPECT_TRUE(Main()->Focused());
    // The footer scrolls along with the main tree: bar position 30 means an offset of -30.
    EXPECT_EQ(Footer()->GetOffsetX(), -30);
}

}  // namespace
