/*
 * Implements a single-line text box that edits and paints its own UTF-8 text. FAnchor and FCaret
 * are byte offsets into FText; the selection lies between them in either order, and equal offsets
 * mean a plain caret. Typing, deleting, pasting and SetSelText meet in InsertText, which replaces
 * the selection once the length limit and the edit type allow it. CMTextChanged pulls the offsets
 * back into the text after a change and then calls Change. Painting and mouse hits both rely on
 * TextLeft, which also keeps the scroll position up to date.
 */
#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "Gbk.h"
#include "SetField.h"
#include "XPQuomar.h"

namespace {

// UTF-8 continuation bytes have the form 10xxxxxx; other bytes start a character.
bool IsContinuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

// Steps over a whole character so that an offset never stops inside one. In the bytes 61 E4 B8 AD,
// offset 1 leads to 4, and PrevChar leads from 4 back to 1. At the end it stays at the size, which
// loops must check for.
size_t NextChar(const String& S, size_t I) {
    if (I >= S.size()) return S.size();
    ++I;
    while (I < S.size() && IsContinuation(S[I])) ++I;
    return I;
}

size_t PrevChar(const String& S, size_t I) {
    if (I == 0) return 0;
    --I;
    while (I > 0 && IsContinuation(S[I])) --I;
    return I;
}

// Turns a byte offset into a character count by counting lead bytes: offset 4 in 61 E4 B8 AD gives
// 2. OffsetOfChar is the way back and stops at the end of the text when N is too large.
int CharsBefore(const String& S, size_t I) {
    int n = 0;
    for (size_t k = 0; k < I && k < S.size(); ++k)
        if (!IsContinuation(S[k])) ++n;
    return n;
}

size_t OffsetOfChar(const String& S, int N) {
    size_t i = 0;
    for (int k = 0; k < N && i < S.size(); ++k) i = NextChar(S, i);
    return i;
}

// Encodes one code point in one to four bytes: 0x4E2D becomes E4 B8 AD. Values from 0x110000 up
// give an empty string.
String Utf8Of(uint32_t cp) {
    String s;
    if (cp < 0x80) {
        s += char(cp);
    } else if (cp < 0x800) {
        s += char(0xC0 | (cp >> 6));
        s += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        s += char(0xE0 | (cp >> 12));
        s += char(0x80 | ((cp >> 6) & 0x3F));
        s += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x110000) {
        s += char(0xF0 | (cp >> 18));
        s += char(0x80 | ((cp >> 12) & 0x3F));
        s += char(0x80 | ((cp >> 6) & 0x3F));
        s += char(0x80 | (cp & 0x3F));
    }
    return s;
}

// Digits with at most one decimal point and at most Decimals digits after it.
bool IsNumberText(const String& S, int Decimals) {
    // Empty text passes, so a number field can be cleared. Signs, blanks and exponents do not.
    // With Decimals 2, "1.25" passes and "1.255" fails when after reaches 3.
    bool point = false;
    int after = 0;
    for (char c : S) {
        if (c == '.') {
            if (point || Decimals == 0) return false;
            point = true;
        } else if (c >= '0' && c <= '9') {
            if (point && ++after > Decimals) return false;
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

TXPQuomaEditEx::TXPQuomaEditEx(TComponent* AOwner) : TCustomControl(AOwner) {
    FControlStyle = TControlStyle{csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
    FWidth = 121;
    FHeight = 21;
    FTabStop = true;
    FParentColor = false;
    FColor = clWindow;
    FCursor = crIBeam;
}

void TXPQuomaEditEx::SetReadOnly(bool Value) {
    SetField(FReadOnly, Value, [this] { Invalidate(); });
}

void TXPQuomaEditEx::SetAlignment(TAlignment Value) {
    SetField(FAlignment, Value, [this] { Invalidate(); });
}

void TXPQuomaEditEx::SetBorderColor(TColor Value) {
    FBorderColor = Value;
    Invalidate();
}
void TXPQuomaEditEx::SetFocusBorderColor(TColor Value) {
    FFocusBorderColor = Value;
    Invalidate();
}
void TXPQuomaEditEx::SetBorderSides(TXPBorderSides Value) {
    FBorderSides = Value;
    Invalidate();
}
void TXPQuomaEditEx::SetUnderlineOnly(bool Value) {
    FUnderlineOnly = Value;
    Invalidate();
}
void TXPQuomaEditEx::SetFrameWidth(int Value) {
    // A width of 0 means no frame at all: Paint then skips the sides.
    FFrameWidth = std::clamp(Value, 0, 4);
    Invalidate();
}

double TXPQuomaEditEx::GetValue() {
    String t = GetText();
    // The percent sign is dropped without scaling, so "12.5%" reads as 12.5. Empty text gives 0.
    if (!t.empty() && t.back() == '%') t.pop_back();
    if (t.empty() || !IsNumberText(t, 100)) return 0;
    return std::strtod(t.c_str(), nullptr);
}

void TXPQuomaEditEx::SetValue(double Value) {
    char buf[64];
    // With two decimals, 12.5 in a percent field becomes "12.50%".
    std::snprintf(buf, sizeof buf, "%.*f%s", FDecimals, Value, FEditType == etPercent ? "%" : "");
    SetText(buf);
}

// Callers see positions in characters, while the fields hold bytes; the conversion happens here
// and in the setters.
int TXPQuomaEditEx::GetSelStart() { return CharsBefore(FText, std::min(FAnchor, FCaret)); }
int TXPQuomaEditEx::GetSelLength() {
    return CharsBefore(FText, std::max(FAnchor, FCaret)) - CharsBefore(FText, std::min(FAnchor, FCaret));
}

void TXPQuomaEditEx::SetSelStart(int Value) {
    // Collapses the selection, so a caller selecting a range sets the start first and the length
    // afterwards.
    FAnchor = FCaret = OffsetOfChar(FText, std::max(0, Value));
    Invalidate();
}

void TXPQuomaEditEx::SetSelLength(int Value) {
    size_t start = std::min(FAnchor, FCaret);
    // The lower end becomes the anchor and the caret goes to the upper end, whichever way the
    // selection was made before.
    FAnchor = start;
    FCaret = OffsetOfChar(FText, CharsBefore(FText, start) + std::max(0, Value));
    Invalidate();
}

String TXPQuomaEditEx::GetSelText() {
    size_t a = std::min(FAnchor, FCaret), b = std::max(FAnchor, FCaret);
    return FText.substr(a, b - a);
}

void TXPQuomaEditEx::SetSelText(const String& Value) { InsertText(Value); }

void TXPQuomaEditEx::SelectAll() {
    FAnchor = 0;
    FCaret = FText.size();
    Invalidate();
}

void TXPQuomaEditEx::CopyToClipboard() {
    String s = GetSelText();
    // Without a selection the clipboard keeps what it holds.
    if (s.empty()) return;
    if (OpenClipboard(0)) {
        EmptyClipboard();
        SetClipboardText(s.c_str());
        CloseClipboard();
    }
}

void TXPQuomaEditEx::CutToClipboard() {
    if (FReadOnly) return;
    CopyToClipboard();
    // Replacing the selection with nothing deletes it.
    InsertText("");
}

void TXPQuomaEditEx::PasteFromClipboard() {
    if (FReadOnly) return;
    String s = GetClipboardText();
    // One line: the clipboard's text up to its first line break.
    size_t nl = s.find_first_of("\r\n");
    if (nl != String::npos) s.resize(nl);
    // Text that begins with a line break is empty by now, and inserting it would delete the
    // selection.
    if (!s.empty()) InsertText(s);
}

bool TXPQuomaEditEx::Accepts(const String& NewText) const {
    switch (FEditType) {
        case etText: return true;
        case etNumber: return IsNumberText(NewText, FDecimals);
        case etPercent: {
            // Judges the whole text as it would become, not the inserted part. One sign at the end
            // is set aside, so "50%" passes while "5%0" fails on the sign in the middle.
            String t = NewText;
            if (!t.empty() && t.back() == '%') t.pop_back();
            return IsNumberText(t, FDecimals);
        }
    }
    return true;
}

// Builds the complete new text first and changes the control only when it passes; false means text
// and selection are untouched.
bool TXPQuomaEditEx::InsertText(const String& S) {
    size_t a = std::min(FAnchor, FCaret), b = std::max(FAnchor, FCaret);
    String ins = S;
    if (FMaxLength > 0) {
        // The limit counts GBK bytes, as the original's ANSI controls did; text
        // that GBK cannot encode cannot be stored by the module and is refused.
        String rest = FText.substr(0, a) + FText.substr(b);
        if (!IsGbkEncodable(ins)) return false;
        // The selection is about to go, so only the rest counts. With a limit of 5 and "abc"
        // remaining, room is 2, enough for one two-byte character.
        int room = FMaxLength - GbkLengthLossy(rest);
        // Deleting stays possible even when the remaining text already fills or exceeds the limit.
        if (room <= 0 && !ins.empty()) return false;
        ins = GbkTruncate(ins, std::max(room, 0));
        // Nothing fits, for example a two-byte character with room 1. Going on would only delete
        // the selection.
        if (ins.empty() && !S.empty()) return false;
    }
    String t = FText.substr(0, a) + ins + FText.substr(b);
    if (!Accepts(t)) return false;
    size_t caret = a + ins.size();
    FModified = true;
    TControl::SetText(t);
    // The caret goes behind the inserted text. It is limited by FText as it stands now, since the
    // text may have changed again by the time SetText returns.
    FAnchor = FCaret = std::min(caret, FText.size());
    Invalidate();
    return true;
}

void TXPQuomaEditEx::CMTextChanged(TMessage& Message) {
    TCustomControl::CMTextChanged(Message);
    // Offsets past the end of a shorter text would break the substrings taken in TextLeft and
    // GetSelText. They are corrected before Change, so its handlers find a valid selection.
    FAnchor = std::min(FAnchor, FText.size());
    FCaret = std::min(FCaret, FText.size());
    Invalidate();
    Change();
}

void TXPQuomaEditEx::CMEnabledChanged(TMessage& Message) {
    TCustomControl::CMEnabledChanged(Message);
    Invalidate();
}

void TXPQuomaEditEx::WMSetFocus(TMessage& Message) {
    TCustomControl::WMSetFocus(Message);
    FHasFocus = true;
    Invalidate();
}

void TXPQuomaEditEx::WMKillFocus(TMessage& Message) {
    TCustomControl::WMKillFocus(Message);
    FHasFocus = false;
    // Losing focus ends a drag, so later mouse moves no longer extend the selection.
    FSelecting = false;
    Invalidate();
}

void TXPQuomaEditEx::WMChar(TMessage& Message) {
    uint32_t cp = static_cast<uint32_t>(Message.WParam);
    if (cp < 0x80 && DoKeyPress(Message)) return;  // OnKeyPress consumed it
    // Read again because the key handler may have put another character into the message.
    cp = static_cast<uint32_t>(Message.WParam);
    if (cp == 8) {
        if (FReadOnly) return;
        // Backspace without a selection first selects the previous character, then deletes it like
        // any selection. At the start of the text both offsets stay equal and nothing happens.
        if (FAnchor == FCaret) FAnchor = PrevChar(FText, FCaret);
        if (FAnchor != FCaret) InsertText("");
        return;
    }
    // Control characters are not text; the clipboard shortcuts are handled in KeyDown.
    if (cp < 0x20 || cp == 0x7F || FReadOnly) return;
    InsertText(Utf8Of(cp));
}

// Extend leaves the anchor in place, so the selection grows or shrinks with the caret. The offset
// must lie on a character boundary.
void TXPQuomaEditEx::SetCaretBytes(size_t Caret, bool Extend) {
    FCaret = std::min(Caret, FText.size());
    if (!Extend) FAnchor = FCaret;
    Invalidate();
}

void TXPQuomaEditEx::KeyDown(Word& Key, TShiftState Shift) {
    TCustomControl::KeyDown(Key, Shift);  // OnKeyDown may consume the key
    if (Key == 0) return;
    bool shift = Shift.Contains(ssShift), ctrl = Shift.Contains(ssCtrl);
    size_t lo = std::min(FAnchor, FCaret), hi = std::max(FAnchor, FCaret);
    switch (Key) {
        case VK_LEFT:
            // Without Shift, an arrow key collapses a selection to its edge on that side instead
            // of moving on from the caret.
            SetCaretBytes(!shift && lo != hi ? lo : PrevChar(FText, FCaret), shift);
            break;
        case VK_RIGHT:
            SetCaretBytes(!shift && lo != hi ? hi : NextChar(FText, FCaret), shift);
            break;
        case VK_HOME: SetCaretBytes(0, shift); break;
        case VK_END: SetCaretBytes(FText.size(), shift); break;
        case VK_DELETE:
            if (shift) {
                CutToClipboard();
            } else if (!FReadOnly) {
                // As with Backspace, the next character is selected and then deleted; at the end
                // of the text there is none.
                if (lo == hi) FCaret = NextChar(FText, FCaret);
                if (FAnchor != FCaret) InsertText("");
            }
            break;
        case VK_INSERT:
            if (ctrl) CopyToClipboard();
            else if (shift) PasteFromClipboard();
            break;
        default:
            if (!ctrl) return;
            if (Key == 'A') SelectAll();
            else if (Key == 'C') CopyToClipboard();
            else if (Key == 'X') CutToClipboard();
            else if (Key == 'V') PasteFromClipboard();
            else return;
    }
}

TRect TXPQuomaEditEx::TextRect() {
    TRect r = GetClientRect();
    int f = FFrameWidth;
    r.left += f + 2;
    r.right -= f + 2;
    r.top += f;
    r.bottom -= f;
    // A control narrower than its margins gets an empty area, so the width is never negative.
    if (r.right < r.left) r.right = r.left;
    return r;
}

// Returns the x where the text begins and sets the canvas font that later measurements use. Text
// that fits is aligned and the scroll reset; wider text ignores the alignment.
int TXPQuomaEditEx::TextLeft() {
    TRect r = TextRect();
    FCanvas->SetFont(FFont);
    int w = FCanvas->TextWidth(FText);
    int x = r.left;
    if (w <= r.Width()) {
        if (FAlignment == taRightJustify) x = r.right - w;
        if (FAlignment == taCenter) x = r.left + (r.Width() - w) / 2;
        FScroll = 0;
        return x;
    }
    // Keeps the caret in view when the text is wider than the box.
    int cx = FCanvas->TextWidth(FText.substr(0, FCaret));
    // With a box 100 wide and the caret at 130, FScroll becomes 31, which puts the caret in the
    // last column, 99.
    if (cx - FScroll > r.Width() - 1) FScroll = cx - r.Width() + 1;
    if (cx - FScroll < 0) FScroll = cx;
    // Limits scrolling to the end of the text, so no gap stays on the right after deleting.
    FScroll = std::clamp(FScroll, 0, std::max(0, w - r.Width() + 1));
    return r.left - FScroll;
}

// Measures the text up to each character boundary and returns the one nearest to X. In a tie the
// left one wins, because only a smaller distance replaces the best.
size_t TXPQuomaEditEx::OffsetAtX(int X) {
    int left = TextLeft();
    size_t best = 0;
    int bestDist = std::abs(X - left);
    for (size_t i = NextChar(FText, 0); i <= FText.size(); i = NextChar(FText, i)) {
        int d = std::abs(X - (left + FCanvas->TextWidth(FText.substr(0, i))));
        if (d < bestDist) {
            bestDist = d;
            best = i;
        }
        // NextChar stays at the size once it gets there, so without this exit the loop would not
        // end.
        if (i == FText.size()) break;
    }
    return best;
}

void TXPQuomaEditEx::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    if (!FHasFocus && CanFocus()) SetFocus();
    // The second press of a double click leaves the selection to DblClick.
    if (Shift.Contains(ssDouble)) return;
    SetCaretBytes(OffsetAtX(X), Shift.Contains(ssShift));
    FSelecting = true;
}

void TXPQuomaEditEx::MouseMove(TShiftState Shift, int X, int Y) {
    TCustomControl::MouseMove(Shift, X, Y);
    // The anchor stays where the button went down, so dragging extends the selection in both
    // directions.
    if (FSelecting && Shift.Contains(ssLeft)) SetCaretBytes(OffsetAtX(X), true);
}

void TXPQuomaEditEx::MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseUp(Button, Shift, X, Y);
    FSelecting = false;
}

void TXPQuomaEditEx::DblClick() {
    SelectAll();
    TCustomControl::DblClick();
}

void TXPQuomaEditEx::Paint() {
    TCanvas* c = FCanvas;
    TRect r = GetClientRect();
    c->GetBrush()->SetStyle(bsSolid);
    c->GetBrush()->SetColor(FEnabled ? FColor : clBtnFace);
    c->FillRect(r);
    if (FFrameWidth > 0) {
        // A read-only box keeps the normal border colour even with focus.
        c->GetBrush()->SetColor(FHasFocus && !FReadOnly ? FFocusBorderColor : FBorderColor);
        int f = FFrameWidth;
        TXPBorderSides sides = FUnderlineOnly ? TXPBorderSides(xbBottom) : FBorderSides;
        if (sides.Contains(xbLeft)) c->FillRect(Rect(0, 0, f, FHeight));
        if (sides.Contains(xbTop)) c->FillRect(Rect(0, 0, FWidth, f));
        if (sides.Contains(xbRight)) c->FillRect(Rect(FWidth - f, 0, FWidth, FHeight));
        if (sides.Contains(xbBottom)) c->FillRect(Rect(0, FHeight - f, FWidth, FHeight));
    }
    c->SetFont(FFont);
    if (!FEnabled) c->GetFont()->SetColor(clGrayText);
    TRect tr = TextRect();
    int left = TextLeft();
    // Sample letters stand in for empty text, so the caret still gets the height of a line.
    int th = c->TextHeight(FText.empty() ? String("Ag") : FText);
    int top = tr.top + (tr.Height() - th) / 2;
    c->GetBrush()->SetStyle(bsClear);
    c->TextRect(tr, left, top, FText);
    size_t lo = std::min(FAnchor, FCaret), hi = std::max(FAnchor, FCaret);
    if (FHasFocus && lo != hi) {
        int x0 = left + c->TextWidth(FText.substr(0, lo));
        int x1 = left + c->TextWidth(FText.substr(0, hi));
        TRect sel = Rect(std::max(x0, tr.left), top, std::min(x1, tr.right), top + th);
        c->GetBrush()->SetStyle(bsSolid);
        c->GetBrush()->SetColor(clHighlight);
        c->FillRect(sel);
        c->GetFont()->SetColor(clHighlightText);
        c->GetBrush()->SetStyle(bsClear);
        // The selected part is drawn again over the highlight from its own x0, so its characters
        // stay in place while the clip hides what lies outside the box.
        c->TextRect(sel, x0, top, FText.substr(lo, hi - lo));
    } else if (FHasFocus) {
        int cx = left + c->TextWidth(FText.substr(0, FCaret));
        // A caret outside the text area is not drawn over the frame.
        if (cx >= tr.left && cx <= tr.right) {
            c->GetBrush()->SetStyle(bsSolid);
            c->GetBrush()->SetColor(FFont->GetColor());
            c->FillRect(Rect(cx, top, cx + 1, top + th));
        }
    }
    c->GetBrush()->SetStyle(bsSolid);
}

// The arrows move inside the control rather than between the form's controls.
void TXPQuomaEditEx::Dispatch(TMessage& Message) {
    if (Message.Msg == CM_WANTSPECIALKEY) {
        Word key = static_cast<Word>(Message.WParam);
        // The four arrow key codes are consecutive, from VK_LEFT to VK_DOWN. Other keys, such as
        // Tab, answer 0 and remain available for moving between controls.
        Message.Result = (key >= VK_LEFT && key <= VK_DOWN) ? 1 : 0;
        return;
    }
    TCustomControl::Dispatch(Message);
}
