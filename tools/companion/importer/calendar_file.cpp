// Reading a calendar: the file's lines are checked and numbered first, so that a broken file
// stops with its line and every component libical returns can be reported under its own line;
// libical then parses the same bytes.
#include "tools/companion/importer/calendar_file.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <iterator>
#include <system_error>
#include <filesystem>

#include "tools/companion/checker/text_display.h"
#include "tools/companion/i18n/words.h"
#include "tools/companion/stickfs/stick_read.h"

namespace importer {

namespace {

using checker::Finding;
using checker::Severity;

struct LogicalLine {
    int line = 0;     // where it begins
    std::string text; // unfolded, without its line end
};

std::string upper(std::string text) {
    for (char& c : text) {
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    return text;
}

// Physical lines end at LF, a CR before it is dropped; a line that begins with a space or a tab
// continues the one before (folding). Returns the line of a fold with nothing to continue, or 0.
int unfold(const std::string& bytes, std::vector<LogicalLine>& lines) {
    std::size_t pos = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    int number = 0;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find('\n', pos);
        if (end == std::string::npos) {
            end = bytes.size();
        }
        std::string text = bytes.substr(pos, end - pos);
        if (!text.empty() && text.back() == '\r') {
            text.pop_back();
        }
        ++number;
        if (!text.empty() && (text[0] == ' ' || text[0] == '\t')) {
            if (lines.empty()) {
                return number;
            }
            lines.back().text += text.substr(1);
        } else {
            lines.push_back({number, text});
        }
        pos = end + 1;
    }
    return 0;
}

// The property name of a content line, or "" when the line is not NAME[;PARAMS]:VALUE.
std::string property_name(const std::string& text) {
    std::size_t i = 0;
    while (i < text.size() && (std::isalnum(static_cast<unsigned char>(text[i])) || text[i] == '-')) {
        ++i;
    }
    if (i == 0 || i == text.size() || (text[i] != ':' && text[i] != ';')) {
        return "";
    }
    if (text[i] == ';' && text.find(':', i) == std::string::npos) {
        return "";
    }
    return upper(text.substr(0, i));
}

std::string value_of(const std::string& text) {
    return upper(text.substr(text.find(':') + 1));
}

Finding error_at(const std::string& path, int line, const std::string& message, const char* rule) {
    return {path, line, Severity::error, message, rule};
}

std::string too_large(std::uintmax_t bytes) {
    return i18n::tr("the file holds {1} MiB; the import reads calendars of at most {2} MiB",
                    {std::to_string(bytes / (1024 * 1024)), std::to_string(max_calendar_bytes / (1024 * 1024))});
}

// What libical left out, with its own words quoted: a property by name, or a line it could not
// take apart.
std::string unreadable_property(const std::string& property, const std::string& said) {
    return property.empty()
               ? i18n::tr("the calendar library cannot read this line, so it is left out ({1})", {said})
               : i18n::tr("the calendar library cannot read this {1}, so it is left out ({2})", {property, said});
}

struct OpenComponent {
    std::string name;
    int line;
};

// Checks the structure and numbers the components inside each VCALENDAR; returns false with
// the error set when the file is not iCalendar or is broken.
bool scan_structure(const std::string& path, const std::string& bytes,
                    std::vector<CalendarComponent>& components, Finding& error) {
    if (const std::size_t nul = bytes.find('\0'); nul != std::string::npos) {
        const int line = 1 + static_cast<int>(std::count(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(nul), '\n'));
        error = error_at(path, line, i18n::tr("a NUL byte: this is not a text file, so not an iCalendar file"), "calendar-form");
        return false;
    }
    std::vector<LogicalLine> lines;
    if (int fold = unfold(bytes, lines); fold != 0) {
        error = error_at(path, fold, i18n::tr("a folded line (beginning with a space) with no line before it to continue"), "calendar-form");
        return false;
    }
    std::vector<OpenComponent> open;
    bool seen_calendar = false;
    for (const LogicalLine& l : lines) {
        if (l.text.empty()) {
            continue; // some programs end the file with an empty line
        }
        const std::string name = property_name(l.text);
        if (name.empty()) {
            const std::string quoted = checker::in_quotes(checker::ending(l.text, 40));
            error = error_at(path, l.line,
                             seen_calendar ? i18n::tr("broken line {1}: a line is NAME:VALUE", {quoted})
                                           : i18n::tr("not an iCalendar file: {1} is not BEGIN:VCALENDAR",
                                                      {quoted}),
                             "calendar-form");
            return false;
        }
        if (!seen_calendar && !(name == "BEGIN" && value_of(l.text) == "VCALENDAR")) {
            error = error_at(path, l.line,
                             i18n::tr("not an iCalendar file: it begins with {1}, not BEGIN:VCALENDAR",
                                      {checker::in_quotes(checker::ending(l.text, 40))}),
                             "calendar-form");
            return false;
        }
        if (open.empty() && !(name == "BEGIN" && value_of(l.text) == "VCALENDAR")) {
            error = error_at(path, l.line,
                             i18n::tr("{1} stands outside BEGIN:VCALENDAR ... END:VCALENDAR",
                                      {checker::in_quotes(checker::ending(l.text, 40))}),
                             "calendar-form");
            return false;
        }
        if (name == "BEGIN") {
            const std::string what = value_of(l.text);
            if (what == "VCALENDAR" && !open.empty()) {
                error = error_at(path, l.line,
                                 i18n::tr("BEGIN:VCALENDAR inside another calendar (line {1})",
                                          {std::to_string(open.front().line)}),
                                 "calendar-form");
                return false;
            }
            seen_calendar = true;
            open.push_back({what, l.line});
            if (open.size() == 2) {
                components.push_back({nullptr, what, l.line, {}});
            }
        } else if (name == "END") {
            const std::string what = value_of(l.text);
            if (open.back().name != what) {
                error = error_at(path, l.line,
                                 i18n::tr("END:{1} does not close BEGIN:{2} of line {3}",
                                          {what, open.back().name, std::to_string(open.back().line)}),
                                 "calendar-form");
                return false;
            }
            open.pop_back();
        } else if (open.size() == 2) {
            components.back().property_lines.emplace(name, l.line);
        }
    }
    if (!open.empty()) {
        error = error_at(path, open.back().line,
                         i18n::tr("BEGIN:{1} is never closed (END:{1} is missing)", {open.back().name}),
                         "calendar-form");
        return false;
    }
    if (!seen_calendar) {
        error = error_at(path, 0, i18n::tr("not an iCalendar file: it is empty"), "calendar-form");
        return false;
    }
    return true;
}

// libical keeps what it cannot parse as X-LIC-ERROR properties whose text names the property:
// "... in DTEND property. Removing entire property: ...".
std::string property_in_error(const std::string& text) {
    const std::size_t in = text.find(" in ");
    const std::size_t prop = text.find(" property", in == std::string::npos ? 0 : in);
    if (in == std::string::npos || prop == std::string::npos || prop <= in + 4) {
        return "";
    }
    return upper(text.substr(in + 4, prop - in - 4));
}

// The bytes handed to libical's parser a piece at a time, as its own string reader hands them
// (a line with its LF, or as much of it as the parser's buffer takes), but from a cursor that
// remembers where the line ends: libical's reader looks for the LF again for every piece, which
// costs the square of a long line's length (seconds for a picture held as one line of 16 MB).
struct LineCursor {
    const char* pos;
    const char* end;
    const char* line_end = nullptr; // after the LF of the line pos stands in, or end
};

char* next_piece(char* out, std::size_t size, void* data) {
    auto* cursor = static_cast<LineCursor*>(data);
    if (cursor->pos >= cursor->end || size == 0) {
        return nullptr;
    }
    if (cursor->line_end == nullptr || cursor->line_end <= cursor->pos) {
        const void* lf = std::memchr(cursor->pos, '\n', static_cast<std::size_t>(cursor->end - cursor->pos));
        cursor->line_end = lf != nullptr ? static_cast<const char*>(lf) + 1 : cursor->end;
    }
    const std::size_t n = std::min(static_cast<std::size_t>(cursor->line_end - cursor->pos), size - 1);
    std::memcpy(out, cursor->pos, n);
    out[n] = '\0';
    cursor->pos += n;
    return out;
}

// The calendar as libical parses a string, malformed data not being fatal.
icalcomponent* parse_bytes(const char* begin, const char* end) {
    LineCursor cursor{begin, end};
    icalparser* parser = icalparser_new();
    if (parser == nullptr) {
        return nullptr;
    }
    const icalerrorstate was = icalerror_get_error_state(ICAL_MALFORMEDDATA_ERROR);
    icalerror_set_error_state(ICAL_MALFORMEDDATA_ERROR, ICAL_ERROR_NONFATAL);
    icalparser_set_gen_data(parser, &cursor);
    icalcomponent* root = icalparser_parse(parser, next_piece);
    icalerror_set_error_state(ICAL_MALFORMEDDATA_ERROR, was);
    icalparser_free(parser);
    return root;
}

} // namespace

int CalendarComponent::line_of(const std::string& property) const {
    auto it = property_lines.find(property);
    return it == property_lines.end() ? line : it->second;
}

std::optional<Calendar> parse_calendar(const std::string& path, const std::string& bytes,
                                       Finding& error, std::vector<Finding>& findings) {
    Calendar calendar;
    calendar.path = path;
    if (bytes.size() > max_calendar_bytes) {
        error = error_at(path, 0, too_large(bytes.size()), "calendar-too-large");
        return std::nullopt;
    }
    if (!scan_structure(path, bytes, calendar.components, error)) {
        return std::nullopt;
    }
    // libical would take a byte-order mark for part of the first line.
    const std::size_t bom = bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    calendar.root.reset(parse_bytes(bytes.data() + bom, bytes.data() + bytes.size()));
    std::vector<icalcomponent*> calendars;
    if (calendar.root && icalcomponent_isa(calendar.root.get()) == ICAL_XROOT_COMPONENT) {
        for (icalcomponent* c = icalcomponent_get_first_component(calendar.root.get(), ICAL_VCALENDAR_COMPONENT);
             c != nullptr; c = icalcomponent_get_next_component(calendar.root.get(), ICAL_VCALENDAR_COMPONENT)) {
            calendars.push_back(c);
        }
    } else if (calendar.root && icalcomponent_isa(calendar.root.get()) == ICAL_VCALENDAR_COMPONENT) {
        calendars.push_back(calendar.root.get());
    }
    std::size_t next = 0;
    for (icalcomponent* cal : calendars) {
        for (icalcomponent* c = icalcomponent_get_first_component(cal, ICAL_ANY_COMPONENT); c != nullptr;
             c = icalcomponent_get_next_component(cal, ICAL_ANY_COMPONENT)) {
            const char* kind = icalcomponent_kind_to_string(icalcomponent_isa(c));
            if (next >= calendar.components.size() || kind == nullptr ||
                upper(kind) != calendar.components[next].name) {
                const int line = next < calendar.components.size() ? calendar.components[next].line : 0;
                error = error_at(path, line, i18n::tr("the calendar library could not read this component"),
                                 "calendar-library");
                return std::nullopt;
            }
            calendar.components[next++].component = c;
        }
    }
    if (next != calendar.components.size()) {
        error = error_at(path, calendar.components[next].line,
                         i18n::tr("the calendar library could not read this component"), "calendar-library");
        return std::nullopt;
    }
    for (const CalendarComponent& c : calendar.components) {
        for (icalproperty* p = icalcomponent_get_first_property(c.component, ICAL_XLICERROR_PROPERTY);
             p != nullptr; p = icalcomponent_get_next_property(c.component, ICAL_XLICERROR_PROPERTY)) {
            const char* text = icalproperty_get_xlicerror(p);
            const std::string message = text != nullptr ? text : "";
            const std::string property = property_in_error(message);
            if (property == "DTSTART" && c.name == "VEVENT") {
                continue; // the event's own check says it has no date
            }
            findings.push_back({path, property.empty() ? c.line : c.line_of(property), Severity::warning,
                                unreadable_property(property, checker::in_quotes(checker::ending(message, 160))),
                                "calendar-library"});
        }
    }
    return calendar;
}

std::optional<Calendar> read_calendar(const std::string& path, Finding& error,
                                      std::vector<Finding>& findings) {
    stickfs::ReadResult file = stickfs::read_file(path, max_calendar_bytes);
    if (file.kind == stickfs::ReadResult::Kind::missing) {
        error = error_at(path, 0, i18n::tr("no such file"), "calendar-unreadable");
        return std::nullopt;
    }
    if (file.kind == stickfs::ReadResult::Kind::not_a_file) {
        error = error_at(path, 0, i18n::tr("not a file ({1})", {i18n::tr(stickfs::kind_of(path).c_str())}), "calendar-unreadable");
        return std::nullopt;
    }
    std::error_code ec;
    if (file.kind == stickfs::ReadResult::Kind::too_large) {
        const auto size = std::filesystem::file_size(path, ec);
        error = error_at(path, 0, too_large(size), "calendar-too-large");
        return std::nullopt;
    }
    if (!file.ok()) {
        error = error_at(path, 0, i18n::tr("cannot be read"), "calendar-unreadable");
        return std::nullopt;
    }
    const std::string& bytes = file.bytes;
    return parse_calendar(path, bytes, error, findings);
}

} // namespace importer
