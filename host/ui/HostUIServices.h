// The host's user-interface services over its own windows: IUIService (message,
// confirmation, question, report viewer, progress), the progress object of long
// operations, the balloon behind the host library's balloon calls, and
// IFormHostService, which hands function openings to the main window.
//
// Every dialog first takes an answer queued with QueueAnswer (tests and scripted
// runs); under the manual clock with nothing queued at all, OnUnanswered hears the
// dialog's text and the dialog gives its closing answer instead of waiting.
#pragma once

#include <deque>
#include <functional>
#include <vector>

#include "System.h"
#include "f_UIIntf.h"

class TForm;
class TfrmHostProgress;
class TfrmHostBalloon;

// What the host's own managers call on the progress object they are handed.
struct IHostProgress : IInterface {
    TALVENOR_INTERFACE(IHostProgress, IInterface, "{7D0C52E1-3B8A-4F64-9E2B-5A61C0D4E7F3}")
    // Text under the title; Max <= 0: the end is not known.
    virtual void Step(const String& Text, Integer Position, Integer Max) = 0;
};

// One dialog as it was shown.
struct THostDialogRecord {
    String Kind;  // "message", "confirm", "ask", "report", "choose"
    String Text;
    String Detail;
    String Buttons;
    String Title;
    Integer Answer = 0;
};

class TUIService;

// The progress display of one operation: the window appears when the operation has
// run DelayMs, is repainted at most every RepaintMs, and goes with Close, with the
// end of the operation (the last reference) or with the host's CloseSplash.
class THostProgress : public TInterfacedObjectT<IProgress, IHostProgress> {
public:
    static constexpr uint64_t DelayMs = 300;
    static constexpr uint64_t RepaintMs = 100;

    explicit THostProgress(TUIService* Owner);
    ~THostProgress() override;

    void Close() override;
    void Step(const String& Text, Integer Position, Integer Max) override;
    bool GetClosed() const { return FClosed; }
    void Detach() { FOwner = nullptr; }

private:
    TUIService* FOwner;
    uint64_t FStart;
    uint64_t FLastPaint = 0;
    bool FPainted = false;
    bool FClosed = false;
};

class TUIService : public TInterfacedObjectT<IUIService, IReportViewer> {
public:
    TUIService();
    ~TUIService() override;

    void ShowMessage(const String& Text, const String& Detail) override;
    bool Confirm(const String& Text, const String& Detail) override;
    Integer Ask(const String& Text, const String& Detail) override;
    void GetReportViewer(IntfPtr<IReportViewer>& Viewer) override;
    void GetProgress(IntfPtr<IProgress>& Progress) override;

    // The report viewer. Buttons: captions separated by ";". The 1-based number of
    // the pressed button, 0 when the window was closed.
    Integer ShowText(const char* Text, const String& Buttons, const String& Title) override;
    // The file's text: GBK, or UTF-8 after a byte-order mark. A file that cannot be
    // read is reported in a message box and gives 0.
    Integer ShowFile(const String& FileName, const String& Buttons, const String& Title) override;

    // Chooses one of Items; its index, or -1 when cancelled.
    Integer Choose(const String& Title, const String& Prompt, const std::vector<String>& Items);

    // The next dialog's answer: message any; confirmation 1 agrees, anything else
    // declines; question and report viewer the number they give; chooser the index.
    void QueueAnswer(Integer Answer) { FAnswers.push_back(Answer); }
    size_t QueuedAnswers() const { return FAnswers.size(); }
    void ClearAnswers() { FAnswers.clear(); }
    const std::vector<THostDialogRecord>& GetShown() const { return FShown; }
    std::function<void(const THostDialogRecord&)> OnUnanswered;

    // The progress window and its operation (nil when none runs).
    TfrmHostProgress* GetProgressWindow();
    THostProgress* GetCurrentProgress() const { return FProgress; }
    // Hides the progress window (the host library's CloseSplash).
    void CloseSplash();
    // Called after the progress window was painted (a real display shows it then).
    std::function<void()> OnRepaint;

    // The balloon (the host library's DoPopupBalloon and DoCloseBalloon).
    TfrmHostBalloon* GetBalloon();
    void PopupBalloon(const String& Text, const String& Title, int X, int Y, int Timeout);
    void CloseBalloon();

private:
    friend class THostProgress;
    // Runs a dialog: a queued answer, else the modal loop, else (nothing to wait for)
    // the closing answer. Returns the answer; Record gets it.
    Integer Run(TForm* Form, THostDialogRecord Record, Integer ClosingAnswer,
                std::function<Integer(int ModalResult)> AnswerOf, std::function<void(Integer)> Apply);
    void ProgressGone(THostProgress* P);

    std::deque<Integer> FAnswers;
    std::vector<THostDialogRecord> FShown;
    TfrmHostProgress* FProgressWindow = nullptr;
    THostProgress* FProgress = nullptr;
    TfrmHostBalloon* FBalloon = nullptr;
};

// Opens host functions for the module: the main window's opener does the work.
class TFormHostService : public TInterfacedObjectT<IFormHostService> {
public:
    using TOpener = std::function<void(intptr_t ParentForm, const String& FuncCode, const String& Params)>;
    void OpenFunction(intptr_t ParentForm, const String& FuncCode, const String& Params) override;
    void SetOpener(TOpener Opener) { FOpener = std::move(Opener); }

private:
    TOpener FOpener;
};

// Splits a ";"-separated caption list; empty entries are dropped, and no caption at
// all gives the single caption "关闭".
std::vector<String> SplitButtons(const String& Buttons);
// A report file's text: UTF-8 after a byte-order mark, else GBK.
String DecodeReportFile(const std::string& Bytes);
