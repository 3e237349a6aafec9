/*
 * Runs the page of the listed-company register: a search row, a grid of companies and the commands
 * on them. Creating the form makes the grid and the Items list; showing it collapses the search
 * row, builds the columns and loads the data. LoadData fills Items from the manager and gives the
 * grid raw pointers to its companies, so Items must keep them until the rows are cleared. Adding,
 * deleting and updating end in a reload when they succeed, while printing and exporting take the
 * whole of Items. ShowZDGXHLQYXX is the entry point that opens the page for the host.
 */
#include "f_FrmZDGXHLQYXX.h"

#include "Dialogs.h"
#include "ModuleLib.h"
#include "Owned.h"
#include "SysUtils.h"
#include "TalvenorExports.h"
#include "f_BaseFuncIntf.h"
#include "f_BusinessIntf.h"
#include "f_CodeDictIntf.h"
#include "f_DebugIntf.h"
#include "f_FormLayout.h"
#include "f_FrmNewZDGXHL.h"
#include "f_MenuMgrIntf.h"
#include "f_ModuleUtils.h"
#include "f_PictureCatalogue.h"
#include "f_UIIntf.h"

namespace {

constexpr TColor LineColor = TColor(0xE0E0E0);

TModalSpeedButton* MakeToolButton(TComponent* Owner, TWinControl* Parent, const char* Name, int X, int Y, int W, int H,
                                  const char* Caption) {
    auto* B = MakeAt<TModalSpeedButton>(Owner, Parent, Name, X, Y, W, H);
    B->SetCaption(Caption);
    B->GetFont()->SetName("宋体");
    B->GetFont()->SetSize(9);
    B->GetFont()->SetColor(clBlack);
    B->SetColor(clWhite);
    B->SetDownColor(TColor(0xECECEC));
    B->SetHotTrackColor(TColor(0xF8F9F8));
    B->SetLightColor(TColor(0xCCCCCC));
    B->SetShadowColor(TColor(0xCCCCCC));
    B->SetCursor(crHandPoint);
    return B;
}

void Framed(TVrelPanel* P, TSides Sides, TColor Color) {
    P->SetBorderOuter(fsFlat);
    P->SetFlatColor(Color);
    P->SetBorderSides(Sides);
}

// Without the host's UI service nothing is shown, and the caller carries on.
void ShowText(const String& Text, const String& Detail = String()) {
    if (IntfPtr<IUIService> UI = UIService()) UI->ShowMessage(Text, Detail);
}

// Gives nil when the UI service is missing. The print and export commands pass that nil on, so
// they run without a progress display of the host.
IntfPtr<IProgress> Progress() {
    IntfPtr<IProgress> P;
    if (IntfPtr<IUIService> UI = UIService()) UI->GetProgress(P);
    return P;
}

}  // namespace

void Tfrm_ZDGXHLQYXX::ReadLayout() {
    // The inherited layout comes first; the panels, the grid's parent and the picker below are
    // built on top of it.
    Tfrm_DKDJCustomForm::ReadLayout();
    SetCaption("中登公司红利企业信息管理界面");
    SetClientWidth(853);

    pnlTop = Make<TPanel>(this, this, "pnlTop");
    pnlTop->SetAlign(alBottom);
    pnlTop->SetHeight(35);
    pnlTop->SetColor(clWhite);
    pnlTop->SetBevelOuter(bvNone);
    pnlPageArea = MakeAt<TVrelPanel>(this, pnlTop, "pnlPageArea", 8, 5, 246, 25);
    pnlPageArea->SetColor(clWhite);
    pnlPageArea->SetTransparent(true);
    // Placed before they align, so that they line up in this order from the left.
    imgPagePrev = MakeAt<TPNGImageState>(this, pnlPageArea, "imgPagePrev", 0, 0, 12, 25);
    imgPagePrev->SetAlign(alLeft);
    imgPagePrev->SetPngState1(TPictureCatalogue::Png("page_prev"));
    lblPageInfo = MakeLabel(this, pnlPageArea, "lblPageInfo", 12, 0, "1/1");
    // Auto size goes off before the bounds are set, or the label would shrink to its text. Its
    // width of 17 ends at 12 + 17 = 29, where the next picture starts.
    lblPageInfo->SetAutoSize(false);
    lblPageInfo->SetBounds(12, 0, 17, 25);
    lblPageInfo->SetAlign(alLeft);
    lblPageInfo->SetAlignment(taCenter);
    lblPageInfo->SetLayout(tlCenter);
    imgPageNext = MakeAt<TPNGImageState>(this, pnlPageArea, "imgPageNext", 29, 0, 12, 25);
    imgPageNext->SetAlign(alLeft);
    imgPageNext->SetPngState1(TPictureCatalogue::Png("page_next"));
    lblPageRecCount = MakeLabel(this, pnlPageArea, "lblPageRecCount", 45, 0, "共0条记录");
    lblPageRecCount->SetAlign(alLeft);
    lblPageRecCount->SetLayout(tlCenter);

    pnl1 = MakePanel(this, this, "pnl1", alClient);
    pnl1->SetColor(clWhite);
    pnl5 = MakePanel(this, pnl1, "pnl5", alTop);
    pnl5->SetHeight(45);
    pnl5->SetColor(clWhite);
    Framed(pnl5, TSides{sdLeft, sdTop, sdRight}, LineColor);
    // The search row first: the picture of the button bar fills what it leaves.
    pnl2 = MakePanel(this, pnl5, "pnl2", alBottom);
    // This is the collapsed height, the same 5 that SetSearchExpanded(false) sets. The controls of
    // the row start at 6 or lower, so none of them shows.
    pnl2->SetHeight(5);
    pnl2->SetColor(clWhite);
    // pnl5 draws the left, top and right lines; this panel at its bottom edge adds the fourth,
    // which closes the frame at either height.
    Framed(pnl2, TSides{sdBottom}, LineColor);
    btn1 = Make<TPNGImageButton>(this, pnl5, "btn1");
    btn1->SetAlign(alClient);
    btn1->SetStretch(true);
    btn1->SetPngImg(TPictureCatalogue::Png("toolbar_bg"));
    img_Close = MakeAt<TImage>(this, pnl5, "img_Close", 0, 0, 18, 18);
    img_Close->GetPicture()->SetGraphic(TPictureCatalogue::Png("search_close"));
    // Neither image is ever shown itself: the pair only holds the pictures that SetSearchExpanded
    // puts on the search button.
    img_Close->SetVisible(false);
    img_Open = MakeAt<TImage>(this, pnl5, "img_Open", 0, 0, 18, 18);
    img_Open->GetPicture()->SetGraphic(TPictureCatalogue::Png("search_open"));
    img_Open->SetVisible(false);
    // The buttons end at 6 + 28 = 34, inside the 40 pixels that the bar keeps above the search row
    // whether it is open or collapsed.
    btn_Add = MakeToolButton(this, pnl5, "btn_Add", 7, 6, 67, 28, "添加");
    btn_Del = MakeToolButton(this, pnl5, "btn_Del", 81, 6, 67, 28, "删除");
    btn_Export = MakeToolButton(this, pnl5, "btn_Export", 155, 6, 67, 28, "导出");
    btn_Print = MakeToolButton(this, pnl5, "btn_Print", 230, 6, 67, 28, "打印");
    btnFreshQYXX = MakeToolButton(this, pnl5, "btnFreshQYXX", 304, 6, 137, 28, "上市公司信息更新");
    btnSearch = MakeToolButton(this, pnl5, "btnSearch", 448, 6, 111, 28, "展开查询条件");

    lbl2 = MakeLabel(this, pnl2, "lbl2", 9, 12, "主管税务机关：");
    lbl2->GetFont()->SetName("微软雅黑");
    lbl2->GetFont()->SetSize(9);
    edtZGSWJG = MakeAt<TXPQuomaEdit>(this, pnl2, "edtZGSWJG", 96, 10, 179, 19);
    edtZGSWJG->SetBorderColor(TColor(0xCCCCCC));
    // The edit has no right border. The button box starts where the edit ends (96 + 179 = 275) and
    // draws the other three sides, so the two look like one combo box.
    edtZGSWJG->SetBorderSides(TXPBorderSides{xbLeft, xbTop, xbBottom});
    VrelPanel1 = MakeAt<TVrelPanel>(this, pnl2, "VrelPanel1", 275, 10, 22, 22);
    VrelPanel1->SetColor(clWhite);
    Framed(VrelPanel1, TSides{sdTop, sdRight, sdBottom}, TColor(0xCCCCCC));
    btn2 = Make<TPNGImageButton>(this, VrelPanel1, "btn2");
    btn2->SetAlign(alClient);
    btn2->SetPngImg(TPictureCatalogue::Png("dropdown_arrow"));
    Label1 = MakeLabel(this, pnl2, "Label1", 304, 12, "上市公司名称：");
    edtSSGSMC = MakeAt<TXPQuomaEdit>(this, pnl2, "edtSSGSMC", 388, 10, 179, 19);
    btnQry = MakeToolButton(this, pnl2, "btnQry", 574, 6, 66, 28, "查询");

    pnl6 = MakePanel(this, pnl1, "pnl6", alLeft);
    pnl6->SetWidth(11);
    pnl6->SetColor(clWhite);
    pnl7 = MakePanel(this, pnl1, "pnl7", alRight);
    pnl7->SetWidth(11);
    pnl7->SetColor(clWhite);
    pnlClientPanel = MakePanel(this, pnl1, "pnlClientPanel", alClient);
    pnlClientPanel->SetColor(clWhite);
    Framed(pnlClientPanel, AllSides, LineColor);
    // Hidden and without alignment, because the picker receives this panel together with the
    // position at which to drop it down.
    pnlListBox = MakePanel(this, pnlClientPanel, "pnlListBox", alNone);
    pnlListBox->SetVisible(false);
    Framed(pnlListBox, AllSides, clSilver);
    lstSWJG = Make<TListBox>(this, pnlListBox, "lstSWJG");
    lstSWJG->SetAlign(alClient);
    lstSWJG->SetBorderStyle(bsNone);
    lstSWJG->GetFont()->SetName("微软雅黑");
    lstSWJG->GetFont()->SetSize(9);
    lstSWJG->SetItemHeight(17);

    TTaxAuthorityPickerSetup S;
    S.Owner = "Tfrm_ZDGXHLQYXX";
    // The manager is asked for anew at each call. Without one the answer is -1, the value this
    // page also takes as failure from LoadObjects.
    S.LoadNames = [](TStrings* Names) -> Integer {
        IntfPtr<IZDGXHLQYXXMgr> Mgr = ZDGXHLQYXXMgr();
        return Mgr ? Mgr->GetTaxAuthorityNames(Names) : -1;
    };
    S.Edit = edtZGSWJG;
    S.Button = btn2;
    S.ButtonBox = VrelPanel1;
    S.ListPanel = pnlListBox;
    S.List = lstSWJG;
    // Place returns client coordinates of pnl1, so Host must name that same panel; change both
    // together.
    S.Host = pnl1;
    // Right under the edit: through the screen, since the panels' frames shift their clients.
    S.Place = [this] { return pnl1->ScreenToClient(edtZGSWJG->ClientToScreen(Point(0, edtZGSWJG->GetHeight()))); };
    Picker = New<TTaxAuthorityPicker>(this, std::move(S));

    btn_Add->OnClick = TNotifyEvent(this, &Tfrm_ZDGXHLQYXX::btn_AddClick);
    btn_Del->OnClick = TNotifyEvent(this, &Tfrm_ZDGXHLQYXX::btn_DelClick);
    btn_Export->OnClick = TNotifyEvent(this, &Tfrm_ZDGXHLQYXX::btn_ExportClick);
    btn_Print->OnClick = TNotifyEvent(this, &Tfrm_ZDGXHLQYXX::btn_PrintClick);
    btnFreshQYXX->OnClick = TNotifyEvent(this, &Tfrm_ZDGXHLQYXX::btnFreshQYXXClick);
    btnSearch->OnClick = TNotifyEvent(this, &Tfrm_ZDGXHLQYXX::btnSearchClick);
    btnQry->OnClick = TNotifyEvent(this, &Tfrm_ZDGXHLQYXX::btnQryClick);
}

// FreeAndNil also sets the pointer to nil, which LoadData, GetCellText and the other methods test
// before they touch the grid.
void Tfrm_ZDGXHLQYXX::BeforeDestruction() {
    // The grid goes before its panel; its rows point into Items.
    FreeAndNil(Grid);
    Tfrm_DKDJCustomForm::BeforeDestruction();
}

void Tfrm_ZDGXHLQYXX::FormCreate(TObject* Sender) {
    Tfrm_DKDJCustomForm::FormCreate(Sender);
    // The grid needs pnlClientPanel, so it can be made only once the layout exists.
    Grid = New<TVSTGridViewer>(pnlClientPanel);
    Grid->Editable = true;
    Grid->GetEvents()->OnCompareValues = TVSTCompareValuesEvent(this, &Tfrm_ZDGXHLQYXX::CompareCells);
    Grid->GetOptions()->SetCheckBoxes(true);
    Grid->GetOptions()->SetShowSelectAll(true);
    Grid->GetEvents()->SetOnGetCellText(TVSTGetCellTextEvent(this, &Tfrm_ZDGXHLQYXX::GetCellText));
    // GetCellText reads the plain fields through this value object; without it those cells would
    // stay empty.
    Grid->SetValueObject(IntfPtr<IPropValueObject>(New<TBusinessValueObject>()));
    Grid->SetStyle(gstFlat);
    Grid->SetFooterHeight(0);
    // Items is created once and then cleared and refilled by each load. If the manager is missing
    // here it stays nil, and the page shows no rows.
    if (IntfPtr<IZDGXHLQYXXMgr> Mgr = ZDGXHLQYXXMgr()) Mgr->NewItems(Items);
}

void Tfrm_ZDGXHLQYXX::FormShow(TObject* Sender) {
    Tfrm_DKDJCustomForm::FormShow(Sender);
    // The order matters: MakeCondition reads the search state, so collapsing first makes the first
    // load unfiltered, and the columns have to exist before the rows are shown.
    SetSearchExpanded(false);
    InitColumns();
    LoadData();
}

// ---------------------------------------------------------------------------
// Columns

void Tfrm_ZDGXHLQYXX::InitColumns() {
    TTraceScope Trace("Tfrm_ZDGXHLQYXX.InitColumns");
    LogExceptions("Tfrm_ZDGXHLQYXX.InitColumns", [this] {
        if (!Grid) return;
        TVSTColumns* Columns = Grid->GetColumns();
        // The page can be shown more than once; without clearing, each showing would append the
        // columns again.
        Columns->Clear();
        // The check column comes first and has no field name, which is why GetCellText leaves its
        // cells empty.
        TVSTColumn* Check = Columns->Add();
        Check->SetWidth(30);
        Check->SetFixed(true);
        IntfPtr<IZDGXHLQYXXMgr> Mgr = ZDGXHLQYXXMgr();
        IntfPtr<IQYXXColumnDefs> Defs;
        if (Mgr) Mgr->GetColumnDefs(Defs);
        // Without a manager or definitions the count is 0, and the grid is built with the check
        // column alone.
        const Integer Count = Defs ? Defs->GetCount() : 0;
        for (Integer I = 0; I < Count; ++I) {
            IntfPtr<IQYXXColumnDef> Def;
            Defs->GetItem(I, Def);
            // A hidden column with the keep flag is still added, but invisible; one that is hidden
            // without the flag is left out.
            if (Def && (Def->GetVisible() || Def->GetKeepWhenHidden())) AddColumnFromDef(Def.get());
        }
        // The grid is built once, after the last column has been added.
        Grid->BuildColumns();
    });
}

void Tfrm_ZDGXHLQYXX::AddColumnFromDef(IQYXXColumnDef* Def) {
    TVSTColumn* C = Grid->GetColumns()->Add();
    C->SetVisible(Def->GetVisible());
    C->SetCaption(Def->GetCaption());
    C->SetFieldName(Def->GetFieldName());
    C->SetFixed(Def->GetFixed());
    C->SetWidth(Def->GetWidth());
    // Types 0 and 12 are text, 10 is a number with custom sorting, 11 a yes/no value. In the
    // default branch 1 to 3 are numbers and 6 to 8 dates: 2 gives dkNumber, 7 gives dkDate. Other
    // types, such as 4 or 9, keep the alignment, sorting and display the column was created with.
    switch (const Integer Type = Def->GetDataType()) {
        case 0:
        case 12:
            C->SetAlignment(taLeftJustify);
            // Plain text order does not suit this key; its values are compared by the host's
            // function in CompareCells.
            C->SetSortKind(C->GetFieldName() == "GH" ? srtCustom : srtText);
            C->SetDisplayKind(dkText);
            break;
        case 10:
            C->SetAlignment(taRightJustify);
            C->SetSortKind(srtCustom);
            C->SetDisplayKind(dkNumber);
            break;
        case 11:
            C->SetAlignment(taLeftJustify);
            C->SetSortKind(srtText);
            C->SetDisplayKind(dkYesNo);
            break;
        default:
            if ((Type >= 1 && Type <= 3) || (Type >= 6 && Type <= 8)) {
                C->SetAlignment(taRightJustify);
                C->SetSortKind(srtNumeric);
                C->SetDisplayKind(Type <= 3 ? dkNumber : dkDate);
            }
            break;
    }
    C->Editable = Def->GetEditable();
    SetColumnFooter(C, Def);
}

void Tfrm_ZDGXHLQYXX::SetColumnFooter(TVSTColumn* Column, IQYXXColumnDef* Def) {
    TVSTFooterColumn* F = Column->GetFooter();
    const String Key = Def->GetFieldName();
    // A column is summed only if its type is 2 or 3, its key is none of the three named below and
    // its flag is empty or "1". So type 3 with an empty flag is summed, while type 2 with flag "0"
    // and any column of type 1 are not.
    const Integer Type = Def->GetDataType();
    const String Flag = Def->GetTotalFlag();
    if (Key == "XM") {
        F->SetSummaryKind(skCount);
        F->SetFormat("记录数：0");
        F->SetAlignment(taLeftJustify);
    } else if ((Type == 2 || Type == 3) && Key != "SSKCS" && Key != "FYKCBZ" && Key != "SL" &&
               (Flag.empty() || Flag == "1")) {
        F->SetSummaryKind(skSum);
        // The part after the semicolon formats negative values: 1234.5 reads 1,234.50 and -1234.5
        // reads -1,234.50.
        F->SetFormat("#,##0.00;-#,##0.00");
        F->SetAlignment(taRightJustify);
    } else {
        F->SetSummaryKind(skNone);
    }
}

void Tfrm_ZDGXHLQYXX::CompareCells(const Variant& V1, const Variant& V2, Integer& Result, const String& Key) {
    // Zero means equal. It stays so for other keys and when the service is missing, so in those
    // cases this handler puts neither value first.
    Result = 0;
    if (Key != "GH" && Key != "SL") return;
    IntfPtr<IBaseFuncs> Funcs = BaseFuncs();
    if (!Funcs) return;
    Result = Key == "GH" ? Funcs->CompareGHValues(VarToStr(V1), VarToStr(V2))
                         : Funcs->CompareSLValues(VarToStr(V1), VarToStr(V2));
}

void Tfrm_ZDGXHLQYXX::GetCellText(void*, void* Item, Integer, Integer Column, String& CellText) {
    // The text is emptied first, so each early return below gives a blank cell.
    CellText.clear();
    if (!Grid || !Item || Column < 0 || Column >= Grid->GetColumns()->GetCount()) return;
    const String Key = Grid->GetColumns()->GetItem(Column)->GetFieldName();
    if (Key.empty()) return;
    try {
        IntfPtr<IZDGXHLQYXXItem> Company;
        // Item is the untyped pointer that LoadData added as an IInterface, so it must be cast
        // back to exactly that type before the company interface is asked for.
        if (!Supports<IZDGXHLQYXXItem>(static_cast<IInterface*>(Item), Company)) return;
        if (Key == "ZGSWJGMC") {
            // An ordinary company shows its own authority. For a Stock Connect company the stored
            // name is passed over, and the dictionary gives the default authority: first its code,
            // then the name for that code.
            if (!Company->GetSFHGT()) {
                CellText = Company->GetZGSWJGMC();
                return;
            }
            IntfPtr<IZDGXHLFJXXCodeDict> Dict = ZDGXHLFJXXCodeDict();
            if (!Dict) throw Exception("编码字典不可用，无法取得沪港通主管税务机关。");
            String Code;
            Dict->GetDefaultAuthorityCode(Code);
            Dict->GetAuthorityName(Code, CellText);
        } else if (Key == "SFHGT") {
            CellText = Company->GetSFHGT() ? "是" : "否";
        } else if (IPropValueObject* Values = Grid->GetValueObject()) {
            // The remaining columns are read by field name, so a newly defined column needs no
            // code here.
            CellText = VarToStr(Values->GetValue(Item, Key));
        }
    } catch (Exception& E) {
        // Painting asks again at every repaint: one line a load, an empty cell.
        CellText.clear();
        if (!FCellTextLogged) {
            FCellTextLogged = true;
            LogError("[Tfrm_ZDGXHLQYXX.GetCellText]" + E.Message, String(), 0);
        }
    }
}

// ---------------------------------------------------------------------------
// Loading

IntfPtr<IZDGXHLQYXXCondition> Tfrm_ZDGXHLQYXX::MakeCondition() {
    TTraceScope Trace("Tfrm_ZDGXHLQYXX.MakeCondition");
    IntfPtr<IZDGXHLQYXXCondition> Condition;
    // A nil condition loads the companies unfiltered. Text left in the collapsed fields is kept
    // but has no effect until the row is open again.
    if (!SearchOpen) return Condition;
    try {
        IntfPtr<IZDGXHLQYXXMgr> Mgr = ZDGXHLQYXXMgr();
        if (!Mgr) return Condition;
        Mgr->NewCondition(Condition);
        if (!Condition) return Condition;
        // Named strings keep the pointers given to the setters valid during the calls. A field
        // holding only blanks trims to empty and sets no filter.
        const String Authority = Trim(edtZGSWJG->GetText()), Name = Trim(edtSSGSMC->GetText());
        if (!Authority.empty()) Condition->SetZGSWJGMC(Authority.c_str());
        if (!Name.empty()) Condition->SetSSGSMC(Name.c_str());
    } catch (Exception& E) {
        LogError("[Tfrm_ZDGXHLQYXX.MakeCondition]异常:" + E.Message, String(), 0);
        // A condition that may be half filled is dropped, so after an error the load runs
        // unfiltered and not with part of the search.
        Condition = nullptr;
    }
    return Condition;
}

// Returns an empty text when there is no manager or no last result, so callers can append it to a
// message without a test.
String Tfrm_ZDGXHLQYXX::LastResultText(IZDGXHLQYXXMgr* Mgr) {
    IntfPtr<IResultInfo> Result;
    if (Mgr) Mgr->GetLastResult(Result);
    String Text;
    if (Result) Result->GetText(Text);
    return Text;
}

void Tfrm_ZDGXHLQYXX::LoadData() {
    if (!Grid) return;
    // Allows GetCellText one new log entry for the load that starts here.
    FCellTextLogged = false;
    // The rows go before the items they point to, and the bracket closes however the load ends.
    Grid->BeginLoad();
    auto End = Finally([this] { Grid->EndLoad(); });
    Grid->GetRows()->Clear();
    if (Items) Items->Clear();
    IntfPtr<IZDGXHLQYXXMgr> Mgr = ZDGXHLQYXXMgr();
    if (Mgr && Items) {
        IntfPtr<IZDGXHLQYXXCondition> Condition = MakeCondition();
        if (Mgr->LoadObjects(Items, Condition.get(), nullptr) == -1)
            LogError("[ZDGXHLQYXXMgr.LoadObjects]" + LastResultText(Mgr.get()), String(), 0);
    }
    // The loop also runs after a failed load, over whatever Items holds then, so the rows and the
    // record count stay in step.
    const Integer Count = Items ? Items->GetCount() : 0;
    for (Integer I = 0; I < Count; ++I) {
        IntfPtr<IInterface> Item;
        Items->GetItem(I, Item);
        // The row gets the bare pointer, and the local reference ends with this pass of the loop;
        // it is Items that keeps the company alive.
        Grid->GetRows()->Add(Item.get());
    }
    Grid->RefreshData();
    // Comes last because the buttons and the record count depend on the new content of Items.
    UpdateButtons();
}

// The buttons follow the number of loaded companies, not the selection: printing and exporting
// take them all, and deleting checks for a selection itself. With 3 companies the label reads
// "共3条记录".
void Tfrm_ZDGXHLQYXX::UpdateButtons() {
    const Integer Count = Items ? Items->GetCount() : 0;
    btn_Del->SetEnabled(Count > 0);
    btn_Export->SetEnabled(btn_Del->GetEnabled());
    btn_Print->SetEnabled(btn_Del->GetEnabled());
    lblPageRecCount->SetCaption("共" + IntToStr(Count) + "条记录");
}

void Tfrm_ZDGXHLQYXX::SetSearchExpanded(bool Open) {
    SearchOpen = Open;
    btnSearch->SetToggled(Open);
    // The fields of a collapsed row take no focus: entering the authority edit opens its suggestions.
    edtZGSWJG->SetTabStop(Open);
    edtSSGSMC->SetTabStop(Open);
    // Both heights change by the same 30 (5 to 35, 45 to 75), so the button bar above the row
    // keeps its 40 pixels. Change the two together.
    pnl2->SetHeight(Open ? 35 : 5);
    pnl5->SetHeight(Open ? 75 : 45);
    btnSearch->SetCaption(Open ? "收折查询条件" : "展开查询条件");
    btnSearch->SetGlyphPicture((Open ? img_Close : img_Open)->GetPicture());
}

// Opening or collapsing the row does not reload. The rows of the last search stay until the next
// load, which then uses the new state.
void Tfrm_ZDGXHLQYXX::btnSearchClick(TObject*) { SetSearchExpanded(!SearchOpen); }

void Tfrm_ZDGXHLQYXX::btnQryClick(TObject*) { LoadData(); }

// ---------------------------------------------------------------------------
// Commands

void Tfrm_ZDGXHLQYXX::btn_AddClick(TObject*) {
    // The result is ignored on purpose of the reload: a saved Stock Connect company changes the
    // register although the dialog returns false.
    ShowNewQYXXDialog();
    LoadData();
}

// Builds a separate list for the manager, so Items and the rows are left as they are. With nothing
// selected the list is empty; both callers rule that out beforehand.
IntfPtr<IZDGXHLQYXXItems> Tfrm_ZDGXHLQYXX::SelectedCompanies(IZDGXHLQYXXMgr* Mgr) {
    IntfPtr<IZDGXHLQYXXItems> List;
    Mgr->NewItems(List);
    if (!List) throw Exception("注册管理器未能创建列表。");
    TList* Rows = Grid->GetSelectedItems();
    for (int I = 0; I < Rows->GetCount(); ++I) {
        void* Row = Rows->Get(I);
        // One row without its company stops the whole command, so it never runs on fewer companies
        // than the user selected.
        if (!Row) throw Exception("表格数据的关联对象为nil！");
        List->Add(static_cast<IInterface*>(Row));
    }
    return List;
}

void Tfrm_ZDGXHLQYXX::btn_DelClick(TObject*) {
    IntfPtr<IZDGXHLQYXXMgr> Mgr = ZDGXHLQYXXMgr();
    IntfPtr<IUIService> UI = UIService();
    if (!Grid || !Mgr || !UI) return;
    const int Count = Grid->GetSelectedItems()->GetCount();
    if (Count == 0) {
        UI->ShowMessage("请选择要删除的信息！", String());
        return;
    }
    if (!UI->Confirm("确认要删除这" + IntToStr(Count) + "条信息？", String())) return;
    // The list is collected before the reload below, which clears the rows it is taken from.
    IntfPtr<IZDGXHLQYXXItems> List = SelectedCompanies(Mgr.get());
    // Only -1 is taken as failure. Any other value leads to the result report and the reload.
    if (Mgr->SaveObjects(List.get(), "SAVETYPE=DELETE;", nullptr) == -1) {
        LogError("[Tfrm_ZDGXHLQYXX.btn_DelClick]" + LastResultText(Mgr.get()), String(), 0);
        return;
    }
    IntfPtr<IResultInfo> Result;
    // Fetched before LoadData, which makes further calls on the same manager.
    Mgr->GetLastResult(Result);
    ShowResultInfo("删除结果", Result.get(), "关闭");
    LoadData();
}

void Tfrm_ZDGXHLQYXX::btnFreshQYXXClick(TObject*) {
    TTraceScope Trace("Tfrm_ZDGXHLQYXX.btnFreshQYXXClick");
    IntfPtr<IZDGXHLQYXXMgr> Mgr = ZDGXHLQYXXMgr();
    if (!Grid || !Mgr) return;
    if (Grid->GetSelectedItems()->GetCount() == 0) {
        ShowText("请选择要更新的上市公司");
        return;
    }
    // SelectedCompanies throws on a missing list or row; that exception ends here in the log, and
    // the grid stays as it was.
    try {
        IntfPtr<IZDGXHLQYXXItems> List = SelectedCompanies(Mgr.get());
        for (Integer I = 0; I < List->GetCount(); ++I) {
            IntfPtr<IInterface> Obj;
            List->GetItem(I, Obj);
            IntfPtr<IZDGXHLQYXXItem> Company;
            // One Stock Connect company is enough to refuse the whole update, before the manager
            // is asked: with three selected and one of that kind, none is updated.
            if (Obj && Supports<IZDGXHLQYXXItem>(Obj.get(), Company) && Company->GetSFHGT()) {
                ShowText("沪港通企业暂不支持企业信息更新。");
                return;
            }
        }
        if (Mgr->UpdateObjects(List.get(), nullptr) == -1) {
            // The text is read once, so the log and the message to the user carry the same words.
            const String Text = LastResultText(Mgr.get());
            LogError("[Tfrm_ZDGXHLQYXX.btn_DelClick]" + Text, String(), 0);
            ShowText("更新上市公司信息失败。", Text);
            return;
        }
        ShowText("上市公司信息更新完成。");
        LoadData();
    } catch (Exception& E) {
        LogError("[Tfrm_ZDGXHLQYXX.btnFreshQYXXClick]异常:" + E.Message, String(), 0);
    }
}

void Tfrm_ZDGXHLQYXX::btn_PrintClick(TObject*) {
    IntfPtr<IZDGXHLQYXXMgr> Mgr = ZDGXHLQYXXMgr();
    if (!Mgr) return;
    IntfPtr<IPrintInfo> Info = NewPrintInfo();
    if (!Info) return;
    Info->SetMode(1);
    // Items holds the rows of the last load, so a search limits what is printed, while the
    // selection does not.
    Info->SetItems(Items.get());
    // A successful print ends without a message. The temporary progress reference lives until the
    // end of the full expression, so its pointer stays valid for the whole call.
    if (Mgr->PrintObjects(Info.get(), Progress().get()) == 0) return;
    IntfPtr<IResultInfo> Result;
    Mgr->GetLastResult(Result);
    ShowResultInfo("打印", Result.get(), "关闭");
}

void Tfrm_ZDGXHLQYXX::btn_ExportClick(TObject*) {
    TTraceScope Trace("Tfrm_ZDGXHLQYXX.btn_ExportClick");
    // The manager is fetched outside the try block because the exception handler below needs it as
    // well.
    IntfPtr<IZDGXHLQYXXMgr> Mgr = ZDGXHLQYXXMgr();
    if (!Mgr) return;
    auto Dialog = MakeOwned<TSaveDialog>(Application);
    try {
        Dialog->SetTitle("导出上市公司信息表");
        Dialog->SetFilter("导出EXCEL文件（*.xls）|*.xls");
        Dialog->SetFileName("上市公司信息登记表");
        // Cancelling the file dialog ends the command without a report.
        if (!Dialog->Execute()) return;
        String Name = Dialog->GetFileName();
        if (Name.find(".xls") == String::npos) Name += ".xls";
        IntfPtr<IBaseFuncs> Funcs = BaseFuncs();
        // The test follows the change of the name, so the file checked is the one that will be
        // written.
        if (!Funcs || !Funcs->CanWriteFile(Name)) return;
        IntfPtr<IExportInfo> Info = NewExportInfo();
        if (!Info) throw Exception("无法创建导出参数。");
        Info->SetFileName(Name);
        Info->SetItems(Items.get());
        Info->SetMode(1);
        // Unlike printing, an export reports success as well; the return value only selects the
        // title.
        const bool Done = Mgr->ExportObjects(Info.get(), Progress().get()) == 0;
        IntfPtr<IResultInfo> Result;
        Mgr->GetLastResult(Result);
        ShowResultInfo(Done ? "导出完成" : "导出失败", Result.get(), "关闭");
    } catch (Exception& E) {
        LogError("[Tfrm_ZDGXHLDeclare.btn_ExportClick]" + E.Message, String(), 0);
        // Without a last result the report travels in an error object of the host.
        LogExceptions("Tfrm_ZDGXHLQYXX.btn_ExportClick", [&] {
            IntfPtr<IResultInfo> Result;
            Mgr->GetLastResult(Result);
            // The handler takes the manager's last result if there is one and a new error object
            // otherwise. With neither, the exception has already been logged and no report is
            // shown.
            if (!Result) Result = NewErrorInfo();
            if (!Result) return;
            Result->SetInfo(1, E.Message);
            ShowResultInfo("导出异常：", Result.get(), "关闭");
        });
    }
}

// ---------------------------------------------------------------------------
// The export

void ShowZDGXHLQYXX(uintptr_t AppHandle, intptr_t Parent, const char* const* ParamsRef) {
    // The outer guard also covers the start of the debug session and of the trace; the inner one
    // catches within the trace scope.
    LogExceptions("ShowZDGXHLQYXX", [&] {
        DebugStartSession();
        TTraceScope Trace("ShowZDGXHLQYXX");
        // The parameter is a pointer to a string pointer, and either level may be null; both cases
        // give an empty string.
        const String Params = ParamsRef && *ParamsRef ? String(*ParamsRef) : String();
        LogExceptions("ShowZDGXHLQYXX", [&] {
            DebugBeginFunction(ModuleLibText([](char* B, int32_t N) { return GetCurFuncCode(B, N); }), String(), 0);
            IntfPtr<IMenuManager> Menu = MenuManager();
            // The menu manager decides before a window exists, so a refusal leaves nothing to
            // undo.
            if (!Menu || !Menu->CanOpenFunction(Params)) return;
            // The host's handle is set before the page is created, because the page is owned by
            // Application.
            SetAppHandle(static_cast<HWND>(AppHandle));
            // The page is not freed here: it belongs to Application and outlives this call.
            auto* Page = New<Tfrm_ZDGXHLQYXX>(Application);
            ModuleFormShowProc(Parent, static_cast<TCustomForm*>(Page), Params.c_str(), 0, 0, 0, 1);
        });
    });
}
