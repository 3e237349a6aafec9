// Basic types of the window system and graphics layers, with the original
// platform's names. Handles are pointer-sized integers, never reused while the
// process runs (0 = none).
#pragma once

#include <cstdint>

using UINT = uint32_t;
using DWORD = uint32_t;
using WORD = uint16_t;
using BYTE = uint8_t;
using LONG = int32_t;
using BOOL = int32_t;
using WPARAM = uintptr_t;
using LPARAM = intptr_t;
using LRESULT = intptr_t;
using ATOM = uint16_t;
using SHORT = int16_t;
using USHORT = uint16_t;
using INT = int32_t;
using CHAR = char;
using LONG_PTR = intptr_t;
using ULONG_PTR = uintptr_t;
using INT_PTR = intptr_t;
using UINT_PTR = uintptr_t;
using DWORD_PTR = uintptr_t;
using LPVOID = void*;
using LPCVOID = const void*;
using LPSTR = char*;
using LPCSTR = const char*;
using COLORREF = uint32_t;  // 0x00BBGGRR

using HANDLE = uintptr_t;
using THandle = HANDLE;
using HWND = HANDLE;
using HDC = HANDLE;
using HGDIOBJ = HANDLE;
using HBITMAP = HANDLE;
using HBRUSH = HANDLE;
using HPEN = HANDLE;
using HFONT = HANDLE;
using HRGN = HANDLE;
using HPALETTE = HANDLE;
using HINSTANCE = HANDLE;
using HMODULE = HANDLE;
using HICON = HANDLE;
using HCURSOR = HANDLE;
using HMENU = HANDLE;
using HGLOBAL = HANDLE;
using HACCEL = HANDLE;
using HKL = HANDLE;
using HHOOK = HANDLE;
using HMONITOR = HANDLE;

// BOOL is a plain 32-bit integer, so a nonzero result other than 1 counts as true in an if but
// compares unequal to TRUE; test against FALSE instead.
constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;

// Coordinates here are 16-bit, so a LONG value outside -32768..32767 does not survive being stored
// in one. Unlike POINT, it has no equality operator.
struct POINTS {
    SHORT x = 0;
    SHORT y = 0;
};

struct POINT {
    LONG x = 0;
    LONG y = 0;
    friend bool operator==(const POINT&, const POINT&) = default;
};
using TPoint = POINT;

struct SIZE {
    LONG cx = 0;
    LONG cy = 0;
    friend bool operator==(const SIZE&, const SIZE&) = default;
};
using TSize = SIZE;

// Holds edges, not a size. Nothing orders them, so an inverted rectangle is kept as given and
// yields a negative Width or Height.
struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
    // The right edge is exclusive: left 10 and right 30 give 20, covering columns 10 to 29.
    LONG Width() const { return right - left; }
    LONG Height() const { return bottom - top; }
    friend bool operator==(const RECT&, const RECT&) = default;
};
using TRect = RECT;

// Red lands in the lowest byte, so RGB(0x12, 0x34, 0x56) is 0x00563412, the reverse of the usual
// RRGGBB hex notation. The top byte stays 0.
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
constexpr BYTE GetRValue(COLORREF c) { return static_cast<BYTE>(c & 0xFF); }
constexpr BYTE GetGValue(COLORREF c) { return static_cast<BYTE>((c >> 8) & 0xFF); }
constexpr BYTE GetBValue(COLORREF c) { return static_cast<BYTE>((c >> 16) & 0xFF); }

// Only the low 32 bits matter to LOWORD and HIWORD; the upper half of a 64-bit value is dropped.
constexpr WORD LOWORD(uintptr_t v) { return static_cast<WORD>(v & 0xFFFF); }
constexpr WORD HIWORD(uintptr_t v) { return static_cast<WORD>((v >> 16) & 0xFFFF); }
constexpr BYTE LOBYTE(uintptr_t v) { return static_cast<BYTE>(v & 0xFF); }
constexpr BYTE HIBYTE(uintptr_t v) { return static_cast<BYTE>((v >> 8) & 0xFF); }
constexpr WORD MAKEWORD(BYTE lo, BYTE hi) { return static_cast<WORD>(lo | (hi << 8)); }
// Widening to DWORD before the shift keeps it unsigned; a bare WORD would promote to int, and a
// high word of 0x8000 or more would reach the sign bit.
constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi) { return static_cast<WPARAM>(static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16)); }
// With 64-bit pointers the upper half is zero, so MAKELPARAM(0xFFFF, 0xFFFF) is 0xFFFFFFFF, not
// -1.
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) { return static_cast<LPARAM>(static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16)); }
constexpr LRESULT MAKELRESULT(WORD lo, WORD hi) { return static_cast<LRESULT>(static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16)); }
// A high word of 0x8000 or more makes the result negative.
constexpr LONG MAKELONG(WORD lo, WORD hi) { return static_cast<LONG>(static_cast<DWORD>(lo) | (static_cast<DWORD>(hi) << 16)); }
// Signed coordinates packed in an LPARAM, as mouse messages carry them.
constexpr int GET_X_LPARAM(LPARAM lp) { return static_cast<int16_t>(LOWORD(static_cast<uintptr_t>(lp))); }
// The int16_t cast restores the sign: a high word of 0xFFF6 gives -10, where HIWORD alone gives
// 65526.
constexpr int GET_Y_LPARAM(LPARAM lp) { return static_cast<int16_t>(HIWORD(static_cast<uintptr_t>(lp))); }

inline TRect Rect(LONG l, LONG t, LONG r, LONG b) { return TRect{l, t, r, b}; }
// Takes a size where Rect takes edges: Bounds(10, 20, 30, 40) is {10, 20, 40, 60}. The sums must
// fit in a LONG.
inline TRect Bounds(LONG l, LONG t, LONG w, LONG h) { return TRect{l, t, l + w, t + h}; }
inline TPoint Point(LONG x, LONG y) { return TPoint{x, y}; }
