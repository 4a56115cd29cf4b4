// The test wallpaper: a fixed pattern that the loader draws on the console and that the PC
// writes as a PNG for the simulator, so both sides start from the very same pixels.
#pragma once

#include <cstdint>

namespace wallpaper {

inline constexpr int width = 480; // the visible screen
inline constexpr int height = 272;

// Colours vary along both axes and by tile so that every overlay pixel blends over a different
// background; integer shifts only, so the console computes it exactly as the PC does.
constexpr std::uint32_t pixel(int x, int y) {
    std::uint32_t red = static_cast<std::uint32_t>(x >> 1) & 0xFF;
    std::uint32_t green = static_cast<std::uint32_t>((y * 15) >> 4) & 0xFF;
    std::uint32_t blue = static_cast<std::uint32_t>(((x + y) >> 2) ^ 0x40) & 0xFF;
    if (((x >> 4) ^ (y >> 4)) & 1) { // checker of 16-pixel tiles, half as bright
        red >>= 1;
        green >>= 1;
        blue >>= 1;
    }
    return 0xFF000000u | blue << 16 | green << 8 | red;
}

static_assert(pixel(0, 0) == 0xFF400000u);
static_assert(pixel(16, 0) == 0xFF220004u); // a dark tile

} // namespace wallpaper
