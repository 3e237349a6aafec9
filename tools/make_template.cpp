// make-template writes the empty import template of the withholding report: one
// header row of the import layout's captions, the required ones marked with "*".
#include <cstdio>

#include "Sheets.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make-template <file.xls>\n");
        return 2;
    }
    try {
        sheets::TColumnSpec layout = sheets::ParseColumnSpec(sheets::ReportColumnSpec);
        std::vector<String> header;
        for (auto& c : layout.Columns) header.push_back((c.Required ? "*" : "") + c.Caption);
        sheets::WriteWorkbook(argv[1], "上市公司股息红利扣缴报告表", header, {});
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make-template: %s\n", e.what());
        return 1;
    }
    return 0;
}
