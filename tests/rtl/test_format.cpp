// Format, FormatFloat, FormatCurr, FloatToStrF and CurrToStrF: table tests of the
// original's rules (sections, literals, rounding on the decimal value, specifiers).
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "SysUtils.h"

namespace {

// The tables that use these settings expect a point for decimals, a comma between thousands and ¥
// as the currency sign.
TFormatSettings ChineseSettings() { return GetLocaleFormatSettings(); }

// Swaps the two separators, so a result that ignored the settings it was given would show at once.
TFormatSettings CommaSettings() {
    TFormatSettings fs = GetLocaleFormatSettings();
    fs.DecimalSeparator = ',';
    fs.ThousandSeparator = '.';
    return fs;
}

struct FloatCase {
    const char* Pattern;
    double Value;
    const char* Expected;
};

class FormatFloatTable : public ::testing::TestWithParam<FloatCase> {};

// The pattern and value are added to the failure text because one test body serves the whole
// table.
TEST_P(FormatFloatTable, Formats) {
    const FloatCase& c = GetParam();
    EXPECT_EQ(FormatFloat(c.Pattern, c.Value, ChineseSettings()), c.Expected)
        << "pattern " << c.Pattern << " value " << c.Value;
}

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The value is rounded before anything else is chosen. 999.995 becomes 1000.00 and so gains a
// thousands separator, and -0.01 under "0.0;-0.0;'zero'" rounds to zero and takes the third
// section. Rounding starts from 15 decimal digits: 2.675 is stored slightly below that value, yet
// gives 2.68. A pattern without a negative section puts the minus in front of the whole result,
// literals included, as in "-共5条". An E not followed by a sign is an ordinary letter, so "E0"
// gives "E5".
INSTANTIATE_TEST_SUITE_P(
    Patterns, FormatFloatTable,
    ::testing::Values(
        // The grid footer's sums and counts.
        FloatCase{"#,##0.00;-#,##0.00", -1234.5, "-1,234.50"}, FloatCase{"#,##0.00;-#,##0.00", 1234.5, "1,234.50"},
        FloatCase{"#,##0.00;-#,##0.00", 3.5, "3.50"}, FloatCase{"#,##0.00;-#,##0.00", 0, "0.00"},
        FloatCase{"#,##0.00;-#,##0.00", 1234567.891, "1,234,567.89"},
        FloatCase{"#,##0.00;-#,##0.00", 999.995, "1,000.00"},
        FloatCase{"#,##0.00;-#,##0.00", 100, "100.00"}, FloatCase{"#,##0.00;-#,##0.00", 123456, "123,456.00"},
        FloatCase{"0.00;-0.00", -1234.5, "-1234.50"}, FloatCase{"0.00;-0.00", 0.004, "0.00"},
        FloatCase{"记录数：0", 12, "记录数：12"}, FloatCase{"记录数：0", 0, "记录数：0"},
        FloatCase{"合计数据：0", 7, "合计数据：7"}, FloatCase{"0", 12, "12"},
        FloatCase{"MIN=0.00;MIN=-0.00", -3, "MIN=-3.00"}, FloatCase{"MAX=0.00;MAX=-0.00", 2.5, "MAX=2.50"},
        FloatCase{"AVG=0.00;AVG=-0.00", 1.0 / 3, "AVG=0.33"},
        // The editors' amounts.
        FloatCase{"#0.00", 0.014, "0.01"}, FloatCase{"#0.00", 500, "500.00"}, FloatCase{"0.00", 0, "0.00"},
        FloatCase{"#0.00", 99999999999.99, "99999999999.99"},
        // Rounding on the 15-digit decimal value, half away from zero.
        FloatCase{"#0.00", 2.675, "2.68"}, FloatCase{"0.00", 1.005, "1.01"}, FloatCase{"0.00", 0.125, "0.13"},
        FloatCase{"0.00", -0.125, "-0.13"}, FloatCase{"0", 0.5, "1"}, FloatCase{"0", 1.5, "2"},
        FloatCase{"0", 2.5, "3"}, FloatCase{"0", -2.5, "-3"}, FloatCase{"0.0", 0.05, "0.1"},
        FloatCase{"0.00", 0.1 + 0.2, "0.30"}, FloatCase{"0.000000000000", 0.1 + 0.2, "0.300000000000"},
        FloatCase{"0.00", 9.995, "10.00"}, FloatCase{"0", 999999.5, "1000000"},
        // Optional and forced digits.
        FloatCase{"#.##", 0, ""}, FloatCase{"#.##", 0.5, ".5"}, FloatCase{"#.##", 12, "12"},
        FloatCase{"#.##", 1.234, "1.23"}, FloatCase{"0.##", 1.2, "1.2"}, FloatCase{"0.#0", 1.2, "1.20"},
        FloatCase{"00000", 42, "00042"}, FloatCase{"#####", 42, "42"}, FloatCase{"#0#", 5, "05"},
        FloatCase{"00.##", 0.5, "00.5"}, FloatCase{"#", 0, ""}, FloatCase{"0.", 5, "5"},
        FloatCase{"#,##0", 1234567, "1,234,567"}, FloatCase{"#,##0", 999, "999"}, FloatCase{"#,##0", -1000, "-1,000"},
        FloatCase{"0,000", 12, "0,012"}, FloatCase{",0", 1234, "1,234"},
        // Sections.
        FloatCase{"0;(0);'zero'", -5, "(5)"}, FloatCase{"0;(0);'zero'", 0, "zero"}, FloatCase{"0;(0);'zero'", 5, "5"},
        FloatCase{"0;;'zero'", -5, "-5"}, FloatCase{"0;(0);", 0, "0"}, FloatCase{"0.0;-0.0;'zero'", -0.01, "zero"},
        FloatCase{"0.0;-0.0", -0.01, "0.0"}, FloatCase{"0.0", -0.04, "0.0"}, FloatCase{"0;-0;0;ignored", 0, "0"},
        FloatCase{"0;neg 0", -3, "neg 3"},
        // Literals, quotes and characters copied through.
        FloatCase{"'#'0", 5, "#5"}, FloatCase{"\"a;b\"0", 5, "a;b5"}, FloatCase{"0'.'00", 5, "0.05"}, FloatCase{"R'.',0.00", 1234.5, "R.1,234.50"},
        FloatCase{"0元", 5, "5元"}, FloatCase{"共0条", -5, "-共5条"}, FloatCase{"x0y", 5, "x5y"},
        FloatCase{"0 %", 50, "50 %"}, FloatCase{"'unterminated 0", 5, "unterminated 0"},
        FloatCase{"abc", 5, "abc"}, FloatCase{"E0", 5, "E5"}, FloatCase{"¥,0.00", 1234.5, "¥1,234.50"},
        FloatCase{"¥,0.00;-¥,0.00", -1234.5, "-¥1,234.50"},
        // Scientific.
        FloatCase{"0.00E+00", 12345, "1.23E+04"}, FloatCase{"0.00E+00", 0.5, "5.00E-01"},
        FloatCase{"0.00E-00", 12345, "1.23E04"}, FloatCase{"0.0E-0", 0.000123, "1.2E-4"},
        FloatCase{"0.00e+0", 12345, "1.23e+4"}, FloatCase{"0.00E+00", 0, "0.00E+00"},
        FloatCase{"0.###E+0", 1.5, "1.5E+0"}, FloatCase{"0.00E+0000", 1, "1.00E+0000"},
        FloatCase{"0.00E+00", -12345, "-1.23E+04"}, FloatCase{"00.0E+0", 12345, "12.3E+3"},
        // Empty pattern, huge values, special values.
        FloatCase{"", 1.5, "1.5"}, FloatCase{"", 0.1 + 0.2, "0.3"}, FloatCase{"0.00", 1e20, "1E20"},
        FloatCase{"0", 123456789012345678.0, "123456789012346000"}, FloatCase{"0.00", kNaN, "NAN"},
        FloatCase{"0.00", kInf, "INF"}, FloatCase{"0.00", -kInf, "-INF"}, FloatCase{"0.00", -0.0, "0.00"}));

TEST(FormatFloat, UsesTheSettingsSeparators) {
    EXPECT_EQ(FormatFloat("#,##0.00", 1234.5, CommaSettings()), "1.234,50");
    TFormatSettings none = GetLocaleFormatSettings();
    // A separator of 0 turns grouping off, even though the pattern has a comma.
    none.ThousandSeparator = 0;
    EXPECT_EQ(FormatFloat("#,##0.00", 1234.5, none), "1234.50");
}

TEST(FormatFloatExt, KeepsTheDigitsOfAnExtendedReal) {
    // 12345678901234.56 + 0.01 needs 16 digits: a double reduced to 15 shows ...60.
    long double sum = 12345678901234.56L + 0.01L;
    // The extended value keeps its 16 digits. The cast on the next line goes through 15, where
    // 12345678901234.57 becomes ...34.6 and is padded to ...34.60.
    EXPECT_EQ(FormatFloatExt("0.00", sum, ChineseSettings()), "12345678901234.57");
    EXPECT_EQ(FormatFloat("0.00", static_cast<double>(sum), ChineseSettings()), "12345678901234.60");
    // The L suffixes matter: without them the literals would be rounded to double before reaching
    // the function. 1234567.125 is an exact half and rounds away from zero to .13.
    struct {
        const char* Pattern;
        long double Value;
        const char* Expected;
    } cases[] = {
        {"0.00;-0.00", -1234.5L, "-1234.50"},
        {"#,##0.00;-#,##0.00", 1234567.125L, "1,234,567.13"},
        {"", 0.1L + 0.2L, "0.3"},  // 18 digits: the binary error stays below them
        {"记录数：0", 12.0L, "记录数：12"},
        {"0.00", 0.0L, "0.00"},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.Pattern);
        EXPECT_EQ(FormatFloatExt(c.Pattern, c.Value, ChineseSettings()), c.Expected);
    }
}

TEST(FormatFloat, AppendAddsToTheBuffer) {
    String out = "x=";
    // The call adds behind what the string already holds. 2.25 is an exact half at one decimal and
    // becomes 2.3.
    FormatFloatAppend(out, "0.0", 2.25, ChineseSettings());
    EXPECT_EQ(out, "x=2.3");
}

struct CurrCase {
    const char* Pattern;
    // The amount in ten-thousandths: 26750 stands for 2.6750.
    Int64 Raw;
    const char* Expected;
};

class FormatCurrTable : public ::testing::TestWithParam<CurrCase> {};

TEST_P(FormatCurrTable, FormatsExactly) {
    const CurrCase& c = GetParam();
    // FromRaw takes the integer as it is, so no binary fraction enters and halves are exact.
    EXPECT_EQ(FormatCurr(c.Pattern, Currency::FromRaw(c.Raw), ChineseSettings()), c.Expected)
        << "pattern " << c.Pattern << " raw " << c.Raw;
}

// Rounding works on the scaled integer: 50 is 0.0050 and gives 0.01, while 49 gives 0.00, and -49
// loses its sign because nothing but zeros is left. The two ends of Int64 check that no digits are
// lost on the way through a double and that the lowest value, whose magnitude does not fit in
// Int64, still prints as -922,337,203,685,477.58.
INSTANTIATE_TEST_SUITE_P(
    Patterns, FormatCurrTable,
    ::testing::Values(CurrCase{"#0.00", 26750, "2.68"}, CurrCase{"#0.00", -26750, "-2.68"},
                      CurrCase{"0.00", 26650, "2.67"}, CurrCase{"0.00", 26649, "2.66"}, CurrCase{"0.00", 140, "0.01"},
                      CurrCase{"0.00", 49, "0.00"}, CurrCase{"0.00", 50, "0.01"}, CurrCase{"0.00", -50, "-0.01"},
                      CurrCase{"0.00", -49, "0.00"}, CurrCase{"#,##0.00;-#,##0.00", -12345000, "-1,234.50"},
                      CurrCase{"#,##0.00", INT64_MAX, "922,337,203,685,477.58"},
                      CurrCase{"#,##0.00;-#,##0.00", INT64_MIN, "-922,337,203,685,477.58"},
                      CurrCase{"0", INT64_MAX, "922337203685478"}, CurrCase{"0.0000", 1, "0.0001"},
                      CurrCase{"0.000000", 15000, "1.500000"}, CurrCase{"#0.00", 999999999999900, "99999999999.99"},
                      CurrCase{"", 25000, "2.5"}, CurrCase{"0.00E+00", 12345 * 10000LL, "1.23E+04"},
                      CurrCase{"记录数：0", 120000, "记录数：12"}, CurrCase{"0;(0);'zero'", 0, "zero"}));

// One row of the Format table. The arguments sit in a vector because their number and types differ
// from row to row.
struct FmtCase {
    const char* Fmt;
    std::vector<TVarRec> Args;
    const char* Expected;
};

// Format with a vector of arguments (the arguments below are literals or statics).
String Fmt(const char* f, const std::vector<TVarRec>& args, const TFormatSettings& fs = ChineseSettings()) {
    // The count goes along with the pointer, so an empty vector means no arguments and its data
    // pointer need not point to anything.
    return Format(f, args.data(), args.size(), fs);
}

// Static storage lets it outlive the argument vectors that are built from it.
const String kName = "记录";

// Each row formats a list of arguments with the Chinese settings. Arguments left over are ignored,
// as in "%d" with 42 and 43, while too few raise an error, which ErrorsRaiseConvertError covers.
// An explicit index also moves the running one: "%1:d %d" prints the second argument and then the
// third.
TEST(Format, Table) {
    // Width and precision of %s count a Chinese character as two, so "%6s" puts two blanks before
    // 中文, and "%.3s" keeps just 中 because half a character is dropped. For integers, precision is
    // a minimum digit count: "%.5d" gives -00042, while the zero in "%05d" pads with blanks. For
    // %e it counts all significant digits, so "%.3e" gives -1.23E+004. A star takes its number
    // from the arguments, and a negative width aligns left. Unsigned and hex output follow the
    // argument's size: -1 gives eight F digits as an int and sixteen as an Int64.
    const std::vector<FmtCase> cases = {
        {"%s: %d", {kName, 5}, "记录: 5"},
        {"abc", {}, "abc"},
        {"%d", {42, 43}, "42"},
        {"%5d|%-5d|", {42, 42}, "   42|42   |"},
        {"%.5d", {-42}, "-00042"},
        {"%05d", {42}, "   42"},
        {"%d", {-2147483647 - 1}, "-2147483648"},
        {"%d", {Int64(1) << 40}, "1099511627776"},
        {"%d", {std::numeric_limits<unsigned long long>::max()}, "18446744073709551615"},
        {"%d", {3000000000u}, "3000000000"},
        {"%u", {-2}, "4294967294"},
        {"%u", {Int64(-1)}, "18446744073709551615"},
        {"%x", {255}, "FF"},
        {"%.4x", {255}, "00FF"},
        {"%x", {-1}, "FFFFFFFF"},
        {"%x", {Int64(-1)}, "FFFFFFFFFFFFFFFF"},
        {"%X", {0xABCDEF}, "ABCDEF"},
        {"%f", {2.675}, "2.68"},
        {"%.0f", {2.5}, "3"},
        {"%.3f", {1.0005}, "1.001"},
        {"%8.2f", {3.14159}, "    3.14"},
        {"%-8.2f|", {3.14159}, "3.14    |"},
        {"%f", {-0.001}, "0.00"},
        {"%f", {1e16}, "10000000000000000.00"},
        {"%f", {1e19}, "1.00000000000000E+019"},
        {"%.17e", {1.5}, "1.5000000000000000E+000"},
        {"%.1f", {-0.25}, "-0.3"},
        {"%n", {1234567.891}, "1,234,567.89"},
        {"%.0n", {1234.5}, "1,235"},
        {"%n", {-1234.5}, "-1,234.50"},
        {"%m", {5.5}, "¥5.50"},
        {"%m", {-5.5}, "¥-5.50"},
        {"%.0m", {1234.5}, "¥1,235"},
        {"%e", {1.5}, "1.50000000000000E+000"},
        {"%.3e", {-12345.678}, "-1.23E+004"},
        {"%.2e", {0.0}, "0.0E+000"},
        {"%e", {1e-10}, "1.00000000000000E-010"},
        {"%g", {123.456}, "123.456"},
        {"%.2g", {123.456}, "1.2E2"},
        {"%g", {1e-5}, "1E-5"},
        {"%g", {0.1 + 0.2}, "0.3"},
        {"%g", {100.0}, "100"},
        {"%p", {nullptr}, "0000000000000000"},
        {"%%", {}, "%"},
        {"100%%", {}, "100%"},
        {"%1:s %0:s", {"a", "b"}, "b a"},
        {"%d %d %d %0:d %3:d", {1, 2, 3, 4}, "1 2 3 1 4"},
        {"%1:d %d", {1, 2, 3}, "2 3"},
        {"%*d", {5, 42}, "   42"},
        {"%-*d|", {5, 42}, "42   |"},
        {"%*d|", {-5, 42}, "42   |"},
        {"%.*f", {1, 2.25}, "2.3"},
        {"%*.*f", {8, 3, 3.14159}, "   3.142"},
        {"%s", {'c'}, "c"},
        {"%3s|", {'c'}, "  c|"},
        {"%.2s", {"abcdef"}, "ab"},
        {"%.3s", {"中文"}, "中"},
        {"%.4s", {"中文"}, "中文"},
        {"%6s|", {"中文"}, "  中文|"},
        {"%-6s|", {"中文"}, "中文  |"},
        {"%2s|", {"中文"}, "中文|"},
        {"%s", {static_cast<const char*>(nullptr)}, ""},
        {"%s", {std::string_view("view")}, "view"},
        {"%f", {Currency::FromRaw(26750)}, "2.68"},
        {"%.4f", {Currency::FromRaw(INT64_MAX)}, "922337203685477.5807"},
        {"%m", {Currency::FromRaw(-12345000)}, "¥-1,234.50"},
        {"%n", {Currency::FromRaw(INT64_MIN)}, "-922,337,203,685,477.58"},
        {"%g", {Currency::FromRaw(25000)}, "2.5"},
        {"确认要删除这%d条信息？", {3}, "确认要删除这3条信息？"},
        {"'%s'", {""}, "''"},
        {"%s转为日期失败，当前日期格式：%s", {"2024-1-x", "yyyy/M/d"}, "2024-1-x转为日期失败，当前日期格式：yyyy/M/d"},
    };
    // The format is part of the failure text, since all rows share this one line.
    for (const auto& c : cases) EXPECT_EQ(Fmt(c.Fmt, c.Args), c.Expected) << "format " << c.Fmt;
}

TEST(Format, InitializerListAndSettings) {
    // A named String, so the text stays alive for the whole call.
    String name = "张三";
    EXPECT_EQ(Format("%s: %d", {name, 5}), "张三: 5");
    EXPECT_EQ(Format("%.2f", {1.5}, CommaSettings()), "1,50");
    EXPECT_EQ(Format("%n", {1234.5}, CommaSettings()), "1.234,50");
    TFormatSettings fs = ChineseSettings();
    fs.CurrencyString = "$";
    // Format 3 puts the sign after the amount with a blank between them, and negative format 15
    // wraps the same layout in parentheses in place of a minus.
    fs.CurrencyFormat = 3;
    fs.NegCurrFormat = 15;
    EXPECT_EQ(Format("%m|%m", {2.5, -2.5}, fs), "2.50 $|(2.50 $)");
}

TEST(Format, AppendAddsToTheBuffer) {
    String out = "row ";
    TVarRec args[] = {7};
    // This form takes a plain array and its count, and leaves "row " at the front of the buffer.
    FormatAppend(out, "%d", args, 1, ChineseSettings());
    EXPECT_EQ(out, "row 7");
}

// Message is the complete error text, compared character by character.
struct ErrCase {
    const char* Fmt;
    std::vector<TVarRec> Args;
    const char* Message;
};

TEST(Format, ErrorsRaiseConvertError) {
    // Types are not converted to suit a specifier: %f refuses the integer 5, %d refuses 2.5, and a
    // bool fits neither %d nor %s. The message quotes the whole format string, not just the
    // failing specifier, so "%d %d" with one argument reports both. Formats that end before a type
    // letter, such as "%5" or "%-", are invalid even though an argument is there, and so is a
    // width as large as 99999999.
    const std::vector<ErrCase> cases = {
        {"%d", {"abc"}, "Format '%d' invalid or incompatible with argument"},
        {"%s", {5}, "Format '%s' invalid or incompatible with argument"},
        {"%f", {5}, "Format '%f' invalid or incompatible with argument"},
        {"%d", {2.5}, "Format '%d' invalid or incompatible with argument"},
        {"%d", {true}, "Format '%d' invalid or incompatible with argument"},
        {"%s", {false}, "Format '%s' invalid or incompatible with argument"},
        {"%p", {5}, "Format '%p' invalid or incompatible with argument"},
        {"%x", {1.0}, "Format '%x' invalid or incompatible with argument"},
        {"%d", {}, "No argument for format '%d'"},
        {"%d %d", {1}, "No argument for format '%d %d'"},
        {"%2:d", {1, 2}, "No argument for format '%2:d'"},
        {"%*d", {"x", 1}, "Format '%*d' invalid or incompatible with argument"},
        {"abc%", {}, "Format 'abc%' invalid or incompatible with argument"},
        {"%z", {1}, "Format '%z' invalid or incompatible with argument"},
        {"%5", {1}, "Format '%5' invalid or incompatible with argument"},
        {"%-", {1}, "Format '%-' invalid or incompatible with argument"},
        {"%99999999d", {1}, "Format '%99999999d' invalid or incompatible with argument"},
    };
    for (const auto& c : cases) {
        try {
            Fmt(c.Fmt, c.Args);
            // Reached only if Fmt returned. The loop goes on, so one run reports every row that
            // fails to raise.
            ADD_FAILURE() << "no error for " << c.Fmt;
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message, c.Message);
        }
    }
}

// A value type of another unit taking part in Format through the variant callbacks.
struct FakeVariant {
    // Decides whether the value can serve as an integer; %d raises for an object that has false
    // here.
    bool IsInt;
    Int64 I;
    double D;
    String Text;
    // One callback table shared by all objects. It is defined after the struct, since its lambdas
    // use the members.
    static const TVarRec::TVariantOps Ops;
    // Passes the address of this object, so the object must outlive the record made from it.
    TVarRec ToVarRec() const { return TVarRec::FromVariant(this, &Ops); }
};
// The lambdas are matched to the members of TVariantOps by position, so their order must follow
// that type. Each gets the object as an untyped pointer, and the cast back is right only because
// ToVarRec pairs this table with a FakeVariant.
const TVarRec::TVariantOps FakeVariant::Ops = {
    [](const void* o) { return static_cast<const FakeVariant*>(o)->Text; },
    [](const void* o) { return static_cast<const FakeVariant*>(o)->IsInt; },
    [](const void* o) { return static_cast<const FakeVariant*>(o)->I; },
    [](const void*) { return false; },
    [](const void*) { return Currency(); },
    [](const void* o) { return static_cast<const FakeVariant*>(o)->D; },
};

TEST(Format, VariantArguments) {
    FakeVariant v{true, 12, 12.0, "12"};
    FakeVariant t{false, 0, 0.0, "文本"};
    EXPECT_EQ(Format("%d|%s|%.1f|%s", {v, v, v, t}), "12|12|12.0|文本");
    // The text variant is fine for %s above but reports that it is no integer, so %d refuses it.
    EXPECT_THROW(Format("%d", {t}), EConvertError);
}

TEST(FloatToStrF, Formats) {
    // The two numbers after the format are precision and digits, and their meaning depends on the
    // format.
    const TFormatSettings fs = ChineseSettings();
    EXPECT_EQ(FloatToStrF(1234.5678, ffFixed, 15, 2, fs), "1234.57");
    EXPECT_EQ(FloatToStrF(1234.5678, ffNumber, 15, 2, fs), "1,234.57");
    // In the general format the precision limits the significant digits. Four are enough for 1235;
    // with three, the four-digit whole part no longer fits and the result turns to 1.23E3.
    EXPECT_EQ(FloatToStrF(1234.5678, ffGeneral, 4, 0, fs), "1235");
    EXPECT_EQ(FloatToStrF(1234.5678, ffGeneral, 3, 0, fs), "1.23E3");
    // Here precision 5 gives five significant digits, and the 2 is the number of exponent digits.
    EXPECT_EQ(FloatToStrF(1.5, ffExponent, 5, 2, fs), "1.5000E+00");
    EXPECT_EQ(FloatToStrF(-2.5, ffCurrency, 15, 2, fs), "¥-2.50");
    // Precision applies before the decimals: 123.456 is cut to four digits, 123.5, and then padded
    // to two decimals.
    EXPECT_EQ(FloatToStrF(123.456, ffFixed, 4, 2, fs), "123.50");
    EXPECT_EQ(CurrToStrF(Currency::FromRaw(26750), ffFixed, 2, fs), "2.68");
    // CurrToStrF takes no precision, and all 19 digits of the largest amount come through.
    EXPECT_EQ(CurrToStrF(Currency::FromRaw(INT64_MAX), ffNumber, 4, fs), "922,337,203,685,477.5807");
    EXPECT_EQ(CurrToStrF(Currency::FromRaw(-12345000), ffCurrency, 2, fs), "¥-1,234.50");
}

}  // namespace
