// The module's identity for the console's loader: the information record it finds first, and
// the system library's export of the entry point and of the record itself. All of it is
// constant data; the loader relocates the addresses in it.
#include <cstdint>

#include "runtime/module_info.h"
#include "runtime/module_start.h"

namespace {

// NIDs of the system library's entries.
constexpr std::uint32_t module_start_nid = 0xD632ACDB;
constexpr std::uint32_t module_info_nid = 0xF01D73A7;

constexpr std::uint16_t export_version = 0;
constexpr std::uint16_t syslib_attributes = 0x8000;

} // namespace

struct ModuleInfo {
    std::uint16_t attributes;
    std::uint8_t version[2];            // minor, major
    char name[module_name_field_bytes]; // NUL-padded
    const void* gp;
    const void* exports_start;
    const void* exports_end;
    const void* imports_start;
    const void* imports_end;
};
static_assert(sizeof(ModuleInfo) == 52);

// Bounds of the export and import tables and the gp value, set by the linker script.
extern "C" const char dayplate_exports_start[], dayplate_exports_end[];
extern "C" const char dayplate_imports_start[], dayplate_imports_end[];
extern "C" const char _gp[];

constexpr ModuleInfo module_info_record() {
    ModuleInfo info{module_attributes,
                    {module_version_minor, module_version_major},
                    {},
                    _gp,
                    dayplate_exports_start,
                    dayplate_exports_end,
                    dayplate_imports_start,
                    dayplate_imports_end};
    for (std::size_t i = 0; i < sizeof module_name; ++i)
        info.name[i] = module_name[i];
    return info;
}

extern "C" const ModuleInfo module_info;
[[gnu::section(".rodata.sceModuleInfo"), gnu::aligned(16),
  gnu::used]] constinit const ModuleInfo module_info = module_info_record();

namespace {

// All NIDs first, then the addresses in the same order: functions, then variables.
struct SyslibTable {
    std::uint32_t nids[2];
    int (*entry)(SceSize, void*);
    const ModuleInfo* info;
};

struct LibraryExport {
    const char* name; // null: the system library
    std::uint16_t version;
    std::uint16_t attributes;
    std::uint8_t entry_words;
    std::uint8_t variable_count;
    std::uint16_t function_count;
    const SyslibTable* table;
};
static_assert(sizeof(LibraryExport) == 16);

[[gnu::section(".rodata.sceResident"), gnu::used]] constinit const SyslibTable syslib_table = {
    {module_start_nid, module_info_nid}, &plugin_start, &module_info};

[[gnu::section(".lib.ent"), gnu::used]] constinit const LibraryExport syslib_export = {
    nullptr, export_version, syslib_attributes, sizeof(LibraryExport) / 4, 1, 1, &syslib_table};

} // namespace
