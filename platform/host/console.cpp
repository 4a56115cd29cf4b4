// The simulated console as a whole: reset to a fresh console, runs of virtual time, scheduled
// events and the observer.
#include "platform/host/sim_console.h"

#include <cstdio>
#include <cstdlib>

#include "platform/host/console_state.h"

namespace sim::detail {

void run_until(std::uint64_t end);

void reset_services();

// Before the first reset the services behave as on a console with the default configuration
// and no memory stick.
Console& console() {
    static Console the_console;
    if (!the_console.configured) {
        the_console.configured = true;
        reset_display();
        reset_services();
    }
    return the_console;
}

// Everything but the display, which reset validates and sets up first.
void reset_services() {
    Console& c = console();
    c.now_us = 0;
    c.wall_origin = std::chrono::steady_clock::now();
    c.wall_origin_us = 0;
    c.vblank_count = 0;
    c.events.clear();
    c.next_event_order = 0;
    c.observer = nullptr;
    c.run_end_observer = nullptr;
    c.failing_thread_names.clear();
    reset_call_faults();
    reset_explorer();
    c.next_ready_order = 0;
    c.next_head_order = -1;
    for (SceUID& slot : c.power_slots)
        slot = 0;
    c.pad_buttons = 0;
    c.pad_x = 128;
    c.pad_y = 128;
    reset_memory();
    reset_files();
    reset_clock();
}

// At process exit no simulated thread may outlive the console.
Console::~Console() {
    end_all_threads();
    reset_memory();
    reset_files();
}

namespace {

constexpr int module_start_priority = 32;
constexpr int module_start_stack = 256 * 1024;

void require_controller(const char* control) {
    if (calling_thread() != nullptr) {
        std::fprintf(stderr,
                     "simulated console: %s is for the host thread that owns the console, "
                     "not for a simulated thread\n",
                     control);
        std::fflush(stderr);
        std::abort();
    }
}

} // namespace
} // namespace sim::detail

namespace sim {

using namespace detail;

void reset(const Config& config) {
    require_controller("sim::reset");
    Console& c = console();
    if (c.running)
        fatal("sim::reset called during a run");
    end_all_threads();
    Config previous = c.config;
    c.config = config;
    try {
        reset_display();
    } catch (...) {
        c.config = previous;
        throw;
    }
    reset_services();
}

void start_module(SceKernelThreadEntry entry, SceSize args, void* argp) {
    require_controller("sim::start_module");
    Console& c = console();
    c.counting_paused = true; // the loader's own thread is no call of the plugin
    SceUID id = sceKernelCreateThread("module_start", entry, module_start_priority,
                                      module_start_stack, 0, nullptr);
    if (id >= 0)
        sceKernelStartThread(id, args, argp);
    c.counting_paused = false;
    if (id < 0)
        fatal("the module start thread could not be created");
    run_until(console().now_us);
}

void run_for(std::uint64_t microseconds) {
    require_controller("sim::run_for");
    if (console().running)
        fatal("sim::run_for called during a run");
    run_until(console().now_us + microseconds);
}

std::uint64_t virtual_time_us() {
    return console().now_us;
}

void at(std::uint64_t virtual_us, std::function<void()> event) {
    Console& c = console();
    c.events.emplace(std::make_pair(virtual_us, c.next_event_order++), std::move(event));
}

void set_observer(std::function<void(std::uint64_t virtual_us)> observer) {
    console().observer = std::move(observer);
}

void set_run_end_observer(std::function<void(std::uint64_t virtual_us)> observer) {
    console().run_end_observer = std::move(observer);
}

} // namespace sim
