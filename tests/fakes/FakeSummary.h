// Summary rows, their declarations and the summary manager for the summary page's
// tests (the register manager, its condition and names: FakeRegister.h).
//
// TScriptedTaxHZMgr records its calls as short texts ("LoadItems nil", "LoadItems
// ZGSWJGMC=..;SSGSMC=..;SBZT=..", "Declare SB1,SB2": the declaration numbers handed
// in), answers each operation's scripted result and runs its hook first, where a
// test changes states and the last result as a tax bureau would. Every load gives a
// new list of Rows (Declarations), so the page's old list and its items may go.
// FindDeclareInfo matches a row's authority name, in memory.
#pragma once

#include <functional>
#include <map>

#include "Classes.h"
#include "FakeScreenServices.h"
#include "Fakes.h"
#include "f_ZDGXHLTaxHZMgrIntf.h"

namespace fakes {

struct THZRowFields {
    String SSGSNSRSBH, SSGSMC, RegisterKey, ZGSWJGMC;
    Integer SFHGT = 0, SFMXSB = 0;
    Currency SRE, MSSD, ZYKCJZE, YNSSDE, SL = Currency::FromRaw(2000), YNSE, YINGKJSE;
};

class TFakeHZItem : public TInterfacedObjectT<IZDGXHLTaxHZItem> {
public:
    explicit TFakeHZItem(THZRowFields Fields) : F(std::move(Fields)) {}
    THZRowFields F;

    // Amounts as plain decimals ("1234.5600"), flags as "0" or "1".
    void GetTextByName(const String& Key, String& Text) override;
    void SetTextByName(const String&, const String&) override {}
    String GetSSGSNSRSBH() override { return F.SSGSNSRSBH; }
    String GetSSGSMC() override { return F.SSGSMC; }
    String GetRegisterKey() override { return F.RegisterKey; }
    String GetZGSWJGMC() override { return F.ZGSWJGMC; }
    Integer GetSFHGT() override { return F.SFHGT; }
    Integer GetSFMXSB() override { return F.SFMXSB; }
    Currency GetSRE() override { return F.SRE; }
    Currency GetMSSD() override { return F.MSSD; }
    Currency GetZYKCJZE() override { return F.ZYKCJZE; }
    Currency GetYNSSDE() override { return F.YNSSDE; }
    Currency GetSL() override { return F.SL; }
    Currency GetYNSE() override { return F.YNSE; }
    Currency GetYINGKJSE() override { return F.YINGKJSE; }
};

class TFakeHZItems : public TInterfacedObjectT<IZDGXHLTaxHZItems> {
public:
    std::vector<IntfPtr<IInterface>> Items;
    Integer GetCount() override { return static_cast<Integer>(Items.size()); }
    void Clear() override { Items.clear(); }
    void Add(IInterface* Item) override { Items.emplace_back(Item); }
    void GetItem(Integer Index, IntfPtr<IInterface>& Item) override;
};

class TFakeTaxAuthority : public TInterfacedObjectT<IZDGXHLTaxAuthority> {
public:
    explicit TFakeTaxAuthority(String Name) : Name(std::move(Name)) {}
    String Name;
    void GetTextByName(const String&, String& Text) override { Text = Name; }
    void SetTextByName(const String&, const String&) override {}
    String GetName() override { return Name; }
};

struct THZDeclareFields {
    String DeclareNo, ZGSWJGMC, StateText = "未申报", FeedbackText;
    Integer State = 0;
    bool HasAuthority = true;  // GetTaxAuthority gives ZGSWJGMC's record, else nil
    bool NeedsDeclare = true, NeedsFeedback = false;
};

class TFakeHZDeclareInfo : public TInterfacedObjectT<IZDGXHLHZDeclareInfo> {
public:
    explicit TFakeHZDeclareInfo(THZDeclareFields Fields) : F(std::move(Fields)) {}
    THZDeclareFields F;
    void GetTextByName(const String&, String& Text) override { Text.clear(); }
    void SetTextByName(const String&, const String&) override {}
    String GetDeclareNo() override { return F.DeclareNo; }
    Integer GetState() override { return F.State; }
    String GetFeedbackText() override { return F.FeedbackText; }
    String GetStateText() override { return F.StateText; }
    void GetTaxAuthority(IntfPtr<IZDGXHLTaxAuthority>& Authority) override;
    bool NeedsDeclare() override { return F.NeedsDeclare; }
    bool NeedsFeedback() override { return F.NeedsFeedback; }
};

class TFakeHZDeclareInfos : public TInterfacedObjectT<IZDGXHLHZDeclareInfos> {
public:
    std::vector<IntfPtr<IInterface>> Items;
    Integer GetCount() override { return static_cast<Integer>(Items.size()); }
    void Clear() override { Items.clear(); }
    void Add(IInterface* Item) override { Items.emplace_back(Item); }
    void Add(IZDGXHLHZDeclareInfo* Info) override { Items.emplace_back(static_cast<IInterface*>(Info)); }
    void GetItem(Integer Index, IntfPtr<IInterface>& Item) override;
};

IntfPtr<TFakeHZItem> NewHZRow(THZRowFields Fields);
IntfPtr<TFakeHZDeclareInfo> NewHZDeclaration(THZDeclareFields Fields);
// The declaration numbers of a list, joined by ","; "nil" for none.
String HZDeclareNosOf(IZDGXHLHZDeclareInfos* Infos);

class TScriptedTaxHZMgr : public TInterfacedObjectT<IZDGXHLTaxHZMgr>, public TCallLog {
public:
    TScriptedTaxHZMgr();

    std::vector<IntfPtr<TFakeHZItem>> Rows;               // what each row load gives
    std::vector<IntfPtr<TFakeHZDeclareInfo>> Declarations;  // what each declaration load gives
    std::vector<IntfPtr<TFakeHZItem>> DownloadRows;       // what a download puts in place of Rows
    std::vector<IntfPtr<TFakeHZDeclareInfo>> Created;     // what CreateDeclareInfos makes
    // Booleans by operation ("LoadItems", "LoadDeclareInfos", "Download", "Declare",
    // "Feedback", "CreateDeclareInfos"): true when not scripted.
    std::map<String, bool> Answers;
    // Export and Print: 0 when not scripted.
    std::map<String, Integer> Statuses;
    // Runs inside the operation before it answers (may throw).
    std::map<String, std::function<void()>> Hooks;
    IntfPtr<TFakeResultInfo> LastResult;  // nil: GetLastResult gives nil
    bool NoLists = false;                 // NewDeclareInfos gives nil
    String ExportedTo;                    // Export's file name

    void GetTextByName(const String&, String& Text) override { Text.clear(); }
    void SetTextByName(const String&, const String&) override {}
    void NewDeclareInfos(IntfPtr<IZDGXHLHZDeclareInfos>& Infos) override;
    bool LoadDeclareInfos(IntfPtr<IZDGXHLHZDeclareInfos>& Infos, IZDGXHLQYXXCondition* Condition) override;
    bool LoadItems(IntfPtr<IZDGXHLTaxHZItems>& Items, IZDGXHLQYXXCondition* Condition, IProgress* Progress) override;
    bool Download(IntfPtr<IZDGXHLTaxHZItems>& Items, IProgress* Progress) override;
    bool Declare(IZDGXHLHZDeclareInfos* Infos) override;
    bool Feedback(IZDGXHLHZDeclareInfos* Infos, IProgress* Progress) override;
    Integer Export(IZDGXHLHZDeclareInfos* Infos, IZDGXHLTaxHZItems* Items, const String& FileName,
                   IProgress* Progress) override;
    void GetLastResult(IntfPtr<IResultInfo>& Result) override;
    Integer Print(IZDGXHLHZDeclareInfos* Infos, IZDGXHLTaxHZItems* Items, IProgress* Progress) override;
    void FindDeclareInfo(IZDGXHLHZDeclareInfos* Infos, IZDGXHLTaxHZItem* Item,
                         IntfPtr<IZDGXHLHZDeclareInfo>& Info) override;
    bool CreateDeclareInfos(IntfPtr<IZDGXHLHZDeclareInfos>& Infos, IProgress* Progress) override;

private:
    bool Answer(const String& Op);
};

}  // namespace fakes
