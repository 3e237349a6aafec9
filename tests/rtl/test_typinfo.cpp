/*
 * Registers a small class family with the published-property tables, then reads, writes and lists
 * its members by name through the TypInfo functions. The tables are filled once, while namespace
 * objects are initialized, so the tests share them but build their own objects. Reads and writes
 * go from a property name to its description and from there to a field, a getter or a setter, and
 * the tests check both the value and the route. The last test adds a shared library that brings
 * its own tables and takes them away again when it is unloaded.
 */
#include <gtest/gtest.h>

#include <dlfcn.h>

#include "Classes.h"
#include "DateTime.h"
#include "TypInfo.h"

enum TShade { shLight, shMedium, shDark };
// The names stand in enumerator order, because a value is shown by its position: shDark is 2 and
// reads as the third name.
TALVENOR_ENUM_INFO(TShade, "shLight", "shMedium", "shDark")

namespace {

// Bit n of the set goes by name n, counted from zero, so 0b101 reads as stBold and stUnderline. It
// stands above kRegistered because namespace objects of one file are initialized in order and that
// initializer uses it.
const TEnumInfo kStyleNames{"TStyleItem", {"stBold", "stItalic", "stUnderline"}, 0};

// The plain fields cover the property kinds; the methods serve a computed, a setter-backed and an
// indexed property.
class TSample : public TPersistent {
public:
    Integer FCount = 0;
    Int64 FBig = 0;
    double FRatio = 0;
    Currency FAmount;
    String FName;
    bool FActive = false;
    TShade FShade = shLight;
    unsigned FStyles = 0;
    TDateTime FWhen = 0;
    // A plain pointer that this class never frees.
    TObject* FLink = nullptr;
    Variant FExtra;
    char FInitial = 'A';
    Byte FSmall = 0;
    String FTitle;
    // Not registered as a property. It counts SetTitle calls, which tells a write through the
    // setter from one straight into FTitle.
    int TitleWrites = 0;
    String FItems[3];
    String FCode;  // a short string of 6 bytes

    Integer GetTwice() const { return FCount * 2; }
    String GetTitle() const { return FTitle; }
    void SetTitle(const String& v) {
        FTitle = v;
        ++TitleWrites;
    }
    // The index is fixed at registration, 1 for Second, and has to stay within 0 to 2, the bounds
    // of FItems.
    String GetItem(Integer i) const { return FItems[i]; }
    void SetItem(Integer i, String v) { FItems[i] = std::move(v); }
};

class TSampleChild : public TSample {
public:
    String FNote;
};
class TSampleGrandChild : public TSampleChild {};  // not registered itself

// The lambda runs during static initialization, so the tables are ready before a test body starts.
// The order of the calls matters to the listing test, which expects Count first and Note last.
const bool kRegistered = [] {
    RegisterPublished<TSample, TPersistent>("TSample")
        .Field("Count", &TSample::FCount)
        .Field("Big", &TSample::FBig)
        .Field("Ratio", &TSample::FRatio)
        .Field("Amount", &TSample::FAmount)
        .Field("Name", &TSample::FName)
        .Field("Active", &TSample::FActive)
        .Field("Shade", &TSample::FShade)
        .Set("Styles", &TSample::FStyles, &TSample::FStyles, kStyleNames, "TStyles")
        .Field("When", &TSample::FWhen, "TDateTime")
        .Field("Link", &TSample::FLink)
        .Field("Extra", &TSample::FExtra)
        .Field("Initial", &TSample::FInitial)
        .Field("Small", &TSample::FSmall)
        .Property("Twice", &TSample::GetTwice)
        .Property("Title", &TSample::FTitle, &TSample::SetTitle)
        .Indexed("Second", 1, &TSample::GetItem, &TSample::SetItem)
        .Field("Code", &TSample::FCode)
        .ShortString(6);
    RegisterPublished<TSampleChild, TSample>("TSampleChild").Field("Note", &TSampleChild::FNote);
    return true;
}();

// E is caught by reference, so a class derived from E passes as well. An exception of another type
// leaves this function and fails the test in gtest. ADD_FAILURE only records and does not throw,
// so a normal return does not reach the handler.
template <class E, class F>
void ExpectMessage(F&& f, const String& message) {
    try {
        f();
        ADD_FAILURE() << "no exception, expected: " << message;
    } catch (const E& e) {
        EXPECT_EQ(e.Message, message);
    }
}

TEST(TypInfo, PropertiesDescribeThemselves) {
    ASSERT_TRUE(kRegistered);
    TSample s;
    struct Case {
        const char* name;
        TTypeKind kind;
        const char* typeName;
        // Bytes of the ordinal, and 0 for the float, string and variant kinds. The 8 of Link is a
        // pointer's size, so the table expects a 64-bit build.
        int ordSize;
    } cases[] = {
        {"count", tkInteger, "Integer", 4},   {"Big", tkInt64, "Int64", 8},      {"Ratio", tkFloat, "Double", 0},
        {"Amount", tkFloat, "Currency", 0},   {"Name", tkLString, "String", 0},  {"Active", tkEnumeration, "Boolean", 1},
        {"Shade", tkEnumeration, "TShade", 4}, {"Styles", tkSet, "TStyles", 4},  {"When", tkFloat, "TDateTime", 0},
        {"Link", tkClass, "TObject", 8},      {"Extra", tkVariant, "Variant", 0}, {"Initial", tkChar, "Char", 1},
        {"Small", tkInteger, "Byte", 1},
    };
    for (const auto& c : cases) {
        // The first row asks for "count" although "Count" was registered, which shows that the
        // lookup ignores case.
        PPropInfo p = GetPropInfo(&s, c.name);
        ASSERT_NE(p, nullptr) << c.name;
        EXPECT_EQ(p->Kind, c.kind) << c.name;
        EXPECT_EQ(p->TypeName, c.typeName) << c.name;
        EXPECT_EQ(p->OrdSize, c.ordSize) << c.name;
    }
    EXPECT_EQ(GetPropInfo(&s, "Nope"), nullptr);
    // Amount has the same kind as Ratio, tkFloat, so the kind alone does not tell a Currency from
    // a double.
    EXPECT_TRUE(GetPropInfo(&s, "Amount")->IsCurrency());
    // How each property reads and writes.
    PPropInfo count = GetPropInfo(&s, "Count"), twice = GetPropInfo(&s, "Twice"), title = GetPropInfo(&s, "Title");
    EXPECT_EQ(std::tuple(count->Reader, count->Writer), std::tuple(paField, paField));
    EXPECT_EQ(count->ReadField, count->WriteField);
    EXPECT_EQ(std::tuple(twice->Reader, twice->Writer), std::tuple(paMethod, paNone));
    // Title is read straight from FTitle but written through SetTitle.
    EXPECT_EQ(std::tuple(title->Reader, title->Writer), std::tuple(paField, paMethod));
    EXPECT_TRUE(GetPropInfo(&s, "Second")->HasIndex);
}

TEST(TypInfo, ReadAsVariantOrText) {
    TSample s;
    s.FCount = 21;
    s.FActive = true;
    s.FShade = shDark;
    s.FStyles = 0b101;
    // Half a day after midnight, hence the 12:00:00 in the expected text.
    s.FWhen = EncodeDate(2024, 1, 5) + 0.5;
    s.FAmount = StrToCurr("2.675");
    s.FName = "张三";
    s.FItems[1] = "second";
    struct Case {
        const char* name;
        TVarType strings, plain;  // variant types with and without PreferStrings
        const char* text;
    } cases[] = {
        {"Count", varInteger, varInteger, "21"},
        {"Active", varString, varBoolean, "True"},
        {"Shade", varString, varInteger, "shDark"},
        {"Styles", varString, varInteger, "stBold,stUnderline"},
        {"When", varDate, varDate, "2024/1/5 12:00:00"},
        {"Amount", varCurrency, varCurrency, "2.675"},
        {"Name", varString, varString, "张三"},
        {"Initial", varInteger, varInteger, "65"},
        {"Twice", varInteger, varInteger, "42"},
        {"Second", varString, varString, "second"},
    };
    // Initial keeps its default 'A' and therefore reads as 65, the character's code, with either
    // setting.
    for (const auto& c : cases) {
        EXPECT_EQ(VarType(GetPropValue(&s, c.name, true)), c.strings) << c.name;
        EXPECT_EQ(VarType(GetPropValue(&s, c.name, false)), c.plain) << c.name;
        EXPECT_EQ(GetPropAsText(&s, c.name), c.text);
    }
    EXPECT_EQ(GetPropValue(&s, "Styles", false).AsInteger(), 5);
    // The last argument asks for the brackets; GetPropAsText above gives the same names without
    // them.
    EXPECT_EQ(GetSetProp(&s, "Styles", true), "[stBold,stUnderline]");
    // Raw counts ten-thousandths: 2.675 is 26750.
    EXPECT_EQ(GetCurrProp(&s, GetPropInfo(&s, "Amount")).Raw(), 26750);
    ExpectMessage<EPropertyError>([&] { GetPropValue(&s, "Nope"); }, "Property Nope does not exist");
    ExpectMessage<EPropertyConvertError>([&] { GetStrProp(&s, "Count"); }, "Invalid property type: Integer");
}

TEST(TypInfo, WriteAsVariantOrText) {
    TSample s;
    SetPropAsText(&s, "Shade", "SHMEDIUM");  // names compare without case
    EXPECT_EQ(s.FShade, shMedium);
    // Brackets, the blank and the order of the names make no difference: bits 1 and 0 give 3.
    SetPropAsText(&s, "Styles", "[stItalic, stBold]");
    EXPECT_EQ(s.FStyles, 3u);
    // A number is taken as the mask itself, so 4 is stUnderline alone.
    SetPropValue(&s, "Styles", Variant(4));
    EXPECT_EQ(s.FStyles, 4u);
    SetPropAsText(&s, "Count", "12");
    EXPECT_EQ(s.FCount, 12);
    // Rounding would have given -3.
    SetPropValue(&s, "Count", Variant(-2.9));  // toward zero
    EXPECT_EQ(s.FCount, -2);
    SetPropValue(&s, "Active", Variant(true));
    EXPECT_TRUE(s.FActive);
    SetPropAsText(&s, "Active", "false");
    EXPECT_FALSE(s.FActive);
    // 1.23455 is 12345.5 ten-thousandths, a tie that goes to the even 12346.
    SetPropValue(&s, "Amount", Variant("1.23455"));  // exact, half to even
    EXPECT_EQ(s.FAmount.Raw(), 12346);
    // The value is 2^53 + 1, which a detour through double would turn into 9007199254740992.
    SetPropValue(&s, "Big", Variant("9007199254740993"));  // beyond a double's exact range
    EXPECT_EQ(s.FBig, 9007199254740993LL);
    s.FName = "x";
    // Null empties a string and is kept as Null by a variant property, while the integer Count
    // refuses it further down.
    SetPropValue(&s, "Name", Null());
    EXPECT_EQ(s.FName, "");
    SetPropValue(&s, "Extra", Null());
    EXPECT_TRUE(VarIsNull(s.FExtra));
    SetPropValue(&s, "When", VarFromDateTime(45296.25));
    EXPECT_EQ(s.FWhen, 45296.25);
    SetPropAsText(&s, "Title", "t");
    EXPECT_EQ(s.TitleWrites, 1);  // through the setter
    // Each of these characters takes two GBK bytes, so three of them fill the six.
    SetPropAsText(&s, "Code", "中文名称");  // cut to 6 GBK bytes, never inside a character
    EXPECT_EQ(s.FCode, "中文名");
    // The leading letter takes one byte and two characters four more. A third would need bytes 6
    // and 7, so the result stops at five.
    SetPropAsText(&s, "Code", "a中文名称");
    EXPECT_EQ(s.FCode, "a中文");
    EXPECT_EQ(GetPropInfo(&s, "Code")->Kind, tkString);
    SetStrProp(&s, "Second", "2nd");
    EXPECT_EQ(s.FItems[1], "2nd");
    TSample other;
    SetObjectProp(&s, GetPropInfo(&s, "Link"), &other);
    EXPECT_EQ(s.FLink, &other);
    EXPECT_EQ(GetObjectProp(&s, GetPropInfo(&s, "Link")), &other);

    // Refused writes change nothing.
    s.FRatio = 1.5;
    // The field was set to 1.5 first, so a write that failed halfway would show.
    EXPECT_THROW(SetPropValue(&s, "Ratio", Variant("abc")), EVariantTypeCastError);
    EXPECT_EQ(s.FRatio, 1.5);
    // 3e10 lies past the 32-bit limit of 2147483647, and 300 past a Byte's 255.
    EXPECT_THROW(SetPropValue(&s, "Count", Variant(3e10)), ERangeError);
    EXPECT_THROW(SetPropValue(&s, "Small", Variant(300)), ERangeError);
    EXPECT_THROW(SetPropValue(&s, "Count", Null()), EVariantTypeCastError);
    EXPECT_EQ(s.FCount, -2);
    ExpectMessage<EPropertyConvertError>([&] { SetPropAsText(&s, "Shade", "shNone"); },
                                         "Invalid property element: shNone");
    // The first name is valid and the second is not. The mask still being 4 afterwards shows that
    // stBold was not stored on its own.
    ExpectMessage<EPropertyConvertError>([&] { SetPropAsText(&s, "Styles", "stBold,xx"); },
                                         "Invalid property element: xx");
    EXPECT_EQ(s.FStyles, 4u);
    ExpectMessage<EPropertyError>([&] { SetPropValue(&s, "Twice", Variant(1)); }, "Property Twice is read-only");
    ExpectMessage<EPropertyError>([&] { SetPropValue(&s, "Nope", Variant(1)); }, "Property Nope does not exist");
}

TEST(TypInfo, DerivedClassesInheritTheTable) {
    TSampleChild child;
    TSampleGrandChild grand;
    child.FCount = 3;
    grand.FNote = "n";
    EXPECT_EQ(GetClassInfo(&child)->ClassName, "TSampleChild");
    EXPECT_EQ(GetClassInfo(&grand)->ClassName, "TSampleChild");  // the nearest registered base
    EXPECT_EQ(GetPropAsText(&child, "Count"), "3");
    EXPECT_EQ(GetPropAsText(&grand, "Note"), "n");
    auto list = GetPropList(&child);
    // Must stop the test here, as front and back of an empty list are undefined.
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list.front()->Name, "Count");  // the parent's properties first
    EXPECT_EQ(list.back()->Name, "Note");
    TStringList* plain = New<TStringList>();
    EXPECT_EQ(GetClassInfo(plain), nullptr);
    EXPECT_FALSE(IsPublishedProp(plain, "Count"));
    plain->Free();
    EXPECT_EQ(FindClassInfo("tsample")->ClassName, "TSample");
}

TEST(TypInfo, AnUnloadedLibraryTakesItsTablesAndLookupsAlong) {
    // Ours first; the library's table of the same class stands over it while it is loaded.
    const TClassInfo* Ours = &RegisterPublished<TObjectList, void>("TObjectList").Info();
    TObjectList List;
    TSampleGrandChild Sample;
    // The second round shows that an unload leaves nothing behind that would disturb a fresh load.
    for (int Round = 1; Round <= 2; ++Round) {
        SCOPED_TRACE("load " + std::to_string(Round));
        // RTLD_NOW resolves the symbols during the load, so a missing function fails here and not
        // in a later call. RTLD_LOCAL keeps the library's symbols out of the lookup for libraries
        // loaded afterwards.
        void* Lib = dlopen(PUBLISHED_LIB_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(Lib, nullptr) << dlerror();
        auto NewLoadedChild = reinterpret_cast<TObject* (*)()>(dlsym(Lib, "NewLoadedChild"));
        ASSERT_NE(NewLoadedChild, nullptr);
        ASSERT_NE(FindClassInfo("TLoadedItem"), nullptr);
        EXPECT_NE(GetClassInfo(&List), Ours);
        // The child is found through its registered base, and the lookup remembered.
        TObject* Child = NewLoadedChild();
        SetStrProp(Child, "Name", "x");
        EXPECT_EQ(GetStrProp(Child, "Name"), "x");
        EXPECT_EQ(GetClassInfo(Child), FindClassInfo("TLoadedItem"));
        // Has to come before dlclose: the object was made by the library, and its destructor may
        // be code that the unload removes.
        Child->Free();
        ASSERT_EQ(dlclose(Lib), 0);

        EXPECT_EQ(FindClassInfo("TLoadedItem"), nullptr);
        EXPECT_EQ(GetClassInfo(&List), Ours);
        // The classes registered here stay, with their inherited properties.
        EXPECT_EQ(GetClassInfo(&Sample), FindClassInfo("TSampleChild"));
        EXPECT_TRUE(IsPublishedProp(&Sample, "Count"));
    }
}

}  // namespace
