/*
 * Draws a check box and a radio button by hand on top of one common control. The common part keeps
 * the tick, the hover and focus flags and the colours, turns clicks and the space bar into
 * toggles, and paints background and caption. Each descendant supplies DrawBox for its own mark,
 * and Paint calls it with the square that BoxRect works out. State changes end in Invalidate, so
 * drawing happens later in Paint from the stored fields. The radio button also clears its group
 * when it becomes ticked.
 */
#include <algorithm>

#include "SetField.h"
#include "XPQuomar.h"

// ---------------------------------------------------------------------------
// Check and radio boxes

TXPQuomarCustomCheck::TXPQuomarCustomCheck(TComponent* AOwner) : TCustomControl(AOwner) {
    FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    FWidth = 97;
    FHeight = 17;
    FTabStop = true;
    FParentColor = true;
}

// The new state is stored before the click is reported, so a click handler that reads the tick
// sees the new value. Setting the value it already has neither repaints nor reports a click.
void TXPQuomarCustomCheck::SetChecked(bool Value) {
    if (FChecked == Value) return;
    FChecked = Value;
    Invalidate();
    // The package's boxes report every change of the tick as a click.
    if (!FClicking) TCustomControl::Click();
}

void TXPQuomarCustomCheck::Click() {
    // A user's click toggles; the toggle reports the click once.
    if (!FEnabled) return;
    bool before = FChecked;
    Toggle();
    // An unchanged tick means SetChecked reported nothing, so the click is reported here. A
    // changed one was already reported there, and a second call would run the handler twice.
    if (before == FChecked) TCustomControl::Click();
}

void TXPQuomarCustomCheck::KeyPress(char& Key) {
    // The inherited call comes first, so a handler may replace the key before it is compared with
    // the space.
    TCustomControl::KeyPress(Key);
    if (Key == ' ') {
        Click();
        // A zero key marks the space as used up.
        Key = 0;
    }
}

void TXPQuomarCustomCheck::SetAlignment(TAlignment Value) {
    SetField(FAlignment, Value, [this] { Invalidate(); });
}
void TXPQuomarCustomCheck::SetInnerColor(TColor Value) {
    SetField(FInnerColor, Value, [this] { Invalidate(); });
}
void TXPQuomarCustomCheck::SetMouseOutInnerColor(TColor Value) {
    SetField(FMouseOutInnerColor, Value, [this] { Invalidate(); });
}
void TXPQuomarCustomCheck::SetHookColor(TColor Value) {
    SetField(FHookColor, Value, [this] { Invalidate(); });
}
void TXPQuomarCustomCheck::SetBorderColor(TColor Value) {
    SetField(FBorderColor, Value, [this] { Invalidate(); });
}
void TXPQuomarCustomCheck::SetMouseInBorderColor(TColor Value) {
    SetField(FMouseInBorderColor, Value, [this] { Invalidate(); });
}
void TXPQuomarCustomCheck::SetTransparent(bool Value) {
    SetField(FTransparent, Value, [this] { Invalidate(); });
}

void TXPQuomarCustomCheck::SetThumbWidth(int Value) {
    // Clamping comes before the comparison: asking for 100 when the width is already 64 changes
    // nothing and causes no repaint.
    Value = std::clamp(Value, 7, 64);
    if (FThumbWidth == Value) return;
    FThumbWidth = Value;
    Invalidate();
}

void TXPQuomarCustomCheck::CMMouseEnter(TMessage& Message) {
    TCustomControl::CMMouseEnter(Message);
    // DrawBox picks the hover colours from this flag, so a repaint must follow each change of it.
    FMouseIn = true;
    Invalidate();
}

void TXPQuomarCustomCheck::CMMouseLeave(TMessage& Message) {
    TCustomControl::CMMouseLeave(Message);
    FMouseIn = false;
    Invalidate();
}

void TXPQuomarCustomCheck::CMTextChanged(TMessage& Message) {
    TCustomControl::CMTextChanged(Message);
    Invalidate();
}

void TXPQuomarCustomCheck::WMSetFocus(TMessage& Message) {
    TCustomControl::WMSetFocus(Message);
    FHasFocus = true;
    Invalidate();
}

void TXPQuomarCustomCheck::WMKillFocus(TMessage& Message) {
    TCustomControl::WMKillFocus(Message);
    FHasFocus = false;
    Invalidate();
}

TRect TXPQuomarCustomCheck::BoxRect() {
    // The square never grows taller than the control. With height 17 and thumb width 13, s is 13
    // and top is 2, so the box covers rows 2 to 14.
    int s = std::min(FThumbWidth, std::max(1, FHeight));
    int top = (FHeight - s) / 2;
    // taLeftJustify puts the caption on the left and the box at the right edge: width 97 and s 13
    // give left 84.
    int left = FAlignment == taLeftJustify ? FWidth - s : 0;
    return Rect(left, top, left + s, top + s);
}

void TXPQuomarCustomCheck::Paint() {
    TCanvas* c = FCanvas;
    TRect r = GetClientRect();
    if (FTransparent && FParent) {
        // The parent's own paint shows through around the box.
        HDC dc = c->GetHandle();
        POINT old;
        // Moving the origin by the control's position makes the parent draw in its own
        // coordinates, so its point (FLeft, FTop) lands on this control's corner. The old origin
        // must come back before the box is drawn, or box and caption would be shifted too.
        SetWindowOrgEx(dc, FLeft, FTop, &old);
        FParent->Perform(WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        SetWindowOrgEx(dc, old.x, old.y, nullptr);
    } else {
        c->GetBrush()->SetStyle(bsSolid);
        c->GetBrush()->SetColor(FColor);
        c->FillRect(r);
    }
    TRect box = BoxRect();
    DrawBox(c, box);
    String t = GetText();
    if (t.empty()) return;
    c->SetFont(FFont);
    if (!FEnabled) c->GetFont()->SetColor(clGrayText);
    c->GetBrush()->SetStyle(bsClear);
    int th = c->TextHeight(t);
    int tw = c->TextWidth(t);
    // The caption starts 4 pixels from the box and is clipped 2 pixels from it. With box.left 84
    // and a text width of 40, x is 40 and the clip ends at 82.
    int x = FAlignment == taLeftJustify ? box.left - 4 - tw : box.right + 4;
    TRect tr = FAlignment == taLeftJustify ? Rect(0, 0, box.left - 2, FHeight) : Rect(box.right + 2, 0, FWidth, FHeight);
    c->TextRect(tr, x, (FHeight - th) / 2, t);
    if (FHasFocus) {
        c->GetBrush()->SetStyle(bsSolid);
        c->GetBrush()->SetColor(TColor(0xC0C0C0));
        // Focus shows as a line one pixel high under the caption, cut to the caption's area when
        // the text is too wide.
        c->FillRect(Rect(std::max(tr.left, x), (FHeight + th) / 2, std::min(tr.right, x + tw), (FHeight + th) / 2 + 1));
    }
    c->GetBrush()->SetStyle(bsSolid);
}

TXPQuomarCheckBox::TXPQuomarCheckBox(TComponent* AOwner) : TXPQuomarCustomCheck(AOwner) {}

void TXPQuomarCheckBox::DrawBox(TCanvas* C, const TRect& Box) {
    C->GetBrush()->SetStyle(bsSolid);
    C->GetBrush()->SetColor(!FEnabled ? clBtnFace : FMouseIn ? FInnerColor : FMouseOutInnerColor);
    C->FillRect(Box);
    C->GetBrush()->SetColor(!FEnabled ? clGrayText : FMouseIn ? FMouseInBorderColor : FBorderColor);
    C->FrameRect(Box);
    if (!FChecked) return;
    // The hook: a short stroke down to the bottom third and a long one up to the right.
    const int s = Box.Width();
    TColor hook = FEnabled ? FHookColor : clGrayText;
    C->GetPen()->SetColor(hook);
    C->GetPen()->SetWidth(1);
    // Multiplying before dividing keeps the shape on a 13-unit grid at other sizes. For s = 13 the
    // points are (3,6), (5,8) and (10,3) from the box corner.
    int x0 = Box.left + s * 3 / 13, y0 = Box.top + s * 6 / 13;
    int x1 = Box.left + s * 5 / 13, y1 = Box.top + s * 8 / 13;
    int x2 = Box.left + s * 10 / 13, y2 = Box.top + s * 3 / 13;
    for (int k = 0; k < 3; ++k) {
        C->MoveTo(x0, y0 + k);
        C->LineTo(x1, y1 + k);
        // A line leaves out its end point, as in GDI, so the stroke aims one step further along
        // the diagonal to include (x2, y2 + k). The three passes, each a row lower, give the hook
        // its thickness.
        C->LineTo(x2 + 1, y2 + k - 1);
    }
}

TXPQuomarRadioButton::TXPQuomarRadioButton(TComponent* AOwner) : TXPQuomarCustomCheck(AOwner) {}

void TXPQuomarRadioButton::SetChecked(bool Value) {
    if (FChecked == Value) return;
    TXPQuomarCustomCheck::SetChecked(Value);
    // Only ticking touches the siblings. The calls below pass false and stop here, so the
    // recursion goes one level deep.
    if (!Value || !FParent) return;
    for (int i = 0; i < FParent->GetControlCount(); ++i) {
        auto* r = dynamic_cast<TXPQuomarRadioButton*>(FParent->GetControl(i));
        // Radio buttons with the same parent and the same FGroupIndex exclude each other; other
        // groups on that parent keep their tick.
        if (r && r != this && r->FGroupIndex == FGroupIndex) r->SetChecked(false);
    }
}

void TXPQuomarRadioButton::DrawBox(TCanvas* C, const TRect& Box) {
    C->GetBrush()->SetStyle(bsSolid);
    C->GetBrush()->SetColor(!FEnabled ? clBtnFace : FMouseIn ? FInnerColor : FMouseOutInnerColor);
    C->GetPen()->SetColor(!FEnabled ? clGrayText : FMouseIn ? FMouseInBorderColor : FBorderColor);
    C->Ellipse(Box);
    if (!FChecked) return;
    // The dot is inset by a quarter of the box, at least 2 pixels: a 13-pixel box gives d = 3 and
    // a dot 7 wide.
    int d = std::max(2, Box.Width() / 4);
    TRect dot = Rect(Box.left + d, Box.top + d, Box.right - d, Box.bottom - d);
    C->GetBrush()->SetColor(FEnabled ? FHookColor : clGrayText);
    C->GetPen()->SetColor(FEnabled ? FHookColor : clGrayText);
    C->Ellipse(dot);
}
