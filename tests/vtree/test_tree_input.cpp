// Input, scrolling, hit tests and in-place editing of the tree, through injected
// mouse and keyboard input.
#include "VTreeTest.h"

#include "StdCtrls.h"

// Drives a tree through injected input and compares its state with what its handlers recorded.
// Input takes effect once the messages are pumped, which Click and Key do themselves; where a test
// injects directly, it calls Pump before it looks. Coordinates follow from the fixture: a 20-pixel
// header, then rows of 20 and columns of 100. The editing tests hand the tree a TTestEditLink,
// which counts its own destruction in a variable of the test, so that the moment of release can be
// checked.
class TreeInputTest : public VTreeTest {};

TEST_F(TreeInputTest, WheelScrollsUnlessHandledAndReportsThroughOnScroll) {
    TVirtualStringTree* t = MakeTree(100);
    // The tree gets the focus and the mouse point below lies over it, so the wheel input reaches
    // it whichever of the two decides.
    t->SetFocus();
    Pump();
    std::vector<std::pair<int, int>> scrolls;
    t->OnScroll = TVTScrollEvent([&](TBaseVirtualTree*, int DX, int DY) { scrolls.push_back({DX, DY}); });
    bool handle = false;
    int wheels = 0;
    t->OnMouseWheel = TMouseWheelEvent([&](TObject*, TShiftState, int Delta, TPoint, bool& Handled) {
        EXPECT_EQ(Delta, -WHEEL_DELTA);
        ++wheels;
        Handled = handle;
    });
    TPoint p = At(t, 50, 100);
    InjectMouseWheel(p.x, p.y, -WHEEL_DELTA);
    Pump();
    EXPECT_EQ(wheels, 1);
    EXPECT_EQ(t->GetOffsetY(), -60) << "three rows a notch";
    EXPECT_EQ(scrolls, (std::vector<std::pair<int, int>>{{0, -60}}));
    // The handler now claims the wheel, so the offset and the number of scroll events must stay as
    // they were.
    handle = true;
    InjectMouseWheel(p.x, p.y, -WHEEL_DELTA);
    Pump();
    EXPECT_EQ(t->GetOffsetY(), -60);
    EXPECT_EQ(scrolls.size(), 1u);

    // Offsets are clamped to the content: 100 rows of 20 in 200 pixels, 300 pixels of
    // columns in 320.
    struct Case {
        // Offsets are zero or negative. The lowest y is 200 - 100 * 20 = -1800, and x stays 0
        // because the columns fit.
        int x, y, ex, ey;
    } cases[] = {{0, 5, 0, 0}, {0, -1000, 0, -1000}, {0, -5000, 0, -1800}, {-50, 0, 0, 0}};
    for (auto& c : cases) {
        t->SetOffsetXY(c.x, c.y);
        EXPECT_EQ(t->GetOffsetX(), c.ex);
        EXPECT_EQ(t->GetOffsetY(), c.ey) << c.y;
    }
    t->SetWidth(150);  // now the columns do not fit
    t->SetOffsetX(-500);
    // 300 pixels of columns in 150 leave 150 to scroll.
    EXPECT_EQ(t->GetOffsetX(), -150);
}

TEST_F(TreeInputTest, HeaderClicksNameTheColumnOrMinusOneBeyondTheLast) {
    TVirtualStringTree* t = MakeTree(5);
    std::vector<int> clicks;
    int treeClicks = 0;
    t->OnHeaderClick = TVTHeaderClickEvent([&](TVTHeader* H, TColumnIndex C, TMouseButton B, TShiftState, int, int) {
        EXPECT_EQ(H, t->GetHeader());
        EXPECT_EQ(B, mbLeft);
        clicks.push_back(C);
    });
    t->OnClick = TNotifyEvent([&](TObject*) { ++treeClicks; });
    Click(t, 150, 10);
    Click(t, 310, 10);  // right of the last column (300)
    TVirtualTreeColumn* c0 = t->GetHeader()->GetColumns()->GetItem(0);
    // Without coAllowClick the click at x 50 is not reported, which is why the list below has two
    // entries for three clicks.
    c0->SetOptions(c0->GetOptions() - TVTColumnOptions{coAllowClick});
    Click(t, 50, 10);
    EXPECT_EQ(clicks, (std::vector<int>{1, -1}));
    EXPECT_EQ(treeClicks, 0) << "header clicks are not clicks on the rows";
    // Scrolled: column bounds and the clicked column move with OffsetX; a fixed one stays.
    t->SetWidth(150);
    // Column 1, normally from 100 to 200, now starts at 0, so x 50 names it.
    t->SetOffsetX(-100);
    int l, r;
    t->GetHeader()->GetColumns()->GetColumnBounds(1, l, r);
    EXPECT_EQ(l, 0);
    EXPECT_EQ(r, 100);
    Click(t, 50, 10);
    EXPECT_EQ(clicks.back(), 1);
    // Fixed, column 0 goes back to x 0 and wins over the scrolled column 1 at the same place.
    // coAllowClick has to return too, or the click would go unreported.
    c0->SetOptions(c0->GetOptions() + TVTColumnOptions{coFixed, coAllowClick});
    t->GetHeader()->GetColumns()->GetColumnBounds(0, l, r);
    EXPECT_EQ(l, 0);
    Click(t, 50, 10);
    EXPECT_EQ(clicks.back(), 0);
}

TEST_F(TreeInputTest, ColumnResizeByDraggingFiresOnColumnResize) {
    TVirtualStringTree* t = MakeTree(5);
    t->GetHeader()->SetOptions(t->GetHeader()->GetOptions() + THeaderOptions{hoColumnResize});
    std::vector<int> resized;
    t->OnColumnResize = TVTHeaderNotifyEvent([&](TVTHeader*, TColumnIndex C) { resized.push_back(C); });
    // x 100 is the border between columns 0 and 1; pulling it 30 pixels to the right widens column
    // 0.
    TPoint p = At(t, 100, 10);
    InjectMouseDown(p.x, p.y);
    InjectMouseMove(p.x + 30, p.y);
    InjectMouseUp(p.x + 30, p.y);
    Pump();
    EXPECT_EQ(t->GetHeader()->GetColumns()->GetItem(0)->GetWidth(), 130);
    // How often the event fires during one drag is left open; only the column it names last is
    // checked.
    ASSERT_FALSE(resized.empty());
    EXPECT_EQ(resized.back(), 0);
}

TEST_F(TreeInputTest, ClicksSelectWithCtrlAndShiftAndToggleCheckBoxes) {
    TVirtualStringTree* t = MakeTree(10);
    t->GetTreeOptions()->SetSelectionOptions(TVTSelectionOptions{toFullRowSelect, toMultiSelect, toRightClickSelect});
    t->GetTreeOptions()->SetMiscOptions(t->GetTreeOptions()->GetMiscOptions() + TVTMiscOptions{toCheckSupport});
    for (PVirtualNode n = t->GetFirst(); n; n = t->GetNext(n)) n->CheckType = ctCheckBox;
    int changes = 0, checks = 0, clicks = 0;
    t->OnChange = TVTChangeEvent([&](TBaseVirtualTree*, PVirtualNode) { ++changes; });
    t->OnChecked = TVTChangeEvent([&](TBaseVirtualTree*, PVirtualNode) { ++checks; });
    t->OnClick = TNotifyEvent([&](TObject*) { ++clicks; });
    // Middle of a row below the header: row 1 gives 50, row 9 gives 210.
    auto rowY = [](int row) { return 20 + row * 20 + 10; };

    // x 150 is in column 1, away from the check boxes of column 0; toFullRowSelect lets a click
    // there select the row.
    Click(t, 150, rowY(1));
    EXPECT_EQ(Order(t, true), (std::vector<Cardinal>{1}));
    EXPECT_EQ(t->GetFocusedNode()->Index, 1u);
    InjectKeyDown(VK_CONTROL);
    // Click pumps before it returns, so the tree handles the click while Ctrl is still down.
    Click(t, 150, rowY(4));
    InjectKeyUp(VK_CONTROL);
    Pump();
    EXPECT_EQ(Order(t, true), (std::vector<Cardinal>{1, 4}));
    InjectKeyDown(VK_SHIFT);
    Click(t, 150, rowY(6));
    InjectKeyUp(VK_SHIFT);
    Pump();
    // The range runs from row 4, the last one clicked, and replaces the old selection, so row 1
    // drops out.
    EXPECT_EQ(Order(t, true), (std::vector<Cardinal>{4, 5, 6}));
    // Right click selects the row under it.
    TPoint p = At(t, 150, rowY(8));
    InjectClick(p.x, p.y, MouseButton::Right);
    Pump();
    EXPECT_EQ(Order(t, true), (std::vector<Cardinal>{8}));
    // A click on empty space clears the selection.
    t->SetRootNodeCount(9);
    Click(t, 150, rowY(7));
    EXPECT_EQ(Order(t, true), (std::vector<Cardinal>{7}));
    Click(t, 150, rowY(9));
    EXPECT_EQ(t->GetSelectedCount(), 0u);
    // Rows 1, 4, 6 and 7 and the empty space; the right click does not count.
    EXPECT_EQ(clicks, 5);

    // The check box of the main column toggles and leaves the selection alone.
    int before = changes;
    TRect cell = t->GetDisplayRect(t->GetFirst(), 0, false);
    THitInfo hit;
    int cx = 0;
    // The box is searched for by hit test along the middle of the row, so the test does not depend
    // on its exact place; cx stays 0 if none is found.
    for (int x = cell.left; x < cell.right; ++x) {
        t->GetHitTestInfoAt(x, cell.top + 10, true, hit);
        if (hit.HitPositions.Contains(hiOnItemCheckbox)) {
            cx = x;
            break;
        }
    }
    ASSERT_GT(cx, 0);
    Click(t, cx, cell.top + 10);
    EXPECT_EQ(t->GetCheckState(t->GetFirst()), csCheckedNormal);
    // Click moves the clock on, so this is a second single click that unchecks the box again, not
    // a double click.
    Click(t, cx, cell.top + 10);
    EXPECT_EQ(t->GetCheckState(t->GetFirst()), csUncheckedNormal);
    EXPECT_EQ(checks, 2);
    EXPECT_EQ(changes, before);
}

TEST_F(TreeInputTest, KeysMoveTheFocusAndCtrlASelectsAll) {
    TVirtualStringTree* t = MakeTree(30);
    t->GetTreeOptions()->SetSelectionOptions(TVTSelectionOptions{toFullRowSelect, toMultiSelect});
    std::vector<Word> seen;
    t->OnKeyDown = TKeyEvent([&](TObject*, Word& K, TShiftState) { seen.push_back(K); });
    t->SetFocus();
    Pump();
    // No row has the focus yet, so the first Down goes to row 0 and two more reach row 2.
    Key(VK_DOWN);
    EXPECT_EQ(t->GetFocusedNode(), t->GetFirst());
    Key(VK_DOWN);
    Key(VK_DOWN);
    EXPECT_EQ(t->GetFocusedNode()->Index, 2u);
    EXPECT_EQ(Order(t, true), (std::vector<Cardinal>{2}));
    Key(VK_DOWN, {VK_SHIFT});
    EXPECT_EQ(Order(t, true), (std::vector<Cardinal>{2, 3}));
    // The focus was on row 3 after Shift and Down; Up without Shift goes back to row 2 and drops
    // the range.
    Key(VK_UP);
    EXPECT_EQ(Order(t, true), (std::vector<Cardinal>{2}));
    // Moving below the rows in view scrolls them.
    Key(VK_END);
    EXPECT_EQ(t->GetFocusedNode()->Index, 29u);
    EXPECT_EQ(t->GetOffsetY(), -(30 * 20 - 200));
    // Four times Down, the Shift key itself, Up and End.
    EXPECT_EQ(seen.size(), 7u) << "OnKeyDown sees every key first, Shift too";
    // With Shift added, Ctrl and A do not select all: only row 29 stays selected.
    Key('A', {VK_CONTROL, VK_SHIFT});
    EXPECT_EQ(t->GetSelectedCount(), 1u);
    Key('A', {VK_CONTROL});
    EXPECT_EQ(t->GetSelectedCount(), 30u);
    // A handler that consumes the key stops the tree.
    t->OnKeyDown = TKeyEvent([&](TObject*, Word& K, TShiftState) { K = 0; });
    Key(VK_HOME);
    EXPECT_EQ(t->GetFocusedNode()->Index, 29u);
}

TEST_F(TreeInputTest, HitTestsAndDisplayRectsAgree) {
    TVirtualStringTree* t = MakeTree(3);
    t->OnGetText = TVSTGetTextEvent([](TBaseVirtualTree*, PVirtualNode, TColumnIndex, TVSTTextType, String& S) { S = "abc"; });
    // Three rows end at y 80, so y 100 hits no node but still names column 1. y 10 is in the
    // header and counts as above the rows; y 500 is past the tree's 220 pixels and counts as
    // below.
    struct Case {
        int x, y;
        int row;  // -1: no node
        TColumnIndex column;
        THitPosition position;
    } cases[] = {
        {150, 30, 0, 1, hiOnItem},    {250, 75, 2, 2, hiOnItem},   {310, 50, 1, NoColumn, hiOnItemRight},
        {150, 100, -1, 1, hiNowhere}, {150, 10, -1, 1, hiAbove},   {150, 500, -1, 1, hiBelow},
    };
    for (auto& c : cases) {
        THitInfo hit;
        t->GetHitTestInfoAt(c.x, c.y, true, hit);
        EXPECT_EQ(hit.HitColumn, c.column) << c.x << "," << c.y;
        EXPECT_TRUE(hit.HitPositions.Contains(c.position)) << c.x << "," << c.y;
        if (c.row < 0) {
            EXPECT_EQ(hit.HitNode, nullptr);
        } else {
            ASSERT_NE(hit.HitNode, nullptr);
            EXPECT_EQ(hit.HitNode->Index, static_cast<Cardinal>(c.row));
            // NoColumn is negative and becomes column 0 here, which does no harm as only the top
            // and bottom are compared.
            TRect r = t->GetDisplayRect(hit.HitNode, std::max(0, c.column), false, true);
            EXPECT_GE(c.y, r.top);
            EXPECT_LT(c.y, r.bottom);
        }
    }
    PVirtualNode second = t->GetNext(t->GetFirst());
    EXPECT_EQ(t->GetDisplayRect(second, 1, false), Rect(100, 40, 200, 60));
    TRect text = t->GetDisplayRect(second, 1, true);
    EXPECT_GT(text.left, 100);
    EXPECT_GT(text.Width(), 0);
    THitInfo hit;
    // One pixel inside the text rectangle must hit the label, so the two calculations have to
    // agree on where the text starts.
    t->GetHitTestInfoAt(text.left + 1, 50, true, hit);
    EXPECT_TRUE(hit.HitPositions.Contains(hiOnItemLabel));
    // A row scrolled out of view has an empty clipped rectangle but a real unclipped one.
    t->SetRootNodeCount(50);
    t->SetOffsetY(-200);
    EXPECT_EQ(t->GetDisplayRect(second, 1, false).Height(), 0);
    EXPECT_EQ(t->GetDisplayRect(second, 1, false, true), Rect(100, -160, 200, -140));
}

namespace {

// An editor over a plain edit box that ends the edit from its own key handler.
class TTestEditLink : public TInterfacedObjectT<IVTEditLink> {
public:
    // The counter belongs to the test and must outlive the link, whose destructor writes to it.
    TTestEditLink(int* Destroyed) : FDestroyed(Destroyed) {}
    ~TTestEditLink() override {
        // The box has no owner, so the link frees it; it is null if PrepareEdit never ran.
        if (FEdit) FEdit->Free();
        ++*FDestroyed;
    }
    bool BeginEdit() override {
        FEdit->Show();
        FEdit->SetFocus();
        return true;
    }
    // Sets no focus, unlike EndEdit; the test still expects the focus on the tree after Escape.
    bool CancelEdit() override {
        FEdit->Hide();
        return true;
    }
    bool EndEdit() override {
        FEdit->Hide();
        FTree->SetFocus();
        return true;
    }
    // Has to run before the other calls, which use FEdit and FTree without a check. The box stays
    // hidden until BeginEdit.
    bool PrepareEdit(TBaseVirtualTree* Tree, PVirtualNode Node, TColumnIndex Column) override {
        FTree = Tree;
        FEdit = New<TEdit>(nullptr);
        FEdit->Hide();
        FEdit->SetParent(Tree);
        FEdit->SetText(static_cast<TCustomVirtualStringTree*>(Tree)->GetText(Node, Column));
        // The handler points at this link, so the link has to live as long as the box can receive
        // keys.
        FEdit->OnKeyDown = TKeyEvent(this, &TTestEditLink::EditKeyDown);
        return true;
    }
    TRect GetBounds() override { return FEdit->GetBoundsRect(); }
    void ProcessMessage(TMessage& Message) override { FEdit->WindowProc(Message); }
    void SetBounds(TRect R) override {
        // Kept for the test, which compares it with the cell's rectangle.
        Bounds = R;
        FEdit->SetBoundsRect(R);
    }
    void EditKeyDown(TObject*, Word& Key, TShiftState) {
        if (Key == VK_RETURN || Key == VK_ESCAPE) {
            // Both calls are made from inside the box's own key handler, so the tree must not
            // destroy the link or the box before this method has returned.
            if (Key == VK_RETURN)
                FTree->EndEditNode();
            else
                FTree->CancelEditNode();
            Key = 0;
            // Still whole: the tree lets go of the editor after this handler.
            AliveAfterEnd = *FDestroyed == 0 && FEdit->GetText() == "cell";
        }
    }
    TEdit* FEdit = nullptr;
    TBaseVirtualTree* FTree = nullptr;
    int* FDestroyed;
    TRect Bounds;
    bool AliveAfterEnd = false;
};

}  // namespace

TEST_F(TreeInputTest, EditorEndingItselfFromItsKeyHandlerIsReleasedAfterwards) {
    TVirtualStringTree* t = MakeTree(5);
    t->OnGetText = TVSTGetTextEvent([](TBaseVirtualTree*, PVirtualNode, TColumnIndex, TVSTTextType, String& S) { S = "cell"; });
    int destroyed = 0;
    TTestEditLink* link = nullptr;
    t->OnCreateEditor = TVTCreateEditorEvent([&](TBaseVirtualTree*, PVirtualNode, TColumnIndex, IntfPtr<IVTEditLink>& Out) {
        // Out holds the reference that keeps the link alive; link only looks at it and must not be
        // used once the edit has ended.
        link = new TTestEditLink(&destroyed);
        Out = link;
    });
    PVirtualNode second = t->GetNext(t->GetFirst());
    for (UINT key : {VK_RETURN, VK_ESCAPE}) {
        // Each round makes a new link, and each must be destroyed exactly once.
        destroyed = 0;
        ASSERT_TRUE(t->EditNode(second, 1));
        EXPECT_TRUE(t->IsEditing());
        EXPECT_EQ(t->GetFocusedNode(), second);
        // Row 1 starts at y 40 and column 1 ends at x 200.
        EXPECT_EQ(link->Bounds.top, 40);
        EXPECT_EQ(link->Bounds.right, 200);
        Pump();
        ASSERT_EQ(GetFocus(), link->FEdit->GetHandle());
        InjectKeyPress(key);
        Pump();
        EXPECT_FALSE(t->IsEditing());
        EXPECT_EQ(destroyed, 1) << key;
        EXPECT_EQ(GetFocus(), t->GetHandle());
    }
    EXPECT_TRUE(Reported.empty());
    // Without an editor from OnCreateEditor nothing is edited; without toEditable neither.
    t->OnCreateEditor = nullptr;
    EXPECT_FALSE(t->EditNode(second, 1));
    t->GetTreeOptions()->SetMiscOptions(t->GetTreeOptions()->GetMiscOptions() - TVTMiscOptions{toEditable});
    // An editor is on offer again, so a refusal can only come from the missing toEditable.
    t->OnCreateEditor = TVTCreateEditorEvent([&](TBaseVirtualTree*, PVirtualNode, TColumnIndex, IntfPtr<IVTEditLink>& Out) {
        Out = new TTestEditLink(&destroyed);
    });
    EXPECT_FALSE(t->EditNode(second, 1));
}

TEST_F(TreeInputTest, EditorStillOpenWhenTheTreeGoesIsReleasedFirst) {
    TVirtualStringTree* t = MakeTree(5);
    int destroyed = 0;
    t->OnCreateEditor = TVTCreateEditorEvent([&](TBaseVirtualTree*, PVirtualNode, TColumnIndex, IntfPtr<IVTEditLink>& Out) {
        Out = new TTestEditLink(&destroyed);
    });
    ASSERT_TRUE(t->EditNode(t->GetFirst(), 0));
    t->Free();
    // No Pump comes before this check: the link must be gone when Free returns. Its box is a child
    // of the tree, so it has to be released while the tree's controls still exist.
    EXPECT_EQ(destroyed, 1);
}

TEST_F(TreeInputTest, SecondClickOnTheFocusedCellEditsAfterTheDelayAndClearEndsTheEdit) {
    TVirtualStringTree* t = MakeTree(5);
    t->SetEditDelay(200);
    int destroyed = 0, created = 0;
    t->OnCreateEditor = TVTCreateEditorEvent([&](TBaseVirtualTree*, PVirtualNode N, TColumnIndex C, IntfPtr<IVTEditLink>& Out) {
        ++created;
        EXPECT_EQ(N->Index, 1u);
        EXPECT_EQ(C, 0);
        Out = new TTestEditLink(&destroyed);
    });
    // y 50 is row 1 and x 50 column 0, the cell the editor must be asked for.
    Click(t, 50, 50);
    Advance(300);
    EXPECT_EQ(created, 0) << "the first click only focuses";
    Click(t, 50, 50);
    // 100 of the 200 milliseconds pass without an editor; the next 150 go past the delay.
    Advance(100);
    EXPECT_EQ(created, 0);
    Advance(150);
    EXPECT_EQ(created, 1);
    EXPECT_TRUE(t->IsEditing());
    // Clear removes the node being edited, so the edit has to end with it; the link's release is
    // checked only after a Pump.
    t->Clear();
    EXPECT_FALSE(t->IsEditing());
    Pump();
    EXPECT_EQ(destroyed, 1);
}
