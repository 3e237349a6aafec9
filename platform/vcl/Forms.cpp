/*
 * Creates the global Application and Screen objects, each after registering a getter that rereads
 * its pointer on every call.
 */
#include "Forms.h"

namespace {
TApplicationBase* CurrentApplication() { return Application; }
TScreenBase* CurrentScreen() { return Screen; }
}  // namespace

TApplication* Application = [] {
    SetVclApplicationGetter(&CurrentApplication);
    return New<TApplication>();
}();
TScreen* Screen = [] {
    SetVclScreenGetter(&CurrentScreen);
    return New<TScreen>();
}();
