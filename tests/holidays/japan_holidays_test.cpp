// The holiday dates against the Cabinet Office's published lists for the years the law changed,
// against Debian's python3-holidays for every year both know the rules of, and the names against
// the standard font.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>

#include "tools/companion/checker/glyph_check.h"
#include "tools/companion/holidays/equinox_days.h"
#include "tools/companion/holidays/japan_holidays.h"

namespace {

using holidays::HolidayName;

std::string iso(const checker::Date& d) {
    char text[16];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", d.year, d.month, d.day);
    return text;
}

std::string year_list(int year) {
    std::string out;
    for (const holidays::Holiday& h : holidays::japan_holidays_of_year(year)) {
        out += iso(h.date).substr(5) + " " + holidays::holiday_text(h.name, true) + "\n";
    }
    return out;
}

// The Cabinet Office's lists (国民の祝日について, and its syukujitsu.csv) for the years other
// acts moved or added days: the enthronement of 2019, the games of 2020 and, postponed, 2021.
struct PublishedYear {
    int year;
    const char* days; // "MM-DD name" a line
};
const PublishedYear published[] = {
    {2019, "01-01 元日\n01-14 成人の日\n02-11 建国記念の日\n03-21 春分の日\n04-29 昭和の日\n"
           "04-30 国民の休日\n05-01 天皇の即位の日\n05-02 国民の休日\n05-03 憲法記念日\n"
           "05-04 みどりの日\n05-05 こどもの日\n05-06 振替休日\n07-15 海の日\n08-11 山の日\n"
           "08-12 振替休日\n09-16 敬老の日\n09-23 秋分の日\n10-14 体育の日\n"
           "10-22 即位礼正殿の儀の行われる日\n11-03 文化の日\n11-04 振替休日\n11-23 勤労感謝の日\n"},
    {2020, "01-01 元日\n01-13 成人の日\n02-11 建国記念の日\n02-23 天皇誕生日\n02-24 振替休日\n"
           "03-20 春分の日\n04-29 昭和の日\n05-03 憲法記念日\n05-04 みどりの日\n05-05 こどもの日\n"
           "05-06 振替休日\n07-23 海の日\n07-24 スポーツの日\n08-10 山の日\n09-21 敬老の日\n"
           "09-22 秋分の日\n11-03 文化の日\n11-23 勤労感謝の日\n"},
    {2021, "01-01 元日\n01-11 成人の日\n02-11 建国記念の日\n02-23 天皇誕生日\n03-20 春分の日\n"
           "04-29 昭和の日\n05-03 憲法記念日\n05-04 みどりの日\n05-05 こどもの日\n07-22 海の日\n"
           "07-23 スポーツの日\n08-08 山の日\n08-09 振替休日\n09-20 敬老の日\n09-23 秋分の日\n"
           "11-03 文化の日\n11-23 勤労感謝の日\n"},
    // The substitute rule's reach before and after 2007, and a citizens' holiday in September.
    {2006, "01-01 元日\n01-02 振替休日\n01-09 成人の日\n02-11 建国記念の日\n03-21 春分の日\n"
           "04-29 みどりの日\n05-03 憲法記念日\n05-04 国民の休日\n05-05 こどもの日\n07-17 海の日\n"
           "09-18 敬老の日\n09-23 秋分の日\n10-09 体育の日\n11-03 文化の日\n11-23 勤労感謝の日\n"
           "12-23 天皇誕生日\n"},
    {2008, "01-01 元日\n01-14 成人の日\n02-11 建国記念の日\n03-20 春分の日\n04-29 昭和の日\n"
           "05-03 憲法記念日\n05-04 みどりの日\n05-05 こどもの日\n05-06 振替休日\n07-21 海の日\n"
           "09-15 敬老の日\n09-23 秋分の日\n10-13 体育の日\n11-03 文化の日\n11-23 勤労感謝の日\n"
           "11-24 振替休日\n12-23 天皇誕生日\n"},
    {2026, "01-01 元日\n01-12 成人の日\n02-11 建国記念の日\n02-23 天皇誕生日\n03-20 春分の日\n"
           "04-29 昭和の日\n05-03 憲法記念日\n05-04 みどりの日\n05-05 こどもの日\n05-06 振替休日\n"
           "07-20 海の日\n08-11 山の日\n09-21 敬老の日\n09-22 国民の休日\n09-23 秋分の日\n"
           "10-12 スポーツの日\n11-03 文化の日\n11-23 勤労感謝の日\n"},
};

TEST(JapanHolidays, YearsOfTheLawChangesAreThePublishedLists) {
    for (const PublishedYear& y : published) {
        EXPECT_EQ(year_list(y.year), y.days) << y.year;
    }
}

// The equinox days the observatory published, as the formula gives them.
TEST(JapanHolidays, EquinoxesAreThePublishedDays) {
    struct Case {
        int year, march, september;
    };
    const Case cases[] = {{1980, 20, 23}, {2000, 20, 23}, {2012, 20, 22}, {2016, 20, 22},
                          {2019, 21, 23}, {2023, 21, 23}, {2024, 20, 22}, {2025, 20, 23},
                          {2026, 20, 23}, {2027, 21, 23}};
    for (const Case& c : cases) {
        EXPECT_EQ(holidays::vernal_equinox_day(c.year), c.march) << c.year;
        EXPECT_EQ(holidays::autumnal_equinox_day(c.year), c.september) << c.year;
    }
    EXPECT_EQ(holidays::vernal_equinox_day(1979), 0);
    EXPECT_EQ(holidays::autumnal_equinox_day(2100), 0);
}

// Debian's python3-holidays (0.10.1) reckons 2000 to 2099 by the same rules, in places older:
// it predates the 2021 moves (it keeps the usual days: that year is left out), calls Sports Day
// 体育の日 (the names are not compared), and lists substitute holidays from a table of its own
// that stops short: it knows February 24 only for 2020 (the Emperor's Birthday moved to
// February 23 that year) and few substitute days after 2047. So every other holiday must agree
// exactly, and each substitute day it lists must be ours; ours beyond its table are listed.
constexpr int reference_skipped_year = 2021;
constexpr char reference_substitute[] = "振替休日";

struct Reference {
    std::map<int, std::set<std::string>> days;        // by year, substitute days left out
    std::map<int, std::set<std::string>> substitutes; // by year
    std::string error;
};

Reference reference_dates() {
    Reference out;
    std::FILE* p = ::popen("/usr/bin/python3 -c 'import holidays\n"
                           "for y in range(2000, 2100):\n"
                           "    for d, name in sorted(holidays.Japan(years=y).items()):\n"
                           "        print(d.isoformat(), name)' 2>&1",
                           "r");
    if (p == nullptr) {
        out.error = "cannot run /usr/bin/python3";
        return out;
    }
    char line[256];
    while (std::fgets(line, sizeof line, p) != nullptr) {
        std::string text(line);
        if (text.size() > 11 && text[4] == '-' && text[10] == ' ') {
            const int year = std::stoi(text.substr(0, 4));
            const bool substitute = text.find(reference_substitute) != std::string::npos;
            (substitute ? out.substitutes : out.days)[year].insert(text.substr(0, 10));
        } else if (out.error.empty()) {
            out.error = text; // the reference's own error, shown by the test
        }
    }
    ::pclose(p);
    return out;
}

TEST(JapanHolidays, DatesAgreeWithPython3HolidaysForEveryYearItKnows) {
    const Reference reference = reference_dates();
    ASSERT_EQ(reference.error, "") << "python3-holidays (scripts/deps) for /usr/bin/python3";
    ASSERT_EQ(reference.days.size(), 100u);
    std::vector<std::string> beyond; // our substitute days its table lacks
    int compared = 0;
    for (int year = holidays::first_year; year <= holidays::last_year; ++year) {
        if (year == reference_skipped_year) {
            continue;
        }
        std::set<std::string> days;
        std::set<std::string> substitutes;
        for (const holidays::Holiday& h : holidays::japan_holidays_of_year(year)) {
            (h.name == HolidayName::substitute ? substitutes : days).insert(iso(h.date));
        }
        EXPECT_EQ(days, reference.days.at(year)) << year;
        const auto listed = reference.substitutes.find(year);
        for (const std::string& d : listed == reference.substitutes.end() ? std::set<std::string>{} : listed->second) {
            EXPECT_EQ(substitutes.count(d), 1u) << d << ": a substitute holiday of the reference";
        }
        for (const std::string& d : substitutes) {
            if (listed == reference.substitutes.end() || listed->second.count(d) == 0) {
                beyond.push_back(d);
            }
        }
        ++compared;
    }
    EXPECT_EQ(compared, 99);
    // Where its table stops: February 24 after 2020, and the years after 2047.
    for (const std::string& d : beyond) {
        EXPECT_TRUE(d.substr(4) == "-02-24" || std::stoi(d.substr(0, 4)) > 2047) << d;
    }
}

TEST(JapanHolidays, AWindowReachingAYearOutsideTheRulesIsRefused) {
    std::vector<holidays::Holiday> out;
    std::string error;
    EXPECT_FALSE(holidays::japan_holidays({2099, 6, 1}, {2100, 6, 1}, out, error));
    EXPECT_EQ(error, "Japan's holidays are reckoned here for 2000 to 2099 only (the equinox days beyond "
                     "are not foreseen; the rules before differ): 2100 is outside");
    error.clear();
    EXPECT_FALSE(holidays::japan_holidays({1999, 12, 1}, {2000, 12, 1}, out, error));
    EXPECT_NE(error.find("1999 is outside"), std::string::npos);
    // A window ending with the year's last day does not reach the next.
    out.clear();
    EXPECT_TRUE(holidays::japan_holidays({2099, 1, 1}, {2100, 1, 1}, out, error)) << error;
    EXPECT_EQ(iso(out.front().date), "2099-01-01");
    EXPECT_EQ(iso(out.back().date), "2099-11-23");
}

TEST(HolidayNames, EveryKanaNameIsDrawnByTheStandardFont) {
    for (int n = 0; n < static_cast<int>(HolidayName::count); ++n) {
        const char* kana = holidays::holiday_names[n].kana;
        const checker::GlyphReport r = checker::check_glyphs(kana);
        EXPECT_TRUE(r.missing.empty()) << kana << ": " << checker::glyph_message(r);
        EXPECT_EQ(checker::width_message(kana), "") << kana;
    }
}

} // namespace
