// The check and agenda commands as a user runs them: what they print and the exit status.
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>

#include <gtest/gtest.h>

#include "tests/command_run.h"
#include "tests/temp_folder.h"
#include "tools/companion/checker/check_command.h"
#include "tools/companion/i18n/words.h"

namespace {

const std::string source_dir = DAYPLATE_SOURCE_DIR;

TEST(CheckCommand, CleanExampleStickSaysNothingAndExitsZero) {
    CommandRun r = run_command(check_command, {source_dir + "/examples/stick"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "0 warnings, 0 notes\n");
}

TEST(CheckCommand, WarningsExitOne) {
    CommandRun r = run_command(check_command, {source_dir + "/tests/checker/fixtures/traps"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("/seplugins/dayplate/msg04.txt:3: warning: day tag \"[5]\""),
              std::string::npos);
}

// The console reads the stick as it stands while a change is pending: check and agenda say so,
// which files are already the change's, and which way the next command settles it.
TEST(CheckCommand, APendingChangeIsNamedWithWhatItHolds) {
    TempFolder stick("dayplate-pending");
    std::filesystem::copy(source_dir + "/examples/stick", stick.path(),
                          std::filesystem::copy_options::recursive);
    const std::string data = "seplugins/dayplate/";
    std::ofstream(stick.path() / (data + ".msg02.txt.dayplate-tmp-new-1-1-abcdefgh")) << "[02]\n*new\n";
    std::ofstream(stick.path() / (data + ".msg02.txt.dayplate-tmp-backup-1-2-abcdefgh")) << "old";
    std::ofstream(stick.path() / (data + ".msg01.txt.dayplate-tmp-backup-1-3-abcdefgh")) << "old";
    std::ofstream(stick.path() / "dayplate.journal")
        << "dayplate change 1\n"
        << "file\t" << data << "msg01.txt\t" << data << ".msg01.txt.dayplate-tmp-new-1-4-abcdefgh\t" << data
        << ".msg01.txt.dayplate-tmp-backup-1-3-abcdefgh\n"
        << "file\t" << data << "msg02.txt\t" << data << ".msg02.txt.dayplate-tmp-new-1-1-abcdefgh\t" << data
        << ".msg02.txt.dayplate-tmp-backup-1-2-abcdefgh\nready\n";
    const std::string said = stick.path().string() +
                             "/dayplate.journal: warning: a change that a command stopped part way; "
                             "the next install, uninstall, import or holidays finishes it. Until "
                             "then the console reads the change's new seplugins/dayplate/msg01.txt, "
                             "and seplugins/dayplate/msg02.txt as they were [unfinished-change]\n";
    CommandRun r = run_command(check_command, {stick.path().string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out.find(said), 0u) << r.out;
    r = run_command(agenda_command, {stick.path().string(), "--from", "2024-12-24", "--days", "1"});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.err.find(said), std::string::npos) << r.err;

    // One no command can settle says why, and what to do.
    std::ofstream(stick.path() / "dayplate.journal") << "dayplate change 1\nfile\t/etc/passwd\tx\t\n";
    r = run_command(check_command, {stick.path().string()});
    EXPECT_NE(r.out.find("/dayplate.journal: error: line 2 names /etc/passwd, which is not a file "
                         "this program writes on the stick: not a journal this program wrote"),
              std::string::npos)
        << r.out;
}

TEST(CheckCommand, FolderItCannotUseExitsTwoAndSaysWhyOnStderr) {
    CommandRun r = run_command(check_command, {source_dir + "/no/such/stick"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, source_dir + "/no/such/stick: error: no such memory-stick folder\n");
    r = run_command(check_command, {source_dir + "/README.md"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err, source_dir + "/README.md: error: not a folder (the memory stick is a folder)\n");
    r = run_command(check_command,
                    {source_dir + "/examples/stick", "--plugin-folder", "PSP/PLUGINS"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, source_dir +
                         "/examples/stick/PSP/PLUGINS/dayplate: error: no such folder, so the "
                         "plugin finds none of its files (another plugin folder: --plugin-folder "
                         "NAME)\n");
    r = run_command(check_command, {source_dir + "/examples/stick/seplugins/dayplate"});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("give the memory stick's top folder, not the data folder"),
              std::string::npos)
        << r.err;
    r = run_command(agenda_command, {source_dir + "/README.md"});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, source_dir + "/README.md: error: not a folder (the memory stick is a folder)\n");
}

// Root reads every file whatever its mode: the child that runs the command drops to the user
// nobody first, as an ordinary user runs the checker.
CommandRun run_unprivileged(int (*command)(const std::vector<std::string>&),
                            const std::vector<std::string>& args) {
    int out[2], err[2];
    if (pipe(out) != 0 || pipe(err) != 0) {
        ADD_FAILURE() << "no pipe";
        return {-1, "", ""};
    }
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        dup2(out[1], 1);
        dup2(err[1], 2);
        for (int fd : {out[0], out[1], err[0], err[1]}) {
            close(fd);
        }
        if (geteuid() == 0) {
            const passwd* nobody = getpwnam("nobody");
            const uid_t uid = nobody != nullptr ? nobody->pw_uid : 65534;
            const gid_t gid = nobody != nullptr ? nobody->pw_gid : 65534;
            if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0) {
                _exit(99);
            }
        }
        const int status = command(args);
        std::cout.flush();
        std::cerr.flush();
        std::fflush(nullptr);
        _exit(status);
    }
    close(out[1]);
    close(err[1]);
    auto drain = [](int fd) {
        std::string text;
        char buf[4096];
        for (ssize_t n; (n = read(fd, buf, sizeof buf)) > 0;) {
            text.append(buf, static_cast<std::size_t>(n));
        }
        close(fd);
        return text;
    };
    CommandRun r{-1, drain(out[0]), drain(err[0])};
    int status = 0;
    waitpid(child, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

TEST(CheckCommand, UnreadableFolderOrFileIsAnErrorNotAMissingFile) {
    TempFolder root("dayplate-check");
    std::filesystem::permissions(root.path(), std::filesystem::perms(0755));
    const std::filesystem::path stick = root.path() / "stick";
    const std::filesystem::path folder = stick / "seplugins" / "dayplate";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "dayplate.ini") << "OFFSET=2\n";
    const std::string cannot = folder.string() + ": error: cannot be read (Permission denied): "
                                                  "nothing in it can be checked\n";
    struct Case {
        const char* name;
        unsigned folder_mode;
    };
    for (const Case& c : {Case{"no access at all", 0000}, Case{"cannot list it", 0333},
                          Case{"cannot open what it holds", 0644}}) {
        std::filesystem::permissions(folder, std::filesystem::perms(c.folder_mode));
        for (auto command : {check_command, agenda_command}) {
            CommandRun r = run_unprivileged(command, {stick.string()});
            EXPECT_EQ(r.status, 2) << c.name;
            EXPECT_EQ(r.out, "") << c.name;
            EXPECT_EQ(r.err, cannot) << c.name;
        }
    }
    std::filesystem::permissions(folder, std::filesystem::perms(0755));
    std::filesystem::permissions(folder / "dayplate.ini", std::filesystem::perms(0000));
    CommandRun r = run_unprivileged(check_command, {stick.string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.out.find((folder / "dayplate.ini").string() + ": error: cannot be read [unreadable-file]\n"),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.err, "1 error, 0 warnings, 2 notes\n");
}

TEST(CheckCommand, FreeMemoryOptionSetsWhatTheFilesMustFit) {
    CommandRun r =
        run_command(check_command, {source_dir + "/examples/stick", "--free-memory", "1500"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("msg_cd.txt:25: warning: no memory is left for this message in the 1500 "
                         "bytes of free memory the plugin gets (--free-memory BYTES): from this "
                         "one on, messages are left out on Nov 2, Nov 15, Nov 23,"),
              std::string::npos)
        << r.out;
    r = run_command(agenda_command, {source_dir + "/examples/stick", "--free-memory", "1500",
                                     "--from", "2026-12-24", "--days", "1"});
    EXPECT_EQ(r.out.find("しごとおさめ"), std::string::npos) << r.out; // no node left for it
}

// A file with a finding on every line prints the first few of each and the count of the rest;
// the summary counts every line, and the exit status is the warnings'.
TEST(CheckCommand, ALargeFileOfOneFindingPerLinePrintsItsFirstLinesAndCountsAll) {
    TempFolder stick("dayplate-large");
    const std::filesystem::path data = stick.path() / "seplugins" / "dayplate";
    std::filesystem::create_directories(data);
    std::string tags, keys;
    for (int i = 0; i < 100000; ++i)
        tags += "[03]\n";
    for (int i = 0; i < 50000; ++i)
        keys += "TEXT_COLOUR1=FF0000FF\n";
    std::ofstream(data / "msg05.txt") << tags;
    std::ofstream(data / "dayplate.ini") << keys;
    std::ofstream(data / "msg_cd.txt") << "";
    const std::string d = data.string();
    const std::string key = ": warning: unknown key \"TEXT_COLOUR1\": the line is ignored; did you "
                            "mean TEXT_COLOR1? [unknown-key]\n";
    const std::string tag = ": warning: [03] already stands on line 1, and only the first one "
                            "counts: this tag is never read [repeated-tag]\n";
    CommandRun r = run_command(check_command, {stick.path().string()});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out,
              d + ": note: no monthly file msg01.txt, msg02.txt, msg03.txt, msg04.txt, msg06.txt, "
                  "msg07.txt, msg08.txt, msg09.txt, msg10.txt, msg11.txt, msg12.txt: those months "
                  "show only countdown messages [no-month-file]\n" +
                  d + "/dayplate.ini: warning: the file's 1100000 bytes do not fit the 262144 "
                      "bytes of free memory the plugin gets (--free-memory BYTES): the plugin "
                      "cannot read it, so the built-in settings apply [settings-memory]\n" +
                  d + "/dayplate.ini:1" + key + d + "/dayplate.ini:2" + key + d + "/dayplate.ini:3" + key +
                  d + "/dayplate.ini: … and 49997 more lines like this [unknown-key]\n" +
                  d + "/msg05.txt: warning: the file's 500000 bytes do not fit the 262144 bytes "
                      "of free memory the plugin gets (--free-memory BYTES): the plugin cannot "
                      "read it, so none of its messages shows [file-memory]\n" +
                  d + "/msg05.txt:2" + tag + d + "/msg05.txt:3" + tag + d + "/msg05.txt:4" + tag +
                  d + "/msg05.txt: … and 99996 more lines like this [repeated-tag]\n");
    EXPECT_EQ(r.err, "150001 warnings, 1 note\n");
}

// The example stick's comments (the settings' and countdown's # lines, the month files' lines
// before their first day tag) are the user's to read: without them every day's messages over two
// years are the same, and the checker says nothing of them.
TEST(AgendaCommand, TheExampleStickShowsTheSameWithoutItsComments) {
    namespace fs = std::filesystem;
    const fs::path example = source_dir + "/examples/stick/seplugins/dayplate";
    TempFolder temp("dayplate-bare");
    const fs::path bare = temp.path() / "seplugins/dayplate";
    fs::create_directories(bare);
    for (const fs::directory_entry& e : fs::directory_iterator(example)) {
        const std::string name = e.path().filename().string();
        std::ifstream in(e.path(), std::ios::binary);
        std::ofstream out(bare / name, std::ios::binary);
        const bool month = name.rfind("msg", 0) == 0 && name != "msg_cd.txt";
        bool tagged = false;
        for (std::string line; std::getline(in, line);) {
            tagged = tagged || (!line.empty() && line[0] == '[');
            if (month ? tagged : line.empty() || line[0] != '#')
                out << line << '\n';
        }
    }
    const std::vector<std::string> days = {"--from", "2027-01-01", "--days", "731"};
    std::vector<std::string> with = {source_dir + "/examples/stick"};
    std::vector<std::string> without = {temp.path().string()};
    with.insert(with.end(), days.begin(), days.end());
    without.insert(without.end(), days.begin(), days.end());
    CommandRun a = run_command(agenda_command, with);
    CommandRun b = run_command(agenda_command, without);
    EXPECT_EQ(a.status, 0);
    EXPECT_GT(a.out.size(), 10000u);
    EXPECT_EQ(a.out, b.out);
    EXPECT_EQ(run_command(check_command, {source_dir + "/examples/stick"}).out, "");
}

TEST(CheckCommand, PluginFolderOption) {
    CommandRun r = run_command(check_command,
                               {source_dir + "/examples", "--plugin-folder", "stick/seplugins"});
    EXPECT_EQ(r.status, 0) << r.out;
}

TEST(CheckCommand, BadUsageExitsTwo) {
    EXPECT_EQ(run_command(check_command, {"--bogus"}).status, 2);
    EXPECT_EQ(run_command(check_command, {"a", "b"}).status, 2);
    EXPECT_EQ(run_command(agenda_command, {"--from", "2024-02-30"}).status, 2);
    EXPECT_EQ(run_command(agenda_command, {"--days", "0"}).status, 2);
    EXPECT_EQ(run_command(check_command, {"--free-memory", "0"}).status, 2);
    EXPECT_EQ(run_command(agenda_command, {"--free-memory", "4294967296"}).status, 2);
}

TEST(AgendaCommand, PrintsEachDayWithWeekdayAndMessagesInListOrder) {
    CommandRun r = run_command(agenda_command, {source_dir + "/tests/checker/fixtures/traps",
                                                "--from", "2024-04-10", "--days", "3"});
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

namespace {

TEST(AgendaCommand, EscapesAndMarkersCannotBeTakenForMessages) {
    TempFolder root("dayplate-agenda");
    const std::filesystem::path folder = root.path() / "seplugins" / "dayplate";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / "msg04.txt", std::ios::binary) << "[10]\n"
                                                             "*(no messages)\n"
                                                             "*\n"
                                                             "*tab\there\n"
                                                             "*tab\\there\n"
                                                             "*cr\r\n"
                                                             "*cr\\r\n"
                                                             "* lead\n"
                                                             "*\"quoted\"\n";
    CommandRun r =
        run_command(agenda_command, {root.path().string(), "--from", "2024-04-10", "--days", "2"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "2024-04-10 Wed 水\n"
                     "  (no messages)\n"
                     "  \"\"\n"
                     "  tab\\there\n"
                     "  tab\\\\there\n"
                     "  cr\\r\n"
                     "  cr\\\\r\n"
                     "  \" lead\"\n"
                     "  \"\\\"quoted\\\"\"\n"
                     "2024-04-11 Thu 木 (no messages)\n");

    // In Japanese the marker of an empty day is said in Japanese; a message is as written.
    i18n::set_language(i18n::Language::japanese);
    r = run_command(agenda_command, {root.path().string(), "--from", "2024-04-10", "--days", "2"});
    i18n::set_language(i18n::Language::english);
    EXPECT_TRUE(r.out.starts_with("2024-04-10 Wed 水\n  (no messages)\n")) << r.out;
    EXPECT_TRUE(r.out.ends_with("2024-04-11 Thu 木 (メッセージなし)\n")) << r.out;
}

} // namespace

namespace {

// UTF-16 of an ASCII text, little- or big-endian, with or without its byte-order mark.
std::string utf16(const std::string& ascii, bool little, bool bom) {
    std::string out = bom ? (little ? "\xFF\xFE" : "\xFE\xFF") : "";
    for (char c : ascii) {
        out += little ? std::string{c, '\0'} : std::string{'\0', c};
    }
    return out;
}

// A day file the plugin misreads leaves the agenda's days empty or garbled: the agenda says why
// after them, in the checker's words and naming the file, and still exits 0.
TEST(AgendaCommand, FileInAnotherEncodingIsNamedAfterTheDays) {
    const std::string month = "[15]\n*Payday\n";
    const std::string utf16_words = "and the plugin reads only UTF-8: every other byte of its text "
                                    "is a NUL to it, so none of its entries ";
    struct Case {
        const char* name;
        const char* file;
        std::string bytes;
        std::string out;  // "" when the list is garbled and not worth spelling out
        std::string said; // after FOLDER/, or "" for nothing on stderr
    };
    const Case cases[] = {
        {"UTF-16 little-endian with its byte-order mark", "msg05.txt", utf16(month, true, true),
         "2024-05-15 Wed 水 (no messages)\n",
         "msg05.txt: error: the file is UTF-16 (little-endian, with a byte-order mark), " +
             utf16_words + "shows; save the file as UTF-8 [utf16-file]\n"},
        {"UTF-16 big-endian without one", "msg05.txt", utf16(month, false, false),
         "2024-05-15 Wed 水 (no messages)\n",
         "msg05.txt: error: the file is UTF-16 (big-endian, without a byte-order mark), " +
             utf16_words + "shows; save the file as UTF-8 [utf16-file]\n"},
        // "給料日" in Shift-JIS.
        {"Shift-JIS", "msg05.txt", "[15]\n*\x8B\x8B\x97\xBF\x93\xFA\n", "",
         "msg05.txt: error: the file is Shift-JIS, and the plugin reads only UTF-8: its Japanese "
         "characters are drawn as boxes and garble the characters after them; save the file as "
         "UTF-8 [shift-jis-file]\n"},
        {"UTF-16 countdown file", "msg_cd.txt", utf16("[12/25]Xmas\n", true, false),
         "2024-05-15 Wed 水 (no messages)\n",
         "msg_cd.txt: error: the file is UTF-16 (little-endian, without a byte-order mark), " +
             utf16_words + "is read; save the file as UTF-8 [utf16-file]\n"},
        {"UTF-16 file of a month the days do not reach", "msg06.txt", utf16(month, true, true),
         "2024-05-15 Wed 水 (no messages)\n", ""},
        {"UTF-8", "msg05.txt", month, "2024-05-15 Wed 水\n  Payday\n", ""},
    };
    for (const Case& c : cases) {
        TempFolder root("dayplate-agenda");
        const std::filesystem::path folder = root.path() / "seplugins" / "dayplate";
        std::filesystem::create_directories(folder);
        std::ofstream(folder / c.file, std::ios::binary) << c.bytes;
        CommandRun r = run_command(agenda_command,
                                   {root.path().string(), "--from", "2024-05-15", "--days", "1"});
        EXPECT_EQ(r.status, 0) << c.name;
        if (!c.out.empty()) {
            EXPECT_EQ(r.out, c.out) << c.name;
        } else {
            EXPECT_EQ(r.out.rfind("2024-05-15 Wed 水\n  ", 0), 0u) << c.name << ": " << r.out;
        }
        EXPECT_EQ(r.err, c.said.empty() ? "" : folder.string() + "/" + c.said) << c.name;
    }
}

} // namespace

// A day's file that is there but cannot be read is one the plugin takes for missing: the days
// still show what the plugin shows, check's finding names the file after them, and the status
// is check's for a file it cannot read.
TEST(AgendaCommand, DayFileThatCannotBeReadIsNamedAndExitsTwo) {
    TempFolder root("dayplate-agenda");
    const std::filesystem::path folder = root.path() / "seplugins" / "dayplate";
    std::filesystem::create_directories(folder / "msg05.txt");
    std::ofstream(folder / "msg_cd.txt", std::ios::binary) << "[05/16]Trip\n";
    CommandRun may =
        run_command(agenda_command, {root.path().string(), "--from", "2024-05-15", "--days", "1"});
    EXPECT_EQ(may.status, 2);
    EXPECT_EQ(may.out, "2024-05-15 Wed 水\n  Trip まで 01日\n");
    EXPECT_EQ(may.err, (folder / "msg05.txt").string() +
                           ": error: cannot be read: a folder, not a file [unreadable-file]\n");
    // Days of other months do not read it.
    CommandRun june =
        run_command(agenda_command, {root.path().string(), "--from", "2024-06-15", "--days", "1"});
    EXPECT_EQ(june.status, 0);
    EXPECT_EQ(june.err, "");
}
