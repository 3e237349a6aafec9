#include "CodeDict.h"

#include <cstring>

const TCertType CertTypes[] = {
    {"201", "居民身份证"},
    {"208", "外国护照"},
    {"210", "港澳居民来往内地通行证"},
    {"213", "台湾居民来往大陆通行证"},
    {"227", "中国护照"},
    {"233", "外国人永久居留身份证"},
    {"237", "港澳居民居住证"},
    {"238", "台湾居民居住证"},
};
const int CertTypeCount = sizeof CertTypes / sizeof CertTypes[0];

String TCertTypeDict::CodeOfName(const char* Name) {
    if (!Name) return String();
    for (const TCertType& T : CertTypes)
        if (std::strcmp(T.Name, Name) == 0) return T.Code;
    return String();
}

String TCertTypeDict::NameOfCode(const char* Code) {
    if (!Code) return String();
    for (const TCertType& T : CertTypes)
        if (std::strcmp(T.Code, Code) == 0) return T.Name;
    return String();
}

String TCertTypeDict::NameList() {
    String R;
    for (int I = 0; I < CertTypeCount; ++I) {
        if (I) R += "\r\n";
        R += CertTypes[I].Name;
    }
    return R;
}

void TAuthorityDict::GetDefaultAuthorityCode(String& Code) {
    TStatement S(*FStore, "SELECT code FROM authority WHERE stock_connect = 1 ORDER BY id LIMIT 1");
    Code = S.Step() ? S.Text(0) : String();
}

void TAuthorityDict::GetAuthorityName(const String& Code, String& Name) {
    TStatement S(*FStore, "SELECT name FROM authority WHERE code = ?");
    S.Bind(1, Code);
    Name = S.Step() ? S.Text(0) : String();
}

TCodeDict::TCodeDict(TStorePtr Store)
    : FCertTypes(New<TCertTypeDict>()), FAuthorities(New<TAuthorityDict>(std::move(Store))) {}

String StockConnectAuthorityName(TStore& Store) {
    TStatement S(Store, "SELECT name FROM authority WHERE stock_connect = 1 ORDER BY id LIMIT 1");
    return S.Step() ? S.Text(0) : String();
}
