#include "f_VrelImageButton.h"

#include <algorithm>
#include <memory>

#include "Owned.h"
#include "SetField.h"
#include "Windows.h"

namespace vrel_imagebutton {

bool HoldsImage(const TPNGObject* P) { return P && !P->GetEmpty() && P->GetWidth() > 0; }

TRect CentredRect(int CW, int CH, int PW, int PH) {
    TRect r;
    r.left = std::max(CW - PW + 1, 0) / 2;
    r.top = std::max(CH - PH + 1, 0) / 2;
    r.right = std::min(r.left + PW, CW);
    r.bottom = std::min(r.top + PH, CH);
    return r;
}

bool ThreeSlices(int Fixed, int SrcSize, int DstSize, TSlices& Out) {
    // A picture no larger than both bands would need an inverted middle: it is
    // stretched whole instead.
    if (Fixed <= 0 || 2 * Fixed >= DstSize || 2 * Fixed >= SrcSize) return false;
    Out.Src[0] = 0;
    Out.Src[1] = Fixed;
    Out.Src[2] = SrcSize - Fixed;
    Out.Src[3] = SrcSize;
    Out.Dst[0] = 0;
    Out.Dst[1] = Fixed;
    Out.Dst[2] = DstSize - Fixed;
    Out.Dst[3] = DstSize;
    return true;
}

namespace {

}  // namespace

TPNGObject* SlicePicture(TPNGObject* P, int FixedWidth, int FixedHeight, int W, int H) {
    TOwned<TPNGObject> v, h;
    TPNGObject* cur = P;
    TSlices s;
    if (ThreeSlices(FixedHeight, cur->GetHeight(), H, s)) {
        v.reset(New<TPNGObject>(COLOR_RGBALPHA, Byte(8), cur->GetWidth(), H));
        v->CreateAlpha();
        const int pw = cur->GetWidth();
        for (int i = 0; i < 3; ++i)
            cur->DrawToPng(v.get(), Rect(0, s.Dst[i], pw, s.Dst[i + 1]), Rect(0, s.Src[i], pw, s.Src[i + 1]));
        cur = v.get();
    }
    if (ThreeSlices(FixedWidth, cur->GetWidth(), W, s)) {
        h.reset(New<TPNGObject>(COLOR_RGBALPHA, Byte(8), W, cur->GetHeight()));
        h->CreateAlpha();
        const int ph = cur->GetHeight();
        for (int i = 0; i < 3; ++i)
            cur->DrawToPng(h.get(), Rect(s.Dst[i], 0, s.Dst[i + 1], ph), Rect(s.Src[i], 0, s.Src[i + 1], ph));
        return h.release();
    }
    return v.release();
}

namespace {

void DashedFrame(TCanvas* C, int W, int H) {
    C->GetPen()->SetColor(clBlack);
    C->GetPen()->SetStyle(psDash);
    C->GetBrush()->SetStyle(bsClear);
    C->Rectangle(0, 0, W, H);
    C->GetBrush()->SetStyle(bsSolid);
    C->GetPen()->SetStyle(psSolid);
}

struct TPaintSettings {
    bool Stretch = false;
    bool Tile = false;
    int FixedWidth = 0;
    int FixedHeight = 0;
    TGraphic* Arrow = nullptr;  // drawn when set
    int ArrowX = 0, ArrowY = 0;
    TGraphic* Icon = nullptr;
    int IconX = 0, IconY = 0;
    bool Designing = false;
};

// What both controls take from their own settings for painting.
TPaintSettings PictureSettings(const TPNGPictureControl* C, TGraphic* Icon) {
    TPaintSettings s;
    s.Stretch = C->GetStretch();
    s.Tile = C->GetTile();
    s.FixedWidth = C->GetFixedWidth();
    s.FixedHeight = C->GetFixedHeight();
    s.Icon = Icon;
    s.IconX = C->GetIconOffsetX();
    s.IconY = C->GetIconOffsetY();
    s.Designing = C->IsDesigning();
    return s;
}

// Painting can come back in through the parent's redraw: only the outer call draws.
class TPaintOnce {
public:
    explicit TPaintOnce(bool& Flag) : FFlag(Flag), FOuter(!Flag) { FFlag = true; }
    ~TPaintOnce() {
        if (FOuter) FFlag = false;
    }
    TPaintOnce(const TPaintOnce&) = delete;
    TPaintOnce& operator=(const TPaintOnce&) = delete;
    explicit operator bool() const { return FOuter; }

private:
    bool& FFlag;
    bool FOuter;
};

// The off-screen picture of a control: the parent's pixels beneath it, the state
// picture, the arrow and the icon. Owned by the caller.
TBitmap* BuildBuffer(TControl* Control, TCanvas* Canvas, TPNGObject* P, const TPaintSettings& S) {
    const int W = Control->GetWidth(), H = Control->GetHeight();
    TRect client = Control->GetClientRect();
    TOwned<TBitmap> buf(New<TBitmap>());
    buf->SetPixelFormat(pf32bit);
    buf->SetSize(W, H);
    TCanvas* bc = buf->GetCanvas();
    bc->CopyRect(client, Canvas, client);

    if (S.Tile) {
        // Repeated draws keep the picture's alpha, which a pattern brush would lose.
        for (int y = client.top; y < client.bottom; y += P->GetHeight())
            for (int x = client.left; x < client.right; x += P->GetWidth()) bc->Draw(x, y, P);
    } else if (S.Stretch) {
        TOwned<TPNGObject> sliced(SlicePicture(P, S.FixedWidth, S.FixedHeight, client.Width(), client.Height()));
        bc->StretchDraw(client, sliced ? sliced.get() : P);
    } else {
        // A picture larger than the control keeps its size and is cut at the client area.
        TRect r = CentredRect(client.Width(), client.Height(), P->GetWidth(), P->GetHeight());
        bc->Draw(client.left + r.left, client.top + r.top, P);
    }
    if (S.Arrow && !S.Arrow->GetEmpty()) {
        int x = W - S.Arrow->GetWidth() - 5 + S.ArrowX;
        int y = (H - S.Arrow->GetHeight()) / 2 + S.ArrowY;
        bc->Draw(x, y, S.Arrow);
    }
    if (S.Icon && !S.Icon->GetEmpty()) {
        int x = (W - S.Icon->GetWidth()) / 2 + S.IconX;
        int y = (H - S.Icon->GetHeight()) / 2 + S.IconY;
        bc->Draw(x, y, S.Icon);
    }
    if (S.Designing) DashedFrame(bc, W, H);
    return buf.release();
}

}  // namespace
}  // namespace vrel_imagebutton

using namespace vrel_imagebutton;

// ---------------------------------------------------------------------------
// TPNGPictureControl

TPNGPictureControl::TPNGPictureControl(TComponent* AOwner, bool AShowHint) : TGraphicControl(AOwner) {
    FControlStyle = (FControlStyle + TControlStyle{csCaptureMouse, csReplicatable}) - TControlStyle{csOpaque};
    FAutoSize = true;
    FWidth = 50;
    FHeight = 50;
    FCanvas->GetBrush()->SetColor(clBtnFace);
    FShowHint = AShowHint;
}

void TPNGPictureControl::SetIntRepaint(int& Field, int Value) {
    SetField(Field, Value, [this] { Repaint(); });
}

void TPNGPictureControl::SetStretch(bool Value) {
    SetField(FStretch, Value, [this] { Repaint(); });
}

void TPNGPictureControl::SetTile(bool Value) {
    SetField(FTile, Value, [this] { Repaint(); });
}

void TPNGPictureControl::SetFocusControl(TControl* Value) {
    if (FFocusControl == Value) return;
    if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
    FFocusControl = Value;
    if (Value) Value->FreeNotification(this);
}

void TPNGPictureControl::Notification(TComponent* AComponent, TOperation Operation) {
    TGraphicControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

void TPNGPictureControl::SetParent(TWinControl* AParent) {
    TGraphicControl::SetParent(AParent);
    if (AParent) AParent->SetDoubleBuffered(true);
}

void TPNGPictureControl::IconChanged(TObject*) { Repaint(); }

// ---------------------------------------------------------------------------
// TPNGImageButton

TPNGImageButton::TPNGImageButton(TComponent* AOwner)
    : TPNGPictureControl(AOwner, false),
      FPngImg(New<TPNGObject>()),
      FPngOver(New<TPNGObject>()),
      FPngDown(New<TPNGObject>()),
      FPngUp(New<TPNGObject>()),
      FPngDisabled(New<TPNGObject>()),
      FIcon(New<TPicture>()),
      FPopupArrow(New<TPicture>()) {
    for (TPNGObject* p : {FPngImg, FPngOver, FPngDown, FPngUp, FPngDisabled})
        p->OnChange = TNotifyEvent(this, &TPNGImageButton::PictureChanged);
    FIcon->OnChange = TNotifyEvent(this, &TPNGImageButton::IconChanged);
    FPopupArrow->OnChange = TNotifyEvent(this, &TPNGImageButton::IconChanged);
}

TPNGImageButton::~TPNGImageButton() {
    FCurrent = nullptr;
    try {
        for (TObject* o : std::initializer_list<TObject*>{FPngImg, FPngOver, FPngDown, FPngUp, FPngDisabled, FIcon,
                                                          FPopupArrow})
            o->Free();
    } catch (Exception& E) {
        OutputDebugString(("[TPNGImageButton.Destroy]" + E.Message).c_str());
    } catch (...) {
        OutputDebugString("[TPNGImageButton.Destroy]");
    }
}

void TPNGImageButton::SetPopupMenu(TPopupMenu* Value) {
    TControl::SetPopupMenu(Value);
    Repaint();
}

bool TPNGImageButton::SetCurrent(TPNGObject* Picture) {
    if (FCurrent == Picture) return false;
    FCurrent = Picture;
    return true;
}

void TPNGImageButton::PictureChanged(TObject* Sender) {
    auto* pic = static_cast<TPNGObject*>(Sender);
    if (!HoldsImage(pic) && pic == FCurrent) {
        FCurrent = nullptr;
    } else if (FAutoSize) {
        int w = (pic->GetWidth() > FWidth || pic == FPngImg) ? pic->GetWidth() : FWidth;
        int h = (pic->GetHeight() > FHeight || pic == FPngImg) ? pic->GetHeight() : FHeight;
        SetBounds(FLeft, FTop, w, h);
    }
    Repaint();
    OnPictureChange(this);
}

void TPNGImageButton::MakeDisabledPng() {
    FPngDisabled->Assign(FPngImg);
    FPngDisabled->CreateAlpha();
    if (FPngDisabled->GetHeader().ColorType == COLOR_PALETTE) return;
    const int h = std::min(FPngImg->GetHeight(), FPngDisabled->GetHeight());
    const int w = std::min(FPngImg->GetWidth(), FPngDisabled->GetWidth());
    for (int y = 0; y < h; ++y) {
        Byte* a = FPngDisabled->GetAlphaScanline(y);
        if (!a) continue;
        for (int x = 0; x < w; ++x) a[x] = Byte(a[x] / 3);
    }
}

void TPNGImageButton::NotifyParentMouse(UINT Msg) {
    if (FParent) FParent->Perform(Msg, 0, reinterpret_cast<LPARAM>(this));
}

void TPNGImageButton::CMMouseEnter(TMessage& Message) {
    if (!FEnabled) {
        NotifyParentMouse(CM_MOUSEENTER);
        return;
    }
    if (!FPngOver->GetEmpty() && SetCurrent(FPngOver)) Repaint();
    TGraphicControl::CMMouseEnter(Message);
}

void TPNGImageButton::CMMouseLeave(TMessage& Message) {
    if (!FEnabled) {
        NotifyParentMouse(CM_MOUSELEAVE);
        return;
    }
    if (FPngImg->GetWidth() > 0 && SetCurrent(FPngImg)) Repaint();
    TGraphicControl::CMMouseLeave(Message);
}

void TPNGImageButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button != mbLeft || !FEnabled) return;
    if (!FPngDown->GetEmpty() && SetCurrent(FPngDown)) Repaint();
    OnMouseDown(this, Button, Shift, X, Y);
}

void TPNGImageButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button != mbLeft || !FEnabled) return;
    for (TPNGObject* p : {FPngUp, FPngOver, FPngImg}) {
        if (HoldsImage(p) && p != FCurrent) {
            FCurrent = p;
            Repaint();
            break;
        }
    }
    OnMouseUp(this, Button, Shift, X, Y);
}

void TPNGImageButton::Click() {
    if (FEnabled) TGraphicControl::Click();
}

void TPNGImageButton::DblClick() {
    if (FEnabled) TGraphicControl::DblClick();
}

void TPNGImageButton::CMEnabledChanged(TMessage&) {
    if (FEnabled) {
        if (HoldsImage(FPngImg)) SetCurrent(FPngImg);
    } else {
        if (!HoldsImage(FPngDisabled)) MakeDisabledPng();
        FCurrent = FPngDisabled;
    }
    Repaint();
}

void TPNGImageButton::Paint() {
    TPaintOnce once(FPainting);
    if (!once) return;

    if (!FCurrent || FCurrent->GetWidth() < 1) FCurrent = FPngImg;
    TPNGObject* p = FEnabled ? FCurrent : (FPngDisabled->GetWidth() != 0 ? FPngDisabled : FCurrent);
    if (!p || p->GetEmpty()) {
        DashedFrame(FCanvas, FWidth, FHeight);
        return;
    }
    TPaintSettings s = PictureSettings(this, FIcon->GetGraphic());
    if (FEnabled && GetPopupMenu() && FPopupArrow->GetGraphic() && !FPopupArrow->GetGraphic()->GetEmpty()) {
        s.Arrow = FPopupArrow->GetGraphic();
        s.ArrowX = FPopupArrowOffsetX;
        s.ArrowY = FPopupArrowOffsetY;
    }
    TOwned<TBitmap> buf(BuildBuffer(this, FCanvas, p, s));
    FCanvas->StretchDraw(GetClientRect(), buf.get());
}

// ---------------------------------------------------------------------------
// TPNGImageButtonEx

TPNGImageButtonEx::TPNGImageButtonEx(TComponent* AOwner) : TPNGImageButton(AOwner) {}

void TPNGImageButtonEx::SetDown(bool Value) {
    SetField(FDown, Value, [this] {
        Repaint();
        if (FDown && FGroupIndex != 0) ReleaseGroup();
    });
}

void TPNGImageButtonEx::SetAlignment(TAlignment Value) {
    SetField(FAlignment, Value, [this] { Repaint(); });
}

void TPNGImageButtonEx::SetCaption(const String& Text) {
    if (GetCaption() == Text) return;
    TControl::SetCaption(Text);
    Repaint();
}

void TPNGImageButtonEx::ReleaseGroup() {
    if (!FParent) return;
    for (int i = 0; i < FParent->GetControlCount() && FDown; ++i) {
        auto* b = dynamic_cast<TPNGImageButtonEx*>(FParent->GetControl(i));
        if (!b || b == this || FGroupIndex == 0 || b->FGroupIndex != FGroupIndex) continue;
        b->SetDown(false);
        b->ResetToPngImg();
    }
}

void TPNGImageButtonEx::ResetToPngImg() {
    if (FPngImg->GetWidth() > 0 && SetCurrent(FPngImg)) Repaint();
}

void TPNGImageButtonEx::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TPNGImageButton::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft || !FEnabled) return;
    if (HoldsImage(FPngDown) && FGroupIndex != 0 && !FDown) {
        FDown = true;
        Repaint();
        ReleaseGroup();
    }
}

void TPNGImageButtonEx::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (!FDown) TPNGImageButton::MouseUp(Button, Shift, X, Y);
}

void TPNGImageButtonEx::CMMouseEnter(TMessage& Message) {
    if (!FEnabled) {
        NotifyParentMouse(CM_MOUSEENTER);
        return;
    }
    if (!(FDown && FGroupIndex != 0) && HoldsImage(FPngOver) && SetCurrent(FPngOver)) Repaint();
    TGraphicControl::CMMouseEnter(Message);
}

void TPNGImageButtonEx::CMMouseLeave(TMessage& Message) {
    if (!FEnabled) {
        NotifyParentMouse(CM_MOUSELEAVE);
        return;
    }
    if (!(FDown && FGroupIndex != 0) && HoldsImage(FPngImg) && SetCurrent(FPngImg)) Repaint();
    TGraphicControl::CMMouseLeave(Message);
}

void TPNGImageButtonEx::Paint() {
    FCanvas->SetFont(FFont);
    TPNGImageButton::Paint();
    String caption = GetCaption();
    if (caption.empty()) return;
    TSize ext = FCanvas->TextExtent(caption);
    int x = FAlignment == taLeftJustify ? 2 : FAlignment == taRightJustify ? FWidth - ext.cx - 2 : (FWidth - ext.cx) / 2;
    int y = (FHeight - ext.cy) / 2;
    if (!FEnabled) FCanvas->GetFont()->SetColor(clGrayText);
    FCanvas->GetBrush()->SetStyle(bsClear);
    FCanvas->TextRect(GetClientRect(), x + FCaptionOffsetX, y + FCaptionOffsetY, caption);
    FCanvas->GetBrush()->SetStyle(bsSolid);
}

// ---------------------------------------------------------------------------
// TPNGImageState

TPNGImageState::TPNGImageState(TComponent* AOwner)
    : TPNGPictureControl(AOwner, true),
      FPngState1(New<TPNGObject>()),
      FPngState2(New<TPNGObject>()),
      FPngState3(New<TPNGObject>()),
      FStateDisabled(New<TPNGObject>()),
      FIcon(New<TPicture>()) {
    for (TPNGObject* p : {FPngState1, FPngState2, FPngState3, FStateDisabled})
        p->OnChange = TNotifyEvent(this, &TPNGImageState::PictureChanged);
    FIcon->OnChange = TNotifyEvent(this, &TPNGImageState::IconChanged);
}

TPNGImageState::~TPNGImageState() {
    FCurrent = nullptr;
    try {
        for (TObject* o : std::initializer_list<TObject*>{FPngState1, FPngState2, FPngState3, FStateDisabled, FIcon})
            o->Free();
    } catch (Exception& E) {
        OutputDebugString(("[TPNGImageState.Destroy]" + E.Message).c_str());
    } catch (...) {
        OutputDebugString("[TPNGImageState.Destroy]");
    }
}

void TPNGImageState::SetStatePicture(TPNGObject* Target, TPNGObject* Value) {
    // The change handler sizes the control; it only ever grows it.
    Target->Assign(Value);
}

void TPNGImageState::SetCurrent(TPNGObject* Picture) {
    if (FCurrent == Picture) return;
    FCurrent = Picture;
    Repaint();
}

void TPNGImageState::SetStateIndex(int Value) {
    TPNGObject* p = Value == 2 ? FPngState2 : Value == 3 ? FPngState3 : FPngState1;
    if (!p || p->GetWidth() <= 0) return;
    FStateIndex = Value == 2 || Value == 3 ? Value : 1;
    SetCurrent(p);
}

void TPNGImageState::PictureChanged(TObject* Sender) {
    auto* pic = static_cast<TPNGObject*>(Sender);
    if (!HoldsImage(pic)) {
        FCurrent = nullptr;
    } else if (FAutoSize) {
        SetBounds(FLeft, FTop, std::max(FWidth, pic->GetWidth()), std::max(FHeight, pic->GetHeight()));
    }
    Repaint();
    OnPictureChange(this);
}

void TPNGImageState::Click() {
    if (FEnabled) TGraphicControl::Click();
}

void TPNGImageState::DblClick() {
    if (FEnabled) TGraphicControl::DblClick();
}

void TPNGImageState::Dispatch(TMessage& Message) {
    if (Message.Msg == WM_ERASEBKGND) {
        Message.Result = 1;
        return;
    }
    TGraphicControl::Dispatch(Message);
}

void TPNGImageState::Paint() {
    TPaintOnce once(FPainting);
    if (!once) return;

    if (!FCurrent && FPngState1->GetWidth() > 0) FCurrent = FPngState1;
    TPNGObject* p = FEnabled ? FCurrent : (FStateDisabled->GetWidth() != 0 ? FStateDisabled : FCurrent);
    if (!p || p->GetEmpty()) {
        DashedFrame(FCanvas, FWidth, FHeight);
        return;
    }
    TPaintSettings s = PictureSettings(this, FIcon->GetGraphic());
    TOwned<TBitmap> buf(BuildBuffer(this, FCanvas, p, s));
    FCanvas->Draw(0, 0, buf.get());
}
