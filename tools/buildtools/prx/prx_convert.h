// Conversion of a module linked at address 0 with its relocations kept (ld -q) into the
// console's relocatable module format.
//
// The result has one loadable segment at address 0 holding every allocated section, p_paddr
// set to the file offset of the module information record, and one table of 8-byte REL
// records (section type 0x700000A0) per relocated section. In a record's info word the low byte
// is the MIPS relocation type; both segment numbers are 0, as there is one segment.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/buildtools/prx/elf32.h"

struct PrxResult {
    std::vector<std::uint8_t> bytes;
    std::uint32_t image_size = 0;  // bytes of the segment in the file
    std::uint32_t memory_size = 0; // with the zero-filled tail
    std::uint32_t relocations = 0; // records written
    std::string error;             // non-empty on failure
};

inline constexpr const char* module_info_section = ".rodata.sceModuleInfo";

PrxResult convert_to_prx(const elf::File& linked);
