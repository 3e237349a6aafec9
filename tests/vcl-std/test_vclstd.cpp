/*
 * Drives menus, a list box, an edit, an image list, a hint window and the file dialogs without a
 * user, through direct calls and messages sent with Perform. Painting is checked by drawing into a
 * bitmap and reading pixels or recorded calls back. Popup and Execute block until their window
 * closes, so the answer to each is queued on the application first and runs from the loop inside
 * the call. That order is essential: with nothing queued, nobody would close the window. Controls
 * created with a null owner are freed by the test that made them.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "Buttons.h"
#include "ComCtrls.h"
#include "Dialogs.h"
#include "ExtCtrls.h"
#include "HintWindow.h"
#include "ImgList.h"
#include "Menus.h"
#include "Pictures.h"
#include "StdCtrls.h"
#include "TestKit.h"
#include "WinGdi.h"

namespace {

// One owner-draw call as the handler received it. The rectangle is in the coordinates of the menu
// window, so it can be compared with GetItemRect.
struct Drawn {
    String Caption;
    TRect Rect;
    TOwnerDrawState State;
};

// Paints nothing and only notes the calls in the order they arrive. The items keep a handler bound
// to this object, so it has to outlive the painting.
struct MenuRecorder : TObject {
    std::vector<Drawn> Calls;
    void Draw(TObject* Sender, TCanvas*, TRect R, TOwnerDrawState S) {
        // The cast is unchecked, so this handler may be attached to menu items only.
        Calls.push_back({static_cast<TMenuItem*>(Sender)->GetCaption(), R, S});
    }
};

// The menu becomes the item's owner as well as its container, so the returned pointer is not to be
// freed and dies with the menu.
TMenuItem* AddItem(TPopupMenu* M, const String& Caption) {
    TMenuItem* it = New<TMenuItem>(M);
    it->SetCaption(Caption);
    M->GetItems()->Add(it);
    return it;
}

}  // namespace

// Function key codes are consecutive, so VK_F1 + 4 is F5. Zero stands for no shortcut and gives an
// empty text.
TEST(Menus, ShortCutTextRoundTrips) {
    struct Case {
        TShortCut SC;
        const char* Text;
    } cases[] = {{ShortCut('S', TShiftState{ssCtrl}), "Ctrl+S"},
                 {ShortCut(VK_F1 + 4, TShiftState{ssShift}), "Shift+F5"},
                 {ShortCut(VK_DELETE, TShiftState()), "Del"},
                 {ShortCut('N', TShiftState{ssCtrl, ssAlt}), "Ctrl+Alt+N"},
                 {0, ""}};
    for (const Case& c : cases) {
        EXPECT_EQ(ShortCutToText(c.SC), c.Text);
        // Only real shortcuts are turned back from text to code.
        if (c.SC) {
            EXPECT_EQ(TextToShortCut(c.Text), c.SC) << c.Text;
        }
    }
}

TEST(Menus, OwnerDrawnItemsGetStackedRectanglesAndStateFlags) {
    TPopupMenu* menu = New<TPopupMenu>(nullptr);
    menu->SetOwnerDraw(true);
    MenuRecorder rec;
    TMenuItem* a = AddItem(menu, "新增");
    a->SetShortCut(ShortCut('N', TShiftState{ssCtrl}));
    a->SetRadioItem(true);
    a->SetChecked(true);
    TMenuItem* sep = AddItem(menu, "-");
    TMenuItem* off = AddItem(menu, "删除");
    off->SetEnabled(false);
    TMenuItem* def = AddItem(menu, "修改");
    def->SetDefault(true);
    TMenuItem* hidden = AddItem(menu, "隐藏");
    hidden->SetVisible(false);
    // The hidden item gets the handler too, so that drawing it by mistake would show up as a fifth
    // call.
    for (TMenuItem* it : {a, sep, off, def, hidden}) it->OnAdvancedDrawItem = TAdvancedMenuDrawItemEvent(&rec, &MenuRecorder::Draw);

    TPopupMenuWindow* w = New<TPopupMenuWindow>(nullptr, menu->GetItems(), true);
    // The window's size is read just below to create the bitmap, so the items have to be measured
    // first.
    w->Measure();
    w->SetItemIndex(0);
    TBitmap bmp;
    bmp.SetSize(w->GetWidth(), w->GetHeight());
    w->PaintTo(bmp.GetCanvas(), 0, 0);
    // A fatal check, since the lines below index the vector up to 3.
    ASSERT_EQ(rec.Calls.size(), 4u);  // the hidden item is not shown
    EXPECT_EQ(rec.Calls[0].Caption, "新增");
    EXPECT_TRUE(rec.Calls[0].State.Contains(odSelected));
    EXPECT_TRUE(rec.Calls[0].State.Contains(odChecked));
    EXPECT_TRUE(rec.Calls[0].State.Contains(odNoAccel));
    EXPECT_FALSE(rec.Calls[1].State.Contains(odSelected));
    EXPECT_TRUE(rec.Calls[2].State.Contains(odDisabled));
    EXPECT_TRUE(rec.Calls[2].State.Contains(odGrayed));
    EXPECT_TRUE(rec.Calls[3].State.Contains(odDefault));
    EXPECT_FALSE(rec.Calls[3].State.Contains(odSelected));
    // Starts at 1 because each row is compared with the one before: its top must equal the
    // previous bottom, with no gap or overlap, and all rows share the same left and right.
    for (size_t i = 1; i < rec.Calls.size(); ++i) {
        EXPECT_EQ(rec.Calls[i].Rect.top, rec.Calls[i - 1].Rect.bottom);
        EXPECT_EQ(rec.Calls[i].Rect.left, rec.Calls[0].Rect.left);
        EXPECT_EQ(rec.Calls[i].Rect.right, rec.Calls[0].Rect.right);
        EXPECT_EQ(rec.Calls[i].Rect, w->GetItemRect(static_cast<int>(i)));
    }
    EXPECT_LT(rec.Calls[1].Rect.Height(), rec.Calls[0].Rect.Height());  // separators are thin
    // Keyboard moves skip the separator and choosing a disabled item does nothing.
    Word down = VK_DOWN;
    w->Perform(WM_KEYDOWN, down, 0);
    // From item 0 the key passes over the separator at 1 and stops at 2. That item is disabled, so
    // a disabled item can be highlighted although it cannot be chosen.
    EXPECT_EQ(w->GetItemIndex(), 2);
    w->ChooseItem(2);
    // The window stays open after the refused choice.
    EXPECT_FALSE(w->GetClosed());
    w->Free();
    menu->Free();
}

TEST(Menus, RadioItemsOfAGroupExcludeEachOther) {
    TPopupMenu* menu = New<TPopupMenu>(nullptr);
    TMenuItem* a = AddItem(menu, "A");
    TMenuItem* b = AddItem(menu, "B");
    TMenuItem* c = AddItem(menu, "C");
    // The radio flag is set before anything is checked, since it is what makes checking one item
    // clear the other.
    for (TMenuItem* it : {a, b}) it->SetRadioItem(true);
    c->SetChecked(true);  // not a radio item: unaffected
    a->SetChecked(true);
    b->SetChecked(true);
    EXPECT_FALSE(a->GetChecked());
    EXPECT_TRUE(b->GetChecked());
    EXPECT_TRUE(c->GetChecked());
    // The item's caption is "B", so Find ignores case.
    EXPECT_EQ(menu->GetItems()->Find("b"), b);
    menu->Free();  // items owned by the menu go with it (ASan checks)
}

TEST(Menus, PopupReturnsAndTheChosenCommandArrivesThroughTheLoop) {
    TApplicationBase* app = VclApplication();
    ASSERT_NE(app, nullptr);
    TPopupMenu* menu = New<TPopupMenu>(nullptr);
    TMenuItem* a = AddItem(menu, "导入文件");
    int clicks = 0;
    a->OnClick = TNotifyEvent([&](TObject*) { ++clicks; });
    // The popup window exists only while Popup is running, so it is looked up inside the action
    // and not before.
    app->QueueAction([menu] {
        TPopupMenuWindow* w = menu->GetPopupWindow();
        ASSERT_NE(w, nullptr);
        w->SetItemIndex(0);
        w->ChooseItem(0);
    });
    menu->Popup(100, 100);
    // Choosing the item closes the menu but does not call OnClick at once. The command waits in
    // the queue, so the count is still 0 here and becomes 1 after ProcessMessages.
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(menu->GetPopupWindow(), nullptr);
    app->ProcessMessages();
    EXPECT_EQ(clicks, 1);
    menu->Free();
}

TEST(ListBox, ItemsWithObjectsIndexAndHeight) {
    TListBox* lb = New<TListBox>(nullptr);
    // Without a border the rows start at y = 0, which makes the top of row 1 exactly 17.
    lb->SetBorderStyle(bsNone);
    lb->SetItemHeight(17);
    lb->SetBounds(0, 0, 120, 120);
    // The list stores just the pointer to this object, which stays on the stack and outlives the
    // list box.
    TObject tag;
    lb->GetItems()->AddObject("税务局一", &tag);
    lb->GetItems()->Add("税务局二");
    lb->GetItems()->Add("税务局三");
    EXPECT_EQ(lb->GetItems()->Objects(0), &tag);
    EXPECT_EQ(lb->GetItemIndex(), -1);
    // y = 37 divided by a row height of 17 gives row 2.
    EXPECT_EQ(lb->ItemAtPos(TPoint{5, 17 * 2 + 3}, true), 2);
    // y = 54 is inside the box of height 120 but below the three rows, which end at 51, so no item
    // is found.
    EXPECT_EQ(lb->ItemAtPos(TPoint{5, 17 * 3 + 3}, true), -1);
    EXPECT_EQ(lb->ItemRect(1).top, 17);
    lb->SetItemIndex(7);  // out of range: ignored
    EXPECT_EQ(lb->GetItemIndex(), -1);
    Word key = VK_DOWN;
    lb->Perform(WM_KEYDOWN, key, 0);
    // With nothing selected, the down key goes to the first row.
    EXPECT_EQ(lb->GetItemIndex(), 0);
    lb->SetItemIndex(2);
    lb->GetItems()->Delete(2);  // the selected row went
    EXPECT_EQ(lb->GetItemIndex(), -1);
    lb->SetItemIndex(1);
    // The selection has to be dropped even when the rows are cleared inside an update block.
    lb->GetItems()->BeginUpdate();
    lb->GetItems()->Clear();
    lb->GetItems()->EndUpdate();
    EXPECT_EQ(lb->GetItemIndex(), -1);
    lb->Free();
}

TEST(Edit, TypingRespectsMaxLengthReadOnlyAndBackspace) {
    TEdit* e = New<TEdit>(nullptr);
    int changes = 0;
    e->OnChange = TNotifyEvent([&](TObject*) { ++changes; });
    e->SetMaxLength(3);
    // The code points are two Chinese characters, then a and b. The limit counts characters and
    // not bytes: the first three fill it, although they take seven bytes in UTF-8, and b is
    // refused.
    for (uint32_t cp : {0x4E2Du, 0x6587u, 0x61u, 0x62u}) e->Perform(WM_CHAR, cp, 0);
    EXPECT_EQ(e->GetText(), "中文a");
    // Character 8 is backspace, which removes one whole character.
    e->Perform(WM_CHAR, 8, 0);
    EXPECT_EQ(e->GetText(), "中文");
    e->SetReadOnly(true);
    e->Perform(WM_CHAR, 'x', 0);
    EXPECT_EQ(e->GetText(), "中文");
    // Three accepted characters and one backspace make four. The refused b and the x typed while
    // read-only report no change.
    EXPECT_EQ(changes, 4);
    e->Free();
}

TEST(ImageList, DrawsEnabledAndGreyedWithTransparency) {
    TImageList* il = New<TImageList>(nullptr);
    il->SetWidth(4);
    il->SetHeight(4);
    TBitmap strip;
    strip.SetSize(8, 4);
    strip.GetCanvas()->GetBrush()->SetColor(clRed);
    strip.GetCanvas()->FillRect(TRect{0, 0, 8, 4});
    strip.GetCanvas()->SetPixels(0, 0, clFuchsia);
    // A strip of 8 pixels is cut into two images of the list's width of 4. The result is the index
    // of the first one added.
    EXPECT_EQ(il->AddMasked(&strip, clFuchsia), 0);
    EXPECT_EQ(il->GetCount(), 2);
    TBitmap dst;
    dst.SetSize(10, 4);
    dst.GetCanvas()->GetBrush()->SetColor(clWhite);
    dst.GetCanvas()->FillRect(TRect{0, 0, 10, 4});
    il->Draw(dst.GetCanvas(), 0, 0, 0, true);
    // Image 1 covers x from 5 to 8, so the pixel read at (6, 1) is its own pixel (1, 1).
    il->Draw(dst.GetCanvas(), 5, 0, 1, false);
    il->Draw(dst.GetCanvas(), 0, 0, 9, true);  // no such image: nothing
    EXPECT_EQ(ColorToRGB(dst.GetCanvas()->GetPixels(0, 0)), ColorToRGB(clWhite));  // masked pixel
    EXPECT_EQ(ColorToRGB(dst.GetCanvas()->GetPixels(1, 1)), ColorToRGB(clRed));
    TColor g = dst.GetCanvas()->GetPixels(6, 1);
    EXPECT_NE(ColorToRGB(g), ColorToRGB(clRed));
    EXPECT_EQ(GetRValue(ColorToRGB(g)), GetGValue(ColorToRGB(g)));  // grey
    il->Free();
}

TEST(HintWindow, SizesForTheTextAndPrintsItsFrame) {
    THintWindow* h = New<THintWindow>(nullptr);
    // The first argument is the greatest width the text may take before it is broken.
    TRect r = h->CalcHintRect(200, "上市公司名称", nullptr);
    EXPECT_GT(r.Width(), 6);
    EXPECT_GT(r.Height(), 2);
    TRect wide = h->CalcHintRect(60, "一二三四五六七八九十一二三四五六七八九十", nullptr);
    EXPECT_GT(wide.Height(), r.Height());  // broken into lines
    h->SetBounds(0, 0, r.Width(), r.Height());
    TBitmap bmp;
    bmp.SetSize(r.Width(), r.Height());
    bmp.GetCanvas()->GetBrush()->SetColor(clWhite);
    bmp.GetCanvas()->FillRect(TRect{0, 0, r.Width(), r.Height()});
    // WM_PRINT takes the device context in wParam. With only PRF_NONCLIENT set, just the frame is
    // painted, so the middle keeps the white filled in above.
    h->Perform(WM_PRINT, reinterpret_cast<WPARAM>(bmp.GetCanvas()->GetHandle()), PRF_NONCLIENT);
    EXPECT_EQ(ColorToRGB(bmp.GetCanvas()->GetPixels(0, 0)), ColorToRGB(clWindowFrame));
    EXPECT_EQ(ColorToRGB(bmp.GetCanvas()->GetPixels(r.Width() / 2, r.Height() / 2)), ColorToRGB(clWhite));
    h->Free();
}

// Gives each test a fresh folder holding two Excel names and one text file, so filters have
// something to keep and something to leave out.
class FileDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        Dir = std::filesystem::path(Scratch.Path);
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before a dialog lists the folder.
        for (const char* n : {"a.xls", "b.xlsx", "c.txt"}) std::ofstream(Dir / n) << "x";
        App = VclApplication();
    }
    ScratchFolder Scratch{"vclstd-files"};
    std::filesystem::path Dir;
    TApplicationBase* App = nullptr;
};

TEST_F(FileDialogTest, OpenDialogScriptedWithOutOfRangeFilterIndex) {
    TOpenDialog* d = New<TOpenDialog>(nullptr);
    d->SetTitle("导入");
    d->SetFilter("Excel文件|*.xls;*.xlsx|所有文件|*.*");
    // Only two filters exist, so 5 is out of range and the dialog falls back to the first. That is
    // index 0 in the combo box but 1 in FilterIndex, which counts from 1.
    d->SetFilterIndex(5);
    d->SetInitialDir(Dir.string());
    d->SetOptions(TOpenOptions{ofFileMustExist});
    std::vector<String> listed;
    // A value no combo box reports, so a queued action that never ran cannot pass unnoticed.
    int filter = -2;
    String caption;
    // The form is reachable only while Execute runs. Capturing by reference works because these
    // locals outlive that call.
    App->QueueAction([&] {
        TFileDialogForm* f = d->GetDialogForm();
        ASSERT_NE(f, nullptr);
        caption = f->GetCaption();
        filter = f->lstFilter->GetItemIndex();
        for (int i = 0; i < f->lstFiles->GetCount(); ++i) listed.push_back(f->lstFiles->GetItems()->Get(i));
        f->edtFileName->SetText("b.xlsx");
        f->btnOK->Click();
    });
    ASSERT_TRUE(d->Execute());
    EXPECT_EQ(caption, "导入");
    EXPECT_EQ(filter, 0);
    EXPECT_NE(std::find(listed.begin(), listed.end(), "a.xls"), listed.end());
    EXPECT_NE(std::find(listed.begin(), listed.end(), "b.xlsx"), listed.end());
    EXPECT_EQ(std::find(listed.begin(), listed.end(), "c.txt"), listed.end());
    // A bare name typed by the user is joined to the folder being shown.
    EXPECT_EQ(d->GetFileName(), (Dir / "b.xlsx").string());
    EXPECT_EQ(d->GetFilterIndex(), 1);

    // Cancel leaves the file name as it was.
    App->QueueAction([&] { d->GetDialogForm()->btnCancel->Click(); });
    EXPECT_FALSE(d->Execute());
    EXPECT_EQ(d->GetFileName(), (Dir / "b.xlsx").string());
    d->Free();
}

TEST_F(FileDialogTest, SaveDialogAppendsDefaultExtAndAsksBeforeOverwriting) {
    TSaveDialog* d = New<TSaveDialog>(nullptr);
    d->SetFilter("导出EXCEL文件（*.xls）|*.xls");
    d->SetDefaultExt("xls");
    d->SetFileName((Dir / "上市公司信息登记表").string());
    d->SetOptions(TOpenOptions{ofOverwritePrompt});
    String proposed;
    bool asked = false;
    // The three actions run in the order queued: the first types an existing name, the second
    // answers the question, the third gives a new name.
    App->QueueAction([&] {
        TFileDialogForm* f = d->GetDialogForm();
        proposed = f->edtFileName->GetText();
        f->edtFileName->SetText("a");
        f->btnOK->Click();  // a.xls exists: the question opens inside this click
    });
    // Runs while the click above has not yet returned, from the loop of the question it opened.
    App->QueueAction([&] {
        TCustomForm* q = ActiveDialogForm();
        ASSERT_NE(q, nullptr);
        // The active form must be another one than the save dialog, otherwise no question was
        // asked.
        asked = q != d->GetDialogForm();
        auto* no = dynamic_cast<TButton*>(q->FindComponent("No"));
        ASSERT_NE(no, nullptr);
        no->Click();
    });
    // Answering No brings the user back to the open save dialog, so a second name can be entered
    // there. With the extension added it names no existing file and is accepted without a
    // question.
    App->QueueAction([&] {
        TFileDialogForm* f = d->GetDialogForm();
        f->edtFileName->SetText("新表");
        f->btnOK->Click();
    });
    ASSERT_TRUE(d->Execute());
    // The dialog was given a full path but puts only the name into the edit.
    EXPECT_EQ(proposed, "上市公司信息登记表");
    EXPECT_TRUE(asked);
    EXPECT_EQ(d->GetFileName(), (Dir / "新表.xls").string());
    d->Free();
}

// Without an initial folder a dialog starts at home, and after a file was accepted in
// the folder of that file (a cancelled dialog changes nothing).
TEST_F(FileDialogTest, StartsInTheFolderLastAcceptedElseHome) {
    std::filesystem::path Home = Dir / "home";
    std::filesystem::create_directories(Home);
    const char* OldHome = std::getenv("HOME");
    // The value is copied, because setenv may invalidate the pointer that getenv returned.
    String SavedHome = OldHome ? OldHome : "";
    setenv("HOME", Home.c_str(), 1);
    // The remembered folder is shared by all dialogs of the process, so an earlier test could have
    // left one.
    ResetFileDialogFolder();
    TOpenDialog* d = New<TOpenDialog>(nullptr);
    std::vector<String> StartedIn;
    auto Answer = [&](const String& Name) {
        // Name is captured by value, since the argument is gone by the time the action runs. The
        // start folder is recorded before anything is typed.
        App->QueueAction([&, Name] {
            TFileDialogForm* f = d->GetDialogForm();
            StartedIn.push_back(f->GetFolder());
            if (Name.empty()) {
                f->btnCancel->Click();
                return;
            }
            f->edtFileName->SetText(Name);
            f->btnOK->Click();
        });
    };
    // A full path leaves the home folder, and accepting it makes the file's folder the next
    // starting point.
    Answer((Dir / "a.xls").string());
    EXPECT_TRUE(d->Execute());
    d->SetFileName("");  // no folder of its own
    Answer("");
    EXPECT_FALSE(d->Execute());
    // The bare name resolves only if the dialog again opened in the remembered folder.
    Answer("c.txt");
    EXPECT_TRUE(d->Execute());
    ASSERT_EQ(StartedIn.size(), 3u);
    EXPECT_EQ(StartedIn[0], Home.string());
    EXPECT_EQ(StartedIn[1], Dir.string());
    EXPECT_EQ(StartedIn[2], Dir.string());
    EXPECT_EQ(d->GetFileName(), (Dir / "c.txt").string());
    d->Free();
    // Forgets the scratch folder, which does not outlast this test.
    ResetFileDialogFolder();
    // Tests the pointer and not the saved text, so that an unset HOME is unset again and not left
    // as an empty string.
    if (OldHome)
        setenv("HOME", SavedHome.c_str(), 1);
    else
        unsetenv("HOME");
}

TEST(FileFilter, ParsesPatternsAndMatchesWithoutCase) {
    auto f = ParseFileFilter("导入文件（*.xls;*.xlsx;*.et）|*.xls;*.xlsx;*.et");
    ASSERT_EQ(f.size(), 1u);
    EXPECT_EQ(f[0].Patterns.size(), 3u);
    EXPECT_TRUE(MatchesMask("REPORT.XLS", "*.xls"));
    // A mask has to cover the whole name, so the trailing x rules this file out.
    EXPECT_FALSE(MatchesMask("report.xlsx", "*.xls"));
    // The mask *.* also accepts a name without a dot.
    EXPECT_TRUE(MatchesMask("noext", "*.*"));
    EXPECT_TRUE(ParseFileFilter("").empty());
}
