/*
 * Implements the scripted declaration manager, the lists it hands out and the authority lookups.
 * Declare, Feedback, Amend and Void go through Run, which logs the call with the numbers of its
 * list, runs the hook, then looks up the scripted status. LoadDeclareInfos keeps the same order by
 * itself because it also replaces the caller's list.
 */
#include "FakeDeclare.h"

namespace fakes {

IntfPtr<TFakeDeclareInfo> NewDeclareInfo(TDeclareFields Fields) {
    return IntfPtr<TFakeDeclareInfo>(New<TFakeDeclareInfo>(std::move(Fields)));
}

void TFakeDeclareInfos::GetItem(Integer Index, IntfPtr<IInterface>& Item) {
    if (Index < 0 || Index >= GetCount()) throw Exception("列表索引越界");
    Item = Items[static_cast<size_t>(Index)];
}

// A nil list reads as "nil" and an entry that is no declaration as "?", so SB1, a foreign item and
// SB2 give "SB1,?,SB2".
String DeclareNosOf(IZDGXHLDeclareInfos* Infos) {
    String Out;
    if (!Infos) return "nil";
    for (Integer I = 0; I < Infos->GetCount(); ++I) {
        IntfPtr<IInterface> Item;
        Infos->GetItem(I, Item);
        IntfPtr<IZDGXHLDeclareInfo> Info;
        if (!Out.empty()) Out += ",";
        Out += Supports(Item, Info) ? Info->GetDeclareNo() : String("?");
    }
    return Out;
}

TScriptedDeclareMgr::TScriptedDeclareMgr() : LastResult(New<TFakeResultInfo>()) {}

void TScriptedDeclareMgr::GetLastResult(IntfPtr<IResultInfo>& Result) { Result = IntfPtr<IResultInfo>(LastResult.get()); }

void TScriptedDeclareMgr::NewDeclareInfos(IntfPtr<IZDGXHLDeclareInfos>& Infos) {
    Record("NewDeclareInfos");
    if (NoLists)
        Infos = nullptr;
    else
        Infos = IntfPtr<IZDGXHLDeclareInfos>(New<TFakeDeclareInfos>());
}

Integer TScriptedDeclareMgr::LoadDeclareInfos(IntfPtr<IZDGXHLDeclareInfos>& Infos, const String& Period,
                                              IProgress* Progress) {
    Record("LoadDeclareInfos " + Period + (Progress ? "" : " (no progress)"));
    // The hook gets the list the caller passed in, possibly nil, because the new one is not built
    // yet. A hook that edits Declarations therefore affects this very load.
    if (auto H = Hooks.find("LoadDeclareInfos"); H != Hooks.end()) H->second(Infos.get());
    Integer R = Results.count("LoadDeclareInfos") ? Results["LoadDeclareInfos"] : 0;
    // A nonzero status returns before Infos is replaced, so the caller keeps its old list.
    if (R != 0) return R;
    auto* L = New<TFakeDeclareInfos>();
    for (auto& D : Declarations) L->Add(D.get());
    Infos = IntfPtr<IZDGXHLDeclareInfos>(L);
    if (!LoadReport.empty() && LastResult) LastResult->SetInfo(0, LoadReport);
    return 0;
}

Integer TScriptedDeclareMgr::Run(const String& Op, IZDGXHLDeclareInfos* Infos, IProgress* Progress) {
    Record(Op + " " + DeclareNosOf(Infos) + (Progress ? "" : " (no progress)"));
    // Runs after the log entry is built and before the status lookup, so a hook can script the
    // status of the call it runs in, and renumbering a declaration there does not alter the log.
    if (auto H = Hooks.find(Op); H != Hooks.end()) H->second(Infos);
    auto R = Results.find(Op);
    return R == Results.end() ? 0 : R->second;
}

Integer TScriptedDeclareMgr::Declare(IZDGXHLDeclareInfos* Infos, IProgress* Progress) {
    return Run("Declare", Infos, Progress);
}
Integer TScriptedDeclareMgr::Feedback(IZDGXHLDeclareInfos* Infos, IProgress* Progress) {
    return Run("Feedback", Infos, Progress);
}
Integer TScriptedDeclareMgr::Amend(IZDGXHLDeclareInfos* Infos, IProgress* Progress) {
    return Run("Amend", Infos, Progress);
}
Integer TScriptedDeclareMgr::Void(IZDGXHLDeclareInfos* Infos, IProgress* Progress) {
    return Run("Void", Infos, Progress);
}

void TScriptedDeclareMgr::FindDeclareInfo(const String& Key, IntfPtr<IZDGXHLDeclareInfo>& Info) {
    Record("FindDeclareInfo " + Key);
    Info = nullptr;
}

void TFakeAuthorityDict::GetAuthorityName(const String& Code, String& Name) {
    auto It = Names.find(Code);
    Name = It == Names.end() ? String() : It->second;
}

void TFakeAuthorityCodeDict::GetZDGXHLFJXXCodeDict(IntfPtr<IZDGXHLFJXXCodeDict>& Dict) {
    Dict = IntfPtr<IZDGXHLFJXXCodeDict>(Authorities.get());
}

}  // namespace fakes
