// The demo database (see Demo.h).
#include "Demo.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>

#include "Clock.h"
#include "DateTime.h"
#include "HostServices.h"
#include "Seed.h"
#include "SysUtils.h"
#include "TaxRules.h"
#include "TaxpayerId.h"

namespace demo {
namespace {

// Authorities and registrations are matched by this text: the name added with AddAuthority also
// goes into ZGSWJGMC of the registrations and summary rows. Sharing one constant keeps the
// spellings equal.
const char* const Xiamen = "国家税务总局厦门市税务局";
const char* const Shanghai = "国家税务总局上海市税务局";
const char* const Shenzhen = "国家税务总局深圳市税务局";
const char* const Beijing = "国家税务总局北京市税务局";
const char* const StockConnect = "国家税务总局上海市税务局第三税务分局";
// Named in the authority's summary, but not one of the authorities the host knows.
const char* const Hainan = "国家税务总局海南省税务局";

using seed::CreditCode;

[[noreturn]] void Fail(const String& What) { throw EDemoError(What); }

using seed::Check;

// A fixed sequence of numbers, the same on every run.
class TSequence {
public:
    // The seed alone fixes the whole sequence. Each draw moves the state on, so an extra or
    // dropped draw changes every later name and amount made from the same object.
    explicit TSequence(std::uint64_t Seed) : FState(Seed) {}
    std::uint64_t Next() {
        // Unsigned arithmetic wraps at 64 bits, which is well defined and part of the generator.
        // The shift by 33 drops the weaker low bits and leaves a number below 2^31.
        FState = FState * 6364136223846793005ull + 1442695040888963407ull;
        return FState >> 33;
    }
    // N must not be zero. An N above 2^31 would leave the upper part of the range unreached.
    std::uint64_t Below(std::uint64_t N) { return Next() % N; }

private:
    std::uint64_t FState;
};

const char* const Surnames[] = {"王", "李", "张", "刘", "陈", "杨", "黄", "赵", "吴", "周", "徐", "孙", "马", "朱",
                                "胡", "郭", "何", "林", "罗", "高", "郑", "梁", "谢", "宋", "唐", "许", "韩", "冯"};
const char* const Given[] = {"伟", "芳", "娜", "秀英", "敏", "静", "丽", "强", "磊", "军", "洋", "勇", "艳", "杰",
                             "娟", "涛", "明", "超", "秀兰", "霞", "平", "刚", "桂英", "建华", "文", "晨", "宇", "欣怡"};
const char* const Areas[] = {"110105", "310104", "350203", "440305", "330106", "320102", "510107", "420102"};

// 28 surnames and 28 given names make 784 combinations, so names repeat within a few hundred
// lines. The identity number is what tells people apart. Lengthening either table changes the
// names the demo gets.
String PersonName(TSequence& S) {
    return String(Surnames[S.Below(std::size(Surnames))]) + Given[S.Below(std::size(Given))];
}

// The N-th invented resident identity number: distinct for every N below 18,250,000
// (each thousand numbers its own birth day, spread over fifty years).
String ResidentId(std::uint64_t N, std::uint64_t AreaPick) {
    // 7919 and 18250 have no common factor, so the first 18,250 blocks of a thousand each land on
    // a different day. N = 1037 is in block 1, which gives day 7919 after 1950-01-01, that is
    // 1971-09-07.
    TDateTime Birth = EncodeDate(1950, 1, 1) + static_cast<double>(N / 1000 * 7919 % 18250);
    Word Y, M, D;
    DecodeDate(Birth, Y, M, D);
    char First17[64];
    // Six characters of area, eight of date and three of sequence make exactly the 17 that
    // ResidentIdCheck reads. N = 1037 with AreaPick 1 gives 31010419710907037, and the check
    // character 5 completes it.
    std::snprintf(First17, sizeof First17, "%s%04u%02u%02u%03u", Areas[AreaPick % std::size(Areas)], Y, M, D,
                  static_cast<unsigned>(N % 1000));
    return String(First17) + ResidentIdCheck(First17);
}

// An income of whole yuan and cents between 100.00 and 99,999.99.
Currency Income(TSequence& S) { return Currency::FromRaw(static_cast<Int64>(100 + S.Below(99900)) * 10000 + static_cast<Int64>(S.Below(100)) * 100); }

// Builds the records in three steps that must run in the order Authorities, PreviousMonth,
// ThisMonth. Each step opens its own services on the same file, so one step hands its results to
// the next through the database and not through objects. The manual clock must already be set,
// because Wait moves it.
class TMaker {
public:
    TMaker(const String& Database, std::ostream& Log) : FDb(Database), FLog(Log) {}

    void Authorities() {
        THostServices S(Options(PreviousPeriod));
        seed::AddAuthority(*S.Store, "13502000000", Xiamen);
        seed::AddAuthority(*S.Store, "13101000000", Shanghai);
        seed::AddAuthority(*S.Store, "14403000000", Shenzhen);
        seed::AddAuthority(*S.Store, "11100000000", Beijing);
        seed::AddAuthority(*S.Store, "13101030000", StockConnect, true);
        struct TReg {
            const char* First17;
            const char* Name;
            const char* Authority;
            const char* LegalRep;
            const char* Address;
        };
        // The order matters. The download loop below takes the first seven entries, index 7 is the
        // single registration left for the user to try, and the last three share one taxpayer id.
        // A company inserted higher up shifts all of that.
        const TReg Regs[] = {
            {"91350200MA0000101", "厦门鹭岛电子股份有限公司", Xiamen, "陈志远", "厦门市思明区鹭江道8号"},
            {"91350200MA0000202", "厦门海沧港务股份有限公司", Xiamen, "林海峰", "厦门市海沧区港南路1号"},
            {"91310000MA0000303", "上海浦江制药股份有限公司", Shanghai, "王建国", "上海市浦东新区张江路88号"},
            {"91310000MA0000404", "上海外滩银行股份有限公司", Shanghai, "周明德", "上海市黄浦区中山东一路12号"},
            {"91440300MA0000505", "深圳南山科技股份有限公司", Shenzhen, "黄晓东", "深圳市南山区科技园南路9号"},
            {"91110000MA0000606", "北京燕山能源股份有限公司", Beijing, "赵卫国", "北京市房山区燕山路5号"},
            {"91110000MA0000707", "北京中关村软件股份有限公司", Beijing, "刘思远", "北京市海淀区中关村大街27号"},
            {"91350200MA0000909", "厦门集美食品股份有限公司", Xiamen, "吴美玲", "厦门市集美区银江路66号"},
            // One taxpayer id, three registrations: the register's download lets the user choose.
            {"91330100MA0000808", "杭州西湖茶业股份有限公司", Xiamen, "郑春华", "杭州市西湖区龙井路1号"},
            {"91330100MA0000808", "杭州西湖茶业股份有限公司上海分公司", Shanghai, "郑春华", "上海市徐汇区漕溪北路18号"},
            {"91330100MA0000808", "杭州西湖茶业股份有限公司深圳分公司", Shenzhen, "郑春华", "深圳市福田区深南大道6号"},
        };
        for (const TReg& R : Regs) {
            seed::TRegistration X;
            X.NSRSBH = CreditCode(R.First17);
            X.NSRMC = R.Name;
            X.ZGSWJGMC = R.Authority;
            X.LegalRep = R.LegalRep;
            X.Address = R.Address;
            X.Phone = "0592-5550100";
            X.RegisterType = "股份有限公司（上市）";
            X.TaxOffice = String(R.Authority) + "第一税务所";
            X.LevyType = "查账征收";
            X.RegisterDate = EncodeDate(2010, 3, 15);
            seed::AddRegistration(*S.Store, X);
        }
        // The register: every company with one registration but the last, so that a
        // download is left to try; and a Stock Connect company, kept by name.
        for (int I = 0; I < 7; ++I) seed::DownloadCompany(S, CreditCode(Regs[I].First17), Regs[I].Name);
        // This company has no entry in the table above. With the seven downloaded ones it makes
        // the eight that the log line reports.
        seed::AddStockConnectCompany(S, "香港维多利亚控股有限公司");
        FLog << "companies: 8 in the register, 11 registrations at the authority\n";
    }

    // Last month: settled. Xiamen's declaration accepted and then voided, Shanghai's
    // accepted, and the month's summary declared and accepted.
    void PreviousMonth() {
        THostServices S(Options(PreviousPeriod));
        // Ten seconds here and Wait(11) below belong together: the clock has to pass this wait
        // before the summary's feedback is fetched.
        S.Settings->SetFeedbackWaitSeconds(10);
        // The seed is 202410, written with a digit separator. Having its own seed keeps this
        // month's amounts independent of how many draws the other month makes.
        TSequence Seq(2024'10);
        auto X = Row(S, "厦门鹭岛电子股份有限公司", Income(Seq), Currency(), "");
        auto Sh = Row(S, "上海浦江制药股份有限公司", Income(Seq), Currency(), "");
        // Both are answered first, because only an accepted declaration can be voided. The second
        // call then voids Xiamen's alone and leaves Shanghai's accepted.
        seed::Declare(S, {X.get(), Sh.get()}, seed::TDeclareStep::Answered);
        seed::Declare(S, {X.get()}, seed::TDeclareStep::Voided);

        auto& HZ = *S.Managers->Summary;
        // Items only receives the downloaded rows. CreateDeclareInfos is not given them, while
        // Infos is carried on through Declare and Feedback.
        IntfPtr<IZDGXHLTaxHZItems> Items;
        Check(HZ.Download(Items, nullptr), HZ, "summary download last month");
        IntfPtr<IZDGXHLHZDeclareInfos> Infos;
        Check(HZ.CreateDeclareInfos(Infos, nullptr), HZ, "summary declarations last month");
        Check(HZ.Declare(Infos.get()), HZ, "summary declare last month");
        Wait(11);
        Check(HZ.Feedback(Infos.get(), nullptr), HZ, "summary feedback last month");
        FLog << "last month (" << PreviousPeriod << "): declarations accepted and voided, summary accepted\n";
    }

    // This month: rows of every authority, a row with 200 shareholder lines (one with a
    // wrong check digit), declarations accepted, waiting, refused and not sent, and
    // the authority's own summary with an unregistered company and an authority the
    // host has no record of.
    void ThisMonth(std::uint64_t ExtraLines) {
        // Opened on the demo's current month, so the rows below belong to 202411 and those of
        // PreviousMonth stay as they were settled.
        THostServices S(Options(Period));
        S.Settings->SetFeedbackWaitSeconds(10);
        TSequence Seq(2024'11);
        // Only the rows that a later step needs are kept in variables: X, Lined and Sh are
        // declared, and Big can take the extra lines. The others just have to exist.
        auto X = Row(S, "厦门鹭岛电子股份有限公司", Income(Seq), Currency(), "第三季度分红");
        Row(S, "厦门海沧港务股份有限公司", Income(Seq), Currency(50), "");
        auto Sh = Row(S, "上海浦江制药股份有限公司", Income(Seq), Currency(), "");
        Row(S, "上海外滩银行股份有限公司", StrToCurr("99999999999.99"), Currency(), "最大金额");
        auto Lined = Row(S, "深圳南山科技股份有限公司", Income(Seq), Currency(), "明细申报");
        auto Big = Row(S, "北京燕山能源股份有限公司", Income(Seq), Currency(), "");
        Row(S, "香港维多利亚控股有限公司", StrToCurr("0.07"), Currency(), "沪港通");

        auto& Tax = *S.Managers->Tax;
        IntfPtr<IZDGXHLTaxDetailItems> Lines;
        Tax.NewDetailItems(Lines);
        for (std::uint64_t I = 0; I < 200; ++I) {
            String Id = ResidentId(I * 1000 + I * 37 % 1000, I);
            // Swapping the last character for 0, or for 1 when it was 0, makes it wrong whatever
            // the right one was, X included.
            if (I == 136) Id.back() = Id.back() == '0' ? '1' : '0';  // the refused one
            Lines->Add(seed::NewLine(S, Lined.get(), PersonName(Seq), Id, Income(Seq)).get());
        }
        // SaveDetails reports success as 0, hence the comparison. The lines must be stored before
        // the declaration is made, since the declaration manager's Feedback reads them from the
        // store and not from this list.
        Check(Tax.SaveDetails(Lines.get(), "SAVETYPE=INSERT;", nullptr) == 0, Tax, "shareholder lines");
        // The extra lines go on Beijing's row, which is not declared below. Its declaration is
        // therefore still open to new totals when BulkLines syncs the period.
        if (ExtraLines) BulkLines(S, Big->GetDeclareID(), ExtraLines);

        // Xiamen accepted, Shenzhen refused for its bad line, Shanghai waiting.
        seed::Declare(S, {X.get(), Lined.get()}, seed::TDeclareStep::Answered);
        seed::Declare(S, {Sh.get()}, seed::TDeclareStep::Sent);

        struct TSum {
            const char* First17;
            const char* Name;
            const char* Authority;
            const char* Income;
        };
        const TSum Sums[] = {
            {"91350200MA0000101", "厦门鹭岛电子股份有限公司", Xiamen, "120000"},
            {"91350200MA0000202", "厦门海沧港务股份有限公司", Xiamen, "86000.5"},
            {"91440100MA0001001", "广州珠江实业股份有限公司", Shanghai, "45000"},  // not in the register
            {"91460000MA0001102", "海南椰风旅游股份有限公司", Hainan, "30000"},
        };
        // X is a summary row in this loop and hides the report row of the same name above.
        for (const TSum& X : Sums) {
            seed::TBureauSummary B;
            B.Period = Period;
            B.SSGSNSRSBH = CreditCode(X.First17);
            B.SSGSMC = X.Name;
            B.ZGSWJGMC = X.Authority;
            B.SRE = StrToCurr(X.Income);
            B.YNSSDE = B.SRE;
            // Currency counts in ten-thousandths, so raw 2000 is 0.2, a rate of 20 percent. An
            // income of 86000.5 gives 17200.10, rounded to two decimals.
            B.YNSE = (B.SRE * Currency::FromRaw(2000)).RoundHalfAway(2);
            B.YINGKJSE = B.YNSE;
            seed::AddBureauSummary(*S.Store, B);
        }
        auto& HZ = *S.Managers->Summary;
        IntfPtr<IZDGXHLTaxHZItems> Items;
        // Unlike last month, the chain stops after CreateDeclareInfos. The summary declarations
        // exist but are left for the user to declare.
        Check(HZ.Download(Items, nullptr), HZ, "summary download");
        IntfPtr<IZDGXHLHZDeclareInfos> Infos;
        Check(HZ.CreateDeclareInfos(Infos, nullptr), HZ, "summary declarations");
        FLog << "this month (" << Period << "): 7 report rows, 200 shareholder lines on one row";
        if (ExtraLines) FLog << ", " << ExtraLines << " more on another";
        FLog << "; declarations accepted, refused, waiting and not sent; 4 summary rows\n";
    }

private:
    String FDb;
    std::ostream& FLog;

    // The data folder is the part of the database path before the last slash: /tmp/d/x.sqlite
    // gives /tmp/d. A bare file name gives the current folder.
    THostServiceOptions Options(const char* P) const {
        THostServiceOptions O;
        O.Database = FDb;
        auto Slash = FDb.find_last_of('/');
        O.DataFolder = Slash == String::npos ? String(".") : FDb.substr(0, Slash);
        O.Period = P;
        return O;
    }

    // Moves the manual clock by that many thousand milliseconds and returns at once; no real time
    // passes.
    static void Wait(int Seconds) { Clock::Advance(static_cast<std::uint64_t>(Seconds) * 1000); }

    // The company must already be in the register, so this works only after Authorities has run. A
    // name that is not found ends the whole run through Fail instead of leaving a gap in the data.
    static IntfPtr<IZDGXHLTaxSummaryItem> Row(THostServices& S, const String& CompanyName, Currency Sre, Currency Mssd,
                                              const String& Remark) {
        auto C = seed::FindCompany(S, CompanyName);
        if (!C) Fail("no company " + CompanyName);
        return seed::AddRow(S, C.get(), {Sre, Mssd, Currency(), Remark});
    }

    // P must be six digits, year then month: 202411 gives 2024-11-01.
    static TDateTime PeriodStart(const String& P) {
        return EncodeDate(static_cast<Word>(StrToInt(P.substr(0, 4))), static_cast<Word>(StrToInt(P.substr(4, 2))), 1);
    }

    // A million lines through the managers would hold a million items in memory: they
    // go into the store in one transaction, with the sums the managers keep on the row.
    static void BulkLines(THostServices& S, const String& DeclareID, std::uint64_t Count) {
        TStore& St = *S.Store;
        Int64 RowId = 0;
        String RowPeriod;
        {
            // The inner block ends this query before the transaction starts. The id and period are
            // copied out first because they are needed for every line.
            TStatement Q(St, "SELECT id, period FROM report_row WHERE declare_id = ?");
            Q.Bind(1, DeclareID);
            if (!Q.Step()) Fail("no row for the extra lines");
            RowId = Q.Int(0);
            RowPeriod = Q.Text(1);
        }
        // The last day is the first of the next month less one day, which is right for months of
        // any length: 202411 runs from 2024-11-01 to 2024-11-30.
        TDateTime From = PeriodStart(RowPeriod), To = IncMonth(From, 1) - 1;
        // A seed, not the number of lines; Count sets that.
        TSequence Seq(1'000'000);
        TStore::TTransaction Tx(St);
        // Prepared once and run for each line. The bind numbers in the loop follow this column
        // list, so a column added here moves every number after it.
        TStatement Ins(St,
                       "INSERT INTO detail_line(xm, zzlx, zzhm, period, period_start, period_end, sre, mssd, zykcjze, "
                       "kcjjcxmhj, ynssde, sl, ynse, sjynse, remark, row_id) VALUES(?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)");
        for (std::uint64_t I = 0; I < Count; ++I) {
            TAmounts A;
            A.SRE = Income(Seq);
            // Works from the SRE just set; the other amounts of A are bound from what it leaves
            // there.
            ComputeTax(A);
            // SQLite takes no new bindings on a statement that has run until it is reset. On the
            // first pass this changes nothing.
            Ins.Reset();
            Ins.Bind(1, PersonName(Seq)).Bind(2, "201").Bind(3, ResidentId(I, I / 7)).Bind(4, RowPeriod);
            Ins.Bind(5, From).Bind(6, To).Bind(7, A.SRE).Bind(8, A.MSSD).Bind(9, A.ZYKCJZE).Bind(10, A.KCJJCXMHJ);
            Ins.Bind(11, A.YNSSDE).Bind(12, A.SL).Bind(13, A.YNSE).Bind(14, A.SJYNSE).Bind(15, "").Bind(16, RowId);
            Ins.Run();
        }
        // Sums all lines of the row, not just the new ones, and a single bind serves every ?1. SUM
        // over no lines would be NULL; the caller avoids that by skipping a count of zero.
        TStatement Sum(St,
                       "UPDATE report_row SET sre = (SELECT SUM(sre) FROM detail_line WHERE row_id = ?1), "
                       "mssd = (SELECT SUM(mssd) FROM detail_line WHERE row_id = ?1), "
                       "zykcjze = (SELECT SUM(zykcjze) FROM detail_line WHERE row_id = ?1), "
                       "kcjjcxmhj = (SELECT SUM(kcjjcxmhj) FROM detail_line WHERE row_id = ?1), "
                       "ynssde = (SELECT SUM(ynssde) FROM detail_line WHERE row_id = ?1), "
                       "ynse = (SELECT SUM(ynse) FROM detail_line WHERE row_id = ?1), "
                       "sjynse = (SELECT SUM(sjynse) FROM detail_line WHERE row_id = ?1) WHERE id = ?1");
        Sum.Bind(1, RowId).Run();
        Tx.Commit();
        // Comes after the commit because SyncPeriod opens its own transaction on the same store,
        // and it builds the declaration's totals from the row sums just written.
        S.Managers->Declarations->SyncPeriod(RowPeriod);
    }
};

// True for anything at that path, a folder included. Any failure of stat counts as absent.
bool Exists(const String& Path) {
    struct stat St {};
    return ::stat(Path.c_str(), &St) == 0;
}

}  // namespace

// First17 must hold at least 17 characters, all digits. The weighted sum modulo 11 picks the
// character: 31010419710907037 sums to 249, remainder 7, which is 5. Remainder 2 gives X, so the
// result is not always a digit.
char ResidentIdCheck(const String& First17) {
    static const int Weights[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    int Sum = 0;
    for (int I = 0; I < 17; ++I) Sum += (First17[static_cast<size_t>(I)] - '0') * Weights[I];
    return "10X98765432"[Sum % 11];
}

void MakeDemo(const TDemoOptions& Options, std::ostream& Log) {
    const String& Db = Options.Database;
    if (Db.empty()) Fail("没有指定数据库文件。");
    if (Exists(Db) && !Options.Force)
        Fail("数据库[" + Db + "]已存在，未覆盖（覆盖请用 FORCE=1 或 --force）。");
    // In the same folder as the target, so the final rename stays within one file system and
    // replaces the file in one step.
    String Temp = Db + ".making";
    // Clears what an interrupted run may have left, since SQLite would otherwise open the old file
    // or apply its journal. The empty suffix stands for the database itself; a file that is not
    // there is no problem.
    for (const char* Suffix : {"", "-journal", "-wal", "-shm"}) ::unlink((Temp + Suffix).c_str());

    // Every date in the demo comes from this clock, so every run gives the same file.
    Clock::UseManual(1000, EncodeDate(2024, 12, 10) + 9.0 / 24);
    try {
        // Each step closes its services before it returns, so nothing holds the temporary file
        // open when it is renamed.
        TMaker M(Temp, Log);
        M.Authorities();
        M.PreviousMonth();
        M.ThisMonth(Options.ExtraLines);
    } catch (...) {
        // The clock is shared by the whole process, so it goes back to real time on the failure
        // path as well as after success.
        Clock::UseReal();
        for (const char* Suffix : {"", "-journal", "-wal", "-shm"}) ::unlink((Temp + Suffix).c_str());
        // Throwing again inside this inner try sorts the failure by type: an ESeedError becomes an
        // EDemoError with the same message, and anything else goes on to the caller unchanged.
        try {
            throw;
        } catch (const seed::ESeedError& E) {
            Fail(E.Message);
        }
    }
    Clock::UseReal();
    // An old database's journal must not be applied to the new file.
    for (const char* Suffix : {"-journal", "-wal", "-shm"}) ::unlink((Db + Suffix).c_str());
    if (::rename(Temp.c_str(), Db.c_str()) != 0) {
        // Saved at once, because the unlink that follows may overwrite errno before the message is
        // built.
        int Err = errno;
        ::unlink(Temp.c_str());
        Fail("无法写入数据库[" + Db + "]：" + std::strerror(Err));
    }
    Log << "demo database: " << Db << "\n";
}

}  // namespace demo
