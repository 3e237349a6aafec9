// Reading the first sheet of a workbook by its content. Every file is treated as
// hostile: sizes are checked before anything is allocated for them, a compound file's
// structure is walked here before libfreexl sees it (libfreexl trusts the sheet
// dimensions it finds), and XML with a DOCTYPE is refused outright.
#include <expat.h>
#include <fcntl.h>
#include <freexl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zip.h>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>

#include "SheetsInternal.h"

namespace sheets::detail {
namespace {

// Each refusal in this unit leaves through here as an exception, so code after a failed check
// never runs and callers need no else branch. The view is copied into a String, so the message may
// come from a temporary.
[[noreturn]] void Fail(std::string_view Msg) { throw ESheetError(String(Msg)); }

// Messages show the last path component and leave out the folders: "/data/in/a.xls" gives "a.xls",
// and a name without a slash comes back whole.
String BaseName(const String& FileName) {
    auto slash = FileName.find_last_of('/');
    return slash == String::npos ? FileName : FileName.substr(slash + 1);
}

// Reads two bytes, low byte first, so 09 08 gives 0x0809. There is no bounds check here: the
// caller must have shown that at + 1 lies inside b. The casts to unsigned char keep bytes from
// 0x80 up from being sign-extended into the high half.
std::uint16_t U16(const String& b, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(b[at]) |
                                      static_cast<unsigned char>(b[at + 1]) << 8);
}
// The low half comes first, as in U16, and the caller must have shown that four bytes are there.
std::uint32_t U32(const String& b, std::size_t at) {
    return static_cast<std::uint32_t>(U16(b, at)) | static_cast<std::uint32_t>(U16(b, at + 2)) << 16;
}

// ---- the collected sheet -------------------------------------------------------

class TCollector {
public:
    // The limits are held by reference, so they must outlive the collector.
    explicit TCollector(const TLimits& Limits) : FLimits(Limits) {}

    // Row and Col are 0-based.
    void Put(std::size_t Row, std::size_t Col, TCell::TKind Kind, String Text) {
        // Both position checks come before the empty-text return and before any resize. A cell
        // outside the limits therefore refuses the file even when it is empty, and a far-off
        // position cannot make the grid grow.
        if (Row >= FLimits.Rows) Fail(MsgTooManyRows);
        if (Col >= FLimits.Columns) Fail(MsgTooManyColumns);
        // An empty cell leaves no trace and does not extend the grid. Readers of the result must
        // expect rows of different lengths.
        if (Text.empty()) return;
        // The grid is 0-based while the message counts from 1, so Row 0 and Col 2 are reported as
        // row 1, column 3.
        if (Utf16Length(Text) > FLimits.CellChars)
            Fail(FormatMessage(MsgCellTooLong, {std::to_string(Row + 1), std::to_string(Col + 1)}));
        auto& rows = FSheet.Rows;
        // Rows and cells skipped on the way are created empty. A first Put at row 4 makes rows 0
        // to 3 empty vectors; a second Put at the same position replaces the first.
        if (rows.size() <= Row) rows.resize(Row + 1);
        auto& cells = rows[Row];
        if (cells.size() <= Col) cells.resize(Col + 1);
        cells[Col].Kind = Kind;
        cells[Col].Text = std::move(Text);
    }

    // Moves the grid out, so it is called once, after the last Put.
    TSheet Take() { return std::move(FSheet); }

private:
    const TLimits& FLimits;
    TSheet FSheet;
};

// ---- compound files ----------------------------------------------------------

constexpr std::uint32_t EndOfChain = 0xFFFFFFFE;
// Marks a sector that belongs to no chain. As the start of the DIFAT or of the mini FAT it is
// treated like EndOfChain: there is nothing to follow.
constexpr std::uint32_t FreeSect = 0xFFFFFFFF;

// Gives access to the named streams in a compound file: a header, then equal sectors, linked by a
// table (the FAT) whose entry n names the sector after sector n. The constructor loads that table
// and then the directory; Find and Stream work from both. Each walk along a chain counts its
// steps, so a chain that loops back on itself ends in ESheetError. The file's bytes are held by
// reference and must outlive the object.
class TCompound {
public:
    explicit TCompound(const String& Data) : D(Data) {
        // The fixed header fields read below all lie in the first 512 bytes; the last of them, the
        // 109 FAT sector numbers, ends at 0x4C + 109 * 4 = 512.
        if (D.size() < 512) Fail(MsgDamaged);
        // The sector size is stored as a power of two: 9 gives 512 bytes and 12 gives 4,096. Other
        // values are refused before the shift is used.
        unsigned shift = U16(D, 0x1E);
        if (shift != 9 && shift != 12) Fail(MsgDamaged);
        SS = std::size_t{1} << shift;
        // Mini sectors must be 2^6 = 64 bytes, the size Stream counts with.
        if (U16(D, 0x20) != 6) Fail(MsgDamaged);
        MiniCutoff = U32(D, 0x38);
        // The header takes up the first SS bytes and is not a numbered sector. A partial sector at
        // the end is not counted: 5,220 bytes with 512-byte sectors give (5220 - 512) / 512 = 9.
        // The size test keeps the subtraction from wrapping when a short file claims 4,096-byte
        // sectors.
        SectorCount = D.size() < SS ? 0 : (D.size() - SS) / SS;
        // The FAT has to be loaded first, because LoadDirectory follows its chain through it.
        LoadFat();
        LoadDirectory();
    }

    struct TEntry {
        String Name;  // ASCII part only; the names looked for are ASCII
        unsigned Type = 0;
        std::uint32_t Start = 0;
        std::uint64_t Size = 0;
    };
    // Searches the directory as a flat list, ignoring case, and returns the first stream (type 2)
    // of that name or null. The pointer leads into Entries and is valid as long as this object.
    const TEntry* Find(std::string_view Name) const {
        for (auto& e : Entries)
            if (e.Type == 2 && e.Name.size() == Name.size() &&
                std::equal(e.Name.begin(), e.Name.end(), Name.begin(),
                           [](char a, char b) { return std::tolower(a) == std::tolower(b); }))
                return &e;
        return nullptr;
    }

    // A stream lives in one of two places. From MiniCutoff bytes up it has its own chain of
    // sectors; below that it is made of 64-byte pieces inside the root entry's chain, linked by
    // the mini FAT.
    String Stream(const TEntry& e) const {
        // A stream cannot be larger than the file that holds it, so a false size is refused before
        // it drives any allocation.
        if (e.Size > D.size()) Fail(MsgDamaged);
        String out;
        if (e.Size < MiniCutoff) {
            const TEntry& root = Entries.at(0);
            String mini = Chain(root.Start, root.Size);
            std::vector<std::uint32_t> minifat = ChainEntries(U32(D, 0x3C));
            std::uint32_t cur = e.Start;
            std::size_t steps = 0;
            while (out.size() < e.Size) {
                // The range test also catches the end and free markers, which are larger than any
                // index the table can have. A chain that ends before e.Size bytes is therefore
                // refused here.
                if (cur >= minifat.size() || std::size_t{cur} * 64 + 64 > mini.size()) Fail(MsgDamaged);
                // A chain cannot have more pieces than the mini FAT has entries; a higher count
                // means a loop.
                if (++steps > minifat.size()) Fail(MsgDamaged);
                out.append(mini, std::size_t{cur} * 64, 64);
                cur = minifat[cur];
            }
        } else {
            out = Chain(e.Start, e.Size);
        }
        // Both branches gather whole sectors, so the tail is cut off here: a 100-byte stream is
        // read as two 64-byte pieces and shortened from 128 to 100.
        out.resize(e.Size);
        return out;
    }

private:
    const String& D;
    std::size_t SS = 512;
    std::uint32_t MiniCutoff = 4096;
    std::size_t SectorCount = 0;
    std::vector<std::uint32_t> Fat;
    std::vector<TEntry> Entries;

    // Sector 0 starts right after the header, hence n + 1: with 512-byte sectors, sector 2 is at
    // byte 1,536. The check against SectorCount means that the SS bytes from the returned pointer
    // on are inside the file.
    const char* Sector(std::uint32_t n) const {
        if (n >= SectorCount) Fail(MsgDamaged);
        return D.data() + (std::size_t{n} + 1) * SS;
    }

    // First collects the numbers of the sectors that hold the FAT, then joins their contents into
    // one table. The header lists up to 109 of these numbers; more come from a chain of extra
    // sectors, the DIFAT.
    void LoadFat() {
        std::uint32_t fatCount = U32(D, 0x2C);
        // Bounds the lists and the reserve below by the real file size.
        if (fatCount > SectorCount) Fail(MsgDamaged);
        std::vector<std::uint32_t> fatSectors;
        for (std::size_t i = 0; i < 109 && fatSectors.size() < fatCount; ++i)
            fatSectors.push_back(U32(D, 0x4C + i * 4));
        std::uint32_t difat = U32(D, 0x44);
        std::size_t guard = 0;
        while (fatSectors.size() < fatCount) {
            // The chain must supply as many numbers as the header declared. Ending early or
            // visiting more sectors than exist (a loop) is refused.
            if (difat == EndOfChain || difat == FreeSect || ++guard > SectorCount) Fail(MsgDamaged);
            String s(Sector(difat), SS);
            // The last four bytes of a DIFAT sector hold the number of the next one, so a 512-byte
            // sector lists 127 FAT sectors, not 128.
            for (std::size_t i = 0; i + 1 < SS / 4 && fatSectors.size() < fatCount; ++i)
                fatSectors.push_back(U32(s, i * 4));
            difat = U32(s, SS - 4);
        }
        Fat.reserve(fatSectors.size() * SS / 4);
        for (auto n : fatSectors) {
            String s(Sector(n), SS);
            for (std::size_t i = 0; i < SS / 4; ++i) Fat.push_back(U32(s, i * 4));
        }
    }

    // Follows the FAT from start until at least want bytes are gathered. The result is a whole
    // number of sectors and may be longer than want, so the caller trims it: 5,000 wanted bytes
    // give ten 512-byte sectors, 5,120 bytes.
    String Chain(std::uint32_t start, std::uint64_t want) const {
        String out;
        std::uint32_t cur = start;
        std::size_t steps = 0;
        while (cur != EndOfChain && out.size() < want) {
            // The index is tested before Fat is read with it, and the step count ends a chain that
            // loops.
            if (cur >= Fat.size() || ++steps > SectorCount) Fail(MsgDamaged);
            out.append(Sector(cur), SS);
            cur = Fat[cur];
        }
        // The chain ended before the promised size was reached.
        if (out.size() < want) Fail(MsgDamaged);
        return out;
    }

    // Reads a whole chain as a table of 32-bit numbers, with no size to stop at. A file without a
    // mini FAT gives an empty table, and Stream then refuses any non-empty small stream at its
    // first index check.
    std::vector<std::uint32_t> ChainEntries(std::uint32_t start) const {
        std::vector<std::uint32_t> out;
        if (start == EndOfChain || start == FreeSect) return out;
        String bytes;
        std::uint32_t cur = start;
        std::size_t steps = 0;
        while (cur != EndOfChain) {
            if (cur >= Fat.size() || ++steps > SectorCount) Fail(MsgDamaged);
            bytes.append(Sector(cur), SS);
            cur = Fat[cur];
        }
        for (std::size_t i = 0; i + 4 <= bytes.size(); i += 4) out.push_back(U32(bytes, i));
        return out;
    }

    void LoadDirectory() {
        String dir;
        std::uint32_t cur = U32(D, 0x30);
        std::size_t steps = 0;
        // The directory's length is not taken from the header, so its chain is followed to the end
        // marker. A free or wild start value fails the range test at once.
        while (cur != EndOfChain) {
            if (cur >= Fat.size() || ++steps > SectorCount) Fail(MsgDamaged);
            dir.append(Sector(cur), SS);
            cur = Fat[cur];
        }
        for (std::size_t at = 0; at + 128 <= dir.size(); at += 128) {
            TEntry e;
            // The stored length counts bytes, two per character, and is capped at the 64 bytes of
            // the name field so that a false length cannot read into the entry's other fields.
            unsigned nameBytes = std::min<unsigned>(U16(dir, at + 0x40), 64);
            for (unsigned i = 0; i + 1 < nameBytes; i += 2) {
                auto ch = U16(dir, at + i);
                if (ch == 0) break;
                // Characters outside ASCII become "?", which keeps the name's length but cannot
                // match any name looked for here.
                e.Name += ch < 0x80 ? static_cast<char>(ch) : '?';
            }
            e.Type = static_cast<unsigned char>(dir[at + 0x42]);
            e.Start = U32(dir, at + 0x74);
            e.Size = U32(dir, at + 0x78);
            // The upper half of the size counts only in files with 4,096-byte sectors; with
            // 512-byte sectors it is ignored.
            if (SS == 4096) e.Size |= std::uint64_t{U32(dir, at + 0x7C)} << 32;
            Entries.push_back(std::move(e));
        }
        // Entry 0 must be the root (type 5), because Stream takes the place of the mini stream
        // from it.
        if (Entries.empty() || Entries[0].Type != 5) Fail(MsgDamaged);
    }
};

// libfreexl trusts what a workbook stream says about itself (sheet dimensions, string
// lengths, cell positions, format indexes), so the stream is walked here first and
// anything inconsistent is refused before libfreexl sees it.
class TBiffCheck {
public:
    // Stream and limits are held by reference. The counters start at zero and are not reset, so
    // one object checks one stream.
    TBiffCheck(const String& Stream, const TLimits& Limits) : S(Stream), L(Limits) {}

    // Steps from record to record: two bytes of type, two of length, then the body. The first must
    // be a BOF record of BIFF8 (0x0600) or BIFF5 (0x0500); otherwise the file is reported as an
    // unknown format, not as damaged.
    void Run() {
        if (S.size() < 8 || U16(S, 0) != 0x0809) Fail(MsgUnknown);
        unsigned version = U16(S, 4);
        if (version != 0x0600 && version != 0x0500) Fail(MsgUnknown);
        Biff8 = version == 0x0600;
        // Fewer than four bytes at the end are ignored. Zero padding after the last record passes
        // too: four zero bytes read as a record of type 0 and length 0, which Record lets through.
        for (std::size_t at = 0; at + 4 <= S.size();) {
            unsigned type = U16(S, at), len = U16(S, at + 2);
            std::size_t body = at + 4;
            if (body + len > S.size()) Fail(MsgDamaged);
            // The shared string table is handled apart because its strings run on into the
            // CONTINUE records behind it. Sst returns the position after the last of these.
            if (type == 0x00FC) {
                at = Sst(at);
                continue;
            }
            Record(type, body, len);
            at = body + len;
        }
    }

private:
    const String& S;
    const TLimits& L;
    bool Biff8 = true;
    // LABELSST cells may only use indexes below this count, so the table has to come before the
    // sheets.
    std::uint64_t Strings = 0;  // shared strings checked
    // XF records seen so far. Cells must name a format below this count, so the formats have to
    // come before the cells.
    std::uint32_t XfCount = 0;
    // InSheet is set by the BOF of a substream other than the workbook's own and cleared by its
    // end record. HaveDims says that the current sheet has declared its size; cells are refused
    // until both are true.
    bool InSheet = false, HaveDims = false;
    // Rows and Cols are the current sheet's declared size, one past the last index. Cells adds up
    // the declared areas of all sheets.
    std::uint64_t Rows = 0, Cols = 0, Cells = 0;

    void Need(bool ok) const {
        if (!ok) Fail(MsgDamaged);
    }

    // Checks the six bytes these cell records begin with: row, column and format index. The length
    // is tested in a statement of its own first, since the second line reads those bytes.
    void Cell(std::size_t body, unsigned len, unsigned minLen) {
        Need(len >= minLen && InSheet && HaveDims);
        Need(U16(S, body) < Rows && U16(S, body + 2) < Cols && U16(S, body + 4) < XfCount);
    }

    // A string with a two-byte length and, in BIFF8, a flags byte, wholly inside the record.
    void String16(std::size_t at, std::size_t end) const {
        Need(at + 2 <= end);
        std::size_t cch = U16(S, at), width = 1;
        at += 2;
        if (Biff8) {
            Need(at + 1 <= end);
            unsigned flags = static_cast<unsigned char>(S[at++]);
            // Three flag bits are allowed: 0x01 for two-byte characters, 0x04 for an extension and
            // 0x08 for formatting runs.
            Need((flags & ~0x0Du) == 0);
            // Skips the counts of runs and extension bytes that stand before the characters. This
            // may step past end, but nothing is read there and the last check refuses it.
            if (flags & 0x08) at += 2;
            if (flags & 0x04) at += 4;
            width = flags & 1 ? 2 : 1;
        }
        // The characters must end inside the record: five two-byte characters need 10 bytes from
        // here. In BIFF5 there is no flags byte and each character takes one byte.
        Need(at + cch * width <= end);
    }

    // Checks one record by its type and keeps the state that later records are checked against.
    // The caller has already shown that the body lies inside the stream; types not listed pass
    // unchecked.
    void Record(unsigned type, std::size_t body, unsigned len) {
        std::size_t end = body + len;
        switch (type) {
            case 0x002F: Fail(MsgEncrypted);
            case 0x0809:
                // Later BOF records must name the same version as the first, because the layouts
                // below are chosen by Biff8 alone.
                Need(len >= (Biff8 ? 16u : 8u) && U16(S, body) == (Biff8 ? 0x0600 : 0x0500));
                // 0x0005 marks the workbook's own records. Any other kind of substream counts as a
                // sheet and must declare its size anew.
                if (U16(S, body + 2) != 0x0005) {
                    InSheet = true;
                    HaveDims = false;
                }
                break;
            case 0x000A:
                InSheet = false;
                break;
            case 0x0200: {
                Need(len >= (Biff8 ? 14u : 10u) && InSheet && !HaveDims);  // one per sheet
                // BIFF8 stores row numbers in 32 bits and BIFF5 in 16, which also moves the
                // columns from offset 4 to offset 8.
                std::uint64_t r0 = Biff8 ? U32(S, body) : U16(S, body);
                Rows = Biff8 ? U32(S, body + 4) : U16(S, body + 2);
                std::size_t c = body + (Biff8 ? 8 : 4);
                std::uint64_t c0 = U16(S, c);
                Cols = U16(S, c + 2);
                if (Rows > L.Rows) Fail(MsgTooManyRows);
                if (Cols > L.Columns) Fail(MsgTooManyColumns);
                Need(r0 <= Rows && c0 <= Cols);
                Cells += Rows * Cols;
                // Each sheet alone is already within the limits here, so this stops many sheets
                // that are large only together. With the default limits the total is 65536 * 256 =
                // 16,777,216 cells.
                if (Cells > std::uint64_t{L.Rows} * L.Columns) Fail(MsgTooManyRows);
                HaveDims = true;
                break;
            }
            case 0x00E0:
                Need(len >= (Biff8 ? 20u : 16u));
                ++XfCount;
                break;
            case 0x0085:  // BOUNDSHEET, only among the workbook's own records
                // Eight bytes make the name length at offset 6 and the flags at offset 7 readable.
                Need(len >= 8 && !InSheet);
                if (Biff8) {
                    std::size_t cch = static_cast<unsigned char>(S[body + 6]);
                    unsigned flags = static_cast<unsigned char>(S[body + 7]);
                    Need(flags <= 1 && body + 8 + cch * (flags ? 2 : 1) <= end);
                } else {
                    Need(body + 7 + static_cast<unsigned char>(S[body + 6]) <= end);
                }
                // The sheet's start position, kept in the first four bytes, must lie inside the
                // stream.
                Need(U32(S, body) < S.size());
                break;
            case 0x041E:  // FORMAT
                Need(len >= 3);
                if (Biff8) String16(body + 2, end);
                else Need(body + 3 + static_cast<unsigned char>(S[body + 2]) <= end);
                break;
            case 0x0031:  // FONT
                Need(len >= 15);
                break;
            case 0x0201:  // BLANK
                Cell(body, len, 6);
                break;
            case 0x0203:  // NUMBER
                // The six common bytes plus an 8-byte double make 14; the minimum lengths of the
                // neighbouring cases are counted the same way.
                Cell(body, len, 14);
                break;
            case 0x027E:  // RK
                Cell(body, len, 10);
                break;
            case 0x0205:  // BOOLERR
                Cell(body, len, 8);
                break;
            case 0x0006:  // FORMULA
                Cell(body, len, 20);
                break;
            case 0x00FD:  // LABELSST
                Cell(body, len, 10);
                Need(U32(S, body + 6) < Strings);
                break;
            case 0x0204:  // LABEL
            case 0x00D6:  // RSTRING
                Cell(body, len, 8);
                String16(body + 6, end);
                break;
            case 0x0207:  // STRING, a formula's text
                String16(body, end);
                break;
            case 0x00BD:  // MULRK
            case 0x00BE: {  // MULBLANK
                // Bytes per cell: a format index with a 4-byte value, or the format index alone.
                unsigned each = type == 0x00BD ? 6 : 2;
                // The 6 bytes around the cells are the row, the first column and, at the very end,
                // the last column. A MULRK of length 18 thus holds (18 - 6) / 6 = 2 cells.
                Need(len >= 6 + each && (len - 6) % each == 0 && InSheet && HaveDims);
                std::size_t first = U16(S, body + 2), last = U16(S, end - 2);
                // The column range must agree with the number of cells stored. first <= last is
                // tested before the subtraction, which would otherwise wrap.
                Need(U16(S, body) < Rows && first <= last && last < Cols && last - first + 1 == (len - 6) / each);
                for (std::size_t i = 0; i <= last - first; ++i) Need(U16(S, body + 4 + i * each) < XfCount);
                break;
            }
            default:
                break;
        }
    }

    // SST and its CONTINUE records: every string inside them, none spread over more
    // than two records (libfreexl reads no further), the count as declared.
    std::size_t Sst(std::size_t at) {
        // The table exists only in BIFF8 and among the workbook's own records. A further one is
        // refused once strings have been counted, since cell indexes refer to a single table.
        Need(Biff8 && Strings == 0 && !InSheet);
        // The pieces are noted as ranges and not joined, because a break inside a string's
        // characters has a meaning of its own. Run has checked the bounds of the first; those of
        // the CONTINUE records are checked as they are found.
        std::vector<std::pair<std::size_t, std::size_t>> parts;  // body, end
        std::size_t len = U16(S, at + 2);
        parts.push_back({at + 4, at + 4 + len});
        at += 4 + len;
        while (at + 4 <= S.size() && U16(S, at) == 0x003C) {
            len = U16(S, at + 2);
            Need(at + 4 + len <= S.size());
            parts.push_back({at + 4, at + 4 + len});
            at += 4 + len;
        }
        Need(parts[0].second - parts[0].first >= 8);
        // The declared count only drives the loop and reserves nothing. Each string takes at least
        // three bytes, so a false, huge count soon runs out of data and is refused.
        std::uint64_t unique = U32(S, parts[0].first + 4);
        std::size_t part = 0, pos = parts[0].first + 8;
        // Moves pos to the start of the following piece, or refuses the file when there is none.
        auto next = [&] {
            ++part;
            Need(part < parts.size());
            pos = parts[part].first;
        };
        for (std::uint64_t i = 0; i < unique; ++i) {
            // A string may begin exactly where a new piece begins; its own three-byte header must
            // not be split.
            if (pos == parts[part].second) next();
            std::size_t end = parts[part].second, first = part;
            Need(pos + 3 <= end);
            std::size_t cch = U16(S, pos);
            unsigned flags = static_cast<unsigned char>(S[pos + 2]);
            Need((flags & ~0x0Du) == 0);
            pos += 3;
            std::size_t runs = 0, ext = 0;
            if (flags & 0x08) {
                Need(pos + 2 <= end);
                runs = U16(S, pos);
                pos += 2;
            }
            if (flags & 0x04) {
                Need(pos + 4 <= end);
                ext = U32(S, pos);
                pos += 4;
            }
            std::size_t width = flags & 1 ? 2 : 1;
            while (cch > 0) {
                if (pos == parts[part].second) {
                    next();
                    // When the characters go on in a new piece, that piece starts with a flags
                    // byte of its own, and the width may change there between one and two bytes.
                    unsigned f = static_cast<unsigned char>(S[pos]);
                    Need(pos < parts[part].second && (f & ~1u) == 0);
                    width = f & 1 ? 2 : 1;
                    ++pos;
                }
                std::size_t room = (parts[part].second - pos) / width;
                // No room although bytes are left means a single byte before the break with
                // two-byte characters, so a character would be cut in half. This also keeps the
                // loop from standing still.
                Need(room > 0);
                std::size_t n = std::min(room, cch);
                pos += n * width;
                cch -= n;
            }
            // Each formatting run takes four bytes. The sum is made in 64 bits because ext alone
            // may fill 32. Unlike the characters, this data goes on in the next piece without a
            // flags byte.
            std::uint64_t skip = std::uint64_t{runs} * 4 + ext;
            while (skip > 0) {
                if (pos == parts[part].second) next();
                std::size_t n = static_cast<std::size_t>(std::min<std::uint64_t>(skip, parts[part].second - pos));
                pos += n;
                skip -= n;
            }
            Need(part - first <= 1);
            ++Strings;
        }
        // This is the end of the last CONTINUE record, even when the strings stopped earlier.
        return at;
    }
};

struct TFreexlCloser {
    void operator()(const void* h) const { freexl_close(h); }
};

// Reads a BIFF workbook in a fixed order: open the container, look for encryption, extract the
// workbook stream, check it, and only then let libfreexl open the file and hand over the cells of
// sheet 0.
TSheet ReadCompound(const String& FileName, const String& Data, const TLimits& Limits) {
    TCompound cf(Data);
    // A password-protected .xlsx is a compound file with these streams and no workbook stream.
    // Asking for them first tells the user about the password instead of an unknown format.
    if (cf.Find("EncryptedPackage") || cf.Find("EncryptionInfo")) Fail(MsgEncrypted);
    const TCompound::TEntry* book = cf.Find("Workbook");
    // BIFF8 files name the stream "Workbook" and BIFF5 files "Book"; when both are present the
    // first is used.
    if (!book) book = cf.Find("Book");
    if (!book) Fail(MsgUnknown);
    String stream = cf.Stream(*book);
    TBiffCheck(stream, Limits).Run();

    const void* raw = nullptr;
    int rc = freexl_open(FileName.c_str(), &raw);
    // The handle is owned before rc is looked at, so it is closed on each failure below too.
    std::unique_ptr<const void, TFreexlCloser> h(raw);
    if (rc == FREEXL_OK && !raw) Fail(MsgDamaged);  // libfreexl gives up on some strings without saying so
    if (rc != FREEXL_OK) {
        if (rc == FREEXL_FILE_NOT_FOUND) Fail(FormatMessage(MsgCannotOpen, {BaseName(FileName)}));
        if (rc == FREEXL_INSUFFICIENT_MEMORY) Fail(MsgTooManyRows);
        Fail(MsgDamaged);
    }
    unsigned info = 0;
    if (freexl_get_info(raw, FREEXL_BIFF_PASSWORD, &info) == FREEXL_OK && info == FREEXL_BIFF_OBFUSCATED)
        Fail(MsgEncrypted);
    if (freexl_get_info(raw, FREEXL_BIFF_SHEET_COUNT, &info) != FREEXL_OK || info == 0) Fail(MsgNoSheet);
    if (freexl_select_active_worksheet(raw, 0) != FREEXL_OK) Fail(MsgNoSheet);
    unsigned rows = 0;
    unsigned short cols = 0;
    if (freexl_worksheet_dimensions(raw, &rows, &cols) != FREEXL_OK) Fail(MsgDamaged);
    // The same limits again, this time on the size libfreexl reports, which drives the loops
    // below.
    if (rows > Limits.Rows) Fail(MsgTooManyRows);
    if (cols > Limits.Columns) Fail(MsgTooManyColumns);

    TCollector out(Limits);
    for (unsigned r = 0; r < rows; ++r)
        for (unsigned short c = 0; c < cols; ++c) {
            FreeXL_CellValue v{};
            if (freexl_get_cell_value(raw, r, c, &v) != FREEXL_OK) Fail(MsgDamaged);
            switch (v.type) {
                case FREEXL_CELL_INT:
                    out.Put(r, c, TCell::TKind::Number, std::to_string(v.value.int_value));
                    break;
                case FREEXL_CELL_DOUBLE:
                    out.Put(r, c, TCell::TKind::Number, NumberText(v.value.double_value));
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME:
                    // Dates and times arrive from libfreexl as formatted text, so they become Text
                    // cells and not serial numbers.
                    if (v.value.text_value) out.Put(r, c, TCell::TKind::Text, v.value.text_value);
                    break;
                default:
                    break;
            }
        }
    return out.Take();
}

// ---- Office Open XML -----------------------------------------------------------

struct TZipCloser {
    // Discarding closes the archive without trying to write anything back.
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct TZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};
struct TXmlFree {
    void operator()(XML_Parser p) const { XML_ParserFree(p); }
};

// The local part of an expat namespace-qualified name ("uri\x01local").
std::string_view Local(const XML_Char* name) {
    // The result points into expat's own string and is valid only during the callback. A name
    // without a separator is returned whole.
    std::string_view n(name);
    auto sep = n.rfind('\x01');
    return sep == std::string_view::npos ? n : n.substr(sep + 1);
}
bool HasNamespace(const XML_Char* name) { return std::string_view(name).find('\x01') != std::string_view::npos; }

// Receives the events of one part, with element names already cut to their local part. The
// callbacks may throw: TZipReader::Parse catches the exception, keeps it in Error and throws it
// again once expat has returned, since an exception must not pass through expat's C code.
class TXmlHandler {
public:
    virtual ~TXmlHandler() = default;
    virtual void Start(std::string_view Name, const XML_Char** Attrs) = 0;
    virtual void End(std::string_view Name) = 0;
    virtual void Text(std::string_view) {}
    std::exception_ptr Error;
};

// Opens a ZIP archive held in memory and feeds single parts to a TXmlHandler. One object serves
// the whole workbook, because FUnpacked adds up the bytes of all parts parsed and the limit
// applies to their sum.
class TZipReader {
public:
    TZipReader(const String& Data, const TLimits& Limits) : FLimits(Limits) {
        zip_error_t err;
        zip_error_init(&err);
        // The 0 means libzip neither copies nor frees the bytes, so Data must outlive the reader.
        zip_source_t* src = zip_source_buffer_create(Data.data(), Data.size(), 0, &err);
        if (!src) Fail(MsgDamaged);
        zip_t* z = zip_open_from_source(src, ZIP_RDONLY | ZIP_CHECKCONS, &err);
        zip_error_fini(&err);
        if (!z) {
            // The source is freed by hand only on failure; after a successful open it belongs to
            // the archive.
            zip_source_free(src);
            Fail(MsgDamaged);
        }
        FZip.reset(z);
    }

    bool Has(const String& Name) { return zip_name_locate(FZip.get(), Name.c_str(), 0) >= 0; }

    // Streams the entry through expat into Handler; refuses a DOCTYPE and counts the
    // unpacked bytes against the limit whatever the entry's header claims.
    void Parse(const String& Name, TXmlHandler& Handler) {
        zip_int64_t index = zip_name_locate(FZip.get(), Name.c_str(), 0);
        if (index < 0) Fail(MsgDamaged);
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(FZip.get(), static_cast<zip_uint64_t>(index), 0, &st) != 0) Fail(MsgDamaged);
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) Fail(MsgEncrypted);
        // Refuses early on the declared size, against what earlier parts have left: with a limit
        // of 200 MB and 150 MB used, an entry may claim at most 50. The min keeps the subtraction
        // from wrapping.
        if ((st.valid & ZIP_STAT_SIZE) && st.size > FLimits.UnpackedBytes - std::min(FUnpacked, FLimits.UnpackedBytes))
            Fail(MsgUnpackedTooLarge);
        std::unique_ptr<zip_file_t, TZipFileCloser> f(zip_fopen_index(FZip.get(), static_cast<zip_uint64_t>(index), 0));
        if (!f) Fail(MsgDamaged);

        // The separator cannot occur in XML text, so Local can split on it. Naming UTF-8 here
        // overrides the encoding the document declares. XML_Parser is itself a pointer type, hence
        // the remove_pointer_t.
        std::unique_ptr<std::remove_pointer_t<XML_Parser>, TXmlFree> p(XML_ParserCreateNS("UTF-8", '\x01'));
        if (!p) throw std::bad_alloc();
        // The callbacks are plain C functions and capture nothing, so the handler, the parser and
        // the DOCTYPE flag reach them through this struct. It must live as long as parsing goes
        // on.
        struct TState {
            TXmlHandler* H;
            XML_Parser P;
            bool Doctype = false;
        } state{&Handler, p.get()};
        XML_SetUserData(p.get(), &state);
        XML_SetStartDoctypeDeclHandler(p.get(), [](void* u, const XML_Char*, const XML_Char*, const XML_Char*, int) {
            auto* s = static_cast<TState*>(u);
            s->Doctype = true;
            XML_StopParser(s->P, XML_FALSE);
        });
        XML_SetEntityDeclHandler(p.get(), [](void* u, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                             const XML_Char*, const XML_Char*, const XML_Char*) {
            auto* s = static_cast<TState*>(u);
            s->Doctype = true;
            XML_StopParser(s->P, XML_FALSE);
        });
        XML_SetElementHandler(
            p.get(),
            [](void* u, const XML_Char* name, const XML_Char** attrs) {
                auto* s = static_cast<TState*>(u);
                try {
                    s->H->Start(Local(name), attrs);
                } catch (...) {
                    s->H->Error = std::current_exception();
                    XML_StopParser(s->P, XML_FALSE);
                }
            },
            [](void* u, const XML_Char* name) {
                auto* s = static_cast<TState*>(u);
                try {
                    s->H->End(Local(name));
                } catch (...) {
                    s->H->Error = std::current_exception();
                    XML_StopParser(s->P, XML_FALSE);
                }
            });
        // expat may deliver one run of text in several pieces, so handlers append and must not
        // take a single call for the whole value.
        XML_SetCharacterDataHandler(p.get(), [](void* u, const XML_Char* text, int len) {
            auto* s = static_cast<TState*>(u);
            try {
                s->H->Text(std::string_view(text, static_cast<std::size_t>(len)));
            } catch (...) {
                s->H->Error = std::current_exception();
                XML_StopParser(s->P, XML_FALSE);
            }
        });

        char buf[65536];
        for (;;) {
            zip_int64_t n = zip_fread(f.get(), buf, sizeof buf);
            if (n < 0) Fail(MsgDamaged);
            FUnpacked += static_cast<std::uint64_t>(n);
            // Counts the bytes really unpacked, before they are parsed, so a false size in the
            // entry's header does not help a file past the limit.
            if (FUnpacked > FLimits.UnpackedBytes) Fail(MsgUnpackedTooLarge);
            // The last call passes zero bytes and the final flag. This is how expat notices a
            // document that stops before its root element is closed.
            XML_Status rc = XML_Parse(p.get(), buf, static_cast<int>(n), n == 0);
            // A stopped parser also returns an error status. The two known reasons are therefore
            // tested first; otherwise each would be reported as a damaged file.
            if (state.Doctype) Fail(MsgDoctype);
            if (Handler.Error) std::rethrow_exception(Handler.Error);
            if (rc != XML_STATUS_OK) Fail(MsgDamaged);
            if (n == 0) break;
        }
    }

    // Refuses an archive with any encrypted entry before reading it.
    void CheckEncryption() {
        zip_int64_t n = zip_get_num_entries(FZip.get(), 0);
        for (zip_int64_t i = 0; i < n; ++i) {
            zip_stat_t st;
            zip_stat_init(&st);
            if (zip_stat_index(FZip.get(), static_cast<zip_uint64_t>(i), 0, &st) != 0) Fail(MsgDamaged);
            if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE) Fail(MsgEncrypted);
        }
    }

private:
    const TLimits& FLimits;
    std::unique_ptr<zip_t, TZipCloser> FZip;
    std::uint64_t FUnpacked = 0;
};

// Attrs is a list of name and value pointers ended by null. An attribute without a prefix has no
// namespace, so wantNamespace tells r:id from a plain id. Returns null when absent; the value is
// valid only during the callback.
const XML_Char* Attr(const XML_Char** attrs, std::string_view local, bool wantNamespace = false) {
    for (auto a = attrs; a[0]; a += 2)
        if (Local(a[0]) == local && HasNamespace(a[0]) == wantNamespace) return a[1];
    return nullptr;
}

// A relationships part: Id -> (Type, Target).
struct TRels : TXmlHandler {
    std::map<String, std::pair<String, String>> ById;
    void Start(std::string_view Name, const XML_Char** A) override {
        if (Name != "Relationship") return;
        auto id = Attr(A, "Id"), type = Attr(A, "Type"), target = Attr(A, "Target");
        // An entry without Id or Target is skipped, and a repeated Id replaces the earlier one. A
        // missing Type is kept as empty text, so the entry can still be found by Id.
        if (id && target) ById[id] = {type ? type : "", target};
    }
    void End(std::string_view) override {}
    // Compares only the end of the type, so the different namespace roots in use for Office Open
    // XML all match. The first match in the order of the Ids is returned, and empty text when
    // there is none.
    String TargetOfType(std::string_view suffix) const {
        for (auto& [id, v] : ById)
            if (v.first.size() >= suffix.size() && v.first.compare(v.first.size() - suffix.size(), suffix.size(), suffix) == 0)
                return v.second;
        return {};
    }
};

// A part name from a relationship target: relative to the folder of the part that
// names it, or absolute from the archive's root. Only ever a name inside the archive.
String ResolvePart(const String& Folder, const String& Target) {
    // For Folder "xl/", the target "worksheets/sheet1.xml" gives "xl/worksheets/sheet1.xml",
    // "../a/./b.xml" gives "a/b.xml", and "/xl/s.xml" gives "xl/s.xml".
    String joined = !Target.empty() && Target[0] == '/' ? Target.substr(1) : Folder + Target;
    std::vector<String> parts;
    std::size_t at = 0;
    while (at <= joined.size()) {
        auto slash = joined.find('/', at);
        if (slash == String::npos) slash = joined.size();
        String piece = joined.substr(at, slash - at);
        if (piece == "..") {
            // A ".." at the root has nothing to remove and is dropped, so the result never climbs
            // out of the archive.
            if (!parts.empty()) parts.pop_back();
        } else if (!piece.empty() && piece != ".") {
            parts.push_back(piece);
        }
        at = slash + 1;
    }
    String out;
    for (auto& p : parts) out += (out.empty() ? "" : "/") + p;
    return out;
}

// Keeps the trailing slash, so that a name can be appended directly: "xl/workbook.xml" gives
// "xl/", and a part at the root gives empty text.
String FolderOf(const String& Part) {
    auto slash = Part.rfind('/');
    return slash == String::npos ? String() : Part.substr(0, slash + 1);
}

// Keeps the relationship id of the first sheet element in document order. Seen is separate from
// the id, so that a second sheet is not taken when the first one has no id.
struct TWorkbookXml : TXmlHandler {
    String FirstSheetRel;
    bool Seen = false;
    void Start(std::string_view Name, const XML_Char** A) override {
        if (Name != "sheet" || Seen) return;
        Seen = true;
        if (auto id = Attr(A, "id", true)) FirstSheetRel = id;
    }
    void End(std::string_view) override {}
};

// Collects the text of <t> elements below Item, leaving out phonetic runs.
struct TTextCollector {
    int InPhonetic = 0;
    bool InT = false;
    String Text;
    // Counted in UTF-8 bytes, unlike the cell limit. The default of 0 keeps no text, so the owner
    // has to set it.
    std::size_t Budget = 0;  // text past the cell limit is not kept, only noticed
    bool Over = false;
    void Start(std::string_view Name) {
        if (Name == "rPh") ++InPhonetic;
        else if (Name == "t" && !InPhonetic) InT = true;
    }
    void End(std::string_view Name) {
        if (Name == "rPh") --InPhonetic;
        else if (Name == "t") InT = false;
    }
    void Add(std::string_view s) {
        // Drops text outside <t>, such as the white space between elements, and phonetic text, for
        // which InT is never set.
        if (!InT) return;
        if (Text.size() + s.size() > Budget) Over = true;
        else Text.append(s);
    }
};

// Collects the shared strings in file order; a cell refers to them by index. It must be parsed
// completely before the sheet, since TSheetXml looks strings up as its cells close.
struct TSharedStrings : TXmlHandler {
    // UTF-8 needs at most three bytes for each UTF-16 unit, so any text within the cell limit
    // fits: 32767 * 4 + 4 = 131,072 bytes. The exact limit is checked later by TCollector::Put.
    explicit TSharedStrings(const TLimits& L) { Cur.Budget = L.CellChars * 4 + 4; }
    std::vector<String> Items;
    // Runs parallel to Items. An overlong string is only marked here and refuses the file when a
    // cell of the sheet read uses it.
    std::vector<bool> TooLong;
    bool InSi = false;
    TTextCollector Cur;
    void Start(std::string_view Name, const XML_Char**) override {
        if (Name == "si") {
            InSi = true;
            Cur.Text.clear();
            Cur.Over = false;
        } else if (InSi) {
            Cur.Start(Name);
        }
    }
    void End(std::string_view Name) override {
        if (Name == "si") {
            InSi = false;
            // An empty string is stored as well; leaving it out would shift all later indexes.
            Items.push_back(std::move(Cur.Text));
            TooLong.push_back(Cur.Over);
            Cur.Text.clear();
        } else if (InSi) {
            Cur.End(Name);
        }
    }
    void Text(std::string_view s) override {
        if (InSi) Cur.Add(s);
    }
};

// "B12" -> column 1, row 11; false when it is no cell reference.
bool ParseRef(std::string_view r, std::size_t& row, std::size_t& col) {
    // The letters are a base-26 number with A as 1: "AB12" gives 1 * 26 + 2 = 28, so column 27 and
    // row 11. Small letters are accepted too.
    std::size_t i = 0, c = 0, n = 0;
    while (i < r.size() && std::isalpha(static_cast<unsigned char>(r[i]))) {
        c = c * 26 + static_cast<std::size_t>(std::toupper(static_cast<unsigned char>(r[i])) - 'A' + 1);
        // Stops long before the number could overflow; the row number below has a cap of the same
        // kind.
        if (c > 1u << 20) return false;
        ++i;
    }
    std::size_t digits = 0;
    while (i < r.size() && std::isdigit(static_cast<unsigned char>(r[i]))) {
        n = n * 10 + static_cast<std::size_t>(r[i] - '0');
        if (n > 1u << 30) return false;
        ++i;
        ++digits;
    }
    // Letters and digits must both be present with nothing after them, so "B", "12", "A0" and
    // "$A$1" are refused. row and col are set only on success.
    if (i != r.size() || c == 0 || digits == 0 || n == 0) return false;
    col = c - 1;
    row = n - 1;
    return true;
}

// Turns the events of a worksheet into cells. A row or cell element sets the position, v or is
// collects the content, and the closing of the cell passes it to Out through Finish. Limits and
// Shared are held by reference and must outlive the handler.
struct TSheetXml : TXmlHandler {
    TSheetXml(const TLimits& L, const TSharedStrings& S) : Limits(L), Shared(S), Out(L) {
        Inline.Budget = L.CellChars * 4 + 4;
    }
    const TLimits& Limits;
    const TSharedStrings& Shared;
    TCollector Out;
    // All 0-based. The Next values give the position of a row or cell that has no reference of its
    // own: the one after its predecessor.
    std::size_t Row = 0, NextRow = 0, Col = 0, NextCol = 0;
    bool InCell = false, InV = false, InIs = false, ValueOver = false;
    String Type, Value;
    TTextCollector Inline;

    void Start(std::string_view Name, const XML_Char** A) override {
        if (Name == "row") {
            Row = NextRow;
            if (auto r = Attr(A, "r")) {
                std::size_t n = 0;
                std::string_view s(r);
                // At most nine digits are accepted, so n cannot overflow in the loop below.
                if (s.empty() || s.size() > 9 || !std::all_of(s.begin(), s.end(), ::isdigit)) Fail(MsgDamaged);
                for (char ch : s) n = n * 10 + static_cast<std::size_t>(ch - '0');
                if (n == 0) Fail(MsgDamaged);
                Row = n - 1;
            }
            if (Row >= Limits.Rows) Fail(MsgTooManyRows);
            NextRow = Row + 1;
            NextCol = 0;
        } else if (Name == "c") {
            InCell = true;
            std::size_t r = Row, c = NextCol;
            // The cell's own reference wins over the enclosing row and over the running column.
            // Cells without a reference then go on from there.
            if (auto ref = Attr(A, "r")) {
                if (!ParseRef(ref, r, c)) Fail(MsgDamaged);
                if (r >= Limits.Rows) Fail(MsgTooManyRows);
            }
            if (c >= Limits.Columns) Fail(MsgTooManyColumns);
            Row = r;
            Col = c;
            NextCol = c + 1;
            auto t = Attr(A, "t");
            // A cell without a type is a number.
            Type = t ? t : "n";
            // Content left from the previous cell must go, or a cell without a value would take it
            // over.
            Value.clear();
            ValueOver = false;
            Inline.Text.clear();
            Inline.Over = false;
        } else if (InCell && Name == "v") {
            InV = true;
        } else if (InCell && Name == "is") {
            InIs = true;
        } else if (InIs) {
            Inline.Start(Name);
        }
    }
    void End(std::string_view Name) override {
        if (Name == "v") InV = false;
        else if (Name == "is") InIs = false;
        else if (InIs) Inline.End(Name);
        else if (Name == "c" && InCell) {
            // The type is known at the start of the cell but its text arrives in pieces, so the
            // value is judged only here.
            InCell = false;
            Finish();
        }
    }
    void Text(std::string_view s) override {
        if (InV) {
            if (Value.size() + s.size() > Limits.CellChars * 4 + 4) ValueOver = true;
            else Value.append(s);
        } else if (InIs) {
            Inline.Add(s);
        }
    }
    void TooLong() const { Fail(FormatMessage(MsgCellTooLong, {std::to_string(Row + 1), std::to_string(Col + 1)})); }
    void Finish() {
        if (ValueOver) TooLong();
        if (Type == "s") {
            if (Value.empty()) return;
            std::size_t i = 0;
            for (char ch : Value) {
                // The size test runs before each further digit, so i cannot overflow: with 3
                // strings and the index "9999", i is 9 after the first digit and the second is
                // refused.
                if (!std::isdigit(static_cast<unsigned char>(ch)) || i > Shared.Items.size()) Fail(MsgDamaged);
                i = i * 10 + static_cast<std::size_t>(ch - '0');
            }
            if (i >= Shared.Items.size()) Fail(MsgDamaged);
            // The overlong text itself was not kept, so the mark decides, and the message names
            // the cell that uses the string.
            if (Shared.TooLong[i]) TooLong();
            Out.Put(Row, Col, TCell::TKind::Text, Shared.Items[i]);
        } else if (Type == "inlineStr") {
            if (Inline.Over) TooLong();
            Out.Put(Row, Col, TCell::TKind::Text, Inline.Text);
        } else if (Type == "n") {
            if (Value.empty()) return;
            double d = 0;
            const char* b = Value.data();
            while (*b == ' ') ++b;
            auto [end, ec] = std::from_chars(b, Value.data() + Value.size(), d);
            // Only a value used up to its last character and finite counts as a number: "1E3" is
            // stored as "1000", while "12abc" or "inf" stays as text.
            if (ec == std::errc() && end == Value.data() + Value.size() && std::isfinite(d))
                Out.Put(Row, Col, TCell::TKind::Number, NumberText(d));
            else
                Out.Put(Row, Col, TCell::TKind::Text, Value);
        } else if (Type == "b") {
            Out.Put(Row, Col, TCell::TKind::Text, Value == "1" ? "TRUE" : Value == "0" ? "FALSE" : Value);
        } else {  // "str", "e", "d": the cached text as it stands
            Out.Put(Row, Col, TCell::TKind::Text, Value);
        }
    }
};

// Follows the references through the archive: root relationships to the workbook, its first sheet
// to a relationship id, and that id to the sheet part. The shared strings are read before the
// sheet because its cells need them. All parts go through one TZipReader and share its budget of
// unpacked bytes.
TSheet ReadXlsx(const String& Data, const TLimits& Limits) {
    TZipReader zip(Data, Limits);
    zip.CheckEncryption();

    // Used when the root relationships are missing or name no main document.
    String workbook = "xl/workbook.xml";
    if (zip.Has("_rels/.rels")) {
        TRels root;
        zip.Parse("_rels/.rels", root);
        String target = root.TargetOfType("/officeDocument");
        if (!target.empty()) workbook = ResolvePart("", target);
    }
    if (!zip.Has(workbook)) Fail(MsgUnknown);
    String folder = FolderOf(workbook);
    // The relationships of a part lie in a _rels folder beside it: "xl/workbook.xml" has
    // "xl/_rels/workbook.xml.rels".
    String relsName = folder + "_rels/" + workbook.substr(folder.size()) + ".rels";

    TWorkbookXml wb;
    zip.Parse(workbook, wb);
    if (!wb.Seen) Fail(MsgNoSheet);
    TRels rels;
    // Without this part the id lookup below finds nothing, and the file is refused as having no
    // sheet.
    if (zip.Has(relsName)) zip.Parse(relsName, rels);

    String sheetPart;
    if (auto it = rels.ById.find(wb.FirstSheetRel); it != rels.ById.end())
        sheetPart = ResolvePart(folder, it->second.second);
    if (sheetPart.empty() || !zip.Has(sheetPart)) Fail(MsgNoSheet);

    TSharedStrings shared(Limits);
    String sharedPart = rels.TargetOfType("/sharedStrings");
    sharedPart = sharedPart.empty() ? folder + "sharedStrings.xml" : ResolvePart(folder, sharedPart);
    // A workbook without shared strings is accepted; only a cell that refers to one is then
    // refused as damaged.
    if (zip.Has(sharedPart)) zip.Parse(sharedPart, shared);

    TSheetXml sheet(Limits, shared);
    zip.Parse(sheetPart, sheet);
    return sheet.Out.Take();
}

bool StartsWith(const String& s, std::string_view p) { return s.size() >= p.size() && s.compare(0, p.size(), p) == 0; }

}  // namespace

// Loads the whole file into memory, picks the reader by the first bytes and not by the name, and
// trims the result.
TSheet ReadWorkbookFile(const String& FileName, const TLimits& Limits) {
    int fd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) Fail(FormatMessage(MsgCannotOpen, {BaseName(FileName)}));
    String data;
    {
        // Closes the descriptor on each way out of this block, exceptions included, and before
        // parsing starts.
        struct TFd {
            int Fd;
            ~TFd() { ::close(Fd); }
        } guard{fd};
        struct stat st {};
        // A folder or a device can be opened too, but only a regular file has a size to rely on
        // here.
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) Fail(FormatMessage(MsgCannotOpen, {BaseName(FileName)}));
        if (static_cast<std::uint64_t>(st.st_size) > Limits.FileBytes) Fail(MsgTooLarge);
        data.resize(static_cast<std::size_t>(st.st_size));
        std::size_t got = 0;
        while (got < data.size()) {
            ssize_t n = ::read(fd, data.data() + got, data.size() - got);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) Fail(FormatMessage(MsgCannotOpen, {BaseName(FileName)}));
            // The file became shorter after fstat. What was read is kept, and data is cut to that
            // length below.
            if (n == 0) break;
            got += static_cast<std::size_t>(n);
        }
        data.resize(got);
    }

    // The length is given explicitly, so the constant is taken as 8 raw bytes.
    static constexpr std::string_view CompoundMagic("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    TSheet sheet;
    // A file shorter than a signature but agreeing with its beginning is reported below as damaged
    // rather than unknown, since it looks like a cut-off workbook. An empty file is unknown.
    if (StartsWith(data, CompoundMagic)) sheet = ReadCompound(FileName, data, Limits);
    else if (StartsWith(data, "PK\x03\x04") || StartsWith(data, "PK\x05\x06")) sheet = ReadXlsx(data, Limits);
    else if (!data.empty() && (CompoundMagic.starts_with(data) || String("PK\x03\x04").starts_with(data)))
        Fail(MsgDamaged);
    else Fail(MsgUnknown);

    // Both formats give the same shape: no empty cells or rows at the ends.
    for (auto& row : sheet.Rows)
        while (!row.empty() && row.back().IsEmpty()) row.pop_back();
    while (!sheet.Rows.empty() && sheet.Rows.back().empty()) sheet.Rows.pop_back();
    // Empty rows between filled ones stay, so an index in Rows is still the file's row number
    // minus one.
    return sheet;
}

}  // namespace sheets::detail

namespace sheets {
// The readers keep references to the limits; this temporary lives until the call has returned,
// which is long enough.
TSheet ReadWorkbook(const String& FileName) { return detail::ReadWorkbookFile(FileName, detail::TLimits{}); }
}  // namespace sheets
