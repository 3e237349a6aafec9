// Format, FormatFloat, FormatCurr, FloatToStrF and CurrToStrF with the original's rules.
//
// Format(fmt, {args...}): specifiers "%" [index ":"] ["-"] [width] ["." precision] type,
// where index, width and precision may be "*" (taken from the next argument, which must
// be an integer). Types (either case):
//   d  signed integer; precision = minimum digits (zero-padded after the sign)
//   u  unsigned integer (a 32-bit argument is read as 32-bit unsigned, a 64-bit one as 64-bit)
//   x  upper-case hexadecimal (two's complement of the argument's width); precision = minimum digits
//   f  fixed, precision = decimals (default 2)
//   n  like f with thousands separators
//   m  money: CurrencyString, CurrencyFormat, NegCurrFormat; precision default CurrencyDecimals
//   e  scientific, precision = significant digits (default 15), exponent "E+ddd"
//   g  general, precision = significant digits (default 15), as FloatToStr
//   p  pointer, 16 upper-case hex digits
//   s  string (or a character); precision = maximum length
//   %% a percent sign
// Width pads with blanks on the left ("-" pads on the right). Width and the precision of
// %s count text the way the original's GBK strings did: a Chinese character counts two
// (a character outside GBK one); a character is never split.
// Floats (f n m e g) accept double and Currency arguments; a double is first reduced to
// 15 significant decimal digits, then rounded half away from zero on that decimal value;
// a Currency is formatted exactly from its integer. Integers (d u x) accept only integer
// arguments, s only strings and characters, p only pointers. A Boolean argument is
// accepted by no specifier (as in the original).
// Errors raise EConvertError: "Format 'fmt' invalid or incompatible with argument" for a
// bad specifier or a mismatched argument, "No argument for format 'fmt'" when the
// arguments run out.
#pragma once

#include <concepts>
#include <cstddef>
#include <initializer_list>
#include <string_view>
#include <type_traits>

#include "Currency.h"
#include "FormatSettings.h"
#include "System.h"

// One argument of Format: a non-owning view of a value of one of the accepted kinds.
// It lives as long as the full expression that built it (an initializer list argument);
// do not keep a TVarRec made from a temporary string.
struct TVarRec {
    enum TKind : Byte {
        vtInteger,   // 32-bit signed
        vtCardinal,  // 32-bit unsigned
        vtInt64,
        vtUInt64,
        vtExtended,  // double
        vtCurrency,
        vtBoolean,
        vtChar,
        vtString,    // UTF-8 text (pointer + length)
        vtPointer,
        vtVariant,   // an object with conversion callbacks (see TVarRecVariantOps)
    };

    // Conversions for vtVariant: a value type of another unit (Variant) can take part in
    // Format without this header knowing it. Each callback may raise.
    struct TVariantOps {
        String (*ToText)(const void* obj);
        bool (*IsInteger)(const void* obj);  // integer kinds are accepted by d u x
        Int64 (*ToInt64)(const void* obj);
        bool (*IsCurrency)(const void* obj);
        Currency (*ToCurrency)(const void* obj);
        double (*ToDouble)(const void* obj);
    };

    TKind Kind;
    union {
        Int64 VInt64;
        UInt64 VUInt64;
        double VDouble;
        Int64 VCurrencyRaw;
        bool VBoolean;
        char VChar;
        const void* VPointer;
        struct {
            const char* Ptr;
            size_t Len;
        } VString;
        struct {
            const void* Obj;
            const TVariantOps* Ops;
        } VVariant;
    };

    TVarRec(int v) : Kind(vtInteger), VInt64(v) {}
    TVarRec(unsigned v) : Kind(vtCardinal), VUInt64(v) {}
    TVarRec(short v) : Kind(vtInteger), VInt64(v) {}
    TVarRec(unsigned short v) : Kind(vtCardinal), VUInt64(v) {}
    TVarRec(signed char v) : Kind(vtInteger), VInt64(v) {}
    TVarRec(unsigned char v) : Kind(vtCardinal), VUInt64(v) {}
    TVarRec(long v) : Kind(sizeof(long) == 8 ? vtInt64 : vtInteger), VInt64(v) {}
    TVarRec(unsigned long v) : Kind(sizeof(long) == 8 ? vtUInt64 : vtCardinal), VUInt64(v) {}
    TVarRec(long long v) : Kind(vtInt64), VInt64(v) {}
    TVarRec(unsigned long long v) : Kind(vtUInt64), VUInt64(v) {}
    TVarRec(double v) : Kind(vtExtended), VDouble(v) {}
    TVarRec(float v) : Kind(vtExtended), VDouble(v) {}
    TVarRec(long double v) : Kind(vtExtended), VDouble(static_cast<double>(v)) {}
    TVarRec(Currency v) : Kind(vtCurrency), VCurrencyRaw(v.Raw()) {}
    TVarRec(bool v) : Kind(vtBoolean), VBoolean(v) {}
    TVarRec(char v) : Kind(vtChar), VChar(v) {}
    TVarRec(const char* s) : Kind(vtString), VString{s ? s : "", s ? std::char_traits<char>::length(s) : 0} {}
    TVarRec(const String& s) : Kind(vtString), VString{s.data(), s.size()} {}
    TVarRec(std::string_view s) : Kind(vtString), VString{s.data(), s.size()} {}
    TVarRec(const void* p) : Kind(vtPointer), VPointer(p) {}
    TVarRec(std::nullptr_t) : Kind(vtPointer), VPointer(nullptr) {}
    // Any type with a member `TVarRec ToVarRec() const` (e.g. Variant).
    template <class T>
        requires requires(const T& t) {
            { t.ToVarRec() } -> std::same_as<TVarRec>;
        }
    TVarRec(const T& v) : TVarRec(v.ToVarRec()) {}

    static TVarRec FromVariant(const void* obj, const TVariantOps* ops) {
        TVarRec r(nullptr);
        r.Kind = vtVariant;
        r.VVariant.Obj = obj;
        r.VVariant.Ops = ops;
        return r;
    }
    std::string_view StringView() const { return {VString.Ptr, VString.Len}; }
};

using TVarRecList = std::initializer_list<TVarRec>;

String Format(std::string_view fmt, TVarRecList args);
String Format(std::string_view fmt, TVarRecList args, const TFormatSettings& fs);
String Format(std::string_view fmt, const TVarRec* args, size_t count);
String Format(std::string_view fmt, const TVarRec* args, size_t count, const TFormatSettings& fs);
// Appends the result to Out (no temporary string): for hot paths.
void FormatAppend(String& out, std::string_view fmt, const TVarRec* args, size_t count, const TFormatSettings& fs);

// FormatFloat / FormatCurr patterns: up to three sections separated by ";" (positive,
// negative, zero). A missing or empty negative section means the first section with a
// leading "-"; a missing or empty zero section means the first section. A value that
// rounds to zero under its section takes the zero section (and shows no sign).
// In a section: "0" digit (forced), "#" digit (optional), "." the decimal point (the
// first one; shown only when decimals follow), "," thousands separators in the integer
// part, "E+" "E-" "e+" "e-" scientific with as many exponent digits as "0"s follow (up
// to 4; "+" always shows the sign, "-" only a minus), '...' and "..." literal text, any
// other character (UTF-8 included) copied. An empty pattern gives FloatToStr's text.
// Values with more than 18 integer digits (not scientific) are shown as FloatToStr.
// Rounding: half away from zero on the decimal value (a double reduced to 15
// significant digits first; a Currency exactly).
String FormatFloat(std::string_view pattern, double value);
String FormatFloat(std::string_view pattern, double value, const TFormatSettings& fs);
String FormatCurr(std::string_view pattern, Currency value);
String FormatCurr(std::string_view pattern, Currency value, const TFormatSettings& fs);
void FormatFloatAppend(String& out, std::string_view pattern, double value, const TFormatSettings& fs);
// FormatFloat of an extended real (a long double, 80 bits here as in the original):
// its decimal expansion is cut to 18 significant digits before the pattern rounds, so
// sums keep the digits a double would lose. An empty pattern gives 18 digits in general form.
String FormatFloatExt(std::string_view pattern, long double value);
String FormatFloatExt(std::string_view pattern, long double value, const TFormatSettings& fs);
void FormatFloatExtAppend(String& out, std::string_view pattern, long double value, const TFormatSettings& fs);
void FormatCurrAppend(String& out, std::string_view pattern, Currency value, const TFormatSettings& fs);

// FloatToStrF / CurrToStrF: the original's formats.
//   ffGeneral  shortest of fixed and scientific, Precision significant digits, Digits =
//              minimum exponent digits
//   ffExponent scientific "d.dddE+ddd": Precision significant digits, Digits exponent digits
//   ffFixed    Digits decimals
//   ffNumber   Digits decimals with thousands separators
//   ffCurrency money per CurrencyFormat/NegCurrFormat with Digits decimals
// Precision is capped at 18 (19 for Currency); a double carries at most 15 significant
// digits, further digits show as zeros. A value that rounds to zero shows no sign.
// ffFixed/ffNumber/ffCurrency turn scientific when the value has more integer digits
// than Precision (Format's f, n and m use Precision 18, so only values >= 1E18).
enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };
String FloatToStrF(double value, TFloatFormat format, int precision, int digits);
String FloatToStrF(double value, TFloatFormat format, int precision, int digits, const TFormatSettings& fs);
String CurrToStrF(Currency value, TFloatFormat format, int digits);
String CurrToStrF(Currency value, TFloatFormat format, int digits, const TFormatSettings& fs);
