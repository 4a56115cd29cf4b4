// The known countries and the days of a window over their years.
#include "tools/companion/holidays/country.h"

#include "tools/companion/holidays/japan_holidays.h"
#include "tools/companion/i18n/words.h"

namespace holidays {

namespace {

std::vector<CountryDay> japan_days(int year) {
    std::vector<CountryDay> out;
    for (const Holiday& h : japan_holidays_of_year(year)) {
        out.push_back({h.date, holiday_names[static_cast<int>(h.name)]});
    }
    return out;
}

constexpr Country countries[] = {
    {"JP", N_("Japan's national holidays"), N_("Japan's holidays"), first_year, last_year,
     N_("the equinox days beyond are not foreseen; the rules before differ"), japan_days},
};

bool earlier(const checker::Date& a, const checker::Date& b) {
    return a.year != b.year ? a.year < b.year : a.month != b.month ? a.month < b.month : a.day < b.day;
}

} // namespace

std::string years_outside(const std::string& holidays, int first_year, int last_year, const std::string& why,
                          int year) {
    return i18n::tr("{1} are reckoned here for {2} to {3} only ({4}): {5} is outside",
                    {holidays, std::to_string(first_year), std::to_string(last_year), why, std::to_string(year)});
}

std::span<const Country> known_countries() { return countries; }

const Country* find_country(std::string_view code) {
    for (const Country& c : countries) {
        if (c.code == code) {
            return &c;
        }
    }
    return nullptr;
}

std::string known_countries_text() {
    std::string out;
    for (const Country& c : countries) {
        out += (out.empty() ? "" : "; ") + std::string(c.code) + ", " + i18n::tr(c.known_as);
    }
    return out;
}

bool country_holidays(const Country& country, const checker::Date& first, const checker::Date& end,
                      std::vector<CountryDay>& out, std::string& error) {
    for (int year = first.year; year <= end.year; ++year) {
        if (year == end.year && end.month == 1 && end.day == 1) {
            break; // the window ends with the year before
        }
        if (year < country.first_year || year > country.last_year) {
            error = years_outside(i18n::tr(country.holidays_of), country.first_year, country.last_year,
                                  i18n::tr(country.years_why), year);
            return false;
        }
        for (const CountryDay& d : country.days_of_year(year)) {
            if (!earlier(d.date, first) && earlier(d.date, end)) {
                out.push_back(d);
            }
        }
    }
    return true;
}

} // namespace holidays
