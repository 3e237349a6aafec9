/*
 * Keeps companies, tax rows and certificate types in memory and logs what is done to them. The
 * company manager fills a caller's list from Companies, while its save, export and print calls
 * only record themselves and return -1. The setters of the tax rows pass through TFieldLog::Set,
 * which records the call and may raise before the field changes. Reading by name goes through
 * FigureText for the amounts, with two decimals where the log has four.
 */
#include "FakeTax.h"

#include <utility>

#include "Format.h"
#include "Classes.h"
#include "SysUtils.h"

namespace fakes {

namespace {
String Money(Currency V) { return FormatCurr("0.0000", V); }
IInterface* AsIntf(IZDGXHLQYXXItem* Item) { return static_cast<IInterface*>(Item); }

using TFigure = std::pair<const char*, Currency>;
// The figure named Key as "0.00", empty for no figure of the table.
template <size_t N>
String FigureText(const String& Key, const TFigure (&Figures)[N]) {
    // N comes from the array, so the tables of seven and eight figures share this search.
    for (const TFigure& F : Figures)
        if (Key == F.first) return FormatCurr("0.00", F.second);
    return String();
}
}  // namespace

void TFakeQYXXItem::GetTextByName(const String& Key, String& Text) {
    if (Key == "NSRSBH")
        Text = NSRSBH;
    else if (Key == "NSRMC")
        Text = NSRMC;
    else if (Key == "ZGSWJGMC")
        Text = ZGSWJGMC;
    else if (Key == "SFHGT")
        Text = SFHGT ? "1" : "0";
    else
        Text.clear();
}

// On an empty list every index raises.
void TFakeQYXXItems::GetItem(Integer Index, IntfPtr<IInterface>& Item) {
    if (Index < 0 || Index >= GetCount()) throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
    Item = Items[static_cast<size_t>(Index)];
}

// The pointer is for the test's convenience and Companies keeps the object. It stays good when the
// vector grows, as only the smart pointers move.
TFakeQYXXItem* TFakeQYXXMgr::Add(const String& Id, const String& Name, const String& Authority, bool HGT) {
    Companies.emplace_back(New<TFakeQYXXItem>(Id, Name, Authority, HGT));
    return Companies.back().get();
}

// The new item is not put into Companies, so a later load does not give it.
void TFakeQYXXMgr::NewItem(IntfPtr<IZDGXHLQYXXItem>& Item) {
    Record("NewItem");
    Item = IntfPtr<IZDGXHLQYXXItem>(New<TFakeQYXXItem>());
}

void TFakeQYXXMgr::NewItems(IntfPtr<IZDGXHLQYXXItems>& Items) {
    Record("NewItems");
    Items = IntfPtr<IZDGXHLQYXXItems>(New<TFakeQYXXItems>());
}

// Returns without calling the selection event.
Integer TFakeQYXXMgr::Download(const String& TaxpayerId, Integer, Integer, TSelectRegisterQYXXEvent) {
    Record("Download " + TaxpayerId);
    return -1;
}

// Needs an existing list: for nil it returns -1 and makes none. The condition is noted in the log
// but does not filter, and LoadResult is returned whatever the number of companies, after the list
// has been filled.
Integer TFakeQYXXMgr::LoadObjects(IntfPtr<IZDGXHLQYXXItems>& Items, IZDGXHLQYXXCondition* Condition,
                                  IProgress* Progress) {
    Record(String("LoadObjects") + (Condition ? " condition" : " nil") + (Progress ? " progress" : " noprogress"));
    if (!Items) return -1;
    Items->Clear();
    // A nil entry in Companies is passed on as nil, which lets a test put a gap into the list.
    for (auto& C : Companies) Items->Add(C ? AsIntf(C.get()) : nullptr);
    return LoadResult;
}

Integer TFakeQYXXMgr::SaveObjects(IZDGXHLQYXXItems*, const String& SaveType, IProgress*) {
    Record("SaveObjects " + SaveType);
    return -1;
}

Integer TFakeQYXXMgr::ExportObjects(IExportInfo*, IProgress*) {
    Record("ExportObjects");
    return -1;
}

Integer TFakeQYXXMgr::PrintObjects(IPrintInfo*, IProgress*) {
    Record("PrintObjects");
    return -1;
}

// Gives a new default result each time and records nothing, so earlier calls have no effect on it.
void TFakeQYXXMgr::GetLastResult(IntfPtr<IResultInfo>& Result) { Result = IntfPtr<IResultInfo>(New<TFakeResultInfo>()); }

// ---------------------------------------------------------------------------

std::vector<String> TFieldLog::Setters() const {
    // rfind with position 0 matches only at the start of the text, so a call with "Set" further in
    // is left out. The order of the calls is kept.
    std::vector<String> Out;
    for (const String& C : Calls)
        if (C.rfind("Set", 0) == 0) Out.push_back(C);
    return Out;
}

// Records before it raises, so a setter that fails is still found in the log.
void TFieldLog::Set(const String& Name, const String& Value) {
    Record(Name + " " + Value);
    if (Name == RaiseOn) throw Exception(RaiseMessage);
}

// The field is assigned after Set returns; when Set raises, the old value stays.
void TFieldLog::Store(const char* Name, String& Field, const String& V) {
    Set(Name, V);
    Field = V;
}

void TFieldLog::Store(const char* Name, Currency& Field, Currency V) {
    // An amount of 12.5 is logged as "12.5000" after the name.
    Set(Name, Money(V));
    Field = V;
}

void TFakeTaxSummaryItem::GetTextByName(const String& Key, String& Text) {
    // Built anew at each call, so the table has the fields' present values.
    const TFigure Figures[] = {{"SRE", SRE},   {"MSSD", MSSD}, {"ZYKCJZE", ZYKCJZE}, {"YNSSDE", YNSSDE},
                               {"YNSE", YNSE}, {"SJYNSE", SJYNSE}, {"SL", SL}};
    Text = FigureText(Key, Figures);
}

// The log has the company's name, or "nil" when the company is taken away.
void TFakeTaxSummaryItem::SetCompany(IZDGXHLQYXXItem* Value) {
    Set("SetCompany", Value ? Value->GetNSRMC() : String("nil"));
    Company = Value;
}

// ---------------------------------------------------------------------------

void TFakeTaxDetailItem::GetTextByName(const String& Key, String& Text) {
    if (Key == "XM")
        Text = XM;
    else if (Key == "ZZLX")
        Text = ZZLX;
    else if (Key == "ZZHM")
        Text = ZZHM;
    else {
        const TFigure Figures[] = {{"SRE", SRE},       {"MSSD", MSSD}, {"ZYKCJZE", ZYKCJZE}, {"KCJJCXMHJ", KCJJCXMHJ},
                                   {"YNSSDE", YNSSDE}, {"SL", SL},     {"YNSE", YNSE},       {"SJYNSE", SJYNSE}};
        Text = FigureText(Key, Figures);
    }
}

// The date is logged as its day number: 1 January 2016 reads "SetPeriodStart 42370".
void TFakeTaxDetailItem::SetPeriodStart(TDateTime V) {
    Set("SetPeriodStart", FloatToStr(V));
    PeriodStart = V;
}
void TFakeTaxDetailItem::SetPeriodEnd(TDateTime V) {
    Set("SetPeriodEnd", FloatToStr(V));
    PeriodEnd = V;
}

// ---------------------------------------------------------------------------

TFakeCertTypeDict::TFakeCertTypeDict()
    : Types{{"201", "居民身份证"}, {"202", "军官证"}, {"208", "外国护照"}, {"299", "其他"}} {}

// A null name is looked up as an empty one. The text must match exactly: "军官证" gives "202", and a
// name not in Types gives an empty code.
String TFakeCertTypeDict::CodeOfName(const char* Name) {
    String N = Name ? Name : "";
    Record("CodeOfName " + N);
    for (auto& T : Types)
        if (T.second == N) return T.first;
    return String();
}

String TFakeCertTypeDict::NameOfCode(const char* Code) {
    String C = Code ? Code : "";
    Record("NameOfCode " + C);
    for (auto& T : Types)
        if (T.first == C) return T.second;
    return String();
}

String TFakeCertTypeDict::NameList() {
    Record("NameList");
    String Out;
    for (size_t I = 0; I < Types.size(); ++I) {
        // The break goes before each name but the first, so the list has no empty last line; four
        // types give three breaks.
        if (I) Out += "\r\n";
        Out += Types[I].second;
    }
    return Out;
}

}  // namespace fakes
