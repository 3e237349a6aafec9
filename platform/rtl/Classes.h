// The original's Classes unit, as far as the module and the stand-ins use it:
// TPersistent, pointer and object lists, string lists and streams.
//
// Lists count from 0; an index out of range raises EListError
// "List index out of bounds (%d)". Raw pointers in TList and the objects of a
// TStringList are not owned; TObjectList frees what it holds (when OwnsObjects).
#pragma once

#include <functional>
#include <vector>

#include "System.h"

// ---------------------------------------------------------------------------
// TPersistent: objects that can copy themselves from one another.

class TPersistent : public TObject {
public:
    // Copies Source into this object: Source's AssignTo decides; an object that knows
    // neither raises EConvertError "Cannot assign a <Source class> to a <this class>"
    // ("nil" for a missing Source).
    virtual void Assign(TPersistent* Source);
    virtual String GetNamePath() const { return ClassName(); }

protected:
    virtual void AssignTo(TPersistent* Dest);
    [[noreturn]] void AssignError(TPersistent* Source);
};

// Raises EListError with Fmt (which may hold one %d) and Data.
[[noreturn]] void ListError(const char* fmt, Integer data);

// ---------------------------------------------------------------------------
// TList: raw pointers.

enum TListNotification { lnAdded, lnExtracted, lnDeleted };
using TListSortCompare = std::function<int(void* Item1, void* Item2)>;

class TList : public TObject {
public:
    TList() = default;
    ~TList() override;

    int Add(void* Item);
    void Insert(int Index, void* Item);
    void Delete(int Index);
    // The index the item had, or -1 when it was not in the list.
    int Remove(void* Item);
    // Takes the item out without deleting it (TObjectList does not free it); nil when absent.
    void* Extract(void* Item);
    virtual void Clear();
    void Exchange(int Index1, int Index2);
    void Move(int CurIndex, int NewIndex);
    int IndexOf(void* Item) const;
    void* First() const { return Get(0); }
    void* Last() const { return Get(GetCount() - 1); }
    // Removes the nil entries.
    void Pack();
    // Stable: items the comparison finds equal keep their order.
    void Sort(const TListSortCompare& Compare);

    void* Get(int Index) const;
    void Put(int Index, void* Item);
    void* Items(int Index) const { return Get(Index); }
    void* operator[](int Index) const { return Get(Index); }
    int GetCount() const { return static_cast<int>(FList.size()); }
    int Count() const { return GetCount(); }
    // Growing adds nil entries; shrinking deletes the entries past the new count.
    void SetCount(int NewCount);
    int GetCapacity() const { return static_cast<int>(FList.capacity()); }
    void SetCapacity(int NewCapacity);
    void* const* List() const { return FList.data(); }

protected:
    virtual void Notify(void* /*Ptr*/, TListNotification /*Action*/) {}

private:
    std::vector<void*> FList;
};

// TObjectList: a list of objects that frees an object when it is deleted, replaced
// or the list is cleared or freed (while OwnsObjects, the default). Remove and
// Delete free; Extract does not.
class TObjectList : public TList {
public:
    explicit TObjectList(bool AOwnsObjects = true) : FOwnsObjects(AOwnsObjects) {}
    ~TObjectList() override;

    int Add(TObject* AObject) { return TList::Add(AObject); }
    void Insert(int Index, TObject* AObject) { TList::Insert(Index, AObject); }
    int Remove(TObject* AObject) { return TList::Remove(AObject); }
    TObject* Extract(TObject* Item) { return static_cast<TObject*>(TList::Extract(Item)); }
    int IndexOf(TObject* AObject) const { return TList::IndexOf(AObject); }
    TObject* Get(int Index) const { return static_cast<TObject*>(TList::Get(Index)); }
    void Put(int Index, TObject* AObject) { TList::Put(Index, AObject); }
    TObject* Items(int Index) const { return Get(Index); }
    TObject* operator[](int Index) const { return Get(Index); }
    TObject* First() const { return Get(0); }
    TObject* Last() const { return Get(GetCount() - 1); }
    template <class T>
    T* ItemAs(int Index) const {
        return dynamic_cast<T*>(Get(Index));
    }

    bool GetOwnsObjects() const { return FOwnsObjects; }
    void SetOwnsObjects(bool Value) { FOwnsObjects = Value; }

protected:
    void Notify(void* Ptr, TListNotification Action) override;

private:
    bool FOwnsObjects;
};

// ---------------------------------------------------------------------------
// String lists.

class TStream;

enum TDuplicates { dupIgnore, dupAccept, dupError };

// TStrings: the abstract list of strings with associated objects. Descendants supply
// Get, GetCount, Insert, Delete and Clear (and, to keep objects, GetObject and
// PutObject); everything else is built on them.
class TStrings : public TPersistent {
public:
    // Primitives.
    virtual String Get(int Index) const = 0;
    virtual int GetCount() const = 0;
    virtual TObject* GetObject(int Index) const;
    virtual void Put(int Index, const String& S);
    virtual void PutObject(int Index, TObject* AObject);
    virtual void Insert(int Index, const String& S) = 0;
    virtual void InsertObject(int Index, const String& S, TObject* AObject);
    virtual void Delete(int Index) = 0;
    virtual void Clear() = 0;

    virtual int Add(const String& S);
    virtual int AddObject(const String& S, TObject* AObject);
    void Append(const String& S) { Add(S); }
    virtual void AddStrings(TStrings* Strings);
    virtual void Exchange(int Index1, int Index2);
    virtual void Move(int CurIndex, int NewIndex);
    // Searches compare by CompareStrings (without case by default).
    virtual int IndexOf(const String& S) const;
    virtual int IndexOfName(const String& Name) const;
    virtual int IndexOfObject(TObject* AObject) const;
    // The same strings in the same order (case-sensitive).
    bool Equals(TStrings* Strings) const;

    String Strings(int Index) const { return Get(Index); }
    String operator[](int Index) const { return Get(Index); }
    TObject* Objects(int Index) const { return GetObject(Index); }
    int Count() const { return GetCount(); }

    // Every string followed by CR LF.
    String GetText() const { return GetTextStr(); }
    // Lines end at CR LF, LF or CR; a last line without a break counts.
    void SetText(const String& Value) { SetTextStr(Value); }
    virtual String GetTextStr() const;
    virtual void SetTextStr(const String& Value);

    // Items separated by Delimiter; an item holding a blank, a control character, the
    // quote or the delimiter is quoted (QuoteChar, inner quotes doubled). Reading splits
    // at the delimiter and also at blanks outside quotes, as the original.
    String GetDelimitedText() const;
    void SetDelimitedText(const String& Value);
    String GetCommaText() const;  // Delimiter ',' and QuoteChar '"'
    void SetCommaText(const String& Value);
    char GetDelimiter() const { return FDelimiter; }
    void SetDelimiter(char Value) { FDelimiter = Value; }
    char GetQuoteChar() const { return FQuoteChar; }
    void SetQuoteChar(char Value) { FQuoteChar = Value; }
    char GetNameValueSeparator() const { return FNameValueSeparator; }
    void SetNameValueSeparator(char Value) { FNameValueSeparator = Value; }

    // "Name=Value" items: the name of item Index (empty without a separator), the value
    // of the first item with Name (compared by CompareStrings), set or (an empty Value)
    // removed.
    String GetName(int Index) const;
    String Names(int Index) const { return GetName(Index); }
    String GetValue(const String& Name) const;
    String Values(const String& Name) const { return GetValue(Name); }
    void SetValue(const String& Name, const String& Value);
    String GetValueFromIndex(int Index) const;
    void SetValueFromIndex(int Index, const String& Value);

    // Nested pairs; the last EndUpdate signals one change.
    void BeginUpdate();
    void EndUpdate();
    int GetUpdateCount() const { return FUpdateCount; }

    void Assign(TPersistent* Source) override;

    virtual void LoadFromFile(const String& FileName);
    virtual void LoadFromStream(TStream* Stream);
    virtual void SaveToFile(const String& FileName);
    virtual void SaveToStream(TStream* Stream);

    virtual int CompareStrings(const String& S1, const String& S2) const;

protected:
    virtual void SetUpdateState(bool /*Updating*/) {}
    void CheckIndex(int Index, int Limit) const;

private:
    String BuildDelimited(char delimiter, char quoteChar) const;
    void ParseDelimited(const String& Value, char delimiter, char quoteChar);

    int FUpdateCount = 0;
    char FDelimiter = ',';
    char FQuoteChar = '"';
    char FNameValueSeparator = '=';
};

// TStringList: strings with objects, optionally sorted (then Add finds the place and
// Duplicates decides about equal strings; Insert, Put and Move raise EListError
// "Operation not allowed on sorted list"). Comparison is CompareText, or CompareStr
// when CaseSensitive. OnChanging/OnChange fire around every change outside
// BeginUpdate/EndUpdate.
class TStringList : public TStrings {
public:
    TStringList() = default;
    ~TStringList() override;

    String Get(int Index) const override;
    int GetCount() const override { return static_cast<int>(FItems.size()); }
    TObject* GetObject(int Index) const override;
    void Put(int Index, const String& S) override;
    void PutObject(int Index, TObject* AObject) override;
    void Insert(int Index, const String& S) override;
    void InsertObject(int Index, const String& S, TObject* AObject) override;
    void Delete(int Index) override;
    void Clear() override;
    int Add(const String& S) override;
    int AddObject(const String& S, TObject* AObject) override;
    void Exchange(int Index1, int Index2) override;
    int IndexOf(const String& S) const override;

    // Binary search of a sorted list: true when found; Index is the first match or the
    // place where S would go.
    virtual bool Find(const String& S, int& Index) const;
    virtual void Sort();
    void CustomSort(const std::function<int(TStringList* List, int Index1, int Index2)>& Compare);

    bool GetSorted() const { return FSorted; }
    void SetSorted(bool Value);
    TDuplicates GetDuplicates() const { return FDuplicates; }
    void SetDuplicates(TDuplicates Value) { FDuplicates = Value; }
    bool GetCaseSensitive() const { return FCaseSensitive; }
    void SetCaseSensitive(bool Value);

    int CompareStrings(const String& S1, const String& S2) const override;

    TNotifyEvent OnChange;
    TNotifyEvent OnChanging;

protected:
    void SetUpdateState(bool Updating) override;
    virtual void Changed();
    virtual void Changing();

private:
    struct TItem {
        String S;
        TObject* O = nullptr;
    };
    std::vector<TItem> FItems;
    bool FSorted = false;
    bool FCaseSensitive = false;
    TDuplicates FDuplicates = dupIgnore;

    void InsertItem(int Index, const String& S, TObject* AObject);
    void SortItems();
};

// ---------------------------------------------------------------------------
// Streams.

enum TSeekOrigin { soBeginning, soCurrent, soEnd };
constexpr TSeekOrigin soFromBeginning = soBeginning;
constexpr TSeekOrigin soFromCurrent = soCurrent;
constexpr TSeekOrigin soFromEnd = soEnd;

// File modes: one access mode combined with one share mode. fmCreate makes (or
// empties) the file and opens it for reading and writing, sharing it with nobody.
constexpr Word fmCreate = 0xFFFF;
constexpr Word fmOpenRead = 0x0000;
constexpr Word fmOpenWrite = 0x0001;
constexpr Word fmOpenReadWrite = 0x0002;
constexpr Word fmShareCompat = 0x0000;  // as exclusive
constexpr Word fmShareExclusive = 0x0010;
constexpr Word fmShareDenyWrite = 0x0020;
constexpr Word fmShareDenyRead = 0x0030;
constexpr Word fmShareDenyNone = 0x0040;

class TStream : public TObject {
public:
    // The number of bytes read or written (fewer at the end, 0 on failure).
    virtual Int64 Read(void* Buffer, Int64 Count) = 0;
    virtual Int64 Write(const void* Buffer, Int64 Count) = 0;
    // The new position.
    virtual Int64 Seek(Int64 Offset, TSeekOrigin Origin) = 0;

    // Exactly Count bytes, or EReadError "Stream read error" / EWriteError
    // "Stream write error".
    void ReadBuffer(void* Buffer, Int64 Count);
    void WriteBuffer(const void* Buffer, Int64 Count);
    // Copies Count bytes from Source's position (Count 0: all of Source, from its start).
    Int64 CopyFrom(TStream* Source, Int64 Count);

    Int64 GetPosition() { return Seek(0, soCurrent); }
    void SetPosition(Int64 Pos) { Seek(Pos, soBeginning); }
    virtual Int64 GetSize();
    virtual void SetSize(Int64 /*NewSize*/) {}
    Int64 Position() { return GetPosition(); }
    Int64 Size() { return GetSize(); }
};

// A stream over an open file descriptor, which it does not close.
class THandleStream : public TStream {
public:
    explicit THandleStream(int AHandle) : FHandle(AHandle) {}
    Int64 Read(void* Buffer, Int64 Count) override;
    Int64 Write(const void* Buffer, Int64 Count) override;
    Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
    void SetSize(Int64 NewSize) override;
    int Handle() const { return FHandle; }

protected:
    int FHandle;
};

// A file opened with a mode. Share modes hold between the streams of this process,
// as the original's file system enforced them: a file opened with fmShareDenyWrite
// cannot be opened for writing (or created) again until it is closed. Failures raise
// EFCreateError "Cannot create file \"<name>\". <reason>" or EFOpenError
// "Cannot open file \"<name>\". <reason>".
class TFileStream : public THandleStream {
public:
    TFileStream(const String& AFileName, Word Mode);
    ~TFileStream() override;
    const String& FileName() const { return FFileName; }

private:
    String FFileName;
};

// A stream in memory. Writing past the end grows it (a gap is filled with zeros);
// the position may be set past the end.
class TMemoryStream : public TStream {
public:
    Int64 Read(void* Buffer, Int64 Count) override;
    Int64 Write(const void* Buffer, Int64 Count) override;
    Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
    Int64 GetSize() override { return static_cast<Int64>(FData.size()); }
    void SetSize(Int64 NewSize) override;
    void Clear();
    void* Memory() { return FData.data(); }
    const void* Memory() const { return FData.data(); }

    // The whole of Stream (from its start) / of the file replaces the contents.
    void LoadFromStream(TStream* Stream);
    void LoadFromFile(const String& FileName);
    // The whole contents, at Stream's position / into a new file.
    void SaveToStream(TStream* Stream);
    void SaveToFile(const String& FileName);

private:
    std::vector<Byte> FData;
    Int64 FPosition = 0;
};

// A stream over a string (the bytes of DataString).
class TStringStream : public TStream {
public:
    explicit TStringStream(String AString = String()) : FDataString(std::move(AString)) {}
    Int64 Read(void* Buffer, Int64 Count) override;
    Int64 Write(const void* Buffer, Int64 Count) override;
    // The position stays within the string.
    Int64 Seek(Int64 Offset, TSeekOrigin Origin) override;
    void SetSize(Int64 NewSize) override;
    // Up to Count bytes from the position.
    String ReadString(Int64 Count);
    void WriteString(const String& AString);
    const String& DataString() const { return FDataString; }

private:
    String FDataString;
    Int64 FPosition = 0;
};
