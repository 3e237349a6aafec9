/*
 * Checks a shadow window that follows an owner form by hooking its window procedure and running a
 * timer. After SetActive the shadow appears at a 20 ms tick, copies the owner's pixels 200 ms
 * later and then looks after the owner every 5000 ms, so tests advance the clock through these
 * stages in turn. Its image is the owner's size plus 16 pixels on each side. Some tests move or
 * hide the owner and look at the shadow's place and visibility; others build an image directly and
 * read its bytes, in the end against a reference blur.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <utility>
#include <vector>

#include "Clock.h"
#include "Desktop.h"
#include "Input.h"
#include "TestKit.h"
#include "f_ShadowFrame.h"

namespace {

// A borderless form painted in one colour; counts what reaches its own WndProc and
// raises on WM_APP + 1.
class TOwnerForm : public TForm {
public:
    explicit TOwnerForm(TComponent* AOwner) : TForm(AOwner) {
        SetBorderStyle(bsNone);
        SetColor(clRed);
    }
    std::vector<UINT> Seen;
    // The message is recorded before anything can throw, so the failing one counts as received
    // too.
    void WndProc(TMessage& Message) override {
        Seen.push_back(Message.Msg);
        if (Message.Msg == WM_APP + 1) throw Exception("owner's own failure");
        TForm::WndProc(Message);
    }
};

// Wraps the owner's WindowProc as installed last (so around the shadow's hook).
struct TOuterHook {
    explicit TOuterHook(TWndMethod I) : Inner(std::move(I)) {}
    // The handler that was installed before this one. Tests put it back before their local hook
    // goes out of scope, because the owner's WindowProc refers to the hook until then.
    TWndMethod Inner;
    std::vector<UINT> Seen;
    std::function<void(TMessage&, bool After)> Probe;
    bool Swallow = false;
    void Proc(TMessage& M) {
        Seen.push_back(M.Msg);
        // The message is still recorded, but goes no further: neither the shadow's hook nor the
        // owner itself gets it.
        if (Swallow && (M.Msg == WM_WINDOWPOSCHANGING || M.Msg == WM_WINDOWPOSCHANGED || M.Msg == WM_SIZE)) return;
        if (Probe) Probe(M, false);
        Inner(M);
        if (Probe) Probe(M, true);
    }
};

class ShadowTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        Owner = New<TOwnerForm>(nullptr);
        Owner->SetBounds(200, 150, 240, 160);
        Owner->Show();
        // The owner form owns the shadow, so TearDown frees the form alone. A test that frees the
        // form itself sets Owner to null to prevent a second free.
        Shadow = New<TFormShadow>(Owner);
        Shadow->SetOwnerForm(Owner);
    }
    void TearDown() override {
        if (Owner) Owner->Free();
        GuiTest::TearDown();
    }
    // Activation takes effect at a timer tick, so the clock has to move 20 ms before the shadow
    // can be examined.
    void Activate() {
        Shadow->SetActive(true);
        Advance(20);
    }
    HWND Sh() { return Shadow->GetHandle(); }
    RECT ShadowRect() {
        RECT R{};
        GetWindowRect(Sh(), &R);
        return R;
    }
    // GW_HWNDNEXT gives the next window down in the z-order, so another window in between makes
    // this false.
    bool DirectlyBelowOwner() { return GetWindow(Owner->GetHandle(), GW_HWNDNEXT) == Sh(); }
    // Coordinates are those of the shadow's image: the owner's pixel (x, y) is at (16 + x, 16 +
    // y).
    uint32_t Surface(int X, int Y) { return CaptureWindowSurface(Sh()).At(X, Y); }

    TOwnerForm* Owner = nullptr;
    TFormShadow* Shadow = nullptr;
};

int Alpha(uint32_t P) { return static_cast<int>(P >> 24); }

}  // namespace

TEST_F(ShadowTest, ActivationBuildsPlacesAndShowsBelowTheOwner) {
    Shadow->SetActive(true);
    EXPECT_FALSE(Shadow->GetActive());  // only at the tick
    Advance(19);
    EXPECT_FALSE(IsWindowVisible(Sh()));
    Advance(1);
    EXPECT_TRUE(Shadow->GetActive());
    EXPECT_TRUE(IsWindowVisible(Sh()));
    // The owner is at (200, 150) with size 240 x 160; 16 pixels on each side give the corner (184,
    // 134) and the size 272 x 192.
    EXPECT_EQ(ShadowRect(), Rect(184, 134, 184 + 272, 134 + 192));
    EXPECT_TRUE(DirectlyBelowOwner());
    EXPECT_EQ(GetWindowLong(Sh(), GWL_EXSTYLE) & 0x08080080, 0x08080080);
    // The visible bit is masked out, because it changes with showing and hiding and says nothing
    // about the kind of window.
    EXPECT_EQ(static_cast<DWORD>(GetWindowLong(Sh(), GWL_STYLE)) & ~WS_VISIBLE, WS_POPUP);
    EXPECT_NE(GetActiveWindow(), Sh());

    // The timer chain: refresh 200 ms later copies the owner's pixels in, opaque.
    EXPECT_EQ(Shadow->GetTimer()->GetInterval(), 200u);
    EXPECT_TRUE(Shadow->GetTimer()->GetEnabled());
    EXPECT_NE(Surface(16 + 50, 16 + 50), 0xFFFF0000u);  // not the owner's pixels yet
    Advance(200);
    uint32_t P = Surface(16 + 50, 16 + 50);
    // Surface pixels have alpha in the top byte, then red, green and blue, so opaque red is
    // 0xFFFF0000 although clRed as a TColor has red in its low byte.
    EXPECT_EQ(P, 0xFFFF0000u);  // red, opaque
    EXPECT_EQ(Shadow->GetTimer()->GetInterval(), 5000u);
    EXPECT_TRUE(Shadow->GetTimer()->GetEnabled());
    Advance(5000);
    EXPECT_TRUE(Shadow->GetTimer()->GetEnabled());  // the watchdog repeats
    EXPECT_TRUE(IsWindowVisible(Sh()));
}

TEST_F(ShadowTest, StripsAroundTheThresholds) {
    Activate();
    struct Case {
        int W, H;
    };
    // The image is 32 larger than the owner, so 30, 31, 32 and 33 give 62 to 65. Around 63 and 64
    // the two 32-pixel corner pieces stop filling an edge and a strip has to close the gap.
    const Case Cases[] = {{16, 16}, {30, 30}, {31, 31}, {32, 32}, {33, 30}, {31, 33}, {63, 64}, {64, 63}, {65, 65}, {200, 40}};
    for (const Case& C : Cases) {
        Shadow->BuildRectShadow(C.W, C.H);
        TBitmap* B = Shadow->GetShadowBitmap();
        ASSERT_EQ(B->GetWidth(), C.W + 32);
        ASSERT_EQ(B->GetHeight(), C.H + 32);
        int IW = C.W + 32, IH = C.H + 32;
        for (int Y = 0; Y < IH; ++Y)
            for (int X = 0; X < IW; ++X) {
                // The middle lies under the owner and is left out; the checks concern the 16-pixel
                // margin that can be seen.
                bool Under = X >= 16 && X < IW - 16 && Y >= 16 && Y < IH - 16;
                if (Under) continue;
                const uint8_t* P = static_cast<const uint8_t*>(B->GetScanLine(Y)) + 4 * X;
                // Black shadow, premultiplied: no colour, and nothing left unwritten (white).
                ASSERT_EQ(P[0] | P[1] | P[2], 0) << C.W << "x" << C.H << " at " << X << "," << Y;
                ASSERT_LT(P[3], 255) << C.W << "x" << C.H << " at " << X << "," << Y;
            }
        // Soft: faint at the outer edge, denser toward the owner, the same along an edge.
        auto A = [&](int X, int Y) { return static_cast<const uint8_t*>(B->GetScanLine(Y))[4 * X + 3]; };
        EXPECT_LT(A(IW / 2, 0), A(IW / 2, 15)) << C.W << "x" << C.H;
        EXPECT_LT(A(0, IH / 2), A(15, IH / 2)) << C.W << "x" << C.H;
        EXPECT_LT(A(0, 0), 40);
        // On narrow images the sampled columns would fall into a corner: W = 33 gives 65 - 40 =
        // 25, inside the left corner piece of 32 columns, where the density still changes along
        // the edge.
        if (C.W >= 40) {
            EXPECT_EQ(A(40, 10), A(IW - 40, 10));
            EXPECT_EQ(A(40, IH - 10), A(IW - 40, IH - 10));
        }
        if (C.H >= 40) {
            EXPECT_EQ(A(10, 40), A(10, IH - 40));
            EXPECT_EQ(A(IW - 10, 40), A(IW - 10, IH - 40));
        }
        // Left and right are mirror images (the in-place blur runs top-down, so
        // top and bottom differ slightly).
        EXPECT_EQ(A(5, IH / 2), A(IW - 6, IH / 2));
    }
}

TEST_F(ShadowTest, ShrinkBuildsBeforeTheChangeGrowthAfter) {
    Activate();
    TOuterHook Hook(Owner->WindowProc);
    Owner->WindowProc = TWndMethod(&Hook, &TOuterHook::Proc);
    std::vector<int> WidthAt;  // image width after WM_WINDOWPOSCHANGING, before WM_WINDOWPOSCHANGED
    // Each SetBounds call yields two samples, one once the shadow has handled the coming change
    // and one before it handles the finished change. They show on which side of the resize the
    // image was built.
    Hook.Probe = [&](TMessage& M, bool After) {
        if ((M.Msg == WM_WINDOWPOSCHANGING && After) || (M.Msg == WM_WINDOWPOSCHANGED && !After))
            WidthAt.push_back(Shadow->GetShadowBitmap()->GetWidth());
    };
    Owner->SetBounds(210, 160, 100, 80);  // shrink
    ASSERT_EQ(WidthAt.size(), 2u);
    // 100 + 32 = 132 is there already when the first message returns, so a shrinking owner does
    // not uncover an image that is too large.
    EXPECT_EQ(WidthAt[0], 132);
    EXPECT_EQ(ShadowRect(), Rect(194, 144, 194 + 132, 144 + 112));
    WidthAt.clear();
    Owner->SetBounds(210, 160, 300, 200);  // growth
    ASSERT_EQ(WidthAt.size(), 2u);
    // Both samples still show the old 132, while 300 + 32 = 332 is found after the call: growth is
    // built while the finished change is handled.
    EXPECT_EQ(WidthAt[0], 132);
    EXPECT_EQ(WidthAt[1], 132);
    EXPECT_EQ(Shadow->GetShadowBitmap()->GetWidth(), 332);
    EXPECT_EQ(ShadowRect(), Rect(194, 144, 194 + 332, 144 + 232));
    EXPECT_TRUE(IsWindowVisible(Sh()));
    EXPECT_EQ(Shadow->GetTimer()->GetInterval(), 200u);  // refresh restarted
    Owner->WindowProc = Hook.Inner;
}

TEST_F(ShadowTest, PureMoveKeepsTheImage) {
    Activate();
    Advance(200);
    DesktopImage Before = CaptureWindowSurface(Sh());
    TBitmap* Image = Shadow->GetShadowBitmap();
    Owner->SetBounds(321, 123, 240, 160);
    EXPECT_EQ(ShadowRect(), Rect(305, 107, 305 + 272, 107 + 192));
    EXPECT_TRUE(IsWindowVisible(Sh()));
    EXPECT_TRUE(DirectlyBelowOwner());
    // The same bitmap and the same surface pixels show that a move without a new size only moves
    // the window. The capture was taken after the refresh, so the owner's copied pixels are
    // compared as well.
    EXPECT_EQ(Shadow->GetShadowBitmap(), Image);
    EXPECT_EQ(CaptureWindowSurface(Sh()).Pixels, Before.Pixels);

    Shadow->SetOffset(3);
    Owner->SetBounds(300, 100, 240, 160);
    // The offset is added to the usual margin: 300 - 16 + 3 = 287 and 100 - 16 + 3 = 87.
    EXPECT_EQ(ShadowRect(), Rect(287, 87, 287 + 272, 87 + 192));
}

TEST_F(ShadowTest, MinimiseAndMaximiseHideRestoreShows) {
    Activate();
    ShowWindow(Owner->GetHandle(), SW_MINIMIZE);
    EXPECT_FALSE(IsWindowVisible(Sh()));
    ShowWindow(Owner->GetHandle(), SW_RESTORE);
    EXPECT_TRUE(IsWindowVisible(Sh()));
    ShowWindow(Owner->GetHandle(), SW_MAXIMIZE);
    EXPECT_FALSE(IsWindowVisible(Sh()));
    ShowWindow(Owner->GetHandle(), SW_RESTORE);
    EXPECT_TRUE(IsWindowVisible(Sh()));
    EXPECT_TRUE(DirectlyBelowOwner());
    Owner->Hide();
    EXPECT_FALSE(IsWindowVisible(Sh()));
}

TEST_F(ShadowTest, ClicksPassThroughToTheWindowBelow) {
    TForm* Below = New<TForm>(nullptr);
    Below->SetBorderStyle(bsNone);
    Below->SetBounds(100, 100, 500, 400);
    Below->Show();
    int Downs = 0;
    Below->OnMouseDown = TMouseEvent([&](TObject*, TMouseButton, TShiftState, int, int) { ++Downs; });
    // Below was shown after the owner and would cover it. Raising the owner puts both it and its
    // shadow above Below, so the click has to pass through the shadow.
    SetWindowPos(Owner->GetHandle(), HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    Activate();
    ASSERT_TRUE(IsWindowVisible(Sh()));
    // The point (192, 190) lies in the margin, which runs from x = 184 to 199 on the owner's left.
    InjectClick(200 - 8, 150 + 40);  // on the shadow, beside the owner
    VclApplication()->ProcessMessages();
    EXPECT_EQ(Downs, 1);
    EXPECT_NE(GetActiveWindow(), Sh());
    Below->Free();
}

TEST_F(ShadowTest, WatchdogHidesWhenTheOwnerVanishesSilently) {
    Activate();
    // This goes past the refresh, so the next timer tick is the 5000 ms watchdog that the test
    // waits for.
    Advance(200);
    TOuterHook Hook(Owner->WindowProc);
    Hook.Swallow = true;  // the shadow does not hear of the hide
    Owner->WindowProc = TWndMethod(&Hook, &TOuterHook::Proc);
    ShowWindow(Owner->GetHandle(), SW_HIDE);
    EXPECT_TRUE(IsWindowVisible(Sh()));
    Advance(5000);
    EXPECT_FALSE(IsWindowVisible(Sh()));
    EXPECT_FALSE(Shadow->GetWatching());
    Owner->WindowProc = Hook.Inner;
}

TEST_F(ShadowTest, TheOwnerGetsEveryMessageAndKeepsItsExceptions) {
    TOuterHook Hook(Owner->WindowProc);
    Owner->WindowProc = TWndMethod(&Hook, &TOuterHook::Proc);
    // The form received messages before the outer hook was installed. Clearing them makes both
    // lists start at the same point.
    Owner->Seen.clear();
    Activate();
    Owner->SetBounds(220, 170, 100, 90);
    Owner->SetBounds(250, 170, 300, 190);
    ShowWindow(Owner->GetHandle(), SW_MINIMIZE);
    ShowWindow(Owner->GetHandle(), SW_RESTORE);
    SendMessage(Owner->GetHandle(), WM_ACTIVATE, WA_ACTIVE, 0);
    SendMessage(Owner->GetHandle(), WM_SETCURSOR, Owner->GetHandle(), HTCLIENT);
    // The outer hook records what arrives and the form what gets past the shadow's hook, so equal
    // lists mean nothing was dropped, repeated or reordered.
    EXPECT_EQ(Owner->Seen, Hook.Seen);
    EXPECT_GT(Owner->Seen.size(), 10u);
    EXPECT_THROW(Owner->Perform(WM_APP + 1, 0, 0), Exception);
    Owner->WindowProc = Hook.Inner;
}

TEST_F(ShadowTest, DestroyingTheOwnerHidesAndDetaches) {
    Activate();
    // The handle is read now, because the shadow object no longer exists after the owner is freed.
    HWND H = Sh();
    ASSERT_TRUE(IsWindowVisible(H));
    Owner->Free();  // frees the shadow with it
    Owner = nullptr;
    EXPECT_FALSE(IsWindow(H) && IsWindowVisible(H));
}

TEST_F(ShadowTest, RegionShadowFollowsTheShapeNotTheColours) {
    auto Build = [&](TColor Colour) {
        Owner->SetColor(Colour);
        // The system owns a region once SetWindowRgn has accepted it, so it is not deleted here
        // and each build makes a new one.
        SetWindowRgn(Owner->GetHandle(), CreateEllipticRgn(0, 0, 240, 160), TRUE);
        Shadow->SetActive(false);
        Owner->SetBounds(200, 150, 239, 160);  // a new size makes the next activation build
        Activate();
        EXPECT_TRUE(Shadow->GetRegionMode());
        return CaptureWindowSurface(Sh());
    };
    DesktopImage Red = Build(clRed);
    DesktopImage Blue = Build(clBlue);
    ASSERT_EQ(Red.Width, 239 + 32);
    EXPECT_EQ(Red.Pixels, Blue.Pixels);
    // Inside the owner's rectangle but outside its ellipse: shadow, not the owner.
    uint32_t Corner = Red.At(16 + 20, 16 + 34);  // just outside the ellipse
    // The point (20, 34) is measured from the ellipse's centre (120, 80) with radii 120 and 80:
    // (100 / 120)^2 + (46 / 80)^2 is about 1.03, just over 1 and so outside.
    EXPECT_GT(Alpha(Corner), 0);
    EXPECT_EQ(Corner & 0xFFFFFF, 0u);
    // Under the shape itself nothing of the shadow shows.
    EXPECT_EQ(Red.At(16 + 120, 16 + 80), 0u);
    // After the refresh the shape carries the owner's pixels; the corner keeps the shadow.
    Advance(200);
    // The last build was the blue one, so the shape now shows opaque blue. The corner is compared
    // with the value from the red build, since the colour of the owner must not affect it.
    EXPECT_EQ(CaptureWindowSurface(Sh()).At(16 + 120, 16 + 80), 0xFF0000FFu);
    EXPECT_EQ(CaptureWindowSurface(Sh()).At(16 + 20, 16 + 34), Corner);
}

TEST_F(ShadowTest, NoGeometryShowsOnlyOnceThereIsAnImage) {
    // Activation whose window-position messages never reach the shadow: nothing built.
    TOuterHook Hook(Owner->WindowProc);
    Hook.Swallow = true;
    Owner->WindowProc = TWndMethod(&Hook, &TOuterHook::Proc);
    Activate();
    Owner->WindowProc = Hook.Inner;
    ASSERT_TRUE(Shadow->GetActive());
    ASSERT_EQ(Shadow->GetShadowBitmap()->GetWidth(), 0);

    // The flags rule out a change of size, place or order, so the message gives the shadow no
    // geometry. Whether it shows then depends on its having an image.
    auto NoGeometry = [&] {
        WINDOWPOS Pos{};
        Pos.hwnd = Owner->GetHandle();
        Pos.flags = SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE;
        Owner->Perform(WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&Pos));
    };
    NoGeometry();
    EXPECT_FALSE(IsWindowVisible(Sh()));

    // The image is built directly, without a message from the owner, so the same call as before
    // now has something to show.
    Shadow->BuildRectShadow(Owner->GetWidth(), Owner->GetHeight());
    ASSERT_EQ(Shadow->GetShadowBitmap()->GetWidth(), 240 + 32);
    NoGeometry();
    EXPECT_TRUE(IsWindowVisible(Sh()));
    EXPECT_TRUE(DirectlyBelowOwner());
}

TEST_F(ShadowTest, ActivationAndCursorPutTheShadowBackBelowTheOwner) {
    Activate();
    TForm* Between = New<TForm>(nullptr);
    Between->SetBorderStyle(bsNone);
    Between->SetBounds(600, 500, 50, 50);
    Between->Show();
    struct Case {
        const char* Name;
        UINT Msg;
        WPARAM W;
        LPARAM L;
    };
    const Case Cases[] = {
        {"WM_ACTIVATE", WM_ACTIVATE, WA_ACTIVE, 0},
        {"WM_SETCURSOR", WM_SETCURSOR, reinterpret_cast<WPARAM>(Owner->GetHandle()), HTCLIENT},
    };
    for (const Case& C : Cases) {
        // The second argument is the window to be placed after, so Between goes directly under the
        // owner and pushes the shadow one place down. Both messages start from this order.
        SetWindowPos(Between->GetHandle(), Owner->GetHandle(), 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        ASSERT_FALSE(DirectlyBelowOwner()) << C.Name;
        SendMessage(Owner->GetHandle(), C.Msg, C.W, C.L);
        EXPECT_TRUE(DirectlyBelowOwner()) << C.Name;
        EXPECT_TRUE(IsWindowVisible(Sh())) << C.Name;
    }
    Between->Free();
}

TEST_F(ShadowTest, WithoutBlurTheEdgeStaysHard) {
    // The blur is part of making the template, so the number of passes has to be set before the
    // first activation.
    Shadow->SetBlurPasses(0);  // before the template is made
    Activate();
    TBitmap* B = Shadow->GetShadowBitmap();
    ASSERT_EQ(B->GetWidth(), 240 + 32);
    int IW = B->GetWidth(), IH = B->GetHeight();
    auto A = [&](int X, int Y) { return static_cast<const uint8_t*>(B->GetScanLine(Y))[4 * X + 3]; };
    // Outside the owner nothing; its first row and column (under it) fully dense.
    EXPECT_EQ(A(IW / 2, 15), 0);
    // The owner covers rows 16 to IH - 17. Row 16 is therefore the first dense one, and row IH -
    // 16 below is the first one past the owner and stays empty.
    EXPECT_EQ(A(IW / 2, 16), 255);
    EXPECT_EQ(A(IW / 2, 0), 0);
    EXPECT_EQ(A(IW / 2, IH - 16), 0);
    EXPECT_EQ(A(IW / 2, IH - 1), 0);
    EXPECT_EQ(A(0, IH / 2), 0);
    EXPECT_EQ(A(15, IH / 2), 0);
    EXPECT_EQ(A(IW - 16, IH / 2), 0);
    EXPECT_EQ(A(IW - 1, IH / 2), 0);
    EXPECT_EQ(A(0, 0), 0);
    EXPECT_EQ(A(20, 16), 255);  // the top-left corner's inner edge
}

TEST_F(ShadowTest, AMaximisedOwnerCastsNoShadow) {
    Activate();
    ShowWindow(Owner->GetHandle(), SW_MAXIMIZE);
    ASSERT_EQ(Owner->GetWindowState(), wsMaximized);
    ASSERT_FALSE(IsWindowVisible(Sh()));
    // Neither activation nor the cursor brings it back over the maximised owner.
    SendMessage(Owner->GetHandle(), WM_ACTIVATE, WA_ACTIVE, 0);
    SendMessage(Owner->GetHandle(), WM_SETCURSOR, reinterpret_cast<WPARAM>(Owner->GetHandle()), HTCLIENT);
    EXPECT_FALSE(IsWindowVisible(Sh()));
    // A position change of the maximised owner hides whatever shows.
    ShowWindow(Sh(), SW_SHOWNOACTIVATE);
    ASSERT_TRUE(IsWindowVisible(Sh()));
    // The message proposes an ordinary 100 x 100 rectangle, so the shadow has to be hidden on
    // account of the owner's maximised state and not its size.
    WINDOWPOS Pos{};
    Pos.hwnd = Owner->GetHandle();
    Pos.x = 10;
    Pos.y = 10;
    Pos.cx = 100;
    Pos.cy = 100;
    Pos.flags = SWP_NOZORDER | SWP_NOACTIVATE;
    Owner->Perform(WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&Pos));
    EXPECT_FALSE(IsWindowVisible(Sh()));
    ShowWindow(Owner->GetHandle(), SW_RESTORE);
    EXPECT_TRUE(IsWindowVisible(Sh()));
}

TEST_F(ShadowTest, AnOwnerUnderSixteenPixelsGetsNoWhiteBesideIt) {
    Activate();
    struct Case {
        int W, H;
    };
    // The corner pieces are 32 wide and overlap heavily here: W = 10 gives an image of 42, where
    // the right piece starts at column 10 and shares 22 columns with the left one.
    const Case Cases[] = {{1, 1}, {4, 4}, {10, 10}, {15, 15}, {10, 40}, {40, 10}, {15, 100}, {100, 15}};
    for (const Case& C : Cases) {
        Shadow->BuildRectShadow(C.W, C.H);
        TBitmap* B = Shadow->GetShadowBitmap();
        int IW = C.W + 32, IH = C.H + 32;
        ASSERT_EQ(B->GetWidth(), IW);
        for (int Y = 0; Y < IH; ++Y)
            for (int X = 0; X < IW; ++X) {
                bool Under = X >= 16 && X < IW - 16 && Y >= 16 && Y < IH - 16;
                if (Under) continue;
                const uint8_t* P = static_cast<const uint8_t*>(B->GetScanLine(Y)) + 4 * X;
                // Premultiplied black: no colour byte above zero.
                ASSERT_EQ(P[0] | P[1] | P[2], 0) << C.W << "x" << C.H << " at " << X << "," << Y;
            }
        // Dense right beside the owner, faint at the image's corner.
        const uint8_t* Beside = static_cast<const uint8_t*>(B->GetScanLine(16)) + 4 * 15;
        // The sample is at (15, 16), the last column left of the owner in the owner's first row.
        EXPECT_GT(Beside[3], 50) << C.W << "x" << C.H;
        EXPECT_LT(static_cast<const uint8_t*>(B->GetScanLine(0))[3], 40) << C.W << "x" << C.H;
    }
}

TEST_F(ShadowTest, AShadowOutlivingItsOwnersIsDetachedFromEach) {
    TFormShadow* Free = New<TFormShadow>(nullptr);  // owned by nobody
    TOwnerForm* First = New<TOwnerForm>(nullptr);
    First->SetBounds(50, 60, 120, 90);
    First->Show();
    TOwnerForm* Second = New<TOwnerForm>(nullptr);
    Second->SetBounds(300, 320, 150, 100);
    Second->Show();

    Free->SetOwnerForm(First);
    Free->SetActive(true);
    Advance(20);
    ASSERT_EQ(Free->GetShadowBitmap()->GetWidth(), 120 + 32);

    // Re-attached: the touch builds for the new owner; the first one's changes no
    // longer reach it.
    Free->SetOwnerForm(Second);
    // Attaching to a new owner builds without waiting for a tick: 150 + 32 = 182.
    EXPECT_EQ(Free->GetShadowBitmap()->GetWidth(), 150 + 32);
    First->SetBounds(50, 60, 60, 40);
    // Had the first form still been heard, its new width would have given 60 + 32 = 92.
    EXPECT_EQ(Free->GetShadowBitmap()->GetWidth(), 150 + 32);
    Second->SetBounds(300, 320, 80, 70);  // a shrink of the new owner
    EXPECT_EQ(Free->GetShadowBitmap()->GetWidth(), 80 + 32);
    First->Free();

    // The owner goes first: hidden and detached, and the watchdog finds nothing to touch.
    HWND H = Free->GetHandle();
    Second->Free();
    EXPECT_EQ(Free->GetOwnerForm(), nullptr);
    EXPECT_FALSE(IsWindowVisible(H));
    // The two steps cover the refresh and the watchdog, so a timer left running would act now,
    // with no owner attached.
    Advance(200);
    Advance(5000);
    Free->Free();
}

TEST_F(ShadowTest, ShadowsBuiltAfterAColourChangeTakeTheNewColour) {
    // Premultiplied: the colour's own channels carry the alpha, the others nothing.
    auto ExpectColour = [&](int Size, bool Red) {
        TBitmap* B = Shadow->GetShadowBitmap();
        int IW = Size + 32;
        ASSERT_EQ(B->GetWidth(), IW);
        for (int Y = 0; Y < IW; ++Y)
            for (int X = 0; X < IW; ++X) {
                if (X >= 16 && X < IW - 16 && Y >= 16 && Y < IW - 16) continue;
                const uint8_t* P = static_cast<const uint8_t*>(B->GetScanLine(Y)) + 4 * X;
                ASSERT_EQ(P[1], 0) << Size << " at " << X << "," << Y;
                ASSERT_EQ(P[Red ? 0 : 2], 0) << Size << " at " << X << "," << Y;
                // Bytes are blue, green, red, alpha. For a full red or blue, premultiplying makes
                // the colour's own byte equal to the alpha.
                ASSERT_EQ(P[Red ? 2 : 0], P[3]) << Size << " at " << X << "," << Y;
            }
    };
    Shadow->SetShadowColor(clRed);  // before the template
    Activate();
    Shadow->BuildRectShadow(100, 100);
    ExpectColour(100, true);
    Shadow->SetShadowColor(clBlue);  // after it
    // Size 10 is made of overlapping corners and size 120 also needs strips, so both ways of
    // building have to use the new colour.
    for (int Size : {10, 120}) {
        SCOPED_TRACE(Size);
        Shadow->BuildRectShadow(Size, Size);
        ExpectColour(Size, false);
    }
}

TEST_F(ShadowTest, TheShadowStaysAroundTheOwnerThroughSizeOffsetAndPassiveMoves) {
    Activate();
    Owner->SetBounds(300, 200, 240, 160);
    struct Step {
        const char* Name;
        std::function<void()> Do;
        RECT Expected;
    };
    // The steps run in order, each starting where the last one ended. The first gives 300 - 16 =
    // 284 and 180 + 32 = 212; the offset of 5 moves that to 289; the last gives 400 - 16 + 5 =
    // 389. With SWP_NOMOVE the zeros passed as position mean nothing, and a shadow that used them
    // would jump to the screen's corner.
    const Step Steps[] = {
        {"shrink without a position",
         [&] { SetWindowPos(Owner->GetHandle(), 0, 0, 0, 180, 150, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE); },
         Rect(284, 184, 284 + 212, 184 + 182)},
        {"a new offset moves at once", [&] { Shadow->SetOffset(5); }, Rect(289, 189, 289 + 212, 189 + 182)},
        {"growth without a position",
         [&] { SetWindowPos(Owner->GetHandle(), 0, 0, 0, 200, 170, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE); },
         Rect(289, 189, 289 + 232, 189 + 202)},
        {"a move while inactive",
         [&] {
             Shadow->SetActive(false);
             Owner->SetBounds(400, 300, 200, 170);
             Activate();
         },
         Rect(389, 289, 389 + 232, 289 + 202)},
    };
    for (const Step& S : Steps) {
        SCOPED_TRACE(S.Name);
        S.Do();
        EXPECT_EQ(ShadowRect(), S.Expected);
        EXPECT_TRUE(IsWindowVisible(Sh()));
        EXPECT_TRUE(DirectlyBelowOwner());
    }
}

TEST_F(ShadowTest, AnOwnerInsideAnotherControlGetsNoImageAndNoCrash) {
    TForm* Host = New<TForm>(nullptr);
    Host->SetBounds(100, 100, 600, 400);
    Host->Show();
    TOwnerForm* Inner = New<TOwnerForm>(Host);
    Inner->SetParent(Host);
    Inner->SetBounds(20, 20, 200, 120);
    Inner->Show();
    TFormShadow* S = New<TFormShadow>(Inner);
    S->SetOwnerForm(Inner);
    S->SetActive(true);
    Advance(20);
    EXPECT_TRUE(S->GetActive());
    SendMessage(Inner->GetHandle(), WM_ACTIVATE, WA_ACTIVE, 0);
    Inner->SetBounds(30, 30, 300, 200);  // growth
    Inner->SetBounds(30, 30, 100, 80);   // shrink
    Advance(200);
    Advance(5000);
    // Activation, resizing in both directions and both timer stages have passed, and the bitmap is
    // still empty.
    EXPECT_EQ(S->GetShadowBitmap()->GetWidth(), 0);
    // The windows of Host stay a list of distinct siblings.
    std::vector<HWND> Kids;
    // The limit of 100 ends the walk even if the sibling list ran in a circle, so such a fault
    // gives a failed count and not an endless loop.
    for (HWND H = GetTopWindow(Host->GetHandle()); H && Kids.size() < 100; H = GetWindow(H, GW_HWNDNEXT))
        Kids.push_back(H);
    EXPECT_EQ(std::count(Kids.begin(), Kids.end(), Inner->GetHandle()), 1);
    // The owner's form is the only child, which shows that the shadow was not placed among the
    // windows of Host.
    EXPECT_EQ(Kids.size(), 1u);
    Host->Free();
}

namespace {

// The template's blue channel as the shadow makes it: a white square (16..118) on
// black, blurred in place with radii 1 and 2 from the four diagonal neighbours.
std::vector<std::vector<int>> ReferenceTemplate() {
    // The square covers 16 to 118, which is 103 pixels, and 16 more on each side make 135.
    const int N = 135;
    std::vector<std::vector<int>> T(N, std::vector<int>(N, 0));
    for (int Y = 16; Y < 119; ++Y)
        for (int X = 16; X < 119; ++X) T[Y][X] = 255;
    auto C = [&](int V) { return std::clamp(V, 0, N - 1); };
    // The blur works in place, so the rows above are already blurred while those below are not,
    // and the order of the loops is part of the result. In the first pass (15, 15) has one white
    // neighbour, (16, 16), and becomes 255 >> 2 = 63. Beyond the border the nearest edge pixel is
    // used.
    for (int R = 1; R <= 2; ++R)
        for (int Y = 0; Y < N; ++Y)
            for (int X = 0; X < N; ++X)
                T[Y][X] = (T[C(Y - R)][C(X - R)] + T[C(Y - R)][C(X + R)] + T[C(Y + R)][C(X - R)] +
                           T[C(Y + R)][C(X + R)]) >> 2;
    return T;
}

}  // namespace

TEST_F(ShadowTest, EveryPixelBesideTheOwnerComesFromItsTemplatePlace) {
    Activate();
    const auto T = ReferenceTemplate();
    struct Case {
        int W, H;
    };
    const Case Cases[] = {{8, 8}, {16, 16}, {31, 30}, {32, 31}, {33, 32}, {31, 33}, {64, 64}, {200, 40}, {40, 200}};
    for (const Case& C : Cases) {
        Shadow->BuildRectShadow(C.W, C.H);
        TBitmap* B = Shadow->GetShadowBitmap();
        const int IW = C.W + 32, IH = C.H + 32;
        // Where each image pixel is taken from, in the order the pieces are written.
        std::vector<std::pair<int, int>> From(IW * IH, {-1, -1});
        // A later piece overwrites an earlier one, so the order of the loops below decides which
        // source counts where pieces overlap. A pixel that no piece covers keeps -1 and fails the
        // check further down.
        auto Put = [&](int X, int Y, int SX, int SY) { From[Y * IW + X] = {SX, SY}; };
        // The corners are 32 x 32. On the right and at the bottom they start 32 before the image's
        // edge, and in the template at 135 - 32 = 103.
        const int CX[4] = {0, IW - 32, 0, IW - 32}, CY[4] = {0, 0, IH - 32, IH - 32};
        const int TX[4] = {0, 103, 0, 103}, TY[4] = {0, 0, 103, 103};
        for (int K = 0; K < 4; ++K)
            for (int R = 0; R < 32; ++R)
                for (int Col = 0; Col < 32; ++Col)
                    if (CX[K] + Col < IW && CY[K] + R < IH) Put(CX[K] + Col, CY[K] + R, TX[K] + Col, TY[K] + R);
        // The strip repeats template column 65 between the corners. At IW = 64 it is the single
        // column 31, since 64 - 33 = 31. The lower strip takes the last 17 template rows, 118 to
        // 134.
        if (IW >= 64)
            for (int R = 0; R < 17; ++R)
                for (int X = 31; X <= IW - 33; ++X) {
                    Put(X, R, 65, R);
                    Put(X, IH - 17 + R, 65, 118 + R);
                }
        // The left strip starts one row earlier and is one column narrower than the right one, so
        // it is needed from IH = 63 on, where it is just row 30.
        if (IH >= 63)
            for (int Y = 30; Y <= IH - 33; ++Y)
                for (int X = 0; X < 16; ++X) Put(X, Y, X, 65);
        if (IH >= 64)
            for (int Y = 31; Y <= IH - 33; ++Y)
                for (int X = 0; X < 17; ++X) Put(IW - 17 + X, Y, 118 + X, 65);
        for (int Y = 0; Y < IH; ++Y)
            for (int X = 0; X < IW; ++X) {
                if (X >= 16 && X < IW - 16 && Y >= 16 && Y < IH - 16) continue;
                auto [SX, SY] = From[Y * IW + X];
                ASSERT_GE(SX, 0) << C.W << "x" << C.H << " at " << X << "," << Y;
                const uint8_t* P = static_cast<const uint8_t*>(B->GetScanLine(Y)) + 4 * X;
                // The shadow is black, so its shape is in the alpha byte alone, and that has to
                // equal the template value exactly.
                ASSERT_EQ(P[3], T[SY][SX]) << C.W << "x" << C.H << " at " << X << "," << Y;
            }
    }
}
