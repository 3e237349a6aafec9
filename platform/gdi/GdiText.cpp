// Text through FreeType and fontconfig: family mapping, metrics, a glyph cache
// with grey anti-aliasing, TextOut, ExtTextOut, DrawText and measuring.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/lsan_interface.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <unordered_map>

#include "GdiPrivate.h"
#include "PixelVec.h"

namespace gdi {

namespace {

// One opened font file, held by raw pointer in Engine's maps and in FontInstance chains. Nothing
// here frees a Face, so those pointers stay valid for the life of the process. `bold` and `italic`
// describe the matched file, not the request; Resolve compares the two to decide on synthetic
// styles.
struct Face {
    FT_Face face = nullptr;
    String file;
    String family;
    bool bold = false;
    bool italic = false;
};

// A rendered character at one instance's size, style and angle. `left` is the offset from the pen
// to the first column and `top` is how far the first row lies above the baseline, so row y lands
// on surface row baseline - top + y. A blank such as a space has w and h of 0 but may still have
// an advance.
struct Glyph {
    int advance = 0;  // pixels along the baseline
    int left = 0, top = 0, w = 0, h = 0;
    // w * h bytes without row padding, 0 for untouched and 255 for fully covered.
    std::vector<uint8_t> cov;
    std::vector<std::pair<int, int>> inked;  // per row: the columns [first, last) with coverage
};

// A laid-out run's coverage in one picture, for runs whose glyphs do not overlap: the
// same text in the same font paints as one blend per row.
struct RunMask {
    // `top` grows downwards here, the opposite sign of Glyph::top: a run whose tallest glyph has
    // top 9 gets top -9.
    int left = 0, top = 0, w = 0, h = 0;  // relative to the baseline origin
    std::vector<uint8_t> cov;
    std::vector<std::pair<int, int>> inked;  // per row: the columns [first, last) with coverage
};

}  // namespace

// A font resolved to faces, pixel size and metrics, shared by the FontObj instances whose LOGFONT
// gives the same key in FontOf. Resolve fills in everything except the two caches, which is why
// metrics can be read without TextLock while `glyphs` and `runs` need it.
struct FontInstance {
    // May be empty when no font could be opened; characters then take no room and draw nothing.
    std::vector<Face*> chain;  // the resolved face first, then the fallbacks
    int em = 12;
    bool synthBold = false, synthItalic = false, mono = false;
    bool underline = false, strike = false;
    LONG weight = FW_NORMAL;
    BYTE charSet = 0;
    double angle = 0;  // radians, counter-clockwise
    // Values within 1e-9 of zero are snapped to exactly 0, so that quarter turns give quads
    // FillQuad recognises as axis-aligned.
    double cosA = 1, sinA = 0;
    int ascent = 0, descent = 0, internalLeading = 0, externalLeading = 0;
    int aveWidth = 0, maxWidth = 0;
    int ulPos = 0, ulThick = 1, strikePos = 0;
    // Entries are not evicted, and inserting into an unordered_map leaves references to its
    // elements valid, so callers may hold a Glyph& while other characters are being loaded.
    std::unordered_map<uint32_t, Glyph> glyphs;
    // By characters and pen positions; nullptr for a run that is painted glyph by glyph.
    std::unordered_map<std::u32string, std::shared_ptr<RunMask>> runs;
};

namespace {

// Process-wide font state. `mtx` guards the library, the maps, the FreeType faces and also the
// glyph and run caches of the instances, because instances share faces and loading a glyph changes
// the face.
struct Engine {
    std::mutex mtx;
    FT_Library lib = nullptr;
    bool fcOk = false;
    std::map<String, Face*> faces;            // by file and index
    std::map<String, Face*> families;         // by requested family, bold, italic
    std::map<String, std::shared_ptr<FontInstance>> instances;
};

// Allocated once on first use and never destroyed, so text calls made while other static objects
// are being torn down still find it.
Engine& engine() {
    static Engine* e = [] {
        auto* en = new Engine();
        FT_Init_FreeType(&en->lib);
#ifdef __SANITIZE_ADDRESS__
        // fontconfig loses a buffer while it parses its configuration; not ours to report.
        __lsan_disable();
#endif
        // If this fails, MatchFace finds nothing, chains stay empty, and Resolve falls back to its
        // built-in metric numbers.
        en->fcOk = FcInit() == FcTrue;
#ifdef __SANITIZE_ADDRESS__
        __lsan_enable();
#endif
        return en;
    }();
    return *e;
}

// Lowers ASCII letters only, byte by byte, so UTF-8 sequences pass through unchanged and the
// result does not depend on the locale.
String Lower(const String& s) {
    String r = s;
    for (char& c : r)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return r;
}

const char* const kCjkFamily = "WenQuanYi Micro Hei";
const char* const kSansFamily = "DejaVu Sans";

// The installed family that stands for a family name the module asks for.
String MapFamily(const String& requested, bool* exact) {
    // `exact` tells the caller whether the answer is settled: true when one of the tables or the
    // non-ASCII rule chose the family, false when the name is passed through and fontconfig must
    // prove that it has it.
    String name = requested;
    if (!name.empty() && name[0] == '@') name.erase(0, 1);  // vertical variants
    *exact = true;
    for (unsigned char c : name)
        if (c >= 0x80) return kCjkFamily;  // Chinese family names
    String l = Lower(name);
    static const char* const cjk[] = {"microsoft yahei", "microsoft yahei ui", "simsun", "nsimsun", "simhei", "kaiti",
                                      "kaiti_gb2312", "fangsong", "fangsong_gb2312", "youyuan", "lisu", "stxihei",
                                      "stsong", "stkaiti", "microsoft jhenghei", "pmingliu", "mingliu"};
    // The empty string stands for a LOGFONT without a face name, which therefore gets the sans
    // family.
    static const char* const sans[] = {"", "tahoma", "verdana", "arial", "ms sans serif", "microsoft sans serif",
                                       "segoe ui", "ms shell dlg", "ms shell dlg 2", "system", "marlett", "webdings",
                                       "wingdings", "symbol", "default", "arial narrow", "calibri", "helvetica",
                                       "trebuchet ms", "lucida sans unicode", "small fonts"};
    static const char* const monos[] = {"courier new", "courier", "fixedsys", "terminal", "consolas", "lucida console"};
    static const char* const serifs[] = {"times new roman", "times", "georgia", "cambria"};
    for (const char* n : cjk)
        if (l == n) return kCjkFamily;
    for (const char* n : sans)
        if (l == n) return kSansFamily;
    for (const char* n : monos)
        if (l == n) return "DejaVu Sans Mono";
    for (const char* n : serifs)
        if (l == n) return "DejaVu Serif";
    *exact = false;
    return name;
}

// Opens each file and index pair once, so that one font always has the same Face pointer; Resolve
// relies on this to keep duplicates out of a chain. On a later hit the family and style flags of
// the first call stay in force. Failures are not stored here, but MatchFace remembers them under
// its own key.
Face* OpenFace(Engine& e, const String& file, int index, const String& family, bool bold, bool italic) {
    String key = file + "#" + std::to_string(index);
    auto it = e.faces.find(key);
    if (it != e.faces.end()) return it->second;
    FT_Face face = nullptr;
    if (FT_New_Face(e.lib, file.c_str(), index, &face) != 0) return nullptr;
    auto* f = new Face();
    f->face = face;
    f->file = file;
    f->family = family;
    f->bold = bold;
    f->italic = italic;
    e.faces[key] = f;
    return f;
}

// fontconfig's best file for a family; when `exactOnly`, only a file of that family.
Face* MatchFace(Engine& e, const String& family, bool bold, bool italic, bool exactOnly) {
    // The key covers all the arguments that affect the answer, including `exactOnly`: the same
    // family may be refused in exact mode and substituted otherwise. For example, bold Arial in
    // loose mode gives "arial|b".
    String key = Lower(family) + (bold ? "|b" : "|") + (italic ? "i" : "") + (exactOnly ? "x" : "");
    auto it = e.families.find(key);
    if (it != e.families.end()) return it->second;
    Face* result = nullptr;
    if (e.fcOk) {
        FcPattern* pat = FcPatternCreate();
        FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcPatternAddInteger(pat, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
        // fontconfig expects both substitution steps, in this order, before a match: the first
        // applies the configured rules, the second fills in properties that are still unset.
        FcConfigSubstitute(nullptr, pat, FcMatchPattern);
        FcDefaultSubstitute(pat);
        FcResult res = FcResultNoMatch;
        FcPattern* m = FcFontMatch(nullptr, pat, &res);
        if (m) {
            FcChar8* file = nullptr;
            FcChar8* fam = nullptr;
            int index = 0, weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN;
            FcPatternGetString(m, FC_FILE, 0, &file);
            FcPatternGetString(m, FC_FAMILY, 0, &fam);
            FcPatternGetInteger(m, FC_INDEX, 0, &index);
            FcPatternGetInteger(m, FC_WEIGHT, 0, &weight);
            FcPatternGetInteger(m, FC_SLANT, 0, &slant);
            String famS = fam ? reinterpret_cast<const char*>(fam) : "";
            // FcFontMatch returns its nearest font even when the family is not installed, so in
            // exact mode the names of the match have to be compared with the request.
            bool familyOk = !exactOnly;
            if (exactOnly) {
                // Any of the matched font's family names may be the one asked for.
                for (int i = 0; !familyOk; ++i) {
                    FcChar8* f = nullptr;
                    if (FcPatternGetString(m, FC_FAMILY, i, &f) != FcResultMatch) break;
                    if (Lower(reinterpret_cast<const char*>(f)) == Lower(family)) familyOk = true;
                }
            }
            // `file` points into the pattern `m`, so the face must be opened and its strings
            // copied before `m` is destroyed below.
            if (file && familyOk)
                result = OpenFace(e, reinterpret_cast<const char*>(file), index, famS, weight >= FC_WEIGHT_DEMIBOLD,
                                  slant != FC_SLANT_ROMAN);
            FcPatternDestroy(m);
        }
        FcPatternDestroy(pat);
    }
    // A null result is stored as well, so a family that is not there costs one fontconfig query
    // and not one per font.
    e.families[key] = result;
    return result;
}

// Font design units to pixels, rounded to nearest: 1900 units at em 12 with 2048 units per em is
// 11.13, so 11.
int Scale(int units, int em, int upem) { return int(std::lround(double(units) * em / upem)); }

// Turns a LOGFONT into a face chain and pixel metrics. Engine::mtx must be held, since MatchFace
// and OpenFace change the shared maps. Every LOGFONT field read here must also be part of the key
// in FontOf, or fonts that differ in it would share one instance.
std::shared_ptr<FontInstance> Resolve(Engine& e, const LOGFONT& lf) {
    bool bold = lf.lfWeight >= FW_SEMIBOLD;
    bool italic = lf.lfItalic != 0;
    bool exact = false;
    String family = MapFamily(lf.lfFaceName, &exact);
    // A name no table knows must match exactly; otherwise fontconfig's own choice would be taken
    // in place of the sans family tried next.
    Face* f = MatchFace(e, family, bold, italic, !exact);
    if (!f) f = MatchFace(e, kSansFamily, bold, italic, false);
    auto fi = std::make_shared<FontInstance>();
    if (f) fi->chain.push_back(f);
    // Fallbacks are regular, upright and exact only: if one of these families is not installed it
    // is left out, not replaced by an unrelated font. A fallback that is already the main face is
    // not added twice.
    for (const char* fb : {kCjkFamily, kSansFamily}) {
        Face* x = MatchFace(e, fb, false, false, true);
        if (x && std::find(fi->chain.begin(), fi->chain.end(), x) == fi->chain.end()) fi->chain.push_back(x);
    }
    // Synthesis is needed only when the matched file lacks the requested style; a face that is
    // already bold must not be emboldened again.
    fi->synthBold = bold && f && !f->bold;
    fi->synthItalic = italic && f && !f->italic;
    fi->mono = lf.lfQuality == NONANTIALIASED_QUALITY;
    fi->underline = lf.lfUnderline != 0;
    fi->strike = lf.lfStrikeOut != 0;
    fi->weight = lf.lfWeight == 0 ? FW_NORMAL : lf.lfWeight;
    fi->charSet = lf.lfCharSet;
    // lfEscapement counts tenths of a degree, so 900 is a quarter turn and text runs upwards.
    fi->angle = lf.lfEscapement / 10.0 * M_PI / 180.0;
    fi->cosA = std::cos(fi->angle);
    fi->sinA = std::sin(fi->angle);
    if (std::fabs(fi->cosA) < 1e-9) fi->cosA = 0;
    if (std::fabs(fi->sinA) < 1e-9) fi->sinA = 0;

    // Stand in for the font's own numbers when no face was found, so that callers still get
    // plausible non-zero heights and widths.
    int upem = 2048, winA = 1900, winD = 500, hheaA = 1900, hheaD = -500, gap = 0, avg = 1000, ulPos = -200, ulThick = 100,
        strikePos = 600;
    if (f && f->face->units_per_EM) {
        FT_Face ft = f->face;
        upem = ft->units_per_EM;
        hheaA = ft->ascender;
        hheaD = ft->descender;
        gap = ft->height - (ft->ascender - ft->descender);
        winA = hheaA;
        winD = -hheaD;
        ulPos = ft->underline_position;
        ulThick = ft->underline_thickness;
        auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
        // FreeType reports version 0xFFFF for a font that has no OS/2 table. The average width is
        // then estimated as half an em.
        if (os2 && os2->version != 0xFFFF) {
            // Some fonts leave both fields at zero; the ascender and descender taken above are
            // kept for them.
            if (os2->usWinAscent + os2->usWinDescent > 0) {
                winA = os2->usWinAscent;
                winD = os2->usWinDescent;
            }
            avg = os2->xAvgCharWidth;
            strikePos = os2->yStrikeoutPosition;
        } else {
            avg = upem / 2;
        }
    }
    int cell = winA + winD;
    if (cell <= 0) cell = upem;
    LONG h = lf.lfHeight == 0 ? -12 : lf.lfHeight;
    // A negative height gives the em size, a positive one the whole cell, and 0 means -12. With
    // upem 2048, winA 1900 and winD 500, a height of -24 gives em 24, ascent 22 and descent 6, a
    // cell of 28 pixels. A height of 24 gives em 20, ascent 19 and descent 5.
    if (h < 0) {
        fi->em = std::clamp<int>(-h, 1, 2048);
        fi->ascent = Scale(winA, fi->em, upem);
        fi->descent = Scale(winD, fi->em, upem);
    } else {
        int H = std::clamp<int>(h, 1, 4096);
        fi->em = std::max(1, int(std::lround(double(H) * upem / cell)));
        fi->ascent = int(std::lround(double(H) * winA / cell));
        // Taken as the remainder and not rounded on its own, so that ascent and descent add up to
        // exactly the requested cell height.
        fi->descent = H - fi->ascent;
    }
    fi->internalLeading = std::max(0, fi->ascent + fi->descent - fi->em);
    // The line gap counts only as far as the cell does not already cover it. With a gap of 200, a
    // cell of 2400 and ascender minus descender of 2300, 100 units remain; at em 20 of 2048 that
    // is one pixel.
    fi->externalLeading = std::max(0, Scale(gap - (cell - (hheaA - hheaD)), fi->em, upem));
    fi->aveWidth = std::max(1, Scale(avg, fi->em, upem));
    fi->maxWidth = f ? std::max(1, Scale(f->face->max_advance_width, fi->em, upem)) : fi->aveWidth * 2;
    // Font units grow upwards, while ulPos is a distance below the baseline, hence the minus sign.
    // The minimum of 1 keeps the line off the baseline at small sizes.
    fi->ulPos = std::max(1, Scale(-ulPos, fi->em, upem));
    fi->ulThick = std::max(1, Scale(ulThick, fi->em, upem));
    fi->strikePos = std::max(1, Scale(strikePos, fi->em, upem));
    return fi;
}

// Returns the cached glyph or renders it now. Needs TextLock. The entry is inserted before
// loading, so a character that fails stays cached as a blank and is not tried again at each use.
const Glyph& GetGlyph(FontInstance& fi, uint32_t cp) {
    auto it = fi.glyphs.find(cp);
    if (it != fi.glyphs.end()) return it->second;
    Glyph& g = fi.glyphs[cp];
    if (cp < 0x20 || cp == 0x7F || fi.chain.empty()) return g;  // control characters take no room
    Face* face = fi.chain.front();
    FT_UInt idx = 0;
    // The first face in the chain that has the character wins. If none has it, `idx` ends as 0 and
    // the main face draws its missing-character glyph.
    for (Face* f : fi.chain) {
        idx = FT_Get_Char_Index(f->face, cp);
        if (idx) {
            face = f;
            break;
        }
    }
    FT_Face ft = face->face;
    // Set for every load, because a face is shared by instances of different sizes and keeps
    // whatever size was set last.
    if (FT_Set_Pixel_Sizes(ft, 0, FT_UInt(fi.em)) != 0) return g;
    // Embedded bitmaps are refused so that scalable fonts yield an outline, which the slanting and
    // rotation below depend on.
    FT_Int32 flags = FT_LOAD_NO_BITMAP | (fi.mono ? FT_LOAD_TARGET_MONO : FT_LOAD_TARGET_LIGHT);
    if (FT_Load_Glyph(ft, idx, flags) != 0) return g;
    FT_GlyphSlot slot = ft->glyph;
    // Applied only to the main face, since the synthetic flags were worked out from that face;
    // fallback glyphs keep their regular style.
    if (fi.synthBold && face == fi.chain.front()) FT_GlyphSlot_Embolden(slot);
    if (fi.synthItalic && face == fi.chain.front()) FT_GlyphSlot_Oblique(slot);
    // FreeType advances are in 1/64 pixel; adding 32 rounds to nearest, so 672 (10.5 pixels)
    // becomes 11. It is read before the rotation, which makes it the distance along the baseline
    // at any angle.
    g.advance = int((slot->advance.x + 32) >> 6);
    if (slot->format != FT_GLYPH_FORMAT_OUTLINE) return g;
    if (fi.angle != 0) {
        FT_Matrix m;
        // 16.16 fixed point, where 65536 is 1.0. FreeType's y axis points up, so this is the usual
        // counter-clockwise rotation matrix.
        m.xx = FT_Fixed(std::lround(fi.cosA * 65536));
        m.xy = FT_Fixed(std::lround(-fi.sinA * 65536));
        m.yx = FT_Fixed(std::lround(fi.sinA * 65536));
        m.yy = FT_Fixed(std::lround(fi.cosA * 65536));
        FT_Outline_Transform(&slot->outline, &m);
    }
    if (FT_Render_Glyph(slot, fi.mono ? FT_RENDER_MODE_MONO : FT_RENDER_MODE_NORMAL) != 0) return g;
    const FT_Bitmap& bm = slot->bitmap;
    g.left = slot->bitmap_left;
    g.top = slot->bitmap_top;
    g.w = int(bm.width);
    g.h = int(bm.rows);
    g.cov.assign(size_t(g.w) * size_t(g.h), 0);
    for (int y = 0; y < g.h; ++y) {
        // `pitch` is the distance in bytes between rows; it may exceed the width and is signed, so
        // the offset is computed as a signed value.
        const unsigned char* row = bm.buffer + ptrdiff_t(y) * bm.pitch;
        for (int x = 0; x < g.w; ++x) {
            // Monochrome bitmaps hold eight pixels per byte, leftmost in the high bit: x = 10
            // reads byte 1 with mask 0x20. Expanding to 0 or 255 lets both modes share the same
            // painting code.
            uint8_t v = bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0) : row[x];
            g.cov[size_t(y) * size_t(g.w) + size_t(x)] = v;
        }
    }
    // Trims blank columns off both ends of each row, so that painting skips them. A row without
    // coverage ends with first equal to last, which ForSpan ignores.
    g.inked.assign(size_t(g.h), {0, 0});
    for (int y = 0; y < g.h; ++y) {
        const uint8_t* row = &g.cov[size_t(y) * size_t(g.w)];
        int a = 0, b = g.w;
        while (a < b && !row[a]) ++a;
        while (b > a && !row[b - 1]) --b;
        g.inked[size_t(y)] = {a, b};
    }
    return g;
}

// UTF-8 to code points. A malformed or cut-off sequence gives U+FFFD and advances one byte, so
// decoding picks up again at the next byte. The result never has more elements than `n`.
std::u32string Decode(const char* s, size_t n) {
    std::u32string out;
    out.reserve(n);
    size_t i = 0;
    while (i < n) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        uint32_t cp = 0xFFFD;
        size_t len = 1;
        if (c < 0x80) {
            cp = c;
        } else if ((c & 0xE0) == 0xC0 && i + 1 < n && (s[i + 1] & 0xC0) == 0x80) {
            cp = ((c & 0x1Fu) << 6) | (s[i + 1] & 0x3Fu);
            len = 2;
            // Rejects overlong forms, here and in the longer cases below: the bytes C1 81 decode
            // to 0x41, which fits in one byte, so the pair becomes a single U+FFFD. The valid pair
            // C3 A9 gives 0xE9.
            if (cp < 0x80) cp = 0xFFFD;
        } else if ((c & 0xF0) == 0xE0 && i + 2 < n && (s[i + 1] & 0xC0) == 0x80 && (s[i + 2] & 0xC0) == 0x80) {
            cp = ((c & 0x0Fu) << 12) | ((s[i + 1] & 0x3Fu) << 6) | (s[i + 2] & 0x3Fu);
            len = 3;
            if (cp < 0x800) cp = 0xFFFD;
        } else if ((c & 0xF8) == 0xF0 && i + 3 < n && (s[i + 1] & 0xC0) == 0x80 && (s[i + 2] & 0xC0) == 0x80 &&
                   (s[i + 3] & 0xC0) == 0x80) {
            cp = ((c & 0x07u) << 18) | ((s[i + 1] & 0x3Fu) << 12) | ((s[i + 2] & 0x3Fu) << 6) | (s[i + 3] & 0x3Fu);
            len = 4;
            if (cp < 0x10000 || cp > 0x10FFFF) cp = 0xFFFD;
        }
        out.push_back(cp);
        i += len;
    }
    return out;
}

// Pen positions of each character and the total advance.
int Layout(FontInstance& fi, const std::u32string& cps, const INT* dx, int extra, std::vector<int>* pen) {
    int x = 0;
    if (pen) pen->resize(cps.size());
    for (size_t i = 0; i < cps.size(); ++i) {
        if (pen) (*pen)[i] = x;
        x += dx ? dx[i] : GetGlyph(fi, cps[i]).advance + extra;
    }
    return x;
}

// Grey coverage a of colour c over d; text leaves alpha 0.
inline uint32_t BlendPx(uint32_t d, uint32_t c, uint32_t a) {
    // The two weights add up to 255, so the result runs from d at a = 0 to c at a = 255; the mask
    // then clears the alpha byte.
    return AddSaturated(ScalePixel(c, a), ScalePixel(d, 255 - a)) & 0x00FFFFFFu;
}

// Coverage c of colour px over d, several pixels at a time (four, or eight where the
// processor has AVX2), exactly as BlendPx, with d kept where c is 0 and px where it is 255.
#define TEXT_INLINE PIXVEC_INLINE
template <int N>
using TextVec = pixvec::Vec<N>;

// N is the vector size in bytes, so one step handles N / 4 pixels. Loads and stores go through
// memcpy because neither the pixels nor the coverage need be aligned to the vector.
template <int N>
TEXT_INLINE void CoverRowT(uint32_t* d, const uint8_t* cov, int n, uint32_t px) {
    using P = typename TextVec<N>::P;
    using C = typename TextVec<N>::C;
    constexpr int k = N / 4;
    P col = P{} + px;
    int i = 0;
    for (; i + k <= n; i += k) {
        typename TextVec<N>::B bytes;
        std::memcpy(&bytes, cov + i, sizeof bytes);
        // Cleared first because only k of its 8 bytes are filled, 4 of them when N is 16.
        uint64_t any = 0;
        std::memcpy(&any, &bytes, sizeof bytes);
        if (!any) continue;  // the gaps between strokes
        P c = __builtin_convertvector(bytes, P);
        P dv;
        std::memcpy(&dv, d + i, N);
        P inv = 255u - c;
        // c | (c << 16) puts the coverage into both 16-bit halves of each pixel, giving the
        // scaling a factor for every channel it multiplies.
        P mixed = pixvec::AddSaturated<P, C>(pixvec::Scale<P, C>(col, reinterpret_cast<C>(c | (c << 16))),
                                      pixvec::Scale<P, C>(dv, reinterpret_cast<C>(inv | (inv << 16)))) &
                  0x00FFFFFFu;
        // Comparisons yield all ones or all zeros per pixel, and these serve as selection masks.
        // Pixels with no coverage keep d whole, including its alpha byte, which `mixed` would have
        // cleared.
        P none = reinterpret_cast<P>(c == 0u), full = reinterpret_cast<P>(c == 255u);
        dv = (none & dv) | (full & col) | (~(none | full) & mixed);
        std::memcpy(d + i, &dv, N);
    }
    // The last pixels that do not fill a vector follow the same three cases one at a time, so a
    // clipped span looks the same wherever it is cut.
    for (; i < n; ++i) {
        uint8_t c = cov[i];
        if (c) d[i] = c == 255 ? px : BlendPx(d[i], px, c);
    }
}

void CoverRow16(uint32_t* d, const uint8_t* cov, int n, uint32_t px) { CoverRowT<16>(d, cov, n, px); }

#if defined(__x86_64__) && defined(__GNUC__)
// The target attribute covers this function only, so the template body has to be inlined here to
// be compiled with AVX2 instructions. It must be reached only through CoverRow, which checks the
// processor first.
__attribute__((target("avx2"))) void CoverRow32(uint32_t* d, const uint8_t* cov, int n, uint32_t px) {
    CoverRowT<32>(d, cov, n, px);
}
// Static initialisers may run before the processor's features were read.
void (*const CoverRow)(uint32_t*, const uint8_t*, int, uint32_t) = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") ? CoverRow32 : CoverRow16;
}();
#else
constexpr auto CoverRow = CoverRow16;
#endif

// Runs this long or this large are painted glyph by glyph rather than kept.
constexpr size_t kMaxMaskedChars = 256;
// Area of the box around a run's ink: 1000 x 20 pixels is kept, 4000 x 20 is not.
constexpr int64_t kMaxMaskPixels = 64 * 1024;
// On reaching this count PaintRun drops all of the font's runs at once, which bounds memory
// without tracking how recently each one was used.
constexpr size_t kMaxRunsPerFont = 2048;

std::shared_ptr<RunMask> MakeRunMask(FontInstance& fi, const std::u32string& cps, const std::vector<int>& pen);

struct Vec {
    double x, y;
};

// A convex quad in surface coordinates filled with a solid pixel.
void FillQuad(const Target& t, const Vec q[4], uint32_t px) {
    // Quads at right angles: an exact rectangle.
    double l = std::min({q[0].x, q[1].x, q[2].x, q[3].x}), r = std::max({q[0].x, q[1].x, q[2].x, q[3].x});
    double tp = std::min({q[0].y, q[1].y, q[2].y, q[3].y}), b = std::max({q[0].y, q[1].y, q[2].y, q[3].y});
    // Corners 0 and 1 share a side, so an equal x or y means the quad is not tilted. The
    // comparison is exact and works because Resolve snaps tiny sines and cosines to 0.
    bool axis = (q[0].x == q[1].x || q[0].y == q[1].y);
    if (axis) {
        FillSolid(t, RECT{LONG(std::lround(l)), LONG(std::lround(tp)), LONG(std::lround(r)), LONG(std::lround(b))}, px);
        return;
    }
    std::vector<POINT> pts;
    for (int i = 0; i < 4; ++i) pts.push_back(POINT{LONG(std::lround(q[i].x)), LONG(std::lround(q[i].y))});
    int top = 0;
    auto rows = PolygonRows({pts}, WINDING, &top);
    FillRowsSolid(t, top, 0, rows, px);
}

// One line of text ready to paint. `pen` must have as many entries as `cps`, since PaintRun
// indexes both together. `fi` is not owned: the caller's shared_ptr has to outlive the run.
struct Run {
    FontInstance* fi;
    std::u32string cps;
    std::vector<int> pen;
    int width = 0;
    int underlineIndex = -1;  // a prefix-underlined character, or -1
};

// Paints a laid-out run with its baseline origin at (bx, by) in surface coordinates.
void PaintRun(const Target& t, const Run& run, double bx, double by, COLORREF color, bool bg, COLORREF bkColor) {
    FontInstance& fi = *run.fi;
    // Unit vectors along the baseline and from it towards the descenders. Surface y grows
    // downwards, hence the minus sign: at 90 degrees `dir` is (0, -1), straight up, and `down` is
    // (1, 0), to the right.
    Vec dir{fi.cosA, -fi.sinA}, down{fi.sinA, fi.cosA};
    auto quad = [&](double along0, double along1, double off0, double off1, uint32_t px) {
        Vec q[4] = {{bx + dir.x * along0 + down.x * off0, by + dir.y * along0 + down.y * off0},
                    {bx + dir.x * along1 + down.x * off0, by + dir.y * along1 + down.y * off0},
                    {bx + dir.x * along1 + down.x * off1, by + dir.y * along1 + down.y * off1},
                    {bx + dir.x * along0 + down.x * off1, by + dir.y * along0 + down.y * off1}};
        FillQuad(t, q, px);
    };
    if (bg && run.width > 0) quad(0, run.width, -fi.ascent, fi.descent, TargetPixel(t, bkColor));
    uint32_t cpx = TargetPixel(t, color);
    std::shared_ptr<RunMask> mask;
    // Masks serve only unrotated text on colour surfaces. Monochrome targets need a threshold
    // instead of a blend, and rotated glyphs are each rounded to their own pixel position.
    if (fi.angle == 0 && !t.mono && run.cps.size() <= kMaxMaskedChars) {
        std::u32string key = run.cps;
        // The key is the characters followed by their pen positions. Both halves have the same
        // length, so two different runs cannot give the same key, and equal text with other
        // spacing gets its own entry. Colour is left out because a mask holds coverage only.
        for (int p : run.pen) key.push_back(char32_t(uint32_t(p)));
        auto it = fi.runs.find(key);
        if (it != fi.runs.end()) {
            mask = it->second;
        } else {
            if (fi.runs.size() >= kMaxRunsPerFont) fi.runs.clear();
            // A null result is stored too, so a run that overlaps or is too large is not examined
            // again each time it is drawn.
            mask = fi.runs[key] = MakeRunMask(fi, run.cps, run.pen);
        }
    }
    if (mask) {
        // `ox` is the surface column of mask column 0; the callback subtracts it from the clipped
        // start to find the matching coverage byte.
        int ox = int(std::lround(bx)) + mask->left, oy = int(std::lround(by)) + mask->top;
        for (int y = 0; y < mask->h; ++y) {
            const uint8_t* cov = &mask->cov[size_t(y) * size_t(mask->w)];
            auto [first, last] = mask->inked[size_t(y)];
            ForSpan(t, oy + y, ox + first, ox + last,
                    [&](uint32_t* row, int a, int b) { CoverRow(row + a, cov + (a - ox), b - a, cpx); });
        }
    }
    // Taken when there is no mask: each glyph is blended in turn, so where two overlap the later
    // one is laid over the earlier.
    for (size_t i = 0; i < run.cps.size() && !mask; ++i) {
        const Glyph& g = GetGlyph(fi, run.cps[i]);
        if (g.w <= 0 || g.h <= 0) continue;
        int ox = int(std::lround(bx + dir.x * run.pen[i])) + g.left;
        int oy = int(std::lround(by + dir.y * run.pen[i])) - g.top;
        for (int y = 0; y < g.h; ++y) {
            int sy = oy + y;
            const uint8_t* cov = &g.cov[size_t(y) * size_t(g.w)];
            auto [first, last] = g.inked[size_t(y)];
            ForSpan(t, sy, ox + first, ox + last, [&](uint32_t* row, int a, int b) {
                if (!t.mono) {
                    CoverRow(row + a, cov + (a - ox), b - a, cpx);
                    return;
                }
                // A monochrome surface cannot hold a blend, so pixels covered by at least about
                // half take the text colour and the others stay as they are.
                for (int x = a; x < b; ++x)
                    if (cov[x - ox] >= 128) row[x] = cpx;
            });
        }
    }
    if (fi.underline && run.width > 0) quad(0, run.width, fi.ulPos, fi.ulPos + fi.ulThick, cpx);
    if (fi.strike && run.width > 0) quad(0, run.width, -fi.strikePos, -fi.strikePos + fi.ulThick, cpx);
    if (run.underlineIndex >= 0 && size_t(run.underlineIndex) < run.cps.size()) {
        int a = run.pen[size_t(run.underlineIndex)];
        // The line spans the character's own advance, without any extra character spacing.
        int b = a + GetGlyph(fi, run.cps[size_t(run.underlineIndex)]).advance;
        quad(a, b, fi.ulPos, fi.ulPos + fi.ulThick, cpx);
    }
}

// Merges a run's glyphs into one coverage picture, or returns null when nothing has ink, the box
// is too large or two glyphs share a pixel. The box is measured first, so that nothing is
// allocated for a run that is refused for its size.
std::shared_ptr<RunMask> MakeRunMask(FontInstance& fi, const std::u32string& cps, const std::vector<int>& pen) {
    // 64-bit because pen positions may come from the caller's `dx` and lie very far apart; the
    // area test must see the true product.
    int64_t l = 0, tp = 0, r = 0, b = 0;
    bool any = false;
    for (size_t i = 0; i < cps.size(); ++i) {
        const Glyph& g = GetGlyph(fi, cps[i]);
        if (g.w <= 0 || g.h <= 0) continue;
        int64_t gl = int64_t(pen[i]) + g.left, gt = -int64_t(g.top);
        if (!any) l = gl, tp = gt, r = gl + g.w, b = gt + g.h;
        l = std::min(l, gl), tp = std::min(tp, gt), r = std::max(r, gl + g.w), b = std::max(b, gt + g.h);
        any = true;
    }
    if (!any || (r - l) * (b - tp) > kMaxMaskPixels) return nullptr;
    auto m = std::make_shared<RunMask>();
    m->left = int(l);
    m->top = int(tp);
    m->w = int(r - l);
    m->h = int(b - tp);
    m->cov.assign(size_t(m->w) * size_t(m->h), 0);
    for (size_t i = 0; i < cps.size(); ++i) {
        const Glyph& g = GetGlyph(fi, cps[i]);
        if (g.w <= 0 || g.h <= 0) continue;
        // Moves the glyph into the mask's frame. For a glyph with top 7 in a mask whose top is -9,
        // gy is -7 + 9 = 2, two rows below the mask's first row.
        int gx = pen[i] + g.left - m->left, gy = -g.top - m->top;
        for (int y = 0; y < g.h; ++y)
            for (int x = 0; x < g.w; ++x) {
                uint8_t c = g.cov[size_t(y) * size_t(g.w) + size_t(x)];
                if (!c) continue;
                uint8_t& d = m->cov[size_t(gy + y) * size_t(m->w) + size_t(gx + x)];
                if (d) return nullptr;  // glyphs that overlap blend one over the other
                d = c;
            }
    }
    m->inked.assign(size_t(m->h), {0, 0});
    for (int y = 0; y < m->h; ++y) {
        const uint8_t* row = &m->cov[size_t(y) * size_t(m->w)];
        int a = 0, e = m->w;
        while (a < e && !row[a]) ++a;
        while (e > a && !row[e - 1]) --e;
        m->inked[size_t(y)] = {a, e};
    }
    return m;
}

// Length of a text argument in bytes. A negative count means zero-terminated; other counts are
// taken as given. Null text is accepted only with a count of 0 or less and then has length 0.
bool CountBytes(const char* text, int count, size_t* n) {
    if (!text) {
        *n = 0;
        return count <= 0;
    }
    *n = count < 0 ? std::strlen(text) : size_t(count);
    return true;
}

}  // namespace

// Resolves the DC's font on first use and keeps the result in the FontObj. It locks the font and
// then the engine, so callers must take TextLock only after this returns: both are the same
// non-recursive mutex. The returned pointer keeps the instance alive even if the cache drops it.
std::shared_ptr<FontInstance> FontOf(DCObj& dc) {
    const std::shared_ptr<FontObj>& f = dc.st.font;
    if (!f) return nullptr;
    std::lock_guard<std::mutex> lock(f->mtx);
    if (!f->inst) {
        Engine& e = engine();
        const LOGFONT& lf = f->lf;
        // Holds what Resolve reads from the LOGFONT, reduced to what matters there, such as italic
        // as yes or no. The face name comes last because it is free text; the parts before it are
        // numbers, so its content cannot be confused with them.
        String key = std::to_string(lf.lfHeight) + "|" + std::to_string(lf.lfWeight >= FW_SEMIBOLD) + "|" +
                     std::to_string(lf.lfItalic != 0) + "|" + std::to_string(lf.lfUnderline != 0) + "|" +
                     std::to_string(lf.lfStrikeOut != 0) + "|" + std::to_string(lf.lfEscapement) + "|" +
                     std::to_string(lf.lfQuality == NONANTIALIASED_QUALITY) + "|" + std::to_string(lf.lfWeight) + "|" +
                     std::to_string(lf.lfCharSet) + "|" + Lower(lf.lfFaceName);
        std::lock_guard<std::mutex> elock(e.mtx);
        auto it = e.instances.find(key);
        if (it != e.instances.end()) {
            f->inst = it->second;
        } else {
            // Dropping the whole cache frees only the instances no font still holds. The others
            // live on through their FontObj and are merely no longer shared with new fonts.
            if (e.instances.size() > 512) e.instances.clear();
            f->inst = Resolve(e, lf);
            e.instances[key] = f->inst;
        }
    }
    return f->inst;
}

}  // namespace gdi

using namespace gdi;

namespace {

// The engine's own mutex under another name. Hold it around any use of GetGlyph, Layout, Measurer
// or PaintRun.
std::mutex& TextLock() { return engine().mtx; }

// Baseline origin of a run of `width` pixels for a reference point and alignment.
void AlignRun(const FontInstance& fi, UINT align, double rx, double ry, int width, double* bx, double* by) {
    double dx = fi.cosA, dy = -fi.sinA, nx = fi.sinA, ny = fi.cosA;
    double along = 0;
    // TA_CENTER contains the TA_RIGHT bit, so it has to be compared as a whole and tested first;
    // TA_BASELINE and TA_BOTTOM below are related in the same way.
    if ((align & TA_CENTER) == TA_CENTER)
        along = -width / 2.0;
    else if (align & TA_RIGHT)
        along = -width;
    // Keeps the origin on whole pixels for unrotated text: a centred run 7 wide starts at -4, not
    // -3.5. Cached masks and single glyphs then land on the same pixels.
    if (fi.angle == 0) along = std::floor(along);
    double off = 0;
    if ((align & TA_BASELINE) == TA_BASELINE)
        off = 0;
    else if (align & TA_BOTTOM)
        off = -fi.descent;
    else
        off = fi.ascent;
    *bx = rx + dx * along + nx * off;
    *by = ry + dy * along + ny * off;
}

// Shared by TextOut and ExtTextOut. `rect`, x and y are logical; t.ox and t.oy move them to the
// surface. `text` may be null when `n` is 0.
BOOL TextCore(HDC hdc, int x, int y, UINT options, const RECT* rect, const char* text, size_t n, const INT* dx) {
    auto dc = GetDCObj(hdc);
    if (!dc || !Sane({x, y}) || (rect && !SaneRect(rect))) return FALSE;
    Target t;
    if (!MakeTarget(*dc, t)) return FALSE;
    // Comes before the test for empty text, so that a call with no characters can still fill a
    // rectangle, and does not need a font.
    if (rect && (options & ETO_OPAQUE))
        FillSolid(t, RECT{rect->left + t.ox, rect->top + t.oy, rect->right + t.ox, rect->bottom + t.oy},
                  TargetPixel(t, dc->st.bkColor));
    if (rect && (options & ETO_CLIPPED)) t.IntersectClip(RECT{rect->left + t.ox, rect->top + t.oy, rect->right + t.ox, rect->bottom + t.oy});
    if (n == 0) return TRUE;
    auto fi = FontOf(*dc);
    if (!fi) return FALSE;
    std::lock_guard<std::mutex> lock(TextLock());
    Run run;
    run.fi = fi.get();
    run.cps = Decode(text, n);
    run.width = Layout(*fi, run.cps, dx, dc->st.charExtra, &run.pen);
    UINT align = dc->st.textAlign;
    POINT ref{x, y};
    // With TA_UPDATECP the current position replaces the x and y that were passed in.
    if (align & TA_UPDATECP) ref = dc->st.curPos;
    double bx, by;
    AlignRun(*fi, align, ref.x + t.ox, ref.y + t.oy, run.width, &bx, &by);
    PaintRun(t, run, bx, by, dc->st.textColor, dc->st.bkMode == OPAQUE, dc->st.bkColor);
    if (align & TA_UPDATECP) {
        // The position moves to the far end of the run: 50 pixels of left-aligned text add 50 to
        // x, right-aligned text subtracts 50, and at 90 degrees the y coordinate drops by 50
        // instead. Centred text leaves it where it was.
        if ((align & TA_CENTER) != TA_CENTER) {
            int sign = (align & TA_RIGHT) ? -1 : 1;
            dc->st.curPos.x += LONG(std::lround(sign * run.width * fi->cosA));
            dc->st.curPos.y -= LONG(std::lround(sign * run.width * fi->sinA));
        }
    }
    return TRUE;
}

// ---------------------------------------------------------------------------
// DrawText
struct Line {
    std::u32string cps;
    // Index into `cps` of the character to underline, or -1. Every step that shortens or splits a
    // line has to adjust it.
    int underline = -1;
};

bool IsCjk(uint32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

// Widths as DrawText sees them, with tabs and extra spacing. It only refers to the font instance
// and calls GetGlyph, so it must be used while the instance is alive and TextLock is held.
struct Measurer {
    FontInstance& fi;
    int extra;
    int tabWidth;
    bool expandTabs;
    int Advance(uint32_t c, int x) const {
        // Reaches the next multiple of tabWidth: with stops every 56 pixels, a tab at x = 60
        // advances 52 to 112, and one exactly on a stop advances a full 56. The width therefore
        // depends on x, so text with tabs must be measured from the start of its line.
        if (c == '\t' && expandTabs) return tabWidth - (x % tabWidth);
        return GetGlyph(fi, c).advance + extra;
    }
    int Width(const std::u32string& s) const {
        int x = 0;
        for (uint32_t c : s) x += Advance(c, x);
        return x;
    }
};

// Breaks a paragraph into lines no wider than `limit` at spaces and around
// CJK characters; a word wider than the line stays whole unless `breakWords`.
void Wrap(const Line& para, const Measurer& m, int limit, bool breakWords, std::vector<Line>& out) {
    const std::u32string& s = para.cps;
    size_t start = 0;
    // An empty paragraph still gives one empty line, so blank lines keep their height.
    if (s.empty()) {
        out.push_back(para);
        return;
    }
    while (start < s.size()) {
        int x = 0;
        size_t i = start;
        size_t lastBreak = std::u32string::npos;  // break before index
        while (i < s.size()) {
            int adv = m.Advance(s[i], x);
            bool space = s[i] == ' ';
            // A space may run past the limit, since trailing spaces are trimmed from the line
            // afterwards. The `i > start` condition guarantees a first character however narrow
            // the line is.
            if (x + adv > limit && !space && i > start) {
                break;
            }
            x += adv;
            ++i;
            if (i < s.size()) {
                bool breakHere = space || IsCjk(s[i - 1]) || IsCjk(s[i]);
                // A break is noted only in front of a non-space, so spaces stay at the end of the
                // earlier line. With characters 10 wide and limit 35, "ab cd" overflows at 'c',
                // breaks before index 3 and gives "ab" and "cd".
                if (breakHere && s[i] != ' ') lastBreak = i;
            }
        }
        size_t end;
        if (i >= s.size()) {
            end = s.size();
        } else if (lastBreak != std::u32string::npos && lastBreak > start) {
            end = lastBreak;
        } else if (breakWords) {
            // Cuts inside the word at the first character that did not fit: "abcdef" at 10 pixels
            // each and limit 35 becomes "abc" and "def".
            end = i;
        } else {
            // The word overflows: keep it whole up to the next break opportunity.
            end = i;
            while (end < s.size() && s[end] != ' ' && !IsCjk(s[end]) && !IsCjk(s[end - 1])) ++end;
        }
        Line l;
        size_t trimmed = end;
        while (trimmed > start && s[trimmed - 1] == ' ') --trimmed;
        l.cps = s.substr(start, trimmed - start);
        // The paragraph's underline index becomes relative to this line, and only the line that
        // contains the character gets it.
        if (para.underline >= int(start) && para.underline < int(trimmed)) l.underline = para.underline - int(start);
        out.push_back(l);
        start = end;
        while (start < s.size() && s[start] == ' ') ++start;
    }
}

// The text with prefix characters resolved.
Line StripPrefix(const std::u32string& s, bool prefix, bool hide) {
    Line l;
    if (!prefix) {
        l.cps = s;
        return l;
    }
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '&') {
            if (i + 1 < s.size() && s[i + 1] == '&') {
                l.cps.push_back('&');
                ++i;
                continue;
            }
            // The current length is the index the next character will get once it is appended.
            if (i + 1 < s.size() && !hide) l.underline = int(l.cps.size());
            continue;
        }
        l.cps.push_back(s[i]);
    }
    return l;
}

// Shortens a line that is too wide and adds three dots. With characters 10 wide, dots totalling 9
// and limit 35, "abcdef" becomes "ab...". If the dots alone are too wide they are kept anyway, so
// the result can still exceed the limit.
void Ellipsize(Line& l, const Measurer& m, int limit) {
    if (m.Width(l.cps) <= limit) return;
    static const std::u32string dots = U"...";
    int dw = m.Width(dots);
    while (!l.cps.empty() && m.Width(l.cps) + dw > limit) l.cps.pop_back();
    // The underlined character may have been cut off; without this the underline would end up
    // beneath a dot.
    if (l.underline >= int(l.cps.size())) l.underline = -1;
    l.cps += dots;
}

}  // namespace

// ---------------------------------------------------------------------------
BOOL GetTextMetrics(HDC hdc, TEXTMETRIC* tm) {
    auto dc = GetDCObj(hdc);
    if (!dc || !tm) return FALSE;
    auto fi = FontOf(*dc);
    if (!fi) return FALSE;
    TEXTMETRIC m;
    m.tmAscent = fi->ascent;
    m.tmDescent = fi->descent;
    m.tmHeight = fi->ascent + fi->descent;
    m.tmInternalLeading = fi->internalLeading;
    m.tmExternalLeading = fi->externalLeading;
    m.tmAveCharWidth = fi->aveWidth;
    m.tmMaxCharWidth = fi->maxWidth;
    m.tmWeight = fi->weight;
    m.tmDigitizedAspectX = 96;
    m.tmDigitizedAspectY = 96;
    m.tmFirstChar = 0x20;
    m.tmLastChar = 0xFFFF;
    m.tmDefaultChar = 0x1F;
    m.tmBreakChar = 0x20;
    // Italic counts whether it is synthesised or comes from the matched face.
    m.tmItalic = fi->synthItalic || (!fi->chain.empty() && fi->chain.front()->italic) ? 1 : 0;
    m.tmUnderlined = fi->underline;
    m.tmStruckOut = fi->strike;
    m.tmPitchAndFamily = 0x06 | FF_SWISS;  // variable pitch, vector, TrueType
    m.tmCharSet = fi->charSet;
    *tm = m;
    return TRUE;
}

// The width includes the extra spacing after every character, the last one too. The height is that
// of a full line, even for empty text.
BOOL GetTextExtentPoint32(HDC hdc, const char* text, int count, SIZE* size) {
    auto dc = GetDCObj(hdc);
    size_t n;
    if (!dc || !size || !CountBytes(text, count, &n)) return FALSE;
    auto fi = FontOf(*dc);
    if (!fi) return FALSE;
    std::lock_guard<std::mutex> lock(TextLock());
    auto cps = Decode(text, n);
    size->cx = Layout(*fi, cps, nullptr, dc->st.charExtra, nullptr);
    size->cy = fi->ascent + fi->descent;
    return TRUE;
}

// `dx` receives the running right edge and `fit` the number of characters within maxExtent, both
// counted in decoded characters. Three characters 10 wide with maxExtent 25 give 10, 20, 30, a fit
// of 2 and a width of 30. A negative maxExtent means no limit.
BOOL GetTextExtentExPoint(HDC hdc, const char* text, int count, int maxExtent, INT* fit, INT* dx, SIZE* size) {
    auto dc = GetDCObj(hdc);
    size_t n;
    if (!dc || !CountBytes(text, count, &n)) return FALSE;
    auto fi = FontOf(*dc);
    if (!fi) return FALSE;
    std::lock_guard<std::mutex> lock(TextLock());
    auto cps = Decode(text, n);
    int x = 0, fitted = 0;
    bool fitting = true;
    for (size_t i = 0; i < cps.size(); ++i) {
        x += GetGlyph(*fi, cps[i]).advance + dc->st.charExtra;
        if (dx) dx[i] = x;
        if (fitting && (maxExtent < 0 || x <= maxExtent))
            ++fitted;
        else
            fitting = false;
    }
    if (fit) *fit = fitted;
    if (size) *size = SIZE{x, fi->ascent + fi->descent};
    return TRUE;
}

// Gives the family of the face actually in use, not the name that was asked for. Sizes are in
// bytes and include the terminator; a null `name` asks for the size needed.
int GetTextFace(HDC hdc, int count, char* name) {
    auto dc = GetDCObj(hdc);
    if (!dc) return 0;
    auto fi = FontOf(*dc);
    if (!fi || fi->chain.empty()) return 0;
    const String& fam = fi->chain.front()->family;
    if (!name) return int(fam.size()) + 1;
    if (count <= 0) return 0;
    // Leaves room for the terminator. If the cut would fall inside a UTF-8 sequence it moves back
    // to the start of that character, so a 3-byte character with count 3 is dropped entirely and 1
    // is returned.
    size_t len = std::min(fam.size(), size_t(count - 1));
    while (len > 0 && len < fam.size() && (static_cast<unsigned char>(fam[len]) & 0xC0) == 0x80) --len;  // whole characters
    std::memcpy(name, fam.data(), len);
    name[len] = 0;
    return int(len) + 1;
}

BOOL TextOut(HDC hdc, int x, int y, const char* text, int count) {
    size_t n;
    // A negative count is refused here, although CountBytes would read it as zero-terminated.
    if (count < 0 || !CountBytes(text, count, &n)) return FALSE;
    return TextCore(hdc, x, y, 0, nullptr, text, n, nullptr);
}

BOOL ExtTextOut(HDC hdc, int x, int y, UINT options, const RECT* rect, const char* text, UINT count, const INT* dx) {
    if (!text && count) return FALSE;
    return TextCore(hdc, x, y, options, rect, text, count, dx);
}

// Works in stages: split into paragraphs, resolve prefixes, wrap, shorten, measure, then either
// report the size or paint. Returns the text height, or 0 on failure or for empty text.
int DrawText(HDC hdc, const char* text, int count, RECT* rect, UINT format) {
    auto dc = GetDCObj(hdc);
    size_t n;
    if (!dc || !SaneRect(rect) || !CountBytes(text, count, &n)) return 0;
    auto fi = FontOf(*dc);
    if (!fi) return 0;
    std::lock_guard<std::mutex> lock(TextLock());
    Measurer m{*fi, dc->st.charExtra, 8 * std::max(1, fi->aveWidth), (format & DT_EXPANDTABS) != 0};
    // Bits 8 to 15 of `format` give the tab distance in average character widths: 4 with an
    // average of 7 is 28 pixels. Without DT_TABSTOP it is 8 widths.
    if (format & DT_TABSTOP) m.tabWidth = std::max(1, int((format >> 8) & 0xFF)) * std::max(1, fi->aveWidth);
    auto all = Decode(text, n);
    bool prefix = !(format & DT_NOPREFIX);
    bool single = (format & DT_SINGLELINE) != 0;
    int limit = rect->right - rect->left;

    std::vector<Line> lines;
    std::vector<std::u32string> paras;
    // Single-line mode removes line breaks altogether, so the text on both sides is joined without
    // a space.
    if (single) {
        std::u32string s;
        for (uint32_t c : all)
            if (c != '\r' && c != '\n') s.push_back(c);
        paras.push_back(s);
    } else {
        std::u32string cur;
        for (size_t i = 0; i < all.size(); ++i) {
            if (all[i] == '\r' || all[i] == '\n') {
                paras.push_back(cur);
                cur.clear();
                // A CR LF pair ends one paragraph, not two; either character alone also ends one.
                if (all[i] == '\r' && i + 1 < all.size() && all[i + 1] == '\n') ++i;
            } else {
                cur.push_back(all[i]);
            }
        }
        // Pushed even when empty, so text that ends in a line break has a blank last line that
        // counts towards the height.
        paras.push_back(cur);
    }
    for (const auto& p : paras) {
        // Prefixes are resolved before wrapping and measuring, so that the markers take no width.
        Line l = StripPrefix(p, prefix, (format & DT_HIDEPREFIX) != 0);
        if ((format & DT_WORDBREAK) && !single)
            Wrap(l, m, limit, (format & DT_EDITCONTROL) != 0, lines);
        else
            lines.push_back(l);
    }
    if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS))
        for (Line& l : lines) Ellipsize(l, m, limit);

    int lineH = fi->ascent + fi->descent + ((format & DT_EXTERNALLEADING) ? fi->externalLeading : 0);
    // For empty text the splitting above still yields one blank line; removing it makes the height
    // 0.
    if (n == 0) lines.clear();
    int totalH = lineH * int(lines.size());
    int maxW = 0;
    std::vector<int> widths;
    for (const Line& l : lines) {
        widths.push_back(m.Width(l.cps));
        maxW = std::max(maxW, widths.back());
    }
    int top = rect->top;
    // Vertical placement applies to single lines only. In a rectangle 40 high, a line of 16 starts
    // 12 below the top; a line taller than the rectangle starts above it and is cut by the clip
    // unless DT_NOCLIP is set.
    if (single && (format & DT_VCENTER))
        top = rect->top + (rect->bottom - rect->top - lineH) / 2;
    else if (single && (format & DT_BOTTOM))
        top = rect->bottom - lineH;

    // Only right and bottom change; the top left corner stays. Returning before MakeTarget keeps a
    // pure measurement from marking the DC as drawn.
    if (format & DT_CALCRECT) {
        if (lines.empty()) {
            rect->right = rect->left;
            rect->bottom = rect->top;
            return 0;
        }
        rect->right = rect->left + maxW;
        rect->bottom = rect->top + totalH;
        return totalH;
    }
    Target t;
    if (!MakeTarget(*dc, t)) return 0;
    if (!(format & DT_NOCLIP)) t.IntersectClip(RECT{rect->left + t.ox, rect->top + t.oy, rect->right + t.ox, rect->bottom + t.oy});
    for (size_t i = 0; i < lines.size(); ++i) {
        int w = widths[i];
        int x = rect->left;
        if (format & DT_CENTER)
            x = rect->left + (limit - w) / 2;
        else if (format & DT_RIGHT)
            x = rect->right - w;
        Run run;
        run.fi = fi.get();
        run.cps = lines[i].cps;
        run.underlineIndex = lines[i].underline;
        // Pens come from the Measurer and not from Layout, so that tabs expand here exactly as
        // they did when the line was measured and wrapped.
        run.pen.resize(run.cps.size());
        int px = 0;
        for (size_t k = 0; k < run.cps.size(); ++k) {
            run.pen[k] = px;
            px += m.Advance(run.cps[k], px);
        }
        run.width = px;
        // Tabs are spacing only.
        for (auto& c : run.cps)
            if (c == '\t') c = ' ';
        double bx, by;
        // The DC's own text alignment is not used: x and the line's top are already final, so each
        // line is placed by its top left corner.
        AlignRun(*fi, TA_TOP | TA_LEFT, x + t.ox, top + int(i) * lineH + t.oy, run.width, &bx, &by);
        PaintRun(t, run, bx, by, dc->st.textColor, dc->st.bkMode == OPAQUE, dc->st.bkColor);
    }
    // For these two placements the result is the distance from the rectangle's top to the bottom
    // of the text, such as 12 + 16 = 28 in the example of the 40-pixel rectangle.
    if (single && (format & (DT_VCENTER | DT_BOTTOM))) return top - rect->top + totalH;
    return totalH;
}

// Reports the file and family of the main face after substitution. Either output pointer may be
// null.
BOOL GdiGetFontFile(HFONT hfont, String* file, String* family) {
    auto f = Get<FontObj>(hfont, Kind::Font);
    if (!f) return FALSE;
    // Resolve through a scratch DC so the font's instance is shared with drawing.
    HDC dc = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(dc, hfont);
    auto d = GetDCObj(dc);
    // `fi` holds its own reference, so the names can still be read after the scratch DC is gone.
    auto fi = d ? FontOf(*d) : nullptr;
    // The font is deselected before the DC is deleted, so that it does not stay counted as
    // selected.
    SelectObject(dc, old);
    DeleteDC(dc);
    if (!fi || fi->chain.empty()) return FALSE;
    if (file) *file = fi->chain.front()->file;
    if (family) *family = fi->chain.front()->family;
    return TRUE;
}
