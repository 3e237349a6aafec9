/*
 * Checks, converts and formats the small values other code passes around as text (periods,
 * identity numbers, parameter lists, amounts) and answers questions about files. SplitPeriod is
 * the gate for every period method, and ShapeFault is the gate for both identity checks, which
 * index and convert digits only after it has passed. Reading and writing a parameter share
 * FindGroup, so both act on the same group. The object's state is the data folder and a function
 * that supplies the UI when a message is due. Most methods report through results, output texts or
 * exceptions; only the check for a writable target shows messages.
 */
#include "BaseFuncs.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>

#include "Clock.h"
#include "Format.h"
#include "Gbk.h"
#include "SysUtils.h"

// Splits "202403" into 2024 and 3. The digits are checked before std::stoi, which would otherwise
// throw on other text. Year and Month may be unset or out of range when the result is false.
bool SplitPeriod(const String& Period, int& Year, int& Month) {
    if (Period.size() != 6) return false;
    for (char C : Period)
        if (C < '0' || C > '9') return false;
    Year = std::stoi(Period.substr(0, 4));
    Month = std::stoi(Period.substr(4, 2));
    return Year >= 1 && Month >= 1 && Month <= 12;
}

namespace {

// Position of Key's group ("Key=" at the start or just after a ";"), npos when none.
size_t FindGroup(const String& Params, const String& Key) {
    String Probe = Key + "=";
    size_t At = 0;
    while ((At = Params.find(Probe, At)) != String::npos) {
        // A match inside a longer key does not count: for "ID" in "PID=1;ID=2" the hit at 1
        // follows "P" and is passed over, and the one at 6 follows ";" and is returned.
        if (At == 0 || Params[At - 1] == ';') return At;
        ++At;
    }
    return String::npos;
}

bool AllDigits(const String& S, size_t From, size_t To) {
    for (size_t I = From; I < To; ++I)
        if (S[I] < '0' || S[I] > '9') return false;
    return true;
}

// Weights the first 17 digits and maps the sum modulo 11 to a character: a sum of 167 leaves 2,
// which selects X. The caller must have checked that these are digits.
char ResidentCheckChar(const String& Id) {
    static const int W[17] = {7, 9, 10, 5, 8, 4, 2, 1, 6, 3, 7, 9, 10, 5, 8, 4, 2};
    int Sum = 0;
    for (int I = 0; I < 17; ++I) Sum += (Id[static_cast<size_t>(I)] - '0') * W[I];
    return "10X98765432"[Sum % 11];
}

bool ValidBirthDate(const String& Id) {
    Word Y = static_cast<Word>(std::stoi(Id.substr(6, 4)));
    Word M = static_cast<Word>(std::stoi(Id.substr(10, 2)));
    Word D = static_cast<Word>(std::stoi(Id.substr(12, 2)));
    TDateTime Birth;
    // TryEncodeDate refuses impossible days such as 30 February. The date stands for midnight, so
    // a birth date of today still passes the comparison below.
    if (Y < 1800 || !TryEncodeDate(Y, M, D, Birth)) return false;
    return Birth <= Clock::NowDateTime();
}

// Codes 81, 82 and 83 are not listed, so CheckResidentId refuses the numbers that CheckIdNumber
// accepts.
bool MainlandProvince(int Code) {
    static const int Codes[] = {11, 12, 13, 14, 15, 21, 22, 23, 31, 32, 33, 34, 35, 36, 37, 41, 42,
                                43, 44, 45, 46, 50, 51, 52, 53, 54, 61, 62, 63, 64, 65};
    for (int C : Codes)
        if (C == Code) return true;
    return false;
}

// Shared rules of the 18-character numbers: 17 digits, a digit or X, a birth date.
// Empty when the shape is right, else the fault.
String ShapeFault(const String& Id) {
    // Length comes before the digit test and digits before the date, because each step indexes or
    // converts what the previous one has established.
    if (Id.empty()) return "证照号码不能为空。";
    if (Id.size() != 18) return "证照号码长度应为18位。";
    if (!AllDigits(Id, 0, 17)) return "证照号码前17位应为数字。";
    char Last = Id[17];
    if (!((Last >= '0' && Last <= '9') || Last == 'X' || Last == 'x')) return "证照号码第18位应为数字或X。";
    if (!ValidBirthDate(Id)) return "证照号码中的出生日期不正确。";
    return String();
}

bool CheckCharMatches(const String& Id) {
    char Last = Id[17] == 'x' ? 'X' : Id[17];
    return ResidentCheckChar(Id) == Last;
}

// Amount or rate texts ("20.00%", "1,234.50"), false when the text is none.
bool NumberOf(const String& S, Currency& Out) {
    String T;
    // Signs and separators are dropped wherever they stand, so "20.00%" and "20" compare as equal.
    // A lone "%" leaves nothing and counts as text.
    for (char C : S)
        if (C != '%' && C != ',' && C != ' ') T += C;
    return !T.empty() && ParseCurr(T, Out) == TCurrParseResult::Ok;
}

// Numbers compare by value, so "9" comes before "10", which a text comparison would reverse.
Integer CompareNumbersOrText(const String& A, const String& B) {
    Currency X, Y;
    bool HasX = NumberOf(A, X), HasY = NumberOf(B, Y);
    if (HasX && HasY) return X < Y ? -1 : X > Y ? 1 : 0;
    if (HasX != HasY) return HasX ? -1 : 1;  // numbers before texts
    int R = GbkCompareText(A, B);
    return R < 0 ? -1 : R > 0 ? 1 : 0;
}

}  // namespace

TBaseFuncs::TBaseFuncs(String DataFolder, std::function<IntfPtr<IUIService>()> UI)
    : FDataFolder(std::move(DataFolder)), FUI(std::move(UI)) {}

// Without a UI the message is dropped, so callers must still signal the failure by their result.
void TBaseFuncs::Tell(const String& Text) {
    IntfPtr<IUIService> UI = FUI ? FUI() : nullptr;
    if (UI) UI->ShowMessage(Text, String());
}

void TBaseFuncs::SetParamValue(String& Params, const String& Key, const String& Value) {
    // A ";" or "=" would change which groups the text holds for every later reader.
    if (Key.empty() || Key.find_first_of(";=") != String::npos || Value.find_first_of(";=") != String::npos)
        throw EConvertError("参数名或参数值不能包含“;”或“=”：" + Key + "=" + Value);
    // Setting B to 30 in "A=1;B=2" gives "A=1;B=30"; setting C to 3 appends and gives
    // "A=1;B=2;C=3;". Only the first group of a repeated key changes, which is also the one
    // GetParamValue reads.
    size_t At = FindGroup(Params, Key);
    if (At == String::npos) {
        if (!Params.empty() && Params.back() != ';') Params += ';';
        Params += Key + "=" + Value + ";";
        return;
    }
    size_t ValueAt = At + Key.size() + 1;
    size_t End = Params.find(';', ValueAt);
    if (End == String::npos) End = Params.size();
    Params.replace(ValueAt, End - ValueAt, Value);
}

// A missing key and a key with an empty value both give an empty Value.
void TBaseFuncs::GetParamValue(const String& Params, const String& Key, String& Value) {
    Value.clear();
    if (Key.empty()) return;
    size_t At = FindGroup(Params, Key);
    if (At == String::npos) return;
    size_t ValueAt = At + Key.size() + 1;
    size_t End = Params.find(';', ValueAt);
    Value = Params.substr(ValueAt, End == String::npos ? String::npos : End - ValueAt);
}

void TBaseFuncs::GetTempFileName(const String& Ext, String& FileName) {
    String Dir = TempFolder();
    ::mkdir(FDataFolder.c_str(), 0700);
    // A folder that already exists is accepted. mkdir leaves its mode alone, so the chmod below is
    // what restricts it to the owner.
    if (::mkdir(Dir.c_str(), 0700) != 0 && errno != EEXIST)
        throw EFCreateError("无法创建临时文件夹" + Dir + "：" + std::strerror(errno));
    ::chmod(Dir.c_str(), 0700);
    static std::mt19937_64 Rng{std::random_device{}()};
    for (int Try = 0; Try < 100; ++Try) {
        String Name = Dir + "/tv" + IntToHex(static_cast<Int64>(Rng() & 0xFFFFFFFFFFFFull), 12) + Ext;
        // O_EXCL makes checking and creating one step, so no other process can claim the name in
        // between. The caller receives an existing empty file and has to remove it. A name already
        // taken leads to another try, any other error ends the search.
        int Fd = ::open(Name.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        if (Fd >= 0) {
            ::close(Fd);
            FileName = Name;
            return;
        }
        if (errno != EEXIST) throw EFCreateError("无法创建临时文件" + Name + "：" + std::strerror(errno));
    }
    throw EFCreateError("无法创建临时文件：" + Dir);
}

void TBaseFuncs::FormatPeriod(const String& Period, const String& Format, String& Text) {
    int Y, M;
    // Text that is no period is shown unchanged instead of failing.
    if (!SplitPeriod(Period, Y, M)) {
        Text = Period;
        return;
    }
    Text = FormatDateTime(Format, EncodeDate(static_cast<Word>(Y), static_cast<Word>(M), 1));
}

// Returns 0 when all is right, -1 for a wrong shape or province, and 1 when only the check
// character differs, so callers can tell a likely typing slip from an unusable number. Msg is
// empty only with 0.
Integer TBaseFuncs::CheckResidentId(const String& Id, String& Msg) {
    Msg.clear();
    String Fault = ShapeFault(Id);
    if (Fault.empty() && !MainlandProvince(std::stoi(Id.substr(0, 2)))) Fault = "证照号码中的省份代码不正确。";
    if (!Fault.empty()) {
        Msg = Fault;
        return -1;
    }
    if (!CheckCharMatches(Id)) {
        Msg = "证照号码校验位不正确。";
        return 1;
    }
    return 0;
}

bool TBaseFuncs::CheckIdNumber(const String& No) {
    // The residence permits of Hong Kong and Macao (81, 82) and of Taiwan (83) residents.
    if (!ShapeFault(No).empty()) return false;
    String Prefix = No.substr(0, 2);
    if (Prefix != "81" && Prefix != "82" && Prefix != "83") return false;
    return CheckCharMatches(No);
}

Integer TBaseFuncs::CompareGHValues(const String& A, const String& B) { return CompareNumbersOrText(A, B); }
Integer TBaseFuncs::CompareSLValues(const String& A, const String& B) { return CompareNumbersOrText(A, B); }

TDateTime TBaseFuncs::PeriodStartDate(const String& Period) {
    int Y, M;
    // 0 marks an invalid period, here and in PeriodEndDate; callers must not take it for a real
    // date.
    if (!SplitPeriod(Period, Y, M)) return 0;
    return EncodeDate(static_cast<Word>(Y), static_cast<Word>(M), 1);
}

TDateTime TBaseFuncs::PeriodEndDate(const String& Period) {
    int Y, M;
    if (!SplitPeriod(Period, Y, M)) return 0;
    Word W = static_cast<Word>(Y), Mo = static_cast<Word>(M);
    // The month's length depends on the year: "202402" ends on the 29th, "202302" on the 28th.
    return EncodeDate(W, Mo, DaysInAMonth(W, Mo));
}

void TBaseFuncs::FormatAmount(Integer Decimals, Currency Value, String& Text) {
    // The range ends at 4 because Currency holds no more decimals. With 2 the pattern is
    // "#,##0.00", and 1234.5 becomes "1,234.50".
    if (Decimals < 0) Decimals = 0;
    if (Decimals > 4) Decimals = 4;
    String Pattern = "#,##0";
    if (Decimals > 0) Pattern += "." + String(static_cast<size_t>(Decimals), '0');
    Text = FormatCurr(Pattern, Value);
}

bool TBaseFuncs::IsFileInUse(const String& FileName) {
    String Dir = ExtractFilePath(FileName), Name = ExtractFileName(FileName);
    // Office programs leave such marker files beside an open document, which shows use even where
    // no system lock is held.
    if (FileExists(Dir + ".~lock." + Name + "#") || FileExists(Dir + "~$" + Name)) return true;
    int Fd = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
    // A file that cannot be opened, including a missing one, counts as not in use.
    if (Fd < 0) return false;
    struct flock Lk{};
    // Asking about a write lock finds readers' locks too, since it conflicts with both kinds.
    // F_GETLK takes no lock; it sets the type to F_UNLCK when nothing stands in the way. Locks of
    // this same process are not reported.
    Lk.l_type = F_WRLCK;
    Lk.l_whence = SEEK_SET;
    bool Held = ::fcntl(Fd, F_GETLK, &Lk) == 0 && Lk.l_type != F_UNLCK;
    ::close(Fd);
    return Held;
}

// Tests the folder first, then the file, and tells the user the first obstacle. Nothing is opened
// or created, so the answer holds only for the moment and the later write can still fail.
bool TBaseFuncs::CanWriteFile(const String& FileName) {
    String Dir = ExtractFilePath(FileName);
    if (Dir.empty()) Dir = "./";
    struct stat St{};
    if (::stat(Dir.c_str(), &St) != 0 || !S_ISDIR(St.st_mode)) {
        Tell("文件夹" + Dir + "不存在，请重新选择保存位置。");
        return false;
    }
    if (::access(Dir.c_str(), W_OK) != 0) {
        Tell("文件夹" + Dir + "没有写入权限，请重新选择保存位置。");
        return false;
    }
    // A file that does not exist yet is fine, since the folder has been found writable.
    if (::stat(FileName.c_str(), &St) == 0 && ::access(FileName.c_str(), W_OK) != 0) {
        Tell("文件" + ExtractFileName(FileName) + "为只读文件，无法覆盖，请重新选择。");
        return false;
    }
    return true;
}

// Accepts ASCII letters and digits in either case; length is not checked here.
bool TBaseFuncs::IsValidTaxpayerId(const String& Id) {
    if (Id.empty()) return false;
    for (char C : Id)
        if (!((C >= '0' && C <= '9') || (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z'))) return false;
    return true;
}
