/*
 * Runs the pointer list, string list, persistent and stream classes through their calls and
 * compares results, error texts and event counts. Lists are mostly checked as one string: Join
 * shows the items separated by bars, and Lines builds line-broken input from the same notation.
 * ExpectMessage checks refused calls, and many tests go on with the same object afterwards, so
 * they also need it to stay usable. File tests get a scratch folder from the TempDir fixture,
 * whose ReadAll reads through the standard library, apart from the streams being tested.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Classes.h"
#include "TestKit.h"

namespace {

// Passes only when f throws E, or a class derived from it, with exactly this text. E comes first
// because callers name it, while F is deduced from the lambda. An exception of another type is not
// caught here and ends the calling test as a failure.
template <class E, class F>
void ExpectMessage(F&& f, const String& message) {
    try {
        f();
        ADD_FAILURE() << "no exception, expected: " << message;
    } catch (const E& e) {
        EXPECT_EQ(e.Message, message);
    }
}

// "a|b" as the text of two lines.
String Lines(const char* joined) {
    String r;
    // Copying byte by byte leaves multi-byte characters whole. "a||b" becomes a, two line breaks
    // and b, with no break after the last item.
    for (const char* p = joined; *p; ++p) r += *p == '|' ? String("\r\n") : String(1, *p);
    return r;
}

String Join(TStrings* s) {
    String r;
    // The bar goes before each item but the first, so an empty item in the middle still shows, as
    // in "a||b". An empty list and a list holding one empty string both give "".
    for (int i = 0; i < s->Count(); ++i) r += (i ? "|" : "") + s->Get(i);
    return r;
}

// ---------------------------------------------------------------------------
// Lists of pointers and objects.

TEST(List, PointersAndIndexErrors) {
    // The list stores the addresses of these locals, so they must outlive it and it must not
    // release them.
    int a = 1, b = 2, c = 3;
    TList* list = New<TList>();
    EXPECT_EQ(list->Add(&a), 0);
    EXPECT_EQ(list->Add(&c), 1);
    // Inserting at 1 puts b between a and c. The null added next is an item like the others, which
    // makes four.
    list->Insert(1, &b);
    list->Add(nullptr);
    EXPECT_EQ(list->Count(), 4);
    EXPECT_EQ(list->IndexOf(&b), 1);
    // Pack drops the null entry and closes the gap, leaving a, b, c.
    list->Pack();
    EXPECT_EQ(list->Count(), 3);
    // The swap turns a, b, c into c, b, a; Move(0, 2) then takes c out and puts it back last,
    // giving b, a, c.
    list->Exchange(0, 2);
    EXPECT_EQ(list->First(), &c);
    list->Move(0, 2);
    EXPECT_EQ(list->Last(), &c);
    // The comparer receives the stored pointers themselves, not the addresses of list slots, and
    // orders them by the ints they point to.
    list->Sort([](void* x, void* y) { return *static_cast<int*>(x) - *static_cast<int*>(y); });
    EXPECT_EQ(list->Get(0), &a);
    // Remove returns the index the item had, 1 in a, b, c, and -1 once it is gone. Extract returns
    // the pointer itself.
    EXPECT_EQ(list->Remove(&b), 1);
    EXPECT_EQ(list->Remove(&b), -1);
    EXPECT_EQ(list->Extract(&a), &a);
    EXPECT_EQ(list->Count(), 1);
    ExpectMessage<EListError>([&] { list->Get(5); }, "List index out of bounds (5)");
    ExpectMessage<EListError>([&] { list->Delete(-1); }, "List index out of bounds (-1)");
    // One item is left here, so index 3 lies even beyond the append position.
    ExpectMessage<EListError>([&] { list->Insert(3, &a); }, "List index out of bounds (3)");
    ExpectMessage<EListError>([&] { list->SetCount(-2); }, "List count out of bounds (-2)");
    // Growing the count fills the new slots with null.
    list->SetCount(3);
    EXPECT_EQ(list->Get(2), nullptr);
    list->Free();
}

// Number of TCounted objects alive. The constructor and the virtual destructor keep it, so it also
// drops when an object is freed through a TObject pointer.
int gLive = 0;
struct TCounted : TObject {
    TCounted() { ++gLive; }
    ~TCounted() override { --gLive; }
};

TEST(List, ObjectListFreesWhatItOwns) {
    // The counter is shared by the whole program, so the test sets its own starting point.
    gLive = 0;
    TObjectList* list = New<TObjectList>();
    for (int i = 0; i < 5; ++i) list->Add(New<TCounted>());
    EXPECT_EQ(gLive, 5);
    list->Delete(0);
    EXPECT_EQ(gLive, 4);
    list->Remove(list->Get(0));
    EXPECT_EQ(gLive, 3);
    TObject* kept = list->Extract(list->Get(0));  // taken out, not freed
    EXPECT_EQ(gLive, 3);
    // The new object exists before Put frees the old one, so the count touches 4 and returns to 3:
    // two in the list, plus kept.
    list->Put(0, New<TCounted>());  // the replaced one is freed
    EXPECT_EQ(gLive, 3);
    EXPECT_NE(list->ItemAs<TCounted>(0), nullptr);
    list->Free();
    EXPECT_EQ(gLive, 1);
    kept->Free();

    // With false the list only refers to its items: Clear empties it, the count stays 1 and the
    // caller still has to free the item.
    TObjectList* view = New<TObjectList>(false);
    TCounted* item = New<TCounted>();
    view->Add(item);
    view->Clear();
    EXPECT_EQ(gLive, 1);
    view->Free();
    item->Free();
    EXPECT_EQ(gLive, 0);
}

// ---------------------------------------------------------------------------
// String lists.

TEST(StringList, TextRoundTrips) {
    struct Case {
        const char* text;
        const char* items;  // joined by "|"
        const char* back;
    } cases[] = {
        {"", "", ""},
        {"a", "a", "a\r\n"},
        {"a\r\nb\r\n", "a|b", "a\r\nb\r\n"},
        {"a\nb\rc\r\n", "a|b|c", "a\r\nb\r\nc\r\n"},
        {"\r\n", "", "\r\n"},
        {"a\r\n\r\nb", "a||b", "a\r\n\r\nb\r\n"},
        {"a\n\rb", "a||b", "a\r\n\r\nb\r\n"},  // LF then CR: two breaks
        {"中文\r\n 名称 = 值 \r\n", "中文| 名称 = 值 ", "中文\r\n 名称 = 值 \r\n"},
    };
    // One list serves every row, so SetText has to replace the earlier content, not add to it.
    TStringList* list = New<TStringList>();
    for (const auto& c : cases) {
        list->SetText(c.text);
        EXPECT_EQ(Join(list), c.items) << c.text;
        // This tells apart what Join cannot: no items give "", while one empty item gives a single
        // line break.
        EXPECT_EQ(list->GetText(), c.back);
        // Text that was written out must read back as an equal list, even when the first input had
        // mixed breaks or no final one.
        TStringList* copy = New<TStringList>();
        copy->SetText(list->GetText());
        EXPECT_TRUE(copy->Equals(list)) << c.text;
        copy->Free();
    }
    list->Free();
}

TEST(StringList, SearchesIgnoreCaseAndKeepObjects) {
    TStringList* list = New<TStringList>();
    // The tag lives on the stack, so the list may refer to it but must not free it.
    TCounted tag;
    list->Add("Alpha");
    list->AddObject("beta", &tag);
    // Inserting in front shifts the rest, so beta and its object move from index 1 to 2.
    list->Insert(0, "Gamma");
    EXPECT_EQ(Join(list), "Gamma|Alpha|beta");
    EXPECT_EQ(list->IndexOf("ALPHA"), 1);
    EXPECT_EQ(list->IndexOf("delta"), -1);
    EXPECT_EQ(list->IndexOfObject(&tag), 2);
    EXPECT_EQ(list->Objects(2), &tag);
    list->SetCaseSensitive(true);
    EXPECT_EQ(list->IndexOf("ALPHA"), -1);
    list->Delete(0);
    EXPECT_EQ(list->IndexOfObject(&tag), 1);
    list->Move(1, 0);
    EXPECT_EQ(Join(list), "beta|Alpha");
    EXPECT_EQ(list->Objects(0), &tag);  // the object travels with its string
    ExpectMessage<EListError>([&] { list->Get(2); }, "List index out of bounds (2)");
    ExpectMessage<EListError>([&] { list->Move(0, 2); }, "List index out of bounds (2)");
    EXPECT_EQ(Join(list), "beta|Alpha");  // a refused move loses nothing
    list->Free();
}

TEST(StringList, NamesAndValues) {
    TStringList* list = New<TStringList>();
    list->SetText("SAVETYPE=INSERT\r\nName=张三\r\nplain\r\nEmpty=\r\n");
    EXPECT_EQ(list->GetValue("savetype"), "INSERT");
    EXPECT_EQ(list->Values("Name"), "张三");
    // A line without "=" has neither name nor value: both read as "", although the line itself
    // stays in the list.
    EXPECT_EQ(list->GetValue("plain"), "");
    EXPECT_EQ(list->GetName(1), "Name");
    EXPECT_EQ(list->Names(2), "");
    EXPECT_EQ(list->GetValueFromIndex(2), "");
    // IndexOfName sees a pair with an empty value, which GetValue alone could not tell from a
    // missing one.
    EXPECT_EQ(list->IndexOfName("EMPTY"), 3);
    // An existing name is changed in place, and an unknown one is appended as a new pair.
    list->SetValue("Name", "李四");
    list->SetValue("New", "1");
    list->SetValue("SAVETYPE", "");  // an empty value removes the pair
    EXPECT_EQ(Join(list), "Name=李四|plain|Empty=|New=1");
    list->Free();
}

TEST(StringList, SortedListsAndDuplicates) {
    TStringList* list = New<TStringList>();
    for (const char* s : {"中", "b", "啊", "A", "c"}) list->Add(s);
    list->SetSorted(true);
    EXPECT_EQ(Join(list), "A|b|c|啊|中");  // ASCII folded, Chinese in GBK order
    EXPECT_EQ(list->Add("B"), 1);               // dupIgnore: the existing index
    EXPECT_EQ(list->Count(), 5);
    int index = -1;
    // A failed Find reports where the string would go: "bb" belongs between b at 1 and c at 3's
    // former place, index 2.
    EXPECT_FALSE(list->Find("bb", index));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(list->IndexOf("中"), 4);
    list->SetDuplicates(dupAccept);
    list->Add("B");
    EXPECT_EQ(Join(list), "A|B|b|c|啊|中");  // an equal string goes before the first match
    list->SetDuplicates(dupError);
    ExpectMessage<EListError>([&] { list->Add("c"); }, "String list does not allow duplicates");
    ExpectMessage<EListError>([&] { list->Insert(0, "x"); }, "Operation not allowed on sorted list");
    ExpectMessage<EListError>([&] { list->Put(0, "x"); }, "Operation not allowed on sorted list");
    // Insert and Put are refused while sorted, but a new pair is placed by the order: after A, B,
    // b, c comes index 4.
    list->SetValue("k", "v");  // a new pair still lands in order
    EXPECT_EQ(list->Get(4), "k=v");
    // Switching to case-sensitive order re-sorts at once.
    list->SetDuplicates(dupAccept);
    list->SetCaseSensitive(true);
    // Find must work with the new comparison, under which "B" and "b" are different strings.
    EXPECT_TRUE(list->Find("B", index));
    EXPECT_EQ(list->Get(index), "B");
    list->Free();
}

TEST(StringList, ChangeEventsAndUpdates) {
    TStringList* list = New<TStringList>();
    int changes = 0, changing = 0;
    // The lambdas refer to local counters, so the list has to be freed before those go out of
    // scope.
    list->OnChange = [&](TObject* sender) {
        EXPECT_EQ(sender, list);
        ++changes;
    };
    list->OnChanging = [&](TObject*) { ++changing; };
    list->Add("a");
    list->Add("b");
    list->Delete(0);
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(changing, 3);
    list->BeginUpdate();
    list->BeginUpdate();
    // Neither SetText nor Sort may signal inside the two nested updates. The inner EndUpdate stays
    // silent as well, so the count holds at 3.
    list->SetText("x\r\ny\r\nz");
    list->Sort();
    list->EndUpdate();
    EXPECT_EQ(changes, 3);
    list->EndUpdate();  // the outermost EndUpdate signals once
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(changing, 4);
    list->Free();
}

TEST(StringList, CommaAndDelimitedText) {
    struct Case {
        const char* items;  // joined by "|"
        const char* text;
    } cases[] = {
        {"a|b|c", "a,b,c"},
        {"b c|d\"e|x,y", "\"b c\",\"d\"\"e\",\"x,y\""},
        {"a||b", "a,,b"},
        {"中文|名称", "中文,名称"},
    };
    TStringList* list = New<TStringList>();
    for (const auto& c : cases) {
        // Each row is checked in both directions. Items with a blank, a quote or a comma get
        // quoted, with inner quotes doubled, so d"e is written as "d""e".
        list->SetText(Lines(c.items));
        EXPECT_EQ(list->GetCommaText(), c.text);
        list->SetCommaText(c.text);
        EXPECT_EQ(Join(list), c.items);
    }
    list->Clear();
    // A lone empty string is written as a pair of quotes, so the resulting text is not empty.
    list->Add("");
    EXPECT_EQ(list->GetCommaText(), "\"\"");
    // Reading splits at blanks outside quotes too, and a trailing comma adds an item.
    list->SetCommaText(" a b, \"c d\" ,e,");
    EXPECT_EQ(Join(list), "a|b|c d|e|");
    list->SetCommaText("\"open");
    EXPECT_EQ(Join(list), "open");  // an unclosed quote keeps every character
    list->SetDelimiter(';');
    list->SetQuoteChar('\'');
    // With both characters changed, the semicolon splits, and a doubled apostrophe inside quotes
    // stands for one. Writing quotes just the items that need it.
    list->SetDelimitedText("x;'y;z';'it''s'");
    EXPECT_EQ(Join(list), "x|y;z|it's");
    EXPECT_EQ(list->GetDelimitedText(), "x;'y;z';'it''s'");
    list->Free();
}

// ---------------------------------------------------------------------------
// TPersistent.

struct TPoint3 : TPersistent {
    int X = 0;
};
struct TPoint3Source : TPersistent {
    int X = 7;

protected:
    void AssignTo(TPersistent* Dest) override {
        // The source decides which targets it can fill. For others it goes on to the base class,
        // which raises the error.
        if (auto* p = dynamic_cast<TPoint3*>(Dest)) {
            p->X = X;
            return;
        }
        TPersistent::AssignTo(Dest);
    }
};

TEST(Persistent, AssignFallsBackToTheSourceAndRaisesForStrangers) {
    TPoint3 p;
    TPoint3Source src;
    // TPoint3 has no Assign of its own, so the inherited one turns to the source's AssignTo, which
    // copies the 7.
    p.Assign(&src);
    EXPECT_EQ(p.X, 7);
    TStringList* list = New<TStringList>();
    // Here AssignTo gets a string list, its cast gives null, and the base class raises with both
    // class names in the text.
    ExpectMessage<EConvertError>([&] { list->Assign(&src); }, "Cannot assign a TPoint3Source to a TStringList");
    ExpectMessage<EConvertError>([&] { list->Assign(nullptr); }, "Cannot assign a nil to a TStringList");
    TStringList* other = New<TStringList>();
    other->SetText("1\r\n2\r\n");
    list->Add("old");
    list->Assign(other);
    EXPECT_EQ(Join(list), "1|2");
    list->Free();
    other->Free();
}

// ---------------------------------------------------------------------------
// Streams.

class TempDir : public ::testing::Test {
protected:
    ScratchFolder dir{"rtl-streams"};
    String Path(const char* name) const { return dir.File(name); }
    static String ReadAll(const String& path) {
        // Binary mode keeps the line breaks as stored. A file that cannot be opened reads as an
        // empty string, not as an error.
        std::ifstream f(path, std::ios::binary);
        std::stringstream ss;
        ss << f.rdbuf();
        return ss.str();
    }
};

TEST(Stream, MemoryStreamReadWriteSeek) {
    TMemoryStream* m = New<TMemoryStream>();
    m->WriteBuffer("hello", 5);
    EXPECT_EQ(m->GetSize(), 5);
    EXPECT_EQ(m->GetPosition(), 5);
    m->SetPosition(8);  // past the end: the gap becomes zeros on write
    m->WriteBuffer("!", 1);
    EXPECT_EQ(m->GetSize(), 9);
    EXPECT_EQ(String(static_cast<const char*>(m->Memory()), 9), String("hello\0\0\0!", 9));
    // Four back from the end of 9 is position 5.
    EXPECT_EQ(m->Seek(-4, soEnd), 5);
    char buf[8] = {};
    // Read may return less than asked: 8 wanted, 4 left. ReadBuffer, called next at the end of the
    // data, raises instead.
    EXPECT_EQ(m->Read(buf, 8), 4);
    ExpectMessage<EReadError>([&] { m->ReadBuffer(buf, 1); }, "Stream read error");
    // Shrinking also pulls the position back, from 9 to the new end at 2.
    m->SetSize(2);
    EXPECT_EQ(m->GetPosition(), 2);
    m->SetPosition(0);
    m->ReadBuffer(buf, 2);
    EXPECT_EQ(String(buf, 2), "he");

    TStringStream* s = New<TStringStream>("0123456789");
    s->SetPosition(2);
    // The write replaces the two characters at 2 and 3 and leaves the position at 4, where
    // ReadString goes on.
    s->WriteString("ab");
    EXPECT_EQ(s->DataString(), "01ab456789");  // the rest of the text stays
    EXPECT_EQ(s->ReadString(3), "456");
    // Seeking beyond the text stops at its end, 10. The next CopyFrom still gets all ten
    // characters, so a count of 0 does not start from the current position.
    EXPECT_EQ(s->Seek(100, soBeginning), 10);
    TMemoryStream* copy = New<TMemoryStream>();
    EXPECT_EQ(copy->CopyFrom(s, 0), 10);  // 0: all of the source
    EXPECT_EQ(String(static_cast<const char*>(copy->Memory()), 10), "01ab456789");
    // A count above zero copies from where the source stands: "45" from position 4 overwrites the
    // first two characters of copy.
    s->SetPosition(4);
    copy->SetPosition(0);
    copy->CopyFrom(s, 2);
    EXPECT_EQ(String(static_cast<const char*>(copy->Memory()), 10), "45ab456789");
    ExpectMessage<EReadError>([&] { copy->CopyFrom(s, 100); }, "Stream read error");
    m->Free();
    s->Free();
    copy->Free();
}

TEST_F(TempDir, FileStreamsAndFileErrors) {
    const String name = Path("数据.txt");
    TFileStream* f = New<TFileStream>(name, fmCreate);
    f->WriteBuffer("abc", 3);
    EXPECT_EQ(f->GetSize(), 3);
    f->Free();
    EXPECT_EQ(ReadAll(name), "abc");

    f = New<TFileStream>(name, fmOpenReadWrite | fmShareDenyWrite);
    // Appending makes "abcde" with the position at 5; cutting the size to 4 drops the e and moves
    // the position to 4.
    f->Seek(0, soEnd);
    f->WriteBuffer("de", 2);
    f->SetSize(4);
    EXPECT_EQ(f->GetPosition(), 4);
    f->Free();
    EXPECT_EQ(ReadAll(name), "abcd");

    f = New<TFileStream>(name, fmOpenRead | fmShareDenyNone);
    char c;
    ExpectMessage<EWriteError>([&] { f->WriteBuffer("x", 1); }, "Stream write error");
    // Reading 'a' shows that the refused write did not move the position.
    f->ReadBuffer(&c, 1);
    EXPECT_EQ(c, 'a');
    f->Free();

    const String missing = Path("missing.txt");
    try {
        New<TFileStream>(missing, fmOpenRead);
        ADD_FAILURE();
    } catch (const EFOpenError& e) {
        // Finding the prefix at 0 means the text starts with it. What follows is left unchecked.
        EXPECT_EQ(e.Message.rfind("Cannot open file \"" + missing + "\". ", 0), 0u) << e.Message;
    }
    const String badDir = Path("no/such/dir.txt");
    try {
        New<TFileStream>(badDir, fmCreate);
        ADD_FAILURE();
    } catch (const EFCreateError& e) {
        EXPECT_EQ(e.Message.rfind("Cannot create file \"" + badDir + "\". ", 0), 0u) << e.Message;
    }
    EXPECT_THROW(New<TFileStream>(dir.Path, fmOpenRead), EFOpenError);  // a folder is no file
}

TEST_F(TempDir, ShareModesHoldWithinTheProcess) {
    const String name = Path("shared.txt");
    {
        std::ofstream(name) << "keep";
    }
    // Both sides must agree: the first stream's share mode has to admit the second's access, and
    // the second's has to admit the access already open. So a reader that denies writing is
    // refused after a read-write stream, although that one denies nothing.
    struct Case {
        Word first, second;
        bool allowed;
    } cases[] = {
        {fmOpenRead | fmShareDenyWrite, fmOpenRead | fmShareDenyWrite, true},
        {fmOpenRead | fmShareDenyWrite, fmOpenWrite | fmShareDenyNone, false},
        {fmOpenRead | fmShareDenyWrite, fmOpenReadWrite | fmShareDenyNone, false},
        {fmOpenRead | fmShareDenyWrite, fmCreate, false},
        {fmOpenRead | fmShareDenyNone, fmOpenWrite | fmShareDenyNone, true},
        {fmOpenRead | fmShareDenyNone, fmOpenRead | fmShareDenyWrite, true},
        {fmOpenReadWrite | fmShareDenyNone, fmOpenRead | fmShareDenyWrite, false},
        {fmOpenRead, fmOpenRead | fmShareDenyNone, false},  // compatibility mode shares nothing
        {fmOpenRead | fmShareExclusive, fmOpenRead | fmShareDenyNone, false},
        {fmOpenWrite | fmShareDenyRead, fmOpenWrite | fmShareDenyRead, true},
        {fmOpenWrite | fmShareDenyRead, fmOpenRead | fmShareDenyNone, false},
    };
    // All rows use the same file, so its content must survive each of them. That is why the
    // reopening at the end of the loop replaces fmCreate with a read-write open.
    for (const auto& c : cases) {
        TFileStream* first = New<TFileStream>(name, c.first);
        TFileStream* second = nullptr;
        try {
            second = New<TFileStream>(name, c.second);
        } catch (const EStreamError& e) {
            EXPECT_NE(e.Message.find(name), String::npos);
            // The create error must appear exactly when the second mode is fmCreate.
            EXPECT_EQ(c.second == fmCreate, dynamic_cast<const EFCreateError*>(&e) != nullptr);
        }
        EXPECT_EQ(second != nullptr, c.allowed) << std::hex << c.first << " then " << c.second;
        if (second) second->Free();
        first->Free();
        EXPECT_EQ(ReadAll(name), "keep");  // a refused create truncates nothing
        // Once the first is closed, the second open works.
        New<TFileStream>(name, c.second == fmCreate ? Word(fmOpenReadWrite) : c.second)->Free();
    }
}

TEST_F(TempDir, ListsAndMemoryStreamsThroughFiles) {
    const String name = Path("list.txt");
    TStringList* list = New<TStringList>();
    // The text has no final line break, but the saved file gets one.
    list->SetText("第一行\r\nsecond");
    list->SaveToFile(name);
    EXPECT_EQ(ReadAll(name), "第一行\r\nsecond\r\n");
    TStringList* back = New<TStringList>();
    back->LoadFromFile(name);
    EXPECT_TRUE(back->Equals(list));
    TMemoryStream* m = New<TMemoryStream>();
    m->LoadFromFile(name);
    EXPECT_EQ(m->GetSize(), static_cast<Int64>(ReadAll(name).size()));
    m->SaveToFile(Path("copy.txt"));
    EXPECT_EQ(ReadAll(Path("copy.txt")), ReadAll(name));
    EXPECT_THROW(back->LoadFromFile(Path("none.txt")), EFOpenError);
    EXPECT_TRUE(back->Equals(list));  // a failed load leaves the list as it was
    list->Free();
    back->Free();
    m->Free();
}

}  // namespace
