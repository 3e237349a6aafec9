// The page base with maximise, restore and close buttons at the end of the toolbar.
#pragma once

#include "Buttons.h"
#include "f_CustomForm.h"

class Tfrm_CustomEx : public Tfrm_Custom {
public:
    explicit Tfrm_CustomEx(TComponent* AOwner) : Tfrm_Custom(AOwner) {}

    void ApplySkin() override;
    void FormCreate(TObject* Sender) override;
    virtual void FormResize(TObject* Sender);
    virtual void spToolPageMaxClick(TObject* Sender);
    virtual void spToolPageFormClick(TObject* Sender);
    virtual void spToolPageCloseClick(TObject* Sender);

    // 1 normal, 2 maximised; any other value is only stored.
    void SetPageState(Byte State);
    Byte GetPageState() const { return FPageState; }

    TPanel* pnlToolResize = nullptr;
    TSpeedButton* spToolPageForm = nullptr;
    TSpeedButton* spToolPageMax = nullptr;
    TSpeedButton* spToolPageClose = nullptr;

protected:
    void ReadLayout() override;

    Byte FPageState = 0;
};
