/*
 * Lays out and paints a bar of buttons, where each button finds its bar through its parent
 * pointer. SetParent enters a button in the bar's list; setters that affect sizes or places go to
 * Relayout, which runs AlignControls, and that measures buttons with ButtonSize and places them
 * with SetBounds. A button's Paint reads flatness, image lists, font and caption mode from the
 * bar, so the gaps used in ButtonSize and Paint have to agree. Image lists and drop-down menus are
 * borrowed: they are registered for free notification, and the pointers are cleared when they go.
 */
#include "ComCtrls.h"

#include <algorithm>

#include "Menus.h"
#include "StdCtrls.h"
#include "WinGdi.h"

using namespace stdctrls_detail;

// ---------------------------------------------------------------------------
// TToolButton

TToolButton::TToolButton(TComponent* AOwner) : TGraphicControl(AOwner) {
    FControlStyle = TControlStyle{csCaptureMouse, csSetCaption, csClickEvents};
    FWidth = 23;
    FHeight = 22;
}

TToolButton::~TToolButton() = default;

// Runs while the button is still whole, so the bar can drop it before the inherited teardown. The
// menu may outlive the button, so the link is cut here to keep it from notifying a dead one.
void TToolButton::BeforeDestruction() {
    if (TToolBar* bar = GetToolBar()) bar->RemoveButton(this);
    if (FDropdownMenu) FDropdownMenu->RemoveFreeNotification(this);
    FDropdownMenu = nullptr;
    TGraphicControl::BeforeDestruction();
}

TToolBar* TToolButton::GetToolBar() const { return dynamic_cast<TToolBar*>(FParent); }

// The old bar is read from FParent before the inherited call changes it, the new one after. A move
// between bars thus leaves the first list and joins the end of the second; a null parent only
// leaves.
void TToolButton::SetParent(TWinControl* AParent) {
    if (AParent == FParent) return;
    if (TToolBar* old = GetToolBar()) old->RemoveButton(this);
    TGraphicControl::SetParent(AParent);
    if (TToolBar* bar = GetToolBar()) bar->AddButton(this);
}

int TToolButton::GetIndex() const {
    TToolBar* bar = GetToolBar();
    if (!bar) return -1;
    auto it = std::find(bar->FButtons.begin(), bar->FButtons.end(), this);
    return it == bar->FButtons.end() ? -1 : static_cast<int>(it - bar->FButtons.begin());
}

void TToolButton::SetImageIndex(TImageIndex Value) {
    if (FImageIndex == Value) return;
    FImageIndex = Value;
    // Going from -1 to a real index can widen a captioned button, hence a layout and not just a
    // repaint.
    if (TToolBar* bar = GetToolBar()) bar->Relayout();
    Invalidate();
}

void TToolButton::SetStyle(TToolButtonStyle Value) {
    if (FStyle == Value) return;
    FStyle = Value;
    // Gaps start 8 pixels wide. ButtonSize keeps the width a gap has, while for other styles it
    // computes one.
    if (Value == tbsSeparator || Value == tbsDivider) SetWidth(8);
    if (TToolBar* bar = GetToolBar()) bar->Relayout();
    Invalidate();
}

void TToolButton::SetDown(bool Value) {
    if (FDown == Value) return;
    // A grouped button that is down can't be raised here unless AllowAllUp is set; pressing a
    // neighbour raises it instead.
    if (!Value && FGrouped && !FAllowAllUp) return;
    FDown = Value;
    if (Value && FGrouped) {
        // The neighbours of a group (consecutive grouped check buttons) go up.
        if (TToolBar* bar = GetToolBar()) {
            int i = GetIndex();
            // Walks left, then right, up to the first button that is not a grouped check button.
            // With separators at 0 and 4 and grouped checks at 1 to 3, pressing 2 raises 1 and 3
            // and stops at the separators.
            for (int d : {-1, 1})
                for (int k = i + d; k >= 0 && k < bar->GetButtonCount(); k += d) {
                    TToolButton* b = bar->GetButton(k);
                    if (!b->FGrouped || b->FStyle != tbsCheck) break;
                    if (b->FDown) {
                        // Written directly, because SetDown(false) would refuse to raise a grouped
                        // button without AllowAllUp.
                        b->FDown = false;
                        b->Invalidate();
                    }
                }
        }
    }
    Invalidate();
}

void TToolButton::SetDropdownMenu(TPopupMenu* Value) {
    if (FDropdownMenu) FDropdownMenu->RemoveFreeNotification(this);
    FDropdownMenu = Value;
    if (Value) Value->FreeNotification(this);
}

void TToolButton::Notification(TComponent* AComponent, TOperation Operation) {
    TGraphicControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FDropdownMenu) FDropdownMenu = nullptr;
}

bool TToolButton::CheckMenuDropdown() {
    if (!FDropdownMenu || !FParent) return false;
    // The button's position is in its parent's client coordinates, so the parent converts the
    // lower left corner to the screen.
    TPoint p = FParent->ClientToScreen(TPoint{FLeft, FTop + FHeight});
    FDropdownMenu->SetPopupComponent(this);
    FDropdownMenu->Popup(p.x, p.y);
    return true;
}

void TToolButton::Click() {
    if (FStyle == tbsSeparator || FStyle == tbsDivider) return;
    // The state flips before the inherited Click, which therefore runs with the new value. When
    // SetDown refuses to raise a grouped button, the click still goes on.
    if (FStyle == tbsCheck) SetDown(!FDown);
    TGraphicControl::Click();
}

void TToolButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft && FEnabled && FStyle != tbsSeparator && FStyle != tbsDivider) {
        FPressed = true;
        Invalidate();
        // The rightmost 13 pixels are the arrow part, the same width ButtonSize adds for this
        // style. On a 36 pixel button an X of 23 or more opens the menu; a smaller X, or a button
        // without a menu, is an ordinary press.
        if (FStyle == tbsDropDown && X >= FWidth - 13 && FDropdownMenu) {
            // The press, the capture and the click mark are dropped before the menu opens, and the
            // inherited handler is skipped, so that opening the menu is not taken for a click as
            // well.
            FPressed = false;
            SetMouseCapture(false);
            FControlState.Exclude(csClicked);
            CheckMenuDropdown();
            Invalidate();
            return;
        }
    }
    TGraphicControl::MouseDown(Button, Shift, X, Y);
}

void TToolButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (FPressed) {
        FPressed = false;
        Invalidate();
    }
    TGraphicControl::MouseUp(Button, Shift, X, Y);
}

void TToolButton::CMMouseEnter(TMessage& Message) {
    TGraphicControl::CMMouseEnter(Message);
    FMouseInControl = true;
    Invalidate();
}

void TToolButton::CMMouseLeave(TMessage& Message) {
    TGraphicControl::CMMouseLeave(Message);
    FMouseInControl = false;
    Invalidate();
}

void TToolButton::CMTextChanged(TMessage& Message) {
    TGraphicControl::CMTextChanged(Message);
    if (TToolBar* bar = GetToolBar()) bar->Relayout();
    Invalidate();
}

void TToolButton::Paint() {
    TToolBar* bar = GetToolBar();
    TCanvas* c = GetCanvas();
    TRect r = GetClientRect();
    if (FStyle == tbsSeparator) return;
    if (FStyle == tbsDivider) {
        // A dark and a light line side by side look like a groove; at a width of 8 they stand at x
        // 3 and 4.
        int x = r.Width() / 2 - 1;
        c->GetPen()->SetColor(clBtnShadow);
        c->MoveTo(x, 1);
        c->LineTo(x, r.bottom - 1);
        c->GetPen()->SetColor(clBtnHighlight);
        c->MoveTo(x + 1, 1);
        c->LineTo(x + 1, r.bottom - 1);
        return;
    }
    bool flat = bar ? bar->GetFlat() : true;
    bool pressed = FPressed || FDown;
    // On a flat bar, or without a bar, the frame appears only when the button is pressed, down, or
    // enabled with the mouse over it. Swapping the two colours makes it look sunken.
    if (!flat || pressed || (FMouseInControl && FEnabled)) {
        TRect f = r;
        if (pressed)
            Frame3D(c, f, clBtnShadow, clBtnHighlight, 1);
        else
            Frame3D(c, f, clBtnHighlight, clBtnShadow, 1);
    }
    int off = pressed ? 1 : 0;
    TCustomImageList* il = bar ? bar->GetImages() : nullptr;
    if (bar && FMouseInControl && bar->GetHotImages()) il = bar->GetHotImages();
    bool enabled = FEnabled;
    // The disabled list outranks the hot one chosen above. Its pictures already carry the disabled
    // look, so enabled is set to have them drawn as they are.
    if (bar && !FEnabled && bar->GetDisabledImages()) {
        il = bar->GetDisabledImages();
        enabled = true;
    }
    int arrow = FStyle == tbsDropDown ? 13 : 0;
    int iw = il && FImageIndex >= 0 ? il->GetWidth() : 0;
    int ih = il && FImageIndex >= 0 ? il->GetHeight() : 0;
    bool captions = bar && bar->GetShowCaptions();
    // With captions off the text is empty and ts stays zero, so the gap and the text drop out of
    // both layouts below.
    String caption = captions ? GetText() : String();
    c->SetFont(bar ? bar->GetFont() : FFont);
    if (!FEnabled) c->GetFont()->SetColor(clGrayText);
    TSize ts = caption.empty() ? TSize{} : c->TextExtent(caption);
    int area = r.Width() - arrow;
    if (bar && bar->GetList()) {
        // Image and caption are centred as one block. A 16 pixel image and a 30 pixel caption give
        // 16 + 4 + 30 = 50; in an area of 58 the block starts at x 4 and the text at 24. The lower
        // bound of 3 keeps a block that is too wide from starting off the left side.
        int total = iw + (iw && ts.cx ? 4 : 0) + ts.cx;
        int x = std::max(3, (area - total) / 2);
        if (iw) il->Draw(c, x + off, (r.Height() - ih) / 2 + off, FImageIndex, enabled);
        if (ts.cx) {
            c->GetBrush()->SetStyle(bsClear);
            c->TextOut(x + iw + (iw ? 4 : 0) + off, (r.Height() - ts.cy) / 2 + off, caption);
        }
    } else {
        // The stacked form centres the block vertically: image 16, gap 2 and text 13 make 31, so
        // in a height of 40 the image starts at y 4 and the text at 22.
        int total = ih + (ih && ts.cy ? 2 : 0) + ts.cy;
        int y = (r.Height() - total) / 2;
        if (iw) il->Draw(c, (area - iw) / 2 + off, y + off, FImageIndex, enabled);
        if (ts.cx) {
            c->GetBrush()->SetStyle(bsClear);
            c->TextOut((area - ts.cx) / 2 + off, y + ih + (ih ? 2 : 0) + off, caption);
        }
    }
    if (arrow) {
        // The arrow is 6 wide and 3 high inside its 13 pixel part: on a 36 by 22 button its
        // corners are (26,10), (32,10) and (29,13). It does not shift with a press.
        int ax = r.right - arrow + 3, ay = r.Height() / 2 - 1;
        c->GetBrush()->SetStyle(bsSolid);
        c->GetBrush()->SetColor(FEnabled ? clBtnText : clGrayText);
        c->GetPen()->SetColor(FEnabled ? clBtnText : clGrayText);
        c->Polygon({TPoint{ax, ay}, TPoint{ax + 6, ay}, TPoint{ax + 3, ay + 3}});
    }
}

// ---------------------------------------------------------------------------
// TToolBar

TToolBar::TToolBar(TComponent* AOwner) : TCustomControl(AOwner) {
    FControlStyle = TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks, csOpaque};
    FWidth = 150;
    FHeight = 29;
    FAlign = alTop;
    FColor = clBtnFace;
    FParentColor = false;
}

TToolBar::~TToolBar() = default;

void TToolBar::BeforeDestruction() {
    for (TCustomImageList* il : {FImages, FDisabledImages, FHotImages})
        if (il) il->RemoveFreeNotification(this);
    FImages = FDisabledImages = FHotImages = nullptr;
    TCustomControl::BeforeDestruction();
}

void TToolBar::Notification(TComponent* AComponent, TOperation Operation) {
    TCustomControl::Notification(AComponent, Operation);
    if (Operation != opRemove) return;
    // Tested one by one, not as alternatives, since the same list may serve in more than one role.
    if (AComponent == FImages) FImages = nullptr;
    if (AComponent == FDisabledImages) FDisabledImages = nullptr;
    if (AComponent == FHotImages) FHotImages = nullptr;
}

namespace {
// Lets go of the old list before registering with the new one, so setting the same list again
// leaves it registered. Null just clears the field.
void SetImageRef(TComponent* Self, TCustomImageList*& Field, TCustomImageList* Value) {
    if (Field) Field->RemoveFreeNotification(Self);
    Field = Value;
    if (Value) Value->FreeNotification(Self);
}
}  // namespace

void TToolBar::SetImages(TCustomImageList* Value) {
    SetImageRef(this, FImages, Value);
    // ButtonSize measures this list alone, so the disabled and hot lists need only a repaint.
    Relayout();
}
void TToolBar::SetDisabledImages(TCustomImageList* Value) {
    SetImageRef(this, FDisabledImages, Value);
    Invalidate();
}
void TToolBar::SetHotImages(TCustomImageList* Value) {
    SetImageRef(this, FHotImages, Value);
    Invalidate();
}

void TToolBar::SetButtonHeight(int Value) {
    FButtonHeight = std::max(1, Value);
    Relayout();
}
void TToolBar::SetButtonWidth(int Value) {
    FButtonWidth = std::max(1, Value);
    Relayout();
}
void TToolBar::SetFlat(bool Value) {
    FFlat = Value;
    Invalidate();
}
void TToolBar::SetList(bool Value) {
    FList = Value;
    Relayout();
}
void TToolBar::SetShowCaptions(bool Value) {
    FShowCaptions = Value;
    Relayout();
}
void TToolBar::SetTransparent(bool Value) {
    FTransparent = Value;
    // csOpaque promises that the bar covers its whole area itself, which holds only while Paint
    // fills the background.
    if (Value)
        FControlStyle.Exclude(csOpaque);
    else
        FControlStyle.Include(csOpaque);
    Invalidate();
}
void TToolBar::SetEdgeBorders(TEdgeBorders Value) {
    FEdgeBorders = Value;
    Relayout();
}
void TToolBar::SetEdgeInner(TEdgeStyle Value) {
    FEdgeInner = Value;
    Relayout();
}
void TToolBar::SetEdgeOuter(TEdgeStyle Value) {
    FEdgeOuter = Value;
    Relayout();
}
void TToolBar::SetIndent(int Value) {
    FIndent = Value;
    Relayout();
}
void TToolBar::SetWrapable(bool Value) {
    FWrapable = Value;
    Relayout();
}
void TToolBar::SetAutoSize(bool Value) {
    TCustomControl::SetAutoSize(Value);
    Relayout();
}

void TToolBar::AddButton(TToolButton* Button) {
    // A button is listed once at most, so GetIndex has one answer and the group walk in SetDown
    // meets no button twice.
    if (std::find(FButtons.begin(), FButtons.end(), Button) == FButtons.end()) FButtons.push_back(Button);
}

void TToolBar::RemoveButton(TToolButton* Button) {
    FButtons.erase(std::remove(FButtons.begin(), FButtons.end(), Button), FButtons.end());
    FOrder.erase(std::remove(FOrder.begin(), FOrder.end(), static_cast<TControl*>(Button)), FOrder.end());
    Relayout();
}

int TToolBar::EdgeSize(TEdgeBorder Side) const {
    if (!FEdgeBorders.Contains(Side)) return 0;
    // One pixel for each edge style in use: a side with both a raised and a lowered edge takes 2,
    // matching the lines Paint draws.
    return (FEdgeInner != esNone ? 1 : 0) + (FEdgeOuter != esNone ? 1 : 0);
}

TSize TToolBar::ButtonSize(TToolButton* Button) {
    if (Button->GetStyle() == tbsSeparator || Button->GetStyle() == tbsDivider)
        return TSize{Button->GetWidth(), FButtonHeight};
    int w = FButtonWidth;
    int extra = Button->GetStyle() == tbsDropDown ? 13 : 0;
    if (FShowCaptions) {
        // A one-pixel bitmap supplies a canvas for measuring text, so sizes can be computed
        // outside of painting.
        TBitmap probe;
        probe.SetSize(1, 1);
        probe.GetCanvas()->SetFont(FFont);
        String cap = Button->GetText();
        int tw = cap.empty() ? 0 : probe.GetCanvas()->TextWidth(cap);
        int iw = FImages && Button->GetImageIndex() >= 0 ? FImages->GetWidth() : 0;
        // The 8 is room around the contents. Image 16 and caption 30 need 16 + 4 + 30 + 8 = 58 in
        // list mode and max(16, 30) + 8 = 38 when stacked; FButtonWidth remains the minimum.
        int need = FList ? iw + (iw && tw ? 4 : 0) + tw + 8 : std::max(iw, tw) + 8;
        w = std::max(w, need);
    }
    return TSize{w + extra, FButtonHeight};
}

void TToolBar::Relayout() {
    TRect r = GetClientRect();
    AlignControls(nullptr, r);
    Invalidate();
}

void TToolBar::AlignControls(TControl*, TRect&) {
    // SetBounds below can lead back here, for a child or for the bar itself; the flag makes such a
    // nested call return at once.
    if (FArranging) return;
    FArranging = true;
    // Children in the order they came; those that went are dropped.
    std::vector<TControl*> now;
    for (int i = 0; i < GetControlCount(); ++i) now.push_back(GetControl(i));
    // Pointers to departed children are only compared here, not followed, and must go before the
    // loop below uses FOrder.
    FOrder.erase(std::remove_if(FOrder.begin(), FOrder.end(),
                                [&](TControl* c) { return std::find(now.begin(), now.end(), c) == now.end(); }),
                 FOrder.end());
    for (TControl* c : now)
        if (std::find(FOrder.begin(), FOrder.end(), c) == FOrder.end()) FOrder.push_back(c);
    int left = EdgeSize(ebLeft) + FIndent, top = EdgeSize(ebTop);
    int right = GetClientWidth() - EdgeSize(ebRight);
    int x = left, y = top, rowH = FButtonHeight;
    for (TControl* c : FOrder) {
        if (!c->GetVisible()) continue;
        TSize s;
        if (auto* b = dynamic_cast<TToolButton*>(c))
            s = ButtonSize(b);
        else
            s = TSize{c->GetWidth(), c->GetHeight()};
        // The test x > left keeps a control wider than the bar on its row instead of moving it
        // down again. With a client width of 150 and buttons of 23, six fit; the seventh would end
        // at 161, so it starts the next row.
        if (FWrapable && x > left && x + s.cx > right) {
            x = left;
            y += rowH;
        }
        if (c->GetAlign() == alNone || c->GetAlign() == alCustom) {
            // Other controls are centred in the row: one 16 high in a row of 22 moves down 3, and
            // one taller than the row stays at its top.
            int cy = dynamic_cast<TToolButton*>(c) ? y : y + std::max(0, (FButtonHeight - static_cast<int>(s.cy)) / 2);
            c->SetBounds(x, cy, s.cx, s.cy);
        }
        x += s.cx;
        // A Wrap button ends its row whatever FWrapable says.
        if (auto* b = dynamic_cast<TToolButton*>(c); b && b->GetWrap()) {
            x = left;
            y += rowH;
        }
    }
    if (FAutoSize) {
        int h = y + rowH + EdgeSize(ebBottom);
        // The layout works in client coordinates, so the difference between outer and client
        // height is added back. Resizing only on a real change avoids needless work.
        int nc = FHeight - GetClientHeight();
        if (FHeight != h + nc) SetBounds(FLeft, FTop, FWidth, h + nc);
    }
    FArranging = false;
}

void TToolBar::Paint() {
    TCanvas* c = FCanvas;
    TRect r = GetClientRect();
    if (!FTransparent) {
        c->GetBrush()->SetStyle(bsSolid);
        c->GetBrush()->SetColor(FColor);
        c->FillRect(r);
    }
    // Each call draws one ring and shrinks r by a pixel on the sides it used, so the next ring
    // falls inside it. Raised puts the light colour at the top and left, lowered the dark one.
    auto edge = [&](TEdgeStyle st) {
        if (st == esNone) return;
        TColor hi = st == esRaised ? clBtnHighlight : clBtnShadow;
        TColor lo = st == esRaised ? clBtnShadow : clBtnHighlight;
        if (FEdgeBorders.Contains(ebTop)) {
            c->GetPen()->SetColor(hi);
            c->MoveTo(r.left, r.top);
            c->LineTo(r.right, r.top);
            ++r.top;
        }
        if (FEdgeBorders.Contains(ebBottom)) {
            c->GetPen()->SetColor(lo);
            c->MoveTo(r.left, r.bottom - 1);
            c->LineTo(r.right, r.bottom - 1);
            --r.bottom;
        }
        if (FEdgeBorders.Contains(ebLeft)) {
            c->GetPen()->SetColor(hi);
            c->MoveTo(r.left, r.top);
            c->LineTo(r.left, r.bottom);
            ++r.left;
        }
        if (FEdgeBorders.Contains(ebRight)) {
            c->GetPen()->SetColor(lo);
            c->MoveTo(r.right - 1, r.top);
            c->LineTo(r.right - 1, r.bottom);
            --r.right;
        }
    };
    // The outer edge has to come first, because the inner one is drawn in what is left of r.
    edge(FEdgeOuter);
    edge(FEdgeInner);
}
