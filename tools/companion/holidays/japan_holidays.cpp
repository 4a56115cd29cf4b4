// The rules of the national holidays act (Act No. 178 of 1948 as amended), year by year, and a
// table of the days other acts moved or added for one year only.
#include "tools/companion/holidays/japan_holidays.h"

#include <algorithm>
#include <map>

#include "tools/companion/checker/agenda.h"
#include "tools/companion/holidays/country.h"
#include "tools/companion/holidays/equinox_days.h"
#include "tools/companion/i18n/words.h"

namespace holidays {

namespace {

using checker::Date;

enum class Kind { fixed, monday, vernal, autumnal };

// One holiday of the act: on a fixed day, on the n-th Monday of its month, or on an equinox,
// for the years from..to that the act gave it that day.
struct Rule {
    HolidayName name;
    Kind kind;
    int month;
    int day; // the day of the month, or which Monday
    int from, to;
};

constexpr int open = 9999; // still in force

constexpr Rule rules[] = {
    {HolidayName::new_year, Kind::fixed, 1, 1, 1949, open},
    {HolidayName::coming_of_age, Kind::monday, 1, 2, 2000, open},    // January 15 before
    {HolidayName::foundation, Kind::fixed, 2, 11, 1967, open},
    {HolidayName::emperor_birthday, Kind::fixed, 2, 23, 2020, open}, // none in 2019
    {HolidayName::vernal_equinox, Kind::vernal, 3, 0, 1949, open},
    {HolidayName::greenery, Kind::fixed, 4, 29, 1989, 2006},
    {HolidayName::showa, Kind::fixed, 4, 29, 2007, open},
    {HolidayName::constitution, Kind::fixed, 5, 3, 1949, open},
    {HolidayName::greenery, Kind::fixed, 5, 4, 2007, open},
    {HolidayName::children, Kind::fixed, 5, 5, 1949, open},
    {HolidayName::marine, Kind::fixed, 7, 20, 1996, 2002},
    {HolidayName::marine, Kind::monday, 7, 3, 2003, open},
    {HolidayName::mountain, Kind::fixed, 8, 11, 2016, open},
    {HolidayName::respect_for_aged, Kind::fixed, 9, 15, 1966, 2002},
    {HolidayName::respect_for_aged, Kind::monday, 9, 3, 2003, open},
    {HolidayName::autumnal_equinox, Kind::autumnal, 9, 0, 1948, open},
    {HolidayName::health_sports, Kind::monday, 10, 2, 2000, 2019},
    {HolidayName::sports, Kind::monday, 10, 2, 2020, open},
    {HolidayName::culture, Kind::fixed, 11, 3, 1948, open},
    {HolidayName::labour_thanksgiving, Kind::fixed, 11, 23, 1948, open},
    {HolidayName::emperor_birthday, Kind::fixed, 12, 23, 1989, 2018},
};

// Days other acts moved or added for one year. A moved day replaces what the rules give
// (moved_from); an added day (moved_from all zero) counts as a national holiday for the
// citizens' holiday, as its act says.
struct LawChange {
    HolidayName name;
    Date on;
    Date moved_from;
};

constexpr LawChange law_changes[] = {
    // Act No. 99 of 2018 (the act making the enthronement days holidays): the day of the
    // accession and the day of the enthronement ceremony are holidays, and count as national
    // holidays for the citizens' holiday (so April 30 and May 2 became holidays too).
    // Cabinet Office, "国民の祝日について", www8.cao.go.jp/chosei/shukujitsu/gaiyou.html.
    {HolidayName::enthronement, {2019, 5, 1}, {0, 0, 0}},
    {HolidayName::enthronement_ceremony, {2019, 10, 22}, {0, 0, 0}},
    // Act No. 55 of 2018, amending the special measures act for the Tokyo Olympic and
    // Paralympic Games: in 2020 Marine Day on July 23, Sports Day on July 24, Mountain Day on
    // August 10. Cabinet Office, as above (the 2020 list).
    {HolidayName::marine, {2020, 7, 23}, {2020, 7, 20}},
    {HolidayName::sports, {2020, 7, 24}, {2020, 10, 12}},
    {HolidayName::mountain, {2020, 8, 10}, {2020, 8, 11}},
    // Act No. 68 of 2020, amending it again for the postponed games: in 2021 Marine Day on
    // July 22, Sports Day on July 23, Mountain Day on August 8 (a Sunday, so August 9 is a
    // substitute holiday). Cabinet Office, as above (the 2021 list).
    {HolidayName::marine, {2021, 7, 22}, {2021, 7, 19}},
    {HolidayName::sports, {2021, 7, 23}, {2021, 10, 11}},
    {HolidayName::mountain, {2021, 8, 8}, {2021, 8, 11}},
};

// Substitute holidays reach the next weekday not a holiday from 2007 on (the 2005 amendment);
// before, only the Monday after a Sunday holiday. The same amendment let a Sunday between two
// holidays be a citizens' holiday.
constexpr int reach_year = 2007;

int weekday(const Date& d) { // 0 = Sunday
    static constexpr int offset[] = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
    const int y = d.month < 3 ? d.year - 1 : d.year;
    return (y + y / 4 - y / 100 + y / 400 + offset[d.month - 1] + d.day) % 7;
}

int nth_monday(int year, int month, int nth) {
    const int first = 1 + (8 - weekday({year, month, 1})) % 7;
    return first + 7 * (nth - 1);
}

int day_number(const Date& d) { // days since an epoch, for neighbours across months
    const int y = d.month < 3 ? d.year - 1 : d.year;
    const int m = d.month < 3 ? d.month + 9 : d.month - 3;
    return 365 * y + y / 4 - y / 100 + y / 400 + (153 * m + 2) / 5 + d.day;
}

bool same(const Date& a, const Date& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day;
}

} // namespace

std::vector<Holiday> japan_holidays_of_year(int year) {
    std::map<int, Holiday> days; // by day number
    auto put = [&](const Date& d, HolidayName name) { days[day_number(d)] = {d, name}; };
    for (const Rule& r : rules) {
        if (year < r.from || year > r.to) {
            continue;
        }
        int day = r.day;
        switch (r.kind) {
        case Kind::fixed: break;
        case Kind::monday: day = nth_monday(year, r.month, r.day); break;
        case Kind::vernal: day = vernal_equinox_day(year); break;
        case Kind::autumnal: day = autumnal_equinox_day(year); break;
        }
        put({year, r.month, day}, r.name);
    }
    for (const LawChange& c : law_changes) {
        if (c.on.year != year) {
            continue;
        }
        if (c.moved_from.year != 0) {
            days.erase(day_number(c.moved_from));
        }
        put(c.on, c.name);
    }
    // What the act calls national holidays; the two rules below add days that are not.
    const std::map<int, Holiday> national = days;
    for (const auto& [number, holiday] : national) {
        if (weekday(holiday.date) != 0) {
            continue;
        }
        Date next = checker::next_day(holiday.date);
        if (year >= reach_year) {
            while (national.count(day_number(next)) != 0) {
                next = checker::next_day(next);
            }
        } else if (national.count(day_number(next)) != 0) {
            continue;
        }
        if (next.year == year) {
            put(next, HolidayName::substitute);
        }
    }
    for (const auto& [number, holiday] : national) {
        const Date between = checker::next_day(holiday.date);
        const int n = day_number(between);
        if (national.count(n + 1) != 0 && days.count(n) == 0 &&
            (year >= reach_year || weekday(between) != 0)) {
            put(between, HolidayName::citizens);
        }
    }
    std::vector<Holiday> out;
    for (const auto& [number, holiday] : days) {
        out.push_back(holiday);
    }
    return out;
}

bool japan_holidays(const Date& first, const Date& end, std::vector<Holiday>& out, std::string& error) {
    const int last = day_number(end) - 1;
    for (int year = first.year; year <= end.year; ++year) {
        if (year == end.year && same(end, {year, 1, 1})) {
            break;
        }
        if (year < first_year || year > last_year) {
            const Country& japan = *find_country("JP");
            error = years_outside(i18n::tr(japan.holidays_of), first_year, last_year, i18n::tr(japan.years_why),
                                  year);
            return false;
        }
        for (const Holiday& h : japan_holidays_of_year(year)) {
            const int n = day_number(h.date);
            if (n >= day_number(first) && n <= last) {
                out.push_back(h);
            }
        }
    }
    return true;
}

} // namespace holidays
