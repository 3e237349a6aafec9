#include "f_ShadowFrame.h"

#include <cstring>

#include "f_DebugIntf.h"

namespace {

constexpr int kMargin = 16;       // the shadow reaches this far beyond the owner
constexpr int kTemplateSize = 135;
constexpr int kCorner = 32;
constexpr int kCentre = 65;       // the template's middle row and column

struct TPremultiplyTable {
    uint8_t T[256][256];
    TPremultiplyTable() {
        for (int i = 0; i < 256; ++i)
            for (int j = 0; j < 256; ++j) T[i][j] = static_cast<uint8_t>(i * j / 255);
    }
};
const TPremultiplyTable PremultiplyTable;

uint8_t* PixelAt(TBitmap* B, int X, int Y) { return static_cast<uint8_t*>(B->GetScanLine(Y)) + 4 * X; }

// The template's border band, premultiplied once (the top band is a row deeper).
bool InTemplateBand(int X, int Y) {
    return X < kMargin || X >= kTemplateSize - kMargin || Y <= kMargin || Y >= kTemplateSize - kMargin;
}

void FillSolid(TBitmap* B, const RECT& R, COLORREF Color) {
    HBRUSH Brush = CreateSolidBrush(Color);
    FillRect(B->GetCanvas()->GetHandle(), &R, Brush);
    DeleteObject(Brush);
}

}  // namespace

uint8_t TFormShadow::Premultiply(uint8_t I, uint8_t J) { return PremultiplyTable.T[I][J]; }

TFormShadow::TFormShadow(TComponent* AOwner) : TWinControl(AOwner) {
    FVisible = false;
    FTimer = New<TTimer>(nullptr);
    FTimer->SetEnabled(false);
    FTimer->SetInterval(1000);
    FTimer->SetOnTimer(TNotifyEvent(this, &TFormShadow::ActivateTimer));
    FShadowBitmap = New<TBitmap>();
    FShadowBitmap->SetPixelFormat(pf32bit);
    FOwnerImage = New<TBitmap>();
    FOwnerImage->SetPixelFormat(pf32bit);
}

TFormShadow::~TFormShadow() = default;

void TFormShadow::BeforeDestruction() {
    if (FRegion) {
        DeleteObject(FRegion);
        FRegion = 0;
    }
    SetOwnerForm(nullptr);
    FreeAndNil(FTimer);
    FreeAndNil(FOwnerImage);
    FreeAndNil(FShadowBitmap);
    FreeAndNil(FTemplate);
    TWinControl::BeforeDestruction();
}

void TFormShadow::CreateParams(TCreateParams& Params) {
    TWinControl::CreateParams(Params);
    Params.WndParent = 0;
    FParentWindow = 0;
    Params.X = -1000;
    Params.Width = 0;
    Params.Height = 0;
    Params.WindowClass.style = CS_OWNDC | CS_DBLCLKS;
    Params.Style = WS_POPUP;
    Params.ExStyle = WS_EX_NOACTIVATE | WS_EX_LAYERED | WS_EX_TOOLWINDOW;
}

// ---------------------------------------------------------------------------
// Settings

void TFormShadow::SetOwnerForm(TCustomForm* Form) {
    if (Form == FOwnerForm) return;
    if (FOwnerForm) {
        if (FOldWndProc) {
            FOwnerForm->WindowProc = FOldWndProc;
            FOldWndProc = nullptr;
        }
        FOwnerForm->RemoveFreeNotification(this);
        FOwnerHandle = 0;
        FWatching = false;
        if (FTimer) FTimer->SetEnabled(false);
    }
    FOwnerForm = Form;
    if (Form) {
        FOldWndProc = Form->WindowProc;
        Form->WindowProc = TWndMethod(this, &TFormShadow::OwnerWndProc);
        FOwnerTransparentColorValue = Form->GetTransparentColorValue();
        Form->SetDoubleBuffered(true);
        FOwnerHandle = Form->GetHandle();
        FWatching = true;
        SetBounds(Form->GetLeft(), Form->GetTop(), Form->GetWidth(), Form->GetHeight());
        Form->FreeNotification(this);
    }
    FNeedsRebuild = true;
    TouchOwner(0);
}

void TFormShadow::SetActive(bool Value) {
    if (Value == FRequestedActive) return;
    if (!Value) {
        FRequestedActive = false;
        FActive = false;
        FTimer->SetEnabled(false);
        ShowShadow(false);
        return;
    }
    FRequestedActive = true;
    FTimer->SetEnabled(false);
    FTimer->SetInterval(20);
    FTimer->SetOnTimer(TNotifyEvent(this, &TFormShadow::ActivateTimer));
    FTimer->SetEnabled(true);
}

void TFormShadow::SetOffset(int Value) {
    if (Value == FOffset) return;
    FOffset = Value;
    MoveToOwner();
    TouchOwner(0);
}

void TFormShadow::SetShadowColor(TColor Value) {
    if (Value == FShadowColor) return;
    FShadowColor = Value;
    // The template is coloured once; the next rectangular build makes it anew.
    FreeAndNil(FTemplate);
    UpdateShadow();
}

void TFormShadow::SetBlurPasses(int Value) { FBlurPasses = Value; }

void TFormShadow::Notification(TComponent* AComponent, TOperation Operation) {
    TWinControl::Notification(AComponent, Operation);
    if (Operation == opRemove && FOwnerForm && AComponent == FOwnerForm) {
        ShowShadow(false);
        SetOwnerForm(nullptr);
    }
}

// ---------------------------------------------------------------------------
// Small operations

bool TFormShadow::OwnerHasWindow() const { return FOwnerForm && FOwnerForm->HandleAllocated(); }
bool TFormShadow::OwnerShowing() const { return FOwnerForm && FOwnerForm->GetShowing(); }
bool TFormShadow::OwnerTopLevel() const { return OwnerHasWindow() && !FOwnerForm->GetParent(); }

bool TFormShadow::TransparentColorChanged() const {
    return FOwnerForm && FOwnerForm->GetTransparentColor() &&
           FOwnerForm->GetTransparentColorValue() != FOwnerTransparentColorValue;
}

void TFormShadow::ShowShadow(bool Visible) {
    HWND After = OwnerHasWindow() ? FOwnerForm->GetHandle() : 0;
    UINT Flags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOACTIVATE | (Visible ? SWP_SHOWWINDOW : SWP_HIDEWINDOW);
    SetWindowPos(GetHandle(), After, 0, 0, 0, 0, Flags);
}

void TFormShadow::TouchOwner(UINT Flags) {
    if (!OwnerHasWindow()) return;
    SetWindowPos(FOwnerForm->GetHandle(), 0, 0, 0, 0, 0,
                 Flags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
}

void TFormShadow::PlaceShadow(int X, int Y) {
    HWND Own = GetHandle();
    HWND After = OwnerHasWindow() ? FOwnerForm->GetHandle() : 0;
    SetWindowPos(Own, After, X - kMargin + FOffset, Y - kMargin + FOffset, FShadowBitmap->GetWidth(),
                 FShadowBitmap->GetHeight(), SWP_NOACTIVATE);
    SetWindowPos(Own, After, 0, 0, 0, 0, FPendingFlags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void TFormShadow::MoveToOwner() {
    if (!FActive || !OwnerTopLevel() || !HandleAllocated()) return;
    if (FShadowBitmap->GetWidth() != FOwnerForm->GetWidth() + 2 * kMargin ||
        FShadowBitmap->GetHeight() != FOwnerForm->GetHeight() + 2 * kMargin)
        return;
    int X = FOwnerForm->GetLeft() - kMargin + FOffset, Y = FOwnerForm->GetTop() - kMargin + FOffset;
    RECT R{};
    GetWindowRect(GetHandle(), &R);
    if (R.left == X && R.top == Y) return;
    SetWindowPos(GetHandle(), FOwnerForm->GetHandle(), X, Y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
}

void TFormShadow::UpdateShadow() {
    FBlend.SourceConstantAlpha = 255;
    HWND Own = GetHandle();
    SIZE Size{FShadowBitmap->GetWidth(), FShadowBitmap->GetHeight()};
    POINT Origin{0, 0};
    UpdateLayeredWindow(Own, 0, nullptr, &Size, FShadowBitmap->GetCanvas()->GetHandle(), &Origin, 0, &FBlend,
                        ULW_ALPHA);
}

void TFormShadow::StartRefresh() {
    FTimer->SetEnabled(false);
    FTimer->SetInterval(200);
    FTimer->SetOnTimer(TNotifyEvent(this, &TFormShadow::CopyTimer));
    FTimer->SetEnabled(true);
}

void TFormShadow::WMNCHitTest(TMessage& Message) { Message.Result = HTTRANSPARENT; }

void TFormShadow::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TWinControl::MouseDown(Button, Shift, X, Y);
    ShowShadow(true);
}

// ---------------------------------------------------------------------------
// The hook

void TFormShadow::PassOn(TMessage& Message) {
    if (FOldWndProc) FOldWndProc(Message);
}

void TFormShadow::OwnerWndProc(TMessage& Message) {
    // The owner's own handling always runs, outside the guard: its exceptions are
    // its own. Only the shadow's work after it is guarded.
    if (!FActive) {
        PassOn(Message);
        return;
    }
    switch (Message.Msg) {
        case WM_DESTROY:
            try {
                ShowShadow(false);
            } catch (Exception& E) {
                OutputDebugString(E.Message.c_str());
            }
            PassOn(Message);
            return;
        case WM_SIZE:
            if (OwnerShowing()) {
                OwnerWMSize(Message);
                return;
            }
            break;
        default:
            break;
    }
    PassOn(Message);
    try {
        switch (Message.Msg) {
            case WM_SIZE:
                ShowShadow(false);
                break;
            case WM_ACTIVATE:
            case WM_SETCURSOR:
            case CM_SHOWINGCHANGED:
                // Activating a maximised owner must not bring its shadow back.
                ShowShadow(OwnerShowing() && FOwnerForm->GetWindowState() == wsNormal);
                break;
            case WM_WINDOWPOSCHANGING:
                if (OwnerShowing())
                    OwnerPosChanging(*reinterpret_cast<WINDOWPOS*>(Message.LParam));
                else
                    ShowShadow(false);
                break;
            case WM_WINDOWPOSCHANGED:
                if (OwnerShowing())
                    OwnerPosChanged(*reinterpret_cast<WINDOWPOS*>(Message.LParam));
                else
                    ShowShadow(false);
                break;
            default:
                break;
        }
    } catch (Exception& E) {
        OutputDebugString(E.Message.c_str());
    }
}

void TFormShadow::OwnerWMSize(TMessage& Message) {
    PassOn(Message);
    try {
        switch (Message.WParam) {
            case SIZE_RESTORED:
                ShowShadow(true);
                break;
            case SIZE_MINIMIZED:
            case SIZE_MAXIMIZED:
                ShowShadow(false);
                break;
            default:
                break;
        }
    } catch (Exception& E) {
        OutputDebugString(E.Message.c_str());
    }
}

void TFormShadow::OwnerPosChanging(WINDOWPOS& Pos) {
    if (!FActive || FOwnerForm->GetWindowState() != wsNormal || (Pos.flags & SWP_HIDEWINDOW)) {
        ShowShadow(false);
        return;
    }
    if (Pos.hwndInsertAfter == 0 && Pos.cx == 0 && Pos.cy == 0) {
        if (FShadowBitmap->GetWidth() >= 6 && FShadowBitmap->GetHeight() >= 6) {
            ShowShadow(true);
            FWatching = true;
        }
        return;
    }
    // Growth is handled after the change, when the owner has its new size.
    if (Pos.cx >= FOwnerForm->GetWidth() && Pos.cy >= FOwnerForm->GetHeight()) return;
    if (Pos.cx < 1 || Pos.cy < 1) return;
    BuildRectShadow(Pos.cx, Pos.cy);
    // A size-only change carries no position: the owner stays where it is.
    int X = (Pos.flags & SWP_NOMOVE) ? FOwnerForm->GetLeft() : Pos.x;
    int Y = (Pos.flags & SWP_NOMOVE) ? FOwnerForm->GetTop() : Pos.y;
    SetWindowPos(GetHandle(), FOwnerForm->GetHandle(), X - kMargin + FOffset, Y - kMargin + FOffset,
                 FShadowBitmap->GetWidth(), FShadowBitmap->GetHeight(), SWP_NOACTIVATE);
    FPendingFlags = 0;
    StartRefresh();
    FWatching = true;
}

void TFormShadow::OwnerPosChanged(WINDOWPOS& Pos) {
    int OW = FOwnerForm->GetWidth(), OH = FOwnerForm->GetHeight();
    if (!(Pos.flags & SWP_NOMOVE) && FShadowBitmap->GetWidth() == OW + 2 * kMargin &&
        FShadowBitmap->GetHeight() == OH + 2 * kMargin) {
        FPendingFlags |= Pos.flags & SWP_HIDEWINDOW;
        if (FPendingFlags == 0) FPendingFlags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW;
        PlaceShadow(Pos.x, Pos.y);
        FWatching = true;
        FPendingFlags = 0;
        return;
    }
    int X = FOwnerForm->GetLeft(), Y = FOwnerForm->GetTop();
    if (OW == FBuiltWidth && OH == FBuiltHeight) {
        // The image is current, but the owner may have moved while the hook was
        // passive, or the offset changed: the shadow still goes where it belongs.
        MoveToOwner();
        return;
    }
    // A minimised or maximised owner casts no shadow: placing the old image would
    // show it again over the new bounds (the state change carries SWP_SHOWWINDOW).
    if (FOwnerForm->GetWindowState() != wsNormal) {
        ShowShadow(false);
        return;
    }
    if (!FRegion) FRegion = CreateRectRgn(0, 0, 1, 1);
    if (GetWindowRgn(FOwnerForm->GetHandle(), FRegion) == COMPLEXREGION)
        BuildRegionShadow();
    else
        BuildRectShadow(OW, OH);
    FPendingFlags |= Pos.flags & SWP_HIDEWINDOW;
    if (FPendingFlags == 0) FPendingFlags = Pos.flags & SWP_SHOWWINDOW;
    PlaceShadow(X, Y);
    StartRefresh();
    FWatching = true;
    FPendingFlags = 0;
}

// ---------------------------------------------------------------------------
// Images

void TFormShadow::PremultiplyPixel(uint8_t* P, TColor Color) {
    COLORREF C = static_cast<COLORREF>(ColorToRGB(Color));
    uint8_t Alpha = P[0];
    P[3] = Alpha;
    P[0] = PremultiplyTable.T[GetBValue(C)][Alpha];
    P[1] = PremultiplyTable.T[GetGValue(C)][Alpha];
    P[2] = PremultiplyTable.T[GetRValue(C)][Alpha];
}

void TFormShadow::Blur(TBitmap* Image, int Passes) {
    int W = Image->GetWidth(), H = Image->GetHeight();
    if (W <= 0 || H <= 0) return;
    auto Clamp = [](int V, int Hi) { return V < 0 ? 0 : (V > Hi ? Hi : V); };
    for (int R = 1; R <= Passes; ++R) {
        for (int Y = 0; Y < H; ++Y) {
            int Up = Clamp(Y - R, H - 1), Down = Clamp(Y + R, H - 1);
            uint8_t* RowUp = static_cast<uint8_t*>(Image->GetScanLine(Up));
            uint8_t* RowDown = static_cast<uint8_t*>(Image->GetScanLine(Down));
            uint8_t* Row = static_cast<uint8_t*>(Image->GetScanLine(Y));
            for (int X = 0; X < W; ++X) {
                int L = 4 * Clamp(X - R, W - 1), Rt = 4 * Clamp(X + R, W - 1);
                for (int C = 0; C < 3; ++C)
                    Row[4 * X + C] =
                        static_cast<uint8_t>((RowUp[L + C] + RowUp[Rt + C] + RowDown[L + C] + RowDown[Rt + C]) >> 2);
            }
        }
    }
}

void TFormShadow::BuildRectShadow(int W, int H) {
    if (!FTemplate) {
        FTemplate = New<TBitmap>();
        FTemplate->SetPixelFormat(pf32bit);
        FTemplate->SetSize(kTemplateSize, kTemplateSize);
        FNeedsRebuild = true;
        FTemplateColor = FShadowColor;
        FillSolid(FTemplate, RECT{0, 0, kTemplateSize, kTemplateSize}, 0);
        FillSolid(FTemplate, RECT{kMargin, kMargin, kTemplateSize - kMargin, kTemplateSize - kMargin}, 0xFFFFFF);
        Blur(FTemplate, FBlurPasses);
        for (int Y = 0; Y < kTemplateSize; ++Y)
            for (int X = 0; X < kTemplateSize; ++X)
                if (InTemplateBand(X, Y)) PremultiplyPixel(PixelAt(FTemplate, X, Y));
    }
    if (!FActive || !OwnerTopLevel()) return;

    int IW = W + 2 * kMargin, IH = H + 2 * kMargin;
    if (FShadowBitmap->GetWidth() == IW && FShadowBitmap->GetHeight() == IH) {
        if (TransparentColorChanged()) FNeedsRebuild = true;
    } else {
        FNeedsRebuild = true;
        FShadowBitmap->SetSize(IW, IH);
    }
    if (!FNeedsRebuild) return;
    FRegionMode = false;
    FNeedsRebuild = false;
    FBuiltWidth = W;
    FBuiltHeight = H;

    const int Far = kTemplateSize - kCorner;  // 103
    const int CornerX[2] = {0, IW - kCorner}, CornerY[2] = {0, IH - kCorner};
    const int FromXY[2] = {0, Far};
    for (int I = 0; I < 2; ++I)
        for (int J = 0; J < 2; ++J)
            for (int Row = 0; Row < kCorner; ++Row) {
                int DY = CornerY[J] + Row;
                if (DY < 0 || DY >= IH) continue;
                for (int Col = 0; Col < kCorner; ++Col) {
                    int DX = CornerX[I] + Col;
                    if (DX < 0 || DX >= IW) continue;
                    int SX = FromXY[I] + Col, SY = FromXY[J] + Row;
                    uint8_t* P = PixelAt(FShadowBitmap, DX, DY);
                    std::memcpy(P, PixelAt(FTemplate, SX, SY), 4);
                    // An owner under 16 pixels lets the template's unpremultiplied
                    // inside land beside it, where it would glow white.
                    bool Beside = DX < kMargin || DX >= IW - kMargin || DY < kMargin || DY >= IH - kMargin;
                    if (Beside && !InTemplateBand(SX, SY)) PremultiplyPixel(P, FTemplateColor);
                }
            }
    const int Edge = kMargin + 1;  // 17
    if (IW >= 64) {
        for (int Row = 0; Row < Edge; ++Row) {
            const uint8_t* Top = PixelAt(FTemplate, kCentre, Row);
            const uint8_t* Bottom = PixelAt(FTemplate, kCentre, Row + kTemplateSize - Edge);
            for (int X = 31; X <= IW - 33; ++X) {
                std::memcpy(PixelAt(FShadowBitmap, X, Row), Top, 4);
                std::memcpy(PixelAt(FShadowBitmap, X, IH - Edge + Row), Bottom, 4);
            }
        }
    }
    if (IH >= 63) {
        const uint8_t* Left = PixelAt(FTemplate, 0, kCentre);
        for (int Y = 30; Y <= IH - 33; ++Y) std::memcpy(PixelAt(FShadowBitmap, 0, Y), Left, 4 * kMargin);
    }
    if (IH >= 64) {
        const uint8_t* Right = PixelAt(FTemplate, kTemplateSize - Edge, kCentre);
        for (int Y = 31; Y <= IH - 33; ++Y) std::memcpy(PixelAt(FShadowBitmap, IW - Edge, Y), Right, 4 * Edge);
    }
    UpdateShadow();
}

void TFormShadow::BuildRegionShadow() {
    if (!FActive || !OwnerTopLevel()) return;
    int OW = FOwnerForm->GetWidth(), OH = FOwnerForm->GetHeight();
    int IW = OW + 2 * kMargin, IH = OH + 2 * kMargin;
    if (FShadowBitmap->GetWidth() != IW || FShadowBitmap->GetHeight() != IH) {
        FNeedsRebuild = true;
        FShadowBitmap->SetSize(IW, IH);
    } else if (TransparentColorChanged()) {
        FNeedsRebuild = true;
    }
    if (!FNeedsRebuild) return;
    FRegionMode = true;
    FBuiltWidth = OW;
    FBuiltHeight = OH;
    FNeedsRebuild = false;

    // The shape alone casts the shadow: the owner's colours do not enter it.
    FillSolid(FShadowBitmap, RECT{0, 0, IW, IH}, 0);
    OffsetRgn(FRegion, kMargin, kMargin);
    HDC DC = FShadowBitmap->GetCanvas()->GetHandle();
    SelectClipRgn(DC, FRegion);
    RECT Box{};
    GetRgnBox(FRegion, &Box);
    FillSolid(FShadowBitmap, Box, 0xFFFFFF);
    SelectClipRgn(DC, 0);

    Blur(FShadowBitmap, FBlurPasses);
    for (int Y = 0; Y < IH; ++Y)
        for (int X = 0; X < IW; ++X) {
            uint8_t* P = PixelAt(FShadowBitmap, X, Y);
            if (PtInRegion(FRegion, X, Y)) {
                // Under the owner: nothing of the shadow shows.
                P[0] = P[1] = P[2] = P[3] = 0;
            } else {
                PremultiplyPixel(P);
            }
        }
    UpdateShadow();
}

void TFormShadow::PaintOwner(TBitmap* Image) {
    if (!FOwnerForm) return;
    FOwnerImage->SetSize(FOwnerForm->GetClientWidth(), FOwnerForm->GetClientHeight());
    FOwnerForm->PaintTo(FOwnerImage->GetCanvas()->GetHandle(), 0, 0);
    if (FOwnerForm->GetTransparentColor()) FOwnerImage->Mask(FOwnerForm->GetTransparentColorValue());
    TCanvas* C = Image->GetCanvas();
    SetBkColor(C->GetHandle(), 0);
    SetTextColor(C->GetHandle(), 0xFFFFFF);
    TPoint Origin = FOwnerForm->GetClientOrigin();
    BitBlt(C->GetHandle(), Origin.x - FOwnerForm->GetLeft() + kMargin, Origin.y - FOwnerForm->GetTop() + kMargin,
           FOwnerImage->GetWidth(), FOwnerImage->GetHeight(), FOwnerImage->GetCanvas()->GetHandle(), 0, 0, SRCCOPY);
}

void TFormShadow::CopyOwnerImage() {
    if (!FOwnerForm) return;
    int OW = FOwnerForm->GetWidth(), OH = FOwnerForm->GetHeight();
    if (FOwnerImage->GetWidth() == OW && FOwnerImage->GetHeight() == OH) return;
    FOwnerImage->SetSize(OW, OH);
    BitBlt(FOwnerImage->GetCanvas()->GetHandle(), 0, 0, OW, OH, FOwnerForm->GetCanvas()->GetHandle(), 0, 0, SRCCOPY);
    if (FShadowBitmap->GetWidth() <= OW + 17 || FShadowBitmap->GetHeight() <= OH + 17) return;
    try {
        for (int Y = 0; Y < OH; ++Y) {
            const uint8_t* From = static_cast<const uint8_t*>(FOwnerImage->GetScanLine(Y));
            for (int X = 0; X < OW; ++X) {
                // In region mode only the owner's shape is its own; the rest of its
                // rectangle keeps the shadow.
                if (FRegionMode && !PtInRegion(FRegion, X + kMargin, Y + kMargin)) continue;
                uint8_t* P = PixelAt(FShadowBitmap, X + kMargin, Y + kMargin);
                P[0] = From[4 * X];
                P[1] = From[4 * X + 1];
                P[2] = From[4 * X + 2];
                P[3] = 255;
            }
        }
    } catch (Exception& E) {
        // A row the owner's picture does not have: the shadow shows what was copied.
        OutputDebugString(E.Message.c_str());
    }
    UpdateShadow();
}

// ---------------------------------------------------------------------------
// The timer's three roles

namespace {

// A timer step is a boundary: its failure goes to the debugger output and no further.
template <class F>
bool TimerStep(const char* Tag, F&& Step) {
    try {
        Step();
        return true;
    } catch (Exception& E) {
        OutputDebugString(E.Message.c_str());
    } catch (...) {
        OutputDebugString((String("[") + Tag + "]" + UnknownFailureText).c_str());
    }
    return false;
}

}  // namespace

void TFormShadow::ActivateTimer(TObject*) {
    TimerStep("TFormShadow.ActivateTimer", [this] {
        FTimer->SetEnabled(false);
        FActive = FRequestedActive;
        if (OwnerHasWindow() && OwnerShowing()) TouchOwner(SWP_SHOWWINDOW);
    });
    StartRefresh();
}

void TFormShadow::CopyTimer(TObject*) {
    TimerStep("TFormShadow.CopyTimer", [this] {
        FTimer->SetEnabled(false);
        CopyOwnerImage();
    });
    FTimer->SetInterval(5000);
    FTimer->SetOnTimer(TNotifyEvent(this, &TFormShadow::WatchdogTimer));
    FTimer->SetEnabled(true);
}

void TFormShadow::WatchdogTimer(TObject*) {
    if (!FWatching || !FOwnerHandle) return;
    bool Watched = TimerStep("TFormShadow.WatchdogTimer", [this] {
        if (!OwnerHasWindow() || !IsWindow(FOwnerForm->GetHandle()) || !IsWindowVisible(FOwnerForm->GetHandle())) {
            ShowShadow(false);
            FWatching = false;
        }
    });
    // A watch that fails would fail again every five seconds.
    if (!Watched) FTimer->SetEnabled(false);
}
