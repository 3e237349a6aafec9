// Shared fixture of the two editors' tests: the screen fixture with the manual clock,
// the register manager and the code dictionary registered as the host's services,
// application exceptions collected, and every form a test leaves freed; and, over it,
// the record the editor is opened on with the saves its OnSave answered.
#pragma once

#include <utility>
#include <vector>

#include "Clock.h"
#include "FakeTax.h"
#include "FormsImpl.h"
#include "ScreenTest.h"
#include "TestKit.h"

class EditorTest : public ScreenTest {
protected:
    void SetUp() override {
        Clock::UseManual();
        ScreenTest::SetUp();
        Register = IntfPtr<fakes::TFakeQYXXMgr>(New<fakes::TFakeQYXXMgr>());
        Dict = IntfPtr<fakes::TFakeCodeDict>(New<fakes::TFakeCodeDict>());
        Host->Factory->AddSingleton(IZDGXHLQYXXMgr::IID, static_cast<IZDGXHLQYXXMgr*>(Register.get()));
        Host->Factory->AddSingleton(ICodeDict::IID, static_cast<ICodeDict*>(Dict.get()));
        App = VclApplication();
        App->ResetTerminated();
        App->OnException = TExceptionEvent([this](TObject*, Exception& E) { Reported.push_back(E.Message); });
    }
    void TearDown() override {
        while (VclScreen()->GetFormCount() > 0) VclScreen()->GetForms(0)->Free();
        App->ProcessMessages();
        App->OnException = nullptr;
        App->SetShowHint(false);
        App->SetHintWindowClass(THintWindowClass{});
        ScreenTest::TearDown();
        Register = nullptr;
        Dict = nullptr;
        Clock::UseReal();
        EXPECT_TRUE(Reported.empty()) << Reported.front();
    }
    void Pump() { App->ProcessMessages(); }
    void Advance(uint64_t Ms) {
        Clock::Advance(Ms);
        App->ProcessMessages();
    }
    // The name of the control that has the focus, empty when none of the module's has.
    static String FocusedName() {
        TWinControl* C = FindControl(GetFocus());
        return C ? C->GetName() : String();
    }
    // The messages shown since the last call.
    std::vector<String> TakeMessages() {
        std::vector<String> M = UI().Messages;
        UI().Messages.clear();
        return M;
    }

    IntfPtr<fakes::TFakeQYXXMgr> Register;
    IntfPtr<fakes::TFakeCodeDict> Dict;
    TApplicationBase* App = nullptr;
    std::vector<String> Reported;
};

// TFake is the recording record (as TIntf) an editor TForm is opened on.
template <class TForm, class TFake, class TIntf>
class RecordEditorTest : public EditorTest {
protected:
    using TSaveEvent = decltype(std::declval<TForm&>().OnSave);

    void SetUp() override {
        EditorTest::SetUp();
        Record = IntfPtr<TFake>(New<TFake>());
    }
    void TearDown() override {
        Record = nullptr;
        EditorTest::TearDown();
    }
    TForm* Open(bool IsAdd, bool ReadOnly = false, bool WithSave = true) {
        auto* D = New<TForm>(nullptr);
        D->IsAdd = IsAdd;
        D->IsReadOnly = ReadOnly;
        D->Item = Record;
        if (WithSave)
            D->OnSave = TSaveEvent([this](IntfPtr<TIntf>& It, bool& Saved) {
                EXPECT_FALSE(Saved);
                Saves.push_back(It.get());
                Saved = SaveAnswer;
                // The page gives back a blank record after an insert.
                if (Saved && GiveBlank) It = IntfPtr<TIntf>(New<TFake>());
            });
        D->Show();
        Pump();
        return D;
    }
    enum TAct { Save, Cancel, TitleClose };
    // Presses Act's button with Answer queued for the question; the messages shown
    // before are dropped.
    void Press(TForm* D, TAct Act, bool Answer) {
        UI().ConfirmAnswers = {Answer};
        TakeMessages();
        if (Act == Save)
            D->btnSave->Click();
        else if (Act == Cancel)
            D->btnCancel->OnClick(D->btnCancel);
        else
            D->sbtn_Close->OnClick(D->sbtn_Close);
    }
    // The question (when Asks) and then Message (when given) were shown, nothing else.
    void ExpectShown(bool Asks, const char* Message) {
        std::vector<String> Expected;
        if (Asks) Expected.push_back("您是否保存当前的修改？");
        if (Message) Expected.push_back(Message);
        EXPECT_EQ(TakeMessages(), Expected);
    }
    // Save is refused with Message alone, Focus takes the focus, nothing is written.
    void ExpectSaveRefused(TForm* D, const String& Message, const String& Focus) {
        TakeMessages();
        D->btnSave->Click();
        EXPECT_EQ(TakeMessages(), std::vector<String>{Message});
        EXPECT_EQ(FocusedName(), Focus);
        EXPECT_TRUE(Record->Setters().empty());
        EXPECT_TRUE(Saves.empty());
    }
    static void Type(TForm* D, const char* I, const char* N, const char* Don) {
        D->edtIncomes->SetText(I);
        D->edtNoTax->SetText(N);
        D->edtDonate->SetText(Don);
    }

    IntfPtr<TFake> Record;
    std::vector<TIntf*> Saves;
    bool SaveAnswer = true;
    bool GiveBlank = false;
};
