#include "HostE2E.h"

#include "Clock.h"
#include "DateTime.h"
#include "Desktop.h"
#include "Forms.h"
#include "FormsImpl.h"
#include "Input.h"
#include "MenuTable.h"
#include "ModuleLibHost.h"
#include "Seed.h"
#include "SysUtils.h"
#include "TaxRules.h"
#include "TaxpayerId.h"

namespace {

template <class M>
String LastText(M& Mgr) {
    IntfPtr<IResultInfo> R;
    Mgr.GetLastResult(R);
    String T;
    if (R) R->GetText(T);
    return T;
}

TDateTime PeriodStart(const String& P) {
    return EncodeDate(static_cast<Word>(StrToInt(P.substr(0, 4))), static_cast<Word>(StrToInt(P.substr(4, 2))), 1);
}

TDateTime PeriodEnd(const String& P) {
    int Y = StrToInt(P.substr(0, 4)), M = StrToInt(P.substr(4, 2)) + 1;
    if (M == 13) M = 1, ++Y;
    return EncodeDate(static_cast<Word>(Y), static_cast<Word>(M), 1) - 1;
}

}  // namespace

void HostE2E::SetUp() {
    Clock::UseManual(1000, EncodeDate(2024, 6, 15) + 0.5);
    ModuleLibHost::Reset();
    Application->ResetTerminated();
    const auto* Info = ::testing::UnitTest::GetInstance()->current_test_info();
    // The module stays loaded from one test to the next: these suites run in a process
    // of their own (test_host_e2e), chosen by the name.
    ASSERT_NE(String(Info->test_suite_name()).find("E2E"), String::npos)
        << "an end-to-end suite's name holds E2E, e.g. class RegisterE2E : public HostE2E";
    FFolder = std::make_unique<ScratchFolder>("e2e");
    THostAppOptions O;
    O.LibPath = TALVENOR_LIB_PATH;
    O.DataFolder = FFolder->Path;
    O.Database = FFolder->File("talvenor.sqlite");
    O.Period = kE2EPeriod;
    O.Headless = true;
    O.ManualClock = true;
    O.ScreenshotDir = FFolder->File("screenshots");
    O.KeepModuleLoaded = true;
    FApp = std::make_unique<THostApp>(O);
    StartHost();
    TStore& Store = FApp->Store();
    seed::AddAuthority(Store, "13502000000", kE2EXiamen);
    seed::AddAuthority(Store, "13101000000", kE2EShanghai);
    seed::AddAuthority(Store, "13101030000", kE2EStockConnect, true);
}

void HostE2E::StartHost() {
    FApp->Start();
    FSeen = 0;  // a new UI service with a list of its own
    UI().OnUnanswered = [this](const THostDialogRecord& R) { Unanswered.push_back(R.Text); };
    Pump();
}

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
    Clock::Advance(Ms);
    Pump();
}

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

TCustomForm* HostE2E::FormHolding(const String& Component) {
    // A modal form first: a page behind it may hold a search edit of the same name.
    TCustomForm* Found = nullptr;
    for (int I = Screen->GetFormCount() - 1; I >= 0; --I) {
        TCustomForm* F = Screen->GetForms(I);
        if (!F->FindComponent(Component)) continue;
        if (F->GetFormState().Contains(fsModal)) return F;
        if (!Found) Found = F;
    }
    return Found;
}

void HostE2E::WhenShown(const String& Component, std::function<void(TCustomForm*)> Step) {
    struct TWait {
        static void Turn(const String& Component, std::function<void(TCustomForm*)> Step, int Left) {
            Application->QueueAction([Component, Step, Left] {
                if (TCustomForm* F = FormHolding(Component)) {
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

TCustomForm* HostE2E::OpenFunction(const String& Caption) {
    const std::vector<TMenuFunction>& Table = MenuTable();
    for (size_t I = 0; I < Table.size(); ++I) {
        if (Caption != Table[I].Caption) continue;
        Click(Frame()->GetFunction(static_cast<int>(I)));
        LetTimersRun();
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
    TPoint P = C->ClientToScreen(Point(C->GetWidth() / 2, C->GetHeight() / 2));
    InjectClick(P.x, P.y);
    Pump();
}

void HostE2E::TypeText(TControl* C, const String& Text) {
    Click(C);
    InjectText(Text.c_str());
    Pump();
}

String HostE2E::Shot(const String& Name) {
    Pump();
    return SaveSample(Name, CaptureDesktop());
}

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
    S.YNSE = S.YINGKJSE = S.SRE * S.SL;
    seed::AddBureauSummary(FApp->Store(), S);
}

void HostE2E::SeedSummary(const String& Id, const String& Name, const String& Authority, const char* Income) {
    SeedBureauSummary(Id, Name, Authority, Income);
    IntfPtr<IZDGXHLTaxHZItems> Items;
    ASSERT_TRUE(Managers().Summary->Download(Items, nullptr));
}

std::vector<Integer> HostE2E::SummaryStates() {
    IntfPtr<IZDGXHLHZDeclareInfos> L;
    Managers().Summary->LoadDeclareInfos(L, nullptr);
    std::vector<Integer> Out;
    for (Integer I = 0; L && I < L->GetCount(); ++I) {
        IntfPtr<IInterface> P;
        L->GetItem(I, P);
        IntfPtr<IZDGXHLHZDeclareInfo> D;
        if (Supports(P, D)) Out.push_back(D->GetState());
    }
    return Out;
}

String HostE2E::CreditCode(const String& First17) { return First17 + CreditCodeCheckChar(First17); }

IntfPtr<IZDGXHLQYXXItem> HostE2E::SeedCompany(const String& Id, const String& Name, const String& Authority) {
    seed::TRegistration R;
    R.NSRSBH = Id;
    R.NSRMC = Name;
    R.ZGSWJGMC = Authority;
    R.LegalRep = "张三";
    seed::AddRegistration(FApp->Store(), R);
    TQYXXMgr& Reg = *Managers().Register;
    EXPECT_EQ(Reg.Download(Id, 0, 0, nullptr), 0) << LastText(Reg);
    IntfPtr<IZDGXHLQYXXItems> L;
    Reg.LoadObjects(L, nullptr, nullptr);
    for (Integer I = 0; L && I < L->GetCount(); ++I) {
        IntfPtr<IInterface> P;
        L->GetItem(I, P);
        IntfPtr<IZDGXHLQYXXItem> C;
        if (Supports(P, C) && C->GetNSRMC() == Name) return C;
    }
    ADD_FAILURE() << "the company " << Name << " is not in the register";
    return nullptr;
}

IntfPtr<IZDGXHLTaxSummaryItem> HostE2E::SeedRow(IZDGXHLQYXXItem* Company, const char* Income, const char* Free) {
    TTaxMgr& Tax = *Managers().Tax;
    IntfPtr<IZDGXHLTaxSummaryItem> R;
    Tax.NewSummaryItem(R);
    R->SetCompany(Company);
    TAmounts A;
    A.SRE = StrToCurr(Income);
    A.MSSD = StrToCurr(Free);
    ComputeTax(A);
    R->SetSRE(A.SRE);
    R->SetMSSD(A.MSSD);
    R->SetZYKCJZE(A.ZYKCJZE);
    R->SetKCJJCXMHJ(A.KCJJCXMHJ);
    R->SetYNSSDE(A.YNSSDE);
    R->SetSL(A.SL);
    R->SetYNSE(A.YNSE);
    R->SetSJYNSE(A.SJYNSE);
    IntfPtr<IZDGXHLTaxSummaryItems> L;
    Tax.NewSummaryItems(L);
    L->Add(R.get());
    EXPECT_EQ(Tax.SaveSummaries(L.get(), "SAVETYPE=INSERT;", nullptr), 0) << LastText(Tax);
    return R;
}

IntfPtr<IZDGXHLTaxDetailItem> HostE2E::SeedLine(IZDGXHLTaxSummaryItem* Row, const String& Name, const String& Id,
                                                const char* Income) {
    TTaxMgr& Tax = *Managers().Tax;
    IntfPtr<IZDGXHLTaxDetailItem> D;
    Tax.NewDetailItem(D);
    D->SetDeclareID(Row->GetDeclareID());
    D->SetPeriod(Row->GetPeriod());
    D->SetXM(Name);
    D->SetZZLX("201");
    D->SetZZHM(Id);
    D->SetPeriodStart(PeriodStart(Row->GetPeriod()));
    D->SetPeriodEnd(PeriodEnd(Row->GetPeriod()));
    TAmounts A;
    A.SRE = StrToCurr(Income);
    ComputeTax(A);
    D->SetSRE(A.SRE);
    D->SetKCJJCXMHJ(A.KCJJCXMHJ);
    D->SetYNSSDE(A.YNSSDE);
    D->SetYNSE(A.YNSE);
    D->SetSJYNSE(A.SJYNSE);
    IntfPtr<IZDGXHLTaxDetailItems> L;
    Tax.NewDetailItems(L);
    L->Add(D.get());
    EXPECT_EQ(Tax.SaveDetails(L.get(), "SAVETYPE=INSERT;", nullptr), 0) << LastText(Tax);
    return D;
}
