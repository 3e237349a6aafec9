// The host's code dictionary: certificate types and the tax authorities (the authority
// table of the store; one of them is the Stock Connect default).
#pragma once

#include "Store.h"
#include "f_CodeDictIntf.h"

class TCertTypeDict : public TInterfacedObjectT<ICertTypeDict> {
public:
    String CodeOfName(const char* Name) override;
    String NameOfCode(const char* Code) override;
    String NameList() override;
    String ResidentIdCardCode() override { return "201"; }
    // The residence permits of Hong Kong and Macao, and of Taiwan residents.
    String OtherCheckedCode1() override { return "237"; }
    String OtherCheckedCode2() override { return "238"; }
};

class TAuthorityDict : public TInterfacedObjectT<IZDGXHLFJXXCodeDict> {
public:
    explicit TAuthorityDict(TStorePtr Store) : FStore(std::move(Store)) {}
    // The Stock Connect authority's code; empty when the table names none.
    void GetDefaultAuthorityCode(String& Code) override;
    void GetAuthorityName(const String& Code, String& Name) override;

private:
    TStorePtr FStore;
};

class TCodeDict : public TInterfacedObjectT<ICodeDict> {
public:
    explicit TCodeDict(TStorePtr Store);
    void GetCertTypeDict(IntfPtr<ICertTypeDict>& Dict) override { Dict = FCertTypes; }
    void GetZDGXHLFJXXCodeDict(IntfPtr<IZDGXHLFJXXCodeDict>& Dict) override { Dict = FAuthorities; }

private:
    IntfPtr<ICertTypeDict> FCertTypes;
    IntfPtr<IZDGXHLFJXXCodeDict> FAuthorities;
};

// Certificate types in list order: code and name.
struct TCertType {
    const char* Code;
    const char* Name;
};
extern const TCertType CertTypes[];
extern const int CertTypeCount;

// The Stock Connect authority's name, from the store ("" when none is marked).
String StockConnectAuthorityName(TStore& Store);
