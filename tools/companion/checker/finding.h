// One thing the checker has to say about a data file, printed the way compilers print
// diagnostics so that editors can jump to the line.
#pragma once

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace checker {

enum class Severity {
    note,    // worth knowing; the plugin shows what the author most likely meant
    warning, // the plugin ignores or changes what the author most likely meant
    error,   // a file that cannot be read: by the checker, or by the plugin as it is meant
};

struct Finding {
    std::string file; // path as the user gave it
    int line = 0;     // 1-based; 0 when the finding is about the whole file
    Severity severity = Severity::warning;
    std::string message;
    std::string rule; // the name of its rule (rules.h), printed at the end: "[utf16-file]"
};

// "note", "warning" or "error", as a finding prints it in every language: editors and scripts
// tell a finding's kind by this word, as they do a compiler's.
const char* severity_word(Severity severity);
// The same in the chosen language, for a person to read (the page's labels).
const char* severity_label(Severity severity);
// "FILE:LINE: warning: message [rule]", or "FILE: note: message [rule]" for a whole file.
std::string format_finding(const Finding& finding);

// "1 error, 3 warnings, 1 note" in the chosen language, the line that closes a list of
// findings; errors only when there are some.
std::string summary_line(const std::vector<Finding>& findings);

// Orders findings by file (in the order the files were checked), then by line.
void sort_findings(std::vector<Finding>& findings, const std::vector<std::string>& file_order);

// What every file checker shares: its findings go under the file's path.
class FileFindings {
  public:
    FileFindings(std::string path, std::vector<Finding>& findings)
        : path_(std::move(path)), findings_(findings) {}

  protected:
    void add(int line, Severity severity, std::string message, const char* rule) {
        findings_.push_back({path_, line, severity, std::move(message), rule});
    }
    // For a checker that finds one cause behind the findings it has just made.
    std::size_t findings_count() const { return findings_.size(); }
    void drop_findings_from(std::size_t count) {
        findings_.erase(findings_.begin() + static_cast<std::ptrdiff_t>(count), findings_.end());
    }

  private:
    std::string path_;
    std::vector<Finding>& findings_;
};

} // namespace checker
