// The diff and the writes of a set of changes.
#include "tools/companion/importer/file_set_write.h"

#include "tools/companion/importer/stick_writer.h"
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

std::string write_file_set(const std::vector<FileChange>& changes) {
    std::string done;
    for (const FileChange& c : changes) {
        std::string why;
        if (c.exists) {
            why = write_atomically(backup_path(c.path), c.old_bytes);
        }
        if (why.empty()) {
            why = write_atomically(c.path, c.new_bytes);
        }
        if (!why.empty()) {
            return why + (done.empty() ? "; nothing was replaced"
                                       : "; already replaced (their backups are beside them): " + done);
        }
        done += (done.empty() ? "" : ", ") + c.path.string();
    }
    return "";
}

} // namespace importer
