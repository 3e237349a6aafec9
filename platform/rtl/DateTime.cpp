/*
 * Converts between calendar fields, text and a TDateTime double, whose whole part counts days and
 * whose fraction is the time of day. Decoding goes through DateTimeToTimeStamp, so date and time
 * come from one rounding to milliseconds. Formatting decodes the value once and then walks the
 * format string; scanning moves a position through the text and ends in the same Try encoders that
 * the field functions use. Below day zero the fraction still counts forward in the day, so code
 * that joins a date and a time subtracts the time when the date is negative.
 */
#include "DateTime.h"

#include <cmath>
#include <cstdio>

#include "Clock.h"

namespace {

constexpr Word kMonthDays[2][12] = {{31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31},
                                    {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31}};

// Beyond this many days from 1899-12-30 a value is no date at all (it would not fit the
// day counter); such values decode as zeros instead of overflowing.
constexpr double kMaxDays = 100000000.0;

bool ValidDateTime(TDateTime dt) { return std::isfinite(dt) && std::fabs(dt) < kMaxDays; }

// Changes only a to z and ignores the locale, so bytes of multi-byte characters pass through
// unchanged and have to match exactly in SameTextAscii.
inline char UpperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

bool SameTextAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (UpperAscii(a[i]) != UpperAscii(b[i])) return false;
    return true;
}

String Quoted(const String& s) { return "'" + s + "'"; }

// Decimal text of N with at least Digits digits.
void AppendNumber(String& out, int n, int digits) {
    // The width is passed as an argument to the format; 16 bytes hold a sign, the ten digits of a
    // 32-bit int and the terminator.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%0*d", digits, n);
    out += buf;
}

}  // namespace

// ---------------------------------------------------------------------------
// Encoding and decoding.

bool IsLeapYear(Word year) { return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0); }

// An invalid month gives 0 rather than an index outside the table. IncMonth uses the result to
// clip the day.
Word DaysInAMonth(Word year, Word month) {
    if (month < 1 || month > 12) return 0;
    return kMonthDays[IsLeapYear(year) ? 1 : 0][month - 1];
}

bool TryEncodeDate(Word year, Word month, Word day, TDateTime& out) {
    if (year < 1 || year > 9999 || month < 1 || month > 12) return false;
    const Word* table = kMonthDays[IsLeapYear(year) ? 1 : 0];
    if (day < 1 || day > table[month - 1]) return false;
    // Counts days with 0001-01-01 as day 1: the days of the full years before, with their leap
    // days, plus the day within the year. For 2000-03-01, d is 1 + 31 + 29 = 61 and y is 1999, so
    // the sum is 729635 + 499 - 19 + 4 + 61 = 730180 before DateDelta moves it to the TDateTime
    // base.
    Integer d = day;
    for (int i = 0; i < month - 1; ++i) d += table[i];
    Integer y = year - 1;
    out = static_cast<double>(y * 365 + y / 4 - y / 100 + y / 400 + d - DateDelta);
    return true;
}

TDateTime EncodeDate(Word year, Word month, Word day) {
    TDateTime r;
    if (!TryEncodeDate(year, month, day, r)) throw EConvertError("Invalid argument to date encode");
    return r;
}

bool TryEncodeTime(Word hour, Word min, Word sec, Word msec, TDateTime& out) {
    if (hour >= HoursPerDay || min >= 60 || sec >= 60 || msec >= 1000) return false;
    // The fields become a fraction of a day: 18:00 is 64800000 ms, which gives 0.75. On a failed
    // range check out keeps its old value.
    out = static_cast<double>(hour * 3600000 + min * 60000 + sec * 1000 + msec) / MSecsPerDay;
    return true;
}

TDateTime EncodeTime(Word hour, Word min, Word sec, Word msec) {
    TDateTime r;
    if (!TryEncodeTime(hour, min, sec, msec, r)) throw EConvertError("Invalid argument to time encode");
    return r;
}

bool TryEncodeDateTime(Word year, Word month, Word day, Word hour, Word min, Word sec, Word msec,
                       TDateTime& out) {
    TDateTime d, t;
    if (!TryEncodeDate(year, month, day, d) || !TryEncodeTime(hour, min, sec, msec, t)) return false;
    // The time always points away from zero: 06:00 on 1899-12-29 is day -1 with time 0.25 and is
    // stored as -1.25, not -0.75.
    out = d >= 0 ? d + t : d - t;
    return true;
}

TDateTime EncodeDateTime(Word year, Word month, Word day, Word hour, Word min, Word sec, Word msec) {
    TDateTime r;
    if (!TryEncodeDateTime(year, month, day, hour, min, sec, msec, r))
        throw EConvertError("Invalid argument to date encode");
    return r;
}

TTimeStamp DateTimeToTimeStamp(TDateTime dt) {
    TTimeStamp ts;
    if (!ValidDateTime(dt)) return ts;
    // Round the whole value to milliseconds first, so 23:59:59.9999 is the next midnight.
    long long total = std::llrint(dt * MSecsPerDay);
    // Splitting the absolute value keeps the time of day positive for dates before the base. For
    // -1.25 the total is -108000000 ms, so days is 1 and Time is 21600000 (06:00); the sign is
    // then put back on the days alone.
    long long a = total < 0 ? -total : total;
    long long days = a / MSecsPerDay;
    ts.Time = static_cast<Integer>(a % MSecsPerDay);
    ts.Date = static_cast<Integer>((total < 0 ? -days : days) + DateDelta);
    return ts;
}

TDateTime TimeStampToDateTime(const TTimeStamp& ts) {
    double days = static_cast<double>(ts.Date - DateDelta);
    double t = static_cast<double>(ts.Time) / MSecsPerDay;
    // Mirrors the split in DateTimeToTimeStamp: the time is subtracted for negative days, so the
    // pair converts back to the same moment.
    return days >= 0 ? days + t : days - t;
}

// The result says whether the year is a leap year, not whether decoding worked. A value that can't
// be decoded also returns false, and is recognised by its fields being 0.
bool DecodeDateFully(TDateTime dt, Word& year, Word& month, Word& day, Word& dow) {
    year = month = day = dow = 0;
    Integer t = DateTimeToTimeStamp(dt).Date;
    if (t <= 0) return false;
    // Day 1, 0001-01-01, was a Monday and gives 2, so 1 stands for Sunday and 7 for Saturday.
    dow = static_cast<Word>(t % 7 + 1);
    --t;
    // Days in 1, 4, 100 and 400 years: 365, 1461, 36524 and 146097. The count, made zero-based
    // above, is divided by the longest cycle first and the remainder passed down.
    constexpr Integer D1 = 365, D4 = D1 * 4 + 1, D100 = D4 * 25 - 1, D400 = D100 * 4 + 1;
    Integer y = 1 + (t / D400) * 400;
    t %= D400;
    Integer i = t / D100, d = t % D100;
    // The last day of a 400-year cycle divides into a fifth century that does not exist, so it is
    // moved back into the fourth. For day 146097, t is 146096, which gives i = 4 and d = 0; the
    // correction makes them 3 and 36524.
    if (i == 4) {
        i = 3;
        d += D100;
    }
    y += i * 100;
    y += (d / D4) * 4;
    d %= D4;
    i = d / D1;
    d %= D1;
    // The same correction for the last day of a leap year. Continuing with d = 36524, the
    // remainder after 24 four-year groups is 1460, which gives i = 4; it becomes 3 with d = 365,
    // and the date ends as 31 December 400.
    if (i == 4) {
        i = 3;
        d += D1;
    }
    y += i;
    if (y > 65535) {  // far beyond any calendar date: not representable in a Word
        dow = 0;
        return false;
    }
    year = static_cast<Word>(y);
    const Word* table = kMonthDays[IsLeapYear(year) ? 1 : 0];
    Word m = 0;
    // d is the zero-based day within the year here. Each full month is taken off until the rest
    // lies inside month m.
    while (d >= table[m]) {
        d -= table[m];
        ++m;
    }
    month = static_cast<Word>(m + 1);
    day = static_cast<Word>(d + 1);
    return IsLeapYear(year);
}

void DecodeDate(TDateTime dt, Word& year, Word& month, Word& day) {
    Word dow;
    DecodeDateFully(dt, year, month, day, dow);
}

void DecodeTime(TDateTime dt, Word& hour, Word& min, Word& sec, Word& msec) {
    // Uses the same rounded timestamp as DecodeDate. A time that rounds up to midnight therefore
    // reads 00:00:00.000 here while the date part has already moved to the next day.
    Integer t = DateTimeToTimeStamp(dt).Time;
    hour = static_cast<Word>(t / 3600000);
    t %= 3600000;
    min = static_cast<Word>(t / 60000);
    t %= 60000;
    sec = static_cast<Word>(t / 1000);
    msec = static_cast<Word>(t % 1000);
}

void DecodeDateTime(TDateTime dt, Word& year, Word& month, Word& day, Word& hour, Word& min, Word& sec,
                    Word& msec) {
    DecodeDate(dt, year, month, day);
    DecodeTime(dt, hour, min, sec, msec);
}

// Numbers the days as DecodeDateFully does, from 1 for Sunday to 7 for Saturday; 0 means the value
// has no decodable date.
Word DayOfWeek(TDateTime dt) {
    Integer t = DateTimeToTimeStamp(dt).Date;
    if (t <= 0) return 0;
    return static_cast<Word>(t % 7 + 1);
}

TDateTime Now() { return Clock::NowDateTime(); }
TDateTime Date() { return std::trunc(Now()); }
TDateTime Time() {
    // The clock is read once, so both terms belong to the same moment. Two reads could straddle
    // midnight.
    TDateTime n = Now();
    return n - std::trunc(n);
}
Word CurrentYear() { return YearOf(Now()); }

TDateTime DateOf(TDateTime dt) { return std::trunc(dt); }
// The absolute value is needed before the base date: -1.25 gives 0.25, which is 06:00.
TDateTime TimeOf(TDateTime dt) { return std::fabs(dt - std::trunc(dt)); }

Word YearOf(TDateTime dt) {
    Word y, m, d;
    DecodeDate(dt, y, m, d);
    return y;
}
Word MonthOf(TDateTime dt) {
    Word y, m, d;
    DecodeDate(dt, y, m, d);
    return m;
}
Word DayOf(TDateTime dt) {
    Word y, m, d;
    DecodeDate(dt, y, m, d);
    return d;
}

// Moves by whole months and keeps the time of day. The day is clipped to the length of the new
// month, and a value without a decodable date is returned unchanged.
TDateTime IncMonth(TDateTime dt, Integer months) {
    Word y, m, d;
    DecodeDate(dt, y, m, d);
    if (y == 0) return dt;
    // Months are counted from year 0 with January as 0, so one division gives year and month.
    // 2023-01-31 plus one month is 24277, that is year 2023 with remainder 1, February, and the
    // day is clipped to 28. The accepted totals run from 12 (January of year 1) up to December
    // 9999.
    long long total = static_cast<long long>(y) * 12 + (m - 1) + months;
    if (total < 12 || total >= 10000LL * 12) throw EConvertError("Invalid argument to date encode");
    Word ny = static_cast<Word>(total / 12), nm = static_cast<Word>(total % 12 + 1);
    Word nd = d;
    if (nd > DaysInAMonth(ny, nm)) nd = DaysInAMonth(ny, nm);
    TDateTime r = EncodeDate(ny, nm, nd);
    TDateTime frac = std::fabs(dt - std::trunc(dt));
    return r >= 0 ? r + frac : r - frac;
}

TDateTime IncDay(TDateTime dt, Integer days) { return dt + days; }

// ---------------------------------------------------------------------------
// Formatting.

namespace {

// Writes one value by one format string. The fields are decoded in the constructor and shared by
// nested formats, and so is use12Hour, which stays set once an am/pm marker has been found.
struct TDateFormatter {
    const TFormatSettings& fs;
    Word year = 0, month = 0, day = 0, dow = 0;
    Word hour = 0, minute = 0, sec = 0, msec = 0;
    bool use12Hour = false;
    String& out;

    TDateFormatter(const TFormatSettings& s, TDateTime dt, String& o) : fs(s), out(o) {
        DecodeDateFully(dt, year, month, day, dow);
        DecodeTime(dt, hour, minute, sec, msec);
    }

    static bool StartsText(std::string_view s, size_t at, std::string_view what) {
        // The caller passes a position within s, so the subtraction can't wrap.
        return s.size() - at >= what.size() && SameTextAscii(s.substr(at, what.size()), what);
    }

    void DayName(bool longName) {
        // dow is 0 for a value without a date; no name is written then, since the index would fall
        // before the array.
        if (dow >= 1 && dow <= 7) out += longName ? fs.LongDayNames[dow - 1] : fs.ShortDayNames[dow - 1];
    }

    // Nested formats (the short date inside "c", ...) go one level deep, as the original.
    void Append(std::string_view f, int level) {
        // The caller's format runs at level 0 and a format it pulls in at level 1. Stopping at 2
        // also ends the recursion when a configured format refers to itself, such as a short date
        // format that contains "c".
        if (level >= 2) return;
        char lastToken = ' ';
        size_t i = 0;
        while (i < f.size()) {
            const char starter = f[i++];
            char token = UpperAscii(starter);
            if (token >= 'A' && token <= 'Z') {
                // An M whose preceding letter token was an hour means minutes. Separators do not
                // touch lastToken, so "hh:mm" works; the token is then stored as N, so in "hh:mm
                // mm" the second pair is the month again.
                if (token == 'M' && lastToken == 'H') token = 'N';
                lastToken = token;
            }
            // Consumes the rest of a run of the same character and returns its length. The
            // comparison is case-sensitive, so "dD" is two tokens of length 1.
            auto count = [&]() {
                int n = 1;
                while (i < f.size() && f[i] == starter) {
                    ++i;
                    ++n;
                }
                return n;
            };
            switch (token) {
                case 'Y': {
                    int n = count();
                    // One or two letters give the last two digits (2024 becomes 24); three or more
                    // give four digits.
                    if (n <= 2)
                        AppendNumber(out, year % 100, 2);
                    else
                        AppendNumber(out, year, 4);
                    break;
                }
                case 'M': {
                    int n = count();
                    switch (n) {
                        case 1: AppendNumber(out, month, 1); break;
                        case 2: AppendNumber(out, month, 2); break;
                        case 3:
                            // Month is 0 for a value without a date, so the name lookup is skipped
                            // to stay inside the array.
                            if (month >= 1) out += fs.ShortMonthNames[month - 1];
                            break;
                        default:
                            if (month >= 1) out += fs.LongMonthNames[month - 1];
                    }
                    break;
                }
                case 'D': {
                    int n = count();
                    switch (n) {
                        case 1: AppendNumber(out, day, 1); break;
                        case 2: AppendNumber(out, day, 2); break;
                        case 3: DayName(false); break;
                        case 4: DayName(true); break;
                        case 5: Append(fs.ShortDateFormat, level + 1); break;
                        default: Append(fs.LongDateFormat, level + 1);
                    }
                    break;
                }
                case 'H': {
                    int n = count();
                    // An am/pm specifier later in the format (before the next hour) makes
                    // the hour a 12-hour one.
                    bool inQuotes = false;
                    // The scan starts after this hour's own letters and ends at the first unquoted
                    // A, whether or not it begins a marker. An A inside quotes is passed over as
                    // literal text.
                    for (size_t p = i; p < f.size(); ++p) {
                        char c = f[p];
                        if ((c == 'A' || c == 'a') && !inQuotes) {
                            if (StartsText(f, p, "AM/PM") || StartsText(f, p, "A/P") || StartsText(f, p, "AMPM"))
                                use12Hour = true;
                            break;
                        }
                        if (c == 'H' || c == 'h') break;
                        if (c == '\'' || c == '"') inQuotes = !inQuotes;
                    }
                    int h = hour;
                    if (use12Hour) {
                        // On the 12-hour clock 0 becomes 12, 12 stays 12 and 15 becomes 3.
                        if (h == 0)
                            h = 12;
                        else if (h > 12)
                            h -= 12;
                    }
                    AppendNumber(out, h, n > 2 ? 2 : n);
                    break;
                }
                case 'N': {
                    int n = count();
                    AppendNumber(out, minute, n > 2 ? 2 : n);
                    break;
                }
                case 'S': {
                    int n = count();
                    AppendNumber(out, sec, n > 2 ? 2 : n);
                    break;
                }
                case 'Z': {
                    int n = count();
                    // The number is not scaled: 5 ms is "5" with one letter and "005" with three.
                    AppendNumber(out, msec, n > 3 ? 3 : n);
                    break;
                }
                case 'T': {
                    int n = count();
                    Append(n == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, level + 1);
                    break;
                }
                case 'C': {
                    count();
                    Append(fs.ShortDateFormat, level + 1);
                    // At midnight only the date is written. Milliseconds are not looked at, so
                    // 00:00:00.500 counts as midnight too.
                    if (hour != 0 || minute != 0 || sec != 0) {
                        out += ' ';
                        Append(fs.LongTimeFormat, level + 1);
                    }
                    break;
                }
                case 'A': {
                    // i has already moved past the A, so the markers are compared from one
                    // position back.
                    const size_t p = i - 1;
                    if (StartsText(f, p, "AM/PM")) {
                        // The text is copied out of the format itself and keeps its case: "am/pm"
                        // at 15:00 gives "pm", taken from offset 3.
                        out.append(f.substr(hour >= 12 ? p + 3 : p, 2));
                        i = p + 5;
                        // The look-ahead at an hour finds only markers behind it; setting the flag
                        // here covers hours that follow the marker.
                        use12Hour = true;
                    } else if (StartsText(f, p, "A/P")) {
                        out.append(f.substr(hour >= 12 ? p + 2 : p, 1));
                        i = p + 3;
                        use12Hour = true;
                    } else if (StartsText(f, p, "AMPM")) {
                        out += hour < 12 ? fs.TimeAMString : fs.TimePMString;
                        i = p + 4;
                        use12Hour = true;
                    } else if (StartsText(f, p, "AAAA")) {
                        // The four-letter form must be tested first, because "AAA" matches its
                        // beginning too.
                        DayName(true);
                        i = p + 4;
                    } else if (StartsText(f, p, "AAA")) {
                        DayName(false);
                        i = p + 3;
                    } else {
                        out += starter;
                    }
                    break;
                }
                case '/':
                    if (fs.DateSeparator != '\0') out += fs.DateSeparator;
                    break;
                case ':':
                    if (fs.TimeSeparator != '\0') out += fs.TimeSeparator;
                    break;
                case '\'':
                case '"': {
                    // Quoted text is copied as it is up to the next quote of the same kind, so the
                    // other kind can stand inside. Without a closing quote the text runs to the
                    // end of the format.
                    size_t start = i;
                    while (i < f.size() && f[i] != starter) ++i;
                    out.append(f.substr(start, i - start));
                    if (i < f.size()) ++i;
                    break;
                }
                default:
                    out += starter;
            }
        }
    }
};

}  // namespace

// The result is cleared before the format is read, so both must not be the same string. An empty
// format stands for "C".
void DateTimeToString(String& result, const String& format, TDateTime dt, const TFormatSettings& fs) {
    result.clear();
    TDateFormatter f(fs, dt, result);
    f.Append(format.empty() ? std::string_view("C") : std::string_view(format), 0);
}

void DateTimeToString(String& result, const String& format, TDateTime dt) {
    DateTimeToString(result, format, dt, FormatSettings);
}

String FormatDateTime(const String& format, TDateTime dt, const TFormatSettings& fs) {
    String r;
    DateTimeToString(r, format, dt, fs);
    return r;
}

String FormatDateTime(const String& format, TDateTime dt) { return FormatDateTime(format, dt, FormatSettings); }

// Five d letters select ShortDateFormat. Below, "tt" selects LongTimeFormat, and the empty format
// gives the short date followed by the time unless it is midnight.
String DateToStr(TDateTime dt, const TFormatSettings& fs) { return FormatDateTime("ddddd", dt, fs); }
String DateToStr(TDateTime dt) { return DateToStr(dt, FormatSettings); }
String TimeToStr(TDateTime dt, const TFormatSettings& fs) { return FormatDateTime("tt", dt, fs); }
String TimeToStr(TDateTime dt) { return TimeToStr(dt, FormatSettings); }
String DateTimeToStr(TDateTime dt, const TFormatSettings& fs) { return FormatDateTime("", dt, fs); }
String DateTimeToStr(TDateTime dt) { return DateTimeToStr(dt, FormatSettings); }

// ---------------------------------------------------------------------------
// Scanning.

namespace {

enum class TDateOrder { MDY, DMY, YMD };

// The first of the letters E, Y, M or D decides the order: "dd/mm/yyyy" gives DMY. A format with
// none of them counts as MDY.
TDateOrder GetDateOrder(const String& format) {
    for (char c : format) {
        switch (UpperAscii(c)) {
            case 'E':
            case 'Y': return TDateOrder::YMD;
            case 'M': return TDateOrder::MDY;
            case 'D': return TDateOrder::DMY;
            default: break;
        }
    }
    return TDateOrder::MDY;
}

// Reads s from left to right. Number, Char and Symbol skip blanks first and consume nothing else
// when they fail, so an alternative can be tried at the same place. Date and Time may stop
// halfway, and a retry after them needs a new scanner.
struct TScanner {
    const String& s;
    const TFormatSettings& fs;
    size_t pos = 0;

    bool AtEnd() const { return pos >= s.size(); }

    void Blanks() {
        while (pos < s.size() && s[pos] == ' ') ++pos;
    }

    // At most four digits of value: the number stops growing once it reaches 1000.
    bool Number(Word& n, int& len) {
        Blanks();
        size_t i = pos;
        unsigned v = 0;
        // The limit acts on the value, not on the digit count: "12345" gives 1234 and leaves "5"
        // unread, while leading zeros are consumed freely. The value stays below 10000 and fits a
        // Word.
        while (i < s.size() && s[i] >= '0' && s[i] <= '9' && v < 1000) {
            v = v * 10 + static_cast<unsigned>(s[i] - '0');
            ++i;
        }
        if (i == pos) return false;
        // The length includes leading zeros, so Date can tell the year "05" from "0005".
        len = static_cast<int>(i - pos);
        pos = i;
        n = static_cast<Word>(v);
        return true;
    }

    bool Char(char c) {
        Blanks();
        if (pos < s.size() && s[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    }

    bool Symbol(const String& sym) {
        // An empty symbol would match at every position and make AmPm report a marker that is not
        // in the text.
        if (sym.empty()) return false;
        Blanks();
        if (SameTextAscii(std::string_view(s).substr(pos, sym.size()), sym)) {
            pos += sym.size();
            return true;
        }
        return false;
    }

    bool Date(TDateTime& out) {
        const TDateOrder order = GetDateOrder(fs.ShortDateFormat);
        Word n1, n2, n3;
        int l1, l2, l3;
        if (!(Number(n1, l1) && Char(fs.DateSeparator) && Number(n2, l2))) return false;
        int y, m, d;
        if (Char(fs.DateSeparator)) {
            if (!Number(n3, l3)) return false;
            int yearLen;
            // The order from ShortDateFormat only assigns the three numbers to year, month and
            // day; whether they form a real date is left to TryEncodeDate.
            switch (order) {
                case TDateOrder::MDY: y = n3, yearLen = l3, m = n1, d = n2; break;
                case TDateOrder::DMY: y = n3, yearLen = l3, m = n2, d = n1; break;
                default: y = n1, yearLen = l1, m = n2, d = n3; break;
            }
            if (yearLen <= 2) {
                // A short year is placed in the 100 years that start at centuryBase. With current
                // year 2024 and a window of 50 the base is 1974: 80 becomes 1980, while 30 first
                // becomes 1930 and then 2030. A window of 0 keeps the current century.
                int centuryBase = CurrentYear() - fs.TwoDigitYearCenturyWindow;
                y += centuryBase / 100 * 100;
                if (fs.TwoDigitYearCenturyWindow > 0 && y < centuryBase) y += 100;
            }
        } else {
            // Two numbers without a year mean a date in the current year. Only the DMY order reads
            // the day first.
            y = CurrentYear();
            if (order == TDateOrder::DMY)
                d = n1, m = n2;
            else
                m = n1, d = n2;
        }
        // One separator after the date is accepted and dropped, and so are the blanks behind it,
        // which lets AtEnd succeed.
        Char(fs.DateSeparator);
        Blanks();
        // Checked before the cast, since a larger year would wrap in a Word and could look valid.
        if (y < 0 || y > 65535) return false;
        return TryEncodeDate(static_cast<Word>(y), static_cast<Word>(m), static_cast<Word>(d), out);
    }

    // Tries the configured strings before the plain "AM" and "PM". Without a match baseHour keeps
    // its value, which is how Time knows that no marker was there.
    bool AmPm(int& baseHour) {
        if (Symbol(fs.TimeAMString) || Symbol("AM")) {
            baseHour = 0;
            return true;
        }
        if (Symbol(fs.TimePMString) || Symbol("PM")) {
            baseHour = 12;
            return true;
        }
        return false;
    }

    bool Time(TDateTime& out) {
        // -1 means that no marker has been read. A marker may stand before or after the time, and
        // the one after is looked for only if there was none before.
        int baseHour = -1;
        if (AmPm(baseHour)) Blanks();
        Word hour, min = 0, sec = 0, msec = 0;
        int len;
        if (!Number(hour, len)) return false;
        if (Char(fs.TimeSeparator)) {
            if (!Number(min, len)) return false;
            if (Char(fs.TimeSeparator)) {
                if (!Number(sec, len)) return false;
                if (Char(fs.DecimalSeparator))
                    if (!Number(msec, len)) return false;
            }
        }
        if (baseHour < 0) AmPm(baseHour);
        if (baseHour >= 0) {
            // With a marker the hour must be 1 to 12. Turning 12 into 0 before adding the base
            // makes 12 AM hour 0, 12 PM hour 12 and 3 PM hour 15.
            if (hour == 0 || hour > 12) return false;
            if (hour == 12) hour = 0;
            hour = static_cast<Word>(hour + baseHour);
        }
        Blanks();
        return TryEncodeTime(hour, min, sec, msec, out);
    }
};

// Builds messages such as "'abc' is not a valid date" for the StrTo functions, which turn a false
// result from their Try forms into EConvertError.
[[noreturn]] void RaiseInvalid(const char* what, const String& s) {
    throw EConvertError(Quoted(s) + " is not a valid " + what);
}

}  // namespace

bool TryStrToDate(const String& s, TDateTime& out, const TFormatSettings& fs) {
    TScanner sc{s, fs};
    // Scanned into a local because the date may be complete while text is left over; out changes
    // only when the whole text was used.
    TDateTime v;
    if (!sc.Date(v) || !sc.AtEnd()) return false;
    out = v;
    return true;
}

bool TryStrToTime(const String& s, TDateTime& out, const TFormatSettings& fs) {
    TScanner sc{s, fs};
    TDateTime v;
    if (!sc.Time(v) || !sc.AtEnd()) return false;
    out = v;
    return true;
}

// Reads a date with an optional time. If that fails, the whole text is tried again as a time alone
// with a new scanner, so "12:30" is accepted with day 0.
bool TryStrToDateTime(const String& s, TDateTime& out, const TFormatSettings& fs) {
    TScanner sc{s, fs};
    TDateTime d, t = 0;
    // A time after the date is optional; what follows a complete time is not looked at.
    if (!sc.Date(d) || !(sc.AtEnd() || sc.Time(t))) return TryStrToTime(s, out, fs);
    // The time is subtracted from a negative date, as in TryEncodeDateTime.
    out = d >= 0 ? d + t : d - t;
    return true;
}

bool TryStrToDate(const String& s, TDateTime& out) { return TryStrToDate(s, out, FormatSettings); }
bool TryStrToTime(const String& s, TDateTime& out) { return TryStrToTime(s, out, FormatSettings); }
bool TryStrToDateTime(const String& s, TDateTime& out) { return TryStrToDateTime(s, out, FormatSettings); }

TDateTime StrToDate(const String& s, const TFormatSettings& fs) {
    TDateTime r;
    if (!TryStrToDate(s, r, fs)) RaiseInvalid("date", s);
    return r;
}
TDateTime StrToTime(const String& s, const TFormatSettings& fs) {
    TDateTime r;
    if (!TryStrToTime(s, r, fs)) RaiseInvalid("time", s);
    return r;
}
TDateTime StrToDateTime(const String& s, const TFormatSettings& fs) {
    TDateTime r;
    if (!TryStrToDateTime(s, r, fs)) RaiseInvalid("date and time", s);
    return r;
}
TDateTime StrToDate(const String& s) { return StrToDate(s, FormatSettings); }
TDateTime StrToTime(const String& s) { return StrToTime(s, FormatSettings); }
TDateTime StrToDateTime(const String& s) { return StrToDateTime(s, FormatSettings); }

// The Def forms replace the exception with the caller's default, so a bad text can't be told apart
// from one that really yields that value.
TDateTime StrToDateDef(const String& s, TDateTime def, const TFormatSettings& fs) {
    TDateTime r;
    return TryStrToDate(s, r, fs) ? r : def;
}
TDateTime StrToTimeDef(const String& s, TDateTime def, const TFormatSettings& fs) {
    TDateTime r;
    return TryStrToTime(s, r, fs) ? r : def;
}
TDateTime StrToDateTimeDef(const String& s, TDateTime def, const TFormatSettings& fs) {
    TDateTime r;
    return TryStrToDateTime(s, r, fs) ? r : def;
}
TDateTime StrToDateDef(const String& s, TDateTime def) { return StrToDateDef(s, def, FormatSettings); }
TDateTime StrToTimeDef(const String& s, TDateTime def) { return StrToTimeDef(s, def, FormatSettings); }
TDateTime StrToDateTimeDef(const String& s, TDateTime def) { return StrToDateTimeDef(s, def, FormatSettings); }
