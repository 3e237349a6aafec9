// Shared fixture of the register's tests (the page, the add-company dialog, the
// registration chooser): the editors' fixture with the recording register manager and
// the code dictionary with the Stock Connect authority in place of the simple ones.
#pragma once

#include "EditorTest.h"
#include "FakeRegister.h"
#include "Fakes.h"

class RegisterTest : public EditorTest {
protected:
    void SetUp() override {
        EditorTest::SetUp();
        Mgr = IntfPtr<fakes::TRecordingQYXXMgr>(New<fakes::TRecordingQYXXMgr>());
        Codes = IntfPtr<fakes::TRegisterCodeDict>(New<fakes::TRegisterCodeDict>());
        for (auto& [IID, Obj] : Host->Factory->Services) {
            if (IID == IZDGXHLQYXXMgr::IID) Obj = IntfPtr<IInterface>(static_cast<IZDGXHLQYXXMgr*>(Mgr.get()));
            if (IID == ICodeDict::IID) Obj = IntfPtr<IInterface>(static_cast<ICodeDict*>(Codes.get()));
        }
        Context = IntfPtr<fakes::TFakeContextService>(New<fakes::TFakeContextService>());
        Context->ContextId = 42;
        Access->Context = Context;
    }
    void TearDown() override {
        EditorTest::TearDown();
        Mgr = nullptr;
        Codes = nullptr;
        Context = nullptr;
    }
    // The manager's calls since the last call, without the handing out of results.
    std::vector<String> TakeCalls() {
        std::vector<String> C = Mgr->Calls;
        Mgr->Calls.clear();
        return C;
    }
    // The first form of class T on the screen, nil when there is none.
    template <class T>
    static T* FindForm() {
        for (int I = 0; I < VclScreen()->GetFormCount(); ++I)
            if (auto* F = dynamic_cast<T*>(VclScreen()->GetForms(I))) return F;
        return nullptr;
    }

    IntfPtr<fakes::TRecordingQYXXMgr> Mgr;
    IntfPtr<fakes::TRegisterCodeDict> Codes;
    IntfPtr<fakes::TFakeContextService> Context;
};
