// Dates and times as the original's runtime: TDateTime is a double of days since
// 1899-12-30, the fraction being the time of day (for a negative value the fraction
// still counts forward from midnight: -1.25 is 1899-12-29 06:00).
//
// Text conversions follow the original's lenient scanner:
//   - the field order (year-month-day, month-day-year, day-month-year) comes from the
//     first of y/m/d in the short date format; the separator is the settings' date
//     separator (one character); blanks are allowed around every number and separator;
//   - two numbers are month and day (day and month for DMY) of the current year; three
//     numbers are a full date; a year of one or two digits is placed in the century
//     window (TwoDigitYearCenturyWindow years before the current year);
//   - a number takes at most four digits of value (it stops growing at 1000 or more);
//   - an optional time follows: hours[:minutes[:seconds[.milliseconds]]] with the
//     settings' time separator, an AM/PM marker (the settings' strings or "AM"/"PM",
//     any case) before or after it;
//   - StrToDateTime accepts a time alone, and ignores text after a complete time.
// The current year (two-field dates, the century window) and Now/Date/Time come from
// the process clock (Clock.h), so tests can set them.
#pragma once

#include "FormatSettings.h"
#include "System.h"

using TDateTime = double;
using TDate = TDateTime;
using TTime = TDateTime;

// Days between 0001-01-01 (day 1) and 1899-12-30.
constexpr Integer DateDelta = 693594;
constexpr Integer HoursPerDay = 24;
constexpr Integer MinsPerDay = 24 * 60;
constexpr Integer SecsPerDay = MinsPerDay * 60;
constexpr Integer MSecsPerDay = SecsPerDay * 1000;
// TDateTime of 1970-01-01.
constexpr double UnixDateDelta = 25569.0;

// Day number (1 = 0001-01-01) and milliseconds of the day.
struct TTimeStamp {
    Integer Time = 0;
    Integer Date = 0;
};
// The value rounded to the nearest millisecond (a half to even), split into day and time.
TTimeStamp DateTimeToTimeStamp(TDateTime dt);
TDateTime TimeStampToDateTime(const TTimeStamp& ts);

bool IsLeapYear(Word year);
// Days of Month (1..12) in Year; 0 for a month out of range.
Word DaysInAMonth(Word year, Word month);

// Year 1..9999, month 1..12, day in the month. EncodeDate raises EConvertError
// "Invalid argument to date encode".
bool TryEncodeDate(Word year, Word month, Word day, TDateTime& out);
TDateTime EncodeDate(Word year, Word month, Word day);
// Hour < 24, minutes and seconds < 60, milliseconds < 1000. EncodeTime raises
// EConvertError "Invalid argument to time encode".
bool TryEncodeTime(Word hour, Word min, Word sec, Word msec, TDateTime& out);
TDateTime EncodeTime(Word hour, Word min, Word sec, Word msec);
bool TryEncodeDateTime(Word year, Word month, Word day, Word hour, Word min, Word sec, Word msec,
                       TDateTime& out);
TDateTime EncodeDateTime(Word year, Word month, Word day, Word hour, Word min, Word sec, Word msec);

// A value before 0001-01-01 (or not a number) decodes as 0/0/0; DecodeDateFully then
// returns false. DOW is 1 for Sunday .. 7 for Saturday.
void DecodeDate(TDateTime dt, Word& year, Word& month, Word& day);
bool DecodeDateFully(TDateTime dt, Word& year, Word& month, Word& day, Word& dow);
void DecodeTime(TDateTime dt, Word& hour, Word& min, Word& sec, Word& msec);
void DecodeDateTime(TDateTime dt, Word& year, Word& month, Word& day, Word& hour, Word& min, Word& sec,
                    Word& msec);
// 1 = Sunday .. 7 = Saturday.
Word DayOfWeek(TDateTime dt);

// The process clock's local time; Date is its day (time 0), Time its time of day.
TDateTime Now();
TDateTime Date();
TDateTime Time();
Word CurrentYear();

// Whole days (toward zero) and the time of day.
TDateTime DateOf(TDateTime dt);
TDateTime TimeOf(TDateTime dt);
Word YearOf(TDateTime dt);
Word MonthOf(TDateTime dt);
Word DayOf(TDateTime dt);
// Months added (or subtracted), the day clamped to the target month's length; the time
// of day kept.
TDateTime IncMonth(TDateTime dt, Integer months = 1);
TDateTime IncDay(TDateTime dt, Integer days = 1);

// FormatDateTime specifiers (letters in either case):
//   c       short date, then a blank and the long time when the time is not midnight
//   d dd    day; ddd dddd short/long day name; ddddd short date; dddddd long date
//   m mm    month (minutes right after an h or hh); mmm mmmm short/long month name
//   yy yyyy two-digit / four-digit year
//   h hh    hour (12-hour when an am/pm specifier follows); n nn minutes; s ss seconds
//   z zzz   milliseconds; t short time; tt long time
//   am/pm a/p  "am"/"pm" or "a"/"p" in the case written; ampm the settings' strings
//   /  :    the settings' date and time separators
//   'x' "x" literal text
// Other characters (UTF-8 included) are copied. An empty format means "c".
String FormatDateTime(const String& format, TDateTime dt);
String FormatDateTime(const String& format, TDateTime dt, const TFormatSettings& fs);
void DateTimeToString(String& result, const String& format, TDateTime dt);
void DateTimeToString(String& result, const String& format, TDateTime dt, const TFormatSettings& fs);

String DateToStr(TDateTime dt);  // short date format
String DateToStr(TDateTime dt, const TFormatSettings& fs);
String TimeToStr(TDateTime dt);  // long time format
String TimeToStr(TDateTime dt, const TFormatSettings& fs);
String DateTimeToStr(TDateTime dt);  // "c"
String DateTimeToStr(TDateTime dt, const TFormatSettings& fs);

// Text to date/time (see the rules above). Failures raise EConvertError
// "'S' is not a valid date", "'S' is not a valid time", "'S' is not a valid date and time".
bool TryStrToDate(const String& s, TDateTime& out);
bool TryStrToDate(const String& s, TDateTime& out, const TFormatSettings& fs);
bool TryStrToTime(const String& s, TDateTime& out);
bool TryStrToTime(const String& s, TDateTime& out, const TFormatSettings& fs);
bool TryStrToDateTime(const String& s, TDateTime& out);
bool TryStrToDateTime(const String& s, TDateTime& out, const TFormatSettings& fs);
TDateTime StrToDate(const String& s);
TDateTime StrToDate(const String& s, const TFormatSettings& fs);
TDateTime StrToTime(const String& s);
TDateTime StrToTime(const String& s, const TFormatSettings& fs);
TDateTime StrToDateTime(const String& s);
TDateTime StrToDateTime(const String& s, const TFormatSettings& fs);
TDateTime StrToDateDef(const String& s, TDateTime def);
TDateTime StrToDateDef(const String& s, TDateTime def, const TFormatSettings& fs);
TDateTime StrToTimeDef(const String& s, TDateTime def);
TDateTime StrToTimeDef(const String& s, TDateTime def, const TFormatSettings& fs);
TDateTime StrToDateTimeDef(const String& s, TDateTime def);
TDateTime StrToDateTimeDef(const String& s, TDateTime def, const TFormatSettings& fs);
