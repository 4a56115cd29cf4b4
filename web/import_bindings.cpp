// The calendar import for the page: the same import as `dayplate import`, over the stick the page
// laid out in its file system, with the zone database its --tz reads carried inside the module.
//
// The proof runs the plugin's loaders on a simulated console of its own: the preview must be
// booted again afterwards.
#include <emscripten/emscripten.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>

#include "tools/companion/checker/check_stick.h"
#include "tools/companion/importer/calendar_import.h"
#include "tools/companion/importer/import_summary.h"
#include "web/page_result.h"

namespace {

namespace fs = std::filesystem;
using web::json_string;
using web::result;

// Where the page lays out the stick (as in bindings.cpp); the calendar is put at its top for the
// import, so that findings name it by its own name and the data files as seplugins/dayplate/NAME.
constexpr const char* stick_root = "/stick";

// The zone files lie in the system's place; the names that are links to another zone are listed
// beside them (web/zoneinfo.sh) and made links here once, so that each zone is carried once.
constexpr const char* zone_folder = "/usr/share/zoneinfo";
constexpr const char* zone_links = "/usr/share/zoneinfo-links.txt";

void lay_zone_links() {
    static bool laid = false;
    if (laid)
        return;
    laid = true;
    std::ifstream list(zone_links);
    std::string name, target;
    while (list >> name >> target) {
        const fs::path link = fs::path(zone_folder) / name;
        std::error_code ec;
        fs::create_directories(link.parent_path(), ec);
        fs::create_symlink(target, link, ec);
    }
}

std::string findings_json(const std::vector<checker::Finding>& findings) {
    std::string out = "[";
    for (const checker::Finding& f : findings) {
        out += out.size() > 1 ? "," : "";
        out += "{\"file\":" + json_string(f.file) + ",\"line\":" + std::to_string(f.line) +
               ",\"severity\":\"" + checker::severity_word(f.severity) +
               "\",\"message\":" + json_string(f.message) +
               ",\"text\":" + json_string(checker::format_finding(f)) + "}";
    }
    return out + "]";
}

} // namespace

extern "C" {

// Imports the calendar (a file at the stick's top, by name) over the window from year-month-day,
// months long, with the console's zone (a name such as Asia/Tokyo; "UTC" for the page's clock
// when the browser says nothing), countdown entries when asked; a dry run writes nothing. The
// answer: status, error, findings, the diff (a dry run), the changed files, counts and the
// closing line, as JSON.
EMSCRIPTEN_KEEPALIVE void dp_import(const char* calendar, int year, int month, int day, int months,
                                    const char* zone, int countdown, int dry_run) {
    lay_zone_links();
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
    options.dry_run = dry_run != 0;
    const importer::ImportReport report = importer::import_calendar(options);
    std::string changed = "[";
    for (const std::string& f : report.changed)
        changed += (changed.size() > 1 ? "," : "") + json_string(f);
    changed += "]";
    result = "{\"status\":" + std::to_string(report.status) + ",\"error\":" + json_string(report.error) +
             ",\"findings\":" + findings_json(report.findings) + ",\"diff\":" + json_string(report.diff) +
             ",\"changed\":" + changed + ",\"entries\":" + std::to_string(report.entries) +
             ",\"countdown_entries\":" + std::to_string(report.countdown_entries) + ",\"summary\":" +
             json_string(report.status == 0 ? importer::import_summary(report, options.dry_run) : "") +
             "}";
}

} // extern "C"
