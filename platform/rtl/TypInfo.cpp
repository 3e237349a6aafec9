/*
 * Keeps a process-wide registry of class tables and uses it to read and write published
 * properties, by name or by PPropInfo, as ordinals, floats, currency, text, sets, objects or
 * variants. A call by name goes through Need, which finds the table for the object's run-time
 * type, searches it and its parents, and raises when nothing matches. The PPropInfo overload then
 * checks the kind and calls the accessor stored in the table. One mutex guards the registry, and
 * Parent locks it for itself, so code that holds the lock must not walk a class chain.
 */
#include "TypInfo.h"

#include <dlfcn.h>

#include <cmath>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "SysUtils.h"

namespace {

struct TRegistry {
    std::mutex Lock;
    // Every table ever registered stays alive: property pointers handed out remain valid
    // even when a class registers again.
    std::vector<std::unique_ptr<TClassInfo>> All;
    // Points into tables owned by All. When a type registers again, its entry moves to the newest
    // table.
    std::unordered_map<std::type_index, TClassInfo*> ByType;
    // Classes met at lookup that are not registered themselves: their nearest base.
    std::unordered_map<std::type_index, const TClassInfo*> Resolved;
};

// The registry is built on the first call, so it is ready even when a static initialiser in
// another source file gets here first.
TRegistry& Registry() {
    static TRegistry* r = new TRegistry();  // never destroyed: lookups may run at exit
    return *r;
}

// Counts the class itself and its registered ancestors: a class with no registered parent gives 1,
// its direct child 2, nil 0. The limit of 64 ends the walk if parent links form a loop.
int Depth(const TClassInfo* c) {
    int d = 0;
    for (; c && d < 64; c = c->Parent()) ++d;
    return d;
}

[[noreturn]] void RaiseUnknown(const String& name) { throw EPropertyError("Property " + name + " does not exist"); }
[[noreturn]] void RaiseType(PPropInfo p) { throw EPropertyConvertError("Invalid property type: " + p->TypeName); }
[[noreturn]] void RaiseReadOnly(PPropInfo p) { throw EPropertyError("Property " + p->Name + " is read-only"); }
[[noreturn]] void RaiseElement(const String& name) {
    throw EPropertyConvertError("Invalid property element: " + name);
}

// Turns the nil that GetPropInfo gives for an unknown name, a nil instance or an unregistered
// class into EPropertyError, so callers can use the result unchecked.
PPropInfo Need(const TObject* instance, const String& name) {
    PPropInfo p = GetPropInfo(instance, name);
    if (!p) RaiseUnknown(name);
    return p;
}

// Kinds whose value travels as an Int64 through GetOrd and SetOrd. tkClass is among them because
// object references are passed as pointer-sized integers.
bool IsOrdinalKind(TTypeKind k) {
    return k == tkInteger || k == tkChar || k == tkEnumeration || k == tkSet || k == tkWChar || k == tkClass ||
           k == tkInt64;
}

}  // namespace

namespace typinfo_detail {

// Takes ownership of info, which must come from new. The newest table for a type replaces the
// older one in ByType.
void AddClass(TClassInfo* info) {
    TRegistry& r = Registry();
    std::lock_guard<std::mutex> g(r.Lock);
    r.All.emplace_back(info);
    r.ByType[info->Type] = info;
    // A cached nearest base may now be wrong, since the new class can lie closer to a type
    // resolved earlier, so those answers are worked out afresh.
    r.Resolved.clear();
}

void RaiseWrongInstance(const String& className) {
    throw EPropertyError("The object is not a " + className);
}

}  // namespace typinfo_detail

// ---------------------------------------------------------------------------
// Enumerations.

const TEnumInfo& BooleanEnumInfo() {
    // There is one instance for the whole program, and its address matters: GetPropValue
    // recognises a Boolean property by comparing EnumType with this object.
    static const TEnumInfo info{"Boolean", {"False", "True"}, 0};
    return info;
}

// Names[0] belongs to MinValue. With MinValue 5 and three names, 6 gives Names[1], while 4 and 8
// give an empty string. Subtracting in Int64 keeps extreme values from overflowing.
String GetEnumName(const TEnumInfo& info, Integer value) {
    Int64 i = static_cast<Int64>(value) - info.MinValue;
    if (i < 0 || i >= static_cast<Int64>(info.Names.size())) return String();
    return info.Names[static_cast<size_t>(i)];
}

// The inverse of GetEnumName: index plus MinValue for the first matching name. The result -1 means
// not found, and callers here treat negative results that way.
Integer GetEnumValue(const TEnumInfo& info, const String& name) {
    for (size_t i = 0; i < info.Names.size(); ++i)
        if (SameText(info.Names[i], name)) return info.MinValue + static_cast<Integer>(i);
    return -1;
}

// ---------------------------------------------------------------------------
// Class tables.

const TClassInfo* TClassInfo::Parent() const {
    // typeid(void) marks a class declared without a parent.
    if (ParentType == std::type_index(typeid(void))) return nullptr;
    TRegistry& r = Registry();
    std::lock_guard<std::mutex> g(r.Lock);
    auto it = r.ByType.find(ParentType);
    // An unregistered parent ends the chain, and so does a table that names itself as its parent.
    return it == r.ByType.end() || it->second == this ? nullptr : it->second;
}

// Lists inherited properties first. A redeclared property takes over the place of the inherited
// one instead of being added: a base with A and B and a child with B and C give A, the child's B,
// then C. The pointers lead into the tables' own OwnProps.
std::vector<PPropInfo> TClassInfo::Properties() const {
    std::vector<const TClassInfo*> chain;
    for (const TClassInfo* c = this; c && chain.size() < 64; c = c->Parent()) chain.push_back(c);
    std::vector<PPropInfo> r;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        for (const TPropInfo& p : (*it)->OwnProps) {
            bool replaced = false;
            for (PPropInfo& q : r)
                if (SameText(q->Name, p.Name)) {
                    q = &p;
                    replaced = true;
                    break;
                }
            if (!replaced) r.push_back(&p);
        }
    }
    return r;
}

// Searches from the class towards its root, so a redeclaration hides the inherited property, in
// agreement with Properties.
PPropInfo TClassInfo::Find(const String& name) const {
    int guard = 0;
    for (const TClassInfo* c = this; c && guard < 64; c = c->Parent(), ++guard) {
        // The latest registration of a name wins within one class.
        for (auto it = c->OwnProps.rbegin(); it != c->OwnProps.rend(); ++it)
            if (SameText(it->Name, name)) return &*it;
    }
    return nullptr;
}

// Tries the exact type, then the cached answers, and last tests the registered classes with
// IsInstance. The deepest match wins: if a base of depth 1 and its child of depth 2 both match,
// the child is returned.
const TClassInfo* GetClassInfo(const TObject* instance) {
    if (!instance) return nullptr;
    TRegistry& r = Registry();
    const std::type_index type(typeid(*instance));
    std::vector<TClassInfo*> candidates;
    {
        std::lock_guard<std::mutex> g(r.Lock);
        if (auto it = r.ByType.find(type); it != r.ByType.end()) return it->second;
        if (auto it = r.Resolved.find(type); it != r.Resolved.end()) return it->second;
        // The candidates are copied out because Depth calls Parent, which takes the same
        // non-recursive mutex; doing that inside this block would deadlock.
        for (auto& [t, info] : r.ByType) candidates.push_back(info);
    }
    const TClassInfo* best = nullptr;
    int bestDepth = -1;
    for (TClassInfo* c : candidates) {
        if (!c->IsInstance(instance)) continue;
        int d = Depth(c);
        if (d > bestDepth) best = c, bestDepth = d;
    }
    std::lock_guard<std::mutex> g(r.Lock);
    // A nil result is cached too, so an object with no registered base is not scanned for again
    // until the registry changes.
    r.Resolved[type] = best;
    return best;
}

namespace {

// Load address of the module that contains the address, or nil when dladdr finds none. Two
// addresses lie in the same library when their bases are equal.
const void* LibraryBase(const void* address) {
    Dl_info info{};
    if (!address || !dladdr(address, &info)) return nullptr;
    return info.dli_fbase;
}

}  // namespace

// Drops the tables whose Home lies in the same loaded library as Address and returns how many
// went. Tables without a Home stay. PPropInfo and TClassInfo pointers into the dropped tables are
// dead afterwards, so callers must let go of them first.
int UnregisterPublishedOf(const void* Address) {
    const void* base = LibraryBase(Address);
    if (!base) return 0;
    TRegistry& r = Registry();
    std::lock_guard<std::mutex> g(r.Lock);
    std::vector<std::unique_ptr<TClassInfo>> kept;
    int gone = 0;
    for (auto& info : r.All) {
        if (info->Home && LibraryBase(info->Home) == base)
            ++gone;
        else
            kept.push_back(std::move(info));
    }
    // Keys of the going types are read on every rehash: the maps are made again from
    // what stays (the latest registration of a type wins, as when it was added).
    r.ByType.clear();
    r.Resolved.clear();
    // This assignment destroys the dropped tables, after both maps have stopped pointing at them.
    r.All = std::move(kept);
    // All keeps registration order, so the last surviving table of a type ends up in ByType. An
    // older one comes back into use if the newer one has just gone.
    for (auto& info : r.All) r.ByType[info->Type] = info.get();
    return gone;
}

const TClassInfo* FindClassInfo(const String& className) {
    TRegistry& r = Registry();
    std::lock_guard<std::mutex> g(r.Lock);
    for (auto& [t, info] : r.ByType)
        if (SameText(info->ClassName, className)) return info;
    return nullptr;
}

PPropInfo GetPropInfo(const TObject* instance, const String& propName) {
    const TClassInfo* c = GetClassInfo(instance);
    return c ? c->Find(propName) : nullptr;
}

std::vector<PPropInfo> GetPropList(const TObject* instance) {
    const TClassInfo* c = GetClassInfo(instance);
    return c ? c->Properties() : std::vector<PPropInfo>();
}

bool IsPublishedProp(const TObject* instance, const String& propName) {
    return GetPropInfo(instance, propName) != nullptr;
}

TTypeKind PropType(const TObject* instance, const String& propName) { return Need(instance, propName)->Kind; }

// ---------------------------------------------------------------------------
// Typed access.

Int64 GetOrdProp(TObject* instance, PPropInfo prop) {
    if (!IsOrdinalKind(prop->Kind) || !prop->GetOrd) RaiseType(prop);
    return prop->GetOrd(instance);
}

void SetOrdProp(TObject* instance, PPropInfo prop, Int64 value) {
    if (!IsOrdinalKind(prop->Kind) || !prop->GetOrd) RaiseType(prop);
    if (!prop->SetOrd) RaiseReadOnly(prop);
    prop->SetOrd(instance, value);
}

Int64 GetOrdProp(TObject* instance, const String& propName) { return GetOrdProp(instance, Need(instance, propName)); }
void SetOrdProp(TObject* instance, const String& propName, Int64 value) {
    SetOrdProp(instance, Need(instance, propName), value);
}

Int64 GetInt64Prop(TObject* instance, PPropInfo prop) { return GetOrdProp(instance, prop); }
void SetInt64Prop(TObject* instance, PPropInfo prop, Int64 value) { SetOrdProp(instance, prop, value); }

// Float and Currency properties are interchangeable here: whichever getter exists is used and its
// result converted.
double GetFloatProp(TObject* instance, PPropInfo prop) {
    if (prop->GetFloat) return prop->GetFloat(instance);
    if (prop->GetCurr) return prop->GetCurr(instance).ToDouble();
    RaiseType(prop);
}

void SetFloatProp(TObject* instance, PPropInfo prop, double value) {
    if (!prop->GetFloat && !prop->GetCurr) RaiseType(prop);
    if (prop->SetFloat)
        prop->SetFloat(instance, value);
    else if (prop->SetCurr)
        prop->SetCurr(instance, Currency(value));
    else
        RaiseReadOnly(prop);
}

double GetFloatProp(TObject* instance, const String& propName) { return GetFloatProp(instance, Need(instance, propName)); }
void SetFloatProp(TObject* instance, const String& propName, double value) {
    SetFloatProp(instance, Need(instance, propName), value);
}

// Prefers the Currency getter, so that a Currency value does not pass through a double on its way
// out.
Currency GetCurrProp(TObject* instance, PPropInfo prop) {
    if (prop->GetCurr) return prop->GetCurr(instance);
    if (prop->GetFloat) return Currency(prop->GetFloat(instance));
    RaiseType(prop);
}

void SetCurrProp(TObject* instance, PPropInfo prop, Currency value) {
    if (!prop->GetFloat && !prop->GetCurr) RaiseType(prop);
    if (prop->SetCurr)
        prop->SetCurr(instance, value);
    else if (prop->SetFloat)
        prop->SetFloat(instance, value.ToDouble());
    else
        RaiseReadOnly(prop);
}

String GetStrProp(TObject* instance, PPropInfo prop) {
    if (!prop->GetStr) RaiseType(prop);
    return prop->GetStr(instance);
}

void SetStrProp(TObject* instance, PPropInfo prop, const String& value) {
    if (!prop->GetStr) RaiseType(prop);
    if (!prop->SetStr) RaiseReadOnly(prop);
    // Only the short string kind with a positive MaxLength is cut to fit; other text is stored
    // whole.
    if (prop->Kind == tkString && prop->MaxLength > 0)
        prop->SetStr(instance, GbkTruncate(value, prop->MaxLength));
    else
        prop->SetStr(instance, value);
}

String GetStrProp(TObject* instance, const String& propName) { return GetStrProp(instance, Need(instance, propName)); }
void SetStrProp(TObject* instance, const String& propName, const String& value) {
    SetStrProp(instance, Need(instance, propName), value);
}

// A value with no name, or a property with no EnumType, comes back as its number, so the text is
// not empty.
String GetEnumProp(TObject* instance, PPropInfo prop) {
    Int64 v = GetOrdProp(instance, prop);
    if (prop->Kind != tkEnumeration) RaiseType(prop);
    if (!prop->EnumType) return IntToStr(v);
    String name = GetEnumName(*prop->EnumType, static_cast<Integer>(v));
    return name.empty() ? IntToStr(v) : name;
}

void SetEnumProp(TObject* instance, PPropInfo prop, const String& value) {
    if (prop->Kind != tkEnumeration) RaiseType(prop);
    Integer v = prop->EnumType ? GetEnumValue(*prop->EnumType, value) : -1;
    if (v < 0) RaiseElement(value);
    SetOrdProp(instance, prop, v);
}

String GetEnumProp(TObject* instance, const String& propName) { return GetEnumProp(instance, Need(instance, propName)); }
void SetEnumProp(TObject* instance, const String& propName, const String& value) {
    SetEnumProp(instance, Need(instance, propName), value);
}

// Bit i stands for the element with ordinal i. With names A, B, C from 0, the value 5 has bits 0
// and 2 and gives "[A,C]", or "A,C" without brackets. Unnamed elements appear as numbers.
String SetToString(PPropInfo prop, Int64 value, bool brackets) {
    String r;
    // Working unsigned lets bit 63 be tested like the others.
    const auto bits = static_cast<UInt64>(value);
    for (int i = 0; i < 64; ++i) {
        if (!(bits & (UInt64(1) << i))) continue;
        String name = prop->EnumType ? GetEnumName(*prop->EnumType, i) : String();
        if (name.empty()) name = IntToStr(i);
        if (!r.empty()) r += ',';
        r += name;
    }
    return brackets ? "[" + r + "]" : r;
}

// Reads text with or without brackets, split at commas or spaces: "[A, C]" with A = 0 and C = 2
// gives 1 + 4 = 5, and "[]" gives 0. An unknown name raises.
Int64 StringToSet(PPropInfo prop, const String& value) {
    UInt64 bits = 0;
    size_t p = 0;
    const size_t n = value.size();
    while (p < n && (value[p] == '[' || value[p] == ' ')) ++p;
    while (p < n) {
        size_t start = p;
        while (p < n && value[p] != ',' && value[p] != ' ' && value[p] != ']') ++p;
        String name = value.substr(start, p - start);
        while (p < n && (value[p] == ',' || value[p] == ' ' || value[p] == ']')) ++p;
        if (name.empty()) break;
        Integer v = prop->EnumType ? GetEnumValue(*prop->EnumType, name) : -1;
        // The element must fit the set's storage: with OrdSize 1, ordinal 7 is accepted and 8
        // raises. An OrdSize of 0 leaves just the limit of 64 bits.
        if (v < 0 || v >= 64 || (prop->OrdSize > 0 && prop->OrdSize < 8 && v >= prop->OrdSize * 8)) RaiseElement(name);
        bits |= UInt64(1) << v;
    }
    return static_cast<Int64>(bits);
}

String GetSetProp(TObject* instance, PPropInfo prop, bool brackets) {
    if (prop->Kind != tkSet) RaiseType(prop);
    return SetToString(prop, GetOrdProp(instance, prop), brackets);
}

void SetSetProp(TObject* instance, PPropInfo prop, const String& value) {
    if (prop->Kind != tkSet) RaiseType(prop);
    SetOrdProp(instance, prop, StringToSet(prop, value));
}

String GetSetProp(TObject* instance, const String& propName, bool brackets) {
    return GetSetProp(instance, Need(instance, propName), brackets);
}
void SetSetProp(TObject* instance, const String& propName, const String& value) {
    SetSetProp(instance, Need(instance, propName), value);
}

TObject* GetObjectProp(TObject* instance, PPropInfo prop) {
    if (prop->Kind != tkClass) RaiseType(prop);
    // The cast does no base-class adjustment, so the stored getter has to deliver the address of
    // the TObject part itself.
    return reinterpret_cast<TObject*>(static_cast<intptr_t>(GetOrdProp(instance, prop)));
}

void SetObjectProp(TObject* instance, PPropInfo prop, TObject* value) {
    if (prop->Kind != tkClass) RaiseType(prop);
    SetOrdProp(instance, prop, static_cast<Int64>(reinterpret_cast<intptr_t>(value)));
}

Variant GetVariantProp(TObject* instance, PPropInfo prop) {
    if (!prop->GetVar) RaiseType(prop);
    return prop->GetVar(instance);
}

void SetVariantProp(TObject* instance, PPropInfo prop, const Variant& value) {
    if (!prop->GetVar) RaiseType(prop);
    if (!prop->SetVar) RaiseReadOnly(prop);
    prop->SetVar(instance, value);
}

// ---------------------------------------------------------------------------
// Generic access.

Variant GetPropValue(TObject* instance, PPropInfo prop, bool preferStrings) {
    // Picks the narrower variant type where the value fits: 2147483647 becomes an Integer,
    // 2147483648 an Int64.
    auto integer = [](Int64 v) { return v >= INT32_MIN && v <= INT32_MAX ? Variant(static_cast<Integer>(v)) : Variant(v); };
    switch (prop->Kind) {
        case tkInteger:
        case tkChar:
        case tkWChar: return integer(GetOrdProp(instance, prop));
        case tkClass: return Variant(GetOrdProp(instance, prop));
        case tkEnumeration:
            if (preferStrings) return Variant(GetEnumProp(instance, prop));
            if (prop->EnumType == &BooleanEnumInfo()) return Variant(GetOrdProp(instance, prop) != 0);
            return integer(GetOrdProp(instance, prop));
        case tkSet:
            if (preferStrings) return Variant(GetSetProp(instance, prop));
            return integer(GetOrdProp(instance, prop));
        case tkFloat:
            // Currency and TDateTime share tkFloat with plain floats, so they are picked out first
            // to keep their own variant types.
            if (prop->IsCurrency()) return Variant(GetCurrProp(instance, prop));
            if (prop->TypeName == "TDateTime") return VarFromDateTime(GetFloatProp(instance, prop));
            if (prop->FloatType == ftSingle) return Variant(static_cast<float>(GetFloatProp(instance, prop)));
            return Variant(GetFloatProp(instance, prop));
        case tkString:
        case tkLString: return Variant(GetStrProp(instance, prop));
        case tkWString: return Variant::FromWideString(GetStrProp(instance, prop));
        case tkVariant: return GetVariantProp(instance, prop);
        case tkInt64: return Variant(GetOrdProp(instance, prop));
        default: RaiseType(prop);
    }
}

Variant GetPropValue(TObject* instance, const String& propName, bool preferStrings) {
    return GetPropValue(instance, Need(instance, propName), preferStrings);
}

void SetPropValue(TObject* instance, PPropInfo prop, const Variant& value) {
    // Truncates toward zero, so 3.9 becomes 3, then checks the property's bounds. The tests are
    // written so that NaN fails them. The second pair is needed because INT64_MAX rounds up to
    // 2^63 as a double, which would pass the first pair and overflow the cast.
    auto ranged = [&]() {
        double d = std::trunc(value.AsDouble());
        if (!(d >= static_cast<double>(prop->MinValue) && d <= static_cast<double>(prop->MaxValue)) ||
            !(d >= -9223372036854775808.0 && d < 9223372036854775808.0))
            throw ERangeError("Range check error");
        return static_cast<Int64>(d);
    };
    switch (prop->Kind) {
        case tkInteger:
        case tkChar:
        case tkWChar: SetOrdProp(instance, prop, ranged()); break;
        case tkInt64: {
            // Integers (and integer texts) are taken exactly, not through a double.
            Int64 v;
            // A double holds integers exactly only up to 2^53: 9007199254740993 would arrive as
            // 9007199254740992. Fractions and other texts still go through ranged.
            if (value.IsIntegerKind())
                SetOrdProp(instance, prop, value.AsInt64());
            else if (value.IsText() && TryStrToInt64(value.RawString(), v))
                SetOrdProp(instance, prop, v);
            else
                SetOrdProp(instance, prop, ranged());
            break;
        }
        case tkEnumeration:
            if (value.IsText())
                SetEnumProp(instance, prop, value.AsString());
            else if (value.VType() == varBoolean)
                SetOrdProp(instance, prop, value.AsBoolean() ? 1 : 0);
            else
                SetOrdProp(instance, prop, ranged());
            break;
        case tkSet:
            // An integer is taken as the bit mask itself; a Boolean is kept out of this path and
            // handled as text, like the remaining types.
            if (value.IsIntegerKind() && value.VType() != varBoolean)
                SetOrdProp(instance, prop, value.AsInt64());
            else
                SetSetProp(instance, prop, VarToStr(value));
            break;
        case tkFloat:
            if (prop->IsCurrency())
                SetCurrProp(instance, prop, value.AsCurrency());
            else
                SetFloatProp(instance, prop, value.AsDouble());
            break;
        case tkString:
        case tkLString:
        case tkWString: SetStrProp(instance, prop, VarToStr(value)); break;
        case tkVariant: SetVariantProp(instance, prop, value); break;
        // tkClass ends here as well: GetPropValue can read an object reference as a number, but
        // setting one takes SetObjectProp.
        default: RaiseType(prop);
    }
}

void SetPropValue(TObject* instance, const String& propName, const Variant& value) {
    SetPropValue(instance, Need(instance, propName), value);
}

// Asking for strings makes enumerations and sets come out by name rather than by number.
String GetPropAsText(TObject* instance, const String& propName) {
    return VarToStr(GetPropValue(instance, propName, true));
}

// The text goes in as a string variant, so SetPropValue chooses the conversion by the property's
// kind: names for enumerations and sets, numbers for ordinals and floats.
void SetPropAsText(TObject* instance, const String& propName, const String& text) {
    SetPropValue(instance, propName, Variant(text));
}
