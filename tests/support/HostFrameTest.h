// Fixtures of the tests that run forms against the stand-in host's main window (the
// form bases, the screens). Header only: the targets that include it link the main
// window (talvenor_mainframe) and, for ModuleHostTest, the recording fakes.
//
// - HostFrameTest: a fresh host library and a main window of class "Tfrm_MainFrame";
//   PrepareHost() runs between the reset and the window (set the function code there),
//   Notices(code) lists the copy-data notices the window received.
// - ModuleHostTest: as HostFrameTest, with the module's units reloaded against the fake
//   service host (Host); BeforeHostGoes() runs after the window went, before the host.
// - OnWorker(body, wake): runs body on another thread while this one serves the window.
#pragma once

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "Fakes.h"
#include "Forms.h"
#include "MainFrame.h"
#include "ModuleLibHost.h"
#include "Talvenor.h"
#include "Windows.h"

class HostFrameTest : public ::testing::Test {
protected:
    void SetUp() override {
        ModuleLibHost::Reset();
        PrepareHost();
        Frame = New<Tfrm_MainFrame>(nullptr);
    }
    void TearDown() override {
        Application->ProcessMessages();
        FreeAndNil(Frame);
        Application->ProcessMessages();
        ModuleLibHost::Reset();
    }
    virtual void PrepareHost() {}
    std::vector<Tfrm_MainFrame::TCopyData> Notices(uint32_t Code) const {
        std::vector<Tfrm_MainFrame::TCopyData> R;
        for (const auto& D : Frame->GetCopyData())
            if (D.Code == Code) R.push_back(D);
        return R;
    }

    Tfrm_MainFrame* Frame = nullptr;
};

class ModuleHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        Talvenor::Stop();
        ModuleLibHost::Reset();
        PrepareHost();
        Host = std::make_unique<fakes::TFakeServiceHost>();
        Talvenor::Start();
        Frame = New<Tfrm_MainFrame>(nullptr);
    }
    void TearDown() override {
        Application->ProcessMessages();
        FreeAndNil(Frame);
        Application->ProcessMessages();
        BeforeHostGoes();
        // The host frees its services before the module unloads.
        Host->Factory->FreeAll();
        Talvenor::Stop();
        Host.reset();
        ModuleLibHost::Reset();
        Talvenor::Start();
    }
    virtual void PrepareHost() {}
    virtual void BeforeHostGoes() {}

    std::unique_ptr<fakes::TFakeServiceHost> Host;
    Tfrm_MainFrame* Frame = nullptr;
};

template <class F>
void OnWorker(F Body, HWND Wake) {
    std::atomic<bool> Done{false};
    std::thread Worker([&] {
        Body();
        Done = true;
        PostMessage(Wake, WM_NULL, 0, 0);
    });
    while (!Done) Application->HandleMessage();
    Worker.join();
}
