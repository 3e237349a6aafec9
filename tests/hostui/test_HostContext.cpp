// The host library's answers that the host fills: the application folder above bin/,
// the module's sub-application record, the user's configuration, the hand-over of
// CloseSplash and DoCloseBalloon.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "HostContext.h"
#include "ModuleLib.h"
#include "ModuleLibHost.h"

namespace {

// Checks how FillHostContext turns a library path, a program folder and a user folder into the
// answers that the ModuleLib calls give, and how calls made through that library reach handlers
// set by the host. Everything set through ModuleLibHost is static state shared by the tests, so
// the fixture clears it both before and after each one.
class HostContextTest : public ::testing::Test {
protected:
    void SetUp() override { ModuleLibHost::Reset(); }
    void TearDown() override { ModuleLibHost::Reset(); }
};

TEST_F(HostContextTest, TheApplicationFolderIsTheOneAboveBin) {
    struct Case {
        const char* ExeDir;
        const char* App;
    };
    // Only a last component named bin is cut off, so the tools folder stays whole. The result ends
    // in one slash whether or not the input had one, and "/bin" leaves just the root.
    for (Case C : {Case{"/opt/talvenor/bin", "/opt/talvenor/"}, Case{"/opt/talvenor/bin/", "/opt/talvenor/"},
                   Case{"/opt/talvenor/tools", "/opt/talvenor/tools/"}, Case{"/bin", "/"}}) {
        SCOPED_TRACE(C.ExeDir);
        EXPECT_EQ(AppFolderOf(C.ExeDir), C.App);
    }
}

TEST_F(HostContextTest, TheModuleFindsItsRecordsAndTheUsersConfiguration) {
    std::filesystem::path Dir = std::filesystem::path(::testing::TempDir()) / "hostui-context";
    std::filesystem::create_directories(Dir / "bin");
    std::filesystem::create_directories(Dir / "lib");
    // The temporary stream closes at the end of this statement, so the file is complete before
    // FillHostContext runs. Its lines cover spaces around the equals sign, CRLF endings, a line
    // without an equals sign and an empty value.
    std::ofstream(Dir / "user-config.ini") << "# the user's settings\r\nExportFolder = /home/u/导出\r\nbroken line\r\n"
                                              "Empty=\r\n";
    std::string Lib = (Dir / "lib" / "libTalvenor.so").string();
    FillHostContext(Lib, (Dir / "bin").string(), Dir.string());

    EXPECT_EQ(ModuleLibText([](char* B, int32_t N) { return GetAppPath(B, N); }), Dir.string() + "/");
    const auto* Rec = static_cast<const unsigned char*>(GetSubAppMoudleByPath(Lib.c_str()));
    ASSERT_NE(Rec, nullptr);
    // The code is stored as a length byte followed by its characters, so the text starts one byte
    // after the offset and its length comes from the record, not from a terminator.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Rec + ModuleLibHost::SubAppCodeOffset + 1),
                          Rec[ModuleLibHost::SubAppCodeOffset]),
              HostSubAppCode);
    EXPECT_NE(GetpSubAppInfo(HostSubAppCode), nullptr);
    EXPECT_EQ(ModuleLibText([](char* B, int32_t N) { return GetSubAppPath(HostSubAppCode, B, N); }),
              (Dir / "lib").string() + "/");
    EXPECT_NE(GetUserInfoVO(), nullptr);
    EXPECT_NE(GetCompanyInfoVO(), nullptr);
    auto Config = [](const char* Name) {
        return ModuleLibText([Name](char* B, int32_t N) { return GetUserConfigParam(Name, B, N); });
    };
    EXPECT_EQ(Config("ExportFolder"), "/home/u/导出");
    EXPECT_EQ(Config("Empty"), "");
    // A line without an equals sign gives no parameter. The caller sees the same empty text for
    // it, for an empty value and for a null name.
    EXPECT_EQ(Config("broken line"), "");
    EXPECT_EQ(Config(nullptr), "");
    std::filesystem::remove_all(Dir);
}

TEST_F(HostContextTest, CloseSplashAndDoCloseBalloonReachTheHost) {
    int Splash = 0, Balloon = 0;
    ModuleLibHost::SetCloseSplashHandler([&] { ++Splash; });
    ModuleLibHost::SetCloseBalloonHandler([&] {
        ++Balloon;
        // The exception must not come out of DoCloseBalloon, or the test would end here. The call
        // is still counted.
        throw std::runtime_error("a host failure stays in the host");
    });
    CloseSplash();
    DoCloseBalloon();
    EXPECT_EQ(Splash, 1);
    EXPECT_EQ(Balloon, 1);
    EXPECT_EQ(ModuleLibHost::CloseSplashCount(), 1);
    EXPECT_EQ(ModuleLibHost::CloseBalloonCount(), 1);
}

}  // namespace
