// The shareholder line editor: one shareholder's name, certificate type and number,
// dividend income, tax-free income, deductible donation and remark; the taxable
// income and the tax at the line's own rate computed exactly as the user types; in
// add mode the identity checks (lengths and characters in GBK, the host's tests of
// certificate numbers); the checks of the figures in their fixed order and a notice
// on large donations. The editor writes the line and hands it to its caller's OnSave;
// it never saves by itself.
#pragma once

#include "SmoothImage.h"
#include "StdCtrls.h"
#include "XPQuomar.h"
#include "f_AmountText.h"
#include "f_DKDJCustomDlg.h"
#include "f_ZDGXHLTaxMgrIntf.h"

// The caller's save: the line by reference (it may put another line into it) and
// Saved, false on entry, which the caller sets once the line is stored.
using TSaveTaxItemEvent = TEvent<IntfPtr<IZDGXHLTaxDetailItem>&, bool&>;

class Tfrm_ZDGXHLTaxEdit : public Tfrm_DKDJCustomDlg {
public:
    static constexpr int MaxNameBytes = 50;
    static constexpr int MaxNumberBytes = 20;

    explicit Tfrm_ZDGXHLTaxEdit(TComponent* AOwner) : Tfrm_DKDJCustomDlg(AOwner) {}

    bool IsAdd = false;
    bool IsReadOnly = false;  // honoured in modify mode
    IntfPtr<IZDGXHLTaxDetailItem> Item;
    TSaveTaxItemEvent OnSave;

    void SetTitleAndMode();
    void SetReadOnlyAll(bool On);
    void DataToUI();
    // False when writing raised (logged; nothing is saved).
    bool SetUIToData();
    void Recalculate();
    static TTaxFigures CalcTax(TAmount Income, TAmount TaxFree, TAmount Donation, TAmount Rate) {
        return CalcAmountTax(Income, TaxFree, Donation, Rate);
    }
    bool IsModified();
    // Empty Msg: valid. Shows the check-digit and donation notices on the way.
    void Validate(String& Msg, TWinControl*& Focus);
    // Msg with Focus: refused; Msg with Notice: only to be shown.
    void CheckIdentity(String& Msg, TWinControl*& Focus, bool& Notice);
    // The first character of the special-character table found in Text (UTF-8), or empty.
    static String FindSpecialChar(const String& Text);
    static String SpecialCharList();
    bool TrySave(bool Closing);
    void ClearInputs();

    void FormCreate(TObject* Sender) override;
    void FormShow(TObject* Sender) override;
    void FormClose(TObject* Sender, TCloseAction& Action) override;
    void sbtn_CloseClick(TObject* Sender) override;
    virtual void btnSaveClick(TObject* Sender);
    virtual void btnCancelClick(TObject* Sender);
    virtual void edtIncomesChange(TObject* Sender);
    virtual void edtNoTaxChange(TObject* Sender);
    virtual void edtDonateChange(TObject* Sender);
    virtual void edtTaxAmountChange(TObject* Sender);

    TVrelPanel* VrelMainData = nullptr;
    TVrelPanel* pnBasicInfo = nullptr;
    TSmoothImage* SmoothImage1 = nullptr;
    TSmoothImage* SmoothImage2 = nullptr;
    TSmoothImage* SmoothImage5 = nullptr;
    TSmoothImage* img4 = nullptr;
    TLabel* lblCompanyName = nullptr;
    TLabel* lbl5 = nullptr;
    TLabel* lbl6 = nullptr;
    TLabel* lblZZLX = nullptr;
    TLabel* lblZZHM = nullptr;
    TLabel* lblIncomes = nullptr;
    TLabel* lblNoTax = nullptr;
    TLabel* lblIncomesWithTax = nullptr;
    TLabel* lblDonate = nullptr;
    TLabel* lblTaxRelief = nullptr;
    TLabel* lblTaxableIncome = nullptr;
    TLabel* lblTaxRate = nullptr;
    TLabel* lblTaxAmount = nullptr;
    TLabel* lblNeedTax = nullptr;
    TLabel* lblRemark = nullptr;
    TXPQuomaEdit* edtName = nullptr;
    TXPQuomarDTPicker* dtp_QSRQ = nullptr;
    TXPQuomarDTPicker* dtp_ZZRQ = nullptr;
    TXPQuomarComboBox* cbbZZLX = nullptr;
    TXPQuomaEdit* edtZZHM = nullptr;
    TXPQuomaEdit* edtIncomes = nullptr;
    TXPQuomaEdit* edtNoTax = nullptr;
    TXPQuomaEdit* edtIncomeWithTax = nullptr;
    TXPQuomaEdit* edtDonate = nullptr;
    TXPQuomaEdit* edtTaxRelief = nullptr;
    TXPQuomaEdit* edtTaxableIncomes = nullptr;
    TXPQuomaEdit* edtTaxRate = nullptr;
    TXPQuomaEdit* edtTaxAmount = nullptr;
    TXPQuomaEdit* edtNeedTax = nullptr;
    TXPQuomaEdit* edtRemark = nullptr;
    TModalSpeedButton* btnSave = nullptr;
    TPNGImageButtonEx* btnCancel = nullptr;

protected:
    void ReadLayout() override;

private:
    // One identity text: GBK must encode it, then its length, then its characters.
    static String CheckIdentityText(const String& Text, const char* Field, int MaxBytes);
};

// Opens the editor modally for Item (the dialog holds its own reference while open);
// true when it ended with mrCancel. Failures are logged (false), never shown.
bool EditTaxInfo(IZDGXHLTaxDetailItem* Item, bool IsAdd, bool ReadOnly, TSaveTaxItemEvent OnSave);
