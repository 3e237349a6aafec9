#include "f_CustomDlgNew.h"

#include <algorithm>
#include <cmath>

#include "ModuleLib.h"
#include "SysUtils.h"
#include "Windows.h"
#include "f_FormLayout.h"
#include "f_HostFrame.h"

// ---------------------------------------------------------------------------
// Built-in pictures: white glyphs on the blue title bar, drawn with smooth edges.

namespace {

// Ends of the title gradient. Red sits in the low byte, so 0xD9954A is red 0x4A, green 0x95, blue
// 0xD9; the shifts in the drawing code depend on this order.
constexpr TColor TitleTop = TColorValue(0xD9954A);     // $00BBGGRR
constexpr TColor TitleBottom = TColorValue(0xC27F36);
constexpr TColor HoverBack = TColorValue(0xE0A96F);
constexpr TColor CloseHoverBack = TColorValue(0x3C3CE0);

// Turns a distance from the middle of a stroke into alpha, with a ramp one pixel wide at the edge.
// For HalfWidth 0.8, a distance of 0.3 or less gives 255, 0.5 gives 204 and 1.3 or more gives 0.
Byte Coverage(double Distance, double HalfWidth) {
    double c = HalfWidth + 0.5 - Distance;
    if (c <= 0) return 0;
    if (c >= 1) return 255;
    return static_cast<Byte>(c * 255.0 + 0.5);
}

double SegmentDistance(double Px, double Py, double Ax, double Ay, double Bx, double By) {
    double Dx = Bx - Ax, Dy = By - Ay;
    double L2 = Dx * Dx + Dy * Dy;
    // T is the foot of the perpendicular along the segment, clamped to 0..1 so that points beyond
    // an end measure to that end, which gives strokes round caps. A segment of zero length would
    // divide by zero, so it is treated as its point A.
    double T = L2 > 0 ? std::clamp(((Px - Ax) * Dx + (Py - Ay) * Dy) / L2, 0.0, 1.0) : 0.0;
    double Cx = Ax + T * Dx - Px, Cy = Ay + T * Dy - Py;
    return std::sqrt(Cx * Cx + Cy * Cy);
}

// One stroke in picture coordinates, where column X has its centre at X + 0.5: an end at 8.5 lies
// on the centre of column 8.
struct TSegment {
    double Ax, Ay, Bx, By;
};

// Paints white segments over Png (already holding its background), blending by
// coverage.
void StrokeWhite(TPNGObject* Png, std::initializer_list<TSegment> Segments, double Width) {
    for (int Y = 0; Y < Png->GetHeight(); ++Y)
        for (int X = 0; X < Png->GetWidth(); ++X) {
            // Only the nearest segment counts, so a pixel where two strokes cross or join is
            // blended once and does not come out heavier.
            double Best = 1e9;
            for (const TSegment& S : Segments)
                Best = std::min(Best, SegmentDistance(X + 0.5, Y + 0.5, S.Ax, S.Ay, S.Bx, S.By));
            Byte C = Coverage(Best, Width / 2);
            if (!C) continue;
            TColor Old = Png->GetPixel(X, Y);
            Byte OldA = Png->GetAlpha(X, Y);
            // Moves a colour channel towards 255 by C: from 111 with C = 128 it gives (111 * 127 +
            // 255 * 128) / 255 = 183.
            auto Mix = [C](int From) { return static_cast<int>((From * (255 - C) + 255 * C) / 255); };
            int R = Mix(Old & 0xFF), G = Mix((Old >> 8) & 0xFF), B = Mix((Old >> 16) & 0xFF);
            // The larger alpha wins, so a stroke never makes the hover square under it more
            // transparent.
            Byte A = static_cast<Byte>(std::max<int>(OldA, C));
            Png->SetPixel(X, Y, static_cast<TColor>(R | (G << 8) | (B << 16)), A);
        }
}

// A rounded square of Color over the whole picture (the hover state).
void FillRounded(TPNGObject* Png, TColor Color, double Radius) {
    int W = Png->GetWidth(), H = Png->GetHeight();
    for (int Y = 0; Y < H; ++Y)
        for (int X = 0; X < W; ++X) {
            // The nearest point of the inner rectangle that lies Radius inside each edge; only
            // near the border is the distance above zero. Width and height must be at least twice
            // Radius, as std::clamp needs its lower bound not above the upper.
            double Cx = std::clamp(X + 0.5, Radius, W - Radius), Cy = std::clamp(Y + 0.5, Radius, H - Radius);
            double D = std::hypot(X + 0.5 - Cx, Y + 0.5 - Cy);
            // Overwrites the pixel instead of blending, so it has to run before StrokeWhite. With
            // Radius 3, the corner pixel is 3.54 away and gets alpha 0, while one in the middle of
            // an edge is 2.5 away and gets 128.
            Png->SetPixel(X, Y, Color, Coverage(D, Radius - 0.5));
        }
}

// Gives the picture its size and an 8-bit alpha channel. The drawing functions start here, which
// lets ReadLayout pass the same object to several of them in turn.
void Blank(TPNGObject* Png, int W, int H) { Png->CreateBlank(COLOR_RGBALPHA, 8, W, H); }

}  // namespace

namespace DlgPictures {

void TitleBackground(TPNGObject* Png) {
    // As wide as a full-HD work area: a host skin that turns stretching off draws
    // the picture at its own size and must still cover the whole title bar.
    constexpr int W = TitleBackgroundWidth;
    Blank(Png, W, 35);
    for (int Y = 0; Y < 35; ++Y) {
        // Divides by 34, the last row, so both end colours are reached exactly. Red goes from 74
        // in row 0 through 64 in row 17 to 54 in row 34.
        auto Lerp = [Y](int A, int B) { return A + (B - A) * Y / 34; };
        int R = Lerp(TitleTop & 0xFF, TitleBottom & 0xFF), G = Lerp((TitleTop >> 8) & 0xFF, (TitleBottom >> 8) & 0xFF),
            B = Lerp((TitleTop >> 16) & 0xFF, (TitleBottom >> 16) & 0xFF);
        for (int X = 0; X < W; ++X) Png->SetPixel(X, Y, static_cast<TColor>(R | (G << 8) | (B << 16)), 255);
    }
}

void Logo(TPNGObject* Png) {
    Blank(Png, 16, 16);
    // A white badge with a blue tick.
    for (int Y = 0; Y < 16; ++Y)
        for (int X = 0; X < 16; ++X)
            Png->SetPixel(X, Y, clWhite, Coverage(std::hypot(X + 0.5 - 8, Y + 0.5 - 8), 7.0));
    for (int Y = 0; Y < 16; ++Y)
        for (int X = 0; X < 16; ++X) {
            // Distance to the nearer of the tick's two strokes, which meet at (7, 11).
            double D = std::min(SegmentDistance(X + 0.5, Y + 0.5, 4.5, 8.5, 7, 11),
                                SegmentDistance(X + 0.5, Y + 0.5, 7, 11, 11.5, 5));
            Byte C = Coverage(D, 1.0);
            // The tick is painted only where the badge has some alpha, and that alpha is written
            // back unchanged, so the round edge stays smooth. Mixing can start from 255 because
            // the badge is white.
            if (C && Png->GetAlpha(X, Y)) {
                auto Mix = [C](int From, int To) { return (From * (255 - C) + To * C) / 255; };
                int R = Mix(255, TitleBottom & 0xFF), G = Mix(255, (TitleBottom >> 8) & 0xFF),
                    B = Mix(255, (TitleBottom >> 16) & 0xFF);
                Png->SetPixel(X, Y, static_cast<TColor>(R | (G << 8) | (B << 16)), Png->GetAlpha(X, Y));
            }
        }
}

void CloseButton(TPNGObject* Png, bool Hover) {
    Blank(Png, 26, 26);
    if (Hover) FillRounded(Png, CloseHoverBack, 3);
    StrokeWhite(Png, {{8.5, 8.5, 17.5, 17.5}, {17.5, 8.5, 8.5, 17.5}}, 1.6);
}

void MaxButton(TPNGObject* Png, bool Hover) {
    Blank(Png, 26, 26);
    if (Hover) FillRounded(Png, HoverBack, 3);
    // Four sides of a square, plus a fifth stroke one pixel below the top side that thickens it
    // like a window's caption.
    StrokeWhite(Png, {{8.5, 8.5, 17.5, 8.5}, {17.5, 8.5, 17.5, 17.5}, {17.5, 17.5, 8.5, 17.5}, {8.5, 17.5, 8.5, 8.5},
                      {8.5, 9.5, 17.5, 9.5}},
                1.2);
}

void RestoreButton(TPNGObject* Png, bool Hover) {
    Blank(Png, 26, 26);
    if (Hover) FillRounded(Png, HoverBack, 3);
    // The first four strokes close the front square; the other four draw only the part of the rear
    // square that shows behind it, three pixels up and to the right.
    StrokeWhite(Png, {{8.5, 11.5, 15.5, 11.5}, {15.5, 11.5, 15.5, 18.5}, {15.5, 18.5, 8.5, 18.5}, {8.5, 18.5, 8.5, 11.5},
                      {11.5, 8.5, 18.5, 8.5}, {18.5, 8.5, 18.5, 15.5}, {11.5, 8.5, 11.5, 11.5}, {18.5, 15.5, 15.5, 15.5}},
                1.2);
}

}  // namespace DlgPictures

// ---------------------------------------------------------------------------

namespace {

// An absolute name that exists is taken as it is; any other is looked for in the
// application folder. Empty when neither exists.
String SkinPictureFile(String P, const String& AppPath) {
    if (P.empty()) return String();
    // The name is tried as given before AppPath is put in front. The join adds no separator, so
    // one has to come from AppPath or from P.
    if (!FileExists(P)) P = AppPath + P;
    return FileExists(P) ? P : String();
}

}  // namespace

Tfrm_CustomDlgNew::Tfrm_CustomDlgNew(TComponent* AOwner) : TMainThreadForm(AOwner, "dialog") {}

void Tfrm_CustomDlgNew::ReadLayout() {
    SetBorderStyle(bsNone);
    SetBorderIcons(TBorderIcons{biSystemMenu});
    SetClientSize(631, 375);
    SetPosition(poDesktopCenter);
    SetColor(clBtnFace);
    GetFont()->SetCharset(GB2312_CHARSET_VALUE);
    GetFont()->SetHeight(-12);
    GetFont()->SetName("微软雅黑");
    SetScaled(false);
    SetKeyPreview(false);
    SetOldCreateOrder(false);

    pnlBody = MakePanel(this, this, "pnlBody", alClient);
    pnlBody->SetBorderWidth(1);
    pnlBody->SetColor(clWhite);

    pnl_Titile = MakePanel(this, pnlBody, "pnl_Titile", alTop);
    pnl_Titile->SetHeight(35);
    {
        auto* Png = New<TPNGObject>();
        DlgPictures::TitleBackground(Png);
        pnl_Titile->GetBackgroundPicture()->SetGraphic(Png);
        Png->Free();
    }
    pnl_Titile->SetBackgroundOptions(TVrelPicOptions{poStretch});
    pnl_bottom = MakePanel(this, pnlBody, "pnl_bottom", alBottom);
    pnl_bottom->SetHeight(50);
    pnl_bottom->SetColor(TColorValue(0xF7F3F0));
    pnl_client = MakePanel(this, pnlBody, "pnl_client", alClient);
    pnl_client->SetColor(clWhite);
    pnl_client->SetTransparent(true);

    auto Dbl = TNotifyEvent(this, &Tfrm_CustomDlgNew::sbtn_MaxClick);
    auto Down = TMouseEvent(this, &Tfrm_CustomDlgNew::pnl_TitileMouseDown);
    pnl_Titile->OnDblClick = Dbl;
    pnl_Titile->OnMouseDown = Down;

    btn_SysTitile = MakeButton(this, pnl_Titile, "btn_SysTitile", 14, 9, 16);
    {
        auto* Png = New<TPNGObject>();
        DlgPictures::Logo(Png);
        btn_SysTitile->SetPngImg(Png);
        Png->Free();
    }
    btn_SysTitile->OnDblClick = Dbl;
    btn_SysTitile->OnMouseDown = Down;

    lblSysTitle = New<TLabel>(this);
    lblSysTitle->SetName("lblSysTitle");
    lblSysTitle->SetParent(pnl_Titile);
    lblSysTitle->SetLeft(38);
    lblSysTitle->SetTop(7);
    lblSysTitle->GetFont()->SetName("微软雅黑");
    lblSysTitle->GetFont()->SetStyle(TFontStyles{fsBold});
    lblSysTitle->GetFont()->SetHeight(-15);
    lblSysTitle->GetFont()->SetColor(clWhite);
    lblSysTitle->SetTransparent(true);
    lblSysTitle->SetCaption("标题");
    lblSysTitle->OnDblClick = Dbl;
    lblSysTitle->OnMouseDown = Down;

    vrelPnlTopRight = MakePanel(this, pnl_Titile, "vrelPnlTopRight", alRight);
    vrelPnlTopRight->SetWidth(100);
    vrelPnlTopRight->SetTransparent(true);
    vrelPnlTopRight->OnDblClick = Dbl;
    vrelPnlTopRight->OnMouseDown = Down;

    auto* Png = New<TPNGObject>();
    sbtn_restore = MakeButton(this, vrelPnlTopRight, "sbtn_restore", 42, 5, 26);
    sbtn_restore->SetStretch(true);
    DlgPictures::RestoreButton(Png, false);
    sbtn_restore->SetPngImg(Png);
    DlgPictures::RestoreButton(Png, true);
    sbtn_restore->SetPngOver(Png);
    sbtn_restore->SetVisible(false);
    sbtn_restore->OnClick = Dbl;

    sbtn_Max = MakeButton(this, vrelPnlTopRight, "sbtn_Max", 42, 5, 26);
    sbtn_Max->SetStretch(true);
    DlgPictures::MaxButton(Png, false);
    sbtn_Max->SetPngImg(Png);
    DlgPictures::MaxButton(Png, true);
    sbtn_Max->SetPngOver(Png);
    sbtn_Max->SetVisible(false);
    sbtn_Max->OnClick = Dbl;

    sbtn_Close = MakeButton(this, vrelPnlTopRight, "sbtn_Close", 71, 5, 26);
    DlgPictures::CloseButton(Png, false);
    sbtn_Close->SetPngImg(Png);
    DlgPictures::CloseButton(Png, true);
    sbtn_Close->SetPngOver(Png);
    sbtn_Close->OnClick = TNotifyEvent(this, &Tfrm_CustomDlgNew::sbtn_CloseClick);
    Png->Free();

    ImageList1 = New<TImageList>(this);
    ImageList1->SetName("ImageList1");
    ImageList1->SetWidth(26);
    ImageList1->SetHeight(26);

    OnCreate = TNotifyEvent(this, &Tfrm_CustomDlgNew::FormCreate);
    OnShow = TNotifyEvent(this, &Tfrm_CustomDlgNew::FormShow);
    OnDestroy = TNotifyEvent(this, &Tfrm_CustomDlgNew::FormDestroy);
    OnKeyDown = TKeyEvent(this, &Tfrm_CustomDlgNew::FormKeyDown);
}

void Tfrm_CustomDlgNew::FormCreate(TObject*) {
    SetScaled(false);
    // The shadow is a window: it is made on the host's thread, as the dialog's own.
    RunFormStepInMainThread([this]() {
        FShadow = New<TFormShadow>(this);
        FShadow->SetOwnerForm(this);
        return 0;
    });
    // The context comes before the skin because ApplySkin is virtual, and an override may already
    // read the copied fields.
    LoadHostContext();
    ApplySkin();
}

void Tfrm_CustomDlgNew::FormShow(TObject*) {
    if (FShadow) FShadow->SetActive(true);
}

void Tfrm_CustomDlgNew::FormDestroy(TObject*) {
    if (!FShadow) return;
    TFormShadow* Shadow = FShadow;
    // The field is cleared first, so GetShadow gives null while the shadow is being freed and a
    // second call returns at the check above. The lambda works on its own copy of the pointer.
    // Windows lets only the thread that made a window destroy it, hence the same detour as in
    // FormCreate.
    FShadow = nullptr;
    RunFormStepInMainThread([Shadow]() {
        Shadow->Free();
        return 0;
    });
}

// Can run any number of times. The built-in pictures are not redrawn here: a skin without a usable
// picture file leaves whatever the title bar and logo show at that moment.
void Tfrm_CustomDlgNew::ApplySkin() {
    GetFont()->SetCharset(static_cast<TFontCharset>(giSysFontCharSet()));
    GetFont()->SetSize(giSysFontSize());
    GetFont()->SetColor(static_cast<TColor>(gclSysFontColor()));
    SetColor(static_cast<TColor>(gclModuleBackColor()));
    bool Stretch = gclFormTitleBarBackImgStretch() != 0;
    // Starts from the current options and changes poStretch alone, so other options set on the
    // panel survive a skin change.
    TVrelPicOptions Options = pnl_Titile->GetBackgroundOptions();
    if (Stretch)
        Options.Include(poStretch);
    else
        Options.Exclude(poStretch);
    pnl_Titile->SetBackgroundOptions(Options);
    // Both pictures share this block. An exception from either is dropped after its temporary
    // object is freed; one from the background also skips the logo, but the colours below are
    // still set.
    try {
        String P = SkinPictureFile(ModuleLibText([](char* B, int32_t N) { return gclFormTitleBarBackImg(B, N); }),
                                   ModuleLibText([](char* B, int32_t N) { return GetAppPath(B, N); }));
        if (!P.empty()) {
            // Loaded aside first: a file that is no picture leaves the built-in one.
            auto* Pic = New<TPicture>();
            try {
                Pic->LoadFromFile(P);
                if (Pic->GetGraphic() && !Pic->GetGraphic()->GetEmpty()) pnl_Titile->GetBackgroundPicture()->Assign(Pic);
            } catch (...) {
                Pic->Free();
                throw;
            }
            Pic->Free();
            pnl_Titile->Invalidate();
        }
        P = SkinPictureFile(ModuleLibText([](char* B, int32_t N) { return gclFormTitleBarLogImg(B, N); }),
                            ModuleLibText([](char* B, int32_t N) { return GetAppPath(B, N); }));
        if (!P.empty()) {
            auto* Png = New<TPNGObject>();
            try {
                Png->LoadFromFile(P);
                if (!Png->GetEmpty()) btn_SysTitile->SetPngImg(Png);
            } catch (...) {
                Png->Free();
                throw;
            }
            Png->Free();
        }
    } catch (...) {
    }
    lblSysTitle->GetFont()->SetColor(static_cast<TColor>(gclFormTitleFontColor()));
    pnl_bottom->SetColor(static_cast<TColor>(gclFormBottomBarColor()));
    SetSkinSchemeCtrls(static_cast<TCustomForm*>(this));
}

void Tfrm_CustomDlgNew::WndProc(TMessage& Message) {
    // Handled here in full and not passed on. The call is virtual, so a derived ApplySkin runs.
    if (Message.Msg == WM_SKINCHANGED) {
        ApplySkin();
        return;
    }
    TForm::WndProc(Message);
}

void Tfrm_CustomDlgNew::FormKeyDown(TObject*, Word& Key, TShiftState) { HelpKeyToMainFrame(Key); }

void Tfrm_CustomDlgNew::sbtn_CloseClick(TObject*) { Close(); }

void Tfrm_CustomDlgNew::sbtn_MaxClick(TObject*) {
    // Double-clicks on the title bar arrive here too; with neither button shown the dialog has a
    // fixed size and they are ignored.
    if (!sbtn_Max->GetVisible() && !sbtn_restore->GetVisible()) return;
    if (GetWindowState() == wsNormal) {
        SetWindowState(wsMaximized);
        // A maximised window without a border would cover the taskbar, so its bounds are cut to
        // the work area. This has to follow the state change, which sets bounds of its own.
        TRect Work = Screen->GetWorkAreaRect();
        SetBounds(Work.left, Work.top, Work.Width(), Work.Height());
        sbtn_Max->SetVisible(false);
        sbtn_restore->SetVisible(true);
    } else {
        SetWindowState(wsNormal);
        sbtn_Max->SetVisible(true);
        sbtn_restore->SetVisible(false);
    }
}

void Tfrm_CustomDlgNew::pnl_TitileMouseDown(TObject*, TMouseButton, TShiftState, int, int) {
    // A maximised dialog stays where it is; dragging needs the normal state.
    if (GetWindowState() != wsNormal) return;
    // The pressed control holds the mouse capture, and the system's move loop needs the mouse for
    // itself.
    ReleaseCapture();
    // The move command with the low bits 7 (not the caption-drag 0xF012).
    SendMessage(GetHandle(), WM_SYSCOMMAND, 0xF017, 0);
}
