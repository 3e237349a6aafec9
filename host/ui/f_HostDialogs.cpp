#include "f_HostDialogs.h"

#include <algorithm>

#include "Graphics.h"
#include "WinGdi.h"
#include "Windows.h"

namespace {

constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 26;
constexpr int kGap = 10;

void DialogLook(TForm* F, const String& Caption) {
    F->SetBorderStyle(bsDialog);
    F->SetPosition(poScreenCenter);
    F->SetColor(TColor(0x00F7F7F7));
    F->GetFont()->SetName("微软雅黑");
    F->GetFont()->SetHeight(-12);
    F->SetCaption(Caption);
}

TButton* MakeButton(TForm* F, TWinControl* Parent, const char* Name, const String& Caption, TModalResult Result) {
    auto* B = New<TButton>(F);
    B->SetName(Name);
    B->SetParent(Parent);
    B->SetCaption(Caption);
    B->SetModalResult(Result);
    B->SetBounds(0, 0, kButtonWidth, kButtonHeight);
    return B;
}

// Lays the buttons out right-aligned on one row at Top of a client Width wide.
void RowOfButtons(const std::vector<TButton*>& Buttons, int Width, int Top) {
    int X = Width - kGap - static_cast<int>(Buttons.size()) * (kButtonWidth + kGap) + kGap;
    int Order = 0;
    for (TButton* B : Buttons) {
        B->SetBounds(X, Top, kButtonWidth, kButtonHeight);
        B->SetTabOrder(Order++);
        X += kButtonWidth + kGap;
    }
}

}  // namespace

// ---------------------------------------------------------------------------

void THostDialogForm::WndProc(TMessage& Message) {
    TForm::WndProc(Message);
    if (Message.Msg == WM_NCPAINT || Message.Msg == WM_NCACTIVATE || Message.Msg == WM_SETTEXT) PaintCaption();
}

void THostDialogForm::PaintCaption() {
    if (!HandleAllocated() || GetBorderStyle() == bsNone) return;
    HDC Dc = GetWindowDC(GetHandle());
    if (!Dc) return;
    int Frame = (GetWidth() - GetClientWidth()) / 2;
    RECT Cap{Frame + 6, Frame, GetWidth() - Frame - 4, Frame + 18};
    HGDIOBJ Old = SelectObject(Dc, GetFont()->GetHandle());
    SetBkMode(Dc, TRANSPARENT);
    SetTextColor(Dc, RGB(255, 255, 255));
    String Text = GetCaption();
    DrawText(Dc, Text.c_str(), static_cast<int>(Text.size()), &Cap, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    SelectObject(Dc, Old);
    ReleaseDC(GetHandle(), Dc);
}

TfrmHostMessage::TfrmHostMessage(TComponent* AOwner, THostMessageKind Kind, const String& Text, const String& Detail)
    : THostDialogForm(AOwner), FKind(Kind) {
    SetName("frmHostMessage");
    DialogLook(this, Kind == THostMessageKind::Message ? "提示" : Kind == THostMessageKind::Confirm ? "确认" : "询问");
    constexpr int Width = 400;
    lblText = New<TLabel>(this);
    lblText->SetName("lblText");
    lblText->SetParent(this);
    lblText->SetWordWrap(true);
    lblText->SetBounds(20, 20, Width - 40, 13);
    lblText->SetCaption(Text);
    int Top = 20 + std::max(lblText->GetHeight(), 20) + 12;
    if (!Detail.empty()) {
        txtDetail = New<THostTextView>(this);
        txtDetail->SetName("txtDetail");
        txtDetail->SetParent(this);
        txtDetail->SetBounds(20, Top, Width - 40, 110);
        txtDetail->SetText(Detail);
        txtDetail->SetColor(TColor(0x00FFFFFF));
        Top += 110 + 12;
    }
    std::vector<TButton*> Row;
    switch (Kind) {
        case THostMessageKind::Message:
            btnOK = MakeButton(this, this, "btnOK", "确定", mrOk);
            btnOK->SetCancel(true);
            Row = {btnOK};
            break;
        case THostMessageKind::Confirm:
            btnOK = MakeButton(this, this, "btnOK", "确定", mrOk);
            btnCancel = MakeButton(this, this, "btnCancel", "取消", mrCancel);
            btnCancel->SetCancel(true);
            Row = {btnOK, btnCancel};
            break;
        case THostMessageKind::Ask:
            btnYes = MakeButton(this, this, "btnYes", "是", mrYes);
            btnNo = MakeButton(this, this, "btnNo", "否", mrNo);
            btnNo->SetCancel(true);
            Row = {btnYes, btnNo};
            break;
    }
    Row.front()->SetDefault(true);
    RowOfButtons(Row, Width, Top);
    SetActiveControl(Row.front());
    HandleNeeded();  // the client size needs the frame of the window
    SetClientSize(Width, Top + kButtonHeight + 16);
}

// ---------------------------------------------------------------------------

TfrmReportViewer::TfrmReportViewer(TComponent* AOwner, const String& Text, const std::vector<String>& Captions,
                                   const String& Title)
    : THostDialogForm(AOwner) {
    SetName("frmReportViewer");
    SetBorderStyle(bsSizeable);
    SetPosition(poScreenCenter);
    SetColor(TColor(0x00F7F7F7));
    GetFont()->SetName("微软雅黑");
    GetFont()->SetHeight(-12);
    SetCaption(Title.empty() ? String("报告") : Title);
    SetKeyPreview(true);
    HandleNeeded();  // the client size needs the frame of the window
    SetClientSize(620, 440);

    pnlButtons = New<TPanel>(this);
    pnlButtons->SetName("pnlButtons");
    pnlButtons->SetAlign(alBottom);
    pnlButtons->SetHeight(kButtonHeight + 20);
    pnlButtons->SetBevelOuter(bvNone);
    pnlButtons->SetColor(TColor(0x00F7F7F7));
    pnlButtons->SetParent(this);

    txtReport = New<THostTextView>(this);
    txtReport->SetName("txtReport");
    txtReport->SetAlign(alClient);
    txtReport->SetParent(this);
    txtReport->SetText(Text);

    int Index = 0;
    for (const String& C : Captions) {
        String Name = "btnButton" + std::to_string(++Index);
        TButton* B = MakeButton(this, pnlButtons, Name.c_str(), C, mrNone);
        B->OnClick = TNotifyEvent(this, &TfrmReportViewer::ButtonClick);
        Buttons.push_back(B);
    }
    if (!Buttons.empty()) {
        RowOfButtons(Buttons, pnlButtons->GetWidth(), 10);
        for (TButton* B : Buttons) B->SetAnchors(TAnchors{akRight, akTop});
        Buttons.front()->SetDefault(true);
    }
    SetActiveControl(txtReport);
}

void TfrmReportViewer::ButtonClick(TObject* Sender) {
    auto It = std::find(Buttons.begin(), Buttons.end(), Sender);
    if (It == Buttons.end()) return;
    FPressed = static_cast<int>(It - Buttons.begin()) + 1;
    SetModalResult(mrOk);
}

void TfrmReportViewer::KeyDown(Word& Key, TShiftState Shift) {
    THostDialogForm::KeyDown(Key, Shift);
    // Escape closes the viewer as its close box does: no button pressed.
    if (Key == VK_ESCAPE) {
        Key = 0;
        FPressed = 0;
        SetModalResult(mrCancel);
    }
}

// ---------------------------------------------------------------------------

THostProgressBar::THostProgressBar(TComponent* AOwner) : TGraphicControl(AOwner) {
    FControlStyle.Include(csOpaque);
    SetBounds(0, 0, 200, 14);
}

void THostProgressBar::SetProgress(int Position, int Max) {
    FMax = std::max(0, Max);
    FPosition = std::clamp(Position, 0, std::max(FMax, 0));
}

void THostProgressBar::Paint() {
    TCanvas* C = GetCanvas();
    TRect R = GetClientRect();
    C->GetBrush()->SetStyle(bsSolid);
    C->GetBrush()->SetColor(TColor(0x00E6E6E6));
    C->FillRect(R);
    C->GetBrush()->SetColor(TColor(0x00D08A2B));
    int W = R.Width();
    if (FMax > 0) {
        C->FillRect(
            TRect{R.left, R.top, R.left + static_cast<int>(static_cast<long long>(W) * FPosition / FMax), R.bottom});
    } else {
        int Block = std::max(1, W / 4);
        int X = (FPhase * 8) % (W + Block) - Block;
        C->FillRect(TRect{R.left + std::max(0, X), R.top, R.left + std::min(W, X + Block), R.bottom});
    }
}

TfrmHostProgress::TfrmHostProgress(TComponent* AOwner) : TForm(AOwner) {
    SetName("frmHostProgress");
    SetBorderStyle(bsNone);
    SetFormStyle(fsStayOnTop);
    SetPosition(poScreenCenter);
    SetColor(clWhite);
    GetFont()->SetName("微软雅黑");
    GetFont()->SetHeight(-12);
    HandleNeeded();  // the client size needs the frame of the window
    SetClientSize(360, 96);

    lblTitle = New<TLabel>(this);
    lblTitle->SetName("lblTitle");
    lblTitle->SetParent(this);
    lblTitle->SetBounds(16, 12, 328, 18);
    lblTitle->GetFont()->SetStyle(TFontStyles{fsBold});
    lblTitle->SetCaption("正在处理，请稍候……");

    lblText = New<TLabel>(this);
    lblText->SetName("lblText");
    lblText->SetParent(this);
    lblText->SetAutoSize(false);
    lblText->SetBounds(16, 38, 328, 18);
    lblText->SetCaption("");

    barProgress = New<THostProgressBar>(this);
    barProgress->SetName("barProgress");
    barProgress->SetParent(this);
    barProgress->SetBounds(16, 66, 328, 14);
}

void TfrmHostProgress::Paint() {
    ++FPaintCount;
    TForm::Paint();
    TCanvas* C = GetCanvas();
    C->GetBrush()->SetStyle(bsClear);
    C->GetPen()->SetColor(TColor(0x00B0B0B0));
    C->Rectangle(0, 0, GetClientWidth(), GetClientHeight());
}

void TfrmHostProgress::ShowQuietly() {
    if (FShowingNow) return;
    HWND H = GetHandle();
    // Centred on the screen each time: the desktop may have changed size.
    SetBounds((GetSystemMetrics(SM_CXSCREEN) - GetWidth()) / 2, (GetSystemMetrics(SM_CYSCREEN) - GetHeight()) / 2,
              GetWidth(), GetHeight());
    EnableWindow(H, FALSE);
    SetWindowPos(H, HWND_TOPMOST, GetLeft(), GetTop(), GetWidth(), GetHeight(), SWP_SHOWWINDOW | SWP_NOACTIVATE);
    FShowingNow = true;
}

void TfrmHostProgress::HideQuietly() {
    if (!FShowingNow) return;
    FShowingNow = false;
    if (HandleAllocated()) ShowWindow(GetHandle(), SW_HIDE);
}

void TfrmHostProgress::PaintNow() {
    if (!FShowingNow) return;
    barProgress->Tick();
    InvalidateRect(GetHandle(), nullptr, TRUE);
    UpdateWindow(GetHandle());
}

// ---------------------------------------------------------------------------

TfrmHostBalloon::TfrmHostBalloon(TComponent* AOwner) : TForm(AOwner) {
    SetName("frmHostBalloon");
    SetBorderStyle(bsNone);
    SetFormStyle(fsStayOnTop);
    SetColor(TColor(0x00E1FFFF));
    GetFont()->SetName("微软雅黑");
    GetFont()->SetHeight(-12);

    lblTitle = New<TLabel>(this);
    lblTitle->SetName("lblTitle");
    lblTitle->SetParent(this);
    lblTitle->GetFont()->SetStyle(TFontStyles{fsBold});
    lblTitle->SetTransparent(true);

    lblText = New<TLabel>(this);
    lblText->SetName("lblText");
    lblText->SetParent(this);
    lblText->SetWordWrap(true);
    lblText->SetTransparent(true);

    tmrHide = New<TTimer>(this);
    tmrHide->SetName("tmrHide");
    tmrHide->SetEnabled(false);
    tmrHide->SetOnTimer(TNotifyEvent(this, &TfrmHostBalloon::HideTimer));
}

void TfrmHostBalloon::Popup(const String& Text, const String& Title, int X, int Y, int Timeout) {
    tmrHide->SetEnabled(false);
    constexpr int Width = 280;
    int Top = 8;
    lblTitle->SetVisible(!Title.empty());
    if (!Title.empty()) {
        lblTitle->SetBounds(10, Top, Width - 20, 13);
        lblTitle->SetCaption(Title);
        Top += lblTitle->GetHeight() + 4;
    }
    lblText->SetBounds(10, Top, Width - 20, 13);
    lblText->SetCaption(Text);
    Top += lblText->GetHeight() + 8;
    // Kept on the screen.
    int W = Width, H = Top;
    int L = std::clamp(X, 0, std::max(0, GetSystemMetrics(SM_CXSCREEN) - W));
    int T = std::clamp(Y, 0, std::max(0, GetSystemMetrics(SM_CYSCREEN) - H));
    SetBounds(L, T, W, H);
    HWND Hw = GetHandle();
    SetWindowPos(Hw, HWND_TOPMOST, L, T, W, H, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    InvalidateRect(Hw, nullptr, TRUE);
    FShowingNow = true;
    if (Timeout > 0) {
        tmrHide->SetInterval(static_cast<Cardinal>(Timeout));
        tmrHide->SetEnabled(true);
    }
}

void TfrmHostBalloon::Popdown() {
    tmrHide->SetEnabled(false);
    if (!FShowingNow) return;
    FShowingNow = false;
    if (HandleAllocated()) ShowWindow(GetHandle(), SW_HIDE);
}

void TfrmHostBalloon::HideTimer(TObject*) { Popdown(); }

void TfrmHostBalloon::Paint() {
    TForm::Paint();
    TCanvas* C = GetCanvas();
    C->GetBrush()->SetStyle(bsClear);
    C->GetPen()->SetColor(TColor(0x00808080));
    C->Rectangle(0, 0, GetClientWidth(), GetClientHeight());
}

// ---------------------------------------------------------------------------

TfrmHostChooser::TfrmHostChooser(TComponent* AOwner, const String& Title, const String& Prompt,
                                 const std::vector<String>& Items)
    : THostDialogForm(AOwner) {
    SetName("frmHostChooser");
    DialogLook(this, Title);
    constexpr int Width = 460;
    lblPrompt = New<TLabel>(this);
    lblPrompt->SetName("lblPrompt");
    lblPrompt->SetParent(this);
    lblPrompt->SetBounds(16, 14, Width - 32, 16);
    lblPrompt->SetCaption(Prompt);
    lstItems = New<TListBox>(this);
    lstItems->SetName("lstItems");
    lstItems->SetParent(this);
    lstItems->SetBounds(16, 38, Width - 32, 200);
    lstItems->SetItemHeight(20);
    for (const String& S : Items) lstItems->GetItems()->Add(S);
    if (!Items.empty()) lstItems->SetItemIndex(0);
    lstItems->OnDblClick = TNotifyEvent(this, &TfrmHostChooser::ItemsDblClick);
    btnOK = MakeButton(this, this, "btnOK", "确定", mrOk);
    btnOK->SetDefault(true);
    btnCancel = MakeButton(this, this, "btnCancel", "取消", mrCancel);
    btnCancel->SetCancel(true);
    RowOfButtons({btnOK, btnCancel}, Width, 250);
    SetActiveControl(lstItems);
    HandleNeeded();  // the client size needs the frame of the window
    SetClientSize(Width, 250 + kButtonHeight + 14);
}

void TfrmHostChooser::ItemsDblClick(TObject*) {
    if (lstItems->GetItemIndex() >= 0) SetModalResult(mrOk);
}
