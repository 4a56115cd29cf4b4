// Pad services (library sceCtrl), declared as the plugin calls them.
#pragma once

#include "platform/types.h"

// One pad sample: 16 bytes, as the console lays it out.
struct SceCtrlData {
    std::uint32_t time_stamp;
    std::uint32_t buttons; // bit set = button held
    std::uint8_t stick_x;  // 0 = left, 255 = right, about 128 at rest
    std::uint8_t stick_y;  // 0 = up, 255 = down
    std::uint8_t reserved[6];
};
static_assert(sizeof(SceCtrlData) == 16);

extern "C" {
int sceCtrlSetSamplingCycle(int cycle);
int sceCtrlSetSamplingMode(int mode);
int sceCtrlPeekBufferPositive(SceCtrlData* pad, int count);
}
