// The real display route end to end: talvenor-host in its SDL2 window on a private
// X server, driven through X (a click on a menu function, a click on the skin
// button, Chinese typed into the find box), its window read back through X and
// written into the build folder.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Desktop.h"
#include "Forms.h"
#include "HostApp.h"
#include "MainFrame.h"
#include "ModuleLibHost.h"
#include "TestKit.h"
#include "XProbe.h"

namespace {

bool Exists(const std::string& Path) {
    struct stat St;
    return ::stat(Path.c_str(), &St) == 0;
}

// Waits for a child process's exit or for Tries polls of 20 ms; true when it ended.
bool Reaped(pid_t Pid, int Tries) {
    for (int I = 0; I < Tries; ++I) {
        if (waitpid(Pid, nullptr, WNOHANG) == Pid) return true;
        usleep(20000);
    }
    return false;
}

void Stop(pid_t Pid) {
    if (Pid <= 0 || waitpid(Pid, nullptr, WNOHANG) == Pid) return;
    kill(Pid, SIGTERM);
    if (Reaped(Pid, 250)) return;
    kill(Pid, SIGKILL);
    waitpid(Pid, nullptr, 0);
}

// A private X server for the test, ended with it.
class TXServer {
public:
    TXServer() {
        if (!Exists("/usr/bin/Xvfb")) {
            Why = "Xvfb is not installed";
            return;
        }
        for (int N = 131; N < 160 && !Pid; ++N) {
            std::string Sock = "/tmp/.X11-unix/X" + std::to_string(N);
            if (Exists(Sock) || Exists("/tmp/.X" + std::to_string(N) + "-lock")) continue;
            std::string Name = ":" + std::to_string(N);
            pid_t P = fork();
            if (P < 0) break;
            if (P == 0) {
                prctl(PR_SET_PDEATHSIG, SIGTERM);
                if (FILE* Null = std::fopen("/dev/null", "w")) {
                    dup2(fileno(Null), 1);
                    dup2(fileno(Null), 2);
                }
                execl("/usr/bin/Xvfb", "Xvfb", Name.c_str(), "-screen", "0", "1280x800x24", "-nolisten", "tcp",
                      "-noreset", static_cast<char*>(nullptr));
                _exit(127);
            }
            bool Up = false;
            for (int I = 0; I < 500 && !Up; ++I) {
                if (waitpid(P, nullptr, WNOHANG) == P) break;
                Up = Exists(Sock);
                if (!Up) usleep(20000);
            }
            if (Up) {
                Pid = P;
                Display = Name;
            } else {
                Stop(P);
            }
        }
        if (!Pid) Why = "Xvfb did not start";
    }
    ~TXServer() { Stop(Pid); }
    pid_t Pid = 0;
    std::string Display;
    std::string Why;
};

// Runs a command with the test's X server; its first line of output.
std::string Sh(const std::string& Display, const std::string& Command) {
    std::string Full = "DISPLAY=" + Display + " " + Command + " 2>/dev/null";
    FILE* P = popen(Full.c_str(), "r");
    if (!P) return "";
    char Buf[256] = "";
    std::string Out = std::fgets(Buf, sizeof Buf, P) ? Buf : "";
    pclose(P);
    while (!Out.empty() && (Out.back() == '\n' || Out.back() == '\r')) Out.pop_back();
    return Out;
}

// Where the host's window puts its parts: the same main window, laid out here.
struct TLayout {
    std::vector<TRect> Functions;
    TRect Find, Skin;
};

TLayout LayOut() {
    auto* Frame = New<Tfrm_MainFrame>(nullptr);
    Frame->SetBorderStyle(bsNone);
    Frame->SetBounds(0, 0, THostApp::ScreenWidth, THostApp::ScreenHeight);
    Frame->AddMenuTable();
    Application->ProcessMessages();
    TLayout L;
    auto Box = [](TControl* C) {
        TPoint P = C->ClientToScreen(Point(0, 0));
        return TRect{P.x, P.y, P.x + C->GetWidth(), P.y + C->GetHeight()};
    };
    for (int I = 0; I < Frame->GetFunctionCount(); ++I) L.Functions.push_back(Box(Frame->GetFunction(I)));
    L.Find = Box(Frame->edtFind);
    L.Skin = Box(Frame->btnSkin);
    Frame->Free();
    ModuleLibHost::Reset();
    return L;
}

uint32_t Rgb(uint32_t Bgr) { return ((Bgr & 0xFF) << 16) | (Bgr & 0xFF00) | ((Bgr >> 16) & 0xFF); }

// Polls the window until Probe holds (bounded: a missed change fails, never hangs).
template <class F>
bool Eventually(void* Dpy, unsigned long W, F&& Probe, TXShot& Last) {
    for (int I = 0; I < 150; ++I) {
        Last = XProbeGrab(Dpy, W);
        if (!Last.Pixels.empty() && Probe(Last)) return true;
        usleep(40000);
    }
    return false;
}

TEST(XvfbHost, TheHostInItsRealWindowTakesClicksAndTypedChineseThroughX) {
    TXServer X;
    if (!X.Pid) GTEST_SKIP() << X.Why;
    if (Sh(X.Display, "command -v xdotool").empty()) GTEST_SKIP() << "xdotool is not installed";
    const TLayout L = LayOut();
    ASSERT_EQ(L.Functions.size(), 5u);

    std::string Out = std::string(TALVENOR_HOST_OUT_DIR) + "/xvfb-host";
    std::string Mkdir = "mkdir -p '" + Out + "/data' '" + Out + "/home'";
    ASSERT_EQ(std::system(Mkdir.c_str()), 0);
    pid_t Host = fork();
    ASSERT_GE(Host, 0);
    if (Host == 0) {
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        setenv("DISPLAY", X.Display.c_str(), 1);
        unsetenv("TALVENOR_HEADLESS");
        setenv("TALVENOR_DATA_DIR", (Out + "/data").c_str(), 1);
        setenv("HOME", (Out + "/home").c_str(), 1);
        if (FILE* Log = std::fopen((Out + "/host.log").c_str(), "w")) {
            dup2(fileno(Log), 1);
            dup2(fileno(Log), 2);
        }
        execl(TALVENOR_HOST_PATH, "talvenor-host", static_cast<char*>(nullptr));
        _exit(127);
    }

    std::string Id;
    for (int I = 0; I < 250 && Id.empty(); ++I) {
        Id = Sh(X.Display, "xdotool search --name 'talvenor-host$'");
        if (Id.empty()) usleep(40000);
    }
    void* Dpy = XProbeOpen(X.Display);
    if (Id.empty() || !Dpy) {
        Stop(Host);
        XProbeClose(Dpy);
        FAIL() << "the host's window did not come up; see " << Out << "/host.log";
    }
    unsigned long W = std::strtoul(Id.c_str(), nullptr, 10);
    const TMainFrameSkin& Blue = Tfrm_MainFrame::SkinScheme(0);
    const TMainFrameSkin& Green = Tfrm_MainFrame::SkinScheme(1);
    auto MarkUnder = [&](const TXShot& S, int Index) {
        const TRect& R = L.Functions[static_cast<size_t>(Index)];
        return S.At((R.left + R.right) / 2, R.bottom - 2);
    };
    auto Click = [&](const TRect& R) {
        Sh(X.Display, "xdotool mousemove --window " + Id + " " + std::to_string((R.left + R.right) / 2) + " " +
                          std::to_string((R.top + R.bottom) / 2) + " click 1");
    };
    TXShot S;
    // Painted: the strip in the first skin.
    EXPECT_TRUE(Eventually(
        Dpy, W, [&](const TXShot& T) { return T.At(4, 4) == Rgb(Blue.Menu); }, S));

    // A menu function: chosen, so marked.
    Click(L.Functions[0]);
    EXPECT_TRUE(Eventually(
        Dpy, W, [&](const TXShot& T) { return MarkUnder(T, 0) == Rgb(Blue.MenuMark); }, S));
    // The skin button.
    Click(L.Skin);
    EXPECT_TRUE(Eventually(
        Dpy, W, [&](const TXShot& T) { return T.At(4, 4) == Rgb(Green.Menu); }, S));
    // Chinese through the window's text input: the find box opens 股东明细.
    Click(L.Find);
    Sh(X.Display, "xdotool type --delay 40 '股东'");
    Sh(X.Display, "xdotool key Return");
    EXPECT_TRUE(Eventually(
        Dpy, W,
        [&](const TXShot& T) {
            return MarkUnder(T, 2) == Rgb(Green.MenuMark) && MarkUnder(T, 0) != Rgb(Green.MenuMark);
        },
        S));

    // The window as X shows it, to look at.
    DesktopImage Seen;
    Seen.Width = S.Width;
    Seen.Height = S.Height;
    for (uint32_t P : S.Pixels) Seen.Pixels.push_back(0xFF000000u | P);
    SaveSample("xvfb-host", Seen);
    EXPECT_EQ(S.Width, THostApp::ScreenWidth);
    EXPECT_EQ(S.Height, THostApp::ScreenHeight);

    XProbeClose(Dpy);
    Stop(Host);
}

}  // namespace
