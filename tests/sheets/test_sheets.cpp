// The spreadsheet unit: what it writes is read back by libfreexl (.xls) and by its
// own reader (.xlsx), the template maps onto the import layout, and hostile files made
// here are each refused with their one message.
#include <freexl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>

#include "SheetsInternal.h"

using namespace sheets;
namespace fs = std::filesystem;

namespace {

// The folder comes from the build and is made on demand; an existing one is no error. The files
// stay there after the run, so tests must cope with leftovers of an earlier one.
String Samples() {
    fs::create_directories(TALVENOR_SHEETS_SAMPLES);
    return TALVENOR_SHEETS_SAMPLES;
}
String SamplePath(const String& name) { return Samples() + "/" + name; }

// Binary mode keeps the bytes as given, and an existing file is replaced. The stream is a
// temporary that closes at the end of the statement, so the data has left the program's buffers on
// return.
void WriteBytes(const String& path, const String& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}
// Zero bytes are kept. A file that cannot be opened gives an empty string, which then fails the
// caller's comparison.
String ReadBytes(const String& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// Files in a folder, to see that no temporary file stays behind.
std::vector<String> Listing(const String& folder) {
    std::vector<String> out;
    for (auto& e : fs::directory_iterator(folder)) out.push_back(e.path().filename().string());
    // A directory iterator promises no order, so two listings can be compared only after sorting.
    // Names of subfolders are included, their contents are not.
    std::sort(out.begin(), out.end());
    return out;
}

// Returns void because the ASSERT macros leave the function with a bare return. The caller goes on
// after such a failure.
void MakeZip(const String& path, const std::vector<std::pair<String, String>>& entries) {
    int err = 0;
    zip_t* z = zip_open(path.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &err);
    ASSERT_NE(z, nullptr);
    for (auto& [name, data] : entries) {
        // The last argument, 0, leaves the buffer with the caller, and libzip reads it only in
        // zip_close(). The strings in entries must therefore live until then, which is why the
        // loop binds references and not copies.
        zip_source_t* src = zip_source_buffer(z, data.data(), data.size(), 0);
        ASSERT_GE(zip_file_add(z, name.c_str(), src, ZIP_FL_OVERWRITE), 0);
    }
    ASSERT_EQ(zip_close(z), 0);
}

constexpr const char* Main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
constexpr const char* RelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// The parts of a minimal workbook around the given sheet (and shared strings).
std::vector<std::pair<String, String>> XlsxParts(const String& sheetXml, const String& sharedXml = "") {
    // The parts are laid out so that shortcuts fail. The relationships list rId8 before rId7, one
    // target is relative and the other starts with a slash, and the strings part has an unusual
    // name. A reader that took the first relationship instead of following the first sheet's r:id
    // would return the text "second".
    String pkgRels = "http://schemas.openxmlformats.org/package/2006/relationships";
    std::vector<std::pair<String, String>> parts = {
        {"[Content_Types].xml", "<?xml version=\"1.0\"?><Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"/>"},
        {"_rels/.rels", "<?xml version=\"1.0\"?><Relationships xmlns=\"" + pkgRels + "\"><Relationship Id=\"rId1\" Type=\"" +
                            String(RelNs) + "/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>"},
        {"xl/workbook.xml", "<?xml version=\"1.0\"?><workbook xmlns=\"" + String(Main) + "\" xmlns:r=\"" + RelNs +
                                "\"><sheets><sheet name=\"A\" sheetId=\"1\" r:id=\"rId7\"/><sheet name=\"B\" sheetId=\"2\" "
                                "r:id=\"rId8\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         "<?xml version=\"1.0\"?><Relationships xmlns=\"" + pkgRels + "\"><Relationship Id=\"rId8\" Type=\"" + RelNs +
             "/worksheet\" Target=\"worksheets/second.xml\"/><Relationship Id=\"rId7\" Type=\"" + RelNs +
             "/worksheet\" Target=\"/xl/worksheets/first.xml\"/><Relationship Id=\"rId9\" Type=\"" + RelNs +
             "/sharedStrings\" Target=\"strings.xml\"/></Relationships>"},
        {"xl/worksheets/first.xml", sheetXml},
        {"xl/worksheets/second.xml", "<worksheet xmlns=\"" + String(Main) + "\"><sheetData><row><c t=\"inlineStr\"><is><t>second</t></is></c></row></sheetData></worksheet>"},
    };
    // Without shared strings the part is left out, but the relationship rId9 still names it, so
    // the reader has to put up with a target that is not there.
    if (!sharedXml.empty()) parts.push_back({"xl/strings.xml", sharedXml});
    return parts;
}
String SheetXml(const String& rows) {
    return "<?xml version=\"1.0\"?><worksheet xmlns=\"" + String(Main) + "\"><sheetData>" + rows + "</sheetData></worksheet>";
}

// Rows keep their own lengths, so a comparison also checks how many cells were read. An empty row
// gives an empty vector.
std::vector<std::vector<String>> Texts(const TSheet& s) {
    std::vector<std::vector<String>> out;
    for (auto& row : s.Rows) {
        out.emplace_back();
        for (auto& c : row) out.back().push_back(c.Text);
    }
    return out;
}

TOutCell Text(String s) { return TOutCell{TOutCell::TKind::Text, std::move(s), {}}; }
// The amount goes from text straight to Currency, without passing through a double.
TOutCell Amount(const char* s) { return TOutCell{TOutCell::TKind::Amount, {}, StrToCurr(s)}; }

// The star marks a required column. It is part of the caption in the file, and ParseColumnSpec()
// and MapColumns() take it off for matching.
const std::vector<String> Header = {"*上市公司纳税人识别号", "上市公司名称", "*收入额", "免税所得", "准予扣除的捐赠额", "备注"};
// Values that are easily spoilt: an 18-digit id that a double cannot hold, an id with leading
// zeros, quotes, a character outside the 16-bit range, and 0.1 + 0.2, which as Currency is exactly
// 0.3.
std::vector<std::vector<TOutCell>> SampleRows() {
    return {
        {Text("91350100M000100Y43"), Text("闽江\"电子\"股份有限公司"), Amount("0.07"), Amount("0"), Amount("0"), Text("")},
        {Text("110105194912310021"), Text("Ünïcode 𠀀 公司"), Amount("99999999999.99"), Amount("1234.5"), Amount("0.01"),
         Text("备注")},
        {Text("000123"), Text("%_'"), TOutCell{TOutCell::TKind::Amount, {}, StrToCurr("0.1") + StrToCurr("0.2")},
         Amount("-5"), Amount("100"), Text("last")},
    };
}
// The first data row has five cells, not six: its remark is empty and last, and an empty text
// writes no cell.
const std::vector<std::vector<String>> SampleTexts = {
    {"*上市公司纳税人识别号", "上市公司名称", "*收入额", "免税所得", "准予扣除的捐赠额", "备注"},
    {"91350100M000100Y43", "闽江\"电子\"股份有限公司", "0.07", "0", "0"},
    {"110105194912310021", "Ünïcode 𠀀 公司", "99999999999.99", "1234.5", "0.01", "备注"},
    {"000123", "%_'", "0.3", "-5", "100", "last"},
};

}  // namespace

// Ids stay text, amounts are numbers with the format "0.00", and both writers give
// back the same sheet through the reader.
TEST(SheetsRoundTrip, BothWritersReadBackAlike) {
    // The last extension alone chooses the format, whatever its case. Only .xlsx gives a zip
    // package; .et, no extension and ".xlsx.xls" all give the .xls form.
    for (const char* name : {"roundtrip.xls", "roundtrip.XLSX", "roundtrip.xlsx", "roundtrip.et", "roundtrip", "roundtrip.xlsx.xls"}) {
        SCOPED_TRACE(name);
        String path = SamplePath(name);
        WriteWorkbook(path, "报告表", Header, SampleRows());
        String bytes = ReadBytes(path);
        // For "roundtrip.xlsx.xls" the find gives 9 while size minus 5 is 13, so it does not count
        // as a zip. For names without ".xlsx" it gives npos, which does not match either. The
        // capital form needs its own check.
        bool zip = String(name).find(".xlsx") == String(name).size() - 5 || String(name).ends_with(".XLSX");
        EXPECT_EQ(bytes.substr(0, 2) == "PK", zip);
        TSheet s = ReadWorkbook(path);
        EXPECT_EQ(Texts(s), SampleTexts);
        ASSERT_EQ(s.Rows.size(), 4u);
        EXPECT_EQ(s.Rows[1][0].Kind, TCell::TKind::Text);
        // The id and the amount of the same row must come back as different kinds; equal texts
        // alone would not show that.
        EXPECT_EQ(s.Rows[1][2].Kind, TCell::TKind::Number);
    }
}

// libfreexl, not our reader, sees text ids, double amounts with "0.00" and a BIFF8
// compound file of 512-byte sectors whose workbook stream is a multiple of 4,096.
TEST(SheetsXls, LibfreexlReadsOurFile) {
    String path = SamplePath("freexl.xls");
    WriteWorkbook(path, "报告表", Header, SampleRows());
    String bytes = ReadBytes(path);
    EXPECT_EQ(bytes.size() % 512, 0u);

    const void* h = nullptr;
    ASSERT_EQ(freexl_open(path.c_str(), &h), FREEXL_OK);
    unsigned info = 0;
    EXPECT_EQ(freexl_get_info(h, FREEXL_BIFF_VERSION, &info), FREEXL_OK);
    EXPECT_EQ(info, unsigned{FREEXL_BIFF_VER_8});
    EXPECT_EQ(freexl_get_info(h, FREEXL_CFBF_SECTOR_SIZE, &info), FREEXL_OK);
    EXPECT_EQ(info, 512u);
    ASSERT_EQ(freexl_select_active_worksheet(h, 0), FREEXL_OK);
    const char* sheetName = nullptr;
    ASSERT_EQ(freexl_get_worksheet_name(h, 0, &sheetName), FREEXL_OK);
    EXPECT_STREQ(sheetName, "报告表");
    unsigned rows = 0;
    unsigned short cols = 0;
    ASSERT_EQ(freexl_worksheet_dimensions(h, &rows, &cols), FREEXL_OK);
    EXPECT_EQ(rows, 4u);
    EXPECT_EQ(cols, 6u);
    FreeXL_CellValue v;
    // Rows and columns count from 0 with the header as row 0, so this is the id of the second
    // sample row.
    ASSERT_EQ(freexl_get_cell_value(h, 2, 0, &v), FREEXL_OK);
    EXPECT_EQ(v.type, FREEXL_CELL_SST_TEXT);
    EXPECT_STREQ(v.value.text_value, "110105194912310021");
    ASSERT_EQ(freexl_get_cell_value(h, 2, 2, &v), FREEXL_OK);
    EXPECT_EQ(v.type, FREEXL_CELL_DOUBLE);
    // Compared without tolerance: the writer must store the double nearest to the decimal amount.
    EXPECT_EQ(v.value.double_value, 99999999999.99);
    ASSERT_EQ(freexl_get_cell_value(h, 1, 2, &v), FREEXL_OK);
    EXPECT_EQ(v.value.double_value, 0.07);
    ASSERT_EQ(freexl_get_cell_value(h, 1, 5, &v), FREEXL_OK);
    EXPECT_EQ(v.type, FREEXL_CELL_NULL);  // an empty text writes no cell
    freexl_close(h);

    // The amount format, as the cell's XF names it: the built-in "0.00".
    String stream = bytes.substr(512);
    // The pattern contains zero bytes, so its length is given; without it the string would stop
    // after three bytes and match far too easily.
    EXPECT_NE(stream.find(String("\x03\x02\x0E\x00\x02\x00\x02\x00\x10\x00", 10)), String::npos)
        << "NUMBER at row 2, column 2 with XF 16";
}

// Past 65,535 data rows a second sheet (header again) takes the rest; the stream then
// needs more FAT sectors than the header lists, and strings run over CONTINUE records.
TEST(SheetsXls, SplitSheetsLongStringsAndLargeFiles) {
    // Row 0 of a sheet is the header and 65,535 data rows fit below it. Of 70,000 rows, 4,465 are
    // left for the second sheet.
    constexpr std::size_t N = 70000;
    std::vector<std::vector<TOutCell>> rows(N);
    String longText;
    // At two bytes a character this is 8,000 bytes, less than one full BIFF8 record of 8,224, so
    // the string crosses at most one record boundary.
    for (int i = 0; i < 4000; ++i) longText += "长";  // libfreexl reads a string over two records at most
    for (std::size_t r = 0; r < N; ++r) {
        rows[r] = {Text("ID" + std::to_string(r)), Text("公司" + std::to_string(r % 5000))};
        // The rows are eight columns wide although Header has six captions, so the writer must
        // also take rows wider than the header.
        for (int k = 0; k < 6; ++k) rows[r].push_back(TOutCell{TOutCell::TKind::Amount, {}, Currency(static_cast<int>(r + k))});
    }
    rows[3][1] = Text(longText);
    String path = SamplePath("large.xls");
    WriteWorkbook(path, "明细", Header, rows);
    // The compound file header has room for 109 FAT sectors of 128 entries, each standing for a
    // 512-byte sector. That covers 7,143,424 bytes, and a larger file needs the extended list.
    EXPECT_GT(ReadBytes(path).size(), 109u * 128 * 512);

    const void* h = nullptr;
    ASSERT_EQ(freexl_open(path.c_str(), &h), FREEXL_OK);
    unsigned info = 0;
    ASSERT_EQ(freexl_get_info(h, FREEXL_BIFF_SHEET_COUNT, &info), FREEXL_OK);
    EXPECT_EQ(info, 2u);
    struct TProbe {
        unsigned short Sheet;
        unsigned Row;
        unsigned short Col;
        String Want;
    };
    // Data row r is at sheet row r + 1 on the first sheet. Row 65535 thus holds ID65534, and its
    // column 7 is 65534 + 5 = 65539. The second sheet starts with ID65535 at row 1, so its row
    // 4465 holds ID69999, with name number 69999 % 5000 = 4999.
    for (const TProbe& p : std::vector<TProbe>{{0, 1, 0, "ID0"},
                                               {0, 4, 1, longText},
                                               {0, 65535, 0, "ID65534"},
                                               {0, 65535, 7, "65539"},
                                               {1, 0, 0, Header[0]},
                                               {1, 1, 0, "ID65535"},
                                               {1, 4465, 0, "ID69999"},
                                               {1, 4465, 1, "公司4999"}}) {
        SCOPED_TRACE(p.Want.substr(0, 20));
        ASSERT_EQ(freexl_select_active_worksheet(h, p.Sheet), FREEXL_OK);
        FreeXL_CellValue v;
        ASSERT_EQ(freexl_get_cell_value(h, p.Row, p.Col, &v), FREEXL_OK);
        // libfreexl reports a whole number as an integer or a double depending on how the cell was
        // stored, so both are turned into text before comparing.
        if (v.type == FREEXL_CELL_DOUBLE) EXPECT_EQ(detail::NumberText(v.value.double_value), p.Want);
        else if (v.type == FREEXL_CELL_INT) EXPECT_EQ(std::to_string(v.value.int_value), p.Want);
        else EXPECT_EQ(String(v.value.text_value ? v.value.text_value : ""), p.Want);
    }
    unsigned dimRows = 0;
    unsigned short dimCols = 0;
    ASSERT_EQ(freexl_select_active_worksheet(h, 0), FREEXL_OK);
    ASSERT_EQ(freexl_worksheet_dimensions(h, &dimRows, &dimCols), FREEXL_OK);
    EXPECT_EQ(dimRows, 65536u);
    freexl_close(h);

    TSheet s = ReadWorkbook(path);  // the first sheet only
    // A full sheet of 65,536 rows must still be accepted; row 65,537 is the first that is refused.
    ASSERT_EQ(s.Rows.size(), 65536u);
    EXPECT_EQ(s.Rows[4][1].Text, longText);
}

// Shared strings with rich runs and phonetic guides, inline strings, numbers in any
// notation, booleans, formula results, sparse references and rows without numbers.
TEST(SheetsXlsx, CellsOfEveryKind) {
    // Entry 1 joins its two runs, keeping the blank before the second, and leaves out the phonetic
    // guide in rPh. Entry 2 needs its entities resolved.
    String shared = "<sst xmlns=\"" + String(Main) +
                    "\"><si><t>纳税人识别号</t></si><si><r><t>上市</t></r><r><rPr/><t xml:space=\"preserve\"> 公司</t></r>"
                    "<rPh><t>ふりがな</t></rPh></si><si><t>a&amp;b&lt;</t></si></sst>";
    // A cell without a reference goes right after the one before it, and a row without a number
    // follows the last row. So the last row is row 4, and its final cell, coming after D4, lands
    // in column E. The missing row 2 becomes an empty row, and the cell with only a style keeps
    // column F occupied, pushing "a&b<" to G.
    String rows =
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"C1\" t=\"s\"><v>1</v></c></row>"
        "<row r=\"3\"><c t=\"inlineStr\"><is><t>内联</t></is></c><c><v>1.5E+3</v></c><c t=\"n\"><v>0.30000000000000004</v></c>"
        "<c t=\"b\"><v>1</v></c><c t=\"str\"><f>A1</f><v>公式</v></c><c s=\"1\"/><c t=\"s\"><v>2</v></c></row>"
        "<row><c r=\"B4\"><v>110105194912310021</v></c><c r=\"D4\"><v>-0</v></c><c><v>  </v></c></row>";
    String path = SamplePath("kinds.xlsx");
    MakeZip(path, XlsxParts(SheetXml(rows), shared));
    TSheet s = ReadWorkbook(path);
    std::vector<std::vector<String>> want = {
        {"纳税人识别号", "", "上市 公司"},
        {},
        {"内联", "1500", "0.30000000000000004", "TRUE", "公式", "", "a&b<"},
        {"", "110105194912310016", "", "0", "  "},
    };
    // The 18-digit number was stored as a number, not as text. Doubles of that size lie 16 apart,
    // so ...310021 becomes ...310016. This is why the writers keep ids as text.
    EXPECT_EQ(Texts(s), want);
    EXPECT_EQ(s.Rows[2][1].Kind, TCell::TKind::Number);
    EXPECT_EQ(s.Rows[2][0].Kind, TCell::TKind::Text);
    // A4 was never in the file; it is filled in as an empty cell because B4 comes after it.
    EXPECT_TRUE(s.Rows[3][0].IsEmpty());
}

TEST(SheetsNumbers, ShortestDecimalNeverExponent) {
    struct TCase {
        double V;
        const char* Want;
    };
    // The sum is done in doubles and needs all 17 digits to read back as the same value. Negative
    // zero loses its sign, and 1e20 and 1e-7 are sizes at which common number formatting switches
    // to an exponent.
    for (const TCase& c : std::vector<TCase>{{0.07, "0.07"},
                                             {99999999999.99, "99999999999.99"},
                                             {0.1 + 0.2, "0.30000000000000004"},
                                             {1234.5, "1234.5"},
                                             {-0.0, "0"},
                                             {1e20, "100000000000000000000"},
                                             {1e-7, "0.0000001"},
                                             {-12.0, "-12"}}) {
        SCOPED_TRACE(c.Want);
        EXPECT_EQ(detail::NumberText(c.V), c.Want);
    }
}

// The template made at build time holds the import layout's captions and maps onto
// it; filled in like a user would, it reads back through the same mapping.
TEST(SheetsTemplate, ReadsBackAndImportsWhenFilled) {
    TSheet t = ReadWorkbook(TALVENOR_TEMPLATE_PATH);
    // The template holds its header row and nothing else, so importing it unfilled brings no data
    // rows.
    ASSERT_EQ(t.Rows.size(), 1u);
    EXPECT_EQ(Texts(t)[0], Header);
    TColumnSpec layout = ParseColumnSpec(ReportColumnSpec);
    EXPECT_EQ(MapColumns(t, layout), (std::vector<int>{0, 1, 2, 3, 4, 5}));

    String filled = SamplePath("filled-template.xls");
    // The work is done on a copy, so the built template stays as it was for other tests.
    // Overwriting lets the test run again in the same folder.
    fs::copy_file(TALVENOR_TEMPLATE_PATH, filled, fs::copy_options::overwrite_existing);
    TSheet base = ReadWorkbook(filled);
    std::vector<std::vector<TOutCell>> rows = {{Text("91350100M000100Y43"), Text("闽江电子"), Amount("0.07")}};
    // The captions written are those just read from the copy, not the constant Header, so the
    // mapping below is tested on the template's own words. The data row has three cells and leaves
    // the optional columns after them out.
    WriteWorkbook(filled, "上市公司股息红利扣缴报告表", Texts(base)[0], rows);
    TSheet s = ReadWorkbook(filled);
    auto map = MapColumns(s, layout);
    ASSERT_EQ(s.Rows.size(), 2u);
    // map[i] is the sheet column for layout column i: 0 is the tax id and 2 the income.
    EXPECT_EQ(s.Rows[1][static_cast<std::size_t>(map[0])].Text, "91350100M000100Y43");
    EXPECT_EQ(s.Rows[1][static_cast<std::size_t>(map[2])].Text, "0.07");
}

TEST(SheetsColumns, SpecParses) {
    TColumnSpec layout = ParseColumnSpec(ReportColumnSpec);
    EXPECT_EQ(layout.HeaderRow, 1);
    ASSERT_EQ(layout.Columns.size(), 6u);
    std::vector<std::pair<String, bool>> got;
    // The star is taken off the caption and turns into the Required flag.
    for (auto& c : layout.Columns) got.push_back({c.Caption, c.Required});
    EXPECT_EQ(got, (std::vector<std::pair<String, bool>>{{"上市公司纳税人识别号", true},
                                                         {"上市公司名称", false},
                                                         {"收入额", true},
                                                         {"免税所得", false},
                                                         {"准予扣除的捐赠额", false},
                                                         {"备注", false}}));
    EXPECT_EQ(ParseColumnSpec("3| *甲 |乙").HeaderRow, 3);  // the last bar may be missing
    // A spec needs a positive whole header row within the allowed range and at least one column,
    // and no column may have an empty caption, even behind a star. Each entry breaks one of these
    // rules.
    for (const char* bad : {"", "|", "1|", "0|*甲|", "x|甲|", "1||甲|", "1|*|", "-1|甲|", "1.5|甲|", "99999999|甲|"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(ParseColumnSpec(bad), ESheetError);
    }
}

TEST(SheetsColumns, CaptionsMatchTrimmedInAnyOrder) {
    // Builds a sheet whose last row is the header, with the rows above it empty. atRow counts from
    // 1 and must be at least 1, since the captions go into the last row.
    auto sheet = [](std::vector<String> header, int atRow) {
        TSheet s;
        s.Rows.resize(static_cast<std::size_t>(atRow));
        for (auto& h : header) s.Rows.back().push_back(TCell{h.empty() ? TCell::TKind::Empty : TCell::TKind::Text, h});
        return s;
    };
    TColumnSpec layout = ParseColumnSpec("2|*甲|乙|*丙|");
    struct TCase {
        const char* Name;
        std::vector<String> Header;
        // One sheet column for each layout column, in layout order, or -1 for an optional column
        // that is not there. In the second case the columns are at 2, 3 and 0, after trimming a
        // tab, a star and a full-width blank.
        std::vector<int> Want;
        const char* Error;
    };
    for (const TCase& c : std::vector<TCase>{
             {"in order", {"甲", "乙", "丙"}, {0, 1, 2}, nullptr},
             {"any order, stars and blanks", {" 丙\t", "", "*甲", "\xE3\x80\x80乙"}, {2, 3, 0}, nullptr},
             {"optional missing", {"丙", "甲"}, {1, -1, 0}, nullptr},
             {"first of repeated", {"甲", "丙", "甲"}, {0, -1, 1}, nullptr},
             {"required missing", {"甲", "乙"}, {}, "导入文件缺少必填列[丙]，请使用模板文件导入。"},
         }) {
        SCOPED_TRACE(c.Name);
        TSheet s = sheet(c.Header, 2);
        if (c.Error) {
            // Caught by hand, not with EXPECT_THROW, because the text that names the missing
            // column is checked too.
            try {
                MapColumns(s, layout);
                ADD_FAILURE() << "no error";
            } catch (const ESheetError& e) {
                EXPECT_EQ(e.Message, c.Error);
            }
        } else {
            EXPECT_EQ(MapColumns(s, layout), c.Want);
        }
    }
    // A header row the sheet does not reach: the first required column is missing.
    EXPECT_THROW(MapColumns(sheet({"甲", "乙", "丙"}, 1), ParseColumnSpec("3|*甲|")), ESheetError);
}

// Every hostile file gets its own message and nothing else.
TEST(SheetsHostile, OneMessageEach) {
    using detail::FormatMessage;
    String dir = Samples() + "/hostile";
    fs::create_directories(dir);
    String good = dir + "/good.xls", goodX = dir + "/good.xlsx";
    // Two well-formed files serve as raw material for the cases that stretch, cut or mark a real
    // file.
    WriteWorkbook(good, "S", Header, SampleRows());
    WriteWorkbook(goodX, "S", Header, SampleRows());
    String xls = ReadBytes(good), xlsx = ReadBytes(goodX);

    // Puts records one after another: type and body length as two bytes each, low byte first, then
    // the body. A body must therefore stay below 65,536 bytes.
    auto biff = [](std::vector<std::pair<unsigned, String>> records) {
        String s;
        for (auto& [type, body] : records) {
            s += static_cast<char>(type & 0xFF);
            s += static_cast<char>(type >> 8);
            s += static_cast<char>(body.size() & 0xFF);
            s += static_cast<char>(body.size() >> 8);
            s += body;
        }
        return s;
    };
    // The length is passed along because the bytes include zeros, at which a plain C string would
    // end. The other record strings below do the same.
    String bof("\x00\x06\x05\x00\xBB\x0D\xCC\x07\x41\x00\x00\x00\x06\x00\x00\x00", 16);
    String sheetBof = bof;
    sheetBof[2] = '\x10';
    String smallDims("\x00\x00\x00\x00\x02\x00\x00\x00\x00\x00\x02\x00\x00\x00", 14);  // 2 x 2
    String xf(20, '\0');
    // A workbook of one XF and the given shared strings and sheet records.
    auto workbook = [&](String sst, std::vector<std::pair<unsigned, String>> cells) {
        std::vector<std::pair<unsigned, String>> g = {{0x0809, bof}, {0x00E0, xf}, {0x0085, String("\0\0\0\0\0\0\x01\0S", 9)}};
        if (!sst.empty()) g.push_back({0x00FC, sst});
        g.push_back({0x000A, ""});
        // The sheet's records start where the workbook's end, and record 2 must hold that offset.
        // Its field has a fixed width, so filling it in afterwards does not change the size just
        // measured. Two bytes are enough for a workbook part this short. The index 2 holds because
        // later records are appended behind it.
        std::size_t sheetAt = biff(g).size();
        g[2].second[0] = static_cast<char>(sheetAt & 0xFF);
        g[2].second[1] = static_cast<char>(sheetAt >> 8);
        std::vector<std::pair<unsigned, String>> sheet = {{0x0809, sheetBof}, {0x0200, smallDims}};
        sheet.insert(sheet.end(), cells.begin(), cells.end());
        sheet.push_back({0x000A, ""});
        return detail::BuildCompoundFile({{"Workbook", biff(g) + biff(sheet)}});
    };
    // The literal is split before "ab" because a and b are hex digits and would otherwise be read
    // as part of the \x00 escape.
    String oneString("\x01\x00\x00\x00\x01\x00\x00\x00\x02\x00\x00" "ab", 13);
    String runaway = oneString;
    runaway[8] = '\x40';  // 64 characters said, two there
    // Row, column and a zero format take two bytes each, then four for the string index. The upper
    // bytes are always zero, so the arguments must stay below 256. The braces build strings that
    // keep their zero bytes.
    auto labelSst = [](unsigned row, unsigned col, unsigned isst) {
        String b;
        for (unsigned v : {row, col, 0u}) b += String{static_cast<char>(v), '\0'};
        b += String{static_cast<char>(isst), '\0', '\0', '\0'};
        return std::pair<unsigned, String>{0x00FD, b};
    };
    String tallDims("\x00\x00\x00\x00\x71\x11\x01\x00\x00\x00\x02\x00\x00\x00", 14);  // 70,001 rows
    String wideDims("\x00\x00\x00\x00\x02\x00\x00\x00\x00\x00\x01\x01\x00\x00", 14);  // 257 columns
    // Three MiB of blanks shrink to very little in the zip and are legal XML, so only the limit on
    // unpacked bytes can refuse the file.
    String bomb = SheetXml("<row r=\"1\"><c><v>1</v></c></row>" + String(3u << 20, ' '));
    // The entities would expand to a mere six letters. The file is refused for having a DOCTYPE at
    // all, not for the size it grows to.
    String laughs = "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol2 \"&lol;&lol;\">]>"
                    "<worksheet xmlns=\"" + String(Main) + "\"><sheetData><row><c t=\"inlineStr\"><is><t>&lol2;</t></is></c></row></sheetData></worksheet>";
    // One character more than the 32,767 a cell may hold.
    String longCell(32768, 'x');

    // Make writes the file at the given path. An empty Message means that the file must be read
    // without error.
    struct TCase {
        const char* Name;
        std::function<void(const String&)> Make;
        String Message;
        detail::TLimits Limits = {};
    };
    detail::TLimits smallUnpack;
    // Lowered to 1 MiB for one case, so that 3 MiB of blanks go over it and the test need not
    // build a huge file.
    smallUnpack.UnpackedBytes = 1u << 20;
    // The limits are tested one step past the edge where that is possible: 50 MiB plus one byte,
    // row 65,537, and column IW, which is 9 * 26 + 23 = 257. The lambdas capture the strings above
    // by reference, so the list must not outlive this test.
    std::vector<TCase> cases = {
        {"over50MiB.xls", [&](const String& p) { WriteBytes(p, xls); fs::resize_file(p, (50u << 20) + 1); },
         String(detail::MsgTooLarge)},
        {"rows.xlsx", [&](const String& p) { MakeZip(p, XlsxParts(SheetXml("<row r=\"65537\"><c><v>1</v></c></row>"))); },
         String(detail::MsgTooManyRows)},
        {"rowsbycell.xlsx", [&](const String& p) { MakeZip(p, XlsxParts(SheetXml("<row><c r=\"A65537\"><v>1</v></c></row>"))); },
         String(detail::MsgTooManyRows)},
        {"rows.xls", [&](const String& p) {
             // There are no cells here; the size record by itself brings the refusal.
             WriteBytes(p, detail::BuildCompoundFile({{"Workbook", biff({{0x0809, bof}, {0x000A, ""}, {0x0809, sheetBof}, {0x0200, tallDims}, {0x000A, ""}})}}));
         }, String(detail::MsgTooManyRows)},
        {"columns.xlsx", [&](const String& p) { MakeZip(p, XlsxParts(SheetXml("<row><c r=\"IW1\"><v>1</v></c></row>"))); },
         String(detail::MsgTooManyColumns)},
        {"columns.xls", [&](const String& p) {
             WriteBytes(p, detail::BuildCompoundFile({{"Workbook", biff({{0x0809, bof}, {0x000A, ""}, {0x0809, sheetBof}, {0x0200, wideDims}, {0x000A, ""}})}}));
         }, String(detail::MsgTooManyColumns)},
        {"longinline.xlsx", [&](const String& p) {
             // The message counts from 1, so C2 is named as row 2, column 3.
             MakeZip(p, XlsxParts(SheetXml("<row r=\"2\"><c r=\"C2\" t=\"inlineStr\"><is><t>" + longCell + "</t></is></c></row>")));
         }, FormatMessage(detail::MsgCellTooLong, {"2", "3"})},
        {"longshared.xlsx", [&](const String& p) {
             // The text is in the shared strings, but the message must name the cell that uses it,
             // here the first one.
             MakeZip(p, XlsxParts(SheetXml("<row><c t=\"s\"><v>0</v></c></row>"),
                                  "<sst xmlns=\"" + String(Main) + "\"><si><t>" + longCell + "</t></si></sst>"));
         }, FormatMessage(detail::MsgCellTooLong, {"1", "1"})},
        {"bomb.xlsx", [&](const String& p) { MakeZip(p, XlsxParts(bomb)); }, String(detail::MsgUnpackedTooLarge), smallUnpack},
        {"doctype.xlsx", [&](const String& p) { MakeZip(p, XlsxParts(laughs)); }, String(detail::MsgDoctype)},
        {"doctype-rels.xlsx", [&](const String& p) {
             // parts[1] is the package's relationship part, going by the order in XlsxParts(). A
             // DOCTYPE must be refused there as well, not just in the sheet.
             auto parts = XlsxParts(SheetXml(""));
             parts[1].second = "<?xml version=\"1.0\"?><!DOCTYPE r SYSTEM \"file:///etc/passwd\"><Relationships/>";
             MakeZip(p, parts);
         }, String(detail::MsgDoctype)},
        {"sound-records.xls", [&](const String& p) { WriteBytes(p, workbook(oneString, {labelSst(1, 1, 0)})); }, ""},
        {"runaway-string.xls", [&](const String& p) { WriteBytes(p, workbook(runaway, {labelSst(1, 1, 0)})); },
         String(detail::MsgDamaged)},
        {"cell-outside.xls", [&](const String& p) { WriteBytes(p, workbook(oneString, {labelSst(2, 0, 0)})); },
         String(detail::MsgDamaged)},
        {"no-such-string.xls", [&](const String& p) { WriteBytes(p, workbook(oneString, {labelSst(0, 0, 1)})); },
         String(detail::MsgDamaged)},
        {"two-sizes.xls", [&](const String& p) {  // libfreexl would lose the first cell table
             WriteBytes(p, workbook(oneString, {labelSst(1, 1, 0), {0x0200, smallDims}}));
         }, String(detail::MsgDamaged)},
        {"sheet-list-in-sheet.xls", [&](const String& p) {
             WriteBytes(p, workbook(oneString, {{0x0085, String("\0\0\0\0\0\0\x01\0T", 9)}}));
         }, String(detail::MsgDamaged)},
        {"truncated.xls", [&](const String& p) { WriteBytes(p, xls.substr(0, xls.size() / 2)); }, String(detail::MsgDamaged)},
        {"header-only.xls", [&](const String& p) { WriteBytes(p, xls.substr(0, 100)); }, String(detail::MsgDamaged)},
        {"truncated.xlsx", [&](const String& p) { WriteBytes(p, xlsx.substr(0, xlsx.size() / 2)); }, String(detail::MsgDamaged)},
        {"badxml.xlsx", [&](const String& p) { MakeZip(p, XlsxParts(SheetXml("<row><c><v>1</c></row>"))); }, String(detail::MsgDamaged)},
        {"encrypted.xlsx", [&](const String& p) {
             // An encrypted workbook is a compound file around the encrypted package.
             WriteBytes(p, detail::BuildCompoundFile({{"EncryptionInfo", String(200, '\x04')}, {"EncryptedPackage", xlsx}}));
         }, String(detail::MsgEncrypted)},
        {"encrypted-entry.xlsx", [&](const String& p) {
             // A copy, since xlsx is shared with other cases. Zip keeps the flags in both headers
             // of an entry, at offset 6 in the local one and 8 in the central one; the signature's
             // third byte tells them apart.
             String z = xlsx;
             for (const char* sig : {"PK\x03\x04", "PK\x01\x02"})
                 for (auto at = z.find(sig); at != String::npos; at = z.find(sig, at + 4))
                     z[at + (sig[2] == 3 ? 6 : 8)] |= 1;  // the general purpose flag's "encrypted" bit
             WriteBytes(p, z);
         }, String(detail::MsgEncrypted)},
        {"filepass.xls", [&](const String& p) {
             WriteBytes(p, detail::BuildCompoundFile({{"Workbook", biff({{0x0809, bof}, {0x002F, String(54, '\x01')}, {0x000A, ""}})}}));
         }, String(detail::MsgEncrypted)},
        {"text.xls", [&](const String& p) { WriteBytes(p, "纳税人识别号,收入额\n1,2\n"); }, String(detail::MsgUnknown)},
        {"empty.xls", [&](const String& p) { WriteBytes(p, ""); }, String(detail::MsgUnknown)},
        {"document.et", [&](const String& p) { WriteBytes(p, detail::BuildCompoundFile({{"WordDocument", "text"}})); },
         String(detail::MsgUnknown)},
        {"noworkbook.xlsx", [&](const String& p) { MakeZip(p, {{"word/document.xml", "<w/>"}}); }, String(detail::MsgUnknown)},
        {"missing.xls", [&](const String&) {}, FormatMessage(detail::MsgCannotOpen, {"missing.xls"})},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        String path = dir + "/" + c.Name;
        // Clears what an earlier run left. The missing.xls case depends on it, as its Make does
        // nothing. Removing a file that is not there is no error.
        fs::remove(path);
        c.Make(path);
        try {
            TSheet s = detail::ReadWorkbookFile(path, c.Limits);
            // In the one sound case the cell is at row 1, column 1, so an empty row and an empty
            // cell come before "ab". It shows that the hand-made records are accepted when nothing
            // is wrong with them.
            if (c.Message.empty()) EXPECT_EQ(Texts(s), (std::vector<std::vector<String>>{{}, {"", "ab"}}));
            else ADD_FAILURE() << "read without error";
        } catch (const ESheetError& e) {
            // For the sound case Message is empty, so an error there fails this comparison too.
            EXPECT_EQ(e.Message, c.Message);
        }
    }
}

// A failed write leaves neither a temporary file nor a changed target.
TEST(SheetsWrite, FailureLeavesNoTraceAndTargetIntact) {
    String dir = Samples() + "/failing";
    // The folder starts empty, since the listings below are compared exactly and a leftover would
    // spoil them.
    fs::remove_all(dir);
    fs::create_directories(dir);
    String longCell(32768, 'x');
    for (const char* name : {"target.xls", "target.xlsx"}) {
        SCOPED_TRACE(name);
        String target = dir + "/" + name;
        WriteBytes(target, "the user's old file");
        std::vector<String> before = Listing(dir);

        // Larger than the process may write: the temporary file fails half-way.
        struct rlimit old {};
        getrlimit(RLIMIT_FSIZE, &old);
        // By default SIGXFSZ ends the process. Ignored, it lets the write fail with an error that
        // the writer can report.
        auto oldHandler = signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = old;
        // Just the soft limit is lowered, so the process may raise it again afterwards. 2,000 rows
        // need far more than 2,048 bytes.
        small.rlim_cur = 2048;
        setrlimit(RLIMIT_FSIZE, &small);
        std::vector<std::vector<TOutCell>> rows(2000, SampleRows()[1]);
        EXPECT_THROW(WriteWorkbook(target, "S", Header, rows), ESheetError);
        // Put back before anything else is written, because the limit holds for the whole process.
        // EXPECT_THROW does not leave the test, so this line is reached even when the check fails.
        setrlimit(RLIMIT_FSIZE, &old);
        signal(SIGXFSZ, oldHandler);

        // A second way to fail: the content itself is refused, here a caption one character too
        // long, with no limit on the disk side.
        EXPECT_THROW(WriteWorkbook(target, "S", {longCell}, {}), ESheetError);
        EXPECT_EQ(ReadBytes(target), "the user's old file");
        EXPECT_EQ(Listing(dir), before);
    }
    // A folder in the way of the target, and a folder that does not exist.
    fs::create_directories(dir + "/folder.xls/inside");
    EXPECT_THROW(WriteWorkbook(dir + "/folder.xls", "S", Header, {}), ESheetError);
    // The folder is not empty, and it must survive with its contents when the writer fails to
    // replace it.
    EXPECT_TRUE(fs::is_directory(dir + "/folder.xls/inside"));
    EXPECT_THROW(WriteWorkbook(dir + "/no/such/folder.xls", "S", Header, {}), ESheetError);
    EXPECT_THROW(WriteWorkbook(dir + "/wide.xls", "S", std::vector<String>(257, "x"), {}), ESheetError);
    try {
        WriteWorkbook(dir + "/no/such/folder.xls", "S", Header, {});
    } catch (const ESheetError& e) {
        // The message gives the bare file name, not the path. That an error is thrown here is
        // already checked above, so the try block needs no failure of its own.
        EXPECT_EQ(e.Message, "写入文件[folder.xls]失败：文件夹不存在。");
    }
    // The refused wide.xls must not exist either, and no temporary file may be left from any of
    // the attempts.
    EXPECT_EQ(Listing(dir), (std::vector<String>{"folder.xls", "target.xls", "target.xlsx"}));

    // A new file gets the usual permissions, not those of a private temporary file.
    mode_t mask = umask(022);
    // With a umask of 022 a normally created file gets 0666 without 022, that is 0644. A private
    // temporary file would have 0600, and renaming it into place would keep that.
    WriteWorkbook(dir + "/fresh.xls", "S", Header, {});
    umask(mask);
    EXPECT_EQ(fs::status(dir + "/fresh.xls").permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read);
}

TEST(SheetsWrite, SheetNamesAreMadeSafe) {
    struct TCase {
        const char* In;
        std::size_t Part;
        const char* Want;
    };
    // Each character not allowed in a sheet name becomes one underscore, so "]:" gives two. Quotes
    // at the ends are dropped and an empty name gets a default. Part counts from 0, and part 1
    // adds "(2)": the last name has 30 characters, so two are cut to make room and the result is
    // 31 long.
    for (const TCase& c : std::vector<TCase>{{"报告表", 0, "报告表"},
                                             {"a/b[c]:d*e?f\\g", 0, "a_b_c__d_e_f_g"},
                                             {"'quoted'", 0, "quoted"},
                                             {"", 0, "Sheet1"},
                                             {"上市公司股息红利扣缴报告表上市公司股息红利扣缴报告表上市公司", 1,
                                              "上市公司股息红利扣缴报告表上市公司股息红利扣缴报告表上市(2)"}}) {
        SCOPED_TRACE(c.In);
        EXPECT_EQ(detail::SafeSheetName(c.In, c.Part), c.Want);
    }
}
