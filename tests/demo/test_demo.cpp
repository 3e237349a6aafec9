// The demo database: what the screens need to show is there, every run gives the same
// records, and an existing database is replaced only when asked.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "Demo.h"
#include "Store.h"

namespace fs = std::filesystem;

namespace {

// Gives a path in the scratch folder with nothing left there from an earlier run. Without this,
// Make on a path used before would throw, since it doesn't force by default.
String Scratch(const String& Name) {
    fs::create_directories(TALVENOR_DEMO_SCRATCH);
    String P = String(TALVENOR_DEMO_SCRATCH) + "/" + Name;
    // The empty suffix is the database itself. The journal must go with it, because SQLite could
    // roll a leftover one back into a new database of the same name. Removing a file that doesn't
    // exist is no error.
    for (const char* Suffix : {"", "-journal", ".making"}) fs::remove(P + Suffix);
    return P;
}

// Builds the database at Db and returns what was logged. Throws demo::EDemoError when Db already
// exists and Force is false.
String Make(const String& Db, std::uint64_t Extra = 0, bool Force = false) {
    std::ostringstream Log;
    demo::MakeDemo({Db, Extra, Force}, Log);
    return Log.str();
}

// Every table's rows as text, in a fixed order.
String Dump(const String& Db) {
    TStore S(Db);
    String Out;
    // Only the tables named here are compared, so a new table must be added or its differences go
    // unnoticed.
    for (const char* T : {"settings", "authority", "company", "report_row", "detail_line", "declaration", "summary_row",
                          "summary_declaration", "bureau_registration", "bureau_summary"}) {
        TStatement Q(S, (String("SELECT * FROM ") + T + " ORDER BY 1").c_str());
        Out += String(T) + "\n";
        while (Q.Step()) {
            for (int C = 0; C < Q.Columns(); ++C) Out += Q.Text(C) + "|";
            Out += "\n";
        }
    }
    return Out;
}

// The first column of the first row, or -1 when the query gives no row. A grouped count over an
// empty table thus fails as -1 and can't pass for a real 0.
Int64 Count(TStore& S, const char* Sql) {
    TStatement Q(S, Sql);
    return Q.Step() ? Q.Int(0) : -1;
}

}  // namespace

TEST(Demo, HoldsWhatTheScreensShow) {
    String Db = Scratch("demo.sqlite");
    Make(Db, 3000);
    TStore S(Db);
    struct TCase {
        const char* What;
        const char* Sql;
        Int64 Want;
    };
    // The two grouped counts read the smallest and the largest group: ascending order with LIMIT 1
    // gives 200, descending gives the 3000 passed to Make.
    for (const TCase& C : std::vector<TCase>{
             {"companies in the register", "SELECT COUNT(*) FROM company", 8},
             {"one Stock Connect company", "SELECT COUNT(*) FROM company WHERE sfhgt <> 0", 1},
             {"one id, three registrations",
              "SELECT MAX(n) FROM (SELECT COUNT(*) AS n FROM bureau_registration GROUP BY nsrsbh)", 3},
             {"a Stock Connect authority", "SELECT COUNT(*) FROM authority WHERE stock_connect <> 0", 1},
             {"rows this month", "SELECT COUNT(*) FROM report_row WHERE period = '202411'", 7},
             {"200 lines and the extra ones",
              "SELECT COUNT(*) FROM detail_line GROUP BY row_id ORDER BY 1 LIMIT 1", 200},
             {"the extra lines", "SELECT COUNT(*) FROM detail_line GROUP BY row_id ORDER BY 1 DESC LIMIT 1", 3000},
             {"rows hold their lines' sums",
              "SELECT COUNT(*) FROM report_row r WHERE EXISTS(SELECT 1 FROM detail_line d WHERE d.row_id = r.id) AND "
              "r.sre = (SELECT SUM(sre) FROM detail_line d WHERE d.row_id = r.id) AND "
              "r.ynse = (SELECT SUM(ynse) FROM detail_line d WHERE d.row_id = r.id)", 2},
             {"declaration states this month",
              "SELECT COUNT(DISTINCT declare_state) FROM declaration WHERE period = '202411'", 4},
             {"a voided declaration last month",
              "SELECT COUNT(*) FROM declaration WHERE period = '202410' AND void_state = 2", 1},
             {"summary accepted last month",
              "SELECT COUNT(*) FROM summary_declaration WHERE period = '202410' AND state = 3", 1},
             {"an unregistered company in the summary",
              "SELECT COUNT(*) FROM summary_row s WHERE s.period = '202411' AND NOT EXISTS(SELECT 1 FROM company c "
              "WHERE c.nsrsbh = s.ssgsnsrsbh)", 2},
             {"an authority without record in the summary",
              "SELECT COUNT(*) FROM summary_row s WHERE s.period = '202411' AND NOT EXISTS(SELECT 1 FROM authority a "
              "WHERE a.name = s.zgswjgmc)", 1},
         }) {
        SCOPED_TRACE(C.What);
        EXPECT_EQ(Count(S, C.Sql), C.Want);
    }
    // The refused declaration names the shareholder whose check digit is wrong.
    TStatement Q(S, "SELECT declare_feedback || last_result FROM declaration WHERE period = '202411' AND declare_state = 4");
    // Stops the test here when there is no such declaration, as the next line reads the row. In
    // SQL, || yields NULL if either side is NULL, so both columns need a value for the text to be
    // found.
    ASSERT_TRUE(Q.Step());
    EXPECT_NE(Q.Text(0).find("校验位不正确"), String::npos) << Q.Text(0);
}

TEST(Demo, SameRecordsEveryRunAndNoSilentOverwrite) {
    String A = Scratch("a.sqlite"), B = Scratch("b.sqlite");
    Make(A);
    Make(B);
    String First = Dump(A);
    EXPECT_EQ(First, Dump(B));

    // A refused run must leave the old records as they were and no .making file beside them.
    EXPECT_THROW(Make(A), demo::EDemoError);
    EXPECT_EQ(Dump(A), First);
    EXPECT_FALSE(fs::exists(A + ".making"));
    // Equal arguments give equal records, so the 10 extra lines are what makes a replaced database
    // differ from First.
    Make(A, 10, true);
    EXPECT_NE(Dump(A), First);
}

TEST(Demo, ResidentIdCheckDigits) {
    for (auto [Id, Ok] : std::vector<std::pair<const char*, bool>>{
             {"11010519491231002X", true}, {"440524188001010014", true}, {"110105194912310021", false}}) {
        SCOPED_TRACE(Id);
        // The check character is computed from the first 17 characters and compared with the 18th.
        // The first and third numbers share those 17, so the one result, X, must match the first
        // and miss the third, which ends in 1.
        EXPECT_EQ(demo::ResidentIdCheck(String(Id).substr(0, 17)) == Id[17], Ok);
    }
}
