// Helpers: quoted formats, the lenient date conversion, files, result display and the
// "please choose" list.
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

#include "Classes.h"
#include "DateTime.h"
#include "ModuleFixture.h"
#include "SysUtils.h"
#include "f_ModuleUtils.h"
#include "TestKit.h"
#include "f_UIIntf.h"

using namespace fakes;

namespace {

// The last argument names the placeholder. It is matched in either case and its value goes in
// between single quotes, while %d and %s keep their plain meaning. With an empty placeholder only
// the plain formatting is left, so "%s-%d" gives x-2.
TEST(FormatQuoted, PlaceholderInEitherCaseBecomesAQuotedString) {
    EXPECT_EQ(FormatQuoted("确认要删除这%d条信息？", {3}, "%q"), "确认要删除这3条信息？");
    EXPECT_EQ(FormatQuoted("删除%q吗？", {"甲公司"}, "%q"), "删除'甲公司'吗？");
    EXPECT_EQ(FormatQuoted("%Q与%q", {"A", "B"}, "%q"), "'A'与'B'");
    EXPECT_EQ(FormatQuoted("%s-%d", {"x", 2}, ""), "x-2");
}

TEST(PleaseSelectList, PutsTheChoosePromptFirst) {
    // A text of nothing but blanks counts as empty: the prompt then stands alone, with no line
    // break after it that would add an empty item.
    EXPECT_EQ(PleaseSelectList("   "), "－请选择－");
    EXPECT_EQ(PleaseSelectList(""), "－请选择－");
    EXPECT_EQ(PleaseSelectList("A\r\nB"), "－请选择－\r\nA\r\nB");
    String Out = "stale";
    // The overload with an out parameter replaces the old content instead of adding to it. A text
    // that is not wholly blank keeps its outer spaces, so " A " comes through untrimmed.
    PleaseSelectList(" A ", Out);
    EXPECT_EQ(Out, "－请选择－\r\n A ");
}

struct TDateCase {
    const char* Text;
    Word Y, M, D, H, N;
};

TEST_F(HostTest, StrToDateTimeExReadsLenientDateTexts) {
    const TDateCase Cases[] = {
        {"20240105", 2024, 1, 5, 0, 0},
        {"2024年1月5日", 2024, 1, 5, 0, 0},
        {"2024.1.5", 2024, 1, 5, 0, 0},
        {"2024/1/5", 2024, 1, 5, 0, 0},
        {" 2024-1-5 ", 2024, 1, 5, 0, 0},
        {"2024年12月31日 10:30:00", 2024, 12, 31, 10, 30},
    };
    for (const auto& C : Cases) {
        // A TDateTime counts days, and a day has 1440 minutes: 10:30 is 630 / 1440 = 0.4375 of a
        // day. The cases have no field for seconds, so their texts must have none or zero.
        TDateTime Expected = EncodeDate(C.Y, C.M, C.D) + (C.H * 60 + C.N) / 1440.0;
        TDateTime Got = 0;
        ASSERT_NO_THROW(Got = StrToDateTimeEx(C.Text)) << C.Text;
        EXPECT_NEAR(Got, Expected, 1e-9) << C.Text;
        // StrToDateEx is held to the same value, time included: the 10:30 of the last case must
        // survive here too.
        EXPECT_NEAR(StrToDateEx(C.Text), Expected, 1e-9) << C.Text;
    }
    // A text that can be read leaves no log entry; only the failing path below logs.
    EXPECT_TRUE(DebugCalls().empty());
}

TEST_F(HostTest, StrToDateTimeExLogsTheCleanedTextAndRaisesWhenNothingReadsIt) {
    // The log message ends with the short date format in force, so it is read at run time and the
    // expected text holds under other locale settings.
    const String Short = GetLocaleFormatSettings().ShortDateFormat;
    // The second member is the text as it looks after cleaning, which is what the log shows.
    // Characters that belong to no date vanish, so "明天" is logged exactly like an empty input.
    const std::pair<const char*, String> Cases[] = {
        // The third dash goes: the last two groups make one day number.
        {"2024-01-05-10", "2024-01-0510"},
        {"", ""},
        {"明天", ""},
    };
    for (const auto& [Text, Cleaned] : Cases) {
        // The calls pile up across the loop. Without the clearing, the comparison with a
        // one-element vector would fail from the second case on.
        DebugCalls().clear();
        EXPECT_THROW(StrToDateTimeEx(Text), EConvertError) << Text;
        EXPECT_EQ(DebugCalls(), std::vector<String>{"LogError " + Cleaned + "转为日期失败，当前日期格式：" + Short})
            << Text;
    }
}

// The test's files go to a scratch folder of the build tree.
struct TempDir : ScratchFolder {
    TempDir() : ScratchFolder("module") {}
};

TEST(Files, SaveAndLoadKeepTheTextExactly) {
    TempDir Dir;
    String File = Dir.Path + "/报告.txt";
    // The length is given because the text holds a NUL, where a plain C string would end. It
    // counts bytes: a, NUL, b, CR and LF make 5, and the two Chinese characters take 3 each in
    // UTF-8, so 11.
    String Content("a\0b\r\n中文", 11);
    SaveStringToFile(Content, File);
    EXPECT_EQ(LoadStringFromFile(File), Content);
    SaveStringToFile("", File);  // replaces
    // An empty file loads as an empty text, whereas a missing one raises: callers can tell the two
    // apart.
    EXPECT_EQ(LoadStringFromFile(File), "");
    EXPECT_THROW(LoadStringFromFile(Dir.Path + "/missing.txt"), EFOpenError);
    // Saving does not create missing folders; the path up to the file name must exist.
    EXPECT_THROW(SaveStringToFile("x", Dir.Path + "/no/such/dir/f.txt"), EFCreateError);
}

namespace {
// Reads the file through a stream and not through LoadStringFromFile, which converts the text and
// so would hide what is really on disk. An empty file skips the read and gives an empty string.
std::string RawBytes(const String& File) {
    TFileStream* S = New<TFileStream>(File, fmOpenRead | fmShareDenyNone);
    std::string B(static_cast<size_t>(S->Size()), '\0');
    if (!B.empty()) S->ReadBuffer(B.data(), static_cast<Int64>(B.size()));
    S->Free();
    return B;
}
}  // namespace

TEST(Files, OnDiskTheTextIsGbk) {
    TempDir Dir;
    String File = Dir.Path + "/gbk.txt";
    struct Case {
        const char* Name;
        String Text;
        std::string Bytes;  // in the file
        String Back;        // loaded again
    };
    // "中文" takes 6 bytes in memory as UTF-8 and 4 on disk as GBK. The emoji has no GBK form: its 4
    // bytes become one question mark, so this case does not load back as it was saved. Its literal
    // is split before the b because \x80b would be read as one longer hex escape.
    const Case Cases[] = {
        {"Chinese", "中文", "\xD6\xD0\xCE\xC4", "中文"},
        {"mixed with line breaks", "税额: 12.50\r\n", "\xCB\xB0\xB6\xEE: 12.50\r\n", "税额: 12.50\r\n"},
        {"outside GBK becomes ?", "a\xF0\x9F\x98\x80" "b", "a?b", "a?b"},
        {"empty", "", "", ""},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(C.Name);
        SaveStringToFile(C.Text, File);
        EXPECT_EQ(RawBytes(File), C.Bytes);
        EXPECT_EQ(LoadStringFromFile(File), C.Back);
    }
}

TEST(Files, LoadingSharesTheFileWithReadersButNotWriters) {
    TempDir Dir;
    String File = Dir.Path + "/shared.txt";
    SaveStringToFile("中文", File);
    TFileStream* Reader = New<TFileStream>(File, fmOpenRead | fmShareDenyNone);
    EXPECT_EQ(LoadStringFromFile(File), "中文");
    Reader->Free();
    // The writer itself denies nothing, so the refusal below comes from the sharing mode the load
    // asks for, which does not put up with an open writer.
    TFileStream* Writer = New<TFileStream>(File, fmOpenReadWrite | fmShareDenyNone);
    String Content = "kept";
    EXPECT_THROW(LoadStringFromFile(File, Content), EFOpenError);
    // The out parameter is emptied even though the load raises; a caller cannot count on its
    // former value after a failure.
    EXPECT_TRUE(Content.empty());
    Writer->Free();
    EXPECT_EQ(LoadStringFromFile(File), "中文");
}

// Puts a fake global access, with its fake message service and report viewer, behind the host's
// factory. ShowResultInfo is given no service as an argument, so what it displays ends up in
// GA->UI, where the tests read it.
class ResultTest : public HostTest {
protected:
    void SetUp() override {
        // The base setup goes first because Host is used further down.
        HostTest::SetUp();
        GA = IntfPtr<TFakeGlobalAccess>(New<TFakeGlobalAccess>());
        GA->UI = IntfPtr<TFakeUIService>(New<TFakeUIService>());
        GA->UI->Viewer = IntfPtr<TFakeReportViewer>(New<TFakeReportViewer>());
        Host->Factory->AddSingleton(IGlobalAccess::IID, static_cast<IGlobalAccess*>(GA.get()));
        Info = IntfPtr<TFakeResultInfo>(New<TFakeResultInfo>());
    }
    IntfPtr<TFakeGlobalAccess> GA;
    IntfPtr<TFakeResultInfo> Info;
    TempDir Dir;
};

TEST_F(ResultTest, AReportFileIsShownInTheViewerAndDeletedAfterItReturns) {
    String File = Dir.Path + "/result.~tmp";
    SaveStringToFile("report", File);
    // Kind 2 with a text means that the text is the path of a report file, not a message.
    Info->SetInfo(2, File);
    ShowResultInfo("导入结果", Info.get(), "关闭");
    ASSERT_EQ(GA->UI->Viewer->Shown.size(), 1u);
    const auto& S = GA->UI->Viewer->Shown[0];
    EXPECT_EQ(S.Text, File);
    EXPECT_EQ(S.Buttons, "关闭");
    EXPECT_EQ(S.Title, "导入结果");
    // The fake viewer notes whether the file was there while it was being shown. Together with the
    // next check this fixes the order: show first, delete afterwards.
    EXPECT_TRUE(S.FileExisted);
    EXPECT_FALSE(FileExists(File));
    EXPECT_TRUE(GA->UI->Messages.empty());
}

TEST_F(ResultTest, OtherKindsShowTheTextAndEmptyTextsShowNothing) {
    Info->SetInfo(0, "保存失败");
    ShowResultInfo("删除结果", Info.get(), "关闭");
    EXPECT_EQ(GA->UI->Messages, std::vector<String>{"保存失败"});

    // A bystander in the same folder: a result of kind 2 with an empty path must not lead to the
    // deletion of some other file.
    String File = Dir.Path + "/kept.~tmp";
    SaveStringToFile("x", File);
    Info->SetInfo(2, "");
    ShowResultInfo("打印", Info.get(), "关闭");
    Info->SetInfo(0, "");
    ShowResultInfo("打印", Info.get(), "关闭");
    ShowResultInfo("打印", nullptr, "关闭");
    EXPECT_TRUE(GA->UI->Viewer->Shown.empty());
    // The one message is still the "保存失败" from the start. The two empty texts and the null result
    // added none.
    EXPECT_EQ(GA->UI->Messages.size(), 1u);
    EXPECT_TRUE(FileExists(File));
}

}  // namespace
