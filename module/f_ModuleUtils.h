// Helpers that several screens share: quoted formats, lenient date conversion, whole
// files as strings, raw item pointers, the display of an operation's result and the
// item list of a "please choose" combo box.
#pragma once

#include "DateTime.h"
#include "Format.h"
#include "System.h"

struct IResultInfo;

// Every occurrence of Placeholder in Fmt (ASCII case ignored) becomes '%s' in single
// quotes, then the text is formatted with Args. The screens use the placeholder "%q".
String FormatQuoted(const String& Fmt, TVarRecList Args, const String& Placeholder);

// Text to date and time, leniently: the shared settings first; then a cleaned text
// (eight digits yyyymmdd get dashes; ".", "/", "年", "月" become "-" and "日" goes; only
// blanks, digits, ":" and the first two "-" are kept) with the module's settings,
// then with the user's locale. When all fail, a log line names the cleaned text and the
// locale's short date format, and the last conversion error is raised.
TDateTime StrToDateTimeEx(const String& S);
TDateTime StrToDateEx(const String& S);  // the same value, time part included

// The string's bytes at the stream's position / from the position to the end (for the
// class library's streams: WriteBuffer, ReadBuffer, Size, Position).
template <class TStreamT>
void WriteStringToStream(const String& Content, TStreamT* Stream) {
    if (!Content.empty()) Stream->WriteBuffer(Content.data(), static_cast<Int64>(Content.size()));
}
template <class TStreamT>
void ReadStringFromStream(TStreamT* Stream, String& Content) {
    Int64 Count = Stream->Size() - Stream->Position();
    Content.assign(static_cast<size_t>(Count > 0 ? Count : 0), '\0');
    if (!Content.empty()) Stream->ReadBuffer(Content.data(), static_cast<Int64>(Content.size()));
}

// Whole files as GBK text, without terminator or byte-order mark: saving encodes
// (a character GBK cannot encode becomes '?'), loading decodes. A file that cannot be
// created raises EFCreateError, one that cannot be opened EFOpenError. Loading lets
// others read the file meanwhile but not write it.
void SaveStringToFile(const String& Content, const String& FileName);
void LoadStringFromFile(const String& FileName, String& Content);
String LoadStringFromFile(const String& FileName);

// The interface's address without a reference: valid only while a list holds the item.
template <class T>
void* InterfaceToPointer(const IntfPtr<T>& Intf) {
    return static_cast<IInterface*>(Intf.get());
}

// Kind 2: the text is the path of a temporary report file, shown in the host's report
// viewer (CloseCaption the only button, Caption the title) and deleted afterwards.
// Other kinds: a non-empty text is shown as a message. An empty text shows nothing.
void ShowResultInfo(const String& Caption, IResultInfo* Info, const String& CloseCaption);

// "－请选择－" alone for a blank List, else "－请选择－", CRLF and List.
void PleaseSelectList(const String& List, String& Result);
String PleaseSelectList(const String& List);
