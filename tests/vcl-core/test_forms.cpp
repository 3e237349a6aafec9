// Forms: creation orders, modal showing answered by queued scripts, close actions,
// key preview, focus order, clicks on controls without windows, exceptions in
// handlers, timers.
#include <string>
#include <vector>

#include "Input.h"
#include "Menus.h"
#include "VclCoreTest.h"

namespace {

// The log that TOrderForm writes from its constructor, its handlers and its destructor. It lives
// outside the form because the last entry is made while the form is being destroyed. It also
// outlives each test, so a test that compares it has to clear it first.
std::vector<std::string> Trace;

// A focusable windowed control (the stand-in for an edit box).
class TFocusBox : public TCustomControl {
public:
    // The tab stop lets Tab and form activation find the box. The size gives it an area to click:
    // ActivationMovesBetweenForms presses at (5, 5) inside it.
    explicit TFocusBox(TComponent* AOwner) : TCustomControl(AOwner) {
        SetTabStop(true);
        SetBounds(0, 0, 80, 24);
    }

protected:
    // Takes the focus before the inherited handling, so a click moves the focus as it would in an
    // edit box.
    void WMLButtonDown(TMessage& Message) override {
        SetFocus();
        TCustomControl::WMLButtonDown(Message);
    }
};

class TFlatButton : public TGraphicControl {
public:
    // Without a window it has no handle that could hold the focus. The default size matters to
    // tests that set no bounds of their own, since CentreOnScreen derives the click point from it.
    explicit TFlatButton(TComponent* AOwner) : TGraphicControl(AOwner) { SetBounds(0, 0, 60, 20); }
};

// A form that records the order of its construction steps.
class TOrderForm : public TForm {
public:
    // The base constructor has already finished when the order flag is set, so the flag can only
    // steer steps that come after this body. That is why "layout" leads the trace in both orders.
    TOrderForm(TComponent* AOwner, bool OldOrder) : TForm(AOwner) {
        SetOldCreateOrder(OldOrder);
        OnCreate = TNotifyEvent(this, &TOrderForm::FormCreate);
        OnDestroy = TNotifyEvent(this, &TOrderForm::FormDestroy);
        // Owned by the form and also parented to it. Ownership is what frees the box, so the
        // destructor has nothing to delete.
        Box = New<TFocusBox>(this);
        Box->SetParent(this);
        Trace.push_back("layout");
    }
    // Logs before the members go. An "OnDestroy" entry after this one would mean the handler ran
    // on a half-destroyed form.
    ~TOrderForm() override { Trace.push_back("destructor"); }
    TFocusBox* Box;
    // Its text is part of the OnCreate and OnDestroy entries, so the trace also shows that the
    // derived members were alive at both moments.
    std::string Field = "field";

protected:
    // The step whose place the order flag changes: before OnCreate when the flag is false, after
    // it when true.
    void InitializeForm() override { Trace.push_back("own work"); }
    void FormCreate(TObject*) { Trace.push_back("OnCreate " + Field); }
    // The form's fields and components are still whole when OnDestroy runs.
    void FormDestroy(TObject*) { Trace.push_back("OnDestroy " + Field + (Box->GetParent() == this ? " box" : "")); }
};

class TSelfFreeing : public TForm {
public:
    // Each close asks for caFree. The form is then not deleted inside Close but by a posted
    // release, which runs at the next Pump.
    explicit TSelfFreeing(TComponent* O) : TForm(O) {
        OnClose = TCloseEvent([](TObject*, TCloseAction& A) { A = caFree; });
    }
    ~TSelfFreeing() override { ++Count; }
    // Counts destroyed instances, not live ones. Being static it keeps its value between tests, so
    // a test sets it to zero before use.
    static inline int Count = 0;
};

// Asks for the handle only when the control already has a window; otherwise the answer is 0,
// meaning no window.
HWND FocusOf(TWinControl* C) { return C->HandleAllocated() ? C->GetHandle() : 0; }

// Works for controls with and without windows, since it needs only the size and the conversion. A
// 60 by 20 button gives client point (30, 10).
TPoint CentreOnScreen(TControl* C) { return C->ClientToScreen(Point(C->GetWidth() / 2, C->GetHeight() / 2)); }

}  // namespace

class FormsTest : public VclCoreTest {
protected:
    // The form has no owner, so the caller must Free it. Pump handles the messages caused by
    // showing before the test takes its first step.
    TForm* MakeShownForm(int X = 100, int Y = 100) {
        auto* f = New<TForm>(nullptr);
        f->SetBounds(X, Y, 300, 200);
        f->Show();
        Pump();
        return f;
    }
};

TEST_F(FormsTest, CreationOrders) {
    struct Case {
        bool old;
        std::vector<std::string> expect;
    } cases[] = {
        {false, {"layout", "own work", "OnCreate field", "OnDestroy field box", "destructor"}},
        {true, {"layout", "OnCreate field", "own work", "OnDestroy field box", "destructor"}},
    };
    // Each case makes and frees a form that is never shown, so every entry comes from construction
    // and destruction alone.
    for (auto& c : cases) {
        Trace.clear();
        auto* f = New<TOrderForm>(nullptr, c.old);
        f->Free();
        // The list is compared right after Free, without a Pump: Free destroys at once, unlike
        // Release.
        EXPECT_EQ(Trace, c.expect) << (c.old ? "old order" : "new order");
    }
}

TEST_F(FormsTest, ExceptionInOnCreateIsReportedAndTheFormStillMade) {
    // The handler is set in the constructor, because OnCreate has already run by the time New
    // returns.
    struct TBadCreate : TForm {
        explicit TBadCreate(TComponent* O) : TForm(O) {
            OnCreate = TNotifyEvent([](TObject*) { throw Exception("create failed"); });
        }
    };
    auto* f = New<TBadCreate>(nullptr);
    // Comparing the whole list demands exactly one report. New still returns a usable form, which
    // the test then has to free.
    EXPECT_EQ(Reported, (std::vector<String>{"create failed"}));
    f->Free();
}

// ShowModal returns only once its form is answered, so each answer must be queued beforehand and
// runs inside the loop it is to end. The script for d1 opens d2, whose script opens d3; the calls
// then return in reverse order.
TEST_F(FormsTest, ShowModalAnsweredByQueuedScriptsThreeDeep) {
    auto* main = MakeShownForm();
    std::vector<std::string> seen;
    TForm* d1 = New<TForm>(nullptr);
    TForm* d2 = New<TForm>(nullptr);
    TForm* d3 = New<TForm>(nullptr);
    // Kept in the outer frame, as the scripts write them through references and the checks read
    // them after all three loops have ended.
    TModalResult r2 = mrNone, r3 = mrNone;
    App->QueueAction([&] {
        seen.push_back("in d1");
        // A modal form disables the others while it is up, so the main window takes no input here.
        EXPECT_FALSE(IsWindowEnabled(main->GetHandle()));
        App->QueueAction([&] {
            seen.push_back("in d2");
            EXPECT_FALSE(IsWindowEnabled(d1->GetHandle()));
            App->QueueAction([&] {
                seen.push_back("in d3");
                // One level for each running loop: d1, d2 and d3 make 3.
                EXPECT_EQ(App->GetModalLevel(), 3);
                // Ends only the innermost loop. Control goes back to the script of d2, just after
                // its d3->ShowModal call.
                d3->SetModalResult(mrYes);
            });
            r3 = d3->ShowModal();
            seen.push_back("d3 closed");
            // Set while d2's own script is still running, so its loop can end only after the
            // script has returned.
            d2->SetModalResult(mrNo);
        });
        r2 = d2->ShowModal();
        seen.push_back("d2 closed");
        // Leaving d2's loop enables d1 again although d1 is still modal itself.
        EXPECT_TRUE(IsWindowEnabled(d1->GetHandle()));
        d1->Close();  // a modal form's Close answers mrCancel
    });
    TModalResult r1 = d1->ShowModal();
    EXPECT_EQ(seen, (std::vector<std::string>{"in d1", "in d2", "in d3", "d3 closed", "d2 closed"}));
    EXPECT_EQ(r3, mrYes);
    EXPECT_EQ(r2, mrNo);
    EXPECT_EQ(r1, mrCancel);
    EXPECT_EQ(App->GetModalLevel(), 0);
    // Closing a modal form hides it and leaves the object alive, so all three dialogs are still
    // freed below.
    EXPECT_FALSE(d1->GetVisible());
    EXPECT_TRUE(IsWindowEnabled(main->GetHandle()));
    d3->Free();
    d2->Free();
    d1->Free();
    main->Free();
}

// With nothing queued, no code could ever set a modal result. The loop notices this and raises,
// and the unwinding must still hide the form and bring the modal level back to 0.
TEST_F(FormsTest, ModalLoopWithoutAnAnswerFailsInsteadOfHanging) {
    auto* d = New<TForm>(nullptr);
    EXPECT_THROW(d->ShowModal(), EInvalidOperation);
    EXPECT_FALSE(d->GetVisible());
    EXPECT_EQ(App->GetModalLevel(), 0);
    d->Free();
}

TEST_F(FormsTest, FreeOnCloseDialogFreedAgainByItsCaller) {
    TSelfFreeing::Count = 0;
    // The caller frees the dialog after ShowModal: freed once, the posted release is void.
    auto* d = New<TSelfFreeing>(nullptr);
    // The lambda holds the variable by reference. That is sound because the action runs inside the
    // ShowModal call below, while d still points to a live form.
    App->QueueAction([&] { d->SetModalResult(mrOk); });
    EXPECT_EQ(d->ShowModal(), mrOk);
    // Freed before any Pump, so the release posted by caFree is still waiting. The Pump must drop
    // it: a second destruction would make the count 2.
    d->Free();
    Pump();
    EXPECT_EQ(TSelfFreeing::Count, 1);

    // Left alone, it frees itself at the next loop turn.
    auto* e = New<TSelfFreeing>(nullptr);
    App->QueueAction([&] { e->SetModalResult(mrCancel); });
    // The form outlives the return of ShowModal, so a caller may still read from it until the next
    // Pump. After that Pump the pointer must not be used.
    e->ShowModal();
    EXPECT_EQ(TSelfFreeing::Count, 1);
    Pump();
    EXPECT_EQ(TSelfFreeing::Count, 2);

    // Released from inside its own modal loop: the loop ends first, then it goes.
    auto* g = New<TSelfFreeing>(nullptr);
    App->QueueAction([&] { g->Release(); });
    // Release sets no modal result, yet the loop cannot outlive its form, so it ends with
    // mrCancel. The count stays at 2 until the Pump after it.
    EXPECT_EQ(g->ShowModal(), mrCancel);
    EXPECT_EQ(TSelfFreeing::Count, 2);
    Pump();
    EXPECT_EQ(TSelfFreeing::Count, 3);

    // A modeless form closed with caFree goes the same way.
    auto* f = New<TSelfFreeing>(nullptr);
    f->Show();
    f->Close();
    // Close has returned but the form still exists, which lets a handler of the form call Close
    // without losing the object under it.
    EXPECT_EQ(TSelfFreeing::Count, 3);
    Pump();
    EXPECT_EQ(TSelfFreeing::Count, 4);
}

TEST_F(FormsTest, CloseQueryAndCloseActions) {
    auto* f = MakeShownForm();
    // Both handlers capture these variables by reference, so the test changes the answer between
    // closes without assigning new handlers.
    bool allow = false;
    TCloseAction action = caHide;
    int closes = 0;
    f->OnCloseQuery = TCloseQueryEvent([&](TObject*, bool& Can) { Can = allow; });
    f->OnClose = TCloseEvent([&](TObject*, TCloseAction& A) {
        ++closes;
        A = action;
    });
    f->Close();
    // A refused query stops the close before OnClose is asked, so the counter does not move.
    EXPECT_EQ(closes, 0);
    EXPECT_TRUE(f->GetVisible());
    allow = true;
    // The query now passes and OnClose runs, but caNone leaves the form as it was.
    action = caNone;
    f->Close();
    EXPECT_EQ(closes, 1);
    EXPECT_TRUE(f->GetVisible());
    action = caMinimize;
    f->Close();
    EXPECT_EQ(f->GetWindowState(), wsMinimized);
    // Hiding keeps the object, so the form is freed by hand below.
    action = caHide;
    f->Close();
    EXPECT_FALSE(f->GetVisible());
    f->Free();
}

TEST_F(FormsTest, F1ThroughKeyPreviewFromAChildControl) {
    auto* f = New<TForm>(nullptr);
    f->SetBounds(100, 100, 300, 200);
    f->SetKeyPreview(true);
    auto* edit = New<TFocusBox>(f);
    edit->SetParent(f);
    std::vector<std::string> keys;
    // Key comes by reference: what the form's handler leaves in it decides whether the control
    // gets the key. The value is logged before it is cleared, so F2 still appears as "form 113".
    f->OnKeyDown = TKeyEvent([&](TObject*, Word& Key, TShiftState) {
        keys.push_back("form " + std::to_string(Key));
        if (Key == VK_F2) Key = 0;  // consumed: the control never sees it
    });
    edit->OnKeyDown = TKeyEvent([&](TObject*, Word& Key, TShiftState) { keys.push_back("edit " + std::to_string(Key)); });
    f->Show();
    edit->SetFocus();
    Pump();
    // An ASSERT, because injected keys go to the focused window and the later checks would mean
    // nothing without it.
    ASSERT_EQ(GetFocus(), edit->GetHandle());
    InjectKeyPress(VK_F1);
    InjectKeyPress(VK_F2);
    Pump();
    // VK_F1 is 112 and VK_F2 is 113. F1 passes from the form to the box; F2 stops at the form.
    EXPECT_EQ(keys, (std::vector<std::string>{"form 112", "edit 112", "form 113"}));

    keys.clear();
    // The form's OnKeyDown stays assigned; only the preview is off, so the key goes straight to
    // the box.
    f->SetKeyPreview(false);
    InjectKeyPress(VK_F1);
    Pump();
    EXPECT_EQ(keys, (std::vector<std::string>{"edit 112"}));
    f->Free();
}

TEST_F(FormsTest, ExitRunsAfterTheFocusMovedThenEnter) {
    auto* f = New<TForm>(nullptr);
    f->SetBounds(100, 100, 300, 200);
    // Box a sits inside the panel and b directly on the form. Moving from a to b therefore leaves
    // two levels and enters one.
    auto* panel = New<TCustomControl>(f);
    panel->SetParent(f);
    panel->SetBounds(0, 0, 150, 100);
    auto* a = New<TFocusBox>(f);
    a->SetParent(panel);
    auto* b = New<TFocusBox>(f);
    b->SetParent(f);
    // Below the panel, which ends at 100, so the two do not overlap.
    b->SetTop(120);
    std::vector<std::string> order;
    HWND focusInExit = 0;
    a->OnExit = TNotifyEvent([&](TObject*) {
        order.push_back("exit a");
        // Taken while the handler runs. It turns out to be b's handle, so an OnExit handler cannot
        // read the focus to learn which control is being left.
        focusInExit = GetFocus();
    });
    panel->OnExit = TNotifyEvent([&](TObject*) { order.push_back("exit panel"); });
    a->OnEnter = TNotifyEvent([&](TObject*) { order.push_back("enter a"); });
    panel->OnEnter = TNotifyEvent([&](TObject*) { order.push_back("enter panel"); });
    b->OnEnter = TNotifyEvent([&](TObject*) { order.push_back("enter b"); });
    f->Show();
    a->SetFocus();
    Pump();
    // Entering runs from the outside in: the container first, then the control.
    EXPECT_EQ(order, (std::vector<std::string>{"enter panel", "enter a"}));
    order.clear();
    b->SetFocus();
    Pump();
    // Leaving runs from the inside out, and the new control's OnEnter comes last. The form gets no
    // entry, as both boxes lie inside it.
    EXPECT_EQ(order, (std::vector<std::string>{"exit a", "exit panel", "enter b"}));
    EXPECT_EQ(focusInExit, b->GetHandle());
    // The form and the screen each keep track of the active control, and both must agree with the
    // window focus.
    EXPECT_EQ(f->GetActiveControl(), b);
    EXPECT_EQ(VclScreen()->GetActiveControl(), b);
    EXPECT_EQ(VclScreen()->GetActiveForm(), f);
    f->Free();
}

TEST_F(FormsTest, ClickOnAGraphicControlLeavesTheFocus) {
    auto* f = New<TForm>(nullptr);
    // Without a border the client area starts at the form's corner. The button's centre is then
    // 100 + 100 + 30 = 230 across and 100 + 100 + 10 = 210 down.
    f->SetBorderStyle(bsNone);
    f->SetBounds(100, 100, 300, 200);
    auto* edit = New<TFocusBox>(f);
    edit->SetParent(f);
    auto* btn = New<TFlatButton>(f);
    btn->SetParent(f);
    btn->SetBounds(100, 100, 60, 20);
    int clicks = 0, exits = 0;
    btn->OnClick = TNotifyEvent([&](TObject*) { ++clicks; });
    edit->OnExit = TNotifyEvent([&](TObject*) { ++exits; });
    f->Show();
    edit->SetFocus();
    Pump();
    ASSERT_EQ(GetFocus(), FocusOf(edit));
    TPoint p = CentreOnScreen(btn);
    InjectClick(p.x, p.y);
    Pump();
    EXPECT_EQ(clicks, 1);
    // The press landed on the form's window, since the button has none, and even so the box kept
    // the focus.
    EXPECT_EQ(exits, 0);
    EXPECT_EQ(GetFocus(), FocusOf(edit));
    // The button captures the mouse while pressed; a capture left behind would send it later
    // clicks meant for others.
    EXPECT_FALSE(btn->GetMouseCapture());
    // Pressed on the button and released outside it: no click.
    InjectMouseDown(p.x, p.y);
    // The release is at (330, 270). The button covers 200 to 260 by 200 to 220, so this is outside
    // it but still on the form.
    InjectMouseUp(p.x + 100, p.y + 60);
    Pump();
    EXPECT_EQ(clicks, 1);
    f->Free();
}

TEST_F(FormsTest, ExceptionInAHandlerIsReportedWhileTheLoopGoesOn) {
    auto* f = New<TForm>(nullptr);
    f->SetBorderStyle(bsNone);
    f->SetBounds(100, 100, 300, 200);
    auto* btn = New<TFlatButton>(f);
    btn->SetParent(f);
    // The exception leaves the handler inside message dispatch. The application has to catch it
    // there, or Pump would throw into the test.
    btn->OnClick = TNotifyEvent([](TObject*) { throw EConvertError("'x' is not a valid integer value"); });
    f->Show();
    Pump();
    TPoint p = CentreOnScreen(btn);
    InjectClick(p.x, p.y);
    bool laterRan = false;
    // Queued after the click, so it can run only if the loop survived the exception.
    App->QueueAction([&] { laterRan = true; });
    Pump();
    EXPECT_EQ(Reported, (std::vector<String>{"'x' is not a valid integer value"}));
    EXPECT_TRUE(laterRan);
    // A queued action that raises is reported the same way; EAbort is silent.
    App->QueueAction([] { throw Exception("from an action"); });
    // Abort raises EAbort, which ends an action without a message. The total stays at 2: one
    // report from the click and one from the action before this.
    App->QueueAction([] { Abort(); });
    Pump();
    EXPECT_EQ(Reported.size(), 2u);
    EXPECT_EQ(Reported.back(), "from an action");
    f->Free();
}

TEST_F(FormsTest, TimerReassignedInsideItsOwnHandler) {
    // A plain component is enough as owner. Freeing it at the end takes the timer along.
    auto* owner = New<TComponent>(nullptr);
    auto* t = New<TTimer>(owner);
    std::vector<std::string> ticks;
    t->SetInterval(20);
    // The first role hands the timer to the second (new interval and handler) from
    // inside its own handler, as the drop shadow does.
    t->SetOnTimer(TNotifyEvent([&, t](TObject*) {
        ticks.push_back("first");
        // Stopped while its settings change, then started again below, so the new interval counts
        // in full from this tick.
        t->SetEnabled(false);
        t->SetInterval(200);
        // Replaces the handler that is running at this moment. The line after it still reads t
        // from the running closure, so the timer has to keep that closure alive until it returns.
        t->SetOnTimer(TNotifyEvent([&, t](TObject*) {
            ticks.push_back("second");
            // Changes the interval without stopping the timer; the next tick comes 5000 after this
            // one.
            t->SetInterval(5000);
        }));
        t->SetEnabled(true);
    }));
    // Checks both sides of the limit: nothing at 19, a tick at 20. The later steps do the same,
    // with ticks at 220 and 5220.
    Advance(19);
    EXPECT_TRUE(ticks.empty());
    Advance(1);
    EXPECT_EQ(ticks, (std::vector<std::string>{"first"}));
    Advance(199);
    EXPECT_EQ(ticks.size(), 1u);
    Advance(1);
    EXPECT_EQ(ticks, (std::vector<std::string>{"first", "second"}));
    Advance(4999);
    EXPECT_EQ(ticks.size(), 2u);
    Advance(1);
    EXPECT_EQ(ticks.size(), 3u);
    // A raising handler is reported and the timer keeps running.
    t->SetOnTimer(TNotifyEvent([](TObject*) { throw Exception("tick failed"); }));
    // The interval is still the 5000 set by the second role, so each step gives one tick and one
    // report.
    Advance(5000);
    Advance(5000);
    EXPECT_EQ(Reported, (std::vector<String>{"tick failed", "tick failed"}));
    owner->Free();  // frees the timer: no tick after this
    // Long enough for two more ticks. A timer still registered after its destruction would run
    // here on freed memory.
    Advance(10000);
}

TEST_F(FormsTest, PositionsCentreOnScreenAndOwner) {
    auto* owner = New<TForm>(nullptr);
    owner->SetBounds(100, 50, 400, 300);
    owner->Show();
    // The form is 200 by 100. Centred on the owner, which is 400 by 300 at (100, 50), it moves in
    // by (400 - 200) / 2 = 100 and (300 - 100) / 2 = 100, giving (200, 150).
    struct Case {
        TPosition pos;
        TComponent* formOwner;
        TPoint expect;
    } cases[] = {
        {poScreenCenter, nullptr, Point((VclScreen()->GetWidth() - 200) / 2, (VclScreen()->GetHeight() - 100) / 2)},
        {poOwnerFormCenter, owner, Point(100 + 100, 50 + 100)},
        {poDesigned, nullptr, Point(7, 9)},
    };
    for (auto& c : cases) {
        auto* f = New<TForm>(c.formOwner);
        // Only poDesigned keeps this corner; the other two positions replace it when the form is
        // shown.
        f->SetBounds(7, 9, 200, 100);
        f->SetPosition(c.pos);
        f->Show();
        EXPECT_EQ(Point(f->GetLeft(), f->GetTop()), c.expect) << c.pos;
        // Freed before its owner, which then no longer lists it and does not free it again.
        f->Free();
    }
    owner->Free();
}

TEST_F(FormsTest, ContextPopupReachesTheControlUnderThePointer) {
    auto* f = New<TForm>(nullptr);
    f->SetBorderStyle(bsNone);
    f->SetBounds(100, 100, 300, 200);
    auto* btn = New<TFlatButton>(f);
    btn->SetParent(f);
    btn->SetBounds(50, 40, 60, 20);
    TPoint got{0, 0};
    btn->OnContextPopup = TContextPopupEvent([&](TObject*, TPoint P, bool& Handled) {
        got = P;
        Handled = true;
    });
    f->Show();
    // The button starts at (50, 40) on a borderless form at (100, 100), so its point (3, 4) is
    // (153, 144) on the screen.
    TPoint screen = btn->ClientToScreen(Point(3, 4));
    // The message carries screen coordinates and goes to the form, because the button has no
    // window. The form must find the button under the point, convert the point for it, and answer
    // 1 since the handler set Handled.
    EXPECT_EQ(f->Perform(WM_CONTEXTMENU, f->GetHandle(), MAKELPARAM(screen.x, screen.y)), 1);
    EXPECT_EQ(got, Point(3, 4));

    // The control forgets a pop-up menu that goes before it.
    auto* menu = New<TPopupMenu>(nullptr);
    btn->SetPopupMenu(menu);
    EXPECT_EQ(btn->GetPopupMenu(), menu);
    // The button only refers to the menu. Without notice of its destruction it would keep a
    // dangling pointer.
    menu->Free();
    EXPECT_EQ(btn->GetPopupMenu(), nullptr);
    f->Free();
}

TEST_F(FormsTest, TabMovesTheFocusInTabOrder) {
    auto* f = New<TForm>(nullptr);
    f->SetBounds(100, 100, 300, 200);
    TFocusBox* boxes[3];
    // Creation order gives tab order 0, 1, 2. The tops are 30 apart and each box is 24 high, so
    // none overlap.
    for (int i = 0; i < 3; ++i) {
        boxes[i] = New<TFocusBox>(f);
        boxes[i]->SetParent(f);
        boxes[i]->SetTop(30 * i);
    }
    boxes[2]->SetTabOrder(0);  // tab order: 2, 0, 1
    // Box 1 keeps its place in the order but is skipped, which leaves a ring of 2 and 0.
    boxes[1]->SetTabStop(false);
    f->Show();
    boxes[2]->SetFocus();
    Pump();
    // Starting at 2, Tab goes to 0, then passes 1 and wraps to 2. Shift+Tab wraps back to 0 and
    // then reaches 2.
    struct Step {
        bool shift;
        int expect;
    } steps[] = {{false, 0}, {false, 2}, {true, 0}, {true, 2}};
    for (auto& s : steps) {
        // Shift goes down before Tab and up after it, so the next step starts with no key held.
        if (s.shift) InjectKeyDown(VK_SHIFT);
        InjectKeyPress(VK_TAB);
        if (s.shift) InjectKeyUp(VK_SHIFT);
        Pump();
        EXPECT_EQ(GetFocus(), boxes[s.expect]->GetHandle()) << s.expect;
    }
    f->Free();
}

TEST_F(FormsTest, RunEndsWhenTheMainFormCloses) {
    // The first form made this way becomes the main form, with the application as its owner.
    auto* main = App->CreateForm<TForm>();
    EXPECT_EQ(App->GetMainForm(), main);
    EXPECT_EQ(main->GetOwner(), App);
    bool shown = false;
    // No Show call appears in this test: Run itself shows the main form.
    main->OnShow = TNotifyEvent([&](TObject*) { shown = true; });
    // Queued first, because Run returns only when the application terminates, which closing the
    // main form brings about.
    App->QueueAction([&] { main->Close(); });
    App->Run();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(App->GetTerminated());
    main->Free();
    // Both links, as owner and as main form, must be dropped when the form is freed early.
    EXPECT_EQ(App->GetMainForm(), nullptr);
}

TEST_F(FormsTest, ScreenGeometryAndForms) {
    TScreenBase* scr = VclScreen();
    EXPECT_EQ(scr->GetWidth(), GetSystemMetrics(SM_CXSCREEN));
    RECT work;
    SystemParametersInfo(SPI_GETWORKAREA, 0, &work, 0);
    EXPECT_EQ(scr->GetWorkAreaRect(), work);
    // The desktop rectangle spans all monitors, so this equality expects a desktop no wider than
    // the primary screen.
    EXPECT_EQ(scr->GetDesktopRect().Width(), scr->GetWidth());
    // Compared as a difference, so forms that already exist do not matter. A form counts from
    // construction, shown or not.
    int before = scr->GetFormCount();
    auto* f = New<TForm>(nullptr);
    EXPECT_EQ(scr->GetFormCount(), before + 1);
    EXPECT_NE(scr->GetCursors(crHandPoint), 0u);
    f->Free();
    EXPECT_EQ(scr->GetFormCount(), before);
}

TEST_F(FormsTest, OwnedFormsRunOnDestroyWhenTheirOwnerGoes) {
    Trace.clear();
    auto* owner = New<TComponent>(nullptr);
    auto* f = New<TOrderForm>(owner, false);
    f->Show();
    Pump();
    // Drops the entries made while the form was built and shown, leaving only those from its
    // destruction.
    Trace.clear();
    // The owner destroys the form without anyone calling Free on it. OnDestroy must still come
    // first, while the box has its parent.
    owner->Free();
    EXPECT_EQ(Trace, (std::vector<std::string>{"OnDestroy field box", "destructor"}));
}

TEST_F(FormsTest, CaptionGoesThroughSetTextToTheWindowAndTextChanged) {
    class TWatch : public TCustomControl {
    public:
        using TCustomControl::TCustomControl;
        int Changes = 0;

    protected:
        // Counts each notice and passes it on, so the control behaves as usual.
        void CMTextChanged(TMessage& M) override {
            ++Changes;
            TCustomControl::CMTextChanged(M);
        }
    };
    auto* f = New<TForm>(nullptr);
    auto* w = New<TWatch>(f);
    w->SetParent(f);
    w->SetCaption("before");  // no window yet
    f->Show();
    char buf[64] = {};
    // Reads the text from the window itself, which shows that the caption stored earlier was
    // handed over when the window was made.
    GetWindowText(w->GetHandle(), buf, sizeof buf);
    EXPECT_STREQ(buf, "before");
    w->SetText("after");
    w->SetText("after");  // unchanged: no notice
    GetWindowText(w->GetHandle(), buf, sizeof buf);
    EXPECT_STREQ(buf, "after");
    EXPECT_EQ(w->GetCaption(), "after");
    // One notice for "before", even without a window, and one for the first "after".
    EXPECT_EQ(w->Changes, 2);
    // Text set from outside through the window reaches the control.
    SetWindowText(w->GetHandle(), "outside");
    // SetWindowText sends WM_SETTEXT to the control's window, so the control learns of the new
    // text and gives its third notice.
    EXPECT_EQ(w->GetText(), "outside");
    EXPECT_EQ(w->Changes, 3);
    f->Free();
}

TEST_F(FormsTest, ActivationMovesBetweenForms) {
    std::vector<std::string> ev;
    auto make = [&](const char* name, int x) {
        auto* f = New<TForm>(nullptr);
        f->SetBounds(x, 100, 200, 150);
        auto* box = New<TFocusBox>(f);
        box->SetParent(f);
        // The handlers keep their own copy of the name, as this local is gone when they run. The
        // event list is captured by reference and outlives both forms.
        std::string n = name;
        f->OnActivate = TNotifyEvent([&ev, n](TObject*) { ev.push_back("activate " + n); });
        f->OnDeactivate = TNotifyEvent([&ev, n](TObject*) { ev.push_back("deactivate " + n); });
        return std::make_pair(f, box);
    };
    auto [f1, b1] = make("one", 50);
    // The first form covers 50 to 250 across and this one starts at 400, so the later click cannot
    // land on the wrong form.
    auto [f2, b2] = make("two", 400);
    f1->Show();
    Pump();
    EXPECT_EQ(GetFocus(), b1->GetHandle());  // activation focuses the first tab stop
    f2->Show();
    Pump();
    EXPECT_EQ(GetFocus(), b2->GetHandle());
    EXPECT_EQ(VclScreen()->GetActiveForm(), f2);
    // Clicking the first form's control gives it back the focus.
    TPoint p = b1->ClientToScreen(Point(5, 5));
    InjectClick(p.x, p.y);
    Pump();
    EXPECT_EQ(GetFocus(), b1->GetHandle());
    // The form that loses activation is told before the one that gains it.
    EXPECT_EQ(ev, (std::vector<std::string>{"activate one", "deactivate one", "activate two", "deactivate two",
                                            "activate one"}));
    f2->Free();
    f1->Free();
}

TEST_F(FormsTest, FormEmbeddedInAForeignWindow) {
    WNDCLASS wc;
    wc.lpfnWndProc = &DefWindowProc;
    wc.hInstance = ThisModuleHandle();
    wc.lpszClassName = "TTestHostArea";
    RegisterClass(&wc);
    // A bare window with no control behind it. As a popup without a border its client area starts
    // at (300, 200).
    HWND host = CreateWindowEx(0, "TTestHostArea", "", WS_POPUP | WS_VISIBLE, 300, 200, 500, 400, 0, 0, ThisModuleHandle(),
                               nullptr);
    ASSERT_NE(host, 0u);
    auto* page = New<TForm>(nullptr);
    page->SetBorderStyle(bsNone);
    // Takes a raw window handle instead of a parent control. The form must then be created as a
    // child window, and its bounds count from the host's client area.
    page->SetParentWindow(host);
    page->SetBounds(10, 20, 200, 100);
    page->Show();
    Pump();
    EXPECT_EQ(GetParent(page->GetHandle()), host);
    EXPECT_TRUE(GetWindowLong(page->GetHandle(), GWL_STYLE) & static_cast<LONG>(WS_CHILD));
    EXPECT_TRUE(IsWindowVisible(page->GetHandle()));
    // The host's origin plus the form's place in it: 300 + 10 and 200 + 20.
    EXPECT_EQ(page->ClientToScreen(Point(0, 0)), Point(310, 220));
    // Goes before the host, since destroying a window also destroys its child windows and would
    // take the form's handle away from under it.
    page->Free();
    DestroyWindow(host);
}

TEST_F(FormsTest, WindowProcHookSeesMessagesAndIsRestored) {
    auto* f = New<TForm>(nullptr);
    f->SetBounds(100, 100, 200, 100);
    EXPECT_TRUE(f->WindowProc == TWndMethod(f, &TControl::WndProc));
    // Saved before the replacement: the hook forwards to it, and restoring it later needs it too.
    TWndMethod old = f->WindowProc;
    int showing = 0, posChanged = 0, swallowed = 0;
    // Everything is captured by reference, so the hook must be taken off before these locals go.
    f->WindowProc = TWndMethod([&](TMessage& M) {
        if (M.Msg == CM_SHOWINGCHANGED) ++showing;
        if (M.Msg == WM_WINDOWPOSCHANGED) ++posChanged;
        if (M.Msg == WM_USER + 7) {
            ++swallowed;
            M.Result = 42;
            return;  // never reaches the form
        }
        old(M);
    });
    f->Show();
    f->SetBounds(120, 100, 200, 100);
    EXPECT_EQ(showing, 1);
    // Showing the form may bring this message too, so only a minimum is checked.
    EXPECT_GE(posChanged, 1);
    EXPECT_EQ(f->GetLeft(), 120);  // the old procedure still ran
    // Sent through the window here and through Perform below. Both pass the hook, hence 2
    // swallowed messages.
    EXPECT_EQ(SendMessage(f->GetHandle(), WM_USER + 7, 0, 0), 42);
    EXPECT_EQ(f->Perform(WM_USER + 7, 0, 0), 42);
    EXPECT_EQ(swallowed, 2);
    f->WindowProc = old;
    EXPECT_TRUE(f->WindowProc == TWndMethod(f, &TControl::WndProc));
    // Hiding changes the showing state again. The count stays at 1, so the hook is out of the
    // path.
    f->Hide();
    EXPECT_EQ(showing, 1);
    f->Free();
}

TEST_F(FormsTest, OnDestroyRunsOnceWhenADerivedFormRunsItFirst) {
    class TEarlyDestroy : public TForm {
    public:
        explicit TEarlyDestroy(TComponent* O) : TForm(O) {
            OnDestroy = TNotifyEvent([this](TObject*) { ++Count; });
        }
        void BeforeDestruction() override {
            // The inherited step would fire OnDestroy as well; it has to notice that the event has
            // already run.
            DoDestroy();  // its own step first, as a base that hands work to another thread does
            TForm::BeforeDestruction();
        }
        int Count = 0;
        int* Out = nullptr;
        // Count dies with the form, so the destructor copies it out. Out is used unconditionally
        // and must be set before Free.
        ~TEarlyDestroy() override { *Out = Count; }
    };
    // Starts at a value the handler cannot produce, so a destructor that never ran is told apart
    // from an event that never fired.
    int count = -1;
    auto* f = New<TEarlyDestroy>(nullptr);
    f->Out = &count;
    f->Free();
    EXPECT_EQ(count, 1);
}
