#include "FormsImpl.h"

#include <algorithm>
#include <exception>

#include "Clock.h"
#include "Owned.h"

namespace {

TApplicationBase* (*GAppGetter)() = nullptr;
TScreenBase* (*GScreenGetter)() = nullptr;

TApplicationBase* OwnApplication() {
    static TApplicationBase* app = New<TApplicationBase>(nullptr);
    return app;
}
TScreenBase* OwnScreen() {
    static TScreenBase* scr = New<TScreenBase>(nullptr);
    return scr;
}

struct TDisabledWindows {
    HWND Except = 0;
    std::vector<HWND> List;
};

// Windows that are already disabled are not recorded, so they are not enabled by mistake when the
// modal form ends. With nested dialogs, the inner one therefore restores just what it disabled
// itself. TRUE continues the enumeration.
BOOL CollectTaskWindow(HWND Wnd, LPARAM Data) {
    auto* d = reinterpret_cast<TDisabledWindows*>(Data);
    if (Wnd != d->Except && IsWindowVisible(Wnd) && IsWindowEnabled(Wnd)) d->List.push_back(Wnd);
    return TRUE;
}

std::vector<HWND> DisableTaskWindows(HWND ActiveWindow) {
    TDisabledWindows d;
    d.Except = ActiveWindow;
    EnumThreadWindows(GetCurrentThreadId(), &CollectTaskWindow, reinterpret_cast<LPARAM>(&d));
    // Disabling waits until the list is complete, because EnableWindow sends messages whose
    // handlers could change the windows being enumerated.
    for (HWND h : d.List) EnableWindow(h, FALSE);
    return d.List;
}

// A listed window may have been destroyed while the modal form ran, hence the IsWindow check.
void EnableTaskWindows(const std::vector<HWND>& List) {
    for (HWND h : List)
        if (IsWindow(h)) EnableWindow(h, TRUE);
}

// The message of an exception as the application's report shows it.
String ReportText(const String& Msg) {
    // A stop is added when the last byte is above '.' in the character set: "Disk full" becomes
    // "Disk full.", while text ending in "." or "!" stays as it is. The cast makes bytes from 128
    // up count as above too.
    if (!Msg.empty() && static_cast<unsigned char>(Msg.back()) > '.') return Msg + ".";
    return Msg;
}

// The part before the bar is the short hint: "Save|Saves the file" gives "Save".
String ShortHint(const String& Hint) {
    size_t bar = Hint.find('|');
    return bar == String::npos ? Hint : Hint.substr(0, bar);
}

// The right and bottom edges are outside: from 0 to 10, 9 is in and 10 is not.
bool PtIn(const TRect& R, const TPoint& P) { return P.x >= R.left && P.x < R.right && P.y >= R.top && P.y < R.bottom; }

}  // namespace

// The fallback object is used just when no getter is set. A null from a getter is passed on, which
// is why callers test the result.
TApplicationBase* VclApplication() { return GAppGetter ? GAppGetter() : OwnApplication(); }
TScreenBase* VclScreen() { return GScreenGetter ? GScreenGetter() : OwnScreen(); }
void SetVclApplicationGetter(TApplicationBase* (*Getter)()) { GAppGetter = Getter; }
void SetVclScreenGetter(TScreenBase* (*Getter)()) { GScreenGetter = Getter; }

// Returned by reference, so an assignment to the result changes the default for later callers.
THintWindowClass& DefaultHintWindowClass() {
    static THintWindowClass cls;
    return cls;
}

int GetCursorHeightMargin() {
    // The standard arrow is 32 pixels high with its hot spot at the top; its visible
    // part ends about 20 rows below the hot spot.
    return 20;
}

// ---------------------------------------------------------------------------
// TCustomForm

TCustomForm::TCustomForm(TComponent* AOwner) : TWinControl(AOwner) {
    FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    FVisible = false;
    FParentColor = false;
    FParentFont = false;
    FColor = clBtnFace;
    FLeft = 0;
    FTop = 0;
    FWidth = 320;
    FHeight = 240;
    FFormState.Include(fsCreating);
    auto* c = new TControlCanvas();
    c->SetControl(this);
    FCanvas = c;
    if (TScreenBase* scr = VclScreen()) scr->AddForm(this);
}

TCustomForm::~TCustomForm() {
    // BeforeDestruction normally did this already, and a second call finds nothing to remove. If a
    // derived constructor throws, this destructor may be the one place that takes the form off the
    // screen's list.
    if (TScreenBase* scr = VclScreen()) scr->RemoveForm(this);
    delete FCanvas;
}

// FOldCreateOrder decides whether OnCreate runs before or after InitializeForm. The fsCreating
// state, set in the constructor, covers both steps.
void TCustomForm::AfterConstruction() {
    TWinControl::AfterConstruction();
    if (FOldCreateOrder) {
        DoCreate();
        InitializeForm();
    } else {
        InitializeForm();
        DoCreate();
    }
    FFormState.Exclude(fsCreating);
}

void TCustomForm::BeforeDestruction() {
    // Both creation orders run OnDestroy here, while the form and its components
    // are whole (also when the owner's going started this).
    DoDestroy();
    if (TScreenBase* scr = VclScreen()) scr->RemoveForm(this);
    if (TApplicationBase* app = VclApplication())
        if (app->GetMainForm() == this) app->SetMainForm(nullptr);
    TWinControl::BeforeDestruction();
}

void TCustomForm::DoCreate() {
    // An exception from OnCreate is reported and goes no further, so the form survives and may
    // still be shown below.
    try {
        OnCreate(this);
    } catch (...) {
        if (TApplicationBase* app = VclApplication()) app->HandleException(this);
    }
    if (FFormState.Contains(fsVisible)) SetVisible(true);
}

void TCustomForm::DoDestroy() {
    // Once, also when a derived form ran it earlier itself.
    if (FDestroyRan) return;
    // Set before the call, so a handler that throws or leads back here is not run a second time.
    FDestroyRan = true;
    try {
        OnDestroy(this);
    } catch (...) {
        if (TApplicationBase* app = VclApplication()) app->HandleException(this);
    }
}

void TCustomForm::DoShow() { OnShow(this); }
void TCustomForm::DoHide() { OnHide(this); }
void TCustomForm::DoClose(TCloseAction& Action) { OnClose(this, Action); }
void TCustomForm::Activate() { OnActivate(this); }
void TCustomForm::Deactivate() { OnDeactivate(this); }
void TCustomForm::Paint() { OnPaint(this); }

void TCustomForm::PaintWindow(HDC DC) {
    PaintThroughCanvas(FCanvas, DC, [this] { Paint(); });
}

void TCustomForm::SetBorderStyle(TBorderStyle Value) {
    if (FBorderStyle == Value) return;
    FBorderStyle = Value;
    // The border reaches the window through CreateParams, so a change needs a new window.
    RecreateWnd();
}

void TCustomForm::SetBorderIcons(TBorderIcons Value) {
    if (FBorderIcons == Value) return;
    FBorderIcons = Value;
    RecreateWnd();
}

void TCustomForm::SetFormStyle(TFormStyle Value) {
    if (FFormStyle == Value) return;
    FFormStyle = Value;
    // Topmost can be switched on a live window without recreating it; the flags keep its place,
    // size and activation. Without a handle, CreateParams applies the style later.
    if (FHandle)
        ::SetWindowPos(FHandle, Value == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                       SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
}

void TCustomForm::SetWindowState(TWindowState Value) {
    if (FWindowState == Value) return;
    FWindowState = Value;
    // A form that is not showing just remembers the state, and CMShowingChanged uses it when the
    // form appears. The table is indexed by TWindowState.
    if (FHandle && FShowing) {
        static const int cmd[] = {SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED};
        ::ShowWindow(FHandle, cmd[Value]);
    }
}

void TCustomForm::SetTransparentColor(bool Value) {
    if (FTransparentColor == Value) return;
    FTransparentColor = Value;
    ApplyLayered();
}
void TCustomForm::SetTransparentColorValue(TColor Value) {
    if (FTransparentColorValue == Value) return;
    FTransparentColorValue = Value;
    ApplyLayered();
}
void TCustomForm::SetAlphaBlend(bool Value) {
    if (FAlphaBlend == Value) return;
    FAlphaBlend = Value;
    ApplyLayered();
}
void TCustomForm::SetAlphaBlendValue(Byte Value) {
    if (FAlphaBlendValue == Value) return;
    FAlphaBlendValue = Value;
    ApplyLayered();
}

// Without a window this does nothing; CreateWnd calls it again once there is one.
void TCustomForm::ApplyLayered() {
    if (!FHandle) return;
    LONG ex = GetWindowLong(FHandle, GWL_EXSTYLE);
    bool layered = FTransparentColor || FAlphaBlend;
    if (layered) {
        // The layered style must be on before the attributes are set, since the window system
        // refuses them for an ordinary window. Alpha stays 255, fully opaque, when only the colour
        // key is in use.
        if (!(ex & static_cast<LONG>(WS_EX_LAYERED))) SetWindowLong(FHandle, GWL_EXSTYLE, ex | static_cast<LONG>(WS_EX_LAYERED));
        DWORD flags = (FTransparentColor ? LWA_COLORKEY : 0) | (FAlphaBlend ? LWA_ALPHA : 0);
        SetLayeredWindowAttributes(FHandle, static_cast<COLORREF>(ColorToRGB(FTransparentColorValue)),
                                   FAlphaBlend ? FAlphaBlendValue : 255, flags);
    } else if (ex & static_cast<LONG>(WS_EX_LAYERED)) {
        SetWindowLong(FHandle, GWL_EXSTYLE, ex & ~static_cast<LONG>(WS_EX_LAYERED));
    }
}

void TCustomForm::CreateParams(TCreateParams& Params) {
    TWinControl::CreateParams(Params);
    if (!FParent && !FParentWindow) {
        TApplicationBase* app = VclApplication();
        Params.WndParent = app ? app->GetHandle() : 0;
        // A form without a parent is a top-level window owned by the application's window, so the
        // child styles set up by the base class have to go.
        Params.Style &= ~(WS_CHILD | WS_GROUP | WS_TABSTOP);
    }
    Params.WindowClass.style = CS_DBLCLKS;
    DWORD style = 0, exStyle = 0;
    TBorderIcons icons = FBorderIcons;
    switch (FBorderStyle) {
        case bsNone:
            // Without WS_POPUP the window system would give a top-level window a caption even
            // though bsNone asks for no border.
            if (!FParent && !FParentWindow) style = WS_POPUP;
            break;
        case bsSingle:
        case bsToolWindow: style = WS_CAPTION | WS_BORDER; break;
        case bsSizeable:
        case bsSizeToolWin: style = WS_CAPTION | WS_THICKFRAME; break;
        case bsDialog:
            style = WS_POPUP | WS_CAPTION;
            exStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
            // The product of two sets is what they share: {biSystemMenu, biMinimize} becomes
            // {biSystemMenu}. FBorderIcons itself is untouched, so the full choice returns with
            // another border style.
            icons = icons * TBorderIcons{biSystemMenu, biHelp};
            break;
    }
    if (FBorderStyle == bsToolWindow || FBorderStyle == bsSizeToolWin) {
        exStyle |= WS_EX_TOOLWINDOW;
        icons = icons * TBorderIcons{biSystemMenu};
    }
    Params.Style |= style;
    Params.ExStyle |= exStyle;
    if (icons.Contains(biSystemMenu)) Params.Style |= WS_SYSMENU;
    if (FBorderStyle != bsDialog && FBorderStyle != bsNone) {
        if (icons.Contains(biMinimize)) Params.Style |= WS_MINIMIZEBOX;
        if (icons.Contains(biMaximize)) Params.Style |= WS_MAXIMIZEBOX;
    }
    if (icons.Contains(biHelp) && FBorderStyle == bsDialog) Params.ExStyle |= WS_EX_CONTEXTHELP;
    if (FFormStyle == fsStayOnTop && !FParent) Params.ExStyle |= WS_EX_TOPMOST;
    // Set at creation as well, so ApplyLayered finds the style present and has just the attributes
    // to fill in.
    if (FTransparentColor || FAlphaBlend) Params.ExStyle |= WS_EX_LAYERED;
    if (FWindowState == wsMinimized) Params.Style |= WS_MINIMIZE;
    if (FWindowState == wsMaximized) Params.Style |= WS_MAXIMIZE;
}

void TCustomForm::CreateWnd() {
    TWinControl::CreateWnd();
    ApplyLayered();
}

void TCustomForm::DestroyWnd() { TWinControl::DestroyWnd(); }

// Moves the form for the centring positions; others leave its bounds alone. An owner that is not a
// form falls back to the main form, and a form that would be centred on itself uses the screen.
void TCustomForm::ApplyPosition() {
    TScreenBase* scr = VclScreen();
    TApplicationBase* app = VclApplication();
    if (FParent || FParentWindow || !scr) return;
    TRect area;
    switch (FPosition) {
        case poScreenCenter: area = Rect(0, 0, scr->GetWidth(), scr->GetHeight()); break;
        case poDesktopCenter: area = scr->GetDesktopRect(); break;
        case poMainFormCenter:
        case poOwnerFormCenter: {
            TCustomForm* center = nullptr;
            if (FPosition == poOwnerFormCenter) center = dynamic_cast<TCustomForm*>(GetOwner());
            if (!center && app) center = app->GetMainForm();
            if (center == this) center = nullptr;
            if (center)
                area = center->GetBoundsRect();
            else
                area = Rect(0, 0, scr->GetWidth(), scr->GetHeight());
            break;
        }
        default: return;
    }
    // Over a form at left 100 and 800 wide, a form 320 wide gets x = 100 + 240 = 340.
    int x = area.left + (area.Width() - FWidth) / 2;
    int y = area.top + (area.Height() - FHeight) / 2;
    TRect desk = scr->GetDesktopRect();
    // The left and top edges are kept on the desktop, so a form taller than its area still shows
    // its caption: 800 in 600 gives y -100, which becomes 0 on a desktop starting at 0.
    if (x < desk.left) x = desk.left;
    if (y < desk.top) y = desk.top;
    SetBounds(x, y, FWidth, FHeight);
}

void TCustomForm::CMShowingChanged(TMessage&) {
    if (FShowing) {
        try {
            // OnShow runs before the form is placed and becomes visible, so a size set in the
            // handler is the one that gets centred.
            DoShow();
        } catch (...) {
            if (TApplicationBase* app = VclApplication()) app->HandleException(this);
        }
        ApplyPosition();
        if (!FParent && !FParentWindow) {
            static const int cmd[] = {SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED};
            ::ShowWindow(FHandle, cmd[FWindowState]);
        } else {
            ::SetWindowPos(FHandle, 0, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
        }
    } else {
        try {
            DoHide();
        } catch (...) {
            if (TApplicationBase* app = VclApplication()) app->HandleException(this);
        }
        if (FHandle) {
            if (!FParent && !FParentWindow)
                ::ShowWindow(FHandle, SW_HIDE);
            else
                ::SetWindowPos(FHandle, 0, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_HIDEWINDOW);
        }
    }
}

void TCustomForm::CMVisibleChanged(TMessage& Message) {
    if (FVisible)
        FFormState.Include(fsVisible);
    else
        FFormState.Exclude(fsVisible);
    TWinControl::CMVisibleChanged(Message);
}

void TCustomForm::Show() {
    SetVisible(true);
    BringToFront();
}

void TCustomForm::Hide() { SetVisible(false); }

bool TCustomForm::CloseQuery() {
    bool canClose = true;
    OnCloseQuery(this, canClose);
    return canClose;
}

void TCustomForm::Close() {
    // A modal form is not closed here. The result makes the loop in ShowModal call CloseModal,
    // which asks OnCloseQuery and OnClose there; asking here too would run them twice.
    if (FFormState.Contains(fsModal)) {
        FModalResult = mrCancel;
        return;
    }
    if (!CloseQuery()) return;
    // OnClose may change the action. For the main form, whatever it chooses except caNone ends the
    // application.
    TCloseAction action = caHide;
    DoClose(action);
    if (action == caNone) return;
    TApplicationBase* app = VclApplication();
    if (app && app->GetMainForm() == this) {
        app->Terminate();
    } else if (action == caHide) {
        Hide();
    } else if (action == caMinimize) {
        SetWindowState(wsMinimized);
    } else {
        Release();
    }
}

// Called by ShowModal once a result is set. Putting FModalResult back to mrNone is how the dialog
// stays open: it happens when OnCloseQuery refuses, when OnClose answers caNone, and when a
// handler throws.
void TCustomForm::CloseModal() {
    try {
        TCloseAction action = caNone;
        if (CloseQuery()) {
            action = caHide;
            DoClose(action);
        }
        switch (action) {
            case caNone: FModalResult = mrNone; break;
            case caFree: Release(); break;
            default: break;
        }
    } catch (...) {
        FModalResult = mrNone;
        if (TApplicationBase* app = VclApplication()) app->HandleException(this);
    }
}

void TCustomForm::Release() {
    // The window dies with a direct Free, and the posted message with it.
    if (FReleasePosted && FHandle) return;
    FReleasePosted = true;
    // Posting instead of freeing lets a handler of this form call Release and return before the
    // object goes. GetHandle is used because the message needs a window to arrive at.
    PostMessage(GetHandle(), CM_RELEASE, 0, 0);
}

void TCustomForm::CMRelease(TMessage&) {
    if (FFormState.Contains(fsModal)) {
        // Freeing a form inside its own modal loop would pull the loop from under
        // itself: end the loop first, the release follows it.
        FReleaseAfterModal = true;
        // A result the user has already chosen is kept.
        if (FModalResult == mrNone) FModalResult = mrCancel;
        return;
    }
    Free();
}

TModalResult TCustomForm::ShowModal() {
    if (FVisible || !FEnabled || FFormState.Contains(fsModal) || FFormStyle == fsMDIChild)
        throw EInvalidOperation("Cannot make a visible window modal");
    TApplicationBase* app = VclApplication();
    TScreenBase* scr = VclScreen();
    if (HWND cap = ::GetCapture()) {
        ::SendMessage(cap, WM_CANCELMODE, 0, 0);
        ::ReleaseCapture();
    }
    FFormState.Include(fsModal);
    HWND activeWindow = ::GetActiveWindow();
    TCustomForm* savedFocusedForm = scr ? scr->FFocusedForm : nullptr;
    if (scr) scr->FFocusedForm = this;
    std::vector<HWND> disabled = DisableTaskWindows(0);
    if (app) app->ModalStarted();
    TModalResult result = mrNone;
    auto finish = [&]() {
        EnableTaskWindows(disabled);
        if (scr && savedFocusedForm && std::find(scr->FForms.begin(), scr->FForms.end(), savedFocusedForm) != scr->FForms.end())
            scr->FFocusedForm = savedFocusedForm;
        else if (scr && scr->FFocusedForm == this)
            scr->FFocusedForm = nullptr;
        if (activeWindow && ::IsWindow(activeWindow)) ::SetActiveWindow(activeWindow);
        FFormState.Exclude(fsModal);
        if (app) app->ModalFinished();
        if (FReleaseAfterModal) {
            FReleaseAfterModal = false;
            FReleasePosted = false;
            Release();
        }
    };
    {
        auto undo = Finally([&] { finish(); });
        auto hide = Finally([&] { Hide(); });
        Show();
        ::SendMessage(GetHandle(), CM_ACTIVATE, 0, 0);
        FModalResult = mrNone;
        do {
            app->HandleMessage();
            if (app->GetTerminated())
                FModalResult = mrCancel;
            else if (FModalResult != mrNone)
                CloseModal();
        } while (FModalResult == mrNone);
        result = FModalResult;
        ::SendMessage(GetHandle(), CM_DEACTIVATE, 0, 0);
        if (::GetActiveWindow() != FHandle) activeWindow = 0;
    }
    return result;
}

void TCustomForm::SetFocus() {
    if (!FActive) {
        if (!(FVisible && FEnabled)) throw EInvalidOperation("Cannot focus a disabled or invisible window");
        SetWindowFocus();
    }
}

void TCustomForm::SetWindowFocus() {
    HWND h = FActiveControl ? FActiveControl->GetHandle() : GetHandle();
    if (h) ::SetFocus(h);
}

void TCustomForm::SetActiveControl(TWinControl* Control) {
    if (FActiveControl == Control) return;
    // A control must lie inside this form and be able to take the focus. The second test is
    // dropped while loading, when the form may not be ready to show. Null is accepted and clears
    // the active control.
    if (Control && !(Control != this && GetParentForm(Control) == this && (IsLoading() || Control->CanFocus())))
        throw EInvalidOperation("Cannot focus a disabled or invisible window");
    FActiveControl = Control;
    // On an inactive form the choice is just remembered; SetActive moves the real focus later.
    if (!IsLoading() && FActive) SetWindowFocus();
}

void TCustomForm::FocusControl(TWinControl* Control) {
    bool wasActive = FActive;
    SetActiveControl(Control);
    if (!wasActive) SetFocus();
}

// When a control is being removed, the focus record moves to its parent, so the next exit and
// enter walk does not start from a dying control. The active control is cleared in both cases.
void TCustomForm::DefocusControl(TWinControl* Control, bool Removing) {
    if (!Control) return;
    if (Removing && FFocusedControl && Control->ContainsControl(FFocusedControl)) FFocusedControl = Control->GetParent();
    if (FActiveControl && Control->ContainsControl(FActiveControl)) FActiveControl = nullptr;
}

bool TCustomForm::SetFocusedControl(TWinControl* Control) {
    ++FFocusCount;
    TScreenBase* scr = VclScreen();
    FActiveControl = Control != this ? Control : nullptr;
    if (scr) scr->FormFocused(this, Control);
    if (Control->FControlState.Contains(csFocusing)) return false;
    Control->FControlState.Include(csFocusing);
    auto sendFocus = [this](HWND h, UINT msg) {
        int count = FFocusCount;
        if (h) ::SendMessage(h, msg, 0, 0);
        return FFocusCount == count;
    };
    bool ok = true;
    {
        auto undo = Finally([&] { Control->FControlState.Exclude(csFocusing); });
        if (scr && scr->FFocusedForm != this) {
            if (TCustomForm* old = scr->FFocusedForm) {
                scr->FFocusedForm = nullptr;
                if (!sendFocus(old->FHandle, CM_DEACTIVATE)) ok = false;
            }
            if (ok) {
                scr->FFocusedForm = this;
                if (!sendFocus(FHandle, CM_ACTIVATE)) ok = false;
            }
        }
        if (ok) {
            if (!FFocusedControl) FFocusedControl = this;
            if (FFocusedControl != Control) {
                // Exit the controls that lose the focus, innermost first (the focus has
                // already moved), then enter the new ones from the outside in.
                while (ok && FFocusedControl && !FFocusedControl->ContainsControl(Control)) {
                    HWND h = FFocusedControl->FHandle;
                    FFocusedControl = FFocusedControl->GetParent();
                    if (!sendFocus(h, CM_EXIT)) ok = false;
                }
                while (ok && FFocusedControl != Control) {
                    TWinControl* temp = Control;
                    while (temp->GetParent() != FFocusedControl) temp = temp->GetParent();
                    FFocusedControl = temp;
                    if (!sendFocus(temp->FHandle, CM_ENTER)) ok = false;
                }
                if (ok) Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<LPARAM>(Control));
            }
        }
    }
    return ok;
}

void TCustomForm::SetActive(bool Value) {
    FActive = Value;
    if (Value) {
        // A form activated with no active control picks its first tab stop; if there is none,
        // SetWindowFocus focuses the form window.
        if (!FActiveControl && !IsDesigning()) FActiveControl = FindNextControl(nullptr, true, true, false);
        SetWindowFocus();
    }
}

void TCustomForm::WndProc(TMessage& Message) {
    switch (Message.Msg) {
        case WM_ACTIVATE:
        case WM_CLOSE:
        case CM_ACTIVATE:
        case CM_DEACTIVATE:
        case CM_RELEASE: break;
        case WM_SETFOCUS:
            // The form itself got the focus: hand it on to the active control.
            if (FActiveControl && FActiveControl != this && FActiveControl->HandleAllocated() && FActive) {
                ::SetFocus(FActiveControl->FHandle);
                return;
            }
            break;
        default: break;
    }
    TWinControl::WndProc(Message);
}

void TCustomForm::Dispatch(TMessage& Message) {
    switch (Message.Msg) {
        case WM_ACTIVATE: WMActivate(Message); break;
        case WM_CLOSE: WMClose(Message); break;
        case CM_ACTIVATE: CMActivate(Message); break;
        case CM_DEACTIVATE: CMDeactivate(Message); break;
        case CM_RELEASE: CMRelease(Message); break;
        default: TWinControl::Dispatch(Message); break;
    }
}

void TCustomForm::WMActivate(TMessage& Message) {
    // Not passed on: the default would focus the form window itself.
    SetActive(LOWORD(Message.WParam) != WA_INACTIVE);
}

void TCustomForm::WMClose(TMessage&) { Close(); }

void TCustomForm::CMActivate(TMessage&) {
    FFormState.Include(fsActivated);
    Activate();
}

void TCustomForm::CMDeactivate(TMessage&) {
    Deactivate();
    if (TScreenBase* scr = VclScreen()) scr->FormDeactivated(this);
}

void TCustomForm::WMSize(TMessage& Message) {
    // While the window is an icon, only SIZE_MINIMIZED changes the recorded state.
    if (FHandle && !IsIconic(FHandle)) {
        if (Message.WParam == SIZE_MAXIMIZED)
            FWindowState = wsMaximized;
        else if (Message.WParam == SIZE_RESTORED && FShowing)
            // A hidden form keeps the state it is to be shown in: moving or sizing
            // it before it shows must not forget that it is maximised.
            FWindowState = wsNormal;
    } else if (Message.WParam == SIZE_MINIMIZED) {
        FWindowState = wsMinimized;
    }
    TWinControl::WMSize(Message);
}

void TCustomForm::CMDialogKey(TMessage& Message) {
    // GetKeyState is negative while a key is down, so this means Alt is up. Below, the same test
    // makes Tab go forward unless Shift is held and leaves Ctrl+Tab to the base class.
    if (GetKeyState(VK_MENU) >= 0) {
        Word key = static_cast<Word>(Message.WParam);
        if (key == VK_TAB && GetKeyState(VK_CONTROL) >= 0) {
            SelectNext(FActiveControl, GetKeyState(VK_SHIFT) >= 0, true);
            Message.Result = 1;
            return;
        }
        // Arrow keys move among the controls of the active control's own parent and, unlike Tab,
        // do not ask for tab stops.
        if (key == VK_LEFT || key == VK_RIGHT || key == VK_UP || key == VK_DOWN) {
            if (FActiveControl && FActiveControl->GetParent()) {
                FActiveControl->GetParent()->SelectNext(FActiveControl, key == VK_RIGHT || key == VK_DOWN, false);
                Message.Result = 1;
            }
            return;
        }
    }
    TWinControl::CMDialogKey(Message);
}

// ---------------------------------------------------------------------------
// TApplicationBase

TApplicationBase::TApplicationBase(TComponent* AOwner) : TComponent(AOwner) {}

TApplicationBase::~TApplicationBase() = default;

void TApplicationBase::BeforeDestruction() {
    // The timer is stopped while its window still exists, because KillTimer needs the handle.
    StopHintTimer();
    if (FTimerWnd) {
        DeallocateHWnd(FTimerWnd);
        FTimerWnd = 0;
    }
    FreeAndNil(FHintWindow);
    TComponent::BeforeDestruction();
}

void TApplicationBase::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove) {
        if (AComponent == FMainForm) FMainForm = nullptr;
        if (AComponent == FHintWindow) FHintWindow = nullptr;
        if (AComponent == FHintControl) FHintControl = nullptr;
        if (AComponent == FMouseControl) FMouseControl = nullptr;
    }
}

void TApplicationBase::ControlDestroyed(TControl* Control) {
    if (Control == FMouseControl) FMouseControl = nullptr;
    if (Control == FHintControl) {
        FHintControl = nullptr;
        FHintActive = false;
        StopHintTimer();
        // Called directly because CancelHint does nothing once FHintControl is null.
        HideHint();
    }
    if (Control == FHintWindow) FHintWindow = nullptr;
    if (Control == FMainForm) FMainForm = nullptr;
}

void TApplicationBase::QueueAction(std::function<void()> Action) {
    // Empty functions are dropped here, since calling one later would throw.
    if (Action) FActions.push_back(std::move(Action));
}

void TApplicationBase::Terminate() {
    // FTerminated is not set yet. It becomes true when ProcessMessage takes WM_QUIT from the
    // queue, so messages posted earlier are still handled.
    PostQuitMessage(0);
}

// Offers a key to the control that has the focus before normal dispatch; a nonzero answer means it
// was used. Key releases and other key messages are not offered.
bool TApplicationBase::IsKeyMsg(TMsg& Msg) {
    if (Msg.message < WM_KEYFIRST || Msg.message > WM_KEYLAST) return false;
    TWinControl* c = FindControl(Msg.hwnd);
    if (!c) return false;
    UINT cn = 0;
    switch (Msg.message) {
        case WM_KEYDOWN: cn = CN_KEYDOWN; break;
        case WM_SYSKEYDOWN: cn = CN_SYSKEYDOWN; break;
        case WM_CHAR: cn = CN_CHAR; break;
        default: return false;
    }
    return c->Perform(cn, Msg.wParam, Msg.lParam) != 0;
}

bool TApplicationBase::ProcessMessage(TMsg& Msg) {
    if (!PeekMessage(&Msg, 0, 0, 0, PM_REMOVE)) return false;
    if (Msg.message == WM_QUIT) {
        FTerminated = true;
        return true;
    }
    bool handled = false;
    try {
        OnMessage(Msg, handled);
    } catch (...) {
        HandleException(this);
        // A message whose handler threw counts as handled and is not dispatched.
        handled = true;
    }
    // Keys, clicks and activation put an open hint away.
    switch (Msg.message) {
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN:
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_NCLBUTTONDOWN:
        case WM_NCRBUTTONDOWN:
        case WM_ACTIVATEAPP:
            if (FHintControl) CancelHint();
            break;
        default: break;
    }
    if (!handled) {
        bool consumed = false;
        try {
            consumed = IsKeyMsg(Msg);
        } catch (...) {
            HandleException(this);
            consumed = true;
        }
        // A key the control used is not translated either, so no WM_CHAR follows it.
        if (!consumed) {
            TranslateMessage(&Msg);
            DispatchMessage(&Msg);
        }
    }
    if (Msg.message == WM_MOUSEMOVE || Msg.message == WM_NCMOUSEMOVE) DoMouseIdle();
    return true;
}

// Empties the message queue, runs one queued action, then empties the queue again, until both are
// empty. Work added by an action is thus done in the same call, and an action that queues itself
// each time would keep this from returning.
void TApplicationBase::ProcessMessages() {
    TMsg msg;
    for (;;) {
        while (ProcessMessage(msg)) {
        }
        if (FActions.empty()) break;
        auto action = std::move(FActions.front());
        // Removed before it runs, so a message loop inside the action does not start it again.
        FActions.pop_front();
        try {
            action();
        } catch (...) {
            HandleException(this);
        }
    }
}

void TApplicationBase::HandleMessage() {
    TMsg msg;
    if (!ProcessMessage(msg)) Idle();
}

void TApplicationBase::Idle() {
    try {
        DoMouseIdle();
    } catch (...) {
        HandleException(this);
    }
    bool done = true;
    try {
        OnIdle(this, done);
    } catch (...) {
        HandleException(this);
    }
    // One action per idle pass, with no wait afterwards: the messages it causes are handled before
    // the next action.
    if (!FActions.empty()) {
        auto action = std::move(FActions.front());
        FActions.pop_front();
        try {
            action();
        } catch (...) {
            HandleException(this);
        }
        return;
    }
    // An OnIdle handler that sets done to false asks to be called again without waiting.
    if (!done) return;
    if (Clock::IsManual()) {
        // Nothing can arrive: time stands still and no action is queued. Waiting
        // would never end, so say so instead.
        throw EInvalidOperation("The message loop has nothing to wait for (manual clock, no queued action)");
    }
    WaitMessage();
}

void TApplicationBase::Run() {
    if (FMainForm) FMainForm->SetVisible(true);
    do {
        try {
            HandleMessage();
        } catch (...) {
            HandleException(this);
            // With a manual clock and nothing queued, Idle would throw the same exception on each
            // pass, so the loop ends. The probe leaves a waiting message in the queue.
            if (Clock::IsManual() && FActions.empty()) {
                TMsg probe;
                if (!PeekMessage(&probe, 0, 0, 0, PM_NOREMOVE)) break;
            }
        }
    } while (!FTerminated);
}

// Must be called from a catch block, since it rethrows the exception in flight to find its type;
// otherwise it returns. EAbort stays silent and has to be caught before Exception. Standard and
// unknown exceptions are wrapped, so OnException receives an Exception in those cases too.
void TApplicationBase::HandleException(TObject* Sender) {
    std::exception_ptr p = std::current_exception();
    if (!p) return;
    try {
        std::rethrow_exception(p);
    } catch (EAbort&) {
    } catch (Exception& E) {
        if (OnException)
            OnException(Sender, E);
        else
            ShowException(E);
    } catch (std::exception& e) {
        Exception E(e.what());
        if (OnException)
            OnException(Sender, E);
        else
            ShowException(E);
    } catch (...) {
        Exception E("Unknown exception");
        if (OnException)
            OnException(Sender, E);
        else
            ShowException(E);
    }
}

void TApplicationBase::ShowException(Exception& E) {
    String text = ReportText(E.Message);
    HWND owner = FMainForm && FMainForm->HandleAllocated() ? FMainForm->GetHandle() : FHandle;
    MessageBox(owner, text.c_str(), FTitle.c_str(), MB_OK | MB_ICONSTOP);
}

// ---------------------------------------------------------------------------
// Hints

void TApplicationBase::SetShowHint(bool Value) {
    if (FShowHint == Value) return;
    FShowHint = Value;
    if (Value) {
        THintWindowClass cls = GetHintWindowClass();
        if (cls && !FHintWindow) {
            FHintWindow = cls.Create(this);
            FHintWindow->SetColor(FHintColor);
        }
    } else {
        CancelHint();
        FreeAndNil(FHintWindow);
    }
}

void TApplicationBase::SetHint(const String& Value) {
    if (FHint == Value) return;
    FHint = Value;
    OnHint(this);
}

// Kind 1 shows a hint when the time is up and kind 2 hides it. Both share one timer, so starting
// either cancels the other. A negative delay counts as 0.
void TApplicationBase::StartHintTimer(int Value, int Kind) {
    StopHintTimer();
    if (!FTimerWnd) FTimerWnd = AllocateHWnd(TWndMethod(this, &TApplicationBase::HintTimerProc));
    if (!FTimerWnd) return;
    FTimerKind = Kind;
    if (SetTimer(FTimerWnd, 1, static_cast<UINT>(std::max(Value, 0)), nullptr) == 0) {
        FTimerKind = 0;
        // No timer: act at once rather than never.
        TMessage m{WM_TIMER, 1, 0, 0};
        HintTimerProc(m);
    }
}

void TApplicationBase::StopHintTimer() {
    if (FTimerWnd && FTimerKind) KillTimer(FTimerWnd, 1);
    FTimerKind = 0;
}

void TApplicationBase::HintTimerProc(TMessage& Message) {
    if (Message.Msg != WM_TIMER) {
        if (FTimerWnd) Message.Result = DefWindowProc(FTimerWnd, Message.Msg, Message.WParam, Message.LParam);
        return;
    }
    // Read before StopHintTimer, which resets it. Stopping makes the repeating window timer fire
    // once.
    int kind = FTimerKind;
    StopHintTimer();
    if (kind == 1) {
        POINT p;
        if (GetCursorPos(&p)) ActivateHint(p);
    } else if (kind == 2) {
        HideHint();
    }
}

void TApplicationBase::HintMouseMessage(TControl* Control, TMessage& Message) {
    if (!FShowHint || !Control) return;
    TWMMouse m(Message);
    TPoint screenPos;
    try {
        screenPos = Control->ClientToScreen(m.Pos());
    } catch (EInvalidOperation&) {
        return;
    }
    // The control under the mouse can differ from Control, for instance during a capture. From
    // there the search climbs to the nearest ancestor that shows hints.
    TControl* target = FindDragTarget(screenPos, true);
    TControl* hc = target;
    while (hc && !hc->GetShowHint()) hc = hc->GetParent();
    if (hc && hc->IsDesigning()) hc = nullptr;
    if (!hc) {
        CancelHint();
        return;
    }
    TPoint p = hc->ScreenToClient(screenPos);
    // Moves within the rectangle of the same control leave a shown or pending hint alone. When a
    // hint is already active, the next control uses the short pause.
    if (hc != FHintControl || !PtIn(FHintCursorRect, p)) {
        bool wasActive = FHintActive;
        int pause = wasActive ? FHintShortPause : FHintPause;
        hc->Perform(CM_HINTSHOWPAUSE, wasActive ? 1 : 0, reinterpret_cast<LPARAM>(&pause));
        CancelHint();
        // CancelHint has just cleared the flag. Putting it back keeps the short pause in force
        // while the mouse goes on to further controls.
        FHintActive = wasActive;
        FHintControl = hc;
        StartHintTimer(pause, 1);
    }
}

void TApplicationBase::ActivateHint(const TPoint& CursorPos) {
    // Looked up again, because the mouse may have moved on during the pause.
    TControl* target = FindDragTarget(CursorPos, true);
    TControl* hc = target;
    while (hc && !hc->GetShowHint()) hc = hc->GetParent();
    FHintControl = hc;
    StopHintTimer();
    if (!FHintControl || !FShowHint) {
        CancelHint();
        return;
    }
    THintInfo info;
    info.HintControl = FHintControl;
    info.HintPos = CursorPos;
    info.HintPos.y += GetCursorHeightMargin();
    TScreenBase* scr = VclScreen();
    info.HintMaxWidth = scr ? scr->GetWidth() : 1280;
    info.HintColor = FHintColor;
    info.CursorRect = FHintControl->GetClientRect();
    info.CursorPos = FHintControl->ScreenToClient(CursorPos);
    String hint;
    // The text comes from the nearest control upwards that has one, so a child without a hint of
    // its own shows its parent's.
    for (TControl* c = FHintControl; c; c = c->GetParent())
        if (!c->GetHint().empty()) {
            hint = c->GetHint();
            break;
        }
    info.HintStr = ShortHint(hint);
    info.HideTimeout = FHintHidePause;
    // The control may change the text, place, colour and times in info, or refuse with a nonzero
    // result. FHintControl is tested again afterwards, since the handler may have destroyed it.
    bool canShow = FHintControl->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info)) == 0;
    FHintActive = canShow && FHintControl;
    if (FHintActive && !info.HintStr.empty()) {
        if (!FHintWindow) {
            THintWindowClass cls = GetHintWindowClass();
            if (cls) FHintWindow = cls.Create(this);
        }
        if (FHintWindow) {
            FHintWindow->SetColor(info.HintColor);
            TRect r = FHintWindow->CalcHintRect(info.HintMaxWidth, info.HintStr, info.HintData);
            // The calculated rectangle is relative to the hint position: (0, 0, 80, 20) at (100,
            // 320) becomes (100, 320, 180, 340).
            r.left += info.HintPos.x;
            r.right += info.HintPos.x;
            r.top += info.HintPos.y;
            r.bottom += info.HintPos.y;
            FHintWindow->ActivateHintData(r, info.HintStr, info.HintData);
            FHintCursorRect = info.CursorRect;
            // A reshow time replaces the hide time: the control is asked again when it ends, so a
            // hint can follow changing content.
            if (info.ReshowTimeout > 0)
                StartHintTimer(info.ReshowTimeout, 1);
            else
                StartHintTimer(info.HideTimeout, 2);
            return;
        }
    }
    if (info.ReshowTimeout > 0)
        StartHintTimer(info.ReshowTimeout, 1);
    else
        CancelHint();
}

void TApplicationBase::HideHint() {
    // Only the window goes; the hint object stays for the next hint.
    if (FHintWindow && FHintWindow->HandleAllocated()) FHintWindow->ReleaseHandle();
}

void TApplicationBase::CancelHint() {
    if (FHintControl) {
        HideHint();
        FHintControl = nullptr;
        FHintActive = false;
        StopHintTimer();
    }
}

void TApplicationBase::DoMouseIdle() {
    POINT p;
    if (!GetCursorPos(&p)) return;
    TControl* target = FindDragTarget(p, true);
    if (target && target->IsDesigning()) target = nullptr;
    TControl* capture = GetCaptureControl();
    if (FMouseControl != target) {
        // While a control holds the capture, just that control is told that the mouse enters or
        // leaves it; others under the mouse get neither message.
        if ((FMouseControl && !capture) || (capture && FMouseControl == capture))
            FMouseControl->Perform(CM_MOUSELEAVE, 0, 0);
        FMouseControl = target;
        if ((FMouseControl && !capture) || (capture && FMouseControl == capture))
            FMouseControl->Perform(CM_MOUSEENTER, 0, 0);
    }
}

// ---------------------------------------------------------------------------
// TScreenBase

TScreenBase::TScreenBase(TComponent* AOwner) : TComponent(AOwner) {}

int TScreenBase::GetWidth() const { return GetSystemMetrics(SM_CXSCREEN); }
int TScreenBase::GetHeight() const { return GetSystemMetrics(SM_CYSCREEN); }

TRect TScreenBase::GetWorkAreaRect() const {
    RECT r;
    if (SystemParametersInfo(SPI_GETWORKAREA, 0, &r, 0)) return r;
    return Rect(0, 0, GetWidth(), GetHeight());
}

// Covers all monitors, so the origin can be negative: a second screen 1920 wide on the left gives
// l = -1920. Without these metrics the main screen is used.
TRect TScreenBase::GetDesktopRect() const {
    int w = GetSystemMetrics(SM_CXVIRTUALSCREEN), h = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    if (w <= 0 || h <= 0) return Rect(0, 0, GetWidth(), GetHeight());
    int l = GetSystemMetrics(SM_XVIRTUALSCREEN), t = GetSystemMetrics(SM_YVIRTUALSCREEN);
    return Bounds(l, t, w, h);
}

HCURSOR TScreenBase::GetCursors(int Index) {
    // Searched first, so a cursor given to SetCursors takes the place of the standard one. Loaded
    // cursors are kept here too, and an unknown index gets the arrow.
    for (auto& e : FCursorMap)
        if (e.first == Index) return e.second;
    const char* id = nullptr;
    switch (Index) {
        case crDefault:
        case crArrow: id = IDC_ARROW; break;
        case crNone: return 0;
        case crCross: id = IDC_CROSS; break;
        case crIBeam: id = IDC_IBEAM; break;
        case crSizeNESW: id = IDC_SIZENESW; break;
        case crSizeNS:
        case crVSplit: id = IDC_SIZENS; break;
        case crSizeNWSE: id = IDC_SIZENWSE; break;
        case crSizeWE:
        case crHSplit: id = IDC_SIZEWE; break;
        case crUpArrow: id = IDC_UPARROW; break;
        case crHourGlass:
        case crSQLWait: id = IDC_WAIT; break;
        case crNo:
        case crNoDrop: id = IDC_NO; break;
        case crAppStart: id = IDC_APPSTARTING; break;
        case crHelp: id = IDC_HELP; break;
        case crHandPoint: id = IDC_HAND; break;
        case crSizeAll: id = IDC_SIZEALL; break;
        default: id = IDC_ARROW; break;
    }
    HCURSOR h = LoadCursor(0, id);
    FCursorMap.emplace_back(Index, h);
    return h;
}

void TScreenBase::SetCursors(int Index, HCURSOR Handle) {
    for (auto& e : FCursorMap)
        if (e.first == Index) {
            e.second = Handle;
            return;
        }
    FCursorMap.emplace_back(Index, Handle);
}

void TScreenBase::SetCursor(TCursor Value) {
    if (FCursor == Value) return;
    FCursor = Value;
    ::SetCursor(GetCursors(Value == crDefault ? crArrow : Value));
}

void TScreenBase::AddForm(TCustomForm* Form) {
    if (std::find(FForms.begin(), FForms.end(), Form) == FForms.end()) FForms.push_back(Form);
}

// Clears the screen's pointers to the form and to a control on it, so later focus changes do not
// reach a destroyed object.
void TScreenBase::RemoveForm(TCustomForm* Form) {
    FForms.erase(std::remove(FForms.begin(), FForms.end(), Form), FForms.end());
    if (FActiveCustomForm == Form) FActiveCustomForm = nullptr;
    if (FActiveForm == Form) FActiveForm = nullptr;
    if (FFocusedForm == Form) FFocusedForm = nullptr;
    if (FActiveControl && GetParentForm(FActiveControl) == Form) FActiveControl = nullptr;
}

void TScreenBase::FormFocused(TCustomForm* Form, TWinControl* Control) {
    bool formChanged = FActiveCustomForm != Form;
    bool controlChanged = FActiveControl != Control;
    FActiveControl = Control;
    FActiveCustomForm = Form;
    FActiveForm = Form;
    auto it = std::find(FForms.begin(), FForms.end(), Form);
    if (it != FForms.end()) {
        // The list runs from the most recently focused form: [A, B, C] becomes [C, A, B] when C
        // gets the focus. A form not listed is not added.
        FForms.erase(it);
        FForms.insert(FForms.begin(), Form);
    }
    // The events come after the fields and the list are updated, so handlers see the new state.
    if (controlChanged) OnActiveControlChange(this);
    if (formChanged) OnActiveFormChange(this);
}

void TScreenBase::FormDeactivated(TCustomForm* Form) {
    if (FActiveForm == Form) {
        // The form stays the last active one until another takes over.
    }
}
