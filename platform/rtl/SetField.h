// The one shape of a property setter: assign the value only when it differs, then run
// the follow-up (invalidate, realign, notify). Each setter is written out by name,
// so that a search for it lands on its definition:
//
//     void TPanel::SetBorderColor(TColor Value) { SetField(FBorderColor, Value, [this] { RedrawFrame(); }); }
#pragma once

#include <utility>

// Assigns Value to Field when they differ; true when Field changed.
template <class T, class U>
bool SetField(T& Field, U&& Value) {
    if (Field == Value) return false;
    Field = std::forward<U>(Value);
    return true;
}

// As above, then After() when Field changed.
template <class T, class U, class F>
bool SetField(T& Field, U&& Value, F&& After) {
    if (!SetField(Field, std::forward<U>(Value))) return false;
    After();
    return true;
}
