#include "tools/companion/command/window_options.h"

#include <cstdlib>

#include "tools/companion/i18n/words.h"

std::string read_window_from(const std::string& value, int first_year, checker::Date& from) {
    const std::optional<checker::Date> date = checker::parse_iso_date(value);
    if (!date || date->year < first_year)
        return i18n::tr("--from {1} is not a date YYYY-MM-DD", {value});
    from = *date;
    return "";
}

std::string read_window_months(const std::string& value, int& months) {
    char* end = nullptr;
    const long n = std::strtol(value.c_str(), &end, 10);
    if (end == value.c_str() || *end != '\0' || n < 1 || n > 12)
        return i18n::tr("--months {1} is not a number from 1 to 12 (a day of a monthly file shows "
                        "every year)",
                        {value});
    months = static_cast<int>(n);
    return "";
}
