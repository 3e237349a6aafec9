// Anti-aliased vector drawing on a device context: paths of lines and arcs,
// pens of a width and ARGB colour, solid brushes, smoothing modes.
//
// Coverage is computed over the pixel area (4 x 4 samples per pixel when
// anti-aliased, the pixel centre otherwise). Colour channels are blended
// source-over; the destination alpha byte becomes
// a + (255 - a) * coverage * sourceAlpha, so fully covered opaque pixels end at 255.
#pragma once

#include <cstdint>
#include <vector>

#include "System.h"
#include "WinGdi.h"

using ARGB = uint32_t;  // 0xAARRGGBB

constexpr ARGB MakeColor(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
    return (ARGB(a) << 24) | (ARGB(r) << 16) | (ARGB(g) << 8) | ARGB(b);
}
constexpr ARGB MakeColor(uint8_t r, uint8_t g, uint8_t b) { return MakeColor(255, r, g, b); }
// A COLORREF ($00BBGGRR) with an alpha, as ARGB.
constexpr ARGB ColorRefToARGB(COLORREF c, uint8_t alpha = 255) {
    return MakeColor(alpha, GetRValue(c), GetGValue(c), GetBValue(c));
}

enum TStatus { Ok = 0, GenericError = 1, InvalidParameter = 2, OutOfMemory = 3, ObjectBusy = 4, NotImplemented = 6 };
using Status = TStatus;

enum TFillMode { FillModeAlternate = 0, FillModeWinding = 1 };
using FillMode = TFillMode;

enum TSmoothingMode {
    SmoothingModeInvalid = -1,
    SmoothingModeDefault = 0,
    SmoothingModeHighSpeed = 1,
    SmoothingModeHighQuality = 2,
    SmoothingModeNone = 3,
    SmoothingModeAntiAlias = 4,
};
using SmoothingMode = TSmoothingMode;

struct TGPPointF {
    float X = 0;
    float Y = 0;
};

class TGPPen {
public:
    explicit TGPPen(ARGB color, float width = 1.0f) : FColor(color), FWidth(width) {}
    Status SetWidth(float width);
    float GetWidth() const { return FWidth; }
    Status SetColor(ARGB color) { FColor = color; return Ok; }
    ARGB GetColor() const { return FColor; }

private:
    ARGB FColor;
    float FWidth;
};

class TGPSolidBrush {
public:
    explicit TGPSolidBrush(ARGB color) : FColor(color) {}
    Status SetColor(ARGB color) { FColor = color; return Ok; }
    ARGB GetColor() const { return FColor; }

private:
    ARGB FColor;
};

// A path: figures of connected lines and arcs. Consecutive pieces of one figure
// are joined by straight lines; CloseFigure ends the figure and joins its end to
// its start.
class TGPGraphicsPath {
public:
    explicit TGPGraphicsPath(FillMode fillMode = FillModeAlternate) : FFillMode(fillMode) {}
    Status AddLine(float x1, float y1, float x2, float y2);
    // The arc of the ellipse inscribed in (x, y, width, height), from startAngle
    // sweeping sweepAngle degrees, clockwise on the screen for positive sweeps
    // (0 degrees points to the right, 90 down).
    Status AddArc(float x, float y, float width, float height, float startAngle, float sweepAngle);
    Status AddRectangle(float x, float y, float width, float height);
    Status StartFigure();
    Status CloseFigure();
    Status Reset();
    FillMode GetFillMode() const { return FFillMode; }
    Status SetFillMode(FillMode mode) { FFillMode = mode; return Ok; }
    int GetPointCount() const;

    struct Figure {
        std::vector<TGPPointF> Points;
        bool Closed = false;
    };
    const std::vector<Figure>& Figures() const { return FFigures; }

private:
    void AddPoint(float x, float y);
    std::vector<Figure> FFigures;
    FillMode FFillMode;
    bool FStartNew = true;
};

// Drawing on a DC: its clip, viewport origin and surface apply.
class TGPGraphics {
public:
    explicit TGPGraphics(HDC hdc) : FDC(hdc) {}
    Status SetSmoothingMode(SmoothingMode mode);
    SmoothingMode GetSmoothingMode() const { return FSmoothing; }
    Status DrawPath(const TGPPen& pen, const TGPGraphicsPath& path);
    Status FillPath(const TGPSolidBrush& brush, const TGPGraphicsPath& path);
    Status DrawLine(const TGPPen& pen, float x1, float y1, float x2, float y2);
    Status FillRectangle(const TGPSolidBrush& brush, float x, float y, float width, float height);
    HDC GetHDC() const { return FDC; }

private:
    HDC FDC;
    SmoothingMode FSmoothing = SmoothingModeDefault;
};
