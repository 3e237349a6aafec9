// The pieces of a display back end, shared by Display.cpp and the SDL back end.
#pragma once

#include <cstdint>
#include <memory>

#include "Desktop.h"
#include "System.h"

namespace displayimpl {

class Backend {
public:
    virtual ~Backend() = default;
    virtual bool Open(const String& title, int width, int height, String& error) = 0;
    virtual void Close() = 0;
    // Turns waiting display events into injected input.
    virtual void PumpEvents(int waitMs) = 0;
    // Shows the desktop when it changed since the last time (or always with force).
    virtual void Redraw(bool force) = 0;
    virtual bool Closed() const = 0;
    virtual DesktopImage Shown() = 0;
    virtual uint32_t WindowId() const = 0;
    virtual int RedrawCount() const = 0;
};

std::unique_ptr<Backend> MakeSdlBackend();
// SDL can initialise a real video driver now.
bool SdlVideoAvailable();

}  // namespace displayimpl
