/*
 * Reads and writes an item's properties by name as Variants, in two ways. TPropValueObject treats
 * the instance as a TObject and goes through its property information, choosing the conversion by
 * the property's kind. TBusinessValueObject treats it as an interface pointer and passes
 * everything as text through IBusinessObject. Both take an untyped pointer, so the caller must
 * pair each class with the right sort of instance. Reading through property information turns
 * every C++ exception into Null, while the other three operations let exceptions out.
 */
#include "f_PropValue.h"

#include <cmath>

#include "DateTime.h"
#include "SysUtils.h"
#include "TypInfo.h"
#include "f_CommonIntf.h"
#include "f_ModuleUtils.h"

namespace {

// Exceptions from getters or conversions are left to GetValue, which turns them into Null.
Variant ReadProp(TObject* Obj, PPropInfo P) {
    switch (P->Kind) {
        case tkInteger:
        case tkEnumeration:
            return Variant(static_cast<Integer>(GetOrdProp(Obj, P)));
        case tkChar:
            return Variant(String(1, static_cast<char>(GetOrdProp(Obj, P))));
        case tkFloat: {
            Variant V;
            switch (P->FloatType) {
                case ftSingle: V = Variant(static_cast<float>(GetFloatProp(Obj, P))); break;
                // Currency has its own getter, so the amount does not pass through a double.
                case ftCurr: V = Variant(GetCurrProp(Obj, P)); break;
                default: V = Variant(GetFloatProp(Obj, P)); break;
            }
            // Dates share the float kind with plain numbers, so only the declared type name tells
            // them apart.
            if (SameText(P->TypeName, "TDateTime")) return VarFromDateTime(V.AsDouble());
            if (SameText(P->TypeName, "TDate")) {
                // The date alone, through its short text, as a plain real.
                String Text = DateToStr(V.AsDouble());
                // The text has no time of day, so 45413.75 comes back as 45413.
                return Variant(static_cast<double>(StrToDateEx(Text)));
            }
            return V;
        }
        case tkString:
        case tkLString:
        case tkWString:
            return Variant(GetStrProp(Obj, P));
        case tkClass:
            // References are pointer-sized: the whole address.
            return Variant(static_cast<Int64>(GetOrdProp(Obj, P)));
        default:
            return GetPropValue(Obj, P, false);
    }
}

bool IsBooleanType(PPropInfo P) { return SameText(P->TypeName, "Boolean"); }

}  // namespace

// Null can mean a nil object, an unknown or unreadable property, a getter that threw, or a value
// that is itself Null; the caller cannot tell which.
Variant TPropValueObject::GetValue(void* Instance, const String& PropName) {
    try {
        auto* Obj = static_cast<TObject*>(Instance);
        if (!Obj) return Null();
        PPropInfo P = GetPropInfo(Obj, PropName);
        if (!P || !P->IsReadable()) return Null();
        return ReadProp(Obj, P);
    } catch (...) {
        return Null();
    }
}

// A nil object and an unknown or unwritable property are ignored silently, but a failed conversion
// of Value raises to the caller.
void TPropValueObject::SetValue(void* Instance, const String& PropName, const Variant& Value) {
    auto* Obj = static_cast<TObject*>(Instance);
    if (!Obj) return;
    PPropInfo P = GetPropInfo(Obj, PropName);
    if (!P || !P->IsWritable()) return;
    // A field written straight is written only when the property also reads it.
    const bool FieldWriter = P->Writer == paField;
    // A property that stores into a field but reads through a getter, or from another field, is
    // left unchanged without an error.
    if (FieldWriter && !(P->Reader == paField && P->ReadField == P->WriteField)) return;
    const bool IndexedSetter = P->Writer == paMethod && P->HasIndex;
    // Null (and, for fields, Empty) count as 0 for numbers.
    auto ZeroDefault = [&](bool TextToo) {
        // With an indexed setter, Null is not replaced by 0 and goes on to the Variant's own
        // conversion.
        if (Value.IsNull()) return !IndexedSetter;
        if (!FieldWriter) return false;
        if (Value.IsEmpty()) return true;
        // Only the ordinal case passes TextToo: an empty text stores 0 in an integer field, but
        // for a float or currency field it goes to the conversion.
        return TextToo && Value.IsText() && Value.RawString().empty();
    };
    switch (P->Kind) {
        case tkInteger:
        case tkEnumeration:
        case tkInt64: {
            Int64 N = ZeroDefault(true) ? 0 : Value.AsInteger();
            // A Boolean holds only 0 or 1 here: any other ordinal stores True.
            if (IsBooleanType(P)) N = N != 0 ? 1 : 0;
            SetOrdProp(Obj, P, N);
            return;
        }
        case tkChar: {
            String S = VarToStr(Value);
            // Only the first byte is stored. The unsigned cast keeps high bytes positive: 0xE4
            // gives 228, not -28.
            SetOrdProp(Obj, P, S.empty() ? 0 : static_cast<unsigned char>(S[0]));
            return;
        }
        case tkFloat:
            if (P->FloatType == ftCurr) {
                SetCurrProp(Obj, P, ZeroDefault(false) ? Currency() : Value.AsCurrency());
            } else {
                double D = ZeroDefault(false) ? 0.0 : Value.AsDouble();
                // Comp holds whole numbers. In the default rounding mode halves go to the even
                // neighbour: 2.5 becomes 2 and 3.5 becomes 4.
                if (P->FloatType == ftComp) D = std::nearbyint(D);
                SetFloatProp(Obj, P, D);
            }
            return;
        case tkString:
        case tkLString:
        case tkWString:
            SetStrProp(Obj, P, Value.AsString());
            return;
        case tkClass:
            // Takes the address in the form ReadProp returns it, in 64 bits so that none of it is
            // cut off.
            SetOrdProp(Obj, P, Value.AsInt64());
            return;
        case tkVariant:
            SetVariantProp(Obj, P, Value);
            return;
        default:
            return;  // sets, methods, interfaces, arrays and records stay as they are
    }
}

namespace {
IntfPtr<IBusinessObject> AsBusinessObject(void* Instance) {
    // Raises EIntfCastError for a nil item or one that is no business record.
    return IntfCast<IBusinessObject>(static_cast<IInterface*>(Instance));
}
}  // namespace

// The result is text whatever the property's type, and a failed interface cast reaches the caller
// instead of becoming Null.
Variant TBusinessValueObject::GetValue(void* Instance, const String& PropName) {
    IntfPtr<IBusinessObject> Item = AsBusinessObject(Instance);
    String Text;
    Item->GetTextByName(PropName, Text);
    return Variant::FromWideString(std::move(Text));
}

void TBusinessValueObject::SetValue(void* Instance, const String& PropName, const Variant& Value) {
    IntfPtr<IBusinessObject> Item = AsBusinessObject(Instance);
    // Value is turned into text here; making sense of that text is left to the record.
    Item->SetTextByName(PropName, Value.AsString());
}
