// The host's component package as the module places it: a single-line editor (with
// GBK byte limits, a two-decimal number mode and a percent mode), drop-down lists,
// check and radio boxes, a date picker with a drop-down calendar and the modal
// speed button. Every control draws itself in the package's flat look.
#pragma once

#include "Classes.h"
#include "Controls.h"
#include "DateTime.h"
#include "Menus.h"
#include "StdCtrls.h"

// Sides of an editor's frame.
enum TXPBorderSide { xbLeft, xbTop, xbRight, xbBottom };
using TXPBorderSides = TEnumSet<TXPBorderSide>;
constexpr TXPBorderSides XPAllSides = TXPBorderSides::FromBits(15);

// What an editor accepts: any text, a number with Decimals decimals (digits and one
// decimal point), or such a number followed by "%".
enum TXPEditType { etText, etNumber, etPercent };

// ---------------------------------------------------------------------------
// Editors. TXPQuomaEdit is the kind the forms place; it is an extended editor, so
// code that asks for TXPQuomaEditEx finds the forms' editors too.

class TXPQuomaEditEx : public TCustomControl {
public:
    explicit TXPQuomaEditEx(TComponent* AOwner);

    // Setting the text from code fires OnChange (no length or input check applies).
    String GetText() { return TControl::GetText(); }
    void SetText(const String& Value) { TControl::SetText(Value); }
    // Bytes of the GBK encoding (a Chinese character counts two), 0 = no limit.
    int GetMaxLength() const { return FMaxLength; }
    void SetMaxLength(int Value) { FMaxLength = Value < 0 ? 0 : Value; }
    bool GetReadOnly() const { return FReadOnly; }
    void SetReadOnly(bool Value);
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    TXPEditType GetEditType() const { return FEditType; }
    void SetEditType(TXPEditType Value) { FEditType = Value; }
    int GetDecimals() const { return FDecimals; }
    void SetDecimals(int Value) { FDecimals = Value < 0 ? 0 : Value; }
    // The number of the text (0 when it is none); percent texts without the "%".
    double GetValue();
    // Number mode: the value with Decimals decimals; percent mode: the same and "%".
    void SetValue(double Value);

    // Frame: drawn in BorderColor, in FocusBorderColor while focused, on the sides
    // of BorderSides, FrameWidth pixels wide (0: no frame). The underline look draws
    // the bottom line only.
    TColor GetBorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor Value);
    TColor GetFocusBorderColor() const { return FFocusBorderColor; }
    void SetFocusBorderColor(TColor Value);
    TXPBorderSides GetBorderSides() const { return FBorderSides; }
    void SetBorderSides(TXPBorderSides Value);
    bool GetUnderlineOnly() const { return FUnderlineOnly; }
    void SetUnderlineOnly(bool Value);
    int GetFrameWidth() const { return FFrameWidth; }
    void SetFrameWidth(int Value);

    // Selection in characters (code points) from the start of the text.
    int GetSelStart();
    void SetSelStart(int Value);
    int GetSelLength();
    void SetSelLength(int Value);
    String GetSelText();
    // Replaces the selection as typed text would (limits and filters apply).
    void SetSelText(const String& Value);
    void SelectAll();
    void Clear() { SetText(""); }
    void CopyToClipboard();
    void CutToClipboard();
    void PasteFromClipboard();
    bool GetModified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }

    TNotifyEvent OnChange;

protected:
    virtual void Change() { OnChange(this); }
    void Dispatch(TMessage& Message) override;
    void Paint() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void DblClick() override;
    void CMTextChanged(TMessage& Message) override;
    void CMEnabledChanged(TMessage& Message) override;
    void WMChar(TMessage& Message) override;
    void WMSetFocus(TMessage& Message) override;
    void WMKillFocus(TMessage& Message) override;

    // Inserts S in place of the selection; false when the limit or the filter
    // refuses it (a character that would pass the limit is refused whole).
    bool InsertText(const String& S);
    bool Accepts(const String& NewText) const;
    // Byte offset of the character nearest to client X.
    size_t OffsetAtX(int X);
    int TextLeft();
    TRect TextRect();
    void SetCaretBytes(size_t Caret, bool Extend);

    int FMaxLength = 0;
    bool FReadOnly = false;
    TAlignment FAlignment = taLeftJustify;
    TXPEditType FEditType = etText;
    int FDecimals = 2;
    TColor FBorderColor = TColor(0xCCCCCC);
    TColor FFocusBorderColor = TColor(0xE2A25E);
    TXPBorderSides FBorderSides = XPAllSides;
    bool FUnderlineOnly = false;
    int FFrameWidth = 1;
    bool FModified = false;
    bool FHasFocus = false;
    bool FSelecting = false;
    size_t FAnchor = 0;  // byte offsets in the UTF-8 text
    size_t FCaret = 0;
    int FScroll = 0;     // pixels of text scrolled out at the left
};

class TXPQuomaEdit : public TXPQuomaEditEx {
public:
    using TXPQuomaEditEx::TXPQuomaEditEx;
};

// ---------------------------------------------------------------------------
// Drop-down lists.

enum TXPComboStyle { xcsDropDown, xcsDropDownList };
class TXPComboListWindow;

class TXPQuomarComboBox : public TCustomControl {
public:
    explicit TXPQuomarComboBox(TComponent* AOwner);
    ~TXPQuomarComboBox() override;
    void BeforeDestruction() override;

    // The items; Items->SetText takes CR-LF separated lines.
    TStrings* GetItems() const { return FItems; }
    void SetItems(TStrings* Value) { FItems->Assign(Value); }
    int GetItemIndex() const { return FItemIndex; }
    // -1 selects nothing; an index outside the items is ignored. Fires no OnChange.
    void SetItemIndex(int Value);
    // The selected item's text (drop-down list style), or the typed text.
    String GetText();
    // Drop-down list style: selects the item of this text (none when there is none).
    void SetText(const String& Value);
    TXPComboStyle GetStyle() const { return FStyle; }
    void SetStyle(TXPComboStyle Value);
    // Characters (code points) of a typed text, 0 = no limit; in the drop-down list
    // style the length of the typed prefix that finds an item.
    int GetMaxLength() const { return FMaxLength; }
    void SetMaxLength(int Value) { FMaxLength = Value < 0 ? 0 : Value; }
    int GetDropDownCount() const { return FDropDownCount; }
    void SetDropDownCount(int Value) { FDropDownCount = Value < 1 ? 1 : Value; }
    int GetItemHeight() const { return FItemHeight; }
    void SetItemHeight(int Value) { FItemHeight = Value < 8 ? 8 : Value; }
    TColor GetBorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor Value);
    bool GetDroppedDown() const;
    void SetDroppedDown(bool Value);
    // The open list (tests and scripts drive it), or nil.
    TXPComboListWindow* GetListWindow() const { return FList; }

    TNotifyEvent OnChange;
    TNotifyEvent OnDropDown;
    TNotifyEvent OnCloseUp;

protected:
    friend class TXPComboListWindow;
    void Dispatch(TMessage& Message) override;
    void Paint() override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void KeyPress(char& Key) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void WMChar(TMessage& Message) override;
    void WMKillFocus(TMessage& Message) override;
    void WMSetFocus(TMessage& Message) override;
    void CMEnabledChanged(TMessage& Message) override;
    // A user's choice: selects and fires OnChange when the index changed.
    void Select(int Index);
    void ItemsChanged(TObject* Sender);
    void TypeAhead(const String& Chars);
    void CloseList(bool Choose);

    TStringList* FItems;
    int FItemIndex = -1;
    TXPComboStyle FStyle = xcsDropDownList;
    String FTyped;      // the drop-down style's text
    String FSearch;     // type-ahead prefix of the list style
    int FMaxLength = 0;
    int FDropDownCount = 8;
    int FItemHeight = 18;
    TColor FBorderColor = TColor(0xCCCCCC);
    bool FHasFocus = false;
    TXPComboListWindow* FList = nullptr;
};

class TXPQuomarComboBoxEx : public TXPQuomarComboBox {
public:
    using TXPQuomarComboBox::TXPQuomarComboBox;
};

// The list window of an open drop-down list: a pop-up window under the box that
// has the mouse while it is open; the keyboard stays with the box.
class TXPComboListWindow : public TCustomControl {
public:
    TXPComboListWindow(TComponent* AOwner, TXPQuomarComboBox* Combo);
    int GetHotIndex() const { return FHot; }
    void SetHotIndex(int Value);
    int GetTopIndex() const { return FTop; }
    int VisibleRows() const;
    TRect ItemRect(int Index) const;

protected:
    friend class TXPQuomarComboBox;
    void CreateParams(TCreateParams& Params) override;
    void Paint() override;
    void MouseMove(TShiftState Shift, int X, int Y) override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    int ItemAt(int X, int Y) const;

    TXPQuomarComboBox* FCombo;
    int FHot = -1;
    int FTop = 0;
};

// ---------------------------------------------------------------------------
// Check and radio boxes.

class TXPQuomarCustomCheck : public TCustomControl {
public:
    explicit TXPQuomarCustomCheck(TComponent* AOwner);
    bool GetChecked() const { return FChecked; }
    // Setting a different value from code fires OnClick, as the user's click does.
    virtual void SetChecked(bool Value);
    // taLeftJustify puts the caption left of the box, taRightJustify right of it.
    TAlignment GetAlignment() const { return FAlignment; }
    void SetAlignment(TAlignment Value);
    // The box's inner colour, and the inner colour while the mouse is outside.
    TColor GetInnerColor() const { return FInnerColor; }
    void SetInnerColor(TColor Value);
    TColor GetMouseOutInnerColor() const { return FMouseOutInnerColor; }
    void SetMouseOutInnerColor(TColor Value);
    TColor GetHookColor() const { return FHookColor; }
    void SetHookColor(TColor Value);
    TColor GetBorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor Value);
    TColor GetMouseInBorderColor() const { return FMouseInBorderColor; }
    void SetMouseInBorderColor(TColor Value);
    // Side of the box in pixels.
    int GetThumbWidth() const { return FThumbWidth; }
    void SetThumbWidth(int Value);
    // Transparent: the parent shows around the box and the caption.
    bool GetTransparent() const { return FTransparent; }
    void SetTransparent(bool Value);
    bool GetMouseInControl() const { return FMouseIn; }
    TRect BoxRect();

protected:
    void Paint() override;
    virtual void DrawBox(TCanvas* C, const TRect& Box) = 0;
    virtual void Toggle() = 0;
    void Click() override;
    void KeyPress(char& Key) override;
    void CMMouseEnter(TMessage& Message) override;
    void CMMouseLeave(TMessage& Message) override;
    void CMTextChanged(TMessage& Message) override;
    void WMSetFocus(TMessage& Message) override;
    void WMKillFocus(TMessage& Message) override;

    bool FChecked = false;
    TAlignment FAlignment = taRightJustify;
    TColor FInnerColor = clWhite;
    TColor FMouseOutInnerColor = clWhite;
    TColor FHookColor = TColor(0x2E8B57);
    TColor FBorderColor = TColor(0xA0A0A0);
    TColor FMouseInBorderColor = TColor(0xE2A25E);
    int FThumbWidth = 13;
    bool FTransparent = false;
    bool FMouseIn = false;
    bool FHasFocus = false;
    bool FClicking = false;
};

class TXPQuomarCheckBox : public TXPQuomarCustomCheck {
public:
    explicit TXPQuomarCheckBox(TComponent* AOwner);

protected:
    void DrawBox(TCanvas* C, const TRect& Box) override;
    void Toggle() override { SetChecked(!FChecked); }
};

// Checking a radio button unchecks the other radio buttons of its parent with the
// same GroupIndex; a click never unchecks.
class TXPQuomarRadioButton : public TXPQuomarCustomCheck {
public:
    explicit TXPQuomarRadioButton(TComponent* AOwner);
    void SetChecked(bool Value) override;
    int GetGroupIndex() const { return FGroupIndex; }
    void SetGroupIndex(int Value) { FGroupIndex = Value; }

protected:
    void DrawBox(TCanvas* C, const TRect& Box) override;
    void Toggle() override { SetChecked(true); }
    int FGroupIndex = 0;
};

// ---------------------------------------------------------------------------
// Date picker.

class TXPCalendarWindow;

class TXPQuomarDTPicker : public TCustomControl {
public:
    explicit TXPQuomarDTPicker(TComponent* AOwner);
    void BeforeDestruction() override;

    // The date (whole days; a time of day is dropped).
    TDateTime GetDate() const { return FDate; }
    void SetDate(TDateTime Value);
    // Display format: yyyy, yy, MM, M, dd, d; any other character as it is.
    const String& GetFormat() const { return FFormat; }
    void SetFormat(const String& Value);
    // The date as shown.
    String GetDisplayText() const;
    TColor GetBorderColor() const { return FBorderColor; }
    void SetBorderColor(TColor Value);
    bool GetDroppedDown() const { return FCalendar != nullptr; }
    void SetDroppedDown(bool Value);
    TXPCalendarWindow* GetCalendar() const { return FCalendar; }

    TNotifyEvent OnChange;

protected:
    friend class TXPCalendarWindow;
    void Dispatch(TMessage& Message) override;
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void KeyDown(Word& Key, TShiftState Shift) override;
    void WMKillFocus(TMessage& Message) override;
    void CMEnabledChanged(TMessage& Message) override;
    void ChooseDate(TDateTime Value);

    TDateTime FDate = 0;
    String FFormat = "yyyy-MM-dd";
    TColor FBorderColor = TColor(0xCCCCCC);
    TXPCalendarWindow* FCalendar = nullptr;
};

// Formats a date with the picker's format letters.
String FormatPickerDate(const String& Format, TDateTime Date);

// The drop-down calendar of a picker: a month of days with arrows to the previous
// and the next month; a click on a day chooses it.
class TXPCalendarWindow : public TCustomControl {
public:
    TXPCalendarWindow(TComponent* AOwner, TXPQuomarDTPicker* Picker);
    Word GetYear() const { return FYear; }
    Word GetMonth() const { return FMonth; }
    void ShowMonth(Word Year, Word Month);
    // The rectangle of a day of the shown month (client coordinates).
    TRect DayRect(Word Day) const;
    TRect PrevRect() const { return Rect(4, 4, 24, 24); }
    TRect NextRect() const;

protected:
    friend class TXPQuomarDTPicker;
    void CreateParams(TCreateParams& Params) override;
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    int FirstColumn() const;

    TXPQuomarDTPicker* FPicker;
    Word FYear = 2000, FMonth = 1;
};

// ---------------------------------------------------------------------------
// The modal speed button: a flat command button with a caption, a glyph, colours
// for its states, a toggled state and the drop-down of an attached pop-up menu (a
// click opens the menu under the button instead of firing OnClick).
//
// ButtonStyle (one byte) selects the frame:
//   0  a raised 3-D bevel in the light and shadow colours;
//   1  flat: no frame until the mouse is over the button;
//   2  a square one-pixel frame in the shadow colour;
//   3, 4  as 2 with a one-pixel light line inside the top edge;
//   5  a one-pixel shadow frame with cut corners and that light line: the look of
//      the module's tool bars (values above 5 draw as 5).
class TModalSpeedButton : public TGraphicControl {
public:
    explicit TModalSpeedButton(TComponent* AOwner);
    ~TModalSpeedButton() override;

    Byte GetButtonStyle() const { return FButtonStyle; }
    void SetButtonStyle(Byte Value);
    TColor GetDownColor() const { return FDownColor; }
    void SetDownColor(TColor Value);
    TColor GetHotTrackColor() const { return FHotTrackColor; }
    void SetHotTrackColor(TColor Value);
    TColor GetLightColor() const { return FLightColor; }
    void SetLightColor(TColor Value);
    TColor GetShadowColor() const { return FShadowColor; }
    void SetShadowColor(TColor Value);
    // The glyph: its bottom-left pixel's colour is transparent; a 32-bit glyph with
    // alpha is drawn with its alpha.
    TBitmap* GetGlyph() const { return FGlyph; }
    void SetGlyph(TBitmap* Value);
    // A picture as the glyph (the forms take it from an image).
    void SetGlyphPicture(TPicture* Value);
    // The toggled state: shown pressed while on.
    bool GetToggled() const { return FToggled; }
    void SetToggled(bool Value);
    bool GetMouseInControl() const { return FMouseIn; }
    bool GetPressed() const { return FPressed; }
    void Click() override;

protected:
    void Paint() override;
    void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
    void CMMouseEnter(TMessage& Message) override;
    void CMMouseLeave(TMessage& Message) override;
    void CMTextChanged(TMessage& Message) override;
    void GlyphChanged(TObject* Sender);

    Byte FButtonStyle = 0;
    TColor FDownColor = TColor(0xECECEC);
    TColor FHotTrackColor = TColor(0xF8F9F8);
    TColor FLightColor = clBtnHighlight;
    TColor FShadowColor = clBtnShadow;
    TBitmap* FGlyph;
    bool FToggled = false;
    bool FMouseIn = false;
    bool FPressed = false;
};
