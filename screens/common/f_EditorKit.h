// What the report row editor and the shareholder line editor share: building their
// labels (and the two long hints), edits, section titles and the three figure sections
// from the form tables, the silent text assignment, the focus when it can be given, the
// amount of an edit, the recomputation, the checks of the figures, of a remark and of
// names GBK must encode, the writing of the figures and the save-or-close flow.
#pragma once

#include <functional>

#include "ExtCtrls.h"
#include "SmoothImage.h"
#include "StdCtrls.h"
#include "XPQuomar.h"
#include "f_AmountText.h"
#include "vrelPanel.h"

namespace EditorKit {

inline constexpr TColor InkColor = TColor(0x333333);
inline constexpr TColor PlaceholderColor = TColor(0xC8C8C9);
inline constexpr TColor DerivedColor = TColor(0x469DE6);  // orange
inline constexpr TColor SectionColor = TColor(0x9B9B9B);

// The hints of the labels of tax-free income and deductible donation; a capital A
// starts a new line of the callout.
extern const char* const NoTaxHint;
extern const char* const DonateHint;

void FocusIfPossible(TWinControl* Control);

// A field label whose right edge is at Right; hand cursor and its hint. Derived
// fields' labels are bold and orange.
TLabel* MakeLabel(TComponent* Owner, TWinControl* Parent, const char* Name, const String& Caption, int Right, int Top,
                  const String& Hint, bool Derived = false);
TXPQuomaEdit* MakeEdit(TComponent* Owner, TWinControl* Parent, const char* Name, int Left, int Top, int Width,
                       const String& Text = String());
// Number input with two decimals, right-aligned, at most 20 characters, "0.00".
TXPQuomaEdit* MakeAmountEdit(TComponent* Owner, TWinControl* Parent, const char* Name, int Left, int Top,
                             int Width = 138);
// Read-only, no tab stop, the button face behind it; orange text for derived fields.
void MakeReadOnly(TXPQuomaEdit* Edit, bool Derived = false);
// A section title: the 23 x 23 picture, the caption and a line to Right.
TSmoothImage* MakeSection(TComponent* Owner, TWinControl* Parent, const char* ImageName, const char* LabelName,
                          const char* BevelName, const char* Picture, const String& Caption, int Top, int Right);
TXPQuomarDTPicker* MakePeriodPicker(TComponent* Owner, TWinControl* Parent, const char* Name, int Left, int Top);

// Where the three figure sections stand. Each label ends at its column's x and its
// edit starts five pixels further.
struct TFigureLayout {
    int Right;      // where the section lines end
    int Left;       // the column of income, donation, totals, tax and remark
    int NoTaxLeft;  // tax-free income, beside the income
    int RateLeft;   // the rate, beside the taxable income
    int Sections[3];  // the tops of the income, deduction and tax sections
    // The tops of income, income with tax, donation, deductions total, taxable income,
    // tax, tax to withhold and remark.
    int Rows[8];
    int RemarkWidth;
};

// The income, deduction and tax sections of Form, with the fields both editors name
// alike; only the deduction section's picture is named apart.
template <class TForm>
void MakeFigureSections(TForm* Form, TWinControl* Parent, const TFigureLayout& L, TSmoothImage*& DeductionImage,
                        const char* DeductionImageName) {
    auto& F = *Form;
    const int* R = L.Rows;
    auto Edit = [&](const char* Name, int Left, int Top) { return MakeAmountEdit(Form, Parent, Name, Left + 5, Top); };

    F.SmoothImage2 = MakeSection(Form, Parent, "SmoothImage2", "lbl7", "bvl2", "section_income", "收入及免税", L.Sections[0], L.Right);
    F.lblIncomes = MakeLabel(Form, Parent, "lblIncomes", "收入额：", L.Left, R[0],
                             "填写上市公司为股民代扣代缴的股息红利所得收入额之和(含税)。");
    F.edtIncomes = Edit("edtIncomes", L.Left, R[0]);
    F.lblNoTax = MakeLabel(Form, Parent, "lblNoTax", "免税所得：", L.NoTaxLeft, R[0], NoTaxHint);
    F.edtNoTax = Edit("edtNoTax", L.NoTaxLeft, R[0]);
    F.lblIncomesWithTax = MakeLabel(Form, Parent, "lblIncomesWithTax", "含税收入额：", L.Left, R[1], "含税的收入金额。", true);
    F.edtIncomeWithTax = Edit("edtIncomeWithTax", L.Left, R[1]);
    MakeReadOnly(F.edtIncomeWithTax, true);

    DeductionImage = MakeSection(Form, Parent, DeductionImageName, "Label1", "Bevel1", "section_deduction", "扣除及减除",
                                 L.Sections[1], L.Right);
    F.lblDonate = MakeLabel(Form, Parent, "lblDonate", "准予扣除的捐赠额：", L.Left, R[2], DonateHint);
    F.edtDonate = Edit("edtDonate", L.Left, R[2]);
    F.lblTaxRelief = MakeLabel(Form, Parent, "lblTaxRelief", "扣除及减除项目合计：", L.Left, R[3],
                               "扣除及减除项目合计=准予扣除的捐赠额。", true);
    F.edtTaxRelief = Edit("edtTaxRelief", L.Left, R[3]);
    MakeReadOnly(F.edtTaxRelief, true);

    F.img4 = MakeSection(Form, Parent, "img4", "Label4", "Bevel2", "section_tax", "税款计算", L.Sections[2], L.Right);
    F.lblTaxableIncome = MakeLabel(Form, Parent, "lblTaxableIncome", "应纳税所得额：", L.Left, R[4],
                                   "应纳税所得额=含税收入额-免税所得-扣除及减除项目合计。");
    F.edtTaxableIncomes = Edit("edtTaxableIncomes", L.Left, R[4]);
    MakeReadOnly(F.edtTaxableIncomes);
    F.lblTaxRate = MakeLabel(Form, Parent, "lblTaxRate", "税率：", L.RateLeft, R[4], "适用税率20%。");
    F.edtTaxRate = Edit("edtTaxRate", L.RateLeft, R[4]);
    F.edtTaxRate->SetEditType(etPercent);
    F.edtTaxRate->SetText("20.00%");
    MakeReadOnly(F.edtTaxRate);
    F.lblTaxAmount = MakeLabel(Form, Parent, "lblTaxAmount", "应纳税额：", L.Left, R[5], "应纳税额=应纳税所得额x适用税率。");
    F.edtTaxAmount = Edit("edtTaxAmount", L.Left, R[5]);
    MakeReadOnly(F.edtTaxAmount);
    F.lblNeedTax = MakeLabel(Form, Parent, "lblNeedTax", "应扣缴税额：", L.Left, R[6], "应扣缴税额=应纳税额。", true);
    F.edtNeedTax = Edit("edtNeedTax", L.Left, R[6]);
    MakeReadOnly(F.edtNeedTax, true);
    F.lblRemark = MakeLabel(Form, Parent, "lblRemark", "备注：", L.Left, R[7], "填写非本单位雇员、非本期收入及其他有关说明事项。");
    F.edtRemark = MakeEdit(Form, Parent, "edtRemark", L.Left + 5, R[7], L.RemarkWidth);
    F.edtRemark->SetMaxLength(250);
}

// Sets Text without running the edit's change handler (put back also on failure);
// nothing happens when the trimmed text already equals Text, letter case ignored.
void SetEditTextSilently(TXPQuomaEditEx* Edit, const String& Text);

inline TAmount EditAmount(TXPQuomaEditEx* Edit) { return ParseAmountText(Edit->GetText()); }

// Every edit of Form read-only (or not) and its save button disabled (or not).
void SetEditsReadOnly(TComponent* Form, bool On);

// The taxable income and the tax of the three typed figures at Rate (ten-thousandths).
void RecalcFigures(TXPQuomaEdit* Incomes, TXPQuomaEdit* NoTax, TXPQuomaEdit* Donate, TXPQuomaEdit* Taxable,
                   TXPQuomaEdit* TaxAmount, TAmount Rate);

// The checks of income, tax-free income and donation, in the order the user meets
// them; empty when they pass, otherwise the message with the edit to focus.
String CheckIncomeFigures(TXPQuomaEdit* Incomes, TXPQuomaEdit* NoTax, TXPQuomaEdit* Donate, TWinControl*& Focus);

// The seven figures a record takes, all converted before the first is written.
struct TFigureValues {
    Currency SRE, MSSD, ZYKCJZE, KCJJCXMHJ, YNSSDE, YNSE, SJYNSE;
};
// Raises EConvertError for a figure outside the Currency range.
TFigureValues ReadFigures(TXPQuomaEdit* Incomes, TXPQuomaEdit* NoTax, TXPQuomaEdit* Donate, TXPQuomaEdit* TaxRelief,
                          TXPQuomaEdit* Taxable, TXPQuomaEdit* TaxAmount, TXPQuomaEdit* NeedTax);
// In the record's own order; BeforeTax runs between the taxable income and the tax.
template <class TItem, class TBeforeTax>
void WriteFigures(TItem* Item, const TFigureValues& F, TBeforeTax BeforeTax) {
    Item->SetSRE(F.SRE);
    Item->SetMSSD(F.MSSD);
    Item->SetZYKCJZE(F.ZYKCJZE);
    Item->SetKCJJCXMHJ(F.KCJJCXMHJ);
    Item->SetYNSSDE(F.YNSSDE);
    BeforeTax();
    Item->SetYNSE(F.YNSE);
    Item->SetSJYNSE(F.SJYNSE);
}

// What a save or a close does: nothing for a view; when nothing changed, a close
// ends and a save of a modified record says it is done; a close of a changed record
// asks first. Then Check (empty message: fine), shown with its focus when it fails,
// and Store, whose false keeps the dialog. True: the dialog may end.
struct TSaveSteps {
    std::function<bool()> Modified;
    std::function<void(String& Msg, TWinControl*& Focus)> Check;
    std::function<bool()> Store;
};
bool SaveOrClose(bool IsAdd, bool IsReadOnly, bool Closing, const TSaveSteps& Steps);

// Hands Item to OnSave; false when OnSave refused it. No handler: nothing to refuse.
template <class TEvent, class TItemPtr>
bool HandToSave(TEvent& OnSave, TItemPtr& Item) {
    bool Saved = false;
    if (!OnSave) return true;
    OnSave(Item, Saved);
    return Saved;
}

// A message for a text GBK cannot encode (Template holds one %s for the character)
// or one past MaxBytes GBK bytes (LengthMessage); empty when the text is fine.
String CheckGbkText(const String& Text, const String& Template, int MaxBytes, const String& LengthMessage);

// The remark as it may be written: "项目[备注]..." messages for what the host cannot keep.
String CheckRemark(const String& Remark);

}  // namespace EditorKit
