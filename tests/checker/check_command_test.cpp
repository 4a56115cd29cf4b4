// The check and agenda commands as a user runs them: what they print and the exit status.
#include <gtest/gtest.h>

#include "tools/checker/check_command.h"

namespace {

const std::string source_dir = DAYPLATE_SOURCE_DIR;

struct CommandRun {
    int status;
    std::string out;
    std::string err;
};

CommandRun run(int (*command)(const std::vector<std::string>&),
               const std::vector<std::string>& args) {
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    int status = command(args);
    std::string out = testing::internal::GetCapturedStdout();
    std::string err = testing::internal::GetCapturedStderr();
    return {status, out, err};
}

TEST(CheckCommand, CleanExampleStickSaysNothingAndExitsZero) {
    CommandRun r = run(check_command, {source_dir + "/examples/stick"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "0 warnings, 0 notes\n");
}

TEST(CheckCommand, WarningsExitOne) {
    CommandRun r = run(check_command, {source_dir + "/tests/checker/fixtures/traps"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("/seplugins/dayplate/msg04.txt:3: warning: day tag \"[5]\""),
              std::string::npos);
}

TEST(CheckCommand, MissingFolderExitsTwoAndSaysWhich) {
    CommandRun r = run(check_command, {source_dir + "/no/such/stick"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, source_dir + "/no/such/stick: error: no such memory-stick folder\n");
    r = run(check_command, {source_dir + "/examples/stick", "--plugin-folder", "PSP/PLUGINS"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, source_dir +
                         "/examples/stick/PSP/PLUGINS/dayplate: error: no such folder, so the "
                         "plugin finds none of its files (another plugin folder: --plugin-folder "
                         "NAME)\n");
    r = run(check_command, {source_dir + "/examples/stick/seplugins/dayplate"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find("give the memory stick's top folder, not the data folder"),
              std::string::npos)
        << r.out;
}

TEST(CheckCommand, PluginFolderOption) {
    CommandRun r =
        run(check_command, {source_dir + "/examples", "--plugin-folder", "stick/seplugins"});
    EXPECT_EQ(r.status, 0) << r.out;
}

TEST(CheckCommand, BadUsageExitsTwo) {
    EXPECT_EQ(run(check_command, {"--bogus"}).status, 2);
    EXPECT_EQ(run(check_command, {"a", "b"}).status, 2);
    EXPECT_EQ(run(agenda_command, {"--from", "2024-02-30"}).status, 2);
    EXPECT_EQ(run(agenda_command, {"--days", "0"}).status, 2);
}

TEST(AgendaCommand, PrintsEachDayWithWeekdayAndMessagesInListOrder) {
    CommandRun r = run(agenda_command, {source_dir + "/tests/checker/fixtures/traps", "--from",
                                        "2024-04-10", "--days", "3"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "2024-04-10 Wed 水\n"
                     "  Library books due [15]\n"
                     "  Return them before noon\n"
                     "  Never まで 21日\n"
                     "2024-04-11 Thu 木\n"
                     "  Never まで 20日\n"
                     "2024-04-12 Fri 金\n"
                     "  Never まで 19日\n");
}

} // namespace
