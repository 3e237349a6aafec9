/*
 * Implements a pointer list, a variant that can own its objects, and string lists. The pointer
 * list reports items that enter or leave through Notify, which is where the owning variant frees
 * them. The string base class builds searching, name/value pairs, text and delimited conversion
 * and streaming on overridable primitives such as Get, Insert and Delete; the concrete class
 * stores text/object pairs and adds sorting. Its edits run between Changing and Changed, and
 * BeginUpdate/EndUpdate folds a batch of them into one pair of events.
 */
#include <algorithm>

#include "Classes.h"
#include "ClassesInternal.h"
#include "Owned.h"
#include "SysUtils.h"

namespace {
constexpr const char* kIndexError = "List index out of bounds (%d)";
constexpr const char* kCapacityError = "List capacity out of bounds (%d)";
constexpr const char* kCountError = "List count out of bounds (%d)";
constexpr const char* kDuplicateString = "String list does not allow duplicates";
constexpr const char* kSortedListError = "Operation not allowed on sorted list";
constexpr int kMaxListSize = 0x7FFFFFF;
}  // namespace

// ---------------------------------------------------------------------------
// TList

TList::~TList() { Clear(); }

int TList::Add(void* Item) {
    FList.push_back(Item);
    // Null items are stored but not announced, here and in Insert, Delete and Put, so a Notify
    // override called from these gets a non-null pointer.
    if (Item) Notify(Item, lnAdded);
    return GetCount() - 1;
}

void TList::Insert(int Index, void* Item) {
    // An Index equal to the count is allowed and appends. The insert below relies on ListError not
    // returning.
    if (Index < 0 || Index > GetCount()) ListError(kIndexError, Index);
    FList.insert(FList.begin() + Index, Item);
    if (Item) Notify(Item, lnAdded);
}

void TList::Delete(int Index) {
    if (Index < 0 || Index >= GetCount()) ListError(kIndexError, Index);
    void* item = FList[Index];
    // The slot goes before Notify runs, so an object freed there is no longer reachable through
    // it.
    FList.erase(FList.begin() + Index);
    if (item) Notify(item, lnDeleted);
}

int TList::Remove(void* Item) {
    int i = IndexOf(Item);
    if (i >= 0) Delete(i);
    return i;
}

void* TList::Extract(void* Item) {
    int i = IndexOf(Item);
    if (i < 0) return nullptr;
    void* r = FList[i];
    FList.erase(FList.begin() + i);
    // lnExtracted instead of lnDeleted keeps an owning list from freeing the object; the caller
    // takes it over.
    Notify(r, lnExtracted);
    return r;
}

void TList::Clear() {
    // Going through SetCount gives each non-null item its lnDeleted notification, which clearing
    // the vector directly would skip.
    SetCount(0);
    FList.shrink_to_fit();
}

void TList::Exchange(int Index1, int Index2) {
    if (Index1 < 0 || Index1 >= GetCount()) ListError(kIndexError, Index1);
    if (Index2 < 0 || Index2 >= GetCount()) ListError(kIndexError, Index2);
    std::swap(FList[Index1], FList[Index2]);
}

void TList::Move(int CurIndex, int NewIndex) {
    if (CurIndex == NewIndex) return;
    if (NewIndex < 0 || NewIndex >= GetCount()) ListError(kIndexError, NewIndex);
    // Get checks CurIndex before anything is erased. NewIndex is the position after the removal:
    // in A B C D, Move(0, 2) erases A, leaving B C D, and inserts it at 2, giving B C A D. The
    // item stays in the list, so there is no notification.
    void* item = Get(CurIndex);
    FList.erase(FList.begin() + CurIndex);
    FList.insert(FList.begin() + NewIndex, item);
}

int TList::IndexOf(void* Item) const {
    auto it = std::find(FList.begin(), FList.end(), Item);
    return it == FList.end() ? -1 : static_cast<int>(it - FList.begin());
}

void TList::Pack() { FList.erase(std::remove(FList.begin(), FList.end(), nullptr), FList.end()); }

void TList::Sort(const TListSortCompare& Compare) {
    if (!Compare) return;
    // A stable sort: items for which Compare returns 0 keep their relative order.
    std::stable_sort(FList.begin(), FList.end(), [&](void* a, void* b) { return Compare(a, b) < 0; });
}

void* TList::Get(int Index) const {
    if (Index < 0 || Index >= GetCount()) ListError(kIndexError, Index);
    return FList[Index];
}

void TList::Put(int Index, void* Item) {
    if (Index < 0 || Index >= GetCount()) ListError(kIndexError, Index);
    void* old = FList[Index];
    // Storing the same pointer again must do nothing, or an owning list would free the object it
    // still holds.
    if (old == Item) return;
    FList[Index] = Item;
    if (old) Notify(old, lnDeleted);
    if (Item) Notify(Item, lnAdded);
}

void TList::SetCount(int NewCount) {
    if (NewCount < 0 || NewCount > kMaxListSize) ListError(kCountError, NewCount);
    // Growth pads with nulls, which need no notification.
    if (NewCount >= GetCount()) {
        FList.resize(NewCount, nullptr);
        return;
    }
    // Delete from the end, one at a time, so a notification sees a consistent list.
    while (GetCount() > NewCount) Delete(GetCount() - 1);
}

// With 3 items and a capacity of 8, a request for 10 reserves more, 3 asks for the spare room to
// be released, and 5 changes nothing.
void TList::SetCapacity(int NewCapacity) {
    if (NewCapacity < GetCount() || NewCapacity > kMaxListSize) ListError(kCapacityError, NewCapacity);
    if (NewCapacity > GetCapacity())
        FList.reserve(NewCapacity);
    else if (NewCapacity == GetCount())
        FList.shrink_to_fit();
}

// ---------------------------------------------------------------------------
// TObjectList

TObjectList::~TObjectList() { Clear(); }

// The destructor of this class calls Clear itself because this override is out of reach once the
// base destructor runs; leaving the job to TList would skip the freeing.
void TObjectList::Notify(void* Ptr, TListNotification Action) {
    if (FOwnsObjects && Action == lnDeleted) static_cast<TObject*>(Ptr)->Free();
}

// ---------------------------------------------------------------------------
// TStrings

TObject* TStrings::GetObject(int /*Index*/) const { return nullptr; }

// With GetObject returning null and this doing nothing, a descendant that keeps only text can
// still use the methods that pass objects along.
void TStrings::PutObject(int /*Index*/, TObject* /*AObject*/) {}

void TStrings::Put(int Index, const String& S) {
    // The object is read first because Delete drops it along with the text.
    TObject* obj = GetObject(Index);
    Delete(Index);
    InsertObject(Index, S, obj);
}

void TStrings::InsertObject(int Index, const String& S, TObject* AObject) {
    Insert(Index, S);
    PutObject(Index, AObject);
}

int TStrings::Add(const String& S) {
    int r = GetCount();
    Insert(r, S);
    return r;
}

int TStrings::AddObject(const String& S, TObject* AObject) {
    int r = Add(S);
    // The index comes from Add, not from the count, because an override of Add may place the
    // string elsewhere.
    PutObject(r, AObject);
    return r;
}

void TStrings::AddStrings(TStrings* Strings) {
    if (!Strings) return;
    BeginUpdate();
    {
        auto undo = Finally([&] { EndUpdate(); });
        // The count is taken once, so adding a list to itself ends after its original items
        // instead of chasing its own growth.
        const int n = Strings->GetCount();
        for (int i = 0; i < n; ++i) AddObject(Strings->Get(i), Strings->GetObject(i));
    }
}

void TStrings::Exchange(int Index1, int Index2) {
    BeginUpdate();
    {
        auto undo = Finally([&] { EndUpdate(); });
        String s = Get(Index1);
        TObject* o = GetObject(Index1);
        Put(Index1, Get(Index2));
        PutObject(Index1, GetObject(Index2));
        Put(Index2, s);
        PutObject(Index2, o);
    }
}

void TStrings::Move(int CurIndex, int NewIndex) {
    if (CurIndex == NewIndex) return;
    BeginUpdate();
    {
        auto undo = Finally([&] { EndUpdate(); });
        String s = Get(CurIndex);
        TObject* o = GetObject(CurIndex);
        // Checked before Delete, so a bad target index raises while the item is still in place.
        CheckIndex(NewIndex, GetCount());
        Delete(CurIndex);
        InsertObject(NewIndex, s, o);
    }
}

void TStrings::CheckIndex(int Index, int Limit) const {
    if (Index < 0 || Index >= Limit) ListError(kIndexError, Index);
}

int TStrings::IndexOf(const String& S) const {
    const int n = GetCount();
    for (int i = 0; i < n; ++i)
        if (CompareStrings(Get(i), S) == 0) return i;
    return -1;
}

// Names end at the first separator, and items without one are passed over. The match uses
// CompareStrings, so it follows the case rule of the descendant.
int TStrings::IndexOfName(const String& Name) const {
    const int n = GetCount();
    for (int i = 0; i < n; ++i) {
        const String s = Get(i);
        size_t p = s.find(FNameValueSeparator);
        if (p != String::npos && CompareStrings(s.substr(0, p), Name) == 0) return i;
    }
    return -1;
}

int TStrings::IndexOfObject(TObject* AObject) const {
    const int n = GetCount();
    for (int i = 0; i < n; ++i)
        if (GetObject(i) == AObject) return i;
    return -1;
}

// Compares text exactly, unlike IndexOf, which goes through CompareStrings. Attached objects are
// not compared.
bool TStrings::Equals(TStrings* Strings) const {
    if (!Strings || Strings->GetCount() != GetCount()) return false;
    for (int i = 0; i < GetCount(); ++i)
        if (Get(i) != Strings->Get(i)) return false;
    return true;
}

String TStrings::GetTextStr() const {
    String r;
    const int n = GetCount();
    for (int i = 0; i < n; ++i) {
        r += Get(i);
        // The last item gets a line break too: "a" and "b" give "a\r\nb\r\n", which SetTextStr
        // reads back as two items.
        r += "\r\n";
    }
    return r;
}

void TStrings::SetTextStr(const String& Value) {
    BeginUpdate();
    {
        auto undo = Finally([&] { EndUpdate(); });
        Clear();
        size_t p = 0;
        const size_t n = Value.size();
        while (p < n) {
            // CR, LF and CR LF each end one line. "a\r\n\r\nb" gives "a", "" and "b", while a
            // break at the very end adds no empty item.
            size_t start = p;
            while (p < n && Value[p] != '\r' && Value[p] != '\n') ++p;
            Add(Value.substr(start, p - start));
            if (p < n && Value[p] == '\r') ++p;
            if (p < n && Value[p] == '\n') ++p;
        }
    }
}

String TStrings::BuildDelimited(char delimiter, char quoteChar) const {
    const int n = GetCount();
    // A lone empty item is written as two quotes, since empty text already stands for an empty
    // list.
    if (n == 1 && Get(0).empty()) return String(2, quoteChar);
    String r;
    for (int i = 0; i < n; ++i) {
        String s = Get(i);
        bool quote = false;
        // Blanks, control characters, quotes and delimiters force quoting, with inner quotes
        // doubled: a b"c becomes "a b""c". The unsigned cast keeps bytes from 0x80 up from
        // counting as blanks where char is signed.
        for (char c : s)
            if (static_cast<unsigned char>(c) <= ' ' || c == quoteChar || c == delimiter) {
                quote = true;
                break;
            }
        if (quote) {
            String q(1, quoteChar);
            for (char c : s) {
                q += c;
                if (c == quoteChar) q += c;
            }
            q += quoteChar;
            s = std::move(q);
        }
        if (i > 0) r += delimiter;
        r += s;
    }
    return r;
}

void TStrings::ParseDelimited(const String& Value, char delimiter, char quoteChar) {
    auto blank = [](char c) { return c != '\0' && static_cast<unsigned char>(c) <= ' '; };
    BeginUpdate();
    auto done = Finally([&] { EndUpdate(); });
    Clear();
    const size_t n = Value.size();
    size_t p = 0;
    while (p < n && blank(Value[p])) ++p;
    while (p < n) {
        String s;
        if (Value[p] == quoteChar) {
            // Up to the closing quote; a doubled quote stands for one. An unclosed
            // quote runs to the end of the text.
            ++p;
            while (p < n) {
                if (Value[p] == quoteChar) {
                    if (p + 1 < n && Value[p + 1] == quoteChar) {
                        s += quoteChar;
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                s += Value[p++];
            }
        } else {
            // An unquoted item also ends at a blank, whatever the delimiter is, so a b,c gives
            // three items.
            size_t start = p;
            while (p < n && static_cast<unsigned char>(Value[p]) > ' ' && Value[p] != delimiter) ++p;
            s = Value.substr(start, p - start);
        }
        Add(s);
        while (p < n && blank(Value[p])) ++p;
        if (p < n && Value[p] == delimiter) {
            // A delimiter as the last character stands for one more empty item: "a," gives "a" and
            // "".
            if (p + 1 == n) Add(String());
            do
                ++p;
            while (p < n && blank(Value[p]));
        } else if (p < n && Value[p] == '\0') {
            // The blank test leaves NUL out, so p has to move here or the loop would add empty
            // items without end.
            ++p;  // a stray NUL separates like a blank instead of stopping the scan
        }
    }
}

String TStrings::GetDelimitedText() const { return BuildDelimited(FDelimiter, FQuoteChar); }
void TStrings::SetDelimitedText(const String& Value) { ParseDelimited(Value, FDelimiter, FQuoteChar); }
// The comma form has its own fixed delimiter and quote, independent of FDelimiter and FQuoteChar.
String TStrings::GetCommaText() const { return BuildDelimited(',', '"'); }
void TStrings::SetCommaText(const String& Value) { ParseDelimited(Value, ',', '"'); }

String TStrings::GetName(int Index) const {
    String s = Get(Index);
    size_t p = s.find(FNameValueSeparator);
    return p == String::npos ? String() : s.substr(0, p);
}

String TStrings::GetValue(const String& Name) const {
    int i = IndexOfName(Name);
    if (i < 0) return String();
    String s = Get(i);
    // IndexOfName returns only items that contain the separator, so find succeeds here. With '='
    // as separator, "a=b=c" yields "b=c".
    return s.substr(s.find(FNameValueSeparator) + 1);
}

void TStrings::SetValue(const String& Name, const String& Value) {
    int i = IndexOfName(Name);
    if (!Value.empty()) {
        // A new pair is added whole, so a sorted list places it instead of keeping a
        // stray empty item when the rewrite is refused.
        if (i < 0)
            Add(Name + FNameValueSeparator + Value);
        else
            Put(i, Name + FNameValueSeparator + Value);
    } else if (i >= 0) {
        // An empty value removes the pair; if the name is absent as well, nothing happens.
        Delete(i);
    }
}

String TStrings::GetValueFromIndex(int Index) const {
    if (Index < 0) return String();
    String s = Get(Index);
    size_t p = s.find(FNameValueSeparator);
    // An item without a separator has no value (rather than losing its first character).
    return p == String::npos ? String() : s.substr(p + 1);
}

void TStrings::SetValueFromIndex(int Index, const String& Value) {
    if (!Value.empty()) {
        // A negative Index appends a new item with an empty name, so with '=' as separator the
        // value "x" is stored as "=x".
        if (Index < 0) Index = Add(String());
        Put(Index, GetName(Index) + FNameValueSeparator + Value);
    } else if (Index >= 0) {
        Delete(Index);
    }
}

void TStrings::BeginUpdate() {
    // Called before the count is raised, because the Changing call it triggers in TStringList is
    // silent while the count is above zero. Nested calls only count.
    if (FUpdateCount == 0) SetUpdateState(true);
    ++FUpdateCount;
}

void TStrings::EndUpdate() {
    if (FUpdateCount <= 0) return;
    // Lowered before SetUpdateState, so that Changed finds a zero count and fires once for the
    // whole batch. A surplus EndUpdate is ignored above.
    --FUpdateCount;
    if (FUpdateCount == 0) SetUpdateState(false);
}

void TStrings::Assign(TPersistent* Source) {
    if (auto* src = dynamic_cast<TStrings*>(Source)) {
        // Without this return, Clear would empty the source before it is copied.
        if (src == this) return;
        BeginUpdate();
        {
            auto undo = Finally([&] { EndUpdate(); });
            Clear();
            FDelimiter = src->FDelimiter;
            FQuoteChar = src->FQuoteChar;
            FNameValueSeparator = src->FNameValueSeparator;
            AddStrings(src);
        }
        return;
    }
    TPersistent::Assign(Source);
}

int TStrings::CompareStrings(const String& S1, const String& S2) const { return CompareText(S1, S2); }

void TStrings::LoadFromStream(TStream* Stream) {
    BeginUpdate();
    {
        auto undo = Finally([&] { EndUpdate(); });
        Int64 size = Stream->GetSize() - Stream->GetPosition();
        String s;
        if (size > 0) {
            s.resize(static_cast<size_t>(size));
            // Reading starts at the current position, not at the beginning. The text is cut to the
            // bytes Read delivered, and a negative result counts as none.
            s.resize(static_cast<size_t>(std::max<Int64>(0, Stream->Read(s.data(), size))));
        }
        SetTextStr(s);
    }
}

void TStrings::SaveToStream(TStream* Stream) {
    String s = GetTextStr();
    Stream->WriteBuffer(s.data(), static_cast<Int64>(s.size()));
}

void TStrings::LoadFromFile(const String& FileName) {
    UsingFileStream(FileName, fmOpenRead | fmShareDenyWrite, [this](TStream* s) { LoadFromStream(s); });
}

void TStrings::SaveToFile(const String& FileName) {
    UsingFileStream(FileName, fmCreate, [this](TStream* s) { SaveToStream(s); });
}

// ---------------------------------------------------------------------------
// TStringList

TStringList::~TStringList() {
    // Detached first, so destruction cannot call handlers.
    OnChange = nullptr;
    OnChanging = nullptr;
}

String TStringList::Get(int Index) const {
    CheckIndex(Index, GetCount());
    return FItems[Index].S;
}

TObject* TStringList::GetObject(int Index) const {
    CheckIndex(Index, GetCount());
    return FItems[Index].O;
}

void TStringList::Put(int Index, const String& S) {
    // Overwriting in place could break the order that the binary search in Find depends on.
    // PutObject has no such check, as objects play no part in the order.
    if (FSorted) ListError(kSortedListError, 0);
    CheckIndex(Index, GetCount());
    Changing();
    FItems[Index].S = S;
    Changed();
}

void TStringList::PutObject(int Index, TObject* AObject) {
    CheckIndex(Index, GetCount());
    Changing();
    FItems[Index].O = AObject;
    Changed();
}

void TStringList::Insert(int Index, const String& S) { InsertObject(Index, S, nullptr); }

void TStringList::InsertObject(int Index, const String& S, TObject* AObject) {
    if (FSorted) ListError(kSortedListError, 0);
    if (Index < 0 || Index > GetCount()) ListError(kIndexError, Index);
    InsertItem(Index, S, AObject);
}

void TStringList::InsertItem(int Index, const String& S, TObject* AObject) {
    // Changing runs before the edit, so its handler still sees the old contents. There is no
    // sorted check here: AddObject passes the position that keeps the order, and InsertObject
    // refuses sorted lists itself.
    Changing();
    FItems.insert(FItems.begin() + Index, TItem{S, AObject});
    Changed();
}

void TStringList::Delete(int Index) {
    CheckIndex(Index, GetCount());
    Changing();
    FItems.erase(FItems.begin() + Index);
    Changed();
}

void TStringList::Clear() {
    if (FItems.empty()) return;
    Changing();
    FItems.clear();
    Changed();
}

int TStringList::Add(const String& S) { return AddObject(S, nullptr); }

int TStringList::AddObject(const String& S, TObject* AObject) {
    int index = GetCount();
    // Find also sets index on a miss, to the insertion point. An unsorted list skips Find, so
    // index stays at the end and FDuplicates has no effect.
    if (FSorted && Find(S, index)) {
        // The existing item keeps its own object; AObject is not stored.
        if (FDuplicates == dupIgnore) return index;
        if (FDuplicates == dupError) ListError(kDuplicateString, 0);
    }
    InsertItem(index, S, AObject);
    return index;
}

void TStringList::Exchange(int Index1, int Index2) {
    CheckIndex(Index1, GetCount());
    CheckIndex(Index2, GetCount());
    Changing();
    std::swap(FItems[Index1], FItems[Index2]);
    Changed();
}

int TStringList::IndexOf(const String& S) const {
    if (!FSorted) return TStrings::IndexOf(S);
    int i;
    return Find(S, i) ? i : -1;
}

// Needs items ordered by CompareStrings and does not check FSorted. A match does not stop the
// search but moves it left, so Index ends at the first equal item or, on a miss, where S belongs.
// In a, b, b, c, "b" gives 1 and true, "bb" gives 3 and false.
bool TStringList::Find(const String& S, int& Index) const {
    int lo = 0, hi = GetCount() - 1;
    bool found = false;
    while (lo <= hi) {
        int mid = lo + (hi - lo) / 2;
        int c = CompareStrings(FItems[mid].S, S);
        if (c < 0) {
            lo = mid + 1;
        } else {
            hi = mid - 1;
            if (c == 0) found = true;
        }
    }
    Index = lo;
    return found;
}

// Sends no events and ignores FSorted; callers bracket it with Changing and Changed.
void TStringList::SortItems() {
    std::stable_sort(FItems.begin(), FItems.end(),
                     [this](const TItem& a, const TItem& b) { return CompareStrings(a.S, b.S) < 0; });
}

void TStringList::Sort() {
    if (FSorted || GetCount() < 2) return;
    Changing();
    SortItems();
    Changed();
}

void TStringList::CustomSort(const std::function<int(TStringList*, int, int)>& Compare) {
    if (FSorted || GetCount() < 2 || !Compare) return;
    Changing();
    // The comparison reads items by index, so sort a permutation and apply it.
    std::vector<int> order(FItems.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return Compare(this, a, b) < 0; });
    std::vector<TItem> sorted;
    sorted.reserve(FItems.size());
    // order[k] is the old index of the item that moves to place k: c, a, b gives 1, 2, 0. FItems
    // stays untouched until the swap, because Compare reads it by the old indexes.
    for (int i : order) sorted.push_back(FItems[i]);
    FItems.swap(sorted);
    Changed();
}

void TStringList::SetSorted(bool Value) {
    if (FSorted == Value) return;
    // Must come before FSorted is set, since Sort returns at once on a list marked sorted.
    // Switching the flag off leaves the order as it is.
    if (Value) Sort();
    FSorted = Value;
}

void TStringList::SetCaseSensitive(bool Value) {
    if (FCaseSensitive == Value) return;
    FCaseSensitive = Value;
    // A sorted list is put in the new order at once, so Find stays right.
    if (FSorted && GetCount() > 1) {
        Changing();
        // SortItems is called directly because Sort does nothing while FSorted is set.
        SortItems();
        Changed();
    }
}

// Used by searching, name lookup and sorting alike, so one case rule governs them together.
int TStringList::CompareStrings(const String& S1, const String& S2) const {
    return FCaseSensitive ? CompareStr(S1, S2) : CompareText(S1, S2);
}

void TStringList::SetUpdateState(bool Updating) {
    if (Updating)
        Changing();
    else
        Changed();
}

void TStringList::Changed() {
    if (GetUpdateCount() == 0) OnChange(this);
}

void TStringList::Changing() {
    if (GetUpdateCount() == 0) OnChanging(this);
}
