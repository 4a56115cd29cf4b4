// Text drawing into a framebuffer the test owns: pen advance, the background box, three-byte
// groups, texts cut short, the unclipped wrap past the line's end and the vertical offset.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <tuple>
#include <vector>

#include "content/character_reading.h"
#include "render/blend.h"
#include "render/font/find_glyph.h"
#include "render/text.h"
#include "runtime/overlay_state.h"

namespace {

constexpr int line_pixels = 512;
constexpr int lines = 272;
constexpr std::uint32_t screen = 0x11223344;
constexpr std::uint32_t ink = 0xFF00FFFF;
constexpr std::uint32_t back = 0xFF804020;

class DrawText : public ::testing::Test {
  protected:
    void SetUp() override {
        frame.assign(line_pixels * lines, screen);
        expected = frame;
        overlay.framebuffer.store(frame.data(), relaxed);
        overlay.y_offset.store(0, relaxed);
        overlay.text_color.store(ink, relaxed);
        overlay.back_color.store(back, relaxed);
        overlay.back_alpha.store(255, relaxed);
        overlay.background_on.store(1, relaxed);
    }
    void TearDown() override { overlay.framebuffer.store(nullptr, relaxed); }

    // What a glyph cell should look like on the test's screen, by the linear address.
    void expect_glyph(int x, int y, std::uint32_t code, std::uint8_t alpha = 255) {
        const char* bitmap = find_glyph(code);
        const int w = glyph_width(code);
        const bool box = overlay.background_on.load(relaxed) != 0;
        const int top = static_cast<int>(overlay.y_offset.load(relaxed) / (line_pixels * 4)) + y;
        for (int r = 0; r < 16; ++r) {
            for (int c = 0; c < w; ++c) {
                std::uint32_t& p =
                    expected[static_cast<std::size_t>((top + r) * line_pixels + x + c)];
                if (bitmap[r * w + c] == '@') {
                    p = blend_pixel(alpha, overlay.text_color.load(relaxed), p);
                } else if (box) {
                    p = blend_pixel(overlay.back_alpha.load(relaxed),
                                    overlay.back_color.load(relaxed), p);
                }
            }
        }
    }

    std::uint32_t at(int x, int y) const {
        return frame[static_cast<std::size_t>(y * line_pixels + x)];
    }

    std::vector<std::uint32_t> frame;
    std::vector<std::uint32_t> expected;
};

// A text in a heap block of exactly its size, so reading past the NUL is caught under ASan.
std::unique_ptr<char[]> exact(const char* text) {
    const std::size_t n = std::strlen(text) + 1;
    auto copy = std::make_unique<char[]>(n);
    std::memcpy(copy.get(), text, n);
    return copy;
}

TEST_F(DrawText, EmptyTextDrawsNothing) {
    draw_text(40, 20, exact("").get(), 255);
    EXPECT_EQ(frame, expected);
}

TEST_F(DrawText, GlyphsFollowOneAnotherByTheirWidths) {
    draw_text(40, 20, exact("Ag").get(), 255);
    expect_glyph(40, 20, 'A');
    expect_glyph(50, 20, 'g'); // "A" is 10 wide
    EXPECT_EQ(frame, expected);
    EXPECT_EQ(at(44, 22), ink);             // top of the A
    EXPECT_EQ(at(40, 20), back);            // its cell's corner
    EXPECT_EQ(at(40 + 10 + 8, 20), screen); // "g" is 8 wide: nothing after it
}

TEST_F(DrawText, IdeographicSpaceAdvancesByEleven) {
    draw_text(0, 0,
              exact("\xE3\x80\x80"
                    "A")
                  .get(),
              255);
    expect_glyph(0, 0, 0xE38080);
    expect_glyph(11, 0, 'A');
    EXPECT_EQ(frame, expected);
}

TEST_F(DrawText, WithoutTheBoxOnlyInkChanges) {
    overlay.background_on.store(0, relaxed);
    draw_text(100, 50,
              exact("\xE3\x81\x82"
                    "A")
                  .get(),
              255); // あA
    expect_glyph(100, 50, 0xE38182);
    expect_glyph(115, 50, 'A');
    EXPECT_EQ(frame, expected);
    EXPECT_EQ(at(100, 50), screen);
}

TEST_F(DrawText, BoxAtAlphaZeroLeavesTheScreenAlone) {
    overlay.back_alpha.store(0, relaxed);
    draw_text(100, 50, exact("A").get(), 255);
    expect_glyph(100, 50, 'A');
    EXPECT_EQ(frame, expected);
    EXPECT_EQ(at(100, 50), screen);
}

TEST_F(DrawText, InkTakesTheAlphaPassedAndTheBoxItsOwn) {
    overlay.back_alpha.store(0x40, relaxed);
    draw_text(10, 10, exact("A").get(), 0x80);
    expect_glyph(10, 10, 'A', 0x80);
    EXPECT_EQ(frame, expected);
    EXPECT_EQ(at(14, 12), blend_pixel(0x80, ink, screen));
    EXPECT_EQ(at(10, 10), blend_pixel(0x40, back, screen));
}

// The standard edition's reading; the kanji edition reads a pair as one (kanji_font_test).
TEST_F(DrawText, TwoByteCharacterAndTheNextByteMakeOneFallbackBox) {
    std::size_t bytes = 0;
    read_character("\xC3\xA9", 0, bytes);
    if (bytes == 2)
        GTEST_SKIP() << "this edition reads a two-byte character as one";
    draw_text(0, 0, exact("\xC3\xA9xA").get(), 255); // "é" "x" "A"
    expect_glyph(0, 0, 0xC3A978);
    expect_glyph(16, 0, 'A');
    EXPECT_EQ(frame, expected);
    EXPECT_EQ(find_glyph(0xC3A978), find_glyph(0x01)); // the fallback box
}

TEST_F(DrawText, GroupCutShortByTheEndDrawsOneFallbackAndStops) {
    for (const char* text : {"A\xE3", "A\xE3\x81"}) {
        SetUp();
        draw_text(30, 30, exact(text).get(), 255);
        expect_glyph(30, 30, 'A');
        expect_glyph(40, 30, 0x01);
        EXPECT_EQ(frame, expected) << std::strlen(text) << " bytes";
    }
}

TEST_F(DrawText, CellPastTheLineEndWrapsOntoTheNextLine) {
    draw_text(505, 40, exact("A").get(), 255);
    expect_glyph(505, 40, 'A');
    EXPECT_EQ(frame, expected);
    // Columns 512..514 of the cell are columns 0..2 one row lower; row 10 of "A" has ink at
    // its column 8, which is 513 - 512 = 1.
    EXPECT_EQ(at(1, 40 + 10 + 1), ink);
    EXPECT_EQ(at(2, 40 + 10 + 1), back);
    EXPECT_EQ(at(3, 40 + 10 + 1), screen);
}

TEST_F(DrawText, VerticalOffsetIsInBytesOfWholeLines) {
    overlay.y_offset.store(7 * line_pixels * 4, relaxed);
    draw_text(20, 3, exact("A").get(), 255);
    expect_glyph(20, 3, 'A');
    EXPECT_EQ(frame, expected);
    EXPECT_EQ(at(24, 3 + 7 + 2), ink);
}

// Ink alpha, box switch and box alpha in every mix, the fixed alphas 0 and 255 among them, on a
// screen whose words all differ (alpha bytes included) and in colours whose alpha bytes are
// not the blend's: each pixel must come out as blending it alone would make it.
class DrawTextAlphas : public DrawText,
                       public ::testing::WithParamInterface<std::tuple<int, int, int>> {};

TEST_P(DrawTextAlphas, EveryPixelAsBlendedAlone) {
    const auto [ink_alpha, box_on, box_alpha] = GetParam();
    for (std::size_t i = 0; i < frame.size(); ++i)
        frame[i] = static_cast<std::uint32_t>(i * 2654435761u);
    expected = frame;
    overlay.text_color.store(0x7F3366CC, relaxed);
    overlay.back_color.store(0x42C08010, relaxed);
    overlay.background_on.store(static_cast<std::uint8_t>(box_on), relaxed);
    overlay.back_alpha.store(static_cast<std::uint8_t>(box_alpha), relaxed);
    const auto alpha = static_cast<std::uint8_t>(ink_alpha);
    draw_text(3, 5, exact("A\xE3\x81\x82g").get(), alpha); // Aあg
    expect_glyph(3, 5, 'A', alpha);
    expect_glyph(13, 5, 0xE38182, alpha);
    expect_glyph(28, 5, 'g', alpha);
    EXPECT_EQ(frame, expected);
}

// Every glyph of the font, so every cell width it has (3 to 16), alone in a text: with ink and
// box mixing, with the box off and with the ink faded out, each pixel comes out as blending it
// alone would make it.
TEST_F(DrawText, EveryGlyphWidthBlendsEachPixelAlone) {
    std::vector<std::uint32_t> codes;
    for (std::uint32_t c = 0x20; c < 0x80; ++c)
        codes.push_back(c);
    for (std::uint32_t cp = 0x3000; cp < 0x3100; ++cp)
        codes.push_back((0xE0 | cp >> 12) << 16 | (0x80 | (cp >> 6 & 0x3F)) << 8 |
                        (0x80 | (cp & 0x3F)));
    const struct {
        std::uint8_t alpha, box_on, box_alpha;
    } mixes[] = {{0x80, 1, 0x60}, {0xBB, 0, 0x60}, {0, 1, 0xBB}, {255, 1, 1}};
    std::vector<std::uint32_t> menu(frame.size());
    for (std::size_t i = 0; i < menu.size(); ++i)
        menu[i] = static_cast<std::uint32_t>(i * 2654435761u);
    overlay.text_color.store(0x7F3366CC, relaxed);
    overlay.back_color.store(0x42C08010, relaxed);
    for (const auto& mix : mixes) {
        overlay.background_on.store(mix.box_on, relaxed);
        overlay.back_alpha.store(mix.box_alpha, relaxed);
        for (const std::uint32_t code : codes) {
            frame = menu;
            expected = menu;
            char text[4] = {static_cast<char>(code), 0, 0, 0};
            if (code >= 0x80) {
                text[0] = static_cast<char>(code >> 16);
                text[1] = static_cast<char>(code >> 8);
                text[2] = static_cast<char>(code);
            }
            draw_text(7, 3, text, mix.alpha);
            expect_glyph(7, 3, code, mix.alpha);
            ASSERT_EQ(frame, expected) << "code 0x" << std::hex << code << " alpha "
                                       << int{mix.alpha} << " box " << int{mix.box_on};
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Mixes, DrawTextAlphas,
                         ::testing::Combine(::testing::Values(0, 1, 0x80, 0xBB, 254, 255),
                                            ::testing::Values(0, 1),
                                            ::testing::Values(0, 1, 0x80, 254, 255)));

} // namespace
