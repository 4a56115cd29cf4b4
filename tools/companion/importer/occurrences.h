// The days an event falls on, on the console's clock: its recurrence (RRULE, RDATE, EXDATE and the
// instances that RECURRENCE-ID components move or cancel) expanded by libical over the import's
// window, every time converted from the event's zone to the console's. An override with
// RANGE=THISANDFUTURE takes every later instance of its series.
#pragma once

#include <string>
#include <vector>

#include <libical/ical.h>

#include "tools/companion/checker/finding.h"
#include "tools/companion/checker/stick_model.h"
#include "tools/companion/importer/calendar_file.h"
#include "tools/companion/importer/region_steps.h"

namespace importer {


// A day an occurrence shows on.
struct OccurrenceDay {
    checker::Date date;
    int start_minute = -1; // local start time on its first day, -1 for all-day or a later day
};

// An event of the calendar: the master component with the instances its overrides replace, or an
// override standing alone.
struct EventOccurrences {
    const CalendarComponent* source = nullptr;
    std::vector<OccurrenceDay> days; // inside the window, in time order
    // A yearly event on one month and day, no end: what a countdown entry can stand for.
    bool simple_yearly = false;
    // Whether the event has an occurrence in the window, here or moved by an override of it.
    bool in_window = false;
    // The day a countdown entry for a simple yearly event stands on, in the console's calendar.
    checker::Date countdown_date{};
    // For a yearly series and the overrides of its instances, the year of its first occurrence,
    // from which ages are counted; 0 for any other event.
    int yearly_from = 0;
};

// The console's time zone: by its name in the system's zone database, or the PC's own when the
// name is empty. Returns nullptr for a name the database does not hold.
icaltimezone* console_zone(const std::string& name);

// The name console_zone uses for the PC's own zone.
std::string pc_zone_name();

// Every event of the calendar and its days in the window; findings for the losses (an event with
// nothing in the window, a rule libical cannot expand). Returns false with error set for an event
// without a date.
bool expand_events(const Calendar& calendar, const Window& window, icaltimezone* zone,
                   std::vector<EventOccurrences>& events, checker::Finding& error,
                   std::vector<checker::Finding>& findings);

} // namespace importer
