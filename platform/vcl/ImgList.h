// Image lists: a row of equally sized images with transparency, drawn by index.
#pragma once

#include <memory>
#include <vector>

#include "Components.h"
#include "Graphics.h"

enum TDrawingStyle { dsFocus, dsSelected, dsNormal, dsTransparent };
enum TImageType { itImage, itMask };
using TImageIndex = int;

class TCustomImageList : public TComponent {
public:
    explicit TCustomImageList(TComponent* AOwner);
    ~TCustomImageList() override;

    int GetWidth() const { return FWidth; }
    // Changing the size empties the list, as the original does.
    void SetWidth(int Value);
    int GetHeight() const { return FHeight; }
    void SetHeight(int Value);
    int GetCount() const { return static_cast<int>(FImages.size()); }
    TColor GetBkColor() const { return FBkColor; }
    void SetBkColor(TColor Value) { FBkColor = Value; }
    TDrawingStyle GetDrawingStyle() const { return FDrawingStyle; }
    void SetDrawingStyle(TDrawingStyle Value) { FDrawingStyle = Value; }

    // Adds the image (a strip of several images when it is wider than Width); a pixel
    // of Mask that is not black is transparent. A 32-bit image with alpha keeps its
    // alpha. Returns the index of the first image added.
    int Add(TBitmap* Image, TBitmap* Mask);
    // Pixels of MaskColor are transparent (clDefault: the bottom-left pixel's colour).
    int AddMasked(TBitmap* Image, TColor MaskColor);
    void Replace(int Index, TBitmap* Image, TBitmap* Mask);
    void Delete(int Index);
    void Clear();
    void Move(int CurIndex, int NewIndex);
    // Copies the image onto Image (resized to the list's size, transparent parts in
    // the list's background colour, or clBtnFace without one).
    void GetBitmap(int Index, TBitmap* Image);

    // Draws image Index at (X, Y). A disabled image is drawn greyed. An index outside
    // the list draws nothing.
    void Draw(TCanvas* Canvas, int X, int Y, int Index, bool Enabled = true);
    void Draw(TCanvas* Canvas, int X, int Y, int Index, TDrawingStyle ADrawingStyle, TImageType AImageType,
              bool Enabled = true);
    void DrawOverlay(TCanvas*, int, int, int, int, bool = true) {}

    TNotifyEvent OnChange;

protected:
    virtual void Change();

private:
    // Premultiplied BGRA pixels of one image, Width x Height.
    struct TImage {
        std::vector<uint8_t> Pixels;
    };
    void CheckIndex(int Index) const;
    std::vector<TImage> Slice(TBitmap* Image, TBitmap* Mask, TColor MaskColor, bool UseMaskColor);
    void Blend(HDC DC, int X, int Y, const TImage& Img, bool Enabled);

    int FWidth = 16;
    int FHeight = 16;
    TColor FBkColor = clNone;
    TDrawingStyle FDrawingStyle = dsNormal;
    std::vector<TImage> FImages;
};

class TImageList : public TCustomImageList {
public:
    using TCustomImageList::TCustomImageList;
};
