// A trace of what the plugin shows: every change of display mode, message index and count,
// reload, offset, colour and background switch, with the virtual time it was seen at.
#pragma once

#include <cstdio>

// Prints to out from now on (installs the simulator's observer); stop_trace removes it.
void start_trace(std::FILE* out);
void stop_trace();
