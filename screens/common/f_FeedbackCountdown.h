// The get-feedback countdown of the two declaration pages: after a send or a fetch
// "获取反馈" stays disabled while a one-second timer counts the host's feedback wait
// down in a label; one tick after 0 is shown the label empties and both commands are
// enabled again. The page keeps the seconds left (its WaitSeconds field).
#pragma once

#include "Controls.h"
#include "ExtCtrls.h"
#include "StdCtrls.h"

// The wait from the host's feedback settings (0 without them), the request time to
// the host's feedback state, FeedbackButton disabled; a running countdown starts over.
void StartFeedbackCountdown(int& WaitSeconds, TControl* FeedbackButton, TTimer* Timer);
// One tick of Timer.
void FeedbackCountdownTick(int& WaitSeconds, TLabel* Seconds, TControl* SendButton, TControl* FeedbackButton,
                           TTimer* Timer);
