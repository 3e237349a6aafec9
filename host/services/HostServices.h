// Everything the host offers the module besides the factory itself: the store, the
// global access service, the code dictionary, the four managers with the simulated tax
// authority, and the result and parameter objects, registered with the service factory.
#pragma once

#include "CodeDict.h"
#include "GlobalAccess.h"
#include "Managers.h"
#include "ServiceHost.h"

struct THostServiceOptions {
    String DataFolder;  // empty: HostDataFolder()
    String Database;    // empty: <data folder>/talvenor.sqlite; ":memory:" for tests
    String Period;      // "YYYYMM" from --period, stored; empty: the stored one
    String AppPath;     // the application folder (ends with "/"); empty: the data folder
};

class THostServices {
public:
    // Raises EStoreVersion for a database of a newer program (nothing written),
    // EStoreError when the database cannot be opened, EConvertError for a bad period.
    explicit THostServices(THostServiceOptions Options = {});

    // Creators for every service and record factory, and the host procedures.
    void Register(TServiceFactory& Factory);

    TStorePtr Store;
    std::shared_ptr<TUISlot> UISlot;
    IntfPtr<THostSettings> Settings;
    IntfPtr<TBaseFuncs> BaseFuncs;
    IntfPtr<TGlobalAccess> Global;
    IntfPtr<TCodeDict> CodeDict;
    std::unique_ptr<THostManagers> Managers;
};
