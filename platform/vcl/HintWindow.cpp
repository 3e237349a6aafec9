/*
 * Shows hint text in a small pop-up that takes neither the activation nor mouse hits. CalcHintRect
 * measures the text to give a size; ActivateHint stores the caption, places the window and shows
 * it; ReleaseHandle hides and destroys it. Painting is split in two: Paint fills the client area
 * and writes the caption, NCPaint draws the frame. A print request goes through the same two
 * halves, so a printed hint matches the one on screen.
 */
#include "HintWindow.h"

#include <algorithm>

#include "FormsImpl.h"
#include "StdCtrls.h"
#include "WinGdi.h"

using namespace stdctrls_detail;

THintWindow::THintWindow(TComponent* AOwner) : THintWindowBase(AOwner) {
    FColor = clInfoBk;
    FParentColor = false;
    FFont->SetColor(clInfoText);
    FVisible = false;
    FControlStyle.Include(csOpaque);
    // The application's hint colour replaces the clInfoBk default, which stays in force when there
    // is no application object.
    if (TApplicationBase* app = VclApplication()) FColor = app->GetHintColor();
}

void THintWindow::CreateParams(TCreateParams& Params) {
    THintWindowBase::CreateParams(Params);
    Params.Style = WS_POPUP | WS_BORDER;
    Params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    Params.WndParent = 0;
    Params.WindowClass.style |= CS_SAVEBITS | CS_DROPSHADOW;
}

void THintWindow::Paint() {
    TCanvas* c = FCanvas;
    TRect r = GetClientRect();
    c->GetBrush()->SetStyle(bsSolid);
    c->GetBrush()->SetColor(FColor);
    c->FillRect(r);
    c->SetFont(FFont);
    c->GetBrush()->SetStyle(bsClear);
    TRect tr{r.left + 2, r.top + 2, r.right, r.bottom};
    DrawTextOn(c, GetText(), tr, DT_LEFT | DT_NOPREFIX | DT_WORDBREAK);
}

void THintWindow::NCPaint(HDC DC) {
    TRect r{0, 0, FWidth, FHeight};
    HBRUSH b = CreateSolidBrush(static_cast<COLORREF>(ColorToRGB(clWindowFrame)));
    FrameRect(DC, &r, b);
    DeleteObject(b);
}

void THintWindow::Dispatch(TMessage& Message) {
    if (Message.Msg == WM_PRINT) {
        WMPrint(Message);
        return;
    }
    THintWindowBase::Dispatch(Message);
}

void THintWindow::WMNCPaint(TMessage& Message) {
    if (!HandleAllocated()) return;
    HDC dc = GetWindowDC(FHandle);
    if (dc) {
        NCPaint(dc);
        ReleaseDC(FHandle, dc);
    }
    Message.Result = 0;
}

void THintWindow::WMPrint(TMessage& Message) {
    HDC dc = reinterpret_cast<HDC>(Message.WParam);
    // The client area is printed one pixel in from the corner, which leaves room for the frame
    // that NCPaint draws around the whole window.
    if (dc && (Message.LParam & PRF_CLIENT)) PaintTo(dc, 1, 1);
    if (dc && (Message.LParam & PRF_NONCLIENT)) NCPaint(dc);
    Message.Result = 0;
}

// Hit tests report the hint as transparent, so the mouse keeps working on the window of the same
// thread that lies beneath it.
void THintWindow::WMNCHitTest(TMessage& Message) { Message.Result = HTTRANSPARENT; }

void THintWindow::CMTextChanged(TMessage& Message) {
    THintWindowBase::CMTextChanged(Message);
    // The caption is drawn by Paint; the window's bounds follow ActivateHint.
    Invalidate();
}

TRect THintWindow::CalcHintRect(int MaxWidth, const String& AHint, void*) {
    TBitmap probe;
    probe.SetSize(1, 1);
    TCanvas* c = probe.GetCanvas();
    c->SetFont(FFont);
    TRect r{0, 0, MaxWidth, 0};
    HDC dc = c->GetHandle();
    // DT_CALCRECT draws nothing and sets r to the space the wrapped text needs. Text that measures
    // 100 by 26 gives a result of 106 by 28.
    DrawText(dc, AHint.c_str(), static_cast<int>(AHint.size()), &r, DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX);
    r.right += 6;
    r.bottom += 2;
    return r;
}

void THintWindow::ActivateHint(const TRect& Rect, const String& AHint) {
    TRect r = Rect;
    SetCaption(AHint);
    // Kept inside the desktop.
    int dl = GetSystemMetrics(SM_XVIRTUALSCREEN), dt = GetSystemMetrics(SM_YVIRTUALSCREEN);
    int dw = GetSystemMetrics(SM_CXVIRTUALSCREEN), dh = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    if (dw <= 0 || dh <= 0) {
        dw = GetSystemMetrics(SM_CXSCREEN);
        dh = GetSystemMetrics(SM_CYSCREEN);
    }
    // The size is taken before any shift, because the steps below move left and top but leave
    // right and bottom stale. On a desktop from 0 to 1920, a hint from 1900 to 2000 moves to left
    // 1820. The left and top checks come last, so a hint larger than the desktop keeps its start
    // visible.
    int w = r.Width(), h = r.Height();
    if (r.right > dl + dw) r.left = dl + dw - w;
    if (r.left < dl) r.left = dl;
    if (r.bottom > dt + dh) r.top = dt + dh - h;
    if (r.top < dt) r.top = dt;
    SetBounds(r.left, r.top, w, h);
    HWND wnd = GetHandle();
    SetWindowPos(wnd, HWND_TOPMOST, r.left, r.top, w, h, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    Invalidate();
}

void THintWindow::ReleaseHandle() {
    if (HandleAllocated()) ShowWindow(FHandle, SW_HIDE);
    DestroyHandle();
}

bool THintWindow::IsHintMsg(const TMsg& Msg) {
    UINT m = Msg.message;
    // Plain mouse movement is left out by the strict comparison with WM_MOUSEMOVE, so moving the
    // pointer does not count as ending the hint.
    return (m >= WM_KEYFIRST && m <= WM_KEYLAST) || m == CM_ACTIVATE || m == CM_DEACTIVATE || m == WM_ACTIVATEAPP ||
           ((m > WM_MOUSEMOVE && m <= WM_MOUSELAST) || m == WM_NCLBUTTONDOWN || m == WM_NCRBUTTONDOWN);
}

void InstallStandardHintWindowClass() {
    if (TApplicationBase* app = VclApplication())
        if (!app->GetHintWindowClass()) app->SetHintWindowClass(HintWindowClassOf<THintWindow>());
}
