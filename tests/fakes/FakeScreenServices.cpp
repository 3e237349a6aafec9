#include "FakeScreenServices.h"

#include <atomic>
#include <fstream>
#include <iterator>

#include "DateTime.h"
#include "Format.h"
#include "Gbk.h"
#include "SysUtils.h"
#include "Windows.h"

namespace fakes {

String TestTempDir() {
#ifdef TALVENOR_FAKES_TEMP_DIR
    String dir = TALVENOR_FAKES_TEMP_DIR;
#else
    String dir = "test-temp";
#endif
    ForceDirectories(dir);
    return dir;
}

size_t TCallLog::Count(const String& Prefix) const {
    size_t n = 0;
    for (const String& c : Calls)
        if (c.compare(0, Prefix.size(), Prefix) == 0) ++n;
    return n;
}

// ---------------------------------------------------------------------------

Integer TRecordingReportViewer::ShowText(const char* Text, const String& Buttons, const String& Title) {
    TShown s;
    s.Text = Text ? Text : "";
    s.Buttons = Buttons;
    s.Title = Title;
    Shown.push_back(s);
    Record("ShowText " + Title);
    return Result;
}

Integer TRecordingReportViewer::ShowFile(const String& FileName, const String& Buttons, const String& Title) {
    TShown s;
    s.IsFile = true;
    s.FileName = FileName;
    s.Buttons = Buttons;
    s.Title = Title;
    std::ifstream in(FileName, std::ios::binary);
    s.FileExisted = static_cast<bool>(in);
    if (in) {
        s.Bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        s.Text = GbkDecode(s.Bytes);
    }
    Shown.push_back(s);
    Record("ShowFile " + Title);
    return Result;
}

void TCountingProgress::Close() {
    ++Closed;
    Record("Close");
}

// ---------------------------------------------------------------------------

TScriptedUIService::TScriptedUIService()
    : Viewer(New<TRecordingReportViewer>()), Progress(New<TCountingProgress>()) {}

void TScriptedUIService::ShowMessage(const String& Text, const String& Detail) {
    Messages.push_back(Text);
    Details.push_back(Detail);
    Record("ShowMessage " + Text);
}

bool TScriptedUIService::Confirm(const String& Text, const String&) {
    Messages.push_back(Text);
    bool answer = DefaultConfirm;
    if (!ConfirmAnswers.empty()) {
        answer = ConfirmAnswers.front();
        ConfirmAnswers.pop_front();
    }
    Record("Confirm " + Text);
    return answer;
}

Integer TScriptedUIService::Ask(const String& Text, const String&) {
    Messages.push_back(Text);
    Integer answer = DefaultAsk;
    if (!AskAnswers.empty()) {
        answer = AskAnswers.front();
        AskAnswers.pop_front();
    }
    Record("Ask " + Text);
    return answer;
}

void TScriptedUIService::GetReportViewer(IntfPtr<IReportViewer>& Result) {
    Record("GetReportViewer");
    Result = Viewer;
}

void TScriptedUIService::GetProgress(IntfPtr<IProgress>& Result) {
    Record("GetProgress");
    Result = Progress;
}

// ---------------------------------------------------------------------------

namespace {

// Year and month of a period text: the first four digits and the one or two after.
bool PeriodYearMonth(const String& Period, int& Year, int& Month) {
    String digits;
    size_t i = 0;
    while (i < Period.size() && digits.size() < 4) {
        if (Period[i] >= '0' && Period[i] <= '9') digits += Period[i];
        ++i;
    }
    if (digits.size() != 4) return false;
    Year = std::stoi(digits);
    while (i < Period.size() && !(Period[i] >= '0' && Period[i] <= '9')) ++i;
    String m;
    while (i < Period.size() && m.size() < 2 && Period[i] >= '0' && Period[i] <= '9') m += Period[i++];
    if (m.empty()) return false;
    Month = std::stoi(m);
    return Year >= 1 && Month >= 1 && Month <= 12;
}

Integer CompareDecimal(const String& A, const String& B) {
    Currency a = StrToCurrDef(Trim(A), Currency()), b = StrToCurrDef(Trim(B), Currency());
    return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

void TScriptedBaseFuncs::SetParamValue(String& Params, const String& Key, const String& Value) {
    Record("SetParamValue " + Key + "=" + Value);
    if (Value.find_first_of(";=") != String::npos)
        throw Exception("参数值不能含有\";\"或\"=\"：" + Key + "=" + Value);
    Params += Key + "=" + Value + ";";
}

void TScriptedBaseFuncs::GetParamValue(const String& Params, const String& Key, String& Value) {
    Record("GetParamValue " + Key);
    Value.clear();
    size_t start = 0;
    while (start < Params.size()) {
        size_t end = Params.find(';', start);
        if (end == String::npos) end = Params.size();
        String pair = Params.substr(start, end - start);
        size_t eq = pair.find('=');
        if (eq != String::npos && SameText(pair.substr(0, eq), Key)) {
            Value = pair.substr(eq + 1);
            return;
        }
        start = end + 1;
    }
}

void TScriptedBaseFuncs::GetTempFileName(const String& Ext, String& FileName) {
    static std::atomic<int> counter{0};
    String ext = Ext.empty() || Ext[0] == '.' ? Ext : "." + Ext;
    FileName = TestTempDir() + "/report-" + std::to_string(GetCurrentProcessId()) + "-" +
               std::to_string(++counter) + ext;
    TempFiles.push_back(FileName);
    Record("GetTempFileName " + Ext);
}

void TScriptedBaseFuncs::FormatPeriod(const String& Period, const String& Format, String& Text) {
    Record("FormatPeriod " + Period + " " + Format);
    auto it = PeriodTexts.find(Period);
    if (it != PeriodTexts.end()) {
        Text = it->second;
        return;
    }
    int y = 0, m = 0;
    if (!PeriodYearMonth(Period, y, m)) {
        Text = Period;
        return;
    }
    Text = Format;
    char buf[8];
    std::snprintf(buf, sizeof buf, "%04d", y);
    for (size_t p; (p = Text.find("yyyy")) != String::npos;) Text.replace(p, 4, buf);
    std::snprintf(buf, sizeof buf, "%02d", m);
    for (size_t p; (p = Text.find("MM")) != String::npos;) Text.replace(p, 2, buf);
}

Integer TScriptedBaseFuncs::CheckResidentId(const String& Id, String& Msg) {
    Record("CheckResidentId " + Id);
    auto it = ResidentIdAnswers.find(Id);
    if (it == ResidentIdAnswers.end()) {
        Msg.clear();
        return 0;
    }
    Msg = it->second.second;
    return it->second.first;
}

bool TScriptedBaseFuncs::CheckIdNumber(const String& No) {
    Record("CheckIdNumber " + No);
    return InvalidIdNumbers.count(No) == 0;
}

Integer TScriptedBaseFuncs::CompareGHValues(const String& A, const String& B) {
    Record("CompareGHValues " + A + " " + B);
    return CompareDecimal(A, B);
}

Integer TScriptedBaseFuncs::CompareSLValues(const String& A, const String& B) {
    Record("CompareSLValues " + A + " " + B);
    return CompareDecimal(A, B);
}

TDateTime TScriptedBaseFuncs::PeriodStartDate(const String& Period) {
    Record("PeriodStartDate " + Period);
    int y = 0, m = 0;
    return PeriodYearMonth(Period, y, m) ? EncodeDate(Word(y), Word(m), 1) : TDateTime(0);
}

TDateTime TScriptedBaseFuncs::PeriodEndDate(const String& Period) {
    Record("PeriodEndDate " + Period);
    int y = 0, m = 0;
    return PeriodYearMonth(Period, y, m) ? EncodeDate(Word(y), Word(m), DaysInAMonth(Word(y), Word(m))) : TDateTime(0);
}

void TScriptedBaseFuncs::FormatAmount(Integer Decimals, Currency Value, String& Text) {
    Record("FormatAmount " + std::to_string(Decimals));
    Decimals = std::clamp<Integer>(Decimals, 0, 4);
    Text = FormatCurr(Decimals ? "#,##0." + String(size_t(Decimals), '0') : String("#,##0"), Value);
}

bool TScriptedBaseFuncs::IsFileInUse(const String& FileName) {
    Record("IsFileInUse " + FileName);
    return FilesInUse.count(FileName) > 0;
}

bool TScriptedBaseFuncs::CanWriteFile(const String& FileName) {
    Record("CanWriteFile " + FileName);
    if (FilesInUse.count(FileName) || RefusedFiles.count(FileName)) return false;
    String dir = ExtractFilePath(FileName);
    return dir.empty() || DirectoryExists(dir);
}

bool TScriptedBaseFuncs::IsValidTaxpayerId(const String& Id) {
    Record("IsValidTaxpayerId " + Id);
    if (Id.empty()) return false;
    for (char c : Id)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
    return true;
}

// ---------------------------------------------------------------------------

void TFakePeriodInfo::GetCurrentPeriod(String& Result) {
    Record("GetCurrentPeriod");
    Result = Period;
}

Integer TFakeFeedbackSettings::GetFeedbackWaitSeconds() {
    Record("GetFeedbackWaitSeconds");
    return WaitSeconds;
}

void TFakeFeedbackState::SetLastRequestTime(TDateTime Time) {
    RequestTimes.push_back(Time);
    Record("SetLastRequestTime");
}

void TFakeFormHostService::OpenFunction(intptr_t ParentForm, const String& FuncCode, const String& Params) {
    Opened.push_back({ParentForm, FuncCode, Params});
    Record("OpenFunction " + FuncCode + " " + Params);
}

void TFakeAppSettings::GetAppPath(String& Path) {
    Record("GetAppPath");
    Path = AppPath;
}

bool TFakeAppSettings::UseNgStyle() {
    Record("UseNgStyle");
    return NgStyle;
}

// ---------------------------------------------------------------------------

TScreenGlobalAccess::TScreenGlobalAccess()
    : UI(New<TScriptedUIService>()),
      Funcs(New<TScriptedBaseFuncs>()),
      FormHost(New<TFakeFormHostService>()),
      Context(New<TFakeContextService>()),
      Settings(New<TFakeAppSettings>()),
      Feedback(New<TFakeFeedbackSettings>()),
      State(New<TFakeFeedbackState>()),
      Period(New<TFakePeriodInfo>()) {}

void TScreenGlobalAccess::GetUIService(IntfPtr<IUIService>& Service) {
    Record("GetUIService");
    Service = UI;
}
void TScreenGlobalAccess::GetBaseFuncs(IntfPtr<IBaseFuncs>& Service) {
    Record("GetBaseFuncs");
    Service = Funcs;
}
void TScreenGlobalAccess::GetFormHostService(IntfPtr<IFormHostService>& Service) {
    Record("GetFormHostService");
    Service = FormHost;
}
void TScreenGlobalAccess::GetContextService(IntfPtr<IContextService>& Service) {
    Record("GetContextService");
    Service = Context;
}
void TScreenGlobalAccess::GetAppSettings(IntfPtr<IAppSettings>& Service) {
    Record("GetAppSettings");
    Service = Settings;
}
void TScreenGlobalAccess::GetFeedbackSettings(IntfPtr<IFeedbackSettings>& Service) {
    Record("GetFeedbackSettings");
    Service = Feedback;
}
void TScreenGlobalAccess::GetFeedbackState(IntfPtr<IFeedbackState>& Service) {
    Record("GetFeedbackState");
    Service = State;
}
void TScreenGlobalAccess::GetPeriodInfo(IntfPtr<IPeriodInfo>& Service) {
    Record("GetPeriodInfo");
    Service = Period;
}

}  // namespace fakes
