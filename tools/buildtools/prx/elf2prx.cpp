// elf2prx LINKED.elf OUT.prx: converts a module linked at 0 with ld -q into a relocatable module.
#include <cstdio>
#include <fstream>

#include "tools/buildtools/prx/elf32.h"
#include "tools/buildtools/prx/prx_convert.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: elf2prx LINKED.elf OUT.prx\n");
        return 2;
    }
    elf::File linked;
    std::string error;
    if (!elf::read_file(argv[1], linked, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // The whole module is built in memory before the output is opened, so a failed conversion
    // leaves an existing OUT.prx untouched.
    PrxResult prx = convert_to_prx(linked);
    if (!prx.error.empty()) {
        std::fprintf(stderr, "%s\n", prx.error.c_str());
        return 1;
    }
    std::ofstream out(argv[2], std::ios::binary);
    out.write(reinterpret_cast<const char*>(prx.bytes.data()),
              static_cast<std::streamsize>(prx.bytes.size()));
    // Neither the open nor the write is tested on its own: a failure of either stays in the
    // stream's state, and flush adds errors from data still buffered. Failures here return 1,
    // wrong usage 2.
    if (!out.flush()) {
        std::fprintf(stderr, "%s: cannot write\n", argv[2]);
        return 1;
    }
    std::printf("%s: %zu bytes, image %u bytes (%u in memory), %u relocations\n", argv[2],
                prx.bytes.size(), prx.image_size, prx.memory_size, prx.relocations);
    return 0;
}
