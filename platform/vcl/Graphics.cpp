/*
 * Wraps GDI drawing: fonts, pens and brushes build their handles on first use and drop them when a
 * property that shapes the handle changes, and a canvas selects them into its context just before
 * it draws. Bitmaps hold their pixels in a 32-bit surface, with a second, packed copy of the rows
 * for 24-bit and 1-bit access; one flag says which copy is newer, and it must be synchronised
 * before the other is used. A bitmap's canvas does this in Changing, which therefore has to run
 * before drawing. Pictures own one graphic, pick its class by file extension when loading, and
 * pass its change events on.
 */
#include "Graphics.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>

#include "GdiInternal.h"
#include "Jpeg.h"
#include "Owned.h"
#include "Pictures.h"
#include "WinGdi.h"

// A negative value names a system colour, with its index in the low byte: 0x80000005 is negative
// as an int and becomes GetSysColor(5). Other values pass through unchanged.
TColor ColorToRGB(TColor Color) {
    if (Color < 0) return static_cast<TColor>(GetSysColor(Color & 0xFF));
    return Color;
}

namespace {

// Windows' MulDiv: the product in 64 bits, rounded half away from zero.
int MulDivRound(int a, int b, int c) {
    // Division by zero yields -1, as the Windows function does.
    if (c == 0) return -1;
    int64_t p = int64_t(a) * b;
    // Half the divisor is added to the magnitude before dividing and the sign is put back
    // afterwards. For (-11, 72, 96) the product is -792, (792 + 48) / 96 is 8, and the result is
    // -8.
    int64_t q = (p >= 0) == (c > 0) ? (std::abs(p) + std::abs(int64_t(c)) / 2) / std::abs(int64_t(c))
                                    : -((std::abs(p) + std::abs(int64_t(c)) / 2) / std::abs(int64_t(c)));
    return static_cast<int>(q);
}

// Resolves system colours first, then clears the top byte so that GDI gets plain red, green and
// blue.
COLORREF ToColorRef(TColor c) { return static_cast<COLORREF>(ColorToRGB(c)) & 0x00FFFFFFu; }

}  // namespace

// ---------------------------------------------------------------------------
TGraphicsObject::~TGraphicsObject() { DropHandle(); }

// Ends the life of the cached handle; the next GetHandle of the derived class builds a new one
// from the fields.
void TGraphicsObject::DropHandle() {
    // The canvas must put its former object back first, because a GDI object may not be deleted
    // while it is selected into a context.
    if (FSelectedIn) FSelectedIn->Deselect(this);
    if (FHandle && FOwnsHandle) DeleteObject(FHandle);
    FHandle = 0;
    // Resets the flag for the next handle even if the one just dropped was not owned.
    FOwnsHandle = true;
}

// The handle goes before the event is raised, so a listener that asks for it gets one built from
// the new values.
void TGraphicsObject::Changed() {
    DropHandle();
    OnChange(this);
}

// ---------------------------------------------------------------------------
TFont::TFont() = default;

// Copies the properties but not the handle, so each font creates and deletes its own. Assigning a
// font to itself returns early and keeps its handle; a source of another class is left to the base
// class.
void TFont::Assign(TPersistent* Source) {
    if (auto* f = dynamic_cast<TFont*>(Source)) {
        if (f == this) return;
        FName = f->FName;
        FHeight = f->FHeight;
        FColor = f->FColor;
        FStyle = f->FStyle;
        FCharset = f->FCharset;
        FPitch = f->FPitch;
        FOrientation = f->FOrientation;
        FQuality = f->FQuality;
        Changed();
        return;
    }
    TPersistent::Assign(Source);
}

HFONT TFont::GetHandle() {
    if (!FHandle) {
        LOGFONT lf{};
        // GDI reads a negative height as character height and a positive one as cell height, so
        // the sign matters.
        lf.lfHeight = FHeight;
        // Both angles get the same value, so the glyphs turn together with the baseline.
        lf.lfEscapement = FOrientation;
        lf.lfOrientation = FOrientation;
        lf.lfWeight = FStyle.Contains(fsBold) ? FW_BOLD : FW_NORMAL;
        lf.lfItalic = FStyle.Contains(fsItalic);
        lf.lfUnderline = FStyle.Contains(fsUnderline);
        lf.lfStrikeOut = FStyle.Contains(fsStrikeOut);
        lf.lfCharSet = FCharset;
        lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
        lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
        // Indexed by FQuality, so the order here must follow the enumeration.
        static const BYTE qualities[] = {DEFAULT_QUALITY, 1, 2, NONANTIALIASED_QUALITY, ANTIALIASED_QUALITY,
                                         CLEARTYPE_QUALITY};
        lf.lfQuality = qualities[FQuality];
        lf.lfPitchAndFamily = FPitch == fpVariable ? VARIABLE_PITCH : FPitch == fpFixed ? FIXED_PITCH : DEFAULT_PITCH;
        // Cut at a character boundary so that the face name stays valid UTF-8.
        size_t n = std::min(FName.size(), size_t(LF_FACESIZE - 1));
        while (n > 0 && n < FName.size() && (static_cast<unsigned char>(FName[n]) & 0xC0) == 0x80) --n;
        // The structure starts zeroed and n is at most LF_FACESIZE - 1, which leaves the
        // terminating zero in place.
        std::memcpy(lf.lfFaceName, FName.data(), n);
        FHandle = CreateFontIndirect(&lf);
        FOwnsHandle = true;
    }
    return FHandle;
}

// Adopts a handle made elsewhere: the font owns it from here on and reads its own properties back
// from it. With a null handle the properties stay as they are, and the next GetHandle builds a
// font from them.
void TFont::SetHandle(HFONT Value) {
    if (Value == FHandle) return;
    DropHandle();
    FHandle = Value;
    FOwnsHandle = true;
    LOGFONT lf{};
    if (Value && GetObject(Value, sizeof lf, &lf) > 0) {
        FHeight = lf.lfHeight;
        // Forces a terminator before the array is read as a C string.
        lf.lfFaceName[LF_FACESIZE - 1] = 0;
        FName = lf.lfFaceName;
        TFontStyles st;
        // Weights collapse to two states: 700 and above count as bold, while 600 reads back as not
        // bold.
        if (lf.lfWeight >= FW_BOLD) st.Include(fsBold);
        if (lf.lfItalic) st.Include(fsItalic);
        if (lf.lfUnderline) st.Include(fsUnderline);
        if (lf.lfStrikeOut) st.Include(fsStrikeOut);
        FStyle = st;
        FCharset = lf.lfCharSet;
        // The low two bits hold the pitch; the bits above them hold the font family.
        BYTE pitch = lf.lfPitchAndFamily & 3;
        FPitch = pitch == VARIABLE_PITCH ? fpVariable : pitch == FIXED_PITCH ? fpFixed : fpDefault;
        FOrientation = lf.lfOrientation;
    }
    // Raises the event directly, since Changed would drop the handle that was just adopted.
    OnChange(this);
}

// An empty name is ignored, so the font keeps the one it has.
void TFont::SetName(const String& Value) {
    if (Value.empty() || Value == FName) return;
    FName = Value;
    Changed();
}

// Converts height to points at a fixed 96 dots per inch. A height of -11 gives 8 points; a
// positive height gives a negative size.
int TFont::GetSize() const { return -MulDivRound(FHeight, 72, 96); }

// The inverse of GetSize: 8 points is 768 / 72, rounded to 11 and stored as -11. Going through
// SetHeight keeps the handle when the rounded height is the same.
void TFont::SetSize(int Value) { SetHeight(-MulDivRound(Value, 96, 72)); }

void TFont::SetHeight(int Value) {
    if (Value == FHeight) return;
    FHeight = Value;
    Changed();
}

void TFont::SetColor(TColor Value) {
    if (Value == FColor) return;
    FColor = Value;
    // Colour is not part of the font handle. SelectObjects passes it to the context before each
    // drawing call, so the handle can stay.
    OnChange(this);
}

void TFont::SetStyle(TFontStyles Value) {
    if (Value == FStyle) return;
    FStyle = Value;
    Changed();
}

void TFont::SetCharset(TFontCharset Value) {
    if (Value == FCharset) return;
    FCharset = Value;
    Changed();
}

void TFont::SetPitch(TFontPitch Value) {
    if (Value == FPitch) return;
    FPitch = Value;
    Changed();
}

void TFont::SetOrientation(int Value) {
    if (Value == FOrientation) return;
    FOrientation = Value;
    Changed();
}

void TFont::SetQuality(TFontQuality Value) {
    if (Value == FQuality) return;
    FQuality = Value;
    Changed();
}

// ---------------------------------------------------------------------------
void TPen::Assign(TPersistent* Source) {
    if (auto* p = dynamic_cast<TPen*>(Source)) {
        if (p == this) return;
        FColor = p->FColor;
        FWidth = p->FWidth;
        FStyle = p->FStyle;
        FMode = p->FMode;
        // One call after the whole copy means one event, and the new colour, width and style reach
        // the next handle together.
        Changed();
        return;
    }
    TPersistent::Assign(Source);
}

HPEN TPen::GetHandle() {
    if (!FHandle) {
        // Indexed by FStyle, so the order must follow the pen style enumeration.
        static const int styles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL, PS_INSIDEFRAME};
        FHandle = CreatePen(styles[FStyle], FWidth, ToColorRef(FColor));
        FOwnsHandle = true;
    }
    return FHandle;
}

void TPen::SetColor(TColor Value) {
    if (Value == FColor) return;
    FColor = Value;
    Changed();
}

void TPen::SetWidth(int Value) {
    // Clamped before the comparison, so setting -3 on a pen of width 0 changes nothing and raises
    // no event.
    if (Value < 0) Value = 0;
    if (Value == FWidth) return;
    FWidth = Value;
    Changed();
}

void TPen::SetStyle(TPenStyle Value) {
    if (Value == FStyle) return;
    FStyle = Value;
    Changed();
}

void TPen::SetMode(TPenMode Value) {
    if (Value == FMode) return;
    FMode = Value;
    OnChange(this);  // a mix mode of the context, not of the pen object
}

// ---------------------------------------------------------------------------
TBrush::~TBrush() = default;

void TBrush::Assign(TPersistent* Source) {
    if (auto* b = dynamic_cast<TBrush*>(Source)) {
        if (b == this) return;
        FColor = b->FColor;
        FStyle = b->FStyle;
        // Copies the pointer and not the pixels, so both brushes then refer to the same bitmap.
        FBitmap = b->FBitmap;
        Changed();
        return;
    }
    TPersistent::Assign(Source);
}

// A bitmap with pixels wins over the style, and the style wins over the colour: a clear brush
// ignores FColor, while solid and hatched brushes use it.
HBRUSH TBrush::GetHandle() {
    if (!FHandle) {
        if (FBitmap && !FBitmap->GetEmpty()) {
            // Asking the bitmap for its handle also makes its canvas give up its context, so the
            // handle is not selected anywhere at this point.
            FHandle = CreatePatternBrush(FBitmap->GetHandle());
        } else if (FStyle == bsSolid) {
            FHandle = CreateSolidBrush(ToColorRef(FColor));
        } else if (FStyle == bsClear) {
            LOGBRUSH lb{};
            lb.lbStyle = BS_NULL;
            FHandle = CreateBrushIndirect(&lb);
        } else {
            // Indexed by FStyle. The first two entries only keep the positions aligned, because
            // solid and clear brushes are handled above.
            static const int hatches[] = {0, 0, HS_HORIZONTAL, HS_VERTICAL, HS_FDIAGONAL, HS_BDIAGONAL, HS_CROSS,
                                          HS_DIAGCROSS};
            FHandle = CreateHatchBrush(hatches[FStyle], ToColorRef(FColor));
        }
        FOwnsHandle = true;
    }
    return FHandle;
}

void TBrush::SetColor(TColor Value) {
    // A clear brush goes on even when the colour is unchanged, since setting a colour also turns
    // it solid.
    if (Value == FColor && FStyle != bsClear) return;
    FColor = Value;
    if (FStyle == bsClear) FStyle = bsSolid;
    Changed();
}

void TBrush::SetStyle(TBrushStyle Value) {
    if (Value == FStyle) return;
    FStyle = Value;
    Changed();
}

void TBrush::SetBitmap(TBitmap* Value) {
    if (Value == FBitmap) return;
    FBitmap = Value;
    Changed();
}

// ---------------------------------------------------------------------------
TCanvas::TCanvas() : FFont(New<TFont>()), FPen(New<TPen>()), FBrush(New<TBrush>()) {}

// The objects are deselected before they are freed. Otherwise their destructors would call
// Deselect on a canvas that is already being torn down.
TCanvas::~TCanvas() {
    DeselectHandles();
    FFont->Free();
    FPen->Free();
    FBrush->Free();
}

// The old context gets its original objects back before it is replaced. It is not deleted here;
// its lifetime remains the business of whoever made it.
void TCanvas::SetHandle(HDC Value) {
    if (Value == FHandle) return;
    DeselectHandles();
    FHandle = Value;
}

// Puts the context's original object back in place of Obj. DropHandle calls it for a single object
// whose handle is about to go, and DeselectHandles calls it for those that are still selected.
void TCanvas::Deselect(TGraphicsObject* Obj) {
    Obj->FSelectedIn = nullptr;
    if (!FHandle) {
        // Without a context nothing can be selected, so the flags are cleared and the next drawing
        // call selects everything anew.
        FFontSelected = FPenSelected = FBrushSelected = false;
        return;
    }
    if (Obj == FFont && FFontSelected) {
        // A stock object stands in when no original was recorded, so that the context lets go of
        // the font in either case.
        SelectObject(FHandle, FOldFont ? FOldFont : GetStockObject(SYSTEM_FONT));
        FFontSelected = false;
    } else if (Obj == FPen && FPenSelected) {
        SelectObject(FHandle, FOldPen ? FOldPen : GetStockObject(BLACK_PEN));
        FPenSelected = false;
    } else if (Obj == FBrush && FBrushSelected) {
        SelectObject(FHandle, FOldBrush ? FOldBrush : GetStockObject(HOLLOW_BRUSH));
        FBrushSelected = false;
    }
}

void TCanvas::DeselectHandles() {
    if (FFontSelected) Deselect(FFont);
    if (FPenSelected) Deselect(FPen);
    if (FBrushSelected) Deselect(FBrush);
    // The remembered originals belong to the context being left and must not be selected into the
    // next one.
    FOldFont = FOldPen = FOldBrush = 0;
}

// Brings the context up to date before drawing. The flags spare repeated selection: after a change
// to the pen, for example, only the pen's flag is clear and only the pen is selected again.
void TCanvas::SelectObjects() {
    // Indexed by the pen mode, so the order must follow that enumeration.
    static const int mixes[] = {R2_BLACK,       R2_WHITE,     R2_NOP,        R2_NOT,         R2_COPYPEN,  R2_NOTCOPYPEN,
                                R2_MERGEPENNOT, R2_MASKPENNOT, R2_MERGENOTPEN, R2_MASKNOTPEN, R2_MERGEPEN, R2_NOTMERGEPEN,
                                R2_MASKPEN,     R2_NOTMASKPEN, R2_XORPEN,     R2_NOTXORPEN};
    if (!FFontSelected) {
        HGDIOBJ old = SelectObject(FHandle, FFont->GetHandle());
        // Records the object the context came with. It is kept across later reselections so that
        // Deselect can restore it.
        if (!FOldFont) FOldFont = old;
        FFontSelected = true;
        // The back pointer lets the font find this canvas when its handle is dropped.
        FFont->FSelectedIn = this;
    }
    // Set on each call and not guarded by the flag, because a new font colour keeps the handle and
    // leaves the font selected.
    SetTextColor(FHandle, ToColorRef(FFont->GetColor()));
    if (!FPenSelected) {
        HGDIOBJ old = SelectObject(FHandle, FPen->GetHandle());
        if (!FOldPen) FOldPen = old;
        FPenSelected = true;
        FPen->FSelectedIn = this;
    }
    // The mix mode lives in the context, so it too is set again each time.
    SetROP2(FHandle, mixes[FPen->GetMode()]);
    if (!FBrushSelected) {
        HGDIOBJ old = SelectObject(FHandle, FBrush->GetHandle());
        if (!FOldBrush) FOldBrush = old;
        FBrushSelected = true;
        FBrush->FSelectedIn = this;
    }
    // A solid brush also supplies the background behind text and the gaps of broken lines; a clear
    // or hatched brush leaves them transparent.
    if (FBrush->GetStyle() == bsSolid) {
        SetBkColor(FHandle, ToColorRef(FBrush->GetColor()));
        SetBkMode(FHandle, OPAQUE);
    } else {
        // Hatches are drawn over a transparent background; the inverted colour keeps a
        // hatch visible where the background colour would equal it.
        SetBkColor(FHandle, ~ToColorRef(FBrush->GetColor()) & 0x00FFFFFFu);
        SetBkMode(FHandle, TRANSPARENT);
    }
}

// Each drawing method gets its context here. A derived canvas can create one on demand in
// CreateHandle; if there is still none afterwards, drawing raises EInvalidOperation.
HDC TCanvas::RequireDC() {
    if (!FHandle) {
        CreateHandle();
        if (!FHandle) throw EInvalidOperation("Canvas does not allow drawing");
    }
    SelectObjects();
    return FHandle;
}

// The caller may draw with the returned handle, so Changing runs first. Changed is not raised
// here, so such drawing sends no change event of its own.
HDC TCanvas::GetHandle() {
    Changing();
    return RequireDC();
}

void TCanvas::Changing() { OnChanging(this); }

void TCanvas::Changed() { OnChange(this); }

TPoint TCanvas::GetPenPos() {
    POINT p{};
    // Reads a position and touches no pixels, so neither Changing nor Changed is called.
    GetCurrentPositionEx(RequireDC(), &p);
    return p;
}

TRect TCanvas::GetClipRect() {
    RECT r{};
    GetClipBox(RequireDC(), &r);
    return r;
}

TColor TCanvas::GetPixels(int X, int Y) {
    // Needed although this is a read: on a bitmap's canvas it writes pending packed rows back, so
    // the pixel read is the current one.
    Changing();
    return static_cast<TColor>(GetPixel(RequireDC(), X, Y));
}

void TCanvas::SetPixels(int X, int Y, TColor Value) {
    Changing();
    SetPixel(RequireDC(), X, Y, ToColorRef(Value));
    Changed();
}

void TCanvas::MoveTo(int X, int Y) {
    // Moving the pen alters no pixels, hence no events. TextOut relies on this method as well.
    MoveToEx(RequireDC(), X, Y, nullptr);
}

void TCanvas::LineTo(int X, int Y) {
    Changing();
    ::LineTo(RequireDC(), X, Y);
    Changed();
}

void TCanvas::FillRect(const TRect& Rect) {
    Changing();
    // RequireDC selects the brush, which creates its handle if needed; the GetHandle call below
    // then returns that same cached handle.
    HDC dc = RequireDC();
    ::FillRect(dc, &Rect, FBrush->GetHandle());
    Changed();
}

void TCanvas::FrameRect(const TRect& Rect) {
    Changing();
    // The frame is drawn with the brush; the pen's colour and width play no part.
    HDC dc = RequireDC();
    ::FrameRect(dc, &Rect, FBrush->GetHandle());
    Changed();
}

void TCanvas::Rectangle(int X1, int Y1, int X2, int Y2) {
    // The pen draws the outline and the brush fills the inside. As in GDI, the right and bottom
    // edges lie just outside the figure.
    Changing();
    ::Rectangle(RequireDC(), X1, Y1, X2, Y2);
    Changed();
}

void TCanvas::RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3) {
    Changing();
    ::RoundRect(RequireDC(), X1, Y1, X2, Y2, X3, Y3);
    Changed();
}

void TCanvas::Ellipse(int X1, int Y1, int X2, int Y2) {
    Changing();
    ::Ellipse(RequireDC(), X1, Y1, X2, Y2);
    Changed();
}

void TCanvas::Polygon(const TPoint* Points, int Count) {
    // Checked before Changing, so a call with no points raises no events.
    if (!Points || Count <= 0) return;
    Changing();
    ::Polygon(RequireDC(), Points, Count);
    Changed();
}

void TCanvas::Polyline(const TPoint* Points, int Count) {
    if (!Points || Count <= 0) return;
    Changing();
    ::Polyline(RequireDC(), Points, Count);
    Changed();
}

// Draws at the graphic's own size, with the top left corner at X, Y. A null or empty graphic is
// skipped without events.
void TCanvas::Draw(int X, int Y, TGraphic* Graphic) {
    if (!Graphic || Graphic->GetEmpty()) return;
    Changing();
    HDC dc = RequireDC();
    // Replaces the inverted background colour that SelectObjects sets for a clear or hatched
    // brush. A later GetHandle on this canvas runs SelectObjects and sets it again.
    SetBkColor(dc, ToColorRef(FBrush->GetColor()));
    Graphic->Draw(this, Rect(X, Y, X + Graphic->GetWidth(), Y + Graphic->GetHeight()));
    Changed();
}

void TCanvas::StretchDraw(const TRect& R, TGraphic* Graphic) {
    if (!Graphic || Graphic->GetEmpty()) return;
    Changing();
    HDC dc = RequireDC();
    SetBkColor(dc, ToColorRef(FBrush->GetColor()));
    // The rectangle goes to the graphic as it is; any scaling happens in its Draw.
    Graphic->Draw(this, R);
    Changed();
}

void TCanvas::CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source) {
    if (!Canvas) return;
    Changing();
    // GetHandle rather than the bare context, so that a bitmap source writes its pending packed
    // rows back before it is copied from.
    HDC src = Canvas->GetHandle();
    HDC dst = RequireDC();
    // Source and destination sizes may differ, in which case the image is stretched; FCopyMode is
    // the raster operation.
    StretchBlt(dst, Dest.left, Dest.top, Dest.right - Dest.left, Dest.bottom - Dest.top, src, Source.left, Source.top,
               Source.right - Source.left, Source.bottom - Source.top, static_cast<DWORD>(FCopyMode));
    Changed();
}

void TCanvas::TextOut(int X, int Y, const String& Text) {
    Changing();
    HDC dc = RequireDC();
    ExtTextOut(dc, X, Y, 0, nullptr, Text.c_str(), static_cast<UINT>(Text.size()), nullptr);
    // Leaves the pen at the end of the text, so output can go on from there: text 42 pixels wide
    // drawn at X = 10 puts the pen at 52.
    MoveTo(X + TextWidth(Text), Y);
    Changed();
}

// Draws text clipped to the rectangle. Unlike TextOut, it leaves the pen position alone.
void TCanvas::TextRect(const TRect& Rect, int X, int Y, const String& Text) {
    Changing();
    HDC dc = RequireDC();
    UINT options = ETO_CLIPPED;
    // Unless the brush is clear, the whole rectangle is filled with the context's background
    // colour, which for a solid brush is the brush colour.
    if (FBrush->GetStyle() != bsClear) options |= ETO_OPAQUE;
    ExtTextOut(dc, X, Y, options, &Rect, Text.c_str(), static_cast<UINT>(Text.size()), nullptr);
    Changed();
}

TSize TCanvas::TextExtent(const String& Text) {
    SIZE s{};
    // Measuring needs the current font in a context, so this may create one, but it raises no
    // events. The length passed is in bytes.
    GetTextExtentPoint32(RequireDC(), Text.c_str(), static_cast<int>(Text.size()), &s);
    return s;
}

// ---------------------------------------------------------------------------
void TGraphic::SetTransparent(bool Value) {
    if (Value == FTransparent) return;
    FTransparent = Value;
    Changed(this);
}

void TGraphic::Changed(TObject*) {
    // Set before the event, so a listener already sees the graphic as modified.
    FModified = true;
    OnChange(this);
}

// ---------------------------------------------------------------------------
// The pixels of a bitmap: a 32-bit section (or a monochrome bitmap), plus the
// packed rows that ScanLine hands out for the formats that are not 32-bit.
struct TBitmapImage {
    // Owned by this object. Clearing the field hands the bitmap over to someone else, as
    // GetMaskHandle does.
    HBITMAP Handle = 0;
    // Points into the memory of Handle and is valid only as long as that bitmap exists.
    uint8_t* Bits = nullptr;
    int Stride = 0;
    int Width = 0;
    int Height = 0;
    bool Mono = false;
    std::vector<uint8_t> Rows;
    int RowStride = 0;
    // True while Rows is the newer copy, since a caller may have written through a row pointer;
    // false while the surface behind Bits is.
    bool RowsCurrent = false;

    TBitmapImage(int w, int h, bool mono) : Width(w), Height(h), Mono(mono) {
        if (mono) {
            Handle = CreateBitmap(w, h, 1, 1, nullptr);
        } else {
            BITMAPINFO bi{};
            bi.bmiHeader.biWidth = w;
            // A negative height asks for top-down rows, so row 0 is the top of the image.
            bi.bmiHeader.biHeight = -h;
            bi.bmiHeader.biPlanes = 1;
            bi.bmiHeader.biBitCount = 32;
            bi.bmiHeader.biCompression = BI_RGB;
            void* bits = nullptr;
            Handle = CreateDIBSection(0, &bi, DIB_RGB_COLORS, &bits, 0, 0);
        }
        // Pixels and stride are taken from the surface for both kinds of bitmap. Monochrome pixels
        // are therefore also handled as 32-bit values throughout this code.
        GdiSurfaceView view;
        if (!Handle || !GdiGetBitmapSurface(Handle, &view) || !view.Bits) {
            // The destructor does not run when a constructor throws, so the handle has to be
            // deleted here.
            if (Handle) DeleteObject(Handle);
            throw EOutOfResources("Out of system resources");
        }
        Bits = view.Bits;
        Stride = view.Stride;
    }
    ~TBitmapImage() {
        if (Handle) DeleteObject(Handle);
    }
    // A copy would delete the same handle a second time.
    TBitmapImage(const TBitmapImage&) = delete;
    TBitmapImage& operator=(const TBitmapImage&) = delete;

    // With a stride of 40, pixel (3, 2) lies at byte 2 * 40 + 3 * 4 = 92. It assumes coordinates
    // inside the image and checks nothing.
    uint8_t* Pixel(int x, int y) { return Bits + size_t(y) * Stride + size_t(x) * 4; }
    void Fill(uint32_t bgra) {
        // Goes row by row because the stride comes from the surface and need not equal the width
        // times four.
        for (int y = 0; y < Height; ++y) {
            auto* p = reinterpret_cast<uint32_t*>(Bits + size_t(y) * Stride);
            std::fill(p, p + Width, bgra);
        }
    }
};

namespace {

constexpr uint32_t kMonoWhite = 0x00FFFFFFu;

uint32_t PixelOfColor(COLORREF c) {
    // COLORREF is red in the low byte; memory order is blue, green, red, alpha.
    return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}

COLORREF ColorOfPixel(const uint8_t* p) { return RGB(p[2], p[1], p[0]); }

// Rounds a row up to a multiple of four bytes, as BMP files require. Five pixels at 24 bits are
// 120 bits: (120 + 31) / 32 is 4, which makes 16 bytes with one byte of padding.
int PackedStride(int width, int bitsPerPixel) { return ((width * bitsPerPixel + 31) / 32) * 4; }

}  // namespace

// The canvas of a bitmap draws through a memory context into the bitmap's pixels.
class TBitmapCanvas : public TCanvas {
public:
    explicit TBitmapCanvas(TBitmap* Bitmap) : FBitmap(Bitmap) {}
    // The context is created by this class, so it is deleted here, before the base destructor
    // runs.
    ~TBitmapCanvas() override { FreeContext(); }

    // Points the context at the bitmap's current pixels.
    void SelectImage() {
        // With no context yet there is nothing to update; CreateHandle selects the image when one
        // is made.
        if (!FHandle) return;
        HBITMAP h = FBitmap->FImage ? FBitmap->FImage->Handle : FOldBitmap;
        HGDIOBJ old = SelectObject(FHandle, h);
        // Remembers the bitmap the context started with, once, so that later images are not
        // mistaken for it.
        if (!FOldBitmap) FOldBitmap = old;
    }
    // Lets go of the bitmap's pixels before they are freed.
    void DeselectImage() {
        if (FHandle && FOldBitmap) SelectObject(FHandle, FOldBitmap);
    }
    // Gives up the context but keeps the canvas usable: the next drawing call makes a new one.
    // Font, pen and brush keep their handles.
    void FreeContext() {
        if (!FHandle) return;
        HDC dc = FHandle;
        // Both steps need FHandle, so it is cleared after them, and the context is deleted last,
        // when nothing of ours is selected in it.
        DeselectHandles();
        DeselectImage();
        FHandle = 0;
        FOldBitmap = 0;
        DeleteDC(dc);
    }

protected:
    void CreateHandle() override {
        FHandle = CreateCompatibleDC(0);
        if (!FHandle) throw EOutOfResources("Out of system resources");
        FOldBitmap = 0;
        if (FBitmap->FImage) {
            FOldBitmap = SelectObject(FHandle, FBitmap->FImage->Handle);
        }
    }
    void Changing() override {
        // Writes made through row pointers must reach the surface before GDI draws on it.
        // Otherwise the later copy would overwrite the drawing.
        FBitmap->SyncRowsToSection();
        TCanvas::Changing();
    }
    void Changed() override {
        TCanvas::Changed();
        // Drops the bitmap's cached mask and raises the bitmap's own event, after that of the
        // canvas.
        FBitmap->Changed(this);
    }

private:
    // The owner; it frees this canvas in its destructor.
    TBitmap* FBitmap;
    HGDIOBJ FOldBitmap = 0;
};

TBitmap::TBitmap() = default;

TBitmap::~TBitmap() {
    if (FCanvas) {
        // The context must release the pixels while FImage still exists; that member is destroyed
        // only after this body has run.
        FCanvas->FreeContext();
        FCanvas->Free();
        FCanvas = nullptr;
    }
    DropMask();
}

void TBitmap::DropMask() {
    if (FMask) DeleteObject(FMask);
    FMask = 0;
}

// Swaps in new pixels, or none. The old bitmap is deselected before the move assignment deletes
// it, and the canvas then continues on the new one. Callers set size and format themselves.
void TBitmap::TakeImage(std::unique_ptr<TBitmapImage> Image) {
    if (FCanvas) FCanvas->DeselectImage();
    FImage = std::move(Image);
    if (FCanvas) FCanvas->SelectImage();
    DropMask();
}

// Copies packed rows back into the surface if they are the newer copy. It must come before code
// that reads or draws on the surface.
void TBitmap::SyncRowsToSection() {
    TBitmapImage* img = FImage.get();
    if (!img || !img->RowsCurrent) return;
    // From here on the surface counts as current. Writes through a row pointer obtained earlier
    // are no longer picked up, so GetScanLine has to be called again.
    img->RowsCurrent = false;
    for (int y = 0; y < img->Height; ++y) {
        const uint8_t* src = img->Rows.data() + size_t(y) * img->RowStride;
        if (img->Mono) {
            auto* dst = reinterpret_cast<uint32_t*>(img->Bits + size_t(y) * img->Stride);
            // The leftmost pixel is the top bit of its byte: x = 10 reads byte 1, shifted right by
            // 5.
            for (int x = 0; x < img->Width; ++x) dst[x] = (src[x >> 3] >> (7 - (x & 7))) & 1 ? kMonoWhite : 0;
        } else {
            for (int x = 0; x < img->Width; ++x) {
                uint8_t* d = img->Pixel(x, y);
                // Three bytes are copied; the fourth byte of the surface pixel keeps its value.
                d[0] = src[3 * x];
                d[1] = src[3 * x + 1];
                d[2] = src[3 * x + 2];
            }
        }
    }
    // The pixels may have been altered through a row pointer, so a mask made from them may be out
    // of date.
    DropMask();
}

void TBitmap::SyncSectionToRows() {
    TBitmapImage* img = FImage.get();
    // If the rows are already current they are left alone. This keeps earlier writes, and keeps
    // row pointers valid over a series of GetScanLine calls.
    if (!img || img->RowsCurrent) return;
    img->RowStride = PackedStride(img->Width, img->Mono ? 1 : 24);
    // Zero filling clears the padding, and the monochrome loop depends on it because it only sets
    // bits: x = 10 sets 0x20 in byte 1.
    img->Rows.assign(size_t(img->RowStride) * img->Height, 0);
    for (int y = 0; y < img->Height; ++y) {
        uint8_t* dst = img->Rows.data() + size_t(y) * img->RowStride;
        if (img->Mono) {
            const auto* src = reinterpret_cast<const uint32_t*>(img->Bits + size_t(y) * img->Stride);
            for (int x = 0; x < img->Width; ++x)
                if (src[x] & 0x00FFFFFFu) dst[x >> 3] |= uint8_t(0x80 >> (x & 7));
        } else {
            for (int x = 0; x < img->Width; ++x) {
                const uint8_t* s = img->Pixel(x, y);
                dst[3 * x] = s[0];
                dst[3 * x + 1] = s[1];
                dst[3 * x + 2] = s[2];
            }
        }
    }
    img->RowsCurrent = true;
}

void TBitmap::Changed(TObject* Sender) {
    // Done before the event, so a listener that asks for the mask gets a new one.
    DropMask();
    TGraphic::Changed(Sender);
}

// Resizes and keeps the overlapping top left part. Negative sizes count as zero, and if either
// side is zero the pixels are released.
void TBitmap::SetSize(int AWidth, int AHeight) {
    AWidth = std::max(AWidth, 0);
    AHeight = std::max(AHeight, 0);
    if (AWidth == FWidth && AHeight == FHeight) return;
    // The overlap is copied from the surface, which must hold the latest pixels first.
    SyncRowsToSection();
    std::unique_ptr<TBitmapImage> img;
    if (AWidth > 0 && AHeight > 0) {
        bool mono = FPixelFormat == pf1bit;
        img = std::make_unique<TBitmapImage>(AWidth, AHeight, mono);
        uint32_t fill = kMonoWhite;
        // New area takes the canvas brush's colour, or white for monochrome bitmaps, a clear brush
        // or a bitmap without a canvas. FCanvas is tested directly so that resizing does not
        // create one.
        if (!mono && FCanvas && FCanvas->GetBrush()->GetStyle() != bsClear)
            fill = PixelOfColor(ToColorRef(FCanvas->GetBrush()->GetColor()));
        img->Fill(fill);
        if (FImage) {
            // FWidth and FHeight still hold the old size here: going from 100 x 50 to 60 x 80
            // copies 60 x 50 pixels.
            int w = std::min(AWidth, FWidth), h = std::min(AHeight, FHeight);
            for (int y = 0; y < h; ++y) std::memcpy(img->Bits + size_t(y) * img->Stride, FImage->Bits + size_t(y) * FImage->Stride, size_t(w) * 4);
        }
    }
    TakeImage(std::move(img));
    FWidth = AWidth;
    FHeight = AHeight;
    Changed(this);
}

void TBitmap::SetPixelFormat(TPixelFormat Value) {
    // Formats other than these three are treated as 32-bit.
    if (Value != pf1bit && Value != pf24bit && Value != pfDevice) Value = pf32bit;
    if (Value == FPixelFormat) return;
    SyncRowsToSection();
    bool wasMono = FPixelFormat == pf1bit, nowMono = Value == pf1bit;
    // Only a change to or from monochrome needs new pixels; the colour formats share the same
    // 32-bit layout.
    if (FImage && wasMono != nowMono) {
        auto img = std::make_unique<TBitmapImage>(FWidth, FHeight, nowMono);
        for (int y = 0; y < FHeight; ++y) {
            auto* s = reinterpret_cast<const uint32_t*>(FImage->Bits + size_t(y) * FImage->Stride);
            auto* d = reinterpret_cast<uint32_t*>(img->Bits + size_t(y) * img->Stride);
            for (int x = 0; x < FWidth; ++x) {
                if (nowMono) {
                    // The nearer of black and white.
                    uint32_t p = s[x];
                    int sum = int(p & 0xFF) + int((p >> 8) & 0xFF) + int((p >> 16) & 0xFF);
                    // The three channels add up to at most 765, and the cut is at half: grey 127
                    // sums to 381 and turns black, grey 128 sums to 384 and turns white.
                    d[x] = sum > 382 ? kMonoWhite : 0;
                } else {
                    d[x] = s[x] & 0x00FFFFFFu;
                }
            }
        }
        TakeImage(std::move(img));
    } else if (FImage) {
        // The surface stays as it is; the packed rows belong to the old format and are discarded.
        FImage->Rows.clear();
        FImage->RowsCurrent = false;
    }
    FPixelFormat = Value;
    Changed(this);
}

// Row 0 is the top one. For 24-bit and 1-bit formats the pointer leads into the packed rows, and
// what is written there reaches the surface at the next synchronisation. For the others it leads
// straight into the surface. Writing through it raises no event.
void* TBitmap::GetScanLine(int Row) {
    if (Row < 0 || Row >= FHeight || !FImage) throw EInvalidGraphic("Scan line index out of range");
    if (FPixelFormat == pf24bit || FPixelFormat == pf1bit) {
        SyncSectionToRows();
        return FImage->Rows.data() + size_t(Row) * FImage->RowStride;
    }
    return FImage->Bits + size_t(Row) * FImage->Stride;
}

TCanvas* TBitmap::GetCanvas() {
    if (!FCanvas) FCanvas = New<TBitmapCanvas>(this);
    return FCanvas;
}

HBITMAP TBitmap::GetHandle() {
    // A bitmap is selected into one context at a time: the canvas lets go of it (and
    // makes a new context when it next draws), so the handle can be selected elsewhere.
    if (FCanvas) FCanvas->FreeContext();
    SyncRowsToSection();
    // The bitmap remains the owner, and the handle dies when the pixels are next replaced, for
    // instance by SetSize.
    return FImage ? FImage->Handle : 0;
}

bool TBitmap::HandleAllocated() const { return FImage != nullptr; }

// Takes over Value by copying its pixels and deleting it, so GetHandle later returns a different
// handle. An invalid handle throws before anything is changed, and null empties the bitmap.
void TBitmap::SetHandle(HBITMAP Value) {
    std::unique_ptr<TBitmapImage> img;
    int w = 0, h = 0;
    bool mono = false;
    if (Value) {
        GdiSurfaceView view;
        if (!GdiGetBitmapSurface(Value, &view)) throw EInvalidGraphic("Invalid bitmap handle");
        w = view.Width;
        h = view.Height;
        mono = view.Monochrome;
        if (w > 0 && h > 0) {
            img = std::make_unique<TBitmapImage>(w, h, mono);
            for (int y = 0; y < h; ++y)
                std::memcpy(img->Bits + size_t(y) * img->Stride, view.Bits + size_t(y) * view.Stride, size_t(w) * 4);
        }
        DeleteObject(Value);
    }
    TakeImage(std::move(img));
    FWidth = FImage ? w : 0;
    FHeight = FImage ? h : 0;
    // A monochrome source forces the 1-bit format. A colour source moves a 1-bit bitmap to 32-bit
    // and otherwise leaves the format alone.
    FPixelFormat = mono ? pf1bit : (FPixelFormat == pf1bit ? pf32bit : FPixelFormat);
    Changed(this);
}

// Builds a monochrome mask, white where the pixel has the transparent colour and black elsewhere,
// and caches it until the bitmap changes. The bitmap owns the result; an empty one returns
// whatever FMask holds.
HBITMAP TBitmap::GetMaskHandle() {
    if (FMask || GetEmpty()) return FMask;
    SyncRowsToSection();
    TBitmapImage mask(FWidth, FHeight, true);
    uint32_t key = PixelOfColor(ToColorRef(GetTransparentColor()));
    for (int y = 0; y < FHeight; ++y) {
        auto* s = reinterpret_cast<const uint32_t*>(FImage->Bits + size_t(y) * FImage->Stride);
        auto* d = reinterpret_cast<uint32_t*>(mask.Bits + size_t(y) * mask.Stride);
        for (int x = 0; x < FWidth; ++x) d[x] = (s[x] & 0x00FFFFFFu) == key ? kMonoWhite : 0;
    }
    FMask = mask.Handle;
    // Takes the handle out of the local object, whose destructor would otherwise delete the mask
    // being returned.
    mask.Handle = 0;
    return FMask;
}

// Turns the bitmap itself into the mask for the given colour, so the original pixels are lost. An
// empty bitmap just becomes 1-bit.
void TBitmap::Mask(TColor TransparentColor) {
    if (GetEmpty()) {
        FPixelFormat = pf1bit;
        return;
    }
    SyncRowsToSection();
    auto img = std::make_unique<TBitmapImage>(FWidth, FHeight, true);
    uint32_t key = PixelOfColor(ToColorRef(TransparentColor));
    for (int y = 0; y < FHeight; ++y) {
        auto* s = reinterpret_cast<const uint32_t*>(FImage->Bits + size_t(y) * FImage->Stride);
        auto* d = reinterpret_cast<uint32_t*>(img->Bits + size_t(y) * img->Stride);
        for (int x = 0; x < FWidth; ++x) d[x] = (s[x] & 0x00FFFFFFu) == key ? kMonoWhite : 0;
    }
    TakeImage(std::move(img));
    FPixelFormat = pf1bit;
    Changed(this);
}

// A fixed colour wins. In automatic mode an empty bitmap gives clDefault, a 1-bit one gives white,
// and others give their bottom left pixel.
TColor TBitmap::GetTransparentColor() {
    if (FTransparentMode == tmFixed && FTransparentColor != clDefault) return FTransparentColor;
    if (GetEmpty()) return clDefault;
    if (FPixelFormat == pf1bit) return clWhite;
    SyncRowsToSection();
    return static_cast<TColor>(ColorOfPixel(FImage->Pixel(0, FHeight - 1)));
}

void TBitmap::SetTransparentColor(TColor Value) {
    if (Value == FTransparentColor && FTransparentMode == tmFixed) return;
    FTransparentColor = Value;
    // clDefault is the way back to automatic mode; any other colour fixes it.
    FTransparentMode = Value == clDefault ? tmAuto : tmFixed;
    Changed(this);
}

// Switching to fixed mode freezes the colour currently in effect. An empty bitmap has only
// clDefault to offer, so it stays automatic.
void TBitmap::SetTransparentMode(TTransparentMode Value) {
    if (Value == FTransparentMode) return;
    if (Value == tmAuto)
        SetTransparentColor(clDefault);
    else
        SetTransparentColor(GetTransparentColor());
}

void TBitmap::Draw(TCanvas* ACanvas, const TRect& R) {
    if (GetEmpty() || !ACanvas) return;
    // Going through the canvas also writes pending packed rows back before the pixels are read.
    HDC src = GetCanvas()->GetHandle();
    HDC dst = ACanvas->GetHandle();
    int w = R.right - R.left, h = R.bottom - R.top;
    if (FTransparent) {
        // This path scales as well, but it does not use the canvas's copy mode.
        TransparentBlt(dst, R.left, R.top, w, h, src, 0, 0, FWidth, FHeight, ToColorRef(GetTransparentColor()));
        return;
    }
    // When shrinking, BLACKONWHITE favours black pixels so that thin lines in monochrome images
    // survive; COLORONCOLOR simply drops rows and columns.
    int oldMode = SetStretchBltMode(dst, FPixelFormat == pf1bit ? BLACKONWHITE : COLORONCOLOR);
    COLORREF oldText = 0, oldBk = 0;
    if (FPixelFormat == pf1bit) {
        // GDI maps a monochrome source to the text and background colours of the target, so these
        // are set to black and white for the copy and restored below.
        oldText = SetTextColor(dst, 0);
        oldBk = SetBkColor(dst, 0xFFFFFF);
    }
    StretchBlt(dst, R.left, R.top, w, h, src, 0, 0, FWidth, FHeight, static_cast<DWORD>(ACanvas->GetCopyMode()));
    if (FPixelFormat == pf1bit) {
        SetTextColor(dst, oldText);
        SetBkColor(dst, oldBk);
    }
    SetStretchBltMode(dst, oldMode);
}

void TBitmap::Assign(TPersistent* Source) {
    if (!Source) {
        SetSize(0, 0);
        return;
    }
    if (auto* b = dynamic_cast<TBitmap*>(Source)) {
        if (b == this) return;
        // The copy reads the source's surface, so its pending rows have to be written back first.
        b->SyncRowsToSection();
        std::unique_ptr<TBitmapImage> img;
        if (b->FImage) {
            // The copy is complete before this bitmap is touched, so a failed allocation leaves it
            // as it was.
            img = std::make_unique<TBitmapImage>(b->FWidth, b->FHeight, b->FImage->Mono);
            for (int y = 0; y < b->FHeight; ++y)
                std::memcpy(img->Bits + size_t(y) * img->Stride, b->FImage->Bits + size_t(y) * b->FImage->Stride,
                            size_t(b->FWidth) * 4);
        }
        SyncRowsToSection();
        TakeImage(std::move(img));
        FWidth = b->FWidth;
        FHeight = b->FHeight;
        FPixelFormat = b->FPixelFormat;
        FTransparent = b->FTransparent;
        FTransparentMode = b->FTransparentMode;
        FTransparentColor = b->FTransparentColor;
        Changed(this);
        return;
    }
    if (auto* g = dynamic_cast<TGraphic*>(Source)) {
        // A graphic that knows how to become a bitmap does so; any other is drawn.
        try {
            // The base class raises EConvertError when the source offers no conversion, and the
            // code below then draws the source instead.
            TPersistent::Assign(Source);
            return;
        } catch (const EConvertError&) {
        }
        // Emptying the bitmap first means that the format change has no old pixels to convert.
        SetSize(0, 0);
        SetPixelFormat(pf32bit);
        SetSize(g->GetWidth(), g->GetHeight());
        if (!GetEmpty()) GetCanvas()->StretchDraw(Rect(0, 0, FWidth, FHeight), g);
        FTransparent = g->GetTransparent();
        return;
    }
    TPersistent::Assign(Source);
}

void AssignRasterImage(TBitmap* Bitmap, const TRasterImage& Image) {
    Bitmap->SetSize(0, 0);
    // The format must be 32-bit during the copy, so that GetScanLine returns four-byte pixels
    // matching the decoded rows.
    Bitmap->SetPixelFormat(pf32bit);
    Bitmap->SetSize(Image.Width, Image.Height);
    if (Bitmap->GetEmpty()) return;
    for (int y = 0; y < Image.Height; ++y)
        std::memcpy(Bitmap->GetScanLine(y), Image.ScanLine(y), size_t(Image.Width) * 4);
    // Without alpha the bitmap is relabelled as 24-bit; its surface stays the same.
    if (!Image.HasAlpha) Bitmap->SetPixelFormat(pf24bit);
}

// ---------------------------------------------------------------------------
// Files and streams.
namespace {

// Reads from the current position to the end, so whatever follows the image in the stream is
// consumed too. A null stream gives empty data.
std::vector<uint8_t> ReadRestOfStream(TStream* Stream) {
    std::vector<uint8_t> data;
    if (!Stream) return data;
    Int64 rest = Stream->GetSize() - Stream->GetPosition();
    if (rest > 0) {
        data.resize(size_t(rest));
        Stream->ReadBuffer(data.data(), rest);
    }
    return data;
}

// Low byte first, as BMP files need: 0x1234 is written as 34 12.
void Put16(std::vector<uint8_t>& v, uint32_t x) {
    v.push_back(uint8_t(x));
    v.push_back(uint8_t(x >> 8));
}
void Put32(std::vector<uint8_t>& v, uint32_t x) {
    Put16(v, x & 0xFFFF);
    Put16(v, x >> 16);
}

}  // namespace

void TGraphic::LoadFromFile(const String& FileName) {
    // Others may read the file meanwhile, but not write to it.
    auto s = MakeOwned<TFileStream>(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(s.get());
}

void TGraphic::SaveToFile(const String& FileName) {
    auto s = MakeOwned<TFileStream>(FileName, fmCreate);
    SaveToStream(s.get());
}

namespace {

void LoadBitmapFromBytes(TBitmap* Bitmap, const std::vector<uint8_t>& Data) {
    // The content decides, not the file name, so PNG data in a file called .bmp still loads.
    // Decoding comes before the assignment, so bad data leaves the bitmap unchanged.
    TPictureFormat fmt = SniffPictureFormat(Data.data(), Data.size());
    if (fmt != TPictureFormat::Bmp && fmt != TPictureFormat::Png) throw EInvalidGraphic("Bitmap image is not valid");
    TRasterImage img = fmt == TPictureFormat::Bmp ? DecodeBmp(Data.data(), Data.size()) : DecodePng(Data.data(), Data.size());
    AssignRasterImage(Bitmap, img);
    if (fmt == TPictureFormat::Bmp && !img.HasAlpha) Bitmap->SetPixelFormat(pf24bit);
}

}  // namespace

void TBitmap::LoadFromStream(TStream* Stream) { LoadBitmapFromBytes(this, ReadRestOfStream(Stream)); }

namespace {

// A BMP file: file header, 40-byte info header, bottom-up rows.
std::vector<uint8_t> EncodeBmp(TBitmap* Bitmap) {
    int w = Bitmap->GetWidth(), h = Bitmap->GetHeight();
    TPixelFormat pf = Bitmap->GetPixelFormat();
    // Formats other than 1-bit and 24-bit, pfDevice included, are written with 32 bits per pixel.
    int bpp = pf == pf1bit ? 1 : pf == pf24bit ? 24 : 32;
    int stride = PackedStride(w, bpp);
    uint32_t palette = bpp == 1 ? 8 : 0;
    uint32_t offset = 14 + 40 + palette;
    // For a 5 x 2 bitmap at 24 bits the stride is 16, the image takes 32 bytes, the pixels start
    // at 54 and the file is 86 bytes long.
    uint32_t imageSize = uint32_t(stride) * uint32_t(h);
    std::vector<uint8_t> v;
    v.reserve(offset + imageSize);
    v.push_back('B');
    v.push_back('M');
    Put32(v, offset + imageSize);
    Put32(v, 0);
    Put32(v, offset);
    Put32(v, 40);
    Put32(v, uint32_t(w));
    // A positive height marks the rows as bottom-up, which the loop below must match.
    Put32(v, uint32_t(h));
    Put16(v, 1);
    Put16(v, uint32_t(bpp));
    Put32(v, BI_RGB);
    Put32(v, imageSize);
    Put32(v, 3780);  // 96 dots per inch
    Put32(v, 3780);
    Put32(v, bpp == 1 ? 2 : 0);
    Put32(v, 0);
    if (bpp == 1) {
        // Entry 0 is black and entry 1 white, matching the bits that SyncSectionToRows produces.
        Put32(v, 0x00000000);
        Put32(v, 0x00FFFFFF);
    }
    for (int y = h - 1; y >= 0; --y) {
        const uint8_t* row = static_cast<const uint8_t*>(Bitmap->GetScanLine(y));
        // Packed rows are already padded to the file's stride; a 32-bit row comes from the
        // surface, so just its pixels are taken.
        size_t used = bpp == 32 ? size_t(w) * 4 : size_t(stride);
        v.insert(v.end(), row, row + used);
        v.resize(v.size() + (size_t(stride) - used), 0);
    }
    return v;
}

}  // namespace

void TBitmap::SaveToStream(TStream* Stream) {
    std::vector<uint8_t> data = EncodeBmp(this);
    // A null stream is ignored after encoding.
    if (Stream && !data.empty()) Stream->WriteBuffer(data.data(), Int64(data.size()));
}

// ---------------------------------------------------------------------------
namespace {

struct TFileFormat {
    String Description;
    TPicture::TGraphicFactory Factory;
};

std::map<String, TFileFormat>& FileFormats() {
    // Created on first use, so formats can be registered from static initialisers in other source
    // files. Keys are lower case without a dot.
    static std::map<String, TFileFormat> formats = [] {
        std::map<String, TFileFormat> m;
        m["bmp"] = {"Bitmaps", [] { return static_cast<TGraphic*>(New<TBitmap>()); }};
        m["png"] = {"Portable Network Graphics", [] { return static_cast<TGraphic*>(New<TBitmap>()); }};
        m["jpg"] = {"JPEG Image File", [] { return static_cast<TGraphic*>(New<TJPEGImage>()); }};
        m["jpeg"] = {"JPEG Image File", [] { return static_cast<TGraphic*>(New<TJPEGImage>()); }};
        return m;
    }();
    return formats;
}

String LowerAscii(String s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

String ExtensionOf(const String& FileName) {
    size_t slash = FileName.find_last_of("/\\");
    size_t dot = FileName.find_last_of('.');
    // A dot in a folder name does not count: "a.b/readme" has no extension, while "Photo.JPG"
    // gives "jpg".
    if (dot == String::npos || (slash != String::npos && dot < slash)) return String();
    return LowerAscii(FileName.substr(dot + 1));
}

}  // namespace

// Accepts the extension with or without a dot and in either case, so ".TIF" is stored as "tif". A
// later registration replaces an earlier one; an empty extension or factory is ignored.
void TPicture::RegisterFileFormat(const String& Extension, const String& Description, TGraphicFactory Factory) {
    String ext = LowerAscii(Extension);
    if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
    if (ext.empty() || !Factory) return;
    FileFormats()[ext] = {Description, std::move(Factory)};
}

void TPicture::UnregisterFileFormat(const String& Extension) {
    String ext = LowerAscii(Extension);
    if (!ext.empty() && ext[0] == '.') ext.erase(0, 1);
    FileFormats().erase(ext);
}

TPicture::TPicture() = default;

TPicture::~TPicture() {
    if (FGraphic) {
        // Cut first, so the graphic cannot call back into a picture that is being destroyed.
        FGraphic->OnChange = nullptr;
        FGraphic->Free();
    }
}

void TPicture::Changed(TObject*) { OnChange(this); }

// Takes ownership of Value and frees the old graphic. The new one is in place before the old is
// freed, and a single event follows at the end.
void TPicture::ReplaceGraphic(TGraphic* Value) {
    TGraphic* old = FGraphic;
    FGraphic = Value;
    if (FGraphic) FGraphic->OnChange = TNotifyEvent(this, &TPicture::Changed);
    if (old) {
        old->OnChange = nullptr;
        old->Free();
    }
    Changed(this);
}

// Stores a copy, so the caller keeps Value. Null clears the picture.
void TPicture::SetGraphic(TGraphic* Value) {
    if (Value == FGraphic && Value) return;
    // Frees the copy if Assign throws, in which case the picture keeps its current graphic.
    TOwned<TGraphic> copy;
    if (Value) {
        copy.reset(Value->CreateSameClass());
        copy->Assign(Value);
    }
    ReplaceGraphic(copy.release());
}

// A graphic of another class is discarded and replaced by an empty bitmap, so merely reading this
// can lose the picture and raise a change event.
TBitmap* TPicture::GetBitmap() {
    if (auto* b = dynamic_cast<TBitmap*>(FGraphic)) return b;
    ReplaceGraphic(New<TBitmap>());
    return static_cast<TBitmap*>(FGraphic);
}

void TPicture::Assign(TPersistent* Source) {
    if (!Source) {
        SetGraphic(nullptr);
    } else if (auto* p = dynamic_cast<TPicture*>(Source)) {
        if (p != this) SetGraphic(p->FGraphic);
    } else if (auto* g = dynamic_cast<TGraphic*>(Source)) {
        SetGraphic(g);
    } else {
        TPersistent::Assign(Source);
    }
}

void TPicture::LoadFromFile(const String& FileName) {
    String ext = ExtensionOf(FileName);
    auto it = FileFormats().find(ext);
    if (it == FileFormats().end()) throw EInvalidGraphic("Unknown picture file extension (." + ext + ")");
    // The new graphic is loaded completely before it replaces the current one, so a failed load
    // leaves the picture unchanged.
    TOwned<TGraphic> g(it->second.Factory());
    g->LoadFromFile(FileName);
    ReplaceGraphic(g.release());
}

void TPicture::SaveToFile(const String& FileName) {
    // The graphic writes its own format whatever the extension says: a bitmap saved as .png still
    // contains BMP data. Without a graphic no file is created.
    if (FGraphic) FGraphic->SaveToFile(FileName);
}
