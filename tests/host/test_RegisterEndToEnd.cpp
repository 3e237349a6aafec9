// End to end, headless: the stand-in host as talvenor-host composes it (its services over
// SQLite, its windows, its main window and menu) with the real libTalvenor.so. The menu's
// 上市公司信息登记 opens the register as a tab; a company with several registrations is
// added by choosing one in the chooser, changed at the authority and refreshed, and the
// register is exported and read back. Everything is driven by injected input and queued
// actions on the manual clock, as a user would.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <functional>
#include <tuple>

#include "Clock.h"
#include "Dialogs.h"
#include "HostContext.h"
#include "HostServices.h"
#include "HostUIServices.h"
#include "Input.h"
#include "MainFrame.h"
#include "MenuManager.h"
#include "MenuTable.h"
#include "ModuleLibHost.h"
#include "Seed.h"
#include "ServiceHost.h"
#include "Sheets.h"
#include "SysUtils.h"
#include "TalvenorExports.h"
#include "TaxpayerId.h"
#include "TestKit.h"

namespace {

// A unified social credit code with its check character (the download checks it).
const String Id = String("91310000MA1K00001") + CreditCodeCheckChar("91310000MA1K00001");

LRESULT AppWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    return DefWindowProc(Wnd, Msg, WParam, LParam);
}

void Settle(int Steps = 10) {
    for (int I = 0; I < Steps; ++I) {
        Clock::Advance(50);
        Application->ProcessMessages();
    }
}

// The first form on the screen that owns a component of this name.
TCustomForm* FormWith(const char* Component) {
    for (int I = Screen->GetFormCount() - 1; I >= 0; --I)
        if (Screen->GetForms(I)->FindComponent(Component)) return Screen->GetForms(I);
    return nullptr;
}

TControl* Part(TCustomForm* F, const char* Name) {
    return F ? dynamic_cast<TControl*>(F->FindComponent(Name)) : nullptr;
}

// The window control of this name under Root (the grid's trees belong to its frame).
TWinControl* FindWin(TWinControl* Root, const String& Name) {
    for (int I = 0; Root && I < Root->GetControlCount(); ++I) {
        auto* W = dynamic_cast<TWinControl*>(Root->GetControl(I));
        if (!W) continue;
        if (W->GetName() == Name) return W;
        if (TWinControl* Found = FindWin(W, Name)) return Found;
    }
    return nullptr;
}

void ClickAt(TControl* C, int X, int Y) {
    ASSERT_NE(C, nullptr);
    TPoint P = C->ClientToScreen(Point(X, Y));
    InjectClick(P.x, P.y);
}
void Click(TControl* C) {
    ASSERT_NE(C, nullptr);
    ClickAt(C, C->GetWidth() / 2, C->GetHeight() / 2);
}

// Queues Step for the next modal loop; a step that finds its dialog not open yet (false)
// waits for the following turn.
void WhenOpen(std::function<bool()> Step, int Turns = 200) {
    Application->QueueAction([Step, Turns] {
        if (!Step() && Turns > 0) WhenOpen(Step, Turns - 1);
    });
}

class RegisterEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::UseManual(1000, EncodeDate(2024, 12, 2) + 0.4);
        THostServiceOptions O;
        O.DataFolder = Data.Path;
        O.Database = Data.File("talvenor.sqlite");
        O.Period = "202411";
        O.AppPath = Data.Path + "/";
        Services = std::make_unique<THostServices>(O);
        seed::AddAuthority(*Services->Store, "13101150000", "国家税务总局上海市浦东新区税务局");
        seed::AddAuthority(*Services->Store, "13101010000", "国家税务总局上海市黄浦区税务局");
        for (auto [Name, Rep, Authority] : {std::tuple{"上海甲实业股份有限公司", "张三", "国家税务总局上海市浦东新区税务局"},
                                            std::tuple{"上海甲实业股份有限公司黄浦分公司", "李四", "国家税务总局上海市黄浦区税务局"}}) {
            seed::TRegistration R;
            R.NSRSBH = Id;
            R.NSRMC = Name;
            R.LegalRep = Rep;
            R.ZGSWJGMC = Authority;
            seed::AddRegistration(*Services->Store, R);
        }
        TServiceHostOptions HO;
        HO.DataFolder = Data.Path;
        Host = std::make_unique<TServiceHost>(HO);
        Host->Start();
        Services->Register(Host->Factory());
        Host->Factory().RegisterCreator(IMenuManager::IID, [] {
            return IntfPtr<IInterface>(static_cast<IMenuManager*>(New<TMenuManager>()));
        });
        UI = IntfPtr<TUIService>(New<TUIService>());
        FormHost = IntfPtr<TFormHostService>(New<TFormHostService>());
        Services->Global->SetUIService(IntfPtr<IUIService>(static_cast<IUIService*>(UI.get())));
        Services->Global->SetFormHostService(IntfPtr<IFormHostService>(static_cast<IFormHostService*>(FormHost.get())));
        TUIService* Raw = UI.get();
        ModuleLibHost::SetBalloonHandler(
            [Raw](const ModuleLibHost::TBalloonRequest& R) { Raw->PopupBalloon(R.Text, R.Title, R.X, R.Y, R.Timeout); });
        ModuleLibHost::SetCloseBalloonHandler([Raw] { Raw->CloseBalloon(); });
        ModuleLibHost::SetCloseSplashHandler([Raw] { Raw->CloseSplash(); });
        FillHostContext(TALVENOR_LIB_PATH, Data.Path, Data.Path);
        WNDCLASS Wc{};
        Wc.lpfnWndProc = &AppWndProc;
        Wc.lpszClassName = "TApplication";
        RegisterClass(&Wc);
        AppWnd = CreateWindowEx(0, "TApplication", "talvenor-host", WS_POPUP, 0, 0, 0, 0, 0, 0, 0, nullptr);
        ModuleLibHost::SetAppHandle(AppWnd);
        Lib = dlopen(TALVENOR_LIB_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(Lib, nullptr) << dlerror();
        reinterpret_cast<TSetAppHandleProc>(dlsym(Lib, "SetAppHandle_50F165E61988"))(static_cast<uintptr_t>(AppWnd));
        reinterpret_cast<TServicesInitProc>(dlsym(Lib, "ServicesInit_50F165E61988"))(
            (String("SERVICEDLL=") + TALVENOR_LIB_PATH + ";").c_str());
        UI->OnUnanswered = [this](const THostDialogRecord& R) { Unanswered.push_back(R.Text); };

        Application->OnException = TExceptionEvent([this](TObject*, Exception& E) { Reported.push_back(E.Message); });
        Frame = New<Tfrm_MainFrame>(nullptr);
        Frame->SetBorderStyle(bsNone);
        ModuleLibHost::SetMainFrameHandle(Frame->GetHandle());
        Frame->SetBounds(0, 0, 1280, 800);
        Frame->AddMenuTable();
        Frame->SetUIService(UI.get());
        void* L = Lib;
        Frame->ResolveExport = [L](const char* Name) { return dlsym(L, Name); };
        FormHost->SetOpener([this](intptr_t, const String& Code, const String& Params) { Frame->OpenFunction(Code, Params); });
        Application->SetMainForm(Frame);
        Frame->Show();
        Settle();
    }
    void TearDown() override {
        if (Frame) {
            Application->SetMainForm(nullptr);
            Frame->Free();
            Application->ProcessMessages();
        }
        if (Lib) reinterpret_cast<TServicesFinalProc>(dlsym(Lib, "ServicesFinal_50F165E61988"))();
        if (Host) Host->Factory().FreeServices();
        ModuleLibHost::SetBalloonHandler(nullptr);
        ModuleLibHost::SetCloseBalloonHandler(nullptr);
        ModuleLibHost::SetCloseSplashHandler(nullptr);
        if (FormHost) FormHost->SetOpener(nullptr);
        if (Services) {
            Services->Global->SetUIService(nullptr);
            Services->Global->SetFormHostService(nullptr);
        }
        UI = nullptr;
        FormHost = nullptr;
        if (Lib) dlclose(Lib);
        if (Host) Host->Stop();
        if (AppWnd) DestroyWindow(AppWnd);
        Services.reset();
        Application->OnException = nullptr;
        Clock::UseReal();
        EXPECT_TRUE(Reported.empty()) << Reported.front();
    }
    // The messages the host's windows showed since the last call.
    std::vector<String> Shown() {
        std::vector<String> Texts;
        const auto& All = UI->GetShown();
        for (size_t I = FSeen; I < All.size(); ++I) Texts.push_back(All[I].Text);
        FSeen = All.size();
        return Texts;
    }
    std::vector<IntfPtr<IZDGXHLQYXXItem>> Stored() {
        IntfPtr<IZDGXHLQYXXItems> Items;
        Services->Managers->Register->NewItems(Items);
        Services->Managers->Register->LoadObjects(Items, nullptr, nullptr);
        std::vector<IntfPtr<IZDGXHLQYXXItem>> Out;
        for (Integer I = 0; I < Items->GetCount(); ++I) {
            IntfPtr<IInterface> Obj;
            Items->GetItem(I, Obj);
            IntfPtr<IZDGXHLQYXXItem> C;
            if (Supports<IZDGXHLQYXXItem>(Obj.get(), C)) Out.push_back(C);
        }
        return Out;
    }

    ScratchFolder Data{"register-e2e"};
    std::unique_ptr<THostServices> Services;
    std::unique_ptr<TServiceHost> Host;
    IntfPtr<TUIService> UI;
    IntfPtr<TFormHostService> FormHost;
    HWND AppWnd = 0;
    void* Lib = nullptr;
    Tfrm_MainFrame* Frame = nullptr;
    std::vector<String> Unanswered;
    std::vector<String> Reported;  // what reached the application
    size_t FSeen = 0;
};

}  // namespace

TEST_F(RegisterEndToEnd, AddChooseRefreshAndExportThroughTheRealHost) {
    // The menu opens the register as a tab.
    int Function = -1;
    for (int I = 0; I < Frame->GetFunctionCount(); ++I)
        if (String(MenuTable().at(static_cast<size_t>(I)).Caption) == "上市公司信息登记") Function = I;
    ASSERT_GE(Function, 0);
    Click(Frame->GetFunction(Function));
    Settle();
    ASSERT_EQ(Frame->GetPageCount(), 1);
    TCustomForm* Page = Frame->GetPage(0);
    EXPECT_EQ(Page->GetCaption(), "中登公司红利企业信息管理界面");
    auto RecCount = [&] { return dynamic_cast<TLabel*>(Part(Page, "lblPageRecCount"))->GetCaption(); };
    EXPECT_EQ(RecCount(), "共0条记录");

    // 添加: the id has two registrations; the chooser offers both and the second is taken.
    String ChooserTitle;
    int AddSteps = 0;
    WhenOpen([&] {
        ++AddSteps;
        TCustomForm* Add = FormWith("edtNsrSBH");
        if (!Add) return false;
        Click(Part(Add, "edtNsrSBH"));
        InjectText(Id.c_str());
        Click(Part(Add, "btnSave"));
        WhenOpen([&] {
            TCustomForm* Chooser = FormWith("vstQYXX");
            if (!Chooser) return false;
            ChooserTitle = Chooser->GetCaption();
            ClickAt(Part(Chooser, "vstQYXX"), 15, 35 + 34 + 17);
            Click(Part(Chooser, "btnSave"));
            return true;
        });
        return true;
    });
    Click(Part(Page, "btn_Add"));
    Settle();
    EXPECT_EQ(AddSteps, 1);
    EXPECT_EQ(ChooserTitle, "单位选择");
    EXPECT_EQ(Shown(), std::vector<String>{"上市公司企业信息下载成功。"});
    EXPECT_EQ(FormWith("edtNsrSBH"), nullptr);
    auto Companies = Stored();
    ASSERT_EQ(Companies.size(), 1u);
    EXPECT_EQ(Companies[0]->GetNSRMC(), "上海甲实业股份有限公司黄浦分公司");
    EXPECT_EQ(Companies[0]->GetZGSWJGMC(), "国家税务总局上海市黄浦区税务局");
    EXPECT_EQ(RecCount(), "共1条记录");

    // The authority changes the registration; 上市公司信息更新 of the ticked row fetches it.
    // The refresh reads the id's first registration: the office keeps only the changed one.
    Services->Store->Exec("DELETE FROM bureau_registration WHERE legal_rep = '张三'");
    Services->Store->Exec("UPDATE bureau_registration SET nsrmc = '上海甲实业股份有限公司黄浦第二分公司' "
                          "WHERE legal_rep = '李四'");
    TWinControl* Grid = FindWin(Page, "vstMain");
    ASSERT_NE(Grid, nullptr);
    ClickAt(Grid, 15, 36 + 18);
    Settle(2);
    Click(Part(Page, "btnFreshQYXX"));
    Settle();
    EXPECT_EQ(Shown(), std::vector<String>{"上市公司信息更新完成。"});
    EXPECT_EQ(Stored()[0]->GetNSRMC(), "上海甲实业股份有限公司黄浦第二分公司");
    EXPECT_EQ(RecCount(), "共1条记录");

    // 导出 to a file named without its ending, read back.
    const String Target = Data.File("登记表");
    WhenOpen([&] {
        auto* D = dynamic_cast<TFileDialogForm*>(Screen->GetActiveForm());
        if (!D) return false;
        D->edtFileName->SetText(Target);
        D->btnOK->Click();
        return true;
    });
    Click(Part(Page, "btn_Export"));
    Settle();
    ASSERT_TRUE(FileExists(Target + ".xls"));
    sheets::TSheet Sheet = sheets::ReadWorkbook(Target + ".xls");
    ASSERT_GE(Sheet.Rows.size(), 2u);
    bool Found = false;
    for (const sheets::TCell& C : Sheet.Rows[1]) Found = Found || C.Text == "上海甲实业股份有限公司黄浦第二分公司";
    EXPECT_TRUE(Found);
    EXPECT_EQ(Shown().size(), 1u);  // the manager's report of the export

    SaveSample("register_end_to_end", CaptureWindow(Frame->GetHandle()));
}
