// Decoding and encoding of picture files: PNG (read and write), JPEG (read),
// BMP (read). Malformed or hostile data raises EInvalidGraphic; pictures
// larger than the caps below are refused the same way before any pixel buffer
// is allocated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "System.h"

constexpr int kMaxPictureDimension = 16384;            // pixels per side
constexpr int64_t kMaxPicturePixels = int64_t(1) << 26; // 64 Mi pixels (256 MiB of BGRA)

enum class TPictureFormat { Unknown, Png, Jpeg, Bmp };

// A decoded picture: BGRA, straight (not premultiplied) alpha, top-down rows of
// Width * 4 bytes. HasAlpha tells whether the source carried transparency
// (an alpha channel, a tRNS chunk, or alpha bytes in a 32-bit BMP); without it
// every alpha byte is 255.
struct TRasterImage {
    int Width = 0;
    int Height = 0;
    std::vector<uint8_t> Pixels;
    bool HasAlpha = false;
    TPictureFormat Format = TPictureFormat::Unknown;
    // Header of a PNG source as stored in the file (IHDR), -1/0 for others:
    // colour type 0 grey, 2 RGB, 3 palette, 4 grey+alpha, 6 RGBA.
    int PngColorType = -1;
    int PngBitDepth = 0;
    bool PngInterlaced = false;

    uint8_t* ScanLine(int y) { return Pixels.data() + size_t(y) * size_t(Width) * 4; }
    const uint8_t* ScanLine(int y) const { return Pixels.data() + size_t(y) * size_t(Width) * 4; }
    bool Empty() const { return Width <= 0 || Height <= 0; }
};

// Which format the data starts like (by its signature).
TPictureFormat SniffPictureFormat(const void* data, size_t size);

TRasterImage DecodePng(const void* data, size_t size);
TRasterImage DecodeJpeg(const void* data, size_t size);
TRasterImage DecodeBmp(const void* data, size_t size);   // a .bmp file (with BITMAPFILEHEADER)
TRasterImage DecodePicture(const void* data, size_t size);  // by signature

// Files: a file that cannot be opened raises EFOpenError.
TRasterImage DecodePngFile(const String& fileName);
TRasterImage DecodeJpegFile(const String& fileName);
TRasterImage DecodeBmpFile(const String& fileName);
TRasterImage DecodePictureFile(const String& fileName);

// PNG of 8-bit RGBA (colour type 6) when HasAlpha, else RGB (colour type 2).
std::vector<uint8_t> EncodePng(const TRasterImage& image);
// Same from raw BGRA rows (straight alpha).
std::vector<uint8_t> EncodePng(const uint8_t* bgra, int width, int height, int stride, bool withAlpha);
void EncodePngFile(const TRasterImage& image, const String& fileName);  // EFCreateError when the file cannot be written
