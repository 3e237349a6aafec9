// Variant: a value of one of the original's basic variant types, with its conversion,
// arithmetic and comparison rules.
//
// Conversions (AsString, AsDouble, ..., the explicit casts):
//   - Empty is 0, "" or False; Null raises EVariantTypeCastError (VarToStr gives "");
//   - a text converts to a number by the locale's rules (digits, the decimal separator,
//     an exponent; thousands separators in the integer part are allowed); a text that is
//     no number raises EVariantTypeCastError
//     "Could not convert variant of type (String) into type (Double)";
//   - a Boolean is -1 (True) or 0 as a number, "True"/"False" as text;
//   - to an integer a real number is rounded half to even; outside the target's range
//     raises EVariantOverflowError.
// Arithmetic (+ - * /): Null with anything is Null; Empty counts as 0 (or "" beside a
// text); two texts are joined by +; a text beside a number is converted to a number
// first. Integers stay integers (widening to Int64 rather than wrapping), a Currency
// beside an integer stays Currency, a real number makes the result Double, a date
// makes it a date; "/" gives Double.
// Comparison: Null equals Null and is less than any other value; two texts compare
// case-sensitively in GBK byte order; a text against a number is converted to a
// number (raising when it is none); Empty is 0 beside a number and "" beside a text.
#pragma once

#include <concepts>
#include <type_traits>

#include "Currency.h"
#include "DateTime.h"
#include "Format.h"
#include "System.h"

using TVarType = Word;
constexpr TVarType varEmpty = 0x0000;
constexpr TVarType varNull = 0x0001;
constexpr TVarType varSmallint = 0x0002;
constexpr TVarType varInteger = 0x0003;
constexpr TVarType varSingle = 0x0004;
constexpr TVarType varDouble = 0x0005;
constexpr TVarType varCurrency = 0x0006;
constexpr TVarType varDate = 0x0007;
constexpr TVarType varOleStr = 0x0008;  // wide text (held as UTF-8 like every String)
constexpr TVarType varBoolean = 0x000B;
constexpr TVarType varShortInt = 0x0010;
constexpr TVarType varByte = 0x0011;
constexpr TVarType varWord = 0x0012;
constexpr TVarType varLongWord = 0x0013;
constexpr TVarType varInt64 = 0x0014;
constexpr TVarType varString = 0x0100;  // 8-bit text
constexpr TVarType varTypeMask = 0x0FFF;

TALVENOR_DECLARE_EXCEPTION(EVariantTypeCastError, EVariantError)
TALVENOR_DECLARE_EXCEPTION(EVariantOverflowError, EVariantError)
TALVENOR_DECLARE_EXCEPTION(EVariantInvalidOpError, EVariantError)

class Variant {
public:
    Variant() = default;  // Empty (Unassigned)
    Variant(bool v) : FType(varBoolean), FInt(v ? 1 : 0) {}
    Variant(char c) : FType(varString), FStr(1, c) {}
    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char>)
    Variant(T v) : FType(IntegerTypeOf<T>()), FInt(CheckedInt(v)) {}
    Variant(float v) : FType(varSingle), FSingle(v) {}
    Variant(double v) : FType(varDouble), FDouble(v) {}
    Variant(long double v) : FType(varDouble), FDouble(static_cast<double>(v)) {}
    Variant(Currency v) : FType(varCurrency), FInt(v.Raw()) {}
    Variant(const char* s) : FType(varString), FStr(s ? s : "") {}
    Variant(String s) : FType(varString), FStr(std::move(s)) {}
    Variant(std::string_view s) : FType(varString), FStr(s) {}
    Variant(const void*) = delete;  // a pointer is no value (and must not become a Boolean)

    static Variant MakeNull() {
        Variant v;
        v.FType = varNull;
        return v;
    }
    static Variant FromDateTime(TDateTime dt) {
        Variant v(dt);
        v.FType = varDate;
        return v;
    }
    static Variant FromWideString(String s) {
        Variant v(std::move(s));
        v.FType = varOleStr;
        return v;
    }

    TVarType VType() const { return FType; }
    bool IsNull() const { return FType == varNull; }
    bool IsEmpty() const { return FType == varEmpty; }
    bool IsText() const { return FType == varString || FType == varOleStr; }
    bool IsIntegerKind() const;  // the integer types and Boolean
    bool IsNumeric() const;      // integers, reals, Currency (not Date, not Boolean)

    String AsString() const;
    double AsDouble() const;
    Integer AsInteger() const;
    Int64 AsInt64() const;
    Currency AsCurrency() const;
    bool AsBoolean() const;
    TDateTime AsDateTime() const;

    explicit operator String() const { return AsString(); }
    explicit operator double() const { return AsDouble(); }
    explicit operator Integer() const { return AsInteger(); }
    explicit operator Int64() const { return AsInt64(); }
    explicit operator Currency() const { return AsCurrency(); }
    explicit operator bool() const { return AsBoolean(); }

    // Format's "%s" gives AsString, "%d" an integer kind, "%f"/"%m"/... the number.
    TVarRec ToVarRec() const;

    friend Variant operator+(const Variant& a, const Variant& b);
    friend Variant operator-(const Variant& a, const Variant& b);
    friend Variant operator*(const Variant& a, const Variant& b);
    friend Variant operator/(const Variant& a, const Variant& b);
    Variant operator-() const;
    Variant& operator+=(const Variant& b) { return *this = *this + b; }
    Variant& operator-=(const Variant& b) { return *this = *this - b; }

    friend bool operator==(const Variant& a, const Variant& b);
    friend bool operator<(const Variant& a, const Variant& b);
    friend bool operator>(const Variant& a, const Variant& b) { return b < a; }
    friend bool operator<=(const Variant& a, const Variant& b);
    friend bool operator>=(const Variant& a, const Variant& b) { return b <= a; }

    // Raw access for the implementation.
    Int64 RawInt() const { return FInt; }
    double RawDouble() const { return FDouble; }
    float RawSingle() const { return FSingle; }
    const String& RawString() const { return FStr; }

private:
    TVarType FType = varEmpty;
    union {
        Int64 FInt = 0;  // integer kinds, Boolean (0/1), Currency (raw)
        double FDouble;  // Double, Date
        float FSingle;
    };
    String FStr;

    template <class T>
    static constexpr TVarType IntegerTypeOf() {
        if constexpr (std::is_signed_v<T>) {
            return sizeof(T) == 1 ? varShortInt : sizeof(T) == 2 ? varSmallint : sizeof(T) == 4 ? varInteger : varInt64;
        } else {
            return sizeof(T) == 1 ? varByte : sizeof(T) == 2 ? varWord : sizeof(T) == 4 ? varLongWord : varInt64;
        }
    }
    template <class T>
    static Int64 CheckedInt(T v) {
        if constexpr (std::is_unsigned_v<T> && sizeof(T) == 8) {
            if (v > static_cast<T>(INT64_MAX)) RaiseOverflow();
        }
        return static_cast<Int64>(v);
    }
    [[noreturn]] static void RaiseOverflow();
};

enum TVariantRelationship { vrEqual, vrLessThan, vrGreaterThan, vrNotEqual };

inline Variant Null() { return Variant::MakeNull(); }
inline Variant Unassigned() { return Variant(); }

inline TVarType VarType(const Variant& v) { return v.VType(); }
inline bool VarIsNull(const Variant& v) { return v.IsNull(); }
inline bool VarIsEmpty(const Variant& v) { return v.IsEmpty(); }
inline bool VarIsClear(const Variant& v) { return v.IsEmpty(); }
inline bool VarIsStr(const Variant& v) { return v.IsText(); }
inline bool VarIsNumeric(const Variant& v) { return v.IsNumeric(); }
bool VarIsOrdinal(const Variant& v);
bool VarIsFloat(const Variant& v);
bool VarIsType(const Variant& v, TVarType type);

// "Empty", "Null", "Integer", "Double", "String", ... as the original names them.
String VarTypeAsText(TVarType type);
// The text of the value; Null gives the empty text (or Def).
String VarToStr(const Variant& v);
String VarToStrDef(const Variant& v, const String& def);
TDateTime VarToDateTime(const Variant& v);
inline Variant VarFromDateTime(TDateTime dt) { return Variant::FromDateTime(dt); }
// The value converted to Type (a Null stays Null; an Empty becomes that type's zero).
Variant VarAsType(const Variant& v, TVarType type);

// The comparison of the operators as a relationship (Null equals Null, is less than
// anything else).
TVariantRelationship VarCompareValue(const Variant& a, const Variant& b);
bool VarSameValue(const Variant& a, const Variant& b);
