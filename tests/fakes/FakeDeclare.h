// Declarations and their manager for the feedback page's tests: a declaration whose
// every field a test sets (with or without the row-action interface), a list as the
// manager hands it out, a scriptable recording IZDGXHLDeclareInfoMgr, and the code
// dictionary that names the Stock Connect authority.
//
// The manager records its calls as short texts ("LoadDeclareInfos 201601",
// "Declare SB1,SB2": the declaration numbers of the list handed in), answers the
// scripted status of each operation and runs the operation's hook first, where a
// test changes the declarations' states and the last result as a tax bureau would.
// Every load gives a new list of Declarations, so the page's old list goes.
#pragma once

#include <functional>
#include <map>

#include "FakeScreenServices.h"
#include "Fakes.h"
#include "f_CodeDictIntf.h"
#include "f_ZDGXHLDeclareIntf.h"

namespace fakes {

struct TDeclareFields {
    String ZGSWJGMC, DeclareNo, Period = "201601", DeclareFeedback, DeductFeedback, StateText, LastResult;
    bool SFHGT = false;
    Integer CompanyCount = 0, SendState = 0, DeclareState = 0, DeductState = 0, VoidState = 0;
    Currency IncomeTotal, TaxPayable, TaxPaid;
    TDateTime LastSendTime = 0;
    bool NeedsDeclare = false, NeedsFeedback = false, CanAmend = false, CanVoid = false;
};

template <class... Extra>
class TFakeDeclareInfoT : public TInterfacedObjectT<IZDGXHLDeclareInfo, Extra...> {
public:
    TFakeDeclareInfoT() = default;
    explicit TFakeDeclareInfoT(TDeclareFields Fields) : F(std::move(Fields)) {}
    TDeclareFields F;

    String GetZGSWJGMC() override { return F.ZGSWJGMC; }
    bool GetSFHGT() override { return F.SFHGT; }
    String GetDeclareNo() override { return F.DeclareNo; }
    Integer GetCompanyCount() override { return F.CompanyCount; }
    String GetPeriod() override { return F.Period; }
    Currency GetIncomeTotal() override { return F.IncomeTotal; }
    Currency GetTaxPayable() override { return F.TaxPayable; }
    Currency GetTaxPaid() override { return F.TaxPaid; }
    TDateTime GetLastSendTime() override { return F.LastSendTime; }
    Integer GetDeclareState() override { return F.DeclareState; }
    String GetDeclareFeedback() override { return F.DeclareFeedback; }
    Integer GetDeductState() override { return F.DeductState; }
    String GetDeductFeedback() override { return F.DeductFeedback; }
    Integer GetVoidState() override { return F.VoidState; }
    String GetStateText() override { return F.StateText; }
    void GetLastResult(IntfPtr<IResultInfo>& Result) override {
        auto* R = New<TFakeResultInfo>();
        R->Text = F.LastResult;
        Result = IntfPtr<IResultInfo>(R);
    }
    Integer GetSendState() override { return F.SendState; }
    bool NeedsDeclare() override { return F.NeedsDeclare; }
    bool NeedsFeedback() override { return F.NeedsFeedback; }
    bool CanAmend() override { return F.CanAmend; }
    bool CanVoid() override { return F.CanVoid; }
};

// Answers the row-action interface, as the host's declarations do.
using TFakeDeclareInfo = TFakeDeclareInfoT<IZDGXHLDeclareAction>;
// Answers only the declaration interface: its row has no action area.
using TPlainDeclareInfo = TFakeDeclareInfoT<>;

IntfPtr<TFakeDeclareInfo> NewDeclareInfo(TDeclareFields Fields);

class TFakeDeclareInfos : public TInterfacedObjectT<IZDGXHLDeclareInfos> {
public:
    std::vector<IntfPtr<IInterface>> Items;

    Integer GetCount() override { return static_cast<Integer>(Items.size()); }
    void Clear() override { Items.clear(); }
    void Add(IInterface* Item) override { Items.emplace_back(Item); }
    void Add(IZDGXHLDeclareInfo* Info) override { Items.emplace_back(static_cast<IInterface*>(Info)); }
    void GetItem(Integer Index, IntfPtr<IInterface>& Item) override;
};

class TScriptedDeclareMgr : public TInterfacedObjectT<IZDGXHLDeclareInfoMgr>, public TCallLog {
public:
    TScriptedDeclareMgr();

    // What each load gives, in order.
    std::vector<IntfPtr<IZDGXHLDeclareInfo>> Declarations;
    // Statuses by operation ("LoadDeclareInfos", "Declare", "Feedback", "Amend",
    // "Void"); 0 when not scripted.
    std::map<String, Integer> Results;
    // Runs inside the operation, before it answers, with the list it was handed.
    std::map<String, std::function<void(IZDGXHLDeclareInfos*)>> Hooks;
    // A load that did not fail reports this as its last result, as the host's does.
    String LoadReport;
    // The manager's last result (never nil unless set so).
    IntfPtr<TFakeResultInfo> LastResult;
    // NewDeclareInfos gives nil.
    bool NoLists = false;

    void GetTextByName(const String&, String& Text) override { Text.clear(); }
    void SetTextByName(const String&, const String&) override {}
    void GetLastResult(IntfPtr<IResultInfo>& Result) override;
    void NewDeclareInfos(IntfPtr<IZDGXHLDeclareInfos>& Infos) override;
    Integer LoadDeclareInfos(IntfPtr<IZDGXHLDeclareInfos>& Infos, const String& Period, IProgress* Progress) override;
    Integer Declare(IZDGXHLDeclareInfos* Infos, IProgress* Progress) override;
    Integer Feedback(IZDGXHLDeclareInfos* Infos, IProgress* Progress) override;
    Integer Amend(IZDGXHLDeclareInfos* Infos, IProgress* Progress) override;
    Integer Void(IZDGXHLDeclareInfos* Infos, IProgress* Progress) override;
    void FindDeclareInfo(const String& Key, IntfPtr<IZDGXHLDeclareInfo>& Info) override;

private:
    Integer Run(const String& Op, IZDGXHLDeclareInfos* Infos, IProgress* Progress);
};

// The declaration numbers of a list, joined by ",".
String DeclareNosOf(IZDGXHLDeclareInfos* Infos);

class TFakeAuthorityDict : public TInterfacedObjectT<IZDGXHLFJXXCodeDict> {
public:
    String DefaultCode = "13100000000";
    std::map<String, String> Names{{"13100000000", "国家税务总局上海市税务局"}};
    void GetDefaultAuthorityCode(String& Code) override { Code = DefaultCode; }
    void GetAuthorityName(const String& Code, String& Name) override;
};

// The code dictionary with its tax authorities only (no certificate types).
class TFakeAuthorityCodeDict : public TInterfacedObjectT<ICodeDict> {
public:
    IntfPtr<TFakeAuthorityDict> Authorities{New<TFakeAuthorityDict>()};
    void GetCertTypeDict(IntfPtr<ICertTypeDict>& Dict) override { Dict = nullptr; }
    void GetZDGXHLFJXXCodeDict(IntfPtr<IZDGXHLFJXXCodeDict>& Dict) override;
};

}  // namespace fakes
