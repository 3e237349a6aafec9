/*
 * Shows the month's dividend tax summary rows with the state of their declarations, and downloads,
 * exports, prints and sends them and fetches the tax office's feedback. Showing the page starts a
 * short timer whose tick loads Items and Infos through the manager; ShowVstData then fills the
 * grid, and the cell, colour and sort handlers read each row back from its node. The grid's rows
 * are bare pointers into Items, so they are cleared before Items is loaded again. The search row
 * writes its filter into the shared Condition, which Query passes to both loads. Sending and
 * fetching feedback start a countdown on a second timer and then query again.
 */
#include "f_FrmZDGXHLTaxHZ.h"

#include <filesystem>

#include "Dialogs.h"
#include "Gbk.h"
#include "ModuleLib.h"
#include "Owned.h"
#include "SysUtils.h"
#include "TalvenorExports.h"
#include "f_BaseFuncIntf.h"
#include "f_CommandButton.h"
#include "f_DebugIntf.h"
#include "f_FeedbackCountdown.h"
#include "f_FormLayout.h"
#include "f_FramedReport.h"
#include "f_ModuleUtils.h"
#include "f_PageKit.h"
#include "f_PictureCatalogue.h"
#include "f_PropValue.h"
#include "f_UIIntf.h"

namespace {

constexpr const char* CRLF = "\r\n";
constexpr const char* BusinessFont = "微软雅黑";
constexpr const char* PageTag = "[Tfrm_ZDGXHLTaxHZ]";
constexpr TColor Grey = TColorValue(0xE0E0E0);
// The title panel holds the 87 pixel command area: at 95 high only 8 pixels remain for the search
// row, whose edits start at 8, while 125 leaves 38 and brings them into view. Moving the search
// controls or resizing vrelpnlOperate means adjusting these heights too.
constexpr int TitleClosed = 95, TitleOpen = 125, HintStripHeight = 33;

// Without the UI service the message goes to the log, so it is not lost.
void Say(const String& Text) {
    if (IntfPtr<IUIService> UI = UIService())
        UI->ShowMessage(Text, String());
    else
        LogError(PageTag + Text, String(), 0);
}

// A null manager gives a null result, which lets the export's exception handler call this even
// when the manager was never obtained.
IntfPtr<IResultInfo> LastResultOf(IZDGXHLTaxHZMgr* Mgr) {
    IntfPtr<IResultInfo> R;
    if (Mgr) Mgr->GetLastResult(R);
    return R;
}

// Returns an empty text when there is no manager or no last result. The text belongs to the
// manager's latest operation, so read it before calling the manager again.
String LastText(IZDGXHLTaxHZMgr* Mgr) {
    String Text;
    if (IntfPtr<IResultInfo> R = LastResultOf(Mgr)) R->GetText(Text);
    return Text;
}

// Copies the list into a vector of typed references. Items that do not support T are left out, so
// the vector can be shorter than GetCount, and a null list gives an empty vector. As the vector
// holds its own references, callers can loop over it while filling another list.
template <class T>
std::vector<IntfPtr<T>> ListOf(IItems* List) {
    std::vector<IntfPtr<T>> Out;
    if (!List) return Out;
    for (Integer I = 0, N = List->GetCount(); I < N; ++I) {
        IntfPtr<IInterface> Item;
        List->GetItem(I, Item);
        IntfPtr<T> Typed;
        if (Supports(Item, Typed)) Out.push_back(Typed);
    }
    return Out;
}

bool HasRows(IItems* List) { return List && List->GetCount() > 0; }

// Mgr must not be null here; the callers test it first. The result can still be null, which is
// logged, so callers test that as well before adding to it.
IntfPtr<IZDGXHLHZDeclareInfos> NewList(IZDGXHLTaxHZMgr* Mgr) {
    IntfPtr<IZDGXHLHZDeclareInfos> L;
    Mgr->NewDeclareInfos(L);
    if (!L) LogError("[ZDGXHLTaxHZMgr.NewDeclareInfos]未能创建申报信息列表", String(), 0);
    return L;
}

String CurrentPeriod() {
    String Period;
    if (IntfPtr<IPeriodInfo> P = PeriodInfo()) P->GetCurrentPeriod(Period);
    return Period;
}

// Text starts as the raw period, so without the base functions the label still shows the
// unformatted period instead of nothing. With them, May 2017 reads 2017年05月.
String MonthText() {
    String Period = CurrentPeriod(), Text = Period;
    if (IntfPtr<IBaseFuncs> F = BaseFuncs()) F->FormatPeriod(Period, "yyyy年MM月", Text);
    return Text;
}

// The grid's text key: GBK bytes ("?" for what GBK lacks) with a..z upper-cased,
// compared as unsigned bytes.
String TextKey(const String& Utf8) {
    // Example: "abc" and "ABC" both give "ABC", so the sort treats them as equal.
    String G = GbkEncodeLossy(Utf8);
    for (char& C : G)
        if (C >= 'a' && C <= 'z') C = static_cast<char>(C - 'a' + 'A');
    return G;
}

// Reduces a difference or a string comparison to -1, 0 or 1, the form CompareNodes returns to the
// tree.
int Sign(int V) { return V < 0 ? -1 : V > 0 ? 1 : 0; }

// The amount of a numeric column's key; false for the other keys.
bool AmountOf(IZDGXHLTaxHZItem* I, const String& Key, Currency& Value) {
    // These keys are the field names given in InitColumns. A numeric column added there needs a
    // branch here, otherwise its cells stay empty and its sort falls back to comparing text.
    if (Key == "SRE") Value = I->GetSRE();
    else if (Key == "MSSD") Value = I->GetMSSD();
    else if (Key == "ZYKCJZE") Value = I->GetZYKCJZE();
    else if (Key == "YNSSDE") Value = I->GetYNSSDE();
    else if (Key == "SL") Value = I->GetSL();
    else if (Key == "YNSE") Value = I->GetYNSE();
    else if (Key == "YINGKJSE") Value = I->GetYINGKJSE();
    else return false;
    return true;
}

// A negative height gives the character height in pixels without the internal leading, as usual
// for VCL fonts.
void SetFontOf(TFont* F, const char* Name, int Height, TColor Color) {
    F->SetName(Name);
    F->SetHeight(Height);
    F->SetColor(Color);
}

TVrelPanel* MakeWhitePanel(TComponent* Owner, TWinControl* Parent, const char* Name, TAlign Align) {
    TVrelPanel* P = MakePanel(Owner, Parent, Name, Align);
    P->SetColor(clWhite);
    P->SetBorderOuter(fsNone);
    return P;
}

void Frame(TVrelPanel* P, TColor Color, TSides Sides) {
    P->SetBorderOuter(fsFlat);
    P->SetFlatColor(Color);
    P->SetFlatColorAdjustment(0);
    P->SetBorderColor(Color);
    P->SetBorderSides(Sides);
}

// An empty, transparent label that reserves space at one edge. Size is its height for top and
// bottom and its width otherwise; the other dimension follows from the alignment. AutoSize is
// switched off first so that the empty caption does not decide the size.
TLabel* MakeMargin(TComponent* Owner, TWinControl* Parent, const char* Name, TAlign Align, int Size) {
    TLabel* L = MakeLabel(Owner, Parent, Name, 0, 0, String());
    L->SetAutoSize(false);
    L->SetTransparent(true);
    L->SetAlign(Align);
    if (Align == alTop || Align == alBottom)
        L->SetHeight(Size);
    else
        L->SetWidth(Size);
    return L;
}

}  // namespace

// ---------------------------------------------------------------------------
// Layout

void Tfrm_ZDGXHLTaxHZ::ReadLayout() {
    // The inherited layout runs first, because ModuleToolbar is used below without being created
    // here.
    Tfrm_DKDJCustomForm::ReadLayout();
    SetName("frm_ZDGXHLTaxHZ");
    SetCaption("上市公司股息红利报表申报确认");
    SetClientWidth(1100);
    SetClientHeight(600);
    SetColor(clWhite);
    // The inherited toolbar is collapsed to no height, since this page has its own command row.
    // With AutoSize on, the toolbar could take its height back.
    ModuleToolbar->SetAutoSize(false);
    ModuleToolbar->SetHeight(0);

    lblTop = MakeMargin(this, this, "lblTop", alTop, 13);
    // An invisible control takes no part in alignment, so these 13 pixels are not reserved while
    // the label is hidden.
    lblTop->SetVisible(false);
    lblBottom = MakeMargin(this, this, "lblBottom", alBottom, 13);
    lblLeft = MakeMargin(this, this, "lblLeft", alLeft, 12);
    lblRight = MakeMargin(this, this, "lblRight", alRight, 6);

    vrelpnlBody = MakeWhitePanel(this, this, "vrelpnlBody", alClient);
    Frame(vrelpnlBody, Grey, TSides{sdLeft, sdRight, sdBottom});

    vrelpnlTitle = MakeWhitePanel(this, vrelpnlBody, "vrelpnlTitle", alTop);
    vrelpnlTitle->SetHeight(TitleClosed);
    Frame(vrelpnlTitle, Grey, TSides{sdTop, sdBottom});
    vrelpnlOperate = MakeWhitePanel(this, vrelpnlTitle, "vrelpnlOperate", alTop);
    vrelpnlOperate->SetHeight(87);
    lbl_NY = MakeLabel(this, vrelpnlOperate, "lbl_NY", 8, 8, String());
    SetFontOf(lbl_NY->GetFont(), BusinessFont, -19, TColorValue(0x469DE6));
    lblBBInfo = MakeLabel(this, vrelpnlOperate, "lblBBInfo", 120, 11, "上市公司股息红利报表申报确认");
    SetFontOf(lblBBInfo->GetFont(), BusinessFont, -14, clGray);

    vrelpnlTool = MakeWhitePanel(this, vrelpnlOperate, "vrelpnlTool", alBottom);
    vrelpnlTool->SetHeight(40);
    Frame(vrelpnlTool, TColorValue(0xD9D9D9), TSides{sdTop, sdBottom});
    btn_Download = MakeCommandButton(this, vrelpnlTool, "btn_Download", 12, 6, 67, "下载", "glyph_download");
    btn_Download->OnClick = TNotifyEvent(this, &Tfrm_ZDGXHLTaxHZ::btn_DownloadClick);
    btn_Export = MakeCommandButton(this, vrelpnlTool, "btn_Export", 88, 6, 67, "导出", "glyph_export");
    btn_Export->OnClick = TNotifyEvent(this, &Tfrm_ZDGXHLTaxHZ::btn_ExportClick);
    btn_Print = MakeCommandButton(this, vrelpnlTool, "btn_Print", 164, 6, 67, "打印", "glyph_print");
    btn_Print->OnClick = TNotifyEvent(this, &Tfrm_ZDGXHLTaxHZ::btn_PrintClick);
    btnFSSB = MakeCommandButton(this, vrelpnlTool, "btnFSSB", 240, 6, 105, "发送申报", "glyph_send");
    btnFSSB->OnClick = TNotifyEvent(this, &Tfrm_ZDGXHLTaxHZ::btnFSSBClick);
    btnHQFK = MakeCommandButton(this, vrelpnlTool, "btnHQFK", 354, 6, 105, "获取反馈", "glyph_feedback");
    btnHQFK->OnClick = TNotifyEvent(this, &Tfrm_ZDGXHLTaxHZ::btnHQFKClick);
    btnSearch = MakeCommandButton(this, vrelpnlTool, "btnSearch", 468, 6, 111, "展开查询条件", "search_open", "宋体");
    btnSearch->OnClick = TNotifyEvent(this, &Tfrm_ZDGXHLTaxHZ::btnSearchClick);
    // The two hidden images only store the pictures that SetSearchPanle puts on btnSearch, one for
    // each state of the search row.
    img_Close = MakeAt<TImage>(this, vrelpnlTool, "img_Close", 600, 10, 18, 18);
    img_Close->SetVisible(false);
    img_Close->GetPicture()->SetGraphic(TPictureCatalogue::Png("search_close"));
    img_Open = MakeAt<TImage>(this, vrelpnlTool, "img_Open", 620, 10, 18, 18);
    img_Open->SetVisible(false);
    img_Open->GetPicture()->SetGraphic(TPictureCatalogue::Png("search_open"));
    lblTime = MakeLabel(this, vrelpnlTool, "lblTime", 802, 16, String());
    lblTime->SetTransparent(true);
    SetFontOf(lblTime->GetFont(), "宋体", -12, clBlack);

    MakeMargin(this, vrelpnlTitle, "lblSearchLeft", alLeft, 9);
    MakeMargin(this, vrelpnlTitle, "lblSearchRight", alRight, 9);
    vrelpnlpnl2 = MakeWhitePanel(this, vrelpnlTitle, "vrelpnlpnl2", alClient);
    Frame(vrelpnlpnl2, Grey, TSides{sdBottom});
    lbl3 = MakeLabel(this, vrelpnlpnl2, "lbl3", 2, 10, "申报状态：");
    cmbSbzt = MakeAt<TXPQuomarComboBox>(this, vrelpnlpnl2, "cmbSbzt", 62, 8, 175, 22);
    // As a pure drop-down list it accepts no typed text, so MakeCondition can rely on the item
    // index to tell a chosen state from no filter.
    cmbSbzt->SetStyle(xcsDropDownList);
    cmbSbzt->SetMaxLength(7);
    lbl2 = MakeLabel(this, vrelpnlpnl2, "lbl2", 243, 10, "主管税务机关：");
    edtZGSWJG = MakeAt<TXPQuomaEdit>(this, vrelpnlpnl2, "edtZGSWJG", 330, 8, 179, 19);
    vrelpnl1 = MakeWhitePanel(this, vrelpnlpnl2, "vrelpnl1", alNone);
    // The button box starts where the edit ends: 330 + 179 = 509. Moving or widening edtZGSWJG
    // means moving this box as well.
    vrelpnl1->SetBounds(509, 8, 22, 22);
    btn2 = MakeAt<TPNGImageButton>(this, vrelpnl1, "btn2", 1, 1, 20, 20);
    btn2->SetPngImg(TPictureCatalogue::Png("dropdown_arrow"));
    lbl1 = MakeLabel(this, vrelpnlpnl2, "lbl1", 538, 10, "上市公司名称：");
    edtSSGSMC = MakeAt<TXPQuomaEdit>(this, vrelpnlpnl2, "edtSSGSMC", 622, 8, 175, 19);
    btnQry = MakeCommandButton(this, vrelpnlpnl2, "btnQry", 841, 4, 66, "查询", "glyph_query", "宋体");
    btnQry->OnClick = TNotifyEvent(this, &Tfrm_ZDGXHLTaxHZ::btnQryClick);
    btnReSet = MakeCommandButton(this, vrelpnlpnl2, "btnReSet", 916, 4, 66, "重置", "glyph_reset", "宋体");
    btnReSet->OnClick = TNotifyEvent(this, &Tfrm_ZDGXHLTaxHZ::btnReSetClick);

    MakeMargin(this, vrelpnlBody, "lblInfoTop", alTop, 11);
    MakeMargin(this, vrelpnlBody, "lblInfoLeft", alLeft, 11);
    MakeMargin(this, vrelpnlBody, "lblInfoRight", alRight, 11);
    MakeMargin(this, vrelpnlBody, "lblInfoBottom", alBottom, 11);
    vrelpnlInfo = MakeWhitePanel(this, vrelpnlBody, "vrelpnlInfo", alClient);
    Frame(vrelpnlInfo, Grey, TSides{sdLeft, sdRight, sdBottom});
    vrelpnlpnl5 = MakeWhitePanel(this, vrelpnlInfo, "vrelpnlpnl5", alTop);
    // The hint strip starts collapsed; UpdateHintStrip gives it its height once the rows are
    // known.
    vrelpnlpnl5->SetHeight(0);
    img2 = MakeAt<TImage>(this, vrelpnlpnl5, "img2", 17, 5, 16, 20);
    img2->GetPicture()->SetGraphic(TPictureCatalogue::Png("hint_icon"));
    lblHint = MakeLabel(this, vrelpnlpnl5, "lblHint", 40, 5,
                        "红色背景标识的数据行缺少上市公司信息，请先在【上市公司信息登记】功能中补充完整，否则将影响后续申报。");
    lblHint->SetAutoSize(false);
    lblHint->SetBounds(40, 5, 600, 17);
    SetFontOf(lblHint->GetFont(), BusinessFont, -12, clBlack);

    // Position and size here are placeholders. The list stays hidden until the picker opens it, at
    // the point that the Place function in MakePicker returns.
    pnlListBox = MakeAt<TVrelPanel>(this, vrelpnlBody, "pnlListBox", 0, 0, 10, 10);
    pnlListBox->SetVisible(false);
    Frame(pnlListBox, clSilver, TSides{sdLeft, sdTop, sdRight, sdBottom});
    lstSWJG = Make<TListBox>(this, pnlListBox, "lstSWJG");
    lstSWJG->SetAlign(alClient);
    lstSWJG->SetBorderStyle(bsNone);
    lstSWJG->SetItemHeight(17);
    SetFontOf(lstSWJG->GetFont(), BusinessFont, -12, clBlack);

    // Both timers start disabled. tmrInit is used as a one-shot that delays the first load until
    // the page has been shown; tmrSBFK ticks once a second for the countdown.
    tmrInit = New<TTimer>(this);
    tmrInit->SetName("tmrInit");
    tmrInit->SetEnabled(false);
    tmrInit->SetInterval(100);
    tmrInit->SetOnTimer(TNotifyEvent(this, &Tfrm_ZDGXHLTaxHZ::tmrInitTimer));
    tmrSBFK = New<TTimer>(this);
    tmrSBFK->SetName("tmrSBFK");
    tmrSBFK->SetEnabled(false);
    tmrSBFK->SetInterval(1000);
    tmrSBFK->SetOnTimer(TNotifyEvent(this, &Tfrm_ZDGXHLTaxHZ::tmrSBFKTimer));
}

// ---------------------------------------------------------------------------
// Creation and showing

void Tfrm_ZDGXHLTaxHZ::FormCreate(TObject* Sender) {
    Tfrm_DKDJCustomForm::FormCreate(Sender);
    TTraceScope Trace("Tfrm_ZDGXHLTaxHZ.FormCreate");
    LogExceptions("Tfrm_ZDGXHLTaxHZ.FormCreate", [this] {
        SearchOpen = false;
        // Without the manager Condition stays null. MakeCondition then returns null and the
        // queries run unfiltered.
        if (IntfPtr<IZDGXHLQYXXMgr> Q = ZDGXHLQYXXMgr()) Q->NewCondition(Condition);
        // The grid is deleted by hand in FormDestroy, so it must exist before InitColumns and
        // before any handler that tests Grid.
        Grid = new TVSTGridViewer(vrelpnlInfo);
        Grid->GetEvents()->SetOnGetCellText(TVSTGetCellTextEvent(this, &Tfrm_ZDGXHLTaxHZ::GetCellText));
        TVirtualStringTree* T = Grid->GetFrame()->vstMain;
        T->OnBeforeCellPaint = TVTBeforeCellPaintEvent(this, &Tfrm_ZDGXHLTaxHZ::vstMainBeforeCellPaint);
        T->OnAfterCellPaint = TVTAfterCellPaintEvent(this, &Tfrm_ZDGXHLTaxHZ::vstMainAfterCellPaint);
        Grid->SetValueObject(IntfPtr<IPropValueObject>(New<TBusinessValueObject>()));
        T->OnCompareNodes = TVTCompareEvent(this, &Tfrm_ZDGXHLTaxHZ::CompareNodes);
        Grid->GetOptions()->SetSortable(true);
        Grid->SetStyle(gstFlat);
        InitColumns();
        MakePicker();
        StateList = new TStringList;
        // The order matters twice. It is the order of the drop-down, where index 0 means no state
        // filter, and the position of each text is the rank StateRank sorts by. Inserting or
        // moving a text changes the sort order of the grid.
        for (const char* S : {NoStateFilter, NotDeclared, "申报失败", "申报处理中", "申报成功", "作废成功未申报"})
            StateList->Add(S);
    });
}

void Tfrm_ZDGXHLTaxHZ::MakePicker() {
    TTaxAuthorityPickerSetup S;
    S.Owner = "Tfrm_ZDGXHLTaxHZ";
    // -1 reports that the names could not be loaded because the manager is missing, as distinct
    // from a count of zero.
    S.LoadNames = [](TStrings* Names) -> Integer {
        IntfPtr<IZDGXHLQYXXMgr> Q = ZDGXHLQYXXMgr();
        return Q ? Q->GetTaxAuthorityNames(Names) : -1;
    };
    S.Edit = edtZGSWJG;
    S.Button = btn2;
    S.ButtonBox = vrelpnl1;
    S.ListPanel = pnlListBox;
    S.List = lstSWJG;
    S.Host = vrelpnlBody;
    // The point just below the edit, measured through the search panel. With the panel at 9, 87
    // and the edit at 330, 8 with height 19, it is 339, 114.
    S.Place = [this] {
        return TPoint{vrelpnlpnl2->GetLeft() + edtZGSWJG->GetLeft(),
                      vrelpnlpnl2->GetTop() + edtZGSWJG->GetTop() + edtZGSWJG->GetHeight()};
    };
    S.Leave = TPickerLeave::KeepText;
    // The typed text stays in the edit and becomes the filter again at the next query.
    S.OnLeftWithoutPick = [this] {
        // Only the stored authority is dropped here; the edit's text is read again by
        // MakeCondition.
        if (Condition) Condition->SetZGSWJGMC(nullptr);
    };
    S.ButtonOpens = false;
    Picker = New<TTaxAuthorityPicker>(this, std::move(S));
}

void Tfrm_ZDGXHLTaxHZ::FormDestroy(TObject* Sender) {
    // The grid goes before its panel.
    delete Grid;
    // Cleared because the handlers test Grid before using it, so a late call after this point
    // returns early.
    Grid = nullptr;
    delete StateList;
    StateList = nullptr;
    Tfrm_DKDJCustomForm::FormDestroy(Sender);
}

// Two lookups depend on this table. GetCellText finds the value by the caption, so renaming a
// caption without changing it there leaves the cells empty. CompareNodes and AmountOf use the
// field name; a column with an empty one, such as 反馈详情, is not sorted at all.
void Tfrm_ZDGXHLTaxHZ::InitColumns() {
    TTraceScope Trace("Tfrm_ZDGXHLTaxHZ.InitColumns");
    LogExceptions("Tfrm_ZDGXHLTaxHZ.InitColumns", [this] {
        static const TPageColumn Defs[] = {
            {"申报状态", "SBZT", true, 80, taCenter, srtText, skNone},
            {"反馈详情", "", true, 80, taCenter, srtText, skNone},
            {"是否沪港通", "", true, 80, taCenter, srtText, skCount},
            {"是否明细申报", "SFMXSB", true, 90, taCenter, srtText, skNone},
            {"主管税务机关", "ZGSWJGMC", true, 100, taCenter, srtText, skNone},
            {"上市公司名称", "SSGSMC", true, 110, taCenter, srtText, skNone},
            {"上市公司纳税人识别号", "SSGSNSRSBH", true, 140, taLeftJustify, srtText, skNone},
            {"收入额", "SRE", false, 100, taCenter, srtNumeric, skSum},
            {"免税所得", "MSSD", false, 100, taCenter, srtNumeric, skSum},
            {"准予扣除的捐赠额", "ZYKCJZE", false, 120, taCenter, srtNumeric, skSum},
            {"应纳税所得额", "YNSSDE", false, 100, taCenter, srtNumeric, skSum},
            {"税率", "SL", false, 90, taCenter, srtNumeric, skNone},
            {"应纳税额", "YNSE", false, 100, taCenter, srtNumeric, skSum},
            {"应扣缴税额", "YINGKJSE", false, 90, taCenter, srtNumeric, skSum},
        };
        BuildPageColumns(Grid, Defs, {"ZYKCJZE", "合计数据：0", taCenter});
    });
}

// The load is not done here but in the timer's tick, so the form appears first. Until then InitUI
// keeps the row commands disabled if no rows have been loaded.
void Tfrm_ZDGXHLTaxHZ::FormShow(TObject* Sender) {
    Tfrm_DKDJCustomForm::FormShow(Sender);
    InitUI();
    SetSearchPanle(false);
    cmbSbzt->GetItems()->Clear();
    if (StateList) cmbSbzt->GetItems()->Assign(StateList);
    if (cmbSbzt->GetItems()->GetCount() > 0) cmbSbzt->SetItemIndex(0);
    tmrInit->SetEnabled(true);
}

// Called when the page is shown and after each fill of the grid, so the buttons follow the current
// contents of Items. Export, print, send and feedback all need at least one row.
void Tfrm_ZDGXHLTaxHZ::InitUI() {
    lbl_NY->SetCaption(MonthText());
    bool Rows = HasRows(Items.get());
    btn_Export->SetEnabled(Rows);
    btn_Print->SetEnabled(Rows);
    btnFSSB->SetEnabled(Rows);
    // A running countdown keeps it disabled: only its end enables it.
    btnHQFK->SetEnabled(Rows && !tmrSBFK->GetEnabled());
}

// SearchOpen does more than steer the layout: while the row is closed, MakeCondition returns null
// and a query loads the whole month, even if the edits still hold text. The stored Condition keeps
// its last values.
void Tfrm_ZDGXHLTaxHZ::SetSearchPanle(bool Open) {
    SearchOpen = Open;
    btnSearch->SetToggled(Open);
    vrelpnlTitle->SetHeight(Open ? TitleOpen : TitleClosed);
    btnSearch->SetCaption(Open ? "收折查询条件" : "展开查询条件");
    btnSearch->SetGlyphPicture((Open ? img_Close : img_Open)->GetPicture());
}

// ---------------------------------------------------------------------------
// Loading

void Tfrm_ZDGXHLTaxHZ::ForgetRows() {
    if (!Grid) return;
    // EndLoad runs through TFinally, so the grid leaves its loading state even when clearing or
    // refreshing throws.
    Grid->BeginLoad();
    TFinally End([this] { Grid->EndLoad(); });
    Grid->GetRows()->Clear();
    Grid->RefreshData();
}

void Tfrm_ZDGXHLTaxHZ::tmrInitTimer(TObject*) {
    // Switched off first, because the message boxes and progress below can process messages, and a
    // timer still running would start a second load inside this one.
    tmrInit->SetEnabled(false);
    IntfPtr<IZDGXHLTaxHZMgr> Mgr = ZDGXHLTaxHZMgr();
    if (!Mgr || !Grid) return;
    // The loads below replace the items the grid's rows point at.
    ForgetRows();
    // The first load passes no condition, so it covers the whole month whatever the search row
    // holds.
    if (!Mgr->LoadItems(Items, nullptr, PageProgress().get())) {
        Say(LastText(Mgr.get()));
        return;
    }
    if (!Mgr->LoadDeclareInfos(Infos, nullptr)) {
        Say(LastText(Mgr.get()));
        return;
    }
    if (HasRows(Items.get())) {
        IntfPtr<IZDGXHLHZDeclareInfos> Pending = PendingFeedback();
        // A failed feedback is reported but does not end the load: the rows are still shown, with
        // the states known so far.
        if (HasRows(Pending.get()) && !Mgr->Feedback(Pending.get(), PageProgress().get())) Say(LastText(Mgr.get()));
    } else {
        IntfPtr<IUIService> UI = UIService();
        if (!UI) return;
        // An answer of 2 leaves the page empty and starts no download; any other answer goes on to
        // it.
        if (UI->Ask("您本月尚未下载上市公司股息红利表汇总数据，是否自动下载？", String()) == 2) return;
        if (!Mgr->Download(Items, PageProgress().get())) {
            ShowResultInfo("数据下载", LastResultOf(Mgr.get()).get(), "关闭");
            return;
        }
        Say(MonthText() + "上市公司股息红利表汇总数据下载成功。");
    }
    // The hint strip and the grid both read Items, so they come after a possible download. The
    // sort comes last, since it needs the nodes ShowVstData creates.
    UpdateHintStrip();
    ShowVstData();
    Grid->GetFrame()->vstMain->SortTree(0, sdDescending);
}

void Tfrm_ZDGXHLTaxHZ::UpdateHintStrip() {
    // An empty list needs its own test, because AllRegistered is false for it. No rows gives
    // height 0, rows that all pass give 0, and one row that fails gives 33.
    vrelpnlpnl5->SetHeight(!HasRows(Items.get()) || AllRegistered() ? 0 : HintStripHeight);
}

// Collects the declarations in state 2, the same state that blocks a download in CanDownload. The
// result can be null or an empty list, so the caller asks HasRows, which covers both.
IntfPtr<IZDGXHLHZDeclareInfos> Tfrm_ZDGXHLTaxHZ::PendingFeedback() {
    if (!HasRows(Infos.get())) return nullptr;
    IntfPtr<IZDGXHLTaxHZMgr> Mgr = ZDGXHLTaxHZMgr();
    if (!Mgr) return nullptr;
    IntfPtr<IZDGXHLHZDeclareInfos> List = NewList(Mgr.get());
    if (!List) return nullptr;
    for (auto& Info : ListOf<IZDGXHLHZDeclareInfo>(Infos.get()))
        if (Info->GetState() == 2) List->Add(Info.get());
    return List;
}

bool Tfrm_ZDGXHLTaxHZ::AllRegistered() {
    if (!HasRows(Items.get())) return false;
    // Only rows with SFHGT 0 need a register key here; one such row without a key is enough for
    // false.
    for (auto& I : ListOf<IZDGXHLTaxHZItem>(Items.get()))
        if (I->GetSFHGT() == 0 && I->GetRegisterKey().empty()) return false;
    return true;
}

// Returns the shared Condition filled from the search row, not a copy: the caller only borrows it,
// and the values stay stored for ConditionIsEmpty. Null means no filter.
IZDGXHLQYXXCondition* Tfrm_ZDGXHLTaxHZ::MakeCondition() {
    if (!SearchOpen || !Condition) return nullptr;
    Condition->SetZGSWJGMC(Trim(edtZGSWJG->GetText()).c_str());
    Condition->SetSSGSMC(Trim(edtSSGSMC->GetText()).c_str());
    if (cmbSbzt->GetItemIndex() > 0)
        Condition->SetSBZT(cmbSbzt->GetText().c_str());
    else
        Condition->SetSBZT(nullptr);
    // Index 0 must clear the state explicitly, otherwise the state of an earlier query would
    // remain in the shared object.
    return Condition.get();
}

// Reloads rows and declarations with the same condition, so that both lists cover the same
// selection. The tree and the row list are emptied before LoadItems, because their pointers refer
// to the items being replaced.
void Tfrm_ZDGXHLTaxHZ::Query() {
    IntfPtr<IZDGXHLTaxHZMgr> Mgr = ZDGXHLTaxHZMgr();
    if (!Mgr || !Grid) return;
    TVirtualStringTree* T = Grid->GetFrame()->vstMain;
    T->BeginUpdate();
    {
        // The inner block ends the tree's update before ShowVstData starts its own loading
        // bracket.
        TFinally End([T] { T->EndUpdate(); });
        IZDGXHLQYXXCondition* C = MakeCondition();
        T->Clear();
        Grid->GetRows()->Clear();
        // What a failed load leaves in the lists is shown.
        Mgr->LoadItems(Items, C, PageProgress().get());
        Mgr->LoadDeclareInfos(Infos, C);
    }
    ShowVstData();
}

void Tfrm_ZDGXHLTaxHZ::ShowVstData() {
    if (!Grid) return;
    Grid->BeginLoad();
    TFinally End([this] { Grid->EndLoad(); });
    LogExceptions("Tfrm_ZDGXHLTaxHZ.ShowVstData", [this] {
        TList* Rows = Grid->GetRows();
        Rows->Clear();
        // The grid gets plain pointers and the vector's references end with this loop. From then
        // on only Items keeps the objects alive, which is why it must not be replaced while rows
        // are shown.
        for (auto& I : ListOf<IZDGXHLTaxHZItem>(Items.get())) Rows->Add(InterfaceToPointer(I));
        Grid->RefreshData();
        InitUI();
    });
}

// ---------------------------------------------------------------------------
// Cells, colours and sorting

IZDGXHLTaxHZItem* Tfrm_ZDGXHLTaxHZ::ItemOf(PVirtualNode Node) const {
    // Each node's data is a slot holding the row's interface pointer. The returned pointer is
    // borrowed and stays valid only as long as Items holds the object, so callers use it at once
    // and do not store it.
    if (!Node || !Grid) return nullptr;
    auto* Slot = static_cast<Pointer*>(Grid->GetFrame()->vstMain->GetNodeData(Node));
    if (!Slot || !*Slot) return nullptr;
    IntfPtr<IZDGXHLTaxHZItem> Item;
    if (!Supports(static_cast<IInterface*>(*Slot), Item)) return nullptr;
    // The list keeps the reference.
    return Item.get();
}

// Null when there is no row, no manager or no matching declaration. The callers show or rank such
// a row as not declared.
IntfPtr<IZDGXHLHZDeclareInfo> Tfrm_ZDGXHLTaxHZ::DeclarationOf(IZDGXHLTaxHZItem* Item) {
    IntfPtr<IZDGXHLHZDeclareInfo> Info;
    if (!Item) return Info;
    if (IntfPtr<IZDGXHLTaxHZMgr> Mgr = ZDGXHLTaxHZMgr()) Mgr->FindDeclareInfo(Infos.get(), Item, Info);
    return Info;
}

// The rank is the position of the state text in StateList: not declared is 1, 申报失败 is 2, 申报成功 is
// 4. A text that is not in the list gives -1.
int Tfrm_ZDGXHLTaxHZ::StateRank(IZDGXHLTaxHZItem* Item) {
    IntfPtr<IZDGXHLHZDeclareInfo> Info = DeclarationOf(Item);
    String Text = Info ? Info->GetStateText() : String(NotDeclared);
    return StateList ? StateList->IndexOf(Text) : -1;
}

// Chooses the value by the column's caption and leaves the cell empty for a missing row, a column
// out of range or a key AmountOf does not know. The two declaration columns look the declaration
// up on each call, so they show its current state.
void Tfrm_ZDGXHLTaxHZ::GetCellText(void*, void* Item, Integer, Integer Column, String& CellText) {
    CellText.clear();
    if (!Item || !Grid || Column < 0 || Column >= Grid->GetColumns()->GetCount()) return;
    IntfPtr<IZDGXHLTaxHZItem> I;
    if (!Supports(static_cast<IInterface*>(Item), I)) return;
    const String& Caption = Grid->GetColumns()->GetItem(Column)->GetCaption();
    if (Caption == "申报状态" || Caption == "反馈详情") {
        IntfPtr<IZDGXHLHZDeclareInfo> Info = DeclarationOf(I.get());
        if (Caption == "申报状态")
            CellText = Info ? Info->GetStateText() : String(NotDeclared);
        else if (Info)
            CellText = Info->GetFeedbackText();
    } else if (Caption == "是否沪港通") {
        CellText = I->GetSFHGT() == 1 ? "是" : "否";
    } else if (Caption == "是否明细申报") {
        CellText = I->GetSFMXSB() == 1 ? "是" : "否";
    } else if (Caption == "主管税务机关") {
        CellText = I->GetZGSWJGMC();
    } else if (Caption == "上市公司名称") {
        CellText = I->GetSSGSMC();
    } else if (Caption == "上市公司纳税人识别号") {
        CellText = I->GetSSGSNSRSBH();
    } else if (Caption == "税率") {
        // The rate is stored as a fraction, so 0.1 becomes 10.00%. This branch must stay ahead of
        // the general one, where AmountOf also knows SL and would print 0.10.
        CellText = FormatCurr("0.00", I->GetSL() * Currency(100)) + "%";
    } else {
        Currency Value;
        if (AmountOf(I.get(), Grid->GetColumns()->GetItem(Column)->GetFieldName(), Value))
            CellText = FormatCurr("0.00", Value);
    }
}

void Tfrm_ZDGXHLTaxHZ::vstMainBeforeCellPaint(TBaseVirtualTree*, TCanvas* TargetCanvas, PVirtualNode Node,
                                              TColumnIndex, TRect CellRect) {
    IZDGXHLTaxHZItem* Item = ItemOf(Node);
    if (!Item) return;
    TargetCanvas->GetBrush()->SetStyle(bsSolid);
    // The register key decides the colour, as it decides the first sort group in CompareNodes, so
    // the coloured rows stand together after sorting.
    TargetCanvas->GetBrush()->SetColor(Item->GetRegisterKey().empty() ? UnregisteredColor : clWhite);
    TargetCanvas->FillRect(CellRect);
}

void Tfrm_ZDGXHLTaxHZ::vstMainAfterCellPaint(TBaseVirtualTree*, TCanvas* TargetCanvas, PVirtualNode, TColumnIndex,
                                             TRect) {
    TargetCanvas->GetFont()->SetName(BusinessFont);
}

// Sorts in three steps: rows without a register key against rows with one, then the declaration
// state, then the clicked column. The first two steps apply to each column that has a field name,
// so a click sorts within these groups. The signs are chosen for the descending sort the page
// starts with.
void Tfrm_ZDGXHLTaxHZ::CompareNodes(TBaseVirtualTree* Sender, PVirtualNode Node1, PVirtualNode Node2,
                                    TColumnIndex Column, int& Result) {
    Result = 0;
    if (!Grid || Column < 0 || Column >= Grid->GetColumns()->GetCount()) return;
    TVSTColumn* C = Grid->GetColumns()->GetItem(Column);
    const String& Key = C->GetFieldName();
    if (Key.empty()) return;
    PVirtualNode Root = Sender->GetRootNode();
    // Only top-level nodes carry rows to compare; for others the result stays 0.
    if (!Node1 || !Node2 || Node1->Parent != Root || Node2->Parent != Root) return;
    IZDGXHLTaxHZItem* I1 = ItemOf(Node1);
    IZDGXHLTaxHZItem* I2 = ItemOf(Node2);
    if (!I1 || !I2) return;
    String K1 = I1->GetRegisterKey(), K2 = I2->GetRegisterKey();
    if (K1.empty() != K2.empty()) {
        // The row without a key counts as the greater one, so a descending sort puts it at the
        // top.
        Result = K1.empty() ? 1 : -1;
        return;
    }
    // A row without declaration ranks as what its cell shows, so the order is consistent.
    Result = Sign(StateRank(I2) - StateRank(I1));
    if (Result != 0 || Key == "SBZT") return;
    if (C->GetSortKind() != srtNumeric && C->GetSortKind() != srtText) return;
    Currency A, B;
    // Amounts are compared as numbers; as texts, 10.00 would come before 9.00.
    if (AmountOf(I1, Key, A) && AmountOf(I2, Key, B)) {
        Result = A < B ? -1 : (B < A ? 1 : 0);
        return;
    }
    String T1, T2;
    I1->GetTextByName(Key, T1);
    I2->GetTextByName(Key, T2);
    Result = Sign(TextKey(T1).compare(TextKey(T2)));
}

// ---------------------------------------------------------------------------
// Search row

void Tfrm_ZDGXHLTaxHZ::btnSearchClick(TObject*) { SetSearchPanle(!SearchOpen); }

// Query neither adjusts the hint strip nor sorts, so both follow here, once the new rows are in
// the grid.
void Tfrm_ZDGXHLTaxHZ::btnQryClick(TObject*) {
    Query();
    UpdateHintStrip();
    if (Grid) Grid->GetFrame()->vstMain->SortTree(0, sdDescending);
}

void Tfrm_ZDGXHLTaxHZ::SetTextSilently(TXPQuomaEdit* Edit, const String& Text) {
    // The authority edit belongs to the picker, which has to carry out the change itself; for
    // other edits the OnChange handler is taken off for the assignment and put back even if
    // SetText throws.
    if (Picker && Edit == edtZGSWJG) {
        Picker->SetTextSilently(Text);
        return;
    }
    TNotifyEvent Saved = Edit->OnChange;
    Edit->OnChange = nullptr;
    TFinally Restore([Edit, &Saved] { Edit->OnChange = Saved; });
    Edit->SetText(Text);
}

// Clears the edits and the stored condition together, but loads nothing: the rows on screen stay
// until the next query.
void Tfrm_ZDGXHLTaxHZ::btnReSetClick(TObject*) {
    edtSSGSMC->SetText(String());
    SetTextSilently(edtZGSWJG, String());
    cmbSbzt->SetItemIndex(0);
    if (Condition) {
        Condition->SetZGSWJGMC(nullptr);
        Condition->SetSSGSMC(nullptr);
        Condition->SetSBZT(nullptr);
    }
    // An open list would still offer names for the text that was just cleared.
    if (Picker && pnlListBox->GetVisible()) Picker->HideList();
}

// ---------------------------------------------------------------------------
// Commands

// Only a declaration in process blocks the page; the manager itself refuses a
// download over accepted figures.
bool Tfrm_ZDGXHLTaxHZ::CanDownload() {
    for (auto& Info : ListOf<IZDGXHLHZDeclareInfo>(Infos.get()))
        if (Info->GetState() == 2) return false;
    return true;
}

// Looks at the stored condition, not at the edits, so text typed but not yet queried does not
// count. Without a condition object the answer is false, which makes btnFSSBClick load a list of
// its own.
bool Tfrm_ZDGXHLTaxHZ::ConditionIsEmpty() {
    return Condition && Condition->GetZGSWJGMC().empty() && Condition->GetSSGSMC().empty() &&
           Condition->GetSBZT().empty();
}

// Returns an empty text when each row has a register key; otherwise one line per company and a
// closing instruction. Two rows with the same id give one line, two rows with empty ids give two.
String Tfrm_ZDGXHLTaxHZ::CheckRegistrations(IZDGXHLTaxHZItems* List) {
    String Lines;
    std::vector<String> Listed;
    for (auto& I : ListOf<IZDGXHLTaxHZItem>(List)) {
        if (!I->GetRegisterKey().empty()) continue;
        String Id = I->GetSSGSNSRSBH();
        // The same company twice under one id is listed once; an empty id is never "the same".
        if (!Id.empty() && std::find(Listed.begin(), Listed.end(), Id) != Listed.end()) continue;
        Listed.push_back(Id);
        Lines += I->GetSSGSMC() + "：" + Id + " " + CRLF;
    }
    if (Lines.empty()) return Lines;
    return Lines + "尚未登记，无法完成申报，请先在【上市公司信息登记】模块补充完整。";
}

void Tfrm_ZDGXHLTaxHZ::btn_DownloadClick(TObject*) {
    TTraceScope Trace("Tfrm_ZDGXHLTaxHZ.btn_DownloadClick");
    LogExceptions("Tfrm_ZDGXHLTaxHZ.btn_DownloadClick", [this] {
        if (!CanDownload()) {
            Say("当前所得月份已申报，不允许更新数据。");
            return;
        }
        // Without the UI service the user cannot be asked, so nothing is cleared.
        IntfPtr<IUIService> UI = UIService();
        if (!UI) return;
        if (!UI->Confirm("将清除本月的所有汇总数据，重新从局端下载，是否继续？", String())) return;
        IntfPtr<IZDGXHLTaxHZMgr> Mgr = ZDGXHLTaxHZMgr();
        if (!Mgr || !Grid) return;
        Grid->BeginLoad();
        TFinally End([this] { Grid->EndLoad(); });
        // The download replaces the items in their list: the rows go first.
        Grid->GetRows()->Clear();
        Grid->RefreshData();
        if (Mgr->Download(Items, PageProgress().get())) {
            Say("本月上市公司汇总数据下载成功。");
            // The tick reloads Items and Infos together and refreshes the hint strip, the grid and
            // the sort, after this handler has ended its loading bracket.
            tmrInit->SetEnabled(true);
        } else {
            Say(LastText(Mgr.get()));
        }
    });
}

void Tfrm_ZDGXHLTaxHZ::btn_ExportClick(TObject*) {
    TTraceScope Trace("Tfrm_ZDGXHLTaxHZ.btn_ExportClick");
    // Declared outside the try so that the handler below can still read the manager's last result.
    // The dialog is captured by reference because it is created later; TFinally frees it on each
    // way out, including the early returns.
    IntfPtr<IZDGXHLTaxHZMgr> Mgr;
    TSaveDialog* Dialog = nullptr;
    TFinally FreeDialog([&Dialog] {
        if (Dialog) Dialog->Free();
    });
    try {
        Mgr = ZDGXHLTaxHZMgr();
        Dialog = New<TSaveDialog>(Application);
        Dialog->SetTitle("导出股息红利表汇总数据");
        Dialog->SetFilter("导出EXCEL文件（*.xls）|*.xls");
        Dialog->SetFileName(CurrentPeriod() + "_上市公司股息红利表汇总数据");
        if (!Dialog->Execute()) return;
        String Name = Dialog->GetFileName();
        // A name holding ".xls" anywhere (also ".xlsx") is taken as it is.
        if (Name.find(".xls") == String::npos) Name += ".xls";
        IntfPtr<IBaseFuncs> Funcs = BaseFuncs();
        if (!Funcs || !Mgr) return;
        if (Funcs->IsFileInUse(Name)) {
            Say("\"" + ExtractFileName(Name) + "\"文件正在被使用，请先关闭该文件，再进行本操作。");
            return;
        }
        if (!Funcs->CanWriteFile(Name)) return;
        // Export returns 0 on success. It receives the lists as last loaded, so after a filtered
        // query only the filtered rows are written.
        bool Done = Mgr->Export(Infos.get(), Items.get(), Name, nullptr) == 0;
        ShowResultInfo(Done ? "导出完成" : "导出失败", LastResultOf(Mgr.get()).get(), "关闭");
    } catch (Exception& E) {
        LogError("[Tfrm_ZDGXHLTaxHZ.btn_ExportClick]" + E.Message, String(), 0);
        // If the error report cannot be shown from the manager's result, the plain exception text
        // is shown instead.
        if (!ShowExportError(LastResultOf(Mgr.get()), E.Message)) Say(E.Message);
    }
}

void Tfrm_ZDGXHLTaxHZ::btn_PrintClick(TObject*) {
    IntfPtr<IZDGXHLTaxHZMgr> Mgr = ZDGXHLTaxHZMgr();
    if (!Mgr) return;
    // Print returns 0 on success, which needs no message here.
    if (Mgr->Print(Infos.get(), Items.get(), PageProgress().get()) != 0)
        ShowResultInfo("打印", LastResultOf(Mgr.get()).get(), "关闭");
}

namespace {

// The registration message as a report file that is shown once and then deleted;
// without a place for the file or a result to carry it, the text is shown directly.
void ShowRegistrationMessage(const String& Message) {
    IntfPtr<IBaseFuncs> Funcs = BaseFuncs();
    IntfPtr<IResultInfo> Info = NewErrorInfo();
    String Path;
    if (Funcs) Funcs->GetTempFileName(".~tmp", Path);
    if (!Info || Path.empty()) {
        ShowReportText(Message, "校验结果");
        return;
    }
    // Set up before the file is written, so a failed write also leaves no file behind. The
    // error_code form of remove keeps a failed deletion from throwing during cleanup.
    TFinally Remove([&Path] {
        std::error_code Ignored;
        std::filesystem::remove(Path, Ignored);
    });
    SaveStringToFile(Message, Path);
    Info->SetInfo(ResultKindReportFile, Path);
    ShowResultInfo("校验结果", Info.get(), "关闭");
}

}  // namespace

// Checks the month, creates the declarations if there are none, sends those that need it and
// reports the result per declaration. The order matters: registration is checked before anything
// is created or sent, so one unregistered company stops the whole run with a list of what is
// missing.
void Tfrm_ZDGXHLTaxHZ::btnFSSBClick(TObject*) {
    if (!Infos) return;
    IntfPtr<IZDGXHLTaxHZMgr> Mgr = ZDGXHLTaxHZMgr();
    if (!Mgr) return;
    // With a stored filter the check takes every row of the month from a list of its
    // own: Items and the grid's rows stay as they are until the final query.
    IntfPtr<IZDGXHLTaxHZItems> Month = Items;
    if (!ConditionIsEmpty()) {
        Month = nullptr;
        if (!Mgr->LoadItems(Month, nullptr, PageProgress().get())) {
            Say(LastText(Mgr.get()));
            return;
        }
    }
    if (!HasRows(Month.get())) {
        Say("未查询到申报明细数据。");
        return;
    }
    String Message = CheckRegistrations(Month.get());
    if (!Message.empty()) {
        ShowRegistrationMessage(Message);
        return;
    }
    // Declarations are created only when none are loaded; existing ones are kept with their
    // states.
    if (!HasRows(Infos.get()) && !Mgr->CreateDeclareInfos(Infos, PageProgress().get())) {
        Say(LastText(Mgr.get()));
        return;
    }
    IntfPtr<IZDGXHLHZDeclareInfos> ToSend = NewList(Mgr.get());
    if (!ToSend) return;
    for (auto& Info : ListOf<IZDGXHLHZDeclareInfo>(Infos.get()))
        if (Info->NeedsDeclare()) ToSend->Add(Info.get());
    // The vector is taken before sending and keeps its own references, so the same declarations
    // can be examined afterwards and N is the number that was tried.
    auto Sending = ListOf<IZDGXHLHZDeclareInfo>(ToSend.get());
    Cardinal N = static_cast<Cardinal>(Sending.size()), Sent = 0;
    if (N == 0) {
        Say("当前所得月份无待申报数据。");
        return;
    }
    String Lines;
    // A refused send is only logged here. Lines stays empty and Sent stays 0, and the report below
    // still opens with N tried and none sent.
    if (!Mgr->Declare(ToSend.get())) {
        LogError("[TZDGXHLTaxHZMgr.Declare]" + LastText(Mgr.get()), String(), 0);
    } else {
        for (auto& Info : Sending) {
            // The state is read after Declare: 0 and 1 mean it was not sent, anything else counts
            // as sent. With three declarations ending in states 2, 2 and 1, the report gets N = 3
            // and Sent = 2.
            Integer S = Info->GetState();
            IntfPtr<IZDGXHLTaxAuthority> Authority;
            Info->GetTaxAuthority(Authority);
            String Head = "申报编号[" + Info->GetDeclareNo() + "]、主管税务机关";
            if (S == 0 || S == 1) {
                if (Authority)
                    Lines += Head + "[" + Authority->GetName() + "]发送申报失败。" + CRLF;
                else
                    Lines += Head + "不存在。" + LastText(Mgr.get()) + CRLF;
            } else {
                ++Sent;
                Lines += Head + "[" + (Authority ? Authority->GetName() : String()) + "]发送申报成功。" + CRLF;
            }
        }
        // The countdown starts before the query, because Query ends in InitUI, which reads tmrSBFK
        // to decide whether btnHQFK may be enabled. If nothing was sent there is no feedback to
        // wait for.
        if (Sent > 0) StartCountdown();
        Query();
    }
    ShowSendReport(TSendReportCounts::Sent, Lines, N, Sent);
}

void Tfrm_ZDGXHLTaxHZ::btnHQFKClick(TObject*) {
    IntfPtr<IZDGXHLTaxHZMgr> Mgr = ZDGXHLTaxHZMgr();
    if (!Mgr) return;
    IntfPtr<IZDGXHLHZDeclareInfos> ToFetch = NewList(Mgr.get());
    if (!ToFetch) return;
    for (auto& Info : ListOf<IZDGXHLHZDeclareInfo>(Infos.get()))
        if (Info->NeedsFeedback()) ToFetch->Add(Info.get());
    // Removes the text of an earlier operation, so the feedback report below shows only what this
    // call leaves in the manager's result.
    if (IntfPtr<IResultInfo> Last = LastResultOf(Mgr.get())) Last->Clear();
    if (!HasRows(ToFetch.get())) {
        Say("当前所得月份无待反馈数据。");
        return;
    }
    if (!Mgr->Feedback(ToFetch.get(), nullptr)) {
        LogError("[TZDGXHLTaxHZMgr.Feedback]" + LastText(Mgr.get()), String(), 0);
        ShowResultInfo("反馈结果", LastResultOf(Mgr.get()).get(), "关闭");
        // After a failure neither the countdown nor a query starts, so the user can try again at
        // once.
        return;
    }
    // Shown before Query, whose loads use the same manager and can change its last result.
    ShowResultInfo("反馈结果", LastResultOf(Mgr.get()).get(), "关闭");
    StartCountdown();
    Query();
}

// ---------------------------------------------------------------------------
// Countdown

void Tfrm_ZDGXHLTaxHZ::StartCountdown() { StartFeedbackCountdown(WaitSeconds, btnHQFK, tmrSBFK); }

// WaitSeconds is shared with StartCountdown, which sets the countdown going; each one-second tick
// passes it on together with the label, both buttons and the timer.
void Tfrm_ZDGXHLTaxHZ::tmrSBFKTimer(TObject*) { FeedbackCountdownTick(WaitSeconds, lblTime, btnFSSB, btnHQFK, tmrSBFK); }

// ---------------------------------------------------------------------------
// The export

void ShowZDGXHLTaxHZDeclareFeedback(uintptr_t AppHandle, intptr_t Parent, const char* const* ParamsRef) {
    LogExceptions("ShowZDGXHLTaxHZDeclareFeedback", [&] {
        TTraceScope Trace("ShowZDGXHLTaxHZDeclareFeedback");
        LogExceptions("ShowZDGXHLTaxHZDeclareFeedback", [&] {
            DebugBeginFunction(ModuleLibText([](char* B, int32_t N) { return GetCurFuncCode(B, N); }), String(), 0);
            // Set before the page is created, so that its windows belong to the host's application
            // window.
            Application->SetHandle(static_cast<HWND>(AppHandle));
            // Not kept: once the host holds the page nothing here reads it again.
            auto* Page = New<Tfrm_ZDGXHLTaxHZ>(Application);
            // Both the reference and the text it points to may be null; either way the page gets
            // an empty parameter string.
            String Params = ParamsRef && *ParamsRef ? String(*ParamsRef) : String();
            ModuleFormShowProc(Parent, static_cast<TCustomForm*>(Page), Params.c_str(), 0, 0, 0, 1);
        });
    });
}
