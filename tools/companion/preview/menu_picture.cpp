// A picture laid out as the home menu's frame.
#include "tools/companion/preview/menu_picture.h"

#include <cstddef>

#include "platform/host/sim_console.h"

void lay_picture(const std::uint8_t* rgba, int width, int height, int buffer_width,
                 std::vector<std::uint32_t>& frame) {
    frame.assign(static_cast<std::size_t>(buffer_width) * sim::screen_lines, 0xFF000000u);
    for (int y = 0; y < height && y < sim::screen_lines; ++y)
        for (int x = 0; x < width && x < buffer_width; ++x) {
            const std::uint8_t* p = &rgba[(static_cast<std::size_t>(y) * width + x) * 4];
            // Over the black beneath: each channel times the alpha, rounded (no ties: 255 is odd).
            auto over_black = [a = p[3]](std::uint32_t c) { return (c * a + 127) / 255; };
            frame[static_cast<std::size_t>(y) * buffer_width + x] =
                0xFF000000u | over_black(p[0]) | over_black(p[1]) << 8 | over_black(p[2]) << 16;
        }
}
