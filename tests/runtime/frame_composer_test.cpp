// One overlay frame, drawn by the test itself on the simulated console: the turning frame's
// masks, the weekday, the message and its alphas, the layout with an offset, the final pixels
// of the drawing order for messages short and far too long, buffers that are skipped, and the
// reload on a change of date.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "content/message_list.h"
#include "render/blend.h"
#include "render/font/find_glyph.h"
#include "render/font/spinner_masks.h"
#include "render/frame_composer.h"
#include "render/text.h"
#include "runtime/fade_ticker.h"
#include "runtime/overlay_state.h"
#include "tests/runtime/console_fixture.h"

namespace {

constexpr std::uint32_t white = 0xBBFFFFFF;
constexpr std::uint32_t black = 0xBB000000;
constexpr std::uint32_t code_sun = 0xE697A5; // 日
constexpr std::uint32_t code_sat = 0xE59C9F; // 土

int decoded_width(const char* glyph) {
    const char c = glyph[-1];
    return c < 'A' ? c - '0' : c - 'A' + 10;
}

class ComposerTest : public ConsoleTest {
  protected:
    // The state start-up leaves: the first colours selected and the fades at full strength.
    void start(const ScePspDateTime& clock) {
        config.start_time = clock;
        reset_console();
        std::strcpy(overlay.base_dir, "ms0:/seplugins"); // as the module entry leaves it
        overlay.text_color.store(white, relaxed);
        overlay.back_color.store(black, relaxed);
        recompute_fades();
    }
    // The menu's redraw at the next vertical blank, then one frame of the overlay.
    void frame() {
        run(17 * ms);
        draw_overlay();
    }
    int lines() const { return static_cast<int>(overlay.y_offset.load(relaxed) / 2048); }

    // The screen shows exactly this glyph at (x, y): ink at the alpha, the cell's other pixels
    // boxed at back_alpha when the background is on, all over the menu.
    testing::AssertionResult glyph_at(int x, int y, std::uint32_t code, std::uint8_t alpha) {
        const char* glyph = find_glyph(code);
        const int width = decoded_width(glyph);
        y += lines();
        for (int r = 0; r < 16; ++r)
            for (int c = 0; c < width; ++c) {
                const std::uint32_t under = menu_pixel(x + c, y + r);
                std::uint32_t expected = under;
                if (glyph[r * width + c] == '@')
                    expected = blend_pixel(alpha, overlay.text_color.load(relaxed), under);
                else if (overlay.background_on.load(relaxed) != 0)
                    expected = blend_pixel(overlay.back_alpha.load(relaxed),
                                           overlay.back_color.load(relaxed), under);
                if (screen(x + c, y + r) != expected)
                    return testing::AssertionFailure()
                           << "glyph " << std::hex << code << " differs at (" << std::dec << x + c
                           << ", " << y + r << ")";
            }
        return testing::AssertionSuccess();
    }
};

// The notches of each frame, rows and columns inside the 32 x 32 square, from the font's design.
struct Notches {
    int row0, col0, row1, col1;
};
constexpr Notches notches[4] = {{2, 14, 26, 14}, {2, 26, 26, 2}, {13, 2, 13, 26}, {2, 2, 26, 26}};

bool in_square(int r, int c, int row, int col) {
    return r >= row && r < row + 4 && c >= col && c < col + 4;
}

class SpinnerFrame : public ComposerTest, public testing::WithParamInterface<int> {};

TEST_P(SpinnerFrame, DrawsTheRingAndLeavesHoleAndNotches) {
    const int f = GetParam();
    start(date_time(2026, 12, 20)); // a Sunday
    overlay.background_on.store(0, relaxed);
    overlay.spinner_frame.store(static_cast<std::uint8_t>(f), relaxed);
    frame();
    const Notches& n = notches[f - 1];
    for (int r = 0; r < 32; ++r)
        for (int c = 0; c < 32; ++c) {
            const bool hole = r >= 8 && r < 24 && c >= 8 && c < 24;
            if (hole)
                continue; // the weekday's own cell, checked below
            const bool notch = in_square(r, c, n.row0, n.col0) || in_square(r, c, n.row1, n.col1);
            const std::uint32_t under = menu_pixel(10 + c, 20 + r);
            ASSERT_EQ(screen(10 + c, 20 + r), notch ? under : blend_pixel(0xBB, white, under))
                << "row " << r << " column " << c;
        }
    EXPECT_TRUE(glyph_at(18, 28, code_sun, 0xBB)); // the spinner leaves the hole to it
    EXPECT_TRUE(untouched(0, 19, 44, 1));
    EXPECT_TRUE(untouched(0, 52, 44, 1));
    EXPECT_TRUE(untouched(9, 20, 1, 32));
    EXPECT_TRUE(untouched(42, 20, 2, 32));
}

INSTANTIATE_TEST_SUITE_P(Composer, SpinnerFrame, testing::Values(1, 2, 3, 4));

struct WeekdayCase {
    int day; // of December 2026
    std::uint32_t code;
};

class Weekday : public ComposerTest, public testing::WithParamInterface<WeekdayCase> {};

TEST_P(Weekday, FillsTheHoleAtFullTextAlpha) {
    start(date_time(2026, 12, GetParam().day));
    overlay.text_alpha.store(40, relaxed); // the message's alpha plays no part
    frame();
    EXPECT_TRUE(glyph_at(18, 28, GetParam().code, 0xBB));
}

INSTANTIATE_TEST_SUITE_P(Composer, Weekday,
                         testing::Values(WeekdayCase{20, 0xE697A5}, WeekdayCase{21, 0xE69C88},
                                         WeekdayCase{22, 0xE781AB}, WeekdayCase{23, 0xE6B0B4},
                                         WeekdayCase{24, 0xE69CA8}, WeekdayCase{25, 0xE98791},
                                         WeekdayCase{26, 0xE59C9F}),
                         [](const auto& info) {
                             return "december_" + std::to_string(info.param.day);
                         });

TEST_F(ComposerTest, MessageInkFadesWhileFrameAndWeekdayStayFull) {
    stick.write_data("msg12.txt", "[20]\n*Ag\n");
    start(date_time(2026, 12, 20));
    frame(); // loads the list for the day
    ASSERT_EQ(overlay.message_count.load(relaxed), 1);
    overlay.text_alpha.store(100, relaxed);
    overlay.back_alpha.store(60, relaxed);
    frame();
    EXPECT_EQ(screen(10, 20), blend_pixel(0xBB, white, menu_pixel(10, 20)));
    EXPECT_TRUE(glyph_at(18, 28, code_sun, 0xBB));
    EXPECT_TRUE(glyph_at(44, 28, 'A', 100));
    EXPECT_TRUE(glyph_at(44 + 10, 28, 'g', 100));
    EXPECT_TRUE(untouched(44 + 10 + 8, 20, 40, 40));
}

TEST_F(ComposerTest, AnEmptyListShowsFrameAndWeekdayOnly) {
    start(date_time(2026, 12, 20));
    frame();
    EXPECT_EQ(overlay.message_count.load(relaxed), 0);
    EXPECT_TRUE(glyph_at(18, 28, code_sun, 0xBB));
    EXPECT_TRUE(untouched(42, 0, sim::visible_width - 42, sim::screen_lines));
}

// The ticker may have advanced the index past a count that a reload just replaced.
TEST_F(ComposerTest, AnIndexOutsideTheCountShowsTheFirstMessage) {
    stick.write_data("msg12.txt", "[20]\n*A\n*B\n");
    start(date_time(2026, 12, 20));
    frame();
    ASSERT_EQ(overlay.message_count.load(relaxed), 2);
    for (int index : {7, 0, 3}) {
        overlay.message_index.store(static_cast<std::uint8_t>(index), relaxed);
        frame();
        EXPECT_TRUE(glyph_at(44, 28, 'A', 0xBB)) << "index " << index;
    }
    overlay.message_index.store(2, relaxed);
    frame();
    EXPECT_TRUE(glyph_at(44, 28, 'B', 0xBB));
}

class Offset : public ComposerTest, public testing::WithParamInterface<int> {};

TEST_P(Offset, MovesEveryRowDown) {
    const int n = GetParam();
    stick.write_data("msg12.txt", "[20]\n*A\n");
    start(date_time(2026, 12, 20));
    overlay.y_offset.store(static_cast<std::uint32_t>(n) * 2048, relaxed);
    frame();
    frame();
    EXPECT_TRUE(untouched(0, 0, sim::visible_width, n + 20));
    EXPECT_NE(screen(10, n + 20), menu_pixel(10, n + 20));
    EXPECT_NE(screen(41, n + 51), menu_pixel(41, n + 51));
    EXPECT_TRUE(glyph_at(44, 28, 'A', 0xBB)); // rows n + 28 to n + 43
    EXPECT_TRUE(untouched(44, n + 20, 10, 8));
    EXPECT_TRUE(untouched(44, n + 44, 10, 8));
    EXPECT_TRUE(untouched(0, n + 52, sim::visible_width, sim::screen_lines - n - 52));
}

INSTANTIATE_TEST_SUITE_P(Composer, Offset, testing::Values(0, 1, 24, 209, 211));

// The frame draws the text's top lines first and the rest after; every pixel must still come
// out as drawing the frame, the weekday and the message whole, one after the other, leaves it:
// also for a message that runs on over the next line onto the frame, the weekday and its own
// first glyphs.
struct OrderCase {
    const char* name;
    std::string text;
    std::uint8_t text_alpha, back_alpha;
    bool box;
    int lines;
};

void PrintTo(const OrderCase& c, std::ostream* out) { *out << c.name; }

std::string times(int n, const std::string& piece) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += piece;
    return out;
}

class DrawingOrder : public ComposerTest, public testing::WithParamInterface<OrderCase> {};

TEST_P(DrawingOrder, LeavesThePixelsOfDrawingEachPartWhole) {
    const OrderCase& c = GetParam();
    ASSERT_LT(c.text.size(), sizeof overlay.messages.text);
    stick.write_data("msg12.txt", "[20]\n*x\n");
    start(date_time(2026, 12, 20));
    overlay.y_offset.store(static_cast<std::uint32_t>(c.lines) * 2048, relaxed);
    overlay.background_on.store(c.box ? 1 : 0, relaxed);
    frame(); // loads the day's list
    std::strcpy(overlay.messages.text, c.text.c_str());
    overlay.text_alpha.store(c.text_alpha, relaxed);
    overlay.back_alpha.store(c.back_alpha, relaxed);
    run(17 * ms);
    std::uint32_t* buffer = sim::displayed_buffer();
    const std::size_t words = std::size_t{512} * sim::screen_lines;
    const std::vector<std::uint32_t> menu(buffer, buffer + words);
    draw_overlay();
    const std::vector<std::uint32_t> drawn(buffer, buffer + words);

    std::copy(menu.begin(), menu.end(), buffer);
    const char* mask = spinner_masks[overlay.spinner_frame.load(relaxed) - 1];
    std::uint32_t* top_left = buffer + (c.lines + 20) * 512 + 10;
    for (int r = 0; r < 32; ++r)
        for (int col = 0; col < 32; ++col)
            if (mask[r * 32 + col] == '@')
                top_left[r * 512 + col] =
                    blend_pixel(0xBB, white, top_left[r * 512 + col]);
    draw_text(18, 28, "\xE6\x97\xA5", 0xBB); // Sunday: 日
    draw_text(44, 28, c.text.c_str(), c.text_alpha);
    for (std::size_t i = 0; i < words; ++i)
        ASSERT_EQ(drawn[i], buffer[i]) << "at (" << i % 512 << ", " << i / 512 << ")";
}

INSTANTIATE_TEST_SUITE_P(
    Composer, DrawingOrder,
    testing::Values(
        OrderCase{"fits", "Dentist at 9:30, then lunch with Mia at noon; call the bank at 4",
                  0xBB, 0xBB, true, 0},
        OrderCase{"kana_to_the_edge", times(27, "\xE3\x81\x82"), 0xBB, 0xBB, true, 0},
        OrderCase{"kana_past_the_edge", times(27, "\xE3\x81\x82") + "MM", 0xBB, 0xBB, true, 0},
        OrderCase{"kanji_to_the_edge",
                  "12\xE8\xAA\x95\xE7\x94\x9F\xE4\xBC\x9A\xE8\xAD\xB0" +
                      times(22, "\xE8\xB3\x87"),
                  0xBB, 0xBB, true, 0},
        OrderCase{"kanji_then_boxes_past_the_line",
                  times(20, "\xE6\x97\xA5") + times(23, "\x01"), 0xBB, 0xBB, true, 0},
        OrderCase{"onto_the_frame", times(40, "M"), 0xBB, 0xBB, true, 0},
        OrderCase{"onto_the_weekday", times(42, "M"), 0xBB, 60, true, 5},
        OrderCase{"two_lines_down", times(83, "M"), 100, 60, true, 0},
        OrderCase{"boxes_over_everything", times(83, "\x01"), 0xBB, 0xBB, true, 0},
        OrderCase{"boxes_faded", times(83, "\x01"), 30, 200, true, 209},
        OrderCase{"boxes_off", times(83, "\x01"), 0xBB, 0, false, 0},
        OrderCase{"narrow_tail", times(32, "M") + times(20, "i") + times(31, "\x01"), 0xBB,
                  0xBB, true, 0},
        OrderCase{"cut_short_past_the_line", times(29, "\x01") + "ab\xE3\x81", 0xBB, 0xBB,
                  true, 0},
        OrderCase{"invisible_ink", times(60, "W"), 0, 0xBB, true, 0}),
    [](const auto& info) { return std::string(info.param.name); });

struct SkippedBuffer {
    const char* name;
    int width;
    int format;
};

class SkippedBufferFormat : public ComposerTest,
                            public testing::WithParamInterface<SkippedBuffer> {};

TEST_P(SkippedBufferFormat, GetsNoOverlayAndNoReload) {
    config.buffer_width = GetParam().width;
    config.pixel_format = GetParam().format;
    config.menu_frame = menu_frame(config.buffer_width);
    stick.write_data("msg12.txt", "[20]\n*A\n");
    start(date_time(2026, 12, 20));
    run(17 * ms);
    const std::uint32_t* buffer = sim::displayed_buffer();
    const std::size_t pixels = static_cast<std::size_t>(config.buffer_width) * sim::screen_lines;
    const std::size_t words = config.pixel_format == 3 ? pixels : pixels / 2; // 16-bit: halves
    const std::vector<std::uint32_t> before(buffer, buffer + words);
    draw_overlay();
    EXPECT_EQ(std::vector<std::uint32_t>(buffer, buffer + words), before);
    EXPECT_EQ(overlay.shown_year.load(relaxed), 0);
    EXPECT_EQ(overlay.message_count.load(relaxed), 0);
    EXPECT_EQ(overlay.framebuffer.load(relaxed), buffer);
}

INSTANTIATE_TEST_SUITE_P(Composer, SkippedBufferFormat,
                         testing::Values(SkippedBuffer{"width_480", 480, 3},
                                         SkippedBuffer{"format_565", 512, 0},
                                         SkippedBuffer{"format_5551", 512, 1},
                                         SkippedBuffer{"format_4444", 512, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ComposerTest, MidnightAtMonthEndShowsTheNextWeekdayAndReloadsTheNewMonth) {
    stick.write_data("msg01.txt", "[31]\n*January\n");
    stick.write_data("msg02.txt", "[01]\n*February\n*second\n");
    start(date_time(2026, 1, 31, 23, 59, 59));
    frame();
    ASSERT_STREQ(overlay.messages.text, "January");
    EXPECT_TRUE(glyph_at(18, 28, code_sat, 0xBB));

    run(1 * seconds); // past midnight
    frame();          // the first frame of February 1st: new weekday, old message, reload
    EXPECT_TRUE(glyph_at(18, 28, code_sun, 0xBB));
    EXPECT_TRUE(glyph_at(44, 28, 'J', 0xBB));
    EXPECT_EQ(overlay.message_count.load(relaxed), 2);
    EXPECT_EQ(overlay.message_index.load(relaxed), 1);
    EXPECT_STREQ(overlay.messages.text, "February");
    EXPECT_EQ(overlay.shown_month.load(relaxed), 2);
    EXPECT_EQ(overlay.shown_day.load(relaxed), 1);

    frame();
    EXPECT_TRUE(glyph_at(44, 28, 'F', 0xBB));
}

struct ClockChange {
    const char* name;
    ScePspDateTime to;
    bool reloads;
};

class DateCheck : public ComposerTest, public testing::WithParamInterface<ClockChange> {};

TEST_P(DateCheck, ReloadsOnlyForAnotherDate) {
    stick.write_data("msg03.txt", "[10]\n*old\n*old two\n");
    start(date_time(2026, 3, 10, 18, 0, 0));
    frame();
    ASSERT_EQ(overlay.message_count.load(relaxed), 2);
    overlay.message_index.store(2, relaxed);
    stick.write_data("msg03.txt", "[10]\n*new\n");

    sim::set_clock(GetParam().to);
    frame();
    EXPECT_EQ(overlay.message_index.load(relaxed), GetParam().reloads ? 1 : 2);
    EXPECT_EQ(overlay.shown_year.load(relaxed), GetParam().to.year);
    EXPECT_EQ(overlay.shown_month.load(relaxed), GetParam().reloads ? GetParam().to.month : 3);
}

INSTANTIATE_TEST_SUITE_P(
    Composer, DateCheck,
    testing::Values(ClockChange{"same_day_earlier", date_time(2026, 3, 10, 6, 0, 0), false},
                    ClockChange{"same_day_later", date_time(2026, 3, 10, 23, 59, 59), false},
                    ClockChange{"next_day", date_time(2026, 3, 11, 0, 0, 0), true},
                    ClockChange{"other_month", date_time(2026, 4, 10, 18, 0, 0), true},
                    ClockChange{"next_year", date_time(2027, 3, 10, 18, 0, 0), true}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
