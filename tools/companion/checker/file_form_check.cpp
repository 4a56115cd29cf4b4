// The encoding and line-end findings, worded from what the checker's model says the plugin reads.
#include "tools/companion/checker/file_form_check.h"

#include <algorithm>
#include <string_view>

#include "tools/companion/checker/file_encoding.h"
#include "tools/companion/checker/glyph_check.h"
#include "tools/companion/checker/settings_keys.h"
#include "tools/companion/checker/text_display.h"
#include "tools/companion/i18n/words.h"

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

bool is_glyph_finding(const Finding& finding) { return finding.rule == "missing-glyph"; }

} // namespace

std::string encoding_problem(const std::string& bytes, const std::string& effect) {
    const FileEncoding encoding = detect_encoding(bytes);
    switch (encoding.encoding) {
    case TextEncoding::utf8:
        return "";
    case TextEncoding::utf16_le:
    case TextEncoding::utf16_be:
        return i18n::tr("the file is {1}, and the plugin reads only UTF-8: every other byte of its "
                        "text is a NUL to it, so {2}; save the file as UTF-8",
                        {encoding_name(encoding), effect});
    case TextEncoding::shift_jis:
        break;
    }
    return i18n::tr("the file is {1}, and the plugin reads only UTF-8: its Japanese characters are "
                    "drawn as boxes and garble the characters after them; save the file as UTF-8",
                    {encoding_name(encoding)});
}

bool is_encoding_finding(const Finding& finding) {
    return finding.rule == "utf16-file" || finding.rule == "shift-jis-file";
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
             i18n::tr("the file's line ends are carriage returns alone (CR, with no line feed), "
                      "and the plugin ends a line only at a line feed (LF): it reads the whole "
                      "file as one line, so {1}; save the file with LF line ends",
                      {effect}),
             "cr-line-ends"}};
        return;
    }
    const std::string text = in_quotes(ends.first_cr_only_text);
    file_findings.push_back(
        {file.path, ends.first_cr_only_line, Severity::warning,
         ends.cr_only == 1
             ? i18n::tr("this line holds a carriage return with no line feed behind it (CR "
                        "alone), which an editor shows as a line end; the plugin ends a line only "
                        "at a line feed (LF), so it reads {1} as one line; save the file with LF "
                        "line ends",
                        {text})
             : i18n::tr("this line holds the first of {1} carriage returns with no line feed "
                        "behind them (CR alone), which an editor shows as a line end; the plugin "
                        "ends a line only at a line feed (LF), so it reads {2} as one line, and "
                        "likewise at the others; save the file with LF line ends",
                        {std::to_string(ends.cr_only), text}),
         "lone-cr"});
}

std::string month_effect(const MonthFileModel& month) {
    const auto shown = static_cast<std::size_t>(
        std::count_if(month.entries.begin(), month.entries.end(),
                      [](const MonthEntry& e) { return !e.days.empty(); }));
    if (shown == 0) {
        return i18n::tr("none of its entries shows");
    }
    return i18n::trn("only {1} of its {2} entry show", "only {1} of its {2} entries show",
                     month.entries.size(),
                     {std::to_string(shown), std::to_string(month.entries.size())});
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
        return i18n::tr("none of its settings takes effect, and the built-in ones apply");
    }
    std::string names;
    for (const std::string& name : changed) {
        names += (names.empty() ? "" : ", ") + name;
    }
    return i18n::trn("only {1} of its settings takes effect", "only {1} of its settings take effect",
                     changed.size(), {names});
}

std::string countdown_effect(const CountdownModel& countdown) {
    if (countdown.entries.empty()) {
        return i18n::tr("none of its entries is read");
    }
    const CountdownEntry& first = countdown.entries.front();
    if (countdown.entries.size() == 1 && first.text.find('\r') != std::string::npos) {
        return i18n::tr("its lines run together into one entry, the first, whose text is all the rest");
    }
    return i18n::trn("it reads {1} entry", "it reads {1} entries", countdown.entries.size(),
                     {std::to_string(countdown.entries.size())});
}

} // namespace checker
