// Locale-dependent format settings, as the class library's record of them.
#pragma once

#include "System.h"

struct TFormatSettings {
    String CurrencyString;
    Byte CurrencyFormat = 0;
    Byte NegCurrFormat = 0;
    char ThousandSeparator = ',';
    char DecimalSeparator = '.';
    Byte CurrencyDecimals = 2;
    char DateSeparator = '/';
    char TimeSeparator = ':';
    char ListSeparator = ',';
    String ShortDateFormat;
    String LongDateFormat;
    String TimeAMString;
    String TimePMString;
    String ShortTimeFormat;
    String LongTimeFormat;
    String ShortMonthNames[12];
    String LongMonthNames[12];
    String ShortDayNames[7];  // Sunday first
    String LongDayNames[7];
    Word TwoDigitYearCenturyWindow = 50;
};

// The settings of the user's default locale. This system's users are in China:
// short date "yyyy/M/d", long date "yyyy'年'M'月'd'日'", AM/PM "上午"/"下午".
TFormatSettings GetLocaleFormatSettings();

// The process-wide settings shared by the host and the module (the host owns them;
// the module never changes them). Filled from the locale at load.
extern TFormatSettings FormatSettings;
