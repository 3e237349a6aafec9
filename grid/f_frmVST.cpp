/*
 * Keeps two trees and two range bars at one scroll position. A move can start at a bar, a wheel, a
 * tree's own scroll event or WM_VSTSCROLLEDIT; the handler copies the position across, tree
 * offsets being the negated bar positions. Syncing and Wheeling stop the bar handlers from
 * answering changes another handler is making. RecalcLayout measures rows and columns and then
 * decides which bars show. Cell edits arrive as posted messages, checked against the load they
 * were posted for, and references given to KeepUntilIdle go on a later message or on destruction.
 */
#include "f_frmVST.h"

#include <algorithm>
#include <cmath>

namespace {

void SetFontOf(TFont* F, const char* Name, int Height, TFontCharset Charset) {
    F->SetName(Name);
    F->SetHeight(Height);
    F->SetCharset(Charset);
}

// A tree that is in its update state for one step, also when the step raises.
class TTreeUpdate {
public:
    explicit TTreeUpdate(TBaseVirtualTree* Tree) : FTree(Tree) { FTree->BeginUpdate(); }
    ~TTreeUpdate() { FTree->EndUpdate(); }
    TTreeUpdate(const TTreeUpdate&) = delete;
    TTreeUpdate& operator=(const TTreeUpdate&) = delete;

private:
    TBaseVirtualTree* FTree;
};

// Holds a bool true for one scope, also when the scope is left by an exception. The destructor
// writes false instead of the earlier value, so a second TFlag on the same bool would clear it too
// soon; the bar handlers return on Syncing before they make theirs.
class TFlag {
public:
    explicit TFlag(bool& F) : FFlag(F) { FFlag = true; }
    ~TFlag() { FFlag = false; }
    TFlag(const TFlag&) = delete;
    TFlag& operator=(const TFlag&) = delete;

private:
    bool& FFlag;
};

// Posted to the frame's window: the references kept until idle go.
constexpr UINT WM_VSTRELEASEKEPT = WM_APP + 0x70C;

// Range bars hold float positions and trees take whole pixels. Rounding goes up: a position of
// 10.2 becomes 11, which the callers negate to an offset of -11.
int CeilPos(float Position) { return static_cast<int>(std::ceil(Position)); }

}  // namespace

TVSTFrame::TVSTFrame(TComponent* AOwner) : TFrame(AOwner) {
    BuildControls();
    vstMain->SetNodeDataSize(sizeof(Pointer));
    // The tree's own window procedure is saved before it is replaced, because MainTreeWndProc
    // passes on through it what it does not handle. The other way round, the hook would call
    // itself.
    OldMainWndProc = vstMain->WindowProc;
    vstMain->WindowProc = TWndMethod(this, &TVSTFrame::MainTreeWndProc);
    vstFooter->SetNodeDataSize(sizeof(Pointer));
    vstFooter->SetRootNodeCount(1);
    SetBounds(GetLeft(), GetTop(), 980, 680);
    Syncing = false;
    RangeBar2->SetHeight(18);
    vstMain->GetScrollBarOptions()->SetScrollBars(ssNone);
    vstFooter->GetScrollBarOptions()->SetScrollBars(ssNone);
    // One step of the vertical bar is one default row. This replaces the 20 set in BuildControls
    // and must follow that call, which creates the tree and sets its row height.
    RangeBar1->SetIncrement(static_cast<int>(vstMain->GetDefaultNodeHeight()));
    VBarPanel->SetVisible(false);
    RangeBar2->SetVisible(false);
    VBarPanel->BringToFront();
    RangeBar2->BringToFront();
}

// The frame's layout as its form resource stores it.
void TVSTFrame::BuildControls() {
    SetName("VSTFrame");
    SetAlign(alClient);
    SetFontOf(GetFont(), "宋体", -12, ANSI_CHARSET_VALUE);
    OnResize = TNotifyEvent(this, &TVSTFrame::FrameResize);

    VrelPanel4 = New<TVrelPanel>(this);
    VrelPanel4->SetName("VrelPanel4");
    VrelPanel4->SetParent(this);
    VrelPanel4->SetAlign(alClient);
    VrelPanel4->SetTransparent(true);

    RangeBar2 = New<TRangeBar>(this);
    RangeBar2->SetName("RangeBar2");
    RangeBar2->SetParent(VrelPanel4);
    RangeBar2->SetAlign(alBottom);
    RangeBar2->SetHeight(18);
    RangeBar2->SetBackgnd(bgPattern);
    RangeBar2->SetIncrement(10);
    RangeBar2->SetShowHandleGrip(true);
    RangeBar2->OnChange = TNotifyEvent(this, &TVSTFrame::RangeBar2Change);

    VBarPanel = New<TVrelPanel>(this);
    VBarPanel->SetName("VBarPanel");
    VBarPanel->SetParent(VrelPanel4);
    VBarPanel->SetAlign(alRight);
    VBarPanel->SetWidth(20);
    VBarPanel->SetBorderSides(TSides{sdTop, sdRight, sdBottom});
    VBarPanel->SetBorderWidth(1);
    VBarPanel->SetTransparent(true);

    RangeBar1 = New<TRangeBar>(this);
    RangeBar1->SetName("RangeBar1");
    RangeBar1->SetParent(VBarPanel);
    RangeBar1->SetKind(sbVertical);
    RangeBar1->SetAlign(alClient);
    RangeBar1->SetBackgnd(bgPattern);
    RangeBar1->SetBorderStyle(bsNone);
    RangeBar1->SetIncrement(20);
    RangeBar1->SetShowHandleGrip(true);
    RangeBar1->OnChange = TNotifyEvent(this, &TVSTFrame::RangeBar1Change);

    VrelPanel1 = New<TVrelPanel>(this);
    VrelPanel1->SetName("VrelPanel1");
    VrelPanel1->SetParent(VrelPanel4);
    VrelPanel1->SetAlign(alClient);
    VrelPanel1->SetTransparent(true);

    // Both trees share VrelPanel1, the footer at its bottom and vstMain in the rest, so they have
    // the same width, and one horizontal offset lines up their columns as long as the column
    // widths agree.
    vstFooter = New<TVirtualStringTree>(this);
    vstFooter->SetName("vstFooter");
    vstFooter->SetParent(VrelPanel1);
    vstFooter->SetAlign(alBottom);
    vstFooter->SetAnchors(TAnchors{akLeft, akTop, akRight});
    vstFooter->SetHeight(36);
    vstFooter->SetBevelKind(bkFlat);
    vstFooter->SetBevelOuter(bvRaised);
    vstFooter->SetBevelInner(bvNone);
    vstFooter->SetBorderStyle(bsNone);
    vstFooter->SetBevelEdges(TBevelEdges{beLeft});
    vstFooter->SetColor(TColor(0xFFFBF0));
    {
        TVTColors* C = vstFooter->GetColors();
        C->SetBorderColor(clWindowText);
        C->SetFocusedSelectionColor(TColor(0xFFFBF0));
        C->SetFocusedSelectionBorderColor(TColor(0xFFFBF0));
        C->SetUnfocusedSelectionColor(TColor(0xFFFBF0));
        C->SetUnfocusedSelectionBorderColor(TColor(0xFFFBF0));
        C->SetHotColor(TColor(0xFFFBF0));
        C->SetSelectionRectangleBlendColor(TColor(0xFFFBF0));
        C->SetSelectionRectangleBorderColor(TColor(0xFFFBF0));
        C->SetGridLineColor(TColor(0xD8E9EC));
    }
    vstFooter->SetDefaultNodeHeight(36);
    vstFooter->GetHeader()->SetHeight(25);
    // hoVisible is left out: the footer shows no header, and its header columns serve to carry the
    // widths that vstMainColumnResize copies.
    vstFooter->GetHeader()->SetOptions(THeaderOptions{hoColumnResize, hoDblClickResize, hoOwnerDraw, hoShowSortGlyphs});
    vstFooter->SetLineStyle(lsSolid);
    vstFooter->SetMargin(0);
    vstFooter->GetScrollBarOptions()->SetScrollBars(ssNone);
    vstFooter->GetScrollBarOptions()->SetHorizontalIncrement(1);
    vstFooter->GetTreeOptions()->SetMiscOptions(TVTMiscOptions{toFullRepaintOnResize, toInitOnSave, toToggleOnDblClick});
    vstFooter->GetTreeOptions()->SetPaintOptions(TVTPaintOptions{toShowButtons, toShowDropmark, toShowHorzGridLines, toShowRoot,
                                                                 toShowVertGridLines, toThemeAware, toUseBlendedImages,
                                                                 toFullVertGridLines});
    vstFooter->OnMouseWheel = TMouseWheelEvent(this, &TVSTFrame::vstFooterMouseWheel);
    vstFooter->OnScroll = TVTScrollEvent(this, &TVSTFrame::vstFooterScroll);
    vstFooter->GetHeader()->GetColumns()->Add();

    vstMain = New<TVirtualStringTree>(this);
    vstMain->SetName("vstMain");
    vstMain->SetParent(VrelPanel1);
    vstMain->SetAlign(alClient);
    vstMain->SetBevelKind(bkFlat);
    vstMain->SetBevelOuter(bvRaised);
    vstMain->SetBevelInner(bvNone);
    vstMain->SetBorderStyle(bsNone);
    vstMain->SetBevelEdges(TBevelEdges{beLeft, beTop, beBottom});
    vstMain->SetCheckImageKind(ckXP);
    {
        TVTColors* C = vstMain->GetColors();
        C->SetBorderColor(clWindowText);
        C->SetGridLineColor(TColor(0xE0E0E0));
        C->SetHeaderHotColor(TColor(0xE0E0E0));
        C->SetHotColor(clBlack);
        C->SetSelectionRectangleBlendColor(TColor(0xA0D0C3));
        C->SetUnfocusedSelectionColor(clHighlight);
        C->SetUnfocusedSelectionBorderColor(clHighlight);
    }
    vstMain->SetDefaultNodeHeight(20);
    vstMain->SetEditDelay(200);
    SetFontOf(vstMain->GetFont(), "宋体", -12, GB2312_CHARSET_VALUE);
    SetFontOf(vstMain->GetHeader()->GetFont(), "宋体", -12, GB2312_CHARSET_VALUE);
    vstMain->GetHeader()->SetHeight(20);
    vstMain->GetHeader()->SetOptions(
        THeaderOptions{hoColumnResize, hoDblClickResize, hoOwnerDraw, hoShowSortGlyphs, hoVisible});
    vstMain->GetHeader()->SetStyle(hsPlates);
    vstMain->GetHeader()->SetAutoSizeIndex(NoColumn);
    vstMain->SetHintAnimation(hatNone);
    vstMain->SetIncrementalSearch(isAll);
    vstMain->GetScrollBarOptions()->SetStyle(sbmFlat);
    vstMain->GetScrollBarOptions()->SetVerticalIncrement(18);
    vstMain->SetShowHint(true);
    vstMain->GetTreeOptions()->SetAnimationOptions(TVTAnimationOptions{toAnimatedToggle});
    vstMain->GetTreeOptions()->SetAutoOptions(TVTAutoOptions{toAutoDropExpand, toAutoScroll, toAutoTristateTracking,
                                                             toAutoHideButtons, toDisableAutoscrollOnFocus,
                                                             toDisableAutoscrollOnEdit});
    vstMain->GetTreeOptions()->SetMiscOptions(TVTMiscOptions{toCheckSupport, toEditable, toFullRepaintOnResize,
                                                             toInitOnSave, toToggleOnDblClick, toWheelPanning});
    vstMain->GetTreeOptions()->SetPaintOptions(
        TVTPaintOptions{toShowDropmark, toShowHorzGridLines, toShowVertGridLines, toThemeAware});
    vstMain->GetTreeOptions()->SetSelectionOptions(TVTSelectionOptions{toExtendedFocus, toFullRowSelect, toMultiSelect,
                                                                       toRightClickSelect, toSiblingSelectConstraint,
                                                                       toSimpleDrawSelection});
    vstMain->OnCollapsed = TVTChangeEvent(this, &TVSTFrame::vstMainCollapsed);
    vstMain->OnColumnResize = TVTHeaderNotifyEvent(this, &TVSTFrame::vstMainColumnResize);
    vstMain->OnExpanded = TVTChangeEvent(this, &TVSTFrame::vstMainExpanded);
    vstMain->OnMouseWheel = TMouseWheelEvent(this, &TVSTFrame::vstMainMouseWheel);
    vstMain->OnScroll = TVTScrollEvent(this, &TVSTFrame::vstMainScroll);
    vstMain->GetHeader()->GetColumns()->Add()->SetWidth(22);

    chkSelectAll = New<TXPQuomarCheckBox>(this);
    chkSelectAll->SetName("chkSelectAll");
    chkSelectAll->SetParent(VrelPanel1);
    chkSelectAll->SetBounds(4, 11, 14, 15);
    chkSelectAll->SetVisible(false);
    chkSelectAll->SetThumbWidth(13);
    chkSelectAll->SetHookColor(clGreen);
    chkSelectAll->SetBorderColor(clNavy);
    chkSelectAll->SetMouseInBorderColor(clNavy);
    chkSelectAll->SetMouseOutInnerColor(TColor(0xFFF2E4));
    chkSelectAll->SetColor(TColor(0xFFF2E4));
    chkSelectAll->SetTransparent(true);
    chkSelectAll->SetAlignment(taLeftJustify);
    chkSelectAll->OnClick = TNotifyEvent(this, &TVSTFrame::chkSelectAllClick);
    chkSelectAll->BringToFront();

    ilTreeImages = New<TImageList>(this);
    ilTreeImages->SetName("ilTreeImages");
    ilTreeImages->SetWidth(16);
    ilTreeImages->SetHeight(16);
}

// The handler is copied and cleared before it is called, and FDestroying is set first, so a nested
// or repeated call here cannot notify twice.
void TVSTFrame::BeforeDestruction() {
    if (!FDestroying) {
        FDestroying = true;
        TNotifyEvent Notify = OnFrameDestroy;
        OnFrameDestroy = nullptr;
        Notify(this);
    }
    // Cell boxes are children of vstMain: they go while it stands.
    std::vector<IntfPtr<IInterface>> Kept;
    Kept.swap(FKept);
    Kept.clear();
    TFrame::BeforeDestruction();
}

// ---------------------------------------------------------------------------
// Layout

int TVSTFrame::CountVisibleRows(PVirtualNode Node) {
    // Null stands for the root. A collapsed or childless node counts as 0 rows.
    if (!Node) Node = vstMain->GetRootNode();
    if (!vstMain->GetExpanded(Node) || vstMain->GetChildCount(Node) == 0) return 0;
    // Hidden children are counted too; only the root has children here.
    int64_t Count = vstMain->GetChildCount(Node);
    // The walk into children is skipped for the root, whose direct child count is the answer;
    // other nodes add the rows of each child's expanded branch.
    for (PVirtualNode C = vstMain->GetFirstChild(Node); C && Node != vstMain->GetRootNode(); C = vstMain->GetNextSibling(C))
        Count += CountVisibleRows(C);
    return static_cast<int>(std::min<int64_t>(Count, INT32_MAX));
}

// The sums are rows * (row height + 2) + 50 and visible column widths + 40. With 26 rows of height
// 20 the content height is 26 * 22 + 50 = 622. The cap at half of INT32_MAX leaves room for the
// footer height that the bar updates add. The horizontal bar is decided first, against the
// vertical bar's state from the last pass; UpdateVertBar then sees the horizontal bar's new state.
void TVSTFrame::RecalcLayout() {
    int64_t Rows = CountVisibleRows(vstMain->GetRootNode());
    int64_t H = (Rows * (static_cast<int64_t>(vstMain->GetDefaultNodeHeight()) + 2)) + 50;
    ContentHeight = static_cast<int>(std::min<int64_t>(H, INT32_MAX / 2));
    int W = 0;
    TVirtualTreeColumns* Cols = vstMain->GetHeader()->GetColumns();
    for (int i = 0; i < Cols->GetCount(); ++i)
        if (Cols->GetItem(i)->GetOptions().Contains(coVisible)) W += Cols->GetItem(i)->GetWidth();
    ContentWidth = W + 40;
    UpdateHorzBar();
    UpdateVertBar();
}

// VBarPanel draws its own right border, so the trees take a right edge only while it is hidden;
// likewise the footer's bottom edge shows only without the horizontal bar below it.
void TVSTFrame::SetEdges() {
    bool V = VBarPanel->GetVisible(), Hz = RangeBar2->GetVisible();
    TBevelEdges Main{beLeft, beTop, beBottom};
    TBevelEdges Footer{beLeft};
    if (!V) {
        Main.Include(beRight);
        Footer.Include(beRight);
    }
    if (!Hz) Footer.Include(beBottom);
    vstMain->SetBevelEdges(Main);
    vstFooter->SetBevelEdges(Footer);
}

// A visible VBarPanel takes its width from the space. With a client width of 980 and a panel of
// 20, content of 970 gets the bar, since 960 < 970; with the panel hidden it fits.
void TVSTFrame::UpdateHorzBar() {
    const int F = vstFooter->GetHeight();
    const int ClientW = GetClientWidth();
    if (VBarPanel->GetVisible()) {
        if (ClientW - VBarPanel->GetWidth() < ContentWidth) {
            RangeBar2->SetVisible(true);
            RangeBar1->SetRange(F + ContentHeight);
            RangeBar2->SetRange(ContentWidth);
        } else {
            RangeBar2->SetVisible(false);
        }
    } else if (ClientW < ContentWidth) {
        RangeBar2->SetVisible(true);
        RangeBar2->SetRange(ContentWidth);
    } else {
        RangeBar2->SetVisible(false);
    }
    SetEdges();
}

// The rows' space is the client height less the header, the footer and, when shown, the horizontal
// bar. At height 680 with 20, 36 and 18 that is 606, so content of 622 needs the bar; without the
// horizontal bar 624 are left and it fits.
void TVSTFrame::UpdateVertBar() {
    const int H = vstMain->GetHeader()->GetHeight();
    const int F = vstFooter->GetHeight();
    const int ClientH = GetClientHeight();
    if (RangeBar2->GetVisible()) {
        if (ClientH - H - F - RangeBar2->GetHeight() < ContentHeight) {
            VBarPanel->SetVisible(true);
            RangeBar1->SetRange(ContentHeight);
            RangeBar2->SetRange(ContentWidth);
        } else {
            VBarPanel->SetVisible(false);
        }
    } else if (ClientH - H - F < ContentHeight) {
        VBarPanel->SetVisible(true);
        RangeBar1->SetRange(F + ContentHeight);
    } else {
        VBarPanel->SetVisible(false);
    }
    SetEdges();
}

void TVSTFrame::FrameResize(TObject*) { RecalcLayout(); }
void TVSTFrame::vstMainCollapsed(TBaseVirtualTree*, PVirtualNode) { RecalcLayout(); }
void TVSTFrame::vstMainExpanded(TBaseVirtualTree*, PVirtualNode) { RecalcLayout(); }

// ---------------------------------------------------------------------------
// Scroll synchronisation

void TVSTFrame::RangeBar1Change(TObject*) {
    // Wheeling means a wheel handler is setting the bar from the tree, Syncing that a bar handler
    // is already moving the trees; answering either would send the change round in a loop.
    if (Wheeling || Syncing) return;
    TFlag Sync(Syncing);
    // Declared after Sync, so EndUpdate runs while Syncing is still true and bar changes caused by
    // it are still ignored.
    TTreeUpdate U(vstMain);
    vstMain->SetOffsetY(-CeilPos(RangeBar1->GetPosition()));
    vstMain->SetOffsetX(-CeilPos(RangeBar2->GetPosition()));
    if (vstMain->IsEditing()) {
        // The cell box belongs to the cell's old place on the screen, so the edit ends once the
        // tree has moved, and focus returns to the tree where it can take it.
        vstMain->EndEditNode();
        if (vstMain->CanFocus()) vstMain->SetFocus();
    }
    vstMain->Invalidate();
}

void TVSTFrame::RangeBar2Change(TObject*) {
    if (Wheeling || Syncing) return;
    TFlag Sync(Syncing);
    const int X = -CeilPos(RangeBar2->GetPosition());
    {
        TTreeUpdate U(vstMain);
        vstMain->SetOffsetX(X);
        if (vstMain->IsEditing()) {
            vstMain->EndEditNode();
            if (vstMain->CanFocus()) vstMain->SetFocus();
        }
        vstMain->Invalidate();
    }
    TTreeUpdate U(vstFooter);
    vstFooter->SetOffsetX(X);
    vstFooter->Invalidate();
}

void TVSTFrame::vstMainMouseWheel(TObject*, TShiftState, int, TPoint, bool&) {
    if (Syncing) return;
    // The tree is the source here: both bars take its offsets, and Wheeling keeps their change
    // handlers from writing back or ending an edit.
    TFlag Wheel(Wheeling);
    {
        TTreeUpdate U(vstMain);
        RangeBar1->SetPosition(static_cast<float>(-vstMain->GetOffsetY()));
        vstMain->Invalidate();
    }
    TTreeUpdate U(vstFooter);
    RangeBar2->SetPosition(static_cast<float>(-vstMain->GetOffsetX()));
    vstFooter->SetOffsetX(vstMain->GetOffsetX());
    vstFooter->Invalidate();
}

void TVSTFrame::vstFooterMouseWheel(TObject*, TShiftState, int, TPoint, bool&) {
    if (Syncing) return;
    {
        TFlag Wheel(Wheeling);
        RangeBar2->SetPosition(static_cast<float>(-vstFooter->GetOffsetX()));
    }
    // Read back from the bar rather than from the footer, so both trees follow the position the
    // bar holds after taking the new value.
    const int X = -CeilPos(RangeBar2->GetPosition());
    {
        TTreeUpdate U(vstMain);
        vstMain->SetOffsetX(X);
        vstMain->Invalidate();
    }
    TTreeUpdate U(vstFooter);
    vstFooter->SetOffsetX(X);
    vstFooter->Invalidate();
}

void TVSTFrame::vstMainScroll(TBaseVirtualTree*, int, int) {
    TTreeUpdate U(vstMain);
    // Outside a wheel or bar move no flag is set, so a change raised here runs RangeBar1Change.
    // Whole positions survive the round trip: offset -40 gives position 40 and offset -40 again.
    RangeBar1->SetPosition(static_cast<float>(-vstMain->GetOffsetY()));
    vstMain->Invalidate();
}

void TVSTFrame::vstFooterScroll(TBaseVirtualTree*, int, int) {
    TTreeUpdate UM(vstMain);
    TTreeUpdate UF(vstFooter);
    // With no flag set, the bar's change event runs RangeBar2Change, which is how vstMain gets the
    // footer's new offset.
    RangeBar2->SetPosition(static_cast<float>(-vstFooter->GetOffsetX()));
    vstFooter->Invalidate();
    vstMain->Invalidate();
}

void TVSTFrame::vstMainColumnResize(TVTHeader*, TColumnIndex Column) {
    TTreeUpdate UM(vstMain);
    TTreeUpdate UF(vstFooter);
    TVirtualTreeColumns* Footer = vstFooter->GetHeader()->GetColumns();
    TVirtualTreeColumns* Main = vstMain->GetHeader()->GetColumns();
    // Columns are paired by index. A Column that either tree lacks, such as NoColumn, is skipped,
    // but the layout is still worked out again below.
    if (Footer->GetCount() > 0 && Footer->IsValidColumn(Column) && Main->IsValidColumn(Column))
        Footer->GetItem(Column)->SetWidth(Main->GetItem(Column)->GetWidth());
    RecalcLayout();
    vstMain->Invalidate();
    vstFooter->Invalidate();
}

// ---------------------------------------------------------------------------
// Select-all box, clearing, editing

void TVSTFrame::ShowSelectAll(bool Visible, TColor Color) {
    chkSelectAll->SetVisible(Visible);
    if (!chkSelectAll->GetVisible()) return;
    TVirtualTreeColumns* Cols = vstMain->GetHeader()->GetColumns();
    if (Cols->GetCount() > 0) Cols->GetItem(0)->SetAlignment(taCenter);
    chkSelectAll->SetColor(Color);
    chkSelectAll->SetInnerColor(Color);
    chkSelectAll->BringToFront();
}

void TVSTFrame::chkSelectAllClick(TObject*) {
    // An empty tree has nothing to set. The loop goes through GetNext, so rows outside the visible
    // area get the state as well.
    PVirtualNode N = vstMain->GetFirst();
    if (!N) return;
    TTreeUpdate U(vstMain);
    TCheckState State = chkSelectAll->GetChecked() ? csCheckedNormal : csUncheckedNormal;
    for (; N; N = vstMain->GetNext(N)) vstMain->SetCheckState(N, State);
}

void TVSTFrame::ClearGrid() {
    // The tree is emptied before the box is unchecked: should that raise OnClick,
    // chkSelectAllClick finds no first node and returns.
    vstMain->Clear();
    // Rows posted for editing before this belong to a load that is gone.
    ++FLoadCount;
    chkSelectAll->SetChecked(false);
}

void TVSTFrame::PostEditCell(PVirtualNode Node, TColumnIndex Column) {
    FPendingEdits.push_back({Node, FLoadCount});
    ::PostMessage(GetHandle(), WM_VSTEDITCELL, reinterpret_cast<WPARAM>(Node), static_cast<LPARAM>(Column));
}

bool TVSTFrame::IsRow(PVirtualNode Node) {
    // Compared by address only: the node may be gone.
    for (PVirtualNode N = vstMain->GetFirst(); N; N = vstMain->GetNext(N))
        if (N == Node) return true;
    return false;
}

void TVSTFrame::WMVSTEditCell(TMessage& Message) {
    auto* Node = reinterpret_cast<PVirtualNode>(Message.WParam);
    // A message that has no entry counts as belonging to the current load, so only the IsRow check
    // is left to reject it.
    Cardinal Load = FLoadCount;
    // The first match is the oldest post, which fits the order in which posted messages arrive. If
    // one address is posted at load 3 and, after a reload, at load 4, the first message takes the
    // entry with 3 and is dropped, and the second takes the one with 4 and opens the edit.
    auto It = std::find_if(FPendingEdits.begin(), FPendingEdits.end(), [&](const TPendingEdit& E) { return E.Node == Node; });
    if (It != FPendingEdits.end()) {
        Load = It->LoadCount;
        FPendingEdits.erase(It);
    }
    // A reload since the post may have put another row at the same address.
    if (Load != FLoadCount || !IsRow(Node)) return;
    vstMain->EditNode(Node, static_cast<TColumnIndex>(Message.LParam));
}

void TVSTFrame::KeepUntilIdle(IntfPtr<IInterface> Obj) {
    if (!Obj) return;
    FKept.push_back(std::move(Obj));
    // One message releases the whole list, so it is posted only when the list goes from empty to
    // one entry.
    if (FKept.size() == 1) ::PostMessage(GetHandle(), WM_VSTRELEASEKEPT, 0, 0);
}

void TVSTFrame::WndProc(TMessage& Message) {
    if (Message.Msg == WM_VSTRELEASEKEPT) {
        // The list is swapped out before it is cleared, so a release that calls KeepUntilIdle adds
        // to an empty FKept and posts a message of its own.
        std::vector<IntfPtr<IInterface>> Kept;
        Kept.swap(FKept);
        Kept.clear();
        Message.Result = 0;
        return;
    }
    if (Message.Msg == WM_VSTEDITCELL) {
        WMVSTEditCell(Message);
        Message.Result = 0;
        return;
    }
    TFrame::WndProc(Message);
}

void TVSTFrame::MainTreeWndProc(TMessage& Message) {
    if (Message.Msg != WM_VSTSCROLLEDIT) {
        OldMainWndProc(Message);
        return;
    }
    Message.Result = 0;
    if (Syncing) return;
    {
        TTreeUpdate U(vstMain);
        vstMain->SetOffsetX(-static_cast<int>(Message.WParam));
        RangeBar1->SetPosition(static_cast<float>(-vstMain->GetOffsetY()));
        vstMain->Invalidate();
    }
    {
        TTreeUpdate U(vstFooter);
        RangeBar2->SetPosition(static_cast<float>(-vstMain->GetOffsetX()));
        vstFooter->SetOffsetX(vstMain->GetOffsetX());
        vstFooter->Invalidate();
    }
    // Editing starts last, since the bar changes above can run RangeBar1Change or RangeBar2Change,
    // which end an open edit.
    vstMain->EditNode(vstMain->GetFocusedNode(), vstMain->GetFocusedColumn());
}
