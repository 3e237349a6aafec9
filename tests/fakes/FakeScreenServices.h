// Recording, scriptable fakes of the host services the screens use: the UI service
// (messages, queued Confirm and Ask answers, a report viewer that keeps what it was
// shown, a progress object counting Close), the utility service IBaseFuncs (parameter
// texts, periods, amounts, temporary files in the build folder, file checks), the
// period, feedback and form-host services, and the global access that hands them out.
// Every fake keeps its calls as short texts in Calls; a test may set OnCall to look at
// each call as it happens or to throw from it (a failing host). Registered as the
// global access service (tests/screens/ScreenTest.h), TScreenGlobalAccess is what the
// module's accessors (UIService(), BaseFuncs()...) reach; each service may be set to nil.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <set>
#include <vector>

#include "Fakes.h"
#include "f_BaseFuncIntf.h"
#include "f_UIIntf.h"

namespace fakes {

// A folder in the build tree for the tests' temporary files (made on first use).
String TestTempDir();

// What each fake shares: the recorded calls and the hook.
struct TCallLog {
    std::vector<String> Calls;
    // Runs for every call after it is recorded; may throw to script a failure.
    std::function<void(const String& Call)> OnCall;
    void Record(const String& Call) {
        Calls.push_back(Call);
        if (OnCall) OnCall(Call);
    }
    size_t Count(const String& Prefix) const;
};

class TRecordingReportViewer : public TInterfacedObjectT<IReportViewer>, public TCallLog {
public:
    struct TShown {
        bool IsFile = false;
        String Text;      // ShowText's text; for ShowFile the file's content as UTF-8 (read as GBK)
        String Bytes;     // ShowFile: the file's bytes as they were
        String FileName;  // ShowFile only
        bool FileExisted = false;
        String Buttons;
        String Title;
    };
    std::vector<TShown> Shown;
    Integer Result = 1;  // the pressed button's number

    Integer ShowText(const char* Text, const String& Buttons, const String& Title) override;
    Integer ShowFile(const String& FileName, const String& Buttons, const String& Title) override;
};

class TCountingProgress : public TInterfacedObjectT<IProgress>, public TCallLog {
public:
    int Closed = 0;
    void Close() override;
};

class TScriptedUIService : public TInterfacedObjectT<IUIService>, public TCallLog {
public:
    TScriptedUIService();

    // Every message, confirmation and question text, in order.
    std::vector<String> Messages;
    // The details of the messages (ShowMessage only), in order.
    std::vector<String> Details;
    // Answers taken one a call; when the queue is empty the default answers.
    std::deque<bool> ConfirmAnswers;
    bool DefaultConfirm = true;
    std::deque<Integer> AskAnswers;  // 2: declined or closed unanswered
    Integer DefaultAsk = 1;
    // Nil: the UI service gives no viewer or no progress.
    IntfPtr<TRecordingReportViewer> Viewer;
    IntfPtr<TCountingProgress> Progress;

    void ShowMessage(const String& Text, const String& Detail) override;
    bool Confirm(const String& Text, const String& Detail) override;
    Integer Ask(const String& Text, const String& Detail) override;
    void GetReportViewer(IntfPtr<IReportViewer>& Result) override;
    void GetProgress(IntfPtr<IProgress>& Result) override;
};

class TScriptedBaseFuncs : public TInterfacedObjectT<IBaseFuncs>, public TCallLog {
public:
    // FormatPeriod: a scripted text for a period wins; otherwise "yyyy" and "MM" of the
    // pattern take the period's year and month ("201601", "2016-01", "2016.1"...); a
    // period without them is given back unchanged.
    std::map<String, String> PeriodTexts;
    // CheckResidentId: scripted answers by id, else 0 (valid) with an empty message.
    std::map<String, std::pair<Integer, String>> ResidentIdAnswers;
    std::set<String> InvalidIdNumbers;  // CheckIdNumber false for these
    std::set<String> FilesInUse;        // IsFileInUse true; CanWriteFile false
    std::set<String> RefusedFiles;      // CanWriteFile false
    // Names GetTempFileName gave, in order (the files are not created).
    std::vector<String> TempFiles;

    // Appends "Key=Value;"; a value holding ";" or "=" raises and leaves Params alone.
    void SetParamValue(String& Params, const String& Key, const String& Value) override;
    // The value of the first "Key=" (letter case ignored), empty when it is missing.
    void GetParamValue(const String& Params, const String& Key, String& Value) override;
    // A new name in TestTempDir() ending in Ext (a leading "." added when missing).
    void GetTempFileName(const String& Ext, String& FileName) override;
    void FormatPeriod(const String& Period, const String& Format, String& Text) override;
    Integer CheckResidentId(const String& Id, String& Msg) override;
    bool CheckIdNumber(const String& No) override;
    // Numeric order of decimal texts (a text that is no number counts 0).
    Integer CompareGHValues(const String& A, const String& B) override;
    Integer CompareSLValues(const String& A, const String& B) override;
    // The first and the last day of the period's month; 0 for a period without one.
    TDateTime PeriodStartDate(const String& Period) override;
    TDateTime PeriodEndDate(const String& Period) override;
    // Grouped by thousands with Decimals places (0 to 4), halves away from zero.
    void FormatAmount(Integer Decimals, Currency Value, String& Text) override;
    bool IsFileInUse(const String& FileName) override;
    // False for a file in use or refused, and for a file whose folder is missing.
    bool CanWriteFile(const String& FileName) override;
    // ASCII letters and digits, at least one.
    bool IsValidTaxpayerId(const String& Id) override;
};

class TFakePeriodInfo : public TInterfacedObjectT<IPeriodInfo>, public TCallLog {
public:
    String Period = "201601";
    void GetCurrentPeriod(String& Result) override;
};

class TFakeFeedbackSettings : public TInterfacedObjectT<IFeedbackSettings>, public TCallLog {
public:
    Integer WaitSeconds = 5;
    Integer GetFeedbackWaitSeconds() override;
};

class TFakeFeedbackState : public TInterfacedObjectT<IFeedbackState>, public TCallLog {
public:
    std::vector<TDateTime> RequestTimes;
    void SetLastRequestTime(TDateTime Time) override;
};

class TFakeFormHostService : public TInterfacedObjectT<IFormHostService>, public TCallLog {
public:
    struct TOpened {
        intptr_t Parent;
        String FuncCode, Params;
    };
    std::vector<TOpened> Opened;
    void OpenFunction(intptr_t ParentForm, const String& FuncCode, const String& Params) override;
};

class TFakeAppSettings : public TInterfacedObjectT<IAppSettings>, public TCallLog {
public:
    String AppPath;
    bool NgStyle = false;
    void GetAppPath(String& Path) override;
    bool UseNgStyle() override;
};

// Hands out the services it holds; each may be nil.
class TScreenGlobalAccess : public TInterfacedObjectT<IGlobalAccess>, public TCallLog {
public:
    TScreenGlobalAccess();  // every service made

    IntfPtr<TScriptedUIService> UI;
    IntfPtr<TScriptedBaseFuncs> Funcs;
    IntfPtr<TFakeFormHostService> FormHost;
    IntfPtr<IContextService> Context;
    IntfPtr<TFakeAppSettings> Settings;
    IntfPtr<TFakeFeedbackSettings> Feedback;
    IntfPtr<TFakeFeedbackState> State;
    IntfPtr<TFakePeriodInfo> Period;

    void GetUIService(IntfPtr<IUIService>& Service) override;
    void GetBaseFuncs(IntfPtr<IBaseFuncs>& Service) override;
    void GetFormHostService(IntfPtr<IFormHostService>& Service) override;
    void GetContextService(IntfPtr<IContextService>& Service) override;
    void GetAppSettings(IntfPtr<IAppSettings>& Service) override;
    void GetFeedbackSettings(IntfPtr<IFeedbackSettings>& Service) override;
    void GetFeedbackState(IntfPtr<IFeedbackState>& Service) override;
    void GetPeriodInfo(IntfPtr<IPeriodInfo>& Service) override;
};

}  // namespace fakes
