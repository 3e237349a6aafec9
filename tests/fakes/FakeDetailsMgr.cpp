/*
 * Keeps report rows and their detail lines in memory and imitates a database behind them. Stored
 * shares its objects with the lists that LoadDetails fills, so edits reach a stored line at once;
 * FStoredFields holds the saved copy that a later load writes back over them. SaveDetails checks
 * the whole batch before it changes Stored, then brings the saved copies and the rows' HasDetails
 * flags up to date. A refusal goes through Refuse, whose text GetLastResult reports until the next
 * save clears it.
 */
#include "FakeDetailsMgr.h"

#include <algorithm>

#include "Classes.h"
#include "SysUtils.h"

namespace fakes {

namespace {

template <class L>
void ItemAt(L& List, Integer Index, IntfPtr<IInterface>& Item) {
    if (Index < 0 || Index >= static_cast<Integer>(List.size()))
        throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
    Item = List[static_cast<size_t>(Index)];
}

String OrDash(const std::optional<String>& V) { return V ? *V : String("-"); }

// The stored line behind a list entry, or nil when the entry is no line of this fake.
TFakeTaxDetailItem* LineOf(const IntfPtr<IInterface>& I) {
    IntfPtr<IZDGXHLTaxDetailItem> D;
    if (!I || !Supports(I.get(), D)) return nullptr;
    // D gives up its reference on return, so the pointer is good only while the list or Stored
    // still holds the line.
    return dynamic_cast<TFakeTaxDetailItem*>(D.get());
}

}  // namespace

void TFakeTaxDetailItems::GetItem(Integer Index, IntfPtr<IInterface>& Item) { ItemAt(Items, Index, Item); }

TFakeTaxSummaryItem* TFakeDetailsTaxMgr::AddRow(const String& DeclareId, const String& Period) {
    Rows.emplace_back(New<TFakeTaxSummaryItem>());
    Rows.back()->DeclareID = DeclareId;
    Rows.back()->Period = Period;
    return Rows.back().get();
}

// Sets HasDetails only on rows already added, so the row comes before its lines. No saved copy is
// taken here: a test can go on changing the line through the returned pointer until a load or save
// records it.
TFakeTaxDetailItem* TFakeDetailsTaxMgr::AddLine(const String& DeclareId, const String& Name, const String& Type,
                                                const String& Number, Currency Income) {
    Stored.emplace_back(New<TFakeTaxDetailItem>());
    TFakeTaxDetailItem* L = Stored.back().get();
    L->DeclareID = DeclareId;
    L->XM = Name;
    L->ZZLX = Type;
    L->ZZHM = Number;
    L->SRE = Income;
    UpdateHasDetails(DeclareId);
    return L;
}

void TFakeDetailsTaxMgr::NewDetailItem(IntfPtr<IZDGXHLTaxDetailItem>& Item) {
    Record("NewDetailItem");
    Item = IntfPtr<IZDGXHLTaxDetailItem>(New<TFakeTaxDetailItem>());
}

void TFakeDetailsTaxMgr::NewDetailItems(IntfPtr<IZDGXHLTaxDetailItems>& Items) {
    Record("NewDetailItems");
    Items = IntfPtr<IZDGXHLTaxDetailItems>(New<TFakeTaxDetailItems>());
}

void TFakeDetailsTaxMgr::NewSummaryItem(IntfPtr<IZDGXHLTaxSummaryItem>& Item) {
    Record("NewSummaryItem");
    Item = IntfPtr<IZDGXHLTaxSummaryItem>(New<TFakeTaxSummaryItem>());
}

void TFakeDetailsTaxMgr::NewSummaryItems(IntfPtr<IZDGXHLTaxSummaryItems>& Items) {
    Record("NewSummaryItems");
    Items = IntfPtr<IZDGXHLTaxSummaryItems>(New<TFakeSummaryItems>());
}

void TFakeDetailsTaxMgr::NewQueryCondition(IntfPtr<IZDGXHLQueryCondition>& Condition) {
    Record("NewQueryCondition");
    Condition = IntfPtr<IZDGXHLQueryCondition>(New<TFakeDetailCondition>());
}

Integer TFakeDetailsTaxMgr::LoadDetails(IntfPtr<IZDGXHLTaxDetailItems>& Items, IZDGXHLQueryCondition* Condition,
                                        IProgress* Progress) {
    // A condition of another class counts as none: it is logged as "nil" and the load gives an
    // empty list.
    auto* C = dynamic_cast<TFakeDetailCondition*>(Condition);
    // With id SB1, no name, an empty type and number 12 the text is "SB1|-||12".
    String Text = C ? OrDash(C->DeclareID) + "|" + OrDash(C->Name) + "|" + OrDash(C->ZZLX) + "|" + OrDash(C->ZZHM)
                    : String("nil");
    Record("LoadDetails " + Text + (Progress ? " progress" : " noprogress"));
    DetailConditions.push_back(Text);
    // Raised after logging and before Clear, so a failing load still appears in DetailConditions
    // and the caller's list keeps its lines.
    if (!LoadRaises.empty()) throw Exception(LoadRaises);
    if (!Items) return -1;
    Items->Clear();
    if (!C || !C->DeclareID || C->DeclareID->empty()) return 0;
    auto Contains = [](const String& Field, const std::optional<String>& Part) {
        return !Part || Part->empty() || Field.find(*Part) != String::npos;
    };
    for (auto& L : Stored) {
        // Each stored line is recorded or restored before the filter looks at it, including lines
        // of other declarations. Filtering first would match on unsaved edits: a line renamed from
        // A to B but not saved would be missed by a search for A.
        auto Known = FStoredFields.find(L.get());
        if (Known == FStoredFields.end())
            FStoredFields[L.get()] = FieldsOf(*L);
        else
            Restore(*L, Known->second);
        if (L->DeclareID != *C->DeclareID || !Contains(L->XM, C->Name) || !Contains(L->ZZHM, C->ZZHM)) continue;
        // Unlike name and number, the type is compared whole, and a type set to empty text matches
        // only lines without one.
        if (C->ZZLX && L->ZZLX != *C->ZZLX) continue;
        Items->Add(static_cast<IZDGXHLTaxDetailItem*>(L.get()));
    }
    return 0;
}

Integer TFakeDetailsTaxMgr::LoadSummaries(IntfPtr<IZDGXHLTaxSummaryItems>& Items, IZDGXHLQueryCondition* Condition,
                                          IProgress* Progress) {
    Record(String("LoadSummaries") + (Condition ? " condition" : " nil") + (Progress ? " progress" : " noprogress"));
    if (!Items) return -1;
    Items->Clear();
    for (auto& R : Rows) Items->Add(static_cast<IZDGXHLTaxSummaryItem*>(R.get()));
    return 0;
}

Integer TFakeDetailsTaxMgr::Refuse(const String& Why, Integer Status) {
    LastText = Why;
    return Status;
}

Integer TFakeDetailsTaxMgr::SaveDetails(IZDGXHLTaxDetailItems* Items, const String& SaveType, IProgress* Progress) {
    Integer Count = Items ? Items->GetCount() : 0;
    Record("SaveDetails " + SaveType + " " + IntToStr(Count) + (Progress ? " progress" : " noprogress"));
    LastText.clear();
    if (SaveStatus) return Refuse("保存被拒绝", *SaveStatus);
    // Apart from the scripted status, refusals answer -1 for a delete and 1 for the other save
    // types.
    if (!Items) return Refuse("没有明细", SaveType == "SAVETYPE=DELETE;" ? -1 : 1);
    std::vector<TFakeTaxDetailItem*> Lines;
    for (Integer I = 0; I < Count; ++I) {
        IntfPtr<IInterface> Entry;
        Items->GetItem(I, Entry);
        TFakeTaxDetailItem* L = LineOf(Entry);
        if (!L) return Refuse("明细不是本管理器的", SaveType == "SAVETYPE=DELETE;" ? -1 : 1);
        Lines.push_back(L);
    }
    auto IsStored = [this](TFakeTaxDetailItem* L) {
        return std::any_of(Stored.begin(), Stored.end(), [L](auto& S) { return S.get() == L; });
    };
    if (SaveType == "SAVETYPE=DELETE;") {
        for (TFakeTaxDetailItem* L : Lines)
            if (SentDeclarations.count(L->DeclareID)) return Refuse("已申报的明细不能删除", -1);
        for (TFakeTaxDetailItem* L : Lines) {
            String Id = L->DeclareID;
            // The map is keyed by address; a leftover entry could be restored into a later line
            // allocated at the same place.
            FStoredFields.erase(L);
            Stored.erase(std::remove_if(Stored.begin(), Stored.end(), [L](auto& S) { return S.get() == L; }),
                         Stored.end());
            UpdateHasDetails(Id);
        }
        return 0;
    }
    bool Insert = SaveType == "SAVETYPE=INSERT;";
    if (!Insert && SaveType != "SAVETYPE=UPDATE;") return Refuse("未知的保存类型", 1);
    for (TFakeTaxDetailItem* L : Lines) {
        if (L->DeclareID.empty()) return Refuse("明细没有申报编号", 1);
        if (!Insert && !IsStored(L)) return Refuse("要修改的明细不存在", 1);
        // A line is not compared with itself, so an update that keeps its type and number passes.
        // The same pair under another declaration is allowed.
        for (auto& S : Stored)
            if (S.get() != L && S->DeclareID == L->DeclareID && S->ZZLX == L->ZZLX && S->ZZHM == L->ZZHM)
                return Refuse("同一证照类型和号码的明细已存在", 1);
    }
    for (TFakeTaxDetailItem* L : Lines) {
        // The object itself is stored, not a copy. Inserting a line that is already stored only
        // refreshes its saved copy.
        if (Insert && !IsStored(L)) Stored.emplace_back(L);
        FStoredFields[L] = FieldsOf(*L);
        UpdateHasDetails(L->DeclareID);
    }
    return 0;
}

TFakeDetailsTaxMgr::TFields TFakeDetailsTaxMgr::FieldsOf(const TFakeTaxDetailItem& L) {
    // The values follow the member order of TFields. Swapping two of the same type would still
    // compile and mix them up on Restore, and a new field has to be added to the struct, here and
    // in Restore.
    return {L.XM,  L.ZZLX,      L.ZZHM,   L.Period, L.Remark, L.DeclareID,   L.SRE,       L.MSSD,
            L.ZYKCJZE, L.SL,    L.KCJJCXMHJ, L.YNSSDE, L.YNSE,  L.SJYNSE,     L.PeriodStart, L.PeriodEnd};
}

void TFakeDetailsTaxMgr::Restore(TFakeTaxDetailItem& L, const TFields& F) {
    L.XM = F.XM;
    L.ZZLX = F.ZZLX;
    L.ZZHM = F.ZZHM;
    L.Period = F.Period;
    L.Remark = F.Remark;
    L.DeclareID = F.DeclareID;
    L.SRE = F.SRE;
    L.MSSD = F.MSSD;
    L.ZYKCJZE = F.ZYKCJZE;
    L.SL = F.SL;
    L.KCJJCXMHJ = F.KCJJCXMHJ;
    L.YNSSDE = F.YNSSDE;
    L.YNSE = F.YNSE;
    L.SJYNSE = F.SJYNSE;
    L.PeriodStart = F.PeriodStart;
    L.PeriodEnd = F.PeriodEnd;
}

void TFakeDetailsTaxMgr::GetLastResult(IntfPtr<IResultInfo>& Result) {
    Record("GetLastResult");
    auto* R = New<TFakeResultInfo>();
    R->Text = LastText;
    Result = IntfPtr<IResultInfo>(R);
}

void TFakeDetailsTaxMgr::UpdateHasDetails(const String& DeclareId) {
    bool Any = std::any_of(Stored.begin(), Stored.end(), [&](auto& S) { return S->DeclareID == DeclareId; });
    for (auto& R : Rows)
        if (R->DeclareID == DeclareId) R->HasDetails = Any;
}

}  // namespace fakes
