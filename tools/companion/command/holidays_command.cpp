// dayplate holidays: the command line of the holidays command; the work is tools/companion/holidays/.
#include <iostream>
#include <optional>

#include "tools/companion/checker/check_stick.h"
#include "tools/companion/checker/region_window.h"
#include "tools/companion/edition/edition.h"
#include "tools/companion/holidays/holidays_summary.h"
#include "tools/companion/holidays/japan_holidays.h"
#include "tools/companion/holidays/write_holidays.h"
#include "tools/companion/command/commands.h"
#include "tools/companion/command/window_options.h"
#include "tools/companion/i18n/words.h"
#include "tools/companion/options/option_table.h"

namespace {

constexpr const char* name = "holidays";
constexpr const char* default_stick = window_default_stick;

using holidays::HolidaysOptions;

std::string set_from(HolidaysOptions& options, const std::string& value) {
    return read_window_from(value, 0, options.request.from);
}

std::string set_months(HolidaysOptions& options, const std::string& value) {
    return read_window_months(value, options.request.months);
}

// The options' names and their columns stay in every language; what they do is the user's.
constexpr options::Option<HolidaysOptions> holidays_options[] = {
    plugin_folder_option<HolidaysOptions>,
    {"--from", N_("{1} needs a date YYYY-MM-DD"), set_from, "--from YYYY-MM-DD",
     N_("first day of the window (default today)")},
    {"--months", N_("{1} needs a number of months"), set_months, "--months N",
     N_("months in the window, 1 to 12 (default 12)")},
    dry_run_option<HolidaysOptions>,
};

void print_help() {
    const std::string about =
        i18n::tr("Writes Japan's national holidays over a window of months into the stick's monthly\n"
                 "files, inside the holidays' own marked region (apart from a calendar import's); the\n"
                 "old files are kept as NAME.bak. Run it again for a new window. Names in kana; with\n"
                 "--edition kanji, in kanji. Years {1} to {2}.",
                 {std::to_string(holidays::first_year), std::to_string(holidays::last_year)});
    print_window_help(i18n::tr("usage: {1}", {"dayplate holidays JP [STICK] [OPTIONS]"}) + "\n" + about,
                      holidays_options);
}

} // namespace

int holidays_command(const CommandArgs& args) {
    HolidaysOptions options;
    options.stick = default_stick;
    options.plugin_folder = checker::default_plugin_folder;
    options.request.from = checker::pc_today();
    options.request.kanji = edition::linked_edition() == edition::Edition::kanji;
    std::vector<std::string> positional;
    const options::Read read = options::read_options(name, args, holidays_options, options, positional);
    if (const int status = options::stop_status(read, print_help); status != options::go_on)
        return status;
    if (positional.empty() || positional.size() > 2)
        return command_error(name, i18n::tr("give the country (JP) and at most one memory-stick folder"));
    options.request.country = positional[0];
    if (positional.size() == 2)
        options.stick = positional[1];

    const holidays::HolidaysReport report = holidays::write_holidays(options);
    return print_window_run(name, report,
                            [&](const auto& r) { return holidays::holidays_summary(r, options.dry_run); });
}
