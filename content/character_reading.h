// How the plugin groups a text's bytes into the characters it draws: one reading an edition. The
// text drawer, the loaders' cuts, the day's glyph gathering and the checker all read with the
// linked edition's, so a message is cut, gathered, measured and drawn as the same characters.
//
// The standard edition reads a byte below 0x80 as a character and any other byte as the lead
// of a group of three. The kanji edition also reads a pair, a lead 0xC2..0xDF followed by a
// byte 0x80..0xBF (the two-byte UTF-8 form: Greek, Cyrillic, ¢ £ § ° ± × ÷ ...), as one
// character; every other byte of 0x80 or above still leads a group of three.
#pragma once

#include <cstddef>
#include <cstdint>

// The code of a group that the NUL cuts short: it lies between ASCII and every multi-byte
// code, so it always draws the fallback box.
inline constexpr std::uint32_t code_without_glyph = 0x80;

// Each reading gives the code of the character at text[i] and its length in bytes, 0 for a
// group that the NUL cuts short (the box, and the text ends there); it reads no byte past
// the NUL. A three-byte group's code is its bytes as one number (0xE3 0x81 0x82: 0xE38182), a
// pair's likewise (0xCE 0x91: 0xCE91), so no two kinds share a code.
//
// And the length of the character at bytes[at], for a cut that reads only bytes[0 .. limit - 1]
// and keeps a character only when all of it lies below limit.
struct ThreeByteReading {
    [[gnu::always_inline]] static std::uint32_t next_code(const char* text, std::size_t i,
                                                          std::size_t& bytes) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            bytes = 1;
            return lead;
        }
        if (text[i + 1] == 0 || text[i + 2] == 0) {
            bytes = 0;
            return code_without_glyph;
        }
        bytes = 3;
        return std::uint32_t{lead} << 16 |
               std::uint32_t{static_cast<unsigned char>(text[i + 1])} << 8 |
               static_cast<unsigned char>(text[i + 2]);
    }

    static std::size_t character_bytes(const char* bytes, std::size_t at, std::size_t) {
        return static_cast<std::uint8_t>(bytes[at]) < 0x80 ? 1 : 3;
    }
};

struct PairReading {
    static bool is_pair(unsigned char lead, unsigned char second) {
        return lead >= 0xC2 && lead <= 0xDF && (second & 0xC0) == 0x80;
    }

    // The NUL after a lead is looked for first, so a pair cut short reads nothing past it.
    [[gnu::always_inline]] static std::uint32_t next_code(const char* text, std::size_t i,
                                                          std::size_t& bytes) {
        const auto lead = static_cast<unsigned char>(text[i]);
        if (lead < 0x80) {
            bytes = 1;
            return lead;
        }
        const auto second = static_cast<unsigned char>(text[i + 1]);
        if (second == 0) {
            bytes = 0;
            return code_without_glyph;
        }
        if (is_pair(lead, second)) {
            bytes = 2;
            return std::uint32_t{lead} << 8 | second;
        }
        if (text[i + 2] == 0) {
            bytes = 0;
            return code_without_glyph;
        }
        bytes = 3;
        return std::uint32_t{lead} << 16 | std::uint32_t{second} << 8 |
               static_cast<unsigned char>(text[i + 2]);
    }

    static std::size_t character_bytes(const char* bytes, std::size_t at, std::size_t limit) {
        const auto lead = static_cast<unsigned char>(bytes[at]);
        if (lead < 0x80) {
            return 1;
        }
        return at + 1 < limit && is_pair(lead, static_cast<unsigned char>(bytes[at + 1])) ? 2 : 3;
    }
};

// Length of the longest run of whole characters at the start of bytes that fits in limit
// bytes, read with Reading; reads only bytes[0 .. limit - 1].
template <class Reading> std::size_t whole_characters_read(const char* bytes, std::size_t limit) {
    std::size_t kept = 0;
    while (kept < limit) {
        const std::size_t next = kept + Reading::character_bytes(bytes, kept, limit);
        if (next > limit) {
            break;
        }
        kept = next;
    }
    return kept;
}

// The linked edition's reading of the character at text[i], as next_code gives it, for what
// walks a text outside the drawer: the kanji edition's day glyphs and the PC checker. Each
// edition's font library defines it (render/font/).
std::uint32_t read_character(const char* text, std::size_t i, std::size_t& bytes);
