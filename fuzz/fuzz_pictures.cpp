// libFuzzer target for the picture decoders (PNG, JPEG, BMP by signature, and each
// decoder directly). Hostile data may only raise EInvalidGraphic; a decoded picture
// must hold exactly Width * Height * 4 bytes and then survive a PNG round trip.
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "Pictures.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    __builtin_printf("invariant broken: %s\n", what);
    std::abort();
}

void Check(const TRasterImage& img) {
    if (img.Width <= 0 || img.Height <= 0 || img.Width > kMaxPictureDimension || img.Height > kMaxPictureDimension)
        Fail("decoded size outside the caps");
    if (img.Pixels.size() != size_t(img.Width) * size_t(img.Height) * 4) Fail("pixel buffer size");
    if (int64_t(img.Width) * img.Height > (int64_t(1) << 20)) return;  // keep the round trip cheap
    std::vector<uint8_t> png = EncodePng(img);
    TRasterImage back = DecodePng(png.data(), png.size());
    if (back.Width != img.Width || back.Height != img.Height) Fail("round trip size");
    if (back.Pixels != img.Pixels) Fail("round trip pixels");
}

template <class F>
void Try(F&& decode) {
    try {
        Check(decode());
    } catch (const EInvalidGraphic&) {
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Try([&] { return DecodePicture(data, size); });
    switch (SniffPictureFormat(data, size)) {
        case TPictureFormat::Png: Try([&] { return DecodeJpeg(data, size); }); break;
        case TPictureFormat::Jpeg: Try([&] { return DecodeBmp(data, size); }); break;
        default: Try([&] { return DecodePng(data, size); }); break;
    }
    return 0;
}
