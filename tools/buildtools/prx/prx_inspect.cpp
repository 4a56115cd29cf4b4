// prx_inspect MODULE.prx: prints the module information record and every exported and
// imported NID, one per line, for the build's checks to compare. Exit 1 if a table is broken,
// the exported entry point and information record disagree with the file, or the record's gp
// lies outside the module.
#include <cstdio>

#include "tools/buildtools/prx/elf32.h"
#include "tools/buildtools/prx/module_record.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: prx_inspect MODULE.prx\n");
        return 2;
    }
    elf::File prx;
    std::string error;
    if (!elf::read_file(argv[1], prx, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    ModuleRecord m = read_module_record(prx);
    if (!m.error.empty()) {
        std::fprintf(stderr, "%s\n", m.error.c_str());
        return 1;
    }
    std::printf("name %s\nattributes 0x%04x\nversion %u.%u\ninfo_aligned %s\n", m.name.c_str(),
                m.attributes, m.major, m.minor, m.info_address % 16 == 0 ? "yes" : "no");
    for (const LibraryTable& t : m.exports) {
        const char* name = t.name.empty() ? "syslib" : t.name.c_str();
        for (std::uint32_t nid : t.function_nids)
            std::printf("export %s function 0x%08X\n", name, nid);
        for (std::uint32_t nid : t.variable_nids)
            std::printf("export %s variable 0x%08X\n", name, nid);
    }
    for (const LibraryTable& t : m.imports)
        for (std::uint32_t nid : t.function_nids)
            std::printf("import %s 0x%08X 0x%08X\n", t.name.c_str(), t.version_and_attributes, nid);
    if (!exports_entry_and_record(m)) {
        std::fprintf(stderr, "%s: module_start or module_info export does not match the file\n",
                     argv[1]);
        return 1;
    }
    // Nothing addresses through gp (-G0), but the loader hands the value on: it must name a
    // place of this module, as the linker script's comment promises.
    if (m.gp >= m.memory_size) {
        std::fprintf(stderr, "%s: gp 0x%08X lies outside the module (0x%08X bytes)\n", argv[1],
                     m.gp, m.memory_size);
        return 1;
    }
    return 0;
}
