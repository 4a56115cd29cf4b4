// Sizes of the plugin's fixed buffers, in one place. Every file reads its limits from here.
#pragma once

#include <cstddef>

// A message node holds 83 bytes of UTF-8 and its NUL: room for 27 kana on a 480-pixel line.
inline constexpr std::size_t message_text_bytes = 84;
// A cleaned settings or countdown line: 127 bytes and its NUL.
inline constexpr std::size_t line_buffer_bytes = 128;
// Full file paths and the plugin folder: 127 characters and the NUL.
inline constexpr std::size_t path_buffer_bytes = 128;
// message_count and message_index are 8-bit, so a day's list stops growing at this many.
inline constexpr int max_messages = 255;

// Monthly file name appended to the folder: "/dayplate/msg" + two digits + ".txt".
inline constexpr std::size_t month_file_suffix_chars = 19;
static_assert(path_buffer_bytes - 1 - month_file_suffix_chars == 108);
