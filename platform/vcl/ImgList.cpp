/*
 * Keeps equally sized images as premultiplied 32-bit pixel blocks and blends them onto a device
 * context. Bitmaps come in through Slice, which cuts a strip into cells and turns alpha, a mask or
 * a key colour into one alpha channel; Add, AddMasked and Replace store its result. Drawing and
 * GetBitmap go out through Blend. Each stored block matches the current width and height, so a
 * size change has to empty the list. Edits that alter the stored images end in Change, which
 * raises OnChange.
 */
#include "ImgList.h"

#include <algorithm>
#include <cstring>

#include "Format.h"
#include "SysUtils.h"
#include "WinGdi.h"

TCustomImageList::TCustomImageList(TComponent* AOwner) : TComponent(AOwner) {}

TCustomImageList::~TCustomImageList() = default;

void TCustomImageList::SetWidth(int Value) {
    // Zero and negative sizes are ignored. Slice divides by the width, and Blend copies a whole
    // pixel block into a bitmap of the current size, so old blocks must not outlive a change.
    if (Value == FWidth || Value <= 0) return;
    FWidth = Value;
    Clear();
}

void TCustomImageList::SetHeight(int Value) {
    if (Value == FHeight || Value <= 0) return;
    FHeight = Value;
    Clear();
}

void TCustomImageList::Change() { OnChange(this); }

// Guards the calls that edit or read one image, which throw on a bad index; the drawing calls
// check for themselves and return quietly instead.
void TCustomImageList::CheckIndex(int Index) const {
    if (Index < 0 || Index >= GetCount()) throw EInvalidOperation(Format("Invalid image list index %d", {Index}));
}

std::vector<TCustomImageList::TImage> TCustomImageList::Slice(TBitmap* Image, TBitmap* Mask, TColor MaskColor,
                                                               bool UseMaskColor) {
    std::vector<TImage> out;
    if (!Image || Image->GetEmpty()) return out;
    // Work on 32-bit copies so that every source format reads the same way.
    TBitmap src;
    src.Assign(Image);
    // The format is read from the source, since the copy becomes 32-bit on the next line whatever
    // it was before.
    bool hadAlpha = Image->GetPixelFormat() == pf32bit || Image->GetPixelFormat() == pfDevice;
    src.SetPixelFormat(pf32bit);
    std::unique_ptr<TBitmap> mask;
    if (Mask && !Mask->GetEmpty()) {
        mask = std::make_unique<TBitmap>();
        mask->Assign(Mask);
        mask->SetPixelFormat(pf32bit);
    }
    int w = src.GetWidth(), h = src.GetHeight();
    // A 32-bit image whose alpha bytes are all zero is taken to carry no alpha and is treated as
    // opaque; otherwise it would vanish entirely. One non-zero byte is enough to keep the channel.
    if (hadAlpha) {
        bool any = false;
        for (int y = 0; y < h && !any; ++y) {
            auto* row = static_cast<uint8_t*>(src.GetScanLine(y));
            for (int x = 0; x < w; ++x)
                if (row[x * 4 + 3] != 0) {
                    any = true;
                    break;
                }
        }
        hadAlpha = any;
    }
    COLORREF key = 0;
    if (UseMaskColor) {
        TColor mc = MaskColor == clDefault ? src.GetCanvas()->GetPixels(0, h - 1) : MaskColor;
        key = static_cast<COLORREF>(ColorToRGB(mc));
    }
    // Leftover columns are dropped: with a width of 16, a 50-pixel strip gives 3 images and its
    // last 2 columns are lost. An image narrower than one cell still gives one, and the part it
    // doesn't cover stays transparent because the block starts zeroed.
    int n = std::max(1, w / FWidth);
    for (int i = 0; i < n; ++i) {
        TImage img;
        img.Pixels.assign(static_cast<size_t>(FWidth) * FHeight * 4, 0);
        for (int y = 0; y < std::min(FHeight, h); ++y) {
            auto* row = static_cast<uint8_t*>(src.GetScanLine(y));
            auto* mrow = mask && y < mask->GetHeight() ? static_cast<uint8_t*>(mask->GetScanLine(y)) : nullptr;
            for (int x = 0; x < FWidth; ++x) {
                int sx = i * FWidth + x;
                if (sx >= w) break;
                const uint8_t* p = row + sx * 4;
                uint8_t a = hadAlpha ? p[3] : 255;
                // Source pixels that lie outside a smaller mask keep the alpha they had.
                if (mrow && sx < mask->GetWidth()) {
                    const uint8_t* m = mrow + sx * 4;
                    if (m[0] | m[1] | m[2]) a = 0;
                }
                // Bytes lie in memory as blue, green, red, so they are swapped into RGB order to
                // compare with the key.
                if (UseMaskColor && RGB(p[2], p[1], p[0]) == key) a = 0;
                uint8_t* d = img.Pixels.data() + (static_cast<size_t>(y) * FWidth + x) * 4;
                // Colours are premultiplied as AlphaBlend requires: a value of 200 at alpha 128 is
                // stored as 200 * 128 / 255 = 100.
                d[0] = static_cast<uint8_t>(p[0] * a / 255);
                d[1] = static_cast<uint8_t>(p[1] * a / 255);
                d[2] = static_cast<uint8_t>(p[2] * a / 255);
                d[3] = a;
            }
        }
        out.push_back(std::move(img));
    }
    return out;
}

int TCustomImageList::Add(TBitmap* Image, TBitmap* Mask) {
    // A null or empty bitmap yields no cells; the call then returns -1 and raises no change.
    auto imgs = Slice(Image, Mask, clNone, false);
    if (imgs.empty()) return -1;
    int first = GetCount();
    for (auto& i : imgs) FImages.push_back(std::move(i));
    Change();
    return first;
}

int TCustomImageList::AddMasked(TBitmap* Image, TColor MaskColor) {
    auto imgs = Slice(Image, nullptr, MaskColor, MaskColor != clNone);
    if (imgs.empty()) return -1;
    int first = GetCount();
    for (auto& i : imgs) FImages.push_back(std::move(i));
    Change();
    return first;
}

void TCustomImageList::Replace(int Index, TBitmap* Image, TBitmap* Mask) {
    CheckIndex(Index);
    auto imgs = Slice(Image, Mask, clNone, false);
    if (imgs.empty()) return;
    // Just the first cell of a strip is used, and an empty bitmap leaves the old image in place.
    FImages[static_cast<size_t>(Index)] = std::move(imgs.front());
    Change();
}

void TCustomImageList::Delete(int Index) {
    CheckIndex(Index);
    FImages.erase(FImages.begin() + Index);
    Change();
}

void TCustomImageList::Clear() {
    if (FImages.empty()) return;
    FImages.clear();
    Change();
}

void TCustomImageList::Move(int CurIndex, int NewIndex) {
    CheckIndex(CurIndex);
    CheckIndex(NewIndex);
    TImage img = std::move(FImages[static_cast<size_t>(CurIndex)]);
    FImages.erase(FImages.begin() + CurIndex);
    // NewIndex is the final position, counted after the removal: moving 0 to 2 in A B C D gives B
    // C A D.
    FImages.insert(FImages.begin() + NewIndex, std::move(img));
    Change();
}

void TCustomImageList::GetBitmap(int Index, TBitmap* Image) {
    CheckIndex(Index);
    if (!Image) return;
    Image->SetSize(FWidth, FHeight);
    TCanvas* c = Image->GetCanvas();
    c->GetBrush()->SetStyle(bsSolid);
    c->GetBrush()->SetColor(FBkColor == clNone ? clBtnFace : FBkColor);
    c->FillRect(TRect{0, 0, FWidth, FHeight});
    // The background is filled first because Blend mixes with whatever the target already holds.
    Blend(c->GetHandle(), 0, 0, FImages[static_cast<size_t>(Index)], true);
}

void TCustomImageList::Blend(HDC DC, int X, int Y, const TImage& Img, bool Enabled) {
    BITMAPINFO bi{};
    bi.bmiHeader.biWidth = FWidth;
    // A negative height makes the bitmap top-down, matching the row order in which Slice stores
    // pixels.
    bi.bmiHeader.biHeight = -FHeight;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HBITMAP dib = CreateDIBSection(0, &bi, DIB_RGB_COLORS, &bits, 0, 0);
    if (!dib || !bits) return;
    auto* d = static_cast<uint8_t*>(bits);
    std::memcpy(d, Img.Pixels.data(), Img.Pixels.size());
    if (!Enabled) {
        // Greyed: the brightness of each pixel lifted towards white, at half strength.
        for (size_t i = 0; i < Img.Pixels.size(); i += 4) {
            uint8_t a = d[i + 3];
            // The weights follow the blue, green, red byte order. Opaque black has g = 0 and a =
            // 255, so v = 127, alpha becomes 127 and the stored value is 127 * 127 / 255 = 63.
            // Opaque white ends at 127 with alpha 127. The min keeps colour from exceeding alpha,
            // as premultiplied pixels must.
            int g = (d[i] * 11 + d[i + 1] * 59 + d[i + 2] * 30) / 100;
            int v = (g + a) / 2;
            a = static_cast<uint8_t>(a / 2);
            int pv = v * a / 255;
            d[i] = d[i + 1] = d[i + 2] = static_cast<uint8_t>(std::min(pv, static_cast<int>(a)));
            d[i + 3] = a;
        }
    }
    HDC mem = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(mem, dib);
    BLENDFUNCTION bf;
    bf.BlendOp = AC_SRC_OVER;
    bf.SourceConstantAlpha = 255;
    bf.AlphaFormat = AC_SRC_ALPHA;
    AlphaBlend(DC, X, Y, FWidth, FHeight, mem, 0, 0, FWidth, FHeight, bf);
    // The bitmap has to leave the device context before it can be deleted.
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(dib);
}

void TCustomImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled) {
    Draw(Canvas, X, Y, Index, FDrawingStyle, itImage, Enabled);
}

void TCustomImageList::Draw(TCanvas* Canvas, int X, int Y, int Index, TDrawingStyle, TImageType, bool Enabled) {
    if (!Canvas || Index < 0 || Index >= GetCount()) return;
    Blend(Canvas->GetHandle(), X, Y, FImages[static_cast<size_t>(Index)], Enabled);
}
