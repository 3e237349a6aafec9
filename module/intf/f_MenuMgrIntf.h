// The host's menu manager: may a function open, and the detail function's code.
#pragma once

#include "System.h"

struct IMenuManager : IInterface {
    TALVENOR_INTERFACE(IMenuManager, IInterface, "{A2FFA8D3-1399-48B4-BE4B-E17E584261FB}")
    // False: the screen export returns without opening its page.
    virtual bool CanOpenFunction(const String& Params) = 0;
    virtual void GetDetailFuncCode(String& FuncCode) = 0;
};

// Logs "[MenuManager]" + the failure and gives nil when it cannot be had.
IntfPtr<IMenuManager> MenuManager();

namespace f_MenuMgrIntf {
void Finalize();
}
