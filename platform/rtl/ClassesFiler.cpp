/*
 * Reads and writes component data as tagged values: a one-byte TValueType, then a payload whose
 * layout the tag decides. TReader checks tags and lengths as it goes and raises EReadError on a
 * mismatch, while TWriter picks the tag that suits the value. ReadProperty matches a stored name
 * first against the instance's property info and then against what its DefineProperties offers.
 * That same DefineProperties call serves the writer, so one description covers both directions.
 */
#include "ClassesFiler.h"

#include <cmath>
#include <cstring>

#include "SysUtils.h"
#include "TypInfo.h"

namespace {

// The stream's numbers are little-endian, as the original's were.
template <class T>
T ReadLE(TStream* S) {
    Byte b[sizeof(T)];
    S->ReadBuffer(b, sizeof b);
    // Assembled unsigned, so that shifting into the top bit is harmless; the final cast restores
    // the sign. Bytes FE FF read as int16_t give 0xFFFE, that is -2.
    std::make_unsigned_t<T> v = 0;
    for (size_t i = 0; i < sizeof(T); ++i) v |= static_cast<std::make_unsigned_t<T>>(b[i]) << (8 * i);
    return static_cast<T>(v);
}

template <class T>
void WriteLE(TStream* S, T Value) {
    Byte b[sizeof(T)];
    auto v = static_cast<std::make_unsigned_t<T>>(Value);
    for (size_t i = 0; i < sizeof(T); ++i) b[i] = static_cast<Byte>(v >> (8 * i));
    S->WriteBuffer(b, sizeof b);
}

// The 80-bit extended real: sign and 15-bit exponent over a 64-bit mantissa whose
// integer bit is explicit.
double DecodeExtended(const Byte* b) {
    // For 1.0 the mantissa is 2^63 and the exponent 16383, so ldexp scales 2^63 by 2^-63. The
    // shift in the 0x7FFF case drops the explicit integer bit, leaving zero for infinity and
    // anything else for NaN.
    uint64_t mant = 0;
    for (int i = 0; i < 8; ++i) mant |= static_cast<uint64_t>(b[i]) << (8 * i);
    int se = b[8] | (b[9] << 8);
    bool neg = (se & 0x8000) != 0;
    int exp = se & 0x7FFF;
    double v;
    if (exp == 0 && mant == 0)
        v = 0.0;
    else if (exp == 0x7FFF)
        v = (mant << 1) == 0 ? HUGE_VAL : NAN;
    else
        v = std::ldexp(static_cast<double>(mant), exp - 16383 - 63);
    return neg ? -v : v;
}

void EncodeExtended(double Value, Byte* b) {
    std::memset(b, 0, 10);
    // signbit also sees the sign of -0.0, which a comparison with zero would miss.
    bool neg = std::signbit(Value);
    double a = std::fabs(Value);
    uint64_t mant = 0;
    int exp = 0;
    if (std::isnan(a)) {
        exp = 0x7FFF;
        mant = 0xC000000000000000ull;
    } else if (std::isinf(a)) {
        exp = 0x7FFF;
        mant = 0x8000000000000000ull;
    } else if (a != 0.0) {
        int e;
        double m = std::frexp(a, &e);  // a = m * 2^e, 0.5 <= m < 1
        // Since m is at least 0.5, m * 2^64 always has the top bit set, which is the explicit
        // integer bit. For 1.0, frexp gives m = 0.5 and e = 1, hence mantissa 2^63 and exponent
        // 16383.
        mant = static_cast<uint64_t>(std::ldexp(m, 64));
        exp = e - 1 + 16383;
    }
    for (int i = 0; i < 8; ++i) b[i] = static_cast<Byte>(mant >> (8 * i));
    int se = exp | (neg ? 0x8000 : 0);
    b[8] = static_cast<Byte>(se);
    b[9] = static_cast<Byte>(se >> 8);
}

String ReadBytes(TStream* S, Int64 Count) {
    if (Count < 0) throw EReadError("Invalid string length");
    // Checked before the string is allocated, so a corrupt length cannot request more memory than
    // the stream has bytes left.
    if (Count > S->GetSize() - S->GetPosition()) throw EReadError("Stream read error");
    String r(static_cast<size_t>(Count), '\0');
    if (Count > 0) S->ReadBuffer(r.data(), Count);
    return r;
}

}  // namespace

TFiler::TFiler(TStream* Stream) : FStream(Stream) {
    if (!Stream) throw EReadError("No stream to file");
}

// ---------------------------------------------------------------------------
// TReader

void TReader::InvalidValue() { throw EReadError("Invalid property value"); }

TValueType TReader::ReadValue() {
    Byte b = ReadLE<Byte>(FStream);
    if (b > vaUTF8String) InvalidValue();
    return static_cast<TValueType>(b);
}

// Peeks at the tag by reading it and stepping back one byte, so the stream must be able to seek.
TValueType TReader::NextValue() {
    TValueType v = ReadValue();
    FStream->Seek(-1, soCurrent);
    return v;
}

void TReader::ReadListBegin() {
    if (ReadValue() != vaList) InvalidValue();
}

void TReader::ReadListEnd() {
    if (ReadValue() != vaNull) InvalidValue();
}

// A bare short string: one length byte and then the characters, with no tag. Property names and
// set elements are stored this way.
String TReader::ReadStr() { return ReadBytes(FStream, ReadLE<Byte>(FStream)); }

// Accepts each integer width, whichever the writer chose, and sign-extends it: a vaInt8 payload of
// FF gives -1.
Int64 TReader::ReadInt64() {
    switch (ReadValue()) {
        case vaInt8: return ReadLE<int8_t>(FStream);
        case vaInt16: return ReadLE<int16_t>(FStream);
        case vaInt32: return ReadLE<int32_t>(FStream);
        case vaInt64: return ReadLE<int64_t>(FStream);
        default: InvalidValue();
    }
}

Integer TReader::ReadInteger() {
    Int64 v = ReadInt64();
    if (v < INT32_MIN || v > INT32_MAX) InvalidValue();
    return static_cast<Integer>(v);
}

bool TReader::ReadBoolean() {
    switch (ReadValue()) {
        case vaTrue: return true;
        case vaFalse: return false;
        default: InvalidValue();
    }
}

double TReader::ReadFloat() {
    // Only peeks, because the integer cases hand over to ReadInt64, which must read the tag
    // itself; the two real cases consume it first.
    switch (NextValue()) {
        case vaExtended: {
            ReadValue();
            Byte b[10];
            FStream->ReadBuffer(b, sizeof b);
            return DecodeExtended(b);
        }
        case vaSingle: {
            ReadValue();
            uint32_t bits = ReadLE<uint32_t>(FStream);
            float f;
            std::memcpy(&f, &bits, sizeof f);
            return f;
        }
        case vaInt8:
        case vaInt16:
        case vaInt32:
        case vaInt64: return static_cast<double>(ReadInt64());
        default: InvalidValue();
    }
}

String TReader::ReadString() {
    switch (ReadValue()) {
        case vaString: return ReadBytes(FStream, ReadLE<Byte>(FStream));
        case vaLString:
        // The length is a signed 32-bit number; a negative one is refused by ReadBytes.
        case vaUTF8String: return ReadBytes(FStream, ReadLE<int32_t>(FStream));
        default: InvalidValue();
    }
}

// The four reserved words have tags of their own and carry no text, mirroring WriteIdent.
String TReader::ReadIdent() {
    switch (ReadValue()) {
        case vaIdent: return ReadStr();
        case vaFalse: return "False";
        case vaTrue: return "True";
        case vaNil: return "nil";
        case vaNull: return "Null";
        default: InvalidValue();
    }
}

std::vector<String> TReader::ReadSet() {
    if (ReadValue() != vaSet) InvalidValue();
    std::vector<String> r;
    for (;;) {
        String s = ReadStr();
        // An empty name ends the set; there is no count in front.
        if (s.empty()) break;
        r.push_back(std::move(s));
    }
    return r;
}

// Moves past one whole value, nested lists included, without interpreting it. The plain seeks may
// run beyond the end of the data, which the position check at the bottom turns into an error.
void TReader::SkipValue() {
    switch (ReadValue()) {
        case vaNull:
        case vaFalse:
        case vaTrue:
        case vaNil: break;
        case vaList:
            while (!EndOfList()) SkipValue();
            ReadListEnd();
            break;
        case vaInt8: FStream->Seek(1, soCurrent); break;
        case vaInt16: FStream->Seek(2, soCurrent); break;
        case vaInt32:
        case vaSingle: FStream->Seek(4, soCurrent); break;
        case vaInt64:
        case vaCurrency:
        case vaDate: FStream->Seek(8, soCurrent); break;
        case vaExtended: FStream->Seek(10, soCurrent); break;
        case vaString:
        case vaIdent: ReadBytes(FStream, ReadLE<Byte>(FStream)); break;
        case vaLString:
        case vaUTF8String:
        case vaBinary: ReadBytes(FStream, ReadLE<int32_t>(FStream)); break;
        // The length counts two-byte characters; widening to Int64 before doubling keeps a large
        // length from overflowing.
        case vaWString: ReadBytes(FStream, Int64(ReadLE<int32_t>(FStream)) * 2); break;
        case vaSet:
            while (!ReadStr().empty()) {
            }
            break;
        case vaCollection:
            while (!EndOfList()) {
                // An item may start with an integer before its list of properties; it is skipped
                // like any other value.
                if (NextValue() >= vaInt8 && NextValue() <= vaInt32) SkipValue();
                ReadListBegin();
                while (!EndOfList()) {
                    ReadStr();
                    SkipValue();
                }
                ReadListEnd();
            }
            ReadListEnd();
            break;
    }
    if (FStream->GetPosition() > FStream->GetSize()) throw EReadError("Stream read error");
}

void TReader::DefineProperty(const String& Name, TReaderProc ReadData, TWriterProc, bool) {
    // The reader offers one stored name at a time, so calls for other names are ignored, and after
    // a match further calls do nothing.
    if (FPropHandled || !ReadData || !SameText(Name, FPropName)) return;
    FPropHandled = true;
    ReadData(this);
}

// On entry the stream stands at a property name. Properties that are missing, read-only or of a
// kind not handled in the switch fall through to DefineProperties with the value still unread.
void TReader::ReadProperty(TPersistent* Instance) {
    String name = ReadStr();
    if (PPropInfo p = GetPropInfo(Instance, name); p && p->IsWritable()) {
        switch (p->Kind) {
            case tkInteger:
            case tkChar:
            case tkInt64: SetOrdProp(Instance, p, ReadInt64()); return;
            case tkEnumeration:
                if (p->EnumType == &BooleanEnumInfo())
                    SetOrdProp(Instance, p, ReadBoolean() ? 1 : 0);
                else
                    SetEnumProp(Instance, p, ReadIdent());
                return;
            case tkSet: {
                String text;
                // Joins the names with commas, so akLeft and akTop become "akLeft,akTop" for
                // SetSetProp.
                for (const String& e : ReadSet()) text += (text.empty() ? "" : ",") + e;
                SetSetProp(Instance, p, text);
                return;
            }
            case tkString:
            case tkLString:
            case tkWString: SetStrProp(Instance, p, ReadString()); return;
            case tkFloat: SetFloatProp(Instance, p, ReadFloat()); return;
            default: break;
        }
    }
    FPropName = name;
    FPropHandled = false;
    Int64 start = FStream->GetPosition();
    // The cast yields null for a null Instance or a class without defined properties, and the name
    // then counts as unknown.
    if (auto* d = dynamic_cast<TFilerDefinable*>(Instance)) d->DefineProperties(this);
    bool handled = FPropHandled;
    FPropName.clear();
    FPropHandled = false;
    if (handled) return;
    // Keep the stream in step so that the caller may go on after the error.
    FStream->SetPosition(start);
    // Once this has skipped the value, the stream stands at the next property name when the error
    // is raised.
    SkipValue();
    String cls = Instance ? Instance->ClassName() : String("nil");
    throw EReadError("Error reading " + cls + "." + name + ": Property " + name + " does not exist");
}

void TReader::ReadProperties(TPersistent* Instance) {
    while (!EndOfList()) ReadProperty(Instance);
    ReadListEnd();
}

// ---------------------------------------------------------------------------
// TWriter

void TWriter::WriteValue(TValueType Value) { WriteLE<Byte>(FStream, Value); }

void TWriter::WriteStr(const String& Value) {
    // The length has to fit in a single byte.
    if (Value.size() > 255) throw EWriteError("String too long for a short string");
    WriteLE<Byte>(FStream, static_cast<Byte>(Value.size()));
    FStream->WriteBuffer(Value.data(), static_cast<Int64>(Value.size()));
}

// Uses the narrowest tag that holds the value: 127 goes out as vaInt8, 200 as vaInt16. ReadInt64
// accepts them all.
void TWriter::WriteInteger(Int64 Value) {
    if (Value >= INT8_MIN && Value <= INT8_MAX) {
        WriteValue(vaInt8);
        WriteLE<int8_t>(FStream, static_cast<int8_t>(Value));
    } else if (Value >= INT16_MIN && Value <= INT16_MAX) {
        WriteValue(vaInt16);
        WriteLE<int16_t>(FStream, static_cast<int16_t>(Value));
    } else if (Value >= INT32_MIN && Value <= INT32_MAX) {
        WriteValue(vaInt32);
        WriteLE<int32_t>(FStream, static_cast<int32_t>(Value));
    } else {
        WriteValue(vaInt64);
        WriteLE<int64_t>(FStream, Value);
    }
}

// Always the ten-byte form; its 64-bit mantissa holds a double's 53 bits without loss.
void TWriter::WriteFloat(double Value) {
    WriteValue(vaExtended);
    Byte b[10];
    EncodeExtended(Value, b);
    FStream->WriteBuffer(b, sizeof b);
}

void TWriter::WriteString(const String& Value) {
    // 255 characters still fit the one-byte length; 256 need the 32-bit one.
    if (Value.size() <= 255) {
        WriteValue(vaString);
        WriteStr(Value);
    } else {
        WriteValue(vaLString);
        WriteLE<int32_t>(FStream, static_cast<int32_t>(Value.size()));
        FStream->WriteBuffer(Value.data(), static_cast<Int64>(Value.size()));
    }
}

// The reserved words match without regard to case, so "TRUE" is read back as "True".
void TWriter::WriteIdent(const String& Ident) {
    if (SameText(Ident, "False"))
        WriteValue(vaFalse);
    else if (SameText(Ident, "True"))
        WriteValue(vaTrue);
    else if (SameText(Ident, "nil"))
        WriteValue(vaNil);
    else if (SameText(Ident, "Null"))
        WriteValue(vaNull);
    else {
        WriteValue(vaIdent);
        WriteStr(Ident);
    }
}

void TWriter::WriteSet(const std::vector<String>& Elements) {
    WriteValue(vaSet);
    for (const String& e : Elements) WriteStr(e);
    // The empty string is the end mark ReadSet looks for, so no element may itself be empty.
    WriteStr(String());
}

// The name must precede the value, as ReadProperty expects. With HasData false nothing is written,
// not even the name.
void TWriter::DefineProperty(const String& Name, TReaderProc, TWriterProc WriteData, bool HasData) {
    if (!HasData || !WriteData) return;
    WritePropName(Name);
    WriteData(this);
}

void TWriter::WriteDefinedProperties(TPersistent* Instance) {
    // The instance calls back into DefineProperty above for each extra property; a class that is
    // not a TFilerDefinable writes nothing.
    if (auto* d = dynamic_cast<TFilerDefinable*>(Instance)) d->DefineProperties(this);
}
