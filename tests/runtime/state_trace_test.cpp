// The state trace carries the virtual time of each change: replaying its entries gives the
// state the test samples every millisecond, also while a mode chord is held across the moment
// the pad becomes live and the first reload runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/sim_console.h"
#include "runtime/overlay_state.h"
#include "tests/runtime/console_fixture.h"

namespace {

struct Sample {
    std::uint64_t at_us;
    std::string mode;
    bool reloaded;
};

std::string mode_name(int mode) {
    return mode == MODE_HIDDEN ? "hidden" : mode == MODE_STEADY ? "steady" : "cycle";
}

class Trace : public ConsoleTest {};

TEST_F(Trace, EntriesCarryTheTimeOfTheirChange) {
    stick.write_data("msg12.txt", "[22]\n*first\n*second\n");
    boot();
    start_trace();
    sim::at(2900 * ms, [] { sim::set_pad(pad_cross | pad_r); });
    sim::at(3500 * ms, [] { sim::set_pad(0); });
    std::vector<Sample> samples;
    while (sim::virtual_time_us() < 3700 * ms) {
        run(1 * ms);
        samples.push_back({sim::virtual_time_us(), mode_name(overlay.display_mode.load(relaxed)),
                           overlay.shown_day.load(relaxed) != 0});
    }

    const auto modes = trace_of("mode ");
    const auto reloads = trace_of("reload");
    ASSERT_GE(modes.size(), 2u); // the held chord steps the mode about three times a second
    ASSERT_EQ(reloads.size(), 1u);
    for (const Sample& s : samples) {
        std::string mode = "hidden";
        for (const TraceLine& line : modes)
            if (line.at_us <= s.at_us)
                mode = line.event.substr(5);
        EXPECT_EQ(s.mode, mode) << "at " << s.at_us << " us";
        EXPECT_EQ(s.reloaded, reloads[0].at_us <= s.at_us) << "at " << s.at_us << " us";
    }
}

} // namespace
