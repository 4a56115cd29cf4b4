// One thing the checker has to say about a data file, printed the way compilers print
// diagnostics so that editors can jump to the line.
#pragma once

#include <cstddef>
#include <string>
#include <unordered_map>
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
    // Further lines of the file with this same finding, in order, folded into it rather than
    // printed each: a file with a finding on every line would otherwise cost far more memory
    // and output than its own bytes. Only the last shown line of its kind carries them.
    std::vector<int> alike_lines = {};
};

// How many lines a finding stands for: itself and the lines folded into it. Summaries count these.
inline std::size_t occurrences(const Finding& finding) {
    return 1 + finding.alike_lines.size();
}

// A finding with the same words and rule on this many lines of one file shows the first
// `shown_alike` lines and folds the rest into one line with their count; fewer are all shown.
// Folding fewer than `least_folded` lines would save nothing a reader notices.
inline constexpr std::size_t shown_alike = 3;
inline constexpr std::size_t least_folded = 3;
inline constexpr std::size_t fold_from = shown_alike + least_folded;

// "note", "warning" or "error", as a finding prints it in every language: editors and scripts
// tell a finding's kind by this word, as they do a compiler's.
const char* severity_word(Severity severity);
// The same in the chosen language, for a person to read (the page's labels).
const char* severity_label(Severity severity);
// "FILE:LINE: warning: message [rule]", or "FILE: note: message [rule]" for a whole file; a
// finding with lines folded into it adds its fold line, after a line end (fold_line).
std::string format_finding(const Finding& finding);
// Its own line alone, without the fold line: what the page lists as the finding.
std::string format_finding_line(const Finding& finding);
// "FILE: … and 12 more lines like this [rule]", or "" when nothing is folded into it.
std::string fold_line(const Finding& finding);

// "1 error, 3 warnings, 1 note" in the chosen language, the line that closes a list of
// findings; errors only when there are some. Lines folded into a finding count each.
std::string summary_line(const std::vector<Finding>& findings);

// Orders findings by file (in the order the files were checked), then by line.
void sort_findings(std::vector<Finding>& findings, const std::vector<std::string>& file_order);

// What every file checker shares: its findings go under the file's path, and a finding that
// repeats on many lines is folded as it is made (fold_from), so that memory follows the number
// of different findings rather than the number of lines. The folds are settled when the checker
// is done: a kind seen on fewer than fold_from lines gets its lines back as findings of their own.
class FileFindings {
  public:
    FileFindings(std::string path, std::vector<Finding>& findings)
        : path_(std::move(path)), findings_(findings), first_(findings.size()),
          kinds_(0, KindHash{&findings}, KindEqual{&findings}) {}
    ~FileFindings();
    FileFindings(const FileFindings&) = delete;
    FileFindings& operator=(const FileFindings&) = delete;

  protected:
    void add(int line, Severity severity, std::string message, const char* rule);
    // While set, add() keeps nothing: for a checker that finds one cause behind the findings a
    // step would make, and says only that.
    void silence(bool on) { silent_ = on; }

  private:
    // A kind of finding is its rule, severity and words; the map's keys are indexes of the kind's
    // first finding in findings_, hashed and compared by what that finding says.
    struct KindHash {
        const std::vector<Finding>* findings;
        std::size_t operator()(std::size_t i) const;
    };
    struct KindEqual {
        const std::vector<Finding>* findings;
        bool operator()(std::size_t a, std::size_t b) const;
    };
    struct AlikeGroup {
        std::size_t shown = 0;          // lines kept as findings of their own
        std::size_t at[shown_alike] = {}; // their indexes; the last one's finding holds the fold
    };

    std::string path_;
    std::vector<Finding>& findings_;
    std::size_t first_; // findings_ before this file's own
    std::unordered_map<std::size_t, AlikeGroup, KindHash, KindEqual> kinds_;
    bool silent_ = false;
};

// A file's findings gathered outside a checker (what a fix leaves), folded as a checker's are
// and put in the list when it goes.
class FoldedFindings : public FileFindings {
  public:
    using FileFindings::FileFindings;
    using FileFindings::add;
};

} // namespace checker
