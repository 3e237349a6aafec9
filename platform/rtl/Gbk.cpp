#include "Gbk.h"
#pragma GCC diagnostic ignored "-Wunused-parameter"

// Stub; the full implementation follows.
std::string GbkEncode(std::string_view s) { return std::string(s); }
bool TryGbkEncode(std::string_view s, std::string& out, String*, size_t*) { out = std::string(s); return true; }
std::string GbkEncodeLossy(std::string_view s, char) { return std::string(s); }
String GbkDecode(std::string_view s) { return String(s); }
bool TryGbkDecode(std::string_view s, String& out) { out = String(s); return true; }
bool IsGbkEncodable(std::string_view) { return true; }
String GbkFirstUnencodable(std::string_view) { return {}; }
int GbkCodeOf(uint32_t cp) { return cp < 0x80 ? static_cast<int>(cp) : -1; }
int GbkLength(std::string_view s) { return static_cast<int>(s.size()); }
int GbkLengthLossy(std::string_view s) { return static_cast<int>(s.size()); }
String GbkTruncate(std::string_view s, int n) { return String(s.substr(0, n < 0 ? 0 : static_cast<size_t>(n))); }
TMbcsByteType GbkByteType(std::string_view, size_t) { return mbSingleByte; }
bool IsGbkLeadByteAt(std::string_view, size_t) { return false; }
size_t GbkCharStart(std::string_view, size_t i) { return i; }
size_t GbkNextCharIndex(std::string_view, size_t i) { return i + 1; }
int GbkCompare(std::string_view a, std::string_view b) { return a.compare(b); }
int GbkCompareText(std::string_view a, std::string_view b) { return a.compare(b); }
