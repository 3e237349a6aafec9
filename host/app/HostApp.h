// The host application: everything talvenor-host wires together, as one object that
// the program and the end-to-end tests share. Start brings up the services over the
// database, the factory with the host's services and menu manager, the host's windows
// and form-host service, the host library's context, the module (dlopen, SetAppHandle,
// ServicesInit), the display and the main window with the menu table on its strip.
// Stop takes it all down again: the pages through their own close handlers
// (WM_PAGECLOSE), ServicesFinal, the services, the unload. Both may be called in any
// order and more than once; a Start that fails takes down what it had brought up.
#pragma once

#include <memory>

#include "HostServices.h"
#include "System.h"
#include "WinDef.h"

class TDisplay;
class TFormHostService;
class TServiceHost;
class TUIService;
class Tfrm_MainFrame;

struct THostAppOptions {
    String LibPath;     // the module; empty: ../lib/libTalvenor.so next to the program
    String DataFolder;  // logs, report files, user configuration; empty: HostDataFolder()
    String Database;    // empty: <data folder>/talvenor.sqlite; ":memory:" for a throwaway one
    String Period;      // "YYYYMM", stored; empty: the stored one, else last month
    bool Headless = false;     // no real window even when a display is there
    bool ManualClock = false;  // the manual clock from the main window on (headless always)
    String ScreenshotDir;      // where RunScripted writes; empty: <data folder>/screenshots
};

class THostApp {
public:
    static constexpr int ScreenWidth = 1280;
    static constexpr int ScreenHeight = 800;

    explicit THostApp(THostAppOptions Options = {});
    ~THostApp();
    THostApp(const THostApp&) = delete;
    THostApp& operator=(const THostApp&) = delete;

    // Raises EStoreVersion (a newer program's database, nothing written), EStoreError,
    // EConvertError (a bad period) or Exception (the module cannot be loaded, another
    // service host runs). Nothing happens when it runs already.
    void Start();
    void Stop();
    bool Started() const { return FStarted; }

    // The scripted run when the display is headless (also a real window that did not
    // open: nobody could close it) or the clock is the manual one, else the real window.
    int Run();
    // The scripted run: main-window.png, then each screen whose export is there opened
    // by a click on its function in the strip, with its picture. 0, or 1 when a dialog
    // was left unanswered or a picture could not be written.
    int RunScripted();
    // The real window until the user closes it (the pages close first).
    int RunWindow();
    // Lays out and paints everything waiting, without blocking.
    void Settle();
    // Lets the timers of what was just opened run (deferred loads), painting as it goes.
    void LetTimersRun();

    const THostAppOptions& Options() const { return FOptions; }
    // Nil while stopped.
    Tfrm_MainFrame* MainFrame() const { return FFrame; }
    TUIService* UI() const;
    TFormHostService* FormHost() const;
    THostServices* Services() const { return FServices.get(); }
    TServiceHost* ServiceHost() const { return FHost.get(); }
    TDisplay* Display() const { return FDisplay.get(); }
    void* Library() const { return FLib; }
    // Raise Exception while stopped.
    TStore& Store() const;
    THostManagers& Managers() const;
    THostSettings& Settings() const;
    // The database file shown in the status bar.
    String DatabasePath() const;
    String DataFolder() const;
    String LibPath() const;
    // What GetServiceClass answered at the last start: "a class", or "nil: <reason>".
    String ServiceClassProbe() const { return FProbe; }

private:
    struct TParts;
    void StartModule();
    void StartMainWindow();
    void StopMainWindow();

    THostAppOptions FOptions;
    bool FStarted = false;
    std::unique_ptr<THostServices> FServices;
    std::unique_ptr<TServiceHost> FHost;
    std::unique_ptr<TParts> FParts;
    std::unique_ptr<TDisplay> FDisplay;
    Tfrm_MainFrame* FFrame = nullptr;
    void* FLib = nullptr;
    void (*FServicesFinal)() = nullptr;
    HWND FAppWnd = 0;
    HWND FOldAppHandle = 0;
    bool FOwnClock = false;
    String FProbe;
};

// The folder of the running program.
String HostExecutableDir();
