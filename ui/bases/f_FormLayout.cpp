/*
 * Makes the panels, square picture buttons and labels used by ReadLayout steps; Owner frees each
 * of them, and the returned pointer lets the caller set the remaining properties.
 */
#include "f_FormLayout.h"

TVrelPanel* MakePanel(TComponent* Owner, TWinControl* Parent, const char* Name, TAlign Align) {
    auto* P = New<TVrelPanel>(Owner);
    P->SetName(Name);
    P->SetAlign(Align);
    P->SetParent(Parent);
    return P;
}

TPNGImageButtonEx* MakeButton(TComponent* Owner, TWinControl* Parent, const char* Name, int Left, int Top, int Size) {
    return MakeAt<TPNGImageButtonEx>(Owner, Parent, Name, Left, Top, Size, Size);
}

TLabel* MakeLabel(TComponent* Owner, TWinControl* Parent, const char* Name, int Left, int Top, const String& Caption) {
    auto* L = New<TLabel>(Owner);
    L->SetName(Name);
    L->SetParent(Parent);
    L->SetLeft(Left);
    L->SetTop(Top);
    L->SetCaption(Caption);
    return L;
}
