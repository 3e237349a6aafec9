/*
 * Loads the current period's summaries through the tax manager and flattens each one into a
 * TDetailRow.
 */
#include "ReportRows.h"

std::vector<TDetailRow> PeriodReportRows(THostServices& Services) {
    std::vector<TDetailRow> Rows;
    TTaxMgr& Tax = *Services.Managers->Tax;
    String Period;
    Services.Settings->GetCurrentPeriod(Period);
    IntfPtr<IZDGXHLQueryCondition> Condition;
    Tax.NewQueryCondition(Condition);
    Condition->SetPeriod(Period.c_str());
    IntfPtr<IZDGXHLTaxSummaryItems> Items;
    Tax.NewSummaryItems(Items);
    Tax.LoadSummaries(Items, Condition.get(), nullptr);
    // A null list gives no rows.
    for (Integer I = 0; Items && I < Items->GetCount(); ++I) {
        IntfPtr<IInterface> Obj;
        Items->GetItem(I, Obj);
        IntfPtr<IZDGXHLTaxSummaryItem> Row;
        if (!Supports(Obj.get(), Row)) continue;
        TDetailRow D;
        IntfPtr<IZDGXHLQYXXItem> Company = Row->GetCompany();
        // Id 123 and name ABC give "123  ABC"; without a company the declaration id stands in, so
        // the row still has a caption.
        D.Caption = Company ? Company->GetNSRSBH() + "  " + Company->GetNSRMC() : Row->GetDeclareID();
        D.DeclareId = Row->GetDeclareID();
        D.Sent = Tax.DeclarationSent(Row->GetDeclareInfoKey());
        D.HasDetails = Row->GetHasDetails();
        Rows.push_back(D);
    }
    return Rows;
}
