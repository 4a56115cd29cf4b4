// A trace of what the plugin shows: every change of display mode, message index and count,
// reload, offset, colour and background switch, with the virtual time of the change; with steps,
// also every step of the turning frame and of the fades (the moments the picture may change).
#pragma once

#include <cstdio>

// Prints to out from now on (installs an observer of the simulated console); stop_trace removes it.
void start_trace(std::FILE* out, bool steps = false);
void stop_trace();
// The display mode's name as the trace prints it: "hidden", "steady" or "cycle".
const char* mode_name(int mode);
