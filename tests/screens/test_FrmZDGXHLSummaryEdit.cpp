// The report row editor: figures computed as typed, the checks in their order with
// their focus, the save-and-close protocol, what is written and in which order, the
// company suggestions, the hints, and a look at the dialog with its suggestions open.
#include <gtest/gtest.h>

#include "EditorTest.h"
#include "Input.h"
#include "SysUtils.h"
#include "Windows.h"
#include "f_FrmZDGXHLSummaryEdit.h"
#include "f_NWDKDJHint.h"

namespace {

using fakes::TFakeTaxSummaryItem;

// Ties the shared record editor fixture to this dialog, its fake row and the row's interface.
// Register, Open, Type, Press, Saves and the other helpers used below without a declaration are
// inherited. What is added here is two companies, a way to store a row and a way to pick a
// suggestion.
class SummaryEditTest : public RecordEditorTest<Tfrm_GXHLDeclareEdit, TFakeTaxSummaryItem, IZDGXHLTaxSummaryItem> {
protected:
    // The base goes first because Register is used right after it. The order of the two companies
    // counts: while both are listed, Pick(D, 0) takes the Shanghai one, whose edtSFHGT reads 否,
    // and Pick(D, 1) the Beijing one, added with true.
    void SetUp() override {
        RecordEditorTest::SetUp();
        Register->Add("91310000000000001X", "ABC 上海实业股份有限公司", "上海市税务局", false);
        Register->Add("91110000000000002Y", "北京科技股份有限公司", "北京市税务局", true);
    }
    // A row of the register's first company with stored figures (modify mode).
    void StoreRow(const char* I, const char* N, const char* D, const char* Remark = "") {
        // The fields are assigned directly and not through the setters, so Setters() later holds
        // nothing but the dialog's own writes.
        Row->Company = Register->Companies[0];
        Row->SRE = StrToCurr(I);
        Row->MSSD = StrToCurr(N);
        Row->ZYKCJZE = StrToCurr(D);
        // The derived figures have to equal what the dialog computes, or an untouched row would
        // count as changed. Raw() counts ten-thousandths and 2000 is the 20.00% rate: an income of
        // 100 is 1000000 raw and gives a tax of 20.
        TTaxFigures F = CalcAmountTax(Row->SRE.Raw(), Row->MSSD.Raw(), Row->ZYKCJZE.Raw(), 2000);
        Row->YNSSDE = Currency::FromRaw(static_cast<Int64>(F.Taxable));
        // The tax is stored as its formatted text reads, not at full precision: on 0.07 it is
        // 0.014, which becomes 0.01. The taxable amount above keeps its raw value.
        Row->YNSE = AmountToCurr(ParseAmountText(FormatAmount(F.Tax)));
        Row->Remark = Remark;
    }
    // Line is a place in the suggestions as they are listed at that moment, not in the register;
    // the two agree only while no filter or nil entry shifts them. Setting the index from code is
    // no double click, so the handler is called directly.
    void Pick(Tfrm_GXHLDeclareEdit* D, int Line) {
        D->edtCompanyName->SetFocus();
        D->lstNsr->SetItemIndex(Line);
        D->lstNsrDblClick(D->lstNsr);
    }
    // A reference and not a copy: a test that assigns a new item to Row replaces the base's
    // Record, and the next Open edits that new item.
    IntfPtr<TFakeTaxSummaryItem>& Row = Record;
};

}  // namespace

TEST_F(SummaryEditTest, ModesSetTitleReadOnlyEditsAndTheSaveButton) {
    // The row is stored before the add cases as well, so their empty number and their placeholder
    // also show that add mode does not load the row it is given.
    StoreRow("100", "0", "0");
    struct TCase {
        bool IsAdd, ReadOnly;
        const char* Title;
        // IncomeReadOnly is checked on edtRemark too. The name is locked in both modify cases,
        // because modify mode never changes the company; the figures and the remark are locked in
        // the read-only one alone.
        bool NameReadOnly, IncomeReadOnly, SaveEnabled;
    } Cases[] = {{true, false, "上市公司股息红利扣缴报告表 新增", false, false, true},
                 {true, true, "上市公司股息红利扣缴报告表 新增", false, false, true},  // honoured in modify mode only
                 {false, false, "上市公司股息红利扣缴报告表 修改", true, false, true},
                 {false, true, "上市公司股息红利扣缴报告表 修改", true, true, false}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(String(C.Title) + (C.ReadOnly ? " read-only" : ""));
        auto* D = Open(C.IsAdd, C.ReadOnly);
        EXPECT_EQ(D->GetCaption(), "上市公司股息红利申报编辑");
        EXPECT_EQ(D->lblSysTitle->GetCaption(), C.Title);
        EXPECT_EQ(D->edtCompanyName->GetReadOnly(), C.NameReadOnly);
        EXPECT_EQ(D->edtIncomes->GetReadOnly(), C.IncomeReadOnly);
        EXPECT_EQ(D->edtRemark->GetReadOnly(), C.IncomeReadOnly);
        EXPECT_EQ(D->btnSave->GetEnabled(), C.SaveEnabled);
        // The focus starts on a panel and not on the name edit: entering that edit clears the
        // placeholder, as the key test below shows, and the prompt would be gone before anyone had
        // read it.
        EXPECT_EQ(FocusedName(), "pnBasicInfo");
        EXPECT_EQ(D->edtTaxRate->GetText(), "20.00%");
        // Labels end where their edits begin, whatever their captions.
        EXPECT_EQ(D->lblCompanyNUM->GetLeft() + D->lblCompanyNUM->GetWidth(), 200);
        EXPECT_EQ(D->lblRemark->GetWidth(), 170);
        EXPECT_EQ(D->edtCompanyName->GetText(), C.IsAdd ? "请输入上市公司名称" : "ABC 上海实业股份有限公司");
        // Grey only while the placeholder shows.
        EXPECT_EQ(D->edtCompanyName->GetFont()->GetColor(), TColor(C.IsAdd ? 0xC8C8C9 : 0x333333));
        EXPECT_EQ(D->edtCompanyNUM->GetText(), C.IsAdd ? "" : "91310000000000001X");
        EXPECT_EQ(D->edtSFHGT->GetText(), C.IsAdd ? "" : "否");
        // The host's current period.
        EXPECT_EQ(D->dtp_QSRQ->GetDisplayText(), "2016-01-01");
        EXPECT_EQ(D->dtp_ZZRQ->GetDisplayText(), "2016-01-31");
        D->Free();
    }
    // The register is loaded once a dialog, whole.
    EXPECT_EQ(Register->Count("LoadObjects nil"), 4u);
}

TEST_F(SummaryEditTest, TabSkipsTheRegistersTextsAndTheIncomeCopyOnly) {
    auto* D = Open(true);
    // Three of the fourteen edits are skipped: the company number, the authority and the copy of
    // the income. edtSFHGT is filled from the register as well but stays a tab stop, so it must
    // not be grouped with the other two.
    const std::pair<TXPQuomaEdit*, bool> Stops[] = {
        {D->edtCompanyName, true}, {D->edtCompanyNUM, false},   {D->edtZGSWJGMC, false},      {D->edtSFHGT, true},
        {D->edtIncomes, true},     {D->edtNoTax, true},         {D->edtIncomeWithTax, false}, {D->edtDonate, true},
        {D->edtTaxRelief, true},   {D->edtTaxableIncomes, true}, {D->edtTaxRate, true},       {D->edtTaxAmount, true},
        {D->edtNeedTax, true},     {D->edtRemark, true}};
    for (const auto& [Edit, Stop] : Stops) {
        SCOPED_TRACE(Edit->GetName());
        EXPECT_EQ(Edit->GetTabStop(), Stop);
    }
    D->Free();
}

TEST_F(SummaryEditTest, FiguresAreComputedExactlyAsTheUserTypes) {
    auto* D = Open(true);
    struct TCase {
        // Taxable is income less tax-free less donation, floored at zero, and the tax is 20% of it
        // rounded to cents. 100 - 80 - 50 would be -30 and shows 0.00; 99999999999.99 gives
        // 19999999999.998 and so 20000000000.00. The twenty-digit income is past the range of
        // Currency and the precision of a double, yet its tax has to be exact to the last digit.
        // Text that is no number, like "abc" or an empty edit, counts as zero.
        const char *I, *N, *Don, *Taxable, *Tax;
    } Cases[] = {
        {"1000", "500", "0", "500.00", "100.00"},
        {"0.07", "0", "0", "0.07", "0.01"},
        {"100", "80", "50", "0.00", "0.00"},
        {"99999999999.99", "0", "0", "99999999999.99", "20000000000.00"},
        {"12345678901234567890", "0", "0", "12345678901234567890.00", "2469135780246913578.00"},
        {"abc", "", "1", "0.00", "0.00"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.I);
        Type(D, C.I, C.N, C.Don);
        // The copies repeat the text as typed, unformatted, so even "abc" must appear in
        // edtIncomeWithTax. The computed edits below are formatted with two decimals.
        EXPECT_EQ(D->edtIncomeWithTax->GetText(), C.I);
        EXPECT_EQ(D->edtTaxRelief->GetText(), C.Don);
        EXPECT_EQ(D->edtTaxableIncomes->GetText(), C.Taxable);
        EXPECT_EQ(D->edtTaxAmount->GetText(), C.Tax);
        EXPECT_EQ(D->edtNeedTax->GetText(), C.Tax);
    }
    EXPECT_TRUE(Reported.empty());
}

TEST_F(SummaryEditTest, ChecksRefuseInTheirOrderWithTheirFocusAndWriteNothing) {
    struct TCase {
        // Several rows break more than one rule to pin the order. "nothing typed" also has a zero
        // income, but the company is reported; "stored negative tax-free" also has a negative
        // donation, but the tax-free amount is reported first. Negative figures come in through a
        // stored row here, and the maximum that passes is 99999999999.99.
        const char* Name;
        bool IsAdd;
        int PickLine;  // -1: no pick
        bool TypeOver;
        const char *StoredI, *StoredN, *StoredD;  // modify mode: the stored row
        const char *I, *N, *Don, *Remark;
        const char *Message, *Focus;
    } Cases[] = {
        {"nothing typed", true, -1, false, "", "", "", "0.00", "0.00", "0.00", "", "上市公司信息不全，系统不能进行保存，请检查！",
         "edtCompanyName"},
        {"typed over after the pick", true, 0, true, "", "", "", "100", "0", "0", "", "上市公司信息不全，系统不能进行保存，请检查！",
         "edtCompanyName"},
        {"income zero", true, 0, false, "", "", "", "0.00", "0", "0", "", "项目[收入额]不能等于零。", "edtIncomes"},
        {"stored negative income", false, -1, false, "-5", "0", "0", nullptr, nullptr, nullptr, "x", "项目[收入额]不能小于零。",
         "edtIncomes"},
        {"stored negative tax-free", false, -1, false, "100", "-1", "-1", nullptr, nullptr, nullptr, "x",
         "项目[免税所得]不能小于零。", "edtNoTax"},
        {"stored negative donation", false, -1, false, "100", "0", "-1", nullptr, nullptr, nullptr, "x",
         "项目[准予扣除的捐赠额]不能小于零。", "edtDonate"},
        {"one cent past the maximum", true, 0, false, "", "", "", "100000000000.00", "0", "0", "", "项目[收入额]超过最大范围，请检查。",
         "edtIncomes"},
        {"twenty digits", true, 0, false, "", "", "", "12345678901234567890", "0", "0", "", "项目[收入额]超过最大范围，请检查。",
         "edtIncomes"},
        {"tax-free above income", true, 0, false, "", "", "", "100", "150", "0", "", "项目[免税所得]不能大于项目[收入额]。",
         "edtNoTax"},
        {"donation above income", true, 0, false, "", "", "", "100", "0", "150", "", "项目[准予扣除的捐赠额]不能大于项目[收入额]。",
         "edtDonate"},
        {"remark GBK cannot encode", true, 0, false, "", "", "", "100", "0", "0", "备注😀", "项目[备注]不能包含无法识别的字符【😀】。",
         "edtRemark"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // A new row for each case, so that neither stored values nor recorded setter calls of an
        // earlier case reach the next one.
        Row = IntfPtr<TFakeTaxSummaryItem>(New<TFakeTaxSummaryItem>());
        if (!C.IsAdd) StoreRow(C.StoredI, C.StoredN, C.StoredD);
        auto* D = Open(C.IsAdd);
        if (C.PickLine >= 0) Pick(D, C.PickLine);
        // Comes after the pick on purpose: the edit then holds a name, but changing the text has
        // dropped the picked company, and a name alone does not satisfy the company check.
        if (C.TypeOver) D->edtCompanyName->SetText("别的公司");
        if (C.I) Type(D, C.I, C.N, C.Don);
        D->edtRemark->SetText(C.Remark);
        ExpectSaveRefused(D, C.Message, C.Focus);
        D->Free();
    }
    // A stored remark past 250 bytes (the edit limits only typing).
    StoreRow("100", "0", "0");
    // 251 one-byte letters, one more than the limit. The text comes in from the row because the
    // edit would have stopped a user from typing it, so the save has to check the length again.
    Row->Remark = String(251, 'r');
    auto* D = Open(false);
    // Makes the row differ from the stored one, since an unchanged row is answered without any
    // write and would prove nothing about the remark check.
    D->edtIncomes->SetText("200");
    D->btnSave->Click();
    EXPECT_EQ(TakeMessages(), std::vector<String>{"项目[备注]长度不能超过250位。"});
    EXPECT_TRUE(Row->Setters().empty());
    D->Free();
}

TEST_F(SummaryEditTest, WritesEveryFieldInOrderFromTheShownTexts) {
    auto* D = Open(true);
    Pick(D, 1);
    Type(D, "0.07", "0", "0");
    // The blanks around the remark are trimmed on the way to the row: SetRemark below gets the two
    // characters alone.
    D->edtRemark->SetText("  备注  ");
    D->btnSave->Click();
    // The company is written first, then the figures from the income to the withheld tax, then the
    // remark. The values come from the shown texts: the tax on 0.07 arrives as 0.0100 and not as
    // 0.0140, and the rate text 20.00% becomes 20.0000.
    EXPECT_EQ(Row->Setters(), (std::vector<String>{"SetCompany 北京科技股份有限公司", "SetSRE 0.0700", "SetMSSD 0.0000",
                                                   "SetZYKCJZE 0.0000", "SetKCJJCXMHJ 0.0000", "SetYNSSDE 0.0700",
                                                   "SetSL 20.0000", "SetYNSE 0.0100", "SetSJYNSE 0.0100", "SetRemark 备注"}));
    ASSERT_EQ(Saves.size(), 1u);
    EXPECT_EQ(Saves[0], Row.get());
    D->Free();

    // Modify mode writes no company.
    Row = IntfPtr<TFakeTaxSummaryItem>(New<TFakeTaxSummaryItem>());
    StoreRow("1000", "0", "0");
    D = Open(false);
    // The income is typed again with its stored value and only the tax-free amount differs. SetSRE
    // is still expected below: once anything has changed, each field but the company is written,
    // not just the changed ones.
    Type(D, "1000", "500", "0");
    D->btnSave->Click();
    EXPECT_EQ(Row->Setters(), (std::vector<String>{"SetSRE 1000.0000", "SetMSSD 500.0000", "SetZYKCJZE 0.0000",
                                                   "SetKCJJCXMHJ 0.0000", "SetYNSSDE 500.0000", "SetSL 20.0000",
                                                   "SetYNSE 100.0000", "SetSJYNSE 100.0000", "SetRemark "}));
    // The dialog says nothing itself after a changed row was saved. On the report page the success
    // message comes from the page's SaveItem.
    EXPECT_EQ(TakeMessages(), std::vector<String>{});
    D->Free();
}

TEST_F(SummaryEditTest, AddModeClearsOnlyAfterTheCallerSavedAndInsertsAgain) {
    // Makes the save event hand back another item in its by-reference parameter, as the page does
    // after an insert. The dialog has to go on with that item; otherwise the second insert would
    // overwrite the row just saved.
    GiveBlank = true;
    auto* D = Open(true);
    Pick(D, 0);
    Type(D, "1000", "500", "0");
    D->btnSave->Click();
    ASSERT_EQ(Saves.size(), 1u);
    EXPECT_EQ(D->edtCompanyName->GetText(), "请输入上市公司名称");
    EXPECT_EQ(D->edtCompanyName->GetFont()->GetColor(), TColor(0xC8C8C9));
    EXPECT_EQ(D->edtCompanyNUM->GetText(), "");
    EXPECT_EQ(D->edtZGSWJGMC->GetText(), "");
    EXPECT_EQ(D->edtIncomes->GetText(), "0.00");
    EXPECT_EQ(D->edtTaxAmount->GetText(), "0.00");
    EXPECT_FALSE(D->Picked);
    EXPECT_NE(D->Item.get(), static_cast<IZDGXHLTaxSummaryItem*>(Row.get()));  // the page's blank row

    // The second insert goes into the blank row; a refusal keeps the input.
    SaveAnswer = false;
    Pick(D, 1);
    Type(D, "300", "0", "0");
    D->btnSave->Click();
    ASSERT_EQ(Saves.size(), 2u);
    EXPECT_NE(Saves[1], Saves[0]);
    EXPECT_EQ(D->edtCompanyName->GetText(), "北京科技股份有限公司");
    EXPECT_EQ(D->edtIncomes->GetText(), "300");
    EXPECT_TRUE(D->Picked);
    // Closing with the unsaved input asks; a second refusal keeps the dialog open.
    UI().ConfirmAnswers = {true};
    D->btnCancel->OnClick(D->btnCancel);
    EXPECT_EQ(D->GetModalResult(), mrNone);
    EXPECT_EQ(Saves.size(), 3u);
    D->Free();
}

// Each way out is crossed with mode and change. Save never closes the dialog; Cancel and the title
// bar close it unless the save they start fails. The question comes up only when there is a change
// that could be saved, so a read-only dialog closes without it even if its edits differ.
TEST_F(SummaryEditTest, SaveAndCloseMatrix) {
    struct TCase {
        const char* Name;
        bool IsAdd, ReadOnly;
        TAct Act;
        bool Change;
        bool Answer;  // to the question, when asked
        bool Asks;
        // An unchanged modify reports success without touching the row or raising the save event.
        // The invalid case shows that the checks run after a yes, and that their refusal also
        // cancels the closing.
        const char* Message;  // after the question, or nullptr
        bool Writes, Closes;
    } Cases[] = {
        {"modify unchanged save", false, false, Save, false, true, false, "修改成功。", false, false},
        {"modify changed save", false, false, Save, true, true, false, nullptr, true, false},
        {"modify unchanged cancel", false, false, Cancel, false, true, false, nullptr, false, true},
        {"modify changed cancel no", false, false, Cancel, true, false, true, nullptr, false, true},
        {"modify changed cancel yes", false, false, Cancel, true, true, true, nullptr, true, true},
        {"modify changed title no", false, false, TitleClose, true, false, true, nullptr, false, true},
        {"modify changed title yes", false, false, TitleClose, true, true, true, nullptr, true, true},
        {"modify invalid title yes", false, false, TitleClose, true, true, true, "项目[收入额]不能等于零。", false, false},
        {"view changed cancel", false, true, Cancel, true, true, false, nullptr, false, true},
        {"view changed title", false, true, TitleClose, true, true, false, nullptr, false, true},
        {"add unchanged save", true, false, Save, false, true, false, "上市公司信息不全，系统不能进行保存，请检查！", false, false},
        {"add unchanged cancel", true, false, Cancel, false, true, false, nullptr, false, true},
        {"add picked cancel no", true, false, Cancel, true, false, true, nullptr, false, true},
        {"add picked cancel yes", true, false, Cancel, true, true, true, nullptr, true, true},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        Row = IntfPtr<TFakeTaxSummaryItem>(New<TFakeTaxSummaryItem>());
        Saves.clear();
        if (!C.IsAdd) StoreRow("100", "0", "0", "备注");
        auto* D = Open(C.IsAdd, C.ReadOnly, !C.ReadOnly);
        if (C.Change && C.IsAdd) {
            // Picked and given an income, so that a yes can really save; without the company the
            // add cases would end in the company check.
            Pick(D, 0);
            D->edtIncomes->SetText("100");
        } else if (C.Change) {
            // View-only edits take no typing; code may still set them.
            D->edtIncomes->SetText(std::strcmp(C.Name, "modify invalid title yes") == 0 ? "0" : "250");
        }
        Press(D, C.Act, C.Answer);
        ExpectShown(C.Asks, C.Message);
        EXPECT_EQ(!Row->Setters().empty(), C.Writes);
        // Writing and the save event go together: a case that writes raises exactly one event, and
        // one that does not write raises none.
        EXPECT_EQ(Saves.size(), C.Writes ? 1u : 0u);
        EXPECT_EQ(D->GetModalResult() == mrCancel, C.Closes);
        D->Free();
    }
}

TEST_F(SummaryEditTest, StoredFiguresUnlikeTheShownOnesAndRemarkCaseCountAsChanges) {
    // Taxable and tax stored apart from the recomputation: a change.
    StoreRow("100", "0", "0", "Remark");
    // 100 at 20% is 20, so the stored 1 disagrees with the shown tax. Nothing is typed: Save alone
    // must see the difference, skip the unchanged message and write 20 back.
    Row->YNSE = Currency(1);
    auto* D = Open(false);
    D->btnSave->Click();
    EXPECT_EQ(TakeMessages(), std::vector<String>{});
    EXPECT_EQ(Row->YNSE, Currency(20));
    D->Free();
    // The remark is compared exactly: letter case alone is a change, and is saved.
    Row = IntfPtr<TFakeTaxSummaryItem>(New<TFakeTaxSummaryItem>());
    StoreRow("100", "0", "0", "Remark");
    D = Open(false);
    D->edtRemark->SetText("REMARK");
    D->btnSave->Click();
    EXPECT_EQ(Row->Remark, "REMARK");
    D->Free();
}

TEST_F(SummaryEditTest, AWriteThatRaisesStopsTheSaveAndKeepsTheDialog) {
    StoreRow("100", "0", "0");
    // SetYNSE comes late in the writing order, after the income and the rate, so the failure hits
    // a save that is already under way. What matters is that the save event is then not raised.
    Row->RaiseOn = "SetYNSE";
    auto* D = Open(false);
    D->edtIncomes->SetText("500");
    D->btnSave->Click();
    EXPECT_TRUE(Saves.empty());
    EXPECT_EQ(LogLines(), std::vector<String>{"LogTaggedError [Tfrm_GXHLDeclareEdit.SetUIToData]写入失败"});
    EXPECT_EQ(D->edtIncomes->GetText(), "500");
    // Yes runs the same failing write a second time. The dialog must stay open, since closing it
    // would drop the 500 that was never saved.
    UI().ConfirmAnswers = {true};
    D->btnCancel->OnClick(D->btnCancel);
    EXPECT_EQ(D->GetModalResult(), mrNone);
    EXPECT_TRUE(Saves.empty());
    D->Free();
}

TEST_F(SummaryEditTest, SuggestionsListFiftyCompaniesFilteredByNameWithLettersFolded) {
    Register->Companies.clear();
    for (int I = 0; I < 60; ++I) Register->Add("ID" + IntToStr(I), "Alpha公司" + IntToStr(I));
    // The nil entry at place 1 moves the later companies up by one, so a line's number, a
    // company's number and its place in the register all differ. Filling the list has to step over
    // it.
    Register->Companies.insert(Register->Companies.begin() + 1, nullptr);
    Register->Add("", "无号公司");
    Register->Add("", "");
    Register->Add("91000000000000000Z", "丂乗亊股份");
    auto* D = Open(true);
    struct TCase {
        // In GBK 丂 is the bytes 81 40 and 乗 is 81 5C, so a search by bytes would find "@" and "\"
        // inside the last company's name. A company without an id is listed without brackets, and
        // an empty filter stops at fifty lines.
        const char* Filter;
        int Lines;
        const char* First;
    } Cases[] = {
        {"", 50, "Alpha公司0[ID0]"},
        {"alpha公司7", 1, "Alpha公司7[ID7]"},
        {"ALPHA公司59", 1, "Alpha公司59[ID59]"},
        {"id1", 0, nullptr},  // ids are not searched
        {"无号", 1, "无号公司"},
        {"@", 0, nullptr},    // a GBK trail byte is no character of these names
        {"\\", 0, nullptr},
        {"乗", 1, "丂乗亊股份[91000000000000000Z]"},
        {"ａ", 0, nullptr},   // only a to z fold
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Filter);
        D->FillCompanyList(C.Filter);
        ASSERT_EQ(D->lstNsr->GetItems()->GetCount(), C.Lines);
        if (C.First) {
            EXPECT_EQ(D->lstNsr->GetItems()->Get(0), C.First);
        }
    }
    // A line keeps its company's place in the register (the nil entry counted).
    D->FillCompanyList("alpha公司1");
    EXPECT_EQ(D->lstNsr->GetItems()->Get(1), "Alpha公司10[ID10]");
    EXPECT_EQ(reinterpret_cast<intptr_t>(D->lstNsr->GetItems()->Objects(1)), 11);
    D->Free();
}

TEST_F(SummaryEditTest, KeysMoveWithinTheSuggestionsPickAndHide) {
    Register->Add("ID3", "ABC 第三公司");
    auto* D = Open(true);
    RECT R;
    GetWindowRect(D->edtCompanyName->GetHandle(), &R);
    InjectClick(R.left + 20, R.top + 10);
    Pump();
    EXPECT_EQ(FocusedName(), "edtCompanyName");
    EXPECT_EQ(D->edtCompanyName->GetText(), "");
    EXPECT_TRUE(D->pnlListBox->GetVisible()) << D->lstNsr->GetItems()->GetCount();
    InjectText("abc");
    Pump();
    EXPECT_EQ(D->edtCompanyName->GetText(), "abc");
    ASSERT_TRUE(D->pnlListBox->GetVisible());
    EXPECT_EQ(D->lstNsr->GetItems()->GetCount(), 2);
    EXPECT_EQ(D->lstNsr->GetItemIndex(), 0);
    struct TKey {
        UINT Vk;
        int Index;
    } Keys[] = {{VK_DOWN, 1}, {VK_DOWN, 1}, {VK_UP, 0}, {VK_UP, 0}, {VK_DOWN, 1}};
    for (const TKey& K : Keys) {
        InjectKeyPress(K.Vk);
        Pump();
        EXPECT_EQ(D->lstNsr->GetItemIndex(), K.Index);
    }
    EXPECT_EQ(D->edtCompanyName->GetText(), "abc");
    InjectKeyPress(VK_RETURN);
    Pump();
    EXPECT_FALSE(D->pnlListBox->GetVisible());
    EXPECT_TRUE(D->Picked);
    EXPECT_EQ(D->Company.get(), static_cast<IZDGXHLQYXXItem*>(Register->Companies[2].get()));
    // The picked company is shown silently: no new suggestions, still picked.
    EXPECT_EQ(D->edtCompanyName->GetText(), "ABC 第三公司");
    EXPECT_EQ(D->edtCompanyNUM->GetText(), "ID3");
    EXPECT_EQ(D->edtSFHGT->GetText(), "否");
    EXPECT_EQ(D->edtCompanyName->GetFont()->GetColor(), TColor(0x333333));

    // Typing over opens the list again and forgets the pick; Esc hides it.
    InjectKeyPress(VK_END);
    InjectKeyPress(VK_BACK);
    Pump();
    EXPECT_EQ(D->edtCompanyName->GetText(), "ABC 第三公");
    EXPECT_FALSE(D->Picked);
    EXPECT_TRUE(D->pnlListBox->GetVisible());
    InjectKeyPress(VK_ESCAPE);
    Pump();
    EXPECT_FALSE(D->pnlListBox->GetVisible());
    D->Free();
}

TEST_F(SummaryEditTest, APressOutsideTheNameAndTheListHidesTheSuggestions) {
    auto* D = Open(true);
    RECT Name, Income;
    GetWindowRect(D->edtCompanyName->GetHandle(), &Name);
    // Income holds the rectangle of the remark edit, which is where the press outside the list
    // goes.
    GetWindowRect(D->edtRemark->GetHandle(), &Income);
    InjectClick(Name.left + 20, Name.top + 10);
    InjectText("上海");
    Pump();
    ASSERT_TRUE(D->pnlListBox->GetVisible());
    // A press inside the list keeps it.
    RECT List;
    GetWindowRect(D->pnlListBox->GetHandle(), &List);
    InjectMouseDown(List.left + 20, List.top + 8);
    InjectMouseUp(List.left + 20, List.top + 8);
    Pump();
    EXPECT_TRUE(D->pnlListBox->GetVisible());
    // A press on another edit of the active dialog hides it and puts the prompt back.
    InjectClick(Income.left + 20, Income.top + 10);
    Pump();
    EXPECT_FALSE(D->pnlListBox->GetVisible());
    // Nothing was picked, so the typed 上海 is dropped on leaving. Left standing, it would look like
    // a chosen company.
    EXPECT_EQ(D->edtCompanyName->GetText(), "请输入上市公司名称");
    EXPECT_EQ(D->edtCompanyName->GetFont()->GetColor(), TColor(0xC8C8C9));
    EXPECT_FALSE(D->Picked);
    D->Free();
}

TEST_F(SummaryEditTest, HintsAreCalloutsWhileTheDialogLivesAndTheTaxFreeHintBreaksAtA) {
    auto* D = Open(true);
    EXPECT_TRUE(TCustomHint::GetCustomHintsEnabled());
    EXPECT_TRUE(D->lblNoTax->GetShowHint());
    EXPECT_EQ(D->lblNoTax->GetCursor(), crHandPoint);
    TDrawHint Draw;
    Draw.Text = D->lblNoTax->GetHint();
    std::vector<String> Starts;
    // The letter A in the hint text marks a line break and must not be shown itself. Lines()
    // splits there, and each of the points 1. to 4. has to start a line of its own.
    for (const String& L : Draw.Lines()) {
        EXPECT_EQ(L.find('A'), String::npos) << L;
        Starts.push_back(L.substr(0, 2));
    }
    EXPECT_EQ(Starts.front(), "1.");
    for (const char* N : {"2.", "3.", "4."}) EXPECT_NE(std::find(Starts.begin(), Starts.end(), N), Starts.end()) << N;
    // The hint switch is global to the application, so it has to be off as soon as the dialog is
    // closed; it is read before the messages are pumped. D is not used after Close.
    D->Close();
    EXPECT_FALSE(TCustomHint::GetCustomHintsEnabled());
    Pump();
}

TEST_F(SummaryEditTest, EditDeclareInfoShowsModallyAndLogsWhatFails) {
    StoreRow("100", "0", "0");
    bool Shown = false;
    // Queued before the call because EditDeclareInfo shows the dialog modally and does not return
    // until it is closed. The action runs inside that loop, changes the income and leaves by
    // Cancel with a yes to saving.
    App->QueueAction([&] {
        auto* D = dynamic_cast<Tfrm_GXHLDeclareEdit*>(VclScreen()->GetForms(0));
        ASSERT_NE(D, nullptr);
        Shown = D->GetFormState().Contains(fsModal);
        D->edtIncomes->SetText("300");
        UI().ConfirmAnswers = {true};
        D->btnCancel->OnClick(D->btnCancel);
    });
    // The handler pushes a null pointer just to count the event, and sets S so that the dialog may
    // close.
    EditDeclareInfo(Row.get(), false, false, TSaveDeclareItemEvent([&](IntfPtr<IZDGXHLTaxSummaryItem>&, bool& S) {
                        Saves.push_back(nullptr);
                        S = true;
                    }));
    EXPECT_TRUE(Shown);
    EXPECT_EQ(Row->SRE, Currency(300));
    EXPECT_EQ(Saves.size(), 1u);
    EXPECT_EQ(VclScreen()->GetFormCount(), 0);
    EXPECT_FALSE(TCustomHint::GetCustomHintsEnabled());
    const auto& Calls = Host->Debugger->Calls;
    EXPECT_NE(std::find(Calls.begin(), Calls.end(), "EnterMethod f_FrmZDGXHLDeclareEdit.EditDeclareInfo"), Calls.end());

    // Without an item the function logs and returns before any form is made, so no action has to
    // be queued to close one.
    EditDeclareInfo(nullptr, true, false, nullptr);
    EXPECT_EQ(LogLines().back(), "LogTaggedError [f_FrmZDGXHLDeclareEdit.EditDeclareInfo]没有要编辑的申报数据");
    EXPECT_EQ(VclScreen()->GetFormCount(), 0);
}

TEST_F(SummaryEditTest, WithoutTheRegisterTheSuggestionsStayEmpty) {
    // Taken away before Open, because the dialog loads the register while it opens.
    Host->Factory->FreeService(IZDGXHLQYXXMgr::IID);
    auto* D = Open(true);
    D->FillCompanyList("");
    EXPECT_EQ(D->lstNsr->GetItems()->GetCount(), 0);
    D->Free();
}

TEST_F(SummaryEditTest, SampleWithSuggestionsOpen) {
    for (const char* N : {"上海浦东发展银行股份有限公司", "上海汽车集团股份有限公司", "上海电气集团股份有限公司"})
        Register->Add("913100000000" + IntToStr(static_cast<Int64>(std::strlen(N))), N, "上海市税务局");
    auto* D = Open(true);
    // A fixed place, so that the 20 pixels of margin cropped around the dialog stay on the
    // desktop: 40 - 20 and 30 - 20 are both above zero.
    D->SetBounds(40, 30, D->GetWidth(), D->GetHeight());
    RECT Name;
    GetWindowRect(D->edtCompanyName->GetHandle(), &Name);
    InjectClick(Name.left + 20, Name.top + 10);
    InjectText("上海");
    Pump();
    D->edtIncomes->SetText("1000");
    D->edtNoTax->SetText("500");
    Advance(300);
    ASSERT_TRUE(D->pnlListBox->GetVisible());
    RECT W;
    GetWindowRect(D->GetHandle(), &W);
    DesktopImage Shot = CaptureDesktop();
    SaveSample("report-row-editor-suggestions", CropImage(Shot, Rect(W.left - 20, W.top - 20, W.right + 20, W.bottom + 20)));
    // The list lies over the edits below the name, in front.
    RECT List;
    GetWindowRect(D->pnlListBox->GetHandle(), &List);
    // The list overlaps the bottom two pixels of the name edit, so no gap shows between them.
    EXPECT_EQ(List.top, Name.bottom - 2);
    EXPECT_EQ(List.left, Name.left);
    EXPECT_EQ(List.right - List.left, 224);
    D->Free();
}
