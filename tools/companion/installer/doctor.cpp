// The doctor reads each list as the firmware does (plugin_list.h) and follows each line that
// names a dayplate module to the file, the module record and the data folder beside it.
#include "tools/companion/installer/doctor.h"

#include <algorithm>
#include <set>

#include "runtime/limits.h"
#include "tools/companion/checker/region_window.h"
#include "tools/companion/i18n/words.h"
#include "tools/companion/installer/install.h"
#include "tools/companion/installer/module_file.h"
#include "tools/companion/installer/plugin_list.h"
#include "tools/companion/installer/partial_copy.h"
#include "tools/companion/installer/stick_root.h"
#include "tools/companion/stickfs/journal.h"
#include "tools/companion/stickfs/limits.h"
#include "tools/companion/stickfs/stick_lock.h"
#include "tools/companion/stickfs/temp_names.h"

namespace installer {

namespace {

using checker::Finding;
using checker::Severity;

// The plugin keeps its folder and a data file's name after it in 127 characters; the longest
// name it appends is "/dayplate/msgMM.txt".
constexpr std::size_t plugin_folder_limit = path_buffer_bytes - 1 - month_file_suffix_chars;

const char* const canonical_path = "ms0:/seplugins/dayplate.prx";

bool mentions_module(const std::string& text) {
    std::string lower = text;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return lower.find("dayplate") != std::string::npos && lower.find(".prx") != std::string::npos;
}

// A line that names a dayplate module, whatever its runlevel.
bool names_module(const ListLine& line) {
    ListLine any = line;
    any.home_menu = true;
    return is_plugin_line(any);
}

struct Doctor {
    fs::path stick;
    fs::path example;
    checker::MemoryLayout layout; // the memory the checker assumes free for the plugin
    checker::CheckReport report;
    std::set<std::string> checked_folders;
    bool any_plugin_line = false;

    void add(const fs::path& file, int line, Severity severity, std::string message,
             const char* rule) {
        report.findings.push_back({file.string(), line, severity, std::move(message), rule});
    }

    // Where a console path leads on this stick, found as the stick's file system finds it: the
    // file, or the folder where the path's first missing name was looked for, and that name.
    struct Lookup {
        std::optional<fs::path> found;
        fs::path folder;     // the last folder reached
        std::string missing; // the name not found in it
        bool outside = false; // ".." above the stick's top folder
    };

    Lookup look_up(const std::string& path) {
        Lookup result;
        fs::path at = stick;
        int depth = 0;
        std::size_t from = path.find(":/") + 2;
        while (from <= path.size()) {
            std::size_t slash = path.find('/', from);
            const std::string part =
                path.substr(from, slash == std::string::npos ? std::string::npos : slash - from);
            if (part == "..") {
                // Never followed on the PC past the stick's top folder, where the console's
                // file system has nothing either.
                if (depth == 0) {
                    result.outside = true;
                    return result;
                }
                at = at.parent_path();
                --depth;
            } else if (!part.empty() && part != ".") {
                auto next = find_entry(at, part);
                if (!next) {
                    result.folder = at;
                    result.missing = part;
                    return result;
                }
                at = *next;
                ++depth;
            }
            if (slash == std::string::npos)
                break;
            from = slash + 1;
        }
        result.found = at;
        return result;
    }

    std::optional<fs::path> on_stick(const std::string& path) { return look_up(path).found; }

    // A name in the folder within two typed letters of the one looked for (case ignored), the
    // nearest first: what a misspelt file or folder name most likely meant.
    static std::optional<std::string> near_name(const fs::path& folder, const std::string& name) {
        std::optional<std::string> best;
        std::size_t best_distance = 3;
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const std::string candidate = it->path().filename().string();
            const std::size_t distance = typing_distance(name, candidate);
            if (distance < best_distance ||
                (distance == best_distance && best && candidate < *best)) {
                best_distance = distance;
                best = candidate;
            }
        }
        return best;
    }

    void check_form(const fs::path& file, const PluginList& list, const ListLine& line) {
        const std::string text = list.bytes.substr(line.begin, line.end - line.begin);
        if (!mentions_module(text) || line.comment)
            return;
        if (line.too_long) {
            add(file, line.number, Severity::warning,
                i18n::tr("the line is longer than the {1} characters the firmware reads; it is cut "
                         "and the module not loaded",
                         {std::to_string(list.form == ListForm::path_flag ? path_flag_line_limit
                                                                          : comma_fields_line_limit)}),
                "list-line-long");
            return;
        }
        if (line.number == 1 && list.bom) {
            add(file, line.number, Severity::warning,
                i18n::tr("the file starts with a byte-order mark (UTF-8 BOM), which the firmware "
                         "reads as part of this line, so it finds no plugin on it; save the file "
                         "without BOM, or put another line first"),
                "list-bom");
            return;
        }
        if (list.form == ListForm::path_flag) {
            if (text.find(',') != std::string::npos && (!line.entry || !names_module(line)))
                add(file, line.number, Severity::warning,
                    i18n::tr("written as a \"vsh, PATH, on\" line, but {1} is read as \"PATH 1\" "
                             "lines: write {2} 1",
                             {file.filename().string(), canonical_path}),
                    "list-line-form");
            else if (!line.entry)
                add(file, line.number, Severity::warning,
                    i18n::tr("no enable flag: the firmware skips a line without a blank and 1 "
                             "after the path; write {1} 1",
                             {canonical_path}),
                    "no-enable-flag");
            else if (line.path.empty())
                add(file, line.number, Severity::warning,
                    i18n::tr("starts with a blank: the firmware takes the path up to the first "
                             "blank and finds none; remove the blanks in front"),
                    "leading-blank");
        } else if (!line.entry) {
            add(file, line.number, Severity::warning,
                i18n::tr("written as a \"PATH 1\" line, but {1} is read as \"vsh, PATH, on\" "
                         "lines: write vsh, {2}, on",
                         {file.filename().string(), canonical_path}),
                "list-line-form");
        }
    }

    void check_module(const fs::path& file, const PluginList& list, const ListLine& line) {
        const std::string& path = line.path;
        if (path.find('\\') != std::string::npos) {
            add(file, line.number, Severity::warning,
                i18n::tr("the path {1} has backslashes; the console separates folders with /: "
                         "write {2}",
                         {path, canonical_path}),
                "backslash-path");
            return;
        }
        const std::size_t colon = path.find(":/");
        const std::string device = colon == std::string::npos ? "" : path.substr(0, colon + 1);
        const bool other_case =
            same_ignoring_case(device, "ms0:") || same_ignoring_case(device, "ef0:");
        if (other_case && device != "ms0:" && device != "ef0:") {
            std::string lower = device;
            for (char& c : lower)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            add(file, line.number, Severity::note,
                i18n::tr("the device is written {1}; the console's name for it is {2}, and it "
                         "ignores the case of the device as of the names behind it, so the module "
                         "is found; firmwares and plugins write it in lower case",
                         {device, lower}),
                "device-case");
        } else if (device != "ms0:" && device != "ef0:") {
            add(file, line.number, Severity::warning,
                i18n::tr("the path {1} names no device the plugin can be on: the memory stick is "
                         "ms0: (ef0: a console's internal storage); write {2}",
                         {path, canonical_path}),
                "no-device");
            return;
        }
        if (list.form == ListForm::comma_fields && path.size() > comma_fields_path_limit)
            add(file, line.number, Severity::warning,
                i18n::tr("the path is {1} characters; the firmware keeps plugin paths of at most {2}",
                         {std::to_string(path.size()), std::to_string(comma_fields_path_limit)}),
                "path-too-long");
        const std::size_t last_slash = path.rfind('/');
        if (last_slash > plugin_folder_limit)
            add(file, line.number, Severity::warning,
                i18n::tr("the module's folder is {1} characters; the plugin's paths hold {2} before "
                         "a data file's name, so it would find no data",
                         {std::to_string(last_slash), std::to_string(plugin_folder_limit)}),
                "folder-too-long");
        const Lookup lookup = look_up(path);
        const auto& module = lookup.found;
        std::error_code ec;
        if (lookup.outside) {
            add(file, line.number, Severity::warning,
                i18n::tr("names {1}, which leads out of the memory stick: \"..\" stands above its "
                         "top folder, where the console finds no file; write {2}",
                         {path, canonical_path}),
                "path-outside-stick");
            return;
        }
        if (!module || !fs::is_regular_file(*module, ec)) {
            const auto installed = on_stick(canonical_path);
            const auto near = lookup.missing.empty() ? std::nullopt
                                                     : near_name(lookup.folder, lookup.missing);
            const bool elsewhere = installed && !is_module_path(path);
            add(file, line.number, Severity::warning,
                elsewhere ? i18n::tr("names {1}, but there is no such file on the stick; the module "
                                     "is at {2}",
                                     {path, canonical_path})
                : near
                    ? i18n::tr("names {1}, but there is no such file on the stick; {2} on the "
                               "stick is a near name: rename it to {3}, or write its name in the "
                               "line",
                               {path,
                                (lookup.folder / *near).lexically_relative(stick).generic_string(),
                                lookup.missing})
                    : i18n::tr("names {1}, but there is no such file on the stick; run dayplate "
                               "install",
                               {path}),
                "no-module");
            return;
        }
        const std::string written = path.substr(colon + 2);
        const std::string on_the_stick = module->lexically_relative(stick).generic_string();
        auto lower = [](std::string text) {
            for (char& c : text)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            return text;
        };
        if (written != on_the_stick && lower(written) == lower(on_the_stick))
            add(file, line.number, Severity::note,
                i18n::tr("the path {1} differs in case from the file {2} on the stick; the memory "
                         "stick ignores case in names, so it is found",
                         {path, on_the_stick}),
                "path-case");
        else if (written != on_the_stick)
            // "." and ".." parts or doubled slashes: the console follows them to the same file.
            add(file, line.number, Severity::note,
                i18n::tr("the path {1} reaches the file {2} on the stick by a roundabout way "
                         "(\".\", \"..\" or a doubled \"/\"), so it is found; write {3}",
                         {path, on_the_stick, canonical_path}),
                "roundabout-path");
        if (auto why = module_problem(*module)) {
            add(file, line.number, Severity::warning,
                i18n::tr("{1} is not a module the console can start: {2}", {module->string(), *why}),
                "not-a-module");
            return;
        }
        const auto data = find_entry(module->parent_path(), "dayplate");
        if (!data || !fs::is_directory(*data, ec)) {
            const auto usual = on_stick("ms0:/seplugins/dayplate");
            const std::string beside = (module->parent_path() / "dayplate").string();
            add(file, line.number, Severity::warning,
                usual && fs::is_directory(*usual, ec)
                    ? i18n::tr("no data folder beside the module: the plugin reads its files from "
                               "{1}/, which is missing (there is one at {2}/, beside another "
                               "place)",
                               {beside, usual->string()})
                    : i18n::tr("no data folder beside the module: the plugin reads its files from "
                               "{1}/, which is missing",
                               {beside}),
                "no-data-beside-module");
            return;
        }
        if (checked_folders.insert(data->string()).second) {
            report_leftovers(*data);
            if (auto partial = partial_example_copy(*data, example))
                add(*data, 0, Severity::warning,
                    i18n::tr("holds only {1}: an install was stopped part way; run dayplate install "
                             "to make it whole",
                             {*partial}),
                    "partial-install");
            checker::CheckReport data_report = checker::check_data_folder(*data, layout);
            report.unreadable |= data_report.unreadable;
            for (Finding& f : data_report.findings)
                report.findings.push_back(std::move(f));
            for (Finding& f : checker::stale_region_findings(*data, checker::pc_today()))
                report.findings.push_back(std::move(f));
        }
    }

    // What a command stopped part way left in a folder: its temporaries.
    void report_leftovers(const fs::path& folder) {
        for (const fs::path& t : stickfs::temporaries_in(folder))
            add(t, 0, Severity::warning,
                i18n::tr("a temporary file left by a command that was stopped part way; the next "
                         "install, uninstall, import or holidays removes it"),
                "temp-file");
        for (const fs::path& t : stickfs::earlier_leftovers_in(folder))
            add(t, 0, Severity::note,
                i18n::tr("may be a temporary file an earlier version of dayplate left, or a file "
                         "of yours: no command removes it; delete it by hand if it is not yours"),
                "earlier-leftover");
    }

    void check_list(const fs::path& file) {
        stickfs::ReadResult read = stickfs::read_file(file, stickfs::max_list_bytes);
        if (!read.ok()) {
            std::error_code ec;
            add(file, 0, Severity::error,
                read.kind == stickfs::ReadResult::Kind::too_large
                    ? i18n::tr("the plugin list is {1} bytes, too large for a plugin list",
                               {std::to_string(fs::file_size(file, ec))})
                    : i18n::tr("cannot read the plugin list: {1}", {read.why}),
                "list-unreadable");
            report.unreadable = true;
            return;
        }
        const std::optional<std::string> bytes = std::move(read.bytes);
        PluginList list;
        std::string why;
        if (!parse_list_file(*bytes, file.filename().string(), list, why)) {
            add(file, 0, Severity::error, why, "list-unreadable");
            report.unreadable = true;
            return;
        }
        // Earlier lines for each path (case ignored, as the firmware compares them).
        struct Seen {
            int line;
            bool enabled;
        };
        std::vector<std::pair<std::string, Seen>> seen;
        auto earlier = [&](const std::string& path) -> Seen* {
            for (auto it = seen.rbegin(); it != seen.rend(); ++it)
                if (same_ignoring_case(it->first, path))
                    return &it->second;
            return nullptr;
        };
        int first_enabled = 0;
        for (const ListLine& line : list.lines) {
            check_form(file, list, line);
            if (line.entry && !line.comment && !names_module(line) &&
                line.path.find(":/") != std::string::npos && look_up(line.path).outside)
                add(file, line.number, Severity::warning,
                    i18n::tr("names {1}, which leads out of the memory stick: \"..\" stands above "
                             "its top folder, where the console finds no file",
                             {line.path}),
                    "path-outside-stick");
            if (is_near_plugin_line(line) && line.enabled && !on_stick(line.path))
                add(file, line.number, Severity::warning,
                    i18n::tr("names {1}, which is no file on the stick: {2} is within two letters "
                             "of dayplate.prx, so this is most likely the plugin's line mistyped, "
                             "and it loads nothing; write {3} (dayplate install adds that line and "
                             "disables this one)",
                             {line.path, file_name_of(line.path), canonical_path}),
                    "mistyped-path");
            if (!names_module(line) || (line.number == 1 && list.bom))
                continue; // a line glued to a byte-order mark loads nothing
            if (!line.home_menu) {
                add(file, line.number, Severity::warning,
                    i18n::tr("runlevel \"{1}\": the firmware loads the plugin there, not in the "
                             "home menu; write vsh",
                             {line.runlevel}),
                    "wrong-runlevel");
                continue;
            }
            any_plugin_line = true;
            Seen* before = earlier(line.path);
            if (!line.enabled) {
                const bool overrides =
                    list.form == ListForm::comma_fields && before && before->enabled;
                const bool loaded_elsewhere = loads_module(list) || first_enabled > 0;
                if (overrides)
                    add(file, line.number, Severity::warning,
                        i18n::tr("turns the plugin off again after line {1} turned it on: the "
                                 "firmware keeps the last line for a path",
                                 {std::to_string(before->line)}),
                        "disabled-again");
                else
                    add(file, line.number, loaded_elsewhere ? Severity::note : Severity::warning,
                        loaded_elsewhere
                            ? i18n::tr("another line for the plugin, disabled; it can be removed")
                        : list.form == ListForm::path_flag
                            ? i18n::tr("the line is disabled, so the firmware does not load the "
                                       "plugin; end it in 1 (dayplate install does it)")
                            : i18n::tr("the line is disabled, so the firmware does not load the "
                                       "plugin; write on (dayplate install does it)"),
                        "disabled-line");
            } else if (first_enabled > 0) {
                const bool same = before && before->enabled;
                if (list.form == ListForm::path_flag || !same)
                    add(file, line.number, Severity::warning,
                        same ? i18n::tr("loads the plugin a second time (line {1} loads it "
                                        "already): two overlays would be drawn; disable one",
                                        {std::to_string(before->line)})
                             : i18n::tr("a second dayplate module (line {1} loads one already): "
                                        "both would draw their overlay; disable one",
                                        {std::to_string(first_enabled)}),
                        "loaded-twice");
                else
                    add(file, line.number, Severity::note,
                        i18n::tr("the same plugin as line {1}; the firmware loads it once, the line "
                                 "can be removed",
                                 {std::to_string(before->line)}),
                        "same-plugin-twice");
            }
            if (line.enabled && first_enabled == 0)
                first_enabled = line.number;
            seen.push_back({line.path, {line.number, line.enabled}});
            if (line.enabled)
                check_module(file, list, line);
        }
    }
};

} // namespace

bool doctor(const fs::path& stick, const std::optional<fs::path>& list,
            const checker::MemoryLayout& layout, checker::CheckReport& report,
            std::string& stick_error, const fs::path& example) {
    Doctor d{stick, example, layout, {}, {}, false};
    if (auto why = not_a_stick(stick)) {
        stick_error = *why + " [not-a-stick]";
        return false;
    }
    std::string journal_error;
    if (const auto journal = stickfs::read_journal(stick, journal_error))
        d.add(stick / stickfs::journal_name, 0, Severity::warning,
              stickfs::pending_words(stick, *journal), "unfinished-change");
    else if (!journal_error.empty())
        d.add(stick / stickfs::journal_name, 0, Severity::error,
              journal_error.substr((stick / stickfs::journal_name).string().size() + 2),
              "journal-refused");
    for (const stickfs::LockState& l : stickfs::StickLock::describe(stick))
        d.add(l.file, 0, l.kind == stickfs::LockState::Kind::left ? Severity::note : Severity::warning,
              l.message, "stick-locked");
    d.report_leftovers(stick);
    std::vector<fs::path> lists;
    // The same refusal and rule as install gives for the same lists.
    if (const char* rule = nullptr; !plugin_lists(stick, list, lists, stick_error, &rule)) {
        if (rule)
            stick_error += std::string(" [") + rule + "]";
        return false;
    }
    const fs::path seplugins = find_entry(stick, "seplugins").value_or(stick / "seplugins");
    d.report_leftovers(seplugins);
    if (lists.empty()) {
        d.add(seplugins, 0, Severity::warning,
              i18n::tr("no plugin list (vsh.txt or plugins.txt): the firmware loads no plugin in "
                       "the home menu; run dayplate install --list with the one your firmware reads"),
              "no-plugin-list");
        report = std::move(d.report);
        return true;
    }
    for (const fs::path& file : lists) {
        std::error_code ec;
        if (!fs::exists(file, ec)) {
            d.add(file, 0, Severity::error, i18n::tr("no such list file"), "no-list-file");
            d.report.unreadable = true;
            continue;
        }
        d.check_list(file);
    }
    if (!d.any_plugin_line && !d.report.unreadable)
        d.add(lists.front(), 0, Severity::warning,
              i18n::tr("no line loads the plugin in the home menu; run dayplate install"),
              "not-loaded");
    report = std::move(d.report);
    return true;
}

} // namespace installer
