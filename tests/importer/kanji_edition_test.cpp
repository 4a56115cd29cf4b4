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

// The kanji edition reads a two-byte character as one, so the import keeps it as written: Greek
// draws, and é, which the edition lacks, is one box that garbles nothing after it.
TEST(KanjiEditionImport, KeepsTwoByteCharacters) {
    const importer::EntryText greek = importer::month_entry_text("αβγの日 ±3°", -1);
    EXPECT_EQ(greek.text, "αβγの日 ±3°");
    EXPECT_TRUE(greek.warnings.empty());

    const importer::EntryText cafe = importer::month_entry_text("Café au lait", -1);
    EXPECT_EQ(cafe.text, "Café au lait");
    ASSERT_EQ(cafe.warnings.size(), 1u);
    EXPECT_EQ(cafe.warnings[0].words,
              "kanji edition: no glyph for U+00E9 é: drawn as a box, \"Caf□ au lait\"");
}

} // namespace
