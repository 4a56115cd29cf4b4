// A larger calendar the test generates: public holidays as a desktop calendar exports them,
// fixed dates as yearly rules, Monday holidays as "the second Monday of January" rules, and the
// equinoxes as one event per year over forty years. A year's import shows each on its day.
#include <gtest/gtest.h>

#include <map>

#include "tests/importer/import_stick.h"
#include "tools/companion/checker/agenda.h"

namespace {

using checker::Date;

struct Fixed {
    int month, day;
    const char* name;
};
constexpr Fixed fixed_holidays[] = {
    {1, 1, "がんじつ"},        {2, 11, "けんこくきねんのひ"}, {2, 23, "てんのうたんじょうび"},
    {4, 29, "しょうわのひ"},   {5, 3, "けんぽうきねんび"},    {5, 4, "みどりのひ"},
    {5, 5, "こどものひ"},      {8, 11, "やまのひ"},          {11, 3, "ぶんかのひ"},
    {11, 23, "きんろうかんしゃのひ"},
};

struct Monday {
    int month, nth;
    const char* name;
};
constexpr Monday monday_holidays[] = {
    {1, 2, "せいじんのひ"}, {7, 3, "うみのひ"}, {9, 3, "けいろうのひ"}, {10, 2, "スポーツのひ"},
};

int weekday(int y, int m, int d) { // 0 = Sunday
    static constexpr int t[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    if (m < 3) {
        y -= 1;
    }
    return (y + y / 4 - y / 100 + y / 400 + t[m - 1] + d) % 7;
}

int nth_monday(int year, int month, int nth) {
    const int first = 1 + (8 - weekday(year, month, 1)) % 7;
    return first + 7 * (nth - 1);
}

// The usual approximation of the equinox days for these years.
int spring_equinox(int year) {
    return static_cast<int>(20.8431 + 0.242194 * (year - 1980)) - (year - 1980) / 4;
}
int autumn_equinox(int year) {
    return static_cast<int>(23.2488 + 0.242194 * (year - 1980)) - (year - 1980) / 4;
}

std::string holiday_calendar() {
    std::string out;
    char line[160];
    int uid = 0;
    for (const Fixed& h : fixed_holidays) {
        std::snprintf(line, sizeof line, "BEGIN:VEVENT\nUID:h%d\nDTSTART;VALUE=DATE:2000%02d%02d\n"
                                         "RRULE:FREQ=YEARLY\nSUMMARY:%s\nEND:VEVENT\n",
                      ++uid, h.month, h.day, h.name);
        out += line;
    }
    for (const Monday& h : monday_holidays) {
        std::snprintf(line, sizeof line, "BEGIN:VEVENT\nUID:h%d\nDTSTART;VALUE=DATE:2000%02d%02d\n"
                                         "RRULE:FREQ=YEARLY;BYMONTH=%d;BYDAY=%dMO\nSUMMARY:%s\nEND:VEVENT\n",
                      ++uid, h.month, nth_monday(2000, h.month, h.nth), h.month, h.nth, h.name);
        out += line;
    }
    for (int year = 2000; year < 2040; ++year) {
        std::snprintf(line, sizeof line, "BEGIN:VEVENT\nUID:h%d\nDTSTART;VALUE=DATE:%d03%02d\n"
                                         "SUMMARY:しゅんぶんのひ\nEND:VEVENT\n",
                      ++uid, year, spring_equinox(year));
        out += line;
        std::snprintf(line, sizeof line, "BEGIN:VEVENT\nUID:h%d\nDTSTART;VALUE=DATE:%d09%02d\n"
                                         "SUMMARY:しゅうぶんのひ\nEND:VEVENT\n",
                      ++uid, year, autumn_equinox(year));
        out += line;
    }
    return vcalendar(out);
}

std::string key(const Date& d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d.year, d.month, d.day);
    return buf;
}

TEST(HolidayCalendar, AYearFromAprilShowsEveryHolidayOnItsDayAndNothingElse) {
    ImportStick stick;
    const auto report = stick.import(stick.calendar(holiday_calendar()), {2025, 4, 1});
    ASSERT_EQ(report.status, 0) << report.error;

    std::map<std::string, std::vector<std::string>> expected;
    for (int year : {2025, 2026}) {
        for (const Fixed& h : fixed_holidays) {
            expected[key({year, h.month, h.day})].push_back(h.name);
        }
        for (const Monday& h : monday_holidays) {
            expected[key({year, h.month, nth_monday(year, h.month, h.nth)})].push_back(h.name);
        }
        expected[key({year, 3, spring_equinox(year)})].push_back("しゅんぶんのひ");
        expected[key({year, 9, autumn_equinox(year)})].push_back("しゅうぶんのひ");
    }
    int holidays = 0;
    for (const checker::AgendaDay& day : checker::plugin_agenda(stick.root(), "seplugins", {2025, 4, 1}, 365)) {
        auto it = expected.find(key(day.date));
        EXPECT_EQ(day.messages, it == expected.end() ? std::vector<std::string>{} : it->second)
            << key(day.date);
        holidays += !day.messages.empty();
    }
    EXPECT_EQ(holidays, 16);
    // The equinox events of the other 39 years lie outside the window: said in a line a side.
    std::vector<std::string> outside;
    for (const checker::Finding& f : report.findings) {
        if (f.message.find("the window") != std::string::npos) {
            outside.push_back(std::to_string(f.line) + ": " + f.message);
        }
    }
    EXPECT_EQ(outside, (std::vector<std::string>{
                           "0: 51 events lie wholly before the window, 2025-04-01 to 2026-03-31 "
                           "(they begin from 2000-03-20 to 2025-03-20): not imported; --from and "
                           "--months set the window",
                           "0: 27 events lie wholly after the window, 2025-04-01 to 2026-03-31 "
                           "(they begin from 2026-09-23 to 2039-09-23): not imported; --from and "
                           "--months set the window"}));
}

} // namespace
