// Business page and dialog bases: the walk over the page's components and its stop at
// the first failure, the menu items the page draws itself, the online-help notices
// and a business page living as a tab of the host's main window.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

#include "Clock.h"
#include "Desktop.h"
#include "Fakes.h"
#include "Forms.h"
#include "HostFrameTest.h"
#include "MainFrame.h"
#include "Menus.h"
#include "ModuleLib.h"
#include "ModuleLibHost.h"
#include "Pictures.h"
#include "StdCtrls.h"
#include "SysUtils.h"
#include "Talvenor.h"
#include "TestKit.h"
#include "Windows.h"
#include "XPQuomar.h"
#include "f_DKDJCustomDlg.h"
#include "f_DKDJCustomForm.h"
#include "f_HostFrame.h"
#include "f_OnlineHelpIntf.h"

namespace {

// Turns each notice into a line of text such as "guide F0301", in order of arrival, so a test
// compares one list to check which calls came, how often and with which code.
class TFakeHelp : public TInterfacedObjectT<IOnlineHelpMgr> {
public:
    std::vector<String> Calls;
    std::function<void()> OnClose;

    void ShowBusinessGuide(const String& FuncCode, String&) override { Calls.push_back("guide " + FuncCode); }
    void ShowFAQ(const String& FuncCode, String&) override { Calls.push_back("faq " + FuncCode); }
    void NotifyFormShow(const String& FuncCode, String&) override { Calls.push_back("show " + FuncCode); }
    void NotifyFormClose(String&) override {
        Calls.push_back("close");
        if (OnClose) OnClose();
    }
};

// A label whose font change fails, once armed.
class TFailingLabel : public TLabel {
public:
    using TLabel::TLabel;
    // Off at first, so the label can be built and given its font like the others; once on, a font
    // change throws before the inherited handler runs.
    bool Armed = false;

protected:
    void CMFontChanged(TMessage& Message) override {
        if (Armed) throw Exception("font refused");
        TLabel::CMFontChanged(Message);
    }
};

// The smallest page with content of its own. The inherited layout is read first, so the caption
// set after it wins; the tab test expects that caption on the tab.
class TDemoPage : public Tfrm_DKDJCustomForm {
public:
    using Tfrm_DKDJCustomForm::Tfrm_DKDJCustomForm;
    TXPQuomaEdit* edtName = nullptr;

protected:
    void ReadLayout() override {
        Tfrm_DKDJCustomForm::ReadLayout();
        SetCaption("演示页");
        edtName = New<TXPQuomaEdit>(this);
        edtName->SetName("edtName");
        edtName->SetBounds(20, 60, 160, 24);
        edtName->SetParent(this);
    }
};

class DKDJBasesTest : public ModuleHostTest {
protected:
    void SetUp() override {
        ModuleHostTest::SetUp();
        Help = IntfPtr<TFakeHelp>(New<TFakeHelp>());
        Host->Factory->AddSingleton(IOnlineHelpMgr::IID, static_cast<IOnlineHelpMgr*>(Help.get()));
    }
    void PrepareHost() override { ModuleLibHost::SetCurFuncCode("F0301"); }
    void BeforeHostGoes() override { Help = nullptr; }

    IntfPtr<TFakeHelp> Help;
};

// ---------------------------------------------------------------------------

TEST_F(DKDJBasesTest, SkinWalkSetsTheBusinessFontAndStopsAtTheFirstFailure) {
    auto* Page = New<Tfrm_DKDJCustomForm>(Application);
    TColor FormColor = Page->GetColor(), BarColor = Page->ModuleToolbar->GetColor();
    auto* Check = New<TXPQuomarCheckBox>(Page);
    auto* Combo = New<TXPQuomarComboBox>(Page);
    auto* ComboEx = New<TXPQuomarComboBoxEx>(Page);
    auto* Button = New<TModalSpeedButton>(Page);
    auto* Label = New<TLabel>(Page);
    auto* Edit = New<TXPQuomaEdit>(Page);
    auto* Popup = New<TPopupMenu>(Page);
    auto* Item = New<TMenuItem>(Page);
    // The walk goes in creation order, so the place of this label decides the outcome: the eight
    // components created above it are handled, the two below it are not.
    auto* Failing = New<TFailingLabel>(Page);
    auto* LateEdit = New<TXPQuomaEdit>(Page);
    auto* LatePopup = New<TPopupMenu>(Page);
    TControl* Fonts[] = {Check, Combo, ComboEx, Button, Label, Edit, Failing, LateEdit};
    // A known font on each, so that a changed name can only come from the walk. This has to happen
    // before the arming, or the failing label would throw here.
    for (TControl* C : Fonts) C->GetFont()->SetName("Arial");
    Failing->Armed = true;

    ModuleLibHost::TSkin Skin;
    Skin.ModuleBackColor = 0x010203;
    Skin.ModuleToolBarColor = 0x040506;
    ModuleLibHost::SetSkin(Skin);
    size_t Skinned = ModuleLibHost::SkinnedForms().size();
    // SendMessage returns after the handler has finished, so the results can be read without
    // pumping. The label's exception must not come out of this call, or the checks would not run.
    SendMessage(Page->GetHandle(), WM_SKINCHANGED, 0, 0);

    for (TControl* C : {static_cast<TControl*>(Check), static_cast<TControl*>(Combo), static_cast<TControl*>(ComboEx),
                        static_cast<TControl*>(Button), static_cast<TControl*>(Label), static_cast<TControl*>(Edit)})
        EXPECT_EQ(C->GetFont()->GetName(), "微软雅黑") << C->ClassName();
    EXPECT_EQ(Button->GetButtonStyle(), 5);
    EXPECT_EQ(Button->GetCursor(), crHandPoint);
    EXPECT_TRUE(Popup->GetOwnerDraw());
    EXPECT_TRUE(Item->OnAdvancedDrawItem.Assigned());
    // The failure ends the walk: what comes after keeps its settings.
    EXPECT_EQ(LateEdit->GetFont()->GetName(), "Arial");
    EXPECT_FALSE(LatePopup->GetOwnerDraw());
    // The host skin is not taken.
    EXPECT_EQ(Page->GetColor(), FormColor);
    EXPECT_EQ(Page->ModuleToolbar->GetColor(), BarColor);
    EXPECT_EQ(ModuleLibHost::SkinnedForms().size(), Skinned);
    Failing->Armed = false;
    Page->Free();
}

// ---------------------------------------------------------------------------

class MenuDrawTest : public DKDJBasesTest {
protected:
    // The base part runs first because the page needs the started module. Both bitmaps have 24
    // bits, so a pixel reads back as exactly the colour drawn.
    void SetUp() override {
        DKDJBasesTest::SetUp();
        Page = New<Tfrm_DKDJCustomForm>(Application);
        Images = New<TImageList>(Page);
        Images->SetWidth(16);
        Images->SetHeight(16);
        auto* Red = New<TBitmap>();
        Red->SetPixelFormat(pf24bit);
        Red->SetSize(16, 16);
        Red->GetCanvas()->GetBrush()->SetColor(clRed);
        Red->GetCanvas()->FillRect(Rect(0, 0, 16, 16));
        Images->Add(Red, nullptr);
        Red->Free();
        Popup = New<TPopupMenu>(Page);
        Item = New<TMenuItem>(Page);
        Popup->GetItems()->Add(Item);
        Bmp = New<TBitmap>();
        Bmp->SetPixelFormat(pf24bit);
        Bmp->SetSize(200, 24);
    }
    // Bmp has no owner and is freed by hand; the image list, popup and item belong to Page and go
    // with it. The base part comes last because it stops the module.
    void TearDown() override {
        Bmp->Free();
        Page->Free();
        DKDJBasesTest::TearDown();
    }
    // Draws the item straight into the bitmap, with no menu open. Fuchsia is in none of the
    // expected results, so a pixel the drawing missed stands out.
    void Draw(TOwnerDrawState State, int Height = 24) {
        Bmp->SetSize(200, Height);
        Bmp->GetCanvas()->GetBrush()->SetColor(clFuchsia);
        Bmp->GetCanvas()->FillRect(Rect(0, 0, 200, Height));
        Page->DrawMenuItem(Item, Bmp->GetCanvas(), Rect(0, 0, 200, Height), State);
    }
    TColor At(int X, int Y) { return Bmp->GetCanvas()->GetPixels(X, Y); }
    // Looks for an exact match, with the right and bottom edges excluded. Text is checked this way
    // because the place of its strokes depends on the font.
    bool AnyIn(TRect R, TColor C) {
        for (int Y = R.top; Y < R.bottom; ++Y)
            for (int X = R.left; X < R.right; ++X)
                if (At(X, Y) == C) return true;
        return false;
    }
    Tfrm_DKDJCustomForm* Page = nullptr;
    TImageList* Images = nullptr;
    TPopupMenu* Popup = nullptr;
    TMenuItem* Item = nullptr;
    TBitmap* Bmp = nullptr;
};

TEST_F(MenuDrawTest, BackgroundGutterAndCaptionColours) {
    Item->SetCaption("导出(&E)");
    // The last case holds the precedence: a grayed item takes no selection colour even when it is
    // selected. Selected alone colours gutter and background alike, so the highlight spans the
    // row.
    struct TCase {
        const char* Name;
        TOwnerDrawState State;
        TColor Back, Gutter, Text;
    } Cases[] = {
        {"normal", {}, clWhite, MenuGutterColor, clBlack},
        {"selected", {odSelected}, MenuSelectedColor, MenuSelectedColor, clBlack},
        {"grayed", {odGrayed}, clWhite, MenuGutterColor, ColorToRGB(clBtnShadow)},
        {"grayed and selected", {odSelected, odGrayed}, clWhite, MenuGutterColor, ColorToRGB(clBtnShadow)},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        Draw(C.State);
        EXPECT_EQ(At(150, 1), C.Back);
        // Column 29 is the gutter's last and 30 the first of the background, which fixes the
        // gutter at 30 pixels wide.
        EXPECT_EQ(At(29, 12), C.Gutter);
        EXPECT_EQ(At(30, 12), C.Back);
        EXPECT_TRUE(AnyIn(Rect(34, 3, 120, 24), C.Text));
        EXPECT_FALSE(AnyIn(Rect(0, 0, 200, 24), clFuchsia));
    }
}

TEST_F(MenuDrawTest, SeparatorIsOnePixelHighAndEndsTwoPixelsShort) {
    Item->SetCaption("-");
    for (int H : {9, 10}) {
        SCOPED_TRACE(H);
        Draw({}, H);
        // Integer halving: height 9 gives M = 4 and a line in row 3, height 10 gives M = 5 and a
        // line in row 4.
        int M = H / 2;
        // Columns 33 and 197 are the first and last of the line; the white neighbours 32 and 198
        // fix its length, the white rows on either side its height.
        EXPECT_EQ(At(33, M - 1), MenuSeparatorColor);
        EXPECT_EQ(At(197, M - 1), MenuSeparatorColor);
        EXPECT_EQ(At(198, M - 1), clWhite);
        EXPECT_EQ(At(32, M - 1), clWhite);
        EXPECT_EQ(At(100, M), clWhite);
        EXPECT_EQ(At(100, M - 2), clWhite);
        EXPECT_EQ(At(10, M - 1), MenuGutterColor);
    }
}

TEST_F(MenuDrawTest, ImageMovesUpAndLeftWhenSelected) {
    Item->SetCaption("打印");
    Item->SetImageIndex(0);
    Popup->SetImages(Images);
    Draw({odSelected});
    EXPECT_EQ(At(2, 2), clRed);
    EXPECT_EQ(At(17, 17), clRed);
    EXPECT_NE(At(18, 18), clRed);
    Draw({});
    // Not selected, the 16 x 16 image covers 3 to 18 in both directions instead of 2 to 17, so (2,
    // 2) shows the gutter again.
    EXPECT_EQ(At(2, 2), MenuGutterColor);
    EXPECT_EQ(At(3, 3), clRed);
    EXPECT_EQ(At(18, 18), clRed);
    Draw({odSelected, odGrayed});
    // A grayed item still shows its image in full colour. The point lies inside the image at
    // either position.
    EXPECT_EQ(At(3, 3), clRed);
}

TEST_F(MenuDrawTest, CheckedItemsDrawAMarkNotALetter) {
    Item->SetCaption("全部");
    Item->SetChecked(true);
    Draw({});
    // A tick through the gutter's middle, not a letter at its top left.
    EXPECT_EQ(At(13, 15), clBlack);
    EXPECT_EQ(At(3, 3), MenuGutterColor);
    Item->SetRadioItem(true);
    Item->SetChecked(true);
    Draw({});
    // The radio mark sits in the middle: a gutter 30 wide and a row 24 high have their centre at
    // (15, 12).
    EXPECT_EQ(At(15, 12), clBlack);
    EXPECT_EQ(At(5, 3), MenuGutterColor);
}

// ---------------------------------------------------------------------------

TEST_F(DKDJBasesTest, CloseNoticeFollowsTheFreeAction) {
    auto* Page = New<Tfrm_DKDJCustomForm>(Application);
    TCloseAction Action = caHide;
    TCloseAction Seen = caNone;
    // Reads Action by reference at the time of the notice. If the notice came before the action
    // was set, Seen would be caHide.
    Help->OnClose = [&] { Seen = Action; };
    Page->FormClose(Page, Action);
    EXPECT_EQ(Action, caFree);
    EXPECT_EQ(Seen, caFree);
    EXPECT_EQ(Help->Calls, std::vector<String>{"close"});
    // The hook refers to locals of this test and must not outlive them.
    Help->OnClose = nullptr;
    Page->Free();
}

TEST_F(DKDJBasesTest, HelpPicturesAskForTheGuideAndTheQuestionsOfThePage) {
    auto* Page = New<Tfrm_DKDJCustomForm>(Application);
    // The page was made under F0301; changing the host's code now shows that the pictures use the
    // code the page kept.
    ModuleLibHost::SetCurFuncCode("OTHER");
    Page->imgYWZY->OnClick(Page->imgYWZY);
    Page->imgCJWT->OnClick(Page->imgCJWT);
    EXPECT_EQ(Help->Calls, (std::vector<String>{"guide F0301", "faq F0301"}));
    EXPECT_FALSE(Page->pnlRight1->GetVisible());
    Page->Free();
}

// The show notice names the function the host serves when the page is shown, not
// the one the page was made for.
TEST_F(DKDJBasesTest, ShowNoticeTakesTheHostsCurrentFunctionCode) {
    auto* Page = New<Tfrm_DKDJCustomForm>(Application);
    ModuleLibHost::SetCurFuncCode("F0999");
    Page->Show();
    EXPECT_EQ(Help->Calls, std::vector<String>{"show F0999"});
    EXPECT_EQ(Page->GetFuncCode(), "F0301");
    Page->Free();
}

TEST_F(DKDJBasesTest, WithoutHelpManagerShowAndCloseGoOn) {
    // Both references go before the page is made, so it finds no manager in the factory. TearDown
    // calls FreeAll once more, which therefore has to work on an emptied factory.
    Help = nullptr;
    Host->Factory->FreeAll();
    auto* Page = New<Tfrm_DKDJCustomForm>(Application);
    Page->Show();
    Page->Close();
    Application->ProcessMessages();
    EXPECT_EQ(Screen->GetFormCount(), 1);  // the main window alone
}

TEST_F(DKDJBasesTest, DemoPageOpensAsATabAndClosesCleanly) {
    Frame->Show();
    auto* Page = New<TDemoPage>(Application);
    ModuleFormShowProc(0, static_cast<TCustomForm*>(Page), "", 0, 0, 0, 1);
    ASSERT_EQ(Frame->GetPageCount(), 1);
    EXPECT_EQ(Frame->GetPage(0), Page);
    EXPECT_EQ(Page->GetParent(), Frame->pnlPages);
    EXPECT_TRUE(Page->GetVisible());
    EXPECT_EQ(Frame->GetTab(0)->GetCaption(), "演示页");
    EXPECT_EQ(Page->GetHostPage(), Frame->GetPageRecord(0));
    EXPECT_EQ(Page->edtName->GetFont()->GetName(), "微软雅黑");
    EXPECT_EQ(Help->Calls, std::vector<String>{"show F0301"});

    Frame->ClosePage(0);
    Application->ProcessMessages();
    EXPECT_EQ(Frame->GetPageCount(), 0);
    EXPECT_EQ(Help->Calls, (std::vector<String>{"show F0301", "close"}));
    int Destroyed = 0;
    // The comparison adds 1 for a match and 0 otherwise; the end of the page must be reported
    // exactly once.
    for (const auto& D : Frame->GetCopyData()) Destroyed += D.Code == CD_PAGEDESTROYED;
    EXPECT_EQ(Destroyed, 1);
    EXPECT_EQ(Screen->GetFormCount(), 1);
}

TEST_F(DKDJBasesTest, BusinessDialogFreesItselfWhenClosed) {
    auto* Dlg = New<Tfrm_DKDJCustomDlg>(Application);
    EXPECT_EQ(Dlg->GetClientWidth(), 769);
    EXPECT_EQ(Dlg->GetClientHeight(), 499);
    EXPECT_EQ(Dlg->pnlDlgClient->GetParent(), Dlg->pnlDlgBackground);
    EXPECT_EQ(Dlg->pnlDlgBackground->GetParent(), Dlg->pnl_client);
    Dlg->Show();
    EXPECT_TRUE(Dlg->GetShadow()->GetRequestedActive());
    // This test has no Free: the close button has to lead to the release, or the count below would
    // be 2.
    Dlg->sbtn_Close->OnClick(Dlg->sbtn_Close);
    Application->ProcessMessages();
    EXPECT_EQ(Screen->GetFormCount(), 1);
}

// Records on which thread OnCreate and OnDestroy run; the destroy record outlives the
// dialog.
template <class TBase>
class TThreadRecordingDlg : public TBase {
public:
    using TBase::TBase;
    std::vector<DWORD> CreateThreads;
    std::vector<DWORD>* DestroyThreads = nullptr;

    // A virtual call made from TBase's own constructor or destructor would not reach these
    // overrides, so an entry in the lists means the event fired while the complete object existed.
    void FormCreate(TObject* Sender) override {
        CreateThreads.push_back(GetCurrentThreadId());
        TBase::FormCreate(Sender);
    }
    void FormDestroy(TObject* Sender) override {
        if (DestroyThreads) DestroyThreads->push_back(GetCurrentThreadId());
        TBase::FormDestroy(Sender);
    }
};

template <class TDlg>
void MadeAndFreedOnAWorker(HWND Wake, std::vector<DWORD>& Created, std::vector<DWORD>& Destroyed, DWORD& Worker) {
    OnWorker(
        [&] {
            Worker = GetCurrentThreadId();
            auto* Dlg = New<TThreadRecordingDlg<TDlg>>(Application);
            // Copied before Free, because this list dies with the dialog.
            Created = Dlg->CreateThreads;
            Dlg->DestroyThreads = &Destroyed;
            Dlg->Free();
        },
        Wake);
}

// The business dialogs keep the old creation order: OnCreate and OnDestroy fire inside
// the construction and the destruction, which run on the host's thread.
TEST_F(DKDJBasesTest, OldCreationOrderFiresCreateAndDestroyOnTheHostThread) {
    struct TCase {
        const char* Name;
        void (*Run)(HWND, std::vector<DWORD>&, std::vector<DWORD>&, DWORD&);
        bool OnHostThread;
    } Cases[] = {
        {"dialog base", &MadeAndFreedOnAWorker<Tfrm_CustomDlgNew>, false},
        {"business dialog", &MadeAndFreedOnAWorker<Tfrm_DKDJCustomDlg>, true},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        std::vector<DWORD> Created, Destroyed;
        DWORD Worker = 0;
        C.Run(Frame->GetHandle(), Created, Destroyed, Worker);
        // The plain dialog base fires on the thread that makes it, the business dialog on the main
        // one. Comparing with a list of one element also checks that each event fires once.
        DWORD Want = C.OnHostThread ? MainThreadID() : Worker;
        EXPECT_EQ(Created, std::vector<DWORD>{Want});
        EXPECT_EQ(Destroyed, std::vector<DWORD>{Want});
    }
    EXPECT_EQ(Screen->GetFormCount(), 1);
}

// A business dialog as the screens build it: controls on the client panel, buttons
// on the bottom bar.
class TSampleDlg : public Tfrm_DKDJCustomDlg {
public:
    using Tfrm_DKDJCustomDlg::Tfrm_DKDJCustomDlg;

protected:
    void ReadLayout() override {
        // The inherited layout has to run first, as it provides the title label, the client panel
        // and the bottom bar used below.
        Tfrm_DKDJCustomDlg::ReadLayout();
        lblSysTitle->SetCaption("新增股息红利所得");
        sbtn_Max->SetVisible(true);
        const char* Captions[] = {"纳税人识别号", "证件类型", "所得金额"};
        for (int I = 0; I < 3; ++I) {
            auto* L = New<TLabel>(this);
            L->SetParent(pnlDlgClient);
            // Rows lie 44 apart: labels at 40, 84 and 128, each edit 4 pixels higher because it is
            // taller.
            L->SetBounds(40, 40 + I * 44, 100, 20);
            L->SetCaption(Captions[I]);
            auto* E = New<TXPQuomaEdit>(this);
            E->SetParent(pnlDlgClient);
            E->SetBounds(150, 36 + I * 44, 260, 26);
        }
        auto* Group = New<TVrelPanel>(this);
        Group->SetParent(pnlDlgClient);
        Group->SetBounds(440, 36, 290, 300);
        Group->SetColor(TColorValue(0xFAF6F3));
        Group->SetCaption("说明");
        const char* Buttons[] = {"保存", "取消"};
        for (int I = 0; I < 2; ++I) {
            auto* B = New<TButton>(this);
            B->SetParent(pnl_bottom);
            B->SetBounds(560 + I * 100, 12, 84, 28);
            B->SetCaption(Buttons[I]);
        }
    }
};

TEST_F(DKDJBasesTest, ScreenshotOfABusinessDialogOverAPage) {
    Clock::UseManual();
    Frame->SetBounds(0, 0, 1024, 700);
    Frame->Show();
    auto* Page = New<TDemoPage>(Application);
    ModuleFormShowProc(0, static_cast<TCustomForm*>(Page), "", 0, 0, 0, 1);
    Application->SetMainForm(Frame);  // the business dialogs centre on it
    auto* Dlg = New<TSampleDlg>(Application);
    Dlg->Show();
    for (int Ms : {20, 200}) {
        Clock::Advance(Ms);
        Application->ProcessMessages();
    }
    DesktopImage Desk = CaptureDesktop();
    SaveSample("dkdj-dialog", CropImage(Desk, Rect(0, 0, 1024, 700)));
    const int L = Dlg->GetLeft(), T = Dlg->GetTop(), R = L + Dlg->GetWidth(), B = T + Dlg->GetHeight();
    // The title bar is blue, the bottom bar its own colour, and the shadow darkens
    // the page just beside the dialog more than further away.
    COLORREF Title = Desk.ColorAt(L + 300, T + 17);
    EXPECT_GT(GetBValue(Title), GetRValue(Title) + 40);
    EXPECT_EQ(Desk.ColorAt(L + 20, B - 20), ColorToRGB(Dlg->pnl_bottom->GetColor()));
    EXPECT_LT(GetGValue(Desk.ColorAt(R + 2, T + 200)), GetGValue(Desk.ColorAt(R + 20, T + 200)));
    EXPECT_EQ(L, (1024 - Dlg->GetWidth()) / 2);
    Dlg->Free();
    Application->ProcessMessages();
    Application->SetMainForm(nullptr);
    Clock::UseReal();
}

}  // namespace
