// The host's records, lists and conditions as the managers hand them out. An item that
// was stored has the id of its table row; while an item lives, every load of that row
// gives the same object (its live map), so raw pointers in the grids stay meaningful.
// Each item knows the manager whose map it belongs to: managers refuse foreign items.
#pragma once

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "Currency.h"
#include "DateTime.h"
#include "SysUtils.h"
#include "f_ZDGXHLDeclareIntf.h"
#include "f_ZDGXHLQYXXIntf.h"
#include "f_ZDGXHLTaxHZMgrIntf.h"
#include "f_ZDGXHLTaxMgrIntf.h"

// Items of one manager by row id. Held by the manager and by each of its items, so an
// item outliving its manager still leaves the map cleanly.
template <class T>
struct TLiveMap {
    // Plain pointers that own nothing: an entry is valid just as long as its item lives, which is
    // why an item takes itself out when it is destroyed.
    std::unordered_map<Int64, T*> Items;
    // Gives nullptr for an id with no living item; the caller then has to build the object and
    // register it with SetId.
    T* Find(Int64 Id) const {
        auto It = Items.find(Id);
        return It == Items.end() ? nullptr : It->second;
    }
};

// The identity part of a stored item.
template <class T>
class TLiveItem {
public:
    // FMap is a member of this class and still exists while this body runs, so the entry goes
    // before the item's share in the map is released.
    ~TLiveItem() { Forget(); }
    Int64 Id() const { return FId; }
    // Compares the map's address, not its contents, so an item with the same id from another
    // manager's map does not pass. An item that was never attached matches no real map.
    bool BelongsTo(const TLiveMap<T>* Map) const { return FMap.get() == Map; }
    // Call this before SetId. SetId enters the item just in a map that is already attached, and
    // Forget looks in the current map alone, so changing maps while an id is set would leave the
    // entry in the old one.
    void Attach(std::shared_ptr<TLiveMap<T>> Map) { FMap = std::move(Map); }
    // Enters the map under Id (0: a new, unsaved item).
    void SetId(Int64 Id, T* Self) {
        // The old entry has to go while FId still names it. Moving from id 5 to id 9 first erases
        // 5 and then enters 9; otherwise 5 would go on pointing here.
        Forget();
        FId = Id;
        // Self is the pointer that goes into the map; it is kept so that Forget can recognise its
        // own entry later.
        FSelf = Self;
        // An entry already under this id is replaced, and later lookups find this object.
        if (FId && FMap) FMap->Items[FId] = Self;
    }
    void Forget() {
        if (FId && FMap) {
            auto It = FMap->Items.find(FId);
            // Erases the entry just when it is this item's own. If A had id 7 and B was then
            // entered under 7, A's end must leave B in the map.
            if (It != FMap->Items.end() && It->second == FSelf) FMap->Items.erase(It);
        }
        // Makes a second call do nothing, so the destructor may follow an explicit Forget. The map
        // stays attached, and a later SetId can enter the item again.
        FId = 0;
    }

private:
    std::shared_ptr<TLiveMap<T>> FMap;
    T* FSelf = nullptr;
    // 0 means not stored; such an item is never entered in the map, so any number of new items can
    // exist side by side.
    Int64 FId = 0;
};

// Two-decimal amount text as the grids sum them ("1234.50", "-0.07").
String AmountText(Currency Value);

// ---------------------------------------------------------------------------
// Lists.

template <class IList, class IItem>
class TItemList : public TInterfacedObjectT<IList> {
public:
    using IList::Add;  // the typed lists' own Add stays visible
    Integer GetCount() override { return static_cast<Integer>(FItems.size()); }
    void Clear() override { FItems.clear(); }
    // The gate for objects from outside: nil or an object without IItem raises EListError before
    // the list changes, so callers of Add cannot bring in a foreign type.
    void Add(IInterface* Item) override {
        IntfPtr<IItem> I;
        if (!Item || !Supports<IItem>(Item, I)) throw EListError("列表只能加入本类数据对象。");
        FItems.push_back(std::move(I));
    }
    void GetItem(Integer Index, IntfPtr<IInterface>& Item) override {
        // The negative test comes before the cast, since a negative Integer would turn into a huge
        // size_t. A bad index raises here, while the register and column lists below answer it
        // with nil.
        if (Index < 0 || static_cast<size_t>(Index) >= FItems.size())
            throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
        Item = FItems[static_cast<size_t>(Index)];
    }
    // Skips the nil check that Add makes, so code that walks FItems has to allow for empty
    // entries.
    void Push(IntfPtr<IItem> Item) { FItems.push_back(std::move(Item)); }
    void Reserve(size_t N) { FItems.reserve(N); }
    // Hands out the list's own vector and not a copy: sorting or erasing through it changes the
    // list, and growing it can invalidate iterators and references into it.
    std::vector<IntfPtr<IItem>>& Items() { return FItems; }

protected:
    std::vector<IntfPtr<IItem>> FItems;
};

// Items of any list of IItem, in order (nil and foreign objects included as nil).
template <class IItem>
std::vector<IntfPtr<IItem>> ListItems(IItems* List) {
    std::vector<IntfPtr<IItem>> R;
    if (!List) return R;
    Integer N = List->GetCount();
    // A negative count would become an enormous size after the cast, so it reserves nothing, and
    // the loop below then does not run either.
    R.reserve(static_cast<size_t>(N > 0 ? N : 0));
    for (Integer I = 0; I < N; ++I) {
        IntfPtr<IInterface> P;
        List->GetItem(I, P);
        // Starts as nil on each turn, so a missing object or a failed Supports pushes nil and not
        // the item before it.
        IntfPtr<IItem> T;
        if (P) Supports<IItem>(P, T);
        R.push_back(T);
    }
    return R;
}

// ---------------------------------------------------------------------------
// The register.

struct TCompanyData {
    Integer ContextId = 0;
    String NSRSBH, NSRMC, ZGSWJGMC;
    bool SFHGT = false;
    String LegalRep, Address, Phone, RegisterType, TaxOffice, LevyType;
    // 0 stands for an unknown date; the text access shows it as empty.
    TDateTime RegisterDate = 0;
    // The authority's registration it was downloaded from, which a refresh reads again;
    // 0 when none is known (Stock Connect, or downloaded before the register kept it).
    Int64 RegistrationId = 0;
};

// The interface has no setter for ZGSWJGMC or for the registration details, so code that fills
// them works on D through the class type.
class TQYXXItem : public TInterfacedObjectT<IZDGXHLQYXXItem>, public TLiveItem<TQYXXItem> {
public:
    void GetTextByName(const String& Key, String& Text) override;
    void SetTextByName(const String& Key, const String& Text) override;
    String GetNSRSBH() override { return D.NSRSBH; }
    String GetNSRMC() override { return D.NSRMC; }
    String GetZGSWJGMC() override { return D.ZGSWJGMC; }
    bool GetSFHGT() override { return D.SFHGT; }
    void SetContextId(Integer Id) override { D.ContextId = Id; }
    void SetNSRSBH(const String& Value) override { D.NSRSBH = Value; }
    void SetNSRMC(const String& Value) override { D.NSRMC = Value; }
    void SetSFHGT(bool Value) override { D.SFHGT = Value; }

    TCompanyData D;
};

class TQYXXItems : public TItemList<IZDGXHLQYXXItems, IZDGXHLQYXXItem> {};

// Each field tells "not given" from "given as empty". The getters return an empty text for both,
// so code that needs the difference reads the optionals directly.
class TQYXXCondition : public TInterfacedObjectT<IZDGXHLQYXXCondition> {
public:
    void GetTextByName(const String& Key, String& Text) override;
    void SetTextByName(const String& Key, const String& Text) override;
    String GetZGSWJGMC() override { return ZGSWJGMC.value_or(String()); }
    void SetZGSWJGMC(const char* Value) override { Set(ZGSWJGMC, Value); }
    String GetSSGSMC() override { return SSGSMC.value_or(String()); }
    void SetSSGSMC(const char* Value) override { Set(SSGSMC, Value); }
    String GetSBZT() override { return SBZT.value_or(String()); }
    void SetSBZT(const char* Value) override { Set(SBZT, Value); }

    std::optional<String> ZGSWJGMC, SSGSMC, SBZT;

private:
    // Null clears the field to unset, while "" stores an empty text that counts as set.
    static void Set(std::optional<String>& F, const char* V) {
        if (V)
            F = String(V);
        else
            F.reset();
    }
};

// A read-only view of company data through the interface. It shares TCompanyData with TQYXXItem,
// so the whole of D can be assigned from one to the other.
class TRegisterInfo : public TInterfacedObjectT<IQYXXRegisterInfo> {
public:
    String GetCompanyName() override { return D.NSRMC; }
    String GetLegalRepName() override { return D.LegalRep; }
    String GetAddress() override { return D.Address; }
    String GetPhone() override { return D.Phone; }
    String GetRegisterType() override { return D.RegisterType; }
    String GetTaxAuthorityName() override { return D.ZGSWJGMC; }
    String GetTaxOfficeName() override { return D.TaxOffice; }
    String GetLevySubjectType() override { return D.LevyType; }
    TDateTime GetRegisterDate() override { return D.RegisterDate; }

    TCompanyData D;  // NSRSBH too
};

class TRegisterInfos : public TInterfacedObjectT<IQYXXRegisterInfos> {
public:
    Integer GetCount() override { return static_cast<Integer>(Items.size()); }
    void GetItem(Integer Index, IntfPtr<IQYXXRegisterInfo>& Info) override {
        // An index out of range gives nil and no exception, so callers must test Info before using
        // it. The cast is reached just for an index that is not negative.
        Info = Index >= 0 && static_cast<size_t>(Index) < Items.size() ? Items[static_cast<size_t>(Index)] : nullptr;
    }
    std::vector<IntfPtr<TRegisterInfo>> Items;
};

// Describes one column and does not change once built. The total flag is empty and the fixed,
// keep-when-hidden and editable answers are false for each column made from this class; a column
// that differs needs a new member.
class TColumnDef : public TInterfacedObjectT<IQYXXColumnDef> {
public:
    TColumnDef(String Caption, Integer DataType, Integer Width, String Field, bool Visible = true)
        : FCaption(std::move(Caption)), FDataType(DataType), FWidth(Width), FField(std::move(Field)), FVisible(Visible) {}
    String GetCaption() override { return FCaption; }
    Integer GetDataType() override { return FDataType; }
    Integer GetWidth() override { return FWidth; }
    String GetFieldName() override { return FField; }
    String GetTotalFlag() override { return String(); }
    bool GetVisible() override { return FVisible; }
    bool GetFixed() override { return false; }
    bool GetKeepWhenHidden() override { return false; }
    bool GetEditable() override { return false; }

private:
    String FCaption;
    Integer FDataType, FWidth;
    String FField;
    bool FVisible;
};

class TColumnDefs : public TInterfacedObjectT<IQYXXColumnDefs> {
public:
    Integer GetCount() override { return static_cast<Integer>(Defs.size()); }
    void GetItem(Integer Index, IntfPtr<IQYXXColumnDef>& Def) override {
        // Same rule as in the register list: a bad index yields nil.
        Def = Index >= 0 && static_cast<size_t>(Index) < Defs.size() ? Defs[static_cast<size_t>(Index)] : nullptr;
    }
    std::vector<IntfPtr<IQYXXColumnDef>> Defs;
};

// ---------------------------------------------------------------------------
// Report rows and shareholder lines.

struct TAmounts {
    // A new row starts with a rate of 20, which reads as "20.00". Text access cannot change it, so
    // another rate has to come through SetSL on the summary row or through D.
    Currency SRE, MSSD, ZYKCJZE, KCJJCXMHJ, YNSSDE, SL = Currency(20), YNSE, SJYNSE;
};

struct TRowData {
    String DeclareID, Period, Remark;
    TAmounts A;
    bool HasDetails = false;
};

// D holds the row's own values, while Company is a link to another object, so assigning a new D
// leaves the link as it was.
class TTaxSummaryItem : public TInterfacedObjectT<IZDGXHLTaxSummaryItem>, public TLiveItem<TTaxSummaryItem> {
public:
    void GetTextByName(const String& Key, String& Text) override;
    void SetTextByName(const String& Key, const String& Text) override;
    IntfPtr<IZDGXHLQYXXItem> GetCompany() override { return Company; }
    // Null is allowed and detaches the row: its company keys then read as empty, and so does its
    // declaration key.
    void SetCompany(IZDGXHLQYXXItem* Value) override { Company = Value; }
    Currency GetSRE() override { return D.A.SRE; }
    void SetSRE(Currency V) override { D.A.SRE = V; }
    Currency GetMSSD() override { return D.A.MSSD; }
    void SetMSSD(Currency V) override { D.A.MSSD = V; }
    Currency GetZYKCJZE() override { return D.A.ZYKCJZE; }
    void SetZYKCJZE(Currency V) override { D.A.ZYKCJZE = V; }
    Currency GetYNSSDE() override { return D.A.YNSSDE; }
    void SetYNSSDE(Currency V) override { D.A.YNSSDE = V; }
    Currency GetSL() override { return D.A.SL; }
    void SetSL(Currency V) override { D.A.SL = V; }
    Currency GetYNSE() override { return D.A.YNSE; }
    void SetYNSE(Currency V) override { D.A.YNSE = V; }
    String GetRemark() override { return D.Remark; }
    void SetRemark(const String& V) override { D.Remark = V; }
    String GetDeclareID() override { return D.DeclareID; }
    String GetDeclareInfoKey() override;
    String GetPeriod() override { return D.Period; }
    bool GetHasDetails() override { return D.HasDetails; }
    // This amount and SJYNSE have setters but no typed getters in this class; read them through
    // GetTextByName or D.
    void SetKCJJCXMHJ(Currency V) override { D.A.KCJJCXMHJ = V; }
    void SetSJYNSE(Currency V) override { D.A.SJYNSE = V; }

    TRowData D;
    IntfPtr<IZDGXHLQYXXItem> Company;
};

class TTaxSummaryItems : public TItemList<IZDGXHLTaxSummaryItems, IZDGXHLTaxSummaryItem> {
public:
    using TItemList::Add;
    // The cast picks the Add of TItemList that checks its argument. Without it, the typed pointer
    // would match the interface's own Add, which the using line in TItemList also brings into
    // scope.
    void Add(IZDGXHLTaxSummaryItem* Item) override { TItemList::Add(static_cast<IInterface*>(Item)); }
    void FindByDeclareID(const String& Id, IntfPtr<IZDGXHLTaxSummaryItem>& Item) override;
};

// The period is kept as text and, separately, as a start and an end date. Nothing here derives one
// from the other, so whoever changes one has to set the others too.
struct TLineData {
    String DeclareID, XM, ZZLX, ZZHM, Period, Remark;
    TDateTime PeriodStart = 0, PeriodEnd = 0;
    TAmounts A;
};

class TTaxDetailItem : public TInterfacedObjectT<IZDGXHLTaxDetailItem>, public TLiveItem<TTaxDetailItem> {
public:
    void GetTextByName(const String& Key, String& Text) override;
    void SetTextByName(const String& Key, const String& Text) override;
    String GetXM() override { return D.XM; }
    void SetXM(const String& V) override { D.XM = V; }
    String GetZZLX() override { return D.ZZLX; }
    void SetZZLX(const String& V) override { D.ZZLX = V; }
    String GetZZHM() override { return D.ZZHM; }
    void SetZZHM(const String& V) override { D.ZZHM = V; }
    String GetPeriod() override { return D.Period; }
    void SetPeriod(const String& V) override { D.Period = V; }
    Currency GetSRE() override { return D.A.SRE; }
    void SetSRE(Currency V) override { D.A.SRE = V; }
    Currency GetMSSD() override { return D.A.MSSD; }
    void SetMSSD(Currency V) override { D.A.MSSD = V; }
    Currency GetZYKCJZE() override { return D.A.ZYKCJZE; }
    void SetZYKCJZE(Currency V) override { D.A.ZYKCJZE = V; }
    String GetRemark() override { return D.Remark; }
    void SetRemark(const String& V) override { D.Remark = V; }
    // The rate has a getter but no setter here, and SetTextByName refuses it too, so it changes
    // through D alone.
    Currency GetSL() override { return D.A.SL; }
    void SetDeclareID(const String& V) override { D.DeclareID = V; }
    void SetPeriodStart(TDateTime V) override { D.PeriodStart = V; }
    void SetPeriodEnd(TDateTime V) override { D.PeriodEnd = V; }
    // The amounts from here on can be set but have no typed getter; they are read by their key or
    // from D.
    void SetKCJJCXMHJ(Currency V) override { D.A.KCJJCXMHJ = V; }
    void SetYNSSDE(Currency V) override { D.A.YNSSDE = V; }
    void SetYNSE(Currency V) override { D.A.YNSE = V; }
    void SetSJYNSE(Currency V) override { D.A.SJYNSE = V; }

    TLineData D;
};

class TTaxDetailItems : public TItemList<IZDGXHLTaxDetailItems, IZDGXHLTaxDetailItem> {
public:
    using TItemList::Add;
    void Add(IZDGXHLTaxDetailItem* Item) override { TItemList::Add(static_cast<IInterface*>(Item)); }
};

// The typed side just sets values. They are read back by key, where unset looks like empty, or
// from the public optionals, which keep the two apart.
class TQueryCondition : public TInterfacedObjectT<IZDGXHLQueryCondition> {
public:
    void GetTextByName(const String& Key, String& Text) override;
    void SetTextByName(const String& Key, const String& Text) override;
    void SetName(const char* V) override { Set(Name, V); }
    void SetZZLX(const char* V) override { Set(ZZLX, V); }
    void SetZZHM(const char* V) override { Set(ZZHM, V); }
    void SetDeclareID(const char* V) override { Set(DeclareID, V); }
    void SetZGSWJGMC(const char* V) override { Set(ZGSWJGMC, V); }
    void SetPeriod(const char* V) override { Set(Period, V); }

    // Name goes by the key XM in the text access, and Period by both SSQ and PERIOD.
    std::optional<String> Name, ZZLX, ZZHM, DeclareID, ZGSWJGMC, Period;

private:
    static void Set(std::optional<String>& F, const char* V) {
        if (V)
            F = String(V);
        else
            F.reset();
    }
};

// ---------------------------------------------------------------------------
// Declarations per tax authority.

struct TDeclState {
    // Send, declare, deduct and void each have a code of their own, starting at 0, so one can move
    // without the others. TTaxAuthority turns the set into a state text and into what may be done
    // next.
    Integer Send = 0, Declare = 0, Deduct = 0, Void = 0;
    String DeclareFeedback, DeductFeedback;
    TDateTime LastSendTime = 0;
    String LastResult;
};

struct TDeclData {
    String Key, Period, ZGSWJGMC, DeclareNo;
    bool SFHGT = false;
    Integer CompanyCount = 0;
    Currency IncomeTotal, TaxPayable, TaxPaid;
    // Kept as one struct so that the rules in TTaxAuthority can be given the whole state without
    // the other declaration data.
    TDeclState S;
};

// One object serves both interfaces from the same D, so a change of state shows through either of
// them at once.
class TDeclareInfo : public TInterfacedObjectT<IZDGXHLDeclareInfo, IZDGXHLDeclareAction>,
                     public TLiveItem<TDeclareInfo> {
public:
    String GetZGSWJGMC() override { return D.ZGSWJGMC; }
    bool GetSFHGT() override { return D.SFHGT; }
    String GetDeclareNo() override { return D.DeclareNo; }
    Integer GetCompanyCount() override { return D.CompanyCount; }
    String GetPeriod() override { return D.Period; }
    Currency GetIncomeTotal() override { return D.IncomeTotal; }
    Currency GetTaxPayable() override { return D.TaxPayable; }
    Currency GetTaxPaid() override { return D.TaxPaid; }
    TDateTime GetLastSendTime() override { return D.S.LastSendTime; }
    Integer GetDeclareState() override { return D.S.Declare; }
    String GetDeclareFeedback() override { return D.S.DeclareFeedback; }
    Integer GetDeductState() override { return D.S.Deduct; }
    String GetDeductFeedback() override { return D.S.DeductFeedback; }
    Integer GetVoidState() override { return D.S.Void; }
    String GetStateText() override;
    void GetLastResult(IntfPtr<IResultInfo>& Result) override;
    Integer GetSendState() override { return D.S.Send; }
    bool NeedsDeclare() override;
    bool NeedsFeedback() override;
    bool CanAmend() override;
    bool CanVoid() override;

    TDeclData D;
};

class TDeclareInfos : public TItemList<IZDGXHLDeclareInfos, IZDGXHLDeclareInfo> {
public:
    using TItemList::Add;
    void Add(IZDGXHLDeclareInfo* Info) override { TItemList::Add(static_cast<IInterface*>(Info)); }
};

// ---------------------------------------------------------------------------
// The monthly summary.

struct THZData {
    String Period, SSGSNSRSBH, SSGSMC, ZGSWJGMC, RegisterKey, SBZT;
    // Integers here, unlike the bool that the company and the declaration use for SFHGT, and the
    // text access shows them as numbers.
    Integer SFHGT = 0, SFMXSB = 0;
    Currency SRE, MSSD, ZYKCJZE, YNSSDE, SL = Currency::FromRaw(2000), YNSE, YINGKJSE;
};

class THZItem : public TInterfacedObjectT<IZDGXHLTaxHZItem>, public TLiveItem<THZItem> {
public:
    void GetTextByName(const String& Key, String& Text) override;
    // Writing by name is accepted but does nothing, so generic code can call it on these items
    // without an error; values change through D.
    void SetTextByName(const String&, const String&) override {}
    String GetSSGSNSRSBH() override { return D.SSGSNSRSBH; }
    String GetSSGSMC() override { return D.SSGSMC; }
    String GetRegisterKey() override { return D.RegisterKey; }
    String GetZGSWJGMC() override { return D.ZGSWJGMC; }
    Integer GetSFHGT() override { return D.SFHGT; }
    Integer GetSFMXSB() override { return D.SFMXSB; }
    Currency GetSRE() override { return D.SRE; }
    Currency GetMSSD() override { return D.MSSD; }
    Currency GetZYKCJZE() override { return D.ZYKCJZE; }
    Currency GetYNSSDE() override { return D.YNSSDE; }
    Currency GetSL() override { return D.SL; }
    Currency GetYNSE() override { return D.YNSE; }
    Currency GetYINGKJSE() override { return D.YINGKJSE; }

    THZData D;
};

class THZItems : public TItemList<IZDGXHLTaxHZItems, IZDGXHLTaxHZItem> {};

// Name and code are fixed at construction: the members are private, and SetTextByName ignores what
// it is given.
class TTaxAuthorityRec : public TInterfacedObjectT<IZDGXHLTaxAuthority> {
public:
    explicit TTaxAuthorityRec(String Name, String Code) : FName(std::move(Name)), FCode(std::move(Code)) {}
    void GetTextByName(const String& Key, String& Text) override;
    void SetTextByName(const String&, const String&) override {}
    String GetName() override { return FName; }

private:
    String FName, FCode;
};

struct THZDeclData {
    // StateText is stored and not worked out from State. Its first value goes with State 0, so
    // code that changes one must set the other as well.
    String Period, ZGSWJGMC, DeclareNo, StateText = "未申报", Feedback;
    Integer State = 0;
    TDateTime SendTime = 0;
    IntfPtr<IZDGXHLTaxAuthority> Authority;  // nil when the authority is not in the table
};

class THZDeclareInfo : public TInterfacedObjectT<IZDGXHLHZDeclareInfo>, public TLiveItem<THZDeclareInfo> {
public:
    void GetTextByName(const String& Key, String& Text) override;
    void SetTextByName(const String&, const String&) override {}
    String GetDeclareNo() override { return D.DeclareNo; }
    Integer GetState() override { return D.State; }
    String GetFeedbackText() override { return D.Feedback; }
    String GetStateText() override { return D.StateText; }
    // Passes on nil when no authority is known, so callers have to test the result before using
    // it.
    void GetTaxAuthority(IntfPtr<IZDGXHLTaxAuthority>& Authority) override { Authority = D.Authority; }
    // States 0 and 1 still need declaring and state 2 waits for feedback. The two answers are
    // never true together, and for any other state, such as 3, both are false.
    bool NeedsDeclare() override { return D.State == 0 || D.State == 1; }
    bool NeedsFeedback() override { return D.State == 2; }

    THZDeclData D;
};

class THZDeclareInfos : public TItemList<IZDGXHLHZDeclareInfos, IZDGXHLHZDeclareInfo> {
public:
    using TItemList::Add;
    void Add(IZDGXHLHZDeclareInfo* Info) override { TItemList::Add(static_cast<IInterface*>(Info)); }
};

// The declaration key of a report row: its period and its authority group (Stock
// Connect companies declare together).
String DeclareInfoKeyOf(const String& Period, bool StockConnect, const String& Authority);
