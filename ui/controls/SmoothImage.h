// An image control that shows another image control's picture resampled to its own
// size with a chosen filter; without a source it is a plain image control.
#pragma once

#include "ExtCtrls.h"

enum class TDrawMethod { Box, Triangle, Hermite, Bell, B_Spline, Lanczos3, Mitchell };

class TSmoothImage : public TImage {
public:
    explicit TSmoothImage(TComponent* AOwner);

    TDrawMethod GetDrawMethod() const { return FDrawMethod; }
    void SetDrawMethod(TDrawMethod Value);
    // Not owned; cleared when the source is freed.
    TImage* GetSrcImage() const { return FSrcImage; }
    void SetSrcImage(TImage* Value);

    // True while the own picture does not hold the current resample of the source.
    bool GetNeedsResample() const { return FNeedsResample; }

protected:
    void Paint() override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    // Resamples the source into the own picture when the size, the source or the
    // filter changed since the last time.
    void ResampleIfNeeded();

private:
    void Changed();
    TDrawMethod FDrawMethod = TDrawMethod::Box;
    TImage* FSrcImage = nullptr;
    bool FNeedsResample = true;
};
