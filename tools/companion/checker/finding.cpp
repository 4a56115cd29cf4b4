// Printing and ordering findings.
#include "tools/companion/checker/finding.h"

#include <algorithm>
#include <cassert>

#include "tools/companion/checker/rules.h"
#include "tools/companion/i18n/words.h"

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

const char* severity_label(Severity severity) {
    switch (severity) {
    case Severity::note:
        return i18n::trc("severity", "note");
    case Severity::warning:
        return i18n::trc("severity", "warning");
    case Severity::error:
        return i18n::trc("severity", "error");
    }
    return i18n::trc("severity", "warning");
}

std::string summary_line(const std::vector<Finding>& findings) {
    unsigned long long counts[3] = {0, 0, 0};
    for (const Finding& finding : findings) {
        counts[static_cast<int>(finding.severity)] += 1;
    }
    const auto errors = counts[static_cast<int>(Severity::error)];
    const auto warnings = counts[static_cast<int>(Severity::warning)];
    const auto notes = counts[static_cast<int>(Severity::note)];
    const std::string w = i18n::trn("{1} warning", "{1} warnings", warnings,
                                    {std::to_string(warnings)});
    const std::string n = i18n::trn("{1} note", "{1} notes", notes, {std::to_string(notes)});
    if (errors == 0) {
        return i18n::tr("{1}, {2}", {w, n});
    }
    const std::string e = i18n::trn("{1} error", "{1} errors", errors, {std::to_string(errors)});
    return i18n::tr("{1}, {2}, {3}", {e, w, n});
}

std::string format_finding(const Finding& finding) {
    // Every finding names a rule of the table, which the catalogue and the page link to.
    assert(find_rule(finding.rule) != nullptr);
    std::string out = finding.file;
    if (finding.line > 0) {
        out += ":" + std::to_string(finding.line);
    }
    out += ": ";
    out += severity_word(finding.severity);
    out += ": ";
    out += finding.message;
    if (!finding.rule.empty()) {
        out += " [" + finding.rule + "]";
    }
    return out;
}

void sort_findings(std::vector<Finding>& findings, const std::vector<std::string>& file_order) {
    // Each file's rank looked up once, not at every comparison: a large file has many findings.
    std::vector<std::pair<std::ptrdiff_t, int>> keys;
    keys.reserve(findings.size());
    for (const Finding& f : findings) {
        auto it = std::find(file_order.begin(), file_order.end(), f.file);
        keys.emplace_back(it - file_order.begin(), f.line);
    }
    std::vector<std::size_t> order(findings.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    std::vector<Finding> sorted;
    sorted.reserve(findings.size());
    for (std::size_t i : order) {
        sorted.push_back(std::move(findings[i]));
    }
    findings = std::move(sorted);
}

} // namespace checker
