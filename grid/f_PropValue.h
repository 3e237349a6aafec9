// Value objects: how the grid reads one named value of a row item it knows only as a
// raw pointer. TPropValueObject reads the published properties of a TObject through
// the property tables; TBusinessValueObject reads the fields of a business record
// (an IInterface* made by InterfaceToPointer) through IBusinessObject. Neither keeps
// the item or counts a reference on it.
#pragma once

#include "System.h"
#include "Variants.h"

struct IPropValueObject : IInterface {
    TALVENOR_INTERFACE(IPropValueObject, IInterface, "{31ACC698-F3CB-48B9-8622-B92BE66523DE}")
    virtual Variant GetValue(void* Instance, const String& PropName) = 0;
    virtual void SetValue(void* Instance, const String& PropName, const Variant& Value) = 0;
};

// Instance is a TObject*. GetValue never raises: a missing property, a nil instance
// or a failing read give Null. Integers, enumerations and Booleans read as 32-bit
// integers, characters as one-character text, reals by their type (a "TDateTime"
// property as a date, a "TDate" property as the date alone in a plain double, a
// Currency as a Currency), texts as 8-bit text, object references as a 64-bit integer.
// SetValue leaves missing and read-only properties alone and lets a value that does
// not convert raise the variant's conversion error (nothing is written then).
class TPropValueObject : public TInterfacedObjectT<IPropValueObject> {
public:
    Variant GetValue(void* Instance, const String& PropName) override;
    void SetValue(void* Instance, const String& PropName, const Variant& Value) override;
};

// Instance is the IInterface* of a business record. GetValue gives the field's text
// as wide text (never Null; an empty or missing field is the empty text). A nil
// instance or one that is no business record raises EIntfCastError; the record's own
// exceptions pass through.
class TBusinessValueObject : public TInterfacedObjectT<IPropValueObject> {
public:
    Variant GetValue(void* Instance, const String& PropName) override;
    void SetValue(void* Instance, const String& PropName, const Variant& Value) override;
};
