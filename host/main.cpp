// talvenor-host: loads the module, runs the service-library protocol with it and, while
// the module's services are up, shows the main window: in a real window when a display
// is there, else headless, where it writes a screenshot of the desktop and exits.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "Display.h"
#include "Forms.h"
#include "HostServices.h"
#include "MainFrame.h"
#include "ModuleLibHost.h"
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

// The module's functions, in menu order. Their screens are not there yet.
const char* const kFunctions[] = {"上市公司信息登记", "股息红利扣缴报告表", "股东明细", "申报反馈", "汇总申报"};

struct TOptions {
    std::string LibPath;
    bool Headless = false;
    bool Once = false;
    std::string ScreenshotDir;
    std::string Database;
    std::string Period;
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
                 "usage: talvenor-host [--headless] [--once] [--screenshots DIR] [--database FILE] [--period YYYYMM] [LIBRARY]\n"
                 "  --headless         no real window: paint the main window, write a screenshot, exit\n"
                 "  --once             show the main window, write a screenshot, exit (never waits)\n"
                 "  --screenshots DIR  where screenshots go (default: <data folder>/screenshots)\n"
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

Tfrm_MainFrame* CreateMainFrame() {
    auto* Frame = New<Tfrm_MainFrame>(nullptr);
    // The desktop is the main window: a real display brings its own title bar, and the
    // window's own top strip carries the product name.
    Frame->SetBorderStyle(bsNone);
    // That recreated the window; the host library hands out the new handle.
    ModuleLibHost::SetMainFrameHandle(Frame->GetHandle());
    Frame->SetBounds(0, 0, kScreenWidth, kScreenHeight);
    for (const char* F : kFunctions) Frame->AddFunction(F);
    Frame->SetNotice("请从上方菜单选择要办理的功能");
    Frame->pnlStatus->SetCaption("  就绪    数据目录：" + HostDataFolder());
    Frame->OnFunction = [Frame](TObject*, int Index) {
        Frame->SetNotice(std::string("「") + kFunctions[Index] + "」的办理页面尚未提供");
    };
    Application->SetMainForm(Frame);
    return Frame;
}

// Lays out and paints everything waiting, without blocking.
void Settle(TDisplay& Display) {
    Application->ProcessMessages();
    Display.Pump();
}

// Shows the main window until the user is done with it (real display) or once (headless,
// --once), writing the screenshot in the second case. The exit code.
int ShowMainWindow(const TOptions& Opt) {
    bool Headless = Opt.Headless || !DisplayAvailable();
    std::unique_ptr<TDisplay> Display = OpenDisplay(Headless);
    Tfrm_MainFrame* Frame = CreateMainFrame();
    Frame->Show();
    Settle(*Display);

    int Code = 0;
    if (Display->Kind() == DisplayKind::Headless || Opt.Once) {
        std::error_code Ec;
        std::filesystem::create_directories(Opt.ScreenshotDir, Ec);
        std::string Path = Opt.ScreenshotDir + "/main-window.png";
        String Err;
        if (SaveDesktopScreenshot(Path, &Err)) {
            std::printf("talvenor-host: screenshot of the main window written to %s\n", Path.c_str());
        } else {
            std::fprintf(stderr, "talvenor-host: cannot write %s: %s\n", Path.c_str(), Err.c_str());
            Code = 1;
        }
    } else {
        // Application's loop (hints, key routing, queued actions) with the display pumped
        // from its idle turns; closing the real window ends it like WM_QUIT does.
        TDisplay* D = Display.get();
        Application->OnIdle = [D](TObject*, bool& Done) {
            Done = false;
            D->PumpEvents(10);
            if (D->WindowClosed()) Application->Terminate();
        };
        Application->Run();
        Application->OnIdle = nullptr;
        Application->ResetTerminated();
    }

    Application->SetMainForm(nullptr);
    Frame->Free();
    Application->ProcessMessages();
    Display->Close();
    return Code;
}

int Run(const TOptions& Opt) {
    const std::string& LibPath = Opt.LibPath;
    // A database this program cannot read (a newer one) stops the start before anything runs.
    THostServiceOptions Data;
    Data.Database = Opt.Database;
    Data.Period = Opt.Period;
    Data.AppPath = ExecutableDir() + "/";
    THostServices Services(Data);
    TServiceHost Host;
    Host.Start();
    Services.Register(Host.Factory());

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
    int Code = ShowMainWindow(Opt);
    ServicesFinal();

    // The module's caches point into the module: free the services while it is loaded.
    Host.Factory().FreeServices();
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
