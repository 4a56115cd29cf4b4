// Injected failures of single service calls, counted per service: the seam through which a
// test makes each fallible call the plugin makes fail, one at a time or from one on.
#include "platform/host/console_state.h"

namespace sim::detail {

bool call_fails(Service service) {
    Console& c = console();
    if (c.counting_paused)
        return false;
    const auto s = static_cast<int>(service);
    const std::uint64_t n = ++c.calls[s];
    const CallFault& plan = c.call_faults[s];
    return plan.nth != 0 && (n == plan.nth || (plan.onwards && n > plan.nth));
}

ReadFailure read_failure_kind() {
    return console().call_faults[static_cast<int>(Service::read)].how;
}

void reset_call_faults() {
    Console& c = console();
    for (int s = 0; s < service_count; ++s) {
        c.calls[s] = 0;
        c.call_faults[s] = {};
    }
    c.counting_paused = false;
}

} // namespace sim::detail

namespace sim {

void fail_call(Service service, std::uint64_t nth, bool onwards, ReadFailure how) {
    detail::console().call_faults[static_cast<int>(service)] = {nth, onwards, how};
}

void lift_call_faults() {
    for (detail::CallFault& plan : detail::console().call_faults)
        plan = {};
}

std::uint64_t calls_made(Service service) {
    return detail::console().calls[static_cast<int>(service)];
}

} // namespace sim
