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
    const Window& window;
    icaltimezone* zone;
    std::vector<Finding>& findings;
    const std::string& path;

    void warn(const std::string& property, const std::string& message) {
        findings.push_back({path, source.line_of(property), Severity::warning, message});
    }
};

// The events whose every occurrence lies on one side of the window. One alone is reported at its
// line; more are counted in one finding with the span of their first days.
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

    void report(const std::string& path, const char* side, const std::string& span,
                std::vector<Finding>& findings) const {
        if (count == 0) {
            return;
        }
        if (count == 1) {
            findings.push_back(
                {path, line, Severity::warning,
                 recurring ? "no occurrence of this event falls in the window, " + span +
                                 ": nothing imported"
                           : "the event is on " + iso_date(first) + ", outside the window, " +
                                 span + ": not imported"});
            return;
        }
        const std::string dates = before(first, last) ? "from " + iso_date(first) + " to " +
                                                            iso_date(last)
                                                      : "on " + iso_date(first);
        findings.push_back({path, 0, Severity::warning,
                            std::to_string(count) + " events lie wholly " + side +
                                " the window, " + span + " (they begin " + dates +
                                "): not imported; --from and --months set the window"});
    }
};

// The instants (in UTC) that bound the instances worth walking: a margin of two days for the
// zones, and the event's length before the window so that events that began earlier still count.
struct Bounds {
    time_t low;
    time_t high;
};

} // namespace

bool before(const Date& a, const Date& b) {
    if (a.year != b.year) {
        return a.year < b.year;
    }
    if (a.month != b.month) {
        return a.month < b.month;
    }
    return a.day < b.day;
}

std::string iso_date(const Date& d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buf;
}

Date last_day(const Window& window) {
    Date d = window.end;
    if (--d.day == 0) {
        if (--d.month == 0) {
            d.month = 12;
            --d.year;
        }
        d.day = checker::days_in(d.month, d.year);
    }
    return d;
}

Window window_of(const Date& first, int months) {
    int month = first.month - 1 + months;
    Date end{first.year + month / 12, month % 12 + 1, first.day};
    if (end.day > checker::days_in(end.month, end.year)) {
        end.day = checker::days_in(end.month, end.year);
        end = checker::next_day(end);
    }
    return {first, end};
}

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

bool expand_events(const Calendar& calendar, const Window& window, icaltimezone* zone,
                   std::vector<EventOccurrences>& events, Finding& error,
                   std::vector<Finding>& findings) {
    const std::string& path = calendar.path;
    // The instances that overrides replace, by UID.
    std::multimap<std::string, icaltimetype> moved;
    for (const CalendarComponent& c : calendar.components) {
        if (c.name != "VEVENT") {
            continue;
        }
        icalproperty* rid = icalcomponent_get_first_property(c.component, ICAL_RECURRENCEID_PROPERTY);
        const char* uid = icalcomponent_get_uid(c.component);
        if (rid != nullptr && uid != nullptr) {
            moved.emplace(uid, with_zone(icalproperty_get_recurrenceid(rid), rid, c.component));
        }
    }

    const std::string span = iso_date(window.first) + " to " + iso_date(last_day(window));
    OutsideEvents earlier;
    OutsideEvents later;
    const time_t window_low = icaltime_as_timet(midnight_of(window.first)) - 2 * seconds_per_day;
    const time_t window_high = icaltime_as_timet(midnight_of(window.end)) + 2 * seconds_per_day;

    for (const CalendarComponent& c : calendar.components) {
        if (c.name == "VTIMEZONE") {
            continue;
        }
        if (c.name != "VEVENT") {
            const char* what = c.name == "VTODO"       ? "a to-do (VTODO)"
                               : c.name == "VJOURNAL"  ? "a journal entry (VJOURNAL)"
                               : c.name == "VFREEBUSY" ? "free/busy time (VFREEBUSY)"
                                                       : nullptr;
            findings.push_back({path, c.line, Severity::warning,
                                std::string(what != nullptr ? what : "a " + c.name + " component") +
                                    " is not an event: not imported"});
            continue;
        }
        Expander x{c, window, zone, findings, path};
        icalcomponent* event = c.component;
        icalproperty* start_property = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
        const icaltimetype start = start_property != nullptr ? icalcomponent_get_dtstart(event)
                                                             : icaltime_null_time();
        if (start_property == nullptr || icaltime_is_null_time(start)) {
            error = {path, c.line_of("DTSTART"), Severity::error,
                     "an event without a date: it has no readable DTSTART"};
            return false;
        }
        if (!real_date(start)) {
            error = {path, c.line_of("DTSTART"), Severity::error,
                     "an event without a date: its DTSTART names no real day or time"};
            return false;
        }
        if (!start.is_date && start.zone == nullptr &&
            icalproperty_get_first_parameter(start_property, ICAL_TZID_PARAMETER) != nullptr) {
            x.warn("DTSTART", "the time zone of this event is not in the calendar nor in the "
                              "system's zone database: its times are taken as the console's");
        }
        EventOccurrences out;
        out.source = &c;
        if (icalcomponent_get_status(event) == ICAL_STATUS_CANCELLED) {
            findings.push_back({path, c.line_of("STATUS"), Severity::note, "a cancelled event: not imported"});
            continue;
        }

        // How long each instance lasts: whole days for dates, seconds for times.
        icaltimetype end = icalcomponent_get_dtend(event);
        if (!icaltime_is_null_time(end) && !real_date(end)) {
            x.warn("DTEND", "the end names no real day or time: the event is taken to last no longer than its start");
            end = icaltime_null_time();
        }
        long span_days = 1;
        long span_seconds = 0;
        if (!icaltime_is_null_time(end)) {
            const long seconds = static_cast<long>(instant(end) - instant(start));
            if (start.is_date) {
                span_days = std::clamp(seconds / seconds_per_day, 1L, long{max_span_days});
            } else {
                span_seconds = std::clamp(seconds, 0L, long{max_span_days} * seconds_per_day);
            }
        }
        const Bounds bounds{window_low - (start.is_date ? span_days * seconds_per_day : span_seconds),
                            window_high};

        std::vector<icaltimetype> instances{start};
        icalproperty* rid = icalcomponent_get_first_property(event, ICAL_RECURRENCEID_PROPERTY);
        if (icalparameter* range =
                rid != nullptr ? icalproperty_get_first_parameter(rid, ICAL_RANGE_PARAMETER)
                               : nullptr;
            range != nullptr && icalparameter_get_range(range) == ICAL_RANGE_THISANDFUTURE) {
            x.warn("RECURRENCE-ID",
                   "RANGE=THISANDFUTURE changes this occurrence and every later one of the "
                   "series, but only this one is imported so: the later occurrences keep the "
                   "series' own time and text");
        }
        int rules = 0;
        for (icalproperty* p = rid != nullptr ? nullptr : icalcomponent_get_first_property(event, ICAL_RRULE_PROPERTY);
             p != nullptr; p = icalcomponent_get_next_property(event, ICAL_RRULE_PROPERTY)) {
            ++rules;
            icalrecurrencetype rule = icalproperty_get_rrule(p);
            out.simple_yearly = rules == 1 && simple_yearly_rule(rule, start);
            // A rule repeats the start's wall-clock time in its zone. The library, walking in the
            // zone, carries a time that a change to summer time skipped (02:30 read as 03:30)
            // into every later instance; walked on the wall clock alone, each instance keeps it,
            // and gets its zone back below. An UNTIL in UTC becomes the zone's wall time for it.
            const bool zoned = !start.is_date && start.zone != nullptr && !icaltime_is_utc(start);
            icaltimetype walk_start = start;
            if (zoned) {
                walk_start.zone = nullptr;
                if (!icaltime_is_null_time(rule.until) && !rule.until.is_date &&
                    icaltime_is_utc(rule.until)) {
                    rule.until = icaltime_from_timet_with_zone(
                        icaltime_as_timet(rule.until), 0, const_cast<icaltimezone*>(start.zone));
                    rule.until.zone = nullptr;
                }
            }
            auto in_zone = [&](icaltimetype t) {
                if (zoned) {
                    t.zone = start.zone;
                }
                return t;
            };
            icalrecur_iterator* it = icalrecur_iterator_new(rule, walk_start);
            if (it == nullptr) {
                x.warn("RRULE", "a rule the calendar library cannot expand, " +
                                    checker::in_quotes(rule_text(p)) +
                                    ": only the event's first date is imported");
                out.simple_yearly = false;
                continue;
            }
            if (rule.count == 0 && bounds.low > instant(start)) {
                icaltimetype from = icaltime_from_timet_with_zone(bounds.low, start.is_date, start.zone);
                if (zoned) {
                    from.zone = nullptr;
                }
                icalrecur_iterator_set_start(it, from); // a speed-up only: on failure it walks on
            }
            long steps = 0;
            for (icaltimetype t = in_zone(icalrecur_iterator_next(it)); !icaltime_is_null_time(t);
                 t = in_zone(icalrecur_iterator_next(it))) {
                if (instant(t) > bounds.high) {
                    break;
                }
                if (++steps > max_rule_steps) {
                    x.warn("RRULE", "the rule " + checker::in_quotes(rule_text(p)) +
                                        " gives too many instances to walk: those after " +
                                        iso_date(date_of(t)) + " are not imported");
                    break;
                }
                if (instant(t) >= bounds.low) {
                    if (instances.size() >= max_event_days) {
                        x.warn("RRULE", "the rule " + checker::in_quotes(rule_text(p)) +
                                            " gives more occurrences than the days' lists can hold: "
                                            "those after " + iso_date(date_of(t)) + " are not imported");
                        break;
                    }
                    instances.push_back(t);
                }
            }
            icalrecur_iterator_free(it);
        }
        if (rules > 1) {
            out.simple_yearly = false;
        }
        for (icalproperty* p = rid != nullptr ? nullptr : icalcomponent_get_first_property(event, ICAL_RDATE_PROPERTY);
             p != nullptr; p = icalcomponent_get_next_property(event, ICAL_RDATE_PROPERTY)) {
            const icaldatetimeperiodtype rdate = icalproperty_get_rdate(p);
            const icaltimetype t = icaltime_is_null_time(rdate.time) ? rdate.period.start : rdate.time;
            if (!real_date(t)) {
                x.warn("RDATE", "an RDATE that names no real day or time is left out");
            } else {
                instances.push_back(with_zone(t, p, event));
                out.simple_yearly = false;
            }
        }
        std::vector<icaltimetype> removed;
        for (icalproperty* p = icalcomponent_get_first_property(event, ICAL_EXDATE_PROPERTY); p != nullptr;
             p = icalcomponent_get_next_property(event, ICAL_EXDATE_PROPERTY)) {
            removed.push_back(with_zone(icalproperty_get_exdate(p), p, event));
        }
        if (const char* uid = icalcomponent_get_uid(event); uid != nullptr && rid == nullptr) {
            auto [first, last] = moved.equal_range(uid);
            for (auto it = first; it != last; ++it) {
                removed.push_back(it->second);
            }
        }
        std::sort(instances.begin(), instances.end(),
                  [](const icaltimetype& a, const icaltimetype& b) { return instant(a) < instant(b); });
        instances.erase(std::unique(instances.begin(), instances.end(),
                                    [](const icaltimetype& a, const icaltimetype& b) {
                                        return same_instance(a, b);
                                    }),
                        instances.end());

        bool any_instance = false;
        Date outside_first{};
        for (const icaltimetype& t : instances) {
            if (std::any_of(removed.begin(), removed.end(),
                            [&](const icaltimetype& r) { return same_instance(t, r); })) {
                continue;
            }
            // The days the instance covers on the console's calendar.
            Date day;
            Date last;
            int minute = -1;
            if (t.is_date) {
                day = date_of(t);
                last = day;
                for (long k = 1; k < span_days; ++k) {
                    last = checker::next_day(last);
                }
            } else {
                const icaltimetype local = on_console(t, zone);
                icaltimetype finish =
                    floating(t) ? t
                                : icaltime_from_timet_with_zone(instant(t), 0,
                                                                icaltimezone_get_utc_timezone());
                finish = icaltime_add(finish, icaldurationtype_from_int(static_cast<int>(span_seconds > 0 ? span_seconds - 1 : 0)));
                const icaltimetype local_end = on_console(finish, zone);
                day = date_of(local);
                last = date_of(local_end);
                minute = local.hour * 60 + local.minute;
            }
            if (!any_instance) {
                outside_first = day;
            }
            any_instance = true;
            for (int k = 0; k < max_span_days && !before(last, day); ++k, day = checker::next_day(day), minute = -1) {
                if (before(day, window.first) || !before(day, window.end)) {
                    continue;
                }
                if (out.days.size() >= max_event_days) {
                    break;
                }
                out.days.push_back({day, minute});
            }
        }
        if (out.days.empty()) {
            if (any_instance) {
                // Wholly before or after the window: an old export holds thousands of these, said
                // together once the calendar is read.
                OutsideEvents& side = before(outside_first, window.first) ? earlier : later;
                side.add(c.line_of("DTSTART"), outside_first, instances.size() > 1 || rules > 0);
            } else {
                x.warn("DTSTART", "no occurrence of this event falls in the window, " + span +
                                      ": nothing imported");
            }
        }
        events.push_back(std::move(out));
    }
    earlier.report(path, "before", span, findings);
    later.report(path, "after", span, findings);
    return true;
}

} // namespace importer
