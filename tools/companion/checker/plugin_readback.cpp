// Running the loaders on a fresh simulated console and reading back what they left.
#include "tools/companion/checker/plugin_readback.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "content/message_list.h"
#include "content/settings_file.h"
#include "platform/host/sim_console.h"
#include "render/font/day_glyphs.h"
#include "render/frame_composer.h"
#include "runtime/overlay_state.h"

namespace checker {

namespace {

ScePspDateTime noon_of(const Date& date) {
    return {static_cast<std::uint16_t>(date.year),
            static_cast<std::uint16_t>(date.month),
            static_cast<std::uint16_t>(date.day),
            12,
            0,
            0,
            0};
}

// The state record as the module loader gives it, with base_dir set as the module entry sets it.
// A list that an earlier console left lived in its partition, which the reset took back.
void fresh_state(const std::string& plugin_folder) {
    std::destroy_at(&overlay);
    std::construct_at(&overlay);
    std::snprintf(overlay.base_dir, sizeof overlay.base_dir, "ms0:/%s", plugin_folder.c_str());
}

// A fresh console on the stick with its clock at noon of the date, and a fresh state record.
void start_console(const std::string& stick, const std::string& plugin_folder, const Date& date,
                   std::uint32_t free_bytes = sim::home_menu_free_user_bytes,
                   const std::map<std::string, std::string>* files = nullptr) {
    sim::Config config;
    config.partition_bytes = free_bytes;
    config.memory_stick = stick;
    if (files)
        config.stick_files = *files;
    config.start_time = noon_of(date);
    // The loaders never look at the screen: a blank menu frame spares drawing the wallpaper.
    static const std::vector<std::uint32_t> blank_menu(
        static_cast<std::size_t>(config.buffer_width) * sim::screen_lines, 0);
    config.menu_frame = blank_menu;
    sim::reset(config);
    // The kanji edition's glyph block of the last console's day went with that console.
    forget_edition_blocks();
    fresh_state(plugin_folder);
}

} // namespace

namespace {

std::vector<std::vector<std::string>> messages_on(const std::string& stick,
                                                  const std::map<std::string, std::string>* files,
                                                  const std::string& plugin_folder,
                                                  const std::vector<Date>& dates,
                                                  std::uint32_t free_bytes) {
    std::vector<std::vector<std::string>> lists;
    for (const Date& date : dates) {
        if (lists.empty()) {
            start_console(stick, plugin_folder, date, free_bytes, files);
        } else {
            sim::set_clock(noon_of(date));
            fresh_state(plugin_folder);
        }
        reload_day_messages();
        std::vector<std::string>& messages = lists.emplace_back();
        const int count = overlay.message_count.load(relaxed);
        for (int n = 1; n <= count; ++n) {
            messages.emplace_back(message_at(&overlay.messages, n)->text);
        }
        clear_messages(&overlay.messages);
    }
    return lists;
}

} // namespace

std::vector<std::vector<std::string>> plugin_messages_on(const std::string& stick,
                                                         const std::string& plugin_folder,
                                                         const std::vector<Date>& dates,
                                                         std::uint32_t free_bytes) {
    return messages_on(stick, nullptr, plugin_folder, dates, free_bytes);
}

std::vector<std::vector<std::string>>
plugin_messages_in(const std::map<std::string, std::string>& files, const std::string& plugin_folder,
                   const std::vector<Date>& dates) {
    return messages_on("", &files, plugin_folder, dates, sim::home_menu_free_user_bytes);
}

SettingsModel plugin_settings(const std::string& stick, const std::string& plugin_folder,
                              std::uint32_t free_bytes) {
    start_console(stick, plugin_folder, Date{}, free_bytes);
    load_settings();
    SettingsModel settings;
    for (int i = 0; i < palette_size; ++i) {
        settings.text_palette[i] = overlay.text_palette[i].load(relaxed);
        settings.back_palette[i] = overlay.back_palette[i].load(relaxed);
    }
    settings.fade_in_speed = overlay.fade_in_speed.load(relaxed);
    settings.fade_out_speed = overlay.fade_out_speed.load(relaxed);
    settings.y_offset = overlay.y_offset.load(relaxed);
    return settings;
}

} // namespace checker
