// One scenario under a few hundred seeded schedules: a mode chord while start-up still loads,
// colour chords, midnight during the first reload's reads, clock jumps to just before
// midnight, a suspend across a month's end, month files that take tens of milliseconds to
// read, and then quick fades across reloads that shrink the list from seven messages to one.
// After every frame the list holds exactly the texts a fresh load gives for the shown date,
// and the count is the list's; the draw only asks for a message within the count (the
// ticker's index may lie beyond it for a moment after a reload).
// Every frame's end (draw_thread's wait for the next blank) and every call of message_at are
// seen through the linker's wrap of the symbol. Built for the kanji edition as well
// (GLYPH_FILE names its glyph file): the stick holds it, the messages hold characters only it
// draws, and after every frame each of the list's characters has its glyph, read for that list.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "content/character_reading.h"
#include "content/message_list.h"
#include "platform/host/sim_console.h"
#include "render/font/find_glyph.h"
#include "render/font/standard_glyphs.h"
#include "runtime/overlay_state.h"
#include "tests/runtime/console_fixture.h"
#include "tests/runtime/day_lists.h"

namespace {

// Whether this build is the kanji edition's, whose stick holds the glyph file.
#ifdef GLYPH_FILE
constexpr const char* glyph_file = GLYPH_FILE;
#else
constexpr const char* glyph_file = nullptr;
#endif
constexpr bool glyphs_checked = glyph_file != nullptr;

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
    if (count != static_cast<int>(texts.size()))
        violation("count " + std::to_string(count) + " for " + std::to_string(texts.size()));
    if (!glyphs_checked)
        return;
    const char* const box = find_glyph(0);
    for (const std::string& text : texts) {
        std::size_t bytes = 1;
        for (std::size_t i = 0; i < text.size() && bytes != 0; i += bytes) {
            const std::uint32_t code = read_character(text.c_str(), i, bytes);
            if (code >= 0x80 && find_glyph(code) == box)
                return violation("no glyph for a character of " + date_text(date) + "'s list");
        }
    }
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

// DAYPLATE_SCHEDULE_SEEDS asks for fewer seeds where the console is emulated and slow.
int seed_count() {
    const char* text = std::getenv("DAYPLATE_SCHEDULE_SEEDS");
    return text != nullptr ? std::atoi(text) : 300;
}

constexpr int jumps = 24; // between a day of seven messages and a day of one
constexpr std::uint64_t end_us = 10 * seconds;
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
        // In the kanji edition the texts hold level 2 kanji, symbols, half-width kana and
        // two-byte characters.
        const auto k = [](const char* standard, const char* kanji) {
            return glyphs_checked ? kanji : standard;
        };
        stick.write_data(
            "msg12.txt",
            month_file(std::string("[31]\n*eve a\n*eve ") + k("b", "珈琲★") + "\n*eve c", 400000));
        stick.write_data("msg01.txt", month_file(std::string("[01]\n*new year") + k("", "ｶﾀｶﾅ①") +
                                                     "\n[02]\n*second a\n*second " +
                                                     k("b", "曖鬱αΩ") + "\n[31]\n*last of january",
                                                 200000));
        if (glyphs_checked) {
            std::ifstream in(glyph_file, std::ios::binary);
            stick.write_data("glyphs.fnt", std::string(std::istreambuf_iterator<char>(in), {}));
        }
        stick.write_data("msg_cd.txt", "[01/01]NewYear\n[01/02]Two\n[02/01]Feb\n[12/31]Eve\n"
                                       "[03/05]A\n[03/06]B\n[03/07]C\n[03/08]D\n[03/09]E\n"
                                       "[03/10]F\n[04/01]Apr\n");
        stick.write_data("dayplate.ini", "FADEIN_SPEED=1\nFADEOUT_SPEED=1\n"); // a message a tick
        expected = fresh_lists(config, {{2026, 12, 31},
                                        {2027, 1, 1},
                                        {2027, 1, 2},
                                        {2027, 1, 3},
                                        {2027, 1, 31},
                                        {2027, 2, 1},
                                        {2027, 3, 4},
                                        {2027, 3, 31}});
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
        // The mode steps while start-up loads (cycling), then to steady, hidden, cycling. Each
        // chord is held long enough for a poll however late, and less than its pause: parsing a
        // big month file holds the CPU for up to 160 ms, and the control thread polls only
        // around it.
        for (std::uint64_t at : {2990, 3500, 3900, 4300})
            hold(at * ms, (at + 250) * ms, pad_cross | pad_r);
        hold(4700 * ms, 4950 * ms, pad_square | pad_r); // the next text colour
        // Another day's last moments: its reload starts just before midnight.
        sim::at(5000 * ms, [] { sim::set_clock(at_time(2027, 1, 2, 23, 59, 59, 990000)); });
        sim::at(6000 * ms, [] { sim::power_event(power_suspending); });
        sim::at(6200 * ms, [] { sim::set_clock(at_time(2027, 1, 31, 23, 59, 59, 650000)); });
        sim::at(6500 * ms, [] { sim::power_event(power_resumed); });
        // Seven messages, then one: reloads that need no month file's read.
        for (int k = 0; k < jumps; ++k)
            sim::at((7000 + 120 * k) * ms,
                    [k] { sim::set_clock(date_time(2027, 3, k % 2 == 0 ? 4 : 31, 12, 0, 0)); });
        run_until(end_us);
        expected_lists = nullptr;
    }

    std::map<Date, Texts> expected;
};

TEST_F(ScheduleExploration, EveryFrameShowsTheListOfTheShownDate) {
    const int seeds = seed_count();
    ASSERT_GT(seeds, 0) << "DAYPLATE_SCHEDULE_SEEDS is a number of seeds";
    std::vector<std::string> failures;
    for (std::uint64_t seed = 1; seed <= static_cast<std::uint64_t>(seeds); ++seed) {
        play(seed);
        if (!first_violation.empty())
            failures.push_back("seed " + std::to_string(seed) + ": " + first_violation);
        else if (frames_checked == 0 || shown_date() != Date{2027, 3, 31})
            failures.push_back("seed " + std::to_string(seed) +
                               ": the scenario did not run to its end");
    }
    if (!failures.empty())
        ADD_FAILURE() << failures.size() << " of " << seeds
                      << " seeds failed; the first: " << failures[0];
}

} // namespace
