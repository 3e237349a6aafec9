// The picture catalogue: every name the forms use is there at its size and kind,
// drawn (not blank), kept, distinct where the forms tell pictures apart; bad names
// raise; the dialog base shows the catalogue's pictures. A contact sheet of the whole
// catalogue goes into the build folder to look at.
#include <gtest/gtest.h>

#include <cstring>

#include "Forms.h"
#include "MainFrame.h"
#include "ModuleLibHost.h"
#include "PNGImage.h"
#include "SysUtils.h"
#include "TestKit.h"
#include "f_CustomDlgNew.h"
#include "f_PictureCatalogue.h"

namespace {

// The order of the table matters as well as its content: entries are compared with the catalogue
// by index, so a new picture belongs at the same position in both.
struct TExpected {
    const char* Name;
    int W, H;
    TPictureKind Kind;
};

// What the forms ask for, by name.
const TExpected Expected[] = {
    {"title_bar", 1920, 35, TPictureKind::Png},       {"logo16", 16, 16, TPictureKind::Png},
    {"btn_close", 26, 26, TPictureKind::Png},         {"btn_close_over", 26, 26, TPictureKind::Png},
    {"btn_max", 26, 26, TPictureKind::Png},           {"btn_max_over", 26, 26, TPictureKind::Png},
    {"btn_restore", 26, 26, TPictureKind::Png},       {"btn_restore_over", 26, 26, TPictureKind::Png},
    {"help_ywzy_1", 35, 144, TPictureKind::Png},      {"help_ywzy_2", 35, 144, TPictureKind::Png},
    {"help_ywzy_3", 35, 144, TPictureKind::Png},      {"help_cjwt_1", 35, 126, TPictureKind::Png},
    {"help_cjwt_2", 35, 126, TPictureKind::Png},      {"help_cjwt_3", 35, 126, TPictureKind::Png},
    {"search_open", 18, 18, TPictureKind::Png},       {"search_close", 18, 18, TPictureKind::Png},
    {"dropdown_arrow", 20, 20, TPictureKind::Png},    {"page_prev", 12, 25, TPictureKind::Png},
    {"page_next", 12, 25, TPictureKind::Png},         {"search_btn", 22, 21, TPictureKind::Png},
    {"toolbar_bg", 8, 45, TPictureKind::Png},         {"button_blue", 103, 37, TPictureKind::Png},
    {"button_gray", 81, 39, TPictureKind::Png},       {"section_basic", 23, 23, TPictureKind::Png},
    {"section_income", 23, 23, TPictureKind::Png},    {"section_deduction", 23, 23, TPictureKind::Png},
    {"section_tax", 23, 23, TPictureKind::Png},       {"action_void", 66, 22, TPictureKind::Png},
    {"action_details", 66, 22, TPictureKind::Png},    {"hint_icon", 16, 20, TPictureKind::Png},
    {"glyph_send", 16, 16, TPictureKind::Png},        {"glyph_feedback", 16, 16, TPictureKind::Png},
    {"glyph_amend", 16, 16, TPictureKind::Png},       {"glyph_download", 16, 16, TPictureKind::Png},
    {"glyph_export", 16, 16, TPictureKind::Png},      {"glyph_print", 16, 16, TPictureKind::Png},
    {"glyph_query", 16, 16, TPictureKind::Png},       {"glyph_reset", 16, 16, TPictureKind::Png},
    {"dialog_background", 769, 499, TPictureKind::Bitmap},
};

// Returns the pixels as a separate vector of four bytes each, blue, green, red, alpha. The copy
// stays usable after the catalogue has released the picture it came from.
std::vector<Byte> Pixels(TPNGObject* P) { return P->ToBgra(); }

}  // namespace

TEST(PictureCatalogue, EveryNamedPictureAtItsSizeAndKindDrawnAndKept) {
    // This has to stop the test on a mismatch, because the loop indexes the catalogue with
    // positions from the expected table.
    ASSERT_EQ(TPictureCatalogue::Entries().size(), std::size(Expected));
    for (size_t i = 0; i < std::size(Expected); ++i) {
        const TExpected& e = Expected[i];
        SCOPED_TRACE(e.Name);
        EXPECT_STREQ(TPictureCatalogue::Entries()[i].Name, e.Name);
        ASSERT_TRUE(TPictureCatalogue::Contains(e.Name));
        TGraphic* g = TPictureCatalogue::Graphic(e.Name);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->GetWidth(), e.W);
        EXPECT_EQ(g->GetHeight(), e.H);
        EXPECT_EQ(TPictureCatalogue::Graphic(e.Name), g);  // drawn once
        if (e.Kind == TPictureKind::Png) {
            TPNGObject* p = TPictureCatalogue::Png(e.Name);
            EXPECT_EQ(static_cast<TGraphic*>(p), g);
            EXPECT_TRUE(p->HasAlpha());
            // Something is drawn: not every pixel transparent, nor one flat colour.
            std::vector<Byte> px = Pixels(p);
            bool seen = false, varied = false;
            // The step is one pixel of four bytes. Offset 3 is the alpha, so one non-zero value
            // there shows that something is visible; a pixel unlike the first shows that the
            // picture is not a single flat colour.
            for (size_t k = 0; k < px.size(); k += 4) {
                if (px[k + 3]) seen = true;
                if (std::memcmp(&px[k], &px[0], 4) != 0) varied = true;
            }
            EXPECT_TRUE(seen);
            EXPECT_TRUE(varied);
        } else {
            TBitmap* b = TPictureCatalogue::Bitmap(e.Name);
            EXPECT_EQ(static_cast<TGraphic*>(b), g);
            EXPECT_EQ(b->GetPixelFormat(), pf32bit);
            // Opaque: white at the top, the waves bluish at the bottom.
            const Byte* top = static_cast<const Byte*>(b->GetScanLine(0));
            // Scan lines hold blue at offset 0, red at 2 and alpha at 3. A bottom pixel with less
            // red than blue is therefore bluish, and the top one is nearly full in red.
            const Byte* bottom = static_cast<const Byte*>(b->GetScanLine(e.H - 1));
            EXPECT_EQ(top[3], 255);
            EXPECT_GT(top[2], 250);
            EXPECT_LT(bottom[2], bottom[0]);
        }
    }
}

TEST(PictureCatalogue, PicturesTheFormsTellApartDiffer) {
    const std::pair<const char*, const char*> Pairs[] = {
        {"btn_close", "btn_close_over"},    {"btn_max", "btn_max_over"},         {"btn_restore", "btn_restore_over"},
        {"btn_max", "btn_restore"},         {"search_open", "search_close"},     {"page_prev", "page_next"},
        {"help_ywzy_1", "help_ywzy_2"},     {"help_ywzy_2", "help_ywzy_3"},      {"help_cjwt_1", "help_cjwt_3"},
        {"action_void", "action_details"},  {"section_basic", "section_income"}, {"section_income", "section_deduction"},
        {"section_deduction", "section_tax"}, {"section_basic", "section_tax"},
    };
    for (auto [a, b] : Pairs) {
        SCOPED_TRACE(String(a) + " / " + b);
        // The two pictures of a pair have the same size in the table above, so a difference lies
        // in the pixels and not just in the length of the vectors.
        EXPECT_NE(Pixels(TPictureCatalogue::Png(a)), Pixels(TPictureCatalogue::Png(b)));
    }
    // The hover state of the close button is the red square; the normal one has clear corners.
    EXPECT_EQ(TPictureCatalogue::Png("btn_close")->GetAlpha(1, 12), 0);
    // The same point near the left edge is clear in the normal state and opaque here. The colour
    // below has its low byte as red, so 0x3C3CE0 is red 0xE0 with little green and blue.
    EXPECT_EQ(TPictureCatalogue::Png("btn_close_over")->GetAlpha(1, 12), 255);
    EXPECT_EQ(TPictureCatalogue::Png("btn_close_over")->GetPixel(1, 12), TColorValue(0x3C3CE0));
}

TEST(PictureCatalogue, UnknownNamesAndWrongKindsRaiseNamingThePicture) {
    // The table mixes unknown names with known ones asked for as the wrong kind: the background is
    // a bitmap and btn_close a PNG. "BTN_CLOSE" shows that names are case-sensitive.
    struct TCase {
        const char* Name;
        int Ask;  // 0 Png, 1 Bitmap, 2 Graphic
    } Cases[] = {{"no_such_picture", 0}, {"no_such_picture", 1}, {"", 2}, {"feedback_actions", 2},
                 {"dialog_background", 0}, {"btn_close", 1}, {"BTN_CLOSE", 0}};
    for (const TCase& c : Cases) {
        SCOPED_TRACE(String(c.Name) + " " + std::to_string(c.Ask));
        try {
            if (c.Ask == 0) TPictureCatalogue::Png(c.Name);
            if (c.Ask == 1) TPictureCatalogue::Bitmap(c.Name);
            if (c.Ask == 2) TPictureCatalogue::Graphic(c.Name);
            // Reached only when the call above returned normally. An exception of another type is
            // not caught here and fails the test too.
            ADD_FAILURE() << "no exception";
        } catch (EPictureCatalogue& E) {
            // The message has to quote the name, so for the empty name the search is for a pair of
            // quotes with nothing between them.
            EXPECT_NE(E.Message.find(String("\"") + c.Name + "\""), String::npos) << E.Message;
        }
    }
    EXPECT_FALSE(TPictureCatalogue::Contains("no_such_picture"));
}

TEST(PictureCatalogue, ReleaseDrawsTheSamePictureAgain) {
    // The pixels are kept rather than the picture pointer, since Release comes between the two
    // readings and the second one asks the catalogue again.
    std::vector<Byte> before = Pixels(TPictureCatalogue::Png("section_tax"));
    TPictureCatalogue::Release();
    TPictureCatalogue::Release();  // twice is harmless
    EXPECT_EQ(Pixels(TPictureCatalogue::Png("section_tax")), before);
}

TEST(PictureCatalogue, DialogBaseShowsTheCataloguePictures) {
    ModuleLibHost::Reset();
    // The main frame is made before the dialog and outlives it: below, the dialog is freed,
    // pending messages are handled, and only then does the frame go.
    auto* Frame = New<Tfrm_MainFrame>(nullptr);
    auto* Dlg = New<Tfrm_CustomDlgNew>(Application);
    const std::pair<TPNGObject*, const char*> Shown[] = {
        {Dlg->btn_SysTitile->GetPngImg(), "logo16"},     {Dlg->sbtn_Close->GetPngImg(), "btn_close"},
        {Dlg->sbtn_Close->GetPngOver(), "btn_close_over"}, {Dlg->sbtn_Max->GetPngImg(), "btn_max"},
        {Dlg->sbtn_Max->GetPngOver(), "btn_max_over"},   {Dlg->sbtn_restore->GetPngImg(), "btn_restore"},
        {Dlg->sbtn_restore->GetPngOver(), "btn_restore_over"},
    };
    for (auto [p, name] : Shown) {
        SCOPED_TRACE(name);
        // Pixels are compared instead of pointers, so a button that holds its own copy of the
        // picture passes as well.
        EXPECT_EQ(Pixels(p), Pixels(TPictureCatalogue::Png(name)));
    }
    // The cast gives null for an empty background or one of another graphic kind, and the
    // assertion stops the test before the pixels are read.
    auto* Title = dynamic_cast<TPNGObject*>(Dlg->pnl_Titile->GetBackgroundPicture()->GetGraphic());
    ASSERT_NE(Title, nullptr);
    EXPECT_EQ(Pixels(Title), Pixels(TPictureCatalogue::Png("title_bar")));
    Dlg->Free();
    Application->ProcessMessages();
    Frame->Free();
    ModuleLibHost::Reset();
}

// The whole catalogue on a checker (transparent parts show) with the title-bar pictures
// on blue: build/<cfg>/samples/picture-catalogue.png.
TEST(PictureCatalogue, ContactSheet) {
    TBitmap* sheet = New<TBitmap>();
    sheet->SetPixelFormat(pf32bit);
    sheet->SetSize(900, 760);
    TCanvas* c = sheet->GetCanvas();
    for (int y = 0; y < 760; y += 8)
        for (int x = 0; x < 900; x += 8) {
            // Cells of 8 pixels alternate by the parity of (x + y) / 8, so neighbours differ both
            // across and down.
            c->GetBrush()->SetColor(((x + y) / 8) % 2 ? TColorValue(0xE8E8E8) : clWhite);
            c->FillRect(Rect(x, y, x + 8, y + 8));
        }
    // Pictures flow from left to right: x and y mark the next free corner, and rowH is the tallest
    // picture of the current row, which sets how far down the next row starts.
    int x = 10, y = 10, rowH = 0;
    for (const TPictureEntry& e : TPictureCatalogue::Entries()) {
        TGraphic* g = TPictureCatalogue::Graphic(e.Name);
        // Small pictures are doubled and wide ones reduced: 16 x 16 becomes 32 x 32, 769 x 499
        // becomes 384 x 249, and 103 x 37 stays as it is. The title bar counts as 800 wide in the
        // layout.
        int w = e.Width, h = e.Height;
        if (w > 800) w = 800;  // the title bar: its first 800 pixels
        else if (w > 400) w /= 2, h /= 2;
        else if (w <= 40 && h <= 40) w *= 2, h *= 2;
        // A picture that would pass x = 890 starts a new row. The title bar (800) and the logo
        // (32) take x to 866, where a 52-pixel button would end at 918, so it goes to x = 10 and y
        // = 10 + 35 + 12 = 57.
        if (x + w > 890) x = 10, y += rowH + 12, rowH = 0;
        // rfind with position 0 can match only at the start, which makes it a prefix test. The
        // blue goes down first so that the transparent parts of the picture show it.
        if (String(e.Name).rfind("btn_", 0) == 0 || String(e.Name) == "logo16") {
            c->GetBrush()->SetColor(TColorValue(0xC08D3C));
            c->FillRect(Rect(x, y, x + w, y + h));
        }
        if (e.Width > 800)
            c->Draw(x, y, g);
        else
            c->StretchDraw(Rect(x, y, x + w, y + h), g);
        x += w + 12;
        rowH = std::max(rowH, h);
    }
    String path = SaveSample("picture-catalogue", sheet);
    sheet->Free();
    EXPECT_TRUE(FileExists(path));
}
