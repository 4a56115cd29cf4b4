// dayplate import: the command line of the calendar import; the work is tools/companion/importer/.
#include <iostream>
#include <optional>

#include "tools/companion/checker/check_stick.h"
#include "tools/companion/importer/calendar_import.h"
#include "tools/companion/importer/import_summary.h"
#include "tools/companion/command/commands.h"
#include "tools/companion/command/window_options.h"
#include "tools/companion/i18n/words.h"
#include "tools/companion/options/option_table.h"

namespace {

constexpr const char* name = "import";
constexpr const char* default_stick = window_default_stick;

using importer::ImportOptions;

std::string set_from(ImportOptions& options, const std::string& value) {
    checker::Date from{};
    const std::string error = read_window_from(value, 1900, from); // libical's times begin in 1900
    if (error.empty())
        options.from = from;
    return error;
}

std::string set_months(ImportOptions& options, const std::string& value) {
    return read_window_months(value, options.months);
}

std::string set_age_template(ImportOptions& options, const std::string& value) {
    options.age_template = value;
    options.ages = true;
    return "";
}

std::string age_template_default() { return importer::default_age_template; }

// The options' names and their columns stay in every language; what they do is the user's.
constexpr options::Option<ImportOptions> import_options[] = {
    plugin_folder_option<ImportOptions>,
    {"--from", N_("{1} needs a date YYYY-MM-DD"), set_from, "--from YYYY-MM-DD",
     N_("first day of the window (default today on the console's clock)")},
    {"--months", N_("{1} needs a number of months"), set_months, "--months N",
     N_("months in the window, 1 to 12 (default 12)")},
    {"--tz", N_("{1} needs a zone name such as Asia/Tokyo"), options::set_text<&ImportOptions::zone>,
     "--tz ZONE",
     N_("the console's time zone, such as Asia/Tokyo (default the PC's)")},
    {"--countdown", nullptr, options::set_flag<&ImportOptions::countdown>, "--countdown",
     N_("yearly events also become countdown entries")},
    {"--ages", nullptr, options::set_flag<&ImportOptions::ages>, "--ages",
     N_("a yearly event's monthly entries say the age the day marks,\n"
        "                        counted from the year of its first occurrence")},
    {"--age-template", N_("{1} needs a template such as \"{text} {age}\""), set_age_template,
     "--age-template TEXT",
     N_("the words of --ages: {text} the summary, {age} the age\n"
        "                        (default \"{1}\")"),
     age_template_default},
    dry_run_option<ImportOptions>,
};

void print_help() {
    const std::string about =
        i18n::tr("Writes the calendar's events over a window of months into the stick's monthly files\n"
                 "(and yearly ones into the countdown file), inside the import's own marked region;\n"
                 "the old files are kept as NAME.bak. A re-import rewrites the region for the new window.");
    print_window_help(i18n::tr("usage: {1}", {"dayplate import CALENDAR.ics [STICK] [OPTIONS]"}) + "\n" + about,
                      import_options);
}

} // namespace

int import_command(const CommandArgs& args) {
    ImportOptions options;
    options.stick = default_stick;
    options.plugin_folder = checker::default_plugin_folder;
    std::vector<std::string> positional;
    const options::Read read = options::read_options(name, args, import_options, options, positional);
    if (const int status = options::stop_status(read, print_help); status != options::go_on)
        return status;
    if (positional.empty() || positional.size() > 2)
        return command_error(name, i18n::tr("give the calendar file and at most one memory-stick folder"));
    options.calendar = positional[0];
    if (positional.size() == 2)
        options.stick = positional[1];

    const importer::ImportReport report = importer::import_calendar(options);
    return print_window_run(name, report,
                            [&](const auto& r) { return importer::import_summary(r, options.dry_run); });
}
