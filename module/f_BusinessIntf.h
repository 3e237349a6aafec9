// The service-library side of the module: parameter texts, the module service
// registry, the start-up and shut-down callbacks, the module's private date settings
// and the work behind the five service-library exports.
#pragma once

#include <vector>

#include "FormatSettings.h"
#include "System.h"
#include "WinDef.h"
#include "f_ServiceIntf.h"

// The value of Key in a parameter text of "key=value;" groups: from after the first
// occurrence of Key + "=" (case-sensitive) up to the next ";" or the end. The search
// does not check that the key starts a group, so "XB=5;" answers the key "B".
void GetParamValue(const String& Params, const String& Key, String& Value);
String GetParamValue(const String& Params, const String& Key);

// The module's service registry (key 389 of the service directory), cached on first
// use; nil without the service host.
IntfPtr<IModuleServiceRegistry> ModuleServiceRegistry();

using TCallbackProc = void (*)();
using TCallbackList = std::vector<TCallbackProc>;  // nil entries are skipped
// Created on first use; freed at unload.
TCallbackList& InitCallbacks();
TCallbackList& FinalCallbacks();

// Copy of the user's locale settings with date separator "-", time separator ":",
// short date "yyyy-m-d", long date "yyyy-mm-dd", short time "hh:nn:ss" and no AM/PM
// strings. Only the lenient date conversion uses it.
const TFormatSettings& ModuleDateSettings();

// Where the host said the service library lies ("SERVICEDLL" of the start-up text)
// and its folder (with the trailing delimiter).
String ServiceLibraryFile();
String ServiceLibraryFolder();
// The application window handle that the last SetAppHandle replaced (0 = none).
HWND SavedAppHandle();

// The exports' work. Nothing escapes any of them.
void* GetServiceClass(const String& Name, String& Err);
void SetAppHandle(HWND Handle);
void ServicesInit(const String& Params);
void ServicesFinal();

namespace f_BusinessIntf {
void Initialize();  // fills the module date settings
void Finalize();    // registry, saved handle, callback lists, settings, library location
}  // namespace f_BusinessIntf
