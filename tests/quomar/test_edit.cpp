// The package's editor through injected input: Latin and IME text, the GBK byte
// limit, selection and the clipboard, read-only, the number and percent modes and
// the key events.
#include "QuomarTest.h"

#include "Windows.h"

class EditTest : public QuomarTest {
protected:
    // Gives an editor that is ready for input. Injected keys go to the focused control, so the
    // form must be shown before the focus is set, and the pump lets the focus settle. A test that
    // needs its handlers in place before the form shows has to place its editors itself.
    TXPQuomaEdit* Edit() {
        auto* e = Place<TXPQuomaEdit>(20, 20, 200, 23);
        ShowForm();
        e->SetFocus();
        Pump();
        return e;
    }
};

TEST_F(EditTest, TypesLatinAndChineseText) {
    auto* e = Edit();
    int changes = 0;
    e->OnChange = TNotifyEvent([&](TObject*) { ++changes; });
    Type("abc");
    Type("中文");
    EXPECT_EQ(e->GetText(), "abc中文");
    // One change for each character typed, 3 + 2, however many bytes a character takes.
    EXPECT_EQ(changes, 5);
    // The caret goes from 5 to 3, right behind the c, so Backspace removes the c and leaves the
    // Chinese text alone.
    Keys({VK_LEFT, VK_LEFT, VK_BACK});
    EXPECT_EQ(e->GetText(), "ab中文");
    Keys({VK_HOME, VK_DELETE});
    EXPECT_EQ(e->GetText(), "b中文");
    EXPECT_EQ(e->GetSelStart(), 0);
}

// MaxLength counts GBK bytes, two for a Chinese character: abcd takes 4, and 中 makes it 6, which
// passes a limit of 5 but fits 6. Under a limit of 4, 中文字 would need 6 and keeps its first two
// characters. A limit of 0 means no limit.
TEST_F(EditTest, GbkByteLimitRefusesAWholeCharacter) {
    struct Case {
        int Max;
        const char* Before;
        const char* Typed;
        const char* After;
    } cases[] = {
        {5, "abcd", "中", "abcd"},    // two bytes would pass 5: refused whole
        {6, "abcd", "中", "abcd中"},
        {4, "", "中文字", "中文"},    // a committed text is cut at a character
        {3, "ab", "c", "abc"},
        {3, "abc", "d", "abc"},
        {0, "", "任意长度的文字", "任意长度的文字"},
        {8, "", "\xF0\x9F\x98\x80", ""},  // not in GBK: the limit cannot count it
    };
    auto* e = Edit();
    for (const Case& c : cases) {
        e->SetMaxLength(c.Max);
        e->SetText(c.Before);
        // A position past the end puts the caret at the end, so the typed text is appended
        // whatever the length of Before.
        e->SetSelStart(100);
        Type(c.Typed);
        EXPECT_EQ(e->GetText(), c.After) << c.Max << " " << c.Typed;
    }
}

TEST_F(EditTest, SelectionAndClipboard) {
    auto* e = Edit();
    Type("税务机关");
    Keys({VK_HOME});
    // Shift stays down while both arrow keys are handled, which makes them extend the selection.
    // It must be released afterwards, or the keys that follow would select as well.
    InjectKeyDown(VK_SHIFT);
    Keys({VK_RIGHT, VK_RIGHT});
    InjectKeyUp(VK_SHIFT);
    EXPECT_EQ(e->GetSelText(), "税务");
    Chord(VK_CONTROL, 'C');
    EXPECT_EQ(GetClipboardText(), "税务");
    Chord(VK_CONTROL, 'X');
    EXPECT_EQ(e->GetText(), "机关");
    Keys({VK_END});
    Chord(VK_CONTROL, 'V');
    EXPECT_EQ(e->GetText(), "机关税务");
    Chord(VK_CONTROL, 'A');
    // Selection lengths count characters: four here, not the 8 bytes the limit would count.
    EXPECT_EQ(e->GetSelLength(), 4);
    Type("x");
    EXPECT_EQ(e->GetText(), "x");
    // Paste respects the limit as typing does.
    e->SetMaxLength(4);
    // The clipboard still holds 税务. The x takes 1 byte and 税 brings it to 3; 务 would make 5 and
    // pass the limit of 4, so the paste is cut there.
    Chord(VK_CONTROL, 'V');
    EXPECT_EQ(e->GetText(), "x税");
}

TEST_F(EditTest, MouseSelectsAndDoubleClickSelectsAll) {
    auto* e = Edit();
    e->SetText("abcdef");
    int dbl = 0;
    e->OnDblClick = TNotifyEvent([&](TObject*) { ++dbl; });
    Click(e, 150, 10);  // right of the text: caret at the end
    EXPECT_EQ(e->GetSelStart(), 6);
    // The drag runs from the left edge to well past the last letter, so it covers the whole text
    // without depending on the width of single letters.
    TPoint a = e->ClientToScreen(Point(3, 10)), b = e->ClientToScreen(Point(190, 10));
    InjectMouseDown(a.x, a.y);
    InjectMouseMove(b.x, b.y);
    InjectMouseUp(b.x, b.y);
    Pump();
    EXPECT_EQ(e->GetSelText(), "abcdef");
    // Two clicks on the same point, with the test not moving the clock in between, make one double
    // click. The earlier click and the drag did not count towards it.
    Click(e, 10, 10);
    Click(e, 10, 10);
    EXPECT_EQ(dbl, 1);
    EXPECT_EQ(e->GetSelLength(), 6);
}

TEST_F(EditTest, ReadOnlyKeepsTheTextButCopies) {
    auto* e = Edit();
    e->SetText("只读");
    e->SetReadOnly(true);
    Type("x");
    Keys({VK_BACK, VK_DELETE});
    // Selecting still works in a read-only editor; it is the cut that must leave the text alone.
    Chord(VK_CONTROL, 'A');
    Chord(VK_CONTROL, 'X');
    EXPECT_EQ(e->GetText(), "只读");
    Chord(VK_CONTROL, 'C');
    EXPECT_EQ(GetClipboardText(), "只读");
}

TEST_F(EditTest, NumberAndPercentModes) {
    auto* e = Edit();
    e->SetEditType(etNumber);
    e->SetMaxLength(20);
    // Passing the characters in turn: 12 stays, a goes, .3 stays, the second point goes, 4 stays
    // as the second decimal, and 5, the minus and 6 go.
    Type("12a.3.45-6");
    EXPECT_EQ(e->GetText(), "12.34");  // letters, a second point and a third decimal refused
    EXPECT_DOUBLE_EQ(e->GetValue(), 12.34);
    e->SetText("");
    // 23 digits are typed and the limit of 20 holds in number mode as well.
    Type("12345678901234567890123");
    EXPECT_EQ(e->GetText(), "12345678901234567890");
    e->SetEditType(etPercent);
    // The value is the percentage itself, so 20 shows as 20.00% and reads back as 20, not 0.2.
    e->SetValue(20);
    EXPECT_EQ(e->GetText(), "20.00%");
    EXPECT_DOUBLE_EQ(e->GetValue(), 20.0);
}

TEST_F(EditTest, CodeSetTextFiresOnChangeAndKeysCanBeConsumed) {
    auto* e = Edit();
    std::vector<String> seen;
    e->OnChange = TNotifyEvent([&](TObject*) { seen.push_back(e->GetText()); });
    e->SetText("0.00");
    // The handler runs once and already sees the new text.
    EXPECT_EQ(seen, std::vector<String>{"0.00"});
    // The key comes by reference, and setting it to 0 swallows it. Delete at the start therefore
    // leaves 0.00 whole, End still moves the caret, q never arrives and the 1 is appended: 0.001.
    e->OnKeyDown = TKeyEvent([](TObject*, Word& Key, TShiftState) {
        if (Key == VK_DOWN || Key == VK_DELETE) Key = 0;
    });
    e->OnKeyPress = TKeyPressEvent([](TObject*, char& Key) {
        if (Key == 'q') Key = 0;
    });
    Keys({VK_HOME, VK_DELETE, VK_END});
    Type("q1");
    EXPECT_EQ(e->GetText(), "0.001");
    // The forms' editor is an extended editor.
    EXPECT_NE(dynamic_cast<TXPQuomaEditEx*>(static_cast<TControl*>(e)), nullptr);
}

TEST_F(EditTest, EnterAndExitEvents) {
    auto* e = Place<TXPQuomaEdit>(20, 20, 200, 23);
    auto* other = Place<TXPQuomaEdit>(20, 60, 200, 23);
    int enters = 0, exits = 0;
    e->OnEnter = TNotifyEvent([&](TObject*) { ++enters; });
    e->OnExit = TNotifyEvent([&](TObject*) { ++exits; });
    ShowForm();
    // The handlers hang on e alone: the click on e enters it, and the click on the other editor is
    // what makes it exit.
    Click(e, 5, 5);
    Click(other, 5, 5);
    EXPECT_EQ(enters, 1);
    EXPECT_EQ(exits, 1);
    e->SetEnabled(false);
    // A disabled editor does not take the focus, so the count stays at 1.
    Click(e, 5, 5);
    EXPECT_EQ(enters, 1);
}
