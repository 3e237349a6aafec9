// The framed result reports byte for byte (every variant and its ends), how they reach
// the report viewer, and the get-feedback report's file route: the manager's GBK report
// file ends up holding the framed text, is shown once and is gone.
#include <filesystem>
#include <fstream>

#include "Gbk.h"
#include "ScreenTest.h"
#include "SysUtils.h"
#include "f_FramedReport.h"
#include "f_ModuleUtils.h"
#include "f_ZDGXHLDeclareIntf.h"

namespace {

// Written out, not built the way the unit builds it.
const String R = "===================================================";
const String N = "\r\n";

// A declaration record with constant answers, apart from the three strings a test sets before it
// shows the details.
class TDeclareInfo : public TInterfacedObjectT<IZDGXHLDeclareInfo> {
public:
    String Period, DeclareFeedback, DeductFeedback;
    String GetZGSWJGMC() override { return "国家税务总局上海市税务局"; }
    bool GetSFHGT() override { return false; }
    String GetDeclareNo() override { return "SB001"; }
    Integer GetCompanyCount() override { return 1; }
    String GetPeriod() override { return Period; }
    Currency GetIncomeTotal() override { return Currency(); }
    Currency GetTaxPayable() override { return Currency(); }
    Currency GetTaxPaid() override { return Currency(); }
    TDateTime GetLastSendTime() override { return TDateTime(0); }
    Integer GetDeclareState() override { return 3; }
    String GetDeclareFeedback() override { return DeclareFeedback; }
    Integer GetDeductState() override { return 0; }
    String GetDeductFeedback() override { return DeductFeedback; }
    Integer GetVoidState() override { return 0; }
    String GetStateText() override { return String(); }
    // Clears the caller's pointer, so this record has no last result to offer.
    void GetLastResult(IntfPtr<IResultInfo>& Result) override { Result = nullptr; }
    Integer GetSendState() override { return 2; }
    bool NeedsDeclare() override { return false; }
    bool NeedsFeedback() override { return false; }
    bool CanAmend() override { return false; }
    bool CanVoid() override { return false; }
};

// Sorted because a directory iterator promises no order, and two listings are compared as whole
// vectors. Subdirectories are not entered.
std::vector<String> FilesIn(const String& Dir) {
    std::vector<String> out;
    for (auto& e : std::filesystem::directory_iterator(Dir)) out.push_back(e.path().string());
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

// Adds nothing to ScreenTest; it gives these tests a suite name of their own, with the fake host
// set up and undone around each.
class FramedReportTest : public ScreenTest {};

TEST_F(FramedReportTest, EveryVariantByteForByte) {
    // Checks the hand-written rule first, since nearly every expected text below is built from it.
    ASSERT_EQ(R.size(), 51u);
    EXPECT_EQ(ReportRule, R);
    struct TCase {
        const char* Name;
        // Text comes from the function under test as the table is filled, Expected from literals.
        String Text, Expected;
    } Cases[] = {
        {"delete, report page, no refusal lines", DeleteReportText(ReportDeleteTitle, "", 3, 3),
         R + N + "上市公司股息红利扣缴报告表 删除信息：" + N + R + N + "     " + N + "     " + N + R + N +
             "共选择[3]条信息，其中[3]条成功删除。" + N + R},
        {"delete, details page, refusal lines", DeleteReportText(ReportDetailDeleteTitle, "甲数据已申报，不可删除。\r\n乙\r\n", 12, 10),
         R + N + "上市公司股息红利所得股民明细 删除信息：" + N + R + N + "甲数据已申报，不可删除。" + N + "乙" + N + "     " + N +
             "     " + N + R + N + "共选择[12]条信息，其中[10]条成功删除。" + N + R},
        {"delete, nothing deleted", DeleteReportText(ReportDeleteTitle, "", 0, 0),
         R + N + "上市公司股息红利扣缴报告表 删除信息：" + N + R + N + "     " + N + "     " + N + R + N +
             "共选择[0]条信息，其中[0]条成功删除。" + N + R},
        {"send, feedback page", SendReportText(TSendReportCounts::Chosen, "申报编号[1]、主管税务机关[甲]发送申报成功。\r\n", 3, 1),
         R + N + "发送申报结果信息" + N + R + N + "申报编号[1]、主管税务机关[甲]发送申报成功。" + N + R + N +
             "共选择了[3]条数据，其中成功发送申报[1]条" + N + R + N},
        {"send, summary page, nothing sent", SendReportText(TSendReportCounts::Sent, "", 0, 0),
         R + N + "发送申报结果信息" + N + R + N + R + N + "共发送了[0]条数据，其中成功发送申报[0]条" + N + R + N},
        {"send, a failed line without its own line break",
         SendReportText(TSendReportCounts::Chosen, "申报编号[2]、主管税务机关[乙]发送申报失败。网络不通", 1, 0),
         R + N + "发送申报结果信息" + N + R + N + "申报编号[2]、主管税务机关[乙]发送申报失败。网络不通" + R + N +
             "共选择了[1]条数据，其中成功发送申报[0]条" + N + R + N},
        {"feedback, nothing at all", FeedbackReportText("", "", 0, 0),
         R + N + "获取反馈结果信息" + N + R + N + N + N + R + N + "共选择了[0]条数据，其中反馈成功[0]条" + N + R},
        {"feedback, lines and the manager's text",
         FeedbackReportText("主管税务机关[甲]数据无需获取反馈。\r\n", "申报成功\r\n扣款成功", 2, 1),
         R + N + "获取反馈结果信息" + N + R + N + "主管税务机关[甲]数据无需获取反馈。" + N + N + "申报成功" + N + "扣款成功" + N + R +
             N + "共选择了[2]条数据，其中反馈成功[1]条" + N + R},
        {"details with deduction", FeedbackDetailsText("2016年01月", "申报成功", "扣款成功"),
         "\"获取反馈\"操作完成。" + N + "【上市公司股息红利申报】" + N + String(51, '-') + N + "申报反馈信息如下：所得月份: 2016年01月" + N +
             "申报反馈信息：申报成功" + N + "扣款反馈信息：扣款成功" + N},
        {"details, no feedback yet, no deduction", FeedbackDetailsText("2016年01月", "", ""),
         "\"获取反馈\"操作完成。" + N + "【上市公司股息红利申报】" + N + "---------------------------------------------------" + N +
             "申报反馈信息如下：所得月份: 2016年01月" + N + "申报反馈信息：申报处理中" + N},
        {"count blocks", ReportCountBlock("x", false) + "|" + ReportCountBlock("y", true),
         R + N + "x" + N + R + "|" + R + N + "y" + N + R + N},
        {"large counts in plain decimal", String(ReportDeleteCountLine(4294967295u, 1000000u)),
         "共选择[4294967295]条信息，其中[1000000]条成功删除。"},
    };
    // The variants differ in their ends: the delete and feedback reports stop at the last rule,
    // the send report adds a line break after it. A delete report has two lines of five blanks
    // even without refusals. The send report puts no break of its own after the caller's lines, so
    // a line that lacks one is followed directly by the rule. In the details an empty declaration
    // feedback reads as still in progress, and an empty deduction feedback drops its line.
    // 4294967295 is the largest 32-bit unsigned value and must show neither a sign nor separators.
    for (const TCase& c : Cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Text, c.Expected);
    }
}

TEST_F(FramedReportTest, EachReportGoesToAViewerObtainedAnewWithItsTitle) {
    EXPECT_TRUE(ShowDeleteReport(ReportDetailDeleteTitle, "", 2, 2));
    EXPECT_TRUE(ShowSendReport(TSendReportCounts::Sent, "", 1, 0));
    IntfPtr<fakes::TFakeResultInfo> Result(New<fakes::TFakeResultInfo>());
    // With kind 1 the info is the feedback text itself, whereas ResultKindReportFile makes it a
    // file name.
    Result->SetInfo(1, "申报成功");
    EXPECT_TRUE(ShowFeedbackReport("", Result.get(), 1, 1));
    // Without a result object the manager's part of the report is empty.
    EXPECT_TRUE(ShowFeedbackReport("主管税务机关[甲]数据无需获取反馈。\r\n", nullptr, 1, 0));
    // The loop below indexes four entries, so a shorter list has to end the test here.
    ASSERT_EQ(Viewer().Shown.size(), 4u);
    const char* Titles[] = {"删除结果", "申报结果", "反馈结果", "反馈结果"};
    // The builders may be used for the expected texts here because the test above pins their
    // bytes.
    const String Texts[] = {DeleteReportText(ReportDetailDeleteTitle, "", 2, 2), SendReportText(TSendReportCounts::Sent, "", 1, 0),
                            FeedbackReportText("", "申报成功", 1, 1),
                            FeedbackReportText("主管税务机关[甲]数据无需获取反馈。\r\n", "", 1, 0)};
    for (size_t i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(Viewer().Shown[i].IsFile);
        EXPECT_EQ(Viewer().Shown[i].Text, Texts[i]);
        EXPECT_EQ(Viewer().Shown[i].Buttons, "关闭");
        EXPECT_EQ(Viewer().Shown[i].Title, Titles[i]);
    }
    // One request for each report shows that no viewer is kept from one report to the next.
    EXPECT_EQ(UI().Count("GetReportViewer"), 4u);
    EXPECT_TRUE(UI().Messages.empty());
}

TEST_F(FramedReportTest, WithoutUIServiceOrViewerNothingIsShownAndNothingBreaks) {
    // The viewer goes first, while the UI service that holds it is still there. Once Access->UI is
    // null, UI() and Viewer() must not be called, as both dereference it.
    Access->UI->Viewer = nullptr;
    EXPECT_FALSE(ShowDeleteReport(ReportDeleteTitle, "", 1, 1));
    Access->UI = nullptr;
    EXPECT_FALSE(ShowSendReport(TSendReportCounts::Chosen, "", 1, 1));
    IntfPtr<fakes::TFakeResultInfo> Result(New<fakes::TFakeResultInfo>());
    EXPECT_FALSE(ShowFeedbackReport("", Result.get(), 0, 0));
    IntfPtr<TDeclareInfo> Info(New<TDeclareInfo>());
    EXPECT_FALSE(ShowFeedbackDetails(Info.get()));
    EXPECT_FALSE(ShowFeedbackDetails(nullptr));
}

TEST_F(FramedReportTest, AManagerReportFileEndsUpFramedIsShownOnceAndIsGone) {
    String Dir = fakes::TestTempDir();
    String File;
    // The name comes back through the second argument and has to be known before the file is saved
    // and handed to the result.
    Funcs().GetTempFileName(".txt", File);
    // The manager writes GBK; one character of the page's lines has no GBK form.
    const String Manager = "申报编号[1]、主管税务机关[甲]申报成功\r\n申报编号[2]、主管税务机关[乙]申报失败";
    SaveStringToFile(Manager, File);  // as GBK
    // Listed after the save, so the manager's file is part of it and can be taken out of the
    // expected list below.
    std::vector<String> Before = FilesIn(Dir);
    IntfPtr<fakes::TFakeResultInfo> Result(New<fakes::TFakeResultInfo>());
    // This kind sends the report down the file route: the file is read, framed and shown as a
    // file.
    Result->SetInfo(ResultKindReportFile, File);
    const String Lines = "主管税务机关[丙😀]数据无需获取反馈。\r\n";
    EXPECT_TRUE(ShowFeedbackReport(Lines, Result.get(), 3, 2));

    ASSERT_EQ(Viewer().Shown.size(), 1u);
    // The viewer's record is all there is to check, since the file itself is gone by now.
    // FileExisted and Bytes tell what was on disk when it was shown.
    const auto& S = Viewer().Shown[0];
    EXPECT_TRUE(S.IsFile);
    // The same path as the manager's, so the framed text replaced the contents and did not go to a
    // second file.
    EXPECT_EQ(S.FileName, File);
    EXPECT_TRUE(S.FileExisted);
    EXPECT_EQ(S.Title, "反馈结果");
    EXPECT_EQ(S.Buttons, "关闭");
    const String Framed = FeedbackReportText(Lines, Manager, 3, 2);
    // Written back as GBK: what GBK lacks becomes "?".
    EXPECT_EQ(S.Bytes, GbkEncodeLossy(Framed));
    // The text has "?" where the emoji stood, while the manager's own lines come through
    // unchanged.
    EXPECT_EQ(S.Text, FeedbackReportText("主管税务机关[丙?]数据无需获取反馈。\r\n", Manager, 3, 2));
    // Shown once, deleted after, no copy left behind.
    EXPECT_FALSE(FileExists(File));
    std::vector<String> After = FilesIn(Dir);
    std::vector<String> Expected = Before;
    // Only the manager's file may be missing afterwards. A leftover working copy would make the
    // lists differ.
    Expected.erase(std::remove(Expected.begin(), Expected.end(), File), Expected.end());
    EXPECT_EQ(After, Expected);
}

TEST_F(FramedReportTest, AReportFileThatCannotBeReadIsReportedInsideTheFramedText) {
    String File;
    Funcs().GetTempFileName(".txt", File);  // never written
    IntfPtr<fakes::TFakeResultInfo> Result(New<fakes::TFakeResultInfo>());
    Result->SetInfo(ResultKindReportFile, File);
    // A failed read still counts as shown: the report falls back to plain text, with the error in
    // the place of the manager's text.
    EXPECT_TRUE(ShowFeedbackReport("", Result.get(), 1, 1));
    ASSERT_EQ(Viewer().Shown.size(), 1u);
    const auto& S = Viewer().Shown[0];
    EXPECT_FALSE(S.IsFile);
    EXPECT_EQ(S.Title, "反馈结果");
    // The page's lines are empty, so the blank line that follows them comes right before the error
    // message.
    const String Head = R + N + "获取反馈结果信息" + N + R + N + N + "读取反馈结果文件失败：";
    EXPECT_EQ(S.Text.substr(0, Head.size()), Head);
    // The wording of the reason is left open; only the file's path has to appear in it.
    EXPECT_NE(S.Text.find(File), String::npos) << S.Text;
    const String Tail = N + R + N + "共选择了[1]条数据，其中反馈成功[1]条" + N + R;
    // Guards the subtraction below. The sizes are unsigned, so a text shorter than Tail would wrap
    // to a huge offset and substr would throw.
    ASSERT_GE(S.Text.size(), Tail.size());
    EXPECT_EQ(S.Text.substr(S.Text.size() - Tail.size()), Tail);
    EXPECT_FALSE(FileExists(File));
}

TEST_F(FramedReportTest, FeedbackDetailsTakeThePeriodAsTheHostFormatsIt) {
    IntfPtr<TDeclareInfo> Info(New<TDeclareInfo>());
    Info->Period = "201601";
    Info->DeclareFeedback = "申报成功";
    EXPECT_TRUE(ShowFeedbackDetails(Info.get()));
    // A text that the pages could not have formatted themselves proves that the period is taken
    // from the host's service.
    Funcs().PeriodTexts["201602"] = "二〇一六年二月";
    Info->Period = "201602";
    // DeclareFeedback is not set again, so the second and third reports repeat it. The deduction
    // text appears from the second report on.
    Info->DeductFeedback = "扣款成功";
    EXPECT_TRUE(ShowFeedbackDetails(Info.get()));
    // Without the utility service the period's own text stands.
    Access->Funcs = nullptr;
    // With no service to format it, 201603 is expected unchanged in the report.
    Info->Period = "201603";
    EXPECT_TRUE(ShowFeedbackDetails(Info.get()));
    ASSERT_EQ(Viewer().Shown.size(), 3u);
    // The first report expects an empty deduction text because it was shown before that field was
    // set.
    EXPECT_EQ(Viewer().Shown[0].Text, FeedbackDetailsText("2016年01月", "申报成功", ""));
    EXPECT_EQ(Viewer().Shown[1].Text, FeedbackDetailsText("二〇一六年二月", "申报成功", "扣款成功"));
    EXPECT_EQ(Viewer().Shown[2].Text, FeedbackDetailsText("201603", "申报成功", "扣款成功"));
    for (const auto& S : Viewer().Shown) {
        EXPECT_EQ(S.Title, "反馈结果");
        EXPECT_EQ(S.Buttons, "关闭");
    }
}
