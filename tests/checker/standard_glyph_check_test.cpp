// The checker linked with the standard edition's font: what it lacks, and which of that the
// kanji edition would draw.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/companion/checker/glyph_check.h"

namespace {

TEST(StandardEditionGlyphs, SaysWhenTheKanjiEditionWouldDrawWhatIsMissing) {
    struct Case {
        const char* text;
        const char* message;
    };
    const Case cases[] = {
        {"珈琲ｶ", "no glyph for U+73C8 珈, U+7432 琲, U+FF76 ｶ: drawn as boxes, \"□□□\"; the "
                  "kanji edition draws them"},
        {"会\t", "no glyph for U+4F1A 会, U+0009 (tab): drawn as boxes, \"□□\"; the kanji "
                 "edition draws 会"},
        {"\t", "no glyph for U+0009 (tab): drawn as a box, \"□\""},
        {"αβ", "no glyph for U+03B1 α, U+03B2 β: drawn as boxes, \"□□\"; a character that is not "
               "three bytes long also garbles what follows it; the kanji edition draws them"},
        {"😀", "no glyph for U+1F600 😀: drawn as a box, \"□□\"; a character that is not three "
              "bytes long also garbles what follows it; U+1F600 😀 lies beyond the Basic "
              "Multilingual Plane (emoji and rare characters): the plugin reads a character as "
              "three bytes, so no edition draws it"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(checker::glyph_message(checker::check_glyphs(c.text)), c.message) << c.text;
    }
    EXPECT_TRUE(checker::check_glyphs("あア日").missing.empty());
}

} // namespace
