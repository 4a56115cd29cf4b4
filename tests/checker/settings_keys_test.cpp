// The settings keys' table that a settings form is laid out from: each number key's range and
// fallback are what the plugin's own loader keeps and puts instead, and each key's line is the
// one that wins.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "tests/checker/differential.h"
#include "tests/temp_folder.h"
#include "tools/companion/checker/check_stick.h"
#include "tools/companion/checker/plugin_readback.h"
#include "tools/companion/checker/settings_check.h"

namespace {


// What the plugin's loader ends up with for the key after a settings file of the one line.
std::uint32_t plugin_value(const SettingKey& key, const std::string& line) {
    TempFolder stick("settings-keys");
    differential::write_stick(stick.path(), {line, {}, {}});
    return checker::setting_value(
        checker::plugin_settings(stick.path().string(), checker::default_plugin_folder), key);
}

TEST(SettingsKeys, NumberRangesAndFallbacksAreThePlugins) {
    for (const SettingKey& key : setting_keys) {
        if (checker::is_color(key)) {
            continue;
        }
        const std::string name = std::string(key.name) + " = ";
        EXPECT_EQ(plugin_value(key, name + std::to_string(key.min)), key.min) << key.name;
        EXPECT_EQ(plugin_value(key, name + std::to_string(key.max)), key.max) << key.name;
        EXPECT_EQ(plugin_value(key, name + std::to_string(key.max + 1)), key.fallback)
            << key.name;
        if (key.min > 0) {
            EXPECT_EQ(plugin_value(key, name + std::to_string(key.min - 1)), key.fallback)
                << key.name;
        }
    }
}

TEST(SettingsKeys, EveryKeySetsWhatItsTableEntrySays) {
    // A distinct value per key, each inside its range.
    std::string file;
    std::vector<std::uint32_t> written;
    for (const SettingKey& key : setting_keys) {
        const std::uint32_t n = static_cast<std::uint32_t>(written.size());
        const std::uint32_t value = checker::is_color(key)
                                        ? 0x80102030u + n
                                        : key.min + 1 + n % (key.max - key.min);
        char line[64];
        std::snprintf(line, sizeof line, checker::is_color(key) ? "%s=%08x\n" : "%s=%u\n",
                      key.name, value);
        file += line;
        written.push_back(value);
    }
    TempFolder stick("settings-keys");
    differential::write_stick(stick.path(), {file, {}, {}});
    const checker::SettingsModel plugin =
        checker::plugin_settings(stick.path().string(), checker::default_plugin_folder);
    for (int i = 0; i < setting_key_count; ++i) {
        EXPECT_EQ(checker::setting_value(plugin, setting_keys[i]), written[i])
            << setting_keys[i].name;
    }
}

TEST(SettingsKeys, DefaultsAreThePluginsWithoutAFile) {
    TempFolder stick("settings-keys");
    differential::write_stick(stick.path(), {});
    const checker::SettingsModel plugin =
        checker::plugin_settings(stick.path().string(), checker::default_plugin_folder);
    const checker::SettingsModel defaults;
    for (const SettingKey& key : setting_keys) {
        EXPECT_EQ(checker::setting_value(defaults, key), checker::setting_value(plugin, key))
            << key.name;
    }
}

int line_of(const checker::SettingsReading& reading, const char* name) {
    for (int i = 0; i < setting_key_count; ++i) {
        if (std::string(setting_keys[i].name) == name) {
            return reading.lines[i];
        }
    }
    return -1;
}

TEST(SettingsKeys, EachKeysLineIsTheOneThatWins) {
    checker::DataFile file;
    file.path = "dayplate.ini";
    file.present = file.readable = true;
    file.bytes = "\xEF\xBB\xBFOFFSET = 4\r\n"  // 1: the byte-order mark hides the key
                 "#TEXT_COLOR1 = ccffffff\r\n" // 2: a comment
                 "FADEIN_SPEED = 10\r\n"       // 3: set here, then again below
                 "text_color2 = cc0000ff\r\n"  // 4: lower case matches nothing
                 "FADEIN_SPEED = 12\r\n"       // 5: the last one wins
                 "FADEOUT_SPEED =\n"           // 6: no value: changes nothing
                 "  BACK_COLOR3 = 9a 00 3f 00\r\n"; // 7: blanks anywhere
    const checker::SettingsReading reading = checker::read_settings(file);
    const struct {
        const char* key;
        int line;
    } cases[] = {{"OFFSET", 0},       {"TEXT_COLOR1", 0},   {"FADEIN_SPEED", 5},
                 {"TEXT_COLOR2", 0},  {"FADEOUT_SPEED", 0}, {"BACK_COLOR3", 7}};
    for (const auto& c : cases) {
        EXPECT_EQ(line_of(reading, c.key), c.line) << c.key;
    }
    EXPECT_EQ(reading.settings.fade_in_speed, 12);
    EXPECT_EQ(reading.settings.back_palette[2], 0x9A003F00u);
    EXPECT_EQ(reading.settings.y_offset, 0u);
}

// The settings table of the file-format page, as the user reads it: each key's row in the
// plugin's order, with the values it keeps, what it becomes otherwise, and its default.
TEST(SettingsKeys, TheFileFormatPageListsTheTablesKeys) {
    std::ifstream page(std::string(DAYPLATE_SOURCE_DIR) + "/docs/user/file-formats.md");
    ASSERT_TRUE(page) << "docs/user/file-formats.md";
    struct Row {
        std::string name, kept, otherwise, initial;
    };
    std::vector<Row> rows;
    for (std::string line; std::getline(page, line);) {
        if (line.rfind("| `", 0) != 0) {
            continue;
        }
        std::vector<std::string> cells;
        std::stringstream cut(line.substr(1));
        for (std::string cell; std::getline(cut, cell, '|');) {
            const auto first = cell.find_first_not_of(' ');
            const auto last = cell.find_last_not_of(' ');
            cells.push_back(first == std::string::npos ? "" : cell.substr(first, last - first + 1));
        }
        ASSERT_EQ(cells.size(), 6u) << line;
        rows.push_back({cells[0].substr(1, cells[0].size() - 2), cells[3], cells[4], cells[5]});
    }
    ASSERT_EQ(rows.size(), static_cast<std::size_t>(setting_key_count));
    const checker::SettingsModel defaults;
    for (int i = 0; i < setting_key_count; ++i) {
        const SettingKey& key = setting_keys[i];
        const Row& row = rows[static_cast<std::size_t>(i)];
        EXPECT_EQ(row.name, key.name);
        const std::uint32_t initial = checker::setting_value(defaults, key);
        if (checker::is_color(key)) {
            char hex[16];
            std::snprintf(hex, sizeof hex, "%08X", initial);
            EXPECT_EQ(row.kept, "every value") << key.name;
            EXPECT_EQ(row.otherwise, "") << key.name;
            EXPECT_EQ(row.initial, hex) << key.name;
        } else {
            EXPECT_EQ(row.kept, std::to_string(key.min) + " to " + std::to_string(key.max))
                << key.name;
            EXPECT_EQ(row.otherwise, std::to_string(key.fallback)) << key.name;
            EXPECT_EQ(row.initial, std::to_string(initial)) << key.name;
        }
    }
}

} // namespace
