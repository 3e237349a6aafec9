// Shared fixture of the component-package tests: a shown borderless form on the
// manual clock, real input through the window system, and a paint of the form into
// a bitmap.
#pragma once

#include "Input.h"
#include "TestKit.h"
#include "XPQuomar.h"

class QuomarTest : public GuiTest {
protected:
    void SetUp() override {
        GuiTest::SetUp();
        Form = New<TForm>(nullptr);
        Form->SetBorderStyle(bsNone);
        Form->SetBounds(60, 60, 420, 300);
        Form->SetColor(clWhite);
    }
    void TearDown() override {
        GuiTest::TearDown();
        EXPECT_TRUE(Reported.empty()) << Reported.front();
    }
    template <class T>
    T* Place(int X, int Y, int W, int H) {
        T* c = New<T>(Form);
        c->SetParent(Form);
        c->SetBounds(X, Y, W, H);
        return c;
    }
    void ShowForm() {
        Form->Show();
        Pump();
    }
    void Click(TControl* C, int X, int Y) {
        TPoint p = C->ClientToScreen(Point(X, Y));
        InjectClick(p.x, p.y);
        Pump();
    }
    void Keys(std::initializer_list<UINT> Vks) {
        for (UINT vk : Vks) InjectKeyPress(vk);
        Pump();
    }
    void Chord(UINT Modifier, UINT Vk) {
        InjectKeyDown(Modifier);
        InjectKeyPress(Vk);
        InjectKeyUp(Modifier);
        Pump();
    }
    void Type(const char* Utf8) {
        InjectText(Utf8);
        Pump();
    }
    TBitmap* Snapshot() {
        TBitmap* b = New<TBitmap>();
        b->SetPixelFormat(pf32bit);
        b->SetSize(Form->GetClientWidth(), Form->GetClientHeight());
        Form->PaintTo(b->GetCanvas(), 0, 0);
        return b;
    }

    TForm* Form = nullptr;
};
