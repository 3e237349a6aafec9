// Dialog base: the skin picture path rule, maximising to the work area and
// back, the drag command only in the normal state, and the shadow's life with
// the dialog.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <thread>

#include "Forms.h"
#include "HostFrameTest.h"
#include "MainFrame.h"
#include "ModuleLibHost.h"
#include "Pictures.h"
#include "SysUtils.h"
#include "TestKit.h"
#include "Windows.h"
#include "f_CustomDlgNew.h"
#include "f_HostFrame.h"

namespace {

namespace fs = std::filesystem;

// Records the system commands the dialog sends itself instead of running them.
class TRecordingDlg : public Tfrm_CustomDlgNew {
public:
    using Tfrm_CustomDlgNew::Tfrm_CustomDlgNew;
    std::vector<WPARAM> SysCommands;

protected:
    void WndProc(TMessage& Message) override {
        if (Message.Msg == WM_SYSCOMMAND) {
            SysCommands.push_back(Message.WParam);
            return;
        }
        Tfrm_CustomDlgNew::WndProc(Message);
    }
};

// Hears when a component goes.
class TWatch : public TComponent {
public:
    using TComponent::TComponent;
    std::vector<TComponent*> Removed;

protected:
    void Notification(TComponent* AComponent, TOperation Operation) override {
        TComponent::Notification(AComponent, Operation);
        if (Operation == opRemove) Removed.push_back(AComponent);
    }
};

void WritePng(const fs::path& Path, int W, int H) {
    TRasterImage Img;
    Img.Width = W;
    Img.Height = H;
    Img.HasAlpha = true;
    Img.Pixels.assign(static_cast<size_t>(W) * H * 4, 0x80);
    EncodePngFile(Img, Path.string());
}

class CustomDlgTest : public HostFrameTest {
protected:
    void PrepareHost() override {
        Dir = fs::path(ScratchDir("dlg"));
        fs::create_directories(Dir / "skin");
        ModuleLibHost::SetAppPath((Dir / "").string());
    }
    void TearDown() override {
        HostFrameTest::TearDown();
        std::error_code Ec;
        fs::remove_all(Dir, Ec);
    }
    fs::path Dir;
};

TEST_F(CustomDlgTest, SkinPicturePathRule) {
    WritePng(Dir / "skin" / "title.png", 5, 35);
    WritePng(Dir / "skin" / "logo.png", 12, 12);
    WritePng(Dir / "abs-title.png", 7, 35);
    WritePng(Dir / "abs-logo.png", 14, 14);
    std::error_code Ec;
    fs::remove(Dir / "not-a-picture.png", Ec);
    {
        FILE* F = std::fopen((Dir / "not-a-picture.png").c_str(), "wb");
        std::fputs("no picture", F);
        std::fclose(F);
    }
    struct TCase {
        const char* Name;
        std::string Back, Logo;
        int BackWidth, LogoWidth;  // what the title bar and the logo show afterwards
        int AppPathAsked;          // by the skin step, beside the context's one call
    } Cases[] = {
        {"built-in", "", "", DlgPictures::TitleBackgroundWidth, 16, 0},
        {"relative", "skin/title.png", "skin/logo.png", 5, 12, 2},
        {"absolute", (Dir / "abs-title.png").string(), (Dir / "abs-logo.png").string(), 7, 14, 0},
        {"absolute and built-in", (Dir / "abs-title.png").string(), "", 7, 16, 0},
        {"missing", "skin/none.png", (Dir / "none.png").string(), DlgPictures::TitleBackgroundWidth, 16, 2},
        // The failed load ends the guarded picture step before the logo.
        {"no picture", "not-a-picture.png", "not-a-picture.png", DlgPictures::TitleBackgroundWidth, 16, 1},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        ModuleLibHost::TSkin Skin;
        Skin.TitleBarBackImg = C.Back;
        Skin.TitleBarLogImg = C.Logo;
        Skin.TitleBarBackImgStretch = true;
        Skin.TitleFontColor = 0x00FFEE;
        Skin.BottomBarColor = 0x123456;
        ModuleLibHost::SetSkin(Skin);
        ModuleLibHost::RecordCalls(true);
        auto* Dlg = New<Tfrm_CustomDlgNew>(Application);
        auto Calls = ModuleLibHost::Calls();
        ModuleLibHost::RecordCalls(false);
        EXPECT_EQ(std::count(Calls.begin(), Calls.end(), "GetAppPath"), 1 + C.AppPathAsked);
        EXPECT_EQ(Dlg->pnl_Titile->GetBackgroundPicture()->GetGraphic()->GetWidth(), C.BackWidth);
        EXPECT_EQ(Dlg->btn_SysTitile->GetPngImg()->GetWidth(), C.LogoWidth);
        // The steps after the pictures run whatever the pictures did.
        EXPECT_EQ(Dlg->lblSysTitle->GetFont()->GetColor(), 0x00FFEE);
        EXPECT_EQ(Dlg->pnl_bottom->GetColor(), 0x123456);
        Dlg->Free();
    }
}

TEST_F(CustomDlgTest, CreationLoadsTheContextThenAsksTheSkinInItsOrder) {
    WritePng(Dir / "abs-logo.png", 14, 14);
    ModuleLibHost::TSkin Skin;
    Skin.TitleBarBackImg = "skin/title.png";                // relative: the folder is asked for
    Skin.TitleBarLogImg = (Dir / "abs-logo.png").string();  // exists: nothing asked
    ModuleLibHost::SetSkin(Skin);
    ModuleLibHost::RecordCalls(true);
    auto* Dlg = New<Tfrm_CustomDlgNew>(Application);
    auto Calls = ModuleLibHost::Calls();
    ModuleLibHost::RecordCalls(false);
    auto Skinning = std::find(Calls.begin(), Calls.end(), "giSysFontCharSet");
    ASSERT_NE(Skinning, Calls.end());
    std::vector<std::string> Context(Calls.begin(), Skinning);
    ASSERT_GE(Context.size(), 3u);
    EXPECT_EQ(Context[0], "GetAppHandle");
    EXPECT_EQ(Context[1], "GetMainFrameHandle");
    EXPECT_EQ(Context[2], "GetAppPath");
    EXPECT_EQ(std::count(Context.begin(), Context.end(), "GetAppPath"), 1);
    EXPECT_EQ(Context.back(), "gsSysSkinScheme");
    const std::vector<std::string> SkinStep{"giSysFontCharSet",
                                            "giSysFontSize",
                                            "gclSysFontColor",
                                            "gclModuleBackColor",
                                            "gclFormTitleBarBackImgStretch",
                                            "gclFormTitleBarBackImg",
                                            "GetAppPath",
                                            "gclFormTitleBarLogImg",
                                            "gclFormTitleFontColor",
                                            "gclFormBottomBarColor",
                                            "SetSkinSchemeCtrls"};
    EXPECT_EQ(std::vector<std::string>(Skinning, Calls.end()), SkinStep);
    Dlg->Free();
}

TEST_F(CustomDlgTest, SkinChangedReappliesAllSteps) {
    auto* Dlg = New<Tfrm_CustomDlgNew>(Application);
    Dlg->HandleNeeded();
    EXPECT_TRUE(Dlg->pnl_Titile->GetBackgroundOptions().Contains(poStretch) == false);
    WritePng(Dir / "t.png", 6, 35);
    ModuleLibHost::TSkin Skin;
    Skin.ModuleBackColor = 0x112233;
    Skin.SysFontColor = 0x0000FF;
    Skin.FontSize = 12;
    Skin.TitleBarBackImg = "t.png";
    Skin.TitleBarBackImgStretch = true;
    Skin.TitleFontColor = 0x445566;
    Skin.BottomBarColor = 0x778899;
    ModuleLibHost::SetSkin(Skin);
    size_t Skinned = ModuleLibHost::SkinnedForms().size();
    Frame->SkinChanged();
    EXPECT_EQ(Dlg->GetColor(), 0x112233);
    EXPECT_EQ(Dlg->GetFont()->GetColor(), 0x0000FF);
    EXPECT_EQ(Dlg->GetFont()->GetSize(), 12);
    EXPECT_TRUE(Dlg->pnl_Titile->GetBackgroundOptions().Contains(poStretch));
    EXPECT_EQ(Dlg->pnl_Titile->GetBackgroundPicture()->GetGraphic()->GetWidth(), 6);
    EXPECT_EQ(Dlg->lblSysTitle->GetFont()->GetColor(), 0x445566);
    EXPECT_EQ(Dlg->pnl_bottom->GetColor(), 0x778899);
    EXPECT_EQ(ModuleLibHost::SkinnedForms().size(), Skinned + 1);
    Dlg->Free();
}

TEST_F(CustomDlgTest, MaximiseCoversTheWorkAreaAndRestores) {
    TRect OldWork = Screen->GetWorkAreaRect();
    RECT Work{10, 20, 1010, 720};
    SetWorkArea(Work);
    for (bool Shown : {false, true}) {
        SCOPED_TRACE(Shown ? "shown" : "hidden");
        auto* Dlg = New<Tfrm_CustomDlgNew>(Application);
        Dlg->HandleNeeded();
        if (Shown) Dlg->Show();

        // Both buttons hidden: a double click on the title does nothing.
        Dlg->sbtn_MaxClick(Dlg->lblSysTitle);
        EXPECT_EQ(Dlg->GetWindowState(), wsNormal);

        Dlg->sbtn_Max->SetVisible(true);
        Dlg->sbtn_MaxClick(Dlg->pnl_Titile);
        EXPECT_EQ(Dlg->GetWindowState(), wsMaximized);
        EXPECT_EQ(Dlg->GetBoundsRect(), TRect(10, 20, 1010, 720));
        EXPECT_FALSE(Dlg->sbtn_Max->GetVisible());
        EXPECT_TRUE(Dlg->sbtn_restore->GetVisible());

        Dlg->sbtn_MaxClick(Dlg->sbtn_restore);
        EXPECT_EQ(Dlg->GetWindowState(), wsNormal);
        EXPECT_TRUE(Dlg->sbtn_Max->GetVisible());
        EXPECT_FALSE(Dlg->sbtn_restore->GetVisible());
        Dlg->Free();
    }
    SetWorkArea(RECT{OldWork.left, OldWork.top, OldWork.right, OldWork.bottom});
}

TEST_F(CustomDlgTest, TitleDragOnlyInTheNormalState) {
    auto* Dlg = New<TRecordingDlg>(Application);
    Dlg->HandleNeeded();
    Dlg->pnl_TitileMouseDown(Dlg->pnl_Titile, mbLeft, TShiftState{}, 5, 5);
    EXPECT_EQ(Dlg->SysCommands, std::vector<WPARAM>{0xF017});
    Dlg->sbtn_Max->SetVisible(true);
    Dlg->sbtn_MaxClick(Dlg->sbtn_Max);
    ASSERT_EQ(Dlg->GetWindowState(), wsMaximized);
    Dlg->pnl_TitileMouseDown(Dlg->lblSysTitle, mbRight, TShiftState{}, 5, 5);
    EXPECT_EQ(Dlg->SysCommands.size(), 1u);
    Dlg->Free();
}

TEST_F(CustomDlgTest, ShadowIsAttachedActivatedOnShowAndFreedWithTheDialog) {
    auto* Watch = New<TWatch>(nullptr);
    auto* Dlg = New<Tfrm_CustomDlgNew>(Application);
    TFormShadow* Shadow = Dlg->GetShadow();
    ASSERT_NE(Shadow, nullptr);
    EXPECT_EQ(Shadow->GetOwnerForm(), Dlg);
    EXPECT_FALSE(Shadow->GetRequestedActive());
    Shadow->FreeNotification(Watch);
    Dlg->Show();
    EXPECT_TRUE(Shadow->GetRequestedActive());
    Dlg->Free();
    EXPECT_EQ(Watch->Removed, std::vector<TComponent*>{Shadow});
    Watch->Free();
}

TEST_F(CustomDlgTest, F1ReachesTheHostOnlyFromTheFormItself) {
    auto* Dlg = New<Tfrm_CustomDlgNew>(Application);
    Word Key = VK_F1;
    Dlg->FormKeyDown(Dlg, Key, TShiftState{});
    EXPECT_EQ(Frame->GetHelpCount(), 1);
    // Key preview is off: a key on a child stays with the child.
    EXPECT_FALSE(Dlg->GetKeyPreview());
    Dlg->Free();
}

TEST_F(CustomDlgTest, WorkerThreadWithoutMainWindowGetsNoDialog) {
    FreeAndNil(Frame);
    bool Raised = false;
    std::thread Worker([&] {
        try {
            New<Tfrm_CustomDlgNew>(Application);
        } catch (EInvalidOperation&) {
            Raised = true;
        }
    });
    Worker.join();
    EXPECT_TRUE(Raised);
}

// A dialog made while the host was there, asked to show and to go from another thread
// once it is gone: nothing is shown, and the dialog is kept rather than released with
// its windows still alive.
TEST_F(CustomDlgTest, WorkerThreadWithoutMainWindowCannotShowOrFreeTheDialog) {
    auto* Dlg = New<Tfrm_CustomDlgNew>(Application);
    Dlg->HandleNeeded();
    FreeAndNil(Frame);
    TModalResult Result = mrNone;
    bool Raised = false;
    std::thread Worker([&] {
        Result = Dlg->ShowModal();
        try {
            Dlg->Free();
        } catch (EInvalidOperation&) {
            Raised = true;
        }
    });
    Worker.join();
    EXPECT_EQ(Result, -1);
    EXPECT_FALSE(Dlg->GetVisible());
    EXPECT_TRUE(Raised);
    EXPECT_TRUE(Dlg->HandleAllocated());
    Dlg->Free();
    EXPECT_EQ(Screen->GetFormCount(), 0);
}

}  // namespace
