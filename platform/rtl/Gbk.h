// The GBK codec (code page 936, glibc iconv's "CP936": the Microsoft mapping, with the
// euro sign as the single byte 0x80). Text of the project is UTF-8; where a rule counts
// bytes or orders text as the original's GBK strings did, it goes through these helpers.
// The mapping tables are built once from iconv on first use (thread-safe).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "System.h"

// UTF-8 -> GBK bytes. Raises EConvertError naming the first character GBK cannot encode
// (or an invalid UTF-8 sequence).
std::string GbkEncode(std::string_view utf8);
// As GbkEncode; on failure returns false and, when BadChar is given, the offending
// character (UTF-8; for an invalid sequence its first byte) and its byte offset in Utf8.
bool TryGbkEncode(std::string_view utf8, std::string& out, String* badChar = nullptr, size_t* badOffset = nullptr);
// As GbkEncode, but a character GBK cannot encode becomes Replacement (as the original's
// conversion of wide text did with '?').
std::string GbkEncodeLossy(std::string_view utf8, char replacement = '?');

// GBK bytes -> UTF-8. An invalid or incomplete sequence becomes U+FFFD.
String GbkDecode(std::string_view gbk);
// Strict: false on an invalid or incomplete sequence.
bool TryGbkDecode(std::string_view gbk, String& out);

// True when every character of Utf8 has a GBK encoding.
bool IsGbkEncodable(std::string_view utf8);
// The first character that GBK cannot encode (UTF-8), or empty when there is none.
String GbkFirstUnencodable(std::string_view utf8);
// The GBK code of one Unicode code point: 0..0x80 for single bytes, lead << 8 | trail for
// double bytes, -1 when GBK cannot encode it.
int GbkCodeOf(uint32_t codePoint);

// Length in GBK bytes of UTF-8 text (a Chinese character counts two). Raises
// EConvertError for a character GBK cannot encode.
int GbkLength(std::string_view utf8);
// As GbkLength, a character GBK cannot encode (or an invalid byte) counting one byte.
int GbkLengthLossy(std::string_view utf8);

// Longest prefix of Utf8 whose GBK length is at most MaxBytes, never splitting a
// character (characters outside GBK count one byte).
String GbkTruncate(std::string_view utf8, int maxBytes);

// Lead bytes of GBK double-byte characters: 0x81..0xFE.
constexpr bool IsGbkLeadByte(uint8_t b) { return b >= 0x81 && b <= 0xFE; }
// Byte types of a GBK string, by walking from its start (as the original's ByteType).
enum TMbcsByteType { mbSingleByte, mbLeadByte, mbTrailByte };
TMbcsByteType GbkByteType(std::string_view gbk, size_t index);
// True when byte Index of GBK text starts a double-byte character (walking from the start).
bool IsGbkLeadByteAt(std::string_view gbk, size_t index);
// Index of the start of the character that contains byte Index (walking from the start).
size_t GbkCharStart(std::string_view gbk, size_t index);
// Index just past the character that starts at Index.
size_t GbkNextCharIndex(std::string_view gbk, size_t index);

// Compare UTF-8 texts in the byte order of their GBK encodings (Chinese by GBK code);
// GbkCompareText folds ASCII letters first. A character outside GBK sorts after every
// GBK character, by code point. Results < 0, 0, > 0. Allocation-free.
int GbkCompare(std::string_view a, std::string_view b);
int GbkCompareText(std::string_view a, std::string_view b);
