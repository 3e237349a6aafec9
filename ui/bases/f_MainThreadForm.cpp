#include "f_MainThreadForm.h"

#include <exception>

#include "Windows.h"
#include "f_HostFrame.h"

bool IsMainThread() { return GetCurrentThreadId() == MainThreadID(); }

namespace {

struct TStepBlock {
    const std::function<Integer()>* Step = nullptr;
    Integer Result = 0;
    bool Ran = false;
    std::exception_ptr Error;
};

// Runs on the host's thread; an exception goes back to the waiting thread, never into
// the host's message handling.
Integer RunStepProc(void* Args) {
    auto* Block = static_cast<TStepBlock*>(Args);
    Block->Ran = true;
    try {
        Block->Result = (*Block->Step)();
    } catch (...) {
        Block->Error = std::current_exception();
    }
    return Block->Result;
}

}  // namespace

bool RunFormStepInMainThread(const std::function<Integer()>& Step, Integer* Result) {
    Integer R;
    if (IsMainThread()) {
        R = Step();
    } else {
        TStepBlock Block;
        Block.Step = &Step;
        RunInMainThread(&RunStepProc, &Block);
        // Whether the step ran is told by the block, not by the send's result: a
        // step may well answer -1 itself.
        if (!Block.Ran) return false;
        if (Block.Error) std::rethrow_exception(Block.Error);
        R = Block.Result;
    }
    if (Result) *Result = R;
    return true;
}

void TMainThreadForm::AfterConstruction() {
    if (!RunFormStepInMainThread([this]() {
            InternalCreate();
            return 0;
        }))
        throw EInvalidOperation(String("Cannot create the ") + FKind + " " + ClassName() +
                                ": the host main window is not there");
    // OnCreate runs on the calling thread.
    TForm::AfterConstruction();
}

void TMainThreadForm::InternalCreate() {
    ReadLayout();
    FLayoutRead = true;
    // The old creation order fires OnCreate inside the construction itself, so on the
    // host's thread; the after-construction step then finds it done.
    if (GetOldCreateOrder()) DoCreate();
}

void TMainThreadForm::DoCreate() {
    if (FCreateRan) return;
    FCreateRan = true;
    TForm::DoCreate();
}

void TMainThreadForm::BeforeDestruction() {
    if (!FLayoutRead) {
        // The creation could not be handed over: nothing was made on the host's
        // thread and OnCreate never ran, so neither does OnDestroy.
        FDestroyRan = true;
        TForm::BeforeDestruction();
        return;
    }
    // OnDestroy runs on the calling thread (DoDestroy runs it once); in the old
    // creation order it runs inside the destruction, on the host's thread.
    if (!GetOldCreateOrder()) DoDestroy();
    if (!RunFormStepInMainThread([this]() {
            InternalDestroy();
            return 0;
        }))
        // The form is kept rather than released with its windows still alive.
        throw EInvalidOperation(String("Cannot destroy the ") + FKind + " " + ClassName() +
                                ": the host main window is not there");
}

void TMainThreadForm::InternalDestroy() {
    TForm::BeforeDestruction();
    DestroyHandle();
}

TModalResult TMainThreadForm::ShowModal() {
    Integer R = -1;
    bool OffMain = !IsMainThread();
    if (!RunFormStepInMainThread(
            [this, OffMain]() {
                Integer Result = static_cast<Integer>(TForm::ShowModal());
                // A closed form frees itself by a posted release; carried out on the
                // host's thread it would pull the form from under the waiting caller,
                // who still holds it and frees it itself.
                if (OffMain && FReleasePosted) FReleaseWithdrawn = true;
                return Result;
            },
            &R))
        return -1;
    return R;
}

void TMainThreadForm::CMRelease(TMessage& Message) {
    if (FReleaseWithdrawn) {
        FReleaseWithdrawn = false;
        FReleasePosted = false;
        return;
    }
    TForm::CMRelease(Message);
}
