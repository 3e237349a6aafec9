// The host's record store: one SQLite database (<data folder>/talvenor.sqlite, or
// ":memory:" in tests). Every value is bound, never spliced into SQL; texts order by
// the GBK collation; one transaction per operation. A database made by a newer
// program is refused before anything is written to it. See README.md beside this
// file for the tables.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "Currency.h"
#include "DateTime.h"
#include "System.h"

struct sqlite3;
struct sqlite3_stmt;

class TStore;

// A failed statement; the message says why in words for the user.
class EStoreError : public Exception {
public:
    using Exception::Exception;
};

// The file was written by a newer version of the program.
class EStoreVersion : public EStoreError {
public:
    using EStoreError::EStoreError;
};

// A prepared statement. Bind indexes count from 1, columns from 0.
class TStatement {
public:
    TStatement(TStore& Store, const char* Sql);
    ~TStatement();
    TStatement(const TStatement&) = delete;
    TStatement& operator=(const TStatement&) = delete;

    TStatement& Bind(int Index, Int64 Value);
    TStatement& Bind(int Index, int Value) { return Bind(Index, static_cast<Int64>(Value)); }
    TStatement& Bind(int Index, bool Value) { return Bind(Index, static_cast<Int64>(Value ? 1 : 0)); }
    TStatement& Bind(int Index, Currency Value) { return Bind(Index, Value.Raw()); }
    TStatement& Bind(int Index, double Value);
    TStatement& Bind(int Index, const String& Value);
    TStatement& Bind(int Index, const char* Value) { return Bind(Index, String(Value ? Value : "")); }
    TStatement& BindNull(int Index);

    // True while a row is there; false when done. Raises EStoreError.
    bool Step();
    // Runs a statement that gives no rows.
    void Run() { while (Step()) {} }
    void Reset();

    Int64 Int(int Col) const;
    Currency Money(int Col) const { return Currency::FromRaw(Int(Col)); }
    double Real(int Col) const;
    String Text(int Col) const;
    // A view of the text (valid until the next Step): saves a copy where one is made anyway.
    const char* TextPtr(int Col, int& Bytes) const;
    bool IsNull(int Col) const;
    int Columns() const;

private:
    TStore& FStore;
    sqlite3_stmt* FStmt = nullptr;
};

class TStore {
public:
    static constexpr int SchemaVersion = 2;

    // Opens or creates the database and its tables; one of an older version is upgraded
    // in place, in one transaction. Raises EStoreVersion for a newer database (nothing
    // written) and EStoreError when it cannot be opened or upgraded (then left as it
    // was). Tests: FaultAt as InjectFault, counted from the opening's first statement.
    explicit TStore(const String& FileName, int FaultAt = 0);
    ~TStore();
    TStore(const TStore&) = delete;
    TStore& operator=(const TStore&) = delete;

    sqlite3* Handle() const { return FDb; }
    String FileName() const { return FFileName; }

    // A statement without values (schema, transactions).
    void Exec(const char* Sql);
    Int64 LastInsertId() const;
    int Changes() const;

    // One operation's transaction: rolled back unless committed.
    class TTransaction {
    public:
        explicit TTransaction(TStore& Store);
        ~TTransaction();
        void Commit();

    private:
        TStore& FStore;
        bool FDone = false;
    };

    // Settings as texts; Default when the key is not stored.
    String GetSetting(const String& Key, const String& Default = String());
    void SetSetting(const String& Key, const String& Value);
    Integer GetIntSetting(const String& Key, Integer Default);

    // How long a statement waits for another program's lock before it fails as busy.
    void SetBusyTimeout(int Ms);

    // Tests: the Nth statement step from now fails as a full disk would (0 switches off).
    void InjectFault(int AtStep) { FFaultAt = AtStep; }
    // Called by every step; raises the injected fault.
    void CountStep();

    // The user-facing reason for an SQLite result code.
    static String Reason(int Code, const char* Detail);

private:
    void CreateSchema();
    void Upgrade(int From);

    sqlite3* FDb = nullptr;
    String FFileName;
    int FFaultAt = 0;
};

// LIKE pattern for "contains Text": %, _ and \ taken literally (used with ESCAPE '\').
String LikeContains(const String& Text);

// A query with conditions added as they apply, each value bound in the order it was
// added. Columns are the code's own names, never input.
struct TQueryText {
    String Sql;
    std::vector<String> Values;

    void Equal(const char* Column, const String& Value) {
        Sql += String(" AND ") + Column + " = ?";
        Values.push_back(Value);
    }
    void Contains(const char* Column, const String& Value) {
        Sql += String(" AND ") + Column + " LIKE ? ESCAPE '\\'";
        Values.push_back(LikeContains(Value));
    }
    void BindTo(TStatement& S) const {
        for (size_t I = 0; I < Values.size(); ++I) S.Bind(static_cast<int>(I + 1), Values[I]);
    }
};

// TDateTime values are stored as REAL; a period is "YYYYMM".
using TStorePtr = std::shared_ptr<TStore>;
