// talvenor-host: loads the module, runs the service-library protocol with it and, while
// the module's services are up, shows the main window: in a real window when a display
// is there, else (or with --screenshots) a scripted run on the manual clock that opens
// every screen by a click on the menu strip and writes a picture of each.
#include <cstdio>
#include <string>

#include "Display.h"
#include "HostApp.h"
#include "ServiceHost.h"

#ifdef __SANITIZE_ADDRESS__
// A real display brings SDL, Xlib and D-Bus, which keep process-wide buffers until exit;
// only the host's own leaks are worth reporting.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libdbus-1.so\nleak:libSDL2\nleak:libX11.so\nleak:libfontconfig.so\n";
}
#endif

namespace {

struct TOptions {
    std::string LibPath;
    bool Headless = false;
    bool Once = false;
    std::string ScreenshotDir;
    bool ScreenshotDirGiven = false;
    std::string Database;
    std::string Period;
};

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
    if (Opt.LibPath.empty()) Opt.LibPath = HostExecutableDir() + "/../lib/libTalvenor.so";
    if (Opt.ScreenshotDir.empty()) Opt.ScreenshotDir = HostDataFolder() + "/screenshots";
    return true;
}

// Starts the host, shows the main window until the user is done with it (real display)
// or makes the scripted run (headless, --once, --screenshots), stops. The exit code.
int Run(const TOptions& Opt) {
    THostAppOptions App;
    App.LibPath = Opt.LibPath;
    App.Database = Opt.Database;
    App.Period = Opt.Period;
    App.ScreenshotDir = Opt.ScreenshotDir;
    App.Headless = Opt.Headless || !DisplayAvailable();
    App.ManualClock = App.Headless || Opt.Once || Opt.ScreenshotDirGiven;
    THostApp Host(App);
    Host.Start();
    int Code = Host.Run();
    Host.Stop();
    std::printf("talvenor-host: loaded %s, started and stopped its services; GetServiceClass(\"%s\") -> %s; unloaded\n",
                Opt.LibPath.c_str(), "TalvenorService", Host.ServiceClassProbe().c_str());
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
