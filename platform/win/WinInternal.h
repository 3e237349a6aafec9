// Internal state of the window system, shared by its source files. Not for other layers.
//
// One process-wide mutex guards everything here. It is never held while a window
// procedure, timer procedure or hook runs: callers copy what they need, unlock, call.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <unordered_map>
#include <vector>

#include "Windows.h"

namespace winsys {

struct WndClass {
    std::string name;
    UINT style = 0;
    WNDPROC proc = nullptr;
    int clsExtra = 0;
    int wndExtra = 0;
    HINSTANCE instance = 0;
    HICON icon = 0;
    HICON iconSm = 0;
    HCURSOR cursor = 0;
    HBRUSH background = 0;
    std::string menuName;
    bool hasMenuName = false;
    ATOM atom = 0;
    int windows = 0;
    bool unregistered = false;
    std::vector<BYTE> extra;
};

struct Wnd {
    HWND handle = 0;
    std::shared_ptr<WndClass> cls;
    WNDPROC proc = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = 0;  // the desktop for top-level windows
    HWND owner = 0;
    std::vector<HWND> children;  // Z-order, topmost first
    std::string text;
    LONG_PTR userData = 0;
    LONG_PTR id = 0;
    HINSTANCE instance = 0;
    RECT window;  // both rectangles in the parent's client coordinates
    RECT client;
    DWORD thread = 0;
    std::vector<BYTE> extra;
    std::map<std::string, HANDLE> props;
    bool messageOnly = false;
    bool destroying = false;
    bool created = false;   // WM_CREATE done
    RECT normalRect;        // restored placement while minimised or maximised
    bool hasNormalRect = false;
    bool wasMaximizedBeforeMin = false;
    // Painting.
    bool updatePending = false;
    RECT updateRect;
    bool eraseNeeded = false;
    bool ncPaintNeeded = false;
    bool noRedraw = false;  // WM_SETREDRAW FALSE: invalidation is ignored
    SCROLLINFO scroll[2];   // SB_HORZ, SB_VERT
    // Leave tracking.
    DWORD trackFlags = 0;
    // Surface of a top-level window: 32-bit BGRA, window size, top-down.
    std::vector<uint8_t> surface;
    int surfW = 0;
    int surfH = 0;
    // Layered windows: the last pushed image (premultiplied) or the attributes.
    std::vector<uint8_t> layerImage;
    int layerW = 0;
    int layerH = 0;
    bool hasLayerImage = false;
    BYTE layerAlpha = 255;
    COLORREF layerKey = 0;
    DWORD layerFlags = 0;   // LWA_ALPHA | LWA_COLORKEY, from SetLayeredWindowAttributes
    BYTE pushAlpha = 255;   // constant alpha of the last UpdateLayeredWindow
    HRGN region = 0;        // window region, owned
};

struct DCEntry {
    HWND hwnd = 0;   // 0: the screen
    bool window = false;  // a window DC (non-client included)
    bool paint = false;   // from BeginPaint: clipped to the update area
    RECT paintRect;       // client coordinates
    HRGN extraClip = 0;   // GetDCEx region, owned (window coordinates of hwnd's area)
    DWORD exFlags = 0;
    HWND top = 0;         // the top-level window whose surface it draws on
    RECT surfBox;         // bounds of what it may draw, surface coordinates of top
};

// What the last compose saw of one top-level window, to tell what changed since.
struct ComposedWnd {
    HWND hwnd = 0;
    RECT rect;                 // screen
    int mode = 0;
    uint32_t alpha = 255;
    uint32_t key = 0;
    HRGN region = 0;
    const uint8_t* src = nullptr;
    int srcW = 0, srcH = 0;
    friend bool operator==(const ComposedWnd&, const ComposedWnd&) = default;
};

// The screen rectangles one compose changed, for the display back ends.
struct ComposedDamage {
    uint64_t serial = 0;
    bool all = false;
    std::vector<RECT> rects;
};

struct SentMessage {
    HWND hwnd = 0;
    UINT msg = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    LRESULT result = 0;
    bool done = false;
    bool notify = false;  // SendNotifyMessage: nobody waits
    std::exception_ptr error;
    DWORD sender = 0;
};

enum class RawKind { MouseMove, ButtonDown, ButtonUp, Wheel, KeyDown, KeyUp, Char };

// One input event, before (raw) and after (routed) the choice of its window.
struct InputEvent {
    RawKind kind = RawKind::MouseMove;
    POINT pt;          // screen position of the cursor
    int button = 0;    // 0 left, 1 right, 2 middle
    int wheel = 0;
    UINT vk = 0;
    UINT ch = 0;       // code point of a Char event
    DWORD time = 0;
    // Routing results.
    HWND hwnd = 0;
    LRESULT hit = HTCLIENT;
    bool hitKnown = false;
    bool captured = false;
};

struct ThreadQueue {
    DWORD tid = 0;
    std::deque<std::shared_ptr<SentMessage>> incoming;
    std::deque<MSG> posted;
    std::deque<InputEvent> input;  // routed to this thread
    bool quit = false;
    int quitCode = 0;
    bool alive = true;
    std::condition_variable cv;
    std::vector<std::shared_ptr<SentMessage>> handling;  // sent messages being handled, innermost last
    DWORD lastTime = 0;
    POINT lastPos;
};

struct Timer {
    HWND hwnd = 0;
    UINT_PTR id = 0;
    UINT elapse = 0;
    TIMERPROC proc = nullptr;
    DWORD thread = 0;
    uint64_t due = 0;
    bool ready = false;
    uint64_t readySeq = 0;
};

struct State {
    std::mutex m;
    std::unordered_map<HWND, std::unique_ptr<Wnd>> windows;
    HWND nextHandle = 0x10010;
    HWND desktop = 0;
    HWND messageRoot = 0;
    std::vector<std::shared_ptr<WndClass>> classes;
    ATOM nextAtom = 0xC000;
    std::unordered_map<DWORD, std::shared_ptr<ThreadQueue>> queues;
    std::vector<Timer> timers;
    UINT_PTR nextThreadTimerId = 0x7FF0;
    uint64_t readyCounter = 0;
    std::map<std::string, UINT> registeredMessages;
    UINT nextRegisteredMessage = 0xC000;
    DWORD mainThread = 0;

    // Window manager.
    HWND active = 0;
    HWND focus = 0;
    HWND capture = 0;
    DWORD activeThread = 0;
    int screenW = 1280;
    int screenH = 800;
    RECT workArea{0, 0, 1280, 760};
    bool workAreaSet = false;

    // Input.
    std::deque<InputEvent> raw;
    POINT cursor{640, 400};
    BYTE syncKeys[256] = {};
    BYTE asyncKeys[256] = {};
    HCURSOR currentCursor = 0;
    int cursorShowCount = 0;
    UINT doubleClickTime = 500;
    // Double-click detection.
    HWND lastClickWnd = 0;
    int lastClickButton = -1;
    DWORD lastClickTime = 0;
    POINT lastClickPt;
    bool lastClickValid = false;
    LRESULT lastClickHit = 0;
    HWND hoverWnd = 0;   // window the cursor was last routed to
    LRESULT hoverHit = 0;

    // Device contexts handed out over window surfaces, and the composed screen.
    std::map<HDC, DCEntry> dcs;
    std::vector<uint8_t> screen;
    // Screen rectangles changed since the last compose (a window's pixels or its place).
    std::vector<RECT> damage;
    bool damageAll = true;
    std::vector<ComposedWnd> composed;  // front to back
    int composedW = 0, composedH = 0;
    uint64_t composeSerial = 0;
    std::deque<ComposedDamage> composeHistory;  // newest last
    COLORREF desktopColor = RGB(58, 110, 165);
    uint64_t generation = 0;  // bumped by every change the screen could show
    HWND lockedUpdate = 0;

    // Caret.
    HWND caretWnd = 0;
    POINT caretPos;
    SIZE caretSize;
    int caretShown = 0;

    // Clipboard.
    std::string clipboard;
    bool clipboardHasText = false;
    DWORD clipboardOpenThread = 0;
    HWND clipboardOwner = 0;
};

State& S();
using Guard = std::unique_lock<std::mutex>;
inline Guard Lock() { return Guard(S().m); }

// Everything below expects the lock to be held unless it says otherwise.
Wnd* W(HWND h);                  // nullptr for a handle that is no (longer a) window
Wnd* WOrError(HWND h);           // W(h), setting ERROR_INVALID_WINDOW_HANDLE when that is nullptr
ThreadQueue& Queue(DWORD tid);   // created on demand
ThreadQueue& MyQueue();
std::shared_ptr<ThreadQueue> FindQueue(DWORD tid);
void WakeThread(DWORD tid);
void WakeAll();
DWORD CurrentThread();  // no lock needed

bool IsTopLevel(const Wnd* w);
POINT ClientOrigin(const Wnd* w);  // screen coordinates of the client area's origin
RECT WindowRectScreen(const Wnd* w);
RECT ClientRectScreen(const Wnd* w);
bool VisibleChain(const Wnd* w);
HWND RootOf(HWND h);
void ComputeNonClient(DWORD style, DWORD exStyle, RECT& r);  // window -> client in place
bool HasFrameStyles(DWORD style, DWORD exStyle);

// Calls into window procedures (lock NOT held).
LRESULT CallWnd(HWND h, UINT msg, WPARAM wp, LPARAM lp);
LRESULT Send(HWND h, UINT msg, WPARAM wp, LPARAM lp);

// Message retrieval; lock NOT held.
bool Retrieve(MSG* out, HWND hwnd, UINT min, UINT max, UINT flags, bool wait);

// Window manager steps used across files (lock NOT held).
void ActivateWindow(HWND h, WORD how);  // h 0 deactivates
void OnWindowHiddenOrGone(HWND h);      // hands activation, focus and capture away
void SetCaptureInternal(HWND h);
void DestroyWindowTree(HWND h);
LRESULT DefNcHitTest(HWND h, POINT screen);
void SysMoveLoop(HWND h, WPARAM cmd);
void SysSizeLoop(HWND h, WPARAM cmd);
bool TrackCaptionButton(HWND h, LRESULT hit);  // true when released over the same button
void GetMinMax(HWND h, MINMAXINFO& mmi);  // sends WM_GETMINMAXINFO

// Input routing (lock held): takes raw events whose window can be chosen and queues
// them to their threads; returns true when something was queued for the caller.
void RouteRawInput(Guard& lk);
// Finishes a routed input event into a message for the calling thread; returns false
// when the event produced no message (eaten). Lock NOT held.
bool FinishInput(InputEvent& ev, MSG* out, bool remove);
bool InputMessageNumber(const InputEvent& ev, UINT& msg);  // lock held; best guess before finishing

std::shared_ptr<WndClass> FindClass(const char* name, HINSTANCE inst);  // lock held
void SetError(DWORD e);
void MarkDueTimers(uint64_t now);  // lock held
UINT KeyScanCodeOf(UINT vk);
UINT CharOfKey(UINT vk, bool shift);
// Painting (WinPaint.cpp). Lock NOT held unless stated.
void InvalidateForPos(HWND h, const RECT& oldScreen, bool moved, bool sized, bool shown, bool hidden, bool frame,
                      bool zchanged);
void RefreshSurfaces(HWND top);  // lock held: surface size and DCs after geometry changes
void ReleaseWindowResources(Wnd* w);  // lock held: region, DCs of a window being destroyed
bool RegionHit(const Wnd* w, POINT screen);  // lock held: inside the window region (or none)
void DefNcPaint(HWND h);
void DefPrint(HWND h, HDC dc, LPARAM flags);
// Frame thickness (each side) of a window with these styles, without caption or edges.
int FrameWidth(DWORD style, DWORD exStyle);
void ZToTop(Wnd* w);  // lock held; moves w to the top of its band among its siblings
void PurgeMessagesFor(HWND h);  // lock held
void InvalidateInternal(Wnd* w, const RECT* r, bool erase);  // lock held
// Records that a screen rectangle must be composed again (lock held). Moves, resizes,
// order and attribute changes of top-level windows are found by the compositor itself.
void AddDamage(const RECT& screen);
void AddDCDamage(const DCEntry& e);  // lock held: where a window DC may have drawn
// The compositor's 32-byte kernels where the processor has them (the default), else the
// 16-byte ones; returns whether the wide ones are in use. For tests of both.
bool UseWideComposeKernels(bool wide);
void Compose();  // lock held: brings s.screen up to date
void EnsureSurface(Wnd* top);   // lock held: the surface has the window's size

}  // namespace winsys
