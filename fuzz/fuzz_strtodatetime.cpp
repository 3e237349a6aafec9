// Text-to-date conversion under several settings. Only the Exception family may leave
// the conversions; whatever is accepted must format and read back to the same second.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "DateTime.h"
#include "FormatSettings.h"

namespace {

TFormatSettings Settings(uint8_t which) {
    TFormatSettings fs = GetLocaleFormatSettings();
    switch (which % 4) {
        case 0:  // the module's private settings
            fs.DateSeparator = '-';
            fs.ShortDateFormat = "yyyy-m-d";
            fs.LongDateFormat = "yyyy-mm-dd";
            fs.ShortTimeFormat = "hh:nn:ss";
            fs.TimeAMString.clear();
            fs.TimePMString.clear();
            break;
        case 1: break;  // the locale
        case 2:
            fs.ShortDateFormat = "dd/mm/yyyy";
            // The case uses the low two bits of the byte, and the rest becomes the century window:
            // byte 82 gives 82 % 4 = 2 and a window of 20.
            fs.TwoDigitYearCenturyWindow = static_cast<Word>(which / 4);
            break;
        default:
            fs.ShortDateFormat = "M/d/yyyy";
            fs.DateSeparator = '.';
            fs.TimeSeparator = '.';
            fs.TimeAMString = "AM";
            fs.TimePMString = "PM";
            break;
    }
    return fs;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The empty input has already returned, so data[0] exists and size - 1 cannot wrap round.
    const TFormatSettings fs = Settings(data[0]);
    const String text(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        TDateTime v = 0;
        if (TryStrToDateTime(text, v, fs)) {
            // NaN compares false with both bounds, so only the isfinite test catches it.
            if (!std::isfinite(v) || v < -693594 || v > 2958466) std::abort();
            // Indexed by the same data[0] % 4 as Settings. Day and month must stand in the order
            // of that case's ShortDateFormat, or the text would read back with them swapped.
            static const char* const shownFormats[4] = {"yyyy/mm/dd hh:nn:ss", "yyyy/mm/dd hh:nn:ss",
                                                        "dd/mm/yyyy hh:nn:ss", "mm/dd/yyyy hh:nn:ss"};
            const String shown = FormatDateTime(shownFormats[data[0] % 4], v, fs);
            TDateTime back = StrToDateTime(shown, fs);
            // The patterns show no fraction of a second, so the value read back may differ by up
            // to one second.
            if (std::fabs(back - v) > 1.0 / SecsPerDay) std::abort();
        }
        StrToDateTimeDef(text, 0, fs);
        TryStrToDate(text, v, fs);
        TryStrToTime(text, v, fs);
        // The same bytes as a format pattern.
        FormatDateTime(text, 45296.5457, fs);
        // Last in the block, because an exception here would skip whatever followed it.
        StrToDateTime(text, fs);
    } catch (const Exception&) {
    }
    return 0;
}
