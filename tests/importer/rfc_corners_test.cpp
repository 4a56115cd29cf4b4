// Corners of RFC 5545 that the calendar library reads otherwise: a local time that a change to
// summer time skips (read with the offset before the gap) or that the change back repeats (its
// first occurrence), in the zone database's zones and in a calendar's own VTIMEZONE; an override
// for this and all later occurrences; an RDATE period's own length; a DATE UNTIL on a timed
// start, which the RFC does not allow.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/importer/import_stick.h"
#include "tools/companion/checker/finding.h"

namespace {

struct DayShows {
    checker::Date date;
    std::vector<std::string> messages;
};

struct CornerCase {
    const char* name;
    std::string components;
    std::vector<DayShows> days; // on the console's clock in Tokyo
    std::vector<std::string> findings; // ":LINE: severity: message"
};

void PrintTo(const CornerCase& c, std::ostream* os) {
    *os << c.name;
}

// New York's rules of 2007 as a calendar writes them.
const std::string eastern =
    "BEGIN:VTIMEZONE\nTZID:Eastern\nBEGIN:DAYLIGHT\nDTSTART:20070311T020000\n"
    "RRULE:FREQ=YEARLY;BYMONTH=3;BYDAY=2SU\nTZOFFSETFROM:-0500\nTZOFFSETTO:-0400\nEND:DAYLIGHT\n"
    "BEGIN:STANDARD\nDTSTART:20071104T020000\nRRULE:FREQ=YEARLY;BYMONTH=11;BYDAY=1SU\n"
    "TZOFFSETFROM:-0400\nTZOFFSETTO:-0500\nEND:STANDARD\nEND:VTIMEZONE\n";

std::string event(const std::string& uid, const std::string& start, const std::string& summary,
                  const std::string& more = "") {
    return "BEGIN:VEVENT\nUID:" + uid + "\nDTSTART;" + start + "\n" + more + "SUMMARY:" +
           summary + "\nEND:VEVENT\n";
}

const CornerCase corner_cases[] = {
    // 02:30 does not occur on 11 March 2007 in New York: 03:30 EDT, 07:30 UTC, 16:30 in Tokyo.
    {"GapInTheZoneDatabase", event("g", "TZID=America/New_York:20070311T023000", "gap"),
     {{{2007, 3, 11}, {"16:30 gap"}}},
     {}},
    // 01:30 occurs twice on 4 November 2007: the first is EDT, 05:30 UTC, 14:30 in Tokyo.
    {"FoldInTheZoneDatabase", event("f", "TZID=America/New_York:20071104T013000", "fold"),
     {{{2007, 11, 4}, {"14:30 fold"}}},
     {}},
    {"GapInTheCalendarsZone", eastern + event("g", "TZID=Eastern:20070311T023000", "gap"),
     {{{2007, 3, 11}, {"16:30 gap"}}},
     {}},
    {"FoldInTheCalendarsZone", eastern + event("f", "TZID=Eastern:20071104T013000", "fold"),
     {{{2007, 11, 4}, {"14:30 fold"}}},
     {}},
    // A weekly 02:30: EST before the change, the gap's reading on its night, EDT after it.
    {"WeeklyAcrossTheGap",
     event("w", "TZID=America/New_York:20070304T023000", "weekly", "RRULE:FREQ=WEEKLY;COUNT=3\n"),
     {{{2007, 3, 4}, {"16:30 weekly"}},
      {{2007, 3, 11}, {"16:30 weekly"}},
      {{2007, 3, 18}, {"15:30 weekly"}}},
     {}},
    // UNTIL in UTC: 06:30Z is the 18th's 02:30 EDT, so it is the last; a second earlier it is not.
    {"UntilInUtcAfterTheGap",
     event("u", "TZID=America/New_York:20070304T023000", "until",
           "RRULE:FREQ=WEEKLY;UNTIL=20070318T063000Z\n") +
         event("v", "TZID=America/New_York:20070304T023000", "before",
               "RRULE:FREQ=WEEKLY;UNTIL=20070318T062959Z\n"),
     {{{2007, 3, 11}, {"16:30 until", "16:30 before"}},
      {{2007, 3, 18}, {"15:30 until"}},
      {{2007, 3, 25}, {}}},
     {}},
    // RFC 5545 3.8.4.4: the override holds for its instance and every later one, each moved as
    // its own start was; an instance a later override names is that override's.
    {"ThisAndFutureMovesTheLaterOccurrences",
     event("s", "VALUE=DATE:20070102", "series", "RRULE:FREQ=WEEKLY;COUNT=5\n") +
         event("s", "VALUE=DATE:20070117", "moved",
               "RECURRENCE-ID;RANGE=THISANDFUTURE;VALUE=DATE:20070116\n") +
         event("s", "VALUE=DATE:20070127", "once", "RECURRENCE-ID;VALUE=DATE:20070130\n"),
     {{{2007, 1, 9}, {"series"}},
      {{2007, 1, 16}, {}},
      {{2007, 1, 17}, {"moved"}},
      {{2007, 1, 23}, {}},
      {{2007, 1, 24}, {"moved"}},
      {{2007, 1, 27}, {"once"}},
      {{2007, 1, 30}, {}},
      {{2007, 1, 31}, {}}},
     {}},
    {"ThisAndFutureAtATime",
     event("t", "TZID=Asia/Tokyo:20070102T100000", "series", "RRULE:FREQ=WEEKLY;COUNT=4\n") +
         event("t", "TZID=Asia/Tokyo:20070117T150000", "later",
               "RECURRENCE-ID;RANGE=THISANDFUTURE;TZID=Asia/Tokyo:20070116T100000\n"),
     {{{2007, 1, 9}, {"10:00 series"}},
      {{2007, 1, 16}, {}},
      {{2007, 1, 17}, {"15:00 later"}},
      {{2007, 1, 23}, {}},
      {{2007, 1, 24}, {"15:00 later"}}},
     {}},
    // RFC 5545 3.3.9: a period lasts from its start to its end or for its duration, whatever
    // the event's own length; over midnight it shows on each day it covers.
    {"PeriodsTakeTheirOwnLength",
     event("p", "TZID=Asia/Tokyo:20070105T100000", "p",
           "DURATION:PT1H\nRDATE;VALUE=PERIOD;TZID=Asia/Tokyo:20070110T220000/20070111T020000\n"
           "RDATE;VALUE=PERIOD;TZID=Asia/Tokyo:20070120T230000/PT26H\n"),
     {{{2007, 1, 5}, {"10:00 p"}},
      {{2007, 1, 10}, {"22:00 p"}},
      {{2007, 1, 11}, {"p"}},
      {{2007, 1, 12}, {}},
      {{2007, 1, 20}, {"23:00 p"}},
      {{2007, 1, 21}, {"p"}},
      {{2007, 1, 22}, {"p"}},
      {{2007, 1, 23}, {}}},
     {}},
    // UNTIL must be a time when the start is: a date is taken to include its day, and said.
    {"DateUntilOnATimedStart",
     event("d", "TZID=Asia/Tokyo:20070101T100000", "d", "RRULE:FREQ=DAILY;UNTIL=20070103\n"),
     {{{2007, 1, 2}, {"10:00 d"}}, {{2007, 1, 3}, {"10:00 d"}}, {{2007, 1, 4}, {}}},
     {":7: warning: the rule's UNTIL is a date, 2007-01-03, though the event starts at a time of day: "
      "read as the end of 2007-01-03 in the event's time zone, so an occurrence on 2007-01-03 is "
      "imported [date-until]"}},
};

class RfcCorner : public testing::TestWithParam<CornerCase> {};

TEST_P(RfcCorner, TheConsoleShowsWhatTheRfcMeans) {
    const CornerCase& c = GetParam();
    ImportStick stick;
    const std::string path = stick.calendar(vcalendar(c.components));
    const auto report = stick.import(path, {2007, 1, 1});
    ASSERT_EQ(report.status, 0) << report.error;
    std::vector<std::string> printed;
    for (const checker::Finding& f : report.findings) {
        printed.push_back(checker::format_finding(f).substr(path.size()));
    }
    EXPECT_EQ(printed, c.findings);
    for (const DayShows& day : c.days) {
        EXPECT_EQ(stick.messages_on(day.date), day.messages)
            << day.date.year << "-" << day.date.month << "-" << day.date.day;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RfcCorner, testing::ValuesIn(corner_cases),
                         [](const testing::TestParamInfo<CornerCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
