// Drawing routines of the panel kit: gradient fills in ten directions (banded
// 16.16 fixed-point interpolation on a thin strip or one quadrant, replicated by
// block transfers), the two replication routines, background pictures, and the
// painting of a control's parent behind it. Stateless; user-interface thread only.
#pragma once

#include "Graphics.h"
#include "WinGdi.h"

class TWinControl;

enum TGradientDirection : uint8_t {
    gdDiagonalUp,
    gdDiagonalDown,
    gdHorizontalEnd,
    gdHorizontalCenter,
    gdHorizontalBox,
    gdVerticalEnd,
    gdVerticalCenter,
    gdVerticalBox,
    gdSquareBox,
    gdBigSquareBox
};

// Fills Rect of Canvas; nothing is drawn for a zero width or height.
void DrawGradientRect(TCanvas* Canvas, const TRect& Rect, TGradientDirection Direction, TColor StartColor,
                      TColor StopColor, Byte Granularity);

// Bands along x (XSel not 0) or y in an 8-pixel strip at the origin. A selector of
// -1 runs StartColor (position 1) to StopColor (position Length); a selector m >= 0
// puts StopColor at m and StartColor at both ends. Colours are RGB.
void FillLinearBands(HDC DC, int XSel, int YSel, int Length, TColor StartColor, TColor StopColor, Byte Granularity);
// Rectangular rings in the top-left quadrant of a Width x Height box: StopColor at
// the centre (with a flat area InsetX by InsetY), StartColor at the corner.
void FillBoxQuadrant(HDC DC, int Width, int Height, int InsetX, int InsetY, TColor StartColor, TColor StopColor,
                     Byte Granularity);
// Polygon bands parallel to a diagonal: SignedWidth > 0 from StartColor at the
// bottom-left to StopColor at the top-right, else from StartColor at the top-left
// to StopColor at the bottom-right.
void FillDiagonalBands(HDC DC, int SignedWidth, int Height, TColor StartColor, TColor StopColor, Byte Granularity);

// Replicates the filled FilledWidth x FilledHeight block at (X, Y) over Width x
// Height, doubling the covered area with each copy.
void TileByDoubling(HDC DC, int X, int Y, int Width, int Height, int FilledWidth, int FilledHeight, DWORD Rop);
// Mirrors the top-left quadrant into the bottom-left, then the left half into the right.
void MirrorQuadrant(HDC DC, int X, int Y, int Width, int Height, DWORD Rop);

// Draws Graphic as the control's background on DC: stretched over the client area,
// or at (0, 0) over white unless Transparent.
void DrawBackgroundPicture(TWinControl* Control, TGraphic* Graphic, HDC DC, bool Stretch, bool Transparent);
// Paints the control's parent into DC, shifted so that the parent's painting lies
// behind the control.
void PaintParentBackground(TWinControl* Control, HDC DC, bool InvalidateParent);

// The picture step of DrawBackgroundPicture on a context whose client area is ClientRect.
void DrawBackgroundPictureOn(HDC DC, const TRect& ClientRect, TGraphic* Graphic, bool Stretch, bool Transparent);
