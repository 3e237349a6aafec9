// The standard hint window: a borderless top-most pop-up with a one-pixel frame and
// the hint text, shown by the application's hint machinery.
#pragma once

#include "Controls.h"

class THintWindow : public THintWindowBase {
public:
    explicit THintWindow(TComponent* AOwner);

    // Shows AHint in Rect (screen coordinates), kept on the desktop, without
    // taking the activation.
    void ActivateHint(const TRect& Rect, const String& AHint) override;
    // The window's size for AHint: the text broken at MaxWidth, plus the margins.
    TRect CalcHintRect(int MaxWidth, const String& AHint, void* AData) override;
    void ReleaseHandle() override;
    // True when the message ends a hint (a key, a click, the application losing
    // the activation).
    virtual bool IsHintMsg(const TMsg& Msg);

protected:
    void CreateParams(TCreateParams& Params) override;
    void Paint() override;
    // Draws the frame on a device context of the whole window.
    virtual void NCPaint(HDC DC);
    void Dispatch(TMessage& Message) override;
    void WMNCPaint(TMessage& Message) override;
    virtual void WMPrint(TMessage& Message);
    void WMNCHitTest(TMessage& Message) override;
    void CMTextChanged(TMessage& Message) override;
};

// Makes THintWindow the application's hint window class when it has none.
void InstallStandardHintWindowClass();
