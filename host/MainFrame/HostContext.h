// What the host library answers about the host and its module: the application
// folder, the module's sub-application records, the user and company records and the
// user's configuration.
#pragma once

#include "System.h"

// The module's sub-application in the host's records.
inline constexpr const char* HostSubAppCode = "ZDGXHL";

// The application folder for a program in ExeDir: the folder above bin/ (ExeDir
// itself when it is not named bin), ending with "/".
String AppFolderOf(const String& ExeDir);
// key=value lines; "#" starts a comment line; a missing file sets nothing.
void LoadUserConfig(const String& FileName);
// Fills the host library's context for the module at LibPath, run from ExeDir, with
// the user's configuration from <DataFolder>/user-config.ini.
void FillHostContext(const String& LibPath, const String& ExeDir, const String& DataFolder);
