// libFuzzer target for Format (and the GBK codec it measures widths with).
// Input: [argument count][per argument: kind byte + 8 value bytes][settings bytes][format text].
// Only EConvertError may leave Format (a bad format or a mismatched argument); anything
// else, a crash, a sanitizer report or a broken invariant is a bug.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "SysUtils.h"

namespace {

const char* const kStrings[] = {"",   "abc", "中文", "记录数：0", "a中b文c", "¥", "😀", "\xff\xfe",
                                "%s", "%d",  "－请选择－", "0123456789012345678901234567890123456789"};

// Stays alive while a Format call runs: the argument records point into it.
struct Pool {
    std::vector<TVarRec> Args;
};

uint64_t Take8(const uint8_t*& p, const uint8_t* end) {
    uint64_t v = 0;
    for (int i = 0; i < 8 && p < end; ++i) v |= static_cast<uint64_t>(*p++) << (8 * i);
    return v;
}

[[noreturn]] void Fail(const char* what) {
    __builtin_printf("invariant broken: %s\n", what);
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t* p = data;
    const uint8_t* end = data + size;
    if (p == end) return 0;
    const int nargs = *p++ % 9;
    Pool pool;
    static char chars[9];
    for (int i = 0; i < nargs && p < end; ++i) {
        const uint8_t kind = *p++;
        const uint64_t v = Take8(p, end);
        double d;
        std::memcpy(&d, &v, sizeof d);
        switch (kind % 12) {
            case 0: pool.Args.emplace_back(static_cast<int>(v)); break;
            case 1: pool.Args.emplace_back(static_cast<unsigned>(v)); break;
            case 2: pool.Args.emplace_back(static_cast<Int64>(v)); break;
            case 3: pool.Args.emplace_back(static_cast<unsigned long long>(v)); break;
            case 4: pool.Args.emplace_back(d); break;
            case 5: pool.Args.emplace_back(Currency::FromRaw(static_cast<Int64>(v))); break;
            case 6: pool.Args.emplace_back((v & 1) != 0); break;
            case 7: chars[i] = static_cast<char>(v); pool.Args.emplace_back(chars[i]); break;
            case 8: pool.Args.emplace_back(kStrings[v % (sizeof kStrings / sizeof kStrings[0])]); break;
            case 9: pool.Args.emplace_back(reinterpret_cast<const void*>(static_cast<uintptr_t>(v))); break;
            case 10: pool.Args.emplace_back(static_cast<double>(static_cast<int>(v % 2000001) - 1000000) / 100); break;
            default: pool.Args.emplace_back(static_cast<int>(v % 41) - 20); break;
        }
    }
    TFormatSettings fs = GetLocaleFormatSettings();
    if (p < end) {
        const uint8_t s = *p++;
        if (s & 1) fs.DecimalSeparator = ',';
        if (s & 2) fs.ThousandSeparator = (s & 4) ? '.' : 0;
        fs.CurrencyFormat = static_cast<Byte>(s >> 3 & 3);
        fs.NegCurrFormat = static_cast<Byte>(s >> 4);
        if (s & 0x80) fs.CurrencyString = "$";
    }
    if (p < end) fs.CurrencyDecimals = static_cast<Byte>(*p++ % 24);
    const std::string_view fmt(reinterpret_cast<const char*>(p), static_cast<size_t>(end - p));

    try {
        String r = Format(fmt, pool.Args.data(), pool.Args.size(), fs);
        if (fmt.find('%') == std::string_view::npos && r != fmt) Fail("a format without '%' changed");
        (void)GbkLengthLossy(r);
    } catch (const EConvertError&) {
    }

    // The GBK codec over the same text: an encodable text survives the round trip, and
    // its length is the length of its encoding.
    std::string enc;
    if (TryGbkEncode(fmt, enc)) {
        if (GbkDecode(enc) != fmt) Fail("GBK round trip");
        if (GbkLength(fmt) != static_cast<int>(enc.size())) Fail("GbkLength");
        size_t i = 0;
        while (i < enc.size()) i = GbkNextCharIndex(enc, i);
    }
    String dec;
    if (TryGbkDecode(fmt, dec) && !TryGbkEncode(dec, enc)) Fail("decoded text does not encode");
    (void)GbkDecode(fmt);
    // The order is a total order: antisymmetric with the two halves of the input.
    const std::string_view a = fmt.substr(0, fmt.size() / 2), b = fmt.substr(fmt.size() / 2);
    const int ab = GbkCompareText(a, b), ba = GbkCompareText(b, a);
    if ((ab > 0) != (ba < 0) || (ab == 0) != (ba == 0)) Fail("CompareText antisymmetry");
    if (GbkCompare(a, a) != 0) Fail("CompareStr reflexivity");
    return 0;
}
