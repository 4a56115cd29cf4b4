// The kanji edition's glyphs of the day: those of the day's messages that the built-in font
// lacks, read from the glyph file (glyph_file.h) into one block when the day's messages are
// loaded, and returned before the next day's are.
#pragma once

#include <cstdint>

#include "render/font/glyph_file.h"

// Distinct characters of one day drawn from the file, and the bytes their glyphs may take: a
// full cell keeps its 16 rows at a bit a pixel (32 bytes), a narrower one is spelt out as a
// glyph string (the width character and 16 rows of characters: 129 bytes at 8 wide). A day's
// list rarely holds more than a few dozen such characters; those beyond draw as the box.
inline constexpr int day_glyphs_max = 160;
inline constexpr std::uint32_t day_glyph_data_bytes = 6144;
// Code points read from the file's list at one read, to find the day's among them.
inline constexpr int day_glyph_list_chunk = 64;
// The read buffer holds a chunk of the list or one glyph's record.
inline constexpr std::uint32_t day_glyph_read_bytes =
    day_glyph_list_chunk * 2 > glyph_record_bytes ? day_glyph_list_chunk * 2 : glyph_record_bytes;
static_assert(day_glyph_read_bytes >= glyph_file_header_bytes);

struct DayGlyphs {
    std::uint32_t count;                       // glyphs found and kept, the first count entries
    std::uint16_t code_points[day_glyphs_max]; // ascending
    std::uint32_t offsets[day_glyphs_max];     // in data; while reading, the file index
    std::uint8_t widths[day_glyphs_max];       // 16: bit rows; less: a glyph string
    std::uint32_t data_used;
    alignas(4) unsigned char data[day_glyph_data_bytes];
    // The file's header, its list and each glyph's record pass through here.
    alignas(4) unsigned char read_buffer[day_glyph_read_bytes];
};
static_assert(day_glyph_data_bytes % 4 == 0);

// Frees the last day's block, if any: the lookup then finds no glyph of the file.
void free_day_glyphs();
// Drops the block without freeing it, for a simulated console whose reset has already taken
// every block back: whatever starts a fresh console in one program calls it after the reset
// (the simulator's reset of the plugin's state, the checker's readback). The standard edition
// defines it too, keeping nothing (day_glyphs_none.cpp).
void forget_edition_blocks();
// After the day's messages are loaded: takes the block and reads the glyphs of the list's
// characters that the built-in font lacks. A missing, short, damaged or unreadable file, or a
// refused block, gives fewer glyphs or none; those characters draw as the box.
void load_day_glyphs();

// The day's block while it is loaded, else null. Only the drawing thread reloads and draws
// (and main_thread at start-up, before drawing starts), so the lookup needs no lock.
extern DayGlyphs* day_glyphs;

// The entry of a code point among the day's glyphs, or -1.
int day_glyph_index(const DayGlyphs& glyphs, std::uint32_t code_point);
