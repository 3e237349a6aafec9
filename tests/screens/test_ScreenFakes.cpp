// The screen fakes do what the screen tests rely on: the module's accessors reach them,
// answers come in queue order, parameter texts, periods and amounts follow the host's
// rules, temporary names lie in the build folder.
#include "ScreenTest.h"
#include "SysUtils.h"
#include "f_UIIntf.h"

class ScreenFakesTest : public ScreenTest {};

TEST_F(ScreenFakesTest, AccessorsReachTheFakesAndNilServicesStayNil) {
    EXPECT_EQ(UIService().get(), static_cast<IUIService*>(Access->UI.get()));
    EXPECT_EQ(BaseFuncs().get(), static_cast<IBaseFuncs*>(Access->Funcs.get()));
    IntfPtr<IProgress> P;
    UIService()->GetProgress(P);
    P->Close();
    P->Close();
    EXPECT_EQ(Access->UI->Progress->Closed, 2);
    Access->Funcs = nullptr;
    Access->UI->Progress = nullptr;
    EXPECT_FALSE(BaseFuncs());
    UIService()->GetProgress(P);
    EXPECT_FALSE(P);
}

TEST_F(ScreenFakesTest, QueuedAnswersThenTheDefaults) {
    UI().ConfirmAnswers = {false, true};
    UI().AskAnswers = {2};
    UI().DefaultConfirm = false;
    IntfPtr<IUIService> U = UIService();
    EXPECT_FALSE(U->Confirm("a", ""));
    EXPECT_TRUE(U->Confirm("b", ""));
    EXPECT_FALSE(U->Confirm("c", ""));
    EXPECT_EQ(U->Ask("d", ""), 2);
    EXPECT_EQ(U->Ask("e", ""), 1);
    EXPECT_EQ(UI().Messages, (std::vector<String>{"a", "b", "c", "d", "e"}));
    int seen = 0;
    UI().OnCall = [&](const String& C) {
        if (C == "ShowMessage boom") throw Exception("host failure");
        ++seen;
    };
    EXPECT_THROW(U->ShowMessage("boom", ""), Exception);
    U->ShowMessage("fine", "");
    EXPECT_EQ(seen, 1);
}

TEST_F(ScreenFakesTest, ParameterPeriodAndAmountTexts) {
    IntfPtr<IBaseFuncs> F = BaseFuncs();
    String Params;
    F->SetParamValue(Params, "Handle", "12");
    F->SetParamValue(Params, "UNIQUEDECLAREID", "D-1");
    EXPECT_EQ(Params, "Handle=12;UNIQUEDECLAREID=D-1;");
    for (const char* Bad : {"a;b", "a=b"}) {
        SCOPED_TRACE(Bad);
        EXPECT_THROW(F->SetParamValue(Params, "X", Bad), Exception);
        EXPECT_EQ(Params, "Handle=12;UNIQUEDECLAREID=D-1;");
    }
    String V;
    F->GetParamValue(Params, "uniquedeclareid", V);
    EXPECT_EQ(V, "D-1");
    F->GetParamValue(Params, "DATASCAN", V);
    EXPECT_EQ(V, "");

    struct TPeriod {
        const char *Period, *Format, *Text;
    } Periods[] = {{"201601", "yyyy年MM月", "2016年01月"}, {"2016-12", "yyyy年MM月", "2016年12月"},
                   {"2016.3", "yyyyMM", "201603"}, {"abc", "yyyy年MM月", "abc"}, {"201613", "yyyy年MM月", "201613"}};
    for (const TPeriod& p : Periods) {
        SCOPED_TRACE(p.Period);
        String T;
        F->FormatPeriod(p.Period, p.Format, T);
        EXPECT_EQ(T, p.Text);
    }
    EXPECT_EQ(F->PeriodStartDate("201602"), EncodeDate(2016, 2, 1));
    EXPECT_EQ(F->PeriodEndDate("201602"), EncodeDate(2016, 2, 29));

    struct TAmount {
        Integer Decimals;
        Int64 Raw;
        const char* Text;
    } Amounts[] = {{2, 12345678912345, "1,234,567,891.23"}, {2, 50, "0.01"},  {2, -50, "-0.01"},
                   {2, -12345000, "-1,234.50"},             {0, 15000, "2"},  {4, 1, "0.0001"},
                   {2, INT64_MAX, "922,337,203,685,477.58"}};
    for (const TAmount& a : Amounts) {
        SCOPED_TRACE(a.Text);
        String T;
        F->FormatAmount(a.Decimals, Currency::FromRaw(a.Raw), T);
        EXPECT_EQ(T, a.Text);
    }
}

TEST_F(ScreenFakesTest, TemporaryNamesLieInTheBuildFolderAndFileChecksFollowTheScript) {
    IntfPtr<IBaseFuncs> F = BaseFuncs();
    String A, B;
    F->GetTempFileName(".~tmp", A);
    F->GetTempFileName("txt", B);
    EXPECT_NE(A, B);
    EXPECT_EQ(ExtractFilePath(A), fakes::TestTempDir() + "/");
    EXPECT_EQ(A.substr(A.size() - 5), ".~tmp");
    EXPECT_EQ(B.substr(B.size() - 4), ".txt");
    EXPECT_EQ(Funcs().TempFiles, (std::vector<String>{A, B}));
    EXPECT_TRUE(F->CanWriteFile(A));
    EXPECT_FALSE(F->CanWriteFile(fakes::TestTempDir() + "/no-such-folder/a.xls"));
    Funcs().FilesInUse.insert(A);
    EXPECT_TRUE(F->IsFileInUse(A));
    EXPECT_FALSE(F->CanWriteFile(A));
    EXPECT_TRUE(F->IsValidTaxpayerId("91310000MA1FL0XX2K"));
    EXPECT_FALSE(F->IsValidTaxpayerId(""));
    EXPECT_FALSE(F->IsValidTaxpayerId("9131-0000"));
    EXPECT_LT(F->CompareGHValues("9", "10"), 0);
    EXPECT_EQ(F->CompareSLValues("20", "20.00"), 0);
}
