// TTimer: fires OnTimer every Interval milliseconds while Enabled, from the message
// loop of the thread that made it. Changing Interval, Enabled or OnTimer restarts
// the count, also from inside OnTimer.
#pragma once

#include "Controls.h"

class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* AOwner);
    ~TTimer() override;
    void BeforeDestruction() override;

    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool Value);
    Cardinal GetInterval() const { return FInterval; }
    void SetInterval(Cardinal Value);
    const TNotifyEvent& GetOnTimer() const { return FOnTimer; }
    void SetOnTimer(TNotifyEvent Value);

protected:
    virtual void Timer();

private:
    void UpdateTimer();
    void WndProc(TMessage& Msg);
    bool FEnabled = true;
    Cardinal FInterval = 1000;
    TNotifyEvent FOnTimer;
    HWND FWindowHandle = 0;
};
