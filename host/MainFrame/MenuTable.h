// The main window's menu table: the module's functions with their host function
// codes, the screen export each one calls, the picture a scripted run writes of it
// and its help text. The shareholder details take a report row first.
#pragma once

#include <cstdint>
#include <vector>

#include "System.h"

// void(AppHandle, Parent, ParamsRef): ParamsRef points at the parameter text.
using TScreenExport = void (*)(uintptr_t AppHandle, intptr_t Parent, const char* const* ParamsRef);

struct TMenuFunction {
    const char* Code;
    const char* Caption;
    const char* Export;
    const char* Picture;
    const char* Help;
    bool Detail;  // opened for one report row
};

const std::vector<TMenuFunction>& MenuTable();
// Nil for a code the table does not hold.
const TMenuFunction* FindMenuFunction(const String& Code);
// The code of 股东明细.
String DetailFuncCode();
