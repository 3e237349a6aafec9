// Classes, windows, window procedures, sent and posted messages, the queue, timers.
#include <algorithm>
#include <cstring>
#include <strings.h>
#include <unistd.h>

#include "Clock.h"
#include "WinInternal.h"

namespace winsys {

namespace {

// The thread id is kept after the first lookup, since CurrentThread runs in nearly every call and
// would otherwise make a system call each time. Zero stands for not looked up yet.
thread_local DWORD tCachedTid = 0;
thread_local DWORD tLastError = 0;

// Class names compare without regard to case. A null name matches nothing, which UnregisterClass
// relies on when it is given no class name.
bool SameName(const std::string& a, const char* b) { return b && strcasecmp(a.c_str(), b) == 0; }

// Declared ahead because S() calls it on first use, long before its definition.
void RegisterSystemClasses(State& s);

// One instance lives in each thread that reaches MyQueue, and its destructor does the clean-up
// when that thread ends.
struct QueueReaper {
    // Marks the thread's queue dead at thread exit, so senders waiting on it give up.
    ~QueueReaper() {
        // The id is set by MyQueue, so a thread that did not go through there has nothing to clean
        // up.
        if (!tid) return;
        auto lk = Lock();
        auto& s = S();
        auto it = s.queues.find(tid);
        if (it == s.queues.end()) return;
        auto q = it->second;
        q->alive = false;
        // Messages not yet picked up are marked done with their result untouched. A sender blocked
        // in SendAcross wakes, sees done and returns instead of waiting for a thread that is gone.
        for (auto& sm : q->incoming) {
            sm->done = true;
            WakeThread(sm->sender);
        }
        q->incoming.clear();
        // Timers go with their thread, as no other thread retrieves them: Retrieve skips a timer
        // whose thread is not the caller.
        s.timers.erase(std::remove_if(s.timers.begin(), s.timers.end(), [&](const Timer& t) { return t.thread == tid; }),
                       s.timers.end());
        // Senders may still hold the queue, but through a shared pointer, so dropping it from the
        // map does not pull it away from under them.
        s.queues.erase(it);
    }
    DWORD tid = 0;
};
thread_local QueueReaper tReaper;

// SetTimer hands this to the clock as its advance hook. On a manual clock it is what makes timers
// due, because Retrieve calls MarkDueTimers itself only on the real clock.
void TimerHook() {
    {
        auto lk = Lock();
        MarkDueTimers(Clock::TickCount());
    }
}

}  // namespace

// Built on the first call, and the thread that makes this call becomes the main thread that owns
// the desktop and message root. The object is not deleted, so a QueueReaper that runs late during
// shutdown can still reach it.
State& S() {
    static State* s = [] {
        auto* st = new State;
        st->mainThread = CurrentThread();
        // The new state is passed in because calling S() from there would re-enter the
        // initialisation of this same static.
        RegisterSystemClasses(*st);
        return st;
    }();
    return *s;
}

DWORD CurrentThread() {
    if (!tCachedTid) tCachedTid = static_cast<DWORD>(gettid());
    return tCachedTid;
}

// Finds a window record, or null for an unknown handle. The pointer belongs to the window table
// and is good only while the lock is held: once it is released another thread, or a window
// procedure, may destroy the window. Callers therefore look the handle up again after each Send.
Wnd* W(HWND h) {
    auto& s = S();
    auto it = s.windows.find(h);
    return it == s.windows.end() ? nullptr : it->second.get();
}

Wnd* WOrError(HWND h) {
    Wnd* w = W(h);
    if (!w) SetError(ERROR_INVALID_WINDOW_HANDLE);
    return w;
}

// Looks without creating, unlike Queue, so a null result means that the thread has no queue at
// present.
std::shared_ptr<ThreadQueue> FindQueue(DWORD tid) {
    auto& s = S();
    auto it = s.queues.find(tid);
    return it == s.queues.end() ? nullptr : it->second;
}

// Creates the queue on first use. The map holds shared pointers, so the returned reference stays
// good when other threads add queues and the map rearranges itself.
ThreadQueue& Queue(DWORD tid) {
    auto& s = S();
    auto& q = s.queues[tid];
    if (!q) {
        q = std::make_shared<ThreadQueue>();
        q->tid = tid;
    }
    return *q;
}

ThreadQueue& MyQueue() {
    DWORD tid = CurrentThread();
    // The first use arms the thread's reaper, so going through here rather than through Queue is
    // what gets a thread's queue cleaned up at its end.
    if (!tReaper.tid) tReaper.tid = tid;
    return Queue(tid);
}

void WakeThread(DWORD tid) {
    // Waiters loop and test their own condition again, so a wake-up with nothing to do is
    // harmless, and a thread without a queue is skipped.
    if (auto q = FindQueue(tid)) q->cv.notify_all();
}

void WakeAll() {
    for (auto& [tid, q] : S().queues) q->cv.notify_all();
}

bool IsTopLevel(const Wnd* w) { return w->parent == S().desktop; }

// Client rectangles are stored relative to the parent's client area, so the screen position is the
// sum up the parent chain. A client at (10, 20) in a parent whose client starts at (100, 200)
// gives (110, 220). The walk stops below the desktop and the message root, which add no offset.
POINT ClientOrigin(const Wnd* w) {
    POINT p{w->client.left, w->client.top};
    for (const Wnd* p2 = W(w->parent); p2 && p2->handle != S().desktop && p2->handle != S().messageRoot;
         p2 = W(p2->parent)) {
        p.x += p2->client.left;
        p.y += p2->client.top;
    }
    return p;
}

// The outer rectangle is relative to the parent's client area too, so it is shifted by the
// parent's origin and not by the window's own. For a top-level window the shift is zero.
RECT WindowRectScreen(const Wnd* w) {
    POINT o{0, 0};
    if (const Wnd* p = W(w->parent); p && p->handle != S().desktop && p->handle != S().messageRoot) o = ClientOrigin(p);
    return RECT{w->window.left + o.x, w->window.top + o.y, w->window.right + o.x, w->window.bottom + o.y};
}

RECT ClientRectScreen(const Wnd* w) {
    POINT o = ClientOrigin(w);
    return RECT{o.x, o.y, o.x + w->client.right - w->client.left, o.y + w->client.bottom - w->client.top};
}

// True only if the window and each ancestor below the desktop has WS_VISIBLE. Windows under the
// message root do not count as visible, and a parent chain that breaks off before the desktop ends
// with null and gives false. Retrieve uses it to hold back WM_PAINT for hidden windows.
bool VisibleChain(const Wnd* w) {
    auto& s = S();
    for (; w && w->handle != s.desktop; w = W(w->parent)) {
        if (!(w->style & WS_VISIBLE)) return false;
        if (w->handle == s.messageRoot) return false;
    }
    return w != nullptr;
}

// Climbs until the parent is the desktop or the message root, so a top-level window is its own
// root. The desktop and unknown handles give 0.
HWND RootOf(HWND h) {
    auto& s = S();
    Wnd* w = W(h);
    if (!w || h == s.desktop) return 0;
    while (w && w->parent != s.desktop && w->parent != s.messageRoot && W(w->parent)) w = W(w->parent);
    return w ? w->handle : 0;
}

// ---------------------------------------------------------------------------
// Calling window procedures and sending

LRESULT CallWnd(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    WNDPROC proc;
    {
        auto lk = Lock();
        Wnd* w = W(h);
        if (!w) return 0;
        // Only the pointer is taken under the lock; the call comes after its release. A window
        // procedure may send, create or destroy windows, and other threads must be able to go on
        // while it runs.
        proc = w->proc;
    }
    // A window without a procedure of its own still gets the default handling.
    if (!proc) return ::DefWindowProc(h, msg, wp, lp);
    return proc(h, msg, wp, lp);
}

namespace {

// Handles one incoming sent message on the owning thread (lock NOT held).
void HandleSent(const std::shared_ptr<SentMessage>& sm) {
    {
        auto lk = Lock();
        // The thread's handling list works as a stack: a procedure that waits in a send of its own
        // may be given another sent message, which goes on top. InSendMessage and ReplyMessage
        // look at the last entry, the innermost message.
        MyQueue().handling.push_back(sm);
    }
    LRESULT r = 0;
    std::exception_ptr err;
    try {
        r = CallWnd(sm->hwnd, sm->msg, sm->wParam, sm->lParam);
    } catch (...) {
        // The failure belongs to the sender's call, not to this thread's loop.
        err = std::current_exception();
    }
    auto lk = Lock();
    auto& h = MyQueue().handling;
    h.erase(std::find(h.begin(), h.end(), sm));
    // The message may be done already, because ReplyMessage answered early or the sender's time
    // ran out. The late result is then dropped, so the value given to ReplyMessage stands.
    if (!sm->done) {
        sm->result = r;
        // A notification has no sender waiting to receive the exception, so it ends here.
        sm->error = sm->notify ? nullptr : err;
        sm->done = true;
    }
    WakeThread(sm->sender);
}

// Handles every sent message waiting for this thread (lock held on entry and exit).
void DrainSent(Guard& lk) {
    for (;;) {
        // The queue is looked at afresh on each turn, because the lock is released while a message
        // is handled and more may have arrived by then.
        ThreadQueue& q = MyQueue();
        if (q.incoming.empty()) return;
        auto sm = q.incoming.front();
        // Taken off the queue before the lock is released, so that a nested drain inside the
        // window procedure does not handle the same message twice.
        q.incoming.pop_front();
        lk.unlock();
        HandleSent(sm);
        lk.lock();
    }
}

// Sends across threads and waits; returns false on timeout (timeoutMs 0 = none).
bool SendAcross(DWORD target, HWND h, UINT msg, WPARAM wp, LPARAM lp, LRESULT& result, uint64_t timeoutMs,
                bool notify) {
    auto lk = Lock();
    auto q = FindQueue(target);
    // With no live queue at the other end nobody would ever answer, so the send counts as
    // completed with result 0 rather than as a timeout.
    if (!q || !q->alive) {
        result = 0;
        return true;
    }
    // Shared between both threads: after a timeout the sender leaves, while the receiver may still
    // be working with the message.
    auto sm = std::make_shared<SentMessage>();
    sm->hwnd = h;
    sm->msg = msg;
    sm->wParam = wp;
    sm->lParam = lp;
    sm->sender = CurrentThread();
    sm->notify = notify;
    q->incoming.push_back(sm);
    q->cv.notify_all();
    // Nobody waits for a notification, and result is left unset, so the caller must not read it.
    if (notify) return true;
    ThreadQueue& mine = MyQueue();
    uint64_t start = Clock::TickCount();
    while (!sm->done) {
        // While waiting, this thread answers messages sent to it, so two threads
        // sending to each other do not deadlock.
        DrainSent(lk);
        // Tested again because the answer may have come while DrainSent had the lock released;
        // waiting now could miss the wake-up that announced it.
        if (sm->done) break;
        if (timeoutMs) {
            uint64_t now = Clock::TickCount();
            if (now - start >= timeoutMs) {
                auto& in = q->incoming;
                auto it = std::find(in.begin(), in.end(), sm);
                // If the receiver has not started, the message is withdrawn and its procedure does
                // not run for it. If it has started it cannot be stopped, and setting done below
                // makes HandleSent discard the result.
                if (it != in.end()) in.erase(it);
                sm->done = true;
                return false;
            }
            // On a manual clock real waiting does not advance the time, so the thread looks again
            // every 50 ms of real time to see whether the clock was moved past the limit. On the
            // real clock it sleeps for what is left: with a limit of 200 and 150 elapsed, 50 ms.
            mine.cv.wait_for(lk, std::chrono::milliseconds(Clock::IsManual() ? 50 : timeoutMs - (now - start)));
        } else {
            mine.cv.wait(lk);
        }
    }
    // An exception thrown by the window procedure in the other thread surfaces here, in the call
    // that sent the message, just as it would for a window of the same thread.
    if (sm->error) {
        auto e = sm->error;
        lk.unlock();
        std::rethrow_exception(e);
    }
    result = sm->result;
    return true;
}

}  // namespace

// A window of the calling thread gets a direct call that bypasses the queue. Any other goes
// through SendAcross without a time limit, during which messages sent to this thread are handled,
// so window procedures can run before this returns.
LRESULT Send(HWND h, UINT msg, WPARAM wp, LPARAM lp) {
    DWORD owner;
    {
        auto lk = Lock();
        Wnd* w = W(h);
        if (!w) {
            tLastError = ERROR_INVALID_WINDOW_HANDLE;
            return 0;
        }
        // The owner is copied out because the window pointer may not be used once the lock is
        // gone.
        owner = w->thread;
    }
    if (owner == CurrentThread()) return CallWnd(h, msg, wp, lp);
    LRESULT r = 0;
    SendAcross(owner, h, msg, wp, lp, r, 0, false);
    return r;
}

// ---------------------------------------------------------------------------
// Timers

void MarkDueTimers(uint64_t now) {
    auto& s = S();
    std::vector<Timer*> due;
    for (auto& t : s.timers)
        if (!t.ready && t.due <= now) due.push_back(&t);
    // Ready numbers are handed out in order of due time, and timers due at the same moment keep
    // their order in the list. Retrieve delivers by these numbers.
    std::stable_sort(due.begin(), due.end(), [](const Timer* a, const Timer* b) { return a->due < b->due; });
    for (Timer* t : due) {
        t->ready = true;
        t->readySeq = ++s.readyCounter;
        // At most one WM_TIMER is pending per timer; the period keeps its phase.
        uint64_t periods = (now - t->due) / t->elapse + 1;
        // Periods that were missed collapse into one message. With due 100, elapse 50 and now 230,
        // periods is 130 / 50 + 1 = 3 and due becomes 250, the next multiple after now. The
        // division needs a nonzero elapse, which the clamp in SetTimer provides.
        t->due += periods * t->elapse;
        WakeThread(t->thread);
    }
}

// ---------------------------------------------------------------------------
// Retrieval

namespace {

bool MatchFilter(HWND msgHwnd, UINT msg, HWND hwnd, UINT min, UINT max) {
    // The handle -1 asks for thread messages only, those posted without a window. Zero accepts any
    // window, and another handle must match exactly.
    if (hwnd == static_cast<HWND>(-1)) {
        if (msgHwnd != 0) return false;
    } else if (hwnd != 0 && msgHwnd != hwnd) {
        return false;
    }
    // A range of 0 to 0 means no limit on the message number; otherwise both ends are included.
    if (min == 0 && max == 0) return true;
    return msg >= min && msg <= max;
}

}  // namespace

// The common core of GetMessage and PeekMessage. Each turn looks at the sources in a fixed order:
// sent messages, posted ones, input, the quit flag, painting, timers. A lower source is reached
// only when the ones above have nothing that fits the filter, so steady posting holds back paint
// and timers. Without a match it returns false, or with wait set it sleeps and starts over. The
// lock is held except while procedures run or input is finished.
bool Retrieve(MSG* out, HWND hwnd, UINT min, UINT max, UINT flags, bool wait) {
    auto lk = Lock();
    auto& s = S();
    for (;;) {
        // Sent messages are handled here rather than returned, whatever the filter and flags say,
        // so even a peek that removes nothing can run window procedures.
        DrainSent(lk);
        ThreadQueue& q = MyQueue();
        bool remove = (flags & PM_REMOVE) != 0;
        // Posted messages first.
        for (auto it = q.posted.begin(); it != q.posted.end(); ++it) {
            if (!MatchFilter(it->hwnd, it->message, hwnd, min, max)) continue;
            *out = *it;
            if (remove) q.posted.erase(it);
            q.lastTime = out->time;
            q.lastPos = out->pt;
            return true;
        }
        // Then input.
        RouteRawInput(lk);
        {
            ThreadQueue& q2 = MyQueue();
            bool retry = false;
            for (size_t i = 0; i < q2.input.size(); ++i) {
                UINT num = 0;
                // A copy, because the entry may be erased below and the queue may change while the
                // lock is released.
                InputEvent ev = q2.input[i];
                if (!InputMessageNumber(ev, num)) continue;
                if (!MatchFilter(ev.hwnd, num, hwnd, min, max)) continue;
                if (remove) q2.input.erase(q2.input.begin() + static_cast<std::ptrdiff_t>(i));
                // Released because finishing the event can call into windows, which take the lock
                // themselves. Afterwards the queue is fetched again and the scan is not continued,
                // as positions in it may have shifted.
                lk.unlock();
                bool produced = FinishInput(ev, out, remove);
                lk.lock();
                if (produced) {
                    MyQueue().lastTime = out->time;
                    MyQueue().lastPos = out->pt;
                    return true;
                }
                retry = true;  // eaten: look again from the start
                break;
            }
            if (retry) continue;
        }
        ThreadQueue& q3 = MyQueue();
        // Quit is a flag and not a queued message, so it comes out only after matching posted
        // messages and input, even those that arrived after PostQuitMessage. It ignores the window
        // and range filter.
        if (q3.quit) {
            *out = MSG{};
            out->message = WM_QUIT;
            out->wParam = static_cast<WPARAM>(q3.quitCode);
            out->time = static_cast<DWORD>(Clock::TickCount());
            out->pt = s.cursor;
            if (remove) q3.quit = false;
            return true;
        }
        // Paint.
        if (MatchFilter(0, WM_PAINT, 0, min, max)) {
            DWORD me = CurrentThread();
            HWND best = 0;
            // The window with the lowest handle is painted first, whatever the order of the map.
            // The pending flag stays set even with PM_REMOVE, so WM_PAINT comes back until the
            // window is validated; DispatchMessage sees to that after the call.
            for (auto& [h, w] : s.windows) {
                if (w->thread != me || !w->updatePending || w->destroying || !VisibleChain(w.get())) continue;
                if (hwnd != 0 && hwnd != h) continue;
                if (!best || h < best) best = h;
            }
            if (best) {
                *out = MSG{};
                out->hwnd = best;
                out->message = WM_PAINT;
                out->time = static_cast<DWORD>(Clock::TickCount());
                out->pt = s.cursor;
                return true;
            }
        }
        // Timers, in the order they became due.
        if (!Clock::IsManual()) MarkDueTimers(Clock::TickCount());
        {
            DWORD me = CurrentThread();
            Timer* best = nullptr;
            for (auto& t : s.timers) {
                if (t.thread != me || !t.ready) continue;
                if (!MatchFilter(t.hwnd, WM_TIMER, hwnd, min, max)) continue;
                // The earliest ready number wins, not the earliest due time, since due was already
                // moved on to the next period when the timer became ready.
                if (!best || t.readySeq < best->readySeq) best = &t;
            }
            if (best) {
                *out = MSG{};
                out->hwnd = best->hwnd;
                out->message = WM_TIMER;
                out->wParam = best->id;
                out->lParam = reinterpret_cast<LPARAM>(best->proc);
                out->time = static_cast<DWORD>(Clock::TickCount());
                out->pt = s.cursor;
                // Clearing the flag lets MarkDueTimers arm the timer again. A peek without
                // PM_REMOVE leaves it, and sees the same timer next time.
                if (remove) best->ready = false;
                return true;
            }
        }
        if (!wait) return false;
        // Sleep until something arrives (or, on the real clock, the next timer is due).
        ThreadQueue& qw = MyQueue();
        if (!Clock::IsManual()) {
            // Timers that are ready but were refused by the filter are left out of the search.
            // Their next due time changes nothing for this caller, and counting them would only
            // wake the thread for no result.
            uint64_t next = UINT64_MAX;
            DWORD me = CurrentThread();
            for (auto& t : s.timers)
                if (t.thread == me && !t.ready) next = std::min(next, t.due);
            if (next != UINT64_MAX) {
                uint64_t now = Clock::TickCount();
                qw.cv.wait_for(lk, std::chrono::milliseconds(next > now ? next - now : 0));
                continue;
            }
        }
        // With no timer to wait for, or on a manual clock, only a notification ends the sleep: a
        // new message, or MarkDueTimers run by the clock's hook.
        qw.cv.wait(lk);
    }
}

namespace {

// Creates the two built-in classes and one window of each: the desktop, parent of the top-level
// windows, and the message root, parent of the message-only ones. It must work on the state it is
// given and not call S(), which is still being initialised at this point.
void RegisterSystemClasses(State& s) {
    auto desk = std::make_shared<WndClass>();
    desk->name = "#32769";
    desk->style = CS_GLOBALCLASS;
    desk->atom = 0x8001;
    s.classes.push_back(desk);
    auto msgc = std::make_shared<WndClass>();
    msgc->name = "Message";
    msgc->style = CS_GLOBALCLASS;
    msgc->atom = 0x8002;
    s.classes.push_back(msgc);
    auto mk = [&](std::shared_ptr<WndClass> c, DWORD style) {
        auto w = std::make_unique<Wnd>();
        w->handle = s.nextHandle++;
        w->cls = c;
        // The count keeps the class in use, so UnregisterClass refuses to remove it while the
        // window exists.
        c->windows++;
        w->style = style;
        w->thread = s.mainThread;
        w->created = true;
        HWND h = w->handle;
        s.windows[h] = std::move(w);
        return h;
    };
    s.desktop = mk(desk, WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN | WS_CLIPSIBLINGS);
    Wnd* d = s.windows[s.desktop].get();
    d->window = RECT{0, 0, s.screenW, s.screenH};
    d->client = d->window;
    // Without WS_VISIBLE, and VisibleChain turns down what lies under it, so message-only windows
    // are not given WM_PAINT.
    s.messageRoot = mk(msgc, WS_POPUP | WS_CLIPCHILDREN);
}

}  // namespace

// Accepts a name or an atom packed into the pointer, and an atom is matched without looking at the
// module. For names the order matters: a module that registers a local class with the name of a
// global one gets its own, while other modules still find the global one. The lock must be held.
std::shared_ptr<WndClass> FindClass(const char* name, HINSTANCE inst) {
    auto& s = S();
    if (!name) return nullptr;
    if (IS_INTRESOURCE(name)) {
        ATOM a = static_cast<ATOM>(reinterpret_cast<uintptr_t>(name));
        for (auto& c : s.classes)
            if (!c->unregistered && c->atom == a) return c;
        return nullptr;
    }
    // A class of this module first, then a global class of any module.
    for (auto& c : s.classes)
        if (!c->unregistered && !(c->style & CS_GLOBALCLASS) && c->instance == inst && SameName(c->name, name)) return c;
    for (auto& c : s.classes)
        if (!c->unregistered && (c->style & CS_GLOBALCLASS) && SameName(c->name, name)) return c;
    return nullptr;
}

void SetError(DWORD e) { tLastError = e; }

}  // namespace winsys

using namespace winsys;

// ---------------------------------------------------------------------------
// Classes

ATOM RegisterClassEx(const WNDCLASSEX* wc) {
    if (!wc || !wc->lpszClassName || wc->cbSize != sizeof(WNDCLASSEX) || wc->cbClsExtra < 0 || wc->cbWndExtra < 0) {
        SetError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    auto lk = Lock();
    auto& s = S();
    bool global = (wc->style & CS_GLOBALCLASS) != 0;
    // A name may be taken once among the global classes and once per module among the local ones.
    // A local class beside a global one of the same name is allowed, and FindClass prefers the
    // local one.
    for (auto& c : s.classes) {
        if (c->unregistered || !SameName(c->name, wc->lpszClassName)) continue;
        bool cGlobal = (c->style & CS_GLOBALCLASS) != 0;
        if ((global && cGlobal) || (!global && !cGlobal && c->instance == wc->hInstance)) {
            SetError(ERROR_CLASS_ALREADY_EXISTS);
            return 0;
        }
    }
    auto c = std::make_shared<WndClass>();
    c->name = wc->lpszClassName;
    c->style = wc->style;
    c->proc = wc->lpfnWndProc;
    c->clsExtra = wc->cbClsExtra;
    c->wndExtra = wc->cbWndExtra;
    c->instance = wc->hInstance;
    c->icon = wc->hIcon;
    c->iconSm = wc->hIconSm;
    c->cursor = wc->hCursor;
    c->background = wc->hbrBackground;
    if (wc->lpszMenuName && !IS_INTRESOURCE(wc->lpszMenuName)) {
        c->menuName = wc->lpszMenuName;
        // The flag tells an empty menu name from none at all, so GetClassInfoEx can return a
        // string for the one and null for the other.
        c->hasMenuName = true;
    }
    c->extra.assign(static_cast<size_t>(wc->cbClsExtra), 0);
    c->atom = s.nextAtom++;
    s.classes.push_back(c);
    return c->atom;
}

ATOM RegisterClass(const WNDCLASS* wc) {
    // Only the null pointer has to be caught here, since the copying below reads through it; the
    // other checks are left to RegisterClassEx.
    if (!wc) {
        SetError(ERROR_INVALID_PARAMETER);
        return 0;
    }
    WNDCLASSEX ex;
    ex.style = wc->style;
    ex.lpfnWndProc = wc->lpfnWndProc;
    ex.cbClsExtra = wc->cbClsExtra;
    ex.cbWndExtra = wc->cbWndExtra;
    ex.hInstance = wc->hInstance;
    ex.hIcon = wc->hIcon;
    ex.hCursor = wc->hCursor;
    ex.hbrBackground = wc->hbrBackground;
    ex.lpszMenuName = wc->lpszMenuName;
    ex.lpszClassName = wc->lpszClassName;
    return RegisterClassEx(&ex);
}

BOOL UnregisterClass(const char* className, HINSTANCE hInstance) {
    auto lk = Lock();
    auto& s = S();
    std::shared_ptr<WndClass> c;
    if (className && IS_INTRESOURCE(className)) {
        c = FindClass(className, hInstance);
    } else {
        // By name only classes with atoms from 0xC000 up are considered, which leaves out the
        // built-in ones with 0x8001 and 0x8002. Without that test a program could name the
        // desktop's class here, as it is global.
        for (auto& k : s.classes)
            if (!k->unregistered && SameName(k->name, className) &&
                ((k->style & CS_GLOBALCLASS) || k->instance == hInstance) && k->atom >= 0xC000)
                c = k;
    }
    if (!c) {
        SetError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    // Windows refer to their class for as long as they live, so it can go only after the last of
    // them.
    if (c->windows > 0) {
        SetError(ERROR_CLASS_HAS_WINDOWS);
        return FALSE;
    }
    c->unregistered = true;
    s.classes.erase(std::find(s.classes.begin(), s.classes.end(), c));
    return TRUE;
}

BOOL GetClassInfoEx(HINSTANCE hInstance, const char* className, WNDCLASSEX* wc) {
    if (!wc) {
        SetError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    auto lk = Lock();
    auto c = FindClass(className, hInstance);
    if (!c) {
        SetError(ERROR_CLASS_DOES_NOT_EXIST);
        return FALSE;
    }
    wc->style = c->style;
    wc->lpfnWndProc = c->proc;
    wc->cbClsExtra = c->clsExtra;
    wc->cbWndExtra = c->wndExtra;
    wc->hInstance = c->instance;
    wc->hIcon = c->icon;
    wc->hIconSm = c->iconSm;
    wc->hCursor = c->cursor;
    wc->hbrBackground = c->background;
    // The name pointers lead into the class record itself and are not copies. They are good only
    // while the class stays registered, and the caller must not free them.
    wc->lpszMenuName = c->hasMenuName ? c->menuName.c_str() : nullptr;
    wc->lpszClassName = c->name.c_str();
    // The atom serves as the true value, since a registered class has a nonzero one.
    return c->atom;
}

BOOL GetClassInfo(HINSTANCE hInstance, const char* className, WNDCLASS* wc) {
    if (!wc) {
        SetError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    WNDCLASSEX ex;
    BOOL r = GetClassInfoEx(hInstance, className, &ex);
    if (!r) return FALSE;
    wc->style = ex.style;
    wc->lpfnWndProc = ex.lpfnWndProc;
    wc->cbClsExtra = ex.cbClsExtra;
    wc->cbWndExtra = ex.cbWndExtra;
    wc->hInstance = ex.hInstance;
    wc->hIcon = ex.hIcon;
    wc->hCursor = ex.hCursor;
    wc->hbrBackground = ex.hbrBackground;
    wc->lpszMenuName = ex.lpszMenuName;
    wc->lpszClassName = ex.lpszClassName;
    return r;
}

int GetClassName(HWND hwnd, char* buffer, int maxCount) {
    auto lk = Lock();
    Wnd* w = W(hwnd);
    if (!w || !buffer || maxCount <= 0) {
        SetError(w ? ERROR_INVALID_PARAMETER : ERROR_INVALID_WINDOW_HANDLE);
        return 0;
    }
    // One byte is kept for the terminator, so a long name is cut: \"Button\" with maxCount 5
    // copies 4 bytes and gives \"Butt\". The return value is the copied length without the
    // terminator.
    size_t n = std::min(w->cls->name.size(), static_cast<size_t>(maxCount - 1));
    std::memcpy(buffer, w->cls->name.data(), n);
    buffer[n] = 0;
    return static_cast<int>(n);
}

ULONG_PTR GetClassLongPtr(HWND hwnd, int index) {
    auto lk = Lock();
    Wnd* w = WOrError(hwnd);
    if (!w) return 0;
    WndClass& c = *w->cls;
    switch (index) {
        case GCL_STYLE: return c.style;
        case GCLP_WNDPROC: return reinterpret_cast<ULONG_PTR>(c.proc);
        case GCLP_HCURSOR: return c.cursor;
        case GCLP_HBRBACKGROUND: return c.background;
        case GCLP_HICON: return c.icon;
        case GCLP_HICONSM: return c.iconSm;
        case GCLP_HMODULE: return c.instance;
        case GCL_CBWNDEXTRA: return static_cast<ULONG_PTR>(c.wndExtra);
        case GCL_CBCLSEXTRA: return static_cast<ULONG_PTR>(c.clsExtra);
        case GCW_ATOM: return c.atom;
        default:
            // The named indexes are negative, so an index from zero up is a byte offset into the
            // class's extra bytes, and the whole value must fit. With 16 extra bytes and an 8-byte
            // value, offset 8 is the last one accepted. The copy goes through memcpy because the
            // offset need not be aligned.
            if (index >= 0 && static_cast<size_t>(index) + sizeof(ULONG_PTR) <= c.extra.size()) {
                ULONG_PTR v;
                std::memcpy(&v, c.extra.data() + index, sizeof v);
                return v;
            }
            SetError(ERROR_INVALID_PARAMETER);
            return 0;
    }
}

// Changes the record shared by all windows of the class, not just the one whose handle names it.
// Replacing GCLP_WNDPROC does not touch windows that exist, since CallWnd uses the procedure
// stored in the window.
ULONG_PTR SetClassLongPtr(HWND hwnd, int index, LONG_PTR value) {
    auto lk = Lock();
    Wnd* w = WOrError(hwnd);
    if (!w) return 0;
    WndClass& c = *w->cls;
    ULONG_PTR old = 0;
    auto u = static_cast<ULONG_PTR>(value);
    switch (index) {
        case GCL_STYLE: old = c.style; c.style = static_cast<UINT>(u); break;
        case GCLP_WNDPROC: old = reinterpret_cast<ULONG_PTR>(c.proc); c.proc = reinterpret_cast<WNDPROC>(u); break;
        case GCLP_HCURSOR: old = c.cursor; c.cursor = u; break;
        case GCLP_HBRBACKGROUND: old = c.background; c.background = u; break;
        case GCLP_HICON: old = c.icon; c.icon = u; break;
        case GCLP_HICONSM: old = c.iconSm; c.iconSm = u; break;
        default:
            if (index >= 0 && static_cast<size_t>(index) + sizeof(ULONG_PTR) <= c.extra.size()) {
                std::memcpy(&old, c.extra.data() + index, sizeof old);
                std::memcpy(c.extra.data() + index, &u, sizeof u);
                break;
            }
            SetError(ERROR_INVALID_PARAMETER);
            return 0;
    }
    return old;
}

DWORD GetClassLong(HWND hwnd, int index) { return static_cast<DWORD>(GetClassLongPtr(hwnd, index)); }
DWORD SetClassLong(HWND hwnd, int index, LONG value) { return static_cast<DWORD>(SetClassLongPtr(hwnd, index, value)); }

// ---------------------------------------------------------------------------
// Window data

BOOL IsWindow(HWND hwnd) {
    auto lk = Lock();
    Wnd* w = W(hwnd);
    // The message root is in the window table but is hidden from callers.
    return w && hwnd != S().messageRoot ? TRUE : FALSE;
}

DWORD GetWindowThreadProcessId(HWND hwnd, DWORD* processId) {
    auto lk = Lock();
    Wnd* w = WOrError(hwnd);
    if (!w) return 0;
    if (processId) *processId = static_cast<DWORD>(getpid());
    return w->thread;
}

LONG_PTR GetWindowLongPtr(HWND hwnd, int index) {
    auto lk = Lock();
    Wnd* w = WOrError(hwnd);
    if (!w) return 0;
    switch (index) {
        case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->proc);
        case GWLP_HINSTANCE: return static_cast<LONG_PTR>(w->instance);
        case GWLP_HWNDPARENT:
            // For a child this is the parent, with the desktop reported as 0; for other windows it
            // is the owner.
            return static_cast<LONG_PTR>((w->style & WS_CHILD) ? (w->parent == S().desktop ? 0 : w->parent) : w->owner);
        case GWLP_ID: return w->id;
        case GWL_STYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->style));
        case GWL_EXSTYLE: return static_cast<LONG_PTR>(static_cast<LONG>(w->exStyle));
        case GWLP_USERDATA: return w->userData;
        default:
            if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w->extra.size()) {
                LONG_PTR v;
                std::memcpy(&v, w->extra.data() + index, sizeof v);
                return v;
            }
            // Near the end of the extra bytes there may be room for a LONG but not for a LONG_PTR.
            // With 4 extra bytes and index 0 the test above fails (8 > 4), this one passes, and
            // the value is widened with its sign.
            if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG) <= w->extra.size()) {
                LONG v;
                std::memcpy(&v, w->extra.data() + index, sizeof v);
                return v;
            }
            SetError(ERROR_INVALID_PARAMETER);
            return 0;
    }
}

// Returns the previous value, and 0 on failure. As 0 can also be a genuine old value, the return
// alone does not show that a call failed.
LONG_PTR SetWindowLongPtr(HWND hwnd, int index, LONG_PTR value) {
    if (index == GWL_STYLE || index == GWL_EXSTYLE) {
        // Style changes are announced to the window before and after.
        STYLESTRUCT ss;
        {
            auto lk = Lock();
            Wnd* w = WOrError(hwnd);
            if (!w) return 0;
            ss.styleOld = index == GWL_STYLE ? w->style : w->exStyle;
        }
        ss.styleNew = static_cast<DWORD>(value);
        // Sent without the lock held, as the window procedure may call back in. It gets a pointer
        // to the structure and may alter styleNew; what it leaves there is what gets stored below.
        Send(hwnd, WM_STYLECHANGING, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
        {
            auto lk = Lock();
            Wnd* w = W(hwnd);
            // The window may have been destroyed while it handled WM_STYLECHANGING.
            if (!w) return 0;
            DWORD nv = ss.styleNew;
            if (index == GWL_STYLE) {
                w->style = nv;
            } else {
                w->exStyle = nv;
            }
            ss.styleNew = nv;
        }
        Send(hwnd, WM_STYLECHANGED, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&ss));
        return static_cast<LONG_PTR>(static_cast<LONG>(ss.styleOld));
    }
    auto lk = Lock();
    Wnd* w = WOrError(hwnd);
    if (!w) return 0;
    // The procedure can be replaced only from the thread that owns the window; the other values
    // may be set from any thread.
    if (w->thread != CurrentThread() && index == GWLP_WNDPROC) {
        SetError(ERROR_ACCESS_DENIED);
        return 0;
    }
    LONG_PTR old = 0;
    switch (index) {
        case GWLP_WNDPROC:
            old = reinterpret_cast<LONG_PTR>(w->proc);
            w->proc = reinterpret_cast<WNDPROC>(value);
            break;
        case GWLP_HINSTANCE:
            old = static_cast<LONG_PTR>(w->instance);
            w->instance = static_cast<HINSTANCE>(value);
            break;
        case GWLP_HWNDPARENT:
            // Changes the owner of a top-level window.
            old = static_cast<LONG_PTR>(w->owner);
            // An owner is always stored as a root window: given a button inside a dialog, the
            // dialog becomes the owner. For a child window nothing is changed here.
            if (!(w->style & WS_CHILD)) w->owner = RootOf(static_cast<HWND>(value));
            break;
        case GWLP_ID:
            old = w->id;
            w->id = value;
            break;
        case GWLP_USERDATA:
            old = w->userData;
            w->userData = value;
            break;
        default:
            if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG_PTR) <= w->extra.size()) {
                std::memcpy(&old, w->extra.data() + index, sizeof old);
                std::memcpy(w->extra.data() + index, &value, sizeof value);
                break;
            }
            if (index >= 0 && static_cast<size_t>(index) + sizeof(LONG) <= w->extra.size()) {
                LONG o, v = static_cast<LONG>(value);
                std::memcpy(&o, w->extra.data() + index, sizeof o);
                std::memcpy(w->extra.data() + index, &v, sizeof v);
                old = o;
                break;
            }
            SetError(ERROR_INVALID_PARAMETER);
            return 0;
    }
    return old;
}

LONG GetWindowLong(HWND hwnd, int index) { return static_cast<LONG>(GetWindowLongPtr(hwnd, index)); }
LONG SetWindowLong(HWND hwnd, int index, LONG value) {
    // Styles are widened without a sign, so WS_POPUP (0x80000000) does not turn into a negative
    // 64-bit number. Other values keep their sign, and -1 stays -1.
    if (index == GWL_STYLE || index == GWL_EXSTYLE)
        return static_cast<LONG>(SetWindowLongPtr(hwnd, index, static_cast<LONG_PTR>(static_cast<DWORD>(value))));
    return static_cast<LONG>(SetWindowLongPtr(hwnd, index, value));
}

BOOL SetWindowText(HWND hwnd, const char* text) {
    {
        auto lk = Lock();
        if (!W(hwnd)) {
            SetError(ERROR_INVALID_WINDOW_HANDLE);
            return FALSE;
        }
    }
    return Send(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

int GetWindowText(HWND hwnd, char* buffer, int maxCount) {
    if (!buffer || maxCount <= 0) return 0;
    // Emptied first, so the buffer holds a valid string even when the window is unknown or its
    // procedure writes nothing.
    buffer[0] = 0;
    {
        auto lk = Lock();
        if (!W(hwnd)) {
            SetError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
    }
    return static_cast<int>(Send(hwnd, WM_GETTEXT, static_cast<WPARAM>(maxCount), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLength(HWND hwnd) { return static_cast<int>(Send(hwnd, WM_GETTEXTLENGTH, 0, 0)); }

BOOL SetProp(HWND hwnd, const char* name, HANDLE value) {
    auto lk = Lock();
    Wnd* w = W(hwnd);
    if (!w || !name) return FALSE;
    w->props[name] = value;
    return TRUE;
}

// A missing property and one stored with the value 0 both give 0.
HANDLE GetProp(HWND hwnd, const char* name) {
    auto lk = Lock();
    Wnd* w = W(hwnd);
    if (!w || !name) return 0;
    auto it = w->props.find(name);
    return it == w->props.end() ? 0 : it->second;
}

// Hands the stored value back and drops only the table entry; releasing what the handle refers to
// is left to the caller.
HANDLE RemoveProp(HWND hwnd, const char* name) {
    auto lk = Lock();
    Wnd* w = W(hwnd);
    if (!w || !name) return 0;
    auto it = w->props.find(name);
    if (it == w->props.end()) return 0;
    HANDLE v = it->second;
    w->props.erase(it);
    return v;
}

LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!proc) return 0;
    return proc(hwnd, msg, wParam, lParam);
}

// ---------------------------------------------------------------------------
// Finding windows

namespace {

// A null class or name matches every window. Class names ignore case, while the window text must
// match exactly.
bool MatchWindow(const Wnd* w, const char* className, const char* windowName) {
    if (className) {
        if (IS_INTRESOURCE(className)) {
            if (w->cls->atom != static_cast<ATOM>(reinterpret_cast<uintptr_t>(className))) return false;
        } else if (!SameName(w->cls->name, className)) {
            return false;
        }
    }
    if (windowName && w->text != windowName) return false;
    return true;
}

}  // namespace

HWND FindWindowEx(HWND parent, HWND childAfter, const char* className, const char* windowName) {
    auto lk = Lock();
    auto& s = S();
    HWND p = parent == 0 ? s.desktop : parent == HWND_MESSAGE ? s.messageRoot : parent;
    Wnd* pw = WOrError(p);
    if (!pw) return 0;
    // The search covers direct children only and begins after childAfter. If that handle is not
    // among them, started stays false and nothing is found.
    bool started = childAfter == 0;
    for (HWND c : pw->children) {
        if (!started) {
            if (c == childAfter) started = true;
            continue;
        }
        Wnd* cw = W(c);
        if (cw && !cw->destroying && MatchWindow(cw, className, windowName)) return c;
    }
    SetError(ERROR_FILE_NOT_FOUND);
    return 0;
}

HWND FindWindow(const char* className, const char* windowName) { return FindWindowEx(0, 0, className, windowName); }

namespace {

// Works on a copied list with the lock released during each callback, so the callback may create
// and destroy windows. Ones destroyed meanwhile are skipped, ones created meanwhile are not
// visited, and the first FALSE from the callback ends the walk and is returned.
BOOL EnumList(std::vector<HWND> list, WNDENUMPROC proc, LPARAM lParam) {
    if (!proc) return FALSE;
    for (HWND h : list) {
        {
            auto lk = Lock();
            if (!W(h)) continue;
        }
        if (!proc(h, lParam)) return FALSE;
    }
    return TRUE;
}

// Each window comes before its own children: for A with child A1 followed by B, the order is A,
// A1, B. The lock must be held.
void CollectDescendants(const Wnd* w, std::vector<HWND>& out) {
    for (HWND c : w->children) {
        out.push_back(c);
        if (const Wnd* cw = W(c)) CollectDescendants(cw, out);
    }
}

}  // namespace

BOOL EnumWindows(WNDENUMPROC proc, LPARAM lParam) {
    std::vector<HWND> list;
    {
        auto lk = Lock();
        list = W(S().desktop)->children;
    }
    return EnumList(std::move(list), proc, lParam);
}

BOOL EnumChildWindows(HWND parent, WNDENUMPROC proc, LPARAM lParam) {
    std::vector<HWND> list;
    {
        auto lk = Lock();
        Wnd* w = W(parent ? parent : S().desktop);
        if (!w) return FALSE;
        CollectDescendants(w, list);
    }
    return EnumList(std::move(list), proc, lParam);
}

BOOL EnumThreadWindows(DWORD threadId, WNDENUMPROC proc, LPARAM lParam) {
    std::vector<HWND> list;
    {
        auto lk = Lock();
        for (HWND h : W(S().desktop)->children)
            if (Wnd* w = W(h); w && w->thread == threadId) list.push_back(h);
    }
    return EnumList(std::move(list), proc, lParam);
}

// ---------------------------------------------------------------------------
// Sending and posting

LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (hwnd == HWND_BROADCAST) {
        std::vector<HWND> list;
        {
            auto lk = Lock();
            // A copy of the list, because the receivers may open or close top-level windows. For
            // one that is gone by its turn, Send just returns 0.
            list = W(S().desktop)->children;
        }
        for (HWND h : list) Send(h, msg, wParam, lParam);
        return 0;
    }
    return Send(hwnd, msg, wParam, lParam);
}

// The limit applies only between threads; a window of the calling thread is called directly and
// takes as long as it takes. A limit of 0 is passed on as 1, because SendAcross reads 0 as waiting
// without end.
LRESULT SendMessageTimeout(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam, UINT /*flags*/, UINT timeoutMs,
                           DWORD_PTR* result) {
    DWORD owner;
    {
        auto lk = Lock();
        Wnd* w = WOrError(hwnd);
        if (!w) return 0;
        owner = w->thread;
    }
    LRESULT r = 0;
    if (owner == CurrentThread()) {
        r = CallWnd(hwnd, msg, wParam, lParam);
    } else if (!SendAcross(owner, hwnd, msg, wParam, lParam, r, timeoutMs ? timeoutMs : 1, false)) {
        SetError(ERROR_TIMEOUT);
        return 0;
    }
    if (result) *result = static_cast<DWORD_PTR>(r);
    return 1;
}

// For a window of another thread this returns before the message is handled, so wParam and lParam
// must not point to data that ends with the caller, such as a local variable. A window of the
// calling thread is called at once.
BOOL SendNotifyMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    DWORD owner;
    {
        auto lk = Lock();
        Wnd* w = WOrError(hwnd);
        if (!w) return FALSE;
        owner = w->thread;
    }
    if (owner == CurrentThread()) {
        CallWnd(hwnd, msg, wParam, lParam);
        return TRUE;
    }
    LRESULT r;
    SendAcross(owner, hwnd, msg, wParam, lParam, r, 0, true);
    return TRUE;
}

namespace {

// The lock must be held. The time and cursor position are recorded at the moment of posting, and
// it is these that GetMessageTime and GetMessagePos report after retrieval.
BOOL PostTo(DWORD tid, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto q = FindQueue(tid);
    if (!q) {
        // A thread that never touched the window system gets its queue now, as a
        // queue would exist for it on the original once it made any window call.
        q = S().queues[tid] = std::make_shared<ThreadQueue>();
        q->tid = tid;
    }
    if (!q->alive) return FALSE;
    MSG m;
    m.hwnd = hwnd;
    m.message = msg;
    m.wParam = wParam;
    m.lParam = lParam;
    m.time = static_cast<DWORD>(Clock::TickCount());
    m.pt = S().cursor;
    q->posted.push_back(m);
    q->cv.notify_all();
    return TRUE;
}

}  // namespace

BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto lk = Lock();
    // Without a window the message goes to the calling thread itself and is retrieved with a zero
    // hwnd, which DispatchMessage ignores; the loop has to handle it.
    if (hwnd == 0) return PostTo(CurrentThread(), 0, msg, wParam, lParam);
    if (hwnd == HWND_BROADCAST) {
        for (HWND h : W(S().desktop)->children)
            if (Wnd* w = W(h)) PostTo(w->thread, h, msg, wParam, lParam);
        return TRUE;
    }
    Wnd* w = WOrError(hwnd);
    if (!w) return FALSE;
    return PostTo(w->thread, hwnd, msg, wParam, lParam);
}

BOOL PostThreadMessage(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto lk = Lock();
    // The queue must exist already. Unlike PostMessage to a window, this does not create one for a
    // thread that has yet to use the window system.
    auto q = FindQueue(threadId);
    if (!q || !q->alive) {
        SetError(ERROR_INVALID_THREAD_ID);
        return FALSE;
    }
    return PostTo(threadId, 0, msg, wParam, lParam);
}

void PostQuitMessage(int exitCode) {
    auto lk = Lock();
    ThreadQueue& q = MyQueue();
    // Setting a flag means that repeated calls before retrieval yield a single WM_QUIT, with the
    // last exit code.
    q.quit = true;
    q.quitCode = exitCode;
    q.cv.notify_all();
}

BOOL InSendMessage() {
    auto lk = Lock();
    auto& h = MyQueue().handling;
    // True while the innermost sent message from another thread is still unanswered; after
    // ReplyMessage it turns false, although the procedure is still running.
    return !h.empty() && !h.back()->done ? TRUE : FALSE;
}

BOOL ReplyMessage(LRESULT result) {
    auto lk = Lock();
    auto& h = MyQueue().handling;
    if (h.empty() || h.back()->done) return FALSE;
    auto sm = h.back();
    // The sender continues from here while the procedure runs on. Its later return value is
    // dropped, because HandleSent leaves a finished message alone.
    sm->result = result;
    sm->done = true;
    WakeThread(sm->sender);
    return TRUE;
}

// Gives -1 for a null pointer or a bad window, which counts as true, so a loop that tests only for
// nonzero does not end on an error.
BOOL GetMessage(MSG* msg, HWND hwnd, UINT msgFilterMin, UINT msgFilterMax) {
    if (!msg) {
        SetError(ERROR_INVALID_PARAMETER);
        return -1;
    }
    // The value -1 selects thread messages and is no window, so it must be exempt from the check.
    if (hwnd && hwnd != static_cast<HWND>(-1) && !IsWindow(hwnd)) {
        SetError(ERROR_INVALID_WINDOW_HANDLE);
        return -1;
    }
    Retrieve(msg, hwnd, msgFilterMin, msgFilterMax, PM_REMOVE, true);
    return msg->message == WM_QUIT ? FALSE : TRUE;
}

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT msgFilterMin, UINT msgFilterMax, UINT removeMsg) {
    if (!msg) return FALSE;
    // WM_QUIT counts as a message here and gives TRUE, unlike in GetMessage, so the caller has to
    // look at the message number.
    return Retrieve(msg, hwnd, msgFilterMin, msgFilterMax, removeMsg, false) ? TRUE : FALSE;
}

LRESULT DispatchMessage(const MSG* msg) {
    if (!msg) return 0;
    if (msg->message == WM_TIMER && msg->lParam) {
        // Only a procedure that a live timer registered is called.
        TIMERPROC proc = nullptr;
        {
            auto lk = Lock();
            for (auto& t : S().timers)
                if (reinterpret_cast<LPARAM>(t.proc) == msg->lParam && t.hwnd == msg->hwnd && t.id == msg->wParam)
                    proc = t.proc;
        }
        if (proc) proc(msg->hwnd, WM_TIMER, msg->wParam, static_cast<DWORD>(Clock::TickCount()));
        return 0;
    }
    if (!msg->hwnd) return 0;
    DWORD owner;
    {
        auto lk = Lock();
        Wnd* w = W(msg->hwnd);
        if (!w) {
            SetError(ERROR_INVALID_WINDOW_HANDLE);
            return 0;
        }
        owner = w->thread;
    }
    // A message must be dispatched on the thread that owns the window, as its procedure is to run
    // only there.
    if (owner != CurrentThread()) {
        SetError(ERROR_WINDOW_OF_OTHER_THREAD);
        return 0;
    }
    LRESULT r = CallWnd(msg->hwnd, msg->message, msg->wParam, msg->lParam);
    if (msg->message == WM_PAINT) {
        // A window procedure that did not paint still gets its update region validated,
        // or WM_PAINT would come back for ever.
        auto lk = Lock();
        // Looked up again, since the window may have destroyed itself while painting.
        if (Wnd* w = W(msg->hwnd)) {
            w->updatePending = false;
            w->eraseNeeded = false;
            w->ncPaintNeeded = false;
        }
    }
    return r;
}

BOOL WaitMessage() {
    auto lk = Lock();
    ThreadQueue& q = MyQueue();
    if (!q.posted.empty() || !q.input.empty() || !q.incoming.empty() || q.quit || !S().raw.empty()) return TRUE;
    q.cv.wait(lk);
    return TRUE;
}

DWORD GetQueueStatus(UINT flags) {
    auto lk = Lock();
    auto& s = S();
    ThreadQueue& q = MyQueue();
    DWORD st = 0;
    if (!q.posted.empty()) st |= QS_POSTMESSAGE | QS_ALLPOSTMESSAGE;
    if (!q.incoming.empty()) st |= QS_SENDMESSAGE;
    for (auto& ev : q.input) st |= (ev.kind == RawKind::MouseMove ? QS_MOUSEMOVE
                                   : (ev.kind == RawKind::KeyDown || ev.kind == RawKind::KeyUp || ev.kind == RawKind::Char) ? QS_KEY
                                   : QS_MOUSEBUTTON);
    if (!s.raw.empty()) st |= QS_INPUT;
    DWORD me = CurrentThread();
    // Counts only timers already marked ready; it does not look at the clock.
    // MsgWaitForMultipleObjects therefore marks due timers between its two checks.
    for (auto& t : s.timers)
        if (t.thread == me && t.ready) st |= QS_TIMER;
    for (auto& [h, w] : s.windows)
        if (w->thread == me && w->updatePending) st |= QS_PAINT;
    st &= flags;
    // Both halves carry the same present state: a ready timer alone (QS_TIMER, 0x10) gives
    // 0x00100010. Callers here test the low half.
    return (st << 16) | st;
}

DWORD MsgWaitForMultipleObjects(DWORD nCount, const HANDLE* /*handles*/, BOOL /*waitAll*/, DWORD milliseconds,
                                DWORD wakeMask) {
    // Waiting on handles is not supported, only waiting for messages.
    if (nCount != 0) {
        SetError(ERROR_INVALID_PARAMETER);
        return WAIT_FAILED;
    }
    uint64_t start = Clock::TickCount();
    for (;;) {
        // Asked before the lock is taken below, as GetQueueStatus takes it itself.
        if (GetQueueStatus(wakeMask) & 0xFFFF) return WAIT_OBJECT_0 + nCount;
        if (!Clock::IsManual()) {
            auto lk = Lock();
            MarkDueTimers(Clock::TickCount());
        }
        if (GetQueueStatus(wakeMask) & 0xFFFF) return WAIT_OBJECT_0 + nCount;
        uint64_t now = Clock::TickCount();
        if (milliseconds != INFINITE && now - start >= milliseconds) return WAIT_TIMEOUT;
        auto lk = Lock();
        ThreadQueue& q = MyQueue();
        // Sent messages that the wake mask does not ask for are still handled during the wait, so
        // threads sending to this one are not held up.
        if (!q.incoming.empty()) {
            DrainSent(lk);
            continue;
        }
        // Each sleep is at most 50 ms, so changes that come without a notification, or a manual
        // clock moved on, are noticed soon. With a limit of 120 and 100 elapsed, it sleeps for the
        // remaining 20.
        uint64_t waitMs = milliseconds == INFINITE ? 50 : std::min<uint64_t>(50, milliseconds - (now - start));
        q.cv.wait_for(lk, std::chrono::milliseconds(waitMs ? waitMs : 1));
    }
}

// The position belongs to the last posted or input message that Retrieve returned; paint, timer
// and quit messages leave it alone. Each coordinate is cut to 16 bits, so x = -5 is stored as
// 0xFFFB and must be read back as a signed value.
DWORD GetMessagePos() {
    auto lk = Lock();
    POINT p = MyQueue().lastPos;
    return static_cast<DWORD>(MAKELONG(static_cast<WORD>(p.x), static_cast<WORD>(p.y)));
}

LONG GetMessageTime() {
    auto lk = Lock();
    return static_cast<LONG>(MyQueue().lastTime);
}

UINT RegisterWindowMessage(const char* name) {
    if (!name || !*name) return 0;
    auto lk = Lock();
    auto& s = S();
    std::string key = name;
    // Names are folded to lower case, so spellings that differ only in case share one number.
    // Every caller that registers the same name gets the same value.
    for (auto& ch : key) ch = static_cast<char>(tolower(static_cast<unsigned char>(ch)));
    auto it = s.registeredMessages.find(key);
    if (it != s.registeredMessages.end()) return it->second;
    UINT v = s.nextRegisteredMessage++;
    s.registeredMessages[key] = v;
    return v;
}

// ---------------------------------------------------------------------------
// Timers

UINT_PTR SetTimer(HWND hwnd, UINT_PTR idEvent, UINT elapse, TIMERPROC timerProc) {
    // Installed once per process, on the first call from any thread.
    static bool hooked = [] {
        Clock::SetAdvanceHook(TimerHook);
        return true;
    }();
    (void)hooked;
    auto lk = Lock();
    auto& s = S();
    DWORD thread = CurrentThread();
    if (hwnd) {
        Wnd* w = WOrError(hwnd);
        if (!w) return 0;
        if (w->thread != thread) {
            SetError(ERROR_ACCESS_DENIED);
            return 0;
        }
    }
    // A very short interval is raised to the minimum, which also keeps zero away from the division
    // in MarkDueTimers.
    elapse = std::clamp(elapse, USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM);
    uint64_t now = Clock::TickCount();
    if (hwnd) {
        // Setting a timer that exists restarts it in place and adds no second one. Clearing ready
        // also discards a WM_TIMER that was due but not yet retrieved.
        for (auto& t : s.timers)
            if (t.hwnd == hwnd && t.id == idEvent) {
                t.elapse = elapse;
                t.proc = timerProc;
                t.due = now + elapse;
                t.ready = false;
                return idEvent;
            }
    } else if (idEvent) {
        // A nonzero id without a window restarts that timer if this thread has it. Otherwise the
        // id is ignored and a fresh one is assigned below, so callers must keep the returned
        // value.
        for (auto& t : s.timers)
            if (t.hwnd == 0 && t.id == idEvent && t.thread == thread) {
                t.elapse = elapse;
                t.proc = timerProc;
                t.due = now + elapse;
                t.ready = false;
                return idEvent;
            }
    }
    Timer t;
    t.hwnd = hwnd;
    t.id = hwnd ? idEvent : 0;
    if (!hwnd) {
        // Thread timers get a fresh identifier.
        for (;;) {
            UINT_PTR id = s.nextThreadTimerId++;
            // Once past 0xFFFF the counter starts again at 0x7FF0, where long-lived timers may
            // still hold ids. Those in use are skipped, whichever thread they belong to.
            if (s.nextThreadTimerId > 0xFFFF) s.nextThreadTimerId = 0x7FF0;
            bool used = std::any_of(s.timers.begin(), s.timers.end(), [&](const Timer& x) { return !x.hwnd && x.id == id; });
            if (!used) {
                t.id = id;
                break;
            }
        }
    }
    t.elapse = elapse;
    t.proc = timerProc;
    t.thread = thread;
    t.due = now + elapse;
    s.timers.push_back(t);
    MyQueue().cv.notify_all();
    return hwnd ? (idEvent ? idEvent : 1) : t.id;
}

BOOL KillTimer(HWND hwnd, UINT_PTR idEvent) {
    auto lk = Lock();
    auto& s = S();
    for (auto it = s.timers.begin(); it != s.timers.end(); ++it) {
        // Ids of thread timers count only within the calling thread, while a window's timer can be
        // removed from any thread. A pending WM_TIMER goes with the entry, because it exists only
        // as the timer's ready flag.
        if (it->hwnd == hwnd && it->id == idEvent && (hwnd || it->thread == CurrentThread())) {
            s.timers.erase(it);
            return TRUE;
        }
    }
    SetError(ERROR_TIMER_NOT_FOUND);
    return FALSE;
}

// Reads the calling thread's own variable, the same one SetError writes, so an error in one thread
// does not show up in another.
DWORD GetLastError() { return tLastError; }
void SetLastError(DWORD error) { tLastError = error; }
