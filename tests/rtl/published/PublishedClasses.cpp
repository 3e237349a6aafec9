// A library whose static objects register published classes, as the module's do: the
// registry's test loads it, uses its classes and unloads it, twice.
#include "Classes.h"
#include "TypInfo.h"

class TLoadedItem : public TPersistent {
public:
    String FName;
};
class TLoadedChild : public TLoadedItem {};  // not registered: found through its base

namespace {

const bool kRegistered = [] {
    RegisterPublished<TLoadedItem, TPersistent>("TLoadedItem").Field("Name", &TLoadedItem::FName);
    // A table of its own for a class of the platform, over the one the test registers.
    RegisterPublished<TObjectList, void>("TObjectList");
    return true;
}();

__attribute__((destructor)) void Unload() { UnregisterPublishedOf(reinterpret_cast<const void*>(&Unload)); }

}  // namespace

extern "C" __attribute__((visibility("default"))) TObject* NewLoadedChild() { return New<TLoadedChild>(); }
