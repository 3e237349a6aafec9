/*
 * Builds format settings from fixed Chinese conventions without querying the system, so every call
 * returns the same values; the global starts as one such copy.
 */
#include "FormatSettings.h"

TFormatSettings GetLocaleFormatSettings() {
    TFormatSettings fs;
    fs.CurrencyString = "¥";
    fs.CurrencyFormat = 0;
    // Pattern 2 puts the minus after the symbol: -1.5 shows as ¥-1.50.
    fs.NegCurrFormat = 2;
    fs.ThousandSeparator = ',';
    fs.DecimalSeparator = '.';
    fs.CurrencyDecimals = 2;
    fs.DateSeparator = '/';
    fs.TimeSeparator = ':';
    fs.ListSeparator = ',';
    fs.ShortDateFormat = "yyyy/M/d";
    fs.LongDateFormat = "yyyy'年'M'月'd'日'";
    fs.TimeAMString = "上午";
    fs.TimePMString = "下午";
    fs.ShortTimeFormat = "H:mm";
    fs.LongTimeFormat = "H:mm:ss";
    static const char* const digits[12] = {"一", "二", "三", "四", "五", "六", "七", "八", "九", "十", "十一", "十二"};
    for (int i = 0; i < 12; ++i) {
        fs.ShortMonthNames[i] = std::to_string(i + 1) + "月";
        fs.LongMonthNames[i] = String(digits[i]) + "月";
    }
    // Sunday sits at index 0, so a day number counted from 1 needs one subtracted.
    static const char* const days[7] = {"日", "一", "二", "三", "四", "五", "六"};
    for (int i = 0; i < 7; ++i) {
        fs.ShortDayNames[i] = String("周") + days[i];
        fs.LongDayNames[i] = String("星期") + days[i];
    }
    fs.TwoDigitYearCenturyWindow = 50;
    return fs;
}

// Initialized dynamically: static initializers in other source files may run before it is filled.
TFormatSettings FormatSettings = GetLocaleFormatSettings();
