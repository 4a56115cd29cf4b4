// Fuzz target: the bytes as the settings file, loaded on the simulated console.
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "content/settings_file.h"
#include "runtime/overlay_state.h"
#include "tests/content/stick_console.h"
#include "tests/fuzz/fuzz_stick.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::start_with_file(stick::date(2024, 12, 24), "dayplate.ini",
                          std::string_view(reinterpret_cast<const char*>(data), size));
    load_settings();
    std::uint8_t in = overlay.fade_in_speed.load(relaxed);
    std::uint8_t out = overlay.fade_out_speed.load(relaxed);
    std::uint32_t offset = overlay.y_offset.load(relaxed);
    if (in < 1 || in > 30 || out < 1 || out > 30 || offset % (512 * 4) != 0 ||
        offset > 209u * 512 * 4) {
        std::fprintf(stderr, "settings out of range: %u %u %u\n", in, out, offset);
        std::abort();
    }
    fuzz::check_no_block_left();
    return 0;
}
