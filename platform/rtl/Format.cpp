/*
 * Renders numbers and argument lists as text. Floating-point and Currency values are first turned
 * into a Decimal, a short string of digits with an exponent, so that rounding and layout work on
 * decimal digits and not on binary fractions. From there one path lays the value out in a fixed
 * style (AppendFloatF) and the other follows a pattern with up to three sections
 * (FormatDecimalPattern). The layout helpers only cut or pad digits, so the value must be rounded
 * before it reaches them. FormatAppend parses the percent directives, takes arguments in turn and
 * pads each finished piece in place. Overloads without a settings parameter read the global
 * FormatSettings.
 */
#include "Format.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "Gbk.h"

namespace {

// ---------------------------------------------------------------------------
// Decimal values: 0.d1d2...dn x 10^Exp, digits as characters, no trailing zeros.

struct Decimal {
    enum TKind : Byte { Finite, NaN, PosInf, NegInf };
    // Room for the longest digit string stored here: 15 digits from a double, 18 from an extended
    // real, 19 from the magnitude of a Currency.
    char D[24];
    int Nd = 0;  // 0: the value is zero
    // Position of the decimal point relative to D. 1234.5 is "12345" with Exp 4, and 0.05 is "5"
    // with Exp -1.
    int Exp = 0;
    bool Neg = false;
    TKind Kind = Finite;

    // Positions outside the stored digits read as '0', so callers can pad on either side without
    // bounds checks. For 0.05 (Exp -1) the first decimal asks for index -1 and gets '0', the
    // second asks for index 0 and gets '5'.
    char Digit(long k) const { return (k >= 0 && k < Nd) ? D[k] : '0'; }
    bool IsZero() const { return Nd == 0; }
    // Dropping trailing zeros leaves the value unchanged because Exp counts from the left end of
    // D. Neg is not cleared when the value becomes zero, so code that writes a sign must also test
    // Nd.
    void Strip() {
        while (Nd > 0 && D[Nd - 1] == '0') --Nd;
        // Zero gets the single exponent 0, whatever exponent the digits had before rounding.
        if (Nd == 0) Exp = 0;
    }
};

constexpr int kDoubleDigits = 15;  // significant digits of a double (the original's precision)

// The double reduced to Sig (1..15) significant digits, correctly rounded.
void DecimalFromDouble(double v, int sig, Decimal& x) {
    x = Decimal();
    if (std::isnan(v)) {
        x.Kind = Decimal::NaN;
        return;
    }
    if (std::isinf(v)) {
        x.Kind = v > 0 ? Decimal::PosInf : Decimal::NegInf;
        return;
    }
    // Returning before Neg is set makes negative zero print without a sign.
    if (v == 0) return;
    x.Neg = v < 0;
    if (sig < 1) sig = 1;
    if (sig > kDoubleDigits) sig = kDoubleDigits;
    char buf[48];
    // One digit before the point and sig - 1 after it give sig digits in all, rounded in a single
    // step. For 1234.5 and sig 15 the buffer holds "1.23450000000000e+03", which ends as digits
    // "12345" with Exp 4. The sign was recorded above, so the buffer must hold the absolute value.
    auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, sig - 1);
    const char* p = buf;
    const char* end = r.ptr;
    while (p < end && *p != 'e') {
        if (*p != '.') x.D[x.Nd++] = *p;
        ++p;
    }
    int e = 0;
    // from_chars accepts a minus sign but not a plus, so a plus has to be stepped over.
    if (p < end) std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, e);
    // Scientific notation puts the point after the first digit and Decimal puts it before, hence
    // one more.
    x.Exp = e + 1;
    x.Strip();
}

constexpr int kExtendedDigits = 18;  // what the original's float formatting keeps of an extended real

// The extended real's decimal expansion cut to 18 significant digits (correctly rounded).
void DecimalFromExtended(long double v, Decimal& x) {
    x = Decimal();
    if (std::isnan(v)) {
        x.Kind = Decimal::NaN;
        return;
    }
    if (std::isinf(v)) {
        x.Kind = v > 0 ? Decimal::PosInf : Decimal::NegInf;
        return;
    }
    if (v == 0) return;
    x.Neg = v < 0;
    char buf[64];
    // The long double goes to to_chars without narrowing, so digits beyond a double's precision
    // survive. The 18 digits fit in D.
    auto r = std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, kExtendedDigits - 1);
    const char* p = buf;
    const char* end = r.ptr;
    while (p < end && *p != 'e') {
        if (*p != '.') x.D[x.Nd++] = *p;
        ++p;
    }
    int e = 0;
    if (p < end) std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), end, e);
    x.Exp = e + 1;
    x.Strip();
}

// The exact value of a Currency (raw / 10000).
void DecimalFromCurrency(Currency c, Decimal& x) {
    x = Decimal();
    Int64 raw = c.Raw();
    if (raw == 0) return;
    x.Neg = raw < 0;
    // Negating in unsigned arithmetic also covers the lowest raw value, whose magnitude
    // 9223372036854775808 does not fit in Int64.
    UInt64 a = raw < 0 ? (~static_cast<UInt64>(raw) + 1) : static_cast<UInt64>(raw);
    auto r = std::to_chars(x.D, x.D + sizeof x.D, a);
    x.Nd = static_cast<int>(r.ptr - x.D);
    // Raw counts ten-thousandths, so the point lies four digits from the right end. Raw 25000
    // gives five digits and Exp 1, stripped to "25", which is 2.5. Raw 5 gives Exp -3, which is
    // 0.0005.
    x.Exp = x.Nd - 4;
    x.Strip();
}

// Keeps the first Count digits, rounding half away from zero.
void RoundAt(Decimal& x, long count) {
    // With count at or past the end there is nothing to cut. This also guarantees that D[count]
    // below is a stored digit.
    if (x.Kind != Decimal::Finite || x.Nd == 0 || count >= x.Nd) return;
    // A negative count means the first digit lies at least two places below the last kept place,
    // so the value is under a tenth of that place and becomes zero. A count of 0 goes on, because
    // the first digit alone can still round up to one unit.
    if (count < 0) {
        x.Nd = 0;
        x.Exp = 0;
        return;
    }
    bool up = x.D[count] >= '5';
    x.Nd = static_cast<int>(count);
    // Carries to the left. Nines passed over would turn into zeros, so they are simply dropped.
    if (up) {
        int i = x.Nd - 1;
        while (i >= 0 && x.D[i] == '9') --i;
        // Every kept digit was a nine, or none was kept, so the result is a single 1 one place
        // higher. 9.996 at two decimals has digits "9996", Exp 1 and count 3; it becomes "1" with
        // Exp 2, which is 10.
        if (i < 0) {
            x.D[0] = '1';
            x.Nd = 1;
            x.Exp += 1;
        } else {
            x.D[i] = static_cast<char>(x.D[i] + 1);
            x.Nd = i + 1;
        }
    }
    // Cutting may expose zeros at the end, and a count of 0 without a carry leaves no digits at
    // all, which must become a proper zero.
    x.Strip();
}

// The first Exp digits form the integer part, so Exp + decimals digits are kept. 12.345 at two
// decimals keeps four digits, and the following 5 raises it to 12.35. For 0.06 at one decimal the
// count is 0 and the result is 0.1.
void RoundDecimals(Decimal& x, int decimals) { RoundAt(x, static_cast<long>(x.Exp) + decimals); }

// Returns true when it has written the complete text for a NaN or an infinity. The caller must
// stop then, because such a value has no digits to lay out.
bool AppendSpecial(String& out, const Decimal& x) {
    switch (x.Kind) {
        case Decimal::NaN:
            out += "NAN";
            return true;
        case Decimal::PosInf:
            out += "INF";
            return true;
        case Decimal::NegInf:
            out += "-INF";
            return true;
        default:
            return false;
    }
}

// A small output buffer on the stack that spills into its target string when full, so
// that formatting a cell costs one append to the result.
class Sink {
public:
    explicit Sink(String& target) : FTarget(target) {}
    // A copy would hold the same pending characters and write them a second time when destroyed.
    Sink(const Sink&) = delete;
    Sink& operator=(const Sink&) = delete;
    // The target is complete only once the Sink is flushed or destroyed, so nothing else may write
    // to or read the target while a Sink on it is alive.
    ~Sink() { Flush(); }
    Sink& operator+=(char c) {
        if (FLen == sizeof FBuf) Flush();
        FBuf[FLen++] = c;
        return *this;
    }
    void append(const char* p, size_t n) {
        // Pending characters are flushed before a text that does not fit, which keeps the output
        // in order. A text longer than the whole buffer then goes directly to the target.
        if (n > sizeof FBuf - FLen) {
            Flush();
            if (n > sizeof FBuf) {
                FTarget.append(p, n);
                return;
            }
        }
        std::memcpy(FBuf + FLen, p, n);
        FLen += n;
    }
    void Flush() {
        FTarget.append(FBuf, FLen);
        // Emptying the buffer lets a later flush, such as the one in the destructor, add nothing
        // twice.
        FLen = 0;
    }

private:
    String& FTarget;
    size_t FLen = 0;
    char FBuf[128];
};

// Works on String and Sink alike, as both offer += for a character and append for a range. It
// writes the magnitude only, padded with zeros on the left, and callers write the sign: 5 with
// minDigits 3 gives "005", with 0 it gives "5".
template <class Out>
void AppendExponentDigits(Out& out, int e, int minDigits) {
    char buf[16];
    auto r = std::to_chars(buf, buf + sizeof buf, e < 0 ? -e : e);
    int n = static_cast<int>(r.ptr - buf);
    for (int i = n; i < minDigits; ++i) out += '0';
    out.append(buf, static_cast<size_t>(r.ptr - buf));
}

// Integer part with optional thousands separators, then Decimals decimals.
void AppendFixedDigits(String& out, const Decimal& x, int decimals, char thousands, char decimalSep) {
    // A value below one still shows one 0 before the decimal separator. The sign is left to the
    // caller.
    if (x.Exp <= 0 || x.Nd == 0) {
        out += '0';
    } else {
        // Runs to Exp and not to Nd, so stripped zeros come back: digits "12" with Exp 4 print as
        // 1200.
        for (int i = 0; i < x.Exp; ++i) {
            out += x.Digit(i);
            // Counts the integer digits still to come. A separator follows when that count is a
            // multiple of three, so 1234567 is split after the 1 and after the 4. A thousands
            // character of 0 turns grouping off.
            int rest = x.Exp - 1 - i;
            if (thousands && rest > 0 && rest % 3 == 0) out += thousands;
        }
    }
    if (decimals > 0) {
        out += decimalSep;
        // Digits are taken as they stand, with zeros past the end, so the value must already be
        // rounded to this number of decimals.
        for (int j = 0; j < decimals; ++j) out += x.Digit(static_cast<long>(x.Exp) + j);
    }
}

// General: X already rounded to Precision significant digits.
void AppendGeneral(String& out, const Decimal& x, int precision, int expDigits, char decimalSep) {
    // Leaves before the sign is written, so a value rounded to zero prints as plain 0.
    if (x.Nd == 0) {
        out += '0';
        return;
    }
    if (x.Neg) out += '-';
    // Scientific form is used when the integer part has more digits than the precision, or when
    // more than three zeros would follow the point. At precision 15, 1E14 (Exp 15) is written out
    // and 1E15 (Exp 16) is not; 0.0001 (Exp -3) is written out and 0.00001 becomes 1E-5.
    if (x.Exp > precision || x.Exp < -3) {
        out += x.D[0];
        if (x.Nd > 1) {
            out += decimalSep;
            out.append(x.D + 1, static_cast<size_t>(x.Nd - 1));
        }
        out += 'E';
        int e = x.Exp - 1;
        // Unlike AppendExponent, this form writes no plus sign.
        if (e < 0) out += '-';
        AppendExponentDigits(out, e, expDigits);
        return;
    }
    if (x.Exp <= 0) {
        out += '0';
        out += decimalSep;
        // Exp is minus the number of zeros between the point and the first digit: 0.0012 has Exp
        // -2 and gets two.
        for (int i = x.Exp; i < 0; ++i) out += '0';
        out.append(x.D, static_cast<size_t>(x.Nd));
        return;
    }
    for (int i = 0; i < x.Exp; ++i) out += x.Digit(i);
    if (x.Nd > x.Exp) {
        out += decimalSep;
        out.append(x.D + x.Exp, static_cast<size_t>(x.Nd - x.Exp));
    }
}

// Scientific "d.ddd E+ddd": X already rounded to Precision significant digits.
void AppendExponent(String& out, const Decimal& x, int precision, int expDigits, char decimalSep) {
    if (x.Neg && x.Nd > 0) out += '-';
    out += x.Digit(0);
    if (precision > 1) {
        out += decimalSep;
        // The mantissa is padded to the full precision. 1234.5 with precision 15 and three
        // exponent digits gives 1.23450000000000E+003.
        for (int i = 1; i < precision; ++i) out += x.Digit(i);
    }
    out += 'E';
    // Zero is stored with Exp 0, which would otherwise print as an exponent of -1.
    int e = x.Nd == 0 ? 0 : x.Exp - 1;
    out += e < 0 ? '-' : '+';
    AppendExponentDigits(out, e, expDigits);
}

// Arranges the number, the currency string and the sign by the settings' layout codes. The value
// must already be rounded to the given decimals. With "$" and two decimals, -1.5 gives ($1.50) for
// negative layout 0 and -$1.50 for layout 1. Codes without a case use the default layout.
void AppendCurrencyPlaced(String& out, const Decimal& x, int decimals, const TFormatSettings& fs) {
    // The number text without sign.
    String num;
    num.reserve(48);
    AppendFixedDigits(num, x, decimals, fs.ThousandSeparator, fs.DecimalSeparator);
    const String& cs = fs.CurrencyString;
    // A negative value that was rounded to zero has no digits left and takes the positive layout.
    if (!(x.Neg && x.Nd > 0)) {
        switch (fs.CurrencyFormat) {
            case 1: out += num; out += cs; break;
            case 2: out += cs; out += ' '; out += num; break;
            case 3: out += num; out += ' '; out += cs; break;
            default: out += cs; out += num; break;
        }
        return;
    }
    switch (fs.NegCurrFormat) {
        case 0: out += '('; out += cs; out += num; out += ')'; break;
        case 1: out += '-'; out += cs; out += num; break;
        case 2: out += cs; out += '-'; out += num; break;
        case 3: out += cs; out += num; out += '-'; break;
        case 4: out += '('; out += num; out += cs; out += ')'; break;
        case 5: out += '-'; out += num; out += cs; break;
        case 6: out += num; out += '-'; out += cs; break;
        case 7: out += num; out += cs; out += '-'; break;
        case 8: out += '-'; out += num; out += ' '; out += cs; break;
        case 9: out += '-'; out += cs; out += ' '; out += num; break;
        case 10: out += num; out += ' '; out += cs; out += '-'; break;
        case 11: out += cs; out += ' '; out += num; out += '-'; break;
        case 12: out += cs; out += ' '; out += '-'; out += num; break;
        case 13: out += num; out += '-'; out += ' '; out += cs; break;
        case 14: out += '('; out += cs; out += ' '; out += num; out += ')'; break;
        case 15: out += '('; out += num; out += ' '; out += cs; out += ')'; break;
        default: out += '-'; out += cs; out += num; break;
    }
}

// FloatToStrF on a decimal value. IsCurrency: exact digits, precision cap 19.
void AppendFloatF(String& out, Decimal x, TFloatFormat format, int precision, int digits, const TFormatSettings& fs,
                  bool fromCurrency) {
    // The value arrives as a copy because the steps below round it in place. NaN and infinity
    // leave first, as the styles cannot lay them out.
    if (AppendSpecial(out, x)) return;
    // Significant digits that carry information (a double has 15), and the precision as
    // asked (capped as the original: 18, or 19 for Currency) for layout.
    const int cap = fromCurrency ? 19 : kDoubleDigits;
    if (precision < 1) precision = 1;
    if (precision > (fromCurrency ? 19 : 18)) precision = fromCurrency ? 19 : 18;
    // sig limits rounding while precision governs layout. A double asked for 18 digits is rounded
    // at 15, and the exponent style fills the other three with zeros.
    const int sig = precision < cap ? precision : cap;
    if (digits < 0) digits = 0;
    switch (format) {
        case ffGeneral:
            // In the general and exponent styles digits is the minimum number of exponent digits.
            // In the remaining styles it is the number of decimals.
            if (digits > 4) digits = 4;
            RoundAt(x, sig);
            AppendGeneral(out, x, sig, digits, fs.DecimalSeparator);
            return;
        case ffExponent:
            if (digits > 4) digits = 4;
            RoundAt(x, sig);
            AppendExponent(out, x, precision, digits, fs.DecimalSeparator);
            return;
        default:
            break;
    }
    if (digits > 18) digits = 18;
    RoundAt(x, sig);
    // Tested after rounding, because a carry can add an integer digit. With precision 18 a double
    // of 1E18 has Exp 19 and prints as 1.00000000000000E+018. A Currency passed with precision 19
    // has at most 15 integer digits and stays in fixed form.
    if (x.Exp > precision && x.Nd > 0) {
        // More integer digits than the precision: scientific, as the original.
        AppendExponent(out, x, sig, 3, fs.DecimalSeparator);
        return;
    }
    RoundDecimals(x, digits);
    switch (format) {
        case ffFixed:
            // The sign is decided after rounding to the decimals, so -0.001 with two decimals
            // prints 0.00.
            if (x.Neg && x.Nd > 0) out += '-';
            AppendFixedDigits(out, x, digits, 0, fs.DecimalSeparator);
            return;
        case ffNumber:
            if (x.Neg && x.Nd > 0) out += '-';
            AppendFixedDigits(out, x, digits, fs.ThousandSeparator, fs.DecimalSeparator);
            return;
        default:
            AppendCurrencyPlaced(out, x, digits, fs);
            return;
    }
}

// ---------------------------------------------------------------------------
// FormatFloat patterns.

struct SectionInfo {
    int IntPH = 0;         // digit placeholders before the decimal point
    int FirstZero = -1;    // index of the first '0' among them
    int FracPH = 0;        // digit placeholders after the decimal point
    int LastZeroFrac = 0;  // 1 + index of the last '0' among them (0: none)
    // Set by a comma anywhere in the section outside quotes; the comma's position does not matter.
    bool Thousands = false;
    // Set by E or e directly followed by + or -. Without that sign the letter is literal text.
    bool Scientific = false;
    bool HasPoint = false;
};

// Sections of the pattern (up to three), split at ';' outside quotes.
int SplitSections(std::string_view pattern, std::string_view sec[3]) {
    // The resulting views point into the pattern and live only as long as it does.
    int count = 0;
    size_t start = 0, i = 0;
    // The loop also visits the position just past the end, which closes the last section. A
    // pattern ending in ';' therefore gets an empty last section.
    while (i <= pattern.size()) {
        if (i == pattern.size() || pattern[i] == ';') {
            sec[count++] = pattern.substr(start, i - start);
            // Text after a third ';' is ignored.
            if (count == 3 || i == pattern.size()) break;
            start = ++i;
            continue;
        }
        char c = pattern[i];
        if (c == '\'' || c == '"') {
            size_t q = pattern.find(c, i + 1);
            // A quote that is never closed hides the rest of the pattern, including its
            // semicolons.
            i = (q == std::string_view::npos) ? pattern.size() : q + 1;
            continue;
        }
        ++i;
    }
    return count;
}

// Measures a section before anything is written, since the number of decimals and the zero padding
// must be known first. It must read quotes, exponents and placeholders just as ApplySection does.
// "#,##0.00" gives IntPH 4, FirstZero 3, FracPH 2, LastZeroFrac 2 and Thousands set.
SectionInfo ScanSection(std::string_view s) {
    SectionInfo si;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        switch (c) {
            case '0':
            case '#':
                if (si.HasPoint) {
                    if (c == '0') si.LastZeroFrac = si.FracPH + 1;
                    ++si.FracPH;
                } else {
                    if (c == '0' && si.FirstZero < 0) si.FirstZero = si.IntPH;
                    ++si.IntPH;
                }
                break;
            case '.':
                si.HasPoint = true;
                break;
            case ',':
                si.Thousands = true;
                break;
            case 'E':
            case 'e':
                if (i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-')) {
                    si.Scientific = true;
                    // The sign and the zeros after it belong to the exponent and must not be
                    // counted as digit placeholders.
                    ++i;
                    while (i + 1 < s.size() && s[i + 1] == '0') ++i;
                }
                break;
            case '\'':
            case '"': {
                size_t q = s.find(c, i + 1);
                i = (q == std::string_view::npos) ? s.size() : q;
                break;
            }
            default:
                break;
        }
    }
    return si;
}

// Emits the section with the (already rounded, sign-free) value X.
void ApplySection(Sink& out, std::string_view s, const SectionInfo& si, const Decimal& x, const TFormatSettings& fs) {
    const char thousands = si.Thousands ? fs.ThousandSeparator : 0;
    // Integer digits: S[0..T) of the value (non-scientific) or the first IntPH digits.
    long intLen;   // digits of the value's integer part (non-scientific)
    long T;        // integer digits to show
    long shownFrac;
    long sciExp = 0;
    // A zero shows its digits as in fixed notation (forced digits only), exponent 0.
    const bool sci = si.Scientific && x.Nd > 0;
    if (sci) {
        // The integer placeholders take the leading digits and the exponent makes up the
        // difference. With "0.00E+00", 12345 is rounded to "123" and Exp 5, so the exponent is 5 -
        // 1 and the text is 1.23E+04.
        T = si.IntPH;
        intLen = si.IntPH;
        long sigFrac = x.Nd - si.IntPH;
        if (sigFrac < 0) sigFrac = 0;
        if (sigFrac > si.FracPH) sigFrac = si.FracPH;
        // Shows the decimals the value has, at most one for each placeholder but at least up to
        // the last '0'.
        shownFrac = sigFrac > si.LastZeroFrac ? sigFrac : si.LastZeroFrac;
        sciExp = x.Nd == 0 ? 0 : static_cast<long>(x.Exp) - si.IntPH;
    } else {
        intLen = (x.Nd > 0 && x.Exp > 0) ? x.Exp : 0;
        // From the first '0' up to the point every place must be filled, so 7 in "000" has forced
        // 3 and prints 007. With "#" placeholders alone nothing is forced, and a zero shows no
        // integer digit.
        long forced = si.FirstZero >= 0 ? si.IntPH - si.FirstZero : 0;
        T = intLen > forced ? intLen : forced;
        // The digits left after the integer part. 2.5 has Nd 2 and Exp 1, hence one decimal; in
        // "0.00##" the two zeros raise the shown count to two and give 2.50.
        long sigFrac = x.Nd == 0 ? 0 : static_cast<long>(x.Nd) - x.Exp;  // decimals of the value
        if (sigFrac < 0) sigFrac = 0;
        if (sigFrac > si.FracPH) sigFrac = si.FracPH;
        shownFrac = sigFrac > si.LastZeroFrac ? sigFrac : si.LastZeroFrac;
    }
    // Digit at position Q (0-based) of the T shown integer digits.
    auto intDigit = [&](long q) -> char {
        if (sci) return x.Digit(q);
        // Shifts past the padding zeros. For 7 in "000", T is 3 and intLen is 1, so positions 0
        // and 1 give negative indexes and print '0'.
        long k = q - (T - intLen);  // index into the value's integer digits
        return k < 0 ? '0' : x.Digit(k);
    };
    auto fracDigit = [&](long j) -> char {
        if (sci) return x.Digit(si.IntPH + j);
        return x.Digit(static_cast<long>(x.Exp) + j);
    };
    auto emitInt = [&](long q) {
        out += intDigit(q);
        // Grouping counts the shown digits, padding included, so 12 in "0,000" prints 0,012.
        long rest = T - 1 - q;
        if (thousands && rest > 0 && rest % 3 == 0) out += thousands;
    };
    bool intDone = false;  // all integer digits up to the current placeholder emitted
    // The first integer placeholder also receives the digits that have no placeholder of their
    // own. A negative upTo writes nothing but still marks the leading digits as done.
    auto emitLeading = [&](long upTo) {  // positions 0..upTo
        for (long q = 0; q <= upTo; ++q) emitInt(q);
        intDone = true;
    };
    int intIdx = 0, fracIdx = 0;
    bool pointSeen = false;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        switch (c) {
            case '0':
            case '#':
                if (!pointSeen) {
                    // Placeholders are aligned to the right end of the integer part. 12345 in
                    // "00-00" has T 5 and IntPH 4, so the first placeholder prints positions 0 and
                    // 1 and the text is 123-45. With more placeholders than digits q starts
                    // negative and those placeholders print nothing.
                    long q = T - si.IntPH + intIdx;
                    if (!intDone) {
                        emitLeading(q);
                    } else if (q >= 0) {
                        emitInt(q);
                    }
                    ++intIdx;
                } else {
                    if (!intDone) emitLeading(T - 1);
                    if (fracIdx < shownFrac) out += fracDigit(fracIdx);
                    ++fracIdx;
                }
                break;
            case '.':
                if (!pointSeen) {
                    pointSeen = true;
                    // A section may have no integer placeholder: ".00" still prints 12.50 for
                    // 12.5, and .50 for 0.5.
                    if (!intDone) emitLeading(T - 1);
                    // The separator depends on a decimal being shown, so 3 in "0.##" prints 3
                    // without a trailing point.
                    if (shownFrac > 0) out += fs.DecimalSeparator;
                }
                break;
            // Commas print nothing here, as their effect is already in si.Thousands.
            case ',':
                break;
            case 'E':
            case 'e':
                if (i + 1 < s.size() && (s[i + 1] == '+' || s[i + 1] == '-')) {
                    if (!intDone) emitLeading(T - 1);
                    char sign = s[i + 1];
                    out += c;
                    ++i;
                    // The zeros after the sign set the minimum number of exponent digits, at most
                    // four. An exponent of 4 prints as E+04 for "E+00" and as E4 for "E-0", where
                    // only a negative exponent shows its sign.
                    int zeros = 0;
                    while (i + 1 < s.size() && s[i + 1] == '0') {
                        ++zeros;
                        ++i;
                    }
                    if (zeros > 4) zeros = 4;
                    if (sciExp < 0)
                        out += '-';
                    else if (sign == '+')
                        out += '+';
                    AppendExponentDigits(out, static_cast<int>(sciExp), zeros);
                } else {
                    out += c;
                }
                break;
            case '\'':
            case '"': {
                size_t q = s.find(c, i + 1);
                // The quotes themselves are not copied. An unclosed quote makes the rest of the
                // section literal.
                size_t end = q == std::string_view::npos ? s.size() : q;
                out.append(s.data() + i + 1, end - i - 1);
                i = end;
                break;
            }
            default:
                out += c;
                break;
        }
    }
}

// Formats a (finite or special) decimal with a pattern. Value as it was before
// reduction, for the "more than 18 integer digits" rule.
// Sig: the significant digits the value carries (15 for a double, 18 for an extended
// real, 19 for a Currency, which is exact).
void FormatDecimalPattern(String& out, std::string_view pattern, const Decimal& value, int sig,
                          const TFormatSettings& fs) {
    // A digit count of 19 or more marks an exact Currency, which is exempt from the switch to
    // general notation below.
    const bool fromCurrency = sig >= 19;
    if (AppendSpecial(out, value)) return;
    if (pattern.empty()) {
        Decimal x = value;
        RoundAt(x, sig);
        AppendGeneral(out, x, sig, 0, fs.DecimalSeparator);
        return;
    }
    std::string_view sec[3];
    int count = SplitSections(pattern, sec);
    auto pick = [&](int idx) -> int {  // an absent or empty section means the first
        if (idx < count && !sec[idx].empty()) return idx;
        return 0;
    };
    // The choice uses the value before rounding; one that rounds to zero is moved to the zero
    // section further down.
    int idx = value.IsZero() ? pick(2) : (value.Neg ? pick(1) : 0);
    SectionInfo si = ScanSection(sec[idx]);
    // General notation replaces the whole pattern here, literal text included: 1E19 has Exp 20 and
    // prints as 1E19. Value still carries its sign, which AppendGeneral writes.
    if (!si.Scientific && !fromCurrency && value.Nd > 0 && value.Exp > 18) {
        AppendGeneral(out, value, sig, 0, fs.DecimalSeparator);
        return;
    }
    Decimal x = value;
    auto reduce = [&](const SectionInfo& info) {
        // Starts again from the unrounded value, since a second section may keep more decimals
        // than the first one tried.
        x = value;
        // The emitter gets no sign. A negative section expresses it through its own literals, so
        // "0.00;(0.00)" prints (1.50) for -1.5.
        x.Neg = false;
        if (info.Scientific) {
            int n = info.IntPH + info.FracPH;
            // Keeps at least one digit, so a scientific section without placeholders does not
            // round a nonzero value to zero.
            if (n < 1) n = 1;
            RoundAt(x, n);
        } else {
            RoundDecimals(x, info.FracPH);
        }
    };
    reduce(si);
    if (x.IsZero() && idx != 2 && !value.IsZero()) {
        // Rounds to zero: the zero section, without a sign.
        idx = pick(2);
        si = ScanSection(sec[idx]);
        reduce(si);
        if (idx == 0) {
            Sink sink(out);
            ApplySection(sink, sec[0], si, x, fs);
            return;
        }
    }
    Sink sink(out);
    // Only the first section needs a minus added, when it stands in for a missing or empty
    // negative section.
    if (idx == 0 && value.Neg && !x.IsZero()) sink += '-';
    ApplySection(sink, sec[idx], si, x, fs);
}

// ---------------------------------------------------------------------------
// Format.

[[noreturn]] void RaiseInvalid(std::string_view fmt) {
    throw EConvertError("Format '" + String(fmt) + "' invalid or incompatible with argument");
}
[[noreturn]] void RaiseMissing(std::string_view fmt) {
    throw EConvertError("No argument for format '" + String(fmt) + "'");
}

constexpr long kMaxWidth = 10000;  // widths and precisions beyond this are format errors

// Returns false for an argument that is not an integer, and the caller raises the error. is64
// tells the unsigned and hexadecimal forms whether to show 64 bits or only the low 32.
bool ArgInteger(const TVarRec& a, Int64& v, bool& is64) {
    switch (a.Kind) {
        case TVarRec::vtInteger:
            v = a.VInt64;
            is64 = false;
            return true;
        case TVarRec::vtCardinal:
            v = static_cast<Int64>(a.VUInt64);
            is64 = false;
            return true;
        case TVarRec::vtInt64:
        case TVarRec::vtUInt64:
            v = a.VInt64;
            is64 = true;
            return true;
        case TVarRec::vtVariant:
            // Entries of the variant's operation table may be null, so each one is tested before
            // it is called.
            if (a.VVariant.Ops && a.VVariant.Ops->IsInteger && a.VVariant.Ops->IsInteger(a.VVariant.Obj) &&
                a.VVariant.Ops->ToInt64) {
                v = a.VVariant.Ops->ToInt64(a.VVariant.Obj);
                // A variant's width is judged by its value: -1 counts as 32-bit and prints in
                // hexadecimal as FFFFFFFF.
                is64 = v < INT32_MIN || v > INT32_MAX;
                return true;
            }
            return false;
        default:
            return false;
    }
}

// Integer kinds are not accepted, so an integer passed to a floating-point form is a format error.
// sig applies to doubles only, while a Currency keeps all its digits.
bool ArgFloat(const TVarRec& a, Decimal& x, bool& fromCurrency, int sig) {
    switch (a.Kind) {
        case TVarRec::vtExtended:
            DecimalFromDouble(a.VDouble, sig, x);
            fromCurrency = false;
            return true;
        case TVarRec::vtCurrency:
            DecimalFromCurrency(Currency::FromRaw(a.VCurrencyRaw), x);
            fromCurrency = true;
            return true;
        case TVarRec::vtVariant: {
            const auto* ops = a.VVariant.Ops;
            if (!ops) return false;
            if (ops->IsCurrency && ops->IsCurrency(a.VVariant.Obj) && ops->ToCurrency) {
                DecimalFromCurrency(ops->ToCurrency(a.VVariant.Obj), x);
                fromCurrency = true;
                return true;
            }
            if (!ops->ToDouble) return false;
            DecimalFromDouble(ops->ToDouble(a.VVariant.Obj), sig, x);
            fromCurrency = false;
            return true;
        }
        default:
            return false;
    }
}

// minDigits pads with zeros on the left, and -1 (no precision given) pads nothing. Hexadecimal
// letters come out in upper case.
void AppendUnsigned(String& out, UInt64 v, long minDigits, int base) {
    char buf[72];
    auto r = std::to_chars(buf, buf + sizeof buf, v, base);
    long n = r.ptr - buf;
    for (long i = n; i < minDigits; ++i) out += '0';
    if (base == 16)
        for (char* p = buf; p < r.ptr; ++p)
            if (*p >= 'a' && *p <= 'f') *p = static_cast<char>(*p - 32);
    out.append(buf, r.ptr);
}

}  // namespace

// A directive reads as %[index:][-][width][.precision]type, where index, width and precision may
// each be '*'. Text is appended to out as parsing goes on, so a raised error leaves the pieces
// already written in out.
void FormatAppend(String& out, std::string_view fmt, const TVarRec* args, size_t count, const TFormatSettings& fs) {
    // The next argument to use, shared by the directives and by each '*'. An explicit index moves
    // it, so after %1:s a plain %s takes argument 2.
    size_t argIndex = 0;
    const size_t n = fmt.size();
    size_t i = 0;
    String scratch;  // text of a variant argument
    while (i < n) {
        size_t pct = fmt.find('%', i);
        if (pct == std::string_view::npos) {
            out.append(fmt.data() + i, n - i);
            break;
        }
        out.append(fmt.data() + i, pct - i);
        size_t j = pct + 1;
        if (j >= n) RaiseInvalid(fmt);
        if (fmt[j] == '%') {
            out += '%';
            i = j + 1;
            continue;
        }
        // Reads a number or '*' (an integer argument); -1 when neither is there.
        auto readNum = [&](long& value) -> bool {
            if (j < n && fmt[j] == '*') {
                ++j;
                // The '*' consumes its argument before the value to format is fetched, so "%*d"
                // takes the width first and the number second.
                if (argIndex >= count) RaiseMissing(fmt);
                Int64 v;
                bool is64;
                if (!ArgInteger(args[argIndex], v, is64)) RaiseInvalid(fmt);
                ++argIndex;
                if (v > kMaxWidth || v < -kMaxWidth) RaiseInvalid(fmt);
                value = static_cast<long>(v);
                return true;
            }
            if (j < n && fmt[j] >= '0' && fmt[j] <= '9') {
                long v = 0;
                while (j < n && fmt[j] >= '0' && fmt[j] <= '9') {
                    v = v * 10 + (fmt[j] - '0');
                    // Checked after each digit, so v cannot overflow however long the number is.
                    if (v > kMaxWidth) RaiseInvalid(fmt);
                    ++j;
                }
                value = v;
                return true;
            }
            // Value is left untouched, so width keeps its initial -1.
            return false;
        };
        long num = 0, width = -1, prec = -1;
        bool left = false;
        bool got = readNum(num);
        // Only the ':' shows that the number just read was an index and not a width, so it is read
        // first and sorted out here.
        if (got && j < n && fmt[j] == ':') {
            // A negative index can only come from a '*' argument.
            if (num < 0) RaiseInvalid(fmt);
            argIndex = static_cast<size_t>(num);
            ++j;
            got = false;
        }
        if (got) {
            width = num;
        } else {
            if (j < n && fmt[j] == '-') {
                left = true;
                ++j;
            }
            if (readNum(num)) width = num;
        }
        // A negative '*' width means left alignment: -5 acts like "-5" written in the format.
        if (width < 0 && width != -1) {
            left = true;
            width = -width;
        }
        if (j < n && fmt[j] == '.') {
            ++j;
            long p = 0;
            // A point without a number means precision 0, while a negative '*' counts as no
            // precision at all.
            if (readNum(p))
                prec = p < 0 ? -1 : p;
            else
                prec = 0;
        }
        if (j >= n) RaiseInvalid(fmt);
        char type = fmt[j];
        if (type >= 'a' && type <= 'z') type = static_cast<char>(type - 32);
        i = j + 1;
        if (argIndex >= count) RaiseMissing(fmt);
        const TVarRec& a = args[argIndex++];
        // Marks where this piece begins, so that the padding below can measure it and be inserted
        // in front of it.
        const size_t start = out.size();
        bool textPiece = false;  // the piece may hold non-ASCII text (width counts GBK bytes)
        switch (type) {
            case 'D': {
                Int64 v;
                bool is64;
                if (!ArgInteger(a, v, is64)) RaiseInvalid(fmt);
                UInt64 mag;
                // Unsigned kinds take their magnitude directly, so values above the Int64 maximum
                // do not print as negative.
                if (a.Kind == TVarRec::vtUInt64 || a.Kind == TVarRec::vtCardinal) {
                    mag = a.VUInt64;
                } else if (v < 0) {
                    out += '-';
                    // Unsigned negation handles the lowest Int64 too. The minus is already
                    // written, so precision pads after it: -7 with "%.3d" gives -007.
                    mag = ~static_cast<UInt64>(v) + 1;
                } else {
                    mag = static_cast<UInt64>(v);
                }
                AppendUnsigned(out, mag, prec, 10);
                break;
            }
            case 'U':
            case 'X': {
                Int64 v;
                bool is64;
                if (!ArgInteger(a, v, is64)) RaiseInvalid(fmt);
                // 32-bit arguments are cut to 32 bits first; otherwise the sign extension of -1
                // would print sixteen F's instead of eight.
                UInt64 u = is64 ? static_cast<UInt64>(v) : static_cast<UInt64>(static_cast<uint32_t>(v));
                AppendUnsigned(out, u, prec, type == 'U' ? 10 : 16);
                break;
            }
            case 'E':
            case 'F':
            case 'G':
            case 'N':
            case 'M': {
                Decimal x;
                bool fromCurrency = false;
                if (!ArgFloat(a, x, fromCurrency, kDoubleDigits)) RaiseInvalid(fmt);
                // Fixed forms switch to scientific past 18 integer digits (a Currency never does).
                const int fixedPrec = fromCurrency ? 19 : 18;
                switch (type) {
                    case 'E':
                        AppendFloatF(out, x, ffExponent, prec < 0 ? 15 : static_cast<int>(prec), 3, fs, fromCurrency);
                        break;
                    case 'G':
                        AppendFloatF(out, x, ffGeneral, prec < 0 ? 15 : static_cast<int>(prec), 0, fs, fromCurrency);
                        break;
                    case 'F':
                        AppendFloatF(out, x, ffFixed, fixedPrec, prec < 0 ? 2 : static_cast<int>(prec), fs, fromCurrency);
                        break;
                    case 'N':
                        AppendFloatF(out, x, ffNumber, fixedPrec, prec < 0 ? 2 : static_cast<int>(prec), fs, fromCurrency);
                        break;
                    default:
                        AppendFloatF(out, x, ffCurrency, fixedPrec, prec < 0 ? fs.CurrencyDecimals : static_cast<int>(prec),
                                     fs, fromCurrency);
                        // The currency string may hold non-ASCII characters, so the width must
                        // count it as text.
                        textPiece = true;
                        break;
                }
                break;
            }
            case 'P': {
                if (a.Kind != TVarRec::vtPointer) RaiseInvalid(fmt);
                // Two hexadecimal digits for each byte of a pointer, padded with zeros.
                AppendUnsigned(out, reinterpret_cast<uintptr_t>(a.VPointer), 2 * sizeof(void*), 16);
                break;
            }
            case 'S': {
                std::string_view text;
                // Declared outside the branch that fills it because text refers to it until the
                // piece is appended.
                char ch;
                if (a.Kind == TVarRec::vtString) {
                    text = a.StringView();
                } else if (a.Kind == TVarRec::vtChar) {
                    ch = a.VChar;
                    text = std::string_view(&ch, 1);
                } else if (a.Kind == TVarRec::vtVariant && a.VVariant.Ops && a.VVariant.Ops->ToText) {
                    // The converted text is kept in scratch because text is only a view and would
                    // outlive a temporary.
                    scratch = a.VVariant.Ops->ToText(a.VVariant.Obj);
                    text = scratch;
                } else {
                    RaiseInvalid(fmt);
                }
                // A precision not below the byte size leaves the text whole, so the GBK cut is
                // skipped.
                if (prec >= 0 && static_cast<size_t>(prec) < text.size()) {
                    // At most Prec bytes of the GBK text, never splitting a character.
                    out += GbkTruncate(text, static_cast<int>(prec));
                } else {
                    out.append(text.data(), text.size());
                }
                textPiece = true;
                break;
            }
            default:
                RaiseInvalid(fmt);
        }
        // Width is a minimum: a longer piece stays uncut. Padding comes last because only the
        // finished piece, sign and currency string included, has a known length. Spaces go after
        // it when left is set and are otherwise inserted at its start.
        if (width > 0) {
            std::string_view piece(out.data() + start, out.size() - start);
            long len = textPiece ? GbkLengthLossy(piece) : static_cast<long>(piece.size());
            if (len < width) {
                size_t pad = static_cast<size_t>(width - len);
                if (left)
                    out.append(pad, ' ');
                else
                    out.insert(start, pad, ' ');
            }
        }
    }
}

// Builds the text in a local string, so an error in the format gives the caller no partial result.
String Format(std::string_view fmt, TVarRecList args) {
    String out;
    out.reserve(fmt.size() + 16);
    FormatAppend(out, fmt, args.begin(), args.size(), FormatSettings);
    return out;
}

String Format(std::string_view fmt, TVarRecList args, const TFormatSettings& fs) {
    String out;
    out.reserve(fmt.size() + 16);
    FormatAppend(out, fmt, args.begin(), args.size(), fs);
    return out;
}

String Format(std::string_view fmt, const TVarRec* args, size_t count) {
    String out;
    out.reserve(fmt.size() + 16);
    FormatAppend(out, fmt, args, count, FormatSettings);
    return out;
}

String Format(std::string_view fmt, const TVarRec* args, size_t count, const TFormatSettings& fs) {
    String out;
    out.reserve(fmt.size() + 16);
    FormatAppend(out, fmt, args, count, fs);
    return out;
}

void FormatFloatAppend(String& out, std::string_view pattern, double value, const TFormatSettings& fs) {
    Decimal x;
    // Reducing to 15 digits first hides the binary tail of a double. 1.005 is stored slightly
    // below that value but becomes exactly "1005" with Exp 1, so the pattern "0.00" rounds it up
    // to 1.01.
    DecimalFromDouble(value, kDoubleDigits, x);
    FormatDecimalPattern(out, pattern, x, kDoubleDigits, fs);
}

void FormatFloatExtAppend(String& out, std::string_view pattern, long double value, const TFormatSettings& fs) {
    Decimal x;
    // With 18 digits the tail stays visible: a double 1.005 widened to long double gives
    // 1.00499999999999989, and "0.00" prints 1.00.
    DecimalFromExtended(value, x);
    FormatDecimalPattern(out, pattern, x, kExtendedDigits, fs);
}

String FormatFloatExt(std::string_view pattern, long double value) { return FormatFloatExt(pattern, value, FormatSettings); }
String FormatFloatExt(std::string_view pattern, long double value, const TFormatSettings& fs) {
    String out;
    FormatFloatExtAppend(out, pattern, value, fs);
    return out;
}

void FormatCurrAppend(String& out, std::string_view pattern, Currency value, const TFormatSettings& fs) {
    Decimal x;
    DecimalFromCurrency(value, x);
    // 19 digits cover every Currency value, so only the pattern's decimals cause rounding.
    FormatDecimalPattern(out, pattern, x, 19, fs);
}

String FormatFloat(std::string_view pattern, double value) { return FormatFloat(pattern, value, FormatSettings); }
String FormatFloat(std::string_view pattern, double value, const TFormatSettings& fs) {
    String out;
    FormatFloatAppend(out, pattern, value, fs);
    return out;
}

String FormatCurr(std::string_view pattern, Currency value) { return FormatCurr(pattern, value, FormatSettings); }
String FormatCurr(std::string_view pattern, Currency value, const TFormatSettings& fs) {
    String out;
    FormatCurrAppend(out, pattern, value, fs);
    return out;
}

String FloatToStrF(double value, TFloatFormat format, int precision, int digits) {
    return FloatToStrF(value, format, precision, digits, FormatSettings);
}
String FloatToStrF(double value, TFloatFormat format, int precision, int digits, const TFormatSettings& fs) {
    Decimal x;
    // Rounds directly from the double to the asked precision, because rounding to 15 digits first
    // and then again could give a different last digit. 1234.567 in the general style with
    // precision 5 gives 1234.6.
    DecimalFromDouble(value, precision < 1 ? 1 : (precision > kDoubleDigits ? kDoubleDigits : precision), x);
    String out;
    AppendFloatF(out, x, format, precision, digits, fs, false);
    return out;
}

String CurrToStrF(Currency value, TFloatFormat format, int digits) {
    return CurrToStrF(value, format, digits, FormatSettings);
}
String CurrToStrF(Currency value, TFloatFormat format, int digits, const TFormatSettings& fs) {
    Decimal x;
    DecimalFromCurrency(value, x);
    String out;
    // Precision 19 cuts no digit of a Currency, so in the fixed styles only digits rounds: 1.235
    // with two decimals gives 1.24, and -1.235 gives -1.24.
    AppendFloatF(out, x, format, 19, digits, fs, true);
    return out;
}
