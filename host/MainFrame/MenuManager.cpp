/*
 * Holds no state: any parameters pass, and DetailFuncCode supplies the code.
 */
#include "MenuManager.h"

#include "MenuTable.h"

bool TMenuManager::CanOpenFunction(const String&) { return true; }

void TMenuManager::GetDetailFuncCode(String& FuncCode) { FuncCode = DetailFuncCode(); }
