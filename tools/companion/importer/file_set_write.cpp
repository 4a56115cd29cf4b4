// The diff and the writes of a set of changes.
#include "tools/companion/importer/file_set_write.h"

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
        warnings += f.severity == checker::Severity::warning;
    std::string files;
    for (const std::string& f : changed)
        files += "\n  " + f;
    return std::to_string(warnings) + (warnings == 1 ? " warning; " : " warnings; ") +
           (changed.empty() ? "no file changes"
            : dry_run       ? "a dry run: nothing written; it would change:" + files
                            : "written (the old files kept as NAME.bak):" + files);
}

} // namespace importer
