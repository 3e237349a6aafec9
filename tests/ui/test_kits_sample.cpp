// A sample sheet of every frame style and every gradient, saved as the kits-sample
// sample for a look by eye; the test checks that the file reads back.
#include <gtest/gtest.h>

#include "TestKit.h"
#include "Pictures.h"
#include "vrelCommon.h"
#include "vrelGrafx.h"

namespace {

// Read as kStyleNames[s] with the frame style's ordinal, so the order must follow TFrameStyleEx
// from fsNone to fsFlatRounded, and a style added in that range needs its name here.
const char* const kStyleNames[] = {"None",   "Flat",  "Groove", "Bump",  "Lowered",  "BtnDown",
                                   "Raised", "BtnUp", "Status", "Popup", "FlatBold", "Rounded"};
// Same rule for TGradientDirection: indexed by d from gdDiagonalUp to gdBigSquareBox.
const char* const kGradientNames[] = {"DiagUp",   "DiagDown", "HorzEnd", "HorzCenter", "HorzBox",
                                      "VertEnd",  "VertCenter", "VertBox", "SquareBox",  "BigSquare"};

}  // namespace

TEST(KitsSample, WritesASheetThatReadsBack) {
    const int W = 760, H = 420;
    TBitmap* bmp = New<TBitmap>();
    bmp->SetPixelFormat(pf32bit);
    bmp->SetSize(W, H);
    TCanvas* c = bmp->GetCanvas();
    c->GetBrush()->SetColor(clBtnFace);
    c->FillRect(Rect(0, 0, W, H));
    c->GetFont()->SetName("Tahoma");
    c->GetFont()->SetHeight(-11);
    c->GetFont()->SetColor(clBlack);

    // Row 1: each style alone; row 2: on the top and left sides only.
    for (int s = fsNone; s <= fsFlatRounded; ++s) {
        int x = 10 + s * 62;
        for (int row = 0; row < 2; ++row) {
            int y = 24 + row * 60;
            TSides sides = row == 0 ? AllSides : TSides{sdTop, sdLeft};
            TRect r = Rect(x, y, x + 54, y + 40);
            c->GetBrush()->SetColor(clWindow);
            c->FillRect(r);
            TRect in = s == fsFlatRounded
                           ? DrawPanelFrame(c, r, fsFlatRounded, fsNone, 0, sides, 1, clGray, clBtnHighlight,
                                            clBtnShadow, clBtnShadow, 0, clWindow, clBtnFace, false)
                           : DrawStyledFrame(c, r, TFrameStyle(s), sides);
            c->GetBrush()->SetColor(0xF0E0D0);
            c->FillRect(in);
        }
        c->GetBrush()->SetStyle(bsClear);
        c->TextOut(x, 8, kStyleNames[s]);
        c->GetBrush()->SetStyle(bsSolid);
    }

    // Row 3: panel frames composed of outer style, border rings and inner style.
    struct Panel {
        TFrameStyleEx outer, inner;
        int border, bevel;
        TColor color;
    } panels[] = {
        {fsRaised, fsLowered, 2, 1, clBtnFace}, {fsPopup, fsStatus, 1, 2, clBtnFace},
        {fsNone, fsFlat, 0, 1, clWhite},        {fsFlatBold, fsNone, 3, 1, clWhite},
        {fsGroove, fsFlatRounded, 1, 1, clWhite},
    };
    for (int i = 0; i < 5; ++i) {
        TRect r = Rect(10 + i * 150, 150, 150 + i * 150, 210);
        TRect in = DrawPanelFrame(c, r, panels[i].outer, panels[i].inner, panels[i].border, AllSides, panels[i].bevel,
                                  0x8E8E8E, clBtnHighlight, clBtnShadow, clSilver, 30, panels[i].color, clBtnFace, false);
        c->GetBrush()->SetColor(panels[i].color);
        c->FillRect(in);
    }

    // Rows 4 and 5: the ten gradients, blue to white.
    for (int d = gdDiagonalUp; d <= gdBigSquareBox; ++d) {
        int x = 10 + (d % 5) * 150, y = 240 + (d / 5) * 90;
        DrawGradientRect(c, Rect(x, y, x + 130, y + 66), TGradientDirection(d), 0xC05010, clWhite, 1);
        c->GetBrush()->SetStyle(bsClear);
        c->TextOut(x, y + 68, kGradientNames[d]);
        c->GetBrush()->SetStyle(bsSolid);
    }

    // The frames once more, four times as large, to look at pixel by pixel.
    TBitmap* zoom = New<TBitmap>();
    zoom->SetPixelFormat(pf32bit);
    zoom->SetSize(4 * 380, 4 * 220);
    zoom->GetCanvas()->CopyRect(Rect(0, 0, 4 * 380, 4 * 110), c, Rect(0, 0, 380, 110));
    zoom->GetCanvas()->CopyRect(Rect(0, 4 * 110, 4 * 380, 4 * 220), c, Rect(380, 0, 760, 110));

    for (auto [b, name] : {std::pair{bmp, "kits-sample"}, {zoom, "kits-sample-zoom"}}) {
        TRasterImage img = BitmapToRaster(b);
        String path = SaveSample(name, img);
        TRasterImage back = DecodePngFile(path);
        EXPECT_EQ(back.Width, img.Width);
        EXPECT_EQ(back.Height, img.Height);
        EXPECT_EQ(back.Pixels, img.Pixels);
    }
    zoom->Free();
    bmp->Free();
}
