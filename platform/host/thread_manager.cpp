// Thread manager services: threads, delays, callbacks, sleeping with callbacks, suspend and
// resume. Blocking calls and starts or resumes of a higher-priority thread are the only points
// where the virtual CPU changes hands.
#include "platform/thread_manager.h"

#include <cstring>

#include "platform/host/console_state.h"

namespace sim::detail {
namespace {

constexpr int highest_priority = 1;
constexpr int lowest_priority = 126;
constexpr int min_stack_size = 512;
// Thread and callback ids stand apart from block and file ids, so a mixed-up id is refused.
constexpr SceUID first_thread_id = 0x04000001;
constexpr SceUID first_callback_id = 0x06000001;
// A delay ends this much later than asked: the emulator stage times a delay of 102,400 us and
// one of 5,000 us on the console's clock at 24 to 25 us more each (scripts/stages/50-emulator.sh
// prints the figures); 2 us more stand for the caller's own work between its delays (the fade
// tick), which the same stage's longest case fits best with.
constexpr std::uint64_t delay_overhead_us = 26;

bool outranks_caller(const SimThread& thread) {
    SimThread* self = calling_thread();
    return self != nullptr && thread.priority < self->priority;
}

void run_pending_callbacks(SimThread& self) {
    while (!self.pending_callbacks.empty()) {
        PendingCallback call = self.pending_callbacks.front();
        self.pending_callbacks.pop_front();
        for (const Callback& cb : console().callbacks)
            if (cb.id == call.callback_id)
                cb.handler(call.arg1, call.arg2, cb.common);
    }
}

// Suspend and resume refuse ids that are no thread, and the caller itself.
int check_target(SceUID id, SimThread** out) {
    if (id <= 0)
        return error(error_illegal_thread_id);
    SimThread* t = find_thread(id);
    if (t == nullptr)
        return error(error_unknown_thread_id);
    if (t == calling_thread())
        return error(error_illegal_thread_id);
    if (t->run == RunState::dormant || t->run == RunState::ended)
        return error(error_dormant);
    *out = t;
    return 0;
}

} // namespace
} // namespace sim::detail

using namespace sim::detail;

extern "C" SceUID sceKernelCreateThread(const char* name, SceKernelThreadEntry entry,
                                        int init_priority, int stack_size, std::uint32_t attributes,
                                        void* options) {
    (void)attributes; // user-mode attributes change nothing here
    (void)options;
    Console& c = console();
    if (call_fails(Service::thread_create))
        return error(error_no_memory);
    if (name == nullptr)
        return error(error_illegal_argument);
    if (entry == nullptr)
        return error(error_illegal_entry);
    if (init_priority < highest_priority || init_priority > lowest_priority)
        return error(error_illegal_priority);
    if (stack_size < min_stack_size)
        return error(error_illegal_stack_size);
    if (c.failing_thread_names.count(name) != 0)
        return error(error_no_memory);
    auto t = std::make_unique<SimThread>();
    t->id = first_thread_id + static_cast<SceUID>(c.threads.size());
    t->name = name;
    t->entry = entry;
    t->priority = init_priority;
    t->stack_size = stack_size;
    c.threads.push_back(std::move(t));
    return c.threads.back()->id;
}

extern "C" int sceKernelStartThread(SceUID thread_id, SceSize args, void* argp) {
    if (call_fails(Service::thread_start))
        return error(error_no_memory);
    SimThread* t = find_thread(thread_id);
    if (t == nullptr)
        return error(thread_id <= 0 ? error_illegal_thread_id : error_unknown_thread_id);
    if (t->run != RunState::dormant)
        return error(error_not_dormant);
    // The console copies the argument block onto the new thread's stack.
    t->arg_length = args;
    if (args > 0 && argp != nullptr) {
        t->args.assign(static_cast<unsigned char*>(argp), static_cast<unsigned char*>(argp) + args);
        t->arg_pointer = t->args.data();
    } else {
        t->arg_pointer = argp;
    }
    make_ready(*t);
    start_host_thread(*t);
    if (outranks_caller(*t))
        preempt_if_outranked(*calling_thread());
    return 0;
}

extern "C" int sceKernelDelayThread(std::uint32_t microseconds) {
    SimThread& self = require_sim_thread("sceKernelDelayThread");
    self.wait = WaitKind::delay;
    self.wake_at = console().now_us + microseconds + delay_overhead_us;
    self.run = RunState::waiting;
    block_current(self);
    return 0;
}

extern "C" SceUID sceKernelCreateCallback(const char* name, SceKernelCallbackFunction handler,
                                          void* arg) {
    Console& c = console();
    SimThread* owner = calling_thread();
    if (owner == nullptr)
        return error(error_illegal_context);
    if (name == nullptr || handler == nullptr)
        return error(error_illegal_argument);
    SceUID id = first_callback_id + static_cast<SceUID>(c.callbacks.size());
    c.callbacks.push_back(Callback{id, name, handler, arg, owner});
    return id;
}

extern "C" int sceKernelSleepThreadCB() {
    SimThread& self = require_sim_thread("sceKernelSleepThreadCB");
    // Nothing wakes the thread for good; it only runs its callbacks and sleeps again.
    for (;;) {
        run_pending_callbacks(self);
        self.wait = WaitKind::sleep_callbacks;
        self.run = RunState::waiting;
        block_current(self);
    }
}

extern "C" int sceKernelSuspendThread(SceUID thread_id) {
    SimThread* t = nullptr;
    if (int refused = check_target(thread_id, &t))
        return refused;
    if (t->suspended)
        return error(error_already_suspended);
    t->suspended = true;
    return 0;
}

extern "C" int sceKernelResumeThread(SceUID thread_id) {
    SimThread* t = nullptr;
    if (int refused = check_target(thread_id, &t))
        return refused;
    if (!t->suspended)
        return error(error_not_suspended);
    t->suspended = false;
    if (t->run == RunState::ready) {
        make_ready(*t);
        if (outranks_caller(*t))
            preempt_if_outranked(*calling_thread());
    }
    return 0;
}

namespace sim {

void fail_thread_creation(const std::string& thread_name) {
    detail::console().failing_thread_names.insert(thread_name);
}

std::vector<ThreadInfo> threads() {
    std::vector<ThreadInfo> result;
    for (auto& t : detail::console().threads)
        result.push_back({t->id, t->name, t->priority, t->run != detail::RunState::dormant,
                          t->run == detail::RunState::ended, t->suspended,
                          t->run == detail::RunState::waiting});
    return result;
}

std::string current_thread_name() {
    detail::SimThread* t = detail::console().current;
    return t ? t->name : std::string();
}

} // namespace sim
