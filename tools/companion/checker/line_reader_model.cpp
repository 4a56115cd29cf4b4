// The line reader's splitting and cleaning, replayed on the PC.
#include "tools/companion/checker/line_reader_model.h"

#include "tools/companion/i18n/words.h"

#include <algorithm>

#include "runtime/limits.h"
#include "tools/companion/checker/message_fit.h"
#include "tools/companion/checker/text_display.h"

namespace checker {

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

std::vector<RawLine> split_raw_lines(std::string_view file) {
    // Sized once: a file of short lines would otherwise hold half as many lines again, spare.
    std::vector<RawLine> lines;
    lines.reserve(static_cast<std::size_t>(std::count(file.begin(), file.end(), '\n')) + 1);
    std::size_t start = 0;
    int number = 1;
    while (start < file.size()) {
        std::size_t end = file.find('\n', start);
        if (end == std::string_view::npos) {
            end = file.size();
        }
        lines.push_back({number, start, file.substr(start, end - start)});
        start = end + 1;
        ++number;
    }
    return lines;
}

std::vector<ReaderLine> read_like_line_reader(std::string_view file) {
    constexpr std::size_t capacity = line_buffer_bytes - 1;
    const std::vector<RawLine> raws = split_raw_lines(file);
    std::vector<ReaderLine> out;
    out.reserve(raws.size());
    for (const RawLine& raw : raws) {
        ReaderLine line;
        line.raw = raw;
        if (!raw.bytes.empty() && raw.bytes[0] == '#') {
            line.comment = true;
            out.push_back(line);
            continue;
        }
        std::string copy;
        for (char c : raw.bytes) {
            if (is_blank(c)) {
                continue;
            }
            if (copy.size() == capacity) {
                line.too_long = true;
                break;
            }
            copy += c;
        }
        if (line.too_long) {
            copy.resize(whole_characters_within(copy, capacity));
        }
        const std::size_t nul = copy.find('\0');
        line.nul = nul != std::string::npos;
        if (line.nul) {
            line.after_nul = copy.substr(nul + 1);
        }
        line.cleaned = copy.substr(0, nul);
        line.handled = !line.cleaned.empty();
        out.push_back(line);
    }
    return out;
}

namespace {

// The text in quotes, its first characters only when it is long (a run of NULs, say).
std::string quoted_start(std::string_view text) {
    constexpr std::size_t shown_chars = 24;
    std::size_t cut = 0;
    for (std::size_t n = 0; n < shown_chars && cut < text.size(); ++n) {
        cut += utf8_at(text, cut).length;
    }
    if (cut == text.size()) {
        return in_quotes(text);
    }
    return i18n::tr("{1} and {2} bytes more",
                    {in_quotes(text.substr(0, cut)), std::to_string(text.size() - cut)});
}

} // namespace

std::string nul_message(const ReaderLine& line, const std::string& line_kind) {
    if (!line.nul) {
        return "";
    }
    if (!line.cleaned.empty()) {
        return i18n::tr("a NUL byte ends the line for the plugin: {1} behind it is not read; "
                        "remove the NUL byte",
                        {quoted_start(line.after_nul)});
    }
    if (line.after_nul.find_first_not_of('\0') == std::string::npos) {
        const auto nuls = std::count(line.raw.bytes.begin(), line.raw.bytes.end(), '\0');
        return i18n::tr("the line holds only NUL bytes ({1}), which the plugin skips: was the "
                        "file saved as UTF-8 text?",
                        {std::to_string(nuls)});
    }
    return line_kind == "a setting"
               ? i18n::tr("the line starts with a NUL byte, so the plugin skips it: {1} is never "
                          "read as a setting; remove the NUL byte",
                          {quoted_start(line.after_nul)})
               : i18n::tr("the line starts with a NUL byte, so the plugin skips it: {1} is never "
                          "read as an entry; remove the NUL byte",
                          {quoted_start(line.after_nul)});
}

std::string byte_order_mark_message(const std::string& hidden, const std::string& line_kind) {
    if (hidden == "the entry") {
        return i18n::tr("the file starts with a byte-order mark, which hides the entry on this "
                        "line: save the file as UTF-8 without BOM");
    }
    if (!hidden.empty()) {
        return i18n::tr("the file starts with a byte-order mark, which hides {1} on this line: "
                        "save the file as UTF-8 without BOM",
                        {hidden});
    }
    return line_kind == "setting"
               ? i18n::tr("the file starts with a byte-order mark, so this first line is never "
                          "read as a comment or setting: save the file as UTF-8 without BOM")
               : i18n::tr("the file starts with a byte-order mark, so this first line is never "
                          "read as a comment or entry: save the file as UTF-8 without BOM");
}

} // namespace checker
