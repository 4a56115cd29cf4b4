// A change over a set of files, broken at each of its steps by the fault hook and by a kill at
// each of them: after each, the stick holds wholly the old set or wholly the new one.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/installer/stick_fixture.h"
#include "tools/companion/stickfs/change.h"
#include "tools/companion/stickfs/fault_hook.h"
#include "tools/companion/stickfs/journal.h"
#include "tools/companion/stickfs/temp_names.h"

namespace {

using namespace stick_fixture;
using stickfs::Change;
using stickfs::Step;

// A stick with two months, a backup from before, and a folder that the change replaces whole.
struct SetStick {
    TempFolder temp{"dayplate-change"};
    fs::path stick = temp.path();
    fs::path data = stick / "seplugins" / "dayplate";

    SetStick() {
        fs::create_directories(stick / "PSP");
        write(data / "msg01.txt", "[01]\n*old January\n");
        write(data / "msg02.txt", "[02]\n*old February\n");
        write(data / "msg01.txt.bak", "older January");
        write(stick / "games" / "dayplate" / "old.txt", "old pack");
    }

    // The change: a backup, two replacements, a new file, a new file in two new folders, a
    // folder replaced whole.
    void put(Change& c) const {
        c.put_file(data / "msg01.txt.bak", "[01]\n*old January\n");
        c.put_file(data / "msg01.txt", "[01]\n*new January\n");
        c.put_file(data / "msg02.txt", "[02]\n*new February\n");
        c.put_file(data / "msg03.txt", "[03]\n*new March\n");
        c.put_file(stick / "extra" / "dayplate" / "msg_cd.txt", "x");
        c.put_folder(stick / "games" / "dayplate", {{"a.txt", "a"}, {"sub/b.txt", "b"}});
    }
};

std::string change_error(const SetStick& s) {
    std::string why;
    auto c = Change::begin(s.stick, why);
    if (!c)
        return "begin: " + why;
    s.put(*c);
    return c->commit();
}

std::string snapshots(bool new_set) {
    SetStick s;
    if (new_set) {
        EXPECT_EQ(change_error(s), "");
    }
    return snapshot(s.stick);
}

// The next command that changes the stick settles what was left.
void settle(const SetStick& s) {
    std::string why;
    auto c = Change::begin(s.stick, why);
    ASSERT_TRUE(c) << why;
}

TEST(Change, WritesTheWholeSetAndLeavesNothingBeside) {
    const std::string after = snapshots(true);
    EXPECT_NE(after.find("seplugins/dayplate/msg01.txt\n[01]\n*new January\n"), std::string::npos);
    EXPECT_NE(after.find("seplugins/dayplate/msg01.txt.bak\n[01]\n*old January\n"), std::string::npos);
    EXPECT_NE(after.find("games/dayplate/sub/b.txt\nb\n"), std::string::npos);
    EXPECT_EQ(after.find("old pack"), std::string::npos);
    EXPECT_EQ(after.find("dayplate-tmp"), std::string::npos) << after;
    EXPECT_EQ(after.find("dayplate.journal"), std::string::npos);
    EXPECT_EQ(after.find("dayplate.lock"), std::string::npos);
}

TEST(Change, AFailureAtAnyStepOfAnyKindPutsEveryFileBack) {
    const std::string before = snapshots(false), after = snapshots(true);
    for (Step step : {Step::create, Step::write, Step::flush, Step::backup, Step::rename,
                      Step::journal}) {
        stickfs::lift_faults();
        {
            SetStick s;
            ASSERT_EQ(change_error(s), "");
        }
        const std::uint64_t calls = stickfs::calls_made(step);
        ASSERT_GT(calls, 0u) << static_cast<int>(step);
        int failed = 0;
        for (std::uint64_t n = 1; n <= calls; ++n) {
            SetStick s;
            std::string why;
            auto c = Change::begin(s.stick, why);
            ASSERT_TRUE(c) << why;
            s.put(*c);
            stickfs::fail_call(step, n);
            why = c->commit();
            stickfs::lift_faults();
            c.reset();
            if (why.empty()) {
                // Only the journal's last flush, after every replacement, fails without undoing.
                EXPECT_EQ(snapshot(s.stick), after) << static_cast<int>(step) << " " << n;
                continue;
            }
            ++failed;
            EXPECT_NE(why.find("No space left on device"), std::string::npos) << why;
            EXPECT_NE(why.find("nothing was changed"), std::string::npos) << why;
            EXPECT_EQ(snapshot(s.stick), before) << static_cast<int>(step) << " " << n << ": " << why;
        }
        EXPECT_GE(failed, static_cast<int>(calls) - 1) << static_cast<int>(step);
    }
}

// A stick that runs out of room is named as full, with the room the change writes, rather than
// by the hidden temporary that could not be written.
TEST(Change, AFullStickIsSaidAsSuchWithTheRoomTheChangeWrites) {
    for (Step step : {Step::write, Step::backup}) {
        SetStick s;
        std::string why;
        auto c = Change::begin(s.stick, why);
        ASSERT_TRUE(c) << why;
        s.put(*c);
        stickfs::fail_call(step, 1);
        why = c->commit();
        stickfs::lift_faults();
        EXPECT_EQ(why.rfind(s.stick.string() + ": the memory stick is full (No space left on "
                                               "device): the change writes ",
                            0),
                  0u)
            << why;
        EXPECT_NE(why.find("make room on the stick and run again; nothing was changed"),
                  std::string::npos)
            << why;
        EXPECT_EQ(why.find("dayplate-tmp"), std::string::npos) << why;
    }
}

TEST(Change, AKillAtAnyStepIsFinishedOrTakenBackByTheNextChange) {
    const std::string before = snapshots(false), after = snapshots(true);
    int kills = 0, old_sets = 0, new_sets = 0;
    for (std::uint64_t n = 1;; ++n) {
        SetStick s;
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::string why;
            auto c = Change::begin(s.stick, why);
            if (!c)
                ::_exit(3);
            s.put(*c);
            stickfs::fail_call(Step::any, n, stickfs::Fault::kill);
            const bool done = c->commit().empty();
            c.reset(); // the lock goes as at the program's end
            ::_exit(done ? 0 : 1);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (WIFEXITED(status)) {
            EXPECT_EQ(WEXITSTATUS(status), 0);
            EXPECT_EQ(snapshot(s.stick), after);
            break;
        }
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
        ++kills;
        settle(s);
        const std::string now = snapshot(s.stick);
        EXPECT_TRUE(now == before || now == after) << "killed at step " << n << ":\n" << now;
        (now == before ? old_sets : new_sets) += 1;
    }
    EXPECT_GT(kills, 20);
    EXPECT_GT(old_sets, 0);
    EXPECT_GT(new_sets, 0);
    std::printf("%d kills: %d left the old set, %d the new one\n", kills, old_sets, new_sets);
}

TEST(Change, AKillWhileSettlingIsSettledByTheRunAfter) {
    const std::string before = snapshots(false), after = snapshots(true);
    // Killed at each step of the change, then at each step of the settling.
    for (std::uint64_t n = 5; n <= 60; n += 11) {
        for (std::uint64_t m = 1; m <= 12; ++m) {
            SetStick s;
            for (int round = 0; round < 2; ++round) {
                const pid_t child = ::fork();
                ASSERT_GE(child, 0);
                if (child == 0) {
                    if (round == 1)
                        stickfs::fail_call(Step::any, m, stickfs::Fault::kill);
                    std::string why;
                    auto c = Change::begin(s.stick, why);
                    if (!c)
                        ::_exit(3);
                    if (round == 0) {
                        s.put(*c);
                        stickfs::fail_call(Step::any, n, stickfs::Fault::kill);
                        (void)c->commit();
                    }
                    c.reset();
                    ::_exit(0);
                }
                int status = 0;
                ASSERT_EQ(::waitpid(child, &status, 0), child);
            }
            settle(s);
            const std::string now = snapshot(s.stick);
            EXPECT_TRUE(now == before || now == after) << n << " then " << m << ":\n" << now;
        }
    }
}

TEST(Change, TheSweepRemovesOnlyTheTemporariesThisProgramNamesAndKeepsTheUsersFiles) {
    SetStick s;
    const fs::path seplugins = s.stick / "seplugins";
    const std::vector<fs::path> ours = {
        s.data / ".msg01.txt.dayplate-tmp-new-1-1-abcdefgh",
        s.data / ".msg01.txt.bak.dayplate-tmp-backup-77-3-0a1b2c3d",
        seplugins / "vsh.txt.dayplate.tmp", // an earlier version's install
        seplugins / ".dayplate.dayplate-tmp-old-5-2-zzzzzzzz" / "msg01.txt", // a data folder aside
        s.stick / ".dayplate.journal.dayplate-tmp-journal-9-1-abcdefgh",
    };
    const std::vector<fs::path> users = {
        s.data / ".hidden-of-the-user",
        s.data / ".msg05.txt.backup",    // the earlier import's form, but a user's name too
        s.data / ".dayplate.ini.before",
        s.data / ".msg12.txt.Ab3dE9",    // kept and only named by doctor: it cannot be told apart
        seplugins / "photos.dayplate.tmp" / "photo.jpg", // not a name the program ever wrote
        seplugins / ".photos.dayplate-tmp-new-1-1-abcdefgh" / "photo.jpg",
        s.data / ".msg01.txt.dayplate-tmp-new-1-1-abcdefgh-mine",
        s.data / ".msg01.txt.dayplate-tmp-new-1-1-ABCDEFGH",
        s.data / ".msg02.txt.dayplate-tmp-new-1-1-abcdefgh" / "inside", // a folder with a file's name
    };
    for (const fs::path& p : ours)
        write(p, "cut");
    for (const fs::path& p : users)
        write(p, "mine");
    std::string why;
    auto c = Change::begin(s.stick, why);
    ASSERT_TRUE(c) << why;
    c->sweep(s.data);
    c->sweep(seplugins);
    std::string notes;
    for (const std::string& n : c->notes())
        notes += n + "\n";
    for (const fs::path& p : ours) {
        const fs::path top = p.parent_path().filename() == ".dayplate.dayplate-tmp-old-5-2-zzzzzzzz"
                                 ? p.parent_path()
                                 : p;
        EXPECT_FALSE(fs::exists(top)) << top;
        EXPECT_NE(notes.find(top.filename().string()), std::string::npos) << notes;
    }
    for (const fs::path& p : users) {
        EXPECT_EQ(read(p), "mine") << p;
        EXPECT_EQ(notes.find(p.filename().string()), std::string::npos) << notes;
    }
}

TEST(Change, AReadOnlyFileKeepsItsModeAndALinkItsTarget) {
    SetStick s;
    const fs::path list = s.stick / "seplugins" / "vsh.txt";
    const fs::path real = s.stick / "lists" / "vsh.txt";
    write(real, "old list");
    fs::create_symlink("../lists/vsh.txt", list);
    write(s.data / "dayplate.ini", "old settings");
    ::chmod((s.data / "dayplate.ini").c_str(), 0444);
    std::string why;
    auto c = Change::begin(s.stick, why);
    ASSERT_TRUE(c) << why;
    c->put_file(list, "new list");
    c->put_file(s.data / "dayplate.ini", "new settings");
    ASSERT_EQ(c->commit(), "");
    EXPECT_TRUE(fs::is_symlink(list));
    EXPECT_EQ(fs::read_symlink(list), "../lists/vsh.txt");
    EXPECT_EQ(read(real), "new list");
    struct stat info {};
    ASSERT_EQ(::stat((s.data / "dayplate.ini").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0444u);
    EXPECT_EQ(read(s.data / "dayplate.ini"), "new settings");
    std::string notes;
    for (const std::string& n : c->notes())
        notes += n + "\n";
    EXPECT_NE(notes.find("vsh.txt: a link to " + fs::weakly_canonical(real).string() +
                         ": wrote its target, the link stays as it is"),
              std::string::npos)
        << notes;
    EXPECT_NE(notes.find("dayplate.ini: kept its mode 0444 (read-only)"), std::string::npos) << notes;
    EXPECT_TRUE(stickfs::temporaries_in(real.parent_path()).empty());
}

TEST(Change, RefusesALinkOffTheStickAndAFolderWhereAFileGoes) {
    SetStick s;
    TempFolder elsewhere("dayplate-elsewhere");
    write(elsewhere.path() / "passwd", "not the stick's");
    fs::create_symlink(elsewhere.path() / "passwd", s.stick / "seplugins" / "vsh.txt");
    fs::create_directories(s.data / "msg02.txt.bak");
    // A name of the user's, and one reached through a link that lies on the stick but has a
    // name the program never writes.
    fs::create_symlink("../PSP/save.dat", s.stick / "seplugins" / "game.txt");
    write(s.stick / "PSP" / "save.dat", "a save");
    const std::string before = snapshot(s.stick);
    for (const fs::path& target : {s.stick / "seplugins" / "vsh.txt", s.data / "msg02.txt.bak",
                                   s.stick / "PSP" / "save.dat", s.stick / "seplugins" / "game.txt"}) {
        std::string why;
        auto c = Change::begin(s.stick, why);
        ASSERT_TRUE(c) << why;
        c->put_file(s.data / "msg02.txt", "new");
        c->put_file(target, "new");
        why = c->commit();
        EXPECT_NE(why.find(target.string()), std::string::npos) << why;
        c.reset();
        EXPECT_EQ(snapshot(s.stick), before) << why;
    }
    EXPECT_EQ(read(elsewhere.path() / "passwd"), "not the stick's");
}

} // namespace
