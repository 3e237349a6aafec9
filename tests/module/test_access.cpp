// Service access: the accessor template, its logged and raised failures, the global
// access getters, the parameter-object makers and the trace and error log.
#include <functional>
#include <stdexcept>

#include "ModuleFixture.h"
#include "f_CodeDictIntf.h"
#include "f_CommonIntf.h"
#include "f_DebugIntf.h"
#include "f_MenuMgrIntf.h"
#include "f_OnlineHelpIntf.h"
#include "f_UIIntf.h"
#include "f_ZDGXHLDeclareIntf.h"
#include "f_ZDGXHLQYXXIntf.h"
#include "f_ZDGXHLTaxHZMgrIntf.h"
#include "f_ZDGXHLTaxMgrIntf.h"

using namespace fakes;

namespace {

// The fake factory records its calls with the GUID in this form, and the tests compare whole call
// lists.
const String MenuGuid = "{A2FFA8D3-1399-48B4-BE4B-E17E584261FB}";

TEST_F(HostTest, AccessorReturnsARegisteredSingletonWithoutCreatingOne) {
    IntfPtr<TFakeMenuManager> Existing(New<TFakeMenuManager>());
    Host->Factory->AddSingleton(IMenuManager::IID, Existing.get());

    IntfPtr<IMenuManager> M = MenuManager();
    EXPECT_EQ(M.get(), static_cast<IMenuManager*>(Existing.get()));
    // The order is part of the check: the service is looked up, nothing is created or registered,
    // and only then does the factory learn the address of the accessor's cache.
    EXPECT_EQ(FactoryCalls(), (std::vector<String>{"FindService " + MenuGuid, "FindService " + MenuGuid,
                                                    "HasCacheRef", "AddCacheRef"}));
    // The cache holds no reference of its own: the factory's and ours only.
    EXPECT_EQ(Existing->RefCount(), 3);
}

TEST_F(HostTest, AccessorCreatesRegistersAndCachesOnFirstUseOnly) {
    int Created = 0;
    Host->Factory->AddCreator<IMenuManager>([&] {
        ++Created;
        return IntfPtr<IInterface>(static_cast<IMenuManager*>(New<TFakeMenuManager>()));
    });

    IntfPtr<IMenuManager> First = MenuManager();
    ASSERT_TRUE(First);
    // When the lookup finds nothing, the accessor creates the service and registers it with the
    // factory before it caches it, so that later callers share the same object.
    EXPECT_EQ(FactoryCalls(), (std::vector<String>{"FindService " + MenuGuid, "CreateService " + MenuGuid,
                                                    "RegisterService " + MenuGuid, "HasCacheRef", "AddCacheRef"}));
    // Emptied so that the next check sees only what the second call does.
    FactoryCalls().clear();

    // Cached: the factory is not asked again.
    EXPECT_EQ(MenuManager().get(), First.get());
    EXPECT_TRUE(FactoryCalls().empty());
    EXPECT_EQ(Created, 1);

    // The factory frees the service and clears the cache; the next call makes a new one.
    First = nullptr;
    // The factory reaches the cached pointer through the address it was given. Without that the
    // accessor would go on returning an object that has been destroyed.
    Host->Factory->FreeService(IMenuManager::IID);
    IntfPtr<IMenuManager> Again = MenuManager();
    ASSERT_TRUE(Again);
    EXPECT_EQ(Created, 2);
    // The cache address is known already and is not added twice.
    EXPECT_EQ(Host->Factory->CountCalls("HasCacheRef"), 1u);
    EXPECT_EQ(Host->Factory->CountCalls("AddCacheRef"), 0u);
    EXPECT_EQ(Host->Factory->CacheRefs.size(), 1u);
}

TEST_F(HostTest, ACacheTheFactoryCouldNotRegisterIsNotKept) {
    Host->Factory->AddCreator<IMenuManager>(
        [] { return IntfPtr<IInterface>(static_cast<IMenuManager*>(New<TFakeMenuManager>())); });
    // Makes the registration of the cache address fail after the service itself has been created
    // and registered.
    Host->Factory->CacheRefThrows = TThrow::Exception;
    // Nil is given although the service exists: a cache unknown to the factory would not be
    // cleared when the service is freed, and would then point at a dead object.
    EXPECT_FALSE(MenuManager());
    EXPECT_EQ(DebugCalls(), std::vector<String>{"LogTaggedError [MenuManager]cache registration failure"});

    // The next call asks the factory again, finds the registered service and
    // registers the cache, so that freeing the service clears it.
    Host->Factory->CacheRefThrows = TThrow::None;
    FactoryCalls().clear();
    IntfPtr<IMenuManager> M = MenuManager();
    ASSERT_TRUE(M);
    // No CreateService in the list: the service registered during the failed call is found and
    // used.
    EXPECT_EQ(FactoryCalls(), (std::vector<String>{"FindService " + MenuGuid, "FindService " + MenuGuid,
                                                    "HasCacheRef", "AddCacheRef"}));
    M = nullptr;
    Host->Factory->FreeService(IMenuManager::IID);
    FactoryCalls().clear();
    EXPECT_TRUE(MenuManager());
    // A new creation shows that the cache was really cleared; a stale one would have answered
    // without asking the factory.
    EXPECT_EQ(Host->Factory->CountCalls("CreateService"), 1u);
}

struct TAccessorCase {
    const char* Name;
    // Each accessor returns a different interface type, so the lambdas reduce the results to a
    // bool to fit one table.
    std::function<bool()> CallGivesNil;  // logged accessors
    const char* Expected;                // the whole log line
};

TEST_F(HostTest, LoggedAccessorsWriteTheirTagAndFailureTextAndGiveNil) {
    // The expected lines follow the module as it is, shared wording included. Two accessors log
    // under the tag DataTransManager and differ only in their text, while ZDGXHLQYXXMgr and
    // ZDGXHLTaxHZMgr share a text and differ only in their tag.
    const TAccessorCase Cases[] = {
        {"OnlineHelpMgr", [] { return !OnlineHelpMgr(); }, "LogTaggedError [OnlineHelpMgr]创建在线帮助管理接口失败！"},
        {"ZDGXHLQYXXMgr", [] { return !ZDGXHLQYXXMgr(); }, "LogTaggedError [ZDGXHLQYXXMgr]创建工具箱系统管理接口失败！"},
        {"MenuManager", [] { return !MenuManager(); }, "LogTaggedError [MenuManager]创建代理版管理接口失败！"},
        {"ZDGXHLTaxMgr", [] { return !ZDGXHLTaxMgr(); },
         "LogTaggedError [DataTransManager]创建中登股息红利明细管理接口失败！"},
        {"ZDGXHLDeclareInfoMgr", [] { return !ZDGXHLDeclareInfoMgr(); },
         "LogTaggedError [DataTransManager]创建中登股息红利申报信息管理接口失败！"},
        {"ZDGXHLTaxHZMgr", [] { return !ZDGXHLTaxHZMgr(); }, "LogTaggedError [ZDGXHLTaxHZMgr]创建工具箱系统管理接口失败！"},
    };
    for (const auto& C : Cases) {
        // Each case starts with an empty list, so the comparison also proves that exactly one line
        // is written.
        DebugCalls().clear();
        EXPECT_TRUE(C.CallGivesNil()) << C.Name;
        EXPECT_EQ(DebugCalls(), std::vector<String>{C.Expected}) << C.Name;
    }
    EXPECT_EQ(Host->Factory->CountCalls("RegisterService"), 0u);
}

TEST_F(HostTest, RaisingAccessorsPassTheFailureTextToTheCaller) {
    // UIService gives the text of GlobalAccess because it gets its service through that one and
    // fails where it fails.
    const std::pair<std::function<void()>, const char*> Cases[] = {
        {[] { GlobalAccess(); }, "创建全局访问接口失败！"},
        {[] { CodeDict(); }, "创建编码字典访问接口失败！"},
        {[] { UIService(); }, "创建全局访问接口失败！"},
        {[] { CertTypeDict(); }, "创建编码字典访问接口失败！"},
    };
    for (const auto& [Call, Text] : Cases) {
        try {
            Call();
            ADD_FAILURE() << "no exception for " << Text;
        } catch (Exception& E) {
            EXPECT_EQ(E.Message, Text);
        }
    }
    // These accessors leave the report to the caller: the text travels in the exception and
    // nothing is logged.
    EXPECT_TRUE(DebugCalls().empty());
}

TEST_F(HostTest, ASingletonOfTheWrongKindIsACastFailure) {
    // Registered under IMenuManager's GUID, but a print-info object.
    IntfPtr<TFakePrintInfo> Wrong(New<TFakePrintInfo>());
    Host->Factory->AddSingleton(IMenuManager::IID, Wrong.get());
    Host->Factory->AddSingleton(IGlobalAccess::IID, Wrong.get());

    EXPECT_FALSE(MenuManager());
    ASSERT_EQ(DebugCalls().size(), 1u);
    // A search from position 0 is a test for the prefix. Only the tag is pinned; the rest of the
    // line is left open.
    EXPECT_EQ(DebugCalls()[0].rfind("LogTaggedError [MenuManager]", 0), 0u) << DebugCalls()[0];
    // The object was found, so the caller sees the cast error itself and not the general failure
    // text of the test above.
    EXPECT_THROW(GlobalAccess(), EIntfCastError);
}

TEST_F(HostTest, GettersGoThroughTheGlobalAccessService) {
    IntfPtr<TFakeGlobalAccess> GA(New<TFakeGlobalAccess>());
    GA->UI = IntfPtr<TFakeUIService>(New<TFakeUIService>());
    Host->Factory->AddSingleton(IGlobalAccess::IID, static_cast<IGlobalAccess*>(GA.get()));

    EXPECT_EQ(UIService().get(), static_cast<IUIService*>(GA->UI.get()));
    // The fake has no such service set. A nil from the getter is passed on and is no failure.
    EXPECT_FALSE(BaseFuncs());
    EXPECT_FALSE(ContextService());
    GA->Context = IntfPtr<IContextService>(New<TFakeContextService>());
    // Nil a moment ago and set now: the getter asks the global access service again and does not
    // remember the earlier nil.
    EXPECT_TRUE(ContextService());
    // ContextService gives nil also when the host's getter fails, of any kind.
    GA->ContextThrows = TThrow::Exception;
    EXPECT_FALSE(ContextService());
    // Stands for a thrown value outside the Exception family, which needs a handler of its own in
    // the getter.
    GA->ContextThrows = TThrow::Other;
    EXPECT_FALSE(ContextService());
}

TEST_F(HostTest, ImportAndExportInfosAreNewOnEveryCall) {
    Host->Factory->AddCreator<IImportInfo>(
        [] { return IntfPtr<IInterface>(static_cast<IImportInfo*>(New<TFakeImportInfo>())); });
    IntfPtr<IImportInfo> A = NewImportInfo();
    IntfPtr<IImportInfo> B = NewImportInfo();
    ASSERT_TRUE(A);
    ASSERT_TRUE(B);
    // Both objects are alive here, so different addresses do prove two objects; a freed one could
    // have had its address used again.
    EXPECT_NE(A.get(), B.get());
    EXPECT_EQ(Host->Factory->CountCalls("CreateService {56B7423F-4B0F-4D90-98AF-FC5B2749739E}"), 2u);
    // Registering would turn these parameter objects into shared services, and two callers would
    // write into the same one.
    EXPECT_EQ(Host->Factory->CountCalls("RegisterService"), 0u);
    // No creator: nil, nothing raised.
    EXPECT_FALSE(NewExportInfo());
}

TEST_F(HostTest, ErrorAndPrintInfosComeFromNamedHostProceduresLookedUpOnce) {
    EXPECT_FALSE(NewErrorInfo());
    EXPECT_FALSE(NewErrorInfo());
    // A missing procedure is looked up again on the next call.
    EXPECT_EQ(Host->Factory->CountCalls("GetProcByName NewErrorInfo"), 2u);

    // The procedure is stored as a bare address and called through it, so its signature has to
    // match what the module expects.
    Host->Factory->Procs["NewErrorInfo"] = reinterpret_cast<void*>(&NewFakeResultInfoProc);
    Host->Factory->Procs["NewPrintInfo"] = reinterpret_cast<void*>(&NewFakePrintInfoProc);
    IntfPtr<IResultInfo> R1 = NewErrorInfo();
    IntfPtr<IResultInfo> R2 = NewErrorInfo();
    ASSERT_TRUE(R1);
    EXPECT_NE(R1.get(), R2.get());
    // Two misses and one hit make three: R2 was made through the procedure address kept from R1,
    // without another lookup.
    EXPECT_EQ(Host->Factory->CountCalls("GetProcByName NewErrorInfo"), 3u);
    EXPECT_TRUE(NewPrintInfo());
}

TEST_F(NoHostTest, WithoutServiceHostLoggedAccessorsGiveNilAndTheOthersRaise) {
    EXPECT_FALSE(OnlineHelpMgr());
    EXPECT_FALSE(MenuManager());
    EXPECT_THROW(UIService(), Exception);
    EXPECT_THROW(GlobalAccess(), Exception);
    // Without a host this raises, whereas a host that merely lacks the creator gives nil, as
    // NewExportInfo does above.
    EXPECT_THROW(NewImportInfo(), Exception);
    EXPECT_THROW(NewErrorInfo(), Exception);
    // Nil here too, because this getter swallows the failure that GlobalAccess raises.
    EXPECT_FALSE(ContextService());
    // Logging does nothing and fails nothing.
    LogError("[X]y", "", 0);
    TraceEnter("A.B", "");
    DebugStartSession();
}

// ---------------------------------------------------------------------------

TEST_F(HostTest, LogErrorRoutesByTheOpeningBracket) {
    // Only a bracket as the very first character marks a tagged error. A leading space or an empty
    // text goes to the plain LogError, and the space is kept.
    LogError("[Tfrm_X.Y]boom", "", 0);
    LogError(" [Tfrm_X.Y]boom", "", 0);
    LogError("", "", 0);
    EXPECT_EQ(DebugCalls(), (std::vector<String>{"LogTaggedError [Tfrm_X.Y]boom", "LogError  [Tfrm_X.Y]boom",
                                                  "LogError "}));
}

TEST_F(HostTest, TracingOffMakesNoCallBeyondIsTracingButErrorsAreStillWritten) {
    Host->Debugger->Tracing = false;
    TraceEnter("T.M", "");
    TraceExit("T.M", "");
    DebugStartSession();
    DebugBeginFunction("F01", "", 0);
    LogError("[T.M]x", "", 0);
    // Four trace calls ask once each and stop there; the error line is written without asking.
    EXPECT_EQ(DebugCalls(), (std::vector<String>{"IsTracing", "IsTracing", "IsTracing", "IsTracing",
                                                  "LogTaggedError [T.M]x"}));

    DebugCalls().clear();
    Host->Debugger->Tracing = true;
    {
        // Enters when constructed and leaves at the end of the inner block, so the exit is
        // recorded before BeginFunction. Each end asks for the tracing state itself.
        TTraceScope Scope("T.M");
    }
    DebugBeginFunction("F01", "", 0);
    EXPECT_EQ(DebugCalls(), (std::vector<String>{"IsTracing", "EnterMethod T.M", "IsTracing", "ExitMethod T.M",
                                                  "IsTracing", "BeginFunction F01"}));
}

TEST_F(HostTest, AFailingLoggerNeverEscapes) {
    // Both kinds are needed, since a handler for Exception alone would let the other one through.
    for (TThrow Kind : {TThrow::Exception, TThrow::Other}) {
        Host->Debugger->Throws = Kind;
        EXPECT_NO_THROW(LogError("[A]b", "", 0));
        EXPECT_NO_THROW(LogError("plain", "", 0));
        EXPECT_NO_THROW(TraceEnter("A", ""));
        EXPECT_NO_THROW(TraceExit("A", ""));
        EXPECT_NO_THROW(DebugStartSession());
        EXPECT_NO_THROW(DebugBeginFunction("F", "", 0));
        // A logged accessor's failure is then swallowed with it.
        EXPECT_FALSE(MenuManager());
    }
}

TEST_F(HostTest, LogExceptionsWritesOneTaggedLineForEveryKindOfFailure) {
    // True means that the callback returned normally. Nothing is logged then, which is why five
    // calls leave four lines.
    EXPECT_TRUE(LogExceptions("ShowX", [] {}));
    EXPECT_FALSE(LogExceptions("ShowX", [] { throw EConvertError("bad"); }));
    EXPECT_FALSE(LogExceptions("Tfrm_X.Y", [] { throw std::runtime_error("std"); }));
    // A thrown int carries no message, so a fixed text takes its place.
    EXPECT_FALSE(LogExceptions("Tfrm_X.Y", [] { throw 42; }));
    // The logger now fails as well. The result is still false, and the line appears in the list
    // because the fake records a call before it throws.
    Host->Debugger->Throws = TThrow::Other;
    EXPECT_FALSE(LogExceptions("ShowX", [] { throw Exception("lost"); }));
    EXPECT_EQ(DebugCalls(), (std::vector<String>{"LogTaggedError [ShowX]bad", "LogTaggedError [Tfrm_X.Y]std",
                                                  "LogTaggedError [Tfrm_X.Y]未知错误", "LogTaggedError [ShowX]lost"}));
}

}  // namespace
