/*
 * Implements labels, single-line edits, list boxes and push buttons that paint themselves on a
 * canvas instead of wrapping system controls. Setters store a value and call Invalidate; the look
 * is then rebuilt from the fields in Paint, with DrawTextOn and Frame3D doing the shared text and
 * bevel work. Text is UTF-8 while carets, selections and length limits count characters, so
 * Utf8Length and Utf8Offset translate between the two before a string is cut. Keyboard and mouse
 * handlers change state through the same setters and InsertText that callers use. The list box
 * owns a string list that reports back to it, which keeps its indexes within the item count.
 */
#include "StdCtrls.h"

#include <algorithm>

#include "FormsImpl.h"
#include "SysUtils.h"
#include "WinGdi.h"

namespace stdctrls_detail {

// Calls GDI directly, so the canvas font's colour has to be put on the device context by hand;
// ColorToRGB first turns system colours into real ones. The length passed is in bytes.
void DrawTextOn(TCanvas* Canvas, const String& Text, TRect& Rect, UINT Flags) {
    HDC dc = Canvas->GetHandle();
    SetTextColor(dc, static_cast<COLORREF>(ColorToRGB(Canvas->GetFont()->GetColor())));
    SetBkMode(dc, TRANSPARENT);
    DrawText(dc, Text.c_str(), static_cast<int>(Text.size()), &Rect, Flags);
}

// Draws Width nested one-pixel frames and leaves Rect as the area inside them, so successive calls
// nest. Right and bottom are exclusive, hence the decrement before drawing and the increment
// after. A rectangle 0,0,121,21 with Width 1 draws its far edges at 120 and 20 and comes back as
// 1,1,120,20.
void Frame3D(TCanvas* Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, int Width) {
    TPen* pen = Canvas->GetPen();
    pen->SetWidth(1);
    pen->SetStyle(psSolid);
    --Rect.bottom;
    --Rect.right;
    for (int i = 0; i < Width; ++i) {
        pen->SetColor(TopColor);
        Canvas->Polyline({TPoint{Rect.left, Rect.bottom}, TPoint{Rect.left, Rect.top}, TPoint{Rect.right, Rect.top}});
        pen->SetColor(BottomColor);
        // GDI does not draw the last point of a polyline, so this one runs to left - 1 to cover
        // the bottom-left corner. The top-right corner, left out by the first polyline, is the
        // start of this one.
        Canvas->Polyline(
            {TPoint{Rect.right, Rect.top}, TPoint{Rect.right, Rect.bottom}, TPoint{Rect.left - 1, Rect.bottom}});
        ++Rect.left;
        ++Rect.top;
        --Rect.right;
        --Rect.bottom;
    }
    ++Rect.bottom;
    ++Rect.right;
}

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx). For C3 A9, C3 is counted and
// A9 is skipped, giving one character.
int Utf8Length(const String& S) {
    int n = 0;
    for (unsigned char c : S)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

// Turns a character index into a byte offset, so a substr never splits a character. In the bytes
// 61 C3 A9 62, N = 2 gives offset 3. N of zero or less gives 0, and N at or past the end gives the
// byte size.
size_t Utf8Offset(const String& S, int N) {
    if (N <= 0) return 0;
    int n = 0;
    for (size_t i = 0; i < S.size(); ++i) {
        if ((static_cast<unsigned char>(S[i]) & 0xC0) != 0x80) {
            if (n == N) return i;
            ++n;
        }
    }
    return S.size();
}

}  // namespace stdctrls_detail

using namespace stdctrls_detail;

namespace {

// Picks one to four bytes by the size of the code point: the lead byte holds the top bits and each
// following byte holds six. 0xE9 gives 0xC0 | 3 = C3, then 0x80 | 0x29 = A9.
String EncodeUtf8(uint32_t cp) {
    String s;
    if (cp < 0x80) {
        s += static_cast<char>(cp);
    } else if (cp < 0x800) {
        s += static_cast<char>(0xC0 | (cp >> 6));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += static_cast<char>(0xE0 | (cp >> 12));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        s += static_cast<char>(0xF0 | (cp >> 18));
        s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        s += static_cast<char>(0x80 | (cp & 0x3F));
    }
    return s;
}

// Measures text with a font without needing a window.
TRect MeasureText(TFont* Font, const String& Text, TRect R, UINT Flags) {
    // A memory device context is enough for measuring, so a label can be sized before it has a
    // parent window. The width of R on entry is the wrapping limit when Flags holds DT_WORDBREAK.
    HDC dc = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(dc, Font->GetHandle());
    DrawText(dc, Text.c_str(), static_cast<int>(Text.size()), &R, Flags | DT_CALCRECT);
    // The previous font goes back before the context is deleted, so that Font's handle is no
    // longer selected anywhere and its owner can free it.
    SelectObject(dc, old);
    DeleteDC(dc);
    return R;
}

}  // namespace

// ---------------------------------------------------------------------------
// TCustomLabel

TCustomLabel::TCustomLabel(TComponent* AOwner) : TGraphicControl(AOwner) {
    FControlStyle.Include(csOpaque);
    FControlStyle.Include(csReplicatable);
    FWidth = 65;
    FHeight = 17;
    FAutoSize = true;
}

void TCustomLabel::SetAlignment(TAlignment Value) {
    if (FAlignment == Value) return;
    FAlignment = Value;
    Invalidate();
}

void TCustomLabel::SetLayout(TTextLayout Value) {
    if (FLayout == Value) return;
    FLayout = Value;
    Invalidate();
}

// Transparency is stored as the absence of csOpaque in the control style; Paint skips the
// background fill when it is set.
void TCustomLabel::SetTransparent(bool Value) {
    if (GetTransparent() == Value) return;
    if (Value)
        FControlStyle.Exclude(csOpaque);
    else
        FControlStyle.Include(csOpaque);
    Invalidate();
}

void TCustomLabel::SetWordWrap(bool Value) {
    if (FWordWrap == Value) return;
    FWordWrap = Value;
    AdjustBounds();
    Invalidate();
}

void TCustomLabel::SetShowAccelChar(bool Value) {
    if (FShowAccelChar == Value) return;
    FShowAccelChar = Value;
    AdjustBounds();
    Invalidate();
}

// The free notification lets Notification clear the pointer when the linked control is destroyed
// first. The old control is unregistered before the new one is stored, which also makes setting
// the same control again harmless.
void TCustomLabel::SetFocusControl(TWinControl* Value) {
    if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
    FFocusControl = Value;
    if (Value) Value->FreeNotification(this);
}

void TCustomLabel::Notification(TComponent* AComponent, TOperation Operation) {
    TGraphicControl::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == FFocusControl) FFocusControl = nullptr;
}

void TCustomLabel::SetAutoSize(bool Value) {
    TGraphicControl::SetAutoSize(Value);
    AdjustBounds();
}

// AdjustBounds does nothing while the label is loading, so the size is worked out here from the
// final properties.
void TCustomLabel::Loaded() {
    TGraphicControl::Loaded();
    AdjustBounds();
}

void TCustomLabel::CMTextChanged(TMessage& Message) {
    TGraphicControl::CMTextChanged(Message);
    Invalidate();
    AdjustBounds();
}

void TCustomLabel::CMFontChanged(TMessage& Message) {
    TGraphicControl::CMFontChanged(Message);
    AdjustBounds();
}

// Serves both for measuring (DT_CALCRECT, which only updates Rect) and for drawing, so the size
// from AdjustBounds and the painted text follow the same prefix rules.
void TCustomLabel::DoDrawText(TRect& Rect, UINT Flags) {
    String text = GetText();
    // An empty text, or a lone accelerator mark that shows nothing, is measured with a space
    // added, so the label keeps the height of one line.
    if ((Flags & DT_CALCRECT) && (text.empty() || (FShowAccelChar && text == "&"))) text += " ";
    if (!FShowAccelChar) Flags |= DT_NOPREFIX;
    if (Flags & DT_CALCRECT) {
        Rect = MeasureText(FFont, text, Rect, Flags);
        return;
    }
    TCanvas* c = GetCanvas();
    c->SetFont(FFont);
    // Disabled text looks engraved: a highlight copy one pixel right and down goes first, then the
    // shadow-coloured text over it. The order matters, since the second draw must cover the first.
    if (!FEnabled) {
        TRect r = Rect;
        OffsetRectBy(r, 1, 1);
        c->GetFont()->SetColor(clBtnHighlight);
        DrawTextOn(c, text, r, Flags);
        c->GetFont()->SetColor(clBtnShadow);
    }
    DrawTextOn(c, text, Rect, Flags);
}

void TCustomLabel::Paint() {
    TCanvas* c = GetCanvas();
    TRect r = GetClientRect();
    if (!GetTransparent()) {
        c->GetBrush()->SetColor(FColor);
        c->GetBrush()->SetStyle(bsSolid);
        c->FillRect(r);
    }
    c->GetBrush()->SetStyle(bsClear);
    // Indexed by FAlignment, so the order here must match the values of TAlignment: left, right,
    // centre.
    static const UINT kAlign[] = {DT_LEFT, DT_RIGHT, DT_CENTER};
    UINT flags = DT_EXPANDTABS | kAlign[FAlignment];
    if (FWordWrap) flags |= DT_WORDBREAK;
    // DrawText centres vertically only for single lines, so the text is measured first and the
    // rectangle moved down by the spare height. With 40 pixels of room and 13 of text, tlCenter
    // moves it by 27 / 2 = 13 and tlBottom by 27.
    if (FLayout != tlTop) {
        TRect calc = r;
        DoDrawText(calc, flags | DT_CALCRECT);
        int dy = r.Height() - calc.Height();
        if (FLayout == tlCenter) dy /= 2;
        OffsetRectBy(r, 0, dy);
    }
    DoDrawText(r, flags);
}

// Fits the label to its text. With word wrap the current width is the limit for the lines, so
// mainly the height changes.
void TCustomLabel::AdjustBounds() {
    if (IsLoading() || !FAutoSize) return;
    TRect r = GetClientRect();
    UINT flags = DT_EXPANDTABS;
    if (FWordWrap) flags |= DT_WORDBREAK;
    DoDrawText(r, flags | DT_CALCRECT);
    int x = FLeft;
    // Right-aligned labels keep their right edge. At left 10 and width 65, a text 50 wide moves
    // the left to 25, and the edge stays at 75.
    if (FAlignment == taRightJustify) x += FWidth - r.Width();
    SetBounds(x, FTop, r.Width(), r.Height());
}

// ---------------------------------------------------------------------------
// TCustomEdit

TCustomEdit::TCustomEdit(TComponent* AOwner) : TCustomControl(AOwner) {
    FControlStyle = TControlStyle{csClickEvents, csSetCaption, csDoubleClicks, csFramed, csCaptureMouse};
    FWidth = 121;
    FHeight = 21;
    FTabStop = true;
    // Without this the parent's colour would replace the window colour set next.
    FParentColor = false;
    FColor = clWindow;
    FCursor = crIBeam;
}

int TCustomEdit::CharCount() { return Utf8Length(FText); }

// Zero means no limit, and negative values become zero; InsertText enforces the limit.
void TCustomEdit::SetMaxLength(int Value) { FMaxLength = std::max(0, Value); }

void TCustomEdit::SetPasswordChar(char Value) {
    if (FPasswordChar == Value) return;
    FPasswordChar = Value;
    Invalidate();
}

// Converts the text already present; later input is converted in InsertText.
void TCustomEdit::SetCharCase(TEditCharCase Value) {
    if (FCharCase == Value) return;
    FCharCase = Value;
    if (Value == ecUpperCase) SetText(UpperCase(FText));
    if (Value == ecLowerCase) SetText(LowerCase(FText));
}

void TCustomEdit::SetBorderStyle(TBorderStyle Value) {
    if (FBorderStyle == Value) return;
    FBorderStyle = Value;
    Invalidate();
}

// Drops the selection, so a caller selecting a range must set the start first and the length
// second. The value is in characters and is clamped to the text.
void TCustomEdit::SetSelStart(int Value) {
    FSelStart = std::clamp(Value, 0, CharCount());
    FSelLength = 0;
    Invalidate();
}

void TCustomEdit::SetSelLength(int Value) {
    FSelLength = std::clamp(Value, 0, CharCount() - FSelStart);
    Invalidate();
}

String TCustomEdit::GetSelText() {
    size_t a = Utf8Offset(FText, FSelStart), b = Utf8Offset(FText, FSelStart + FSelLength);
    return FText.substr(a, b - a);
}

void TCustomEdit::SetSelText(const String& Value) { InsertText(Value); }

void TCustomEdit::SelectAll() {
    FSelStart = 0;
    FSelLength = CharCount();
    Invalidate();
}

// Replaces the selection with S and leaves the caret after it. Typing, backspace and Delete come
// through here, the latter two with an empty S, so case and length rules apply in one place.
void TCustomEdit::InsertText(const String& S) {
    String ins = S;
    if (FCharCase == ecUpperCase) ins = UpperCase(ins);
    if (FCharCase == ecLowerCase) ins = LowerCase(ins);
    // The selected characters are about to go, so they count as free room. With a limit of 10, 8
    // characters present and 3 selected, room is 10 - (8 - 3) = 5, and a six-character insert
    // loses its last one.
    int room = FMaxLength > 0 ? FMaxLength - (CharCount() - FSelLength) : Utf8Length(ins);
    // A full edit with nothing selected is left untouched, so no change event follows. With a
    // selection the code goes on, because the selection still has to be removed.
    if (room <= 0 && !ins.empty() && FSelLength == 0) return;
    room = std::max(room, 0);
    if (Utf8Length(ins) > room) ins = ins.substr(0, Utf8Offset(ins, room));
    size_t a = Utf8Offset(FText, FSelStart), b = Utf8Offset(FText, FSelStart + FSelLength);
    String t = FText.substr(0, a) + ins + FText.substr(b);
    int caret = FSelStart + Utf8Length(ins);
    SetText(t);
    // Written after SetText, since CMTextChanged clamps the old selection to the new text; the
    // position set here is the final one.
    FSelStart = caret;
    FSelLength = 0;
    Invalidate();
}

void TCustomEdit::Change() { OnChange(this); }

// The selection is brought back inside the new text before Change runs, so an OnChange handler
// sees valid positions.
void TCustomEdit::CMTextChanged(TMessage& Message) {
    TCustomControl::CMTextChanged(Message);
    int n = CharCount();
    if (FSelStart > n) FSelStart = n;
    if (FSelStart + FSelLength > n) FSelLength = n - FSelStart;
    FModified = true;
    Invalidate();
    Change();
}

void TCustomEdit::WMChar(TMessage& Message) {
    uint32_t cp = static_cast<uint32_t>(Message.WParam);
    // Key press handlers take a single char, so they are offered ASCII only; a character they
    // consume ends here.
    if (cp < 0x80 && DoKeyPress(Message)) return;
    // Read again because a key press handler may have replaced the character in the message.
    cp = static_cast<uint32_t>(Message.WParam);
    if (FReadOnly) return;
    // Backspace without a selection selects the character before the caret and deletes that: in
    // "abc" with the caret at 3, the start becomes 2, the length 1, and "ab" remains. At position
    // 0 nothing happens.
    if (cp == 8) {
        if (FSelLength == 0 && FSelStart > 0) {
            --FSelStart;
            FSelLength = 1;
        }
        if (FSelLength > 0) InsertText("");
        return;
    }
    // Other control characters are not text; the Delete key is handled in KeyDown.
    if (cp < 0x20 || cp == 0x7F) return;
    InsertText(EncodeUtf8(cp));
}

void TCustomEdit::KeyDown(Word& Key, TShiftState Shift) {
    TCustomControl::KeyDown(Key, Shift);
    // Taken after the inherited call, because a key handler may have changed the text or the
    // selection.
    int n = CharCount();
    int caret = FSelStart + FSelLength;
    switch (Key) {
        // With a selection, Left and Right only collapse it to its start or end; without one they
        // move by one character.
        case VK_LEFT: SetSelStart(std::max(0, (FSelLength ? FSelStart : FSelStart - 1))); break;
        case VK_RIGHT: SetSelStart(std::min(n, FSelLength ? caret : caret + 1)); break;
        case VK_HOME: SetSelStart(0); break;
        case VK_END: SetSelStart(n); break;
        case VK_DELETE:
            if (FReadOnly) break;
            if (FSelLength == 0 && FSelStart < n) FSelLength = 1;
            if (FSelLength > 0) InsertText("");
            break;
        default: break;
    }
}

void TCustomEdit::KeyPress(char& Key) { TCustomControl::KeyPress(Key); }

void TCustomEdit::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft && CanFocus() && !Focused()) SetFocus();
    // The caret goes to the character boundary nearest to the click.
    String shown = FPasswordChar ? String(static_cast<size_t>(CharCount()), FPasswordChar) : FText;
    TCanvas* c = GetCanvas();
    c->SetFont(FFont);
    int best = 0, n = Utf8Length(shown);
    // Walks the character boundaries until one lies right of the click, then picks the nearer
    // neighbour. With boundaries at 10 and 18, X = 15 is 5 from the first and 3 from the second,
    // so the second wins; on a tie the left one stays.
    for (int i = 0; i <= n; ++i) {
        int w = 2 + c->TextWidth(shown.substr(0, Utf8Offset(shown, i)));
        if (w <= X) best = i;
        if (w > X) {
            int prev = 2 + c->TextWidth(shown.substr(0, Utf8Offset(shown, i - 1 < 0 ? 0 : i - 1)));
            if (X - prev > w - X) best = i;
            break;
        }
    }
    SetSelStart(best);
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomEdit::WMSetFocus(TMessage& Message) {
    FHasFocus = true;
    TCustomControl::WMSetFocus(Message);
    Invalidate();
}

void TCustomEdit::WMKillFocus(TMessage& Message) {
    FHasFocus = false;
    TCustomControl::WMKillFocus(Message);
    Invalidate();
}

void TCustomEdit::Paint() {
    TCanvas* c = GetCanvas();
    TRect r = GetClientRect();
    c->GetBrush()->SetStyle(bsSolid);
    c->GetBrush()->SetColor(FEnabled ? FColor : clBtnFace);
    c->FillRect(r);
    if (FBorderStyle == bsSingle) {
        if (FCtl3D) {
            // Frame3D shrinks r, so the second frame lands inside the first and the text area
            // starts inside both.
            Frame3D(c, r, clBtnShadow, clBtnHighlight, 1);
            Frame3D(c, r, cl3DDkShadow, cl3DLight, 1);
        } else {
            Frame3D(c, r, clWindowFrame, clWindowFrame, 1);
        }
    }
    c->SetFont(FFont);
    if (!FEnabled) c->GetFont()->SetColor(clGrayText);
    // One mask character stands for one character of the text, not one byte, so the selection
    // positions fit both strings.
    String shown = FPasswordChar ? String(static_cast<size_t>(CharCount()), FPasswordChar) : FText;
    int th = c->TextHeight("Wg");
    int y = r.top + (r.Height() - th) / 2;
    int x = r.left + 1;
    c->GetBrush()->SetStyle(bsClear);
    c->TextRect(r, x, y, shown);
    // The selection is painted over the text already drawn, and only while the edit has the focus.
    // Its right side is cut at the inner edge so that it cannot cover the frame.
    if (FHasFocus && FSelLength > 0) {
        size_t a = Utf8Offset(shown, FSelStart), b = Utf8Offset(shown, FSelStart + FSelLength);
        int sx = x + c->TextWidth(shown.substr(0, a));
        String sel = shown.substr(a, b - a);
        c->GetBrush()->SetStyle(bsSolid);
        c->GetBrush()->SetColor(clHighlight);
        c->GetFont()->SetColor(clHighlightText);
        c->TextRect(TRect{sx, y, std::min<LONG>(sx + c->TextWidth(sel), r.right), y + th}, sx, y, sel);
    } else if (FHasFocus) {
        // The caret is a plain line drawn as part of painting, shown when the edit has the focus
        // and nothing is selected.
        int cx = x + c->TextWidth(shown.substr(0, Utf8Offset(shown, FSelStart)));
        c->GetPen()->SetColor(FFont->GetColor());
        c->MoveTo(cx, y);
        c->LineTo(cx, y + th);
    }
}

// ---------------------------------------------------------------------------
// TCustomListBox

// The items of a list box: every change reaches the box (selection kept in range,
// repaint); clearing drops the selection.
class TListBoxStrings : public TStringList {
public:
    explicit TListBoxStrings(TCustomListBox* Box) : FBox(Box) {}
    void Clear() override {
        TStringList::Clear();
        FBox->FItemIndex = -1;
        FBox->FTopIndex = 0;
        FBox->ItemsChanged();
    }

protected:
    void Changed() override {
        TStringList::Changed();
        FBox->ItemsChanged();
    }

private:
    TCustomListBox* FBox;
};

TCustomListBox::TCustomListBox(TComponent* AOwner) : TCustomControl(AOwner) {
    FControlStyle = TControlStyle{csSetCaption, csDoubleClicks, csClickEvents, csCaptureMouse, csOpaque};
    // The box owns this list until its destructor, and the list points back to the box to report
    // changes.
    FItems = new TListBoxStrings(this);
    FWidth = 121;
    FHeight = 97;
    FTabStop = true;
    FParentColor = false;
    FColor = clWindow;
}

TCustomListBox::~TCustomListBox() { delete FItems; }

TStrings* TCustomListBox::GetItems() const { return FItems; }

// Copies the strings into the box's own list; the caller keeps Value.
void TCustomListBox::SetItems(TStrings* Value) { FItems->Assign(Value); }

int TCustomListBox::GetCount() const { return FItems->GetCount(); }

// The cast holds because the constructor stores a TListBoxStrings, which is a TStringList.
bool TCustomListBox::GetSorted() const { return static_cast<TStringList*>(FItems)->GetSorted(); }

void TCustomListBox::SetSorted(bool Value) { static_cast<TStringList*>(FItems)->SetSorted(Value); }

// An index past the end is dropped to -1 rather than moved to a neighbour, while the scroll
// position falls back to the last item, or 0 for an empty list.
void TCustomListBox::ItemsChanged() {
    if (FItemIndex >= GetCount()) FItemIndex = -1;
    if (FTopIndex >= GetCount()) FTopIndex = std::max(0, GetCount() - 1);
    Invalidate();
}

// Values out of range are ignored and -1 clears the selection. No click is raised here; KeyDown
// calls Click itself after using this.
void TCustomListBox::SetItemIndex(int Value) {
    if (Value < -1 || Value >= GetCount() || Value == FItemIndex) return;
    FItemIndex = Value;
    if (Value >= 0) MakeVisible(Value);
    Invalidate();
}

// One item at most is selected, so deselecting an item other than the current one has no effect.
void TCustomListBox::SetSelected(int Index, bool Value) {
    if (Value)
        SetItemIndex(Index);
    else if (Index == FItemIndex)
        SetItemIndex(-1);
}

void TCustomListBox::SetItemHeight(int Value) {
    // Zero must be kept out, because VisibleRows and ItemAtPos divide by the height.
    if (Value <= 0 || Value == FItemHeight) return;
    FItemHeight = Value;
    Invalidate();
}

void TCustomListBox::SetTopIndex(int Value) {
    int v = std::clamp(Value, 0, std::max(0, GetCount() - 1));
    if (v == FTopIndex) return;
    FTopIndex = v;
    Invalidate();
}

void TCustomListBox::SetStyle(TListBoxStyle Value) {
    FStyle = Value;
    Invalidate();
}

void TCustomListBox::SetBorderStyle(TBorderStyle Value) {
    FBorderStyle = Value;
    Invalidate();
}

void TCustomListBox::Clear() { FItems->Clear(); }

// The inset must equal the frames drawn in Paint: two one-pixel frames with Ctl3D, otherwise one.
TRect TCustomListBox::InnerRect() {
    TRect r = GetClientRect();
    if (FBorderStyle == bsSingle) {
        int b = FCtl3D ? 2 : 1;
        r = TRect{r.left + b, r.top + b, r.right - b, r.bottom - b};
    }
    return r;
}

// Counts whole rows only: 93 pixels with rows of 16 give 5. At least 1 is returned, so paging
// still moves in a very low box.
int TCustomListBox::VisibleRows() { return std::max<int>(1, InnerRect().Height() / FItemHeight); }

// Scrolls by the least amount needed. With 5 rows and the top at 0, item 7 sets the top to 7 - 5 +
// 1 = 3, making it the last full row. Repainting is left to the caller.
void TCustomListBox::MakeVisible(int Index) {
    if (Index < FTopIndex)
        FTopIndex = Index;
    else if (Index >= FTopIndex + VisibleRows())
        FTopIndex = Index - VisibleRows() + 1;
}

TRect TCustomListBox::ItemRect(int Index) {
    TRect in = InnerRect();
    int top = in.top + (Index - FTopIndex) * FItemHeight;
    return TRect{in.left, top, in.right, top + FItemHeight};
}

// Returns -1 outside the inner area. Below the last item the result is -1 when Existing is set,
// otherwise the item count, which can serve as an insert position.
int TCustomListBox::ItemAtPos(const TPoint& Pos, bool Existing) {
    TRect in = InnerRect();
    if (Pos.x < in.left || Pos.x >= in.right || Pos.y < in.top || Pos.y >= in.bottom) return -1;
    int i = FTopIndex + (Pos.y - in.top) / FItemHeight;
    if (i >= GetCount()) return Existing ? -1 : GetCount();
    return i;
}

// Owner drawing needs both a non-standard style and a handler. The standard look relies on Paint
// having set the font and background brush for this row.
void TCustomListBox::DrawItem(int Index, TRect Rect, TOwnerDrawState State) {
    if (FStyle != lbStandard && OnDrawItem) {
        OnDrawItem(this, Index, Rect, State);
        return;
    }
    TCanvas* c = FCanvas;
    c->FillRect(Rect);
    String s = FItems->Get(Index);
    TRect tr{Rect.left + 2, Rect.top, Rect.right, Rect.bottom};
    c->GetBrush()->SetStyle(bsClear);
    DrawTextOn(c, s, tr, DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX | DT_LEFT);
}

void TCustomListBox::Paint() {
    TCanvas* c = FCanvas;
    TRect r = GetClientRect();
    c->GetBrush()->SetStyle(bsSolid);
    c->GetBrush()->SetColor(FColor);
    c->FillRect(r);
    if (FBorderStyle == bsSingle) {
        TRect f = r;
        if (FCtl3D) {
            Frame3D(c, f, clBtnShadow, clBtnHighlight, 1);
            Frame3D(c, f, cl3DDkShadow, cl3DLight, 1);
        } else {
            Frame3D(c, f, clWindowFrame, clWindowFrame, 1);
        }
    }
    TRect in = InnerRect();
    // Clipping keeps a partly visible last row, or an owner-draw handler, from painting over the
    // border; RestoreDC lifts it again.
    int saved = SaveDC(c->GetHandle());
    IntersectClipRect(c->GetHandle(), in.left, in.top, in.right, in.bottom);
    for (int i = FTopIndex; i < GetCount(); ++i) {
        TRect ir = ItemRect(i);
        if (ir.top >= in.bottom) break;
        TOwnerDrawState st;
        // Font and brush are set afresh for each row, because a selected row or a handler may have
        // changed them for the one before.
        c->SetFont(FFont);
        c->GetBrush()->SetStyle(bsSolid);
        if (i == FItemIndex) {
            st.Include(odSelected);
            c->GetBrush()->SetColor(clHighlight);
            c->GetFont()->SetColor(clHighlightText);
        } else {
            c->GetBrush()->SetColor(FColor);
        }
        if (!FEnabled) st.Include(odDisabled);
        if (FHasFocus && i == FItemIndex) st.Include(odFocused);
        DrawItem(i, ir, st);
        // Owner-drawn rows get odFocused in their state instead and draw the focus mark
        // themselves.
        if (st.Contains(odFocused) && FStyle == lbStandard) DrawFocusRect(c->GetHandle(), &ir);
    }
    RestoreDC(c->GetHandle(), saved);
}

void TCustomListBox::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft) {
        if (CanFocus() && !Focused()) SetFocus();
        // The selection moves before the inherited call, so mouse handlers see the new item. The
        // click comes from the class library's click-event handling.
        int i = ItemAtPos(TPoint{X, Y}, true);
        if (i >= 0 && i != FItemIndex) {
            SetItemIndex(i);
        }
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TCustomListBox::KeyDown(Word& Key, TShiftState Shift) {
    TCustomControl::KeyDown(Key, Shift);
    int n = GetCount();
    if (n == 0) return;
    int target = FItemIndex;
    switch (Key) {
        // With nothing selected (-1), Up and Down both go to the first item.
        case VK_UP: target = FItemIndex <= 0 ? 0 : FItemIndex - 1; break;
        case VK_DOWN: target = std::min(n - 1, FItemIndex + 1); break;
        case VK_HOME: target = 0; break;
        case VK_END: target = n - 1; break;
        case VK_PRIOR: target = std::max(0, FItemIndex - VisibleRows()); break;
        case VK_NEXT: target = std::min(n - 1, FItemIndex + VisibleRows()); break;
        default: return;
    }
    // Click runs only when the selection really moves, so pressing Down on the last item raises no
    // event.
    if (target != FItemIndex) {
        SetItemIndex(target);
        Click();
    }
}

void TCustomListBox::Dispatch(TMessage& Message) {
    if (Message.Msg == WM_MOUSEWHEEL) {
        // The high word is signed: positive means away from the user, towards the start. One notch
        // is 120 and moves three rows, so -120 adds 3 to the top index, and SetTopIndex clamps the
        // result.
        int delta = static_cast<int16_t>(HIWORD(Message.WParam));
        SetTopIndex(FTopIndex - delta / 120 * 3);
        Message.Result = 1;
        return;
    }
    TCustomControl::Dispatch(Message);
}

void TCustomListBox::WMSetFocus(TMessage& Message) {
    FHasFocus = true;
    TCustomControl::WMSetFocus(Message);
    Invalidate();
}

void TCustomListBox::WMKillFocus(TMessage& Message) {
    FHasFocus = false;
    TCustomControl::WMKillFocus(Message);
    Invalidate();
}

// ---------------------------------------------------------------------------
// TButton

TButton::TButton(TComponent* AOwner) : TCustomControl(AOwner) {
    FControlStyle = TControlStyle{csSetCaption, csDoubleClicks, csClickEvents, csCaptureMouse, csOpaque};
    FWidth = 75;
    FHeight = 25;
    FTabStop = true;
    FColor = clBtnFace;
}

void TButton::SetDefault(bool Value) {
    FDefault = Value;
    Invalidate();
}

// The modal result is set before the inherited Click runs OnClick, so a handler can still change
// it, for example back to mrNone to keep the dialog open.
void TButton::Click() {
    if (FModalResult != mrNone)
        if (TCustomForm* form = GetParentForm(this)) form->SetModalResult(FModalResult);
    TCustomControl::Click();
}

void TButton::Paint() {
    TCanvas* c = FCanvas;
    TRect r = GetClientRect();
    c->GetBrush()->SetStyle(bsSolid);
    c->GetBrush()->SetColor(FColor);
    c->FillRect(r);
    // The extra dark frame shrinks r, so the bevel of a default or focused button sits one pixel
    // further in.
    if (FDefault || FHasFocus) Frame3D(c, r, clWindowFrame, clWindowFrame, 1);
    if (FPressed)
        Frame3D(c, r, clBtnShadow, clBtnShadow, 1);
    else {
        Frame3D(c, r, clBtnHighlight, cl3DDkShadow, 1);
        Frame3D(c, r, cl3DLight, clBtnShadow, 1);
    }
    c->SetFont(FFont);
    if (!FEnabled) c->GetFont()->SetColor(clGrayText);
    c->GetBrush()->SetStyle(bsClear);
    TRect tr = r;
    // The caption moves by one pixel with the pressed look.
    if (FPressed) OffsetRectBy(tr, 1, 1);
    DrawTextOn(c, GetText(), tr, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void TButton::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    if (Button == mbLeft) {
        if (CanFocus() && !Focused()) SetFocus();
        FPressed = true;
        Invalidate();
    }
    TCustomControl::MouseDown(Button, Shift, X, Y);
}

void TButton::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    bool was = FPressed;
    // Cleared before the inherited call, which raises the click, so the button no longer looks
    // pressed while a handler runs.
    FPressed = false;
    if (was) Invalidate();
    // The click itself comes from the class library's click-event handling.
    TCustomControl::MouseUp(Button, Shift, X, Y);
}

// Leaving with the button held ends the pressed look, and coming back does not restore it.
void TButton::CMMouseLeave(TMessage& Message) {
    TCustomControl::CMMouseLeave(Message);
    if (FPressed) {
        FPressed = false;
        Invalidate();
    }
}

void TButton::KeyDown(Word& Key, TShiftState Shift) {
    TCustomControl::KeyDown(Key, Shift);
    if (Key == VK_SPACE) {
        // Marks the key as used before Click runs.
        Key = 0;
        Click();
    }
}

void TButton::KeyPress(char& Key) {
    TCustomControl::KeyPress(Key);
    if (Key == '\r') {
        Key = 0;
        Click();
    }
}

void TButton::Dispatch(TMessage& Message) {
    // Lets the button answer Enter (as default) or Escape (as cancel) without having the focus. A
    // disabled or hidden button lets the key pass, and a Result of 1 reports it as handled.
    if (Message.Msg == CM_DIALOGKEY) {
        Word key = static_cast<Word>(Message.WParam);
        if (FEnabled && IsControlVisible() && ((key == VK_RETURN && FDefault) || (key == VK_ESCAPE && FCancel))) {
            Click();
            Message.Result = 1;
            return;
        }
    }
    // Only the flag is recorded here, for the frame in Paint; the message still goes on to the
    // inherited handling.
    if (Message.Msg == WM_SETFOCUS) FHasFocus = true;
    if (Message.Msg == WM_KILLFOCUS) FHasFocus = false;
    TCustomControl::Dispatch(Message);
}
