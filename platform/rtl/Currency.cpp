#include "Currency.h"

#include <cmath>

namespace {

using i128 = __int128;
constexpr i128 kMax = INT64_MAX;
constexpr i128 kMin = INT64_MIN;

// Q rounded from the exact quotient N / D (D > 0 handled by the caller's signs): the
// truncated quotient Q and remainder R (|R| < |D|, R with the sign of N).
i128 RoundQuotient(i128 n, i128 d, bool halfEven) {
    if (d < 0) {
        n = -n;
        d = -d;
    }
    i128 q = n / d, r = n % d;  // truncation toward zero
    i128 ar = r < 0 ? -r : r;
    i128 twice = ar * 2;
    bool up = twice > d || (twice == d && (!halfEven || (q % 2 != 0)));
    if (up) q += (n < 0) ? -1 : 1;
    return q;
}

// Four or more places leave the value as it is; the result may not fit an Int64.
i128 RoundRawToPlaces(i128 raw, int decimals, bool halfEven) {
    i128 unit = 1;
    for (int i = decimals < 0 ? 0 : decimals; i < 4; ++i) unit *= 10;
    return RoundQuotient(raw, unit, halfEven) * unit;
}

bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }

}  // namespace

void Currency::RaiseOverflow() { throw EOverflow("Currency overflow"); }

Int64 Currency::DoubleToRaw(double v) {
    // Scaled in extended precision and rounded half to even, as the original's FPU did.
    long double x = static_cast<long double>(v) * 10000.0L;
    if (!(x >= -9223372036854775808.0L && x < 9223372036854775808.0L)) RaiseOverflow();
    long double r = std::nearbyintl(x);  // default rounding mode: to nearest, ties to even
    if (!(r >= -9223372036854775808.0L && r < 9223372036854775808.0L)) RaiseOverflow();
    return static_cast<Int64>(r);
}

double Currency::ToDouble() const { return static_cast<double>(FRaw) / 10000.0; }

Int64 Currency::Round() const { return static_cast<Int64>(RoundQuotient(FRaw, Scale, true)); }

Currency Currency::RoundHalfEven(int decimals) const {
    i128 r = RoundRawToPlaces(FRaw, decimals, true);
    if (r > kMax || r < kMin) RaiseOverflow();
    return FromRaw(static_cast<Int64>(r));
}

Currency Currency::RoundHalfAway(int decimals) const {
    i128 r = RoundRawToPlaces(FRaw, decimals, false);
    if (r > kMax || r < kMin) RaiseOverflow();
    return FromRaw(static_cast<Int64>(r));
}

Currency Currency::operator-() const {
    if (FRaw == INT64_MIN) RaiseOverflow();
    return FromRaw(-FRaw);
}

Currency operator+(Currency a, Currency b) {
    Int64 r;
    if (__builtin_add_overflow(a.FRaw, b.FRaw, &r)) Currency::RaiseOverflow();
    return Currency::FromRaw(r);
}

Currency operator-(Currency a, Currency b) {
    Int64 r;
    if (__builtin_sub_overflow(a.FRaw, b.FRaw, &r)) Currency::RaiseOverflow();
    return Currency::FromRaw(r);
}

Currency operator*(Currency a, Currency b) {
    i128 p = static_cast<i128>(a.FRaw) * b.FRaw;
    i128 q = RoundQuotient(p, Currency::Scale, true);
    if (q > kMax || q < kMin) Currency::RaiseOverflow();
    return Currency::FromRaw(static_cast<Int64>(q));
}

Currency operator/(Currency a, Currency b) {
    if (b.FRaw == 0) throw EZeroDivide("Floating point division by zero");
    i128 n = static_cast<i128>(a.FRaw) * Currency::Scale;
    i128 q = RoundQuotient(n, b.FRaw, true);
    if (q > kMax || q < kMin) Currency::RaiseOverflow();
    return Currency::FromRaw(static_cast<Int64>(q));
}

// ---------------------------------------------------------------------------
// Parsing.

TCurrParseResult ParseCurr(std::string_view s, Currency& out, const TFormatSettings& fs) {
    out = Currency();
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    if (b == e) return TCurrParseResult::Invalid;
    size_t i = b;
    bool neg = false;
    if (s[i] == '+' || s[i] == '-') {
        neg = s[i] == '-';
        ++i;
    }
    // Significant digits (leading zeros dropped), at most 40 kept exactly; beyond that
    // only whether any further digit is non-zero matters for rounding (the value is
    // then far outside the range anyway unless the digits are all after the point).
    char digits[48];
    int nd = 0;            // digits kept
    long long intDigits = 0;  // digits of the mantissa before the point (after leading zeros)
    bool sticky = false;   // a non-zero digit was dropped
    bool anyDigit = false;
    bool seenPoint = false;
    long long leadingFracZeros = 0;  // zeros right after the point before the first significant digit
    for (; i < e; ++i) {
        char c = s[i];
        if (c >= '0' && c <= '9') {
            anyDigit = true;
            if (nd == 0 && c == '0') {
                if (seenPoint) ++leadingFracZeros;
                continue;
            }
            if (nd < 40) {
                digits[nd++] = c;
            } else if (c != '0') {
                sticky = true;
            }
            if (!seenPoint) ++intDigits;
        } else if (c == fs.DecimalSeparator && !seenPoint) {
            seenPoint = true;
        } else {
            break;
        }
    }
    if (!anyDigit) return TCurrParseResult::Invalid;
    long long exp10 = 0;
    if (i < e && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool eneg = false;
        if (i < e && (s[i] == '+' || s[i] == '-')) {
            eneg = s[i] == '-';
            ++i;
        }
        if (i >= e || s[i] < '0' || s[i] > '9') return TCurrParseResult::Invalid;
        for (; i < e && s[i] >= '0' && s[i] <= '9'; ++i)
            if (exp10 < 1000000) exp10 = exp10 * 10 + (s[i] - '0');
        if (eneg) exp10 = -exp10;
    }
    if (i != e) return TCurrParseResult::Invalid;
    if (nd == 0) return TCurrParseResult::Ok;  // zero ("-0" too)

    // The value is 0.d1d2...dn x 10^pointPos with pointPos counted from the first
    // significant digit; the raw value keeps pointPos + 4 digits before rounding.
    long long pointPos = (intDigits > 0 ? intDigits : -leadingFracZeros) + exp10;
    long long keep = pointPos + 4;  // digits that form the raw integer
    if (keep > 19) return TCurrParseResult::OutOfRange;
    if (keep < 0) return TCurrParseResult::Ok;  // below 0.00001: rounds to zero
    i128 q = 0;
    for (long long k = 0; k < keep; ++k) q = q * 10 + (k < nd ? digits[k] - '0' : 0);
    int roundDigit = 0;
    bool rest = sticky;
    if (keep < nd) {
        roundDigit = digits[keep] - '0';
        for (int k = static_cast<int>(keep) + 1; k < nd; ++k)
            if (digits[k] != '0') rest = true;
    }
    bool up = roundDigit > 5 || (roundDigit == 5 && (rest || (q % 2 != 0)));
    if (up) ++q;
    if (neg) q = -q;
    if (q > kMax || q < kMin) return TCurrParseResult::OutOfRange;
    out = Currency::FromRaw(static_cast<Int64>(q));
    return TCurrParseResult::Ok;
}

TCurrParseResult ParseCurr(std::string_view s, Currency& out) { return ParseCurr(s, out, FormatSettings); }

namespace {
Currency StrToCurrImpl(const String& s, const TFormatSettings& fs) {
    Currency c;
    switch (ParseCurr(s, c, fs)) {
        case TCurrParseResult::Ok:
            return c;
        case TCurrParseResult::OutOfRange:
            throw EConvertError("'" + s + "' is outside the range of Currency");
        default:
            throw EConvertError("'" + s + "' is not a valid floating point value");
    }
}
}  // namespace

Currency StrToCurr(const String& s) { return StrToCurrImpl(s, FormatSettings); }
Currency StrToCurr(const String& s, const TFormatSettings& fs) { return StrToCurrImpl(s, fs); }

bool TryStrToCurr(const String& s, Currency& out) { return ParseCurr(s, out, FormatSettings) == TCurrParseResult::Ok; }
bool TryStrToCurr(const String& s, Currency& out, const TFormatSettings& fs) {
    return ParseCurr(s, out, fs) == TCurrParseResult::Ok;
}

Currency StrToCurrDef(const String& s, Currency def) { return StrToCurrDef(s, def, FormatSettings); }
Currency StrToCurrDef(const String& s, Currency def, const TFormatSettings& fs) {
    Currency c;
    return ParseCurr(s, c, fs) == TCurrParseResult::Ok ? c : def;
}

Currency AmountTextToCurr(const String& s) { return AmountTextToCurr(s, FormatSettings); }
Currency AmountTextToCurr(const String& s, const TFormatSettings& fs) {
    Currency c;
    switch (ParseCurr(s, c, fs)) {
        case TCurrParseResult::Ok:
            return c;
        case TCurrParseResult::OutOfRange:
            throw EConvertError("'" + s + "' is outside the range of Currency");
        default:
            return Currency();
    }
}

// ---------------------------------------------------------------------------
// Text.

String CurrToStr(Currency v) { return CurrToStr(v, FormatSettings); }
String CurrToStr(Currency v, const TFormatSettings& fs) {
    Int64 raw = v.Raw();
    UInt64 a = raw < 0 ? (~static_cast<UInt64>(raw) + 1) : static_cast<UInt64>(raw);
    UInt64 ip = a / 10000, fp = a % 10000;
    char buf[32];
    char* p = buf + sizeof buf;
    // decimals without trailing zeros
    int nfrac = 4;
    while (nfrac > 0 && fp % 10 == 0) {
        fp /= 10;
        --nfrac;
    }
    for (int k = 0; k < nfrac; ++k) {
        *--p = static_cast<char>('0' + fp % 10);
        fp /= 10;
    }
    if (nfrac > 0) *--p = fs.DecimalSeparator;
    do {
        *--p = static_cast<char>('0' + ip % 10);
        ip /= 10;
    } while (ip);
    if (raw < 0) *--p = '-';
    return String(p, buf + sizeof buf - p);
}
