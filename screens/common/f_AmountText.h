// The editors' amounts, exactly: a typed amount text becomes ten-thousandths in a
// 128-bit integer (trimmed, the locale's decimal separator, 0 for a text that is no
// number, a half at the fifth decimal going to the even neighbour), so that the
// recomputation on every keystroke neither raises nor wraps, whatever was typed. The
// figures are shown as FormatCurr "#0.00" shows them (half away from zero at the cent)
// and reach a record as Currency only after the range checks.
#pragma once

#include "Currency.h"
#include "System.h"

// Ten-thousandths of a unit.
using TAmount = __int128;

// Every value is held within +-AmountCap; a text beyond it (exponents, more than 26
// integer digits) is held at it: far outside the Currency range, so every range check
// refuses it, and sums and products of such values still fit.
inline constexpr TAmount AmountCap = static_cast<TAmount>(1000000000000000000LL) * 1000000000000LL;  // 10^30
// 99999999999.99, the largest income, taxable income and tax the declarations take.
inline constexpr TAmount MaxDeclaredAmount = 999999999999900LL;

TAmount ParseAmountText(const String& Text);
// "#0.00" and "0.00" alike: at least one integer digit, two decimals, no separators.
String FormatAmount(TAmount Value);
bool AmountInCurrencyRange(TAmount Value);
// Raises EConvertError for a value outside the Currency range.
Currency AmountToCurr(TAmount Value);
inline TAmount CurrToAmount(Currency Value) { return Value.Raw(); }

// A record's percentage (20 means 20 %) as a rate in ten-thousandths: the raw value
// divided by 100, a half going to the even neighbour (2000 for 20 %).
TAmount RateOfPercent(Currency Percent);

struct TTaxFigures {
    TAmount Taxable;
    TAmount Tax;
};
// Taxable = max(0, Income - TaxFree - Donation); Tax = Taxable x Rate / 10000, a half
// going to the even neighbour. Results are held within +-AmountCap.
TTaxFigures CalcAmountTax(TAmount Income, TAmount TaxFree, TAmount Donation, TAmount Rate);
