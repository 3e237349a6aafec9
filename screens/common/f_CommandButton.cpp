/*
 * Builds a button 28 pixels high at the given place, loads its glyph from the catalogue by name
 * and applies the fixed colours and font before handing it back; click handling is left to the
 * caller.
 */
#include "f_CommandButton.h"

#include "Owned.h"
#include "f_FormLayout.h"
#include "f_PictureCatalogue.h"

TModalSpeedButton* MakeCommandButton(TComponent* Owner, TWinControl* Parent, const char* Name, int Left, int Top,
                                     int Width, const char* Caption, const char* Glyph, const char* Font) {
    auto* B = MakeAt<TModalSpeedButton>(Owner, Parent, Name, Left, Top, Width, 28);
    B->SetCaption(Caption);
    TOwned<TPicture> Picture = MakeOwned<TPicture>();
    Picture->SetGraphic(TPictureCatalogue::Png(Glyph));
    B->SetGlyphPicture(Picture.get());
    B->SetCursor(crHandPoint);
    B->SetColor(clWhite);
    TFont* F = B->GetFont();
    F->SetName(Font);
    // A negative height measures the characters without their internal leading; a positive 12
    // would give smaller text.
    F->SetHeight(-12);
    F->SetColor(clBlack);
    B->SetDownColor(TColorValue(0xECECEC));
    B->SetHotTrackColor(TColorValue(0xF8F9F8));
    B->SetLightColor(TColorValue(0xCCCCCC));
    B->SetShadowColor(TColorValue(0xCCCCCC));
    return B;
}
