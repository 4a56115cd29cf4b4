// Shared by the frame-cost program's parts: the standing clock, the displayed buffer and the
// write call.
#pragma once

#include <cstdint>

#include "platform/rtc.h"

inline constexpr ScePspDateTime frame_cost_date{2025, 3, 7, 8, 30, 0, 0};
inline constexpr int frame_cost_weekday = 5; // a Friday

std::uint32_t* frame_cost_buffer();

// The file services called since the start: what a reload of the day's glyphs reads.
struct FrameCostFileCalls {
    int opens, seeks, reads;
};
FrameCostFileCalls frame_cost_file_calls();
// Writes count bytes to the descriptor (start.S).
extern "C" int frame_cost_write(int descriptor, const char* bytes, int count);
