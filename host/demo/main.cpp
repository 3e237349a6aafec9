// talvenor-demo: makes the demo database (see Demo.h) where the host looks for its
// records, or where --database says.
#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <iostream>

#include "Demo.h"
#include "ServiceHost.h"

// Returns 0 when the database was made or was left alone, 1 when making it failed and 2 for bad
// arguments. An option --database without a value also ends in the usage text.
int main(int argc, char** argv) {
    demo::TDemoOptions O;
    bool IfMissing = false;
    for (int I = 1; I < argc; ++I) {
        String A = argv[I];
        if (A == "--database" && I + 1 < argc) O.Database = argv[++I];
        else if (A == "--big") O.ExtraLines = 1'000'000;
        else if (A == "--force") O.Force = true;
        else if (A == "--if-missing") IfMissing = true;
        else {
            std::cerr << "usage: talvenor-demo [--database FILE] [--big] [--force] [--if-missing]\n"
                         "  --database FILE  where to make it (default: <data folder>/talvenor.sqlite)\n"
                         "  --big            one report row gets 1,000,000 more shareholder lines\n"
                         "  --force          replace an existing database\n"
                         "  --if-missing     do nothing when the database exists\n";
            return 2;
        }
    }
    if (O.Database.empty()) {
        String Folder = HostDataFolder();
        // A failure here is not reported on its own; without the folder, making the database fails
        // and gives the message. A path from --database gets no folder made for it.
        std::error_code Ignored;
        std::filesystem::create_directories(Folder, Ignored);
        O.Database = Folder + "/talvenor.sqlite";
    }
    struct stat St {};
    // Tested before MakeDemo, so --if-missing wins over --force: an existing database stays and
    // the run counts as a success.
    if (IfMissing && ::stat(O.Database.c_str(), &St) == 0) return 0;
    try {
        demo::MakeDemo(O, std::cout);
    } catch (const std::exception& E) {
        std::cerr << "talvenor-demo: " << E.what() << "\n";
        return 1;
    }
    return 0;
}
