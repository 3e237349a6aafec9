// libFuzzer target for the .xls reader: the input as a whole file, as the workbook
// stream of a sound compound file, or laid over a workbook stream we wrote ourselves,
// so that mutations reach the BIFF records and not only the container.
#include "SheetsFuzz.h"

namespace {

const std::string& SampleStream() {
    static const std::string s = [] {
        using sheets::TOutCell;
        std::vector<std::vector<TOutCell>> rows;
        for (int r = 0; r < 20; ++r)
            rows.push_back({TOutCell{TOutCell::TKind::Text, "91350100M000100Y4" + std::to_string(r % 10), {}},
                            TOutCell{TOutCell::TKind::Text, "公司" + std::to_string(r), {}},
                            TOutCell{TOutCell::TKind::Amount, {}, Currency::FromRaw(r * 1234567)}});
        return sheets::detail::BuildBiffWorkbook("S", {"*纳税人识别号", "名称", "*收入额"}, rows);
    }();
    return s;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    switch (data[0] % 3) {
        case 0:
            sheets_fuzz::WriteScratch(rest);
            break;
        case 1:
            sheets_fuzz::WriteScratch(sheets::detail::BuildCompoundFile({{"Workbook", rest}}));
            break;
        default: {
            if (rest.size() < 2) return 0;
            std::string stream = SampleStream();
            std::size_t at = (static_cast<unsigned char>(rest[0]) | static_cast<unsigned char>(rest[1]) << 8) % stream.size();
            for (std::size_t i = 2; i < rest.size() && at < stream.size(); ++i, ++at) stream[at] = rest[i];
            sheets_fuzz::WriteScratch(sheets::detail::BuildCompoundFile({{"Workbook", stream}}));
            break;
        }
    }
    sheets_fuzz::ReadScratch();
    return 0;
}
