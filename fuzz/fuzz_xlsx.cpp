// libFuzzer target for the .xlsx reader: the input as a whole file, or as one part
// (the first sheet, the shared strings, the workbook or its relationships) of an
// otherwise sound package, so that mutations reach the XML and not only the ZIP.
#include <zip.h>

#include "SheetsFuzz.h"

namespace {

const char* const Main = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
const char* const Rel = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

std::string Package(unsigned part, const std::string& bytes) {
    std::vector<std::pair<std::string, std::string>> parts = {
        {"xl/workbook.xml", std::string("<workbook xmlns=\"") + Main + "\" xmlns:r=\"" + Rel +
                                "\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>"},
        {"xl/_rels/workbook.xml.rels",
         std::string("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                     "<Relationship Id=\"rId1\" Type=\"") + Rel + "/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
                     "<Relationship Id=\"rId2\" Type=\"" + Rel + "/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"},
        {"xl/worksheets/sheet1.xml",
         std::string("<worksheet xmlns=\"") + Main + "\"><sheetData><row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c>"
                     "<c r=\"B1\" t=\"s\"><v>1</v></c></row><row r=\"2\"><c r=\"A2\"><v>0.07</v></c>"
                     "<c r=\"B2\" t=\"inlineStr\"><is><t>x</t></is></c></row></sheetData></worksheet>"},
        {"xl/sharedStrings.xml", std::string("<sst xmlns=\"") + Main + "\"><si><t>甲</t></si><si><r><t>乙</t></r></si></sst>"},
    };
    parts[part % parts.size()].second = bytes;

    zip_error_t err;
    zip_error_init(&err);
    zip_source_t* src = zip_source_buffer_create(nullptr, 0, 0, &err);
    zip_t* z = src ? zip_open_from_source(src, ZIP_TRUNCATE, &err) : nullptr;
    if (!z) sheets_fuzz::Broken("no zip in memory");
    zip_source_keep(src);
    for (auto& [name, data] : parts) {
        zip_source_t* s = zip_source_buffer(z, data.data(), data.size(), 0);
        if (!s || zip_file_add(z, name.c_str(), s, 0) < 0) sheets_fuzz::Broken("zip entry");
    }
    if (zip_close(z) != 0) sheets_fuzz::Broken("zip close");
    std::string out;
    if (zip_source_open(src) == 0) {
        char buf[4096];
        zip_int64_t n;
        while ((n = zip_source_read(src, buf, sizeof buf)) > 0) out.append(buf, static_cast<std::size_t>(n));
        zip_source_close(src);
    }
    zip_source_free(src);
    zip_error_fini(&err);
    return out;
}

// Each byte picks a fragment, so that mutations make sheets and string tables from
// their own elements rather than waiting for them to appear by chance.
std::string FromFragments(const std::string& bytes) {
    static const char* const Fragments[] = {
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">", "</worksheet>",
        "<sheetData>", "</sheetData>", "<row>", "<row r=\"", "\">", "</row>", "<c>", "<c r=\"", "\" t=\"s\">",
        "\" t=\"inlineStr\">", "\" t=\"b\">", "\" t=\"str\">", "</c>", "<c/>", "<v>", "</v>", "<is>", "</is>",
        "<t>", "</t>", "<t xml:space=\"preserve\">", "<r>", "</r>", "<rPh>", "</rPh>", "<sst xmlns=\"x\">", "</sst>",
        "<si>", "</si>", "<f>A1</f>", "A1", "IV", "IW", "65536", "65537", "1", "0", "-0", "1E308", "0.07", "x", "甲",
        "&amp;", "&#x4E00;", "<!DOCTYPE a>", "<?xml version=\"1.0\"?>", "<![CDATA[z]]>", " ",
    };
    std::string out;
    for (unsigned char b : bytes) out += Fragments[b % std::size(Fragments)];
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
    unsigned mode = data[0] % 7;
    if (mode >= 5) rest = FromFragments(rest);  // 5: a sheet, 6: the shared strings
    sheets_fuzz::WriteScratch(mode == 4 ? rest : Package(mode == 5 ? 2 : mode == 6 ? 3 : mode, rest));
    sheets_fuzz::ReadScratch();
    return 0;
}
