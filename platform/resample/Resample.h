// Filtered two-pass resize: every destination pixel is the weighted sum of
// the source pixels under the filter kernel, scaled to the destination pixel
// size when shrinking. Horizontal pass first into an intermediate image, then
// vertical. Weights are normalised per destination pixel, so a constant image
// stays constant; results are rounded and clamped to 0..255 per channel
// (alpha included).
#pragma once

#include <cstdint>

#include "System.h"

using TFilterProc = float (*)(float x);

// The filters, from their defining formulas, with their support radii.
float BoxFilter(float x);       // 0.5
float TriangleFilter(float x);  // 1.0
float HermiteFilter(float x);   // 1.0
float BellFilter(float x);      // 1.5
float SplineFilter(float x);    // 2.0, cubic B-spline
float Lanczos3Filter(float x);  // 3.0
float MitchellFilter(float x);  // 2.0, B = C = 1/3

struct TFilterRecord {
    const char* Name;
    TFilterProc Filter;
    float Width;
};
// In the order Box, Triangle, Hermite, Bell, B-Spline, Lanczos3, Mitchell.
extern const TFilterRecord ResampleFilters[7];

// A 32-bit BGRA image view, top-down rows of Stride bytes.
struct TBgraView {
    uint8_t* Bits = nullptr;
    int Width = 0;
    int Height = 0;
    int Stride = 0;
};

// Resamples all of Src into all of Dst. Either side empty: nothing happens.
// Src and Dst must not overlap. A class-library bitmap overload joins once
// TBitmap exists; it will make Dst pf32bit and call this one on the scan lines.
void Stretch(const TBgraView& Src, const TBgraView& Dst, TFilterProc Filter, float Support);
