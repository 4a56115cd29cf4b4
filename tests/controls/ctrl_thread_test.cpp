// The pad chords on the simulated console: each chord of the table, chords combined in one
// pass, the pause after a chord, the hidden mode's single chord, and the bounds of a move.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "runtime/overlay_state.h"
#include "tests/runtime/console_fixture.h"

namespace {

constexpr std::uint8_t stick_up = 40;
constexpr std::uint8_t stick_down = 220;
constexpr std::uint32_t line_bytes = 2048;

class Chords : public ConsoleTest {
  protected:
    // Start-up over and the overlay cycling, the settings file holding only this offset.
    void start(int offset_lines = 100) {
        stick.write_data("dayplate.ini", "OFFSET=" + std::to_string(offset_lines) + "\n");
        stick.write_data("msg12.txt", "[22]\n*one\n*two\n");
        boot();
        run_until(3100 * ms);
        ASSERT_EQ(overlay.display_mode.load(relaxed), MODE_CYCLE);
        start_trace();
    }
    // Holds the pad this long, then lets go and waits out any pause.
    void hold(std::uint32_t buttons, std::uint64_t for_us, std::uint8_t x = 128,
              std::uint8_t y = 128) {
        sim::set_pad(buttons, x, y);
        run(for_us);
        sim::set_pad(0);
        run(400 * ms);
    }
    int offset_lines() const {
        return static_cast<int>(overlay.y_offset.load(relaxed) / line_bytes);
    }
    std::vector<std::string> events(const std::string& prefix) {
        std::vector<std::string> out;
        for (const TraceLine& l : trace_of(prefix))
            out.push_back(l.event);
        return out;
    }
};

using Strings = std::vector<std::string>;

struct ChordCase {
    const char* name;
    std::uint32_t buttons;
    std::uint8_t stick_x, stick_y;
    bool background_off_first; // the background box switched off before the chord
    Strings changes;           // the trace of the chord, in order
};

// Each chord held for 200 ms: less than its pause, so it acts once; a move acts every frame.
const ChordCase chord_cases[] = {
    {"mode", pad_cross | pad_r, 128, 128, false, {"mode steady"}},
    {"background", pad_cross | pad_l, 128, 128, false, {"background off"}},
    {"text_colour", pad_square | pad_r, 128, 128, false, {"text colour BB0000FF"}},
    {"back_colour", pad_square | pad_l, 128, 128, false, {"back colour BB0000FF"}},
    {"back_colour_needs_background", pad_square | pad_l, 128, 128, true, {}},
    {"r_alone_at_rest", pad_r, 128, 128, false, {}},
    {"r_stick_left_diagonal", pad_r, 87, stick_up, false, {}},
    {"r_stick_right_diagonal", pad_r, 167, stick_down, false, {}},
    {"stick_without_r", pad_l, 128, stick_down, false, {}},
    {"up_at_the_edge_of_level", pad_r, 88, 86, false, {"offset 98 lines"}},
    {"down_at_the_edge_of_level", pad_r, 166, 168, false, {"offset 102 lines"}},
    {"y_87_is_rest", pad_r, 128, 87, false, {}},
    {"y_167_is_rest", pad_r, 128, 167, false, {}},
    // Cross, R and Square: the mode steps, then the text colour, in the same pass.
    {"mode_and_text_colour",
     pad_cross | pad_r | pad_square,
     128,
     128,
     false,
     {"mode steady", "text colour BB0000FF"}},
    // Cross, L and Square with the box on: it goes off, so the back colour does not step.
    {"background_off_blocks_back_colour",
     pad_cross | pad_l | pad_square,
     128,
     128,
     false,
     {"background off"}},
    // ... and with the box off: it comes on and the back colour steps in the same pass.
    {"background_on_then_back_colour",
     pad_cross | pad_l | pad_square,
     128,
     128,
     true,
     {"background on", "back colour BB0000FF"}},
    {"square_with_both_triggers",
     pad_square | pad_l | pad_r,
     128,
     128,
     false,
     {"text colour BB0000FF", "back colour BB0000FF"}},
};

class Chord : public Chords, public testing::WithParamInterface<ChordCase> {};

TEST_P(Chord, ActsAsTheTableSays) {
    const ChordCase& c = GetParam();
    start();
    if (c.background_off_first) {
        hold(pad_cross | pad_l, 20 * ms);
        ASSERT_EQ(overlay.background_on.load(relaxed), 0);
        start_trace();
    }
    // One frame: the pass that samples the chord, and none after it.
    sim::set_pad(c.buttons, c.stick_x, c.stick_y);
    run(17 * ms);
    sim::set_pad(0);
    run(700 * ms);
    Strings seen;
    for (const TraceLine& l : trace())
        if (l.event.rfind("index", 0) != 0) // the fade goes on meanwhile
            seen.push_back(l.event);
    EXPECT_EQ(seen, c.changes);
}

INSTANTIATE_TEST_SUITE_P(Controls, Chord, testing::ValuesIn(chord_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Chords, AColorChordRestartsTheFadeAtFullStrength) {
    start();
    run(500 * ms); // well into the fall
    ASSERT_LT(overlay.text_alpha.load(relaxed), 0xBB);
    const int index = overlay.message_index.load(relaxed);
    sim::set_pad(pad_square | pad_r);
    while (overlay.text_color.load(relaxed) == 0xBBFFFFFF)
        run(100);
    sim::set_pad(0);
    EXPECT_EQ(overlay.text_alpha.load(relaxed), 0xBB);
    EXPECT_EQ(overlay.back_alpha.load(relaxed), 0xBB);
    const int frame = overlay.spinner_frame.load(relaxed);
    while (overlay.spinner_frame.load(relaxed) == frame) // the next tick: a new fall
        run(100);
    EXPECT_EQ(overlay.text_alpha.load(relaxed), 0xBB - 12);
    EXPECT_EQ(overlay.back_alpha.load(relaxed), 0xBB - 12);
    EXPECT_EQ(overlay.message_index.load(relaxed), index);
}

TEST_F(Chords, HeldModeChordStepsOncePerPause) {
    start();
    // A step every 19 frames: the 300 ms pause ends just after the 18th blank, whose pad read
    // comes after the frame's drawing.
    hold(pad_cross | pad_r, 1300 * ms);
    EXPECT_EQ(events("mode"),
              (Strings{"mode steady", "mode hidden", "mode cycle", "mode steady", "mode hidden"}));
    // The pause and at most one frame; the trace sees a change at the next thread switch,
    // which may come up to a frame later.
    const auto steps = trace_of("mode");
    for (std::size_t i = 1; i < steps.size(); ++i) {
        const std::uint64_t gap = steps[i].at_us - steps[i - 1].at_us;
        EXPECT_GE(gap, 300 * ms - 17 * ms);
        EXPECT_LE(gap, 300 * ms + 2 * 17 * ms);
    }
}

TEST_F(Chords, TextColorsStartAtTheSecondEntryAndWrap) {
    start();
    for (int i = 0; i < 6; ++i)
        hold(pad_square | pad_r, 20 * ms);
    EXPECT_EQ(events("text colour"),
              (Strings{"text colour BB0000FF", "text colour BB00FF00", "text colour BBFF0000",
                       "text colour BB000000", "text colour BBFFFFFF", "text colour BB0000FF"}));
}

TEST_F(Chords, HiddenModeAnswersTheModeChordOnly) {
    start();
    hold(pad_cross | pad_r, 20 * ms);
    hold(pad_cross | pad_r, 20 * ms);
    ASSERT_EQ(overlay.display_mode.load(relaxed), MODE_HIDDEN);
    start_trace();
    hold(pad_square | pad_r, 20 * ms);
    hold(pad_cross | pad_l, 20 * ms);
    hold(pad_square | pad_l, 20 * ms);
    hold(pad_r, 200 * ms, 128, stick_down);
    EXPECT_TRUE(trace().empty());
    hold(pad_cross | pad_r, 20 * ms);
    EXPECT_EQ(events("mode"), (Strings{"mode cycle"}));
}

// A held move repeats every frame, two lines at a time: no pause.
TEST_F(Chords, AHeldMoveRepeatsEveryFrame) {
    start(200);
    sim::set_pad(pad_r, 128, stick_up);
    run(1001 * ms); // 60 frames
    sim::set_pad(0);
    run(20 * ms);
    EXPECT_EQ(offset_lines(), 200 - 2 * 60);
}

struct MoveCase {
    const char* name;
    int from_lines;
    std::uint8_t stick_y;
    int to_lines;
};

class MoveBound : public Chords, public testing::WithParamInterface<MoveCase> {};

TEST_P(MoveBound, StopsAtTheEdge) {
    start(GetParam().from_lines);
    hold(pad_r, 2 * seconds, 128, GetParam().stick_y);
    EXPECT_EQ(offset_lines(), GetParam().to_lines);
}

INSTANTIATE_TEST_SUITE_P(Controls, MoveBound,
                         testing::Values(MoveCase{"one_line_cannot_go_up", 1, stick_up, 1},
                                         MoveCase{"two_lines_go_to_the_top", 2, stick_up, 0},
                                         MoveCase{"odd_lines_stop_at_one", 51, stick_up, 1},
                                         MoveCase{"from_209_once_more_down", 209, stick_down, 211},
                                         MoveCase{"from_the_top_down_to_210", 0, stick_down, 210}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
