// check --fix: the findings a fix can mend, mended in the stick's data files, proven with the
// plugin's own loaders and written as one change of the stick (the lock, the journal, the old
// files kept as NAME.bak), or for a dry run shown as a unified diff.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "tools/companion/checker/finding.h"
#include "tools/companion/importer/file_set_write.h"

namespace fixer {

struct FixOptions {
    std::filesystem::path stick;
    std::string plugin_folder = "seplugins";
    bool dry_run = false;
    // One finding's fix alone (the page's Fix button): the data file's name, the finding's line
    // and rule. Empty: every fix.
    std::string only_file;
    int only_line = 0;
    std::string only_rule;
};

struct FixedFile {
    std::string path;
    std::vector<std::string> rules; // the rules mended in it, in the order they were
};

struct FixReport {
    int status = 0;    // 0 written (or nothing to fix, or a dry run), 1 not written, 2 bad input
    std::string error; // why, when status is not 0
    std::vector<FixedFile> fixed;
    std::vector<checker::Finding> left; // the findings no fix mends, each saying what to do
    std::string diff;                   // a dry run's: from the text as the editor shows it
    std::vector<importer::FileChange> writes; // what is (or, for a dry run, would be) written
};

FixReport fix_stick(const FixOptions& options);

} // namespace fixer
