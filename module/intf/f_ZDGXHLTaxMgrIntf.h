// Withholding-report rows and shareholder lines. Amounts and rates are Currency; a
// row's or line's rate is a percentage (20 means 20 %).
#pragma once

#include "Currency.h"
#include "DateTime.h"
#include "System.h"
#include "f_CommonIntf.h"
#include "f_ZDGXHLQYXXIntf.h"

// Names alone are enough here because the interfaces below just pass pointers; code that calls
// into either type needs its full definition.
class TStrings;
struct IProgress;

// A report row (no identity of its own).
struct IZDGXHLTaxSummaryItem : IBusinessObject {
    // Virtual methods are called by their position, so both sides of this interface must be built
    // with the same methods in the same order; inserting one in the middle shifts those after it.
    TALVENOR_INTERFACE(IZDGXHLTaxSummaryItem, IBusinessObject, "{FFD401B7-A537-4C3A-9411-70CF70A1616E}")
    virtual IntfPtr<IZDGXHLQYXXItem> GetCompany() = 0;  // nil when the row has none
    virtual void SetCompany(IZDGXHLQYXXItem* Company) = 0;
    virtual Currency GetSRE() = 0;
    virtual void SetSRE(Currency Value) = 0;
    virtual Currency GetMSSD() = 0;
    virtual void SetMSSD(Currency Value) = 0;
    virtual Currency GetZYKCJZE() = 0;
    virtual void SetZYKCJZE(Currency Value) = 0;
    virtual Currency GetYNSSDE() = 0;
    virtual void SetYNSSDE(Currency Value) = 0;
    // A percentage, unlike the getter of the same name on IZDGXHLTaxHZItem, which gives a
    // fraction: 20 here equals 0.2 there, so comparing the two needs a factor of 100.
    virtual Currency GetSL() = 0;
    virtual void SetSL(Currency Value) = 0;
    virtual Currency GetYNSE() = 0;
    virtual void SetYNSE(Currency Value) = 0;
    virtual String GetRemark() = 0;
    virtual void SetRemark(const String& Value) = 0;
    virtual String GetDeclareID() = 0;
    virtual String GetDeclareInfoKey() = 0;
    virtual String GetPeriod() = 0;
    virtual bool GetHasDetails() = 0;
    // This value and SJYNSE below have a typed setter but no typed getter in this interface.
    virtual void SetKCJJCXMHJ(Currency Value) = 0;
    virtual void SetSJYNSE(Currency Value) = 0;
};

struct IZDGXHLTaxSummaryItems : IItems {
    TALVENOR_INTERFACE(IZDGXHLTaxSummaryItems, IItems, "{6D9846FD-C0F5-45C9-9FD4-661059F46C73}")
    using IItems::Add;
    // Without the using line this overload would hide IItems::Add. A pointer of the row's type
    // picks this one as the exact match; an implementation has to override both.
    virtual void Add(IZDGXHLTaxSummaryItem* Item) = 0;
    // There is no result code, so Item is the one place where a caller can see whether a row was
    // found.
    virtual void FindByDeclareID(const String& Id, IntfPtr<IZDGXHLTaxSummaryItem>& Item) = 0;
};

// A shareholder line.
struct IZDGXHLTaxDetailItem : IBusinessObject {
    TALVENOR_INTERFACE(IZDGXHLTaxDetailItem, IBusinessObject, "{F118A75D-616D-4AA3-A5BD-13723C8F29D6}")
    virtual String GetXM() = 0;
    virtual void SetXM(const String& Value) = 0;
    virtual String GetZZLX() = 0;  // certificate-type code
    virtual void SetZZLX(const String& Value) = 0;
    virtual String GetZZHM() = 0;
    virtual void SetZZHM(const String& Value) = 0;
    virtual String GetPeriod() = 0;
    virtual void SetPeriod(const String& Value) = 0;
    virtual Currency GetSRE() = 0;
    virtual void SetSRE(Currency Value) = 0;
    virtual Currency GetMSSD() = 0;
    virtual void SetMSSD(Currency Value) = 0;
    virtual Currency GetZYKCJZE() = 0;
    virtual void SetZYKCJZE(Currency Value) = 0;
    virtual String GetRemark() = 0;
    virtual void SetRemark(const String& Value) = 0;
    // No typed setter goes with it, unlike on the report row. Being a percentage, it must be
    // divided by 100 when applied: 1000 at rate 20 gives 1000 * 20 / 100 = 200.
    virtual Currency GetSL() = 0;
    virtual void SetDeclareID(const String& Value) = 0;
    virtual void SetPeriodStart(TDateTime Value) = 0;
    virtual void SetPeriodEnd(TDateTime Value) = 0;
    virtual void SetKCJJCXMHJ(Currency Value) = 0;
    virtual void SetYNSSDE(Currency Value) = 0;
    virtual void SetYNSE(Currency Value) = 0;
    virtual void SetSJYNSE(Currency Value) = 0;
};

struct IZDGXHLTaxDetailItems : IItems {
    TALVENOR_INTERFACE(IZDGXHLTaxDetailItems, IItems, "{30B15C14-4D6A-4A25-BA57-DDAE2E52FFA2}")
    using IItems::Add;
    virtual void Add(IZDGXHLTaxDetailItem* Item) = 0;
};

// Filters of the shareholder lines; nil removes a filter (SetZZLX nil: any type).
struct IZDGXHLQueryCondition : IBusinessObject {
    TALVENOR_INTERFACE(IZDGXHLQueryCondition, IBusinessObject, "{CFD97715-ED01-4CF3-99A3-4D3DE8AAB465}")
    virtual void SetName(const char* Value) = 0;
    // These filters take const char* because a String could not tell nil, which removes the
    // filter, from an empty text.
    virtual void SetZZLX(const char* Value) = 0;
    virtual void SetZZHM(const char* Value) = 0;
    virtual void SetDeclareID(const char* Value) = 0;
    virtual void SetZGSWJGMC(const char* Value) = 0;
    virtual void SetPeriod(const char* Value) = 0;
};

// A load starts with the New methods, which supply the list and the condition; the filled list can
// then go to a save, or into the info object of an export or print.
struct IZDGXHLTaxMgr : IBusinessObject {
    TALVENOR_INTERFACE(IZDGXHLTaxMgr, IBusinessObject, "{37CC718E-3BB6-45EA-8398-20A764F9FA91}")
    virtual void NewDetailItem(IntfPtr<IZDGXHLTaxDetailItem>& Item) = 0;
    virtual void NewDetailItems(IntfPtr<IZDGXHLTaxDetailItems>& Items) = 0;
    virtual void NewSummaryItem(IntfPtr<IZDGXHLTaxSummaryItem>& Item) = 0;
    virtual void NewSummaryItems(IntfPtr<IZDGXHLTaxSummaryItems>& Items) = 0;
    virtual void NewQueryCondition(IntfPtr<IZDGXHLQueryCondition>& Condition) = 0;
    // Results of the loads are not read.
    virtual Integer LoadDetails(IntfPtr<IZDGXHLTaxDetailItems>& Items, IZDGXHLQueryCondition* Condition,
                                IProgress* Progress) = 0;
    // Items is a reference to the caller's smart pointer, so the call can put another list there;
    // go on with that variable afterwards, not with a raw pointer taken before.
    virtual Integer LoadSummaries(IntfPtr<IZDGXHLTaxSummaryItems>& Items, IZDGXHLQueryCondition* Condition,
                                  IProgress* Progress) = 0;
    // INSERT, UPDATE: 0 = done; DELETE: -1 = failure.
    virtual Integer SaveDetails(IZDGXHLTaxDetailItems* Items, const String& SaveType, IProgress* Progress) = 0;
    // The check has to follow SaveType: a result of 3 is no failure after DELETE, but it is not
    // success after INSERT.
    virtual Integer SaveSummaries(IZDGXHLTaxSummaryItems* Items, const String& SaveType, IProgress* Progress) = 0;
    // 0 = read; the report of its checks is GetLastResult.
    virtual Integer ImportSummaries(IntfPtr<IZDGXHLTaxSummaryItems>& Items, IImportInfo* Info,
                                    IProgress* Progress) = 0;
    virtual Integer ExportSummaries(IExportInfo* Info, IProgress* Progress) = 0;  // 0 = done
    virtual Integer PrintSummaries(IPrintInfo* Info, IProgress* Progress) = 0;    // 0 = done
    // Covers the last operation alone, so fetch it before the next call on the same manager. Look
    // at its kind first: with ResultKindReportFile the text is a path, not a message.
    virtual void GetLastResult(IntfPtr<IResultInfo>& Result) = 0;
    // The caller must pass an existing list, as a plain pointer taken by value cannot hand a new
    // one back.
    virtual Integer GetTaxAuthorityNames(TStrings* Names) = 0;  // 0 = done
};

// Logs "[DataTransManager]" + the failure and gives nil when it cannot be had.
IntfPtr<IZDGXHLTaxMgr> ZDGXHLTaxMgr();

namespace f_ZDGXHLTaxMgrIntf {
void Finalize();
}
