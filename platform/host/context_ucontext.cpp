// The hand-over as ucontext fibers on the one host thread that owns the console: the same turns
// as host threads, with a switch that is a swap of registers and stacks instead of a wake-up of
// another thread. The PC's default; sanitizer builds take host threads, since they would need
// to be told of every stack switch.
#include <ucontext.h>

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/host/console_state.h"

namespace sim::detail {
namespace {

// Host frames of the simulator's services sit on top of the plugin's own.
constexpr std::size_t stack_bytes = 256 * 1024;

SimThread* running = nullptr; // the thread whose fiber runs; null: the controller
ucontext_t controller_context;

} // namespace

struct HostContext {
    ucontext_t context;
    std::unique_ptr<char[]> stack{new char[stack_bytes]};
    SimThread* thread;
    ThreadBody body;
};

namespace {

ucontext_t& context_of(SimThread* participant) {
    return participant ? participant->context->context : controller_context;
}

// makecontext passes int arguments only: the context's address in two halves.
void fiber_main(unsigned high, unsigned low) {
    auto* context = reinterpret_cast<HostContext*>((static_cast<std::uintptr_t>(high) << 32) | low);
    SimThread* next = context->body(*context->thread);
    running = next;
    // Never returns: the fiber is freed with its thread.
    setcontext(&context_of(next));
}

} // namespace

void HostContextDeleter::operator()(HostContext* context) const {
    delete context;
}

HostContextPtr create_context(SimThread& thread, ThreadBody body) {
    HostContextPtr context(
        new HostContext{{}, std::unique_ptr<char[]>(new char[stack_bytes]), &thread, body});
    getcontext(&context->context);
    context->context.uc_stack.ss_sp = context->stack.get();
    context->context.uc_stack.ss_size = stack_bytes;
    context->context.uc_link = nullptr;
    const auto address = reinterpret_cast<std::uintptr_t>(context.get());
    makecontext(&context->context, reinterpret_cast<void (*)()>(fiber_main), 2,
                static_cast<unsigned>(address >> 32), static_cast<unsigned>(address));
    return context;
}

void pass_cpu(SimThread* self, SimThread* next) {
    ucontext_t& from = context_of(self);
    running = next;
    swapcontext(&from, &context_of(next));
}

SimThread* executing_thread() {
    return running;
}

} // namespace sim::detail
