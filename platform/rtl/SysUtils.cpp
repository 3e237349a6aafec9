#include "SysUtils.h"
#pragma GCC diagnostic ignored "-Wunused-parameter"
// Stub; the full implementation follows.
String Trim(const String& s) { return {}; }
String TrimLeft(const String& s) { return {}; }
String TrimRight(const String& s) { return {}; }
String UpperCase(const String& s) { return {}; }
String LowerCase(const String& s) { return {}; }
String AnsiUpperCase(const String& s) { return {}; }
String AnsiLowerCase(const String& s) { return {}; }
bool SameText(const String& a, const String& b) { return false; }
bool AnsiSameText(const String& a, const String& b) { return false; }
int CompareText(const String& a, const String& b) { return 0; }
int CompareStr(const String& a, const String& b) { return 0; }
int AnsiCompareText(const String& a, const String& b) { return 0; }
int AnsiCompareStr(const String& a, const String& b) { return 0; }
bool SameStr(const String& a, const String& b) { return false; }
int Pos(const String& substr, const String& s) { return 0; }
int AnsiPos(const String& substr, const String& s) { return 0; }
int PosEx(const String& substr, const String& s, int offset) { return 0; }
String Copy(const String& s, int index, int count) { return {}; }
String Copy(const String& s, int index) { return {}; }
void Delete(String& s, int index, int count) {  }
void Insert(const String& source, String& s, int index) {  }
String StringReplace(const String& s, const String& oldPattern, const String& newPattern, TReplaceFlags flags) { return {}; }
String StringOfChar(char c, int count) { return {}; }
String DupeString(const String& s, int count) { return {}; }
String LeftStr(const String& s, int count) { return {}; }
String RightStr(const String& s, int count) { return {}; }
String MidStr(const String& s, int start, int count) { return {}; }
bool AnsiStartsText(const String& subText, const String& text) { return false; }
bool AnsiEndsText(const String& subText, const String& text) { return false; }
bool AnsiContainsText(const String& text, const String& subText) { return false; }
bool AnsiStartsStr(const String& subText, const String& text) { return false; }
bool AnsiEndsStr(const String& subText, const String& text) { return false; }
bool AnsiContainsStr(const String& text, const String& subText) { return false; }
String AnsiReplaceStr(const String& text, const String& fromText, const String& toText) { return {}; }
String AnsiReplaceText(const String& text, const String& fromText, const String& toText) { return {}; }
String QuotedStr(const String& s) { return {}; }
int LastDelimiter(const String& delimiters, const String& s) { return 0; }
String AdjustLineBreaks(const String& s) { return {}; }
String IntToStr(Int64 value) { return {}; }
String UIntToStr(UInt64 value) { return {}; }
String IntToHex(Int64 value, int digits) { return {}; }
Integer StrToInt(const String& s) { return 0; }
Integer StrToIntDef(const String& s, Integer def) { return 0; }
bool TryStrToInt(const String& s, Integer& out) { return false; }
Int64 StrToInt64(const String& s) { return 0; }
Int64 StrToInt64Def(const String& s, Int64 def) { return 0; }
bool TryStrToInt64(const String& s, Int64& out) { return false; }
String FloatToStr(double value) { return {}; }
String FloatToStr(double value, const TFormatSettings& fs) { return {}; }
double StrToFloat(const String& s) { return 0; }
double StrToFloat(const String& s, const TFormatSettings& fs) { return 0; }
bool TryStrToFloat(const String& s, double& out) { return false; }
bool TryStrToFloat(const String& s, double& out, const TFormatSettings& fs) { return false; }
double StrToFloatDef(const String& s, double def) { return 0; }
double StrToFloatDef(const String& s, double def, const TFormatSettings& fs) { return 0; }
String BoolToStr(bool b, bool useBoolStrs) { return {}; }
bool StrToBool(const String& s) { return false; }
bool StrToBoolDef(const String& s, bool def) { return false; }
bool TryStrToBool(const String& s, bool& out) { return false; }
String ExtractFilePath(const String& fileName) { return {}; }
String ExtractFileDir(const String& fileName) { return {}; }
String ExtractFileName(const String& fileName) { return {}; }
String ExtractFileExt(const String& fileName) { return {}; }
String ChangeFileExt(const String& fileName, const String& extension) { return {}; }
String IncludeTrailingPathDelimiter(const String& s) { return {}; }
String ExcludeTrailingPathDelimiter(const String& s) { return {}; }
String ExpandFileName(const String& fileName) { return {}; }
bool FileExists(const String& fileName) { return false; }
bool DirectoryExists(const String& dir) { return false; }
bool ForceDirectories(const String& dir) { return false; }
bool CreateDir(const String& dir) { return false; }
bool RemoveDir(const String& dir) { return false; }
bool DeleteFile(const String& fileName) { return false; }
bool RenameFile(const String& oldName, const String& newName) { return false; }
bool CopyFile(const String& source, const String& target, bool failIfExists) { return false; }
Int64 FileSize(const String& fileName) { return 0; }
String GetCurrentDir() { return {}; }
