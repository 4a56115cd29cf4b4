// A country whose public holidays the holidays command writes, as data: its code (as the command
// line and its region's marker lines name it), its names, the years its rules are reckoned for
// and its days. Another country is a row of the table and its days' rules.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tools/companion/checker/stick_model.h"

namespace holidays {

// A holiday's name in both scripts: kanji for the kanji edition's font, kana for the standard
// one, which draws kana but almost no kanji.
struct HolidayNameText {
    const char* kanji;
    const char* kana;
};

struct CountryDay {
    checker::Date date;
    HolidayNameText name;
};

struct Country {
    std::string_view code;        // "JP"
    const char* known_as;         // "Japan's national holidays", in the list of known countries
    const char* holidays_of;      // "Japan's holidays", in findings
    int first_year;
    int last_year;
    const char* years_why;        // why no other years are reckoned
    // The holidays of a year from first_year to last_year, in date order.
    std::vector<CountryDay> (*days_of_year)(int year);
};

std::span<const Country> known_countries();

// The country of a code, or nullptr.
const Country* find_country(std::string_view code);

// "JP, Japan's national holidays": the known countries, for an error.
std::string known_countries_text();
// Why a window's year has no holidays here: "Japan's holidays are reckoned here for …".
std::string years_outside(const std::string& holidays, int first_year, int last_year, const std::string& why,
                          int year);

// The country's holidays first <= date < end, in date order; false with error set when the
// window reaches a year outside its rules' years.
bool country_holidays(const Country& country, const checker::Date& first, const checker::Date& end,
                      std::vector<CountryDay>& out, std::string& error);

} // namespace holidays
