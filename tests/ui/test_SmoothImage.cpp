/*
 * Checks an image control that takes its picture from another image control, resampled to its own
 * size. The fixture puts a 40 x 30 checker in the source and a 17 x 13 control on the same form;
 * the result is read back from the control's own picture. One test compares it with a direct call
 * of the resampler, and the others cover auto-sizing, sources of another pixel format, and the
 * cases where the picture has to stay as it was.
 */
#include <gtest/gtest.h>

#include <vector>

#include "Forms.h"
#include "Resample.h"
#include "SmoothImage.h"

namespace {

// A checker of 1-pixel squares: filters disagree on it.
void Checker(TImage* Img, int W, int H, TPixelFormat Format = pf32bit) {
    TBitmap* B = New<TBitmap>();
    B->SetPixelFormat(pf32bit);
    B->SetSize(W, H);
    for (int Y = 0; Y < H; ++Y)
        for (int X = 0; X < W; ++X) B->GetCanvas()->SetPixels(X, Y, ((X + Y) % 2) ? clWhite : TColor(0x204080));
    // Drawn in 32 bits first and converted afterwards, so the checker is the same whatever format
    // is asked for.
    B->SetPixelFormat(Format);
    Img->GetPicture()->SetBitmap(B);
    B->Free();
}

std::vector<uint8_t> Pixels(TBitmap* B) {
    std::vector<uint8_t> P;
    for (int Y = 0; Y < B->GetHeight(); ++Y) {
        const uint8_t* Row = static_cast<const uint8_t*>(B->GetScanLine(Y));
        // Copies three colour bytes and skips the fourth, so comparisons ignore alpha. The step of
        // 4 requires a 32-bit bitmap.
        for (int X = 0; X < B->GetWidth(); ++X) P.insert(P.end(), Row + 4 * X, Row + 4 * X + 3);
    }
    return P;
}

class SmoothImageTest : public ::testing::Test {
protected:
    void SetUp() override {
        Form = New<TForm>(nullptr);
        Form->SetBounds(0, 0, 200, 200);
        Form->Show();
        Src = New<TImage>(Form);
        Checker(Src, 40, 30);
        Smooth = New<TSmoothImage>(Form);
        Smooth->SetParent(Form);
        // 40 x 30 does not divide evenly by 17 x 13, so the filters have to weigh partly covered
        // pixels.
        Smooth->SetBounds(10, 10, 17, 13);
    }
    // The form owns both image controls and frees them with it.
    void TearDown() override { Form->Free(); }
    // Gives null if the picture holds no graphic or one that is not a bitmap.
    TBitmap* Own() { return dynamic_cast<TBitmap*>(Smooth->GetPicture()->GetGraphic()); }

    TForm* Form = nullptr;
    TImage* Src = nullptr;
    TSmoothImage* Smooth = nullptr;
};

}  // namespace

TEST_F(SmoothImageTest, ResamplesTheSourceToItsSizeWithTheFilter) {
    // Remembered to show later that the source still holds the very same object.
    TGraphic* SourceGraphic = Src->GetPicture()->GetGraphic();
    Smooth->SetSrcImage(Src);
    ASSERT_NE(Own(), nullptr);
    EXPECT_EQ(Own()->GetWidth(), 17);
    EXPECT_EQ(Own()->GetHeight(), 13);
    EXPECT_FALSE(Smooth->GetNeedsResample());
    EXPECT_EQ(Src->GetPicture()->GetGraphic(), SourceGraphic);

    // The same as the resampler gives directly.
    TBitmap* Expected = New<TBitmap>();
    Expected->SetPixelFormat(pf32bit);
    Expected->SetSize(17, 13);
    TBitmap* From = Src->GetPicture()->GetBitmap();
    // The last number in each view is the row length in bytes: 40 * 4 = 160 and 17 * 4 = 68. Entry
    // 0 is the filter expected of a control whose draw method has not been set.
    Stretch(TBgraView{static_cast<uint8_t*>(From->GetScanLine(0)), 40, 30, 160},
            TBgraView{static_cast<uint8_t*>(Expected->GetScanLine(0)), 17, 13, 68}, ResampleFilters[0].Filter,
            ResampleFilters[0].Width);
    EXPECT_EQ(Pixels(Own()), Pixels(Expected));

    std::vector<uint8_t> Box = Pixels(Own());
    Smooth->SetDrawMethod(TDrawMethod::Lanczos3);  // at once
    EXPECT_NE(Pixels(Own()), Box);
    Expected->Free();
}

TEST_F(SmoothImageTest, AutoSizeDoesNotGrowWithEachChange) {
    Smooth->SetAutoSize(true);
    Smooth->SetSrcImage(Src);
    // Auto-size takes the control's size from its picture, and the picture is made to the
    // control's size. A result even one pixel too large would therefore add up over these six
    // rounds.
    for (TDrawMethod M : {TDrawMethod::Triangle, TDrawMethod::Hermite, TDrawMethod::Bell, TDrawMethod::B_Spline,
                          TDrawMethod::Mitchell, TDrawMethod::Box}) {
        Smooth->SetDrawMethod(M);
        Smooth->Repaint();
    }
    EXPECT_EQ(Smooth->GetWidth(), 17);
    EXPECT_EQ(Smooth->GetHeight(), 13);
    EXPECT_EQ(Own()->GetWidth(), 17);
}

TEST_F(SmoothImageTest, WhenItDoesNotResample) {
    // No source: a plain image control; its picture is left as it is.
    Checker(Smooth, 23, 23);
    TGraphic* Plain = Smooth->GetPicture()->GetGraphic();
    Smooth->Repaint();
    EXPECT_EQ(Smooth->GetPicture()->GetGraphic(), Plain);
    EXPECT_EQ(Plain->GetWidth(), 23);

    // A source with an empty picture leaves the own picture unchanged.
    TImage* Empty = New<TImage>(Form);
    Smooth->SetSrcImage(Empty);
    EXPECT_EQ(Smooth->GetPicture()->GetGraphic(), Plain);

    // Four pixels or less never resample.
    Smooth->SetSrcImage(Src);
    // Being 40 high does not help: a width of 4 alone rules out resampling.
    Smooth->SetBounds(10, 10, 4, 40);
    Smooth->Repaint();
    EXPECT_EQ(Own()->GetWidth(), 17);  // the earlier resample at 17 x 13
    // Shows that the skipped round did not stop later ones.
    Smooth->SetBounds(10, 10, 30, 20);
    Smooth->Repaint();
    EXPECT_EQ(Own()->GetWidth(), 30);

    // A source that goes is forgotten.
    Src->Free();
    EXPECT_EQ(Smooth->GetSrcImage(), nullptr);
    // Painting without the source must not reach for the freed control.
    Smooth->Repaint();
}

TEST_F(SmoothImageTest, ReadsASourceOfAnotherFormatWithoutConvertingIt) {
    Checker(Src, 40, 30, pf24bit);
    // Held as a pointer so that both a conversion in place and a replaced bitmap would be noticed.
    TBitmap* Source = Src->GetPicture()->GetBitmap();
    Smooth->SetSrcImage(Src);
    EXPECT_EQ(Source->GetPixelFormat(), pf24bit);
    EXPECT_EQ(Src->GetPicture()->GetGraphic(), Source);
    EXPECT_EQ(Own()->GetWidth(), 17);
}

TEST_F(SmoothImageTest, ResamplesOnlyAboveFourPixelsEachWay) {
    struct Case {
        int W, H;
        bool Resamples;
    };
    const Case Cases[] = {{4, 40, false}, {40, 4, false}, {4, 4, false}, {1, 1, false},
                          {5, 5, true},   {5, 40, true},  {40, 5, true}};
    for (const Case& C : Cases) {
        // A new control for each case: a reused one would still hold the previous result, as a
        // skipped resample leaves the picture alone.
        TSmoothImage* S = New<TSmoothImage>(Form);
        S->SetParent(Form);
        S->SetBounds(0, 0, C.W, C.H);
        S->SetSrcImage(Src);
        S->Repaint();
        TBitmap* B = dynamic_cast<TBitmap*>(S->GetPicture()->GetGraphic());
        if (C.Resamples) {
            ASSERT_NE(B, nullptr) << C.W << "x" << C.H;
            EXPECT_EQ(B->GetWidth(), C.W) << C.W << "x" << C.H;
            EXPECT_EQ(B->GetHeight(), C.H) << C.W << "x" << C.H;
        } else {
            // No graphic and an empty bitmap both count as not resampled.
            EXPECT_TRUE(B == nullptr || B->GetEmpty()) << C.W << "x" << C.H;
        }
        S->Free();
    }
}
