// The virtual CPU: priorities, round robin, delays, vblanks, suspend and resume, callbacks on a
// sleeping thread, thread creation faults, file reads that take time, reset and determinism.
#include <chrono>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/io.h"
#include "platform/power.h"
#include "platform/thread_manager.h"
#include "tests/platform/sim_fixture.h"

namespace {

std::vector<std::string> trace;
std::vector<std::uint64_t> times;

void note(const std::string& what) {
    trace.push_back(what);
}

SceUID start(const char* name, SceKernelThreadEntry entry, int priority) {
    SceUID id = sceKernelCreateThread(name, entry, priority, 1024, 0, nullptr);
    EXPECT_GT(id, 0) << name;
    EXPECT_EQ(sceKernelStartThread(id, 0, nullptr), 0) << name;
    return id;
}

class SchedulerTest : public SimTest {
  protected:
    void SetUp() override {
        SimTest::SetUp();
        trace.clear();
        times.clear();
    }
};

int note_name(SceSize, void*) {
    note(sim::current_thread_name());
    return 0;
}

TEST_F(SchedulerTest, SmallerPriorityNumberRunsFirst) {
    start("thirty", note_name, 30);
    start("twenty", note_name, 20);
    start("forty", note_name, 40);
    start("twenty too", note_name, 20);
    sim::run_for(0);
    EXPECT_EQ(trace, (std::vector<std::string>{"twenty", "twenty too", "thirty", "forty"}));
    for (const sim::ThreadInfo& t : sim::threads())
        EXPECT_TRUE(t.ended) << t.name;
}

int yield_three_times(SceSize, void*) {
    for (int i = 0; i < 3; ++i) {
        note(sim::current_thread_name());
        sceKernelDelayThread(0);
    }
    return 0;
}

int vblank_three_times(SceSize, void*) {
    for (int i = 0; i < 3; ++i) {
        sceDisplayWaitVblankStart();
        note(sim::current_thread_name());
    }
    return 0;
}

TEST_F(SchedulerTest, EqualPrioritiesTakeTurns) {
    start("a", yield_three_times, 20);
    start("b", yield_three_times, 20);
    sim::run_for(100); // even a delay of 0 ends 26 us later, as on the console
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "b", "a", "b", "a", "b"}));
}

TEST_F(SchedulerTest, VblankWaitersWakeByPriorityThenInTurn) {
    start("low", vblank_three_times, 32);
    start("a", vblank_three_times, 20);
    start("b", vblank_three_times, 20);
    sim::run_for(3 * 16684);
    EXPECT_EQ(trace, (std::vector<std::string>{"a", "b", "low", "a", "b", "low", "a", "b", "low"}));
}

int start_higher(SceSize, void*) {
    note("low before");
    start("high", note_name, 10);
    note("low after");
    start("equal", note_name, 30);
    note("low end");
    return 0;
}

TEST_F(SchedulerTest, StartingAHigherPriorityThreadSwitchesAtOnce) {
    start("low", start_higher, 30);
    sim::run_for(0);
    EXPECT_EQ(trace,
              (std::vector<std::string>{"low before", "high", "low after", "low end", "equal"}));
}

SceUID high_id;

int resume_higher(SceSize, void*) {
    sceKernelDelayThread(5000);
    note("low resumes");
    sceKernelResumeThread(high_id);
    note("low after");
    return 0;
}

TEST_F(SchedulerTest, ResumingAHigherPriorityThreadSwitchesAtOnce) {
    high_id = start("high", note_name, 10);
    sceKernelSuspendThread(high_id);
    start("low", resume_higher, 30);
    sim::run_for(10000);
    EXPECT_EQ(trace, (std::vector<std::string>{"low resumes", "high", "low after"}));
}

int delays(SceSize, void*) {
    for (std::uint32_t us : {1000u, 1u, 0u, 102400u, 3000000u}) {
        std::uint64_t before = sim::virtual_time_us();
        sceKernelDelayThread(us);
        times.push_back(sim::virtual_time_us() - before);
    }
    return 0;
}

int busy_delays(SceSize, void*) {
    for (;;)
        sceKernelDelayThread(7);
}

TEST_F(SchedulerTest, DelaySleepsAtLeastItsTime) {
    start("sleeper", delays, 20);
    start("busy", busy_delays, 10); // wakes often, so time passes in small steps
    sim::run_for(4000000);
    // Each ends 26 us later than asked, as on the console (platform/host/thread_manager.cpp).
    EXPECT_EQ(times, (std::vector<std::uint64_t>{1026, 27, 26, 102426, 3000026}));
}

int sixty_vblanks(SceSize, void*) {
    for (int i = 0; i < 60; ++i) {
        sceDisplayWaitVblankStart();
        times.push_back(sim::virtual_time_us());
    }
    return 0;
}

TEST_F(SchedulerTest, SixtyVblanksTakeOnePoint001Seconds) {
    start("vblank", sixty_vblanks, 16);
    sim::run_for(2000000);
    ASSERT_EQ(times.size(), 60u);
    EXPECT_EQ(times.back(), 1001000u);
    std::uint64_t previous = 0;
    for (std::uint64_t t : times) {
        EXPECT_TRUE(t - previous == 16683 || t - previous == 16684) << t;
        previous = t;
    }
}

int delay_then_note(SceSize, void*) {
    sceKernelDelayThread(10000);
    times.push_back(sim::virtual_time_us());
    return 0;
}

struct SuspendCase {
    const char* why;
    std::uint64_t suspend_at;
    std::uint64_t resume_at;
    std::uint64_t runs_at;
};

class SuspendTest : public SchedulerTest, public ::testing::WithParamInterface<SuspendCase> {};

TEST_P(SuspendTest, SuspendedThreadRunsOnlyAfterResume) {
    SceUID id = start("sleeper", delay_then_note, 20);
    sim::at(GetParam().suspend_at, [id] { EXPECT_EQ(sceKernelSuspendThread(id), 0); });
    sim::at(GetParam().resume_at, [id] { EXPECT_EQ(sceKernelResumeThread(id), 0); });
    sim::run_for(100000);
    EXPECT_EQ(times, std::vector<std::uint64_t>{GetParam().runs_at}) << GetParam().why;
}

INSTANTIATE_TEST_SUITE_P(
    Timings, SuspendTest,
    ::testing::Values(SuspendCase{"delay expires while suspended", 1000, 50000, 50000},
                      SuspendCase{"resumed before the delay ends", 1000, 5000, 10026},
                      SuspendCase{"suspended before it first ran", 0, 20000, 30026}));

TEST_F(SchedulerTest, SuspendAndResumeRefuseBadTargets) {
    SceUID id = start("sleeper", delay_then_note, 20);
    SceUID dormant = sceKernelCreateThread("dormant", note_name, 20, 1024, 0, nullptr);
    EXPECT_LT(sceKernelSuspendThread(0), 0);
    EXPECT_LT(sceKernelSuspendThread(-2), 0);
    EXPECT_LT(sceKernelSuspendThread(id + 100), 0);
    EXPECT_LT(sceKernelSuspendThread(dormant), 0);
    EXPECT_LT(sceKernelResumeThread(id), 0) << "not suspended";
    EXPECT_EQ(sceKernelSuspendThread(id), 0);
    EXPECT_LT(sceKernelSuspendThread(id), 0) << "already suspended";
    EXPECT_EQ(sceKernelResumeThread(id), 0);
    EXPECT_LT(sceKernelStartThread(id, 0, nullptr), 0) << "started twice";
    EXPECT_LT(sceKernelStartThread(-1, 0, nullptr), 0);
}

SceUID worker_id;
int worker_ticks;

int power_handler(int count, int flags, void* arg) {
    note(sim::current_thread_name() + " " + std::to_string(count) + " " + std::to_string(flags) +
         (arg ? " arg" : ""));
    if (flags & 0x10000)
        sceKernelSuspendThread(worker_id);
    if (flags & 0x40000)
        sceKernelResumeThread(worker_id);
    return 0;
}

int sleep_with_callbacks(SceSize, void*) {
    SceUID cb = sceKernelCreateCallback("Power Callback", power_handler, nullptr);
    EXPECT_EQ(scePowerRegisterCallback(1, cb), 0);
    sceKernelSleepThreadCB();
    return 0;
}

int tick_forever(SceSize, void*) {
    for (;;) {
        sceKernelDelayThread(1000);
        ++worker_ticks;
    }
}

TEST_F(SchedulerTest, CallbacksRunOnTheSleepingThread) {
    worker_ticks = 0;
    start("update_thread", sleep_with_callbacks, 17);
    worker_id = start("worker", tick_forever, 32);
    sim::at(10500, [] { sim::power_event(0x10000); });
    sim::at(50500, [] { sim::power_event(0x40000); });
    sim::run_for(10400); // a tick every 1026 us
    EXPECT_EQ(worker_ticks, 10);
    sim::run_for(40000);
    EXPECT_EQ(worker_ticks, 10) << "suspended";
    EXPECT_TRUE(sim::threads()[1].suspended);
    sim::run_for(10100); // the first at the resume, the delay having ended meanwhile
    EXPECT_EQ(worker_ticks, 20);
    EXPECT_EQ(trace, (std::vector<std::string>{"update_thread 1 65536", "update_thread 1 262144"}));
    EXPECT_TRUE(sim::threads()[0].waiting) << "asleep again";
}

TEST_F(SchedulerTest, PowerEventWithoutCallbacksDoesNothing) {
    sim::power_event(0x10000);
    start("update_thread", sleep_with_callbacks, 17);
    sim::run_for(1000);
    EXPECT_TRUE(trace.empty());
}

TEST_F(SchedulerTest, CreationFailsForANamedThread) {
    sim::fail_thread_creation("ctrl_thread");
    EXPECT_LT(sceKernelCreateThread("ctrl_thread", note_name, 32, 1024, 0, nullptr), 0);
    EXPECT_GT(sceKernelCreateThread("main_thread", note_name, 32, 1024, 0, nullptr), 0);
    sim::reset(config_);
    EXPECT_GT(sceKernelCreateThread("ctrl_thread", note_name, 32, 1024, 0, nullptr), 0);
}

TEST_F(SchedulerTest, CreationRefusesBadParameters) {
    EXPECT_LT(sceKernelCreateThread("t", nullptr, 32, 1024, 0, nullptr), 0);
    EXPECT_LT(sceKernelCreateThread(nullptr, note_name, 32, 1024, 0, nullptr), 0);
    EXPECT_LT(sceKernelCreateThread("t", note_name, 0, 1024, 0, nullptr), 0);
    EXPECT_LT(sceKernelCreateThread("t", note_name, 127, 1024, 0, nullptr), 0);
    EXPECT_LT(sceKernelCreateThread("t", note_name, 32, 16, 0, nullptr), 0);
}

int argument_copy(SceSize length, void* argp) {
    note(std::string(static_cast<const char*>(argp), length));
    return 0;
}

TEST_F(SchedulerTest, StartArgumentsAreCopied) {
    char path[] = "ms0:/plugins/dayplate.prx";
    SceUID id = sceKernelCreateThread("t", argument_copy, 32, 1024, 0, nullptr);
    sceKernelStartThread(id, sizeof path, path);
    path[0] = 'X';
    sim::run_for(0);
    EXPECT_EQ(trace, (std::vector<std::string>{std::string("ms0:/plugins/dayplate.prx", 26)}));
}

int module_entry(SceSize, void*) {
    note("entry");
    start("early", note_name, 16);
    note("entry done");
    return 0;
}

TEST_F(SchedulerTest, StartModuleRunsTheEntryAtTimeZero) {
    sim::start_module(module_entry, 0, nullptr);
    EXPECT_EQ(trace, (std::vector<std::string>{"entry", "early", "entry done"}));
    EXPECT_EQ(sim::virtual_time_us(), 0u);
}

int read_file(SceSize, void*) {
    SceUID fd = sceIoOpen("ms0:/big.bin", 1, 0777);
    static char buffer[8000];
    int got = sceIoRead(fd, buffer, sizeof buffer);
    note("read " + std::to_string(got) + " at " + std::to_string(sim::virtual_time_us()));
    sceIoClose(fd);
    return 0;
}

int note_time(SceSize, void*) {
    note(sim::current_thread_name() + " at " + std::to_string(sim::virtual_time_us()));
    return 0;
}

TEST_F(SchedulerTest, FileReadsTakeTimeAndLetOthersRun) {
    write_stick_file("big.bin", std::string(8000, 'x'));
    start("reader", read_file, 10);
    start("other", note_time, 20);
    sim::run_for(20000);
    // The open takes 10,087 us, the read 106 us: the console's figures.
    EXPECT_EQ(trace, (std::vector<std::string>{"other at 0", "read 8000 at 10193"}));
}

// Threads that never end, in every kind of wait, so that reset has to unwind them.
int loop_in_vblanks(SceSize, void*) {
    for (;;)
        sceDisplayWaitVblankStart();
}

int loop_in_delays(SceSize, void*) {
    for (;;)
        sceKernelDelayThread(5000);
}

int loop_reading(SceSize, void*) {
    char buffer[16];
    for (;;) {
        SceUID fd = sceIoOpen("ms0:/big.bin", 1, 0777);
        sceIoRead(fd, buffer, sizeof buffer);
        sceIoClose(fd);
    }
}

struct Guard {
    ~Guard() { note("unwound"); }
};

int guarded_sleep(SceSize, void*) {
    Guard guard;
    sleep_with_callbacks(0, nullptr);
    return 0;
}

} // namespace

int plugin_style_loop(SceSize, void*);

namespace {

int guarded_plugin_loop(SceSize args, void* argp) {
    Guard guard;
    return plugin_style_loop(args, argp);
}

TEST_F(SchedulerTest, ResetEndsEveryThreadWhereverItWaits) {
    write_stick_file("big.bin", "data");
    start("vblanks", loop_in_vblanks, 16);
    SceUID suspended = start("delays", loop_in_delays, 32);
    start("reads", loop_reading, 40);
    start("sleeper", guarded_sleep, 17);
    start("plugin code", guarded_plugin_loop, 32);
    sceKernelCreateThread("never started", note_name, 20, 1024, 0, nullptr);
    sim::run_for(100000);
    sceKernelSuspendThread(suspended);
    sim::run_for(100000);
    sim::reset(config_);
    EXPECT_TRUE(sim::threads().empty());
    EXPECT_EQ(trace, (std::vector<std::string>{"unwound", "unwound"}));
    EXPECT_EQ(sim::open_file_count(), 0);
    // The fresh console runs threads again.
    start("after", note_name, 20);
    sim::run_for(0);
    EXPECT_EQ(trace.back(), "after");
}

// A small day: the plugin's thread layout with a power cycle and pad-like delays.
std::vector<std::string> run_scenario(const sim::Config& config) {
    sim::reset(config);
    std::vector<std::string> events;
    sim::set_observer([&events](std::uint64_t t) {
        events.push_back(std::to_string(t) + " " + sim::current_thread_name());
    });
    worker_ticks = 0;
    start("update_thread", sleep_with_callbacks, 17);
    worker_id = start("main_thread", tick_forever, 32);
    start("draw_thread", loop_in_vblanks, 16);
    start("ctrl_thread", loop_in_delays, 32);
    start("reads", loop_reading, 40);
    sim::at(200000, [] { sim::power_event(0x10000); });
    sim::at(400000, [] { sim::power_event(0x40000); });
    sim::run_for(2000000);
    sim::set_observer(nullptr);
    return events;
}

TEST_F(SchedulerTest, SameScenarioGivesTheSameTrace) {
    write_stick_file("big.bin", std::string(3000, 'x'));
    std::vector<std::string> first = run_scenario(config_);
    std::vector<std::string> second = run_scenario(config_);
    EXPECT_GT(first.size(), 1000u);
    EXPECT_EQ(first, second);
}

TEST_F(SchedulerTest, RealTimeModeKeepsVirtualTimeBehindTheWallClock) {
    config_.real_time = true;
    auto begin = std::chrono::steady_clock::now(); // the wall clock's origin is the reset
    sim::reset(config_);
    start("vblank", sixty_vblanks, 16);
    sim::run_for(50000);
    auto waited = std::chrono::steady_clock::now() - begin;
    EXPECT_GE(waited, std::chrono::microseconds(50000));
    EXPECT_EQ(times.size(), 2u) << "vblanks at 16683 and 33366 us";
}

using SchedulerDeathTest = SchedulerTest;

TEST_F(SchedulerDeathTest, ProcessExitEndsLiveThreadsCleanly) {
    EXPECT_EXIT(
        {
            write_stick_file("big.bin", "data");
            start("vblanks", loop_in_vblanks, 16);
            start("sleeper", guarded_sleep, 17);
            start("reads", loop_reading, 40);
            sim::run_for(50000);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(SchedulerDeathTest, BlockingOnAHostThreadAborts) {
    EXPECT_DEATH(sceKernelDelayThread(10), "simulated thread");
    EXPECT_DEATH(sceDisplayWaitVblankStart(), "simulated thread");
    EXPECT_DEATH(sceKernelSleepThreadCB(), "simulated thread");
}

} // namespace
