/*
 * Puts a small panel of restore, maximise and close buttons at the toolbar's right end and keeps
 * FPageState and the visible button in step. ReadLayout builds the panel hidden and binds the
 * events, and FormResize keeps it at the toolbar's edge. A maximise or restore click first sends a
 * CD_PAGESTATE text to the main frame, then calls SetPageState.
 */
#include "f_CustomFormEx.h"

#include "f_HostFrame.h"

namespace {

TSpeedButton* MakeToolButton(TPanel* Parent, const char* Name, int Left, const char* Hint) {
    // The buttons belong to the panel's owner, the form; the panel is only their parent.
    auto* B = New<TSpeedButton>(Parent->GetOwner());
    B->SetName(Name);
    B->SetBounds(Left, 2, 19, 19);
    B->SetFlat(true);
    B->SetHint(Hint);
    B->SetShowHint(true);
    B->SetParent(Parent);
    return B;
}

}  // namespace

void Tfrm_CustomEx::ReadLayout() {
    Tfrm_Custom::ReadLayout();
    // The toolbar comes first, the line under it.
    Shape1->SetTop(ModuleToolbar->GetTop() + ModuleToolbar->GetHeight());

    pnlToolResize = New<TPanel>(this);
    pnlToolResize->SetName("pnlToolResize");
    // A toolbar 800 wide puts the panel at 753, so both end at 800; FormResize repeats this sum
    // when the form changes size.
    pnlToolResize->SetBounds(ModuleToolbar->GetWidth() - 47, ModuleToolbar->GetTop() + 2, 47, 22);
    pnlToolResize->SetAlign(alCustom);
    pnlToolResize->SetBevelOuter(bvNone);
    pnlToolResize->SetColor(TColorValue(0xE4E0DF));
    pnlToolResize->SetVisible(false);
    pnlToolResize->SetParent(this);

    // Restore and maximise share the place at 4, so just one of them may be visible at a time.
    spToolPageForm = MakeToolButton(pnlToolResize, "spToolPageForm", 4, "恢复窗口");
    spToolPageForm->SetVisible(false);
    spToolPageForm->OnClick = TNotifyEvent(this, &Tfrm_CustomEx::spToolPageFormClick);
    spToolPageMax = MakeToolButton(pnlToolResize, "spToolPageMax", 4, "最大化窗口");
    spToolPageMax->OnClick = TNotifyEvent(this, &Tfrm_CustomEx::spToolPageMaxClick);
    spToolPageClose = MakeToolButton(pnlToolResize, "spToolPageClose", 24, "关闭窗口");
    spToolPageClose->OnClick = TNotifyEvent(this, &Tfrm_CustomEx::spToolPageCloseClick);

    OnResize = TNotifyEvent(this, &Tfrm_CustomEx::FormResize);
}

void Tfrm_CustomEx::FormCreate(TObject* Sender) {
    Tfrm_Custom::FormCreate(Sender);
    // State 1 matches what ReadLayout left visible, so SetPageState is not needed here.
    FPageState = 1;
}

void Tfrm_CustomEx::ApplySkin() {
    Tfrm_Custom::ApplySkin();
    if (pnlToolResize && ModuleToolbar) pnlToolResize->SetColor(ModuleToolbar->GetColor());
}

void Tfrm_CustomEx::FormResize(TObject*) {
    if (!ModuleToolbar || !pnlToolResize || !ModuleToolbar->GetVisible()) return;
    pnlToolResize->BringToFront();
    pnlToolResize->SetTop(ModuleToolbar->GetTop() + 2);
    pnlToolResize->SetLeft(ModuleToolbar->GetWidth() - pnlToolResize->GetWidth());
}

void Tfrm_CustomEx::SetPageState(Byte State) {
    FPageState = State;
    if (State == 1) {
        spToolPageMax->SetVisible(true);
        spToolPageForm->SetVisible(false);
    } else if (State == 2) {
        spToolPageMax->SetVisible(false);
        spToolPageForm->SetVisible(true);
    }
}

void Tfrm_CustomEx::spToolPageMaxClick(TObject*) {
    SendCopyDataToMainFrame(CD_PAGESTATE, "max");
    SetPageState(2);
}

void Tfrm_CustomEx::spToolPageFormClick(TObject*) {
    SendCopyDataToMainFrame(CD_PAGESTATE, "reset");
    SetPageState(1);
}

void Tfrm_CustomEx::spToolPageCloseClick(TObject*) {
    // A maximised page takes its earlier "max" back before it closes.
    if (FPageState == 2) SendCopyDataToMainFrame(CD_PAGESTATE, "reset");
    Close();
}
