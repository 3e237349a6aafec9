#include "TaxpayerId.h"

#include <cstring>

namespace {
// The code's alphabet leaves out I, O, S, V and Z.
const char kAlphabet[] = "0123456789ABCDEFGHJKLMNPQRTUWXY";
const int kWeights[17] = {1, 3, 9, 27, 19, 26, 16, 17, 20, 29, 25, 13, 8, 24, 10, 30, 28};

int ValueOf(char C) {
    const char* P = C ? std::strchr(kAlphabet, C) : nullptr;
    return P ? static_cast<int>(P - kAlphabet) : -1;
}
}  // namespace

char CreditCodeCheckChar(const String& First17) {
    if (First17.size() < 17) return 0;
    int Sum = 0;
    for (int I = 0; I < 17; ++I) {
        int V = ValueOf(First17[static_cast<size_t>(I)]);
        if (V < 0) return 0;
        Sum += V * kWeights[I];
    }
    int Check = (31 - Sum % 31) % 31;
    return kAlphabet[Check];
}

bool IsValidCreditCode(const String& Code) {
    if (Code.size() != 18) return false;
    char C = CreditCodeCheckChar(Code.substr(0, 17));
    return C != 0 && Code[17] == C;
}
