// Finding the import's region in a file by its marker lines. A marker line counts with or without
// a carriage return before its line feed, as an editor may have saved it.
#include "tools/companion/importer/owned_region.h"

#include <vector>

namespace importer {

namespace {

struct MarkerLine {
    std::size_t start;
    std::size_t next; // the byte after its line feed, or the end of the file
    int line;
};

bool is_line(const std::string& bytes, std::size_t start, std::size_t end, const char* text) {
    std::string_view line(bytes.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return line == text;
}

} // namespace

std::optional<RegionSplit> split_region(const std::string& bytes, std::string& error) {
    return split_region(bytes, calendar_markers, error);
}

std::optional<RegionSplit> split_region(const std::string& bytes, const RegionMarkers& markers,
                                        std::string& error) {
    std::vector<MarkerLine> begins;
    std::vector<MarkerLine> ends;
    std::size_t start = 0;
    int line = 1;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        const std::size_t stop = end == std::string::npos ? bytes.size() : end;
        const std::size_t next = end == std::string::npos ? bytes.size() : end + 1;
        if (is_line(bytes, start, stop, markers.begin)) {
            begins.push_back({start, next, line});
        } else if (is_line(bytes, start, stop, markers.end)) {
            ends.push_back({start, next, line});
        }
        start = next;
        ++line;
    }
    RegionSplit split;
    if (begins.empty() && ends.empty()) {
        split.after = bytes;
        return split;
    }
    if (begins.size() != 1 || ends.size() != 1 || ends[0].start < begins[0].start) {
        auto lines = [](const std::vector<MarkerLine>& markers) {
            std::string out;
            for (const MarkerLine& m : markers) {
                out += (out.empty() ? "" : ", ") + std::to_string(m.line);
            }
            return out.empty() ? std::string("none") : out;
        };
        error = std::string(markers.owner) + " marker lines are out of order (begin line: " + lines(begins) +
                "; end line: " + lines(ends) +
                "): leave one begin line and one end line below it, or remove both";
        return std::nullopt;
    }
    split.found = true;
    split.before = bytes.substr(0, begins[0].start);
    split.region = bytes.substr(begins[0].start, ends[0].next - begins[0].start);
    split.after = bytes.substr(ends[0].next);
    return split;
}

std::string compose_region(const std::string& body) { return compose_region(body, calendar_markers); }

std::string compose_region(const std::string& body, const RegionMarkers& markers) {
    return std::string(markers.begin) + "\n" + body + markers.end + "\n";
}

} // namespace importer
