// The add-company dialog of the listed-company register. An ordinary company is added by
// its taxpayer id: the register manager downloads its registration and stores it,
// asking through SelectRegisterQYXX (the registration chooser) when several share the
// id. A Stock Connect company (是否沪港通 ticked) is not downloaded: the dialog stores it
// under the typed name, the id optional. The checks run in a fixed order and stop at
// the first failure with its message.
#pragma once

#include "StdCtrls.h"
#include "XPQuomar.h"
#include "f_DKDJCustomDlg.h"
#include "f_ZDGXHLQYXXIntf.h"

class TfrmNewZDGXHL : public Tfrm_DKDJCustomDlg {
public:
    static constexpr int MaxTaxpayerIdBytes = 20;

    explicit TfrmNewZDGXHL(TComponent* AOwner) : Tfrm_DKDJCustomDlg(AOwner) {}

    // Only the host's control skin: the dialog keeps the fonts, colours and pictures of its layout.
    void ApplySkin() override;

    // The manager's handler while it downloads: the chooser, Chosen nil when none was taken.
    void SelectRegisterQYXX(IQYXXRegisterInfos* Candidates, IntfPtr<IQYXXRegisterInfo>& Chosen);

    virtual void btnSaveClick(TObject* Sender);
    virtual void btnCloseSBMSClick(TObject* Sender);
    virtual void chkSFHGTClick(TObject* Sender);

    TVrelPanel* pnlNSRSBH = nullptr;
    TLabel* lblNSRSBHHint = nullptr;
    TLabel* lbl1 = nullptr;
    TXPQuomaEdit* edtNsrSBH = nullptr;
    TVrelPanel* pnlNSRMC = nullptr;
    TLabel* lbl3 = nullptr;
    TLabel* lblNSRMC = nullptr;
    TXPQuomaEdit* edtNSRMC = nullptr;
    TVrelPanel* pnlCheckBox = nullptr;
    TXPQuomarCheckBox* chkSFHGT = nullptr;
    TPNGImageButtonEx* btnSave = nullptr;
    TPNGImageButtonEx* btnCloseSBMS = nullptr;

protected:
    void ReadLayout() override;

private:
    // Empty when the input passes the checks; else the message and the edit to focus (or nil).
    void CheckInput(IZDGXHLQYXXMgr* Mgr, const String& Id, String& Msg, TWinControl*& Focus);
    void SaveStockConnect(IZDGXHLQYXXMgr* Mgr, const String& Id);
    void DownloadCompany(IZDGXHLQYXXMgr* Mgr, const String& Id);
};

// Shows the dialog modally; true when a company was downloaded (it closed with mrOk).
bool ShowNewQYXXDialog();
