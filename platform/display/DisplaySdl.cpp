// The SDL2 back end: one real window showing the desktop, its events fed to the window
// system through the injection API, so they travel the route of any other input.
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <set>
#include <vector>

#include "Display.h"
#include "DisplayInternal.h"
#include "Input.h"
#include "Windows.h"

namespace {

// True from a successful Open until Close. SdlVideoAvailable reads it too, since its probe ends in
// SDL_Quit, which would tear down the window in use.
bool g_sdlWindowOpen = false;  // one real window per process

// Called before each SDL_InitSubSystem: SDL reads the signal hint while it initialises, and
// SDL_Quit drops hints set earlier.
void SetProcessHints() {
    // The host owns SIGINT/SIGTERM; SDL must not turn them into quit events.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // A click that activates the window also reaches the window under it.
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // The desktop arrives composed: the window system's own surface (shared memory on
    // X11) is all it needs, not an OpenGL texture with its threads and compiler.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

bool IsRealDriver(const char* name) {
    // These drivers put no window on a screen, although SDL initialises them without an error. A
    // null name means that no video driver is running.
    return name && std::strcmp(name, "dummy") != 0 && std::strcmp(name, "offscreen") != 0 &&
           std::strcmp(name, "evdev") != 0;
}

// Keys whose WM_KEYDOWN TranslateMessage turns into a character of its own.
bool KeyMakesChar(UINT vk) {
    // The codes of digits and letters equal their ASCII values. The span from VK_OEM_1 to VK_OEM_3
    // also takes in the plus, comma, minus and period keys.
    return (vk >= '0' && vk <= '9') || (vk >= 'A' && vk <= 'Z') || vk == VK_SPACE ||
           (vk >= VK_NUMPAD0 && vk <= VK_DIVIDE) || (vk >= VK_OEM_1 && vk <= VK_OEM_3) ||
           (vk >= VK_OEM_4 && vk <= VK_OEM_7);
}

// Joins one SDL window to the window system in both directions. Handle injects SDL's events as
// input, while Redraw, PushClipboard, FollowCursor and FollowCaret carry the picture, clipboard
// text, cursor shape and caret position out. window_ is null whenever the display is closed, and
// the public methods that need it then do nothing.
class SdlBackend : public displayimpl::Backend {
public:
    ~SdlBackend() override { Close(); }

    // Each failure undoes the steps taken so far and leaves window_ null, so Open can be tried
    // again. The error text is read before SDL_Quit, which would discard it.
    bool Open(const String& title, int width, int height, String& error) override {
        if (g_sdlWindowOpen) {
            error = "Another SDL display is already open";
            return false;
        }
        SetProcessHints();
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = String("SDL cannot open a video device: ") + SDL_GetError();
            SDL_Quit();
            return false;
        }
        window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                                   SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
        if (!window_) {
            error = String("SDL cannot create a window: ") + SDL_GetError();
            SDL_QuitSubSystem(SDL_INIT_VIDEO);
            SDL_Quit();
            return false;
        }
        g_sdlWindowOpen = true;
        windowId_ = SDL_GetWindowID(window_);
        // The same object can be opened again after Close, so leftovers of an earlier window are
        // cleared. A cursor of -1 and a caret window of 0 make the first pump send both afresh.
        closed_ = false;
        redraws_ = 0;
        lastCursor_ = -1;
        caretFocus_ = 0;
        keysDown_.clear();
        buttonsDown_ = 0;
        // A window manager may give the window another size than asked for.
        int w = width, h = height;
        // TDisplay has already set the screen to the size asked for. If 1024 x 768 was asked and
        // the window came out as 1000 x 700, FollowSize makes the screen 1000 x 700.
        SDL_GetWindowSize(window_, &w, &h);
        FollowSize(w, h);
        SDL_StartTextInput();
        // The real desktop's clipboard is the one that counts at the start.
        if (SDL_HasClipboardText()) {
            PullClipboard();
        } else {
            // With no text on the real clipboard, ours is recorded as already sent, so the first
            // pump does not push old text out. Only a later change goes out.
            lastClipboard_ = GetClipboardText();
        }
        Redraw(true);
        return true;
    }

    void Close() override {
        if (!window_) return;
        // Keys and buttons still held in the window system would stay down for good.
        ReleaseHeldInput();
        SDL_StopTextInput();
        // The default cursor is put back first, so that none of the cursors freed next is in use.
        SDL_SetCursor(SDL_GetDefaultCursor());
        for (auto& [shape, cursor] : cursors_) SDL_FreeCursor(cursor);
        cursors_.clear();
        SDL_DestroyWindow(window_);
        window_ = nullptr;
        windowId_ = 0;
        g_sdlWindowOpen = false;
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        SDL_Quit();
    }

    void PumpEvents(int waitMs) override {
        if (!window_) return;
        SDL_Event e;
        // Waits only for the first event; whatever else has queued up is then taken without
        // waiting. A wait of 0 just polls.
        bool have = waitMs > 0 ? SDL_WaitEventTimeout(&e, waitMs) != 0 : SDL_PollEvent(&e) != 0;
        while (have) {
            Handle(e);
            have = SDL_PollEvent(&e) != 0;
        }
        // These three run even when no event came, because the program can change clipboard,
        // cursor or caret by itself. Coming after the events, PushClipboard finds text just pulled
        // in equal to lastClipboard_ and does not echo it.
        PushClipboard();
        FollowCursor();
        FollowCaret();
    }

    void Redraw(bool force) override {
        if (!window_) return;
        // Read before the picture is fetched, so a change made in between shows up as a new
        // generation next time and is drawn then instead of being missed.
        uint64_t gen = DesktopGeneration();
        int w = 0, h = 0;
        SDL_GetWindowSize(window_, &w, &h);
        // A forced call, an exposed window or a new size leaves nothing on the window to build on,
        // so the whole picture is drawn.
        bool whole = force || exposed_ || w != lastW_ || h != lastH_;
        if (!whole && gen == lastGeneration_) return;
        // Fetched anew for each redraw, since SDL invalidates the surface when the window is
        // resized.
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        // Leaves before any of the recorded state changes, so the next call tries the same redraw
        // again.
        if (!surface) return;
        // Only what changed since the last redraw is converted and handed to the window.
        std::vector<SDL_Rect> parts;
        shownCompose_ = PresentDesktop(whole ? 0 : shownCompose_, [&](const uint32_t* px, int sw, int sh,
                                                                         const std::vector<RECT>& rects) {
            if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
            for (const RECT& r : rects) {
                // Clips to both the desktop and the surface, which can differ in size around a
                // resize. A rectangle from -5 to 50 across becomes 0 to 50, and one that ends up
                // empty is skipped.
                int l = std::max<int>(r.left, 0), t = std::max<int>(r.top, 0);
                int rr = std::min({static_cast<int>(r.right), sw, surface->w});
                int b = std::min({static_cast<int>(r.bottom), sh, surface->h});
                if (l >= rr || t >= b) continue;
                // Source rows are sw * 4 bytes apart, target rows surface->pitch. For l = 10 and t
                // = 2, with a pitch of 3200 and 4 bytes a pixel, writing starts at byte 6440.
                SDL_ConvertPixels(rr - l, b - t, SDL_PIXELFORMAT_ARGB8888, px + static_cast<size_t>(t) * sw + l, sw * 4,
                                  surface->format->format,
                                  static_cast<uint8_t*>(surface->pixels) + static_cast<size_t>(t) * surface->pitch +
                                      static_cast<size_t>(l) * surface->format->BytesPerPixel,
                                  surface->pitch);
                parts.push_back(SDL_Rect{l, t, rr - l, b - t});
            }
            if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        });
        // A whole redraw hands over the full surface, including any part the desktop does not
        // cover; otherwise only the converted rectangles go out.
        if (whole) SDL_UpdateWindowSurface(window_);
        else if (!parts.empty()) SDL_UpdateWindowSurfaceRects(window_, parts.data(), static_cast<int>(parts.size()));
        // Recorded only now that the window has been updated; clearing exposed_ earlier could lose
        // a request for a whole redraw.
        lastGeneration_ = gen;
        lastW_ = w;
        lastH_ = h;
        exposed_ = false;
        ++redraws_;
    }

    bool Closed() const override { return closed_; }

    // Reads back the window's own surface and does not redraw first, so it shows the state of the
    // last Redraw. Without a window or surface the picture is empty, which SaveScreenshot reports
    // as a failure.
    DesktopImage Shown() override {
        DesktopImage img;
        if (!window_) return img;
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (!surface) return img;
        img.Width = surface->w;
        img.Height = surface->h;
        img.Pixels.resize(static_cast<size_t>(img.Width) * img.Height);
        if (SDL_MUSTLOCK(surface)) SDL_LockSurface(surface);
        SDL_ConvertPixels(img.Width, img.Height, surface->format->format, surface->pixels, surface->pitch,
                          SDL_PIXELFORMAT_ARGB8888, img.Pixels.data(), img.Width * 4);
        if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
        // The surface format may carry no useful alpha, so every pixel is made opaque.
        for (uint32_t& p : img.Pixels) p |= 0xFF000000u;
        return img;
    }

    uint32_t WindowId() const override { return windowId_; }
    int RedrawCount() const override { return redraws_; }

private:
    // SDL uses id 0 for events tied to no window; they are taken as ours, since only one window
    // exists.
    bool Mine(uint32_t windowId) const { return windowId == 0 || windowId == windowId_; }

    void FollowSize(int w, int h) {
        if (w <= 0 || h <= 0) return;
        // The work area follows by the window system's own rule unless the host fixed one.
        SetScreenSize(w, h);
        // Makes the next Redraw draw everything, even if the desktop's generation has not moved.
        exposed_ = true;
    }

    void Handle(const SDL_Event& e) {
        switch (e.type) {
            case SDL_QUIT:
                // Only noted here. TDisplay::Pump returns false because of it, and the caller
                // decides what to do; the window stays until Close.
                closed_ = true;
                break;
            case SDL_WINDOWEVENT:
                if (!Mine(e.window.windowID)) break;
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE: closed_ = true; break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED: FollowSize(e.window.data1, e.window.data2); break;
                    case SDL_WINDOWEVENT_EXPOSED: exposed_ = true; break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED:
                        // Modifiers come before the activation, so code that reacts to it already
                        // sees the right key state.
                        SyncModifiers();
                        InjectAppActivation(true);
                        break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        // The key-up events will go to another program, so held keys are released
                        // now, while the application still counts as active.
                        ReleaseHeldKeys();
                        InjectAppActivation(false);
                        break;
                    case SDL_WINDOWEVENT_LEAVE:
                        // The cursor left the screen: hover ends, unless a drag is on.
                        if (!buttonsDown_) InjectMouseMove(-1, -1);
                        break;
                    default: break;
                }
                break;
            case SDL_MOUSEMOTION:
                if (!Mine(e.motion.windowID)) break;
                // Kept because a wheel event is injected at this position, and so is a button
                // release made by Close.
                mouseX_ = e.motion.x;
                mouseY_ = e.motion.y;
                InjectMouseMove(mouseX_, mouseY_);
                break;
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                if (!Mine(e.button.windowID)) break;
                MouseButton b;
                if (e.button.button == SDL_BUTTON_LEFT) b = MouseButton::Left;
                else if (e.button.button == SDL_BUTTON_RIGHT) b = MouseButton::Right;
                else if (e.button.button == SDL_BUTTON_MIDDLE) b = MouseButton::Middle;
                else break;
                mouseX_ = e.button.x;
                mouseY_ = e.button.y;
                // Bit n stands for the MouseButton of value n. ReleaseHeldInput turns the bits
                // back into buttons for the values 0 to 2.
                unsigned bit = 1u << static_cast<int>(b);
                // SDL's own click count is not used: double clicks follow the window
                // system's time and distance rule.
                if (e.type == SDL_MOUSEBUTTONDOWN) {
                    buttonsDown_ |= bit;
                    InjectMouseDown(mouseX_, mouseY_, b);
                } else {
                    buttonsDown_ &= ~bit;
                    InjectMouseUp(mouseX_, mouseY_, b);
                }
                break;
            }
            case SDL_MOUSEWHEEL: {
                if (!Mine(e.wheel.windowID)) break;
                // Two notches away from the user give 2 * WHEEL_DELTA = 240. A flipped wheel
                // reports the opposite sign, so that is turned back first. Purely sideways
                // scrolling has y = 0 and injects nothing.
                int notches = e.wheel.y;
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
                if (notches) InjectMouseWheel(mouseX_, mouseY_, notches * WHEEL_DELTA);
                break;
            }
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                if (!Mine(e.key.windowID)) break;
                UINT vk = VirtualKeyOfSdlKey(e.key.keysym.sym);
                // A layout without Latin letters still has the keys where they sit.
                SDL_Scancode sc = e.key.keysym.scancode;
                // On a Cyrillic layout the key symbol has no virtual key, so its place on the
                // keyboard decides: SDL_SCANCODE_D gives 'A' + 3 = 'D'.
                if (!vk && sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_Z) vk = 'A' + (sc - SDL_SCANCODE_A);
                if (!vk && sc >= SDL_SCANCODE_1 && sc <= SDL_SCANCODE_9) vk = '1' + (sc - SDL_SCANCODE_1);
                // Zero needs its own line, because SDL's scancodes run from 1 to 9 and then 0,
                // while the characters start at '0'.
                if (!vk && sc == SDL_SCANCODE_0) vk = '0';
                if (!vk) break;
                if (e.type == SDL_KEYDOWN) {
                    // Auto-repeat sends further key-downs without a key-up. Each one is injected,
                    // but the set holds the key once, so one release is enough.
                    keysDown_.insert(vk);
                    InjectKeyDown(vk);
                    // Tells the SDL_TEXTINPUT that follows whether this key already yields its
                    // character. Pressing a key that makes none clears the flag.
                    keyMadeChar_ = KeyMakesChar(vk);
                } else {
                    keysDown_.erase(vk);
                    InjectKeyUp(vk);
                }
                break;
            }
            case SDL_TEXTINPUT: {
                if (!Mine(e.text.windowID)) break;
                const char* t = e.text.text;
                // A plain key's character already comes from its WM_KEYDOWN through
                // TranslateMessage; only what an input method commits is new text.
                bool oneAscii = t[0] >= 0x20 && t[0] < 0x7F && t[1] == 0;
                // Pressing A sets keyMadeChar_, so the text "a" that follows is dropped and the
                // letter does not appear twice. A committed Chinese character takes several UTF-8
                // bytes, is not oneAscii and is injected.
                if (!(oneAscii && keyMadeChar_)) InjectText(t);
                // One key-down accounts for one text event; a further single character without a
                // new key counts as committed text.
                keyMadeChar_ = false;
                break;
            }
            case SDL_CLIPBOARDUPDATE:
                PullClipboard();
                break;
            default:
                break;
        }
    }

    // Modifiers pressed or released while another window had the focus sent no events here. SDL's
    // state is compared with the window system's, and a key is injected only where they differ.
    void SyncModifiers() {
        SDL_Keymod mod = SDL_GetModState();
        struct { UINT vk; int mask; } mods[] = {
            {VK_SHIFT, KMOD_SHIFT}, {VK_CONTROL, KMOD_CTRL}, {VK_MENU, KMOD_ALT}};
        for (auto& m : mods) {
            bool real = (mod & m.mask) != 0;
            // The top bit of GetAsyncKeyState means the key is down now.
            bool ours = (GetAsyncKeyState(static_cast<int>(m.vk)) & 0x8000) != 0;
            if (real && !ours) {
                keysDown_.insert(m.vk);
                InjectKeyDown(m.vk);
            } else if (!real && ours) {
                keysDown_.erase(m.vk);
                InjectKeyUp(m.vk);
            }
        }
        // Caps Lock is a toggle, held in the low bit of GetKeyState, so one full press brings the
        // two into line; holding or releasing the key would not.
        bool caps = (mod & KMOD_CAPS) != 0;
        if (caps != ((GetKeyState(VK_CAPITAL) & 1) != 0)) InjectKeyPress(VK_CAPITAL);
    }

    void ReleaseHeldKeys() {
        for (UINT vk : keysDown_) InjectKeyUp(vk);
        keysDown_.clear();
    }

    // Used on closing. Losing the focus releases the keys alone, so a mouse drag can go on outside
    // the window.
    void ReleaseHeldInput() {
        ReleaseHeldKeys();
        for (int b = 0; b < 3; ++b)
            if (buttonsDown_ & (1u << b)) InjectMouseUp(mouseX_, mouseY_, static_cast<MouseButton>(b));
        buttonsDown_ = 0;
    }

    void PullClipboard() {
        if (!SDL_HasClipboardText()) return;
        // SDL hands over a copy that the caller owns, hence the SDL_free once it is in a String.
        char* text = SDL_GetClipboardText();
        if (!text) return;
        String t = text;
        SDL_free(text);
        // Text sent out by PushClipboard can come back as an SDL_CLIPBOARDUPDATE. This test stops
        // the round trip, which would empty and refill the clipboard for nothing.
        if (t == lastClipboard_) return;
        if (OpenClipboard(0)) {
            EmptyClipboard();
            SetClipboardText(t.c_str());
            CloseClipboard();
            // Recorded only after the text was stored; if the clipboard could not be opened, a
            // later update with the same text is not mistaken for known.
            lastClipboard_ = t;
        }
    }

    void PushClipboard() {
        if (!HasClipboardText()) return;
        String t = GetClipboardText();
        if (t == lastClipboard_) return;
        // When SDL refuses the text, lastClipboard_ stays as it was and the next pump tries again.
        if (SDL_SetClipboardText(t.c_str()) == 0) lastClipboard_ = t;
    }

    void FollowCursor() {
        int shape = CurrentCursorShape();
        if (shape == lastCursor_) return;
        int id = SdlSystemCursorOf(shape);
        // Keyed by SDL's cursor id, not by shape, so shapes that share a cursor, such as 32640 and
        // 32646, create it once. A failed creation leaves null here and is tried again when a
        // later shape needs it.
        SDL_Cursor*& c = cursors_[id];
        if (!c) c = SDL_CreateSystemCursor(static_cast<SDL_SystemCursor>(id));
        if (c) SDL_SetCursor(c);
        lastCursor_ = shape;
    }

    // The input method's candidate list opens next to the caret of the focus window.
    void FollowCaret() {
        HWND focus = GetFocus();
        POINT p;
        // Without a focus window or caret position, the input method keeps the last rectangle it
        // was given.
        if (!focus || !GetCaretPos(&p)) return;
        // The desktop fills the SDL window from its top left corner, so screen coordinates serve
        // directly as window coordinates.
        ClientToScreen(focus, &p);
        // caretFocus_ starts at 0, which no focus window equals here, so caretAt_ is not compared
        // before it has been set.
        if (focus == caretFocus_ && p == caretAt_) return;
        caretFocus_ = focus;
        caretAt_ = p;
        SDL_Rect r{p.x, p.y, 1, 16};
        SDL_SetTextInputRect(&r);
    }

    SDL_Window* window_ = nullptr;
    uint32_t windowId_ = 0;
    bool closed_ = false;
    // Set by expose events and size changes, cleared by a completed Redraw.
    bool exposed_ = false;
    uint64_t lastGeneration_ = 0;
    uint64_t shownCompose_ = 0;  // the compose the window shows
    int lastW_ = 0, lastH_ = 0;
    int redraws_ = 0;
    int mouseX_ = 0, mouseY_ = 0;
    unsigned buttonsDown_ = 0;
    // Virtual keys injected as down and not yet as up. Left and right Shift share one code, and so
    // do the two Ctrl and the two Alt keys.
    std::set<UINT> keysDown_;
    bool keyMadeChar_ = false;
    // The text both clipboards were last known to share; PullClipboard and PushClipboard each skip
    // text equal to it.
    String lastClipboard_;
    int lastCursor_ = -1;
    HWND caretFocus_ = 0;
    POINT caretAt_;
    // Owned here, made on first use by FollowCursor and freed by Close.
    std::map<int, SDL_Cursor*> cursors_;
};

}  // namespace

namespace displayimpl {

std::unique_ptr<Backend> MakeSdlBackend() { return std::make_unique<SdlBackend>(); }

bool SdlVideoAvailable() {
    // An open window already proves that video works.
    if (g_sdlWindowOpen) return true;
    SetProcessHints();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        SDL_Quit();
        return false;
    }
    // Starting up is not enough, as SDL may have picked a driver that shows nothing. The name is
    // read before the subsystem is shut down again.
    bool real = IsRealDriver(SDL_GetCurrentVideoDriver());
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
    return real;
}

}  // namespace displayimpl

// Letters, digits and function keys are computed, as both sides number them in sequence: SDLK_c
// gives 'A' + 2 = 'C'. F13 to F24 need a range of their own because SDL's codes do not follow on
// from F12.
UINT VirtualKeyOfSdlKey(int32_t key) {
    if (key >= SDLK_a && key <= SDLK_z) return static_cast<UINT>('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return static_cast<UINT>('0' + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12) return static_cast<UINT>(VK_F1 + (key - SDLK_F1));
    if (key >= SDLK_F13 && key <= SDLK_F24) return static_cast<UINT>(VK_F13 + (key - SDLK_F13));
    switch (key) {
        case SDLK_BACKSPACE: return VK_BACK;
        case SDLK_TAB: return VK_TAB;
        case SDLK_RETURN: case SDLK_KP_ENTER: return VK_RETURN;
        case SDLK_ESCAPE: return VK_ESCAPE;
        case SDLK_SPACE: return VK_SPACE;
        case SDLK_LSHIFT: case SDLK_RSHIFT: return VK_SHIFT;
        case SDLK_LCTRL: case SDLK_RCTRL: return VK_CONTROL;
        case SDLK_LALT: case SDLK_RALT: return VK_MENU;
        case SDLK_LGUI: return VK_LWIN;
        case SDLK_RGUI: return VK_RWIN;
        case SDLK_APPLICATION: return VK_APPS;
        case SDLK_CAPSLOCK: return VK_CAPITAL;
        case SDLK_NUMLOCKCLEAR: return VK_NUMLOCK;
        case SDLK_SCROLLLOCK: return VK_SCROLL;
        case SDLK_PAUSE: return VK_PAUSE;
        case SDLK_PRINTSCREEN: return VK_SNAPSHOT;
        case SDLK_INSERT: return VK_INSERT;
        case SDLK_DELETE: return VK_DELETE;
        case SDLK_HOME: return VK_HOME;
        case SDLK_END: return VK_END;
        case SDLK_PAGEUP: return VK_PRIOR;
        case SDLK_PAGEDOWN: return VK_NEXT;
        case SDLK_LEFT: return VK_LEFT;
        case SDLK_RIGHT: return VK_RIGHT;
        case SDLK_UP: return VK_UP;
        case SDLK_DOWN: return VK_DOWN;
        case SDLK_KP_0: return VK_NUMPAD0;
        case SDLK_KP_1: return VK_NUMPAD1;
        case SDLK_KP_2: return VK_NUMPAD2;
        case SDLK_KP_3: return VK_NUMPAD3;
        case SDLK_KP_4: return VK_NUMPAD4;
        case SDLK_KP_5: return VK_NUMPAD5;
        case SDLK_KP_6: return VK_NUMPAD6;
        case SDLK_KP_7: return VK_NUMPAD7;
        case SDLK_KP_8: return VK_NUMPAD8;
        case SDLK_KP_9: return VK_NUMPAD9;
        case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
        case SDLK_KP_PLUS: return VK_ADD;
        case SDLK_KP_MINUS: return VK_SUBTRACT;
        case SDLK_KP_PERIOD: return VK_DECIMAL;
        case SDLK_KP_DIVIDE: return VK_DIVIDE;
        // The punctuation keys follow the US layout's assignment of the VK_OEM_ codes.
        case SDLK_SEMICOLON: return VK_OEM_1;
        case SDLK_EQUALS: return VK_OEM_PLUS;
        case SDLK_COMMA: return VK_OEM_COMMA;
        case SDLK_MINUS: return VK_OEM_MINUS;
        case SDLK_PERIOD: return VK_OEM_PERIOD;
        case SDLK_SLASH: return VK_OEM_2;
        case SDLK_BACKQUOTE: return VK_OEM_3;
        case SDLK_LEFTBRACKET: return VK_OEM_4;
        case SDLK_BACKSLASH: return VK_OEM_5;
        case SDLK_RIGHTBRACKET: return VK_OEM_6;
        case SDLK_QUOTE: return VK_OEM_7;
        default: return 0;
    }
}

// The case values are the numeric IDC_ identifiers, since this file works with plain shape
// numbers. A shape without a counterpart in SDL, such as the up arrow 32516, falls to the plain
// arrow.
int SdlSystemCursorOf(int shape) {
    switch (shape) {
        case 32513: return SDL_SYSTEM_CURSOR_IBEAM;
        case 32514: return SDL_SYSTEM_CURSOR_WAIT;
        case 32515: return SDL_SYSTEM_CURSOR_CROSSHAIR;
        case 32640: case 32646: return SDL_SYSTEM_CURSOR_SIZEALL;
        case 32642: return SDL_SYSTEM_CURSOR_SIZENWSE;
        case 32643: return SDL_SYSTEM_CURSOR_SIZENESW;
        case 32644: return SDL_SYSTEM_CURSOR_SIZEWE;
        case 32645: return SDL_SYSTEM_CURSOR_SIZENS;
        case 32648: return SDL_SYSTEM_CURSOR_NO;
        case 32649: return SDL_SYSTEM_CURSOR_HAND;
        case 32650: return SDL_SYSTEM_CURSOR_WAITARROW;
        default: return SDL_SYSTEM_CURSOR_ARROW;
    }
}
