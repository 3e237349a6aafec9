// Loading a report row's shareholder lines: the manager's LoadDetails of 1,000,000 lines
// against a plain SQLite step loop that reads the same columns into structs, timed in
// the same run ("vs_sqlite_loop": how many times slower the manager is), and the heap
// the loaded list holds per line ("bytes_per_line").
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "HostServices.h"
#include "Seed.h"

namespace {

constexpr int kLines = 1000000;

// Mirrors the columns of TData::Sql: Amounts takes the eight numeric columns 8 to 15 (sre to
// sjynse), and Remark is column 16.
struct TPlainLine {
    Int64 Id;
    std::string DeclareID, XM, ZZLX, ZZHM, Period, Remark;
    double Start, End;
    Int64 Amounts[8];
};

// One store with one row of kLines lines, made once.
struct TData {
    std::unique_ptr<THostServices> S;
    String DeclareID;
    String Sql;

    // The details refer to row_id 1 and the report row to company_id 1, so those two rows must be
    // the first in their tables and go in before the lines. The new in-memory database gives them
    // those ids.
    TData() {
        THostServiceOptions O;
        O.DataFolder = (std::filesystem::temp_directory_path() / "talvenor-bench").string();
        O.Database = ":memory:";
        O.Period = "202405";
        S = std::make_unique<THostServices>(O);
        TStore& St = *S->Store;
        seed::AddAuthority(St, "13502000000", "国家税务总局厦门市税务局");
        St.Exec("INSERT INTO company(nsrsbh, nsrmc, zgswjgmc) VALUES('91350100M000100Y43', '基准公司', '国家税务总局厦门市税务局')");
        St.Exec("INSERT INTO report_row(declare_id, period, company_id, sre) VALUES('ZD20240500000001', '202405', 1, 1)");
        // One transaction spans all the inserts; without it SQLite would commit each line
        // separately.
        TStore::TTransaction Tx(St);
        TStatement Ins(St,
                       "INSERT INTO detail_line(row_id, xm, zzlx, zzhm, period, period_start, period_end, sre, ynssde, "
                       "ynse, sjynse) VALUES(1, ?, '201', ?, '202405', 45413, 45443, ?, ?, ?, ?)");
        for (int I = 0; I < kLines; ++I) {
            // SQLite refuses new bindings on a statement that has been stepped and not reset, so
            // this comes before the binds.
            Ins.Reset();
            Ins.Bind(1, String("股民") + std::to_string(I % 1000));
            // Unique per line, while names repeat every 1000 lines: I = 1000 has the name of I = 0
            // but the number 11010519000001000.
            Ins.Bind(2, "110105" + std::to_string(19000000000LL + I));
            Ins.Bind(3, static_cast<Int64>(100000 + I)).Bind(4, static_cast<Int64>(100000 + I));
            // Tax is a fifth of the base, rounded down: I = 7 gives a base of 100007 and a tax of
            // 20001.
            Ins.Bind(5, static_cast<Int64>(20000 + I / 5)).Bind(6, static_cast<Int64>(20000 + I / 5)).Run();
        }
        Tx.Commit();
        DeclareID = "ZD20240500000001";
        // PlainLoop reads these columns by position, so a change in their order must be made there
        // too.
        Sql = "SELECT d.id, r.declare_id, d.xm, d.zzlx, d.zzhm, d.period, d.period_start, d.period_end, d.sre, "
              "d.mssd, d.zykcjze, d.kcjjcxmhj, d.ynssde, d.sl, d.ynse, d.sjynse, d.remark FROM detail_line d JOIN "
              "report_row r ON r.id = d.row_id WHERE r.declare_id = ? ORDER BY d.id";
    }
};

// Built on the first call, so seeding stays outside the timed spans, and then shared until the
// process ends.
TData& Data() {
    static TData D;
    return D;
}

std::string Col(sqlite3_stmt* S, int C) {
    const unsigned char* P = sqlite3_column_text(S, C);
    // The byte count is asked for after sqlite3_column_text, so it measures the UTF-8 text just
    // fetched. A NULL column becomes an empty string.
    return P ? std::string(reinterpret_cast<const char*>(P), static_cast<size_t>(sqlite3_column_bytes(S, C))) : std::string();
}

size_t PlainLoop(TData& D) {
    std::vector<TPlainLine> Lines;
    Lines.reserve(kLines);  // the strongest plain loop: no regrowth
    sqlite3_stmt* S = nullptr;
    sqlite3_prepare_v2(D.S->Store->Handle(), D.Sql.c_str(), -1, &S, nullptr);
    sqlite3_bind_text(S, 1, D.DeclareID.c_str(), -1, SQLITE_TRANSIENT);
    while (sqlite3_step(S) == SQLITE_ROW) {
        TPlainLine L;
        L.Id = sqlite3_column_int64(S, 0);
        L.DeclareID = Col(S, 1);
        L.XM = Col(S, 2);
        L.ZZLX = Col(S, 3);
        L.ZZHM = Col(S, 4);
        L.Period = Col(S, 5);
        L.Start = sqlite3_column_double(S, 6);
        L.End = sqlite3_column_double(S, 7);
        // A = 0 reads column 8 (sre) and A = 7 reads column 15 (sjynse).
        for (int A = 0; A < 8; ++A) L.Amounts[A] = sqlite3_column_int64(S, 8 + A);
        L.Remark = Col(S, 16);
        Lines.push_back(std::move(L));
    }
    sqlite3_finalize(S);
    benchmark::DoNotOptimize(Lines.data());
    return Lines.size();
}

// Each iteration runs both loads, but only the manager's span is reported as its time. The ratio
// sums all iterations; the bytes per line come from the last one.
void BM_LoadDetails(benchmark::State& State) {
    TData& D = Data();
    TTaxMgr& Tax = *D.S->Managers->Tax;
    IntfPtr<IZDGXHLQueryCondition> Cond;
    Tax.NewQueryCondition(Cond);
    Cond->SetDeclareID(D.DeclareID.c_str());
    double Load = 0, Loop = 0;
    double BytesPerLine = 0;
    Integer Count = 0;
    for (auto _ : State) {
        auto T0 = std::chrono::steady_clock::now();
        size_t Plain = PlainLoop(D);
        auto T1 = std::chrono::steady_clock::now();
        // PlainLoop has already released its list here, and both heap readings lie outside the T2
        // to T3 span.
        size_t Before = mallinfo2().uordblks;
        IntfPtr<IZDGXHLTaxDetailItems> Items;
        auto T2 = std::chrono::steady_clock::now();
        Tax.LoadDetails(Items, Cond.get(), nullptr);
        auto T3 = std::chrono::steady_clock::now();
        size_t After = mallinfo2().uordblks;
        Count = Items->GetCount();
        // The ratio means something only if both sides loaded the same number of lines.
        if (static_cast<size_t>(Count) != Plain) State.SkipWithError("the two loads differ");
        BytesPerLine = static_cast<double>(After - Before) / static_cast<double>(Count);
        Loop += std::chrono::duration<double>(T1 - T0).count();
        Load += std::chrono::duration<double>(T3 - T2).count();
        State.SetIterationTime(std::chrono::duration<double>(T3 - T2).count());
        Items = nullptr;  // freed outside the timed part
    }
    State.counters["lines"] = Count;
    State.counters["vs_sqlite_loop"] = Loop > 0 ? Load / Loop : 0;
    State.counters["bytes_per_line"] = BytesPerLine;
}
// UseManualTime makes the reported time the one given to SetIterationTime, which leaves out the
// plain loop.
BENCHMARK(BM_LoadDetails)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
