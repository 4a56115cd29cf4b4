// The kanji edition's font: every character of the standard font found as the very same glyph,
// every kanji of the table spelt out from its bits, the codes it must refuse, and kanji drawn
// by draw_text beside standard glyphs.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "render/font/find_glyph.h"
#include "render/font/glyph_table.h"
#include "render/font/kanji_glyph_table.h"
#include "render/blend.h"
#include "render/font/standard_glyphs.h"
#include "render/text.h"
#include "runtime/overlay_state.h"

namespace {

std::uint32_t code_of(std::uint32_t cp) {
    if (cp < 0x80) {
        return cp;
    }
    return (0xE0 | cp >> 12) << 16 | (0x80 | (cp >> 6 & 0x3F)) << 8 | (0x80 | (cp & 0x3F));
}

// The glyph string a table entry should spell out: "@" for each set bit, top bit leftmost.
std::string spelt(int index) {
    std::string rows;
    for (const std::uint16_t word : kanji_glyph_rows[index]) {
        for (int x = 0; x < 16; ++x) {
            rows += (word >> (15 - x) & 1) != 0 ? '@' : '.';
        }
    }
    return rows;
}

std::string rows_of(const char* first_row, int width) {
    return std::string(first_row, static_cast<std::size_t>(16 * width));
}

// Every code of the Basic Multilingual Plane as draw_text forms it: a code the standard font
// covers gives its glyph string itself (so it looks and measures as in the standard edition),
// and only codes of the table give anything but the fallback box besides.
TEST(KanjiFont, StandardCharactersKeepTheirOwnGlyphs) {
    const char* const fallback = glyph_fallback + 1;
    int standard = 0;
    int kanji = 0;
    for (std::uint32_t cp = 0; cp <= 0xFFFF; ++cp) {
        const std::uint32_t code = code_of(cp);
        const char* const own = find_standard_glyph(code, nullptr);
        const char* const found = find_glyph(code);
        if (own != nullptr) {
            ASSERT_EQ(found, own) << std::hex << "U+" << cp;
            ++standard;
        } else if (found != fallback) {
            ASSERT_EQ(glyph_width(code), kanji_glyph_width) << std::hex << "U+" << cp;
            ++kanji;
        }
    }
    EXPECT_EQ(standard, glyph_table_size + 9); // the table's entries and the nine kanji
    EXPECT_EQ(kanji, kanji_glyph_count);
}

TEST(KanjiFont, EveryKanjiOfTheTableIsSpeltFromItsBits) {
    for (int i = 0; i < kanji_glyph_count; ++i) {
        SCOPED_TRACE(testing::Message() << "entry " << i << " U+" << std::hex
                                        << kanji_code_points[i]);
        if (i > 0) {
            ASSERT_LT(kanji_code_points[i - 1], kanji_code_points[i]); // sorted, each once
        }
        const std::uint32_t code = code_of(kanji_code_points[i]);
        ASSERT_EQ(find_standard_glyph(code, nullptr), nullptr); // not a second copy
        const char* const glyph = find_glyph(code);
        EXPECT_EQ(glyph_width(code), 16);
        EXPECT_EQ(rows_of(glyph, 16), spelt(i));
        EXPECT_NE(spelt(i).find('@'), std::string::npos);
    }
}

TEST(KanjiFont, FirstKanjiOfLevelOneAsTheSourceFontDrawsIt) { // 亜
    EXPECT_EQ(rows_of(find_glyph(0xE4BA9C), 16),
              std::string("................"
                          "..@@@@@@@@@@@@@@"
                          "......@...@....."
                          "......@...@....."
                          "......@...@....."
                          "...@@@@@@@@@@@.."
                          "...@..@...@..@.."
                          "...@..@...@..@.."
                          "...@..@...@..@.."
                          "...@..@...@..@.."
                          "...@@@@@@@@@@@.."
                          "......@...@....."
                          "......@...@....."
                          "......@...@....."
                          ".@@@@@@@@@@@@@@@"
                          "................"));
}

// Codes that must give the fallback box: level 2 kanji, which the edition leaves out, and
// codes that are not the three-byte form of a kanji of the table.
TEST(KanjiFont, CodesOutsideTheTableFallBack) {
    struct Case {
        const char* why;
        std::uint32_t code;
    };
    const Case cases[] = {
        {"level 2: the first, U+5F0C", 0xE5BC8C},
        {"level 2: U+7199", 0xE78699},
        {"会 with a continuation byte cut to 0x1A", 0xE4BC1A},
        {"会 with its middle byte below 0x80", 0xE43C9A},
        {"会's bytes behind a four-byte lead", 0xF4BC9A},
        {"会's low 16 bits alone", 0xBC9A},
        {"above every code", 0xFFFFFFFF},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(find_glyph(c.code), glyph_fallback + 1) << c.why;
    }
    EXPECT_NE(find_glyph(0xE4BC9A), glyph_fallback + 1); // 会 itself
    EXPECT_NE(find_glyph(0xE88595), glyph_fallback + 1); // 腕, the last kanji of level 1
}

// Kanji between standard glyphs: each drawn from its bits at 16 pixels' advance, and the
// standard glyph after them where the standard edition puts it.
TEST(KanjiFont, DrawTextAdvancesSixteenForEachKanji) {
    constexpr int line_pixels = 512;
    constexpr std::uint32_t screen = 0x11223344;
    constexpr std::uint32_t ink = 0xFF00FFFF;
    std::vector<std::uint32_t> frame(line_pixels * 40, screen);
    overlay.framebuffer.store(frame.data(), relaxed);
    overlay.y_offset.store(0, relaxed);
    overlay.text_color.store(ink, relaxed);
    overlay.background_on.store(0, relaxed);
    draw_text(3, 2, "A\xE4\xBC\x9A\xE8\xAD\xB0" "A", 255); // A会議A
    overlay.framebuffer.store(nullptr, relaxed);

    const struct {
        int x;
        std::uint32_t code;
    } cells[] = {{3, 'A'}, {13, 0xE4BC9A}, {29, 0xE8ADB0}, {45, 'A'}};
    std::vector<std::uint32_t> expected(frame.size(), screen);
    for (const auto& cell : cells) {
        const int w = glyph_width(cell.code);
        const std::string rows = rows_of(find_glyph(cell.code), w);
        for (int r = 0; r < 16; ++r) {
            for (int c = 0; c < w; ++c) {
                if (rows[static_cast<std::size_t>(r * w + c)] == '@') {
                    expected[static_cast<std::size_t>((2 + r) * line_pixels + cell.x + c)] = ink;
                }
            }
        }
    }
    EXPECT_EQ(frame, expected);
}

// The kanji are blended from their bits, not from the spelt string: every kanji of the table,
// with ink and box at alphas that mix, with the box off, and with the ink faded out, gives the
// pixels that blending its glyph string pixel by pixel gives.
TEST(KanjiFont, EveryKanjiDrawsAsItsGlyphStringBlends) {
    constexpr int line_pixels = 512;
    constexpr std::uint32_t ink = 0xBB30C0F0;
    constexpr std::uint32_t box = 0xBB402010;
    const struct {
        std::uint8_t alpha, back_alpha, background_on;
    } cases[] = {{0x80, 0x60, 1}, {0xBB, 0x60, 0}, {0, 0xBB, 1}, {255, 255, 1}};
    std::vector<std::uint32_t> screen(line_pixels * 20);
    for (std::size_t i = 0; i < screen.size(); ++i) {
        screen[i] = static_cast<std::uint32_t>(i * 2654435761u);
    }
    overlay.y_offset.store(0, relaxed);
    overlay.text_color.store(ink, relaxed);
    overlay.back_color.store(box, relaxed);
    for (const auto& c : cases) {
        overlay.background_on.store(c.background_on, relaxed);
        overlay.back_alpha.store(c.back_alpha, relaxed);
        for (int index = 0; index < kanji_glyph_count; ++index) {
            const std::uint32_t code = code_of(kanji_code_points[index]);
            const char text[] = {static_cast<char>(code >> 16), static_cast<char>(code >> 8),
                                 static_cast<char>(code), 0};
            std::vector<std::uint32_t> frame = screen;
            overlay.framebuffer.store(frame.data(), relaxed);
            draw_text(5, 2, text, c.alpha);
            overlay.framebuffer.store(nullptr, relaxed);

            std::vector<std::uint32_t> expected = screen;
            const std::string rows = spelt(index);
            for (int r = 0; r < 16; ++r) {
                for (int x = 0; x < 16; ++x) {
                    std::uint32_t& pixel =
                        expected[static_cast<std::size_t>((2 + r) * line_pixels + 5 + x)];
                    if (rows[static_cast<std::size_t>(r * 16 + x)] == '@') {
                        pixel = blend_pixel(c.alpha, ink, pixel);
                    } else if (c.background_on != 0) {
                        pixel = blend_pixel(c.back_alpha, box, pixel);
                    }
                }
            }
            ASSERT_EQ(frame, expected) << "kanji U+" << std::hex << kanji_code_points[index]
                                       << " at alpha " << int{c.alpha};
        }
    }
}

} // namespace
