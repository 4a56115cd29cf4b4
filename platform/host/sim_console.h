// Controls of the simulated console, for PC programs and tests only; plugin code never
// includes this header.
//
// The simulated console runs every plugin thread on a host thread, one at a time, on a virtual
// microsecond clock that advances only when every thread is blocked. Services that never block
// (file I/O, memory, clock, display queries) may also be called from the host thread that owns
// the console, so a test can call a loader directly.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/rtc.h"
#include "platform/thread_manager.h"

namespace sim {

inline constexpr int screen_lines = 272;
inline constexpr int visible_width = 480;

struct Config {
    std::string memory_stick;                           // host folder that stands for ms0:/
    ScePspDateTime start_time{2024, 1, 1, 12, 0, 0, 0}; // local clock at virtual time 0
    std::uint32_t partition_bytes = 24u << 20;          // user partition capacity
    int buffer_width = 512;                             // pixels per framebuffer line
    int pixel_format = 3;                               // 3 = 32-bit A8B8G8R8; 0..2 are 16-bit
    // The home menu's frame, drawn into the displayed buffer at every vertical blank before the
    // plugin's threads wake: buffer_width x screen_lines words. Empty = the built-in wallpaper.
    std::vector<std::uint32_t> menu_frame;
    bool real_time = false; // pace virtual time by the wall clock
};

// A fresh console: no threads, an empty partition, the clock at start_time, virtual time 0.
// Ends the threads of a previous console first.
void reset(const Config& config);

// Runs the module entry on a new "module start" thread, as the loader does.
void start_module(SceKernelThreadEntry entry, SceSize args, void* argp);

// Runs the simulated threads until virtual time has advanced by the given span.
void run_for(std::uint64_t microseconds);
std::uint64_t virtual_time_us();

// Scheduled events, applied at their virtual time between thread switches.
void at(std::uint64_t virtual_us, std::function<void()> event);
void set_clock(const ScePspDateTime& local_time); // the clock jumps; it then advances again
void set_pad(std::uint32_t buttons, std::uint8_t stick_x = 128, std::uint8_t stick_y = 128);
void power_event(std::uint32_t flags); // calls every registered power callback

// Called after each thread switch with the current virtual time (for traces).
void set_observer(std::function<void(std::uint64_t virtual_us)> observer);

// The displayed buffer: buffer_width x screen_lines words (16-bit formats: half as many bytes).
std::uint32_t* displayed_buffer();

struct BlockInfo {
    std::string name;
    std::uint32_t size;
};
std::vector<BlockInfo> live_blocks();
std::uint64_t bytes_in_use();
std::uint64_t peak_bytes_in_use();

// Fault and inspection controls for tests. reset clears every fault.

// sceKernelCreateThread returns a negative error for a thread of this name.
void fail_thread_creation(const std::string& thread_name);
// The next n blocks are granted, every later request is refused; n < 0 lifts the limit.
void refuse_allocations_after(int n);
// Paths as the plugin opens them ("ms0:/a/b.txt") or relative to the memory stick ("a/b.txt").
void make_unreadable(const std::string& path);                    // opens, but every read fails
void cap_reads(const std::string& path, std::uint32_t max_bytes); // short reads
int open_file_count();

struct ThreadInfo {
    SceUID id;
    std::string name;
    int priority;
    bool started; // sceKernelStartThread was called
    bool ended;   // its entry returned
    bool suspended;
    bool waiting; // blocked in a delay, vblank wait, sleep or file read
};
std::vector<ThreadInfo> threads(); // in order of creation
// The simulated thread that holds the CPU (the one just switched to, inside the observer);
// empty on the controller.
std::string current_thread_name();

} // namespace sim
