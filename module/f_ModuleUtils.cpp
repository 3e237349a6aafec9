#include "f_ModuleUtils.h"

#include "Classes.h"
#include "Gbk.h"
#include "Owned.h"
#include "SysUtils.h"
#include "f_BusinessIntf.h"
#include "f_CommonIntf.h"
#include "f_DebugIntf.h"
#include "f_UIIntf.h"

String FormatQuoted(const String& Fmt, TVarRecList Args, const String& Placeholder) {
    // The quotes belong to the replacement, so with placeholder "%q" the format "a=%q" becomes
    // "a='%s'" and takes one string argument.
    String F = StringReplace(Fmt, Placeholder, "'%s'", rfReplaceAll | rfIgnoreCase);
    return Format(F, Args);
}

namespace {
// The cleaning works on the text's GBK bytes, as the original did: lengths and the
// positions of the eight-digit split count GBK bytes, and every byte of a Chinese
// character is dropped by the filter, so the cleaned text is plain ASCII.
String CleanDateText(const String& S) {
    std::string B = GbkEncodeLossy(S);
    // Exactly eight bytes without a separator are split by position: "20240131" becomes
    // "2024-01-31".
    if (B.size() == 8 && B.find_first_of("-/.") == std::string::npos) {
        B = B.substr(0, 4) + "-" + B.substr(4, 2) + "-" + B.substr(6, 2);
    } else {
        B = Trim(B);
        // Separators must become dashes before the filter below, which would drop them and run the
        // digits together: "2024.1.5" gives "2024-1-5", not "202415".
        B = StringReplace(B, ".", "-", rfReplaceAll | rfIgnoreCase);
        B = StringReplace(B, "/", "-", rfReplaceAll | rfIgnoreCase);
        B = StringReplace(B, GbkEncode("年"), "-", rfReplaceAll | rfIgnoreCase);
        B = StringReplace(B, GbkEncode("月"), "-", rfReplaceAll | rfIgnoreCase);
        B = StringReplace(B, GbkEncode("日"), "", rfReplaceAll | rfIgnoreCase);
    }
    String Out;
    int Dashes = 0;
    for (char C : B) {
        if (C == ' ' || (C >= '0' && C <= '9') || C == ':') {
            // Blanks and colons stay so that a time part survives the cleaning.
            Out += C;
        } else if (C == '-' && Dashes < 2) {
            ++Dashes;
            Out += C;
        }
    }
    return Out;
}
}  // namespace

TDateTime StrToDateTimeEx(const String& S) {
    // Each reading that fails (a conversion error) hands on to the next, more lenient one.
    try {
        return StrToDateTime(S);
    } catch (Exception&) {
    }
    String Cleaned = CleanDateText(S);
    try {
        return StrToDateTime(Cleaned, ModuleDateSettings());
    } catch (Exception&) {
    }
    TFormatSettings Locale = GetLocaleFormatSettings();
    try {
        return StrToDateTime(Cleaned, Locale);
    } catch (Exception&) {
        LogError(Format("%s转为日期失败，当前日期格式：%s", {Cleaned, Locale.ShortDateFormat}), String(), 0);
        throw;
    }
}

TDateTime StrToDateEx(const String& S) { return StrToDateTimeEx(S); }

// The files are the original's ANSI texts, GBK; the text in memory stays UTF-8.
void SaveStringToFile(const String& Content, const String& FileName) {
    std::string Bytes = GbkEncodeLossy(Content);
    auto Stream = MakeOwned<TFileStream>(FileName, fmCreate);
    WriteStringToStream(Bytes, Stream.get());
}

void LoadStringFromFile(const String& FileName, String& Content) {
    Content.clear();
    std::string Bytes;
    {
        auto Stream = MakeOwned<TFileStream>(FileName, fmOpenRead | fmShareDenyWrite);
        ReadStringFromStream(Stream.get(), Bytes);
    }
    Content = GbkDecode(Bytes);
}

String LoadStringFromFile(const String& FileName) {
    String Content;
    LoadStringFromFile(FileName, Content);
    return Content;
}

void ShowResultInfo(const String& Caption, IResultInfo* Info, const String& CloseCaption) {
    if (!Info) return;
    Integer Kind = Info->GetKind();
    String Text;
    Info->GetText(Text);
    if (Text.empty()) return;
    if (Kind == ResultKindReportFile) {
        // The report is a temporary file: it goes once the viewer is done with it.
        struct TRemove {
            const String& Path;
            ~TRemove() { DeleteFile(Path); }
        } Remove{Text};
        // Declared after Remove, so it is destroyed first: the viewer reference is released before
        // the file is deleted. Deletion also happens without a viewer or when showing raises.
        IntfPtr<IReportViewer> Viewer;
        if (IntfPtr<IUIService> UI = UIService()) UI->GetReportViewer(Viewer);
        if (Viewer) Viewer->ShowFile(Text, CloseCaption, Caption);
    } else if (IntfPtr<IUIService> UI = UIService()) {
        UI->ShowMessage(Text, String());
    }
}

void PleaseSelectList(const String& List, String& Result) {
    // Trim serves only the test; a non-blank List is appended with its own blanks intact.
    if (Trim(List).empty())
        Result = "－请选择－";
    else
        Result = "－请选择－\r\n" + List;
}

String PleaseSelectList(const String& List) {
    String Result;
    PleaseSelectList(List, Result);
    return Result;
}
