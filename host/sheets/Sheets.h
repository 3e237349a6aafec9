// Spreadsheet files for the host's managers: reading the first sheet of a workbook
// (.xls, .et holding a BIFF workbook, .xlsx) by its content, and writing one sheet by
// the name's ending (.xlsx in any case, else a BIFF8 .xls). The managers map columns
// and validate rows; this unit only moves cells in and out of files.
#pragma once

#include <cstdint>
#include <vector>

#include "Currency.h"
#include "System.h"

namespace sheets {

// A refused file: one clear message for the user (Chinese), nothing half-read kept.
class ESheetError : public Exception {
public:
    using Exception::Exception;
};

struct TCell {
    enum class TKind { Empty, Text, Number };
    TKind Kind = TKind::Empty;
    // Text cells: the text (UTF-8). Number cells: the shortest decimal that reads back
    // as the stored double ("0.07", "1234.5", "110105194912310016").
    String Text;
    bool IsEmpty() const { return Kind == TKind::Empty || Text.empty(); }
};

struct TSheet {
    std::vector<std::vector<TCell>> Rows;  // row 0 is the file's first row
};

// Limits past which a file is refused with ESheetError.
inline constexpr std::uint64_t MaxFileBytes = 50ull << 20;
inline constexpr std::size_t MaxRows = 65536;
inline constexpr std::size_t MaxCellChars = 32767;
inline constexpr std::uint64_t MaxUnpackedBytes = 200ull << 20;
// Added to the first interface: as many columns as a BIFF8 sheet holds; wider sheets
// are refused rather than padded out in memory.
inline constexpr std::size_t MaxColumns = 256;

// The first sheet of the workbook at FileName, recognised by content (a compound file
// holding a BIFF workbook, or a ZIP holding an Office Open XML workbook); raises
// ESheetError for anything else, truncated, encrypted or over the limits.
TSheet ReadWorkbook(const String& FileName);

// One cell to write.
struct TOutCell {
    enum class TKind { Text, Amount };
    TKind Kind = TKind::Text;
    String Text;        // Text cells
    Currency Amount{};  // Amount cells, written as numbers with the format "0.00"
};

// Writes one sheet: the header row, then the rows. .xlsx (any case) by libxlsxwriter,
// else BIFF8 (at most 65,535 data rows a sheet: more go on to further sheets named
// "<SheetName>(2)" and so on, each with the header row again). Written under a
// temporary name beside the target and renamed over it: a failure raises ESheetError,
// leaves no temporary file and leaves an existing target intact.
void WriteWorkbook(const String& FileName, const String& SheetName, const std::vector<String>& Header,
                   const std::vector<std::vector<TOutCell>>& Rows);

// A column layout "1|*上市公司纳税人识别号|上市公司名称|*收入额|...|": the leading number
// is the (1-based) header row, a leading "*" marks a required column.
struct TColumnSpec {
    int HeaderRow = 1;
    struct TColumn {
        String Caption;
        bool Required = false;
    };
    std::vector<TColumn> Columns;
};
TColumnSpec ParseColumnSpec(const String& Layout);  // raises ESheetError when malformed

// Added to the first interface: the withholding report's import layout, as its page
// hands it to the manager; the template is made from it.
inline constexpr const char* ReportColumnSpec = "1|*上市公司纳税人识别号|上市公司名称|*收入额|免税所得|准予扣除的捐赠额|备注|";

// For each layout column, the sheet column holding it (-1 when absent): captions match
// trimmed and without a leading "*", in any order. Raises ESheetError naming the first
// missing required column.
std::vector<int> MapColumns(const TSheet& Sheet, const TColumnSpec& Layout);

}  // namespace sheets
