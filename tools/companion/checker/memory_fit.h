// The plugin's use of the user partition replayed for one date: the settings buffer at start-up,
// then the monthly file's buffer with a node for each message behind the first, the buffer
// returned, then the countdown file's buffer and its nodes. Blocks are placed first fit in the
// simulated console's units at the console's sizes, as the simulated partition charges them on
// any build, so the checker, the simulator and the console agree on what fits.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/host/sim_console.h"
#include "runtime/limits.h"
#include "tools/companion/checker/stick_model.h"

namespace checker {

// A message node on the console: its text and a 32-bit next pointer.
inline constexpr std::uint32_t console_node_bytes = message_text_bytes + 4;
// block_alloc's header on the console: the block id in one word.
inline constexpr std::uint32_t console_header_bytes = 4;

struct MemoryLayout {
    std::uint32_t free_bytes = sim::home_menu_free_user_bytes; // the partition's free memory
    std::uint32_t unit = sim::partition_block_unit;            // placement unit of a block
    std::uint32_t header_bytes = console_header_bytes;         // in front of a "mem" block
    std::uint32_t node_bytes = console_node_bytes;             // one MessageNode
};

// Bytes of the partition that one block of the size takes.
std::uint64_t block_span(std::uint64_t size, const MemoryLayout& layout);

bool settings_fit(const StickModel& model, const MemoryLayout& layout);

struct DayInMemory {
    bool month_read = true;     // its buffer was granted (or there is no monthly file)
    bool countdown_read = true; // likewise for the countdown file
    std::vector<SourcedMessage> list;
    // Appended, but no node could be had: the first such message, and how many there were.
    std::optional<SourcedMessage> first_without_node;
    std::size_t without_node = 0;
};

DayInMemory day_in_memory(const StickModel& model, const Date& date, const MemoryLayout& layout);
DayInMemory day_in_memory(const StickModel& model, const CountdownIndex& index, const Date& date,
                          const MemoryLayout& layout);

// Whether any date can run short: the largest monthly day, every countdown message and both
// buffers fit side by side.
bool always_fits(const StickModel& model, const MemoryLayout& layout);

} // namespace checker
