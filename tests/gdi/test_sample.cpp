/*
 * Paints a gradient, text, shapes, an alpha-blended bitmap and GDI+ paths onto one surface, then
 * saves it and a magnified part of it as pictures for the eye. The painting goes through one DC,
 * so later steps cover earlier ones, and the selected font, pen, brush, text colour and background
 * mode carry over between steps. The assertions cover little: the gradient call, the width and
 * missing alpha of the saved file read back, and the deletion of the GDI objects.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "GdiPlus.h"
#include "GdiTestUtil.h"
#include "Pictures.h"
#include "TestKit.h"

namespace {

// A negative height asks for the character height, not the cell height. The escapement is in
// tenths of a degree: 900 is 90 degrees. The caller owns the font.
HFONT Font(const char* face, int height, int weight = FW_NORMAL, int escapement = 0) {
    LOGFONT lf;
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfEscapement = escapement;
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return CreateFontIndirect(&lf);
}

// A picture with soft alpha, through the PNG codec, premultiplied into a section.
HBITMAP MakeBadge(HDC dc, int size) {
    TRasterImage img;
    img.Width = img.Height = size;
    img.HasAlpha = true;
    img.Pixels.resize(size_t(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // d is the distance of the pixel's centre from the middle, scaled so that 1 is the
            // inscribed circle. With size 64, pixel (0, 0) has d about 1.39 and so alpha 0; at d =
            // 0.5 the alpha is 255 * 0.75, cut to 191.
            double dx = x + 0.5 - size / 2.0, dy = y + 0.5 - size / 2.0, d = std::sqrt(dx * dx + dy * dy) / (size / 2.0);
            uint8_t* p = img.ScanLine(y) + x * 4;
            p[0] = uint8_t(40 + 200 * x / size);
            p[1] = 60;
            p[2] = 220;
            p[3] = uint8_t(d >= 1 ? 0 : 255 * (1 - d * d));
        }
    TRasterImage back = DecodePng(EncodePng(img).data(), EncodePng(img).size());
    BITMAPINFO bi{};
    bi.bmiHeader.biWidth = size;
    // A negative height makes the section top-down, so the straight copy below puts the picture's
    // first row at the top.
    bi.bmiHeader.biHeight = -size;
    bi.bmiHeader.biBitCount = 32;
    void* bits = nullptr;
    HBITMAP bmp = CreateDIBSection(dc, &bi, DIB_RGB_COLORS, &bits, 0, 0);
    auto* d = static_cast<uint8_t*>(bits);
    for (size_t i = 0; i < back.Pixels.size(); i += 4) {
        uint32_t a = back.Pixels[i + 3];
        // AlphaBlend with AC_SRC_ALPHA expects colours already multiplied by alpha: 220 at alpha
        // 191 becomes 220 * 191 / 255 = 164. The 32-bit a keeps the product from overflowing.
        for (int c = 0; c < 3; ++c) d[i + c] = uint8_t(back.Pixels[i + c] * a / 255);
        d[i + 3] = uint8_t(a);
    }
    return bmp;
}

}  // namespace

// Draws a sample of everything into the gdi-sample sample, for looking at.
TEST(GdiSample, WritesSampleSurface) {
    const int W = 480, H = 320;
    TestSurface s(W, H, 0);
    // TRIVERTEX channels have 16 bits with the visible 8 in the high byte: 0xE000 is 0xE0. Light
    // blue at the top fades to white.
    TRIVERTEX v[2] = {{0, 0, 0xE000, 0xEC00, 0xFF00, 0xFF00}, {W, H, 0xFF00, 0xFF00, 0xFF00, 0xFF00}};
    GRADIENT_RECT gr{0, 1};
    ASSERT_TRUE(GradientFill(s.dc, v, 2, &gr, 1, GRADIENT_FILL_RECT_V));

    HFONT title = Font("微软雅黑", -20, FW_BOLD);
    HGDIOBJ oldFont = SelectObject(s.dc, title);
    SetBkMode(s.dc, TRANSPARENT);
    SetTextColor(s.dc, RGB(30, 60, 120));
    const char* t1 = "个人所得税 股息红利代扣代缴";
    TextOut(s.dc, 16, 10, t1, int(std::strlen(t1)));

    HFONT body = Font("Tahoma", -12);
    SelectObject(s.dc, body);
    SetTextColor(s.dc, RGB(0, 0, 0));
    const char* t2 = "Tahoma -12: The quick brown fox jumps over the lazy dog 0123456789";
    TextOut(s.dc, 16, 40, t2, int(std::strlen(t2)));
    HFONT song = Font("宋体", -12);
    SelectObject(s.dc, song);
    const char* t3 = "宋体 -12：扣缴义务人名称、纳税人识别号、所属期 2019-01";
    TextOut(s.dc, 16, 58, t3, int(std::strlen(t3)));

    // A raised panel with word-wrapped and ellipsised text.
    RECT panel{16, 80, 236, 180};
    DrawEdge(s.dc, &panel, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
    HFONT yahei = Font("微软雅黑", -12);
    SelectObject(s.dc, yahei);
    // BF_ADJUST has shrunk panel by the 2-pixel edge to {18, 82, 234, 178}. So inner is {24, 86,
    // 228, 154}, and el starts at 156, just below it.
    RECT inner{panel.left + 6, panel.top + 4, panel.right - 6, panel.bottom - 24};
    const char* wrap = "说明：本表由扣缴义务人填报，适用于股息、红利所得的代扣代缴申报。Word wrap test.";
    DrawText(s.dc, wrap, -1, &inner, DT_WORDBREAK | DT_NOPREFIX);
    RECT el{panel.left + 6, panel.bottom - 22, panel.right - 6, panel.bottom - 4};
    SetTextColor(s.dc, RGB(160, 0, 0));
    DrawText(s.dc, "&Ellipsis: 这一行太长了放不下所以要省略号结尾", -1, &el, DT_SINGLELINE | DT_END_ELLIPSIS | DT_VCENTER);

    // Shapes.
    HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 90, 160));
    HBRUSH brush = CreateSolidBrush(RGB(255, 230, 150));
    HGDIOBJ oldPen = SelectObject(s.dc, pen);
    HGDIOBJ oldBrush = SelectObject(s.dc, brush);
    Rectangle(s.dc, 260, 80, 330, 130);
    Ellipse(s.dc, 340, 80, 410, 130);
    RoundRect(s.dc, 260, 140, 330, 190, 16, 16);
    POINT star[5] = {{375, 140}, {396, 190}, {345, 158}, {405, 158}, {354, 190}};
    // The star's edges cross, and WINDING fills its middle too; ALTERNATE would leave the centre
    // pentagon empty.
    SetPolyFillMode(s.dc, WINDING);
    Polygon(s.dc, star, 5);
    HPEN dash = CreatePen(PS_DASH, 1, RGB(200, 0, 0));
    SelectObject(s.dc, dash);
    SetBkMode(s.dc, TRANSPARENT);
    MoveToEx(s.dc, 260, 200, nullptr);
    LineTo(s.dc, 460, 200);
    HPEN thick = CreatePen(PS_SOLID, 3, RGB(0, 140, 0));
    SelectObject(s.dc, thick);
    MoveToEx(s.dc, 260, 210, nullptr);
    LineTo(s.dc, 460, 240);

    // Rotated text.
    HFONT rot = Font("Tahoma", -12, FW_NORMAL, 900);
    SelectObject(s.dc, rot);
    SetTextColor(s.dc, RGB(80, 80, 80));
    TextOut(s.dc, 440, 190, "Rotated 90", 10);

    // The alpha-blended picture over the shapes.
    HDC mem = CreateCompatibleDC(s.dc);
    HBITMAP badge = MakeBadge(mem, 64);
    HGDIOBJ oldBmp = SelectObject(mem, badge);
    BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    AlphaBlend(s.dc, 300, 110, 64, 64, mem, 0, 0, 64, 64, bf);
    AlphaBlend(s.dc, 400, 10, 48, 48, mem, 0, 0, 64, 64, bf);

    // An anti-aliased callout outline, as the hint window draws it.
    {
        TGPGraphics g(s.dc);
        TGPGraphicsPath path(FillModeAlternate);
        float X = 20, Y = 200, Wd = 200, Ht = 80;
        // The pieces run clockwise from the top left, and the path joins each to the next with a
        // straight line, so the order of the calls makes the sides. The tail goes from (80, 280)
        // to (70, 294) and back to (60, 280).
        path.AddArc(X, Y, 2, 2, 180, 90);
        path.AddArc(X + Wd - 2, Y, 2, 2, 270, 90);
        path.AddArc(X + Wd - 2, Y + Ht - 2, 2, 2, 0, 90);
        path.AddLine(X + 60, Y + Ht, X + 50, Y + Ht + 14);
        path.AddLine(X + 50, Y + Ht + 14, X + 40, Y + Ht);
        path.AddArc(X, Y + Ht - 2, 2, 2, 90, 90);
        path.CloseFigure();
        TGPPen gp(MakeColor(255, 0x44, 0x8C, 0xCB), 1.0f);
        gp.SetWidth(2.0f);
        TGPSolidBrush gb(MakeColor(255, 0x86, 0xA5, 0xCC));
        SmoothingMode old = g.GetSmoothingMode();
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        g.DrawPath(gp, path);
        // Filling after stroking covers the inner half of the 2-pixel outline, so about 1 pixel of
        // it stays visible.
        g.FillPath(gb, path);
        g.SetSmoothingMode(old);
        TGPGraphicsPath circle;
        circle.AddArc(160, 215, 40, 40, 0, 360);
        circle.CloseFigure();
        g.SetSmoothingMode(SmoothingModeAntiAlias);
        g.DrawPath(TGPPen(MakeColor(255, 200, 40, 40), 3.0f), circle);
    }
    SelectObject(s.dc, yahei);
    SetTextColor(s.dc, RGB(255, 255, 255));
    TextOut(s.dc, 30, 215, "提示：请先下载基础信息", int(std::strlen("提示：请先下载基础信息")));

    TRasterImage out;
    out.Width = W;
    out.Height = H;
    out.Pixels.assign(reinterpret_cast<uint8_t*>(s.bits), reinterpret_cast<uint8_t*>(s.bits) + size_t(W) * H * 4);
    String path = SaveSample("gdi-sample", out);  // without alpha: GDI leaves it 0
    // A close-up of the text, four times enlarged, for checking the anti-aliasing.
    {
        TestSurface zoom(480, 320);
        StretchBlt(zoom.dc, 0, 0, 480, 320, s.dc, 10, 30, 120, 80, SRCCOPY);
        TRasterImage z;
        z.Width = 480;
        z.Height = 320;
        z.Pixels.assign(reinterpret_cast<uint8_t*>(zoom.bits), reinterpret_cast<uint8_t*>(zoom.bits) + size_t(480) * 320 * 4);
        SaveSample("gdi-sample-zoom", z);
    }
    TRasterImage check = DecodePngFile(path);
    EXPECT_EQ(check.Width, W);
    EXPECT_FALSE(check.HasAlpha);

    // A GDI object must not be deleted while a DC has it selected, so the old ones go back first,
    // here and below.
    SelectObject(mem, oldBmp);
    DeleteObject(badge);
    DeleteDC(mem);
    SelectObject(s.dc, oldFont);
    SelectObject(s.dc, oldPen);
    SelectObject(s.dc, oldBrush);
    for (HGDIOBJ o : {HGDIOBJ(title), HGDIOBJ(body), HGDIOBJ(song), HGDIOBJ(yahei), HGDIOBJ(rot), HGDIOBJ(pen),
                      HGDIOBJ(brush), HGDIOBJ(dash), HGDIOBJ(thick)})
        EXPECT_TRUE(DeleteObject(o));
}
