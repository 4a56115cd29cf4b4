// The built-in home menu wallpaper: a soft blue-to-teal vertical gradient crossed by a few
// lighter wave bands. Integer arithmetic only, so every host draws the same pixels.
#include <algorithm>
#include <cstdlib>

#include "platform/host/console_state.h"

namespace sim::detail {
namespace {

struct Rgb {
    int r, g, b;
};

constexpr Rgb top_color{34, 78, 164};     // soft blue
constexpr Rgb bottom_color{30, 146, 150}; // teal

struct Wave {
    int centre_line; // line of the band's middle at rest
    int amplitude;   // lines up and down
    int period;      // pixels per wave
    int phase;       // of 1024 per turn
    int half_width;  // lines from the middle to the edge of the band
    int brightness;  // added at the band's middle, fading to 0 at its edge
};

constexpr Wave waves[] = {
    {150, 14, 620, 100, 18, 46}, // broad lower band
    {168, 10, 410, 700, 6, 60},  // thin bright line inside it
    {110, 8, 530, 350, 10, 28},  // faint upper band
};

// One turn is 1024 steps; the result runs from -1024 to 1024 (a parabola per half turn).
int wave_sine(int angle) {
    angle &= 1023;
    int half = angle & 511;
    int value = half * (512 - half) / 64;
    return angle < 512 ? value : -value;
}

int clamp_channel(int v) {
    return std::clamp(v, 0, 255);
}

} // namespace

std::vector<std::uint32_t> wallpaper(int width) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * screen_lines);
    constexpr int last_line = screen_lines - 1;
    for (int y = 0; y < screen_lines; ++y) {
        Rgb base{top_color.r + (bottom_color.r - top_color.r) * y / last_line,
                 top_color.g + (bottom_color.g - top_color.g) * y / last_line,
                 top_color.b + (bottom_color.b - top_color.b) * y / last_line};
        for (int x = 0; x < width; ++x) {
            int light = 0;
            for (const Wave& w : waves) {
                // In sixteenths of a line, so the bands' edges run smoothly.
                int centre = w.centre_line * 16 +
                             w.amplitude * 16 * wave_sine(x * 1024 / w.period + w.phase) / 1024;
                int distance = std::abs(y * 16 - centre);
                int half_width = w.half_width * 16;
                if (distance < half_width)
                    light += w.brightness * (half_width - distance) / half_width;
            }
            std::uint32_t r = clamp_channel(base.r + light);
            std::uint32_t g = clamp_channel(base.g + light);
            std::uint32_t b = clamp_channel(base.b + light);
            pixels[static_cast<std::size_t>(y) * width + x] = 0xff000000u | b << 16 | g << 8 | r;
        }
    }
    return pixels;
}

} // namespace sim::detail
