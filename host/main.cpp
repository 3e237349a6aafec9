// talvenor-host: loads the module, runs the service-library protocol with it and, while
// the module's services are up, shows the main window: in a real window when a display
// is there, else (or with --screenshots) a scripted run on the manual clock that opens
// every screen by a click on the menu strip and writes a picture of each.
#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <string>

#include "Clock.h"
#include "Display.h"
#include "Forms.h"
#include "HostContext.h"
#include "HostUIServices.h"
#include "Input.h"
#include "HostServices.h"
#include "MainFrame.h"
#include "MenuManager.h"
#include "MenuTable.h"
#include "ModuleLibHost.h"
#include "ReportRows.h"
#include "ServiceHost.h"
#include "TalvenorExports.h"
#include "Windows.h"

#ifdef __SANITIZE_ADDRESS__
// A real display brings SDL, Xlib and D-Bus, which keep process-wide buffers until exit;
// only the host's own leaks are worth reporting.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:libSDL2\nleak:libX11.so\nleak:libfontconfig.so\n";
}
#endif

namespace {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 700;

// How long a scripted run lets each screen's timers run (its deferred loads).
constexpr int kSettleSteps = 30;
constexpr uint64_t kSettleStepMs = 100;

struct TOptions {
    std::string LibPath;
    bool Headless = false;
    bool Once = false;
    std::string ScreenshotDir;
    bool ScreenshotDirGiven = false;
    std::string Database;
    std::string Period;
};

// What the main window needs of the rest of the host.
struct THostParts {
    void* Lib = nullptr;
    TUIService* UI = nullptr;
    TFormHostService* FormHost = nullptr;
    THostServices* Services = nullptr;
    String Database;
};

std::string ExecutableDir() {
    char Buf[4096];
    ssize_t N = readlink("/proc/self/exe", Buf, sizeof Buf - 1);
    if (N <= 0) return ".";
    std::string Path(Buf, static_cast<size_t>(N));
    size_t Slash = Path.rfind('/');
    return Slash == std::string::npos ? "." : Path.substr(0, Slash);
}

void Usage(FILE* To) {
    std::fprintf(To,
                 "usage: talvenor-host [--headless] [--once] [--screenshots DIR] [--database FILE] [--period YYYYMM]\n"
                 "                     [LIBRARY]\n"
                 "  --headless         no real window: open every screen by a click on the menu,\n"
                 "                     write a picture of each, exit\n"
                 "  --once             the same with a real window when there is one (never waits)\n"
                 "  --screenshots DIR  where the pictures go (default: <data folder>/screenshots);\n"
                 "                     also makes the run a scripted one\n"
                 "  --database FILE    the records (default: <data folder>/talvenor.sqlite)\n"
                 "  --period YYYYMM    the reporting month (kept; default: the stored one, else last month)\n"
                 "  LIBRARY            the module (default: ../lib/libTalvenor.so next to the program)\n");
}

// False (after saying why) when the arguments make no sense; Exit then holds the code.
bool ParseOptions(int argc, char** argv, TOptions& Opt, int& Exit) {
    for (int I = 1; I < argc; ++I) {
        std::string A = argv[I];
        if (A == "--headless") {
            Opt.Headless = true;
        } else if (A == "--once") {
            Opt.Once = true;
        } else if (A == "--screenshots" && I + 1 < argc) {
            Opt.ScreenshotDir = argv[++I];
            Opt.ScreenshotDirGiven = true;
        } else if (A == "--database" && I + 1 < argc) {
            Opt.Database = argv[++I];
        } else if (A == "--period" && I + 1 < argc) {
            Opt.Period = argv[++I];
        } else if (A == "--help" || A == "-h") {
            Usage(stdout);
            Exit = 0;
            return false;
        } else if (!A.empty() && A[0] == '-') {
            std::fprintf(stderr, "talvenor-host: unknown or incomplete option %s\n", A.c_str());
            Usage(stderr);
            Exit = 2;
            return false;
        } else {
            Opt.LibPath = A;
        }
    }
    if (Opt.LibPath.empty()) Opt.LibPath = ExecutableDir() + "/../lib/libTalvenor.so";
    if (Opt.ScreenshotDir.empty()) Opt.ScreenshotDir = HostDataFolder() + "/screenshots";
    return true;
}

template <class T>
T Export(void* Lib, const char* Name) {
    void* P = dlsym(Lib, Name);
    if (!P) throw Exception(std::string("the module has no export ") + Name);
    return reinterpret_cast<T>(P);
}

LRESULT AppWndProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
    return DefWindowProc(Wnd, Msg, WParam, LParam);
}

// The display to show the desktop on: a real one when there is one and it opens, else
// headless (with the reason on stderr when a real one was expected).
std::unique_ptr<TDisplay> OpenDisplay(bool Headless) {
    if (!Headless) {
        auto Real = std::make_unique<TDisplay>(DisplayKind::Sdl);
        if (Real->Open("股息红利扣缴 - talvenor-host", kScreenWidth, kScreenHeight)) return Real;
        std::fprintf(stderr, "talvenor-host: cannot open a window (%s); running headless\n", Real->LastError().c_str());
    }
    auto Off = std::make_unique<TDisplay>(DisplayKind::Headless);
    Off->Open("talvenor-host", kScreenWidth, kScreenHeight);
    return Off;
}

// The period the host works in: the month before today.
String DefaultPeriod() {
    std::time_t Now = std::time(nullptr);
    std::tm Tm{};
    localtime_r(&Now, &Tm);
    int Year = Tm.tm_year + 1900, Month = Tm.tm_mon;  // tm_mon is already the month before
    if (Month == 0) {
        Month = 12;
        --Year;
    }
    char Buf[16];
    std::snprintf(Buf, sizeof Buf, "%04d-%02d", Year, Month);
    return Buf;
}

Tfrm_MainFrame* CreateMainFrame(const THostParts& Parts) {
    auto* Frame = New<Tfrm_MainFrame>(nullptr);
    // The desktop is the main window: a real display brings its own title bar, and the
    // window's own top strip carries the product name.
    Frame->SetBorderStyle(bsNone);
    // That recreated the window; the host library hands out the new handle.
    ModuleLibHost::SetMainFrameHandle(Frame->GetHandle());
    Frame->SetBounds(0, 0, kScreenWidth, kScreenHeight);
    Frame->AddMenuTable();
    Frame->SetNotice("请从上方菜单选择要办理的功能");
    String Period = DefaultPeriod();
    if (Parts.Services) {
        Parts.Services->Settings->GetCurrentPeriod(Period);
        if (Period.size() == 6) Period = Period.substr(0, 4) + "-" + Period.substr(4);
        THostServices* Services = Parts.Services;
        Frame->DetailRows = [Services] { return PeriodReportRows(*Services); };
    }
    Frame->SetStatusInfo(Period, Parts.Database);
    Frame->SetUIService(Parts.UI);
    void* Lib = Parts.Lib;
    Frame->ResolveExport = [Lib](const char* Name) { return Lib ? dlsym(Lib, Name) : nullptr; };
    Parts.FormHost->SetOpener([Frame](intptr_t, const String& Code, const String& Params) {
        Frame->OpenFunction(Code, Params);
    });
    Frame->SetSkinScheme(0);
    Application->SetMainForm(Frame);
    return Frame;
}

// Lays out and paints everything waiting, without blocking.
void Settle(TDisplay& Display) {
    Application->ProcessMessages();
    Display.Pump();
}

bool WriteScreenshot(const std::string& Path) {
    String Err;
    if (SaveDesktopScreenshot(Path, &Err)) {
        std::printf("talvenor-host: screenshot written to %s\n", Path.c_str());
        return true;
    }
    std::fprintf(stderr, "talvenor-host: cannot write %s: %s\n", Path.c_str(), Err.c_str());
    return false;
}

// Lets the timers of what was just opened run (deferred loads), painting as it goes.
void LetTimersRun(TDisplay& Display) {
    for (int I = 0; I < kSettleSteps; ++I) {
        Clock::Advance(kSettleStepMs);
        Settle(Display);
    }
}

// The scripted run: the main window, then each screen whose export is there, opened by
// a click on its function in the strip. A dialog that nobody answers ends the run.
int ScriptedRun(const TOptions& Opt, Tfrm_MainFrame* Frame, TDisplay& Display, const THostParts& Parts) {
    std::error_code Ec;
    std::filesystem::create_directories(Opt.ScreenshotDir, Ec);
    bool Unanswered = false;
    String UnansweredText;
    Parts.UI->OnUnanswered = [&](const THostDialogRecord& R) {
        if (Unanswered) return;
        Unanswered = true;
        UnansweredText = R.Text;
    };
    int Code = 0;
    LetTimersRun(Display);
    if (Unanswered) {
        std::fprintf(stderr, "talvenor-host: a dialog was left unanswered: %s\n", UnansweredText.c_str());
        Code = 1;
    }
    if (!WriteScreenshot(Opt.ScreenshotDir + "/main-window.png")) Code = 1;
    for (int I = 0; I < Frame->GetFunctionCount() && Code == 0; ++I) {
        const TMenuFunction& F = MenuTable().at(static_cast<size_t>(I));
        bool Present = Parts.Lib && dlsym(Parts.Lib, F.Export);
        if (Present && F.Detail && Frame->DetailRows) {
            // The details belong to a row: the period's first with lines, else its first.
            std::vector<TDetailRow> Rows = Frame->DetailRows();
            if (Rows.empty()) {
                std::printf("talvenor-host: %s: the period has no report rows; not opened\n", F.Caption);
                continue;
            }
            auto WithLines = std::find_if(Rows.begin(), Rows.end(), [](const TDetailRow& R) { return R.HasDetails; });
            Parts.UI->QueueAnswer(WithLines == Rows.end() ? 0 : static_cast<Integer>(WithLines - Rows.begin()));
        }
        TMainFrameMenuItem* Item = Frame->GetFunction(I);
        TPoint P = Item->ClientToScreen(Point(Item->GetWidth() / 2, Item->GetHeight() / 2));
        InjectClick(P.x, P.y);
        Settle(Display);
        Parts.UI->ClearAnswers();  // an answer the click did not need answers nothing else
        LetTimersRun(Display);
        if (Unanswered) {
            std::fprintf(stderr, "talvenor-host: %s: a dialog was left unanswered: %s\n", F.Caption,
                         UnansweredText.c_str());
            Code = 1;
            break;
        }
        if (!Present) {
            std::printf("talvenor-host: %s: the module has no %s yet (%s)\n", F.Caption, F.Export,
                        Frame->GetNotice().c_str());
            continue;
        }
        if (!WriteScreenshot(Opt.ScreenshotDir + "/" + F.Picture)) Code = 1;
    }
    Parts.UI->OnUnanswered = nullptr;
    return Code;
}

// Shows the main window until the user is done with it (real display), or runs the
// scripted run (headless, --once, --screenshots). The exit code.
int ShowMainWindow(const TOptions& Opt, const THostParts& Parts) {
    bool Headless = Opt.Headless || !DisplayAvailable();
    bool Scripted = Headless || Opt.Once || Opt.ScreenshotDirGiven;
    if (Scripted) Clock::UseManual();
    std::unique_ptr<TDisplay> Display = OpenDisplay(Headless);
    Tfrm_MainFrame* Frame = CreateMainFrame(Parts);
    // Shows the progress window without dispatching anything: the operation holds the loop.
    Parts.UI->OnRepaint = [D = Display.get()] { D->PumpEvents(0); };
    Frame->Show();
    Settle(*Display);

    int Code = 0;
    if (Scripted) {
        Code = ScriptedRun(Opt, Frame, *Display, Parts);
    } else {
        // Application's loop (hints, key routing, queued actions) with the display pumped
        // from its idle turns; closing the real window ends it like WM_QUIT does.
        TDisplay* D = Display.get();
        bool Asked = false;
        Application->OnIdle = [D, Frame, &Asked](TObject*, bool& Done) {
            Done = false;
            D->PumpEvents(10);
            if (!D->WindowClosed() || Application->GetTerminated()) return;
            // Closing the window closes the pages first, through their own handlers. The
            // request stays pending: a page that refused is asked once, and the run ends
            // when the user has closed the last page.
            if (Frame->GetPageCount() == 0) {
                Application->Terminate();
            } else if (!Asked) {
                Asked = true;
                if (Frame->CloseQuery()) Application->Terminate();
            }
        };
        Application->Run();
        Application->OnIdle = nullptr;
        Application->ResetTerminated();
    }

    Parts.UI->OnRepaint = nullptr;
    Application->SetMainForm(nullptr);
    Frame->Free();
    Application->ProcessMessages();
    Display->Close();
    if (Scripted) Clock::UseReal();
    return Code;
}

int Run(const TOptions& Opt) {
    const std::string& LibPath = Opt.LibPath;
    // A database this program cannot read (a newer one) stops the start before anything runs.
    THostServiceOptions Data;
    Data.Database = Opt.Database;
    Data.Period = Opt.Period;
    Data.AppPath = AppFolderOf(ExecutableDir());
    THostServices Services(Data);
    TServiceHost Host;
    Host.Start();
    Services.Register(Host.Factory());
    Host.Factory().RegisterCreator(IMenuManager::IID, [] {
        return IntfPtr<IInterface>(static_cast<IMenuManager*>(New<TMenuManager>()));
    });
    IntfPtr<TUIService> UI(New<TUIService>());
    IntfPtr<TFormHostService> FormHost(New<TFormHostService>());
    Services.Global->SetUIService(IntfPtr<IUIService>(static_cast<IUIService*>(UI.get())));
    Services.Global->SetFormHostService(IntfPtr<IFormHostService>(static_cast<IFormHostService*>(FormHost.get())));
    TUIService* UIRaw = UI.get();
    ModuleLibHost::SetBalloonHandler([UIRaw](const ModuleLibHost::TBalloonRequest& R) {
        UIRaw->PopupBalloon(R.Text, R.Title, R.X, R.Y, R.Timeout);
    });
    ModuleLibHost::SetCloseBalloonHandler([UIRaw] { UIRaw->CloseBalloon(); });
    ModuleLibHost::SetCloseSplashHandler([UIRaw] { UIRaw->CloseSplash(); });
    FillHostContext(LibPath, ExecutableDir(), HostDataFolder());

    // The host application's window: the module's application object takes its handle.
    WNDCLASS Wc{};
    Wc.lpfnWndProc = &AppWndProc;
    Wc.hInstance = ThisModuleHandle();
    Wc.lpszClassName = "TApplication";
    RegisterClass(&Wc);
    HWND AppWnd = CreateWindowEx(0, "TApplication", "talvenor-host", WS_POPUP, 0, 0, 0, 0, 0, 0, ThisModuleHandle(),
                                 nullptr);
    ModuleLibHost::SetAppHandle(AppWnd);

    void* Lib = dlopen(LibPath.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!Lib) {
        std::fprintf(stderr, "talvenor-host: cannot load %s: %s\n", LibPath.c_str(), dlerror());
        return 1;
    }
    auto SetAppHandle = Export<TSetAppHandleProc>(Lib, "SetAppHandle_50F165E61988");
    auto ServicesInit = Export<TServicesInitProc>(Lib, "ServicesInit_50F165E61988");
    auto GetServiceClass = Export<TGetServiceClassProc>(Lib, "GetServiceClass_50F165E61988");
    auto ServicesFinal = Export<TServicesFinalProc>(Lib, "ServicesFinal_50F165E61988");

    SetAppHandle(static_cast<uintptr_t>(AppWnd));
    ServicesInit(("SERVICEDLL=" + LibPath + ";").c_str());
    char Err[512] = "";
    const char* Probe = "TalvenorService";
    void* Class = GetServiceClass(Probe, Err, sizeof Err);
    THostParts Parts{Lib, UI.get(), FormHost.get(), &Services,
                     Opt.Database.empty() ? HostDataFolder() + "/talvenor.sqlite" : Opt.Database};
    int Code = ShowMainWindow(Opt, Parts);
    ServicesFinal();

    // The module's caches point into the module: free the services while it is loaded.
    Host.Factory().FreeServices();
    ModuleLibHost::SetBalloonHandler(nullptr);
    ModuleLibHost::SetCloseBalloonHandler(nullptr);
    ModuleLibHost::SetCloseSplashHandler(nullptr);
    FormHost->SetOpener(nullptr);
    Services.Global->SetUIService(nullptr);
    Services.Global->SetFormHostService(nullptr);
    UI = nullptr;
    dlclose(Lib);
    Host.Stop();
    if (AppWnd) DestroyWindow(AppWnd);

    std::printf("talvenor-host: loaded %s, started and stopped its services; GetServiceClass(\"%s\") -> %s%s%s; unloaded\n",
                LibPath.c_str(), Probe, Class ? "a class" : "nil", *Err ? ": " : "", Err);
    return Code;
}

}  // namespace

int main(int argc, char** argv) {
    TOptions Opt;
    int Exit = 0;
    if (!ParseOptions(argc, argv, Opt, Exit)) return Exit;
    try {
        return Run(Opt);
    } catch (std::exception& E) {
        std::fprintf(stderr, "talvenor-host: %s\n", E.what());
    } catch (...) {
        std::fprintf(stderr, "talvenor-host: unexpected failure\n");
    }
    return 1;
}
