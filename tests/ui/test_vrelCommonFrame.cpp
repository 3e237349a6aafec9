// The frame controller (what reaches registered controls, in which order, when),
// the settings-place component, the old-property readers and the filer under them.
#include <gtest/gtest.h>

#include "TypInfo.h"
#include "vrelCommonFrame.h"
#include "vrelPanel.h"

namespace {

// Publishes a few of the controller's property names and logs every set.
class TProbeControl : public TControl {
public:
    explicit TProbeControl(TComponent* AOwner) : TControl(AOwner) {}
    std::vector<String> Log;
    TColor FocusColor = 0;
    int FrameStyle = 0;
    TSides FrameSides;
    bool FrameVisible = false;

    // ParentColor and Color are logged but not stored, and their getters return fixed values, so a
    // test has to judge them by the log.
    void SetParentColorP(bool V) { Log.push_back("ParentColor=" + std::to_string(V)); }
    bool GetParentColorP() const { return false; }
    void SetColorP(TColor V) { Log.push_back("Color=" + std::to_string(V)); }
    TColor GetColorP() const { return 0; }
    void SetFocusColor(TColor V) { Log.push_back("FocusColor"), FocusColor = V; }
    TColor GetFocusColor() const { return FocusColor; }
    void SetFrameStyle(int V) { Log.push_back("FrameStyle=" + std::to_string(V)), FrameStyle = V; }
    int GetFrameStyle() const { return FrameStyle; }
    // The set is logged as its bits: all four sides give 15, left and top give 3.
    void SetFrameSides(TSides V) { Log.push_back("FrameSides=" + std::to_string(V.Bits)), FrameSides = V; }
    TSides GetFrameSides() const { return FrameSides; }
    void SetFrameVisible(bool V) { Log.push_back("FrameVisible"), FrameVisible = V; }
    bool GetFrameVisible() const { return FrameVisible; }
};

// Takes the settings itself.
class TClientControl : public TControl, public IVrelFrameClient {
public:
    explicit TClientControl(TComponent* AOwner) : TControl(AOwner) {}
    int Changes = 0;
    void FrameControllerChanged() override { ++Changes; }
    // Answers for the client interface and its base and clears the pointer for anything else. The
    // static_cast is needed because the interface part of the object has another address than its
    // TControl part.
    HRESULT QueryInterface(const TGUID& iid, void** obj) override {
        if (iid == IVrelFrameClient::IID || iid == IInterface::IID) {
            *obj = static_cast<IVrelFrameClient*>(this);
            return S_OK;
        }
        *obj = nullptr;
        return E_NOINTERFACE;
    }
    // Here -1 stands for an object without reference counting. Its owner component decides how
    // long it lives, so releasing an interface must not delete it.
    Integer _AddRef() override { return -1; }
    Integer _Release() override { return -1; }
};

// Runs during static initialisation, so the property names are known before the first test starts.
// DisabledColor is not among them, and one step below relies on that to see a setting that reaches
// nobody.
const bool kProbeRegistered = [] {
    RegisterPublished<TProbeControl, void>("TProbeControl")
        .Property("ParentColor", &TProbeControl::GetParentColorP, &TProbeControl::SetParentColorP)
        .Property("Color", &TProbeControl::GetColorP, &TProbeControl::SetColorP)
        .Property("FocusColor", &TProbeControl::GetFocusColor, &TProbeControl::SetFocusColor)
        .Property("FrameStyle", &TProbeControl::GetFrameStyle, &TProbeControl::SetFrameStyle)
        .Set("FrameSides", &TProbeControl::GetFrameSides, &TProbeControl::SetFrameSides, SideEnumInfo())
        .Property("FrameVisible", &TProbeControl::GetFrameVisible, &TProbeControl::SetFrameVisible);
    return true;
}();

// The log of one full pass with the controller's default settings, in the order of sending.
// FrameStyle is logged as a number, and 1 is fsFlat. A test below reads entry 4 as the style, so a
// change of order has to be followed there.
const std::vector<String> kAllSettings = {"ParentColor=0", "Color=" + std::to_string(clWindow), "FocusColor",
                                          "FrameSides=15", "FrameStyle=1", "FrameVisible"};

// Gives each test a fresh controller and a probe that is not yet registered. Owner owns them both,
// so freeing it in TearDown releases whatever is still alive; a test may free a component earlier,
// since it then leaves its owner's list.
class FrameControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        Owner = New<TComponent>(nullptr);
        Ctl = New<TVrelFrameController>(Owner);
        Probe = New<TProbeControl>(Owner);
    }
    void TearDown() override { Owner->Free(); }
    TComponent* Owner;
    TVrelFrameController* Ctl;
    TProbeControl* Probe;
};

}  // namespace

TEST_F(FrameControllerTest, RegisteringAppliesEverySettingOnceInOrder) {
    Ctl->RegisterControl(Probe);
    // Registering the same control again must neither add a second entry nor send the settings
    // once more, which the count and the log show.
    Ctl->RegisterControl(Probe);
    EXPECT_EQ(Ctl->ControlCount(), 1);
    EXPECT_EQ(Probe->Log, kAllSettings);
    // Objects that are not controls are ignored; a client takes the news itself.
    auto* plain = New<TComponent>(Owner);
    auto* client = New<TClientControl>(Owner);
    Ctl->RegisterControl(plain);
    Ctl->RegisterControl(client);
    // Registering already counts as one change for a client, so the next setter brings the count
    // to 2.
    EXPECT_EQ(client->Changes, 1);
    Ctl->SetFrameStyle(fsRaised);
    EXPECT_EQ(client->Changes, 2);
    // This object was never taken into the list, so removing it must leave the other entries
    // alone.
    Ctl->UnregisterControl(plain);
    Ctl->UnregisterControl(client);
    Ctl->UnregisterControl(Probe);
    EXPECT_EQ(Ctl->ControlCount(), 0);
    Probe->Log.clear();
    Ctl->SetFrameStyle(fsLowered);
    EXPECT_TRUE(Probe->Log.empty());
}

TEST_F(FrameControllerTest, SettersSendTheirKindAndUpdatesWaitForTheOutermostEnd) {
    Ctl->RegisterControl(Probe);
    // The steps build on each other and cannot be reordered: the yellow set in one step is sent
    // again later, when ParentColor goes back to false and the control needs its own colour once
    // more.
    struct Step {
        std::function<void()> act;
        std::vector<String> log;
    } steps[] = {
        {[&] { Ctl->SetFrameStyle(fsFlat); }, {}},  // unchanged
        {[&] { Ctl->SetFrameStyle(fsRaised); }, {"FrameStyle=6"}},
        {[&] { Ctl->SetFrameSides(TSides{sdLeft, sdTop}); }, {"FrameSides=3"}},
        {[&] { Ctl->SetDisabledColor(clRed); }, {}},  // the control has no such property
        // FocusColor followed the old Color and moves along, but only Color is sent.
        {[&] { Ctl->SetColor(clYellow); }, {"Color=" + std::to_string(clYellow)}},
        {[&] { Ctl->SetParentColor(true); }, {"ParentColor=1"}},
        {[&] { Ctl->SetParentColor(false); }, {"ParentColor=0", "Color=" + std::to_string(clYellow)}},
        {[&] { Ctl->SetFrameHotTrack(true); }, {"FrameVisible"}},
    };
    for (const Step& s : steps) {
        Probe->Log.clear();
        s.act();
        EXPECT_EQ(Probe->Log, s.log) << (s.log.empty() ? "" : s.log[0]);
    }
    EXPECT_EQ(Ctl->GetFocusColor(), clYellow);
    EXPECT_TRUE(Ctl->GetFrameVisible());
    // An earlier step had cut the sides down to left and top. Hot tracking sets them back to all
    // four and makes the frame visible, though the probe is sent only FrameVisible.
    EXPECT_EQ(Ctl->GetFrameSides(), AllSides);  // hot tracking frames every side

    Probe->Log.clear();
    // The calls nest: the first EndUpdate sends nothing, and the second, which closes the
    // outermost level, sends a full pass although only the style has changed.
    Ctl->BeginUpdate();
    Ctl->BeginUpdate();
    Ctl->SetFrameStyle(fsLowered);
    Ctl->EndUpdate();
    EXPECT_TRUE(Probe->Log.empty());
    Ctl->EndUpdate();
    // Has to be an ASSERT, because the next line reads entry 4 and a shorter log would be read
    // past its end.
    ASSERT_EQ(Probe->Log.size(), kAllSettings.size());
    EXPECT_EQ(Probe->Log[4], "FrameStyle=4");
}

TEST_F(FrameControllerTest, AssignCopiesSettingsAndNotifiesOnce) {
    auto* other = New<TVrelFrameController>(Owner);
    other->SetFrameStyle(fsBump);
    other->SetFrameColor(clRed);
    other->SetParentColor(true);
    Ctl->RegisterControl(Probe);
    // Drops the pass that registering has sent, so the log holds only what Assign causes.
    Probe->Log.clear();
    Ctl->Assign(other);
    EXPECT_EQ(Ctl->GetFrameStyle(), fsBump);
    EXPECT_EQ(Ctl->GetFrameColor(), clRed);
    EXPECT_TRUE(Ctl->GetParentColor());
    // One pass of every setting; Color is left out while ParentColor is set.
    EXPECT_EQ(Probe->Log, (std::vector<String>{"ParentColor=1", "FocusColor", "FrameSides=15", "FrameStyle=3",
                                               "FrameVisible"}));
}

TEST_F(FrameControllerTest, PanelTakesColourOnlyAndForgetsAControllerThatGoes) {
    auto* panel = New<TVrelPanel>(Owner);
    Ctl->SetColor(clAqua);
    Ctl->SetFrameStyle(fsRaised);
    panel->SetFrameController(Ctl);
    // The colour arrives as soon as the controller is set, while the fsRaised style does not reach
    // the panel's border.
    EXPECT_EQ(panel->GetColor(), clAqua);
    EXPECT_FALSE(panel->GetParentColor());
    EXPECT_EQ(panel->GetBorderOuter(), fsNone);
    Ctl->SetColor(clLime);
    EXPECT_EQ(panel->GetColor(), clLime);

    // Only a visible controller frame is taken by ApplyFrameController.
    panel->ApplyFrameController();
    EXPECT_EQ(panel->GetBorderOuter(), fsNone);
    Ctl->SetFrameVisible(true);
    Ctl->SetFrameColor(clRed);
    panel->ApplyFrameController();
    EXPECT_EQ(panel->GetBorderOuter(), fsRaised);
    EXPECT_EQ(panel->GetFlatColor(), clRed);
    // An adjustment of 0 keeps the controller's frame colour as it is; any other amount would
    // shift its lightness when the flat line is drawn.
    EXPECT_EQ(panel->GetFlatColorAdjustment(), 0);
    // The border colours are derived from the controller's current colour, lime, and not from its
    // frame colour.
    EXPECT_EQ(panel->GetBorderHighlight(), LightenColor(clLime, 100));
    EXPECT_EQ(panel->GetBorderShadow(), DarkenColor(clLime, 50));

    // The controller goes before the panel that refers to it, so the panel has to drop its pointer
    // or would be left with a dangling one.
    Ctl->Free();
    EXPECT_EQ(panel->GetFrameController(), nullptr);
    panel->Free();
}

TEST_F(FrameControllerTest, RegIniFileReferenceIsClearedWhenItGoes) {
    auto* place = New<TVrelRegIniFile>(Owner);
    EXPECT_EQ(place->GetPathType(), ptIniFile);
    EXPECT_EQ(place->GetRegKey(), hkeyCurrentUser);
    EXPECT_EQ(place->GetRegAccess(), TVrelRegAccess{keyAllAccess});
    Ctl->SetRegIniFile(place);
    place->Free();
    EXPECT_EQ(Ctl->GetRegIniFile(), nullptr);
}

TEST_F(FrameControllerTest, OldStoredPropertiesLoadWithoutError) {
    // Each case writes a property list by hand, name before value, and states what the controller
    // must hold after loading it.
    struct Case {
        std::function<void(TWriter&)> write;
        bool hotTrack;
        TFrameStyle style, hotStyle;
    } cases[] = {
        {[](TWriter& w) {
             w.WritePropName("FrameFlat");
             w.WriteBoolean(true);
             w.WritePropName("FrameFlatStyle");
             // This stored style ends up in neither field: the case expects fsStatus as the style
             // and fsLowered as the hot style.
             w.WriteIdent("fsRaised");
         },
         true, fsStatus, fsLowered},
        {[](TWriter& w) {
             w.WritePropName("FrameFocusStyle");
             w.WriteIdent("fsGroove");
         },
         false, fsFlat, fsGroove},
        {[](TWriter& w) {
             w.WritePropName("FrameFocusStyle");
             w.WriteIdent("fsFlatRounded");  // not a frame style
             // Comes after the unusable style name, so fsBump can arrive only if the reader has
             // stepped over that value and gone on.
             w.WritePropName("FrameStyle");
             w.WriteIdent("fsBump");
         },
         false, fsBump, fsFlatBold},
    };
    for (const Case& c : cases) {
        auto* ctl = New<TVrelFrameController>(Owner);
        TMemoryStream s;
        TWriter w(&s);
        c.write(w);
        // The end mark tells ReadProperties where to stop; without it the reader would look for
        // another name after the last value.
        w.WriteListEnd();
        s.SetPosition(0);
        TReader r(&s);
        ctl->BeginLoading();
        r.ReadProperties(ctl);
        ctl->EndLoading();
        EXPECT_EQ(ctl->GetFrameHotTrack(), c.hotTrack);
        EXPECT_EQ(ctl->GetFrameStyle(), c.style);
        EXPECT_EQ(ctl->GetFrameHotStyle(), c.hotStyle);
        // The stream must be used up exactly, end mark included. A property that read too little
        // or too much would leave the position elsewhere.
        EXPECT_EQ(s.GetPosition(), s.GetSize());
        ctl->Free();
    }
}

TEST(Filer, ValuesRoundTripAndBadDataIsRefused) {
    TMemoryStream s;
    TWriter w(&s);
    // The numbers grow so that they need one, two, four and eight bytes, which covers the
    // different integer sizes.
    for (Int64 v : {Int64(5), Int64(-200), Int64(70000), Int64(1) << 40}) w.WriteInteger(v);
    w.WriteString("股息红利");
    // At 300 characters the length no longer fits in one byte.
    w.WriteString(String(300, 'x'));
    w.WriteIdent("fsRaised");
    w.WriteBoolean(false);
    w.WriteSet({"sdLeft", "sdBottom"});
    w.WriteFloat(2.5);
    w.WriteListBegin();
    w.WriteInteger(1);
    w.WriteListEnd();
    Int64 end = s.GetPosition();

    s.SetPosition(0);
    TReader r(&s);
    EXPECT_EQ(r.ReadInteger(), 5);
    EXPECT_EQ(r.ReadInteger(), -200);
    EXPECT_EQ(r.ReadInteger(), 70000);
    EXPECT_THROW(r.ReadInteger(), EReadError);  // does not fit
    // Reading goes on correctly after the error, so the oversized integer must have been consumed
    // before the exception was thrown.
    EXPECT_EQ(r.ReadString(), "股息红利");
    EXPECT_EQ(r.ReadString(), String(300, 'x'));
    EXPECT_EQ(r.ReadIdent(), "fsRaised");
    EXPECT_FALSE(r.ReadBoolean());
    EXPECT_EQ(r.ReadSet(), (std::vector<String>{"sdLeft", "sdBottom"}));
    EXPECT_DOUBLE_EQ(r.ReadFloat(), 2.5);
    r.ReadListBegin();
    EXPECT_EQ(r.ReadInteger(), 1);
    // EndOfList only looks at the mark and leaves it in the stream; ReadListEnd has to follow to
    // consume it.
    EXPECT_TRUE(r.EndOfList());
    r.ReadListEnd();
    EXPECT_EQ(s.GetPosition(), end);

    // Every value skips to the same end; a wrong type and a cut stream are errors.
    s.SetPosition(0);
    // Eleven values: four integers, two strings, an identifier, a boolean, a set, a float and the
    // list, which is skipped as one value together with its contents.
    for (int i = 0; i < 11; ++i) r.SkipValue();
    EXPECT_EQ(s.GetPosition(), end);
    s.SetPosition(0);
    // The stream starts with an integer, so asking for a string there must fail instead of
    // reinterpreting the bytes.
    EXPECT_THROW(r.ReadString(), EReadError);
    TMemoryStream cut;
    cut.WriteBuffer(s.Memory(), 20);  // inside the Chinese text
    cut.SetPosition(0);
    TReader rc(&cut);
    // The four integers lie whole within the first 20 bytes and can be skipped; only the string
    // after them is cut short.
    for (int i = 0; i < 4; ++i) rc.SkipValue();
    EXPECT_THROW(rc.ReadString(), EReadError);
    // The reader knows no value type for this byte, so it cannot tell how much to skip and has to
    // refuse.
    Byte junk = 0x7F;
    TMemoryStream bad;
    bad.WriteBuffer(&junk, 1);
    bad.SetPosition(0);
    TReader rb(&bad);
    EXPECT_THROW(rb.SkipValue(), EReadError);
}
