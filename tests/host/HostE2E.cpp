/*
 * Runs the host application inside the test process and plays the user on it. A lookup finds a
 * form or control, a click turns its client point into a screen point and injects it, and Pump
 * lets the application act on it. A modal form holds up the call that opened it, so steps meant
 * for one are queued beforehand and run from the message loop. FApp is the host that the methods
 * work on, and FSeen marks how far its list of dialogs has been handed out. Seeding goes to the
 * running host's store and managers, so it belongs after the start.
 */
#include "HostE2E.h"

#include <algorithm>

#include "Clock.h"
#include "Desktop.h"
#include "Forms.h"
#include "FormsImpl.h"
#include "Input.h"
#include "MenuTable.h"
#include "ModuleLibHost.h"
#include "Seed.h"
#include "SysUtils.h"

void HostE2E::SetUp() {
    // The clock is set before the host exists, so nothing in the start sees the real date. Half a
    // day added to the date is noon.
    Clock::UseManual(1000, EncodeDate(2024, 6, 15) + 0.5);
    ModuleLibHost::Reset();
    // Application and the module host outlive a single test, so what an earlier one left in them
    // is cleared before a new host is built.
    Application->ResetTerminated();
    FFolder = std::make_unique<ScratchFolder>("e2e");
    THostAppOptions O;
    O.LibPath = TALVENOR_LIB_PATH;
    O.DataFolder = FFolder->Path;
    O.Database = FFolder->File("talvenor.sqlite");
    O.Period = kE2EPeriod;
    O.Headless = true;
    O.ManualClock = true;
    O.ScreenshotDir = FFolder->File("screenshots");
    FApp = std::make_unique<THostApp>(O);
    StartHost();
    TStore& Store = FApp->Store();
    seed::AddAuthority(Store, "13502000000", kE2EXiamen);
    seed::AddAuthority(Store, "13101000000", kE2EShanghai);
    seed::AddAuthority(Store, "13101030000", kE2EStockConnect, true);
}

// SetUp and Restart both come through here, because the handler has to be attached again after
// each start. Unanswered is not cleared, so it keeps collecting across a restart.
void HostE2E::StartHost() {
    FApp->Start();
    FSeen = 0;  // a new UI service with a list of its own
    UI().OnUnanswered = [this](const THostDialogRecord& R) { Unanswered.push_back(R.Text); };
    Pump();
}

// The order matters. The host stops first, then leftover forms are freed while the module's code
// is still loaded, since their destructors may live there. The folder goes after the host that has
// its database in it, and the real clock comes back last. FApp may be nil when SetUp broke off
// early.
void HostE2E::TearDown() {
    if (FApp) FApp->Stop();
    FApp.reset();
    // Whatever a failed test left on the screen goes before the next test.
    Application->ProcessMessages();
    while (Screen->GetFormCount() > 0) Screen->GetForms(0)->Free();
    Application->ProcessMessages();
    ModuleLibHost::Reset();
    FFolder.reset();
    Clock::UseReal();
}

void HostE2E::Advance(uint64_t Ms) {
    // One WM_TIMER per timer however many periods passed: a long step would skip ticks
    // that a real second-by-second wait delivers.
    for (; Ms > 0; Ms -= std::min<uint64_t>(Ms, 100)) {
        // The loop header takes off the same amount that is added here: 250 ms runs as 100, 100
        // and 50, with a Pump after each. With 0 nothing runs, not even a Pump.
        Clock::Advance(std::min<uint64_t>(Ms, 100));
        Pump();
    }
}

// FSeen is the index of the first record not yet handed out. With three shown and FSeen at 2, one
// record is returned and FSeen becomes 3. It must not exceed the list's size, which is why
// StartHost sets it back to 0.
std::vector<THostDialogRecord> HostE2E::Dialogs() {
    const auto& All = UI().GetShown();
    std::vector<THostDialogRecord> Out(All.begin() + static_cast<long>(FSeen), All.end());
    FSeen = All.size();
    return Out;
}

String HostE2E::Texts(const std::vector<THostDialogRecord>& Dialogs) {
    String S;
    for (const auto& R : Dialogs) S += "[" + R.Kind + " " + R.Title + "] " + R.Text + "\n";
    return S;
}

// The names are captured by value because the action runs after this call has returned. It looks
// once and does not wait, so the form must be up by the time the action's turn comes; WhenShown is
// the one that retries. There is no Pump after the click, as the loop that ran the action goes on
// to deliver it.
void HostE2E::QueueClick(const String& FormName, const String& ControlName) {
    Application->QueueAction([FormName, ControlName] {
        TCustomForm* F = nullptr;
        for (int I = 0; I < Screen->GetFormCount() && !F; ++I)
            if (Screen->GetForms(I)->GetName() == FormName) F = Screen->GetForms(I);
        ASSERT_NE(F, nullptr) << FormName;
        TControl* C = FindControl(F, ControlName);
        ASSERT_NE(C, nullptr) << FormName << "." << ControlName;
        TPoint P = C->ClientToScreen(Point(C->GetWidth() / 2, C->GetHeight() / 2));
        InjectClick(P.x, P.y);
    });
}

TCustomForm* HostE2E::FormWith(const String& Component) {
    // A modal form first: a page behind it may hold a search edit of the same name.
    TCustomForm* Found = nullptr;
    for (int I = Screen->GetFormCount() - 1; I >= 0; --I) {
        TCustomForm* F = Screen->GetForms(I);
        if (!F->FindComponent(Component)) continue;
        if (F->GetFormState().Contains(fsModal)) return F;
        // Kept as the fallback while the search goes on for a modal form. Later hits do not
        // replace it, so the one with the highest index wins.
        if (!Found) Found = F;
    }
    return Found;
}

// Each turn looks once and, finding nothing, queues the next, so the loop can handle messages in
// between. Starting from 300 that makes at most 301 looks before the failure is recorded. What
// Step captures by reference must still be alive when it runs.
void HostE2E::WhenShown(const String& Component, std::function<void(TCustomForm*)> Step) {
    // A lambda cannot call itself by name, so the repeating turn is a static function of a local
    // type.
    struct TWait {
        static void Turn(const String& Component, std::function<void(TCustomForm*)> Step, int Left) {
            Application->QueueAction([Component, Step, Left] {
                if (TCustomForm* F = FormWith(Component)) {
                    Step(F);
                    return;
                }
                if (Left > 0)
                    Turn(Component, Step, Left - 1);
                else
                    ADD_FAILURE() << "no form with " << Component << " showed";
            });
        }
    };
    TWait::Turn(Component, std::move(Step), 300);
}

TCustomForm* HostE2E::OpenFunction(const String& Caption) { return OpenFunctionThen(Caption, [this] { LetTimersRun(); }); }

TCustomForm* HostE2E::OpenFunction(const String& Caption, uint64_t Ms) {
    return OpenFunctionThen(Caption, [this, Ms] { Advance(Ms); });
}

// The position in MenuTable doubles as the index of the function on the frame, so both must keep
// the same order. The page is looked up after Settle, because it may open only while messages and
// timers run.
TCustomForm* HostE2E::OpenFunctionThen(const String& Caption, const std::function<void()>& Settle) {
    const std::vector<TMenuFunction>& Table = MenuTable();
    for (size_t I = 0; I < Table.size(); ++I) {
        if (Caption != Table[I].Caption) continue;
        Click(Frame()->GetFunction(static_cast<int>(I)));
        Settle();
        int Page = Frame()->FindPage(Table[I].Code);
        return Page >= 0 ? Frame()->GetPage(Page) : nullptr;
    }
    ADD_FAILURE() << "no menu function " << Caption;
    return nullptr;
}

TCustomForm* HostE2E::ActiveForm() {
    TCustomForm* Active = Screen->GetActiveCustomForm();
    if (Active && Active->GetFormState().Contains(fsModal)) return Active;
    for (int I = Screen->GetFormCount() - 1; I >= 0; --I)
        if (Screen->GetForms(I)->GetFormState().Contains(fsModal)) return Screen->GetForms(I);
    auto* Main = dynamic_cast<Tfrm_MainFrame*>(Application->GetMainForm());
    if (Main && Main->GetActivePage() >= 0) return Main->GetPage(Main->GetActivePage());
    return nullptr;
}

TControl* HostE2E::FindControl(const String& Name) { return FindControl(ActiveForm(), Name); }

// Walks the tree with a stack instead of recursion. A name match returns at once, even after a
// class match was noted, and the class match counts only when the whole tree holds no such name.
// Inside itself is not compared, just what lies below it.
TControl* HostE2E::FindControl(TComponent* Inside, const String& Name) {
    if (!Inside) return nullptr;
    // By name first: a class name is only a fallback for controls made without one.
    std::vector<TComponent*> Todo{Inside};
    TControl* ByClass = nullptr;
    while (!Todo.empty()) {
        TComponent* C = Todo.back();
        Todo.pop_back();
        for (int I = 0; I < C->GetComponentCount(); ++I) {
            TComponent* Child = C->GetComponent(I);
            auto* Ctl = dynamic_cast<TControl*>(Child);
            if (Ctl && Child->GetName() == Name) return Ctl;
            if (Ctl && !ByClass && Child->ClassName() == Name) ByClass = Ctl;
            // Pushed even when it is no control, since a plain component can own controls.
            Todo.push_back(Child);
        }
        // Controls owned elsewhere but shown inside.
        if (auto* W = dynamic_cast<TWinControl*>(C)) {
            for (int I = 0; I < W->GetControlCount(); ++I) {
                TControl* Child = W->GetControl(I);
                if (Child->GetOwner() == C) continue;  // seen as a component
                if (Child->GetName() == Name) return Child;
                if (!ByClass && Child->ClassName() == Name) ByClass = Child;
                Todo.push_back(Child);
            }
        }
    }
    return ByClass;
}

void HostE2E::Click(TControl* C) {
    ASSERT_NE(C, nullptr);
    Click(C, C->GetWidth() / 2, C->GetHeight() / 2);
}

// X and Y count from the control's client corner. The assertion leaves this method alone: the
// calling test carries on with the failure recorded.
void HostE2E::Click(TControl* C, int X, int Y) {
    ASSERT_NE(C, nullptr);
    TPoint P = C->ClientToScreen(Point(X, Y));
    InjectClick(P.x, P.y);
    Pump();
}

// The text goes wherever the click put the focus. What the control already holds is not cleared
// first.
void HostE2E::TypeText(TControl* C, const String& Text) {
    Click(C);
    InjectText(Text.c_str());
    Pump();
}

String HostE2E::Shot(const String& Name) {
    Pump();
    return SaveSample(Name, CaptureDesktop());
}

// The THostApp object, the folder and the clock stay as they are, so the seeded authorities are
// still in the database and are not added again.
void HostE2E::Restart() {
    FApp->Stop();
    StartHost();
}

void HostE2E::SeedBureauSummary(const String& Id, const String& Name, const String& Authority, const char* Income) {
    seed::TBureauSummary S;
    S.Period = kE2EPeriod;
    S.SSGSNSRSBH = Id;
    S.SSGSMC = Name;
    S.ZGSWJGMC = Authority;
    S.SRE = S.YNSSDE = StrToCurr(Income);
    // The tax is the income times the rate that the seed record starts with, and the whole of it
    // is due. For another rate, SL has to be set before this line.
    S.YNSE = S.YINGKJSE = S.SRE * S.SL;
    seed::AddBureauSummary(FApp->Store(), S);
}

// The row must be in the store before the download, which is what brings it to the summary
// manager. The returned items are dropped.
void HostE2E::SeedSummary(const String& Id, const String& Name, const String& Authority, const char* Income) {
    SeedBureauSummary(Id, Name, Authority, Income);
    IntfPtr<IZDGXHLTaxHZItems> Items;
    ASSERT_TRUE(Managers().Summary->Download(Items, nullptr));
}

std::vector<Integer> HostE2E::SummaryStates() {
    IntfPtr<IZDGXHLHZDeclareInfos> L;
    Managers().Summary->LoadDeclareInfos(L, nullptr);
    std::vector<Integer> Out;
    // L is tested on each pass because the load may leave it nil, which gives an empty list. Items
    // without the declaration interface are skipped, so the result can be shorter than the list.
    for (Integer I = 0; L && I < L->GetCount(); ++I) {
        IntfPtr<IInterface> P;
        L->GetItem(I, P);
        IntfPtr<IZDGXHLHZDeclareInfo> D;
        if (Supports(P, D)) Out.push_back(D->GetState());
    }
    return Out;
}

String HostE2E::CreditCode(const String& First17) { return seed::CreditCode(First17); }

IntfPtr<IZDGXHLQYXXItem> HostE2E::SeedCompany(const String& Id, const String& Name, const String& Authority) {
    return seed::AddCompany(*FApp->Services(), Id, Name, Authority);
}

IntfPtr<IZDGXHLQYXXItem> HostE2E::SeedStockConnectCompany(const String& Name) {
    return seed::AddStockConnectCompany(*FApp->Services(), Name);
}

IntfPtr<IZDGXHLTaxSummaryItem> HostE2E::SeedRow(IZDGXHLQYXXItem* Company, const char* Income, const char* Free) {
    return seed::AddRow(*FApp->Services(), Company, {StrToCurr(Income), StrToCurr(Free), Currency(), ""});
}

IntfPtr<IZDGXHLTaxDetailItem> HostE2E::SeedLine(IZDGXHLTaxSummaryItem* Row, const String& Name, const String& Id,
                                                const char* Income) {
    return seed::AddLine(*FApp->Services(), Row, Name, Id, StrToCurr(Income));
}

std::vector<IntfPtr<IZDGXHLDeclareInfo>> HostE2E::SeedDeclaration(const std::vector<IZDGXHLTaxSummaryItem*>& Rows,
                                                                  seed::TDeclareStep Step) {
    std::vector<IntfPtr<IZDGXHLDeclareInfo>> D = seed::Declare(*FApp->Services(), Rows, Step);
    // Lets the application handle what the declaring posted before the test looks at the screen.
    Pump();
    return D;
}
