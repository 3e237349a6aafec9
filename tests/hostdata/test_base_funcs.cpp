// The base functions: parameter texts, identity numbers, periods, amounts, files.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>

#include "Fakes.h"
#include "Fixture.h"

using HostBaseFuncs = HostData;

// CheckResidentId gives 0 for a valid number, 1 when only the check digit is wrong and -1 for the
// other refusals. The fixture's clock stands at 2024-06-15, so the birth date 2030-01-01 stays in
// the future whenever the test runs.
TEST_F(HostBaseFuncs, ResidentIdsByTheNationalStandard) {
    struct {
        const char* Id;
        Integer Result;
    } const Cases[] = {
        {"11010519491231002X", 0}, {"11010519491231002x", 0}, {"440524188001010014", 0},
        {"110105194912310021", 1},   // check digit
        {"110105491231002", -1},     // 15 digits are not taken
        {"", -1},                    {"1101051949123100", -1},
        {"99010519491231002X", -1},  // no such province
        {"110105194902300021", -1},  // 30 February
        {"110105203001010011", -1},  // born after today
        {"11010519491231A02X", -1},
    };
    for (auto& C : Cases) {
        SCOPED_TRACE(C.Id);
        // Fresh for each case, so a text left by an earlier refusal can't satisfy the check below.
        String Msg;
        EXPECT_EQ(S->BaseFuncs->CheckResidentId(C.Id, Msg), C.Result);
        // Holds in both directions: a valid number leaves the text empty, and the check digit
        // result 1 must explain itself too.
        EXPECT_EQ(Msg.empty(), C.Result == 0);  // -1 always says why
    }
}

TEST_F(HostBaseFuncs, ResidencePermitsAndCreditCodes) {
    String Permit = "810000199001010000";
    // Give the permit its own check digit.
    static const int W[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    // The weighted sum of the first 17 digits modulo 11 picks the check character. Here it is
    // 56+9+2+9+54+9+5 = 144, and 144 % 11 = 1 picks '0'. A remainder of 2 would pick 'X'.
    int Sum = 0;
    for (int I = 0; I < 17; ++I) Sum += (Permit[static_cast<size_t>(I)] - '0') * W[I];
    Permit[17] = "10X98765432"[Sum % 11];
    EXPECT_TRUE(S->BaseFuncs->CheckIdNumber(Permit));
    EXPECT_FALSE(S->BaseFuncs->CheckIdNumber("11010519491231002X"));  // not a permit
    // Only one check character fits the 17 digits before it, so any other must be refused.
    Permit[17] = Permit[17] == '0' ? '1' : '0';
    EXPECT_FALSE(S->BaseFuncs->CheckIdNumber(Permit));

    EXPECT_TRUE(IsValidCreditCode("91350100M000100Y43"));
    EXPECT_FALSE(IsValidCreditCode("91350100M000100Y44"));
    EXPECT_FALSE(IsValidCreditCode("91350100M000100Y4"));
    EXPECT_FALSE(IsValidCreditCode("91350100I000100Y43"));  // I is not in the alphabet

    EXPECT_TRUE(S->BaseFuncs->IsValidTaxpayerId("91350100M000100Y43"));
    EXPECT_TRUE(S->BaseFuncs->IsValidTaxpayerId("ABC123"));  // no length rule here
    EXPECT_FALSE(S->BaseFuncs->IsValidTaxpayerId("9135-0100"));
    EXPECT_FALSE(S->BaseFuncs->IsValidTaxpayerId("913501 00"));
    EXPECT_FALSE(S->BaseFuncs->IsValidTaxpayerId(""));
}

TEST_F(HostBaseFuncs, ParameterTexts) {
    String P = "Handle=12;UNIQUEDECLAREID=ZD1;DATASCAN=0;";
    String V;
    S->BaseFuncs->GetParamValue(P, "DATASCAN", V);
    EXPECT_EQ(V, "0");
    // V still holds "0" from the call above, so a key that isn't found has to clear the output,
    // not leave it alone.
    S->BaseFuncs->GetParamValue(P, "SCAN", V);  // only a whole key at a group start
    EXPECT_EQ(V, "");
    S->BaseFuncs->SetParamValue(P, "UNIQUEDECLAREID", "ZD2");
    EXPECT_EQ(P, "Handle=12;UNIQUEDECLAREID=ZD2;DATASCAN=0;");
    // A key not yet present is appended as a new group, even with an empty value; the group above
    // was replaced in place.
    S->BaseFuncs->SetParamValue(P, "X", "");
    EXPECT_EQ(P, "Handle=12;UNIQUEDECLAREID=ZD2;DATASCAN=0;X=;");
    // Separators inside a key or value would change the grouping: "1;DATASCAN=1" would add a
    // second DATASCAN. The call must throw before it touches P.
    for (auto [Key, Value] : {std::pair{"A;B", "1"}, {"A", "1;DATASCAN=1"}, {"A=B", "1"}, {"", "1"}}) {
        SCOPED_TRACE(Key);
        String Before = P;
        EXPECT_THROW(S->BaseFuncs->SetParamValue(P, Key, Value), EConvertError);
        EXPECT_EQ(P, Before);
    }
}

TEST_F(HostBaseFuncs, PeriodsAndAmounts) {
    String T;
    S->BaseFuncs->FormatPeriod("202405", "yyyy年MM月", T);
    EXPECT_EQ(T, "2024年05月");
    EXPECT_EQ(S->BaseFuncs->PeriodStartDate("202402"), EncodeDate(2024, 2, 1));
    EXPECT_EQ(S->BaseFuncs->PeriodEndDate("202402"), EncodeDate(2024, 2, 29));
    // Month 13 gives the zero date, not an exception.
    EXPECT_EQ(S->BaseFuncs->PeriodEndDate("202413"), 0);
    struct {
        Integer Decimals;
        const char* Value;
        const char* Text;
    } const Amounts[] = {{2, "1234567.125", "1,234,567.13"}, {2, "-0.005", "-0.01"}, {0, "2.5", "3"},
                         {2, "99999999999.99", "99,999,999,999.99"}};
    for (auto& A : Amounts) {
        SCOPED_TRACE(A.Value);
        S->BaseFuncs->FormatAmount(A.Decimals, StrToCurr(A.Value), T);
        EXPECT_EQ(T, A.Text);
    }
    String P;
    S->Settings->GetCurrentPeriod(P);
    EXPECT_EQ(P, "202405");
}

TEST_F(HostBaseFuncs, TemporaryFilesAreExclusiveInAPrivateFolder) {
    String A, B;
    S->BaseFuncs->GetTempFileName(".~tmp", A);
    S->BaseFuncs->GetTempFileName(".~tmp", B);
    EXPECT_NE(A, B);
    const String Private = Folder + "/" + "tmp";  // the data folder's own, never the system's
    // rfind from position 0 can match only at the start, which makes this a prefix test.
    EXPECT_EQ(A.rfind(Private + "/", 0), 0u);
    EXPECT_EQ(A.substr(A.size() - 5), ".~tmp");
    struct stat St{};
    ASSERT_EQ(::stat((Folder + "/tmp").c_str(), &St), 0);
    EXPECT_EQ(St.st_mode & 0777, 0700u);
    // The file exists as soon as the call returns, so the name is already taken, not merely
    // proposed.
    EXPECT_TRUE(FileExists(A));
}

TEST_F(HostBaseFuncs, WritableAndInUseFiles) {
    String Dir = Folder + "/out";
    std::filesystem::create_directories(Dir);
    String Present = Dir + "/a.xls", ReadOnly = Dir + "/ro.xls", Locked = Dir + "/lock.xls";
    for (const String& F : {Present, ReadOnly, Locked}) std::ofstream(F) << "x";
    ::chmod(ReadOnly.c_str(), 0444);
    // An office suite's lock marker is ".~lock." + file name + "#", here for lock.xls.
    std::ofstream(Dir + "/.~lock.lock.xls#") << "x";
    bool Root = ::geteuid() == 0;  // root writes anywhere
    EXPECT_TRUE(S->BaseFuncs->CanWriteFile(Dir + "/new.xls"));
    EXPECT_TRUE(S->BaseFuncs->CanWriteFile(Present));
    EXPECT_TRUE(S->BaseFuncs->CanWriteFile(Locked));  // in use is IsFileInUse's to say
    IntfPtr<fakes::TFakeUIService> UI(New<fakes::TFakeUIService>());
    S->Global->SetUIService(IntfPtr<IUIService>(UI.get()));
    EXPECT_FALSE(S->BaseFuncs->CanWriteFile(Folder + "/missing/x.xls"));
    ASSERT_EQ(UI->Messages.size(), 1u);  // the user hears why
    EXPECT_NE(UI->Messages[0].find("不存在"), String::npos);
    // The services live on until TearDown, so the fake is taken out again once its one message is
    // checked.
    S->Global->SetUIService(nullptr);
    if (!Root) {
        EXPECT_FALSE(S->BaseFuncs->CanWriteFile(ReadOnly));
    }
    EXPECT_TRUE(S->BaseFuncs->IsFileInUse(Locked));
    EXPECT_FALSE(S->BaseFuncs->IsFileInUse(Present));
    EXPECT_FALSE(S->BaseFuncs->IsFileInUse(Dir + "/new.xls"));
    // The other marker style, "~$" before the file name. Present was free just above, so the
    // marker alone makes the difference.
    std::ofstream(Dir + "/~$a.xls") << "x";
    EXPECT_TRUE(S->BaseFuncs->IsFileInUse(Present));

    // Another process holding a lock on the file itself.
    String Held = Dir + "/held.xls";
    std::ofstream(Held) << "x";
    EXPECT_FALSE(S->BaseFuncs->IsFileInUse(Held));
    // Ready tells the parent that the lock attempt is over; Done keeps the child, and with it the
    // lock, alive until the parent has looked. A separate process is needed because fcntl locks
    // never conflict within their own process.
    int Ready[2], Done[2];
    ASSERT_EQ(::pipe(Ready), 0);
    ASSERT_EQ(::pipe(Done), 0);
    pid_t Child = ::fork();
    ASSERT_GE(Child, 0);
    if (Child == 0) {
        int Fd = ::open(Held.c_str(), O_RDWR);
        // Zeroed start and length with SEEK_SET cover the whole file, however long it grows.
        struct flock Lk{};
        Lk.l_type = F_WRLCK;
        Lk.l_whence = SEEK_SET;
        // F_SETLK doesn't wait, so a failed open or lock is reported as 'n' at once and the parent
        // isn't left blocking.
        char C = Fd >= 0 && ::fcntl(Fd, F_SETLK, &Lk) == 0 ? 'y' : 'n';
        (void)!::write(Ready[1], &C, 1);
        (void)!::read(Done[0], &C, 1);  // until the parent has looked
        ::_exit(0);
    }
    char C = 0;
    ASSERT_EQ(::read(Ready[0], &C, 1), 1);
    EXPECT_EQ(C, 'y');
    EXPECT_TRUE(S->BaseFuncs->IsFileInUse(Held));
    (void)!::write(Done[1], "x", 1);
    int Status = 0;
    ::waitpid(Child, &Status, 0);
    for (int Fd : {Ready[0], Ready[1], Done[0], Done[1]}) ::close(Fd);
    // The lock ends with the child's exit, which waitpid has already confirmed here.
    EXPECT_FALSE(S->BaseFuncs->IsFileInUse(Held));
}
