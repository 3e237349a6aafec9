// The shareholder-details page: the shareholder lines of one withholding-report row
// (name, certificate type and number, income, tax-free income, donation, taxable
// income, rate and tax) in a grid with totals, narrowed by a search row, added,
// changed and deleted through the line editor. The report page hands the row over
// with "UNIQUEDECLAREID", "DATASCAN" (1: view only) and "Handle" (its window, told to
// reload when this page closes).
#pragma once

#include "ExtCtrls.h"
#include "Menus.h"
#include "StdCtrls.h"
#include "XPQuomar.h"
#include "f_DKDJCustomForm.h"
#include "f_FrmZDGXHLTaxEdit.h"
#include "f_VstGridView.h"
#include "f_ZDGXHLTaxMgrIntf.h"
#include "vrelPanel.h"

class Tfrm_ZDGXHLTaxInfo : public Tfrm_DKDJCustomForm {
public:
    static constexpr int OperateHeight = 79;
    static constexpr int SearchHeight = 82;

    explicit Tfrm_ZDGXHLTaxInfo(TComponent* AOwner) : Tfrm_DKDJCustomForm(AOwner) {}

    TVSTGridViewer* Grid = nullptr;
    String DeclareID;
    bool ViewOnly = false;
    HWND ReportHandle = 0;
    IntfPtr<IZDGXHLTaxSummaryItem> Header;
    IntfPtr<IZDGXHLTaxMgr> TaxMgr;
    IntfPtr<IZDGXHLTaxDetailItems> Lines;
    IntfPtr<IZDGXHLQueryCondition> Condition;
    bool Adding = false;
    bool SearchOpen = false;

    // "Handle" that is no unsigned 32-bit number raises EConvertError.
    void ParseParams(const String& Params);
    void SaveItem(IntfPtr<IZDGXHLTaxDetailItem>& Item, bool& Saved);
    void InitColumns();
    void GetCellText(void* ParentItem, void* Item, Integer Level, Integer Column, String& CellText);
    void Query();
    void ShowVstData();
    void UpdateButtons();
    void ItemDblClick(void* Item, Integer Level);

    void FormCreate(TObject* Sender) override;
    void FormDestroy(TObject* Sender) override;
    void FormShow(TObject* Sender) override;
    virtual void FormCloseQuery(TObject* Sender, bool& CanClose);
    virtual void btn_AddClick(TObject* Sender);
    virtual void btn_ModifyClick(TObject* Sender);
    virtual void btn_DelClick(TObject* Sender);
    virtual void btnSearchShowClick(TObject* Sender);
    virtual void btnQueryClick(TObject* Sender);
    virtual void btnReSetClick(TObject* Sender);

    TLabel* lblLeft = nullptr;
    TLabel* lblRight = nullptr;
    TLabel* lblBottom = nullptr;
    TVrelPanel* vrelpnlBody = nullptr;
    TVrelPanel* vrelpnlTitle = nullptr;
    TVrelPanel* vrelpnlOperate = nullptr;
    TLabel* lbl_NY = nullptr;
    TLabel* lblBBInfo = nullptr;
    TVrelPanel* vrelpnlTool = nullptr;
    TModalSpeedButton* btn_Add = nullptr;
    TModalSpeedButton* btn_Modify = nullptr;
    TModalSpeedButton* btn_Del = nullptr;
    TModalSpeedButton* btnSearchShow = nullptr;
    TModalSpeedButton* btn_Import = nullptr;
    TModalSpeedButton* btn_Export = nullptr;
    TModalSpeedButton* btn_Print = nullptr;
    TPopupMenu* pmImport = nullptr;
    TMenuItem* mniImportFile = nullptr;
    TMenuItem* mniTemplate = nullptr;
    TImage* img_Close = nullptr;
    TImage* img_Open = nullptr;
    TVrelPanel* pnlSearch = nullptr;
    TLabel* lblName = nullptr;
    TXPQuomaEdit* edtName = nullptr;
    TLabel* Label5 = nullptr;
    TXPQuomarComboBox* cbbZZLX = nullptr;
    TLabel* Label6 = nullptr;
    TXPQuomaEdit* edtZZHM = nullptr;
    TModalSpeedButton* btnQuery = nullptr;
    TModalSpeedButton* btnReSet = nullptr;
    TVrelPanel* vrelpnlDataTop = nullptr;
    TVrelPanel* pnl6 = nullptr;
    TVrelPanel* pnl7 = nullptr;
    TVrelPanel* vrelpnlInfo = nullptr;

protected:
    void ReadLayout() override;

private:
    // A new line of the header row: its declaration id, period and the period's days.
    IntfPtr<IZDGXHLTaxDetailItem> NewLine();
    void OpenEditor(void* Item);
};

// The newest page the export made (each request overwrites it; nil when none).
extern Tfrm_ZDGXHLTaxInfo* frm_ZDGXHLTaxInfo;
