// Install and doctor for the page: `dayplate install` and `dayplate doctor` (the same C++) on a
// memory stick's top folder the page laid out in its file system (what the installer reads of
// the stick: its top entries, seplugins/ with the plugin lists, the module and the data folder).
// The page then carries the install's changes to the real stick, or into a zip.
#include <emscripten/emscripten.h>

#include <string>
#include <unistd.h>

#include "tools/companion/checker/memory_fit.h"
#include "tools/companion/edition/edition.h"
#include "tools/companion/edition/glyph_file.h"
#include "tools/companion/installer/doctor.h"
#include "tools/companion/installer/install.h"
#include "web/page_result.h"

namespace {

using web::json_string;
using web::result;

// The page lays the stick out as <install_root>/stick, the module and the example data folder
// beside it, and runs the commands from install_root, so that they name the stick's files as
// the command line does when given "stick".
constexpr const char* install_root = "/install";

} // namespace

extern "C" {

// Installs the module file (a path under install_root) with the example data folder on the
// stick; list, when not empty, names the plugin list as --list does. The answer as JSON: status,
// what was done (one line each) and why it was refused.
EMSCRIPTEN_KEEPALIVE void dp_install(const char* module, const char* example, const char* list) {
    if (::chdir(install_root) != 0) {
        result = "{\"status\":2,\"said\":[],\"error\":\"the page's stick is not laid out\"}";
        return;
    }
    installer::InstallOptions options;
    options.stick = "stick";
    options.module = module;
    options.example = example;
    if (list[0] != '\0')
        options.list = list;
    if (edition::linked_edition() == edition::Edition::kanji)
        options.glyph_file = std::string(edition::built_in_glyph_file());
    const installer::Outcome outcome = installer::install(options);
    result = "{\"status\":" + std::to_string(outcome.status) + ",\"said\":" +
             web::strings_json(outcome.said) + ",\"error\":" + json_string(outcome.error) +
             ",\"rule\":" + json_string(outcome.rule) + "}";
}

// Doctor on the stick laid out, with the example data folder to tell a half-made data folder.
// The answer as JSON: whether it is a stick at all (else why not), the exit status the command
// gives and the findings.
EMSCRIPTEN_KEEPALIVE void dp_doctor(const char* example) {
    if (::chdir(install_root) != 0) {
        result = "{\"stick\":false,\"error\":\"the page's stick is not laid out\",\"findings\":[]}";
        return;
    }
    checker::MemoryLayout layout;
    checker::CheckReport report;
    std::string stick_error;
    if (!installer::doctor("stick", std::nullopt, layout, report, stick_error, example)) {
        result = "{\"stick\":false,\"error\":" + json_string(stick_error) + ",\"findings\":[]}";
        return;
    }
    result = "{\"stick\":true,\"error\":\"\",\"status\":" + std::to_string(checker::exit_status(report)) +
             ",\"findings\":" + web::findings_json(report.findings) + "}";
}

} // extern "C"
