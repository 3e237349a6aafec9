// The result and parameter objects that the host hands to the module: a manager's
// last result, and the print, import and export parameters made per operation.
#pragma once

#include "f_CommonIntf.h"

class TResultInfo : public TInterfacedObjectT<IResultInfo> {
public:
    Integer GetKind() override { return FKind; }
    void GetText(String& Text) override { Text = FText; }
    void Clear() override {
        FKind = 0;
        FText.clear();
    }
    void SetInfo(Integer Kind, const String& Text) override {
        FKind = Kind;
        FText = Text;
    }
    const String& Text() const { return FText; }

private:
    Integer FKind = 0;
    String FText;
};

class TPrintInfo : public TInterfacedObjectT<IPrintInfo> {
public:
    void SetMode(Integer Mode) override { FMode = Mode; }
    void SetItems(IItems* Items) override { FItems = Items; }
    Integer Mode() const { return FMode; }
    IItems* Items() const { return FItems.get(); }

private:
    Integer FMode = 0;
    IntfPtr<IItems> FItems;
};

class TImportInfo : public TInterfacedObjectT<IImportInfo> {
public:
    void SetFileName(const String& FileName) override { FFileName = FileName; }
    void SetMode(Integer Mode) override { FMode = Mode; }
    void SetColumnSpec(const String& Layout) override { FLayout = Layout; }
    const String& FileName() const { return FFileName; }
    Integer Mode() const { return FMode; }
    const String& ColumnSpec() const { return FLayout; }

private:
    String FFileName;
    Integer FMode = 0;
    String FLayout;
};

class TExportInfo : public TInterfacedObjectT<IExportInfo> {
public:
    void SetFileName(const String& FileName) override { FFileName = FileName; }
    void SetMode(Integer Mode) override { FMode = Mode; }
    void SetItems(IItems* Items) override { FItems = Items; }
    const String& FileName() const { return FFileName; }
    Integer Mode() const { return FMode; }
    IItems* Items() const { return FItems.get(); }

private:
    String FFileName;
    Integer FMode = 0;
    IntfPtr<IItems> FItems;
};

// The host procedures "NewErrorInfo" and "NewPrintInfo": store a new counted object
// into the variable whose address they get.
void NewErrorInfoProc(void** Obj);
void NewPrintInfoProc(void** Obj);
