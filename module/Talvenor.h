// The library's main unit: its start and stop sequence, the saved application and
// screen objects and the detach handler.
#pragma once

#include "Forms.h"
#include "System.h"

// The class library's objects current when the module finished loading.
extern TApplication* SavedApplication;
extern TScreen* SavedScreen;

// Reason 0: the process detaches the module; the application and screen pointers are
// set back to the saved ones. Any other reason changes nothing.
void DllDetach(Integer Reason);
// The installed detach handler (DllDetach after load, nil before).
extern void (*DllProc)(Integer Reason);

namespace Talvenor {
// The units' load steps in order, then the main block. Run by the library
// constructor; a test that links the module's code may run them again.
void Start();
// The units' unload steps in reverse order, then the detach handler with reason 0.
void Stop();
}  // namespace Talvenor

// Copies Text into a caller's buffer: cut at a UTF-8 character boundary to at most
// Capacity - 1 bytes and terminated; nothing when Buffer is nil or Capacity <= 0.
void CopyOutText(const String& Text, char* Buffer, int32_t Capacity);
