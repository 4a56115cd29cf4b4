// The checker linked with the kanji edition's font: it reports only the characters that edition
// lacks, and measures kanji by the edition's glyphs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/companion/checker/glyph_check.h"

namespace {

TEST(KanjiEditionGlyphs, OnlyCharactersTheEditionLacksAreReported) {
    struct Case {
        const char* text;
        std::vector<std::string> missing;
        const char* drawn; // "" when nothing is missing
    };
    const Case cases[] = {
        {"会議は漢字で", {}, ""},                                // level 1 kanji and kana
        {"12月24日(水) 誕生会", {}, ""},                         // the standard kanji among them
        {"弌と熙", {"U+5F0C 弌", "U+7199 熙"}, "□と□"},         // level 2: left out
        {"会\t議", {"U+0009 (tab)"}, "会□議"},                  // as in the standard edition
    };
    for (const Case& c : cases) {
        const checker::GlyphReport report = checker::check_glyphs(c.text);
        EXPECT_EQ(report.missing, c.missing) << c.text;
        EXPECT_EQ(report.drawn, c.drawn) << c.text;
    }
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
