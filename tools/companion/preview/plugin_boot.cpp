// Booting the plugin on a fresh simulated console.
#include "tools/companion/preview/plugin_boot.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "render/font/day_glyphs.h"
#include "runtime/module_start.h"
#include "runtime/overlay_state.h"

void reset_plugin_state() {
    std::destroy_at(&overlay);
    std::construct_at(&overlay);
    forget_edition_blocks();
}

void start_plugin(const std::string& path, SceSize length) {
    reset_plugin_state();
    // The loader hands over a copy of the argument that outlives the module; this one outlives
    // every console. It is larger than any path the plugin keeps, so that a length that
    // claims more than the text still points at readable bytes.
    static char argument[1024];
    std::memset(argument, 0, sizeof argument);
    std::memcpy(argument, path.data(), std::min(path.size(), sizeof argument - 1));
    sim::start_module(plugin_start, length, argument);
}

void boot_plugin(const sim::Config& config) {
    sim::reset(config); // ends the threads of a previous console before the state is touched
    start_plugin();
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
