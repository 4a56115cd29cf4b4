// The kanji edition's reading of a text's characters, which also takes a two-byte UTF-8
// character for one (content/character_reading.h): its text drawer, its loaders' cut and what
// else walks a text all read so, in place of the standard edition's weak definitions. The day's
// glyph gathering calls read_character, which draws this file into every link of the edition.
#include "content/bounded_text.h"
#include "content/character_reading.h"
#include "render/text.h"

std::uint32_t read_character(const char* text, std::size_t i, std::size_t& bytes) {
    return PairReading::next_code(text, i, bytes);
}

std::size_t whole_characters_within(const char* bytes, std::size_t limit) {
    return whole_characters_read<PairReading>(bytes, limit);
}

void draw_text(int x, int y, const char* text, std::uint8_t alpha) {
    draw_text_as<PairReading>(x, y, text, alpha);
}

void draw_text_leaving(int x, int y, const char* text, std::uint8_t alpha,
                       const TextLeaving& leaving, LaterRows& later) {
    draw_text_leaving_as<PairReading>(x, y, text, alpha, leaving, later);
}
