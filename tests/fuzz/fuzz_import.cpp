// Fuzz target: the bytes as a calendar file, through the import's parse path: the line scan,
// libical, the recurrence expansion over two months in a zone with daylight saving, and the entry
// texts made from every summary. Whatever the bytes, an error or findings, never a fault.
#include <cstdint>
#include <string>
#include <vector>

#include "tools/companion/importer/calendar_file.h"
#include "tools/companion/importer/entry_text.h"
#include "tools/companion/importer/occurrences.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    checker::Finding error;
    std::vector<checker::Finding> findings;
    const std::optional<importer::Calendar> calendar =
        importer::parse_calendar("fuzz.ics", bytes, error, findings);
    if (!calendar) {
        return 0;
    }
    static icaltimezone* zone = importer::console_zone("Europe/Berlin");
    const importer::Window window = importer::window_of({2025, 3, 1}, 2);
    std::vector<importer::EventOccurrences> events;
    if (!importer::expand_events(*calendar, window, zone, events, error, findings)) {
        return 0;
    }
    for (const importer::EventOccurrences& event : events) {
        const char* summary = icalcomponent_get_summary(event.source->component);
        if (summary != nullptr) {
            importer::month_entry_text(summary, event.days.empty() ? -1 : event.days[0].start_minute);
            importer::countdown_entry_text(summary);
        }
    }
    return 0;
}
