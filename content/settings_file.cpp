// The settings file: key=value lines for the two palettes, the fade speeds and the vertical offset.
#include "content/settings_file.h"

#include <cstring>

#include "content/line_reader.h"
#include "content/parse_unsigned.h"
#include "runtime/overlay_state.h"

namespace {

// Entry n - 1 of each palette is set by the key with number n.
constexpr const char* text_colour_keys[palette_size] = {
    "TEXT_COLOR1=", "TEXT_COLOR2=", "TEXT_COLOR3=", "TEXT_COLOR4=", "TEXT_COLOR5=",
};
constexpr const char* back_colour_keys[palette_size] = {
    "BACK_COLOR1=", "BACK_COLOR2=", "BACK_COLOR3=", "BACK_COLOR4=", "BACK_COLOR5=",
};

constexpr std::uint8_t default_fade_speed = 15;
constexpr std::uint8_t max_fade_speed = 30;

// OFFSET counts rows; y_offset counts their bytes, a shift left by this many bits.
constexpr int line_bytes_shift = 11;
static_assert((1u << line_bytes_shift) == framebuffer_line_bytes);
constexpr std::uint32_t max_offset_rows = 209;
constexpr std::uint32_t max_offset_bytes = max_offset_rows << line_bytes_shift;

// The value behind the key, or null when the line does not begin with the key or has no value.
const char* value_after(const char* line, const char* key) {
    std::size_t key_length = std::strlen(key);
    if (std::strncmp(line, key, key_length) != 0 || line[key_length] == '\0') {
        return nullptr;
    }
    return line + key_length;
}

void keep_speed_in_range(std::atomic<std::uint8_t>& speed) {
    std::uint8_t value = speed.load(relaxed);
    if (value == 0 || value > max_fade_speed) {
        speed.store(default_fade_speed, relaxed);
    }
}

} // namespace

void load_settings() {
    read_text_file("/dayplate/dayplate.ini", FileBuffer::partition_block, apply_setting_line);
}

// The steps run in this order on every line; the range checks too, whatever the key.
void apply_setting_line(char* line) {
    for (int i = 0; i < palette_size; ++i) {
        if (const char* value = value_after(line, text_colour_keys[i])) {
            overlay.text_palette[i].store(parse_unsigned(value, 16), relaxed);
        }
    }
    for (int i = 0; i < palette_size; ++i) {
        if (const char* value = value_after(line, back_colour_keys[i])) {
            overlay.back_palette[i].store(parse_unsigned(value, 16), relaxed);
        }
    }
    if (const char* value = value_after(line, "FADEIN_SPEED=")) {
        overlay.fade_in_speed.store(static_cast<std::uint8_t>(parse_unsigned(value, 10)), relaxed);
    }
    keep_speed_in_range(overlay.fade_in_speed);
    if (const char* value = value_after(line, "FADEOUT_SPEED=")) {
        overlay.fade_out_speed.store(static_cast<std::uint8_t>(parse_unsigned(value, 10)), relaxed);
    }
    keep_speed_in_range(overlay.fade_out_speed);
    if (const char* value = value_after(line, "OFFSET=")) {
        std::uint32_t bytes = parse_unsigned(value, 10) << line_bytes_shift;
        overlay.y_offset.store(bytes > max_offset_bytes ? 0 : bytes, relaxed);
    }
}
