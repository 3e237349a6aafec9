// The application's hint machinery on the manual clock, with a recording hint window.
#include <string>
#include <vector>

#include "Input.h"
#include "VclCoreTest.h"

namespace {

// What the recording window leaves for the tests to read: the shows and hides in order, the last
// rectangle, and how many windows were constructed. Windows counts constructions, so it does not
// fall when a window is destroyed.
struct THintRecord {
    std::vector<std::string> Events;
    TRect LastRect;
    int Windows = 0;
};
// Global because the application creates the hint window from its class, and the window has no
// other way to reach the test.
THintRecord Rec;

class TRecordingHint : public THintWindowBase {
public:
    explicit TRecordingHint(TComponent* AOwner) : THintWindowBase(AOwner) { ++Rec.Windows; }
    // Does not call the base. It notes the request, then takes the bounds and creates the handle,
    // so there is a real window to release later.
    void ActivateHint(const TRect& Rect, const String& AHint) override {
        Rec.Events.push_back("show " + AHint);
        Rec.LastRect = Rect;
        SetBoundsRect(Rect);
        HandleNeeded();
    }
    // A fixed measure in place of the font's: 6 per character plus 6. "Save" gives 24 + 6 = 30
    // wide and 18 high. The maximum width is ignored.
    TRect CalcHintRect(int, const String& AHint, void*) override {
        return Rect(0, 0, 6 * static_cast<int>(AHint.size()) + 6, 18);
    }
    // Hiding a hint releases its handle, which makes this the place to observe it.
    void ReleaseHandle() override {
        Rec.Events.push_back("hide");
        THintWindowBase::ReleaseHandle();
    }

protected:
    // The base fills the record first; style and parent are then replaced to give a bordered
    // top-level window that no other window owns.
    void CreateParams(TCreateParams& Params) override {
        THintWindowBase::CreateParams(Params);
        Params.Style = WS_POPUP | WS_BORDER;
        Params.WndParent = 0;
    }
};

class TSpot : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
};

}  // namespace

class HintTest : public VclCoreTest {
protected:
    void SetUp() override {
        VclCoreTest::SetUp();
        // Must precede SetShowHint, which constructs the hint window and so raises the count to 1.
        Rec = THintRecord();
        // Set before hints are switched on, so the window made by that step is already of the
        // recording class.
        App->SetHintWindowClass(HintWindowClassOf<TRecordingHint>());
        App->SetHintPause(500);
        App->SetHintHidePause(2500);
        App->SetHintShortPause(50);
        App->SetShowHint(true);
        Form = New<TForm>(nullptr);
        Form->SetBorderStyle(bsNone);
        Form->SetBounds(200, 200, 300, 200);
        // Only the part before the bar is shown as the hint; the tests expect "show Save".
        Save = MakeSpot(10, 10, "Save|Saves the record");
        Open = MakeSpot(100, 10, "Open");
        Plain = MakeSpot(10, 100, "");
        // Undoes what MakeSpot switched on, so this spot has neither text nor hints.
        Plain->SetShowHint(false);
        Form->Show();
        Pump();
    }
    // The form owns the spot and is its parent, so tests never free one.
    TSpot* MakeSpot(int X, int Y, const String& Hint) {
        auto* s = New<TSpot>(Form);
        s->SetBounds(X, Y, 40, 40);
        s->SetHint(Hint);
        s->SetShowHint(true);
        s->SetParent(Form);
        return s;
    }
    // Takes coordinates inside the control. Pump delivers the move at once, while the hint pauses
    // are stepped separately with Advance.
    void MoveTo(TControl* C, int X, int Y) {
        TPoint p = C->ClientToScreen(Point(X, Y));
        InjectMouseMove(p.x, p.y);
        Pump();
    }
    TForm* Form = nullptr;
    TSpot *Save = nullptr, *Open = nullptr, *Plain = nullptr;
};

TEST_F(HintTest, ShowsAfterThePauseBelowThePointerAndHidesAfterTheHidePause) {
    EXPECT_EQ(Rec.Windows, 1);  // switching hints on makes the window
    MoveTo(Save, 5, 6);
    // One short of the 500 pause, then one more to reach it.
    Advance(499);
    EXPECT_TRUE(Rec.Events.empty());
    Advance(1);
    ASSERT_EQ(Rec.Events, (std::vector<std::string>{"show Save"}));
    // The standard rectangle: at the pointer, one cursor height below it.
    TPoint p = Save->ClientToScreen(Point(5, 6));
    // The top left corner is the pointer, lowered by the cursor margin; 30 by 18 is what
    // CalcHintRect gives for four characters.
    EXPECT_EQ(Rec.LastRect, Bounds(p.x, p.y + GetCursorHeightMargin(), 30, 18));

    // Moving inside the same control keeps the hint.
    MoveTo(Save, 20, 20);
    Advance(100);
    EXPECT_EQ(Rec.Events.size(), 1u);
    // 100 + 2400 makes 2500 since the hint appeared. The move inside the control did not restart
    // the hide pause.
    Advance(2400);
    EXPECT_EQ(Rec.Events, (std::vector<std::string>{"show Save", "hide"}));
    // A hint that has timed out does not return while the pointer stays.
    Advance(10000);
    EXPECT_EQ(Rec.Events.size(), 2u);
}

TEST_F(HintTest, NextControlWhileAHintIsUpUsesTheShortPause) {
    MoveTo(Save, 5, 5);
    Advance(500);
    MoveTo(Open, 5, 5);
    // The old hint goes as soon as the pointer changes control, before any time has passed.
    EXPECT_EQ(Rec.Events, (std::vector<std::string>{"show Save", "hide"}));
    // The pause is now 50, because a hint was up when the pointer reached this control.
    Advance(49);
    EXPECT_EQ(Rec.Events.size(), 2u);
    Advance(1);
    EXPECT_EQ(Rec.Events.back(), "show Open");

    // A control without a hint cancels it; the full pause applies again after that.
    MoveTo(Plain, 5, 5);
    EXPECT_EQ(Rec.Events.back(), "hide");
    MoveTo(Save, 5, 5);
    Advance(499);
    // The last event is still the earlier "hide", so nothing new was shown at 499.
    EXPECT_EQ(Rec.Events.back(), "hide");
    Advance(1);
    EXPECT_EQ(Rec.Events.back(), "show Save");
}

TEST_F(HintTest, ClickCancelsAndSwitchingHintsOffDestroysTheWindow) {
    MoveTo(Save, 5, 5);
    Advance(500);
    TPoint p = Save->ClientToScreen(Point(5, 5));
    InjectMouseDown(p.x, p.y);
    InjectMouseUp(p.x, p.y);
    Pump();
    // Press and release together give a single "hide".
    EXPECT_EQ(Rec.Events, (std::vector<std::string>{"show Save", "hide"}));

    App->SetShowHint(false);
    EXPECT_EQ(App->GetHintWindow(), nullptr);
    MoveTo(Open, 5, 5);
    Advance(5000);
    // Neither destroying the window nor moving the pointer with hints off adds an event.
    EXPECT_EQ(Rec.Events.size(), 2u);
    // Switching on again makes a new window of the class.
    App->SetShowHint(true);
    EXPECT_EQ(Rec.Windows, 2);
    EXPECT_TRUE(App->GetHintWindowClass() == HintWindowClassOf<TRecordingHint>());
}

TEST_F(HintTest, HintShowMessageCanCancelOrChangeTheHint) {
    class TVeto : public TGraphicControl {
    public:
        using TGraphicControl::TGraphicControl;
        bool Veto = false;

    protected:
        void CMHintShow(TMessage& Message) override {
            // LParam carries a pointer to the hint record. Changes to it are made in place, and
            // the application shows the text it finds there afterwards.
            auto* info = reinterpret_cast<THintInfo*>(Message.LParam);
            info->HintStr += "!";
            // A result other than 0 cancels the hint.
            Message.Result = Veto ? 1 : 0;
        }
    };
    auto* v = New<TVeto>(Form);
    v->SetBounds(200, 100, 40, 40);
    v->SetHint("Veto");
    v->SetShowHint(true);
    v->SetParent(Form);
    MoveTo(v, 5, 5);
    Advance(500);
    EXPECT_EQ(Rec.Events, (std::vector<std::string>{"show Veto!"}));
    // Takes the hint down. No time passes before the pointer returns, so Save never reaches its
    // own pause.
    MoveTo(Save, 5, 5);
    v->Veto = true;
    MoveTo(v, 5, 5);
    Advance(50);
    // Together the two steps cover both the short and the full pause, so a late hint would show up
    // as well.
    Advance(500);
    EXPECT_EQ(Rec.Events.back(), "hide");
}

TEST_F(HintTest, ChildrenFollowTheirParentsShowHint) {
    auto* panel = New<TCustomControl>(Form);
    panel->SetBounds(150, 100, 100, 80);
    panel->SetParent(Form);
    panel->SetHint("Panel");
    // Not made with MakeSpot, which would set ShowHint on the spot itself; here the value has to
    // come from the panel.
    auto* inner = New<TSpot>(Form);
    inner->SetBounds(10, 10, 20, 20);
    inner->SetParent(panel);
    EXPECT_FALSE(inner->GetShowHint());
    panel->SetShowHint(true);
    EXPECT_TRUE(inner->GetShowHint());  // through ParentShowHint
    // The hint text comes from the nearest control that has one.
    MoveTo(inner, 5, 5);
    Advance(500);
    // The spot has no text of its own, so the search goes up to the panel.
    EXPECT_EQ(Rec.Events, (std::vector<std::string>{"show Panel"}));
}

TEST_F(HintTest, MouseEnterAndLeaveFollowThePointer) {
    std::vector<std::string> seen;
    Save->OnMouseEnter = TNotifyEvent([&](TObject*) { seen.push_back("enter save"); });
    Save->OnMouseLeave = TNotifyEvent([&](TObject*) { seen.push_back("leave save"); });
    Open->OnMouseEnter = TNotifyEvent([&](TObject*) { seen.push_back("enter open"); });
    MoveTo(Save, 5, 5);
    MoveTo(Save, 7, 7);
    MoveTo(Open, 5, 5);
    // The second move stays within Save and adds nothing. On changing control the leave comes
    // before the enter.
    EXPECT_EQ(seen, (std::vector<std::string>{"enter save", "leave save", "enter open"}));
}
