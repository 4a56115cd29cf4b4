// dayplate import as a user runs it: the command line, the exit status, and where the diff
// and the findings go.
#include <gtest/gtest.h>

#include "tests/command_run.h"
#include "tests/importer/import_stick.h"
#include "tools/companion/command/commands.h"
#include "tools/companion/i18n/words.h"

namespace {

CommandRun run(const std::vector<std::string>& args) {
    return run_command(import_command, args);
}

TEST(ImportCommand, BadCommandLinesExitTwoAndSayWhy) {
    ImportStick stick;
    const std::string ics = stick.calendar(vcalendar(""));
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const Case cases[] = {
        {{}, "give the calendar file"},
        {{ics, stick.root(), "extra"}, "give the calendar file and at most one memory-stick folder"},
        {{ics, stick.root(), "--months", "13"}, "--months 13 is not a number from 1 to 12"},
        {{ics, stick.root(), "--from", "2025-02-30"}, "--from 2025-02-30 is not a date"},
        {{ics, stick.root(), "--tz", "Mars/Olympus"}, "no time zone \"Mars/Olympus\""},
        {{ics, stick.root(), "--bogus"}, "unknown option --bogus"},
        {{ics, stick.root() + "/nowhere"}, "no such folder"},
    };
    for (const Case& c : cases) {
        const CommandRun r = run(c.args);
        EXPECT_EQ(r.status, 2) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }
}

TEST(ImportCommand, DryRunPrintsTheDiffOnStdoutAndTheFindingsOnStderr) {
    ImportStick stick;
    const std::string ics = stick.calendar(vcalendar(
        "BEGIN:VEVENT\nUID:a\nDTSTART;VALUE=DATE:20250102\nSUMMARY:漢\nEND:VEVENT\n"));
    const CommandRun r = run({ics, stick.root(), "--from", "2025-01-01", "--tz", "UTC", "--dry-run"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(0, 15), "--- /dev/null\n+");
    EXPECT_NE(r.out.find("+[02] 2025-01-02\n+*漢\n"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find(ics + ":7: warning: standard edition: no glyph for U+6F22 漢"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("1 entry, 0 countdown entries, 1 warning; a dry run: nothing written"), std::string::npos)
        << r.err;
    EXPECT_FALSE(stick.exists("msg01.txt"));

    // The closing line in Japanese, with the files it would change as they are.
    i18n::set_language(i18n::Language::japanese);
    const CommandRun japanese = run({ics, stick.root(), "--from", "2025-01-01", "--tz", "UTC", "--dry-run"});
    i18n::set_language(i18n::Language::english);
    EXPECT_NE(japanese.err.find("項目 1件、カウントダウンの項目 0件、警告 1件。試しの実行なので何も書かない。変わるファイル:\n  "),
              std::string::npos)
        << japanese.err;
}

} // namespace
