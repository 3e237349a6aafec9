#include "TestKit.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "Display.h"
#include "Windows.h"

void DrainMessages() {
    MSG m;
    while (PeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
        if (m.message == WM_QUIT) continue;
        TranslateMessage(&m);
        DispatchMessage(&m);
    }
}

void GuiTest::SetUp() {
    ClockTest::SetUp();
    App = VclApplication();
    App->ResetTerminated();
    App->OnException = TExceptionEvent([this](TObject*, Exception& E) { Reported.push_back(E.Message); });
}

void GuiTest::TearDown() {
    SweepForms();
    App->ProcessMessages();
    App->OnException = nullptr;
    App->SetShowHint(false);
    App->SetHintWindowClass(THintWindowClass{});
    App->ResetTerminated();
    ClockTest::TearDown();
}

void GuiTest::SweepForms() {
    while (VclScreen()->GetFormCount() > 0) VclScreen()->GetForms(0)->Free();
}

void FormTest::SetUp() {
    GuiTest::SetUp();
    Form = New<TForm>(nullptr);
    Form->SetBorderStyle(bsNone);
    Form->SetBoundsRect(FFormBounds);
    Form->SetColor(clWhite);
}

DesktopImage FormTest::Shot() {
    ShowForm();
    return CaptureWindow(Form->GetHandle());
}

TBitmap* FormTest::Snapshot() {
    TBitmap* B = New<TBitmap>();
    B->SetPixelFormat(pf32bit);
    B->SetSize(Form->GetClientWidth(), Form->GetClientHeight());
    Form->PaintTo(B->GetCanvas(), 0, 0);
    return B;
}

TColor PixelOf(TBitmap* B, int X, int Y) {
    const uint8_t* p = static_cast<const uint8_t*>(B->GetScanLine(Y)) + 4 * X;
    return static_cast<TColor>(RGB(p[2], p[1], p[0]));
}

TOwned<TBitmap> MakeSurface(int W, int H, TColor Fill, TPixelFormat Format) {
    auto B = MakeOwned<TBitmap>();
    B->SetPixelFormat(Format);
    B->SetSize(W, H);
    B->GetCanvas()->GetBrush()->SetColor(Fill);
    B->GetCanvas()->FillRect(Rect(0, 0, W, H));
    return B;
}

TRasterImage BitmapToRaster(TBitmap* B) {
    B->SetPixelFormat(pf32bit);
    TRasterImage Img;
    Img.Width = B->GetWidth();
    Img.Height = B->GetHeight();
    Img.Pixels.resize(static_cast<size_t>(Img.Width) * Img.Height * 4);
    for (int Y = 0; Y < Img.Height; ++Y) {
        const uint8_t* Src = static_cast<const uint8_t*>(B->GetScanLine(Y));
        uint8_t* Dst = Img.ScanLine(Y);
        for (int X = 0; X < Img.Width; ++X) {
            Dst[4 * X] = Src[4 * X];
            Dst[4 * X + 1] = Src[4 * X + 1];
            Dst[4 * X + 2] = Src[4 * X + 2];
            Dst[4 * X + 3] = 255;
        }
    }
    return Img;
}

DesktopImage CropImage(const DesktopImage& Picture, const TRect& Area) {
    DesktopImage Out;
    Out.Width = std::max(0, Area.Width());
    Out.Height = std::max(0, Area.Height());
    Out.Pixels.resize(static_cast<size_t>(Out.Width) * Out.Height);
    for (int Y = 0; Y < Out.Height; ++Y)
        for (int X = 0; X < Out.Width; ++X)
            Out.Pixels[static_cast<size_t>(Y) * Out.Width + X] = Picture.At(Area.left + X, Area.top + Y);
    return Out;
}

String ScratchDir(const String& Name) {
    std::filesystem::path Dir =
        std::filesystem::path(TALVENOR_SCRATCH_DIR) / (Name + "-" + std::to_string(GetCurrentProcessId()));
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir);
    return Dir.string();
}

ScratchFolder::~ScratchFolder() {
    std::error_code Ec;
    std::filesystem::remove_all(Path, Ec);
}

String SamplesDir() {
    static const String Dir = [] {
        std::filesystem::create_directories(TALVENOR_SAMPLES_DIR);
        return String(TALVENOR_SAMPLES_DIR);
    }();
    return Dir;
}

String SaveSample(const String& Name, const TRasterImage& Picture) {
    String Path = SamplesDir() + "/" + Name + ".png";
    EncodePngFile(Picture, Path);
    std::printf("sample: %s\n", Path.c_str());
    return Path;
}

String SaveSample(const String& Name, const DesktopImage& Picture) {
    return SaveSample(Name, DesktopImageToRaster(Picture));
}

String SaveSample(const String& Name, TBitmap* Picture) { return SaveSample(Name, BitmapToRaster(Picture)); }
