// A thin object over the host's balloon window: keeps the values every balloon call
// passes along and closes, when it goes, a balloon it showed.
#pragma once

#include <cstdint>

#include "System.h"

class TBalloonPopup : public TObject {
public:
    TBalloonPopup() = default;
    ~TBalloonPopup() override;

    // Shows Text (with Title, empty for none) at the screen point (X, Y).
    void PopupBalloon(const String& Text, const String& Title, int X, int Y);
    // As PopupBalloon without a title, with the icon kind 2 (which stays).
    void PopupText(const String& Text, int X, int Y);
    void CloseBalloon();

    // True between a shown balloon and CloseBalloon.
    bool GetShowing() const { return FShowing; }

    uint8_t IconKind = 0;
    uint8_t HostFlag = 1;
    uint8_t HostBlock[16] = {};
    int32_t HostValue = 0;
    int32_t Timeout = 5000;

private:
    bool FShowing = false;
};
