// The base of every modal dialog: no system frame, its own title bar with a logo, a
// title and maximise, restore and close buttons, dragging by the title bar,
// maximising to the work area, a drop shadow, the host skin, F1 to the host, and
// making, destroying and showing modally on the host's user-interface thread.
#pragma once

#include "ExtCtrls.h"
#include "Forms.h"
#include "ImgList.h"
#include "StdCtrls.h"
#include "f_HostContext.h"
#include "f_MainThreadForm.h"
#include "f_PictureCatalogue.h"
#include "f_ShadowFrame.h"
#include "f_VrelImageButton.h"

#include "vrelPanel.h"

class Tfrm_CustomDlgNew : public TMainThreadForm {
public:
    explicit Tfrm_CustomDlgNew(TComponent* AOwner);

    // Runs at creation and on WM_SKINCHANGED.
    virtual void ApplySkin();
    // Copies the host context afresh (creation does it once).
    void LoadHostContext() { FHost = ::LoadHostContext(); }
    const THostContext& GetHostContext() const { return FHost; }

    // Handlers bound by name: a derived class that overrides one receives the event.
    virtual void FormCreate(TObject* Sender);
    virtual void FormShow(TObject* Sender);
    virtual void FormDestroy(TObject* Sender);
    virtual void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);
    virtual void sbtn_CloseClick(TObject* Sender);
    virtual void sbtn_MaxClick(TObject* Sender);
    virtual void pnl_TitileMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, int X, int Y);

    TVrelPanel* pnlBody = nullptr;
    TVrelPanel* pnl_bottom = nullptr;
    TVrelPanel* pnl_client = nullptr;
    TVrelPanel* pnl_Titile = nullptr;
    TPNGImageButtonEx* btn_SysTitile = nullptr;
    TLabel* lblSysTitle = nullptr;
    TVrelPanel* vrelPnlTopRight = nullptr;
    TPNGImageButtonEx* sbtn_restore = nullptr;
    TPNGImageButtonEx* sbtn_Max = nullptr;
    TPNGImageButtonEx* sbtn_Close = nullptr;
    TImageList* ImageList1 = nullptr;

    TFormShadow* GetShadow() const { return FShadow; }
    const String& GetSkinScheme() const { return FHost.SkinScheme; }
    const String& GetAppPathField() const { return FHost.AppPath; }
    const String& GetFuncCode() const { return FHost.FuncCode; }

protected:
    void ReadLayout() override;
    void WndProc(TMessage& Message) override;

    TFormShadow* FShadow = nullptr;
    THostContext FHost;
};

// The width of the title bar's built-in picture (the catalogue's "title_bar").
namespace DlgPictures {
inline constexpr int TitleBackgroundWidth = TPictureCatalogue::TitleBackgroundWidth;
}  // namespace DlgPictures
