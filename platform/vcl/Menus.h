// Menus: items with captions, shortcuts, check marks, radio groups, images and owner
// drawing; pop-up menus shown in a window of their own.
#pragma once

#include <vector>

#include "Controls.h"
#include "ImgList.h"
#include "StdCtrls.h"  // TOwnerDrawState

using TShortCut = Word;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
constexpr TShortCut scNone = 0;

TShortCut ShortCut(Word Key, TShiftState Shift);
void ShortCutToKey(TShortCut ShortCut, Word& Key, TShiftState& Shift);
// "Ctrl+S", "Shift+F5", "Del"...; an empty text for scNone or an unknown key.
String ShortCutToText(TShortCut ShortCut);
// The reverse of ShortCutToText (modifier names without case); 0 for an unknown text.
TShortCut TextToShortCut(const String& Text);

class TMenu;
class TMenuItem;
class TPopupMenu;

using TMenuDrawItemEvent = TEvent<TObject*, TCanvas*, TRect, bool>;
using TAdvancedMenuDrawItemEvent = TEvent<TObject*, TCanvas*, TRect, TOwnerDrawState>;
using TMenuMeasureItemEvent = TEvent<TObject*, TCanvas*, int&, int&>;

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* AOwner);
    ~TMenuItem() override;
    void BeforeDestruction() override;

    const String& GetCaption() const { return FCaption; }
    void SetCaption(const String& Value) { FCaption = Value; }
    bool GetChecked() const { return FChecked; }
    // Checking a radio item unchecks the other radio items of its group among its
    // siblings.
    void SetChecked(bool Value);
    bool GetRadioItem() const { return FRadioItem; }
    void SetRadioItem(bool Value);
    Byte GetGroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(Byte Value) { FGroupIndex = Value; }
    bool GetAutoCheck() const { return FAutoCheck; }
    void SetAutoCheck(bool Value) { FAutoCheck = Value; }
    bool GetEnabled() const { return FEnabled; }
    void SetEnabled(bool Value) { FEnabled = Value; }
    bool GetVisible() const { return FVisible; }
    void SetVisible(bool Value) { FVisible = Value; }
    bool GetDefault() const { return FDefault; }
    void SetDefault(bool Value) { FDefault = Value; }
    TShortCut GetShortCut() const { return FShortCut; }
    void SetShortCut(TShortCut Value) { FShortCut = Value; }
    TImageIndex GetImageIndex() const { return FImageIndex; }
    void SetImageIndex(TImageIndex Value) { FImageIndex = Value; }
    const String& GetHint() const { return FHint; }
    void SetHint(const String& Value) { FHint = Value; }
    TCustomImageList* GetSubMenuImages() const { return FSubMenuImages; }
    void SetSubMenuImages(TCustomImageList* Value);

    // A separator: the caption "-".
    bool IsLine() const { return FCaption == "-"; }

    int GetCount() const { return static_cast<int>(FItems.size()); }
    TMenuItem* GetItem(int Index) const;  // Items[Index]; EListError when out of range
    TMenuItem* operator[](int Index) const { return GetItem(Index); }
    TMenuItem* GetParent() const { return FParent; }
    int GetMenuIndex() const;
    int IndexOf(TMenuItem* Item) const;
    void Add(TMenuItem* Item);
    void Insert(int Index, TMenuItem* Item);
    void Delete(int Index);
    void Remove(TMenuItem* Item);
    // Frees every sub-item.
    void Clear();
    // The sub-item with this caption (without the accelerator ampersand), or nil.
    TMenuItem* Find(const String& ACaption);

    // The menu the item belongs to (through its parents), or nil.
    TMenu* GetParentMenu() const;
    // The images of the item: the parent item's sub-menu images, else the menu's.
    TCustomImageList* GetImageList() const;

    // Runs the item's command: toggles an auto-check item, then OnClick.
    virtual void Click();
    // Draws the item: OnAdvancedDrawItem when assigned, else OnDrawItem, else the
    // standard look.
    virtual void AdvancedDrawItem(TCanvas* ACanvas, TRect ARect, TOwnerDrawState State, bool TopLevel);
    virtual void MeasureItem(TCanvas* ACanvas, int& Width, int& Height);

    TNotifyEvent OnClick;
    TMenuDrawItemEvent OnDrawItem;
    TAdvancedMenuDrawItemEvent OnAdvancedDrawItem;
    TMenuMeasureItemEvent OnMeasureItem;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void DrawStandard(TCanvas* ACanvas, TRect ARect, TOwnerDrawState State);

private:
    friend class TMenu;
    friend class TPopupMenuWindow;
    String FCaption;
    bool FChecked = false;
    bool FRadioItem = false;
    Byte FGroupIndex = 0;
    bool FAutoCheck = false;
    bool FEnabled = true;
    bool FVisible = true;
    bool FDefault = false;
    TShortCut FShortCut = 0;
    TImageIndex FImageIndex = -1;
    String FHint;
    TCustomImageList* FSubMenuImages = nullptr;
    TMenuItem* FParent = nullptr;
    TMenu* FMenu = nullptr;  // set on the root item of a menu
    std::vector<TMenuItem*> FItems;
};

class TMenu : public TComponent {
public:
    explicit TMenu(TComponent* AOwner);
    ~TMenu() override;
    void BeforeDestruction() override;

    // The root item; its sub-items are the menu's items.
    TMenuItem* GetItems() const { return FItems; }
    TCustomImageList* GetImages() const { return FImages; }
    void SetImages(TCustomImageList* Value);
    bool GetOwnerDraw() const { return FOwnerDraw; }
    void SetOwnerDraw(bool Value) { FOwnerDraw = Value; }
    // The item whose shortcut this is (visible and enabled, searched depth first), or nil.
    TMenuItem* FindItemByShortCut(TShortCut ShortCut);
    // Runs the command of that item; true when there was one.
    bool IsShortCut(Word Key, TShiftState Shift);

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override;

private:
    TMenuItem* FItems;
    TCustomImageList* FImages = nullptr;
    bool FOwnerDraw = false;
};

enum TPopupAlignment { paLeft, paRight, paCenter };

// The window of an open pop-up menu. Its items are the visible sub-items of one
// item; the highlighted one is drawn selected.
class TPopupMenuWindow : public TCustomControl {
public:
    TPopupMenuWindow(TComponent* AOwner, TMenuItem* Parent, bool OwnerDraw);
    TMenuItem* GetMenuParent() const { return FParentItem; }
    int GetItemCount() const { return static_cast<int>(FShown.size()); }
    TMenuItem* GetShownItem(int Index) const { return FShown.at(static_cast<size_t>(Index)); }
    TRect GetItemRect(int Index) const { return FRects.at(static_cast<size_t>(Index)); }
    int GetItemIndex() const { return FItemIndex; }
    // Highlights an item (separators and -1 included: nothing highlighted).
    void SetItemIndex(int Value);
    // Chooses the highlighted item (a disabled item or a separator is not chosen).
    void ChooseItem(int Index);
    // Closes the menu without a choice.
    void CloseUp();
    bool GetClosed() const { return FClosed; }
    TMenuItem* GetChosen() const { return FChosen; }
    // Sizes the window for its items (measured with the items' MeasureItem).
    void Measure();
    // True when the menu was opened by the keyboard (accelerators shown).
    bool GetKeyboardOpened() const { return FKeyboard; }
    void SetKeyboardOpened(bool Value) { FKeyboard = Value; }

protected:
    void CreateParams(TCreateParams& Params) override;
    void Paint() override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    int ItemAt(int X, int Y) const;
    void Move(int Step);

    TMenuItem* FParentItem;
    bool FOwnerDraw;
    std::vector<TMenuItem*> FShown;
    std::vector<TRect> FRects;
    int FItemIndex = -1;
    bool FClosed = false;
    bool FKeyboard = false;
    TMenuItem* FChosen = nullptr;
};

class TPopupMenu : public TMenu {
public:
    explicit TPopupMenu(TComponent* AOwner);
    ~TPopupMenu() override;

    // Shows the menu with its top-left corner (paLeft) at the screen point and waits
    // until it closes; the chosen item's command arrives afterwards through the
    // message loop, as a posted command would.
    virtual void Popup(int X, int Y);
    TComponent* GetPopupComponent() const { return FPopupComponent; }
    void SetPopupComponent(TComponent* Value) { FPopupComponent = Value; }
    TPopupAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TPopupAlignment Value) { FAlignment = Value; }
    bool GetAutoPopup() const { return FAutoPopup; }
    void SetAutoPopup(bool Value) { FAutoPopup = Value; }
    // The window while the menu is open (scripts and tests drive it), else nil.
    TPopupMenuWindow* GetPopupWindow() const { return FWindow; }
    // The pop-up menu that is open now, or nil.
    static TPopupMenu* ActivePopupMenu();

    TNotifyEvent OnPopup;
    TNotifyEvent OnClose;

protected:
    virtual void DoPopup(TObject* Sender) { OnPopup(Sender); }
    virtual void DoClose() { OnClose(this); }

private:
    TComponent* FPopupComponent = nullptr;
    TPopupAlignment FAlignment = paLeft;
    bool FAutoPopup = true;
    TPopupMenuWindow* FWindow = nullptr;
};
