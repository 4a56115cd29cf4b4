// Fuzz target: the bytes as a monthly file read for the regions' windows and split around the
// holidays' region: no read past the bytes, and only real days come back.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/companion/checker/region_window.h"
#include "tools/companion/importer/owned_region.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (const checker::RegionWindow& w : checker::region_windows("msg01.txt", bytes)) {
        for (const checker::Date& d : {w.first, w.last}) {
            if (d.month < 1 || d.month > 12 || d.day < 1 || d.day > checker::days_in(d.month, d.year)) {
                std::abort();
            }
        }
        const std::string note = checker::stale_region_note(w, {2027, 6, 1});
        if (!note.empty() && note.rfind("imported for ", 0) != 0 && note.rfind("holidays ", 0) != 0) {
            std::abort();
        }
    }
    static constexpr importer::RegionMarkers holidays{checker::holidays_region_begin,
                                                      checker::holidays_region_end, "the holidays command's"};
    std::string error;
    if (const auto split = importer::split_region(bytes, holidays, error)) {
        if (split->before + split->region + split->after != bytes) {
            std::abort(); // the cut loses or adds a byte
        }
    }
    return 0;
}
