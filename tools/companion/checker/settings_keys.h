// The settings file's keys as the companion presents them: the plugin's own table of keys
// (content/settings_keys.h) with what each one sets in words for a person choosing the value.
// The checker reads its keys and ranges from that table, and the web page's settings form is
// laid out from it.
#pragma once

#include <cstdint>
#include <string>

#include "content/settings_keys.h"
#include "tools/companion/checker/stick_model.h"

namespace checker {

inline bool is_color(const SettingKey& key) {
    return key.kind == SettingKind::color;
}

// The key's row in the table, 0 to setting_key_count - 1.
inline int key_number(const SettingKey& key) {
    return static_cast<int>(&key - setting_keys);
}

// One line for a person choosing the value.
const char* setting_meaning(const SettingKey& key);

// The value the key stands at in the settings: a colour as AABBGGRR, a speed, or the offset in
// rows.
std::uint32_t setting_value(const SettingsModel& settings, const SettingKey& key);

// The keys as a sentence lists them: "TEXT_COLOR1 to TEXT_COLOR5, …, FADEOUT_SPEED and OFFSET".
std::string key_list();

} // namespace checker
