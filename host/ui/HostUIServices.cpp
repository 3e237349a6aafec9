#include "HostUIServices.h"

#include <fstream>
#include <memory>
#include <sstream>

#include "Clock.h"
#include "Forms.h"
#include "Gbk.h"
#include "f_HostDialogs.h"

std::vector<String> SplitButtons(const String& Buttons) {
    std::vector<String> Out;
    size_t Start = 0;
    for (;;) {
        size_t P = Buttons.find(';', Start);
        String One = Buttons.substr(Start, P == String::npos ? String::npos : P - Start);
        if (!One.empty()) Out.push_back(One);
        if (P == String::npos) break;
        Start = P + 1;
    }
    if (Out.empty()) Out.push_back("关闭");
    return Out;
}

String DecodeReportFile(const std::string& Bytes) {
    if (Bytes.size() >= 3 && static_cast<unsigned char>(Bytes[0]) == 0xEF &&
        static_cast<unsigned char>(Bytes[1]) == 0xBB && static_cast<unsigned char>(Bytes[2]) == 0xBF)
        return Bytes.substr(3);
    return GbkDecode(Bytes);
}

// ---------------------------------------------------------------------------

THostProgress::THostProgress(TUIService* Owner) : FOwner(Owner), FStart(Clock::TickCount()) {}

THostProgress::~THostProgress() {
    // The operation has ended: its window goes with it.
    Close();
    if (FOwner) FOwner->ProgressGone(this);
}

void THostProgress::Close() {
    FClosed = true;
    if (FOwner && FOwner->FProgress == this && FOwner->FProgressWindow) FOwner->FProgressWindow->HideQuietly();
}

void THostProgress::Step(const String& Text, Integer Position, Integer Max) {
    if (FClosed || !FOwner || FOwner->FProgress != this) return;
    uint64_t Now = Clock::TickCount();
    if (Now - FStart < DelayMs) return;
    TfrmHostProgress* W = FOwner->GetProgressWindow();
    bool First = !W->GetShowing();
    if (!First && FPainted && Now - FLastPaint < RepaintMs) return;
    W->lblText->SetCaption(Text);
    W->barProgress->SetProgress(Position, Max);
    if (First) W->ShowQuietly();
    W->PaintNow();
    FPainted = true;
    FLastPaint = Now;
    if (FOwner->OnRepaint) FOwner->OnRepaint();
}

// ---------------------------------------------------------------------------

TUIService::TUIService() = default;

TUIService::~TUIService() {
    if (FProgress) FProgress->Detach();
    if (FProgressWindow) FProgressWindow->Free();
    if (FBalloon) FBalloon->Free();
}

Integer TUIService::Run(TForm* Form, THostDialogRecord Record, Integer ClosingAnswer,
                        std::function<Integer(TModalResult)> AnswerOf, std::function<void(Integer)> Apply) {
    Integer Answer = ClosingAnswer;
    auto Alive = std::make_shared<bool>(true);
    struct TGone {
        std::shared_ptr<bool> Flag;
        ~TGone() { *Flag = false; }
    } Gone{Alive};
    try {
        bool Queued = !FAnswers.empty();
        if (Queued) {
            Integer Given = FAnswers.front();
            FAnswers.pop_front();
            // The dialog may end before the answer's turn comes: the answer then goes.
            Application->QueueAction([Form, Apply, Given, Alive] {
                if (!*Alive) return;
                Apply(Given);
                if (Form->GetModalResult() == mrNone) Form->SetModalResult(mrCancel);
            });
        }
        if (!Queued && Clock::IsManual() && !Application->HasQueuedActions() && OnUnanswered) {
            // Nobody can answer: say so and give the closing answer.
            Record.Answer = ClosingAnswer;
            FShown.push_back(Record);
            Form->Free();
            OnUnanswered(FShown.back());
            return ClosingAnswer;
        }
        TModalResult R = Form->ShowModal();
        Answer = AnswerOf(R);
    } catch (...) {
        Form->Free();
        throw;
    }
    Form->Free();
    Record.Answer = Answer;
    FShown.push_back(Record);
    return Answer;
}

void TUIService::ShowMessage(const String& Text, const String& Detail) {
    auto* F = New<TfrmHostMessage>(nullptr, THostMessageKind::Message, Text, Detail);
    Run(
        F, {"message", Text, Detail, "", F->GetCaption()}, 0, [](TModalResult) { return 0; },
        [F](Integer) { F->SetModalResult(mrOk); });
}

bool TUIService::Confirm(const String& Text, const String& Detail) {
    auto* F = New<TfrmHostMessage>(nullptr, THostMessageKind::Confirm, Text, Detail);
    return Run(
               F, {"confirm", Text, Detail, "", F->GetCaption()}, 0, [](TModalResult R) { return R == mrOk ? 1 : 0; },
               [F](Integer A) { F->SetModalResult(A == 1 ? mrOk : mrCancel); }) == 1;
}

Integer TUIService::Ask(const String& Text, const String& Detail) {
    auto* F = New<TfrmHostMessage>(nullptr, THostMessageKind::Ask, Text, Detail);
    // Closing the box declines.
    return Run(
        F, {"ask", Text, Detail, "", F->GetCaption()}, 2, [](TModalResult R) { return R == mrYes ? 1 : 2; },
        [F](Integer A) { F->SetModalResult(A == 1 ? mrYes : mrNo); });
}

void TUIService::GetReportViewer(IntfPtr<IReportViewer>& Viewer) { Viewer = static_cast<IReportViewer*>(this); }

void TUIService::GetProgress(IntfPtr<IProgress>& Progress) {
    auto* P = New<THostProgress>(this);
    // A new operation ends the display of the last one, which may outlive this service.
    if (FProgress) {
        FProgress->Close();
        FProgress->Detach();
    }
    FProgress = P;
    Progress = static_cast<IProgress*>(P);
}

void TUIService::ProgressGone(THostProgress* P) {
    if (FProgress == P) FProgress = nullptr;
}

Integer TUIService::ShowText(const char* Text, const String& Buttons, const String& Title) {
    String Body = Text ? Text : "";
    auto* F = New<TfrmReportViewer>(nullptr, Body, SplitButtons(Buttons), Title);
    Integer Count = static_cast<Integer>(F->Buttons.size());
    return Run(
        F, {"report", Body, "", Buttons, Title}, 0, [F](TModalResult) { return F->GetPressed(); },
        [F, Count](Integer A) {
            if (A >= 1 && A <= Count)
                F->Buttons[static_cast<size_t>(A - 1)]->Click();
            else
                F->SetModalResult(mrCancel);
        });
}

Integer TUIService::ShowFile(const String& FileName, const String& Buttons, const String& Title) {
    std::ifstream In(FileName, std::ios::binary);
    if (!In) {
        ShowMessage("无法打开报告文件：" + FileName, "");
        return 0;
    }
    std::stringstream S;
    S << In.rdbuf();
    String Text = DecodeReportFile(S.str());
    return ShowText(Text.c_str(), Buttons, Title);
}

Integer TUIService::Choose(const String& Title, const String& Prompt, const std::vector<String>& Items) {
    auto* F = New<TfrmHostChooser>(nullptr, Title, Prompt, Items);
    String All;
    for (const String& I : Items) All += I + "\n";
    return Run(
        F, {"choose", Prompt, All, "", Title}, -1,
        [F](TModalResult R) { return R == mrOk ? F->lstItems->GetItemIndex() : -1; },
        [F](Integer A) {
            if (A >= 0 && A < F->lstItems->GetCount()) {
                F->lstItems->SetItemIndex(A);
                F->SetModalResult(mrOk);
            } else {
                F->SetModalResult(mrCancel);
            }
        });
}

TfrmHostProgress* TUIService::GetProgressWindow() {
    if (!FProgressWindow) FProgressWindow = New<TfrmHostProgress>(nullptr);
    return FProgressWindow;
}

void TUIService::CloseSplash() {
    if (FProgress) FProgress->Close();
    if (FProgressWindow) FProgressWindow->HideQuietly();
}

TfrmHostBalloon* TUIService::GetBalloon() {
    if (!FBalloon) FBalloon = New<TfrmHostBalloon>(nullptr);
    return FBalloon;
}

void TUIService::PopupBalloon(const String& Text, const String& Title, int X, int Y, int Timeout) {
    GetBalloon()->Popup(Text, Title, X, Y, Timeout);
}

void TUIService::CloseBalloon() {
    if (FBalloon) FBalloon->Popdown();
}

// ---------------------------------------------------------------------------

void TFormHostService::OpenFunction(intptr_t ParentForm, const String& FuncCode, const String& Params) {
    if (FOpener) FOpener(ParentForm, FuncCode, Params);
}
