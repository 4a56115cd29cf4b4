// The kanji edition's glyph file, which install puts in the data folder: its name and layout,
// read by the plugin (day_glyphs) and checked by the PC tools. Little-endian throughout:
//
//     0   8 bytes   glyph_file_magic
//     8   u16       glyph_file_version
//     10  u16       n, the number of glyphs
//     12  u32       FNV-1a (32-bit) of every byte from 16 to the end
//     16  n x u16   code points, ascending, each once
//     ..  n x 34    per glyph: u16 width (1 to 16), 16 u16 rows top row first, the leftmost
//                   pixel in bit 15, a set bit for ink
//
// Written by tools/buildtools/fontgen/glyph_file.py.
#pragma once

#include <cstdint>

inline constexpr char glyph_file_name[] = "/dayplate/glyphs.fnt"; // under base_dir
inline constexpr char glyph_file_leaf[] = "glyphs.fnt";           // in the data folder
static_assert(sizeof glyph_file_name - sizeof glyph_file_leaf == sizeof "/dayplate/" - 1);
inline constexpr char glyph_file_magic[8] = {'d', 'p', 'g', 'l', 'y', 'p', 'h', 's'};
inline constexpr std::uint16_t glyph_file_version = 1;
inline constexpr std::uint32_t glyph_file_header_bytes = 16;
inline constexpr std::uint32_t glyph_rows_per_glyph = 16;
inline constexpr std::uint32_t glyph_record_bytes = 2 + glyph_rows_per_glyph * 2;
// More than any 16-bit code point list of a font for a Japanese keyboard holds; a larger count
// marks a damaged file, and it bounds what a reload may read.
inline constexpr std::uint32_t glyph_file_glyphs_max = 8192;

// The code point of a character's code as the kanji edition's text drawer forms it
// (content/character_reading.h): a pair (lead 0xC2..0xDF, one continuation byte) or a
// three-byte form (lead 0xE0..0xEF, two continuation bytes, at least U+0800), or 0 for any other
// code: the file holds code points, and any other code draws the box, as in the standard font.
// A three-byte form of a two-byte character's code point is not UTF-8 and draws the box.
inline std::uint32_t code_point_of(std::uint32_t code) {
    const std::uint32_t last = code & 0xFF;
    if ((last & 0xC0) != 0x80)
        return 0;
    if (code <= 0xFFFF) {
        const std::uint32_t lead = code >> 8;
        return lead >= 0xC2 && lead <= 0xDF ? (lead & 0x1F) << 6 | (last & 0x3F) : 0;
    }
    const std::uint32_t lead = code >> 16;
    const std::uint32_t middle = code >> 8 & 0xFF;
    if ((lead & 0xF0) != 0xE0 || (middle & 0xC0) != 0x80)
        return 0;
    const std::uint32_t code_point = (lead & 0x0F) << 12 | (middle & 0x3F) << 6 | (last & 0x3F);
    return code_point >= 0x800 ? code_point : 0;
}

// The checksum of the bytes after the header.
inline std::uint32_t glyph_file_checksum(const unsigned char* bytes, std::uint32_t count) {
    std::uint32_t h = 0x811C9DC5u;
    for (std::uint32_t i = 0; i < count; ++i)
        h = (h ^ bytes[i]) * 0x01000193u;
    return h;
}
