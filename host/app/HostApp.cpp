#include "HostApp.h"

#include <dlfcn.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <filesystem>

#include "Clock.h"
#include "Desktop.h"
#include "Display.h"
#include "Forms.h"
#include "HostContext.h"
#include "HostUIServices.h"
#include "Input.h"
#include "MainFrame.h"
#include "MenuManager.h"
#include "MenuTable.h"
#include "ModuleLibHost.h"
#include "ReportRows.h"
#include "ServiceHost.h"
#include "TalvenorExports.h"
#include "Windows.h"

namespace {

// How long a scripted run lets each screen's timers run (its deferred loads).
constexpr int kSettleSteps = 30;
constexpr uint64_t kSettleStepMs = 100;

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
        if (Real->Open("股息红利扣缴 - talvenor-host", THostApp::ScreenWidth, THostApp::ScreenHeight)) return Real;
        std::fprintf(stderr, "talvenor-host: cannot open a window (%s); running headless\n", Real->LastError().c_str());
    }
    auto Off = std::make_unique<TDisplay>(DisplayKind::Headless);
    Off->Open("talvenor-host", THostApp::ScreenWidth, THostApp::ScreenHeight);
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

bool WriteScreenshot(const std::string& Path) {
    String Err;
    if (SaveDesktopScreenshot(Path, &Err)) {
        std::printf("talvenor-host: screenshot written to %s\n", Path.c_str());
        return true;
    }
    std::fprintf(stderr, "talvenor-host: cannot write %s: %s\n", Path.c_str(), Err.c_str());
    return false;
}

}  // namespace

String HostExecutableDir() {
    char Buf[4096];
    ssize_t N = readlink("/proc/self/exe", Buf, sizeof Buf - 1);
    if (N <= 0) return ".";
    std::string Path(Buf, static_cast<size_t>(N));
    size_t Slash = Path.rfind('/');
    return Slash == std::string::npos ? "." : Path.substr(0, Slash);
}

struct THostApp::TParts {
    IntfPtr<TUIService> UI;
    IntfPtr<TFormHostService> FormHost;
};

THostApp::THostApp(THostAppOptions Options) : FOptions(std::move(Options)) {}

THostApp::~THostApp() { Stop(); }

String THostApp::DataFolder() const { return FOptions.DataFolder.empty() ? HostDataFolder() : FOptions.DataFolder; }

String THostApp::DatabasePath() const {
    return FOptions.Database.empty() ? DataFolder() + "/talvenor.sqlite" : FOptions.Database;
}

String THostApp::LibPath() const {
    return FOptions.LibPath.empty() ? HostExecutableDir() + "/../lib/libTalvenor.so" : FOptions.LibPath;
}

TUIService* THostApp::UI() const { return FParts ? FParts->UI.get() : nullptr; }
TFormHostService* THostApp::FormHost() const { return FParts ? FParts->FormHost.get() : nullptr; }

TStore& THostApp::Store() const {
    if (!FServices) throw Exception("the host is not started");
    return *FServices->Store;
}

THostManagers& THostApp::Managers() const {
    if (!FServices) throw Exception("the host is not started");
    return *FServices->Managers;
}

THostSettings& THostApp::Settings() const {
    if (!FServices) throw Exception("the host is not started");
    return *FServices->Settings;
}

void THostApp::Start() {
    if (FStarted) return;
    FStarted = true;
    try {
        StartModule();
        StartMainWindow();
    } catch (...) {
        Stop();
        throw;
    }
}

void THostApp::StartModule() {
    const String Lib = LibPath();
    // A database this program cannot read (a newer one) stops the start before anything runs.
    THostServiceOptions Data;
    Data.DataFolder = FOptions.DataFolder;
    Data.Database = FOptions.Database;
    Data.Period = FOptions.Period;
    Data.AppPath = AppFolderOf(HostExecutableDir());
    FServices = std::make_unique<THostServices>(Data);
    TServiceHostOptions HostOptions;
    HostOptions.DataFolder = FOptions.DataFolder;
    FHost = std::make_unique<TServiceHost>(HostOptions);
    FHost->Start();
    FServices->Register(FHost->Factory());
    FHost->Factory().RegisterCreator(IMenuManager::IID, [] {
        return IntfPtr<IInterface>(static_cast<IMenuManager*>(New<TMenuManager>()));
    });
    FParts = std::make_unique<TParts>();
    FParts->UI = IntfPtr<TUIService>(New<TUIService>());
    FParts->FormHost = IntfPtr<TFormHostService>(New<TFormHostService>());
    FServices->Global->SetUIService(IntfPtr<IUIService>(static_cast<IUIService*>(FParts->UI.get())));
    FServices->Global->SetFormHostService(
        IntfPtr<IFormHostService>(static_cast<IFormHostService*>(FParts->FormHost.get())));
    TUIService* UIRaw = FParts->UI.get();
    ModuleLibHost::SetBalloonHandler([UIRaw](const ModuleLibHost::TBalloonRequest& R) {
        UIRaw->PopupBalloon(R.Text, R.Title, R.X, R.Y, R.Timeout);
    });
    ModuleLibHost::SetCloseBalloonHandler([UIRaw] { UIRaw->CloseBalloon(); });
    ModuleLibHost::SetCloseSplashHandler([UIRaw] { UIRaw->CloseSplash(); });
    FillHostContext(Lib, HostExecutableDir(), DataFolder());

    // The host application's window: the module's application object takes its handle.
    WNDCLASS Wc{};
    Wc.lpfnWndProc = &AppWndProc;
    Wc.hInstance = ThisModuleHandle();
    Wc.lpszClassName = "TApplication";
    RegisterClass(&Wc);  // a second start finds it registered
    FAppWnd = CreateWindowEx(0, "TApplication", "talvenor-host", WS_POPUP, 0, 0, 0, 0, 0, 0, ThisModuleHandle(),
                             nullptr);
    ModuleLibHost::SetAppHandle(FAppWnd);

    FLib = dlopen(Lib.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!FLib) throw Exception("cannot load " + Lib + ": " + dlerror());
    auto SetAppHandle = Export<TSetAppHandleProc>(FLib, "SetAppHandle_50F165E61988");
    auto ServicesInit = Export<TServicesInitProc>(FLib, "ServicesInit_50F165E61988");
    auto GetServiceClass = Export<TGetServiceClassProc>(FLib, "GetServiceClass_50F165E61988");
    auto ServicesFinal = Export<TServicesFinalProc>(FLib, "ServicesFinal_50F165E61988");

    FOldAppHandle = Application->GetHandle();
    SetAppHandle(static_cast<uintptr_t>(FAppWnd));
    ServicesInit(("SERVICEDLL=" + Lib + ";").c_str());
    FServicesFinal = ServicesFinal;
    char Err[512] = "";
    void* Class = GetServiceClass("TalvenorService", Err, sizeof Err);
    FProbe = Class ? "a class" : "nil";
    if (*Err) FProbe += String(": ") + Err;
}

void THostApp::StartMainWindow() {
    FDisplay = OpenDisplay(FOptions.Headless);
    // Headless nothing but the clock moves time on.
    if ((FOptions.ManualClock || FDisplay->Kind() == DisplayKind::Headless) && !Clock::IsManual()) {
        Clock::UseManual();
        FOwnClock = true;
    }
    auto* Frame = New<Tfrm_MainFrame>(nullptr);
    FFrame = Frame;
    // The desktop is the main window: a real display brings its own title bar, and the
    // window's own top strip carries the product name.
    Frame->SetBorderStyle(bsNone);
    // That recreated the window; the host library hands out the new handle.
    ModuleLibHost::SetMainFrameHandle(Frame->GetHandle());
    Frame->SetBounds(0, 0, ScreenWidth, ScreenHeight);
    Frame->AddMenuTable();
    Frame->SetNotice("请从上方菜单选择要办理的功能");
    String Period = DefaultPeriod();
    FServices->Settings->GetCurrentPeriod(Period);
    if (Period.size() == 6) Period = Period.substr(0, 4) + "-" + Period.substr(4);
    THostServices* Services = FServices.get();
    Frame->DetailRows = [Services] { return PeriodReportRows(*Services); };
    Frame->SetStatusInfo(Period, DatabasePath());
    Frame->SetUIService(FParts->UI.get());
    void* Lib = FLib;
    Frame->ResolveExport = [Lib](const char* Name) { return Lib ? dlsym(Lib, Name) : nullptr; };
    FParts->FormHost->SetOpener([Frame](intptr_t, const String& Code, const String& Params) {
        Frame->OpenFunction(Code, Params);
    });
    Frame->SetSkinScheme(0);
    Application->SetMainForm(Frame);
    // Shows the progress window without dispatching anything: the operation holds the loop.
    FParts->UI->OnRepaint = [D = FDisplay.get()] { D->PumpEvents(0); };
    Frame->Show();
    Settle();
}

void THostApp::StopMainWindow() {
    if (FParts) {
        FParts->UI->OnRepaint = nullptr;
        FParts->FormHost->SetOpener(nullptr);
    }
    if (FFrame) {
        if (Application->GetMainForm() == FFrame) Application->SetMainForm(nullptr);
        // Freeing the main window closes its pages through their own handlers first.
        FFrame->Free();
        FFrame = nullptr;
        Application->ProcessMessages();
    }
    if (FDisplay) {
        FDisplay->Close();
        FDisplay.reset();
    }
    if (FOwnClock) {
        Clock::UseReal();
        FOwnClock = false;
    }
}

void THostApp::Stop() {
    if (!FStarted) return;
    StopMainWindow();
    if (FServicesFinal) {
        FServicesFinal();
        FServicesFinal = nullptr;
    }
    // The module's caches point into the module: free the services while it is loaded.
    if (FHost) FHost->Factory().FreeServices();
    ModuleLibHost::SetBalloonHandler(nullptr);
    ModuleLibHost::SetCloseBalloonHandler(nullptr);
    ModuleLibHost::SetCloseSplashHandler(nullptr);
    if (FServices) {
        FServices->Global->SetUIService(nullptr);
        FServices->Global->SetFormHostService(nullptr);
    }
    FParts.reset();
    if (FLib) {
        dlclose(FLib);
        FLib = nullptr;
        // The unload gives back only a handle that was there (none when the application
        // had none); the window goes now.
        if (Application->GetHandle() == FAppWnd) Application->SetHandle(FOldAppHandle);
    }
    if (FHost) {
        FHost->Stop();
        FHost.reset();
    }
    if (FAppWnd) {
        ModuleLibHost::SetAppHandle(0);
        DestroyWindow(FAppWnd);
        FAppWnd = 0;
    }
    FServices.reset();
    FStarted = false;
}

void THostApp::Settle() {
    Application->ProcessMessages();
    if (FDisplay) FDisplay->Pump();
}

void THostApp::LetTimersRun() {
    for (int I = 0; I < kSettleSteps; ++I) {
        Clock::Advance(kSettleStepMs);
        Settle();
    }
}

int THostApp::Run() {
    if (!FFrame) return 1;
    bool Scripted = FDisplay->Kind() == DisplayKind::Headless || Clock::IsManual();
    return Scripted ? RunScripted() : RunWindow();
}

int THostApp::RunScripted() {
    if (!FFrame) return 1;
    const String Dir = FOptions.ScreenshotDir.empty() ? DataFolder() + "/screenshots" : FOptions.ScreenshotDir;
    std::error_code Ec;
    std::filesystem::create_directories(Dir, Ec);
    TUIService* UI = FParts->UI.get();
    bool Unanswered = false;
    String UnansweredText;
    auto Previous = UI->OnUnanswered;
    UI->OnUnanswered = [&](const THostDialogRecord& R) {
        if (Unanswered) return;
        Unanswered = true;
        UnansweredText = R.Text;
    };
    int Code = 0;
    LetTimersRun();
    if (Unanswered) {
        std::fprintf(stderr, "talvenor-host: a dialog was left unanswered: %s\n", UnansweredText.c_str());
        Code = 1;
    }
    if (!WriteScreenshot(Dir + "/main-window.png")) Code = 1;
    for (int I = 0; I < FFrame->GetFunctionCount() && Code == 0; ++I) {
        const TMenuFunction& F = MenuTable().at(static_cast<size_t>(I));
        bool Present = FLib && dlsym(FLib, F.Export);
        if (Present && F.Detail && FFrame->DetailRows) {
            // The details belong to a row: the period's first with lines, else its first.
            std::vector<TDetailRow> Rows = FFrame->DetailRows();
            if (Rows.empty()) {
                std::printf("talvenor-host: %s: the period has no report rows; not opened\n", F.Caption);
                continue;
            }
            auto WithLines = std::find_if(Rows.begin(), Rows.end(), [](const TDetailRow& R) { return R.HasDetails; });
            UI->QueueAnswer(WithLines == Rows.end() ? 0 : static_cast<Integer>(WithLines - Rows.begin()));
        }
        TMainFrameMenuItem* Item = FFrame->GetFunction(I);
        TPoint P = Item->ClientToScreen(Point(Item->GetWidth() / 2, Item->GetHeight() / 2));
        InjectClick(P.x, P.y);
        Settle();
        UI->ClearAnswers();  // an answer the click did not need answers nothing else
        LetTimersRun();
        if (Unanswered) {
            std::fprintf(stderr, "talvenor-host: %s: a dialog was left unanswered: %s\n", F.Caption,
                         UnansweredText.c_str());
            Code = 1;
            break;
        }
        if (!Present) {
            std::printf("talvenor-host: %s: the module has no %s yet (%s)\n", F.Caption, F.Export,
                        FFrame->GetNotice().c_str());
            continue;
        }
        if (!WriteScreenshot(Dir + "/" + F.Picture)) Code = 1;
    }
    UI->OnUnanswered = Previous;
    return Code;
}

int THostApp::RunWindow() {
    if (!FFrame) return 1;
    // Application's loop (hints, key routing, queued actions) with the display pumped
    // from its idle turns; closing the real window ends it like WM_QUIT does.
    TDisplay* D = FDisplay.get();
    Tfrm_MainFrame* Frame = FFrame;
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
    return 0;
}
