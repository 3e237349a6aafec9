#include "HostServices.h"

#include <filesystem>

THostServices::THostServices(THostServiceOptions Options) {
    String Folder = Options.DataFolder.empty() ? HostDataFolder() : Options.DataFolder;
    String Db = Options.Database.empty() ? Folder + "/talvenor.sqlite" : Options.Database;
    if (Options.Database.empty()) {
        std::error_code Ec;  // a folder that cannot be made shows in the store's own error
        std::filesystem::create_directories(Folder, Ec);
    }
    Store = std::make_shared<TStore>(Db);
    UISlot = std::make_shared<TUISlot>();
    Settings = New<THostSettings>(Store, Options.AppPath.empty() ? Folder + "/" : Options.AppPath);
    if (!Options.Period.empty()) Settings->SetCurrentPeriod(Options.Period);
    auto Slot = UISlot;
    std::function<IntfPtr<IUIService>()> UI = [Slot] { return Slot->UI; };
    BaseFuncs = New<TBaseFuncs>(Folder, UI);
    Global = New<TGlobalAccess>(IntfPtr<IBaseFuncs>(BaseFuncs.get()), Settings, UISlot);
    CodeDict = New<TCodeDict>(Store);
    auto Data = std::make_shared<THostData>();
    Data->Store = Store;
    Data->Settings = Settings;
    Data->Base = BaseFuncs;
    Data->Authority = std::make_shared<TTaxAuthority>(Store, Settings);
    Data->UI = UI;
    Data->DataFolder = Folder;
    Managers = std::make_unique<THostManagers>(Data);
}

void THostServices::Register(TServiceFactory& F) {
    auto Same = [](IInterface* Obj) { return [Keep = IntfPtr<IInterface>(Obj)] { return Keep; }; };
    F.RegisterCreator(IGlobalAccess::IID, Same(static_cast<IGlobalAccess*>(Global.get())));
    F.RegisterCreator(ICodeDict::IID, Same(static_cast<ICodeDict*>(CodeDict.get())));
    F.RegisterCreator(IZDGXHLQYXXMgr::IID, Same(static_cast<IZDGXHLQYXXMgr*>(Managers->Register.get())));
    F.RegisterCreator(IZDGXHLTaxMgr::IID, Same(static_cast<IZDGXHLTaxMgr*>(Managers->Tax.get())));
    F.RegisterCreator(IZDGXHLDeclareInfoMgr::IID, Same(static_cast<IZDGXHLDeclareInfoMgr*>(Managers->Declarations.get())));
    F.RegisterCreator(IZDGXHLTaxHZMgr::IID, Same(static_cast<IZDGXHLTaxHZMgr*>(Managers->Summary.get())));
    F.RegisterCreator(IImportInfo::IID, [] { return IntfPtr<IInterface>(static_cast<IImportInfo*>(New<TImportInfo>())); });
    F.RegisterCreator(IExportInfo::IID, [] { return IntfPtr<IInterface>(static_cast<IExportInfo*>(New<TExportInfo>())); });
    F.RegisterProc("NewErrorInfo", reinterpret_cast<void*>(&NewErrorInfoProc));
    F.RegisterProc("NewPrintInfo", reinterpret_cast<void*>(&NewPrintInfoProc));
}
