// The stick layer's journal, read as doctor reads it.
#include "tools/companion/checker/pending_change.h"

#include "tools/companion/stickfs/journal.h"

namespace checker {

std::vector<Finding> pending_change_findings(const std::filesystem::path& stick) {
    const std::filesystem::path path = stick / stickfs::journal_name;
    std::string error;
    if (const auto journal = stickfs::read_journal(stick, error))
        return {{path.string(), 0, Severity::warning, stickfs::pending_words(stick, *journal),
                 "unfinished-change"}};
    if (error.empty())
        return {};
    const std::string prefix = path.string() + ": ";
    return {{path.string(), 0, Severity::error,
             error.compare(0, prefix.size(), prefix) == 0 ? error.substr(prefix.size()) : error,
             "journal-refused"}};
}

} // namespace checker
