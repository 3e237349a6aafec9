// The host's online-help manager. The module ignores every Msg it returns.
#pragma once

#include "System.h"

struct IOnlineHelpMgr : IInterface {
    TALVENOR_INTERFACE(IOnlineHelpMgr, IInterface, "{B6A053DA-C682-4D17-BBC0-621E985E25E6}")
    virtual void ShowBusinessGuide(const String& FuncCode, String& Msg) = 0;
    virtual void ShowFAQ(const String& FuncCode, String& Msg) = 0;
    virtual void NotifyFormShow(const String& FuncCode, String& Msg) = 0;
    virtual void NotifyFormClose(String& Msg) = 0;
};

// Logs "[OnlineHelpMgr]" + the failure and gives nil when it cannot be had.
IntfPtr<IOnlineHelpMgr> OnlineHelpMgr();

namespace f_OnlineHelpIntf {
void Finalize();
}
