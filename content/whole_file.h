// Reading a whole file into one block with one read, closing it, and parsing the bytes read.
#pragma once

#include <cstdint>

#include "content/line_reader.h"

// Called with the bytes read (count > 0) and the caller's context, after the file is closed.
using BytesHandler = void (*)(const char* data, std::uint32_t count, const void* context);

// Opens the full path, takes a buffer of the file's size from the source, reads once, closes, and
// hands the bytes to the handler; the buffer is returned before this returns. A missing, empty or
// unreadable file, or a refused buffer, gives no call.
void read_whole_file(const char* path, FileBuffer source, BytesHandler handler,
                     const void* context);

// Index of the line feed that ends the line at from, or count when the data ends it first.
inline std::uint32_t end_of_line(const char* data, std::uint32_t from, std::uint32_t count) {
    while (from < count && data[from] != '\n') {
        ++from;
    }
    return from;
}
