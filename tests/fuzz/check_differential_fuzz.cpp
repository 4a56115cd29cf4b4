// Fuzz target: what the checker says a stick shows must be what the loaders show. The input is
// a date and, cut at 0x1E bytes, a monthly file, a countdown file and a settings file; its last
// two bytes may also cut the free memory short.
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "tests/checker/differential.h"
#include "tests/temp_folder.h"
#include "tools/companion/checker/agenda.h"

namespace {

// A stick folder of its own, removed when the fuzzer exits.
const std::filesystem::path& stick() {
    static const TempFolder folder("check-fuzz");
    return folder.path();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    checker::Date date;
    differential::StickFiles files = differential::stick_from_bytes(data, size, date);
    differential::write_stick(stick(), files);
    // One input in four also runs short of memory: the last two bytes pick 256 B to 64 KiB free
    // in steps of 4 bytes, so every size of header, node and placement unit meets the edge. The
    // simulated partition charges the console's sizes, as the cross build has them.
    std::uint32_t free_bytes = sim::home_menu_free_user_bytes;
    if (size > 1 && data[size - 1] < 64) {
        free_bytes = 256 + 4u * ((std::uint32_t{data[size - 1]} << 8) | data[size - 2]);
    }
    auto found =
        differential::disagreements(stick(), {date, checker::next_day(date)}, free_bytes);
    if (!found.empty()) {
        std::fprintf(stderr, "checker and loaders disagree: %s\n", found.front().c_str());
        std::abort();
    }
    return 0;
}
