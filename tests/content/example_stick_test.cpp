// The bundled example memory stick: read through the real loaders on every day of a year, every
// message is drawable with the built-in font, and December is full.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "content/countdown_file.h"
#include "content/message_list.h"
#include "content/month_file.h"
#include "content/settings_file.h"
#include "platform/host/sim_console.h"
#include "runtime/overlay_state.h"
#include "tests/content/stick_console.h"

namespace {

struct CodeRange {
    std::uint32_t first;
    std::uint32_t last;
};

// The codes the built-in font draws: printable ASCII, U+3000..U+301C, the kana, ・ ー, and the
// nine kanji. Anything else is drawn as a box.
constexpr CodeRange drawable[] = {
    {0x20, 0x7E},         {0xE38080, 0xE3809C}, {0xE38181, 0xE381BF},
    {0xE38280, 0xE38296}, {0xE3829D, 0xE3829E}, {0xE382A1, 0xE382BF},
    {0xE38380, 0xE383B6}, {0xE383BB, 0xE383BC}, {0xE697A5, 0xE697A5}, // 日
    {0xE69C88, 0xE69C88},                                             // 月
    {0xE781AB, 0xE781AB},                                             // 火
    {0xE6B0B4, 0xE6B0B4},                                             // 水
    {0xE69CA8, 0xE69CA8},                                             // 木
    {0xE98791, 0xE98791},                                             // 金
    {0xE59C9F, 0xE59C9F},                                             // 土
    {0xE5B9B4, 0xE5B9B4},                                             // 年
    {0xE69B9C, 0xE69B9C},                                             // 曜
};

// The first code of the text, read as the drawer reads it, that the font does not draw; 0 if none.
std::uint32_t first_undrawable(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        auto byte = [&](std::size_t at) {
            return at < text.size() ? static_cast<std::uint8_t>(text[at]) : 0u;
        };
        std::uint32_t code = byte(i);
        std::size_t size = 1;
        if (code >= 0x80) {
            code = code << 16 | byte(i + 1) << 8 | byte(i + 2);
            size = 3;
        }
        bool found = false;
        for (const CodeRange& range : drawable) {
            found = found || (code >= range.first && code <= range.last);
        }
        if (!found) {
            return code;
        }
        i += size;
    }
    return 0;
}

// One console on the example stick for the suite; each day only moves its clock and starts the
// state record anew.
class ExampleStick : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { stick::start(EXAMPLE_STICK, stick::date(2026, 1, 1)); }
};

std::vector<std::string> load_day(int year, int month, int day) {
    sim::set_clock(stick::date(year, month, day));
    stick::reset_state();
    load_month_file();
    int from_month_file = count_messages(&overlay.messages);
    load_countdown_file();
    std::vector<std::string> texts = stick::messages();
    clear_messages(&overlay.messages);
    EXPECT_TRUE(sim::live_blocks().empty());
    texts.insert(texts.begin(), std::to_string(from_month_file));
    return texts;
}

TEST_F(ExampleStick, EveryMessageOfTheYearIsDrawable) {
    int days_with_messages = 0;
    for (int month = 1; month <= 12; ++month) {
        for (int day = 1; day <= days_in_month[month]; ++day) {
            std::vector<std::string> texts = load_day(2026, month, day);
            days_with_messages += texts.size() > 1;
            for (std::size_t i = 1; i < texts.size(); ++i) {
                SCOPED_TRACE(std::to_string(month) + "-" + std::to_string(day) + ": " + texts[i]);
                EXPECT_EQ(first_undrawable(texts[i]), 0u);
                EXPECT_LT(texts[i].size(), message_text_bytes - 1); // never cut
            }
        }
    }
    EXPECT_GT(days_with_messages, 100);
}

TEST_F(ExampleStick, DecemberIsFull) {
    for (int day = 20; day <= 31; ++day) {
        std::vector<std::string> texts = load_day(2026, 12, day);
        EXPECT_GE(std::stoi(texts[0]), 1) << "no monthly message on December " << day;
        EXPECT_GE(texts.size(), 3u) << "December " << day;
    }
}

TEST_F(ExampleStick, SettingsSetEveryKey) {
    stick::reset_state();
    OverlayState defaults{};
    load_settings();
    for (int i = 1; i < palette_size; ++i) {
        EXPECT_NE(overlay.text_palette[i].load(relaxed), defaults.text_palette[i].load(relaxed));
    }
    EXPECT_EQ(overlay.back_palette[1].load(relaxed), 0x9a00003fu);
    EXPECT_EQ(overlay.fade_in_speed.load(relaxed), 10);
    EXPECT_EQ(overlay.fade_out_speed.load(relaxed), 15);
    EXPECT_TRUE(sim::live_blocks().empty());
}

} // namespace
