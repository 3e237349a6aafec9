/*
 * Finds a function in a loaded ELF library by searching the full symbol table in the library's
 * file, then adds the address the library was loaded at.
 */
#include "ModuleSymbols.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <elf.h>
#include <link.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

void* FindModuleFunction(void* Handle, const std::string& File, const std::string& Demangled) {
    std::ifstream In(File, std::ios::binary);
    std::vector<char> Image((std::istreambuf_iterator<char>(In)), std::istreambuf_iterator<char>());
    if (Image.size() < sizeof(Elf64_Ehdr)) return nullptr;
    const auto* Eh = reinterpret_cast<const Elf64_Ehdr*>(Image.data());
    if (std::memcmp(Eh->e_ident, ELFMAG, SELFMAG) != 0 || Eh->e_ident[EI_CLASS] != ELFCLASS64) return nullptr;
    if (Eh->e_shoff + Eh->e_shnum * sizeof(Elf64_Shdr) > Image.size()) return nullptr;
    const auto* Sh = reinterpret_cast<const Elf64_Shdr*>(Image.data() + Eh->e_shoff);

    link_map* Map = nullptr;
    if (dlinfo(Handle, RTLD_DI_LINKMAP, &Map) != 0 || !Map) return nullptr;

    for (int I = 0; I < Eh->e_shnum; ++I) {
        // Only the full table lists hidden functions; the dynamic one does not. A stripped library
        // has no such section, and the search ends with nil.
        if (Sh[I].sh_type != SHT_SYMTAB) continue;
        const Elf64_Shdr& StrSec = Sh[Sh[I].sh_link];
        const char* Strings = Image.data() + StrSec.sh_offset;
        const auto* Syms = reinterpret_cast<const Elf64_Sym*>(Image.data() + Sh[I].sh_offset);
        size_t Count = Sh[I].sh_size / sizeof(Elf64_Sym);
        for (size_t J = 0; J < Count; ++J) {
            // A value of zero marks a function that is merely imported and has no code here.
            if (ELF64_ST_TYPE(Syms[J].st_info) != STT_FUNC || Syms[J].st_value == 0) continue;
            const char* Name = Strings + Syms[J].st_name;
            int Status = 0;
            char* Plain = abi::__cxa_demangle(Name, nullptr, nullptr, &Status);
            bool Match = Status == 0 && Plain && Demangled == Plain;
            // The demangler allocates with malloc and gives null for names that are not mangled,
            // which free accepts.
            std::free(Plain);
            // Symbol values are relative to the load address: 0x1234 in a library loaded at
            // 0x7f0000000000 becomes 0x7f0000001234.
            if (Match) return reinterpret_cast<void*>(Map->l_addr + Syms[J].st_value);
        }
    }
    return nullptr;
}
