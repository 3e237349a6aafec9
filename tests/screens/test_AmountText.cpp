// The editors' exact amounts: reading texts (rounding, no number, texts far past the
// Currency range), showing them as FormatCurr does, the tax figures and the rates.
#include <gtest/gtest.h>

#include "Format.h"
#include "SysUtils.h"
#include "f_AmountText.h"

namespace {

// Widens before any arithmetic. Raw(INT64_MAX) + 1 is then a real value past 64 bits, where the
// same sum in long long would overflow.
TAmount Raw(long long V) { return static_cast<TAmount>(V); }
// 10^N ten-thousandths.
TAmount Pow10(int N) {
    // Counts in TAmount from the start, since the 10^24 used below does not fit 64 bits.
    TAmount V = 1;
    while (N-- > 0) V *= 10;
    return V;
}

}  // namespace

TEST(AmountText, ReadsTextsExactlyWithHalvesToEvenAndNoNumberAsZero) {
    // Built by multiplication because 12345678901234567890 is too large for a long long literal.
    const TAmount Twenty = Raw(1234567890123456789LL) * 10 * 10000;  // 12345678901234567890
    struct TCase {
        const char* Text;
        // In ten-thousandths, so 12.5 is 125000.
        TAmount Value;
    } Cases[] = {
        {"", 0},
        {"   ", 0},
        {"abc", 0},
        {"1,000", 0},
        {"1.2.3", 0},
        {"12a", 0},
        {"５", 0},
        {"-", 0},
        {" 12.5 ", Raw(125000)},
        {"+5", Raw(50000)},
        {".5", Raw(5000)},
        {"0.00005", 0},
        {"0.00015", Raw(2)},
        {"0.00025", Raw(2)},
        {"0.000251", Raw(3)},
        {"-0.00015", Raw(-2)},
        {"1e3", Raw(10000000)},
        {"2.5E-3", Raw(25)},
        {"99999999999.99", MaxDeclaredAmount},
        {"100000000000.00", MaxDeclaredAmount + 100},
        {"922337203685477.5808", Raw(INT64_MAX) + 1},
        {"12345678901234567890", Twenty + 0},
        {"99999999999999999999", Pow10(24) - 10000},
        {"1e40", AmountCap},
        {"-1e40", -AmountCap},
        {"123456789012345678901234567890123", AmountCap},
    };
    // Ties go to the even neighbour: 0.00015 is 1.5 ten-thousandths and gives 2, 0.00025 is 2.5
    // and gives 2 as well, while 0.000251 is past the tie and gives 3. A text that is only partly
    // a number, such as "12a" or "1,000", counts as zero as a whole. Numbers too large for the
    // range stop at AmountCap with their sign kept.
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Text);
        // The comparison has the full width; only the printed value is narrowed to long long and
        // can mislead for large amounts.
        EXPECT_TRUE(ParseAmountText(C.Text) == C.Value) << static_cast<long long>(ParseAmountText(C.Text));
    }
}

TEST(AmountText, ShowsAmountsAsFormatCurrWithHalvesAwayFromZero) {
    // Inside the Currency range both patterns of the editors and FormatCurr agree.
    for (long long V : std::initializer_list<long long>{0LL, 49LL, 50LL, -49LL, -50LL, 12345LL, -12345LL, 150LL, 250LL, 999999999999900LL,
                        static_cast<long long>(INT64_MAX), static_cast<long long>(INT64_MIN)}) {
        SCOPED_TRACE(V);
        // Showing rounds ties away from zero, unlike reading: 250 is 0.025 and shows as 0.03,
        // where half to even would give 0.02.
        EXPECT_EQ(FormatAmount(V), FormatCurr("#0.00", Currency::FromRaw(V)));
        EXPECT_EQ(FormatAmount(V), FormatCurr("0.00", Currency::FromRaw(V)));
    }
    struct TCase {
        TAmount Value;
        const char* Text;
    } Cases[] = {
        {Raw(140), "0.01"},
        {Raw(50), "0.01"},
        {Raw(-50), "-0.01"},
        {Raw(1999999999999800), "199999999999.98"},
        {Raw(INT64_MAX) + 1, "922337203685477.58"},
        {-(Raw(INT64_MAX) + 2), "-922337203685477.58"},
        {Raw(1234567890123456789LL) * 100000, "12345678901234567890.00"},
        {Raw(1234567890123456789LL) * 100000 + 50, "12345678901234567890.01"},
        {AmountCap, "100000000000000000000000000.00"},
        {-AmountCap, "-100000000000000000000000000.00"},
    };
    // These go beyond what a Currency can hold, so the expected texts are written out. The added
    // 50 is half a cent and lifts the last digit to .01 even behind twenty whole digits.
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Text);
        EXPECT_EQ(FormatAmount(C.Value), C.Text);
    }
}

TEST(AmountText, CurrencyOnlyInsideItsRange) {
    EXPECT_EQ(AmountToCurr(Raw(INT64_MAX)).Raw(), INT64_MAX);
    EXPECT_EQ(AmountToCurr(Raw(INT64_MIN)).Raw(), INT64_MIN);
    // One step past either end must throw, because a narrowed value would come back with the wrong
    // sign.
    EXPECT_THROW(AmountToCurr(Raw(INT64_MAX) + 1), EConvertError);
    EXPECT_THROW(AmountToCurr(Raw(INT64_MIN) - 1), EConvertError);
    EXPECT_TRUE(CurrToAmount(Currency::FromRaw(-5)) == -5);
}

TEST(AmountText, TaxFiguresAreExactAndRoundHalvesToEven) {
    const TAmount Twenty = Raw(1234567890123456789LL) * 100000;  // 12345678901234567890
    struct TCase {
        const char *I, *N, *D;
        TAmount Rate;
        const char *Taxable, *Tax;  // as shown
        // Checked besides the shown text, which hides small differences: a tax of 2
        // ten-thousandths and one of 0 both show as 0.00.
        TAmount TaxRaw;
    } Cases[] = {
        {"1000", "500", "0", 2000, "500.00", "100.00", Raw(1000000)},
        {"1000", "500", "0", 1000, "500.00", "50.00", Raw(500000)},
        {"0.07", "0", "0", 2000, "0.07", "0.01", Raw(140)},
        {"0.05", "0", "0", 1000, "0.05", "0.01", Raw(50)},
        {"100", "80", "50", 2000, "0.00", "0.00", 0},
        {"100", "150", "0", 2000, "0.00", "0.00", 0},
        {"99999999999.99", "0", "0", 2000, "99999999999.99", "20000000000.00", Raw(199999999999980)},
        {"0.0005", "0", "0", 1000, "0.00", "0.00", 0},     // 0.5 ten-thousandth: to even 0
        {"0.0015", "0", "0", 1000, "0.00", "0.00", Raw(2)},  // 1.5: to even 2
        {"0.0025", "0", "0", 1000, "0.00", "0.00", Raw(2)},  // 2.5: to even 2
        {"12345678901234567890", "0", "0", 2000, "12345678901234567890.00", "2469135780246913578.00",
         Twenty / 5},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(String(C.I) + "/" + C.N + "/" + C.D);
        // The rate is in ten-thousandths, so 2000 is 20%: 1000 less 500 leaves 500 and a tax of
        // 100. Deductions above the income give zero, not a negative amount: 100 - 80 - 50 shows
        // as 0.00.
        TTaxFigures F = CalcAmountTax(ParseAmountText(C.I), ParseAmountText(C.N), ParseAmountText(C.D), C.Rate);
        EXPECT_EQ(FormatAmount(F.Taxable), C.Taxable);
        EXPECT_EQ(FormatAmount(F.Tax), C.Tax);
        EXPECT_TRUE(F.Tax == C.TaxRaw) << static_cast<long long>(F.Tax);
    }
    // Held at the cap instead of wrapping.
    TTaxFigures Big = CalcAmountTax(AmountCap, -AmountCap, -AmountCap, Raw(INT64_MAX) / 100);
    // Subtracting two negative caps from the cap would make three times the cap.
    EXPECT_TRUE(Big.Taxable == AmountCap);
    EXPECT_TRUE(Big.Tax == AmountCap);
}

TEST(AmountText, RateOfAPercentageRoundsHalvesToEven) {
    struct TCase {
        long long RawPercent;
        long long Rate;
    } Cases[] = {{200000, 2000}, {100000, 1000}, {150, 2}, {250, 2}, {350, 4}, {149, 1}, {-150, -2}, {0, 0}};
    // A raw percentage has four decimals, so 20% is 200000 and dividing by 100 gives the rate
    // 2000. Ties go to even on both sides of zero: 250 gives 2, 350 gives 4 and -150 gives -2.
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.RawPercent);
        EXPECT_TRUE(RateOfPercent(Currency::FromRaw(C.RawPercent)) == C.Rate);
    }
}
