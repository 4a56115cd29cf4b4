// What every binding shares: the answer it leaves for dp_result (calls that switch fibers lose
// their return value), and texts and findings as JSON.
#pragma once

#include <string>
#include <vector>

#include "tools/companion/checker/finding.h"
#include "tools/companion/importer/file_set_write.h"

namespace web {

extern std::string result;

std::string json_string(const std::string& text);

// The findings a binding hands the page at most: a huge file can give a finding a line, and the
// page lists the first ones and says how many more.
inline constexpr std::size_t max_findings = 2000;

// One finding as JSON: file (as given), line, severity, message, rule, the line the command line
// prints for it, and how many lines are folded into it, the line printed for them ("" when none)
// and the first of them (0 when none); more fields (",\"name\":value") when given.
std::string finding_json(const checker::Finding& finding, const std::string& file,
                         const std::string& more = "");

// Findings as a JSON list, file as the finding names it; the first `limit` of them.
std::string findings_json(const std::vector<checker::Finding>& findings, std::size_t limit = max_findings);

// How many findings the first `limit` leave out, each folded line counted.
std::size_t findings_beyond(const std::vector<checker::Finding>& findings, std::size_t limit = max_findings);

// Where a review lays out what a command would write, for the page to apply exactly that without
// running it again: each new file under its name in review_root, and NAME.bak beside it for each
// file it replaces.
inline constexpr const char* review_root = "/review";
void lay_review(const std::vector<importer::FileChange>& writes);

// A list of texts as a JSON list.
std::string strings_json(const std::vector<std::string>& texts);

} // namespace web
