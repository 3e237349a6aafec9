// Child alignment: order, insets, anchors, windowless and windowed.
#include "VclCoreTest.h"

namespace {

class TBox : public TGraphicControl {
public:
    using TGraphicControl::TGraphicControl;
};

// A container whose client rectangle for alignment is inset by 5 on each side.
class TInsetPanel : public TCustomControl {
public:
    using TCustomControl::TCustomControl;

protected:
    void AdjustClientRect(TRect& Rect) override {
        TCustomControl::AdjustClientRect(Rect);
        Rect.left += 5;
        Rect.top += 5;
        Rect.right -= 5;
        Rect.bottom -= 5;
    }
};

TBox* MakeBox(TWinControl* Parent, TAlign Align, int L, int T, int W, int H) {
    auto* b = New<TBox>(Parent);
    b->SetBounds(L, T, W, H);
    b->SetParent(Parent);
    b->SetAlign(Align);
    return b;
}

}  // namespace

class AlignTest : public VclCoreTest {};

TEST_F(AlignTest, OrderOfSidesAndClientFill) {
    auto* form = New<TForm>(nullptr);
    auto* panel = New<TInsetPanel>(form);
    panel->SetBounds(0, 0, 200, 100);
    panel->SetParent(form);
    panel->SetBorderWidth(2);  // client is 196 x 96; alignment area inset by 5 more
    // Created in an order unlike the alignment order.
    TBox* client = MakeBox(panel, alClient, 0, 0, 10, 10);
    TBox* right = MakeBox(panel, alRight, 0, 0, 20, 10);
    TBox* bottom = MakeBox(panel, alBottom, 0, 0, 10, 15);
    TBox* left = MakeBox(panel, alLeft, 0, 0, 30, 10);
    TBox* top = MakeBox(panel, alTop, 0, 0, 10, 12);

    // Area (5, 5) - (191, 91): top and bottom take the full width, left and right the rest.
    struct Case {
        const char* name;
        TBox* box;
        TRect expect;
    } cases[] = {
        {"top", top, Rect(5, 5, 191, 17)},      {"bottom", bottom, Rect(5, 76, 191, 91)},
        {"left", left, Rect(5, 17, 35, 76)},    {"right", right, Rect(171, 17, 191, 76)},
        {"client", client, Rect(35, 17, 171, 76)},
    };
    for (auto& c : cases) EXPECT_EQ(c.box->GetBoundsRect(), c.expect) << c.name;

    ASSERT_EQ(panel->GetControlCount(), 5);
    EXPECT_EQ(panel->GetControl(0), client);
    EXPECT_THROW(panel->GetControl(5), EListError);
    // Realigned when the container changes size.
    panel->SetBounds(0, 0, 300, 100);
    EXPECT_EQ(right->GetBoundsRect(), Rect(271, 17, 291, 76));
    EXPECT_EQ(client->GetBoundsRect(), Rect(35, 17, 271, 76));
    form->Free();
}

TEST_F(AlignTest, ShownTopControlLandsBetweenItsNeighbours) {
    auto* form = New<TForm>(nullptr);
    auto* panel = New<TCustomControl>(form);
    panel->SetBounds(0, 0, 100, 200);
    panel->SetParent(form);
    TBox* a = MakeBox(panel, alTop, 0, 0, 10, 10);
    TBox* b = MakeBox(panel, alTop, 0, 10, 10, 20);
    TBox* c = MakeBox(panel, alTop, 0, 30, 10, 30);
    EXPECT_EQ(b->GetTop(), 10);
    EXPECT_EQ(c->GetTop(), 30);

    b->Hide();
    EXPECT_EQ(c->GetTop(), 10);  // c moves up into b's place
    // Showing b again at a top between a and c puts it back between them.
    b->SetTop(5);
    b->Show();
    EXPECT_EQ(a->GetTop(), 0);
    EXPECT_EQ(b->GetTop(), 10);
    EXPECT_EQ(c->GetTop(), 30);

    // A control moved above the first goes first.
    c->SetTop(-1);
    EXPECT_EQ(c->GetTop(), 0);
    EXPECT_EQ(a->GetTop(), 30);
    EXPECT_EQ(b->GetTop(), 40);
    form->Free();
}

TEST_F(AlignTest, AnchorsKeepDistancesAndConstraintsLimitSize) {
    auto* form = New<TForm>(nullptr);
    auto* panel = New<TCustomControl>(form);
    panel->SetBounds(0, 0, 200, 100);
    panel->SetParent(form);
    auto* br = MakeBox(panel, alNone, 150, 70, 40, 20);
    br->SetAnchors(TAnchors{akRight, akBottom});
    auto* stretch = MakeBox(panel, alNone, 10, 10, 100, 20);
    stretch->SetAnchors(TAnchors{akLeft, akTop, akRight});
    panel->SetBounds(0, 0, 300, 150);
    EXPECT_EQ(br->GetBoundsRect(), Rect(250, 120, 290, 140));
    EXPECT_EQ(stretch->GetBoundsRect(), Rect(10, 10, 210, 30));

    auto* limited = MakeBox(panel, alTop, 0, 0, 10, 50);
    limited->GetConstraints()->SetMaxHeight(30);
    EXPECT_EQ(limited->GetHeight(), 30);
    limited->SetHeight(10);
    EXPECT_EQ(limited->GetHeight(), 10);
    form->Free();
}

TEST_F(AlignTest, WindowedChildrenAlignInsideTheRealClientArea) {
    auto* form = New<TForm>(nullptr);
    form->SetBorderStyle(bsNone);
    form->SetBounds(100, 100, 300, 200);
    auto* top = New<TCustomControl>(form);
    top->SetParent(form);
    top->SetHeight(40);
    top->SetAlign(alTop);
    auto* rest = New<TCustomControl>(form);
    rest->SetParent(form);
    rest->SetAlign(alClient);
    form->Show();
    Pump();
    ASSERT_TRUE(top->HandleAllocated());
    EXPECT_EQ(top->GetBoundsRect(), Rect(0, 0, 300, 40));
    EXPECT_EQ(rest->GetBoundsRect(), Rect(0, 40, 300, 200));
    RECT wr;
    GetWindowRect(rest->GetHandle(), &wr);
    EXPECT_EQ(wr, Rect(100, 140, 400, 300));
    EXPECT_EQ(rest->ClientToScreen(Point(1, 2)), Point(101, 142));
    form->Free();
}

TEST_F(AlignTest, ChildDeletedWithoutFreeLeavesItsParent) {
    auto* form = New<TForm>(nullptr);
    auto* panel = New<TCustomControl>(nullptr);
    panel->SetParent(form);
    auto* box = New<TBox>(nullptr);
    box->SetParent(form);
    ASSERT_EQ(form->GetControlCount(), 2);
    delete box;
    delete panel;
    EXPECT_EQ(form->GetControlCount(), 0);
    form->Realign();
    form->Free();
}

TEST_F(AlignTest, AutoSizeHoldsTheVisibleChildren) {
    auto* form = New<TForm>(nullptr);
    form->SetBounds(0, 0, 400, 300);
    auto* bar = New<TCustomControl>(form);
    bar->SetParent(form);
    bar->SetAlign(alTop);
    bar->SetBorderWidth(2);
    bar->SetHeight(100);
    TBox* a = MakeBox(bar, alTop, 0, 0, 10, 20);
    TBox* b = MakeBox(bar, alTop, 0, 20, 10, 30);
    bar->SetAutoSize(true);
    EXPECT_EQ(bar->GetHeight(), 54);  // 20 + 30 and the border on both sides
    EXPECT_EQ(bar->GetWidth(), 400);  // aligned to the top: the width stays the parent's
    b->Hide();
    EXPECT_EQ(bar->GetHeight(), 24);
    b->Show();
    a->SetHeight(40);
    EXPECT_EQ(bar->GetHeight(), 74);
    // A free-standing auto-size container takes both extents.
    auto* box = New<TCustomControl>(form);
    box->SetParent(form);
    box->SetBounds(0, 200, 300, 90);
    MakeBox(box, alNone, 10, 5, 50, 20);
    box->SetAutoSize(true);
    EXPECT_EQ(box->GetBoundsRect(), Rect(0, 200, 60, 225));
    form->Free();
}
