// Vector pixel kernels shared by the compositor and the text blender: 0xAARRGGBB pixels
// several at a time in vectors of N bytes (16, or 32 where the processor has AVX2), with
// the same bytes seen as 16-bit channels for exact rounded arithmetic without divisions.
#pragma once

#include <cstdint>

#define PIXVEC_INLINE inline __attribute__((always_inline))
#if defined(__GNUC__)
// The kernels are always inlined into one function built for the chosen width: no call
// ever passes a vector, so the note about the vector ABI does not apply.
#pragma GCC diagnostic ignored "-Wpsabi"
#endif

namespace pixvec {

template <int N>
struct Vec {
    typedef uint32_t P __attribute__((vector_size(N)));  // pixels
    typedef uint16_t C __attribute__((vector_size(N)));  // the same bytes as 16-bit channels
    typedef uint8_t B __attribute__((vector_size(N / 4)));  // one byte per pixel
    static constexpr int kPixels = N / 4;
};

// Every byte of p times k / 255, rounded; k holds each pixel's factor in both 16-bit halves.
template <class P, class C>
PIXVEC_INLINE P Scale(P p, C k) {
    C rb = reinterpret_cast<C>(p & 0x00FF00FFu) * k + static_cast<uint16_t>(0x80);
    rb = (rb + (rb >> 8)) >> 8;
    C ag = reinterpret_cast<C>((p >> 8) & 0x00FF00FFu) * k + static_cast<uint16_t>(0x80);
    ag = (ag + (ag >> 8)) >> 8;
    return reinterpret_cast<P>(rb) | (reinterpret_cast<P>(ag) << 8);
}

// A per-pixel factor (0..255 in each pixel's low byte) in both 16-bit halves, for Scale.
template <class P, class C>
PIXVEC_INLINE C Factor(P k) {
    return reinterpret_cast<C>(k | (k << 16));
}

// Byte-wise a + b, saturating at 255.
template <class P, class C>
PIXVEC_INLINE P AddSaturated(P a, P b) {
    C rb = reinterpret_cast<C>(a & 0x00FF00FFu) + reinterpret_cast<C>(b & 0x00FF00FFu);
    rb = (rb | ((rb >> 8) * static_cast<uint16_t>(0xFF))) & static_cast<uint16_t>(0xFF);
    C ag = reinterpret_cast<C>((a >> 8) & 0x00FF00FFu) + reinterpret_cast<C>((b >> 8) & 0x00FF00FFu);
    ag = (ag | ((ag >> 8) * static_cast<uint16_t>(0xFF))) & static_cast<uint16_t>(0xFF);
    return reinterpret_cast<P>(rb) | (reinterpret_cast<P>(ag) << 8);
}

}  // namespace pixvec
