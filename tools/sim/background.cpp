// The home menu's frame under the overlay.
#include "tools/sim/background.h"

#include "platform/host/sim_console.h"
#include "tools/sim/screen_image.h"
#include "tools/sim/text_values.h"

std::string menu_frame_for(const std::string& choice, int buffer_width,
                           std::vector<std::uint32_t>& frame) {
    const std::size_t pixels = static_cast<std::size_t>(buffer_width) * sim::screen_lines;
    if (choice == "wallpaper") {
        frame.clear();
        return {};
    }
    if (std::uint32_t colour = 0; parse_rgb(choice, colour)) {
        frame.assign(pixels, colour);
        return {};
    }
    Image picture;
    if (std::string error = read_png(choice, picture); !error.empty())
        return error + " (a background is \"wallpaper\", #RRGGBB or a PNG file)";
    frame.assign(pixels, 0xFF000000u);
    for (int y = 0; y < picture.height && y < sim::screen_lines; ++y)
        for (int x = 0; x < picture.width && x < buffer_width; ++x) {
            const std::uint8_t* p =
                &picture.rgba[(static_cast<std::size_t>(y) * picture.width + x) * 4];
            frame[static_cast<std::size_t>(y) * buffer_width + x] =
                0xFF000000u | p[0] | p[1] << 8 | p[2] << 16;
        }
    return {};
}
