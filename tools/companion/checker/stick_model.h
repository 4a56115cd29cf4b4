// What the checker has worked out a memory stick will do: the settings the plugin ends up
// with, and for every message line the days it is shown on and the text it is shown as. The
// text report, the agenda cross-check and the differential test all read this one model.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "runtime/overlay_state.h"

namespace checker {

struct Date {
    int year = 2024;
    int month = 1; // 1..12
    int day = 1;   // 1..31
};

bool is_leap_year(int year);
int days_in(int month, int year);

// A date written YYYY-MM-DD (years 1 to 9999), as every command's --from takes it.
std::optional<Date> parse_iso_date(const std::string& text);

struct SettingsModel {
    std::uint32_t text_palette[palette_size] = {initial_text_palette[0], initial_text_palette[1],
                                                initial_text_palette[2], initial_text_palette[3],
                                                initial_text_palette[4]};
    std::uint32_t back_palette[palette_size] = {initial_back_palette[0], initial_back_palette[1],
                                                initial_back_palette[2], initial_back_palette[3],
                                                initial_back_palette[4]};
    std::uint8_t fade_in_speed = initial_fade_speed;
    std::uint8_t fade_out_speed = initial_fade_speed;
    std::uint32_t y_offset = 0; // bytes
};

// A line of a monthly file that begins with '*'.
struct MonthEntry {
    int line = 0;
    std::string text;      // as the message list stores it
    std::string lost;      // bytes cut off because a message holds no more
    std::vector<int> days; // days of this month (29 February included) that show it
};

struct MonthFileModel {
    bool present = false;
    std::string path;
    std::uint32_t file_bytes = 0; // the buffer the loader takes
    std::vector<MonthEntry> entries;
    // For each day 1..31, the entries the loader appends on that day, in order.
    std::array<std::vector<std::size_t>, 32> day_entries;
    // For each day 1..31, the byte offset of the day tag the loader reads: the first in the file,
    // before any NUL byte, with a line feed behind its line. npos when the loader reads none.
    std::array<std::size_t, 32> read_tag_offset = [] {
        std::array<std::size_t, 32> none;
        none.fill(std::string::npos);
        return none;
    }();
};

// A countdown line that passed the entry format check.
struct CountdownEntry {
    int line = 0;
    std::uint32_t month = 0; // as parsed: not checked against the calendar
    std::uint32_t day = 0;
    std::string text; // the event text as cleaned
};

struct CountdownModel {
    bool present = false;
    std::string path;
    std::uint32_t file_bytes = 0;
    std::vector<CountdownEntry> entries;
};

struct StickModel {
    SettingsModel settings;
    std::uint32_t settings_bytes = 0; // 0 without a readable settings file
    std::array<MonthFileModel, 13> months; // index 1..12
    CountdownModel countdown;
};

// One message bound for the list, and the line it came from.
struct SourcedMessage {
    std::string text;
    std::string file;
    int line = 0;
};

// The message the countdown entry adds on the date, if any.
bool countdown_message(const CountdownEntry& entry, const Date& date, std::string& message);

// The dates of the year on which the entry adds a message.
std::vector<Date> countdown_dates(const CountdownEntry& entry, int year);

// The countdown entries grouped by the date they name, each group in file order: whether an
// entry shows on a date depends on that date alone, so a day's messages are found without going
// through every entry of a large file.
struct CountdownIndex {
    std::vector<std::pair<std::size_t, std::vector<std::size_t>>> groups; // first entry, entries
};

CountdownIndex index_countdown(const CountdownModel& countdown);

// The messages the loaders append on the date, in order, before the list's own rules: each is
// handed to take (with whether it comes from the countdown file) until take returns false.
// The monthly file's come first, then the countdown file's; from says whose.
enum class AppendedFrom { both, month_file, countdown_file };
void each_appended(const StickModel& model, const CountdownIndex& index, const Date& date,
                   const std::function<bool(const SourcedMessage&, bool countdown)>& take,
                   AppendedFrom from = AppendedFrom::both);

// How many messages each file appends on the date.
std::size_t month_appended_count(const StickModel& model, const Date& date);
std::size_t countdown_appended_count(const StickModel& model, const CountdownIndex& index,
                                     const Date& date);

// The list the plugin ends up with on the date: an empty first message takes no place, and the
// list stops growing at its limit.
std::vector<std::string> messages_on(const StickModel& model, const Date& date);
std::vector<std::string> messages_on(const StickModel& model, const CountdownIndex& index,
                                     const Date& date);

} // namespace checker
