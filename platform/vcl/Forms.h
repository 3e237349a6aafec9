// Application and screen objects of the class library, and the forms. The process-wide
// pointers are shared by the host and the module (a module saves them at load and
// puts them back when it detaches); the class library always works with the objects
// they point at.
#pragma once

#include "FormsImpl.h"
#include "System.h"
#include "WinDef.h"

class TApplication : public TApplicationBase {
public:
    explicit TApplication(TComponent* AOwner = nullptr) : TApplicationBase(AOwner) {}
};

class TScreen : public TScreenBase {
public:
    explicit TScreen(TComponent* AOwner = nullptr) : TScreenBase(AOwner) {}
};

// Process-wide objects, created when the platform library loads. They live as long as
// the process; whoever replaces a pointer keeps the previous object.
extern TApplication* Application;
extern TScreen* Screen;
