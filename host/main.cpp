// talvenor-host: loads the module, runs the service-library protocol with it and
// unloads it. The main window and the real services come later.
#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "Forms.h"
#include "ModuleLibHost.h"
#include "ServiceHost.h"
#include "TalvenorExports.h"
#include "Windows.h"

namespace {

std::string ExecutableDir() {
    char Buf[4096];
    ssize_t N = readlink("/proc/self/exe", Buf, sizeof Buf - 1);
    if (N <= 0) return ".";
    std::string Path(Buf, static_cast<size_t>(N));
    size_t Slash = Path.rfind('/');
    return Slash == std::string::npos ? "." : Path.substr(0, Slash);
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

int Run(const std::string& LibPath) {
    TServiceHost Host;
    Host.Start();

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
    ServicesFinal();

    // The module's caches point into the module: free the services while it is loaded.
    Host.Factory().FreeServices();
    dlclose(Lib);
    Host.Stop();
    if (AppWnd) DestroyWindow(AppWnd);

    std::printf("talvenor-host: loaded %s, started and stopped its services; GetServiceClass(\"%s\") -> %s%s%s; unloaded\n",
                LibPath.c_str(), Probe, Class ? "a class" : "nil", *Err ? ": " : "", Err);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    std::string LibPath = argc > 1 ? argv[1] : ExecutableDir() + "/../lib/libTalvenor.so";
    try {
        return Run(LibPath);
    } catch (std::exception& E) {
        std::fprintf(stderr, "talvenor-host: %s\n", E.what());
    } catch (...) {
        std::fprintf(stderr, "talvenor-host: unexpected failure\n");
    }
    return 1;
}
