// Injected failures at the Nth call of a service: exactly that call, or every call from it on,
// counted per service; each service fails the way the console reports that failure.
#include <string>

#include "platform/io.h"
#include "platform/sysmem.h"
#include "platform/thread_manager.h"
#include "tests/platform/sim_fixture.h"

namespace {

constexpr int read_only = 1;

int idle_thread(SceSize, void*) {
    return 0;
}

class FaultPlanTest : public SimTest {
  protected:
    void SetUp() override {
        SimTest::SetUp();
        write_stick_file("f.txt", "0123456789");
    }
    SceUID open() { return sceIoOpen("ms0:/f.txt", read_only, 0777); }
    SceUID allocate() { return sceKernelAllocPartitionMemory(2, "mem", 0, 16, nullptr); }
};

// Which of five calls of the service succeed, for each plan.
struct PlanCase {
    std::uint64_t nth;
    bool onwards;
    std::string outcomes; // '+' succeeded, '-' failed
};

class NthCall : public FaultPlanTest, public testing::WithParamInterface<PlanCase> {};

TEST_P(NthCall, FailsExactlyThePlannedCallsOfEachService) {
    const PlanCase& plan = GetParam();
    for (sim::Service service : {sim::Service::open, sim::Service::allocation}) {
        sim::reset(config_);
        sim::fail_call(service, plan.nth, plan.onwards);
        std::string outcomes;
        for (int i = 0; i < 5; ++i) {
            const SceUID id = service == sim::Service::open ? open() : allocate();
            outcomes += id >= 0 ? '+' : '-';
        }
        EXPECT_EQ(outcomes, plan.outcomes) << static_cast<int>(service);
        EXPECT_EQ(sim::calls_made(service), 5u);
    }
}

INSTANTIATE_TEST_SUITE_P(Plans, NthCall,
                         testing::Values(PlanCase{0, false, "+++++"}, PlanCase{1, false, "-++++"},
                                         PlanCase{3, false, "++-++"}, PlanCase{3, true, "++---"},
                                         PlanCase{9, true, "+++++"}));

TEST_F(FaultPlanTest, ServicesAreCountedApart) {
    sim::fail_call(sim::Service::seek, 2);
    const SceUID fd = open();
    ASSERT_GE(allocate(), 0);
    EXPECT_EQ(sceIoLseek(fd, 0, 2), 10);
    EXPECT_LT(sceIoLseek(fd, 0, 0), 0);
    EXPECT_EQ(sceIoLseek(fd, 0, 0), 0);
    EXPECT_EQ(sim::calls_made(sim::Service::open), 1u);
    EXPECT_EQ(sim::calls_made(sim::Service::seek), 3u);
    EXPECT_EQ(sim::calls_made(sim::Service::allocation), 1u);
    sceIoClose(fd);
}

TEST_F(FaultPlanTest, ReadsFailAsAnErrorWithNothingOrShort) {
    struct {
        sim::ReadFailure how;
        int result;
    } cases[] = {{sim::ReadFailure::error, -1},
                 {sim::ReadFailure::nothing, 0},
                 {sim::ReadFailure::short_read, 5}};
    for (const auto& c : cases) {
        sim::reset(config_);
        sim::fail_call(sim::Service::read, 1, false, c.how);
        const SceUID fd = open();
        char text[10] = {};
        const int got = sceIoRead(fd, text, sizeof text);
        EXPECT_EQ(got < 0 ? -1 : got, c.result);
        if (c.how == sim::ReadFailure::short_read) {
            EXPECT_EQ(std::string(text, 5), "01234");
        }
        EXPECT_EQ(sceIoRead(fd, text, sizeof text), 10 - (c.result > 0 ? c.result : 0))
            << "the next read is whole again";
        sceIoClose(fd);
    }
}

TEST_F(FaultPlanTest, BlockAddressAndThreadsFail) {
    sim::fail_call(sim::Service::block_address, 1);
    const SceUID block = allocate();
    EXPECT_EQ(sceKernelGetBlockHeadAddr(block), nullptr);
    EXPECT_NE(sceKernelGetBlockHeadAddr(block), nullptr);

    sim::fail_call(sim::Service::thread_create, 1);
    EXPECT_LT(sceKernelCreateThread("a", idle_thread, 32, 1024, 0, nullptr), 0);
    const SceUID thread = sceKernelCreateThread("b", idle_thread, 32, 1024, 0, nullptr);
    ASSERT_GE(thread, 0);
    sim::fail_call(sim::Service::thread_start, 1);
    EXPECT_LT(sceKernelStartThread(thread, 0, nullptr), 0);
    EXPECT_FALSE(sim::threads().back().started);
    EXPECT_EQ(sceKernelStartThread(thread, 0, nullptr), 0);

    sim::lift_call_faults();
    EXPECT_EQ(sim::calls_made(sim::Service::thread_create), 2u) << "counting goes on";
}

} // namespace
