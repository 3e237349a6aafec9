/*
 * Runs a periodic timer on a window handle of its own, whose messages go to WndProc. The setters
 * call UpdateTimer, which kills the running timer and starts a new one only while the interval is
 * nonzero, the timer is enabled, a handler is set and destruction has not begun. WM_TIMER then
 * leads through Timer to the handler.
 */
#include "Timers.h"

#include "FormsImpl.h"

TTimer::TTimer(TComponent* AOwner) : TComponent(AOwner) {
    FWindowHandle = AllocateHWnd(TWndMethod(this, &TTimer::WndProc));
}

TTimer::~TTimer() {
    if (FWindowHandle) {
        KillTimer(FWindowHandle, 1);
        DeallocateHWnd(FWindowHandle);
        FWindowHandle = 0;
    }
}

void TTimer::BeforeDestruction() {
    FEnabled = false;
    UpdateTimer();
    TComponent::BeforeDestruction();
}

void TTimer::UpdateTimer() {
    if (!FWindowHandle) return;
    KillTimer(FWindowHandle, 1);
    if (FInterval != 0 && FEnabled && FOnTimer && !IsDestroying()) {
        if (SetTimer(FWindowHandle, 1, FInterval, nullptr) == 0)
            throw EOutOfResources("Not enough timers available");
    }
}

void TTimer::SetEnabled(bool Value) {
    if (Value == FEnabled) return;
    FEnabled = Value;
    UpdateTimer();
}

void TTimer::SetInterval(Cardinal Value) {
    if (Value == FInterval) return;
    FInterval = Value;
    UpdateTimer();
}

void TTimer::SetOnTimer(TNotifyEvent Value) {
    FOnTimer = std::move(Value);
    UpdateTimer();
}

void TTimer::WndProc(TMessage& Msg) {
    if (Msg.Msg == WM_TIMER) {
        // No exception may leave the window procedure, so it goes to the application object, or is
        // dropped when there is none.
        try {
            Timer();
        } catch (...) {
            if (TApplicationBase* app = VclApplication()) app->HandleException(this);
        }
        return;
    }
    if (FWindowHandle) Msg.Result = DefWindowProc(FWindowHandle, Msg.Msg, Msg.WParam, Msg.LParam);
}

void TTimer::Timer() {
    // The handler may replace itself (or free this timer's event): call a copy.
    TNotifyEvent handler = FOnTimer;
    if (FEnabled && handler) handler(this);
}
