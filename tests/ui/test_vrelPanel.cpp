// The container panel: frame geometry and drawing in the non-client area, caption
// placement, transparency, the children's Enabled memory, setters and stored forms.
#include <gtest/gtest.h>

#include <cstddef>

#include "TestKit.h"
#include "Clock.h"
#include "Desktop.h"
#include "FormsImpl.h"
#include "Pictures.h"
#include "vrelPanel.h"

namespace {

// Counts frame recomputations and paints.
class TProbePanel : public TVrelPanel {
public:
    explicit TProbePanel(TComponent* AOwner) : TVrelPanel(AOwner) {}
    int CalcSizes = 0;
    int Paints = 0;

protected:
    // Counts the message and then hands it on, so the panel still behaves like a plain TVrelPanel
    // while a test watches how often its frame is worked out.
    void WMNCCalcSize(TMessage& Message) override {
        ++CalcSizes;
        TVrelPanel::WMNCCalcSize(Message);
    }
    void Paint() override {
        ++Paints;
        TVrelPanel::Paint();
    }
};

// Paints red left of x = 60 and blue right of it.
class TPaintedParent : public TCustomControl {
public:
    explicit TPaintedParent(TComponent* AOwner) : TCustomControl(AOwner) {}

protected:
    void Paint() override {
        FCanvas->GetBrush()->SetColor(clRed);
        // The colour changes at a fixed x, so a see-through child lying across 60 reveals which
        // part of the parent was painted behind it.
        FCanvas->FillRect(Rect(0, 0, 60, GetHeight()));
        FCanvas->GetBrush()->SetColor(clBlue);
        FCanvas->FillRect(Rect(60, 0, GetWidth(), GetHeight()));
    }
};

class PanelTest : public FormTest {
protected:
    // The form owns the panel even when Parent is another control, and R is in the parent's
    // coordinates.
    TProbePanel* MakePanel(TWinControl* Parent, const TRect& R) {
        auto* p = New<TProbePanel>(Form);
        p->SetParent(Parent);
        p->SetBoundsRect(R);
        return p;
    }
    static COLORREF RGBOf(TColor C) { return static_cast<COLORREF>(ColorToRGB(C)); }
};

}  // namespace

TEST_F(PanelTest, ConstructionSetsTheDefaults) {
    auto* p = New<TVrelPanel>(Form);
    // The whole set is compared, so an extra style flag fails as surely as a missing one.
    EXPECT_EQ(p->GetControlStyle(), (TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csDoubleClicks,
                                                   csFramed, csOpaque, csReplicatable}));
    EXPECT_EQ(p->GetAlignment(), taCenter);
    EXPECT_EQ(p->GetAlignmentVertical(), avCenter);
    EXPECT_EQ(p->GetBevelWidth(), 1);
    EXPECT_EQ(p->GetBorderSides(), AllSides);
    EXPECT_EQ(p->GetBorderColor(), 0x8E8E8E);
    EXPECT_EQ(p->GetBorderHighlight(), clBtnHighlight);
    EXPECT_EQ(p->GetBorderShadow(), clBtnShadow);
    EXPECT_EQ(p->GetFlatColorAdjustment(), 30);
    EXPECT_EQ(p->GetGradientColorStart(), clWhite);
    EXPECT_EQ(p->GetGradientColorStop(), clBtnFace);
    EXPECT_EQ(p->GetGradientDirection(), gdHorizontalEnd);
    EXPECT_EQ(p->GetGridXSize(), 8);
    EXPECT_EQ(p->GetGridYSize(), 8);
    EXPECT_EQ(p->GetColor(), clBtnFace);
    EXPECT_TRUE(p->GetFullRepaint());
    EXPECT_TRUE(p->GetShowDockClientCaptions());
    EXPECT_TRUE(p->GetThemeAware());
    EXPECT_FALSE(p->GetCtl3D());
    EXPECT_FALSE(p->GetParentCtl3D());
    EXPECT_FALSE(p->GetParentColor());
    EXPECT_TRUE(p->GetDoubleBuffered());
    // A control copies its name into its caption only with csSetCaption in its style. That flag is
    // not in the set above, so naming the panel must leave the caption empty.
    p->SetName("pnlTitle");
    EXPECT_EQ(p->GetCaption(), "");
    p->Free();
}

TEST_F(PanelTest, ClientAreaLosesBorderWidthAndTheFrameWidthsOnTheChosenSides) {
    // All four sides lose the border width; the chosen sides also lose the outer and inner frame
    // widths. In the fifth case the left side loses 1 for the border and 4 for the two frames, 5
    // in all, and the other sides lose 1.
    struct Case {
        TFrameStyleEx outer, inner;
        int bevel, border;
        TSides sides;
        TRect client;  // in a 100 x 60 panel, window coordinates
    } cases[] = {
        {fsNone, fsNone, 1, 1, TSides{}, Rect(1, 1, 99, 59)},  // no frame drawn, still one pixel less
        {fsStatus, fsNone, 3, 0, AllSides, Rect(3, 3, 97, 57)},
        {fsFlatBold, fsNone, 1, 0, AllSides, Rect(2, 2, 98, 58)},
        {fsNone, fsFlat, 1, 0, TSides{sdTop, sdBottom}, Rect(0, 1, 100, 59)},
        {fsRaised, fsPopup, 2, 1, TSides{sdLeft}, Rect(5, 1, 99, 59)},
        {fsFlatRounded, fsGroove, 1, 2, TSides{sdRight, sdBottom}, Rect(2, 2, 94, 54)},
    };
    for (const Case& c : cases) {
        TProbePanel* p = MakePanel(Form, Rect(10, 10, 110, 70));
        p->SetBorderOuter(c.outer);
        p->SetBorderInner(c.inner);
        p->SetBevelWidth(c.bevel);
        p->SetBorderWidth(c.border);
        p->SetBorderSides(c.sides);
        HWND h = p->GetHandle();
        // Size and position stay the same, but SWP_FRAMECHANGED makes Windows send WM_NCCALCSIZE
        // again, so the client area reflects the setters above.
        SetWindowPos(h, 0, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_FRAMECHANGED);
        TRect cr = p->GetClientRect();
        // A client rectangle starts at 0, 0, so only its size can be compared here; the calls
        // below check the offsets as well.
        EXPECT_EQ(cr.Width(), c.client.Width()) << int(c.outer) << "/" << int(c.inner);
        EXPECT_EQ(cr.Height(), c.client.Height()) << int(c.outer) << "/" << int(c.inner);
        TRect frame = Rect(0, 0, 100, 60);
        p->AdjustFrameRect(frame, true);
        EXPECT_EQ(frame, c.client);

        // Both forms of the size message give the same client rectangle.
        RECT plain = Rect(0, 0, 100, 60);
        // With FALSE, lParam points to a single RECT; with TRUE it points to NCCALCSIZE_PARAMS,
        // whose first rectangle is the window on entry and the client area on return.
        SendMessage(h, WM_NCCALCSIZE, FALSE, reinterpret_cast<LPARAM>(&plain));
        NCCALCSIZE_PARAMS params{};
        params.rgrc[0] = Rect(0, 0, 100, 60);
        SendMessage(h, WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&params));
        EXPECT_EQ(TRect(plain), c.client);
        EXPECT_EQ(TRect(params.rgrc[0]), c.client);
        p->Free();
    }
}

TEST_F(PanelTest, AlignedChildrenKeepTheFrameWidthsAsAMarginInsideTheClientArea) {
    TProbePanel* p = MakePanel(Form, Rect(0, 0, 100, 60));
    p->SetBorderWidth(1);
    p->SetBorderOuter(fsRaised);
    p->SetBorderSides(TSides{sdLeft, sdTop});
    TProbePanel* child = MakePanel(p, Rect(0, 0, 10, 10));
    child->SetAlign(alClient);
    // Client: 100 - 1 - 1 - 2 wide, 60 - 1 - 1 - 2 high; the child loses the frame
    // widths on the same sides once more. The same before the window exists and after.
    for (bool shown : {false, true}) {
        if (shown) Shot();
        p->Realign();
        EXPECT_EQ(p->HandleAllocated(), shown);
        EXPECT_EQ(p->GetClientRect().Width(), 96) << shown;
        EXPECT_EQ(p->GetClientRect().Height(), 56) << shown;
        // The 2-pixel margin is taken on the left and top alone, as chosen by the border sides;
        // the child reaches the client area's right and bottom edges at 96 and 56.
        EXPECT_EQ(child->GetBoundsRect(), Rect(2, 2, 96, 56)) << shown;
    }
}

TEST_F(PanelTest, FlatInnerFrameIsALightenedLineOnTheChosenSides) {
    TProbePanel* p = MakePanel(Form, Rect(10, 10, 110, 70));
    p->SetColor(clWhite);
    p->SetBorderInner(fsFlat);
    p->SetBorderSides(TSides{sdTop, sdBottom});
    p->SetFlatColor(clSilver);
    p->SetBorderHighlight(clRed);  // not used by a flat frame
    p->SetBorderShadow(clRed);
    auto* q = MakePanel(Form, Rect(150, 10, 250, 70));
    // A TColor is written blue, green, red, so this one appears on screen as RGB(0xDD, 0xEE,
    // 0xFF).
    q->SetColor(0x00FFEEDD);
    q->SetBorderOuter(fsStatus);
    q->SetBevelWidth(3);
    q->SetBorderHighlight(clLime);
    q->SetBorderShadow(clBlue);
    DesktopImage img = Shot();
    // clSilver is C0C0C0 but the line comes out as E0E0E0: the flat colour is lightened before it
    // is drawn.
    EXPECT_EQ(img.ColorAt(10 + 50, 10), RGB(0xE0, 0xE0, 0xE0));
    EXPECT_EQ(img.ColorAt(10 + 50, 69), RGB(0xE0, 0xE0, 0xE0));
    EXPECT_EQ(img.ColorAt(10, 40), RGB(255, 255, 255));  // no left line
    // One row further in is the panel's own white again, so the flat line is one pixel thick.
    EXPECT_EQ(img.ColorAt(10 + 50, 11), RGB(255, 255, 255));
    // Status style: three rings, shadow top-left and highlight bottom-right.
    for (int k = 0; k < 3; ++k) {
        // The rings cover columns 150-152 on the left and 247-249 on the right, a bevel width of 3
        // on both sides.
        EXPECT_EQ(img.ColorAt(150 + k, 40), RGB(0, 0, 255)) << k;
        EXPECT_EQ(img.ColorAt(249 - k, 40), RGB(0, 255, 0)) << k;
    }
    EXPECT_EQ(img.ColorAt(153, 40), RGB(0xDD, 0xEE, 0xFF));
}

TEST_F(PanelTest, CaptionIsPlacedByBothAlignments) {
    // Rows and columns that hold caption pixels (black on white).
    auto inked = [](const DesktopImage& img, const TRect& area) {
        // Starts inverted, so an area without ink returns left greater than right, which the
        // caller asserts against. Right and bottom are the last inked pixels themselves, unlike
        // the exclusive edges of other rectangles here.
        TRect ink = Rect(area.right, area.bottom, area.left - 1, area.top - 1);
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                if (img.ColorAt(x, y) != RGB(255, 255, 255)) {
                    ink.left = std::min<int>(ink.left, x);
                    ink.top = std::min<int>(ink.top, y);
                    ink.right = std::max<int>(ink.right, x);
                    ink.bottom = std::max<int>(ink.bottom, y);
                }
        return ink;
    };
    // Three pairs use every horizontal and every vertical alignment once; the mixed combinations
    // are not tried.
    struct Case {
        TAlignment h;
        TAlignmentVertical v;
    } cases[] = {{taLeftJustify, avTop}, {taCenter, avCenter}, {taRightJustify, avBottom}};
    for (const Case& c : cases) {
        TProbePanel* p = MakePanel(Form, Rect(0, 0, 200, 80));
        p->SetColor(clWhite);
        p->GetFont()->SetName("Tahoma");
        // A negative height asks for the character height in pixels without internal leading.
        // Fixing name and size keeps the ink limits below meaningful.
        p->GetFont()->SetHeight(-12);
        p->GetFont()->SetColor(clBlack);
        p->SetCaption("Wg");
        p->SetAlignment(c.h);
        p->SetAlignmentVertical(c.v);
        DesktopImage img = Shot();
        TRect ink = inked(img, Rect(0, 0, 200, 80));
        ASSERT_LE(ink.left, ink.right) << int(c.v);
        switch (c.h) {
            case taLeftJustify: EXPECT_LE(ink.left, 3); break;  // one pixel in, plus the glyph's side bearing
            // The last column of the panel is 199, so the ink has to end within about four pixels
            // of the right edge.
            case taRightJustify: EXPECT_GE(ink.right, 195); break;
            default: EXPECT_NEAR((ink.left + ink.right) / 2.0, 100.5, 3); break;
        }
        switch (c.v) {
            case avTop: EXPECT_LE(ink.top, 4); break;
            case avBottom:
                EXPECT_GE(ink.bottom, 70);
                EXPECT_LE(ink.bottom, 78);  // ends above the last row
                break;
            default: EXPECT_NEAR((ink.top + ink.bottom) / 2.0, 40, 4); break;
        }
        // The form is hidden and the panel freed because the next case puts its own panel in the
        // same place.
        Form->Hide();
        p->Free();
    }
}

TEST_F(PanelTest, DisabledCaptionIsAShadowOverAHighlightOnePixelDownRight) {
    TProbePanel* p = MakePanel(Form, Rect(0, 0, 200, 80));
    // Yellow differs from the shadow, the highlight and the black font colour, so each can be
    // searched for by itself.
    p->SetColor(clYellow);
    p->GetFont()->SetName("Tahoma");
    p->GetFont()->SetHeight(-12);
    p->GetFont()->SetColor(clBlack);
    p->SetCaption("Wg");
    p->SetEnabled(false);
    DesktopImage img = Shot();
    auto box = [&](COLORREF c) {
        // The right edge starts at -1 and stays there if the colour is not found; the last check
        // of this test relies on that.
        TRect b = Rect(200, 80, -1, -1);
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 200; ++x)
                if (img.ColorAt(x, y) == c) {
                    b.left = std::min<int>(b.left, x);
                    b.top = std::min<int>(b.top, y);
                    b.right = std::max<int>(b.right, x);
                    b.bottom = std::max<int>(b.bottom, y);
                }
        return b;
    };
    TRect shadow = box(RGBOf(clBtnShadow)), light = box(RGBOf(clBtnHighlight));
    ASSERT_LE(shadow.left, shadow.right);
    ASSERT_LE(light.left, light.right);
    // Right and bottom are compared because the shadow is drawn on top: the highlight's outermost
    // column and row on those sides stick out, while its left and top edges may be covered.
    EXPECT_EQ(light.right, shadow.right + 1);
    EXPECT_EQ(light.bottom, shadow.bottom + 1);
    EXPECT_EQ(box(RGB(0, 0, 0)).right, -1);  // the font's own colour is not used
}

TEST_F(PanelTest, TransparentPanelShowsTheParentsPainting) {
    auto* parent = New<TPaintedParent>(Form);
    parent->SetParent(Form);
    parent->SetBounds(0, 0, 200, 100);
    TProbePanel* clear = MakePanel(parent, Rect(40, 10, 80, 40));
    clear->SetColor(clYellow);
    clear->SetTransparent(true);
    // An opaque control promises to cover its whole area. The flag has to go with transparency, or
    // the parent's painting could be left out behind the panel.
    EXPECT_FALSE(clear->GetControlStyle().Contains(csOpaque));
    TProbePanel* solid = MakePanel(parent, Rect(40, 50, 80, 90));
    solid->SetColor(clYellow);
    EXPECT_TRUE(solid->GetControlStyle().Contains(csOpaque));
    DesktopImage img = Shot();
    EXPECT_EQ(img.ColorAt(45, 20), RGB(255, 0, 0));  // parent x 45
    // This is the point that proves the offset: it is x = 30 in the panel, which would be red if
    // the parent painted with the panel's origin instead of its own.
    EXPECT_EQ(img.ColorAt(70, 20), RGB(0, 0, 255));  // parent x 70
    EXPECT_EQ(img.ColorAt(45, 60), RGB(255, 255, 0));
    EXPECT_EQ(img.ColorAt(70, 60), RGB(255, 255, 0));
}

TEST_F(PanelTest, UnstretchedPictureSitsAtTheOriginOnWhiteOrOnTheParent) {
    auto* parent = New<TPaintedParent>(Form);
    parent->SetParent(Form);
    parent->SetBounds(0, 0, 200, 100);
    TBitmap* green = New<TBitmap>();
    green->SetPixelFormat(pf32bit);
    // Much smaller than the 40 by 40 panels, so the picture and the space around it can both be
    // probed.
    green->SetSize(10, 10);
    green->GetCanvas()->GetBrush()->SetColor(clLime);
    green->GetCanvas()->FillRect(Rect(0, 0, 10, 10));
    TPicture* pic = New<TPicture>();
    pic->SetGraphic(green);
    TProbePanel* plain = MakePanel(parent, Rect(10, 10, 50, 50));
    plain->SetBackgroundPicture(pic);
    // A picture alone clears csOpaque, even though this panel is not transparent.
    EXPECT_FALSE(plain->GetControlStyle().Contains(csOpaque));
    TProbePanel* glass = MakePanel(parent, Rect(70, 10, 110, 50));
    glass->SetBackgroundPicture(pic);
    glass->SetTransparent(true);
    TProbePanel* stretched = MakePanel(parent, Rect(120, 10, 160, 50));
    stretched->SetBackgroundPicture(pic);
    stretched->SetBackgroundOptions(TVrelPicOptions{poStretch});
    // Both objects are gone before anything is painted, so the panels cannot depend on them when
    // they draw.
    pic->Free();
    green->Free();
    DesktopImage img = Shot();
    EXPECT_EQ(img.ColorAt(15, 15), RGB(0, 255, 0));
    // 20 pixels into the panel and past the 10-pixel picture: white here, because the panel is not
    // transparent.
    EXPECT_EQ(img.ColorAt(30, 30), RGB(255, 255, 255));
    EXPECT_EQ(img.ColorAt(75, 15), RGB(0, 255, 0));
    // The same kind of spot in the transparent panel, 25 pixels in. Parent x 95 lies right of 60,
    // so the parent's blue shows.
    EXPECT_EQ(img.ColorAt(95, 35), RGB(0, 0, 255));
    // 35 pixels into the panel, which the picture reaches only when stretched.
    EXPECT_EQ(img.ColorAt(155, 45), RGB(0, 255, 0));
}

TEST_F(PanelTest, GradientUsesTheGivenColoursWhenThemesAreOff) {
    TProbePanel* p = MakePanel(Form, Rect(0, 0, 100, 100));
    p->SetUseGradients(true);
    p->SetGradientColorStart(clWhite);
    p->SetGradientColorStop(clBlack);
    DesktopImage img = Shot();
    EXPECT_EQ(img.ColorAt(50, 99), RGB(0, 0, 0));
    // The first row is 99 of 100 truncated steps away from black, hence 252 and not 255.
    EXPECT_EQ(img.ColorAt(50, 0), RGB(252, 252, 252));
    EXPECT_EQ(img.ColorAt(0, 0), img.ColorAt(99, 0));
}

TEST_F(PanelTest, ReEnablingRestoresEachChildsOwnState) {
    TProbePanel* p = MakePanel(Form, Rect(0, 0, 200, 100));
    TProbePanel* kids[3];
    for (int i = 0; i < 3; ++i) kids[i] = MakePanel(p, Rect(10 + 50 * i, 10, 50 + 50 * i, 40));
    // This child is disabled on its own account before the panel is, and that is the state that
    // must come back.
    kids[2]->SetEnabled(false);
    // Disabling the panel disables its children as well, and it has to note each one's earlier
    // state first.
    p->SetEnabled(false);
    for (TProbePanel* k : kids) EXPECT_FALSE(k->GetEnabled());
    TProbePanel* late = MakePanel(p, Rect(10, 50, 40, 80));
    // Added after the states were noted, so this change leaves no trace: the panel treats the
    // child as new when it is enabled again.
    late->SetEnabled(false);
    p->SetEnabled(true);
    EXPECT_TRUE(kids[0]->GetEnabled());
    EXPECT_TRUE(kids[1]->GetEnabled());
    EXPECT_FALSE(kids[2]->GetEnabled());
    EXPECT_TRUE(late->GetEnabled());  // not remembered: enabled

    // A child that leaves while the panel is disabled is forgotten; coming back, it is
    // a new child and is enabled, whatever it was before.
    p->SetEnabled(false);
    kids[2]->SetParent(nullptr);
    // The panel must drop a freed child from its memory, because enabling the panel again would
    // otherwise reach a destroyed object.
    kids[1]->Free();
    kids[2]->SetParent(p);
    p->SetEnabled(true);
    EXPECT_TRUE(kids[2]->GetEnabled());
    EXPECT_TRUE(kids[0]->GetEnabled());
}

TEST_F(PanelTest, SettersActOnlyOnChangeExceptAlignment) {
    TProbePanel* p = MakePanel(Form, Rect(0, 0, 100, 60));
    Shot();
    // Read after the form is shown, since creating the window works out the frame too and would
    // upset the count.
    int calc = p->CalcSizes;
    p->SetBorderInner(fsNone);
    p->SetBorderColor(p->GetBorderColor());
    p->SetBevelWidth(1);
    EXPECT_EQ(p->CalcSizes, calc);
    p->SetBorderInner(fsGroove);
    // Exactly one more calculation for one real change. The groove takes 2 pixels on the left and
    // 2 on the right, so the client width drops from 100 to 96.
    EXPECT_EQ(p->CalcSizes, calc + 1);
    EXPECT_EQ(p->GetClientRect().Width(), 96);

    // Pending paints are delivered before the count is read, so that a later rise belongs to the
    // setter under test.
    VclApplication()->ProcessMessages();
    int paints = p->Paints;
    p->SetAlignment(taCenter);  // unchanged, still repaints
    VclApplication()->ProcessMessages();
    EXPECT_GT(p->Paints, paints);
    paints = p->Paints;
    // The two setters here get their current values and must cause no paint, in contrast to the
    // horizontal alignment just above.
    p->SetAlignmentVertical(avCenter);
    p->SetThemeAware(true);
    VclApplication()->ProcessMessages();
    EXPECT_EQ(p->Paints, paints);
}

TEST_F(PanelTest, MouseEventsFireForThePanelAndForTheNoticesOfItsChildren) {
    // At design time the enter event is held back but the leave event still fires. A notice
    // performed on the child counts like one on the panel.
    struct Case {
        bool toChild, designing;
        UINT msg;
        int enters, leaves;
    } cases[] = {
        {false, false, CM_MOUSEENTER, 1, 0}, {false, false, CM_MOUSELEAVE, 0, 1},
        {true, false, CM_MOUSEENTER, 1, 0},  {true, false, CM_MOUSELEAVE, 0, 1},
        {false, true, CM_MOUSEENTER, 0, 0},  {false, true, CM_MOUSELEAVE, 0, 1},
    };
    for (const Case& c : cases) {
        TProbePanel* p = MakePanel(Form, Rect(0, 0, 100, 60));
        TProbePanel* child = MakePanel(p, Rect(10, 10, 40, 40));
        int enters = 0, leaves = 0;
        // Counts only when the panel is the sender, so an event raised on a child's behalf must
        // still name the panel.
        p->OnMouseEnter = [&](TObject* Sender) { enters += Sender == p; };
        p->OnMouseLeave = [&](TObject* Sender) { leaves += Sender == p; };
        if (c.designing) p->SetDesigning(true, false);
        (c.toChild ? child : p)->Perform(c.msg, 0, 0);
        EXPECT_EQ(enters, c.enters) << c.toChild << c.designing << c.msg;
        EXPECT_EQ(leaves, c.leaves) << c.toChild << c.designing << c.msg;
        p->Free();
    }
}

TEST_F(PanelTest, BottomAlignedPanelKeepsItsBottomEdge) {
    TProbePanel* p = MakePanel(Form, Rect(0, 150, 300, 200));
    p->SetAlign(alBottom);
    // Confirms that aligning left the panel at the form's bottom, 150 + 50 = 200, before the
    // height changes.
    ASSERT_EQ(p->GetTop() + p->GetHeight(), 200);
    p->SetHeight(20);
    // Losing 30 of height moves the top from 150 to 180. If the top stayed put, the panel would
    // come away from its edge.
    EXPECT_EQ(p->GetTop(), 180);
    EXPECT_EQ(p->GetTop() + p->GetHeight(), 200);
}

TEST_F(PanelTest, RightAlignedPanelKeepsItsRightEdge) {
    TProbePanel* p = MakePanel(Form, Rect(250, 0, 300, 200));
    p->SetAlign(alRight);
    ASSERT_EQ(p->GetLeft() + p->GetWidth(), 300);
    p->SetWidth(20);
    // The width falls from 50 to 20, so the left edge moves from 250 to 280 to hold the right edge
    // at 300.
    EXPECT_EQ(p->GetLeft(), 280);
    EXPECT_EQ(p->GetLeft() + p->GetWidth(), 300);
}

TEST_F(PanelTest, GridIsDrawnOnTheCellEdgesInEachStyle) {
    // A 40 x 20 client with 8-pixel cells: columns at x = 7, 15, ..., 39 and rows at
    // y = 7 and 15.
    struct Case {
        TVrelGridStyle style;
        // The line takes the last pixel of a cell, 8k - 1. The next row would be 23, below the
        // 20-pixel client. Dots appear where a row and a column meet; dotted lines mark the odd
        // positions, so (7, 1) is red and (7, 2) is not.
        std::vector<std::pair<int, int>> red, white;
    } cases[] = {
        {gsDots, {{7, 7}, {39, 15}, {15, 7}}, {{8, 7}, {7, 6}, {7, 0}, {0, 7}, {7, 16}}},
        {gsSolidLines, {{7, 0}, {7, 19}, {0, 7}, {39, 15}, {20, 15}}, {{8, 3}, {6, 0}, {3, 16}}},
        // Every second pixel, from one past the line's start.
        {gsDottedLines, {{7, 1}, {7, 19}, {1, 7}, {39, 7}, {3, 15}}, {{7, 0}, {7, 2}, {0, 7}, {2, 7}, {8, 1}}},
    };
    for (const Case& c : cases) {
        TProbePanel* p = MakePanel(Form, Rect(0, 0, 40, 20));
        p->SetColor(clWhite);
        p->SetGridColor(clRed);
        p->SetGridStyle(c.style);
        p->SetShowGrid(true);
        DesktopImage img = Shot();
        for (auto [x, y] : c.red) EXPECT_EQ(img.ColorAt(x, y), RGB(255, 0, 0)) << int(c.style) << " " << x << "," << y;
        for (auto [x, y] : c.white)
            EXPECT_EQ(img.ColorAt(x, y), RGB(255, 255, 255)) << int(c.style) << " " << x << "," << y;
        Form->Hide();
        p->Free();
    }
}

TEST_F(PanelTest, StoredFormsSetPublishedPropertiesAndDropTheOldFrameSides) {
    TProbePanel* p = MakePanel(Form, Rect(0, 0, 100, 60));
    TMemoryStream s;
    {
        // The writer lives in its own block and is destroyed before the stream is rewound, so
        // anything it still buffers has been written by then.
        TWriter w(&s);
        w.WritePropName("Transparent");
        w.WriteBoolean(true);
        // An old name whose value must not reach the panel: its sides differ from those stored
        // under BorderSides. The reader still has to consume the set, or it would take the items
        // for the next property.
        w.WritePropName("FrameSides");
        w.WriteSet({"sdLeft", "sdTop"});
        w.WritePropName("BorderSides");
        w.WriteSet({"sdTop", "sdBottom"});
        w.WritePropName("BorderColor");
        w.WriteInteger(0xE0E0E0);
        w.WritePropName("BorderInner");
        w.WriteIdent("fsFlat");
        w.WritePropName("Alignment");
        w.WriteIdent("taRightJustify");
        w.WritePropName("BackgroundOptions");
        w.WriteSet({"poStretch"});
        w.WritePropName("Align");
        w.WriteIdent("alBottom");
        w.WritePropName("Visible");
        w.WriteBoolean(false);
        w.WritePropName("Ctl3D");
        w.WriteBoolean(true);
        // Ends the first property list. The unknown name sits in a second list, so the first read
        // succeeds and the next one continues from here into the error.
        w.WriteListEnd();
        w.WritePropName("Bogus");
        w.WriteInteger(7);
        w.WriteListEnd();
    }
    s.SetPosition(0);
    TReader r(&s);
    r.ReadProperties(p);
    EXPECT_TRUE(p->GetTransparent());
    // The left side, stored under the old name alone, is absent.
    EXPECT_EQ(p->GetBorderSides(), (TSides{sdTop, sdBottom}));
    EXPECT_EQ(p->GetBorderColor(), 0xE0E0E0);
    EXPECT_EQ(p->GetBorderInner(), fsFlat);
    EXPECT_EQ(p->GetAlignment(), taRightJustify);
    EXPECT_EQ(p->GetBackgroundOptions(), TVrelPicOptions{poStretch});
    EXPECT_EQ(p->GetAlign(), alBottom);
    EXPECT_FALSE(p->GetVisible());
    // The constructor sets this to false, so true can only have come from the stream.
    EXPECT_TRUE(p->GetCtl3D());
    try {
        r.ReadProperties(p);
        FAIL() << "an unknown property was accepted";
    } catch (EReadError& e) {
        // The message has to name the property, so that someone with a broken form can find the
        // entry.
        EXPECT_NE(e.Message.find("Property Bogus does not exist"), String::npos) << e.Message;
    }
}

// A sheet of panels saved as the vrel-panels sample for a look by eye; the test
// checks a few points of it.
TEST_F(PanelTest, SampleSheet) {
    Form->SetBounds(20, 20, 460, 300);
    Form->SetColor(clBtnFace);
    // Sets the same font on the panels it labels, so they can be compared by eye.
    auto caption = [](TVrelPanel* p, const char* text) {
        p->GetFont()->SetName("Tahoma");
        p->GetFont()->SetHeight(-12);
        p->SetCaption(text);
    };
    TProbePanel* title = MakePanel(Form, Rect(0, 0, 460, 40));
    title->SetAlign(alTop);
    title->SetUseGradients(true);
    // In blue, green, red order this is a strong blue: C0 of blue, 50 of green and 10 of red.
    title->SetGradientColorStart(0xC05010);
    title->SetGradientColorStop(clWhite);
    title->SetGradientDirection(gdVerticalEnd);
    title->SetBorderInner(fsFlat);
    title->SetBorderSides(TSides{sdTop, sdBottom});
    title->SetFlatColor(clSilver);
    title->SetAlignment(taLeftJustify);
    caption(title, "Gradient title, flat lines top and bottom");

    TProbePanel* raised = MakePanel(Form, Rect(10, 50, 150, 130));
    raised->SetBorderOuter(fsRaised);
    raised->SetBorderInner(fsLowered);
    raised->SetBorderWidth(2);
    raised->SetBorderColor(clBtnFace);
    caption(raised, "Raised + lowered, border 2");

    TProbePanel* grid = MakePanel(Form, Rect(160, 50, 300, 130));
    grid->SetColor(clWhite);
    grid->SetBorderOuter(fsFlatRounded);
    grid->SetFlatColor(clGray);
    grid->SetShowGrid(true);
    grid->SetGridStyle(gsDottedLines);
    grid->SetAlignmentVertical(avBottom);
    caption(grid, "Rounded, dotted grid");

    auto* painted = New<TPaintedParent>(Form);
    painted->SetParent(Form);
    painted->SetBounds(310, 50, 140, 80);
    // Lies across the parent's colour change: the glass covers parent columns 20 to 119 and the
    // change is at 60, so both colours show through.
    TProbePanel* glass = MakePanel(painted, Rect(20, 15, 120, 65));
    glass->SetTransparent(true);
    glass->SetBorderOuter(fsFlat);
    glass->GetFont()->SetColor(clWhite);
    caption(glass, "Transparent");

    TProbePanel* host = MakePanel(Form, Rect(10, 140, 450, 290));
    host->SetColor(clWhite);
    host->SetBorderWidth(1);
    host->SetBorderColor(0xCCCCCC);
    auto* site = New<TVrelPanel>(Form);
    site->SetParent(host);
    site->SetBounds(0, 0, 300, 90);
    site->SetAlign(alTop);
    site->SetDockSite(true);
    // It gets no parent of its own here; docking places it in the site.
    auto* docked = New<TPaintedParent>(Form);
    docked->SetCaption("Docked client");
    site->DockClient(docked);
    auto* side = New<TVrelPanel>(Form);
    side->SetParent(host);
    side->SetBounds(0, 0, 200, 40);
    // Takes what the top-aligned site above leaves free in the host, so the sheet shows a
    // top-aligned and a client-aligned dock site together.
    side->SetAlign(alClient);
    side->SetDockSite(true);
    auto* docked2 = New<TPaintedParent>(Form);
    docked2->SetCaption("Client of a client-aligned site");
    side->DockClient(docked2);

    DesktopImage img = Shot();
    // Saved before the checks below, so the picture is there to look at even when one of them
    // fails.
    SaveSample("vrel-panels", img);
    // The first row of the title panel, where the silver flat line is drawn in its lightened
    // colour over the gradient.
    EXPECT_EQ(img.ColorAt(200, 0), RGB(0xE0, 0xE0, 0xE0));
    // 25 pixels into the painted parent and 5 into the glass, left of the colour change, so the
    // parent's red must be visible.
    EXPECT_EQ(img.ColorAt(310 + 25, 50 + 40), RGB(255, 0, 0));  // the parent through the glass
}
