// Printing and ordering findings.
#include "tools/companion/checker/finding.h"

#include <algorithm>

namespace checker {

const char* severity_word(Severity severity) {
    switch (severity) {
    case Severity::note:
        return "note";
    case Severity::warning:
        return "warning";
    case Severity::error:
        return "error";
    }
    return "warning";
}

std::string format_finding(const Finding& finding) {
    std::string out = finding.file;
    if (finding.line > 0) {
        out += ":" + std::to_string(finding.line);
    }
    out += ": ";
    out += severity_word(finding.severity);
    out += ": ";
    out += finding.message;
    return out;
}

void sort_findings(std::vector<Finding>& findings, const std::vector<std::string>& file_order) {
    auto rank = [&](const std::string& file) {
        auto it = std::find(file_order.begin(), file_order.end(), file);
        return it - file_order.begin();
    };
    std::stable_sort(findings.begin(), findings.end(), [&](const Finding& a, const Finding& b) {
        auto ra = rank(a.file);
        auto rb = rank(b.file);
        if (ra != rb) {
            return ra < rb;
        }
        return a.line < b.line;
    });
}

std::string windows_line_ends(std::size_t count, const std::string& thing,
                              const std::string& effect) {
    const std::string which =
        count == 1 ? "this " + thing : "each of the " + std::to_string(count) + " " + thing + "s";
    return "Windows line ends (CR LF): " + which + " " + effect +
           "; save the file with LF line ends";
}

} // namespace checker
