// Painting of windowed controls: the WM_PAINT cycle, the double-buffered path,
// children without windows, PaintTo, and the window system's painting calls.
#include <cstring>
#include <type_traits>

#include "Controls.h"
#include "FormsImpl.h"
#include "WinGdi.h"

// The window system's painting calls are reached through these adapters, which
// compile to nothing where a call is missing from the headers.
namespace paint_detail {

template <class H>
auto Invalidate(H h, const RECT* r, BOOL e, int) -> decltype(InvalidateRect(h, r, e), void()) {
    InvalidateRect(h, r, e);
}
template <class H>
void Invalidate(H, const RECT*, BOOL, long) {}

template <class H>
auto UpdateWnd(H h, int) -> decltype(UpdateWindow(h), void()) {
    UpdateWindow(h);
}
template <class H>
void UpdateWnd(H, long) {}

template <class H>
auto TakeDC(H h, int) -> decltype(GetDC(h)) {
    return GetDC(h);
}
template <class H>
HDC TakeDC(H, long) {
    return 0;
}

template <class H>
auto GiveDC(H h, HDC dc, int) -> decltype(ReleaseDC(h, dc), void()) {
    ReleaseDC(h, dc);
}
template <class H>
void GiveDC(H, HDC, long) {}

template <class R, class A, class B>
B SecondArg(R (*)(A, B));

template <class H>
auto Begin(H h, TPaintCycle& c, int) -> decltype(BeginPaint(h, nullptr)) {
    using PS = std::remove_pointer_t<decltype(SecondArg(&BeginPaint))>;
    static_assert(sizeof(PS) <= sizeof(c.Data));
    PS* ps = new (c.Data) PS();
    HDC dc = BeginPaint(h, ps);
    c.Area = ps->rcPaint;
    return dc;
}
template <class H>
HDC Begin(H, TPaintCycle&, long) {
    return 0;
}

template <class H>
auto End(H h, TPaintCycle& c, int) -> decltype(EndPaint(h, nullptr), void()) {
    using PS = std::remove_pointer_t<decltype(SecondArg(&EndPaint))>;
    EndPaint(h, reinterpret_cast<PS*>(c.Data));
}
template <class H>
void End(H, TPaintCycle&, long) {}

}  // namespace paint_detail

void VclInvalidateRect(HWND Wnd, const TRect* Rect, bool Erase) {
    if (Wnd) paint_detail::Invalidate(Wnd, Rect, Erase ? TRUE : FALSE, 0);
}
void VclUpdateWindow(HWND Wnd) {
    if (Wnd) paint_detail::UpdateWnd(Wnd, 0);
}
HDC VclGetDC(HWND Wnd) { return paint_detail::TakeDC(Wnd, 0); }
void VclReleaseDC(HWND Wnd, HDC DC) {
    if (DC) paint_detail::GiveDC(Wnd, DC, 0);
}
HDC VclBeginPaint(HWND Wnd, TPaintCycle& Cycle) {
    Cycle.DC = paint_detail::Begin(Wnd, Cycle, 0);
    return Cycle.DC;
}
void VclEndPaint(HWND Wnd, TPaintCycle& Cycle) {
    paint_detail::End(Wnd, Cycle, 0);
    Cycle.DC = 0;
}

// ---------------------------------------------------------------------------

void TWinControl::Invalidate() {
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
        int saved = SaveDC(DC);
        POINT old;
        OffsetViewportOrgEx(DC, c->FLeft, c->FTop, &old);
        IntersectClipRect(DC, 0, 0, c->FWidth, c->FHeight);
        c->Perform(WM_PAINT, static_cast<WPARAM>(DC), 0);
        RestoreDC(DC, saved);
    }
    // Windowed children painted into this DC (PaintTo) are handled by PaintTo.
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
    try {
        if (FControls.empty()) {
            PaintWindow(dc);
        } else {
            int saved = SaveDC(dc);
            int clip = SIMPLEREGION;
            for (TControl* c : FControls) {
                if ((c->FVisible || c->IsDesigning()) && c->FControlStyle.Contains(csOpaque)) {
                    clip = ExcludeClipRect(dc, c->FLeft, c->FTop, c->FLeft + c->FWidth, c->FTop + c->FHeight);
                    if (clip == NULLREGION) break;
                }
            }
            if (clip != NULLREGION) PaintWindow(dc);
            RestoreDC(dc, saved);
        }
        PaintControls(dc, nullptr);
    } catch (...) {
        if (own) VclEndPaint(FHandle, cycle);
        throw;
    }
    if (own) VclEndPaint(FHandle, cycle);
}

void TWinControl::PaintBuffered(HDC DC, const TRect& Area) {
    TRect cr = GetClientRect();
    if (cr.right <= 0 || cr.bottom <= 0) return;
    HDC screen = VclGetDC(0);
    HBITMAP bmp = CreateCompatibleBitmap(screen ? screen : DC, cr.right, cr.bottom);
    if (screen) VclReleaseDC(0, screen);
    HDC mem = CreateCompatibleDC(0);
    HGDIOBJ old = SelectObject(mem, bmp);
    try {
        Perform(WM_ERASEBKGND, static_cast<WPARAM>(mem), static_cast<LPARAM>(mem));
        TMessage m{WM_PAINT, static_cast<WPARAM>(mem), 0, 0};
        PaintHandler(m);
        (void)Area;
        BitBlt(DC, 0, 0, cr.right, cr.bottom, mem, 0, 0, SRCCOPY);
    } catch (...) {
        SelectObject(mem, old);
        DeleteDC(mem);
        DeleteObject(bmp);
        throw;
    }
    SelectObject(mem, old);
    DeleteDC(mem);
    DeleteObject(bmp);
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
    if (dc) {
        try {
            PaintBuffered(dc, cycle.Area);
        } catch (...) {
            VclEndPaint(FHandle, cycle);
            throw;
        }
    }
    VclEndPaint(FHandle, cycle);
}

void TWinControl::PaintTo(HDC DC, int X, int Y) {
    if (!DC) return;
    FControlState.Include(csPaintCopy);
    int saved = SaveDC(DC);
    try {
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
    } catch (...) {
        RestoreDC(DC, saved);
        FControlState.Exclude(csPaintCopy);
        throw;
    }
    RestoreDC(DC, saved);
    FControlState.Exclude(csPaintCopy);
}
