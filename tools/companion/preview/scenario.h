// Scenario timelines: what happens to the simulated console at which virtual time.
//
// One step a line, "SECONDS VERB [ARGUMENTS]", times counted from module start and never
// going back; "#" starts a comment. Verbs:
//   hold BUTTON[+BUTTON...]   these buttons are held from now on (the stick stays where it is)
//   release                   no button held, the stick back at rest (128 128)
//   stick X Y                 the analog stick at X, Y (0..255; the buttons stay held)
//   clock YYYY-MM-DD HH:MM:SS the console's clock jumps there and runs on
//   suspend | resume          the power events "suspending" (0x10000) and "resumed" (0x40000)
//   power FLAGS               a power event with these flags (hexadecimal)
//   capture FILE.png          the visible screen at that moment (FILE.raw: the whole buffer)
//   frames N FILE             N frames in a row, from the first vertical blank at or after that
//                             moment, each as it stands at the end of its frame, just before the
//                             next blank (tools/companion/preview/frame_span.h)
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/rtc.h"

struct ScenarioStep {
    enum class Kind { pad, clock, power, capture, frames };
    std::uint64_t at_us = 0;
    Kind kind = Kind::pad;
    std::uint32_t buttons = 0; // pad: the whole pad state from now on
    std::uint8_t stick_x = 128;
    std::uint8_t stick_y = 128;
    ScePspDateTime clock{};
    std::uint32_t power_flags = 0;
    std::string file;             // capture, frames
    std::uint32_t frame_count = 0; // frames
};

struct Scenario {
    std::vector<ScenarioStep> steps; // in time order
};

// Reads a timeline; on failure returns "FILE:LINE: what is wrong" and leaves out untouched.
std::string load_scenario(const std::string& path, Scenario& out);
// Schedules every step except the captures on the current console.
void schedule_scenario(const Scenario& scenario);
// Button mask for a chord such as "CROSS+R"; false for an unknown button name.
bool parse_buttons(const std::string& chord, std::uint32_t& buttons);
