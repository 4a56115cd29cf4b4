// A reload loads both files for one clock reading: midnight passing while the first reload
// reads a big month file leaves one day's list, and the next frame reloads for the new day.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/host/sim_console.h"
#include "runtime/overlay_state.h"
#include "tests/runtime/console_fixture.h"
#include "tests/runtime/day_lists.h"

namespace {

class DayReload : public ConsoleTest {};

TEST_F(DayReload, MidnightDuringTheFirstReloadsMonthReadGivesOneDaysList) {
    std::string february = "[29]\n*feb29 a\n*feb29 b\n\n";
    while (february.size() < (2u << 20))
        february += "# a line no day tag owns, there to make the read take time\n";
    stick.write_data("msg02.txt", february); // its read takes about 260 ms
    config.partition_bytes = 24u << 20;      // room for it: the test is about the read's time
    stick.write_data("msg03.txt", "[01]\n*mar1 a\n*mar1 b\n*mar1 c\n");
    stick.write_data("msg_cd.txt", "[03/01]Mar\n[02/29]Leap\n");
    config.start_time = date_time(2024, 2, 29, 23, 0, 0);
    boot();
    while (overlay.list_owner_ready.load(relaxed) == 0)
        run(1 * ms);
    run(20 * ms); // draw_thread's first frame is reloading: it waits for the month file's read
    ASSERT_EQ(overlay.shown_day.load(relaxed), 0);
    sim::set_clock(date_time(2024, 3, 1, 0, 0, 0));

    run(1 * seconds);
    EXPECT_EQ(overlay.shown_year.load(relaxed), 2024);
    EXPECT_EQ(overlay.shown_month.load(relaxed), 3);
    EXPECT_EQ(overlay.shown_day.load(relaxed), 1);
    const Texts march_first{"mar1 a", "mar1 b", "mar1 c", "きょうは Mar です"};
    EXPECT_EQ(list_texts(), march_first);
    EXPECT_EQ(overlay.message_count.load(relaxed), 4);
}

} // namespace
