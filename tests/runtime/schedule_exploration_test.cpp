// One scenario under a few hundred seeded schedules: a mode chord while start-up still loads,
// colour chords, midnight during the first reload's reads, clock jumps to just before
// midnight, a suspend across a month's end, and month files that take tens of milliseconds to
// read. After every frame the list holds exactly the texts a fresh load gives for the shown
// date, and the count is the list's; the draw only asks for a message within the count.
// Every frame's end (draw_thread's wait for the next blank) and every call of message_at are
// seen through the linker's wrap of the symbol.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "content/message_list.h"
#include "platform/host/sim_console.h"
#include "runtime/overlay_state.h"
#include "tests/runtime/console_fixture.h"
#include "tests/runtime/day_lists.h"

namespace {

// The per-frame check's state for the seed that runs.
const std::map<Date, Texts>* expected_lists = nullptr;
std::string first_violation;
int frames_checked = 0;

void violation(const std::string& what) {
    if (first_violation.empty())
        first_violation = what;
}

std::string date_text(const Date& d) {
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02d", std::get<0>(d), std::get<1>(d),
                  std::get<2>(d));
    return text;
}

void check_frame() {
    ++frames_checked;
    const Date date = shown_date();
    const auto it = expected_lists->find(date);
    if (it == expected_lists->end())
        return violation("shown date " + date_text(date) + " not in the scenario");
    const Texts texts = list_texts();
    if (texts != it->second)
        return violation("the list after a frame is not the one of " + date_text(date) +
                         (texts.empty() ? std::string(" (empty)") : " (first: " + texts[0] + ")"));
    const int count = overlay.message_count.load(relaxed);
    const int index = overlay.message_index.load(relaxed);
    if (count != static_cast<int>(texts.size()))
        violation("count " + std::to_string(count) + " for " + std::to_string(texts.size()));
    if (index < 1 || (count > 0 && index > count))
        violation("index " + std::to_string(index) + " of " + std::to_string(count));
}

} // namespace

// draw_thread waits for the next blank right after each frame.
extern "C" int __real_sceDisplayWaitVblankStart();
extern "C" int __wrap_sceDisplayWaitVblankStart() {
    if (expected_lists != nullptr && sim::current_thread_name() == "draw_thread")
        check_frame();
    return __real_sceDisplayWaitVblankStart();
}

extern "C" MessageNode* __real__Z10message_atP11MessageNodei(MessageNode* head, int n);
extern "C" MessageNode* __wrap__Z10message_atP11MessageNodei(MessageNode* head, int n) {
    const int count = overlay.message_count.load(relaxed);
    if (expected_lists != nullptr && (n < 1 || n > count))
        violation("message " + std::to_string(n) + " asked for with a count of " +
                  std::to_string(count));
    return __real__Z10message_atP11MessageNodei(head, n);
}

namespace {

constexpr int seed_count = 300;
constexpr std::uint32_t power_suspending = 0x10000;
constexpr std::uint32_t power_resumed = 0x40000;

ScePspDateTime at_time(int year, int month, int day, int hour, int minute, int second,
                       std::uint32_t microsecond) {
    ScePspDateTime t = date_time(year, month, day, hour, minute, second);
    t.microsecond = microsecond;
    return t;
}

// Entries first, then lines no loader takes: reading the file takes about size / 8 us.
std::string month_file(const std::string& entries, std::size_t size) {
    std::string text = entries + "\n";
    while (text.size() < size)
        text += "a line no day tag owns, there to make the read take time\n";
    return text;
}

class ScheduleExploration : public ConsoleTest {
  protected:
    ScheduleExploration() {
        stick.write_data("msg12.txt", month_file("[31]\n*eve a\n*eve b\n*eve c", 400000));
        stick.write_data("msg01.txt", month_file("[01]\n*new year\n[02]\n*second a\n*second b\n"
                                                 "[31]\n*last of january",
                                                 200000));
        stick.write_data("msg_cd.txt", "[01/01]NewYear\n[01/02]Two\n[02/01]Feb\n[12/31]Eve\n");
        expected = fresh_lists(config, {{2026, 12, 31},
                                        {2027, 1, 1},
                                        {2027, 1, 2},
                                        {2027, 1, 3},
                                        {2027, 1, 31},
                                        {2027, 2, 1}});
        // Start-up loads at 23:59:59.85: midnight comes during its reads or the first reload's.
        config.start_time = at_time(2026, 12, 31, 23, 59, 56, 850000);
    }
    ~ScheduleExploration() override { expected_lists = nullptr; }

    void play(std::uint64_t seed) {
        config.schedule_seed = seed;
        boot();
        first_violation.clear();
        frames_checked = 0;
        expected_lists = &expected;
        const auto hold = [](std::uint64_t from, std::uint64_t to, std::uint32_t buttons) {
            sim::at(from, [buttons] { sim::set_pad(buttons); });
            sim::at(to, [] { sim::set_pad(0); });
        };
        // The mode steps while start-up loads (cycling), then to steady, hidden, cycling.
        for (std::uint64_t at : {2990, 3500, 3900, 4300})
            hold(at * ms, (at + 50) * ms, pad_cross | pad_r);
        hold(4700 * ms, 4750 * ms, pad_square | pad_r); // the next text colour
        // Another day's last moments: its reload starts just before midnight.
        sim::at(5000 * ms, [] { sim::set_clock(at_time(2027, 1, 2, 23, 59, 59, 990000)); });
        sim::at(6000 * ms, [] { sim::power_event(power_suspending); });
        sim::at(6200 * ms, [] { sim::set_clock(at_time(2027, 1, 31, 23, 59, 59, 650000)); });
        sim::at(6500 * ms, [] { sim::power_event(power_resumed); });
        run_until(8 * seconds);
        expected_lists = nullptr;
    }

    std::map<Date, Texts> expected;
};

TEST_F(ScheduleExploration, EveryFrameShowsTheListOfTheShownDate) {
    std::vector<std::string> failures;
    for (std::uint64_t seed = 1; seed <= seed_count; ++seed) {
        play(seed);
        if (!first_violation.empty())
            failures.push_back("seed " + std::to_string(seed) + ": " + first_violation);
        else if (frames_checked == 0 || shown_date() != Date{2027, 2, 1})
            failures.push_back("seed " + std::to_string(seed) + ": the scenario did not run");
    }
    EXPECT_TRUE(failures.empty()) << failures.size() << " of " << seed_count
                                  << " seeds failed; the first: " << failures[0];
}

} // namespace
