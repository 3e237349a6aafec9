// The monthly summary page (上市公司股息红利报表申报确认): for the current month, one
// row per listed company with the month's dividend totals as the summary manager
// holds them, the declaration state of the row's tax authority and the bureau's
// feedback on it. Rows whose company is missing from the register are coloured and
// announced in a hint strip, because they block the declaration. The page loads
// itself shortly after it is shown, fetches pending feedback by itself and offers to
// download the month's summary when there is none yet. A search row filters by
// declaration state, tax authority and company name.
//
// Commands: download, export, print, send declaration (after checking that every
// company of the month is registered), get feedback, and the countdown that keeps
// "获取反馈" disabled for the host's wait after a send or a fetch.
//
// The grid holds raw pointers to the items of Items: whenever Items is replaced or
// emptied, the grid's row list is cleared within the same load bracket.
#pragma once

#include "ExtCtrls.h"
#include "StdCtrls.h"
#include "XPQuomar.h"
#include "f_DKDJCustomForm.h"
#include "f_TaxAuthorityPicker.h"
#include "f_VstGridView.h"
#include "f_ZDGXHLTaxHZMgrIntf.h"

class Tfrm_ZDGXHLTaxHZ : public Tfrm_DKDJCustomForm {
public:
    explicit Tfrm_ZDGXHLTaxHZ(TComponent* AOwner) : Tfrm_DKDJCustomForm(AOwner) {}

    // The state filter's lines; a declaration's position among them is its sort rank.
    static constexpr const char* NoStateFilter = "－请选择－";
    static constexpr const char* NotDeclared = "未申报";
    // What the page's colour of an unregistered row is ("红色背景" of the hint).
    static constexpr TColor UnregisteredColor = TColor(0xCBECFC);

    void FormCreate(TObject* Sender) override;
    void FormDestroy(TObject* Sender) override;
    void FormShow(TObject* Sender) override;
    virtual void InitUI();
    virtual void SetSearchPanle(bool Open);
    virtual void tmrInitTimer(TObject* Sender);
    virtual void tmrSBFKTimer(TObject* Sender);
    virtual void btnSearchClick(TObject* Sender);
    virtual void btnQryClick(TObject* Sender);
    virtual void btnReSetClick(TObject* Sender);
    virtual void btn_DownloadClick(TObject* Sender);
    virtual void btn_ExportClick(TObject* Sender);
    virtual void btn_PrintClick(TObject* Sender);
    virtual void btnFSSBClick(TObject* Sender);
    virtual void btnHQFKClick(TObject* Sender);

    void GetCellText(void* ParentItem, void* Item, Integer Level, Integer Column, String& CellText);
    void vstMainBeforeCellPaint(TBaseVirtualTree* Sender, TCanvas* TargetCanvas, PVirtualNode Node,
                                TColumnIndex Column, TRect CellRect);
    void vstMainAfterCellPaint(TBaseVirtualTree* Sender, TCanvas* TargetCanvas, PVirtualNode Node,
                               TColumnIndex Column, TRect CellRect);
    void CompareNodes(TBaseVirtualTree* Sender, PVirtualNode Node1, PVirtualNode Node2, TColumnIndex Column,
                      int& Result);

    void InitColumns();
    // Nil while the search row is closed; otherwise Condition with the row's filters.
    IZDGXHLQYXXCondition* MakeCondition();
    void Query();
    void ShowVstData();
    // The declarations in process (state 2); nil when none are loaded.
    IntfPtr<IZDGXHLHZDeclareInfos> PendingFeedback();
    bool AllRegistered();
    bool CanDownload();
    bool ConditionIsEmpty();
    // The registration message: empty when every company of List is registered.
    String CheckRegistrations(IZDGXHLTaxHZItems* List);
    // The hint strip: shown while rows exist and one not of Stock Connect is unregistered.
    void UpdateHintStrip();
    // Sets an edit's text without running its change handler.
    void SetTextSilently(TXPQuomaEdit* Edit, const String& Text);

    // The row's item and its declaration (nil when none).
    IZDGXHLTaxHZItem* ItemOf(PVirtualNode Node) const;
    IntfPtr<IZDGXHLHZDeclareInfo> DeclarationOf(IZDGXHLTaxHZItem* Item);
    // The declaration's rank in StateList (a row without one ranks as "未申报").
    int StateRank(IZDGXHLTaxHZItem* Item);

    TLabel* lblTop = nullptr;
    TLabel* lblLeft = nullptr;
    TLabel* lblRight = nullptr;
    TLabel* lblBottom = nullptr;
    TVrelPanel* vrelpnlBody = nullptr;
    TVrelPanel* vrelpnlTitle = nullptr;
    TVrelPanel* vrelpnlOperate = nullptr;
    TLabel* lbl_NY = nullptr;
    TLabel* lblBBInfo = nullptr;
    TVrelPanel* vrelpnlTool = nullptr;
    TModalSpeedButton* btn_Download = nullptr;
    TModalSpeedButton* btn_Export = nullptr;
    TModalSpeedButton* btn_Print = nullptr;
    TModalSpeedButton* btnFSSB = nullptr;
    TModalSpeedButton* btnHQFK = nullptr;
    TModalSpeedButton* btnSearch = nullptr;
    TImage* img_Close = nullptr;
    TImage* img_Open = nullptr;
    TLabel* lblTime = nullptr;
    TVrelPanel* vrelpnlpnl2 = nullptr;
    TLabel* lbl3 = nullptr;
    TXPQuomarComboBox* cmbSbzt = nullptr;
    TLabel* lbl2 = nullptr;
    TXPQuomaEdit* edtZGSWJG = nullptr;
    TVrelPanel* vrelpnl1 = nullptr;
    TPNGImageButton* btn2 = nullptr;
    TLabel* lbl1 = nullptr;
    TXPQuomaEdit* edtSSGSMC = nullptr;
    TModalSpeedButton* btnQry = nullptr;
    TModalSpeedButton* btnReSet = nullptr;
    TVrelPanel* vrelpnlInfo = nullptr;
    TVrelPanel* vrelpnlpnl5 = nullptr;
    TImage* img2 = nullptr;
    TLabel* lblHint = nullptr;
    TVrelPanel* pnlListBox = nullptr;
    TListBox* lstSWJG = nullptr;
    // The authority edit's suggestions; leaving without a pick keeps the text and
    // drops the condition's authority filter.
    TTaxAuthorityPicker* Picker = nullptr;
    TTimer* tmrInit = nullptr;
    TTimer* tmrSBFK = nullptr;

    IntfPtr<IZDGXHLTaxHZItems> Items;
    IntfPtr<IZDGXHLHZDeclareInfos> Infos;
    int WaitSeconds = 0;
    TVSTGridViewer* Grid = nullptr;
    bool SearchOpen = false;
    IntfPtr<IZDGXHLQYXXCondition> Condition;
    TStringList* StateList = nullptr;

protected:
    void ReadLayout() override;

private:
    void StartCountdown();
    // The grid forgets its rows (they point into the list about to change).
    void ForgetRows();
    void MakePicker();
};
