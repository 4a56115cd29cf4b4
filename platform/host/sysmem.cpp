// The user memory partition: named blocks placed first fit in a fixed address range, each taking
// the span the console's block of the plugin's request takes (console_abi.h).
// Every block is its own host allocation of exactly the requested size, so a write past a block
// is caught by the address sanitizer instead of landing in its neighbour.
#include "platform/sysmem.h"

#include <algorithm>
#include <new>

#include "platform/host/console_abi.h"
#include "platform/host/console_state.h"

namespace sim::detail {
namespace {

constexpr SceUID user_partition = 2;
constexpr int type_lowest_address = 0;
constexpr int type_highest_address = 1;
constexpr std::uint64_t placement_granule = sim::partition_block_unit;
// Block ids stand apart from thread and file ids, so a mixed-up id is refused.
constexpr SceUID first_block_id = 0x03000001;
constexpr std::size_t max_block_name = 31;

std::uint64_t rounded_span(SceSize size) {
    return (std::uint64_t{size} + placement_granule - 1) / placement_granule * placement_granule;
}

void release(Block& block) {
    ::operator delete (block.host, std::align_val_t{placement_granule});
}

// Offset of the first hole that fits, scanning from the low or the high end; -1 if none.
std::int64_t find_hole(const std::vector<Block>& blocks, std::uint64_t capacity, std::uint64_t span,
                       bool from_top) {
    std::int64_t found = -1;
    std::uint64_t hole_start = 0;
    for (std::size_t i = 0; i <= blocks.size(); ++i) {
        std::uint64_t hole_end = i < blocks.size() ? blocks[i].offset : capacity;
        if (hole_end - hole_start >= span) {
            if (!from_top)
                return static_cast<std::int64_t>(hole_start);
            found = static_cast<std::int64_t>(hole_end - span);
        }
        if (i < blocks.size())
            hole_start = blocks[i].offset + blocks[i].span;
    }
    return found;
}

Block* find_block(SceUID id) {
    auto& blocks = console().blocks;
    auto it =
        std::find_if(blocks.begin(), blocks.end(), [id](const Block& b) { return b.id == id; });
    return it == blocks.end() ? nullptr : &*it;
}

} // namespace

void reset_memory() {
    Console& c = console();
    for (Block& block : c.blocks)
        release(block);
    c.blocks.clear();
    c.next_block_id = first_block_id;
    c.bytes_in_use = 0;
    c.peak_bytes = 0;
    c.allocations_left = -1;
}

} // namespace sim::detail

using namespace sim::detail;

extern "C" SceUID sceKernelAllocPartitionMemory(SceUID partition, const char* name, int type,
                                                SceSize size, void* address) {
    (void)address; // only the fixed-address type reads it, and that type is not offered
    Console& c = console();
    if (call_fails(Service::allocation))
        return error(error_no_memory);
    if (partition != user_partition)
        return error(error_illegal_partition);
    if (name == nullptr || name[0] == '\0' || std::char_traits<char>::length(name) > max_block_name)
        return error(error_illegal_argument);
    if (type != type_lowest_address && type != type_highest_address)
        return error(error_illegal_memory_type);
    if (size == 0)
        return error(error_illegal_memory_size);
    if (c.allocations_left == 0)
        return error(error_no_memory);
    // Placed as the console places it: at the console's sizes of the plugin's node and header.
    std::uint64_t span = rounded_span(console_block_bytes(name, size, !c.files.empty()));
    std::int64_t offset =
        find_hole(c.blocks, c.config.partition_bytes, span, type == type_highest_address);
    if (offset < 0)
        return error(error_no_memory);
    if (c.allocations_left > 0)
        --c.allocations_left;

    Block block{
        c.next_block_id++,
        name,
        size,
        static_cast<std::uint64_t>(offset),
        span,
        static_cast<unsigned char*>(::operator new (size, std::align_val_t{placement_granule}))};
    auto at = std::find_if(c.blocks.begin(), c.blocks.end(),
                           [&](const Block& b) { return b.offset > block.offset; });
    c.blocks.insert(at, block);
    c.bytes_in_use += size;
    c.peak_bytes = std::max(c.peak_bytes, c.bytes_in_use);
    return block.id;
}

extern "C" void* sceKernelGetBlockHeadAddr(SceUID block_id) {
    if (call_fails(Service::block_address))
        return nullptr;
    Block* block = find_block(block_id);
    return block ? block->host : nullptr;
}

extern "C" int sceKernelFreePartitionMemory(SceUID block_id) {
    Console& c = console();
    Block* block = find_block(block_id);
    if (block == nullptr)
        return error(error_unknown_uid);
    c.bytes_in_use -= block->size;
    release(*block);
    c.blocks.erase(c.blocks.begin() + (block - c.blocks.data()));
    return 0;
}

namespace sim {

std::vector<BlockInfo> live_blocks() {
    std::vector<BlockInfo> result;
    for (const detail::Block& block : detail::console().blocks)
        result.push_back({block.name, block.size});
    return result;
}

std::uint64_t bytes_in_use() {
    return detail::console().bytes_in_use;
}
std::uint64_t peak_bytes_in_use() {
    return detail::console().peak_bytes;
}
void refuse_allocations_after(int n) {
    detail::console().allocations_left = n < 0 ? -1 : n;
}

} // namespace sim
