// The checker linked with the kanji edition's font: it reports only the characters that edition
// lacks, and measures kanji by the edition's glyphs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>

#include "render/font/glyph_file.h"
#include "tests/temp_folder.h"
#include "tools/companion/checker/check_stick.h"
#include "tools/companion/checker/finding.h"
#include "tools/companion/checker/glyph_check.h"
#include "tools/companion/checker/plugin_readback.h"
#include "tools/companion/edition/glyph_file.h"

namespace {

TEST(KanjiEditionGlyphs, OnlyCharactersTheEditionLacksAreReported) {
    struct Case {
        const char* text;
        std::vector<std::string> missing;
        const char* drawn; // "" when nothing is missing
    };
    const Case cases[] = {
        {"会議は漢字で", {}, ""},              // level 1 kanji and kana
        {"12月24日(水) 誕生会", {}, ""},       // the standard kanji among them
        {"弌と熙", {}, ""},                    // level 2
        {"★１５日♪締切①ｶﾀｶﾅ珈琲", {}, ""},     // what an input method types
        {"～－㈱№℡Ⅲ㌔〝〟", {}, ""},           // Windows' forms, row 13
        {"αΩЖё×÷°±§¶", {}, ""},               // two-byte characters of rows 1-8
        {"café", {"U+00E9 é"}, "caf□"},        // a two-byte character JIS X 0208 lacks
        {"会\t議", {"U+0009 (tab)"}, "会□議"}, // as in the standard edition
        {"会😀", {"U+1F600 😀"}, "会□□"},        // beyond the BMP: in no edition
        {"𠮷野", {"U+20BB7 𠮷"}, "□□□"},       // and garbles what follows
    };
    for (const Case& c : cases) {
        const checker::GlyphReport report = checker::check_glyphs(c.text);
        EXPECT_EQ(report.missing, c.missing) << c.text;
        EXPECT_EQ(report.drawn, c.drawn) << c.text;
        EXPECT_TRUE(report.in_kanji_edition.empty()) << c.text;
    }
}

TEST(KanjiEditionGlyphs, AnEmojiIsNamedForWhatItIs) {
    EXPECT_EQ(checker::glyph_message(checker::check_glyphs("会😀")),
              "no glyph for U+1F600 😀: drawn as a box, \"会□□\"; a character that is not two or "
              "three bytes long also garbles what follows it; U+1F600 😀 lies beyond the Basic "
              "Multilingual Plane (emoji and rare characters): the plugin reads a character as "
              "three bytes, so no edition draws it");
}

// Full-width glyphs measure 16, the half-width kana and the circled digits of the glyph file 8.
TEST(KanjiEditionGlyphs, GlyphsOfTheFileMeasureTheirWidth) {
    EXPECT_EQ(checker::text_width("珈琲"), 32);
    EXPECT_EQ(checker::text_width("ｶﾀｶﾅ"), 32);
    EXPECT_EQ(checker::text_width("①★"), 8 + 16);
    EXPECT_EQ(checker::text_width("α×A"), 16 + 16 + 10);
}

TEST(KanjiEditionGlyphs, KanjiMeasureSixteenPixels) {
    EXPECT_EQ(checker::text_width("会議"), 32);
    EXPECT_EQ(checker::text_width("A会"), 10 + 16); // "A" as wide as in the standard edition
    // 28 kanji are 448 pixels, more than the 436 beside the frame: the screen ends after 27.
    std::string long_text;
    for (int i = 0; i < 28; ++i)
        long_text += "会";
    EXPECT_NE(checker::width_message(long_text), "");
    EXPECT_EQ(checker::width_message(long_text.substr(0, 27 * 3)), "");
}

} // namespace

namespace {

// What the checker and doctor say of the stick's glyph file: each fault by its cause, the
// remedy with it, and nothing for the file as built.
TEST(KanjiEditionGlyphFile, EachFaultIsNamedWithItsRemedy) {
    const std::string good(edition::built_in_glyph_file());
    auto with = [&](std::size_t at, std::string bytes) {
        std::string b = good;
        b.replace(at, bytes.size(), bytes);
        return b;
    };
    struct Case {
        const char* why;
        std::string bytes;
        edition::GlyphFileFault fault;
        const char* says;
    };
    using F = edition::GlyphFileFault;
    const Case cases[] = {
        {"as built", good, F::none, ""},
        {"empty", "", F::damaged, "glyphs.fnt is not a glyph file"},
        {"cut in its header", good.substr(0, 12), F::short_file,
         "glyphs.fnt is cut short: 12 bytes"},
        {"cut in its glyphs", good.substr(0, 1000), F::short_file,
         "glyphs.fnt is cut short: 1000 of its 245464 bytes"},
        {"run on", good + "x", F::damaged, "245465 bytes where its glyphs take 245464"},
        {"another version", with(8, std::string("\x02\x00", 2)), F::other_version,
         "glyphs.fnt is of format version 2, and the plugin reads version 1"},
        {"a changed glyph", with(good.size() - 2, "\xFF"), F::damaged,
         "its checksum does not match"},
        {"another magic", with(0, "DPGLYPHS"), F::damaged, "glyphs.fnt is not a glyph file"},
        {"a count past any font", with(10, "\xFF\xFF"), F::damaged, "it claims 65535 glyphs"},
    };
    for (const Case& c : cases) {
        const edition::GlyphFileCheck check =
            edition::check_glyph_file_bytes(c.bytes, "glyphs.fnt");
        EXPECT_EQ(check.fault, c.fault) << c.why;
        EXPECT_NE(check.cause.find(c.says), std::string::npos) << c.why << ": " << check.cause;
    }
    // A sound file of other glyphs: its checksum made right, so only the contents differ.
    const std::size_t n =
        static_cast<unsigned char>(good[10]) | static_cast<unsigned char>(good[11]) << 8;
    std::string other = good.substr(0, 16 + 2) + good.substr(16 + 2 * n, 34);
    other[10] = 1;
    other[11] = 0;
    const std::uint32_t sum =
        glyph_file_checksum(reinterpret_cast<const unsigned char*>(other.data()) + 16,
                            static_cast<std::uint32_t>(other.size() - 16));
    for (int i = 0; i < 4; ++i)
        other[static_cast<std::size_t>(12 + i)] = static_cast<char>(sum >> (8 * i));
    EXPECT_EQ(edition::check_glyph_file_bytes(other, "g").fault, F::outdated);
    EXPECT_NE(edition::glyph_file_remedy(F::damaged).find("dayplate install --edition kanji"),
              std::string::npos);
}

TEST(KanjiEditionGlyphFile, TheStickCheckNamesAMissingOrUnreadableFile) {
    TempFolder stick("dayplate-glyph-check");
    const std::filesystem::path data = stick.path() / "seplugins" / "dayplate";
    std::filesystem::create_directories(data);
    auto glyph_findings = [&] {
        std::vector<std::string> out;
        for (const checker::Finding& f : checker::check_data_folder(data, {}).findings) {
            if (f.file.find("glyphs.fnt") != std::string::npos ||
                f.file.find("GLYPHS.FNT") != std::string::npos)
                out.push_back(checker::format_finding(f));
        }
        return out;
    };
    const std::string shown = (data / "glyphs.fnt").string();
    EXPECT_EQ(glyph_findings(),
              std::vector<std::string>{
                  shown + ": warning: glyphs.fnt is missing: without it the kanji edition draws "
                          "its kanji, symbols and half-width kana as boxes; \"dayplate install "
                          "--edition kanji STICK\" puts it there [glyph-file]"});
    std::filesystem::create_directory(data / "GLYPHS.FNT");
    ASSERT_EQ(glyph_findings().size(), 1u);
    EXPECT_NE(glyph_findings()[0].find("is not a file"), std::string::npos);
    std::filesystem::remove(data / "GLYPHS.FNT");
    std::ofstream(data / "glyphs.fnt", std::ios::binary) << edition::built_in_glyph_file();
    EXPECT_TRUE(glyph_findings().empty());
}

// The page and a test run the loaders many times in one program: each readback's console takes
// back the last one's blocks, the day's glyph block among them, and the next day's reload must
// not free that block a second time (a use after free under ASan).
TEST(KanjiEditionReadback, EachReadbackStartsWithoutTheLastOnesGlyphs) {
    const std::map<std::string, std::string> files = {
        {"seplugins/dayplate/msg01.txt", "[04]\n*珈琲α\n[05]\n*嘘\n"},
        {"seplugins/dayplate/glyphs.fnt", std::string(edition::built_in_glyph_file())},
    };
    const std::vector<checker::Date> dates = {{2027, 1, 4}, {2027, 1, 5}};
    const std::vector<std::vector<std::string>> lists = {{"珈琲α"}, {"嘘"}};
    for (int run = 0; run < 3; ++run) {
        EXPECT_EQ(checker::plugin_messages_in(files, "seplugins", dates), lists) << run;
    }
}

} // namespace
