// The structured result the report and the differential test read: for each message line the
// days it shows on and the text it shows as, here for a May file in which one tag stands inside
// another day's message, and for a countdown entry across a year.
#include <gtest/gtest.h>

#include "tools/companion/checker/countdown_check.h"
#include "tools/companion/checker/month_check.h"

namespace {

struct Fate {
    int line;
    std::vector<int> days;
    std::string text;
};

TEST(StickModel, EachMonthLineKnowsTheDaysItShowsOn) {
    checker::DataFile file;
    file.path = "msg05.txt";
    file.present = file.readable = true;
    file.bytes = "[01] first of the month\n*Rent due\n*  call the bank\n[02]\n*\n*Dentist 10:00\n"
                 "[03]\nno entries today\n*not read on the 3rd\n[10]\n*Library books due [15]\n"
                 "*Return them before noon\n[15]\n*Payday\n";
    std::vector<checker::Finding> findings;
    checker::MonthFileModel model = checker::check_month_file(5, file, findings);
    std::vector<Fate> fates;
    for (const checker::MonthEntry& e : model.entries) {
        fates.push_back({e.line, e.days, e.text});
    }
    const std::vector<Fate> expected = {
        {2, {1}, "Rent due"},
        {3, {1}, "  call the bank"},
        {5, {2}, ""},
        {6, {2}, "Dentist 10:00"},
        {9, {}, "not read on the 3rd"},
        {11, {10}, "Library books due [15]"},
        {12, {10, 15}, "Return them before noon"}, // the 15th's first tag is on line 11
        {14, {}, "Payday"},
    };
    ASSERT_EQ(fates.size(), expected.size());
    for (std::size_t i = 0; i < fates.size(); ++i) {
        EXPECT_EQ(fates[i].line, expected[i].line);
        EXPECT_EQ(fates[i].days, expected[i].days) << "line " << fates[i].line;
        EXPECT_EQ(fates[i].text, expected[i].text);
    }
}

TEST(StickModel, CountdownEntryShowsFromTheMonthBeforeUpToItsDay) {
    checker::CountdownEntry xmas{1, 12, 25, "Xmas"};
    auto dates = checker::countdown_dates(xmas, 2024);
    ASSERT_EQ(dates.size(), 30u + 25u); // all of November, then December 1 to 25
    EXPECT_EQ(dates.front().month * 100 + dates.front().day, 1101);
    EXPECT_EQ(dates.back().month * 100 + dates.back().day, 1225);

    checker::CountdownEntry leap{1, 2, 29, "Leap"};
    EXPECT_TRUE(checker::countdown_dates(leap, 2023).empty());
    EXPECT_EQ(checker::countdown_dates(leap, 2024).size(), 31u + 29u);
}

} // namespace
