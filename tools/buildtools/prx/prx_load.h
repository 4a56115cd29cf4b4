// Placing a relocatable module at an address the way the console's loader does: the segment
// is copied, the tail zero-filled, and every REL record of every 0x700000A0 table applied, a
// HI16 together with the next LO16 of the same table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/buildtools/prx/elf32.h"

struct LoadedModule {
    std::vector<std::uint8_t> memory; // the segment's memory image at base
    std::uint32_t file_size = 0;      // bytes that came from the file
    std::uint32_t applied = 0;        // relocation records applied
    std::string error;
};

LoadedModule load_prx(const elf::File& prx, std::uint32_t base);
