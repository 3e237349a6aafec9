// Messages between the module's pages and dialogs and the host main window, and the
// hand-over of work to the host's user-interface thread.
#pragma once

#include "System.h"
#include "WinDef.h"

// Window messages of the user range exchanged with the host.
inline constexpr UINT WM_PAGECLOSE = 0x500;        // host to a page: close
inline constexpr UINT WM_SHOWHELP = 0x510;         // page or dialog to the main window: F1
inline constexpr UINT WM_SKINCHANGED = 0x517;      // host to pages and dialogs
inline constexpr UINT WM_PAGENOTIFY = 0x536;       // host to a page, no content
inline constexpr UINT WM_SETPAGEINFO = 0x537;      // host to a page; LParam: its page record
inline constexpr UINT WM_RUNINMAINTHREAD = 0x556;  // WParam: TMainThreadProc; LParam: its argument
// Codes in the data-identifier field of WM_COPYDATA (never sent as messages).
inline constexpr Integer CD_PAGEDESTROYED = 1302;  // text: function code, "|", page identity
inline constexpr Integer CD_PAGESTATE = 1329;      // text: "max" or "reset"

// The class of the host main window, used when the host library gives no handle.
inline constexpr const char* MainFrameClassName = "Tfrm_MainFrame";

// Runs on the host's user-interface thread; its result is the result of the send.
using TMainThreadProc = Integer (*)(void* Args);

// GetMainFrameHandle, else the top-level window of class "Tfrm_MainFrame", else 0.
HWND MainFrameWindow();
// Sends Msg (both parameters 0) and waits; nothing without a main window.
void NotifyMainFrame(UINT Msg);
// Sends and waits: the message's result, or -1 without a main window.
Integer SendToMainFrame(UINT Msg, WPARAM WParam, LPARAM LParam);
// WM_COPYDATA with dwData = Code, cbData = bytes of Text + 1 and a zero-terminated copy
// of Text; WParam is the application's window handle. Nothing without a main window.
void SendCopyDataToMainFrame(Integer Code, const String& Text);
// Has the host run Proc(Args) on its user-interface thread and returns Proc's result;
// -1 without a main window (Proc does not run). The calling thread waits.
Integer RunInMainThread(TMainThreadProc Proc, void* Args);

// Asks the form to close through the class library's close, which runs its close
// handlers.
template <class TForm>
void CloseForm(TForm* Form) {
    if (Form) Form->Close();
}
