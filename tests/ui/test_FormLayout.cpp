// The layout helper: each maker leaves the component owned by the form, named, on its
// parent and where it was asked to be.
#include <gtest/gtest.h>

#include "FormsImpl.h"
#include "TestKit.h"
#include "f_FormLayout.h"

TEST(FormLayout, MakersNameOwnPlaceAndParent) {
    // The form is the owner of all the controls made below, so none of them is freed by hand.
    auto Form = MakeOwned<TForm>(nullptr);
    Form->SetBounds(0, 0, 400, 300);
    TVrelPanel* Body = MakePanel(Form.get(), Form.get(), "pnlBody", alClient);
    TVrelPanel* Bottom = MakePanel(Form.get(), Body, "pnl_bottom", alBottom);
    auto* Edit = MakeAt<TEdit>(Form.get(), Bottom, "edtName", 10, 4, 120, 22);
    TPNGImageButtonEx* Close = MakeButton(Form.get(), Body, "sbtn_Close", 71, 5, 26);
    TLabel* Title = MakeLabel(Form.get(), Body, "lblTitle", 38, 7, "标题");
    auto* Plain = Make<TLabel>(Form.get(), Body, "lblPlain");

    // The parents are nested while the owner stays the same: Bottom sits in Body and Edit sits in
    // Bottom, yet the form owns all three. A maker that mixed up owner and parent would fail here.
    struct Case {
        TControl* Control;
        const char* Name;
        TWinControl* Parent;
    } Cases[] = {{Body, "pnlBody", Form.get()}, {Bottom, "pnl_bottom", Body}, {Edit, "edtName", Bottom},
                 {Close, "sbtn_Close", Body},   {Title, "lblTitle", Body},    {Plain, "lblPlain", Body}};
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        EXPECT_EQ(C.Control->GetName(), C.Name);
        EXPECT_EQ(C.Control->GetOwner(), Form.get());
        EXPECT_EQ(C.Control->GetParent(), C.Parent);
        EXPECT_EQ(Form->FindComponent(C.Name), C.Control);
    }
    EXPECT_EQ(Body->GetAlign(), alClient);
    EXPECT_EQ(Bottom->GetAlign(), alBottom);
    // MakeAt takes a position and a size, Rect takes edges: 10 + 120 = 130 and 4 + 22 = 26.
    EXPECT_EQ(Edit->GetBoundsRect(), Rect(10, 4, 130, 26));
    // The button is square, its last argument serving as width and height: 71 + 26 = 97 and 5 + 26
    // = 31.
    EXPECT_EQ(Close->GetBoundsRect(), Rect(71, 5, 97, 31));
    EXPECT_EQ(Title->GetLeft(), 38);
    EXPECT_EQ(Title->GetTop(), 7);
    EXPECT_EQ(Title->GetCaption(), "标题");
}
