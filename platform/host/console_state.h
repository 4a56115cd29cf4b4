// The simulated console's one state record, shared by the service files of platform/host/.
// Private to the simulator: only platform/host/*.cpp include it.
//
// Exactly one participant holds the virtual CPU at a time: a simulated thread or the controller
// (the host thread that called reset / run_for). The holder alone reads and writes this record;
// the hand-over of the CPU (context_switch.h: with host threads a release store / acquire load)
// orders every access.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/host/context_switch.h"
#include "platform/host/sim_console.h"

namespace sim::detail {

// Error codes the simulated services return, as the console's negative 32-bit values.
enum ErrorCode : std::uint32_t {
    error_illegal_context = 0x80020064,
    error_unknown_uid = 0x800200cb,
    error_illegal_argument = 0x800200d2,
    error_illegal_partition = 0x800200d6,
    error_illegal_memory_type = 0x800200d7,
    error_illegal_memory_size = 0x800200d8,
    error_no_memory = 0x80020190,
    error_illegal_entry = 0x80020192,
    error_illegal_priority = 0x80020193,
    error_illegal_stack_size = 0x80020194,
    error_illegal_thread_id = 0x80020197,
    error_unknown_thread_id = 0x80020198,
    error_unknown_callback_id = 0x800201a1,
    error_dormant = 0x800201a2,
    error_not_dormant = 0x800201a4,
    error_already_suspended = 0x800201a5,
    error_not_suspended = 0x800201a6,
    error_power_slot = 0x80000102,
    error_no_device = 0x80020321,
    // File errors: the console ORs the POSIX error number into 0x80010000.
    error_io_not_found = 0x80010002,
    error_io_failed = 0x80010005,
    error_io_bad_descriptor = 0x80010009,
    error_io_denied = 0x8001000d,
    error_io_is_directory = 0x80010015,
    error_io_invalid = 0x80010016,
    error_io_too_many_open = 0x80010018,
    error_io_read_only = 0x8001001e,
    error_io_name_too_long = 0x80010024,
};
inline int error(ErrorCode code) {
    return static_cast<int>(code);
}

enum class RunState { dormant, ready, running, waiting, ended };
// computing: the thread holds the CPU (no thread of its priority or lower runs) until wake_at,
// for work that takes the console's CPU time but none here.
enum class WaitKind { none, delay, vblank, sleep_callbacks, file_read, computing };

struct PendingCallback {
    SceUID callback_id;
    int arg1;
    int arg2;
};

struct SimThread {
    SceUID id = 0;
    std::string name;
    SceKernelThreadEntry entry = nullptr;
    int priority = 0;
    int stack_size = 0;
    RunState run = RunState::dormant;
    WaitKind wait = WaitKind::none;
    bool suspended = false;
    bool asked_for_frame = false; // sceDisplayGetFrameBuf since its last vblank wait
    std::uint64_t wake_at = 0;    // delay / file read: virtual time at which the wait ends
    std::int64_t ready_order = 0; // round-robin position among equal priorities; while
                                  // waiting, when the wait began
    std::vector<unsigned char> args;
    SceSize arg_length = 0;
    void* arg_pointer = nullptr;
    std::deque<PendingCallback> pending_callbacks;
    HostContextPtr context; // set once started: where the thread's code runs on the host
};

struct Callback {
    SceUID id;
    std::string name;
    SceKernelCallbackFunction handler;
    void* common;
    SimThread* owner;
};

struct Event {
    std::uint64_t time;
    std::uint64_t order;
    std::function<void()> action;
};

struct Block {
    SceUID id;
    std::string name;
    std::uint32_t size;   // as requested
    std::uint64_t offset; // place in the partition's address range (first fit)
    std::uint64_t span;   // the console's size of the block rounded up to the placement granule
    unsigned char* host;  // the block's own host allocation, so overruns are caught
};

struct FileFault {
    bool unreadable = false;
    std::int64_t read_cap = -1; // bytes per read; -1 = no cap
};

using sim::ReadFailure;
using sim::Service;

// The plan of one service's injected failures (fault_plan.cpp).
struct CallFault {
    std::uint64_t nth = 0; // 0 = none
    bool onwards = false;
    ReadFailure how = ReadFailure::error;
};

struct OpenFile {
    int host_fd; // -1 for a file of Config::stick_files, read from memory
    std::string key; // path inside the memory stick, as the fault table names it
    std::uint64_t bytes_read = 0;
    const std::string* memory = nullptr; // the bytes of a file of Config::stick_files
    std::uint64_t position = 0;          // where the next read of such a file starts
};

struct Console {
    Config config;
    bool configured = false;

    // Time.
    std::uint64_t now_us = 0;
    std::uint64_t vblank_count = 0; // vblanks that have begun
    std::uint64_t run_end = 0;
    bool running = false; // inside run_for
    std::chrono::steady_clock::time_point wall_origin;
    std::uint64_t wall_origin_us = 0;

    // Threads.
    std::vector<std::unique_ptr<SimThread>> threads;
    std::vector<Callback> callbacks;
    SimThread* current = nullptr; // the thread holding the CPU; null = the controller
    SimThread* last_ran = nullptr;
    bool shutting_down = false;
    std::int64_t next_ready_order = 0;
    std::int64_t next_head_order = -1;
    std::set<std::string> failing_thread_names;
    std::function<void(std::uint64_t)> observer;
    std::function<void(std::uint64_t)> run_end_observer;
    std::vector<SimThread*> woken;   // scratch list of the scheduler, kept to save allocations
    std::uint64_t explore_state = 0; // the exploration's random state; 0 = not exploring

    // Scheduled events, ordered by time, then by the order they were scheduled.
    std::multimap<std::pair<std::uint64_t, std::uint64_t>, std::function<void()>> events;
    std::uint64_t next_event_order = 0;

    // Power callbacks by slot.
    SceUID power_slots[16] = {};

    // Memory partition.
    std::vector<Block> blocks; // sorted by offset
    SceUID next_block_id = 0;
    std::uint64_t bytes_in_use = 0;
    std::uint64_t peak_bytes = 0;
    std::int64_t allocations_left = -1; // -1 = no limit

    // Files.
    std::string stick_root; // canonical host folder, no trailing slash
    std::map<SceUID, OpenFile> files;
    SceUID next_fd = 0;
    std::map<std::string, FileFault> file_faults;

    // Injected call failures, by service.
    std::uint64_t calls[service_count] = {};
    CallFault call_faults[service_count];
    bool counting_paused = false; // the console's own calls

    // Clock: the local date-time at clock_base_vt, as microseconds since 1970-01-01.
    std::int64_t clock_base_us = 0;
    std::uint64_t clock_base_vt = 0;

    // Display.
    std::vector<std::uint32_t> framebuffer;
    std::vector<std::uint32_t> menu_image; // the menu frame in the buffer's pixel format
    bool buffer_exposed = false;           // someone has the buffer's address

    // Pad.
    std::uint32_t pad_buttons = 0;
    std::uint8_t pad_x = 128;
    std::uint8_t pad_y = 128;

    ~Console();
};

Console& console();

// The simulated thread making the current call, or null on a host thread of the test.
SimThread* calling_thread();
// Stops the process with a message: a service was used in a way the simulator cannot honour.
[[noreturn]] void fatal(const char* what);
// Aborts unless the caller is a simulated thread (for services that block).
SimThread& require_sim_thread(const char* service);

// Scheduler (scheduler.cpp).
// The caller gives up the CPU in the state it has set for itself and returns once it runs again.
void block_current(SimThread& self);
// The caller stays ready; a higher-priority ready thread, if any, runs first.
void preempt_if_outranked(SimThread& self);
// The caller holds the CPU for this long, as the console's CPU would take for work done here at
// once; threads of higher priority still run meanwhile.
void hold_cpu(SimThread& self, std::uint64_t microseconds);
void make_ready(SimThread& thread, bool at_head = false);
void start_host_thread(SimThread& thread);
void end_all_threads();
SimThread* find_thread(SceUID id);
void deliver_callback(SimThread& owner, const PendingCallback& callback);

// Schedule exploration (schedule_explorer.cpp): decisions the console leaves open, drawn from
// the configured seed; each is a no-op while not exploring.
void reset_explorer();
bool exploring();
// Any ready thread of best's priority, best itself when there is no other.
SimThread* explore_equal_priority(SimThread* best);
// The blocking thread's wake-up time of a delay or file read, moved later.
void explore_wake_time(SimThread& self);
// A vblank waiter woken by the blank that began at `blank_us`: true when its wake-up is moved
// later (it then waits as a delay).
bool explore_vblank_wake(SimThread& waiter, std::uint64_t blank_us);
// At an access of the plugin's code to its shared state: the calling thread may be stopped.
void explore_preemption_point();

// Fault plan (fault_plan.cpp): counts a call of the service and says whether it is to fail.
bool call_fails(Service service);
ReadFailure read_failure_kind();
void reset_call_faults();

// Per-service set-up and tear-down, called by reset.
void reset_memory();
void reset_files();
void reset_display();
void reset_clock();
void redraw_menu_frame(); // at every vblank
std::vector<std::uint32_t> wallpaper(int width);

} // namespace sim::detail
