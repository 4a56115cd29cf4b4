// The stick's lock: a second holder is turned away at once, a lock of a process that is gone is
// taken over, and many runs at once never hold it together.
#include <gtest/gtest.h>

#include <atomic>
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
        bool stale = false;
        EXPECT_NE(stickfs::StickLock::describe(temp.path(), stale), "");
        EXPECT_TRUE(stale) << text;
        std::string why;
        auto c = Change::begin(temp.path(), why);
        EXPECT_TRUE(c) << text << ": " << why;
        EXPECT_NE(read(temp.path() / stickfs::lock_name).find("pid " + std::to_string(::getpid())),
                  std::string::npos);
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

} // namespace
