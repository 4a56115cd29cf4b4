// The settings file's keys: one row each, in the order the loader tests them on every line. The
// plugin's loader runs over this table, and the companion takes every key, range and fallback it
// names from it, so a new key is a row here and its field's use.
#pragma once

#include <cstdint>

#include "runtime/overlay_state.h"

enum class SettingKind : std::uint8_t {
    color,      // hexadecimal AABBGGRR; every 32-bit value is kept
    fade_speed, // decimal; the low 8 bits are stored, then kept only within min..max
    offset,     // decimal rows; stored as their bytes, kept only up to max rows
};

enum class SettingField : std::uint8_t {
    text_palette,
    back_palette,
    fade_in_speed,
    fade_out_speed,
    y_offset,
};

struct SettingKey {
    const char* name; // as written before the '=', upper case
    SettingKind kind;
    SettingField field;
    std::uint8_t index; // palette entry, for the colours
    // The values kept as written, and the one put in place of any other (the colours keep
    // every value of 32 bits).
    std::uint32_t min;
    std::uint32_t max;
    std::uint32_t fallback;
};

// OFFSET counts rows of the displayed buffer; y_offset counts their bytes.
inline constexpr std::uint32_t offset_row_bytes = framebuffer_line_bytes;

// clang-format off
namespace setting_rows {
using enum SettingKind;
using enum SettingField;
inline constexpr std::uint32_t any = 0xFFFFFFFFu;
inline constexpr std::uint32_t fade_min = 1;  // a fade speed is a divisor: never 0
inline constexpr std::uint32_t fade_max = 30; // about 3 s a fade
inline constexpr std::uint32_t fade_fallback = 15;
// The overlay's lowest position; the pad may still move it two rows further.
inline constexpr std::uint32_t offset_max = 209;

inline constexpr SettingKey table[] = {
    // name           kind        field           entry  min       max         fallback
    {"TEXT_COLOR1",   color,      text_palette,   0,     0,        any,        0},
    {"TEXT_COLOR2",   color,      text_palette,   1,     0,        any,        0},
    {"TEXT_COLOR3",   color,      text_palette,   2,     0,        any,        0},
    {"TEXT_COLOR4",   color,      text_palette,   3,     0,        any,        0},
    {"TEXT_COLOR5",   color,      text_palette,   4,     0,        any,        0},
    {"BACK_COLOR1",   color,      back_palette,   0,     0,        any,        0},
    {"BACK_COLOR2",   color,      back_palette,   1,     0,        any,        0},
    {"BACK_COLOR3",   color,      back_palette,   2,     0,        any,        0},
    {"BACK_COLOR4",   color,      back_palette,   3,     0,        any,        0},
    {"BACK_COLOR5",   color,      back_palette,   4,     0,        any,        0},
    {"FADEIN_SPEED",  fade_speed, fade_in_speed,  0,     fade_min, fade_max,   fade_fallback},
    {"FADEOUT_SPEED", fade_speed, fade_out_speed, 0,     fade_min, fade_max,   fade_fallback},
    {"OFFSET",        offset,     y_offset,       0,     0,        offset_max, 0},
};
} // namespace setting_rows

inline constexpr const auto& setting_keys = setting_rows::table;
// clang-format on

inline constexpr int setting_key_count = sizeof setting_keys / sizeof setting_keys[0];

// The row of the field (for a palette, its first entry's).
constexpr const SettingKey& setting_of(SettingField field) {
    int i = 0;
    while (i < setting_key_count - 1 && setting_keys[i].field != field) {
        ++i;
    }
    return setting_keys[i];
}

// The largest offset the settings keep, in rows and in y_offset's bytes.
inline constexpr std::uint32_t max_offset_rows = setting_of(SettingField::y_offset).max;
inline constexpr std::uint32_t max_offset_bytes = max_offset_rows * offset_row_bytes;

namespace setting_checks {
constexpr bool palettes_complete(SettingField field) {
    int entries = 0;
    for (const SettingKey& key : setting_keys) {
        entries += key.field == field && key.index == entries ? 1 : 0;
    }
    return entries == palette_size;
}
// With its '=', a key is the beginning of another only when the two are the same.
constexpr bool names_distinct() {
    for (const SettingKey& a : setting_keys) {
        for (const SettingKey& b : setting_keys) {
            int i = 0;
            while (a.name[i] != '\0' && a.name[i] == b.name[i]) {
                ++i;
            }
            if (&a != &b && a.name[i] == b.name[i]) {
                return false;
            }
        }
    }
    return true;
}
} // namespace setting_checks

static_assert(setting_checks::palettes_complete(SettingField::text_palette));
static_assert(setting_checks::palettes_complete(SettingField::back_palette));
static_assert(setting_checks::names_distinct(), "a line would match two keys");
static_assert(max_offset_bytes / offset_row_bytes == max_offset_rows, "y_offset holds every row");
