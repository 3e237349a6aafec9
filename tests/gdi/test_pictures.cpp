/*
 * Builds small pictures in memory, decodes them and compares size, format, alpha and pixels with
 * what went in. PNG data comes from EncodePng, JPEG data from libjpeg's own encoder and BMP data
 * from bytes laid out by hand. Decoded pixels take four bytes in the order blue, green, red,
 * alpha, found at ScanLine(y) + x * 4. The last test damages the same three kinds of data and
 * expects an exception for each.
 */
#include <gtest/gtest.h>

#include <csetjmp>
#include <cstdio>
#include <fstream>

// The kit first: the JPEG library defines TRUE and FALSE as macros.
#include "TestKit.h"

#include <jpeglib.h>

#include "Pictures.h"

namespace {

// With alpha the width must be at least 2, as the alpha ramp divides by w - 1.
TRasterImage Checker(int w, int h, bool alpha) {
    TRasterImage img;
    img.Width = w;
    img.Height = h;
    img.HasAlpha = alpha;
    img.Pixels.resize(size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = img.ScanLine(y) + x * 4;
            p[0] = uint8_t(x * 16);
            p[1] = uint8_t(y * 16);
            p[2] = uint8_t((x + y) % 2 ? 255 : 0);
            // The ramp runs from 0 in the first column to 255 in the last; at width 17, column 8
            // gets 127. Colours are not scaled by it, so a round trip must also keep the colour of
            // fully transparent pixels.
            p[3] = alpha ? uint8_t(x * 255 / (w - 1)) : 255;
        }
    return img;
}

// A JPEG of a flat colour with a bright square, through libjpeg's encoder.
std::vector<uint8_t> MakeJpeg(int w, int h) {
    jpeg_compress_struct c;
    jpeg_error_mgr err;
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* buf = nullptr;
    unsigned long len = 0;
    // libjpeg allocates the buffer and sets buf and len when compression finishes; the caller then
    // has to free it, which is why the bytes are copied out first.
    jpeg_mem_dest(&c, &buf, &len);
    c.image_width = JDIMENSION(w);
    c.image_height = JDIMENSION(h);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 95, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<uint8_t> row(size_t(w) * 3);
    // next_scanline is advanced by jpeg_write_scanlines, so the loop needs no counter of its own.
    while (c.next_scanline < c.image_height) {
        int y = int(c.next_scanline);
        for (int x = 0; x < w; ++x) {
            bool sq = x >= w / 4 && x < 3 * w / 4 && y >= h / 4 && y < 3 * h / 4;
            row[size_t(x) * 3] = sq ? 250 : 200;      // red
            row[size_t(x) * 3 + 1] = sq ? 250 : 30;   // green
            row[size_t(x) * 3 + 2] = sq ? 250 : 40;   // blue
        }
        JSAMPROW r = row.data();
        jpeg_write_scanlines(&c, &r, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    std::vector<uint8_t> out(buf, buf + len);
    free(buf);
    return out;
}

std::vector<uint8_t> MakeBmp24(int w, int h) {
    // BMP rows are padded to a multiple of four bytes: 5 pixels take 15 bytes and are stored as
    // 16.
    size_t row = (size_t(w) * 3 + 3) & ~size_t(3);
    std::vector<uint8_t> f(54 + row * size_t(h), 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) f[at + size_t(i)] = uint8_t(v >> (8 * i));
    };
    f[0] = 'B';
    f[1] = 'M';
    put32(2, uint32_t(f.size()));
    // Pixel data starts after the 14-byte file header and the 40-byte info header.
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(w));
    put32(22, uint32_t(h));  // bottom-up
    f[26] = 1;
    f[28] = 24;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The top row is stored last: with h = 3, y = 2 goes to offset 54 and y = 0 two rows
            // further on.
            uint8_t* p = &f[54 + row * size_t(h - 1 - y) + size_t(x) * 3];
            p[0] = uint8_t(x);  // blue
            p[1] = uint8_t(y);  // green
            p[2] = 77;          // red
        }
    return f;
}

}  // namespace

TEST(Pictures, PngRoundTripKeepsAlphaAndHeader) {
    for (bool alpha : {true, false}) {
        TRasterImage src = Checker(17, 9, alpha);
        std::vector<uint8_t> png = EncodePng(src);
        ASSERT_EQ(SniffPictureFormat(png.data(), png.size()), TPictureFormat::Png);
        TRasterImage back = DecodePng(png.data(), png.size());
        EXPECT_EQ(back.Width, 17);
        EXPECT_EQ(back.Height, 9);
        EXPECT_EQ(back.HasAlpha, alpha);
        // In PNG, colour type 6 is truecolour with alpha and 2 is truecolour without.
        EXPECT_EQ(back.PngColorType, alpha ? 6 : 2);
        EXPECT_EQ(back.PngBitDepth, 8);
        EXPECT_EQ(back.Pixels, src.Pixels);
    }
}

TEST(Pictures, JpegFromLibjpegDecodes) {
    std::vector<uint8_t> jpg = MakeJpeg(64, 48);
    TRasterImage img = DecodePicture(jpg.data(), jpg.size());
    EXPECT_EQ(img.Format, TPictureFormat::Jpeg);
    ASSERT_EQ(img.Width, 64);
    ASSERT_EQ(img.Height, 48);
    EXPECT_FALSE(img.HasAlpha);
    const uint8_t* corner = img.ScanLine(2) + 2 * 4;
    // JPEG is lossy, so colours are compared with a tolerance of 6; the sampled pixel lies well
    // clear of the square, which starts at (16, 12).
    EXPECT_NEAR(corner[2], 200, 6);  // red
    EXPECT_NEAR(corner[1], 30, 6);
    EXPECT_NEAR(corner[0], 40, 6);
    EXPECT_EQ(corner[3], 255);
    const uint8_t* mid = img.ScanLine(24) + 32 * 4;
    EXPECT_NEAR(mid[0], 250, 6);
    // From a file as well.
    ScratchFolder dir("gdi-pictures");
    const String path = dir.File("test.jpg");
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // it is decoded.
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(jpg.data()), std::streamsize(jpg.size()));
    EXPECT_EQ(DecodePictureFile(path).Width, 64);
    std::remove(path.c_str());
}

TEST(Pictures, BmpReadsBottomUpRows) {
    std::vector<uint8_t> bmp = MakeBmp24(5, 3);
    TRasterImage img = DecodeBmp(bmp.data(), bmp.size());
    ASSERT_EQ(img.Width, 5);
    ASSERT_EQ(img.Height, 3);
    // The last pixel of the bottom row, which the file stores first.
    const uint8_t* p = img.ScanLine(2) + 4 * 4;
    EXPECT_EQ(p[0], 4);
    EXPECT_EQ(p[1], 2);
    EXPECT_EQ(p[2], 77);
    EXPECT_EQ(p[3], 255);
    EXPECT_FALSE(img.HasAlpha);
}

TEST(Pictures, MalformedDataRaisesInvalidGraphic) {
    std::vector<uint8_t> png = EncodePng(Checker(32, 32, true));
    std::vector<uint8_t> jpg = MakeJpeg(32, 32);
    std::vector<uint8_t> bmp = MakeBmp24(8, 8);
    std::vector<std::vector<uint8_t>> bad;
    for (const auto* f : {&png, &jpg, &bmp}) {
        // Cuts each file inside its signature, inside its headers, halfway and just before its
        // end.
        for (size_t cut : {size_t(2), size_t(20), f->size() / 2, f->size() - 16}) bad.emplace_back(f->begin(), f->begin() + std::ptrdiff_t(cut));
    }
    // Hostile headers: a PNG claiming 100000 x 100000, a BMP claiming a huge size.
    std::vector<uint8_t> hugePng = png;
    // PNG stores width and height in big-endian order from byte 16: 0x000186A0 is 100000.
    hugePng[16] = 0x00; hugePng[17] = 0x01; hugePng[18] = 0x86; hugePng[19] = 0xA0;
    hugePng[20] = 0x00; hugePng[21] = 0x01; hugePng[22] = 0x86; hugePng[23] = 0xA0;
    bad.push_back(hugePng);
    std::vector<uint8_t> hugeBmp = bmp;
    // The BMP width is little-endian, so these bytes read as 0x7FFFFFFF.
    hugeBmp[18] = 0xFF; hugeBmp[19] = 0xFF; hugeBmp[20] = 0xFF; hugeBmp[21] = 0x7F;
    bad.push_back(hugeBmp);
    std::vector<uint8_t> corrupt = png;
    // Leaves the signature, the header chunk and the 12-byte end chunk intact, so the damage is
    // met only after the header has been read.
    for (size_t i = 40; i < corrupt.size() - 12; i += 7) corrupt[i] ^= 0x5A;
    bad.push_back(corrupt);
    bad.push_back({'B', 'M'});
    bad.push_back({});
    for (size_t i = 0; i < bad.size(); ++i) {
        EXPECT_THROW(DecodePicture(bad[i].data(), bad[i].size()), EInvalidGraphic) << i;
    }
    EXPECT_THROW(DecodePng(jpg.data(), jpg.size()), EInvalidGraphic);
    EXPECT_THROW(DecodeJpeg(png.data(), png.size()), EInvalidGraphic);
    EXPECT_THROW(DecodePictureFile("/nonexistent/x.png"), EFOpenError);
}
