// The shareholder line editor: the identity checks (GBK lengths and characters, the
// host's number tests), the checks of the figures in their order with their focus, the
// tax at the line's rate, the donation notice, the save-and-close protocol, what is
// written and in which order, and a look at the dialog with a callout hint.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "EditorTest.h"
#include "Input.h"
#include "SysUtils.h"
#include "Windows.h"
#include "f_FrmZDGXHLTaxEdit.h"
#include "f_NWDKDJHint.h"

namespace {

using fakes::TFakeTaxDetailItem;

// The whole text is compared, so a changed comma in the form's notice fails the donation test.
const char* const Notice =
    "准予扣除的捐赠额超过应纳税所得额的30%。只有通过非营利的社会团体和国家机关向教育事业捐赠，"
    "或向税法列明的基金会等公益性组织捐赠，才准予在缴纳个人所得税前全额扣除，请确认。";
// This tail closes each special-character refusal below. The test of names that pass compares it
// with SpecialCharList(), so a changed table shows up there first. The escape \x7F ends at the
// quote after it, because a quote is no hex digit.
const String SpecialList = "'~','?','!','@','#','$','%','^','&','*','\x7F'等";

// Gives N copies of S, and an empty text when N is zero or negative. S may be one Chinese
// character of several bytes, which the String(count, char) constructor used for digits cannot
// repeat.
String Repeat(const String& S, int N) {
    String Out;
    while (N-- > 0) Out += S;
    return Out;
}

// Each test fills or replaces Line, opens the dialog on it with the base's Open, drives the
// controls and then reads Line, its setter log and Saves. The dialog has to be freed before Line
// is replaced or the next case opens.
class TaxEditTest : public RecordEditorTest<Tfrm_ZDGXHLTaxEdit, TFakeTaxDetailItem, IZDGXHLTaxDetailItem> {
protected:
    // Fills the current line as if it had been stored earlier. The fields are assigned directly
    // and not through the setters, so Setters() stays empty until the dialog itself writes; the
    // save matrix depends on that.
    void StoreLine(const char* I, const char* N, const char* D, const char* Remark = "") {
        Line->XM = "张三";
        Line->ZZLX = "201";
        Line->ZZHM = "110101199003070000";
        Line->SRE = StrToCurr(I);
        Line->MSSD = StrToCurr(N);
        Line->ZYKCJZE = StrToCurr(D);
        Line->Remark = Remark;
    }
    // Type is the position in the certificate list and not the stored code: 0 is saved as 201 and
    // 2 as 208, while -1 leaves nothing chosen. Inside this helper the parameter hides the
    // fixture's Type(), which enters the figures.
    static void Identity(Tfrm_ZDGXHLTaxEdit* D, const String& Name, int Type, const String& Number) {
        D->edtName->SetText(Name);
        D->cbbZZLX->SetItemIndex(Type);
        D->edtZZHM->SetText(Number);
    }
    // A reference and not a copy: assigning to Line replaces the record held by the base, so the
    // next Open works on the new one.
    IntfPtr<TFakeTaxDetailItem>& Line = Record;
};

}  // namespace

TEST_F(TaxEditTest, ModesAndWhatTheFormShows) {
    StoreLine("100", "0", "0");
    Line->ZZLX = "208";
    // The period decides both dates shown. 201602 runs from 2016-02-01 to 2016-02-29, so a leap
    // year's February is covered as well.
    Line->Period = "201602";
    // The rate is held in percent: 10 is shown as 10.00%, and an income of 100.00 gives a tax of
    // 10.00.
    Line->SL = Currency(10);
    struct TCase {
        bool IsAdd, ReadOnly;
        const char* Title;
        // What each mode leaves open: a new line has its identity and figures free, a modified one
        // has only the figures free, and a viewed one has neither and cannot be saved.
        bool IdentityFixed, FiguresReadOnly, SaveEnabled;
    } Cases[] = {{true, false, "上市公司股息红利所得股民明细 新增", false, false, true},
                 {false, false, "上市公司股息红利所得股民明细 修改", true, false, true},
                 {false, true, "上市公司股息红利所得股民明细 修改", true, true, false}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Title);
        auto* D = Open(C.IsAdd, C.ReadOnly);
        EXPECT_EQ(D->GetCaption(), "上市公司股息红利所得股民明细编辑");
        EXPECT_EQ(D->lblSysTitle->GetCaption(), C.Title);
        EXPECT_EQ(D->edtName->GetReadOnly(), C.IdentityFixed);
        EXPECT_EQ(D->edtZZHM->GetReadOnly(), C.IdentityFixed);
        // The type box does not follow the two edits. It is disabled when modifying but enabled
        // when viewing: with IdentityFixed and ReadOnly both true the expression gives true.
        EXPECT_EQ(D->cbbZZLX->GetEnabled(), !C.IdentityFixed || C.ReadOnly);
        EXPECT_EQ(D->edtIncomes->GetReadOnly(), C.FiguresReadOnly);
        EXPECT_EQ(D->btnSave->GetEnabled(), C.SaveEnabled);
        EXPECT_EQ(D->cbbZZLX->GetItems()->GetCount(), 4);
        // The line holds 208 in all three cases, yet a new line starts on the first type of the
        // list. The stored identity is loaded for an existing line, whereas period, rate and
        // figures are shown in add mode too.
        EXPECT_EQ(D->cbbZZLX->GetText(), C.IsAdd ? "居民身份证" : "外国护照");
        EXPECT_EQ(D->edtName->GetText(), C.IsAdd ? "" : "张三");
        // The line's own period and rate.
        EXPECT_EQ(D->dtp_QSRQ->GetDisplayText(), "2016-02-01");
        EXPECT_EQ(D->dtp_ZZRQ->GetDisplayText(), "2016-02-29");
        EXPECT_EQ(D->edtTaxRate->GetText(), "10.00%");
        // The label's right edge has to stay at 140 whatever its width, so the captions line up
        // against the edits.
        EXPECT_EQ(D->lblZZLX->GetLeft() + D->lblZZLX->GetWidth(), 140);
        EXPECT_EQ(D->lblZZHM->GetWidth(), 170);
        EXPECT_EQ(D->edtIncomes->GetText(), "100.00");
        EXPECT_EQ(D->edtTaxAmount->GetText(), "10.00");
        D->Free();
    }
}

// The rate is first divided by 100 and rounded to four decimals, halves to even, and the result
// multiplies the taxable amount. A raw 150 gives 1.5, so 2, which is 0.0002, and 100 times that is
// 0.02; a raw 250 gives 2.5, also 2, and the same tax. The last step to cents rounds a half up:
// 0.05 at 10% is 0.005 and shows 0.01.
TEST_F(TaxEditTest, TaxAtTheLinesRateExactlyAsTyped) {
    struct TCase {
        // The rate in ten-thousandths of a percent, as Currency stores it: 200000 is 20%. Raw
        // values allow rates such as 0.0150%, where the rounding of the divided rate becomes
        // visible.
        long long RawRate;
        const char *I, *N, *Don, *Taxable, *Tax;
    } Cases[] = {
        {200000, "1000", "500", "0", "500.00", "100.00"},
        {100000, "1000", "500", "0", "500.00", "50.00"},
        {200000, "0.07", "0", "0", "0.07", "0.01"},
        {100000, "0.05", "0", "0", "0.05", "0.01"},
        {200000, "100", "80", "50", "0.00", "0.00"},
        {150, "100", "0", "0", "100.00", "0.02"},  // R = 2
        {250, "100", "0", "0", "100.00", "0.02"},  // R = 2
        {350, "100", "0", "0", "100.00", "0.04"},  // R = 4
        {200000, "12345678901234567890", "0", "0", "12345678901234567890.00", "2469135780246913578.00"},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.RawRate);
        Line->SL = Currency::FromRaw(C.RawRate);
        auto* D = Open(true);
        Type(D, C.I, C.N, C.Don);
        // The two mirror fields repeat the typed text without formatting it, so 1000 stays 1000,
        // while the computed fields carry two decimals.
        EXPECT_EQ(D->edtIncomeWithTax->GetText(), C.I);
        EXPECT_EQ(D->edtTaxRelief->GetText(), C.Don);
        // Income less tax-free income less donation, held at zero: 100 - 80 - 50 would be -30 and
        // shows 0.00. The twenty-digit income lies beyond the range of Currency, so these figures
        // have to be computed in something wider.
        EXPECT_EQ(D->edtTaxableIncomes->GetText(), C.Taxable);
        EXPECT_EQ(D->edtTaxAmount->GetText(), C.Tax);
        EXPECT_EQ(D->edtNeedTax->GetText(), C.Tax);
        D->Free();
    }
}

// Goes through real mouse and key input, because SetText in the other tests does not pass the key
// filter.
TEST_F(TaxEditTest, TypedAmountsPassTheNumberFilterAndRecomputeOnEveryKey) {
    auto* D = Open(true);
    RECT R;
    GetWindowRect(D->edtIncomes->GetHandle(), &R);
    InjectClick(R.left + 20, R.top + 10);
    Pump();
    // Stops here if the click missed; the keys would otherwise go to another control and the
    // failures below would mislead.
    ASSERT_EQ(FocusedName(), "edtIncomes");
    // The selection lets the first accepted key replace the 0.00 already there, instead of adding
    // to it.
    D->edtIncomes->SelectAll();
    // No sign, no letters, two decimals at most.
    InjectText("-12a3.456");
    Pump();
    EXPECT_EQ(D->edtIncomes->GetText(), "123.45");
    EXPECT_EQ(D->edtIncomeWithTax->GetText(), "123.45");
    EXPECT_EQ(D->edtTaxableIncomes->GetText(), "123.45");
    EXPECT_EQ(D->edtTaxAmount->GetText(), "24.69");  // 24.690 exactly
    EXPECT_EQ(D->edtNeedTax->GetText(), "24.69");
    D->Free();
}

// Each case passes the checks before the one it names, so its message shows the place in the
// order. The name with an emoji is also too long for 50 bytes and still gets the message about the
// character, which puts that check before the length.
TEST_F(TaxEditTest, ChecksRefuseInTheirOrderWithTheirFocusAndWriteNothing) {
    // Twenty-five characters are exactly 50 bytes in GBK, the longest name allowed. One more
    // letter makes 51 and one more Chinese character 52, and both are refused.
    const String Chinese25 = Repeat("张", 25);
    struct TCase {
        const char* Name;
        bool IsAdd;
        String XM;
        int Type;
        // A number of blanks counts as missing, as the two spaces of the third case show.
        String ZZHM;
        const char *I, *N, *Don;
        String Message;
        const char* Focus;
    } Cases[] = {
        {"nothing typed", true, "", 0, "", "0.00", "0.00", "0.00", "股民姓名为空，系统不能进行保存，请检查！", "edtName"},
        {"no type", true, "张三", -1, "X1", "100", "0", "0", "股民证照类型为空，系统不能进行保存，请检查！", "cbbZZLX"},
        {"no number", true, "张三", 3, "  ", "100", "0", "0", "股民证照号码为空，系统不能进行保存，请检查！", "edtZZHM"},
        {"name of 51 bytes", true, Chinese25 + "A", 3, "X1", "100", "0", "0", "纳税人[姓名]长度不能超过50位。", "edtName"},
        {"name of 26 characters", true, Chinese25 + "张", 3, "X1", "100", "0", "0", "纳税人[姓名]长度不能超过50位。", "edtName"},
        {"name GBK cannot encode", true, "张😀" + Repeat("张", 30), 3, "X1", "100", "0", "0",
         "纳税人[姓名]不能包含无法识别的字符【😀】。", "edtName"},
        {"name with @", true, "张@三", 3, "X1", "100", "0", "0", "纳税人[姓名]不能包含特殊字符" + SpecialList, "edtName"},
        {"name with a full-width at", true, "张＠三", 3, "X1", "100", "0", "0", "纳税人[姓名]不能包含特殊字符" + SpecialList,
         "edtName"},
        {"name with a delete", true, "张\x7F", 3, "X1", "100", "0", "0", "纳税人[姓名]不能包含特殊字符" + SpecialList, "edtName"},
        {"number of 21 bytes", true, "张三", 3, String(21, '1'), "100", "0", "0", "纳税人[证照号码]长度不能超过20位。", "edtZZHM"},
        {"number with a full-width solidus", true, "张三", 3, "12／3", "100", "0", "0",
         "纳税人[证照号码]不能包含特殊字符" + SpecialList, "edtZZHM"},
        {"resident id refused with a reason", true, "张三", 0, "BAD", "100", "0", "0", "身份证号码长度不正确", "edtZZHM"},
        {"resident id refused without one", true, "张三", 0, "BAD2", "100", "0", "0",
         "纳税人[证照号码]不是正确的[居民身份证]号码。", "edtZZHM"},
        {"officer's card refused", true, "张三", 1, "WRONG", "100", "0", "0", "纳税人[证照号码]不是正确的[军官证]号码。", "edtZZHM"},
        {"passport refused", true, "张三", 2, "WRONG", "100", "0", "0", "纳税人[证照号码]不是正确的[外国护照]号码。", "edtZZHM"},
        {"income zero", true, Chinese25, 3, String(20, '1'), "0", "0", "0", "项目[收入额]不能等于零。", "edtIncomes"},
        {"one cent past the maximum", true, "丂乗亊", 3, "X1", "100000000000.00", "0", "0", "项目[收入额]超过最大范围，请检查。",
         "edtIncomes"},
        {"tax-free above income", true, "张三", 3, "X1", "100", "150", "0", "项目[免税所得]不能大于项目[收入额]。", "edtNoTax"},
        {"donation above income", true, "张三", 3, "X1", "100", "0", "100.01", "项目[准予扣除的捐赠额]不能大于项目[收入额]。",
         "edtDonate"},
        // Modify mode: the identity is not checked; negatives come from stored lines.
        {"stored negative income", false, "", 0, "", "-5", "0", "0", "项目[收入额]不能小于零。", "edtIncomes"},
        {"stored negative tax-free", false, "", 0, "", "100", "-1", "-1", "项目[免税所得]不能小于零。", "edtNoTax"},
        {"stored negative donation", false, "", 0, "", "100", "0", "-1", "项目[准予扣除的捐赠额]不能小于零。", "edtDonate"},
    };
    // A negative answer refuses the number. The host's reason is shown when there is one, and the
    // form's own sentence stands in when the reason is empty.
    Funcs().ResidentIdAnswers["BAD"] = {-1, "身份证号码长度不正确"};
    Funcs().ResidentIdAnswers["BAD2"] = {-1, ""};
    Funcs().InvalidIdNumbers = {"WRONG"};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        // A fresh line for each case keeps values and setter calls of the case before from
        // deciding this one.
        Line = IntfPtr<TFakeTaxDetailItem>(New<TFakeTaxDetailItem>());
        if (!C.IsAdd) {
            StoreLine(C.I, C.N, C.Don, "old");
            // Eighty GBK bytes would fail the length check. That the message about the figure
            // still appears proves that modifying skips the identity.
            Line->XM = Repeat("张", 40);  // fixed: never checked
        }
        auto* D = Open(C.IsAdd);
        if (C.IsAdd) {
            Identity(D, C.XM, C.Type, C.ZZHM);
            Type(D, C.I, C.N, C.Don);
        } else {
            // An unchanged line is not checked at all when saved, it just reports success, so the
            // remark is changed to get the save as far as the figures.
            D->edtRemark->SetText("new");
        }
        ExpectSaveRefused(D, C.Message, C.Focus);
        D->Free();
    }
}

// The counterpart of the refusals: 25 characters and 20 digits sit exactly on the limits. The
// second byte of 丂 in GBK is 0x40, the code of '@', so a search through single bytes would refuse
// an ordinary character; the check has to go by whole characters.
TEST_F(TaxEditTest, NamesAtTheByteLimitsAndChineseNamesPass) {
    struct TCase {
        String Name, Number;
    } Cases[] = {{Repeat("张", 25), String(20, '9')}, {"丂乗亊", "A1"}, {"Zhang San", "A-1"}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        Line = IntfPtr<TFakeTaxDetailItem>(New<TFakeTaxDetailItem>());
        auto* D = Open(true);
        Identity(D, C.Name, 3, C.Number);
        Type(D, "100", "0", "0");
        D->btnSave->Click();
        EXPECT_EQ(TakeMessages(), std::vector<String>{});
        EXPECT_EQ(Line->XM, C.Name);
        D->Free();
    }
    // An empty result means that no special character was found.
    EXPECT_EQ(Tfrm_ZDGXHLTaxEdit::FindSpecialChar("丂乗亊"), "");
    EXPECT_EQ(Tfrm_ZDGXHLTaxEdit::FindSpecialChar("a…b＠"), "＠");  // table order, not text order
    EXPECT_EQ(Tfrm_ZDGXHLTaxEdit::SpecialCharList(), SpecialList);
}

TEST_F(TaxEditTest, AWrongCheckDigitIsANoticeAndTheLineIsSaved) {
    // A positive answer is a notice and a negative one a refusal, so the same host call leads
    // either to a saved line or to a stopped save.
    Funcs().ResidentIdAnswers["110101199003070001"] = {1, ""};
    auto* D = Open(true);
    Identity(D, "李四", 0, "110101199003070001");
    Type(D, "100", "0", "0");
    D->btnSave->Click();
    EXPECT_EQ(TakeMessages(), std::vector<String>{"身份证号【110101199003070001】校验位不正确。"});
    ASSERT_EQ(Saves.size(), 1u);
    EXPECT_EQ(Line->ZZHM, "110101199003070001");
    EXPECT_EQ(Line->ZZLX, "201");
    D->Free();
}

TEST_F(TaxEditTest, DonationNoticeWhenTheDonationPassesThirtyPercentOfTheTaxable) {
    struct TCase {
        const char *I, *N, *Don;
        bool Shown;
    } Cases[] = {{"100", "80", "50", true},  {"100", "0", "40", true},    {"100", "0", "18", false},
                 {"130", "0", "30", false},  {"130", "0", "30.01", true}, {"100", "0", "0", false}};
    for (const TCase& C : Cases) {
        SCOPED_TRACE(String(C.I) + "/" + C.N + "/" + C.Don);
        Line = IntfPtr<TFakeTaxDetailItem>(New<TFakeTaxDetailItem>());
        auto* D = Open(true);
        Identity(D, "王五", 3, "P1");
        Type(D, C.I, C.N, C.Don);
        D->btnSave->Click();
        EXPECT_EQ(TakeMessages(), C.Shown ? std::vector<String>{Notice} : std::vector<String>{});
        EXPECT_EQ(Saves.size(), 1u);  // never stops the save
        Saves.clear();
        D->Free();
    }
}

// The tax is measured against what Currency can hold, not against the maximum for typed figures.
// 200% of 60000000000 is 120000000000 and is saved; 10000000% of 99999999999 is near 10 to the
// 16th, above the Currency limit of about 922 trillion, and is refused.
TEST_F(TaxEditTest, AnyTaxALineHoldsIsSavedAtTheLinesRate) {
    struct TCase {
        Currency Rate;
        const char* Income;
        const char* Message;  // nullptr: saved
    } Cases[] = {
        {Currency(200), "60000000000", nullptr},  // a tax past the declared maximum is still the line's
        {Currency(10000000), "99999999999", "项目[应纳税额]超过最大范围，请检查。"},  // past what a line holds
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Income);
        Line = IntfPtr<TFakeTaxDetailItem>(New<TFakeTaxDetailItem>());
        Saves.clear();
        Line->SL = C.Rate;
        auto* D = Open(true);
        Identity(D, "王五", 3, "P1");
        Type(D, C.Income, "0", "0");
        D->btnSave->Click();
        EXPECT_EQ(TakeMessages(), C.Message ? std::vector<String>{C.Message} : std::vector<String>{});
        EXPECT_EQ(Saves.size(), C.Message ? 0u : 1u);
        if (C.Message) {
            // The overflow has to be found before the first setter runs, or the line would be left
            // half written.
            EXPECT_TRUE(Line->Setters().empty());
        } else {
            EXPECT_EQ(Line->YNSE, Currency(120000000000LL));
        }
        D->Free();
    }
}

TEST_F(TaxEditTest, WritesEveryFieldInOrderAndClearsAfterASavedInsert) {
    GiveBlank = true;
    auto* D = Open(true);
    // The blanks around name, number and remark are there to be trimmed; the setter log below
    // shows them gone.
    Identity(D, "  张三 ", 2, " E123 ");
    Type(D, "0.07", "0", "0");
    D->edtRemark->SetText(" 说明 ");
    D->btnSave->Click();
    // The exact sequence is compared, so moving or adding a setter fails here. The tax is rounded
    // before it is written: 0.07 at 20% is 0.014, and the line receives 0.0100.
    EXPECT_EQ(Line->Setters(),
              (std::vector<String>{"SetXM 张三", "SetZZLX 208", "SetZZHM E123", "SetSRE 0.0700", "SetMSSD 0.0000",
                                   "SetZYKCJZE 0.0000", "SetKCJJCXMHJ 0.0000", "SetYNSSDE 0.0700", "SetYNSE 0.0100",
                                   "SetSJYNSE 0.0100", "SetRemark 说明"}));
    ASSERT_EQ(Saves.size(), 1u);
    EXPECT_EQ(D->edtName->GetText(), "");
    EXPECT_EQ(D->edtZZHM->GetText(), "");
    EXPECT_EQ(D->cbbZZLX->GetItemIndex(), 0);
    EXPECT_EQ(D->edtIncomes->GetText(), "0.00");
    EXPECT_EQ(D->edtNeedTax->GetText(), "0.00");
    // The second insert goes into the page's blank line; a refused one keeps the input.
    SaveAnswer = false;
    Identity(D, "李四", 3, "X2");
    Type(D, "50", "0", "0");
    D->btnSave->Click();
    // Saves counts the requests, including the one answered with false. The two entries must
    // differ, otherwise the second insert would overwrite the first person.
    ASSERT_EQ(Saves.size(), 2u);
    EXPECT_NE(Saves[1], Saves[0]);
    EXPECT_EQ(D->edtName->GetText(), "李四");
    // Still 50 and not 50.00: after a refused save the typed text is left untouched.
    EXPECT_EQ(D->edtIncomes->GetText(), "50");
    D->Free();
}

// A code outside the list selects nothing, yet it must survive a save. Writing the code of the
// selected item would lose 977.
TEST_F(TaxEditTest, AModifiedLineOfAnUnknownTypeKeepsItsCode) {
    StoreLine("100", "0", "0");
    Line->ZZLX = "977";
    auto* D = Open(false);
    EXPECT_EQ(D->cbbZZLX->GetItemIndex(), -1);
    // Some change is needed, because an unchanged line is not written.
    D->edtIncomes->SetText("200");
    D->btnSave->Click();
    // The type is the second setter, after the name.
    EXPECT_EQ(Line->Setters().at(1), "SetZZLX 977");
    EXPECT_EQ(Line->SRE, Currency(200));
    D->Free();
}

// Crosses the mode, the way out, a change and the answer to the question. A viewed line closes
// without asking even when its text differs, and a refused check keeps the dialog open although
// the user chose to save.
TEST_F(TaxEditTest, SaveAndCloseMatrix) {
    struct TCase {
        const char* Name;
        bool IsAdd, ReadOnly;
        TAct Act;
        const char* Income;  // typed; nullptr: nothing typed
        // Answer is what the question would get; it has no effect where Asks is false.
        bool Answer, Asks;
        const char* Message;
        bool Writes, Closes;
    } Cases[] = {
        {"modify unchanged save", false, false, Save, nullptr, true, false, "修改成功。", false, false},
        {"modify changed save", false, false, Save, "250", true, false, nullptr, true, false},
        {"modify unchanged cancel", false, false, Cancel, nullptr, true, false, nullptr, false, true},
        {"modify changed cancel no", false, false, Cancel, "250", false, true, nullptr, false, true},
        {"modify changed cancel yes", false, false, Cancel, "250", true, true, nullptr, true, true},
        {"modify invalid cancel yes", false, false, Cancel, "0", true, true, "项目[收入额]不能等于零。", false, false},
        {"modify changed title no", false, false, TitleClose, "250", false, true, nullptr, false, true},
        {"modify changed title yes", false, false, TitleClose, "250", true, true, nullptr, true, true},
        {"modify invalid title yes", false, false, TitleClose, "0", true, true, "项目[收入额]不能等于零。", false, false},
        {"view changed cancel", false, true, Cancel, "250", true, false, nullptr, false, true},
        {"view changed title", false, true, TitleClose, "250", true, false, nullptr, false, true},
        {"add unchanged save", true, false, Save, nullptr, true, false, "股民姓名为空，系统不能进行保存，请检查！", false, false},
        {"add unchanged cancel", true, false, Cancel, nullptr, true, false, nullptr, false, true},
        {"add changed cancel no", true, false, Cancel, "250", false, true, nullptr, false, true},
        {"add changed title yes", true, false, TitleClose, "250", true, true, nullptr, true, true},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        Line = IntfPtr<TFakeTaxDetailItem>(New<TFakeTaxDetailItem>());
        Saves.clear();
        if (!C.IsAdd) StoreLine("100", "0", "0", "说明");
        auto* D = Open(C.IsAdd, C.ReadOnly, !C.ReadOnly);
        bool Closed = false;
        // The form's own handler is kept before it is replaced and called from the new one, so the
        // wrapper records the close without changing what it does.
        TCloseEvent FormClose = D->OnClose;
        D->OnClose = TCloseEvent([&Closed, FormClose](TObject* S, TCloseAction& A) {
            Closed = true;
            FormClose(S, A);
        });
        // The identity is filled in only together with an income, so the untouched add case still
        // meets the empty-name refusal.
        if (C.IsAdd && C.Income) Identity(D, "赵六", 3, "Q1");
        if (C.Income) D->edtIncomes->SetText(C.Income);
        Press(D, C.Act, C.Answer);
        ExpectShown(C.Asks, C.Message);
        EXPECT_EQ(!Line->Setters().empty(), C.Writes);
        EXPECT_EQ(Saves.size(), C.Writes ? 1u : 0u);
        // The title bar closes through the form's close, the button through the modal result.
        EXPECT_EQ(D->GetModalResult() == mrCancel || Closed, C.Closes);
        // The dialog goes before Closed leaves its scope, since the handler holds a reference to
        // that variable.
        D->Free();
        Pump();
    }
}

TEST_F(TaxEditTest, RemarkComparedExactlyAndAWriteThatRaisesStopsTheSave) {
    StoreLine("100", "0", "0", "Remark");
    auto* D = Open(false);
    // Differs from the stored text in case alone. A comparison that ignored case would see no
    // change, show the success message and leave the old remark.
    D->edtRemark->SetText("REMARK");
    D->btnSave->Click();
    EXPECT_EQ(TakeMessages(), std::vector<String>{});
    EXPECT_EQ(Line->Remark, "REMARK");
    D->Free();

    Line = IntfPtr<TFakeTaxDetailItem>(New<TFakeTaxDetailItem>());
    Saves.clear();
    StoreLine("100", "0", "0");
    // The setter raises after earlier fields were written, so this covers a write that breaks off
    // halfway: no save is requested, the dialog stays with its input, and the text goes to the
    // log.
    Line->RaiseOn = "SetMSSD";
    D = Open(false);
    D->edtIncomes->SetText("300");
    UI().ConfirmAnswers = {true};
    D->sbtn_Close->OnClick(D->sbtn_Close);
    EXPECT_TRUE(Saves.empty());
    EXPECT_TRUE(D->GetVisible());
    EXPECT_EQ(D->edtIncomes->GetText(), "300");
    EXPECT_EQ(LogLines(), std::vector<String>{"LogTaggedError [f_FrmZDGXHLTaxEdit.SetUIToData]写入失败"});
    D->Free();
}

TEST_F(TaxEditTest, EditTaxInfoAnswersWhetherItEndedWithCancel) {
    StoreLine("100", "0", "0");
    // Queued before the call because EditTaxInfo returns only after the dialog has closed; the
    // action runs inside its modal loop and presses Cancel there.
    App->QueueAction([&] {
        auto* D = dynamic_cast<Tfrm_ZDGXHLTaxEdit*>(VclScreen()->GetForms(0));
        ASSERT_NE(D, nullptr);
        EXPECT_TRUE(D->GetFormState().Contains(fsModal));
        D->btnCancel->OnClick(D->btnCancel);
    });
    // True stands for a dialog ended with Cancel. Without a line the answer is false and a log
    // entry is written, so false alone does not prove a save.
    EXPECT_TRUE(EditTaxInfo(Line.get(), false, true, nullptr));
    EXPECT_EQ(VclScreen()->GetFormCount(), 0);
    // The custom hints must be off again once the dialog has gone, as the switch is shared by the
    // whole application.
    EXPECT_FALSE(TCustomHint::GetCustomHintsEnabled());
    EXPECT_FALSE(EditTaxInfo(nullptr, true, false, nullptr));
    EXPECT_EQ(LogLines().back(), "LogTaggedError [f_FrmZDGXHLTaxEdit.EditTaxInfo]没有要编辑的股民明细");
}

// Shows the hint through real pointer moves and the advancing clock, checks its text and then
// stores a picture of both windows.
TEST_F(TaxEditTest, SampleInAddModeWithACalloutHint) {
    auto* D = Open(true);
    // Moves the dialog away from the left edge of the screen, leaving space for a callout on that
    // side.
    D->SetBounds(260, 20, D->GetWidth(), D->GetHeight());
    Identity(D, "张三", 0, "110101199003077777");
    Type(D, "1000", "500", "0");
    Pump();
    // The pointer rests on the certificate-type label: its hint opens as a callout.
    TPoint P = D->lblZZLX->ClientToScreen(TPoint{D->lblZZLX->GetWidth() - 20, 8});
    InjectMouseMove(P.x, P.y);
    Pump();
    Advance(50);
    InjectMouseMove(P.x + 1, P.y);
    Advance(1000);
    Advance(100);
    TCustomHint* Hint = nullptr;
    // The hint window is not reachable from the form, so it is searched among the application's
    // components.
    for (int I = 0; I < App->GetComponentCount() && !Hint; ++I) Hint = dynamic_cast<TCustomHint*>(App->GetComponent(I));
    ASSERT_NE(Hint, nullptr);
    ASSERT_TRUE(IsWindowVisible(Hint->GetHandle()));
    std::vector<String> Lines = Hint->TextDrawer->Lines();
    ASSERT_GE(Lines.size(), 3u);
    // Four bytes: the digit takes one and the Chinese comma three in UTF-8.
    EXPECT_EQ(Lines[1].substr(0, 4), "1、");
    RECT W;
    GetWindowRect(D->GetHandle(), &W);
    RECT H;
    GetWindowRect(Hint->GetHandle(), &H);
    // The left edge is that of whichever window reaches further left, so a callout beside the
    // dialog is not cut off; the other three sides follow the dialog, with a margin of 10 pixels.
    SaveSample("details-line-editor-hint", CropImage(CaptureDesktop(), Rect(std::min(W.left, H.left) - 10, W.top - 10,
                                                                            W.right + 10, W.bottom + 10)));
    D->Free();
}
