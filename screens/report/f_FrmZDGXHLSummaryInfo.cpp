/*
 * Shows the current period's dividend withholding rows in a grid and runs the commands that add,
 * change, delete, import, export and print them or open their details. QueryData builds a
 * condition, has the manager refill Items and ends in ShowVstData, which puts bare pointers to
 * those rows into the grid; GetCellText turns them into text as cells are painted. The grid
 * therefore has to be emptied before Items changes and freed before the page goes. Adding and
 * changing go through the modal editor, which calls back into SaveItem, and the shared flag
 * Adding, set before the editor opens, tells SaveItem whether to insert or update. Changes to
 * stored rows are followed by a new query, so the grid shows what the manager holds.
 */
#include "f_FrmZDGXHLSummaryInfo.h"

#include <filesystem>

#include "Forms.h"
#include "ModuleLib.h"
#include "Owned.h"
#include "SysUtils.h"
#include "TalvenorExports.h"
#include "f_BaseFuncIntf.h"
#include "f_CodeDictIntf.h"
#include "f_DebugIntf.h"
#include "f_FormLayout.h"
#include "f_FramedReport.h"
#include "f_FrmZDGXHLSummaryEdit.h"
#include "f_HostFrame.h"
#include "f_MenuMgrIntf.h"
#include "f_ModuleUtils.h"
#include "f_PageKit.h"
#include "f_PictureCatalogue.h"
#include "f_UIIntf.h"

// Points to the page opened last. ShowZDGXHLDeclareInfo sets it, and BeforeDestruction clears it
// only for the page it still points to.
Tfrm_ZDGXHLDeclare* frm_ZDGXHLDeclare = nullptr;

namespace {

constexpr const char* BusinessFont = "微软雅黑";
constexpr const char* CRLF = "\r\n";

// A negative Height gives the character height without internal leading, as in the VCL: -12 pixels
// is 9 points at 96 dpi.
void SetFontOf(TFont* F, const char* Name, int Height, TColor Color) {
    F->SetName(Name);
    F->SetHeight(Height);
    F->SetColor(Color);
}

// Owner frees the button and Parent displays it. OnClick stays unset, so the caller has to wire it
// or attach a popup menu.
TModalSpeedButton* MakeCommand(TComponent* Owner, TWinControl* Parent, const char* Name, int Left, int Top,
                               int Width, const char* Caption) {
    auto* B = MakeAt<TModalSpeedButton>(Owner, Parent, Name, Left, Top, Width, 28);
    B->SetCaption(Caption);
    B->SetCursor(crHandPoint);
    B->SetColor(clWhite);
    SetFontOf(B->GetFont(), BusinessFont, -12, clBlack);
    B->SetLightColor(TColorValue(0xCCCCCC));
    B->SetShadowColor(TColorValue(0xCCCCCC));
    return B;
}

// Top 8 and height 19 are fixed for the search row; the picker's list position in ReadLayout is
// worked out from the edit's real bounds.
TXPQuomaEdit* MakeEdit(TComponent* Owner, TWinControl* Parent, const char* Name, int Left, int Width) {
    auto* E = MakeAt<TXPQuomaEdit>(Owner, Parent, Name, Left, 8, Width, 19);
    SetFontOf(E->GetFont(), BusinessFont, -12, clBlack);
    return E;
}

// Empty when there is no UI service, so the result has to be tested before use.
IntfPtr<IReportViewer> Viewer() {
    IntfPtr<IReportViewer> V;
    if (IntfPtr<IUIService> UI = UIService()) UI->GetReportViewer(V);
    return V;
}

// Read this directly after the manager call being reported, before another call can replace the
// result. A null manager gives a null result, which ResultText turns into an empty string.
IntfPtr<IResultInfo> LastResult(IZDGXHLTaxMgr* Mgr) {
    IntfPtr<IResultInfo> R;
    if (Mgr) Mgr->GetLastResult(R);
    return R;
}

String ResultText(IResultInfo* R) {
    String Text;
    if (R) R->GetText(Text);
    return Text;
}

// A null row and a row without a company both give an empty name, so messages can be built without
// further tests.
String CompanyName(IZDGXHLTaxSummaryItem* Row) {
    IntfPtr<IZDGXHLQYXXItem> C = Row ? Row->GetCompany() : nullptr;
    return C ? C->GetNSRMC() : String();
}

// The manager's parse report under "结果" with Buttons; a report file is deleted once
// shown, whatever the viewer does. The pressed button, 0 when nothing was shown.
Integer ShowParseReport(IResultInfo* R, const String& Buttons, bool FileEvenIfEmpty) {
    const Integer Kind = R ? R->GetKind() : 0;
    const String Text = ResultText(R);
    IntfPtr<IReportViewer> V = Viewer();
    if (Kind == ResultKindReportFile) {
        // The guard is set before the viewer is called, so the file is removed even when there is
        // no viewer or showing it raises. It refers to Text by reference, which works because Text
        // is declared first and destroyed after it.
        auto Remove = Finally([&Text] {
            if (!Text.empty()) DeleteFile(Text);
        });
        // The import passes true when it must ask whether to go on: a 0 returned here for lack of
        // a file name would be taken as a refusal. It passes false when there is nothing left to
        // ask.
        if (Text.empty() && !FileEvenIfEmpty) return 0;
        return V ? V->ShowFile(Text, Buttons, "结果") : 0;
    }
    return V ? V->ShowText(Text.c_str(), Buttons, "结果") : 0;
}

// The save dialog's answer, or empty when cancelled.
String AskTarget(TComponent* Owner, const String& Title, const String& Proposed) {
    auto* Dlg = New<TSaveDialog>(Owner);
    // Frees the dialog on both outcomes and when Execute raises, also when Owner is null and
    // nobody else would free it. The returned name is taken before the guard runs.
    auto FreeDlg = Finally([Dlg] { Dlg->Free(); });
    Dlg->SetTitle(Title);
    Dlg->SetFilter(Tfrm_ZDGXHLDeclare::ExcelFilter);
    Dlg->SetFileName(Proposed);
    return Dlg->Execute() ? Dlg->GetFileName() : String();
}

}  // namespace

// ---------------------------------------------------------------------------
// Layout

void Tfrm_ZDGXHLDeclare::ReadLayout() {
    // The base's layout comes first because ModuleToolbar is used below without a null test.
    Tfrm_DKDJCustomForm::ReadLayout();
    SetName("frm_ZDGXHLDeclare");
    SetCaption("上市公司派发股息红利报告表");
    SetClientWidth(1125);
    SetClientHeight(644);
    SetColor(clWhite);
    SetFontOf(GetFont(), BusinessFont, -12, clBlack);
    // The page's commands are its own tool row: the base's bar takes no room.
    ModuleToolbar->SetAutoSize(false);
    // Auto-sizing has to be off by now, otherwise the bar would put its own height in place of
    // this 0.
    ModuleToolbar->SetHeight(0);

    vrelpnlBody = MakePanel(this, this, "vrelpnlBody", alClient);
    vrelpnlBody->SetColor(clWhite);
    vrelpnlBody->SetBorderOuter(fsFlat);
    vrelpnlBody->SetFlatColor(TColorValue(0xE0E0E0));
    vrelpnlBody->SetFlatColorAdjustment(0);
    vrelpnlBody->SetBorderSides(TSides{sdLeft, sdRight, sdBottom});
    vrelpnlBody->SetBorderWidth(1);

    vrelpnlTitle = MakePanel(this, vrelpnlBody, "vrelpnlTitle", alTop);
    vrelpnlTitle->SetHeight(95);
    vrelpnlTitle->SetColor(clWhite);
    vrelpnlTitle->SetBorderInner(fsFlat);
    vrelpnlTitle->SetFlatColor(clSilver);

    vrelpnlOperate = MakePanel(this, vrelpnlTitle, "vrelpnlOperate", alTop);
    vrelpnlOperate->SetHeight(87);
    vrelpnlOperate->SetColor(clWhite);
    vrelpnlOperate->SetBorderOuter(fsNone);
    lbl_NY = MakeLabel(this, vrelpnlOperate, "lbl_NY", 8, 8, String());
    SetFontOf(lbl_NY->GetFont(), BusinessFont, -19, TColorValue(0x469DE6));
    lblBBInfo = MakeLabel(this, vrelpnlOperate, "lblBBInfo", 120, 11, "上市公司股息红利扣缴报告表");
    SetFontOf(lblBBInfo->GetFont(), BusinessFont, -14, clGray);

    vrelpnlTool = MakePanel(this, vrelpnlOperate, "vrelpnlTool", alBottom);
    vrelpnlTool->SetHeight(40);
    vrelpnlTool->SetColor(clWhite);
    vrelpnlTool->SetBorderOuter(fsFlat);
    vrelpnlTool->SetFlatColor(TColorValue(0xD9D9D9));
    vrelpnlTool->SetFlatColorAdjustment(0);
    vrelpnlTool->SetBorderSides(TSides{sdTop, sdBottom});

    // From here to btnSearch each button starts 9 pixels after the one before it ends: 12 + 67 + 9
    // = 88. Changing a width means moving the buttons to its right.
    btn_Add = MakeCommand(this, vrelpnlTool, "btn_Add", 12, 6, 67, "添加");
    btn_Add->OnClick = TNotifyEvent(this, &Tfrm_ZDGXHLDeclare::btn_AddClick);
    btn_Modify = MakeCommand(this, vrelpnlTool, "btn_Modify", 88, 6, 67, "修改");
    btn_Modify->OnClick = TNotifyEvent(this, &Tfrm_ZDGXHLDeclare::btn_ModifyClick);
    // Modify and delete stay disabled until UpdateHeader finds rows in the grid.
    btn_Modify->SetEnabled(false);
    btn_Del = MakeCommand(this, vrelpnlTool, "btn_Del", 164, 6, 67, "删除");
    btn_Del->OnClick = TNotifyEvent(this, &Tfrm_ZDGXHLDeclare::btn_DelClick);
    btn_Del->SetEnabled(false);
    // It gets no OnClick: its two actions are the items of pmImport, attached further down.
    btn_Import = MakeCommand(this, vrelpnlTool, "btn_Import", 240, 6, 65, "导入▼");
    btn_Export = MakeCommand(this, vrelpnlTool, "btn_Export", 314, 6, 67, "导出");
    btn_Export->OnClick = TNotifyEvent(this, &Tfrm_ZDGXHLDeclare::btn_ExportClick);
    btn_Print = MakeCommand(this, vrelpnlTool, "btn_Print", 390, 6, 67, "打印");
    btn_Print->OnClick = TNotifyEvent(this, &Tfrm_ZDGXHLDeclare::btn_PrintClick);
    btnSearch = MakeCommand(this, vrelpnlTool, "btnSearch", 466, 6, 111, "展开查询条件");
    SetFontOf(btnSearch->GetFont(), "宋体", -12, clBlack);
    btnSearch->OnClick = TNotifyEvent(this, &Tfrm_ZDGXHLDeclare::btnSearchClick);
    btnDetailEdit = MakeCommand(this, vrelpnlTool, "btnDetailEdit", 770, 6, 105, "明细编辑");
    btnDetailEdit->OnClick = TNotifyEvent(this, &Tfrm_ZDGXHLDeclare::btnDetailEditClick);
    btnDetailEdit->SetVisible(false);
    // img_Open and img_Close are never shown themselves; they hold the two pictures that
    // SetSearchExpanded puts on btnSearch.
    img_Open = MakeAt<TImage>(this, vrelpnlOperate, "img_Open", 600, 8, 18, 18);
    img_Open->SetVisible(false);
    img_Open->GetPicture()->SetGraphic(TPictureCatalogue::Png("search_open"));
    img_Close = MakeAt<TImage>(this, vrelpnlOperate, "img_Close", 624, 8, 18, 18);
    img_Close->SetVisible(false);
    img_Close->GetPicture()->SetGraphic(TPictureCatalogue::Png("search_close"));

    pnl2 = MakePanel(this, vrelpnlTitle, "pnl2", alBottom);
    pnl2->SetHeight(34);
    pnl2->SetColor(clWhite);
    pnl2->SetBorderOuter(fsFlat);
    pnl2->SetFlatColor(TColorValue(0xE0E0E0));
    pnl2->SetFlatColorAdjustment(0);
    pnl2->SetBorderSides(TSides{sdBottom});
    lbl2 = MakeLabel(this, pnl2, "lbl2", 12, 10, "主管税务机关：");
    edtZGSWJG = MakeEdit(this, pnl2, "edtZGSWJG", 96, 179);
    // Left 275 is 96 + 179, the right end of edtZGSWJG, so the arrow button sits directly against
    // the edit.
    VrelPanel1 = MakeAt<TVrelPanel>(this, pnl2, "VrelPanel1", 275, 6, 22, 22);
    VrelPanel1->SetBorderOuter(fsNone);
    VrelPanel1->SetColor(clWhite);
    btn2 = Make<TPNGImageButton>(this, VrelPanel1, "btn2");
    btn2->SetAlign(alClient);
    btn2->SetPngImg(TPictureCatalogue::Png("dropdown_arrow"));
    Label1 = MakeLabel(this, pnl2, "Label1", 304, 10, "上市公司名称：");
    edtSSGSMC = MakeEdit(this, pnl2, "edtSSGSMC", 388, 175);
    btnQry = MakeCommand(this, pnl2, "btnQry", 568, 4, 66, "查询");
    SetFontOf(btnQry->GetFont(), "宋体", -12, clBlack);
    btnQry->OnClick = TNotifyEvent(this, &Tfrm_ZDGXHLDeclare::btnQryClick);

    pnl6 = MakePanel(this, vrelpnlBody, "pnl6", alLeft);
    pnl6->SetWidth(11);
    pnl6->SetColor(clWhite);
    pnl6->SetBorderOuter(fsNone);
    pnl7 = MakePanel(this, vrelpnlBody, "pnl7", alRight);
    pnl7->SetWidth(11);
    pnl7->SetColor(clWhite);
    pnl7->SetBorderOuter(fsNone);
    vrelpnlInfo = MakePanel(this, vrelpnlBody, "vrelpnlInfo", alClient);
    vrelpnlInfo->SetColor(clWhite);
    vrelpnlInfo->SetBorderOuter(fsNone);

    // The width 201 is the edit's 179 plus the arrow button's 22, so the list spans both. It
    // starts hidden and is handed to the picker below.
    pnlListBox = MakeAt<TVrelPanel>(this, vrelpnlInfo, "pnlListBox", 96, 0, 201, 120);
    pnlListBox->SetVisible(false);
    lstSWJG = Make<TListBox>(this, pnlListBox, "lstSWJG");
    lstSWJG->SetAlign(alClient);
    SetFontOf(lstSWJG->GetFont(), BusinessFont, -12, clBlack);
    lstSWJG->SetItemHeight(17);

    pmImport = New<TPopupMenu>(this);
    pmImport->SetName("pmImport");
    nmImportFile = New<TMenuItem>(this);
    nmImportFile->SetName("nmImportFile");
    nmImportFile->SetCaption("导入文件");
    nmImportFile->OnClick = TNotifyEvent(this, &Tfrm_ZDGXHLDeclare::nmImportFileClick);
    pmImport->GetItems()->Add(nmImportFile);
    nmDownLoadModel = New<TMenuItem>(this);
    nmDownLoadModel->SetName("nmDownLoadModel");
    nmDownLoadModel->SetCaption("模板下载");
    nmDownLoadModel->OnClick = TNotifyEvent(this, &Tfrm_ZDGXHLDeclare::nmDownLoadModelClick);
    pmImport->GetItems()->Add(nmDownLoadModel);
    btn_Import->SetPopupMenu(pmImport);

    DlgImp = New<TOpenDialog>(this);
    DlgImp->SetName("DlgImp");
    DlgImp->SetFilter(ImportFilter);
    // FilterIndex counts from 1, so 2 preselects the second entry of ImportFilter.
    DlgImp->SetFilterIndex(2);

    TTaxAuthorityPickerSetup S;
    S.Owner = "Tfrm_ZDGXHLDeclare";
    // The manager is looked up at each call instead of being kept, and a missing one raises
    // instead of passing for an empty list of names.
    S.LoadNames = [](TStrings* Names) -> Integer {
        IntfPtr<IZDGXHLTaxMgr> Mgr = ZDGXHLTaxMgr();
        if (!Mgr) throw Exception("没有扣缴报告表管理接口");
        return Mgr->GetTaxAuthorityNames(Names);
    };
    S.Edit = edtZGSWJG;
    S.Button = btn2;
    S.ButtonBox = VrelPanel1;
    S.ListPanel = pnlListBox;
    S.List = lstSWJG;
    S.Host = vrelpnlBody;
    // Gives the edit's lower left corner in vrelpnlBody's coordinates by adding the offsets of the
    // panels in between; below pnl2's top that is 8 + 19 = 27 pixels. It is worked out on each
    // call because pnl2 is aligned to the bottom of the title and moves when the title's height
    // changes.
    S.Place = [this] {
        return TPoint{vrelpnlTitle->GetLeft() + pnl2->GetLeft() + edtZGSWJG->GetLeft(),
                      vrelpnlTitle->GetTop() + pnl2->GetTop() + edtZGSWJG->GetTop() + edtZGSWJG->GetHeight()};
    };
    S.Leave = TPickerLeave::EmptyEdit;
    // S is moved into the picker and must not be used after this. The form owns the picker, which
    // keeps the captured page pointer from outliving the page in normal teardown.
    Picker = New<TTaxAuthorityPicker>(this, std::move(S));
}

void Tfrm_ZDGXHLDeclare::ApplySkin() {
    // The base has to run first, or its font would replace the one set below. The null tests cover
    // a skin step that comes before the buttons exist.
    Tfrm_DKDJCustomForm::ApplySkin();
    // The base gives every command button the page font; these two keep their own.
    for (TModalSpeedButton* B : {btnSearch, btnQry})
        if (B) B->GetFont()->SetName("宋体");
}

void Tfrm_ZDGXHLDeclare::BeforeDestruction() {
    // The grid goes before the panels it lives on; its rows point into Items.
    if (Grid) {
        Grid->Free();
        Grid = nullptr;
    }
    // A page opened later may have taken over the pointer: if page B was opened after A,
    // destroying A must leave it on B.
    if (frm_ZDGXHLDeclare == this) frm_ZDGXHLDeclare = nullptr;
    Tfrm_DKDJCustomForm::BeforeDestruction();
}

// ---------------------------------------------------------------------------
// Creation, showing, loading

void Tfrm_ZDGXHLDeclare::FormCreate(TObject* Sender) {
    Tfrm_DKDJCustomForm::FormCreate(Sender);
    TTraceScope Trace("Tfrm_ZDGXHLDeclare.FormCreate");
    // A failure here is logged and the page stays open, possibly without Grid or Items. That is
    // why the other methods test Grid, and why QueryData makes Items again when it is missing.
    LogExceptions("Tfrm_ZDGXHLDeclare.FormCreate", [&] {
        // The panel owns the grid and would free it in the end, but BeforeDestruction does so
        // earlier, while Items still holds the rows.
        Grid = New<TVSTGridViewer>(vrelpnlInfo);
        Grid->GetEvents()->SetOnGetCellText(TVSTGetCellTextEvent(this, &Tfrm_ZDGXHLDeclare::GetCellText));
        Grid->GetEvents()->SetOnItemDblClick(TVSTItemEvent(this, &Tfrm_ZDGXHLDeclare::EditRow));
        Grid->SetValueObject(IntfPtr<IPropValueObject>(New<TBusinessValueObject>()));
        Grid->GetOptions()->SetCheckBoxes(true);
        Grid->GetOptions()->SetShowSelectAll(true);
        Grid->SetStyle(gstFlat);
        // Needs Grid, which is created above; without it InitColumns returns at once.
        InitColumns();
        IntfPtr<IZDGXHLTaxMgr> Mgr = ZDGXHLTaxMgr();
        if (!Mgr) throw Exception("没有扣缴报告表管理接口");
        Mgr->NewSummaryItems(Items);
    });
}

void Tfrm_ZDGXHLDeclare::FormShow(TObject* Sender) {
    Tfrm_DKDJCustomForm::FormShow(Sender);
    UpdateHeader();
    // Runs before the query because it also sets SearchOpen, which makes MakeCondition leave the
    // search fields out of the first load.
    SetSearchExpanded(false);
    QueryData();
}

void Tfrm_ZDGXHLDeclare::InitColumns() {
    TTraceScope Trace("Tfrm_ZDGXHLDeclare.InitColumns");
    LogExceptions("Tfrm_ZDGXHLDeclare.InitColumns", [&] {
        if (!Grid) return;
        // GetCellText recognises the company columns and the rate column by these captions, so a
        // caption changed here has to change there too. The other columns are read by field name:
        // 收入额 fetches SRE. The first column has neither and is painted without text.
        static const TPageColumn Defs[] = {
            {"", "", true, 30, taLeftJustify, srtNumeric, skNone},
            {"是否沪港通", "", true, 100, taLeftJustify, srtText, skCount},
            {"主管税务机关", "", true, 100, taLeftJustify, srtText, skNone},
            {"上市公司名称", "", true, 180, taLeftJustify, srtText, skNone},
            {"上市公司纳税人识别号", "", false, 140, taLeftJustify, srtText, skNone},
            {"收入额", "SRE", false, 110, taRightJustify, srtNumeric, skSum},
            {"免税所得", "MSSD", false, 110, taRightJustify, srtNumeric, skSum},
            {"准予扣除的捐赠额", "ZYKCJZE", false, 110, taRightJustify, srtNumeric, skSum},
            {"应纳税所得额", "YNSSDE", false, 110, taRightJustify, srtNumeric, skSum},
            {"税率", "SL", false, 60, taCenter, srtNumeric, skNone},
            {"应纳税额", "YNSE", false, 110, taRightJustify, srtNumeric, skSum},
            {"应扣缴税额", "SJYNSE", false, 110, taRightJustify, srtNumeric, skSum},
        };
        // The columns are built from scratch on creation and again after the hand-off to the
        // details, so the table is the one place to change them.
        BuildPageColumns(Grid, Defs, {"SL", "记录数：0", taRightJustify});
    });
}

// Counts the grid's rows, so after a load it has to run once they are filled in, as ShowVstData
// does. Without a period service the period label is simply empty.
void Tfrm_ZDGXHLDeclare::UpdateHeader() {
    String Period, Text;
    if (IntfPtr<IPeriodInfo> P = PeriodInfo()) P->GetCurrentPeriod(Period);
    if (IntfPtr<IBaseFuncs> F = BaseFuncs()) F->FormatPeriod(Period, "yyyy年MM月", Text);
    lbl_NY->SetCaption(Text);
    const bool HasRows = Grid && Grid->GetRows()->GetCount() > 0;
    // The buttons depend on there being rows at all, not on a selection; the handlers that need a
    // selection check it themselves and tell the user.
    for (TModalSpeedButton* B : {btn_Modify, btn_Del, btn_Export, btn_Print, btnDetailEdit}) B->SetEnabled(HasRows);
    btn_Add->SetEnabled(true);
    btn_Import->SetEnabled(true);
}

// Mgr must not be null. A manager that returns no condition raises, and QueryData logs it and
// loads nothing.
IntfPtr<IZDGXHLQueryCondition> Tfrm_ZDGXHLDeclare::MakeCondition(IZDGXHLTaxMgr* Mgr) {
    IntfPtr<IZDGXHLQueryCondition> Condition;
    Mgr->NewQueryCondition(Condition);
    if (!Condition) throw Exception("没有查询条件");
    String Period;
    if (IntfPtr<IPeriodInfo> P = PeriodInfo()) P->GetCurrentPeriod(Period);
    Condition->SetPeriod(Period.c_str());
    // The two search fields count only while the search row is open: collapsing it keeps the typed
    // text but leaves it out of the next query. Blank fields set no filter.
    if (SearchOpen) {
        const String Authority = Trim(edtZGSWJG->GetText()), Name = Trim(edtSSGSMC->GetText());
        if (!Authority.empty()) Condition->SetZGSWJGMC(Authority.c_str());
        if (!Name.empty()) Condition->SetName(Name.c_str());
    }
    return Condition;
}

// Reloads Items for the current period and filter. The display step at the end runs whether or not
// the load worked.
void Tfrm_ZDGXHLDeclare::QueryData() {
    if (!Grid) return;
    LogExceptions("Tfrm_ZDGXHLDeclare.QueryData", [&] {
        // The tree lets go of its rows before the list they point into is refilled.
        Grid->BeginLoad();
        // Pairs EndLoad with BeginLoad on each way out, including the early return without a
        // manager and an exception from MakeCondition.
        auto End = Finally([this] { Grid->EndLoad(); });
        Grid->GetRows()->Clear();
        IntfPtr<IZDGXHLTaxMgr> Mgr = ZDGXHLTaxMgr();
        if (!Mgr) return;
        IntfPtr<IZDGXHLQueryCondition> Condition = MakeCondition(Mgr.get());
        // Makes up for a FormCreate that failed before it could create the list.
        if (!Items) Mgr->NewSummaryItems(Items);
        if (Items) Mgr->LoadSummaries(Items, Condition.get(), PageProgress().get());
    });
    // Outside the guarded block on purpose of order: the rows were cleared above, so they are put
    // back from whatever Items now holds. Without a manager, Items is untouched and the former
    // rows reappear.
    ShowVstData();
}

void Tfrm_ZDGXHLDeclare::ShowVstData() {
    if (!Grid) return;
    // Forgets the failures already logged, so that a cell still failing after this load is logged
    // again.
    FCellFailures.clear();
    LogExceptions("Tfrm_ZDGXHLDeclare.ShowVstData", [&] {
        Grid->BeginLoad();
        auto End = Finally([this] { Grid->EndLoad(); });
        TList* Rows = Grid->GetRows();
        Rows->Clear();
        const Integer N = Items ? Items->GetCount() : 0;
        for (Integer I = 0; I < N; ++I) {
            IntfPtr<IInterface> Item;
            Items->GetItem(I, Item);
            // The grid gets a bare pointer and no reference of its own; Items keeps the row alive.
            // It has to be stored as an IInterface pointer, because GetCellText, EditRow and
            // SelectedRows cast it back to exactly that type.
            if (Item) Rows->Add(InterfaceToPointer(Item));
        }
        Grid->RefreshData();
        UpdateHeader();
    });
}

// Picks the text by caption for the company columns and the rate, and by field name for the rest.
// It runs while the grid paints, so no exception derived from Exception may leave it.
void Tfrm_ZDGXHLDeclare::GetCellText(void*, void* Item, Integer, Integer Column, String& CellText) {
    if (!Grid || !Item) return;
    TVSTColumn* C = Column >= 0 ? Grid->GetColumns()->GetItem(Column) : nullptr;
    if (!C) return;
    const String& Caption = C->GetCaption();
    const String& Key = C->GetFieldName();
    try {
        IntfPtr<IZDGXHLTaxSummaryItem> Row;
        if (!Supports<IZDGXHLTaxSummaryItem>(static_cast<IInterface*>(Item), Row)) return;
        if (Caption.empty() && Key.empty()) {
            CellText.clear();
            return;
        }
        IntfPtr<IZDGXHLQYXXItem> Company;
        const bool CompanyColumn = Caption == "上市公司名称" || Caption == "上市公司纳税人识别号" ||
                                   Caption == "主管税务机关" || Caption == "是否沪港通";
        // These four columns come from the row's company. The text is cleared first, so a row
        // without a company shows empty cells.
        if (CompanyColumn) {
            Company = Row->GetCompany();
            CellText.clear();
            if (!Company) return;
        }
        if (Caption == "上市公司名称") {
            CellText = Company->GetNSRMC();
        } else if (Caption == "上市公司纳税人识别号") {
            CellText = Company->GetNSRSBH();
        } else if (Caption == "主管税务机关") {
            // When GetSFHGT is true, the authority shown is the dictionary's default one and not
            // the company's own. Without the dictionary the cell stays empty.
            if (Company->GetSFHGT()) {
                String Code;
                if (IntfPtr<IZDGXHLFJXXCodeDict> Dict = ZDGXHLFJXXCodeDict()) {
                    Dict->GetDefaultAuthorityCode(Code);
                    Dict->GetAuthorityName(Code, CellText);
                }
            } else {
                CellText = Company->GetZGSWJGMC();
            }
        } else if (Caption == "是否沪港通") {
            CellText = Company->GetSFHGT() ? "是" : "否";
        } else if (Caption == "税率") {
            // The rate is formatted as it is, not multiplied by 100: a value of 20 shows as
            // 20.00%.
            CellText = FormatCurr("0.00", Row->GetSL()) + "%";
        } else {
            Row->GetTextByName(Key, CellText);
        }
    } catch (Exception& E) {
        // Painting goes on: the cell stays empty and the failure is logged once a load.
        CellText.clear();
        String Line = "[Tfrm_ZDGXHLDeclare.GetCellText]" + Caption + "," + Key + ":" + E.Message;
        // insert reports whether the line is new. The line names column and message but not the
        // row, so ten rows failing alike in one column make one log entry.
        if (FCellFailures.insert(Line).second) LogError(Line, String(), 0);
    }
}

// ---------------------------------------------------------------------------
// Locks and selection

bool Tfrm_ZDGXHLDeclare::IsSent(IZDGXHLTaxSummaryItem* Row) {
    if (!Row) return false;
    IntfPtr<IZDGXHLDeclareInfoMgr> Mgr = ZDGXHLDeclareInfoMgr();
    // Without the manager the state can't be known, so the row counts as sent and is locked
    // against changing and deleting.
    if (!Mgr) return true;
    IntfPtr<IZDGXHLDeclareInfo> Info;
    Mgr->FindDeclareInfo(Row->GetDeclareInfoKey(), Info);
    // No declare information for the row's key means that it has not been sent.
    if (!Info) return false;
    const auto State = static_cast<Cardinal>(Info->GetSendState());
    // Only states 0 and 1 leave the row open; a 2, for example, locks it.
    return State != 0 && State != 1;
}

// A row with details is locked without looking up its send state. btn_DelClick makes the same two
// tests separately, because each has its own refusal text.
bool Tfrm_ZDGXHLDeclare::IsLocked(IZDGXHLTaxSummaryItem* Row) { return Row && (Row->GetHasDetails() || IsSent(Row)); }

// Returns counted references, so the rows stay valid for the caller even when a query refills
// Items meanwhile. Selected entries that are not summary rows are left out.
std::vector<IntfPtr<IZDGXHLTaxSummaryItem>> Tfrm_ZDGXHLDeclare::SelectedRows() {
    std::vector<IntfPtr<IZDGXHLTaxSummaryItem>> Rows;
    if (!Grid) return Rows;
    TList* Selected = Grid->GetSelectedItems();
    for (int I = 0; I < Selected->GetCount(); ++I) {
        IntfPtr<IZDGXHLTaxSummaryItem> Row;
        if (Supports<IZDGXHLTaxSummaryItem>(static_cast<IInterface*>(Selected->Get(I)), Row)) Rows.push_back(Row);
    }
    return Rows;
}

// ---------------------------------------------------------------------------
// Add, modify, save

namespace {
// The flag is reset before the editor opens because SaveItem reads it during the modal call; left
// over from an earlier add, it would turn an update into an insert. A locked row opens read-only
// and with an empty save event, so it has no way into SaveItem.
void OpenEditor(Tfrm_ZDGXHLDeclare* Page, IZDGXHLTaxSummaryItem* Row) {
    Page->Adding = false;
    if (Tfrm_ZDGXHLDeclare::IsLocked(Row))
        EditDeclareInfo(Row, false, true, TSaveDeclareItemEvent());
    else
        EditDeclareInfo(Row, false, false, TSaveDeclareItemEvent(Page, &Tfrm_ZDGXHLDeclare::SaveItem));
}
}  // namespace

void Tfrm_ZDGXHLDeclare::btn_AddClick(TObject*) {
    IntfPtr<IZDGXHLTaxMgr> Mgr = ZDGXHLTaxMgr();
    if (!Mgr) return;
    // Stays set for as long as the editor is open, so several rows entered one after another are
    // each saved as inserts.
    Adding = true;
    IntfPtr<IZDGXHLTaxSummaryItem> Row;
    Mgr->NewSummaryItem(Row);
    EditDeclareInfo(Row.get(), true, false, TSaveDeclareItemEvent(this, &Tfrm_ZDGXHLDeclare::SaveItem));
}

void Tfrm_ZDGXHLDeclare::btn_ModifyClick(TObject*) {
    std::vector<IntfPtr<IZDGXHLTaxSummaryItem>> Rows = SelectedRows();
    if (Rows.empty()) {
        PageMessage("请选择需要修改的数据。");
        return;
    }
    // With several rows selected, only the first one is edited.
    OpenEditor(this, Rows.front().get());
}

void Tfrm_ZDGXHLDeclare::EditRow(void* Item, Integer) {
    if (!Item) return;
    IntfPtr<IZDGXHLTaxSummaryItem> Row;
    // Item is the pointer ShowVstData stored; anything that is not a summary row is ignored.
    if (!Supports<IZDGXHLTaxSummaryItem>(static_cast<IInterface*>(Item), Row)) return;
    OpenEditor(this, Row.get());
}

// The editor's save callback. Saved becomes true only when the manager returns 0, and Item may be
// replaced by another row for the editor to go on with.
void Tfrm_ZDGXHLDeclare::SaveItem(IntfPtr<IZDGXHLTaxSummaryItem>& Item, bool& Saved) {
    IntfPtr<IZDGXHLTaxMgr> Mgr = ZDGXHLTaxMgr();
    const bool Insert = Adding;
    // Starts as a failure, so an exception before or during the save ends in the failure branch.
    Integer Status = -1;
    bool Raised = !LogExceptions("Tfrm_ZDGXHLDeclare.SaveItem", [&] {
        if (!Mgr) throw Exception("没有扣缴报告表管理接口");
        IntfPtr<IZDGXHLTaxSummaryItems> List;
        Mgr->NewSummaryItems(List);
        if (!List) throw Exception("没有扣缴报告表列表");
        // The manager saves lists, so the single row goes into a list of its own and the page's
        // Items is not involved.
        List->Add(Item.get());
        Status = Mgr->SaveSummaries(List.get(), Insert ? "SAVETYPE=INSERT;" : "SAVETYPE=UPDATE;", PageProgress().get());
    });
    if (Status == 0) {
        PageMessage("保存成功。");
        Saved = true;
        if (Insert) {
            IntfPtr<IZDGXHLTaxSummaryItem> Blank;
            Mgr->NewSummaryItem(Blank);
            // After an insert the editor goes on with a fresh row; keeping the old one would
            // insert the same row a second time on the next save.
            if (Blank) Item = Blank;
        }
        QueryData();
        return;
    }
    PageMessage("保存失败。");
    // An exception has already been logged by LogExceptions; only a status other than 0 still
    // needs the manager's own text in the log.
    if (!Raised) LogError("Tfrm_ZDGXHLDeclare.SaveItem：" + ResultText(LastResult(Mgr.get()).get()), String(), 0);
    // A failed insert leaves no stored row to go back to, so the editor keeps the one it has.
    if (Insert || !Mgr || !Item) return;
    // The grid shows what is stored; the editor goes on with the stored row and the
    // typed figures, so that closing still asks to save them.
    const String Id = Item->GetDeclareID();
    // Refills Items, which is why the id was read beforehand and the stored row is then looked up
    // by it. If it isn't found, Item stays as it was.
    QueryData();
    IntfPtr<IZDGXHLTaxSummaryItem> Stored;
    if (Items) Items->FindByDeclareID(Id, Stored);
    if (Stored) Item = Stored;
}

// ---------------------------------------------------------------------------
// Delete, print

void Tfrm_ZDGXHLDeclare::btn_DelClick(TObject*) {
    std::vector<IntfPtr<IZDGXHLTaxSummaryItem>> Rows = SelectedRows();
    if (Rows.empty()) {
        PageMessage("请选择需要删除的数据。");
        return;
    }
    IntfPtr<IUIService> UI = UIService();
    // Without the UI service nobody can confirm, so nothing is deleted.
    if (!UI || !UI->Confirm(Format("确认要删除这%d条信息？", {static_cast<int>(Rows.size())}), String())) return;
    IntfPtr<IZDGXHLTaxMgr> Mgr = ZDGXHLTaxMgr();
    if (!Mgr) return;
    IntfPtr<IZDGXHLTaxSummaryItems> List;
    Mgr->NewSummaryItems(List);
    if (!List) return;
    String Refusals;
    // Splits the selection: rows with details or already sent get a line in Refusals, and only the
    // rest go to the manager.
    for (const IntfPtr<IZDGXHLTaxSummaryItem>& Row : Rows) {
        if (Row->GetHasDetails())
            Refusals += "上市公司[" + CompanyName(Row.get()) + "]有明细数据，不可删除。" + CRLF;
        else if (IsSent(Row.get()))
            Refusals += Format("上市公司[%s]", {CompanyName(Row.get())}) + "数据已申报，不可删除。" + CRLF;
        else
            List->Add(Row.get());
    }
    // Counted before the save so that the report can compare it with the selection: 5 selected
    // rows with 2 refused are reported as 5 and 3.
    const Integer Handed = List->GetCount();
    if (Mgr->SaveSummaries(List.get(), "SAVETYPE=DELETE;", PageProgress().get()) == -1) {
        const String Text = ResultText(LastResult(Mgr.get()).get());
        PageMessage(Text);
        LogError("Tfrm_ZDGXHLDeclare.btn_DelClick :" + Text, String(), 0);
        return;
    }
    ShowDeleteReport(ReportDeleteTitle, Refusals, static_cast<Cardinal>(Rows.size()), static_cast<Cardinal>(Handed));
    QueryData();
}

void Tfrm_ZDGXHLDeclare::btn_PrintClick(TObject*) {
    IntfPtr<IZDGXHLTaxMgr> Mgr = ZDGXHLTaxMgr();
    IntfPtr<IPrintInfo> Info = NewPrintInfo();
    if (!Mgr || !Info) return;
    Info->SetMode(1);
    // Prints the whole list as last loaded, including its search filter, whatever is selected in
    // the grid.
    Info->SetItems(Items.get());
    // A result is shown only when printing returns something other than 0; a successful print adds
    // no dialog.
    if (Mgr->PrintSummaries(Info.get(), PageProgress().get()) != 0)
        ShowResultInfo("打印", LastResult(Mgr.get()).get(), "关闭");
}

// ---------------------------------------------------------------------------
// The hand-off to the shareholder details

void Tfrm_ZDGXHLDeclare::btnDetailEditClick(TObject*) {
    // ChangeForm logs its failures and returns normally, so the columns and rows are renewed even
    // when no details page was opened.
    ChangeForm();
    InitColumns();
    QueryData();
}

String Tfrm_ZDGXHLDeclare::MakeDetailParams(IZDGXHLTaxSummaryItem* Row) {
    String Params;
    IntfPtr<IBaseFuncs> Funcs = BaseFuncs();
    if (!Funcs) throw Exception("没有基础功能接口");
    Funcs->SetParamValue(Params, "Handle", UIntToStr(static_cast<Cardinal>(GetHandle())));
    Funcs->SetParamValue(Params, "UNIQUEDECLAREID", Row->GetDeclareID());
    // IsSent also answers true when the send state can't be looked up, so the details page then
    // gets 1 as for a sent row.
    Funcs->SetParamValue(Params, "DATASCAN", IsSent(Row) ? "1" : "0");
    return Params;
}

void Tfrm_ZDGXHLDeclare::ChangeForm() {
    TTraceScope Trace("Tfrm_ZDGXHLDeclare.ChangeForm");
    LogExceptions("Tfrm_ZDGXHLDeclare.ChangeForm", [&] {
        // Only the first selected row is handed over. Rows holds its reference while the
        // parameters are built.
        std::vector<IntfPtr<IZDGXHLTaxSummaryItem>> Rows = SelectedRows();
        if (Rows.empty()) {
            PageMessage("请选择需要填写明细的数据。");
            return;
        }
        IntfPtr<IMenuManager> Menu = MenuManager();
        IntfPtr<IFormHostService> FormHost = FormHostService();
        if (!Menu || !FormHost) throw Exception("没有打开明细页面的服务");
        String FuncCode;
        Menu->GetDetailFuncCode(FuncCode);
        // A refused parameter value raises here: nothing opens.
        const String Params = MakeDetailParams(Rows.front().get());
        FormHost->OpenFunction(GetCurParentForm(), FuncCode, Params);
    });
}

void Tfrm_ZDGXHLDeclare::WndProc(TMessage& Message) {
    // This message and the skin change below are handled here entirely and are not passed on to
    // the base.
    if (Message.Msg == WM_REFRESHDECLARE) {
        WMRefreshDeclare(Message);
        return;
    }
    // The base answers a skin change with its own skin step, not this page's.
    if (Message.Msg == WM_SKINCHANGED) {
        ApplySkin();
        return;
    }
    Tfrm_DKDJCustomForm::WndProc(Message);
}

void Tfrm_ZDGXHLDeclare::WMRefreshDeclare(TMessage&) {
    // QueryData updates the header as well, but only if there is a grid; this call renews the
    // period and buttons in any case.
    UpdateHeader();
    QueryData();
}

// ---------------------------------------------------------------------------
// Search row

void Tfrm_ZDGXHLDeclare::btnSearchClick(TObject*) { SetSearchExpanded(!SearchOpen); }

void Tfrm_ZDGXHLDeclare::btnQryClick(TObject*) { QueryData(); }

void Tfrm_ZDGXHLDeclare::SetSearchExpanded(bool Open) {
    // More than a display flag: MakeCondition reads it to decide whether the search fields apply.
    SearchOpen = Open;
    btnSearch->SetToggled(Open);
    // The tool area takes 87 and the search row 34, together 121, which fits into 125 but not into
    // 95.
    vrelpnlTitle->SetHeight(Open ? 125 : 95);
    // Closed, the title is too low for the search row: hidden, not cut off under the tools.
    pnl2->SetVisible(Open);
    // Caption and picture stand for what the next click will do, not for the present state.
    btnSearch->SetCaption(Open ? "收折查询条件" : "展开查询条件");
    btnSearch->SetGlyphPicture((Open ? img_Close : img_Open)->GetPicture());
}

// ---------------------------------------------------------------------------
// Import, template, export

void Tfrm_ZDGXHLDeclare::nmImportFileClick(TObject*) {
    // Cancelling the file dialog ends the import before the manager is touched.
    if (!DlgImp->Execute()) return;
    IntfPtr<IZDGXHLTaxMgr> Mgr = ZDGXHLTaxMgr();
    IntfPtr<IImportInfo> Info = NewImportInfo();
    if (!Mgr || !Info) {
        PageMessage("导入失败。");
        return;
    }
    Info->SetFileName(DlgImp->GetFileName());
    Info->SetMode(1);
    Info->SetColumnSpec(ImportColumns);
    IntfPtr<IZDGXHLTaxSummaryItems> List;
    Mgr->NewSummaryItems(List);
    if (!List) return;
    // This step only reads the file into List; nothing is stored until SaveSummaries further down,
    // so the user can still back out.
    if (Mgr->ImportSummaries(List, Info.get(), PageProgress().get()) != 0) {
        ShowResultInfo("导入结果", LastResult(Mgr.get()).get(), "关闭");
        return;
    }
    IntfPtr<IResultInfo> Parsed = LastResult(Mgr.get());
    // With no rows read there is nothing to go on with, so the report offers only the close
    // button.
    if (!List || List->GetCount() == 0) {
        ShowParseReport(Parsed.get(), "关闭", false);
        return;
    }
    // Only button 1, 继续导入, goes on. Cancelling, or having no viewer to ask with, gives another
    // value, and the rows read are dropped with List.
    if (ShowParseReport(Parsed.get(), "继续导入;取消", true) != 1) return;
    if (Mgr->SaveSummaries(List.get(), "SAVETYPE=INSERT;", PageProgress().get()) != 0) {
        ShowResultInfo("导入结果", LastResult(Mgr.get()).get(), "关闭");
        return;
    }
    ShowResultInfo("结果", LastResult(Mgr.get()).get(), "关闭");
    QueryData();
}

void Tfrm_ZDGXHLDeclare::nmDownLoadModelClick(TObject*) {
    String AppPath;
    if (IntfPtr<IAppSettings> S = AppSettings()) S->GetAppPath(AppPath);
    // The folder is appended without a separator, so AppPath has to end with one.
    const String Source = AppPath + "zy/" + TemplateName;
    // Checked before the save dialog, so the user isn't asked for a target when there is no
    // template to copy.
    if (AppPath.empty() || !FileExists(Source)) {
        PageMessage("模板文件不存在！");
        return;
    }
    String Target = AskTarget(nullptr, "保存", TemplateName);
    if (Target.empty()) return;
    // The comparison ignores case and looks at the last extension only: form.XLS stays as it is,
    // form.xlsx becomes form.xlsx.xls.
    if (LowerCase(ExtractFileExt(Target)) != ".xls") Target += ".xls";
    IntfPtr<IBaseFuncs> Funcs = BaseFuncs();
    if (!Funcs) return;
    if (!Funcs->CanWriteFile(Target)) return;
    if (Funcs->IsFileInUse(Target)) {
        PageMessage("\"" + ExtractFileName(Target) + "\"" + "文件正在被使用，请先关闭该文件，再进行本操作。");
        return;
    }
    // The template as its own target: copying a file onto itself would truncate it.
    std::error_code Ec;
    // For a target that doesn't exist yet, equivalent reports an error through Ec and returns
    // false instead of throwing, so a new file goes on to the copy.
    if (std::filesystem::equivalent(Source, Target, Ec)) {
        PageMessage("上市公司股息红利扣缴报告模板下载成功！");
        return;
    }
    // The false allows an existing target to be overwritten.
    if (CopyFile(Source, Target, false)) PageMessage("上市公司股息红利扣缴报告模板下载成功！");
}

void Tfrm_ZDGXHLDeclare::btn_ExportClick(TObject*) {
    TTraceScope Trace("Tfrm_ZDGXHLDeclare.btn_ExportClick");
    // Declared outside the try block so that the handler can still ask it for its last result; it
    // may be null there.
    IntfPtr<IZDGXHLTaxMgr> Mgr;
    try {
        Mgr = ZDGXHLTaxMgr();
        String Period;
        if (IntfPtr<IPeriodInfo> P = PeriodInfo()) P->GetCurrentPeriod(Period);
        String Target = AskTarget(Application, "导出股息红利扣缴表", Period + ExportSuffix);
        if (Target.empty()) return;
        if (Target.find(".xls") == String::npos) Target += ".xls";
        IntfPtr<IBaseFuncs> Funcs = BaseFuncs();
        if (!Funcs || !Funcs->CanWriteFile(Target)) return;
        if (!Mgr) throw Exception("没有扣缴报告表管理接口");
        IntfPtr<IExportInfo> Info = NewExportInfo();
        if (!Info) throw Exception("没有导出参数");
        Info->SetFileName(Target);
        // Exports the list as last loaded with its filter, not the selected rows.
        Info->SetItems(Items.get());
        Info->SetMode(1);
        const bool Done = Mgr->ExportSummaries(Info.get(), PageProgress().get()) == 0;
        ShowResultInfo(Done ? "导出完成" : "导出失败", LastResult(Mgr.get()).get(), "关闭");
    } catch (Exception& E) {
        LogError("[Tfrm_ZDGXHLDeclare.btn_ExportClick]" + E.Message, String(), 0);
        // Showing the error may raise as well, so it has its own guard; otherwise that exception
        // would leave the click handler.
        LogExceptions("Tfrm_ZDGXHLDeclare.btn_ExportClick", [&] { ShowExportError(LastResult(Mgr.get()), E.Message); });
    }
}

// ---------------------------------------------------------------------------
// The export

void ShowZDGXHLDeclareInfo(uintptr_t AppHandle, intptr_t Parent, const char* const* ParamsRef) {
    // Two guards are nested: the inner one logs failures of the page while the trace scope is
    // still open, the outer one also covers starting the session and the trace itself. Neither
    // lets a logged exception reach the caller of this exported function.
    LogExceptions("ShowZDGXHLDeclareInfo", [&] {
        DebugStartSession();
        TTraceScope Trace("ShowZDGXHLDeclareInfo");
        LogExceptions("ShowZDGXHLDeclareInfo", [&] {
            String Params;
            // Also fills Params, which is passed on when the page is shown; a refusal ends here
            // before any form is created.
            if (!OpenPageAllowed(AppHandle, ParamsRef, Params)) return;
            // Application owns the page, so it is freed with the application at the latest.
            auto* Page = New<Tfrm_ZDGXHLDeclare>(Application);
            frm_ZDGXHLDeclare = Page;
            ModuleFormShowProc(Parent, static_cast<TCustomForm*>(Page), Params.c_str(), 0, 0, 0, 1);
        });
    });
}
