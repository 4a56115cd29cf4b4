// Printing and ordering findings.
#include "tools/companion/checker/finding.h"

#include <algorithm>
#include <cassert>
#include <functional>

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
        counts[static_cast<int>(finding.severity)] += occurrences(finding);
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
    std::string out = format_finding_line(finding);
    if (!finding.alike_lines.empty()) {
        out += "\n" + fold_line(finding);
    }
    return out;
}

std::string format_finding_line(const Finding& finding) {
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

std::string fold_line(const Finding& finding) {
    if (finding.alike_lines.empty()) {
        return "";
    }
    const std::size_t n = finding.alike_lines.size();
    std::string out = finding.file + ": " +
                      i18n::trn("… and {1} more line like this", "… and {1} more lines like this",
                                n, {std::to_string(n)});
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
    if (std::is_sorted(keys.begin(), keys.end())) {
        return; // the usual case: files checked in order, each file's findings by line
    }
    std::vector<std::size_t> order(findings.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
    // Put in place cycle by cycle, without a second list of findings: a large file has many.
    for (std::size_t start = 0; start < order.size(); ++start) {
        if (order[start] == start) {
            continue;
        }
        Finding held = std::move(findings[start]);
        std::size_t to = start;
        while (order[to] != start) {
            const std::size_t from = order[to];
            findings[to] = std::move(findings[from]);
            order[to] = to;
            to = from;
        }
        findings[to] = std::move(held);
        order[to] = to;
    }
}

std::size_t FileFindings::KindHash::operator()(std::size_t i) const {
    const Finding& f = (*findings)[i];
    const std::size_t words = std::hash<std::string>()(f.message);
    const std::size_t rule = std::hash<std::string>()(f.rule);
    return words ^ (rule * 31 + static_cast<std::size_t>(f.severity));
}

bool FileFindings::KindEqual::operator()(std::size_t a, std::size_t b) const {
    const Finding& x = (*findings)[a];
    const Finding& y = (*findings)[b];
    return x.severity == y.severity && x.rule == y.rule && x.message == y.message;
}

void FileFindings::add(int line, Severity severity, std::string message, const char* rule) {
    if (silent_) {
        return;
    }
    findings_.push_back({path_, line, severity, std::move(message), rule});
    const std::size_t at = findings_.size() - 1;
    AlikeGroup& kind = kinds_.try_emplace(at).first->second;
    if (kind.shown < shown_alike) {
        kind.at[kind.shown++] = at;
        return;
    }
    findings_[kind.at[shown_alike - 1]].alike_lines.push_back(line);
    findings_.pop_back();
}

FileFindings::~FileFindings() {
    // The lines of a kind are told in order whatever order the checker found them in: the kept
    // findings take its first lines, the fold the rest.
    std::vector<Finding> unfolded;
    bool moved = false;
    for (auto& entry : kinds_) {
        AlikeGroup& kind = entry.second;
        Finding& holder = findings_[kind.at[kind.shown - 1]];
        if (holder.alike_lines.empty()) {
            continue;
        }
        if (kind.shown + holder.alike_lines.size() < fold_from) {
            for (int line : holder.alike_lines) {
                Finding alone = holder;
                alone.alike_lines.clear();
                alone.line = line;
                unfolded.push_back(std::move(alone));
            }
            holder.alike_lines.clear();
            continue;
        }
        std::vector<int> lines;
        lines.reserve(kind.shown + holder.alike_lines.size());
        for (std::size_t i = 0; i < kind.shown; ++i) {
            lines.push_back(findings_[kind.at[i]].line);
        }
        lines.insert(lines.end(), holder.alike_lines.begin(), holder.alike_lines.end());
        holder.alike_lines.clear();
        if (!std::is_sorted(lines.begin(), lines.end())) {
            std::sort(lines.begin(), lines.end());
            moved = true;
        }
        for (std::size_t i = 0; i < kind.shown; ++i) {
            findings_[kind.at[i]].line = lines[i];
        }
        lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(kind.shown));
        findings_[kind.at[kind.shown - 1]].alike_lines = std::move(lines);
    }
    if (unfolded.empty() && !moved) {
        return;
    }
    for (Finding& f : unfolded) {
        findings_.push_back(std::move(f));
    }
    std::stable_sort(findings_.begin() + static_cast<std::ptrdiff_t>(first_), findings_.end(),
                     [](const Finding& a, const Finding& b) { return a.line < b.line; });
}

} // namespace checker
