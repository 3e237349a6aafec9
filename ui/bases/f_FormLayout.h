// The layout helper of the form bases and screens: each Make... makes a component
// owned by the form, names it and puts it on its parent, in the order the class
// library's form reader does (name, then the properties given here, then the parent),
// so that a ReadLayout() reads like the form file it stands for:
//
//     pnl_bottom = MakePanel(this, pnlBody, "pnl_bottom", alBottom);
//     pnl_bottom->SetHeight(50);
//     btnSave = MakeAt<TButton>(this, pnl_bottom, "btnSave", 560, 12, 84, 28);
#pragma once

#include "Controls.h"
#include "StdCtrls.h"
#include "f_VrelImageButton.h"
#include "vrelPanel.h"

// A control of class T named Name on Parent.
template <class T>
T* Make(TComponent* Owner, TWinControl* Parent, const char* Name) {
    T* C = New<T>(Owner);
    C->SetName(Name);
    C->SetParent(Parent);
    return C;
}

// As Make, at Left, Top with Width x Height (set before the parent, as a form file has
// the bounds before the control is inserted).
template <class T>
T* MakeAt(TComponent* Owner, TWinControl* Parent, const char* Name, int Left, int Top, int Width, int Height) {
    T* C = New<T>(Owner);
    C->SetName(Name);
    C->SetBounds(Left, Top, Width, Height);
    C->SetParent(Parent);
    return C;
}

// A panel aligned to Align.
TVrelPanel* MakePanel(TComponent* Owner, TWinControl* Parent, const char* Name, TAlign Align);

// A square picture button of Size pixels at Left, Top.
TPNGImageButtonEx* MakeButton(TComponent* Owner, TWinControl* Parent, const char* Name, int Left, int Top, int Size);

// A label with Caption at Left, Top (its size follows the caption).
TLabel* MakeLabel(TComponent* Owner, TWinControl* Parent, const char* Name, int Left, int Top, const String& Caption);
