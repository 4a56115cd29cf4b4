// The settings file's keys as the companion presents them: what each one sets, the values the
// plugin accepts and what it puts in place of one outside them. The checker reads its keys and
// ranges from this table, and the web page's settings form is laid out from it.
#pragma once

#include <cstdint>

#include "tools/companion/checker/stick_model.h"

namespace checker {

enum class SettingKind { text_colour, back_colour, fade_in, fade_out, offset };

struct SettingKey {
    const char* name;    // as written before the '=', upper case
    SettingKind kind;
    int index;           // palette entry, for the colours
    const char* meaning; // one line for a person choosing the value
    // Decimal keys: the values kept as written, and the one the plugin takes instead of any
    // other. Colours take every value of 32 bits.
    std::uint32_t min;
    std::uint32_t max;
    std::uint32_t fallback;
};

inline constexpr int settings_key_count = 2 * palette_size + 3;

extern const SettingKey settings_keys[settings_key_count];

inline constexpr std::uint32_t min_fade_speed = 1;
inline constexpr std::uint32_t max_fade_speed = 30;
inline constexpr std::uint32_t default_fade_speed = 15;
// OFFSET counts rows of the displayed buffer; y_offset holds their bytes.
inline constexpr std::uint32_t max_offset_rows = 209;
inline constexpr std::uint32_t offset_row_bytes = framebuffer_line_bytes;

inline bool is_colour(const SettingKey& key) {
    return key.kind == SettingKind::text_colour || key.kind == SettingKind::back_colour;
}

// The value the key stands at in the settings: a colour as AABBGGRR, a speed, or the offset in
// rows.
std::uint32_t setting_value(const SettingsModel& settings, const SettingKey& key);

} // namespace checker
