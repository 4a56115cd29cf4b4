// The line reader's splitting and cleaning, replayed on the PC.
#include "tools/checker/line_reader_model.h"

#include "runtime/limits.h"
#include "tools/checker/message_fit.h"

namespace checker {

bool is_blank(char c) {
    return c == ' ' || c == '\t';
}

std::vector<RawLine> split_raw_lines(std::string_view file) {
    std::vector<RawLine> lines;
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
    std::vector<ReaderLine> out;
    for (const RawLine& raw : split_raw_lines(file)) {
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
        line.cleaned = copy.substr(0, copy.find('\0'));
        line.handled = !line.cleaned.empty();
        out.push_back(line);
    }
    return out;
}

std::string byte_order_mark_message(const std::string& hidden, const std::string& line_kind) {
    const std::string effect = hidden.empty()
                                   ? "so this first line is never read as a comment or " + line_kind
                                   : "which hides " + hidden + " on this line";
    return "the file starts with a byte-order mark, " + effect +
           ": save the file as UTF-8 without BOM";
}

} // namespace checker
