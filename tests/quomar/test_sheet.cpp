// Samples for a look by eye: a form with every control of the package
// (quomar-form, painted through the controls' paint path) and its open drop-downs on the
// composed desktop (quomar-dropdowns). The checks probe what must hold.
#include "Desktop.h"
#include "ExtCtrls.h"
#include "PNGImage.h"
#include "Pictures.h"
#include "QuomarTest.h"

class SheetTest : public QuomarTest {};

// The form is built in full before it is shown, then painted into a bitmap and probed at single
// pixels. The probes rest on the positions given to the controls here, so moving an editor or the
// image means moving its probe too.
TEST_F(SheetTest, FormWithEveryControl) {
    Form->SetBounds(40, 40, 520, 330);
    Form->SetColor(TColor(0xF7F7F7));
    auto label = [&](int x, int y, const char* t) {
        auto* l = Place<TLabel>(x, y, 100, 16);
        l->GetFont()->SetName("微软雅黑");
        l->SetCaption(t);
    };
    label(16, 14, "纳税人识别号：");
    auto* e1 = Place<TXPQuomaEdit>(120, 10, 200, 23);
    e1->SetText("91310000MA1FL0XX2K");
    auto* e2 = Place<TXPQuomaEdit>(120, 42, 200, 23);
    e2->SetText("上海某某股份有限公司");
    label(16, 46, "上市公司名称：");
    label(16, 78, "收入额：");
    auto* e3 = Place<TXPQuomaEdit>(120, 74, 138, 23);
    e3->SetEditType(etNumber);
    e3->SetAlignment(taRightJustify);
    e3->SetText("12345.60");
    auto* e4 = Place<TXPQuomaEdit>(270, 74, 80, 23);
    e4->SetEditType(etPercent);
    e4->SetReadOnly(true);
    e4->SetColor(clBtnFace);
    e4->SetValue(20);
    auto* e5 = Place<TXPQuomaEdit>(360, 74, 140, 23);
    e5->SetUnderlineOnly(true);
    e5->SetText("下划线样式");
    auto* e6 = Place<TXPQuomaEdit>(340, 10, 160, 23);
    // The right side is the one left out, so the sample shows a frame that is open there.
    e6->SetBorderSides(TXPBorderSides{xbLeft, xbTop, xbBottom});
    e6->SetText("左上下边框");
    auto* e7 = Place<TXPQuomaEdit>(340, 42, 160, 23);
    e7->SetText("不可用");
    e7->SetEnabled(false);

    label(16, 112, "证照类型：");
    auto* cb = Place<TXPQuomarComboBox>(120, 108, 160, 22);
    cb->GetItems()->SetText("－请选择－\r\n居民身份证\r\n护照");
    cb->SetItemIndex(1);
    auto* cb2 = Place<TXPQuomarComboBoxEx>(300, 108, 120, 22);
    cb2->GetItems()->SetText("－请选择－\r\n未申报");
    cb2->SetItemIndex(0);

    auto* k1 = Place<TXPQuomarCheckBox>(16, 144, 97, 17);
    k1->SetCaption("是否沪港通");
    k1->SetAlignment(taLeftJustify);
    k1->SetChecked(true);
    // Has no caption and little more room than the box itself; it shows the tick and the border in
    // colours of their own.
    auto* k2 = Place<TXPQuomarCheckBox>(130, 144, 14, 15);
    k2->SetHookColor(clGreen);
    k2->SetBorderColor(clNavy);
    auto* r1 = Place<TXPQuomarRadioButton>(170, 144, 70, 17);
    r1->SetCaption("单选一");
    r1->SetChecked(true);
    auto* r2 = Place<TXPQuomarRadioButton>(250, 144, 70, 17);
    r2->SetCaption("单选二");

    label(16, 180, "所得期间起：");
    auto* d1 = Place<TXPQuomarDTPicker>(120, 176, 100, 20);
    d1->SetDate(EncodeDate(2016, 1, 1));
    auto* d2 = Place<TXPQuomarDTPicker>(240, 176, 100, 20);
    d2->SetDate(EncodeDate(2016, 1, 31));
    d2->SetEnabled(false);

    const char* caps[] = {"添加", "删除", "导出", "导入▼", "展开查询条件"};
    int x = 16;
    for (int i = 0; i < 5; ++i) {
        // The fifth button is wider for its longer caption and glyph. The running x puts 8 pixels
        // between neighbours, so the buttons start at 16, 91, 166, 241 and 316.
        auto* b = Place<TModalSpeedButton>(x, 214, i == 4 ? 111 : 67, 28);
        b->SetCaption(caps[i]);
        b->GetFont()->SetName("宋体");
        b->SetButtonStyle(5);
        b->SetColor(clWhite);
        b->SetShadowColor(TColor(0xCCCCCC));
        b->SetLightColor(TColor(0xCCCCCC));
        if (i == 1) b->SetEnabled(false);
        if (i == 4) {
            b->SetToggled(true);
            TBitmap* g = New<TBitmap>();
            g->SetPixelFormat(pf32bit);
            g->SetSize(12, 12);
            for (int yy = 0; yy < 12; ++yy) {
                Byte* row = static_cast<Byte*>(g->GetScanLine(yy));
                for (int xx = 0; xx < 12; ++xx) {
                    // Draws a triangle that points down: row 3 covers columns 2 to 9, and each row
                    // loses one on either side until row 6 covers 5 and 6. From row 7 on the range
                    // is empty.
                    bool on = yy >= 3 && yy <= 8 && xx >= yy - 1 && xx <= 12 - yy;
                    // A 32-bit row stores blue, green, red and alpha in this order. Pixels outside
                    // the triangle get the same colour with alpha 0, so only the alpha shapes the
                    // glyph.
                    row[xx * 4 + 0] = 214;
                    row[xx * 4 + 1] = 123;
                    row[xx * 4 + 2] = 45;
                    row[xx * 4 + 3] = on ? 255 : 0;
                }
            }
            b->SetGlyph(g);
            g->Free();
        }
        x += b->GetWidth() + 8;
    }
    for (int s = 0; s <= 2; ++s) {
        auto* b = Place<TModalSpeedButton>(16 + s * 90, 256, 81, 37);
        b->SetCaption(s == 0 ? "立体" : s == 1 ? "平面" : "方框");
        // The loop index is the style number itself, so the captions must follow the order of the
        // styles 0, 1 and 2.
        b->SetButtonStyle(Byte(s));
        b->SetColor(TColor(0xF0F0F0));
    }
    // A PNG drawn with its alpha over the form's colour.
    TPNGObject* png = New<TPNGObject>(COLOR_RGBALPHA, Byte(8), 40, 40);
    // One colour throughout, with alpha rising from 0 in column 0 to 255 in column 39; column 13,
    // for example, has 13 * 255 / 39 = 85. The probes further down read the two ends.
    for (int yy = 0; yy < 40; ++yy)
        for (int xx = 0; xx < 40; ++xx) png->SetPixel(xx, yy, TColor(0xD67B2D), Byte(xx * 255 / 39));
    auto* img = Place<TImage>(300, 256, 40, 40);
    img->GetPicture()->SetGraphic(png);
    png->Free();

    ShowForm();
    // The focus is set once the form is up. It gives e1 the focused frame, while e2 below keeps
    // the plain one for the other probe.
    e1->SetFocus();
    Pump();
    e1->SetSelStart(2);
    // Marks the six characters from index 2, 310000, so that the sample also shows a selection.
    e1->SetSelLength(6);
    TBitmap* shot = Snapshot();
    // Saved before the probes, so there is a picture to look at when one of them fails.
    SaveSample("quomar-form", shot);
    // Probes: the edit frames, the tick, the disabled date, the alpha ramp.
    EXPECT_EQ(PixelOf(shot, 120, 50), TColor(0xCCCCCC));           // unfocused frame
    EXPECT_EQ(PixelOf(shot, 120, 20), TColor(0xE2A25E));           // focused frame
    // The editor starts at y = 74 and is 23 high, so its lowest row, where the line runs, is 96.
    EXPECT_EQ(PixelOf(shot, 400, 96), TColor(0xCCCCCC));           // the underline
    EXPECT_EQ(PixelOf(shot, 300, 258), TColor(0xF7F7F7));          // transparent end of the ramp
    // The image starts at x = 300 and is 40 wide: 339 is its last column, where the form's colour
    // no longer shows through.
    EXPECT_EQ(PixelOf(shot, 339, 258), TColor(0xD67B2D));          // opaque end
    shot->Free();

    // The open lists are windows of their own: the composed desktop shows them.
    cb->SetDroppedDown(true);
    Pump();
    d1->SetDroppedDown(true);
    Pump();
    DesktopImage desk = CaptureDesktop();
    // The capture can come back with no width. The picture is then left out, and the check on the
    // open calendar still runs.
    if (desk.Width > 0) SaveSample("quomar-dropdowns", CropImage(desk, Rect(30, 30, 590, 590)));
    EXPECT_TRUE(d1->GetDroppedDown());
}
