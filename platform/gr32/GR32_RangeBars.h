// Range bars: a scroll bar over a content of Range pixels of which the bar's own
// length (or Window, when set) is in view. Position is the first pixel in view,
// kept between 0 and Range minus the window; every change of it, by the user or by
// code, fires OnChange.
#pragma once

#include "Controls.h"

#ifndef TALVENOR_HAVE_TSCROLLBARKIND
#define TALVENOR_HAVE_TSCROLLBARKIND 1
enum TScrollBarKind { sbHorizontal, sbVertical };
#endif

enum TRBBackgnd { bgPattern, bgSolid };

class TArrowBar : public TCustomControl {
public:
    explicit TArrowBar(TComponent* AOwner);

    TScrollBarKind GetKind() const { return FKind; }
    // Swaps width and height, as turning the bar does.
    void SetKind(TScrollBarKind Value);
    TRBBackgnd GetBackgnd() const { return FBackgnd; }
    void SetBackgnd(TRBBackgnd Value);
    bool GetShowArrows() const { return FShowArrows; }
    void SetShowArrows(bool Value);
    bool GetShowHandleGrip() const { return FShowHandleGrip; }
    void SetShowHandleGrip(bool Value);
    TBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    TColor GetHandleColor() const { return FHandleColor; }
    void SetHandleColor(TColor Value);

    // Every change of the position.
    TNotifyEvent OnChange;
    // Changes made by the user (mouse) only, after OnChange.
    TNotifyEvent OnUserChange;

protected:
    enum class TZone { None, BtnLow, TrackLow, Handle, TrackHigh, BtnHigh };
    // Length along the bar and thickness across it (client pixels).
    int Length();
    int Thickness();
    int ButtonSize();
    virtual TRect GetHandleRect() = 0;
    TZone ZoneAt(int X, int Y);
    void Paint() override;

    TScrollBarKind FKind = sbHorizontal;
    TRBBackgnd FBackgnd = bgPattern;
    bool FShowArrows = true;
    bool FShowHandleGrip = false;
    TBorderStyle FBorderStyle = bsSingle;
    TColor FHandleColor = clBtnShadow;
};

class TRangeBar : public TArrowBar {
public:
    explicit TRangeBar(TComponent* AOwner);

    int GetRange() const { return FRange; }
    // Keeps the position inside the new range (firing OnChange when it moves).
    void SetRange(int Value);
    float GetPosition() const { return FPosition; }
    void SetPosition(float Value);
    int GetIncrement() const { return FIncrement; }
    void SetIncrement(int Value) { FIncrement = Value < 1 ? 1 : Value; }
    // Pixels in view; 0 (the default) means the bar's own length.
    int GetWindow() const { return FWindow; }
    void SetWindow(int Value);
    int GetEffectiveWindow();

protected:
    TRect GetHandleRect() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void Resize() override;

private:
    void AdjustPosition();
    void UserSetPosition(float Value);
    int FRange = 0;
    float FPosition = 0;
    int FIncrement = 8;
    int FWindow = 0;
    bool FDragging = false;
    int FDragStart = 0;
    float FDragStartPos = 0;
};
