// Controls of the simulated console, for PC programs and tests only; plugin code never
// includes this header.
//
// The simulated console runs every plugin thread as a fiber or on a host thread of its own
// (platform/host/context_switch.h), one at a time, on a virtual microsecond clock that advances
// only when every thread is blocked. Services that never block (file I/O, memory, clock, display
// queries, pad, thread creation, start, suspend and resume) may also be called from the host
// thread that owns the console between runs, so a test can call a loader directly (file reads
// then take no virtual time) or start threads of its own.
// Blocking services called from a host thread stop the process with a message.
//
// Threads switch only inside service calls: blocking ones (delay, vblank wait, sleep with
// callbacks, file opens, seeks, reads and closes), and starting or resuming a thread of higher
// priority. Times follow the console's as the emulator stage measures them (docs/dev/
// emulator-proof.md): a delay ends 26 us late, an open takes 10 ms, a read about 100 us or 1 us
// per 100 bytes; a file's parsing after its close and a frame's drawing (from what it changed,
// before the drawing thread's next vblank wait) hold the CPU against threads of that priority
// or lower. Vblank n begins at n * 1001000 / 60 us; at each one the menu frame
// is drawn into the displayed buffer first, then the vblank waiters wake. At equal times,
// scheduled events come first, then vblank waiters, then ended delays. A seeded schedule
// exploration (Config::schedule_seed) varies this order within documented bounds.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/rtc.h"
#include "platform/thread_manager.h"

namespace sim {

inline constexpr int screen_lines = 272;
inline constexpr int visible_width = 480;

// The user memory the home menu leaves free for the plugin's blocks, once the plugin's module
// (about 92 KB, 95 KB in the kanji edition) and its thread stacks are loaded: the simulated partition's default capacity,
// and what `dayplate check` measures the files against. No figure for it is published or
// measured here; the console's user partition holds 24 MiB on the first model, and the home
// menu itself fills most of it. So this is a floor chosen low on purpose: a stick that fits in
// it fits on the console, and it still holds a 200 KB monthly file beside a full day's list.
// --free-memory BYTES overrides it in every dayplate command (docs/user/checking.md).
inline constexpr std::uint32_t home_menu_free_user_bytes = 256u << 10;
// The partition places each block in whole units of this many bytes.
inline constexpr std::uint32_t partition_block_unit = 16;

struct Config {
    std::string memory_stick;                           // host folder that stands for ms0:/
    // Instead of a folder: a stick that holds only these files, kept in memory (path below
    // ms0:/ -> bytes; letter case ignored), so that nothing of them is ever on the PC's disk.
    std::map<std::string, std::string> stick_files;
    ScePspDateTime start_time{2024, 1, 1, 12, 0, 0, 0}; // local clock at virtual time 0
    std::uint32_t partition_bytes = home_menu_free_user_bytes; // user partition capacity
    int buffer_width = 512;                             // pixels per framebuffer line
    int pixel_format = 3;                               // 3 = 32-bit A8B8G8R8; 0..2 are 16-bit
    // The home menu's frame, drawn into the displayed buffer at every vertical blank before the
    // plugin's threads wake: buffer_width x screen_lines words. Empty = the built-in wallpaper.
    std::vector<std::uint32_t> menu_frame;
    // Pace virtual time by the wall clock from the reset on: a run sleeps until the wall clock
    // has caught up with each wake-up (and catches up at full speed after a pause between runs).
    bool real_time = false;
    // 0: the fixed order above. Otherwise the seed of a schedule exploration: where the console
    // leaves the order open, a choice drawn from the seed (schedule_explorer.cpp): which of
    // several ready threads of equal priority runs, extra latency on each delay, vblank
    // wake-up and file read, and (GCC builds) a stop of a low-priority thread between two of
    // the plugin's accesses to its shared state, within the bounds documented there. The
    // same seed gives the same schedule.
    std::uint64_t schedule_seed = 0;
};

// A fresh console: no threads, an empty partition, the clock at start_time, virtual time 0, no
// events, no observer, no faults, the pad at rest. Ends the threads of a previous console first
// (they unwind out of the call they wait in). Throws std::invalid_argument for a bad display
// configuration (buffer_width outside 480..4096, pixel_format outside 0..3, a menu_frame of
// another size). Console threads also end at process exit.
void reset(const Config& config);

// Runs the module entry on a new "module_start" thread (priority 32), as the loader does, and
// returns once every thread has blocked or ended at the current virtual time.
void start_module(SceKernelThreadEntry entry, SceSize args, void* argp);

// Runs the simulated threads until virtual time has advanced by the given span; wake-ups that
// fall exactly on the end run before it returns. run_for(0) runs what is ready now.
void run_for(std::uint64_t microseconds);
std::uint64_t virtual_time_us();
// When vertical blank n begins (n * 1001000 / 60 us, rounded down); the first blank at or after
// virtual time t.
std::uint64_t vblank_time_us(std::uint64_t n);
std::uint64_t first_vblank_at_or_after(std::uint64_t t_us);

// Scheduled events, applied at their virtual time between thread switches, on the host thread
// that called run_for; events at the same time in the order they were scheduled, an event in
// the past at the start of the next run. The controls below may also be called directly
// between runs.
void at(std::uint64_t virtual_us, std::function<void()> event);
void set_clock(const ScePspDateTime& local_time); // the clock jumps; it then advances again
void set_pad(std::uint32_t buttons, std::uint8_t stick_x = 128, std::uint8_t stick_y = 128);
// Notifies every callback registered with scePowerRegisterCallback, slot order. Each runs on the
// thread that created it once that thread sleeps in sceKernelSleepThreadCB, with the first value
// 1 (one notification) and the flags as the second; every event is delivered on its own.
void power_event(std::uint32_t flags);

// Called after each thread switch with the current virtual time (for traces); inside it,
// current_thread_name() names the thread switched to. It must not call services that block.
void set_observer(std::function<void(std::uint64_t virtual_us)> observer);
// Called whenever a simulated thread gives up the CPU (it blocks, is outranked or ends), with
// the virtual time of the span it has just run. Time stands still while a thread runs, so that
// is the time of every change the thread made in the span. It must not call services that block.
void set_run_end_observer(std::function<void(std::uint64_t virtual_us)> observer);

// The displayed buffer: buffer_width x screen_lines words (16-bit formats: half as many bytes).
// The menu frame and the wallpaper are A8B8G8R8 words; 16-bit buffers get them packed.
std::uint32_t* displayed_buffer();

struct BlockInfo {
    std::string name;
    std::uint32_t size;
};
// Live blocks by address, with their requested sizes; the partition places them in whole
// partition_block_unit units.
std::vector<BlockInfo> live_blocks();
std::uint64_t bytes_in_use(); // sum of the live blocks' requested sizes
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

// Fallible services the plugin calls, each with a call counter of its own from the reset on.
// Calls the simulated console makes for itself (the module start thread) are not counted.
enum class Service {
    open,          // sceIoOpen: the console's I/O error
    seek,          // sceIoLseek: the console's I/O error
    read,          // sceIoRead: fails as the plan's ReadFailure says
    allocation,    // sceKernelAllocPartitionMemory: out of memory, nothing allocated
    block_address, // sceKernelGetBlockHeadAddr: null
    thread_create, // sceKernelCreateThread: out of memory, no thread
    thread_start,  // sceKernelStartThread: out of memory, the thread stays dormant
};
inline constexpr int service_count = 7;
enum class ReadFailure {
    error,      // the console's I/O error, nothing read
    nothing,    // 0 bytes read
    short_read, // half the bytes asked for (rounded down) are read
};
// Call number nth (1 = the first since the reset) of the service fails; with onwards, every
// later call too. One plan per service: a new one replaces the last; nth 0 lifts it.
void fail_call(Service service, std::uint64_t nth, bool onwards = false,
               ReadFailure how = ReadFailure::error);
void lift_call_faults();                   // every service's plan; the counters go on
std::uint64_t calls_made(Service service); // failed ones included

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
