// Which host sub-application the module belongs to. Worked out afresh on every call.
#pragma once

#include "System.h"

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
