/*
 * Wraps one SQLite connection and its prepared statements, turning failures into exceptions with a
 * message for the user. Opening reads the version number kept in the database, refuses a higher
 * one, and otherwise creates or upgrades the tables in a transaction before the store can be used.
 * Work with values goes through TStatement (bind, step, read columns), while Exec takes plain SQL
 * that may hold several statements. Statements refer back to their store and have to be destroyed
 * before it closes. A countdown in the store, shared by its statements, lets a test fail a chosen
 * step.
 */
#include "Store.h"

#include <sqlite3.h>

#include <iterator>

#include "Gbk.h"
#include "SysUtils.h"

namespace {

// Describes the newest version directly: a new database is made from this text alone and skips
// kUpgrades, so a column added there must appear here too. Amounts are INTEGER because Currency
// binds its raw value, in units of 1/10000. The default sl of 200000 in report_row and detail_line
// therefore reads as 20, while 2000 in summary_row and bureau_summary reads as 0.2; a rate moved
// between them needs converting.
const char* const kSchema = R"SQL(
CREATE TABLE IF NOT EXISTS settings (
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL
);
CREATE TABLE IF NOT EXISTS authority (
  id INTEGER PRIMARY KEY,
  code TEXT NOT NULL UNIQUE,
  name TEXT NOT NULL UNIQUE,
  stock_connect INTEGER NOT NULL DEFAULT 0
);
CREATE TABLE IF NOT EXISTS company (
  id INTEGER PRIMARY KEY,
  context_id INTEGER NOT NULL DEFAULT 0,
  nsrsbh TEXT NOT NULL DEFAULT '',
  nsrmc TEXT NOT NULL DEFAULT '',
  zgswjgmc TEXT NOT NULL DEFAULT '',
  sfhgt INTEGER NOT NULL DEFAULT 0,
  legal_rep TEXT NOT NULL DEFAULT '',
  address TEXT NOT NULL DEFAULT '',
  phone TEXT NOT NULL DEFAULT '',
  register_type TEXT NOT NULL DEFAULT '',
  tax_office TEXT NOT NULL DEFAULT '',
  levy_type TEXT NOT NULL DEFAULT '',
  register_date REAL NOT NULL DEFAULT 0,
  registration_id INTEGER
);
CREATE INDEX IF NOT EXISTS company_nsrsbh ON company(nsrsbh);
CREATE TABLE IF NOT EXISTS report_row (
  id INTEGER PRIMARY KEY,
  declare_id TEXT NOT NULL UNIQUE,
  period TEXT NOT NULL,
  company_id INTEGER NOT NULL REFERENCES company(id),
  sre INTEGER NOT NULL DEFAULT 0,
  mssd INTEGER NOT NULL DEFAULT 0,
  zykcjze INTEGER NOT NULL DEFAULT 0,
  kcjjcxmhj INTEGER NOT NULL DEFAULT 0,
  ynssde INTEGER NOT NULL DEFAULT 0,
  sl INTEGER NOT NULL DEFAULT 200000,
  ynse INTEGER NOT NULL DEFAULT 0,
  sjynse INTEGER NOT NULL DEFAULT 0,
  remark TEXT NOT NULL DEFAULT '',
  UNIQUE (period, company_id)
);
CREATE TABLE IF NOT EXISTS detail_line (
  id INTEGER PRIMARY KEY,
  row_id INTEGER NOT NULL REFERENCES report_row(id),
  xm TEXT NOT NULL DEFAULT '',
  zzlx TEXT NOT NULL DEFAULT '',
  zzhm TEXT NOT NULL DEFAULT '',
  period TEXT NOT NULL DEFAULT '',
  period_start REAL NOT NULL DEFAULT 0,
  period_end REAL NOT NULL DEFAULT 0,
  sre INTEGER NOT NULL DEFAULT 0,
  mssd INTEGER NOT NULL DEFAULT 0,
  zykcjze INTEGER NOT NULL DEFAULT 0,
  kcjjcxmhj INTEGER NOT NULL DEFAULT 0,
  ynssde INTEGER NOT NULL DEFAULT 0,
  sl INTEGER NOT NULL DEFAULT 200000,
  ynse INTEGER NOT NULL DEFAULT 0,
  sjynse INTEGER NOT NULL DEFAULT 0,
  remark TEXT NOT NULL DEFAULT '',
  UNIQUE (row_id, zzlx, zzhm)
);
CREATE TABLE IF NOT EXISTS declaration (
  id INTEGER PRIMARY KEY,
  info_key TEXT NOT NULL UNIQUE,
  period TEXT NOT NULL,
  zgswjgmc TEXT NOT NULL,
  sfhgt INTEGER NOT NULL DEFAULT 0,
  declare_no TEXT NOT NULL DEFAULT '',
  send_state INTEGER NOT NULL DEFAULT 0,
  declare_state INTEGER NOT NULL DEFAULT 0,
  declare_feedback TEXT NOT NULL DEFAULT '',
  deduct_state INTEGER NOT NULL DEFAULT 0,
  deduct_feedback TEXT NOT NULL DEFAULT '',
  void_state INTEGER NOT NULL DEFAULT 0,
  company_count INTEGER NOT NULL DEFAULT 0,
  income_total INTEGER NOT NULL DEFAULT 0,
  tax_payable INTEGER NOT NULL DEFAULT 0,
  tax_paid INTEGER NOT NULL DEFAULT 0,
  last_send_time REAL NOT NULL DEFAULT 0,
  last_result TEXT NOT NULL DEFAULT ''
);
CREATE TABLE IF NOT EXISTS summary_row (
  id INTEGER PRIMARY KEY,
  period TEXT NOT NULL,
  ssgsnsrsbh TEXT NOT NULL DEFAULT '',
  ssgsmc TEXT NOT NULL DEFAULT '',
  zgswjgmc TEXT NOT NULL DEFAULT '',
  sfhgt INTEGER NOT NULL DEFAULT 0,
  sfmxsb INTEGER NOT NULL DEFAULT 0,
  sre INTEGER NOT NULL DEFAULT 0,
  mssd INTEGER NOT NULL DEFAULT 0,
  zykcjze INTEGER NOT NULL DEFAULT 0,
  ynssde INTEGER NOT NULL DEFAULT 0,
  sl INTEGER NOT NULL DEFAULT 2000,
  ynse INTEGER NOT NULL DEFAULT 0,
  yingkjse INTEGER NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS summary_row_period ON summary_row(period);
CREATE TABLE IF NOT EXISTS summary_declaration (
  id INTEGER PRIMARY KEY,
  period TEXT NOT NULL,
  zgswjgmc TEXT NOT NULL,
  declare_no TEXT NOT NULL DEFAULT '',
  state INTEGER NOT NULL DEFAULT 0,
  state_text TEXT NOT NULL DEFAULT '未申报',
  feedback TEXT NOT NULL DEFAULT '',
  send_time REAL NOT NULL DEFAULT 0,
  UNIQUE (period, zgswjgmc)
);
CREATE TABLE IF NOT EXISTS bureau_registration (
  id INTEGER PRIMARY KEY,
  nsrsbh TEXT NOT NULL,
  nsrmc TEXT NOT NULL,
  legal_rep TEXT NOT NULL DEFAULT '',
  address TEXT NOT NULL DEFAULT '',
  phone TEXT NOT NULL DEFAULT '',
  register_type TEXT NOT NULL DEFAULT '',
  zgswjgmc TEXT NOT NULL DEFAULT '',
  tax_office TEXT NOT NULL DEFAULT '',
  levy_type TEXT NOT NULL DEFAULT '',
  register_date REAL NOT NULL DEFAULT 0
);
CREATE INDEX IF NOT EXISTS bureau_registration_nsrsbh ON bureau_registration(nsrsbh);
CREATE TABLE IF NOT EXISTS bureau_summary (
  id INTEGER PRIMARY KEY,
  period TEXT NOT NULL,
  ssgsnsrsbh TEXT NOT NULL DEFAULT '',
  ssgsmc TEXT NOT NULL DEFAULT '',
  zgswjgmc TEXT NOT NULL DEFAULT '',
  sfhgt INTEGER NOT NULL DEFAULT 0,
  sfmxsb INTEGER NOT NULL DEFAULT 0,
  sre INTEGER NOT NULL DEFAULT 0,
  mssd INTEGER NOT NULL DEFAULT 0,
  zykcjze INTEGER NOT NULL DEFAULT 0,
  ynssde INTEGER NOT NULL DEFAULT 0,
  sl INTEGER NOT NULL DEFAULT 2000,
  ynse INTEGER NOT NULL DEFAULT 0,
  yingkjse INTEGER NOT NULL DEFAULT 0
);
)SQL";

// What each older version lacks, oldest first: kUpgrades[V - 1] makes version V + 1 of V.
const char* const kUpgrades[] = {
    // The registration a company was downloaded from; NULL for the ones stored before.
    "ALTER TABLE company ADD COLUMN registration_id INTEGER",
};
// The position in the array decides which version an entry starts from, so new ones go at the end:
// raising SchemaVersion to 3 needs a second entry, for 2 to 3.
static_assert(std::size(kUpgrades) == TStore::SchemaVersion - 1, "one upgrade per version");

// SQLite gives lengths in bytes and does not promise a terminating zero, hence the views. kSchema
// names this collation nowhere, so a query that wants GBK order has to ask for it.
int GbkCollation(void*, int LenA, const void* A, int LenB, const void* B) {
    int R = GbkCompare(std::string_view(static_cast<const char*>(A), static_cast<size_t>(LenA)),
                       std::string_view(static_cast<const char*>(B), static_cast<size_t>(LenB)));
    return R < 0 ? -1 : R > 0 ? 1 : 0;
}

}  // namespace

String TStore::Reason(int Code, const char* Detail) {
    // The low byte is the primary result code, so extended codes fall into the same cases: 2067 (a
    // UNIQUE violation) & 0xFF = 19, SQLITE_CONSTRAINT.
    switch (Code & 0xFF) {
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return "数据库正被其他程序使用，请稍后再试。";
        case SQLITE_FULL:
            return "磁盘空间不足，数据未能保存。";
        case SQLITE_READONLY:
        case SQLITE_PERM:
            return "数据库文件只读，数据未能保存。";
        case SQLITE_CORRUPT:
        case SQLITE_NOTADB:
            return "数据库文件已损坏，无法读取。";
        case SQLITE_CONSTRAINT:
            return String("数据与已有记录冲突：") + (Detail ? Detail : "");
        default:
            return String("数据库操作失败：") + (Detail ? Detail : "");
    }
}

// ---------------------------------------------------------------------------

TStatement::TStatement(TStore& Store, const char* Sql) : FStore(Store) {
    // Compiles only the first statement in Sql; text with several belongs in Exec. On failure
    // SQLite leaves FStmt null, so there is nothing to finalize although the destructor will not
    // run.
    int Rc = sqlite3_prepare_v2(Store.Handle(), Sql, -1, &FStmt, nullptr);
    if (Rc != SQLITE_OK) throw EStoreError(TStore::Reason(Rc, sqlite3_errmsg(Store.Handle())));
}

TStatement::~TStatement() { sqlite3_finalize(FStmt); }

TStatement& TStatement::Bind(int Index, Int64 Value) {
    sqlite3_bind_int64(FStmt, Index, Value);
    return *this;
}

TStatement& TStatement::Bind(int Index, double Value) {
    sqlite3_bind_double(FStmt, Index, Value);
    return *this;
}

TStatement& TStatement::Bind(int Index, const String& Value) {
    // SQLITE_TRANSIENT makes SQLite take its own copy, so Value may be a temporary, as it is in
    // the const char* overload.
    sqlite3_bind_text(FStmt, Index, Value.data(), static_cast<int>(Value.size()), SQLITE_TRANSIENT);
    return *this;
}

TStatement& TStatement::BindNull(int Index) {
    sqlite3_bind_null(FStmt, Index);
    return *this;
}

bool TStatement::Step() {
    // Counted before SQLite is called, so an injected fault stops the step before it has any
    // effect.
    FStore.CountStep();
    int Rc = sqlite3_step(FStmt);
    if (Rc == SQLITE_ROW) return true;
    if (Rc == SQLITE_DONE) return false;
    // Taken before the reset, because a later call on the connection can replace the error
    // message.
    String Why = TStore::Reason(Rc, sqlite3_errmsg(FStore.Handle()));
    sqlite3_reset(FStmt);
    throw EStoreError(Why);
}

// sqlite3_reset alone would keep the old values. With the bindings cleared too, a parameter not
// bound again is NULL in the next run.
void TStatement::Reset() {
    sqlite3_reset(FStmt);
    sqlite3_clear_bindings(FStmt);
}

Int64 TStatement::Int(int Col) const { return sqlite3_column_int64(FStmt, Col); }
double TStatement::Real(int Col) const { return sqlite3_column_double(FStmt, Col); }
int TStatement::Columns() const { return sqlite3_column_count(FStmt); }
// Ask this before Text or Int on the same column: SQLite does not define the type once a value has
// been converted.
bool TStatement::IsNull(int Col) const { return sqlite3_column_type(FStmt, Col) == SQLITE_NULL; }

String TStatement::Text(int Col) const {
    const unsigned char* P = sqlite3_column_text(FStmt, Col);
    // The length is asked for after the text, since fetching the text may convert the value and
    // change its size. NULL comes back as an empty string, the same as empty text.
    int N = sqlite3_column_bytes(FStmt, Col);
    return P ? String(reinterpret_cast<const char*>(P), static_cast<size_t>(N)) : String();
}

const char* TStatement::TextPtr(int Col, int& Bytes) const {
    const unsigned char* P = sqlite3_column_text(FStmt, Col);
    Bytes = sqlite3_column_bytes(FStmt, Col);
    return P ? reinterpret_cast<const char*>(P) : "";
}

// ---------------------------------------------------------------------------

TStore::TStore(const String& FileName, int FaultAt) : FFileName(FileName), FFaultAt(FaultAt) {
    // Opened without creating first: a newer database must not be touched, and a
    // missing one is made only after that check.
    int Rc = sqlite3_open_v2(FileName.c_str(), &FDb, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (Rc != SQLITE_OK) {
        // A failed open usually still yields a handle, which holds the message and has to be
        // closed; it is null when SQLite could not allocate one.
        String Why = Reason(Rc, FDb ? sqlite3_errmsg(FDb) : "");
        sqlite3_close(FDb);
        FDb = nullptr;
        throw EStoreError("无法打开数据库" + FileName + "：" + Why);
    }
    sqlite3_busy_timeout(FDb, 2000);
    sqlite3_extended_result_codes(FDb, 0);
    // A collation belongs to the connection and is not kept in the file, so it is registered at
    // each opening.
    sqlite3_create_collation(FDb, "GBK", SQLITE_UTF8, nullptr, &GbkCollation);
    try {
        int Version = 0;
        {
            // The inner block finalizes this statement before the schema work starts. The database
            // reports version 0 until a number has been set, which is how a new one is recognised
            // below.
            TStatement S(*this, "PRAGMA user_version");
            if (S.Step()) Version = static_cast<int>(S.Int(0));
        }
        if (Version > SchemaVersion)
            throw EStoreVersion(Format("数据库%s由更新版本的程序创建（版本%d），本程序只能打开版本%d及以下的数据库。",
                                       {FileName, Version, SchemaVersion}));
        Exec("PRAGMA foreign_keys = ON");
        if (Version == 0)
            CreateSchema();
        else if (Version < SchemaVersion)
            Upgrade(Version);
        // Ends a countdown that the opening did not use up, so it cannot fail a later operation.
        FFaultAt = 0;
    } catch (...) {
        // The destructor does not run for a constructor that throws, so the connection is closed
        // here.
        sqlite3_close(FDb);
        FDb = nullptr;
        throw;
    }
}

TStore::~TStore() {
    if (FDb) sqlite3_close(FDb);
}

void TStore::CreateSchema() {
    TTransaction T(*this);
    Exec(kSchema);
    // Set in the same transaction as the tables: if anything fails, the version stays 0 and the
    // next opening starts over.
    Exec(("PRAGMA user_version = " + IntToStr(SchemaVersion)).c_str());
    T.Commit();
}

void TStore::Upgrade(int From) {
    try {
        // Declared inside the try block, so the rollback is done before the handler reports that
        // nothing was changed.
        TTransaction T(*this);
        // Run as statements, not through Exec, so that their steps count for FaultAt. On a version
        // 1 database, FaultAt 2 passes the version query and fails the ALTER TABLE.
        for (int V = From; V < SchemaVersion; ++V) TStatement(*this, kUpgrades[V - 1]).Run();
        TStatement(*this, ("PRAGMA user_version = " + IntToStr(SchemaVersion)).c_str()).Run();
        T.Commit();
    } catch (EStoreError& E) {
        throw EStoreError(Format("数据库%s未能从版本%d升级到版本%d，未作任何改动：%s",
                                 {FFileName, From, SchemaVersion, E.Message}));
    }
}

void TStore::Exec(const char* Sql) {
    char* Err = nullptr;
    int Rc = sqlite3_exec(FDb, Sql, nullptr, nullptr, &Err);
    if (Rc != SQLITE_OK) {
        String Why = Reason(Rc, Err ? Err : sqlite3_errmsg(FDb));
        sqlite3_free(Err);
        throw EStoreError(Why);
    }
}

void TStore::SetBusyTimeout(int Ms) { sqlite3_busy_timeout(FDb, Ms); }

// Read it right after the insert concerned: a later one on this connection, SetSetting's included,
// can replace it.
Int64 TStore::LastInsertId() const { return sqlite3_last_insert_rowid(FDb); }
int TStore::Changes() const { return sqlite3_changes(FDb); }

void TStore::CountStep() {
    // With 1 the very next step fails; the counter is then 0, so the fault strikes once. Exec does
    // not come through here, so BEGIN and COMMIT are not counted.
    if (FFaultAt > 0 && --FFaultAt == 0) throw EStoreError(Reason(SQLITE_FULL, ""));
}

// IMMEDIATE takes the write lock at once, so another program's lock shows up here, after the busy
// timeout, and not halfway through the operation. Transactions do not nest: a second BEGIN raises.
TStore::TTransaction::TTransaction(TStore& Store) : FStore(Store) { FStore.Exec("BEGIN IMMEDIATE"); }

TStore::TTransaction::~TTransaction() {
    if (!FDone) {
        char* Err = nullptr;
        // Calls SQLite directly and drops the error, since Exec could throw out of a destructor.
        // ROLLBACK may well fail after an error such as a full disk, when SQLite has already
        // rolled back.
        sqlite3_exec(FStore.FDb, "ROLLBACK", nullptr, nullptr, &Err);
        sqlite3_free(Err);
    }
}

void TStore::TTransaction::Commit() {
    FStore.Exec("COMMIT");
    // Reached only if COMMIT succeeded; after a failed one the destructor still rolls back.
    FDone = true;
}

String TStore::GetSetting(const String& Key, const String& Default) {
    TStatement S(*this, "SELECT value FROM settings WHERE key = ?");
    S.Bind(1, Key);
    return S.Step() ? S.Text(0) : Default;
}

void TStore::SetSetting(const String& Key, const String& Value) {
    TStatement S(*this, "INSERT INTO settings(key, value) VALUES(?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    S.Bind(1, Key).Bind(2, Value).Run();
}

Integer TStore::GetIntSetting(const String& Key, Integer Default) {
    // A missing key and a text that is not a number both give Default.
    return StrToIntDef(GetSetting(Key, IntToStr(Default)), Default);
}

String LikeContains(const String& Text) {
    String R = "%";
    for (char C : Text) {
        // Escapes the wildcards and the escape character itself: 5%_a becomes %5\%\_a%. Going byte
        // by byte is sound for UTF-8, where no byte of a multi-byte character equals one of these
        // three. An empty Text gives %%, which matches every text.
        if (C == '%' || C == '_' || C == '\\') R += '\\';
        R += C;
    }
    R += '%';
    return R;
}
