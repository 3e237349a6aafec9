// String, number and file-name routines of the original's runtime (SysUtils), with its
// semantics. String is UTF-8; positions and lengths count bytes, 1-based where the
// original's did (Pos, Copy). Case folding is ASCII only. CompareStr and CompareText
// order as the original's GBK strings (see Gbk.h).
// Including this header also brings Currency.h and Format.h, as the original unit did.
#pragma once

#include <initializer_list>
#include <string_view>
#include <type_traits>

#include "Currency.h"
#include "Format.h"
#include "FormatSettings.h"
#include "Gbk.h"
#include "System.h"

// ---------------------------------------------------------------------------
// Text.

// Without leading and/or trailing characters up to and including ' ' (bytes <= 0x20).
String Trim(const String& s);
String TrimLeft(const String& s);
String TrimRight(const String& s);

// ASCII letters only; other bytes (UTF-8 included) unchanged.
String UpperCase(const String& s);
String LowerCase(const String& s);
String AnsiUpperCase(const String& s);  // same as UpperCase
String AnsiLowerCase(const String& s);  // same as LowerCase

// Equal ignoring ASCII case.
bool SameText(const String& a, const String& b);
bool AnsiSameText(const String& a, const String& b);
// < 0, 0, > 0 in GBK byte order; CompareText folds ASCII letters (to upper case, as the
// original) first. Allocation-free (fast path for ASCII).
int CompareText(const String& a, const String& b);
int CompareStr(const String& a, const String& b);
int AnsiCompareText(const String& a, const String& b);
int AnsiCompareStr(const String& a, const String& b);
bool SameStr(const String& a, const String& b);

// 1-based byte position of the first occurrence of Substr in S, 0 when absent (or
// Substr empty).
int Pos(const String& substr, const String& s);
int AnsiPos(const String& substr, const String& s);
// Position search from Offset (1-based).
int PosEx(const String& substr, const String& s, int offset = 1);
// Count bytes from 1-based Index (clamped as the original: Index < 1 is 1, a Count past
// the end stops at the end, Count <= 0 gives the empty text).
String Copy(const String& s, int index, int count);
// Copy from Index to the end.
String Copy(const String& s, int index);
// Removes Count bytes from 1-based Index (clamped like Copy).
void Delete(String& s, int index, int count);
// Inserts Source before 1-based Index (Index past the end appends; < 1 inserts at the start).
void Insert(const String& source, String& s, int index);

enum TReplaceFlag : unsigned { rfReplaceAll = 1, rfIgnoreCase = 2 };
struct TReplaceFlags {
    unsigned Bits = 0;
    constexpr TReplaceFlags() = default;
    constexpr TReplaceFlags(TReplaceFlag f) : Bits(f) {}
    constexpr TReplaceFlags(std::initializer_list<TReplaceFlag> fs) {
        for (auto f : fs) Bits |= f;
    }
    constexpr bool Contains(TReplaceFlag f) const { return (Bits & f) != 0; }
};
constexpr TReplaceFlags operator|(TReplaceFlag a, TReplaceFlag b) { return TReplaceFlags({a, b}); }
// Replaces the first (or with rfReplaceAll every) occurrence of OldPattern; with
// rfIgnoreCase ASCII letters match either case. An empty OldPattern changes nothing.
String StringReplace(const String& s, const String& oldPattern, const String& newPattern,
                     TReplaceFlags flags = {});

// Count copies of C (nothing for Count <= 0).
String StringOfChar(char c, int count);
// Count copies of a text (e.g. a UTF-8 character).
String DupeString(const String& s, int count);

// StrUtils helpers.
String LeftStr(const String& s, int count);
String RightStr(const String& s, int count);
String MidStr(const String& s, int start, int count);
bool AnsiStartsText(const String& subText, const String& text);
bool AnsiEndsText(const String& subText, const String& text);
bool AnsiContainsText(const String& text, const String& subText);
bool AnsiStartsStr(const String& subText, const String& text);
bool AnsiEndsStr(const String& subText, const String& text);
bool AnsiContainsStr(const String& text, const String& subText);
String AnsiReplaceStr(const String& text, const String& fromText, const String& toText);
String AnsiReplaceText(const String& text, const String& fromText, const String& toText);

// S between single quotes, inner quotes doubled.
String QuotedStr(const String& s);
// The last 1-based position of any byte of Delimiters in S, 0 when none.
int LastDelimiter(const String& delimiters, const String& s);
// Every line break (CR, LF, CR LF, LF CR) as CR LF.
String AdjustLineBreaks(const String& s);

// ---------------------------------------------------------------------------
// Numbers.

String IntToStr(Int64 value);
String UIntToStr(UInt64 value);
template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, Int64> && !std::is_same_v<T, bool>)
String IntToStr(T value) {
    if constexpr (std::is_signed_v<T> || sizeof(T) < sizeof(Int64))
        return IntToStr(static_cast<Int64>(value));
    else
        return UIntToStr(static_cast<UInt64>(value));
}
// Upper-case hexadecimal, at least Digits digits (two's complement of the 64 bits).
String IntToHex(Int64 value, int digits);
// Integers of 32 bits or fewer: the two's complement of 32 bits ("FFFFFFFF" for -1).
template <class T>
    requires(std::is_integral_v<T> && !std::is_same_v<T, Int64> && !std::is_same_v<T, bool>)
String IntToHex(T value, int digits) {
    if constexpr (sizeof(T) <= 4)
        return IntToHex(static_cast<Int64>(static_cast<uint32_t>(value)), digits);
    else
        return IntToHex(static_cast<Int64>(value), digits);
}

// The original's integer conversion: leading blanks allowed, an optional sign, then
// decimal digits or hexadecimal after "$", "0x" or "x"; nothing after the digits.
// A text out of range or not a number raises EConvertError
// "'S' is not a valid integer value". Hexadecimal takes the two's complement of the
// target's width ("$FFFFFFFF" is -1 for StrToInt).
Integer StrToInt(const String& s);
Integer StrToIntDef(const String& s, Integer def);
bool TryStrToInt(const String& s, Integer& out);
Int64 StrToInt64(const String& s);
Int64 StrToInt64Def(const String& s, Int64 def);
bool TryStrToInt64(const String& s, Int64& out);
// The same rules for 0..4294967295 (hexadecimal too: "$FFFFFFFF" is 4294967295);
// a negative number or one past the range raises EConvertError as StrToInt does.
Cardinal StrToUInt(const String& s);
bool TryStrToUInt(const String& s, Cardinal& out);

// General format with 15 significant digits (fixed when the value has at most 15
// integer digits and is at least 0.0001 in magnitude, otherwise "d.dddE+dd" style
// scientific as the original: "1E20", "1.5E-5"); the decimal separator of the settings.
// NaN and infinities give "NAN", "INF", "-INF".
String FloatToStr(double value);
String FloatToStr(double value, const TFormatSettings& fs);
// The original's text-to-float: leading and trailing blanks allowed, an optional sign,
// digits with the decimal separator of the settings, an optional exponent. No thousands
// separators. Failures (or an overflowing value) raise EConvertError
// "'S' is not a valid floating point value".
double StrToFloat(const String& s);
double StrToFloat(const String& s, const TFormatSettings& fs);
bool TryStrToFloat(const String& s, double& out);
bool TryStrToFloat(const String& s, double& out, const TFormatSettings& fs);
double StrToFloatDef(const String& s, double def);
double StrToFloatDef(const String& s, double def, const TFormatSettings& fs);

// "True"/"False" (UseBoolStrs) or "-1"/"0" as the original.
String BoolToStr(bool b, bool useBoolStrs = false);
// "True"/"False" in any case, or a number (0 is false); otherwise EConvertError.
bool StrToBool(const String& s);
bool StrToBoolDef(const String& s, bool def);
bool TryStrToBool(const String& s, bool& out);

// ---------------------------------------------------------------------------
// File names and files. The path delimiter is "/".

constexpr char PathDelim = '/';
constexpr const char* PathDelimStr = "/";

// Up to and including the last delimiter.
String ExtractFilePath(const String& fileName);
// Up to the last delimiter, without it (the root keeps its "/").
String ExtractFileDir(const String& fileName);
// After the last delimiter.
String ExtractFileName(const String& fileName);
// From the last "." after the last delimiter, the dot included; empty when none.
String ExtractFileExt(const String& fileName);
// Replaces (or appends) the extension; Extension includes its dot.
String ChangeFileExt(const String& fileName, const String& extension);
String IncludeTrailingPathDelimiter(const String& s);
String ExcludeTrailingPathDelimiter(const String& s);
// Absolute form of a relative name (against the current directory), "." and ".."
// segments resolved textually.
String ExpandFileName(const String& fileName);

// True for an existing file that is not a directory.
bool FileExists(const String& fileName);
bool DirectoryExists(const String& dir);
// Creates Dir and every missing parent; true when Dir exists afterwards.
bool ForceDirectories(const String& dir);
bool CreateDir(const String& dir);
bool RemoveDir(const String& dir);
bool DeleteFile(const String& fileName);
bool RenameFile(const String& oldName, const String& newName);
// Copies the file's bytes; with FailIfExists an existing target is left and the result
// is false. True on success.
bool CopyFile(const String& source, const String& target, bool failIfExists = false);
// Size in bytes, -1 when the file does not exist.
Int64 FileSize(const String& fileName);
String GetCurrentDir();
