// What the spreadsheet unit's parts share and what its tests and fuzz targets reach
// past the public interface: the messages, the limits as one value (tests lower them
// to build small hostile files), the number text, and the compound-file and BIFF
// writers on their own.
#pragma once

#include <initializer_list>
#include <string_view>
#include <utility>

#include "Sheets.h"

namespace sheets::detail {

struct TLimits {
    std::uint64_t FileBytes = MaxFileBytes;
    std::size_t Rows = MaxRows;
    std::size_t Columns = MaxColumns;
    std::size_t CellChars = MaxCellChars;
    std::uint64_t UnpackedBytes = MaxUnpackedBytes;
};

TSheet ReadWorkbookFile(const String& FileName, const TLimits& Limits);

// The messages, one for each way a file is refused. "%s" stands for a file or column
// name, "%d" for numbers, filled in by the reader.
inline constexpr std::string_view MsgCannotOpen = "无法打开文件[%s]。";
inline constexpr std::string_view MsgTooLarge = "导入文件超过50MB，请拆分后再导入。";
inline constexpr std::string_view MsgTooManyRows = "导入文件超过65536行，请拆分后再导入。";
inline constexpr std::string_view MsgTooManyColumns = "导入文件超过256列，不能导入。";
inline constexpr std::string_view MsgCellTooLong = "导入文件第%d行第%d列的内容超过32767个字符，不能导入。";
inline constexpr std::string_view MsgUnpackedTooLarge = "导入文件解压后超过200MB，不能导入。";
inline constexpr std::string_view MsgDoctype = "导入文件含有文档类型声明（DOCTYPE），不能导入。";
inline constexpr std::string_view MsgDamaged = "导入文件不完整或已损坏，不能导入。";
inline constexpr std::string_view MsgEncrypted = "导入文件已加密，请取消密码保护后再导入。";
inline constexpr std::string_view MsgUnknown =
    "不能识别导入文件的格式，请选择Excel文件（*.xls、*.xlsx）或WPS表格文件（*.et）。";
inline constexpr std::string_view MsgNoSheet = "导入文件中没有工作表，不能导入。";
inline constexpr std::string_view MsgBadSpec = "导入列定义[%s]不正确。";
inline constexpr std::string_view MsgMissingColumn = "导入文件缺少必填列[%s]，请使用模板文件导入。";
inline constexpr std::string_view MsgWriteFailed = "写入文件[%s]失败：%s";
inline constexpr std::string_view MsgTextTooLong = "第%d行第%d列的内容超过32767个字符，不能导出。";

// Fills "%s" and "%d" in order; enough for the messages above.
String FormatMessage(std::string_view Pattern, std::initializer_list<String> Args);

// The shortest decimal that reads back as V, never in exponent form; "-0" is "0".
String NumberText(double V);

// Length in UTF-16 units, the unit of the spreadsheet programs' cell limit.
std::size_t Utf16Length(std::string_view Utf8);

// A compound file of 512-byte sectors holding the given streams (name, bytes) below
// its root. Streams are padded with zeros to a multiple of 4,096 bytes, so that none
// lives in the mini stream.
String BuildCompoundFile(const std::vector<std::pair<String, String>>& Streams);

// A BIFF8 workbook stream: one sheet per 65,535 rows below the header row.
String BuildBiffWorkbook(const String& SheetName, const std::vector<String>& Header,
                         const std::vector<std::vector<TOutCell>>& Rows);

// A sheet name both writers accept: no []:*?/\ and at most 31 characters, never empty.
String SafeSheetName(const String& Name, std::size_t Part);

}  // namespace sheets::detail
