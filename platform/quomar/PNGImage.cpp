/*
 * Keeps a PNG picture in memory as two planes, four bytes a pixel in B, G, R order in FPixels and
 * one alpha byte a pixel in FAlpha, with colours not multiplied by alpha. Both planes have to
 * match FHeader's width and height, so the methods that change the size replace them together.
 * Decoded streams, bitmaps and BGRA buffers are split into the planes on the way in, and ToBgra
 * joins them again for encoding. Both drawing methods scale through ScalePlanes; one then
 * overwrites pixels of another picture, the other multiplies by alpha and blends onto a canvas.
 */
#include "PNGImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "Owned.h"
#include "Pictures.h"

namespace {

// One source pixel's share in a destination pixel. Index already includes the offset of the source
// rectangle, and the weights of one destination index add up to about 1.
struct TTap {
    int Index;
    float Weight;
};

// Source taps of each destination index along one axis: a box over the covered
// source pixels when shrinking (or copying), two bilinear taps when enlarging.
std::vector<std::vector<TTap>> AxisTaps(int SrcFrom, int SrcCount, int DstCount) {
    std::vector<std::vector<TTap>> taps(static_cast<size_t>(DstCount));
    // With no source pixels every tap list stays empty, which ScalePlanes turns into fully
    // transparent black.
    if (SrcCount <= 0) return taps;
    const double scale = double(SrcCount) / double(DstCount);
    for (int d = 0; d < DstCount; ++d) {
        auto& t = taps[static_cast<size_t>(d)];
        // Shrinking 3 pixels to 2 gives scale 1.5: destination 0 covers 0 to 1.5 and takes pixel 0
        // with weight 0.667 and pixel 1 with 0.333. At scale 1 each destination pixel has the
        // single tap of its own source pixel.
        if (scale >= 1.0) {
            double f0 = d * scale, f1 = (d + 1) * scale;
            int i0 = static_cast<int>(std::floor(f0));
            // Rounding in (d + 1) * scale can push the ceiling one past the last source pixel,
            // hence the limit.
            int i1 = std::min(SrcCount, static_cast<int>(std::ceil(f1)));
            for (int i = i0; i < i1; ++i) {
                double w = std::min(f1, double(i + 1)) - std::max(f0, double(i));
                // Drops slivers that come only from floating-point rounding at a pixel border.
                if (w > 1e-9) t.push_back({SrcFrom + i, static_cast<float>(w / scale)});
            }
        } else {
            // Maps pixel centre to pixel centre. Enlarging 2 pixels to 4, destination 1 lands at
            // 0.25 and mixes pixels 0 and 1 as 0.75 and 0.25; destination 0 lands at -0.25 and is
            // clamped to pixel 0, so the edges repeat instead of reading outside the source.
            double c = (d + 0.5) * scale - 0.5;
            c = std::clamp(c, 0.0, double(SrcCount - 1));
            int i0 = static_cast<int>(std::floor(c));
            int i1 = std::min(i0 + 1, SrcCount - 1);
            float f = static_cast<float>(c - i0);
            t.push_back({SrcFrom + i0, 1.0f - f});
            if (i1 != i0 && f > 0) t.push_back({SrcFrom + i1, f});
        }
    }
    return taps;
}

// Scales colour rows (4 bytes a pixel) and an alpha plane of SrcRect into W x H;
// Out receives BGRA with straight alpha.
void ScalePlanes(const Byte* Color, const Byte* Alpha, int SrcWidth, const TRect& SrcRect, Byte* Out, int W, int H) {
    // The filter is separable: taps are worked out once per column and once per row, and the
    // weight of a source pixel is the product of the two.
    auto xt = AxisTaps(SrcRect.left, SrcRect.Width(), W);
    auto yt = AxisTaps(SrcRect.top, SrcRect.Height(), H);
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            float b = 0, g = 0, r = 0, a = 0;
            for (const TTap& ty : yt[static_cast<size_t>(y)]) {
                for (const TTap& tx : xt[static_cast<size_t>(x)]) {
                    size_t i = size_t(ty.Index) * size_t(SrcWidth) + size_t(tx.Index);
                    float w = ty.Weight * tx.Weight;
                    // Colours are weighted by alpha so that transparent pixels do not tint the
                    // result. Averaging an opaque red pixel with a transparent black one gives a =
                    // 127.5 and r / a = 255: still full red, at alpha 128.
                    float wa = w * Alpha[i];
                    b += wa * Color[i * 4];
                    g += wa * Color[i * 4 + 1];
                    r += wa * Color[i * 4 + 2];
                    a += wa;
                }
            }
            Byte* o = Out + (size_t(y) * size_t(W) + size_t(x)) * 4;
            // Dividing by the summed alpha brings the colours back to straight form; with no alpha
            // at all there is nothing to divide by.
            if (a > 0) {
                o[0] = static_cast<Byte>(std::lround(std::min(255.0f, b / a)));
                o[1] = static_cast<Byte>(std::lround(std::min(255.0f, g / a)));
                o[2] = static_cast<Byte>(std::lround(std::min(255.0f, r / a)));
            } else {
                o[0] = o[1] = o[2] = 0;
            }
            o[3] = static_cast<Byte>(std::lround(std::clamp(a, 0.0f, 255.0f)));
        }
    }
}

// Rectangles that do not meet give a width or height of 0, never a negative one: spans 0 to 10 and
// 20 to 30 give 20 to 20.
TRect Intersect(const TRect& A, const TRect& B) {
    TRect r = Rect(std::max(A.left, B.left), std::max(A.top, B.top), std::min(A.right, B.right),
                   std::min(A.bottom, B.bottom));
    if (r.right < r.left) r.right = r.left;
    if (r.bottom < r.top) r.bottom = r.top;
    return r;
}

// The constructor of the one static instance registers the "png" extension during static
// initialisation, so no explicit call is needed.
struct TPngRegistration {
    TPngRegistration() {
        TPicture::RegisterFileFormat("png", "Portable Network Graphics", [] { return New<TPNGObject>(); });
    }
} gPngRegistration;

}  // namespace

// Only the alpha bytes need a plane of their own. ScalePlanes never reads the fourth byte of a
// colour pixel, so Src itself serves as the colour plane.
void ScaleBgra(const Byte* Src, int SrcWidth, int SrcHeight, const TRect& SrcRect, Byte* Dst, int W, int H) {
    std::vector<Byte> alpha(size_t(SrcWidth) * size_t(SrcHeight));
    for (size_t i = 0; i < alpha.size(); ++i) alpha[i] = Src[i * 4 + 3];
    ScalePlanes(Src, alpha.data(), SrcWidth, SrcRect, Dst, W, H);
}

TPNGObject::TPNGObject() = default;

TPNGObject::TPNGObject(Byte ColorType, Byte BitDepth, int AWidth, int AHeight) {
    CreateBlank(ColorType, BitDepth, AWidth, AHeight);
}

TPNGObject::~TPNGObject() = default;

// Accepts five colour types but stores only two: greyscale becomes RGB, and palette and greyscale
// with alpha become RGB with alpha. The picture starts black, fully transparent when it has alpha
// and opaque otherwise.
void TPNGObject::CreateBlank(Byte ColorType, Byte BitDepth, int AWidth, int AHeight) {
    if (BitDepth != 8) throw EPNGError("Only PNG pictures of bit depth 8 can be made");
    if (ColorType != COLOR_GRAYSCALE && ColorType != COLOR_RGB && ColorType != COLOR_PALETTE &&
        ColorType != COLOR_GRAYSCALEALPHA && ColorType != COLOR_RGBALPHA)
        throw EPNGError("Invalid PNG colour type");
    // The product is taken in 64 bits, since two int dimensions could overflow before the
    // comparison.
    if (AWidth < 0 || AHeight < 0 || AWidth > kMaxPictureDimension || AHeight > kMaxPictureDimension ||
        int64_t(AWidth) * AHeight > kMaxPicturePixels)
        throw EPNGError("PNG picture too large");
    bool alpha = ColorType != COLOR_RGB && ColorType != COLOR_GRAYSCALE;
    FHeader.Width = AWidth;
    FHeader.Height = AHeight;
    FHeader.BitDepth = 8;
    FHeader.ColorType = alpha ? COLOR_RGBALPHA : COLOR_RGB;
    FPixels.assign(size_t(AWidth) * size_t(AHeight) * 4, 0);
    FAlpha.assign(size_t(AWidth) * size_t(AHeight), alpha ? 0 : 255);
    Changed(this);
}

// Keeps the top left part without scaling. Added area is transparent black, which is why any type
// but palette becomes RGB with alpha, even when the picture shrinks. Negative sizes count as 0,
// and an unchanged size returns early with the type untouched.
void TPNGObject::Resize(int AWidth, int AHeight) {
    AWidth = std::max(0, AWidth);
    AHeight = std::max(0, AHeight);
    if (AWidth == FHeader.Width && AHeight == FHeader.Height) return;
    if (AWidth > kMaxPictureDimension || AHeight > kMaxPictureDimension ||
        int64_t(AWidth) * AHeight > kMaxPicturePixels)
        throw EPNGError("PNG picture too large");
    std::vector<Byte> px(size_t(AWidth) * size_t(AHeight) * 4, 0), al(size_t(AWidth) * size_t(AHeight), 0);
    int cw = std::min(AWidth, FHeader.Width), ch = std::min(AHeight, FHeader.Height);
    for (int y = 0; y < ch; ++y) {
        std::memcpy(&px[size_t(y) * AWidth * 4], &FPixels[size_t(y) * FHeader.Width * 4], size_t(cw) * 4);
        std::memcpy(&al[size_t(y) * AWidth], &FAlpha[size_t(y) * FHeader.Width], size_t(cw));
    }
    FPixels.swap(px);
    FAlpha.swap(al);
    FHeader.Width = AWidth;
    FHeader.Height = AHeight;
    if (FHeader.ColorType != COLOR_PALETTE) FHeader.ColorType = COLOR_RGBALPHA;
    Changed(this);
}

void TPNGObject::Assign(TPersistent* Source) {
    // Assigning null empties the picture to 0 x 0.
    if (!Source) {
        FHeader = TPNGHeader{};
        FHeader.Width = FHeader.Height = 0;
        FPixels.clear();
        FAlpha.clear();
        Changed(this);
        return;
    }
    if (auto* p = dynamic_cast<TPNGObject*>(Source)) {
        if (p == this) return;
        FHeader = p->FHeader;
        FPixels = p->FPixels;
        FAlpha = p->FAlpha;
        FTransparent = p->FTransparent;
        Changed(this);
        return;
    }
    if (auto* b = dynamic_cast<TBitmap*>(Source)) {
        // A bitmap becomes an opaque RGB picture (32-bit bitmaps keep their alpha).
        int w = b->GetWidth(), h = b->GetHeight();
        // The conversion to 32 bits is done on a copy so that the source bitmap keeps its format.
        // Whether alpha counts is asked of the source, because the copy is always 32-bit.
        TBitmap copy;
        copy.Assign(b);
        copy.SetPixelFormat(pf32bit);
        bool withAlpha = b->GetPixelFormat() == pf32bit;
        FHeader = TPNGHeader{w, h, 8, withAlpha ? COLOR_RGBALPHA : COLOR_RGB};
        FPixels.assign(size_t(w) * size_t(h) * 4, 0);
        FAlpha.assign(size_t(w) * size_t(h), 255);
        for (int y = 0; y < h; ++y) {
            const Byte* row = static_cast<const Byte*>(copy.GetScanLine(y));
            for (int x = 0; x < w; ++x) {
                size_t i = size_t(y) * w + x;
                std::memcpy(&FPixels[i * 4], row + x * 4, 3);
                if (withAlpha) FAlpha[i] = row[x * 4 + 3];
            }
        }
        Changed(this);
        return;
    }
    TGraphic::Assign(Source);
}

void TPNGObject::AssignTo(TPersistent* Dest) {
    if (auto* b = dynamic_cast<TBitmap*>(Dest)) {
        // A 32-bit bitmap with the straight colours and the alpha bytes, so that a
        // tiling brush or a later draw still sees the transparency.
        b->SetPixelFormat(pf32bit);
        b->SetSize(FHeader.Width, FHeader.Height);
        for (int y = 0; y < FHeader.Height; ++y) {
            Byte* row = static_cast<Byte*>(b->GetScanLine(y));
            for (int x = 0; x < FHeader.Width; ++x) {
                size_t i = size_t(y) * FHeader.Width + x;
                std::memcpy(row + x * 4, &FPixels[i * 4], 3);
                row[x * 4 + 3] = FAlpha[i];
            }
        }
        return;
    }
    TGraphic::AssignTo(Dest);
}

// Gives an opaque picture an alpha plane filled with 255, so its look does not change. Palette
// pictures and those that already have alpha are left alone, otherwise their alpha values would be
// lost.
void TPNGObject::CreateAlpha() {
    if (FHeader.ColorType == COLOR_PALETTE || HasAlpha()) return;
    FHeader.ColorType = COLOR_RGBALPHA;
    FAlpha.assign(size_t(FHeader.Width) * size_t(FHeader.Height), 255);
}

// Returns null for a picture without alpha as well as for a row out of range, so callers have to
// check the result.
Byte* TPNGObject::GetAlphaScanline(int Row) {
    if (!HasAlpha() || Row < 0 || Row >= FHeader.Height) return nullptr;
    return FAlpha.data() + size_t(Row) * size_t(FHeader.Width);
}

// The pointer goes straight into FPixels and is valid only until the plane is replaced, for
// example by Resize, Assign or a load.
Byte* TPNGObject::GetScanline(int Row) {
    if (Row < 0 || Row >= FHeader.Height) return nullptr;
    return FPixels.data() + size_t(Row) * size_t(FHeader.Width) * 4;
}

TColor TPNGObject::GetPixel(int X, int Y) const {
    if (X < 0 || Y < 0 || X >= FHeader.Width || Y >= FHeader.Height) return clNone;
    const Byte* p = &FPixels[(size_t(Y) * FHeader.Width + X) * 4];
    // Reverses the stored byte order: B 0x30, G 0x20, R 0x10 becomes 0x302010.
    return TColor(p[2] | (p[1] << 8) | (p[0] << 16));
}

Byte TPNGObject::GetAlpha(int X, int Y) const {
    if (X < 0 || Y < 0 || X >= FHeader.Width || Y >= FHeader.Height) return 0;
    return FAlpha[size_t(Y) * FHeader.Width + X];
}

void TPNGObject::SetPixel(int X, int Y, TColor Color, Byte Alpha) {
    if (X < 0 || Y < 0 || X >= FHeader.Width || Y >= FHeader.Height) return;
    TColor c = ColorToRGB(Color);
    Byte* p = &FPixels[(size_t(Y) * FHeader.Width + X) * 4];
    p[0] = Byte(c >> 16);
    p[1] = Byte(c >> 8);
    p[2] = Byte(c);
    // Has to come before the alpha write, since CreateAlpha may refill the whole plane with 255.
    if (Alpha != 255) CreateAlpha();
    FAlpha[size_t(Y) * FHeader.Width + X] = Alpha;
}

std::vector<Byte> TPNGObject::ToBgra() const {
    std::vector<Byte> out(FPixels);
    for (size_t i = 0; i < FAlpha.size(); ++i) out[i * 4 + 3] = FAlpha[i];
    return out;
}

// Stride is the distance between rows in bytes. Bgra must not point into this picture's own rows,
// because CreateBlank replaces them before the copy starts.
void TPNGObject::FromBgra(const Byte* Bgra, int AWidth, int AHeight, int Stride) {
    CreateBlank(COLOR_RGBALPHA, 8, AWidth, AHeight);
    for (int y = 0; y < AHeight; ++y)
        for (int x = 0; x < AWidth; ++x) {
            const Byte* s = Bgra + size_t(y) * Stride + size_t(x) * 4;
            size_t i = size_t(y) * AWidth + x;
            std::memcpy(&FPixels[i * 4], s, 3);
            FAlpha[i] = s[3];
        }
    Changed(this);
}

// Replaces the destination pixels, alpha included, rather than blending over them. SrcRect is
// first cut to the picture, and what is left of it is stretched over the whole of DestRect.
void TPNGObject::DrawToPng(TPNGObject* Dest, const TRect& DestRect, const TRect& SrcRect) {
    if (!Dest || GetEmpty() || Dest->GetEmpty()) return;
    TRect src = Intersect(SrcRect, Rect(0, 0, FHeader.Width, FHeader.Height));
    if (src.Width() <= 0 || src.Height() <= 0 || DestRect.Width() <= 0 || DestRect.Height() <= 0) return;
    const int W = DestRect.Width(), H = DestRect.Height();
    std::vector<Byte> scaled(size_t(W) * size_t(H) * 4);
    // Scaling ends in a separate buffer before Dest is touched, so Dest may be this same picture.
    ScalePlanes(FPixels.data(), FAlpha.data(), FHeader.Width, src, scaled.data(), W, H);
    Dest->CreateAlpha();
    TRect clip = Intersect(DestRect, Rect(0, 0, Dest->FHeader.Width, Dest->FHeader.Height));
    for (int y = clip.top; y < clip.bottom; ++y)
        for (int x = clip.left; x < clip.right; ++x) {
            // The buffer is addressed relative to DestRect, not to the clip: with DestRect.left at
            // -10, destination column 0 reads scaled column 10.
            const Byte* s = &scaled[(size_t(y - DestRect.top) * W + size_t(x - DestRect.left)) * 4];
            size_t i = size_t(y) * Dest->FHeader.Width + x;
            std::memcpy(&Dest->FPixels[i * 4], s, 3);
            Dest->FAlpha[i] = s[3];
        }
    Dest->Changed(Dest);
}

void TPNGObject::Draw(TCanvas* ACanvas, const TRect& R) {
    if (!ACanvas || GetEmpty()) return;
    const int W = R.Width(), H = R.Height();
    if (W <= 0 || H <= 0) return;
    // Only the part that the canvas can show is scaled (a picture stretched far
    // beyond its clip costs no more than the visible area).
    TRect clip = ACanvas->GetClipRect();
    TRect vis = Intersect(R, clip);
    if (vis.Width() <= 0 || vis.Height() <= 0) return;
    if (int64_t(W) * H > kMaxPicturePixels) return;
    std::vector<Byte> scaled(size_t(W) * size_t(H) * 4);
    ScalePlanes(FPixels.data(), FAlpha.data(), FHeader.Width, Rect(0, 0, FHeader.Width, FHeader.Height),
                scaled.data(), W, H);
    TOwned<TBitmap> bufHeld(New<TBitmap>());
    TBitmap* buf = bufHeld.get();
    buf->SetPixelFormat(pf32bit);
    buf->SetSize(vis.Width(), vis.Height());
    for (int y = 0; y < vis.Height(); ++y) {
        Byte* row = static_cast<Byte*>(buf->GetScanLine(y));
        for (int x = 0; x < vis.Width(); ++x) {
            const Byte* s = &scaled[(size_t(y + vis.top - R.top) * W + size_t(x + vis.left - R.left)) * 4];
            unsigned a = s[3];
            // AlphaBlend with AC_SRC_ALPHA expects colours already multiplied by alpha. Adding 127
            // rounds to nearest: 201 at alpha 128 gives 101, where plain division would give 100.
            row[x * 4 + 0] = Byte((s[0] * a + 127) / 255);
            row[x * 4 + 1] = Byte((s[1] * a + 127) / 255);
            row[x * 4 + 2] = Byte((s[2] * a + 127) / 255);
            row[x * 4 + 3] = Byte(a);
        }
    }
    // The constant alpha of 255 leaves the per-pixel alpha as the only factor.
    BLENDFUNCTION bf{AC_SRC_OVER, 0, 255, AC_SRC_ALPHA};
    HDC src = buf->GetCanvas()->GetHandle();
    AlphaBlend(ACanvas->GetHandle(), vis.left, vis.top, vis.Width(), vis.Height(), src, 0, 0, vis.Width(),
               vis.Height(), bf);
}

void TPNGObject::LoadFromStream(TStream* Stream) {
    std::vector<Byte> data;
    Byte chunk[65536];
    for (;;) {
        // Reads from the current position until the stream returns nothing more, so anything after
        // the picture is consumed too.
        Int64 n = Stream->Read(chunk, sizeof chunk);
        if (n <= 0) break;
        data.insert(data.end(), chunk, chunk + n);
    }
    TRasterImage img = DecodePng(data.data(), data.size());
    TPNGHeader h{img.Width, img.Height, 8, COLOR_RGBALPHA};
    if (img.PngColorType == COLOR_PALETTE)
        h.ColorType = COLOR_PALETTE;
    else if (!img.HasAlpha)
        h.ColorType = COLOR_RGB;
    // The header records the bit depth reported by the decoder, while the planes hold 8 bits a
    // channel whatever it says.
    h.BitDepth = img.PngBitDepth > 0 ? Byte(img.PngBitDepth) : 8;
    std::vector<Byte> px(img.Pixels.size()), al(size_t(img.Width) * size_t(img.Height));
    for (size_t i = 0; i < al.size(); ++i) {
        std::memcpy(&px[i * 4], &img.Pixels[i * 4], 3);
        al[i] = img.Pixels[i * 4 + 3];
    }
    // The members change only after decoding and splitting are done, so an exception before this
    // point leaves the old picture in place.
    FHeader = h;
    FPixels.swap(px);
    FAlpha.swap(al);
    Changed(this);
}

void TPNGObject::SaveToStream(TStream* Stream) {
    std::vector<Byte> bgra = ToBgra();
    // Palette pictures are written with alpha too; only the RGB and greyscale types go out without
    // it.
    bool alpha = FHeader.ColorType != COLOR_RGB && FHeader.ColorType != COLOR_GRAYSCALE;
    std::vector<uint8_t> file = EncodePng(bgra.data(), FHeader.Width, FHeader.Height, FHeader.Width * 4, alpha);
    // A short write counts as a failure and raises EWriteError.
    if (Stream->Write(file.data(), Int64(file.size())) != Int64(file.size())) throw EWriteError("Stream write error");
}
