/*
 * Opens an X display, copies a window's pixels into a plain array and closes the display again,
 * passing the connection around as an untyped pointer.
 */
#include "XProbe.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

void* XProbeOpen(const std::string& Name) { return XOpenDisplay(Name.c_str()); }

void XProbeClose(void* Dpy) {
    if (Dpy) XCloseDisplay(static_cast<Display*>(Dpy));
}

TXShot XProbeGrab(void* D, unsigned long W) {
    TXShot S;
    auto* Dpy = static_cast<Display*>(D);
    XWindowAttributes A;
    if (!Dpy || !XGetWindowAttributes(Dpy, W, &A)) return S;
    XImage* Img =
        XGetImage(Dpy, W, 0, 0, static_cast<unsigned>(A.width), static_cast<unsigned>(A.height), AllPlanes, ZPixmap);
    if (!Img) return S;
    S.Width = A.width;
    S.Height = A.height;
    S.Pixels.resize(static_cast<size_t>(S.Width) * static_cast<size_t>(S.Height));
    // XGetPixel deals with depth and row padding, so the copy is tightly packed: in a window 10
    // wide, pixel (3, 2) lands at 23.
    for (int Y = 0; Y < S.Height; ++Y)
        for (int X = 0; X < S.Width; ++X)
            S.Pixels[static_cast<size_t>(Y) * static_cast<size_t>(S.Width) + static_cast<size_t>(X)] =
                static_cast<uint32_t>(XGetPixel(Img, X, Y));
    XDestroyImage(Img);
    return S;
}
