/*
 * Edits one dividend report row in a modal dialog, either a new row for a company picked from the
 * register or an existing row whose company is fixed. EditDeclareInfo sets the mode, the row and
 * the save callback before showing the dialog, and FormShow then fills the edits from the row.
 * Typing an input figure recalculates the derived ones through the change handlers. Saving runs
 * CheckInput, then SetUIToData, then the host's callback. In add mode, Company holds the last pick
 * and Picked tells whether it still belongs to the text in the name edit, so code that changes
 * that text has to keep the two in step.
 */
#include "f_FrmZDGXHLSummaryEdit.h"

#include "Owned.h"
#include "SysUtils.h"
#include "Talvenor.h"
#include "Windows.h"
#include "f_BaseFuncIntf.h"
#include "f_DebugIntf.h"
#include "f_EditorKit.h"
#include "f_FormLayout.h"
#include "f_NWDKDJHint.h"
#include "f_PictureCatalogue.h"
#include "f_UIIntf.h"

using namespace EditorKit;

namespace {

// The fixed rate of the report rows: 20 %, in ten-thousandths for the computation.
constexpr TAmount RowRate = 2000;

// Compares in screen coordinates, with the right and bottom edges outside. The handle is tested
// first because asking a control for its handle would create the window; a control without one
// counts as not under the cursor.
bool CursorIn(TWinControl* Control, const POINT& P) {
    if (!Control || !Control->HandleAllocated()) return false;
    RECT R;
    if (!GetWindowRect(Control->GetHandle(), &R)) return false;
    return P.x >= R.left && P.x < R.right && P.y >= R.top && P.y < R.bottom;
}

}  // namespace

void Tfrm_GXHLDeclareEdit::BeforeDestruction() {
    // Set before the inherited teardown, since window messages still arrive during it and WndProc
    // must no longer touch the child controls.
    FDestroying = true;
    Tfrm_DKDJCustomDlg::BeforeDestruction();
}

void Tfrm_GXHLDeclareEdit::ReadLayout() {
    Tfrm_DKDJCustomDlg::ReadLayout();
    SetCaption("上市公司股息红利申报编辑");
    SetClientSize(677, 554);
    GetFont()->SetName("微软雅黑");

    VrelMainData = MakePanel(this, pnlDlgClient, "VrelMainData", alClient);
    VrelMainData->SetTransparent(true);

    pnBasicInfo = MakePanel(this, VrelMainData, "pnBasicInfo", alTop);
    pnBasicInfo->SetHeight(129);
    pnBasicInfo->SetTransparent(true);
    pnBasicInfo->SetTabStop(true);

    // Basic information.
    SmoothImage1 = MakeSection(this, pnBasicInfo, "SmoothImage1", "lbl_JBXX", "bvl1", "section_basic", "基本信息", 10, 650);
    lblCompanyName = MakeLabel(this, pnBasicInfo, "lblCompanyName", "上市公司名称：", 200, 46,
                               "填写【上市公司信息登记】模块已登记的上市公司名称。");
    // The prompt is ordinary text in the edit, not a hint. Code that reads the edit has to tell it
    // from a typed name, as edtCompanyNameEnter and CheckInput do by comparing with CompanyPrompt.
    edtCompanyName = MakeEdit(this, pnBasicInfo, "edtCompanyName", 205, 46, 200, CompanyPrompt);
    edtCompanyName->GetFont()->SetColor(PlaceholderColor);
    pnlSearch = MakeAt<TVrelPanel>(this, pnBasicInfo, "pnlSearch", 405, 46, 24, 23);
    pnlSearch->SetColor(clWhite);
    btn1 = MakeAt<TPNGImageButton>(this, pnlSearch, "btn1", 1, 1, 22, 21);
    btn1->SetPngImg(TPictureCatalogue::Png("search_btn"));
    lblCompanyNUM = MakeLabel(this, pnBasicInfo, "lblCompanyNUM", "上市公司纳税人识别号：", 200, 78,
                              "【上市公司信息登记】模块已登记的上市公司名称对应的纳税人识别号。");
    edtCompanyNUM = MakeEdit(this, pnBasicInfo, "edtCompanyNUM", 205, 78, 225);
    MakeReadOnly(edtCompanyNUM);
    edtCompanyNUM->SetMaxLength(80);
    lblZGSWJGMC = MakeLabel(this, pnBasicInfo, "lblZGSWJGMC", "主管税务机关：", 200, 105, "");
    lblZGSWJGMC->SetShowHint(false);
    edtZGSWJGMC = MakeEdit(this, pnBasicInfo, "edtZGSWJGMC", 205, 105, 225);
    MakeReadOnly(edtZGSWJGMC);
    edtZGSWJGMC->SetMaxLength(80);
    lbl5 = MakeLabel(this, pnBasicInfo, "lbl5", "所得期间起：", 535, 45,
                     "指该上市公司为股民代扣代缴的股息红利所得所属期间的起始日期。");
    dtp_QSRQ = MakePeriodPicker(this, pnBasicInfo, "dtp_QSRQ", 539, 45);
    lbl6 = MakeLabel(this, pnBasicInfo, "lbl6", "所得期间止：", 535, 76,
                     "指该上市公司为股民代扣代缴的股息红利所得所属期间的终止日期。");
    dtp_ZZRQ = MakePeriodPicker(this, pnBasicInfo, "dtp_ZZRQ", 539, 76);
    lblSFHGT = MakeLabel(this, pnBasicInfo, "lblSFHGT", "是否沪港通：", 535, 105, "");
    lblSFHGT->SetShowHint(false);
    edtSFHGT = MakeEdit(this, pnBasicInfo, "edtSFHGT", 539, 105, 102);
    MakeReadOnly(edtSFHGT);

    MakeFigureSections(this, VrelMainData,
                       {650, 200, 496, 496, {132, 222, 310}, {160, 193, 248, 283, 337, 367, 398, 428}, 434}, img3, "img3");

    // The suggestions, shown under the name edit while the user types.
    pnlListBox = MakeAt<TVrelPanel>(this, VrelMainData, "pnlListBox", 205, 67, 224, 120);
    pnlListBox->SetVisible(false);
    lstNsr = Make<TListBox>(this, pnlListBox, "lstNsr");
    lstNsr->SetAlign(alClient);
    lstNsr->SetItemHeight(17);
    lstNsr->GetFont()->SetName("微软雅黑");
    lstNsr->GetFont()->SetHeight(-12);

    // Tab skips only the register's two texts and the income copy; the other read-only
    // figures stay in the tab order of this form.
    for (TXPQuomaEdit* E : {edtSFHGT, edtTaxRelief, edtTaxableIncomes, edtTaxRate, edtTaxAmount, edtNeedTax})
        E->SetTabStop(true);

    btnSave = MakeAt<TModalSpeedButton>(this, pnl_bottom, "btnSave", 482, 9, 81, 37);
    btnSave->SetCaption("保存");
    btnSave->SetButtonStyle(5);
    btnSave->SetCursor(crHandPoint);
    btnCancel = MakeAt<TPNGImageButtonEx>(this, pnl_bottom, "btnCancel", 580, 7, 81, 39);
    btnCancel->SetPngImg(TPictureCatalogue::Png("button_gray"));
    btnCancel->SetCaption("关闭");
    btnCancel->GetFont()->SetColor(clWhite);

    // The handlers are attached last, so the texts set while the form is being built start no
    // calculation and open no suggestion list.
    edtIncomes->OnChange = TNotifyEvent(this, &Tfrm_GXHLDeclareEdit::edtIncomesChange);
    edtNoTax->OnChange = TNotifyEvent(this, &Tfrm_GXHLDeclareEdit::edtNoTaxChange);
    edtDonate->OnChange = TNotifyEvent(this, &Tfrm_GXHLDeclareEdit::edtDonateChange);
    edtTaxAmount->OnChange = TNotifyEvent(this, &Tfrm_GXHLDeclareEdit::edtTaxAmountChange);
    edtCompanyName->OnEnter = TNotifyEvent(this, &Tfrm_GXHLDeclareEdit::edtCompanyNameEnter);
    edtCompanyName->OnChange = TNotifyEvent(this, &Tfrm_GXHLDeclareEdit::edtCompanyNameChange);
    edtCompanyName->OnKeyDown = TKeyEvent(this, &Tfrm_GXHLDeclareEdit::edtCompanyNameKeyDown);
    edtCompanyName->OnKeyPress = TKeyPressEvent(this, &Tfrm_GXHLDeclareEdit::edtCompanyNameKeyPress);
    lstNsr->OnDblClick = TNotifyEvent(this, &Tfrm_GXHLDeclareEdit::lstNsrDblClick);
    btnSave->OnClick = TNotifyEvent(this, &Tfrm_GXHLDeclareEdit::btnSaveClick);
    btnCancel->OnClick = TNotifyEvent(this, &Tfrm_GXHLDeclareEdit::btnCancelClick);
}

// Loads the register into Companies, which FillCompanyList searches and PickCompany indexes. The
// list has to keep its order while the dialog is open, because the suggestions remember positions
// in it. Without a UI service the load simply gets a nil progress.
void Tfrm_GXHLDeclareEdit::FormCreate(TObject* Sender) {
    Tfrm_DKDJCustomDlg::FormCreate(Sender);
    // The whole register, once a dialog; a failed load leaves the suggestions empty.
    try {
        QYXXMgr = ZDGXHLQYXXMgr();
        if (QYXXMgr) {
            QYXXMgr->NewItems(Companies);
            IntfPtr<IProgress> Progress;
            if (IntfPtr<IUIService> UI = UIService()) UI->GetProgress(Progress);
            if (Companies) QYXXMgr->LoadObjects(Companies, nullptr, Progress.get());
        }
    } catch (Exception& E) {
        LogError("[Tfrm_GXHLDeclareEdit.FormCreate]" + E.Message, String(), 0);
    }
    // Paired with the call in FormClose that switches the custom hints off again.
    TCustomHint::SetCustomHints(true, SavedApplication);
}

void Tfrm_GXHLDeclareEdit::FormClose(TObject* Sender, TCloseAction& Action) {
    TCustomHint::SetCustomHints(false, SavedApplication);
    Tfrm_DKDJCustomDlg::FormClose(Sender, Action);
}

// The mode flags and the row are assigned after construction, so what depends on them is done here
// and not in FormCreate. The focus goes to the panel because entering the name edit would remove
// the prompt and open the suggestions.
void Tfrm_GXHLDeclareEdit::FormShow(TObject* Sender) {
    Tfrm_DKDJCustomDlg::FormShow(Sender);
    InitTitle();
    SetDataToUI();
    FocusIfPossible(pnBasicInfo);
}

// IsReadOnly counts only for an existing row; in add mode it is not looked at here. An existing
// row keeps its company, so its name edit is locked even when the rest can be edited.
void Tfrm_GXHLDeclareEdit::InitTitle() {
    if (IsAdd) {
        lblSysTitle->SetCaption("上市公司股息红利扣缴报告表 新增");
        return;
    }
    lblSysTitle->SetCaption("上市公司股息红利扣缴报告表 修改");
    edtCompanyName->SetReadOnly(true);
    if (IsReadOnly) SetReadOnlyMode(true);
}

void Tfrm_GXHLDeclareEdit::SetReadOnlyMode(bool On) { SetEditsReadOnly(this, On); }

// Fills in only the input figures, the remark and, for an existing row, the company. The derived
// figures are not read from the row: setting the inputs fires their change handlers, which
// calculate them anew. IsModified compares the results with the stored values, so a row whose
// stored tax differs from the calculated one counts as changed.
void Tfrm_GXHLDeclareEdit::SetDataToUI() {
    if (!Item) return;
    if (!IsAdd) {
        // A row without a company shows empty company fields.
        if (IntfPtr<IZDGXHLQYXXItem> C = Item->GetCompany()) {
            // Grey is the placeholder's; the row's own company is shown in ink.
            edtCompanyName->GetFont()->SetColor(InkColor);
            SetEditTextSilently(edtCompanyName, C->GetNSRMC());
            SetEditTextSilently(edtZGSWJGMC, C->GetZGSWJGMC());
            edtCompanyNUM->SetText(C->GetNSRSBH());
            edtSFHGT->SetText(C->GetSFHGT() ? "是" : "否");
        }
    }
    edtIncomes->SetText(FormatAmount(CurrToAmount(Item->GetSRE())));
    edtNoTax->SetText(FormatAmount(CurrToAmount(Item->GetMSSD())));
    // The host's current period, not the row's own.
    IntfPtr<IBaseFuncs> Funcs = BaseFuncs();
    IntfPtr<IPeriodInfo> Period = PeriodInfo();
    if (Funcs && Period) {
        String P;
        Period->GetCurrentPeriod(P);
        dtp_QSRQ->SetDate(Funcs->PeriodStartDate(P));
        dtp_ZZRQ->SetDate(Funcs->PeriodEndDate(P));
    }
    edtDonate->SetText(FormatAmount(CurrToAmount(Item->GetZYKCJZE())));
    edtRemark->SetText(Item->GetRemark());
}

void Tfrm_GXHLDeclareEdit::edtIncomesChange(TObject*) {
    edtIncomeWithTax->SetText(edtIncomes->GetText());
    Recalculate();
}

void Tfrm_GXHLDeclareEdit::edtNoTaxChange(TObject*) { Recalculate(); }

void Tfrm_GXHLDeclareEdit::edtDonateChange(TObject*) {
    edtTaxRelief->SetText(edtDonate->GetText());
    Recalculate();
}

// Last link of the chain: an input changes, Recalculate writes the tax amount, and this handler
// copies it to the tax due.
void Tfrm_GXHLDeclareEdit::edtTaxAmountChange(TObject*) { edtNeedTax->SetText(edtTaxAmount->GetText()); }

// Derives the taxable income and the tax from the three inputs. RowRate is 2000 parts of 10000, so
// a taxable income of 1000.00 gives a tax of 200.00.
void Tfrm_GXHLDeclareEdit::Recalculate() {
    RecalcFigures(edtIncomes, edtNoTax, edtDonate, edtTaxableIncomes, edtTaxAmount, RowRate);
}

// A picked company alone makes a new entry worth saving, whatever the figures are. Otherwise the
// figures are compared as amounts and not as text, so the way a number is written does not matter.
bool Tfrm_GXHLDeclareEdit::IsModified() {
    if (IsAdd && Picked) return true;
    if (!Item) return false;
    const std::pair<Currency, TXPQuomaEdit*> Figures[] = {{Item->GetSRE(), edtIncomes},
                                                          {Item->GetMSSD(), edtNoTax},
                                                          {Item->GetZYKCJZE(), edtDonate},
                                                          {Item->GetYNSSDE(), edtTaxableIncomes},
                                                          {Item->GetYNSE(), edtTaxAmount}};
    for (const auto& F : Figures)
        if (CurrToAmount(F.first) != EditAmount(F.second)) return true;
    // Exact: a change of letter case alone is a change.
    return Item->GetRemark() != Trim(edtRemark->GetText());
}

// Reports the first failure only: Msg gets its text and Focus the control to go to. An empty Msg
// means the input passed.
void Tfrm_GXHLDeclareEdit::CheckInput(String& Msg, TWinControl*& Focus) {
    auto Fail = [&](const char* Text, TWinControl* Control) {
        Msg = Text;
        Focus = Control;
    };
    Msg.clear();
    Focus = nullptr;
    // A typed name is not enough, even when it matches a registered company exactly: Picked is set
    // only by PickCompany and dropped again by the next change of the text.
    if (IsAdd && (SameText(Trim(edtCompanyName->GetText()), CompanyPrompt) || !Picked || !Company))
        return Fail("上市公司信息不全，系统不能进行保存，请检查！", edtCompanyName);
    Msg = CheckIncomeFigures(edtIncomes, edtNoTax, edtDonate, Focus);
    if (!Msg.empty()) return;
    const TAmount Taxable = EditAmount(edtTaxableIncomes), Tax = EditAmount(edtTaxAmount);
    if (Taxable > MaxDeclaredAmount) return Fail("项目[应纳税所得额]超过最大范围，请检查。", edtTaxableIncomes);
    // Equal amounts pass, so a row with 0.00 in both is accepted, as is 100.00 with a tax of
    // 20.00. The tax is a calculated figure, so the focus goes to the donation, one of the inputs.
    if (Taxable < Tax) return Fail("项目[应纳税额]不能大于项目[应纳税所得额]。", edtDonate);
    // Last: the host keeps the remark in GBK, 250 bytes at most; a stored one may be longer.
    String Remark = CheckRemark(Trim(edtRemark->GetText()));
    if (!Remark.empty()) {
        Msg = Remark;
        Focus = edtRemark;
    }
}

// Hands the kit's routine three steps: whether anything changed, whether the input is valid, and
// how to save. The save step returns false when writing or the host's callback fails.
bool Tfrm_GXHLDeclareEdit::SaveOrClose(bool Closing) {
    return EditorKit::SaveOrClose(IsAdd, IsReadOnly, Closing,
                                  {[this] { return IsModified(); },
                                   [this](String& Msg, TWinControl*& Focus) { CheckInput(Msg, Focus); },
                                   [this] {
                                       // The order matters: the row must hold the new values
                                       // before the host gets it, and the host is not called when
                                       // writing them failed.
                                       if (!SetUIToData() || !HandToSave(OnSave, Item)) return false;
                                       if (IsAdd) {
                                           // ClearForNextEntry resets the name without a change
                                           // event, so nothing else would drop the pick. The next
                                           // entry then needs a pick of its own.
                                           Picked = false;
                                           ClearForNextEntry();
                                       }
                                       return true;
                                   }});
}

// Writes the edits into the row and returns false, after logging, when anything throws. The guard
// writes the trace exit on both ways out.
bool Tfrm_GXHLDeclareEdit::SetUIToData() {
    TraceEnter("Tfrm_GXHLDeclareEdit.SetUIToData", String());
    auto Exit = Finally([] { TraceExit("Tfrm_GXHLDeclareEdit.SetUIToData", String()); });
    try {
        if (!Item) throw Exception("没有要写入的申报数据");
        // Every figure is converted before the first write: a row is never half-written
        // for want of range.
        const TFigureValues Figures = ReadFigures(edtIncomes, edtNoTax, edtDonate, edtTaxRelief, edtTaxableIncomes,
                                                  edtTaxAmount, edtNeedTax);
        // Only a new row gets a company; an existing one keeps the company it came with.
        if (IsAdd) Item->SetCompany(Company.get());
        // The 20 is a percentage and stands for the same rate as RowRate, which is 2000 in
        // ten-thousandths. A change to one has to be made to the other, or the stored rate no
        // longer fits the calculated tax.
        WriteFigures(Item.get(), Figures, [this] { Item->SetSL(Currency(20)); });
        // Trimmed just as in CheckInput and IsModified, so spaces around the remark are neither
        // counted, stored nor taken for a change.
        Item->SetRemark(Trim(edtRemark->GetText()));
        return true;
    } catch (Exception& E) {
        LogError("[Tfrm_GXHLDeclareEdit.SetUIToData]" + E.Message, String(), 0);
        return false;
    }
}

// The company fields are cleared silently, since a change event from the name edit would open the
// suggestions. The figures are set with their events on purpose, so the derived figures fall back
// along with them.
void Tfrm_GXHLDeclareEdit::ClearForNextEntry() {
    edtCompanyName->GetFont()->SetColor(PlaceholderColor);
    SetEditTextSilently(edtCompanyName, CompanyPrompt);
    edtCompanyNUM->GetFont()->SetColor(PlaceholderColor);
    SetEditTextSilently(edtCompanyNUM, "");
    SetEditTextSilently(edtZGSWJGMC, "");
    edtIncomes->SetText("0.00");
    edtNoTax->SetText("0.00");
    edtDonate->SetText("0.00");
    edtRemark->SetText("");
}

void Tfrm_GXHLDeclareEdit::btnSaveClick(TObject*) { SaveOrClose(false); }

void Tfrm_GXHLDeclareEdit::btnCancelClick(TObject*) {
    // False means the dialog has to stay open, so the modal result is set only after SaveOrClose
    // agrees.
    if (SaveOrClose(true)) SetModalResult(mrCancel);
}

void Tfrm_GXHLDeclareEdit::sbtn_CloseClick(TObject*) {
    if (SaveOrClose(true)) SetModalResult(mrCancel);
}

// ---------------------------------------------------------------------------
// Company suggestions.

void Tfrm_GXHLDeclareEdit::SetEditTextSilently(TXPQuomaEditEx* Edit, const String& Text) {
    // The qualifier is needed: the member hides the kit's function of the same name, and an
    // unqualified call would call itself without end.
    EditorKit::SetEditTextSilently(Edit, Text);
}

// Lists up to MaxSuggestions companies whose name contains the filter anywhere; an empty filter
// takes them from the start of the register. The taxpayer number is shown in brackets but not
// searched, and an entry with neither name nor number is left out.
void Tfrm_GXHLDeclareEdit::FillCompanyList(const String& Filter) {
    lstNsr->GetItems()->Clear();
    if (!Companies) return;
    // Only a to z fold: the text stays whole characters, so a match is one too.
    const String Wanted = UpperCase(Filter);
    const Integer Count = Companies->GetCount();
    for (Integer I = 0; I < Count && lstNsr->GetItems()->GetCount() < MaxSuggestions; ++I) {
        IntfPtr<IInterface> Obj;
        Companies->GetItem(I, Obj);
        IntfPtr<IZDGXHLQYXXItem> C;
        if (!Obj || !Supports<IZDGXHLQYXXItem>(Obj.get(), C)) continue;
        const String Name = C->GetNSRMC(), Id = C->GetNSRSBH();
        if (!Wanted.empty() && UpperCase(Name).find(Wanted) == String::npos) continue;
        if (Name.empty() && Id.empty()) continue;
        // The object slot carries the position in Companies as a plain number, not a pointer, and
        // must never be used as an object. If the filter matches entries 4 and 9, rows 0 and 1 of
        // the list carry 4 and 9, which PickCompany reads back.
        lstNsr->GetItems()->AddObject(Id.empty() ? Name : Name + "[" + Id + "]",
                                      reinterpret_cast<TObject*>(static_cast<intptr_t>(I)));
    }
}

// Rebuilds the suggestions from the current text and shows them, or hides the panel when nothing
// matches. No match also drops the pick and empties the taxpayer number.
void Tfrm_GXHLDeclareEdit::ShowCompanyList() {
    FillCompanyList(Trim(edtCompanyName->GetText()));
    if (lstNsr->GetItems()->GetCount() > 0) {
        // The list must be a sibling of pnBasicInfo and not its child: it reaches down to about
        // 187, while that panel is 129 high and would cut it off.
        pnlListBox->SetParent(pnBasicInfo->GetParent());
        // With pnBasicInfo in the top-left corner and an edit 23 high, this gives left 205, top 46
        // + 23 - 2 = 67 and width 200 + 24 = 224, the bounds from ReadLayout.
        pnlListBox->SetBounds(pnBasicInfo->GetLeft() + edtCompanyName->GetLeft(),
                              pnBasicInfo->GetTop() + edtCompanyName->GetTop() + edtCompanyName->GetHeight() - 2,
                              edtCompanyName->GetWidth() + pnlSearch->GetWidth(), 120);
        pnlListBox->Show();
        // The first match is preselected, so Enter takes it without an arrow key.
        lstNsr->SetItemIndex(0);
        pnlListBox->BringToFront();
    } else {
        pnlListBox->Hide();
        ResetCompanyPrompt();
        Picked = false;
    }
}

void Tfrm_GXHLDeclareEdit::HideCompanyList() {
    if (pnlListBox->GetVisible()) pnlListBox->Hide();
}

void Tfrm_GXHLDeclareEdit::ResetCompanyPrompt() {
    edtCompanyName->GetFont()->SetColor(PlaceholderColor);
    // While the user is in the edit the typed text stays; putting the prompt there would overwrite
    // it in the middle of typing.
    if (!edtCompanyName->Focused()) SetEditTextSilently(edtCompanyName, CompanyPrompt);
    SetEditTextSilently(edtCompanyNUM, "");
}

// Shows the company held in Company. The texts are set silently because edtCompanyNameChange would
// otherwise drop the pick and open the list again.
void Tfrm_GXHLDeclareEdit::ShowSelectedCompany() {
    edtCompanyName->GetFont()->SetColor(InkColor);
    edtCompanyNUM->GetFont()->SetColor(InkColor);
    if (!Company) return;
    SetEditTextSilently(edtCompanyName, Company->GetNSRMC());
    SetEditTextSilently(edtCompanyNUM, Company->GetNSRSBH());
    SetEditTextSilently(edtZGSWJGMC, Company->GetZGSWJGMC());
    SetEditTextSilently(edtSFHGT, Company->GetSFHGT() ? "是" : "否");
}

void Tfrm_GXHLDeclareEdit::edtCompanyNameEnter(TObject*) {
    if (!IsAdd) return;
    // The prompt has to go before the list is built, or it would be used as the filter. The empty
    // text then lists companies from the start of the register.
    if (SameText(Trim(edtCompanyName->GetText()), CompanyPrompt)) SetEditTextSilently(edtCompanyName, "");
    edtCompanyName->GetFont()->SetColor(InkColor);
    ShowCompanyList();
}

void Tfrm_GXHLDeclareEdit::edtCompanyNameChange(TObject*) {
    if (!IsAdd) return;
    // Any edit breaks the link between the text and Company, which still holds the earlier pick.
    Picked = false;
    ShowCompanyList();
}

// Moves the selection in the list while the focus stays in the edit. The index is held within the
// list: with five rows, Down on row 4 stays at 4 and Up on row 0 stays at 0.
void Tfrm_GXHLDeclareEdit::edtCompanyNameKeyDown(TObject* Sender, Word& Key, TShiftState) {
    if (Key == VK_DOWN || Key == VK_UP) {
        const int Count = lstNsr->GetItems()->GetCount();
        if (dynamic_cast<TXPQuomaEditEx*>(Sender) && pnlListBox->GetVisible() && Count > 0) {
            int Index = lstNsr->GetItemIndex() + (Key == VK_DOWN ? 1 : -1);
            if (Index >= Count) Index = Count - 1;
            if (Index < 0) Index = 0;
            lstNsr->SetItemIndex(Index);
        }
        // The arrows are swallowed even when the list is hidden, so they do not move the caret.
        Key = 0;
    } else if (Key == VK_ESCAPE) {
        HideCompanyList();
    }
}

void Tfrm_GXHLDeclareEdit::edtCompanyNameKeyPress(TObject*, char& Key) {
    if (Key != '\r') return;
    PickCompany();
    // Clearing the key keeps the edit from handling Enter itself.
    Key = 0;
}

void Tfrm_GXHLDeclareEdit::lstNsrDblClick(TObject*) { PickCompany(); }

// Takes the selected suggestion as the company of the new row. It does nothing for an existing
// row, without a selection, or when the entry can no longer be had from the register.
void Tfrm_GXHLDeclareEdit::PickCompany() {
    if (!IsAdd || lstNsr->GetItems()->GetCount() == 0 || lstNsr->GetItemIndex() < 0 || !Companies) return;
    const auto Index = static_cast<Integer>(reinterpret_cast<intptr_t>(lstNsr->GetItems()->Objects(lstNsr->GetItemIndex())));
    IntfPtr<IInterface> Obj;
    Companies->GetItem(Index, Obj);
    IntfPtr<IZDGXHLQYXXItem> C;
    if (!Obj || !Supports<IZDGXHLQYXXItem>(Obj.get(), C)) return;
    Company = C;
    ShowSelectedCompany();
    // Moving the focus here can run edtCompanyNameEnter, which opens the list again and may drop
    // the pick. Hiding the list and setting Picked therefore have to come after it.
    FocusIfPossible(edtCompanyName);
    HideCompanyList();
    Picked = true;
}

// Closes the suggestions when the user clicks elsewhere or switches applications. A click on a
// child control reaches the form as WM_MOUSEACTIVATE, which is why the button messages alone would
// not do. The null checks cover messages that arrive before ReadLayout has made the controls. The
// message goes on to the inherited handler in every case.
void Tfrm_GXHLDeclareEdit::WndProc(TMessage& Message) {
    const UINT M = Message.Msg;
    if (!FDestroying && IsAdd && edtCompanyName && pnlListBox &&
        (M == WM_ACTIVATEAPP || M == WM_MOUSEACTIVATE || M == WM_LBUTTONDOWN || M == WM_RBUTTONDOWN)) {
        POINT P{};
        GetCursorPos(&P);
        if (!CursorIn(edtCompanyName, P) && !CursorIn(pnlListBox, P)) {
            HideCompanyList();
            // A picked company stays as it is and only the list goes; text without a pick loses
            // its company number.
            if (!Picked) {
                ResetCompanyPrompt();
                // A dialog that is being hidden (the application deactivates as it
                // closes) cannot take the focus.
                if (GetVisible()) FocusIfPossible(pnBasicInfo);
            }
        }
    }
    Tfrm_DKDJCustomDlg::WndProc(Message);
}

// ---------------------------------------------------------------------------

void EditDeclareInfo(IZDGXHLTaxSummaryItem* Item, bool IsAdd, bool ReadOnly, TSaveDeclareItemEvent OnSave) {
    // An exception ends here in the log, so the caller does not see a failure; saved rows reach it
    // through OnSave.
    TraceEnter("f_FrmZDGXHLDeclareEdit.EditDeclareInfo", String());
    try {
        if (!Item) throw Exception("没有要编辑的申报数据");
        auto* Dlg = New<Tfrm_GXHLDeclareEdit>(nullptr);
        // Frees the dialog on every way out, also when ShowModal throws.
        auto FreeDlg = Finally([Dlg] { Dlg->Free(); });
        Dlg->IsAdd = IsAdd;
        Dlg->IsReadOnly = ReadOnly;
        Dlg->OnSave = OnSave;
        Dlg->Item = Item;
        Dlg->ShowModal();
    } catch (Exception& E) {
        LogError("[f_FrmZDGXHLDeclareEdit.EditDeclareInfo]" + E.Message, String(), 0);
    }
    TraceExit("f_FrmZDGXHLDeclareEdit.EditDeclareInfo", String());
}
