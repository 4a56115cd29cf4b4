// A unified diff of two versions of a file, as `diff -u` prints it. The import changes one run of
// lines of a file (its region), so one hunk around the lines that differ says everything.
#pragma once

#include <string>

namespace importer {

// "" when the texts are equal. old_label "/dev/null" stands for a file that does not exist yet.
std::string unified_diff(const std::string& old_text, const std::string& new_text,
                         const std::string& old_label, const std::string& new_label);

} // namespace importer
