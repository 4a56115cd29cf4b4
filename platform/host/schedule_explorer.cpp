// Seeded schedule exploration: the choices the console leaves open, drawn from a seed, so that
// a test can run one scenario under many schedules and reproduce any of them by its seed.
//
// What varies, and within which bounds:
// - Ready threads of equal priority: the console runs them in the order they became ready,
//   but a thread that became ready a moment earlier or later (an interrupt, a wake-up in the
//   same timer tick) turns that order round, so any of them may run next.
// - Delays: the console wakes a delayed thread from its system timer's interrupt, and the home
//   menu's own threads and interrupt handlers may hold the CPU then. Up to 1 ms later.
// - Vblank wake-ups: the vblank interrupt's handler wakes the waiters, behind the menu's own
//   vblank work. Up to 1 ms after the blank begins: far less than the 16.7 ms frame, so a
//   frame is still drawn within its own blank period.
// - File reads: a memory stick's access time varies with the card, its fragmentation and the
//   menu's own accesses. Up to twice the modelled cost of the read more (the cost itself is
//   io.cpp's).
// - Preemption between two accesses to the plugin's shared state (preemption_points.cpp): on
//   the console an interrupt, and the home menu's threads it wakes, can take the CPU from a
//   thread of lower priority than theirs at any instruction. Here a thread of lower priority
//   than the menu's (modelled as 20; draw_thread at 16 outranks it) stops at one such point in
//   16 for up to 20 ms, about a frame's worth of the menu's own work, while the threads that
//   wake meanwhile run.
#include "platform/host/console_state.h"

extern "C" bool dayplate_preemption_points_armed; // preemption_points.cpp

namespace sim::detail {
namespace {

constexpr std::uint64_t max_extra_delay_us = 1000;
constexpr std::uint64_t max_extra_vblank_us = 1000;
constexpr std::uint64_t read_extra_factor = 2;
constexpr int menu_priority = 20;
constexpr std::uint64_t stall_one_in = 16;
constexpr std::uint64_t max_stall_us = 20000;

// splitmix64: small, fast, and good enough to spread the seeds' schedules.
std::uint64_t next_random() {
    std::uint64_t& state = console().explore_state;
    state += 0x9E3779B97F4A7C15ull;
    std::uint64_t z = state;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Uniform in 0..bound, both ends included.
std::uint64_t up_to(std::uint64_t bound) {
    return next_random() % (bound + 1);
}

bool runnable(const SimThread& t) {
    return t.run == RunState::ready && !t.suspended;
}

} // namespace

void reset_explorer() {
    // A seed of 0 means no exploration; the state is kept non-zero while exploring.
    const std::uint64_t seed = console().config.schedule_seed;
    console().explore_state = seed == 0 ? 0 : seed | (std::uint64_t{1} << 63);
    dayplate_preemption_points_armed = seed != 0;
}

bool exploring() {
    return console().explore_state != 0;
}

SimThread* explore_equal_priority(SimThread* best) {
    if (best == nullptr)
        return nullptr;
    std::uint64_t equals = 0;
    for (auto& t : console().threads)
        if (runnable(*t) && t->priority == best->priority)
            ++equals;
    if (equals < 2)
        return best;
    std::uint64_t chosen = up_to(equals - 1);
    for (auto& t : console().threads)
        if (runnable(*t) && t->priority == best->priority && chosen-- == 0)
            return t.get();
    return best;
}

void explore_wake_time(SimThread& self) {
    if (!exploring() || self.run != RunState::waiting)
        return;
    const std::uint64_t now = console().now_us;
    if (self.wait == WaitKind::delay)
        self.wake_at += up_to(max_extra_delay_us);
    else if (self.wait == WaitKind::file_read && self.wake_at > now)
        self.wake_at += up_to((self.wake_at - now) * read_extra_factor);
}

bool explore_vblank_wake(SimThread& waiter, std::uint64_t blank_us) {
    if (!exploring())
        return false;
    const std::uint64_t wake = blank_us + up_to(max_extra_vblank_us);
    if (wake <= console().now_us)
        return false;
    waiter.wait = WaitKind::delay;
    waiter.wake_at = wake;
    return true;
}

void explore_preemption_point() {
    if (!exploring())
        return;
    SimThread* self = calling_thread();
    if (self == nullptr || self->priority <= menu_priority || next_random() % stall_one_in != 0)
        return;
    self->wait = WaitKind::delay;
    self->wake_at = console().now_us + 1 + up_to(max_stall_us - 1);
    self->run = RunState::waiting;
    block_current(*self);
}

} // namespace sim::detail

extern "C" void dayplate_preemption_point() {
    sim::detail::explore_preemption_point();
}
