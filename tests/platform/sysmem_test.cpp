// The user memory partition: named blocks, refusals and the accounting tests read.
#include <cstdint>
#include <cstring>

#include "platform/sysmem.h"
#include "tests/platform/sim_fixture.h"

namespace {

constexpr SceUID user_partition = 2;

class PartitionTest : public SimTest {
  protected:
    void configure(sim::Config& config) override { config.partition_bytes = 4096; }
};

TEST_F(PartitionTest, BlocksAreUsableAlignedAndAccounted) {
    SceUID a = sceKernelAllocPartitionMemory(user_partition, "mem", 0, 100, nullptr);
    SceUID b = sceKernelAllocPartitionMemory(user_partition, "buf_mem", 0, 300, nullptr);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    auto* pa = static_cast<unsigned char*>(sceKernelGetBlockHeadAddr(a));
    auto* pb = static_cast<unsigned char*>(sceKernelGetBlockHeadAddr(b));
    ASSERT_NE(pa, nullptr);
    ASSERT_NE(pb, nullptr);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(pa) % 16, 0u);
    std::memset(pa, 0xaa, 100);
    std::memset(pb, 0xbb, 300);
    EXPECT_EQ(pa[99], 0xaa);

    auto live = sim::live_blocks();
    ASSERT_EQ(live.size(), 2u);
    EXPECT_EQ(live[0].name, "mem");
    EXPECT_EQ(live[0].size, 100u);
    EXPECT_EQ(live[1].name, "buf_mem");
    EXPECT_EQ(sim::bytes_in_use(), 400u);

    EXPECT_EQ(sceKernelFreePartitionMemory(a), 0);
    EXPECT_EQ(sim::bytes_in_use(), 300u);
    EXPECT_EQ(sim::peak_bytes_in_use(), 400u);
    EXPECT_EQ(sceKernelFreePartitionMemory(b), 0);
    EXPECT_TRUE(sim::live_blocks().empty());
}

TEST_F(PartitionTest, FirstFitReusesTheLowestHole) {
    SceUID a = sceKernelAllocPartitionMemory(user_partition, "a", 0, 1000, nullptr);
    SceUID b = sceKernelAllocPartitionMemory(user_partition, "b", 0, 1000, nullptr);
    SceUID c = sceKernelAllocPartitionMemory(user_partition, "c", 0, 1000, nullptr);
    ASSERT_GT(c, 0);
    ASSERT_EQ(sceKernelFreePartitionMemory(a), 0);
    // Neither the hole left by a (1008 bytes) nor the top (1072 bytes) holds 1100 bytes.
    EXPECT_LT(sceKernelAllocPartitionMemory(user_partition, "big", 0, 1100, nullptr), 0);
    SceUID d = sceKernelAllocPartitionMemory(user_partition, "d", 0, 900, nullptr);
    ASSERT_GT(d, 0);
    EXPECT_EQ(sim::live_blocks().front().name, "d"); // listed by address
    (void)b;
}

TEST_F(PartitionTest, RefusesWhatDoesNotFitOrIsMalformed) {
    struct Case {
        const char* why;
        SceUID partition;
        const char* name;
        int type;
        SceSize size;
    };
    const Case cases[] = {
        // "mem" blocks are the plugin's, charged at the console's header size: another name
        // is charged exactly what it asks for.
        {"larger than the partition", user_partition, "blk", 0, 4097},
        {"kernel partition", 1, "mem", 0, 16},
        {"no name", user_partition, nullptr, 0, 16},
        {"fixed-address type", user_partition, "mem", 2, 16},
        {"empty block", user_partition, "mem", 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_LT(sceKernelAllocPartitionMemory(c.partition, c.name, c.type, c.size, nullptr), 0)
            << c.why;
    EXPECT_GT(sceKernelAllocPartitionMemory(user_partition, "blk", 0, 4096, nullptr), 0)
        << "exactly the capacity";
    EXPECT_TRUE(sim::live_blocks().size() == 1);
}

TEST_F(PartitionTest, UnknownIdsAreRefused) {
    SceUID a = sceKernelAllocPartitionMemory(user_partition, "mem", 0, 64, nullptr);
    ASSERT_EQ(sceKernelFreePartitionMemory(a), 0);
    EXPECT_LT(sceKernelFreePartitionMemory(a), 0) << "freed twice";
    EXPECT_LT(sceKernelFreePartitionMemory(0), 0);
    EXPECT_LT(sceKernelFreePartitionMemory(-5), 0);
    EXPECT_EQ(sceKernelGetBlockHeadAddr(a), nullptr);
}

TEST_F(PartitionTest, RefuseAfterGrantsExactlyN) {
    sim::refuse_allocations_after(2);
    EXPECT_GT(sceKernelAllocPartitionMemory(user_partition, "mem", 0, 16, nullptr), 0);
    EXPECT_GT(sceKernelAllocPartitionMemory(user_partition, "mem", 0, 16, nullptr), 0);
    EXPECT_LT(sceKernelAllocPartitionMemory(user_partition, "mem", 0, 16, nullptr), 0);
    EXPECT_EQ(sim::live_blocks().size(), 2u);
    sim::refuse_allocations_after(-1);
    EXPECT_GT(sceKernelAllocPartitionMemory(user_partition, "mem", 0, 16, nullptr), 0);
}

TEST_F(PartitionTest, ResetReturnsEveryBlock) {
    ASSERT_GT(sceKernelAllocPartitionMemory(user_partition, "mem", 0, 64, nullptr), 0);
    sim::refuse_allocations_after(0);
    sim::reset(config_);
    EXPECT_TRUE(sim::live_blocks().empty());
    EXPECT_EQ(sim::bytes_in_use(), 0u);
    EXPECT_EQ(sim::peak_bytes_in_use(), 0u);
    EXPECT_GT(sceKernelAllocPartitionMemory(user_partition, "mem", 0, 64, nullptr), 0);
}

} // namespace
