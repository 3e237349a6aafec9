// libFuzzer target for FormatFloat, FormatCurr, FloatToStr(F), CurrToStr and the exact
// text parsers. Input: [8 bytes double][8 bytes Currency raw][settings byte][pattern/text].
// FormatFloat and FormatCurr raise nothing; the parsers report failures by result. A
// crash, a sanitizer report, any exception or a broken invariant is a bug.
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "SysUtils.h"

namespace {

uint64_t Take8(const uint8_t*& p, const uint8_t* end) {
    uint64_t v = 0;
    for (int i = 0; i < 8 && p < end; ++i) v |= static_cast<uint64_t>(*p++) << (8 * i);
    return v;
}

[[noreturn]] void Fail(const char* what, const String& detail) {
    __builtin_printf("invariant broken: %s [%s]\n", what, detail.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const uint8_t* p = data;
    const uint8_t* end = data + size;
    const uint64_t bits = Take8(p, end);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    const Currency c = Currency::FromRaw(static_cast<Int64>(Take8(p, end)));
    TFormatSettings fs = GetLocaleFormatSettings();
    uint8_t s = p < end ? *p++ : 0;
    if (s & 1) {
        fs.DecimalSeparator = ',';
        fs.ThousandSeparator = '.';
    }
    if (s & 2) fs.ThousandSeparator = 0;
    const std::string_view text(reinterpret_cast<const char*>(p), static_cast<size_t>(end - p));

    // Patterns.
    (void)FormatFloat(text, d, fs);
    (void)FormatCurr(text, c, fs);
    if (s & 4) (void)FormatFloat(text, static_cast<double>(static_cast<int>(bits % 2000001) - 1000000) / 1000, fs);

    // Formatting and exact parsing of Currency agree.
    Currency back;
    const String cs = CurrToStr(c, fs);
    if (ParseCurr(cs, back, fs) != TCurrParseResult::Ok || back != c) Fail("CurrToStr round trip", cs);
    const String c4 = FormatCurr("0.0000", c, fs);
    if (ParseCurr(c4, back, fs) != TCurrParseResult::Ok || back != c) Fail("FormatCurr 0.0000 round trip", c4);
    const String cf = CurrToStrF(c, ffFixed, 4, fs);
    if (cf != c4) Fail("CurrToStrF ffFixed 4", cf);

    // FloatToStr keeps 15 significant digits.
    const String f = FloatToStr(d, fs);
    if (std::isfinite(d)) {
        double fb = 0;
        // 15 digits of a value next to the largest double round past it: such a text
        // is out of range for StrToFloat.
        if (!TryStrToFloat(f, fb, fs)) {
            if (std::fabs(d) < 1.797693134862315e308) Fail("FloatToStr text does not parse", f);
            fb = d;
        }
        if (std::fabs(d) >= DBL_MIN && std::fabs(fb - d) > 1e-14 * std::fabs(d)) Fail("FloatToStr precision", f);
    }
    for (int fmt = ffGeneral; fmt <= ffCurrency; ++fmt)
        (void)FloatToStrF(d, static_cast<TFloatFormat>(fmt), static_cast<int>(s >> 3), static_cast<int>(s & 7), fs);

    // The two text parsers share one grammar.
    Currency pc;
    double pf = 0;
    const TCurrParseResult pr = ParseCurr(text, pc, fs);
    const bool fok = TryStrToFloat(String(text), pf, fs);
    if (pr == TCurrParseResult::Invalid && fok) Fail("float text that is no currency text", String(text));
    if (pr == TCurrParseResult::Ok) {
        if (!fok) Fail("currency text that is no float text", String(text));
        if (std::fabs(pc.ToDouble() - pf) > 0.00005 + 1e-15 * std::fabs(pf)) Fail("parsers disagree", String(text));
    }
    if (fok && std::fabs(pf) < 9e14 && pr != TCurrParseResult::Ok) Fail("in-range float text refused", String(text));
    try {
        (void)AmountTextToCurr(String(text), fs);
    } catch (const EConvertError&) {
        if (pr != TCurrParseResult::OutOfRange) Fail("AmountTextToCurr raised", String(text));
    }
    Int64 iv;
    (void)TryStrToInt64(String(text), iv);
    return 0;
}
