// Forms that are made, destroyed and shown modally on the host's user-interface
// thread, whichever thread asks: the common ground of the page and dialog bases.
#pragma once

#include <functional>

#include "Forms.h"
#include "System.h"

// True on the thread that the class library records as its main one.
bool IsMainThread();

// Runs Step on the host's user-interface thread: directly when called there, else
// handed over with RunInMainThread while the caller waits. An exception of Step
// reaches the caller. False when it could not be handed over (no host main window):
// then Step did not run. Result (when given) receives Step's result.
bool RunFormStepInMainThread(const std::function<Integer()>& Step, Integer* Result = nullptr);

class TMainThreadForm : public TForm {
public:
    // Kind names the form in failure texts ("page", "dialog").
    TMainThreadForm(TComponent* AOwner, const char* Kind) : TForm(AOwner), FKind(Kind) {}
    void AfterConstruction() override;
    void BeforeDestruction() override;
    TModalResult ShowModal() override;

protected:
    // Builds the form's components and binds their events (the layout that the form
    // resources held). Each class calls the inherited step first. Runs on the host's
    // user-interface thread.
    virtual void ReadLayout() {}
    virtual void InternalCreate();
    virtual void InternalDestroy();
    void DoCreate() override;
    void CMRelease(TMessage& Message) override;

private:
    const char* FKind;
    bool FLayoutRead = false;
    bool FCreateRan = false;
    // Set on the host's thread when a release must not be carried out.
    bool FReleaseWithdrawn = false;
};
