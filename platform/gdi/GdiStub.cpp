// Placeholder bodies; replaced by the real implementation.
#include "GdiInternal.h"
#include "Pictures.h"

// Defines the drawing, region, bitmap, text and picture entry points with bodies that ignore their
// arguments and keep no state. `return {}` value-initialises the result, so a handle comes back
// null, a BOOL comes back FALSE and a number comes back 0. Output pointers are not written, so
// whatever the caller had behind them stays there. The picture decoders throw EInvalidGraphic,
// while the encoders hand back an empty buffer or do nothing. GdiText.cpp defines its text
// functions and GdiGetFontFile with the same signatures, so linking both files into one program
// gives duplicate definitions.
HDC CreateCompatibleDC(HDC) { return {}; }
BOOL DeleteDC(HDC) { return {}; }
// 0 is the GDI failure value here, since a real saved state has a level of 1 or more. A caller
// must not pass it on to RestoreDC as a level.
int SaveDC(HDC) { return {}; }
BOOL RestoreDC(HDC, int) { return {}; }
HGDIOBJ SelectObject(HDC, HGDIOBJ) { return {}; }
HGDIOBJ GetCurrentObject(HDC, UINT) { return {}; }
// The capability reads as 0 whatever index is asked for, so a caller that divides by it, for
// example by dots per inch, has to check it first.
int GetDeviceCaps(HDC, int) { return {}; }
HWND WindowFromDC(HDC) { return {}; }
BOOL GdiFlush() { return {}; }
BOOL SetViewportOrgEx(HDC, int, int, POINT*) { return {}; }
BOOL GetViewportOrgEx(HDC, POINT*) { return {}; }
BOOL OffsetViewportOrgEx(HDC, int, int, POINT*) { return {}; }
BOOL SetWindowOrgEx(HDC, int, int, POINT*) { return {}; }
BOOL GetWindowOrgEx(HDC, POINT*) { return {}; }
BOOL LPtoDP(HDC, POINT*, int) { return {}; }
BOOL DPtoLP(HDC, POINT*, int) { return {}; }
BOOL SetBrushOrgEx(HDC, int, int, POINT*) { return {}; }
BOOL GetBrushOrgEx(HDC, POINT*) { return {}; }
// For the colour functions a zero COLORREF is RGB(0, 0, 0), plain black, and not CLR_INVALID. The
// result therefore looks like a valid previous colour and cannot be used to detect failure.
COLORREF SetTextColor(HDC, COLORREF) { return {}; }
COLORREF GetTextColor(HDC) { return {}; }
COLORREF SetBkColor(HDC, COLORREF) { return {}; }
COLORREF GetBkColor(HDC) { return {}; }
int SetBkMode(HDC, int) { return {}; }
int GetBkMode(HDC) { return {}; }
int SetROP2(HDC, int) { return {}; }
int GetROP2(HDC) { return {}; }
int SetStretchBltMode(HDC, int) { return {}; }
int GetStretchBltMode(HDC) { return {}; }
int SetPolyFillMode(HDC, int) { return {}; }
int GetPolyFillMode(HDC) { return {}; }
COLORREF SetDCBrushColor(HDC, COLORREF) { return {}; }
COLORREF SetDCPenColor(HDC, COLORREF) { return {}; }
// For calls that return a region type, 0 is ERROR, which differs from NULLREGION (1). A caller
// that tests for an empty clip with NULLREGION does not match this value.
int SelectClipRgn(HDC, HRGN) { return {}; }
int ExtSelectClipRgn(HDC, HRGN, int) { return {}; }
int IntersectClipRect(HDC, int, int, int, int) { return {}; }
int ExcludeClipRect(HDC, int, int, int, int) { return {}; }
int OffsetClipRgn(HDC, int, int) { return {}; }
int GetClipBox(HDC, RECT*) { return {}; }
// In GDI a 0 from this call means that no clip region is set, while -1 is the error. The region
// passed in keeps its old shape.
int GetClipRgn(HDC, HRGN) { return {}; }
BOOL PtVisible(HDC, int, int) { return {}; }
BOOL RectVisible(HDC, const RECT*) { return {}; }
BOOL DeleteObject(HGDIOBJ) { return {}; }
HGDIOBJ GetStockObject(int) { return {}; }
int GetObject(HGDIOBJ, int, LPVOID) { return {}; }
UINT GetObjectType(HGDIOBJ) { return {}; }
HBITMAP CreateCompatibleBitmap(HDC, int, int) { return {}; }
HBITMAP CreateBitmap(int, int, UINT, UINT, const void*) { return {}; }
// The bits pointer behind the void** is not assigned, so a caller has to test the returned handle
// before it touches the pixels.
HBITMAP CreateDIBSection(HDC, const BITMAPINFO*, UINT, void**, HANDLE, DWORD) { return {}; }
int GetDIBits(HDC, HBITMAP, UINT, UINT, LPVOID, BITMAPINFO*, UINT) { return {}; }
int SetDIBits(HDC, HBITMAP, UINT, UINT, const void*, const BITMAPINFO*, UINT) { return {}; }
int StretchDIBits(HDC, int, int, int, int, int, int, int, int, const void*, const BITMAPINFO*, UINT, DWORD) { return {}; }
HPEN CreatePen(int, int, COLORREF) { return {}; }
HPEN CreatePenIndirect(const LOGPEN*) { return {}; }
HBRUSH CreateSolidBrush(COLORREF) { return {}; }
HBRUSH CreateHatchBrush(int, COLORREF) { return {}; }
HBRUSH CreatePatternBrush(HBITMAP) { return {}; }
HBRUSH CreateBrushIndirect(const LOGBRUSH*) { return {}; }
HFONT CreateFontIndirect(const LOGFONT*) { return {}; }
HFONT CreateFont(int, int, int, int, int, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, DWORD, const char*) { return {}; }
COLORREF GetSysColor(int) { return {}; }
HBRUSH GetSysColorBrush(int) { return {}; }
HRGN CreateRectRgn(int, int, int, int) { return {}; }
HRGN CreateRectRgnIndirect(const RECT*) { return {}; }
HRGN CreateRoundRectRgn(int, int, int, int, int, int) { return {}; }
HRGN CreateEllipticRgn(int, int, int, int) { return {}; }
HRGN CreateEllipticRgnIndirect(const RECT*) { return {}; }
HRGN CreatePolygonRgn(const POINT*, int, int) { return {}; }
HRGN CreatePolyPolygonRgn(const POINT*, const INT*, int, int) { return {}; }
// The destination region is left as it was and the result is ERROR (0), so later use of the
// destination sees its earlier shape.
int CombineRgn(HRGN, HRGN, HRGN, int) { return {}; }
int OffsetRgn(HRGN, int, int) { return {}; }
int GetRgnBox(HRGN, RECT*) { return {}; }
BOOL PtInRegion(HRGN, int, int) { return {}; }
BOOL RectInRegion(HRGN, const RECT*) { return {}; }
BOOL EqualRgn(HRGN, HRGN) { return {}; }
BOOL SetRectRgn(HRGN, int, int, int, int) { return {}; }
BOOL FillRgn(HDC, HRGN, HBRUSH) { return {}; }
BOOL FrameRgn(HDC, HRGN, HBRUSH, int, int) { return {}; }
BOOL PaintRgn(HDC, HRGN) { return {}; }
BOOL InvertRgn(HDC, HRGN) { return {}; }
int FillRect(HDC, const RECT*, HBRUSH) { return {}; }
int FrameRect(HDC, const RECT*, HBRUSH) { return {}; }
BOOL InvertRect(HDC, const RECT*) { return {}; }
BOOL Rectangle(HDC, int, int, int, int) { return {}; }
BOOL RoundRect(HDC, int, int, int, int, int, int) { return {}; }
BOOL Ellipse(HDC, int, int, int, int) { return {}; }
BOOL Polygon(HDC, const POINT*, int) { return {}; }
BOOL Polyline(HDC, const POINT*, int) { return {}; }
BOOL PolyPolygon(HDC, const POINT*, const INT*, int) { return {}; }
BOOL MoveToEx(HDC, int, int, POINT*) { return {}; }
BOOL LineTo(HDC, int, int) { return {}; }
BOOL GetCurrentPositionEx(HDC, POINT*) { return {}; }
COLORREF SetPixel(HDC, int, int, COLORREF) { return {}; }
BOOL SetPixelV(HDC, int, int, COLORREF) { return {}; }
// The 0 returned is indistinguishable from a black pixel, as GDI reports failure with CLR_INVALID.
COLORREF GetPixel(HDC, int, int) { return {}; }
BOOL DrawEdge(HDC, RECT*, UINT, UINT) { return {}; }
BOOL DrawFocusRect(HDC, const RECT*) { return {}; }
BOOL PatBlt(HDC, int, int, int, int, DWORD) { return {}; }
BOOL BitBlt(HDC, int, int, int, int, HDC, int, int, DWORD) { return {}; }
BOOL StretchBlt(HDC, int, int, int, int, HDC, int, int, int, int, DWORD) { return {}; }
BOOL AlphaBlend(HDC, int, int, int, int, HDC, int, int, int, int, BLENDFUNCTION) { return {}; }
BOOL TransparentBlt(HDC, int, int, int, int, HDC, int, int, int, int, UINT) { return {}; }
BOOL GradientFill(HDC, TRIVERTEX*, ULONG, void*, ULONG, ULONG) { return {}; }
// 0 equals TA_LEFT | TA_TOP, a valid alignment. Saving this value and setting it again later
// selects the default alignment.
UINT SetTextAlign(HDC, UINT) { return {}; }
UINT GetTextAlign(HDC) { return {}; }
int SetTextCharacterExtra(HDC, int) { return {}; }
int GetTextCharacterExtra(HDC) { return {}; }
// The structure is not filled, so a TEXTMETRIC declared without an initialiser stays
// indeterminate. The FALSE result has to be checked before a field is read.
BOOL GetTextMetrics(HDC, TEXTMETRIC*) { return {}; }
BOOL GetTextExtentPoint32(HDC, const char*, int, SIZE*) { return {}; }
BOOL GetTextExtentExPoint(HDC, const char*, int, int, INT*, INT*, SIZE*) { return {}; }
int GetTextFace(HDC, int, char*) { return {}; }
BOOL TextOut(HDC, int, int, const char*, int) { return {}; }
BOOL ExtTextOut(HDC, int, int, UINT, const RECT*, const char*, UINT, const INT*) { return {}; }
int DrawText(HDC, const char*, int, RECT*, UINT) { return {}; }
HDC GdiCreateSurfaceDC(uint8_t*, int, int, int, POINT, HRGN, HWND) { return {}; }
BOOL GdiSetSurfaceDC(HDC, uint8_t*, int, int, int, POINT, HRGN) { return {}; }
BOOL GdiSetSurfaceDCVisRgn(HDC, HRGN) { return {}; }
BOOL GdiGetDCSurface(HDC, GdiSurfaceView*, POINT*) { return {}; }
BOOL GdiGetBitmapSurface(HBITMAP, GdiSurfaceView*) { return {}; }
HBITMAP GdiGetDCBitmap(HDC) { return {}; }
// The vector is neither cleared nor filled, so rectangles from an earlier call would still be in
// it after FALSE.
BOOL GdiGetRegionRects(HRGN, std::vector<RECT>*) { return {}; }
BOOL GdiGetFontFile(HFONT, String*, String*) { return {}; }
// The enumerator is spelled out because `{}` would give whichever enumerator has the value zero.
// The bytes are not looked at, so null data is accepted.
TPictureFormat SniffPictureFormat(const void*, size_t) { return TPictureFormat::Unknown; }
// Throwing leaves the function without a TRasterImage, so a caller cannot mistake an empty image
// for a decoded one. Callers of the decoders need a handler for EInvalidGraphic.
TRasterImage DecodePng(const void*, size_t) { throw EInvalidGraphic("not yet"); }
TRasterImage DecodeJpeg(const void*, size_t) { throw EInvalidGraphic("not yet"); }
TRasterImage DecodeBmp(const void*, size_t) { throw EInvalidGraphic("not yet"); }
TRasterImage DecodePicture(const void*, size_t) { throw EInvalidGraphic("not yet"); }
TRasterImage DecodePngFile(const String&) { throw EInvalidGraphic("not yet"); }
TRasterImage DecodeJpegFile(const String&) { throw EInvalidGraphic("not yet"); }
TRasterImage DecodeBmpFile(const String&) { throw EInvalidGraphic("not yet"); }
TRasterImage DecodePictureFile(const String&) { throw EInvalidGraphic("not yet"); }
// An empty vector is the sole sign that nothing was encoded, since no exception is thrown. Check
// for it before writing the bytes out.
std::vector<uint8_t> EncodePng(const TRasterImage&) { return {}; }
std::vector<uint8_t> EncodePng(const uint8_t*, int, int, int, bool) { return {}; }
// No file is created or changed, and the void result gives the caller no sign of that.
void EncodePngFile(const TRasterImage&, const String&) {}
