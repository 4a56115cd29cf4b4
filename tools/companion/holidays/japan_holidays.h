// Japan's national holidays by date: the fixed days, the Monday days, the equinoxes, the
// substitute holiday and the citizens' holiday, and the one-off changes made by law.
#pragma once

#include <string>
#include <vector>

#include "tools/companion/checker/stick_model.h"
#include "tools/companion/holidays/holiday_names.h"

namespace holidays {

// The years these rules are written for: from 2000, when the first Monday days began, to the
// last year the equinox formula is reckoned for.
inline constexpr int first_year = 2000;
inline constexpr int last_year = 2099;

struct Holiday {
    checker::Date date;
    HolidayName name;
};

// The holidays of a year from first_year to last_year, in date order.
std::vector<Holiday> japan_holidays_of_year(int year);

// The holidays first <= date < end, in date order; false with error set when the window reaches
// a year outside first_year..last_year.
bool japan_holidays(const checker::Date& first, const checker::Date& end, std::vector<Holiday>& out,
                    std::string& error);

} // namespace holidays
