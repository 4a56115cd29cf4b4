// A picture as the home menu's frame: the simulator program's PNG backgrounds and the web page's
// dropped pictures are laid out the same way.
#pragma once

#include <cstdint>
#include <vector>

// RGBA bytes (width x height, rows top down, not premultiplied) laid at the top left of a
// buffer_width x screen_lines frame, cut to it, over black: black where the picture does not
// reach, and a pixel with transparency blended over black by its alpha. The frame is opaque.
void lay_picture(const std::uint8_t* rgba, int width, int height, int buffer_width,
                 std::vector<std::uint32_t>& frame);
