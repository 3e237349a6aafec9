// Shared fixture of the host window tests: manual clock, a clean host library, a UI
// service, and helpers that find a shown form by name and click its controls.
#pragma once

#include <gtest/gtest.h>

#include "Clock.h"
#include "Forms.h"
#include "HostUIServices.h"
#include "Input.h"
#include "ModuleLibHost.h"
#include "Windows.h"

class HostUiTest : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::UseManual();
        ModuleLibHost::Reset();
        Application->ResetTerminated();
        UI = IntfPtr<TUIService>(New<TUIService>());
    }
    void TearDown() override {
        UI = nullptr;
        Application->ProcessMessages();
        while (Screen->GetFormCount() > 0) Screen->GetForms(0)->Free();
        Application->ProcessMessages();
        ModuleLibHost::Reset();
        Clock::UseReal();
    }
    static TCustomForm* Shown(const String& Name) {
        for (int I = 0; I < Screen->GetFormCount(); ++I)
            if (Screen->GetForms(I)->GetName() == Name) return Screen->GetForms(I);
        return nullptr;
    }
    static void Click(TControl* C) {
        ASSERT_NE(C, nullptr);
        TPoint P = C->ClientToScreen(Point(C->GetWidth() / 2, C->GetHeight() / 2));
        InjectClick(P.x, P.y);
    }
    // Clicks the named control of the named form once the form shows (queued).
    static void QueueClick(const String& Form, const String& Control) {
        Application->QueueAction([Form, Control] {
            TCustomForm* F = Shown(Form);
            ASSERT_NE(F, nullptr) << Form;
            Click(dynamic_cast<TControl*>(F->FindComponent(Control)));
        });
    }
    // Closes the named form as its close box does.
    static void QueueCloseBox(const String& Form) {
        Application->QueueAction([Form] {
            TCustomForm* F = Shown(Form);
            ASSERT_NE(F, nullptr) << Form;
            PostMessage(F->GetHandle(), WM_CLOSE, 0, 0);
        });
    }
    void Advance(uint64_t Ms) {
        Clock::Advance(Ms);
        Application->ProcessMessages();
    }
    IntfPtr<TUIService> UI;
};
