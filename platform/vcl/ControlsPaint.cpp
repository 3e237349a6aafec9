// Painting of windowed controls: the WM_PAINT cycle, the double-buffered path,
// children without windows, PaintTo, and the window system's painting calls.
#include "Controls.h"
#include "DCGuard.h"
#include "FormsImpl.h"
#include "Owned.h"
#include "WinGdi.h"

void VclInvalidateRect(HWND Wnd, const TRect* Rect, bool Erase) {
    if (Wnd) InvalidateRect(Wnd, Rect, Erase ? TRUE : FALSE);
}
void VclUpdateWindow(HWND Wnd) {
    if (Wnd) UpdateWindow(Wnd);
}
HDC VclGetDC(HWND Wnd) { return GetDC(Wnd); }
void VclReleaseDC(HWND Wnd, HDC DC) {
    if (DC) ReleaseDC(Wnd, DC);
}
// Pairs with VclEndPaint, which needs the PS filled in here. The same Cycle must go to both calls.
HDC VclBeginPaint(HWND Wnd, TPaintCycle& Cycle) {
    Cycle.DC = BeginPaint(Wnd, &Cycle.PS);
    Cycle.Area = Cycle.PS.rcPaint;
    return Cycle.DC;
}
void VclEndPaint(HWND Wnd, TPaintCycle& Cycle) {
    if (Cycle.DC) EndPaint(Wnd, &Cycle.PS);
    // Clearing the DC makes a second call on the same cycle do nothing.
    Cycle.DC = 0;
}

// ---------------------------------------------------------------------------

void TWinControl::Invalidate() {
    // An opaque control covers its whole area itself, so erasing the background first would only
    // add flicker.
    if (FHandle) VclInvalidateRect(FHandle, nullptr, !FControlStyle.Contains(csOpaque));
}

void TWinControl::Update() {
    if (FHandle) VclUpdateWindow(FHandle);
}

void TWinControl::Repaint() {
    Invalidate();
    Update();
}

void TWinControl::PaintWindow(HDC DC) {
    TMessage m{WM_PAINT, static_cast<WPARAM>(DC), 0, 0};
    DefaultHandler(m);
}

void TWinControl::PaintControls(HDC DC, TControl* First) {
    size_t start = 0;
    if (First) {
        for (size_t i = 0; i < FControls.size(); ++i)
            if (FControls[i] == First) start = i;
    }
    for (size_t i = start; i < FControls.size(); ++i) {
        TControl* c = FControls[i];
        if (!(c->FVisible || c->IsDesigning())) continue;
        TRect r = c->GetBoundsRect();
        if (!RectVisible(DC, &r)) continue;
        TSavedDC saved(DC);
        POINT old;
        OffsetViewportOrgEx(DC, c->FLeft, c->FTop, &old);
        IntersectClipRect(DC, 0, 0, c->FWidth, c->FHeight);
        c->Perform(WM_PAINT, static_cast<WPARAM>(DC), 0);
    }
    // A dock site's manager paints the grabbers of its clients over the rest.
    if (FDockSite && FUseDockManager && FDockManager) FDockManager->PaintSite(DC);
}

void TWinControl::PaintHandler(TMessage& Message) {
    HDC dc = static_cast<HDC>(Message.WParam);
    TPaintCycle cycle;
    bool own = dc == 0;
    if (own) dc = VclBeginPaint(FHandle, cycle);
    if (!dc) {
        if (own) VclEndPaint(FHandle, cycle);
        return;
    }
    auto end = Finally([&] {
        if (own) VclEndPaint(FHandle, cycle);
    });
    if (FControls.empty()) {
        PaintWindow(dc);
    } else {
        TSavedDC saved(dc);
        int clip = SIMPLEREGION;
        for (TControl* c : FControls) {
            if ((c->FVisible || c->IsDesigning()) && c->FControlStyle.Contains(csOpaque)) {
                clip = ExcludeClipRect(dc, c->FLeft, c->FTop, c->FLeft + c->FWidth, c->FTop + c->FHeight);
                if (clip == NULLREGION) break;
            }
        }
        if (clip != NULLREGION) PaintWindow(dc);
    }
    PaintControls(dc, nullptr);
}

void TWinControl::PaintBuffered(HDC DC, const TRect& Area) {
    TRect cr = GetClientRect();
    if (cr.right <= 0 || cr.bottom <= 0) return;
    HDC screen = VclGetDC(0);
    TGdiObject bmp(CreateCompatibleBitmap(screen ? screen : DC, cr.right, cr.bottom));
    if (screen) VclReleaseDC(0, screen);
    TMemoryDC memDC;
    HDC mem = memDC.Dc();
    TSelectObject selected(mem, bmp.Get());
    Perform(WM_ERASEBKGND, static_cast<WPARAM>(mem), static_cast<LPARAM>(mem));
    TMessage m{WM_PAINT, static_cast<WPARAM>(mem), 0, 0};
    PaintHandler(m);
    (void)Area;
    BitBlt(DC, 0, 0, cr.right, cr.bottom, mem, 0, 0, SRCCOPY);
}

void TWinControl::WMPaint(TMessage& Message) {
    if (!FDoubleBuffered || Message.WParam != 0) {
        if (!FControlState.Contains(csCustomPaint) && FControls.empty() && !dynamic_cast<TCustomControl*>(this) &&
            !dynamic_cast<TCustomForm*>(this))
            DefaultHandler(Message);
        else
            PaintHandler(Message);
        return;
    }
    TPaintCycle cycle;
    HDC dc = VclBeginPaint(FHandle, cycle);
    auto end = Finally([&] { VclEndPaint(FHandle, cycle); });
    if (dc) PaintBuffered(dc, cycle.Area);
}

void TWinControl::PaintTo(HDC DC, int X, int Y) {
    if (!DC) return;
    FControlState.Include(csPaintCopy);
    auto done = Finally([&] { FControlState.Exclude(csPaintCopy); });
    TSavedDC saved(DC);
    POINT old;
    OffsetViewportOrgEx(DC, X, Y, &old);
    TRect cr = GetClientRect();
    IntersectClipRect(DC, 0, 0, cr.right, cr.bottom);
    Perform(WM_ERASEBKGND, static_cast<WPARAM>(DC), 0);
    TMessage m{WM_PAINT, static_cast<WPARAM>(DC), 0, 0};
    PaintHandler(m);
    for (TWinControl* w : FWinControls) {
        if (!w->FVisible) continue;
        w->PaintTo(DC, w->FLeft, w->FTop);
    }
}
