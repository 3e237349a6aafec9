// The footer: sums, counts, averages, minimum and maximum, their patterns and the
// footer cells.
#include "GridTest.h"

#include "DateTime.h"
#include "Fakes.h"
#include "ModuleLibHost.h"
#include "Talvenor.h"

namespace {

// Checks footer texts through the whole path: records are loaded into a viewer, and the result is
// read back from the first row of the footer tree.
class FooterTest : public GridTest {
protected:
    // One column with the summary over the texts; the footer text of that column.
    String Summary(TVSTSummaryKind Kind, const char* Pattern, const std::vector<String>& Texts) {
        FreeAndNil(Viewer);
        Items->Clear();
        // There is no check column, so the value column is 0. The form is not shown, since only
        // texts are read.
        MakeViewer({{"值", "V", 120, srtNumeric, Kind, Pattern}}, false, false, false);
        for (const String& T : Texts) Items->AddRecord<fakes::TFakeRecord>(std::map<String, String>{{"V", T}});
        Load();
        return FooterText(0);
    }
    String FooterText(TColumnIndex Col) { return Footer()->GetText(Footer()->GetFirst(), Col); }
};

// An empty pattern brings the default form, with a prefix for average, minimum and maximum but
// none for sum and count. Counting takes texts that are no numbers, such as x. Sums accept
// thousands separators, so 1,234.5 + 1000 gives 2,234.50.
TEST_F(FooterTest, SummaryKindsAndPatterns) {
    struct Case {
        TVSTSummaryKind Kind;
        const char* Pattern;
        std::vector<String> Texts;
        const char* Expected;
    } cases[] = {
        {skSum, "0.00", {"12345678901234.56", "0.01"}, "12345678901234.57"},  // extended precision
        {skSum, "", {"-1234.5"}, "-1234.50"},
        {skSum, "#,##0.00;-#,##0.00", {"1,234.5", "1000"}, "2,234.50"},
        {skCount, "记录数：0", std::vector<String>(12, "x"), "记录数：12"},
        {skCount, "", std::vector<String>(12, "x"), "12"},
        {skAverage, "", {"1", "2"}, "AVG=1.50"},
        {skMin, "", {"5", "abc", "-2", "3"}, "MIN=-2.00"},   // numbers only, compared as numbers
        {skMax, "", {"9", "10", ""}, "MAX=10.00"},
        {skMax, "", {"-5", "-7"}, "MAX=-5.00"},              // not the number 0
        {skMin, "", {"abc", ""}, ""},                         // no number: an empty cell
        // Amounts a double cannot tell apart are still compared exactly.
        {skMax, "0.00", {"900000000000000.01", "900000000000000.02"}, "900000000000000.02"},
        {skMin, "0.00", {"900000000000000.02", "900000000000000.01"}, "900000000000000.01"},
        {skNone, "0.00", {"1"}, ""},
    };
    for (const Case& C : cases) {
        SCOPED_TRACE(C.Expected);
        EXPECT_EQ(Summary(C.Kind, C.Pattern, C.Texts), C.Expected);
    }
}

TEST_F(FooterTest, NoRowsLeaveEveryCellEmptyAndHiddenColumnsNoRow) {
    // With no rows even a count is empty, not 记录数：0, though the footer keeps its one row.
    EXPECT_EQ(Summary(skCount, "记录数：0", {}), "");
    EXPECT_EQ(Footer()->GetRootNodeCount(), 1u);
    Viewer->GetColumns()->GetItem(0)->SetVisible(false);
    Viewer->BuildColumns();
    EXPECT_EQ(Footer()->GetRootNodeCount(), 0u);
    // Past the footer texts: the empty text.
    String T = "x";
    // Index 5 lies past the single column. T starts as x, so the empty result shows that it was
    // overwritten.
    Viewer->GetFooterViewer()->DoGetText(Footer(), nullptr, 5, ttNormal, T);
    EXPECT_EQ(T, "");
}

TEST_F(FooterTest, SummaryOffKeepsThePreviousTexts) {
    EXPECT_EQ(Summary(skCount, "", {"a", "b"}), "2");
    Viewer->GetOptions()->ShowSummary = false;
    AddRecords({{{"V", "c"}}});
    Load();
    EXPECT_EQ(Main()->GetRootNodeCount(), 3u);
    // The main tree has the third row, but the footer still shows the count of two, as the load
    // put no new summary there.
    EXPECT_EQ(FooterText(0), "2");
}

TEST_F(FooterTest, ARowThatIsNoNumberIsLoggedAndLeftOut) {
    // Talvenor is stopped and the host reset before the fake one is made, so that the new start
    // finds the fake host and its Debugger records the log lines.
    Talvenor::Stop();
    ModuleLibHost::Reset();
    auto Host = std::make_unique<fakes::TFakeServiceHost>();
    Talvenor::Start();
    EXPECT_EQ(Summary(skSum, "#,##0.00;-#,##0.00", {"1.50", "2", ""}), "3.50");
    // (3 + 3) / 3 = 2.00: the x adds nothing to the sum; dividing by the two numbers alone would
    // give 3.00.
    EXPECT_EQ(Summary(skAverage, "0.00", {"3", "x", "3"}), "2.00") << "the average divides by every row";
    // A failing read and a row without an item are logged the same way and skipped.
    FreeAndNil(Viewer);
    Items->Clear();
    MakeViewer({{"值", "V", 120, srtNumeric, skSum, "0.00"}}, false, false, false);
    Items->AddRecord<fakes::TFakeRecord>(std::map<String, String>{{"V", "4"}});
    Items->AddRecord<fakes::TFailingRecord>(std::map<String, String>{{"V", "5"}}, "V", "读不出");
    // The load is written out here because a row without an item has to go in between filling and
    // refreshing.
    Viewer->BeginLoad();
    Items->FillRows(Viewer->GetRows());
    Viewer->GetRows()->Add(nullptr);
    Viewer->RefreshData();
    Viewer->EndLoad();
    EXPECT_EQ(FooterText(0), "4.00");
    std::vector<String> Lines;
    for (const String& C : Host->Debugger->Calls)
        if (C.rfind("LogTaggedError [TVSTDataSummary.DoSum]", 0) == 0) Lines.push_back(C);
    // One line each for the empty text in the sum, the x in the average, the failing read and the
    // null row, in that order, so index 2 is the failing read.
    ASSERT_EQ(Lines.size(), 4u);
    EXPECT_EQ(Lines[2], "LogTaggedError [TVSTDataSummary.DoSum]读不出");
    // The viewer goes first, while the host still stands, and Talvenor is stopped before the fake
    // host is destroyed. The final start leaves it running again for later tests.
    FreeAndNil(Viewer);
    Host->Factory->FreeAll();
    Talvenor::Stop();
    Host.reset();
    ModuleLibHost::Reset();
    Talvenor::Start();
}

TEST_F(FooterTest, NullAddsNothingUnderTheObjectValueObject) {
    MakeViewer({{"值", "Missing", 120, srtNumeric, skSum, "0.00"}}, false, false, false);
    // MakeViewer has set the business value object, which expects records behind the row pointers,
    // so it is replaced before the plain object is read.
    Viewer->SetValueObject(IntfPtr<IPropValueObject>(New<TPropValueObject>()));
    TObject Plain;  // no business record behind this pointer
    Viewer->BeginLoad();
    Viewer->GetRows()->Add(&Plain);
    Viewer->RefreshData();
    Viewer->EndLoad();
    EXPECT_EQ(FooterText(0), "0.00");
}

TEST_F(FooterTest, DefaultPatternsByValueType) {
    TVSTFooterColumn F;
    F.SetSummaryKind(skSum);
    EXPECT_EQ(CurrencyFormatPattern(), "¥,0.00");
    EXPECT_EQ(F.GetDefaultFormat(varCurrency), "¥,0.00;-¥,0.00");
    EXPECT_EQ(F.GetDefaultFormat(varDouble), "0.00;-0.00");
    // The raw value counts ten-thousandths: 12345678 is 1234.5678, shown as 1,234.57.
    EXPECT_EQ(F.FormatValue(Variant(Currency::FromRaw(12345678))), "¥1,234.57");
    EXPECT_EQ(F.FormatValue(Variant(Currency::FromRaw(-12345678))), "-¥1,234.57");
    EXPECT_EQ(F.FormatValue(Null()), "");
    // A currency symbol with "." is quoted, so it prints instead of making the point.
    TFormatSettings Saved = FormatSettings;
    // FormatSettings is global, so these changes would reach later tests if it were not put back
    // below.
    FormatSettings.CurrencyString = "R.";
    FormatSettings.CurrencyFormat = 3;
    EXPECT_EQ(CurrencyFormatPattern(), ",0.00 R'.'");
    EXPECT_EQ(F.FormatValue(Variant(Currency(5))), "5.00 R.");
    FormatSettings.CurrencyDecimals = 0;
    // Without decimals the pattern keeps a point after the 0, yet 5 prints without one.
    EXPECT_EQ(CurrencyFormatPattern(), ",0. R'.'");
    EXPECT_EQ(F.FormatValue(Variant(Currency(5))), "5 R.");
    FormatSettings = Saved;
    // Dates: the prefix before the date text; a time with a zero date shows the time.
    F.SetSummaryKind(skMax);
    TDateTime Midnight = EncodeDate(2024, 1, 5);
    EXPECT_EQ(F.FormatValue(VarFromDateTime(Midnight)), "MAX=" + DateToStr(Midnight));
    TDateTime Noon = EncodeTime(12, 30, 0, 0);
    EXPECT_EQ(F.FormatValue(VarFromDateTime(Noon)), "MAX=" + TimeToStr(Noon));
    // A TDateTime counts days, with the time as the fraction, so the sum is 12:30 on that day.
    TDateTime Both = Midnight + Noon;
    EXPECT_EQ(F.FormatValue(VarFromDateTime(Both)), "MAX=" + DateTimeToStr(Both));
    F.SetSummaryKind(skCount);
    EXPECT_EQ(F.FormatValue(Variant(3)), "3");
    // A double is formatted from its 18-digit expansion, as the sums are: 2.675 is
    // 2.67499999999999982 and rounds down (through 15 digits it would round up).
    F.SetSummaryKind(skMax);
    F.SetFormat("0.00");
    EXPECT_EQ(F.FormatValue(Variant(2.675)), "2.67");
    EXPECT_EQ(F.FormatValue(Variant(-2.675)), "-2.67");
}

TEST_F(FooterTest, MinAndMaxKeepTheWinningValuesType) {
    MakeViewer({{"值", "Amount", 120, srtNumeric, skMax, ""}}, false, false, false);
    Viewer->SetValueObject(IntfPtr<IPropValueObject>(New<TPropValueObject>()));
    // Values straight from a value object of this test.
    class TValues : public TInterfacedObjectT<IPropValueObject> {
    public:
        Variant GetValue(void* Instance, const String&) override {
            // The row pointer itself carries the number and is not dereferenced: 12 becomes raw
            // 120000, the currency 12.00.
            return Variant(Currency::FromRaw(reinterpret_cast<intptr_t>(Instance) * 10000));
        }
        void SetValue(void*, const String&, const Variant&) override {}
    };
    Viewer->SetValueObject(IntfPtr<IPropValueObject>(New<TValues>()));
    Viewer->BeginLoad();
    for (intptr_t I : {3, 12, 7}) Viewer->GetRows()->Add(reinterpret_cast<void*>(I));
    Viewer->RefreshData();
    Viewer->EndLoad();
    // Compared as text, 7 would win over 12.
    EXPECT_EQ(FooterText(0), "MAX=¥12.00");
    Variant Min = Viewer->GetSummary()->Min("Amount");
    EXPECT_EQ(Min.VType(), varCurrency);
    EXPECT_EQ(Min.AsCurrency().Raw(), 30000);
    // Currencies a double cannot tell apart: the larger still wins.
    class TBig : public TInterfacedObjectT<IPropValueObject> {
    public:
        Variant GetValue(void* Instance, const String&) override {
            // Near 9e18 neighbouring doubles lie 1024 apart, so raw values that differ by 1 or 2
            // would become equal as doubles.
            return Variant(Currency::FromRaw(9000000000000000000LL + reinterpret_cast<intptr_t>(Instance)));
        }
        void SetValue(void*, const String&, const Variant&) override {}
    };
    Viewer->SetValueObject(IntfPtr<IPropValueObject>(New<TBig>()));
    Viewer->BeginLoad();
    // The three rows of the first load are still there and would be compared too.
    Viewer->GetRows()->Clear();
    // The largest comes second, so keeping just the first or the last row would give a wrong
    // maximum.
    for (intptr_t I : {1, 3, 2}) Viewer->GetRows()->Add(reinterpret_cast<void*>(I));
    Viewer->RefreshData();
    Viewer->EndLoad();
    EXPECT_EQ(Viewer->GetSummary()->Max("Amount").AsCurrency().Raw(), 9000000000000000003LL);
    EXPECT_EQ(Viewer->GetSummary()->Min("Amount").AsCurrency().Raw(), 9000000000000000001LL);
}

TEST_F(FooterTest, SummaryCellsAreFramedAndHandlersMayGiveTheValue) {
    MakeViewer({{"名称", "XM", 150}, {"收入额", "SRE", 150, srtNumeric, skSum, "#,##0.00;-#,##0.00"}}, false, true);
    Viewer->GetEvents()->OnSummaryValue = TVSTSummaryValueEvent([](TVSTFooterColumn* F, Variant& V, bool& Handled) {
        if (F->GetColumn()->GetFieldName() != "SRE") return;
        V = Variant(99.5);
        Handled = true;
    });
    AddRecords({{{"XM", "a"}, {"SRE", "1"}}});
    Load();
    // The handler's 99.5 replaces the sum of 1, but the column's pattern still shapes it.
    EXPECT_EQ(FooterText(1), "99.50");
    // A pixel probe: the frame 2 pixels inside the summary cell in the button-shadow
    // colour, none in the other cell.
    DesktopImage Img = CaptureWindow(Form->GetHandle());
    TRect Cell = Footer()->GetDisplayRect(Footer()->GetFirst(), 1, false);
    TPoint Origin = Footer()->ClientToScreen(Point(0, 0));
    TPoint FormOrigin = Form->ClientToScreen(Point(0, 0));
    // The capture starts at the form's corner, and a borderless form has its client origin there,
    // so the difference turns footer coordinates into image ones.
    int X = Origin.x - FormOrigin.x, Y = Origin.y - FormOrigin.y;
    EXPECT_EQ(Img.ColorAt(X + Cell.left + 2, Y + Cell.top + 10), static_cast<COLORREF>(ColorToRGB(clBtnShadow)));
    TRect Plain = Footer()->GetDisplayRect(Footer()->GetFirst(), 0, false);
    EXPECT_NE(Img.ColorAt(X + Plain.left + 2, Y + Plain.top + 10), static_cast<COLORREF>(ColorToRGB(clBtnShadow)));
}

}  // namespace
