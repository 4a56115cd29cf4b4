// The agenda: the plugin's loaders run on the simulated console for each day, and the days printed.
#include "tools/companion/checker/agenda.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <set>

#include "platform/rtc.h"
#include "runtime/overlay_state.h"
#include "tools/companion/checker/check_stick.h"
#include "tools/companion/checker/file_form_check.h"
#include "tools/companion/checker/plugin_readback.h"
#include "tools/companion/checker/text_display.h"
#include "tools/companion/i18n/words.h"

namespace checker {

namespace {

constexpr const char* weekday_words[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

std::string iso_date(const Date& d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buf;
}

// A message as it stands, escaped; in double quotes where its ends would not show: empty, with
// a space at either end, or itself beginning with a double quote.
std::string shown_message(const std::string& message) {
    if (message.empty() || message.front() == ' ' || message.back() == ' ' ||
        message.front() == '"') {
        return in_quotes(message);
    }
    return printable(message);
}

} // namespace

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

std::vector<AgendaDay> plugin_agenda(const std::string& stick, const std::string& plugin_folder,
                                     const Date& first, int days, std::uint32_t free_bytes) {
    std::vector<Date> dates;
    for (Date date = first; static_cast<int>(dates.size()) < days; date = next_day(date)) {
        dates.push_back(date);
    }
    const std::vector<std::vector<std::string>> lists =
        plugin_messages_on(stick, plugin_folder, dates, free_bytes);
    std::vector<AgendaDay> out;
    for (std::size_t i = 0; i < dates.size(); ++i) {
        out.push_back({dates[i], lists[i]});
    }
    return out;
}

std::vector<Finding> agenda_file_findings(const std::filesystem::path& folder, const Date& first,
                                          int days) {
    std::set<std::string> read = {"dayplate.ini", "msg_cd.txt"};
    Date date = first;
    for (int i = 0; i < days; ++i, date = next_day(date)) {
        char name[16];
        std::snprintf(name, sizeof name, "msg%02d.txt", date.month);
        read.insert(name);
    }
    std::vector<Finding> out;
    for (Finding& finding : check_data_folder(folder).findings) {
        std::string name = std::filesystem::path(finding.file).filename().string();
        std::transform(name.begin(), name.end(), name.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if ((is_encoding_finding(finding) || is_unreadable_finding(finding)) &&
            read.count(name) != 0) {
            out.push_back(std::move(finding));
        }
    }
    return out;
}

int agenda_file_status(const std::vector<Finding>& findings) {
    return std::any_of(findings.begin(), findings.end(), is_unreadable_finding) ? 2 : 0;
}

std::string format_agenda_day(const AgendaDay& day) {
    // The weekday the plugin's frame shows on the date: the console's own day-of-week service.
    const int weekday = sceRtcGetDayOfWeek(day.date.year, day.date.month, day.date.day);
    // The marker for an empty day stands on the date line: only messages are indented.
    std::string out = iso_date(day.date) + " " + weekday_words[weekday] + " " +
                      weekday_names[weekday] + (day.messages.empty() ? std::string(" ") + i18n::tr("(no messages)") : "") +
                      "\n";
    for (const std::string& message : day.messages) {
        out += "  " + shown_message(message) + "\n";
    }
    return out;
}

} // namespace checker
