// prx_check MODULE.prx STATIC.elf BASE: places the module at BASE as the loader does and
// compares it word by word with the same objects linked statically at BASE. Exit 0 only when
// no word differs and the module carries relocations at all.
#include <cstdio>
#include <cstdlib>

#include "tools/buildtools/prx/elf32.h"
#include "tools/buildtools/prx/prx_load.h"

namespace {

int fail(const std::string& message) {
    std::fprintf(stderr, "%s\n", message.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4)
        return fail("usage: prx_check MODULE.prx STATIC.elf BASE");
    char* end = nullptr;
    // Base 0 lets strtoul accept decimal as well as 0x notation. The upper limit tested next
    // matters where unsigned long has 64 bits, because the address is later narrowed to 32.
    unsigned long base = std::strtoul(argv[3], &end, 0);
    if (*end != '\0' || base % 16 != 0 || base > 0xFFFFFFFF)
        return fail(std::string(argv[3]) + ": not a 16-byte aligned address");
    elf::File prx, reference;
    std::string error;
    // The second file is read only if the first succeeded, so error describes the first file that
    // failed.
    if (!elf::read_file(argv[1], prx, error) || !elf::read_file(argv[2], reference, error))
        return fail(error);
    LoadedModule loaded = load_prx(prx, static_cast<std::uint32_t>(base));
    if (!loaded.error.empty())
        return fail(loaded.error);
    if (reference.segments.size() != 1 || reference.segments[0].vaddr != base)
        return fail(reference.path + ": expected one segment at " + argv[3]);
    const elf::Segment& seg = reference.segments[0];
    // Both sizes must agree before the loop, which uses the static file's size to index the loaded
    // module too.
    if (seg.filesz != loaded.file_size || seg.memsz != loaded.memory.size())
        return fail("segment sizes differ: module " + std::to_string(loaded.file_size) + "/" +
                    std::to_string(loaded.memory.size()) + ", static " +
                    std::to_string(seg.filesz) + "/" + std::to_string(seg.memsz));
    // read_file does not check segment contents against the file size, so it is done here before
    // words are loaded.
    if (std::uint64_t{seg.offset} + seg.filesz > reference.bytes.size())
        return fail(reference.path + ": segment lies outside the file");
    std::uint32_t differing = 0;
    for (std::uint32_t at = 0; at + 4 <= seg.filesz; at += 4) {
        std::uint32_t mine = elf::load_word(loaded.memory, at);
        std::uint32_t theirs = elf::load_word(reference.bytes, seg.offset + at);
        // The counter sits behind the && and so rises only on a mismatch. Every mismatch is
        // counted, but only the first ten are printed.
        if (mine != theirs && differing++ < 10)
            std::fprintf(stderr, "  0x%08lx: module 0x%08x, static 0x%08x\n", base + at, mine,
                         theirs);
    }
    std::printf("applied %u relocations at 0x%08lx; %u differing words of %u\n", loaded.applied,
                base, differing, seg.filesz / 4);
    // Tested apart from the comparison, since matching words alone do not show that the module can
    // be moved. The summary is printed first, so its counts are visible in this case too.
    if (loaded.applied == 0)
        return fail("no relocation applied: the module would not move");
    return differing == 0 ? 0 : 1;
}
