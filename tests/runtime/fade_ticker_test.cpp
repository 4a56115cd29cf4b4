// Tick traces of the fade ticker: alphas and message index tick by tick for the worked cycle
// and the speed and colour corner cases, the index wrap, a colour change mid-cycle, and the
// spinner in every mode.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "runtime/fade_ticker.h"
#include "runtime/overlay_state.h"
#include "tests/runtime/fresh_overlay.h"

namespace {

struct Start {
    std::uint32_t text_color = 0xBBFFFFFF;
    std::uint32_t back_color = 0xBB000000;
    std::uint8_t fade_in_speed = 15;
    std::uint8_t fade_out_speed = 15;
    std::uint8_t message_count = 10;
};

// The state the start-up sequence leaves: colours chosen, fades computed, cycling.
void start_cycling(const Start& s) {
    fresh_overlay();
    overlay.text_color.store(s.text_color, relaxed);
    overlay.back_color.store(s.back_color, relaxed);
    overlay.fade_in_speed.store(s.fade_in_speed, relaxed);
    overlay.fade_out_speed.store(s.fade_out_speed, relaxed);
    overlay.message_count.store(s.message_count, relaxed);
    recompute_fades();
    overlay.display_mode.store(MODE_CYCLE, relaxed);
}

struct Trace {
    std::vector<int> text, back, index;
};

Trace run_ticks(std::size_t ticks) {
    Trace t;
    for (std::size_t i = 0; i < ticks; ++i) {
        main_tick();
        t.text.push_back(overlay.text_alpha.load(relaxed));
        t.back.push_back(overlay.back_alpha.load(relaxed));
        t.index.push_back(overlay.message_index.load(relaxed));
    }
    return t;
}

std::vector<int> repeat(int value, int times) {
    return std::vector<int>(times, value);
}

std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Default alpha 0xBB with speeds 15/15: steps of 12, a 30-tick cycle, the next message at 16.
const std::vector<int> default_cycle = {175, 163, 151, 139, 127, 115, 103, 91,  79, 67, 55,
                                        43,  31,  19,  7,   19,  31,  43,  55,  67, 79, 91,
                                        103, 115, 127, 139, 151, 163, 175, 187, 175};

struct TraceCase {
    const char* name;
    Start start;
    Trace expected;
};

const TraceCase trace_cases[] = {
    {"default_colours", {}, {default_cycle, default_cycle, repeat(1, 15) + repeat(2, 16)}},
    {"opaque_text_same_cycle",
     {.text_color = 0xFFFFFFFF},
     {{238, 221, 204, 187, 170, 153, 136, 119, 102, 85,  68,  51,  34,  17,  0,  17,
       34,  51,  68,  85,  102, 119, 136, 153, 170, 187, 204, 221, 238, 255, 238},
      default_cycle,
      repeat(1, 15) + repeat(2, 16)}},
    // Steps 6 in, 37 out: after the fall reaches 2 the bottom row holds for six ticks.
    {"slow_rise_repeats_bottom",
     {.fade_in_speed = 30, .fade_out_speed = 5},
     {{150, 113, 76, 39, 2, 8, 14, 20, 26, 32, 38, 44},
      {150, 113, 76, 39, 2, 8, 14, 20, 26, 32, 38, 44},
      {1, 1, 1, 1, 1, 2, 3, 4, 5, 6, 7, 7}}},
    // Steps 36 in, 17 out from 255: the rise overshoots to 255 and the top row follows.
    {"rise_saturates_at_255",
     {.text_color = 0xFFFFFFFF, .back_color = 0xFF000000, .fade_in_speed = 7},
     {{238, 221, 204, 187, 170, 153, 136, 119, 102, 85,  68,  51,
       34,  17,  0,   36,  72,  108, 144, 180, 216, 252, 255, 238},
      {238, 221, 204, 187, 170, 153, 136, 119, 102, 85,  68,  51,
       34,  17,  0,   36,  72,  108, 144, 180, 216, 252, 255, 238},
      repeat(1, 15) + repeat(2, 9)}},
    // A channel of alpha 0 sits at its maximum: the top row on every tick, no advance.
    {"transparent_text_holds_top",
     {.text_color = 0x00FFFFFF},
     {repeat(0, 40), repeat(175, 40), repeat(1, 40)}},
    {"transparent_back_holds_top",
     {.back_color = 0x00000000},
     {repeat(175, 40), repeat(0, 40), repeat(1, 40)}},
};

class FadeTrace : public testing::TestWithParam<TraceCase> {};

TEST_P(FadeTrace, FollowsTheRowTable) {
    const TraceCase& c = GetParam();
    start_cycling(c.start);
    const Trace t = run_ticks(c.expected.text.size());
    EXPECT_EQ(t.text, c.expected.text);
    EXPECT_EQ(t.back, c.expected.back);
    EXPECT_EQ(t.index, c.expected.index);
}

INSTANTIATE_TEST_SUITE_P(Ticker, FadeTrace, testing::ValuesIn(trace_cases),
                         [](const auto& info) { return std::string(info.param.name); });

struct WrapCase {
    std::uint8_t count;
    std::vector<int> index_after_bottoms; // the index after each of four cycles
};

class IndexWrap : public testing::TestWithParam<WrapCase> {};

TEST_P(IndexWrap, AdvancesOncePerCycleAndWraps) {
    start_cycling({.message_count = GetParam().count});
    std::vector<int> seen;
    for (int cycle = 0; cycle < 4; ++cycle)
        seen.push_back(run_ticks(30).index.back());
    EXPECT_EQ(seen, GetParam().index_after_bottoms);
}

INSTANTIATE_TEST_SUITE_P(Ticker, IndexWrap,
                         testing::Values(WrapCase{0, {1, 1, 1, 1}}, WrapCase{1, {1, 1, 1, 1}},
                                         WrapCase{3, {2, 3, 1, 2}}),
                         [](const auto& info) {
                             return "count_" + std::to_string(info.param.count);
                         });

TEST(Ticker, EmptyListStillFadesTheBackground) {
    start_cycling({.message_count = 0});
    EXPECT_EQ(run_ticks(31).back, default_cycle);
}

TEST(Ticker, ColorChangeMidCycleRestartsAtFullStrength) {
    start_cycling({});
    run_ticks(20); // rising, past the first bottom
    ASSERT_EQ(overlay.message_index.load(relaxed), 2);

    overlay.text_color.store(0xFF0000FF, relaxed);
    recompute_fades();
    EXPECT_EQ(overlay.text_alpha.load(relaxed), 255);
    EXPECT_EQ(overlay.back_alpha.load(relaxed), 187);

    const Trace t = run_ticks(2);
    EXPECT_EQ(t.text, (std::vector<int>{238, 221}));
    EXPECT_EQ(t.back, (std::vector<int>{175, 163}));
    EXPECT_EQ(t.index, (std::vector<int>{2, 2}));
}

class SpinnerInMode : public testing::TestWithParam<std::uint8_t> {};

TEST_P(SpinnerInMode, TurnsEveryTick) {
    start_cycling({});
    overlay.display_mode.store(GetParam(), relaxed);
    std::vector<int> frames;
    for (int i = 0; i < 9; ++i) {
        main_tick();
        frames.push_back(overlay.spinner_frame.load(relaxed));
    }
    EXPECT_EQ(frames, (std::vector<int>{2, 3, 4, 1, 2, 3, 4, 1, 2}));
}

INSTANTIATE_TEST_SUITE_P(Ticker, SpinnerInMode,
                         testing::Values(MODE_HIDDEN, MODE_STEADY, MODE_CYCLE),
                         [](const auto& info) {
                             return std::string(info.param == MODE_HIDDEN   ? "hidden"
                                                : info.param == MODE_STEADY ? "steady"
                                                                            : "cycle");
                         });

TEST(Ticker, StillModesKeepAlphasAndIndex) {
    for (std::uint8_t mode : {MODE_HIDDEN, MODE_STEADY}) {
        start_cycling({});
        overlay.display_mode.store(mode, relaxed);
        const Trace t = run_ticks(40);
        EXPECT_EQ(t.text, repeat(187, 40)) << int(mode);
        EXPECT_EQ(t.back, repeat(187, 40)) << int(mode);
        EXPECT_EQ(t.index, repeat(1, 40)) << int(mode);
    }
}

TEST(Ticker, StepsAreAtLeastOne) {
    start_cycling({.text_color = 0x0AFFFFFF, .back_color = 0x00000000, .fade_in_speed = 30});
    EXPECT_EQ(overlay.text_fade_in_step.load(relaxed), 1);  // 10 / 30
    EXPECT_EQ(overlay.text_fade_out_step.load(relaxed), 1); // 10 / 15
    EXPECT_EQ(overlay.back_fade_in_step.load(relaxed), 1);
    EXPECT_EQ(overlay.back_fade_out_step.load(relaxed), 1);
}

} // namespace
