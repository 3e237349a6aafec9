// Shared fixture of the screen tests: the module restarted against a fake service host
// whose global access service is a fakes::TScreenGlobalAccess (UI service with its
// report viewer and progress, IBaseFuncs, period, feedback and form-host services), and
// the host's NewErrorInfo / NewPrintInfo procedures. Undone after each test.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "Clock.h"
#include "FakeScreenServices.h"
#include "Forms.h"
#include "Fakes.h"
#include "MainFrame.h"
#include "ModuleLibHost.h"
#include "Talvenor.h"

// Texts the page tests expect, written out rather than built the way the pages build them.
namespace screen_texts {
inline const String R = "===================================================";
inline const String N = "\r\n";
inline const char* const Pudong = "国家税务总局上海市浦东新区税务局";
inline const char* const Huangpu = "国家税务总局上海市黄浦区税务局";
}  // namespace screen_texts

class ScreenTest : public ::testing::Test {
protected:
    void SetUp() override {
        Talvenor::Stop();
        ModuleLibHost::Reset();
        Host = std::make_unique<fakes::TFakeServiceHost>();
        Access = IntfPtr<fakes::TScreenGlobalAccess>(New<fakes::TScreenGlobalAccess>());
        Host->Factory->AddSingleton(IGlobalAccess::IID, static_cast<IGlobalAccess*>(Access.get()));
        Host->Factory->Procs["NewErrorInfo"] = reinterpret_cast<void*>(&fakes::NewFakeResultInfoProc);
        Host->Factory->Procs["NewPrintInfo"] = reinterpret_cast<void*>(&fakes::NewFakePrintInfoProc);
        Talvenor::Start();
    }
    void TearDown() override {
        // The host frees its services before the module unloads.
        Host->Factory->FreeAll();
        Talvenor::Stop();
        Access = nullptr;
        Host.reset();
        ModuleLibHost::Reset();
        Talvenor::Start();
    }

    // The manual clock on in steps of at most 100 ms: a timer that fell behind fires
    // once, as the platform's timers do.
    void Advance(uint64_t Ms) {
        while (Ms > 0) {
            uint64_t Step = std::min<uint64_t>(Ms, 100);
            Clock::Advance(Step);
            Application->ProcessMessages();
            Ms -= Step;
        }
    }

    fakes::TScriptedUIService& UI() { return *Access->UI; }
    fakes::TRecordingReportViewer& Viewer() { return *Access->UI->Viewer; }
    fakes::TScriptedBaseFuncs& Funcs() { return *Access->Funcs; }
    // The module's log lines as the debugger got them ("LogError ...").
    std::vector<String> LogLines() const {
        std::vector<String> out;
        for (const String& c : Host->Debugger->Calls)
            if (c.rfind("LogError ", 0) == 0 || c.rfind("LogTaggedError ", 0) == 0) out.push_back(c);
        return out;
    }

    // Frees a test's page before the host goes, so its closing still finds the services.
    template <class TPage>
    static void FreePage(TPage*& Page) {
        if (Page) Page->Free();
        Page = nullptr;
        Application->ProcessMessages();
    }
    // A new recording fake made the host's only TIntf service.
    template <class TIntf, class TFake>
    IntfPtr<TFake> AddFakeService() {
        IntfPtr<TFake> Fake(New<TFake>());
        Host->Factory->AddSingleton(TIntf::IID, static_cast<TIntf*>(Fake.get()));
        return Fake;
    }
    // The main window a page's entry opens its tab in, with FuncCode as the menu's function.
    Tfrm_MainFrame* OpenMainFrame(const char* FuncCode) {
        ModuleLibHost::SetCurFuncCode(FuncCode);
        auto* Frame = New<Tfrm_MainFrame>(nullptr);
        Frame->Show();
        return Frame;
    }
    // Closes the one tab, which must free its page, then the window.
    void CloseMainFrame(Tfrm_MainFrame* Frame) {
        Frame->ClosePage(0);
        Application->ProcessMessages();
        EXPECT_EQ(Frame->GetPageCount(), 0);
        Frame->Free();
        Application->ProcessMessages();
    }
    // The debugger's calls naming Entry, with the session starts and function begins.
    std::vector<String> EntryDebugCalls(const String& Entry) const {
        std::vector<String> Out;
        for (const String& C : Host->Debugger->Calls)
            if (C.find(Entry) != String::npos || C.rfind("BeginFunction", 0) == 0 || C.rfind("StartSession", 0) == 0)
                Out.push_back(C);
        return Out;
    }
    // Frees what an entry left open outside a main window.
    template <class TPage>
    static void FreeOpenPages() {
        for (int I = Screen->GetFormCount() - 1; I >= 0; --I)
            if (auto* F = dynamic_cast<TPage*>(Screen->GetForms(I))) F->Free();
    }

    std::unique_ptr<fakes::TFakeServiceHost> Host;
    IntfPtr<fakes::TScreenGlobalAccess> Access;
};
