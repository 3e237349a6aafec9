// The base of every page that the host embeds in its main window: copies the host
// context, applies the host skin, answers the host's page messages, reports F1 and
// its own destruction to the host main window, and makes, destroys and shows itself
// modally on the host's user-interface thread.
#pragma once

#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "ImgList.h"
#include "System.h"
#include "f_HostContext.h"
#include "f_MainThreadForm.h"

class Tfrm_Custom : public TMainThreadForm {
public:
    explicit Tfrm_Custom(TComponent* AOwner);

    // Runs at creation and on WM_SKINCHANGED.
    virtual void ApplySkin();
    // Runs on WM_PAGENOTIFY.
    virtual void PageNotify() {}

    // Copies the host context afresh (creation does it once).
    void LoadHostContext() { FHost = ::LoadHostContext(); }
    const THostContext& GetHostContext() const { return FHost; }
    void SetHostPage(void* Page) { FHostPage = static_cast<Byte*>(Page); }

    // Handlers bound by name: a derived class that overrides one receives the event.
    virtual void FormCreate(TObject* Sender);
    virtual void FormClose(TObject* Sender, TCloseAction& Action);
    virtual void FormDestroy(TObject* Sender);
    virtual void FormKeyDown(TObject* Sender, Word& Key, TShiftState Shift);

    // The host's page record: its byte at this offset is cleared when the page goes.
    static constexpr size_t HostPageAliveOffset = 432;

    TShape* Shape1 = nullptr;
    TToolBar* ModuleToolbar = nullptr;
    TImageList* ImageList1 = nullptr;

    void* GetHostPage() const { return FHostPage; }
    const String& GetFuncCodeCopy() const { return FFuncCodeCopy; }
    const String& GetFuncCode() const { return FHost.FuncCode; }

protected:
    void ReadLayout() override;
    void WndProc(TMessage& Message) override;
    void WMActivate(TMessage& Message) override;

    Byte* FHostPage = nullptr;
    // The function code at creation, kept for the destruction notice.
    String FFuncCodeCopy;
    THostContext FHost;
};
