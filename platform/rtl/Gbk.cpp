/*
 * Converts text between UTF-8 and code page 936, and measures, cuts and compares UTF-8 text by its
 * GBK bytes. UTF-8 input is walked with DecodeUtf8 and each code point looked up in Enc; GBK input
 * is walked with DecodeGbkAt and looked up in Dec or DecSingle. The three arrays are the only
 * shared state and are read-only once Tables() has built them. Apart from GbkEncodeLossy, the
 * loops that use the tables pass ASCII through and fetch them at the first other byte. The
 * byte-type helpers need no tables, only the lead byte range.
 */
#include "Gbk.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "GbkUtf8.h"

namespace {

// Cannot clash with a real entry: lead bytes end at 0xFE, so stored codes stay below 0xFF00.
constexpr uint16_t kNoCode = 0xFFFF;   // in the encoding table: GBK cannot encode
// 191 columns per lead byte; the unused one for 0x7F is kept so that the index is a plain
// subtraction.
constexpr int kTrailCount = 0xFE - 0x40 + 1;  // trail bytes 0x40..0xFE (0x7F never valid)

// Both directions of code page 936 for the Basic Multilingual Plane, built once from iconv.
struct GbkTables {
    // Surrogates keep kNoCode, as do characters iconv refuses.
    uint16_t Enc[0x10000];                   // code point -> GBK code (byte or lead<<8|trail)
    // Code 0xB0A1 is found at (0xB0 - 0x81) * 191 + (0xA1 - 0x40) = 47 * 191 + 97 = 9074.
    uint16_t Dec[126 * kTrailCount];         // (lead-0x81, trail-0x40) -> code point, 0: none
    // Indexed by the byte itself, so the first 128 entries stay 0 and are not consulted.
    uint16_t DecSingle[0x100];               // single bytes 0x80..0xFF -> code point, 0: none
};

// Converts one character and returns the number of bytes written, or -1 on failure.
int IconvOne(iconv_t cd, const char* in, size_t inLen, unsigned char* out, size_t outCap) {
    // The descriptor is reused for thousands of calls, many of which fail; this reset keeps one
    // call's state from reaching the next.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* ip = const_cast<char*>(in);
    char* op = reinterpret_cast<char*>(out);
    size_t il = inLen, ol = outCap;
    size_t r = iconv(cd, &ip, &il, &op, &ol);
    // iconv may return a positive count of inexact conversions, so only -1 is taken as an error;
    // input left over also means failure.
    if (r == static_cast<size_t>(-1) || il != 0) return -1;
    // Flush any shift state (none for CP936, but be exact).
    if (iconv(cd, nullptr, nullptr, &op, &ol) == static_cast<size_t>(-1)) return -1;
    return static_cast<int>(outCap - ol);
}

// The tables take about 180 KB, hence the heap.
std::unique_ptr<GbkTables> BuildTables() {
    auto t = std::make_unique<GbkTables>();
    for (auto& e : t->Enc) e = kNoCode;
    std::memset(t->Dec, 0, sizeof t->Dec);
    std::memset(t->DecSingle, 0, sizeof t->DecSingle);
    // Filled before iconv is opened, so that ASCII still encodes when the early return below is
    // taken.
    for (uint32_t c = 0; c < 0x80; ++c) t->Enc[c] = static_cast<uint16_t>(c);

    // iconv_open takes the target first. Naming the byte order keeps a byte order mark out of the
    // output, which decodeOne needs to get exactly 4 bytes.
    iconv_t enc = iconv_open("CP936", "UTF-32LE");
    iconv_t dec = iconv_open("UTF-32LE", "CP936");
    if (enc == reinterpret_cast<iconv_t>(-1) || dec == reinterpret_cast<iconv_t>(-1)) {
        std::fprintf(stderr, "rtl: iconv has no CP936 conversion; only ASCII is encodable\n");
        // One of the two may have opened; close just that one.
        if (enc != reinterpret_cast<iconv_t>(-1)) iconv_close(enc);
        if (dec != reinterpret_cast<iconv_t>(-1)) iconv_close(dec);
        return t;
    }
    unsigned char out[16];
    for (uint32_t c = 0x80; c < 0x10000; ++c) {
        if (c >= 0xD800 && c <= 0xDFFF) continue;
        // Little-endian UTF-32; the upper two bytes are 0 throughout the Basic Multilingual Plane.
        char in[4] = {static_cast<char>(c & 0xFF), static_cast<char>((c >> 8) & 0xFF), 0, 0};
        int n = IconvOne(enc, in, 4, out, sizeof out);
        // Results of another shape are dropped, so a non-ASCII character that iconv turned into an
        // ASCII byte would keep kNoCode.
        if (n == 1 && out[0] >= 0x80)
            t->Enc[c] = out[0];
        else if (n == 2 && IsGbkLeadByte(out[0]))
            t->Enc[c] = static_cast<uint16_t>(out[0] << 8 | out[1]);
    }
    // Gives 0, the tables' mark for no character, unless the bytes decode to exactly one code
    // point that fits 16 bits.
    auto decodeOne = [&](const char* in, size_t len) -> uint32_t {
        int n = IconvOne(dec, in, len, out, sizeof out);
        if (n != 4) return 0;
        uint32_t cp = out[0] | out[1] << 8 | out[2] << 16 | static_cast<uint32_t>(out[3]) << 24;
        return cp < 0x10000 ? cp : 0;
    };
    for (uint32_t b = 0x80; b <= 0xFF; ++b) {
        char in[1] = {static_cast<char>(b)};
        t->DecSingle[b] = static_cast<uint16_t>(decodeOne(in, 1));
    }
    for (uint32_t lead = 0x81; lead <= 0xFE; ++lead)
        for (uint32_t trail = 0x40; trail <= 0xFE; ++trail) {
            if (trail == 0x7F) continue;
            char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
            // The index formula must stay the same as the one in DecodeGbkAt.
            t->Dec[(lead - 0x81) * kTrailCount + (trail - 0x40)] = static_cast<uint16_t>(decodeOne(in, 2));
        }
    iconv_close(enc);
    iconv_close(dec);
    return t;
}

// The static is initialised by the first caller while others wait; callers may hold the reference
// through a whole loop.
const GbkTables& Tables() {
    static const std::unique_ptr<GbkTables> t = BuildTables();
    return *t;
}

using rtl_utf8::DecodeUtf8;
using rtl_utf8::AppendUtf8;

// GBK code of a code point, kNoCode when none.
inline uint16_t EncodeCp(const GbkTables& t, uint32_t cp) { return cp < 0x10000 ? t.Enc[cp] : kNoCode; }

// Offset must be the start of the failing character, as the callers get it from TryGbkEncode or
// LengthImpl.
[[noreturn]] void RaiseUnencodable(std::string_view utf8, size_t offset, bool invalid) {
    char buf[96];
    if (invalid) {
        // A stray byte is shown in hex, since it cannot stand as text in a UTF-8 message.
        std::snprintf(buf, sizeof buf, "Invalid UTF-8 byte $%02X at offset %zu", static_cast<unsigned char>(utf8[offset]),
                      offset);
        throw EConvertError(buf);
    }
    size_t i = offset;
    uint32_t cp = 0;
    // Advances i past the character, so i - offset is its length in bytes.
    DecodeUtf8(utf8, i, cp);
    std::snprintf(buf, sizeof buf, "' (U+%04X) cannot be encoded in code page 936 (GBK)", cp);
    throw EConvertError("The character '" + String(utf8.substr(offset, i - offset)) + buf);
}

// Sort key of one character: the bytes of its GBK code, most significant first; a
// character outside GBK (or an invalid byte) sorts after all of them.
inline uint32_t KeyOf(const GbkTables& t, uint32_t cp, bool valid) {
    // Adding 0x110000 puts invalid bytes after the highest code point, 0x10FFFF: byte 0x80 gets
    // key 0xFF110080.
    if (!valid) return 0xFF000000u | (0x110000u + cp);
    uint16_t code = EncodeCp(t, cp);
    if (code == kNoCode) return 0xFF000000u | cp;
    // Left-aligned so that one and two byte codes compare as byte strings would: 0x41 becomes
    // 0x41000000 and 0xB0A1 becomes 0xB0A10000.
    if (code < 0x100) return static_cast<uint32_t>(code) << 24;
    return static_cast<uint32_t>(code) << 16;
}

inline unsigned char FoldUpper(unsigned char c) { return (c >= 'a' && c <= 'z') ? c - 32 : c; }

// Works in three stages, each leaving less to the next: the equal byte prefix, then ASCII
// characters, then decoded characters compared by KeyOf. Only the last stage needs the tables.
int CompareImpl(std::string_view a, std::string_view b, bool fold) {
    size_t na = a.size(), nb = b.size();
    size_t n = na < nb ? na : nb;
    // Equal bytes are equal characters (folded or not): skip the common prefix, then go
    // back to the start of the character that holds the first difference.
    size_t i = 0;
    while (i < n && a[i] == b[i]) ++i;
    if (i == n) return na == nb ? 0 : (na < nb ? -1 : 1);
    auto cont = [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; };
    // Three steps are enough, as a UTF-8 character has at most four bytes. Both texts are tested
    // because the difference may be a continuation byte in just one of them.
    for (int k = 0; k < 3 && i > 0 && (cont(a[i]) || cont(b[i])); ++k) --i;
    for (; i < n; ++i) {
        unsigned char ca = static_cast<unsigned char>(a[i]), cb = static_cast<unsigned char>(b[i]);
        // One test for both bytes: stop as soon as either text has a non-ASCII character.
        if ((ca | cb) & 0x80) break;
        if (fold) {
            ca = FoldUpper(ca);
            cb = FoldUpper(cb);
        }
        if (ca != cb) return ca < cb ? -1 : 1;
    }
    if (i == n) return na == nb ? 0 : (na < nb ? -1 : 1);
    const GbkTables& t = Tables();
    // From here the texts need separate positions, since characters at the same place may differ
    // in length.
    size_t ia = i, ib = i;
    while (ia < na && ib < nb) {
        uint32_t cpa = 0, cpb = 0;
        bool va = DecodeUtf8(a, ia, cpa), vb = DecodeUtf8(b, ib, cpb);
        if (fold) {
            if (va && cpa < 0x80) cpa = FoldUpper(static_cast<unsigned char>(cpa));
            if (vb && cpb < 0x80) cpb = FoldUpper(static_cast<unsigned char>(cpb));
        }
        if (va && vb && cpa == cpb) continue;
        uint32_t ka = KeyOf(t, cpa, va), kb = KeyOf(t, cpb, vb);
        if (ka != kb) return ka < kb ? -1 : 1;
    }
    // No difference up to the end of one text: the one with characters left is the greater.
    bool moreA = ia < na, moreB = ib < nb;
    return moreA == moreB ? 0 : (moreA ? 1 : -1);
}

}  // namespace

// On failure Out keeps the bytes encoded before the offending character.
bool TryGbkEncode(std::string_view utf8, std::string& out, String* badChar, size_t* badOffset) {
    out.clear();
    // Enough for the whole result: a two-byte code comes from a character of at least two UTF-8
    // bytes.
    out.reserve(utf8.size());
    const GbkTables* t = nullptr;
    size_t i = 0;
    while (i < utf8.size()) {
        unsigned char c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
            ++i;
            continue;
        }
        if (!t) t = &Tables();
        size_t start = i;
        uint32_t cp = 0;
        bool valid = DecodeUtf8(utf8, i, cp);
        uint16_t code = valid ? EncodeCp(*t, cp) : kNoCode;
        if (code == kNoCode) {
            // DecodeUtf8 has already moved i, by the whole character or by one byte if invalid.
            if (badChar) *badChar = String(utf8.substr(start, i - start));
            if (badOffset) *badOffset = start;
            return false;
        }
        if (code < 0x100) {
            out.push_back(static_cast<char>(code));
        } else {
            out.push_back(static_cast<char>(code >> 8));
            out.push_back(static_cast<char>(code & 0xFF));
        }
    }
    return true;
}

std::string GbkEncode(std::string_view utf8) {
    std::string out;
    size_t off = 0;
    if (!TryGbkEncode(utf8, out, nullptr, &off)) {
        size_t i = off;
        uint32_t cp = 0;
        // TryGbkEncode reports only the offset, so decode again to choose between the two error
        // messages.
        bool valid = DecodeUtf8(utf8, i, cp);
        RaiseUnencodable(utf8, off, !valid);
    }
    return out;
}

std::string GbkEncodeLossy(std::string_view utf8, char replacement) {
    std::string out;
    out.reserve(utf8.size());
    const GbkTables& t = Tables();
    size_t i = 0;
    while (i < utf8.size()) {
        uint32_t cp = 0;
        // An invalid sequence is replaced byte by byte: a text ending in the cut-off bytes E4 BD
        // gets two replacements.
        bool valid = DecodeUtf8(utf8, i, cp);
        uint16_t code = valid ? EncodeCp(t, cp) : kNoCode;
        if (code == kNoCode) {
            out.push_back(replacement);
        } else if (code < 0x100) {
            out.push_back(static_cast<char>(code));
        } else {
            out.push_back(static_cast<char>(code >> 8));
            out.push_back(static_cast<char>(code & 0xFF));
        }
    }
    return out;
}

namespace {
// Decodes one GBK character at I (advancing I); 0 with Valid false for a bad sequence.
inline uint32_t DecodeGbkAt(const GbkTables& t, std::string_view s, size_t& i, bool& valid) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    valid = true;
    if (b < 0x80) {
        ++i;
        return b;
    }
    if (IsGbkLeadByte(b) && i + 1 < s.size()) {
        unsigned char tr = static_cast<unsigned char>(s[i + 1]);
        if (tr >= 0x40 && tr <= 0xFE && tr != 0x7F) {
            i += 2;
            uint16_t cp = t.Dec[(b - 0x81) * kTrailCount + (tr - 0x40)];
            // A well-formed pair without a mapping is still consumed whole.
            if (cp == 0) valid = false;
            return cp;
        }
    }
    // Only the first byte is consumed here, so the next is read afresh: 0x81 0x30 gives one bad
    // sequence and then the digit 0.
    ++i;
    uint16_t cp = t.DecSingle[b];
    // A lead byte without a proper trail is bad whatever DecSingle holds, which leaves 0x80 and
    // 0xFF as the bytes that can pass.
    if (cp == 0 || IsGbkLeadByte(b)) {
        valid = false;
        return 0;
    }
    return cp;
}

// Strict decoding stops at the first bad sequence, leaving what came before it
// in out; lenient decoding puts U+FFFD in its place and goes on.
bool DecodeInto(std::string_view gbk, String& out, bool strict) {
    // A two-byte character becomes at most three UTF-8 bytes, hence one and a half times the size.
    out.reserve(gbk.size() + gbk.size() / 2);
    const GbkTables* t = nullptr;
    size_t i = 0;
    while (i < gbk.size()) {
        unsigned char b = static_cast<unsigned char>(gbk[i]);
        if (b < 0x80) {
            out.push_back(static_cast<char>(b));
            ++i;
            continue;
        }
        if (!t) t = &Tables();
        bool valid = true;
        uint32_t cp = DecodeGbkAt(*t, gbk, i, valid);
        if (!valid && strict) return false;
        AppendUtf8(out, valid ? cp : 0xFFFD);
    }
    return true;
}
}  // namespace

bool TryGbkDecode(std::string_view gbk, String& out) {
    out.clear();
    return DecodeInto(gbk, out, true);
}

String GbkDecode(std::string_view gbk) {
    String out;
    // The result can be ignored, as lenient decoding has no failing path.
    DecodeInto(gbk, out, false);
    return out;
}

int GbkCodeOf(uint32_t codePoint) {
    if (codePoint < 0x80) return static_cast<int>(codePoint);
    uint16_t code = EncodeCp(Tables(), codePoint);
    return code == kNoCode ? -1 : code;
}

// Works because an offending character is at least one byte long, so empty can only mean none.
bool IsGbkEncodable(std::string_view utf8) { return GbkFirstUnencodable(utf8).empty(); }

String GbkFirstUnencodable(std::string_view utf8) {
    const GbkTables* t = nullptr;
    size_t i = 0;
    while (i < utf8.size()) {
        if (static_cast<unsigned char>(utf8[i]) < 0x80) {
            ++i;
            continue;
        }
        if (!t) t = &Tables();
        size_t start = i;
        uint32_t cp = 0;
        bool valid = DecodeUtf8(utf8, i, cp);
        if (!valid || EncodeCp(*t, cp) == kNoCode) return String(utf8.substr(start, i - start));
    }
    return {};
}

namespace {
// GBK byte count; -1 at the first character GBK cannot encode when Strict (Bad gets its offset).
int LengthImpl(std::string_view utf8, bool strict, size_t* bad) {
    const GbkTables* t = nullptr;
    size_t i = 0;
    int len = 0;
    while (i < utf8.size()) {
        if (static_cast<unsigned char>(utf8[i]) < 0x80) {
            ++i;
            ++len;
            continue;
        }
        if (!t) t = &Tables();
        size_t start = i;
        uint32_t cp = 0;
        bool valid = DecodeUtf8(utf8, i, cp);
        uint16_t code = valid ? EncodeCp(*t, cp) : kNoCode;
        if (code == kNoCode) {
            // Bad is written in strict mode only, which is why GbkLengthLossy may pass nullptr.
            if (strict) {
                *bad = start;
                return -1;
            }
            // Agrees with GbkEncodeLossy, which writes one replacement byte here.
            len += 1;
        } else {
            len += code < 0x100 ? 1 : 2;
        }
    }
    return len;
}
}  // namespace

// A text of one ASCII letter and one Chinese character gives 1 + 2 = 3.
int GbkLength(std::string_view utf8) {
    size_t bad = 0;
    int n = LengthImpl(utf8, true, &bad);
    if (n < 0) {
        size_t i = bad;
        uint32_t cp = 0;
        bool valid = DecodeUtf8(utf8, i, cp);
        RaiseUnencodable(utf8, bad, !valid);
    }
    return n;
}

int GbkLengthLossy(std::string_view utf8) { return LengthImpl(utf8, false, nullptr); }

String GbkTruncate(std::string_view utf8, int maxBytes) {
    if (maxBytes <= 0) return {};
    const GbkTables* t = nullptr;
    size_t i = 0;
    int len = 0;
    while (i < utf8.size()) {
        size_t start = i;
        int w = 1;
        if (static_cast<unsigned char>(utf8[i]) < 0x80) {
            ++i;
        } else {
            if (!t) t = &Tables();
            uint32_t cp = 0;
            bool valid = DecodeUtf8(utf8, i, cp);
            uint16_t code = valid ? EncodeCp(*t, cp) : kNoCode;
            w = (code != kNoCode && code >= 0x100) ? 2 : 1;
        }
        // Cuts before the character that would not fit: with maxBytes 2, a letter followed by a
        // Chinese character reaches 1 + 2 = 3, so only the letter is returned.
        if (len + w > maxBytes) return String(utf8.substr(0, start));
        len += w;
    }
    return String(utf8);
}

// Must walk from the start because trail values overlap both lead bytes and ASCII, so a byte alone
// does not tell its role. The cost grows with Index.
TMbcsByteType GbkByteType(std::string_view gbk, size_t index) {
    if (index >= gbk.size()) return mbSingleByte;
    size_t i = 0;
    while (i < index) {
        if (IsGbkLeadByte(static_cast<unsigned char>(gbk[i])) && i + 1 < gbk.size())
            i += 2;
        else
            i += 1;
    }
    // The walk jumped over Index: in B0 A1 41 with Index 1, i goes from 0 to 2.
    if (i > index) return mbTrailByte;
    return IsGbkLeadByte(static_cast<unsigned char>(gbk[index])) ? mbLeadByte : mbSingleByte;
}

bool IsGbkLeadByteAt(std::string_view gbk, size_t index) { return GbkByteType(gbk, index) == mbLeadByte; }

size_t GbkCharStart(std::string_view gbk, size_t index) {
    if (index >= gbk.size()) return index;
    return GbkByteType(gbk, index) == mbTrailByte ? index - 1 : index;
}

size_t GbkNextCharIndex(std::string_view gbk, size_t index) {
    if (index >= gbk.size()) return gbk.size();
    // Index must be a character start; the byte is judged by value alone, and a trail byte would
    // pass for a lead.
    if (IsGbkLeadByte(static_cast<unsigned char>(gbk[index])) && index + 1 < gbk.size()) return index + 2;
    return index + 1;
}

int GbkCompare(std::string_view a, std::string_view b) { return CompareImpl(a, b, false); }
int GbkCompareText(std::string_view a, std::string_view b) { return CompareImpl(a, b, true); }
