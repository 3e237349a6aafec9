// The listed-company register page: one grid row per registered company with the
// columns the register manager defines; add (the add-company dialog), delete, refresh
// the ticked companies' registration data, print and export the register; a collapsible
// search row filters by tax authority (with the authority picker) and company name.
// The host opens it through ShowZDGXHLQYXX.
#pragma once

#include "ExtCtrls.h"
#include "StdCtrls.h"
#include "XPQuomar.h"
#include "f_DKDJCustomForm.h"
#include "f_PropValue.h"
#include "f_TaxAuthorityPicker.h"
#include "f_VstGridView.h"
#include "f_ZDGXHLQYXXIntf.h"

class Tfrm_ZDGXHLQYXX : public Tfrm_DKDJCustomForm {
public:
    explicit Tfrm_ZDGXHLQYXX(TComponent* AOwner) : Tfrm_DKDJCustomForm(AOwner) {}
    void BeforeDestruction() override;

    IntfPtr<IZDGXHLQYXXItems> Items;
    TVSTGridViewer* Grid = nullptr;
    bool SearchOpen = false;
    TTaxAuthorityPicker* Picker = nullptr;  // holds the authority names and the pick

    void FormCreate(TObject* Sender) override;
    void FormShow(TObject* Sender) override;
    virtual void btn_AddClick(TObject* Sender);
    virtual void btn_DelClick(TObject* Sender);
    virtual void btn_ExportClick(TObject* Sender);
    virtual void btn_PrintClick(TObject* Sender);
    virtual void btnFreshQYXXClick(TObject* Sender);
    virtual void btnSearchClick(TObject* Sender);
    virtual void btnQryClick(TObject* Sender);

    void InitColumns();
    void AddColumnFromDef(IQYXXColumnDef* Def);
    void SetColumnFooter(TVSTColumn* Column, IQYXXColumnDef* Def);
    void LoadData();
    // Nil while the search row is collapsed.
    IntfPtr<IZDGXHLQYXXCondition> MakeCondition();
    void UpdateButtons();
    void SetSearchExpanded(bool Open);
    void GetCellText(void* ParentItem, void* Item, Integer Level, Integer Column, String& CellText);
    void CompareCells(const Variant& V1, const Variant& V2, Integer& Result, const String& Key);

    TPanel* pnlTop = nullptr;
    TVrelPanel* pnlPageArea = nullptr;
    TPNGImageState* imgPagePrev = nullptr;
    TLabel* lblPageInfo = nullptr;
    TPNGImageState* imgPageNext = nullptr;
    TLabel* lblPageRecCount = nullptr;
    TVrelPanel* pnl1 = nullptr;
    TVrelPanel* pnl5 = nullptr;
    TPNGImageButton* btn1 = nullptr;
    TImage* img_Close = nullptr;
    TImage* img_Open = nullptr;
    TModalSpeedButton* btn_Add = nullptr;
    TModalSpeedButton* btn_Del = nullptr;
    TModalSpeedButton* btn_Export = nullptr;
    TModalSpeedButton* btn_Print = nullptr;
    TModalSpeedButton* btnFreshQYXX = nullptr;
    TModalSpeedButton* btnSearch = nullptr;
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
    TVrelPanel* pnlClientPanel = nullptr;
    TVrelPanel* pnlListBox = nullptr;
    TListBox* lstSWJG = nullptr;

protected:
    void ReadLayout() override;

private:
    // The selected rows' companies in a new list of the manager, in row order.
    IntfPtr<IZDGXHLQYXXItems> SelectedCompanies(IZDGXHLQYXXMgr* Mgr);
    // The text of the manager's last result (empty without one).
    static String LastResultText(IZDGXHLQYXXMgr* Mgr);
    bool FCellTextLogged = false;
};
