// The pad: the buttons and stick position the scenario set, sampled without waiting.
#include "platform/ctrl.h"

#include <cstring>

#include "platform/host/console_state.h"

namespace {
constexpr int max_samples = 64; // the console's sample ring holds this many
}

extern "C" int sceCtrlSetSamplingCycle(int cycle) {
    (void)cycle; // every peek reads the current state, whatever the cycle
    return 0;
}

extern "C" int sceCtrlSetSamplingMode(int mode) {
    (void)mode; // the stick is always reported
    return 0;
}

extern "C" int sceCtrlPeekBufferPositive(SceCtrlData* pad, int count) {
    using namespace sim::detail;
    if (pad == nullptr || count < 1)
        return error(error_illegal_argument);
    Console& c = console();
    int filled = count < max_samples ? count : max_samples;
    for (int i = 0; i < filled; ++i) {
        std::memset(&pad[i], 0, sizeof pad[i]);
        pad[i].time_stamp = static_cast<std::uint32_t>(c.now_us);
        pad[i].buttons = c.pad_buttons;
        pad[i].stick_x = c.pad_x;
        pad[i].stick_y = c.pad_y;
    }
    return filled;
}

namespace sim {

void set_pad(std::uint32_t buttons, std::uint8_t stick_x, std::uint8_t stick_y) {
    detail::Console& c = detail::console();
    c.pad_buttons = buttons;
    c.pad_x = stick_x;
    c.pad_y = stick_y;
}

} // namespace sim
