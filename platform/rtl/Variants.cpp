/*
 * Converts, computes and compares Variant values of mixed types. Arith ranks both operands, takes
 * the higher rank as the common form, converts each side with the matching As... method and tags
 * the result; the binary operators only pass it their operation. VarCompareValue likewise looks
 * for an exact common form before it falls back to double, and the comparison operators just read
 * its answer. Null has to be tested before a conversion, because the As... methods raise on it.
 */
#include "Variants.h"

#include <cmath>

#include "SysUtils.h"

namespace {

// Boolean and Currency also live in FInt but are left out: a Boolean's stored 1 has to read as -1,
// and a Currency's FInt is a scaled raw value.
bool IsIntType(TVarType t) {
    switch (t) {
        case varShortInt:
        case varByte:
        case varSmallint:
        case varWord:
        case varInteger:
        case varLongWord:
        case varInt64: return true;
        default: return false;
    }
}

// Being noreturn, this lets the default branches of the As... methods end without a return value.
[[noreturn]] void RaiseCast(TVarType from, TVarType to) {
    throw EVariantTypeCastError("Could not convert variant of type (" + VarTypeAsText(from) + ") into type (" +
                                VarTypeAsText(to) + ")");
}

[[noreturn]] void RaiseOverflowError() { throw EVariantOverflowError("Variant overflow"); }

// The locale's number text; thousands separators are also accepted in the integer part
// (as the system's own variant conversion does), not only StrToFloat's plain form.
bool TextToDouble(const String& s, double& out) {
    // The separator handling below only sees text that the plain conversion refused.
    if (TryStrToFloat(s, out)) return true;
    const char sep = FormatSettings.ThousandSeparator;
    if (sep == '\0' || s.find(sep) == String::npos) return false;
    String t;
    t.reserve(s.size());
    bool inInteger = true, prevDigit = false;
    for (char c : s) {
        if (c == FormatSettings.DecimalSeparator || c == 'e' || c == 'E') inInteger = false;
        if (c == sep && inInteger) {
            // A separator must follow a digit, so with ',' as separator ",5" and "1,,2" fail.
            // Group lengths are not checked: "1,2,3" becomes 123.
            if (!prevDigit) return false;
            prevDigit = false;
            continue;
        }
        prevDigit = c >= '0' && c <= '9';
        if (c == sep) return false;  // a separator among the decimals
        t += c;
    }
    return TryStrToFloat(t, out);
}

// Real number to integer, half to even, within [lo, hi].
Int64 RoundToInt(double d, Int64 lo, Int64 hi) {
    // Casting a NaN or an infinity to Int64 would be undefined, so both count as overflow. Finite
    // values round as 2.5 to 2 and 3.5 to 4.
    if (!std::isfinite(d)) RaiseOverflowError();
    double r = std::nearbyint(d);  // the default rounding mode: half to even
    // The limits are -2^63 and 2^63, both exact as doubles. The upper one is excluded because the
    // largest Int64 is 2^63 - 1, which a double cannot hold; comparing with INT64_MAX would let
    // 2^63 through to the cast.
    if (r < -9223372036854775808.0 || r >= 9223372036854775808.0) RaiseOverflowError();
    Int64 v = static_cast<Int64>(r);
    if (v < lo || v > hi) RaiseOverflowError();
    return v;
}

// The order carries meaning: Arith uses the greater of two ranks as the type it computes in, so
// moving an entry changes result types.
enum TRank { rkInt, rkInt64, rkCurr, rkDouble, rkDate };

// LongWord ranks with Int64, so its results stay Int64 even when they would fit in 32 bits. Text
// ranks as Double unless Arith finds a Currency beside it.
TRank RankOf(const Variant& v) {
    switch (v.VType()) {
        case varInt64:
        case varLongWord: return rkInt64;
        case varCurrency: return rkCurr;
        case varSingle:
        case varDouble:
        case varString:
        case varOleStr: return rkDouble;
        case varDate: return rkDate;
        default: return rkInt;  // Empty, the small integers, Boolean
    }
}

enum class TOp { Add, Sub, Mul, Div };

Variant Arith(const Variant& a, const Variant& b, TOp op) {
    if (a.IsNull() || b.IsNull()) return Null();
    // Joining needs at least one text and nothing but text or Empty on either side. "12" + "3"
    // gives "123", while "12" + 3 goes on to the numeric path and gives 15 as a Double. Empty +
    // Empty has no text and ends as Integer 0.
    if (op == TOp::Add && (a.IsText() || b.IsText()) && (a.IsText() || a.IsEmpty()) && (b.IsText() || b.IsEmpty())) {
        Variant r(a.AsString() + b.AsString());
        return (a.VType() == varOleStr || b.VType() == varOleStr) ? Variant::FromWideString(r.RawString()) : r;
    }
    TRank ra = RankOf(a), rb = RankOf(b);
    // A text beside a Currency is read exactly as a Currency.
    if (a.IsText() && rb == rkCurr) ra = rkCurr;
    if (b.IsText() && ra == rkCurr) rb = rkCurr;
    // Without the two adjustments above, a text would bring rkDouble, which outranks rkCurr, and
    // the Currency result would turn into a Double.
    TRank rank = ra > rb ? ra : rb;
    // Division leaves the integer and Currency cases here, so 7 / 2 is 3.5. A date keeps its own
    // case, which divides as double too.
    if (op == TOp::Div && rank != rkDate) rank = rkDouble;

    switch (rank) {
        case rkInt:
        case rkInt64: {
            Int64 x = a.AsInt64(), y = b.AsInt64(), r = 0;
            // The builtins return true when the exact result does not fit in r. Division never
            // gets here, so the last arm can only be a multiplication.
            bool over = op == TOp::Add   ? __builtin_add_overflow(x, y, &r)
                        : op == TOp::Sub ? __builtin_sub_overflow(x, y, &r)
                                         : __builtin_mul_overflow(x, y, &r);
            if (over) RaiseOverflowError();
            // Small types widen to Integer first and to Int64 only when needed: Byte 200 + Byte
            // 100 is Integer 300, and Integer 2147483647 + 1 is Int64 2147483648.
            if (rank == rkInt && r >= INT32_MIN && r <= INT32_MAX) return Variant(static_cast<Integer>(r));
            return Variant(r);
        }
        case rkCurr: {
            Currency x = a.AsCurrency(), y = b.AsCurrency();
            switch (op) {
                case TOp::Add: return Variant(x + y);
                case TOp::Sub: return Variant(x - y);
                // Only Mul is left for the default, since Div was moved to rkDouble above.
                default: return Variant(x * y);
            }
        }
        case rkDouble: {
            double x = a.AsDouble(), y = b.AsDouble(), r;
            switch (op) {
                case TOp::Add: r = x + y; break;
                case TOp::Sub: r = x - y; break;
                case TOp::Mul: r = x * y; break;
                default:
                    // Floating-point division would quietly give an infinity or a NaN, so zero is
                    // caught first; the test matches -0.0 as well.
                    if (y == 0) throw EZeroDivide("Floating point division by zero");
                    r = x / y;
            }
            // The result stays Single only when both operands are Single; a Single beside an
            // Integer gives a Double.
            if (a.VType() == varSingle && b.VType() == varSingle) return Variant(static_cast<float>(r));
            return Variant(r);
        }
        case rkDate: {
            double x = a.AsDouble(), y = b.AsDouble();
            switch (op) {
                // A date plus a number moves the date by that many days, with fractions as parts
                // of a day.
                case TOp::Add: return VarFromDateTime(x + y);
                case TOp::Sub:
                    // The distance between two dates is a number of days, not a date.
                    if (a.VType() == varDate && b.VType() == varDate) return Variant(x - y);
                    return VarFromDateTime(x - y);
                // Products and quotients that involve a date are plain Doubles; only + and - can
                // produce a date.
                case TOp::Mul: return Variant(x * y);
                default:
                    if (y == 0) throw EZeroDivide("Floating point division by zero");
                    return Variant(x / y);
            }
        }
    }
    return Variant();
}

// This cannot express vrNotEqual, so a caller has to deal with unordered values such as NaN
// beforehand.
TVariantRelationship FromSign(int c) { return c < 0 ? vrLessThan : c > 0 ? vrGreaterThan : vrEqual; }

// The entries are matched to the fields of TVariantOps by position, so their order must not
// change. Each casts its pointer back to Variant, so nothing but a Variant's address may be passed
// in. A Boolean does not count as an integer in the second entry.
const TVarRec::TVariantOps kFormatOps = {
    [](const void* o) { return static_cast<const Variant*>(o)->AsString(); },
    [](const void* o) { return IsIntType(static_cast<const Variant*>(o)->VType()); },
    [](const void* o) { return static_cast<const Variant*>(o)->AsInt64(); },
    [](const void* o) { return static_cast<const Variant*>(o)->VType() == varCurrency; },
    [](const void* o) { return static_cast<const Variant*>(o)->AsCurrency(); },
    [](const void* o) { return static_cast<const Variant*>(o)->AsDouble(); },
};

}  // namespace

// CheckedInt is a template in the header and cannot reach the file-local helper, so it raises
// through this member.
void Variant::RaiseOverflow() { RaiseOverflowError(); }

bool Variant::IsIntegerKind() const { return IsIntType(FType) || FType == varBoolean; }

bool Variant::IsNumeric() const {
    return IsIntType(FType) || FType == varSingle || FType == varDouble || FType == varCurrency;
}

// Null has no case of its own: it falls to the default, is no integer type and raises. The other
// switch-based conversions treat it the same way.
String Variant::AsString() const {
    switch (FType) {
        case varEmpty: return String();
        case varBoolean: return FInt ? "True" : "False";
        case varSingle: return FloatToStr(static_cast<double>(FSingle));
        case varDouble: return FloatToStr(FDouble);
        case varCurrency: return CurrToStr(Currency::FromRaw(FInt));
        case varDate: return DateTimeToStr(FDouble);
        case varString:
        case varOleStr: return FStr;
        default:
            if (IsIntType(FType)) return IntToStr(FInt);
            RaiseCast(FType, varString);
    }
}

double Variant::AsDouble() const {
    switch (FType) {
        case varEmpty: return 0;
        case varBoolean: return FInt ? -1 : 0;
        case varSingle: return FSingle;
        case varDouble:
        case varDate: return FDouble;
        case varCurrency: return Currency::FromRaw(FInt).ToDouble();
        case varString:
        case varOleStr: {
            double d;
            if (!TextToDouble(FStr, d)) RaiseCast(FType, varDouble);
            return d;
        }
        default:
            // Above 2^53 a double cannot hold every integer: 9007199254740993 comes out as
            // 9007199254740992.
            if (IsIntType(FType)) return static_cast<double>(FInt);
            RaiseCast(FType, varDouble);
    }
}

Int64 Variant::AsInt64() const {
    switch (FType) {
        case varEmpty: return 0;
        case varBoolean: return FInt ? -1 : 0;
        case varSingle: return RoundToInt(FSingle, INT64_MIN, INT64_MAX);
        case varDouble:
        case varDate: return RoundToInt(FDouble, INT64_MIN, INT64_MAX);
        case varCurrency: return Currency::FromRaw(FInt).Round();
        case varString:
        case varOleStr: {
            Int64 v;
            // Whole numbers are parsed directly so that long ones keep all their digits; only
            // texts such as "1e3" or "2.5" take the way through double.
            if (TryStrToInt64(FStr, v)) return v;
            double d;
            if (!TextToDouble(FStr, d)) RaiseCast(FType, varInt64);
            return RoundToInt(d, INT64_MIN, INT64_MAX);
        }
        default:
            if (IsIntType(FType)) return FInt;
            RaiseCast(FType, varInt64);
    }
}

Integer Variant::AsInteger() const {
    // Null is caught here so that the message names Integer as the target; AsInt64 would name
    // Int64. Text is handled separately below for the same reason.
    if (FType == varNull) RaiseCast(FType, varInteger);
    if (IsText()) {
        Int64 v;
        double d;
        if (!TryStrToInt64(FStr, v)) {
            if (!TextToDouble(FStr, d)) RaiseCast(FType, varInteger);
            v = RoundToInt(d, INT64_MIN, INT64_MAX);
        }
        if (v < INT32_MIN || v > INT32_MAX) RaiseOverflowError();
        return static_cast<Integer>(v);
    }
    Int64 v = AsInt64();
    if (v < INT32_MIN || v > INT32_MAX) RaiseOverflowError();
    return static_cast<Integer>(v);
}

Currency Variant::AsCurrency() const {
    switch (FType) {
        case varEmpty: return Currency();
        case varBoolean: return Currency(FInt ? -1 : 0);
        case varCurrency: return Currency::FromRaw(FInt);
        case varSingle: return Currency(static_cast<double>(FSingle));
        case varDouble:
        case varDate: return Currency(FDouble);
        case varString:
        case varOleStr: {
            Currency c;
            // The direct parse avoids binary rounding; a text it refuses gets a second chance
            // through double.
            if (TryStrToCurr(FStr, c)) return c;
            double d;
            if (!TextToDouble(FStr, d)) RaiseCast(FType, varCurrency);
            return Currency(d);
        }
        default:
            if (IsIntType(FType)) return Currency(FInt);
            RaiseCast(FType, varCurrency);
    }
}

bool Variant::AsBoolean() const {
    switch (FType) {
        case varEmpty: return false;
        case varBoolean: return FInt != 0;
        case varSingle: return FSingle != 0;
        case varDouble:
        case varDate: return FDouble != 0;
        case varCurrency: return FInt != 0;
        case varString:
        case varOleStr: {
            // The two words are tried first, in any letter case, and then the text counts as a
            // number: "0" is False, "2" is True, and a text that is neither raises.
            if (SameText(FStr, "True")) return true;
            if (SameText(FStr, "False")) return false;
            double d;
            if (!TextToDouble(FStr, d)) RaiseCast(FType, varBoolean);
            return d != 0;
        }
        default:
            if (IsIntType(FType)) return FInt != 0;
            RaiseCast(FType, varBoolean);
    }
}

TDateTime Variant::AsDateTime() const {
    if (IsText()) {
        TDateTime dt;
        // The date reading comes first and wins when a text would pass as both; a plain number
        // text is then taken as a day count.
        if (TryStrToDateTime(FStr, dt)) return dt;
        double d;
        if (TextToDouble(FStr, d)) return d;
        RaiseCast(FType, varDate);
    }
    if (FType == varNull) RaiseCast(FType, varDate);
    return AsDouble();
}

TVarRec Variant::ToVarRec() const { return TVarRec::FromVariant(this, &kFormatOps); }

Variant operator+(const Variant& a, const Variant& b) { return Arith(a, b, TOp::Add); }
Variant operator-(const Variant& a, const Variant& b) { return Arith(a, b, TOp::Sub); }
Variant operator*(const Variant& a, const Variant& b) { return Arith(a, b, TOp::Mul); }
Variant operator/(const Variant& a, const Variant& b) { return Arith(a, b, TOp::Div); }

// The sign change can alter the type: Empty gives Integer 0, a text gives a Double, and a Boolean
// True, being -1, gives Integer 1.
Variant Variant::operator-() const {
    switch (FType) {
        case varNull: return *this;
        case varEmpty: return Variant(0);
        case varSingle: return Variant(-FSingle);
        case varDouble: return Variant(-FDouble);
        case varDate: return VarFromDateTime(-FDouble);
        case varCurrency: return Variant(-Currency::FromRaw(FInt));
        case varString:
        case varOleStr: return Variant(-AsDouble());
        default: {
            Int64 v = AsInt64();
            // The lowest Int64 has no positive counterpart, so negating it would overflow.
            if (v == INT64_MIN) RaiseOverflowError();
            if (FType == varInt64 || FType == varLongWord) return Variant(-v);
            // The smaller types become Integer; only Integer -2147483648 needs Int64 for its
            // result.
            return -v >= INT32_MIN && -v <= INT32_MAX ? Variant(static_cast<Integer>(-v)) : Variant(-v);
        }
    }
}

// The tests run from exact forms to the inexact one, so a pair reaches the double comparison only
// when no earlier rule fits it.
TVariantRelationship VarCompareValue(const Variant& a, const Variant& b) {
    if (a.IsNull() || b.IsNull()) {
        if (a.IsNull() && b.IsNull()) return vrEqual;
        return a.IsNull() ? vrLessThan : vrGreaterThan;
    }
    if (a.IsEmpty() && b.IsEmpty()) return vrEqual;
    if ((a.IsText() || a.IsEmpty()) && (b.IsText() || b.IsEmpty()))
        return FromSign(CompareStr(a.AsString(), b.AsString()));
    // Comparing as Int64 keeps neighbours above 2^53 apart, which doubles would merge. A Boolean
    // takes part as -1 or 0, so True is less than False.
    if ((a.IsIntegerKind() || a.IsEmpty()) && (b.IsIntegerKind() || b.IsEmpty())) {
        Int64 x = a.AsInt64(), y = b.AsInt64();
        return FromSign(x < y ? -1 : x > y ? 1 : 0);
    }
    // A text beside a date is read as a date and time.
    if ((a.VType() == varDate && b.IsText()) || (a.IsText() && b.VType() == varDate)) {
        double x = a.AsDateTime(), y = b.AsDateTime();
        return FromSign(x < y ? -1 : x > y ? 1 : 0);
    }
    // Currency against an integer or a Currency: exactly, in ten-thousandths.
    auto exactCurr = [](const Variant& v, __int128& out) {
        if (v.VType() == varCurrency) {
            out = v.AsCurrency().Raw();
            return true;
        }
        if (v.IsIntegerKind() || v.IsEmpty()) {
            // The product is formed in 128 bits because a large Int64 times the scale would
            // overflow 64. Integer 3 becomes 30000 and so compares below a Currency of 3.0001, raw
            // 30001.
            out = static_cast<__int128>(v.AsInt64()) * Currency::Scale;
            return true;
        }
        return false;
    };
    __int128 ca, cb;
    // exactCurr refuses reals, texts and dates, so a Currency beside one of those is compared as
    // double below.
    if ((a.VType() == varCurrency || b.VType() == varCurrency) && exactCurr(a, ca) && exactCurr(b, cb))
        return FromSign(ca < cb ? -1 : ca > cb ? 1 : 0);
    double x = a.AsDouble(), y = b.AsDouble();
    // A NaN is neither less nor greater, so without this test FromSign would receive 0 and report
    // equality.
    if (std::isnan(x) || std::isnan(y)) return vrNotEqual;
    return FromSign(x < y ? -1 : x > y ? 1 : 0);
}

bool operator==(const Variant& a, const Variant& b) { return VarCompareValue(a, b) == vrEqual; }
bool operator<(const Variant& a, const Variant& b) { return VarCompareValue(a, b) == vrLessThan; }
// This tests for both outcomes rather than negating "b < a", which would turn true for vrNotEqual.
bool operator<=(const Variant& a, const Variant& b) {
    TVariantRelationship r = VarCompareValue(a, b);
    return r == vrLessThan || r == vrEqual;
}

bool VarSameValue(const Variant& a, const Variant& b) { return VarCompareValue(a, b) == vrEqual; }

bool VarIsOrdinal(const Variant& v) { return v.IsIntegerKind(); }
// Unlike IsNumeric, this counts a date and leaves out the integers.
bool VarIsFloat(const Variant& v) {
    TVarType t = v.VType();
    return t == varSingle || t == varDouble || t == varCurrency || t == varDate;
}
bool VarIsType(const Variant& v, TVarType type) { return v.VType() == type; }

String VarTypeAsText(TVarType type) {
    // Flag bits above the mask are dropped for the name, so 0x2003 reads "Integer". An unknown
    // code is printed unmasked, 0x0009 as "$0009".
    switch (type & varTypeMask) {
        case varEmpty: return "Empty";
        case varNull: return "Null";
        case varSmallint: return "Smallint";
        case varInteger: return "Integer";
        case varSingle: return "Single";
        case varDouble: return "Double";
        case varCurrency: return "Currency";
        case varDate: return "Date";
        case varOleStr: return "OleStr";
        case varBoolean: return "Boolean";
        case varShortInt: return "ShortInt";
        case varByte: return "Byte";
        case varWord: return "Word";
        case varLongWord: return "LongWord";
        case varInt64: return "Int64";
        case varString: return "String";
        default: return "$" + IntToHex(type, 4);
    }
}

String VarToStr(const Variant& v) { return v.IsNull() ? String() : v.AsString(); }
String VarToStrDef(const Variant& v, const String& def) { return v.IsNull() ? def : v.AsString(); }
TDateTime VarToDateTime(const Variant& v) { return v.AsDateTime(); }

Variant VarAsType(const Variant& v, TVarType type) {
    // A Null comes back unchanged whatever the target, even for a type code that would raise
    // below.
    if (v.IsNull()) return v;
    // The range is checked before narrowing: 300 to Byte raises an overflow, where a bare cast
    // would wrap to 44.
    auto ranged = [&](Int64 lo, Int64 hi) {
        Int64 x = v.AsInt64();
        if (x < lo || x > hi) RaiseOverflowError();
        return x;
    };
    switch (type) {
        case varEmpty: return Variant();
        case varNull: return Null();
        // The cast selects the constructor's type and, through IntegerTypeOf, the tag; without it
        // the result would be tagged Int64.
        case varShortInt: return Variant(static_cast<int8_t>(ranged(INT8_MIN, INT8_MAX)));
        case varByte: return Variant(static_cast<uint8_t>(ranged(0, UINT8_MAX)));
        case varSmallint: return Variant(static_cast<int16_t>(ranged(INT16_MIN, INT16_MAX)));
        case varWord: return Variant(static_cast<uint16_t>(ranged(0, UINT16_MAX)));
        case varInteger: return Variant(v.AsInteger());
        case varLongWord: return Variant(static_cast<uint32_t>(ranged(0, UINT32_MAX)));
        case varInt64: return Variant(v.AsInt64());
        case varSingle: return Variant(static_cast<float>(v.AsDouble()));
        case varDouble: return Variant(v.AsDouble());
        case varCurrency: return Variant(v.AsCurrency());
        case varDate: return VarFromDateTime(v.AsDateTime());
        case varBoolean: return Variant(v.AsBoolean());
        case varString: return Variant(v.AsString());
        // The String constructor would tag the value varString, so wide text needs its own
        // factory.
        case varOleStr: return Variant::FromWideString(v.AsString());
        default: RaiseCast(v.VType(), type);
    }
}
