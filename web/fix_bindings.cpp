// check --fix for the page: the same fixer (tools/companion/fixer/) as a dry run over the stick
// the page laid out, every fix or one finding's. The review lays out what it would write (the
// mended files and the NAME.bak of each), which the page applies to its open files as they are,
// without running the fixer again; the page's save writes them to the stick as it writes edits.
//
// The proof runs the plugin's loaders on a simulated console of its own: the preview must be
// booted again afterwards (the page runs it in the reviews' worker, where it can).
#include <emscripten/emscripten.h>

#include <string>
#include <unistd.h>

#include "tools/companion/checker/check_stick.h"
#include "tools/companion/fixer/stick_fix.h"
#include "web/page_result.h"

namespace {

using web::json_string;
using web::result;

// Where the page lays out the stick (as in bindings.cpp).
constexpr const char* stick_root = "/stick";

} // namespace

extern "C" {

// The fixes of the open stick's files, or (rule not empty) the one fix of the finding of that
// rule at file:line, as a dry run. The answer as JSON: status, error, the diff, the files it
// would change and the rules mended in each, and the findings no fix mends.
EMSCRIPTEN_KEEPALIVE void dp_fix(const char* file, int line, const char* rule) {
    if (::chdir(stick_root) != 0) {
        result = "{\"status\":2,\"error\":\"the page's stick is not laid out\",\"findings\":[]}";
        return;
    }
    fixer::FixOptions options;
    options.stick = "";
    options.plugin_folder = checker::default_plugin_folder;
    options.dry_run = true;
    options.only_file = file;
    options.only_line = line;
    options.only_rule = rule;
    const fixer::FixReport report = fixer::fix_stick(options);
    web::lay_review(report.writes);
    std::string fixed = "[";
    std::vector<std::string> changed;
    for (const fixer::FixedFile& f : report.fixed) {
        fixed += (fixed.size() > 1 ? "," : "") + std::string("{\"file\":") + json_string(f.path) +
                 ",\"rules\":" + web::strings_json(f.rules) + "}";
    }
    for (const importer::FileChange& c : report.writes)
        changed.push_back(c.path.filename().string());
    result = "{\"status\":" + std::to_string(report.status) + ",\"error\":" + json_string(report.error) +
             ",\"diff\":" + json_string(report.diff) + ",\"changed\":" + web::strings_json(changed) +
             ",\"fixed\":" + fixed + "],\"findings\":" + web::findings_json(report.left) + "}";
}

} // extern "C"
