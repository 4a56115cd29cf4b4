// The hunk: the common lines at both ends are left out but for three lines of context.
#include "tools/companion/importer/unified_diff.h"

#include <algorithm>
#include <vector>

namespace importer {

namespace {

constexpr std::size_t context_lines = 3;

// Lines with their line feeds; a last line without one stays as it is.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        end = end == std::string::npos ? text.size() : end + 1;
        lines.push_back(text.substr(start, end - start));
        start = end;
    }
    return lines;
}

void add_line(std::string& out, char mark, const std::string& line) {
    out += mark;
    out += line;
    if (line.empty() || line.back() != '\n') {
        out += "\n\\ No newline at end of file\n";
    }
}

// "start,count" of a hunk side; an empty side names the line before it.
std::string range(std::size_t first, std::size_t count) {
    const std::size_t start = count == 0 ? first : first + 1;
    return count == 1 ? std::to_string(start) : std::to_string(start) + "," + std::to_string(count);
}

} // namespace

std::string unified_diff(const std::string& old_text, const std::string& new_text,
                         const std::string& old_label, const std::string& new_label) {
    if (old_text == new_text) {
        return "";
    }
    const std::vector<std::string> a = lines_of(old_text);
    const std::vector<std::string> b = lines_of(new_text);
    std::size_t head = 0;
    while (head < a.size() && head < b.size() && a[head] == b[head]) {
        ++head;
    }
    std::size_t tail = 0;
    while (tail < a.size() - head && tail < b.size() - head &&
           a[a.size() - 1 - tail] == b[b.size() - 1 - tail]) {
        ++tail;
    }
    const std::size_t from = head - std::min(head, context_lines);
    const std::size_t after = std::min(tail, context_lines);
    const std::size_t a_end = a.size() - tail + after;
    const std::size_t b_end = b.size() - tail + after;

    std::string out = "--- " + old_label + "\n+++ " + new_label + "\n";
    out += "@@ -" + range(from, a_end - from) + " +" + range(from, b_end - from) + " @@\n";
    for (std::size_t i = from; i < head; ++i) {
        add_line(out, ' ', a[i]);
    }
    for (std::size_t i = head; i < a.size() - tail; ++i) {
        add_line(out, '-', a[i]);
    }
    for (std::size_t i = head; i < b.size() - tail; ++i) {
        add_line(out, '+', b[i]);
    }
    for (std::size_t i = a.size() - tail; i < a_end; ++i) {
        add_line(out, ' ', a[i]);
    }
    return out;
}

} // namespace importer
