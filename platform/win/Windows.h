// The window system: classes, windows, window procedures, messages, the per-thread
// queue, timers, geometry and Z-order, activation and focus, input, the desktop,
// modules and threads. Names, numbers and behaviour follow the original platform;
// texts are zero-terminated UTF-8 (`const char*`), lengths count bytes.
#pragma once

#include <cstddef>
#include <string>

#include "Messages.h"
#include "WinDef.h"
#include "WinGdi.h"

// ---------------------------------------------------------------------------
// Procedures and records

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);
using WNDENUMPROC = BOOL (*)(HWND, LPARAM);

// lpfnWndProc holds whatever pointer-sized value was registered; the window system
// calls it only when a window of the class receives a message.
struct WNDCLASS {
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    // Extra bytes reserved per class and per window. On the Win32 model the window bytes are
    // reached through non-negative offsets of GetWindowLong, which is why the named GWL offsets
    // below are negative: the two ranges cannot collide.
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance = 0;
    HICON hIcon = 0;
    HCURSOR hCursor = 0;
    HBRUSH hbrBackground = 0;
    // A raw pointer, like the class name: copying the structure copies the address and not the
    // text, so the string must stay valid for as long as this record is read.
    const char* lpszMenuName = nullptr;
    const char* lpszClassName = nullptr;
};
using WNDCLASSA = WNDCLASS;

// The WNDCLASS fields with cbSize put in front and hIconSm added at the end. The leading field
// shifts the rest, so a pointer to one structure cannot stand in for the other.
struct WNDCLASSEX {
    // Set by the initializer, so a freshly declared record already carries its size. Clearing the
    // structure with memset wipes it, and it then has to be assigned again.
    UINT cbSize = sizeof(WNDCLASSEX);
    UINT style = 0;
    WNDPROC lpfnWndProc = nullptr;
    int cbClsExtra = 0;
    int cbWndExtra = 0;
    HINSTANCE hInstance = 0;
    HICON hIcon = 0;
    HCURSOR hCursor = 0;
    HBRUSH hbrBackground = 0;
    const char* lpszMenuName = nullptr;
    const char* lpszClassName = nullptr;
    HICON hIconSm = 0;
};
using WNDCLASSEXA = WNDCLASSEX;

// What WM_NCCREATE and WM_CREATE carry in lParam. The fields are the CreateWindowEx arguments in
// reverse order, from param back to exStyle, so cy comes before cx and y before x; an initializer
// list written in the usual x, y, width, height order would swap them.
struct CREATESTRUCT {
    LPVOID lpCreateParams = nullptr;
    HINSTANCE hInstance = 0;
    HMENU hMenu = 0;
    HWND hwndParent = 0;
    int cy = 0;
    int cx = 0;
    int y = 0;
    int x = 0;
    // Signed, while the WS_ constants are DWORD. WS_POPUP is the top bit, so a popup's style reads
    // as a negative number here; test bits with a mask and do not compare by size.
    LONG style = 0;
    const char* lpszName = nullptr;
    const char* lpszClass = nullptr;
    DWORD dwExStyle = 0;
};
using CREATESTRUCTA = CREATESTRUCT;

// One queue entry. GetMessage or PeekMessage fills it, and the loop then hands the same record to
// TranslateMessage and DispatchMessage. hwnd is 0 for a message posted to a thread instead of a
// window.
struct MSG {
    HWND hwnd = 0;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    // Milliseconds on a 32-bit clock that wraps after about 49.7 days. Compare two times by
    // unsigned subtraction: from 0xFFFFFFF0 to 0x00000010 gives 0x20, or 32 ms, while a plain
    // less-than gives the wrong order.
    DWORD time = 0;
    POINT pt;
};
using TMsg = MSG;

// Payload of WM_COPYDATA. cbData counts bytes, and lpData is lent for the duration of the message,
// so a receiver that needs the data later must copy it before returning.
struct COPYDATASTRUCT {
    ULONG_PTR dwData = 0;
    DWORD cbData = 0;
    LPVOID lpData = nullptr;
};
using TCopyDataStruct = COPYDATASTRUCT;

// Carried by WM_WINDOWPOSCHANGING and WM_WINDOWPOSCHANGED. Look at flags before using the other
// fields: with SWP_NOMOVE x and y mean nothing, and with SWP_NOSIZE cx and cy mean nothing. A
// handler of the first message may edit the record to alter the pending change.
struct WINDOWPOS {
    HWND hwnd = 0;
    HWND hwndInsertAfter = 0;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    UINT flags = 0;
};
using TWindowPos = WINDOWPOS;

// WM_NCCALCSIZE with wParam TRUE: rgrc[0] the proposed window rectangle (parent
// coordinates), to be replaced by the client rectangle; rgrc[1] the old window
// rectangle, rgrc[2] the old client rectangle.
struct NCCALCSIZE_PARAMS {
    RECT rgrc[3];
    WINDOWPOS* lppos = nullptr;
};

// Carried by WM_GETMINMAXINFO, whose handler overwrites the limits it wants to change. The POINTs
// hold widths and heights in the size fields, and a position in ptMaxPosition.
struct MINMAXINFO {
    POINT ptReserved;
    POINT ptMaxSize;
    POINT ptMaxPosition;
    POINT ptMinTrackSize;
    POINT ptMaxTrackSize;
};

// The window's show state together with its restored rectangle. rcNormalPosition describes the
// restored window even while it is minimized or maximized, which makes this record better suited
// to saving a layout than GetWindowRect.
struct WINDOWPLACEMENT {
    UINT length = sizeof(WINDOWPLACEMENT);
    UINT flags = 0;
    UINT showCmd = 0;
    POINT ptMinPosition;
    POINT ptMaxPosition;
    RECT rcNormalPosition;
};

struct TRACKMOUSEEVENT {
    DWORD cbSize = sizeof(TRACKMOUSEEVENT);
    DWORD dwFlags = 0;
    HWND hwndTrack = 0;
    // Starts at 0, not at HOVER_DEFAULT. A caller that asks for TME_HOVER with the system's hover
    // time has to store HOVER_DEFAULT here itself.
    DWORD dwHoverTime = 0;
};

// Filled by BeginPaint and handed back to EndPaint, which needs the same record to release the
// hdc. rcPaint bounds the area to be repainted, in client coordinates.
struct PAINTSTRUCT {
    HDC hdc = 0;
    BOOL fErase = FALSE;
    RECT rcPaint;
    BOOL fRestore = FALSE;
    BOOL fIncUpdate = FALSE;
    BYTE rgbReserved[32] = {};
};
using TPaintStruct = PAINTSTRUCT;

struct SCROLLINFO {
    UINT cbSize = sizeof(SCROLLINFO);
    // Selects, by SIF_ bits, which of the fields below take part in a get or set. It starts at 0,
    // which selects no field, so a default record has to be given a mask first.
    UINT fMask = 0;
    int nMin = 0;
    int nMax = 0;
    // Size of the visible part, in the same units as the range. The highest reachable position is
    // nMax - nPage + 1 when nPage is above 0: for a range of 0 to 99 and a page of 20 that is 80,
    // not 99.
    UINT nPage = 0;
    int nPos = 0;
    int nTrackPos = 0;
};
using TScrollInfo = SCROLLINFO;

// rcMonitor is the full screen and rcWork the part left over by the task bar. With the default
// 1280 x 800 screen and 40-pixel bar, rcWork ends at y = 760.
struct MONITORINFO {
    DWORD cbSize = sizeof(MONITORINFO);
    RECT rcMonitor;
    RECT rcWork;
    DWORD dwFlags = 0;
};

// Carried by WM_STYLECHANGING and WM_STYLECHANGED, with wParam telling whether GWL_STYLE or
// GWL_EXSTYLE is meant. Changing styleNew in the first message changes what gets stored.
struct STYLESTRUCT {
    DWORD styleOld = 0;
    DWORD styleNew = 0;
};

// ---------------------------------------------------------------------------
// Constants

// Window styles.
constexpr DWORD WS_OVERLAPPED = 0x00000000;
// WS_OVERLAPPED is 0, so no bit test can find it: a window is overlapped when both this bit and
// WS_CHILD are clear.
constexpr DWORD WS_POPUP = 0x80000000;
constexpr DWORD WS_CHILD = 0x40000000;
constexpr DWORD WS_MINIMIZE = 0x20000000;
constexpr DWORD WS_VISIBLE = 0x10000000;
constexpr DWORD WS_DISABLED = 0x08000000;
constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
constexpr DWORD WS_MAXIMIZE = 0x01000000;
// Two bits, WS_BORDER | WS_DLGFRAME. Test it as (style & WS_CAPTION) == WS_CAPTION; a mere
// non-zero test also succeeds for a window that has a thin border and no title bar.
constexpr DWORD WS_CAPTION = 0x00C00000;
constexpr DWORD WS_BORDER = 0x00800000;
constexpr DWORD WS_DLGFRAME = 0x00400000;
constexpr DWORD WS_VSCROLL = 0x00200000;
constexpr DWORD WS_HSCROLL = 0x00100000;
constexpr DWORD WS_SYSMENU = 0x00080000;
constexpr DWORD WS_THICKFRAME = 0x00040000;
// This bit and WS_TABSTOP share their values with WS_MINIMIZEBOX and WS_MAXIMIZEBOX. Which meaning
// applies depends on the window: group and tab stop for controls in a dialog, the two boxes for a
// window with a title bar.
constexpr DWORD WS_GROUP = 0x00020000;
constexpr DWORD WS_TABSTOP = 0x00010000;
constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
constexpr DWORD WS_TILED = WS_OVERLAPPED;
constexpr DWORD WS_ICONIC = WS_MINIMIZE;
constexpr DWORD WS_SIZEBOX = WS_THICKFRAME;
// Comes to 0x00CF0000. Clearing this whole mask from a style also removes the bits that WS_GROUP
// and WS_TABSTOP use.
constexpr DWORD WS_OVERLAPPEDWINDOW = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr DWORD WS_TILEDWINDOW = WS_OVERLAPPEDWINDOW;
constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;
constexpr DWORD WS_CHILDWINDOW = WS_CHILD;

// Extended window styles.
constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;
constexpr DWORD WS_EX_TOPMOST = 0x00000008;
constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;
constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;
constexpr DWORD WS_EX_MDICHILD = 0x00000040;
constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
constexpr DWORD WS_EX_CONTEXTHELP = 0x00000400;
constexpr DWORD WS_EX_RIGHT = 0x00001000;
// Zero, like WS_EX_LTRREADING and WS_EX_RIGHTSCROLLBAR: these name the default and cannot be
// tested with a mask. The default holds when the opposite bit, here WS_EX_RIGHT, is clear.
constexpr DWORD WS_EX_LEFT = 0x00000000;
constexpr DWORD WS_EX_RTLREADING = 0x00002000;
constexpr DWORD WS_EX_LTRREADING = 0x00000000;
constexpr DWORD WS_EX_LEFTSCROLLBAR = 0x00004000;
constexpr DWORD WS_EX_RIGHTSCROLLBAR = 0x00000000;
constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;
constexpr DWORD WS_EX_STATICEDGE = 0x00020000;
constexpr DWORD WS_EX_APPWINDOW = 0x00040000;
constexpr DWORD WS_EX_LAYERED = 0x00080000;
constexpr DWORD WS_EX_NOINHERITLAYOUT = 0x00100000;
constexpr DWORD WS_EX_LAYOUTRTL = 0x00400000;
constexpr DWORD WS_EX_COMPOSITED = 0x02000000;
constexpr DWORD WS_EX_NOACTIVATE = 0x08000000;
constexpr DWORD WS_EX_OVERLAPPEDWINDOW = WS_EX_WINDOWEDGE | WS_EX_CLIENTEDGE;
// Comes to 0x00000188. Since WS_EX_TOPMOST is part of it, a window created with this style also
// joins the topmost band.
constexpr DWORD WS_EX_PALETTEWINDOW = WS_EX_WINDOWEDGE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST;

// Class styles.
constexpr UINT CS_VREDRAW = 0x0001;
constexpr UINT CS_HREDRAW = 0x0002;
constexpr UINT CS_DBLCLKS = 0x0008;
constexpr UINT CS_OWNDC = 0x0020;
constexpr UINT CS_CLASSDC = 0x0040;
constexpr UINT CS_PARENTDC = 0x0080;
constexpr UINT CS_NOCLOSE = 0x0200;
constexpr UINT CS_SAVEBITS = 0x0800;
constexpr UINT CS_BYTEALIGNCLIENT = 0x1000;
constexpr UINT CS_BYTEALIGNWINDOW = 0x2000;
constexpr UINT CS_GLOBALCLASS = 0x4000;
// The one class style here above the low 16 bits, so storing a class style in a WORD would drop
// it.
constexpr UINT CS_DROPSHADOW = 0x00020000;

// ShowWindow commands.
constexpr int SW_HIDE = 0;
constexpr int SW_SHOWNORMAL = 1;
// The same number as SW_SHOWNORMAL, just as SW_MAXIMIZE equals SW_SHOWMAXIMIZED. A switch can list
// one name of each pair; listing both is a duplicate case and does not compile.
constexpr int SW_NORMAL = 1;
constexpr int SW_SHOWMINIMIZED = 2;
constexpr int SW_SHOWMAXIMIZED = 3;
constexpr int SW_MAXIMIZE = 3;
constexpr int SW_SHOWNOACTIVATE = 4;
constexpr int SW_SHOW = 5;
constexpr int SW_MINIMIZE = 6;
constexpr int SW_SHOWMINNOACTIVE = 7;
constexpr int SW_SHOWNA = 8;
constexpr int SW_RESTORE = 9;
constexpr int SW_SHOWDEFAULT = 10;
constexpr int SW_FORCEMINIMIZE = 11;
// The highest command number, equal to SW_FORCEMINIMIZE, for range checks; it is not a command of
// its own.
constexpr int SW_MAX = 11;

// SetWindowPos flags.
constexpr UINT SWP_NOSIZE = 0x0001;
// Many of these flags switch something off, so passing 0 means move, resize, restack and activate
// at once. A pure move is SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE, or 0x0015.
constexpr UINT SWP_NOMOVE = 0x0002;
constexpr UINT SWP_NOZORDER = 0x0004;
constexpr UINT SWP_NOREDRAW = 0x0008;
constexpr UINT SWP_NOACTIVATE = 0x0010;
// Makes the frame be worked out again through WM_NCCALCSIZE although the size stays the same. It
// is needed after SetWindowLong changes a border style; combined with no move, size, restack or
// activation the flags are 0x0037.
constexpr UINT SWP_FRAMECHANGED = 0x0020;
constexpr UINT SWP_DRAWFRAME = SWP_FRAMECHANGED;
constexpr UINT SWP_SHOWWINDOW = 0x0040;
constexpr UINT SWP_HIDEWINDOW = 0x0080;
constexpr UINT SWP_NOCOPYBITS = 0x0100;
constexpr UINT SWP_NOOWNERZORDER = 0x0200;
constexpr UINT SWP_NOREPOSITION = SWP_NOOWNERZORDER;
constexpr UINT SWP_NOSENDCHANGING = 0x0400;
// Set by the system in WM_WINDOWPOSCHANGED when the client area kept its size / origin.
constexpr UINT SWP_NOCLIENTSIZE = 0x0800;
constexpr UINT SWP_NOCLIENTMOVE = 0x1000;
constexpr UINT SWP_DEFERERASE = 0x2000;
constexpr UINT SWP_ASYNCWINDOWPOS = 0x4000;
constexpr UINT SWP_STATECHANGED = 0x8000;

// Insert-after values and special parents.
constexpr HWND HWND_DESKTOP = 0;
// The same 0 as HWND_DESKTOP and as an empty handle. Only the parameter tells them apart: as
// insertAfter it means the top of the Z-order, as a parent or in MapWindowPoints it means the
// desktop.
constexpr HWND HWND_TOP = 0;
constexpr HWND HWND_BOTTOM = 1;
// HWND is an integer type here, as static_cast from -1 shows. These special values are meant for
// particular parameters, insertAfter for this one and HWND_NOTOPMOST, parent for HWND_MESSAGE, and
// do not name a window.
constexpr HWND HWND_TOPMOST = static_cast<HWND>(-1);
constexpr HWND HWND_NOTOPMOST = static_cast<HWND>(-2);
constexpr HWND HWND_MESSAGE = static_cast<HWND>(-3);
constexpr HWND HWND_BROADCAST = 0xFFFF;

// The literal 0x80000000 is unsigned, hence the cast; the result is the smallest int, -2147483648.
// Compare a coordinate with it before doing arithmetic, since any offset added turns it into an
// ordinary, far-off position.
constexpr int CW_USEDEFAULT = static_cast<int>(0x80000000);

// GetWindowLong / SetWindowLong offsets.
constexpr int GWL_WNDPROC = -4;
constexpr int GWL_HINSTANCE = -6;
constexpr int GWL_HWNDPARENT = -8;
constexpr int GWL_ID = -12;
constexpr int GWL_STYLE = -16;
constexpr int GWL_EXSTYLE = -20;
constexpr int GWL_USERDATA = -21;
// The GWLP_ names repeat the GWL_ numbers for use with the LongPtr calls. Procedures, handles and
// user data can be pointer-sized, and passing them through the 32-bit LONG calls cuts off the
// upper half on a 64-bit build. The styles fit in 32 bits and have no GWLP_ name.
constexpr int GWLP_WNDPROC = -4;
constexpr int GWLP_HINSTANCE = -6;
constexpr int GWLP_HWNDPARENT = -8;
constexpr int GWLP_ID = -12;
constexpr int GWLP_USERDATA = -21;

// GetClassLong offsets.
constexpr int GCL_MENUNAME = -8;
// Class offsets reuse window offsets: -12 is GCL_HCURSOR here and GWL_ID there, -16 is GCL_HMODULE
// and GWL_STYLE. A name from the wrong family compiles and silently addresses another value.
constexpr int GCL_HBRBACKGROUND = -10;
constexpr int GCL_HCURSOR = -12;
constexpr int GCL_HICON = -14;
constexpr int GCL_HMODULE = -16;
constexpr int GCL_CBWNDEXTRA = -18;
constexpr int GCL_CBCLSEXTRA = -20;
constexpr int GCL_WNDPROC = -24;
constexpr int GCL_STYLE = -26;
constexpr int GCW_ATOM = -32;
constexpr int GCL_HICONSM = -34;
constexpr int GCLP_MENUNAME = -8;
constexpr int GCLP_HBRBACKGROUND = -10;
constexpr int GCLP_HCURSOR = -12;
constexpr int GCLP_HICON = -14;
constexpr int GCLP_HMODULE = -16;
constexpr int GCLP_WNDPROC = -24;
constexpr int GCLP_HICONSM = -34;

// GetWindow relations and GetAncestor.
constexpr UINT GW_HWNDFIRST = 0;
constexpr UINT GW_HWNDLAST = 1;
constexpr UINT GW_HWNDNEXT = 2;
constexpr UINT GW_HWNDPREV = 3;
// Owner and parent are different relations: an owned popup is a top-level window tied to its
// owner, not a child clipped by it. The first four values instead walk siblings in Z-order, with
// GW_HWNDFIRST the topmost.
constexpr UINT GW_OWNER = 4;
constexpr UINT GW_CHILD = 5;
constexpr UINT GW_ENABLEDPOPUP = 6;
constexpr UINT GA_PARENT = 1;
constexpr UINT GA_ROOT = 2;
// Goes on through owners as well as parents, where GA_ROOT stops at the top-level window. For a
// control in an owned dialog GA_ROOT gives the dialog and this gives the dialog's outermost owner.
constexpr UINT GA_ROOTOWNER = 3;

// ChildWindowFromPointEx.
constexpr UINT CWP_ALL = 0x0000;
constexpr UINT CWP_SKIPINVISIBLE = 0x0001;
constexpr UINT CWP_SKIPDISABLED = 0x0002;
constexpr UINT CWP_SKIPTRANSPARENT = 0x0004;

// PeekMessage.
constexpr UINT PM_NOREMOVE = 0x0000;
// Without this bit PeekMessage leaves the message in the queue, so a loop that peeks and
// dispatches without removing would handle the same message again.
constexpr UINT PM_REMOVE = 0x0001;
constexpr UINT PM_NOYIELD = 0x0002;

// Queue-status bits (MsgWaitForMultipleObjects, GetQueueStatus).
constexpr UINT QS_KEY = 0x0001;
constexpr UINT QS_MOUSEMOVE = 0x0002;
constexpr UINT QS_MOUSEBUTTON = 0x0004;
constexpr UINT QS_POSTMESSAGE = 0x0008;
constexpr UINT QS_TIMER = 0x0010;
constexpr UINT QS_PAINT = 0x0020;
constexpr UINT QS_SENDMESSAGE = 0x0040;
constexpr UINT QS_HOTKEY = 0x0080;
constexpr UINT QS_ALLPOSTMESSAGE = 0x0100;
constexpr UINT QS_MOUSE = QS_MOUSEMOVE | QS_MOUSEBUTTON;
constexpr UINT QS_INPUT = QS_MOUSE | QS_KEY;
// Comes to 0x00BF, everything but sent messages; QS_ALLINPUT adds QS_SENDMESSAGE and comes to
// 0x00FF. QS_ALLPOSTMESSAGE, 0x0100, is in neither.
constexpr UINT QS_ALLEVENTS = QS_INPUT | QS_POSTMESSAGE | QS_TIMER | QS_PAINT | QS_HOTKEY;
constexpr UINT QS_ALLINPUT = QS_ALLEVENTS | QS_SENDMESSAGE;
constexpr DWORD INFINITE = 0xFFFFFFFF;
// For input, the wait returns WAIT_OBJECT_0 + nCount. With the one supported nCount of 0 that is
// WAIT_OBJECT_0 itself.
constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 0x102;
// The same bit pattern as INFINITE. One is passed in as a timeout and the other comes back as a
// result, so the two do not meet in one place.
constexpr DWORD WAIT_FAILED = 0xFFFFFFFF;

// SendMessageTimeout.
constexpr UINT SMTO_NORMAL = 0x0000;
constexpr UINT SMTO_BLOCK = 0x0001;
constexpr UINT SMTO_ABORTIFHUNG = 0x0002;

// Timers: an elapse below the minimum is raised to it, as the original did.
constexpr UINT USER_TIMER_MINIMUM = 0x0000000A;
// The largest positive 32-bit signed number of milliseconds, about 24.8 days.
constexpr UINT USER_TIMER_MAXIMUM = 0x7FFFFFFF;

// RedrawWindow.
constexpr UINT RDW_INVALIDATE = 0x0001;
constexpr UINT RDW_INTERNALPAINT = 0x0002;
constexpr UINT RDW_ERASE = 0x0004;
// The opposite of RDW_INVALIDATE: it removes area from the update region instead of adding it.
constexpr UINT RDW_VALIDATE = 0x0008;
constexpr UINT RDW_NOINTERNALPAINT = 0x0010;
constexpr UINT RDW_NOERASE = 0x0020;
constexpr UINT RDW_NOCHILDREN = 0x0040;
constexpr UINT RDW_ALLCHILDREN = 0x0080;
// Paints before RedrawWindow returns. Without it, invalidated area waits until the thread's
// message loop gets to WM_PAINT.
constexpr UINT RDW_UPDATENOW = 0x0100;
constexpr UINT RDW_ERASENOW = 0x0200;
constexpr UINT RDW_FRAME = 0x0400;
constexpr UINT RDW_NOFRAME = 0x0800;

// WM_PRINT / WM_PRINTCLIENT lParam.
constexpr LPARAM PRF_CHECKVISIBLE = 0x0001;
constexpr LPARAM PRF_NONCLIENT = 0x0002;
constexpr LPARAM PRF_CLIENT = 0x0004;
constexpr LPARAM PRF_ERASEBKGND = 0x0008;
constexpr LPARAM PRF_CHILDREN = 0x0010;
constexpr LPARAM PRF_OWNED = 0x0020;

// GetDCEx.
constexpr DWORD DCX_WINDOW = 0x00000001;
constexpr DWORD DCX_CACHE = 0x00000002;
constexpr DWORD DCX_NORESETATTRS = 0x00000004;
constexpr DWORD DCX_CLIPCHILDREN = 0x00000008;
constexpr DWORD DCX_CLIPSIBLINGS = 0x00000010;
constexpr DWORD DCX_PARENTCLIP = 0x00000020;
// Says how GetDCEx applies its clip region: this bit cuts the region out of the visible area,
// DCX_INTERSECTRGN keeps just the part inside it.
constexpr DWORD DCX_EXCLUDERGN = 0x00000040;
constexpr DWORD DCX_INTERSECTRGN = 0x00000080;
constexpr DWORD DCX_LOCKWINDOWUPDATE = 0x00000400;

// Layered windows.
constexpr DWORD ULW_COLORKEY = 0x00000001;
constexpr DWORD ULW_ALPHA = 0x00000002;
constexpr DWORD ULW_OPAQUE = 0x00000004;
// The LWA_ flags belong to SetLayeredWindowAttributes and the ULW_ flags to UpdateLayeredWindow.
// The colour-key and alpha numbers agree, but ULW_OPAQUE has no LWA_ partner.
constexpr DWORD LWA_COLORKEY = 0x00000001;
constexpr DWORD LWA_ALPHA = 0x00000002;

// ScrollWindowEx.
constexpr UINT SW_SCROLLCHILDREN = 0x0001;
// Flags for ScrollWindowEx, sharing a prefix and numbers with the ShowWindow commands: 2 is also
// SW_SHOWMINIMIZED. The parameter decides which is meant. SW_ERASE takes effect together with this
// flag.
constexpr UINT SW_INVALIDATE = 0x0002;
constexpr UINT SW_ERASE = 0x0004;

// Scroll bars.
constexpr int SB_HORZ = 0;
// Selects a bar, in the bar argument of the scroll calls. The SB_ codes from SB_LINEUP on are
// requests in a scroll message; SB_LINEDOWN is also 1, so mixing the groups goes unnoticed by the
// compiler.
constexpr int SB_VERT = 1;
constexpr int SB_CTL = 2;
constexpr int SB_BOTH = 3;
constexpr UINT SIF_RANGE = 0x0001;
constexpr UINT SIF_PAGE = 0x0002;
constexpr UINT SIF_POS = 0x0004;
constexpr UINT SIF_DISABLENOSCROLL = 0x0008;
constexpr UINT SIF_TRACKPOS = 0x0010;
// Comes to 0x0017. SIF_DISABLENOSCROLL stays out because it asks for a behaviour, disabling a bar
// that is not needed, instead of naming a field.
constexpr UINT SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
constexpr WORD SB_LINEUP = 0;
// Horizontal codes equal their vertical counterparts, so one switch can serve WM_HSCROLL and
// WM_VSCROLL. They are WORDs because the code travels in the low word of wParam.
constexpr WORD SB_LINELEFT = 0;
constexpr WORD SB_LINEDOWN = 1;
constexpr WORD SB_LINERIGHT = 1;
constexpr WORD SB_PAGEUP = 2;
constexpr WORD SB_PAGELEFT = 2;
constexpr WORD SB_PAGEDOWN = 3;
constexpr WORD SB_PAGERIGHT = 3;
constexpr WORD SB_THUMBPOSITION = 4;
// The position sent along has 16 bits, in the high word of wParam. A thumb at 70000 would arrive
// as 4464; for long ranges read nTrackPos through GetScrollInfo with SIF_TRACKPOS.
constexpr WORD SB_THUMBTRACK = 5;
constexpr WORD SB_TOP = 6;
constexpr WORD SB_LEFT = 6;
constexpr WORD SB_BOTTOM = 7;
constexpr WORD SB_RIGHT = 7;
constexpr WORD SB_ENDSCROLL = 8;
constexpr UINT ESB_ENABLE_BOTH = 0;
constexpr UINT ESB_DISABLE_BOTH = 3;

// MapVirtualKey.
constexpr UINT MAPVK_VK_TO_VSC = 0;
// The MAPVK_ values are choices, not bits: pass exactly one as mapType.
constexpr UINT MAPVK_VSC_TO_VK = 1;
constexpr UINT MAPVK_VK_TO_CHAR = 2;

// Monitors (one: the screen).
constexpr DWORD MONITOR_DEFAULTTONULL = 0;
constexpr DWORD MONITOR_DEFAULTTOPRIMARY = 1;
constexpr DWORD MONITOR_DEFAULTTONEAREST = 2;
constexpr DWORD MONITORINFOF_PRIMARY = 1;

// TrackMouseEvent.
constexpr DWORD TME_HOVER = 0x00000001;
constexpr DWORD TME_LEAVE = 0x00000002;
constexpr DWORD TME_NONCLIENT = 0x00000010;
constexpr DWORD TME_QUERY = 0x40000000;
// Combined with TME_HOVER or TME_LEAVE to say which request to cancel.
constexpr DWORD TME_CANCEL = 0x80000000;
constexpr DWORD HOVER_DEFAULT = 0xFFFFFFFF;

// GetSystemMetrics.
constexpr int SM_CXSCREEN = 0;
constexpr int SM_CYSCREEN = 1;
constexpr int SM_CXVSCROLL = 2;
constexpr int SM_CYHSCROLL = 3;
constexpr int SM_CYCAPTION = 4;
constexpr int SM_CXBORDER = 5;
constexpr int SM_CYBORDER = 6;
constexpr int SM_CXDLGFRAME = 7;
constexpr int SM_CYDLGFRAME = 8;
// An alias of SM_CXDLGFRAME, as SM_CXSIZEFRAME is of SM_CXFRAME. A switch over the index must list
// one name from each such pair.
constexpr int SM_CXFIXEDFRAME = 7;
constexpr int SM_CYFIXEDFRAME = 8;
constexpr int SM_CYVTHUMB = 9;
constexpr int SM_CXHTHUMB = 10;
constexpr int SM_CXICON = 11;
constexpr int SM_CYICON = 12;
constexpr int SM_CXCURSOR = 13;
constexpr int SM_CYCURSOR = 14;
constexpr int SM_CYMENU = 15;
// Despite the name, the client area of a full-screen window on the primary monitor, not the screen
// itself; SM_CXSCREEN is the whole width.
constexpr int SM_CXFULLSCREEN = 16;
constexpr int SM_CYFULLSCREEN = 17;
constexpr int SM_CYKANJIWINDOW = 18;
constexpr int SM_MOUSEPRESENT = 19;
constexpr int SM_CYVSCROLL = 20;
constexpr int SM_CXHSCROLL = 21;
constexpr int SM_DEBUG = 22;
constexpr int SM_SWAPBUTTON = 23;
constexpr int SM_CXMIN = 28;
constexpr int SM_CYMIN = 29;
constexpr int SM_CXSIZE = 30;
constexpr int SM_CYSIZE = 31;
constexpr int SM_CXFRAME = 32;
constexpr int SM_CYFRAME = 33;
constexpr int SM_CXSIZEFRAME = 32;
constexpr int SM_CYSIZEFRAME = 33;
constexpr int SM_CXMINTRACK = 34;
constexpr int SM_CYMINTRACK = 35;
constexpr int SM_CXDOUBLECLK = 36;
constexpr int SM_CYDOUBLECLK = 37;
constexpr int SM_CXICONSPACING = 38;
constexpr int SM_CYICONSPACING = 39;
constexpr int SM_MENUDROPALIGNMENT = 40;
constexpr int SM_CMOUSEBUTTONS = 43;
constexpr int SM_CXEDGE = 45;
constexpr int SM_CYEDGE = 46;
constexpr int SM_CXSMICON = 49;
constexpr int SM_CYSMICON = 50;
constexpr int SM_CYSMCAPTION = 51;
constexpr int SM_CXSMSIZE = 52;
constexpr int SM_CYSMSIZE = 53;
constexpr int SM_CXMENUSIZE = 54;
constexpr int SM_CYMENUSIZE = 55;
constexpr int SM_CXMINIMIZED = 57;
constexpr int SM_CYMINIMIZED = 58;
constexpr int SM_CXMAXTRACK = 59;
constexpr int SM_CYMAXTRACK = 60;
constexpr int SM_CXMAXIMIZED = 61;
constexpr int SM_CYMAXIMIZED = 62;
constexpr int SM_CXDRAG = 68;
constexpr int SM_CYDRAG = 69;
constexpr int SM_CXMENUCHECK = 71;
constexpr int SM_CYMENUCHECK = 72;
constexpr int SM_MOUSEWHEELPRESENT = 75;
constexpr int SM_XVIRTUALSCREEN = 76;
constexpr int SM_YVIRTUALSCREEN = 77;
constexpr int SM_CXVIRTUALSCREEN = 78;
constexpr int SM_CYVIRTUALSCREEN = 79;
constexpr int SM_CMONITORS = 80;
constexpr int SM_CXFOCUSBORDER = 83;
constexpr int SM_CYFOCUSBORDER = 84;

// SystemParametersInfo.
constexpr UINT SPI_GETBORDER = 0x0005;
// The action decides what pvParam must point to: SPI_GETWORKAREA fills a RECT, the scroll-line and
// hover queries a UINT. The pointer is untyped, so a buffer that is too small for the action is
// not caught at compile time.
constexpr UINT SPI_GETKEYBOARDSPEED = 0x000A;
constexpr UINT SPI_GETKEYBOARDDELAY = 0x0016;
constexpr UINT SPI_GETWORKAREA = 0x0030;
constexpr UINT SPI_SETWORKAREA = 0x002F;
constexpr UINT SPI_GETDRAGFULLWINDOWS = 0x0026;
constexpr UINT SPI_GETWHEELSCROLLLINES = 0x0068;
constexpr UINT SPI_GETMOUSEHOVERWIDTH = 0x0062;
constexpr UINT SPI_GETMOUSEHOVERHEIGHT = 0x0064;
constexpr UINT SPI_GETMOUSEHOVERTIME = 0x0066;

// Cursor shapes for LoadCursor(0, IDC_...). The names are resource identifiers in a
// text pointer, as in the original.
inline const char* MAKEINTRESOURCE(uintptr_t id) { return reinterpret_cast<const char*>(id); }
// Tells a number in a pointer from real text by its upper bits: 32512 shifted right by 16 is 0, so
// it is an identifier. A null pointer passes the test too, so callers that treat null differently
// must check it first.
inline bool IS_INTRESOURCE(const char* p) { return (reinterpret_cast<uintptr_t>(p) >> 16) == 0; }
// These are numbers in pointer form, not strings. Reading through them, for example with strlen or
// in a std::string, touches address 32512; test with IS_INTRESOURCE before treating a name as
// text.
inline const char* const IDC_ARROW = MAKEINTRESOURCE(32512);
inline const char* const IDC_IBEAM = MAKEINTRESOURCE(32513);
inline const char* const IDC_WAIT = MAKEINTRESOURCE(32514);
inline const char* const IDC_CROSS = MAKEINTRESOURCE(32515);
inline const char* const IDC_UPARROW = MAKEINTRESOURCE(32516);
inline const char* const IDC_SIZE = MAKEINTRESOURCE(32640);
inline const char* const IDC_ICON = MAKEINTRESOURCE(32641);
inline const char* const IDC_SIZENWSE = MAKEINTRESOURCE(32642);
inline const char* const IDC_SIZENESW = MAKEINTRESOURCE(32643);
inline const char* const IDC_SIZEWE = MAKEINTRESOURCE(32644);
inline const char* const IDC_SIZENS = MAKEINTRESOURCE(32645);
inline const char* const IDC_SIZEALL = MAKEINTRESOURCE(32646);
inline const char* const IDC_NO = MAKEINTRESOURCE(32648);
inline const char* const IDC_HAND = MAKEINTRESOURCE(32649);
inline const char* const IDC_APPSTARTING = MAKEINTRESOURCE(32650);
inline const char* const IDC_HELP = MAKEINTRESOURCE(32651);
// The same number as IDC_ARROW. Passing it to LoadIcon or to LoadCursor is what gives it its
// meaning.
inline const char* const IDI_APPLICATION = MAKEINTRESOURCE(32512);

// Virtual-key codes.
constexpr BYTE VK_LBUTTON = 0x01;
constexpr BYTE VK_RBUTTON = 0x02;
constexpr BYTE VK_CANCEL = 0x03;
constexpr BYTE VK_MBUTTON = 0x04;
constexpr BYTE VK_XBUTTON1 = 0x05;
constexpr BYTE VK_XBUTTON2 = 0x06;
constexpr BYTE VK_BACK = 0x08;
constexpr BYTE VK_TAB = 0x09;
constexpr BYTE VK_CLEAR = 0x0C;
constexpr BYTE VK_RETURN = 0x0D;
constexpr BYTE VK_SHIFT = 0x10;
constexpr BYTE VK_CONTROL = 0x11;
// The Alt key.
constexpr BYTE VK_MENU = 0x12;
constexpr BYTE VK_PAUSE = 0x13;
constexpr BYTE VK_CAPITAL = 0x14;
constexpr BYTE VK_KANA = 0x15;
constexpr BYTE VK_JUNJA = 0x17;
constexpr BYTE VK_FINAL = 0x18;
constexpr BYTE VK_HANJA = 0x19;
// Shares its number with VK_HANJA; the keyboard language decides which key is meant.
constexpr BYTE VK_KANJI = 0x19;
constexpr BYTE VK_ESCAPE = 0x1B;
constexpr BYTE VK_CONVERT = 0x1C;
constexpr BYTE VK_NONCONVERT = 0x1D;
constexpr BYTE VK_ACCEPT = 0x1E;
constexpr BYTE VK_MODECHANGE = 0x1F;
constexpr BYTE VK_SPACE = 0x20;
constexpr BYTE VK_PRIOR = 0x21;
constexpr BYTE VK_NEXT = 0x22;
constexpr BYTE VK_END = 0x23;
constexpr BYTE VK_HOME = 0x24;
constexpr BYTE VK_LEFT = 0x25;
constexpr BYTE VK_UP = 0x26;
constexpr BYTE VK_RIGHT = 0x27;
constexpr BYTE VK_DOWN = 0x28;
constexpr BYTE VK_SELECT = 0x29;
constexpr BYTE VK_PRINT = 0x2A;
constexpr BYTE VK_EXECUTE = 0x2B;
constexpr BYTE VK_SNAPSHOT = 0x2C;
constexpr BYTE VK_INSERT = 0x2D;
constexpr BYTE VK_DELETE = 0x2E;
constexpr BYTE VK_HELP = 0x2F;
// '0'..'9' and 'A'..'Z' are their ASCII codes.
constexpr BYTE VK_LWIN = 0x5B;
constexpr BYTE VK_RWIN = 0x5C;
constexpr BYTE VK_APPS = 0x5D;
constexpr BYTE VK_SLEEP = 0x5F;
// The ten digits are consecutive, so the digit is the code minus VK_NUMPAD0: 0x67 gives 7. They
// differ from the main row, whose codes are the ASCII ones, 0x37 for 7.
constexpr BYTE VK_NUMPAD0 = 0x60;
constexpr BYTE VK_NUMPAD1 = 0x61;
constexpr BYTE VK_NUMPAD2 = 0x62;
constexpr BYTE VK_NUMPAD3 = 0x63;
constexpr BYTE VK_NUMPAD4 = 0x64;
constexpr BYTE VK_NUMPAD5 = 0x65;
constexpr BYTE VK_NUMPAD6 = 0x66;
constexpr BYTE VK_NUMPAD7 = 0x67;
constexpr BYTE VK_NUMPAD8 = 0x68;
constexpr BYTE VK_NUMPAD9 = 0x69;
constexpr BYTE VK_MULTIPLY = 0x6A;
constexpr BYTE VK_ADD = 0x6B;
constexpr BYTE VK_SEPARATOR = 0x6C;
constexpr BYTE VK_SUBTRACT = 0x6D;
constexpr BYTE VK_DECIMAL = 0x6E;
constexpr BYTE VK_DIVIDE = 0x6F;
// F1 to F24 are consecutive, so key n is VK_F1 + n - 1: F12 is 0x70 + 11 = 0x7B.
constexpr BYTE VK_F1 = 0x70;
constexpr BYTE VK_F2 = 0x71;
constexpr BYTE VK_F3 = 0x72;
constexpr BYTE VK_F4 = 0x73;
constexpr BYTE VK_F5 = 0x74;
constexpr BYTE VK_F6 = 0x75;
constexpr BYTE VK_F7 = 0x76;
constexpr BYTE VK_F8 = 0x77;
constexpr BYTE VK_F9 = 0x78;
constexpr BYTE VK_F10 = 0x79;
constexpr BYTE VK_F11 = 0x7A;
constexpr BYTE VK_F12 = 0x7B;
constexpr BYTE VK_F13 = 0x7C;
constexpr BYTE VK_F14 = 0x7D;
constexpr BYTE VK_F15 = 0x7E;
constexpr BYTE VK_F16 = 0x7F;
constexpr BYTE VK_F17 = 0x80;
constexpr BYTE VK_F18 = 0x81;
constexpr BYTE VK_F19 = 0x82;
constexpr BYTE VK_F20 = 0x83;
constexpr BYTE VK_F21 = 0x84;
constexpr BYTE VK_F22 = 0x85;
constexpr BYTE VK_F23 = 0x86;
constexpr BYTE VK_F24 = 0x87;
constexpr BYTE VK_NUMLOCK = 0x90;
constexpr BYTE VK_SCROLL = 0x91;
// The sided codes serve key-state queries. Key messages carry the general VK_SHIFT, VK_CONTROL or
// VK_MENU in wParam, so comparing wParam with a sided code finds nothing.
constexpr BYTE VK_LSHIFT = 0xA0;
constexpr BYTE VK_RSHIFT = 0xA1;
constexpr BYTE VK_LCONTROL = 0xA2;
constexpr BYTE VK_RCONTROL = 0xA3;
constexpr BYTE VK_LMENU = 0xA4;
constexpr BYTE VK_RMENU = 0xA5;
// The character on this key depends on the keyboard layout. Use WM_CHAR for typed text and these
// codes for keys.
constexpr BYTE VK_OEM_1 = 0xBA;
constexpr BYTE VK_OEM_PLUS = 0xBB;
constexpr BYTE VK_OEM_COMMA = 0xBC;
constexpr BYTE VK_OEM_MINUS = 0xBD;
constexpr BYTE VK_OEM_PERIOD = 0xBE;
constexpr BYTE VK_OEM_2 = 0xBF;
constexpr BYTE VK_OEM_3 = 0xC0;
constexpr BYTE VK_OEM_4 = 0xDB;
constexpr BYTE VK_OEM_5 = 0xDC;
constexpr BYTE VK_OEM_6 = 0xDD;
constexpr BYTE VK_OEM_7 = 0xDE;
// Reported in place of the real key while an input method is handling it, so shortcut code should
// let it pass.
constexpr BYTE VK_PROCESSKEY = 0xE5;
constexpr BYTE VK_PACKET = 0xE7;

// Message boxes (the headless answer is the default button; see SetMessageBoxHandler).
constexpr UINT MB_OK = 0x00000000;
// The low four bits hold a number, not separate flags: compare type & 0x0F with these values.
// MB_YESNOCANCEL is 3, which as bits would look like MB_OKCANCEL and MB_ABORTRETRYIGNORE together.
constexpr UINT MB_OKCANCEL = 0x00000001;
constexpr UINT MB_ABORTRETRYIGNORE = 0x00000002;
constexpr UINT MB_YESNOCANCEL = 0x00000003;
constexpr UINT MB_YESNO = 0x00000004;
constexpr UINT MB_RETRYCANCEL = 0x00000005;
constexpr UINT MB_ICONHAND = 0x00000010;
constexpr UINT MB_ICONERROR = 0x00000010;
constexpr UINT MB_ICONSTOP = 0x00000010;
constexpr UINT MB_ICONQUESTION = 0x00000020;
// The icon is likewise a number, under the mask 0xF0: 0x30 contains the bits of both MB_ICONHAND
// and MB_ICONQUESTION.
constexpr UINT MB_ICONEXCLAMATION = 0x00000030;
constexpr UINT MB_ICONWARNING = 0x00000030;
constexpr UINT MB_ICONASTERISK = 0x00000040;
constexpr UINT MB_ICONINFORMATION = 0x00000040;
constexpr UINT MB_DEFBUTTON1 = 0x00000000;
// Makes the second button the default. MB_YESNO | MB_ICONWARNING | MB_DEFBUTTON2 is 0x0134, and
// with no handler installed its answer is the second button, IDNO.
constexpr UINT MB_DEFBUTTON2 = 0x00000100;
constexpr UINT MB_DEFBUTTON3 = 0x00000200;
constexpr UINT MB_APPLMODAL = 0x00000000;
constexpr UINT MB_SYSTEMMODAL = 0x00001000;
constexpr UINT MB_TASKMODAL = 0x00002000;
constexpr UINT MB_TOPMOST = 0x00040000;
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;
constexpr int IDABORT = 3;
constexpr int IDRETRY = 4;
constexpr int IDIGNORE = 5;
constexpr int IDYES = 6;
constexpr int IDNO = 7;
constexpr int IDCLOSE = 8;
constexpr int IDHELP = 9;

// Last-error codes that the window system sets.
constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_INVALID_FUNCTION = 1;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_MOD_NOT_FOUND = 126;
constexpr DWORD ERROR_TIMEOUT = 1460;
constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
constexpr DWORD ERROR_INVALID_MENU_HANDLE = 1401;
constexpr DWORD ERROR_CANNOT_FIND_WND_CLASS = 1407;
constexpr DWORD ERROR_WINDOW_OF_OTHER_THREAD = 1408;
constexpr DWORD ERROR_CLASS_ALREADY_EXISTS = 1410;
constexpr DWORD ERROR_CLASS_DOES_NOT_EXIST = 1411;
constexpr DWORD ERROR_CLASS_HAS_WINDOWS = 1412;
constexpr DWORD ERROR_INVALID_THREAD_ID = 1444;
constexpr DWORD ERROR_NON_MDICHILD_WINDOW = 1445;
constexpr DWORD ERROR_TIMER_NOT_FOUND = 1402;
constexpr DWORD ERROR_CLIPBOARD_NOT_OPEN = 1418;

// Counts the terminating zero, so 259 bytes of text fit. Texts are UTF-8, so a path with non-ASCII
// letters holds fewer characters than that.
constexpr UINT MAX_PATH = 260;

// ---------------------------------------------------------------------------
// Classes

ATOM RegisterClass(const WNDCLASS* wc);
// Returns 0 on failure, for instance when the name is already registered. Register the class
// before creating its first window.
ATOM RegisterClassEx(const WNDCLASSEX* wc);
// Fails while windows of the class still exist, so destroy them first. A module that is about to
// be unloaded has to do this, or the class keeps a procedure address that is no longer mapped.
BOOL UnregisterClass(const char* className, HINSTANCE hInstance);
// Finds a class of hInstance, or a global class (CS_GLOBALCLASS) of any module.
BOOL GetClassInfo(HINSTANCE hInstance, const char* className, WNDCLASS* wc);
BOOL GetClassInfoEx(HINSTANCE hInstance, const char* className, WNDCLASSEX* wc);
int GetClassName(HWND hwnd, char* buffer, int maxCount);
DWORD GetClassLong(HWND hwnd, int index);
ULONG_PTR GetClassLongPtr(HWND hwnd, int index);
DWORD SetClassLong(HWND hwnd, int index, LONG value);
// Acts on the class reached through hwnd, so the change affects its other windows too. To change
// the procedure of one window, use SetWindowLongPtr.
ULONG_PTR SetClassLongPtr(HWND hwnd, int index, LONG_PTR value);

// ---------------------------------------------------------------------------
// Windows

HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style, int x, int y,
                    int width, int height, HWND parent, HMENU menu, HINSTANCE hInstance, LPVOID param);
// CreateWindowEx with an extended style of 0. The window procedure already receives messages such
// as WM_CREATE before the handle is returned, so it must use its own hwnd argument and not a
// variable that the caller assigns from this result.
HWND CreateWindow(const char* className, const char* windowName, DWORD style, int x, int y, int width, int height,
                  HWND parent, HMENU menu, HINSTANCE hInstance, LPVOID param);
// Must be called on the thread that created the window. The procedure gets WM_DESTROY and, as its
// last message, WM_NCDESTROY, which is the place to drop per-window data; child windows go with
// their parent.
BOOL DestroyWindow(HWND hwnd);
BOOL IsWindow(HWND hwnd);
HWND FindWindow(const char* className, const char* windowName);
// Starts after childAfter, or with the first child when it is 0. Passing back the previous result
// walks through the matches until 0 comes back; a null class name or title matches anything.
HWND FindWindowEx(HWND parent, HWND childAfter, const char* className, const char* windowName);
// The callback returns TRUE to go on and FALSE to stop; lParam is passed through unchanged and can
// carry the address of a result record.
BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam);
BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam);
BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam);
DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId);

LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Calls a procedure saved when a window was subclassed. SetWindowLongPtr with GWLP_WNDPROC returns
// the old one, and the new procedure passes on through this call what it does not handle itself.
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);

LONG GetWindowLong(HWND hwnd, int index);
LONG SetWindowLong(HWND hwnd, int index, LONG value);
LONG_PTR GetWindowLongPtr(HWND hwnd, int index);
// Returns the previous value, and 0 can be a genuine one. To tell it from a failure, call
// SetLastError(0) first and check GetLastError when 0 comes back.
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value);

BOOL SetWindowText(HWND hwnd, const char* text);
// maxCount includes the terminating zero, so allocate GetWindowTextLength + 1 bytes. The return
// value is the copied length without the zero.
int GetWindowText(HWND hwnd, char* buffer, int maxCount);
int GetWindowTextLength(HWND hwnd);

// Window properties (named values attached to a window).
BOOL SetProp(HWND hwnd, const char* name, HANDLE value);
HANDLE GetProp(HWND hwnd, const char* name);
// Returns the detached value and frees nothing: if it is a pointer to allocated data, the caller
// still has to release it, at the latest when the window is being destroyed.
HANDLE RemoveProp(HWND hwnd, const char* name);

// ---------------------------------------------------------------------------
// Messages and the queue

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The return value tells whether the message was handled in time, and the procedure's answer goes
// to result. Keep the two apart, because an answer of 0 is not a failure.
LRESULT SendMessageTimeout(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT flags, UINT timeoutMs,
                           DWORD_PTR* result);
BOOL SendNotifyMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// Returns before the message is handled. Anything lParam points to must outlive this call, so the
// address of a local variable does not work here as it does with SendMessage.
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
// The message arrives with hwnd 0, and DispatchMessage has no window to give it to. The thread's
// own loop must look for it after GetMessage.
BOOL PostThreadMessage(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam);
// Does not end the loop at once: it makes a later GetMessage return 0, with exitCode in the
// message's wParam.
void PostQuitMessage(int exitCode);
BOOL InSendMessage();
BOOL ReplyMessage(LRESULT result);

// Returns 0 for WM_QUIT and -1 on an error despite the BOOL type, so a loop should test for a
// result above 0. A filter of 0 and 0 lets every message through.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT msgFilterMin, UINT msgFilterMax);
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT msgFilterMin, UINT msgFilterMax, UINT removeMsg);
// Turns key messages into character messages, which are posted to the queue; msg itself is
// unchanged. Call it before DispatchMessage, or WM_CHAR does not follow the key press.
BOOL TranslateMessage(const MSG* msg);
LRESULT DispatchMessage(const MSG* msg);
BOOL WaitMessage();
// Only nCount 0 is supported (no kernel objects); waits for queue input of wakeMask.
DWORD MsgWaitForMultipleObjects(DWORD nCount, const HANDLE* handles, BOOL waitAll, DWORD milliseconds,
                                DWORD wakeMask);
// Two sets of QS_ bits: the high word tells what is in the queue now, the low word what was added
// since the last check.
DWORD GetQueueStatus(UINT flags);
DWORD GetMessagePos();
LONG GetMessageTime();
UINT RegisterWindowMessage(const char* name);

// With a window, an existing timer of the same idEvent is replaced. With hwnd 0 and a new timer,
// the returned id is the one to give to KillTimer. Without a timerProc the tick arrives as
// WM_TIMER. An elapse of 1 is raised to 10 ms.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR idEvent, UINT elapse, TIMERPROC timerProc);
// Does not take back a WM_TIMER that is already in the queue, so a handler may still see one late
// tick.
BOOL KillTimer(HWND hwnd, UINT_PTR idEvent);

// ---------------------------------------------------------------------------
// Geometry, order, visibility

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, int x, int y, int cx, int cy, UINT flags);
BOOL MoveWindow(HWND hwnd, int x, int y, int width, int height, BOOL repaint);
// Returns whether the window was visible before, not whether the call succeeded.
BOOL ShowWindow(HWND hwnd, int cmdShow);
BOOL BringWindowToTop(HWND hwnd);
BOOL GetWindowRect(HWND hwnd, RECT* rect);
// Client coordinates, so left and top are 0 and right and bottom are the width and height.
// GetWindowRect answers in screen coordinates.
BOOL GetClientRect(HWND hwnd, RECT* rect);
BOOL ClientToScreen(HWND hwnd, POINT* pt);
BOOL ScreenToClient(HWND hwnd, POINT* pt);
// A handle of 0 stands for the screen. A RECT can be converted as two points with count 2. The
// result packs the two offsets, and 0 is also correct when both windows share an origin.
int MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
// Takes the wanted client rectangle and grows it by the frame, so left and top usually turn
// negative when starting from 0, 0; the window size is then right - left by bottom - top. Space
// for scroll bars is not added.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);
BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu);
BOOL GetWindowPlacement(HWND hwnd, WINDOWPLACEMENT* wp);
BOOL SetWindowPlacement(HWND hwnd, const WINDOWPLACEMENT* wp);

// For an owned popup this is the owner. Use GetAncestor with GA_PARENT for the true parent.
HWND GetParent(HWND hwnd);
// Leaves WS_CHILD and WS_POPUP as they are; the caller adjusts the style when a window turns from
// top-level into child or back.
HWND SetParent(HWND child, HWND newParent);
HWND GetWindow(HWND hwnd, UINT cmd);
HWND GetTopWindow(HWND hwnd);
HWND GetNextWindow(HWND hwnd, UINT cmd);
HWND GetAncestor(HWND hwnd, UINT flags);
BOOL IsChild(HWND parent, HWND hwnd);
BOOL IsWindowVisible(HWND hwnd);
BOOL IsIconic(HWND hwnd);
BOOL IsZoomed(HWND hwnd);
// Returns whether the window was disabled before, not whether the call succeeded.
BOOL EnableWindow(HWND hwnd, BOOL enable);
BOOL IsWindowEnabled(HWND hwnd);
HWND WindowFromPoint(POINT pt);
HWND ChildWindowFromPoint(HWND parent, POINT pt);
HWND ChildWindowFromPointEx(HWND parent, POINT pt, UINT flags);
HWND GetDesktopWindow();

// ---------------------------------------------------------------------------
// Painting, layered windows, window regions. Each top-level window paints into a
// surface of its own (32-bit BGRA); children paint into their top-level's surface,
// clipped to what of them is visible. The desktop composes the surfaces.

BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL InvalidateRgn(HWND hwnd, HRGN rgn, BOOL erase);
// Takes area out of the pending update; a null rect means the whole client area. A WM_PAINT
// handler that neither does this nor calls BeginPaint is sent WM_PAINT again and again.
BOOL ValidateRect(HWND hwnd, const RECT* rect);
BOOL ValidateRgn(HWND hwnd, HRGN rgn);
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
int GetUpdateRgn(HWND hwnd, HRGN rgn, BOOL erase);
BOOL UpdateWindow(HWND hwnd);
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN rgn, UINT flags);
// Validates the update region and clips the DC to it, so drawing outside rcPaint does not show.
// Use it inside WM_PAINT and match it with EndPaint.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
// GetDC(0) is a DC over the composed screen.
HDC GetDC(HWND hwnd);
HDC GetDCEx(HWND hwnd, HRGN clip, DWORD flags);
HDC GetWindowDC(HWND hwnd);
// Pairs with GetDC, GetDCEx and GetWindowDC; a DC from BeginPaint goes back through EndPaint
// instead.
int ReleaseDC(HWND hwnd, HDC hdc);
BOOL ScrollWindowEx(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip, HRGN update, RECT* updateRect,
                    UINT flags);
BOOL ScrollWindow(HWND hwnd, int dx, int dy, const RECT* scroll, const RECT* clip);
BOOL LockWindowUpdate(HWND hwnd);

// The window keeps the image (premultiplied 32-bit, from hdcSrc at pptSrc); a null
// pptDst leaves the position alone, a psize different from the window's resizes it.
BOOL UpdateLayeredWindow(HWND hwnd, HDC hdcDst, const POINT* pptDst, const SIZE* psize, HDC hdcSrc,
                         const POINT* pptSrc, COLORREF crKey, const BLENDFUNCTION* pblend, DWORD flags);
// A constant alpha or colour key over normally painted content. A window uses either this call or
// UpdateLayeredWindow, which supplies the finished image.
BOOL SetLayeredWindowAttributes(HWND hwnd, COLORREF crKey, BYTE alpha, DWORD flags);
BOOL GetLayeredWindowAttributes(HWND hwnd, COLORREF* crKey, BYTE* alpha, DWORD* flags);
// The window owns rgn afterwards (window coordinates); 0 removes the region.
int SetWindowRgn(HWND hwnd, HRGN rgn, BOOL redraw);
// Copies the window's region into rgn; the region's type, or ERROR (0) without one.
int GetWindowRgn(HWND hwnd, HRGN rgn);

// ---------------------------------------------------------------------------
// Activation, focus, capture, cursor, keyboard

HWND SetActiveWindow(HWND hwnd);
HWND GetActiveWindow();
HWND GetForegroundWindow();
BOOL SetForegroundWindow(HWND hwnd);
HWND SetFocus(HWND hwnd);
HWND GetFocus();
HWND SetCapture(HWND hwnd);
BOOL ReleaseCapture();
HWND GetCapture();
// A request is used up once its WM_MOUSELEAVE or WM_MOUSEHOVER has been sent, so ask again when
// the mouse next moves over the window.
BOOL TrackMouseEvent(TRACKMOUSEEVENT* tme);
UINT GetDoubleClickTime();
BOOL SetDoubleClickTime(UINT ms);

HCURSOR LoadCursor(HINSTANCE hInstance, const char* cursorName);
HCURSOR SetCursor(HCURSOR cursor);
HCURSOR GetCursor();
BOOL GetCursorPos(POINT* pt);
BOOL SetCursorPos(int x, int y);
// Changes a counter and returns it; the cursor shows while it is 0 or more. Two hides therefore
// need two shows.
int ShowCursor(BOOL show);
HICON LoadIcon(HINSTANCE hInstance, const char* iconName);

// The top bit means the key is down, which makes the SHORT negative; the lowest bit is the toggle
// state, as for VK_CAPITAL. This is the state as of the last message taken from the queue, whereas
// GetAsyncKeyState gives the present one.
SHORT GetKeyState(int virtKey);
SHORT GetAsyncKeyState(int virtKey);
// keyState must have room for 256 bytes, one for each virtual-key code.
BOOL GetKeyboardState(BYTE* keyState);

// Scroll-bar state of a window's standard bars (drawn by the window itself).
int SetScrollInfo(HWND hwnd, int bar, const SCROLLINFO* si, BOOL redraw);
BOOL GetScrollInfo(HWND hwnd, int bar, SCROLLINFO* si);
int SetScrollPos(HWND hwnd, int bar, int pos, BOOL redraw);
int GetScrollPos(HWND hwnd, int bar);
BOOL SetScrollRange(HWND hwnd, int bar, int minPos, int maxPos, BOOL redraw);
BOOL GetScrollRange(HWND hwnd, int bar, int* minPos, int* maxPos);
// Adds or removes WS_VSCROLL / WS_HSCROLL and recomputes the frame.
BOOL ShowScrollBar(HWND hwnd, int bar, BOOL show);
BOOL EnableScrollBar(HWND hwnd, UINT bar, UINT arrows);

// The caret: its state (owner, size, position, shown); it is not drawn.
BOOL CreateCaret(HWND hwnd, HBITMAP bitmap, int width, int height);
BOOL DestroyCaret();
BOOL ShowCaret(HWND hwnd);
// Hiding adds up: after two calls, ShowCaret has to be called twice before the caret counts as
// shown.
BOOL HideCaret(HWND hwnd);
BOOL SetCaretPos(int x, int y);
BOOL GetCaretPos(POINT* pt);
UINT GetCaretBlinkTime();

HMONITOR MonitorFromWindow(HWND hwnd, DWORD flags);
HMONITOR MonitorFromPoint(POINT pt, DWORD flags);
HMONITOR MonitorFromRect(const RECT* rect, DWORD flags);
BOOL GetMonitorInfo(HMONITOR monitor, MONITORINFO* info);

int GetDlgCtrlID(HWND hwnd);
HWND GetDlgItem(HWND parent, int id);
HWND GetLastActivePopup(HWND hwnd);
BOOL FlashWindow(HWND hwnd, BOOL invert);
BOOL GetInputState();
UINT MapVirtualKey(UINT code, UINT mapType);

// ---------------------------------------------------------------------------
// Text clipboard (one text value shared by the process and, with the SDL back end,
// the real desktop). Open/Close keep the original's calling pattern.

BOOL OpenClipboard(HWND owner);
// Pairs with a successful OpenClipboard. The usual order for writing is open, empty, set the text,
// close.
BOOL CloseClipboard();
BOOL EmptyClipboard();
BOOL SetClipboardText(const char* text);
// The clipboard's text, or "" when it holds none.
std::string GetClipboardText();
BOOL HasClipboardText();

// ---------------------------------------------------------------------------
// The desktop

int GetSystemMetrics(int index);
BOOL SystemParametersInfo(UINT action, UINT uiParam, LPVOID pvParam, UINT winIni);
// Screen size and work area (the back end sets them; the default is 1280 x 800, work
// area the whole screen less a 40-pixel task bar at the bottom).
void SetScreenSize(int width, int height);
void SetWorkArea(const RECT& area);

// ---------------------------------------------------------------------------
// Message boxes (headless: the handler answers; without one the default button)

using MessageBoxHandler = int (*)(HWND owner, const char* text, const char* caption, UINT type);
void SetMessageBoxHandler(MessageBoxHandler handler);
int MessageBox(HWND owner, const char* text, const char* caption, UINT type);
BOOL MessageBeep(UINT type);

// ---------------------------------------------------------------------------
// Modules, threads, time

// A module handle is the load address of a shared object or of the executable.
HMODULE GetModuleHandle(const char* moduleName);
// size includes the terminating zero. A result equal to size means the path was cut short and a
// larger buffer is needed.
DWORD GetModuleFileName(HMODULE module, char* buffer, DWORD size);
// The module (shared library or executable) that contains address.
HINSTANCE HInstanceOf(const void* address);
// The calling module's own handle (each shared object that includes this header gets its own copy).
static inline HINSTANCE ThisModuleHandle() {
    // Exists for its address, which lies inside the image of the module this copy was compiled
    // into. The function is static so that shared objects do not end up sharing one copy, whose
    // marker would then name the wrong module.
    static const char marker = 0;
    return HInstanceOf(&marker);
}

DWORD GetCurrentThreadId();
DWORD GetCurrentProcessId();
// The main (user-interface) thread: the thread that loaded the window system, unless
// the host names another one.
DWORD MainThreadID();
void SetMainThreadID(DWORD threadId);

// Wraps to 0 after about 49.7 days; take differences in unsigned arithmetic, or use GetTickCount64
// for long spans.
DWORD GetTickCount();
uint64_t GetTickCount64();
// Blocks the calling thread without handling its messages, so its windows do not repaint
// meanwhile. MsgWaitForMultipleObjects waits with a timeout and still wakes for input.
void Sleep(DWORD milliseconds);

// The value means something right after a call that reported failure. Read it before calling
// anything else, since the next call may replace it.
DWORD GetLastError();
void SetLastError(DWORD error);
void OutputDebugString(const char* text);
