// Which host sub-application the module belongs to (worked out afresh on every call),
// and the host context a page or a dialog copies when it is made: one record, loaded
// in one place, held by both form bases.
#pragma once

#include <cstdint>

#include "System.h"
#include "WinDef.h"

// Full path of the module's own file.
String ModuleFileName();
// The code of the sub-application that the module's file belongs to, else the host's
// current sub-application; empty when neither is known.
String CurrentSubAppCode();
// Empty when the code is empty.
String CurrentSubAppPath();
// The host's record of that sub-application, nil when the code is empty or the host
// has none.
const void* CurrentSubAppInfo();
// The 32-bit value at offset 2056 of that record; 0 without code or record.
Integer CurrentSubAppInfoValue();

// What the host tells a page or a dialog about where it runs, as the host says it
// when the form is made.
struct THostContext {
    HWND AppHandle = 0;
    HWND MainFrameHandle = 0;
    String AppPath;
    String SubAppPath;
    String SubAppCode;
    String FuncCode;
    const void* SubAppInfo = nullptr;
    Integer SubAppInfoValue = 0;
    void* UserInfo = nullptr;
    void* CompanyInfo = nullptr;
    intptr_t CurParentForm = 0;
    intptr_t MainFrameParentForm = 0;
    String SkinScheme;
};

THostContext LoadHostContext();

// F1 on a page or a dialog asks the host main window for help; other keys do nothing.
void HelpKeyToMainFrame(Word Key);
