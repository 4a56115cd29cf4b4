// dayplate holidays as a user runs it: the command line, the exit status, and where the diff
// and the findings go.
#include <gtest/gtest.h>

#include "tests/command_run.h"
#include "tests/importer/import_stick.h"
#include "tools/companion/command/commands.h"

namespace {

CommandRun run(const std::vector<std::string>& args) {
    return run_command(holidays_command, args);
}

TEST(HolidaysCommand, BadCommandLinesExitTwoAndSayWhy) {
    ImportStick stick;
    struct Case {
        std::vector<std::string> args;
        const char* says;
    };
    const Case cases[] = {
        {{}, "give the country (JP) and at most one memory-stick folder"},
        {{"JP", stick.root(), "extra"}, "give the country (JP) and at most one memory-stick folder"},
        {{"FR", stick.root()}, "no holidays known for \"FR\" (known: JP, Japan's national holidays)"},
        {{"JP", stick.root(), "--months", "13"}, "--months 13 is not a number from 1 to 12"},
        {{"JP", stick.root(), "--from", "2027-02-30"}, "--from 2027-02-30 is not a date"},
        {{"JP", stick.root(), "--from", "1999-06-01"}, "1999 is outside"},
        {{"JP", stick.root(), "--bogus"}, "unknown option --bogus"},
        {{"JP", stick.root() + "/nowhere"}, "no such folder"},
    };
    for (const Case& c : cases) {
        const CommandRun r = run(c.args);
        EXPECT_EQ(r.status, 2) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
        EXPECT_FALSE(stick.exists("msg01.txt"));
    }
}

TEST(HolidaysCommand, DryRunPrintsTheDiffThenARunWrites) {
    ImportStick stick;
    const CommandRun dry = run({"JP", stick.root(), "--from", "2027-11-01", "--months", "1", "--dry-run"});
    EXPECT_EQ(dry.status, 0) << dry.err;
    const std::string path = stick.file("msg11.txt").string();
    EXPECT_EQ(dry.out, "--- /dev/null\n+++ " + path + "\n@@ -0,0 +1,7 @@\n"
                       "+#dayplate holidays JP begin: each holidays JP command rewrites the lines down to the end line\n"
                       "+#dayplate window 2027-11-01 to 2027-11-30\n"
                       "+[03] 2027-11-03\n+*ぶんかのひ\n+[23] 2027-11-23\n+*きんろうかんしゃのひ\n"
                       "+#dayplate holidays JP end\n");
    EXPECT_EQ(dry.err, "2 holidays, 0 warnings; a dry run: nothing written; it would change:\n  " + path + "\n");
    EXPECT_FALSE(stick.exists("msg11.txt"));

    const CommandRun r = run({"JP", stick.root(), "--from", "2027-11-01", "--months", "1"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "2 holidays, 0 warnings; written (the old files kept as NAME.bak):\n  " + path + "\n");
    EXPECT_EQ(stick.messages_on({2027, 11, 23}), std::vector<std::string>{"きんろうかんしゃのひ"});
}

} // namespace
