// The check character of an 18-character unified social credit code (the registered
// taxpayer ids of companies): the register's download refuses a code that fails it.
#pragma once

#include "System.h"

// True when Code has 18 characters of the code's alphabet and a correct last character.
bool IsValidCreditCode(const String& Code);
// The check character for the first 17 characters, or 0 when one is outside the alphabet.
char CreditCodeCheckChar(const String& First17);
