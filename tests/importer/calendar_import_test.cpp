// The import as a user meets it: calendars the tests write, imported into a stick of the test's
// own, and what the plugin's loaders then show on each day; the user's bytes around the region.
#include <gtest/gtest.h>

#include <map>

#include "tests/importer/import_stick.h"
#include "tools/companion/checker/agenda.h"
#include "tools/companion/i18n/words.h"
#include "tools/companion/importer/calendar_file.h"
#include "tools/companion/importer/owned_region.h"

namespace {

using checker::Date;
using checker::Finding;
using checker::Severity;

const std::filesystem::path fixtures = std::filesystem::path(DAYPLATE_SOURCE_DIR) / "tests/importer/fixtures";

std::string fixture(const std::string& name) {
    return (fixtures / name).string();
}

std::string region(const std::string& body) {
    return std::string(importer::region_begin) + "\n" + body + importer::region_end + "\n";
}

// A monthly file's region records the window it was imported for; the countdown file's does not
// (its entries hold for every year).
constexpr char window_2025[] = "#dayplate window 2025-01-01 to 2025-12-31\n";
std::string month_region(const std::string& body) { return region(window_2025 + body); }

std::string findings_text(const importer::ImportReport& report) {
    std::string out = report.error + "\n";
    for (const Finding& f : report.findings) {
        out += checker::format_finding(f) + "\n";
    }
    return out;
}

// The findings as printed, the calendar's path taken off the front.
std::vector<std::string> printed(const importer::ImportReport& report, const std::string& path) {
    std::vector<std::string> out;
    for (const Finding& f : report.findings) {
        out.push_back(checker::format_finding(f).substr(path.size()));
    }
    return out;
}

int warnings(const importer::ImportReport& report) {
    int n = 0;
    for (const Finding& f : report.findings) {
        n += f.severity == Severity::warning;
    }
    return n;
}

// Every day from first over the given days: the list the loaders show, where it is not empty.
std::map<std::string, std::vector<std::string>> shown(const ImportStick& stick, Date first, int days) {
    std::vector<Date> dates;
    for (Date d = first; static_cast<int>(dates.size()) < days; d = checker::next_day(d)) {
        dates.push_back(d);
    }
    std::map<std::string, std::vector<std::string>> out;
    for (const checker::AgendaDay& day : checker::plugin_agenda(stick.root(), "seplugins", first, days)) {
        if (!day.messages.empty()) {
            char key[16];
            std::snprintf(key, sizeof key, "%04d-%02d-%02d", day.date.year, day.date.month, day.date.day);
            out[key] = day.messages;
        }
    }
    return out;
}

TEST(CalendarImport, BirthdayEveryYearWithCountdownBesideTheUsersOwnBytes) {
    ImportStick stick;
    // A byte-order mark, Windows line ends, an entry of the user's and a NUL: all kept as they are.
    const std::string user_month = "\xEF\xBB\xBFmy notes\r\n[05]\r\n*mine\r\n" + std::string("\0tail", 5);
    stick.write("msg01.txt", user_month);
    stick.write("msg_cd.txt", "[01/20]Party\n");

    const auto report = stick.import(fixture("birthday.ics"), {2025, 1, 1}, 12, true);
    ASSERT_EQ(report.status, 0) << findings_text(report);
    EXPECT_EQ(warnings(report), 0) << findings_text(report);

    // The region goes behind the byte-order mark, which stays the file's first bytes.
    EXPECT_EQ(stick.read("msg01.txt"),
              "\xEF\xBB\xBF" + month_region("[13] 2025-01-13\n*Rui Birthday\n") + user_month.substr(3));
    EXPECT_EQ(stick.read("msg01.txt.bak"), user_month);
    EXPECT_EQ(stick.read("msg_cd.txt"), region("[01/13]Rui　Birthday\n") + "[01/20]Party\n");
    EXPECT_EQ(stick.messages_on({2025, 1, 13}),
              (std::vector<std::string>{"Rui Birthday", "きょうは Rui　Birthday です", "Party まで 07日"}));
    EXPECT_EQ(stick.messages_on({2025, 1, 5}),
              (std::vector<std::string>{"mine\r", "Rui　Birthday まで 08日", "Party まで 15日"}));
}

TEST(CalendarImport, WeeklyMeetingWithAnExceptionAndAMovedOccurrence) {
    ImportStick stick;
    const auto report = stick.import(fixture("weekly_meeting.ics"), {2025, 1, 1}, 2);
    ASSERT_EQ(report.status, 0) << findings_text(report);
    // Six Mondays from January 6: the 13th excluded, the 20th moved to Wednesday the 22nd.
    const std::map<std::string, std::vector<std::string>> expected = {
        {"2025-01-06", {"10:00 Team meeting"}},
        {"2025-01-22", {"15:00 Team meeting (moved)"}},
        {"2025-01-27", {"10:00 Team meeting"}},
        {"2025-02-03", {"10:00 Team meeting"}},
        {"2025-02-10", {"10:00 Team meeting"}},
    };
    EXPECT_EQ(shown(stick, {2025, 1, 1}, 59), expected);
}

TEST(CalendarImport, RulesAndZonesGiveTheConsolesDays) {
    struct Case {
        const char* name;
        const char* calendar;
        Date from;
        const char* zone;
        std::map<std::string, std::vector<std::string>> expected; // over the window's first 60 days
    };
    const Case cases[] = {
        {"second Monday of January", "second_monday.ics", {2025, 1, 1}, "Asia/Tokyo",
         {{"2025-01-13", {"せいじんのひ"}}}},
        {"the same a year on", "second_monday.ics", {2025, 12, 1}, "Asia/Tokyo",
         {{"2026-01-12", {"せいじんのひ"}}}},
        // 09:00 in New York is 23:00 in Tokyo before its daylight-saving change, 22:00 after.
        {"across a daylight-saving change", "dst_change.ics", {2025, 3, 1}, "Asia/Tokyo",
         {{"2025-03-03", {"23:00 NY call"}}, {"2025-03-10", {"22:00 NY call"}}}},
        {"in the event's own zone", "dst_change.ics", {2025, 3, 1}, "America/New_York",
         {{"2025-03-03", {"09:00 NY call"}}, {"2025-03-10", {"09:00 NY call"}}}},
        // Several days: each of them, the start time on the first.
        {"events over several days", "multi_day.ics", {2025, 3, 1}, "Asia/Tokyo",
         {{"2025-03-01", {"Trip"}}, {"2025-03-02", {"Trip"}}, {"2025-03-03", {"Trip"}},
          {"2025-03-05", {"22:00 Night shift"}}, {"2025-03-06", {"Night shift"}}}},
    };
    for (const Case& c : cases) {
        ImportStick stick;
        const auto report = stick.import(fixture(c.calendar), c.from, 3, false, false, c.zone);
        ASSERT_EQ(report.status, 0) << c.name << findings_text(report);
        EXPECT_EQ(shown(stick, c.from, 60), c.expected) << c.name;
    }
}

TEST(CalendarImport, AByteOrderMarkAndBareLineFeedsAreRead) {
    ImportStick stick;
    const std::string calendar = stick.calendar(
        "\xEF\xBB\xBF" "BEGIN:VCALENDAR\nBEGIN:VEVENT\nUID:a\nDTSTART;VALUE=DATE:20250102\nSUMMARY:a\\, b\nEND:VEVENT\nEND:VCALENDAR\n");
    const auto report = stick.import(calendar, {2025, 1, 1});
    ASSERT_EQ(report.status, 0) << findings_text(report);
    EXPECT_EQ(stick.messages_on({2025, 1, 2}), std::vector<std::string>{"a, b"});
}

TEST(CalendarImport, FoldedLongJapaneseSummaryIsJoinedAndCutOnACharacter) {
    ImportStick stick;
    const auto report = stick.import(fixture("folded_japanese.ics"), {2025, 1, 1});
    ASSERT_EQ(report.status, 0) << findings_text(report);
    std::string summary;
    for (int i = 0; i < 4; ++i) {
        summary += "ながい なまえの かいぎ、";
    }
    summary += ", おわり";
    const std::string kept = summary.substr(0, 83); // 83 bytes end on a character here
    EXPECT_EQ(stick.messages_on({2025, 2, 3}), std::vector<std::string>{kept});
    ASSERT_FALSE(report.findings.empty());
    EXPECT_EQ(checker::format_finding(report.findings[0]),
              fixture("folded_japanese.ics") +
                  ":7: warning: the text is cut to fit a message (83 bytes): it ends \"…えの かいぎ、ながい な\", "
                  "and \"" + summary.substr(83) + "\" is left out [text-cut]");
}

// The calendar library takes a line in pieces of its buffer's size: pieces that end inside a
// character, on a CR before its LF, at a fold, or with the file's last byte must all join up.
TEST(CalendarImport, LinesLongerThanTheLibrarysBufferAreReadWhole) {
    std::string picture;
    for (int i = 0; picture.size() < 300'000; ++i) {
        picture += "かきくけこ" + std::to_string(i % 10);
    }
    struct Case {
        const char* name;
        std::string line; // the DESCRIPTION lines, without the last line end
        std::string end;  // what follows them
    };
    const Case cases[] = {
        {"unfolded, LF", "DESCRIPTION:" + picture, "\nEND:VEVENT\nEND:VCALENDAR\n"},
        {"unfolded, CR LF", "DESCRIPTION:" + picture, "\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n"},
        {"folded after long pieces",
         "DESCRIPTION:" + picture.substr(0, 100'001) + "\r\n " + picture.substr(100'001, 79) + "\r\n\t" +
             picture.substr(100'080),
         "\r\nEND:VEVENT\r\nEND:VCALENDAR"},
    };
    for (const Case& c : cases) {
        const std::string bytes = "BEGIN:VCALENDAR\nBEGIN:VEVENT\nUID:a\nDTSTART;VALUE=DATE:20250102\n" +
                                  c.line + "\nSUMMARY:after it" + c.end;
        checker::Finding error;
        std::vector<checker::Finding> findings;
        const auto calendar = importer::parse_calendar("long.ics", bytes, error, findings);
        ASSERT_TRUE(calendar) << c.name << ": " << error.message;
        ASSERT_EQ(calendar->components.size(), 1u) << c.name;
        icalcomponent* event = calendar->components[0].component;
        EXPECT_EQ(std::string(icalcomponent_get_description(event)), picture) << c.name;
        EXPECT_EQ(std::string(icalcomponent_get_summary(event)), "after it") << c.name;
        EXPECT_TRUE(findings.empty()) << c.name;
    }
}

// A summary of a megabyte: the cut's warning quotes the start of what is left out and its size.
TEST(CalendarImport, AHugeSummarysLossIsQuotedByItsStart) {
    ImportStick stick;
    const std::string summary = std::string(83, 'a') + std::string(1'000'000, 'b');
    const auto report = stick.import(
        stick.calendar(vcalendar("BEGIN:VEVENT\nUID:a\nDTSTART;VALUE=DATE:20250102\nSUMMARY:" + summary +
                                 "\nEND:VEVENT\n")),
        {2025, 1, 1});
    ASSERT_EQ(report.status, 0) << findings_text(report);
    EXPECT_EQ(stick.messages_on({2025, 1, 2}), std::vector<std::string>{std::string(83, 'a')});
    ASSERT_FALSE(report.findings.empty()) << findings_text(report);
    EXPECT_EQ(report.findings[0].message,
              "the text is cut to fit a message (83 bytes): it ends \"…aaaaaaaaaaaa\", and \"" +
                  std::string(40, 'b') + "\"… (1000000 bytes in all) is left out");
}

TEST(CalendarImport, ReimportReplacesOnlyItsRegionAndADryRunWritesNothing) {
    ImportStick stick;
    const std::string user = "notes\r\n[10]\r\n*mine\r\nlast line without an end";
    stick.write("msg05.txt", user);
    auto event = [](const char* date, const char* summary) {
        return vcalendar(std::string("BEGIN:VEVENT\nUID:x\nDTSTART;VALUE=DATE:") + date +
                         "\nSUMMARY:" + summary + "\nEND:VEVENT\n");
    };
    ASSERT_EQ(stick.import(stick.calendar(event("20250520", "A")), {2025, 1, 1}).status, 0);
    const std::string first = month_region("[20] 2025-05-20\n*A\n") + user;
    EXPECT_EQ(stick.read("msg05.txt"), first);

    const std::string second_calendar = stick.calendar(event("20250521", "B"), "second.ics");
    const auto dry = stick.import(second_calendar, {2025, 1, 1}, 12, false, true);
    ASSERT_EQ(dry.status, 0) << findings_text(dry);
    EXPECT_EQ(stick.read("msg05.txt"), first);
    EXPECT_EQ(stick.read("msg05.txt.bak"), user);
    const std::string path = stick.file("msg05.txt").string();
    EXPECT_EQ(dry.diff, "--- " + path + "\n+++ " + path + "\n@@ -1,7 +1,7 @@\n " +
                            importer::region_begin + "\n " + window_2025 + "-[20] 2025-05-20\n-*A\n+[21] 2025-05-21\n+*B\n " +
                            importer::region_end + "\n notes\r\n [10]\r\n");

    ASSERT_EQ(stick.import(second_calendar, {2025, 1, 1}).status, 0);
    EXPECT_EQ(stick.read("msg05.txt"), month_region("[21] 2025-05-21\n*B\n") + user);
    EXPECT_EQ(stick.read("msg05.txt.bak"), first);
    EXPECT_EQ(stick.messages_on({2025, 5, 20}), std::vector<std::string>{});
    EXPECT_EQ(stick.messages_on({2025, 5, 10}), std::vector<std::string>{"mine\r"});
}

TEST(CalendarImport, EachLossIsReportedAtItsLine) {
    std::string crowded;
    for (int i = 0; i < 258; ++i) {
        crowded += "BEGIN:VEVENT\nUID:c" + std::to_string(i) + "\nDTSTART;VALUE=DATE:20250301\nSUMMARY:x\nEND:VEVENT\n";
    }
    struct Case {
        const char* name;
        std::string components;
        const char* user_january; // msg01.txt, or nullptr
        int line;
        Severity severity;
        std::string message;
        Date date;                  // where the user looks
        std::vector<std::string> shows;
    };
    const std::vector<Case> cases = {
        {"not an event", "BEGIN:VTODO\nUID:t\nSUMMARY:shop\nEND:VTODO\n", nullptr, 4,
         Severity::warning, "a to-do (VTODO) is not an event: not imported", {2025, 1, 1}, {}},
        {"outside the window", "BEGIN:VEVENT\nUID:o\nDTSTART;VALUE=DATE:20240501\nSUMMARY:old\nEND:VEVENT\n",
         nullptr, 6, Severity::warning,
         "the event is on 2024-05-01, outside the window, 2025-01-01 to 2025-12-31: not imported",
         {2025, 5, 1}, {}},
        {"a rule libical cannot read",
         "BEGIN:VEVENT\nUID:r\nDTSTART;VALUE=DATE:20250102\nRRULE:FREQ=WEEKLY;BYDAY=XX\nSUMMARY:r\nEND:VEVENT\n",
         nullptr, 7, Severity::warning,
         "the calendar library cannot read this RRULE, so it is left out (\"Can't parse as RECUR value in "
         "RRULE property. Removing entire property: FREQ=WEEKLY;BYDAY=XX\")",
         {2025, 1, 2}, {"r"}},
        {"a rule libical cannot expand",
         "BEGIN:VEVENT\nUID:r\nDTSTART;VALUE=DATE:20250102\nRRULE:FREQ=MONTHLY;BYWEEKNO=3\nSUMMARY:r\nEND:VEVENT\n",
         nullptr, 7, Severity::warning,
         "a rule the calendar library cannot expand, \"FREQ=MONTHLY;BYWEEKNO=3\": only the event's first date is imported",
         {2025, 1, 2}, {"r"}},
        {"characters the font lacks", "BEGIN:VEVENT\nUID:g\nDTSTART;VALUE=DATE:20250102\nSUMMARY:漢字の日\nEND:VEVENT\n",
         nullptr, 7, Severity::warning,
         "standard edition: no glyph for U+6F22 漢, U+5B57 字: drawn as boxes, \"□□の日\"", {2025, 1, 2}, {"漢字の日"}},
        {"a two-byte character", "BEGIN:VEVENT\nUID:g\nDTSTART;VALUE=DATE:20250102\nSUMMARY:Café au lait\nEND:VEVENT\n",
         nullptr, 7, Severity::warning, "standard edition: no glyph for U+00E9 é: drawn as a box, \"Caf□ au lait\"",
         {2025, 1, 2}, {"Caf□ au lait"}},
        {"a day the user's own tag holds", "BEGIN:VEVENT\nUID:h\nDTSTART;VALUE=DATE:20250113\nSUMMARY:B\nEND:VEVENT\n",
         "x\n[13]\n*mine\n", 6, Severity::warning,
         "2025-01-13: msg01.txt has a [13] of your own (line 2), and the plugin reads only the first [13] "
         "of a file: not imported; to see it, add it below your [13] as a line beginning with *",
         {2025, 1, 13}, {"mine"}},
        {"a day tag in the text", "BEGIN:VEVENT\nUID:t\nDTSTART;VALUE=DATE:20250102\nSUMMARY:Due [15]\nEND:VEVENT\n",
         nullptr, 7, Severity::note,
         "a day tag such as [05] inside the text would start that day's entries: written with 〔 〕",
         {2025, 1, 15}, {}},
        {"a day over 255 messages", crowded, nullptr, 4 + 255 * 5 + 2, Severity::warning,
         "2025-03-01 would hold more than 255 messages, the most a day's list holds: 3 occurrences are not "
         "imported, this one and the 2 after it in the day's order",
         {2025, 3, 1}, std::vector<std::string>(255, "x")},
    };
    for (const Case& c : cases) {
        ImportStick stick;
        if (c.user_january != nullptr) {
            stick.write("msg01.txt", c.user_january);
        }
        const std::string path = stick.calendar(vcalendar(c.components));
        const auto report = stick.import(path, {2025, 1, 1});
        ASSERT_EQ(report.status, 0) << c.name << findings_text(report);
        bool found = false;
        for (const Finding& f : report.findings) {
            found = found || (f.file == path && f.line == c.line && f.severity == c.severity &&
                              f.message == c.message);
        }
        EXPECT_TRUE(found) << c.name << findings_text(report);
        EXPECT_EQ(stick.messages_on(c.date), c.shows) << c.name;
    }
}

// In Japanese, a loss is said at the same line in a sentence of its own, what a program reads
// (dates, file names, tags, quoted texts) as it is.
TEST(CalendarImport, LossesAreSaidInJapaneseToo) {
    std::string crowded;
    for (int i = 0; i < 258; ++i) {
        crowded += "BEGIN:VEVENT\nUID:c" + std::to_string(i) + "\nDTSTART;VALUE=DATE:20250301\nSUMMARY:x\nEND:VEVENT\n";
    }
    struct Case {
        const char* name;
        std::string components;
        const char* user_january; // msg01.txt, or nullptr
        int line;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"a day the user's own tag holds", "BEGIN:VEVENT\nUID:h\nDTSTART;VALUE=DATE:20250113\nSUMMARY:B\nEND:VEVENT\n",
         "x\n[13]\n*mine\n", 6,
         "2025-01-13: msg01.txt には自分で書いた [13] があり (2行目)、プラグインはファイルの最初の [13] しか読まない: "
         "取り込まない。表示するには、自分の [13] の下に * で始まる行として書き足すこと"},
        {"a day tag in the text", "BEGIN:VEVENT\nUID:t\nDTSTART;VALUE=DATE:20250102\nSUMMARY:Due [15]\nEND:VEVENT\n",
         nullptr, 7, "文中の [05] のような日付タグはその日の項目の始まりになってしまう: 〔 〕 で書く"},
        {"a text too long", "BEGIN:VEVENT\nUID:l\nDTSTART;VALUE=DATE:20250102\nSUMMARY:" + std::string(400, 'a') +
                                "bcd\nEND:VEVENT\n",
         nullptr, 7, ""},
        {"outside the window", "BEGIN:VEVENT\nUID:o\nDTSTART;VALUE=DATE:20240501\nSUMMARY:old\nEND:VEVENT\n",
         nullptr, 6, "予定は 2024-05-01 で、取り込み期間 2025-01-01から2025-12-31 の外にある: 取り込まない"},
        {"not an event", "BEGIN:VJOURNAL\nUID:j\nSUMMARY:diary\nEND:VJOURNAL\n", nullptr, 4,
         "日誌 (VJOURNAL) は予定ではない: 取り込まない"},
        {"a rule libical cannot expand",
         "BEGIN:VEVENT\nUID:r\nDTSTART;VALUE=DATE:20250102\nRRULE:FREQ=MONTHLY;BYWEEKNO=3\nSUMMARY:r\nEND:VEVENT\n",
         nullptr, 7,
         "カレンダーライブラリーが展開できない繰り返しの規則 \"FREQ=MONTHLY;BYWEEKNO=3\": 予定の最初の日付だけを取り込む"},
        {"characters the font lacks", "BEGIN:VEVENT\nUID:g\nDTSTART;VALUE=DATE:20250102\nSUMMARY:漢の日\nEND:VEVENT\n",
         nullptr, 7, "標準版: "},
        {"a day over 255 messages", crowded, nullptr, 4 + 255 * 5 + 2,
         "2025-03-01 のメッセージが1日の一覧に入る最大の 255 件を超える: この回とその日の順で後の 2 回、合わせて 3 "
         "回を取り込まない"},
    };
    for (const Case& c : cases) {
        ImportStick stick;
        if (c.user_january != nullptr) {
            stick.write("msg01.txt", c.user_january);
        }
        const std::string path = stick.calendar(vcalendar(c.components));
        i18n::set_language(i18n::Language::japanese);
        const auto report = stick.import(path, {2025, 1, 1});
        i18n::set_language(i18n::Language::english);
        ASSERT_EQ(report.status, 0) << c.name << findings_text(report);
        bool found = false;
        for (const Finding& f : report.findings) {
            // The glyph finding's own words are the checker's: only the edition's part is this one's.
            found = found || (f.file == path && f.line == c.line &&
                              (c.message.empty()  ? f.rule == "text-cut" &&
                                                        f.message.starts_with("メッセージに収まるよう文を切る (")
                               : c.message == "標準版: " ? f.rule == "missing-glyph" &&
                                                             f.message.starts_with(c.message) &&
                                                             f.message.find("edition") == std::string::npos
                                                       : f.message == c.message));
        }
        EXPECT_TRUE(found) << c.name << findings_text(report);
    }
}

// An export of many years: what lies wholly outside the window is said in a line a side, with
// the span of the events' first days; an event that could have shown and did not keeps its own
// finding at its line.
TEST(CalendarImport, EventsOutsideTheWindowAreSummedUp) {
    std::string components;
    for (int year = 2015; year <= 2024; ++year) {
        components += "BEGIN:VEVENT\nUID:p" + std::to_string(year) + "\nDTSTART;VALUE=DATE:" +
                      std::to_string(year) + "0610\nSUMMARY:past\nEND:VEVENT\n";
    }
    components += "BEGIN:VEVENT\nUID:w\nDTSTART;VALUE=DATE:20230102\n"
                  "RRULE:FREQ=WEEKLY;UNTIL=20231225\nSUMMARY:weekly\nEND:VEVENT\n";
    components += "BEGIN:VEVENT\nUID:f1\nDTSTART;VALUE=DATE:20260301\nSUMMARY:later\nEND:VEVENT\n"
                  "BEGIN:VEVENT\nUID:f2\nDTSTART;VALUE=DATE:20270415\nSUMMARY:later\nEND:VEVENT\n";
    // In the window, but its one date is excluded (its DTSTART on line 72 of the calendar).
    components += "BEGIN:VEVENT\nUID:x\nDTSTART;VALUE=DATE:20250505\nEXDATE;VALUE=DATE:20250505\n"
                  "SUMMARY:gone\nEND:VEVENT\n";
    components += "BEGIN:VEVENT\nUID:n\nDTSTART;VALUE=DATE:20250506\nSUMMARY:now\nEND:VEVENT\n";
    ImportStick stick;
    const std::string path = stick.calendar(vcalendar(components));
    const auto report = stick.import(path, {2025, 1, 1});
    ASSERT_EQ(report.status, 0) << findings_text(report);
    EXPECT_EQ(printed(report, path),
              (std::vector<std::string>{
                  ": warning: 11 events lie wholly before the window, 2025-01-01 to 2025-12-31 "
                  "(they begin from 2015-06-10 to 2024-06-10): not imported; --from and --months "
                  "set the window [outside-window]",
                  ": warning: 2 events lie wholly after the window, 2025-01-01 to 2025-12-31 (they "
                  "begin from 2026-03-01 to 2027-04-15): not imported; --from and --months set the "
                  "window [outside-window]",
                  ":72: warning: no occurrence of this event falls in the window, 2025-01-01 to "
                  "2025-12-31: nothing imported [outside-window]"}));
    EXPECT_EQ(stick.messages_on({2025, 5, 6}), std::vector<std::string>{"now"});
}

// A short window: yearly events that fall before and after it are not "wholly before" it, and
// cancelled events outside it are said in one line, those inside it each at its line.
TEST(CalendarImport, AroundAShortWindowEachKindIsSaidOnce) {
    auto one = [](const std::string& uid, const std::string& day, const std::string& more = "") {
        return "BEGIN:VEVENT\nUID:" + uid + "\nDTSTART;VALUE=DATE:" + day + "\n" + more +
               "SUMMARY:" + uid + "\nEND:VEVENT\n";
    };
    const std::string components =
        one("y1", "20201225", "RRULE:FREQ=YEARLY\n") + one("y2", "20211224", "RRULE:FREQ=YEARLY\n") +
        one("o1", "20240101") + one("o2", "20240201") + one("c1", "20230301", "STATUS:CANCELLED\n") +
        one("c2", "20230401", "STATUS:CANCELLED\n") + one("c3", "20260101", "STATUS:CANCELLED\n") +
        // In the window (its STATUS on line 47 of the calendar).
        one("c4", "20250701", "STATUS:CANCELLED\n");
    ImportStick stick;
    const std::string path = stick.calendar(vcalendar(components));
    const auto report = stick.import(path, {2025, 6, 1}, 3);
    ASSERT_EQ(report.status, 0) << findings_text(report);
    EXPECT_EQ(printed(report, path),
              (std::vector<std::string>{
                  ": warning: 2 events lie wholly before the window, 2025-06-01 to 2025-08-31 (they "
                  "begin from 2024-01-01 to 2024-02-01): not imported; --from and --months set the window [outside-window]",
                  ": warning: 2 repeating events have no occurrence in the window, though they occur "
                  "before and after it, 2025-06-01 to 2025-08-31 (they begin from 2020-12-25 to "
                  "2021-12-24): not imported; --from and --months set the window [outside-window]",
                  ": note: 3 cancelled events, outside the window 2025-06-01 to 2025-08-31 (they begin "
                  "from 2023-03-01 to 2026-01-01): not imported [cancelled-event]",
                  ":47: note: a cancelled event: not imported [cancelled-event]"}));

    // In Japanese, the same lines with the same rules, the window and dates as they are.
    ImportStick japanese;
    const std::string japanese_path = japanese.calendar(vcalendar(components));
    i18n::set_language(i18n::Language::japanese);
    const auto japanese_report = japanese.import(japanese_path, {2025, 6, 1}, 3);
    i18n::set_language(i18n::Language::english);
    EXPECT_EQ(printed(japanese_report, japanese_path),
              (std::vector<std::string>{
                  ": warning: 2件の予定がすべて取り込み期間 2025-06-01から2025-08-31 より前にある (開始は "
                  "2024-01-01 から 2024-02-01): 取り込まない。期間は --from と --months で決まる [outside-window]",
                  ": warning: 繰り返す予定 2件が、取り込み期間 2025-06-01から2025-08-31 の前後にはあるのに期間内"
                  "には一度も当たらない (開始は 2020-12-25 から 2021-12-24): 取り込まない。期間は --from と "
                  "--months で決まる [outside-window]",
                  ": note: 取り込み期間 2025-06-01から2025-08-31 の外にある取り消された予定 3件 (開始は 2023-03-01 "
                  "から 2026-01-01): 取り込まない [cancelled-event]",
                  ":47: note: 取り消された予定: 取り込まない [cancelled-event]"}));
}

TEST(CalendarImport, BadInputStopsWithTheLineAndTouchesNothing) {
    struct Case {
        const char* name;
        std::string bytes;
        int line;
        std::string message; // the start of it
    };
    const std::vector<Case> cases = {
        {"not iCalendar", "hello\n", 1, "not an iCalendar file: \"hello\" is not BEGIN:VCALENDAR"},
        {"a broken line", vcalendar("BEGIN:VEVENT\nSUMMARY Birthday\nEND:VEVENT\n"), 5, "broken line \"SUMMARY Birthday\""},
        {"an event without a date", vcalendar("BEGIN:VEVENT\nUID:a\nSUMMARY:x\nEND:VEVENT\n"), 4,
         "an event without a date"},
        {"a date libical cannot read", vcalendar("BEGIN:VEVENT\nUID:a\nDTSTART:2025\nEND:VEVENT\n"), 6,
         "an event without a date"},
        {"an unclosed event", vcalendar("BEGIN:VEVENT\nUID:a\n"), 6, "END:VCALENDAR does not close BEGIN:VEVENT"},
        {"a NUL byte", std::string("BEGIN:VCALENDAR\nX:\0\n", 19), 2, "a NUL byte"},
        {"a byte-order mark, then no calendar", "\xEF\xBB\xBFhello\n", 1, "not an iCalendar file"},
        {"a huge file", "BEGIN:VCALENDAR\n" + std::string(17 * 1024 * 1024, 'x'), 0, "the file holds 17 MiB"},
    };
    for (const Case& c : cases) {
        ImportStick stick;
        stick.write("msg01.txt", "[02]\n*mine\n");
        const std::string path = stick.calendar(c.bytes);
        const auto report = stick.import(path, {2025, 1, 1});
        EXPECT_EQ(report.status, 2) << c.name;
        ASSERT_FALSE(report.findings.empty()) << c.name;
        const Finding& f = report.findings.back();
        EXPECT_EQ(f.file, path) << c.name;
        EXPECT_EQ(f.line, c.line) << c.name;
        EXPECT_EQ(f.severity, Severity::error) << c.name;
        EXPECT_EQ(f.message.substr(0, c.message.size()), c.message) << c.name << ": " << f.message;
        EXPECT_EQ(stick.read("msg01.txt"), "[02]\n*mine\n") << c.name;
        EXPECT_FALSE(stick.exists("msg01.txt.bak")) << c.name;
    }
    ImportStick stick;
    const auto missing = stick.import("/no/such/calendar.ics", {2025, 1, 1});
    EXPECT_EQ(missing.status, 2);
    EXPECT_EQ(checker::format_finding(missing.findings.back()),
              "/no/such/calendar.ics: error: no such file; nothing was written [calendar-unreadable]");
}

TEST(CalendarImport, ARegionTheUserMovedStaysWhereItIs) {
    ImportStick stick;
    stick.write("msg_cd.txt", "[01/20]Party\n" + region("") + "[01/25]Ski\n");
    const auto report = stick.import(fixture("birthday.ics"), {2025, 1, 1}, 12, true);
    ASSERT_EQ(report.status, 0) << findings_text(report);
    EXPECT_EQ(stick.read("msg_cd.txt"), "[01/20]Party\n" + region("[01/13]Rui　Birthday\n") + "[01/25]Ski\n");
    EXPECT_EQ(stick.messages_on({2025, 1, 13}),
              (std::vector<std::string>{"Rui Birthday", "Party まで 07日", "きょうは Rui　Birthday です",
                                        "Ski まで 12日"}));
}

TEST(CalendarImport, AMisplacedRegionFailsTheProofAndNothingIsWritten) {
    ImportStick stick;
    // The user moved the region between a tag and its entries: the new region would cut them off.
    const std::string user = "[10]\n" + region("") + "*mine\n";
    stick.write("msg05.txt", user);
    const auto report = stick.import(
        stick.calendar(vcalendar("BEGIN:VEVENT\nUID:x\nDTSTART;VALUE=DATE:20250520\nSUMMARY:A\nEND:VEVENT\n")),
        {2025, 1, 1});
    EXPECT_EQ(report.status, 1);
    EXPECT_NE(report.error.find("the plugin's loaders would show on 2025-05-10: no message; the import "
                                "meant: \"mine\"; nothing was written"),
              std::string::npos)
        << report.error;
    EXPECT_EQ(stick.read("msg05.txt"), user);
}

} // namespace
