#include "FakeReport.h"

#include "Classes.h"
#include "SysUtils.h"

namespace fakes {

IntfPtr<TKeptPrintInfo> LastKeptPrintInfo;

void NewKeptPrintInfoProc(void** Obj) {
    LastKeptPrintInfo = IntfPtr<TKeptPrintInfo>(New<TKeptPrintInfo>());
    IPrintInfo* I = LastKeptPrintInfo.get();
    I->_AddRef();
    *Obj = I;
}

void TFakeSummaryItems::GetItem(Integer Index, IntfPtr<IInterface>& Item) {
    if (Index < 0 || Index >= GetCount()) throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
    Item = Items[static_cast<size_t>(Index)];
}

void TFakeSummaryItems::FindByDeclareID(const String& Id, IntfPtr<IZDGXHLTaxSummaryItem>& Item) {
    Item = nullptr;
    for (auto& I : Items) {
        IntfPtr<IZDGXHLTaxSummaryItem> R;
        if (Supports<IZDGXHLTaxSummaryItem>(I.get(), R) && R->GetDeclareID() == Id) {
            Item = R;
            return;
        }
    }
}

TFakeTaxSummaryItem* TFakeSummaryItems::Row(size_t Index) const {
    IntfPtr<IZDGXHLTaxSummaryItem> R;
    if (Index >= Items.size() || !Supports<IZDGXHLTaxSummaryItem>(Items[Index].get(), R)) return nullptr;
    return dynamic_cast<TFakeTaxSummaryItem*>(R.get());
}

TFakeTaxMgr::TFakeTaxMgr() : Result(New<TFakeResultInfo>()) {}

TFakeTaxSummaryItem* TFakeTaxMgr::AddRow(IZDGXHLQYXXItem* Company, const String& DeclareID, Currency SRE) {
    Rows.emplace_back(New<TFakeTaxSummaryItem>());
    TFakeTaxSummaryItem* R = Rows.back().get();
    R->Company = IntfPtr<IZDGXHLQYXXItem>(Company);
    R->DeclareID = DeclareID;
    R->DeclareInfoKey = "KEY-" + DeclareID;
    R->SRE = SRE;
    return R;
}

void TFakeTaxMgr::NewDetailItem(IntfPtr<IZDGXHLTaxDetailItem>& Item) { Item = nullptr; }

void TFakeTaxMgr::NewSummaryItem(IntfPtr<IZDGXHLTaxSummaryItem>& Item) {
    Record("NewSummaryItem");
    Item = IntfPtr<IZDGXHLTaxSummaryItem>(New<TFakeTaxSummaryItem>());
}

void TFakeTaxMgr::NewSummaryItems(IntfPtr<IZDGXHLTaxSummaryItems>& Items) {
    Record("NewSummaryItems");
    Items = IntfPtr<IZDGXHLTaxSummaryItems>(New<TFakeSummaryItems>());
}

void TFakeTaxMgr::NewQueryCondition(IntfPtr<IZDGXHLQueryCondition>& Condition) {
    Record("NewQueryCondition");
    LastCondition = IntfPtr<TFakeQueryCondition>(New<TFakeQueryCondition>());
    Condition = LastCondition;
}

Integer TFakeTaxMgr::LoadSummaries(IntfPtr<IZDGXHLTaxSummaryItems>& Items, IZDGXHLQueryCondition*,
                                   IProgress* Progress) {
    Record(String("LoadSummaries") + (Progress ? " progress" : ""));
    if (!Items) return -1;
    Items->Clear();
    for (auto& R : Rows) Items->Add(static_cast<IZDGXHLTaxSummaryItem*>(R.get()));
    return 0;
}

Integer TFakeTaxMgr::SaveSummaries(IZDGXHLTaxSummaryItems* Items, const String& SaveType, IProgress*) {
    Record("SaveSummaries " + SaveType + " " + IntToStr(Items ? Items->GetCount() : -1));
    TSave S;
    S.SaveType = SaveType;
    for (Integer I = 0; Items && I < Items->GetCount(); ++I) {
        IntfPtr<IInterface> Item;
        Items->GetItem(I, Item);
        S.Items.push_back(Item);
    }
    if (OnSave) OnSave(S);
    Saves.push_back(S);
    auto It = SaveStatus.find(SaveType);
    return It == SaveStatus.end() ? 0 : It->second;
}

Integer TFakeTaxMgr::ImportSummaries(IntfPtr<IZDGXHLTaxSummaryItems>& Items, IImportInfo* Info, IProgress*) {
    ImportInfo = IntfPtr<IImportInfo>(Info);
    Record("ImportSummaries");
    if (!Items) return -1;
    for (auto& R : ImportRows) Items->Add(static_cast<IZDGXHLTaxSummaryItem*>(R.get()));
    return ImportStatus;
}

Integer TFakeTaxMgr::ExportSummaries(IExportInfo* Info, IProgress*) {
    ExportInfo = IntfPtr<IExportInfo>(Info);
    Record("ExportSummaries");
    return ExportStatus;
}

Integer TFakeTaxMgr::PrintSummaries(IPrintInfo* Info, IProgress*) {
    PrintInfo = IntfPtr<IPrintInfo>(Info);
    Record("PrintSummaries");
    return PrintStatus;
}

Integer TFakeTaxMgr::GetTaxAuthorityNames(TStrings* Names) {
    Record("GetTaxAuthorityNames");
    if (!Names) return -1;
    for (const String& N : AuthorityNames) Names->Add(N);
    return 0;
}

void TFakeDeclareLookup::FindDeclareInfo(const String& Key, IntfPtr<IZDGXHLDeclareInfo>& Info) {
    Record("FindDeclareInfo " + Key);
    auto It = SendStates.find(Key);
    Info = It == SendStates.end() ? nullptr : IntfPtr<IZDGXHLDeclareInfo>(New<TFakeSendInfo>(It->second));
}

void TReportAuthorityDict::GetAuthorityName(const String& Code, String& Name) {
    auto It = Names.find(Code);
    Name = It == Names.end() ? String() : It->second;
}

}  // namespace fakes
