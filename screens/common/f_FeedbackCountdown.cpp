/*
 * Starts and advances a countdown whose only counter is the caller's WaitSeconds, which both
 * functions take by reference and change. The tick that ends it stops the timer and reloads the
 * wait from the settings.
 */
#include "f_FeedbackCountdown.h"

#include "DateTime.h"
#include "SysUtils.h"
#include "f_UIIntf.h"

namespace {

int WaitFromSettings() {
    IntfPtr<IFeedbackSettings> Settings = FeedbackSettings();
    return Settings ? Settings->GetFeedbackWaitSeconds() : 0;
}

}  // namespace

void StartFeedbackCountdown(int& WaitSeconds, TControl* FeedbackButton, TTimer* Timer) {
    WaitSeconds = WaitFromSettings();
    if (IntfPtr<IFeedbackState> State = FeedbackState()) State->SetLastRequestTime(Now());
    FeedbackButton->SetEnabled(false);
    // A running countdown starts again from the full wait, a second from now.
    Timer->SetEnabled(false);
    Timer->SetEnabled(true);
}

void FeedbackCountdownTick(int& WaitSeconds, TLabel* Seconds, TControl* SendButton, TControl* FeedbackButton,
                           TTimer* Timer) {
    // The count drops before it is shown: a wait of 3 shows 2, 1, 0, and the fourth tick reaches
    // -1 and enables the buttons. A wait of 0 ends on the first tick.
    --WaitSeconds;
    if (WaitSeconds >= 0) {
        Seconds->SetCaption(IntToStr(WaitSeconds));
        FeedbackButton->SetEnabled(false);
        return;
    }
    Seconds->SetCaption(String());
    SendButton->SetEnabled(true);
    FeedbackButton->SetEnabled(true);
    WaitSeconds = WaitFromSettings();
    Timer->SetEnabled(false);
}
