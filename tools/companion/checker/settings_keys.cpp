// The settings keys, their meanings and ranges.
#include "tools/companion/checker/settings_keys.h"

namespace checker {

namespace {
constexpr std::uint32_t any = 0xFFFFFFFFu;
} // namespace

const SettingKey settings_keys[settings_key_count] = {
    {"TEXT_COLOR1", SettingKind::text_colour, 0,
     "text colour 1, the one at start-up: the frame, the weekday and the message", 0, any, 0},
    {"TEXT_COLOR2", SettingKind::text_colour, 1, "text colour 2, the first that □ + R steps to",
     0, any, 0},
    {"TEXT_COLOR3", SettingKind::text_colour, 2, "text colour 3, the next with □ + R", 0, any, 0},
    {"TEXT_COLOR4", SettingKind::text_colour, 3, "text colour 4, the next with □ + R", 0, any, 0},
    {"TEXT_COLOR5", SettingKind::text_colour, 4,
     "text colour 5, the last with □ + R before colour 1 again", 0, any, 0},
    {"BACK_COLOR1", SettingKind::back_colour, 0,
     "background box colour 1, the one at start-up (✕ + L turns the box on and off)", 0, any,
     0},
    {"BACK_COLOR2", SettingKind::back_colour, 1,
     "background box colour 2, the first that □ + L steps to while the box is on", 0, any, 0},
    {"BACK_COLOR3", SettingKind::back_colour, 2, "background box colour 3, the next with □ + L",
     0, any, 0},
    {"BACK_COLOR4", SettingKind::back_colour, 3, "background box colour 4, the next with □ + L",
     0, any, 0},
    {"BACK_COLOR5", SettingKind::back_colour, 4,
     "background box colour 5, the last with □ + L before colour 1 again", 0, any, 0},
    {"FADEIN_SPEED", SettingKind::fade_in, 0,
     "how slowly a message fades in: about this many ticks of 102.4 ms", min_fade_speed,
     max_fade_speed, default_fade_speed},
    {"FADEOUT_SPEED", SettingKind::fade_out, 0,
     "how slowly a message fades out: about this many ticks of 102.4 ms", min_fade_speed,
     max_fade_speed, default_fade_speed},
    {"OFFSET", SettingKind::offset, 0,
     "pixel rows to move the overlay down from the top of the screen (R with the stick moves it "
     "two rows at a time)",
     0, max_offset_rows, 0},
};

std::uint32_t setting_value(const SettingsModel& settings, const SettingKey& key) {
    switch (key.kind) {
    case SettingKind::text_colour:
        return settings.text_palette[key.index];
    case SettingKind::back_colour:
        return settings.back_palette[key.index];
    case SettingKind::fade_in:
        return settings.fade_in_speed;
    case SettingKind::fade_out:
        return settings.fade_out_speed;
    case SettingKind::offset:
        return settings.y_offset / offset_row_bytes;
    }
    return 0;
}

} // namespace checker
