// Currency: a 64-bit integer of ten-thousandths, as the original's fixed-point money
// type. Text is parsed exactly (no double in between); every rounding is stated:
//   - from double, multiplication and division: to the nearest 1/10000, a half going
//     to the even neighbour (as the original's floating-point unit did);
//   - formatting (FormatCurr, CurrToStrF, Format "%m"/"%f"/"%n"): half away from zero.
// Results outside the range raise EOverflow (arithmetic) or EConvertError (text)
// instead of wrapping.
#pragma once

#include <compare>
#include <concepts>
#include <cstdint>
#include <string_view>

#include "FormatSettings.h"
#include "System.h"

class Currency {
public:
    static constexpr Int64 Scale = 10000;
    // The range: -922337203685477.5808 .. 922337203685477.5807.
    static constexpr Int64 MaxRaw = INT64_MAX;
    static constexpr Int64 MinRaw = INT64_MIN;

    constexpr Currency() = default;
    // From a whole number (exact). Raises EOverflow beyond +-922337203685477.
    template <std::integral T>
        requires(!std::same_as<T, bool>)
    constexpr Currency(T v) : FRaw(FromInteger(v)) {}
    // From a double: nearest 1/10000, half to even. Raises EOverflow for NaN, infinity
    // or a value outside the range.
    explicit Currency(double v) : FRaw(DoubleToRaw(v)) {}

    static constexpr Currency FromRaw(Int64 raw) {
        Currency c;
        c.FRaw = raw;
        return c;
    }
    static Currency FromDouble(double v) { return Currency(v); }
    constexpr Int64 Raw() const { return FRaw; }

    // The value as a double (the nearest double to Raw / 10000).
    double ToDouble() const;
    explicit operator double() const { return ToDouble(); }

    // Whole part toward zero; whole part rounded half to even (the original's Round).
    constexpr Int64 Trunc() const { return FRaw / Scale; }
    Int64 Round() const;
    // Rounds to Decimals (0..4) decimal places.
    Currency RoundHalfEven(int decimals) const;
    Currency RoundHalfAway(int decimals) const;

    constexpr bool IsZero() const { return FRaw == 0; }
    constexpr bool IsNegative() const { return FRaw < 0; }

    // Arithmetic. + - and integer * raise EOverflow on overflow; Currency * Currency
    // and Currency / Currency round the exact result half to even; division by zero
    // raises EZeroDivide.
    Currency operator-() const;
    Currency operator+() const { return *this; }
    friend Currency operator+(Currency a, Currency b);
    friend Currency operator-(Currency a, Currency b);
    friend Currency operator*(Currency a, Currency b);
    friend Currency operator/(Currency a, Currency b);
    Currency& operator+=(Currency b) { return *this = *this + b; }
    Currency& operator-=(Currency b) { return *this = *this - b; }
    Currency& operator*=(Currency b) { return *this = *this * b; }
    Currency& operator/=(Currency b) { return *this = *this / b; }

    friend constexpr bool operator==(Currency a, Currency b) { return a.FRaw == b.FRaw; }
    friend constexpr std::strong_ordering operator<=>(Currency a, Currency b) { return a.FRaw <=> b.FRaw; }

private:
    Int64 FRaw = 0;

    [[noreturn]] static void RaiseOverflow();
    static Int64 DoubleToRaw(double v);
    template <std::integral T>
    static constexpr Int64 FromInteger(T v) {
        if constexpr (std::is_signed_v<T>) {
            if (static_cast<Int64>(v) > INT64_MAX / Scale || static_cast<Int64>(v) < INT64_MIN / Scale)
                RaiseOverflow();
            return static_cast<Int64>(v) * Scale;
        } else {
            if (static_cast<UInt64>(v) > static_cast<UInt64>(INT64_MAX / Scale)) RaiseOverflow();
            return static_cast<Int64>(v) * Scale;
        }
    }
};

// Outcome of a text parse.
enum class TCurrParseResult {
    Ok,
    Invalid,     // not a number
    OutOfRange,  // a number, but outside the Currency range
};

// Parses S exactly: leading and trailing blanks (characters <= ' ') allowed, an optional
// sign, digits with at most one decimal separator (fs.DecimalSeparator), an optional
// exponent (E or e, optional sign, digits). Digits beyond the fourth decimal round half
// to even. No thousands separators.
TCurrParseResult ParseCurr(std::string_view s, Currency& out, const TFormatSettings& fs);
TCurrParseResult ParseCurr(std::string_view s, Currency& out);  // with FormatSettings

// StrToCurr raises EConvertError "'S' is not a valid floating point value" for a text
// that is no number or lies outside the range.
Currency StrToCurr(const String& s);
Currency StrToCurr(const String& s, const TFormatSettings& fs);
bool TryStrToCurr(const String& s, Currency& out);
bool TryStrToCurr(const String& s, Currency& out, const TFormatSettings& fs);
Currency StrToCurrDef(const String& s, Currency def);
Currency StrToCurrDef(const String& s, Currency def, const TFormatSettings& fs);

// The editors' amount texts: trim, convert with the locale's
// number rules, 0 for a text that is not a number, to the nearest 1/10000 with a half
// to the even neighbour (exactly, from the decimal text). A number outside the
// Currency range raises EConvertError (it does not wrap and is not taken as 0).
Currency AmountTextToCurr(const String& s);
Currency AmountTextToCurr(const String& s, const TFormatSettings& fs);

// Shortest text: integer part, then the decimal separator and up to four decimals
// without trailing zeros ("2.5", "100", "-0.0001"). Never scientific.
String CurrToStr(Currency v);
String CurrToStr(Currency v, const TFormatSettings& fs);
