// The kanji edition's font: the characters of the standard font found as the very same glyph,
// and those of the glyph file read for the day's messages, each drawn as the file holds it
// (the file itself is held against its source fonts by glyph_file_source_test); what a reload
// reads, keeps and frees; and a file that is missing, short, foreign or damaged.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "content/day_messages.h"
#include "content/message_list.h"
#include "platform/host/sim_console.h"
#include "render/blend.h"
#include "render/font/day_glyphs.h"
#include "render/font/find_glyph.h"
#include "render/font/glyph_file.h"
#include "render/font/glyph_table.h"
#include "render/font/standard_glyphs.h"
#include "render/text.h"
#include "runtime/overlay_state.h"
#include "tests/content/stick_console.h"

namespace {

// A character's code as the drawer forms it: its UTF-8 bytes as one number.
std::uint32_t code_of(std::uint32_t cp) {
    if (cp < 0x80) {
        return cp;
    }
    if (cp < 0x800) {
        return (0xC0 | cp >> 6) << 8 | (0x80 | (cp & 0x3F));
    }
    return (0xE0 | cp >> 12) << 16 | (0x80 | (cp >> 6 & 0x3F)) << 8 | (0x80 | (cp & 0x3F));
}

std::string utf8(std::uint32_t cp) {
    const std::uint32_t code = code_of(cp);
    if (cp < 0x800) {
        return {static_cast<char>(code >> 8), static_cast<char>(code)};
    }
    return {static_cast<char>(code >> 16), static_cast<char>(code >> 8), static_cast<char>(code)};
}

std::string file_bytes() {
    std::ifstream in(GLYPH_FILE, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::uint32_t u16(const std::string& b, std::size_t at) {
    return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
}

// The glyphs of the file as the test reads its layout: code point, width, rows spelt out.
struct FileGlyph {
    std::uint32_t code_point;
    int width;
    std::string rows;
};

const std::vector<FileGlyph>& file_glyphs() {
    static const std::vector<FileGlyph> glyphs = [] {
        const std::string b = file_bytes();
        std::vector<FileGlyph> out;
        const std::uint32_t n = u16(b, 10);
        for (std::uint32_t i = 0; i < n; ++i) {
            const std::size_t record = 16 + 2 * n + 34 * i;
            FileGlyph g{u16(b, 16 + 2 * i), static_cast<int>(u16(b, record)), ""};
            for (int r = 0; r < 16; ++r) {
                for (int x = 0; x < g.width; ++x) {
                    g.rows += (u16(b, record + 2 + 2 * r) >> (15 - x) & 1) != 0 ? '@' : '.';
                }
            }
            out.push_back(g);
        }
        return out;
    }();
    return glyphs;
}

std::string rows_of(const char* first_row, int width) {
    return std::string(first_row, static_cast<std::size_t>(16 * width));
}

bool is_box(std::uint32_t code) {
    return find_glyph(code) == glyph_fallback + 1;
}

class KanjiFont : public testing::Test {
  protected:
    void SetUp() override {
        folder_ = stick::make_folder();
        stick::write_data_file(folder_, "glyphs.fnt", file_bytes());
        stick::start(folder_, stick::date(2027, 1, 4));
    }
    void TearDown() override {
        free_day_glyphs();
        clear_messages(&overlay.messages);
        stick::remove_folder(folder_);
    }
    // The day's list is the texts; the glyphs are read for it as a reload reads them.
    void load_day(const std::vector<std::string>& texts) {
        clear_messages(&overlay.messages);
        for (const std::string& t : texts) {
            append_message(&overlay.messages, t.c_str());
        }
        load_day_glyphs();
    }
    void write_glyph_file(std::string_view bytes) {
        stick::write_data_file(folder_, "glyphs.fnt", bytes);
    }
    std::filesystem::path folder_;
};

// No day loaded: every code of the Basic Multilingual Plane gives the standard font's own glyph
// string or the box, so those characters look and measure as in the standard edition.
TEST_F(KanjiFont, StandardCharactersKeepTheirOwnGlyphs) {
    int standard = 0;
    for (std::uint32_t cp = 0; cp <= 0xFFFF; ++cp) {
        const std::uint32_t code = code_of(cp);
        const char* const own = find_standard_glyph(code, nullptr);
        if (own != nullptr) {
            ASSERT_EQ(find_glyph(code), own) << std::hex << "U+" << cp;
            ++standard;
        } else {
            ASSERT_TRUE(is_box(code)) << std::hex << "U+" << cp;
        }
    }
    EXPECT_EQ(standard, glyph_table_size + 9); // the table's entries and the nine kanji
}

// Every glyph of the file, a day's worth at a time: drawn as the file has it, at its width,
// and no standard character among them.
TEST_F(KanjiFont, EveryGlyphOfTheFileDrawsAsTheFileHoldsIt) {
    const std::vector<FileGlyph>& glyphs = file_glyphs();
    ASSERT_GT(glyphs.size(), 6000u);
    constexpr std::size_t per_day = 40; // even 8-wide glyphs alone fit the day's data
    for (std::size_t first = 0; first < glyphs.size(); first += per_day) {
        std::vector<std::string> texts(2);
        const std::size_t end = std::min(glyphs.size(), first + per_day);
        for (std::size_t i = first; i < end; ++i) {
            texts[(i - first) % 2] += utf8(glyphs[i].code_point);
        }
        load_day(texts);
        for (std::size_t i = first; i < end; ++i) {
            const FileGlyph& g = glyphs[i];
            SCOPED_TRACE(testing::Message() << "U+" << std::hex << g.code_point);
            const std::uint32_t code = code_of(g.code_point);
            ASSERT_EQ(find_standard_glyph(code, nullptr), nullptr); // not a second copy
            ASSERT_EQ(glyph_width(code), g.width);
            ASSERT_EQ(rows_of(find_glyph(code), g.width), g.rows);
        }
        // The day's glyphs only: the next one of the file is not among them.
        if (end < glyphs.size()) {
            ASSERT_TRUE(is_box(code_of(glyphs[end].code_point)));
        }
    }
}

TEST_F(KanjiFont, CharactersATypistMeetsAsTheSourceFontsDrawThem) {
    load_day({"珈琲★１ｶ①"});
    // 珈 (level 2), ★ (row 1), １ (full-width digit): 16 wide; ｶ, ① (row 13): 8 wide.
    EXPECT_EQ(glyph_width(0xE78F88), 16);
    EXPECT_EQ(glyph_width(0xE29885), 16);
    EXPECT_EQ(glyph_width(0xEFBC91), 16);
    EXPECT_EQ(glyph_width(0xEFBDB6), 8);
    EXPECT_EQ(glyph_width(0xE291A0), 8);
    EXPECT_EQ(rows_of(find_glyph(0xE29885), 16), // ★
              std::string("................"
                          ".......@........"
                          ".......@........"
                          "......@@@......."
                          "......@@@......."
                          ".....@@@@@......"
                          ".@@@@@@@@@@@@@.."
                          "..@@@@@@@@@@@..."
                          "...@@@@@@@@@...."
                          "....@@@@@@@....."
                          "....@@@@@@@....."
                          "...@@@@.@@@@...."
                          "...@@@...@@@...."
                          "..@@@.....@@@..."
                          "..@.........@..."
                          "................"));
}

// Codes that give the box even with a day loaded: not the UTF-8 form of a character, or a
// character the file lacks.
TEST_F(KanjiFont, CodesOutsideTheFileFallBack) {
    load_day({"会議α"});
    struct Case {
        const char* why;
        std::uint32_t code;
    };
    const Case cases[] = {
        {"会 with a continuation byte cut to 0x1A", 0xE4BC1A},
        {"会 with its middle byte below 0x80", 0xE43C9A},
        {"会's bytes behind a four-byte lead", 0xF4BC9A},
        {"会's low 16 bits alone", 0xBC9A},
        {"above every code", 0xFFFFFFFF},
        {"a kanji not in the day's messages: 腕", 0xE88595},
        {"a character no font of the file has: U+4E02", 0xE4B882},
        {"α in three bytes, which UTF-8 does not allow", 0xE08EB1},
        {"α's bytes behind a lead that opens no pair", 0xC1B1},
        {"α with its second byte below 0x80", 0xCE31},
        {"α's lead alone", 0xCE},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(is_box(c.code)) << c.why;
    }
    EXPECT_FALSE(is_box(0xE4BC9A)); // 会 itself
    EXPECT_FALSE(is_box(0xCEB1));   // α itself
}

// One block while a day is loaded, of the size the build's figure counts; the next reload
// returns it before it takes its own, and a day of the standard font alone takes none.
TEST_F(KanjiFont, TheDaysGlyphsTakeOneBlockFreedAtTheNextReload) {
    load_day({"珈琲", "会議"});
    const std::uint64_t with_glyphs = sim::bytes_in_use();
    EXPECT_EQ(stick::live_blocks().size(), 2u); // the second message's node, the glyphs
    load_day({"珈琲", "会議"});
    EXPECT_EQ(sim::bytes_in_use(), with_glyphs);
    free_day_glyphs();
    EXPECT_EQ(stick::live_blocks().size(), 1u);
    load_day({"会議"});
    load_day({"あいう"});
    EXPECT_EQ(day_glyphs, nullptr);
    EXPECT_TRUE(stick::live_blocks().empty());
    EXPECT_TRUE(is_box(0xE78F88));
}

// More distinct characters than a day keeps: the first met in the list are drawn (the first
// messages shown), the rest are boxes, and nothing is written past the block (the ASan build
// checks).
TEST_F(KanjiFont, ADayBeyondItsRoomDrawsTheRestAsBoxes) {
    const std::vector<FileGlyph>& glyphs = file_glyphs();
    std::vector<std::string> texts;
    std::vector<std::uint32_t> kanji;
    for (const FileGlyph& g : glyphs) {
        if (g.code_point >= 0x4E00 && g.width == 16 && kanji.size() < day_glyphs_max + 30) {
            kanji.push_back(g.code_point);
        }
    }
    for (std::size_t i = kanji.size(); i-- > 0;) { // highest first, as the loader sorts them
        if (texts.empty() || texts.back().size() + 3 > 83) {
            texts.emplace_back();
        }
        texts.back() += utf8(kanji[i]);
    }
    load_day(texts);
    for (std::size_t i = 0; i < kanji.size(); ++i) {
        EXPECT_EQ(is_box(code_of(kanji[i])), i < kanji.size() - day_glyphs_max) << i;
    }
    EXPECT_EQ(stick::messages().size(), texts.size());
}

// The full reload: the messages of the day's files, and their glyphs.
// The full reload: the messages of the day's files, and their glyphs. A message of two-byte
// characters is cut to the 83 bytes a message holds between characters, never inside one.
TEST_F(KanjiFont, AReloadReadsTheGlyphsOfTheDaysFiles) {
    auto repeat = [](const std::string& s, int n) {
        std::string out;
        for (int i = 0; i < n; ++i)
            out += s;
        return out;
    };
    stick::write_data_file(folder_, "msg01.txt",
                           "[04]\n*珈琲 ｶﾀｶﾅ\n*" + repeat("α", 50) + "\n*A" + repeat("Ω", 50) + "\n");
    stick::write_data_file(folder_, "msg_cd.txt", "[01/04]嘘①\n");
    load_day_messages();
    const std::vector<std::string> messages = stick::messages();
    ASSERT_EQ(messages.size(), 4u);
    EXPECT_EQ(messages[1], repeat("α", 41));       // 82 bytes: a 42nd would not fit whole
    EXPECT_EQ(messages[2], "A" + repeat("Ω", 41)); // 83 bytes
    for (const char* ch : {"珈", "琲", "ｶ", "ﾀ", "ﾅ", "嘘", "①"}) {
        const auto* b = reinterpret_cast<const unsigned char*>(ch);
        EXPECT_FALSE(is_box(std::uint32_t{b[0]} << 16 | b[1] << 8 | b[2])) << ch;
    }
    EXPECT_FALSE(is_box(code_of(U'α')));
    EXPECT_FALSE(is_box(code_of(U'Ω')));
}

// A file that is missing, cut short, of another version or damaged: the messages still show,
// the standard font still draws, and what the file could not give is a box. A file whose size
// is not what its count makes it is not read at all.
TEST_F(KanjiFont, AFaultyGlyphFileGivesBoxesNotACrash) {
    const std::string good = file_bytes();
    const std::uint32_t n = u16(good, 10);
    const std::size_t records = 16 + 2 * n;
    const std::uint32_t first_cp = file_glyphs().front().code_point;
    const std::uint32_t last_cp = file_glyphs().back().code_point;
    auto with = [&](std::size_t at, std::string_view bytes) {
        std::string b = good;
        b.replace(at, bytes.size(), bytes);
        return b;
    };
    struct Case {
        const char* why;
        std::string bytes;
        bool first_drawn, last_drawn;
    };
    const Case cases[] = {
        {"empty", "", false, false},
        {"the header alone", good.substr(0, 16), false, false},
        {"cut inside the header", good.substr(0, 9), false, false},
        {"cut inside the code point list", good.substr(0, 16 + n), false, false},
        {"cut inside the last record", good.substr(0, good.size() - 1), false, false},
        {"a byte too long", good + "x", false, false},
        {"another version", with(8, std::string("\x02\x00", 2)), false, false},
        {"not a glyph file", with(0, "DPGLYPHS"), false, false},
        {"a count beyond any font", with(10, "\xFF\xFF"), false, false},
        {"a count larger than the file's list", with(10, std::string("\x00\x20", 2)), false, false},
        {"the list out of order", with(16, "\xFF\xFF"), false, false},
        {"a record 0 wide", with(records, std::string("\0\0", 2)), false, true},
        {"a record 17 wide", with(records, "\x11\x00"), false, true},
    };
    const std::string text = utf8(first_cp) + "あ" + utf8(last_cp);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        write_glyph_file(c.bytes);
        load_day({text, "A"});
        EXPECT_EQ(stick::messages(), (std::vector<std::string>{text, "A"}));
        EXPECT_EQ(is_box(code_of(first_cp)), !c.first_drawn);
        EXPECT_EQ(is_box(code_of(last_cp)), !c.last_drawn);
        EXPECT_FALSE(is_box(0xE38182)); // あ
    }
    std::filesystem::remove(folder_ / "seplugins" / "dayplate" / "glyphs.fnt");
    load_day({text});
    EXPECT_TRUE(is_box(code_of(first_cp)));
    EXPECT_EQ(day_glyphs, nullptr); // no block kept for nothing
}

TEST_F(KanjiFont, FailingServicesGiveBoxesAndLeakNothing) {
    const std::uint32_t cp = 0x73C8; // 珈
    struct Case {
        const char* why;
        sim::Service service;
        std::uint64_t nth;
        sim::ReadFailure how;
    };
    const Case cases[] = {
        {"the block refused", sim::Service::allocation, 1, sim::ReadFailure::error},
        {"the open fails", sim::Service::open, 1, sim::ReadFailure::error},
        {"the header's read fails", sim::Service::read, 1, sim::ReadFailure::error},
        {"the list's read comes short", sim::Service::read, 2, sim::ReadFailure::short_read},
        {"the record's read reads nothing", sim::Service::read, 3, sim::ReadFailure::nothing},
        {"the record's seek fails", sim::Service::seek, 1, sim::ReadFailure::error},
    };
    const std::uint64_t before = sim::bytes_in_use();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        stick::start(folder_, stick::date(2027, 1, 4));
        append_message(&overlay.messages, "珈");
        sim::fail_call(c.service, sim::calls_made(c.service) + c.nth);
        load_day_glyphs();
        sim::lift_call_faults();
        EXPECT_TRUE(is_box(code_of(cp)));
        EXPECT_EQ(sim::open_file_count(), 0);
        free_day_glyphs();
        EXPECT_EQ(sim::bytes_in_use(), before);
    }
}

// Glyphs of the file beside standard ones, each at its own advance, each pixel blended as its
// glyph string says; a two-byte character is one cell, and what is not a pair is read as a
// group of three, as in the standard edition.
TEST_F(KanjiFont, DrawTextAdvancesByEachGlyphsWidth) {
    load_day({"会ｶ①", "α×°Ж"});
    constexpr int line_pixels = 512;
    constexpr std::uint32_t ink = 0xBB30C0F0;
    constexpr std::uint32_t box = 0xBB402010;
    struct Cell {
        int x;
        std::uint32_t code;
    };
    struct Case {
        const char* why;
        const char* text;
        std::vector<Cell> cells;
    };
    const std::uint32_t fallback = 0x80;
    const Case cases[] = {
        {"full-width and 8-wide", "A会ｶ①A",
         {{3, 'A'}, {13, 0xE4BC9A}, {29, 0xEFBDB6}, {37, 0xE291A0}, {45, 'A'}}},
        {"two-byte characters", "Aα×°ЖA",
         {{3, 'A'}, {13, 0xCEB1}, {29, 0xC397}, {45, 0xC2B0}, {61, 0xD096}, {77, 'A'}}},
        {"a pair the file lacks (é) is one box", "\xC3\xA9" "A", {{3, 0xC3A9}, {19, 'A'}}},
        {"a pair cut by the NUL: a box, and the text ends", "A\xCE", {{3, 'A'}, {13, fallback}}},
        {"a lead before ASCII opens a group of three", "\xCE" "AB" "C", {{3, 0xCE4142}, {19, 'C'}}},
        {"and one cut short ends the text", "\xCE" "A", {{3, fallback}}},
        {"0xC1 leads no pair", "\xC1\xB1" "AB", {{3, 0xC1B141}, {19, 'B'}}},
        {"three-byte α is a box", "\xE0\x8E\xB1" "A", {{3, 0xE08EB1}, {19, 'A'}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        std::vector<std::uint32_t> screen(line_pixels * 20);
        for (std::size_t i = 0; i < screen.size(); ++i) {
            screen[i] = static_cast<std::uint32_t>(i * 2654435761u);
        }
        std::vector<std::uint32_t> frame = screen;
        overlay.framebuffer.store(frame.data(), relaxed);
        overlay.y_offset.store(0, relaxed);
        overlay.text_color.store(ink, relaxed);
        overlay.back_color.store(box, relaxed);
        overlay.background_on.store(1, relaxed);
        overlay.back_alpha.store(0x60, relaxed);
        draw_text(3, 2, c.text, 0x80);
        overlay.framebuffer.store(nullptr, relaxed);

        std::vector<std::uint32_t> expected = screen;
        for (const Cell& cell : c.cells) {
            const int w = glyph_width(cell.code);
            const std::string rows = rows_of(find_glyph(cell.code), w);
            for (int r = 0; r < 16; ++r) {
                for (int x = 0; x < w; ++x) {
                    std::uint32_t& pixel =
                        expected[static_cast<std::size_t>((2 + r) * line_pixels + cell.x + x)];
                    pixel = rows[static_cast<std::size_t>(r * w + x)] == '@'
                                ? blend_pixel(0x80, ink, pixel)
                                : blend_pixel(0x60, box, pixel);
                }
            }
        }
        EXPECT_EQ(frame, expected);
    }
    for (std::uint32_t code : {0xCEB1u, 0xC397u, 0xC2B0u, 0xD096u}) {
        EXPECT_FALSE(is_box(code)) << std::hex << code;
    }
    EXPECT_TRUE(is_box(0xC3A9));
}

} // namespace
