// The one seam between the scheduler and the host: how the virtual CPU passes from one
// participant (a simulated thread, or the controller that called run_for) to another. The
// scheduler decides who runs; a backend, chosen at link time, only carries the hand-over out:
// context_threads.cpp gives each simulated thread a host thread, context_fibers.cpp runs them
// all as fibers on the one host thread (the browser, which has no threads without cross-origin
// isolation). Exactly one participant runs at a time in both.
#pragma once

#include <memory>

namespace sim::detail {

struct SimThread;

// A simulated thread's host side: its host thread or its fiber and stacks.
struct HostContext;
struct HostContextDeleter {
    // Waits for the context to finish if it has not yet (its body must have returned or be
    // about to), then frees it.
    void operator()(HostContext* context) const;
};
using HostContextPtr = std::unique_ptr<HostContext, HostContextDeleter>;

// What a simulated thread runs on its context, the first time the CPU is passed to it. It
// returns the participant to pass the CPU to once the thread has ended (null: the controller).
using ThreadBody = SimThread* (*)(SimThread& self);

// Makes the context; nothing runs until the CPU is first passed to the thread.
HostContextPtr create_context(SimThread& thread, ThreadBody body);

// Passes the CPU from the caller, `self` (null: the controller), to `next` (null: the
// controller) and returns when another participant passes it back to the caller.
void pass_cpu(SimThread* self, SimThread* next);

// The simulated thread whose code is executing, null on the controller or any other host code.
SimThread* executing_thread();

} // namespace sim::detail
