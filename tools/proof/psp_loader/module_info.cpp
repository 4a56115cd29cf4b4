// The loader's module record and its one system-library export (module_start, module_info),
// which is how the console finds the entry of an executable.
#include <cstdint>

extern "C" int module_start(unsigned int, void*);
extern "C" char __lib_ent_top[], __lib_ent_end[], __lib_stub_top[], __lib_stub_end[], _gp[];

namespace {

struct ModuleInfo {
    std::uint16_t attributes; // 0: an ordinary user module
    std::uint8_t version[2];  // minor, major
    char name[28];
    const void* gp;
    const void* exports_top;
    const void* exports_end;
    const void* imports_top;
    const void* imports_end;
};
static_assert(sizeof(ModuleInfo) == 52);

struct ExportEntry {
    const char* name; // none: the system library
    std::uint16_t version;
    std::uint16_t attributes;
    std::uint8_t entry_words;
    std::uint8_t variable_count;
    std::uint16_t function_count;
    const std::uint32_t* table; // the ids, then the addresses
};
static_assert(sizeof(ExportEntry) == 16);

constexpr std::uint32_t nid_module_start = 0xD632ACDB;
constexpr std::uint32_t nid_module_info = 0xF01D73A7;

} // namespace

extern "C" {
extern const ModuleInfo module_info;
[[gnu::section(".rodata.sceModuleInfo"), gnu::aligned(16),
  gnu::used]] const ModuleInfo module_info = {0,
                                              {0, 1},
                                              "dayplate_loader",
                                              _gp,
                                              __lib_ent_top,
                                              __lib_ent_end,
                                              __lib_stub_top,
                                              __lib_stub_end};
}

namespace {
[[gnu::section(".rodata.sceResident"), gnu::used]] const std::uint32_t system_exports[4] = {
    nid_module_start, nid_module_info, reinterpret_cast<std::uint32_t>(&module_start),
    reinterpret_cast<std::uint32_t>(&module_info)};
[[gnu::section(".lib.ent"), gnu::used]] const ExportEntry system_library = {
    nullptr, 0, 0x8000, 4, 1, 1, system_exports};
} // namespace
