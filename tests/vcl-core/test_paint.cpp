// Painting: custom controls, controls without windows painted by their parent, the
// double-buffered path, PaintTo, the dock tree's grabbers, colour-keyed forms.
#include <cstddef>  // before Desktop.h, which uses size_t

#include "Desktop.h"
#include "VclCoreTest.h"
#include "WinGdi.h"

namespace {

// Fills its whole client area with one colour, so a single pixel tells whether and where it was
// painted. The counter shows how often Paint ran.
class TFill : public TCustomControl {
public:
    TFill(TComponent* AOwner, TColor C) : TCustomControl(AOwner), FFill(C) {}
    int Paints = 0;

protected:
    void Paint() override {
        ++Paints;
        FCanvas->GetBrush()->SetColor(FFill);
        FCanvas->FillRect(GetClientRect());
    }
    TColor FFill;
};

// Has no window and is painted by its parent, yet draws from (0, 0): the parent shifts the origin
// to the control's place first.
class TDot : public TGraphicControl {
public:
    TDot(TComponent* AOwner, TColor C) : TGraphicControl(AOwner), FFill(C) {}

protected:
    void Paint() override {
        FCanvas->GetBrush()->SetColor(FFill);
        FCanvas->FillRect(Rect(0, 0, GetWidth(), GetHeight()));
    }
    TColor FFill;
};

}  // namespace

class PaintTest : public VclCoreTest {
protected:
    // Without a border, client and window coordinates agree, so captured pixels can be addressed
    // by control positions. The form is not shown yet and the caller frees it.
    TForm* MakeForm() {
        auto* f = New<TForm>(nullptr);
        f->SetBorderStyle(bsNone);
        f->SetBounds(50, 60, 200, 150);
        f->SetColor(clWhite);
        return f;
    }
};

TEST_F(PaintTest, ControlsPaintIntoTheirWindowsAndGraphicControlsIntoTheParent) {
    // Both ways of painting must give the same pixels.
    for (bool buffered : {false, true}) {
        TForm* f = MakeForm();
        auto* panel = New<TFill>(f, clRed);
        panel->SetParent(f);
        panel->SetBounds(10, 10, 100, 80);
        panel->SetDoubleBuffered(buffered);
        auto* dot = New<TDot>(f, clBlue);
        dot->SetParent(panel);
        // The panel starts at (10, 10), so the dot covers 30 to 40 by 40 to 50 on the form. The
        // checks at 35 and 41 fall just inside and just outside its right edge.
        dot->SetBounds(20, 30, 10, 10);
        f->Show();
        Pump();
        DesktopImage img = CaptureWindow(f->GetHandle());
        EXPECT_EQ(img.ColorAt(5, 5), RGB(255, 255, 255)) << buffered;   // the form's colour
        EXPECT_EQ(img.ColorAt(15, 15), RGB(255, 0, 0)) << buffered;     // the panel's Paint
        EXPECT_EQ(img.ColorAt(35, 45), RGB(0, 0, 255)) << buffered;     // the dot, at its place in the panel
        EXPECT_EQ(img.ColorAt(41, 45), RGB(255, 0, 0)) << buffered;     // clipped to its bounds
        // The system may ask for more than one paint while showing, so only a minimum holds here.
        EXPECT_GE(panel->Paints, 1);

        // Invalidate then Update repaints at once.
        int before = panel->Paints;
        panel->Invalidate();
        // Forces the pending paint without a Pump. The exact count below also shows that one
        // Invalidate causes one paint.
        panel->Update();
        EXPECT_EQ(panel->Paints, before + 1);
        f->Free();
    }
}

TEST_F(PaintTest, PaintToDrawsTheControlAndItsChildrenIntoADC) {
    TForm* f = MakeForm();
    auto* panel = New<TFill>(f, clLime);
    panel->SetParent(f);
    panel->SetBounds(10, 10, 50, 40);
    auto* dot = New<TDot>(f, clBlue);
    dot->SetParent(f);
    dot->SetBounds(100, 100, 5, 5);
    f->Show();
    Pump();
    TBitmap bmp;
    bmp.SetPixelFormat(pf32bit);
    // As large as the form, which is drawn at (0, 0), so bitmap and form coordinates match.
    bmp.SetSize(200, 150);
    f->PaintTo(bmp.GetCanvas()->GetHandle(), 0, 0);
    // (20, 20) lies in the panel, (102, 102) in the dot, and (150, 20) in neither, where the
    // form's own colour must appear.
    EXPECT_EQ(ColorToRGB(bmp.GetCanvas()->GetPixels(20, 20)), clLime);
    EXPECT_EQ(ColorToRGB(bmp.GetCanvas()->GetPixels(102, 102)), clBlue);
    EXPECT_EQ(ColorToRGB(bmp.GetCanvas()->GetPixels(150, 20)), clWhite);
    f->Free();
}

TEST_F(PaintTest, DockTreeStacksClientsWithGrabbers) {
    TForm* f = MakeForm();
    auto* site = New<TCustomControl>(f);
    site->SetParent(f);
    site->SetBounds(0, 0, 200, 60);
    site->SetAlign(alTop);
    site->SetUseDockManager(true);
    site->SetDockSite(true);
    // An ASSERT, because the positions below exist only if a dock manager does the layout.
    ASSERT_NE(site->GetDockManager(), nullptr);
    // Neither gets a parent here; docking supplies it.
    auto* a = New<TFill>(f, clRed);
    auto* b = New<TFill>(f, clBlue);
    site->DockClient(a);
    site->DockClient(b);
    // A top-aligned site lays its clients side by side, each losing the grabber on the left.
    EXPECT_EQ(a->GetParent(), site);
    // Each client gets half of the 200 width and gives up 12 on its left for the grabber: 12 to
    // 100, and 112 to 200.
    EXPECT_EQ(a->GetBoundsRect(), Rect(12, 0, 100, 60));
    EXPECT_EQ(b->GetBoundsRect(), Rect(112, 0, 200, 60));
    f->Show();
    Pump();
    // The grabber strips are painted in the button face colour.
    DesktopImage img = CaptureWindow(f->GetHandle());
    // (5, 30) lies in the first strip. The button face is a system colour and has to be resolved
    // before it can be compared with a pixel.
    EXPECT_EQ(img.ColorAt(5, 30), static_cast<COLORREF>(ColorToRGB(clBtnFace)));
    EXPECT_EQ(img.ColorAt(50, 30), RGB(255, 0, 0));
    site->UndockClient(a);
    EXPECT_EQ(a->GetParent(), nullptr);
    // The remaining client takes over the freed half but keeps its grabber.
    EXPECT_EQ(b->GetBoundsRect(), Rect(12, 0, 200, 60));
    a->Free();
    f->Free();
}

TEST_F(PaintTest, TransparentColorKeysTheLayeredWindow) {
    TForm* f = MakeForm();
    // The value only names the colour; the switch below puts it into effect.
    f->SetTransparentColorValue(clFuchsia);
    f->SetTransparentColor(true);
    f->Show();
    Pump();
    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    // This call fails for a window that is not layered, and the values checked next would then be
    // unset.
    ASSERT_TRUE(GetLayeredWindowAttributes(f->GetHandle(), &key, &alpha, &flags));
    EXPECT_EQ(key, RGB(255, 0, 255));
    EXPECT_TRUE(flags & LWA_COLORKEY);
    EXPECT_TRUE(GetWindowLong(f->GetHandle(), GWL_EXSTYLE) & static_cast<LONG>(WS_EX_LAYERED));
    f->SetTransparentColor(false);
    // The style must leave the existing window at once, without the form being shown again.
    EXPECT_FALSE(GetWindowLong(f->GetHandle(), GWL_EXSTYLE) & static_cast<LONG>(WS_EX_LAYERED));
    f->Free();
}
