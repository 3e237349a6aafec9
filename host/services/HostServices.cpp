#include "HostServices.h"

#include <filesystem>

#include "Sheets.h"

namespace {

// The report's import template below the application folder, with the captions the
// report page's import expects; made when missing, so that 模板下载 has a file to copy.
void EnsureImportTemplate(const String& AppPath) {
    const String Folder = AppPath + "zy";
    const String File = Folder + "/上市公司股息红利扣缴报告表.xls";
    std::error_code Ec;
    if (std::filesystem::exists(File, Ec)) return;
    std::filesystem::create_directories(Folder, Ec);
    try {
        sheets::WriteWorkbook(File, "上市公司股息红利扣缴报告表",
                              {"上市公司纳税人识别号", "上市公司名称", "收入额", "免税所得", "准予扣除的捐赠额", "备注"}, {});
    } catch (Exception&) {
        // Without it the page says that the template is missing.
    }
}

}  // namespace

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
    EnsureImportTemplate(Options.AppPath.empty() ? Folder + "/" : Options.AppPath);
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
