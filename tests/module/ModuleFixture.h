// The module's code runs in the test process: each test gets a fresh load of its
// units, with the recording fake service host present or absent.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "Fakes.h"
#include "ModuleLibHost.h"
#include "Talvenor.h"

// Units reloaded without a service host.
class NoHostTest : public ::testing::Test {
protected:
    void SetUp() override {
        Talvenor::Stop();
        ModuleLibHost::Reset();
        Talvenor::Start();
    }
    void TearDown() override {
        Talvenor::Stop();
        ModuleLibHost::Reset();
        Talvenor::Start();
    }
};

// Units reloaded with the fake service host registered before the load.
class HostTest : public ::testing::Test {
protected:
    void SetUp() override {
        Talvenor::Stop();
        ModuleLibHost::Reset();
        Host = std::make_unique<fakes::TFakeServiceHost>();
        Talvenor::Start();
    }
    void TearDown() override {
        // The host frees its services before the module unloads.
        Host->Factory->FreeAll();
        Talvenor::Stop();
        Host.reset();
        ModuleLibHost::Reset();
        Talvenor::Start();
    }
    std::vector<String>& DebugCalls() { return Host->Debugger->Calls; }
    std::vector<String>& FactoryCalls() { return Host->Factory->Calls; }

    std::unique_ptr<fakes::TFakeServiceHost> Host;
};
