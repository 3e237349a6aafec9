// Records, lists, operation results and the parameter objects handed to managers.
#pragma once

#include "System.h"

// Base of every record, query condition and most managers: every field as text by its
// upper-case key.
struct IBusinessObject : IInterface {
    TALVENOR_INTERFACE(IBusinessObject, IInterface, "{925E9B5F-73A0-40C5-BA2A-36DFC8282801}")
    virtual void GetTextByName(const String& Key, String& Text) = 0;
    virtual void SetTextByName(const String& Key, const String& Text) = 0;
};

// Base of every record list. A list holds counted references to its items.
struct IItems : IInterface {
    TALVENOR_INTERFACE(IItems, IInterface, "{0D9245BA-BE8E-4BD3-A675-9062D92C523F}")
    virtual Integer GetCount() = 0;
    virtual void Clear() = 0;
    virtual void Add(IInterface* Item) = 0;
    // Index from 0.
    virtual void GetItem(Integer Index, IntfPtr<IInterface>& Item) = 0;
};

// The report of a manager's last operation. Kind 2: Text is the path of a temporary
// report file.
struct IResultInfo : IInterface {
    TALVENOR_INTERFACE(IResultInfo, IInterface, "{D3E63489-2649-4FFF-9DFF-B5848CF37FAD}")
    virtual Integer GetKind() = 0;
    virtual void GetText(String& Text) = 0;
    virtual void Clear() = 0;
    virtual void SetInfo(Integer Kind, const String& Text) = 0;
};
inline constexpr Integer ResultKindReportFile = 2;

struct IPrintInfo : IInterface {
    TALVENOR_INTERFACE(IPrintInfo, IInterface, "{21A490A3-A739-41B8-914B-3C8ED476DAC7}")
    virtual void SetMode(Integer Mode) = 0;
    virtual void SetItems(IItems* Items) = 0;
};

struct IImportInfo : IInterface {
    TALVENOR_INTERFACE(IImportInfo, IInterface, "{56B7423F-4B0F-4D90-98AF-FC5B2749739E}")
    virtual void SetFileName(const String& FileName) = 0;
    virtual void SetMode(Integer Mode) = 0;
    virtual void SetColumnSpec(const String& Layout) = 0;
};

struct IExportInfo : IInterface {
    TALVENOR_INTERFACE(IExportInfo, IInterface, "{06DAD754-41BD-4A19-B6E8-EBA7A050950F}")
    virtual void SetFileName(const String& FileName) = 0;
    virtual void SetMode(Integer Mode) = 0;
    virtual void SetItems(IItems* Items) = 0;
};

// Parameter objects, one per operation. NewErrorInfo and NewPrintInfo come from the
// host procedures of those names (nil when the host has none); NewImportInfo and
// NewExportInfo are created by the factory (nil when it cannot). The four raise
// without the service host.
IntfPtr<IResultInfo> NewErrorInfo();
IntfPtr<IPrintInfo> NewPrintInfo();
IntfPtr<IImportInfo> NewImportInfo();
IntfPtr<IExportInfo> NewExportInfo();

namespace f_CommonIntf {
void Finalize();  // forgets the cached host procedures
}
