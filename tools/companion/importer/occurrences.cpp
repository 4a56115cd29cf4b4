// Expanding events: libical's recurrence iterator gives the instances in the event's own zone;
// each is moved to the console's zone and laid on the days it covers.
#include "tools/companion/importer/occurrences.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <unistd.h>

#include "tools/companion/checker/agenda.h"
#include "tools/companion/checker/text_display.h"
#include "tools/companion/i18n/words.h"

namespace importer {

namespace {

using checker::Date;
using checker::Finding;
using checker::Severity;

// An event longer than a year adds nothing a year's window can show.
constexpr int max_span_days = 366;
// Instances of one rule walked before giving up: a rule every second from long ago.
constexpr long max_rule_steps = 1'000'000;
// Days of one event inside the window: more than any day's list could show.
constexpr std::size_t max_event_days = 366 * 255;
constexpr int seconds_per_day = 24 * 60 * 60;

Date date_of(const icaltimetype& t) {
    return {t.year, t.month, t.day};
}

// libical keeps what a date says, a month 51 included.
bool real_date(const icaltimetype& t) {
    return t.year >= 1 && t.year <= 9999 && t.month >= 1 && t.month <= 12 && t.day >= 1 &&
           t.day <= checker::days_in(t.month, t.year) &&
           (t.is_date || (t.hour >= 0 && t.hour < 24 && t.minute >= 0 && t.minute < 60 &&
                          t.second >= 0 && t.second <= 60));
}

icaltimetype midnight_of(const Date& d) {
    icaltimetype t = icaltime_null_time();
    t.year = d.year;
    t.month = d.month;
    t.day = d.day;
    t.is_date = 0;
    return t;
}

// The zone's offset from UTC, in seconds, in force at an instant.
int offset_at(icaltimezone* zone, time_t utc) {
    icaltimetype u = icaltime_from_timet_with_zone(utc, 0, icaltimezone_get_utc_timezone());
    int daylight = 0;
    return icaltimezone_get_utc_offset_of_utc_time(zone, &u, &daylight);
}

// Seconds since the epoch of a time in its own zone; floating times and dates count as UTC.
// A local time that a change of the zone's offset skips or repeats is read as RFC 5545 (3.3.5)
// reads it, which the calendar library does not: in a gap, with the offset before the gap (so
// 02:30 on a spring-forward night is 03:30 in summer time); in a fold, as its first occurrence.
time_t instant(const icaltimetype& t) {
    if (t.is_date || t.zone == nullptr || icaltime_is_utc(t)) {
        return icaltime_as_timet_with_zone(t, t.zone);
    }
    auto* zone = const_cast<icaltimezone*>(t.zone);
    icaltimetype wall = t;
    wall.zone = nullptr;
    const time_t local = icaltime_as_timet(wall); // the wall clock's figures read as UTC
    // Zones change their offset at most once in two days.
    const int before = offset_at(zone, local - seconds_per_day);
    const int after = offset_at(zone, local + seconds_per_day);
    if (before == after) {
        return local - before;
    }
    const bool as_before = offset_at(zone, local - before) == before;
    const bool as_after = offset_at(zone, local - after) == after;
    if (as_before && as_after) {
        return std::min(local - before, local - after); // a fold: the first occurrence
    }
    return as_after && !as_before ? local - after : local - before; // a gap: the offset before it
}

bool floating(const icaltimetype& t) {
    return t.is_date || t.zone == nullptr;
}

// The wall time on the console of a time of the calendar.
icaltimetype on_console(const icaltimetype& t, icaltimezone* zone) {
    if (floating(t)) {
        return t;
    }
    return icaltime_from_timet_with_zone(instant(t), 0, zone);
}

// The zone a property's TZID names: the calendar's own VTIMEZONE, else the zone database's.
icaltimezone* zone_of(icalproperty* p, icalcomponent* event) {
    icalparameter* tzid = icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER);
    if (tzid == nullptr) {
        return nullptr;
    }
    const char* name = icalparameter_get_tzid(tzid);
    if (name == nullptr) {
        return nullptr;
    }
    if (icalcomponent* parent = icalcomponent_get_parent(event)) {
        if (icaltimezone* z = icalcomponent_get_timezone(parent, name)) {
            return z;
        }
    }
    if (icaltimezone* z = icaltimezone_get_builtin_timezone_from_tzid(name)) {
        return z;
    }
    return icaltimezone_get_builtin_timezone(name); // a TZID that is the zone's name alone
}

icaltimetype with_zone(icaltimetype t, icalproperty* p, icalcomponent* event) {
    if (!t.is_date && !icaltime_is_utc(t)) {
        if (icaltimezone* z = zone_of(p, event)) {
            t = icaltime_set_timezone(&t, z);
        }
    }
    return t;
}

// Whether an instance is the one an EXDATE or a RECURRENCE-ID names: the same date when either
// is a date, else the same moment.
bool same_instance(const icaltimetype& instance, const icaltimetype& named) {
    if (instance.is_date || named.is_date) {
        const Date a = date_of(instance);
        const Date b = date_of(named);
        return a.year == b.year && a.month == b.month && a.day == b.day;
    }
    return instant(instance) == instant(named);
}

bool is_empty(const short* by) {
    return by[0] == ICAL_RECURRENCE_ARRAY_MAX;
}

bool only(const short* by, int value) {
    return is_empty(by) || (by[0] == value && by[1] == ICAL_RECURRENCE_ARRAY_MAX);
}

// Once a year on the date DTSTART gives, for ever: the countdown file's kind of event.
bool simple_yearly_rule(const icalrecurrencetype& r, const icaltimetype& start) {
    return r.freq == ICAL_YEARLY_RECURRENCE && r.interval == 1 && r.count == 0 &&
           icaltime_is_null_time(r.until) && is_empty(r.by_second) && is_empty(r.by_minute) &&
           is_empty(r.by_hour) && is_empty(r.by_day) && is_empty(r.by_year_day) &&
           is_empty(r.by_week_no) && is_empty(r.by_set_pos) && only(r.by_month, start.month) &&
           only(r.by_month_day, start.day) && (r.rscale == nullptr || r.rscale[0] == '\0');
}

std::string rule_text(icalproperty* p) {
    const char* text = icalproperty_get_value_as_string(p);
    return text != nullptr ? text : "";
}

struct Expander {
    const CalendarComponent& source;
    std::vector<Finding>& findings;
    const std::string& path;

    void warn(const std::string& property, const std::string& message, const char* rule) {
        findings.push_back({path, source.line_of(property), Severity::warning, message, rule});
    }
};

// How long an instance lasts: whole days for a date, seconds for a time.
struct Span {
    long days = 1;
    long seconds = 0;
};

struct Instance {
    icaltimetype start;
    Span span;
};

// A VEVENT as read: its start, its instances near the window, and what overrides it.
struct Series {
    const CalendarComponent* source = nullptr;
    icaltimetype start{};
    Span span;
    std::string uid;
    bool cancelled = false;
    bool has_rid = false;
    bool this_and_future = false; // RANGE=THISANDFUTURE on the RECURRENCE-ID
    icaltimetype rid{};
    int rules = 0;
    bool simple_yearly = false;
    bool yearly = false;          // its first rule is yearly
    int start_year = 0;           // the series' first year (a master's own, an override's master's)
    bool continues_after = false; // a rule goes on past the window
    bool moved_in_window = false; // an instance in the window is one an override replaced
    std::vector<Instance> instances; // in time order, each once
    std::vector<icaltimetype> removed; // EXDATE
};

// The events whose every occurrence lies on one side of the window, or around it. One alone is
// reported at its line; more are counted in one finding with the span of their first days.
struct OutsideEvents {
    std::size_t count = 0;
    int line = 0; // of the first one's DTSTART
    bool recurring = false;
    Date first{9999, 12, 31};
    Date last{0, 1, 1};

    void add(int at, const Date& day, bool repeats) {
        if (count++ == 0) {
            line = at;
            recurring = repeats;
        }
        first = before(day, first) ? day : first;
        last = before(last, day) ? day : last;
    }

    // Said of many: what they are, once with the span of their first days, once with their one day.
    struct Words {
        const char* from_to;
        const char* on;
    };

    void report(const std::string& path, const Words& many, const std::string& span,
                std::vector<Finding>& findings) const {
        if (count == 0) {
            return;
        }
        if (count == 1) {
            findings.push_back(
                {path, line, Severity::warning,
                 recurring ? i18n::tr("no occurrence of this event falls in the window, {1}: nothing "
                                      "imported",
                                      {span})
                           : i18n::tr("the event is on {1}, outside the window, {2}: not imported",
                                      {iso_date(first), span}),
                 "outside-window"});
            return;
        }
        findings.push_back(
            {path, 0, Severity::warning,
             before(first, last)
                 ? i18n::tr(many.from_to, {std::to_string(count), span, iso_date(first), iso_date(last)})
                 : i18n::tr(many.on, {std::to_string(count), span, iso_date(first)}),
             "outside-window"});
    }

    // Cancelled events outside the window: said once for all of them.
    void report_cancelled(const std::string& path, const std::string& span, std::vector<Finding>& findings) const {
        if (count == 1) {
            findings.push_back({path, line, Severity::note,
                                i18n::tr("a cancelled event, outside the window {1}: not imported", {span}),
                                "cancelled-event"});
        } else if (count > 1) {
            findings.push_back({path, 0, Severity::note,
                                i18n::tr("{1} cancelled events, outside the window {2} (they begin from {3} "
                                         "to {4}): not imported",
                                         {std::to_string(count), span, iso_date(first), iso_date(last)}),
                                "cancelled-event"});
        }
    }
};

// The instants (in UTC) that bound the instances worth walking: a margin of two days for the
// zones, and the event's length before the window so that events that began earlier still count.
struct Bounds {
    time_t low;
    time_t high;
};

Span span_of(const icaltimetype& start, icaltimetype end) {
    Span span;
    if (!icaltime_is_null_time(end)) {
        const long seconds = static_cast<long>(instant(end) - instant(start));
        if (start.is_date) {
            span.days = std::clamp(seconds / seconds_per_day, 1L, long{max_span_days});
        } else {
            span.seconds = std::clamp(seconds, 0L, long{max_span_days} * seconds_per_day);
        }
    }
    return span;
}

// The event's start, length and RECURRENCE-ID; false with error set when it has no date.
bool read_series(const CalendarComponent& c, Expander& x, Series& out, Finding& error) {
    icalcomponent* event = c.component;
    out.source = &c;
    icalproperty* start_property = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
    out.start = start_property != nullptr ? icalcomponent_get_dtstart(event) : icaltime_null_time();
    if (start_property == nullptr || icaltime_is_null_time(out.start)) {
        error = {x.path, c.line_of("DTSTART"), Severity::error,
                 i18n::tr("an event without a date: it has no readable DTSTART"), "event-without-date"};
        return false;
    }
    if (!real_date(out.start)) {
        error = {x.path, c.line_of("DTSTART"), Severity::error,
                 i18n::tr("an event without a date: its DTSTART names no real day or time"), "event-without-date"};
        return false;
    }
    if (!out.start.is_date && out.start.zone == nullptr &&
        icalproperty_get_first_parameter(start_property, ICAL_TZID_PARAMETER) != nullptr) {
        x.warn("DTSTART",
               i18n::tr("the time zone of this event is not in the calendar nor in the system's zone "
                        "database: its times are taken as the console's"),
               "unknown-time-zone");
    }
    out.cancelled = icalcomponent_get_status(event) == ICAL_STATUS_CANCELLED;
    icaltimetype end = icalcomponent_get_dtend(event);
    if (!out.cancelled && !icaltime_is_null_time(end) && !real_date(end)) {
        x.warn("DTEND",
               i18n::tr("the end names no real day or time: the event is taken to last no longer than "
                        "its start"),
               "bad-end");
        end = icaltime_null_time();
    }
    out.span = span_of(out.start, real_date(end) ? end : icaltime_null_time());
    if (const char* uid = icalcomponent_get_uid(event)) {
        out.uid = uid;
    }
    if (icalproperty* rid = icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY)) {
        out.has_rid = true;
        out.rid = with_zone(icalproperty_get_recurrenceid(rid), rid, event);
        icalparameter* range = icalproperty_get_first_parameter(rid, ICAL_RANGE_PARAMETER);
        out.this_and_future = range != nullptr && icalparameter_get_range(range) == ICAL_RANGE_THISANDFUTURE;
    }
    out.start_year = out.start.year;
    out.instances.push_back({out.start, out.span});
    return true;
}

// A DATE UNTIL with a timed start, which RFC 5545 does not allow: read as the end of that day
// in the start's own clock, so that the occurrence on the day it names is one; said.
void read_date_until(icalrecurrencetype& rule, bool zoned, const icaltimetype& start, Expander& x) {
    if (start.is_date || icaltime_is_null_time(rule.until) || !rule.until.is_date) {
        return;
    }
    const std::string day = iso_date(date_of(rule.until));
    x.warn("RRULE",
           i18n::tr("the rule's UNTIL is a date, {1}, though the event starts at a time of day: read as "
                    "the end of {1} in the event's time zone, so an occurrence on {1} is imported",
                    {day}),
           "date-until");
    rule.until.is_date = 0;
    rule.until.hour = 23;
    rule.until.minute = 59;
    rule.until.second = 59;
    rule.until.zone = zoned ? nullptr : start.zone;
}

// One RRULE's instances within the bounds, added to the series.
void walk_rule(Series& series, icalproperty* p, const Bounds& bounds, Expander& x) {
    const icaltimetype start = series.start;
    icalrecurrencetype rule = icalproperty_get_rrule(p);
    if (++series.rules == 1) {
        series.simple_yearly = simple_yearly_rule(rule, start);
        series.yearly = rule.freq == ICAL_YEARLY_RECURRENCE;
    } else {
        series.simple_yearly = false;
    }
    // A rule repeats the start's wall-clock time in its zone. The library, walking in the
    // zone, carries a time that a change to summer time skipped (02:30 read as 03:30)
    // into every later instance; walked on the wall clock alone, each instance keeps it,
    // and gets its zone back below. An UNTIL in UTC becomes the zone's wall time for it.
    const bool zoned = !start.is_date && start.zone != nullptr && !icaltime_is_utc(start);
    icaltimetype walk_start = start;
    read_date_until(rule, zoned, start, x);
    if (zoned) {
        walk_start.zone = nullptr;
        if (!icaltime_is_null_time(rule.until) && !rule.until.is_date && icaltime_is_utc(rule.until)) {
            rule.until = icaltime_from_timet_with_zone(icaltime_as_timet(rule.until), 0,
                                                       const_cast<icaltimezone*>(start.zone));
            rule.until.zone = nullptr;
        }
    }
    icalrecur_iterator* it = icalrecur_iterator_new(rule, walk_start);
    if (it == nullptr) {
        x.warn("RRULE",
               i18n::tr("a rule the calendar library cannot expand, {1}: only the event's first date is "
                        "imported",
                        {checker::in_quotes(rule_text(p))}),
               "rule-unexpandable");
        series.simple_yearly = false;
        return;
    }
    if (rule.count == 0 && bounds.low > instant(start)) {
        icaltimetype from = icaltime_from_timet_with_zone(bounds.low, start.is_date, start.zone);
        if (zoned) {
            from.zone = nullptr;
        }
        icalrecur_iterator_set_start(it, from); // a speed-up only: on failure it walks on
    }
    long steps = 0;
    for (icaltimetype t = icalrecur_iterator_next(it); !icaltime_is_null_time(t); t = icalrecur_iterator_next(it)) {
        if (zoned) {
            t.zone = start.zone;
        }
        if (instant(t) > bounds.high) {
            series.continues_after = true;
            break;
        }
        if (++steps > max_rule_steps) {
            x.warn("RRULE",
                   i18n::tr("the rule {1} gives too many instances to walk: those after {2} are not "
                            "imported",
                            {checker::in_quotes(rule_text(p)), iso_date(date_of(t))}),
                   "too-many-occurrences");
            break;
        }
        if (instant(t) >= bounds.low) {
            if (series.instances.size() >= max_event_days) {
                x.warn("RRULE",
                       i18n::tr("the rule {1} gives more occurrences than the days' lists can hold: those "
                                "after {2} are not imported",
                                {checker::in_quotes(rule_text(p)), iso_date(date_of(t))}),
                       "too-many-occurrences");
                break;
            }
            series.instances.push_back({t, series.span});
        }
    }
    icalrecur_iterator_free(it);
}

// RDATEs: a date or time lasts as the event does; a PERIOD its own time (RFC 5545 3.3.9), an
// end or a duration from its start.
void add_rdates(Series& series, Expander& x) {
    icalcomponent* event = series.source->component;
    for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY); p != nullptr;
         p = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
        const icaldatetimeperiodtype rdate = icalproperty_get_rdate(p);
        const bool period = icaltime_is_null_time(rdate.time);
        const icaltimetype t = with_zone(period ? rdate.period.start : rdate.time, p, event);
        if (!real_date(t)) {
            x.warn("RDATE", i18n::tr("an RDATE that names no real day or time is left out"), "bad-rdate");
            continue;
        }
        Span span = series.span;
        if (period) {
            icaltimetype end = icaltime_is_null_time(rdate.period.end)
                                   ? icaltime_add(t, rdate.period.duration)
                                   : with_zone(rdate.period.end, p, event);
            span = span_of(t, real_date(end) ? end : icaltime_null_time());
        }
        series.instances.push_back({t, span});
        series.simple_yearly = false;
    }
}

void sort_instances(std::vector<Instance>& instances) {
    std::stable_sort(instances.begin(), instances.end(), [](const Instance& a, const Instance& b) {
        return instant(a.start) < instant(b.start);
    });
    instances.erase(std::unique(instances.begin(), instances.end(),
                                [](const Instance& a, const Instance& b) { return same_instance(a.start, b.start); }),
                    instances.end());
}

// The instance moved by delta: days for a date, seconds for a time (on its own clock).
icaltimetype shifted(icaltimetype t, time_t delta) {
    if (t.is_date) {
        icaltime_adjust(&t, static_cast<int>(delta / seconds_per_day), 0, 0, 0);
    } else {
        icaltime_adjust(&t, 0, 0, 0, static_cast<int>(delta));
    }
    return t;
}

// A series' master and the overrides of its instances (by UID): EXDATEs and the instances an
// override replaces leave the master; from an override with RANGE=THISANDFUTURE on, every later
// instance is the override's (RFC 5545 3.8.4.4): moved as its own start was moved, with its
// length and text.
void apply_overrides(Series& master, const std::vector<Series*>& overrides, const Bounds& bounds) {
    std::vector<Instance> kept;
    for (const Instance& i : master.instances) {
        if (std::any_of(master.removed.begin(), master.removed.end(),
                        [&](const icaltimetype& r) { return same_instance(i.start, r); })) {
            continue;
        }
        Series* owner = nullptr;
        bool replaced = false;
        for (Series* o : overrides) {
            if (same_instance(i.start, o->rid)) {
                replaced = true;
            } else if (o->this_and_future && instant(o->rid) < instant(i.start) &&
                       (owner == nullptr || instant(owner->rid) < instant(o->rid))) {
                owner = o;
            }
        }
        if (replaced || owner != nullptr) {
            const time_t at = instant(i.start);
            master.moved_in_window = master.moved_in_window || (at >= bounds.low && at <= bounds.high);
        }
        if (replaced) {
            continue;
        }
        if (owner != nullptr) {
            owner->instances.push_back({shifted(i.start, instant(owner->start) - instant(owner->rid)), owner->span});
            continue;
        }
        kept.push_back(i);
    }
    master.instances = std::move(kept);
    for (Series* o : overrides) {
        sort_instances(o->instances);
    }
}

// Where an event's instances lie on the console's calendar.
struct Laid {
    bool any = false;
    Date first{};
    Date last{};
};

// The days each instance covers on the console's calendar, those in the window kept.
Laid lay_days(const Series& series, const Window& window, icaltimezone* zone, std::vector<OccurrenceDay>& days) {
    Laid laid;
    for (const Instance& i : series.instances) {
        const icaltimetype& t = i.start;
        Date day;
        Date last;
        int minute = -1;
        if (t.is_date) {
            day = date_of(t);
            last = day;
            for (long k = 1; k < i.span.days; ++k) {
                last = checker::next_day(last);
            }
        } else {
            const icaltimetype local = on_console(t, zone);
            icaltimetype finish =
                floating(t) ? t : icaltime_from_timet_with_zone(instant(t), 0, icaltimezone_get_utc_timezone());
            finish = icaltime_add(finish, icaldurationtype_from_int(static_cast<int>(i.span.seconds > 0 ? i.span.seconds - 1 : 0)));
            day = date_of(local);
            last = date_of(on_console(finish, zone));
            minute = local.hour * 60 + local.minute;
        }
        if (!laid.any) {
            laid.first = day;
        }
        laid.any = true;
        laid.last = before(laid.last, last) ? last : laid.last;
        for (int k = 0; k < max_span_days && !before(last, day); ++k, day = checker::next_day(day), minute = -1) {
            if (before(day, window.first) || !before(day, window.end)) {
                continue;
            }
            if (days.size() >= max_event_days) {
                break;
            }
            days.push_back({day, minute});
        }
    }
    std::stable_sort(days.begin(), days.end(), [](const OccurrenceDay& a, const OccurrenceDay& b) {
        return before(a.date, b.date);
    });
    return laid;
}

} // namespace

std::string pc_zone_name() {
    if (const char* tz = std::getenv("TZ"); tz != nullptr && tz[0] != '\0') {
        std::string name = tz[0] == ':' ? tz + 1 : tz;
        if (const std::size_t at = name.find("zoneinfo/"); at != std::string::npos) {
            name = name.substr(at + 9);
        }
        return name;
    }
    std::ifstream timezone("/etc/timezone");
    std::string name;
    if (timezone && std::getline(timezone, name) && !name.empty()) {
        return name;
    }
    char link[512];
    const ssize_t n = ::readlink("/etc/localtime", link, sizeof link - 1);
    if (n > 0) {
        const std::string target(link, static_cast<std::size_t>(n));
        if (const std::size_t at = target.find("zoneinfo/"); at != std::string::npos) {
            return target.substr(at + 9);
        }
    }
    return "UTC";
}

icaltimezone* console_zone(const std::string& name) {
    const std::string n = name.empty() ? pc_zone_name() : name;
    if (n == "UTC" || n == "Etc/UTC" || n == "UTC0" || n == "Z") {
        return icaltimezone_get_utc_timezone();
    }
    return icaltimezone_get_builtin_timezone(n.c_str());
}

namespace {

std::string not_an_event(const std::string& name) {
    return name == "VTODO"       ? i18n::tr("a to-do (VTODO) is not an event: not imported")
           : name == "VJOURNAL"  ? i18n::tr("a journal entry (VJOURNAL) is not an event: not imported")
           : name == "VFREEBUSY" ? i18n::tr("free/busy time (VFREEBUSY) is not an event: not imported")
                                 : i18n::tr("a {1} component is not an event: not imported", {name});
}

// Every VEVENT read and its instances near the window; findings for components that are not
// events. False with error set for an event without a date.
bool read_all(const Calendar& calendar, const Bounds& window_bounds, std::vector<Series>& all,
              Finding& error, std::vector<Finding>& findings) {
    for (const CalendarComponent& c : calendar.components) {
        if (c.name == "VTIMEZONE") {
            continue;
        }
        if (c.name != "VEVENT") {
            findings.push_back({calendar.path, c.line, Severity::warning, not_an_event(c.name), "not-an-event"});
            continue;
        }
        Expander x{c, findings, calendar.path};
        Series series;
        if (!read_series(c, x, series, error)) {
            return false;
        }
        const Bounds bounds{window_bounds.low - (series.start.is_date ? series.span.days * seconds_per_day
                                                                      : series.span.seconds),
                            window_bounds.high};
        if (!series.has_rid) {
            icalcomponent* event = c.component;
            for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY); p != nullptr;
                 p = icalcomponent_get_next_property(event, ICAL_RRULE_PROPERTY)) {
                walk_rule(series, p, bounds, x);
            }
            add_rdates(series, x);
        }
        for (icalproperty* p = icalcomponent_get_first_property(c.component, ICAL_EXDATE_PROPERTY);
             p != nullptr; p = icalcomponent_get_next_property(c.component, ICAL_EXDATE_PROPERTY)) {
            series.removed.push_back(with_zone(icalproperty_get_exdate(p), p, c.component));
        }
        sort_instances(series.instances);
        all.push_back(std::move(series));
    }
    return true;
}

// Each master with the overrides of its UID.
void link_overrides(std::vector<Series>& all, const Bounds& bounds) {
    std::multimap<std::string, Series*> overrides;
    for (Series& s : all) {
        if (s.has_rid) {
            overrides.emplace(s.uid, &s);
        }
    }
    for (Series& s : all) {
        if (s.has_rid || s.uid.empty()) {
            continue;
        }
        std::vector<Series*> own;
        auto [first, last] = overrides.equal_range(s.uid);
        for (auto it = first; it != last; ++it) {
            own.push_back(it->second);
            // An override counts the years as its series does.
            it->second->yearly = s.yearly;
            it->second->start_year = s.start.year;
        }
        apply_overrides(s, own, bounds);
    }
}

} // namespace

bool expand_events(const Calendar& calendar, const Window& window, icaltimezone* zone,
                   std::vector<EventOccurrences>& events, Finding& error,
                   std::vector<Finding>& findings) {
    const std::string& path = calendar.path;
    const Bounds bounds{icaltime_as_timet(midnight_of(window.first)) - 2 * seconds_per_day,
                        icaltime_as_timet(midnight_of(window.end)) + 2 * seconds_per_day};
    std::vector<Series> all;
    if (!read_all(calendar, bounds, all, error, findings)) {
        return false;
    }
    link_overrides(all, bounds);

    const std::string span = i18n::tr("{1} to {2}", {iso_date(window.first), iso_date(last_day(window))});
    OutsideEvents earlier;
    OutsideEvents later;
    OutsideEvents around; // repeating events that fall before and after the window, not in it
    OutsideEvents cancelled;
    for (const Series& s : all) {
        const CalendarComponent& c = *s.source;
        EventOccurrences out;
        out.source = &c;
        const Laid laid = lay_days(s, window, zone, out.days);
        out.simple_yearly = s.simple_yearly && !s.has_rid;
        out.yearly_from = s.yearly ? s.start_year : 0;
        // A yearly event whose occurrence in the window was moved still stands for its date.
        out.in_window = !out.days.empty() || s.moved_in_window;
        out.countdown_date = out.days.empty() ? date_of(on_console(s.start, zone)) : out.days.front().date;
        if (s.cancelled) {
            if (out.days.empty()) {
                cancelled.add(c.line_of("STATUS"), laid.any ? laid.first : date_of(s.start), false);
            } else {
                findings.push_back({path, c.line_of("STATUS"), Severity::note,
                                    i18n::tr("a cancelled event: not imported"), "cancelled-event"});
            }
            continue;
        }
        if (!out.in_window) {
            const bool repeats = s.instances.size() > 1 || s.rules > 0;
            if (!laid.any) {
                Expander{c, findings, path}.warn(
                    "DTSTART",
                    i18n::tr("no occurrence of this event falls in the window, {1}: nothing imported", {span}),
                    "outside-window");
            } else if (before(laid.last, window.first) && !s.continues_after) {
                earlier.add(c.line_of("DTSTART"), laid.first, repeats);
            } else if (!before(laid.first, window.end)) {
                later.add(c.line_of("DTSTART"), laid.first, repeats);
            } else {
                around.add(c.line_of("DTSTART"), laid.first, true);
            }
        }
        events.push_back(std::move(out));
    }
    earlier.report(path,
                   {N_("{1} events lie wholly before the window, {2} (they begin from {3} to {4}): not "
                       "imported; --from and --months set the window"),
                    N_("{1} events lie wholly before the window, {2} (they begin on {3}): not imported; "
                       "--from and --months set the window")},
                   span, findings);
    later.report(path,
                 {N_("{1} events lie wholly after the window, {2} (they begin from {3} to {4}): not "
                     "imported; --from and --months set the window"),
                  N_("{1} events lie wholly after the window, {2} (they begin on {3}): not imported; "
                     "--from and --months set the window")},
                 span, findings);
    around.report(path,
                  {N_("{1} repeating events have no occurrence in the window, though they occur before "
                      "and after it, {2} (they begin from {3} to {4}): not imported; --from and "
                      "--months set the window"),
                   N_("{1} repeating events have no occurrence in the window, though they occur before "
                      "and after it, {2} (they begin on {3}): not imported; --from and --months set "
                      "the window")},
                  span, findings);
    cancelled.report_cancelled(path, span, findings);
    return true;
}

} // namespace importer
