/*
 * Builds the framed texts by plain concatenation and hands them to the host's viewer. The builders
 * are layered and have no side effects: the rule and a count line go into the blocks, the blocks
 * into the delete, send and feedback texts. The Show functions pair one such text with its caption
 * and end in ShowReportText. Feedback alone has a second route, which rewrites the result's file
 * on disk and shows it through ShowResultInfo.
 */
#include "f_FramedReport.h"

#include "SysUtils.h"
#include "f_BaseFuncIntf.h"
#include "f_CommonIntf.h"
#include "f_ModuleUtils.h"
#include "f_UIIntf.h"
#include "f_ZDGXHLDeclareIntf.h"

namespace {
constexpr const char* CRLF = "\r\n";
constexpr const char* FiveBlanks = "     ";

String Count(Cardinal N) { return std::to_string(N); }
}  // namespace

// Constructed at start-up, so static initialisers of other units must not call the builders: the
// order of initialisation between units is not fixed.
const String ReportRule(51, '=');

String ReportTitleBlock(const String& Title) { return ReportRule + CRLF + Title + CRLF + ReportRule + CRLF; }

String ReportCountBlock(const String& CountLine, bool FinalCrlf) {
    String s = ReportRule + CRLF + CountLine + CRLF + ReportRule;
    if (FinalCrlf) s += CRLF;
    return s;
}

String ReportDeleteCountLine(Cardinal Selected, Cardinal Deleted) {
    // Selected 5 and Deleted 3 give "共选择[5]条信息，其中[3]条成功删除。"; the two counts are not checked
    // against each other.
    return "共选择[" + Count(Selected) + "]条信息，其中[" + Count(Deleted) + "]条成功删除。";
}

String ReportSendCountLine(TSendReportCounts Counts, Cardinal N, Cardinal Sent) {
    return String(Counts == TSendReportCounts::Chosen ? "共选择了[" : "共发送了[") + Count(N) +
           "]条数据，其中成功发送申报[" + Count(Sent) + "]条";
}

String ReportFeedbackCountLine(Cardinal N, Cardinal Fetched) {
    return "共选择了[" + Count(N) + "]条数据，其中反馈成功[" + Count(Fetched) + "]条";
}

String DeleteReportText(const String& Title, const String& RefusalLines, Cardinal Selected, Cardinal Deleted) {
    // Nothing is put between RefusalLines and the blanks: a last refusal without its CRLF would
    // run into them.
    return ReportTitleBlock(Title) + RefusalLines + FiveBlanks + CRLF + FiveBlanks + CRLF +
           ReportCountBlock(ReportDeleteCountLine(Selected, Deleted), false);
}

String SendReportText(TSendReportCounts Counts, const String& ResultLines, Cardinal N, Cardinal Sent) {
    return ReportTitleBlock(ReportSendTitle) + ResultLines + ReportCountBlock(ReportSendCountLine(Counts, N, Sent), true);
}

String FeedbackReportText(const String& NoFeedbackLines, const String& ManagerText, Cardinal N, Cardinal Fetched) {
    // With both texts empty, two empty lines remain between the title block and the count block.
    return ReportTitleBlock(ReportFeedbackTitle) + NoFeedbackLines + CRLF + ManagerText + CRLF +
           ReportCountBlock(ReportFeedbackCountLine(N, Fetched), false);
}

String FeedbackDetailsText(const String& PeriodText, const String& DeclareFeedback, const String& DeductFeedback) {
    String s = String("\"获取反馈\"操作完成。") + CRLF + "【上市公司股息红利申报】" + CRLF + String(51, '-') + CRLF +
               "申报反馈信息如下：所得月份: " + PeriodText + CRLF + "申报反馈信息：" +
               (DeclareFeedback.empty() ? String("申报处理中") : DeclareFeedback) + CRLF;
    if (!DeductFeedback.empty()) s += "扣款反馈信息：" + DeductFeedback + CRLF;
    return s;
}

bool ShowReportText(const String& Text, const String& Caption) {
    IntfPtr<IUIService> UI = UIService();
    if (!UI) return false;
    IntfPtr<IReportViewer> Viewer;
    UI->GetReportViewer(Viewer);
    if (!Viewer) return false;
    Viewer->ShowText(Text.c_str(), "关闭", Caption);
    return true;
}

bool ShowDeleteReport(const String& Title, const String& RefusalLines, Cardinal Selected, Cardinal Deleted) {
    return ShowReportText(DeleteReportText(Title, RefusalLines, Selected, Deleted), ReportDeleteCaption);
}

bool ShowSendReport(TSendReportCounts Counts, const String& ResultLines, Cardinal N, Cardinal Sent) {
    return ShowReportText(SendReportText(Counts, ResultLines, N, Sent), ReportSendCaption);
}

bool ShowFeedbackReport(const String& NoFeedbackLines, IResultInfo* LastResult, Cardinal N, Cardinal Fetched) {
    String ManagerText;
    // Read before the kind is known, since both routes need it: as the report's body or as a path.
    if (LastResult) LastResult->GetText(ManagerText);
    // The nil test stands first so that GetKind is not called on a nil result.
    if (!LastResult || LastResult->GetKind() != ResultKindReportFile)
        return ShowReportText(FeedbackReportText(NoFeedbackLines, ManagerText, N, Fetched), ReportFeedbackCaption);

    // The manager's text is the path of its report file.
    const String Path = ManagerText;
    String Content;
    try {
        Content = LoadStringFromFile(Path);
    } catch (Exception& E) {
        DeleteFile(Path);
        return ShowReportText(FeedbackReportText(NoFeedbackLines, "读取反馈结果文件失败：" + E.Message, N, Fetched),
                              ReportFeedbackCaption);
    }
    // Built in full before the file is touched: a failed write may destroy the content, and the
    // fallback below then shows this copy.
    String Text = FeedbackReportText(NoFeedbackLines, Content, N, Fetched);
    try {
        // Written back under the same path because LastResult still names it.
        SaveStringToFile(Text, Path);
    } catch (Exception&) {
        // What the file held is in Text: show that, and leave no half-written file.
        DeleteFile(Path);
        return ShowReportText(Text, ReportFeedbackCaption);
    }
    // Gets LastResult, not Text: the framed report reaches the user only through the file just
    // rewritten.
    ShowResultInfo(ReportFeedbackCaption, LastResult, "关闭");
    return true;
}

bool ShowFeedbackDetails(IZDGXHLDeclareInfo* Info) {
    if (!Info) return false;
    String Period = Info->GetPeriod(), PeriodText = Period;
    if (IntfPtr<IBaseFuncs> Funcs = BaseFuncs()) Funcs->FormatPeriod(Period, "yyyy年MM月", PeriodText);
    return ShowReportText(FeedbackDetailsText(PeriodText, Info->GetDeclareFeedback(), Info->GetDeductFeedback()),
                          ReportFeedbackCaption);
}
