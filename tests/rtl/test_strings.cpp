// String, number and file-name routines of SysUtils.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sstream>

#include "SysUtils.h"
#include "TestKit.h"

namespace {

// The rows put the border between blank and text at 0x20: \x01 and \x1f are cut like space, tab
// and line ends, while '!' (0x21) stays. Blanks inside the text are kept. A literal such as "\x01"
// "abc" is written in two pieces because a hex escape takes in every hex digit after it, and would
// swallow a, b and c.
TEST(Strings, Trim) {
    struct {
        const char* In;
        const char* Both;
        const char* Left;
        const char* Right;
    } cases[] = {
        {"", "", "", ""},
        {"abc", "abc", "abc", "abc"},
        {"  abc  ", "abc", "abc  ", "  abc"},
        {" \t\r\n\x01" "abc\x1f ", "abc", "abc\x1f ", " \t\r\n\x01" "abc"},
        {"    ", "", "", ""},
        {" 中 文 ", "中 文", "中 文 ", " 中 文"},
        {"\xE3\x80\x80" "全角\xE3\x80\x80", "\xE3\x80\x80" "全角\xE3\x80\x80", "\xE3\x80\x80" "全角\xE3\x80\x80",
         "\xE3\x80\x80" "全角\xE3\x80\x80"},  // the ideographic space is no blank
        {"!a!", "!a!", "!a!", "!a!"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Trim(c.In), c.Both) << c.In;
        EXPECT_EQ(TrimLeft(c.In), c.Left) << c.In;
        EXPECT_EQ(TrimRight(c.In), c.Right) << c.In;
    }
}

TEST(Strings, CaseFoldingIsAsciiOnly) {
    EXPECT_EQ(UpperCase("abc中文xyz"), "ABC中文XYZ");
    EXPECT_EQ(LowerCase("ABC中文XYZ"), "abc中文xyz");
    // Letters outside ASCII take several UTF-8 bytes, all above 0x7F, so folding must leave those
    // bytes alone or it would damage the text.
    EXPECT_EQ(UpperCase("äöü"), "äöü");
    EXPECT_EQ(UpperCase("ａｂｃ"), "ａｂｃ");  // full-width letters unchanged
    EXPECT_EQ(AnsiUpperCase("a1_z"), "A1_Z");
    EXPECT_TRUE(SameText("Abc", "aBC"));
    EXPECT_TRUE(SameText("请输入上市公司名称", "请输入上市公司名称"));
    EXPECT_TRUE(SameText("", ""));
    EXPECT_FALSE(SameText("a", "ab"));
    EXPECT_FALSE(SameText("ä", "Ä"));
    // '[' (5B) and '{' (7B) differ by 0x20, just as 'A' and 'a' do. A comparison that merely
    // ignored that bit would call them equal, so folding has to check for letters first.
    EXPECT_FALSE(SameText("[", "{"));
    EXPECT_TRUE(AnsiSameText("ZHANG", "zhang"));
    EXPECT_TRUE(SameStr("a", "a"));
    EXPECT_FALSE(SameStr("a", "A"));
}

TEST(Strings, PosAndCopy) {
    EXPECT_EQ(Pos("b", "abc"), 2);
    EXPECT_EQ(Pos("abc", "abc"), 1);
    // An empty search text gives 0, the same answer as "not found", and not a match at position 1.
    EXPECT_EQ(Pos("", "abc"), 0);
    EXPECT_EQ(Pos("x", "abc"), 0);
    EXPECT_EQ(Pos("abcd", "abc"), 0);
    // Positions are 1-based and count UTF-8 bytes, not characters: 中 fills bytes 1 to 3, so 文
    // starts at 4.
    EXPECT_EQ(Pos("文", "中文"), 4);
    EXPECT_EQ(AnsiPos("c", "abc"), 3);
    // The third argument is the position where the search starts, but the result still counts from
    // the beginning of the string: starting at 2 finds the second 'a' at 3.
    EXPECT_EQ(PosEx("a", "aXa", 2), 3);
    EXPECT_EQ(PosEx("a", "aXa", 1), 1);
    // A start below 1 is not moved to 1. It yields 0 although the string begins with 'a', and so
    // does a start past the end, as in the next check.
    EXPECT_EQ(PosEx("a", "aXa", 0), 0);
    EXPECT_EQ(PosEx("a", "aXa", 4), 0);
    // An index below 1 is read as 1 without shortening the count, so index -5 with count 2 still
    // gives "ab". A count beyond the end is cut to what is left. The INT32_MAX row guards that
    // cut: index plus count would overflow an int, so the count has to be compared with the
    // remaining length instead. Index and count are in bytes, hence 4 and 3 for the second Chinese
    // character.
    struct {
        const char* S;
        int Index, Count;
        const char* Result;
    } copies[] = {{"abcdef", 2, 3, "bcd"}, {"abc", 0, 2, "ab"},  {"abc", -5, 2, "ab"}, {"abc", 3, 10, "c"},
                  {"abc", 4, 1, ""},       {"abc", 1, -1, ""},   {"abc", 1, 0, ""},   {"", 1, 1, ""},
                  {"abc", 1, INT32_MAX, "abc"}, {"中文", 4, 3, "文"}};
    for (const auto& c : copies) EXPECT_EQ(Copy(c.S, c.Index, c.Count), c.Result) << c.S << " " << c.Index;
    EXPECT_EQ(Copy("abcdef", 3), "cdef");
    EXPECT_EQ(LeftStr("abc", 2), "ab");
    EXPECT_EQ(RightStr("abc", 2), "bc");
    EXPECT_EQ(RightStr("abc", 5), "abc");
    EXPECT_EQ(MidStr("abcdef", 2, 2), "bc");
}

// All steps work on the same string, so each expected value is the starting point of the next
// call.
TEST(Strings, DeleteAndInsert) {
    String s = "abcdef";
    Delete(s, 2, 3);
    EXPECT_EQ(s, "aef");
    // Unlike Copy, Delete does not move an index below 1 up to 1; the call does nothing.
    Delete(s, 0, 1);
    EXPECT_EQ(s, "aef");
    // Only the count is cut to fit: from position 3 of "aef" there is one byte left, so just the
    // 'f' goes.
    Delete(s, 3, 100);
    EXPECT_EQ(s, "ae");
    Delete(s, 5, 1);
    EXPECT_EQ(s, "ae");
    Insert("XY", s, 2);
    EXPECT_EQ(s, "aXYe");
    // Insert does clamp its position: 0 puts the text in front, and 100 further down appends it.
    Insert("<", s, 0);
    EXPECT_EQ(s, "<aXYe");
    Insert(">", s, 100);
    EXPECT_EQ(s, "<aXYe>");
}

// After a replacement the search goes on behind the inserted text. That is why "aaa" with "a" to
// "aa" ends at six letters instead of growing forever, and why "aaa" with "aa" to "b" gives "ba":
// the first two letters are used up and the third finds no partner. Without rfReplaceAll only the
// first match changes, and an empty search text leaves the string as it is.
TEST(Strings, StringReplace) {
    struct {
        const char* S;
        const char* Old;
        const char* New;
        TReplaceFlags Flags;
        const char* Result;
    } cases[] = {
        {"aXbXc", "X", "-", {}, "a-bXc"},
        {"aXbXc", "X", "-", rfReplaceAll, "a-b-c"},
        {"aXbxc", "x", "-", rfReplaceAll | rfIgnoreCase, "a-b-c"},
        {"aXbxc", "x", "-", {rfReplaceAll, rfIgnoreCase}, "a-b-c"},
        {"aXbxc", "x", "-", rfReplaceAll, "aXb-c"},
        {"aXbxc", "x", "-", rfIgnoreCase, "a-bxc"},
        {"%Q and %q", "%q", "'%s'", rfReplaceAll | rfIgnoreCase, "'%s' and '%s'"},
        {"确认要删除这%d条信息？", "%q", "'%s'", rfReplaceAll | rfIgnoreCase, "确认要删除这%d条信息？"},
        {"abc", "", "x", rfReplaceAll, "abc"},
        {"aaa", "aa", "b", rfReplaceAll, "ba"},
        {"aaa", "a", "aa", rfReplaceAll, "aaaaaa"},
        {"2024年1月5日", "年", "-", rfReplaceAll | rfIgnoreCase, "2024-1月5日"},
        {"2024.1.5", ".", "-", rfReplaceAll, "2024-1-5"},
        {"x日y日", "日", "", rfReplaceAll, "xy"},
        {"", "a", "b", rfReplaceAll, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(StringReplace(c.S, c.Old, c.New, c.Flags), c.Result) << c.S;
    // Both replace every match; they differ only in case. The Str form passes over the 'A', the
    // Text form replaces it too.
    EXPECT_EQ(AnsiReplaceStr("aAa", "a", "b"), "bAb");
    EXPECT_EQ(AnsiReplaceText("aAa", "a", "b"), "bbb");
}

TEST(Strings, Misc) {
    EXPECT_EQ(StringOfChar('-', 3), "---");
    EXPECT_EQ(StringOfChar('-', 0), "");
    EXPECT_EQ(StringOfChar('-', -2), "");
    EXPECT_EQ(DupeString("=", 51).size(), 51u);
    EXPECT_EQ(DupeString("中", 2), "中中");
    EXPECT_EQ(QuotedStr("it's"), "'it''s'");
    EXPECT_EQ(QuotedStr(""), "''");
    // The first argument is a set of single characters, not a text to find. In "/a.b/c.d" the last
    // '.' or '/' is the dot at position 7.
    EXPECT_EQ(LastDelimiter("./", "/a.b/c.d"), 7);
    EXPECT_EQ(LastDelimiter("x", "abc"), 0);
    // Lone \n, lone \r and \r\n each become one \r\n. The pair \n\r between d and e also counts as
    // a single break, so no empty line appears there.
    EXPECT_EQ(AdjustLineBreaks("a\nb\rc\r\nd\n\re"), "a\r\nb\r\nc\r\nd\r\ne");
    EXPECT_TRUE(AnsiStartsText("AB", "abc"));
    EXPECT_FALSE(AnsiStartsStr("AB", "abc"));
    EXPECT_TRUE(AnsiEndsText("BC", "abc"));
    EXPECT_TRUE(AnsiContainsText("上市公司ABC", "abc"));
    EXPECT_FALSE(AnsiContainsStr("上市公司ABC", "abc"));
    // Without the second argument true is written as "-1", not "1"; StrToBool reads that form back
    // below.
    EXPECT_EQ(BoolToStr(true), "-1");
    EXPECT_EQ(BoolToStr(false), "0");
    EXPECT_EQ(BoolToStr(true, true), "True");
    EXPECT_TRUE(StrToBool("true"));
    EXPECT_FALSE(StrToBool("FALSE"));
    EXPECT_TRUE(StrToBool("-1"));
    EXPECT_FALSE(StrToBool("0"));
    EXPECT_THROW(StrToBool("yes"), EConvertError);
    EXPECT_TRUE(StrToBoolDef("yes", true));
}

TEST(Numbers, IntToStr) {
    EXPECT_EQ(IntToStr(0), "0");
    EXPECT_EQ(IntToStr(-5), "-5");
    EXPECT_EQ(IntToStr(42u), "42");
    // The lowest Int64 has no positive counterpart, so a conversion that first negates the value
    // would overflow here.
    EXPECT_EQ(IntToStr(INT64_MIN), "-9223372036854775808");
    EXPECT_EQ(IntToStr(std::numeric_limits<unsigned long>::max()), "18446744073709551615");
    EXPECT_EQ(IntToStr(static_cast<short>(-7)), "-7");
    EXPECT_EQ(IntToHex(255, 4), "00FF");
    // The digit count is only a minimum, and a negative number shows its full two's complement at
    // the width of its type: 8 digits for a 32-bit -1, 16 for the Int64 on the next line.
    EXPECT_EQ(IntToHex(-1, 1), "FFFFFFFF");
    EXPECT_EQ(IntToHex(Int64(-1), 1), "FFFFFFFFFFFFFFFF");
    EXPECT_EQ(IntToHex(Int64(0xABC), 0), "ABC");
}

// The rows sit on both sides of the limits: 4294967295 passes and 4294967296 fails, in decimal and
// in hex. "-0" is accepted because its value is 0, while "-1" is not. "$FFFFFFFFFFFFFFFF" reads as
// -1 in StrToInt64, so it must be refused here rather than wrapped into range. A leading blank is
// allowed, a trailing one is not.
TEST(Numbers, StrToUIntTakesStrToIntsRulesOverTheUnsignedRange) {
    struct {
        const char* Text;
        bool Ok;
        Cardinal Value;
    } cases[] = {
        {"0", true, 0},           {" 42", true, 42},          {"+7", true, 7},          {"-0", true, 0},
        {"4294967295", true, 4294967295u}, {"$FFFFFFFF", true, 4294967295u}, {"2147483648", true, 2147483648u},
        {"0x10", true, 16},       {"4294967296", false, 0},   {"$100000000", false, 0}, {"-1", false, 0},
        {"-$1", false, 0},        {"$FFFFFFFFFFFFFFFF", false, 0}, {"", false, 0},      {" ", false, 0},
        {"12a", false, 0},        {"1 ", false, 0},           {"99999999999999999999999", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.Text);
        // 123 occurs in no row, so the check in the failure branch can tell that a failed
        // conversion left the variable untouched.
        Cardinal v = 123;
        EXPECT_EQ(TryStrToUInt(c.Text, v), c.Ok);
        if (c.Ok) {
            EXPECT_EQ(v, c.Value);
            EXPECT_EQ(StrToUInt(c.Text), c.Value);
            // The cast to Int64 keeps values above INT32_MAX positive when they are printed.
            EXPECT_EQ(StrToUInt(IntToStr(static_cast<Int64>(c.Value))), c.Value);  // read back unchanged
        } else {
            EXPECT_EQ(v, 123u);
            // The try block is used instead of EXPECT_THROW because the message matters too;
            // ADD_FAILURE is reached only when nothing was thrown.
            try {
                StrToUInt(c.Text);
                ADD_FAILURE();
            } catch (const EConvertError& e) {
                EXPECT_EQ(e.Message, "'" + String(c.Text) + "' is not a valid integer value");
            }
        }
    }
}

TEST(Numbers, StrToInt) {
    // Hex and decimal have different upper limits. Hex may fill all 32 bits, so "$FFFFFFFF" is -1,
    // while decimal 2147483648 is one too many. The prefixes "$", "0x" and "x" all work, and a
    // sign may stand before them. Of the leading blanks only the space is accepted, not the tab.
    struct {
        const char* Text;
        bool Ok;
        Integer Value;
    } cases[] = {
        {"42", true, 42},          {" 42", true, 42},           {"-42", true, -42},        {"+42", true, 42},
        {"$FF", true, 255},        {"$ff", true, 255},          {"0x1F", true, 31},        {"x10", true, 16},
        {"-$10", true, -16},       {"$FFFFFFFF", true, -1},     {"$7FFFFFFF", true, INT32_MAX},
        {"2147483647", true, INT32_MAX}, {"-2147483648", true, INT32_MIN}, {"007", true, 7},
        {"2147483648", false, 0},  {"-2147483649", false, 0},   {"$100000000", false, 0},  {"42 ", false, 0},
        {"abc", false, 0},         {"", false, 0},              {" ", false, 0},           {"4a", false, 0},
        {"$", false, 0},           {"- 5", false, 0},           {"1.5", false, 0},         {"1e3", false, 0},
        {"99999999999999999999999", false, 0}, {"\t5", false, 0}, {"５", false, 0},
    };
    for (const auto& c : cases) {
        Integer v = 123;
        EXPECT_EQ(TryStrToInt(c.Text, v), c.Ok) << c.Text;
        if (c.Ok) {
            EXPECT_EQ(v, c.Value) << c.Text;
            EXPECT_EQ(StrToInt(c.Text), c.Value) << c.Text;
        } else {
            EXPECT_EQ(StrToIntDef(c.Text, 7), 7) << c.Text;
            try {
                StrToInt(c.Text);
                ADD_FAILURE() << c.Text;
            } catch (const EConvertError& e) {
                EXPECT_EQ(e.Message, "'" + String(c.Text) + "' is not a valid integer value");
            }
        }
    }
    EXPECT_EQ(StrToInt64("9223372036854775807"), INT64_MAX);
    EXPECT_EQ(StrToInt64("-9223372036854775808"), INT64_MIN);
    // The hex rule again at 64 bits: all bits set reads as -1, whereas the decimal value one above
    // INT64_MAX fails two lines below.
    EXPECT_EQ(StrToInt64("$FFFFFFFFFFFFFFFF"), -1);
    EXPECT_EQ(StrToInt64("4294967296"), 4294967296LL);
    EXPECT_THROW(StrToInt64("9223372036854775808"), EConvertError);
    EXPECT_EQ(StrToInt64Def("x", -3), -3);
    Int64 v;
    EXPECT_TRUE(TryStrToInt64(" 12", v));
    EXPECT_EQ(v, 12);
}

// Values are rounded to 15 significant digits, which turns 0.1 + 0.2 into "0.3". Plain notation
// runs up to 15 digits before the point, so 999999999999999 is written out and 1e15 becomes
// "1E15". At the small end 0.0001 is still plain and 0.00001 is not. Negative zero loses its sign.
TEST(Numbers, FloatToStr) {
    const TFormatSettings fs = GetLocaleFormatSettings();
    struct {
        double Value;
        const char* Text;
    } cases[] = {
        {0, "0"},
        {1.5, "1.5"},
        {-123.456, "-123.456"},
        {0.1 + 0.2, "0.3"},
        {100, "100"},
        {1e15, "1E15"},
        {999999999999999.0, "999999999999999"},
        {123456789012345678.0, "1.23456789012346E17"},
        {1e-4, "0.0001"},
        {1e-5, "1E-5"},
        {1.5e-7, "1.5E-7"},
        {-2.5e-10, "-2.5E-10"},
        {1.23456789012345678, "1.23456789012346"},
        {2.675, "2.675"},
        {1e20, "1E20"},
        {-0.0, "0"},
        {std::numeric_limits<double>::quiet_NaN(), "NAN"},
        {std::numeric_limits<double>::infinity(), "INF"},
        {-std::numeric_limits<double>::infinity(), "-INF"},
        {std::numeric_limits<double>::max(), "1.79769313486232E308"},
        {std::numeric_limits<double>::denorm_min(), "4.94065645841247E-324"},
    };
    for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.Value, fs), c.Text) << c.Text;
    // This is a copy, so changing its separator leaves fs as it was.
    TFormatSettings comma = fs;
    comma.DecimalSeparator = ',';
    EXPECT_EQ(FloatToStr(1.5, comma), "1,5");
    EXPECT_EQ(FloatToStr(1.5e-7, comma), "1,5E-7");
}

// Blanks are allowed on both sides here, unlike in StrToInt. A number too small for a double
// becomes 0, but one too large is an error. "inf", "nan" and "0x10" are refused although the C
// library's strtod accepts them, so its result can't be taken over unchecked. Grouped digits such
// as "1,000.5" fail as well.
TEST(Numbers, StrToFloat) {
    const TFormatSettings fs = GetLocaleFormatSettings();
    struct {
        const char* Text;
        bool Ok;
        double Value;
    } cases[] = {
        {"1.5", true, 1.5},     {" 1.5 ", true, 1.5},     {"-1.5e3", true, -1500}, {"+2", true, 2},
        {".5", true, 0.5},      {"5.", true, 5},          {"1E-2", true, 0.01},    {"0", true, 0},
        {"1e-400", true, 0},    {"99999999999.99", true, 99999999999.99},
        {"1,5", false, 0},      {"abc", false, 0},        {"", false, 0},          {"  ", false, 0},
        {"1e400", false, 0},    {"1e", false, 0},         {"1.2.3", false, 0},     {"1,000.5", false, 0},
        {".", false, 0},        {"-", false, 0},          {"inf", false, 0},       {"nan", false, 0},
        {"0x10", false, 0},     {"1 2", false, 0},        {"1e+", false, 0},       {"e5", false, 0},
    };
    for (const auto& c : cases) {
        double v = 123;
        EXPECT_EQ(TryStrToFloat(c.Text, v, fs), c.Ok) << c.Text;
        if (c.Ok) {
            EXPECT_DOUBLE_EQ(v, c.Value) << c.Text;
            EXPECT_DOUBLE_EQ(StrToFloat(c.Text, fs), c.Value) << c.Text;
        } else {
            // The default comes back as it was passed, so an exact comparison is right here.
            EXPECT_EQ(StrToFloatDef(c.Text, 7.5, fs), 7.5) << c.Text;
            try {
                StrToFloat(c.Text, fs);
                ADD_FAILURE() << c.Text;
            } catch (const EConvertError& e) {
                EXPECT_EQ(e.Message, "'" + String(c.Text) + "' is not a valid floating point value");
            }
        }
    }
    TFormatSettings comma = fs;
    comma.DecimalSeparator = ',';
    EXPECT_DOUBLE_EQ(StrToFloat("1,5", comma), 1.5);
    // The separator in the settings replaces the point; it isn't accepted in addition to it.
    EXPECT_THROW(StrToFloat("1.5", comma), EConvertError);
    // A long text of digits.
    EXPECT_DOUBLE_EQ(StrToFloat(String(200, '1') + "e-199", fs), 10.0 / 9.0);
    // -0 and 0 compare equal, so only the sign bit shows that reading keeps the sign.
    EXPECT_TRUE(std::signbit(StrToFloat("-0", fs)));
}

// Only a dot in the last part of the name starts an extension: "/a.b/c" has none, and of
// "c.tar.gz" just ".gz" counts. A name that begins with its only dot is all extension. The folder
// loses its closing delimiter except for the root, which would otherwise become empty.
TEST(FileNames, Parts) {
    struct {
        const char* Name;
        const char* Path;
        const char* Dir;
        const char* File;
        const char* Ext;
    } cases[] = {
        {"/a/b/c.txt", "/a/b/", "/a/b", "c.txt", ".txt"},
        {"/a.b/c", "/a.b/", "/a.b", "c", ""},
        {"c.tar.gz", "", "", "c.tar.gz", ".gz"},
        {"/c", "/", "/", "c", ""},
        {"c", "", "", "c", ""},
        {"/a/b/", "/a/b/", "/a/b", "", ""},
        {"", "", "", "", ""},
        {"/数据/报表.xls", "/数据/", "/数据", "报表.xls", ".xls"},
        {".bashrc", "", "", ".bashrc", ".bashrc"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractFilePath(c.Name), c.Path) << c.Name;
        EXPECT_EQ(ExtractFileDir(c.Name), c.Dir) << c.Name;
        EXPECT_EQ(ExtractFileName(c.Name), c.File) << c.Name;
        EXPECT_EQ(ExtractFileExt(c.Name), c.Ext) << c.Name;
    }
    EXPECT_EQ(ChangeFileExt("/a/b.txt", ".xls"), "/a/b.xls");
    EXPECT_EQ(ChangeFileExt("/a.d/b", ".x"), "/a.d/b.x");
    EXPECT_EQ(ChangeFileExt("b.txt", ""), "b");
    EXPECT_EQ(ChangeFileExt("报表", ".~tmp"), "报表.~tmp");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/a"), "/a/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/a/"), "/a/");
    // An empty name becomes the root folder, so callers that may hold an empty path must check for
    // it before appending a file name.
    EXPECT_EQ(IncludeTrailingPathDelimiter(""), "/");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/a/"), "/a");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/"), "/");
    EXPECT_EQ(ExpandFileName("/a/b/../c/./d"), "/a/c/d");
    EXPECT_EQ(ExpandFileName("x"), IncludeTrailingPathDelimiter(GetCurrentDir()) + "x");
    EXPECT_EQ(PathDelim, '/');
}

// Root ends in a delimiter, so tests can append names directly. Write and Read go through the
// standard streams rather than the routines under test, which keeps the content checks independent
// of them.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override { Root = IncludeTrailingPathDelimiter(Scratch.Path); }
    static void Write(const String& name, const String& content) {
        // The temporary stream is closed at the end of the statement, so the data is in the file
        // before the next call looks at it. An existing file is replaced.
        std::ofstream(name, std::ios::binary) << content;
    }
    static String Read(const String& name) {
        std::ifstream in(name, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }
    ScratchFolder Scratch{"rtl-files"};
    String Root;
};

// The steps form one sequence: later checks rely on the files and folders that earlier ones
// created, moved or deleted.
TEST_F(FilesTest, CreateCopyDelete) {
    const String dir = Root + "x/y/数据";
    EXPECT_FALSE(DirectoryExists(dir));
    EXPECT_TRUE(ForceDirectories(dir));
    EXPECT_TRUE(DirectoryExists(dir));
    // A folder that already exists counts as success, even with a closing delimiter. CreateDir at
    // the end of the test returns false in the same situation.
    EXPECT_TRUE(ForceDirectories(dir + "/"));
    EXPECT_FALSE(FileExists(dir));
    EXPECT_FALSE(ForceDirectories(""));

    const String src = dir + "/报表.txt", dst = Root + "copy.txt";
    EXPECT_FALSE(FileExists(src));
    // The length has to be given because the text holds a NUL, which would otherwise end the
    // string after the 'a'. Copying is thus checked on binary content.
    String content("a\0b中文\r\n", 10);
    Write(src, content);
    EXPECT_TRUE(FileExists(src));
    EXPECT_EQ(FileSize(src), 10);
    EXPECT_TRUE(CopyFile(src, dst));
    EXPECT_EQ(Read(dst), content);
    Write(dst, "old");
    // With true as third argument an existing target makes the copy fail and keeps its content;
    // with false it is overwritten.
    EXPECT_FALSE(CopyFile(src, dst, true));
    EXPECT_EQ(Read(dst), "old");
    EXPECT_TRUE(CopyFile(src, dst, false));
    EXPECT_EQ(Read(dst), content);
    EXPECT_FALSE(CopyFile(Root + "missing", Root + "t"));
    // Copying a file onto itself must fail before the target is opened for writing, since that
    // would empty the source; the next line checks that the content survived.
    EXPECT_FALSE(CopyFile(src, src));
    EXPECT_EQ(Read(src), content);

    EXPECT_TRUE(RenameFile(dst, Root + "moved.txt"));
    EXPECT_FALSE(FileExists(dst));
    EXPECT_FALSE(RenameFile(Root + "moved.txt", src));  // an existing target stays
    EXPECT_TRUE(DeleteFile(Root + "moved.txt"));
    EXPECT_TRUE(DeleteFile(src));
    EXPECT_FALSE(FileExists(src));
    EXPECT_FALSE(DeleteFile(src));
    EXPECT_FALSE(DeleteFile(dir));  // a directory is not a file
    // A missing file gives -1, which keeps it apart from an empty one with size 0.
    EXPECT_EQ(FileSize(src), -1);
    // The folder can be removed now because its only file was deleted above.
    EXPECT_TRUE(RemoveDir(dir));
    EXPECT_FALSE(DirectoryExists(dir));
    EXPECT_TRUE(CreateDir(dir));
    EXPECT_FALSE(CreateDir(dir));
}

}  // namespace
