// The host's menu manager: every function of the menu table may open, and the detail
// function is the table's shareholder details.
#pragma once

#include "f_MenuMgrIntf.h"

class TMenuManager : public TInterfacedObjectT<IMenuManager> {
public:
    bool CanOpenFunction(const String& Params) override;
    void GetDetailFuncCode(String& FuncCode) override;
};
