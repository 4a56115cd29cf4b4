// The calendar import and the holidays command for the page: the same code as `dayplate import`
// and `dayplate holidays`, over the stick the page laid out in its file system. The zone database
// the import's --tz reads is laid out in the system's place by the page (engine.js) beforehand.
//
// The proof runs the plugin's loaders on a simulated console of its own: the preview must be
// booted again afterwards (the page runs both in a worker of their own, where it can). A review
// (a dry run) lays out what the command would write, so that the page applies exactly what was
// reviewed without running it again.
#include <emscripten/emscripten.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

#include "tools/companion/checker/check_stick.h"
#include "tools/companion/edition/edition.h"
#include "tools/companion/holidays/holidays_summary.h"
#include "tools/companion/holidays/write_holidays.h"
#include "tools/companion/importer/calendar_import.h"
#include "tools/companion/importer/import_summary.h"
#include "web/page_result.h"

namespace {

using web::json_string;
using web::result;

// Where the page lays out the stick (as in bindings.cpp). Both commands run from its top, so
// that findings name the data files seplugins/dayplate/NAME; the calendar is put there too, so
// that its findings name it by its own name.
constexpr const char* stick_root = "/stick";

// summaries: the closing line of this run, then the one the command would print once written.
std::string report_json(int status, const std::string& error,
                        const std::vector<checker::Finding>& findings, const std::string& diff,
                        const std::vector<std::string>& changed, const std::string& counts,
                        const std::string& summary, const std::string& written_summary) {
    return "{\"status\":" + std::to_string(status) + ",\"error\":" + json_string(error) +
           ",\"findings\":" + web::findings_json(findings) +
           ",\"more\":" + std::to_string(web::findings_beyond(findings)) +
           ",\"diff\":" + json_string(diff) +
           ",\"changed\":" + web::strings_json(changed) + counts +
           ",\"summary\":" + json_string(status == 0 ? summary : "") +
           ",\"written_summary\":" + json_string(status == 0 ? written_summary : "") + "}";
}

} // namespace

extern "C" {

// Imports the calendar (a file at the stick's top, by name) over the window from year-month-day,
// months long, in the console's zone (a name such as Asia/Tokyo), with countdown entries and
// ages (in the template's words) when asked; a dry run writes nothing but the review's files. The
// answer as JSON.
EMSCRIPTEN_KEEPALIVE void dp_import(const char* calendar, int year, int month, int day, int months,
                                    const char* zone, int countdown, int ages,
                                    const char* age_template, int dry_run) {
    if (::chdir(stick_root) != 0) {
        result = "{\"status\":2,\"error\":\"the page's stick is not laid out\",\"findings\":[]}";
        return;
    }
    importer::ImportOptions options;
    options.calendar = calendar;
    options.stick = "";
    options.plugin_folder = checker::default_plugin_folder;
    options.from = checker::Date{year, month, day};
    options.months = months;
    options.zone = zone;
    options.countdown = countdown != 0;
    options.ages = ages != 0;
    if (options.ages)
        options.age_template = age_template;
    options.dry_run = dry_run != 0;
    const importer::ImportReport report = importer::import_calendar(options);
    if (options.dry_run) {
        web::lay_review(report.writes);
    }
    result = report_json(report.status, report.error, report.findings, report.diff, report.changed,
                         ",\"entries\":" + std::to_string(report.entries) +
                             ",\"countdown_entries\":" + std::to_string(report.countdown_entries) +
                             ",\"notes\":" + web::strings_json(report.notes),
                         importer::import_summary(report, options.dry_run),
                         importer::import_summary(report, false));
}

// Japan's holidays over the window from year-month-day, months long, named as this edition's
// font draws them (kanji in the kanji edition, kana in the standard one); a dry run writes
// nothing but the review's files. The answer as JSON.
EMSCRIPTEN_KEEPALIVE void dp_holidays(int year, int month, int day, int months, int dry_run) {
    if (::chdir(stick_root) != 0) {
        result = "{\"status\":2,\"error\":\"the page's stick is not laid out\",\"findings\":[]}";
        return;
    }
    holidays::HolidaysOptions options;
    options.request.country = "JP";
    options.request.from = checker::Date{year, month, day};
    options.request.months = months;
    options.request.kanji = edition::linked_edition() == edition::Edition::kanji;
    options.stick = "";
    options.plugin_folder = checker::default_plugin_folder;
    options.dry_run = dry_run != 0;
    const holidays::HolidaysReport report = holidays::write_holidays(options);
    if (options.dry_run) {
        web::lay_review(report.writes);
    }
    result = report_json(report.status, report.error, report.findings, report.diff, report.changed,
                         ",\"entries\":" + std::to_string(report.entries),
                         holidays::holidays_summary(report, options.dry_run),
                         holidays::holidays_summary(report, false));
}

} // extern "C"
