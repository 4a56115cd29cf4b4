// The holidays written into sticks of the tests' own: the region's bytes, the user's bytes and a
// calendar import's region left as they were, what the loaders then show, dry runs, backups, and
// what is refused.
#include <gtest/gtest.h>

#include <fstream>

#include "tests/importer/import_stick.h"
#include "tools/companion/checker/region_window.h"
#include "tools/companion/holidays/write_holidays.h"
#include "tools/companion/i18n/words.h"
#include "tools/companion/importer/owned_region.h"
#include "tools/companion/stickfs/change.h"
#include "tools/companion/stickfs/fault_hook.h"

namespace {

using checker::Date;

holidays::HolidaysReport write(const ImportStick& stick, Date from, int months, bool dry_run = false) {
    holidays::HolidaysOptions options;
    options.stick = stick.root();
    options.plugin_folder = "seplugins";
    options.request.from = from;
    options.request.months = months;
    options.dry_run = dry_run;
    return holidays::write_holidays(options);
}

// Japan's region, as the command writes it now.
std::string holidays_region(const std::string& body, const std::string& country = "JP") {
    return checker::holidays_region_begin_of(country) + "\n" + body + checker::holidays_region_end_of(country) + "\n";
}

std::string findings_text(const holidays::HolidaysReport& report) {
    std::string out = report.error + "\n";
    for (const checker::Finding& f : report.findings) {
        out += checker::format_finding(f) + "\n";
    }
    return out;
}

TEST(WriteHolidays, AYearIntoEmptyFilesShowsEachHolidayOnItsDay) {
    ImportStick stick;
    const auto report = write(stick, {2027, 1, 1}, 12);
    ASSERT_EQ(report.status, 0) << findings_text(report);
    EXPECT_EQ(report.entries, 17u);
    EXPECT_TRUE(report.findings.empty()) << findings_text(report);
    EXPECT_EQ(stick.read("msg03.txt"), holidays_region("#dayplate window 2027-01-01 to 2027-12-31\n"
                                                       "[21] 2027-03-21\n*しゅんぶんのひ\n"
                                                       "[22] 2027-03-22\n*ふりかえきゅうじつ\n"));
    EXPECT_FALSE(stick.exists("msg06.txt")); // no holiday in June, no file made for it
    EXPECT_EQ(stick.messages_on({2027, 3, 22}), std::vector<std::string>{"ふりかえきゅうじつ"});
    EXPECT_EQ(stick.messages_on({2027, 10, 11}), std::vector<std::string>{"スポーツのひ"});
    EXPECT_EQ(stick.messages_on({2027, 10, 12}), std::vector<std::string>{});
}

// A month file larger than the plugin's free memory is never read, so nothing written into it
// could show: the refusal says so, where it once said the loaders showed other lists than meant.
// Holidays of other months are written as ever.
TEST(WriteHolidays, AMonthFileTooLargeForThePluginsMemoryIsNamed) {
    ImportStick stick;
    const std::string large = "[01]\n*x\n" + std::string(300000, '#') + "\n";
    stick.write("msg05.txt", large);
    auto report = write(stick, {2027, 5, 1}, 1);
    EXPECT_EQ(report.status, 1);
    EXPECT_NE(report.error.find("msg05.txt would be 300009 bytes, which do not fit the 262144 "
                                "bytes of free memory the plugin gets"),
              std::string::npos)
        << findings_text(report);
    EXPECT_EQ(stick.read("msg05.txt"), large);

    const std::string ics = stick.calendar(vcalendar(
        "BEGIN:VEVENT\nUID:a\nDTSTART;VALUE=DATE:20270520\nSUMMARY:Trip\nEND:VEVENT\n"));
    const auto imported = stick.import(ics, {2027, 5, 1});
    EXPECT_EQ(imported.status, 1);
    EXPECT_NE(imported.error.find("msg05.txt would be"), std::string::npos) << imported.error;
    EXPECT_EQ(stick.read("msg05.txt"), large);

    report = write(stick, {2027, 1, 1}, 3);
    EXPECT_EQ(report.status, 0) << findings_text(report);
    EXPECT_EQ(stick.messages_on({2027, 3, 22}), std::vector<std::string>{"ふりかえきゅうじつ"});
}

// The countdown file is read on every date: too large, it is named as well (the first proof
// saw it, the second did not and once let the plan run on without lists).
TEST(WriteHolidays, ACountdownFileTooLargeForThePluginsMemoryIsNamed) {
    ImportStick stick;
    const std::string large = "[05/20]Trip\n" + std::string(300000, '#') + "\n";
    stick.write("msg_cd.txt", large);
    const auto report = write(stick, {2027, 5, 1}, 1);
    EXPECT_EQ(report.status, 1);
    EXPECT_NE(report.error.find("msg_cd.txt would be 300013 bytes, which do not fit"),
              std::string::npos)
        << findings_text(report);
    EXPECT_FALSE(stick.exists("msg05.txt"));
}

TEST(WriteHolidays, TheCalendarImportsRegionAndTheUsersBytesStayAsTheyWere) {
    ImportStick stick;
    const std::string user = "\xEF\xBB\xBFmy notes\r\n[05]\r\n*mine\r\n";
    stick.write("msg05.txt", user);
    const std::string ics = stick.calendar(vcalendar(
        "BEGIN:VEVENT\nUID:a\nDTSTART;VALUE=DATE:20270520\nSUMMARY:Trip\nEND:VEVENT\n"));
    ASSERT_EQ(stick.import(ics, {2027, 1, 1}).status, 0);
    const std::string imported = stick.read("msg05.txt");

    ASSERT_EQ(write(stick, {2027, 1, 1}, 12).status, 0);
    // The user has a [05] of their own: Children's Day is left to it.
    const std::string ours = holidays_region("#dayplate window 2027-01-01 to 2027-12-31\n"
                                             "[03] 2027-05-03\n*けんぽうきねんび\n"
                                             "[04] 2027-05-04\n*みどりのひ\n");
    const std::string after = stick.read("msg05.txt");
    // Both regions stand behind the byte-order mark, which stays the file's first bytes.
    const std::string bom = "\xEF\xBB\xBF";
    ASSERT_EQ(imported.substr(0, 3), bom);
    EXPECT_EQ(after, bom + ours + imported.substr(3));
    EXPECT_EQ(stick.read("msg05.txt.bak"), imported);
    EXPECT_EQ(stick.messages_on({2027, 5, 20}), std::vector<std::string>{"Trip"});
    EXPECT_EQ(stick.messages_on({2027, 5, 5}), std::vector<std::string>{"mine\r"});
    EXPECT_EQ(stick.messages_on({2027, 5, 4}), std::vector<std::string>{"みどりのひ"});

    // A new calendar import rewrites its region alone; the holidays stay.
    const std::string second = stick.calendar(vcalendar(
        "BEGIN:VEVENT\nUID:b\nDTSTART;VALUE=DATE:20270521\nSUMMARY:Back\nEND:VEVENT\n"), "second.ics");
    ASSERT_EQ(stick.import(second, {2027, 1, 1}).status, 0);
    EXPECT_EQ(stick.read("msg05.txt").substr(0, 3 + ours.size()), bom + ours);
    EXPECT_EQ(stick.messages_on({2027, 5, 4}), std::vector<std::string>{"みどりのひ"});
    EXPECT_EQ(stick.messages_on({2027, 5, 21}), std::vector<std::string>{"Back"});
}

TEST(WriteHolidays, ATagTakenElsewhereIsReportedAtItsLineAndLeftAlone) {
    ImportStick stick;
    stick.write("msg01.txt", "notes\n[01]\n*my new year\n");
    const auto report = write(stick, {2027, 1, 1}, 1);
    ASSERT_EQ(report.status, 0) << findings_text(report);
    ASSERT_EQ(report.findings.size(), 1u);
    EXPECT_EQ(checker::format_finding(report.findings[0]),
              stick.file("msg01.txt").string() +
                  ":2: warning: 2027-01-01 がんじつ: this line holds a [01] of your own, and the plugin reads "
                  "only the first [01] of a file: the holiday is not written; to see it, add it below that [01] "
                  "as a line beginning with * [day-tag-taken]");
    EXPECT_EQ(stick.messages_on({2027, 1, 1}), std::vector<std::string>{"my new year"});
    EXPECT_EQ(stick.messages_on({2027, 1, 11}), std::vector<std::string>{"せいじんのひ"});

    // In Japanese, the same line and rule, the date, name and tag as they are.
    ImportStick japanese;
    japanese.write("msg01.txt", "notes\n[01]\n*my new year\n");
    i18n::set_language(i18n::Language::japanese);
    const auto said = write(japanese, {2027, 1, 1}, 1);
    i18n::set_language(i18n::Language::english);
    ASSERT_EQ(said.findings.size(), 1u);
    EXPECT_EQ(checker::format_finding(said.findings[0]),
              japanese.file("msg01.txt").string() +
                  ":2: warning: 2027-01-01 がんじつ: この行に自分で書いた [01] があり、プラグインはファイルの最初の "
                  "[01] しか読まない: 祝日は書かない。表示するには、その [01] の下に * で始まる行として書き足すこと "
                  "[day-tag-taken]");
}

// Each region's tag of a day holds the day against the other, and the words say whose it is.
TEST(WriteHolidays, TheOtherRegionsTagIsNamedForWhatItIs) {
    ImportStick stick;
    const std::string ics = stick.calendar(vcalendar(
        "BEGIN:VEVENT\nUID:a\nDTSTART;VALUE=DATE:20270101\nSUMMARY:Party\nEND:VEVENT\n"));
    ASSERT_EQ(stick.import(ics, {2027, 1, 1}).status, 0);
    const auto report = write(stick, {2027, 1, 1}, 1);
    ASSERT_EQ(report.status, 0) << findings_text(report);
    ASSERT_EQ(report.findings.size(), 1u) << findings_text(report);
    EXPECT_EQ(checker::format_finding(report.findings[0]),
              stick.file("msg01.txt").string() +
                  ":3: warning: 2027-01-01 がんじつ: this line holds the calendar import's [01], and the plugin "
                  "reads only the first [01] of a file: the holiday is not written; the imported entries show on "
                  "that day [day-tag-taken]");

    ImportStick other;
    ASSERT_EQ(write(other, {2027, 1, 1}, 1).status, 0);
    const auto imported = other.import(other.calendar(vcalendar(
        "BEGIN:VEVENT\nUID:a\nDTSTART;VALUE=DATE:20270101\nSUMMARY:Party\nEND:VEVENT\n")), {2027, 1, 1});
    ASSERT_EQ(imported.status, 0);
    ASSERT_EQ(imported.findings.size(), 1u);
    EXPECT_NE(imported.findings[0].message.find(
                  "2027-01-01: msg01.txt has the holidays command's [01] (line 3), and the plugin reads only the "
                  "first [01] of a file: not imported; the holiday shows on that day"),
              std::string::npos)
        << imported.findings[0].message;
    EXPECT_EQ(other.messages_on({2027, 1, 1}), std::vector<std::string>{"がんじつ"});
}

// As the import: only a tag the loader reads keeps a holiday off its day, and a file the loader
// cannot read as UTF-8 is not written into.
// A country of the test's own, as data: two days a year.
std::vector<holidays::CountryDay> testland_days(int year) {
    return {{{year, 1, 1}, {"試元日", "ためしのがんじつ"}}, {{year, 5, 10}, {"試の日", "ためしのひ"}}};
}
constexpr holidays::Country testland{"XX", "Testland's days", "Testland's holidays", 2000, 2099,
                                     "the test's years", testland_days};

holidays::HolidaysReport write_testland(const ImportStick& stick, int months) {
    holidays::HolidaysOptions options;
    options.stick = stick.root();
    options.plugin_folder = "seplugins";
    options.request.from = {2027, 1, 1};
    options.request.months = months;
    options.country = &testland;
    return holidays::write_holidays(options);
}

// Each country writes its own region, so a second country's leaves the first's days as they
// were, and the first written again leaves the second's; a day both have is the first's.
TEST(WriteHolidays, TwoCountriesRegionsStandInOneFile) {
    ImportStick stick;
    ASSERT_EQ(write(stick, {2027, 1, 1}, 12).status, 0);
    const auto second = write_testland(stick, 12);
    ASSERT_EQ(second.status, 0) << findings_text(second);
    ASSERT_EQ(second.findings.size(), 1u) << findings_text(second);
    EXPECT_EQ(second.findings[0].message,
              "2027-01-01 ためしのがんじつ: this line holds the holidays JP command's [01], and the plugin reads only "
              "the first [01] of a file: the holiday is not written; that holiday shows on that day");
    const std::string window = "#dayplate window 2027-01-01 to 2027-12-31\n";
    EXPECT_EQ(stick.read("msg05.txt").substr(0, holidays_region(window + "[10] 2027-05-10\n*ためしのひ\n", "XX").size()),
              holidays_region(window + "[10] 2027-05-10\n*ためしのひ\n", "XX"));
    ASSERT_EQ(write(stick, {2027, 1, 1}, 12).status, 0);
    EXPECT_EQ(stick.messages_on({2027, 5, 3}), std::vector<std::string>{"けんぽうきねんび"});
    EXPECT_EQ(stick.messages_on({2027, 5, 10}), std::vector<std::string>{"ためしのひ"});
    EXPECT_EQ(stick.messages_on({2027, 1, 1}), std::vector<std::string>{"がんじつ"});
}

// A region written before countries were named is Japan's: the command rewrites it under Japan's
// own markers, and another country's run leaves it alone.
TEST(WriteHolidays, TheRegionWithoutACountryIsJapans) {
    const std::string old_region = std::string(checker::holidays_region_begin) +
                                   "\n#dayplate window 2026-01-01 to 2026-12-31\n[01] 2026-01-01\n*がんじつ\n" +
                                   checker::holidays_region_end + "\n";
    const std::string user = "notes\n[20]\n*mine\n";
    ImportStick other;
    other.write("msg01.txt", old_region + user);
    const auto report = write_testland(other, 1);
    ASSERT_EQ(report.status, 0) << findings_text(report);
    EXPECT_EQ(other.read("msg01.txt").substr(other.read("msg01.txt").size() - old_region.size() - user.size()),
              old_region + user);

    ImportStick stick;
    stick.write("msg01.txt", old_region + user);
    ASSERT_EQ(write(stick, {2027, 1, 1}, 1).status, 0);
    EXPECT_EQ(stick.read("msg01.txt"),
              holidays_region("#dayplate window 2027-01-01 to 2027-01-31\n[01] 2027-01-01\n*がんじつ\n"
                              "[11] 2027-01-11\n*せいじんのひ\n") + user);
    EXPECT_EQ(stick.read("msg01.txt.bak"), old_region + user);
}

TEST(WriteHolidays, TheUsersFileAsTheLoaderReadsIt) {
    ImportStick stick;
    stick.write("msg01.txt", std::string("notes\n\0[01]\n*hidden\n", 20));
    ASSERT_EQ(write(stick, {2027, 1, 1}, 1).status, 0);
    EXPECT_EQ(stick.messages_on({2027, 1, 1}), std::vector<std::string>{"がんじつ"});

    ImportStick utf16;
    const std::string wide("\xFF\xFE[\0" "0\0" "5\0]\0\n\0", 12);
    utf16.write("msg05.txt", wide);
    const auto report = write(utf16, {2027, 5, 1}, 1);
    EXPECT_EQ(report.status, 2);
    EXPECT_NE(findings_text(report).find("UTF-16"), std::string::npos) << findings_text(report);
    EXPECT_EQ(utf16.read("msg05.txt"), wide);
}

TEST(WriteHolidays, ARerunReplacesItsRegionAndADryRunWritesNothing) {
    ImportStick stick;
    ASSERT_EQ(write(stick, {2027, 1, 1}, 12).status, 0);
    const std::string first = stick.read("msg01.txt");

    const auto dry = write(stick, {2028, 1, 1}, 12, true);
    ASSERT_EQ(dry.status, 0) << findings_text(dry);
    EXPECT_EQ(stick.read("msg01.txt"), first);
    EXPECT_FALSE(stick.exists("msg01.txt.bak"));
    const std::string path = stick.file("msg01.txt").string();
    EXPECT_NE(dry.diff.find("--- " + path + "\n+++ " + path + "\n"), std::string::npos) << dry.diff;
    EXPECT_NE(dry.diff.find("@@ -1,7 +1,7 @@\n"
                            " " + checker::holidays_region_begin_of("JP") + "\n"
                            "-#dayplate window 2027-01-01 to 2027-12-31\n-[01] 2027-01-01\n-*がんじつ\n"
                            "-[11] 2027-01-11\n"
                            "+#dayplate window 2028-01-01 to 2028-12-31\n+[01] 2028-01-01\n+*がんじつ\n"
                            "+[10] 2028-01-10\n"
                            " *せいじんのひ\n"),
              std::string::npos)
        << dry.diff;

    ASSERT_EQ(write(stick, {2028, 1, 1}, 12).status, 0);
    EXPECT_EQ(stick.read("msg01.txt.bak"), first);
    EXPECT_EQ(stick.messages_on({2028, 1, 10}), std::vector<std::string>{"せいじんのひ"});
    EXPECT_EQ(stick.messages_on({2028, 1, 11}), std::vector<std::string>{});
}

TEST(WriteHolidays, BadRequestsChangeNothing) {
    ImportStick stick;
    stick.write("msg02.txt", std::string(checker::holidays_region_end) + "\n");
    struct Case {
        const char* name;
        Date from;
        int months;
        const char* says;
    };
    const Case cases[] = {
        {"year past the rules", {2099, 6, 1}, 12, "2100 is outside"},
        {"no months", {2027, 1, 1}, 0, "the window is 1 to 12 months"},
        {"end marker alone", {2027, 1, 1}, 12,
         "the holidays command's marker lines are out of order (begin line: none; end line: 1)"},
    };
    for (const Case& c : cases) {
        const auto report = write(stick, c.from, c.months);
        EXPECT_EQ(report.status, 2) << c.name;
        EXPECT_NE(findings_text(report).find(c.says), std::string::npos) << c.name << findings_text(report);
        EXPECT_FALSE(stick.exists("msg01.txt")) << c.name;
    }
}

TEST(WriteHolidays, AStickAnotherCommandHoldsIsLeftAlone) {
    ImportStick stick;
    std::string why;
    auto other = stickfs::Change::begin(stick.root(), why);
    ASSERT_TRUE(other) << why;
    const auto report = write(stick, {2027, 1, 1}, 12);
    EXPECT_EQ(report.status, 2);
    EXPECT_FALSE(report.error.empty());
    EXPECT_FALSE(stick.exists("msg01.txt"));
    other.reset();
    EXPECT_EQ(write(stick, {2027, 1, 1}, 12).status, 0);
}

// What the stick layer did on the way is in the report, as import and install give it: a change
// a killed run left, settled, and a temporary it left, removed.
TEST(WriteHolidays, SaysWhatTheStickLayerDidBesides) {
    ImportStick stick;
    const std::string temp = ".msg02.txt.dayplate-tmp-new-7-1-abcdefgh";
    stick.write(temp, "cut");
    stick.write(".msg03.txt.dayplate-tmp-new-8-1-abcdefgh", "cut");
    std::ofstream(std::filesystem::path(stick.root()) / "dayplate.journal")
        << "dayplate change 1\nfile\tseplugins/dayplate/msg02.txt\tseplugins/dayplate/" << temp << "\t\n";
    const auto report = write(stick, {2027, 1, 1}, 12);
    ASSERT_EQ(report.status, 0) << findings_text(report);
    std::string notes;
    for (const std::string& n : report.notes)
        notes += n + "\n";
    EXPECT_NE(notes.find("took back the change an interrupted run left on "), std::string::npos) << notes;
    EXPECT_NE(notes.find("removed what an interrupted run left: .msg03.txt.dayplate-tmp-new-8-1-abcdefgh"),
              std::string::npos)
        << notes;
    EXPECT_FALSE(stick.exists(temp));
}

// A step failing anywhere in the writes leaves every month as it was: the files are one change.
TEST(WriteHolidays, AFailedStepLeavesEveryFileAsItWas) {
    for (const stickfs::Step step : {stickfs::Step::write, stickfs::Step::backup, stickfs::Step::rename}) {
        for (std::uint64_t n = 1; n <= 4; ++n) {
            ImportStick stick;
            ASSERT_EQ(write(stick, {2027, 1, 1}, 12).status, 0);
            std::vector<std::string> before;
            for (const char* name : {"msg01.txt", "msg05.txt", "msg11.txt"}) {
                before.push_back(stick.read(name));
            }
            stickfs::fail_call(step, n);
            const auto report = write(stick, {2028, 1, 1}, 12);
            stickfs::lift_faults();
            EXPECT_EQ(report.status, 1) << static_cast<int>(step) << " " << n;
            std::vector<std::string> after;
            for (const char* name : {"msg01.txt", "msg05.txt", "msg11.txt"}) {
                after.push_back(stick.read(name));
            }
            EXPECT_EQ(after, before) << static_cast<int>(step) << " " << n;
        }
    }
}

TEST(HolidayEntries, TheWindowsHolidaysAsEntriesForThePage) {
    holidays::HolidaysRequest request;
    request.from = {2019, 4, 15};
    request.months = 1;
    request.kanji = true;
    std::vector<holidays::HolidayEntry> entries;
    std::string error;
    ASSERT_TRUE(holidays::holiday_entries(request, entries, error)) << error;
    std::string out;
    for (const auto& e : entries) {
        out += std::to_string(e.date.month) + "/" + std::to_string(e.date.day) + " " + e.text + "\n";
    }
    EXPECT_EQ(out, "4/29 昭和の日\n4/30 国民の休日\n5/1 天皇の即位の日\n5/2 国民の休日\n5/3 憲法記念日\n"
                   "5/4 みどりの日\n5/5 こどもの日\n5/6 振替休日\n");
    request.country = "US";
    EXPECT_FALSE(holidays::holiday_entries(request, entries, error));
    EXPECT_EQ(error, "no holidays known for \"US\" (known: JP, Japan's national holidays)");
}

TEST(HolidayEntries, TheWindowEndsTheDayBeforeTheSameDayMonthsOn) {
    struct Case {
        Date from;
        int months;
        Date last;
    };
    const Case cases[] = {{{2027, 1, 1}, 12, {2027, 12, 31}},
                          {{2027, 3, 15}, 1, {2027, 4, 14}},
                          {{2027, 1, 31}, 1, {2027, 2, 28}}, // no February 31: the month's last day
                          {{2027, 12, 1}, 2, {2028, 1, 31}}};
    for (const Case& c : cases) {
        const Date last = holidays::window_last_day(c.from, c.months);
        EXPECT_TRUE(last.year == c.last.year && last.month == c.last.month && last.day == c.last.day)
            << c.from.year << "-" << c.from.month << "-" << c.from.day << " +" << c.months << " -> " << last.year
            << "-" << last.month << "-" << last.day;
    }
}

} // namespace
