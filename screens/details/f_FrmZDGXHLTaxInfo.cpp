/*
 * Shows the shareholder lines of one dividend withholding declaration in a grid and lets the user
 * search, add, change and delete them. The export at the end creates the page and must parse the
 * parameters before the page is shown, because FormShow finds the header row by the declaration
 * number. From then on Query loads the lines, ShowVstData puts them into the grid and
 * UpdateButtons follows the row count. Edits run through the modal line editor, which calls back
 * SaveItem; the Adding flag, set before the editor opens, decides between insert and update.
 * Without a header row the page still opens, but empty and locked.
 */
#include "f_FrmZDGXHLTaxInfo.h"

#include "Format.h"
#include "ModuleLib.h"
#include "SysUtils.h"
#include "TalvenorExports.h"
#include "Windows.h"
#include "f_BaseFuncIntf.h"
#include "f_CodeDictIntf.h"
#include "f_DebugIntf.h"
#include "f_FramedReport.h"
#include "f_FrmZDGXHLSummaryInfo.h"
#include "f_MenuMgrIntf.h"
#include "f_ModuleUtils.h"
#include "f_PageKit.h"
#include "f_PictureCatalogue.h"
#include "f_UIIntf.h"

// Points to the page opened last. FormDestroy clears it only when it still points to the page
// being destroyed, so closing an older page does not lose a newer one.
Tfrm_ZDGXHLTaxInfo* frm_ZDGXHLTaxInfo = nullptr;

namespace {

constexpr TColor LineColor = TColorValue(0xE0E0E0);
constexpr const char* Font = "微软雅黑";

// The rate sorts by its number: as text "5.00" would come after "20.00".
const TPageColumn Columns[] = {
    {"", "", true, 30, taLeftJustify, srtNone, skNone},
    {"姓名", "XM", true, 160, taLeftJustify, srtText, skCount},
    {"证照类型", "ZZLX", false, 85, taLeftJustify, srtText, skNone},
    {"证照号码", "ZZHM", false, 140, taLeftJustify, srtText, skNone},
    {"收入额", "SRE", false, 140, taRightJustify, srtNumeric, skSum},
    {"免税所得", "MSSD", false, 110, taRightJustify, srtNumeric, skSum},
    {"准予扣除捐赠额", "ZYKCJZE", false, 110, taRightJustify, srtNumeric, skSum},
    {"扣除及减除项目合计", "KCJJCXMHJ", false, 110, taRightJustify, srtNumeric, skSum},
    {"应纳税所得额", "YNSSDE", false, 110, taRightJustify, srtNumeric, skSum},
    {"税率", "SL", false, 80, taRightJustify, srtNumeric, skNone},
    {"应纳税额", "YNSE", false, 110, taRightJustify, srtNumeric, skSum},
    {"应扣缴税额", "SJYNSE", false, 110, taRightJustify, srtNumeric, skSum},
};

// Naming a control's font ends its parent font, so each one takes the page's size too.
void PageFont(TControl* C) {
    C->GetFont()->SetName(Font);
    C->GetFont()->SetSize(9);
}

// Size is the width of a left or right panel and the height of a top or bottom one; for alClient
// it is ignored, since the parent's free space decides. Owner frees the panel, Parent shows it.
TVrelPanel* MakePanel(TComponent* Owner, TWinControl* Parent, const char* Name, TAlign Align, int Size) {
    auto* P = New<TVrelPanel>(Owner);
    P->SetName(Name);
    P->SetAlign(Align);
    if (Align == alLeft || Align == alRight)
        P->SetWidth(Size);
    else if (Align != alClient)
        P->SetHeight(Size);
    P->SetColor(clWhite);
    P->SetParent(Parent);
    return P;
}

// One-pixel lines in Color on the given sides.
void SetLines(TVrelPanel* P, TSides Sides, TColor Color) {
    // The flat frame style is what makes FlatColor count, and the adjustment of 0 keeps that
    // colour as given. Sides not named in the set get no line.
    P->SetBorderOuter(fsFlat);
    P->SetFlatColor(Color);
    P->SetFlatColorAdjustment(0);
    P->SetBorderSides(Sides);
}

TLabel* MakeLabel(TComponent* Owner, TWinControl* Parent, const char* Name, const String& Caption, int Left, int Top) {
    auto* L = New<TLabel>(Owner);
    L->SetName(Name);
    L->SetCaption(Caption);
    L->SetLeft(Left);
    L->SetTop(Top);
    PageFont(L);
    L->SetTransparent(true);
    L->SetParent(Parent);
    return L;
}

TModalSpeedButton* MakeButton(TComponent* Owner, TWinControl* Parent, const char* Name, const String& Caption, int Left,
                              int Top, int Width) {
    auto* B = New<TModalSpeedButton>(Owner);
    B->SetName(Name);
    B->SetCaption(Caption);
    B->SetBounds(Left, Top, Width, 28);
    B->SetButtonStyle(5);
    B->SetColor(clWhite);
    B->SetDownColor(TColorValue(0xECECEC));
    B->SetCursor(crHandPoint);
    PageFont(B);
    B->SetParent(Parent);
    return B;
}

// The limit of 20 characters holds for both search boxes, the name as well as the certificate
// number, though the name box is drawn much wider.
TXPQuomaEdit* MakeEdit(TComponent* Owner, TWinControl* Parent, const char* Name, int Left, int Top, int Width) {
    auto* E = New<TXPQuomaEdit>(Owner);
    E->SetName(Name);
    E->SetBounds(Left, Top, Width, 23);
    E->SetMaxLength(20);
    PageFont(E);
    E->SetParent(Parent);
    return E;
}

// The image never becomes visible: it only keeps a catalogue picture loaded, so that btnSearchShow
// can switch its glyph without loading it again.
TImage* MakeGlyphImage(TComponent* Owner, TWinControl* Parent, const char* Name, const char* Picture) {
    auto* I = New<TImage>(Owner);
    I->SetName(Name);
    I->SetBounds(0, 0, 18, 18);
    I->SetVisible(false);
    I->GetPicture()->Assign(TPictureCatalogue::Png(Picture));
    I->SetParent(Parent);
    return I;
}

// Result is handed back along with its text because btn_DelClick shows the same object in a
// window, while SaveItem needs just the text for the log. With no result the text is empty.
String LastResultText(IZDGXHLTaxMgr* Mgr, IntfPtr<IResultInfo>& Result) {
    String Text;
    Mgr->GetLastResult(Result);
    if (Result) Result->GetText(Text);
    return Text;
}

// Grid rows are untyped pointers that ShowVstData made from IInterface, so they must be cast back
// to exactly IInterface before Supports asks for the line; a direct cast to the line type could
// give a wrong pointer. The returned reference keeps the line alive when a later Query empties the
// grid. Null, or an object that is no line, gives an empty result.
IntfPtr<IZDGXHLTaxDetailItem> LineOf(void* Item) {
    IntfPtr<IZDGXHLTaxDetailItem> Line;
    if (Item) Supports(static_cast<IInterface*>(Item), Line);
    return Line;
}

}  // namespace

// Builds the whole control tree in code. Parents come before their children, and among panels with
// the same alignment the Top value decides the order in which they stack.
void Tfrm_ZDGXHLTaxInfo::ReadLayout() {
    Tfrm_DKDJCustomForm::ReadLayout();
    SetName("frm_ZDGXHLTaxInfo");
    SetCaption("上市公司股息红利所得股民明细编辑");
    SetClientSize(934, 614);
    SetColor(clWhite);
    PageFont(this);

    // The three empty labels serve as the page's margins. AutoSize must be off, or they would
    // shrink to their empty captions and the margins would vanish.
    lblLeft = MakeLabel(this, this, "lblLeft", "", 0, 0);
    lblLeft->SetAutoSize(false);
    lblLeft->SetAlign(alLeft);
    lblLeft->SetWidth(16);
    lblRight = MakeLabel(this, this, "lblRight", "", 0, 0);
    lblRight->SetAutoSize(false);
    lblRight->SetAlign(alRight);
    lblRight->SetWidth(8);
    lblBottom = MakeLabel(this, this, "lblBottom", "", 0, 0);
    lblBottom->SetAutoSize(false);
    lblBottom->SetAlign(alBottom);
    lblBottom->SetHeight(17);

    vrelpnlBody = MakePanel(this, this, "vrelpnlBody", alClient, 0);
    SetLines(vrelpnlBody, TSides{sdLeft, sdRight, sdBottom}, LineColor);

    // No frame of its own: the tool bar fills the closed title, which then never gets a
    // paint that would draw the frame, and stale pixels would show where it lies.
    vrelpnlTitle = MakePanel(this, vrelpnlBody, "vrelpnlTitle", alTop, OperateHeight);
    vrelpnlOperate = MakePanel(this, vrelpnlTitle, "vrelpnlOperate", alTop, OperateHeight);
    lbl_NY = MakeLabel(this, vrelpnlOperate, "lbl_NY", "", 8, 8);
    lbl_NY->GetFont()->SetHeight(-19);
    lbl_NY->GetFont()->SetColor(TColorValue(0x469DE6));
    lblBBInfo = MakeLabel(this, vrelpnlOperate, "lblBBInfo", "上市公司股息红利扣缴报告表", 128, 11);
    lblBBInfo->GetFont()->SetHeight(-14);
    lblBBInfo->GetFont()->SetColor(clGray);

    vrelpnlTool = MakePanel(this, vrelpnlOperate, "vrelpnlTool", alBottom, 40);
    SetLines(vrelpnlTool, TSides{sdTop}, TColorValue(0xD9D9D9));
    btn_Add = MakeButton(this, vrelpnlTool, "btn_Add", "添加", 12, 6, 67);
    btn_Modify = MakeButton(this, vrelpnlTool, "btn_Modify", "修改", 88, 6, 67);
    // Modify and Delete start disabled because the grid has no rows yet; UpdateButtons enables
    // them once a load brings at least one.
    btn_Modify->SetEnabled(false);
    btn_Del = MakeButton(this, vrelpnlTool, "btn_Del", "删除", 164, 6, 67);
    btn_Del->SetEnabled(false);
    img_Close = MakeGlyphImage(this, vrelpnlTool, "img_Close", "search_close");
    img_Open = MakeGlyphImage(this, vrelpnlTool, "img_Open", "search_open");
    btnSearchShow = MakeButton(this, vrelpnlTool, "btnSearchShow", "展开查询条件", 242, 6, 112);
    btnSearchShow->GetFont()->SetName("宋体");
    // The search row starts closed, so the button starts with the img_Close picture;
    // btnSearchShowClick swaps it together with the caption.
    btnSearchShow->SetGlyphPicture(img_Close->GetPicture());

    pmImport = New<TPopupMenu>(this);
    pmImport->SetName("pmImport");
    mniImportFile = New<TMenuItem>(this);
    mniImportFile->SetName("mniImportFile");
    mniImportFile->SetCaption("导入文件");
    pmImport->GetItems()->Add(mniImportFile);
    mniTemplate = New<TMenuItem>(this);
    mniTemplate->SetName("mniTemplate");
    mniTemplate->SetCaption("模板下载");
    pmImport->GetItems()->Add(mniTemplate);
    btn_Import = MakeButton(this, vrelpnlTool, "btn_Import", "导入▼", 364, 6, 67);
    btn_Import->SetPopupMenu(pmImport);
    btn_Import->SetVisible(false);
    btn_Export = MakeButton(this, vrelpnlTool, "btn_Export", "导出", 440, 6, 67);
    btn_Export->SetVisible(false);
    btn_Print = MakeButton(this, vrelpnlTool, "btn_Print", "打印", 516, 6, 67);
    btn_Print->SetVisible(false);

    // Below the tool bar; its height is set with the title's, so it always fills the rest.
    pnlSearch = MakePanel(this, vrelpnlTitle, "pnlSearch", alTop, 0);
    // Both panels in the title are aligned to the top, so this Top value places the search row
    // beneath the tool bar rather than above it.
    pnlSearch->SetTop(OperateHeight);
    SetLines(pnlSearch, TSides{sdLeft, sdTop, sdRight}, LineColor);
    lblName = MakeLabel(this, pnlSearch, "lblName", "姓名：", 40, 11);
    edtName = MakeEdit(this, pnlSearch, "edtName", 88, 8, 401);
    Label5 = MakeLabel(this, pnlSearch, "Label5", "证照类型：", 16, 48);
    cbbZZLX = New<TXPQuomarComboBox>(this);
    cbbZZLX->SetName("cbbZZLX");
    cbbZZLX->SetStyle(xcsDropDownList);
    cbbZZLX->SetBounds(88, 45, 160, 23);
    PageFont(cbbZZLX);
    // A placeholder until FormShow fills in the dictionary's names. Entry 0 must stay the "please
    // select" line, because btnQueryClick reads index 0 as no restriction.
    cbbZZLX->GetItems()->SetText("－请选择－");
    cbbZZLX->SetItemIndex(0);
    cbbZZLX->SetParent(pnlSearch);
    Label6 = MakeLabel(this, pnlSearch, "Label6", "证照号码：", 264, 48);
    edtZZHM = MakeEdit(this, pnlSearch, "edtZZHM", 333, 45, 157);
    edtZZHM->SetAlignment(taRightJustify);
    btnQuery = MakeButton(this, pnlSearch, "btnQuery", "查询", 531, 42, 66);
    btnReSet = MakeButton(this, pnlSearch, "btnReSet", "重置", 621, 42, 67);

    vrelpnlDataTop = MakePanel(this, vrelpnlBody, "vrelpnlDataTop", alTop, 10);
    // One pixel past the title's closed height sorts this spacer below the title in the
    // top-aligned stack.
    vrelpnlDataTop->SetTop(OperateHeight + 1);
    pnl6 = MakePanel(this, vrelpnlBody, "pnl6", alLeft, 11);
    pnl7 = MakePanel(this, vrelpnlBody, "pnl7", alRight, 11);
    vrelpnlInfo = MakePanel(this, vrelpnlBody, "vrelpnlInfo", alClient, 0);

    OnCloseQuery = TCloseQueryEvent(this, &Tfrm_ZDGXHLTaxInfo::FormCloseQuery);
    btn_Add->OnClick = TNotifyEvent(this, &Tfrm_ZDGXHLTaxInfo::btn_AddClick);
    btn_Modify->OnClick = TNotifyEvent(this, &Tfrm_ZDGXHLTaxInfo::btn_ModifyClick);
    btn_Del->OnClick = TNotifyEvent(this, &Tfrm_ZDGXHLTaxInfo::btn_DelClick);
    btnSearchShow->OnClick = TNotifyEvent(this, &Tfrm_ZDGXHLTaxInfo::btnSearchShowClick);
    btnQuery->OnClick = TNotifyEvent(this, &Tfrm_ZDGXHLTaxInfo::btnQueryClick);
    btnReSet->OnClick = TNotifyEvent(this, &Tfrm_ZDGXHLTaxInfo::btnReSetClick);
}

// Fills the three values the rest of the page depends on. Without the host's functions each value
// reads as empty. An exception from here reaches the catch in ShowZDGXHLTaxInfo, which frees the
// page.
void Tfrm_ZDGXHLTaxInfo::ParseParams(const String& Params) {
    IntfPtr<IBaseFuncs> Funcs = BaseFuncs();
    auto Value = [&](const char* Key) {
        String V;
        if (Funcs) Funcs->GetParamValue(Params, Key, V);
        return V;
    };
    DeclareID = Value("UNIQUEDECLAREID");
    // Just the number 1 makes the page view-only: "1" locks it, while "0", "2", a missing value or
    // text that is no number leaves it editable.
    ViewOnly = StrToIntDef(Value("DATASCAN"), 0) == 1;
    // The window to be told when this page closes, passed as a number; 0 means there is none.
    ReportHandle = static_cast<HWND>(StrToUInt(Value("Handle")));
}

void Tfrm_ZDGXHLTaxInfo::FormCreate(TObject* Sender) {
    Tfrm_DKDJCustomForm::FormCreate(Sender);
    // If building the grid fails, the failure is logged and the page goes on, which is why later
    // methods test Grid before they use it.
    LogExceptions("Tfrm_ZDGXHLTaxInfo.FormCreate", [this] {
        TTraceScope Trace("Tfrm_ZDGXHLTaxInfo.FormCreate");
        Grid = new TVSTGridViewer(vrelpnlInfo);
        Grid->GetEvents()->SetOnGetCellText(TVSTGetCellTextEvent(this, &Tfrm_ZDGXHLTaxInfo::GetCellText));
        Grid->GetEvents()->SetOnItemDblClick(TVSTItemEvent(this, &Tfrm_ZDGXHLTaxInfo::ItemDblClick));
        Grid->SetValueObject(IntfPtr<IPropValueObject>(New<TBusinessValueObject>()));
        Grid->GetOptions()->SetCheckBoxes(true);
        Grid->GetOptions()->SetShowSelectAll(true);
        Grid->SetStyle(gstFlat);
        InitColumns();
    });
    SearchOpen = false;
    pnlSearch->SetHeight(0);
    pnlSearch->SetVisible(false);
    // Closed, the title is exactly as high as the tool bar, the same height btnSearchShowClick
    // returns to.
    vrelpnlTitle->SetHeight(vrelpnlOperate->GetHeight());
}

void Tfrm_ZDGXHLTaxInfo::FormDestroy(TObject* Sender) {
    // The grid goes while its panel still stands.
    delete Grid;
    Grid = nullptr;
    // The pointer may already belong to a page opened after this one, so it is cleared only if it
    // is this page's own.
    if (frm_ZDGXHLTaxInfo == this) frm_ZDGXHLTaxInfo = nullptr;
    Tfrm_DKDJCustomForm::FormDestroy(Sender);
}

void Tfrm_ZDGXHLTaxInfo::InitColumns() {
    LogExceptions("Tfrm_ZDGXHLTaxInfo.InitColumns", [this] {
        TTraceScope Trace("Tfrm_ZDGXHLTaxInfo.InitColumns");
        if (!Grid) return;
        // The footer text starts at a count of 0, since no lines are loaded when the columns are
        // built.
        BuildPageColumns(Grid, Columns, {nullptr, "记录数：0", taRightJustify});
    });
}

// Called by the grid for the text of one cell. The column's field name is also the key the record
// is asked by, so a new entry in Columns needs no code here unless its text must be changed.
void Tfrm_ZDGXHLTaxInfo::GetCellText(void*, void* Item, Integer, Integer Column, String& CellText) {
    CellText.clear();
    if (!Grid || !Item) return;
    TVSTColumn* C = Column >= 0 ? Grid->GetColumns()->GetItem(Column) : nullptr;
    // The first column has neither caption nor field name and stays blank; asking the record for
    // an empty key would make no sense.
    if (!C || (C->GetCaption().empty() && C->GetFieldName().empty())) return;
    auto* Record = static_cast<IInterface*>(Item);
    IntfPtr<IBusinessObject> Obj;
    if (!Supports(Record, Obj)) return;
    const String& Key = C->GetFieldName();
    Obj->GetTextByName(Key, CellText);
    // The record holds the type's code; the dictionary turns it into the name the user knows.
    if (C->GetCaption() == "证照类型" && Key == "ZZLX") {
        IntfPtr<ICertTypeDict> Dict = CertTypeDict();
        // A code the dictionary does not know still says which type the line has.
        String Name = Dict ? Dict->NameOfCode(CellText.c_str()) : String();
        if (!Name.empty()) CellText = Name;
    } else if (Key == "SL") {
        // The record's text carries no percent sign, so "20.00" shows as "20.00%". The sign goes
        // into the cell's text and not into the record.
        CellText += "%";
    }
}

void Tfrm_ZDGXHLTaxInfo::FormShow(TObject* Sender) {
    Tfrm_DKDJCustomForm::FormShow(Sender);
    // The manager, the header and the lists are set up under one guard and the type list under
    // another, so a failure in one is logged and the other still runs.
    LogExceptions("Tfrm_ZDGXHLTaxInfo.FormShow", [this] {
        TaxMgr = ZDGXHLTaxMgr();
        if (!TaxMgr) return;
        IntfPtr<IZDGXHLTaxSummaryItems> Rows;
        IntfPtr<IZDGXHLQueryCondition> All;
        TaxMgr->NewSummaryItems(Rows);
        TaxMgr->NewQueryCondition(All);
        if (Rows) {
            // The summaries are loaded with a condition in which nothing is set, as they serve
            // only to find the row whose number was passed in.
            TaxMgr->LoadSummaries(Rows, All.get(), nullptr);
            if (!DeclareID.empty()) Rows->FindByDeclareID(DeclareID, Header);
        }
        TaxMgr->NewDetailItems(Lines);
        TaxMgr->NewQueryCondition(Condition);
        // Ties each later search to this declaration: btnQueryClick changes name, type and number
        // in the same Condition but leaves this field alone.
        if (Header && Condition) Condition->SetDeclareID(Header->GetDeclareID().c_str());
    });
    // The page is not closed here. Query then loads nothing and UpdateButtons keeps Add, Modify
    // and Delete disabled, so no line can be created without its header.
    if (!Header)
        LogError("[Tfrm_ZDGXHLTaxInfo.FormShow]没有申报编号为[" + DeclareID + "]的扣缴报告表行，不能编辑明细。", String(), 0);
    LogExceptions("Tfrm_ZDGXHLTaxInfo.FormShow", [this] {
        IntfPtr<ICertTypeDict> Dict = CertTypeDict();
        cbbZZLX->GetItems()->SetText(PleaseSelectList(Dict ? Dict->NameList() : String()));
        // Replacing the list can lose the selection, so the "please select" entry is chosen again.
        cbbZZLX->SetItemIndex(0);
    });
    Query();
}

// Reloads the lines with the current Condition. The tree and the row list are emptied first, so
// neither still refers to old items while LoadDetails refills Lines.
void Tfrm_ZDGXHLTaxInfo::Query() {
    if (!Grid || !Grid->GetFrame()) return;
    TBaseVirtualTree* Tree = Grid->GetFrame()->vstMain;
    Tree->BeginUpdate();
    Tree->Clear();
    Grid->GetRows()->Clear();
    // Without the header row there is nothing of this page to load.
    if (TaxMgr && Header && Lines && Condition) {
        // LogExceptions reports a failure as false instead of passing it on, so EndUpdate below is
        // reached in either case and the tree does not stay frozen.
        bool Loaded = LogExceptions("Tfrm_ZDGXHLTaxInfo.Query", [this] {
            IntfPtr<IProgress> P = PageProgress();
            TaxMgr->LoadDetails(Lines, Condition.get(), P.get());
        });
        // A load that failed half way shows nothing rather than the old lines.
        if (!Loaded && Lines) Lines->Clear();
    }
    Tree->EndUpdate();
    ShowVstData();
}

// Rebuilds the grid's rows from Lines without loading anything. EndLoad stands outside the guarded
// block so that it also runs after a failure and matches BeginLoad.
void Tfrm_ZDGXHLTaxInfo::ShowVstData() {
    if (!Grid) return;
    Grid->BeginLoad();
    LogExceptions("Tfrm_ZDGXHLDeclare.ShowVstData", [this] {
        TList* Rows = Grid->GetRows();
        Rows->Clear();
        if (Lines) {
            for (Integer I = 0, N = Lines->GetCount(); I < N; ++I) {
                IntfPtr<IInterface> Line;
                Lines->GetItem(I, Line);
                // The pointer stored is that of IInterface, not of the line type; LineOf and
                // GetCellText rely on this when they cast it back.
                Rows->Add(InterfaceToPointer(Line));
            }
        }
        Grid->RefreshData();
        // Must come after the rows are filled, because the buttons are set from the grid's row
        // count.
        UpdateButtons();
    });
    Grid->EndLoad();
}

// The month label shows the host's current period, not the header's. Examples for the buttons:
// editable with 0 lines enables Add alone of the three edit buttons; view-only with 5 lines
// disables all three.
void Tfrm_ZDGXHLTaxInfo::UpdateButtons() {
    String Period, Text;
    if (IntfPtr<IPeriodInfo> Info = PeriodInfo()) Info->GetCurrentPeriod(Period);
    if (IntfPtr<IBaseFuncs> Funcs = BaseFuncs()) Funcs->FormatPeriod(Period, "yyyy年MM月", Text);
    lbl_NY->SetCaption(Text);
    const int N = Grid ? Grid->GetRows()->GetCount() : 0;
    // No line may be saved without the row it belongs to.
    const bool CanEdit = !ViewOnly && Header;
    btn_Add->SetEnabled(CanEdit);
    btn_Modify->SetEnabled(CanEdit && N >= 1);
    btn_Del->SetEnabled(CanEdit && N >= 1);
    mniImportFile->SetEnabled(btn_Add->GetEnabled());
    btn_Export->SetEnabled(N > 0);
    btn_Print->SetEnabled(N > 0);
}

void Tfrm_ZDGXHLTaxInfo::btnSearchShowClick(TObject*) {
    SearchOpen = !SearchOpen;
    // Set, not grown: the title is the same height every time the row opens.
    if (SearchOpen) {
        // The title grows before the panel inside it, so the search row has room when it becomes
        // visible; closing goes the other way round.
        vrelpnlTitle->SetHeight(vrelpnlOperate->GetHeight() + SearchHeight);
        pnlSearch->SetHeight(SearchHeight);
        pnlSearch->SetVisible(true);
        btnSearchShow->SetCaption("收折查询条件");
        btnSearchShow->SetGlyphPicture(img_Open->GetPicture());
    } else {
        pnlSearch->SetHeight(0);
        // A window of no height still lets its children show below the title.
        pnlSearch->SetVisible(false);
        vrelpnlTitle->SetHeight(vrelpnlOperate->GetHeight());
        btnSearchShow->SetCaption("展开查询条件");
        btnSearchShow->SetGlyphPicture(img_Close->GetPicture());
    }
}

void Tfrm_ZDGXHLTaxInfo::btnQueryClick(TObject*) {
    if (Condition) {
        Condition->SetName(Trim(edtName->GetText()).c_str());
        // Index 0 is the "please select" entry and -1 means nothing is chosen; both remove a type
        // set by an earlier search.
        if (cbbZZLX->GetItemIndex() <= 0) {
            Condition->SetZZLX(nullptr);
        } else {
            IntfPtr<ICertTypeDict> Dict = CertTypeDict();
            String Code = Dict ? Dict->CodeOfName(cbbZZLX->GetText().c_str()) : String();
            Condition->SetZZLX(Code.c_str());
        }
        Condition->SetZZHM(Trim(edtZZHM->GetText()).c_str());
    }
    Query();
}

// Clears the inputs only. The Condition and the lines shown stay those of the last search until
// the user presses the query button.
void Tfrm_ZDGXHLTaxInfo::btnReSetClick(TObject*) {
    edtName->SetText(String());
    edtZZHM->SetText(String());
    cbbZZLX->SetItemIndex(0);
}

// Creates an unsaved line that already belongs to the header's declaration and period. The result
// is empty when the manager or the header is missing, so callers must test it.
IntfPtr<IZDGXHLTaxDetailItem> Tfrm_ZDGXHLTaxInfo::NewLine() {
    IntfPtr<IZDGXHLTaxDetailItem> Line;
    if (!TaxMgr || !Header) return Line;
    TaxMgr->NewDetailItem(Line);
    if (!Line) return Line;
    const String Period = Header->GetPeriod();
    Line->SetDeclareID(Header->GetDeclareID());
    Line->SetPeriod(Period);
    if (IntfPtr<IBaseFuncs> Funcs = BaseFuncs()) {
        // Both dates are derived from the line's own period, so the period has to be set first.
        // Without the host's functions they stay as the new line came.
        Line->SetPeriodStart(Funcs->PeriodStartDate(Line->GetPeriod()));
        Line->SetPeriodEnd(Funcs->PeriodEndDate(Line->GetPeriod()));
    }
    return Line;
}

void Tfrm_ZDGXHLTaxInfo::btn_AddClick(TObject*) {
    if (ViewOnly || !Header) return;
    // Set before the editor opens, because EditTaxInfo is modal and SaveItem reads the flag while
    // the editor is still on screen.
    Adding = true;
    IntfPtr<IZDGXHLTaxDetailItem> Line = NewLine();
    if (Line) EditTaxInfo(Line.get(), true, false, TSaveTaxItemEvent(this, &Tfrm_ZDGXHLTaxInfo::SaveItem));
}

// Common path of the Modify button and the double click. In view-only mode the editor still opens,
// but read-only and without a save handler.
void Tfrm_ZDGXHLTaxInfo::OpenEditor(void* Item) {
    IntfPtr<IZDGXHLTaxDetailItem> Line = LineOf(Item);
    if (!Line) return;
    Adding = false;
    TSaveTaxItemEvent OnSave;
    if (!ViewOnly) OnSave = TSaveTaxItemEvent(this, &Tfrm_ZDGXHLTaxInfo::SaveItem);
    EditTaxInfo(Line.get(), false, ViewOnly, OnSave);
}

void Tfrm_ZDGXHLTaxInfo::btn_ModifyClick(TObject*) {
    TList* Selected = Grid ? Grid->GetSelectedItems() : nullptr;
    if (!Selected || Selected->GetCount() == 0) {
        PageMessage("请选择需要修改的数据。");
        return;
    }
    // With several rows selected, the first one is opened.
    OpenEditor(Selected->Get(0));
}

void Tfrm_ZDGXHLTaxInfo::ItemDblClick(void* Item, Integer) {
    if (!Item || !Grid) return;
    void* Focused = Grid->GetFocusedItem();
    // The focused row wins over the one the event passes, which is used only when no row has the
    // focus.
    OpenEditor(Focused ? Focused : Item);
}

// The editor's save callback. Saved is false on entry and each early return leaves it so, which
// tells the editor that the line was not stored.
void Tfrm_ZDGXHLTaxInfo::SaveItem(IntfPtr<IZDGXHLTaxDetailItem>& Item, bool& Saved) {
    if (!Item || !TaxMgr || !Header) {
        PageMessage("保存失败。");
        return;
    }
    IntfPtr<IZDGXHLTaxDetailItems> List;
    TaxMgr->NewDetailItems(List);
    if (!List) {
        PageMessage("保存失败。");
        return;
    }
    // Set again right before saving, so the line is stored under this page's declaration.
    Item->SetDeclareID(Header->GetDeclareID());
    const String SaveType = Adding ? "SAVETYPE=INSERT;" : "SAVETYPE=UPDATE;";
    // SaveDetails works on a list, so the one line travels in a list of its own and Lines stays
    // untouched.
    List->Add(Item.get());
    IntfPtr<IProgress> P = PageProgress();
    Integer Status = TaxMgr->SaveDetails(List.get(), SaveType, P.get());
    // Any status but 0 counts as refused. A refused new line is not in the grid, so the reload
    // below is needed only after a failed change.
    if (Status != 0) {
        PageMessage("保存失败。");
        IntfPtr<IResultInfo> Result;
        LogError("Tfrm_ZDGXHLDeclare.SaveItem：" + LastResultText(TaxMgr.get(), Result), String(), 0);
        // The grid shows what is stored, not the refused values the editor wrote.
        if (!Adding) Query();
        return;
    }
    Saved = true;
    PageMessage("保存成功。");
    if (Adding) {
        // After an insert the editor gets a fresh line through the reference, so the next
        // shareholder can be entered without touching the one just stored.
        IntfPtr<IZDGXHLTaxDetailItem> Next = NewLine();
        if (Next) Item = Next;
    }
    Query();
}

// Deletes the selected lines in one call: the selection is copied into a list of its own, passed
// to the manager and reported on, and then the grid is reloaded.
void Tfrm_ZDGXHLTaxInfo::btn_DelClick(TObject*) {
    TList* Selected = Grid ? Grid->GetSelectedItems() : nullptr;
    const int N = Selected ? Selected->GetCount() : 0;
    if (N == 0) {
        PageMessage("请选择需要删除的数据。");
        return;
    }
    IntfPtr<IUIService> UI = UIService();
    // Without the host's UI service nobody can confirm, so nothing is deleted.
    if (!UI || !UI->Confirm(Format("确认要删除这%d条信息？", {N}), String())) return;
    if (!TaxMgr) return;
    IntfPtr<IZDGXHLTaxDetailItems> List;
    TaxMgr->NewDetailItems(List);
    if (!List) return;
    for (int I = 0; I < N; ++I)
        if (IntfPtr<IZDGXHLTaxDetailItem> Line = LineOf(Selected->Get(I))) List->Add(Line.get());
    IntfPtr<IProgress> P = PageProgress();
    Integer Status = TaxMgr->SaveDetails(List.get(), "SAVETYPE=DELETE;", P.get());
    if (Status == -1) {
        IntfPtr<IResultInfo> Result;
        String Text = LastResultText(TaxMgr.get(), Result);
        ShowResultInfo("删除错误", Result.get(), "关闭");
        LogError("Tfrm_ZDGXHLDeclare.btn_DelClick :" + Text, String(), 0);
        return;
    }
    // Gets the number of rows selected and the number of lines in the list, the latter counted
    // after SaveDetails has returned.
    ShowDeleteReport(ReportDetailDeleteTitle, String(), static_cast<Cardinal>(N),
                     static_cast<Cardinal>(List->GetCount()));
    Query();
}

// Closing is never refused; the event is used to tell the report page to refresh. The message is
// posted, not sent, so closing does not wait for the reload.
void Tfrm_ZDGXHLTaxInfo::FormCloseQuery(TObject*, bool& CanClose) {
    CanClose = true;
    // Only a live report page of this module is told; any other window, or none, is not.
    TWinControl* Target = ReportHandle ? FindControl(ReportHandle) : nullptr;
    if (dynamic_cast<Tfrm_ZDGXHLDeclare*>(Target)) PostMessage(ReportHandle, WM_REFRESHDECLARE, 0, 0);
}

// ---------------------------------------------------------------------------
// The export

void ShowZDGXHLTaxInfo(uintptr_t AppHandle, intptr_t Parent, const char* const* ParamsRef) {
    // Guarded on its own, so a debug session that fails to start does not keep the page from
    // opening.
    LogExceptions("ShowZDGXHLTaxInfo", [] { DebugStartSession(); });
    TTraceScope Trace("ShowZDGXHLTaxInfo");
    LogExceptions("ShowZDGXHLTaxInfo", [&] {
        String Params;
        // A refusal ends the call quietly; otherwise Params holds the text that is parsed below
        // and passed on when the page is shown.
        if (!OpenPageAllowed(AppHandle, ParamsRef, Params)) return;
        auto* Page = New<Tfrm_ZDGXHLTaxInfo>(Application);
        frm_ZDGXHLTaxInfo = Page;
        try {
            Page->ParseParams(Params);
        } catch (...) {
            // Never shown, so nobody would ever close it.
            Page->Free();
            // Passed on so that the surrounding LogExceptions logs it; the showing call below is
            // skipped and the freed page is not used again.
            throw;
        }
        ModuleFormShowProc(Parent, Page, Params.c_str(), 0, 0, 0, 1);
    });
}
