// The kanji names as the kanji edition's font draws them.
#include <gtest/gtest.h>

#include "tools/companion/checker/glyph_check.h"
#include "tools/companion/holidays/holiday_names.h"

namespace {

TEST(HolidayNames, EveryKanjiNameIsDrawnByTheKanjiEditionsFont) {
    for (int n = 0; n < static_cast<int>(holidays::HolidayName::count); ++n) {
        const char* kanji = holidays::holiday_names[n].kanji;
        const checker::GlyphReport r = checker::check_glyphs(kanji);
        EXPECT_TRUE(r.missing.empty()) << kanji << ": " << checker::glyph_message(r);
        EXPECT_EQ(checker::width_message(kanji), "") << kanji;
    }
}

} // namespace
