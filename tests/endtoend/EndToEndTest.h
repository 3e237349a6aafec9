// The shared fixture of the end-to-end tests: the stand-in host's services over an
// in-memory SQLite store (period 2024-05, three authorities, one of Stock Connect, a
// feedback wait of 5 s), its UI service and form host, the real libTalvenor.so loaded
// and started, and the main window with its menu, all on the manual clock. Dialogs
// nobody answers give their closing answer and are kept (Dialogs() gives the new ones).
#pragma once

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <filesystem>

#include "Clock.h"
#include "Forms.h"
#include "HostServices.h"
#include "HostUIServices.h"
#include "Input.h"
#include "MainFrame.h"
#include "ModuleLib.h"
#include "ModuleLibHost.h"
#include "Seed.h"
#include "ServiceHost.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "TalvenorExports.h"
#include "TaxRules.h"
#include "TaxpayerId.h"
#include "TestKit.h"

inline constexpr const char* kXiamen = "国家税务总局厦门市税务局";
inline constexpr const char* kShanghai = "国家税务总局上海市税务局";
inline constexpr const char* kStockConnect = "国家税务总局上海市税务局第三税务分局";

// Appends the check character worked out from the first 17, so a test can write a readable stem
// such as 91350200MA2Y0101X and still get an ID whose check character matches.
inline String CreditCode(const String& First17) { return First17 + CreditCodeCheckChar(First17); }

// SetUp builds from the bottom up: clock, store, service host, UI services, library, main frame.
// TearDown takes them down with the library still loaded until the pages, the frame and the
// services are gone. A derived fixture calls this SetUp first, then seeds its own data through
// Services.
class HostEndToEndTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Noon on 15 June 2024 (the 0.5 is half a day), so the period 202405 is the month just
        // ended. Time moves only when a test advances it.
        Clock::UseManual(1000, EncodeDate(2024, 6, 15) + 0.5);
        ModuleLibHost::Reset();
        Application->ResetTerminated();
        // The folder carries the suite's name, not the test's, so every test of a suite wipes and
        // reuses the same one, and what is left afterwards comes from the last test.
        Folder = String(ENDTOEND_OUT_DIR) + "/" + ::testing::UnitTest::GetInstance()->current_test_info()->test_suite_name();
        std::filesystem::remove_all(Folder);
        std::filesystem::create_directories(Folder);
        THostServiceOptions O;
        O.DataFolder = Folder;
        O.Database = ":memory:";
        O.Period = "202405";
        O.AppPath = Folder + "/";
        Services = std::make_unique<THostServices>(O);
        seed::AddAuthority(*Services->Store, "13502000000", kXiamen);
        seed::AddAuthority(*Services->Store, "13101000000", kShanghai);
        seed::AddAuthority(*Services->Store, "13101030000", kStockConnect, true);
        Services->Store->SetSetting("feedback_wait", "5");

        Host = std::make_unique<TServiceHost>(TServiceHostOptions{Folder, "host.log", false});
        Host->Start();
        // The services must be in the factory before the library is started further down.
        Services->Register(Host->Factory());
        UI = IntfPtr<TUIService>(New<TUIService>());
        // Dialogs nobody answers give their closing answer and are kept in GetShown.
        UI->OnUnanswered = [](const THostDialogRecord&) {};
        FormHost = IntfPtr<TFormHostService>(New<TFormHostService>());
        Services->Global->SetUIService(IntfPtr<IUIService>(static_cast<IUIService*>(UI.get())));
        Services->Global->SetFormHostService(IntfPtr<IFormHostService>(static_cast<IFormHostService*>(FormHost.get())));
        ModuleLibHost::SetAppPath(Folder + "/");
        ModuleLibHost::SetCurFuncCode("ZDGXHL04");

        Lib = dlopen(TALVENOR_LIB_PATH, RTLD_NOW | RTLD_LOCAL);
        // A failed load leaves SetUp here with Frame still null. TearDown runs all the same, which
        // is why it checks both Frame and Lib.
        ASSERT_NE(Lib, nullptr) << dlerror();
        reinterpret_cast<TSetAppHandleProc>(dlsym(Lib, "SetAppHandle_50F165E61988"))(
            static_cast<uintptr_t>(Application->GetHandle()));
        reinterpret_cast<TServicesInitProc>(dlsym(Lib, "ServicesInit_50F165E61988"))(
            (String("SERVICEDLL=") + TALVENOR_LIB_PATH + ";").c_str());

        Frame = New<Tfrm_MainFrame>(nullptr);
        Frame->SetBorderStyle(bsNone);
        ModuleLibHost::SetMainFrameHandle(Frame->GetHandle());
        Frame->SetBounds(0, 0, 1024, 700);
        Frame->AddMenuTable();
        Frame->SetUIService(UI.get());
        void* L = Lib;
        // RTLD_LOCAL keeps the library's symbols out of the global scope, so the frame has to look
        // up exports through this handle. The lambda holds its own copy of it.
        Frame->ResolveExport = [L](const char* Name) { return dlsym(L, Name); };
        Frame->SetSkinScheme(0);
        Frame->Show();
        Pump();
    }
    // The order matters: pages and frame go first, then the module's own shutdown, then the
    // factory's services and the UI references. Only then may dlclose unmap the code they could
    // still call into.
    void TearDown() override {
        if (Frame) {
            while (Frame->GetPageCount() > 0) {
                Frame->ClosePage(0);
                Pump();
            }
            Frame->Free();
        }
        Pump();
        if (Lib) reinterpret_cast<TServicesFinalProc>(dlsym(Lib, "ServicesFinal_50F165E61988"))();
        Host->Factory().FreeServices();
        UI = nullptr;
        FormHost = nullptr;
        if (Lib) dlclose(Lib);
        Host->Stop();
        Host.reset();
        Services.reset();
        ModuleLibHost::Reset();
        Clock::UseReal();
    }

    void Pump() { Application->ProcessMessages(); }
    // Moves time in steps of at most 100 ms and handles messages after each, so timers fire along
    // the way and not all after one jump: 250 becomes 100, 100 and 50. Zero does nothing.
    void Advance(uint64_t Ms) {
        for (; Ms > 0; Ms -= std::min<uint64_t>(Ms, 100)) {
            Clock::Advance(std::min<uint64_t>(Ms, 100));
            Pump();
        }
    }
    // X and Y are client coordinates of C. Each click also spends 600 ms of manual time, which
    // counts toward waits such as the 5 s feedback wait.
    void Click(TControl* C, int X, int Y) {
        ASSERT_NE(C, nullptr);
        TPoint P = C->ClientToScreen(Point(X, Y));
        InjectClick(P.x, P.y);
        Pump();
        Advance(600);  // the next click is no double click
    }
    void Click(TControl* C) { Click(C, C->GetWidth() / 2, C->GetHeight() / 2); }

    template <class T = TControl>
    T* Part(const char* Name) {
        // Looks only at the first page. Null can mean no open page, no component of that name, or
        // one that is not a T.
        TCustomForm* Page = Frame->GetPageCount() ? Frame->GetPage(0) : nullptr;
        return Page ? dynamic_cast<T*>(Page->FindComponent(Name)) : nullptr;
    }
    // The shown dialogs since the last call.
    std::vector<THostDialogRecord> Dialogs() {
        // Seen indexes the first record not yet returned: with 2 returned before and 3 shown now,
        // only the third comes back. Reading moves the mark, so keep the result if it is needed
        // twice.
        const auto& All = UI->GetShown();
        std::vector<THostDialogRecord> Out(All.begin() + static_cast<long>(Seen), All.end());
        Seen = All.size();
        return Out;
    }
    static String Texts(const std::vector<THostDialogRecord>& D) {
        String S;
        for (const auto& R : D) S += "[" + R.Kind + " " + R.Title + "] " + R.Text + "\n";
        return S;
    }

    // The authority's registration of the company, downloaded into the register.
    void RegisterCompany(const String& Id, const String& Name, const char* Authority) {
        // The registration is first put on the simulated authority's side, because Download
        // fetches it from there; 0 means success.
        seed::TRegistration R;
        R.NSRSBH = Id;
        R.NSRMC = Name;
        R.ZGSWJGMC = Authority;
        R.LegalRep = "张三";
        seed::AddRegistration(*Services->Store, R);
        ASSERT_EQ(Services->Managers->Register->Download(Id, 0, 0, nullptr), 0);
    }
    void AddCompanyWithRow(const String& Id, const String& Name, const char* Authority, const char* Income) {
        IntfPtr<IZDGXHLQYXXItem> C;
        if (Authority) {
            RegisterCompany(Id, Name, Authority);
        } else {
            // Without an authority the company is entered by hand as a Stock Connect one, and Id
            // is not used.
            Services->Managers->Register->NewItem(C);
            C->SetNSRMC(Name);
            C->SetSFHGT(true);
            IntfPtr<IZDGXHLQYXXItems> L;
            Services->Managers->Register->NewItems(L);
            L->Add(C.get());
            ASSERT_EQ(Services->Managers->Register->SaveObjects(L.get(), "SAVETYPE=INSERT;", nullptr), 0);
        }
        // Both branches end with the company read back from the register, since a download hands
        // over no item. The match is by name and the last one wins, so names must differ within a
        // test.
        IntfPtr<IZDGXHLQYXXItems> All;
        Services->Managers->Register->LoadObjects(All, nullptr, nullptr);
        for (Integer I = 0; I < All->GetCount(); ++I) {
            IntfPtr<IInterface> P;
            All->GetItem(I, P);
            IntfPtr<IZDGXHLQYXXItem> Item;
            if (Supports(P, Item) && Item->GetNSRMC() == Name) C = Item;
        }
        ASSERT_TRUE(C);
        IntfPtr<IZDGXHLTaxSummaryItem> Row;
        TTaxMgr& Tax = *Services->Managers->Tax;
        Tax.NewSummaryItem(Row);
        Row->SetCompany(C.get());
        TAmounts A;
        // Only the income is given; ComputeTax derives the other amounts from it. SL is the one
        // figure set below that does not come from A.
        A.SRE = StrToCurr(Income);
        ComputeTax(A);
        Row->SetSRE(A.SRE);
        Row->SetMSSD(A.MSSD);
        Row->SetZYKCJZE(A.ZYKCJZE);
        Row->SetKCJJCXMHJ(A.KCJJCXMHJ);
        Row->SetYNSSDE(A.YNSSDE);
        Row->SetSL(Currency(20));
        Row->SetYNSE(A.YNSE);
        Row->SetSJYNSE(A.SJYNSE);
        IntfPtr<IZDGXHLTaxSummaryItems> Rows;
        Tax.NewSummaryItems(Rows);
        Rows->Add(Row.get());
        ASSERT_EQ(Tax.SaveSummaries(Rows.get(), "SAVETYPE=INSERT;", nullptr), 0);
    }

    String Folder;
    std::unique_ptr<THostServices> Services;
    std::unique_ptr<TServiceHost> Host;
    IntfPtr<TUIService> UI;
    IntfPtr<TFormHostService> FormHost;
    void* Lib = nullptr;
    // Created without an owner, so TearDown frees it by hand.
    Tfrm_MainFrame* Frame = nullptr;
    size_t Seen = 0;

};
