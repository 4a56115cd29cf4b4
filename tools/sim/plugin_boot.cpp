// Booting the plugin on a fresh simulated console.
#include "tools/sim/plugin_boot.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include "runtime/fade_ticker.h"
#include "runtime/module_start.h"
#include "runtime/overlay_state.h"

void reset_plugin_state() {
    std::destroy_at(&overlay);
    std::construct_at(&overlay);
    fading_in = false;
}

void boot_plugin(const sim::Config& config) {
    sim::reset(config); // ends the threads of a previous console before the state is touched
    reset_plugin_state();
    // The loader hands over a copy of the path; a static one outlives every console.
    static char argument[sizeof loader_plugin_path];
    std::copy(std::begin(loader_plugin_path), std::end(loader_plugin_path), argument);
    sim::start_module(plugin_start, sizeof argument, argument);
}

bool run_until_list_loaded(std::uint64_t limit_us) {
    constexpr std::uint64_t step_us = 10000;
    while (overlay.shown_year.load(relaxed) == 0) {
        if (sim::virtual_time_us() >= limit_us)
            return false;
        sim::run_for(step_us);
    }
    return true;
}
