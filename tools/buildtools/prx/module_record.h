// The loader's view of a relocatable module: its information record and the export and
// import tables the record points at, read from the unrelocated image.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/buildtools/prx/elf32.h"

struct LibraryTable {
    std::string name; // "" for the unnamed system library of an export
    std::uint32_t version_and_attributes = 0;
    std::vector<std::uint32_t> function_nids;
    std::vector<std::uint32_t> variable_nids;
    std::vector<std::uint32_t> function_addresses; // exports: entry points; imports: stubs
    std::vector<std::uint32_t> variable_addresses; // exports only
};

struct ModuleRecord {
    std::string name;
    std::uint16_t attributes = 0;
    std::uint8_t major = 0;
    std::uint8_t minor = 0;
    std::uint32_t info_address = 0; // in the image
    std::uint32_t gp = 0;           // the record's gp value, unrelocated
    std::uint32_t memory_size = 0;  // of the segment, zero-filled tail included
    std::uint32_t entry = 0;
    std::vector<LibraryTable> exports;
    std::vector<LibraryTable> imports;
    std::string error;
};

ModuleRecord read_module_record(const elf::File& prx);

// Whether the system library exports the record's entry point and the record itself, as the
// loader needs in order to start the module.
bool exports_entry_and_record(const ModuleRecord& m);
