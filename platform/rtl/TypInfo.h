// Property tables: a small run-time type information. A class registers its published
// properties once (name, kind, type name, ordinal size, reader, optional writer);
// code that does not know the class reads and writes them by name, as Variant or as
// text (enumerations by name, sets as "a,b,c").
//
//   struct TItem : TPersistent { String FName; TColorKind FKind; int GetCount() const; ... };
//   TALVENOR_ENUM_INFO(TColorKind, "ckRed", "ckGreen")   // names of an enumeration
//   static const bool reg = (RegisterPublished<TItem, TPersistent>("TItem")
//       .Field("Name", &TItem::FName)
//       .Field("Kind", &TItem::FKind)
//       .Property("Count", &TItem::GetCount)              // read-only
//       .Field("When", &TItem::FWhen, "TDateTime"), true);
//
// A class inherits the properties of the parent named at registration (when that
// parent is registered). An object of an unregistered class uses the table of its
// nearest registered base. Names compare without case. A library that registers
// classes calls UnregisterPublishedOf as it unloads.
#pragma once

#include <cstring>
#include <deque>
#include <functional>
#include <limits>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "Currency.h"
#include "System.h"
#include "Variants.h"

enum TTypeKind {
    tkUnknown,
    tkInteger,
    tkChar,
    tkEnumeration,
    tkFloat,
    tkString,
    tkSet,
    tkClass,
    tkMethod,
    tkWChar,
    tkLString,
    tkWString,
    tkVariant,
    tkArray,
    tkRecord,
    tkInterface,
    tkInt64,
    tkDynArray
};
enum TOrdType { otSByte, otUByte, otSWord, otUWord, otSLong, otULong, otSQWord };
enum TFloatType { ftSingle, ftDouble, ftExtended, ftComp, ftCurr };
// How a property reads or writes: not at all, straight in a field, through a method.
enum TPropAccessKind { paNone, paField, paMethod };

TALVENOR_DECLARE_EXCEPTION(EPropertyConvertError, Exception)
TALVENOR_DECLARE_EXCEPTION(ERangeError, Exception)

// The names of an enumeration's values, from MinValue on.
struct TEnumInfo {
    String TypeName;
    std::vector<String> Names;
    Integer MinValue = 0;
    Integer MaxValue() const { return MinValue + static_cast<Integer>(Names.size()) - 1; }
};
const TEnumInfo& BooleanEnumInfo();  // "Boolean": False, True

// The name of Value, or the empty text outside the enumeration.
String GetEnumName(const TEnumInfo& info, Integer value);
// The value of Name (without case), or -1.
Integer GetEnumValue(const TEnumInfo& info, const String& name);

// Declares the names of an enumeration type E, found by the registration:
//   TALVENOR_ENUM_INFO(TAlignment, "taLeftJustify", "taRightJustify", "taCenter")
#define TALVENOR_ENUM_INFO(E, ...)                                  \
    inline const TEnumInfo& EnumTypeInfo(E*) {                      \
        static const TEnumInfo info{#E, {__VA_ARGS__}, 0};          \
        return info;                                                \
    }

struct TPropInfo {
    String Name;
    TTypeKind Kind = tkUnknown;
    String TypeName;
    TOrdType OrdType = otSLong;
    int OrdSize = 0;  // bytes of an ordinal property's storage
    TFloatType FloatType = ftDouble;
    Int64 MinValue = 0, MaxValue = 0;  // ordinal range
    const TEnumInfo* EnumType = nullptr;  // enumeration, or the elements of a set
    TPropAccessKind Reader = paNone, Writer = paNone;
    ptrdiff_t ReadField = -1, WriteField = -1;  // byte offsets when the access is a field
    bool HasIndex = false;
    Integer Index = 0;
    int MaxLength = 0;  // a short string's capacity, in bytes of its GBK text

    // Accessors by the storage of the kind: ordinal (integers, characters,
    // enumerations, sets, Int64, object references), real, Currency, text, Variant.
    std::function<Int64(TObject*)> GetOrd;
    std::function<void(TObject*, Int64)> SetOrd;
    std::function<double(TObject*)> GetFloat;
    std::function<void(TObject*, double)> SetFloat;
    std::function<Currency(TObject*)> GetCurr;
    std::function<void(TObject*, Currency)> SetCurr;
    std::function<String(TObject*)> GetStr;
    std::function<void(TObject*, const String&)> SetStr;
    std::function<Variant(TObject*)> GetVar;
    std::function<void(TObject*, const Variant&)> SetVar;

    bool IsReadable() const { return Reader != paNone; }
    bool IsWritable() const { return Writer != paNone; }
    bool IsCurrency() const { return Kind == tkFloat && FloatType == ftCurr; }
};
using PPropInfo = const TPropInfo*;

class TClassInfo {
public:
    String ClassName;
    std::type_index Type;
    std::type_index ParentType;  // typeid(void) without a parent
    std::deque<TPropInfo> OwnProps;
    std::function<bool(const TObject*)> IsInstance;
    // Code of the library that registered the table (its accessors live there too).
    const void* Home = nullptr;

    TClassInfo(String name, std::type_index type, std::type_index parent)
        : ClassName(std::move(name)), Type(type), ParentType(parent) {}
    const TClassInfo* Parent() const;
    // The properties of the parents first, then the class's own; a property
    // registered again under the same name replaces the inherited one in place.
    std::vector<PPropInfo> Properties() const;
    PPropInfo Find(const String& name) const;
};

// The table of Instance's class (or its nearest registered base), nil when none.
const TClassInfo* GetClassInfo(const TObject* instance);
const TClassInfo* FindClassInfo(const String& className);

// Forgets every table registered from the shared object (or executable) that holds
// Address, and every lookup that met one of its types: a library calls it while it
// unloads, since the tables' accessors and type records are its own code and would
// outlive it. A class that was registered before, from elsewhere, gets its earlier
// table back. Returns how many tables went.
int UnregisterPublishedOf(const void* Address);

// ---------------------------------------------------------------------------
// Lookup and access. Functions taking a name raise EPropertyError
// "Property <name> does not exist" for a name that is not published; reading a
// property through an accessor of another kind raises EPropertyConvertError
// "Invalid property type: <type name>"; writing a property that has no writer raises
// EPropertyError "Property <name> is read-only".

PPropInfo GetPropInfo(const TObject* instance, const String& propName);  // nil when absent
std::vector<PPropInfo> GetPropList(const TObject* instance);
bool IsPublishedProp(const TObject* instance, const String& propName);
TTypeKind PropType(const TObject* instance, const String& propName);

Int64 GetOrdProp(TObject* instance, PPropInfo prop);
void SetOrdProp(TObject* instance, PPropInfo prop, Int64 value);
Int64 GetOrdProp(TObject* instance, const String& propName);
void SetOrdProp(TObject* instance, const String& propName, Int64 value);
Int64 GetInt64Prop(TObject* instance, PPropInfo prop);
void SetInt64Prop(TObject* instance, PPropInfo prop, Int64 value);
// Reals, Currency included (converted through double).
double GetFloatProp(TObject* instance, PPropInfo prop);
void SetFloatProp(TObject* instance, PPropInfo prop, double value);
double GetFloatProp(TObject* instance, const String& propName);
void SetFloatProp(TObject* instance, const String& propName, double value);
// Currency exactly (a real property converted to the nearest 1/10000, half to even).
Currency GetCurrProp(TObject* instance, PPropInfo prop);
void SetCurrProp(TObject* instance, PPropInfo prop, Currency value);
String GetStrProp(TObject* instance, PPropInfo prop);
void SetStrProp(TObject* instance, PPropInfo prop, const String& value);
String GetStrProp(TObject* instance, const String& propName);
void SetStrProp(TObject* instance, const String& propName, const String& value);
// Enumerations by value name; an unknown name raises EPropertyConvertError
// "Invalid property element: <name>".
String GetEnumProp(TObject* instance, PPropInfo prop);
void SetEnumProp(TObject* instance, PPropInfo prop, const String& value);
String GetEnumProp(TObject* instance, const String& propName);
void SetEnumProp(TObject* instance, const String& propName, const String& value);
// Sets as "a,b,c" (in element order; "[a,b,c]" with Brackets). Reading text accepts
// brackets, blanks and commas between names; an unknown name raises
// EPropertyConvertError "Invalid property element: <name>".
String SetToString(PPropInfo prop, Int64 value, bool brackets = false);
Int64 StringToSet(PPropInfo prop, const String& value);
String GetSetProp(TObject* instance, PPropInfo prop, bool brackets = false);
void SetSetProp(TObject* instance, PPropInfo prop, const String& value);
String GetSetProp(TObject* instance, const String& propName, bool brackets = false);
void SetSetProp(TObject* instance, const String& propName, const String& value);
TObject* GetObjectProp(TObject* instance, PPropInfo prop);
void SetObjectProp(TObject* instance, PPropInfo prop, TObject* value);
Variant GetVariantProp(TObject* instance, PPropInfo prop);
void SetVariantProp(TObject* instance, PPropInfo prop, const Variant& value);

// The generic read: integers as Integer (Int64 beyond), characters as their code,
// enumerations and sets as text when PreferStrings (else their ordinal; a Boolean as
// a Boolean), reals as Double (a "TDateTime" property as a date), Currency as
// Currency, texts as String, Int64 as Int64, variants as they are, object
// references as Int64.
Variant GetPropValue(TObject* instance, PPropInfo prop, bool preferStrings = true);
Variant GetPropValue(TObject* instance, const String& propName, bool preferStrings = true);
// The generic write: ordinals take the value truncated toward zero, checked against
// the type's range (ERangeError "Range check error"); an enumeration also takes its
// value name as text, a set its "a,b" text; reals and Currency the number; texts the
// value's text (Null as ""); variants the value. Conversion failures raise the
// variant's conversion error and write nothing.
void SetPropValue(TObject* instance, PPropInfo prop, const Variant& value);
void SetPropValue(TObject* instance, const String& propName, const Variant& value);
// Text shortcuts over GetPropValue (strings preferred) and SetPropValue.
String GetPropAsText(TObject* instance, const String& propName);
void SetPropAsText(TObject* instance, const String& propName, const String& text);

// ---------------------------------------------------------------------------
// Registration.

namespace typinfo_detail {

void AddClass(TClassInfo* info);  // takes ownership
[[noreturn]] void RaiseWrongInstance(const String& className);

template <class V>
struct TIsSetLike : std::bool_constant<requires(V v) { v.Bits; }> {};

template <class V>
void DescribeType(TPropInfo& p) {
    using U = std::remove_cvref_t<V>;
    auto ordinal = [&](TTypeKind kind, const char* name, TOrdType ot, Int64 lo, Int64 hi) {
        p.Kind = kind;
        p.TypeName = name;
        p.OrdType = ot;
        p.OrdSize = sizeof(U);
        p.MinValue = lo;
        p.MaxValue = hi;
    };
    if constexpr (std::is_same_v<U, bool>) {
        ordinal(tkEnumeration, "Boolean", otUByte, 0, 1);
        p.EnumType = &BooleanEnumInfo();
    } else if constexpr (std::is_same_v<U, char>) {
        ordinal(tkChar, "Char", otUByte, 0, 255);
    } else if constexpr (std::is_enum_v<U>) {
        ordinal(tkEnumeration, "", sizeof(U) == 1 ? otUByte : sizeof(U) == 2 ? otUWord : otULong, 0, 0);
        if constexpr (requires { EnumTypeInfo(static_cast<U*>(nullptr)); }) {
            const TEnumInfo& info = EnumTypeInfo(static_cast<U*>(nullptr));
            p.EnumType = &info;
            p.TypeName = info.TypeName;
            p.MinValue = info.MinValue;
            p.MaxValue = info.MaxValue();
        }
    } else if constexpr (std::is_integral_v<U> && sizeof(U) == 8) {
        ordinal(tkInt64, "Int64", otSQWord, INT64_MIN, INT64_MAX);
    } else if constexpr (std::is_integral_v<U>) {
        constexpr bool s = std::is_signed_v<U>;
        constexpr Int64 lo = static_cast<Int64>(std::numeric_limits<U>::min());
        constexpr Int64 hi = static_cast<Int64>(std::numeric_limits<U>::max());
        if constexpr (sizeof(U) == 1)
            ordinal(tkInteger, s ? "ShortInt" : "Byte", s ? otSByte : otUByte, lo, hi);
        else if constexpr (sizeof(U) == 2)
            ordinal(tkInteger, s ? "SmallInt" : "Word", s ? otSWord : otUWord, lo, hi);
        else
            ordinal(tkInteger, s ? "Integer" : "Cardinal", s ? otSLong : otULong, lo, hi);
    } else if constexpr (std::is_same_v<U, float>) {
        p.Kind = tkFloat, p.TypeName = "Single", p.FloatType = ftSingle;
    } else if constexpr (std::is_same_v<U, double>) {
        p.Kind = tkFloat, p.TypeName = "Double", p.FloatType = ftDouble;
    } else if constexpr (std::is_same_v<U, long double>) {
        p.Kind = tkFloat, p.TypeName = "Extended", p.FloatType = ftExtended;
    } else if constexpr (std::is_same_v<U, Currency>) {
        p.Kind = tkFloat, p.TypeName = "Currency", p.FloatType = ftCurr;
    } else if constexpr (std::is_same_v<U, String>) {
        p.Kind = tkLString, p.TypeName = "String";
    } else if constexpr (std::is_same_v<U, Variant>) {
        p.Kind = tkVariant, p.TypeName = "Variant";
    } else if constexpr (std::is_pointer_v<U> && std::is_base_of_v<TObject, std::remove_pointer_t<U>>) {
        p.Kind = tkClass;
        p.TypeName = DemangledClassName(typeid(std::remove_pointer_t<U>));
        p.OrdSize = sizeof(U);
    } else if constexpr (TIsSetLike<U>::value) {
        p.Kind = tkSet, p.TypeName = "Set", p.OrdSize = sizeof(U);
    } else {
        static_assert(sizeof(U) == 0, "a published property of this type is not supported");
    }
}

// Binds the typed read and write closures into the accessors of the kind.
template <class V>
void BindAccess(TPropInfo& p, std::function<V(TObject*)> get, std::function<void(TObject*, V)> set) {
    using U = std::remove_cvref_t<V>;
    if constexpr (std::is_same_v<U, double> || std::is_same_v<U, float> || std::is_same_v<U, long double>) {
        p.GetFloat = [get](TObject* o) { return static_cast<double>(get(o)); };
        if (set) p.SetFloat = [set](TObject* o, double v) { set(o, static_cast<U>(v)); };
    } else if constexpr (std::is_same_v<U, Currency>) {
        p.GetCurr = get;
        if (set) p.SetCurr = set;
    } else if constexpr (std::is_same_v<U, String>) {
        p.GetStr = get;
        if (set) p.SetStr = [set](TObject* o, const String& v) { set(o, v); };
    } else if constexpr (std::is_same_v<U, Variant>) {
        p.GetVar = get;
        if (set) p.SetVar = [set](TObject* o, const Variant& v) { set(o, v); };
    } else if constexpr (std::is_pointer_v<U>) {
        p.GetOrd = [get](TObject* o) { return static_cast<Int64>(reinterpret_cast<intptr_t>(get(o))); };
        if (set)
            p.SetOrd = [set](TObject* o, Int64 v) {
                // No dereference here: the value is an address the caller vouches for.
                set(o, static_cast<U>(reinterpret_cast<TObject*>(static_cast<intptr_t>(v))));
            };
    } else if constexpr (TIsSetLike<U>::value) {
        p.GetOrd = [get](TObject* o) { return static_cast<Int64>(get(o).Bits); };
        if (set)
            p.SetOrd = [get, set](TObject* o, Int64 v) {
                U cur = get(o);
                cur.Bits = static_cast<decltype(cur.Bits)>(v);
                set(o, cur);
            };
    } else if constexpr (std::is_same_v<U, char>) {
        p.GetOrd = [get](TObject* o) { return static_cast<Int64>(static_cast<unsigned char>(get(o))); };
        if (set) p.SetOrd = [set](TObject* o, Int64 v) { set(o, static_cast<char>(v)); };
    } else {
        p.GetOrd = [get](TObject* o) { return static_cast<Int64>(get(o)); };
        if (set) p.SetOrd = [set](TObject* o, Int64 v) { set(o, static_cast<U>(v)); };
    }
}

template <class T>
T* Cast(TObject* o) {
    T* t = dynamic_cast<T*>(o);
    if (!t) RaiseWrongInstance(DemangledClassName(typeid(T)));
    return t;
}

template <class T, class V>
ptrdiff_t FieldOffset(V T::*field) {
    static_assert(sizeof(field) == sizeof(ptrdiff_t));
    ptrdiff_t off;
    std::memcpy(&off, &field, sizeof off);
    return off;
}

template <class A>
struct TAccessorTraits;
template <class T, class V>
struct TAccessorTraits<V T::*> {
    using Value = V;
    static constexpr bool IsField = true;
};
template <class T, class V>
struct TAccessorTraits<V (T::*)() const> {
    using Value = std::remove_cvref_t<V>;
    static constexpr bool IsField = false;
};
template <class T, class V>
struct TAccessorTraits<V (T::*)()> {
    using Value = std::remove_cvref_t<V>;
    static constexpr bool IsField = false;
};

}  // namespace typinfo_detail

template <class T>
class TClassInfoBuilder {
public:
    explicit TClassInfoBuilder(TClassInfo* info) : FInfo(info) {}

    // A property that reads and writes the field.
    template <class V>
    TClassInfoBuilder& Field(const char* name, V T::*field, const char* typeName = nullptr) {
        return Property(name, field, field, typeName);
    }
    // Getter: a field or a method (V () const); setter: none (nullptr), the same field,
    // or a method (void (V) or void (const V&)).
    template <class G, class S = std::nullptr_t>
    TClassInfoBuilder& Property(const char* name, G getter, S setter = nullptr, const char* typeName = nullptr) {
        using namespace typinfo_detail;
        using V = typename TAccessorTraits<G>::Value;
        TPropInfo& p = Add<V>(name, typeName);
        std::function<V(TObject*)> get;
        if constexpr (TAccessorTraits<G>::IsField) {
            p.Reader = paField;
            p.ReadField = FieldOffset(getter);
            get = [getter](TObject* o) -> V { return Cast<T>(o)->*getter; };
        } else {
            p.Reader = paMethod;
            get = [getter](TObject* o) -> V { return (Cast<T>(o)->*getter)(); };
        }
        std::function<void(TObject*, V)> set;
        if constexpr (std::is_same_v<S, V T::*>) {
            p.Writer = paField;
            p.WriteField = FieldOffset(setter);
            set = [setter](TObject* o, V v) { Cast<T>(o)->*setter = std::move(v); };
        } else if constexpr (!std::is_same_v<S, std::nullptr_t>) {
            p.Writer = paMethod;
            set = [setter](TObject* o, V v) { (Cast<T>(o)->*setter)(std::move(v)); };
        }
        BindAccess<V>(p, std::move(get), std::move(set));
        return *this;
    }
    // A property read and written through methods that take its index first.
    template <class V, class S = std::nullptr_t>
    TClassInfoBuilder& Indexed(const char* name, Integer index, V (T::*getter)(Integer) const, S setter = nullptr,
                               const char* typeName = nullptr) {
        using namespace typinfo_detail;
        using U = std::remove_cvref_t<V>;
        TPropInfo& p = Add<U>(name, typeName);
        p.HasIndex = true;
        p.Index = index;
        p.Reader = paMethod;
        std::function<U(TObject*)> get = [getter, index](TObject* o) -> U { return (Cast<T>(o)->*getter)(index); };
        std::function<void(TObject*, U)> set;
        if constexpr (!std::is_same_v<S, std::nullptr_t>) {
            p.Writer = paMethod;
            set = [setter, index](TObject* o, U v) { (Cast<T>(o)->*setter)(index, std::move(v)); };
        }
        BindAccess<U>(p, std::move(get), std::move(set));
        return *this;
    }
    // A set property: an integral bit mask or a type with a Bits member; bit i is the
    // element of value i.
    template <class G, class S = std::nullptr_t>
    TClassInfoBuilder& Set(const char* name, G getter, S setter, const TEnumInfo& elements,
                           const char* typeName = "Set") {
        Property(name, getter, setter, typeName);
        TPropInfo& p = FInfo->OwnProps.back();
        p.Kind = tkSet;
        p.EnumType = &elements;
        p.MinValue = 0;
        p.MaxValue = p.OrdSize >= 8 ? INT64_MAX : (Int64(1) << (p.OrdSize * 8)) - 1;
        return *this;
    }
    // The enumeration names of the last property (for an enum type without
    // TALVENOR_ENUM_INFO).
    TClassInfoBuilder& Names(const TEnumInfo& info) {
        TPropInfo& p = FInfo->OwnProps.back();
        p.EnumType = &info;
        if (p.Kind == tkEnumeration) {
            if (p.TypeName.empty()) p.TypeName = info.TypeName;
            p.MinValue = info.MinValue;
            p.MaxValue = info.MaxValue();
        }
        return *this;
    }

    // The last property is a short string of at most MaxLength bytes (GBK): writes are
    // cut to that length without splitting a character.
    TClassInfoBuilder& ShortString(int maxLength, const char* typeName = "ShortString") {
        TPropInfo& p = FInfo->OwnProps.back();
        p.Kind = tkString;
        p.MaxLength = maxLength;
        p.TypeName = typeName;
        return *this;
    }

    const TClassInfo& Info() const { return *FInfo; }

private:
    TClassInfo* FInfo;

    template <class V>
    TPropInfo& Add(const char* name, const char* typeName) {
        TPropInfo& p = FInfo->OwnProps.emplace_back();
        p.Name = name;
        typinfo_detail::DescribeType<V>(p);
        if (typeName) p.TypeName = typeName;
        return p;
    }
};

// Registers T (derived from TObject) under ClassName, inheriting Parent's properties.
// Registering a class again replaces its table.
template <class T, class Parent = void>
TClassInfoBuilder<T> RegisterPublished(const char* className) {
    static_assert(std::is_base_of_v<TObject, T>);
    auto* info = new TClassInfo(className, std::type_index(typeid(T)), std::type_index(typeid(Parent)));
    bool (*isInstance)(const TObject*) = [](const TObject* o) { return dynamic_cast<const T*>(o) != nullptr; };
    info->IsInstance = isInstance;
    // Instantiated here, so it lies in the registering library.
    info->Home = reinterpret_cast<const void*>(isInstance);
    typinfo_detail::AddClass(info);
    return TClassInfoBuilder<T>(info);
}
