// The settings keys' meanings, and their values in the checker's model of the settings.
#include "tools/companion/checker/settings_keys.h"

#include <vector>

#include "tools/companion/i18n/words.h"

namespace checker {

namespace {

// By the table's row; the page shows them in the reader's language (looked up with tr()).
constexpr const char* meanings[setting_key_count] = {
    N_("text colour 1, the one at start-up: the frame, the weekday and the message"), // TEXT_COLOR1
    N_("text colour 2, the first that □ + R steps to"),                               // TEXT_COLOR2
    N_("text colour 3, the next with □ + R"),                                         // TEXT_COLOR3
    N_("text colour 4, the next with □ + R"),                                         // TEXT_COLOR4
    N_("text colour 5, the last with □ + R before colour 1 again"),                   // TEXT_COLOR5
    N_("background box colour 1, the one at start-up (✕ + L turns the box on and off)"),
    N_("background box colour 2, the first that □ + L steps to while the box is on"),
    N_("background box colour 3, the next with □ + L"),
    N_("background box colour 4, the next with □ + L"),
    N_("background box colour 5, the last with □ + L before colour 1 again"), // BACK_COLOR5
    N_("how slowly a message fades in: about this many ticks of 102.4 ms"),   // FADEIN_SPEED
    N_("how slowly a message fades out: about this many ticks of 102.4 ms"),  // FADEOUT_SPEED
    N_("pixel rows to move the overlay down from the top of the screen (R with the stick moves it "
       "two rows at a time)"), // OFFSET
};

} // namespace

const char* setting_meaning(const SettingKey& key) {
    return meanings[key_number(key)];
}

std::uint32_t setting_value(const SettingsModel& settings, const SettingKey& key) {
    switch (key.field) {
    case SettingField::text_palette:
        return settings.text_palette[key.index];
    case SettingField::back_palette:
        return settings.back_palette[key.index];
    case SettingField::fade_in_speed:
        return settings.fade_in_speed;
    case SettingField::fade_out_speed:
        return settings.fade_out_speed;
    case SettingField::y_offset:
        return settings.y_offset / offset_row_bytes;
    }
    return 0;
}

std::string key_list() {
    // Rows of one palette in a run read "first to last".
    std::vector<std::string> parts;
    for (int i = 0; i < setting_key_count;) {
        int last = i;
        while (last + 1 < setting_key_count && is_color(setting_keys[i]) &&
               setting_keys[last + 1].field == setting_keys[i].field) {
            ++last;
        }
        parts.push_back(last == i
                            ? std::string(setting_keys[i].name)
                            : std::string(setting_keys[i].name) + " to " + setting_keys[last].name);
        i = last + 1;
    }
    std::string out;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        out += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
    }
    return out;
}

} // namespace checker
