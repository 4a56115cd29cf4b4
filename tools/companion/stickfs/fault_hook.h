// The one fault hook of the tools' file layer: the Nth call of one kind of step fails, as the
// simulated console fails the plugin's calls, so that tests can break a change at every step
// and see that the stick is left whole. Without a plan set no step fails.
#pragma once

#include <cstdint>

namespace stickfs {

enum class Step {
    create,  // a temporary file or folder made beside its target
    write,   // the bytes written into it
    flush,   // fsync of a written file or of a folder after a rename
    backup,  // the copy of a file about to be replaced, kept until the change is done
    rename,  // a temporary moved over its target (or a target set aside)
    journal, // the journal of a change written or updated
    any,     // every step above, counted together
};

enum class Fault {
    error, // the call fails as a full stick would (ENOSPC)
    kill,  // the process is killed there (SIGKILL), as an unplugged stick or a kill -9 would
};

// Call number nth (1 = the first since the last plan) of the step fails; nth 0 lifts the plan.
// One plan at a time: a new one replaces the last and restarts the count.
void fail_call(Step step, std::uint64_t nth, Fault how = Fault::error);
void lift_faults();
std::uint64_t calls_made(Step step); // since the last plan, failed ones included

// Called by the layer before each step: true when this call must fail (errno is then set).
bool step_fails(Step step);

} // namespace stickfs
