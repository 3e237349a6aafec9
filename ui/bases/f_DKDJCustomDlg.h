// The base of the business dialogs: they free themselves when closed and carry a
// background picture and a client panel for their controls.
#pragma once

#include "f_CustomDlgNew.h"

class Tfrm_DKDJCustomDlg : public Tfrm_CustomDlgNew {
public:
    explicit Tfrm_DKDJCustomDlg(TComponent* AOwner) : Tfrm_CustomDlgNew(AOwner) {}

    void ApplySkin() override;
    virtual void FormClose(TObject* Sender, TCloseAction& Action);
    void FormShow(TObject* Sender) override;

    TImage* imgDlgBackground = nullptr;
    TVrelPanel* pnlDlgBackground = nullptr;
    TVrelPanel* pnlDlgClient = nullptr;

protected:
    void ReadLayout() override;
    void WndProc(TMessage& Message) override;
};
