// Business records for the grid's and the screens' tests: a record is a map of field
// key to text (IBusinessObject); one variant raises when a named field is read, one
// counts the reads of each field. TFakeItems holds records with counted references,
// as a manager's list does, and hands out their raw pointers for grid rows.
#pragma once

#include <map>
#include <vector>

#include "Classes.h"
#include "System.h"
#include "f_CommonIntf.h"

namespace fakes {

class TFakeRecord : public TInterfacedObjectT<IBusinessObject> {
public:
    TFakeRecord() = default;
    explicit TFakeRecord(std::map<String, String> Fields) : Fields(std::move(Fields)) {}

    std::map<String, String> Fields;

    void GetTextByName(const String& Key, String& Text) override;
    void SetTextByName(const String& Key, const String& Text) override;
};

// Reading RaiseOn raises Exception(Message); other fields read as usual.
class TFailingRecord : public TFakeRecord {
public:
    TFailingRecord(std::map<String, String> Fields, String RaiseOn, String Message = "读取失败")
        : TFakeRecord(std::move(Fields)), RaiseOn(std::move(RaiseOn)), Message(std::move(Message)) {}
    String RaiseOn;
    String Message;
    void GetTextByName(const String& Key, String& Text) override;
};

// Counts the reads of each field.
class TCountingRecord : public TFakeRecord {
public:
    using TFakeRecord::TFakeRecord;
    std::map<String, int> Reads;
    void GetTextByName(const String& Key, String& Text) override;
};

class TFakeItems : public TInterfacedObjectT<IItems> {
public:
    std::vector<IntfPtr<IInterface>> Items;

    Integer GetCount() override { return static_cast<Integer>(Items.size()); }
    void Clear() override { Items.clear(); }
    void Add(IInterface* Item) override { Items.emplace_back(Item); }
    void GetItem(Integer Index, IntfPtr<IInterface>& Item) override;

    // Adds a record and returns it.
    template <class R, class... A>
    R* AddRecord(A&&... Args) {
        auto* Rec = New<R>(std::forward<A>(Args)...);
        Items.emplace_back(static_cast<IInterface*>(static_cast<IBusinessObject*>(Rec)));
        return Rec;
    }
    // The raw item pointers (InterfaceToPointer) in list order, into List.
    void FillRows(TList* List) const;
};

}  // namespace fakes
