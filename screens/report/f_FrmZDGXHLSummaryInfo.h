// The withholding report page (上市公司股息红利扣缴报告表): the current period's report
// rows, one per listed company, with income, tax-free income, donation, taxable income,
// rate and tax, and their totals. From it the user adds and modifies rows in the row
// editor, deletes rows (a framed report tells what was refused), prints, imports rows
// from a spreadsheet after seeing the parse report, downloads the import template,
// exports the list, narrows it by tax authority and company name, and hands a row to
// the shareholder details, which post WM_REFRESHDECLARE back when they close.
//
// A row is sent when its declaration's send state is neither 0 nor 1 (compared
// unsigned); it is locked when sent or when it has shareholder lines. Locked rows open
// read-only and are never deleted.
#pragma once

#include <set>

#include "Dialogs.h"
#include "Menus.h"
#include "StdCtrls.h"
#include "XPQuomar.h"
#include "f_DKDJCustomForm.h"
#include "f_TaxAuthorityPicker.h"
#include "f_VstGridView.h"
#include "f_ZDGXHLDeclareIntf.h"
#include "f_ZDGXHLTaxMgrIntf.h"

// Posted by the shareholder details to the report page's handle when they close.
inline constexpr UINT WM_REFRESHDECLARE = WM_APP + 678;

class Tfrm_ZDGXHLDeclare : public Tfrm_DKDJCustomForm {
public:
    static constexpr const char* ImportColumns = "1|*上市公司纳税人识别号|上市公司名称|*收入额|免税所得|准予扣除的捐赠额|备注|";
    static constexpr const char* ImportFilter = "导入文件（*.xls;*.xlsx;*.et）|*.xls;*.xlsx;*.et";
    static constexpr const char* ExcelFilter = "导出EXCEL文件（*.xls）|*.xls";
    static constexpr const char* TemplateName = "上市公司股息红利扣缴报告表.xls";
    static constexpr const char* ExportSuffix = "_上市公司股息红利扣缴报告表";

    explicit Tfrm_ZDGXHLDeclare(TComponent* AOwner) : Tfrm_DKDJCustomForm(AOwner) {}
    void BeforeDestruction() override;

    TVSTGridViewer* Grid = nullptr;
    IntfPtr<IZDGXHLTaxSummaryItems> Items;
    bool Adding = false;
    bool SearchOpen = false;
    // The search row's drop-down of authority names (it holds the names and Picked).
    TTaxAuthorityPicker* Picker = nullptr;

    void QueryData();
    // The editor's OnSave: Saved is set once the row is stored.
    void SaveItem(IntfPtr<IZDGXHLTaxSummaryItem>& Item, bool& Saved);
    void InitColumns();
    void UpdateHeader();
    IntfPtr<IZDGXHLQueryCondition> MakeCondition(IZDGXHLTaxMgr* Mgr);
    void ShowVstData();
    void GetCellText(void* ParentItem, void* Item, Integer Level, Integer Column, String& CellText);
    void EditRow(void* Item, Integer Level);
    void ChangeForm();
    String MakeDetailParams(IZDGXHLTaxSummaryItem* Row);
    void SetSearchExpanded(bool Open);
    // Sent: a declaration whose send state is neither 0 nor 1. Without the declaration
    // manager a row counts as sent: nothing is changed on a guess.
    static bool IsSent(IZDGXHLTaxSummaryItem* Row);
    static bool IsLocked(IZDGXHLTaxSummaryItem* Row);
    // The rows of the selection, in the grid's order.
    std::vector<IntfPtr<IZDGXHLTaxSummaryItem>> SelectedRows();

    void FormCreate(TObject* Sender) override;
    void FormShow(TObject* Sender) override;
    virtual void btn_AddClick(TObject* Sender);
    virtual void btn_ModifyClick(TObject* Sender);
    virtual void btn_DelClick(TObject* Sender);
    virtual void btn_PrintClick(TObject* Sender);
    virtual void btn_ExportClick(TObject* Sender);
    virtual void btnDetailEditClick(TObject* Sender);
    virtual void btnSearchClick(TObject* Sender);
    virtual void btnQryClick(TObject* Sender);
    virtual void nmImportFileClick(TObject* Sender);
    virtual void nmDownLoadModelClick(TObject* Sender);

    TVrelPanel* vrelpnlBody = nullptr;
    TVrelPanel* vrelpnlTitle = nullptr;
    TVrelPanel* vrelpnlOperate = nullptr;
    TLabel* lbl_NY = nullptr;
    TLabel* lblBBInfo = nullptr;
    TVrelPanel* vrelpnlTool = nullptr;
    TModalSpeedButton* btn_Add = nullptr;
    TModalSpeedButton* btn_Modify = nullptr;
    TModalSpeedButton* btn_Del = nullptr;
    TModalSpeedButton* btn_Import = nullptr;
    TModalSpeedButton* btn_Export = nullptr;
    TModalSpeedButton* btn_Print = nullptr;
    TModalSpeedButton* btnSearch = nullptr;
    TModalSpeedButton* btnDetailEdit = nullptr;
    TImage* img_Open = nullptr;
    TImage* img_Close = nullptr;
    TVrelPanel* pnl2 = nullptr;
    TLabel* lbl2 = nullptr;
    TXPQuomaEdit* edtZGSWJG = nullptr;
    TVrelPanel* VrelPanel1 = nullptr;
    TPNGImageButton* btn2 = nullptr;
    TLabel* Label1 = nullptr;
    TXPQuomaEdit* edtSSGSMC = nullptr;
    TModalSpeedButton* btnQry = nullptr;
    TVrelPanel* pnl6 = nullptr;
    TVrelPanel* pnl7 = nullptr;
    TVrelPanel* vrelpnlInfo = nullptr;
    TVrelPanel* pnlListBox = nullptr;
    TListBox* lstSWJG = nullptr;
    TPopupMenu* pmImport = nullptr;
    TMenuItem* nmImportFile = nullptr;
    TMenuItem* nmDownLoadModel = nullptr;
    TOpenDialog* DlgImp = nullptr;

protected:
    void ReadLayout() override;
    void ApplySkin() override;
    void WndProc(TMessage& Message) override;
    virtual void WMRefreshDeclare(TMessage& Message);

private:
    // Failing cell texts already logged since the last load.
    std::set<String> FCellFailures;
};

// The page the host opened last; nil once that page is gone.
extern Tfrm_ZDGXHLDeclare* frm_ZDGXHLDeclare;
