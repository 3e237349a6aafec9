// The host's windows by injected input: the report viewer's buttons, the message,
// confirmation and question boxes, the report viewer's text and files, the progress
// window's delay and repaint limit, the balloon's timeout, unanswered dialogs.
#include <filesystem>
#include <fstream>

#include "Desktop.h"
#include "Gbk.h"
#include "HostUiTest.h"
#include "TestKit.h"
#include "ModuleLib.h"
#include "f_HostDialogs.h"

namespace {

// Drives the host's dialogs, progress window and balloon and compares what they return with what
// they show. A dialog call returns only once the dialog is closed, so each test queues its click,
// action or answer before making the call. Queued actions run while the dialog is up and carry
// what they read out through captured locals. The tests move the time for the progress window and
// the balloon themselves, which lets them check both sides of a limit.
class HostWindowsTest : public HostUiTest {};

TEST_F(HostWindowsTest, ReportViewerGivesTheNumberOfThePressedButtonOrZeroWhenClosed) {
    struct Case {
        const char* Action;
        Integer Expected;
    };
    // Buttons are numbered from 1 in the order of the caption list, which leaves 0 free for
    // closing without a choice, by the close box or by Escape.
    for (Case C : {Case{"btnButton1", 1}, Case{"btnButton2", 2}, Case{"close", 0}, Case{"escape", 0}}) {
        SCOPED_TRACE(C.Action);
        std::vector<String> Captions;
        // Queued before the closing action, so the captions are read while the viewer still
        // exists. A failed ASSERT leaves only this lambda; the action queued next still closes the
        // viewer.
        Application->QueueAction([&] {
            auto* F = dynamic_cast<TfrmReportViewer*>(Shown("frmReportViewer"));
            ASSERT_NE(F, nullptr);
            for (TButton* B : F->Buttons) Captions.push_back(B->GetCaption());
        });
        if (String(C.Action) == "close")
            QueueCloseBox("frmReportViewer");
        else if (String(C.Action) == "escape")
            Application->QueueAction([] { InjectKeyPress(VK_ESCAPE); });
        else
            QueueClick("frmReportViewer", C.Action);
        EXPECT_EQ(UI->ShowText("导入的文件有 3 行错误。", "继续导入;取消", "导入结果"), C.Expected);
        EXPECT_EQ(Captions, (std::vector<String>{"继续导入", "取消"}));
        EXPECT_EQ(Shown("frmReportViewer"), nullptr);
    }
    // The module's usual single button.
    QueueClick("frmReportViewer", "btnButton1");
    EXPECT_EQ(UI->ShowText("完成", "关闭", "结果"), 1);
    // An empty caption list yields one close button instead of none.
    EXPECT_EQ(SplitButtons(""), std::vector<String>{"关闭"});
}

TEST_F(HostWindowsTest, ConfirmAndAskAnswerByTheirButtonsAndClosing) {
    struct Case {
        bool Ask;
        const char* Action;  // a button's name, or "close"
        Integer Expected;    // Confirm: 1 agrees, 0 declines
    };
    // Confirm has two outcomes, so closing the box counts as declining, 0. Ask numbers its
    // buttons, so closing it gives 2, the same as pressing No.
    const Case Cases[] = {
        {false, "btnOK", 1}, {false, "btnCancel", 0}, {false, "close", 0},
        {true, "btnYes", 1}, {true, "btnNo", 2},      {true, "close", 2},
    };
    for (const Case& C : Cases) {
        SCOPED_TRACE(std::string(C.Ask ? "Ask " : "Confirm ") + C.Action);
        if (String(C.Action) == "close")
            QueueCloseBox("frmHostMessage");
        else
            QueueClick("frmHostMessage", C.Action);
        Integer Got = C.Ask ? UI->Ask("是否继续？", "") : (UI->Confirm("确认要删除这2条信息？", "") ? 1 : 0);
        EXPECT_EQ(Got, C.Expected);
        // The record of shown dialogs keeps the same number as the caller got, with Confirm's
        // false stored as 0.
        EXPECT_EQ(UI->GetShown().back().Answer, C.Expected);
    }
}

TEST_F(HostWindowsTest, MessageShowsTheDetailUnderTheText) {
    String Text, Detail;
    int DetailTop = -1, TextBottom = 0;
    Application->QueueAction([&] {
        auto* F = dynamic_cast<TfrmHostMessage*>(Shown("frmHostMessage"));
        ASSERT_NE(F, nullptr);
        ASSERT_NE(F->txtDetail, nullptr);
        // Texts and positions are copied out here because the form is gone when ShowMessage
        // returns. The click on OK comes last, since it ends the box.
        Text = F->lblText->GetCaption();
        Detail = F->txtDetail->GetText();
        DetailTop = F->txtDetail->GetTop();
        TextBottom = F->lblText->GetTop() + F->lblText->GetHeight();
        Click(F->btnOK);
    });
    UI->ShowMessage("更新上市公司信息失败。", "第1行：纳税人识别号不存在\r\n第2行：网络中断");
    EXPECT_EQ(Text, "更新上市公司信息失败。");
    EXPECT_EQ(Detail, "第1行：纳税人识别号不存在\r\n第2行：网络中断");
    EXPECT_GT(DetailTop, TextBottom);

    // Without a detail there is no detail view.
    bool HasDetail = true;
    Application->QueueAction([&] {
        auto* F = dynamic_cast<TfrmHostMessage*>(Shown("frmHostMessage"));
        HasDetail = F->txtDetail != nullptr;
        Click(F->btnOK);
    });
    UI->ShowMessage("保存成功。", "");
    EXPECT_FALSE(HasDetail);
}

// Pictures of the message box with a detail and of the report viewer, to look at.
TEST_F(HostWindowsTest, PicturesOfTheMessageBoxAndTheReportViewer) {
    String Report = "上市公司股息红利扣缴报告表删除结果\r\n===================================================\r\n";
    for (int I = 1; I <= 40; ++I) Report += "第" + std::to_string(I) + "行：已删除\r\n";
    struct Shot {
        const char* Form;
        const char* File;
    };
    for (Shot S : {Shot{"frmHostMessage", "host-message"}, Shot{"frmReportViewer", "host-report-viewer"}}) {
        SCOPED_TRACE(S.File);
        bool Saved = false;
        Application->QueueAction([&] {
            // Lets pending paint messages run first, so that the picture shows the finished
            // window.
            Application->ProcessMessages();
            Saved = !SaveSample(S.File, CaptureDesktop()).empty();
            // The close is queued only after the capture, so the box is still open in the picture.
            // It is queued even when saving failed, which keeps the dialog from staying open.
            QueueCloseBox(S.Form);
        });
        if (String(S.Form) == "frmHostMessage")
            UI->ShowMessage("更新上市公司信息失败。", "第1行：纳税人识别号不存在\r\n第2行：网络中断");
        else
            UI->ShowText(Report.c_str(), "继续导入;取消", "删除结果");
        EXPECT_TRUE(Saved);
    }
}

TEST_F(HostWindowsTest, ReportTextScrollsAndCopiesWithCtrlC) {
    String Long;
    for (int I = 1; I <= 120; ++I) Long += "第" + std::to_string(I) + "行\r\n";
    // The last line has no line break after it: 120 lines with a break and this one make the 121
    // that the view must count.
    Long += "最后一行";
    int TopAfterWheel = -1, TopAfterEnd = -1, Lines = 0;
    String Copied, CopiedLine;
    Application->QueueAction([&] {
        auto* F = dynamic_cast<TfrmReportViewer*>(Shown("frmReportViewer"));
        THostTextView* V = F->txtReport;
        Lines = V->GetLineCount();
        TPoint P = V->ClientToScreen(Point(40, 40));
        InjectMouseWheel(P.x, P.y, -120);
        ProcessPendingMessages();
        TopAfterWheel = V->GetTopLine();
        // Control stays down for both End and C, so the first jumps to the end of the text and the
        // second copies. It is released before the click further down, which must be a plain one.
        InjectKeyDown(VK_CONTROL);
        InjectKeyPress(VK_END);
        InjectKeyPress('C');  // nothing selected: everything
        InjectKeyUp(VK_CONTROL);
        ProcessPendingMessages();
        TopAfterEnd = V->GetTopLine();
        // Read at once, because the second copy replaces the clipboard's content.
        Copied = GetClipboardText();
        // A click selects its line; Ctrl+C copies that line only.
        InjectClick(P.x, V->ClientToScreen(Point(0, 4 + V->GetLineHeight() / 2)).y);
        // The click landed half a line height below the 4 pixel top margin, which is the first
        // visible line. The second copy therefore takes the line at TopAfterEnd.
        InjectKeyDown(VK_CONTROL);
        InjectKeyPress('C');
        InjectKeyUp(VK_CONTROL);
        ProcessPendingMessages();
        CopiedLine = GetClipboardText();
        // Pressing the first button ends the viewer and makes ShowText return 1.
        Click(F->Buttons[0]);
    });
    EXPECT_EQ(UI->ShowText(Long.c_str(), "关闭", "报告"), 1);
    EXPECT_EQ(Lines, 121);
    EXPECT_EQ(TopAfterWheel, 3);
    // The exact top line depends on how many lines fit in the view, so only a lower bound is
    // checked.
    EXPECT_GT(TopAfterEnd, 90);
    EXPECT_EQ(Copied, Long);
    // Top lines count from 0 and the text's own numbers from 1: with a top line of 100, the copied
    // line reads 第101行. The copy has no line break at its end.
    EXPECT_EQ(CopiedLine, "第" + std::to_string(TopAfterEnd + 1) + "行");
}

TEST_F(HostWindowsTest, ReportFilesAreGbkOrUtf8AfterAByteOrderMark) {
    std::filesystem::path Dir = std::filesystem::path(::testing::TempDir()) / "hostui-report-files";
    std::filesystem::create_directories(Dir);
    const String Text = "上市公司股息红利扣缴报告表\r\n合计：2条";
    // Binary mode writes the encoded bytes and the CRLF unchanged. This file has no mark at its
    // start, so it must be read as GBK.
    std::ofstream(Dir / "gbk.txt", std::ios::binary) << GbkEncode(Text);
    std::ofstream(Dir / "utf8.txt", std::ios::binary) << "\xEF\xBB\xBF" << Text;
    for (const char* Name : {"gbk.txt", "utf8.txt"}) {
        SCOPED_TRACE(Name);
        UI->QueueAnswer(1);
        EXPECT_EQ(UI->ShowFile((Dir / Name).string(), "关闭", "结果"), 1);
        // The shown text equals the source in both cases, so the byte order mark is removed and
        // does not appear as a character.
        EXPECT_EQ(UI->GetShown().back().Text, Text);
    }
    // A file that is not there: said so, and no button was pressed.
    UI->QueueAnswer(0);
    // The caller gets 0, the same value as for a viewer closed without a button. The difference
    // shows only in the record, which is a message box naming the file.
    EXPECT_EQ(UI->ShowFile((Dir / "missing.txt").string(), "关闭", "结果"), 0);
    EXPECT_EQ(UI->GetShown().back().Kind, "message");
    EXPECT_NE(UI->GetShown().back().Text.find("missing.txt"), String::npos);
    std::filesystem::remove_all(Dir);
}

TEST_F(HostWindowsTest, ProgressShowsAfter300MsRepaintsAtMostEvery100MsAndTakesNoInput) {
    IntfPtr<IProgress> P;
    UI->GetProgress(P);
    IntfPtr<IHostProgress> HP;
    // Step belongs to IHostProgress, so the test asks the returned object for that second
    // interface. From here on P and HP both hold a reference to it.
    ASSERT_TRUE(Supports(P.get(), HP));
    TfrmHostProgress* W = UI->GetProgressWindow();

    // One millisecond short of the limit, so this step must leave the window hidden. The next
    // millisecond makes 300, and the step after it shows the window.
    Clock::Advance(299);
    HP->Step("正在下载", 1, 10);
    EXPECT_FALSE(W->GetShowing());
    Clock::Advance(1);
    HP->Step("正在下载", 2, 10);
    ASSERT_TRUE(W->GetShowing());
    EXPECT_TRUE(IsWindowVisible(W->GetHandle()));
    // The window is disabled and does not come to the foreground, so showing it takes neither
    // input nor activation from the window in use.
    EXPECT_FALSE(IsWindowEnabled(W->GetHandle()));
    EXPECT_NE(GetForegroundWindow(), W->GetHandle());
    // The first showing may paint more than once, so the later checks compare with this count
    // instead of a fixed number.
    int Painted = W->GetPaintCount();
    EXPECT_GE(Painted, 1);
    EXPECT_EQ(W->lblText->GetCaption(), "正在下载");
    // Nine steps of 10 ms make 90 ms since the last repaint. The tenth, after the loop, reaches
    // 100 ms and must bring exactly one repaint, with the newest text and position 12.
    for (int I = 0; I < 9; ++I) {
        Clock::Advance(10);
        HP->Step("正在下载", 3 + I, 20);
    }
    EXPECT_EQ(W->GetPaintCount(), Painted);  // 90 ms: no repaint
    Clock::Advance(10);
    HP->Step("快好了", 12, 20);
    EXPECT_EQ(W->GetPaintCount(), Painted + 1);
    EXPECT_EQ(W->barProgress->GetPosition(), 12);
    EXPECT_FALSE(SaveSample("host-progress", CropImage(CaptureDesktop(), W->GetBoundsRect())).empty());

    // A click on it reaches nothing behind it and changes nothing.
    TPoint C = W->ClientToScreen(Point(20, 20));
    InjectClick(C.x, C.y);
    Application->ProcessMessages();
    EXPECT_TRUE(W->GetShowing());

    P->Close();
    EXPECT_FALSE(IsWindowVisible(W->GetHandle()));
    // Long past the 300 ms delay, a step on a closed progress must not bring the window back. HP
    // still holds the object, so the call itself is valid.
    Clock::Advance(500);
    HP->Step("关闭之后", 1, 1);
    EXPECT_FALSE(W->GetShowing());
}

TEST_F(HostWindowsTest, ProgressGoesWithTheOperationsEndAndWithCloseSplash) {
    // CloseSplash is a free function of the host library. This handler is what passes its call on
    // to the UI service of the test.
    ModuleLibHost::SetCloseSplashHandler([this] { UI->CloseSplash(); });
    struct Case {
        const char* Ending;
    };
    for (Case C : {Case{"end"}, Case{"CloseSplash"}}) {
        SCOPED_TRACE(C.Ending);
        IntfPtr<IProgress> P;
        UI->GetProgress(P);
        IntfPtr<IHostProgress> HP;
        ASSERT_TRUE(Supports(P.get(), HP));
        // Beyond the 300 ms delay, so the first step shows the window at once. That step gives 0
        // of 0, so a total of zero must be accepted.
        Clock::Advance(400);
        HP->Step("下载中", 0, 0);
        ASSERT_TRUE(UI->GetProgressWindow()->GetShowing());
        if (String(C.Ending) == "end") {
            // Both references have to go before the progress object can end; with only P cleared,
            // HP would keep it alive.
            HP = nullptr;
            P = nullptr;  // the operation has returned
            EXPECT_EQ(UI->GetCurrentProgress(), nullptr);
        } else {
            CloseSplash();
        }
        EXPECT_FALSE(UI->GetProgressWindow()->GetShowing());
    }
}

TEST_F(HostWindowsTest, BalloonReplacesTheLastAndGoesAfterItsTimeout) {
    ModuleLibHost::SetBalloonHandler(
        [this](const ModuleLibHost::TBalloonRequest& R) { UI->PopupBalloon(R.Text, R.Title, R.X, R.Y, R.Timeout); });
    ModuleLibHost::SetCloseBalloonHandler([this] { UI->CloseBalloon(); });
    void* Buffer = nullptr;
    DoPopupBalloon("第一家公司", "", 100, 100, nullptr, 0, 3000, &Buffer, 1, 1);
    Application->ProcessMessages();
    TfrmHostBalloon* B = UI->GetBalloon();
    ASSERT_TRUE(B->GetShowing());
    // The first balloon has used 2000 of its 3000 ms when the second one arrives with 1000 ms of
    // its own. That one is still up after 990 ms and gone after 1010.
    Advance(2000);
    DoPopupBalloon("上海某某股份有限公司", "企业名称", 300, 200, nullptr, 0, 1000, &Buffer, 1, 1);
    Application->ProcessMessages();
    // The service keeps one balloon window and fills it anew, so B stays valid for the rest of the
    // test.
    EXPECT_EQ(B, UI->GetBalloon());
    EXPECT_EQ(B->lblText->GetCaption(), "上海某某股份有限公司");
    EXPECT_EQ(B->lblTitle->GetCaption(), "企业名称");
    EXPECT_EQ(B->GetLeft(), 300);
    EXPECT_FALSE(SaveSample("host-balloon", CropImage(CaptureDesktop(), B->GetBoundsRect())).empty());
    Advance(990);
    EXPECT_TRUE(B->GetShowing());  // the first balloon's timeout no longer counts
    Advance(20);
    EXPECT_FALSE(B->GetShowing());
    EXPECT_FALSE(IsWindowVisible(B->GetHandle()));

    // A timeout of 0 means no limit: the balloon is still there after a minute and goes only when
    // DoCloseBalloon is called.
    DoPopupBalloon("一直显示", "", 10, 10, nullptr, 0, 0, &Buffer, 1, 1);
    Advance(60000);
    EXPECT_TRUE(B->GetShowing());
    DoCloseBalloon();
    EXPECT_FALSE(B->GetShowing());
}

TEST_F(HostWindowsTest, AnUnansweredDialogIsReportedAndGivesItsClosingAnswer) {
    std::vector<String> Heard;
    // Called for a dialog that has neither a queued answer nor a queued action. Each of the three
    // calls below still returns, with the value its dialog gives when closed.
    UI->OnUnanswered = [&](const THostDialogRecord& R) { Heard.push_back(R.Text); };
    EXPECT_EQ(UI->Ask("是否继续？", ""), 2);
    EXPECT_FALSE(UI->Confirm("确认删除？", ""));
    EXPECT_EQ(UI->ShowText("报告", "继续导入;取消", "t"), 0);
    EXPECT_EQ(Heard, (std::vector<String>{"是否继续？", "确认删除？", "报告"}));
    // Queued answers come first.
    UI->QueueAnswer(1);
    EXPECT_EQ(UI->Ask("再问一次", ""), 1);
    // Still three, because a dialog with a queued answer is not reported as unanswered.
    EXPECT_EQ(Heard.size(), 3u);
    EXPECT_EQ(Screen->GetFormCount(), 0);
}

}  // namespace

namespace {

// A dialog closed before its queued answer's turn leaves the answer harmless, and an
// earlier operation's progress object outlives the service without harm.
TEST_F(HostWindowsTest, LateAnswersAndOldProgressObjectsDoNoHarm) {
    QueueCloseBox("frmHostMessage");
    UI->QueueAnswer(1);  // its turn comes after the box is gone
    EXPECT_FALSE(UI->Confirm("确认？", ""));
    Application->ProcessMessages();
    EXPECT_EQ(Screen->GetFormCount(), 0);

    IntfPtr<IProgress> First, Second;
    UI->GetProgress(First);
    UI->GetProgress(Second);
    UI = nullptr;  // the service goes first
    // Neither this call nor the two releases after it may reach for the service or its progress
    // window, which the test has already let go. First had also been followed by a second progress
    // before that.
    First->Close();
    First = nullptr;
    Second = nullptr;
}

}  // namespace
