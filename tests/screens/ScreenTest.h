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
#include "ModuleLibHost.h"
#include "Talvenor.h"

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

    std::unique_ptr<fakes::TFakeServiceHost> Host;
    IntfPtr<fakes::TScreenGlobalAccess> Access;
};
