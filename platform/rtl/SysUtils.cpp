/*
 * Works on text byte by byte, reads and writes numbers, and answers file questions through the
 * system. Pos, PosEx and StringReplace share Find, which counts from 0; the first two turn its
 * result into a 1-based position, with npos becoming 0. The raising, default and Try forms of
 * number reading rest on ParseInt or ParseFloat, which write their result only on success. Float
 * routines called without settings read the shared FormatSettings, so a change there alters which
 * texts they accept. File routines report failure by false, -1 or an empty text rather than by
 * raising.
 */
#include "SysUtils.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace {

// The cast matters where char is signed: a UTF-8 byte such as 0xE4 would be negative there and
// count as blank, and trimming would eat into characters.
inline bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }
// Bytes from 0x80 up fall outside the range test, so folding one byte at a time leaves multi-byte
// characters whole.
inline char Upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
inline char Lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

// First position (0-based) of Pat in S at or after From, ASCII letters folded when Fold.
size_t Find(std::string_view s, std::string_view pat, size_t from, bool fold) {
    // This test also keeps the subtraction for last from wrapping round. An empty pattern is
    // reported as not found, which callers that see it otherwise handle themselves.
    if (pat.empty() || pat.size() > s.size()) return String::npos;
    if (!fold) return s.find(pat, from);
    const size_t last = s.size() - pat.size();
    const char first = Upper(pat[0]);
    // A From beyond last skips the loop and gives npos, so callers may pass a position at the very
    // end of S.
    for (size_t i = from; i <= last; ++i) {
        // Comparing the folded first byte beforehand spares the inner loop at positions that
        // cannot match.
        if (Upper(s[i]) != first) continue;
        size_t k = 1;
        while (k < pat.size() && Upper(s[i + k]) == Upper(pat[k])) ++k;
        if (k == pat.size()) return i;
    }
    return String::npos;
}

}  // namespace

// ---------------------------------------------------------------------------
// Text.

String Trim(const String& s) {
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    if (b == 0 && e == s.size()) return s;
    return s.substr(b, e - b);
}

String TrimLeft(const String& s) {
    size_t b = 0;
    while (b < s.size() && IsBlank(s[b])) ++b;
    return b == 0 ? s : s.substr(b);
}

String TrimRight(const String& s) {
    // The end is tested before s[e - 1] is read, so an all-blank text stops at 0 and gives the
    // empty text.
    size_t e = s.size();
    while (e > 0 && IsBlank(s[e - 1])) --e;
    return e == s.size() ? s : s.substr(0, e);
}

String UpperCase(const String& s) {
    String r = s;
    for (char& c : r) c = Upper(c);
    return r;
}

String LowerCase(const String& s) {
    String r = s;
    for (char& c : r) c = Lower(c);
    return r;
}

String AnsiUpperCase(const String& s) { return UpperCase(s); }
String AnsiLowerCase(const String& s) { return LowerCase(s); }

bool SameText(const String& a, const String& b) {
    // Folding never changes the number of bytes, so texts of different length cannot be equal.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i] != b[i] && Upper(a[i]) != Upper(b[i])) return false;
    return true;
}

bool AnsiSameText(const String& a, const String& b) { return SameText(a, b); }
// Order comes from the GBK comparison while SameText looks at the UTF-8 bytes, so a list sorted
// with this must be searched with the same comparison.
int CompareText(const String& a, const String& b) { return GbkCompareText(a, b); }
int CompareStr(const String& a, const String& b) { return GbkCompare(a, b); }
int AnsiCompareText(const String& a, const String& b) { return GbkCompareText(a, b); }
int AnsiCompareStr(const String& a, const String& b) { return GbkCompare(a, b); }
bool SameStr(const String& a, const String& b) { return a == b; }

int Pos(const String& substr, const String& s) {
    size_t p = Find(s, substr, 0, false);
    return p == String::npos ? 0 : static_cast<int>(p) + 1;
}

int AnsiPos(const String& substr, const String& s) { return Pos(substr, s); }

int PosEx(const String& substr, const String& s, int offset) {
    // An Offset of 0 or less would wrap when cast to size_t, so it is refused before the
    // conversion; an Offset past the last byte gives 0.
    if (offset < 1 || static_cast<size_t>(offset) > s.size()) return 0;
    size_t p = Find(s, substr, static_cast<size_t>(offset - 1), false);
    return p == String::npos ? 0 : static_cast<int>(p) + 1;
}

String Copy(const String& s, int index, int count) {
    if (count <= 0) return {};
    // Raising Index to 1 does not shorten Count: Copy("abcd", -1, 2) gives "ab".
    if (index < 1) index = 1;
    size_t start = static_cast<size_t>(index - 1);
    // substr throws when its start lies past the end, so that case is answered here. A Count that
    // is too long needs no test, as substr cuts it: Copy("abc", 2, 9) gives "bc".
    if (start >= s.size()) return {};
    return s.substr(start, static_cast<size_t>(count));
}

String Copy(const String& s, int index) { return Copy(s, index, INT_MAX); }

void Delete(String& s, int index, int count) {
    // An Index outside 1..size leaves S untouched, and the test also keeps erase from throwing. A
    // Count reaching past the end removes just what is there.
    if (index < 1 || count <= 0 || static_cast<size_t>(index) > s.size()) return;
    s.erase(static_cast<size_t>(index - 1), static_cast<size_t>(count));
}

void Insert(const String& source, String& s, int index) {
    if (index < 1) index = 1;
    size_t at = static_cast<size_t>(index - 1);
    // std::string::insert throws for a position past the end; clamping turns that case into an
    // append.
    if (at > s.size()) at = s.size();
    s.insert(at, source);
}

// Copies the stretches between matches and puts the new text in place of each match. The search
// always runs on the source and never on the result, so a NewPattern that contains OldPattern
// cannot loop. Matches do not overlap: replacing every "aa" in "aaa" by "b" finds one at 0, goes
// on from 2, finds no more and gives "ba".
String StringReplace(const String& s, const String& oldPattern, const String& newPattern, TReplaceFlags flags) {
    // An empty pattern has no extent to step over, so it is answered before the search.
    if (oldPattern.empty()) return s;
    const bool fold = flags.Contains(rfIgnoreCase);
    const bool all = flags.Contains(rfReplaceAll);
    size_t p = Find(s, oldPattern, 0, fold);
    if (p == String::npos) return s;
    String r;
    // Makes room for the growth of one replacement; with more of them the string grows as needed.
    r.reserve(s.size() + (newPattern.size() > oldPattern.size() ? newPattern.size() - oldPattern.size() : 0));
    size_t from = 0;
    while (p != String::npos) {
        r.append(s, from, p - from);
        r += newPattern;
        from = p + oldPattern.size();
        if (!all) break;
        p = Find(s, oldPattern, from, fold);
    }
    // Adds what follows the last match, which is also how the rest survives when only the first
    // match is replaced.
    r.append(s, from, String::npos);
    return r;
}

// A negative Count cast to size_t would be an enormous length, hence the test before the cast.
String StringOfChar(char c, int count) { return count > 0 ? String(static_cast<size_t>(count), c) : String(); }

String DupeString(const String& s, int count) {
    String r;
    if (count <= 0) return r;
    r.reserve(s.size() * static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) r += s;
    return r;
}

String LeftStr(const String& s, int count) { return count <= 0 ? String() : s.substr(0, static_cast<size_t>(count)); }

String RightStr(const String& s, int count) {
    if (count <= 0) return {};
    size_t n = static_cast<size_t>(count);
    // The comparison comes first because size minus n would wrap for a Count longer than the text.
    return n >= s.size() ? s : s.substr(s.size() - n);
}

String MidStr(const String& s, int start, int count) { return Copy(s, start, count); }

bool AnsiStartsText(const String& subText, const String& text) {
    // The length test must precede substr: it ensures that a prefix of that size exists, and in
    // AnsiEndsText it keeps the start position from wrapping.
    return subText.size() <= text.size() && SameText(text.substr(0, subText.size()), subText);
}

bool AnsiEndsText(const String& subText, const String& text) {
    return subText.size() <= text.size() && SameText(text.substr(text.size() - subText.size()), subText);
}

bool AnsiContainsText(const String& text, const String& subText) {
    // Find gives npos for an empty pattern, so the rule that every text contains the empty one is
    // stated here. Pos, by contrast, gives 0 for it.
    return subText.empty() || Find(text, subText, 0, true) != String::npos;
}

bool AnsiStartsStr(const String& subText, const String& text) { return text.starts_with(subText); }
bool AnsiEndsStr(const String& subText, const String& text) { return text.ends_with(subText); }
bool AnsiContainsStr(const String& text, const String& subText) {
    return subText.empty() || text.find(subText) != String::npos;
}

String AnsiReplaceStr(const String& text, const String& fromText, const String& toText) {
    return StringReplace(text, fromText, toText, rfReplaceAll);
}

String AnsiReplaceText(const String& text, const String& fromText, const String& toText) {
    return StringReplace(text, fromText, toText, rfReplaceAll | rfIgnoreCase);
}

String QuotedStr(const String& s) {
    String r;
    r.reserve(s.size() + 2);
    r += '\'';
    for (char c : s) {
        // An inner quote is written twice: it's becomes 'it''s'.
        if (c == '\'') r += '\'';
        r += c;
    }
    r += '\'';
    return r;
}

int LastDelimiter(const String& delimiters, const String& s) {
    // Here i is the 1-based position, so it can be returned as it is, and the unsigned counter
    // stops at 0 without wrapping.
    for (size_t i = s.size(); i > 0; --i)
        if (delimiters.find(s[i - 1]) != String::npos) return static_cast<int>(i);
    return 0;
}

String AdjustLineBreaks(const String& s) {
    String r;
    r.reserve(s.size() + s.size() / 8);
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '\r' || c == '\n') {
            r += "\r\n";
            char other = c == '\r' ? '\n' : '\r';
            // Only the opposite character is taken as the second half of a break. CR LF therefore
            // gives one break, while LF LF gives two and keeps the blank line.
            if (i + 1 < s.size() && s[i + 1] == other) ++i;
        } else {
            r += c;
        }
    }
    return r;
}

// ---------------------------------------------------------------------------
// Numbers.

String IntToStr(Int64 value) {
    // The longest result, "-9223372036854775808", has 20 characters, so to_chars cannot run out of
    // room.
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return String(buf, r.ptr);
}

String UIntToStr(UInt64 value) {
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return String(buf, r.ptr);
}

String IntToHex(Int64 value, int digits) {
    // The cast to unsigned makes -1 come out as sixteen F digits rather than as a minus sign and
    // 1; 24 characters hold that.
    char buf[24];
    auto r = std::to_chars(buf, buf + sizeof buf, static_cast<UInt64>(value), 16);
    String s(buf, r.ptr);
    for (char& c : s) c = Upper(c);
    if (digits > 64) digits = 64;
    // Digits is a minimum and never cuts: 255 with 4 gives "00FF", with 1 it gives "FF". A
    // negative Digits adds nothing.
    if (static_cast<int>(s.size()) < digits) s.insert(0, static_cast<size_t>(digits) - s.size(), '0');
    return s;
}

namespace {
// The original's Val for integers. Bits = 32 or 64 (the width of the target).
bool ParseInt(const String& s, int bits, Int64& out) {
    // Only the space character is skipped, not tabs, and nothing is skipped at the end, so "12 "
    // is refused here although ParseFloat would accept it.
    size_t i = 0, n = s.size();
    while (i < n && s[i] == ' ') ++i;
    bool neg = false;
    if (i < n && (s[i] == '+' || s[i] == '-')) {
        neg = s[i] == '-';
        ++i;
    }
    bool hex = false;
    if (i < n && s[i] == '$') {
        hex = true;
        ++i;
    } else if (i < n && (s[i] == 'x' || s[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < n && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // Catches an empty text as well as a bare sign or hexadecimal prefix, which would otherwise
    // pass as 0.
    if (i >= n) return false;
    UInt64 v = 0;
    const UInt64 hexMax = bits == 32 ? 0xFFFFFFFFull : ~0ull;
    for (; i < n; ++i) {
        char c = s[i];
        int d;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        if (hex) {
            // Tested before the shift so that no digit is lost. At 32 bits the limit is
            // 0x0FFFFFFF, which lets through an eighth significant digit and refuses a ninth;
            // leading zeros do not count.
            if (v > (hexMax >> 4)) return false;
            v = v * 16 + static_cast<UInt64>(d);
        } else {
            // The test is arranged so that v * 10 + d cannot wrap in 64 bits; the narrower signed
            // limits are applied after the loop.
            if (v > (~0ull - static_cast<UInt64>(d)) / 10) return false;
            v = v * 10 + static_cast<UInt64>(d);
        }
    }
    Int64 r;
    if (hex) {
        // Two's complement of the target width.
        if (bits == 32)
            r = static_cast<int32_t>(static_cast<uint32_t>(v));
        else
            r = static_cast<Int64>(v);
        // A minus negates the two's complement value, so "-$FFFFFFFF" at 32 bits is 1. The
        // subtraction is unsigned because negating the smallest signed number would overflow.
        if (neg) {
            if (bits == 32)
                r = static_cast<int32_t>(0u - static_cast<uint32_t>(r));
            else
                r = static_cast<Int64>(0ull - static_cast<UInt64>(r));
        }
    } else {
        const UInt64 posMax = bits == 32 ? 0x7FFFFFFFull : 0x7FFFFFFFFFFFFFFFull;
        if (neg) {
            // The negative side reaches one further: at 32 bits "-2147483648" is accepted, while
            // "2147483648" is not.
            if (v > posMax + 1) return false;
            r = static_cast<Int64>(0ull - v);
        } else {
            if (v > posMax) return false;
            r = static_cast<Int64>(v);
        }
    }
    out = r;
    return true;
}

[[noreturn]] void RaiseInt(const String& s) { throw EConvertError("'" + s + "' is not a valid integer value"); }
}  // namespace

Integer StrToInt(const String& s) {
    Int64 v;
    // RaiseInt never returns, so v is not read unless ParseInt has set it.
    if (!ParseInt(s, 32, v)) RaiseInt(s);
    return static_cast<Integer>(v);
}

Integer StrToIntDef(const String& s, Integer def) {
    Int64 v;
    return ParseInt(s, 32, v) ? static_cast<Integer>(v) : def;
}

bool TryStrToInt(const String& s, Integer& out) {
    Int64 v;
    // Out keeps its former value when the text is refused.
    if (!ParseInt(s, 32, v)) return false;
    out = static_cast<Integer>(v);
    return true;
}

Int64 StrToInt64(const String& s) {
    Int64 v;
    if (!ParseInt(s, 64, v)) RaiseInt(s);
    return v;
}

Int64 StrToInt64Def(const String& s, Int64 def) {
    Int64 v;
    return ParseInt(s, 64, v) ? v : def;
}

bool TryStrToInt64(const String& s, Int64& out) { return ParseInt(s, 64, out); }

bool TryStrToUInt(const String& s, Cardinal& out) {
    // Read at 64 bits, so that 32-bit hexadecimal is not taken as a two's complement.
    Int64 v;
    // Hexadecimal with the top bit of 64 set arrives as a negative number and is refused here
    // along with texts such as "-1".
    if (!ParseInt(s, 64, v) || v < 0 || v > 0xFFFFFFFFll) return false;
    out = static_cast<Cardinal>(v);
    return true;
}

Cardinal StrToUInt(const String& s) {
    Cardinal v;
    if (!TryStrToUInt(s, v)) RaiseInt(s);
    return v;
}

// Any decimal of up to 15 digits survives a double, but not every double survives 15 digits, so
// reading the text back may give a slightly different value.
String FloatToStr(double value) { return FloatToStrF(value, ffGeneral, 15, 0, FormatSettings); }
String FloatToStr(double value, const TFormatSettings& fs) { return FloatToStrF(value, ffGeneral, 15, 0, fs); }

namespace {
// The original's TextToFloat.
bool ParseFloat(const String& s, double& out, const TFormatSettings& fs) {
    size_t b = 0, e = s.size();
    while (b < e && IsBlank(s[b])) ++b;
    while (e > b && IsBlank(s[e - 1])) --e;
    if (b == e) return false;
    // Copy into a plain ASCII buffer with '.' (locale-independent from_chars).
    char local[128];
    String big;
    char* buf = local;
    size_t len = e - b;
    // Long texts go to a heap buffer instead of being cut. The copy never has more characters than
    // the trimmed text, so len is room enough.
    if (len + 1 > sizeof local) {
        big.resize(len + 1);
        buf = big.data();
    }
    size_t i = b, o = 0;
    bool neg = false;
    // The sign is kept apart because from_chars does not accept a leading plus; it is applied to
    // the finished value.
    if (s[i] == '+' || s[i] == '-') {
        neg = s[i] == '-';
        ++i;
    }
    bool anyDigit = false, point = false;
    long long intDigits = 0, leadFracZeros = 0;
    bool significant = false;
    for (; i < e; ++i) {
        char c = s[i];
        if (c >= '0' && c <= '9') {
            anyDigit = true;
            if (c != '0') significant = true;
            // For "123.4" intDigits is 3, and for "0.00012" leadFracZeros is 3. Zeros before the
            // first significant digit do not count as integer digits.
            if (!point && significant) ++intDigits;
            if (point && !significant) ++leadFracZeros;
            buf[o++] = c;
        } else if (c == fs.DecimalSeparator && !point) {
            point = true;
            buf[o++] = '.';
        } else {
            // A second decimal separator or any other character ends the digits; unless it starts
            // an exponent, the check for leftover text refuses it.
            break;
        }
    }
    // Refuses a lone sign or separator, while "5." and ".5" pass.
    if (!anyDigit) return false;
    long long exp10 = 0;
    if (i < e && (s[i] == 'e' || s[i] == 'E')) {
        buf[o++] = 'e';
        ++i;
        bool eneg = false;
        if (i < e && (s[i] == '+' || s[i] == '-')) {
            eneg = s[i] == '-';
            buf[o++] = s[i];
            ++i;
        }
        // An exponent mark must be followed by at least one digit, so "1E" and "1E+" are refused.
        if (i >= e || s[i] < '0' || s[i] > '9') return false;
        for (; i < e && s[i] >= '0' && s[i] <= '9'; ++i) {
            buf[o++] = s[i];
            // Stops growing once it has reached 100000, so a very long exponent cannot overflow
            // the counter; only its sign and rough size matter later.
            if (exp10 < 100000) exp10 = exp10 * 10 + (s[i] - '0');
        }
        if (eneg) exp10 = -exp10;
    }
    if (i != e) return false;
    double v = 0;
    auto r = std::from_chars(buf, buf + o, v);
    if (r.ec == std::errc::result_out_of_range) {
        // A number with only zero digits is 0 whatever its exponent says.
        if (!significant) {
            v = 0;
        } else {
            // The value lies between 10^(mag-1) and 10^mag. "1E400" gives 1 + 400 = 401 and is
            // refused as overflow; "1E-400" gives 1 - 400 = -399 and becomes 0.
            long long mag = (intDigits > 0 ? intDigits : -leadFracZeros) + exp10;
            if (mag > 0) return false;  // overflow
            v = 0;                      // underflow
        }
    } else if (r.ec != std::errc() || r.ptr != buf + o) {
        return false;
    }
    out = neg ? -v : v;
    return true;
}

[[noreturn]] void RaiseFloat(const String& s) { throw EConvertError("'" + s + "' is not a valid floating point value"); }
}  // namespace

double StrToFloat(const String& s) { return StrToFloat(s, FormatSettings); }
double StrToFloat(const String& s, const TFormatSettings& fs) {
    double v;
    if (!ParseFloat(s, v, fs)) RaiseFloat(s);
    return v;
}

bool TryStrToFloat(const String& s, double& out) { return ParseFloat(s, out, FormatSettings); }
bool TryStrToFloat(const String& s, double& out, const TFormatSettings& fs) { return ParseFloat(s, out, fs); }

double StrToFloatDef(const String& s, double def) { return StrToFloatDef(s, def, FormatSettings); }
double StrToFloatDef(const String& s, double def, const TFormatSettings& fs) {
    double v;
    return ParseFloat(s, v, fs) ? v : def;
}

String BoolToStr(bool b, bool useBoolStrs) {
    if (useBoolStrs) return b ? "True" : "False";
    return b ? "-1" : "0";
}

bool TryStrToBool(const String& s, bool& out) {
    if (SameText(s, "True")) {
        out = true;
        return true;
    }
    if (SameText(s, "False")) {
        out = false;
        return true;
    }
    double v;
    // Accepts the "-1" and "0" that BoolToStr writes, and any other number under the current
    // FormatSettings.
    if (ParseFloat(s, v, FormatSettings)) {
        out = v != 0;
        return true;
    }
    return false;
}

bool StrToBool(const String& s) {
    bool b;
    if (!TryStrToBool(s, b)) throw EConvertError("'" + s + "' is not a valid boolean value");
    return b;
}

bool StrToBoolDef(const String& s, bool def) {
    bool b;
    return TryStrToBool(s, b) ? b : def;
}

// ---------------------------------------------------------------------------
// File names and files.

String ExtractFilePath(const String& fileName) {
    size_t p = fileName.rfind(PathDelim);
    return p == String::npos ? String() : fileName.substr(0, p + 1);
}

String ExtractFileDir(const String& fileName) {
    size_t p = fileName.rfind(PathDelim);
    if (p == String::npos) return {};
    // Without this case "/file" would give an empty directory, which reads as a relative path.
    if (p == 0) return fileName.substr(0, 1);  // the root keeps its delimiter
    // A doubled delimiter is left whole: "a//b" gives "a//".
    if (fileName[p - 1] == PathDelim) return fileName.substr(0, p + 1);
    return fileName.substr(0, p);
}

String ExtractFileName(const String& fileName) {
    size_t p = fileName.rfind(PathDelim);
    return p == String::npos ? fileName : fileName.substr(p + 1);
}

String ExtractFileExt(const String& fileName) {
    // Searching for the dot and the delimiter together finds whichever comes last. In "a.b/c" that
    // is the delimiter, so the dot of the directory is not taken for an extension. ChangeFileExt
    // relies on the same search.
    size_t p = fileName.find_last_of("./");
    if (p == String::npos || fileName[p] != '.') return {};
    return fileName.substr(p);
}

String ChangeFileExt(const String& fileName, const String& extension) {
    size_t p = fileName.find_last_of("./");
    if (p == String::npos || fileName[p] != '.') return fileName + extension;
    return fileName.substr(0, p) + extension;
}

String IncludeTrailingPathDelimiter(const String& s) {
    if (!s.empty() && s.back() == PathDelim) return s;
    return s + PathDelim;
}

String ExcludeTrailingPathDelimiter(const String& s) {
    // The size test leaves a lone "/" as it is, since stripping it would turn the root into an
    // empty name.
    if (s.size() > 1 && s.back() == PathDelim) return s.substr(0, s.size() - 1);
    return s;
}

String ExpandFileName(const String& fileName) {
    if (fileName.empty()) return {};
    std::error_code ec;
    std::filesystem::path p(fileName);
    if (p.is_relative()) p = std::filesystem::current_path(ec) / p;
    // Works on the text alone, so the file need not exist and symbolic links are not followed.
    return p.lexically_normal().string();
}

bool FileExists(const String& fileName) {
    struct stat st;
    // stat follows symbolic links, so a link counts as what it points to, and one that points
    // nowhere does not exist.
    return !fileName.empty() && ::stat(fileName.c_str(), &st) == 0 && !S_ISDIR(st.st_mode);
}

bool DirectoryExists(const String& dir) {
    struct stat st;
    return !dir.empty() && ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool ForceDirectories(const String& dir) {
    if (dir.empty()) return false;
    std::error_code ec;
    std::filesystem::create_directories(ExcludeTrailingPathDelimiter(dir), ec);
    // Asks for the directory itself because create_directories also gives false when there was
    // nothing to create.
    return DirectoryExists(dir);
}

// The process's umask reduces the mode 0777. An existing directory gives false, unlike
// ForceDirectories.
bool CreateDir(const String& dir) { return !dir.empty() && ::mkdir(dir.c_str(), 0777) == 0; }
bool RemoveDir(const String& dir) { return !dir.empty() && ::rmdir(dir.c_str()) == 0; }

bool DeleteFile(const String& fileName) {
    // Turns away directories, which are RemoveDir's task.
    if (!FileExists(fileName)) return false;
    return ::unlink(fileName.c_str()) == 0;
}

bool RenameFile(const String& oldName, const String& newName) {
    if (oldName.empty() || newName.empty()) return false;
    // As the original: an existing target is not replaced.
    struct stat st;
    // rename would silently replace an existing file, so the target has to be looked up first.
    if (::stat(newName.c_str(), &st) == 0) return false;
    return std::rename(oldName.c_str(), newName.c_str()) == 0;
}

bool CopyFile(const String& source, const String& target, bool failIfExists) {
    if (!FileExists(source) || target.empty()) return false;
    if (failIfExists && FileExists(target)) return false;
    std::error_code ec;
    // Must come before the target is opened: truncating it would empty the source when both names
    // lead to the same file. If the target does not exist, equivalent reports an error through ec
    // and gives false, and the copy goes on.
    if (std::filesystem::equivalent(source, target, ec)) return false;
    std::ifstream in(source, std::ios::binary);
    if (!in) return false;
    std::ofstream out(target, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    char buf[65536];
    while (in) {
        in.read(buf, sizeof buf);
        // The last read usually comes up short and sets the fail state, yet its bytes still have
        // to be written, so the count decides and not the state of the stream.
        std::streamsize n = in.gcount();
        if (n > 0 && !out.write(buf, n)) return false;
    }
    if (in.bad()) return false;
    // Closing writes out what is still buffered, so a full disk may show only now; the result is
    // taken after it.
    out.close();
    return !out.fail();
}

Int64 FileSize(const String& fileName) {
    struct stat st;
    if (fileName.empty() || ::stat(fileName.c_str(), &st) != 0) return -1;
    return static_cast<Int64>(st.st_size);
}

String GetCurrentDir() {
    std::error_code ec;
    auto p = std::filesystem::current_path(ec);
    return ec ? String() : p.string();
}
