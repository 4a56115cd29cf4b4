// The hand-over as fibers on the one host thread, for the browser (emscripten's fibers over
// Asyncify): no host threads, so no shared memory and no cross-origin isolation needed.
#include <emscripten/fiber.h>

#include <cstddef>
#include <memory>

#include "platform/host/console_state.h"

namespace sim::detail {
namespace {

// Host frames of the simulator's services sit on top of the plugin's own, so a fiber gets far
// more than the stack the plugin asked for. Asyncify saves the locals of the frames being
// switched out into a stack of its own.
constexpr std::size_t c_stack_bytes = 256 * 1024;
constexpr std::size_t asyncify_stack_bytes = 64 * 1024;

struct alignas(16) FiberStacks {
    char c_stack[c_stack_bytes];
    char asyncify_stack[asyncify_stack_bytes];
};

SimThread* running = nullptr; // the thread whose fiber runs; null: the controller's context

emscripten_fiber_t controller_fiber;
alignas(16) char controller_asyncify_stack[asyncify_stack_bytes];
bool controller_ready = false;

} // namespace

struct HostContext {
    emscripten_fiber_t fiber;
    std::unique_ptr<FiberStacks> stacks;
    SimThread* thread;
    ThreadBody body;
};

namespace {

emscripten_fiber_t& fiber_of(SimThread* participant) {
    if (participant != nullptr)
        return participant->context->fiber;
    if (!controller_ready) {
        controller_ready = true;
        emscripten_fiber_init_from_current_context(&controller_fiber, controller_asyncify_stack,
                                                   sizeof controller_asyncify_stack);
    }
    return controller_fiber;
}

// A fiber must never return from its entry: once the body has ended, it passes the CPU on for
// good and is freed with its thread.
void fiber_main(void* argument) {
    HostContext& context = *static_cast<HostContext*>(argument);
    SimThread* next = context.body(*context.thread);
    running = next;
    emscripten_fiber_swap(&context.fiber, &fiber_of(next));
}

} // namespace

void HostContextDeleter::operator()(HostContext* context) const {
    delete context;
}

HostContextPtr create_context(SimThread& thread, ThreadBody body) {
    HostContextPtr context(new HostContext{{}, std::make_unique<FiberStacks>(), &thread, body});
    emscripten_fiber_init(&context->fiber, fiber_main, context.get(), context->stacks->c_stack,
                          c_stack_bytes, context->stacks->asyncify_stack, asyncify_stack_bytes);
    return context;
}

void pass_cpu(SimThread* self, SimThread* next) {
    emscripten_fiber_t& from = fiber_of(self);
    running = next;
    emscripten_fiber_swap(&from, &fiber_of(next));
}

SimThread* executing_thread() {
    return running;
}

} // namespace sim::detail
