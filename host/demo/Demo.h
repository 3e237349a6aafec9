// The demo database: invented companies, people and declarations that show every
// screen at work, made through the host's own managers as a user would make them
// (only the optional million extra shareholder lines go straight into the store).
// The same options always give the same records: no random numbers, the clock is
// the manual one at a fixed date.
#pragma once

#include <cstdint>
#include <iosfwd>

#include "System.h"

namespace demo {

// The demo's month, and the one before it whose declarations are already settled.
inline constexpr const char* Period = "202411";
inline constexpr const char* PreviousPeriod = "202410";

class EDemoError : public Exception {
public:
    using Exception::Exception;
};

struct TDemoOptions {
    String Database;              // the file to make
    std::uint64_t ExtraLines = 0;  // extra shareholder lines on one row (make demo BIG=1: 1,000,000)
    bool Force = false;           // replace an existing database
};

// Makes the database beside its place under a temporary name and renames it there,
// so that a failure leaves no half-made database and an existing one untouched.
// Raises EDemoError when the file exists and Force is off, or when making it fails.
void MakeDemo(const TDemoOptions& Options, std::ostream& Log);

// The check character of an 18-digit resident identity number, from its first 17.
char ResidentIdCheck(const String& First17);

}  // namespace demo
