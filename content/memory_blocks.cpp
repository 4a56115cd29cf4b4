// Named "mem" blocks of the user partition, each with its block id hidden in a header in front of
// the caller's area.
#include "content/memory_blocks.h"

#include <cstring>

#include "platform/sysmem.h"
#include "runtime/overlay_state.h"

namespace {

constexpr SceUID user_partition = 2;
constexpr int lowest_free_address = 0;

// The header holds the block id in its first 4 bytes. It is as wide as a message node's alignment
// so that a node placed behind it is aligned: one 32-bit word on the console, where pointers are
// 32 bits, and 8 bytes on a 64-bit host.
constexpr std::uint32_t header_bytes = alignof(MessageNode);
static_assert(header_bytes >= sizeof(SceUID));
static_assert(sizeof(void*) != 4 || header_bytes == 4, "the console's header is one word");

} // namespace

void* block_alloc(std::uint32_t size) {
    if (size > 0xFFFFFFFFu - header_bytes) {
        return nullptr;
    }
    SceUID id = sceKernelAllocPartitionMemory(user_partition, "mem", lowest_free_address,
                                              size + header_bytes, nullptr);
    if (id < 0) {
        return nullptr;
    }
    auto* head = static_cast<unsigned char*>(sceKernelGetBlockHeadAddr(id));
    if (head == nullptr) {
        sceKernelFreePartitionMemory(id);
        return nullptr;
    }
    std::memcpy(head, &id, sizeof id);
    return head + header_bytes;
}

void block_free(void* address) {
    SceUID id;
    std::memcpy(&id, static_cast<unsigned char*>(address) - header_bytes, sizeof id);
    sceKernelFreePartitionMemory(id);
}
