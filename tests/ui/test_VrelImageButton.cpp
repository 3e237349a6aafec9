// The PNG picture buttons: the state-picture table, centring, the three-slice
// stretch, the disabled fade, groups of sticky buttons and clicks through real input.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "TestKit.h"
#include "Clock.h"
#include "FormsImpl.h"
#include "Input.h"
#include "Menus.h"
#include "f_VrelImageButton.h"

using namespace vrel_imagebutton;

namespace {

TPNGObject* MakePng(int W, int H, TColor Color, Byte Alpha = 255) {
    TPNGObject* p = New<TPNGObject>(COLOR_RGBALPHA, Byte(8), W, H);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) p->SetPixel(x, y, Color, Alpha);
    return p;
}

// A palette picture (colour type 3) of 2 x 1 pixels: red opaque, blue with alpha 90,
// written as a PNG file with a stored (uncompressed) deflate stream.
TPNGObject* MakePalettePng() {
    auto crc = [](const std::vector<Byte>& d) {
        uint32_t c = 0xFFFFFFFFu;
        for (Byte b : d) {
            c ^= b;
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1)));
        }
        return ~c;
    };
    auto be32 = [](std::vector<Byte>& o, uint32_t v) {
        for (int s = 24; s >= 0; s -= 8) o.push_back(Byte(v >> s));
    };
    std::vector<Byte> file{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    auto chunk = [&](const char* Type, const std::vector<Byte>& Data) {
        be32(file, uint32_t(Data.size()));
        std::vector<Byte> body(Type, Type + 4);
        body.insert(body.end(), Data.begin(), Data.end());
        file.insert(file.end(), body.begin(), body.end());
        be32(file, crc(body));
    };
    chunk("IHDR", {0, 0, 0, 2, 0, 0, 0, 1, 8, 3, 0, 0, 0});
    chunk("PLTE", {255, 0, 0, 0, 0, 255});
    chunk("tRNS", {255, 90});
    const std::vector<Byte> raw{0, 0, 1};  // filter byte, then the two indices
    uint32_t a = 1, b = 0;
    for (Byte v : raw) {
        a = (a + v) % 65521;
        b = (b + a) % 65521;
    }
    std::vector<Byte> z{0x78, 0x01, 0x01, Byte(raw.size()), 0, Byte(~raw.size()), 0xFF};
    z.insert(z.end(), raw.begin(), raw.end());
    be32(z, (b << 16) | a);
    chunk("IDAT", z);
    chunk("IEND", {});
    TMemoryStream* m = New<TMemoryStream>();
    m->Write(file.data(), Int64(file.size()));
    m->Seek(0, soBeginning);
    TPNGObject* p = New<TPNGObject>();
    p->LoadFromStream(m);
    m->Free();
    return p;
}

class ImageButtonTest : public FormTest {
protected:
    template <class T>
    T* Add(int X, int Y) {
        T* b = New<T>(Form);
        b->SetParent(Form);
        b->SetLeft(X);
        b->SetTop(Y);
        return b;
    }
    // Gives the button the named pictures (each a different colour).
    void Give(TPNGImageButton* B, const std::string& Names) {
        const std::map<char, std::pair<TColor, void (TPNGImageButton::*)(TPNGObject*)>> setters{
            {'I', {clRed, &TPNGImageButton::SetPngImg}},
            {'O', {clGreen, &TPNGImageButton::SetPngOver}},
            {'D', {clBlue, &TPNGImageButton::SetPngDown}},
            {'U', {clYellow, &TPNGImageButton::SetPngUp}}};
        for (char n : Names) {
            TPNGObject* p = MakePng(20, 20, setters.at(n).first);
            (B->*setters.at(n).second)(p);
            p->Free();
        }
    }
    static char Current(TPNGImageButton* B) {
        TPNGObject* c = B->GetCurrentPicture();
        if (!c) return '-';
        if (c == B->GetPngImg()) return 'I';
        if (c == B->GetPngOver()) return 'O';
        if (c == B->GetPngDown()) return 'D';
        if (c == B->GetPngUp()) return 'U';
        if (c == B->GetPngDisabled()) return 'X';
        return '?';
    }
    static void Event(TPNGImageButton* B, char E) {
        switch (E) {
            case 'e': B->Perform(CM_MOUSEENTER, 0, 0); break;
            case 'l': B->Perform(CM_MOUSELEAVE, 0, 0); break;
            case 'p': B->Perform(WM_LBUTTONDOWN, 0, MAKELPARAM(5, 5)); break;
            case 'r': B->Perform(WM_LBUTTONUP, 0, MAKELPARAM(5, 5)); break;
            case 'd': B->SetEnabled(false); break;
            case 'n': B->SetEnabled(true); break;
        }
    }
};

}  // namespace

// Each case: the pictures present, the events (enter, leave, press, release,
// disable, enable) and the current picture after each event.
TEST_F(ImageButtonTest, StateTableWithOnlySomePicturesPresent) {
    struct Case {
        std::string Pictures, Events, Expected;
    } cases[] = {
        {"IODU", "eprl", "ODUI"},
        {"IO", "eprl", "OOII"},   // release skips the current hover picture
        {"IO", "eprle", "OOIIO"}, // and the next enter shows it again
        {"ID", "eprl", "-DII"},   // no hover picture: enter changes nothing
        {"IOD", "epr", "ODO"},    // release without PngUp: PngOver
        {"I", "eprl", "--II"},    // release takes PngImg when nothing is current
        {"IO", "edelprn", "OXXXXXI"},  // disabled: the mouse changes nothing
    };
    for (const Case& c : cases) {
        auto* b = Add<TPNGImageButton>(10, 10);
        Give(b, c.Pictures);
        std::string got;
        for (char e : c.Events) {
            Event(b, e);
            got += Current(b);
        }
        EXPECT_EQ(got, c.Expected) << c.Pictures << " / " << c.Events;
        b->Free();
    }
}

TEST_F(ImageButtonTest, DisabledButtonFiresNoEventsOfItsOwn) {
    auto* b = Add<TPNGImageButton>(10, 10);
    Give(b, "IO");
    int events = 0;
    b->OnMouseEnter = TNotifyEvent([&](TObject*) { ++events; });
    b->OnMouseLeave = TNotifyEvent([&](TObject*) { ++events; });
    b->OnMouseDown = TMouseEvent([&](TObject*, TMouseButton, TShiftState, int, int) { ++events; });
    b->OnMouseUp = TMouseEvent([&](TObject*, TMouseButton, TShiftState, int, int) { ++events; });
    b->SetEnabled(false);
    for (char e : std::string("eprl")) Event(b, e);
    EXPECT_EQ(events, 0);
    b->SetEnabled(true);
    for (char e : std::string("eprl")) Event(b, e);
    EXPECT_EQ(events, 4);
    // Only the left button counts.
    b->Perform(WM_RBUTTONDOWN, 0, MAKELPARAM(5, 5));
    b->Perform(WM_RBUTTONUP, 0, MAKELPARAM(5, 5));
    EXPECT_EQ(events, 4);
}

TEST_F(ImageButtonTest, DisabledFadeIsAThirdOfTheAlpha) {
    auto* b = Add<TPNGImageButton>(10, 10);
    TPNGObject* p = MakePng(4, 2, clRed, 255);
    p->SetPixel(1, 0, clRed, 100);
    p->SetPixel(2, 1, clRed, 2);
    b->SetPngImg(p);
    p->Free();
    b->SetEnabled(false);
    TPNGObject* d = b->GetPngDisabled();
    ASSERT_EQ(d->GetWidth(), 4);
    EXPECT_EQ(d->GetAlpha(0, 0), 85);
    EXPECT_EQ(d->GetAlpha(1, 0), 33);
    EXPECT_EQ(d->GetAlpha(2, 1), 0);
    EXPECT_EQ(d->GetPixel(0, 0), clRed);
    EXPECT_EQ(b->GetPngImg()->GetAlpha(0, 0), 255);  // the normal picture is untouched
}

TEST_F(ImageButtonTest, CentringAndCutting) {
    struct Case {
        int CW, PW, Left, Right;
    } cases[] = {{25, 20, 3, 23}, {24, 20, 2, 22}, {20, 20, 0, 20}, {20, 30, 0, 20}};
    for (const Case& c : cases) {
        TRect r = CentredRect(c.CW, c.CW, c.PW, c.PW);
        EXPECT_EQ(r.left, c.Left) << c.CW << " " << c.PW;
        EXPECT_EQ(r.top, c.Left);
        EXPECT_EQ(r.right, c.Right);
    }
    // Pixels: a picture larger than the control keeps its size and is cut.
    auto* b = Add<TPNGImageButton>(10, 10);
    b->SetAutoSize(false);
    TPNGObject* p = MakePng(30, 30, clBlue);
    for (int y = 0; y < 30; ++y) p->SetPixel(29, y, clRed);  // last column, cut away
    b->SetPngImg(p);
    p->Free();
    b->SetBounds(10, 10, 20, 20);
    Form->Show();
    TBitmap* s = Snapshot();
    EXPECT_EQ(PixelOf(s, 10, 10), clBlue);
    EXPECT_EQ(PixelOf(s, 29, 29), clBlue);  // not squeezed: no red at the right edge
    EXPECT_EQ(PixelOf(s, 30, 30), clWhite);
    s->Free();
}

TEST_F(ImageButtonTest, ThreeSliceRectangles) {
    struct Case {
        int Fixed, Src, Dst;
        bool Sliced;
    } cases[] = {
        {0, 10, 40, false}, {3, 10, 40, true}, {20, 50, 40, false},  // exactly half the target
        {5, 10, 40, false},                                          // bands as large as the picture
        {6, 10, 40, false},                                          // would invert the middle
        {4, 10, 9, true},
    };
    for (const Case& c : cases) {
        TSlices s;
        ASSERT_EQ(ThreeSlices(c.Fixed, c.Src, c.Dst, s), c.Sliced) << c.Fixed << " " << c.Src << " " << c.Dst;
        if (!c.Sliced) continue;
        EXPECT_EQ(s.Src[1], c.Fixed);
        EXPECT_EQ(s.Src[2], c.Src - c.Fixed);
        EXPECT_EQ(s.Dst[2], c.Dst - c.Fixed);
        EXPECT_LE(s.Src[1], s.Src[2]);
        EXPECT_LE(s.Dst[1], s.Dst[2]);
    }
    // Pixels: bands of 3 columns kept, the middle scaled.
    TPNGObject* p = MakePng(10, 6, clGreen);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 3; ++x) {
            p->SetPixel(x, y, x == 0 ? clRed : clBlue);
            p->SetPixel(9 - x, y, x == 0 ? clYellow : clBlue);
        }
    TPNGObject* h = SlicePicture(p, 3, 0, 40, 6);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->GetWidth(), 40);
    EXPECT_EQ(h->GetHeight(), 6);
    EXPECT_EQ(h->GetPixel(0, 2), clRed);
    EXPECT_EQ(h->GetPixel(1, 2), clBlue);
    EXPECT_EQ(h->GetPixel(2, 2), clBlue);
    EXPECT_EQ(h->GetPixel(20, 2), clGreen);
    EXPECT_EQ(h->GetPixel(37, 2), clBlue);
    EXPECT_EQ(h->GetPixel(39, 2), clYellow);
    EXPECT_EQ(h->GetAlpha(20, 2), 255);
    h->Free();
    EXPECT_EQ(SlicePicture(p, 6, 0, 40, 6), nullptr);  // stretched whole instead
    p->Free();
}

TEST_F(ImageButtonTest, StretchedButtonDrawsItsBandsOnScreen) {
    auto* b = Add<TPNGImageButton>(0, 0);
    TPNGObject* p = MakePng(10, 10, clGreen);
    for (int y = 0; y < 10; ++y) p->SetPixel(0, y, clRed);
    b->SetPngImg(p);
    p->Free();
    b->SetAutoSize(false);
    b->SetStretch(true);
    b->SetFixedWidth(2);
    b->SetBounds(0, 0, 100, 20);
    Form->Show();
    TBitmap* s = Snapshot();
    EXPECT_EQ(PixelOf(s, 0, 10), clRed);
    EXPECT_EQ(PixelOf(s, 1, 10), clGreen);  // a kept band: the red column is not widened
    EXPECT_EQ(PixelOf(s, 50, 10), clGreen);
    s->Free();
}

TEST_F(ImageButtonTest, NoPictureShowsADashedFrame) {
    auto* b = Add<TPNGImageButton>(20, 20);
    b->SetAutoSize(false);
    b->SetBounds(20, 20, 30, 30);
    Form->Show();
    TBitmap* s = Snapshot();
    EXPECT_EQ(PixelOf(s, 20, 20), clBlack);
    EXPECT_EQ(PixelOf(s, 35, 35), clWhite);  // clear brush inside
    s->Free();
}

TEST_F(ImageButtonTest, AutoSizeFollowsPngImg) {
    auto* b = Add<TPNGImageButton>(0, 0);
    EXPECT_EQ(b->GetWidth(), 50);
    Give(b, "IO");
    EXPECT_EQ(b->GetWidth(), 20);
    EXPECT_EQ(b->GetHeight(), 20);
    TPNGObject* big = MakePng(30, 10, clBlue);
    b->SetPngOver(big);  // wider pictures widen it, PngImg sets the size
    EXPECT_EQ(b->GetWidth(), 30);
    EXPECT_EQ(b->GetHeight(), 20);
    big->Free();
    TPNGObject* none = New<TPNGObject>();
    b->SetPngImg(none);
    none->Free();
    EXPECT_EQ(b->GetWidth(), 0);
    EXPECT_EQ(b->GetHeight(), 0);
    EXPECT_TRUE(Form->GetDoubleBuffered());
}

TEST_F(ImageButtonTest, GroupReleasesDownAndGivesBackPngImg) {
    TPNGImageButtonEx* b[3];
    for (int i = 0; i < 3; ++i) {
        b[i] = Add<TPNGImageButtonEx>(10 + 30 * i, 10);
        Give(b[i], i == 2 ? "IO" : "IOD");
        b[i]->SetGroupIndex(1);
    }
    Event(b[0], 'p');
    Event(b[0], 'r');
    EXPECT_TRUE(b[0]->GetDown());
    EXPECT_EQ(Current(b[0]), 'D');  // a down button keeps its picture on release
    Event(b[1], 'e');
    Event(b[1], 'p');
    EXPECT_TRUE(b[1]->GetDown());
    EXPECT_FALSE(b[0]->GetDown());
    EXPECT_EQ(Current(b[0]), 'I');
    // Without PngDown the mouse never makes a button down.
    Event(b[2], 'p');
    Event(b[2], 'r');
    EXPECT_FALSE(b[2]->GetDown());
    EXPECT_TRUE(b[1]->GetDown());
    EXPECT_EQ(Current(b[2]), 'O');
    // Down from code releases the others but keeps the picture.
    b[2]->SetDown(true);
    EXPECT_FALSE(b[1]->GetDown());
    EXPECT_EQ(Current(b[1]), 'I');
    EXPECT_EQ(Current(b[2]), 'O');
    // While down and grouped, enter and leave only fire the events.
    int enters = 0;
    b[2]->OnMouseEnter = TNotifyEvent([&](TObject*) { ++enters; });
    Event(b[2], 'l');
    Event(b[2], 'e');
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(Current(b[2]), 'O');
}

TEST_F(ImageButtonTest, OneClickPerClickThroughRealInput) {
    auto* b = Add<TPNGImageButtonEx>(50, 50);
    Give(b, "IOD");
    b->SetCaption("关闭");
    int clicks = 0;
    b->OnClick = TNotifyEvent([&](TObject*) { ++clicks; });
    Form->Show();
    VclApplication()->ProcessMessages();
    TPoint p = b->ClientToScreen(Point(10, 10));
    InjectClick(p.x, p.y);
    VclApplication()->ProcessMessages();
    EXPECT_EQ(clicks, 1);
    b->SetEnabled(false);
    InjectClick(p.x, p.y);
    VclApplication()->ProcessMessages();
    EXPECT_EQ(clicks, 1);
}

TEST_F(ImageButtonTest, StateIndexNeedsAPicture) {
    auto* s = New<TPNGImageState>(Form);
    EXPECT_EQ(s->GetStateIndex(), 1);
    EXPECT_TRUE(s->GetShowHint());
    s->SetParent(Form);
    s->SetBounds(0, 0, 10, 10);  // smaller than the pictures: they grow it to theirs
    TPNGObject* p1 = MakePng(12, 25, clRed);
    TPNGObject* p3 = MakePng(12, 25, clBlue);
    s->SetPngState1(p1);
    s->SetPngState3(p3);
    EXPECT_EQ(s->GetWidth(), 12);
    EXPECT_EQ(s->GetHeight(), 25);
    s->SetStateIndex(2);  // PngState2 is empty
    EXPECT_EQ(s->GetStateIndex(), 1);
    s->SetStateIndex(3);
    EXPECT_EQ(s->GetStateIndex(), 3);
    EXPECT_EQ(s->GetCurrentPicture(), s->GetPngState3());
    s->SetStateIndex(7);
    EXPECT_EQ(s->GetStateIndex(), 1);
    EXPECT_EQ(s->GetCurrentPicture(), s->GetPngState1());
    Form->Show();
    TBitmap* shot = Snapshot();
    EXPECT_EQ(PixelOf(shot, 5, 5), clRed);
    shot->Free();
    p1->Free();
    p3->Free();
}

TEST_F(ImageButtonTest, PalettePictureIsDisabledWithoutTheFade) {
    auto* b = Add<TPNGImageButton>(10, 10);
    TPNGObject* p = MakePalettePng();
    ASSERT_EQ(p->GetHeader().ColorType, COLOR_PALETTE);
    ASSERT_EQ(p->GetAlpha(1, 0), 90);
    b->SetPngImg(p);
    p->Free();
    b->SetEnabled(false);
    TPNGObject* d = b->GetPngDisabled();
    ASSERT_EQ(d->GetWidth(), 2);
    EXPECT_EQ(d->GetHeader().ColorType, COLOR_PALETTE);
    EXPECT_EQ(d->GetAlpha(0, 0), 255);
    EXPECT_EQ(d->GetAlpha(1, 0), 90);
    EXPECT_EQ(d->GetPixel(1, 0), clBlue);
}

TEST_F(ImageButtonTest, TileWinsOverStretch) {
    auto* b = Add<TPNGImageButton>(0, 0);
    TPNGObject* p = MakePng(10, 10, clGreen);
    for (int y = 0; y < 10; ++y) p->SetPixel(0, y, clRed);
    b->SetPngImg(p);
    p->Free();
    b->SetAutoSize(false);
    b->SetBounds(0, 0, 35, 20);
    b->SetStretch(true);
    b->SetTile(true);
    Form->Show();
    TBitmap* s = Snapshot();
    for (int x : {0, 10, 20, 30}) EXPECT_EQ(PixelOf(s, x, 15), clRed) << x;  // the picture repeated, not widened
    for (int x : {1, 9, 11, 34}) EXPECT_EQ(PixelOf(s, x, 15), clGreen) << x;
    s->Free();
    b->SetTile(false);  // stretched alone: one red edge, no repeats
    s = Snapshot();
    EXPECT_EQ(PixelOf(s, 10, 5), clGreen);
    EXPECT_EQ(PixelOf(s, 20, 5), clGreen);
    s->Free();
}

// The arrow at the right edge (5 pixels in) only while enabled with a menu attached;
// the icon centred over the picture, shifted by its offsets.
TEST_F(ImageButtonTest, PopupArrowNeedsAMenuAndAnEnabledButton) {
    auto* b = Add<TPNGImageButton>(0, 0);
    TPNGObject* img = MakePng(30, 20, clBlue);
    b->SetPngImg(img);
    img->Free();
    TPNGObject* arrow = MakePng(4, 4, clRed);
    b->GetPopupArrow()->SetGraphic(arrow);
    arrow->Free();
    TPNGObject* icon = MakePng(2, 2, clYellow);
    b->GetIcon()->SetGraphic(icon);
    icon->Free();
    b->SetIconOffsetX(3);
    b->SetIconOffsetY(-2);
    auto* menu = New<TPopupMenu>(Form);
    Form->Show();
    struct Case {
        bool Menu, Enabled, Arrow;
    } cases[] = {{false, true, false}, {true, true, true}, {true, false, false}, {false, false, false}};
    for (const Case& c : cases) {
        b->SetPopupMenu(c.Menu ? menu : nullptr);
        b->SetEnabled(c.Enabled);
        TBitmap* s = Snapshot();
        // x = 30 - 4 - 5 = 21, y = (20 - 4) / 2 = 8
        EXPECT_EQ(PixelOf(s, 21, 8) == clRed, c.Arrow) << c.Menu << c.Enabled;
        EXPECT_EQ(PixelOf(s, 24, 11) == clRed, c.Arrow) << c.Menu << c.Enabled;
        EXPECT_NE(PixelOf(s, 25, 8), clRed);
        EXPECT_EQ(PixelOf(s, 14 + 3, 9 - 2), clYellow);  // the icon, also when disabled
        EXPECT_EQ(PixelOf(s, 18, 7), clYellow);
        EXPECT_NE(PixelOf(s, 19, 7), clYellow);
        s->Free();
    }
}

namespace {
// A button whose painting fails.
class TFailingPaintButton : public TPNGImageButtonEx {
public:
    using TPNGImageButtonEx::TPNGImageButtonEx;

protected:
    void Paint() override { throw Exception("paint failed"); }
};
}  // namespace

// The hover picture changes and repaints first; the event fires even when painting fails.
TEST_F(ImageButtonTest, EnterAndLeaveEventsFireAfterAFailedRepaint) {
    auto* b = Add<TFailingPaintButton>(10, 10);
    Give(b, "IO");
    int enters = 0, leaves = 0;
    b->OnMouseEnter = TNotifyEvent([&](TObject*) { ++enters; });
    b->OnMouseLeave = TNotifyEvent([&](TObject*) { ++leaves; });
    Form->Show();
    VclApplication()->ProcessMessages();
    // Whether the failure reaches the caller is the paint path's business.
    auto perform = [&](UINT Msg) {
        try {
            b->Perform(Msg, 0, 0);
        } catch (Exception&) {
        }
    };
    perform(CM_MOUSEENTER);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(Current(b), 'O');
    perform(CM_MOUSELEAVE);
    EXPECT_EQ(leaves, 1);
    EXPECT_EQ(Current(b), 'I');
}

// The state picture: a setter sizes the control to the new picture, a disabled
// control shows StateDisabled, enter and leave fire whatever the state, clicks only
// while enabled, and the erase message is answered without painting.
TEST_F(ImageButtonTest, StatePictureSizingDisabledPictureAndEvents) {
    // A new picture only grows the control, whichever state it is for.
    struct Case {
        int W, H;        // the control before
        int PW, PH;      // the new PngState1
        int EW, EH;      // the control after
    };
    const Case Cases[] = {
        {35, 144, 20, 200, 35, 200}, {10, 10, 12, 25, 12, 25}, {50, 50, 12, 25, 50, 50}, {30, 10, 40, 40, 40, 40},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(::testing::Message() << C.W << "x" << C.H << " given " << C.PW << "x" << C.PH);
        auto* c = Add<TPNGImageState>(100, 100);
        c->SetBounds(100, 100, C.W, C.H);
        TPNGObject* pic = MakePng(C.PW, C.PH, clRed);
        c->SetPngState1(pic);
        pic->Free();
        EXPECT_EQ(c->GetWidth(), C.EW);
        EXPECT_EQ(c->GetHeight(), C.EH);
        c->Free();
    }

    auto* s = Add<TPNGImageState>(10, 10);
    s->SetBounds(10, 10, 10, 10);
    TPNGObject* p1 = MakePng(12, 25, clRed);
    TPNGObject* p2 = MakePng(30, 10, clBlue);
    TPNGObject* off = MakePng(30, 10, clYellow);
    s->SetPngState1(p1);
    EXPECT_EQ(s->GetWidth(), 12);
    EXPECT_EQ(s->GetHeight(), 25);
    s->SetPngState2(p2);
    EXPECT_EQ(s->GetWidth(), 30);
    EXPECT_EQ(s->GetHeight(), 25);
    s->SetStateDisabled(off);  // grows only: nothing to grow
    EXPECT_EQ(s->GetWidth(), 30);
    EXPECT_EQ(s->GetHeight(), 25);
    p1->Free();
    p2->Free();
    off->Free();

    int enters = 0, leaves = 0, clicks = 0;
    s->OnMouseEnter = TNotifyEvent([&](TObject*) { ++enters; });
    s->OnMouseLeave = TNotifyEvent([&](TObject*) { ++leaves; });
    s->OnClick = TNotifyEvent([&](TObject*) { ++clicks; });
    Form->Show();
    VclApplication()->ProcessMessages();
    TBitmap* shot = Snapshot();
    EXPECT_EQ(PixelOf(shot, 25, 15), clRed);  // PngState1, centred in the 30 columns
    EXPECT_EQ(PixelOf(shot, 15, 15), clWhite);
    shot->Free();

    s->SetEnabled(false);
    shot = Snapshot();
    EXPECT_EQ(PixelOf(shot, 15, 20), clYellow);  // centred in the 25 rows: rows 8..17
    EXPECT_EQ(PixelOf(shot, 35, 20), clYellow);
    shot->Free();
    s->Perform(CM_MOUSEENTER, 0, 0);
    s->Perform(CM_MOUSELEAVE, 0, 0);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(leaves, 1);
    TPoint p = s->ClientToScreen(Point(5, 5));
    InjectClick(p.x, p.y);
    VclApplication()->ProcessMessages();
    EXPECT_EQ(clicks, 0);
    s->SetEnabled(true);
    Clock::Advance(2000);  // not a double click
    InjectClick(p.x, p.y);
    VclApplication()->ProcessMessages();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(s->Perform(WM_ERASEBKGND, 0, 0), 1);
}

// Where the caption's ink lies: 2 pixels in for left, 2 pixels from the right edge for
// right, centred otherwise, moved by the offsets; a disabled caption is grey.
TEST_F(ImageButtonTest, CaptionPlacementAndDisabledColour) {
    struct Case {
        TAlignment Align;
        int OffsetX, OffsetY;
    } cases[] = {{taLeftJustify, 0, 0}, {taRightJustify, 0, 0}, {taCenter, 0, 0}, {taCenter, 10, -4}};
    Form->Show();
    for (const Case& c : cases) {
        auto* b = Add<TPNGImageButtonEx>(0, 0);
        TPNGObject* p = MakePng(120, 40, clBlue);
        b->SetPngImg(p);
        p->Free();
        b->GetFont()->SetName("Tahoma");
        b->GetFont()->SetHeight(-14);
        b->GetFont()->SetColor(clWhite);
        b->SetAlignment(c.Align);
        b->SetCaptionOffsetX(c.OffsetX);
        b->SetCaptionOffsetY(c.OffsetY);
        b->SetCaption("Close");
        TBitmap* m = New<TBitmap>();
        m->GetCanvas()->SetFont(b->GetFont());
        TSize ext = m->GetCanvas()->TextExtent("Close");
        m->Free();
        int x = c.Align == taLeftJustify ? 2 : c.Align == taRightJustify ? 120 - ext.cx - 2 : (120 - ext.cx) / 2;
        int y = (40 - ext.cy) / 2;
        x += c.OffsetX;
        y += c.OffsetY;
        TBitmap* s = Snapshot();
        int minX = 1000, maxX = -1, minY = 1000, maxY = -1;
        for (int yy = 0; yy < 40; ++yy)
            for (int xx = 0; xx < 120; ++xx)
                if (PixelOf(s, xx, yy) != clBlue) {
                    minX = std::min(minX, xx), maxX = std::max(maxX, xx);
                    minY = std::min(minY, yy), maxY = std::max(maxY, yy);
                }
        s->Free();
        SCOPED_TRACE(testing::Message() << "align " << c.Align << " offset " << c.OffsetX);
        ASSERT_GE(maxX, 0);
        EXPECT_GE(minX, x);
        EXPECT_LE(minX, x + 3);
        EXPECT_LE(maxX, x + ext.cx);
        EXPECT_GE(maxX, x + ext.cx - 4);
        EXPECT_GE(minY, y);
        EXPECT_LE(maxY, y + ext.cy);
        b->Free();
    }

    auto* b = Add<TPNGImageButtonEx>(0, 0);
    TPNGObject* p = MakePng(120, 40, clBlue);
    b->SetPngImg(p);
    p->Free();
    b->GetFont()->SetHeight(-14);
    b->GetFont()->SetColor(clWhite);
    b->SetCaption("Close");
    b->SetEnabled(false);
    TBitmap* s = Snapshot();
    // The darkest pixel of the caption row range is the grey of the text.
    const TColor grey = ColorToRGB(clGrayText);
    bool seen = false;
    for (int yy = 0; yy < 40 && !seen; ++yy)
        for (int xx = 0; xx < 120 && !seen; ++xx) seen = PixelOf(s, xx, yy) == grey;
    EXPECT_TRUE(seen);
    s->Free();
    b->SetEnabled(true);
    s = Snapshot();
    bool white = false;
    for (int yy = 0; yy < 40 && !white; ++yy)
        for (int xx = 0; xx < 120 && !white; ++xx) white = PixelOf(s, xx, yy) == clWhite;
    EXPECT_TRUE(white);  // the font's own colour again once enabled
    s->Free();
}

// At design time a dashed frame is drawn over the picture, so the control can be found.
TEST_F(ImageButtonTest, DesignTimeFrameOverThePicture) {
    auto* b = Add<TPNGImageButton>(10, 10);
    Give(b, "I");
    auto* s = Add<TPNGImageState>(50, 10);
    s->SetBounds(50, 10, 10, 10);
    TPNGObject* p = MakePng(20, 20, clBlue);
    s->SetPngState1(p);
    p->Free();
    Form->Show();
    TBitmap* shot = Snapshot();
    EXPECT_EQ(PixelOf(shot, 10, 10), clRed);
    EXPECT_EQ(PixelOf(shot, 50, 10), clBlue);
    shot->Free();
    b->SetDesigning(true);
    s->SetDesigning(true);
    shot = Snapshot();
    EXPECT_EQ(PixelOf(shot, 10, 10), clBlack);
    EXPECT_EQ(PixelOf(shot, 20, 20), clRed);
    EXPECT_EQ(PixelOf(shot, 50, 10), clBlack);
    EXPECT_EQ(PixelOf(shot, 60, 20), clBlue);
    shot->Free();
}

// Negative bands are stored as 0; the focus control is only kept, and forgotten
// when it is freed.
TEST_F(ImageButtonTest, BandsAndFocusControlSettings) {
    auto* b = Add<TPNGImageButtonEx>(10, 10);
    auto* s = Add<TPNGImageState>(50, 10);
    for (TPNGPictureControl* c : {static_cast<TPNGPictureControl*>(b), static_cast<TPNGPictureControl*>(s)}) {
        c->SetFixedHeight(-3);
        c->SetFixedWidth(-1);
        EXPECT_EQ(c->GetFixedHeight(), 0);
        EXPECT_EQ(c->GetFixedWidth(), 0);
        c->SetFixedWidth(4);
        EXPECT_EQ(c->GetFixedWidth(), 4);
        auto* target = New<TWinControl>(Form);
        target->SetParent(Form);
        c->SetFocusControl(target);
        EXPECT_EQ(c->GetFocusControl(), target);
        target->Free();
        EXPECT_EQ(c->GetFocusControl(), nullptr);
    }
    EXPECT_FALSE(b->GetShowHint());
    EXPECT_EQ(b->GetAlignment(), taCenter);
    EXPECT_EQ(b->GetGroupIndex(), 0);
    EXPECT_FALSE(b->GetDown());
    EXPECT_TRUE(b->GetAutoSize());
}

// Every state picture's change is reported; the icon's only repaints. A state picture
// that loses its image drops the current picture, whichever it was.
TEST_F(ImageButtonTest, PictureChangesAreReported) {
    auto* b = Add<TPNGImageButton>(10, 10);
    int changes = 0;
    b->OnPictureChange = TNotifyEvent([&](TObject*) { ++changes; });
    Give(b, "IODU");
    EXPECT_EQ(changes, 4);
    TPNGObject* icon = MakePng(2, 2, clYellow);
    b->GetIcon()->SetGraphic(icon);
    b->GetPopupArrow()->SetGraphic(icon);
    EXPECT_EQ(changes, 4);
    icon->Free();
    Event(b, 'e');
    ASSERT_EQ(Current(b), 'O');
    TPNGObject* none = New<TPNGObject>();
    b->SetPngOver(none);
    EXPECT_EQ(changes, 5);
    EXPECT_EQ(Current(b), '-');

    auto* s = Add<TPNGImageState>(50, 10);
    int stateChanges = 0;
    s->OnPictureChange = TNotifyEvent([&](TObject*) { ++stateChanges; });
    TPNGObject* p = MakePng(8, 8, clRed);
    s->SetPngState1(p);
    s->SetPngState2(p);
    p->Free();
    s->SetStateIndex(2);
    ASSERT_EQ(s->GetCurrentPicture(), s->GetPngState2());
    s->SetPngState3(none);  // not the current one, and still it is dropped
    EXPECT_EQ(s->GetCurrentPicture(), nullptr);
    EXPECT_EQ(stateChanges, 3);
    none->Free();
}

// Vertically first, then horizontally: the corner blocks keep their size.
TEST_F(ImageButtonTest, ThreeSliceBothWays) {
    TPNGObject* p = MakePng(10, 10, clGreen);
    for (int i = 0; i < 10; ++i) {
        p->SetPixel(i, 0, clRed);    // top band row
        p->SetPixel(i, 9, clBlue);   // bottom band row
    }
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) p->SetPixel(x, y, clYellow);  // top-left corner block
    TPNGObject* v = SlicePicture(p, 0, 2, 10, 30);
    ASSERT_NE(v, nullptr);
    EXPECT_EQ(v->GetWidth(), 10);
    EXPECT_EQ(v->GetHeight(), 30);
    EXPECT_EQ(v->GetPixel(5, 0), clRed);
    EXPECT_EQ(v->GetPixel(5, 1), clGreen);
    EXPECT_EQ(v->GetPixel(5, 15), clGreen);
    EXPECT_EQ(v->GetPixel(5, 29), clBlue);
    v->Free();
    TPNGObject* both = SlicePicture(p, 2, 2, 40, 30);
    ASSERT_NE(both, nullptr);
    EXPECT_EQ(both->GetWidth(), 40);
    EXPECT_EQ(both->GetHeight(), 30);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(both->GetPixel(x, y), clYellow) << x << "," << y;
    EXPECT_EQ(both->GetPixel(2, 1), clGreen);
    EXPECT_EQ(both->GetPixel(1, 2), clGreen);
    EXPECT_EQ(both->GetPixel(20, 0), clRed);
    EXPECT_EQ(both->GetPixel(20, 29), clBlue);
    both->Free();
    p->Free();
}
