// The shareholder details end to end: the real libTalvenor.so in the stand-in host with
// its SQLite managers, its dialogs and its main window. The report page hands a row
// over through its hidden command; two lines are typed into the line editor with
// injected input (one resident ID with a wrong check digit: a notice, then saved); one
// is deleted with the framed report in the host's viewer; closing the details asks the
// report page to reload.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>

#include "Clock.h"
#include "Forms.h"
#include "HostContext.h"
#include "HostServices.h"
#include "HostUIServices.h"
#include "Input.h"
#include "MainFrame.h"
#include "MenuManager.h"
#include "ModuleLibHost.h"
#include "ReportRows.h"
#include "ServiceHost.h"
#include "TalvenorExports.h"
#include "TaxRules.h"
#include "TestKit.h"
#include "Windows.h"
#include "XPQuomar.h"

namespace {

constexpr UINT RefreshDeclare = WM_APP + 678;

TComponent* Part(TComponent* Owner, const char* Name) {
    TComponent* C = Owner ? Owner->FindComponent(Name) : nullptr;
    EXPECT_NE(C, nullptr) << Name;
    return C;
}

void ClickAt(TControl* C) {
    ASSERT_NE(C, nullptr);
    TPoint P = C->ClientToScreen(Point(C->GetWidth() / 2, C->GetHeight() / 2));
    Clock::Advance(1000);
    InjectClick(P.x, P.y);
}

// The first window control named Name under Parent, depth first.
TWinControl* FindNamed(TWinControl* Parent, const String& Name) {
    for (int I = 0; Parent && I < Parent->GetControlCount(); ++I)
        if (auto* W = dynamic_cast<TWinControl*>(Parent->GetControl(I))) {
            if (W->GetName() == Name && W->GetVisible()) return W;
            if (TWinControl* Inner = FindNamed(W, Name)) return Inner;
        }
    return nullptr;
}

// A click into the first line of a page's grid (below its header).
void ClickFirstLine(TWinControl* Page) {
    TWinControl* Tree = FindNamed(Page, "vstMain");
    ASSERT_NE(Tree, nullptr);
    RECT R{};
    GetWindowRect(Tree->GetHandle(), &R);
    Clock::Advance(1000);
    InjectClick(R.left + 120, R.top + 52);
    Application->ProcessMessages();
}

TCustomForm* OpenEditor() {
    for (int I = 0; I < Screen->GetFormCount(); ++I)
        if (Screen->GetForms(I)->ClassName() == "Tfrm_ZDGXHLTaxEdit") return Screen->GetForms(I);
    return nullptr;
}

// Clicks into an edit and types Text after emptying it.
void TypeInto(TComponent* Edit, const char* Text) {
    auto* E = dynamic_cast<TXPQuomaEditEx*>(Edit);
    ASSERT_NE(E, nullptr);
    ClickAt(E);
    InjectKeyPress(VK_END);
    for (size_t I = E->GetText().size(); I > 0; --I) InjectKeyPress(VK_BACK);
    InjectText(Text);
}

class DetailsEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::UseManual(1000, EncodeDate(2016, 2, 15) + 0.5);
        THostServiceOptions O;
        O.DataFolder = Folder.Path;
        O.Database = ":memory:";
        O.Period = "201601";
        Services = std::make_unique<THostServices>(O);
        TServiceHostOptions HO;
        HO.DataFolder = Folder.Path;
        HostPtr = std::make_unique<TServiceHost>(HO);
        TServiceHost& Host = *HostPtr;
        Host.Start();
        Services->Register(Host.Factory());
        Host.Factory().RegisterCreator(IMenuManager::IID, [] {
            return IntfPtr<IInterface>(static_cast<IMenuManager*>(New<TMenuManager>()));
        });
        UI = IntfPtr<TUIService>(New<TUIService>());
        FormHost = IntfPtr<TFormHostService>(New<TFormHostService>());
        Services->Global->SetUIService(IntfPtr<IUIService>(static_cast<IUIService*>(UI.get())));
        Services->Global->SetFormHostService(IntfPtr<IFormHostService>(static_cast<IFormHostService*>(FormHost.get())));
        FillHostContext(TALVENOR_LIB_PATH, Folder.Path, Folder.Path);
        SeedRow();

        // Posted messages pass the application's hook on their way: the reload requests.
        Application->OnMessage = TMessageEvent([this](TMsg& M, bool&) {
            if (M.message == RefreshDeclare) Refreshes.push_back(M.hwnd);
        });
        Lib = dlopen(TALVENOR_LIB_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(Lib, nullptr) << dlerror();
        reinterpret_cast<TServicesInitProc>(dlsym(Lib, "ServicesInit_50F165E61988"))(
            (String("SERVICEDLL=") + TALVENOR_LIB_PATH + ";").c_str());

        Frame = New<Tfrm_MainFrame>(nullptr);
        Frame->SetBorderStyle(bsNone);
        ModuleLibHost::SetMainFrameHandle(Frame->GetHandle());
        Frame->SetBounds(0, 0, 1280, 800);
        Frame->AddMenuTable();
        THostServices* S = Services.get();
        Frame->DetailRows = [S] { return PeriodReportRows(*S); };
        Frame->SetUIService(UI.get());
        void* L = Lib;
        Frame->ResolveExport = [L](const char* Name) { return dlsym(L, Name); };
        FormHost->SetOpener([this](intptr_t, const String& Code, const String& Params) {
            Frame->OpenFunction(Code, Params);
        });
        Frame->Show();
        UI->OnUnanswered = [](const THostDialogRecord&) {};
        Settle();
    }
    void TearDown() override {
        FreeAndNil(Frame);
        Application->ProcessMessages();
        Application->OnMessage = nullptr;
        if (Lib) reinterpret_cast<TServicesFinalProc>(dlsym(Lib, "ServicesFinal_50F165E61988"))();
        HostPtr->Factory().FreeServices();
        FormHost->SetOpener(nullptr);
        Services->Global->SetUIService(nullptr);
        Services->Global->SetFormHostService(nullptr);
        UI = nullptr;
        if (Lib) dlclose(Lib);
        HostPtr->Stop();
        HostPtr.reset();
        Services.reset();
        ModuleLibHost::Reset();
        Clock::UseReal();
    }
    void Settle() {
        for (int I = 0; I < 10; ++I) {
            Clock::Advance(100);
            Application->ProcessMessages();
        }
    }
    void SeedRow() {
        TQYXXMgr& Reg = *Services->Managers->Register;
        TTaxMgr& Tax = *Services->Managers->Tax;
        IntfPtr<IZDGXHLQYXXItem> C;
        Reg.NewItem(C);
        C->SetNSRMC("某某股份有限公司");
        C->SetSFHGT(true);
        IntfPtr<IZDGXHLQYXXItems> Companies;
        Reg.NewItems(Companies);
        Companies->Add(C.get());
        ASSERT_EQ(Reg.SaveObjects(Companies.get(), "SAVETYPE=INSERT;", nullptr), 0);
        IntfPtr<IZDGXHLTaxSummaryItem> R;
        Tax.NewSummaryItem(R);
        R->SetCompany(C.get());
        TAmounts A;
        A.SRE = StrToCurr("1500");
        ComputeTax(A);
        R->SetSRE(A.SRE);
        R->SetMSSD(A.MSSD);
        R->SetZYKCJZE(A.ZYKCJZE);
        R->SetKCJJCXMHJ(A.KCJJCXMHJ);
        R->SetYNSSDE(A.YNSSDE);
        R->SetSL(A.SL);
        R->SetYNSE(A.YNSE);
        R->SetSJYNSE(A.SJYNSE);
        IntfPtr<IZDGXHLTaxSummaryItems> Rows;
        Tax.NewSummaryItems(Rows);
        Rows->Add(R.get());
        ASSERT_EQ(Tax.SaveSummaries(Rows.get(), "SAVETYPE=INSERT;", nullptr), 0);
        DeclareId = R->GetDeclareID();
    }
    // The row's stored lines, as a fresh load gives them.
    std::vector<String> StoredNames() {
        TTaxMgr& Tax = *Services->Managers->Tax;
        IntfPtr<IZDGXHLTaxDetailItems> Lines;
        IntfPtr<IZDGXHLQueryCondition> C;
        Tax.NewDetailItems(Lines);
        Tax.NewQueryCondition(C);
        C->SetDeclareID(DeclareId.c_str());
        Tax.LoadDetails(Lines, C.get(), nullptr);
        std::vector<String> Names;
        for (Integer I = 0; I < Lines->GetCount(); ++I) {
            IntfPtr<IInterface> It;
            Lines->GetItem(I, It);
            IntfPtr<IZDGXHLTaxDetailItem> D;
            if (Supports(It.get(), D)) Names.push_back(D->GetXM());
        }
        return Names;
    }
    std::vector<String> Shown(const char* Kind) const {
        std::vector<String> Out;
        for (const auto& R : UI->GetShown())
            if (R.Kind == Kind) Out.push_back(R.Text);
        return Out;
    }
    // Runs the steps one a turn of the message loop, each queued when the one before it
    // is done: a dialog that a step opens then finds nothing queued and gives its
    // closing answer instead of running the next step in its own loop.
    static void Chain(std::vector<std::function<void()>> Steps, size_t From = 0) {
        if (From >= Steps.size()) return;
        Application->QueueAction([Steps, From] {
            Steps[From]();
            Chain(Steps, From + 1);
        });
    }
    // The steps of one line in the open editor: the fields typed, then 保存.
    static void LineSteps(std::vector<std::function<void()>>& Steps, const char* Name, const char* Number,
                          const char* Income) {
        Steps.push_back([=] {
            TCustomForm* D = OpenEditor();
            ASSERT_NE(D, nullptr);
            TypeInto(Part(D, "edtName"), Name);
            TypeInto(Part(D, "edtZZHM"), Number);
            TypeInto(Part(D, "edtIncomes"), Income);
        });
        Steps.push_back([] { dynamic_cast<TModalSpeedButton*>(Part(OpenEditor(), "btnSave"))->Click(); });
    }

    ScratchFolder Folder{"details-end-to-end"};
    std::unique_ptr<THostServices> Services;
    std::unique_ptr<TServiceHost> HostPtr;
    IntfPtr<TUIService> UI;
    IntfPtr<TFormHostService> FormHost;
    void* Lib = nullptr;
    Tfrm_MainFrame* Frame = nullptr;
    String DeclareId;
    std::vector<HWND> Refreshes;
};

TEST_F(DetailsEndToEnd, TheReportHandsARowOverLinesAreAddedDeletedAndTheReportReloads) {
    ASSERT_TRUE(Frame->OpenFunction("ZDGXHL02", ""));
    Settle();
    ASSERT_EQ(Frame->GetPageCount(), 1);
    TCustomForm* Report = Frame->GetPage(0);
    ASSERT_EQ(Report->ClassName(), "Tfrm_ZDGXHLDeclare");

    ClickFirstLine(Report);
    dynamic_cast<TModalSpeedButton*>(Part(Report, "btnDetailEdit"))->Click();
    Settle();
    ASSERT_EQ(Frame->GetPageCount(), 2) << Frame->GetNotice();
    TCustomForm* Details = Frame->GetPage(1);
    ASSERT_EQ(Details->ClassName(), "Tfrm_ZDGXHLTaxInfo");

    std::vector<std::function<void()>> Steps;
    LineSteps(Steps, "张三", "110101199003070012", "1000");  // wrong check digit: a notice, then saved
    LineSteps(Steps, "李四", "110101198001010029", "500");
    Steps.push_back([] { ClickAt(dynamic_cast<TControl*>(Part(OpenEditor(), "btnCancel"))); });
    Chain(Steps);
    ClickAt(dynamic_cast<TControl*>(Part(Details, "btn_Add")));
    Settle();
    EXPECT_EQ(OpenEditor(), nullptr);
    EXPECT_EQ(StoredNames(), (std::vector<String>{"张三", "李四"}));
    std::vector<String> Messages = Shown("message");
    EXPECT_EQ(std::count(Messages.begin(), Messages.end(), String("保存成功。")), 2);
    EXPECT_EQ(Messages, (std::vector<String>{"身份证号【110101199003070012】校验位不正确。", "保存成功。", "保存成功。"}));
    SaveSample("details_end_to_end", CaptureWindow(Frame->GetHandle()));

    // Delete the first line: confirmed, the framed report in the host's viewer.
    ClickFirstLine(Details);
    UI->QueueAnswer(1);
    UI->QueueAnswer(1);
    ClickAt(dynamic_cast<TControl*>(Part(Details, "btn_Del")));
    Settle();
    EXPECT_EQ(StoredNames().size(), 1u);
    std::vector<String> Reports = Shown("report");
    ASSERT_EQ(Reports.size(), 1u);
    EXPECT_NE(Reports[0].find("共选择[1]条信息，其中[1]条成功删除。"), String::npos) << Reports[0];

    // Closing the details asks the report page, and only it, to reload.
    Frame->ClosePage(1);
    Settle();
    EXPECT_EQ(Frame->GetPageCount(), 1);
    EXPECT_EQ(Refreshes, (std::vector<HWND>{Report->GetHandle()}));
    std::vector<TDetailRow> Rows = PeriodReportRows(*Services);
    ASSERT_EQ(Rows.size(), 1u);
    EXPECT_TRUE(Rows[0].HasDetails);  // the line left locks the row
}

}  // namespace
