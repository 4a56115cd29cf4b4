// Importing a calendar into a memory stick: occurrences over a window of at most twelve months
// become entries under their days' tags in the monthly files, yearly events optionally countdown
// entries, all inside the import's own region of each file. The new files are proven with the
// plugin's own loaders, day by day, before any file is replaced.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/companion/checker/finding.h"
#include "tools/companion/checker/stick_model.h"
#include "tools/companion/importer/file_set_write.h"

namespace importer {

inline constexpr int max_window_months = 12;

// "Rui Birthday 30": the summary, a space, the age.
inline constexpr char default_age_template[] = "{text} {age}";

// The template with {text} and {age} filled in; "" when it holds no {age}.
std::string apply_age_template(const std::string& age_template, const std::string& text, int age);

struct ImportOptions {
    std::string calendar;      // the .ics file
    std::string stick;         // the memory-stick folder
    std::string plugin_folder; // holding dayplate/ on the stick
    std::optional<checker::Date> from; // the window's first day; today on the console's clock
    int months = max_window_months;
    std::string zone; // the console's zone by name; "" for the PC's
    bool countdown = false;
    bool dry_run = false;
    // A yearly event's monthly entries say the age their day marks, counted from the year of
    // its first occurrence, in the words of age_template: {text} the summary, {age} the number.
    bool ages = false;
    std::string age_template = default_age_template;
};

struct ImportReport {
    // 0 written (or, for a dry run, worked out); 1 the proof failed or a file could not be
    // written; 2 bad input: nothing written.
    int status = 0;
    std::string error;                      // a whole-run error, when not a file's line
    std::vector<checker::Finding> findings; // losses per event, then any file error
    std::string diff;                       // a dry run's changes as a unified diff
    std::vector<std::string> changed;       // files written (or that a dry run would write)
    std::vector<std::string> notes;         // what the stick layer did besides (stickfs::Change)
    // The files as the import writes them (or, for a dry run, would), each old one to be kept as
    // NAME.bak: what the page applies after its review without importing again.
    std::vector<FileChange> writes;
    std::size_t entries = 0;                // monthly entries in the regions
    std::size_t countdown_entries = 0;
};

ImportReport import_calendar(const ImportOptions& options);

} // namespace importer
