// Currency: exact parsing (20-character texts included), rounding, arithmetic, overflow.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "SysUtils.h"

namespace {

using R = TCurrParseResult;

// Raw counts ten-thousandths, so "1" expects 10000. Rows that are not Ok list 0 there, the value
// the parser has to leave behind when it refuses a text.
struct ParseCase {
    const char* Text;
    R Result;
    Int64 Raw;
};

class CurrencyParseTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(CurrencyParseTable, ParsesExactly) {
    const ParseCase& c = GetParam();
    // The non-zero start value gives the zero check below its force: had v begun at 0, a parser
    // that left it unwritten on bad text would still pass.
    Currency v = Currency::FromRaw(12345);
    EXPECT_EQ(ParseCurr(c.Text, v, GetLocaleFormatSettings()), c.Result) << "text '" << c.Text << "'";
    if (c.Result == R::Ok)
        EXPECT_EQ(v.Raw(), c.Raw) << "text '" << c.Text << "'";
    else
        EXPECT_EQ(v.Raw(), 0) << "text '" << c.Text << "'";
}

INSTANTIATE_TEST_SUITE_P(
    Texts, CurrencyParseTable,
    ::testing::Values(
        ParseCase{"0", R::Ok, 0}, ParseCase{"1", R::Ok, 10000}, ParseCase{"-1", R::Ok, -10000},
        ParseCase{"+2.5", R::Ok, 25000}, ParseCase{" 2.5 ", R::Ok, 25000}, ParseCase{"\t2.5\r\n", R::Ok, 25000},
        ParseCase{"2.675", R::Ok, 26750}, ParseCase{"0.07", R::Ok, 700}, ParseCase{"1.", R::Ok, 10000},
        ParseCase{".5", R::Ok, 5000}, ParseCase{"-0", R::Ok, 0}, ParseCase{"000000000000000000000001", R::Ok, 10000},
        ParseCase{"0.000000000000000000000001", R::Ok, 0},
        // Digits past the fourth decimal: half to the even neighbour, exactly.
        ParseCase{"0.00005", R::Ok, 0}, ParseCase{"0.00015", R::Ok, 2}, ParseCase{"0.00025", R::Ok, 2},
        ParseCase{"0.000251", R::Ok, 3}, ParseCase{"0.000249999999999999999999", R::Ok, 2},
        ParseCase{"-0.00015", R::Ok, -2}, ParseCase{"1.23456", R::Ok, 12346}, ParseCase{"2.00005", R::Ok, 20000},
        ParseCase{"0.00004999", R::Ok, 0}, ParseCase{"0.00000000000000000000000000000000000000000000000001", R::Ok, 0},
        // Exponents are applied exactly.
        ParseCase{"1e3", R::Ok, 10000000}, ParseCase{"1.5E-2", R::Ok, 150}, ParseCase{"25E-1", R::Ok, 25000},
        ParseCase{"1e-400", R::Ok, 0}, ParseCase{"0e999999999", R::Ok, 0},
        // The range and 20-character texts (the number edits' maximum length).
        ParseCase{"99999999999.99", R::Ok, 999999999999900},
        ParseCase{"99999999999999.9999", R::Ok, 999999999999999999},
        ParseCase{"922337203685477.5807", R::Ok, INT64_MAX}, ParseCase{"-922337203685477.5808", R::Ok, INT64_MIN},
        ParseCase{"922337203685477.58074", R::Ok, INT64_MAX},
        ParseCase{"922337203685477.5808", R::OutOfRange, 0}, ParseCase{"-922337203685477.5809", R::OutOfRange, 0},
        ParseCase{"922337203685477.58075", R::OutOfRange, 0}, ParseCase{"99999999999999999999", R::OutOfRange, 0},
        ParseCase{"12345678901234567890", R::OutOfRange, 0}, ParseCase{"-9999999999999999999", R::OutOfRange, 0},
        ParseCase{"1000000000000000", R::OutOfRange, 0}, ParseCase{"922337203685477", R::Ok, 9223372036854770000}, ParseCase{"999999999999999", R::OutOfRange, 0},
        ParseCase{"1e15", R::OutOfRange, 0}, ParseCase{"1e999999999", R::OutOfRange, 0},
        ParseCase{"99999999999999999999999999999999999999999999999999", R::OutOfRange, 0},
        // Not numbers.
        ParseCase{"", R::Invalid, 0}, ParseCase{"   ", R::Invalid, 0}, ParseCase{"abc", R::Invalid, 0},
        ParseCase{"1.2.3", R::Invalid, 0}, ParseCase{"1,000", R::Invalid, 0}, ParseCase{".", R::Invalid, 0},
        ParseCase{"-", R::Invalid, 0}, ParseCase{"1e", R::Invalid, 0}, ParseCase{"1e+", R::Invalid, 0},
        ParseCase{"0x10", R::Invalid, 0}, ParseCase{"1 2", R::Invalid, 0}, ParseCase{"--1", R::Invalid, 0},
        ParseCase{"￥1", R::Invalid, 0}, ParseCase{"1元", R::Invalid, 0}));

TEST(Currency, ParsesWithTheSettingsSeparator) {
    TFormatSettings fs = GetLocaleFormatSettings();
    fs.DecimalSeparator = ',';
    Currency v;
    EXPECT_EQ(ParseCurr("2,5", v, fs), R::Ok);
    EXPECT_EQ(v.Raw(), 25000);
    // The separator is exchanged, not added: once it is a comma, the point is an ordinary bad
    // character, just as "1,000" is refused under the locale's settings.
    EXPECT_EQ(ParseCurr("2.5", v, fs), R::Invalid);
}

TEST(Currency, StrToCurrRaisesConvertError) {
    EXPECT_EQ(StrToCurr("12.34").Raw(), 123400);
    try {
        StrToCurr("abc");
        // Reached only if StrToCurr returns normally. Without it a missing exception would go
        // unnoticed, since the message check sits in the handler.
        FAIL();
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message, "'abc' is not a valid floating point value");
    }
    EXPECT_THROW(StrToCurr("99999999999999999999"), EConvertError);
    Currency v = Currency::FromRaw(7);
    EXPECT_FALSE(TryStrToCurr("x", v));
    EXPECT_TRUE(TryStrToCurr("1.5", v));
    EXPECT_EQ(v.Raw(), 15000);
    // The default stands in for both kinds of failure, bad text and out of range. Currency(3) is
    // three whole units, hence raw 30000.
    EXPECT_EQ(StrToCurrDef("x", Currency(3)).Raw(), 30000);
    EXPECT_EQ(StrToCurrDef("99999999999999999999", Currency(3)).Raw(), 30000);
}

TEST(Currency, AmountTexts) {
    // The editors' rule: trim, 0 for a non-number, exact, half to even; out of range raises.
    EXPECT_EQ(AmountTextToCurr(" 100.005 ").Raw(), 1000050);
    EXPECT_EQ(AmountTextToCurr("abc").Raw(), 0);
    EXPECT_EQ(AmountTextToCurr("").Raw(), 0);
    EXPECT_EQ(AmountTextToCurr("0.00005").Raw(), 0);
    EXPECT_EQ(AmountTextToCurr("0.00015").Raw(), 2);
    EXPECT_EQ(AmountTextToCurr("99999999999.99").Raw(), 999999999999900);
    EXPECT_EQ(AmountTextToCurr("100000000000.00").Raw(), 1000000000000000);
    // Too large a number is not treated like "abc": returning 0 would silently turn a huge amount
    // into nothing.
    EXPECT_THROW(AmountTextToCurr("99999999999999999999"), EConvertError);
}

TEST(Currency, FromDoubleRoundsHalfToEven) {
    EXPECT_EQ(Currency(2.675).Raw(), 26750);
    EXPECT_EQ(Currency(0.07).Raw(), 700);
    // One thirty-second has an exact binary form, so this is a true tie; 312 is the even
    // neighbour, and 937.5 below goes up to 938 by the same rule.
    EXPECT_EQ(Currency(0.03125).Raw(), 312);  // 312.5 exactly
    EXPECT_EQ(Currency(0.09375).Raw(), 938);  // 937.5 exactly
    EXPECT_EQ(Currency(-0.03125).Raw(), -312);
    EXPECT_EQ(Currency(-0.09375).Raw(), -938);
    EXPECT_EQ(Currency::FromDouble(1e14).Raw(), 1000000000000000000);
    EXPECT_THROW(Currency(1e300), EOverflow);
    EXPECT_THROW(Currency(std::numeric_limits<double>::quiet_NaN()), EOverflow);
    EXPECT_THROW(Currency(std::numeric_limits<double>::infinity()), EOverflow);
    EXPECT_THROW(Currency(922337203685477.6), EOverflow);
    EXPECT_DOUBLE_EQ(Currency::FromRaw(26750).ToDouble(), 2.675);
    EXPECT_DOUBLE_EQ(static_cast<double>(Currency::FromRaw(-1)), -0.0001);
}

TEST(Currency, FromIntegers) {
    EXPECT_EQ(Currency(5).Raw(), 50000);
    EXPECT_EQ(Currency(-5L).Raw(), -50000);
    // The largest whole number that fits: its raw value is 5807 below the limit, and one more
    // would add 10000. The negative side has a single extra unit of room, so it stops at the same
    // whole number.
    EXPECT_EQ(Currency(922337203685477LL).Raw(), 9223372036854770000);
    EXPECT_THROW(Currency(922337203685478LL), EOverflow);
    EXPECT_THROW(Currency(-922337203685478LL), EOverflow);
    // With a 64-bit unsigned long, a plain cast to a signed type would give -1, which fits, so the
    // range check has to see the unsigned value.
    EXPECT_THROW(Currency(std::numeric_limits<unsigned long>::max()), EOverflow);
}

TEST(Currency, Arithmetic) {
    const Currency income = StrToCurr("1000.00"), taxFree = StrToCurr("500.00"), donation = 0;
    const Currency rate = Currency::FromRaw(2000);  // 20 %
    Currency taxable = income - taxFree - donation;
    EXPECT_EQ(taxable.Raw(), 5000000);
    // Both raws carry the 10000 scale, so one factor is divided out: 5000000 * 2000 / 10000 =
    // 1000000, that is 500.00 * 0.2 = 100.00.
    EXPECT_EQ((taxable * rate).Raw(), 1000000);
    EXPECT_EQ((StrToCurr("0.07") * rate).Raw(), 140);  // 0.0140, shown 0.01
    // Multiplication rounds half to even.
    EXPECT_EQ((Currency::FromRaw(1) * Currency::FromRaw(5000)).Raw(), 0);
    // 3 * 5000 / 10000 is 1.5 units and goes to the even 2, while the 0.5 of the case above goes
    // to 0. The last case, 7 * 5001, gives 3.5007, just past a tie, so 4 is simply the nearest.
    EXPECT_EQ((Currency::FromRaw(3) * Currency::FromRaw(5000)).Raw(), 2);
    EXPECT_EQ((Currency::FromRaw(-3) * Currency::FromRaw(5000)).Raw(), -2);
    EXPECT_EQ((Currency::FromRaw(7) * Currency::FromRaw(5001)).Raw(), 4);
    // Division rounds half to even.
    EXPECT_EQ((Currency(1) / Currency(3)).Raw(), 3333);
    EXPECT_EQ((Currency(2) / Currency(3)).Raw(), 6667);
    EXPECT_EQ((Currency::FromRaw(1) / Currency(2)).Raw(), 0);
    EXPECT_EQ((Currency::FromRaw(3) / Currency(2)).Raw(), 2);
    EXPECT_EQ((Currency::FromRaw(-3) / Currency(2)).Raw(), -2);
    EXPECT_EQ((Currency(-1) / Currency(-3)).Raw(), 3333);
    EXPECT_THROW(Currency(1) / Currency(0), EZeroDivide);
    Currency c = 10;
    c += Currency(5);
    c -= Currency(1);
    c *= Currency(2);
    c /= Currency(4);
    EXPECT_EQ(c.Raw(), 70000);
    EXPECT_EQ((-c).Raw(), -70000);
}

TEST(Currency, OverflowRaisesInsteadOfWrapping) {
    const Currency max = Currency::FromRaw(INT64_MAX), min = Currency::FromRaw(INT64_MIN);
    EXPECT_THROW(max + Currency::FromRaw(1), EOverflow);
    EXPECT_THROW(min - Currency::FromRaw(1), EOverflow);
    // The smallest Int64 has no positive counterpart, so neither its negation nor its division by
    // -1 below can be represented.
    EXPECT_THROW(-min, EOverflow);
    EXPECT_THROW(max * Currency(2), EOverflow);
    EXPECT_THROW(max / Currency::FromRaw(5000), EOverflow);
    EXPECT_THROW(min / Currency(-1), EOverflow);
    // The result fits, but the largest raw times 10000 does not fit in 64 bits, so multiplication
    // needs a wider intermediate.
    EXPECT_EQ((max * Currency(1)).Raw(), INT64_MAX);
    EXPECT_EQ((min / Currency(1)).Raw(), INT64_MIN);
    // Rounding can leave the range too. Without decimals the value would become 922337203685478,
    // whose raw is past the limit; with two, .5807 becomes .58 and fits. For the minimum, one
    // decimal would give .6 and overflow.
    EXPECT_THROW(max.RoundHalfAway(0), EOverflow);
    EXPECT_EQ(max.RoundHalfAway(2).Raw(), 9223372036854775800);
    EXPECT_EQ(min.RoundHalfEven(2).Raw(), -9223372036854775800);
    EXPECT_THROW(min.RoundHalfEven(1), EOverflow);
}

TEST(Currency, Rounding) {
    EXPECT_EQ(Currency::FromRaw(25000).Round(), 2);
    EXPECT_EQ(Currency::FromRaw(35000).Round(), 4);
    EXPECT_EQ(Currency::FromRaw(-25000).Round(), -2);
    EXPECT_EQ(Currency::FromRaw(25001).Round(), 3);
    EXPECT_EQ(Currency::FromRaw(-25001).Trunc(), -2);
    // 2.675 lies midway between 2.67 and 2.68 and takes 2.68, whose last digit is even. 2.665
    // takes 2.66 by the same rule, but 2.67 when ties go away from zero. 2.6651 is no tie and
    // simply rises.
    EXPECT_EQ(Currency::FromRaw(26750).RoundHalfEven(2).Raw(), 26800);
    EXPECT_EQ(Currency::FromRaw(26650).RoundHalfEven(2).Raw(), 26600);
    EXPECT_EQ(Currency::FromRaw(26650).RoundHalfAway(2).Raw(), 26700);
    EXPECT_EQ(Currency::FromRaw(-26650).RoundHalfAway(2).Raw(), -26700);
    EXPECT_EQ(Currency::FromRaw(26651).RoundHalfEven(2).Raw(), 26700);
    EXPECT_EQ(Currency::FromRaw(12345).RoundHalfEven(4).Raw(), 12345);
    EXPECT_EQ(Currency::FromRaw(15000).RoundHalfEven(0).Raw(), 20000);
}

TEST(Currency, Comparison) {
    EXPECT_TRUE(Currency(1) < Currency(2));
    EXPECT_TRUE(Currency::FromRaw(-1) < Currency(0));
    EXPECT_TRUE(Currency(2) == Currency::FromRaw(20000));
    EXPECT_TRUE(Currency(2) != Currency(3));
    EXPECT_TRUE(Currency(2) >= 2);
    EXPECT_TRUE(Currency().IsZero());
    EXPECT_TRUE(Currency(-1).IsNegative());
}

TEST(Currency, CurrToStr) {
    struct {
        Int64 Raw;
        const char* Text;
    } cases[] = {{25000, "2.5"},   {1000000, "100"}, {-1, "-0.0001"}, {0, "0"}, {26750, "2.675"},
                 {INT64_MIN, "-922337203685477.5808"}, {INT64_MAX, "922337203685477.5807"}};
    // Each text is also parsed back, so printing and parsing have to agree to the last unit, even
    // at both ends of the range. INT64_MIN is the hard one to print, since its magnitude does not
    // fit in Int64.
    for (auto& c : cases) {
        EXPECT_EQ(CurrToStr(Currency::FromRaw(c.Raw), GetLocaleFormatSettings()), c.Text);
        Currency back;
        EXPECT_EQ(ParseCurr(c.Text, back, GetLocaleFormatSettings()), R::Ok);
        EXPECT_EQ(back.Raw(), c.Raw);
    }
    TFormatSettings fs = GetLocaleFormatSettings();
    fs.DecimalSeparator = ',';
    EXPECT_EQ(CurrToStr(Currency::FromRaw(25000), fs), "2,5");
}

}  // namespace
