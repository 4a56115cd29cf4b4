// The plugin's blocks as the console lays them out, on its 32-bit ABI: what the simulated
// partition charges, so that a PC build runs short of memory exactly where the console does.
// On the PC the plugin's message node holds a 64-bit pointer and block_alloc's header is as wide
// as the node's alignment; on the console both are one 32-bit word.
#pragma once

#include <cstdint>
#include <cstring>

#include "runtime/overlay_state.h"

namespace sim::detail {

inline constexpr std::uint32_t console_node_bytes = message_text_bytes + 4;
inline constexpr std::uint32_t console_header_bytes = 4;
inline constexpr std::uint32_t host_node_bytes = sizeof(MessageNode);
inline constexpr std::uint32_t host_header_bytes = alignof(MessageNode);

// The bytes the console's block of a request takes: "mem" blocks are block_alloc's, a header in
// front of a file's buffer (taken while the file is open, before it is read) or of a message
// node (taken with no file open, since the loaders close a file before they parse it).
inline std::uint32_t console_block_bytes(const char* name, std::uint32_t size, bool file_open) {
    if (host_header_bytes == console_header_bytes && host_node_bytes == console_node_bytes) {
        return size; // built for the console's data model
    }
    if (std::strcmp(name, "mem") != 0 || size < host_header_bytes) {
        return size;
    }
    if (!file_open && size == host_node_bytes + host_header_bytes) {
        return console_node_bytes + console_header_bytes;
    }
    return size - host_header_bytes + console_header_bytes;
}

} // namespace sim::detail
