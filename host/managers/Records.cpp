/*
 * Gives the records and conditions their access by field name, so that a caller can read or write
 * a value as text knowing just its key. Each reader walks a chain of key comparisons, and a key
 * that no branch knows ends in an empty text. Report rows and shareholder lines try the shared
 * amount helpers first and their own keys after that. Several writers accept fewer keys than the
 * matching reader and pass over the rest without an error. A summary row also leans on its company
 * for some keys, while a declaration leaves questions about its state to TTaxAuthority.
 */
#include "Records.h"

#include "Format.h"
#include "HostInfos.h"
#include "SysUtils.h"
#include "TaxAuthority.h"

String AmountText(Currency Value) { return FormatCurr("0.00", Value); }

// The authority counts just outside Stock Connect: period "P1" with authority "A" gives
// "P1|SWJG|A", but with StockConnect set it gives "P1|HGT" whatever Authority holds.
String DeclareInfoKeyOf(const String& Period, bool StockConnect, const String& Authority) {
    return Period + "|" + (StockConnect ? String("HGT") : "SWJG|" + Authority);
}

namespace {
// Zero stands for a date that was not set, so it gives an empty text instead of a formatted day
// zero.
String DateText(TDateTime D) { return D == 0 ? String() : FormatDateTime("yyyy-mm-dd", D); }

// The amount fields every row and line shares; false when Key is none of them.
bool AmountByKey(const TAmounts& A, const String& Key, String& Text) {
    // V stays null until a key matches, so it doubles as the "not an amount" answer. Text is then
    // left as it was, and the caller goes on to its own keys.
    const Currency* V = nullptr;
    if (Key == "SRE") V = &A.SRE;
    else if (Key == "MSSD") V = &A.MSSD;
    else if (Key == "ZYKCJZE") V = &A.ZYKCJZE;
    else if (Key == "KCJJCXMHJ") V = &A.KCJJCXMHJ;
    else if (Key == "YNSSDE") V = &A.YNSSDE;
    else if (Key == "SL") V = &A.SL;
    else if (Key == "YNSE") V = &A.YNSE;
    else if (Key == "SJYNSE") V = &A.SJYNSE;
    if (!V) return false;
    Text = AmountText(*V);
    return true;
}

// Amount fields set by text; a text that is no amount leaves the field alone.
bool SetAmountByKey(TAmounts& A, const String& Key, const String& Text) {
    Currency* V = nullptr;
    // SL is not in this chain although AmountByKey reads it, so a rate cannot be written as text.
    if (Key == "SRE") V = &A.SRE;
    else if (Key == "MSSD") V = &A.MSSD;
    else if (Key == "ZYKCJZE") V = &A.ZYKCJZE;
    else if (Key == "KCJJCXMHJ") V = &A.KCJJCXMHJ;
    else if (Key == "YNSSDE") V = &A.YNSSDE;
    else if (Key == "YNSE") V = &A.YNSE;
    else if (Key == "SJYNSE") V = &A.SJYNSE;
    if (!V) return false;
    Currency C;
    // Parsing goes into a local, and the field is touched on success alone. True means that the
    // key is an amount, not that the text was accepted: "12.50" and "abc" both return true, but
    // "abc" keeps the old amount.
    if (ParseCurr(Trim(Text), C) == TCurrParseResult::Ok) *V = C;
    return true;
}

// An empty text is stored as a value, so the field counts as set afterwards. Writing by name has
// no way back to unset; the const char* setters do that with null.
void SetOpt(std::optional<String>& F, const String& Text) { F = Text; }
// Unset and set to empty read the same here; code that must tell them apart has to look at the
// optional itself.
String GetOpt(const std::optional<String>& F) { return F.value_or(String()); }
}  // namespace

// ---------------------------------------------------------------------------

void TQYXXItem::GetTextByName(const String& Key, String& Text) {
    if (Key == "NSRSBH") Text = D.NSRSBH;
    else if (Key == "NSRMC") Text = D.NSRMC;
    else if (Key == "ZGSWJGMC") Text = D.ZGSWJGMC;
    else if (Key == "SFHGT") Text = D.SFHGT ? "是" : "否";
    else if (Key == "FDDBR") Text = D.LegalRep;
    else if (Key == "SCJYDZ") Text = D.Address;
    else if (Key == "LXDH") Text = D.Phone;
    else if (Key == "DJZCLX") Text = D.RegisterType;
    else if (Key == "ZGSWSKFJ") Text = D.TaxOffice;
    else if (Key == "ZSXM") Text = D.LevyType;
    else if (Key == "DJRQ") Text = DateText(D.RegisterDate);
    else if (Key == "CONTEXTID") Text = IntToStr(D.ContextId);
    else Text.clear();
}

void TQYXXItem::SetTextByName(const String& Key, const String& Text) {
    // SFHGT becomes true for "1" and for "是", the text its reader gives, and false for anything
    // else, an empty text included.
    if (Key == "NSRSBH") D.NSRSBH = Text;
    else if (Key == "NSRMC") D.NSRMC = Text;
    else if (Key == "SFHGT") D.SFHGT = Text == "1" || Text == "是";
}

void TQYXXCondition::GetTextByName(const String& Key, String& Text) {
    if (Key == "ZGSWJGMC") Text = GetOpt(ZGSWJGMC);
    else if (Key == "SSGSMC") Text = GetOpt(SSGSMC);
    else if (Key == "SBZT") Text = GetOpt(SBZT);
    else Text.clear();
}

void TQYXXCondition::SetTextByName(const String& Key, const String& Text) {
    if (Key == "ZGSWJGMC") SetOpt(ZGSWJGMC, Text);
    else if (Key == "SSGSMC") SetOpt(SSGSMC, Text);
    else if (Key == "SBZT") SetOpt(SBZT, Text);
}

// ---------------------------------------------------------------------------

String TTaxSummaryItem::GetDeclareInfoKey() {
    // A row without a company or a period belongs to no declaration group yet, which the empty key
    // tells the caller.
    if (!Company || D.Period.empty()) return String();
    // Built on each call from the company's present values, so a change of its flag or authority
    // moves the row to another key.
    return DeclareInfoKeyOf(D.Period, Company->GetSFHGT(), Company->GetZGSWJGMC());
}

void TTaxSummaryItem::GetTextByName(const String& Key, String& Text) {
    if (AmountByKey(D.A, Key, Text)) return;
    if (Key == "BZ") Text = D.Remark;
    else if (Key == "SSQ" || Key == "PERIOD") Text = D.Period;
    else if (Key == "DECLAREID") Text = D.DeclareID;
    else if (Key == "NSRSBH" || Key == "NSRMC" || Key == "ZGSWJGMC" || Key == "SFHGT") {
        // The company holds these values, so the row keeps no copy that could go stale; without a
        // company they read as empty.
        if (Company)
            Company->GetTextByName(Key, Text);
        else
            Text.clear();
    } else if (Key == "SFYMX") Text = D.HasDetails ? "是" : "否";
    else Text.clear();
}

void TTaxSummaryItem::SetTextByName(const String& Key, const String& Text) {
    if (Key == "SL") return;  // rows keep their rate
    if (SetAmountByKey(D.A, Key, Text)) return;
    if (Key == "BZ") D.Remark = Text;
}

void TTaxSummaryItems::FindByDeclareID(const String& Id, IntfPtr<IZDGXHLTaxSummaryItem>& Item) {
    // Cleared first, so a search without a match returns nil and not what the caller's pointer
    // held before.
    Item = nullptr;
    // Entries can be nil because Push does not check them, hence the test before the call. When
    // rows share an id, the first in list order wins.
    for (auto& I : FItems)
        if (I && I->GetDeclareID() == Id) {
            Item = I;
            return;
        }
}

void TTaxDetailItem::GetTextByName(const String& Key, String& Text) {
    if (AmountByKey(D.A, Key, Text)) return;
    if (Key == "XM") Text = D.XM;
    else if (Key == "ZZLX") Text = D.ZZLX;
    else if (Key == "ZZHM") Text = D.ZZHM;
    else if (Key == "BZ") Text = D.Remark;
    else if (Key == "SSQ" || Key == "PERIOD") Text = D.Period;
    else if (Key == "SDQJQ") Text = DateText(D.PeriodStart);
    else if (Key == "SDQJZ") Text = DateText(D.PeriodEnd);
    else if (Key == "DECLAREID") Text = D.DeclareID;
    else Text.clear();
}

// The period, its two dates and DECLAREID can be read by name but are ignored here; the typed
// setters change them.
void TTaxDetailItem::SetTextByName(const String& Key, const String& Text) {
    if (Key == "SL") return;
    if (SetAmountByKey(D.A, Key, Text)) return;
    if (Key == "XM") D.XM = Text;
    else if (Key == "ZZLX") D.ZZLX = Text;
    else if (Key == "ZZHM") D.ZZHM = Text;
    else if (Key == "BZ") D.Remark = Text;
}

void TQueryCondition::GetTextByName(const String& Key, String& Text) {
    if (Key == "XM") Text = GetOpt(Name);
    else if (Key == "ZZLX") Text = GetOpt(ZZLX);
    else if (Key == "ZZHM") Text = GetOpt(ZZHM);
    else if (Key == "DECLAREID") Text = GetOpt(DeclareID);
    else if (Key == "ZGSWJGMC") Text = GetOpt(ZGSWJGMC);
    else if (Key == "SSQ" || Key == "PERIOD") Text = GetOpt(Period);
    else Text.clear();
}

void TQueryCondition::SetTextByName(const String& Key, const String& Text) {
    if (Key == "XM") SetOpt(Name, Text);
    else if (Key == "ZZLX") SetOpt(ZZLX, Text);
    else if (Key == "ZZHM") SetOpt(ZZHM, Text);
    else if (Key == "DECLAREID") SetOpt(DeclareID, Text);
    else if (Key == "ZGSWJGMC") SetOpt(ZGSWJGMC, Text);
    else if (Key == "SSQ" || Key == "PERIOD") SetOpt(Period, Text);
}

// ---------------------------------------------------------------------------

String TDeclareInfo::GetStateText() { return TTaxAuthority::StateText(D.S); }
// This and the three rules below are worked out from D.S at each call, so they follow a state
// change at once.
bool TDeclareInfo::NeedsDeclare() { return TTaxAuthority::NeedsDeclare(D.S); }
bool TDeclareInfo::NeedsFeedback() { return TTaxAuthority::NeedsFeedback(D.S); }
bool TDeclareInfo::CanAmend() { return TTaxAuthority::CanAmend(D.S); }
bool TDeclareInfo::CanVoid() { return TTaxAuthority::CanVoid(D.S); }

void TDeclareInfo::GetLastResult(IntfPtr<IResultInfo>& Result) {
    // Held by its class type because SetInfo must fill it before it goes out as an interface. Each
    // call builds a new object from the present LastResult.
    IntfPtr<TResultInfo> R(New<TResultInfo>());
    R->SetInfo(1, D.S.LastResult);
    Result = R;
}

void THZItem::GetTextByName(const String& Key, String& Text) {
    // THZData keeps its amounts directly and not in a TAmounts, so AmountByKey cannot serve it; an
    // amount added there needs a branch of its own here.
    const Currency* V = nullptr;
    if (Key == "SRE") V = &D.SRE;
    else if (Key == "MSSD") V = &D.MSSD;
    else if (Key == "ZYKCJZE") V = &D.ZYKCJZE;
    else if (Key == "YNSSDE") V = &D.YNSSDE;
    else if (Key == "SL") V = &D.SL;
    else if (Key == "YNSE") V = &D.YNSE;
    else if (Key == "YINGKJSE") V = &D.YINGKJSE;
    if (V) {
        Text = AmountText(*V);
        return;
    }
    // SFHGT and SFMXSB are integers in this record and read as digits, not as the 是 or 否 that the
    // company and the summary row give.
    if (Key == "SSGSNSRSBH") Text = D.SSGSNSRSBH;
    else if (Key == "SSGSMC") Text = D.SSGSMC;
    else if (Key == "ZGSWJGMC") Text = D.ZGSWJGMC;
    else if (Key == "SFHGT") Text = IntToStr(D.SFHGT);
    else if (Key == "SFMXSB") Text = IntToStr(D.SFMXSB);
    else if (Key == "SBZT") Text = D.SBZT;
    else if (Key == "SSQ" || Key == "PERIOD") Text = D.Period;
    else Text.clear();
}

void TTaxAuthorityRec::GetTextByName(const String& Key, String& Text) {
    if (Key == "SWJGMC" || Key == "NAME") Text = FName;
    else if (Key == "SWJGDM" || Key == "CODE") Text = FCode;
    else Text.clear();
}

void THZDeclareInfo::GetTextByName(const String& Key, String& Text) {
    if (Key == "SBBH") Text = D.DeclareNo;
    else if (Key == "SBZT") Text = D.StateText;
    else if (Key == "FKXX") Text = D.Feedback;
    else if (Key == "ZGSWJGMC") Text = D.ZGSWJGMC;
    else if (Key == "SSQ" || Key == "PERIOD") Text = D.Period;
    else Text.clear();
}
