// Records of the simulated tax authority's side and of the authority table, for demo
// data and tests (the register, report rows, lines and declarations are made through
// the managers, as the screens make them).
#pragma once

#include "Currency.h"
#include "Store.h"

namespace seed {

void AddAuthority(TStore& Store, const String& Code, const String& Name, bool StockConnect = false);

struct TRegistration {
    String NSRSBH, NSRMC, LegalRep, Address, Phone, RegisterType, ZGSWJGMC, TaxOffice, LevyType;
    TDateTime RegisterDate = 0;
};
void AddRegistration(TStore& Store, const TRegistration& R);

// A row of the month's summary as the authority holds it. SL is a fraction (0.2).
struct TBureauSummary {
    String Period, SSGSNSRSBH, SSGSMC, ZGSWJGMC;
    bool SFHGT = false, SFMXSB = false;
    Currency SRE, MSSD, ZYKCJZE, YNSSDE, SL = Currency::FromRaw(2000), YNSE, YINGKJSE;
};
void AddBureauSummary(TStore& Store, const TBureauSummary& S);

}  // namespace seed
