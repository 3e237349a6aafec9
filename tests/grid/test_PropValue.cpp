// Value objects: published properties through the property tables, business records
// through IBusinessObject.
#include <gtest/gtest.h>

#include <cmath>

#include "DateTime.h"
#include "FakeRecords.h"
#include "SysUtils.h"
#include "TypInfo.h"
#include "f_PropValue.h"

namespace {

// The starting values are test data: the read test compares most of them as text, so a changed
// default needs its expected text changed too.
class TSample : public TObject {
public:
    int FCount = 7;
    bool FActive = true;
    char FInitial = 'Z';
    double FRatio = 0.25;
    float FSmall = 1.5f;
    // Currency counts ten-thousandths, so raw 123456 reads as 12.3456.
    Currency FAmount = Currency::FromRaw(123456);
    // This and FDay have the same C++ type. The type names given at registration are what make one
    // a date-time and the other a day.
    double FWhen = 0;
    double FDay = 0;
    String FName = "张三";
    TObject* FLink = nullptr;
    int FOther = 3;
    int FReadOnly = 11;
    int GetViaMethod() const { return FOther; }
};

// Registration happens while this constant is initialised. The comma operator drops the result of
// the builder chain and leaves true, which gives the tests a value to check.
const bool Registered = (RegisterPublished<TSample>("TSample")
                             .Field("Count", &TSample::FCount)
                             .Field("Active", &TSample::FActive)
                             .Field("Initial", &TSample::FInitial)
                             .Field("Ratio", &TSample::FRatio)
                             .Field("Small", &TSample::FSmall)
                             .Field("Amount", &TSample::FAmount)
                             .Field("When", &TSample::FWhen, "TDateTime")
                             .Field("Day", &TSample::FDay, "TDate")
                             .Field("Name", &TSample::FName)
                             .Field("Link", &TSample::FLink)
                             .Property("Fixed", &TSample::FReadOnly)
                             // Writes a field but reads through a method: left alone.
                             .Property("Split", &TSample::GetViaMethod, &TSample::FOther),
                         true);

IntfPtr<IPropValueObject> Props() { return IntfPtr<IPropValueObject>(New<TPropValueObject>()); }

// Each case pairs a property with the variant type and text it must read as: the bool comes back
// as the integer 1, the char as a one-letter string. The cases run on untouched defaults, before
// FActive is switched.
TEST(PropValueObject, ReadsEachKindAsItsVariant) {
    ASSERT_TRUE(Registered);
    TSample S;
    // A date-time counts days, with the time as the fraction: this one is 45296.5625. "When" must
    // return all of it and "Day" must return 45296.
    S.FWhen = static_cast<double>(EncodeDateTime(2024, 1, 5, 13, 30, 0, 0));
    S.FDay = S.FWhen;
    S.FLink = &S;
    auto P = Props();
    struct Case {
        const char* Name;
        TVarType Type;
        const char* Text;
    } cases[] = {
        {"Count", varInteger, "7"},     {"Active", varInteger, "1"}, {"Initial", varString, "Z"},
        {"Ratio", varDouble, "0.25"},   {"Small", varSingle, "1.5"}, {"Amount", varCurrency, "12.3456"},
        {"Name", varString, "张三"},     {"count", varInteger, "7"},  // names without case
    };
    for (const Case& C : cases) {
        SCOPED_TRACE(C.Name);
        Variant V = P->GetValue(&S, C.Name);
        EXPECT_EQ(V.VType(), C.Type);
        EXPECT_EQ(VarToStr(V), C.Text);
    }
    S.FActive = false;
    EXPECT_EQ(P->GetValue(&S, "Active").AsInteger(), 0);
    // A date-time keeps its time; a date keeps the day alone, as a plain real.
    Variant When = P->GetValue(&S, "When");
    EXPECT_EQ(When.VType(), varDate);
    EXPECT_DOUBLE_EQ(When.AsDouble(), S.FWhen);
    Variant Day = P->GetValue(&S, "Day");
    EXPECT_EQ(Day.VType(), varDouble);
    EXPECT_DOUBLE_EQ(Day.AsDouble(), std::trunc(S.FWhen));
    // An object reference reads whole.
    Variant Link = P->GetValue(&S, "Link");
    EXPECT_EQ(Link.VType(), varInt64);
    // The reference travels as the bare address in a 64-bit integer, and the write test sends the
    // same form back into "Link".
    EXPECT_EQ(Link.AsInt64(), static_cast<Int64>(reinterpret_cast<intptr_t>(&S)));
    // Nothing to read gives Null, never an error.
    EXPECT_TRUE(P->GetValue(&S, "Missing").IsNull());
    EXPECT_TRUE(P->GetValue(nullptr, "Count").IsNull());
}

// The steps share one sample and build on one another, so their order matters where a property is
// written twice. Empty text and Null store the kind's zero value, while text that cannot be
// converted raises.
TEST(PropValueObject, WritesByKindWithTheDefaultsForEmptyValues) {
    auto P = Props();
    TSample S;
    P->SetValue(&S, "Count", Variant(String()));  // the empty text on an integer field
    EXPECT_EQ(S.FCount, 0);
    P->SetValue(&S, "Count", Variant(String("42")));
    EXPECT_EQ(S.FCount, 42);
    P->SetValue(&S, "Initial", Variant(String()));
    EXPECT_EQ(S.FInitial, '\0');
    // A char property keeps the first character of a longer text and drops the rest.
    P->SetValue(&S, "Initial", Variant(String("Qx")));
    EXPECT_EQ(S.FInitial, 'Q');
    P->SetValue(&S, "Ratio", Null());
    EXPECT_EQ(S.FRatio, 0.0);
    P->SetValue(&S, "Amount", Variant(String("1.25")));
    // 1.25 is 12500 ten-thousandths.
    EXPECT_EQ(S.FAmount.Raw(), 12500);
    P->SetValue(&S, "Active", Variant(5));
    EXPECT_TRUE(S.FActive);
    P->SetValue(&S, "Name", Variant(String("李四")));
    EXPECT_EQ(S.FName, "李四");
    P->SetValue(&S, "Link", Variant(static_cast<Int64>(reinterpret_cast<intptr_t>(&S))));
    EXPECT_EQ(S.FLink, &S);
    // Read-only, split and missing properties: nothing changes, nothing raises.
    P->SetValue(&S, "Fixed", Variant(1));
    EXPECT_EQ(S.FReadOnly, 11);
    P->SetValue(&S, "Split", Variant(9));
    EXPECT_EQ(S.FOther, 3);
    P->SetValue(&S, "Missing", Variant(1));
    // A text that is no number raises the variant's error and writes nothing.
    S.FCount = 5;
    // The count is 5 beforehand so that an unchanged field can be told from the 0 that an empty
    // text would have stored.
    EXPECT_THROW(P->SetValue(&S, "Count", Variant(String("abc"))), EVariantTypeCastError);
    EXPECT_EQ(S.FCount, 5);
}

// Unlike the property object, this one raises for a nil item, and it gives empty text instead of
// Null for a field that is empty or absent.
TEST(BusinessValueObject, ReadsFieldsAsWideTextAndRaisesForWhatIsNoRecord) {
    IntfPtr<IPropValueObject> P(New<TBusinessValueObject>());
    IntfPtr<fakes::TFakeRecord> R(New<fakes::TFakeRecord>(std::map<String, String>{{"XM", "王五"}, {"SRE", ""}}));
    // A void pointer carries no type, so the address handed over has to be that of the IInterface
    // base. The two casts pick it by way of IBusinessObject; passing R.get() itself could give
    // another address.
    void* Item = static_cast<IInterface*>(static_cast<IBusinessObject*>(R.get()));
    Variant V = P->GetValue(Item, "XM");
    EXPECT_EQ(V.VType(), varOleStr);
    EXPECT_EQ(V.AsString(), "王五");
    for (const char* Field : {"SRE", "NONE"}) {
        Variant E = P->GetValue(Item, Field);
        EXPECT_FALSE(E.IsNull()) << Field;
        EXPECT_EQ(E.AsString(), "") << Field;
    }
    P->SetValue(Item, "SRE", Variant(12.5));
    EXPECT_EQ(R->Fields["SRE"], "12.5");
    EXPECT_THROW(P->GetValue(nullptr, "XM"), EIntfCastError);
    // An interfaced object that is no business record.
    IntfPtr<IInterface> Plain(static_cast<IInterface*>(New<TInterfacedObject>()));
    EXPECT_THROW(P->GetValue(Plain.get(), "XM"), EIntfCastError);
    // The record's own failure passes through.
    IntfPtr<fakes::TFailingRecord> F(New<fakes::TFailingRecord>(std::map<String, String>{}, "XM", "坏"));
    EXPECT_THROW(P->GetValue(static_cast<IInterface*>(static_cast<IBusinessObject*>(F.get())), "XM"), Exception);
    // The value object takes no reference on the item.
    EXPECT_EQ(R->RefCount(), 1);
}

}  // namespace
