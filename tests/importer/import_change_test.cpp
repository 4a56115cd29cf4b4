// An import is one change: broken at each write, flush, rename and backup in turn, or killed at
// each step, the stick's months are afterwards wholly the old set or wholly the new one.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/importer/import_stick.h"
#include "tests/installer/stick_fixture.h"
#include "tools/companion/stickfs/change.h"
#include "tools/companion/stickfs/fault_hook.h"

namespace {

using stickfs::Step;

// A weekly meeting all year and a yearly birthday with its countdown entry: every month's file
// and the countdown file change, each with its backup.
const char* const year_calendar =
    "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//dayplate tests//EN\r\n"
    "BEGIN:VEVENT\r\nUID:weekly\r\nDTSTART:20250106T100000\r\nDTEND:20250106T110000\r\n"
    "RRULE:FREQ=WEEKLY\r\nSUMMARY:Team meeting\r\nEND:VEVENT\r\n"
    "BEGIN:VEVENT\r\nUID:rui\r\nDTSTART;VALUE=DATE:19900113\r\nRRULE:FREQ=YEARLY\r\n"
    "SUMMARY:Rui Birthday\r\nEND:VEVENT\r\nEND:VCALENDAR\r\n";

struct YearStick {
    ImportStick stick;
    std::string calendar;

    YearStick() {
        for (int month = 1; month <= 12; ++month)
            stick.write("msg" + std::string(month < 10 ? "0" : "") + std::to_string(month) + ".txt",
                        "my notes for month " + std::to_string(month) + "\n[28]\n*my own\n");
        stick.write("msg_cd.txt", "[12/25]Christmas\n");
        stick.write("msg03.txt.bak", "an older backup");
        calendar = stick.calendar(year_calendar);
    }

    importer::ImportReport import() const {
        return stick.import(calendar, {2025, 1, 1}, 12, true);
    }
    std::string files() const { return stick_fixture::snapshot(stick.root()); }
};

const std::string& old_set() {
    static const std::string s = YearStick().files();
    return s;
}

const std::string& new_set() {
    static const std::string s = [] {
        YearStick y;
        EXPECT_EQ(y.import().status, 0);
        return y.files();
    }();
    return s;
}

TEST(ImportChange, ChangesEveryMonthAndItsBackupAsOneSet) {
    YearStick y;
    const importer::ImportReport r = y.import();
    ASSERT_EQ(r.status, 0) << r.error;
    EXPECT_EQ(r.changed.size(), 13u);
    EXPECT_NE(y.stick.read("msg07.txt").find("*10:00 Team meeting"), std::string::npos);
    EXPECT_EQ(y.stick.read("msg07.txt.bak"), "my notes for month 7\n[28]\n*my own\n");
    EXPECT_EQ(y.stick.read("msg03.txt.bak"), "my notes for month 3\n[28]\n*my own\n");
    EXPECT_EQ(y.files().find("dayplate-tmp"), std::string::npos);
}

TEST(ImportChange, AFailedWriteFlushRenameOrBackupLeavesEveryMonthAsItWas) {
    for (Step step : {Step::create, Step::write, Step::flush, Step::backup, Step::rename,
                      Step::journal}) {
        stickfs::lift_faults();
        {
            YearStick y;
            ASSERT_EQ(y.import().status, 0);
        }
        const std::uint64_t calls = stickfs::calls_made(step);
        int failed = 0;
        for (std::uint64_t n = 1; n <= calls; ++n) {
            YearStick y;
            stickfs::fail_call(step, n);
            const importer::ImportReport r = y.import();
            stickfs::lift_faults();
            if (r.status == 0) {
                EXPECT_EQ(y.files(), new_set()) << static_cast<int>(step) << " " << n;
                continue;
            }
            ++failed;
            EXPECT_EQ(r.status, 1);
            EXPECT_NE(r.error.find("No space left on device"), std::string::npos) << r.error;
            EXPECT_NE(r.error.find("; nothing was changed"), std::string::npos) << r.error;
            EXPECT_EQ(y.files(), old_set()) << static_cast<int>(step) << " " << n << ": " << r.error;
        }
        // Only the last flush, after every file is in place, leaves the import done.
        EXPECT_GE(failed, static_cast<int>(calls) - 1) << static_cast<int>(step);
        EXPECT_GT(calls, 0u);
    }
}

TEST(ImportChange, AKillAtAnyStepIsFinishedOrTakenBackByTheNextCommand) {
    int kills = 0, old_sets = 0, new_sets = 0;
    for (std::uint64_t n = 1;; ++n) {
        YearStick y;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            stickfs::fail_call(Step::any, n, stickfs::Fault::kill);
            ::_exit(y.import().status);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (WIFEXITED(status)) {
            EXPECT_EQ(WEXITSTATUS(status), 0);
            EXPECT_EQ(y.files(), new_set());
            break;
        }
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        ++kills;
        // The next command that changes the stick settles it first.
        {
            std::string why;
            ASSERT_TRUE(stickfs::Change::begin(y.stick.root(), why)) << why;
        }
        const std::string now = y.files();
        EXPECT_TRUE(now == old_set() || now == new_set()) << "killed at step " << n << ":\n" << now;
        (now == old_set() ? old_sets : new_sets) += 1;
        // And a second import after the kill writes the new set.
        if (n % 10 == 0) {
            EXPECT_EQ(y.import().status, 0);
            EXPECT_EQ(y.files(), new_set());
        }
    }
    EXPECT_GT(kills, 50);
    EXPECT_GT(old_sets, 0);
    EXPECT_GT(new_sets, 0);
    std::printf("%d kills: %d left the old months, %d the new ones\n", kills, old_sets, new_sets);
}

TEST(ImportChange, ASecondCommandWhileTheStickIsHeldStopsAndChangesNothing) {
    YearStick y;
    std::string why;
    auto held = stickfs::Change::begin(y.stick.root(), why);
    ASSERT_TRUE(held);
    const importer::ImportReport r = y.import();
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.error.find("another dayplate command"), std::string::npos) << r.error;
    held.reset();
    EXPECT_EQ(y.files(), old_set());
}

// The proof with the plugin's loaders works on a stick held in memory: no copy of the user's
// months is put in the PC's temporary folder, so none is left there by a killed run. With the
// temporary folder one the run cannot write in, the import still proves and writes.
TEST(ImportChange, TheProofPutsNoCopyOfTheMonthsOnThePC) {
    YearStick y;
    TempFolder pc("dayplate-pc-temp");
    ::chmod(pc.path().c_str(), 0555);
    // Root writes anywhere: the run is then made as another user, on a stick it may write.
    const bool root = ::geteuid() == 0;
    if (root)
        for (const auto& e : std::filesystem::recursive_directory_iterator(y.stick.root()))
            ::chmod(e.path().c_str(), e.is_directory() ? 0777 : 0666);
    ::chmod(y.stick.root().c_str(), 0777);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (root && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(9);
        ::setenv("TMPDIR", pc.path().c_str(), 1);
        ::_exit(y.import().status == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_NE(y.stick.read("msg01.txt").find("Team meeting"), std::string::npos);
    EXPECT_TRUE(std::filesystem::is_empty(pc.path()));
    ::chmod(pc.path().c_str(), 0755);
}

} // namespace
