// Standard controls: labels, edits, list boxes and push buttons, drawn by the class
// library itself on the window system (no native controls behind them).
#pragma once

#include "Classes.h"
#include "Controls.h"

enum TAlignment { taLeftJustify, taRightJustify, taCenter };
enum TTextLayout { tlTop, tlCenter, tlBottom };

// ---------------------------------------------------------------------------
// Labels: text painted by the parent; AutoSize fits the bounds to the text.

class TCustomLabel : public TGraphicControl {
public:
    explicit TCustomLabel(TComponent* AOwner);

    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    TTextLayout GetLayout() const { return FLayout; }
    void SetLayout(TTextLayout Value);
    bool GetTransparent() const { return !FControlStyle.Contains(csOpaque); }
    void SetTransparent(bool Value);
    bool GetWordWrap() const { return FWordWrap; }
    void SetWordWrap(bool Value);
    bool GetShowAccelChar() const { return FShowAccelChar; }
    void SetShowAccelChar(bool Value);
    TWinControl* GetFocusControl() const { return FFocusControl; }
    void SetFocusControl(TWinControl* Value);
    void SetAutoSize(bool Value) override;

protected:
    void Paint() override;
    void AdjustBounds();
    // DT_CALCRECT with Flags measures instead of drawing.
    virtual void DoDrawText(TRect& Rect, UINT Flags);
    void Notification(TComponent* AComponent, TOperation Operation) override;
    void Loaded() override;
    void CMTextChanged(TMessage& Message) override;
    void CMFontChanged(TMessage& Message) override;

    TAlignment FAlignment = taLeftJustify;
    TTextLayout FLayout = tlTop;
    bool FWordWrap = false;
    bool FShowAccelChar = true;
    TWinControl* FFocusControl = nullptr;
};

class TLabel : public TCustomLabel {
public:
    using TCustomLabel::TCustomLabel;
};

// ---------------------------------------------------------------------------
// Edits: one line of text with a caret, selection, maximum length and read-only.

enum TEditCharCase { ecNormal, ecUpperCase, ecLowerCase };

class TCustomEdit : public TCustomControl {
public:
    explicit TCustomEdit(TComponent* AOwner);

    String GetText() { return TControl::GetText(); }
    void SetText(const String& Value) { TControl::SetText(Value); }
    // Characters (code points), 0 = no limit.
    int GetMaxLength() const { return FMaxLength; }
    void SetMaxLength(int Value);
    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value) { FReadOnly = Value; }
    char GetPasswordChar() const { return FPasswordChar; }
    void SetPasswordChar(char Value);
    TEditCharCase GetCharCase() const { return FCharCase; }
    void SetCharCase(TEditCharCase Value);
    TBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    bool GetModified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }
    // Selection in characters (code points) from the start of the text.
    int GetSelStart() const { return FSelStart; }
    void SetSelStart(int Value);
    int GetSelLength() const { return FSelLength; }
    void SetSelLength(int Value);
    String GetSelText();
    void SetSelText(const String& Value);
    void SelectAll();
    void Clear() { SetText(""); }

    TNotifyEvent OnChange;

protected:
    virtual void Change();
    void Paint() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(char& Key) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void CMTextChanged(TMessage& Message) override;
    void WMChar(TMessage& Message) override;
    void WMSetFocus(TMessage& Message) override;
    void WMKillFocus(TMessage& Message) override;
    // Text typed as UTF-8 (WM_CHAR carries a code point; IME text arrives so too).
    void InsertText(const String& S);
    int CharCount();

    int FMaxLength = 0;
    bool FReadOnly = false;
    char FPasswordChar = 0;
    TEditCharCase FCharCase = ecNormal;
    TBorderStyle FBorderStyle = bsSingle;
    bool FModified = false;
    int FSelStart = 0;
    int FSelLength = 0;
    bool FHasFocus = false;
};

class TEdit : public TCustomEdit {
public:
    using TCustomEdit::TCustomEdit;
};

// ---------------------------------------------------------------------------
// List boxes: a list of strings with objects, one selected item (ItemIndex, -1 for
// none), rows of ItemHeight pixels, scrolled by TopIndex.

enum TListBoxStyle { lbStandard, lbOwnerDrawFixed, lbOwnerDrawVariable, lbVirtual, lbVirtualOwnerDraw };

enum TOwnerDrawStateItem {
    odSelected,
    odGrayed,
    odDisabled,
    odChecked,
    odFocused,
    odDefault,
    odHotLight,
    odInactive,
    odNoAccel,
    odNoFocusRect,
    odReserved1,
    odReserved2,
    odComboBoxEdit
};
using TOwnerDrawState = TEnumSet<TOwnerDrawStateItem>;

class TCustomListBox;
using TDrawItemEvent = TEvent<TWinControl*, int, TRect, TOwnerDrawState>;

class TCustomListBox : public TCustomControl {
public:
    explicit TCustomListBox(TComponent* AOwner);
    ~TCustomListBox() override;

    TStrings* GetItems() const;
    void SetItems(TStrings* Value);
    int GetCount() const;
    int GetItemIndex() const { return FItemIndex; }
    // -1 clears the selection; an index beyond the items is ignored.
    void SetItemIndex(int Value);
    int GetItemHeight() const { return FItemHeight; }
    void SetItemHeight(int Value);
    int GetTopIndex() const { return FTopIndex; }
    void SetTopIndex(int Value);
    TListBoxStyle GetStyle() const { return FStyle; }
    void SetStyle(TListBoxStyle Value);
    TBorderStyle GetBorderStyle() const { return FBorderStyle; }
    void SetBorderStyle(TBorderStyle Value);
    bool GetSorted() const;
    void SetSorted(bool Value);
    bool GetSelected(int Index) const { return Index >= 0 && Index == FItemIndex; }
    void SetSelected(int Index, bool Value);
    // The item at a client position, -1 when none (Existing: only real rows).
    int ItemAtPos(const TPoint& Pos, bool Existing);
    TRect ItemRect(int Index);
    void Clear();
    TCanvas* GetCanvas() const { return FCanvas; }

    TDrawItemEvent OnDrawItem;

protected:
    friend class TListBoxStrings;
    void ItemsChanged();
    void Paint() override;
    virtual void DrawItem(int Index, TRect Rect, TOwnerDrawState State);
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void Dispatch(TMessage& Message) override;
    void WMSetFocus(TMessage& Message) override;
    void WMKillFocus(TMessage& Message) override;
    int VisibleRows();
    void MakeVisible(int Index);
    TRect InnerRect();

    TStrings* FItems;
    int FItemIndex = -1;
    int FItemHeight = 13;
    int FTopIndex = 0;
    TListBoxStyle FStyle = lbStandard;
    TBorderStyle FBorderStyle = bsSingle;
    bool FHasFocus = false;
};

class TListBox : public TCustomListBox {
public:
    using TCustomListBox::TCustomListBox;
};

// ---------------------------------------------------------------------------
// Push buttons: a click closes a modal form with ModalResult; Default answers
// Enter and Cancel answers Escape on their form.

class TButton : public TCustomControl {
public:
    explicit TButton(TComponent* AOwner);
    TModalResult GetModalResult() const { return FModalResult; }
    void SetModalResult(TModalResult Value) { FModalResult = Value; }
    bool GetDefault() const { return FDefault; }
    void SetDefault(bool Value);
    bool GetCancel() const { return FCancel; }
    void SetCancel(bool Value) { FCancel = Value; }
    void Click() override;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(char& Key) override;
    void Dispatch(TMessage& Message) override;
    void CMMouseLeave(TMessage& Message) override;

    TModalResult FModalResult = mrNone;
    bool FDefault = false;
    bool FCancel = false;
    bool FPressed = false;
    bool FHasFocus = false;
};

// Shared drawing helpers of the standard controls.
namespace stdctrls_detail {
// Draws Text in Rect on Canvas with its font (DrawText flags).
void DrawTextOn(TCanvas* Canvas, const String& Text, TRect& Rect, UINT Flags);
// A 3-D frame (raised or lowered) of Width pixels; Rect shrinks inside it.
void Frame3D(TCanvas* Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, int Width);
// Number of code points of a UTF-8 text, and the byte offset of code point N.
int Utf8Length(const String& S);
size_t Utf8Offset(const String& S, int N);
inline void OffsetRectBy(TRect& R, int DX, int DY) {
    R.left += DX;
    R.right += DX;
    R.top += DY;
    R.bottom += DY;
}
}  // namespace stdctrls_detail
