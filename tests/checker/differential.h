// The checker's model held against the plugin's own loaders: generated memory sticks full of
// the traps the checker explains, the dates to try them on, and the differences found.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/host/sim_console.h"
#include "tools/companion/checker/stick_model.h"

namespace differential {

struct StickFiles {
    std::optional<std::string> settings;
    std::map<int, std::string> months; // month number -> file bytes
    std::optional<std::string> countdown;
};

// Replaces the data folder <stick>/seplugins/dayplate with exactly these files.
void write_stick(const std::filesystem::path& stick, const StickFiles& files);

// Every way the checker's model and the loaders disagree on the stick, for the dates and for
// the settings, one readable line each, with free_bytes of user memory; empty when they agree.
std::vector<std::string> disagreements(
    const std::filesystem::path& stick, const std::vector<checker::Date>& dates,
    std::uint32_t free_bytes = sim::home_menu_free_user_bytes);

StickFiles random_stick(std::mt19937& rng);

// Dates that exercise the stick: days of its months (first, last, leap days, random ones) in a
// leap and a common year, and the days before them where the countdown reaches.
std::vector<checker::Date> dates_for(const StickFiles& files, std::mt19937& rng);

// A stick and a date made from arbitrary bytes, for the fuzz target: the first bytes pick the
// date, the rest is cut at 0x1E bytes into a monthly file, a countdown and a settings file.
StickFiles stick_from_bytes(const std::uint8_t* data, std::size_t size, checker::Date& date);

} // namespace differential
