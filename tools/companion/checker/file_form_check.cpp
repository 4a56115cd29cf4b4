// The encoding and line-end findings, worded from what the checker's model says the plugin reads.
#include "tools/companion/checker/file_form_check.h"

#include <algorithm>
#include <string_view>

#include "tools/companion/checker/file_encoding.h"
#include "tools/companion/checker/glyph_check.h"
#include "tools/companion/checker/settings_keys.h"
#include "tools/companion/checker/text_display.h"

namespace checker {

LineEnds count_line_ends(const std::string& bytes) {
    LineEnds ends;
    int line = 1;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            ++(i > 0 && bytes[i - 1] == '\r' ? ends.cr_lf : ends.lf);
            ++line;
        } else if (bytes[i] == '\r' && (i + 1 == bytes.size() || bytes[i + 1] != '\n')) {
            if (ends.cr_only++ == 0) {
                ends.first_cr_only_line = line;
                const std::size_t start = bytes.rfind('\n', i);
                const std::size_t begin = start == std::string::npos ? 0 : start + 1;
                ends.first_cr_only_text = bytes.substr(begin, bytes.find('\n', i) - begin);
            }
        }
    }
    return ends;
}

namespace {

// Both encodings' findings read "the file is ENCODING" and then this.
constexpr std::string_view encoding_finding_start = "the file is ";
constexpr std::string_view reads_only_utf8 = ", and the plugin reads only UTF-8: ";

bool is_glyph_finding(const Finding& finding) {
    return finding.message.rfind(glyph_finding_start, 0) == 0;
}

std::string count_of(std::size_t n, const std::string& thing) {
    return std::to_string(n) + " " + thing + (n == 1 ? "" : "s");
}

} // namespace

std::string encoding_problem(const std::string& bytes, const std::string& effect) {
    const FileEncoding encoding = detect_encoding(bytes);
    switch (encoding.encoding) {
    case TextEncoding::utf8:
        return "";
    case TextEncoding::utf16_le:
    case TextEncoding::utf16_be:
        return std::string(encoding_finding_start) + encoding_name(encoding) +
               std::string(reads_only_utf8) + "every other byte of its text is a NUL to it, so " +
               effect + "; save the file as UTF-8";
    case TextEncoding::shift_jis:
        break;
    }
    return std::string(encoding_finding_start) + encoding_name(encoding) +
           std::string(reads_only_utf8) +
           "its Japanese characters are drawn as boxes and garble the characters after them; "
           "save the file as UTF-8";
}

bool is_encoding_finding(const Finding& finding) {
    return finding.line == 0 && finding.severity == Severity::error &&
           finding.message.starts_with(encoding_finding_start) &&
           finding.message.find(reads_only_utf8) != std::string::npos;
}

void report_file_form(const DataFile& file, const std::string& effect,
                      std::vector<Finding>& file_findings) {
    const FileEncoding encoding = detect_encoding(file.bytes);
    if (encoding.encoding == TextEncoding::utf16_le ||
        encoding.encoding == TextEncoding::utf16_be) {
        file_findings = {{file.path, 0, Severity::error, encoding_problem(file.bytes, effect), "utf16-file"}};
        return;
    }
    if (encoding.encoding == TextEncoding::shift_jis &&
        std::any_of(file_findings.begin(), file_findings.end(), is_glyph_finding)) {
        std::erase_if(file_findings, is_glyph_finding);
        file_findings.insert(file_findings.begin(),
                             {file.path, 0, Severity::error, encoding_problem(file.bytes, effect), "shift-jis-file"});
        return;
    }
    const LineEnds ends = count_line_ends(file.bytes);
    if (ends.cr_only == 0) {
        return;
    }
    if (ends.lf == 0 && ends.cr_lf == 0) {
        file_findings = {
            {file.path, 0, Severity::warning,
             "the file's line ends are carriage returns alone (CR, with no line feed), and the "
             "plugin ends a line only at a line feed (LF): it reads the whole file as one line, "
             "so " +
                 effect + "; save the file with LF line ends", "cr-line-ends"}};
        return;
    }
    const std::string which =
        ends.cr_only == 1
            ? "this line holds a carriage return with no line feed behind it (CR alone)"
            : "this line holds the first of " + std::to_string(ends.cr_only) +
                  " carriage returns with no line feed behind them (CR alone)";
    file_findings.push_back(
        {file.path, ends.first_cr_only_line, Severity::warning,
         which +
             ", which an editor shows as a line end; the plugin ends a line only at a line "
             "feed (LF), so it reads " +
             in_quotes(ends.first_cr_only_text) + " as one line" +
             (ends.cr_only == 1 ? "" : ", and likewise at the others") +
             "; save the file with LF line ends", "lone-cr"});
}

std::string month_effect(const MonthFileModel& month) {
    const auto shown = static_cast<std::size_t>(
        std::count_if(month.entries.begin(), month.entries.end(),
                      [](const MonthEntry& e) { return !e.days.empty(); }));
    if (shown == 0) {
        return "none of its entries shows";
    }
    return "only " + std::to_string(shown) + " of its " + count_of(month.entries.size(), "entry") +
           " show";
}

std::string settings_effect(const SettingsModel& settings) {
    const SettingsModel defaults;
    std::vector<std::string> changed;
    for (const SettingKey& key : setting_keys) {
        if (setting_value(settings, key) != setting_value(defaults, key)) {
            changed.push_back(key.name);
        }
    }
    if (changed.empty()) {
        return "none of its settings takes effect, and the built-in ones apply";
    }
    std::string names;
    for (const std::string& name : changed) {
        names += (names.empty() ? "" : ", ") + name;
    }
    return "only " + names + " of its settings " + (changed.size() == 1 ? "takes" : "take") +
           " effect";
}

std::string countdown_effect(const CountdownModel& countdown) {
    if (countdown.entries.empty()) {
        return "none of its entries is read";
    }
    const CountdownEntry& first = countdown.entries.front();
    if (countdown.entries.size() == 1 && first.text.find('\r') != std::string::npos) {
        return "its lines run together into one entry, the first, whose text is all the rest";
    }
    return "it reads " + count_of(countdown.entries.size(), "entry");
}

} // namespace checker
