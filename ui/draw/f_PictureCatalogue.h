// The module's pictures: every named picture of the forms (title bar, window buttons,
// tool-bar glyphs, buttons, section icons, row actions, the dialog background...) is
// drawn here from code the first time it is asked for, kept, and handed out by name.
// Nothing is read from a file. PNG pictures carry alpha; the dialog background is an
// opaque bitmap (the module writes no JPEG).
//
// The pictures belong to the catalogue: callers copy them into their controls
// (SetPngImg, SetGraphic, Assign) and never free them.
#pragma once

#include <vector>

#include "Graphics.h"
#include "PNGImage.h"
#include "System.h"

TALVENOR_DECLARE_EXCEPTION(EPictureCatalogue, Exception)

enum class TPictureKind { Png, Bitmap };

struct TPictureEntry {
    const char* Name;
    int Width, Height;
    TPictureKind Kind;
};

class TPictureCatalogue {
public:
    // As wide as a full-HD work area: a host skin that turns stretching off draws the
    // title picture at its own size and must still cover the whole title bar.
    static constexpr int TitleBackgroundWidth = 1920;

    // The PNG picture of that name; a name the catalogue lacks, or one that is a bitmap,
    // raises EPictureCatalogue naming it.
    static TPNGObject* Png(const String& Name);
    // The bitmap of that name (dialog_background); other names raise as Png does.
    static TBitmap* Bitmap(const String& Name);
    // Either kind.
    static TGraphic* Graphic(const String& Name);
    static bool Contains(const String& Name);
    // Every picture, in the catalogue's order.
    static const std::vector<TPictureEntry>& Entries();
    // Frees the drawn pictures; the next request draws again. Pointers handed out
    // before become invalid.
    static void Release();
};
