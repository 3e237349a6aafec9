/*
 * Shows a date as formatted text and opens a one-month calendar popup for choosing another. A
 * non-null FCalendar means the popup is open; SetDroppedDown both creates and frees it. The popup
 * holds the mouse capture, so it also receives presses outside itself and closes on them. Pressing
 * a day calls ChooseDate, which stores the date, closes the popup and raises OnChange if the day
 * differs. The popup keeps its own year and month, so paging through months leaves the picker's
 * date alone.
 */
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "XPQuomar.h"

namespace {
// The popup's size, its painting and its hit testing all build on these values. The day grid
// starts at 48: 28 for the title and 20 for the weekday names.
constexpr int kCellW = 26, kCellH = 20, kHeadH = 28, kDaysTop = kHeadH + 20;
// Right and bottom edges are excluded, so a point on the border between two day cells belongs to
// just one of them.
bool PtInRect(const TRect& R, const TPoint& P) { return P.x >= R.left && P.x < R.right && P.y >= R.top && P.y < R.bottom; }
const char* const kWeekDays[] = {"日", "一", "二", "三", "四", "五", "六"};
}  // namespace

// Replaces runs of y, M and d and copies everything else. For 5 March 2024, "yyyy-MM-dd" gives
// "2024-03-05" and "yy-M-d" gives "24-3-5". The letters are case-sensitive.
String FormatPickerDate(const String& Format, TDateTime Date) {
    Word y = 0, m = 0, d = 0;
    DecodeDate(Date, y, m, d);
    String out;
    char buf[16];
    for (size_t i = 0; i < Format.size();) {
        auto run = [&](char c) {
            size_t n = 0;
            while (i + n < Format.size() && Format[i + n] == c) ++n;
            return n;
        };
        char c = Format[i];
        if (c == 'y') {
            size_t n = run('y');
            // One or two letters give the last two digits of the year; longer runs give at least
            // four.
            std::snprintf(buf, sizeof buf, n <= 2 ? "%02d" : "%04d", n <= 2 ? y % 100 : y);
            out += buf;
            i += n;
        } else if (c == 'M') {
            size_t n = run('M');
            std::snprintf(buf, sizeof buf, n >= 2 ? "%02d" : "%d", m);
            out += buf;
            i += n;
        } else if (c == 'd') {
            size_t n = run('d');
            std::snprintf(buf, sizeof buf, n >= 2 ? "%02d" : "%d", d);
            out += buf;
            i += n;
        } else {
            // Copies byte by byte, which keeps multi-byte characters such as 年 whole, because none
            // of their bytes can equal y, M or d.
            out += c;
            ++i;
        }
    }
    return out;
}

TXPQuomarDTPicker::TXPQuomarDTPicker(TComponent* AOwner) : TCustomControl(AOwner) {
    FControlStyle = TControlStyle{csClickEvents, csSetCaption, csDoubleClicks};
    FWidth = 100;
    FHeight = 20;
    FTabStop = true;
    FParentColor = false;
    FColor = clWindow;
    FDate = std::floor(Now());
}

void TXPQuomarDTPicker::BeforeDestruction() {
    // The popup has no owner and points back to this picker, so it has to be freed first.
    SetDroppedDown(false);
    TCustomControl::BeforeDestruction();
}

void TXPQuomarDTPicker::SetDate(TDateTime Value) {
    // Dates are kept as whole days, so two times on the same day compare equal and cause no
    // repaint. OnChange is left to ChooseDate.
    Value = std::floor(Value);
    if (Value == FDate) return;
    FDate = Value;
    Invalidate();
}

void TXPQuomarDTPicker::SetFormat(const String& Value) {
    FFormat = Value;
    Invalidate();
}

String TXPQuomarDTPicker::GetDisplayText() const { return FormatPickerDate(FFormat, FDate); }

void TXPQuomarDTPicker::SetBorderColor(TColor Value) {
    FBorderColor = Value;
    Invalidate();
}

void TXPQuomarDTPicker::SetDroppedDown(bool Value) {
    if (Value == GetDroppedDown()) return;
    if (!Value) {
        TXPCalendarWindow* c = FCalendar;
        // Cleared before the window is released and freed, so a nested call sees the picker as
        // closed and returns.
        FCalendar = nullptr;
        if (c->HandleAllocated() && GetCapture() == c->GetHandle()) ReleaseCapture();
        c->Free();
        Invalidate();
        return;
    }
    if (!FEnabled) return;
    FCalendar = New<TXPCalendarWindow>(nullptr, this);
    Word y, m, d;
    DecodeDate(FDate, y, m, d);
    // Opens on the month of the current date, whichever month was shown last time.
    FCalendar->ShowMonth(y, m);
    TPoint p = ClientToScreen(Point(0, FHeight));
    // Comes to 190 by 174 pixels. Six rows are needed because a 31-day month that starts in the
    // last column takes 6 + 31 = 37 cells, more than five rows hold.
    int w = 7 * kCellW + 8, h = kDaysTop + 6 * kCellH + 6;
    FCalendar->SetBounds(p.x, p.y, w, h);
    // Shown without activation, so focus stays on the picker; losing it would close the calendar
    // at once through WMKillFocus.
    SetWindowPos(FCalendar->GetHandle(), HWND_TOPMOST, p.x, p.y, w, h, SWP_NOACTIVATE | SWP_SHOWWINDOW);
    SetCapture(FCalendar->GetHandle());
    Invalidate();
}

void TXPQuomarDTPicker::ChooseDate(TDateTime Value) {
    // Worked out before SetDate replaces the old value.
    bool changed = std::floor(Value) != FDate;
    SetDate(Value);
    // Closed before OnChange, so the handler runs with no popup or capture in the way. When the
    // calendar made the call, its window no longer exists on return.
    SetDroppedDown(false);
    if (changed) OnChange(this);
}

void TXPQuomarDTPicker::MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) {
    TCustomControl::MouseDown(Button, Shift, X, Y);
    if (Button != mbLeft) return;
    if (CanFocus()) SetFocus();
    SetDroppedDown(!GetDroppedDown());
}

void TXPQuomarDTPicker::KeyDown(Word& Key, TShiftState Shift) {
    TCustomControl::KeyDown(Key, Shift);
    if (Key == 0) return;
    // Escape is consumed only while the calendar is open; otherwise Key is left for the form.
    if (Key == VK_ESCAPE && FCalendar) {
        SetDroppedDown(false);
        Key = 0;
    } else if ((Key == VK_DOWN && Shift.Contains(ssAlt)) || Key == VK_F4) {
        SetDroppedDown(!GetDroppedDown());
        Key = 0;
    } else if (Key == VK_UP || Key == VK_DOWN) {
        // Up moves one day later and Down one day earlier, across month ends too, since the date
        // is a day count. Alt+Down was handled above and does not get here.
        ChooseDate(FDate + (Key == VK_UP ? 1 : -1));
        Key = 0;
    }
}

void TXPQuomarDTPicker::WMKillFocus(TMessage& Message) {
    TCustomControl::WMKillFocus(Message);
    SetDroppedDown(false);
}

void TXPQuomarDTPicker::CMEnabledChanged(TMessage& Message) {
    TCustomControl::CMEnabledChanged(Message);
    if (!FEnabled) SetDroppedDown(false);
    Invalidate();
}

void TXPQuomarDTPicker::Paint() {
    TCanvas* c = FCanvas;
    TRect r = GetClientRect();
    c->GetBrush()->SetStyle(bsSolid);
    c->GetBrush()->SetColor(FEnabled ? FColor : clBtnFace);
    c->FillRect(r);
    c->GetBrush()->SetColor(FBorderColor);
    c->FrameRect(r);
    // The drop-down button: a small calendar sheet.
    TRect b = Rect(r.right - 18, r.top + 1, r.right - 1, r.bottom - 1);
    c->GetBrush()->SetColor(TColor(0xF7F7F7));
    c->FillRect(b);
    TColor ink = FEnabled ? TColor(0x8A5A2E) : clGrayText;
    int cx = (b.left + b.right) / 2, cy = (b.top + b.bottom) / 2;
    c->GetBrush()->SetColor(ink);
    // An 11 by 9 outline, with a two-pixel band for the header and three dots for the days.
    c->FrameRect(Rect(cx - 5, cy - 4, cx + 6, cy + 5));
    c->FillRect(Rect(cx - 5, cy - 4, cx + 6, cy - 2));
    for (int k = 0; k < 3; ++k) c->FillRect(Rect(cx - 3 + k * 3, cy, cx - 1 + k * 3, cy + 2));
    c->SetFont(FFont);
    if (!FEnabled) c->GetFont()->SetColor(clGrayText);
    c->GetBrush()->SetStyle(bsClear);
    String t = GetDisplayText();
    int th = c->TextHeight(t);
    // The clip rectangle ends at the button, so a long format cannot run over it.
    c->TextRect(Rect(r.left + 1, r.top + 1, b.left, r.bottom - 1), r.left + 4, (FHeight - th) / 2, t);
    c->GetBrush()->SetStyle(bsSolid);
}

// ---------------------------------------------------------------------------

TXPCalendarWindow::TXPCalendarWindow(TComponent* AOwner, TXPQuomarDTPicker* Picker)
    : TCustomControl(AOwner), FPicker(Picker) {
    FControlStyle = TControlStyle{csClickEvents};
    FParentColor = false;
    FColor = clWindow;
    // Hidden until SetDroppedDown has set its month and position.
    FVisible = false;
    SetFont(Picker->GetFont());
}

void TXPCalendarWindow::CreateParams(TCreateParams& Params) {
    TCustomControl::CreateParams(Params);
    // A parentless popup takes screen coordinates and can extend beyond the form.
    Params.Style = WS_POPUP;
    Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    Params.WndParent = 0;
}

void TXPCalendarWindow::ShowMonth(Word Year, Word Month) {
    // Keeps year and month within what EncodeDate and DaysInAMonth can work with.
    FYear = std::clamp<Word>(Year, 1, 9999);
    FMonth = std::clamp<Word>(Month, 1, 12);
    Invalidate();
}

TRect TXPCalendarWindow::NextRect() const { return Rect(FWidth - 24, 4, FWidth - 4, 24); }

// DayOfWeek counts from 1 for Sunday, so subtracting 1 gives column 0 for Sunday, in step with
// kWeekDays.
int TXPCalendarWindow::FirstColumn() const { return DayOfWeek(EncodeDate(FYear, FMonth, 1)) - 1; }

TRect TXPCalendarWindow::DayRect(Word Day) const {
    // Counts cells from the top left, blank ones included. If the 1st falls in column 3, day 10 is
    // cell 12: column 5 of the second row, at x 134 and y 68.
    int i = FirstColumn() + Day - 1;
    int x = 4 + (i % 7) * kCellW, y = kDaysTop + (i / 7) * kCellH;
    return Rect(x, y, x + kCellW, y + kCellH);
}

void TXPCalendarWindow::MouseDown(TMouseButton Button, TShiftState, int X, int Y) {
    if (Button != mbLeft) return;
    TPoint p = Point(X, Y);
    // The capture delivers presses from outside with coordinates beyond the window.
    if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) {
        FPicker->SetDroppedDown(false);  // frees this window
        return;
    }
    if (PtInRect(PrevRect(), p)) {
        // January leads back to December of the year before. The popup stays open while paging.
        FMonth == 1 ? ShowMonth(FYear - 1, 12) : ShowMonth(FYear, Word(FMonth - 1));
        return;
    }
    if (PtInRect(NextRect(), p)) {
        FMonth == 12 ? ShowMonth(FYear + 1, 1) : ShowMonth(FYear, Word(FMonth + 1));
        return;
    }
    // Tests the same rectangles that Paint draws, so a press always matches the visible cell.
    // Blank cells match none and do nothing.
    for (Word d = 1; d <= DaysInAMonth(FYear, FMonth); ++d)
        if (PtInRect(DayRect(d), p)) {
            FPicker->ChooseDate(EncodeDate(FYear, FMonth, d));  // frees this window
            // Leaving at once is required, because the loop condition would read FYear and FMonth
            // from the freed window.
            return;
        }
}

void TXPCalendarWindow::Paint() {
    TCanvas* c = FCanvas;
    TRect all = GetClientRect();
    c->GetBrush()->SetColor(clWindow);
    c->FillRect(all);
    c->GetBrush()->SetColor(TColor(0xA0A0A0));
    c->FrameRect(all);
    c->GetBrush()->SetColor(TColor(0xF5EDE6));
    c->FillRect(Rect(1, 1, FWidth - 1, kHeadH));
    c->SetFont(FPicker->GetFont());
    c->GetFont()->SetColor(TColor(0x333333));
    c->GetBrush()->SetStyle(bsClear);
    char title[32];
    std::snprintf(title, sizeof title, "%04d年%02d月", FYear, FMonth);
    int tw = c->TextWidth(title);
    c->TextOut((FWidth - tw) / 2, (kHeadH - c->TextHeight(title)) / 2, title);
    for (const TRect& r : {PrevRect(), NextRect()}) {
        // Tells the two buttons apart by position: the one in the left half points left.
        bool prev = r.left < FWidth / 2;
        int cx = (r.left + r.right) / 2, cy = (r.top + r.bottom) / 2;
        c->GetBrush()->SetStyle(bsSolid);
        c->GetBrush()->SetColor(TColor(0x8A5A2E));
        for (int k = 0; k < 4; ++k) {
            // Columns shrink from 7 pixels high to 1 as k grows, running leftwards for the
            // previous button and rightwards for the next.
            int x = prev ? cx + 1 - k : cx - 2 + k;
            c->FillRect(Rect(x, cy - 3 + k, x + 1, cy + 4 - k));
        }
    }
    c->GetBrush()->SetStyle(bsClear);
    c->GetFont()->SetColor(TColor(0x9B9B9B));
    for (int k = 0; k < 7; ++k) {
        int x = 4 + k * kCellW;
        c->TextOut(x + (kCellW - c->TextWidth(kWeekDays[k])) / 2, kHeadH + 3, kWeekDays[k]);
    }
    Word y, m, d;
    DecodeDate(FPicker->GetDate(), y, m, d);
    for (Word day = 1; day <= DaysInAMonth(FYear, FMonth); ++day) {
        TRect r = DayRect(day);
        // Year and month must match too, so the mark disappears while another month is shown.
        bool sel = y == FYear && m == FMonth && d == day;
        if (sel) {
            c->GetBrush()->SetStyle(bsSolid);
            c->GetBrush()->SetColor(TColor(0xE2A25E));
            c->FillRect(Rect(r.left + 1, r.top + 1, r.right - 1, r.bottom - 1));
        }
        // The marked day leaves a solid brush behind, so it is cleared again before the number is
        // drawn.
        c->GetBrush()->SetStyle(bsClear);
        c->GetFont()->SetColor(sel ? clWhite : TColor(0x333333));
        char s[8];
        std::snprintf(s, sizeof s, "%d", day);
        c->TextOut(r.left + (kCellW - c->TextWidth(s)) / 2, r.top + (kCellH - c->TextHeight(s)) / 2, s);
    }
    c->GetBrush()->SetStyle(bsSolid);
}

// The arrows move inside the control rather than between the form's controls.
void TXPQuomarDTPicker::Dispatch(TMessage& Message) {
    if (Message.Msg == CM_WANTSPECIALKEY) {
        Word key = static_cast<Word>(Message.WParam);
        // Escape is claimed only while the calendar is open, so a closed picker leaves it to the
        // form.
        Message.Result = ((key >= VK_LEFT && key <= VK_DOWN) || (FCalendar && key == VK_ESCAPE)) ? 1 : 0;
        return;
    }
    TCustomControl::Dispatch(Message);
}
