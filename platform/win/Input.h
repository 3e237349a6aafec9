// Input injection: mouse, keys and text that travel the route of real input
// (capture, hit testing through WM_NCHITTEST, activation, focus). The display back
// ends feed real input through the same functions; tests call them directly.
//
// Injected events wait in the system input queue until a thread retrieves messages
// (GetMessage, PeekMessage, a modal loop); each event is routed then, against the
// windows as they are at that moment.
#pragma once

#include "WinDef.h"

enum class MouseButton { Left = 0, Right = 1, Middle = 2 };

// Screen coordinates.
void InjectMouseMove(int x, int y);
void InjectMouseDown(int x, int y, MouseButton button = MouseButton::Left);
void InjectMouseUp(int x, int y, MouseButton button = MouseButton::Left);
void InjectClick(int x, int y, MouseButton button = MouseButton::Left);  // move, down, up
void InjectMouseWheel(int x, int y, int delta);  // delta in WHEEL_DELTA units (120 per notch)

// Virtual-key codes (VK_...). Shift, control and alt are keys like any other.
void InjectKeyDown(UINT vk);
void InjectKeyUp(UINT vk);
void InjectKeyPress(UINT vk);  // down, up
// Committed text (UTF-8): one WM_CHAR per code point to the focus window, as an
// input method delivers it.
void InjectText(const char* utf8);

// The real display lost (false) or regained (true) the input focus: activation leaves
// every window (WM_ACTIVATEAPP FALSE ...) and later returns to the window that had it.
void InjectAppActivation(bool active);

// Retrieves and dispatches every message the calling thread has waiting (sent,
// posted, input, paint, due timers), without blocking. Returns false when WM_QUIT
// came out (it is posted again for the caller's own loop).
bool ProcessPendingMessages();

// The cursor shape last set with SetCursor: its IDC_ number (32512 for IDC_ARROW), or 0.
int CurrentCursorShape();
