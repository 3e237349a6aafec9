/*
 * Draws a combo box by hand and shows its list in a separate popup window that holds the mouse
 * capture while open. A non-null FList means the list is open: SetDroppedDown creates the popup
 * and CloseList frees it. Keys stay with the combo, which moves the popup's hot row while the list
 * is open and changes the selection directly while it is closed. The popup reads items, row height
 * and font from the combo, and reports a click through CloseList, which commits the hot row with
 * Select. Setting the index or text from code raises no OnChange, while Select and typed text do.
 */
#include <algorithm>

#include "XPQuomar.h"

namespace {

constexpr int kButtonWidth = 17;

// Counts characters by skipping UTF-8 continuation bytes, which have 10 as their top bits. The
// three bytes E6 97 A5 count as one, because only E6 is a lead byte.
int Utf8Count(const String& S) {
    int n = 0;
    for (char c : S)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

// Puts six low bits in each trailing byte and the rest in the lead byte. U+65E5 splits into 6,
// 0x17 and 0x25 and becomes E6 97 A5.
String Utf8Char(uint32_t cp) {
    String s;
    if (cp < 0x80) {
        s += char(cp);
    } else if (cp < 0x800) {
        s += char(0xC0 | (cp >> 6));
        s += char(0x80 | (cp & 0x3F));
    } else {
        s += char(0xE0 | ((cp >> 12) & 0x0F));
        s += char(0x80 | ((cp >> 6) & 0x3F));
        s += char(0x80 | (cp & 0x3F));
    }
    return s;
}

void DrawArrow(TCanvas* C, const TRect& R, TColor Color) {
    int cx = (R.left + R.right) / 2, cy = (R.top + R.bottom) / 2 - 1;
    C->GetBrush()->SetColor(Color);
    // Each row loses one pixel at both ends, so the four rows are 7, 5, 3 and 1 pixels wide and
    // form a triangle pointing down.
    for (int i = 0; i < 4; ++i) C->FillRect(Rect(cx - 3 + i, cy + i, cx + 4 - i, cy + i + 1));
}

}  // namespace

TXPQuomarComboBox::TXPQuomarComboBox(TComponent* AOwner) : TCustomControl(AOwner), FItems(New<TStringList>()) {
    FControlStyle = TControlStyle{csClickEvents, csSetCaption, csDoubleClicks};
    FWidth = 145;
    FHeight = 21;
    FTabStop = true;
    FParentColor = false;
    FColor = clWindow;
    // Changes made directly to the string list arrive here too, so the index and an open popup are
    // brought in line without the caller's help.
    FItems->OnChange = TNotifyEvent(this, &TXPQuomarComboBox::ItemsChanged);
}

TXPQuomarComboBox::~TXPQuomarComboBox() { FItems->Free(); }

void TXPQuomarComboBox::BeforeDestruction() {
    // The popup has no owner and keeps a pointer to this combo, so it must be freed while the
    // combo and its items still exist.
    CloseList(false);
    TCustomControl::BeforeDestruction();
}

void TXPQuomarComboBox::ItemsChanged(TObject*) {
    // Only an index past the end is dropped. With three items and index 2, deleting one leaves a
    // count of 2 and the index becomes -1.
    if (FItemIndex >= FItems->GetCount()) FItemIndex = -1;
    // The popup's height was worked out from the item count when it opened, so a change closes the
    // list instead of resizing it.
    if (FList) CloseList(false);
    Invalidate();
}

void TXPQuomarComboBox::SetItemIndex(int Value) {
    // -1 is valid and means no selection; any other value outside the list is ignored and the old
    // selection stays.
    if (Value < -1 || Value >= FItems->GetCount()) return;
    FItemIndex = Value;
    // In this style GetText returns FTyped, so a picked item has to be copied there. Clearing the
    // index with -1 keeps what was typed.
    if (FStyle == xcsDropDown && Value >= 0) FTyped = FItems->Get(Value);
    Invalidate();
}

String TXPQuomarComboBox::GetText() {
    if (FStyle == xcsDropDown) return FTyped;
    return FItemIndex >= 0 ? FItems->Get(FItemIndex) : String();
}

// Takes the first item that matches exactly, so duplicates resolve to the lowest index. Without a
// match the index becomes -1: xcsDropDown still shows the given text, the other style shows
// nothing.
void TXPQuomarComboBox::SetText(const String& Value) {
    int i = -1;
    for (int k = 0; k < FItems->GetCount(); ++k)
        if (FItems->Get(k) == Value) {
            i = k;
            break;
        }
    if (FStyle == xcsDropDown) FTyped = Value;
    FItemIndex = i;
    Invalidate();
}

void TXPQuomarComboBox::SetStyle(TXPComboStyle Value) {
    FStyle = Value;
    Invalidate();
}

void TXPQuomarComboBox::SetBorderColor(TColor Value) {
    FBorderColor = Value;
    Invalidate();
}

void TXPQuomarComboBox::Select(int Index) {
    if (Index < 0 || Index >= FItems->GetCount()) return;
    // Compared before SetItemIndex overwrites the old index, so choosing the current item again
    // raises no OnChange.
    bool changed = Index != FItemIndex;
    SetItemIndex(Index);
    if (changed) OnChange(this);
}

bool TXPQuomarComboBox::GetDroppedDown() const { return FList != nullptr; }

void TXPQuomarComboBox::SetDroppedDown(bool Value) {
    if (Value == GetDroppedDown()) return;
    if (!Value) {
        CloseList(false);
        return;
    }
    if (FItems->GetCount() == 0 || !FEnabled) return;
    // Runs before the popup exists and before the rows are counted, so items the handler changes
    // are measured in their new state.
    OnDropDown(this);
    FList = New<TXPComboListWindow>(nullptr, this);
    int rows = std::min(FDropDownCount, FItems->GetCount());
    FList->FHot = FItemIndex;
    // Scrolls just far enough to show the selected item as the last row. With 8 rows and index 10,
    // FTop becomes 3 and rows 3 to 10 are visible.
    if (FItemIndex >= rows) FList->FTop = FItemIndex - rows + 1;
    TPoint p = ClientToScreen(Point(0, FHeight));
    // The extra two pixels are the top and bottom frame lines, which VisibleRows and ItemRect
    // allow for as well.
    int h = rows * FItemHeight + 2;
    FList->SetBounds(p.x, p.y, FWidth, h);
    // The popup is shown without activation so that focus stays on the combo. Its KeyDown drives
    // the list, and losing focus would close it through WMKillFocus.
    SetWindowPos(FList->GetHandle(), HWND_TOPMOST, p.x, p.y, FWidth, h, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // The list has the mouse while it is open: a press outside it closes it.
    SetCapture(FList->GetHandle());
    Invalidate();
}

void TXPQuomarComboBox::CloseList(bool Choose) {
    if (!FList) return;
    TXPComboListWindow* l = FList;
    // Cleared before the capture is released and the window freed, so a nested call finds the list
    // already closed and returns.
    FList = nullptr;
    // Read now because the popup is gone by the time Select needs it. It can be -1 if no row was
    // hot, which Select ignores.
    int hot = l->FHot;
    if (l->HandleAllocated() && GetCapture() == l->GetHandle()) ReleaseCapture();
    l->Free();
    Invalidate();
    // The popup is already freed here, so an OnChange handler sees a closed list. OnCloseUp
    // follows it, whether or not an item was chosen.
    if (Choose) Select(hot);
    OnCloseUp(this);
}

void TXPQuomarComboBox::TypeAhead(const String& Chars) {
    // Typing opens the list and moves to the first item that starts with what was
    // typed (MaxLength characters at most).
    String s = FSearch + Chars;
    // Text that grows past the limit starts a new search from the latest characters. A limit of 0
    // or less turns this off.
    if (FMaxLength > 0 && Utf8Count(s) > FMaxLength) s = Chars;
    int found = -1;
    // Tries the whole typed prefix first, then the new characters alone. With "Apple" and
    // "Banana", typing A then B finds nothing for "AB", so "B" selects "Banana" and becomes the
    // new prefix.
    for (const String& probe : {s, Chars}) {
        for (int k = 0; k < FItems->GetCount() && found < 0; ++k)
            if (FItems->Get(k).compare(0, probe.size(), probe) == 0) found = k;
        if (found >= 0) {
            FSearch = probe;
            break;
        }
    }
    if (found < 0) {
        FSearch.clear();
        return;
    }
    if (!FList) SetDroppedDown(true);
    // Tested again because SetDroppedDown can decline to open, for instance when the control is
    // disabled.
    if (FList) FList->SetHotIndex(found);
    // The item is selected at once although the list stays open, so closing the list later without
    // choosing leaves it selected.
    Select(found);
}

void TXPQuomarComboBox::KeyDown(Word& Key, TShiftState Shift) {
    TCustomControl::KeyDown(Key, Shift);
    // A zero key means the inherited call, which may run an event handler, has already consumed
    // it.
    if (Key == 0) return;
    int n = FItems->GetCount();
    int cur = FList ? FList->FHot : FItemIndex;
    switch (Key) {
        case VK_DOWN:
        case VK_UP: {
            if (Shift.Contains(ssAlt)) {
                SetDroppedDown(!GetDroppedDown());
                break;
            }
            // The move stops at the ends without wrapping. From -1, Down gives 0 and Up also gives
            // 0, so either arrow selects the first item.
            int next = Key == VK_DOWN ? std::min(n - 1, cur + 1) : std::max(0, cur - 1);
            if (n == 0) break;
            if (FList)
                FList->SetHotIndex(next);
            else
                Select(next);
            break;
        }
        case VK_F4: SetDroppedDown(!GetDroppedDown()); break;
        case VK_RETURN:
            // With the list closed, Enter and Escape leave by return, which skips clearing Key, so
            // they stay available to the form.
            if (!FList) return;
            CloseList(true);
            break;
        case VK_ESCAPE:
            if (!FList) return;
            CloseList(false);
            break;
        case VK_HOME:
            if (n > 0) FList ? FList->SetHotIndex(0) : Select(0);
            break;
        case VK_END:
            if (n > 0) FList ? FList->SetHotIndex(n - 1) : Select(n - 1);
            break;
        default: return;
    }
    Key = 0;
}

void TXPQuomarComboBox::KeyPress(char& Key) { TCustomControl::KeyPress(Key); }

void TXPQuomarComboBox::WMChar(TMessage& Message) {
    uint32_t cp = static_cast<uint32_t>(Message.WParam);
    if (cp < 0x80 && DoKeyPress(Message)) return;
    // Read again because DoKeyPress was handed the message and may have replaced the character.
    cp = static_cast<uint32_t>(Message.WParam);
    if (cp < 0x20 || cp == 0x7F) return;
    if (FStyle == xcsDropDown) {
        if (FMaxLength > 0 && Utf8Count(FTyped) >= FMaxLength) return;
        FTyped += Utf8Char(cp);
        // Typed text is no longer tied to an item, even if it spells one. Picking that item later
        // therefore counts as a change in Select.
        FItemIndex = -1;
        Invalidate();
        OnChange(this);
        return;
    }
    TypeAhead(Utf8Char(cp));
}

void TXPQuomarComboBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    if (CanFocus()) SetFocus();
    // While the list is open the popup has the capture, so a press on the combo lands there as an
    // outside press and closes it.
    SetDroppedDown(!GetDroppedDown());
}

void TXPQuomarComboBox::WMSetFocus(TMessage& Message) {
    TCustomControl::WMSetFocus(Message);
    FHasFocus = true;
    // A type-ahead prefix left from an earlier visit must not join the characters typed now.
    FSearch.clear();
    Invalidate();
}

void TXPQuomarComboBox::WMKillFocus(TMessage& Message) {
    TCustomControl::WMKillFocus(Message);
    FHasFocus = false;
    CloseList(false);
    Invalidate();
}

void TXPQuomarComboBox::CMEnabledChanged(TMessage& Message) {
    TCustomControl::CMEnabledChanged(Message);
    if (!FEnabled) CloseList(false);
    Invalidate();
}

void TXPQuomarComboBox::Paint() {
    TCanvas* c = FCanvas;
    TRect r = GetClientRect();
    c->GetBrush()->SetStyle(bsSolid);
    c->GetBrush()->SetColor(FEnabled ? FColor : clBtnFace);
    c->FillRect(r);
    c->GetBrush()->SetColor(FHasFocus || FList ? TColor(0xE2A25E) : FBorderColor);
    c->FrameRect(r);
    TRect btn = Rect(r.right - kButtonWidth, r.top + 1, r.right - 1, r.bottom - 1);
    c->GetBrush()->SetColor(FList ? TColor(0xF0E0D0) : TColor(0xF7F7F7));
    c->FillRect(btn);
    c->GetBrush()->SetColor(TColor(0xE0E0E0));
    c->FillRect(Rect(btn.left, btn.top, btn.left + 1, btn.bottom));
    DrawArrow(c, btn, FEnabled ? TColor(0x555555) : clGrayText);
    c->SetFont(FFont);
    if (!FEnabled) c->GetFont()->SetColor(clGrayText);
    TRect tr = Rect(r.left + 3, r.top + 1, btn.left - 1, r.bottom - 1);
    String t = GetText();
    // A closed, focused drop-down list marks its value as selected. The editable style shows plain
    // text.
    if (FHasFocus && !FList && FStyle == xcsDropDownList && !t.empty()) {
        c->GetBrush()->SetColor(clHighlight);
        c->FillRect(tr);
        c->GetFont()->SetColor(clHighlightText);
    }
    c->GetBrush()->SetStyle(bsClear);
    // Empty text is measured with sample letters, so there is still a sensible height to centre
    // by.
    int th = c->TextHeight(t.empty() ? String("Ag") : t);
    c->TextRect(tr, tr.left + 1, tr.top + (tr.Height() - th) / 2, t);
    c->GetBrush()->SetStyle(bsSolid);
}

// ---------------------------------------------------------------------------

TXPComboListWindow::TXPComboListWindow(TComponent* AOwner, TXPQuomarComboBox* Combo)
    : TCustomControl(AOwner), FCombo(Combo) {
    // Mouse presses outside the window must reach it (it holds the capture), so
    // the class library's own capture handling is left out.
    FControlStyle = TControlStyle{csClickEvents};
    FParentColor = false;
    FColor = clWindow;
    // Stays hidden until SetDroppedDown has placed it and shows it through SetWindowPos.
    FVisible = false;
    SetFont(Combo->GetFont());
}

void TXPComboListWindow::CreateParams(TCreateParams& Params) {
    TCustomControl::CreateParams(Params);
    // A parentless popup is positioned in screen coordinates and can reach beyond the form's
    // edges.
    Params.Style = WS_POPUP;
    Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    Params.WndParent = 0;
}

// Takes off the two frame lines first: a height of 130 with 16-pixel rows gives 8. At least 1 is
// returned, so the scrolling in SetHotIndex still works in a tiny window.
int TXPComboListWindow::VisibleRows() const { return std::max(1, (FHeight - 2) / FCombo->FItemHeight); }

TRect TXPComboListWindow::ItemRect(int Index) const {
    int y = 1 + (Index - FTop) * FCombo->FItemHeight;
    return Rect(1, y, FWidth - 1, y + FCombo->FItemHeight);
}

void TXPComboListWindow::SetHotIndex(int Value) {
    int n = FCombo->FItems->GetCount();
    // An empty list must leave here, because std::clamp needs its upper bound, n - 1, to be no
    // lower than 0.
    if (n == 0) return;
    FHot = std::clamp(Value, 0, n - 1);
    if (FHot < FTop) FTop = FHot;
    if (FHot >= FTop + VisibleRows()) FTop = FHot - VisibleRows() + 1;
    Invalidate();
}

int TXPComboListWindow::ItemAt(int X, int Y) const {
    // Coordinates can lie outside the window because of the capture. The frame lines at top and
    // bottom belong to no item either.
    if (X < 0 || X >= FWidth || Y < 1 || Y >= FHeight - 1) return -1;
    int i = FTop + (Y - 1) / FCombo->FItemHeight;
    return i < FCombo->FItems->GetCount() ? i : -1;
}

void TXPComboListWindow::MouseMove(TShiftState, int X, int Y) {
    int i = ItemAt(X, Y);
    if (i >= 0 && i != FHot) {
        FHot = i;
        Invalidate();
    }
}

void TXPComboListWindow::MouseDown(TMouseButton, TShiftState, int X, int Y) {
    // Only an outside press acts; a press on a row waits for MouseUp. CloseList frees this window,
    // so nothing may follow it.
    if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) FCombo->CloseList(false);
}

void TXPComboListWindow::MouseUp(TMouseButton Button, TShiftState, int X, int Y) {
    if (Button != mbLeft) return;
    int i = ItemAt(X, Y);
    // The release of the click that opened the list also arrives here. It is normally over the
    // combo, above this window, so it has a negative Y, matches no item and leaves the list open.
    if (i < 0) return;
    FHot = i;
    FCombo->CloseList(true);  // frees this window
}

void TXPComboListWindow::Paint() {
    TCanvas* c = FCanvas;
    c->GetBrush()->SetColor(clWindow);
    c->FillRect(GetClientRect());
    c->GetBrush()->SetColor(TColor(0xA0A0A0));
    c->FrameRect(GetClientRect());
    c->SetFont(FCombo->GetFont());
    int n = FCombo->FItems->GetCount();
    for (int i = FTop; i < n && i < FTop + VisibleRows(); ++i) {
        TRect r = ItemRect(i);
        bool hot = i == FHot;
        c->GetBrush()->SetStyle(bsSolid);
        c->GetBrush()->SetColor(hot ? TColor(0xEED2C1) : clWindow);
        c->FillRect(r);
        c->GetFont()->SetColor(FCombo->GetFont()->GetColor());
        c->GetBrush()->SetStyle(bsClear);
        String t = FCombo->FItems->Get(i);
        c->TextRect(r, r.left + 3, r.top + (r.Height() - c->TextHeight("Ag")) / 2, t);
    }
    c->GetBrush()->SetStyle(bsSolid);
}

// The arrows move inside the control rather than between the form's controls.
void TXPQuomarComboBox::Dispatch(TMessage& Message) {
    if (Message.Msg == CM_WANTSPECIALKEY) {
        Word key = static_cast<Word>(Message.WParam);
        // VK_LEFT to VK_DOWN are four consecutive codes. Enter and Escape are claimed only while
        // the list is open, so otherwise they keep their usual role in the form.
        Message.Result = ((key >= VK_LEFT && key <= VK_DOWN) || (FList && (key == VK_RETURN || key == VK_ESCAPE))) ? 1 : 0;
        return;
    }
    TCustomControl::Dispatch(Message);
}
