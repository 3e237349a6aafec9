// The sample form: a tool bar, panels, labels, an image and a list box composed and
// saved as a PNG for a look.
#include <gtest/gtest.h>

#include "Buttons.h"
#include "ComCtrls.h"
#include "ExtCtrls.h"
#include "FormsImpl.h"
#include "ImgList.h"
#include "Pictures.h"
#include "StdCtrls.h"
#include "TestKit.h"
#include "Desktop.h"
#include "WinGdi.h"

namespace {

// The caller owns the returned bitmap and must delete it. The fuchsia ground around the disc is
// the colour later passed to AddMasked, so C must differ from it or the disc would vanish with the
// ground.
TBitmap* Glyph(TColor C) {
    auto* b = new TBitmap();
    b->SetSize(24, 24);
    TCanvas* c = b->GetCanvas();
    c->GetBrush()->SetColor(clFuchsia);
    c->FillRect(TRect{0, 0, 24, 24});
    c->GetBrush()->SetColor(C);
    c->GetPen()->SetColor(C);
    c->Ellipse(3, 3, 21, 21);
    return b;
}

}  // namespace

TEST(SampleForm, ComposesToolBarPanelsLabelsImageAndListBox) {
    // The form has no owner and is released by hand at the end. The controls below name it as
    // owner, while SetParent separately decides which window each one is shown in.
    TForm* form = New<TForm>(nullptr);
    form->SetBounds(0, 0, 640, 420);
    form->SetColor(clWhite);
    form->GetFont()->SetName("微软雅黑");
    form->GetFont()->SetHeight(-12);

    TImageList* il = New<TImageList>(form);
    il->SetWidth(24);
    il->SetHeight(24);
    for (TColor c : {TColor(0x0040A040), TColor(0x002020D0), TColor(0x00D08020)}) {
        TBitmap* g = Glyph(c);
        il->AddMasked(g, clFuchsia);
        // The list is drawn from long after this, so it has to hold pixels of its own.
        delete g;
    }
    TToolBar* bar = New<TToolBar>(form);
    bar->SetParent(form);
    bar->SetColor(TColor(0x00D8E8DA));
    bar->SetButtonHeight(30);
    bar->SetButtonWidth(85);
    bar->SetImages(il);
    bar->SetFlat(true);
    bar->SetList(true);
    bar->SetShowCaptions(true);
    // With no edge lines to make room for, the auto-sized bar comes out exactly as high as its
    // buttons, which the height check of 30 relies on.
    bar->SetEdgeBorders(TEdgeBorders());
    bar->SetAutoSize(true);
    const char* captions[] = {"添加", "删除", "导出"};
    for (int i = 0; i < 3; ++i) {
        TToolButton* b = New<TToolButton>(form);
        b->SetParent(bar);
        b->SetCaption(captions[i]);
        // Indexes follow the order of the AddMasked calls. Colours are 0x00BBGGRR, so the buttons
        // get a green, a red and a blue disc in turn.
        b->SetImageIndex(i);
    }
    TPanel* bottom = New<TPanel>(form);
    bottom->SetParent(form);
    bottom->SetAlign(alBottom);
    bottom->SetHeight(35);
    bottom->SetColor(clWhite);
    bottom->SetBevelOuter(bvNone);
    TLabel* count = New<TLabel>(form);
    count->SetParent(bottom);
    count->SetCaption("共3条记录");
    count->SetLeft(12);
    count->SetTop(10);
    TPanel* left = New<TPanel>(form);
    left->SetParent(form);
    left->SetAlign(alLeft);
    left->SetWidth(200);
    left->SetCaption("");
    TLabel* title = New<TLabel>(form);
    title->SetParent(left);
    title->SetCaption("主管税务机关：");
    title->SetLeft(10);
    title->SetTop(10);
    TImage* img = New<TImage>(form);
    img->SetParent(left);
    img->SetBounds(10, 40, 64, 64);
    TBitmap pic;
    pic.SetSize(64, 64);
    pic.GetCanvas()->GetBrush()->SetColor(TColor(0x00C08040));
    pic.GetCanvas()->FillRect(TRect{0, 0, 64, 64});
    pic.GetCanvas()->GetBrush()->SetColor(clYellow);
    pic.GetCanvas()->Ellipse(12, 12, 52, 52);
    // The picture takes a copy, so a bitmap on the stack will do as the source.
    img->GetPicture()->SetGraphic(&pic);
    TShape* line = New<TShape>(form);
    line->SetParent(left);
    // At a height of one pixel the shape is nothing but its outline, so the pen colour alone
    // decides how the line looks.
    line->SetBounds(10, 115, 180, 1);
    line->GetPen()->SetColor(TColor(0x00838383));
    TListBox* lb = New<TListBox>(form);
    lb->SetParent(form);
    lb->SetAlign(alClient);
    lb->SetItemHeight(17);
    lb->GetFont()->SetName("微软雅黑");
    for (const char* s : {"国家税务总局北京市税务局", "国家税务总局上海市税务局", "国家税务总局深圳市税务局"})
        lb->GetItems()->Add(s);
    lb->SetItemIndex(1);

    // Layout: the tool bar on top, the bottom panel, the left panel, the list filling the rest.
    EXPECT_EQ(bar->GetTop(), 0);
    EXPECT_EQ(bar->GetHeight(), 30);
    // Buttons must touch: the second starts where the first ends.
    EXPECT_EQ(bar->GetButton(1)->GetLeft(), bar->GetButton(0)->GetLeft() + bar->GetButton(0)->GetWidth());
    EXPECT_EQ(left->GetTop(), bar->GetHeight());
    EXPECT_EQ(lb->GetLeft(), 200);
    EXPECT_EQ(lb->GetTop() + lb->GetHeight(), bottom->GetTop());

    TRect cr = form->GetClientRect();
    TBitmap shot;
    shot.SetSize(cr.Width(), cr.Height());
    form->PaintTo(shot.GetCanvas(), 0, 0);
    SaveSample("vclstd_sample_form", &shot);
    TCanvas* c = shot.GetCanvas();
    // Five pixels in from the right edge lies past the three buttons, so the bar's own colour is
    // read.
    EXPECT_EQ(ColorToRGB(c->GetPixels(bar->GetWidth() - 5, 5)), ColorToRGB(TColor(0x00D8E8DA)));
    // x is the image's left of 10 plus half its width; y is two rows below its top. The ellipse
    // starts at row 12, so this reads the ground colour.
    EXPECT_EQ(ColorToRGB(c->GetPixels(10 + 32, bar->GetHeight() + 40 + 2)), ColorToRGB(TColor(0x00C08040)));
    // ItemRect is relative to the list box, hence the added left and top. The point near the right
    // end misses the caption and hits the highlight fill.
    TRect sel = lb->ItemRect(1);
    EXPECT_EQ(ColorToRGB(c->GetPixels(lb->GetLeft() + sel.right - 10, lb->GetTop() + sel.top + 3)), ColorToRGB(clHighlight));

    // The same form shown and composed on the desktop, as a person would see it.
    form->Show();
    // Lets the pending paint messages run before the screen is captured.
    VclApplication()->ProcessMessages();
    DesktopImage desk = CaptureDesktop();
    SaveSample("vclstd_sample_desktop", desk);
    // Positions inside the form need this offset, because the capture is in screen coordinates.
    TPoint o = form->GetClientOrigin();
    EXPECT_EQ(desk.ColorAt(o.x + bar->GetWidth() - 5, o.y + 5), ColorToRGB(TColor(0x00D8E8DA)));
    EXPECT_EQ(desk.ColorAt(o.x + lb->GetLeft() + sel.right - 10, o.y + lb->GetTop() + sel.top + 3), ColorToRGB(clHighlight));
    form->Free();
}
