/*
 * Edits one shareholder line in a modal dialog, either a new line or an existing one. EditTaxInfo
 * sets the mode, the save callback and the line before showing the dialog, because FormShow reads
 * them to lock controls and fill them. While the user types, change handlers pass the three
 * entered figures on to the computed ones. Saving and closing both go through TrySave, which gives
 * SaveOrClose the steps to compare, validate and write. The line itself is written only in
 * SetUIToData, so until then the controls hold the sole copy of the input.
 */
#include "f_FrmZDGXHLTaxEdit.h"

#include "Format.h"
#include "Owned.h"
#include "SysUtils.h"
#include "Talvenor.h"
#include "f_BaseFuncIntf.h"
#include "f_CodeDictIntf.h"
#include "f_DebugIntf.h"
#include "f_EditorKit.h"
#include "f_FormLayout.h"
#include "f_NWDKDJHint.h"
#include "f_PictureCatalogue.h"
#include "f_UIIntf.h"

using namespace EditorKit;

namespace {

// The characters a name or a certificate number may not hold, in the order they are
// looked for; the message lists the first eleven. The ellipsis is there twice.
constexpr char32_t SpecialChars[] = {
    0x007E, 0x003F, 0x0021, 0x0040, 0x0023, 0x0024, 0x0025, 0x005E, 0x0026, 0x002A, 0x007F, 0x005C,
    0x002F, 0x003C, 0x003E, 0x007B, 0x007D, 0x002B, 0x003D, 0x003B, 0x003A, 0x0022, 0x007C, 0xFF5C,
    0x005D, 0x005B, 0xFF5E, 0xFF40, 0xFF0A, 0xFE3F, 0xFF01, 0xFF20, 0xFF06, 0xFF03, 0xFFE5, 0xFF05,
    0x2026, 0x2026, 0x2014, 0x00D7, 0xFF0D, 0xFF3F, 0xFF0B, 0xFF1D, 0xFF3B, 0xFF3D, 0xFF5B, 0xFF5D,
    0x3010, 0x3011, 0xFF3C, 0xFF1A, 0xFF1B, 0x201C, 0x300A, 0x300B, 0x3002, 0xFF1F, 0xFF0F};
// Pins the length: adding or dropping an entry, even the repeated ellipsis, stops the build until
// this number is changed as well.
static_assert(std::size(SpecialChars) == 59);
// Shortens only the message; FindSpecialChar goes through the whole table.
constexpr int ListedSpecialChars = 11;

// Encodes one character in one to three bytes, which covers the table; a value above U+FFFF would
// need a fourth byte and must not be passed. U+00D7 becomes C3 97 and U+2026 becomes E2 80 A6.
String Utf8Of(char32_t C) {
    String S;
    if (C < 0x80) {
        S += static_cast<char>(C);
    } else if (C < 0x800) {
        S += static_cast<char>(0xC0 | (C >> 6));
        S += static_cast<char>(0x80 | (C & 0x3F));
    } else {
        S += static_cast<char>(0xE0 | (C >> 12));
        S += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
        S += static_cast<char>(0x80 | (C & 0x3F));
    }
    return S;
}

const char* const CertTypeHint =
    "能识别纳税人唯一身份的有效证照类型：A1、境内个人：选择居民身份证、军官证、士兵证等证照类型。"
    "A2、境外个人：选择外国护照、港澳居民来往内地通行证、台湾居民来往大陆通行证等证照类型。";
const char* const DonationNotice =
    "准予扣除的捐赠额超过应纳税所得额的30%。只有通过非营利的社会团体和国家机关向教育事业捐赠，"
    "或向税法列明的基金会等公益性组织捐赠，才准予在缴纳个人所得税前全额扣除，请确认。";

}  // namespace

void Tfrm_ZDGXHLTaxEdit::ReadLayout() {
    // Comes first: pnlDlgClient and pnl_bottom, the parents used below, are not made in this
    // method.
    Tfrm_DKDJCustomDlg::ReadLayout();
    SetCaption("上市公司股息红利所得股民明细编辑");
    SetClientSize(736, 545);
    GetFont()->SetName("微软雅黑");

    VrelMainData = MakePanel(this, pnlDlgClient, "VrelMainData", alClient);
    VrelMainData->SetTransparent(true);
    pnBasicInfo = MakePanel(this, VrelMainData, "pnBasicInfo", alTop);
    pnBasicInfo->SetHeight(105);
    pnBasicInfo->SetTransparent(true);

    // Basic information.
    SmoothImage1 = MakeSection(this, pnBasicInfo, "SmoothImage1", "lbl_JBXX", "bvl1", "section_basic", "基本信息", 10, 710);
    lblCompanyName = MakeLabel(this, pnBasicInfo, "lblCompanyName", "姓名：", 140, 46,
                               "根据有效身份证件上的姓名填写，如居民身份证、军官证上的姓名。");
    edtName = MakeEdit(this, pnBasicInfo, "edtName", 145, 46, 344);
    edtName->SetUnderlineOnly(true);
    lbl5 = MakeLabel(this, pnBasicInfo, "lbl5", "所得期间起：", 578, 46,
                     "指该上市公司为股民代扣代缴的股息红利所得所属期间的起始日期。");
    dtp_QSRQ = MakePeriodPicker(this, pnBasicInfo, "dtp_QSRQ", 582, 46);
    lbl6 = MakeLabel(this, pnBasicInfo, "lbl6", "所得期间止：", 578, 79,
                     "指该上市公司为股民代扣代缴的股息红利所得所属期间的终止日期。");
    dtp_ZZRQ = MakePeriodPicker(this, pnBasicInfo, "dtp_ZZRQ", 582, 79);
    lblZZLX = MakeLabel(this, pnBasicInfo, "lblZZLX", "证照类型：", 140, 79, CertTypeHint);
    cbbZZLX = MakeAt<TXPQuomarComboBox>(this, pnBasicInfo, "cbbZZLX", 144, 80, 138, 20);
    cbbZZLX->SetStyle(xcsDropDownList);
    cbbZZLX->GetFont()->SetName("宋体");
    cbbZZLX->GetFont()->SetHeight(-12);
    lblZZHM = MakeLabel(this, pnBasicInfo, "lblZZHM", "证照号码：", 354, 78, "填写与证照类型相对应的证照号码。");
    edtZZHM = MakeEdit(this, pnBasicInfo, "edtZZHM", 358, 78, 131);
    edtZZHM->SetUnderlineOnly(true);

    // Has to run before the lines below, which use edtRemark and the figure edits.
    MakeFigureSections(this, VrelMainData,
                       {710, 198, 540, 555, {120, 212, 300}, {154, 189, 239, 270, 330, 361, 393, 424}, 496}, SmoothImage5,
                       "SmoothImage5");
    edtRemark->SetUnderlineOnly(true);

    btnSave = MakeAt<TModalSpeedButton>(this, pnl_bottom, "btnSave", 524, 9, 81, 37);
    btnSave->SetCaption("保存");
    btnSave->SetButtonStyle(5);
    btnSave->SetCursor(crHandPoint);
    btnCancel = MakeAt<TPNGImageButtonEx>(this, pnl_bottom, "btnCancel", 622, 7, 81, 39);
    btnCancel->SetPngImg(TPictureCatalogue::Png("button_gray"));
    btnCancel->SetCaption("关闭");
    btnCancel->GetFont()->SetColor(clWhite);

    // Bound last, when all the edits exist, because each handler writes to other edits.
    edtIncomes->OnChange = TNotifyEvent(this, &Tfrm_ZDGXHLTaxEdit::edtIncomesChange);
    edtNoTax->OnChange = TNotifyEvent(this, &Tfrm_ZDGXHLTaxEdit::edtNoTaxChange);
    edtDonate->OnChange = TNotifyEvent(this, &Tfrm_ZDGXHLTaxEdit::edtDonateChange);
    // This box is filled by calculation, yet it needs a handler: it carries each new tax on to
    // edtNeedTax.
    edtTaxAmount->OnChange = TNotifyEvent(this, &Tfrm_ZDGXHLTaxEdit::edtTaxAmountChange);
    btnSave->OnClick = TNotifyEvent(this, &Tfrm_ZDGXHLTaxEdit::btnSaveClick);
    btnCancel->OnClick = TNotifyEvent(this, &Tfrm_ZDGXHLTaxEdit::btnCancelClick);
}

void Tfrm_ZDGXHLTaxEdit::FormCreate(TObject* Sender) {
    Tfrm_DKDJCustomDlg::FormCreate(Sender);
    TCustomHint::SetCustomHints(true, SavedApplication);
}

void Tfrm_ZDGXHLTaxEdit::FormClose(TObject* Sender, TCloseAction& Action) {
    // Undoes the switch made in FormCreate, before the inherited close runs.
    TCustomHint::SetCustomHints(false, SavedApplication);
    Tfrm_DKDJCustomDlg::FormClose(Sender, Action);
}

void Tfrm_ZDGXHLTaxEdit::FormShow(TObject* Sender) {
    Tfrm_DKDJCustomDlg::FormShow(Sender);
    // Done on showing rather than on creation, since IsAdd, IsReadOnly and Item are assigned only
    // after the constructor has returned.
    SetTitleAndMode();
    DataToUI();
}

void Tfrm_ZDGXHLTaxEdit::SetTitleAndMode() {
    // Adding wins over IsReadOnly: a new line is open for input whatever that flag says.
    if (IsAdd) {
        lblSysTitle->SetCaption("上市公司股息红利所得股民明细 新增");
        return;
    }
    lblSysTitle->SetCaption("上市公司股息红利所得股民明细 修改");
    if (IsReadOnly) {
        SetReadOnlyAll(true);
    } else {
        // An existing line keeps its person: name, number and type are locked, and only the
        // figures and the remark can change. IsModified and Validate rely on this and skip the
        // identity when not adding.
        edtName->SetReadOnly(true);
        edtZZHM->SetReadOnly(true);
        cbbZZLX->SetEnabled(false);
    }
}

void Tfrm_ZDGXHLTaxEdit::SetReadOnlyAll(bool On) { SetEditsReadOnly(this, On); }

void Tfrm_ZDGXHLTaxEdit::DataToUI() {
    if (!Item) return;
    IntfPtr<ICertTypeDict> Dict = CertTypeDict();
    // Without the dictionary the list is empty, and the code below tests the count before it
    // selects an entry.
    cbbZZLX->GetItems()->SetText(Dict ? Dict->NameList() : String());
    // The details page's search box puts a choose-me entry first; the editor has none.
    if (cbbZZLX->GetItems()->GetCount() > 0 && cbbZZLX->GetItems()->Get(0) == "－请选择－") cbbZZLX->GetItems()->Delete(0);
    if (IsAdd) {
        // A new line takes over no name, number or type from Item; the period, rate, figures and
        // remark below come from it in both modes.
        if (cbbZZLX->GetItems()->GetCount() > 0) cbbZZLX->SetItemIndex(0);
    } else {
        edtName->SetText(Item->GetXM());
        edtZZHM->SetText(Item->GetZZHM());
        // Cleared first, so that a code the dictionary cannot name leaves no entry selected.
        // SetUIToData recognises such a line by the negative index.
        cbbZZLX->SetItemIndex(-1);
        if (Dict) cbbZZLX->SetText(Dict->NameOfCode(Item->GetZZLX().c_str()));
    }
    // The line's own period.
    if (IntfPtr<IBaseFuncs> Funcs = BaseFuncs()) {
        dtp_QSRQ->SetDate(Funcs->PeriodStartDate(Item->GetPeriod()));
        dtp_ZZRQ->SetDate(Funcs->PeriodEndDate(Item->GetPeriod()));
    }
    // The rate the tax is computed at: the line's own, not a fixed 20 %.
    edtTaxRate->SetText(FormatCurr("0.00", Item->GetSL()) + "%");
    // Setting these texts runs the change handlers, which fill the computed boxes; those therefore
    // show recalculated values, not stored ones.
    edtIncomes->SetText(FormatAmount(CurrToAmount(Item->GetSRE())));
    edtNoTax->SetText(FormatAmount(CurrToAmount(Item->GetMSSD())));
    edtDonate->SetText(FormatAmount(CurrToAmount(Item->GetZYKCJZE())));
    edtRemark->SetText(Item->GetRemark());
}

void Tfrm_ZDGXHLTaxEdit::edtIncomesChange(TObject*) {
    edtIncomeWithTax->SetText(edtIncomes->GetText());
    Recalculate();
}

void Tfrm_ZDGXHLTaxEdit::edtNoTaxChange(TObject*) { Recalculate(); }

void Tfrm_ZDGXHLTaxEdit::edtDonateChange(TObject*) {
    edtTaxRelief->SetText(edtDonate->GetText());
    Recalculate();
}

// Runs as a result of Recalculate: a new income changes the tax box, and that change arrives here.
void Tfrm_ZDGXHLTaxEdit::edtTaxAmountChange(TObject*) { edtNeedTax->SetText(edtTaxAmount->GetText()); }

void Tfrm_ZDGXHLTaxEdit::Recalculate() {
    // The rate is read anew each time: the line's own, never changed here.
    const TAmount Rate = Item ? RateOfPercent(Item->GetSL()) : 0;
    RecalcFigures(edtIncomes, edtNoTax, edtDonate, edtTaxableIncomes, edtTaxAmount, Rate);
}

bool Tfrm_ZDGXHLTaxEdit::IsModified() {
    if (!Item) return false;
    // Only a new line can differ in its identity; otherwise those controls are locked.
    if (IsAdd) {
        if (Trim(edtName->GetText()) != Item->GetXM()) return true;
        // A line without a type code is not compared: the first entry, preselected by DataToUI, is
        // not the user's input.
        if (!Item->GetZZLX().empty()) {
            IntfPtr<ICertTypeDict> Dict = CertTypeDict();
            String Code = Dict ? Dict->CodeOfName(Trim(cbbZZLX->GetText()).c_str()) : String();
            if (Code != Item->GetZZLX()) return true;
        }
        if (Trim(edtZZHM->GetText()) != Item->GetZZHM()) return true;
    }
    const std::pair<Currency, TXPQuomaEdit*> Figures[] = {
        {Item->GetSRE(), edtIncomes}, {Item->GetMSSD(), edtNoTax}, {Item->GetZYKCJZE(), edtDonate}};
    // Compared as amounts, not as texts: 5 typed over 5.00 is no change.
    for (const auto& F : Figures)
        if (CurrToAmount(F.first) != EditAmount(F.second)) return true;
    // Exact: a change of letter case alone is a change.
    return Item->GetRemark() != Trim(edtRemark->GetText());
}

// Returns the first match in table order, not in text order: "a#b?" gives "?", which stands before
// "#" in the table. An empty result means that none was found.
String Tfrm_ZDGXHLTaxEdit::FindSpecialChar(const String& Text) {
    // By character: a GBK trail byte of a Chinese character is no match.
    for (char32_t C : SpecialChars) {
        String S = Utf8Of(C);
        if (Text.find(S) != String::npos) return S;
    }
    return String();
}

// Gives the quoted characters separated by commas, as in '~','?','!', and closes with "等" because
// the table goes on.
String Tfrm_ZDGXHLTaxEdit::SpecialCharList() {
    String Out;
    for (int I = 0; I < ListedSpecialChars; ++I) {
        if (I) Out += ",";
        Out += "'" + Utf8Of(SpecialChars[I]) + "'";
    }
    return Out + "等";
}

String Tfrm_ZDGXHLTaxEdit::CheckIdentityText(const String& Text, const char* Field, int MaxBytes) {
    String Msg = CheckGbkText(Text, String("纳税人[") + Field + "]不能包含无法识别的字符【%s】。", MaxBytes,
                              String("纳税人[") + Field + "]长度不能超过" + IntToStr(MaxBytes) + "位。");
    // Searched only when CheckGbkText had no objection, so the user gets one message at a time.
    if (Msg.empty() && !FindSpecialChar(Text).empty())
        Msg = String("纳税人[") + Field + "]不能包含特殊字符" + SpecialCharList();
    return Msg;
}

// Has three outcomes. An empty Msg means no objection; Msg with Focus is a refusal; Msg with
// Notice and a nil Focus is a warning that does not stop the save. A refused name ends the check
// before the number is looked at.
void Tfrm_ZDGXHLTaxEdit::CheckIdentity(String& Msg, TWinControl*& Focus, bool& Notice) {
    Msg.clear();
    Focus = nullptr;
    Notice = false;
    Msg = CheckIdentityText(Trim(edtName->GetText()), "姓名", MaxNameBytes);
    if (!Msg.empty()) {
        Focus = edtName;
        return;
    }
    const String Number = Trim(edtZZHM->GetText());
    Msg = CheckIdentityText(Number, "证照号码", MaxNumberBytes);
    if (Msg.empty()) {
        IntfPtr<ICertTypeDict> Dict = CertTypeDict();
        IntfPtr<IBaseFuncs> Funcs = BaseFuncs();
        // Without the dictionary or the utility service the number has passed the text checks
        // only, and Msg is still empty.
        if (!Dict || !Funcs) return;
        const String TypeName = Trim(cbbZZLX->GetText());
        const String Code = Dict->CodeOfName(TypeName.c_str());
        const String WrongNumber = Format("纳税人[证照号码]不是正确的[%s]号码。", {TypeName});
        // An empty code is no type the host tests.
        const String Resident = Dict->ResidentIdCardCode();
        if (!Code.empty() && Code == Resident) {
            String Why;
            Integer R = Funcs->CheckResidentId(Number, Why);
            // -1 refuses the number, with the host's own reason where it gives one. 1 concerns
            // only the check digit and becomes a notice. Other results raise nothing.
            if (R == -1) {
                Msg = Why.empty() ? WrongNumber : Why;
            } else if (R == 1) {
                Notice = true;
                Msg = Format("身份证号【%s】校验位不正确。", {Number});
            }
        } else if (!Code.empty() && (SameText(Code, Dict->OtherCheckedCode2()) || SameText(Code, Dict->OtherCheckedCode1()))) {
            // These types get a plain yes or no from the host, so the message is the general one.
            if (!Funcs->CheckIdNumber(Number)) Msg = WrongNumber;
        }
    }
    // Validate tells a refusal from a notice by Focus alone, so it must stay nil for a notice.
    if (!Msg.empty() && !Notice) Focus = edtZZHM;
}

// Stops at the first objection and names the control to go to. An empty Msg lets the save go on,
// even if a message was shown on the way.
void Tfrm_ZDGXHLTaxEdit::Validate(String& Msg, TWinControl*& Focus) {
    auto Fail = [&](const String& Text, TWinControl* Control) {
        Msg = Text;
        Focus = Control;
    };
    Msg.clear();
    Focus = nullptr;
    IntfPtr<IUIService> UI = UIService();
    if (IsAdd) {
        if (Trim(edtName->GetText()).empty()) return Fail("股民姓名为空，系统不能进行保存，请检查！", edtName);
        if (cbbZZLX->GetItemIndex() < 0) return Fail("股民证照类型为空，系统不能进行保存，请检查！", cbbZZLX);
        if (Trim(edtZZHM->GetText()).empty()) return Fail("股民证照号码为空，系统不能进行保存，请检查！", edtZZHM);
        String Identity;
        TWinControl* Control = nullptr;
        bool Notice = false;
        CheckIdentity(Identity, Control, Notice);
        // Control, not the text, decides: a notice also fills Identity.
        if (Control) return Fail(Identity, Control);
        // Shown before the figures are checked, so it appears again at each attempt that gets this
        // far.
        if (Notice && UI) UI->ShowMessage(Identity, String());
    }
    Msg = CheckIncomeFigures(edtIncomes, edtNoTax, edtDonate, Focus);
    if (!Msg.empty()) return;
    const TAmount D = EditAmount(edtDonate);
    // Only a rate far outside any percentage gives a tax that no line can hold: refused
    // here with a message rather than by a failing write.
    const TAmount T = EditAmount(edtTaxableIncomes);
    // The focus goes to the income because the tax is computed and cannot be corrected by itself.
    if (!AmountInCurrencyRange(EditAmount(edtTaxAmount))) return Fail("项目[应纳税额]超过最大范围，请检查。", edtIncomes);
    // The host keeps the remark in GBK, 250 bytes at most; a stored one may be longer.
    String Remark = CheckRemark(Trim(edtRemark->GetText()));
    if (!Remark.empty()) return Fail(Remark, edtRemark);
    // Multiplied out instead of divided: with T = 100 a donation of 30 gives 300 > 300 and passes
    // silently, while 31 gives 310 > 300 and brings the notice. Any donation against a taxable
    // income of 0 brings it too. Msg stays empty, so the line can still be saved.
    if (((T > 0 && D * 10 > T * 3) || (T == 0 && D > 0)) && UI) UI->ShowMessage(DonationNotice, String());
}

// The closures read the controls at the moment SaveOrClose calls them. Callers close the dialog
// only on true.
bool Tfrm_ZDGXHLTaxEdit::TrySave(bool Closing) {
    return SaveOrClose(IsAdd, IsReadOnly, Closing,
                       {[this] { return IsModified(); }, [this](String& Msg, TWinControl*& Focus) { Validate(Msg, Focus); },
                        [this] {
                            // The line must hold the input before it is handed on; if the write
                            // fails, OnSave is not reached.
                            if (!SetUIToData() || !HandToSave(OnSave, Item)) return false;
                            // Empties the form for the next new line, and only after a successful
                            // save, so that a failed one loses no input.
                            if (IsAdd) ClearInputs();
                            return true;
                        }});
}

// Copies the controls into the line. Failures are logged and returned as false; nothing is shown
// to the user from here.
bool Tfrm_ZDGXHLTaxEdit::SetUIToData() {
    TraceEnter("f_FrmZDGXHLTaxEdit.SetUIToData", String());
    auto Exit = Finally([] { TraceExit("f_FrmZDGXHLTaxEdit.SetUIToData", String()); });
    try {
        // Thrown into the handler below, so that a missing line is logged like any other failure.
        if (!Item) throw Exception("没有要写入的股民明细");
        IntfPtr<ICertTypeDict> Dict = CertTypeDict();
        String Code = Dict ? Dict->CodeOfName(Trim(cbbZZLX->GetText()).c_str()) : String();
        // A modified line of a type the dictionary does not know keeps its own code.
        if (!IsAdd && cbbZZLX->GetItemIndex() < 0) Code = Item->GetZZLX();
        // Every figure is converted before the first write: a line is never half-written
        // for want of range.
        const TFigureValues Figures = ReadFigures(edtIncomes, edtNoTax, edtDonate, edtTaxRelief, edtTaxableIncomes,
                                                  edtTaxAmount, edtNeedTax);
        Item->SetXM(Trim(edtName->GetText()));
        Item->SetZZLX(Code);
        Item->SetZZHM(Trim(edtZZHM->GetText()));
        // Writes the values converted above rather than reading the edits a second time.
        WriteFigures(Item.get(), Figures, [] {});
        Item->SetRemark(Trim(edtRemark->GetText()));
        return true;
    } catch (Exception& E) {
        LogError("[f_FrmZDGXHLTaxEdit.SetUIToData]" + E.Message, String(), 0);
        return false;
    }
}

void Tfrm_ZDGXHLTaxEdit::ClearInputs() {
    edtName->SetText("");
    edtZZHM->SetText("");
    if (cbbZZLX->GetItems()->GetCount() > 0) cbbZZLX->SetItemIndex(0);
    // Setting the three figures runs their change handlers, which bring the computed boxes into
    // line. The period and the rate are left as they are.
    edtIncomes->SetText("0.00");
    edtNoTax->SetText("0.00");
    edtDonate->SetText("0.00");
    edtRemark->SetText("");
}

void Tfrm_ZDGXHLTaxEdit::btnSaveClick(TObject*) { TrySave(false); }

void Tfrm_ZDGXHLTaxEdit::btnCancelClick(TObject*) {
    // When TrySave refuses, no modal result is set and the dialog stays open with its input.
    if (TrySave(true)) SetModalResult(mrCancel);
}

void Tfrm_ZDGXHLTaxEdit::sbtn_CloseClick(TObject* Sender) {
    // Like 关闭: input that the user chose to save but could not be saved keeps the dialog.
    if (TrySave(true)) Tfrm_DKDJCustomDlg::sbtn_CloseClick(Sender);
}

// ---------------------------------------------------------------------------

bool EditTaxInfo(IZDGXHLTaxDetailItem* Item, bool IsAdd, bool ReadOnly, TSaveTaxItemEvent OnSave) {
    TraceEnter("f_FrmZDGXHLTaxEdit.EditTaxInfo", String());
    auto Exit = Finally([] { TraceExit("f_FrmZDGXHLTaxEdit.EditTaxInfo", String()); });
    try {
        if (!Item) throw Exception("没有要编辑的股民明细");
        auto* Dlg = New<Tfrm_ZDGXHLTaxEdit>(nullptr);
        // The dialog has no owner, so this guard is what frees it, also when ShowModal throws.
        auto FreeDlg = Finally([Dlg] { Dlg->Free(); });
        // These four must be set before ShowModal, because FormShow already reads the mode and the
        // line.
        Dlg->IsAdd = IsAdd;
        Dlg->IsReadOnly = ReadOnly;
        Dlg->OnSave = OnSave;
        Dlg->Item = Item;
        // mrCancel is the normal end, not a refusal: btnCancelClick sets it once TrySave agreed,
        // also after lines were saved. A different result or an exception gives false.
        return Dlg->ShowModal() == mrCancel;
    } catch (Exception& E) {
        LogError("[f_FrmZDGXHLTaxEdit.EditTaxInfo]" + E.Message, String(), 0);
        return false;
    }
}
