// Application and screen objects of the class library. Only what the module needs so
// far: the application's window handle and the process-wide pointers that the host and
// the module share (a module saves them at load and puts them back when it detaches).
#pragma once

#include "System.h"
#include "WinDef.h"

class TApplication : public TObject {
public:
    // The application's window handle (0 = none). A module that runs inside a host
    // takes the host's handle here.
    HWND GetHandle() const { return FHandle; }
    void SetHandle(HWND Value) { FHandle = Value; }

private:
    HWND FHandle = 0;
};

class TScreen : public TObject {};

// Process-wide objects, created when the platform library loads. They live as long as
// the process; whoever replaces a pointer keeps the previous object.
extern TApplication* Application;
extern TScreen* Screen;
