// The message list is handed from main_thread to draw_thread once start-up loading is over: a
// mode chord pressed while main_thread still loads must not let draw_thread draw or reload,
// and the draw only ever asks for a message within the count. Every call of message_at is
// seen through the linker's wrap of the symbol.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/message_list.h"
#include "runtime/overlay_state.h"
#include "tests/runtime/console_fixture.h"

namespace {

struct MessageAsked {
    int n;
    int count; // message_count when it was asked
};
std::vector<MessageAsked> asked;

} // namespace

extern "C" MessageNode* __real__Z10message_atP11MessageNodei(MessageNode* head, int n);
extern "C" MessageNode* __wrap__Z10message_atP11MessageNodei(MessageNode* head, int n) {
    asked.push_back({n, overlay.message_count.load(relaxed)});
    return __real__Z10message_atP11MessageNodei(head, n);
}

namespace {

constexpr int day_messages = 150;

// A month file large enough that reading it takes tens of milliseconds of virtual time.
std::string long_month_file() {
    std::string text = "[22]\n";
    for (int i = 1; i <= day_messages; ++i)
        text += "*message " + std::to_string(i) + "\n";
    text += "\n";
    for (int i = 0; i < 4000; ++i)
        text += "filler line that no day tag owns, there to make the read take time\n";
    return text;
}

class SharedList : public ConsoleTest {
  protected:
    SharedList() {
        // The long file is about the read's time, not memory: a partition with room for it.
        config.partition_bytes = 24u << 20;
        stick.write_data("msg12.txt", long_month_file());
        stick.write_data("msg_cd.txt", "[12/24]Eve\n[12/25]Xmas\n");
        asked.clear();
    }

    int mem_blocks() {
        int n = 0;
        for (const auto& b : sim::live_blocks())
            n += b.name == "mem" ? 1 : 0;
        return n;
    }

    void expect_consistent_list(int expected_count) {
        EXPECT_EQ(overlay.message_count.load(relaxed), expected_count);
        EXPECT_EQ(count_messages(&overlay.messages), expected_count);
        EXPECT_EQ(mem_blocks(), expected_count - 1); // one block a node behind the head
        for (const MessageAsked& a : asked) {
            ASSERT_GE(a.n, 1);
            ASSERT_LE(a.n, a.count);
        }
    }
};

TEST_F(SharedList, AModeChordDuringStartUpLoadingWaitsForTheHandOver) {
    boot();
    start_trace();
    sim::at(2990 * ms, [] { sim::set_pad(pad_cross | pad_r); });
    sim::at(3100 * ms, [] { sim::set_pad(0); });

    run_until(3010 * ms); // the chord has acted; main_thread is still reading the month file
    EXPECT_EQ(overlay.display_mode.load(relaxed), MODE_CYCLE);
    EXPECT_EQ(overlay.message_count.load(relaxed), 0);
    EXPECT_TRUE(untouched(0, 0, sim::visible_width, sim::screen_lines));
    EXPECT_TRUE(asked.empty());

    run_until(4 * seconds);
    const auto modes = trace_of("mode");
    const auto counts = trace_of("count");
    const auto reloads = trace_of("reload");
    ASSERT_FALSE(modes.empty());
    ASSERT_EQ(counts.size(), 1u);
    ASSERT_EQ(reloads.size(), 1u);
    EXPECT_LT(modes[0].at_us, counts[0].at_us);   // the chord came while loading
    EXPECT_GT(reloads[0].at_us, counts[0].at_us); // the first reload only after the hand-over
    EXPECT_EQ(counts[0].event, "count 152");
    EXPECT_EQ(reloads[0].event, "reload 2026-12-22 count 152");
    EXPECT_FALSE(asked.empty());
    expect_consistent_list(day_messages + 2);
    EXPECT_STREQ(message_at(&overlay.messages, 152)->text, "Xmas まで 03日");
}

// The index the ticker advanced from the old count is never used beyond the new one.
TEST_F(SharedList, AShorterListAfterMidnightIsDrawnWithinItsCount) {
    stick.write_data("msg12.txt", "[22]\n*a\n*b\n*c\n*d\n*e\n[23]\n*short\n");
    stick.write_data("msg_cd.txt", "");
    config.start_time = date_time(2026, 12, 22, 23, 59, 40);
    boot();
    run_until(3100 * ms);
    ASSERT_EQ(overlay.message_count.load(relaxed), 5);
    while (overlay.message_index.load(relaxed) < 5)
        run(50 * ms);
    run_until(21 * seconds); // past midnight
    ASSERT_EQ(overlay.shown_day.load(relaxed), 23);
    run(5 * seconds);
    expect_consistent_list(1);
}

} // namespace
