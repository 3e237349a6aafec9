/*
 * Builds the controls of the editors and carries their amounts from edit text to record values.
 * Figures live in the edits as text: RecalcFigures, CheckIncomeFigures and ReadFigures each parse
 * them afresh through EditAmount, so no second copy can drift from what is shown. ReadFigures
 * raises where the checks return a message, so the checks belong before it. SaveOrClose fixes the
 * order of a save, compare, ask, check, then store, and leaves the steps themselves to the
 * caller's callbacks.
 */
#include "f_EditorKit.h"

#include <algorithm>

#include "Format.h"
#include "Gbk.h"
#include "Owned.h"
#include "SysUtils.h"
#include "f_FormLayout.h"
#include "f_PictureCatalogue.h"
#include "f_UIIntf.h"

namespace EditorKit {

const char* const NoTaxHint =
    "1.个人取得上市公司及全国中小企业股份转让系统挂牌公司股息红利所得，持股期限在1年以上的，免税所得等于收入额；"
    "持股期限在1个月以上至1年（含1年）的，免税所得等于收入额的50%。A2. 个人持有的上市公司限售股，"
    "解禁前取得的股息红利所得免税所得等于收入额的50%。A3.个人取得国债利息、符合免税规定的地方政府债券利息收入，"
    "填入相关所得额。A4. 外籍个人从外商投资企业取得的股息、红利所得，免税所得等于收入额。";
const char* const DonateHint =
    "个人通过中国境内的社会团体、国家机关向教育和其他社会公益事业以及遭受严重自然灾害地区、贫困地区的捐赠，"
    "捐赠额未超过纳税人申报的应纳税所得额30%的部分，可以从其应纳税所得额中扣除。"
    "A通过税法规定的基金会等用于公益救济性的捐赠，准予在税前全额扣除。";

void FocusIfPossible(TWinControl* Control) {
    // SetFocus raises on a control that is hidden or disabled, hence the question first; null is
    // accepted because a check may name no control.
    if (Control && Control->CanFocus()) Control->SetFocus();
}

TLabel* MakeLabel(TComponent* Owner, TWinControl* Parent, const char* Name, const String& Caption, int Right, int Top,
                  const String& Hint, bool Derived) {
    // Near the left border the label narrows so that it starts no further left than 4: Right = 120
    // gives a width of 116, Right = 300 the full 170.
    const int Width = std::min(170, Right - 4);
    // Fixed size, right-aligned: the caption ends where the edit begins.
    auto* L = Make<TLabel>(Owner, Parent, Name);
    L->SetAutoSize(false);
    // 3 pixels down and 17 high centres the label on an edit 23 high.
    L->SetBounds(Right - Width, Top + 3, Width, 17);
    L->SetAlignment(taRightJustify);
    L->SetTransparent(true);
    L->SetCaption(Caption);
    L->GetFont()->SetName("微软雅黑");
    L->GetFont()->SetHeight(-12);
    L->GetFont()->SetColor(Derived ? DerivedColor : InkColor);
    if (Derived) L->GetFont()->SetStyle(TFontStyles{fsBold});
    L->SetCursor(crHandPoint);
    L->SetHint(Hint);
    L->SetShowHint(true);
    return L;
}

TXPQuomaEdit* MakeEdit(TComponent* Owner, TWinControl* Parent, const char* Name, int Left, int Top, int Width,
                       const String& Text) {
    auto* E = MakeAt<TXPQuomaEdit>(Owner, Parent, Name, Left, Top, Width, 23);
    E->GetFont()->SetName("微软雅黑");
    E->GetFont()->SetHeight(-12);
    E->GetFont()->SetColor(InkColor);
    E->SetText(Text);
    return E;
}

TXPQuomaEdit* MakeAmountEdit(TComponent* Owner, TWinControl* Parent, const char* Name, int Left, int Top, int Width) {
    TXPQuomaEdit* E = MakeEdit(Owner, Parent, Name, Left, Top, Width, "0.00");
    E->SetEditType(etNumber);
    E->SetDecimals(2);
    E->SetAlignment(taRightJustify);
    E->SetMaxLength(20);
    return E;
}

void MakeReadOnly(TXPQuomaEdit* Edit, bool Derived) {
    Edit->SetReadOnly(true);
    Edit->SetTabStop(false);
    Edit->SetColor(clBtnFace);
    if (Derived) Edit->GetFont()->SetColor(DerivedColor);
}

TSmoothImage* MakeSection(TComponent* Owner, TWinControl* Parent, const char* ImageName, const char* LabelName,
                          const char* BevelName, const char* Picture, const String& Caption, int Top, int Right) {
    auto* Img = MakeAt<TSmoothImage>(Owner, Parent, ImageName, 24, Top, 23, 23);
    Img->SetTransparent(true);
    Img->GetPicture()->SetGraphic(TPictureCatalogue::Png(Picture));
    auto* L = Make<TLabel>(Owner, Parent, LabelName);
    L->SetTransparent(true);
    L->GetFont()->SetName("微软雅黑");
    L->GetFont()->SetHeight(-19);
    L->GetFont()->SetStyle(TFontStyles{fsBold});
    L->GetFont()->SetColor(SectionColor);
    L->SetCaption(Caption);
    L->SetLeft(52);
    L->SetTop(Top - 1);
    // Top + 12 is the middle of the picture's 23 pixels. The line starts at 160, so Right has to
    // lie beyond that.
    auto* B = MakeAt<TBevel>(Owner, Parent, BevelName, 160, Top + 12, Right - 160, 2);
    B->SetShape(bsTopLine);
    return Img;
}

TXPQuomarDTPicker* MakePeriodPicker(TComponent* Owner, TWinControl* Parent, const char* Name, int Left, int Top) {
    auto* P = MakeAt<TXPQuomarDTPicker>(Owner, Parent, Name, Left, Top, 100, 20);
    P->SetFormat("yyyy-MM-dd");
    P->SetEnabled(false);
    return P;
}

void SetEditTextSilently(TXPQuomaEditEx* Edit, const String& Text) {
    if (SameText(Trim(Edit->GetText()), Text)) return;
    TNotifyEvent Saved = Edit->OnChange;
    Edit->OnChange = nullptr;
    // The guard must exist before SetText runs, as it is what puts the handler back if the
    // assignment raises. It refers to Saved, which therefore has to be declared ahead of it.
    auto Restore = Finally([&] { Edit->OnChange = Saved; });
    Edit->SetText(Text);
}

void SetEditsReadOnly(TComponent* Form, bool On) {
    // This walks the components Form owns, not the controls placed on it, so an edit created with
    // another owner is not reached.
    for (int I = 0; I < Form->GetComponentCount(); ++I)
        if (auto* E = dynamic_cast<TXPQuomaEdit*>(Form->GetComponent(I))) E->SetReadOnly(On);
    if (auto* B = dynamic_cast<TModalSpeedButton*>(Form->FindComponent("btnSave"))) B->SetEnabled(!On);
}

void RecalcFigures(TXPQuomaEdit* Incomes, TXPQuomaEdit* NoTax, TXPQuomaEdit* Donate, TXPQuomaEdit* Taxable,
                   TXPQuomaEdit* TaxAmount, TAmount Rate) {
    // The edits exist once the layout is read; their texts are set in that order.
    if (!Incomes || !NoTax || !Donate || !Taxable || !TaxAmount) return;
    // The tax comes from the unrounded taxable amount, not from the two decimals shown. Income
    // 1000 with nothing deducted and Rate 2000 shows 1000.00 and 200.00. The texts are set with
    // the change handlers active, unlike in SetEditTextSilently.
    TTaxFigures F = CalcAmountTax(EditAmount(Incomes), EditAmount(NoTax), EditAmount(Donate), Rate);
    Taxable->SetText(FormatAmount(F.Taxable));
    TaxAmount->SetText(FormatAmount(F.Tax));
}

String CheckIncomeFigures(TXPQuomaEdit* Incomes, TXPQuomaEdit* NoTax, TXPQuomaEdit* Donate, TWinControl*& Focus) {
    const TAmount I = EditAmount(Incomes), N = EditAmount(NoTax), D = EditAmount(Donate);
    auto Fail = [&](const char* Text, TWinControl* Control) {
        Focus = Control;
        return String(Text);
    };
    // A text that is no number parses as 0 and is reported here too. Focus is written only on a
    // failure.
    if (I == 0) return Fail("项目[收入额]不能等于零。", Incomes);
    // The edits take no sign: negatives come from stored records.
    if (I < 0) return Fail("项目[收入额]不能小于零。", Incomes);
    if (N < 0) return Fail("项目[免税所得]不能小于零。", NoTax);
    if (D < 0) return Fail("项目[准予扣除的捐赠额]不能小于零。", Donate);
    // Only the income needs an upper limit: the two comparisons below then bound the other figures
    // by it. Equality passes, so an income that is wholly tax-free is accepted.
    if (I > MaxDeclaredAmount) return Fail("项目[收入额]超过最大范围，请检查。", Incomes);
    if (I < N) return Fail("项目[免税所得]不能大于项目[收入额]。", NoTax);
    if (D > I) return Fail("项目[准予扣除的捐赠额]不能大于项目[收入额]。", Donate);
    return String();
}

TFigureValues ReadFigures(TXPQuomaEdit* Incomes, TXPQuomaEdit* NoTax, TXPQuomaEdit* Donate, TXPQuomaEdit* TaxRelief,
                          TXPQuomaEdit* Taxable, TXPQuomaEdit* TaxAmount, TXPQuomaEdit* NeedTax) {
    // The values are matched to the fields of TFigureValues by position. All are Currency, so the
    // compiler would not notice two of them swapped.
    return {AmountToCurr(EditAmount(Incomes)), AmountToCurr(EditAmount(NoTax)),   AmountToCurr(EditAmount(Donate)),
            AmountToCurr(EditAmount(TaxRelief)), AmountToCurr(EditAmount(Taxable)), AmountToCurr(EditAmount(TaxAmount)),
            AmountToCurr(EditAmount(NeedTax))};
}

bool SaveOrClose(bool IsAdd, bool IsReadOnly, bool Closing, const TSaveSteps& Steps) {
    // View only: nothing to compare, ask or write.
    if (!IsAdd && IsReadOnly) return true;
    IntfPtr<IUIService> UI = UIService();
    if (Steps.Modified()) {
        // Without a UI service nobody can be asked, and the close goes ahead without storing, just
        // as when the user declines.
        if (Closing && !(UI && UI->Confirm("您是否保存当前的修改？", String()))) return true;
    } else {
        if (Closing) return true;
        // A new record goes on to Check and Store even when nothing was typed, so a save of an
        // untouched form still meets the checks.
        if (!IsAdd) {
            if (UI) UI->ShowMessage("修改成功。", String());
            return true;
        }
    }
    String Msg;
    TWinControl* Focus = nullptr;
    Steps.Check(Msg, Focus);
    if (!Msg.empty()) {
        if (UI) UI->ShowMessage(Msg, String());
        FocusIfPossible(Focus);
        return false;
    }
    // A refused save keeps the input and the dialog.
    return Steps.Store();
}

String CheckGbkText(const String& Text, const String& Template, int MaxBytes, const String& LengthMessage) {
    // The character test comes first because the byte count is only meaningful for text GBK can
    // encode.
    String Bad = GbkFirstUnencodable(Text);
    if (!Bad.empty()) return Format(Template, {Bad});
    if (GbkLength(Text) > MaxBytes) return LengthMessage;
    return String();
}

String CheckRemark(const String& Remark) {
    // The limit counts bytes, and a Chinese character takes two in GBK: 125 of them fill the 250.
    return CheckGbkText(Remark, "项目[备注]不能包含无法识别的字符【%s】。", 250, "项目[备注]长度不能超过250位。");
}

}  // namespace EditorKit
