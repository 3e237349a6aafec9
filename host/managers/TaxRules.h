// The amount rules of report rows and shareholder lines, shared by saves and imports.
#pragma once

#include "Records.h"

inline const Currency kMaxAmount = Currency::FromRaw(999999999999900);  // 99999999999.99
inline const Currency kRate = Currency(20);

// The editors' checks (and negative amounts), then the remark; empty when all pass.
String AmountFault(const TAmounts& A, const String& Remark);

// The row editor's computation: 20 % of the taxable income, both kept to the cent as
// the editor shows them (half away from zero).
inline void ComputeTax(TAmounts& A) {
    Currency Taxable = A.SRE - A.MSSD - A.ZYKCJZE;
    if (Taxable.IsNegative()) Taxable = Currency();
    Currency Tax = Taxable * Currency::FromRaw(2000);
    A.KCJJCXMHJ = A.ZYKCJZE;
    A.YNSSDE = Taxable.RoundHalfAway(2);
    A.SL = kRate;
    A.YNSE = Tax.RoundHalfAway(2);
    A.SJYNSE = A.YNSE;
}
