// An iCalendar file read through libical, with the file's own line numbers for what libical
// hands back: each top-level component of the file and the first line of each of its properties.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <libical/ical.h>

#include "tools/companion/checker/finding.h"
#include "tools/companion/stickfs/limits.h"

namespace importer {

// The largest calendar the import reads: years of a busy calendar stay far below it.
inline constexpr std::size_t max_calendar_bytes = stickfs::max_calendar_bytes;

struct CalendarComponent {
    icalcomponent* component = nullptr; // owned by the Calendar
    std::string name;                   // "VEVENT", "VTODO", ...
    int line = 0;                       // its BEGIN line
    std::map<std::string, int> property_lines; // upper-case name -> first line in the component

    // The first line of the property, or the BEGIN line when it has none.
    int line_of(const std::string& property) const;
};

struct ComponentFree {
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};

struct Calendar {
    std::string path; // as the user gave it, for findings
    std::unique_ptr<icalcomponent, ComponentFree> root;
    std::vector<CalendarComponent> components; // every component inside a VCALENDAR, in order
};

// Reads and parses the file. Returns nothing and sets error (severity error, with the line) when
// the file cannot be read, is not iCalendar, holds a broken line or is too large; findings about
// lines libical could not use go into findings.
std::optional<Calendar> read_calendar(const std::string& path, checker::Finding& error,
                                      std::vector<checker::Finding>& findings);

// The same for bytes already in memory (the fuzz target and the tests).
std::optional<Calendar> parse_calendar(const std::string& path, const std::string& bytes,
                                       checker::Finding& error,
                                       std::vector<checker::Finding>& findings);

} // namespace importer
