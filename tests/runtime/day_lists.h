// The message list as texts, and the list a fresh load gives for a date: what the scenario
// tests hold the running plugin's list against.
#pragma once

#include <cstring>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "content/day_messages.h"
#include "content/message_list.h"
#include "platform/host/sim_console.h"
#include "runtime/overlay_state.h"
#include "tools/companion/preview/plugin_boot.h"

using Texts = std::vector<std::string>;
using Date = std::tuple<int, int, int>; // year, month, day

inline Texts list_texts() {
    Texts texts;
    if (overlay.messages.text[0] == '\0')
        return texts;
    for (const MessageNode* node = &overlay.messages; node != nullptr; node = node->next)
        texts.emplace_back(node->text);
    return texts;
}

inline Date shown_date() {
    return {overlay.shown_year.load(relaxed), overlay.shown_month.load(relaxed),
            overlay.shown_day.load(relaxed)};
}

// The lists of the given dates, each loaded on a console of its own with the clock at noon.
// The console and the plugin state are left reset.
inline std::map<Date, Texts> fresh_lists(sim::Config config, const std::vector<Date>& dates) {
    std::map<Date, Texts> lists;
    for (const auto& [year, month, day] : dates) {
        config.start_time = ScePspDateTime{static_cast<std::uint16_t>(year),
                                           static_cast<std::uint16_t>(month),
                                           static_cast<std::uint16_t>(day),
                                           12,
                                           0,
                                           0,
                                           0};
        sim::reset(config);
        reset_plugin_state();
        std::strcpy(overlay.base_dir, "ms0:/seplugins"); // as the module entry leaves it
        load_day_messages();
        lists[{year, month, day}] = list_texts();
        clear_messages(&overlay.messages);
    }
    sim::reset(config);
    reset_plugin_state();
    return lists;
}

// The messages that are left when some were lost: got keeps the order of full.
inline bool is_part_of(const Texts& got, const Texts& full) {
    std::size_t at = 0;
    for (const std::string& text : got) {
        while (at < full.size() && full[at] != text)
            ++at;
        if (at == full.size())
            return false;
        ++at;
    }
    return true;
}
