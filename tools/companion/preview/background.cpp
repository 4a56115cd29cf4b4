// The home menu's frame under the overlay.
#include "tools/companion/preview/background.h"

#include "platform/host/sim_console.h"
#include "tools/companion/i18n/words.h"
#include "tools/companion/preview/menu_picture.h"
#include "tools/companion/preview/screen_image.h"
#include "tools/companion/preview/text_values.h"

std::string menu_frame_for(const std::string& choice, int buffer_width,
                           std::vector<std::uint32_t>& frame) {
    if (choice == "wallpaper") {
        frame.clear();
        return {};
    }
    if (std::uint32_t color = 0; parse_rgb(choice, color)) {
        frame.assign(static_cast<std::size_t>(buffer_width) * sim::screen_lines, color);
        return {};
    }
    Image picture;
    if (std::string error = read_png(choice, picture); !error.empty())
        return i18n::tr("{1} (a background is \"wallpaper\", #RRGGBB or a PNG file)", {error});
    lay_picture(picture.rgba.data(), picture.width, picture.height, buffer_width, frame);
    return {};
}
