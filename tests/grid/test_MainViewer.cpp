// The main tree: header building, default cell texts, sorting on header clicks,
// checks and selection, keys and the flat painting.
#include "GridTest.h"

#include "Gbk.h"

namespace {

// Exercises the main tree through header clicks, check states, keys and mouse moves, and reads the
// outcome from the tree itself. Sorting takes the largest share: SortedBy loads one column of
// texts, clicks its header and returns the texts in their new order. Some tests call DoHeaderClick
// directly instead of clicking, to pass columns or buttons of their choice or to look at the state
// before anything repaints. Column properties changed after MakeViewer reach the tree's columns
// with the next BuildColumns. Calling SortedBy repeatedly in one test needs the old viewer freed
// and Items cleared first.
class MainViewerTest : public GridTest {
protected:
    // One column of the given sort kind over the texts, loaded; then a header click.
    std::vector<String> SortedBy(TVSTSortKind Kind, const std::vector<String>& Texts, int Clicks = 1) {
        // No check boxes here, so the column has index 0 and its header sorts.
        MakeViewer({{"值", "V", 120, Kind}});
        for (const String& T : Texts) Items->AddRecord<fakes::TFakeRecord>(std::map<String, String>{{"V", T}});
        Load();
        // The first click sorts ascending, and another on the same header turns the direction
        // round.
        for (int I = 0; I < Clicks; ++I) ClickHeader(0);
        return Column(0);
    }
};

TEST_F(MainViewerTest, NumericSortPutsWhatIsNoNumberFirstByItsText) {
    // Texts that are no number come before every number and are ordered among themselves as text;
    // the empty one leads. The date counts as text, although it begins with digits.
    EXPECT_EQ(SortedBy(srtNumeric, {"10", "9", "", "abc", "2024-01-05"}),
              (std::vector<String>{"", "2024-01-05", "abc", "9", "10"}));
}

TEST_F(MainViewerTest, NumericSortDescendsOnTheSecondClick) {
    // "1,000" is read as one thousand, separator included. Descending is the full reverse, so the
    // text "x", first in ascending order, now comes last.
    EXPECT_EQ(SortedBy(srtNumeric, {"2", "-1.5", "1,000", "x"}, 2), (std::vector<String>{"1,000", "2", "-1.5", "x"}));
}

TEST_F(MainViewerTest, TextSortComparesGbkBytesWithLettersFolded) {
    struct Case {
        // In is the load order, Out the order after one click. In the first case "10" leads
        // because 0x31 is less than 0x39: digits are compared as characters here.
        std::vector<String> In, Out;
    } cases[] = {
        {{"9", "10"}, {"10", "9"}},
        {{"张", "李"}, {"李", "张"}},                 // GBK order: 李 C0EE before 张 D5C5
        {{"_", "a"}, {"a", "_"}},                     // 'a' counts as 'A' (0x41) before '_' (0x5F)
        {{"abc", "ABC", "Abc"}, {"abc", "ABC", "Abc"}},  // equal keys keep their order
        {{"ab", "a"}, {"a", "ab"}},                   // a prefix first
        {{"Ω", "€", "A"}, {"A", "€", "Ω"}},           // by GBK bytes: 0x41, 0x80, 0xA6A8
    };
    for (const Case& C : cases) {
        SCOPED_TRACE(C.In.front());
        // SortedBy makes a new viewer and adds to Items; without this clean-up the texts of the
        // case before would be sorted along.
        FreeAndNil(Viewer);
        Items->Clear();
        EXPECT_EQ(SortedBy(srtText, C.In), C.Out);
    }
}

TEST_F(MainViewerTest, ACharacterOutsideGbkSortsAsAQuestionMark) {
    // U+1F600 is not in GBK: its key is "?" (0x3F), between "0" (0x30) and "A" (0x41).
    EXPECT_EQ(SortedBy(srtText, {"A", "\xF0\x9F\x98\x80", "0"}), (std::vector<String>{"0", "\xF0\x9F\x98\x80", "A"}));
    // The character that cannot be converted is replaced quietly, and the cell itself keeps its
    // original text.
    EXPECT_TRUE(Reported.empty());
}

TEST_F(MainViewerTest, HeaderClicksReadEachRowOncePerSort) {
    MakeViewer({{"股东名称", "XM", 120, srtText}});
    std::vector<fakes::TCountingRecord*> Recs;
    // The load order c, a, b, d is unsorted, so the sort has to compare and move rows.
    for (const char* N : {"c", "a", "b", "d"})
        Recs.push_back(Items->AddRecord<fakes::TCountingRecord>(std::map<String, String>{{"XM", N}}));
    Load();
    // Loading and painting read the records too, so the counters start again from zero just before
    // the sort.
    for (auto* R : Recs) R->Reads.clear();
    // Called directly and checked without a Pump, so no repaint adds reads of its own to the
    // count.
    Viewer->GetMainViewer()->DoHeaderClick(Main()->GetHeader(), 0, mbLeft, TShiftState(), 0, 0);
    // Each value is read once into a key and the comparisons use the keys. Reading inside the
    // comparer would give several reads per row.
    for (auto* R : Recs) EXPECT_EQ(R->Reads["XM"], 1);
    EXPECT_FALSE(Viewer->GetMainViewer()->HasSortKeys()) << "the keys live for the one sort";
    // Reading the texts back may touch the records, so it has to come after the counts are
    // checked.
    EXPECT_EQ(Column(0), (std::vector<String>{"a", "b", "c", "d"}));
    EXPECT_EQ(Viewer->GetMainViewer()->GetSortKey(), "XM");
    EXPECT_TRUE(Viewer->GetMainViewer()->GetSortAscending());
}

TEST_F(MainViewerTest, AFailingReadSortsAsTheEmptyText) {
    MakeViewer({{"股东名称", "XM", 120, srtText}});
    AddRecords({{{"XM", "b"}}, {{"XM", "a"}}});
    // Reading XM from this record raises. Its stored text "z" would put it last, so its place at
    // the top shows that the failure was taken as the empty text.
    Items->AddRecord<fakes::TFailingRecord>(std::map<String, String>{{"XM", "z"}}, "XM");
    // The cells show a fixed star instead of the field value, so the display does not depend on
    // the failing read. As the rows then look alike, the order is checked by item below.
    Viewer->GetEvents()->SetOnGetCellText(
        TVSTGetCellTextEvent([](void*, void* Item, Integer, Integer, String& T) { T = Item ? "*" : ""; }));
    Load();
    // The failing row goes first, as the empty text.
    Viewer->GetMainViewer()->DoHeaderClick(Main()->GetHeader(), 0, mbLeft, TShiftState(), 0, 0);
    // Sorting gives no row the focus.
    EXPECT_EQ(Viewer->GetFocusedItem(), nullptr);
    // Items keeps its load order while the nodes move: index 2 is the failing record, index 1 is
    // "a".
    EXPECT_EQ(NodeItemAt(0), ItemAt(Items.get(), 2));
    EXPECT_EQ(NodeItemAt(1), ItemAt(Items.get(), 1));
}

TEST_F(MainViewerTest, HeaderClicksThatDoNotSort) {
    // The check box column comes first, so 名称 is index 1, 不排 index 2 and 自定 index 3, in the tree
    // and in the viewer's column list alike.
    MakeViewer({{"名称", "XM", 100, srtText}, {"不排", "SRE", 100, srtNone}, {"自定", "SL", 100, srtCustom}}, true);
    AddRecords({{{"XM", "b"}, {"SRE", "2"}, {"SL", "2"}}, {{"XM", "a"}, {"SRE", "1"}, {"SL", "1"}}});
    Load();
    struct Case {
        TColumnIndex Col;
        TMouseButton Button;
    } cases[] = {{0, mbLeft}, {2, mbLeft}, {-1, mbLeft}, {9, mbLeft}, {1, mbRight}};
    // In turn: the check box column, a column of kind srtNone, no column at all, an index past the
    // last column, and the right button on a column that would sort.
    for (const Case& C : cases) {
        SCOPED_TRACE(C.Col);
        Viewer->GetMainViewer()->DoHeaderClick(Main()->GetHeader(), C.Col, C.Button, TShiftState(), 0, 0);
        // An ignored click must leave no trace: neither a sort mark in the header nor a changed
        // order.
        EXPECT_EQ(Main()->GetHeader()->GetSortColumn(), NoColumn);
        EXPECT_EQ(Column(1), (std::vector<String>{"b", "a"}));
    }
    // A custom column without a comparer leaves the order to the tree's equal nodes.
    ClickHeader(3);
    // The header is marked as sorted although nothing moved, so the next click on this column
    // counts as its second.
    EXPECT_EQ(Main()->GetHeader()->GetSortColumn(), 3);
    EXPECT_EQ(Column(1), (std::vector<String>{"b", "a"}));
    // With one, it gets both values and the key trimmed and upper-cased.
    std::vector<String> Keys;
    Viewer->GetColumns()->GetItem(3)->SetFieldName(" sl ");
    Viewer->GetEvents()->OnCompareValues =
        TVSTCompareValuesEvent([&](const Variant& A, const Variant& B, Integer& R, const String& K) {
            Keys.push_back(K);
            // The result goes back through the reference R. The handler always compares in
            // ascending order; turning the result round for descending is not its task.
            R = CompareFloat(A.AsDouble(), B.AsDouble());
        });
    Viewer->GetMainViewer()->DoHeaderClick(Main()->GetHeader(), 2, mbLeft, TShiftState(), 0, 0);  // the ignored one
    Viewer->GetColumns()->GetItem(3)->SetFieldName("SL");
    // The value 2 of row b comes before the 1 of row a, which happens to be the order that was
    // there already. The next click gives a, b and so proves that the comparer is used.
    ClickHeader(3);  // flips to descending
    EXPECT_EQ(Column(1), (std::vector<String>{"b", "a"}));
    ClickHeader(3);
    EXPECT_EQ(Column(1), (std::vector<String>{"a", "b"}));
    ASSERT_FALSE(Keys.empty());
    EXPECT_EQ(Keys.front(), "SL");
    // Another column sorts ascending and the old one gets the parent colour back.
    TVirtualTreeColumn* Old = Main()->GetHeader()->GetColumns()->GetItem(3);
    // A colour of its own stands for a marked sort column, so that the reset below can be seen.
    Old->SetColor(clRed);
    // Both variables start with values the handler must change, so the checks at the end also
    // prove that it ran.
    bool Ascending = false;
    TVSTColumn* Changed = nullptr;
    Viewer->GetEvents()->OnSortChanged = TVSTSortChangedEvent([&](TVSTColumn* C, bool A) {
        Changed = C;
        Ascending = A;
    });
    // A column that was not the sorted one starts ascending, whatever direction the old one had.
    ClickHeader(1);
    EXPECT_TRUE(Old->GetOptions().Contains(coParentColor));
    EXPECT_EQ(Main()->GetHeader()->GetSortColumn(), 1);
    EXPECT_EQ(Main()->GetHeader()->GetSortDirection(), sdAscending);
    EXPECT_EQ(Changed, Viewer->GetColumns()->GetItem(1));
    EXPECT_TRUE(Ascending);
}

TEST_F(MainViewerTest, WithoutCheckBoxesColumnZeroSorts) {
    // The counterpart to the ignored click on column 0 above: that index is special only while it
    // holds the check boxes.
    EXPECT_EQ(SortedBy(srtText, {"b", "a"}), (std::vector<String>{"a", "b"}));
}

TEST_F(MainViewerTest, YesNoCellsAndFixedColumns) {
    MakeViewer({{"是否", "F"}, {"甲", "A"}, {"乙", "B"}});
    TVSTColumns* C = Viewer->GetColumns();
    C->GetItem(0)->SetDisplayKind(dkYesNo);
    C->GetItem(0)->SetFixed(true);
    C->GetItem(2)->SetFixed(true);  // after a column that is not fixed: not frozen
    Viewer->BuildColumns();
    // Upper and lower case do not matter for "true", but the list of accepted texts is short:
    // "yes" and the empty text both count as 否.
    for (const char* T : {"1", "true", "TRUE", "是", "0", "", "yes", "否"}) AddRecords({{{"F", T}}});
    Load();
    EXPECT_EQ(Column(0), (std::vector<String>{"是", "是", "是", "是", "否", "否", "否", "否"}));
    // Only the unbroken run of fixed columns from the left counts. 乙 is marked fixed, but 甲 before
    // it is not, so the run ends after one.
    EXPECT_EQ(Viewer->GetMainViewer()->GetFixedCount(), 1);
    TVirtualTreeColumns* H = Main()->GetHeader()->GetColumns();
    EXPECT_TRUE(H->GetItem(0)->GetOptions().Contains(coFixed));
    EXPECT_FALSE(H->GetItem(2)->GetOptions().Contains(coFixed));
    // The hint is the field name A, not the caption 甲.
    EXPECT_EQ(H->GetItem(1)->GetHint(), "A");
    EXPECT_EQ(H->GetItem(1)->GetLayout(), blGlyphBottom);
}

TEST_F(MainViewerTest, AllColumnsHiddenShowNothingAndDetachOnlyTheViewersHandlers) {
    MakeViewer({{"甲", "A"}});
    AddRecords({{{"A", "x"}}});
    Load();
    TVSTMainViewer* MV = Viewer->GetMainViewer();
    EXPECT_TRUE(Main()->OnGetText == TVSTGetTextEvent(MV, &TVSTMainViewer::DoGetText));
    // Hiding the column does nothing to the tree yet; the build that follows finds no visible
    // column and clears up.
    Viewer->GetColumns()->GetItem(0)->SetVisible(false);
    Viewer->BuildColumns();
    EXPECT_FALSE(Main()->GetHeader()->GetOptions().Contains(hoVisible));
    // The handlers go by owner: only those bound to the main viewer itself are taken off.
    EXPECT_FALSE(Main()->OnGetText);
    EXPECT_FALSE(Main()->OnInitNode);
    EXPECT_EQ(Footer()->GetRootNodeCount(), 0u);
    // A page's own text handler stays.
    Viewer->GetEvents()->SetOnGetCellText(TVSTGetCellTextEvent([](void*, void*, Integer, Integer, String& T) { T = "页"; }));
    Viewer->BuildColumns();
    EXPECT_TRUE(Main()->OnGetText == TVSTGetTextEvent(Viewer->GetEvents(), &TVSTEvents::DoGetText));
    // Visible again: the defaults bind where nothing is bound.
    Viewer->GetColumns()->GetItem(0)->SetVisible(true);
    Viewer->BuildColumns();
    // The rows have to be loaded again, with the node initialiser bound, before there are cells to
    // read.
    Load();
    EXPECT_TRUE(Main()->OnInitNode == TVTInitNodeEvent(MV, &TVSTMainViewer::DoInitNode));
    // The page's text wins over the stored "x", because the default text handler binds only to an
    // empty slot.
    EXPECT_EQ(Column(0), (std::vector<String>{"页"}));
}

TEST_F(MainViewerTest, CheckingSelectsAndCtrlATicksEveryRow) {
    MakeViewer({{"股东名称", "XM", 120, srtText}}, true);
    for (int I = 0; I < 5; ++I) AddRecords({{{"XM", "r" + std::to_string(I)}}});
    Load();
    PVirtualNode Second = Main()->GetNext(Main()->GetFirst());
    // Changed through the tree and not by mouse, so the link from check to selection holds for
    // code as well. The selection follows in both directions.
    Main()->SetCheckState(Second, csCheckedNormal);
    EXPECT_TRUE(Main()->GetSelected(Second));
    Main()->SetCheckState(Second, csUncheckedNormal);
    EXPECT_FALSE(Main()->GetSelected(Second));
    // Ctrl+Shift+A does nothing here.
    Main()->SetFocus();
    Pump();
    Key('A', {VK_CONTROL, VK_SHIFT});
    EXPECT_EQ(Main()->GetCheckState(Main()->GetFirst()), csUncheckedNormal);
    // Ctrl+A: the viewer ticks, the tree selects, DoChange keeps both in step.
    std::vector<Word> Seen;
    Key('A', {VK_CONTROL});
    for (PVirtualNode N = Main()->GetFirst(); N; N = Main()->GetNext(N)) {
        EXPECT_EQ(N->CheckState, csCheckedNormal);
        EXPECT_TRUE(Main()->GetSelected(N));
    }
    // Once every row is ticked, the box above the list ticks itself too.
    EXPECT_TRUE(Viewer->GetFrame()->chkSelectAll->GetChecked());
    EXPECT_EQ(Viewer->GetSelectedItems()->GetCount(), 5);
}

// A page's editor whose cancel fails: emptying the tree (which cancels the edit)
// raises inside BuildColumns.
class TFailingCancelLink : public TInterfacedObjectT<IVTEditLink> {
public:
    bool BeginEdit() override { return true; }
    // The one step that fails. The others answer true, so that the edit can begin and is still
    // open when the build empties the tree.
    bool CancelEdit() override { throw Exception("取消失败"); }
    bool EndEdit() override { return true; }
    bool PrepareEdit(TBaseVirtualTree*, PVirtualNode, TColumnIndex) override { return true; }
    TRect GetBounds() override { return TRect{}; }
    void ProcessMessage(TMessage&) override {}
    void SetBounds(TRect) override {}
};

TEST_F(MainViewerTest, AFailureInsideBuildColumnsReachesThePageAndEndsTheUpdates) {
    MakeViewer({{"甲", "A"}});
    AddRecords({{{"A", "x"}}});
    Load();
    // Kept for comparison: after the exception the resize handler must be the same as before, or
    // the footer columns would stop following the main ones.
    TVTHeaderNotifyEvent Resize = Main()->OnColumnResize;
    Viewer->GetEvents()->OnCreateCellEditor = TVSTCreateCellEditorEvent(
        [](void*, Integer, IntfPtr<IVTEditLink>& L) { L = IntfPtr<IVTEditLink>(New<TFailingCancelLink>()); });
    // Without an open edit there would be nothing to cancel, and the build would not raise.
    ASSERT_TRUE(Main()->EditNode(Main()->GetFirst(), 0));
    EXPECT_THROW(Viewer->BuildColumns(), Exception);
    // The exception reaches the caller, but the update locks of both trees must be released on the
    // way out.
    EXPECT_EQ(Main()->GetUpdateCount(), 0);
    EXPECT_EQ(Footer()->GetUpdateCount(), 0);
    EXPECT_TRUE(Main()->OnColumnResize == Resize);
    // The next build goes through.
    Viewer->GetColumns()->GetItem(0)->SetCaption("乙");
    Viewer->BuildColumns();
    EXPECT_EQ(Main()->GetHeader()->GetColumns()->GetItem(0)->GetText(), "乙");
}

TEST_F(MainViewerTest, TheColumnCursorFollowsTheMouse) {
    MakeViewer({{"甲", "A", 100}, {"乙", "B", 100}});
    // This takes effect without a build: the mouse handler looks the cursor up in the viewer's
    // column on each move.
    Viewer->GetColumns()->GetItem(1)->Cursor = crHandPoint;
    AddRecords({{{"A", "x"}}});
    Load();
    TPoint P = CellPoint(0, 1);
    Viewer->GetMainViewer()->DoMouseMove(Main(), TShiftState(), P.x, P.y);
    EXPECT_EQ(Main()->GetCursor(), crHandPoint);
    P = CellPoint(0, 0);
    // Leaving the column has to set the default back, or the hand would stay over the neighbour.
    Viewer->GetMainViewer()->DoMouseMove(Main(), TShiftState(), P.x, P.y);
    EXPECT_EQ(Main()->GetCursor(), crDefault);
    // The two columns end at 200 pixels, so 500 lies over no column and must not be used as an
    // index.
    Viewer->GetMainViewer()->DoMouseMove(Main(), TShiftState(), 500, P.y);
    EXPECT_EQ(Main()->GetCursor(), crDefault);
}

}  // namespace

namespace {

// Checks the painting by its pixels: the form is captured after a repaint and the colour is picked
// out of the picture.
class FlatPaintTest : public GridTest {
protected:
    // The colour at the middle of the left part of a cell (clear of its text), on screen.
    COLORREF CellColour(const DesktopImage& Img, int Row, TColumnIndex Col) {
        // Nodes form a linked list, so the row is reached by stepping from the first; the caller
        // must ask for a row that exists.
        PVirtualNode N = Main()->GetFirst();
        for (int I = 0; I < Row; ++I) N = Main()->GetNext(N);
        TRect R = Main()->GetDisplayRect(N, Col, false);
        // The point lies 6 pixels in from the right edge and 4 below the top, away from the short
        // text and from the grid lines.
        TPoint P = Main()->ClientToScreen(Point(R.right - 6, R.top + 4));
        TPoint F = Form->ClientToScreen(Point(0, 0));
        // The picture is addressed from the client corner of the form, so the form's screen
        // position is subtracted.
        return Img.ColorAt(P.x - F.x, P.y - F.y);
    }
};

TEST_F(FlatPaintTest, EditableGridsPaintByColumnOthersStripeByRow) {
    for (bool Editable : {true, false}) {
        SCOPED_TRACE(Editable);
        FreeAndNil(Viewer);
        Items->Clear();
        MakeViewer({{"甲", "A", 120}, {"乙", "B", 120}}, false, true);
        Viewer->Editable = Editable;
        // Set in both passes, so the colours differ only through the switch of the whole viewer.
        Viewer->GetColumns()->GetItem(1)->Editable = true;
        for (int I = 0; I < 4; ++I) AddRecords({{{"A", "a"}, {"B", "b"}}});
        Load();
        Main()->Invalidate();
        // The repaint must be finished before the capture, or the picture would show the earlier
        // state.
        Pump();
        DesktopImage Img = CaptureWindow(Form->GetHandle());
        for (int Row = 0; Row < 4; ++Row) {
            SCOPED_TRACE(Row);
            if (Editable) {
                // The column that can be edited is white and the other one light grey, in odd and
                // even rows alike.
                EXPECT_EQ(CellColour(Img, Row, 1), static_cast<COLORREF>(0xFFFFFF));
                EXPECT_EQ(CellColour(Img, Row, 0), static_cast<COLORREF>(0xF9F9F9));
            } else {
                // Rows count from 0: rows 0 and 2 are white, rows 1 and 3 grey, across both
                // columns.
                COLORREF Stripe = Row % 2 ? 0xF2F2F2 : 0xFFFFFF;
                EXPECT_EQ(CellColour(Img, Row, 0), Stripe);
                EXPECT_EQ(CellColour(Img, Row, 1), Stripe);
            }
        }
    }
}

}  // namespace

namespace {

TEST_F(FlatPaintTest, WithoutColumnsNoCellIsPainted) {
    MakeViewer({}, false, true);
    for (int I = 0; I < 4; ++I) AddRecords({{{"A", "a"}}});
    Load();
    // The nodes exist even without columns. An assertion, because the colour check below steps to
    // the second node.
    ASSERT_EQ(Main()->GetRootNodeCount(), 4u);
    Main()->Invalidate();
    Pump();
    DesktopImage Img = CaptureWindow(Form->GetHandle());
    // The odd row keeps the tree's own colour instead of the stripe.
    EXPECT_EQ(CellColour(Img, 1, NoColumn), static_cast<COLORREF>(ColorToRGB(Main()->GetColor())));
}

}  // namespace
