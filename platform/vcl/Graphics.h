// The class library's graphics: colours, fonts, pens, brushes, the canvas over a
// device context, and the picture classes (bitmap, picture holder). Properties are
// read with GetX() and written with SetX(v); events are public closures.
//
// TBitmap keeps its pixels in a 32-bit top-down section (blue, green, red, alpha in
// memory). ScanLine gives the layout the pixel format promises: 4 bytes a pixel for
// pf32bit and pfDevice, 3 bytes a pixel (rows padded to 4 bytes) for pf24bit. The
// 24-bit rows are a copy that is written back before the bitmap is next drawn on or
// drawn from, so code that writes rows and then draws works as on the original; a
// device context taken from the canvas earlier and kept across ScanLine writes sees
// the rows only after the next GetCanvas()->GetHandle() or GetHandle() call. Rows are
// top-down: ScanLine(y + 1) follows ScanLine(y) in memory.
#pragma once

#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

#include "Classes.h"
#include "System.h"
#include "WinDef.h"
#include "WinGdi.h"

// ---------------------------------------------------------------------------
// Colours: $00BBGGRR for RGB colours (red in the low byte), $FF000000 plus the
// system colour index for system colours.
using TColor = int32_t;

constexpr TColor TColorValue(uint32_t v) { return static_cast<TColor>(v); }

constexpr TColor clSystemColor = TColorValue(0xFF000000u);

constexpr TColor clScrollBar = TColorValue(0xFF000000u);
constexpr TColor clBackground = TColorValue(0xFF000001u);
constexpr TColor clActiveCaption = TColorValue(0xFF000002u);
constexpr TColor clInactiveCaption = TColorValue(0xFF000003u);
constexpr TColor clMenu = TColorValue(0xFF000004u);
constexpr TColor clWindow = TColorValue(0xFF000005u);
constexpr TColor clWindowFrame = TColorValue(0xFF000006u);
constexpr TColor clMenuText = TColorValue(0xFF000007u);
constexpr TColor clWindowText = TColorValue(0xFF000008u);
constexpr TColor clCaptionText = TColorValue(0xFF000009u);
constexpr TColor clActiveBorder = TColorValue(0xFF00000Au);
constexpr TColor clInactiveBorder = TColorValue(0xFF00000Bu);
constexpr TColor clAppWorkSpace = TColorValue(0xFF00000Cu);
constexpr TColor clHighlight = TColorValue(0xFF00000Du);
constexpr TColor clHighlightText = TColorValue(0xFF00000Eu);
constexpr TColor clBtnFace = TColorValue(0xFF00000Fu);
constexpr TColor clBtnShadow = TColorValue(0xFF000010u);
constexpr TColor clGrayText = TColorValue(0xFF000011u);
constexpr TColor clBtnText = TColorValue(0xFF000012u);
constexpr TColor clInactiveCaptionText = TColorValue(0xFF000013u);
constexpr TColor clBtnHighlight = TColorValue(0xFF000014u);
constexpr TColor cl3DDkShadow = TColorValue(0xFF000015u);
constexpr TColor cl3DLight = TColorValue(0xFF000016u);
constexpr TColor clInfoText = TColorValue(0xFF000017u);
constexpr TColor clInfoBk = TColorValue(0xFF000018u);
constexpr TColor clHotLight = TColorValue(0xFF00001Au);
constexpr TColor clGradientActiveCaption = TColorValue(0xFF00001Bu);
constexpr TColor clGradientInactiveCaption = TColorValue(0xFF00001Cu);
constexpr TColor clMenuHighlight = TColorValue(0xFF00001Du);
constexpr TColor clMenuBar = TColorValue(0xFF00001Eu);

constexpr TColor clBlack = 0x000000;
constexpr TColor clMaroon = 0x000080;
constexpr TColor clGreen = 0x008000;
constexpr TColor clOlive = 0x008080;
constexpr TColor clNavy = 0x800000;
constexpr TColor clPurple = 0x800080;
constexpr TColor clTeal = 0x808000;
constexpr TColor clGray = 0x808080;
constexpr TColor clSilver = 0xC0C0C0;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clLime = 0x00FF00;
constexpr TColor clYellow = 0x00FFFF;
constexpr TColor clBlue = 0xFF0000;
constexpr TColor clFuchsia = 0xFF00FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clLtGray = 0xC0C0C0;
constexpr TColor clDkGray = 0x808080;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clMoneyGreen = 0xC0DCC0;
constexpr TColor clSkyBlue = 0xF0CAA6;
constexpr TColor clCream = 0xF0FBFF;
constexpr TColor clMedGray = 0xA4A0A0;

constexpr TColor clNone = 0x1FFFFFFF;
constexpr TColor clDefault = 0x20000000;

// System colours become their current RGB value; every other value (RGB colours,
// clNone, clDefault) is returned unchanged.
TColor ColorToRGB(TColor Color);

// ---------------------------------------------------------------------------
// Small sets of enumeration values, one bit per value.
template <class E>
struct TEnumSet {
    uint32_t Bits = 0;
    constexpr TEnumSet() = default;
    constexpr TEnumSet(E e) : Bits(1u << static_cast<unsigned>(e)) {}
    constexpr TEnumSet(std::initializer_list<E> es) {
        for (E e : es) Bits |= 1u << static_cast<unsigned>(e);
    }
    static constexpr TEnumSet FromBits(uint32_t b) {
        TEnumSet s;
        s.Bits = b;
        return s;
    }
    constexpr bool Contains(E e) const { return (Bits >> static_cast<unsigned>(e)) & 1u; }
    constexpr bool Empty() const { return Bits == 0; }
    constexpr TEnumSet& Include(E e) {
        Bits |= 1u << static_cast<unsigned>(e);
        return *this;
    }
    constexpr TEnumSet& Exclude(E e) {
        Bits &= ~(1u << static_cast<unsigned>(e));
        return *this;
    }
    friend constexpr TEnumSet operator+(TEnumSet a, TEnumSet b) { return FromBits(a.Bits | b.Bits); }
    friend constexpr TEnumSet operator-(TEnumSet a, TEnumSet b) { return FromBits(a.Bits & ~b.Bits); }
    friend constexpr TEnumSet operator*(TEnumSet a, TEnumSet b) { return FromBits(a.Bits & b.Bits); }
    friend constexpr bool operator==(TEnumSet a, TEnumSet b) { return a.Bits == b.Bits; }
};

// ---------------------------------------------------------------------------
enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TEnumSet<TFontStyle>;
enum TFontPitch { fpDefault, fpVariable, fpFixed };
enum TFontQuality { fqDefault, fqDraft, fqProof, fqNonAntialiased, fqAntialiased, fqClearType };
using TFontCharset = Byte;
constexpr TFontCharset ANSI_CHARSET_VALUE = 0;
constexpr TFontCharset DEFAULT_CHARSET_VALUE = 1;
constexpr TFontCharset GB2312_CHARSET_VALUE = 134;

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
enum TPenMode {
    pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
    pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor
};
enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };

enum TPixelFormat { pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit, pfCustom };
enum TTransparentMode { tmAuto, tmFixed };

// Raster operations of CopyRect and drawing (the original platform's values).
using TCopyMode = int32_t;
constexpr TCopyMode cmBlackness = 0x00000042;
constexpr TCopyMode cmDstInvert = 0x00550009;
constexpr TCopyMode cmMergeCopy = 0x00C000CA;
constexpr TCopyMode cmMergePaint = 0x00BB0226;
constexpr TCopyMode cmNotSrcCopy = 0x00330008;
constexpr TCopyMode cmNotSrcErase = 0x001100A6;
constexpr TCopyMode cmPatCopy = 0x00F00021;
constexpr TCopyMode cmPatInvert = 0x005A0049;
constexpr TCopyMode cmPatPaint = 0x00FB0A09;
constexpr TCopyMode cmSrcAnd = 0x008800C6;
constexpr TCopyMode cmSrcCopy = 0x00CC0020;
constexpr TCopyMode cmSrcErase = 0x00440328;
constexpr TCopyMode cmSrcInvert = 0x00660046;
constexpr TCopyMode cmSrcPaint = 0x00EE0086;
constexpr TCopyMode cmWhiteness = 0x00FF0062;

class TCanvas;
class TBitmap;
class TGraphic;

// ---------------------------------------------------------------------------
// Base of fonts, pens and brushes: a description that makes its GDI object on
// demand and drops it whenever the description changes.
class TGraphicsObject : public TPersistent {
public:
    TNotifyEvent OnChange;
    ~TGraphicsObject() override;
    bool HandleAllocated() const { return FHandle != 0; }

protected:
    // Drops the GDI object (first taking it out of the canvas that has it selected),
    // then fires OnChange.
    void Changed();
    void DropHandle();
    HGDIOBJ FHandle = 0;
    bool FOwnsHandle = true;

private:
    friend class TCanvas;
    TCanvas* FSelectedIn = nullptr;
};

class TFont : public TGraphicsObject {
public:
    TFont();
    void Assign(TPersistent* Source) override;

    HFONT GetHandle();
    // Takes over a font handle (the font then owns and deletes it); the description
    // is read back from the handle where the graphics layer can describe it.
    void SetHandle(HFONT Value);

    const String& GetName() const { return FName; }
    void SetName(const String& Value);
    // Points at 96 pixels per inch; Height is negative for a character height.
    int GetSize() const;
    void SetSize(int Value);
    int GetHeight() const { return FHeight; }
    void SetHeight(int Value);
    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value);  // changes no GDI object
    TFontStyles GetStyle() const { return FStyle; }
    void SetStyle(TFontStyles Value);
    TFontCharset GetCharset() const { return FCharset; }
    void SetCharset(TFontCharset Value);
    TFontPitch GetPitch() const { return FPitch; }
    void SetPitch(TFontPitch Value);
    // Tenths of a degree, counter-clockwise.
    int GetOrientation() const { return FOrientation; }
    void SetOrientation(int Value);
    TFontQuality GetQuality() const { return FQuality; }
    void SetQuality(TFontQuality Value);
    int GetPixelsPerInch() const { return 96; }

private:
    String FName = "Tahoma";
    int FHeight = -11;
    TColor FColor = clWindowText;
    TFontStyles FStyle;
    TFontCharset FCharset = DEFAULT_CHARSET_VALUE;
    TFontPitch FPitch = fpDefault;
    int FOrientation = 0;
    TFontQuality FQuality = fqDefault;
};

class TPen : public TGraphicsObject {
public:
    void Assign(TPersistent* Source) override;
    HPEN GetHandle();
    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value);
    int GetWidth() const { return FWidth; }
    void SetWidth(int Value);
    TPenStyle GetStyle() const { return FStyle; }
    void SetStyle(TPenStyle Value);
    TPenMode GetMode() const { return FMode; }
    void SetMode(TPenMode Value);

private:
    TColor FColor = clBlack;
    int FWidth = 1;
    TPenStyle FStyle = psSolid;
    TPenMode FMode = pmCopy;
};

class TBrush : public TGraphicsObject {
public:
    ~TBrush() override;
    void Assign(TPersistent* Source) override;
    HBRUSH GetHandle();
    TColor GetColor() const { return FColor; }
    void SetColor(TColor Value);  // also makes a clear brush solid
    TBrushStyle GetStyle() const { return FStyle; }
    void SetStyle(TBrushStyle Value);
    // The pattern bitmap is not owned; the brush keeps a copy of its pixels in its
    // GDI object, made when the handle is made.
    TBitmap* GetBitmap() const { return FBitmap; }
    void SetBitmap(TBitmap* Value);

private:
    TColor FColor = clWhite;
    TBrushStyle FStyle = bsSolid;
    TBitmap* FBitmap = nullptr;
};

// ---------------------------------------------------------------------------
// A canvas draws on a device context with its font, pen and brush, which it selects
// into the context before each drawing operation.
class TCanvas : public TPersistent {
public:
    TCanvas();
    ~TCanvas() override;

    // The device context; a plain canvas raises EInvalidOperation without one.
    // Getting it selects the font, pen and brush, so raw GDI calls draw with them.
    HDC GetHandle();
    // Takes a foreign context (or 0 to let go); the canvas never deletes it.
    void SetHandle(HDC Value);
    bool HandleAllocated() const { return FHandle != 0; }

    TFont* GetFont() const { return FFont; }
    void SetFont(TFont* Value) { FFont->Assign(Value); }
    TPen* GetPen() const { return FPen; }
    void SetPen(TPen* Value) { FPen->Assign(Value); }
    TBrush* GetBrush() const { return FBrush; }
    void SetBrush(TBrush* Value) { FBrush->Assign(Value); }
    TCopyMode GetCopyMode() const { return FCopyMode; }
    void SetCopyMode(TCopyMode Value) { FCopyMode = Value; }

    TPoint GetPenPos();
    void SetPenPos(TPoint Value) { MoveTo(Value.x, Value.y); }
    TRect GetClipRect();
    TColor GetPixels(int X, int Y);
    void SetPixels(int X, int Y, TColor Value);

    void MoveTo(int X, int Y);
    void LineTo(int X, int Y);
    void FillRect(const TRect& Rect);
    void FrameRect(const TRect& Rect);
    void Rectangle(int X1, int Y1, int X2, int Y2);
    void Rectangle(const TRect& Rect) { Rectangle(Rect.left, Rect.top, Rect.right, Rect.bottom); }
    void RoundRect(int X1, int Y1, int X2, int Y2, int X3, int Y3);
    void Ellipse(int X1, int Y1, int X2, int Y2);
    void Ellipse(const TRect& Rect) { Ellipse(Rect.left, Rect.top, Rect.right, Rect.bottom); }
    void Polygon(const TPoint* Points, int Count);
    void Polygon(std::initializer_list<TPoint> Points) { Polygon(Points.begin(), static_cast<int>(Points.size())); }
    void Polygon(const std::vector<TPoint>& Points) { Polygon(Points.data(), static_cast<int>(Points.size())); }
    void Polyline(const TPoint* Points, int Count);
    void Polyline(std::initializer_list<TPoint> Points) { Polyline(Points.begin(), static_cast<int>(Points.size())); }
    void Polyline(const std::vector<TPoint>& Points) { Polyline(Points.data(), static_cast<int>(Points.size())); }

    void Draw(int X, int Y, TGraphic* Graphic);
    void StretchDraw(const TRect& Rect, TGraphic* Graphic);
    // Copies Source of Canvas into Dest with CopyMode, stretching when the sizes differ.
    void CopyRect(const TRect& Dest, TCanvas* Canvas, const TRect& Source);

    // Text in the font colour; the background is filled with the brush colour unless
    // the brush is clear.
    void TextOut(int X, int Y, const String& Text);
    // Text at (X, Y) clipped to Rect; an opaque brush fills Rect first.
    void TextRect(const TRect& Rect, int X, int Y, const String& Text);
    TSize TextExtent(const String& Text);
    int TextWidth(const String& Text) { return TextExtent(Text).cx; }
    int TextHeight(const String& Text) { return TextExtent(Text).cy; }

    // Kept for code that brackets drawing from other threads; drawing runs on one
    // thread here.
    void Lock() { ++FLockCount; }
    void Unlock() { --FLockCount; }
    bool TryLock() {
        ++FLockCount;
        return true;
    }
    int GetLockCount() const { return FLockCount; }

    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

protected:
    // Called when a context is needed and none is set: a derived canvas makes one.
    virtual void CreateHandle() {}
    virtual void Changing();
    virtual void Changed();
    // The context with the font, pen and brush selected (creating it if needed).
    HDC RequireDC();
    // Puts the original objects back into the context and forgets the selection.
    void DeselectHandles();
    HDC FHandle = 0;

private:
    friend class TGraphicsObject;
    void Deselect(TGraphicsObject* Obj);
    void SelectObjects();
    TFont* FFont;
    TPen* FPen;
    TBrush* FBrush;
    TCopyMode FCopyMode = cmSrcCopy;
    int FLockCount = 0;
    HGDIOBJ FOldFont = 0, FOldPen = 0, FOldBrush = 0;
    bool FFontSelected = false, FPenSelected = false, FBrushSelected = false;
};

// ---------------------------------------------------------------------------
// Base of the picture classes.
class TGraphic : public TPersistent {
public:
    virtual int GetWidth() const = 0;
    virtual int GetHeight() const = 0;
    virtual void SetWidth(int Value) = 0;
    virtual void SetHeight(int Value) = 0;
    virtual bool GetEmpty() const = 0;
    bool GetTransparent() const { return FTransparent; }
    virtual void SetTransparent(bool Value);
    bool GetModified() const { return FModified; }
    void SetModified(bool Value) { FModified = Value; }

    // Draws the picture scaled into Rect of Canvas (the canvas's Draw and StretchDraw
    // call this).
    virtual void Draw(TCanvas* ACanvas, const TRect& Rect) = 0;
    // A new, empty graphic of the same class (the picture's copies are made so).
    virtual TGraphic* CreateSameClass() const = 0;

    virtual void LoadFromStream(TStream* Stream) = 0;
    virtual void SaveToStream(TStream* Stream) = 0;
    // Files open as file streams; a missing file raises EFOpenError.
    virtual void LoadFromFile(const String& FileName);
    virtual void SaveToFile(const String& FileName);

    TNotifyEvent OnChange;

protected:
    virtual void Changed(TObject* Sender);
    bool FTransparent = false;
    bool FModified = false;
};

// ---------------------------------------------------------------------------
class TBitmapCanvas;
struct TBitmapImage;

class TBitmap : public TGraphic {
public:
    TBitmap();
    ~TBitmap() override;

    void Assign(TPersistent* Source) override;
    int GetWidth() const override { return FWidth; }
    int GetHeight() const override { return FHeight; }
    void SetWidth(int Value) override { SetSize(Value, FHeight); }
    void SetHeight(int Value) override { SetSize(FWidth, Value); }
    // Keeps the pixels that fit; new pixels are white. A size beyond what the graphics
    // layer can hold raises EOutOfResources and leaves the bitmap as it was.
    void SetSize(int AWidth, int AHeight);
    bool GetEmpty() const override { return FWidth == 0 || FHeight == 0; }

    TPixelFormat GetPixelFormat() const { return FPixelFormat; }
    // pf1bit, pf24bit, pf32bit and pfDevice; other formats are held as pf32bit.
    void SetPixelFormat(TPixelFormat Value);
    bool GetMonochrome() const { return FPixelFormat == pf1bit; }
    void SetMonochrome(bool Value) { SetPixelFormat(Value ? pf1bit : pf32bit); }

    // Row Row of the pixels (see the header's note on the layout); raises
    // EInvalidGraphic for a row outside the bitmap. pf1bit rows are one bit a pixel,
    // the most significant bit first, padded to 4 bytes, 1 = white.
    void* GetScanLine(int Row);

    TCanvas* GetCanvas();
    // The bitmap object of the pixels, selectable into a device context. The canvas's
    // context is released first (a bitmap is selected into one context at a time); the
    // canvas makes a new one when it next draws.
    HBITMAP GetHandle();
    // Takes over a bitmap handle; the pixels are copied into the bitmap's own
    // section and the handle is deleted.
    void SetHandle(HBITMAP Value);
    bool HandleAllocated() const;

    // A monochrome mask of the transparent colour (1 where a pixel has that colour),
    // made on demand; owned by the bitmap.
    HBITMAP GetMaskHandle();
    // Turns the bitmap itself into the monochrome mask of TransparentColor: white
    // where a pixel has that colour, black elsewhere.
    void Mask(TColor TransparentColor);

    // tmAuto: the colour of the bottom-left pixel; tmFixed: the colour set.
    TColor GetTransparentColor();
    void SetTransparentColor(TColor Value);
    TTransparentMode GetTransparentMode() const { return FTransparentMode; }
    void SetTransparentMode(TTransparentMode Value);

    void Draw(TCanvas* ACanvas, const TRect& Rect) override;
    TGraphic* CreateSameClass() const override { return new TBitmap; }
    // BMP and PNG; anything else raises EInvalidGraphic and leaves the bitmap as it was.
    void LoadFromStream(TStream* Stream) override;
    // Writes a BMP (24 bits a pixel for pf24bit, 1 for pf1bit, else 32).
    void SaveToStream(TStream* Stream) override;
    void Dormant() {}
    void FreeImage() {}

protected:
    void Changed(TObject* Sender) override;

private:
    friend class TBitmapCanvas;
    void SyncRowsToSection();
    void SyncSectionToRows();
    void DropMask();
    void TakeImage(std::unique_ptr<TBitmapImage> Image);
    int FWidth = 0;
    int FHeight = 0;
    TPixelFormat FPixelFormat = pfDevice;
    TTransparentMode FTransparentMode = tmAuto;
    TColor FTransparentColor = clDefault;
    std::unique_ptr<TBitmapImage> FImage;
    TBitmapCanvas* FCanvas = nullptr;
    HBITMAP FMask = 0;
};

struct TRasterImage;
// Copies decoded pixels into a bitmap (pf32bit when the image has alpha, else pf24bit).
void AssignRasterImage(TBitmap* Bitmap, const TRasterImage& Image);

// ---------------------------------------------------------------------------
// Holds one graphic of any registered kind; LoadFromFile picks the kind by the
// file's extension.
class TPicture : public TPersistent {
public:
    using TGraphicFactory = std::function<TGraphic*()>;

    TPicture();
    ~TPicture() override;
    void Assign(TPersistent* Source) override;

    TGraphic* GetGraphic() const { return FGraphic; }
    // Keeps a copy of Value (nil empties the picture).
    void SetGraphic(TGraphic* Value);
    // The graphic as a bitmap; a picture holding something else is emptied and given
    // a new bitmap, as in the original.
    TBitmap* GetBitmap();
    void SetBitmap(TBitmap* Value) { SetGraphic(Value); }
    int GetWidth() const { return FGraphic ? FGraphic->GetWidth() : 0; }
    int GetHeight() const { return FGraphic ? FGraphic->GetHeight() : 0; }

    // An unknown extension raises EInvalidGraphic; a file that fails to load leaves
    // the picture as it was.
    void LoadFromFile(const String& FileName);
    void SaveToFile(const String& FileName);

    // Extension without the dot, any case; a later registration of an extension
    // replaces the earlier one (the PNG class of the component package replaces the
    // bitmap-based PNG loading).
    static void RegisterFileFormat(const String& Extension, const String& Description, TGraphicFactory Factory);
    static void UnregisterFileFormat(const String& Extension);

    TNotifyEvent OnChange;

protected:
    virtual void Changed(TObject* Sender);

private:
    void ReplaceGraphic(TGraphic* Value);
    TGraphic* FGraphic = nullptr;
};
