// The soft drop shadow of a borderless top-level form: a layered pop-up, 16 pixels
// larger on every side, kept directly below its owner in the Z order. It learns
// everything by hooking the owner's window procedure. The image is assembled from a
// small blurred template (corners and edge strips); only an owner with a complex
// window region gets a full-size blur of its shape.
#pragma once

#include <cstdint>

#include "FormsImpl.h"
#include "Timers.h"

class TFormShadow : public TWinControl {
public:
    explicit TFormShadow(TComponent* AOwner);
    ~TFormShadow() override;
    void BeforeDestruction() override;

    virtual void SetActive(bool Value);
    virtual void SetOwnerForm(TCustomForm* Form);
    virtual void SetOffset(int Value);
    virtual void SetShadowColor(TColor Value);
    virtual void SetBlurPasses(int Value);

    bool GetActive() const { return FActive; }
    bool GetRequestedActive() const { return FRequestedActive; }
    TCustomForm* GetOwnerForm() const { return FOwnerForm; }
    int GetOffset() const { return FOffset; }
    TColor GetShadowColor() const { return FShadowColor; }
    int GetBlurPasses() const { return FBlurPasses; }
    bool GetWatching() const { return FWatching; }
    bool GetRegionMode() const { return FRegionMode; }
    // The image last pushed to the layered window (owner size + 32 on each axis).
    TBitmap* GetShadowBitmap() const { return FShadowBitmap; }
    TTimer* GetTimer() const { return FTimer; }

    // The shadow of a rectangle, from the template: premultiplied 32-bit pixels.
    // Public for the drawing tests; the hook calls it with the owner's sizes.
    virtual void BuildRectShadow(int W, int H);

    // (i * j) div 255.
    static uint8_t Premultiply(uint8_t I, uint8_t J);

protected:
    void CreateParams(TCreateParams& Params) override;
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void WMNCHitTest(TMessage& Message) override;

    virtual void OwnerWndProc(TMessage& Message);
    virtual void OwnerWMSize(TMessage& Message);
    virtual void PaintOwner(TBitmap* Image);
    virtual void Blur(TBitmap* Image, int Passes);
    virtual void BuildRegionShadow();
    virtual void TouchOwner(UINT Flags);
    virtual void ActivateTimer(TObject* Sender);
    virtual void CopyTimer(TObject* Sender);
    virtual void CopyOwnerImage();
    virtual void StartRefresh();

    void WatchdogTimer(TObject* Sender);
    void ShowShadow(bool Visible);
    void UpdateShadow();
    void OwnerPosChanging(WINDOWPOS& Pos);
    void OwnerPosChanged(WINDOWPOS& Pos);
    void PlaceShadow(int X, int Y);
    // Moves a current image to the owner's place and offset.
    void MoveToOwner();
    void PassOn(TMessage& Message);
    bool OwnerHasWindow() const;
    bool OwnerShowing() const;
    bool OwnerTopLevel() const;
    bool TransparentColorChanged() const;
    void PremultiplyPixel(uint8_t* P) const { PremultiplyPixel(P, FShadowColor); }
    static void PremultiplyPixel(uint8_t* P, TColor Color);

private:
    TCustomForm* FOwnerForm = nullptr;
    uint32_t FPendingFlags = SWP_SHOWWINDOW;
    bool FActive = false;
    bool FRequestedActive = false;
    TTimer* FTimer = nullptr;
    int32_t FOffset = 0;
    TColor FShadowColor = 0;
    TWndMethod FOldWndProc;
    TColor FOwnerTransparentColorValue = 0;
    HRGN FRegion = 0;
    TBitmap* FShadowBitmap = nullptr;
    TBitmap* FTemplate = nullptr;
    BLENDFUNCTION FBlend{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    bool FNeedsRebuild = true;
    TBitmap* FOwnerImage = nullptr;
    int32_t FBuiltWidth = 0;
    int32_t FBuiltHeight = 0;
    bool FWatching = false;
    HWND FOwnerHandle = 0;
    bool FRegionMode = false;
    int32_t FBlurPasses = 2;
    TColor FTemplateColor = 0;  // the colour the template was made with
};
