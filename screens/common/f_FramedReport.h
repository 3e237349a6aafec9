// The framed result reports of the screens: plain-text reports in the host's report
// viewer that end the delete commands of the report and details pages and the send
// and get-feedback commands of the declaration pages, plus the feedback details of one
// declaration. Every report looks the same: a title block between rule lines of
// exactly 51 "=", the caller's result lines, then a count block between rule lines.
// The caller decides the result lines and the two counts; this unit everything around
// them, byte for byte, and how the report reaches the viewer.
//
// Texts are UTF-8 here; a report file of the declaration manager (result kind 2) is
// GBK on disk, read and rewritten through the module's text-file helpers.
#pragma once

#include "System.h"

struct IResultInfo;
struct IZDGXHLDeclareInfo;

// 51 "=", without a line break.
extern const String ReportRule;

inline constexpr const char* ReportDeleteTitle = "上市公司股息红利扣缴报告表 删除信息：";
inline constexpr const char* ReportDetailDeleteTitle = "上市公司股息红利所得股民明细 删除信息：";
inline constexpr const char* ReportSendTitle = "发送申报结果信息";
inline constexpr const char* ReportFeedbackTitle = "获取反馈结果信息";

// The viewer's titles of the reports.
inline constexpr const char* ReportDeleteCaption = "删除结果";
inline constexpr const char* ReportSendCaption = "申报结果";
inline constexpr const char* ReportFeedbackCaption = "反馈结果";

// Rule, CRLF, Title, CRLF, rule, CRLF.
String ReportTitleBlock(const String& Title);
// Rule, CRLF, CountLine, CRLF, rule, and a CRLF after it when FinalCrlf.
String ReportCountBlock(const String& CountLine, bool FinalCrlf);

// Whose count line a send report carries: the feedback page counts the ticked rows
// (共选择了), the summary page the declarations it sent (共发送了).
enum class TSendReportCounts { Chosen, Sent };

String ReportDeleteCountLine(Cardinal Selected, Cardinal Deleted);
String ReportSendCountLine(TSendReportCounts Counts, Cardinal N, Cardinal Sent);
String ReportFeedbackCountLine(Cardinal N, Cardinal Fetched);

// Title block, RefusalLines (each ending in CRLF, possibly none), two lines of five
// blanks, the count block; ends with the last "=".
String DeleteReportText(const String& Title, const String& RefusalLines, Cardinal Selected, Cardinal Deleted);
// Title block, ResultLines, the count block and a final CRLF.
String SendReportText(TSendReportCounts Counts, const String& ResultLines, Cardinal N, Cardinal Sent);
// Title block, NoFeedbackLines, CRLF, ManagerText, CRLF, the count block; ends with the
// last "=". The CRLF pair stands also around an empty ManagerText.
String FeedbackReportText(const String& NoFeedbackLines, const String& ManagerText, Cardinal N, Cardinal Fetched);
// The unframed details of one declaration: the operation line, the business line, 51
// "-", the period line, the feedback line ("申报处理中" for an empty feedback) and the
// deduction line only when its text is not empty; each line ends with CRLF.
String FeedbackDetailsText(const String& PeriodText, const String& DeclareFeedback, const String& DeductFeedback);

// ShowText(Text, "关闭", Caption) on a viewer obtained anew from the UI service. False
// when there is no UI service or no viewer (nothing shown).
bool ShowReportText(const String& Text, const String& Caption);
bool ShowDeleteReport(const String& Title, const String& RefusalLines, Cardinal Selected, Cardinal Deleted);
bool ShowSendReport(TSendReportCounts Counts, const String& ResultLines, Cardinal N, Cardinal Sent);
// The manager's report text is LastResult's text, or for kind 2 the content of the file
// it names. That file then holds the framed report and is shown once and deleted
// (ShowResultInfo). A file that cannot be read is reported inside the framed text,
// shown directly; a file that cannot be rewritten is deleted and the framed text shown
// directly: no second copy is left behind either way. A nil LastResult counts as an
// empty text. True once the report went to the viewer (for the file route: to
// ShowResultInfo).
bool ShowFeedbackReport(const String& NoFeedbackLines, IResultInfo* LastResult, Cardinal N, Cardinal Fetched);
// The details of Info with its period formatted "yyyy年MM月" by the host (its own text
// without the utility service). False for a nil Info.
bool ShowFeedbackDetails(IZDGXHLDeclareInfo* Info);
