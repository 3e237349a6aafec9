/*
 * Draws hints as filled callouts with an arrow, composed in a bitmap that Paint merely copies to
 * the window. ActivateHint runs the whole path: the text is measured, the bitmap sized, the window
 * placed, the screen under it copied in, then frame and text are drawn and the window is shown.
 * That order matters, since placing needs the bitmap's size and the frame needs the arrow side
 * chosen by PlaceWindow. Fonts and colours are kept in the labels of a settings form, and the
 * static CustomHintsEnabled chooses between this drawing and the inherited one.
 */
#include "f_NWDKDJHint.h"

#include "DCGuard.h"
#include "Gbk.h"
#include "Owned.h"
#include "SysUtils.h"
#include "f_DebugIntf.h"
#include "f_UIIntf.h"

namespace {

constexpr TColor NgTextColor = 0x6E6E6E;

// The pieces of GBK text between markers "A", found character by character: a
// trail byte of a two-byte character may have the marker's value.
std::vector<std::string> SplitAtMarker(const std::string& Gbk, bool& Found) {
    // There is at least one piece, even for empty text. "xAy" gives "x" and "y"; "xA" gives "x"
    // and an empty piece.
    std::vector<std::string> Pieces(1);
    Found = false;
    for (size_t I = 0; I < Gbk.size();) {
        size_t Next = GbkNextCharIndex(Gbk, I);
        if (Next == I + 1 && Gbk[I] == 'A') {
            Found = true;
            Pieces.emplace_back();
        } else {
            Pieces.back().append(Gbk, I, Next - I);
        }
        I = Next;
    }
    return Pieces;
}

}  // namespace

// ---------------------------------------------------------------------------
// TDrawHint

int TDrawHint::CharWidth() { return Canvas->TextWidth("中"); }
int TDrawHint::CharHeight() { return Canvas->TextHeight("中"); }
// Truncated to whole pixels: a height of 16 gives 1, a height of 9 gives 0.
int TDrawHint::LineSpacing() { return static_cast<int>(CharHeight() * 0.1); }

bool TDrawHint::HasMarker() const {
    bool Found = false;
    SplitAtMarker(GbkEncodeLossy(Text), Found);
    return Found;
}

void TDrawHint::WrapLines(std::string& S, std::vector<std::string>& Out) const {
    // At least 2, so that a two-byte character fits and each pass removes at least one byte. Full
    // lines go to Out; the rest, at most Max bytes, stays in S for the caller.
    size_t Max = static_cast<size_t>(LineBytes > 1 ? LineBytes : 2);
    while (S.size() > Max) {
        // With LineBytes 54 a line takes 54 bytes, or 53 when byte index 53 starts a two-byte
        // character, which then opens the next line.
        size_t Cut = Max;
        // A line never ends inside a character.
        if (IsGbkLeadByteAt(S, Max - 1)) Cut = Max - 1;
        Out.push_back(S.substr(0, Cut));
        S.erase(0, Cut);
    }
}

std::vector<std::string> TDrawHint::GbkLines() const {
    std::vector<std::string> Out;
    bool Found = false;
    std::vector<std::string> Pieces = SplitAtMarker(GbkEncodeLossy(Text), Found);
    if (!Found) {
        std::string S = Pieces[0];
        WrapLines(S, Out);
        // Empty text still gives one empty line, so CountLines is at least 1 without markers.
        if (!S.empty() || Out.empty()) Out.push_back(S);
        return Out;
    }
    for (size_t I = 0; I < Pieces.size(); ++I) {
        std::string S = Pieces[I];
        WrapLines(S, Out);
        bool Last = I + 1 == Pieces.size();
        // A piece ended by a marker always takes its line (an empty one included);
        // the rest after the last marker only when something remains.
        if (!Last || !S.empty()) Out.push_back(S);
    }
    return Out;
}

std::vector<String> TDrawHint::Lines() const {
    std::vector<String> Result;
    for (const std::string& L : GbkLines()) Result.push_back(GbkDecode(L));
    return Result;
}

int TDrawHint::CountLines() const { return static_cast<int>(GbkLines().size()); }

int TDrawHint::CalcWidth() {
    // 27 two-byte characters fill the 54 bytes set by TCustomHint. Text without a marker keeps its
    // own width up to 53 bytes; from 54 bytes on it gets the full width plus half a character.
    if (HasMarker()) return 27 * CharWidth();
    if (GbkLengthLossy(Text) <= LineBytes - 1) return Canvas->TextWidth(Text);
    return 27 * CharWidth() + CharWidth() / 2;
}

int TDrawHint::CalcHeight() {
    if (!HasMarker() && GbkLengthLossy(Text) <= LineBytes - 1) return CharHeight();
    // The lines exactly as HintTextOut draws them: a line cut at 53 bytes moves a
    // character down and may need one line more than the byte count suggests.
    return LineHeight() * CountLines();
}

void TDrawHint::Measure(TCanvas* ACanvas, const String& AText, TSize& Size) {
    // Canvas, Text and the block size are kept for HintTextOut, so Measure has to run before it.
    Canvas = ACanvas;
    Text = AText;
    if (Font) Canvas->SetFont(Font);
    BlockWidth = CalcWidth();
    BlockHeight = CalcHeight();
    Size.cx = BlockWidth;
    Size.cy = BlockHeight;
}

void TDrawHint::HintTextOut(int X, int Y) {
    try {
        Canvas->GetBrush()->SetStyle(bsSolid);
        Canvas->GetBrush()->SetColor(BackColor);
        if (FNgStyle) Canvas->GetFont()->SetColor(NgTextColor);
        Canvas->FillRect(Rect(X, Y, X + BlockWidth, Y + BlockHeight));
        int LH = LineHeight();
        std::vector<std::string> Gbk = GbkLines();
        // The row comes from the index, so an empty line draws nothing but keeps its space: with
        // LH = 18 the third line is at Y + 36.
        for (size_t I = 0; I < Gbk.size(); ++I)
            if (!Gbk[I].empty()) Canvas->TextOut(X, Y + static_cast<int>(I) * LH, GbkDecode(Gbk[I]));
    } catch (Exception& E) {
        LogError("[TDrawHint.HintTextOut]" + E.Message, String(), 0);
    }
}

// ---------------------------------------------------------------------------
// TDrawFrame

uint32_t TDrawFrame::ToARGB(TColor Color, uint8_t Alpha) {
    // ColorToRGB first, because a system colour is a code and not yet an RGB value.
    return ColorRefToARGB(static_cast<COLORREF>(ColorToRGB(Color)), Alpha);
}

// Shrinks the stored rectangle itself, so SetRect must come before each Draw. A 130x57 rectangle
// with direction 0 leaves a body from (2, 11) to (126, 55); with direction 3 it is (2, 0) to (126,
// 44), the same size with the arrow's room below.
void TDrawFrame::GetBody(float& X, float& Y, float& W, float& H) {
    if (Direction == 3) {
        Left += 2;
        Right -= 4;
        Bottom -= 13;
    } else {
        Left += 2;
        Top += 11;
        Right -= 4;
        Bottom -= 2;
    }
    X = static_cast<float>(Left);
    Y = static_cast<float>(Top);
    W = static_cast<float>(Right - Left);
    H = static_cast<float>(Bottom - Top);
}

void TDrawFrame::AddArrow(TGPGraphicsPath& Path, float BodyLeft, float BodyWidth, float Edge) {
    // Centres an arrow 16 wide and 9 high. For a body at 2 and 124 wide, X0 is 2 + 54 = 56 and the
    // tip is at 64.
    float X0 = BodyLeft + static_cast<float>((static_cast<int>(BodyWidth) - 16) / 2);
    float Tip = Direction == 3 ? Edge + 9 : Edge - 9;
    Path.AddLine(X0, Edge, X0 + 8, Tip);
    Path.AddLine(X0 + 8, Tip, X0 + 16, Edge);
}

void TDrawFrame::AddOutline(TGPGraphicsPath& Path, float X, float Y, float W, float H, float Radius) {
    // GDI+ joins consecutive pieces with straight lines, so the sides are not added themselves.
    // The arrow has to come between the two corners of its edge; CloseFigure in Draw adds the left
    // side.
    float D = 2 * Radius;
    Path.AddArc(X, Y, D, D, 180, 90);
    if (Direction == 0) AddArrow(Path, X, W, Y);
    Path.AddArc(X + W - D, Y, D, D, 270, 90);
    Path.AddArc(X + W - D, Y + H - D, D, D, 0, 90);
    if (Direction == 3) AddArrow(Path, X, W, Y + H);
    Path.AddArc(X, Y + H - D, D, D, 90, 90);
}

void TDrawFrame::Draw(TCanvas* Canvas) {
    TGPGraphics Graphics(Canvas->GetHandle());
    TGPGraphicsPath Path(FillModeAlternate);
    TGPPen Pen(PenColor, 1.0f);
    Pen.SetWidth(2.0f);
    TGPSolidBrush Brush(BrushColor);
    float X, Y, W, H;
    GetBody(X, Y, W, H);
    AddOutline(Path, X, Y, W, H, 1);
    Path.CloseFigure();
    SmoothingMode Old = Graphics.GetSmoothingMode();
    Graphics.SetSmoothingMode(SmoothingModeAntiAlias);
    Graphics.DrawPath(Pen, Path);
    // The fill covers the inner half of the 2-pixel outline.
    Graphics.FillPath(Brush, Path);
    Graphics.SetSmoothingMode(Old);
}

// ---------------------------------------------------------------------------
// Tfrm_NWDKDJHint

Tfrm_NWDKDJHint::Tfrm_NWDKDJHint(TComponent* AOwner) : TForm(AOwner) {
    SetBorderStyle(bsNone);
    SetBounds(0, 0, 300, 260);
    // The labels serve as storage: ActivateHint reads the border and background colours from their
    // font colours, not from their captions.
    auto MakeLabel = [this](const char* Name, const char* Text, int Top, TColor Colour) {
        TLabel* L = New<TLabel>(this);
        L->SetName(Name);
        L->SetParent(this);
        L->SetBounds(120, Top, 120, 20);
        L->SetCaption(Text);
        // Keeps a font change on the form from overwriting the colour stored here.
        L->SetParentFont(false);
        L->GetFont()->SetColor(Colour);
        return L;
    };
    lbl_Font = MakeLabel("lbl_Font", "HintFont", 8, clWhite);
    lbl_Font->GetFont()->SetName("微软雅黑");
    lbl_Font->GetFont()->SetHeight(-13);
    lbl_BorderColor = MakeLabel("lbl_BorderColor", "BorderColor", 32, 0xCB8C44);
    lbl_BgkColor = MakeLabel("lbl_BgkColor", "BackgroundColor", 56, 0xCCA586);
    lbl_ng_Font = MakeLabel("lbl_ng_Font", "HintFont", 80, 0x6E6E6E);
    lbl_ng_Font->GetFont()->SetName("微软雅黑");
    lbl_ng_Font->GetFont()->SetHeight(-19);
    lbl_ng_BorderColor = MakeLabel("lbl_ng_BorderColor", "BorderColor", 104, 0xA8D2C1);
    lbl_ng_BgkColor = MakeLabel("lbl_ng_BgkColor", "BackgroundColor", 128, clWhite);
    auto MakeEdit = [this](const char* Name, const char* Text, int Top) {
        TEdit* E = New<TEdit>(this);
        E->SetName(Name);
        E->SetParent(this);
        E->SetBounds(120, Top, 100, 21);
        E->SetText(Text);
        return E;
    };
    // FormCreate applies these texts as milliseconds: hints stay for 600000 and appear after 100.
    edt_HHPause = MakeEdit("edt_HHPause", "600000", 152);
    edt_HintPause = MakeEdit("edt_HintPause", "100", 180);
    Caption("hint停留时间", 152);
    Caption("hint出现时间", 180);
    Caption("字体颜色", 8);
    Caption("边框颜色", 32);
    Caption("背景颜色", 56);
    // Bound last, when the edits that FormCreate reads exist.
    OnCreate = TNotifyEvent(this, &Tfrm_NWDKDJHint::FormCreate);
}

TLabel* Tfrm_NWDKDJHint::Caption(const String& Text, int Top) {
    TLabel* L = New<TLabel>(this);
    L->SetParent(this);
    L->SetBounds(8, Top, 100, 20);
    L->SetCaption(Text);
    return L;
}

void Tfrm_NWDKDJHint::FormCreate(TObject*) {
    TApplicationBase* App = dynamic_cast<TApplicationBase*>(GetOwner());
    if (!App) App = VclApplication();
    if (!App) return;
    // The pauses apply to the whole application. 60000 and 500 count only when an edit does not
    // hold a number.
    App->SetHintHidePause(StrToIntDef(edt_HHPause->GetText(), 60000));
    App->SetHintPause(StrToIntDef(edt_HintPause->GetText(), 500));
}

// ---------------------------------------------------------------------------
// TCustomHint

bool TCustomHint::CustomHintsEnabled = false;
TCustomHint::TStyleQuery TCustomHint::StyleQuery = nullptr;

bool TCustomHint::UseNgStyle() {
    // A query function that is set takes the place of the host settings altogether.
    if (StyleQuery) return StyleQuery();
    // No host settings, or settings that fail to answer: the classic style.
    bool Ng = false;
    LogExceptions("TCustomHint.UseNgStyle", [&] {
        IntfPtr<IAppSettings> S = AppSettings();
        Ng = S && S->UseNgStyle();
    });
    return Ng;
}

TCustomHint::TCustomHint(TComponent* AOwner) : THintWindow(AOwner) {
    TComponent* App = dynamic_cast<TApplicationBase*>(AOwner);
    if (!App) App = VclApplication();
    Settings = New<Tfrm_NWDKDJHint>(App);
    // The settings form belongs to the application, which may free it before this window; the
    // notification then sets Settings to null.
    Settings->FreeNotification(this);
    Buffer = New<TBitmap>();
    Buffer->SetPixelFormat(pf32bit);
    Frame = New<TDrawFrame>();
    TextDrawer = New<TDrawHint>();
    TextDrawer->LineBytes = 54;
    // Static, hence shared by all windows of this class: creating one switches the custom drawing
    // on, destroying one switches it off.
    CustomHintsEnabled = true;
}

void TCustomHint::BeforeDestruction() {
    // Cleared before the buffer goes, so that a Paint during the teardown takes the inherited way
    // and does not touch Buffer.
    CustomHintsEnabled = false;
    FreeAndNil(Frame);
    FreeAndNil(TextDrawer);
    FreeAndNil(Buffer);
    FreeAndNil(Settings);
    THintWindow::BeforeDestruction();
}

TCustomHint::~TCustomHint() = default;

void TCustomHint::Notification(TComponent* AComponent, TOperation Operation) {
    THintWindow::Notification(AComponent, Operation);
    if (Operation == opRemove && AComponent == Settings) Settings = nullptr;
}

void TCustomHint::SetCustomHints(bool Enabled, TApplicationBase* App) {
    CustomHintsEnabled = Enabled;
    if (!App) return;
    const THintWindowClass Callout = HintWindowClassOf<TCustomHint>();
    // Hints are off while the class changes, so that switching them on makes a window of the new
    // class. With Enabled false they stay off.
    App->SetShowHint(false);
    if (Enabled) {
        if (!(App->GetHintWindowClass() == Callout)) App->SetHintWindowClass(Callout);
        App->SetShowHint(true);
    } else if (App->GetHintWindowClass() == Callout) {
        // Code outside the module may switch the hints on again: leave a usable class.
        App->SetHintWindowClass(HintWindowClassOf<THintWindow>());
    }
}

void TCustomHint::CreateParams(TCreateParams& Params) {
    THintWindow::CreateParams(Params);
    // The system's border and shadow would follow the window's rectangle, not the callout's
    // outline.
    Params.Style &= ~WS_BORDER;
    Params.WindowClass.style &= ~CS_DROPSHADOW;
}

void TCustomHint::NCPaint(HDC DC) {
    if (!CustomHintsEnabled) THintWindow::NCPaint(DC);
}

void TCustomHint::WMPrint(TMessage& Message) {
    if (!CustomHintsEnabled) THintWindow::WMPrint(Message);
}

void TCustomHint::Paint() {
    if (!CustomHintsEnabled) {
        THintWindow::Paint();
        return;
    }
    TRect R = GetClientRect();
    // Nothing is composed here, so a repaint does not copy the screen again with the hint already
    // on it.
    GetCanvas()->CopyRect(R, Buffer->GetCanvas(), R);
}

void TCustomHint::PlaceWindow(TRect& R) {
    int BW = Buffer->GetWidth(), BH = Buffer->GetHeight();
    // R's top left is the anchor. With a bitmap 130 wide and left = 400, the window runs from 336
    // to 465, and the arrow tip at 64 lands on 400.
    R.bottom = R.top + BH;
    R.right = R.left + BW;
    R.left -= BW / 2 - 1;
    R.right -= BW / 2;
    FTextTop = 24;
    TRect Desk = VclScreen() ? VclScreen()->GetDesktopRect() : Rect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    if (Desk.top < R.top) Frame->SetDirection(0);
    if (R.bottom > Desk.top + Desk.Height()) {
        // Flips the callout above the anchor: a height of 57 at top 1050 passes a desktop bottom
        // of 1080, so it moves up 72 to 978 and ends 15 pixels above the anchor. The text starts
        // higher, as the body now begins at 0.
        int Up = R.Height() + 15;
        R.top -= Up;
        R.bottom -= Up;
        Frame->SetDirection(3);
        FTextTop = 15;
    }
    SetBounds(R.left, R.top, R.Width(), R.Height());
}

void TCustomHint::ActivateHint(const TRect& Rect, const String& Hint) {
    if (!CustomHintsEnabled || !Settings) {
        // Also taken when the application has already freed the settings form.
        THintWindow::ActivateHint(Rect, Hint);
        return;
    }
    SetCaption(Hint);
    TextDrawer->SetFont(Settings->lbl_Font->GetFont());
    TSize Size{};
    TextDrawer->Measure(Buffer->GetCanvas(), Hint, Size);
    // Room for margins, outline and arrow: text of 100x18 needs 130x57 and is drawn from x = 15.
    Buffer->SetSize(Size.cx + 30, Size.cy + 39);
    Frame->SetRect(::Rect(0, 0, Buffer->GetWidth(), Buffer->GetHeight()));
    TRect R = Rect;
    PlaceWindow(R);

    // The callout is drawn over what the screen shows under it.
    {
        TWindowDC ScreenDC(0);
        TCanvas ScreenCanvas;
        ScreenCanvas.SetHandle(ScreenDC.Dc());
        // Runs before the canvas and the screen DC are destroyed, so the canvas no longer holds
        // the DC when that is released.
        auto HandBack = Finally([&] { ScreenCanvas.SetHandle(0); });
        Buffer->GetCanvas()->CopyRect(::Rect(0, 0, R.Width(), R.Height()), &ScreenCanvas, R);
    }

    bool Ng = UseNgStyle();
    TColor Border = (Ng ? Settings->lbl_ng_BorderColor : Settings->lbl_BorderColor)->GetFont()->GetColor();
    TColor Fill = (Ng ? Settings->lbl_ng_BgkColor : Settings->lbl_BgkColor)->GetFont()->GetColor();
    Frame->SetPenColor(TDrawFrame::ToARGB(Border, 255));
    Frame->SetBrushColor(TDrawFrame::ToARGB(Fill, 255));
    Frame->Draw(Buffer->GetCanvas());
    // Same colour as the frame's fill, so the text block's background does not stand out.
    TextDrawer->SetBackColor(Fill);
    TextDrawer->SetNgStyle(Ng);
    TextDrawer->HintTextOut(15, FTextTop);

    TPoint Origin = GetClientOrigin();
    // SWP_NOSIZE makes the zero sizes count for nothing, and SWP_NOACTIVATE leaves the focus where
    // it is.
    SetWindowPos(GetHandle(), HWND_TOPMOST, Origin.x, Origin.y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // A window that was already showing must fetch the new bitmap through Paint.
    Invalidate();
}
