// What must end on every path, held so that it does: a component in a TOwned<T>
// (ended with Free(): BeforeDestruction, then delete), a step that undoes a change in
// a Finally (the try/finally of the original), a roll-back that only a failure needs
// in an OnFailure. They run when the holder leaves scope, so no code frees or restores
// in a catch block and throws again. What an owner component frees is never put in a TOwned: the owner
// would free it a second time.
#pragma once

#include <exception>
#include <memory>
#include <utility>

#include "System.h"

struct TFreeDeleter {
    void operator()(TObject* O) const {
        if (O) O->Free();
    }
};

template <class T>
using TOwned = std::unique_ptr<T, TFreeDeleter>;

// New<T>(args...) held at once, so nothing can come between making and holding.
template <class T, class... Args>
TOwned<T> MakeOwned(Args&&... args) {
    return TOwned<T>(New<T>(std::forward<Args>(args)...));
}

// Runs Undo when the scope ends. A failure of Undo reaches the caller when the scope
// ends normally; while an exception is already on its way that one goes on and the
// second is dropped (C++ cannot carry two).
template <class F>
class TFinally {
public:
    explicit TFinally(F Undo) : FUndo(std::move(Undo)), FUnwinding(std::uncaught_exceptions()) {}
    TFinally(const TFinally&) = delete;
    TFinally& operator=(const TFinally&) = delete;
    ~TFinally() noexcept(false) {
        if (std::uncaught_exceptions() == FUnwinding) {
            FUndo();
            return;
        }
        try {
            FUndo();
        } catch (...) {  // the first failure is the one the caller hears of
        }
    }

private:
    F FUndo;
    int FUnwinding;
};

template <class F>
[[nodiscard]] TFinally<F> Finally(F Undo) {
    return TFinally<F>(std::move(Undo));
}

// Runs Undo only when the scope is left by an exception: the roll-back of a change that
// stays when the step succeeds. A failure of Undo itself is dropped (the first one goes on).
template <class F>
class TOnFailure {
public:
    explicit TOnFailure(F Undo) : FUndo(std::move(Undo)), FUnwinding(std::uncaught_exceptions()) {}
    TOnFailure(const TOnFailure&) = delete;
    TOnFailure& operator=(const TOnFailure&) = delete;
    ~TOnFailure() {
        if (std::uncaught_exceptions() == FUnwinding) return;
        try {
            FUndo();
        } catch (...) {  // the first failure is the one the caller hears of
        }
    }

private:
    F FUndo;
    int FUnwinding;
};

template <class F>
[[nodiscard]] TOnFailure<F> OnFailure(F Undo) {
    return TOnFailure<F>(std::move(Undo));
}
