// The component package's PNG picture: pixels with straight (not premultiplied)
// alpha, loaded from and saved to PNG files through the graphics layer, drawn with
// per-pixel alpha by the canvas's Draw and StretchDraw.
//
// The pixels are kept as BGRA rows; the alpha bytes are also offered as a plane of
// one byte a pixel (GetAlphaScanline), as the original offered them. A palette
// picture (colour type 3) keeps its transparency inside its palette and has no
// alpha plane: GetAlphaScanline gives nil for it.
#pragma once

#include <cstdint>
#include <vector>

#include "Graphics.h"

// Colour types of the PNG header.
constexpr Byte COLOR_GRAYSCALE = 0;
constexpr Byte COLOR_RGB = 2;
constexpr Byte COLOR_PALETTE = 3;
constexpr Byte COLOR_GRAYSCALEALPHA = 4;
constexpr Byte COLOR_RGBALPHA = 6;

TALVENOR_DECLARE_EXCEPTION(EPNGError, EInvalidGraphic)

struct TPNGHeader {
    int Width = 0;
    int Height = 0;
    Byte BitDepth = 8;
    Byte ColorType = COLOR_RGBALPHA;
};

class TPNGObject : public TGraphic {
public:
    TPNGObject();
    // A blank picture: every pixel black and fully transparent when the colour type
    // carries alpha, opaque black otherwise. Only bit depth 8 of colour types 2 and 6
    // (and 0, 3, 4, which are held as 6) can be made; sizes are checked against the
    // graphics layer's caps (EPNGError).
    TPNGObject(Byte ColorType, Byte BitDepth, int AWidth, int AHeight);
    ~TPNGObject() override;
    // The blank picture as a second construction step (the original's CreateBlank).
    void CreateBlank(Byte ColorType, Byte BitDepth, int AWidth, int AHeight);

    void Assign(TPersistent* Source) override;
    int GetWidth() const override { return FHeader.Width; }
    int GetHeight() const override { return FHeader.Height; }
    // Resizes, keeping the pixels that fit; new pixels are transparent.
    void SetWidth(int Value) override { Resize(Value, FHeader.Height); }
    void SetHeight(int Value) override { Resize(FHeader.Width, Value); }
    void Resize(int AWidth, int AHeight);
    bool GetEmpty() const override { return FHeader.Width <= 0 || FHeader.Height <= 0; }
    const TPNGHeader& GetHeader() const { return FHeader; }

    // Makes sure the picture has an alpha channel: RGB and grey pictures become RGBA
    // with every pixel opaque; palette pictures keep their palette transparency.
    void CreateAlpha();
    bool HasAlpha() const { return FHeader.ColorType == COLOR_RGBALPHA || FHeader.ColorType == COLOR_GRAYSCALEALPHA; }
    // One byte a pixel, Row 0 at the top; nil without an alpha plane or for a row
    // outside the picture. Writes reach the drawn picture.
    Byte* GetAlphaScanline(int Row);
    // Blue, green, red and one unused byte a pixel; nil outside the picture. The
    // alpha of a pixel is only in the alpha plane.
    Byte* GetScanline(int Row);
    // A pixel as TColor and its alpha.
    TColor GetPixel(int X, int Y) const;
    Byte GetAlpha(int X, int Y) const;
    void SetPixel(int X, int Y, TColor Color, Byte Alpha = 255);

    // Draws SrcRect of this picture into DestRect of Dest, scaling it to fit; the
    // destination pixels are replaced (colour and alpha), not blended. Parts of
    // either rectangle outside its picture are left out.
    void DrawToPng(TPNGObject* Dest, const TRect& DestRect, const TRect& SrcRect);

    void Draw(TCanvas* ACanvas, const TRect& Rect) override;
    TGraphic* CreateSameClass() const override { return New<TPNGObject>(); }
    // Malformed data raises EInvalidGraphic and leaves the picture as it was.
    void LoadFromStream(TStream* Stream) override;
    void SaveToStream(TStream* Stream) override;

    // Straight-alpha BGRA copy of the whole picture (for encoders and tests).
    std::vector<Byte> ToBgra() const;
    // Takes BGRA rows (straight alpha) as a colour-type-6 picture.
    void FromBgra(const Byte* Bgra, int AWidth, int AHeight, int Stride);

protected:
    void AssignTo(TPersistent* Dest) override;

private:
    TPNGHeader FHeader;
    std::vector<Byte> FPixels;  // B, G, R, unused
    std::vector<Byte> FAlpha;   // one byte a pixel; 255 for pictures without alpha
};

// Scales BGRA (straight alpha) pixels of SrcRect into a W x H buffer with a box
// filter when shrinking and bilinear sampling when enlarging; colours are weighted
// by their alpha so transparent pixels leave no fringes.
void ScaleBgra(const Byte* Src, int SrcWidth, int SrcHeight, const TRect& SrcRect, Byte* Dst, int W, int H);
