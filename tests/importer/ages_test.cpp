// import --ages: a yearly event's monthly entries say the age their day marks, counted from the
// year of its first occurrence; countdown entries and other events stay as they were.
#include <gtest/gtest.h>

#include "tests/importer/import_stick.h"

namespace {

using checker::Date;

importer::ImportReport import_with_ages(const ImportStick& stick, const std::string& ics,
                                        const std::string& age_template = importer::default_age_template,
                                        bool countdown = false) {
    importer::ImportOptions options;
    options.calendar = ics;
    options.stick = stick.root();
    options.plugin_folder = "seplugins";
    options.from = Date{2027, 1, 1};
    options.zone = "Asia/Tokyo";
    options.countdown = countdown;
    options.ages = true;
    options.age_template = age_template;
    return importer::import_calendar(options);
}

std::string yearly(const char* start, const char* summary) {
    return std::string("BEGIN:VEVENT\nUID:") + summary + "\nDTSTART" + start +
           "\nRRULE:FREQ=YEARLY\nSUMMARY:" + summary + "\nEND:VEVENT\n";
}

TEST(ImportAges, EachYearlyEntrySaysTheAgeItsDayMarks) {
    struct Case {
        const char* name;
        std::string event;
        const char* age_template;
        Date day;
        const char* shown;
    };
    const Case cases[] = {
        {"a birthday, the default words", yearly(";VALUE=DATE:19970515", "Rui Birthday"), "{text} {age}",
         {2027, 5, 15}, "Rui Birthday 30"},
        {"words of the user's", yearly(";VALUE=DATE:19970515", "Rui"), "{text}（{age}さい）", {2027, 5, 15},
         "Rui（30さい）"},
        {"the age first", yearly(";VALUE=DATE:20170401", "Shop"), "{age} years of {text}", {2027, 4, 1},
         "10 years of Shop"},
        {"a timed event keeps its time in front", yearly(";TZID=Asia/Tokyo:20200110T090000", "Club"),
         "{text} {age}", {2027, 1, 10}, "09:00 Club 7"},
        {"its first occurrence marks no age yet", yearly(";VALUE=DATE:20270301", "New"), "{text} {age}",
         {2027, 3, 1}, "New"},
        {"a one-off event has no age",
         "BEGIN:VEVENT\nUID:o\nDTSTART;VALUE=DATE:20270601\nSUMMARY:Once\nEND:VEVENT\n", "{text} {age}",
         {2027, 6, 1}, "Once"},
    };
    for (const Case& c : cases) {
        ImportStick stick;
        const auto report = import_with_ages(stick, stick.calendar(vcalendar(c.event)), c.age_template);
        ASSERT_EQ(report.status, 0) << c.name << ": " << report.error;
        EXPECT_EQ(stick.messages_on(c.day), std::vector<std::string>{c.shown}) << c.name;
    }
}

TEST(ImportAges, TheCountdownEntryHasNoYearAndSoNoAge) {
    ImportStick stick;
    const auto report =
        import_with_ages(stick, stick.calendar(vcalendar(yearly(";VALUE=DATE:19970515", "Rui"))), "{text} {age}", true);
    ASSERT_EQ(report.status, 0) << report.error;
    EXPECT_NE(stick.read("msg_cd.txt").find("[05/15]Rui\n"), std::string::npos) << stick.read("msg_cd.txt");
    EXPECT_EQ(stick.messages_on({2027, 5, 15}), (std::vector<std::string>{"Rui 30", "きょうは Rui です"}));
}

// This year's birthday moved to the next day: the moved occurrence marks the same age, and the
// series, which does fall in the window, keeps its countdown entry and gets no finding.
TEST(ImportAges, AMovedOccurrenceKeepsItsAgeAndItsSeriesItsCountdownEntry) {
    ImportStick stick;
    const std::string calendar =
        yearly(";VALUE=DATE:19970515", "Rui") +
        "BEGIN:VEVENT\nUID:Rui\nRECURRENCE-ID;VALUE=DATE:20270515\nDTSTART;VALUE=DATE:20270516\n"
        "SUMMARY:Rui party\nEND:VEVENT\n";
    const auto report = import_with_ages(stick, stick.calendar(vcalendar(calendar)), "{text} {age}", true);
    ASSERT_EQ(report.status, 0) << report.error;
    EXPECT_TRUE(report.findings.empty()) << report.findings.front().message;
    EXPECT_EQ(stick.messages_on({2027, 5, 15}), std::vector<std::string>{"きょうは Rui です"});
    EXPECT_EQ(stick.messages_on({2027, 5, 16}).front(), "Rui party 30");
    EXPECT_NE(stick.read("msg_cd.txt").find("[05/15]Rui\n"), std::string::npos) << stick.read("msg_cd.txt");
}

TEST(ImportAges, ATemplateWithoutTheAgeIsRefused) {
    ImportStick stick;
    const auto report =
        import_with_ages(stick, stick.calendar(vcalendar(yearly(";VALUE=DATE:19970515", "Rui"))), "{text}!");
    EXPECT_EQ(report.status, 2);
    EXPECT_EQ(report.error, "the age template \"{text}!\" has no {age}, where the age goes (the default is "
                            "\"{text} {age}\")");
    EXPECT_FALSE(stick.exists("msg05.txt"));
}

} // namespace
