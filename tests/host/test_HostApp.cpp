// The host application end to end: the real module in the real host on a fresh
// database, every menu function clicked, a restart that keeps what was stored, and
// starts and stops in any order.
#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>

#include "Clock.h"
#include "DateTime.h"
#include "Display.h"
#include "HostE2E.h"
#include "MenuTable.h"
#include "ReportRows.h"
#include "ServiceHost.h"

namespace {

using HostAppE2E = HostE2E;

TEST_F(HostAppE2E, EveryMenuFunctionOpensOrSaysWhyAndARestartKeepsTheRecords) {
    ASSERT_NE(Frame(), nullptr);
    ASSERT_EQ(Frame()->GetFunctionCount(), static_cast<int>(MenuTable().size()));
    auto Company = SeedCompany(CreditCode("91350200MA0000101"), "厦门鹭岛电子股份有限公司");
    ASSERT_TRUE(Company);
    auto Row = SeedRow(Company.get(), "1000.00");
    const String DeclareId = Row->GetDeclareID();
    ASSERT_FALSE(DeclareId.empty());
    SeedLine(Row.get(), "王伟", "110105199001010011", "1000.00");
    SeedSummary(CreditCode("91350200MA0000101"), "厦门鹭岛电子股份有限公司", kE2EXiamen, "1000.00");

    for (const TMenuFunction& F : MenuTable()) {
        SCOPED_TRACE(F.Caption);
        bool Present = dlsym(App().Library(), F.Export) != nullptr;
        if (Present && F.Detail) QueueAnswer(0);  // the seeded row
        TCustomForm* Page = OpenFunction(F.Caption);
        UI().ClearAnswers();
        if (Present) {
            EXPECT_NE(Page, nullptr);
            EXPECT_EQ(Frame()->GetPageFuncCode(Frame()->GetActivePage()), F.Code);
        } else {
            EXPECT_EQ(Page, nullptr);
            EXPECT_EQ(Frame()->GetNotice(), String("「") + F.Caption + "」的办理页面尚未提供");
        }
        EXPECT_EQ(Frame()->GetChosenFunction(), Frame()->FindFunction(F.Caption));
    }
    EXPECT_TRUE(Unanswered.empty()) << Unanswered.front();
    Shot("host-app-every-function");

    Restart();
    ASSERT_TRUE(App().Started());
    ASSERT_NE(Frame(), nullptr);
    EXPECT_EQ(Frame()->GetPageCount(), 0);
    String Period;
    Settings().GetCurrentPeriod(Period);
    EXPECT_EQ(Period, kE2EPeriod);
    std::vector<TDetailRow> Rows = PeriodReportRows(*App().Services());
    ASSERT_EQ(Rows.size(), 1u);
    EXPECT_EQ(Rows[0].DeclareId, DeclareId);
    EXPECT_NE(Rows[0].Caption.find("厦门鹭岛电子股份有限公司"), String::npos) << Rows[0].Caption;
    EXPECT_FALSE(Rows[0].Sent);
}

TEST_F(HostAppE2E, StartAndStopInAnyOrderAndTwice) {
    App().Start();  // runs already: nothing happens
    Tfrm_MainFrame* First = Frame();
    EXPECT_EQ(Frame(), First);
    App().Stop();
    App().Stop();
    EXPECT_FALSE(App().Started());
    EXPECT_EQ(Frame(), nullptr);
    EXPECT_EQ(App().UI(), nullptr);
    EXPECT_EQ(App().Library(), nullptr);
    EXPECT_THROW(App().Managers(), Exception);
    EXPECT_EQ(Screen->GetFormCount(), 0);
    // The application gets back the handle it had (none here), never the host's window
    // that is gone: the next forms are made under it.
    EXPECT_TRUE(Application->GetHandle() == 0 || IsWindow(Application->GetHandle()));
    Restart();
    EXPECT_TRUE(App().Started());
    EXPECT_NE(App().Library(), nullptr);
    EXPECT_EQ(App().ServiceClassProbe(), "nil: TalvenorService服务不存在或尚未注册！");
}

// A start that fails takes down what it had brought up: the next host starts.
TEST_F(HostAppE2E, AFailedStartLeavesNothingBehind) {
    App().Stop();
    struct TCase {
        const char* What;
        THostAppOptions Options;
        const char* Error;
    };
    THostAppOptions NoModule = App().Options();
    NoModule.LibPath = App().DataFolder() + "/missing/libTalvenor.so";
    THostAppOptions BadPeriod = App().Options();
    BadPeriod.Period = "2024-13";
    for (const TCase& C : {TCase{"no module", NoModule, "cannot load "}, TCase{"bad period", BadPeriod, ""}}) {
        SCOPED_TRACE(C.What);
        THostApp Other(C.Options);
        try {
            Other.Start();
            ADD_FAILURE() << "started";
        } catch (const Exception& E) {
            EXPECT_NE(String(E.what()).find(C.Error), String::npos) << E.what();
        }
        EXPECT_FALSE(Other.Started());
        EXPECT_EQ(Other.MainFrame(), nullptr);
        EXPECT_EQ(Screen->GetFormCount(), 0);
        Other.Stop();
    }
    Restart();
    EXPECT_TRUE(App().Started());
    EXPECT_NE(Frame(), nullptr);
}

// Nobody could close a window that never opened: the host makes the scripted run on
// the manual clock, and its clock goes back with it.
TEST_F(HostAppE2E, AWindowThatDoesNotOpenLeavesAHeadlessHostOnTheManualClock) {
    // Nobody answers the scripted run: the summary page must have its rows.
    SeedSummary(CreditCode("91350200MA0000101"), "厦门鹭岛电子股份有限公司", kE2EXiamen, "1000.00");
    App().Stop();
    Clock::UseReal();
    const char* Old = std::getenv("SDL_VIDEODRIVER");
    const String Saved = Old ? Old : "";
    ::setenv("SDL_VIDEODRIVER", "no-such-driver", 1);
    THostAppOptions O = App().Options();
    O.Headless = false;
    O.ManualClock = false;
    {
        THostApp Other(O);
        Other.Start();
        ASSERT_NE(Other.Display(), nullptr);
        EXPECT_EQ(Other.Display()->Kind(), DisplayKind::Headless);
        EXPECT_TRUE(Clock::IsManual());
        EXPECT_EQ(Other.Run(), 0);
        EXPECT_TRUE(std::filesystem::exists(O.ScreenshotDir + "/main-window.png"));
        Other.Stop();
        EXPECT_FALSE(Clock::IsManual());
    }
    Old ? ::setenv("SDL_VIDEODRIVER", Saved.c_str(), 1) : ::unsetenv("SDL_VIDEODRIVER");
    Clock::UseManual(1000, EncodeDate(2024, 6, 15) + 0.5);
    Restart();
    EXPECT_TRUE(App().Started());
}

}  // namespace
