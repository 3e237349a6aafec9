// Spreadsheet files for the host's managers (see Sheets.h).
#include "Sheets.h"

namespace sheets {

TSheet ReadWorkbook(const String&) { throw ESheetError("读取表格尚未实现"); }

void WriteWorkbook(const String&, const String&, const std::vector<String>&, const std::vector<std::vector<TOutCell>>&) {
    throw ESheetError("写入表格尚未实现");
}

TColumnSpec ParseColumnSpec(const String&) { throw ESheetError("列定义尚未实现"); }

std::vector<int> MapColumns(const TSheet&, const TColumnSpec&) { throw ESheetError("列对照尚未实现"); }

}  // namespace sheets
