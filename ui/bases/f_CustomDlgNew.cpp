/*
 * Builds the dialog's controls in code, dresses them in the host's skin and handles moving,
 * maximising and closing. ReadLayout makes the controls with a built-in look and binds the events;
 * the creation handler then adds the shadow, copies the host context and lays the skin over that
 * look. WM_SKINCHANGED later repeats the skin step alone, so that step has to work on controls
 * that are already skinned. The title bar and the controls lying on it share one double-click and
 * one mouse-down handler, so that they act as a single surface.
 */
#include "f_CustomDlgNew.h"

#include <algorithm>
#include <cmath>

#include "ModuleLib.h"
#include "Owned.h"
#include "SysUtils.h"
#include "Windows.h"
#include "f_DebugIntf.h"
#include "f_FormLayout.h"
#include "f_HostFrame.h"
#include "f_PictureCatalogue.h"

namespace {

// An absolute name that exists is taken as it is; any other is looked for in the
// application folder, which the host is asked for only then. Empty when neither exists.
String SkinPictureFile(String P) {
    if (P.empty()) return String();
    // The name is tested as given first. The folder is then put in front with no separator added:
    // "C:\App\" and "skin\bar.png" give "C:\App\skin\bar.png", so one of the two has to bring the
    // backslash.
    if (!FileExists(P)) P = ModuleLibText([](char* B, int32_t N) { return GetAppPath(B, N); }) + P;
    return FileExists(P) ? P : String();
}

}  // namespace

Tfrm_CustomDlgNew::Tfrm_CustomDlgNew(TComponent* AOwner) : TMainThreadForm(AOwner, "dialog") {}

void Tfrm_CustomDlgNew::ReadLayout() {
    SetBorderStyle(bsNone);
    SetBorderIcons(TBorderIcons{biSystemMenu});
    SetClientSize(631, 375);
    SetPosition(poDesktopCenter);
    SetColor(clBtnFace);
    GetFont()->SetCharset(GB2312_CHARSET_VALUE);
    // A negative height measures the characters without their internal leading: -12 is 9 points at
    // 96 dots an inch (12 * 72 / 96).
    GetFont()->SetHeight(-12);
    GetFont()->SetName("微软雅黑");
    SetScaled(false);
    SetKeyPreview(false);
    SetOldCreateOrder(false);

    pnlBody = MakePanel(this, this, "pnlBody", alClient);
    // Keeps the aligned children one pixel off the edge, so the body's own colour shows as a thin
    // frame around a window that has no border.
    pnlBody->SetBorderWidth(1);
    pnlBody->SetColor(clWhite);

    pnl_Titile = MakePanel(this, pnlBody, "pnl_Titile", alTop);
    pnl_Titile->SetHeight(35);
    pnl_Titile->GetBackgroundPicture()->SetGraphic(TPictureCatalogue::Png("title_bar"));
    pnl_Titile->SetBackgroundOptions(TVrelPicOptions{poStretch});
    pnl_bottom = MakePanel(this, pnlBody, "pnl_bottom", alBottom);
    pnl_bottom->SetHeight(50);
    // The bytes run blue, green, red: this is red F0, green F3, blue F7. ApplySkin replaces it
    // with the host's colour.
    pnl_bottom->SetColor(TColorValue(0xF7F3F0));
    // Takes what the title and bottom panels leave: 375 - 35 - 50 = 290 pixels of height, less the
    // body's border.
    pnl_client = MakePanel(this, pnlBody, "pnl_client", alClient);
    pnl_client->SetColor(clWhite);
    pnl_client->SetTransparent(true);

    // Dbl also serves as the click handler of the maximise and restore buttons, since
    // sbtn_MaxClick picks the direction from the window state.
    auto Dbl = TNotifyEvent(this, &Tfrm_CustomDlgNew::sbtn_MaxClick);
    auto Down = TMouseEvent(this, &Tfrm_CustomDlgNew::pnl_TitileMouseDown);
    pnl_Titile->OnDblClick = Dbl;
    pnl_Titile->OnMouseDown = Down;

    btn_SysTitile = MakeButton(this, pnl_Titile, "btn_SysTitile", 14, 9, 16);
    btn_SysTitile->SetPngImg(TPictureCatalogue::Png("logo16"));
    btn_SysTitile->OnDblClick = Dbl;
    btn_SysTitile->OnMouseDown = Down;

    lblSysTitle = New<TLabel>(this);
    lblSysTitle->SetName("lblSysTitle");
    lblSysTitle->SetParent(pnl_Titile);
    lblSysTitle->SetLeft(38);
    lblSysTitle->SetTop(7);
    lblSysTitle->GetFont()->SetName("微软雅黑");
    lblSysTitle->GetFont()->SetStyle(TFontStyles{fsBold});
    lblSysTitle->GetFont()->SetHeight(-15);
    lblSysTitle->GetFont()->SetColor(clWhite);
    lblSysTitle->SetTransparent(true);
    lblSysTitle->SetCaption("标题");
    lblSysTitle->OnDblClick = Dbl;
    lblSysTitle->OnMouseDown = Down;

    vrelPnlTopRight = MakePanel(this, pnl_Titile, "vrelPnlTopRight", alRight);
    vrelPnlTopRight->SetWidth(100);
    vrelPnlTopRight->SetTransparent(true);
    vrelPnlTopRight->OnDblClick = Dbl;
    vrelPnlTopRight->OnMouseDown = Down;

    // Made with the same numbers as sbtn_Max (42, 5, 26), so the two lie on one spot and at most
    // one should be visible. Both start hidden, which keeps maximising off until one of them is
    // shown.
    sbtn_restore = MakeButton(this, vrelPnlTopRight, "sbtn_restore", 42, 5, 26);
    sbtn_restore->SetStretch(true);
    sbtn_restore->SetPngImg(TPictureCatalogue::Png("btn_restore"));
    sbtn_restore->SetPngOver(TPictureCatalogue::Png("btn_restore_over"));
    sbtn_restore->SetVisible(false);
    sbtn_restore->OnClick = Dbl;

    sbtn_Max = MakeButton(this, vrelPnlTopRight, "sbtn_Max", 42, 5, 26);
    sbtn_Max->SetStretch(true);
    sbtn_Max->SetPngImg(TPictureCatalogue::Png("btn_max"));
    sbtn_Max->SetPngOver(TPictureCatalogue::Png("btn_max_over"));
    sbtn_Max->SetVisible(false);
    sbtn_Max->OnClick = Dbl;

    sbtn_Close = MakeButton(this, vrelPnlTopRight, "sbtn_Close", 71, 5, 26);
    sbtn_Close->SetPngImg(TPictureCatalogue::Png("btn_close"));
    sbtn_Close->SetPngOver(TPictureCatalogue::Png("btn_close_over"));
    sbtn_Close->OnClick = TNotifyEvent(this, &Tfrm_CustomDlgNew::sbtn_CloseClick);

    ImageList1 = New<TImageList>(this);
    ImageList1->SetName("ImageList1");
    ImageList1->SetWidth(26);
    ImageList1->SetHeight(26);

    OnCreate = TNotifyEvent(this, &Tfrm_CustomDlgNew::FormCreate);
    OnShow = TNotifyEvent(this, &Tfrm_CustomDlgNew::FormShow);
    OnDestroy = TNotifyEvent(this, &Tfrm_CustomDlgNew::FormDestroy);
    OnKeyDown = TKeyEvent(this, &Tfrm_CustomDlgNew::FormKeyDown);
}

void Tfrm_CustomDlgNew::FormCreate(TObject*) {
    SetScaled(false);
    // The shadow is a window: it is made on the host's thread, as the dialog's own.
    RunFormStepInMainThread([this]() {
        FShadow = New<TFormShadow>(this);
        FShadow->SetOwnerForm(this);
        return 0;
    });
    // Copied before the skin is applied, so an override of ApplySkin already finds FHost filled at
    // creation.
    LoadHostContext();
    ApplySkin();
}

void Tfrm_CustomDlgNew::FormShow(TObject*) {
    if (FShadow) FShadow->SetActive(true);
}

void Tfrm_CustomDlgNew::FormDestroy(TObject*) {
    if (!FShadow) return;
    TFormShadow* Shadow = FShadow;
    // The field is cleared before the shadow is freed, so a repeated call returns at once and
    // GetShadow no longer hands out the dying object. The step works on its own copy of the
    // pointer for the same reason.
    FShadow = nullptr;
    RunFormStepInMainThread([Shadow]() {
        Shadow->Free();
        return 0;
    });
}

void Tfrm_CustomDlgNew::ApplySkin() {
    GetFont()->SetCharset(static_cast<TFontCharset>(giSysFontCharSet()));
    GetFont()->SetSize(giSysFontSize());
    GetFont()->SetColor(static_cast<TColor>(gclSysFontColor()));
    SetColor(static_cast<TColor>(gclModuleBackColor()));
    bool Stretch = gclFormTitleBarBackImgStretch() != 0;
    // The set is read, changed in one member and written back, so the other picture options
    // survive. The exclusion is needed because ReadLayout starts with poStretch on and an earlier
    // skin may have left it on.
    TVrelPicOptions Options = pnl_Titile->GetBackgroundOptions();
    if (Stretch)
        Options.Include(poStretch);
    else
        Options.Exclude(poStretch);
    pnl_Titile->SetBackgroundOptions(Options);
    // A skin picture that cannot be read is logged and leaves the built-in one.
    LogExceptions("Tfrm_CustomDlgNew.ApplySkin", [this] {
        // Background and logo share this guarded block: if reading the background throws, the logo
        // is not tried, but the colours after the block are still set. An empty name leaves the
        // present picture as it is.
        String P = SkinPictureFile(ModuleLibText([](char* B, int32_t N) { return gclFormTitleBarBackImg(B, N); }));
        if (!P.empty()) {
            // Loaded aside first: a file that is no picture leaves the built-in one.
            auto Pic = MakeOwned<TPicture>();
            Pic->LoadFromFile(P);
            // A TPicture that holds nothing has a null graphic, so that is tested before GetEmpty
            // is called on it.
            if (Pic->GetGraphic() && !Pic->GetGraphic()->GetEmpty()) pnl_Titile->GetBackgroundPicture()->Assign(Pic.get());
            pnl_Titile->Invalidate();
        }
        P = SkinPictureFile(ModuleLibText([](char* B, int32_t N) { return gclFormTitleBarLogImg(B, N); }));
        if (!P.empty()) {
            auto Png = MakeOwned<TPNGObject>();
            Png->LoadFromFile(P);
            if (!Png->GetEmpty()) btn_SysTitile->SetPngImg(Png.get());
        }
    });
    lblSysTitle->GetFont()->SetColor(static_cast<TColor>(gclFormTitleFontColor()));
    pnl_bottom->SetColor(static_cast<TColor>(gclFormBottomBarColor()));
    SetSkinSchemeCtrls(static_cast<TCustomForm*>(this));
}

void Tfrm_CustomDlgNew::WndProc(TMessage& Message) {
    // Handled here in full and not passed on. ApplySkin is virtual, so a derived dialog's own
    // skinning runs too.
    if (Message.Msg == WM_SKINCHANGED) {
        ApplySkin();
        return;
    }
    TForm::WndProc(Message);
}

void Tfrm_CustomDlgNew::FormKeyDown(TObject*, Word& Key, TShiftState) { HelpKeyToMainFrame(Key); }

void Tfrm_CustomDlgNew::sbtn_CloseClick(TObject*) { Close(); }

void Tfrm_CustomDlgNew::sbtn_MaxClick(TObject*) {
    // The two buttons double as the permission to maximise: with both hidden, a double-click on
    // the title bar does nothing.
    if (!sbtn_Max->GetVisible() && !sbtn_restore->GetVisible()) return;
    if (GetWindowState() == wsNormal) {
        SetWindowState(wsMaximized);
        // A maximised window without a border would cover the taskbar, so the bounds are set
        // again, after the state change that sets them itself. On a 1920 by 1080 screen with a
        // 40-pixel taskbar at the bottom the dialog gets 0, 0, 1920, 1040.
        TRect Work = Screen->GetWorkAreaRect();
        SetBounds(Work.left, Work.top, Work.Width(), Work.Height());
        sbtn_Max->SetVisible(false);
        sbtn_restore->SetVisible(true);
    } else {
        SetWindowState(wsNormal);
        sbtn_Max->SetVisible(true);
        sbtn_restore->SetVisible(false);
    }
}

void Tfrm_CustomDlgNew::pnl_TitileMouseDown(TObject*, TMouseButton, TShiftState, int, int) {
    // A maximised dialog stays where it is; only one in the normal state can be dragged.
    if (GetWindowState() != wsNormal) return;
    // The pressed control holds the mouse capture; it has to let go before the system's own move
    // loop can follow the mouse.
    ReleaseCapture();
    // The move command with the low bits 7 (not the caption-drag 0xF012).
    SendMessage(GetHandle(), WM_SYSCOMMAND, 0xF017, 0);
}
