/*
 * Each scripted operation goes the same way: it records its call, lets Answer run the hook and
 * look up the result, and on a false answer returns before its output parameter is touched. Loads
 * fill a new list with the very objects held in Rows or Declarations, so a change to one shows in
 * lists already handed out. Those two vectors carry state between calls: Download replaces Rows
 * and CreateDeclareInfos extends Declarations, and later loads give the result.
 */
#include "FakeSummary.h"

#include "SysUtils.h"

namespace fakes {

namespace {

// Serves both list classes, which have GetCount and Items in common. The check must come before
// the cast, since -1 would turn into a huge size_t; with two items, 0 and 1 pass while -1 and 2
// raise.
template <class L>
void ItemAt(L& List, Integer Index, IntfPtr<IInterface>& Item) {
    if (Index < 0 || Index >= List.GetCount()) throw Exception("列表索引越界");
    Item = List.Items[static_cast<size_t>(Index)];
}

String ConditionText(IZDGXHLQYXXCondition* C) {
    if (!C) return "nil";
    return "ZGSWJGMC=" + C->GetZGSWJGMC() + ";SSGSMC=" + C->GetSSGSMC() + ";SBZT=" + C->GetSBZT();
}

}  // namespace

// Text is set on every path, so no text from an earlier call stays in it; an unknown name,
// RegisterKey included, gives an empty text.
void TFakeHZItem::GetTextByName(const String& Key, String& Text) {
    const Currency* V = nullptr;
    if (Key == "SRE") V = &F.SRE;
    else if (Key == "MSSD") V = &F.MSSD;
    else if (Key == "ZYKCJZE") V = &F.ZYKCJZE;
    else if (Key == "YNSSDE") V = &F.YNSSDE;
    else if (Key == "SL") V = &F.SL;
    else if (Key == "YNSE") V = &F.YNSE;
    else if (Key == "YINGKJSE") V = &F.YINGKJSE;
    if (V) Text = FormatCurr("0.0000", *V);
    else if (Key == "SSGSNSRSBH") Text = F.SSGSNSRSBH;
    else if (Key == "SSGSMC") Text = F.SSGSMC;
    else if (Key == "ZGSWJGMC") Text = F.ZGSWJGMC;
    else if (Key == "SFHGT") Text = IntToStr(F.SFHGT);
    else if (Key == "SFMXSB") Text = IntToStr(F.SFMXSB);
    else Text.clear();
}

void TFakeHZItems::GetItem(Integer Index, IntfPtr<IInterface>& Item) { ItemAt(*this, Index, Item); }
void TFakeHZDeclareInfos::GetItem(Integer Index, IntfPtr<IInterface>& Item) { ItemAt(*this, Index, Item); }

// Makes a new record at each call, with the name as it is then; a later change of F.ZGSWJGMC does
// not reach a record already given.
void TFakeHZDeclareInfo::GetTaxAuthority(IntfPtr<IZDGXHLTaxAuthority>& Authority) {
    Authority = F.HasAuthority ? IntfPtr<IZDGXHLTaxAuthority>(New<TFakeTaxAuthority>(F.ZGSWJGMC)) : nullptr;
}

IntfPtr<TFakeHZItem> NewHZRow(THZRowFields Fields) {
    return IntfPtr<TFakeHZItem>(New<TFakeHZItem>(std::move(Fields)));
}

IntfPtr<TFakeHZDeclareInfo> NewHZDeclaration(THZDeclareFields Fields) {
    return IntfPtr<TFakeHZDeclareInfo>(New<TFakeHZDeclareInfo>(std::move(Fields)));
}

// An item that is no declaration keeps its place as "?", so SB1, such an item and SB2 give
// "SB1,?,SB2". An empty list gives an empty text, apart from "nil".
String HZDeclareNosOf(IZDGXHLHZDeclareInfos* Infos) {
    if (!Infos) return "nil";
    String Out;
    for (Integer I = 0; I < Infos->GetCount(); ++I) {
        IntfPtr<IInterface> Item;
        Infos->GetItem(I, Item);
        IntfPtr<IZDGXHLHZDeclareInfo> Info;
        if (!Out.empty()) Out += ",";
        Out += Supports(Item, Info) ? Info->GetDeclareNo() : String("?");
    }
    return Out;
}

TScriptedTaxHZMgr::TScriptedTaxHZMgr() : LastResult(New<TFakeResultInfo>()) {}

// The hook runs before the lookup, so it can still change the answer of the running call; what it
// throws goes on to the caller.
bool TScriptedTaxHZMgr::Answer(const String& Op) {
    if (auto H = Hooks.find(Op); H != Hooks.end()) H->second();
    auto A = Answers.find(Op);
    return A == Answers.end() || A->second;
}

// Leaves no entry in Calls, so tests that compare the whole log do not see it.
void TScriptedTaxHZMgr::NewDeclareInfos(IntfPtr<IZDGXHLHZDeclareInfos>& Infos) {
    Infos = NoLists ? nullptr : IntfPtr<IZDGXHLHZDeclareInfos>(New<TFakeHZDeclareInfos>());
}

bool TScriptedTaxHZMgr::LoadDeclareInfos(IntfPtr<IZDGXHLHZDeclareInfos>& Infos, IZDGXHLQYXXCondition* Condition) {
    Record("LoadDeclareInfos " + ConditionText(Condition));
    if (!Answer("LoadDeclareInfos")) return false;
    auto* L = New<TFakeHZDeclareInfos>();
    for (auto& D : Declarations) L->Add(static_cast<IZDGXHLHZDeclareInfo*>(D.get()));
    Infos = IntfPtr<IZDGXHLHZDeclareInfos>(L);
    return true;
}

// The condition is only recorded and filters nothing. A call with neither condition nor progress
// reads "LoadItems nil (no progress)".
bool TScriptedTaxHZMgr::LoadItems(IntfPtr<IZDGXHLTaxHZItems>& Items, IZDGXHLQYXXCondition* Condition,
                                  IProgress* Progress) {
    Record("LoadItems " + ConditionText(Condition) + (Progress ? "" : " (no progress)"));
    if (!Answer("LoadItems")) return false;
    auto* L = New<TFakeHZItems>();
    for (auto& R : Rows) L->Add(static_cast<IInterface*>(static_cast<IZDGXHLTaxHZItem*>(R.get())));
    Items = IntfPtr<IZDGXHLTaxHZItems>(L);
    return true;
}

bool TScriptedTaxHZMgr::Download(IntfPtr<IZDGXHLTaxHZItems>& Items, IProgress* Progress) {
    Record(String("Download") + (Progress ? "" : " (no progress)"));
    if (!Answer("Download")) return false;
    // In place, as the host does: the old items leave the page's own list.
    Rows = DownloadRows;
    // A list handed in stays the same object, so whoever else holds it sees the new rows too; only
    // a nil one is replaced.
    if (!Items) Items = IntfPtr<IZDGXHLTaxHZItems>(New<TFakeHZItems>());
    Items->Clear();
    for (auto& R : Rows) Items->Add(static_cast<IInterface*>(static_cast<IZDGXHLTaxHZItem*>(R.get())));
    return true;
}

// The declarations' states stay as they are unless the hook changes them.
bool TScriptedTaxHZMgr::Declare(IZDGXHLHZDeclareInfos* Infos) {
    Record("Declare " + HZDeclareNosOf(Infos));
    return Answer("Declare");
}

bool TScriptedTaxHZMgr::Feedback(IZDGXHLHZDeclareInfos* Infos, IProgress* Progress) {
    Record("Feedback " + HZDeclareNosOf(Infos) + (Progress ? "" : " (no progress)"));
    return Answer("Feedback");
}

// Writes no file. The count is -1 for a nil list, which keeps it apart from an empty one with 0.
Integer TScriptedTaxHZMgr::Export(IZDGXHLHZDeclareInfos* Infos, IZDGXHLTaxHZItems* Items, const String& FileName,
                                  IProgress*) {
    Record("Export " + FileName + " " + IntToStr(Items ? Items->GetCount() : -1) + " " + HZDeclareNosOf(Infos));
    ExportedTo = FileName;
    // Called for its hook alone; the boolean is dropped. ExportedTo is already set, so the hook
    // can read the name.
    Answer("Export");
    // Read after the hook, which may therefore set the status. The count check keeps operator[]
    // from adding an entry.
    return Statuses.count("Export") ? Statuses["Export"] : 0;
}

void TScriptedTaxHZMgr::GetLastResult(IntfPtr<IResultInfo>& Result) {
    Result = LastResult ? IntfPtr<IResultInfo>(LastResult.get()) : nullptr;
}

Integer TScriptedTaxHZMgr::Print(IZDGXHLHZDeclareInfos* Infos, IZDGXHLTaxHZItems* Items, IProgress*) {
    Record("Print " + IntToStr(Items ? Items->GetCount() : -1) + " " + HZDeclareNosOf(Infos));
    Answer("Print");
    return Statuses.count("Print") ? Statuses["Print"] : 0;
}

// Not recorded. Info is cleared first, so nil arguments or no match give nil; of several matches
// the first wins.
void TScriptedTaxHZMgr::FindDeclareInfo(IZDGXHLHZDeclareInfos* Infos, IZDGXHLTaxHZItem* Item,
                                        IntfPtr<IZDGXHLHZDeclareInfo>& Info) {
    Info = nullptr;
    if (!Infos || !Item) return;
    String Authority = Item->GetZGSWJGMC();
    for (Integer I = 0; I < Infos->GetCount(); ++I) {
        IntfPtr<IInterface> Any;
        Infos->GetItem(I, Any);
        IntfPtr<IZDGXHLHZDeclareInfo> Found;
        if (!Supports(Any, Found)) continue;
        // Compares the field itself, so a declaration with HasAuthority false is found as well.
        if (auto* Fake = dynamic_cast<TFakeHZDeclareInfo*>(Found.get()); Fake && Fake->F.ZGSWJGMC == Authority) {
            Info = Found;
            return;
        }
    }
}

bool TScriptedTaxHZMgr::CreateDeclareInfos(IntfPtr<IZDGXHLHZDeclareInfos>& Infos, IProgress* Progress) {
    Record(String("CreateDeclareInfos") + (Progress ? "" : " (no progress)"));
    if (!Answer("CreateDeclareInfos")) return false;
    if (!Infos) Infos = IntfPtr<IZDGXHLHZDeclareInfos>(New<TFakeHZDeclareInfos>());
    for (auto& D : Created) Infos->Add(static_cast<IZDGXHLHZDeclareInfo*>(D.get()));
    // Later loads give the created declarations too: with two held and one in Created,
    // LoadDeclareInfos gives three after one call.
    Declarations.insert(Declarations.end(), Created.begin(), Created.end());
    return true;
}

}  // namespace fakes
