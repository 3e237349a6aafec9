#include "Currency.h"
#pragma GCC diagnostic ignored "-Wunused-parameter"

// Stub; the full implementation follows.
void Currency::RaiseOverflow() { throw EOverflow("Currency overflow"); }
Int64 Currency::DoubleToRaw(double v) { return static_cast<Int64>(v * Scale); }
double Currency::ToDouble() const { return static_cast<double>(FRaw) / Scale; }
Int64 Currency::Round() const { return FRaw / Scale; }
Currency Currency::RoundHalfEven(int) const { return *this; }
Currency Currency::RoundHalfAway(int) const { return *this; }
Currency Currency::operator-() const { return FromRaw(-FRaw); }
Currency operator+(Currency a, Currency b) { return Currency::FromRaw(a.FRaw + b.FRaw); }
Currency operator-(Currency a, Currency b) { return Currency::FromRaw(a.FRaw - b.FRaw); }
Currency operator*(Currency a, Currency b) { return Currency::FromRaw(a.FRaw * b.FRaw / Currency::Scale); }
Currency operator/(Currency a, Currency b) { return Currency::FromRaw(a.FRaw * Currency::Scale / b.FRaw); }
TCurrParseResult ParseCurr(std::string_view, Currency& out, const TFormatSettings&) { out = Currency(); return TCurrParseResult::Invalid; }
TCurrParseResult ParseCurr(std::string_view s, Currency& out) { return ParseCurr(s, out, FormatSettings); }
Currency StrToCurr(const String&) { return {}; }
Currency StrToCurr(const String&, const TFormatSettings&) { return {}; }
bool TryStrToCurr(const String&, Currency&) { return false; }
bool TryStrToCurr(const String&, Currency&, const TFormatSettings&) { return false; }
Currency StrToCurrDef(const String&, Currency def) { return def; }
Currency StrToCurrDef(const String&, Currency def, const TFormatSettings&) { return def; }
Currency AmountTextToCurr(const String&) { return {}; }
Currency AmountTextToCurr(const String&, const TFormatSettings&) { return {}; }
String CurrToStr(Currency) { return {}; }
String CurrToStr(Currency, const TFormatSettings&) { return {}; }
