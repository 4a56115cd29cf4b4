// The stick's lock: a second holder is turned away at once, a lock of a process that is gone is
// taken over, and many runs at once never hold it together.
#include <gtest/gtest.h>

#include <atomic>
#include <ctime>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/installer/stick_fixture.h"
#include "tools/companion/stickfs/change.h"
#include "tools/companion/stickfs/stick_lock.h"

namespace {

using namespace stick_fixture;
using stickfs::Change;

TEST(StickLock, ASecondChangeStopsAtOnceAndSaysWhoHoldsTheStick) {
    TempFolder temp("dayplate-lock");
    std::string why;
    auto first = Change::begin(temp.path(), why);
    ASSERT_TRUE(first) << why;
    Change::Refusal refusal = Change::Refusal::none;
    EXPECT_FALSE(Change::begin(temp.path(), why, &refusal));
    EXPECT_EQ(refusal, Change::Refusal::busy);
    EXPECT_NE(why.find("dayplate.lock: another dayplate command (process " +
                       std::to_string(::getpid()) + ") is changing this memory stick; nothing was "
                                                    "changed"),
              std::string::npos)
        << why;
    first.reset();
    EXPECT_FALSE(fs::exists(temp.path() / stickfs::lock_name));
    EXPECT_TRUE(Change::begin(temp.path(), why));
}

TEST(StickLock, ALockLeftByAProcessThatIsGoneIsTakenOver) {
    // A process that has ended, one of another boot, a lock cut before its text was written.
    const pid_t child = ::fork();
    if (child == 0)
        ::_exit(0);
    ::waitpid(child, nullptr, 0);
    const std::string texts[] = {
        "dayplate lock\npid " + std::to_string(child) + "\nboot x\nstart 1\n",
        "dayplate lock\npid " + std::to_string(::getpid()) + "\nboot another-boot\nstart 1\n",
        "",
    };
    for (const std::string& text : texts) {
        TempFolder temp("dayplate-lock");
        write(temp.path() / stickfs::lock_name, text);
        const std::vector<stickfs::LockState> said = stickfs::StickLock::describe(temp.path());
        ASSERT_EQ(said.size(), 1u);
        EXPECT_EQ(said[0].kind, stickfs::LockState::Kind::left) << text;
        EXPECT_NE(said[0].message.find("the next install, uninstall, import or holidays takes it over"),
                  std::string::npos);
        std::string why;
        auto c = Change::begin(temp.path(), why);
        EXPECT_TRUE(c) << text << ": " << why;
        EXPECT_NE(read(temp.path() / stickfs::lock_name).find("pid " + std::to_string(::getpid())),
                  std::string::npos);
    }
}

// The web page's lock names no process: it holds while its time is recent, and a page closed
// part way leaves one that is taken over once it is page_lock_seconds old.
TEST(StickLock, APagesLockHoldsTheStickUntilItIsOldThenIsTakenOver) {
    const long long now = static_cast<long long>(std::time(nullptr));
    const long long age = stickfs::page_lock_seconds;
    const struct {
        long long time;
        bool held;
    } cases[] = {{now, true}, {now - age + 5, true}, {now - age - 1, false}, {now + 3 * age, false}};
    for (const auto& c : cases) {
        TempFolder temp("dayplate-lock");
        const std::string text = "dayplate lock\npage 4fz9q2\ntime " + std::to_string(c.time) + "\n";
        write(temp.path() / stickfs::lock_name, text);
        const std::vector<stickfs::LockState> said = stickfs::StickLock::describe(temp.path());
        ASSERT_EQ(said.size(), 1u);
        EXPECT_EQ(said[0].kind, c.held ? stickfs::LockState::Kind::held : stickfs::LockState::Kind::left)
            << c.time - now;
        std::string why;
        Change::Refusal refusal = Change::Refusal::none;
        auto change = Change::begin(temp.path(), why, &refusal);
        EXPECT_EQ(!change, c.held) << c.time - now << ": " << why;
        if (c.held) {
            EXPECT_EQ(refusal, Change::Refusal::busy);
            EXPECT_NE(why.find("dayplate.lock: the dayplate web page (its lock renewed "), std::string::npos) << why;
            EXPECT_NE(why.find("is changing this memory stick; nothing was changed"), std::string::npos) << why;
            EXPECT_EQ(read(temp.path() / stickfs::lock_name), text) << "the page's lock stays";
        } else {
            EXPECT_NE(said[0].message.find("left by a web page closed part way"), std::string::npos)
                << said[0].message;
            EXPECT_NE(read(temp.path() / stickfs::lock_name).find("pid " + std::to_string(::getpid())),
                      std::string::npos);
        }
    }
}

TEST(StickLock, ManyRunsAtOnceNeverHoldTheStickTogether) {
    TempFolder temp("dayplate-lock");
    // A stale lock to start with, so that the runs also race to take it over.
    write(temp.path() / stickfs::lock_name, "dayplate lock\npid 999999999\nboot x\nstart 1\n");
    auto* inside = static_cast<std::atomic<int>*>(
        ::mmap(nullptr, sizeof(std::atomic<int>) * 2, PROT_READ | PROT_WRITE,
               MAP_SHARED | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(inside, MAP_FAILED);
    new (&inside[0]) std::atomic<int>(0); // holders now
    new (&inside[1]) std::atomic<int>(0); // the most at once
    constexpr int runs = 24;
    std::vector<pid_t> children;
    for (int i = 0; i < runs; ++i) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            std::string why;
            Change::Refusal refusal = Change::Refusal::none;
            auto c = Change::begin(temp.path(), why, &refusal);
            if (!c)
                ::_exit(refusal == Change::Refusal::busy ? 2 : 1);
            const int now = ++inside[0];
            for (int most = inside[1]; now > most && !inside[1].compare_exchange_weak(most, now);)
                ;
            ::usleep(2000);
            --inside[0];
            c.reset();
            ::_exit(0);
        }
        children.push_back(child);
    }
    int took = 0, busy = 0;
    for (pid_t child : children) {
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_TRUE(WIFEXITED(status));
        (WEXITSTATUS(status) == 0 ? took : busy) += 1;
        EXPECT_TRUE(WEXITSTATUS(status) == 0 || WEXITSTATUS(status) == 2) << WEXITSTATUS(status);
    }
    EXPECT_EQ(inside[1].load(), 1);
    EXPECT_GE(took, 1);
    EXPECT_EQ(took + busy, runs);
    EXPECT_FALSE(fs::exists(temp.path() / stickfs::lock_name));
    ::munmap(inside, sizeof(std::atomic<int>) * 2);
}

// What a run killed while taking a lock over leaves, written or not, never keeps the stick.
TEST(StickLock, ABreakerLeftByAKilledRunIsClearedByTheNextChange) {
    const std::string gone_lock = "dayplate lock\npid 999999999\nboot x\nstart 1\n";
    const struct {
        const char* name;
        const char* lock; // nullptr: no lock
        std::string breaker;
    } cases[] = {
        {"empty breaker, stale lock", gone_lock.c_str(), ""},
        {"empty breaker, no lock", nullptr, ""},
        {"breaker of a gone process", gone_lock.c_str(), gone_lock},
        {"breaker cut", gone_lock.c_str(), "dayplate lo"},
    };
    for (const auto& c : cases) {
        TempFolder temp("dayplate-lock");
        const fs::path breaker = temp.path() / (std::string(stickfs::lock_name) + ".break");
        if (c.lock)
            write(temp.path() / stickfs::lock_name, c.lock);
        write(breaker, c.breaker);
        const std::vector<stickfs::LockState> said = stickfs::StickLock::describe(temp.path());
        ASSERT_FALSE(said.empty()) << c.name;
        for (const stickfs::LockState& l : said)
            EXPECT_EQ(l.kind, stickfs::LockState::Kind::left) << c.name << ": " << l.message;
        std::string why;
        auto change = Change::begin(temp.path(), why);
        EXPECT_TRUE(change) << c.name << ": " << why;
        EXPECT_FALSE(fs::exists(breaker)) << c.name;
        change.reset();
        EXPECT_TRUE(stickfs::StickLock::describe(temp.path()).empty()) << c.name;
    }
}

// A lock or breaker that is not a file this program makes is refused at once, with what to do.
TEST(StickLock, AFolderWhereTheLockGoesIsRefusedWithTheRemedy) {
    for (const std::string& name : {std::string(stickfs::lock_name), std::string(stickfs::lock_name) + ".break"}) {
        TempFolder temp("dayplate-lock");
        if (name != stickfs::lock_name)
            write(temp.path() / stickfs::lock_name, "dayplate lock\npid 999999999\nboot x\nstart 1\n");
        write(temp.path() / name / "inside", "a file of someone's");
        const std::string before = snapshot(temp.path());
        std::string why;
        Change::Refusal refusal = Change::Refusal::none;
        EXPECT_FALSE(Change::begin(temp.path(), why, &refusal)) << name;
        EXPECT_EQ(refusal, Change::Refusal::failed);
        EXPECT_NE(why.find((temp.path() / name).string() + ": a folder, not a file, where the "
                                                           "stick's lock should be a file"),
                  std::string::npos)
            << why;
        EXPECT_NE(why.find("move it away or delete it and run again"), std::string::npos) << why;
        EXPECT_EQ(snapshot(temp.path()), before);
        bool named = false;
        for (const stickfs::LockState& l : stickfs::StickLock::describe(temp.path()))
            named |= l.kind == stickfs::LockState::Kind::blocking && l.file == temp.path() / name &&
                     l.message.find("move it away or delete it") != std::string::npos;
        EXPECT_TRUE(named) << name;
    }
}

// Another user's lock that this user cannot read may be a running command's: never taken over.
TEST(StickLock, ALockThisUserCannotReadIsNotStale) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to act as another user";
    TempFolder temp("dayplate-lock");
    ::chmod(temp.path().c_str(), 0777);
    const std::string held = "dayplate lock\npid " + std::to_string(::getpid()) + "\n";
    write(temp.path() / stickfs::lock_name, held);
    ::chmod((temp.path() / stickfs::lock_name).c_str(), 0600);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(65534) != 0 || ::setuid(65534) != 0)
            ::_exit(9);
        std::string why;
        Change::Refusal refusal = Change::Refusal::none;
        const bool took = Change::begin(temp.path(), why, &refusal) != nullptr;
        const bool said = why.find("cannot be read") != std::string::npos &&
                          why.find("another user's dayplate command may be changing this memory "
                                   "stick; nothing was changed") != std::string::npos;
        ::_exit(took ? 1 : refusal != Change::Refusal::busy ? 2 : !said ? 3 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(read(temp.path() / stickfs::lock_name), held);
}

} // namespace
