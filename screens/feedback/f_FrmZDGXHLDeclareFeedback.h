// The declaration feedback page (申报反馈): the current month's declarations, one row
// per tax authority, as the declaration manager holds them. From it the user sends the
// ticked declarations (发送申报), fetches the bureau's feedback on them (获取反馈),
// sends correction declarations (更正申报), and per row reads a declaration's feedback
// details or asks for it to be voided (作废). Sending and fetching end in framed result
// reports; after either, a countdown keeps "获取反馈" disabled for the host's wait.
//
// The list is the page's own tree, not the grid viewer: eleven columns, row check
// boxes, a select-all box on the check column's header and a column of action
// pictures. A row's node holds the raw pointer of its declaration; Infos holds the
// references, so a node is only good until the next reload.
#pragma once

#include "ExtCtrls.h"
#include "StdCtrls.h"
#include "VirtualTrees.h"
#include "XPQuomar.h"
#include "f_DKDJCustomForm.h"
#include "f_ZDGXHLDeclareIntf.h"

class TfrmDeclareFeedback : public Tfrm_DKDJCustomForm {
public:
    explicit TfrmDeclareFeedback(TComponent* AOwner) : Tfrm_DKDJCustomForm(AOwner) {}

    // Columns by index (the header may show them in another order).
    enum TColumn : TColumnIndex {
        colCheck = 0,
        colDeclareNo,
        colStateText,
        colAuthority,
        colCompanyCount,
        colIncomeTotal,
        colTaxPayableHidden,
        colTaxPayable,
        colTaxPaid,
        colLastSendTime,
        colAction,
        ColumnCount
    };
    // Row actions.
    enum TActionKind { akNone = 0, akDetails = 1, akVoid = 2 };

    void FormCreate(TObject* Sender) override;
    void FormShow(TObject* Sender) override;
    virtual void tmrLoadDataTimer(TObject* Sender);
    virtual void tmrSBFKTimer(TObject* Sender);
    virtual void btnFSSBClick(TObject* Sender);
    virtual void btnHQFKClick(TObject* Sender);
    virtual void btnAmendDeclareClick(TObject* Sender);
    virtual void chkAllClick(TObject* Sender);
    virtual void VSTSBFKGridInitNode(TBaseVirtualTree* Sender, PVirtualNode ParentNode, PVirtualNode Node,
                                     TVirtualNodeInitStates& InitialStates);
    virtual void VSTSBFKGridGetText(TBaseVirtualTree* Sender, PVirtualNode Node, TColumnIndex Column,
                                    TVSTTextType TextType, String& CellText);
    virtual void VSTSBFKGridBeforeCellPaint(TBaseVirtualTree* Sender, TCanvas* TargetCanvas, PVirtualNode Node,
                                            TColumnIndex Column, TRect CellRect);
    virtual void VSTSBFKGridAfterCellPaint(TBaseVirtualTree* Sender, TCanvas* TargetCanvas, PVirtualNode Node,
                                           TColumnIndex Column, TRect CellRect);
    virtual void VSTSBFKGridChecked(TBaseVirtualTree* Sender, PVirtualNode Node);
    virtual void VSTSBFKGridMouseMove(TObject* Sender, TShiftState Shift, int X, int Y);
    virtual void VSTSBFKGridClick(TObject* Sender);

    // Reloads the month's declarations; the tree, its checks and the hover go first.
    void RefreshDeclareInfos();
    // A new list of the manager's with the declaration of every ticked row, in tree
    // order (each node initialised first). Nil when the manager gives no list (logged).
    IntfPtr<IZDGXHLDeclareInfos> CollectChecked(IZDGXHLDeclareInfoMgr* Mgr);
    void DoGetFeedback(IZDGXHLDeclareInfoMgr* Mgr, Cardinal N, IZDGXHLDeclareInfos* ToFetch, const String& Lines);
    static int ActionKind(IZDGXHLDeclareInfo* Info);

    // The row's declaration (nil for a node without one).
    IZDGXHLDeclareInfo* InfoOf(PVirtualNode Node) const;
    // The picture of a row action (nil for akNone).
    TGraphic* ActionPicture(int Kind) const;
    // Where Picture lies when centred in Cell.
    static TRect CentredIn(const TRect& Cell, const TGraphic* Picture);
    // Whether (X, Y) in tree client coordinates is over the action picture of Hit's
    // cell as it is painted now; only declarations answering IZDGXHLDeclareAction
    // with an action of their own have one.
    bool OverActionAt(const THitInfo& Hit, int X, int Y);
    // The authority name of a row: the dictionary's default authority for Stock Connect.
    static String AuthorityName(IZDGXHLDeclareInfo* Info);

    TVrelPanel* pnlHeader = nullptr;
    TLabel* lblSDYF = nullptr;
    TLabel* lblBBInfo = nullptr;
    TImage* imgCancel = nullptr;
    TImage* imgFeedback = nullptr;
    TVrelPanel* pnlMain = nullptr;
    TVrelPanel* pnlspl4 = nullptr;
    TVrelPanel* pnlspl6 = nullptr;
    TVrelPanel* pnlspl5 = nullptr;
    TVrelPanel* pnlspl7 = nullptr;
    TVrelPanel* pnlMainHeader = nullptr;
    TPNGImageButton* btn1 = nullptr;
    TModalSpeedButton* btnFSSB = nullptr;
    TModalSpeedButton* btnHQFK = nullptr;
    TLabel* lblTime = nullptr;
    TModalSpeedButton* btnAmendDeclare = nullptr;
    TVrelPanel* pnlVstArea = nullptr;
    TVirtualStringTree* VSTSBFKGrid = nullptr;
    TXPQuomarCheckBox* chkAll = nullptr;
    TTimer* tmrLoadData = nullptr;
    TTimer* tmrSBFK = nullptr;

    IntfPtr<IZDGXHLDeclareInfos> Infos;
    int WaitSeconds = 0;
    // The last hit test of the mouse; cleared by every reload.
    THitInfo HitInfo;
    bool OverAction = false;

protected:
    void ReadLayout() override;

private:
    void StartCountdown();
    void ClearHover();
};
