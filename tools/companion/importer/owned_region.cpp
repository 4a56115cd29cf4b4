// Finding the import's region in a file by its marker lines. A marker line counts with or without
// a carriage return before its line feed, as an editor may have saved it.
#include "tools/companion/importer/owned_region.h"

#include <vector>

namespace importer {

namespace {

// Whose marker lines, as the errors name them: a table's English, or a country's, already said.
std::string owner_words(const RegionMarkers& markers) {
    return i18n::tr(std::string(markers.owner).c_str());
}

struct MarkerLine {
    std::size_t start;
    std::size_t next; // the byte after its line feed, or the end of the file
    int line;
};

bool is_line(const std::string& bytes, std::size_t start, std::size_t end, std::string_view text) {
    std::string_view line(bytes.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return line == text;
}

// The words both marker lines start with ("#dayplate import"): a line that starts so and is
// neither marker was one.
std::string_view marker_start(const RegionMarkers& markers) {
    const std::string_view begin = markers.begin;
    const std::string_view end = markers.end;
    std::size_t n = 0;
    while (n < begin.size() && n < end.size() && begin[n] == end[n]) {
        ++n;
    }
    while (n > 0 && begin[n - 1] == ' ') {
        --n;
    }
    return begin.substr(0, n);
}

std::string_view without_cr(const std::string& bytes, std::size_t start, std::size_t end) {
    std::string_view line(bytes.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') {
        line.remove_suffix(1);
    }
    return line;
}

// What a line that starts like a marker lacks of the marker it is nearest to.
std::string what_it_lacks(std::string_view line, const RegionMarkers& markers) {
    const std::string_view begin = markers.begin;
    const std::string_view end = markers.end;
    auto common = [&](std::string_view marker) {
        std::size_t n = 0;
        while (n < line.size() && n < marker.size() && line[n] == marker[n]) {
            ++n;
        }
        return n;
    };
    const bool is_begin =
        common(begin) > marker_start(markers).size() || line.find("begin") != line.npos;
    const std::string_view marker = is_begin ? begin : end;
    const std::size_t same = common(marker);
    const std::string owner = owner_words(markers);
    const std::string rest = "\"" + std::string(marker.substr(same)) + "\"";
    if (same == line.size()) {
        return is_begin ? i18n::tr("it lacks {1} at the end of {2} begin line", {rest, owner})
                        : i18n::tr("it lacks {1} at the end of {2} end line", {rest, owner});
    }
    const std::string written(line.substr(0, same));
    const std::string reads(line.substr(same));
    return is_begin ? i18n::tr("behind \"{1}\" it reads \"{2}\", where {3} begin line reads {4}",
                               {written, reads, owner, rest})
                    : i18n::tr("behind \"{1}\" it reads \"{2}\", where {3} end line reads {4}",
                               {written, reads, owner, rest});
}

// Whether a line starts with the markers' common words once blanks are taken out of both: a
// marker the user spaced out ("# dayplate import begin") is still one they edited.
bool starts_like_marker(std::string_view line, std::string_view start) {
    std::size_t at = 0;
    for (char want : start) {
        if (want == ' ') {
            continue;
        }
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) {
            ++at;
        }
        if (at == line.size() || line[at] != want) {
            return false;
        }
        ++at;
    }
    return true;
}

} // namespace

std::optional<RegionSplit> split_region(const std::string& bytes, std::string& error) {
    return split_region(bytes, calendar_markers, error);
}

std::optional<RegionSplit> split_region(const std::string& bytes, const RegionMarkers& markers,
                                        std::string& error) {
    std::vector<MarkerLine> begins;
    std::vector<MarkerLine> ends;
    std::string near; // the first line that starts like a marker and is none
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
        } else if (near.empty() &&
                   starts_like_marker(without_cr(bytes, start, stop), marker_start(markers)) &&
                   !(markers.other_marker != nullptr && markers.other_marker(without_cr(bytes, start, stop)))) {
            const std::string_view text = without_cr(bytes, start, stop);
            near = i18n::tr("line {1}, \"{2}\", is not one of {3} marker lines: {4}",
                            {std::to_string(line), std::string(text), owner_words(markers),
                             what_it_lacks(text, markers)});
        }
        start = next;
        ++line;
    }
    RegionSplit split;
    if (!near.empty()) {
        // A marker the user edited: the region's bounds are not known, and an import beside it
        // would leave the old entries as the user's own.
        error = i18n::tr("{1}; write the marker line in full, or remove {2} marker lines",
                         {near, owner_words(markers)});
        return std::nullopt;
    }
    if (begins.empty() && ends.empty()) {
        // A byte-order mark belongs to the file's start: the region goes behind it.
        const std::size_t bom = bytes.rfind(byte_order_mark, 0) == 0 ? byte_order_mark.size() : 0;
        split.before = bytes.substr(0, bom);
        split.after = bytes.substr(bom);
        return split;
    }
    if (begins.size() != 1 || ends.size() != 1 || ends[0].start < begins[0].start) {
        auto lines = [](const std::vector<MarkerLine>& markers) {
            std::string out;
            for (const MarkerLine& m : markers) {
                out += (out.empty() ? "" : ", ") + std::to_string(m.line);
            }
            return out.empty() ? std::string(i18n::tr("none")) : out;
        };
        error = i18n::tr("{1} marker lines are out of order (begin line: {2}; end line: {3}): leave one begin "
                         "line and one end line below it, or remove both",
                         {owner_words(markers), lines(begins), lines(ends)});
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
    return std::string(markers.begin) + "\n" + body + std::string(markers.end) + "\n";
}

bool holidays_marker(std::string_view line) {
    return !checker::holidays_marker_country(line, true).empty() ||
           !checker::holidays_marker_country(line, false).empty();
}

CountryMarkers holidays_markers_of(std::string_view country) {
    return {checker::holidays_region_begin_of(country), checker::holidays_region_end_of(country),
            i18n::tr("the holidays {1} command's", {std::string(country)})};
}

std::vector<HolidaysRegion> holidays_regions(const std::string& bytes) {
    std::vector<HolidaysRegion> out;
    std::string open; // the country of the region begun and not yet ended
    std::size_t open_at = 0;
    for (std::size_t start = 0; start < bytes.size();) {
        const std::size_t end = bytes.find('\n', start);
        const std::size_t stop = end == std::string::npos ? bytes.size() : end;
        const std::size_t next = end == std::string::npos ? bytes.size() : end + 1;
        const std::string_view line = without_cr(bytes, start, stop);
        if (std::string c = checker::holidays_marker_country(line, true); !c.empty()) {
            open = c;
            open_at = start;
        } else if (!open.empty() && checker::holidays_marker_country(line, false) == open) {
            out.push_back({open, open_at, next});
            open.clear();
        }
        start = next;
    }
    return out;
}

} // namespace importer
