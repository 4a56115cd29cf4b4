// The hand-over on host threads: each simulated thread runs on a std::thread of its own, and
// the CPU passes between them with a baton (a flag each participant waits on), so exactly one
// host thread runs plugin code at a time.
#include <atomic>
#include <cstdint>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

#include "platform/host/console_state.h"

namespace sim::detail {
namespace {

// Hand-overs usually complete within a microsecond, so a short spin saves two system calls.
constexpr int spin_iterations = 2000;

// The spin-wait hint where the processor has one; elsewhere the spin simply runs.
void cpu_relax() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
}

// One side of a CPU hand-over: the owner waits until another participant posts it.
// Waiting spins briefly (hand-overs in a busy scenario take well under a microsecond), then
// sleeps on a futex.
class Baton {
  public:
    void post();
    void wait();

  private:
    // 0 = not our turn, 1 = our turn, 2 = not our turn and asleep on the futex.
    std::atomic<std::uint32_t> state_{0};
};

long futex(std::atomic<std::uint32_t>* word, int op, std::uint32_t value) {
    return ::syscall(SYS_futex, reinterpret_cast<std::uint32_t*>(word), op, value, nullptr, nullptr,
                     0);
}

void Baton::post() {
    if (state_.exchange(1, std::memory_order_release) == 2)
        futex(&state_, FUTEX_WAKE_PRIVATE, 1);
}

void Baton::wait() {
    for (int i = 0; i < spin_iterations; ++i) {
        if (state_.load(std::memory_order_acquire) == 1) {
            state_.store(0, std::memory_order_relaxed);
            return;
        }
        cpu_relax();
    }
    for (;;) {
        std::uint32_t expected = 0;
        if (!state_.compare_exchange_strong(expected, 2, std::memory_order_acquire) &&
            expected == 1) {
            state_.store(0, std::memory_order_relaxed);
            return;
        }
        futex(&state_, FUTEX_WAIT_PRIVATE, 2);
    }
}

thread_local SimThread* this_thread_sim = nullptr;
Baton controller_baton;

} // namespace

struct HostContext {
    Baton baton;
    std::thread host;
};

namespace {

Baton& baton_of(SimThread* participant) {
    return participant ? participant->context->baton : controller_baton;
}

void host_thread_main(SimThread* self, HostContext* context, ThreadBody body) {
    this_thread_sim = self;
    context->baton.wait();
    baton_of(body(*self)).post();
}

} // namespace

void HostContextDeleter::operator()(HostContext* context) const {
    if (context->host.joinable())
        context->host.join();
    delete context;
}

HostContextPtr create_context(SimThread& thread, ThreadBody body) {
    HostContextPtr context(new HostContext);
    context->host = std::thread(host_thread_main, &thread, context.get(), body);
    return context;
}

void pass_cpu(SimThread* self, SimThread* next) {
    baton_of(next).post();
    baton_of(self).wait();
}

SimThread* executing_thread() {
    return this_thread_sim;
}

} // namespace sim::detail
