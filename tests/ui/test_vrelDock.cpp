// The panel's dock manager: where the caption strip goes, what it shows, and the
// window-procedure hook it keeps on its panel.
#include <gtest/gtest.h>

#include <cstddef>

#include "TestKit.h"
#include "Clock.h"
#include "Desktop.h"
#include "FormsImpl.h"
#include "vrelPanel.h"

namespace {

// Paints its whole client area in one flat colour, so a pixel read back tells a docked client from
// the caption strip beside it.
class TFill : public TCustomControl {
public:
    TFill(TComponent* AOwner, TColor C) : TCustomControl(AOwner), FFill(C) {}

protected:
    void Paint() override {
        FCanvas->GetBrush()->SetColor(FFill);
        FCanvas->FillRect(GetClientRect());
    }
    TColor FFill;
};

// The bounds passed on are 240 wide and 160 high, which is where the 240 and 160 in the expected
// rectangles below come from.
class DockTest : public FormTest {
protected:
    DockTest() : FormTest(Rect(30, 30, 270, 190)) {}
    // Turning the dock site on comes last, when parent, size and alignment are already set. With
    // alTop the height of 100 survives; with alLeft the height follows the form, so that test
    // reads the client rectangle instead of assuming it.
    TVrelPanel* MakeSite(TAlign Align) {
        auto* site = New<TVrelPanel>(Form);
        site->SetParent(Form);
        site->SetBounds(0, 0, 240, 100);
        site->SetAlign(Align);
        site->SetDockSite(true);
        return site;
    }
    // Pixels in Area that have Color.
    static int Count(const DesktopImage& img, const TRect& Area, COLORREF Color) {
        // Right and bottom are exclusive: Rect(0, 14, 14, 100) holds 14 * 86 = 1204 pixels.
        int n = 0;
        for (int y = Area.top; y < Area.bottom; ++y)
            for (int x = Area.left; x < Area.right; ++x) n += img.ColorAt(x, y) == Color;
        return n;
    }
    static COLORREF RGBOf(TColor C) { return static_cast<COLORREF>(ColorToRGB(C)); }
};

}  // namespace

TEST_F(DockTest, TopAlignedSiteGivesEachClientARotatedCaptionOnTheLeft) {
    TVrelPanel* site = MakeSite(alTop);
    auto* mgr = dynamic_cast<TVrelPanelDockManager*>(site->GetDockManager());
    ASSERT_NE(mgr, nullptr);
    EXPECT_TRUE(site->GetDoubleBuffered());
    EXPECT_EQ(mgr->GetGrabberSize(), 14);
    EXPECT_EQ(mgr->GetCaptionFont()->GetName(), "Verdana");
    auto* a = New<TFill>(Form, clRed);
    a->SetCaption("Alpha");
    auto* b = New<TFill>(Form, clLime);
    b->SetCaption("Beta");
    site->DockClient(a);
    site->DockClient(b);
    // The 240 pixels are split at 120, and the strip takes 14 from the left of both halves: 0 + 14
    // to 120 and 120 + 14 to 240.
    EXPECT_EQ(a->GetBoundsRect(), Rect(14, 0, 120, 100));
    EXPECT_EQ(b->GetBoundsRect(), Rect(134, 0, 240, 100));

    DesktopImage img = Shot();
    // Windowed clients without the focus: inactive caption colours.
    COLORREF back = RGBOf(clInactiveCaption);
    TRect strip = Rect(0, 14, 14, 100);
    EXPECT_GT(Count(img, strip, back), 300);
    // Whatever is not background counts as text, so the strip starts at y = 14 to keep the close
    // glyph's cell out of the sum.
    int text = 14 * 86 - Count(img, strip, back);
    EXPECT_GT(text, 15);  // the turned caption
    // Turned upward: the text runs along the strip, taller than wide.
    int top = 100, bottom = 0, left = 14, right = 0;
    // Finds the bounding box of the text. The limits start inverted, so the first text pixel sets
    // all four.
    for (int y = strip.top; y < strip.bottom; ++y)
        for (int x = 0; x < 14; ++x)
            if (img.ColorAt(x, y) != back) {
                top = std::min(top, y), bottom = std::max(bottom, y);
                left = std::min(left, x), right = std::max(right, x);
            }
    EXPECT_GT(bottom - top, 2 * (right - left));
    // The close glyph at the strip's top: a cross in the caption text colour.
    COLORREF glyph = RGBOf(clCaptionText);
    EXPECT_GT(Count(img, Rect(1, 1, 12, 12), glyph), 8);
    EXPECT_EQ(img.ColorAt(1, 1), back);  // the corner of its cell stays background
    EXPECT_EQ(img.ColorAt(60, 50), RGB(255, 0, 0));
    EXPECT_GT(Count(img, Rect(120, 14, 134, 100), back), 300);
    site->UndockClient(a);
    a->Free();
}

TEST_F(DockTest, LeftAlignedSiteGivesAHorizontalCaptionWithTheGlyphAtTheRight) {
    TVrelPanel* site = MakeSite(alLeft);
    auto* a = New<TFill>(Form, clRed);
    a->SetCaption("Alpha");
    site->DockClient(a);
    TRect cr = site->GetClientRect();
    // The 14 pixels now come off the top instead of the left.
    EXPECT_EQ(a->GetBoundsRect(), Rect(0, 14, cr.right, cr.bottom));
    DesktopImage img = Shot();
    COLORREF back = RGBOf(clInactiveCaption);
    int w = cr.right;
    // Caption text near the strip's left, the cross near its right end.
    EXPECT_GT(14 * 40 - Count(img, Rect(0, 0, 40, 14), back), 10);
    EXPECT_GT(Count(img, Rect(w - 15, 1, w - 2, 12), RGBOf(clCaptionText)), 8);
    // An exact count: a single text or glyph pixel between x = 60 and w - 16 would fail it, so the
    // caption ends before 60 and the cross starts after that range.
    EXPECT_EQ(Count(img, Rect(60, 0, w - 16, 14), back), (w - 16 - 60) * 14);
    EXPECT_EQ(img.ColorAt(50, 60), RGB(255, 0, 0));
    site->UndockClient(a);
    a->Free();
}

TEST_F(DockTest, WithoutClientCaptionsTheDockTreesGrabbersArePainted) {
    TVrelPanel* site = MakeSite(alTop);
    site->SetShowDockClientCaptions(false);
    auto* a = New<TFill>(Form, clRed);
    a->SetCaption("Alpha");
    site->DockClient(a);
    DesktopImage img = Shot();
    // All 1400 pixels are button face, so neither caption text nor a close cross is drawn in the
    // strip.
    EXPECT_EQ(Count(img, Rect(0, 0, 14, 100), RGBOf(clBtnFace)), 14 * 100);
    site->UndockClient(a);
    a->Free();
}

TEST_F(DockTest, AutoSizedEmptySiteTakesTheClientsSize) {
    TVrelPanel* site = MakeSite(alBottom);
    site->SetHeight(0);
    site->SetAutoSize(true);
    // Taken while the height is still 0. A bottom-aligned site has to grow upward, so this edge
    // must be the same after docking.
    int bottom = site->GetTop() + site->GetHeight();
    auto* a = New<TFill>(Form, clRed);
    a->SetBounds(0, 0, 80, 30);
    site->DockClient(a);
    EXPECT_EQ(site->GetHeight(), 30);
    EXPECT_EQ(site->GetTop() + site->GetHeight(), bottom);
    EXPECT_EQ(a->GetParent(), site);
    site->UndockClient(a);
    a->Free();
}

TEST_F(DockTest, AutoSizedEmptySiteGrowsTowardsItsOwnEdge) {
    // The site starts with no thickness and takes the client's 80 or 30 across its aligned edge,
    // while the other size stays the form's. For alRight the left edge moves from 240 to 160 and
    // the right edge stays.
    struct Case {
        TAlign align;
        TRect before, after;
    } cases[] = {
        {alTop, Rect(0, 0, 240, 0), Rect(0, 0, 240, 30)},
        {alLeft, Rect(0, 0, 0, 160), Rect(0, 0, 80, 160)},
        {alRight, Rect(240, 0, 240, 160), Rect(160, 0, 240, 160)},
        {alBottom, Rect(0, 160, 240, 160), Rect(0, 130, 240, 160)},
    };
    for (const Case& c : cases) {
        auto* site = New<TVrelPanel>(Form);
        site->SetParent(Form);
        site->SetAlign(c.align);
        site->SetBoundsRect(c.before);
        site->SetDockSite(true);
        site->SetAutoSize(true);
        // Auto-sizing must leave the empty site alone; otherwise the growth measured below would
        // start from the wrong rectangle.
        ASSERT_EQ(site->GetBoundsRect(), c.before) << int(c.align);
        auto* a = New<TFill>(Form, clRed);
        a->SetBounds(0, 0, 80, 30);
        site->DockClient(a);
        EXPECT_EQ(site->GetBoundsRect(), c.after) << int(c.align);
        site->UndockClient(a);
        a->Free();
        // The site goes before the next case, since a leftover aligned site would take space from
        // the next one.
        site->Free();
    }
}

TEST_F(DockTest, HookRepaintsTheSiteOnCommandsAndMouseActivation) {
    TVrelPanel* site = MakeSite(alTop);
    Shot();
    for (UINT msg : {UINT(WM_COMMAND), UINT(WM_MOUSEACTIVATE)}) {
        // Flushes pending paints, so that an update region found after the message was caused by
        // that message.
        VclApplication()->ProcessMessages();
        RECT r{};
        ASSERT_FALSE(GetUpdateRect(site->GetHandle(), &r, FALSE));
        site->Perform(msg, 0, 0);
        EXPECT_TRUE(GetUpdateRect(site->GetHandle(), &r, FALSE)) << msg;
    }
}

TEST_F(DockTest, ManagerHooksThePanelWhileItLivesAndNotAtDesignTime) {
    auto* site = New<TVrelPanel>(Form);
    site->SetParent(Form);
    // Kept from before the dock manager exists, to show later that the hook is put in and that
    // exactly this method comes back.
    TWndMethod original = site->WindowProc;
    site->SetDockSite(true);
    ASSERT_NE(site->GetDockManager(), nullptr);
    EXPECT_FALSE(site->WindowProc == original);
    // Messages still reach the panel through the hook.
    site->SetCaption("x");
    EXPECT_EQ(site->GetCaption(), "x");
    EXPECT_EQ(site->Perform(CM_ISTOOLCONTROL, 0, 0), 1);
    // Locking changes the answer to CM_ISTOOLCONTROL from 1 to 0, which also shows that the hook
    // passes the panel's own result back.
    site->SetLocked(true);
    EXPECT_EQ(site->Perform(CM_ISTOOLCONTROL, 0, 0), 0);
    site->SetDockSite(false);
    EXPECT_TRUE(site->WindowProc == original);

    auto* designed = New<TVrelPanel>(Form);
    // Design mode is set before the dock site is turned on, because the hook is put in when the
    // manager is created.
    designed->SetDesigning(true);
    TWndMethod before = designed->WindowProc;
    designed->SetDockSite(true);
    ASSERT_NE(designed->GetDockManager(), nullptr);
    EXPECT_TRUE(designed->WindowProc == before);
}
