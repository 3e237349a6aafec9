/*
 * Lays out the dialog's picture and two nested client panels on top of the inherited layout, and
 * handles skin changes and closing. A WM_SKINCHANGED message leads from WndProc to ApplySkin, and
 * closing sets caFree, so a pointer to the dialog must not be used once it has been released.
 */
#include "f_DKDJCustomDlg.h"

#include "f_HostFrame.h"

void Tfrm_DKDJCustomDlg::ReadLayout() {
    // Must run first: pnl_bottom, pnl_client and vrelPnlTopRight are used below without a null
    // check.
    Tfrm_CustomDlgNew::ReadLayout();
    SetClientSize(769, 499);
    SetColor(TColorValue(0xF5F1EF));
    SetPosition(poMainFormCenter);
    SetOldCreateOrder(true);

    imgDlgBackground = New<TImage>(this);
    imgDlgBackground->SetName("imgDlgBackground");
    imgDlgBackground->SetParent(this);
    imgDlgBackground->SetAlign(alClient);
    imgDlgBackground->SetStretch(true);
    imgDlgBackground->SetTransparent(true);
    imgDlgBackground->SendToBack();

    pnl_bottom->SetTop(447);
    pnl_bottom->SetWidth(767);
    pnl_client->SetWidth(767);
    pnl_client->SetHeight(412);
    vrelPnlTopRight->SetLeft(667);

    pnlDlgBackground = New<TVrelPanel>(this);
    pnlDlgBackground->SetName("pnlDlgBackground");
    pnlDlgBackground->SetAlign(alClient);
    pnlDlgBackground->SetTransparent(true);
    pnlDlgBackground->SetParent(pnl_client);
    pnlDlgClient = New<TVrelPanel>(this);
    pnlDlgClient->SetName("pnlDlgClient");
    pnlDlgClient->SetAlign(alClient);
    pnlDlgClient->SetTransparent(true);
    pnlDlgClient->SetParent(pnlDlgBackground);

    OnClose = TCloseEvent(this, &Tfrm_DKDJCustomDlg::FormClose);
}

void Tfrm_DKDJCustomDlg::WndProc(TMessage& Message) {
    if (Message.Msg == WM_SKINCHANGED) {
        // The qualified call skips virtual dispatch, so this message does not run an ApplySkin
        // override of a derived dialog.
        Tfrm_DKDJCustomDlg::ApplySkin();
        return;
    }
    Tfrm_CustomDlgNew::WndProc(Message);
}

void Tfrm_DKDJCustomDlg::ApplySkin() {
    try {
        Tfrm_CustomDlgNew::ApplySkin();
    } catch (Exception&) {
    }
}

void Tfrm_DKDJCustomDlg::FormClose(TObject*, TCloseAction& Action) { Action = caFree; }

void Tfrm_DKDJCustomDlg::FormShow(TObject* Sender) { Tfrm_CustomDlgNew::FormShow(Sender); }
