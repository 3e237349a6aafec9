/*
 * Checks the variant type from the outside: what type each value reports, how it converts to text
 * and numbers, how two values add and compare, and which failures raise. Most tests walk a table
 * of cases, and the expected text often serves as the failure label too. Several rules meet in one
 * place: a text beside a number is treated as a number, two texts stay texts, Empty adapts to its
 * neighbour, and Null ranks below the other values. Two tests apply those rules to a running sum
 * and a running maximum.
 */
#include <gtest/gtest.h>

#include "DateTime.h"
#include "Format.h"
#include "Variants.h"

namespace {

// Turns a relation into a symbol so that a failed comparison prints "<" or "=" and not a bare
// number.
const char* RelText(TVariantRelationship r) {
    switch (r) {
        case vrEqual: return "=";
        case vrLessThan: return "<";
        case vrGreaterThan: return ">";
        default: return "<>";
    }
}

TEST(Variant, TypesAndConversions) {
    // True counts as -1 when read as a number. Numeric texts may carry blanks around them,
    // thousands commas and an exponent. An Empty variant converts quietly to "" and 0, where Null
    // would raise.
    struct Case {
        Variant v;
        TVarType type;
        const char* text;
        double number;
    } cases[] = {
        {Variant(), varEmpty, "", 0},
        {Variant(42), varInteger, "42", 42},
        {Variant(Int64(1) << 40), varInt64, "1099511627776", 1099511627776.0},
        {Variant(1.5), varDouble, "1.5", 1.5},
        {Variant(0.5f), varSingle, "0.5", 0.5},
        {Variant(StrToCurr("2.675")), varCurrency, "2.675", 2.675},
        {Variant(true), varBoolean, "True", -1},
        {Variant(false), varBoolean, "False", 0},
        {Variant(" 1.50 "), varString, " 1.50 ", 1.5},
        {Variant("1,234.5"), varString, "1,234.5", 1234.5},
        {Variant("-2E3"), varString, "-2E3", -2000},
        {Variant::FromWideString("7"), varOleStr, "7", 7},
        {VarFromDateTime(EncodeDate(2024, 1, 5) + 0.5), varDate, "2024/1/5 12:00:00", 45296.5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VarType(c.v), c.type) << c.text;
        EXPECT_EQ(VarToStr(c.v), c.text);
        // Compares with a tolerance of a few units in the last place, since the text and currency
        // rows may not reach the literal bit for bit.
        EXPECT_DOUBLE_EQ(c.v.AsDouble(), c.number) << c.text;
    }
    EXPECT_TRUE(VarIsNull(Null()));
    EXPECT_TRUE(VarIsEmpty(Unassigned()));
    // Zero is a value of its own and must not be mistaken for Null.
    EXPECT_FALSE(VarIsNull(Variant(0)));
    // VarToStr turns Null into "", while AsString on the same value raises, as the next test
    // shows. VarToStrDef lets the caller pick the replacement.
    EXPECT_EQ(VarToStr(Null()), "");
    EXPECT_EQ(VarToStrDef(Null(), "-"), "-");
}

TEST(Variant, ConversionFailuresRaise) {
    // The message names the source type, so OleStr and String differ. An empty text is an error
    // and not 0. Commas are accepted only in a sensible place: "1,,2" and a comma after the
    // decimal point are refused.
    struct Case {
        Variant v;
        const char* message;
    } cases[] = {
        {Variant("abc"), "Could not convert variant of type (String) into type (Double)"},
        {Variant(""), "Could not convert variant of type (String) into type (Double)"},
        {Variant("1,,2"), "Could not convert variant of type (String) into type (Double)"},
        {Variant("1.2,3"), "Could not convert variant of type (String) into type (Double)"},
        {Variant::FromWideString("x"), "Could not convert variant of type (OleStr) into type (Double)"},
        {Null(), "Could not convert variant of type (Null) into type (Double)"},
    };
    for (const auto& c : cases) {
        try {
            c.v.AsDouble();
            // Reached only when the conversion goes through, which is the failure here.
            ADD_FAILURE() << c.message;
        } catch (const EVariantTypeCastError& e) {
            EXPECT_EQ(e.Message, c.message);
        }
    }
    EXPECT_THROW(Null().AsString(), EVariantTypeCastError);
    EXPECT_THROW(Variant("12x").AsInteger(), EVariantTypeCastError);
    // 3e9 is a proper number but above 2147483647, so the error is an overflow and not a cast
    // error. The same goes for 1e300 and Int64.
    EXPECT_THROW(Variant(3e9).AsInteger(), EVariantOverflowError);
    EXPECT_THROW(Variant(1e300).AsInt64(), EVariantOverflowError);
    EXPECT_THROW(Variant("maybe").AsBoolean(), EVariantTypeCastError);
    // Reals become integers half to even.
    EXPECT_EQ(Variant(2.5).AsInteger(), 2);
    // With 2.5 giving 2 and 3.5 giving 4, neither cutting off nor rounding halves up would satisfy
    // both lines.
    EXPECT_EQ(Variant(3.5).AsInteger(), 4);
    EXPECT_EQ(Variant("-2.5").AsInteger(), -2);
    // A leading $ marks hexadecimal: 1 * 16 + 15 = 31.
    EXPECT_EQ(Variant("$1F").AsInteger(), 31);
    EXPECT_TRUE(Variant("true").AsBoolean());
    // 1.00005 is 10000.5 ten-thousandths and goes to the even 10000; 1.00015 is 10001.5 and goes
    // to 10002.
    EXPECT_EQ(Variant("1.00005").AsCurrency().Raw(), 10000);  // exact text, half to even
    EXPECT_EQ(Variant("1.00015").AsCurrency().Raw(), 10002);
}

TEST(Variant, Arithmetic) {
    // The sums are worked out while the table is being built, so an exception in one row ends the
    // test before the loop starts. Currency beside a text or an integer stays currency, division
    // of two integers gives a double, and 5 - True is 5 - (-1) = 6.
    struct Case {
        Variant result;
        TVarType type;
        const char* text;
    } cases[] = {
        {Variant(1) + Variant(2), varInteger, "3"},
        {Variant(1) + Variant("2.5"), varDouble, "3.5"},  // a text beside a number is a number
        {Variant("2.5") + Variant(1), varDouble, "3.5"},
        {Variant("a") + Variant("b"), varString, "ab"},  // two texts are joined
        {Variant("a") + Variant(), varString, "a"},
        {Variant() + Variant(5), varInteger, "5"},
        {Variant(StrToCurr("1.5")) + Variant("2.25"), varCurrency, "3.75"},
        {Variant(StrToCurr("0.1")) * Variant(3), varCurrency, "0.3"},
        {Variant(INT32_MAX) + Variant(1), varInt64, "2147483648"},  // widened, not wrapped
        {Variant(7) / Variant(2), varDouble, "3.5"},
        {Variant(5) - Variant(true), varInteger, "6"},
        {-Variant("2"), varDouble, "-2"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VarType(c.result), c.type) << c.text;
        EXPECT_EQ(VarToStr(c.result), c.text);
    }
    // Null passes through an addition whatever stands beside it, even a text, and nothing is
    // raised.
    EXPECT_TRUE(VarIsNull(Null() + Variant(1)));
    EXPECT_TRUE(VarIsNull(Variant("x") + Null()));
    Variant d = VarFromDateTime(EncodeDate(2024, 1, 5));
    // A date plus a number is a later date, but the difference of two dates is a plain number of
    // days.
    EXPECT_EQ(VarType(d + Variant(1)), varDate);
    EXPECT_EQ(VarType(d - d), varDouble);
    // Widening stops at Int64: a sum beyond it raises, where the 32-bit sum in the table above
    // moved up one type.
    EXPECT_THROW(Variant(INT64_MAX) + Variant(1), EVariantOverflowError);
    // An empty text beside a number must convert and cannot; an Empty variant in its place would
    // count as 0.
    EXPECT_THROW(Variant(1) + Variant(""), EVariantTypeCastError);
    EXPECT_THROW(Variant(1) / Variant(0), EZeroDivide);
}

// The footer's sum: each row's value is added to a real total; a text that is no number
// fails that row alone.
TEST(Variant, SummingRowsSkipsTextsThatAreNoNumber) {
    double sum = 0;
    int failures = 0;
    for (const Variant& v : {Variant("1.50"), Variant("2"), Variant("")}) {
        try {
            // The assignment comes last, so a row that raises leaves the total as it was. Here it
            // runs 0, 1.5, 3.5, and the empty text then raises and only adds to the failures.
            sum = (Variant(sum) + v).AsDouble();
        } catch (const Exception&) {
            ++failures;
        }
    }
    EXPECT_DOUBLE_EQ(sum, 3.5);
    EXPECT_EQ(failures, 1);
}

TEST(Variant, Comparisons) {
    // How a pair is compared depends on both sides: "10" is above the number 9 but below the text
    // "9", because '1' sorts before '9'. Large integers must be compared as integers, since 2^62
    // and 2^62 + 1 are the same double.
    struct Case {
        Variant a, b;
        TVariantRelationship rel;
    } cases[] = {
        {Variant(1), Variant(2), vrLessThan},
        {Variant(2.5), Variant(2), vrGreaterThan},
        {Variant("10"), Variant(9), vrGreaterThan},    // text against number: as numbers
        {Variant(9), Variant(" 10 "), vrLessThan},
        {Variant("10"), Variant("9"), vrLessThan},     // two texts: as texts
        {Variant("abc"), Variant("abd"), vrLessThan},
        {Variant("a"), Variant("B"), vrGreaterThan},   // case-sensitive, byte order
        {Variant("啊"), Variant("中"), vrLessThan},     // GBK order (UTF-8 order is the reverse)
        {Variant("Z"), Variant("啊"), vrLessThan},
        {Variant("abc"), Variant::FromWideString("abc"), vrEqual},
        {Null(), Variant(0), vrLessThan},              // Null is below everything
        {Variant(-5), Null(), vrGreaterThan},
        {Null(), Variant(""), vrLessThan},
        {Null(), Null(), vrEqual},
        {Variant(), Variant(0), vrEqual},              // Empty is 0 beside a number
        {Variant(), Variant(""), vrEqual},             // ... and "" beside a text
        {Variant(), Variant("a"), vrLessThan},
        {Variant(), Variant(-1.5), vrGreaterThan},
        {Variant(StrToCurr("1.5")), Variant(1.5), vrEqual},
        {Variant(StrToCurr("922337203685477")), Variant(Int64(922337203685477)), vrEqual},
        {Variant(StrToCurr("0.0001")), Variant(0), vrGreaterThan},
        {Variant(Int64(1) << 62), Variant((Int64(1) << 62) + 1), vrLessThan},  // not through doubles
        {VarFromDateTime(EncodeDate(2024, 1, 5)), Variant("2024/1/6"), vrLessThan},
        {Variant(true), Variant(-1), vrEqual},
    };
    for (const auto& c : cases) {
        // VarToStr would print Null as an empty text, so the label names it explicitly.
        EXPECT_STREQ(RelText(VarCompareValue(c.a, c.b)), RelText(c.rel))
            << VarToStrDef(c.a, "Null") << " vs " << VarToStrDef(c.b, "Null");
    }
    EXPECT_TRUE(Variant(1) < 2);
    EXPECT_TRUE(Variant("b") >= "a");
    // Null equals Null here, unlike in SQL, and it is not equal to 0.
    EXPECT_TRUE(Null() == Null());
    EXPECT_FALSE(Null() == Variant(0));
    EXPECT_FALSE(Null() > Variant(-100));
    // Beside a number the text has to become one, so a comparison can raise instead of giving an
    // answer.
    EXPECT_THROW((void)(Variant("abc") < Variant(1)), EVariantTypeCastError);
}

// Maximum over rows as the footer takes it: starting from 0, Null never wins.
TEST(Variant, MaximumIgnoresNull) {
    // 3 beats 0, Null loses, "12" beats 3 as a number, and 7.5 then loses to "12". The winner
    // keeps its own type, so best ends as a text.
    Variant best = 0;
    for (const Variant& v : {Variant(3), Null(), Variant("12"), Variant(7.5)})
        if (v > best) best = v;
    EXPECT_EQ(VarToStr(best), "12");
    // This works because the list holds no Null: Null is below every number compared above and
    // would win with "<".
    Variant least = 0;
    for (const Variant& v : {Variant(3), Variant(-2)})
        if (v < least) least = v;
    EXPECT_EQ(least.AsInteger(), -2);
}

TEST(Variant, AsTypeAndFormat) {
    EXPECT_EQ(VarType(VarAsType(Variant(45296.5), varDate)), varDate);
    EXPECT_EQ(VarType(VarAsType(Variant("12"), varInteger)), varInteger);
    EXPECT_EQ(VarAsType(Variant("12"), varInteger).AsInteger(), 12);
    EXPECT_EQ(VarToStr(VarAsType(Variant(3), varString)), "3");
    // Null stays Null whatever type is asked for, although AsInteger-style reads of it raise.
    EXPECT_TRUE(VarIsNull(VarAsType(Null(), varInteger)));
    // A byte ends at 255, so 300 is an overflow.
    EXPECT_THROW(VarAsType(Variant(300), varByte), EVariantOverflowError);
    EXPECT_EQ(Format("%s/%d/%.2f", {Variant("x"), Variant(5), Variant(2.5)}), "x/5/2.50");
}

}  // namespace
