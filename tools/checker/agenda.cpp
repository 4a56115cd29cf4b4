// Running the loaders on the simulated console, one date at a time.
#include "tools/checker/agenda.h"

#include <cstring>

#include "content/countdown_file.h"
#include "content/message_list.h"
#include "content/month_file.h"
#include "platform/host/sim_console.h"
#include "runtime/overlay_state.h"

namespace checker {

namespace {

constexpr const char* weekday_words[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

std::string iso_date(const Date& d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buf;
}

} // namespace

std::vector<std::string> plugin_messages_on(const std::string& stick,
                                            const std::string& plugin_folder, const Date& date) {
    sim::Config config;
    config.memory_stick = stick;
    config.start_time = {static_cast<std::uint16_t>(date.year),
                         static_cast<std::uint16_t>(date.month),
                         static_cast<std::uint16_t>(date.day), 12, 0, 0, 0};
    sim::reset(config);
    // The list of an earlier console lived in that console's partition; start from nothing.
    std::memset(&overlay.messages, 0, sizeof overlay.messages);
    std::string base = "ms0:/" + plugin_folder;
    std::snprintf(overlay.base_dir, sizeof overlay.base_dir, "%s", base.c_str());

    // The reload on a change of date, in its order.
    load_month_file();
    load_countdown_file();
    std::vector<std::string> messages;
    const int count = count_messages(&overlay.messages);
    for (int n = 1; n <= count; ++n) {
        messages.emplace_back(message_at(&overlay.messages, n)->text);
    }
    clear_messages(&overlay.messages);
    return messages;
}

Date next_day(const Date& date) {
    Date next = date;
    if (++next.day > days_in(next.month, next.year)) {
        next.day = 1;
        if (++next.month > 12) {
            next.month = 1;
            ++next.year;
        }
    }
    return next;
}

int weekday_of(const Date& date) {
    // Zeller's congruence, shifted so that 0 is Sunday.
    int y = date.year;
    int m = date.month;
    if (m < 3) {
        m += 12;
        --y;
    }
    int h = (date.day + 13 * (m + 1) / 5 + y + y / 4 - y / 100 + y / 400) % 7;
    return (h + 6) % 7;
}

std::vector<AgendaDay> plugin_agenda(const std::string& stick, const std::string& plugin_folder,
                                     const Date& first, int days) {
    std::vector<AgendaDay> out;
    Date date = first;
    for (int i = 0; i < days; ++i) {
        out.push_back({date, plugin_messages_on(stick, plugin_folder, date)});
        date = next_day(date);
    }
    return out;
}

std::string format_agenda_day(const AgendaDay& day) {
    const int weekday = weekday_of(day.date);
    std::string out = iso_date(day.date) + " " + weekday_words[weekday] + " " +
                      weekday_names[weekday] + "\n";
    if (day.messages.empty()) {
        out += "  (no messages)\n";
    }
    for (const std::string& message : day.messages) {
        out += "  " + (message.empty() ? std::string("(empty message)") : message) + "\n";
    }
    return out;
}

} // namespace checker
