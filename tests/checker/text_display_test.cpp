// Quoted texts in findings: every character a terminal would not show as itself is escaped, so
// that a quoted key or value reads exactly as the file holds it.
#include <gtest/gtest.h>

#include "tools/companion/checker/text_display.h"

namespace {

struct Case {
    const char* name;
    std::string text;
    const char* quoted;
};

TEST(TextDisplay, QuotedTextEscapesWhatATerminalHides) {
    const Case cases[] = {
        {"plain text and kana stay", "Xmas まで", "\"Xmas まで\""},
        {"ideographic space stays: it is the visible gap users are told to write", "a\xE3\x80\x80" "b",
         "\"a\xE3\x80\x80" "b\""},
        {"carriage return, tab, NUL", std::string("a\r\t\0b", 5), "\"a\\r\\t\\0b\""},
        {"other C0 controls and DEL", "\x01\x1B\x7F", "\"\\x01\\x1B\\x7F\""},
        {"a byte that is not UTF-8", "\xFF", "\"\\xFF\""},
        {"byte-order mark in front of a key", "\xEF\xBB\xBFOFFSET", "\"\\u{FEFF}OFFSET\""},
        {"zero-width space and joiner", "A\xE2\x80\x8B\xE2\x80\x8D", "\"A\\u{200B}\\u{200D}\""},
        {"C1 control (next line)", "\xC2\x85", "\"\\u{0085}\""},
        {"no-break space looks like the space the reader drops", "a\xC2\xA0" "b",
         "\"a\\u{00A0}b\""},
        {"right-to-left override", "\xE2\x80\xAE", "\"\\u{202E}\""},
        {"tag character beyond the basic plane", "\xF3\xA0\x80\x81", "\"\\u{E0001}\""},
        {"quote and backslash, so that an escape is never ambiguous", "a\"b\\r",
         "\"a\\\"b\\\\r\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(checker::in_quotes(c.text), c.quoted) << c.name;
    }
}

TEST(TextDisplay, PrintableKeepsTheQuoteButEscapesTheBackslash) {
    EXPECT_EQ(checker::printable("say \"hi\"\\r\r"), "say \"hi\"\\\\r\\r");
}

} // namespace
