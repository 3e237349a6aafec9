#include "Seed.h"

namespace seed {

void AddAuthority(TStore& Store, const String& Code, const String& Name, bool StockConnect) {
    TStatement S(Store, "INSERT INTO authority(code, name, stock_connect) VALUES(?, ?, ?)");
    S.Bind(1, Code).Bind(2, Name).Bind(3, StockConnect).Run();
}

void AddRegistration(TStore& Store, const TRegistration& R) {
    TStatement S(Store,
                 "INSERT INTO bureau_registration(nsrsbh, nsrmc, legal_rep, address, phone, register_type, zgswjgmc, "
                 "tax_office, levy_type, register_date) VALUES(?,?,?,?,?,?,?,?,?,?)");
    S.Bind(1, R.NSRSBH).Bind(2, R.NSRMC).Bind(3, R.LegalRep).Bind(4, R.Address).Bind(5, R.Phone);
    S.Bind(6, R.RegisterType).Bind(7, R.ZGSWJGMC).Bind(8, R.TaxOffice).Bind(9, R.LevyType).Bind(10, R.RegisterDate);
    S.Run();
}

void AddBureauSummary(TStore& Store, const TBureauSummary& B) {
    TStatement S(Store,
                 "INSERT INTO bureau_summary(period, ssgsnsrsbh, ssgsmc, zgswjgmc, sfhgt, sfmxsb, sre, mssd, zykcjze, "
                 "ynssde, sl, ynse, yingkjse) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?)");
    S.Bind(1, B.Period).Bind(2, B.SSGSNSRSBH).Bind(3, B.SSGSMC).Bind(4, B.ZGSWJGMC).Bind(5, B.SFHGT);
    S.Bind(6, B.SFMXSB).Bind(7, B.SRE).Bind(8, B.MSSD).Bind(9, B.ZYKCJZE).Bind(10, B.YNSSDE).Bind(11, B.SL);
    S.Bind(12, B.YNSE).Bind(13, B.YINGKJSE).Run();
}

}  // namespace seed
