// The import linked with the kanji edition's font: kanji of its table need no finding, the
// characters it lacks are named under its name.
#include <gtest/gtest.h>

#include "tools/companion/importer/entry_text.h"

namespace {

TEST(KanjiEditionImport, NamesTheKanjiEditionAndOnlyWhatItLacks) {
    const importer::EntryText covered = importer::month_entry_text("漢字の日", -1);
    EXPECT_EQ(covered.text, "漢字の日");
    EXPECT_TRUE(covered.warnings.empty());

    // U+9DD7 鷗 is a level 2 kanji, outside the edition's table.
    const importer::EntryText lacking = importer::month_entry_text("鷗外", -1);
    ASSERT_EQ(lacking.warnings.size(), 1u);
    EXPECT_STREQ(lacking.warnings[0].rule, "missing-glyph");
    EXPECT_EQ(lacking.warnings[0].words, "kanji edition: no glyph for U+9DD7 鷗: drawn as a box, \"□外\"");
}

} // namespace
