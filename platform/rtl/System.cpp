/*
 * Turns run-time type information into readable class names and GUIDs into text and back, and
 * holds the object release and standard throws declared in the header. StringToGUID leaves parsing
 * to TryStringToGUID and adds only the exception.
 */
#include "System.h"

#include <cxxabi.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <memory>

String DemangledClassName(const std::type_info& ti) {
    int status = 0;
    // __cxa_demangle returns a malloc buffer, so the deleter must be std::free.
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(ti.name(), nullptr, nullptr, &status),
                                                std::free);
    String s = (status == 0 && name) ? String(name.get()) : String(ti.name());
    // Keep the class's own name, as the class library gives it.
    auto lt = s.find('<');
    // Searching back from the first '<' skips qualifiers inside template arguments:
    // "a::TBox<b::TItem>" gives "TBox<b::TItem>".
    auto colon = s.rfind("::", lt == String::npos ? String::npos : lt);
    if (colon != String::npos) s = s.substr(colon + 2);
    return s;
}

void TObject::Free() {
    BeforeDestruction();
    delete this;
}

void Abort() { throw EAbort("Operation aborted"); }

void RaiseIntfCastError() { throw EIntfCastError("Interface not supported"); }

String GUIDToString(const TGUID& g) {
    char buf[40];
    std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", g.D1, g.D2, g.D3, g.D4[0],
                  g.D4[1], g.D4[2], g.D4[3], g.D4[4], g.D4[5], g.D4[6], g.D4[7]);
    return buf;
}

bool TryStringToGUID(const String& s, TGUID& out) {
    // 32 digits, 4 dashes and 2 braces; checking first keeps every s[i] below in range.
    if (s.size() != 38) return false;
    char buf[39];
    for (size_t i = 0; i < 38; ++i) {
        char c = s[i];
        bool dash = (i == 9 || i == 14 || i == 19 || i == 24);
        if (i == 0) {
            if (c != '{') return false;
        } else if (i == 37) {
            if (c != '}') return false;
        } else if (dash) {
            if (c != '-') return false;
        } else if (!std::isxdigit(static_cast<unsigned char>(c))) {
            return false;
        }
        buf[i] = c;
    }
    buf[38] = 0;
    // The loop has ruled out everything MakeGUID throws on, and out stays untouched when parsing
    // fails.
    out = MakeGUID(buf);
    return true;
}

TGUID StringToGUID(const String& s) {
    TGUID g;
    if (!TryStringToGUID(s, g)) throw EConvertError("'" + s + "' is not a valid GUID value");
    return g;
}
