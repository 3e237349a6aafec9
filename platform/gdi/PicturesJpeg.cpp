// JPEG decoding through libjpeg's IJG interface. libjpeg reports errors by a
// jump out of its code; the jump lands in DecodeRaw, whose frame holds only
// plain data, and the caller turns the failure into EInvalidGraphic.
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <vector>

#include <jpeglib.h>
#include <jerror.h>

#include "Pictures.h"

namespace {

// pub must stay the first member: libjpeg keeps only a pointer to it, and ErrorExit casts that
// pointer back to the whole structure.
struct ErrorMgr {
    jpeg_error_mgr pub;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg requires that error_exit does not return. The text is formatted before the jump, while
// cinfo still holds the error's code and parameters.
[[noreturn]] void ErrorExit(j_common_ptr cinfo) {
    auto* err = reinterpret_cast<ErrorMgr*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, err->message);
    std::longjmp(err->jump, 1);
}

// Replaces libjpeg's default handler, so nothing goes to stderr and warnings have to be counted
// here. Negative levels are warnings.
void EmitMessage(j_common_ptr cinfo, int level) {
    if (level >= 0) return;  // trace messages
    // A file that ends early is an error here, not grey filler.
    int code = cinfo->err->msg_code;
    if (code == JWRN_JPEG_EOF || code == JWRN_HIT_MARKER || code == JWRN_MUST_RESYNC) ErrorExit(cinfo);
    cinfo->err->num_warnings++;
    // Endless streams of corrupt-data warnings mark a hostile file.
    if (cinfo->err->num_warnings > 1000) ErrorExit(cinfo);
}

enum class Result { Ok, Error, TooLarge, NoMemory };

struct Output {
    std::vector<uint8_t>* pixels;
    int width = 0, height = 0;
};

// A longjmp runs no destructors, so the pixel vector belongs to the caller and is reached through
// out. Failures come back as a Result; after one, the pixels may be partly filled and are not to
// be used.
Result DecodeRaw(const uint8_t* data, size_t size, Output* out, char* message) {
    jpeg_decompress_struct cinfo;
    ErrorMgr err;
    // Zeroing first lets the error branch call jpeg_destroy_decompress even when the jump comes
    // before libjpeg has set up its memory manager.
    std::memset(&cinfo, 0, sizeof cinfo);
    std::memset(&err, 0, sizeof err);
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = ErrorExit;
    err.pub.emit_message = EmitMessage;
    // Must precede the first libjpeg call that can fail. It returns 0 when set and 1 when
    // ErrorExit jumps back.
    if (setjmp(err.jump)) {
        std::memcpy(message, err.message, JMSG_LENGTH_MAX);
        jpeg_destroy_decompress(&cinfo);
        return Result::Error;
    }
    jpeg_create_decompress(&cinfo);
    cinfo.mem->max_memory_to_use = 512L << 20;
    jpeg_mem_src(&cinfo, data, static_cast<unsigned long>(size));
    jpeg_read_header(&cinfo, TRUE);
    // Checked on the header alone, before jpeg_start_decompress allocates its working buffers.
    if (cinfo.image_width == 0 || cinfo.image_height == 0 || cinfo.image_width > unsigned(kMaxPictureDimension) ||
        cinfo.image_height > unsigned(kMaxPictureDimension) ||
        int64_t(cinfo.image_width) * cinfo.image_height > kMaxPicturePixels) {
        jpeg_destroy_decompress(&cinfo);
        return Result::TooLarge;
    }
    // libjpeg turns YCCK into CMYK but neither into RGB, so both are read as CMYK and converted
    // below. Either output has 4 bytes per pixel.
    bool cmyk = cinfo.jpeg_color_space == JCS_CMYK || cinfo.jpeg_color_space == JCS_YCCK;
    cinfo.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
    jpeg_start_decompress(&cinfo);
    int w = int(cinfo.output_width), h = int(cinfo.output_height);
    // The rows below are w * 4 bytes long; any other component count would not match them.
    if (cinfo.output_components != 4 || w <= 0 || h <= 0) {
        std::strcpy(message, "unsupported colour layout");
        jpeg_destroy_decompress(&cinfo);
        return Result::Error;
    }
    bool ok = true;
    try {
        out->pixels->assign(size_t(w) * size_t(h) * 4, 0);
    } catch (...) {
        ok = false;
    }
    if (!ok) {
        jpeg_destroy_decompress(&cinfo);
        return Result::NoMemory;
    }
    out->width = w;
    out->height = h;
    // jpeg_read_scanlines advances output_scanline, which both picks the target row and ends the
    // loop.
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out->pixels->data() + size_t(cinfo.output_scanline) * size_t(w) * 4;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    bool inverted = cmyk && cinfo.saw_Adobe_marker;
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    if (cmyk) {
        uint8_t* p = out->pixels->data();
        for (size_t i = 0; i < size_t(w) * size_t(h); ++i, p += 4) {
            // All four are copied first, because p[0] is overwritten before c is needed for p[2].
            // Inverted y = 200, k = 128 gives blue 200 * 128 / 255 = 100; plain y = 55, k = 127
            // gives the same.
            int c = p[0], m = p[1], y = p[2], k = p[3];
            if (inverted) {
                // Adobe writes inverted CMYK: the bytes already are 255 - ink.
                p[0] = uint8_t(y * k / 255);
                p[1] = uint8_t(m * k / 255);
                p[2] = uint8_t(c * k / 255);
            } else {
                p[0] = uint8_t((255 - y) * (255 - k) / 255);
                p[1] = uint8_t((255 - m) * (255 - k) / 255);
                p[2] = uint8_t((255 - c) * (255 - k) / 255);
            }
            p[3] = 255;
        }
    }
    return Result::Ok;
}

}  // namespace

TRasterImage DecodeJpeg(const void* data, size_t size) {
    auto* p = static_cast<const uint8_t*>(data);
    if (!p || size < 4 || p[0] != 0xFF || p[1] != 0xD8) throw EInvalidGraphic("Invalid JPEG image");
    TRasterImage img;
    img.Format = TPictureFormat::Jpeg;
    Output out;
    out.pixels = &img.Pixels;
    char message[JMSG_LENGTH_MAX] = {};
    // Exceptions are thrown only here, after DecodeRaw has returned and released libjpeg's state.
    switch (DecodeRaw(p, size, &out, message)) {
        case Result::Ok: break;
        case Result::TooLarge: throw EInvalidGraphic("JPEG image too large");
        case Result::NoMemory: throw EInvalidGraphic("Not enough memory for the image");
        default: throw EInvalidGraphic(String("Invalid JPEG image: ") + message);
    }
    img.Width = out.width;
    img.Height = out.height;
    img.HasAlpha = false;
    // BGRA output from libjpeg fills alpha with 255 already.
    return img;
}
