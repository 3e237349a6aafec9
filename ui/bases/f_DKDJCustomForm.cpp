/*
 * Gives business pages their font, their menu drawing and a link to the online help. ReadLayout
 * adds a hidden right-hand panel with two help pictures; ApplySkin then walks the form's
 * components, sets fonts and points the menu items at DrawMenuItem, which paints each item from
 * background to image. FormShow, FormClose and the two picture clicks each ask for the help
 * manager anew and do nothing when there is none.
 */
#include "f_DKDJCustomForm.h"

#include "Windows.h"
#include "XPQuomar.h"
#include "f_HostFrame.h"
#include "f_OnlineHelpIntf.h"
#include "f_PictureCatalogue.h"
#include "ModuleLib.h"

namespace {

// Shared by ApplySkin and DrawMenuItem, so that controls and menu texts look alike.
constexpr const char* BusinessFontName = "微软雅黑";

// The three state pictures (normal, hover, pressed) are the catalogue's Pictures + "_1" to "_3".
TPNGImageState* MakeHelpImage(TComponent* Owner, TWinControl* Parent, const char* Name, int Top, int Height,
                              const char* Hint, const String& Pictures) {
    auto* Img = New<TPNGImageState>(Owner);
    Img->SetName(Name);
    Img->SetParent(Parent);
    Img->SetPngState1(TPictureCatalogue::Png(Pictures + "_1"));
    Img->SetPngState2(TPictureCatalogue::Png(Pictures + "_2"));
    Img->SetPngState3(TPictureCatalogue::Png(Pictures + "_3"));
    Img->SetBounds(0, Top, 35, Height);
    Img->SetCursor(crHandPoint);
    Img->SetHint(Hint);
    Img->SetShowHint(true);
    return Img;
}

}  // namespace

void Tfrm_DKDJCustomForm::ReadLayout() {
    Tfrm_CustomEx::ReadLayout();
    pnlRight1 = New<TVrelPanel>(this);
    pnlRight1->SetName("pnlRight1");
    pnlRight1->SetAlign(alRight);
    pnlRight1->SetWidth(34);
    pnlRight1->SetColor(TColorValue(0xF7F7F7));
    pnlRight1->SetVisible(false);
    pnlRight1->SetParent(this);

    imgBackground = New<TImage>(this);
    imgBackground->SetName("imgBackground");
    imgBackground->SetParent(pnlRight1);
    imgBackground->SetAlign(alRight);
    imgBackground->SetWidth(34);
    imgBackground->SetAutoSize(true);

    imgYWZY = MakeHelpImage(this, pnlRight1, "imgYWZY", 0, 144, "业务指引", "help_ywzy");
    imgYWZY->OnClick = TNotifyEvent(this, &Tfrm_DKDJCustomForm::imgYWZYClick);
    // The first picture covers 0 to 144, so this one starts at 144 and ends at 270; a change of
    // one height has to move the other.
    imgCJWT = MakeHelpImage(this, pnlRight1, "imgCJWT", 144, 126, "常见问题", "help_cjwt");
    imgCJWT->OnClick = TNotifyEvent(this, &Tfrm_DKDJCustomForm::imgCJWTClick);

    OnShow = TNotifyEvent(this, &Tfrm_DKDJCustomForm::FormShow);
}

void Tfrm_DKDJCustomForm::WndProc(TMessage& Message) {
    if (Message.Msg == WM_SKINCHANGED) {
        // Qualified, so an override in a derived page is not reached through this message, and the
        // message is not passed on to the inherited WndProc.
        Tfrm_DKDJCustomForm::ApplySkin();
        return;
    }
    Tfrm_CustomEx::WndProc(Message);
}

void Tfrm_DKDJCustomForm::ApplySkin() {
    // The page's own font and menus replace the host skin.
    try {
        // Only components owned by the form are visited, whatever their parent is; a control made
        // with another owner keeps its font. The inherited ApplySkin is not called, so its
        // recolouring of pnlToolResize does not happen here.
        for (int I = 0; I < GetComponentCount(); ++I) {
            TComponent* C = GetComponent(I);
            if (dynamic_cast<TXPQuomarCheckBox*>(C) || dynamic_cast<TXPQuomarComboBox*>(C) ||
                dynamic_cast<TXPQuomaEdit*>(C)) {
                static_cast<TControl*>(C)->GetFont()->SetName(BusinessFontName);
            } else if (auto* B = dynamic_cast<TModalSpeedButton*>(C)) {
                B->SetButtonStyle(5);
                B->GetFont()->SetName(BusinessFontName);
                B->SetCursor(crHandPoint);
            } else if (auto* L = dynamic_cast<TCustomLabel*>(C)) {
                L->GetFont()->SetName(BusinessFontName);
            } else if (auto* M = dynamic_cast<TPopupMenu*>(C)) {
                // Without owner drawing the menu would not call the OnAdvancedDrawItem handlers
                // bound below.
                M->SetOwnerDraw(true);
            } else if (auto* Item = dynamic_cast<TMenuItem*>(C)) {
                Item->OnAdvancedDrawItem = TAdvancedMenuDrawItemEvent(this, &Tfrm_DKDJCustomForm::DrawMenuItem);
            }
        }
    } catch (Exception&) {
        // The components not reached keep their settings.
    }
}

void Tfrm_DKDJCustomForm::DrawMenuItem(TObject* Sender, TCanvas* ACanvas, TRect ARect, TOwnerDrawState State) {
    auto* Item = dynamic_cast<TMenuItem*>(Sender);
    if (!Item || !ACanvas) return;
    bool Selected = State.Contains(odSelected);
    bool Grayed = State.Contains(odGrayed);
    const int L = ARect.left, T = ARect.top, R = ARect.right, B = ARect.bottom;

    // A grayed item stays white even under the pointer, while a selected separator does take the
    // selection colour.
    TColor Back = (Grayed && !Item->IsLine()) ? clWhite : (Selected ? MenuSelectedColor : clWhite);
    ACanvas->GetBrush()->SetStyle(bsSolid);
    ACanvas->GetBrush()->SetColor(Back);
    // Rectangle draws its border with the pen, so the pen needs the same colour or a frame would
    // show.
    ACanvas->GetPen()->SetColor(Back);
    ACanvas->Rectangle(ARect);
    // The 30-pixel gutter is left out for a selected, enabled item, so its highlight runs over the
    // full width.
    if (!Selected || Grayed) {
        ACanvas->GetBrush()->SetColor(MenuGutterColor);
        ACanvas->FillRect(Rect(L, T, L + 30, B));
    }

    if (Item->IsLine()) {
        ACanvas->GetBrush()->SetColor(MenuSeparatorColor);
        ACanvas->GetPen()->SetColor(MenuSeparatorColor);
        // With T = 10 and B = 16, M is 13 and the fill covers row 12 only: a line one pixel high.
        int M = T + (B - T) / 2;
        ACanvas->FillRect(Rect(L + 33, M - 1, R - 2, M));
    } else {
        ACanvas->GetFont()->SetName(BusinessFontName);
        ACanvas->GetFont()->SetSize(9);
        // A clear brush keeps the text from painting a box over the background drawn above.
        ACanvas->GetBrush()->SetStyle(bsClear);
        TColor TextColor = Grayed ? clBtnShadow : clBlack;
        ACanvas->GetFont()->SetColor(TextColor);
        RECT Caption = Rect(L + 34, T + 3, R, B);
        String Text = Item->GetCaption();
        DrawText(ACanvas->GetHandle(), Text.c_str(), -1, &Caption, DT_VCENTER);
        // Same row as the caption, but aligned to the right and ending 10 pixels before the edge.
        RECT Short = Rect(L + 34, T + 3, R - 10, B);
        String Keys = ShortCutToText(Item->GetShortCut());
        DrawText(ACanvas->GetHandle(), Keys.c_str(), -1, &Short, DT_VCENTER | DT_RIGHT);
        if (Item->GetChecked()) {
            // A real check mark and bullet: the symbol-font letters would show as
            // plain letters in the menu's font.
            int M = T + (B - T) / 2;
            ACanvas->GetPen()->SetColor(TextColor);
            ACanvas->GetBrush()->SetStyle(bsSolid);
            ACanvas->GetBrush()->SetColor(TextColor);
            if (Item->GetRadioItem()) {
                // Seven pixels each way, around the middle row M.
                ACanvas->Ellipse(L + 12, M - 3, L + 19, M + 4);
            } else {
                ACanvas->GetPen()->SetWidth(2);
                ACanvas->Polyline({Point(L + 10, M), Point(L + 13, M + 3), Point(L + 20, M - 4)});
                // Back to one pixel, so that later drawing on this canvas does not get the thick
                // pen.
                ACanvas->GetPen()->SetWidth(1);
            }
            ACanvas->GetBrush()->SetStyle(bsClear);
        }
    }

    // Drawn last, so an image covers a check mark in the same place. On a selected, enabled item
    // it sits one pixel further up and left than otherwise.
    if (TCustomImageList* Images = Item->GetImageList()) {
        if (Selected && !Grayed)
            Images->Draw(ACanvas, L + 2, T + 2, Item->GetImageIndex(), true);
        else
            Images->Draw(ACanvas, L + 3, T + 3, Item->GetImageIndex(), true);
    }
}

void Tfrm_DKDJCustomForm::FormShow(TObject*) {
    if (IntfPtr<IOnlineHelpMgr> Help = OnlineHelpMgr()) {
        String Msg;
        // ModuleLibText turns the buffer-filling call into a String. Msg is only there because the
        // call takes it; its content is not looked at.
        Help->NotifyFormShow(ModuleLibText([](char* B, int32_t N) { return GetCurFuncCode(B, N); }), Msg);
    }
}

void Tfrm_DKDJCustomForm::FormClose(TObject* Sender, TCloseAction& Action) {
    // The inherited handler goes first and may change Action; the help manager is told of the
    // close whatever Action then holds.
    Tfrm_CustomEx::FormClose(Sender, Action);
    if (IntfPtr<IOnlineHelpMgr> Help = OnlineHelpMgr()) {
        String Msg;
        Help->NotifyFormClose(Msg);
    }
}

void Tfrm_DKDJCustomForm::imgYWZYClick(TObject*) {
    if (IntfPtr<IOnlineHelpMgr> Help = OnlineHelpMgr()) {
        String Msg;
        Help->ShowBusinessGuide(GetFuncCode(), Msg);
    }
}

void Tfrm_DKDJCustomForm::imgCJWTClick(TObject*) {
    if (IntfPtr<IOnlineHelpMgr> Help = OnlineHelpMgr()) {
        String Msg;
        Help->ShowFAQ(GetFuncCode(), Msg);
    }
}
