/*
 * Checks the graphics classes against real GDI objects and pixels: colours, fonts, pens, brushes,
 * canvases, bitmaps, pictures and JPEG images. Most tests make a small filled surface, draw on it
 * through its canvas and read single pixels back, choosing points on both sides of an edge so that
 * an error of one pixel shows. Others ask GDI itself what a handle describes, or pass data through
 * streams and scratch files. Several failure tests also check that an object keeps its former
 * content when a load or resize throws.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <unistd.h>

#include "Graphics.h"
#include "Jpeg.h"
#include "Pictures.h"
#include "TestKit.h"
#include "WinGdi.h"

namespace {

// The result owns the bitmap and releases it at the end of the scope. Tests that look at raw rows
// should mind the format, which is 32 bits a pixel unless another is given.
TOwned<TBitmap> Surface(int w, int h, TColor fill, TPixelFormat pf = pf32bit) { return MakeSurface(w, h, fill, pf); }

TColor Px(TCanvas* c, int x, int y) { return c->GetPixels(x, y); }

// A file name of its own in the test's scratch folder.
String TempPath(const ScratchFolder& dir, const String& ext) {
    // The counter runs on for the whole process, so no two calls give the same name even when the
    // extension is the same.
    static int n = 0;
    return dir.File("f" + std::to_string(++n) + ext);
}

void WriteBytes(const String& path, const std::vector<uint8_t>& data) {
    FILE* f = std::fopen(path.c_str(), "wb");
    // A fatal check returns from the enclosing function, which therefore has to be void. It ends
    // only this helper and not the test that called it.
    ASSERT_NE(f, nullptr);
    std::fwrite(data.data(), 1, data.size(), f);
    std::fclose(f);
}

}  // namespace

// ---------------------------------------------------------------------------
TEST(Colors, ColorToRGB) {
    // System colours are looked up when converted, so the expected value comes from GetSysColor
    // and not from a constant.
    EXPECT_EQ(ColorToRGB(clBtnFace), TColor(GetSysColor(COLOR_BTNFACE)));
    EXPECT_EQ(ColorToRGB(clHighlight), TColor(GetSysColor(COLOR_HIGHLIGHT)));
    EXPECT_EQ(ColorToRGB(cl3DDkShadow), TColor(GetSysColor(COLOR_3DDKSHADOW)));
    // clNone and clDefault stand for no colour of their own and pass through unchanged.
    EXPECT_EQ(ColorToRGB(clNone), clNone);
    EXPECT_EQ(ColorToRGB(clDefault), clDefault);
    EXPECT_EQ(ColorToRGB(0x123456), 0x123456);
    EXPECT_EQ(clRed, TColor(RGB(255, 0, 0)));
}

// ---------------------------------------------------------------------------
TEST(Font, SizeAndHeight) {
    auto f = MakeOwned<TFont>();
    f->SetSize(9);
    // Height is the negated size scaled from points to pixels, here at 96 dots per inch: 9 * 96 /
    // 72 = 12.
    EXPECT_EQ(f->GetHeight(), -12);
    f->SetHeight(-13);
    // Both directions round to the nearest whole number: 13 * 72 / 96 = 9.75 gives 10, and 8 * 96
    // / 72 = 10.67 gives 11.
    EXPECT_EQ(f->GetSize(), 10);
    f->SetSize(8);
    EXPECT_EQ(f->GetHeight(), -11);
}

TEST(Font, HandleFollowsTheDescription) {
    auto f = MakeOwned<TFont>();
    int changes = 0;
    f->OnChange = [&](TObject*) { ++changes; };
    f->SetName("宋体");
    f->SetHeight(-12);
    f->SetStyle(TFontStyles{fsBold, fsItalic});
    // Angles are in tenths of a degree, so 900 is a quarter turn. It comes back as lfEscapement.
    f->SetOrientation(900);
    // Each of the four setters reports one change.
    EXPECT_EQ(changes, 4);
    HFONT h = f->GetHandle();
    LOGFONT lf{};
    ASSERT_GT(GetObject(h, sizeof lf, &lf), 0);
    EXPECT_STREQ(lf.lfFaceName, "宋体");
    EXPECT_EQ(lf.lfHeight, -12);
    EXPECT_EQ(lf.lfWeight, FW_BOLD);
    EXPECT_EQ(lf.lfItalic, 1);
    EXPECT_EQ(lf.lfEscapement, 900);

    f->SetColor(clRed);  // the colour is not part of the GDI font
    EXPECT_EQ(f->GetHandle(), h);
    // The colour still reports a change, although the font handle stays the same.
    EXPECT_EQ(changes, 5);
    f->SetHeight(-20);
    EXPECT_NE(f->GetHandle(), h);
    // GetObjectType returns 0 for a handle that is no longer valid. A caller must not keep a font
    // handle across a change of the description.
    EXPECT_EQ(GetObjectType(h), 0u);  // the old font was deleted

    auto g = MakeOwned<TFont>();
    g->Assign(f.get());
    EXPECT_EQ(g->GetName(), "宋体");
    EXPECT_EQ(g->GetHeight(), -20);
    EXPECT_EQ(g->GetColor(), clRed);
    EXPECT_TRUE(g->GetStyle().Contains(fsItalic));
    // Assigning an object of an unrelated class is refused with an exception.
    EXPECT_THROW(g->Assign(MakeOwned<TPen>().get()), EConvertError);
}

TEST(Font, AdoptedHandleIsReadBack) {
    LOGFONT lf{};
    lf.lfHeight = -17;
    lf.lfWeight = FW_BOLD;
    lf.lfUnderline = 1;
    lf.lfEscapement = 900;
    std::snprintf(lf.lfFaceName, sizeof lf.lfFaceName, "Verdana");
    HFONT h = CreateFontIndirect(&lf);
    auto f = MakeOwned<TFont>();
    // The font takes over the handle and deletes it later, so the test must not call DeleteObject
    // on it. Name, height and styles are filled in from the handle.
    f->SetHandle(h);
    EXPECT_EQ(f->GetHandle(), h);
    EXPECT_EQ(f->GetName(), "Verdana");
    EXPECT_EQ(f->GetHeight(), -17);
    EXPECT_TRUE(f->GetStyle().Contains(fsBold));
    EXPECT_TRUE(f->GetStyle().Contains(fsUnderline));
    f->SetName("Marlett");  // a new description makes a new font and drops the adopted one
    EXPECT_NE(f->GetHandle(), h);
    EXPECT_EQ(GetObjectType(h), 0u);
}

TEST(PenBrush, Handles) {
    auto p = MakeOwned<TPen>();
    p->SetColor(clBtnShadow);
    p->SetWidth(3);
    p->SetStyle(psDash);
    LOGPEN lp{};
    ASSERT_GT(GetObject(p->GetHandle(), sizeof lp, &lp), 0);
    // The mask strips the end cap, join and type bits that share the field with the line style.
    EXPECT_EQ(lp.lopnStyle & PS_STYLE_MASK, PS_DASH);
    // The width is a POINT, of which GDI uses only x.
    EXPECT_EQ(lp.lopnWidth.x, 3);
    // GDI does not know the symbolic system colours, so the pen resolves them before it creates
    // the handle.
    EXPECT_EQ(TColor(lp.lopnColor), ColorToRGB(clBtnShadow));

    auto b = MakeOwned<TBrush>();
    b->SetStyle(bsClear);
    LOGBRUSH lb{};
    ASSERT_GT(GetObject(b->GetHandle(), sizeof lb, &lb), 0);
    EXPECT_EQ(lb.lbStyle, BS_NULL);
    b->SetColor(clRed);  // a colour makes a clear brush solid
    EXPECT_EQ(b->GetStyle(), bsSolid);
    ASSERT_GT(GetObject(b->GetHandle(), sizeof lb, &lb), 0);
    EXPECT_EQ(lb.lbStyle, BS_SOLID);
    EXPECT_EQ(TColor(lb.lbColor), clRed);
}

// ---------------------------------------------------------------------------
TEST(Canvas, NeedsAContext) {
    // A canvas made on its own has no device context, and drawing throws where it might otherwise
    // be lost unnoticed.
    auto c = MakeOwned<TCanvas>();
    EXPECT_THROW(c->FillRect(Rect(0, 0, 1, 1)), EInvalidOperation);
    EXPECT_THROW(c->GetHandle(), EInvalidOperation);
}

TEST(Canvas, ForeignContextKeepsItsObjects) {
    auto b = Surface(10, 10, clWhite);
    HDC dc = CreateCompatibleDC(0);
    HGDIOBJ oldBmp = SelectObject(dc, b->GetHandle());
    // Remembers what was selected before the canvas came, for comparison after it lets go.
    HGDIOBJ brush0 = GetCurrentObject(dc, OBJ_BRUSH), pen0 = GetCurrentObject(dc, OBJ_PEN),
            font0 = GetCurrentObject(dc, OBJ_FONT);
    {
        auto c = MakeOwned<TCanvas>();
        c->SetHandle(dc);
        c->GetBrush()->SetColor(clRed);
        c->FillRect(Rect(0, 0, 5, 5));
        c->GetBrush()->SetColor(clBlue);  // changed while selected
        c->FillRect(Rect(5, 5, 10, 10));
        // A new colour means a new brush handle. The canvas has to select it again, or the second
        // square would be painted with the old one.
        EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), c->GetBrush()->GetHandle());
        EXPECT_EQ(Px(c.get(), 2, 2), clRed);
        EXPECT_EQ(Px(c.get(), 7, 7), clBlue);
        // Detaching puts the original objects back but leaves the context alive, since the canvas
        // did not create it. Without that the context would still hold a brush about to be
        // deleted.
        c->SetHandle(0);
        EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), brush0);
        EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen0);
        EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), font0);
    }
    // The bitmap belongs to the surface, so it is taken out of the context before that is deleted.
    SelectObject(dc, oldBmp);
    DeleteDC(dc);
}

TEST(Canvas, LinesPixelsAndShapes) {
    auto b = Surface(12, 10, clWhite);
    TCanvas* c = b->GetCanvas();
    c->GetPen()->SetColor(clRed);
    c->MoveTo(1, 1);
    c->LineTo(6, 1);
    EXPECT_EQ(Px(c, 5, 1), clRed);
    EXPECT_EQ(Px(c, 6, 1), clWhite);  // the end pixel is not drawn
    EXPECT_EQ(c->GetPenPos(), Point(6, 1));
    c->SetPixels(0, 9, clBtnShadow);
    EXPECT_EQ(Px(c, 0, 9), ColorToRGB(clBtnShadow));

    c->GetPen()->SetColor(clBlue);
    c->GetBrush()->SetColor(clLime);
    // Right and bottom are exclusive, so the outline runs through columns 2 to 7 and rows 3 to 7,
    // and (8, 8) stays white.
    c->Rectangle(2, 3, 8, 8);
    EXPECT_EQ(Px(c, 2, 3), clBlue);
    EXPECT_EQ(Px(c, 7, 7), clBlue);
    EXPECT_EQ(Px(c, 4, 5), clLime);
    EXPECT_EQ(Px(c, 8, 8), clWhite);

    c->GetBrush()->SetColor(clYellow);
    // A clear pen leaves out the outline, so the polygon consists of its fill alone.
    c->GetPen()->SetStyle(psClear);
    c->Polygon({Point(9, 0), Point(12, 0), Point(12, 3), Point(9, 3)});
    EXPECT_EQ(Px(c, 10, 1), clYellow);
    // With no clipping set, the clip rectangle is the whole surface.
    EXPECT_EQ(c->GetClipRect(), Rect(0, 0, 12, 10));
}

TEST(Canvas, TextExtentMatchesWhatIsPainted) {
    // Latin, Chinese and mixed text, since these may take their glyphs from different fonts.
    for (const char* text : {"Hg", "中文字", "Tax 税"}) {
        SCOPED_TRACE(text);
        auto b = Surface(200, 60, clWhite);
        TCanvas* c = b->GetCanvas();
        c->GetFont()->SetName("微软雅黑");
        c->GetFont()->SetHeight(-16);
        c->GetFont()->SetColor(clBlack);
        // With a clear brush no background is painted, so every pixel that is not white belongs to
        // a glyph.
        c->GetBrush()->SetStyle(bsClear);
        TSize ext = c->TextExtent(text);
        EXPECT_GT(ext.cx, 0);
        // A negative height asks for a character height of 16 without the internal leading, so the
        // full line can only be as high or higher.
        EXPECT_GE(ext.cy, 16);
        EXPECT_EQ(c->TextWidth(text), ext.cx);
        c->TextOut(10, 10, text);
        // TextOut moves the pen to the end of the text, level with its top.
        EXPECT_EQ(c->GetPenPos(), Point(10 + ext.cx, 10));
        int inked = 0;
        for (int y = 0; y < 60; ++y)
            for (int x = 0; x < 200; ++x)
                if (Px(c, x, y) != clWhite) {
                    ++inked;
                    // Ink has to stay inside the measured box, with one extra column allowed on
                    // the right. The check is fatal so that one bad text does not report hundreds
                    // of pixels.
                    ASSERT_TRUE(x >= 10 && x < 10 + ext.cx + 1 && y >= 10 && y < 10 + ext.cy) << x << "," << y;
                }
        // Keeps the test from passing when nothing was painted at all.
        EXPECT_GT(inked, 10);
    }
}

TEST(Canvas, TextRectFillsWithAnOpaqueBrush) {
    auto b = Surface(60, 30, clWhite);
    TCanvas* c = b->GetCanvas();
    c->GetBrush()->SetColor(clYellow);
    c->TextRect(Rect(5, 5, 40, 25), 6, 6, "ab");
    // The point is in the rectangle's far corner, away from the short text, so it shows the fill
    // and not a glyph.
    EXPECT_EQ(Px(c, 38, 23), clYellow);
    EXPECT_EQ(Px(c, 45, 23), clWhite);
    c->GetBrush()->SetStyle(bsClear);
    c->TextRect(Rect(45, 5, 58, 25), 46, 6, "ab");
    // The same kind of corner stays white, because a clear brush fills nothing.
    EXPECT_EQ(Px(c, 57, 23), clWhite);
}

TEST(Canvas, DrawStretchDrawCopyRect) {
    auto src = Surface(4, 4, clRed);
    // One odd pixel in the top-left corner shows whether a copy is shifted or flipped.
    src->GetCanvas()->SetPixels(0, 0, clBlue);
    auto dst = Surface(20, 20, clWhite);
    TCanvas* c = dst->GetCanvas();
    c->Draw(2, 2, src.get());
    EXPECT_EQ(Px(c, 2, 2), clBlue);
    // The source covers 2 to 5 in both directions, so this is its last pixel and (6, 6) is already
    // outside.
    EXPECT_EQ(Px(c, 5, 5), clRed);
    EXPECT_EQ(Px(c, 6, 6), clWhite);
    // Each source pixel becomes a block of two by two, so the blue one covers 10 and 11.
    c->StretchDraw(Rect(10, 10, 18, 18), src.get());
    EXPECT_EQ(Px(c, 11, 11), clBlue);
    EXPECT_EQ(Px(c, 17, 17), clRed);
    c->CopyRect(Rect(0, 12, 2, 14), src->GetCanvas(), Rect(0, 0, 2, 2));
    EXPECT_EQ(Px(c, 0, 12), clBlue);
    c->SetCopyMode(cmNotSrcCopy);
    c->CopyRect(Rect(0, 16, 1, 17), src->GetCanvas(), Rect(1, 1, 2, 2));
    // Inverting red, 0x0000FF in blue-green-red order, gives 0xFFFF00.
    EXPECT_EQ(Px(c, 0, 16), TColor(0xFFFF00));  // not red
    c->Draw(0, 0, nullptr);  // nothing to draw
}

// ---------------------------------------------------------------------------
TEST(Bitmap, SizeKeepsPixelsAndFillsTheNewArea) {
    auto fresh = MakeOwned<TBitmap>();
    fresh->SetSize(2, 2);
    // The mask drops the top byte, as only the three colour bytes are compared.
    EXPECT_EQ(*static_cast<uint32_t*>(fresh->GetScanLine(1)) & 0xFFFFFF, 0xFFFFFFu);  // white

    auto b = Surface(4, 3, clRed);
    int changes = 0;
    b->OnChange = [&](TObject*) { ++changes; };
    b->GetCanvas()->GetBrush()->SetColor(clBlue);  // the canvas brush fills what is new
    b->SetSize(6, 5);
    EXPECT_GE(changes, 1);
    TCanvas* c = b->GetCanvas();
    // The last pixel of the old 4 x 3 area survives, while (5, 4) lies in the added part and has
    // the brush colour.
    EXPECT_EQ(Px(c, 3, 2), clRed);
    EXPECT_EQ(Px(c, 5, 4), clBlue);
    b->SetSize(2, 2);
    EXPECT_EQ(b->GetWidth(), 2);
    // The canvas fetched before is still used here, so it stays valid when the bitmap is resized.
    EXPECT_EQ(Px(c, 1, 1), clRed);
    b->SetSize(0, 0);
    EXPECT_TRUE(b->GetEmpty());
    // An empty bitmap has no GDI handle.
    EXPECT_EQ(b->GetHandle(), 0u);
}

TEST(Bitmap, HugeSizeFailsCleanly) {
    auto b = Surface(3, 3, clRed);
    // At four bytes a pixel this would take 3.6 billion bytes. The new storage has to be obtained
    // before the old is dropped, so that the failure leaves the bitmap as it was.
    EXPECT_THROW(b->SetSize(30000, 30000), EOutOfResources);
    EXPECT_EQ(b->GetWidth(), 3);
    EXPECT_EQ(Px(b->GetCanvas(), 2, 2), clRed);
}

TEST(Bitmap, ScanLineLayouts) {
    auto b32 = Surface(5, 3, clRed);
    auto* r0 = static_cast<uint8_t*>(b32->GetScanLine(0));
    // Five pixels of four bytes make 20. The difference is positive, so rows lie top-down in
    // memory, with row 1 after row 0.
    EXPECT_EQ(static_cast<uint8_t*>(b32->GetScanLine(1)) - r0, 20);
    EXPECT_EQ(r0[2], 0xFF);  // blue, green, red, alpha
    EXPECT_EQ(r0[0], 0x00);
    // Valid rows are 0 to 2, and both neighbours of that range throw.
    EXPECT_THROW(b32->GetScanLine(3), EInvalidGraphic);
    EXPECT_THROW(b32->GetScanLine(-1), EInvalidGraphic);

    auto b24 = Surface(5, 3, clRed, pf24bit);
    auto* s0 = static_cast<uint8_t*>(b24->GetScanLine(0));
    EXPECT_EQ(static_cast<uint8_t*>(b24->GetScanLine(1)) - s0, 16);  // 15 bytes padded to 16
    // Pixel 4 starts at byte 12 with blue, so its red byte is at 14.
    EXPECT_EQ(s0[3 * 4 + 2], 0xFF);
    EXPECT_EQ(s0[3 * 4 + 0], 0x00);
    // Rows written through ScanLine reach the canvas, the handle and copies.
    auto* s2 = static_cast<uint8_t*>(b24->GetScanLine(2));
    s2[3] = 0xFF, s2[4] = 0x00, s2[5] = 0x00;  // pixel (1, 2) blue
    EXPECT_EQ(Px(b24->GetCanvas(), 1, 2), clBlue);
    // Canvas drawing reaches the rows.
    b24->GetCanvas()->SetPixels(4, 0, clLime);
    // Bytes 12 and 13 are the blue and green of pixel (4, 0), which was just set to lime on the
    // canvas.
    auto* t0 = static_cast<uint8_t*>(b24->GetScanLine(0));
    EXPECT_EQ(t0[12], 0x00);
    EXPECT_EQ(t0[13], 0xFF);
    // Written right before the copy is made, so Assign must see bytes that no canvas call has
    // touched since.
    t0[0] = 0xFF, t0[1] = 0xFF, t0[2] = 0xFF;
    auto copy = MakeOwned<TBitmap>();
    copy->Assign(b24.get());
    EXPECT_EQ(copy->GetPixelFormat(), pf24bit);
    EXPECT_EQ(Px(copy->GetCanvas(), 0, 0), clWhite);
    EXPECT_EQ(Px(copy->GetCanvas(), 1, 2), clBlue);
}

TEST(Bitmap, AssignIsACopy) {
    auto a = Surface(3, 3, clRed);
    auto b = MakeOwned<TBitmap>();
    b->Assign(a.get());
    // Changing the source after the assignment must not show in the copy.
    a->GetCanvas()->SetPixels(1, 1, clBlue);
    EXPECT_EQ(Px(b->GetCanvas(), 1, 1), clRed);
    EXPECT_EQ(b->GetWidth(), 3);
    b->Assign(nullptr);
    EXPECT_TRUE(b->GetEmpty());
}

TEST(Bitmap, MaskAndMonochromeBlit) {
    auto b = Surface(4, 2, clRed);
    b->GetCanvas()->SetPixels(1, 0, clBlue);
    // Turns the bitmap into a one-bit mask: pixels of the given colour become white and all others
    // black.
    b->Mask(clRed);
    EXPECT_EQ(b->GetPixelFormat(), pf1bit);
    EXPECT_EQ(Px(b->GetCanvas(), 0, 0), clWhite);
    EXPECT_EQ(Px(b->GetCanvas(), 1, 0), clBlack);
    // Monochrome to colour: white takes the background colour, black the text colour.
    auto t = Surface(4, 2, clLime);
    HDC dc = t->GetCanvas()->GetHandle();
    // The two colours are the reverse of the usual ones, so the picture comes out inverted and a
    // plain copy of the bits would be noticed.
    SetBkColor(dc, RGB(0, 0, 0));
    SetTextColor(dc, RGB(255, 255, 255));
    BitBlt(dc, 0, 0, 4, 2, b->GetCanvas()->GetHandle(), 0, 0, SRCCOPY);
    EXPECT_EQ(Px(t->GetCanvas(), 0, 0), clBlack);
    EXPECT_EQ(Px(t->GetCanvas(), 1, 0), clWhite);
}

TEST(Bitmap, TransparentDrawSkipsTheKeyColour) {
    auto s = Surface(3, 3, clFuchsia);
    s->GetCanvas()->SetPixels(1, 1, clBlue);
    s->SetTransparent(true);
    EXPECT_EQ(s->GetTransparentColor(), clFuchsia);  // the bottom-left pixel
    auto d = Surface(5, 5, clWhite);
    // Drawn at (1, 1), so the source's centre pixel lands on (2, 2) and its fuchsia corner on (1,
    // 1), where the white must show through.
    d->GetCanvas()->Draw(1, 1, s.get());
    EXPECT_EQ(Px(d->GetCanvas(), 2, 2), clBlue);
    EXPECT_EQ(Px(d->GetCanvas(), 1, 1), clWhite);
    // Setting a colour also switches the mode to fixed. The corner pixel no longer decides, so now
    // fuchsia is drawn and blue is skipped.
    s->SetTransparentColor(clBlue);
    EXPECT_EQ(s->GetTransparentMode(), tmFixed);
    auto d2 = Surface(5, 5, clWhite);
    d2->GetCanvas()->Draw(1, 1, s.get());
    EXPECT_EQ(Px(d2->GetCanvas(), 1, 1), clFuchsia);
    EXPECT_EQ(Px(d2->GetCanvas(), 2, 2), clWhite);
}

TEST(Bitmap, StreamRoundTripsAndBadData) {
    // At 24 bits a row of 15 bytes needs padding, at 32 bits it needs none, so both row layouts
    // are covered.
    for (TPixelFormat pf : {pf24bit, pf32bit}) {
        auto b = Surface(5, 3, clRed, pf);
        // A mark in the last row and column would land elsewhere if rows were read back in the
        // wrong order.
        b->GetCanvas()->SetPixels(4, 2, clBlue);
        auto ms = MakeOwned<TMemoryStream>();
        b->SaveToStream(ms.get());
        // Saving leaves the position at the end, so the stream is rewound before it is read.
        ms->SetPosition(0);
        auto c = MakeOwned<TBitmap>();
        c->LoadFromStream(ms.get());
        EXPECT_EQ(c->GetWidth(), 5);
        EXPECT_EQ(c->GetHeight(), 3);
        EXPECT_EQ(Px(c->GetCanvas(), 0, 0), clRed);
        EXPECT_EQ(Px(c->GetCanvas(), 4, 2), clBlue);
    }
    auto keep = Surface(2, 2, clRed);
    auto junk = MakeOwned<TMemoryStream>();
    // The data starts with the BM signature of a bitmap file, so looking at those two letters is
    // not enough to reject it.
    junk->WriteBuffer("BMnot a bitmap at all", 21);
    junk->SetPosition(0);
    EXPECT_THROW(keep->LoadFromStream(junk.get()), EInvalidGraphic);
    EXPECT_EQ(keep->GetWidth(), 2);
    EXPECT_EQ(Px(keep->GetCanvas(), 1, 1), clRed);
}

TEST(Bitmap, LoadsPngWithAlpha) {
    uint8_t px[2 * 4] = {0xFF, 0x00, 0x00, 0x80, 0x00, 0x00, 0xFF, 0xFF};  // blue half-transparent, red
    // Bytes are in blue, green, red, alpha order, and the 8 passed below is the length of the row
    // of two pixels.
    std::vector<uint8_t> png = EncodePng(px, 2, 1, 8, true);
    ScratchFolder dir("vcl-graphics");
    String path = TempPath(dir, ".png");
    WriteBytes(path, png);
    auto b = MakeOwned<TBitmap>();
    b->LoadFromFile(path);
    std::remove(path.c_str());
    EXPECT_EQ(b->GetPixelFormat(), pf32bit);
    auto* row = static_cast<uint8_t*>(b->GetScanLine(0));
    // Blue is still 0xFF beside an alpha of 0x80, so loading does not multiply the colour by the
    // alpha.
    EXPECT_EQ(row[0], 0xFF);
    EXPECT_EQ(row[3], 0x80);
    EXPECT_EQ(row[6], 0xFF);
}

// ---------------------------------------------------------------------------
// A 16 x 8 JPEG: left half red, right half blue (sample_jpeg.cpp).
std::vector<uint8_t> SampleJpeg();

TEST(Picture, LoadsByExtension) {
    auto bmp = Surface(3, 2, clRed, pf24bit);
    ScratchFolder dir("vcl-graphics");
    // The extension is in capitals on purpose: the format is found without regard to case.
    String bmpPath = TempPath(dir, ".BMP");
    bmp->SaveToFile(bmpPath);
    String jpgPath = TempPath(dir, ".jpg");
    WriteBytes(jpgPath, SampleJpeg());

    auto pic = MakeOwned<TPicture>();
    int changes = 0;
    pic->OnChange = [&](TObject* s) {
        // The sender is the picture itself and not the graphic inside it.
        EXPECT_EQ(s, pic.get());
        ++changes;
    };
    pic->LoadFromFile(bmpPath);
    EXPECT_EQ(changes, 1);
    ASSERT_NE(dynamic_cast<TBitmap*>(pic->GetGraphic()), nullptr);
    EXPECT_EQ(pic->GetWidth(), 3);
    pic->GetBitmap()->GetCanvas()->SetPixels(0, 0, clBlue);
    EXPECT_GT(changes, 1);  // drawing on the picture's bitmap reports a change

    pic->LoadFromFile(jpgPath);
    ASSERT_NE(dynamic_cast<TJPEGImage*>(pic->GetGraphic()), nullptr);
    EXPECT_EQ(pic->GetWidth(), 16);

    // Neither this file nor the next exists, yet the errors differ: an unknown extension is
    // rejected before the file is opened, a known one fails on opening.
    EXPECT_THROW(pic->LoadFromFile(TempPath(dir, ".gif")), EInvalidGraphic);
    EXPECT_THROW(pic->LoadFromFile(TempPath(dir, ".png")), EFOpenError);  // missing file
    String badJpg = TempPath(dir, ".jpeg");
    std::vector<uint8_t> truncated = SampleJpeg();
    // A third of the data is enough to look like a JPEG but not to decode. The picture must keep
    // the image it already had.
    truncated.resize(truncated.size() / 3);
    WriteBytes(badJpg, truncated);
    EXPECT_THROW(pic->LoadFromFile(badJpg), EInvalidGraphic);
    ASSERT_NE(dynamic_cast<TJPEGImage*>(pic->GetGraphic()), nullptr);  // unchanged
    EXPECT_EQ(pic->GetWidth(), 16);

    // Bitmap() on a JPEG picture gives a new, empty bitmap.
    EXPECT_TRUE(pic->GetBitmap()->GetEmpty());
    std::remove(bmpPath.c_str());
    std::remove(jpgPath.c_str());
    std::remove(badJpg.c_str());
}

TEST(Picture, SetGraphicCopiesAndRegistrationReplaces) {
    auto src = Surface(2, 2, clRed);
    auto pic = MakeOwned<TPicture>();
    pic->SetGraphic(src.get());
    // The picture holds its own copy, so the later change to the source does not reach it.
    ASSERT_NE(pic->GetGraphic(), src.get());
    src->GetCanvas()->SetPixels(0, 0, clBlue);
    EXPECT_EQ(Px(pic->GetBitmap()->GetCanvas(), 0, 0), clRed);
    auto other = MakeOwned<TPicture>();
    other->Assign(pic.get());
    EXPECT_EQ(other->GetWidth(), 2);
    other->Assign(nullptr);
    EXPECT_EQ(other->GetGraphic(), nullptr);

    int made = 0;
    // The function is called for each file with this extension. It returns a new, empty graphic,
    // which the picture then fills from the file and owns.
    TPicture::RegisterFileFormat(".xyz", "Test", [&] {
        ++made;
        return static_cast<TGraphic*>(New<TBitmap>());
    });
    ScratchFolder dir("vcl-graphics");
    String path = TempPath(dir, ".xyz");
    // The content is an ordinary bitmap, so only the registration decides whether the file can be
    // loaded.
    src->SaveToFile(path);
    pic->LoadFromFile(path);
    EXPECT_EQ(made, 1);
    // The extension was registered with a dot and is removed without one, so both spellings name
    // the same entry. The same file is then refused.
    TPicture::UnregisterFileFormat("xyz");
    EXPECT_THROW(pic->LoadFromFile(path), EInvalidGraphic);
    std::remove(path.c_str());
}

TEST(Jpeg, DecodesDrawsAndSavesItsBytes) {
    std::vector<uint8_t> data = SampleJpeg();
    auto ms = MakeOwned<TMemoryStream>();
    ms->WriteBuffer(data.data(), Int64(data.size()));
    ms->SetPosition(0);
    auto j = MakeOwned<TJPEGImage>();
    j->LoadFromStream(ms.get());
    EXPECT_EQ(j->GetWidth(), 16);
    EXPECT_EQ(j->GetHeight(), 8);
    // The size of a JPEG comes from its data and cannot be set.
    EXPECT_THROW(j->SetWidth(3), EInvalidGraphic);

    auto b = MakeOwned<TBitmap>();
    b->Assign(j.get());
    EXPECT_EQ(b->GetWidth(), 16);
    // Both points are well away from the edge between the halves at x = 8, where compression mixes
    // the colours.
    TColor left = Px(b->GetCanvas(), 2, 4), right = Px(b->GetCanvas(), 13, 4);
    // The low byte is red and bits 16 to 23 are blue. Limits are used in place of exact values
    // because JPEG is lossy.
    EXPECT_GT(left & 0xFF, 200);
    EXPECT_LT((left >> 16) & 0xFF, 60);
    EXPECT_GT((right >> 16) & 0xFF, 200);
    EXPECT_LT(right & 0xFF, 60);

    auto d = Surface(20, 10, clWhite);
    // The image covers columns 2 to 17 and rows 1 to 8, so (4, 5) is in its red half and (19, 9)
    // is outside it.
    d->GetCanvas()->Draw(2, 1, j.get());
    EXPECT_GT(Px(d->GetCanvas(), 4, 5) & 0xFF, 200);
    EXPECT_EQ(Px(d->GetCanvas(), 19, 9), clWhite);

    auto out = MakeOwned<TMemoryStream>();
    j->SaveToStream(out.get());
    // Saving gives back the bytes that were loaded. Encoding the pixels again would lose quality
    // and change the data.
    ASSERT_EQ(out->GetSize(), Int64(data.size()));
    EXPECT_EQ(std::memcmp(out->Memory(), data.data(), data.size()), 0);

    auto bad = MakeOwned<TMemoryStream>();
    bad->WriteBuffer(data.data(), Int64(data.size() / 2));
    bad->SetPosition(0);
    EXPECT_THROW(j->LoadFromStream(bad.get()), EInvalidGraphic);
    EXPECT_EQ(j->GetWidth(), 16);  // unchanged
}
