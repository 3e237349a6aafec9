// The shared test kit: what every test of a window, a control, a form or a screen
// starts from, so that no test folder redoes it.
//
// - ClockTest: the manual clock for a test (window-system tests that run no
//   application); DrainMessages() dispatches what is waiting.
// - GuiTest: ClockTest plus the application: the exceptions it reports are collected
//   in Reported, Pump() and Advance(ms) move things on, and TearDown frees every form
//   a test left (before pumping: the forms' handlers may refer to the test's locals)
//   and puts the application's hint settings back.
// - FormTest: GuiTest with a borderless white form (not yet shown) to put controls
//   on: Place<T>(x, y, w, h), Shot() shows it and captures it as the screen shows
//   it, Snapshot() paints it through the controls' paint path into a bitmap.
// - PixelOf(bitmap, x, y): the colour of one pixel of a 32-bit bitmap, read from its
//   rows (no canvas, so reading changes nothing).
// - MakeSurface(w, h, fill): a 32-bit bitmap filled with one colour, owned.
// - SaveSample(name, picture): writes <build>/samples/<name>.png for a person to look
//   at, prints the path and returns it; CropImage keeps the part worth a look.
// - ScratchDir(name), ScratchFolder: a fresh folder of the build tree for files a
//   test makes (the folder object removes it again).
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "Clock.h"
#include "Desktop.h"
#include "FormsImpl.h"
#include "Graphics.h"
#include "Owned.h"
#include "Pictures.h"

class ClockTest : public ::testing::Test {
protected:
    void SetUp() override { Clock::UseManual(); }
    void TearDown() override { Clock::UseReal(); }
};

// Retrieves and dispatches every waiting message (a WM_QUIT is dropped).
void DrainMessages();

class GuiTest : public ClockTest {
protected:
    void SetUp() override;
    void TearDown() override;
    void Pump() { App->ProcessMessages(); }
    void Advance(uint64_t Ms) {
        Clock::Advance(Ms);
        App->ProcessMessages();
    }
    // Frees every form still on the screen.
    static void SweepForms();

    TApplicationBase* App = nullptr;
    std::vector<String> Reported;
};

class FormTest : public GuiTest {
protected:
    explicit FormTest(TRect Bounds = Rect(40, 40, 340, 240)) : FFormBounds(Bounds) {}
    void SetUp() override;
    template <class T>
    T* Place(int X, int Y, int W, int H) {
        T* C = New<T>(Form);
        C->SetParent(Form);
        C->SetBounds(X, Y, W, H);
        return C;
    }
    void ShowForm() {
        Form->Show();
        Pump();
    }
    DesktopImage Shot();
    // Owned by the caller.
    TBitmap* Snapshot();

    TForm* Form = nullptr;

private:
    TRect FFormBounds;
};

TColor PixelOf(TBitmap* B, int X, int Y);

TOwned<TBitmap> MakeSurface(int W, int H, TColor Fill, TPixelFormat Format = pf32bit);

// The bitmap's pixels as an opaque picture (a 32-bit bitmap's alpha is not a
// picture's transparency).
TRasterImage BitmapToRaster(TBitmap* B);

// The part of a captured picture inside Area (what lies outside the picture is black).
DesktopImage CropImage(const DesktopImage& Picture, const TRect& Area);

// A fresh, empty scratch folder of the build tree for one test's files
// (<build>/scratch/<name>-<process id>); the test removes it when it is done.
String ScratchDir(const String& Name);

// ScratchDir made now and removed with the object.
class ScratchFolder {
public:
    explicit ScratchFolder(const String& Name) : Path(ScratchDir(Name)) {}
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    // Path of a file in the folder.
    String File(const String& Name) const { return Path + "/" + Name; }

    const String Path;
};

// The folder the samples go to (made on first use).
String SamplesDir();
String SaveSample(const String& Name, const TRasterImage& Picture);
String SaveSample(const String& Name, const DesktopImage& Picture);
String SaveSample(const String& Name, TBitmap* Picture);
