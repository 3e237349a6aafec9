// Module entry: parameter texts, the service-library exports, start-up and shut-down
// callbacks, the saved application handle and the detach handler.
#include <stdexcept>

#include "ModuleFixture.h"
#include "TalvenorExports.h"
#include "f_BusinessIntf.h"
#include "f_ServiceIntf.h"

namespace {

// Exercises a library module from the outside: texts of KEY=value pairs, a class lookup through
// the host's registry, callback lists run at start-up and shut-down, and the globals that an
// unload puts back. Tests that need a service host build on HostTest and reach its fakes through
// Host; the rest use NoHostTest or a plain TEST. Several tests call Talvenor::Stop to watch the
// unload and then Talvenor::Start, so that the module is running again for the fixture and later
// tests.
struct TParamCase {
    const char* Params;
    const char* Key;
    const char* Expected;
};

// The value runs from the first "=" after the key to the next semicolon or the end of the text, so
// "K=a=b;" gives "a=b" for K.
TEST(GetParamValue, ReadsTheValueAfterTheFirstKeyAndEquals) {
    const TParamCase Cases[] = {
        {"A=1;B=2;", "B", "2"},
        {"A=1;B=2", "B", "2"},        // no closing semicolon
        {"A=1;B=;", "B", ""},
        {"A=1;B=2;", "", ""},          // empty key
        {"XB=5;B=2;", "B", "5"},       // matches inside the longer key XB
        {"b=1;", "B", ""},             // keys are case-sensitive
        {"A=1;", "C", ""},
        {"SERVICEDLL=/opt/x/libT.so;", "SERVICEDLL", "/opt/x/libT.so"},
        {"K=a=b;", "K", "a=b"},
    };
    for (const auto& C : Cases) {
        // Starts out non-empty, so a missing key must actively clear the output to pass.
        String Value = "stale";
        GetParamValue(C.Params, C.Key, Value);
        EXPECT_EQ(Value, C.Expected) << C.Params << " / " << C.Key;
    }
}

String CallGetServiceClass(const char* Name, void** Result, int32_t Capacity = 512) {
    // The 'x' filling leaves no zero byte, so the terminator that String(Err.data()) relies on
    // must come from the call. At least one byte is allocated even for capacity 0.
    std::vector<char> Err(static_cast<size_t>(Capacity > 0 ? Capacity : 1), 'x');
    *Result = GetServiceClass_50F165E61988(Name, Err.data(), Capacity);
    return Capacity > 0 ? String(Err.data()) : String();
}

TEST_F(HostTest, GetServiceClassAnswersFromTheRegistryOfKey389) {
    int Marker = 0;
    Host->Registry->Classes = {{"Alpha", &Marker}};
    void* Result = nullptr;
    EXPECT_EQ(CallGetServiceClass("Alpha", &Result), "");
    EXPECT_EQ(Result, &Marker);
    EXPECT_EQ(Host->Directory->Keys, std::vector<Integer>{389});

    // The registry is cached: a second request does not ask the directory again.
    EXPECT_EQ(CallGetServiceClass("Beta", &Result), "Beta服务不存在或尚未注册！");
    // Result still held &Marker from the first request, so nil here is the answer to the miss.
    EXPECT_EQ(Result, nullptr);
    EXPECT_EQ(Host->Directory->Keys.size(), 1u);
}

TEST_F(HostTest, GetServiceClassCutsErrAtACharacterBoundary) {
    void* Result = nullptr;
    // "Beta" is 4 bytes, each following character 3: a cut never splits one.
    EXPECT_EQ(CallGetServiceClass("Beta", &Result, 11), "Beta服务");
    // Capacity counts the terminator. The 11 above leaves 10 bytes: 4 for Beta and 6 for two
    // characters. Capacities 10 and 8 leave 9 and 7 bytes, enough for one character; 7 leaves 6,
    // one byte too few for it.
    EXPECT_EQ(CallGetServiceClass("Beta", &Result, 10), "Beta服");
    EXPECT_EQ(CallGetServiceClass("Beta", &Result, 8), "Beta服");
    EXPECT_EQ(CallGetServiceClass("Beta", &Result, 7), "Beta");
    EXPECT_EQ(CallGetServiceClass("Beta", &Result, 1), "");
    // No buffer at all is accepted.
    EXPECT_EQ(GetServiceClass_50F165E61988("Beta", nullptr, 0), nullptr);
    EXPECT_EQ(GetServiceClass_50F165E61988(nullptr, nullptr, 0), nullptr);
}

TEST_F(HostTest, GetServiceClassKeepsEveryRegistryFailureInside) {
    // Points at itself, which gives a non-nil start value for the nil check below.
    void* Result = &Result;
    Host->Registry->Throws = fakes::TThrow::Exception;
    EXPECT_EQ(CallGetServiceClass("Alpha", &Result), "registry failure");
    EXPECT_EQ(Result, nullptr);

    Result = &Result;
    // An Exception passes its own message on to Err; a throw outside that family is reported with
    // a fixed text instead.
    Host->Registry->Throws = fakes::TThrow::Other;
    EXPECT_EQ(CallGetServiceClass("Alpha", &Result), "查询服务类时发生未知错误！");
    EXPECT_EQ(Result, nullptr);
}

TEST_F(NoHostTest, GetServiceClassWithoutServiceHostGivesNilAndAReason) {
    EXPECT_FALSE(ServiceLibraryLoaded());
    void* Result = &Result;
    EXPECT_EQ(CallGetServiceClass("Alpha", &Result), "服务宿主不存在，无法取得Alpha服务！");
    EXPECT_EQ(Result, nullptr);
}

// ---------------------------------------------------------------------------

std::vector<String> Ran;
void StepA() { Ran.push_back("A"); }
void StepB() { Ran.push_back("B"); }
// The name is recorded before the throw, so a failing step still shows its place in the order.
void StepRaises() {
    Ran.push_back("raises");
    throw Exception("step failed");
}
void StepRaisesOther() {
    Ran.push_back("other");
    throw std::runtime_error("not of the Exception family");
}

TEST_F(NoHostTest, StartUpCallbacksRunFirstToLastAndShutDownLastToFirst) {
    Ran.clear();
    // StepB stands behind the nil entry and both throwing steps, so "B" in Ran shows that none of
    // them ends the loop.
    InitCallbacks() = {&StepA, nullptr, &StepRaises, &StepRaisesOther, &StepB};
    // Read from the back this gives B, raises, a skipped nil, other, A.
    FinalCallbacks() = {&StepA, &StepRaisesOther, nullptr, &StepRaises, &StepB};

    ServicesInit_50F165E61988("SERVICEDLL=/opt/tax/libTalvenor.so;");
    EXPECT_EQ(Ran, (std::vector<String>{"A", "raises", "other", "B"}));
    EXPECT_EQ(ServiceLibraryFile(), "/opt/tax/libTalvenor.so");
    // The folder keeps its closing slash.
    EXPECT_EQ(ServiceLibraryFolder(), "/opt/tax/");

    Ran.clear();
    ServicesFinal_50F165E61988();
    EXPECT_EQ(Ran, (std::vector<String>{"B", "raises", "other", "A"}));
}

TEST_F(NoHostTest, ServicesInitAcceptsNilAndTextsWithoutTheKey) {
    ServicesInit_50F165E61988(nullptr);
    EXPECT_EQ(ServiceLibraryFile(), "");
    ServicesInit_50F165E61988("OTHER=1;");
    EXPECT_EQ(ServiceLibraryFolder(), "");
    SetServiceFactory_50F165E61988(&Ran);  // ignored
    EXPECT_FALSE(ServiceLibraryLoaded());
}

TEST_F(NoHostTest, UnloadGivesBackTheHandleThatTheLastSetAppHandleReplaced) {
    ASSERT_NE(Application, nullptr);
    Application->SetHandle(0x100);
    SetAppHandle_50F165E61988(0x201);
    // This call overwrites what was saved before: the handle it replaces, 0x201, is kept, so the
    // unload does not go back to 0x100.
    SetAppHandle_50F165E61988(0x202);
    EXPECT_EQ(Application->GetHandle(), 0x202u);
    EXPECT_EQ(SavedAppHandle(), 0x201u);

    Talvenor::Stop();
    EXPECT_EQ(Application->GetHandle(), 0x201u);
    Talvenor::Start();
    Application->SetHandle(0);
}

TEST_F(NoHostTest, DetachRestoresTheApplicationAndScreenOnlyForReasonZero) {
    TApplication* Original = Application;
    TScreen* OriginalScreen = Screen;
    ASSERT_EQ(SavedApplication, Original);
    ASSERT_EQ(SavedScreen, OriginalScreen);
    // Both objects live on the stack, so the globals must point elsewhere before the test returns;
    // the unload below puts the originals back.
    TApplication Other;
    TScreen OtherScreen;
    Application = &Other;
    Screen = &OtherScreen;

    DllDetach(1);
    EXPECT_EQ(Application, &Other);
    EXPECT_EQ(Screen, &OtherScreen);

    // Unloading runs the installed handler with reason 0.
    ASSERT_EQ(DllProc, &DllDetach);
    Talvenor::Stop();
    EXPECT_EQ(Application, Original);
    EXPECT_EQ(Screen, OriginalScreen);
    EXPECT_EQ(DllProc, nullptr);
    Talvenor::Start();
}

TEST_F(HostTest, UnloadReleasesTheRegistryAndForgetsTheServiceHost) {
    ASSERT_TRUE(ServiceLibraryLoaded());
    ASSERT_TRUE(ModuleServiceRegistry());
    // Other owners may hold references too, so the test expects one fewer after the unload, not
    // zero.
    Integer Held = Host->Registry->RefCount();
    Talvenor::Stop();
    EXPECT_EQ(Host->Registry->RefCount(), Held - 1);
    EXPECT_FALSE(ServiceLibraryLoaded());
    EXPECT_THROW(ServiceFactory(), Exception);
    Talvenor::Start();
}

TEST(ModuleDateSettings, ChangeOnlyTheDateAndTimeMembersOfTheLocale) {
    const TFormatSettings& S = ModuleDateSettings();
    TFormatSettings L = GetLocaleFormatSettings();
    EXPECT_EQ(S.DateSeparator, '-');
    EXPECT_EQ(S.TimeSeparator, ':');
    EXPECT_EQ(S.ShortDateFormat, "yyyy-m-d");
    EXPECT_EQ(S.LongDateFormat, "yyyy-mm-dd");
    EXPECT_EQ(S.ShortTimeFormat, "hh:nn:ss");
    EXPECT_EQ(S.TimeAMString, "");
    EXPECT_EQ(S.TimePMString, "");
    EXPECT_EQ(S.DecimalSeparator, L.DecimalSeparator);
    // The long time format stays the locale's, although the short one is replaced.
    EXPECT_EQ(S.LongTimeFormat, L.LongTimeFormat);
    EXPECT_EQ(S.LongMonthNames[0], L.LongMonthNames[0]);
    // The shared settings stay as they were.
    EXPECT_NE(FormatSettings.ShortDateFormat, "yyyy-m-d");
}

}  // namespace
