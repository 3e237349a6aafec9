// Guards for device contexts and the objects selected into them: each gives back on
// every path what it took (a window's context released, a memory context deleted, an
// object selected out again, an object deleted, a saved state restored), in the
// reverse order of their making when they stand in one scope.
#pragma once

#include "WinGdi.h"
#include "Windows.h"

// GetDC / GetWindowDC, then ReleaseDC. Dc() is 0 when the window gave none.
class TWindowDC {
public:
    enum TKind { Client, Whole };
    explicit TWindowDC(HWND Wnd, TKind Kind = Client) : FWnd(Wnd), FDC(Kind == Whole ? GetWindowDC(Wnd) : GetDC(Wnd)) {}
    ~TWindowDC() {
        if (FDC) ReleaseDC(FWnd, FDC);
    }
    TWindowDC(const TWindowDC&) = delete;
    TWindowDC& operator=(const TWindowDC&) = delete;
    HDC Dc() const { return FDC; }

private:
    HWND FWnd;
    HDC FDC;
};

// CreateCompatibleDC, then DeleteDC.
class TMemoryDC {
public:
    explicit TMemoryDC(HDC Like = 0) : FDC(CreateCompatibleDC(Like)) {}
    ~TMemoryDC() {
        if (FDC) DeleteDC(FDC);
    }
    TMemoryDC(const TMemoryDC&) = delete;
    TMemoryDC& operator=(const TMemoryDC&) = delete;
    HDC Dc() const { return FDC; }

private:
    HDC FDC;
};

// An object of its own (a section, a brush, a font), deleted at the end. Declare it
// before the TSelectObject that selects it, so it is selected out before it goes.
class TGdiObject {
public:
    explicit TGdiObject(HGDIOBJ Obj = 0) : FObj(Obj) {}
    ~TGdiObject() {
        if (FObj) DeleteObject(FObj);
    }
    TGdiObject(const TGdiObject&) = delete;
    TGdiObject& operator=(const TGdiObject&) = delete;
    HGDIOBJ Get() const { return FObj; }
    void Reset(HGDIOBJ Obj) {
        if (FObj) DeleteObject(FObj);
        FObj = Obj;
    }

private:
    HGDIOBJ FObj;
};

// SelectObject now, the object it replaced selected back at the end.
class TSelectObject {
public:
    TSelectObject(HDC DC, HGDIOBJ Obj) : FDC(DC), FOld(DC && Obj ? SelectObject(DC, Obj) : 0) {}
    ~TSelectObject() {
        if (FOld) SelectObject(FDC, FOld);
    }
    TSelectObject(const TSelectObject&) = delete;
    TSelectObject& operator=(const TSelectObject&) = delete;

private:
    HDC FDC;
    HGDIOBJ FOld;
};

// SaveDC now, RestoreDC at the end: origin, clipping and selections come back.
class TSavedDC {
public:
    explicit TSavedDC(HDC DC) : FDC(DC), FSaved(SaveDC(DC)) {}
    ~TSavedDC() {
        if (FSaved) RestoreDC(FDC, FSaved);
    }
    TSavedDC(const TSavedDC&) = delete;
    TSavedDC& operator=(const TSavedDC&) = delete;

private:
    HDC FDC;
    int FSaved;
};
