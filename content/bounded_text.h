// Bounded text helpers: cutting a text on a character boundary as the drawer reads characters,
// and appending to a NUL-terminated text in a fixed buffer without ever writing past it.
#pragma once

#include <cstddef>

// Length of the longest run of whole characters at the start of bytes that fits in limit bytes,
// the characters as the linked edition's text drawer groups them (content/character_reading.h);
// each edition links its own. Reads only bytes[0 .. limit - 1] and changes nothing.
[[gnu::pure]] std::size_t whole_characters_within(const char* bytes, std::size_t limit);

// Bytes of text to keep so that it fits in limit bytes: the whole text when it fits, otherwise its
// whole characters within the limit. Reads at most limit + 1 bytes of text.
std::size_t fitting_length(const char* text, std::size_t limit);

// Appends count bytes to the NUL-terminated text in buffer, or nothing when they do not fit with
// the NUL in capacity bytes. Returns whether the bytes were appended.
bool append_bytes(char* buffer, std::size_t capacity, const char* bytes, std::size_t count);
bool append_text(char* buffer, std::size_t capacity, const char* text);
