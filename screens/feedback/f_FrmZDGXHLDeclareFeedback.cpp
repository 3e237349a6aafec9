/*
 * Builds a page that lists the current period's declarations in a checkable grid and sends,
 * amends, voids or fetches feedback for them through the declaration manager. Showing the page
 * starts a short timer that loads the manager's list into Infos; the tree then initialises its
 * nodes on demand, each holding a bare pointer into that list. The commands gather the ticked rows
 * into a fresh list, set aside those that do not qualify, call the manager and reload once the
 * call has gone through. A reload replaces both list and nodes, so whatever is needed afterwards
 * must be held or copied first. Sending and fetching also start a countdown kept in WaitSeconds.
 */
#include "f_FrmZDGXHLDeclareFeedback.h"

#include "DateTime.h"
#include "ModuleLib.h"
#include "Owned.h"
#include "SysUtils.h"
#include "TalvenorExports.h"
#include "Windows.h"
#include "f_BaseFuncIntf.h"
#include "f_CodeDictIntf.h"
#include "f_CommandButton.h"
#include "f_DebugIntf.h"
#include "f_FeedbackCountdown.h"
#include "f_FormLayout.h"
#include "f_FramedReport.h"
#include "f_ModuleUtils.h"
#include "f_PictureCatalogue.h"
#include "f_UIIntf.h"

namespace {

constexpr const char* CRLF = "\r\n";
constexpr const char* BusinessFont = "微软雅黑";
constexpr const char* PageTag = "[TfrmDeclareFeedback]";
// The manager's failures of sending and fetching are logged under this tag.
constexpr const char* DeclareTag = "[ZDGXHLTaxManager.Declare]";
constexpr TColor Grey = TColorValue(0xE0E0E0);
constexpr TColor OddRow = TColorValue(0xF2F2F2);

// Ties EndUpdate to scope exit, so an early return or an exception cannot leave the tree locked
// against repainting.
class TTreeUpdate {
public:
    explicit TTreeUpdate(TBaseVirtualTree* Tree) : FTree(Tree) { FTree->BeginUpdate(); }
    ~TTreeUpdate() { FTree->EndUpdate(); }
    // A copy would call EndUpdate a second time for a single BeginUpdate and upset the tree's
    // nesting count.
    TTreeUpdate(const TTreeUpdate&) = delete;
    TTreeUpdate& operator=(const TTreeUpdate&) = delete;

private:
    // Borrowed: the tree must outlive the scope that holds this object.
    TBaseVirtualTree* FTree;
};

// The manager's report as it was right after an operation: the reload that follows
// overwrites the manager's own last result.
class TResultCopy : public TInterfacedObjectT<IResultInfo> {
public:
    // Copies kind and text by value and keeps no reference to From. A null From gives kind 0 and
    // an empty text, the same state Clear leaves.
    explicit TResultCopy(IResultInfo* From) {
        if (!From) return;
        FKind = From->GetKind();
        From->GetText(FText);
    }
    Integer GetKind() override { return FKind; }
    void GetText(String& Text) override { Text = FText; }
    void Clear() override {
        FKind = 0;
        FText.clear();
    }
    void SetInfo(Integer Kind, const String& Text) override {
        FKind = Kind;
        FText = Text;
    }

private:
    Integer FKind = 0;
    String FText;
};

// Hands out the manager's own result object, not a snapshot. Read it before the next manager call,
// or wrap it in TResultCopy. The answer is null without a manager.
IntfPtr<IResultInfo> LastResultOf(IZDGXHLDeclareInfoMgr* Mgr) {
    IntfPtr<IResultInfo> R;
    if (Mgr) Mgr->GetLastResult(R);
    return R;
}

// Null gives an empty text, so callers can chain this onto LastResultOf without a test of their
// own.
String TextOf(IResultInfo* R) {
    String Text;
    if (R) R->GetText(Text);
    return Text;
}

// The outcome of this one declaration, as opposed to the manager's result for the whole call. Info
// must not be null.
String OwnResultText(IZDGXHLDeclareInfo* Info) {
    IntfPtr<IResultInfo> R;
    Info->GetLastResult(R);
    return TextOf(R.get());
}

// Fetched anew for every manager call; nil without the UI service.
IntfPtr<IProgress> Progress() {
    IntfPtr<IProgress> P;
    if (IntfPtr<IUIService> UI = UIService()) UI->GetProgress(P);
    return P;
}

void CloseProgress() {
    if (IntfPtr<IProgress> P = Progress()) P->Close();
}

// Without the UI service the message goes to the log, so it is not lost.
void Say(const String& Text) {
    if (IntfPtr<IUIService> UI = UIService())
        UI->ShowMessage(Text, String());
    else
        LogError(PageTag + Text, String(), 0);
}

// The declarations of a manager's list, in order.
std::vector<IntfPtr<IZDGXHLDeclareInfo>> ItemsOf(IZDGXHLDeclareInfos* List) {
    // Entries that do not support the declaration interface are dropped, so the result can be
    // shorter than CountOf says. The vector holds counted references, which keep the declarations
    // alive while a caller walks them.
    std::vector<IntfPtr<IZDGXHLDeclareInfo>> Out;
    if (!List) return Out;
    for (Integer I = 0, N = List->GetCount(); I < N; ++I) {
        IntfPtr<IInterface> Item;
        List->GetItem(I, Item);
        IntfPtr<IZDGXHLDeclareInfo> Info;
        if (Supports(Item, Info)) Out.push_back(Info);
    }
    return Out;
}

Cardinal CountOf(IZDGXHLDeclareInfos* List) {
    Integer N = List ? List->GetCount() : 0;
    // A negative count becomes 0. Cast directly, -1 would turn into 4294967295 and the grid would
    // be asked for that many rows.
    return N > 0 ? static_cast<Cardinal>(N) : 0;
}

// Mgr must not be null. A null return has already been logged here, which is why callers simply
// leave.
IntfPtr<IZDGXHLDeclareInfos> NewList(IZDGXHLDeclareInfoMgr* Mgr) {
    IntfPtr<IZDGXHLDeclareInfos> L;
    Mgr->NewDeclareInfos(L);
    if (!L) LogError("[ZDGXHLDeclareInfoMgr.NewDeclareInfos]未能创建申报信息列表", String(), 0);
    return L;
}

// Known says only whether the period service was there, not whether the text is filled.
// RefreshDeclareInfos refuses to load without it, while FormShow goes on and just shows what it
// got.
String CurrentPeriod(bool& Known) {
    String Period;
    IntfPtr<IPeriodInfo> P = PeriodInfo();
    Known = static_cast<bool>(P);
    if (P)
        P->GetCurrentPeriod(Period);
    else
        LogError("[PeriodInfo]未能取得当前所得月份", String(), 0);
    return Period;
}

// Two decimals either way. The fallback writes no thousands separators: 1234.5 becomes 1234.50.
String FormatAmountText(Currency Value) {
    String Text;
    if (IntfPtr<IBaseFuncs> F = BaseFuncs())
        F->FormatAmount(2, Value, Text);
    else
        Text = FormatCurr("0.00", Value);
    return Text;
}

// Height follows the VCL rule: a negative value, as passed throughout this page, is the character
// height without internal leading.
void SetFontOf(TFont* F, const char* Name, int Height, TColor Color) {
    F->SetName(Name);
    F->SetHeight(Height);
    F->SetColor(Color);
}

TModalSpeedButton* MakeCommand(TComponent* Owner, TWinControl* Parent, const char* Name, int Left,
                               const char* Caption, const char* Glyph) {
    return MakeCommandButton(Owner, Parent, Name, Left, 4, 105, Caption, Glyph, BusinessFont);
}

// Both row actions come from the picture catalogue, which holds PNGs only: any
// 66 x 22 picture serves.
TImage* MakeActionImage(TComponent* Owner, TWinControl* Parent, const char* Name, int Left, const char* Picture) {
    auto* I = MakeAt<TImage>(Owner, Parent, Name, Left, 8, 66, 22);
    I->SetAutoSize(true);
    // Hidden because the control only stores the picture: ActionPicture reads the graphic from it
    // and the grid paints that into its action cells.
    I->SetVisible(false);
    I->GetPicture()->SetGraphic(TPictureCatalogue::Png(Picture));
    return I;
}

TVrelPanel* MakeSpacer(TComponent* Owner, TWinControl* Parent, const char* Name, TAlign Align) {
    TVrelPanel* P = MakePanel(Owner, Parent, Name, Align);
    // Only the thickness is set, on the side the alignment leaves free: the height for top and
    // bottom strips, the width for left and right ones.
    if (Align == alTop || Align == alBottom)
        P->SetHeight(10);
    else
        P->SetWidth(10);
    P->SetColor(clWhite);
    P->SetBorderOuter(fsNone);
    return P;
}

void Frame(TVrelPanel* P, TColor Color) {
    P->SetBorderOuter(fsFlat);
    P->SetFlatColor(Color);
    P->SetFlatColorAdjustment(0);
    P->SetBorderColor(Color);
}

// A border of its own width and colour only: a flat frame under it would double the line.
void Lined(TVrelPanel* P, TColor Color) {
    P->SetBorderOuter(fsNone);
    P->SetBorderColor(Color);
    P->SetBorderWidth(1);
}

}  // namespace

// ---------------------------------------------------------------------------
// Layout

void TfrmDeclareFeedback::ReadLayout() {
    // The base layout has to run first, since ModuleToolbar is used below without being created
    // here.
    Tfrm_DKDJCustomForm::ReadLayout();
    SetName("frmDeclareFeedback");
    SetCaption("申报反馈");
    SetClientWidth(1100);
    SetClientHeight(600);
    SetColor(clWhite);
    // The page has no tool-bar commands: its bar takes no room.
    ModuleToolbar->SetAutoSize(false);
    // Auto-sizing is switched off before this, as it could otherwise grow the bar back to fit its
    // content.
    ModuleToolbar->SetHeight(0);

    pnlHeader = MakePanel(this, this, "pnlHeader", alTop);
    pnlHeader->SetHeight(43);
    pnlHeader->SetColor(clWhite);
    Frame(pnlHeader, Grey);
    lblSDYF = MakeLabel(this, pnlHeader, "lblSDYF", 16, 12, String());
    SetFontOf(lblSDYF->GetFont(), "宋体", -21, TColorValue(0x469DE6));
    lblBBInfo = MakeLabel(this, pnlHeader, "lblBBInfo", 128, 19, "上市公司股息红利申报表报送");
    SetFontOf(lblBBInfo->GetFont(), "宋体", -14, clGray);
    imgCancel = MakeActionImage(this, pnlHeader, "imgCancel", 336, "action_void");
    imgFeedback = MakeActionImage(this, pnlHeader, "imgFeedback", 408, "action_details");

    pnlMain = MakePanel(this, this, "pnlMain", alClient);
    pnlMain->SetColor(clWhite);
    Lined(pnlMain, Grey);
    pnlspl4 = MakeSpacer(this, pnlMain, "pnlspl4", alTop);
    pnlspl6 = MakeSpacer(this, pnlMain, "pnlspl6", alLeft);
    pnlspl5 = MakeSpacer(this, pnlMain, "pnlspl5", alRight);
    pnlspl7 = MakeSpacer(this, pnlMain, "pnlspl7", alBottom);

    pnlMainHeader = MakePanel(this, pnlMain, "pnlMainHeader", alTop);
    pnlMainHeader->SetHeight(40);
    pnlMainHeader->SetColor(TColorValue(0xF9F9F9));
    pnlMainHeader->SetBorderSides(TSides{});
    btn1 = Make<TPNGImageButton>(this, pnlMainHeader, "btn1");
    // Fills the whole bar with a stretched picture, as the background for the command buttons made
    // after it.
    btn1->SetAlign(alClient);
    btn1->SetPngImg(TPictureCatalogue::Png("toolbar_bg"));
    btn1->SetStretch(true);
    btnFSSB = MakeCommand(this, pnlMainHeader, "btnFSSB", 10, "发送申报", "glyph_send");
    btnFSSB->OnClick = TNotifyEvent(this, &TfrmDeclareFeedback::btnFSSBClick);
    btnHQFK = MakeCommand(this, pnlMainHeader, "btnHQFK", 130, "获取反馈", "glyph_feedback");
    btnHQFK->OnClick = TNotifyEvent(this, &TfrmDeclareFeedback::btnHQFKClick);
    lblTime = MakeLabel(this, pnlMainHeader, "lblTime", 237, 16, String());
    lblTime->SetTransparent(true);
    SetFontOf(lblTime->GetFont(), "宋体", -12, clBlack);
    btnAmendDeclare = MakeCommand(this, pnlMainHeader, "btnAmendDeclare", 252, "更正申报", "glyph_amend");
    btnAmendDeclare->OnClick = TNotifyEvent(this, &TfrmDeclareFeedback::btnAmendDeclareClick);

    pnlVstArea = MakePanel(this, pnlMain, "pnlVstArea", alClient);
    Lined(pnlVstArea, Grey);

    VSTSBFKGrid = Make<TVirtualStringTree>(this, pnlVstArea, "VSTSBFKGrid");
    TVirtualStringTree* T = VSTSBFKGrid;
    T->SetAlign(alClient);
    T->SetBorderStyle(bsNone);
    T->SetDefaultNodeHeight(36);
    SetFontOf(T->GetFont(), BusinessFont, -13, clBlack);
    TVTHeader* H = T->GetHeader();
    H->SetHeight(36);
    // Columns can be resized and dragged. Dragging changes a column's position but not its index,
    // so the col constants stay valid; resizing is why the action picture's place is computed from
    // the live cell.
    H->SetOptions(THeaderOptions{hoColumnResize, hoDrag, hoVisible});
    H->SetStyle(hsPlates);
    H->SetBackground(clWhite);
    SetFontOf(H->GetFont(), BusinessFont, -12, clBlack);
    T->SetCheckImageKind(ckXP);
    TStringTreeOptions* O = T->GetTreeOptions();
    // Without toCheckSupport the check type and state set in VSTSBFKGridInitNode would not show as
    // boxes.
    O->SetMiscOptions(O->GetMiscOptions() + TVTMiscOptions{toCheckSupport});
    // Multi-selection lets several ticked rows be selected together, which VSTSBFKGridChecked
    // relies on.
    O->SetSelectionOptions(TVTSelectionOptions{toFullRowSelect, toMultiSelect});
    // Top-level rows only: no tree lines, buttons or root indent.
    O->SetPaintOptions(TVTPaintOptions{toShowHorzGridLines, toShowVertGridLines, toThemeAware, toUseBlendedImages});
    T->SetLineStyle(lsSolid);
    T->GetColors()->SetGridLineColor(Grey);
    T->GetColors()->SetBorderColor(Grey);
    T->GetScrollBarOptions()->SetStyle(sbmFlat);

    struct TColumnDef {
        const char* Caption;
        int Width;
        TAlignment Alignment;
    };
    // The position in this table becomes the column index, so its order must match the col
    // constants that the text and paint handlers switch on. A surplus entry fails to compile, but
    // a missing one leaves a zeroed entry with a null caption at the end.
    static const TColumnDef Columns[ColumnCount] = {
        {"", 22, taLeftJustify},           {"申报编号", 150, taLeftJustify},       {"报表状态", 130, taLeftJustify},
        {"主管税务机关", 120, taLeftJustify}, {"上市公司数量", 100, taRightJustify},  {"收入总额", 90, taRightJustify},
        {"应纳税额", 90, taRightJustify},     {"应扣缴税额", 90, taRightJustify},     {"已缴税额", 90, taRightJustify},
        {"最近发送时间", 140, taLeftJustify}, {"操作", 100, taCenter},
    };
    for (const TColumnDef& D : Columns) {
        TVirtualTreeColumn* C = H->GetColumns()->Add();
        C->SetText(D.Caption);
        C->SetWidth(D.Width);
        C->SetAlignment(D.Alignment);
    }
    // Hidden rather than left out, so the indexes of the columns after it do not shift. It is
    // still given text, the same amount as colTaxPayable.
    TVirtualTreeColumn* Hidden = H->GetColumns()->GetItem(colTaxPayableHidden);
    Hidden->SetOptions(Hidden->GetOptions() - TVTColumnOptions{coVisible});
    H->SetMainColumn(colCheck);

    T->OnInitNode = TVTInitNodeEvent(this, &TfrmDeclareFeedback::VSTSBFKGridInitNode);
    T->OnGetText = TVSTGetTextEvent(this, &TfrmDeclareFeedback::VSTSBFKGridGetText);
    T->OnBeforeCellPaint = TVTBeforeCellPaintEvent(this, &TfrmDeclareFeedback::VSTSBFKGridBeforeCellPaint);
    T->OnAfterCellPaint = TVTAfterCellPaintEvent(this, &TfrmDeclareFeedback::VSTSBFKGridAfterCellPaint);
    T->OnChecked = TVTChangeEvent(this, &TfrmDeclareFeedback::VSTSBFKGridChecked);
    T->OnMouseMove = TMouseMoveEvent(this, &TfrmDeclareFeedback::VSTSBFKGridMouseMove);
    T->OnClick = TNotifyEvent(this, &TfrmDeclareFeedback::VSTSBFKGridClick);

    // On the check column's header cell, above the tree.
    chkAll = MakeAt<TXPQuomarCheckBox>(this, pnlVstArea, "chkAll", 5, 8, 14, 14);
    chkAll->SetHookColor(TColorValue(0x1FA31F));
    chkAll->OnClick = TNotifyEvent(this, &TfrmDeclareFeedback::chkAllClick);
    chkAll->BringToFront();

    tmrLoadData = New<TTimer>(this);
    tmrLoadData->SetName("tmrLoadData");
    // Stays off until FormShow, so nothing is loaded while the page is still being built.
    tmrLoadData->SetEnabled(false);
    tmrLoadData->SetInterval(1);
    tmrLoadData->SetOnTimer(TNotifyEvent(this, &TfrmDeclareFeedback::tmrLoadDataTimer));
    tmrSBFK = New<TTimer>(this);
    tmrSBFK->SetName("tmrSBFK");
    tmrSBFK->SetEnabled(false);
    // One tick a second, matching a countdown held in seconds.
    tmrSBFK->SetInterval(1000);
    tmrSBFK->SetOnTimer(TNotifyEvent(this, &TfrmDeclareFeedback::tmrSBFKTimer));
}

void TfrmDeclareFeedback::FormCreate(TObject* Sender) {
    Tfrm_DKDJCustomForm::FormCreate(Sender);
    // Room for one pointer per node, the declaration written by VSTSBFKGridInitNode. It has to be
    // set before the tree has any nodes, because the size is used when a node is allocated.
    VSTSBFKGrid->SetNodeDataSize(sizeof(Pointer));
}

void TfrmDeclareFeedback::FormShow(TObject* Sender) {
    Tfrm_DKDJCustomForm::FormShow(Sender);
    // The load runs from the timer after this handler has returned, so a slow manager call does
    // not hold up showing the page. Each further show loads the list again.
    tmrLoadData->SetEnabled(true);
    bool Known = false;
    String Period = CurrentPeriod(Known);
    // The raw period is the fallback caption when the base functions are not there to format it.
    String Text = Period;
    if (IntfPtr<IBaseFuncs> F = BaseFuncs()) F->FormatPeriod(Period, "yyyy年MM月", Text);
    lblSDYF->SetCaption(Text);
}

void TfrmDeclareFeedback::tmrLoadDataTimer(TObject*) {
    // Switched off before loading, which makes the timer fire once per show. A load can open a
    // dialog that pumps messages, and a timer still running at 1 ms would then enter the load
    // again.
    tmrLoadData->SetEnabled(false);
    RefreshDeclareInfos();
}

// ---------------------------------------------------------------------------
// Loading

void TfrmDeclareFeedback::ClearHover() {
    // Drops the node pointer left by the last hit test; the next mouse move or click fills it
    // again.
    HitInfo = THitInfo{};
    OverAction = false;
}

// Empties the grid first and fills it last. Without a manager or a period, or when the load
// reports anything but 0, the rows therefore stay gone instead of showing an outdated list.
void TfrmDeclareFeedback::RefreshDeclareInfos() {
    TTraceScope Trace("TfrmDeclareFeedback.RefreshDeclareInfos");
    // The nodes are about to go: nothing may keep pointing at them.
    ClearHover();
    LogExceptions("TfrmDeclareFeedback.RefreshDeclareInfos", [this] {
        TTreeUpdate Update(VSTSBFKGrid);
        chkAll->SetChecked(false);
        VSTSBFKGrid->Clear();
        IntfPtr<IZDGXHLDeclareInfoMgr> Mgr = ZDGXHLDeclareInfoMgr();
        if (!Mgr) return;
        bool Known = false;
        String Period = CurrentPeriod(Known);
        if (!Known) return;
        // The call may replace Infos, and the nodes hold uncounted pointers into it. That is why
        // the tree is cleared before this line and not after it.
        Integer R = Mgr->LoadDeclareInfos(Infos, Period, Progress().get());
        if (R != 0) {
            ShowResultInfo("申报反馈", LastResultOf(Mgr.get()).get(), "关闭");
            return;
        }
        // Only the number of rows is set here. The tree calls VSTSBFKGridInitNode for a node when
        // it first needs it, so Infos must stay unchanged until the next reload.
        VSTSBFKGrid->SetRootNodeCount(CountOf(Infos.get()));
    });
}

void TfrmDeclareFeedback::VSTSBFKGridInitNode(TBaseVirtualTree* Sender, PVirtualNode ParentNode, PVirtualNode Node,
                                              TVirtualNodeInitStates&) {
    Cardinal Count = CountOf(Infos.get());
    // Row index and list index are the same number. A child node or an index past the list gets no
    // data, and InfoOf then answers null for it.
    if (Count == 0 || ParentNode || Node->Index >= Count) return;
    IntfPtr<IInterface> Item;
    Infos->GetItem(static_cast<Integer>(Node->Index), Item);
    IntfPtr<IZDGXHLDeclareInfo> Info;
    Supports(Item, Info);
    // Stored without a reference count: Infos keeps the declaration alive. An entry lacking the
    // interface is stored as null.
    if (Pointer* Data = static_cast<Pointer*>(Sender->GetNodeData(Node))) *Data = Info.get();
    Sender->SetCheckType(Node, ctCheckBox);
    // A lone declaration starts out ticked, so the commands work on it without a choice being
    // made.
    if (Count == 1) Sender->SetCheckState(Node, csCheckedNormal);
}

// The pointer is borrowed and good only until the next reload. Anyone calling the manager or
// showing a dialog with it should hold it in an IntfPtr, as VSTSBFKGridClick does.
IZDGXHLDeclareInfo* TfrmDeclareFeedback::InfoOf(PVirtualNode Node) const {
    if (!Node) return nullptr;
    auto* Data = static_cast<Pointer*>(VSTSBFKGrid->GetNodeData(Node));
    return Data ? static_cast<IZDGXHLDeclareInfo*>(*Data) : nullptr;
}

String TfrmDeclareFeedback::AuthorityName(IZDGXHLDeclareInfo* Info) {
    // With GetSFHGT set, the declaration's own authority name is passed over and the dictionary's
    // default authority is looked up instead.
    if (!Info->GetSFHGT()) return Info->GetZGSWJGMC();
    String Name;
    try {
        if (IntfPtr<IZDGXHLFJXXCodeDict> Dict = ZDGXHLFJXXCodeDict()) {
            String Code;
            Dict->GetDefaultAuthorityCode(Code);
            Dict->GetAuthorityName(Code, Name);
        }
    } catch (Exception& E) {
        // Asked while painting: without the dictionary the name stays empty.
        LogError("[ZDGXHLFJXXCodeDict]" + E.Message, String(), 0);
        // Throws away a name the failed lookup may have half filled.
        Name.clear();
    }
    return Name;
}

void TfrmDeclareFeedback::VSTSBFKGridGetText(TBaseVirtualTree*, PVirtualNode Node, TColumnIndex Column, TVSTTextType,
                                             String& CellText) {
    IZDGXHLDeclareInfo* Info = InfoOf(Node);
    // Leaves CellText as the tree passed it in.
    if (!Info) return;
    switch (Column) {
        case colDeclareNo: CellText = Info->GetDeclareNo(); break;
        case colStateText: CellText = Info->GetStateText(); break;
        case colAuthority: CellText = AuthorityName(Info); break;
        case colCompanyCount: CellText = IntToStr(Info->GetCompanyCount()); break;
        case colIncomeTotal: CellText = FormatAmountText(Info->GetIncomeTotal()); break;
        case colTaxPayableHidden:
        case colTaxPayable: CellText = FormatAmountText(Info->GetTaxPayable()); break;
        case colTaxPaid: CellText = FormatAmountText(Info->GetTaxPaid()); break;
        case colLastSendTime: {
            Integer S = Info->GetSendState();
            // States 0 and 1 are the ones btnFSSBClick reports as a failed sending, so no send
            // date is shown for them. For the others only the date appears, without the time of
            // day.
            CellText = (S == 0 || S == 1) ? String() : FormatDateTime("YYYY-MM-DD", Info->GetLastSendTime());
            break;
        }
        // Covers the check column and the action column; the latter gets its picture in
        // VSTSBFKGridAfterCellPaint.
        default: CellText.clear(); break;
    }
}

// ---------------------------------------------------------------------------
// Checks

void TfrmDeclareFeedback::VSTSBFKGridChecked(TBaseVirtualTree* Sender, PVirtualNode Node) {
    // The pressed variant is a ticked box with the mouse button still down on it, so it counts as
    // ticked here and in CollectChecked.
    bool Ticked = Node->CheckState == csCheckedNormal || Node->CheckState == csCheckedPressed;
    Sender->SetSelected(Node, Ticked);
    // The header box is ticked only if no row is unticked: with three rows and two ticks All ends
    // up false.
    bool All = true;
    for (PVirtualNode N = Sender->GetFirst(); N; N = Sender->GetNext(N))
        if (N->CheckState != csCheckedNormal && N->CheckState != csCheckedPressed) All = false;
    // Setting the box from here must not run its own handler.
    TNotifyEvent Saved = chkAll->OnClick;
    chkAll->OnClick = nullptr;
    try {
        chkAll->SetChecked(All);
    } catch (...) {
        // The handler must come back on failure too, or the header box would stop responding to
        // clicks for good.
        chkAll->OnClick = Saved;
        throw;
    }
    chkAll->OnClick = Saved;
}

void TfrmDeclareFeedback::chkAllClick(TObject*) {
    TCheckState State = chkAll->GetChecked() ? csCheckedNormal : csUncheckedNormal;
    TTreeUpdate Update(VSTSBFKGrid);
    for (PVirtualNode N = VSTSBFKGrid->GetFirst(); N; N = VSTSBFKGrid->GetNext(N)) {
        // Writing the field directly bypasses the tree's OnChecked, so VSTSBFKGridChecked does not
        // rescan all rows for each row changed. The tree does not notice the change either, hence
        // the explicit invalidation.
        N->CheckState = State;
        VSTSBFKGrid->InvalidateNode(N);
    }
}

// Null means the list could not be created, which is already logged; an empty list means nothing
// is ticked. Callers treat the two differently: the first ends quietly, the second asks for a
// selection.
IntfPtr<IZDGXHLDeclareInfos> TfrmDeclareFeedback::CollectChecked(IZDGXHLDeclareInfoMgr* Mgr) {
    IntfPtr<IZDGXHLDeclareInfos> List = NewList(Mgr);
    if (!List) return List;
    for (PVirtualNode N = VSTSBFKGrid->GetFirst(); N; N = VSTSBFKGrid->GetNext(N)) {
        // A node not yet shown may still be ticked by its initialisation.
        VSTSBFKGrid->ValidateNode(N);
        if (N->CheckState != csCheckedNormal && N->CheckState != csCheckedPressed) continue;
        if (IZDGXHLDeclareInfo* Info = InfoOf(N)) List->Add(Info);
    }
    return List;
}

// ---------------------------------------------------------------------------
// Painting and the row actions

int TfrmDeclareFeedback::ActionKind(IZDGXHLDeclareInfo* Info) {
    if (!Info) return akNone;
    Integer D = Info->GetDeclareState(), K = Info->GetDeductState(), V = Info->GetVoidState();
    // This test must come first, because state 3 also satisfies the next one. D=3, K=1, V=0 gives
    // akVoid, while D=3, K=1, V=1 falls through to akDetails, as does D=3 with V=2. D=0, K=0, V=0
    // matches neither test and gets no action.
    if (D == 3 && (K == 0 || K == 3 || V == 0) && V != 2) return akVoid;
    if (D == 4 || D == 5 || V == 2 || D == 3 || K == 1) return akDetails;
    return akNone;
}

// Null for a row without an action and also for a picture that is missing or empty. Painting and
// hit testing both go through here, so a row without a picture is not clickable either. The
// graphic stays with its image control.
TGraphic* TfrmDeclareFeedback::ActionPicture(int Kind) const {
    TImage* Img = Kind == akDetails ? imgFeedback : Kind == akVoid ? imgCancel : nullptr;
    if (!Img) return nullptr;
    TGraphic* G = Img->GetPicture()->GetGraphic();
    return G && !G->GetEmpty() ? G : nullptr;
}

// Shared by painting and hit testing, which keeps the clickable area on the picture. In a 100 x 36
// cell a 66 x 22 picture starts 17 from the left and 7 from the top. Picture must not be null.
TRect TfrmDeclareFeedback::CentredIn(const TRect& Cell, const TGraphic* Picture) {
    int W = Picture->GetWidth(), H = Picture->GetHeight();
    int Left = Cell.left + (Cell.Width() - W) / 2;
    int Top = Cell.top + (Cell.Height() - H) / 2;
    return Rect(Left, Top, Left + W, Top + H);
}

void TfrmDeclareFeedback::VSTSBFKGridBeforeCellPaint(TBaseVirtualTree*, TCanvas* TargetCanvas, PVirtualNode Node,
                                                     TColumnIndex, TRect CellRect) {
    TargetCanvas->GetFont()->SetName(BusinessFont);
    TargetCanvas->GetBrush()->SetStyle(bsSolid);
    // Stripes by row index: the first row is white, the second grey. This runs before the cell's
    // text is drawn, so the fill does not cover it.
    TargetCanvas->GetBrush()->SetColor(Node->Index % 2 == 0 ? clWhite : OddRow);
    TargetCanvas->FillRect(CellRect);
}

void TfrmDeclareFeedback::VSTSBFKGridAfterCellPaint(TBaseVirtualTree*, TCanvas* TargetCanvas, PVirtualNode Node,
                                                    TColumnIndex Column, TRect CellRect) {
    TargetCanvas->GetFont()->SetName(BusinessFont);
    if (Column != colAction) return;
    // Worked out at every paint, so the picture follows the declaration's current states.
    TGraphic* Picture = ActionPicture(ActionKind(InfoOf(Node)));
    if (!Picture) return;
    TRect R = CentredIn(CellRect, Picture);
    TargetCanvas->Draw(R.left, R.top, Picture);
}

bool TfrmDeclareFeedback::OverActionAt(const THitInfo& Hit, int X, int Y) {
    if (Hit.HitColumn != colAction || !Hit.HitNode) return false;
    IZDGXHLDeclareInfo* Info = InfoOf(Hit.HitNode);
    // The declaration must also offer IZDGXHLDeclareAction, otherwise its row does not react to
    // the pointer.
    if (!Info || !Supports<IZDGXHLDeclareAction>(Info)) return false;
    // Where the cell's picture is painted now: it follows the column's width.
    TGraphic* Picture = ActionPicture(ActionKind(Info));
    if (!Picture) return false;
    // Asks for the whole cell, not just its text, and unclipped, so a cell partly scrolled out of
    // view still centres the picture where it was painted.
    TRect Cell = VSTSBFKGrid->GetDisplayRect(Hit.HitNode, colAction, false, true);
    TRect R = CentredIn(Cell, Picture);
    // Left and top edges belong to the picture, right and bottom do not: a 66 pixel picture
    // starting at 17 covers 17 to 82.
    return X >= R.left && X < R.right && Y >= R.top && Y < R.bottom;
}

void TfrmDeclareFeedback::VSTSBFKGridMouseMove(TObject*, TShiftState, int X, int Y) {
    // Reset first, so that an exception in the hit test cannot leave the previous row's answer
    // standing.
    OverAction = false;
    VSTSBFKGrid->GetHitTestInfoAt(X, Y, true, HitInfo);
    OverAction = OverActionAt(HitInfo, X, Y);
    VSTSBFKGrid->SetCursor(OverAction ? crHandPoint : crDefault);
}

void TfrmDeclareFeedback::VSTSBFKGridClick(TObject*) {
    // The click's own point: the last move may have been over another row, or over
    // a list that a reload has replaced since.
    POINT Screen{};
    GetCursorPos(&Screen);
    // OnClick carries no coordinates, so the cursor's screen position is converted to the tree's
    // own.
    TPoint P = VSTSBFKGrid->ScreenToClient(TPoint(Screen.x, Screen.y));
    VSTSBFKGrid->GetHitTestInfoAt(P.x, P.y, true, HitInfo);
    OverAction = OverActionAt(HitInfo, P.x, P.y);
    PVirtualNode Node = HitInfo.HitNode;
    if (!Node) return;
    // A click elsewhere in the row ticks it and never unticks it. The check column is left to the
    // tree, which toggles the box itself; setting it here as well would undo an untick.
    if (HitInfo.HitColumn != colCheck) {
        Node->CheckState = csCheckedNormal;
        VSTSBFKGrid->InvalidateNode(Node);
    }
    // Held for the whole action: a reload inside it frees the list's references.
    IntfPtr<IZDGXHLDeclareInfo> Info(InfoOf(Node));
    if (!Info || !OverAction) return;
    int Kind = ActionKind(Info.get());
    if (Kind == akDetails) {
        ShowFeedbackDetails(Info.get());
    } else if (Kind == akVoid) {
        // ActionKind only picks the picture; the declaration itself has the last word on whether
        // it can be voided.
        if (!Info->CanVoid()) {
            Say("无法作废");
            return;
        }
        IntfPtr<IZDGXHLDeclareInfoMgr> Mgr = ZDGXHLDeclareInfoMgr();
        if (!Mgr) return;
        IntfPtr<IZDGXHLDeclareInfos> List = NewList(Mgr.get());
        if (!List) return;
        List->Add(Info.get());
        Integer R = Mgr->Void(List.get(), Progress().get());
        // Zero means only that the request went out; its outcome arrives with a later fetch of
        // feedback. Any other result shows the manager's text and skips the reload, which would
        // overwrite that text.
        if (R == 0) {
            Say("当前申报表已向局端发起作废请求，请稍后通过【获取反馈】功能获取作废结果");
            RefreshDeclareInfos();
        } else {
            Say(TextOf(LastResultOf(Mgr.get()).get()));
        }
    }
}

// ---------------------------------------------------------------------------
// Commands

void TfrmDeclareFeedback::btnFSSBClick(TObject*) {
    IntfPtr<IZDGXHLDeclareInfoMgr> Mgr = ZDGXHLDeclareInfoMgr();
    if (!Mgr) return;
    IntfPtr<IZDGXHLDeclareInfos> Checked = CollectChecked(Mgr.get());
    if (!Checked) return;
    if (CountOf(Checked.get()) == 0) {
        Say("请选择需要发送申报的数据。");
        return;
    }
    IntfPtr<IZDGXHLDeclareInfos> ToSend = NewList(Mgr.get());
    if (!ToSend) return;
    String Lines;
    // N counts the ticked rows, Sent those really sent. With 5 ticked, 2 needing no declaration
    // and 1 of the other 3 failing, the report gets N=5, Sent=2 and a message for each of the
    // five.
    Cardinal N = CountOf(Checked.get()), Sent = 0;
    for (const auto& Info : ItemsOf(Checked.get())) {
        if (Info->NeedsDeclare())
            ToSend->Add(Info.get());
        else
            Lines += "主管税务机关[" + AuthorityName(Info.get()) + "]数据无需申报。" + CRLF;
    }
    if (CountOf(ToSend.get()) > 0) {
        Integer R = Mgr->Declare(ToSend.get(), Progress().get());
        // -1 means the call as a whole failed: it is logged, there is no countdown or reload, and
        // the report below still opens with Sent at 0.
        if (R == -1) {
            LogError(DeclareTag + TextOf(LastResultOf(Mgr.get()).get()), String(), 0);
        } else {
            for (const auto& Info : ItemsOf(ToSend.get())) {
                // Success is judged per declaration by its state after the call, since a call that
                // went through can still contain failed sendings.
                Integer S = Info->GetSendState();
                String Head = "申报编号[" + Info->GetDeclareNo() + "]、主管税务机关[" + AuthorityName(Info.get()) + "]";
                if (S == 0 || S == 1) {
                    // The declaration's own result closes its line.
                    Lines += Head + "发送申报失败。" + OwnResultText(Info.get());
                } else {
                    ++Sent;
                    Lines += Head + "发送申报成功。" + CRLF;
                }
            }
            // The countdown needs at least one successful sending, while the reload happens even
            // if all of them failed, as their states may have changed.
            if (Sent > 0) StartCountdown();
            RefreshDeclareInfos();
        }
    }
    // Reached even when nothing needed sending, so the lines explaining why are still shown.
    ShowSendReport(TSendReportCounts::Chosen, Lines, N, Sent);
}

void TfrmDeclareFeedback::btnHQFKClick(TObject*) {
    IntfPtr<IZDGXHLDeclareInfoMgr> Mgr = ZDGXHLDeclareInfoMgr();
    if (!Mgr) return;
    IntfPtr<IZDGXHLDeclareInfos> Checked = CollectChecked(Mgr.get());
    if (!Checked) return;
    if (CountOf(Checked.get()) == 0) {
        Say("请选择需要获取反馈的数据。");
        return;
    }
    IntfPtr<IZDGXHLDeclareInfos> ToFetch = NewList(Mgr.get());
    if (!ToFetch) return;
    String Lines;
    for (const auto& Info : ItemsOf(Checked.get())) {
        if (Info->NeedsFeedback())
            ToFetch->Add(Info.get());
        else
            Lines += "主管税务机关[" + Info->GetZGSWJGMC() + "]数据无需获取反馈。" + CRLF;
    }
    // DoGetFeedback reports the manager's last result even when there is nothing to fetch. Without
    // this, the text of an earlier operation would turn up in that report.
    if (IntfPtr<IResultInfo> Last = LastResultOf(Mgr.get())) Last->Clear();
    DoGetFeedback(Mgr.get(), CountOf(Checked.get()), ToFetch.get(), Lines);
}

void TfrmDeclareFeedback::DoGetFeedback(IZDGXHLDeclareInfoMgr* Mgr, Cardinal N, IZDGXHLDeclareInfos* ToFetch,
                                        const String& Lines) {
    // Serves the case of an empty ToFetch: btnHQFKClick has just cleared the result, so the report
    // gets an empty one rather than null.
    IntfPtr<IResultInfo> Report(New<TResultCopy>(LastResultOf(Mgr).get()));
    if (CountOf(ToFetch) > 0) {
        Integer R = Mgr->Feedback(ToFetch, Progress().get());
        IntfPtr<IResultInfo> Last = LastResultOf(Mgr);
        // A failed call shows the manager's own result and stops: no countdown, no reload, and the
        // collected lines are not shown.
        if (R == -1) {
            LogError(DeclareTag + TextOf(Last.get()), String(), 0);
            CloseProgress();
            ShowResultInfo("反馈结果", Last.get(), "关闭");
            return;
        }
        // Has to be taken before RefreshDeclareInfos, whose load overwrites the manager's result.
        Report = IntfPtr<IResultInfo>(New<TResultCopy>(Last.get()));
        StartCountdown();
        RefreshDeclareInfos();
    }
    CloseProgress();
    // N is the number of ticked rows, the last count those actually asked for; the difference is
    // explained in Lines.
    ShowFeedbackReport(Lines, Report.get(), N, CountOf(ToFetch));
}

void TfrmDeclareFeedback::btnAmendDeclareClick(TObject*) {
    IntfPtr<IZDGXHLDeclareInfoMgr> Mgr = ZDGXHLDeclareInfoMgr();
    if (!Mgr) return;
    IntfPtr<IZDGXHLDeclareInfos> Checked = CollectChecked(Mgr.get());
    if (!Checked) return;
    if (CountOf(Checked.get()) == 0) {
        Say("请选择需要更正申报的数据。");
        return;
    }
    IntfPtr<IZDGXHLDeclareInfos> ToAmend = NewList(Mgr.get());
    if (!ToAmend) return;
    int Refused = 0;
    for (const auto& Info : ItemsOf(Checked.get())) {
        if (Info->CanAmend())
            ToAmend->Add(Info.get());
        else
            ++Refused;
    }
    int N = static_cast<int>(CountOf(Checked.get())), Amendable = static_cast<int>(CountOf(ToAmend.get()));
    IntfPtr<IUIService> UI = UIService();
    // Amending needs a confirmation, so without the UI service nothing is amended and the reason
    // goes to the log.
    if (!UI) {
        LogError("[UIService]未能取得界面服务，更正申报未执行", String(), 0);
        return;
    }
    if (!UI->Confirm(Format("您选中的数据有[%d]条，其中申报成功的数据有[%d]条，系统只可对申报成功的数据进行更正，是否继续？",
                            {N, Amendable}),
                     String()))
        return;
    Integer R = Mgr->Amend(ToAmend.get(), Progress().get());
    // The three numbers are chosen, amended and failed. With 5 ticked and 3 of them amendable, a
    // result of 0 reports 5, 3, 2 and a result of -1 reports 5, 0, 5.
    const char* Done = "您选择[%d]条数据进行更正申报，其中更正成功[%d]条，失败[%d]条。";
    if (R == 0) {
        Say(Format(Done, {N, Amendable, Refused}));
        RefreshDeclareInfos();
    } else if (R == -1) {
        Say(Format(Done, {N, 0, Amendable + Refused}));
    }
}

// ---------------------------------------------------------------------------
// Countdown

void TfrmDeclareFeedback::StartCountdown() { StartFeedbackCountdown(WaitSeconds, btnHQFK, tmrSBFK); }

void TfrmDeclareFeedback::tmrSBFKTimer(TObject*) {
    // Works on the same WaitSeconds and timer that StartCountdown hands to its helper, so a new
    // start and the running ticks share one count.
    FeedbackCountdownTick(WaitSeconds, lblTime, btnFSSB, btnHQFK, tmrSBFK);
}

// ---------------------------------------------------------------------------
// The export

void ShowZDGXHLDeclareFeedback(uintptr_t AppHandle, intptr_t Parent, const char* const* ParamsRef) {
    // The outer guard covers starting the debug session and the trace; the inner one covers
    // building the page while the trace is still open.
    LogExceptions("ShowZDGXHLDeclareFeedback", [&] {
        DebugStartSession();
        TTraceScope Trace("ShowZDGXHLDeclareFeedback");
        LogExceptions("ShowZDGXHLDeclareFeedback", [&] {
            DebugBeginFunction(ModuleLibText([](char* B, int32_t N) { return GetCurFuncCode(B, N); }), String(), 0);
            // Set before the page is created, so that its windows belong to the host's application
            // window.
            Application->SetHandle(static_cast<HWND>(AppHandle));
            // Not kept: once the host holds the page nothing here reads it again.
            auto* Page = New<TfrmDeclareFeedback>(Application);
            // A null at either level of the pointer gives empty parameters.
            String Params = ParamsRef && *ParamsRef ? String(*ParamsRef) : String();
            // The text behind c_str lives only until this block ends, so it is good for the
            // duration of this call and no longer.
            ModuleFormShowProc(Parent, static_cast<TCustomForm*>(Page), Params.c_str(), 0, 0, 0, 1);
        });
    });
}
