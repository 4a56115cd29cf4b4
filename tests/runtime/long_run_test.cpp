// Ten days on the example memory stick: the overlay hidden by the mode chord through each day
// and shown for two minutes around each midnight (the clock jumps to 23:59 rather than running
// through the day), colour and move chords now and then, suspend and resume, some of them
// landing in the middle of a reload. The list stays consistent and no block is lost.
// DAYPLATE_LONG_RUN_DAYS asks for fewer days where the console is emulated and slow; five still
// cross the end of the year and take every chord and suspend branch.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "content/message_list.h"
#include "runtime/overlay_state.h"
#include "tests/runtime/console_fixture.h"

namespace {

constexpr std::uint32_t power_suspending = 0x10000;
constexpr std::uint32_t power_resumed = 0x40000;

struct Accounting {
    std::uint64_t bytes;
    std::vector<std::string> blocks; // name and size of each live block
    bool operator==(const Accounting&) const = default;
};

Accounting accounting() {
    Accounting a{sim::bytes_in_use(), {}};
    for (const auto& b : sim::live_blocks())
        a.blocks.push_back(b.name + " " + std::to_string(b.size));
    return a;
}

// Days from 2026-12-27 on, across the end of the year.
ScePspDateTime day_after_start(int days, int hour, int minute) {
    int year = 2026, month = 12, day = 27 + days;
    if (day > 31) {
        year = 2027;
        month = 1;
        day -= 31;
    }
    return date_time(year, month, day, hour, minute, 0);
}

// Ten unless the environment asks for fewer; 0 for a value that is not a whole number of days.
int days_to_run() {
    constexpr int all_days = 10;
    const char* text = std::getenv("DAYPLATE_LONG_RUN_DAYS");
    if (text == nullptr)
        return all_days;
    char* end = nullptr;
    const long days = std::strtol(text, &end, 10);
    return end != text && *end == '\0' && days >= 1 && days <= all_days ? static_cast<int>(days)
                                                                        : 0;
}

class TenDays : public ConsoleTest {
  protected:
    TenDays() {
        config.memory_stick = std::string(DAYPLATE_SOURCE_DIR) + "/examples/stick";
        config.start_time = day_after_start(0, 12, 0);
    }

    void step_mode_to(std::uint8_t mode) {
        for (int i = 0; i < 3 && overlay.display_mode.load(relaxed) != mode; ++i)
            tap(pad_cross | pad_r);
        ASSERT_EQ(overlay.display_mode.load(relaxed), mode);
    }

    void expect_consistent_list(const char* when) {
        const int count = overlay.message_count.load(relaxed);
        EXPECT_EQ(count_messages(&overlay.messages), count) << when;
        int node_blocks = 0;
        for (const auto& b : sim::live_blocks())
            node_blocks += b.name == "mem" ? 1 : 0;
        EXPECT_EQ(node_blocks, count > 0 ? count - 1 : 0) << when; // read buffers all returned
        const int index = overlay.message_index.load(relaxed);
        EXPECT_TRUE(index >= 1 && (count == 0 || index <= count)) << when << ": index " << index;
    }

    // Suspends the workers the first time a reload is seen under way (the head emptied, the
    // old count still standing), and resumes them a little later.
    void suspend_during_next_reload() {
        reload_caught = false;
        sim::set_observer([this](std::uint64_t now_us) {
            if (reload_caught || overlay.messages.text[0] != '\0' ||
                overlay.message_count.load(relaxed) == 0)
                return;
            reload_caught = true;
            sim::at(now_us, [] { sim::power_event(power_suspending); });
            sim::at(now_us + 250 * ms, [] { sim::power_event(power_resumed); });
        });
    }

    bool reload_caught = false;
};

TEST_F(TenDays, ReloadEachMidnightWithoutLosingABlock) {
    boot();
    run_until(3200 * ms);
    ASSERT_EQ(overlay.shown_day.load(relaxed), 27);
    ASSERT_GT(overlay.message_count.load(relaxed), 0);
    expect_consistent_list("after the first reload");
    const Accounting first_day = accounting();
    const int days = days_to_run();
    ASSERT_GT(days, 0) << "DAYPLATE_LONG_RUN_DAYS is a number of days from 1 to 10";

    int reloads_caught = 0;
    for (int day = 0; day < days; ++day) {
        SCOPED_TRACE("day " + std::to_string(day));
        reload_caught = false;
        step_mode_to(MODE_HIDDEN);
        sim::set_clock(day_after_start(day, 23, 59));
        step_mode_to(MODE_CYCLE); // the first frame reloads: the date changed while hidden
        expect_consistent_list("shown at 23:59");

        if (day % 3 == 0)
            tap(pad_square | pad_r);
        if (day % 4 == 1)
            tap(pad_square | pad_l);
        if (day % 2 == 1) {
            sim::set_pad(pad_r, 128, 220);
            run(100 * ms);
            sim::set_pad(pad_r, 128, 30);
            run(50 * ms);
            sim::set_pad(0);
        }
        if (day % 2 == 0)
            suspend_during_next_reload(); // the one at midnight
        else
            sim::at(sim::virtual_time_us() + 20 * seconds,
                    [] { sim::power_event(power_suspending | power_resumed); });

        run(2 * 60 * seconds); // to 00:01
        sim::set_observer(nullptr);
        reloads_caught += reload_caught ? 1 : 0;
        const ScePspDateTime next = day_after_start(day + 1, 0, 0);
        EXPECT_EQ(overlay.shown_day.load(relaxed), next.day);
        EXPECT_EQ(overlay.shown_month.load(relaxed), next.month);
        EXPECT_EQ(overlay.shown_year.load(relaxed), next.year);
        expect_consistent_list("after midnight");
        for (const auto& t : sim::threads())
            EXPECT_FALSE(t.suspended) << t.name;
    }
    EXPECT_EQ(reloads_caught, (days + 1) / 2); // one on each even day

    step_mode_to(MODE_HIDDEN);
    sim::set_clock(day_after_start(0, 12, 0));
    step_mode_to(MODE_CYCLE);
    run(1 * seconds);
    EXPECT_EQ(overlay.shown_day.load(relaxed), 27);
    expect_consistent_list("back on the first day");
    EXPECT_EQ(accounting(), first_day);
}

} // namespace
