/*
 * Builds menu trees, converts shortcuts between key codes and text, and runs pop-up menus in a
 * window of their own with its own message loop. A menu owns an unseen root item, and the items
 * below it link both ways through FItems and FParent, so insertion, removal and destruction must
 * keep the two in step. Popup measures the window from the visible items, shows it, and pumps
 * messages until mouse or key handling sets FClosed. The choice is read before the window is
 * freed, and its Click is queued on the application, to run only if the item is still in the live
 * set.
 */
#include "Menus.h"

#include <algorithm>
#include <unordered_set>

#include "FormsImpl.h"
#include "Owned.h"
#include "SysUtils.h"
#include "WinGdi.h"

using namespace stdctrls_detail;

// ---------------------------------------------------------------------------
// Shortcuts

namespace {

// Gives the text for a key without modifiers, or an empty text for a key it does not know.
// TextToShortCut searches this same table backwards, so a name added here can be parsed at once,
// but names must stay unique.
String KeyName(Word Key) {
    if ((Key >= '0' && Key <= '9') || (Key >= 'A' && Key <= 'Z')) return String(1, static_cast<char>(Key));
    // VK_F1 is 0x70, so key 0x74 gives 0x74 - 0x70 + 1 = 5, that is "F5"; the range ends at F12.
    if (Key >= VK_F1 && Key <= VK_F1 + 11) return "F" + std::to_string(Key - VK_F1 + 1);
    switch (Key) {
        case VK_BACK: return "BkSp";
        case VK_TAB: return "Tab";
        case VK_RETURN: return "Enter";
        case VK_ESCAPE: return "Esc";
        case VK_SPACE: return "Space";
        case VK_PRIOR: return "PgUp";
        case VK_NEXT: return "PgDn";
        case VK_END: return "End";
        case VK_HOME: return "Home";
        case VK_LEFT: return "Left";
        case VK_UP: return "Up";
        case VK_RIGHT: return "Right";
        case VK_DOWN: return "Down";
        case VK_INSERT: return "Ins";
        case VK_DELETE: return "Del";
        default: return "";
    }
}

// Items alive now: a command that arrives after its menu closed is dropped when its
// item has gone meanwhile.
std::unordered_set<const TMenuItem*>& LiveItems() {
    // Built on first use, so an item constructed during static initialisation still finds the set
    // ready.
    static std::unordered_set<const TMenuItem*> s;
    return s;
}

// The innermost open pop-up menu; Popup saves the earlier value and puts it back, so menus opened
// from within one another unwind in order.
TPopupMenu* GActivePopup = nullptr;

// Turns a caption into the text the user sees: a single ampersand is dropped and a double one
// becomes one, so "S&ave" gives "Save" and "R&&D" gives "R&D".
String StripAmpersands(const String& S) {
    String r;
    for (size_t i = 0; i < S.size(); ++i) {
        if (S[i] == '&') {
            // The extra increment skips the second ampersand of the pair; otherwise it would be
            // taken as the start of another pair.
            if (i + 1 < S.size() && S[i + 1] == '&') r += '&', ++i;
            continue;
        }
        r += S[i];
    }
    return r;
}

}  // namespace

TShortCut ShortCut(Word Key, TShiftState Shift) {
    // The modifiers live in the high byte of the result, so a key code reaching into it would be
    // read back as modifiers; such a key gives 0, no shortcut. Ctrl with 'S' (0x53) gives 0x4000 |
    // 0x53 = 0x4053.
    if (Key & 0xFF00) return 0;
    TShortCut s = Key;
    if (Shift.Contains(ssShift)) s |= scShift;
    if (Shift.Contains(ssCtrl)) s |= scCtrl;
    if (Shift.Contains(ssAlt)) s |= scAlt;
    return s;
}

void ShortCutToKey(TShortCut SC, Word& Key, TShiftState& Shift) {
    // The low byte is the key and the bits above it are flags: 0x4053 splits into key 0x53 and
    // ssCtrl.
    Key = SC & 0xFF;
    Shift = TShiftState();
    if (SC & scShift) Shift.Include(ssShift);
    if (SC & scCtrl) Shift.Include(ssCtrl);
    if (SC & scAlt) Shift.Include(ssAlt);
}

String ShortCutToText(TShortCut SC) {
    String name = KeyName(SC & 0xFF);
    // Without a key name there is no text at all, so modifiers alone never produce something like
    // "Ctrl+".
    if (name.empty()) return "";
    String r;
    if (SC & scShift) r += "Shift+";
    if (SC & scCtrl) r += "Ctrl+";
    if (SC & scAlt) r += "Alt+";
    return r + name;
}

TShortCut TextToShortCut(const String& Text) {
    String t = Text;
    TShortCut mods = 0;
    // Strips one modifier prefix per round until none is left, so they may come in any order and
    // case. "ctrl+shift+f5" collects 0x4000 | 0x2000 and leaves "f5", which is key 0x74, giving
    // 0x6074.
    for (;;) {
        String u = UpperCase(t);
        if (u.rfind("SHIFT+", 0) == 0) {
            mods |= scShift;
            t = t.substr(6);
        } else if (u.rfind("CTRL+", 0) == 0) {
            mods |= scCtrl;
            t = t.substr(5);
        } else if (u.rfind("ALT+", 0) == 0) {
            mods |= scAlt;
            t = t.substr(4);
        } else {
            break;
        }
    }
    if (t.empty()) return 0;
    // Tries each key code against KeyName; codes without a name are skipped, and when no name
    // matches the result is 0.
    for (int k = 1; k < 256; ++k) {
        String n = KeyName(static_cast<Word>(k));
        if (!n.empty() && UpperCase(n) == UpperCase(t)) return static_cast<TShortCut>(k | mods);
    }
    return 0;
}

// ---------------------------------------------------------------------------
// TMenuItem

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) { LiveItems().insert(this); }

TMenuItem::~TMenuItem() { LiveItems().erase(this); }

void TMenuItem::BeforeDestruction() {
    TComponent::BeforeDestruction();
    // Each child is unlinked before it is freed. With FParent still set, the child's own
    // BeforeDestruction would call Remove here, and Remove raises an error for an item no longer
    // in the list.
    while (!FItems.empty()) {
        TMenuItem* c = FItems.back();
        FItems.pop_back();
        c->FParent = nullptr;
        c->Free();
    }
    // An item freed on its own leaves its parent's list here, so the parent keeps no dangling
    // pointer.
    if (FParent) FParent->Remove(this);
    if (FSubMenuImages) FSubMenuImages->RemoveFreeNotification(this);
    FSubMenuImages = nullptr;
}

void TMenuItem::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    // The image list is not owned; when it is destroyed first, the free notification requested in
    // SetSubMenuImages lets the pointer be cleared here.
    if (Operation == opRemove && AComponent == FSubMenuImages) FSubMenuImages = nullptr;
}

void TMenuItem::SetSubMenuImages(TCustomImageList* Value) {
    if (FSubMenuImages) FSubMenuImages->RemoveFreeNotification(this);
    FSubMenuImages = Value;
    if (Value) Value->FreeNotification(this);
}

void TMenuItem::SetChecked(bool Value) {
    if (FChecked == Value) return;
    FChecked = Value;
    // Only checking touches the siblings, and it writes their FChecked directly, so no further
    // SetChecked calls follow. Unchecking a radio item may leave its group with nothing checked.
    if (Value && FRadioItem && FParent) {
        for (TMenuItem* s : FParent->FItems)
            if (s != this && s->FRadioItem && s->FGroupIndex == FGroupIndex) s->FChecked = false;
    }
}

void TMenuItem::SetRadioItem(bool Value) {
    FRadioItem = Value;
    if (Value && FChecked) {
        // SetChecked returns early when the value is unchanged, so the flag is cleared first to
        // make it run and uncheck the rest of the group.
        FChecked = false;
        SetChecked(true);
    }
}

TMenuItem* TMenuItem::GetItem(int Index) const {
    if (Index < 0 || Index >= GetCount()) throw EListError("Menu index out of range");
    return FItems[static_cast<size_t>(Index)];
}

int TMenuItem::IndexOf(TMenuItem* Item) const {
    auto it = std::find(FItems.begin(), FItems.end(), Item);
    return it == FItems.end() ? -1 : static_cast<int>(it - FItems.begin());
}

int TMenuItem::GetMenuIndex() const { return FParent ? FParent->IndexOf(const_cast<TMenuItem*>(this)) : -1; }

void TMenuItem::Add(TMenuItem* Item) { Insert(GetCount(), Item); }

void TMenuItem::Insert(int Index, TMenuItem* Item) {
    if (!Item) return;
    // An item has one parent at most; it must be removed from the old one before it is inserted
    // elsewhere.
    if (Item->FParent) throw EInvalidOperation("Menu inserted twice");
    // An index equal to the count is allowed and appends, which is how Add works.
    if (Index < 0 || Index > GetCount()) throw EListError("Menu index out of range");
    FItems.insert(FItems.begin() + Index, Item);
    Item->FParent = this;
    // A radio item may have been checked while it had no siblings, so the check is applied again
    // now and the newcomer wins over a checked item of its group.
    if (Item->FChecked && Item->FRadioItem) {
        Item->FChecked = false;
        Item->SetChecked(true);
    }
}

// Only detaches the item: it is not freed, and the caller still has to deal with it, unlike Clear.
// GetItem checks the index before anything changes.
void TMenuItem::Delete(int Index) {
    TMenuItem* c = GetItem(Index);
    FItems.erase(FItems.begin() + Index);
    c->FParent = nullptr;
}

void TMenuItem::Remove(TMenuItem* Item) {
    int i = IndexOf(Item);
    if (i < 0) throw EInvalidOperation("Sub-menu is not in menu");
    Delete(i);
}

void TMenuItem::Clear() {
    while (!FItems.empty()) {
        TMenuItem* c = FItems.back();
        FItems.pop_back();
        c->FParent = nullptr;
        c->Free();
    }
}

TMenuItem* TMenuItem::Find(const String& ACaption) {
    // Both sides are stripped and compared without case, so "&Open" finds "open". Only direct
    // sub-items are searched, and the first match wins.
    String want = StripAmpersands(ACaption);
    for (TMenuItem* c : FItems)
        if (SameText(StripAmpersands(c->FCaption), want)) return c;
    return nullptr;
}

TMenu* TMenuItem::GetParentMenu() const {
    const TMenuItem* p = this;
    while (p->FParent) p = p->FParent;
    // Only the root item made by TMenu has FMenu set, so an item in a detached tree gets nullptr.
    return p->FMenu;
}

TCustomImageList* TMenuItem::GetImageList() const {
    // Starts at the parent, because an item's own sub-menu images serve its children and not
    // itself; the nearest ancestor that has a list wins.
    for (const TMenuItem* p = FParent; p; p = p->FParent)
        if (p->FSubMenuImages) return p->FSubMenuImages;
    TMenu* m = GetParentMenu();
    return m ? m->GetImages() : nullptr;
}

void TMenuItem::Click() {
    // Toggled before the event, so an OnClick handler already sees the new state. Being disabled
    // stops only the toggle here; the shortcut search and ChooseItem filter out disabled items
    // before they call or queue a click.
    if (FAutoCheck && FEnabled) SetChecked(!FChecked);
    OnClick(this);
}

void TMenuItem::MeasureItem(TCanvas* ACanvas, int& Width, int& Height) {
    if (IsLine()) {
        Height = GetSystemMetrics(SM_CYMENU) / 2;
        Width = 10;
    } else {
        ACanvas->SetFont(ACanvas->GetFont());
        int th = ACanvas->TextHeight("W");
        Height = std::max(th + 4, GetSystemMetrics(SM_CYMENU));
        if (TCustomImageList* il = GetImageList()) Height = std::max(Height, il->GetHeight() + 4);
        // The 44 covers the image column and margins used by DrawStandard. A 60 pixel caption with
        // a 40 pixel shortcut gives 44 + 60 + 40 + 20 = 164: the caption spans 24 to 84 and the
        // shortcut 114 to 154.
        Width = 44 + ACanvas->TextWidth(StripAmpersands(FCaption));
        String sc = ShortCutToText(FShortCut);
        if (!sc.empty()) Width += ACanvas->TextWidth(sc) + 20;
    }
    // Comes last with the standard size already filled in, so a handler can adjust it or leave it
    // alone.
    OnMeasureItem(this, ACanvas, Width, Height);
}

void TMenuItem::DrawStandard(TCanvas* ACanvas, TRect ARect, TOwnerDrawState State) {
    bool selected = State.Contains(odSelected);
    bool grayed = State.Contains(odGrayed) || State.Contains(odDisabled);
    ACanvas->GetBrush()->SetStyle(bsSolid);
    // A separator keeps the menu colour even when the state says selected.
    ACanvas->GetBrush()->SetColor(selected && !IsLine() ? clHighlight : clMenu);
    ACanvas->FillRect(ARect);
    if (IsLine()) {
        // Two adjoining lines, dark above light, make the etched groove; in a row 20 high starting
        // at 0 they fall on 9 and 10.
        int m = ARect.top + ARect.Height() / 2;
        ACanvas->GetPen()->SetColor(clBtnShadow);
        ACanvas->MoveTo(ARect.left + 1, m - 1);
        ACanvas->LineTo(ARect.right - 1, m - 1);
        ACanvas->GetPen()->SetColor(clBtnHighlight);
        ACanvas->MoveTo(ARect.left + 1, m);
        ACanvas->LineTo(ARect.right - 1, m);
        return;
    }
    TColor text = grayed ? clGrayText : (selected ? clHighlightText : clMenuText);
    ACanvas->GetFont()->SetColor(text);
    // Text must not fill its own background, or it would paint over the row colour.
    ACanvas->GetBrush()->SetStyle(bsClear);
    // An image takes the place of the check mark: with an image list and an index of 0 or more, no
    // mark is drawn even for a checked item.
    TCustomImageList* il = GetImageList();
    if (il && FImageIndex >= 0)
        il->Draw(ACanvas, ARect.left + 2, ARect.top + (ARect.Height() - il->GetHeight()) / 2, FImageIndex, !grayed);
    else if (FChecked) {
        TRect cr{ARect.left + 2, ARect.top, ARect.left + 20, ARect.bottom};
        DrawTextOn(ACanvas, FRadioItem ? "●" : "√", cr, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
    UINT flags = DT_SINGLELINE | DT_VCENTER | DT_LEFT;
    if (State.Contains(odNoAccel)) flags |= DT_HIDEPREFIX;
    TRect tr{ARect.left + 24, ARect.top, ARect.right - 8, ARect.bottom};
    DrawTextOn(ACanvas, FCaption, tr, flags);
    String sc = ShortCutToText(FShortCut);
    if (!sc.empty()) {
        TRect sr{ARect.left + 24, ARect.top, ARect.right - 10, ARect.bottom};
        DrawTextOn(ACanvas, sc, sr, DT_SINGLELINE | DT_VCENTER | DT_RIGHT);
    }
}

void TMenuItem::AdvancedDrawItem(TCanvas* ACanvas, TRect ARect, TOwnerDrawState State, bool) {
    // The first assigned handler replaces the standard drawing completely, background included.
    // OnDrawItem learns only whether the item is selected.
    if (OnAdvancedDrawItem) {
        OnAdvancedDrawItem(this, ACanvas, ARect, State);
        return;
    }
    if (OnDrawItem) {
        OnDrawItem(this, ACanvas, ARect, State.Contains(odSelected));
        return;
    }
    DrawStandard(ACanvas, ARect, State);
}

// ---------------------------------------------------------------------------
// TMenu

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner) {
    // The root has no owner component, so the menu must free it itself in BeforeDestruction; that
    // frees the whole item tree with it.
    FItems = New<TMenuItem>(nullptr);
    FItems->FMenu = this;
}

TMenu::~TMenu() = default;

void TMenu::BeforeDestruction() {
    TComponent::BeforeDestruction();
    if (FItems) {
        FItems->Free();
        FItems = nullptr;
    }
    if (FImages) FImages->RemoveFreeNotification(this);
    FImages = nullptr;
}

void TMenu::Notification(TComponent* AComponent, TOperation Operation) {
    TComponent::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FImages) FImages = nullptr;
}

void TMenu::SetImages(TCustomImageList* Value) {
    if (FImages) FImages->RemoveFreeNotification(this);
    FImages = Value;
    if (Value) Value->FreeNotification(this);
}

TMenuItem* TMenu::FindItemByShortCut(TShortCut SC) {
    // Items without a shortcut hold 0, so searching for 0 would match the first of them.
    if (SC == 0) return nullptr;
    std::vector<TMenuItem*> stack{FItems};
    while (!stack.empty()) {
        TMenuItem* p = stack.back();
        stack.pop_back();
        // Pushed in reverse so that the first child is popped first: File with Open and Save, then
        // Edit, is visited as File, Open, Save, Edit. A hidden item is never pushed, which hides
        // its whole subtree, while the children of a disabled item are still searched.
        for (int i = p->GetCount() - 1; i >= 0; --i) {
            TMenuItem* c = p->GetItem(i);
            if (!c->GetVisible()) continue;
            stack.push_back(c);
        }
        if (p != FItems && p->GetShortCut() == SC && p->GetEnabled()) return p;
    }
    return nullptr;
}

bool TMenu::IsShortCut(Word Key, TShiftState Shift) {
    TMenuItem* item = FindItemByShortCut(ShortCut(Key, Shift));
    if (!item) return false;
    item->Click();
    return true;
}

// ---------------------------------------------------------------------------
// TPopupMenuWindow

TPopupMenuWindow::TPopupMenuWindow(TComponent* AOwner, TMenuItem* Parent, bool OwnerDraw)
    : TCustomControl(AOwner), FParentItem(Parent), FOwnerDraw(OwnerDraw) {
    FControlStyle = TControlStyle{csCaptureMouse, csOpaque};
    // The window starts hidden and is shown through SetWindowPos without activation, once its size
    // and place are known.
    FVisible = false;
    FColor = clMenu;
    FFont->SetName("微软雅黑");
    FFont->SetHeight(-12);
}

void TPopupMenuWindow::CreateParams(TCreateParams& Params) {
    TCustomControl::CreateParams(Params);
    Params.Style = WS_POPUP;
    Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    Params.WndParent = 0;
    Params.WindowClass.style |= CS_SAVEBITS | CS_DROPSHADOW;
}

// Takes a snapshot of the visible items and lays them out in a column; FShown and FRects share
// their indices. Later changes to the items do not show until this runs again. It must run before
// the window is positioned, since it sets the size.
void TPopupMenuWindow::Measure() {
    FShown.clear();
    FRects.clear();
    for (int i = 0; i < FParentItem->GetCount(); ++i)
        if (FParentItem->GetItem(i)->GetVisible()) FShown.push_back(FParentItem->GetItem(i));
    // A one-pixel bitmap lends a canvas for text measuring, so the window itself needs no handle
    // yet.
    TBitmap probe;
    probe.SetSize(1, 1);
    TCanvas* c = probe.GetCanvas();
    c->SetFont(FFont);
    int width = 0, y = 1;
    std::vector<int> heights;
    for (TMenuItem* it : FShown) {
        int w = 0, h = 0;
        it->MeasureItem(c, w, h);
        width = std::max(width, w);
        heights.push_back(h);
    }
    width = std::max(width, 80);
    for (int h : heights) {
        // Rows are as wide as the widest item and start inside the one-pixel frame. Heights 20 and
        // 24 with width 100 give rows from 1 to 21 and 21 to 45, and a window of 102 by 46.
        FRects.push_back(TRect{1, y, 1 + width, y + h});
        y += h;
    }
    SetBounds(FLeft, FTop, width + 2, y + 1);
}

void TPopupMenuWindow::SetItemIndex(int Value) {
    // An index outside the list clears the highlight instead of failing.
    if (Value < -1 || Value >= GetItemCount()) Value = -1;
    if (Value == FItemIndex) return;
    FItemIndex = Value;
    Invalidate();
}

void TPopupMenuWindow::ChooseItem(int Index) {
    if (Index < 0 || Index >= GetItemCount()) return;
    TMenuItem* it = FShown[static_cast<size_t>(Index)];
    if (it->IsLine() || !it->GetEnabled()) return;
    if (it->GetCount() > 0) {
        // A sub-menu opens beside its item and answers for the whole menu.
        TOwned<TPopupMenuWindow> subHeld(New<TPopupMenuWindow>(nullptr, it, FOwnerDraw));
        // The sub-menu is a second window run by a nested message loop, so this call returns only
        // when it has closed or the application terminates. The held pointer keeps the window
        // alive until its choice has been read.
        TPopupMenuWindow* sub = subHeld.get();
        sub->SetKeyboardOpened(FKeyboard);
        sub->Measure();
        TPoint p = ClientToScreen(TPoint{FRects[static_cast<size_t>(Index)].right, FRects[static_cast<size_t>(Index)].top});
        sub->SetBounds(p.x, p.y, sub->GetWidth(), sub->GetHeight());
        SetWindowPos(sub->GetHandle(), HWND_TOPMOST, p.x, p.y, sub->GetWidth(), sub->GetHeight(),
                     SWP_NOACTIVATE | SWP_SHOWWINDOW);
        TApplicationBase* app = VclApplication();
        while (!sub->GetClosed() && app && !app->GetTerminated()) app->HandleMessage();
        FChosen = sub->GetChosen();
        // A sub-menu closed without a choice leaves this menu open; a choice closes it too, and so
        // travels up through each level.
        if (FChosen) FClosed = true;
        return;
    }
    FChosen = it;
    FClosed = true;
}

// Only sets a flag; the loop waiting in Popup or ChooseItem sees it after the current message and
// does the clean-up.
void TPopupMenuWindow::CloseUp() { FClosed = true; }

int TPopupMenuWindow::ItemAt(int X, int Y) const {
    for (size_t i = 0; i < FRects.size(); ++i) {
        const TRect& r = FRects[i];
        // Right and bottom edges are exclusive, so touching rows never both match; points on the
        // frame give -1.
        if (X >= r.left && X < r.right && Y >= r.top && Y < r.bottom) return static_cast<int>(i);
    }
    return -1;
}

void TPopupMenuWindow::Paint() {
    TCanvas* c = FCanvas;
    TRect all = GetClientRect();
    c->GetBrush()->SetStyle(bsSolid);
    c->GetBrush()->SetColor(clMenu);
    c->FillRect(all);
    TRect f = all;
    Frame3D(c, f, clBtnShadow, clBtnShadow, 1);
    for (size_t i = 0; i < FShown.size(); ++i) {
        TMenuItem* it = FShown[i];
        TOwnerDrawState st;
        if (static_cast<int>(i) == FItemIndex && !it->IsLine()) st.Include(odSelected);
        if (it->GetChecked()) st.Include(odChecked);
        if (!it->GetEnabled()) {
            st.Include(odDisabled);
            st.Include(odGrayed);
        }
        if (it->GetDefault()) st.Include(odDefault);
        if (!FKeyboard) st.Include(odNoAccel);
        // Font, brush and pen are set again for each item, since the drawing of the one before may
        // have changed them.
        c->SetFont(FFont);
        c->GetBrush()->SetStyle(bsSolid);
        c->GetBrush()->SetColor(clMenu);
        c->GetPen()->SetColor(clMenuText);
        // The saved state and the clip region keep an item's drawing inside its own row and stop
        // its device context changes from reaching the next one.
        int saved = SaveDC(c->GetHandle());
        const TRect& r = FRects[i];
        IntersectClipRect(c->GetHandle(), r.left, r.top, r.right, r.bottom);
        // Without owner drawing the menu draws its items itself.
        if (FOwnerDraw)
            it->AdvancedDrawItem(c, r, st, false);
        else
            it->DrawStandard(c, r, st);
        RestoreDC(c->GetHandle(), saved);
    }
}

void TPopupMenuWindow::MouseMove(TShiftState Shift, int X, int Y) {
    TCustomControl::MouseMove(Shift, X, Y);
    int i = ItemAt(X, Y);
    // Over the frame or outside the window the last highlight stays.
    if (i >= 0) SetItemIndex(i);
}

void TPopupMenuWindow::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    // Popup gives the window the mouse capture, so clicks elsewhere arrive here with coordinates
    // outside its bounds, and they dismiss the menu.
    if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) CloseUp();
}

void TPopupMenuWindow::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseUp(Button, Shift, X, Y);
    int i = ItemAt(X, Y);
    // The choice is made on release, with whichever button, and ChooseItem ignores separators and
    // disabled items.
    if (i >= 0) ChooseItem(i);
}

void TPopupMenuWindow::Move(int Step) {
    int n = GetItemCount();
    if (n == 0) return;
    int i = FItemIndex;
    // Steps with wrap-around past separators; disabled items can still be highlighted. With 3
    // items, Down from index 2 gives (2 + 1 + 3) % 3 = 0. At most n tries are made, so a menu of
    // separators alone ends the loop with the highlight unchanged.
    for (int k = 0; k < n; ++k) {
        i = (i + Step + n) % n;
        if (i < 0) i = Step > 0 ? 0 : n - 1;
        if (!FShown[static_cast<size_t>(i)]->IsLine()) {
            SetItemIndex(i);
            return;
        }
    }
}

void TPopupMenuWindow::KeyDown(Word& Key, TShiftState Shift) {
    TCustomControl::KeyDown(Key, Shift);
    // From the first key on, Paint leaves out odNoAccel and the accelerator underlines appear.
    FKeyboard = true;
    switch (Key) {
        case VK_DOWN: Move(1); break;
        case VK_UP: Move(-1); break;
        case VK_RETURN:
        case VK_RIGHT: ChooseItem(FItemIndex); break;
        case VK_ESCAPE:
        case VK_LEFT: CloseUp(); break;
        default: return;
    }
    // Zero marks the key as used; keys not handled above return earlier and keep their value.
    Key = 0;
}

// ---------------------------------------------------------------------------
// TPopupMenu

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) {}

TPopupMenu::~TPopupMenu() {
    if (GActivePopup == this) GActivePopup = nullptr;
}

TPopupMenu* TPopupMenu::ActivePopupMenu() { return GActivePopup; }

void TPopupMenu::Popup(int X, int Y) {
    if (FWindow) return;  // already open
    // Runs before the window is built and measured, so an OnPopup handler can still add, hide or
    // disable items for this showing.
    DoPopup(this);
    TPopupMenuWindow* w = New<TPopupMenuWindow>(nullptr, GetItems(), GetOwnerDraw());
    TPopupMenu* prevActive = GActivePopup;
    TApplicationBase* app = VclApplication();
    TMessageEvent savedOnMessage = app ? app->OnMessage : TMessageEvent();
    TMenuItem* chosen = nullptr;
    FWindow = w;
    GActivePopup = this;
    auto finish = [&] {
        // The message handler installed below holds a pointer to the window, so it must be
        // replaced before the window is freed. Capture is released only if this window still has
        // it.
        if (app) app->OnMessage = savedOnMessage;
        if (w->HandleAllocated() && GetCapture() == w->GetHandle()) ReleaseCapture();
        FWindow = nullptr;
        GActivePopup = prevActive;
        w->Free();
    };
    {
        auto undo = Finally([&] { finish(); });
        w->Measure();
        int x = X;
        if (FAlignment == paRight) x -= w->GetWidth();
        if (FAlignment == paCenter) x -= w->GetWidth() / 2;
        // Kept on the screen, as the window system places menus.
        int sw = GetSystemMetrics(SM_CXSCREEN), sh = GetSystemMetrics(SM_CYSCREEN);
        // On a screen 1920 wide, a 200 pixel menu at x 1800 moves to 1720. The limit to 0 comes
        // after this, so the left edge wins for a menu wider than the screen.
        if (x + w->GetWidth() > sw) x = sw - w->GetWidth();
        int y = Y;
        // A menu that would run off the bottom flips above the point: Y 900 with height 300 on a
        // screen 1080 high gives 600.
        if (y + w->GetHeight() > sh) y = std::max(0, Y - w->GetHeight());
        x = std::max(0, x);
        w->SetBounds(x, y, w->GetWidth(), w->GetHeight());
        SetWindowPos(w->GetHandle(), HWND_TOPMOST, x, y, w->GetWidth(), w->GetHeight(),
                     SWP_NOACTIVATE | SWP_SHOWWINDOW);
        SetCapture(w->GetHandle());
        if (app) {
            // The menu has the keyboard while it is open, as a menu loop has.
            app->OnMessage = TMessageEvent([w](TMsg& Msg, bool& Handled) {
                if (Msg.message == WM_KEYDOWN || Msg.message == WM_SYSKEYDOWN) {
                    w->Perform(WM_KEYDOWN, Msg.wParam, Msg.lParam);
                    Handled = true;
                } else if (Msg.message == WM_CHAR || Msg.message == WM_KEYUP) {
                    Handled = true;
                }
            });
        }
        while (!w->GetClosed() && app && !app->GetTerminated()) app->HandleMessage();
        // Read while the window still exists; the end of this block frees it.
        chosen = w->GetChosen();
    }
    // By now the window is gone and the earlier state restored, so an OnClose handler may open
    // this menu again. It runs before the chosen item's command.
    DoClose();
    if (chosen && app) {
        const TMenuItem* key = chosen;
        app->QueueAction([chosen, key] {
            // The pointer is looked up in the live set before it is used, because an OnClose
            // handler or a queued action may have freed the item in between.
            if (LiveItems().count(key)) chosen->Click();
        });
    } else if (chosen) {
        chosen->Click();
    }
}
