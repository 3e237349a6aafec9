/*
 * Resizes an image by first working out, once per destination column and once per destination row,
 * which source pixels count and with what weight. Contributions builds these tables from a kernel
 * and its radius; Stretch applies the column table to the source rows, keeps the result as floats,
 * then applies the row table to that. Values become bytes only at the very end, so rounding
 * happens once.
 */
#include "Resample.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

constexpr float kPi = 3.14159265358979f;

float Sinc(float x) {
    if (x == 0) return 1;
    x *= kPi;
    return std::sin(x) / x;
}

// Contributions of source pixels to one destination pixel.
struct Contrib {
    int first = 0;
    std::vector<float> weights;
};

// Shrinking 4 pixels to 2 with the triangle (support 1) gives fscale 0.5 and width 2. Pixel 0 has
// its centre at 0.5, so j runs from -1 to 2 with raw weights 0.25, 0.75, 0.75, 0.25, which divided
// by their sum 2 become 0.125, 0.375, 0.375, 0.125.
std::vector<Contrib> Contributions(int srcSize, int dstSize, TFilterProc filter, float support) {
    std::vector<Contrib> out(static_cast<size_t>(dstSize));
    double scale = double(dstSize) / srcSize;
    // Shrinking widens the kernel so that every source pixel contributes.
    double fscale = scale < 1 ? scale : 1.0;
    double width = support / fscale;
    for (int i = 0; i < dstSize; ++i) {
        double centre = (i + 0.5) / scale - 0.5;
        int left = int(std::ceil(centre - width));
        int right = int(std::floor(centre + width));
        Contrib& c = out[size_t(i)];
        // May be negative, and the run may pass the last pixel; Stretch clamps each index when it
        // reads.
        c.first = left;
        double sum = 0;
        for (int j = left; j <= right; ++j) {
            float w = filter(float((centre - j) * fscale));
            c.weights.push_back(w);
            sum += w;
        }
        if (std::fabs(sum) < 1e-9) {
            // A kernel that misses every sample centre: the nearest pixel.
            c.first = std::clamp(int(std::lround(centre)), 0, srcSize - 1);
            c.weights.assign(1, 1.0f);
            continue;
        }
        for (float& w : c.weights) w = float(w / sum);
    }
    return out;
}

// Kernels with negative lobes can overshoot, so 260.4 must become 255 here; a bare cast to a byte
// would wrap.
uint8_t Clamp255(float v) { return uint8_t(std::clamp(std::lround(v), 0L, 255L)); }

}  // namespace

// Open at one end so that a tie counts once: enlarging 2 pixels to 3 puts the middle centre at
// 0.5, and only pixel 0 gets weight.
float BoxFilter(float x) { return (x > -0.5f && x <= 0.5f) ? 1.0f : 0.0f; }

float TriangleFilter(float x) {
    x = std::fabs(x);
    return x < 1 ? 1 - x : 0;
}

// Cubic Hermite basis with zero slopes: 2|x|^3 - 3|x|^2 + 1.
float HermiteFilter(float x) {
    x = std::fabs(x);
    return x < 1 ? (2 * x - 3) * x * x + 1 : 0;
}

// Quadratic B-spline.
float BellFilter(float x) {
    x = std::fabs(x);
    // Both pieces give 0.5 at x = 0.5, so the curve has no step there.
    if (x < 0.5f) return 0.75f - x * x;
    if (x < 1.5f) {
        float t = x - 1.5f;
        return 0.5f * t * t;
    }
    return 0;
}

// Cubic B-spline.
float SplineFilter(float x) {
    x = std::fabs(x);
    if (x < 1) return (0.5f * x - 1) * x * x + 2.0f / 3.0f;
    if (x < 2) {
        float t = 2 - x;
        return t * t * t / 6.0f;
    }
    return 0;
}

float Lanczos3Filter(float x) {
    x = std::fabs(x);
    // The wider Sinc(x / 3) fades the inner one out, reaching zero at the cutoff of 3.
    return x < 3 ? Sinc(x) * Sinc(x / 3) : 0;
}

// Mitchell-Netravali cubic with B = C = 1/3.
float MitchellFilter(float x) {
    const float B = 1.0f / 3.0f, C = 1.0f / 3.0f;
    x = std::fabs(x);
    float x2 = x * x, x3 = x2 * x;
    if (x < 1)
        return ((12 - 9 * B - 6 * C) * x3 + (-18 + 12 * B + 6 * C) * x2 + (6 - 2 * B)) / 6;
    if (x < 2)
        return ((-B - 6 * C) * x3 + (6 * B + 30 * C) * x2 + (-12 * B - 48 * C) * x + (8 * B + 24 * C)) / 6;
    return 0;
}

// Pass Width as Stretch's Support together with its Filter; a smaller radius would cut the kernel
// off.
const TFilterRecord ResampleFilters[7] = {
    {"Box", BoxFilter, 0.5f},      {"Triangle", TriangleFilter, 1.0f}, {"Hermite", HermiteFilter, 1.0f},
    {"Bell", BellFilter, 1.5f},    {"B-Spline", SplineFilter, 2.0f},   {"Lanczos3", Lanczos3Filter, 3.0f},
    {"Mitchell", MitchellFilter, 2.0f},
};

void Stretch(const TBgraView& Src, const TBgraView& Dst, TFilterProc Filter, float Support) {
    if (!Src.Bits || !Dst.Bits || Src.Width <= 0 || Src.Height <= 0 || Dst.Width <= 0 || Dst.Height <= 0 || !Filter) return;
    // Written as a negation so that NaN is caught as well as zero and negative values.
    if (!(Support > 0)) Support = 0.5f;
    const int sw = Src.Width, sh = Src.Height, dw = Dst.Width, dh = Dst.Height;
    auto cx = Contributions(sw, dw, Filter, Support);
    auto cy = Contributions(sh, dh, Filter, Support);
    // Horizontal pass into a float image of dw x sh; edges repeat the border pixels.
    std::vector<float> mid(size_t(dw) * size_t(sh) * 4);
    // All source rows are resampled, at destination width, because the vertical pass picks its
    // rows from mid.
    for (int y = 0; y < sh; ++y) {
        const uint8_t* row = Src.Bits + size_t(y) * size_t(Src.Stride);
        float* out = &mid[size_t(y) * size_t(dw) * 4];
        for (int x = 0; x < dw; ++x) {
            const Contrib& c = cx[size_t(x)];
            float acc[4] = {0, 0, 0, 0};
            for (size_t k = 0; k < c.weights.size(); ++k) {
                int sx = std::clamp(c.first + int(k), 0, sw - 1);
                const uint8_t* p = row + size_t(sx) * 4;
                for (int ch = 0; ch < 4; ++ch) acc[ch] += p[ch] * c.weights[k];
            }
            for (int ch = 0; ch < 4; ++ch) out[x * 4 + ch] = acc[ch];
        }
    }
    // Vertical pass into the destination.
    for (int y = 0; y < dh; ++y) {
        const Contrib& c = cy[size_t(y)];
        uint8_t* out = Dst.Bits + size_t(y) * size_t(Dst.Stride);
        for (int x = 0; x < dw; ++x) {
            float acc[4] = {0, 0, 0, 0};
            for (size_t k = 0; k < c.weights.size(); ++k) {
                int sy = std::clamp(c.first + int(k), 0, sh - 1);
                const float* p = &mid[(size_t(sy) * size_t(dw) + size_t(x)) * 4];
                for (int ch = 0; ch < 4; ++ch) acc[ch] += p[ch] * c.weights[k];
            }
            for (int ch = 0; ch < 4; ++ch) out[x * 4 + ch] = Clamp255(acc[ch]);
        }
    }
}
