// The form-stream filer: TReader and TWriter over a TStream in the binary property
// format of stored forms. A property is its name (a short string) and a value: a
// value-type byte followed by the value's bytes. Lists end with a vaNull byte.
//
// Published properties go through the property tables (TypInfo); a class whose
// stored form holds properties that are not published (or no longer exist) derives
// from TFilerDefinable and defines them in DefineProperties, with a read procedure
// that consumes the value.
#pragma once

#include "Classes.h"

// Malformed data raises EReadError (of the runtime).

enum TValueType : Byte {
    vaNull,
    vaList,
    vaInt8,
    vaInt16,
    vaInt32,
    vaExtended,
    vaString,
    vaIdent,
    vaFalse,
    vaTrue,
    vaBinary,
    vaSet,
    vaLString,
    vaNil,
    vaCollection,
    vaSingle,
    vaCurrency,
    vaDate,
    vaWString,
    vaInt64,
    vaUTF8String
};

class TFiler;
class TReader;
class TWriter;

using TReaderProc = TEvent<TReader*>;
using TWriterProc = TEvent<TWriter*>;

// An object that stores properties of its own beside the published ones.
class TFilerDefinable {
public:
    virtual ~TFilerDefinable() = default;
    // Calls Filer->DefineProperty for each such property.
    virtual void DefineProperties(TFiler* Filer) = 0;
};

class TFiler : public TObject {
public:
    explicit TFiler(TStream* Stream);
    TStream* GetStream() const { return FStream; }
    // ReadData runs when a reader meets the property; WriteData runs in a writer
    // when HasData is set.
    virtual void DefineProperty(const String& Name, TReaderProc ReadData, TWriterProc WriteData, bool HasData) = 0;

protected:
    TStream* FStream;
};

class TReader : public TFiler {
public:
    using TFiler::TFiler;

    void DefineProperty(const String& Name, TReaderProc ReadData, TWriterProc WriteData, bool HasData) override;

    // The next value type, without consuming it.
    TValueType NextValue();
    TValueType ReadValue();
    bool EndOfList() { return NextValue() == vaNull; }
    void ReadListBegin();
    void ReadListEnd();
    // A short string as the stream holds names: a length byte and the bytes.
    String ReadStr();

    Integer ReadInteger();
    Int64 ReadInt64();
    bool ReadBoolean();
    double ReadFloat();
    String ReadString();
    String ReadIdent();
    // A set's element names (the value-type marker included).
    std::vector<String> ReadSet();
    // Skips one value of any type.
    void SkipValue();

    // One property of Instance: its name and value. A published property is set by
    // name; any other is offered to Instance's DefineProperties; a property nobody
    // knows raises EReadError "Error reading <class>.<name>: Property <name> does
    // not exist" after its value has been skipped.
    void ReadProperty(TPersistent* Instance);
    // Properties until the end of the list (the end marker is consumed).
    void ReadProperties(TPersistent* Instance);

private:
    [[noreturn]] void InvalidValue();
    String FPropName;  // the property being offered to DefineProperties
    bool FPropHandled = false;
};

class TWriter : public TFiler {
public:
    using TFiler::TFiler;

    void DefineProperty(const String& Name, TReaderProc ReadData, TWriterProc WriteData, bool HasData) override;

    void WriteValue(TValueType Value);
    void WriteListBegin() { WriteValue(vaList); }
    void WriteListEnd() { WriteValue(vaNull); }
    void WriteStr(const String& Value);
    void WritePropName(const String& Name) { WriteStr(Name); }

    // The smallest integer form that holds Value.
    void WriteInteger(Int64 Value);
    void WriteBoolean(bool Value) { WriteValue(Value ? vaTrue : vaFalse); }
    void WriteFloat(double Value);
    void WriteString(const String& Value);
    void WriteIdent(const String& Ident);
    void WriteSet(const std::vector<String>& Elements);

    // The defined properties of Instance whose HasData is set.
    void WriteDefinedProperties(TPersistent* Instance);
};
