// What the two spreadsheet fuzz targets share: a scratch file for the reader (libfreexl
// reads only from files), the read under small limits that keeps each run quick, and
// the invariants every sheet read must hold.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "SheetsInternal.h"

namespace sheets_fuzz {

[[noreturn]] inline void Broken(const char* what) {
    std::printf("invariant broken: %s\n", what);
    std::abort();
}

inline const std::string& ScratchFile() {
    static std::string path = [] {
        const char* dir = std::getenv("TMPDIR");
        std::string p = std::string(dir && *dir ? dir : "/tmp") + "/talvenor-fuzz-sheet-XXXXXX";
        int fd = ::mkstemp(p.data());
        if (fd < 0) Broken("no scratch file");
        ::close(fd);
        static std::string keep = p;
        if (!std::getenv("TALVENOR_FUZZ_KEEP"))  // set it to look at the file of a reproduced run
            std::atexit([] { ::unlink(keep.c_str()); });
        return p;
    }();
    return path;
}

inline void WriteScratch(const std::string& bytes) {
    FILE* f = std::fopen(ScratchFile().c_str(), "wb");
    if (!f) Broken("scratch file not writable");
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) Broken("short write");
    std::fclose(f);
}

// Reads the scratch file: only ESheetError may come out, and what comes out keeps to
// the limits and has no empty cells or rows at its ends.
inline void ReadScratch() {
    sheets::detail::TLimits limits;
    limits.Rows = 2048;
    limits.Columns = 64;
    limits.CellChars = 4096;
    limits.UnpackedBytes = 8u << 20;
    try {
        sheets::TSheet s = sheets::detail::ReadWorkbookFile(ScratchFile(), limits);
        if (s.Rows.size() > limits.Rows) Broken("rows over the limit");
        if (!s.Rows.empty() && s.Rows.back().empty()) Broken("empty last row");
        for (auto& row : s.Rows) {
            if (row.size() > limits.Columns) Broken("columns over the limit");
            if (!row.empty() && row.back().IsEmpty()) Broken("empty last cell");
            for (auto& c : row)
                if (sheets::detail::Utf16Length(c.Text) > limits.CellChars) Broken("cell over the limit");
        }
    } catch (const sheets::ESheetError& e) {
        if (e.Message.empty()) Broken("refused without a message");
    }
}

}  // namespace sheets_fuzz
