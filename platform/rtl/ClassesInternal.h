// Helpers shared by the class library's own sources; not part of its interface.
#pragma once

#include "Classes.h"
#include "Owned.h"

// The stream lives just for the call and is freed however `use` ends, as the
// original's try/finally around LoadFromFile and SaveToFile did.
template <class Use>
void UsingFileStream(const String& FileName, Word Mode, Use&& use) {
    auto stream = MakeOwned<TFileStream>(FileName, Mode);
    use(stream.get());
}
