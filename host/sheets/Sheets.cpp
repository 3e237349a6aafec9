// Spreadsheet files for the host's managers (see Sheets.h): the column layout,
// the column mapping and the helpers both directions share.
#include <charconv>
#include <cmath>

#include "SheetsInternal.h"

namespace sheets::detail {

String FormatMessage(std::string_view Pattern, std::initializer_list<String> Args) {
    String out;
    auto arg = Args.begin();
    for (std::size_t i = 0; i < Pattern.size(); ++i) {
        if (Pattern[i] == '%' && i + 1 < Pattern.size() && (Pattern[i + 1] == 's' || Pattern[i + 1] == 'd') &&
            arg != Args.end()) {
            out += *arg++;
            ++i;
        } else {
            out += Pattern[i];
        }
    }
    return out;
}

String NumberText(double V) {
    if (!std::isfinite(V)) return "0";
    if (V == 0) return "0";
    char buf[400];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, V, std::chars_format::fixed);
    if (ec != std::errc()) return "0";
    return String(buf, end);
}

std::size_t Utf16Length(std::string_view Utf8) {
    std::size_t n = 0;
    for (unsigned char c : Utf8) {
        if ((c & 0xC0) != 0x80) ++n;  // a lead byte or ASCII
        if (c >= 0xF0) ++n;           // outside the basic plane: a surrogate pair
    }
    return n;
}

}  // namespace sheets::detail

namespace sheets {
namespace {

// Blanks at both ends, including the ideographic and the no-break space that Chinese
// spreadsheets often carry in captions.
String TrimCaption(std::string_view s) {
    static constexpr std::string_view wide[] = {"\xE3\x80\x80", "\xC2\xA0"};
    auto blank = [&](bool back) -> std::size_t {
        if (s.empty()) return 0;
        if (static_cast<unsigned char>(back ? s.back() : s.front()) <= ' ') return 1;
        for (auto w : wide)
            if (back ? s.ends_with(w) : s.starts_with(w)) return w.size();
        return 0;
    };
    while (std::size_t n = blank(false)) s.remove_prefix(n);
    while (std::size_t n = blank(true)) s.remove_suffix(n);
    return String(s);
}

String Bare(const String& Caption) {
    String t = TrimCaption(Caption);
    if (!t.empty() && t[0] == '*') t = TrimCaption(std::string_view(t).substr(1));
    return t;
}

}  // namespace

TColumnSpec ParseColumnSpec(const String& Layout) {
    auto bad = [&] { return ESheetError(detail::FormatMessage(detail::MsgBadSpec, {Layout})); };
    std::vector<String> items;
    std::size_t at = 0;
    while (at < Layout.size()) {
        auto bar = Layout.find('|', at);
        if (bar == String::npos) bar = Layout.size();
        items.push_back(Layout.substr(at, bar - at));
        at = bar + 1;
    }
    if (items.size() < 2) throw bad();
    TColumnSpec out;
    String first = TrimCaption(items[0]);
    int row = 0;
    auto [end, ec] = std::from_chars(first.data(), first.data() + first.size(), row);
    if (first.empty() || ec != std::errc() || end != first.data() + first.size() || row < 1 ||
        static_cast<std::size_t>(row) > MaxRows)
        throw bad();
    out.HeaderRow = row;
    for (std::size_t i = 1; i < items.size(); ++i) {
        String t = TrimCaption(items[i]);
        TColumnSpec::TColumn col;
        col.Required = !t.empty() && t[0] == '*';
        col.Caption = Bare(t);
        if (col.Caption.empty()) throw bad();
        out.Columns.push_back(std::move(col));
    }
    return out;
}

std::vector<int> MapColumns(const TSheet& Sheet, const TColumnSpec& Layout) {
    std::vector<int> out(Layout.Columns.size(), -1);
    static const std::vector<TCell> none;
    std::size_t headerIndex = static_cast<std::size_t>(std::max(Layout.HeaderRow, 1) - 1);
    const auto& header = headerIndex < Sheet.Rows.size() ? Sheet.Rows[headerIndex] : none;
    for (std::size_t i = 0; i < Layout.Columns.size(); ++i) {
        for (std::size_t c = 0; c < header.size(); ++c)
            if (!header[c].IsEmpty() && Bare(header[c].Text) == Layout.Columns[i].Caption) {
                out[i] = static_cast<int>(c);
                break;  // the first of repeated captions
            }
        if (out[i] < 0 && Layout.Columns[i].Required)
            throw ESheetError(detail::FormatMessage(detail::MsgMissingColumn, {Layout.Columns[i].Caption}));
    }
    return out;
}

}  // namespace sheets
