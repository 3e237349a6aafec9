#include "HostTextView.h"

#include "Graphics.h"
#include "WinGdi.h"
#include "Windows.h"

namespace {
constexpr int kMargin = 4;
constexpr int kMinThumb = 16;
constexpr int kWheelLines = 3;
}  // namespace

THostTextView::THostTextView(TComponent* AOwner) : TCustomControl(AOwner) {
    FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csOpaque, csDoubleClicks};
    SetTabStop(true);
    SetColor(clWhite);
    GetFont()->SetName("宋体");
    GetFont()->SetHeight(-12);
    SetBounds(0, 0, 300, 200);
}

void THostTextView::SetText(const String& Value) {
    FLines.clear();
    String Line;
    for (size_t I = 0; I < Value.size(); ++I) {
        char C = Value[I];
        if (C == '\r' || C == '\n') {
            FLines.push_back(Line);
            Line.clear();
            if (C == '\r' && I + 1 < Value.size() && Value[I + 1] == '\n') ++I;
        } else {
            Line += C;
        }
    }
    FLines.push_back(Line);
    FTopLine = 0;
    FSelFirst = FSelLast = -1;
    Invalidate();
}

String THostTextView::GetText() const {
    String S;
    for (size_t I = 0; I < FLines.size(); ++I) {
        if (I) S += "\r\n";
        S += FLines[I];
    }
    return S;
}

int THostTextView::GetLineHeight() {
    // Measured on a memory context: the view may have no window yet.
    HDC Dc = CreateCompatibleDC(0);
    HGDIOBJ Old = SelectObject(Dc, GetFont()->GetHandle());
    SIZE Size{};
    GetTextExtentPoint32(Dc, "国Wg", static_cast<int>(sizeof "国Wg" - 1), &Size);
    SelectObject(Dc, Old);
    DeleteDC(Dc);
    return std::max(1, static_cast<int>(Size.cy) + 2);
}

int THostTextView::VisibleLines() {
    TRect R = GetClientRect();
    return std::max(1, (R.Height() - 2 * kMargin) / GetLineHeight());
}

int THostTextView::MaxTopLine() { return std::max(0, GetLineCount() - VisibleLines()); }

void THostTextView::SetTopLine(int Value) {
    Value = std::clamp(Value, 0, MaxTopLine());
    if (Value == FTopLine) return;
    FTopLine = Value;
    Invalidate();
}

bool THostTextView::NeedsBar() { return GetLineCount() > VisibleLines(); }

TRect THostTextView::BarRect() {
    TRect R = GetClientRect();
    return TRect{R.right - ScrollBarWidth, R.top, R.right, R.bottom};
}

TRect THostTextView::TextRect() {
    TRect R = GetClientRect();
    if (NeedsBar()) R.right -= ScrollBarWidth;
    return R;
}

TRect THostTextView::ThumbRect() {
    TRect Bar = BarRect();
    int Track = Bar.Height();
    int Count = std::max(1, GetLineCount());
    int Size = std::max(kMinThumb, Track * VisibleLines() / Count);
    Size = std::min(Size, Track);
    int Range = MaxTopLine();
    int Top = Range > 0 ? (Track - Size) * FTopLine / Range : 0;
    return TRect{Bar.left + 2, Bar.top + Top, Bar.right - 2, Bar.top + Top + Size};
}

int THostTextView::LineAt(int Y) {
    int Line = FTopLine + (Y - kMargin) / GetLineHeight();
    return std::clamp(Line, 0, std::max(0, GetLineCount() - 1));
}

void THostTextView::Paint() {
    TCanvas* C = GetCanvas();
    TRect R = GetClientRect();
    C->GetBrush()->SetStyle(bsSolid);
    C->GetBrush()->SetColor(GetColor());
    C->FillRect(R);
    C->SetFont(GetFont());
    int H = GetLineHeight();
    TRect Text = TextRect();
    int Sel0 = GetSelStart(), Sel1 = GetSelEnd();
    int Y = kMargin;
    for (int I = FTopLine; I < GetLineCount() && Y < Text.bottom; ++I, Y += H) {
        bool Selected = I >= Sel0 && I <= Sel1 && Sel0 >= 0;
        TRect LineRect{Text.left, Y, Text.right, Y + H};
        if (Selected) {
            C->GetBrush()->SetStyle(bsSolid);
            C->GetBrush()->SetColor(TColor(0x00D77800));
            C->FillRect(LineRect);
        }
        C->GetBrush()->SetStyle(bsClear);
        C->GetFont()->SetColor(Selected ? clWhite : GetFont()->GetColor());
        C->TextRect(LineRect, Text.left + kMargin, Y + 1, FLines[static_cast<size_t>(I)]);
    }
    if (NeedsBar()) {
        TRect Bar = BarRect();
        C->GetBrush()->SetStyle(bsSolid);
        C->GetBrush()->SetColor(TColor(0x00F0F0F0));
        C->FillRect(Bar);
        C->GetBrush()->SetColor(TColor(0x00C2C2C2));
        C->FillRect(ThumbRect());
    }
}

void THostTextView::SelectLines(int First, int Last) {
    if (GetLineCount() == 0) return;
    FSelFirst = std::clamp(First, 0, GetLineCount() - 1);
    FSelLast = std::clamp(Last, 0, GetLineCount() - 1);
    Invalidate();
}

void THostTextView::SelectAll() { SelectLines(0, GetLineCount() - 1); }

String THostTextView::GetSelText() const {
    if (FSelFirst < 0) return String();
    String S;
    for (int I = GetSelStart(); I <= GetSelEnd(); ++I) {
        if (I > GetSelStart()) S += "\r\n";
        S += FLines[static_cast<size_t>(I)];
    }
    return S;
}

void THostTextView::CopyToClipboard() {
    String S = FSelFirst < 0 ? GetText() : GetSelText();
    if (OpenClipboard(0)) {
        EmptyClipboard();
        SetClipboardText(S.c_str());
        CloseClipboard();
    }
}

void THostTextView::KeyDown(Word& Key, TShiftState Shift) {
    TCustomControl::KeyDown(Key, Shift);
    bool Ctrl = Shift.Contains(ssCtrl);
    switch (Key) {
        case 'C':
            if (!Ctrl) return;
            CopyToClipboard();
            break;
        case 'A':
            if (!Ctrl) return;
            SelectAll();
            break;
        case VK_UP: SetTopLine(FTopLine - 1); break;
        case VK_DOWN: SetTopLine(FTopLine + 1); break;
        case VK_PRIOR: SetTopLine(FTopLine - VisibleLines()); break;
        case VK_NEXT: SetTopLine(FTopLine + VisibleLines()); break;
        case VK_HOME:
            if (!Ctrl) return;
            SetTopLine(0);
            break;
        case VK_END:
            if (!Ctrl) return;
            SetTopLine(MaxTopLine());
            break;
        default: return;
    }
    Key = 0;
}

void THostTextView::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (CanFocus()) SetFocus();
    if (Button != mbLeft) return;
    if (NeedsBar() && X >= BarRect().left) {
        TRect Thumb = ThumbRect();
        if (Y < Thumb.top)
            SetTopLine(FTopLine - VisibleLines());
        else if (Y >= Thumb.bottom)
            SetTopLine(FTopLine + VisibleLines());
        else {
            FDraggingThumb = true;
            FThumbGrabY = Y;
            FThumbGrabTop = Thumb.top;
        }
        return;
    }
    if (GetLineCount() == 0) return;
    int Line = LineAt(Y);
    if (Shift.Contains(ssShift) && FSelFirst >= 0)
        FSelLast = Line;
    else
        FSelFirst = FSelLast = Line;
    FSelecting = true;
    Invalidate();
}

void THostTextView::MouseMove(TShiftState Shift, int X, int Y) {
    TCustomControl::MouseMove(Shift, X, Y);
    if (FDraggingThumb) {
        TRect Bar = BarRect();
        TRect Thumb = ThumbRect();
        int Free = Bar.Height() - Thumb.Height();
        int Top = FThumbGrabTop + (Y - FThumbGrabY) - Bar.top;
        if (Free > 0) SetTopLine((Top * MaxTopLine() + Free / 2) / Free);
        return;
    }
    if (!FSelecting) return;
    int Line = LineAt(Y);
    if (Y < 0) SetTopLine(FTopLine - 1);
    if (Y > GetClientRect().bottom) SetTopLine(FTopLine + 1);
    if (Line != FSelLast) {
        FSelLast = Line;
        Invalidate();
    }
}

void THostTextView::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseUp(Button, Shift, X, Y);
    FSelecting = false;
    FDraggingThumb = false;
}

void THostTextView::Dispatch(TMessage& Message) {
    if (Message.Msg == WM_MOUSEWHEEL) {
        int Delta = GET_WHEEL_DELTA_WPARAM(Message.WParam);
        SetTopLine(FTopLine - Delta / 120 * kWheelLines);
        Message.Result = 1;
        return;
    }
    TCustomControl::Dispatch(Message);
}

void THostTextView::Resize() {
    TCustomControl::Resize();
    FTopLine = std::clamp(FTopLine, 0, MaxTopLine());
}
