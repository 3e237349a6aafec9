// Light-weight picture buttons (no window of their own) that draw PNG pictures with
// an alpha channel over whatever their parent shows beneath them: a button with one
// picture per mouse state, the same with a caption and a sticky Down state shared by
// a group, and a picture that shows one of three state pictures.
#pragma once

#include "Controls.h"
#include "Menus.h"
#include "PNGImage.h"
#include "StdCtrls.h"

// What the picture button and the state picture share: an icon over the picture, the
// picture's stretching, a focus control, and a parent that double-buffers so that the
// transparent painting does not flicker.
class TPNGPictureControl : public TGraphicControl {
public:
    int GetIconOffsetX() const { return FIconOffsetX; }
    void SetIconOffsetX(int Value) { SetIntRepaint(FIconOffsetX, Value); }
    int GetIconOffsetY() const { return FIconOffsetY; }
    void SetIconOffsetY(int Value) { SetIntRepaint(FIconOffsetY, Value); }
    // Bands kept unscaled when stretching; a negative value is stored as 0.
    int GetFixedHeight() const { return FFixedHeight; }
    void SetFixedHeight(int Value) { SetIntRepaint(FFixedHeight, Value < 0 ? 0 : Value); }
    int GetFixedWidth() const { return FFixedWidth; }
    void SetFixedWidth(int Value) { SetIntRepaint(FFixedWidth, Value < 0 ? 0 : Value); }
    bool GetStretch() const { return FStretch; }
    void SetStretch(bool Value);
    // Tile wins over Stretch.
    bool GetTile() const { return FTile; }
    void SetTile(bool Value);
    TControl* GetFocusControl() const { return FFocusControl; }
    void SetFocusControl(TControl* Value);

    void SetParent(TWinControl* AParent) override;

protected:
    TPNGPictureControl(TComponent* AOwner, bool AShowHint);

    void Notification(TComponent* AComponent, TOperation Operation) override;
    void IconChanged(TObject* Sender);
    void SetIntRepaint(int& Field, int Value);

    TControl* FFocusControl = nullptr;
    int FIconOffsetX = 0, FIconOffsetY = 0;
    int FFixedHeight = 0, FFixedWidth = 0;
    bool FStretch = false;
    bool FTile = false;
};

class TPNGImageButton : public TPNGPictureControl {
public:
    explicit TPNGImageButton(TComponent* AOwner);
    ~TPNGImageButton() override;

    // Setting a picture copies it into the control's own picture.
    TPNGObject* GetPngImg() const { return FPngImg; }
    void SetPngImg(TPNGObject* Value) { FPngImg->Assign(Value); }
    TPNGObject* GetPngOver() const { return FPngOver; }
    void SetPngOver(TPNGObject* Value) { FPngOver->Assign(Value); }
    TPNGObject* GetPngDown() const { return FPngDown; }
    void SetPngDown(TPNGObject* Value) { FPngDown->Assign(Value); }
    TPNGObject* GetPngUp() const { return FPngUp; }
    void SetPngUp(TPNGObject* Value) { FPngUp->Assign(Value); }
    TPNGObject* GetPngDisabled() const { return FPngDisabled; }
    void SetPngDisabled(TPNGObject* Value) { FPngDisabled->Assign(Value); }
    TPicture* GetIcon() const { return FIcon; }
    void SetIcon(TPicture* Value) { FIcon->Assign(Value); }
    TPicture* GetPopupArrow() const { return FPopupArrow; }
    void SetPopupArrow(TPicture* Value) { FPopupArrow->Assign(Value); }

    int GetPopupArrowOffsetX() const { return FPopupArrowOffsetX; }
    void SetPopupArrowOffsetX(int Value) { SetIntRepaint(FPopupArrowOffsetX, Value); }
    int GetPopupArrowOffsetY() const { return FPopupArrowOffsetY; }
    void SetPopupArrowOffsetY(int Value) { SetIntRepaint(FPopupArrowOffsetY, Value); }
    // Assigning a menu repaints (the drop-down arrow shows while one is attached).
    void SetPopupMenu(TPopupMenu* Value);

    // The state picture being shown (one of the control's own), or nil.
    TPNGObject* GetCurrentPicture() const { return FCurrent; }

    TNotifyEvent OnPictureChange;

protected:
    void Paint() override;
    void Click() override;
    void DblClick() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void CMMouseEnter(TMessage& Message) override;
    void CMMouseLeave(TMessage& Message) override;
    void CMEnabledChanged(TMessage& Message) override;

    void PictureChanged(TObject* Sender);
    // PngDisabled := PngImg at a third of its opacity.
    void MakeDisabledPng();
    // Makes Picture current; true when that changed the current picture.
    bool SetCurrent(TPNGObject* Picture);
    void NotifyParentMouse(UINT Msg);

    TPNGObject* FPngImg;
    TPNGObject* FPngOver;
    TPNGObject* FPngDown;
    TPNGObject* FPngUp;
    TPNGObject* FPngDisabled;
    TPicture* FIcon;
    TPicture* FPopupArrow;
    TPNGObject* FCurrent = nullptr;
    int FPopupArrowOffsetX = 0, FPopupArrowOffsetY = 0;
    bool FPainting = false;
};

class TPNGImageButtonEx : public TPNGImageButton {
public:
    explicit TPNGImageButtonEx(TComponent* AOwner);

    int GetFontSpace() const { return FFontSpace; }
    void SetFontSpace(int Value) { SetIntRepaint(FFontSpace, Value); }
    bool GetDown() const { return FDown; }
    // Does not change the current picture; a button that goes down releases the
    // others of its group.
    void SetDown(bool Value);
    int GetGroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int Value) { FGroupIndex = Value; }
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    String GetCaption() { return TControl::GetCaption(); }
    void SetCaption(const String& Text);
    int GetCaptionOffsetX() const { return FCaptionOffsetX; }
    void SetCaptionOffsetX(int Value) { SetIntRepaint(FCaptionOffsetX, Value); }
    int GetCaptionOffsetY() const { return FCaptionOffsetY; }
    void SetCaptionOffsetY(int Value) { SetIntRepaint(FCaptionOffsetY, Value); }

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void CMMouseEnter(TMessage& Message) override;
    void CMMouseLeave(TMessage& Message) override;
    void ReleaseGroup();
    void ResetToPngImg();

    int FFontSpace = 0;
    bool FDown = false;
    int FGroupIndex = 0;
    TAlignment FAlignment = taCenter;
    int FCaptionOffsetX = 0, FCaptionOffsetY = 0;
};

class TPNGImageState : public TPNGPictureControl {
public:
    explicit TPNGImageState(TComponent* AOwner);
    ~TPNGImageState() override;

    TPNGObject* GetPngState1() const { return FPngState1; }
    void SetPngState1(TPNGObject* Value) { SetStatePicture(FPngState1, Value); }
    TPNGObject* GetPngState2() const { return FPngState2; }
    void SetPngState2(TPNGObject* Value) { SetStatePicture(FPngState2, Value); }
    TPNGObject* GetPngState3() const { return FPngState3; }
    void SetPngState3(TPNGObject* Value) { SetStatePicture(FPngState3, Value); }
    TPNGObject* GetStateDisabled() const { return FStateDisabled; }
    void SetStateDisabled(TPNGObject* Value) { FStateDisabled->Assign(Value); }
    TPicture* GetIcon() const { return FIcon; }
    void SetIcon(TPicture* Value) { FIcon->Assign(Value); }
    // 2 and 3 select PngState2 and PngState3, anything else PngState1; the choice
    // takes effect only when the chosen picture has a width.
    int GetStateIndex() const { return FStateIndex; }
    void SetStateIndex(int Value);

    TPNGObject* GetCurrentPicture() const { return FCurrent; }

    TNotifyEvent OnPictureChange;

protected:
    void Paint() override;
    void Click() override;
    void DblClick() override;
    void Dispatch(TMessage& Message) override;

    void PictureChanged(TObject* Sender);
    void SetCurrent(TPNGObject* Picture);
    void SetStatePicture(TPNGObject* Target, TPNGObject* Value);

    TPNGObject* FPngState1;
    TPNGObject* FPngState2;
    TPNGObject* FPngState3;
    TPNGObject* FStateDisabled;
    TPicture* FIcon;
    TPNGObject* FCurrent = nullptr;
    int FStateIndex = 1;
    bool FPainting = false;
};

// The painting of the picture controls, shared and open to tests.
namespace vrel_imagebutton {
// A picture holds an image when it is not empty and has a width.
bool HoldsImage(const TPNGObject* P);
// Where an unstretched picture of PW x PH goes in a client area of CW x CH: centred,
// an odd spare pixel to the left and top, the right and bottom edges cut at the client.
TRect CentredRect(int CW, int CH, int PW, int PH);
// The three bands of one direction: source and target ranges [from, to) of the
// leading band, the scaled middle and the trailing band; false when the picture is
// not sliced in that direction (no band, a band of half the target or more, or a
// picture no larger than both bands).
struct TSlices {
    int Src[4];
    int Dst[4];
};
bool ThreeSlices(int Fixed, int SrcSize, int DstSize, TSlices& Out);
// The picture P stretched to W x H keeping the fixed bands; a new picture owned by
// the caller, or nil when no slicing applies (P is then stretched whole).
TPNGObject* SlicePicture(TPNGObject* P, int FixedWidth, int FixedHeight, int W, int H);
}  // namespace vrel_imagebutton
