/*
 * Plays a company register in memory and logs the calls made through the manager's interface, with
 * statuses scripted by operation name. Companies is the shared state: Add, Download and
 * SaveObjects change it, LoadObjects lists it and the Exists lookups search it. ResultOf supplies
 * the scripted status, 0 when none is set, and that status decides whether Download, SaveObjects
 * and GetTaxAuthorityNames take effect. Conditions, choices, export and print infos are kept, so a
 * test can look at them after the call.
 */
#include "FakeRegister.h"

#include "Classes.h"
#include "SysUtils.h"

namespace fakes {

void TRegisterCompany::GetTextByName(const String& Key, String& Text) {
    // An empty RaiseOn means no failure; without that test, reading an empty key would raise.
    if (!RaiseOn.empty() && Key == RaiseOn) throw Exception("读取失败");
    auto It = Fields.find(Key);
    // An entry in Fields wins over the company's own value, even when its text is empty.
    if (It != Fields.end()) {
        Text = It->second;
        return;
    }
    TFakeQYXXItem::GetTextByName(Key, Text);
}

IntfPtr<TFakeRegisterInfo> MakeRegistration(const String& Name, const String& LegalRep, const String& Phone,
                                            const String& Type, const String& Address, const String& Authority,
                                            const String& Office, const String& Levy, TDateTime Date) {
    IntfPtr<TFakeRegisterInfo> R(New<TFakeRegisterInfo>());
    R->CompanyName = Name;
    R->LegalRepName = LegalRep;
    R->Phone = Phone;
    R->RegisterType = Type;
    R->Address = Address;
    R->TaxAuthorityName = Authority;
    R->TaxOfficeName = Office;
    R->LevySubjectType = Levy;
    R->RegisterDate = Date;
    return R;
}

void TFakeRegisterInfos::GetItem(Integer Index, IntfPtr<IQYXXRegisterInfo>& Info) {
    if (Index < 0 || Index >= GetCount()) throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
    Info = Items[static_cast<size_t>(Index)];
}

void TFakeColumnDefs::GetItem(Integer Index, IntfPtr<IQYXXColumnDef>& Def) {
    if (Index == RaiseAt) throw Exception("列定义读取失败");
    if (Index < 0 || Index >= GetCount()) throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
    Def = Items[static_cast<size_t>(Index)];
}

// Lists only the filters that were set, and one set to empty text still shows: SSGSMC set to A,
// SBZT set to empty and ZGSWJGMC unset give "SSGSMC=A;SBZT=;".
String TFakeQYXXCondition::Describe() const {
    String S;
    if (ZGSWJGMC) S += "ZGSWJGMC=" + *ZGSWJGMC + ";";
    if (SSGSMC) S += "SSGSMC=" + *SSGSMC + ";";
    if (SBZT) S += "SBZT=" + *SBZT + ";";
    return S;
}

void TFakeQYXXCondition::GetTextByName(const String& Key, String& Text) {
    if (Key == "ZGSWJGMC")
        Text = GetZGSWJGMC();
    else if (Key == "SSGSMC")
        Text = GetSSGSMC();
    else if (Key == "SBZT")
        Text = GetSBZT();
    else
        Text.clear();
}

TRecordingQYXXMgr::TRecordingQYXXMgr() = default;

TRegisterCompany* TRecordingQYXXMgr::Add(const String& Id, const String& Name, const String& Authority, bool HGT) {
    Companies.emplace_back(New<TRegisterCompany>(Id, Name, Authority, HGT));
    return Companies.back().get();
}

// Makes a new object each time, so a result already handed out keeps its old kind and text.
void TRecordingQYXXMgr::SetLastResult(Integer Kind, const String& Text) {
    IntfPtr<TFakeResultInfo> R(New<TFakeResultInfo>());
    R->Kind = Kind;
    R->Text = Text;
    LastResult = R;
}

void TRecordingQYXXMgr::SetColumns(const std::vector<TColumnRow>& Rows) {
    Columns = IntfPtr<TFakeColumnDefs>(New<TFakeColumnDefs>());
    for (const TColumnRow& R : Rows) Columns->Items.emplace_back(New<TFakeColumnDef>(R));
}

String TRecordingQYXXMgr::Ids(IItems* Items) {
    if (!Items) return "nil";
    String S;
    for (Integer I = 0; I < Items->GetCount(); ++I) {
        IntfPtr<IInterface> Obj;
        Items->GetItem(I, Obj);
        IntfPtr<IZDGXHLQYXXItem> C;
        if (I > 0) S += ",";
        S += Obj && Supports<IZDGXHLQYXXItem>(Obj.get(), C) ? C->GetNSRSBH() : String("?");
    }
    return S;
}

Integer TRecordingQYXXMgr::ResultOf(const String& Op) const {
    auto It = Results.find(Op);
    return It == Results.end() ? 0 : It->second;
}

void TRecordingQYXXMgr::NewItem(IntfPtr<IZDGXHLQYXXItem>& Item) {
    Record("NewItem");
    Item = IntfPtr<IZDGXHLQYXXItem>(New<TRegisterCompany>());
}

void TRecordingQYXXMgr::NewItems(IntfPtr<IZDGXHLQYXXItems>& Items) {
    Record("NewItems");
    Items = IntfPtr<IZDGXHLQYXXItems>(New<TFakeQYXXItems>());
}

Integer TRecordingQYXXMgr::Download(const String& TaxpayerId, Integer Reserved1, Integer Reserved2,
                                    TSelectRegisterQYXXEvent OnSelect) {
    Record("Download " + TaxpayerId + " " + IntToStr(Reserved1) + " " + IntToStr(Reserved2));
    auto It = Registrations.find(TaxpayerId);
    IntfPtr<IQYXXRegisterInfo> Chosen;
    // OnSelect is asked only when there is a choice: two or more registrations, or NilCandidates,
    // which offers a nil list whatever is registered. NilCandidates is tested first, and It is not
    // read in that case, since it may be the end iterator.
    if (NilCandidates || (It != Registrations.end() && It->second.size() > 1)) {
        IntfPtr<TFakeRegisterInfos> List;
        if (!NilCandidates) {
            List = IntfPtr<TFakeRegisterInfos>(New<TFakeRegisterInfos>());
            List->Items = It->second;
        }
        OnSelect(List.get(), Chosen);
        Choices.push_back(Chosen);
        Record("Chosen " + (Chosen ? Chosen->GetCompanyName() : String("nil")));
        // Declining returns -1 before the scripted status is looked up, and no company is added.
        if (!Chosen) {
            SetLastResult(0, "未选择企业，下载取消。");
            return -1;
        }
    } else if (It != Registrations.end() && It->second.size() == 1) {
        Chosen = It->second.front();
    }
    const Integer Result = ResultOf("Download");
    // An id without a registration still returns the scripted status but adds nothing.
    if (Result == 0 && Chosen) Add(TaxpayerId, Chosen->GetCompanyName(), Chosen->GetTaxAuthorityName());
    return Result;
}

Integer TRecordingQYXXMgr::LoadObjects(IntfPtr<IZDGXHLQYXXItems>& Items, IZDGXHLQYXXCondition* Condition,
                                       IProgress* Progress) {
    // Logged as "nil" for no condition, "empty" for one without filters and "?" for a condition of
    // another class.
    String Filters = "nil";
    if (Condition) {
        auto* C = dynamic_cast<TFakeQYXXCondition*>(Condition);
        Filters = C ? C->Describe() : String("?");
        if (Filters.empty()) Filters = "empty";
    }
    Record("LoadObjects " + Filters + (Progress ? " progress" : " noprogress"));
    // The list is made through NewItems, so a nil Items leaves two log entries, LoadObjects and
    // then NewItems.
    if (!Items) NewItems(Items);
    Items->Clear();
    // Neither the filters nor the scripted status narrow the list: every company is added, and a
    // nil entry is passed on as nil.
    for (auto& C : Companies) Items->Add(C ? static_cast<IInterface*>(static_cast<IZDGXHLQYXXItem*>(C.get())) : nullptr);
    return ResultOf("LoadObjects");
}

Integer TRecordingQYXXMgr::SaveObjects(IZDGXHLQYXXItems* Items, const String& SaveType, IProgress* Progress) {
    Record("SaveObjects " + SaveType + " " + Ids(Items) + (Progress ? " progress" : ""));
    const Integer Result = ResultOf("SaveObjects");
    // An insert is done at 0, a delete at anything but -1.
    const bool Insert = SaveType.find("INSERT") != String::npos;
    // With status 1 scripted, an insert adds nothing while a delete still removes its companies.
    if (!Items || (Insert ? Result != 0 : Result == -1)) return Result;
    for (Integer I = 0; I < Items->GetCount(); ++I) {
        IntfPtr<IInterface> Obj;
        Items->GetItem(I, Obj);
        IntfPtr<IZDGXHLQYXXItem> C;
        if (!Obj || !Supports<IZDGXHLQYXXItem>(Obj.get(), C)) continue;
        if (Insert) {
            // Stores a new company built from the item's values, not the item itself, so the
            // object passed in cannot be used to delete it later. ContextId is set separately
            // because Add does not take it.
            TRegisterCompany* N = Add(C->GetNSRSBH(), C->GetNSRMC(), C->GetZGSWJGMC(), C->GetSFHGT());
            if (auto* Src = dynamic_cast<TFakeQYXXItem*>(C.get())) N->ContextId = Src->ContextId;
        } else if (SaveType.find("DELETE") != String::npos) {
            // Matches by object, not by taxpayer id, so the item has to be one that Companies
            // holds, such as an entry of a list filled by LoadObjects.
            std::erase_if(Companies, [&](const IntfPtr<TRegisterCompany>& X) {
                return X && static_cast<IZDGXHLQYXXItem*>(X.get()) == C.get();
            });
        }
    }
    return Result;
}

Integer TRecordingQYXXMgr::ExportObjects(IExportInfo* Info, IProgress* Progress) {
    Record(String("ExportObjects") + (Progress ? " progress" : ""));
    // Kept before the status is looked up, so a scripted failure still leaves Info in Exports.
    Exports.emplace_back(Info);
    return ResultOf("ExportObjects");
}

Integer TRecordingQYXXMgr::PrintObjects(IPrintInfo* Info, IProgress* Progress) {
    Record(String("PrintObjects") + (Progress ? " progress" : ""));
    Prints.emplace_back(Info);
    return ResultOf("PrintObjects");
}

void TRecordingQYXXMgr::GetColumnDefs(IntfPtr<IQYXXColumnDefs>& Defs) {
    Record("GetColumnDefs");
    Defs = Columns;
}

void TRecordingQYXXMgr::GetLastResult(IntfPtr<IResultInfo>& Result) {
    Record("GetLastResult");
    Result = LastResult;
}

bool TRecordingQYXXMgr::ExistsTaxpayerId(const String& Id) {
    Record("ExistsTaxpayerId " + Id);
    for (auto& C : Companies)
        if (C && C->NSRSBH == Id) return true;
    return false;
}

bool TRecordingQYXXMgr::ExistsName(const String& Name) {
    Record("ExistsName " + Name);
    for (auto& C : Companies)
        if (C && C->NSRMC == Name) return true;
    return false;
}

void TRecordingQYXXMgr::NewCondition(IntfPtr<IZDGXHLQYXXCondition>& Condition) {
    Record("NewCondition");
    // The same object stays in Conditions, so filters the caller sets afterwards can be read
    // there.
    Conditions.emplace_back(New<TFakeQYXXCondition>());
    Condition = Conditions.back();
}

Integer TRecordingQYXXMgr::GetTaxAuthorityNames(TStrings* Names) {
    Record("GetTaxAuthorityNames");
    const Integer Result = ResultOf("GetTaxAuthorityNames");
    // On a nonzero status the caller's names stay as they were; a nil Names with status 0 returns
    // 0.
    if (Result != 0 || !Names) return Result;
    Names->Clear();
    for (const String& N : AuthorityNames) Names->Add(N);
    return 0;
}

Integer TRecordingQYXXMgr::UpdateObjects(IZDGXHLQYXXItems* Items, IProgress* Progress) {
    Record("UpdateObjects " + Ids(Items) + (Progress ? " progress" : ""));
    return ResultOf("UpdateObjects");
}

void NewRecordingPrintInfoProc(void** Obj) {
    // The pointer leaves as a plain void*, so the added reference passes to the caller, who has to
    // release it. The local is typed IPrintInfo* because the receiver must read back exactly that
    // interface's address.
    IPrintInfo* R = New<TRecordingPrintInfo>();
    R->_AddRef();
    *Obj = R;
}

void TFakeFJXXCodeDict::GetDefaultAuthorityCode(String& Code) {
    Record("GetDefaultAuthorityCode");
    // Raises after logging, so the failed read still shows in the call log.
    if (Raises) throw Exception("字典不可用");
    Code = DefaultCode;
}

void TFakeFJXXCodeDict::GetAuthorityName(const String& Code, String& Name) {
    Record("GetAuthorityName " + Code);
    if (Raises) throw Exception("字典不可用");
    auto It = Names.find(Code);
    Name = It == Names.end() ? String() : It->second;
}

}  // namespace fakes
