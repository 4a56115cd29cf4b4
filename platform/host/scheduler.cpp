// The virtual CPU: hands it to the ready thread with the smallest priority number (round robin
// among equals), moves virtual time straight to the next wake-up when every thread is blocked,
// and ends every thread when the console is reset.
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "platform/host/console_state.h"

namespace sim::detail {
namespace {

// Thrown into a simulated thread to unwind it out of the service call it is blocked in when the
// console shuts down; caught at the thread's host entry.
struct ThreadExit {};

// Vblank n begins at n * 1001000 / 60 microseconds (59.94 Hz), rounded down.
constexpr std::uint64_t vblank_period_numerator = 1001000;
constexpr std::uint64_t vblank_period_denominator = 60;

std::uint64_t vblank_time(std::uint64_t n) {
    return n * vblank_period_numerator / vblank_period_denominator;
}
// How many vblanks have begun by virtual time t.
std::uint64_t vblanks_begun_by(std::uint64_t t) {
    return (t * vblank_period_denominator + vblank_period_denominator - 1) /
           vblank_period_numerator;
}

SimThread* pick_ready() {
    // A computing thread holds the CPU against every thread of its priority or lower.
    int computing_priority = INT_MAX;
    for (auto& t : console().threads)
        if (t->run == RunState::waiting && t->wait == WaitKind::computing && !t->suspended)
            computing_priority = std::min(computing_priority, t->priority);
    SimThread* best = nullptr;
    for (auto& t : console().threads) {
        if (t->run != RunState::ready || t->suspended || t->priority >= computing_priority)
            continue;
        if (best == nullptr || t->priority < best->priority ||
            (t->priority == best->priority && t->ready_order < best->ready_order))
            best = t.get();
    }
    return exploring() ? explore_equal_priority(best) : best;
}

bool has_vblank_waiter() {
    for (auto& t : console().threads)
        if (t->run == RunState::waiting && t->wait == WaitKind::vblank)
            return true;
    return false;
}

bool timed_wait(const SimThread& t) {
    return t.run == RunState::waiting && (t.wait == WaitKind::delay ||
                                          t.wait == WaitKind::file_read ||
                                          t.wait == WaitKind::computing);
}

// The earliest virtual time at which a blocked thread becomes ready, or UINT64_MAX.
std::uint64_t next_wake_time() {
    Console& c = console();
    std::uint64_t next = UINT64_MAX;
    for (auto& t : c.threads)
        if (timed_wait(*t))
            next = std::min(next, t->wake_at);
    if (has_vblank_waiter())
        next = std::min(next, vblank_time(c.vblank_count + 1));
    return next;
}

void pace_wall_clock(std::uint64_t t) {
    Console& c = console();
    if (!c.config.real_time || t <= c.wall_origin_us)
        return;
    std::this_thread::sleep_until(c.wall_origin + std::chrono::microseconds(t - c.wall_origin_us));
}

// Wakes the threads in the order they began to wait, so equal priorities take turns.
void wake_in_wait_order(std::vector<SimThread*>& woken) {
    std::sort(woken.begin(), woken.end(), [](const SimThread* a, const SimThread* b) {
        return a->ready_order < b->ready_order;
    });
    for (SimThread* t : woken) {
        t->wait = WaitKind::none;
        make_ready(*t);
    }
    woken.clear();
}

// Moves virtual time to t. If vblanks began on the way, the menu redraws its frame first (once
// is enough: only the last redraw can be seen), then the vblank waiters wake; then the threads
// whose delays have run out.
void advance_to(std::uint64_t t) {
    Console& c = console();
    pace_wall_clock(t);
    c.now_us = std::max(c.now_us, t);
    std::uint64_t begun = vblanks_begun_by(c.now_us);
    std::vector<SimThread*>& woken = c.woken;
    if (begun > c.vblank_count) {
        c.vblank_count = begun;
        redraw_menu_frame();
        const std::uint64_t blank_us = vblank_time(c.vblank_count);
        for (auto& th : c.threads)
            if (th->run == RunState::waiting && th->wait == WaitKind::vblank &&
                !explore_vblank_wake(*th, blank_us))
                woken.push_back(th.get());
        wake_in_wait_order(woken);
    }
    for (auto& th : c.threads)
        if (timed_wait(*th) && th->wake_at <= c.now_us)
            woken.push_back(th.get());
    wake_in_wait_order(woken);
}

// The thread to run next, advancing time over idle spans inside the current run; null when the
// controller must act (a scheduled event is due, the run is over, or no run is in progress).
SimThread* choose_next() {
    Console& c = console();
    for (;;) {
        if (SimThread* t = pick_ready())
            return t;
        if (!c.running)
            return nullptr;
        std::uint64_t wake = next_wake_time();
        if (!c.events.empty() && c.events.begin()->first.first <= wake)
            return nullptr;
        if (wake > c.run_end)
            return nullptr;
        advance_to(wake);
    }
}

// Records that `next` (null = the controller) holds the CPU; the caller then passes it there.
void hand_over(SimThread* next) {
    Console& c = console();
    c.current = next;
    if (next != nullptr) {
        next->run = RunState::running;
        if (next != c.last_ran) {
            c.last_ran = next;
            if (c.observer)
                c.observer(c.now_us);
        }
    }
}

void switch_to(SimThread* next, SimThread& self) {
    hand_over(next);
    pass_cpu(&self, next);
    if (console().shutting_down)
        throw ThreadExit{};
}

// The caller keeps the CPU when it is the thread chosen; otherwise it passes to that thread.
void keep_or_switch(SimThread& self, SimThread* next) {
    if (next == &self) {
        self.run = RunState::running;
        return;
    }
    switch_to(next, self);
}

// The running thread's span ends here, before time moves on.
void note_run_end() {
    Console& c = console();
    if (c.run_end_observer)
        c.run_end_observer(c.now_us);
}

// A simulated thread's whole life on its host context; returns whom the CPU goes to after it.
SimThread* host_entry(SimThread& self) {
    Console& c = console();
    if (!c.shutting_down) {
        try {
            self.entry(self.arg_length, self.arg_pointer);
        } catch (const ThreadExit&) {
            // The console is shutting down; the thread ends here.
        }
    }
    self.run = RunState::ended;
    self.wait = WaitKind::none;
    if (c.shutting_down) {
        c.current = nullptr;
        return nullptr;
    }
    note_run_end();
    SimThread* next = choose_next();
    hand_over(next);
    return next;
}

} // namespace

SimThread* calling_thread() {
    return executing_thread();
}

[[noreturn]] void fatal(const char* what) {
    std::fprintf(stderr, "simulated console: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

SimThread& require_sim_thread(const char* service) {
    SimThread* self = executing_thread();
    if (self == nullptr) {
        std::fprintf(stderr,
                     "simulated console: %s blocks and must be called on a simulated "
                     "thread, not on a host thread\n",
                     service);
        std::fflush(stderr);
        std::abort();
    }
    return *self;
}

void make_ready(SimThread& thread, bool at_head) {
    Console& c = console();
    thread.run = RunState::ready;
    thread.ready_order = at_head ? c.next_head_order-- : c.next_ready_order++;
}

void block_current(SimThread& self) {
    note_run_end();
    explore_wake_time(self);
    // Until it wakes, ready_order records when the thread began to wait.
    self.ready_order = console().next_ready_order++;
    keep_or_switch(self, choose_next());
}

void preempt_if_outranked(SimThread& self) {
    note_run_end();
    make_ready(self, true);
    keep_or_switch(self, pick_ready());
}

void start_host_thread(SimThread& thread) {
    thread.context = create_context(thread, host_entry);
}

SimThread* find_thread(SceUID id) {
    for (auto& t : console().threads)
        if (t->id == id)
            return t.get();
    return nullptr;
}

void deliver_callback(SimThread& owner, const PendingCallback& callback) {
    if (owner.run == RunState::ended || owner.run == RunState::dormant)
        return;
    owner.pending_callbacks.push_back(callback);
    if (owner.run == RunState::waiting && owner.wait == WaitKind::sleep_callbacks) {
        owner.wait = WaitKind::none;
        make_ready(owner);
    }
}

void end_all_threads() {
    Console& c = console();
    c.shutting_down = true;
    for (auto& t : c.threads) {
        if (!t->context)
            continue;
        if (t->run != RunState::ended) {
            c.current = t.get();
            pass_cpu(nullptr, t.get());
        }
        t->context.reset();
    }
    c.threads.clear();
    c.callbacks.clear();
    c.current = nullptr;
    c.last_ran = nullptr;
    c.shutting_down = false;
}

// The controller's side of a run: events at their time, threads in between.
void run_until(std::uint64_t end) {
    Console& c = console();
    c.running = true;
    c.run_end = end;
    for (;;) {
        while (!c.events.empty() && c.events.begin()->first.first <= c.now_us) {
            auto action = std::move(c.events.begin()->second);
            c.events.erase(c.events.begin());
            try {
                action();
            } catch (...) {
                c.running = false; // every thread is blocked: the console stays usable
                throw;
            }
        }
        if (SimThread* next = choose_next()) {
            hand_over(next);
            pass_cpu(nullptr, next);
            continue;
        }
        std::uint64_t event_time = c.events.empty() ? UINT64_MAX : c.events.begin()->first.first;
        if (event_time <= c.run_end && event_time <= next_wake_time()) {
            advance_to(event_time);
            continue;
        }
        break;
    }
    advance_to(c.run_end);
    // Threads whose delays ended exactly at the end of the run have their turn in the next run.
    c.running = false;
}

void hold_cpu(SimThread& self, std::uint64_t microseconds) {
    if (microseconds == 0)
        return;
    self.wait = WaitKind::computing;
    self.wake_at = console().now_us + microseconds;
    self.run = RunState::waiting;
    block_current(self);
}

std::uint64_t vblank_start_time(std::uint64_t n) {
    return vblank_time(n);
}

} // namespace sim::detail

namespace sim {

std::uint64_t vblank_time_us(std::uint64_t n) {
    return detail::vblank_time(n);
}

std::uint64_t first_vblank_at_or_after(std::uint64_t t_us) {
    return detail::vblanks_begun_by(t_us);
}

} // namespace sim
