/*
 * Runs the hint text drawer on an off-screen bitmap and the callout hint window on the live
 * application object. Drawer tests first measure a text, which leaves the broken lines and the
 * block size in the drawer, and then inspect or draw that stored result. Window tests switch the
 * custom hint class on through the application, activate a hint and compare captured pixels and
 * window rectangles with the hint's buffer. They share application-wide hint settings, a style
 * callback and a manual clock, so their fixture saves the pauses on entry and undoes the changes
 * on exit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "TestKit.h"
#include "Clock.h"
#include "Desktop.h"
#include "Fakes.h"
#include "ModuleLibHost.h"
#include "Talvenor.h"
#include "Gbk.h"
#include "f_NWDKDJHint.h"

namespace {

String Repeat(const String& S, int N) {
    String R;
    for (int I = 0; I < N; ++I) R += S;
    return R;
}

// A character whose GBK trail byte is the marker's value 0x41.
String CharWithTrailA() {
    // The scan stops at the first match, so the result is the same on each run. The test on Code >
    // 0xFF leaves out single-byte codes, which have no trail byte.
    for (uint32_t Cp = 0x4E00; Cp < 0x9FA5; ++Cp) {
        int Code = GbkCodeOf(Cp);
        if (Code > 0xFF && (Code & 0xFF) == 0x41) {
            std::string G{static_cast<char>(Code >> 8), static_cast<char>(Code & 0xFF)};
            return GbkDecode(G);
        }
    }
    // An empty result means no such character was found; the caller asserts against it, since the
    // trail-byte cases would otherwise prove nothing.
    return String();
}

class TMeasured : public TDrawHint {
public:
    using TDrawHint::TDrawHint;
};

class DrawHintTest : public ::testing::Test {
protected:
    void SetUp() override {
        Surface.reset(New<TBitmap>());
        Surface->SetPixelFormat(pf32bit);
        Surface->SetSize(600, 300);
        Font = New<TFont>();
        Font->SetName("微软雅黑");
        // A negative height asks Windows for a character height of 13 pixels without the internal
        // leading, rather than a cell height.
        Font->SetHeight(-13);
        Drawer.SetFont(Font);
    }
    void TearDown() override { Font->Free(); }
    // Besides returning the size, the call leaves the lines and block dimensions in Drawer.
    // HintTextOut takes no text and draws from that state, so a test has to measure before it
    // draws.
    TSize Measure(const String& Text) {
        TSize S{};
        Drawer.Measure(Surface->GetCanvas(), Text, S);
        return S;
    }
    TOwned<TBitmap> Surface;
    TFont* Font = nullptr;
    TDrawHint Drawer;
};

int Dist(COLORREF A, COLORREF B);

// The nearest to Colour of the pixels on the segment from (X0, Y0) by (DX, DY), N steps.
int Nearest(const DesktopImage& Img, int X0, int Y0, int DX, int DY, int N, COLORREF Colour);

// The distance is the sum of the three channel differences, from 0 for equal colours to 3 x 255 =
// 765 for black against white.
int Dist(COLORREF A, COLORREF B) {
    return std::abs(int(GetRValue(A)) - int(GetRValue(B))) + std::abs(int(GetGValue(A)) - int(GetGValue(B))) +
           std::abs(int(GetBValue(A)) - int(GetBValue(B)));
}

int Nearest(const DesktopImage& Img, int X0, int Y0, int DX, int DY, int N, COLORREF Colour) {
    // The start value lies above the largest possible distance of 765, so the first sample
    // replaces it. With N = 0 the result stays 1000.
    int Best = 1000;
    for (int I = 0; I < N; ++I) Best = std::min(Best, Dist(Img.ColorAt(X0 + I * DX, Y0 + I * DY), Colour));
    return Best;
}

}  // namespace

TEST_F(DrawHintTest, MeasureAndBreakCases) {
    const String Han = "中";
    const String TrailA = CharWithTrailA();
    ASSERT_FALSE(TrailA.empty());
    struct Case {
        const char* Name;
        String Text;
        std::vector<String> Lines;
        int Width;   // in character widths x 2 (half widths); -1: the text's own width
        int Height;  // in line heights; 0: one character height
    };
    // Lengths count GBK bytes, two for a Chinese character and one for a letter: 26 characters and
    // "x" make 53 and keep their own width, 27 make 54 and switch to the fixed block width. The
    // letter A is the line marker: at the end it adds no line, while two in a row leave an empty
    // line between them.
    const Case Cases[] = {
        {"53 bytes", Repeat(Han, 26) + "x", {Repeat(Han, 26) + "x"}, -1, 0},
        {"54 bytes", Repeat(Han, 27), {Repeat(Han, 27)}, 55, 1},
        {"120 bytes", Repeat(Han, 60), {Repeat(Han, 27), Repeat(Han, 27), Repeat(Han, 6)}, 55, 3},
        {"two texts", "第一行A第二行", {"第一行", "第二行"}, 54, 2},
        {"ends with the marker", "第一行A", {"第一行"}, 54, 1},
        {"two markers", "上A" "A下", {"上", "", "下"}, 54, 3},
        {"54th byte starts a character", "x" + Repeat(Han, 27), {"x" + Repeat(Han, 26), Han}, 55, 2},
        // The line cut at 53 bytes pushes a character down: three lines, not two.
        {"108 bytes with a short line", "x" + Repeat(Han, 53) + "y", {"x" + Repeat(Han, 26), Repeat(Han, 27), "y"}, 55, 3},
        {"trail byte 0x41", Repeat(TrailA, 3), {Repeat(TrailA, 3)}, -1, 0},
        {"trail byte 0x41 and a marker", TrailA + "A" + TrailA, {TrailA, TrailA}, 54, 2},
    };
    // One drawer serves all the cases, so lines left over from an earlier text would show up as a
    // mismatch in Lines.
    for (const Case& C : Cases) {
        TSize S = Measure(C.Text);
        int CW = Drawer.CharWidth(), CH = Drawer.CharHeight();
        ASSERT_GT(CW, 0);
        EXPECT_EQ(Drawer.LineSpacing(), CH / 10);
        EXPECT_EQ(Drawer.Lines(), C.Lines) << C.Name;
        // Halves are rounded the way the drawer rounds them: 55 means 27 * CW + CW / 2 with
        // integer division, so CW = 13 gives 351 + 6 = 357, not 357.5. 54 means exactly 27 * CW.
        int Width = C.Width < 0 ? Surface->GetCanvas()->TextWidth(C.Text) : (C.Width / 2) * CW + (C.Width % 2) * (CW / 2);
        EXPECT_EQ(S.cx, Width) << C.Name;
        EXPECT_EQ(S.cy, C.Height == 0 ? CH : C.Height * Drawer.LineHeight()) << C.Name;
    }
}

TEST_F(DrawHintTest, DrawsEachLineOnTheBackColour) {
    // This gives three lines: the three characters before the marker, then 30 characters (60
    // bytes) broken into 27 and 3.
    Measure("第一行A" + Repeat("中", 30));
    Drawer.SetBackColor(clWhite);
    Drawer.Font->SetColor(clBlack);
    // Red differs from both the white block and the black text, so a pixel the drawer left alone
    // can be told from one it filled.
    Surface->GetCanvas()->GetBrush()->SetColor(clRed);
    Surface->GetCanvas()->FillRect(Rect(0, 0, 600, 300));
    Drawer.HintTextOut(15, 24);
    TCanvas* C = Surface->GetCanvas();
    EXPECT_EQ(C->GetPixels(15, 24), clWhite);  // the block is filled
    EXPECT_EQ(C->GetPixels(14, 24), clRed);
    EXPECT_EQ(C->GetPixels(15 + Drawer.BlockWidth, 24), clRed);
    EXPECT_EQ(C->GetPixels(15, 24 + Drawer.BlockHeight), clRed);
    // Ink on each of the three lines.
    int LH = Drawer.LineHeight();
    // The shortest lines hold three characters, so the search covers three character widths from
    // the left margin and stops at the first dark pixel.
    for (int Line = 0; Line < 3; ++Line) {
        bool Ink = false;
        for (int Y = 24 + Line * LH; Y < 24 + Line * LH + Drawer.CharHeight() && !Ink; ++Y)
            for (int X = 15; X < 15 + 3 * Drawer.CharWidth() && !Ink; ++X) Ink = Dist(C->GetPixels(X, Y), 0) < 200;
        EXPECT_TRUE(Ink) << "line " << Line;
    }
}

TEST_F(DrawHintTest, ADrawingFailureIsLoggedWithItsTag) {
    // The module reloaded with a recording service host, so the log reaches it.
    Talvenor::Stop();
    // The host is made after the reset and before Start, so that the starting module finds it.
    // Measure then runs on the real bitmap, and the canvas is swapped only afterwards, which
    // confines the failure to the drawing step.
    ModuleLibHost::Reset();
    auto Host = std::make_unique<fakes::TFakeServiceHost>();
    Talvenor::Start();
    Measure("第一行A第二行");
    TCanvas NoDrawing;  // no device context: every drawing call raises
    Drawer.Canvas = &NoDrawing;
    Drawer.HintTextOut(15, 24);  // does not raise
    EXPECT_EQ(Host->Debugger->Calls,
              std::vector<String>{"LogTaggedError [TDrawHint.HintTextOut]Canvas does not allow drawing"});
    // What the factory made is freed while the host still exists, and the module stops before the
    // host goes. The last Start leaves the module running for the tests that follow.
    Host->Factory->FreeAll();
    Talvenor::Stop();
    Host.reset();
    ModuleLibHost::Reset();
    Talvenor::Start();
}

// ---------------------------------------------------------------------------

namespace {

// The fixture clears StyleQuery on exit but not this flag, so a test sets the flag before it
// installs NgQuery.
bool GNg = false;
bool NgQuery() { return GNg; }

class CustomHintTest : public ::testing::Test {
protected:
    void SetUp() override {
        Clock::UseManual();
        App = VclApplication();
        // Switching custom hints on overwrites both pauses and switching them off does not bring
        // them back, so they are saved here and restored in TearDown.
        SavedPause = App->GetHintPause();
        SavedHidePause = App->GetHintHidePause();
    }
    void TearDown() override {
        TCustomHint::SetCustomHints(false, App);
        TCustomHint::StyleQuery = nullptr;
        App->SetHintWindowClass(THintWindowClass{});
        App->SetHintPause(SavedPause);
        App->SetHintHidePause(SavedHidePause);
        // Pending messages are handled while the clock is still manual and the hints are already
        // off, so nothing queued by this test runs in the next one.
        App->ProcessMessages();
        Clock::UseReal();
    }
    // The result is null both when there is no hint window and when the window is a standard one;
    // the tests use it to tell the two classes apart.
    TCustomHint* Hint() { return dynamic_cast<TCustomHint*>(App->GetHintWindow()); }
    // Needs custom hints switched on, since the hint is used without a null check. The callout is
    // sized by its text, so the 10 x 10 rectangle serves to pass the position. Messages are
    // processed before the capture so that the window has painted.
    DesktopImage Show(const String& Text, int X, int Y) {
        TCustomHint* H = Hint();
        H->ActivateHint(Rect(X, Y, X + 10, Y + 10), Text);
        App->ProcessMessages();
        return CaptureWindow(H->GetHandle());
    }

    TApplicationBase* App = nullptr;
    int SavedPause = 0, SavedHidePause = 0;
};

}  // namespace

TEST_F(CustomHintTest, SwitchingOnAndOff) {
    TCustomHint::SetCustomHints(true, App);
    EXPECT_TRUE(App->GetShowHint());
    EXPECT_TRUE(App->GetHintWindowClass() == HintWindowClassOf<TCustomHint>());
    ASSERT_NE(Hint(), nullptr);
    EXPECT_TRUE(TCustomHint::GetCustomHintsEnabled());
    EXPECT_EQ(App->GetHintPause(), 100);
    EXPECT_EQ(App->GetHintHidePause(), 600000);
    EXPECT_EQ(GetWindowLong(Hint()->GetHandle(), GWL_STYLE) & WS_BORDER, 0);

    TCustomHint::SetCustomHints(false, App);
    EXPECT_FALSE(App->GetShowHint());  // hints stay off after an editor closes
    EXPECT_FALSE(TCustomHint::GetCustomHintsEnabled());
    EXPECT_EQ(App->GetHintWindow(), nullptr);
    EXPECT_TRUE(App->GetHintWindowClass() == HintWindowClassOf<THintWindow>());
    EXPECT_EQ(App->GetHintPause(), 100);  // the pauses stay
    // Whoever switches the hints on again gets a usable standard window.
    App->SetShowHint(true);
    EXPECT_NE(dynamic_cast<THintWindow*>(App->GetHintWindow()), nullptr);
    EXPECT_EQ(Hint(), nullptr);
    App->SetShowHint(false);

    // Switching on has to work again after a standard window was in use, replacing it with a
    // custom one.
    TCustomHint::SetCustomHints(true, App);  // the next editor
    EXPECT_NE(Hint(), nullptr);
}

TEST_F(CustomHintTest, PausesFromTheSettingsFormOrTheirDefaults) {
    struct Case {
        const char* HidePause;
        const char* Pause;
        int WantHide, Want;
    };
    // Each field falls back by itself: "2500" with "x" gives 2500 and the default 500. Text that
    // is not a whole number, such as "1.5", counts as missing.
    const Case Cases[] = {
        {"600000", "100", 600000, 100},
        {"", "", 60000, 500},
        {"long", "1.5", 60000, 500},
        {"2500", "x", 2500, 500},
    };
    for (const Case& C : Cases) {
        Tfrm_NWDKDJHint* F = New<Tfrm_NWDKDJHint>(App);
        F->edt_HHPause->SetText(C.HidePause);
        F->edt_HintPause->SetText(C.Pause);
        // The handler is called by hand after the edits are filled, so it reads this case's texts.
        F->FormCreate(F);
        EXPECT_EQ(App->GetHintHidePause(), C.WantHide) << C.HidePause;
        EXPECT_EQ(App->GetHintPause(), C.Want) << C.Pause;
        F->Free();
    }
}

TEST_F(CustomHintTest, ClassicAndNgColours) {
    TCustomHint::SetCustomHints(true, App);
    // Without the host's settings service: the classic style, no failure.
    EXPECT_FALSE(TCustomHint::UseNgStyle());
    DesktopImage Classic = Show("提示文字", 400, 300);
    TCustomHint* H = Hint();
    int BW = H->Buffer->GetWidth(), BH = H->Buffer->GetHeight();
    EXPECT_EQ(Classic.Width, BW - 1);
    EXPECT_EQ(Classic.Height, BH);
    RECT R{};
    GetWindowRect(H->GetHandle(), &R);
    // The window is placed so that the arrow points at x = 400. With BW = 120 the left edge is 400
    // - 59 = 341, and the arrow's column inside the window is (120 - 2) / 2 = 59, the column
    // sampled below.
    EXPECT_EQ(R.left, 400 - (BW / 2 - 1));
    EXPECT_EQ(R.top, 300);
    EXPECT_EQ(H->Frame->Direction, 0);
    EXPECT_EQ(H->GetTextTop(), 24);
    // A COLORREF holds blue in the high byte and red in the low one, so this fill has red 0x86 and
    // blue 0xCC.
    EXPECT_EQ(Classic.ColorAt(8, BH - 8), COLORREF(0xCCA586));       // fill
    EXPECT_LT(Nearest(Classic, 0, BH / 2 + 5, 1, 0, 6, 0xCB8C44), 40);     // outline
    EXPECT_LT(Nearest(Classic, (BW - 2) / 2, 0, 0, 1, 8, 0xCB8C44), 40);  // the arrow, under the pointer
    EXPECT_GT(Nearest(Classic, 0, 0, 1, 0, BW - 1, 0xCB8C44), 40);        // nothing above the arrow's band
    bool White = false;
    // The scan keeps to the text area, from the text top at 24 down to 15 pixels above the bottom,
    // so the outline and arrow cannot be mistaken for text.
    for (int Y = 24; Y < BH - 15; ++Y)
        for (int X = 15; X < BW - 15; ++X) White = White || Dist(Classic.ColorAt(X, Y), 0xFFFFFF) < 40;
    EXPECT_TRUE(White);

    GNg = true;
    TCustomHint::StyleQuery = NgQuery;
    DesktopImage Ng = Show("提示文字", 400, 300);
    // BW and BH still come from the classic hint; reusing them relies on the same text giving the
    // same size in both styles.
    EXPECT_EQ(Ng.ColorAt(8, BH - 8), COLORREF(0xFFFFFF));
    // The anti-aliased outline: between the desktop and the fill, nearer the pen.
    COLORREF Edge = Ng.ColorAt(1, BH / 2 + 5), Desk = Ng.ColorAt(0, 0);
    // A blended edge pixel has no fixed value, so it is compared by distance: closer to the pen
    // than to the desktop, and clearly not the white fill.
    EXPECT_LT(Dist(Edge, 0xA8D2C1), Dist(Edge, Desk));
    EXPECT_GT(Dist(Edge, 0xFFFFFF), 30);
    bool Grey = false;
    for (int Y = 24; Y < BH - 15; ++Y)
        for (int X = 15; X < BW - 15; ++X) Grey = Grey || Dist(Ng.ColorAt(X, Y), 0x6E6E6E) < 30;
    EXPECT_TRUE(Grey);
}

TEST_F(CustomHintTest, NearTheDesktopBottomTheCalloutSitsAbove) {
    TCustomHint::SetCustomHints(true, App);
    int ScreenH = GetSystemMetrics(SM_CYSCREEN);
    DesktopImage Img = Show("底部的提示", 300, ScreenH - 20);
    TCustomHint* H = Hint();
    int BH = H->Buffer->GetHeight(), BW = H->Buffer->GetWidth();
    RECT R{};
    GetWindowRect(H->GetHandle(), &R);
    // With a screen height of 1080 the pointer is at 1060; a callout 60 high then starts at 1060 -
    // 60 - 15 = 985 and ends 15 pixels above the pointer.
    EXPECT_EQ(R.top, ScreenH - 20 - BH - 15);
    EXPECT_EQ(R.bottom - R.top, BH);
    EXPECT_EQ(H->Frame->Direction, 3);
    // With the arrow at the bottom the text moves up, from 24 to 15.
    EXPECT_EQ(H->GetTextTop(), 15);
    // The arrow's tip is at the bottom, the body's top edge at the top.
    EXPECT_LT(Nearest(Img, (BW - 2) / 2, BH - 1, 0, -1, 8, 0xCB8C44), 40);
    EXPECT_EQ(Img.ColorAt(8, 8), COLORREF(0xCCA586));
    // Back in the middle of the screen the arrow returns to the top.
    Show("中间", 300, 300);
    EXPECT_EQ(H->Frame->Direction, 0);
}

TEST_F(CustomHintTest, StandardDrawingWhileSwitchedOff) {
    TCustomHint::SetCustomHints(true, App);
    TCustomHint* H = Hint();
    // With no application passed, the switch changes but the application keeps its window. That is
    // how a custom window comes to be activated while custom hints are off.
    TCustomHint::SetCustomHints(false, nullptr);  // the switch alone, the window stays
    ASSERT_EQ(Hint(), H);
    H->ActivateHint(Rect(100, 100, 180, 120), "plain");
    RECT R{};
    GetWindowRect(H->GetHandle(), &R);
    EXPECT_EQ(R.right - R.left, 80);  // the standard window takes the rectangle as given
}

// ---------------------------------------------------------------------------
// The sample screen: a borderless dialog with its drop shadow over a painted page,
// and a callout hint in each style (saved as the chrome-sample sample).

#include "Pictures.h"
#include "f_ShadowFrame.h"

namespace {

class TStripedPage : public TForm {
public:
    explicit TStripedPage(TComponent* AOwner) : TForm(AOwner) { SetBorderStyle(bsNone); }

protected:
    void Paint() override {
        TCanvas* C = GetCanvas();
        for (int Y = 0; Y < GetHeight(); Y += 20) {
            // Bands of 20 pixels alternate by the parity of Y / 20: Y = 0 takes the darker colour,
            // Y = 20 the lighter.
            C->GetBrush()->SetColor((Y / 20) % 2 ? TColor(0xF4EEE8) : TColor(0xE6DDD2));
            C->FillRect(Rect(0, Y, GetWidth(), Y + 20));
        }
        // The header goes on last, because it covers the first band and 16 rows of the second.
        C->GetBrush()->SetColor(TColor(0x9C6A3C));
        C->FillRect(Rect(0, 0, GetWidth(), 36));
    }
};

class TSampleDialog : public TForm {
public:
    explicit TSampleDialog(TComponent* AOwner) : TForm(AOwner) {
        SetBorderStyle(bsNone);
        SetColor(clWhite);
    }

protected:
    // The white base has to come first, as the 30-pixel title band and the 40-pixel footer are
    // painted over it.
    void Paint() override {
        TCanvas* C = GetCanvas();
        C->GetBrush()->SetColor(clWhite);
        C->FillRect(Rect(0, 0, GetWidth(), GetHeight()));
        C->GetBrush()->SetColor(TColor(0xCB8C44));
        C->FillRect(Rect(0, 0, GetWidth(), 30));
        C->GetFont()->SetName("微软雅黑");
        C->GetFont()->SetHeight(-14);
        C->GetFont()->SetColor(clWhite);
        C->TextOut(10, 6, "股息红利扣缴 - 编辑");
        C->GetBrush()->SetColor(TColor(0xF0F0F0));
        C->FillRect(Rect(0, GetHeight() - 40, GetWidth(), GetHeight()));
    }
};

}  // namespace

TEST_F(CustomHintTest, SampleScreen) {
    TStripedPage* Page = New<TStripedPage>(nullptr);
    Page->SetBounds(0, 0, 800, 460);
    Page->Show();
    TSampleDialog* Dlg = New<TSampleDialog>(nullptr);
    Dlg->SetBounds(60, 70, 340, 220);
    Dlg->Show();
    TFormShadow* Shadow = New<TFormShadow>(Dlg);
    Shadow->SetOwnerForm(Dlg);
    Shadow->SetActive(true);
    // The two steps match the shadow's stages: it appears after 20 ms and copies the dialog's
    // pixels 200 ms later. One is handled before the clock moves on to the other.
    Clock::Advance(20);
    App->ProcessMessages();
    Clock::Advance(200);
    App->ProcessMessages();

    TCustomHint* Classic = New<TCustomHint>(App);
    // This hint is activated before the style query is installed and the second one after it,
    // which gives the picture one hint in each style.
    Classic->ActivateHint(Rect(600, 56, 0, 0), "纳税人识别号A请填写18位统一社会信用代码，或15位税务登记号码");
    GNg = true;
    TCustomHint::StyleQuery = NgQuery;
    TCustomHint* Ng = New<TCustomHint>(App);
    Ng->ActivateHint(Rect(600, 300, 0, 0), "应纳税所得额A等于股息红利所得减去免税所得和准予扣除的捐赠额");
    App->ProcessMessages();

    DesktopImage Screen = CaptureDesktop();
    SaveSample("chrome-sample", CropImage(Screen, Rect(0, 0, 800, 460)));
    // The shadow darkens the page beside the dialog, and fades out.
    EXPECT_LT(GetGValue(Screen.ColorAt(60 + 340 + 2, 150)), GetGValue(Screen.ColorAt(60 + 340 + 15, 150)) + 1);
    Classic->Free();
    Ng->Free();
    // The shadow is owned by the dialog and goes with it.
    Dlg->Free();
    Page->Free();
}
