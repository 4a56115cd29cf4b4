// First-fit placement of the plugin's blocks, as the simulated console's partition places them.
#include "tools/companion/checker/memory_fit.h"

#include <algorithm>
#include <optional>

#include "runtime/overlay_state.h"

namespace checker {

static_assert(sizeof(void*) != 4 || sizeof(MessageNode) == console_node_bytes,
              "a console node is its text and a 32-bit pointer");

namespace {

// The partition as offsets and spans of the live blocks, in address order.
class Partition {
  public:
    explicit Partition(const MemoryLayout& layout) : layout_(layout) {}

    std::optional<std::uint64_t> take(std::uint64_t size) {
        const std::uint64_t span = block_span(size, layout_);
        std::uint64_t hole_start = 0;
        for (std::size_t i = 0; i <= blocks_.size(); ++i) {
            const std::uint64_t hole_end =
                i < blocks_.size() ? blocks_[i].first : std::uint64_t{layout_.free_bytes};
            if (hole_end >= hole_start && hole_end - hole_start >= span) {
                blocks_.insert(blocks_.begin() + static_cast<std::ptrdiff_t>(i),
                               {hole_start, span});
                return hole_start;
            }
            if (i < blocks_.size()) {
                hole_start = blocks_[i].first + blocks_[i].second;
            }
        }
        return std::nullopt;
    }

    void give_back(std::uint64_t offset) {
        blocks_.erase(std::find_if(blocks_.begin(), blocks_.end(),
                                   [offset](const auto& b) { return b.first == offset; }));
    }

  private:
    const MemoryLayout& layout_;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> blocks_;
};

} // namespace

std::uint64_t block_span(std::uint64_t size, const MemoryLayout& layout) {
    return (size + layout.unit - 1) / layout.unit * layout.unit;
}

bool settings_fit(const StickModel& model, const MemoryLayout& layout) {
    return block_span(model.settings_bytes, layout) <= layout.free_bytes;
}

DayInMemory day_in_memory(const StickModel& model, const Date& date, const MemoryLayout& layout) {
    return day_in_memory(model, index_countdown(model.countdown), date, layout);
}

DayInMemory day_in_memory(const StickModel& model, const CountdownIndex& index, const Date& date,
                          const MemoryLayout& layout) {
    DayInMemory day;
    Partition partition(layout);
    const MonthFileModel& month = model.months[static_cast<std::size_t>(date.month)];
    const std::size_t appended[2] = {month_appended_count(model, date),
                                     countdown_appended_count(model, index, date)};
    auto load = [&](std::uint32_t file_bytes, bool countdown, bool& read) {
        if (file_bytes == 0) {
            return; // no file, or an empty one: nothing is taken
        }
        const std::optional<std::uint64_t> buffer =
            partition.take(std::uint64_t{file_bytes} + layout.header_bytes);
        read = buffer.has_value();
        if (!read) {
            return;
        }
        std::size_t seen = 0; // of this file's messages
        each_appended(model, index, date, [&](const SourcedMessage& m, bool) {
            ++seen;
            if (day.list.empty()) {
                if (!m.text.empty()) {
                    day.list.push_back(m); // the head node lives in the state record
                }
                return true;
            }
            if (day.list.size() == static_cast<std::size_t>(max_messages)) {
                return false;
            }
            if (!partition.take(std::uint64_t{layout.node_bytes} + layout.header_bytes)) {
                // Nothing is returned while a file loads, so every later message of it goes
                // without a node too.
                if (!day.first_without_node) {
                    day.first_without_node = m;
                }
                day.without_node += appended[countdown ? 1 : 0] - seen + 1;
                return false;
            }
            day.list.push_back(m);
            return true;
        }, countdown ? AppendedFrom::countdown_file : AppendedFrom::month_file);
        partition.give_back(*buffer);
    };
    load(month.present ? month.file_bytes : 0, false, day.month_read);
    load(model.countdown.present ? model.countdown.file_bytes : 0, true, day.countdown_read);
    return day;
}

bool always_fits(const StickModel& model, const MemoryLayout& layout) {
    std::uint64_t largest_month = 0;
    for (const MonthFileModel& month : model.months) {
        if (month.present) {
            largest_month = std::max(largest_month, block_span(std::uint64_t{month.file_bytes} +
                                                                   layout.header_bytes,
                                                               layout));
        }
    }
    const std::uint64_t countdown =
        model.countdown.present
            ? block_span(std::uint64_t{model.countdown.file_bytes} + layout.header_bytes, layout)
            : 0;
    const std::uint64_t nodes =
        static_cast<std::uint64_t>(max_messages - 1) *
        block_span(std::uint64_t{layout.node_bytes} + layout.header_bytes, layout);
    return largest_month + countdown + nodes <= layout.free_bytes;
}

} // namespace checker
