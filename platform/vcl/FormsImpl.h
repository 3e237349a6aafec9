// Forms, the application and the screen. TCustomForm is a top-level windowed control
// with a border, an active control, the close protocol and modal showing.
// TApplicationBase and TScreenBase carry the whole behaviour of the application and
// screen objects; Forms.h makes TApplication and TScreen of them.
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "Controls.h"

enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
using TBorderIcons = TEnumSet<TBorderIcon>;
enum TPosition { poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter, poMainFormCenter, poOwnerFormCenter };
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
enum TCloseAction { caNone, caHide, caFree, caMinimize };
enum TFormStyle { fsNormal, fsMDIChild, fsMDIForm, fsStayOnTop };
enum TFormStateItem { fsCreating, fsVisible, fsShowing, fsModal, fsCreatedMDIChild, fsActivated };
using TFormState = TEnumSet<TFormStateItem>;

using TCloseEvent = TEvent<TObject*, TCloseAction&>;
using TCloseQueryEvent = TEvent<TObject*, bool&>;

class TCustomForm : public TWinControl {
public:
    explicit TCustomForm(TComponent* AOwner);
    ~TCustomForm() override;
    void AfterConstruction() override;
    void BeforeDestruction() override;

    TBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    TBorderIcons GetBorderIcons() const { return FBorderIcons; }
    void SetBorderIcons(TBorderIcons Value);
    TPosition GetPosition() const { return FPosition; }
    void SetPosition(TPosition Value) { FPosition = Value; }
    TWindowState GetWindowState() const { return FWindowState; }
    void SetWindowState(TWindowState Value);
    TFormStyle GetFormStyle() const { return FFormStyle; }
    void SetFormStyle(TFormStyle Value);
    bool GetKeyPreview() const { return FKeyPreview; }
    void SetKeyPreview(bool Value) { FKeyPreview = Value; }
    bool GetScaled() const { return FScaled; }
    void SetScaled(bool Value) { FScaled = Value; }
    // OnCreate inside the construction (before InitializeForm) instead of after it.
    bool GetOldCreateOrder() const { return FOldCreateOrder; }
    void SetOldCreateOrder(bool Value) { FOldCreateOrder = Value; }
    TWinControl* GetActiveControl() const { return FActiveControl; }
    void SetActiveControl(TWinControl* Control);
    bool GetActive() const { return FActive; }
    TFormState GetFormState() const { return FFormState; }
    TModalResult GetModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult Value) { FModalResult = Value; }
    TCanvas* GetCanvas() const { return FCanvas; }
    bool GetTransparentColor() const { return FTransparentColor; }
    void SetTransparentColor(bool Value);
    TColor GetTransparentColorValue() const { return FTransparentColorValue; }
    void SetTransparentColorValue(TColor Value);
    bool GetAlphaBlend() const { return FAlphaBlend; }
    void SetAlphaBlend(bool Value);
    Byte GetAlphaBlendValue() const { return FAlphaBlendValue; }
    void SetAlphaBlendValue(Byte Value);

    void Show();
    void Hide();
    // Asks OnCloseQuery, then runs OnClose and its close action (the main form's
    // closing ends the application). A modal form only sets ModalResult to mrCancel.
    void Close();
    virtual bool CloseQuery();
    // Frees the form from the message loop (posted); a direct Free before that cancels it.
    void Release();
    // Shows the form and runs a message loop until ModalResult is set; the other
    // windows are disabled meanwhile.
    virtual TModalResult ShowModal();
    void SetFocus() override;
    void FocusControl(TWinControl* Control);
    void DefocusControl(TWinControl* Control, bool Removing);
    // Called by a windowed control receiving the focus; runs the exit and enter events.
    bool SetFocusedControl(TWinControl* Control);
    TWinControl* GetFocusedControl() const { return FFocusedControl; }

    TNotifyEvent OnCreate;
    TNotifyEvent OnDestroy;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;
    TNotifyEvent OnPaint;

protected:
    // The work a form's constructor did after its inherited construction: it runs
    // after OnCreate in the old creation order and before it in the new one.
    virtual void InitializeForm() {}
    virtual void DoCreate();
    // Runs OnDestroy (once for the form's life).
    virtual void DoDestroy();
    virtual void DoShow();
    virtual void DoHide();
    virtual void DoClose(TCloseAction& Action);
    virtual void Activate();
    virtual void Deactivate();
    virtual void Paint();
    void CloseModal();

    void CreateParams(TCreateParams& Params) override;
    void CreateWnd() override;
    void DestroyWnd() override;
    void PaintWindow(HDC DC) override;
    void SetWindowFocus();
    void SetActive(bool Value);
    void ApplyPosition();
    void ApplyLayered();

    void WndProc(TMessage& Message) override;
    void Dispatch(TMessage& Message) override;
    void CMShowingChanged(TMessage& Message) override;
    void CMDialogKey(TMessage& Message) override;
    void CMVisibleChanged(TMessage& Message) override;
    virtual void WMActivate(TMessage& Message);
    virtual void WMClose(TMessage& Message);
    virtual void CMActivate(TMessage& Message);
    virtual void CMDeactivate(TMessage& Message);
    virtual void CMRelease(TMessage& Message);
    void WMSize(TMessage& Message) override;

    TBorderStyle FBorderStyle = bsSizeable;
    TBorderIcons FBorderIcons{biSystemMenu, biMinimize, biMaximize};
    TPosition FPosition = poDesigned;
    TWindowState FWindowState = wsNormal;
    TFormStyle FFormStyle = fsNormal;
    bool FKeyPreview = false;
    bool FScaled = true;
    bool FOldCreateOrder = false;
    bool FActive = false;
    TWinControl* FActiveControl = nullptr;
    TWinControl* FFocusedControl = nullptr;
    TFormState FFormState;
    TModalResult FModalResult = mrNone;
    TCanvas* FCanvas;
    bool FTransparentColor = false;
    TColor FTransparentColorValue = 0;
    bool FAlphaBlend = false;
    Byte FAlphaBlendValue = 255;
    int FFocusCount = 0;
    bool FReleasePosted = false;
    bool FDestroyRan = false;
    bool FReleaseAfterModal = false;
};

class TForm : public TCustomForm {
public:
    using TCustomForm::TCustomForm;
};

// ---------------------------------------------------------------------------
// The application object.

using TExceptionEvent = TEvent<TObject*, Exception&>;
using TIdleEvent = TEvent<TObject*, bool&>;
using TMessageEvent = TEvent<TMsg&, bool&>;

THintWindowClass& DefaultHintWindowClass();

class TApplicationBase : public TComponent {
public:
    explicit TApplicationBase(TComponent* AOwner);
    ~TApplicationBase() override;
    void BeforeDestruction() override;

    // The application's window handle (0 = none). A module that runs inside a host
    // takes the host's handle here.
    HWND GetHandle() const { return FHandle; }
    void SetHandle(HWND Value) { FHandle = Value; }

    TCustomForm* GetMainForm() const { return FMainForm; }
    void SetMainForm(TCustomForm* Value) { FMainForm = Value; }
    // Makes a form owned by the application; the first one becomes the main form.
    template <class T>
    T* CreateForm() {
        T* form = New<T>(this);
        if (!FMainForm) FMainForm = form;
        return form;
    }
    const String& GetTitle() const { return FTitle; }
    void SetTitle(const String& Value) { FTitle = Value; }

    // Shows the main form and runs the message loop until Terminate.
    void Run();
    // Handles every waiting message (and queued action), then returns.
    void ProcessMessages();
    // Handles one message; when there is none, runs one queued action or waits.
    // Under the manual clock with nothing queued there is nothing to wait for:
    // it raises EInvalidOperation instead of hanging (a modal loop ends with it).
    void HandleMessage();
    void Terminate();
    bool GetTerminated() const { return FTerminated; }
    // Clears the terminated state (tests run several loops in one process).
    void ResetTerminated() { FTerminated = false; }

    // Runs Action in the message loop: at the next turn that finds no message
    // waiting, also inside a nested modal loop. Actions run in order, one a turn.
    void QueueAction(std::function<void()> Action);
    bool HasQueuedActions() const { return !FActions.empty(); }

    // Reports the exception being handled (call from a catch block): OnException when
    // assigned, else a message box; EAbort is silent.
    void HandleException(TObject* Sender);
    void ShowException(Exception& E);
    TExceptionEvent OnException;
    TIdleEvent OnIdle;
    TMessageEvent OnMessage;
    TNotifyEvent OnHint;

    // Hints.
    bool GetShowHint() const { return FShowHint; }
    // Off destroys the hint window; on makes one of HintWindowClass.
    void SetShowHint(bool Value);
    THintWindowClass GetHintWindowClass() const { return FHintWindowClass ? FHintWindowClass : DefaultHintWindowClass(); }
    void SetHintWindowClass(THintWindowClass Value) { FHintWindowClass = Value; }
    int GetHintPause() const { return FHintPause; }
    void SetHintPause(int Value) { FHintPause = Value; }
    int GetHintHidePause() const { return FHintHidePause; }
    void SetHintHidePause(int Value) { FHintHidePause = Value; }
    int GetHintShortPause() const { return FHintShortPause; }
    void SetHintShortPause(int Value) { FHintShortPause = Value; }
    TColor GetHintColor() const { return FHintColor; }
    void SetHintColor(TColor Value) { FHintColor = Value; }
    THintWindowBase* GetHintWindow() const { return FHintWindow; }
    const String& GetHint() const { return FHint; }
    void SetHint(const String& Value);
    // Shows the hint of the control under CursorPos (screen coordinates) now.
    void ActivateHint(const TPoint& CursorPos);
    void CancelHint();
    void HideHint();
    // Called by controls for every mouse message (the hint machinery follows the pointer).
    void HintMouseMessage(TControl* Control, TMessage& Message);

    // The control the pointer is over, kept up to date by the message loop; sends
    // CM_MOUSELEAVE and CM_MOUSEENTER as it changes.
    TControl* GetMouseControl() const { return FMouseControl; }
    void DoMouseIdle();
    // A control is going: forget every reference to it.
    void ControlDestroyed(TControl* Control);

    // Number of modal loops running.
    int GetModalLevel() const { return FModalLevel; }
    void ModalStarted() { ++FModalLevel; }
    void ModalFinished() { --FModalLevel; }

    // Key messages the class library handles before dispatch (CN_KEYDOWN and dialog keys).
    bool IsKeyMsg(TMsg& Msg);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    bool ProcessMessage(TMsg& Msg);
    void Idle();
    void HintTimerProc(TMessage& Message);
    void StartHintTimer(int Value, int Kind);
    void StopHintTimer();

    HWND FHandle = 0;
    TCustomForm* FMainForm = nullptr;
    String FTitle;
    bool FTerminated = false;
    std::deque<std::function<void()>> FActions;
    int FModalLevel = 0;

    bool FShowHint = false;
    THintWindowClass FHintWindowClass;
    THintWindowBase* FHintWindow = nullptr;
    int FHintPause = 500;
    int FHintHidePause = 2500;
    int FHintShortPause = 50;
    TColor FHintColor = clInfoBk;
    String FHint;
    TControl* FHintControl = nullptr;
    TRect FHintCursorRect;
    bool FHintActive = false;
    HWND FTimerWnd = 0;
    int FTimerKind = 0;  // 0 none, 1 show, 2 hide
    TControl* FMouseControl = nullptr;
};

// ---------------------------------------------------------------------------
// The screen object.

class TScreenBase : public TComponent {
public:
    explicit TScreenBase(TComponent* AOwner);

    int GetWidth() const;
    int GetHeight() const;
    TRect GetWorkAreaRect() const;
    int GetWorkAreaLeft() const { return GetWorkAreaRect().left; }
    int GetWorkAreaTop() const { return GetWorkAreaRect().top; }
    int GetWorkAreaWidth() const { return GetWorkAreaRect().Width(); }
    int GetWorkAreaHeight() const { return GetWorkAreaRect().Height(); }
    TRect GetDesktopRect() const;
    int GetDesktopLeft() const { return GetDesktopRect().left; }
    int GetDesktopTop() const { return GetDesktopRect().top; }
    int GetDesktopWidth() const { return GetDesktopRect().Width(); }
    int GetDesktopHeight() const { return GetDesktopRect().Height(); }
    int GetPixelsPerInch() const { return 96; }

    TCustomForm* GetActiveCustomForm() const { return FActiveCustomForm; }
    TCustomForm* GetActiveForm() const { return FActiveForm; }
    TWinControl* GetActiveControl() const { return FActiveControl; }
    TCustomForm* GetFocusedForm() const { return FFocusedForm; }

    TCursor GetCursor() const { return FCursor; }
    void SetCursor(TCursor Value);
    HCURSOR GetCursors(int Index);
    void SetCursors(int Index, HCURSOR Handle);

    int GetFormCount() const { return static_cast<int>(FForms.size()); }
    TCustomForm* GetForms(int Index) const { return FForms.at(static_cast<size_t>(Index)); }
    int GetCustomFormCount() const { return GetFormCount(); }
    TCustomForm* GetCustomForms(int Index) const { return GetForms(Index); }

    TNotifyEvent OnActiveControlChange;
    TNotifyEvent OnActiveFormChange;

    // Bookkeeping of the forms (called by TCustomForm).
    void AddForm(TCustomForm* Form);
    void RemoveForm(TCustomForm* Form);
    void FormFocused(TCustomForm* Form, TWinControl* Control);
    void FormDeactivated(TCustomForm* Form);

private:
    friend class TCustomForm;
    std::vector<TCustomForm*> FForms;
    TCustomForm* FActiveCustomForm = nullptr;
    TCustomForm* FActiveForm = nullptr;
    TWinControl* FActiveControl = nullptr;
    TCustomForm* FFocusedForm = nullptr;
    TCursor FCursor = crDefault;
    std::vector<std::pair<int, HCURSOR>> FCursorMap;
};

// The process-wide application and screen objects the class library works with.
TApplicationBase* VclApplication();
TScreenBase* VclScreen();
// Forms.h installs getters of its objects here; until then the class library
// makes and uses its own.
void SetVclApplicationGetter(TApplicationBase* (*Getter)());
void SetVclScreenGetter(TScreenBase* (*Getter)());
// The hint window class used while the application has none set (the standard
// hint window registers itself here).
THintWindowClass& DefaultHintWindowClass();

// The cursor height below the hot spot of the standard pointer: the standard hint
// window is placed this far below the pointer.
int GetCursorHeightMargin();
