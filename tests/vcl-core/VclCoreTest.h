// Shared fixture of the class-library core tests: manual clock, a recorder of the
// exceptions the application reports, and clean-up of the forms a test leaves.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Clock.h"
#include "FormsImpl.h"
#include "Timers.h"

class VclCoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::UseManual();
        App = VclApplication();
        App->ResetTerminated();
        App->OnException = TExceptionEvent([this](TObject*, Exception& E) { Reported.push_back(E.Message); });
    }
    void TearDown() override {
        App->ProcessMessages();
        App->OnException = nullptr;
        App->SetShowHint(false);
        App->SetHintWindowClass(THintWindowClass{});
        App->ResetTerminated();
        // Forms a test did not free itself.
        while (VclScreen()->GetFormCount() > 0) VclScreen()->GetForms(0)->Free();
        App->ProcessMessages();
        Clock::UseReal();
    }
    void Pump() { App->ProcessMessages(); }
    void Advance(uint64_t ms) {
        Clock::Advance(ms);
        App->ProcessMessages();
    }

    TApplicationBase* App = nullptr;
    std::vector<String> Reported;
};
