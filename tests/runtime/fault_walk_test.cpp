// Every fallible service call of a start-up, a midnight reload into a new month, a suspend and
// resume and two more date changes is made to fail in turn, once or from then on. After each
// run: no file left open, no block beyond the list's nodes, count and index within the list,
// the overlay drawn with no message that its date does not have, and once the faults are
// lifted the next date's reload gives that date's whole list.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/message_list.h"
#include "platform/host/sim_console.h"
#include "runtime/overlay_state.h"
#include "tests/runtime/console_fixture.h"
#include "tests/runtime/day_lists.h"

namespace {

constexpr std::uint32_t power_suspending = 0x10000;
constexpr std::uint32_t power_resumed = 0x40000;

// Each file's first two thirds are lines no loader takes, so that a read cut to half its size
// loses the file's content whole rather than leaving a cut line.
std::string after_filler(const std::string& content, const char* filler_line) {
    std::string text;
    while (text.size() < 2 * content.size())
        text += filler_line;
    return text + content;
}

struct WalkCase {
    sim::Service service;
    bool onwards;
    sim::ReadFailure how = sim::ReadFailure::error;
};

std::string case_name(const testing::TestParamInfo<WalkCase>& info) {
    static const char* const services[] = {"Open",      "Seek",         "Read",       "Alloc",
                                           "BlockAddr", "ThreadCreate", "ThreadStart"};
    static const char* const reads[] = {"Error", "Nothing", "Short"};
    std::string name = services[static_cast<int>(info.param.service)];
    if (info.param.service == sim::Service::read)
        name += reads[static_cast<int>(info.param.how)];
    return name + (info.param.onwards ? "Onwards" : "Once");
}

const Date jan31{2024, 1, 31}, feb1{2024, 2, 1}, feb5{2024, 2, 5}, feb6{2024, 2, 6},
    feb10{2024, 2, 10};

class FaultWalk : public ConsoleTest, public testing::WithParamInterface<WalkCase> {
  protected:
    FaultWalk() {
        stick.write_data("dayplate.ini", after_filler("TEXT_COLOR1=FF00FFFF\nOFFSET=4\n",
                                                      "# settings come at the end\n"));
        stick.write_data("msg01.txt", after_filler("[31]\n*jan31 a\n*jan31 b\n", "filler\n"));
        stick.write_data("msg02.txt", after_filler("[01]\n*feb1 a\n*feb1 b\n\n[05]\n*feb5\n\n"
                                                   "[06]\n*feb6 a\n*feb6 b\n*feb6 c\n\n"
                                                   "[10]\n*feb10\n",
                                                   "filler\n"));
        stick.write_data("msg_cd.txt", after_filler("[02/01]Feb\n[02/05]Five\n[03/01]Mar\n",
                                                    "# entries come at the end\n"));
        expected = fresh_lists(config, {jan31, feb1, feb5, feb6, feb10});
        config.start_time = date_time(2024, 1, 31, 23, 59, 56);
    }

    // Start-up at 23:59:59, midnight into February at 4 s, a date change while suspended,
    // another one after the resume; the faults are planned before the module starts.
    void play(const WalkCase* fault = nullptr, std::uint64_t nth = 0) {
        reset_console();
        if (fault != nullptr)
            sim::fail_call(fault->service, nth, fault->onwards, fault->how);
        start_plugin();
        sim::at(4500 * ms, [] { sim::power_event(power_suspending); });
        sim::at(4600 * ms, [] { sim::set_clock(date_time(2024, 2, 5, 10, 0, 0)); });
        sim::at(5000 * ms, [] { sim::power_event(power_resumed); });
        sim::at(5500 * ms, [] { sim::set_clock(date_time(2024, 2, 6, 10, 0, 0)); });
        run_until(6 * seconds);
    }

    // Whether main_thread and draw_thread both run: only then is anything drawn.
    static bool plugin_draws() {
        int running = 0;
        for (const sim::ThreadInfo& t : sim::threads())
            if ((t.name == "main_thread" || t.name == "draw_thread") && t.started)
                ++running;
        return running == 2;
    }

    testing::AssertionResult sound_state(bool draws) {
        if (sim::open_file_count() != 0)
            return testing::AssertionFailure() << sim::open_file_count() << " files left open";
        const Texts texts = list_texts();
        const int nodes = texts.empty() ? 0 : static_cast<int>(texts.size()) - 1;
        int node_blocks = 0, other_blocks = 0;
        for (const sim::BlockInfo& b : sim::live_blocks())
            ++(b.name == "mem" && b.size == sizeof(MessageNode) + alignof(MessageNode)
                   ? node_blocks
                   : other_blocks);
        if (node_blocks != nodes || other_blocks != 0)
            return testing::AssertionFailure() << node_blocks << " node blocks for " << nodes
                                               << " nodes, " << other_blocks << " others";
        const int count = overlay.message_count.load(relaxed);
        const int index = overlay.message_index.load(relaxed);
        if (draws && count != static_cast<int>(texts.size()))
            return testing::AssertionFailure() << "count " << count << " for " << texts.size();
        if (index < 1 || (count > 0 && index > count))
            return testing::AssertionFailure() << "index " << index << " of " << count;
        const Date date = overlay.shown_day.load(relaxed) != 0 ? shown_date() : jan31;
        if (!is_part_of(texts, expected[date]))
            return testing::AssertionFailure() << "a message its date does not have";
        if (draws && untouched(10, 20, 32, 36)) // the settings' offset of 4 lines, or none
            return testing::AssertionFailure() << "no overlay drawn";
        return testing::AssertionSuccess();
    }

    std::map<Date, Texts> expected;
};

TEST_P(FaultWalk, EveryCallFailsInTurnAndThePluginRecovers) {
    const WalkCase& c = GetParam();
    play();
    ASSERT_EQ(shown_date(), feb6);
    ASSERT_EQ(list_texts(), expected[feb6]);
    const std::uint64_t calls = sim::calls_made(c.service);
    ASSERT_GT(calls, 0u);

    for (std::uint64_t n = 1; n <= calls; ++n) {
        SCOPED_TRACE("call " + std::to_string(n) + " of " + std::to_string(calls) + " fails");
        play(&c, n);
        const bool draws = plugin_draws();
        EXPECT_TRUE(sound_state(draws));

        sim::lift_call_faults();
        sim::set_clock(date_time(2024, 2, 10, 10, 0, 0));
        run(300 * ms);
        EXPECT_TRUE(sound_state(draws));
        if (draws) {
            EXPECT_EQ(shown_date(), feb10);
            EXPECT_EQ(list_texts(), expected[feb10]);
        }
    }
}

using sim::ReadFailure;
using sim::Service;
INSTANTIATE_TEST_SUITE_P(
    Services, FaultWalk,
    testing::Values(WalkCase{Service::open, false}, WalkCase{Service::open, true},
                    WalkCase{Service::seek, false}, WalkCase{Service::seek, true},
                    WalkCase{Service::read, false, ReadFailure::error},
                    WalkCase{Service::read, true, ReadFailure::error},
                    WalkCase{Service::read, false, ReadFailure::nothing},
                    WalkCase{Service::read, false, ReadFailure::short_read},
                    WalkCase{Service::read, true, ReadFailure::short_read},
                    WalkCase{Service::allocation, false}, WalkCase{Service::allocation, true},
                    WalkCase{Service::block_address, false}, WalkCase{Service::block_address, true},
                    WalkCase{Service::thread_create, false}, WalkCase{Service::thread_create, true},
                    WalkCase{Service::thread_start, false}, WalkCase{Service::thread_start, true}),
    case_name);

} // namespace
