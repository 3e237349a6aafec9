/*
 * Runs a form as a page driven by the host's window messages. ReadLayout makes the toolbar and
 * binds the events, and creation copies the host context and applies the skin; from then on
 * messages close the page, reskin it, notify it or hand it the host's page record. The destruction
 * handler uses that record and the function code saved at creation to report the page's end, so
 * the record has to outlive the page.
 */
#include "f_CustomForm.h"

#include <exception>

#include "ModuleLib.h"
#include "SysUtils.h"
#include "Windows.h"
#include "f_HostFrame.h"

// ---------------------------------------------------------------------------

Tfrm_Custom::Tfrm_Custom(TComponent* AOwner) : TMainThreadForm(AOwner, "page") {}

void Tfrm_Custom::ReadLayout() {
    GetFont()->SetCharset(GB2312_CHARSET_VALUE);
    GetFont()->SetColor(clWindowText);
    GetFont()->SetHeight(-12);
    GetFont()->SetName("微软雅黑");
    // The form sees keys before the focused control does, so FormKeyDown gets F1 wherever the
    // focus is.
    SetKeyPreview(true);
    SetScaled(false);
    SetColor(clBtnFace);

    Shape1 = New<TShape>(this);
    Shape1->SetName("Shape1");
    Shape1->SetBounds(0, 0, GetClientWidth(), 1);
    Shape1->SetAlign(alTop);
    Shape1->GetBrush()->SetStyle(bsClear);
    Shape1->GetPen()->SetColor(TColorValue(0x838383));
    Shape1->SetVisible(false);
    Shape1->SetParent(this);

    ImageList1 = New<TImageList>(this);
    ImageList1->SetName("ImageList1");
    ImageList1->SetWidth(24);
    ImageList1->SetHeight(24);

    ModuleToolbar = New<TToolBar>(this);
    ModuleToolbar->SetName("ModuleToolbar");
    ModuleToolbar->SetBounds(0, 1, GetClientWidth(), 30);
    ModuleToolbar->SetAlign(alTop);
    ModuleToolbar->SetButtonHeight(30);
    ModuleToolbar->SetButtonWidth(85);
    ModuleToolbar->SetColor(TColorValue(0xD8E8DA));
    ModuleToolbar->SetEdgeBorders(TEdgeBorders{});
    ModuleToolbar->SetFlat(true);
    ModuleToolbar->SetImages(ImageList1);
    ModuleToolbar->SetList(true);
    ModuleToolbar->SetShowCaptions(true);
    ModuleToolbar->SetTransparent(false);
    ModuleToolbar->SetAutoSize(true);
    ModuleToolbar->SetParent(this);

    OnCreate = TNotifyEvent(this, &Tfrm_Custom::FormCreate);
    OnClose = TCloseEvent(this, &Tfrm_Custom::FormClose);
    OnDestroy = TNotifyEvent(this, &Tfrm_Custom::FormDestroy);
    OnKeyDown = TKeyEvent(this, &Tfrm_Custom::FormKeyDown);
}

void Tfrm_Custom::FormCreate(TObject*) {
    LoadHostContext();
    // LoadHostContext can be called again and replaces FHost whole; the copy keeps the code the
    // page was created under.
    FFuncCodeCopy = FHost.FuncCode;
    ApplySkin();
}

void Tfrm_Custom::ApplySkin() {
    GetFont()->SetCharset(static_cast<TFontCharset>(giSysFontCharSet()));
    GetFont()->SetSize(giSysFontSize());
    GetFont()->SetColor(static_cast<TColor>(gclSysFontColor()));
    SetColor(static_cast<TColor>(gclModuleBackColor()));
    // The test covers a derived layout that makes no toolbar.
    if (ModuleToolbar) ModuleToolbar->SetColor(static_cast<TColor>(gclModuleToolBarColor()));
    SetSkinSchemeCtrls(static_cast<TCustomForm*>(this));
}

void Tfrm_Custom::WndProc(TMessage& Message) {
    switch (Message.Msg) {
        // Returns without touching the page again, since FormClose asks for it to be freed.
        case WM_PAGECLOSE: CloseForm(this); return;
        case WM_SKINCHANGED: ApplySkin(); return;
        case WM_PAGENOTIFY: PageNotify(); return;
        case WM_SETPAGEINFO: SetHostPage(reinterpret_cast<void*>(Message.LParam)); return;
        default: TForm::WndProc(Message);
    }
}

void Tfrm_Custom::WMActivate(TMessage& Message) {
    TForm::WMActivate(Message);
    // Has the host's main window draw its title bar as active although the activation went to the
    // page.
    if (HWND Main = GetMainFrameHandle()) SendMessage(Main, WM_NCACTIVATE, 1, 0);
}

void Tfrm_Custom::FormKeyDown(TObject*, Word& Key, TShiftState) { HelpKeyToMainFrame(Key); }

// Closing would otherwise only hide the form.
void Tfrm_Custom::FormClose(TObject*, TCloseAction& Action) { Action = caFree; }

void Tfrm_Custom::FormDestroy(TObject*) {
    // Cleared before the notice is sent, so the record already shows the page as gone when the
    // host hears of it. Without a record this step is skipped.
    if (FHostPage) FHostPage[HostPageAliveOffset] = 0;
    // The identity is the page reference taken as a signed 32-bit number.
    auto Identity = static_cast<int32_t>(static_cast<uint32_t>(reinterpret_cast<uintptr_t>(static_cast<TObject*>(this))));
    // Sends the code and the identity joined by a bar: code "A1" and address 0xFFFF0010 give
    // "A1|-65520".
    SendCopyDataToMainFrame(CD_PAGEDESTROYED, FFuncCodeCopy + "|" + IntToStr(Identity));
}
