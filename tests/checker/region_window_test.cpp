// Regions whose window is over or nearly over: the note's words for each owner and day, how the
// window line is found, and what check and agenda say on a stick with such regions.
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "tests/command_run.h"
#include "tests/temp_folder.h"
#include "tools/companion/checker/check_command.h"
#include "tools/companion/checker/region_window.h"

namespace {

using checker::Date;
using checker::RegionOwner;

std::string calendar_region(const std::string& window, const std::string& body = "[13] 2027-01-13\n*x\n") {
    return std::string(checker::calendar_region_begin) + "\n" + window + body + checker::calendar_region_end + "\n";
}
// A country's holidays region; "" for the markers written before countries were named (Japan's).
std::string holidays_region(const std::string& window, const std::string& country = "",
                            const std::string& body = "[01] 2027-01-01\n*がんじつ\n") {
    if (country.empty()) {
        return std::string(checker::holidays_region_begin) + "\n" + window + body + checker::holidays_region_end + "\n";
    }
    return checker::holidays_region_begin_of(country) + "\n" + window + body +
           checker::holidays_region_end_of(country) + "\n";
}

TEST(StaleRegion, TheNoteOnEachDay) {
    struct Case {
        RegionOwner owner;
        Date today;
        const char* note;
    };
    const Case cases[] = {
        {RegionOwner::calendar_import, {2027, 6, 1}, ""},
        {RegionOwner::calendar_import, {2027, 11, 30}, ""}, // a month on is December 30: still inside
        {RegionOwner::calendar_import, {2027, 12, 1}, "imported for 2027-01-01 to 2027-12-31; run the import again"},
        {RegionOwner::calendar_import, {2027, 12, 31}, "imported for 2027-01-01 to 2027-12-31; run the import again"},
        {RegionOwner::calendar_import, {2030, 1, 1}, "imported for 2027-01-01 to 2027-12-31; run the import again"},
        {RegionOwner::holidays, {2027, 12, 1},
         "holidays JP written for 2027-01-01 to 2027-12-31; run dayplate holidays JP again"},
        {RegionOwner::holidays, {2027, 11, 30}, ""},
    };
    for (const Case& c : cases) {
        checker::RegionWindow w;
        w.owner = c.owner;
        w.country = c.owner == RegionOwner::holidays ? "JP" : "";
        w.first = {2027, 1, 1};
        w.last = {2027, 12, 31};
        EXPECT_EQ(checker::stale_region_note(w, c.today), c.note) << c.today.year << "-" << c.today.month << "-" << c.today.day;
    }
}

TEST(StaleRegion, TheWindowLineRightBelowTheBeginLine) {
    const std::string window = checker::window_line({2027, 1, 1}, {2027, 12, 31}) + "\n";
    EXPECT_EQ(window, "#dayplate window 2027-01-01 to 2027-12-31\n");
    struct Case {
        const char* name;
        std::string bytes;
        int windows;
        int line;
    };
    const Case cases[] = {
        {"the import's", "notes\n" + calendar_region(window), 1, 3},
        {"the holidays'", holidays_region(window), 1, 2},
        {"both, one after the other", holidays_region(window) + calendar_region(window), 2, 2},
        {"a country's", "x\n" + holidays_region(window, "JP"), 1, 3},
        {"two countries'", holidays_region(window, "XX") + holidays_region(window, "JP"), 2, 2},
        {"a country code that is none", "x\n" + holidays_region(window, "J1"), 0, 0},
        {"CR LF line ends", "#dayplate import begin: each calendar import rewrites the lines down to the end line\r\n"
                            "#dayplate window 2027-01-01 to 2027-12-31\r\n", 1, 2},
        {"a region written before windows were recorded", calendar_region(""), 0, 0},
        {"a window line elsewhere", "#dayplate window 2027-01-01 to 2027-12-31\n" + calendar_region(""), 0, 0},
        {"no such day", calendar_region("#dayplate window 2027-02-30 to 2027-12-31\n"), 0, 0},
    };
    for (const Case& c : cases) {
        const auto found = checker::region_windows("msg01.txt", c.bytes);
        ASSERT_EQ(static_cast<int>(found.size()), c.windows) << c.name;
        if (c.windows > 0) {
            EXPECT_EQ(found[0].line, c.line) << c.name;
        }
    }
}

TEST(StaleRegion, OneFindingAWindowOverAllMonthFiles) {
    std::vector<std::pair<std::string, std::string>> files;
    const std::string window = checker::window_line({2027, 1, 1}, {2027, 12, 31}) + "\n";
    for (const char* name : {"msg01.txt", "msg02.txt", "msg03.txt"}) {
        files.push_back({name, calendar_region(window)});
    }
    files.push_back({"msg05.txt", holidays_region(window) + calendar_region(window)});
    // Japan's region under its own markers is the same region; another country's is its own.
    files.push_back({"msg06.txt", holidays_region(window, "JP") + holidays_region(window, "XX")});
    std::string out;
    for (const checker::Finding& f : checker::stale_region_findings(files, {2028, 1, 5})) {
        out += checker::format_finding(f) + "\n";
    }
    EXPECT_EQ(out, "msg01.txt:2: warning: imported for 2027-01-01 to 2027-12-31; run the import again [stale-region]\n"
                   "msg05.txt:2: warning: holidays JP written for 2027-01-01 to 2027-12-31; run dayplate holidays JP again "
                   "[stale-region]\n"
                   "msg06.txt:7: warning: holidays XX written for 2027-01-01 to 2027-12-31; run dayplate holidays XX again "
                   "[stale-region]\n");
    const auto soon = checker::stale_region_findings(files, {2027, 12, 10});
    ASSERT_EQ(soon.size(), 3u);
    EXPECT_EQ(soon[0].severity, checker::Severity::note);
}

// A window long over on any clock the tests run on.
TEST(StaleRegion, CheckAndAgendaSayIt) {
    TempFolder stick("stale");
    const std::filesystem::path folder = stick.path() / "seplugins" / "dayplate";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "msg01.txt", std::ios::binary)
        << calendar_region("#dayplate window 2020-01-01 to 2020-12-31\n", "[13] 2020-01-13\n*Rui\n");
    const std::string where = (folder / "msg01.txt").string() + ":2: ";

    const CommandRun check = run_command(check_command, {stick.path().string()});
    EXPECT_EQ(check.status, 1);
    const std::string said = where + "warning: imported for 2020-01-01 to 2020-12-31; run the import again [stale-region]\n";
    ASSERT_GE(check.out.size(), said.size());
    EXPECT_EQ(check.out.substr(check.out.size() - said.size()), said) << check.out; // after the files' own
    EXPECT_NE(check.err.find("1 warning"), std::string::npos) << check.err;

    const CommandRun agenda =
        run_command(agenda_command, {stick.path().string(), "--from", "2021-01-12", "--days", "2"});
    EXPECT_EQ(agenda.status, 0);
    EXPECT_EQ(agenda.out, "2021-01-12 Tue 火 (no messages)\n2021-01-13 Wed 水\n  Rui\n");
    EXPECT_EQ(agenda.err, where + "warning: imported for 2020-01-01 to 2020-12-31; run the import again [stale-region]\n");

    // Judged from the agenda's first day: inside the window, nothing to say.
    EXPECT_EQ(
        run_command(agenda_command, {stick.path().string(), "--from", "2020-06-01", "--days", "1"})
            .err,
        "");
}

} // namespace
