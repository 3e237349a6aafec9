// The base of every page that the host embeds in its main window: copies the host
// context, applies the host skin, answers the host's page messages, reports F1 and
// its own destruction to the host main window, and makes, destroys and shows itself
// modally on the host's user-interface thread.
#pragma once

#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "ImgList.h"
#include "System.h"
#include "f_MainThreadForm.h"

class Tfrm_Custom : public TMainThreadForm {
public:
    explicit Tfrm_Custom(TComponent* AOwner);

    // Runs at creation and on WM_SKINCHANGED.
    virtual void ApplySkin();
    // Runs on WM_PAGENOTIFY.
    virtual void PageNotify() {}

    void LoadHostContext();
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
    HWND GetAppHandleField() const { return FAppHandle; }
    HWND GetMainFrameHandleField() const { return FMainFrameHandle; }
    const String& GetAppPathField() const { return FAppPath; }
    const String& GetSubAppPath() const { return FSubAppPath; }
    const String& GetSubAppCode() const { return FSubAppCode; }
    const String& GetFuncCode() const { return FFuncCode; }
    const void* GetSubAppInfo() const { return FSubAppInfo; }
    Integer GetSubAppInfoValue() const { return FSubAppInfoValue; }
    void* GetUserInfo() const { return FUserInfo; }
    void* GetCompanyInfo() const { return FCompanyInfo; }
    intptr_t GetCurParentFormField() const { return FCurParentForm; }
    intptr_t GetMainFrameParentForm() const { return FMainFrameParentForm; }

protected:
    void ReadLayout() override;
    void WndProc(TMessage& Message) override;
    void WMActivate(TMessage& Message) override;

    Byte* FHostPage = nullptr;
    String FFuncCodeCopy;
    HWND FAppHandle = 0;
    HWND FMainFrameHandle = 0;
    String FAppPath;
    String FSubAppPath;
    String FSubAppCode;
    String FFuncCode;
    const void* FSubAppInfo = nullptr;
    Integer FSubAppInfoValue = 0;
    void* FUserInfo = nullptr;
    void* FCompanyInfo = nullptr;
    intptr_t FCurParentForm = 0;
    intptr_t FMainFrameParentForm = 0;
};
