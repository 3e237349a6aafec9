// PNG through libpng's simplified interface (it keeps libpng's error jumps to
// itself), BMP by hand, files read whole with a size limit.
#include <png.h>

#include <cstdio>
#include <cstring>
#include <memory>

#include "Pictures.h"

namespace {

// Larger files are not pictures the module shows.
constexpr size_t kMaxPictureFileBytes = size_t(256) << 20;

// The cast before each shift matters: a byte promotes to int, and shifting 0x80 or more left by 24
// there would reach the sign bit.
uint32_t BE32(const uint8_t* p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]; }
uint32_t LE32(const uint8_t* p) { return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24); }
uint16_t LE16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }

// Takes 64-bit sizes so that header values can be tested before they are narrowed to int. The
// per-side test runs first, which keeps w * h within 2^28. 8192 x 8192 is exactly 2^26 pixels and
// passes; 16384 x 16384 meets the side limit but fails on the pixel count.
void CheckSize(int64_t w, int64_t h, const char* what) {
    if (w <= 0 || h <= 0) throw EInvalidGraphic(String("Invalid ") + what + " image size");
    if (w > kMaxPictureDimension || h > kMaxPictureDimension || w * h > kMaxPicturePixels)
        throw EInvalidGraphic(String(what) + " image too large");
}

// Expects a size that CheckSize has passed, so the byte count stays within 2^28. Running out of
// memory becomes EInvalidGraphic, so callers see one kind of error for a picture that cannot be
// decoded.
void Allocate(TRasterImage& img, int w, int h) {
    img.Width = w;
    img.Height = h;
    try {
        img.Pixels.assign(size_t(w) * size_t(h) * 4, 0);
    } catch (const std::bad_alloc&) {
        throw EInvalidGraphic("Not enough memory for the image");
    }
}

std::vector<uint8_t> ReadWholeFile(const String& fileName) {
    // The smart pointer closes the file on every way out, the throws below included.
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(fileName.c_str(), "rb"), &std::fclose);
    if (!f) throw EFOpenError("Cannot open file \"" + fileName + "\"");
    std::vector<uint8_t> data;
    uint8_t buf[65536];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, f.get())) > 0) {
        // Tested before the chunk is appended, so the buffer never holds more than the limit,
        // whatever size the file system reports.
        if (data.size() + n > kMaxPictureFileBytes) throw EInvalidGraphic("Picture file too large");
        data.insert(data.end(), buf, buf + n);
    }
    // fread returns 0 both at the end of the file and on a read error; only ferror tells them
    // apart. An empty file gives an empty vector, which the decoders refuse by their size checks.
    if (std::ferror(f.get())) throw EFOpenError("Cannot read file \"" + fileName + "\"");
    return data;
}

const uint8_t kPngSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

}  // namespace

TPictureFormat SniffPictureFormat(const void* data, size_t size) {
    auto* p = static_cast<const uint8_t*>(data);
    if (!p) return TPictureFormat::Unknown;
    // Each test checks the size before it touches the bytes, so short or empty data falls through
    // to Unknown.
    if (size >= 8 && std::memcmp(p, kPngSig, 8) == 0) return TPictureFormat::Png;
    if (size >= 3 && p[0] == 0xFF && p[1] == 0xD8 && p[2] == 0xFF) return TPictureFormat::Jpeg;
    if (size >= 2 && p[0] == 'B' && p[1] == 'M') return TPictureFormat::Bmp;
    return TPictureFormat::Unknown;
}

// ---------------------------------------------------------------------------
// PNG
TRasterImage DecodePng(const void* data, size_t size) {
    auto* p = static_cast<const uint8_t*>(data);
    // The signature and IHDR, which must come first, give the header values and the size.
    if (!p || size < 33 || std::memcmp(p, kPngSig, 8) != 0 || std::memcmp(p + 12, "IHDR", 4) != 0 || BE32(p + 8) != 13)
        throw EInvalidGraphic("Invalid PNG image");
    TRasterImage img;
    img.Format = TPictureFormat::Png;
    // BE32 is unsigned and the target is 64 bits wide, so a width of 0x80000000 stays positive and
    // is refused as too large instead of turning negative.
    int64_t w = BE32(p + 16), h = BE32(p + 20);
    CheckSize(w, h, "PNG");
    // Offsets count from the start of the file: 8 signature bytes, 4 of chunk length, 4 of chunk
    // type, then the 13 bytes of IHDR. With the 4-byte CRC that makes the 33 bytes required above.
    img.PngBitDepth = p[24];
    img.PngColorType = p[25];
    img.PngInterlaced = p[28] != 0;

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // From here on image may own libpng state and has no destructor, so each exit below frees it.
    // The message is copied out before the free.
    if (!png_image_begin_read_from_memory(&image, p, size)) {
        String msg = image.message;
        png_image_free(&image);
        throw EInvalidGraphic("Invalid PNG image: " + msg);
    }
    // The pixel buffer is sized from w and h, while libpng writes by its own width and height; the
    // two must agree.
    if (int64_t(image.width) != w || int64_t(image.height) != h) {
        png_image_free(&image);
        throw EInvalidGraphic("Invalid PNG image");
    }
    // Until the next line replaces it, format describes the file itself, so the alpha flag must be
    // read first. Setting PNG_FORMAT_BGRA then makes libpng convert every colour type and depth to
    // 8-bit BGRA, with alpha 255 where the file has none.
    img.HasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_BGRA;
    try {
        Allocate(img, int(w), int(h));
    } catch (...) {
        png_image_free(&image);
        throw;
    }
    if (!png_image_finish_read(&image, nullptr, img.Pixels.data(), png_int_32(w * 4), nullptr)) {
        String msg = image.message;
        png_image_free(&image);
        throw EInvalidGraphic("Invalid PNG image: " + msg);
    }
    png_image_free(&image);
    return img;
}

std::vector<uint8_t> EncodePng(const uint8_t* bgra, int width, int height, int stride, bool withAlpha) {
    if (!bgra || width <= 0 || height <= 0 || stride < width * 4) throw EInvalidGraphic("Cannot encode an empty image");
    CheckSize(width, height, "PNG");
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = png_uint_32(width);
    image.height = png_uint_32(height);
    image.format = withAlpha ? PNG_FORMAT_BGRA : PNG_FORMAT_BGR;
    std::vector<uint8_t> rgb;
    const void* src = bgra;
    png_int_32 rowStride = stride;
    // PNG_FORMAT_BGR wants three packed bytes per pixel, so the alpha byte is dropped in a
    // temporary copy. That copy has no row padding, hence the new stride. With alpha, the caller's
    // rows are used in place, stride and all.
    if (!withAlpha) {
        rgb.resize(size_t(width) * size_t(height) * 3);
        for (int y = 0; y < height; ++y) {
            const uint8_t* s = bgra + size_t(y) * size_t(stride);
            uint8_t* d = &rgb[size_t(y) * size_t(width) * 3];
            for (int x = 0; x < width; ++x) std::memcpy(d + x * 3, s + x * 4, 3);
        }
        src = rgb.data();
        rowStride = width * 3;
    }
    // Two passes: with a null buffer libpng only reports the size needed in len, and the second
    // call writes into a buffer of that size. len then holds the bytes really written, and the
    // vector is cut to it.
    png_alloc_size_t len = 0;
    if (!png_image_write_to_memory(&image, nullptr, &len, 0, src, rowStride, nullptr))
        throw EInvalidGraphic(String("Cannot encode PNG image: ") + image.message);
    std::vector<uint8_t> out(len);
    if (!png_image_write_to_memory(&image, out.data(), &len, 0, src, rowStride, nullptr))
        throw EInvalidGraphic(String("Cannot encode PNG image: ") + image.message);
    out.resize(len);
    return out;
}

std::vector<uint8_t> EncodePng(const TRasterImage& image) {
    // Empty looks only at Width and Height, so the length of Pixels is checked separately before
    // raw rows are read from it.
    if (image.Empty() || image.Pixels.size() < size_t(image.Width) * size_t(image.Height) * 4)
        throw EInvalidGraphic("Cannot encode an empty image");
    return EncodePng(image.Pixels.data(), image.Width, image.Height, image.Width * 4, image.HasAlpha);
}

void EncodePngFile(const TRasterImage& image, const String& fileName) {
    // Encoding comes before the file is opened, because "wb" truncates: a picture that cannot be
    // encoded leaves an existing file as it was.
    std::vector<uint8_t> data = EncodePng(image);
    std::unique_ptr<FILE, int (*)(FILE*)> f(std::fopen(fileName.c_str(), "wb"), &std::fclose);
    if (!f) throw EFCreateError("Cannot create file \"" + fileName + "\"");
    if (std::fwrite(data.data(), 1, data.size(), f.get()) != data.size()) throw EFCreateError("Cannot write file \"" + fileName + "\"");
}

// ---------------------------------------------------------------------------
// BMP: BITMAPFILEHEADER, then a core (12), info (40) or later (52..124) header.
TRasterImage DecodeBmp(const void* data, size_t size) {
    auto* p = static_cast<const uint8_t*>(data);
    // 26 bytes are the 14-byte file header plus the smallest info header of 12, enough for the
    // fixed fields read next.
    if (!p || size < 26 || p[0] != 'B' || p[1] != 'M') throw EInvalidGraphic("Invalid BMP image");
    uint32_t dataOffset = LE32(p + 10);
    uint32_t hsize = LE32(p + 14);
    if (hsize < 12 || hsize > 1024 || 14 + size_t(hsize) > size) throw EInvalidGraphic("Invalid BMP image");
    const uint8_t* h = p + 14;
    int64_t w, hgt;
    int bpp, compression = 0;
    uint32_t clrUsed = 0;
    size_t palEntry = 4;
    // The 12-byte core header has 16-bit dimensions and 3-byte palette entries; the longer headers
    // have 32-bit dimensions and 4-byte entries.
    if (hsize == 12) {
        w = LE16(h + 4);
        hgt = int16_t(LE16(h + 6));
        bpp = LE16(h + 10);
        palEntry = 3;
    } else {
        if (hsize < 40) throw EInvalidGraphic("Invalid BMP image");
        w = int32_t(LE32(h + 4));
        hgt = int32_t(LE32(h + 8));
        bpp = LE16(h + 14);
        compression = int(LE32(h + 16));
        clrUsed = LE32(h + 32);
    }
    // A negative height marks rows stored top-down. hgt is 64 bits wide, so negating even -2^31
    // does not overflow, and CheckSize then refuses it.
    bool topDown = hgt < 0;
    if (topDown) hgt = -hgt;
    CheckSize(w, hgt, "BMP");
    uint32_t masks[4] = {0, 0, 0, 0};
    size_t afterHeader = 14 + size_t(hsize);
    if (compression == 3 /* BI_BITFIELDS */ || compression == 6 /* BI_ALPHABITFIELDS */) {
        int n = compression == 6 ? 4 : 3;
        // Headers of 52 bytes or more hold the masks inside, from offset 40; a 40-byte header is
        // followed by them. The loop bound stops at the header's end: with 52 bytes and four
        // masks, the fourth would end at 56, so alpha stays 0, meaning opaque.
        if (hsize >= 52) {
            for (int i = 0; i < n && 40 + 4 * i + 4 <= int(hsize); ++i) masks[i] = LE32(h + 40 + 4 * i);
            if (hsize >= 56) masks[3] = LE32(h + 52);
        } else {
            if (afterHeader + size_t(n) * 4 > size) throw EInvalidGraphic("Invalid BMP image");
            for (int i = 0; i < n; ++i) masks[i] = LE32(p + afterHeader + 4 * size_t(i));
            afterHeader += size_t(n) * 4;
        }
        if (bpp != 16 && bpp != 32) throw EInvalidGraphic("Invalid BMP image");
    } else if (compression != 0) {
        throw EInvalidGraphic("Unsupported BMP compression");
    }
    if (bpp != 1 && bpp != 4 && bpp != 8 && bpp != 16 && bpp != 24 && bpp != 32) throw EInvalidGraphic("Invalid BMP bit depth");
    std::vector<uint32_t> palette;
    if (bpp <= 8) {
        // Zero colours used means the full table, for example 16 entries at 4 bits per pixel.
        size_t n = clrUsed ? clrUsed : (size_t(1) << bpp);
        if (n > 256) throw EInvalidGraphic("Invalid BMP palette");
        if (afterHeader + n * palEntry > size) throw EInvalidGraphic("Invalid BMP palette");
        for (size_t i = 0; i < n; ++i) {
            const uint8_t* e = p + afterHeader + i * palEntry;
            palette.push_back(uint32_t(e[0]) | (uint32_t(e[1]) << 8) | (uint32_t(e[2]) << 16) | 0xFF000000u);
        }
    }
    // Uncompressed 16-bit pixels carry no masks in the file; they are 5-5-5 with the top bit
    // unused.
    if (compression == 0 && bpp == 16) {
        masks[0] = 0x7C00;
        masks[1] = 0x03E0;
        masks[2] = 0x001F;
    }
    // Rows are padded to 4 bytes: 3 pixels of 24 bits are 72 bits, (72 + 31) / 32 = 3 words, so 12
    // bytes.
    size_t rowBytes = ((size_t(w) * size_t(bpp) + 31) / 32) * 4;
    // This check covers every pixel read in the loop below. Comparing with size - dataOffset, once
    // dataOffset is known to fit, avoids a sum that could wrap.
    if (dataOffset > size || rowBytes * size_t(hgt) > size - dataOffset) throw EInvalidGraphic("Truncated BMP image");
    TRasterImage img;
    img.Format = TPictureFormat::Bmp;
    Allocate(img, int(w), int(hgt));
    // Scales a masked field to 0..255 with rounding. For mask 0x7C00 and value 0x4000, shift is
    // 10, m is 31 and x is 16, giving (16 * 255 + 15) / 31 = 132. A zero mask must return early,
    // or the search for its lowest bit would not end.
    auto channel = [](uint32_t v, uint32_t mask) -> uint32_t {
        if (!mask) return 0;
        int shift = 0;
        while (!((mask >> shift) & 1)) ++shift;
        uint32_t m = mask >> shift;
        uint32_t x = (v & mask) >> shift;
        return m == 0xFF ? x : uint32_t((uint64_t(x) * 255 + m / 2) / m);
    };
    bool anyAlpha = false;
    bool bitfields32 = bpp == 32 && (compression == 3 || compression == 6);
    for (int64_t row = 0; row < hgt; ++row) {
        const uint8_t* s = p + dataOffset + rowBytes * size_t(row);
        // Output is top-down, so the first row of a bottom-up file goes to the last line.
        int64_t y = topDown ? row : hgt - 1 - row;
        auto* d = reinterpret_cast<uint32_t*>(img.ScanLine(int(y)));
        for (int64_t x = 0; x < w; ++x) {
            uint32_t px;
            if (bpp <= 8) {
                // The leftmost pixel sits in the highest bits. At 4 bits per pixel, x = 1 gives
                // bit 4, byte 0 and shift 0, the low half. Indexes beyond a short palette become
                // opaque black.
                size_t bit = size_t(x) * size_t(bpp);
                uint32_t idx = (s[bit / 8] >> (8 - bpp - int(bit % 8))) & ((1u << bpp) - 1);
                px = idx < palette.size() ? palette[idx] : 0xFF000000u;
            } else if (bpp == 24) {
                px = uint32_t(s[x * 3]) | (uint32_t(s[x * 3 + 1]) << 8) | (uint32_t(s[x * 3 + 2]) << 16) | 0xFF000000u;
            } else if (bpp == 16) {
                uint32_t v = LE16(s + x * 2);
                px = channel(v, masks[2]) | (channel(v, masks[1]) << 8) | (channel(v, masks[0]) << 16) | 0xFF000000u;
            } else if (bitfields32) {
                uint32_t v = LE32(s + x * 4);
                uint32_t a = masks[3] ? channel(v, masks[3]) : 255;
                if (masks[3] && a != 0) anyAlpha = true;
                px = channel(v, masks[2]) | (channel(v, masks[1]) << 8) | (channel(v, masks[0]) << 16) | (a << 24);
            } else {
                px = LE32(s + x * 4);
                if (px >> 24) anyAlpha = true;
            }
            d[x] = px;
        }
    }
    // 32-bit files whose alpha bytes are all zero carry no transparency.
    if (bpp == 32 && !anyAlpha) {
        for (size_t i = 3; i < img.Pixels.size(); i += 4) img.Pixels[i] = 255;
    }
    // One nonzero alpha is enough, so a 32-bit file with alpha 255 throughout also counts as
    // having alpha.
    img.HasAlpha = bpp == 32 && anyAlpha;
    return img;
}

TRasterImage DecodePicture(const void* data, size_t size) {
    // The choice rests on the leading bytes, not on a file name; the chosen decoder then checks
    // its own header in full.
    switch (SniffPictureFormat(data, size)) {
        case TPictureFormat::Png: return DecodePng(data, size);
        case TPictureFormat::Jpeg: return DecodeJpeg(data, size);
        case TPictureFormat::Bmp: return DecodeBmp(data, size);
        default: throw EInvalidGraphic("Unknown picture format");
    }
}

TRasterImage DecodePngFile(const String& fileName) {
    auto d = ReadWholeFile(fileName);
    return DecodePng(d.data(), d.size());
}
TRasterImage DecodeJpegFile(const String& fileName) {
    auto d = ReadWholeFile(fileName);
    return DecodeJpeg(d.data(), d.size());
}
TRasterImage DecodeBmpFile(const String& fileName) {
    auto d = ReadWholeFile(fileName);
    return DecodeBmp(d.data(), d.size());
}
TRasterImage DecodePictureFile(const String& fileName) {
    auto d = ReadWholeFile(fileName);
    return DecodePicture(d.data(), d.size());
}
