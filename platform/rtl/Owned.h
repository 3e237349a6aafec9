// Owned components: a component that must be freed on every path (a scratch bitmap,
// a picture built for one paint, a dialog made for one question) is held in a
// TOwned<T>, which ends it with Free() (BeforeDestruction, then delete) when the
// holder leaves scope, normally or by an exception. What an owner component frees
// is never put in one: the owner would free it a second time.
#pragma once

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
