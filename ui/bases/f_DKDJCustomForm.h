// The base of the business pages: a fixed font on the package's controls instead of
// the host skin, menus drawn by the page, online-help notices when the page is shown
// and closed, and a side panel with two online-help pictures.
#pragma once

#include "ExtCtrls.h"
#include "Menus.h"
#include "f_CustomFormEx.h"
#include "f_VrelImageButton.h"
#include "vrelPanel.h"

// Menu colours of the business pages.
inline constexpr TColor MenuGutterColor = TColorValue(0xDEEDEF);
inline constexpr TColor MenuSelectedColor = TColorValue(0xEED2C1);
inline constexpr TColor MenuSeparatorColor = TColorValue(0xC8D0D4);

class Tfrm_DKDJCustomForm : public Tfrm_CustomEx {
public:
    explicit Tfrm_DKDJCustomForm(TComponent* AOwner) : Tfrm_CustomEx(AOwner) {}

    void ApplySkin() override;
    virtual void DrawMenuItem(TObject* Sender, TCanvas* ACanvas, TRect ARect, TOwnerDrawState State);

    virtual void FormShow(TObject* Sender);
    void FormClose(TObject* Sender, TCloseAction& Action) override;
    virtual void imgYWZYClick(TObject* Sender);
    virtual void imgCJWTClick(TObject* Sender);

    TVrelPanel* pnlRight1 = nullptr;
    TImage* imgBackground = nullptr;
    TPNGImageState* imgYWZY = nullptr;
    TPNGImageState* imgCJWT = nullptr;

protected:
    void ReadLayout() override;
    void WndProc(TMessage& Message) override;
};
