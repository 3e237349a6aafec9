/*
 * Checks how PaintParentBackground draws a parent's surface behind a child control: which pixels
 * arrive, what the parent's erase message carries, and when the parent is invalidated or the call
 * is skipped. The painted parent has two colours, so the place of its colour edge shows whether
 * the drawing was shifted by the child's position, and its erase counter shows whether the parent
 * was asked to paint at all. A bitmap canvas takes the output where pixels have to be read back.
 * The form owns the controls, so each test frees just its bitmap and its form.
 */
#include <gtest/gtest.h>

#include "TestKit.h"
#include "FormsImpl.h"
#include "vrelGrafx.h"

namespace {

// Paints red left of x = 50 and blue right of it; records the erase messages.
class TPaintedParent : public TCustomControl {
public:
    explicit TPaintedParent(TComponent* AOwner) : TCustomControl(AOwner) {}
    int Erases = 0;
    WPARAM EraseWParam = 0;
    LPARAM EraseLParam = 0;

protected:
    // The edge at x = 50 lies inside a child that spans x 30 to 70, so a wrong offset would move
    // it in the child's picture.
    void Paint() override {
        TCanvas* c = GetCanvas();
        c->GetBrush()->SetColor(clRed);
        c->FillRect(Rect(0, 0, 50, 60));
        c->GetBrush()->SetColor(clBlue);
        c->FillRect(Rect(50, 0, 100, 60));
    }
    // Draws nothing but reports the background as erased, so the colours that the tests read come
    // from Paint.
    void WMEraseBkgnd(TMessage& Message) override {
        ++Erases;
        EraseWParam = Message.WParam;
        EraseLParam = Message.LParam;
        Message.Result = 1;
    }
};

}  // namespace

TEST(ParentBackground, ParentPaintsBehindTheControl) {
    TForm* form = New<TForm>(nullptr);
    form->SetBounds(0, 0, 200, 150);
    auto* parent = New<TPaintedParent>(form);
    parent->SetParent(form);
    parent->SetBounds(0, 0, 100, 60);
    auto* child = New<TWinControl>(form);
    child->SetParent(parent);
    child->SetBounds(30, 10, 40, 20);

    TBitmap* target = New<TBitmap>();
    target->SetPixelFormat(pf32bit);
    target->SetSize(40, 20);
    HDC dc = target->GetCanvas()->GetHandle();
    PaintParentBackground(child, dc, false);
    EXPECT_EQ(PixelOf(target, 19, 5), clRed);  // parent x = 49
    // The child sits at (30, 10), so target (20, 5) is parent (50, 15), in the first blue column.
    EXPECT_EQ(PixelOf(target, 20, 5), clBlue);
    EXPECT_EQ(PixelOf(target, 39, 19), clBlue);
    EXPECT_EQ(parent->Erases, 1);
    EXPECT_EQ(parent->EraseLParam, 0);  // not double-buffered
    // The context is given back as it was.
    POINT org{1, 1};
    // The point starts as (1, 1), so a call that fails to fill it cannot pass for a zero origin.
    GetViewportOrgEx(dc, &org);
    EXPECT_EQ(org, Point(0, 0));
    RECT clip{};
    GetClipBox(dc, &clip);
    EXPECT_EQ(clip, Rect(0, 0, 40, 20));

    parent->SetDoubleBuffered(true);
    PaintParentBackground(child, dc, false);
    EXPECT_EQ(parent->Erases, 2);
    EXPECT_NE(parent->EraseLParam, 0);
    // LPARAM is signed and WPARAM is not, hence the cast before both are compared.
    EXPECT_EQ(static_cast<WPARAM>(parent->EraseLParam), parent->EraseWParam);

    // Without a parent nothing happens.
    auto* orphan = New<TWinControl>(form);
    // The form is the orphan's owner, which frees it, but SetParent is not called, so it has no
    // parent to paint.
    PaintParentBackground(orphan, dc, true);
    DrawBackgroundPicture(orphan, target, dc, false, false);
    EXPECT_EQ(parent->Erases, 2);
    target->Free();
    form->Free();
}

// Only a parent that is neither a custom control nor a form is invalidated, only when
// asked, and never while designing.
TEST(ParentBackground, InvalidatesAPlainParentWhenAsked) {
    TForm* form = New<TForm>(nullptr);
    form->SetBounds(0, 0, 200, 150);
    auto* plain = New<TWinControl>(form);
    plain->SetParent(form);
    plain->SetBounds(0, 0, 100, 60);
    auto* custom = New<TPaintedParent>(form);
    custom->SetParent(form);
    custom->SetBounds(100, 0, 100, 60);
    auto* inPlain = New<TWinControl>(form);
    inPlain->SetParent(plain);
    inPlain->SetBounds(10, 10, 20, 20);
    auto* inCustom = New<TWinControl>(form);
    inCustom->SetParent(custom);
    inCustom->SetBounds(10, 10, 20, 20);
    form->Show();
    // The first paints must be over, or their update regions would look like the work of
    // PaintParentBackground.
    VclApplication()->ProcessMessages();

    TBitmap* target = New<TBitmap>();
    target->SetPixelFormat(pf32bit);
    target->SetSize(20, 20);
    HDC dc = target->GetCanvas()->GetHandle();
    // FALSE keeps GetUpdateRect from sending an erase message, so asking does not change the
    // window's state.
    auto invalid = [](TWinControl* c) {
        RECT r{};
        return GetUpdateRect(c->GetHandle(), &r, FALSE) != 0;
    };
    // Only the second row invalidates. Each other row differs from it in one condition: not asked,
    // designing, or a custom parent.
    struct Case {
        TWinControl* Control;
        bool Ask, Designing, Invalidated;
    } cases[] = {{inPlain, false, false, false},
                 {inPlain, true, false, true},
                 {inPlain, true, true, false},
                 {inCustom, true, false, false}};
    for (const Case& c : cases) {
        // The second row leaves its parent invalid; pumping messages repaints it before the next
        // row is measured.
        VclApplication()->ProcessMessages();
        ASSERT_FALSE(invalid(c.Control->GetParent()));
        c.Control->SetDesigning(c.Designing, false);
        PaintParentBackground(c.Control, dc, c.Ask);
        EXPECT_EQ(invalid(c.Control->GetParent()), c.Invalidated) << c.Ask << c.Designing;
        c.Control->SetDesigning(false, false);
    }
    target->Free();
    form->Free();
}

// A double-buffered control's own window context is skipped (it paints through its
// buffer); any other context, or a control that is not double-buffered, is painted.
TEST(ParentBackground, SkipsTheOwnWindowOfADoubleBufferedControl) {
    TForm* form = New<TForm>(nullptr);
    form->SetBounds(0, 0, 200, 150);
    auto* parent = New<TPaintedParent>(form);
    parent->SetParent(form);
    parent->SetBounds(0, 0, 100, 60);
    auto* child = New<TWinControl>(form);
    child->SetParent(parent);
    child->SetBounds(30, 10, 40, 20);
    form->Show();
    VclApplication()->ProcessMessages();

    HDC own = GetDC(child->GetHandle());
    TBitmap* target = New<TBitmap>();
    target->SetPixelFormat(pf32bit);
    target->SetSize(40, 20);
    HDC mem = target->GetCanvas()->GetHandle();
    // Skipping needs both conditions; the second and third rows each drop one of them.
    struct Case {
        bool Buffered, OwnWindow, Painted;
    } cases[] = {{true, true, false}, {true, false, true}, {false, true, true}};
    for (const Case& c : cases) {
        child->SetDoubleBuffered(c.Buffered);
        // Showing the form may already have erased the parent, so the difference is checked and
        // not the total.
        const int before = parent->Erases;
        PaintParentBackground(child, c.OwnWindow ? own : mem, false);
        EXPECT_EQ(parent->Erases - before, c.Painted ? 1 : 0) << c.Buffered << c.OwnWindow;
    }
    ReleaseDC(child->GetHandle(), own);
    target->Free();
    form->Free();
}
