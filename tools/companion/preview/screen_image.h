// Pictures of the simulated screen: the visible 480 x 272 area as RGBA, PNG files in and out,
// and the raw displayed buffer as the console holds it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/host/sim_console.h"

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba; // row after row, 4 bytes a pixel
};

// The visible 480 x 272 part of a 32-bit buffer, opaque (the display ignores the alpha byte),
// each pixel enlarged to zoom x zoom; lines says how many lines, for a buffer taller than the
// screen.
Image visible_part(const std::uint32_t* buffer, int buffer_width, int zoom = 1,
                    int lines = sim::screen_lines);
// The visible part of the displayed buffer.
Image visible_screen(int buffer_width = 512);

// Each returns an empty string on success, otherwise what went wrong.
std::string write_png(const std::string& path, const Image& image);
std::string read_png(const std::string& path, Image& image);
// Every word of the displayed buffer (buffer width x 272), little-endian.
std::string write_raw_buffer(const std::string& path, int buffer_width = 512);
