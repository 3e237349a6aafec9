// Records for demo data and tests. The simulated tax authority's side and the
// authority table go straight into the store; the register, report rows, lines and
// declarations are made through the managers, as the screens make them, so that every
// rule applies. What the managers refuse raises ESeedError with their reason: nothing
// is half-made without a word.
#pragma once

#include <vector>

#include "Currency.h"
#include "HostServices.h"
#include "Store.h"

namespace seed {

class ESeedError : public Exception {
public:
    using Exception::Exception;
};

void AddAuthority(TStore& Store, const String& Code, const String& Name, bool StockConnect = false);

struct TRegistration {
    String NSRSBH, NSRMC, LegalRep, Address, Phone, RegisterType, ZGSWJGMC, TaxOffice, LevyType;
    TDateTime RegisterDate = 0;
};
void AddRegistration(TStore& Store, const TRegistration& R);
// A registration with its legal representative and nothing more.
void AddRegistration(TStore& Store, const String& Id, const String& Name, const String& Authority);

// A row of the month's summary as the authority holds it. SL is a fraction (0.2).
struct TBureauSummary {
    String Period, SSGSNSRSBH, SSGSMC, ZGSWJGMC;
    bool SFHGT = false, SFMXSB = false;
    Currency SRE, MSSD, ZYKCJZE, YNSSDE, SL = Currency::FromRaw(2000), YNSE, YINGKJSE;
};
void AddBureauSummary(TStore& Store, const TBureauSummary& S);

// The text of a manager's last result ("" when it has none).
template <class M>
String LastText(M& Mgr) {
    IntfPtr<IResultInfo> R;
    Mgr.GetLastResult(R);
    String T;
    if (R) R->GetText(T);
    return T;
}

// Raises ESeedError with What and the manager's reason unless Ok.
template <class M>
void Check(bool Ok, M& Mgr, const String& What) {
    if (!Ok) throw ESeedError(What + ": " + LastText(Mgr));
}

// A valid unified social credit code from its first 17 characters.
String CreditCode(const String& First17);

// The register's company of that name; nil when there is none.
IntfPtr<IZDGXHLQYXXItem> FindCompany(THostServices& S, const String& Name);
// Id's one registration downloaded into the register: the company named Name.
IntfPtr<IZDGXHLQYXXItem> DownloadCompany(THostServices& S, const String& Id, const String& Name);
// A registration at Authority, downloaded into the register.
IntfPtr<IZDGXHLQYXXItem> AddCompany(THostServices& S, const String& Id, const String& Name, const String& Authority);
// A Stock Connect company: kept by name, without a registration.
IntfPtr<IZDGXHLQYXXItem> AddStockConnectCompany(THostServices& S, const String& Name);

// What a user types into the row editor; the rest is worked out as the editor does.
struct TRowFigures {
    Currency Income{}, Free{}, Donation{};
    String Remark{};
};
// A report row of the current period as the row editor fills it, not saved.
IntfPtr<IZDGXHLTaxSummaryItem> NewRow(THostServices& S, IZDGXHLQYXXItem* Company, const TRowFigures& F);
// Saved: it has its declaration id and the key of the declaration it goes into.
IntfPtr<IZDGXHLTaxSummaryItem> AddRow(THostServices& S, IZDGXHLQYXXItem* Company, const TRowFigures& F);

// A shareholder line of Row as the line editor fills it (Type "201": resident identity
// card), not saved.
IntfPtr<IZDGXHLTaxDetailItem> NewLine(THostServices& S, IZDGXHLTaxSummaryItem* Row, const String& Name,
                                      const String& Id, Currency Income, const String& Type = "201");
IntfPtr<IZDGXHLTaxDetailItem> AddLine(THostServices& S, IZDGXHLTaxSummaryItem* Row, const String& Name,
                                      const String& Id, Currency Income, const String& Type = "201");

// How far a declaration goes: sent (in process); answered by the authority (accepted, or
// refused for a bad line); accepted and its void requested; voided.
enum class TDeclareStep { Sent, Answered, VoidRequested, Voided };

// The declarations that the saved rows go into, each brought from where it stands to
// Step through the declaration manager, all together at each call (one not sent, refused
// or voided is sent first). Waiting for an answer moves the manual clock past the
// feedback wait (ESeedError on the real clock).
std::vector<IntfPtr<IZDGXHLDeclareInfo>> Declare(THostServices& S, const std::vector<IZDGXHLTaxSummaryItem*>& Rows,
                                                 TDeclareStep Step);

}  // namespace seed
