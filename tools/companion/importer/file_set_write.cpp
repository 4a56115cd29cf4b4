// The diff and the writes of a set of changes, and the steps import and holidays share before them.
#include "tools/companion/importer/file_set_write.h"

#include "tools/companion/checker/check_stick.h"
#include "tools/companion/i18n/words.h"
#include "tools/companion/importer/unified_diff.h"

namespace importer {

std::string diff_of(const std::vector<FileChange>& changes) {
    std::string diff;
    for (const FileChange& c : changes) {
        const std::string label = c.path.string();
        diff += unified_diff(c.old_bytes, c.new_bytes, c.exists ? label : "/dev/null", label);
    }
    return diff;
}

std::string write_file_set(stickfs::Change& change, const std::vector<FileChange>& changes) {
    for (const FileChange& c : changes) {
        if (c.exists) {
            change.put_file(c.path.parent_path() / (c.path.filename().string() + ".bak"), c.old_bytes);
        }
        change.put_file(c.path, c.new_bytes);
    }
    return change.commit();
}

std::string written_summary(const std::vector<checker::Finding>& findings,
                            const std::vector<std::string>& changed, bool dry_run) {
    int warnings = 0;
    for (const checker::Finding& f : findings)
        warnings += f.severity == checker::Severity::warning ? static_cast<int>(checker::occurrences(f)) : 0;
    std::string files;
    for (const std::string& f : changed)
        files += "\n  " + f;
    const unsigned long long n = static_cast<unsigned long long>(warnings);
    const std::string count = std::to_string(warnings);
    if (changed.empty()) {
        return i18n::trn("{1} warning; no file changes", "{1} warnings; no file changes", n, {count});
    }
    return (dry_run ? i18n::trn("{1} warning; a dry run: nothing written; it would change:",
                                "{1} warnings; a dry run: nothing written; it would change:", n, {count})
                    : i18n::trn("{1} warning; written (the old files kept as NAME.bak):",
                                "{1} warnings; written (the old files kept as NAME.bak):", n, {count})) +
           files;
}

std::string region_data_folder(const std::filesystem::path& stick, const std::string& plugin_folder,
                               std::filesystem::path& folder) {
    const std::filesystem::path plugin(plugin_folder);
    bool up = plugin.is_absolute();
    for (const auto& part : plugin)
        up = up || part == "..";
    if (up)
        return i18n::tr("the plugin folder is a folder on the stick, without \"..\"");
    folder = checker::data_folder(stick, plugin_folder);
    std::error_code ec;
    if (!std::filesystem::is_directory(folder, ec))
        return i18n::tr("{1}: no such folder (the memory stick's top folder, holding {2}/dayplate/)",
                        {folder.string(), plugin_folder});
    return "";
}

int begin_region_change(const std::filesystem::path& stick, const std::filesystem::path& folder,
                        bool dry_run, std::unique_ptr<stickfs::Change>& change, std::string& why) {
    if (dry_run)
        return 0;
    stickfs::Change::Refusal refusal = stickfs::Change::Refusal::none;
    change = stickfs::Change::begin(stick, why, &refusal);
    if (!change)
        return stickfs::Change::exit_status(refusal);
    change->sweep(folder);
    return 0;
}

} // namespace importer
