// One plan, one counter per step; a kill never returns.
#include "tools/companion/stickfs/fault_hook.h"

#include <cerrno>
#include <csignal>

namespace stickfs {

namespace {

constexpr int step_count = static_cast<int>(Step::any) + 1;

struct Plan {
    Step step = Step::any;
    std::uint64_t nth = 0;
    Fault how = Fault::error;
    std::uint64_t made[step_count] = {};
};

Plan& plan() {
    static Plan p;
    return p;
}

} // namespace

void fail_call(Step step, std::uint64_t nth, Fault how) {
    plan() = Plan{step, nth, how, {}};
}

void lift_faults() {
    plan() = Plan{};
}

std::uint64_t calls_made(Step step) {
    return plan().made[static_cast<int>(step)];
}

bool step_fails(Step step) {
    Plan& p = plan();
    const std::uint64_t n = ++p.made[static_cast<int>(step)];
    const std::uint64_t any = ++p.made[static_cast<int>(Step::any)];
    if (p.nth == 0 || (p.step == Step::any ? any : (p.step == step ? n : 0)) != p.nth)
        return false;
    if (p.how == Fault::kill)
        std::raise(SIGKILL);
    errno = ENOSPC;
    return true;
}

} // namespace stickfs
