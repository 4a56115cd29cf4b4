// The plugin's records on the console's data model. These sizes are what the console's
// memory budget assumes; the MIPS Linux build (32-bit pointers, little-endian) checks them,
// a 64-bit host only checks the parts that do not depend on the pointer width.
#include <cstddef>
#include <cstdint>

#include <gtest/gtest.h>

#include "content/memory_blocks.h"
#include "platform/host/sim_console.h"
#include "runtime/overlay_state.h"

namespace {

constexpr bool console_data_model = sizeof(void*) == 4 && sizeof(long) == 4;

// 84 bytes of text and a 4-byte pointer, with no padding between them.
static_assert(!console_data_model || sizeof(MessageNode) == 88);
static_assert(!console_data_model || offsetof(MessageNode, next) == message_text_bytes);
static_assert(sizeof(MessageNode) == message_text_bytes + sizeof(MessageNode*) +
                                         (console_data_model ? 0 : 4)); // 64-bit alignment

TEST(DataModel, IsTheConsolesOnTheCrossBuild) {
    if (!console_data_model)
        GTEST_SKIP() << "64-bit host: the layout asserts hold only for 32-bit pointers";
    const std::uint32_t word = 0x11223344;
    EXPECT_EQ(*reinterpret_cast<const std::uint8_t*>(&word), 0x44) << "little-endian";
    EXPECT_EQ(sizeof(MessageNode), 88u);
}

// A block costs the caller's bytes plus one word for the hidden block id, and the area starts
// right behind that word.
TEST(DataModel, BlockHeaderIsOneWord) {
    if (!console_data_model)
        GTEST_SKIP() << "64-bit host: the header is as wide as a pointer's alignment there";
    sim::reset(sim::Config{});
    const std::uint32_t request = sizeof(MessageNode);
    void* area = block_alloc(request);
    ASSERT_NE(area, nullptr);
    ASSERT_EQ(sim::live_blocks().size(), 1u);
    EXPECT_EQ(sim::live_blocks()[0].name, "mem");
    EXPECT_EQ(sim::live_blocks()[0].size, request + 4);
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(area) % alignof(MessageNode), 0u);
    block_free(area);
    EXPECT_TRUE(sim::live_blocks().empty());
}

// However wide the build's pointers, the simulated partition places the plugin's blocks at the
// console's sizes: a message node with its header takes 92 bytes, 96 in whole units, so a
// partition of ten such units holds ten nodes, on the PC as on the cross build.
TEST(DataModel, PartitionChargesTheConsolesBlockSizes) {
    sim::Config config;
    config.partition_bytes = 10 * 96;
    sim::reset(config);
    void* nodes[11] = {};
    int granted = 0;
    for (void*& node : nodes) {
        node = block_alloc(sizeof(MessageNode));
        granted += node != nullptr;
    }
    EXPECT_EQ(granted, 10);
    for (void* node : nodes) {
        if (node != nullptr)
            block_free(node);
    }
    EXPECT_TRUE(sim::live_blocks().empty());
}

} // namespace
