/*
 * Serves field texts from a map, with variants that raise or count, and lists such records; an
 * unknown key reads as empty text.
 */
#include "FakeRecords.h"

#include "SysUtils.h"

namespace fakes {

void TFakeRecord::GetTextByName(const String& Key, String& Text) {
    auto It = Fields.find(Key);
    Text = It == Fields.end() ? String() : It->second;
}

void TFakeRecord::SetTextByName(const String& Key, const String& Text) { Fields[Key] = Text; }

void TFailingRecord::GetTextByName(const String& Key, String& Text) {
    if (Key == RaiseOn) throw Exception(Message);
    TFakeRecord::GetTextByName(Key, Text);
}

void TCountingRecord::GetTextByName(const String& Key, String& Text) {
    // Counted before the lookup, so reads of fields the record lacks count too.
    ++Reads[Key];
    TFakeRecord::GetTextByName(Key, Text);
}

void TFakeItems::GetItem(Integer Index, IntfPtr<IInterface>& Item) {
    if (Index < 0 || Index >= GetCount()) throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
    Item = Items[static_cast<size_t>(Index)];
}

// Appends raw pointers without taking references, so the rows stay valid only while Items holds
// the records.
void TFakeItems::FillRows(TList* List) const {
    for (const IntfPtr<IInterface>& I : Items) List->Add(I.get());
}

}  // namespace fakes
