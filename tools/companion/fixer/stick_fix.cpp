// Mending a stick's data files: the checker says which files need which fix, the mends are made
// in memory, the plugin's loaders must read the mended set, and only then is it written.
#include "tools/companion/fixer/stick_fix.h"

#include <algorithm>
#include <map>
#include <memory>

#include "tools/companion/checker/agenda.h"
#include "tools/companion/checker/check_stick.h"
#include "tools/companion/checker/data_file.h"
#include "tools/companion/checker/file_encoding.h"
#include "tools/companion/checker/region_window.h"
#include "tools/companion/fixer/data_fixes.h"
#include "tools/companion/i18n/words.h"
#include "tools/companion/importer/file_set_write.h"
#include "tools/companion/importer/loader_lists.h"

namespace fixer {

namespace {

namespace fs = std::filesystem;

std::vector<std::string> data_file_names() {
    std::vector<std::string> names = {"dayplate.ini"};
    for (int month = 1; month <= 12; ++month) {
        names.push_back(std::string("msg") + static_cast<char>('0' + month / 10) +
                        static_cast<char>('0' + month % 10) + ".txt");
    }
    names.push_back("msg_cd.txt");
    return names;
}

// Every day of the year the stick is checked in: each month file is read on its own days.
std::vector<checker::Date> proof_dates() {
    std::vector<checker::Date> dates;
    const int year = checker::pc_today().year;
    for (checker::Date d{year, 1, 1}; d.year == year; d = checker::next_day(d)) {
        dates.push_back(d);
    }
    return dates;
}

struct Mended {
    std::string shown; // the text as the editor showed it: the old bytes decoded
    std::string bytes;
    std::vector<std::string> rules;
};

// The file's fixes, in can_fix's order; a finding whose fix cannot be made stays in left.
Mended mend(const std::string& bytes, const std::vector<checker::Finding>& findings,
            std::vector<checker::Finding>& left) {
    Mended m{bytes, bytes, {}};
    auto named = [&](const char* rule) {
        for (const checker::Finding& f : findings)
            if (f.rule == rule)
                return &f;
        return static_cast<const checker::Finding*>(nullptr);
    };
    // The checker names a Shift-JIS file only by the boxes its entries draw: one whose CR line
    // ends hide every entry is known by its bytes alone.
    const checker::FileEncoding encoding = checker::detect_encoding(bytes);
    const checker::Finding* line_ends = named("cr-line-ends");
    for (const char* rule : {"utf16-file", "shift-jis-file"}) {
        const checker::Finding* f = named(rule);
        if (f == nullptr && line_ends != nullptr &&
            encoding.encoding == checker::TextEncoding::shift_jis && rule == std::string("shift-jis-file"))
            f = line_ends;
        if (f == nullptr)
            continue;
        if (std::optional<std::string> text = checker::TextEncoding::utf8 == encoding.encoding
                                                  ? std::nullopt
                                                  : to_utf8(bytes, encoding.encoding)) {
            m.shown = m.bytes = *text;
            m.rules.push_back(rule);
        } else {
            checker::Finding kept = *f;
            kept.message = i18n::tr("{1}; no fix: a byte of it is not {2}, so which text was "
                                    "meant is for you to say",
                                    {f->message, checker::encoding_name(encoding)});
            left.push_back(std::move(kept));
            return m; // its line ends are not known until it is read as what it is
        }
    }
    // A converted file's line ends are seen only now; the checker could not read them before.
    const bool converted = !m.rules.empty();
    // Lines as the checker counted them: before any line end is mended.
    if (!converted) {
        // A rule's lines, each with its finding, folded lines too, in order: each rule's mends
        // are made in one pass over the file, which may hold one on every line.
        auto lines_of = [&](const char* rule) {
            std::vector<std::pair<int, const checker::Finding*>> lines;
            for (const checker::Finding& f : findings) {
                if (f.rule != rule)
                    continue;
                lines.emplace_back(f.line, &f);
                for (int line : f.alike_lines)
                    lines.emplace_back(line, &f);
            }
            std::stable_sort(lines.begin(), lines.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            return lines;
        };
        auto numbers = [](const std::vector<std::pair<int, const checker::Finding*>>& lines) {
            std::vector<int> out;
            out.reserve(lines.size());
            for (const auto& l : lines)
                out.push_back(l.first);
            return out;
        };
        const std::string was = m.bytes;
        std::vector<int> unmended;
        m.bytes = mend_lines(m.bytes, numbers(lines_of("invisible-before-star")), mend_full_width_star,
                             unmended);
        if (m.bytes != was)
            m.rules.push_back("invisible-before-star");
        // What a mend leaves is the author's, folded as the checker folds it.
        checker::FoldedFindings kept(findings.empty() ? std::string() : findings.front().file, left);
        for (std::size_t i = 0; i < line_mend_count; ++i) {
            const auto& [rule, line_mend] = line_mends[i];
            const auto lines = lines_of(rule);
            if (lines.empty())
                continue;
            unmended.clear();
            const std::string rule_was = m.bytes;
            m.bytes = mend_lines(m.bytes, numbers(lines), line_mend, unmended);
            auto at = lines.begin();
            for (int line : unmended) {
                at = std::lower_bound(at, lines.end(), line,
                                      [](const auto& l, int n) { return l.first < n; });
                kept.add(line, at->second->severity, at->second->message, at->second->rule.c_str());
            }
            if (m.bytes != rule_was)
                m.rules.push_back(rule);
        }
        m.shown = was;
    } else {
        // Lines of the text before it was converted: check the converted file, and --fix again.
        for (const checker::Finding& f : findings)
            if (f.rule != "utf16-file" && f.rule != "shift-jis-file" && f.rule != "cr-line-ends" &&
                f.rule != "lone-cr")
                left.push_back(f);
    }
    const bool cr_found = named("cr-line-ends") != nullptr || named("lone-cr") != nullptr;
    if (cr_found || converted) {
        std::string lf = lone_cr_to_lf(m.bytes);
        if (lf != m.bytes) {
            const checker::Finding* f = named("cr-line-ends");
            m.rules.push_back(f != nullptr || (converted && m.bytes.find('\n') == std::string::npos)
                                  ? "cr-line-ends"
                                  : "lone-cr");
            m.bytes = std::move(lf);
        }
    }
    return m;
}

} // namespace

FixReport fix_stick(const FixOptions& options) {
    FixReport report;
    auto fail = [&](int status, std::string why) {
        report.status = status;
        report.error = std::move(why);
        return report;
    };
    fs::path folder;
    if (std::string why = importer::region_data_folder(options.stick, options.plugin_folder, folder);
        !why.empty())
        return fail(2, why);
    // Held from before the files are read until the mended ones are in place.
    std::unique_ptr<stickfs::Change> change;
    if (std::string why; int status = importer::begin_region_change(options.stick, folder,
                                                                    options.dry_run, change, why))
        return fail(status, why);
    const checker::CheckReport check = checker::check_data_folder(folder);
    // The stick spells a file's name as it likes (the plugin finds it in any case).
    auto lower = [](std::string name) {
        for (char& c : name)
            c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
        return name;
    };
    auto chosen = [&](const checker::Finding& f, const std::string& name) {
        return options.only_rule.empty() ||
               (f.rule == options.only_rule && f.line == options.only_line &&
                lower(name) == lower(options.only_file));
    };

    importer::DataFiles before;
    importer::DataFiles after;
    std::vector<importer::FileChange> writes;
    std::vector<importer::FileChange> shown;
    std::map<std::string, bool> fixed_paths;
    for (const std::string& name : data_file_names()) {
        const fs::path path = checker::find_ignoring_case(folder, name);
        const checker::DataFile data = checker::read_data_file(path);
        if (!data.present || !data.readable)
            continue;
        before[name] = after[name] = data.bytes;
        std::vector<checker::Finding> fixable;
        // A fix mends each line: the lines folded into a finding are its lines too, but for the
        // one line a single fix is asked for.
        for (const checker::Finding& f : check.findings) {
            if (f.file != path.string() || !can_fix(f.rule) || !chosen(f, name))
                continue;
            fixable.push_back(f);
            if (!options.only_rule.empty())
                fixable.back().alike_lines.clear();
        }
        if (fixable.empty())
            continue;
        fixed_paths[path.string()] = true; // its fixable findings are mended, or kept by mend
        Mended m = mend(data.bytes, fixable, report.left);
        if (m.rules.empty())
            continue;
        after[name] = m.bytes;
        report.fixed.push_back({path.string(), m.rules});
        writes.push_back({path, true, data.bytes, m.bytes});
        shown.push_back({path, true, m.shown, m.bytes});
    }
    for (const checker::Finding& f : check.findings) {
        if (fixed_paths.count(f.file) && can_fix(f.rule) && chosen(f, fs::path(f.file).filename().string()))
            continue;
        // A lone CR's box goes with the CR.
        if (f.rule == "missing-glyph" && f.message.find("U+000D") != std::string::npos &&
            std::any_of(report.fixed.begin(), report.fixed.end(), [&](const FixedFile& x) {
                return x.path == f.file;
            }))
            continue;
        report.left.push_back(f);
    }
    if (writes.empty())
        return report;

    // The loaders must read the mended files: a set they would refuse is not written.
    std::string proof_error;
    importer::loader_lists(after, options.plugin_folder, proof_dates(), proof_error);
    if (!proof_error.empty())
        return fail(1, i18n::tr("nothing was written: {1}", {proof_error}));
    report.writes = writes;
    if (options.dry_run) {
        report.diff = importer::diff_of(shown);
        return report;
    }
    if (std::string why = importer::write_file_set(*change, writes); !why.empty())
        return fail(1, why);
    return report;
}

} // namespace fixer
