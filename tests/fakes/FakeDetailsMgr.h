// The tax manager as the shareholder-details page meets it, in memory: the report rows
// of every period, the stored lines with their declaration ids, the line loads narrowed
// by a query condition, and saves that refuse what the host's manager refuses (a line
// without declaration id, a second line of a row with the same type and number, deletes
// of a sent declaration). Stored lines are the very objects the page edits, so an item
// keeps its identity across reloads; a load puts back into them what was last stored
// (what a line held at its first load, then at each accepted save), as reading the
// database again would. Every call is recorded; loads and saves can be
// scripted to raise or to answer a fixed status.
#pragma once

#include <map>
#include <optional>
#include <set>

#include "FakeReport.h"
#include "FakeTax.h"
#include "Fakes.h"

namespace fakes {

class TFakeTaxDetailItems : public TInterfacedObjectT<IZDGXHLTaxDetailItems> {
public:
    std::vector<IntfPtr<IInterface>> Items;
    Integer GetCount() override { return static_cast<Integer>(Items.size()); }
    void Clear() override { Items.clear(); }
    void Add(IInterface* Item) override { Items.emplace_back(Item); }
    void Add(IZDGXHLTaxDetailItem* Item) override { Items.emplace_back(static_cast<IInterface*>(Item)); }
    void GetItem(Integer Index, IntfPtr<IInterface>& Item) override;
};

// What was set, nil (nullopt) and empty kept apart.
class TFakeDetailCondition : public TInterfacedObjectT<IZDGXHLQueryCondition> {
public:
    std::optional<String> Name, ZZLX, ZZHM, DeclareID, ZGSWJGMC, Period;
    void GetTextByName(const String&, String& Text) override { Text.clear(); }
    void SetTextByName(const String&, const String&) override {}
    void SetName(const char* V) override { Set(Name, V); }
    void SetZZLX(const char* V) override { Set(ZZLX, V); }
    void SetZZHM(const char* V) override { Set(ZZHM, V); }
    void SetDeclareID(const char* V) override { Set(DeclareID, V); }
    void SetZGSWJGMC(const char* V) override { Set(ZGSWJGMC, V); }
    void SetPeriod(const char* V) override { Set(Period, V); }

private:
    static void Set(std::optional<String>& F, const char* V) {
        if (V)
            F = String(V);
        else
            F.reset();
    }
};

class TFakeDetailsTaxMgr : public TInterfacedObjectT<IZDGXHLTaxMgr>, public TCallLog {
public:
    std::vector<IntfPtr<TFakeTaxSummaryItem>> Rows;
    std::vector<IntfPtr<TFakeTaxDetailItem>> Stored;  // in insertion order
    std::set<String> SentDeclarations;                // deletes of their lines are refused
    // Every condition the loads were given, as "id|name|type|number" ("-" for nil).
    std::vector<String> DetailConditions;
    String LoadRaises;                 // non-empty: LoadDetails raises Exception(LoadRaises)
    std::optional<Integer> SaveStatus; // set: SaveDetails answers it and stores nothing
    String LastText;                   // the reason of the last refusal

    // A row of the report with its declaration id and period.
    TFakeTaxSummaryItem* AddRow(const String& DeclareId, const String& Period = "201601");
    // A stored line of the row DeclareId.
    TFakeTaxDetailItem* AddLine(const String& DeclareId, const String& Name, const String& Type, const String& Number,
                                Currency Income = Currency());

    void GetTextByName(const String&, String& Text) override { Text.clear(); }
    void SetTextByName(const String&, const String&) override {}
    void NewDetailItem(IntfPtr<IZDGXHLTaxDetailItem>& Item) override;
    void NewDetailItems(IntfPtr<IZDGXHLTaxDetailItems>& Items) override;
    void NewSummaryItem(IntfPtr<IZDGXHLTaxSummaryItem>& Item) override;
    void NewSummaryItems(IntfPtr<IZDGXHLTaxSummaryItems>& Items) override;
    void NewQueryCondition(IntfPtr<IZDGXHLQueryCondition>& Condition) override;
    Integer LoadDetails(IntfPtr<IZDGXHLTaxDetailItems>& Items, IZDGXHLQueryCondition* Condition,
                        IProgress* Progress) override;
    Integer LoadSummaries(IntfPtr<IZDGXHLTaxSummaryItems>& Items, IZDGXHLQueryCondition* Condition,
                          IProgress* Progress) override;
    Integer SaveDetails(IZDGXHLTaxDetailItems* Items, const String& SaveType, IProgress* Progress) override;
    Integer SaveSummaries(IZDGXHLTaxSummaryItems*, const String&, IProgress*) override { return -1; }
    Integer ImportSummaries(IntfPtr<IZDGXHLTaxSummaryItems>&, IImportInfo*, IProgress*) override { return -1; }
    Integer ExportSummaries(IExportInfo*, IProgress*) override { return -1; }
    Integer PrintSummaries(IPrintInfo*, IProgress*) override { return -1; }
    void GetLastResult(IntfPtr<IResultInfo>& Result) override;
    Integer GetTaxAuthorityNames(TStrings*) override { return -1; }

private:
    struct TFields {
        String XM, ZZLX, ZZHM, Period, Remark, DeclareID;
        Currency SRE, MSSD, ZYKCJZE, SL, KCJJCXMHJ, YNSSDE, YNSE, SJYNSE;
        TDateTime PeriodStart = 0, PeriodEnd = 0;
    };
    static TFields FieldsOf(const TFakeTaxDetailItem& L);
    static void Restore(TFakeTaxDetailItem& L, const TFields& F);
    std::map<const TFakeTaxDetailItem*, TFields> FStoredFields;
    Integer Refuse(const String& Why, Integer Status);
    void UpdateHasDetails(const String& DeclareId);
};

}  // namespace fakes
