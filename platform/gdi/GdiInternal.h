// Internal interface between the graphics layer and the window system.
//
// The window manager owns the pixel surfaces of top-level windows and hands
// out DCs over them (GetDC, GetWindowDC, BeginPaint):
//
//   HDC dc = GdiCreateSurfaceDC(pixels, width, height, stride, origin, visRgn, hwnd);
//   ... drawing through WinGdi.h ...
//   DeleteDC(dc);            // or ReleaseDC in the window manager, which calls DeleteDC
//
// - pixels: 32-bit BGRA, top-down, `stride` bytes per row; the memory stays the
//   caller's and must outlive the DC (GdiSetSurfaceDC re-points a DC after the
//   surface was reallocated, e.g. for a class DC of a resized window).
// - origin: the surface pixel that is the DC's device point (0, 0) (the client
//   or window origin of a child inside its top-level surface).
// - visRgn: the system clip, in SURFACE coordinates (0 = the whole surface);
//   it is copied. Application clipping (SelectClipRgn, IntersectClipRect) is
//   applied inside it and SelectClipRgn(dc, 0) never widens it.
// - hwnd: what WindowFromDC answers for the DC (0 for none).
//
// Memory DCs (CreateCompatibleDC) answer WindowFromDC with 0.
#pragma once

#include <vector>

#include "System.h"
#include "WinGdi.h"

// A view of the pixels behind a DC or bitmap. Valid while the object lives and,
// for a DC, while the same bitmap stays selected.
struct GdiSurfaceView {
    uint8_t* Bits = nullptr;  // first byte of row 0
    int Width = 0;
    int Height = 0;
    int Stride = 0;           // bytes per row
    bool Monochrome = false;  // a 1-bit bitmap: pixels are 0x00000000 or 0x00FFFFFF
};

HDC GdiCreateSurfaceDC(uint8_t* pixels, int width, int height, int stride, POINT origin, HRGN visRgn, HWND hwnd);
// Re-points a surface DC; fails (FALSE) for memory DCs. State (objects, colours) is kept,
// the application clip and the viewport origin are reset.
BOOL GdiSetSurfaceDC(HDC hdc, uint8_t* pixels, int width, int height, int stride, POINT origin, HRGN visRgn);
// Replaces only the system clip of a surface DC (surface coordinates; 0 = whole surface).
BOOL GdiSetSurfaceDCVisRgn(HDC hdc, HRGN visRgn);

// True when anything may have drawn through a DC since the last call (or since it was
// made), and clears that: every drawing call counts, reading it as a source does not.
// Once its pixels were handed out (GdiGetDCSurface) it stays true.
BOOL GdiTakeSurfaceDCDrawn(HDC hdc);

// The surface a DC draws into (a memory DC: its selected bitmap) and the surface
// pixel of its device origin.
BOOL GdiGetDCSurface(HDC hdc, GdiSurfaceView* view, POINT* origin);
BOOL GdiGetBitmapSurface(HBITMAP bmp, GdiSurfaceView* view);
// The bitmap selected into a memory DC (0 for surface DCs).
HBITMAP GdiGetDCBitmap(HDC hdc);

// The rectangles of a region, y-x banded (sorted by top, then left; no overlaps).
BOOL GdiGetRegionRects(HRGN rgn, std::vector<RECT>* rects);

// The font file and family a font handle resolved to (fontconfig's match after
// the family mapping), for diagnostics and tests.
BOOL GdiGetFontFile(HFONT font, String* file, String* family);
