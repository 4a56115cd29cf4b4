// A trace of what the plugin shows: every change of display mode, message index and count,
// reload, offset, colour and background switch, with the virtual time of the change; with steps,
// also every step of the turning frame and of the fades (the moments the picture may change).
#pragma once

#include <cstdint>
#include <cstdio>

// The fields of the state record that the trace and the page show, read back at one moment.
struct OverlayReading {
    int ready;
    int mode;
    int index;
    int count;
    int year, month, day; // the date the list was loaded for
    std::uint32_t y_offset;
    std::uint32_t text_color;
    std::uint32_t back_color;
    int background_on;
    int spinner;
    int text_alpha;
    int back_alpha;
};
OverlayReading read_overlay();

// Prints to out from now on (installs an observer of the simulated console); stop_trace removes it.
void start_trace(std::FILE* out, bool steps = false);
void stop_trace();
// The display mode's name as the trace prints it: "hidden", "steady" or "cycle".
const char* mode_name(int mode);
