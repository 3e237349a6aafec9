/*
 * Checks texts before they are stored and turns the outcome of manager operations into something
 * the user can see: a last-result text, a report file or a preview that can be saved. The member
 * functions take services and folders from FData and leave their message in FLast through Report.
 * Both kinds of file are written by WriteWhole as GBK bytes, and a failed write ends in a report
 * instead of an exception.
 */
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>

#include "Clock.h"
#include "Gbk.h"
#include "HostUIServices.h"
#include "Managers.h"
#include "SysUtils.h"

String SaveTypeOf(const String& SaveType) {
    String Type;
    TBaseFuncs Params(String(), nullptr);
    Params.GetParamValue(SaveType, "SAVETYPE", Type);
    Type = UpperCase(Trim(Type));
    return Type == "INSERT" || Type == "UPDATE" || Type == "DELETE" ? Type : String();
}

// The encoding test comes first, so a text that fails both tests is reported for its character. A
// MaxBytes of 0 or less turns the length test off. With MaxBytes 4, two Chinese characters (4
// bytes) pass and three (6 bytes) are refused.
String TextFault(const String& Caption, const String& Text, int MaxBytes) {
    String Bad = GbkFirstUnencodable(Text);
    if (!Bad.empty()) return "项目[" + Caption + "]含有无法保存的字符[" + Bad + "]。";
    if (MaxBytes > 0 && GbkLength(Text) > MaxBytes)
        return "项目[" + Caption + "]长度不能超过" + IntToStr(MaxBytes) + "个字节。";
    return String();
}

namespace {
bool WriteWhole(const String& FileName, const std::string& Bytes) {
    FILE* F = std::fopen(FileName.c_str(), "wb");
    if (!F) return false;
    bool Ok = std::fwrite(Bytes.data(), 1, Bytes.size(), F) == Bytes.size();
    // fclose stands before Ok so that the file is closed even after a short write, and an error
    // while flushing still counts as a failure.
    Ok = std::fclose(F) == 0 && Ok;
    return Ok;
}
}  // namespace

void TManagerBase::Step(IProgress* Progress, const String& Text, Integer Position, Integer Max) {
    IntfPtr<IHostProgress> P;
    if (Progress && Supports<IHostProgress>(Progress, P)) P->Step(Text, Position, Max);
}

bool TManagerBase::AuthorityReachable() {
    String Why;
    if (FData->Authority->Reachable(Why)) return true;
    Report(Why);
    return false;
}

void TManagerBase::ReportFile(const String& Text) {
    String Name;
    try {
        FData->Base->GetTempFileName(".~tmp", Name);
    } catch (Exception&) {
        Report(Text);  // the operation is done: its report must not turn it into a failure
        return;
    }
    if (!WriteWhole(Name, GbkEncodeLossy(Text))) {
        std::remove(Name.c_str());
        Report(Text);  // the report itself is worth more than the file
        return;
    }
    Report(Name, ResultKindReportFile);
}

Integer TManagerBase::PrintPreview(const String& Title, const std::vector<String>& Header,
                                   const std::vector<std::vector<String>>& Rows) {
    IntfPtr<IUIService> UI = FData->UI ? FData->UI() : nullptr;
    IntfPtr<IReportViewer> Viewer;
    if (UI) UI->GetReportViewer(Viewer);
    if (!Viewer) {
        Report("没有可用的打印预览窗口，无法打印。");
        return -1;
    }
    // Columns line up in a fixed-width font by their GBK widths (a Chinese character
    // takes two places).
    std::vector<int> Width(Header.size(), 0);
    auto Fit = [&](const std::vector<String>& Cells) {
        for (size_t I = 0; I < Cells.size() && I < Width.size(); ++I)
            Width[I] = std::max(Width[I], GbkLengthLossy(Cells[I]));
    };
    Fit(Header);
    for (auto& R : Rows) Fit(R);
    auto Line = [&](const std::vector<String>& Cells) {
        String L;
        for (size_t I = 0; I < Width.size(); ++I) {
            String C = I < Cells.size() ? Cells[I] : String();
            L += C;
            // Fit has measured the header and every row, so the difference cannot be negative; the
            // cast would turn a negative one into a huge count. A cell of 4 places in a column of
            // 6 gets 6 - 4 + 2 = 4 spaces.
            if (I + 1 < Width.size()) L += String(static_cast<size_t>(Width[I] - GbkLengthLossy(C) + 2), ' ');
        }
        while (!L.empty() && L.back() == ' ') L.pop_back();
        return L + "\r\n";
    };
    String Text = Title + "\r\n\r\n" + Line(Header);
    int Total = 0;
    // The gap after the last column is taken off again below: widths 4 and 2 add up to 10 and give
    // 8 dashes.
    for (int W : Width) Total += W + 2;
    Text += String(static_cast<size_t>(Total > 2 ? Total - 2 : 0), '-') + "\r\n";
    for (auto& R : Rows) Text += Line(R);
    Text += "\r\n共" + IntToStr(static_cast<Int64>(Rows.size())) + "条记录\r\n";
    Integer Pressed = Viewer->ShowText(Text.c_str(), "保存;关闭", Title);
    if (Pressed == 1) {
        // mkdir makes one level at a time, so the data folder comes first. The results are ignored
        // because an existing folder also counts as an error; a folder that could not be made
        // shows up when WriteWhole fails.
        String Dir = FData->DataFolder + "/prints";
        ::mkdir(FData->DataFolder.c_str(), 0700);
        ::mkdir(Dir.c_str(), 0700);
        String Name = Dir + "/" + Title + "_" + FormatDateTime("yyyymmddhhnnss", Clock::NowDateTime()) + ".txt";
        if (!WriteWhole(Name, GbkEncodeLossy(Text))) {
            Report("打印内容未能保存到" + Name + "。");
            return -1;
        }
        Report("打印内容已保存到" + Name + "。");
        return 0;
    }
    Report("打印预览已关闭。");
    return 0;
}
