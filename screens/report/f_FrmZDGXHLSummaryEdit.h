// The withholding report's row editor: one listed company's dividend income, tax-free
// income, deductible donation and remark, the taxable income and the tax at 20 %
// computed exactly as the user types, the checks in their fixed order, and in add mode
// the company picked from type-ahead suggestions of the whole register. The editor
// writes the row and hands it to its caller's OnSave; it never saves by itself.
#pragma once

#include "SmoothImage.h"
#include "StdCtrls.h"
#include "XPQuomar.h"
#include "f_AmountText.h"
#include "f_DKDJCustomDlg.h"
#include "f_ZDGXHLQYXXIntf.h"
#include "f_ZDGXHLTaxMgrIntf.h"

// The caller's save: the row by reference (it may put another row into it) and Saved,
// false on entry, which the caller sets once the row is stored.
using TSaveDeclareItemEvent = TEvent<IntfPtr<IZDGXHLTaxSummaryItem>&, bool&>;

class Tfrm_GXHLDeclareEdit : public Tfrm_DKDJCustomDlg {
public:
    static constexpr const char* CompanyPrompt = "请输入上市公司名称";
    static constexpr int MaxSuggestions = 50;

    explicit Tfrm_GXHLDeclareEdit(TComponent* AOwner) : Tfrm_DKDJCustomDlg(AOwner) {}
    void BeforeDestruction() override;

    bool IsAdd = false;
    bool IsReadOnly = false;  // honoured in modify mode
    IntfPtr<IZDGXHLTaxSummaryItem> Item;
    TSaveDeclareItemEvent OnSave;
    IntfPtr<IZDGXHLQYXXMgr> QYXXMgr;
    IntfPtr<IZDGXHLQYXXItems> Companies;
    IntfPtr<IZDGXHLQYXXItem> Company;  // the company last picked
    bool Picked = false;               // picked, and the name not typed over since

    void InitTitle();
    void SetReadOnlyMode(bool On);
    void SetDataToUI();
    // False when writing raised (logged; the row may be half-written, nothing is saved).
    bool SetUIToData();
    void Recalculate();
    static TTaxFigures CalcTax(TAmount Income, TAmount TaxFree, TAmount Donation, TAmount Rate) {
        return CalcAmountTax(Income, TaxFree, Donation, Rate);
    }
    bool IsModified();
    // Empty Msg: the input may be written; otherwise the message and the edit to focus.
    void CheckInput(String& Msg, TWinControl*& Focus);
    bool SaveOrClose(bool Closing);
    void ClearForNextEntry();
    void FillCompanyList(const String& Filter);
    void ShowCompanyList();
    void HideCompanyList();
    void ResetCompanyPrompt();
    void ShowSelectedCompany();
    void SetEditTextSilently(TXPQuomaEditEx* Edit, const String& Text);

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
    virtual void edtCompanyNameEnter(TObject* Sender);
    virtual void edtCompanyNameChange(TObject* Sender);
    virtual void edtCompanyNameKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    virtual void edtCompanyNameKeyPress(TObject* Sender, char& Key);
    virtual void lstNsrDblClick(TObject* Sender);

    TVrelPanel* VrelMainData = nullptr;
    TVrelPanel* pnBasicInfo = nullptr;
    TSmoothImage* SmoothImage1 = nullptr;
    TSmoothImage* SmoothImage2 = nullptr;
    TSmoothImage* img3 = nullptr;
    TSmoothImage* img4 = nullptr;
    TLabel* lblCompanyName = nullptr;
    TLabel* lblCompanyNUM = nullptr;
    TLabel* lblZGSWJGMC = nullptr;
    TLabel* lblSFHGT = nullptr;
    TLabel* lbl5 = nullptr;
    TLabel* lbl6 = nullptr;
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
    TXPQuomaEdit* edtCompanyName = nullptr;
    TVrelPanel* pnlSearch = nullptr;
    TPNGImageButton* btn1 = nullptr;
    TXPQuomaEdit* edtCompanyNUM = nullptr;
    TXPQuomaEdit* edtZGSWJGMC = nullptr;
    TXPQuomaEdit* edtSFHGT = nullptr;
    TXPQuomarDTPicker* dtp_QSRQ = nullptr;
    TXPQuomarDTPicker* dtp_ZZRQ = nullptr;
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
    TVrelPanel* pnlListBox = nullptr;
    TListBox* lstNsr = nullptr;
    TModalSpeedButton* btnSave = nullptr;
    TPNGImageButtonEx* btnCancel = nullptr;

protected:
    void ReadLayout() override;
    // Hides the suggestions on a press outside the name edit and the list.
    void WndProc(TMessage& Message) override;

private:
    void PickCompany();
    bool FDestroying = false;
};

// Opens the editor modally for Item (the dialog holds its own reference while open);
// failures are logged, never shown.
void EditDeclareInfo(IZDGXHLTaxSummaryItem* Item, bool IsAdd, bool ReadOnly, TSaveDeclareItemEvent OnSave);
