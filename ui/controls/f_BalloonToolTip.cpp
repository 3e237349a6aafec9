#include "f_BalloonToolTip.h"

#include <memory>

#include "ModuleLib.h"
#include "f_DebugIntf.h"

TBalloonPopup::~TBalloonPopup() {
    // A balloon left showing would outlive the object that owns its text.
    if (FShowing) LogExceptions("TBalloonPopup.Destroy", [this] { DoCloseBalloon(); });
}

void TBalloonPopup::PopupBalloon(const String& Text, const String& Title, int X, int Y) {
    // The host may use the work buffer during the call only.
    std::unique_ptr<uint8_t[]> Work(new uint8_t[100]());
    void* WorkAddress = Work.get();
    DoPopupBalloon(Text.c_str(), Title.c_str(), X, Y, HostBlock, HostValue, Timeout, &WorkAddress, IconKind,
                   HostFlag);
    FShowing = true;
}

void TBalloonPopup::PopupText(const String& Text, int X, int Y) {
    IconKind = 2;
    PopupBalloon(Text, String(), X, Y);
}

void TBalloonPopup::CloseBalloon() {
    DoCloseBalloon();
    FShowing = false;
}
