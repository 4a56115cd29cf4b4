// The home menu's frame under the overlay, from a --background choice.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// "wallpaper" (the simulator's own: frame left empty), "#RRGGBB" (one colour), or the path of
// a PNG picture, laid at the top left and cut to the screen (black where it does not reach).
// Returns an empty string on success, otherwise what is wrong.
std::string menu_frame_for(const std::string& choice, int buffer_width,
                           std::vector<std::uint32_t>& frame);
