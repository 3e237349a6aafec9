#include "Resample.h"

float BoxFilter(float) { return 0; }
float TriangleFilter(float) { return 0; }
float HermiteFilter(float) { return 0; }
float BellFilter(float) { return 0; }
float SplineFilter(float) { return 0; }
float Lanczos3Filter(float) { return 0; }
float MitchellFilter(float) { return 0; }
const TFilterRecord ResampleFilters[7] = {
    {"Box", BoxFilter, 0.5f},      {"Triangle", TriangleFilter, 1.0f}, {"Hermite", HermiteFilter, 1.0f},
    {"Bell", BellFilter, 1.5f},    {"B-Spline", SplineFilter, 2.0f},   {"Lanczos3", Lanczos3Filter, 3.0f},
    {"Mitchell", MitchellFilter, 2.0f},
};
void Stretch(const TBgraView&, const TBgraView&, TFilterProc, float) {}
