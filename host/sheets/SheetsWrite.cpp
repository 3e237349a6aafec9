// Writing one sheet: .xlsx by libxlsxwriter, everything else as a BIFF8 workbook in a
// compound file of our own making. Files are written beside the target under a
// temporary name and renamed over it, so a failure never leaves a half-written target.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>

#include "SheetsInternal.h"

namespace sheets::detail {
namespace {

// The format is little-endian, so the low byte goes first, and bits above 16 are dropped without
// notice. Callers must keep rows, columns and lengths within 65535.
void Put16(String& s, unsigned v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(String& s, std::uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}
// Overwrites four bytes already in the string and never grows it. BuildBiffWorkbook relies on this
// to fill in sheet offsets without moving anything behind them.
void Set32(String& s, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// UTF-8 to UTF-16 code units; a malformed byte becomes U+FFFD.
std::u16string ToUtf16(std::string_view s) {
    std::u16string out;
    for (std::size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        std::uint32_t cp = 0xFFFD;
        std::size_t len = 1;
        // The lead byte gives the sequence length and the top bits of the code point. Continuation
        // bytes (0x80 to 0xBF) and bytes from 0xF8 up match no pattern, get length 0 and so fail
        // the check below.
        if (c < 0x80) cp = c;
        else if ((c >> 5) == 6) len = 2, cp = c & 0x1F;
        else if ((c >> 4) == 14) len = 3, cp = c & 0x0F;
        else if ((c >> 3) == 30) len = 4, cp = c & 0x07;
        else len = 0;
        bool ok = len > 0 && i + len <= s.size();
        for (std::size_t k = 1; ok && k < len; ++k) {
            unsigned char cc = static_cast<unsigned char>(s[i + k]);
            if ((cc & 0xC0) != 0x80) ok = false;
            else cp = cp << 6 | (cc & 0x3F);
        }
        // Only one byte is skipped, so a good character right after the bad byte is still read. A
        // three-byte character cut to its first two bytes yields two U+FFFD, one for the lead byte
        // and one for the stray continuation byte.
        if (!ok) {
            out += u'\xFFFD';
            i += 1;
            continue;
        }
        // Code points above U+FFFF become a surrogate pair. U+1F600 less 0x10000 is 0xF600; its
        // upper bits give 0xD83D and its low ten bits 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            out += static_cast<char16_t>(0xD800 + (cp >> 10));
            out += static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            out += static_cast<char16_t>(cp);
        }
        i += len;
    }
    return out;
}

void PutChars(String& s, const std::u16string& u) {
    for (char16_t ch : u) Put16(s, ch);
}

// Every BIFF record is a 16-bit type, a 16-bit body length, then the body. The length excludes
// this four-byte header, which is why offsets into a body elsewhere add 4.
void Record(String& s, unsigned type, const String& body) {
    Put16(s, type);
    Put16(s, static_cast<unsigned>(body.size()));
    s += body;
}

// A name with a one-byte length (fonts and sheet names), always stored as UTF-16.
String ShortUnicode(const String& text) {
    std::u16string u = ToUtf16(text);
    String s;
    // The count is in UTF-16 units, not bytes, and has to fit one byte. Sheet names arrive already
    // cut to 31 by SafeSheetName. The 0x01 that follows marks the characters as 16-bit.
    s += static_cast<char>(u.size());
    s += '\x01';
    PutChars(s, u);
    return s;
}

// BIFF8 allows at most 8224 bytes in a record body; longer data has to go on in CONTINUE records,
// as SstRecords does.
constexpr std::size_t MaxRecordBody = 8224;

}  // namespace

// Turns any text into a sheet name the spreadsheet formats accept. Part counts from 0: the first
// part keeps the plain name, and Part 1 gets the suffix "(2)", which keeps the parts of a split
// table apart. Both writers call it, so .xlsx and BIFF files name their sheets alike.
String SafeSheetName(const String& Name, std::size_t Part) {
    String suffix = Part == 0 ? String() : "(" + std::to_string(Part + 1) + ")";
    String clean;
    // strchr also matches the string's own terminator, so the test on c keeps a zero byte from
    // counting as a forbidden character.
    for (char c : Name) clean += std::strchr("[]:*?/\\", c) && c ? '_' : c;
    while (!clean.empty() && (clean.front() == '\'' || clean.front() == ' ')) clean.erase(0, 1);
    while (!clean.empty() && (clean.back() == '\'' || clean.back() == ' ')) clean.pop_back();
    // A name made only of quotes and spaces is empty by now, and a sheet must have a name.
    if (clean.empty()) clean = "Sheet1";
    // Cut at a character boundary so that name and suffix stay within 31 characters.
    std::size_t room = 31 - suffix.size(), chars = 0, at = 0;
    while (at < clean.size()) {
        std::size_t len = 1;
        unsigned char c = static_cast<unsigned char>(clean[at]);
        if (c >= 0xF0) len = 4;
        else if (c >= 0xE0) len = 3;
        else if (c >= 0xC0) len = 2;
        // The limit counts UTF-16 units, so a four-byte character costs two. With the suffix "(2)"
        // there is room for 28 units, and a surrogate pair that would start at unit 28 is left out
        // whole.
        std::size_t units = len == 4 ? 2 : 1;
        if (chars + units > room) break;
        chars += units;
        at += len;
    }
    // A truncated sequence at the end of the name can carry the position past the last byte; the
    // minimum stops resize from growing the string.
    clean.resize(std::min(at, clean.size()));
    return clean + suffix;
}

// ---- the compound file -----------------------------------------------------------

String BuildCompoundFile(const std::vector<std::pair<String, String>>& StreamsIn) {
    // Sectors are numbered from 0 just after the 512-byte header, in the order they are written:
    // streams, directory, FAT, DIFAT. The tables below are computed from that order, so the
    // writing steps must keep to it.
    constexpr std::size_t SS = 512;
    constexpr std::uint32_t EndOfChain = 0xFFFFFFFE, FreeSect = 0xFFFFFFFF, FatSect = 0xFFFFFFFD,
                            DifSect = 0xFFFFFFFC, NoStream = 0xFFFFFFFF;
    // Siblings hang off the root as one right-leaning run, so they go in the order the
    // format compares names: shorter first, then by upper-cased UTF-16.
    auto streams = StreamsIn;
    auto key = [](const String& n) {
        std::u16string u = ToUtf16(n);
        for (auto& ch : u)
            if (ch >= u'a' && ch <= u'z') ch = static_cast<char16_t>(ch - 32);
        return u;
    };
    std::sort(streams.begin(), streams.end(), [&](auto& a, auto& b) {
        auto ka = key(a.first), kb = key(b.first);
        return ka.size() != kb.size() ? ka.size() < kb.size() : ka < kb;
    });
    for (auto& st : streams) {
        // Streams under the 4096-byte cutoff would belong in the mini stream, which this writer
        // doesn't produce. Padding each one to a multiple of 4096 keeps them all in ordinary
        // sectors: 5000 bytes become 8192, or 16 sectors. The directory records the padded size.
        std::size_t padded = std::max<std::size_t>(4096, (st.second.size() + 4095) / 4096 * 4096);
        st.second.resize(padded, '\0');
    }

    std::size_t dataSectors = 0;
    for (auto& st : streams) dataSectors += st.second.size() / SS;
    // A directory entry takes 128 bytes, so four fit in a sector. The 1 is the root entry and the
    // 3 rounds up.
    std::size_t dirSectors = (streams.size() + 1 + 3) / 4;
    std::size_t fatSectors = 1, difatSectors = 0;
    // The FAT also has to describe its own sectors and the DIFAT's, so its size depends on itself
    // and is found by growing it until it fits. With 128 data sectors and one for the directory,
    // one FAT sector covers 128 but 130 are needed; two cover 256, enough for the 131 then in use.
    for (;;) {
        // The header lists the first 109 FAT sectors. Each DIFAT sector lists 127 more and uses
        // its last slot as a link to the next, so the 110th FAT sector brings in the first DIFAT
        // sector.
        difatSectors = fatSectors > 109 ? (fatSectors - 109 + 126) / 127 : 0;
        std::size_t total = dataSectors + dirSectors + fatSectors + difatSectors;
        if (fatSectors * (SS / 4) >= total) break;
        ++fatSectors;
    }
    std::size_t total = dataSectors + dirSectors + fatSectors + difatSectors;

    // Each entry names the sector that follows in its chain. Entries past the last used sector
    // stay marked as free.
    std::vector<std::uint32_t> fat(fatSectors * (SS / 4), FreeSect);
    std::vector<std::uint32_t> starts;
    std::uint32_t next = 0;
    for (auto& st : streams) {
        starts.push_back(next);
        std::size_t n = st.second.size() / SS;
        for (std::size_t i = 0; i < n; ++i, ++next) fat[next] = i + 1 < n ? next + 1 : EndOfChain;
    }
    std::uint32_t dirStart = next;
    for (std::size_t i = 0; i < dirSectors; ++i, ++next) fat[next] = i + 1 < dirSectors ? next + 1 : EndOfChain;
    std::uint32_t fatStart = next;
    for (std::size_t i = 0; i < fatSectors; ++i) fat[next++] = FatSect;
    std::uint32_t difatStart = next;
    for (std::size_t i = 0; i < difatSectors; ++i) fat[next++] = DifSect;

    String out;
    // The extra sector is the header, which has no number and no FAT entry.
    out.reserve((total + 1) * SS);
    // Header.
    out.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    out.append(16, '\0');                 // class id
    Put16(out, 0x003E);                   // minor version
    Put16(out, 0x0003);                   // major version: 512-byte sectors
    Put16(out, 0xFFFE);                   // byte order
    Put16(out, 9);                        // sector shift
    Put16(out, 6);                        // mini sector shift
    out.append(6, '\0');                  // reserved
    Put32(out, 0);                        // directory sectors (always 0 in version 3)
    Put32(out, static_cast<std::uint32_t>(fatSectors));
    Put32(out, dirStart);
    Put32(out, 0);                        // transaction signature
    Put32(out, 4096);                     // mini stream cutoff
    Put32(out, EndOfChain);               // no mini FAT
    Put32(out, 0);
    Put32(out, difatSectors ? difatStart : EndOfChain);
    Put32(out, static_cast<std::uint32_t>(difatSectors));
    // The fields before this take 76 bytes and these 109 slots 436, which makes the header exactly
    // 512. Adding or dropping a field would shift every sector after it.
    for (std::size_t i = 0; i < 109; ++i) Put32(out, i < fatSectors ? fatStart + static_cast<std::uint32_t>(i) : FreeSect);

    for (auto& st : streams) out += st.second;

    String dir;
    // Appends one directory entry of exactly 128 bytes. The name field is fixed at 64 bytes
    // including its terminator, hence the cut to 31 units, and the stored length is in bytes with
    // the terminator: 18 for "Workbook".
    auto entry = [&](const String& name, unsigned type, std::uint32_t right, std::uint32_t child,
                     std::uint32_t start, std::uint32_t size) {
        String e;
        std::u16string u = ToUtf16(name).substr(0, 31);
        PutChars(e, u);
        e.resize(64, '\0');
        Put16(e, static_cast<unsigned>(u.empty() ? 0 : (u.size() + 1) * 2));
        e += static_cast<char>(type);
        e += '\x01';  // black
        Put32(e, NoStream);
        Put32(e, right);
        Put32(e, child);
        e.append(16 + 4 + 8 + 8, '\0');  // class id, state bits, times
        Put32(e, start);
        Put32(e, size);
        Put32(e, 0);
        dir += e;
    };
    // The root is entry 0, so stream i is entry i + 1 and its right sibling i + 2. The root's own
    // start and size would describe the mini stream, so they are left empty.
    entry("Root Entry", 5, NoStream, streams.empty() ? NoStream : 1, EndOfChain, 0);
    for (std::size_t i = 0; i < streams.size(); ++i)
        entry(streams[i].first, 2, i + 1 < streams.size() ? static_cast<std::uint32_t>(i + 2) : NoStream, NoStream,
              starts[i], static_cast<std::uint32_t>(streams[i].second.size()));
    while (dir.size() < dirSectors * SS) entry("", 0, NoStream, NoStream, 0, 0);
    // Unused entries have filled the directory to whole sectors by now; otherwise the FAT would
    // begin off its sector boundary.
    out += dir;

    for (auto v : fat) Put32(out, v);
    for (std::size_t d = 0; d < difatSectors; ++d) {
        for (std::size_t i = 0; i < 127; ++i) {
            // Slot numbers carry on from the 109 in the header: the first DIFAT sector holds FAT
            // sectors 109 to 235, the second starts at 236.
            std::size_t k = 109 + d * 127 + i;
            Put32(out, k < fatSectors ? fatStart + static_cast<std::uint32_t>(k) : FreeSect);
        }
        Put32(out, d + 1 < difatSectors ? difatStart + static_cast<std::uint32_t>(d) + 1 : EndOfChain);
    }
    return out;
}

// ---- the BIFF8 workbook stream ---------------------------------------------------

namespace {

String Bof(unsigned kind) {
    String b;
    Put16(b, 0x0600);  // BIFF8
    Put16(b, kind);    // 0x0005 workbook globals, 0x0010 worksheet
    Put16(b, 0x0DBB);  // build
    Put16(b, 0x07CC);  // year
    Put32(b, 0x00000041);
    Put32(b, 0x00000006);
    return b;
}

// Shared-string table records starting at stream offset Base, and EXTSST for them.
String SstRecords(const std::vector<std::u16string>& strings, std::uint32_t total, std::size_t base) {
    String out;
    String body;
    // The table starts with two counts: all references from cells, repeats included, then the
    // distinct strings stored.
    Put32(body, total);
    Put32(body, static_cast<std::uint32_t>(strings.size()));
    bool first = true;
    std::size_t recordStart = out.size();
    // The first record is the SST itself and later ones are CONTINUE records. recordStart has to
    // move on after the record is written, since the EXTSST offsets are taken from it.
    auto flush = [&] {
        Record(out, first ? 0x00FC : 0x003C, body);
        first = false;
        body.clear();
        recordStart = out.size();
    };
    // EXTSST points at every dsst-th string. Growing the step with the table keeps it to 128
    // entries, which fit in one record: 1000 strings use a step of 8, 5000 a step of 40.
    std::size_t dsst = std::max<std::size_t>(8, (strings.size() + 127) / 128);
    String ext;
    Put16(ext, static_cast<unsigned>(dsst));
    for (std::size_t i = 0; i < strings.size(); ++i) {
        const auto& u = strings[i];
        // A string's length and flags must not be split across records, so a new one is started
        // unless these three bytes and at least one character fit.
        if (body.size() + 3 + 2 > MaxRecordBody) flush();
        if (i % dsst == 0) {
            // The position within the record counts its four-byte header. The first string follows
            // the two counts, so it lies at 12. The absolute offset adds the record's place in
            // this output and the table's place in the stream, so base must be exact.
            std::size_t inRecord = body.size() + 4;
            Put32(ext, static_cast<std::uint32_t>(base + recordStart + inRecord));
            Put16(ext, static_cast<unsigned>(inRecord));
            Put16(ext, 0);
        }
        Put16(body, static_cast<unsigned>(u.size()));
        body += '\x01';
        std::size_t at = 0;
        while (at < u.size()) {
            // Halving rounds down, so a 16-bit unit is never cut in two. A first string of 5000
            // units puts 4106 in the SST record, leaving one byte unused, and the other 894 in a
            // CONTINUE record.
            std::size_t room = (MaxRecordBody - body.size()) / 2;
            if (room == 0) {
                flush();
                body += '\x01';  // a string continued in a new record repeats its flags
                continue;
            }
            std::size_t n = std::min(room, u.size() - at);
            PutChars(body, u.substr(at, n));
            at += n;
        }
    }
    flush();
    Record(out, 0x00FF, ext);
    return out;
}

}  // namespace

// Sheets are built first, because the shared strings in the globals are known only once every cell
// has been visited. The globals come next, then the sheets are appended. WriteWorkbook has already
// limited the columns to 256.
String BuildBiffWorkbook(const String& SheetName, const std::vector<String>& Header,
                         const std::vector<std::vector<TOutCell>>& Rows) {
    // A BIFF8 sheet has 65536 rows, and the header takes one on each sheet. So 70000 rows make two
    // sheets, and no rows at all still make one with just the header.
    constexpr std::size_t RowsPerSheet = 65535;
    constexpr unsigned XfText = 15, XfAmount = 16;
    std::size_t parts = std::max<std::size_t>(1, (Rows.size() + RowsPerSheet - 1) / RowsPerSheet);

    std::vector<std::u16string> strings;
    std::uint32_t totalRefs = 0;
    std::map<String, std::uint32_t> index;
    // Gives a string's index in the shared table, adding it on first use. All sheets share the
    // table, so a header repeated on several sheets is stored once but counted each time.
    auto sst = [&](const String& s) {
        ++totalRefs;
        auto [it, added] = index.emplace(s, static_cast<std::uint32_t>(strings.size()));
        if (added) strings.push_back(ToUtf16(s));
        return it->second;
    };

    std::vector<String> sheets;
    for (std::size_t p = 0; p < parts; ++p) {
        // Cells are collected apart from the sheet, because the DIMENSION record goes before them
        // and needs the widest row.
        String cells;
        std::size_t cols = Header.size();
        auto text = [&](std::size_t r, std::size_t c, const String& s) {
            // Empty text writes no cell, so blanks add neither a record nor a shared string.
            if (s.empty()) return;
            String b;
            Put16(b, static_cast<unsigned>(r));
            Put16(b, static_cast<unsigned>(c));
            Put16(b, XfText);
            Put32(b, sst(s));
            Record(cells, 0x00FD, b);
        };
        for (std::size_t c = 0; c < Header.size(); ++c) text(0, c, Header[c]);
        std::size_t from = p * RowsPerSheet, to = std::min(Rows.size(), from + RowsPerSheet);
        for (std::size_t r = from; r < to; ++r) {
            cols = std::max(cols, Rows[r].size());
            for (std::size_t c = 0; c < Rows[r].size(); ++c) {
                const TOutCell& cell = Rows[r][c];
                if (cell.Kind == TOutCell::TKind::Text) {
                    // Rows are counted from the start of this part, with row 0 kept for the
                    // header. Row 65535 of the data is therefore row 1 of the second sheet.
                    text(r - from + 1, c, cell.Text);
                } else {
                    String b;
                    Put16(b, static_cast<unsigned>(r - from + 1));
                    Put16(b, static_cast<unsigned>(c));
                    Put16(b, XfAmount);
                    double d = cell.Amount.ToDouble();
                    std::uint64_t bits;
                    // The NUMBER record holds the eight raw bytes of the double; copying them into
                    // an integer lets Put32 write them low half first.
                    std::memcpy(&bits, &d, 8);
                    Put32(b, static_cast<std::uint32_t>(bits));
                    Put32(b, static_cast<std::uint32_t>(bits >> 32));
                    Record(cells, 0x0203, b);
                }
            }
        }
        String s;
        Record(s, 0x0809, Bof(0x0010));
        String dim;
        Put32(dim, 0);
        // The end row and end column are one past the last used. Ten data rows and the header
        // occupy rows 0 to 10, so 11 is stored.
        Put32(dim, static_cast<std::uint32_t>(to - from + 1));
        Put16(dim, 0);
        Put16(dim, static_cast<unsigned>(cols));
        Put16(dim, 0);
        Record(s, 0x0200, dim);
        s += cells;
        String w2;
        Put16(w2, p == 0 ? 0x06B6 : 0x00B6);  // gridlines, headers, zeros; the first sheet selected
        Put16(w2, 0);
        Put16(w2, 0);
        Put32(w2, 0x40);
        Put16(w2, 0);
        Put16(w2, 0);
        Put32(w2, 0);
        Record(s, 0x023E, w2);
        Record(s, 0x000A, String());
        sheets.push_back(std::move(s));
    }

    String g;
    Record(g, 0x0809, Bof(0x0005));
    String cp;
    Put16(cp, 1200);  // UTF-16 throughout
    Record(g, 0x0042, cp);
    String w1;
    Put16(w1, 0);
    Put16(w1, 0);
    Put16(w1, 0x3000);
    Put16(w1, 0x2000);
    Put16(w1, 0x0038);
    Put16(w1, 0);
    Put16(w1, 0);
    Put16(w1, 1);
    Put16(w1, 0x0258);
    Record(g, 0x003D, w1);
    Record(g, 0x0022, String(2, '\0'));  // dates from 1900
    for (int i = 0; i < 4; ++i) {  // font 4 does not exist in BIFF; four are the minimum
        String f;
        Put16(f, 220);     // 11 points
        Put16(f, 0);
        Put16(f, 0x7FFF);  // automatic colour
        Put16(f, 400);     // normal weight
        Put16(f, 0);
        f += '\0';         // no underline
        f += '\x02';       // family
        f += '\x86';       // GB2312 character set
        f += '\0';
        f += ShortUnicode("宋体");
        Record(g, 0x0031, f);
    }
    // Cells refer to these records by position, so the order of the calls below matters: 15 style
    // formats fill 0 to 14, and the two cell formats land on 15 and 16, the values of XfText and
    // XfAmount.
    auto xf = [&](unsigned format, bool style, unsigned used) {
        String x;
        Put16(x, 0);
        Put16(x, format);
        Put16(x, style ? 0xFFF5 : 0x0001);
        x += '\x20';  // bottom aligned
        x += '\0';
        x += '\0';
        x += static_cast<char>(used);
        Put32(x, 0);
        Put32(x, 0);
        Put16(x, 0x20C0);
        Record(g, 0x00E0, x);
    };
    xf(0, true, 0x00);
    for (int i = 1; i < 15; ++i) xf(0, true, 0xF4);
    xf(0, false, 0x00);   // 15: text and general cells
    xf(2, false, 0x04);   // 16: amounts, the built-in format "0.00"
    String style;
    Put16(style, 0x8000);
    style += '\0';
    style += '\xFF';
    Record(g, 0x0293, style);
    std::vector<std::size_t> sheetPos;
    for (std::size_t p = 0; p < parts; ++p) {
        String b;
        // The sheet's offset is the first field of the record body, four bytes past the record's
        // start.
        sheetPos.push_back(g.size() + 4);
        Put32(b, 0);  // filled in below
        b += '\0';
        b += '\0';
        b += ShortUnicode(SafeSheetName(SheetName, p));
        Record(g, 0x0085, b);
    }
    // The table's offset is the size of the globals so far, so nothing may be inserted ahead of it
    // afterwards.
    g += SstRecords(strings, totalRefs, g.size());
    Record(g, 0x000A, String());

    // The globals are complete here, so sheet positions are final. With 3000 bytes of globals and
    // a first sheet of 5000, the offsets are 3000 and 8000; the sheets must be appended in this
    // same order.
    std::size_t at = g.size();
    for (std::size_t p = 0; p < parts; ++p) {
        Set32(g, sheetPos[p], static_cast<std::uint32_t>(at));
        at += sheets[p].size();
    }
    for (auto& s : sheets) g += s;
    return g;
}

// ---- writing a file --------------------------------------------------------------

namespace {

String Reason(int err) {
    switch (err) {
        case EACCES:
        case EPERM: return "没有写入权限。";
        case ENOENT:
        case ENOTDIR: return "文件夹不存在。";
        case ENOSPC:
        case EDQUOT: return "磁盘空间不足。";
        case EROFS: return "磁盘为只读。";
        case EISDIR: return "目标是文件夹。";
        default: return String("系统错误") + std::to_string(err) + "。";
    }
}

// Shows only the last part of the path, never the folder or the temporary name.
[[noreturn]] void WriteFailed(const String& FileName, const String& Why) {
    auto slash = FileName.find_last_of('/');
    throw ESheetError(FormatMessage(MsgWriteFailed, {slash == String::npos ? FileName : FileName.substr(slash + 1), Why}));
}

bool EndsWithXlsx(const String& Name) {
    if (Name.size() < 5) return false;
    String tail = Name.substr(Name.size() - 5);
    for (auto& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return tail == ".xlsx";
}

// The temporary file beside the target, removed unless it was renamed into place.
struct TTempFile {
    // Stays empty until the file exists, so a failure to create it leaves nothing to delete. After
    // that, each throw in WriteWorkbook removes the file as the stack unwinds.
    String Name;
    bool Renamed = false;
    ~TTempFile() {
        if (!Renamed && !Name.empty()) ::unlink(Name.c_str());
    }
};

// Writes the table into the temporary file through libxlsxwriter. Errors carry only the reason;
// WriteWorkbook catches them and adds the target's name.
void WriteXlsx(const String& TempName, const String& SheetName, const std::vector<String>& Header,
               const std::vector<std::vector<TOutCell>>& Rows) {
    // An .xlsx sheet has 1048576 rows, one of which goes to the header.
    constexpr std::size_t RowsPerSheet = 1048575;
    lxw_workbook_options opt{};
    lxw_workbook* wb = workbook_new_opt(TempName.c_str(), &opt);
    if (!wb) throw ESheetError(Reason(errno));
    lxw_format* amount = workbook_add_format(wb);
    format_set_num_format(amount, "0.00");
    // The first error stops all the loops but doesn't throw at once, because the workbook must
    // still be closed to be freed.
    lxw_error err = LXW_NO_ERROR;
    std::size_t parts = std::max<std::size_t>(1, (Rows.size() + RowsPerSheet - 1) / RowsPerSheet);
    for (std::size_t p = 0; p < parts && err == LXW_NO_ERROR; ++p) {
        lxw_worksheet* ws = workbook_add_worksheet(wb, SafeSheetName(SheetName, p).c_str());
        if (!ws) {
            err = LXW_ERROR_SHEETNAME_ALREADY_USED;
            break;
        }
        for (std::size_t c = 0; c < Header.size() && err == LXW_NO_ERROR; ++c)
            if (!Header[c].empty()) err = worksheet_write_string(ws, 0, static_cast<lxw_col_t>(c), Header[c].c_str(), nullptr);
        std::size_t from = p * RowsPerSheet, to = std::min(Rows.size(), from + RowsPerSheet);
        for (std::size_t r = from; r < to && err == LXW_NO_ERROR; ++r) {
            auto row = static_cast<lxw_row_t>(r - from + 1);
            for (std::size_t c = 0; c < Rows[r].size() && err == LXW_NO_ERROR; ++c) {
                const TOutCell& cell = Rows[r][c];
                auto col = static_cast<lxw_col_t>(c);
                if (cell.Kind == TOutCell::TKind::Amount)
                    err = worksheet_write_number(ws, row, col, cell.Amount.ToDouble(), amount);
                else if (!cell.Text.empty())
                    err = worksheet_write_string(ws, row, col, cell.Text.c_str(), nullptr);
            }
        }
    }
    lxw_error closed = workbook_close(wb);  // also frees the workbook
    // An earlier error is kept over the one from closing, as it is nearer the cause.
    if (err == LXW_NO_ERROR) err = closed;
    if (err != LXW_NO_ERROR) throw ESheetError(lxw_strerror(err));
}

}  // namespace

}  // namespace sheets::detail

namespace sheets {

void WriteWorkbook(const String& FileName, const String& SheetName, const std::vector<String>& Header,
                   const std::vector<std::vector<TOutCell>>& Rows) {
    using namespace detail;
    // Refused before anything is created: no program opens a longer cell.
    for (std::size_t c = 0; c < Header.size(); ++c)
        if (Utf16Length(Header[c]) > MaxCellChars)
            throw ESheetError(FormatMessage(MsgTextTooLong, {"1", std::to_string(c + 1)}));
    // Reported positions count from 1 and the header is row 1, so data row 0 is reported as row 2.
    for (std::size_t r = 0; r < Rows.size(); ++r)
        for (std::size_t c = 0; c < Rows[r].size(); ++c)
            if (Rows[r][c].Kind == TOutCell::TKind::Text && Utf16Length(Rows[r][c].Text) > MaxCellChars)
                throw ESheetError(FormatMessage(MsgTextTooLong, {std::to_string(r + 2), std::to_string(c + 1)}));

    bool xlsx = EndsWithXlsx(FileName);
    std::size_t widest = Header.size();
    for (auto& row : Rows) widest = std::max(widest, row.size());
    // These are the column limits of the two formats. For BIFF the check also keeps the column
    // numbers valid in BuildBiffWorkbook.
    if (widest > (xlsx ? 16384u : 256u)) WriteFailed(FileName, xlsx ? "超过16384列。" : "超过256列。");

    if (FileName.empty() || FileName.back() == '/') WriteFailed(FileName, Reason(EISDIR));
    auto slash = FileName.find_last_of('/');
    String folder = slash == String::npos ? String() : FileName.substr(0, slash + 1);
    String base = slash == String::npos ? FileName : FileName.substr(slash + 1);

    // Declared before the file is created, so its destructor covers every failure from here on.
    TTempFile temp;
    // The temporary file sits in the target's own folder because rename can't move a file between
    // file systems. Without a slash in the name, both are in the current directory.
    String pattern = folder + "." + base + ".~XXXXXX";
    // mkstemp replaces the six X's in the string itself, so pattern holds the real name
    // afterwards.
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) WriteFailed(FileName, Reason(errno));
    temp.Name = pattern;

    // The new file gets the target's permissions, or those the user's umask gives.
    mode_t mode = 0666;
    // mkstemp creates the file readable and writable by its owner alone, and rename would carry
    // that over to the target, so the mode is set explicitly.
    struct stat st {};
    if (::stat(FileName.c_str(), &st) == 0) mode = st.st_mode & 07777;
    else {
        // The umask can be read only by setting it, so it is put back at once. A umask of 022
        // turns 0666 into 0644.
        mode_t mask = ::umask(0);
        ::umask(mask);
        mode &= ~mask;
    }
    ::fchmod(fd, mode);

    // libxlsxwriter opens the file by name, so this branch needs the descriptor only for setting
    // permissions.
    if (xlsx) {
        ::close(fd);
        try {
            WriteXlsx(temp.Name, SheetName, Header, Rows);
        } catch (const ESheetError& e) {
            WriteFailed(FileName, e.Message);
        }
    } else {
        String data = BuildCompoundFile({{"Workbook", BuildBiffWorkbook(SheetName, Header, Rows)}});
        std::size_t done = 0;
        int err = 0;
        // write may take only part of the data or be interrupted by a signal, so it resumes from
        // the bytes already done. A return of zero is treated as a full disk, since errno says
        // nothing then.
        while (done < data.size()) {
            ssize_t n = ::write(fd, data.data() + done, data.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) {
                err = n < 0 ? errno : ENOSPC;
                break;
            }
            done += static_cast<std::size_t>(n);
        }
        // The data is flushed to disk before the rename, so that the target's name doesn't come to
        // stand for contents not yet stored.
        if (!err && ::fsync(fd) != 0) err = errno;
        // The descriptor is closed even after an error, and a failure here counts only if nothing
        // failed before.
        if (::close(fd) != 0 && !err) err = errno;
        if (err) WriteFailed(FileName, Reason(err));
    }
    // rename replaces an existing target in one step. If it fails, Renamed is still false, so the
    // temporary file is deleted and the old target stays as it was.
    if (::rename(temp.Name.c_str(), FileName.c_str()) != 0) WriteFailed(FileName, Reason(errno));
    temp.Renamed = true;
}

}  // namespace sheets
