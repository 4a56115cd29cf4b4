// Booting the plugin on a fresh simulated console, as the console's module loader would.
#pragma once

#include <cstdint>
#include <string>

#include "platform/host/sim_console.h"

// The path the loader passes to the plugin; its folder is the memory stick's seplugins/.
inline constexpr char loader_plugin_path[] = "ms0:/seplugins/dayplate.prx";

// Puts the plugin's own state back to what loading the module gives it.
void reset_plugin_state();

// Resets the plugin state and starts the module entry on the current console with this path
// as its argument and the given length (the loader's: the path's length counting the NUL).
void start_plugin(const std::string& path, SceSize length);
inline void start_plugin() {
    start_plugin(loader_plugin_path, sizeof loader_plugin_path);
}

// A fresh console with the given configuration and the plugin started on it as the loader
// would start it. Nothing has run yet.
void boot_plugin(const sim::Config& config);

// Runs the console until draw_thread has loaded the list for a date (the first frame after
// start-up does), at most limit_us of virtual time; false if it never did.
bool run_until_list_loaded(std::uint64_t limit_us);
