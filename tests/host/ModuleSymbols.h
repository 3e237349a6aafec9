// Reaches functions of a loaded module that have no export, by their demangled names
// in the module file's symbol table (the library hides everything but its exports).
#pragma once

#include <string>

// The address of the function whose demangled name is Demangled (for example
// "MenuManager()") in the library loaded from File under Handle; nil when absent.
void* FindModuleFunction(void* Handle, const std::string& File, const std::string& Demangled);
