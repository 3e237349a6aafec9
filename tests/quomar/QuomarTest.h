// Shared fixture of the component-package tests: a shown borderless form on the
// manual clock, real input through the window system, and a paint of the form into
// a bitmap.
#pragma once

#include "Input.h"
#include "TestKit.h"
#include "XPQuomar.h"

class QuomarTest : public FormTest {
protected:
    QuomarTest() : FormTest(Rect(60, 60, 480, 360)) {}
    void TearDown() override {
        FormTest::TearDown();
        EXPECT_TRUE(Reported.empty()) << Reported.front();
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
};
