#include "Format.h"
#pragma GCC diagnostic ignored "-Wunused-parameter"

// Stub; the full implementation follows.
String Format(std::string_view fmt, TVarRecList) { return String(fmt); }
String Format(std::string_view fmt, TVarRecList, const TFormatSettings&) { return String(fmt); }
String Format(std::string_view fmt, const TVarRec*, size_t) { return String(fmt); }
String Format(std::string_view fmt, const TVarRec*, size_t, const TFormatSettings&) { return String(fmt); }
void FormatAppend(String& out, std::string_view fmt, const TVarRec*, size_t, const TFormatSettings&) { out += fmt; }
String FormatFloat(std::string_view, double) { return {}; }
String FormatFloat(std::string_view, double, const TFormatSettings&) { return {}; }
String FormatCurr(std::string_view, Currency) { return {}; }
String FormatCurr(std::string_view, Currency, const TFormatSettings&) { return {}; }
void FormatFloatAppend(String&, std::string_view, double, const TFormatSettings&) {}
void FormatCurrAppend(String&, std::string_view, Currency, const TFormatSettings&) {}
String FloatToStrF(double, TFloatFormat, int, int) { return {}; }
String FloatToStrF(double, TFloatFormat, int, int, const TFormatSettings&) { return {}; }
String CurrToStrF(Currency, TFloatFormat, int) { return {}; }
String CurrToStrF(Currency, TFloatFormat, int, const TFormatSettings&) { return {}; }
