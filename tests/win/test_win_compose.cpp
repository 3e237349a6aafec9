// The compositor works only where something changed, front to back, with division-free
// blends. These tests drive random scenes through random changes and compare every
// pixel of the incrementally composed desktop with a plain full compose kept here.
#include <map>
#include <random>
#include <sstream>

#include "Desktop.h"
#include "WinGdi.h"
#include "WinInternal.h"
#include "WinTestUtil.h"

using namespace wintest;

namespace {

constexpr int kScreenW = 640, kScreenH = 400;
constexpr COLORREF kDesk = RGB(10, 20, 30);
constexpr COLORREF kKey = RGB(255, 0, 255);
constexpr const char* kClasses[] = {"ComposeA", "ComposeB", "ComposeC", "ComposeD"};

enum class Kind { Opaque, Region, Alpha, Key, KeyAlpha, Pushed, Topmost, Parent };

// What the test knows of one window beyond what the window system answers.
struct Model {
    Kind kind;
    BYTE pushAlpha = 255;
    std::vector<bool> mask;  // the window region, window coordinates; empty: none
    int maskW = 0, maskH = 0;
};

// A plain full compose with the straightforward formulas, from what the public
// interface tells about the windows.
DesktopImage Reference(const std::map<HWND, Model>& model) {
    DesktopImage img;
    img.Width = GetSystemMetrics(SM_CXSCREEN);
    img.Height = GetSystemMetrics(SM_CYSCREEN);
    uint32_t bg = 0xFF000000u | (uint32_t(GetRValue(kDesk)) << 16) | (uint32_t(GetGValue(kDesk)) << 8) | GetBValue(kDesk);
    img.Pixels.assign(size_t(img.Width) * img.Height, bg);
    std::vector<HWND> order;  // topmost first
    for (HWND h = GetWindow(GetDesktopWindow(), GW_CHILD); h; h = GetWindow(h, GW_HWNDNEXT)) order.push_back(h);
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        HWND h = *it;
        if (!IsWindowVisible(h) || IsIconic(h)) continue;
        auto m = model.find(h);
        if (m == model.end()) {
            ADD_FAILURE() << "a visible window the test did not make";
            continue;
        }
        RECT wr;
        GetWindowRect(h, &wr);
        DesktopImage src = CaptureWindowSurface(h);
        bool layered = (GetWindowLong(h, GWL_EXSTYLE) & WS_EX_LAYERED) != 0;
        COLORREF key = 0;
        BYTE alpha = 255;
        DWORD flags = 0;
        bool pushed = layered && !GetLayeredWindowAttributes(h, &key, &alpha, &flags);
        uint32_t ca = pushed ? m->second.pushAlpha : (layered && (flags & LWA_ALPHA)) ? alpha : 255;
        bool useKey = layered && !pushed && (flags & LWA_COLORKEY);
        uint32_t keyPix = (uint32_t(GetRValue(key)) << 16) | (uint32_t(GetGValue(key)) << 8) | GetBValue(key);
        int w = std::min<int>(src.Width, wr.right - wr.left), hh = std::min<int>(src.Height, wr.bottom - wr.top);
        for (int y = 0; y < hh; ++y)
            for (int x = 0; x < w; ++x) {
                int sx = wr.left + x, sy = wr.top + y;
                if (sx < 0 || sy < 0 || sx >= img.Width || sy >= img.Height) continue;
                const Model& md = m->second;
                if (!md.mask.empty() && (x >= md.maskW || y >= md.maskH || !md.mask[size_t(y) * md.maskW + x])) continue;
                uint32_t p = src.Pixels[size_t(y) * src.Width + x];
                uint32_t& d = img.Pixels[size_t(sy) * img.Width + sx];
                if (pushed) {
                    uint32_t a = ((p >> 24) * ca + 127) / 255, out = 0xFF000000u;
                    for (int sh = 0; sh < 24; sh += 8) {
                        uint32_t sc = (((p >> sh) & 0xFF) * ca + 127) / 255, dc = (d >> sh) & 0xFF;
                        out |= std::min<uint32_t>(sc + (dc * (255 - a) + 127) / 255, 255) << sh;
                    }
                    d = out;
                } else if (useKey && (p & 0xFFFFFF) == keyPix) {
                } else if (ca < 255) {
                    uint32_t out = 0xFF000000u;
                    for (int sh = 0; sh < 24; sh += 8) {
                        uint32_t sc = (p >> sh) & 0xFF, dc = (d >> sh) & 0xFF;
                        out |= ((sc * ca + dc * (255 - ca) + 127) / 255) << sh;
                    }
                    d = out;
                } else {
                    d = p | 0xFF000000u;
                }
            }
    }
    return img;
}

// Where two pictures differ first, or "" when they are equal.
std::string FirstDifference(const DesktopImage& a, const DesktopImage& b) {
    std::ostringstream o;
    if (a.Width != b.Width || a.Height != b.Height) {
        o << "size " << a.Width << "x" << a.Height << " vs " << b.Width << "x" << b.Height;
        return o.str();
    }
    for (int y = 0; y < a.Height; ++y)
        for (int x = 0; x < a.Width; ++x)
            if (a.At(x, y) != b.At(x, y)) {
                o << "pixel (" << x << ", " << y << "): " << std::hex << a.At(x, y) << " vs " << b.At(x, y);
                return o.str();
            }
    return "";
}

class ComposeTest : public WinTest {
protected:
    void SetUp() override {
        WinTest::SetUp();
        SetScreenSize(kScreenW, kScreenH);
        SetDesktopColor(kDesk);
        const COLORREF colors[] = {RGB(240, 240, 240), RGB(30, 90, 160), kKey, RGB(40, 160, 60)};
        for (int i = 0; i < 4; ++i) {
            WNDCLASS wc;
            wc.lpfnWndProc = RecordProc;
            wc.hInstance = ThisModuleHandle();
            wc.lpszClassName = kClasses[i];
            wc.hbrBackground = CreateSolidBrush(colors[i]);
            RegisterClass(&wc);
            brushes_.push_back(wc.hbrBackground);
        }
        screen_ = GetDC(0);
        mem_ = CreateCompatibleDC(screen_);
    }
    void TearDown() override {
        DeleteDC(mem_);
        ReleaseDC(0, screen_);
        WinTest::TearDown();
        for (const char* n : kClasses) UnregisterClass(n, ThisModuleHandle());
        for (HBRUSH b : brushes_) DeleteObject(b);
        SetScreenSize(1280, 800);
    }

    int Rand(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    uint32_t RandPixel() { return std::uniform_int_distribution<uint32_t>()(rng_); }

    // A 32-bit bitmap of random pixels: premultiplied (or not quite, to reach the
    // saturation), opaque, clear, or noise with some pixels of the key colour.
    HBITMAP RandomBitmap(int w, int h) {
        BITMAPINFO bi{};
        bi.bmiHeader.biWidth = w;
        bi.bmiHeader.biHeight = -h;
        bi.bmiHeader.biBitCount = 32;
        void* bits = nullptr;
        HBITMAP bmp = CreateDIBSection(mem_, &bi, DIB_RGB_COLORS, &bits, 0, 0);
        auto* px = static_cast<uint32_t*>(bits);
        int style = Rand(0, 3);
        for (int i = 0; i < w * h; ++i) {
            uint32_t p = RandPixel();
            uint32_t a = p >> 24;
            switch (style) {
                case 0: {  // premultiplied
                    uint32_t r = ((p >> 16) & 0xFF) * a / 255, g = ((p >> 8) & 0xFF) * a / 255, b = (p & 0xFF) * a / 255;
                    p = (a << 24) | (r << 16) | (g << 8) | b;
                    break;
                }
                case 1: p |= 0xFF000000u; break;
                case 2: p = (i % 7 == 0) ? p : 0; break;
                default: if (i % 5 == 0) p = 0x00FF00FFu; break;
            }
            px[i] = p;
        }
        return bmp;
    }

    void Push(HWND h) {
        RECT wr;
        GetWindowRect(h, &wr);
        int w = Rand(1, 260), hh = Rand(1, 180);
        HBITMAP bmp = RandomBitmap(w, hh);
        HGDIOBJ old = SelectObject(mem_, bmp);
        POINT dst{wr.left + Rand(-30, 30), wr.top + Rand(-30, 30)}, src{0, 0};
        SIZE size{w, hh};
        BYTE ca = static_cast<BYTE>(Rand(0, 3) == 0 ? 255 : Rand(0, 255));
        BLENDFUNCTION bf{AC_SRC_OVER, 0, ca, AC_SRC_ALPHA};
        DWORD flags = Rand(0, 5) == 0 ? ULW_OPAQUE : Rand(0, 5) == 0 ? ULW_COLORKEY : ULW_ALPHA;
        EXPECT_TRUE(UpdateLayeredWindow(h, screen_, &dst, &size, mem_, &src, kKey, &bf, flags));
        model_[h].pushAlpha = ca;
        SelectObject(mem_, old);
        DeleteObject(bmp);
    }

    // Random pixels or a flat colour into a part of the window (partly outside it too).
    void Paint(HWND h, HDC dc) {
        RECT wr;
        GetWindowRect(h, &wr);
        int w = std::max<int>(wr.right - wr.left, 1), hh = std::max<int>(wr.bottom - wr.top, 1);
        RECT r{Rand(-20, w), Rand(-20, hh), 0, 0};
        r.right = r.left + Rand(0, 200);
        r.bottom = r.top + Rand(0, 120);
        if (Rand(0, 1)) {
            HBITMAP bmp = RandomBitmap(std::max<int>(r.right - r.left, 1), std::max<int>(r.bottom - r.top, 1));
            HGDIOBJ old = SelectObject(mem_, bmp);
            BitBlt(dc, r.left, r.top, r.right - r.left, r.bottom - r.top, mem_, 0, 0, SRCCOPY);
            SelectObject(mem_, old);
            DeleteObject(bmp);
        } else {
            HBRUSH br = CreateSolidBrush(Rand(0, 3) == 0 ? kKey : RandPixel() & 0xFFFFFF);
            FillRect(dc, &r, br);
            DeleteObject(br);
        }
    }

    void SetRegion(HWND h) {
        RECT wr;
        GetWindowRect(h, &wr);
        int w = wr.right - wr.left, hh = wr.bottom - wr.top;
        HRGN rgn = 0;
        switch (Rand(0, 4)) {
            case 0: rgn = CreateRoundRectRgn(0, 0, w + 1, hh + 1, 24, 24); break;
            case 1: rgn = CreateEllipticRgn(Rand(-20, 20), Rand(-20, 20), w + Rand(-20, 20), hh + Rand(-20, 20)); break;
            case 2: rgn = CreateRectRgn(0, 0, 0, 0); break;  // no area
            case 3: rgn = CreateRectRgn(Rand(-10, w), Rand(-10, hh), Rand(-10, w + 10), Rand(-10, hh + 10)); break;
            default: break;  // none
        }
        Model& m = model_[h];
        m.mask.clear();
        if (rgn) {
            m.maskW = std::max(w, 0);
            m.maskH = std::max(hh, 0);
            m.mask.assign(size_t(m.maskW) * m.maskH, false);
            for (int y = 0; y < m.maskH; ++y)
                for (int x = 0; x < m.maskW; ++x) m.mask[size_t(y) * m.maskW + x] = PtInRegion(rgn, x, y) != FALSE;
        }
        SetWindowRgn(h, rgn, TRUE);
    }

    void SetAttributes(HWND h) {
        Kind k = model_[h].kind;
        BYTE a = static_cast<BYTE>(Rand(0, 255));
        DWORD flags = k == Kind::Alpha ? LWA_ALPHA : k == Kind::Key ? LWA_COLORKEY : LWA_ALPHA | LWA_COLORKEY;
        SetLayeredWindowAttributes(h, kKey, a, flags);
    }

    HWND MakeOne(int i) {
        Kind k = static_cast<Kind>(i % 8);
        DWORD ex = k == Kind::Alpha || k == Kind::Key || k == Kind::KeyAlpha || k == Kind::Pushed ? WS_EX_LAYERED
                   : k == Kind::Topmost                                                     ? WS_EX_TOPMOST
                                                                                            : 0;
        int w = Rand(0, 4) == 0 ? Rand(kScreenW, kScreenW + 200) : Rand(1, 260);
        int h = Rand(0, 4) == 0 ? Rand(kScreenH, kScreenH + 100) : Rand(1, 180);
        HWND hw = Make("w" + std::to_string(i), WS_POPUP | WS_VISIBLE, Rand(-100, kScreenW - 20), Rand(-80, kScreenH - 20),
                       w, h, 0, ex, kClasses[i % 4]);
        model_[hw].kind = k;
        if (k == Kind::Parent)
            Make("c" + std::to_string(i), WS_CHILD | WS_VISIBLE, Rand(0, 40), Rand(0, 40), Rand(1, 120), Rand(1, 80), hw, 0,
                 kClasses[(i + 1) % 4]);
        if (k == Kind::Region) SetRegion(hw);
        if (k == Kind::Alpha || k == Kind::Key || k == Kind::KeyAlpha) SetAttributes(hw);
        if (k == Kind::Pushed) Push(hw);
        return hw;
    }

    // One random change; returns what it did, for the failure message.
    std::string Change(const std::vector<HWND>& wins) {
        HWND h = wins[size_t(Rand(0, int(wins.size()) - 1))];
        Kind k = model_[h].kind;
        RECT wr;
        GetWindowRect(h, &wr);
        switch (Rand(0, 10)) {
            case 0: {
                HDC dc = GetDC(h);
                Paint(h, dc);
                ReleaseDC(h, dc);
                return "paint";
            }
            case 1:
                InvalidateRect(h, nullptr, TRUE);
                return "invalidate";
            case 2:
                SetWindowPos(h, 0, Rand(-300, kScreenW + 50), Rand(-200, kScreenH + 50), 0, 0,
                             SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
                return "move";
            case 3:
                SetWindowPos(h, 0, 0, 0, Rand(0, kScreenW + 100), Rand(0, kScreenH + 100),
                             SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
                if (!model_[h].mask.empty()) SetRegion(h);  // a region that follows the new size
                return "resize";
            case 4:
                ShowWindow(h, IsWindowVisible(h) ? SW_HIDE : SW_SHOWNA);
                return "show/hide";
            case 5: {
                HWND after = Rand(0, 2) == 0 ? HWND_TOP : Rand(0, 1) ? HWND_BOTTOM : wins[size_t(Rand(0, int(wins.size()) - 1))];
                SetWindowPos(h, after, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
                return "order";
            }
            case 6:
                if (k == Kind::Pushed) Push(h);
                else if (k == Kind::Alpha || k == Kind::Key || k == Kind::KeyAlpha) SetAttributes(h);
                else SetRegion(h);
                return "alpha/key/region";
            case 7:
                ScrollWindowEx(h, Rand(-30, 30), Rand(-30, 30), nullptr, nullptr, 0, nullptr, SW_INVALIDATE);
                return "scroll";
            case 8: {
                // Drawing through a DC that is still out shows at once.
                HDC dc = GetDC(h);
                Paint(h, dc);
                std::string d = FirstDifference(CaptureDesktop(), Reference(model_));
                ReleaseDC(h, dc);
                return d.empty() ? "paint while the DC is out" : "while the DC was out: " + d;
            }
            case 9:
                SetScreenSize(Rand(0, 6) == 0 ? 1 : Rand(kScreenW - 100, kScreenW + 100), Rand(kScreenH - 100, kScreenH + 50));
                return "screen size";
            default:
                SetWindowPos(h, 0, Rand(-50, kScreenW), Rand(-50, kScreenH), Rand(0, 300), Rand(0, 200),
                             SWP_NOZORDER | SWP_NOACTIVATE);
                if (!model_[h].mask.empty()) SetRegion(h);
                return "move and resize";
        }
    }

    std::mt19937 rng_{20270101};
    std::map<HWND, Model> model_;
    std::vector<HBRUSH> brushes_;
    HDC screen_ = 0, mem_ = 0;
};

// Both widths of the compositor's pixel kernels.
class RandomComposeTest : public ComposeTest, public ::testing::WithParamInterface<bool> {
protected:
    void TearDown() override {
        winsys::UseWideComposeKernels(true);
        ComposeTest::TearDown();
    }
};

TEST_P(RandomComposeTest, IncrementalComposeEqualsAFullComposeThroughRandomChanges) {
    if (winsys::UseWideComposeKernels(GetParam()) != GetParam()) GTEST_SKIP() << "no wide kernels on this processor";
    std::vector<HWND> wins;
    for (int i = 0; i < 22; ++i) wins.push_back(MakeOne(i));
    Drain();
    ASSERT_EQ(FirstDifference(CaptureDesktop(), Reference(model_)), "");
    for (int step = 0; step < 250; ++step) {
        std::string what = Change(wins);
        if (Rand(0, 2)) Drain();  // with and without the paint messages handled
        std::string diff = FirstDifference(CaptureDesktop(), Reference(model_));
        ASSERT_EQ(diff, "") << "step " << step << ": " << what;
        ASSERT_EQ(what.find("while the DC was out"), std::string::npos) << "step " << step << ": " << what;
    }
}

INSTANTIATE_TEST_SUITE_P(Kernels, RandomComposeTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Wide" : "Narrow"; });

TEST_F(ComposeTest, WhatIsDrawnOnTheScreenDCGoesWithTheNextCompose) {
    HWND w = Make("w", WS_POPUP | WS_VISIBLE, 10, 10, 50, 50, 0, 0, kClasses[1]);
    model_[w].kind = Kind::Opaque;
    Drain();
    ASSERT_EQ(FirstDifference(CaptureDesktop(), Reference(model_)), "");
    HDC dc = GetDC(0);
    RECT r{0, 0, 100, 100};
    HBRUSH br = CreateSolidBrush(RGB(1, 2, 3));
    FillRect(dc, &r, br);
    DeleteObject(br);
    EXPECT_EQ(GetPixel(dc, 20, 20), RGB(1, 2, 3));
    ReleaseDC(0, dc);
    EXPECT_EQ(FirstDifference(CaptureDesktop(), Reference(model_)), "");
}

TEST_F(ComposeTest, BackEndsGetTheChangedRectanglesSinceTheirLastLook) {
    HWND a = Make("a", WS_POPUP | WS_VISIBLE, 10, 10, 50, 40, 0, 0, kClasses[0]);
    HWND b = Make("b", WS_POPUP | WS_VISIBLE, 300, 200, 60, 30, 0, 0, kClasses[1]);
    Drain();
    std::vector<RECT> got;
    int gotW = 0;
    auto show = [&](const uint32_t*, int w, int, const std::vector<RECT>& rects) {
        got = rects;
        gotW = w;
    };
    uint64_t first = PresentDesktop(0, show);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], (RECT{0, 0, kScreenW, kScreenH}));
    EXPECT_EQ(gotW, kScreenW);
    uint64_t now = PresentDesktop(first, show);
    EXPECT_TRUE(got.empty()) << "nothing changed";
    // A move shows where the window was and where it is; a paint only what it drew.
    SetWindowPos(a, 0, 100, 10, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    Drain();
    CaptureDesktop();  // a capture in between composes but takes nothing from the back end
    HDC dc = GetDC(b);
    RECT r{5, 5, 15, 10};
    FillRect(dc, &r, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    ReleaseDC(b, dc);
    now = PresentDesktop(now, show);
    std::vector<RECT> want{RECT{10, 10, 60, 50}, RECT{100, 10, 150, 50}, RECT{300, 200, 360, 230}};
    auto covered = [&](const RECT& w) {
        for (const RECT& g : got)
            if (g.left <= w.left && g.top <= w.top && g.right >= w.right && g.bottom >= w.bottom) return true;
        return false;
    };
    for (const RECT& w : want) EXPECT_TRUE(covered(w)) << w.left << "," << w.top;
    int64_t area = 0;
    for (const RECT& g : got) area += int64_t(g.right - g.left) * (g.bottom - g.top);
    EXPECT_LE(area, 50 * 40 * 2 + 60 * 30) << "no more than what changed";
    // A DC that stays out changes nothing until it draws.
    HDC held = GetDC(a);
    now = PresentDesktop(now, show);
    now = PresentDesktop(now, show);
    EXPECT_TRUE(got.empty());
    FillRect(held, &r, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    now = PresentDesktop(now, show);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], (RECT{100, 10, 150, 50}));
    ReleaseDC(a, held);
    now = PresentDesktop(now, show);
    EXPECT_TRUE(got.empty()) << "what it drew was shown already";
    // A child repainted through WM_PAINT shows its own area.
    HWND kid = Make("kid", WS_CHILD | WS_VISIBLE, 5, 6, 20, 10, b, 0, kClasses[2]);
    Drain();
    now = PresentDesktop(now, show);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        InvalidateRect(kid, nullptr, TRUE);
        UpdateWindow(kid);
        now = PresentDesktop(now, show);
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0], (RECT{305, 206, 325, 216}));
    }
    // A resized screen is shown whole.
    SetScreenSize(kScreenW + 10, kScreenH);
    PresentDesktop(now, show);
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0], (RECT{0, 0, kScreenW + 10, kScreenH}));
}

}  // namespace
