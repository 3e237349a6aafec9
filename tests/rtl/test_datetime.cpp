/*
 * Checks conversion between calendar fields, serial day numbers held as doubles, and text, in both
 * directions. Encoding and decoding come first, then formatting, then parsing, and at the end
 * formatted text is read back. Settings are passed in explicitly, apart from a few calls that use
 * the global ones; two sets serve as the base, the locale's and a dash-separated one built by
 * ModuleSettings. Tests whose results depend on today's date run under DateClock, which sets a
 * manual clock before the test and puts the real one back after it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "Clock.h"
#include "DateTime.h"
#include "FormatSettings.h"

namespace {

// The settings the module's lenient date conversion falls back to.
TFormatSettings ModuleSettings() {
    TFormatSettings fs = GetLocaleFormatSettings();
    fs.DateSeparator = '-';
    fs.TimeSeparator = ':';
    // Empty AM and PM strings do not turn off twelve-hour input: the parsing table still reads
    // "PM" and "am" under these settings.
    fs.TimeAMString.clear();
    fs.TimePMString.clear();
    fs.ShortDateFormat = "yyyy-m-d";
    fs.LongDateFormat = "yyyy-mm-dd";
    fs.ShortTimeFormat = "hh:nn:ss";
    return fs;
}

TDateTime DT(Word y, Word m, Word d, Word h = 0, Word n = 0, Word s = 0, Word ms = 0) {
    return EncodeDateTime(y, m, d, h, n, s, ms);
}

// Two-digit years and two-field dates depend on the current year: pin it.
class DateClock : public ::testing::Test {
protected:
    // Noon rather than midnight, so that Now, Date and Time give three different values and a
    // mix-up between them shows.
    void SetUp() override { Clock::UseManual(1000, EncodeDate(2025, 6, 1) + 0.5); }
    // The clock is shared state, so leaving it manual would freeze the time for tests that run
    // later.
    void TearDown() override { Clock::UseReal(); }
};

TEST(DateTime, EncodeDecodeRoundTrip) {
    // Day 0 is 1899-12-30 and earlier dates are negative. Whole days of this size are exact in a
    // double, which is why the rows can be compared with plain equality.
    struct Case {
        Word y, m, d;
        double serial;
    } cases[] = {
        {1899, 12, 30, 0}, {1900, 1, 1, 2},        {1970, 1, 1, 25569},   {2000, 1, 1, 36526},
        {2024, 2, 29, 45351}, {1, 1, 1, -693593}, {9999, 12, 31, 2958465}, {1600, 3, 1, -109511},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(EncodeDate(c.y, c.m, c.d), c.serial) << c.y << "-" << c.m << "-" << c.d;
        Word y, m, d;
        DecodeDate(c.serial, y, m, d);
        // Packs the three fields into one number, 2024-02-29 becoming 20240229, so that a single
        // check covers them and a failure prints a readable date.
        EXPECT_EQ((y * 100 + m) * 100 + d, (c.y * 100 + c.m) * 100 + c.d) << c.serial;
    }
    // Days count from Sunday as 1 to Saturday as 7.
    EXPECT_EQ(DayOfWeek(EncodeDate(2024, 1, 5)), 6);  // a Friday
    EXPECT_EQ(DayOfWeek(EncodeDate(1899, 12, 30)), 7);
}

TEST(DateTime, EncodeRejectsOutOfRangeFields) {
    // The 123 marks the variable as untouched: after the whole list of refused dates it must still
    // be there.
    TDateTime out = 123;
    const Word bad[][3] = {{2023, 2, 29}, {0, 1, 1}, {10000, 1, 1}, {2024, 13, 1}, {2024, 0, 1}, {2024, 4, 31}, {2024, 1, 0}};
    for (const auto& b : bad) EXPECT_FALSE(TryEncodeDate(b[0], b[1], b[2], out)) << b[0] << "-" << b[1] << "-" << b[2];
    EXPECT_EQ(out, 123);
    EXPECT_TRUE(TryEncodeDate(2000, 2, 29, out));  // divisible by 400
    // 1900 is divisible by 100 but not by 400, so it is no leap year.
    EXPECT_FALSE(TryEncodeDate(1900, 2, 29, out));
    EXPECT_THROW(EncodeDate(2023, 2, 29), EConvertError);
    try {
        // Hour 24 is refused rather than carried into the next day. Minute 60 and millisecond 1000
        // below are likewise one past their ranges.
        EncodeTime(24, 0, 0, 0);
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "Invalid argument to time encode");
    }
    EXPECT_THROW(EncodeTime(1, 60, 0, 0), EConvertError);
    EXPECT_THROW(EncodeTime(1, 0, 0, 1000), EConvertError);
}

TEST(DateTime, DecodeRoundsToMillisecondsAndHandlesNegativeValues) {
    Word h, n, s, ms, y, m, d;
    DecodeTime(EncodeTime(13, 4, 9, 7), h, n, s, ms);
    EXPECT_EQ(std::tuple(h, n, s, ms), std::tuple(13, 4, 9, 7));
    // A value a hair before midnight is the next day, not 23:59:59.999 plus a carry bug.
    TDateTime almost = EncodeDate(2024, 1, 5) + 1 - 1e-10;
    // 1e-10 of a day is 8.64 microseconds, far less than half a millisecond, so the time rounds up
    // to midnight. The carry has to reach the date as well, so rounding must come before day and
    // time are split.
    DecodeDateTime(almost, y, m, d, h, n, s, ms);
    EXPECT_EQ(std::tuple(y, m, d, h, n, s, ms), std::tuple(2024, 1, 6, 0, 0, 0, 0));
    // Before 1899-12-30 the fraction still counts forward from midnight.
    DecodeDateTime(-1.25, y, m, d, h, n, s, ms);
    // The whole part -1 is 1899-12-29, and the 0.25, taken without its sign, is six hours.
    EXPECT_EQ(std::tuple(y, m, d, h, n), std::tuple(1899, 12, 29, 6, 0));
    // Values that are no date decode as zeros instead of overflowing.
    for (double bad : {double(NAN), double(INFINITY), 1e300, -1e300, -700000.0}) {
        // -700000 looks harmless beside the other values, but it lies before 0001-01-01, which is
        // day -693593.
        DecodeDate(bad, y, m, d);
        EXPECT_EQ(std::tuple(y, m, d), std::tuple(0, 0, 0)) << bad;
    }
}

TEST(DateTime, IncMonthClampsTheDay) {
    // February has no 31st, so the day becomes the last of that month, 29 in the leap year 2024,
    // and the six hours are kept.
    EXPECT_EQ(IncMonth(DT(2024, 1, 31, 6)), DT(2024, 2, 29, 6));
    EXPECT_EQ(IncMonth(DT(2024, 3, 15), -3), DT(2023, 12, 15));
    EXPECT_EQ(IncMonth(DT(2024, 12, 1), 1), DT(2025, 1, 1));
}

TEST_F(DateClock, NowAndDateComeFromTheClock) {
    EXPECT_EQ(Now(), EncodeDate(2025, 6, 1) + 0.5);
    EXPECT_EQ(Date(), EncodeDate(2025, 6, 1));
    EXPECT_EQ(Time(), 0.5);
    EXPECT_EQ(CurrentYear(), 2025);
    // Advance takes milliseconds. Twelve hours on from noon is exactly midnight, the first instant
    // at which Date must give the next day.
    Clock::Advance(12 * 3600 * 1000);
    EXPECT_EQ(Date(), EncodeDate(2025, 6, 2));
}

TEST(DateTime, FormatDateTimeSpecifiers) {
    const TFormatSettings cn = GetLocaleFormatSettings();
    const TFormatSettings mod = ModuleSettings();
    const TDateTime t = DT(2024, 1, 5, 13, 4, 9, 7);  // a Friday afternoon
    // A slash in a pattern is not literal: it prints the DateSeparator of the settings, so
    // "yy/m/d" gives 24/1/5 or 24-1-5. An am/pm specifier switches h to the twelve-hour clock even
    // when it stands ahead of the hour, so 0:30 prints as 12. "c" leaves out a time of midnight,
    // and an empty pattern prints date and time as "c" does.
    struct Case {
        const char* fmt;
        TDateTime value;
        const TFormatSettings* fs;
        const char* expected;
    } cases[] = {
        {"yyyy-mm-dd hh:nn:ss.zzz", t, &cn, "2024-01-05 13:04:09.007"},
        {"yy/m/d", t, &cn, "24/1/5"},
        {"yy/m/d", t, &mod, "24-1-5"},
        {"yyyy-MM-dd", t, &cn, "2024-01-05"},  // MM is the month
        {"hh:mm", t, &cn, "13:04"},            // m right after h is the minute
        {"mm:ss", t, &cn, "01:09"},            // ... but not without it
        {"h:n:s z", t, &cn, "13:4:9 7"},
        {"hh:nn am/pm", t, &cn, "01:04 pm"},
        {"h AM/PM", t, &cn, "1 PM"},
        {"h a/p", t, &cn, "1 p"},
        {"h ampm", t, &cn, "1 下午"},
        {"ampm h", DT(2024, 1, 5, 0, 30), &cn, "上午 12"},
        {"hh:nn AM/PM", DT(2024, 1, 5, 12, 0), &cn, "12:00 PM"},
        {"'Date:' yyyy \"at\" hh", t, &cn, "Date: 2024 at 13"},
        {"yyyy年m月d日", t, &cn, "2024年1月5日"},
        {"c", t, &cn, "2024/1/5 13:04:09"},
        {"c", DT(2024, 1, 5), &cn, "2024/1/5"},
        {"", t, &mod, "2024-1-5 13:04:09"},
        {"ddddd", t, &cn, "2024/1/5"},
        {"dddddd", t, &cn, "2024年1月5日"},
        {"ddddd", t, &mod, "2024-1-5"},
        {"dddddd", t, &mod, "2024-01-05"},
        {"t|tt", t, &cn, "13:04|13:04:09"},
        {"t", t, &mod, "13:04:09"},  // "hh:nn:ss": 12-hour only with an am/pm specifier
        {"ddd dddd", t, &cn, "周五 星期五"},
        {"mmm mmmm", t, &cn, "1月 一月"},
        {"x-q", t, &cn, "x-q"},  // other characters are copied
    };
    for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.fmt, c.value, *c.fs), c.expected) << c.fmt;
    // The global settings are the locale's.
    EXPECT_EQ(FormatDateTime("yyyy/m/d", t), "2024/1/5");
    EXPECT_EQ(DateToStr(t, mod), "2024-1-5");
    EXPECT_EQ(TimeToStr(t, cn), "13:04:09");
    EXPECT_EQ(DateTimeToStr(DT(2024, 1, 5), cn), "2024/1/5");
}

struct ParseCase {
    const char* text;
    double expected;  // NAN: the text is rejected
};

// Sends each text through both TryStrToDateTime and StrToDateTime, so the two cannot drift apart.
// It has to return void, because ASSERT_TRUE leaves the function with a plain return.
void ExpectParses(const TFormatSettings& fs, std::initializer_list<ParseCase> cases) {
    for (const auto& c : cases) {
        TDateTime out = -1;
        if (std::isnan(c.expected)) {
            EXPECT_FALSE(TryStrToDateTime(c.text, out, fs)) << c.text;
            try {
                StrToDateTime(c.text, fs);
                // Unlike FAIL, this does not return, so the remaining rows still run.
                ADD_FAILURE() << "accepted: " << c.text;
            } catch (const EConvertError& e) {
                EXPECT_EQ(e.Message, String("'") + c.text + "' is not a valid date and time");
            }
        } else {
            ASSERT_TRUE(TryStrToDateTime(c.text, out, fs)) << c.text;
            // 1e-9 of a day is under a tenth of a millisecond: enough slack for adding fractions
            // of a day, yet a result wrong by a millisecond would still fail.
            EXPECT_NEAR(out, c.expected, 1e-9) << c.text;
            EXPECT_NEAR(StrToDateTime(c.text, fs), c.expected, 1e-9) << c.text;
        }
    }
}

TEST_F(DateClock, StrToDateTimeWithTheModuleSettings) {
    const TFormatSettings fs = ModuleSettings();
    // "1899-12-29 6:00" is day -1 with its quarter day subtracted, giving -1.25; adding it would
    // give -0.75, which means 18:00 a day later. "am 12:05" is five past midnight, as twelve in
    // the morning is hour 0, and "13:00 PM" is refused because a marked hour must fit the
    // twelve-hour clock. The same date written with slashes, points or no separator at all is
    // refused too.
    ExpectParses(fs, {
                         {"2024-1-5", DT(2024, 1, 5)},
                         {"2024-01-05", DT(2024, 1, 5)},
                         {" 2024 - 1 - 5 ", DT(2024, 1, 5)},
                         {"2024-1-5-", DT(2024, 1, 5)},  // a trailing separator is allowed
                         {"2024-1-5 10:20:30", DT(2024, 1, 5, 10, 20, 30)},
                         {"2024-1-5 10:20", DT(2024, 1, 5, 10, 20)},
                         {"2024-1-5 10", DT(2024, 1, 5, 10)},
                         {"2024-1-5 10:20:30.250", DT(2024, 1, 5, 10, 20, 30, 250)},
                         {"2024-1-5 10:20:30 PM", DT(2024, 1, 5, 22, 20, 30)},
                         {"2024-1-5 am 12:05", DT(2024, 1, 5, 0, 5)},
                         {"2024-1-5 10:20xyz", DT(2024, 1, 5, 10, 20)},  // text after a time is ignored
                         {"1-5", DT(2025, 1, 5)},                          // the current year
                         {"24-1-5", DT(2024, 1, 5)},                       // century window
                         {"80-1-5", DT(1980, 1, 5)},
                         {"0024-1-5", DT(24, 1, 5)},  // four digits are taken as written
                         {"10:20", EncodeTime(10, 20, 0, 0)},  // a time alone
                         {"1899-12-29 6:00", -1.25},           // negative dates subtract the time
                         {"", NAN},
                         {"2024/1/5", NAN},
                         {"2024.1.5", NAN},
                         {"2024年1月5日", NAN},
                         {"20240105", NAN},
                         {"2024-01-0503", NAN},
                         {"12345-1-5", NAN},
                         {"2024-2-30", NAN},
                         {"2023-2-29", NAN},
                         {"2024-13-1", NAN},
                         {"2024-0-1", NAN},
                         {"2024-1-5 25:00", NAN},
                         {"2024-1-5 10:60", NAN},
                         {"2024-1-5 13:00 PM", NAN},
                         {"2024-1-5 xyz", NAN},
                         {"2024-1-", NAN},
                         {"-1-5", NAN},
                         {"abc", NAN},
                     });
}

TEST_F(DateClock, StrToDateTimeWithTheChineseLocale) {
    const TFormatSettings fs = GetLocaleFormatSettings();
    // The marker may stand before or after the time. 上午 12:00 is midnight and so equals the bare
    // date.
    ExpectParses(fs, {
                         {"2024/1/5", DT(2024, 1, 5)},
                         {"2024/01/05 13:45:10", DT(2024, 1, 5, 13, 45, 10)},
                         {"2024/1/5 下午 1:45", DT(2024, 1, 5, 13, 45)},
                         {"2024/1/5 1:45 下午", DT(2024, 1, 5, 13, 45)},
                         {"2024/1/5 上午 12:00", DT(2024, 1, 5)},
                         {"1/5", DT(2025, 1, 5)},
                         {"2024-1-5", NAN},
                         {"2024.1.5", NAN},
                         {"2024/1/5 下午 13:00", NAN},
                         {"2024/2/30", NAN},
                     });
}

TEST_F(DateClock, FieldOrderAndCenturyWindowComeFromTheSettings) {
    TFormatSettings fs = GetLocaleFormatSettings();
    // ShortDateFormat decides whether day or month comes first. With the year pinned to 2025, the
    // hundred years for two-digit input start at 2025 minus the window: 50 starts them in 1975, so
    // 75 is 1975 and 74 moves on to 2074; 10 starts them in 2015, so 16 is 2016 and 14 is 2114. A
    // window of 0 keeps the current century, so 99 is 2099.
    struct Case {
        const char* shortDate;
        Word window;
        const char* text;
        double expected;
    } cases[] = {
        {"dd/mm/yyyy", 50, "5/1/2024", DT(2024, 1, 5)}, {"dd/mm/yyyy", 50, "5/1", DT(2025, 1, 5)},
        {"M/d/yyyy", 50, "1/5/2024", DT(2024, 1, 5)},   {"M/d/yyyy", 50, "1/5", DT(2025, 1, 5)},
        {"M/d/yy", 50, "1/5/75", DT(1975, 1, 5)},       {"M/d/yy", 50, "1/5/74", DT(2074, 1, 5)},
        {"M/d/yy", 0, "1/5/99", DT(2099, 1, 5)},        {"M/d/yy", 10, "1/5/16", DT(2016, 1, 5)},
        {"M/d/yy", 10, "1/5/14", DT(2114, 1, 5)},
    };
    for (const auto& c : cases) {
        // fs carries over from row to row, so both fields are set every time.
        fs.ShortDateFormat = c.shortDate;
        fs.TwoDigitYearCenturyWindow = c.window;
        EXPECT_EQ(StrToDate(c.text, fs), c.expected) << c.shortDate << " " << c.window << " " << c.text;
    }
}

TEST_F(DateClock, DateAndTimeAloneAndDefaults) {
    const TFormatSettings fs = ModuleSettings();
    EXPECT_EQ(StrToDate("2024-1-5", fs), DT(2024, 1, 5));
    EXPECT_EQ(StrToTime(" 10:20:30 ", fs), EncodeTime(10, 20, 30, 0));
    // The pointer type fits StrToDate and StrToTime alike, so one loop covers both. They are
    // stricter than StrToDateTime: "10:20 x" is refused here, while StrToDateTime ignores text
    // behind a time.
    struct Failure {
        TDateTime (*fn)(const String&, const TFormatSettings&);
        const char* text;
        const char* message;
    } failures[] = {
        {StrToDate, "2024-1-5 10:20", "'2024-1-5 10:20' is not a valid date"},
        {StrToDate, "10:20", "'10:20' is not a valid date"},
        {StrToTime, "25:00", "'25:00' is not a valid time"},
        {StrToTime, "2024-1-5", "'2024-1-5' is not a valid time"},
        {StrToTime, "10:20 x", "'10:20 x' is not a valid time"},
    };
    for (const auto& f : failures) {
        try {
            f.fn(f.text, fs);
            ADD_FAILURE() << f.text;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message, f.message);
        }
    }
    EXPECT_EQ(StrToDateDef("2024-2-30", 7, fs), 7);
    EXPECT_EQ(StrToDateDef("2024-2-3", 7, fs), DT(2024, 2, 3));
    EXPECT_EQ(StrToDateTimeDef("x", -3, fs), -3);
    TDateTime out = 99;
    EXPECT_FALSE(TryStrToDate("2024-2-30", out, fs));
    EXPECT_EQ(out, 99);  // untouched on failure
}

TEST(DateTime, FormattedTextReadsBack) {
    const TFormatSettings fs = ModuleSettings();
    // The values end on whole seconds because the formats print no milliseconds. The last one is
    // printed without a time and must come back as midnight.
    for (TDateTime v : {DT(2024, 1, 5, 13, 4, 9), DT(1999, 12, 31, 23, 59, 59), DT(2000, 2, 29)}) {
        // Plain equality asks the parser to arrive at the very double that EncodeDateTime
        // produced.
        EXPECT_EQ(StrToDateTime(DateTimeToStr(v, fs), fs), v);
        EXPECT_EQ(StrToDateTime(DateTimeToStr(v)), v);  // the locale's own format
    }
}

}  // namespace
