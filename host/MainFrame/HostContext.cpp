/*
 * Fills the library's answers about the host: FillHostContext sets the application path, registers
 * one sub-application record under its code and under three forms of the module's path, sets the
 * user and company records, and then loads the user's key=value settings.
 */
#include "HostContext.h"

#include <filesystem>
#include <fstream>

#include "ModuleLibHost.h"
#include "SysUtils.h"

String AppFolderOf(const String& ExeDir) {
    namespace fs = std::filesystem;
    // A trailing slash leaves an empty file name, hence the step to the parent: "/opt/app/bin/"
    // becomes "/opt/app/bin" and then "/opt/app/".
    fs::path Dir = fs::path(ExeDir).lexically_normal();
    if (Dir.has_filename() == false) Dir = Dir.parent_path();
    fs::path App = Dir.filename() == "bin" ? Dir.parent_path() : Dir;
    String S = App.string();
    if (S.empty() || S.back() != '/') S += "/";
    return S;
}

void LoadUserConfig(const String& FileName) {
    std::ifstream In(FileName);
    std::string Line;
    while (std::getline(In, Line)) {
        if (!Line.empty() && Line.back() == '\r') Line.pop_back();
        String T = Trim(Line);
        if (T.empty() || T[0] == '#') continue;
        // The first = splits the line, so a=b=c gives key a and value b=c.
        size_t Eq = T.find('=');
        if (Eq == String::npos) continue;
        ModuleLibHost::SetUserConfigParam(Trim(T.substr(0, Eq)), Trim(T.substr(Eq + 1)));
    }
}

void FillHostContext(const String& LibPath, const String& ExeDir, const String& DataFolder) {
    namespace fs = std::filesystem;
    std::error_code Ec;
    ModuleLibHost::SetAppPath(AppFolderOf(ExeDir));
    // The module finds its record by its own file name, in whichever form it has it.
    fs::path Lib = fs::absolute(LibPath, Ec);
    fs::path Canonical = fs::weakly_canonical(Lib, Ec);
    auto Record = ModuleLibHost::MakeSubAppRecord(HostSubAppCode, 1);
    for (const fs::path& P : {fs::path(LibPath), Lib, Canonical}) ModuleLibHost::SetSubAppOfFile(P.string(), Record);
    ModuleLibHost::SetSubAppInfo(HostSubAppCode, Record);
    ModuleLibHost::SetSubAppPath(HostSubAppCode, Canonical.parent_path().string() + "/");
    ModuleLibHost::SetCurSubAppCode(HostSubAppCode);

    // Static because the library is given their addresses, which must outlive this call.
    static ModuleLibHost::TUserInfoRecord User{"0001", "扣缴义务人"};
    static ModuleLibHost::TCompanyInfoRecord Company{"91110000MA00000000", "模拟扣缴单位", "11100000000"};
    ModuleLibHost::SetUserInfoVO(&User);
    ModuleLibHost::SetCompanyInfoVO(&Company);
    LoadUserConfig(DataFolder + "/user-config.ini");
}
