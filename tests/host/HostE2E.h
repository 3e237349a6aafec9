// The end-to-end kit: an end-to-end test of a screen starts from here. HostE2E starts
// the real host application (THostApp) with the real libTalvenor.so on a fresh
// database in the build folder, headless, on the manual clock at 2024-06-15 noon, in
// the period 202405, with three authorities (Xiamen, Shanghai, the Stock Connect one).
// Everything goes the way a user's input goes: clicks and text through
// platform/win/Input.h, host dialogs answered from the UI service's queue, the module's
// own modal forms by queued clicks. Each test loads the module afresh and unloads it
// at its end, so tests do not depend on one another or on their order.
//
// - OpenFunction(caption): clicks the function on the menu strip; the page it opened
//   (or activated), nil when none (the notice tells why). OpenFunction(caption, ms)
//   lets only ms pass after the click, for tests that count the time.
// - Pump(), Advance(ms), LetTimersRun(): move the application and the clock on; Advance
//   in steps of 100 ms, so that every timer fires in each of its periods.
// - QueueAnswer(n): the next host dialog's answer; Unanswered lists the texts of host
//   dialogs that found no answer (they gave their closing answer); Dialogs() the host
//   dialogs shown since its last call, Texts(dialogs) them as one text for a message.
// - QueueClick(form, control): clicks a control of a modal form once it shows.
// - ActiveForm(), FindControl(name or class), Click(control), Click(control, x, y) at a
//   point of the control, TypeText(control, text).
// - Shot(name): the desktop as <build>/samples/<name>.png (the path).
// - Restart(): stops and starts the host on the same database (the module reloaded).
// - SeedCompany, SeedStockConnectCompany, SeedRow, SeedLine, SeedDeclaration: records
//   through the host's real managers.
// - SeedBureauSummary: a row of the month's summary at the authority; SeedSummary also
//   downloads the month's summary, so that the summary page has rows and asks nothing;
//   SummaryStates the states of its declarations.
// - FormWith(component), WhenShown(component, step): the form holding a component of
//   that name; a step run in the modal loop once that form shows (for the module's own
//   dialogs: typing, picking, saving as a user does).
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "Currency.h"
#include "HostApp.h"
#include "HostUIServices.h"
#include "MainFrame.h"
#include "Seed.h"
#include "TestKit.h"

inline const char* const kE2EXiamen = "国家税务总局厦门市税务局";
inline const char* const kE2EShanghai = "国家税务总局上海市税务局";
inline const char* const kE2EStockConnect = "国家税务总局上海市税务局第三税务分局";
inline const char* const kE2EPeriod = "202405";

class HostE2E : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    THostApp& App() { return *FApp; }
    Tfrm_MainFrame* Frame() { return FApp->MainFrame(); }
    TUIService& UI() { return *FApp->UI(); }
    THostManagers& Managers() { return FApp->Managers(); }
    THostSettings& Settings() { return FApp->Settings(); }

    void Pump() { FApp->Settle(); }
    void Advance(uint64_t Ms);
    void LetTimersRun() { FApp->LetTimersRun(); }

    void QueueAnswer(Integer Answer) { UI().QueueAnswer(Answer); }
    std::vector<THostDialogRecord> Dialogs();
    static String Texts(const std::vector<THostDialogRecord>& Dialogs);
    static void QueueClick(const String& FormName, const String& ControlName);
    // The newest form holding a component named Component, a modal one first; nil when none.
    static TCustomForm* FormWith(const String& Component);
    // Queues Step for the modal loops to come: it runs once, as soon as a form holding
    // Component shows (a test fails when none shows within a few hundred turns).
    static void WhenShown(const String& Component, std::function<void(TCustomForm*)> Step);

    // Clicks the menu function of that caption and lets its timers run.
    TCustomForm* OpenFunction(const String& Caption);
    TCustomForm* OpenFunction(const String& Caption, uint64_t Ms);
    // The modal form on top, else the active page, else nil.
    static TCustomForm* ActiveForm();
    // A control named Name, else the first of class Name, inside the active form.
    static TControl* FindControl(const String& Name);
    static TControl* FindControl(TComponent* Inside, const String& Name);
    // A click in the middle of the control, then Pump.
    void Click(TControl* C);
    void Click(TControl* C, int X, int Y);
    // Clicks the control (focus) and types Text into it.
    void TypeText(TControl* C, const String& Text);
    String Shot(const String& Name);

    void Restart();

    // Records through the host's real managers (host/store/Seed.h); what they refuse
    // raises with their reason.
    // A company in the register, downloaded from its one registration at Authority.
    // Id: a valid credit code (CreditCode of 17 characters).
    IntfPtr<IZDGXHLQYXXItem> SeedCompany(const String& Id, const String& Name, const String& Authority = kE2EXiamen);
    // A Stock Connect company, kept by name.
    IntfPtr<IZDGXHLQYXXItem> SeedStockConnectCompany(const String& Name);
    // A saved report row of the period for the company, with the tax worked out.
    IntfPtr<IZDGXHLTaxSummaryItem> SeedRow(IZDGXHLQYXXItem* Company, const char* Income, const char* Free = "0");
    // A saved shareholder line of the row (resident identity card).
    IntfPtr<IZDGXHLTaxDetailItem> SeedLine(IZDGXHLTaxSummaryItem* Row, const String& Name, const String& Id,
                                           const char* Income);
    // The declarations of the rows brought to Step (the manual clock moves past the
    // feedback wait where an answer is needed).
    std::vector<IntfPtr<IZDGXHLDeclareInfo>> SeedDeclaration(const std::vector<IZDGXHLTaxSummaryItem*>& Rows,
                                                             seed::TDeclareStep Step);
    void SeedBureauSummary(const String& Id, const String& Name, const String& Authority, const char* Income);
    void SeedSummary(const String& Id, const String& Name, const String& Authority, const char* Income);
    static String CreditCode(const String& First17);
    // The states of the month's summary declarations, as the manager holds them.
    std::vector<Integer> SummaryStates();

    std::vector<String> Unanswered;

private:
    void StartHost();
    TCustomForm* OpenFunctionThen(const String& Caption, const std::function<void()>& Settle);

    std::unique_ptr<ScratchFolder> FFolder;
    size_t FSeen = 0;
    std::unique_ptr<THostApp> FApp;
};
