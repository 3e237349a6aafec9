// Colour arithmetic and frame drawing of the panel kit: hue, saturation and
// lightness on a 0-240 scale, frames in the kit's styles, the panel's composed
// non-client frame, and a rotated copy of a font. Free, stateless routines.
#pragma once

#include "Graphics.h"

enum TFrameStyleEx : uint8_t {
    fsNone,
    fsFlat,
    fsGroove,
    fsBump,
    fsLowered,
    fsButtonDown,
    fsRaised,
    fsButtonUp,
    fsStatus,
    fsPopup,
    fsFlatBold,
    fsFlatRounded
};
// Every style but fsFlatRounded.
using TFrameStyle = TFrameStyleEx;

enum TSide : uint8_t { sdLeft, sdTop, sdRight, sdBottom };
// Held in one byte: bit 0 left, bit 1 top, bit 2 right, bit 3 bottom.
using TSides = TEnumSet<TSide>;
constexpr TSides AllSides = TSides::FromBits(15);

int SmallerOf(int A, int B);
int LargerOf(int A, int B);

void ColorToHsl(TColor Color, Byte& H, Byte& S, Byte& L);
TColor ColorFromHsl(Byte H, Byte S, Byte L);
TColor DarkenColor(TColor Color, Byte Amount);
TColor LightenColor(TColor Color, Byte Amount);
// Negative amounts darken, positive ones lighten (by at most 255); 0 returns Color
// itself, a system colour included.
TColor ShiftLightness(TColor Color, int Amount);

// One ring: left and top in TopLeftColor, right and bottom in BottomRightColor; a
// half in clNone is not drawn. Returns Rect moved one pixel in on each side of Sides.
TRect DrawFrameRing(TCanvas* Canvas, const TRect& Rect, TColor TopLeftColor, TSides Sides, TColor BottomRightColor);
TRect DrawFrameRings(TCanvas* Canvas, const TRect& Rect, TColor TopLeftColor, TSides Sides, int Count,
                     TColor BottomRightColor);
// Style is one of fsLowered, fsButtonDown, fsRaised, fsButtonUp.
TRect DrawDoubleEdge(TCanvas* Canvas, const TRect& Rect, TFrameStyle Style, TSides Sides);
TRect DrawStyledFrame(TCanvas* Canvas, const TRect& Rect, TFrameStyle Style, TSides Sides);
TRect DrawRoundedFrame(TCanvas* Canvas, const TRect& Rect, TColor Color, TSides Sides);
// The panel's frame: outer style, BorderWidth rings in BorderColor, inner style.
// Returns the client rectangle left inside.
TRect DrawPanelFrame(TCanvas* Canvas, const TRect& Rect, TFrameStyleEx Outer, TFrameStyleEx Inner, int BorderWidth,
                     TSides Sides, int BevelWidth, TColor BorderColor, TColor BorderHighlight, TColor BorderShadow,
                     TColor FlatColor, int FlatColorAdjustment, TColor Color, TColor ParentColor, bool SeeThrough);

// A new font handle like Font but turned by Angle degrees; the caller hands it to a
// font object, which then owns it.
HFONT CreateRotatedFont(TFont* Font, int Angle);

#include "vrelCommonFrame.h"
