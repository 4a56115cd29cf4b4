// Bounded text helpers for the fixed buffers of the loaders and the message list.
#include "content/bounded_text.h"

#include <cstring>

#include "content/character_reading.h"

namespace {

// Length of the text in buffer, or capacity when no NUL stands within it.
std::size_t bounded_length(const char* buffer, std::size_t capacity) {
    std::size_t length = 0;
    while (length < capacity && buffer[length] != '\0') {
        ++length;
    }
    return length;
}

} // namespace

// The standard edition's cut; the kanji edition links its own, which keeps its pairs whole
// (render/font/text_reading_kanji.cpp).
[[gnu::weak]] std::size_t whole_characters_within(const char* bytes, std::size_t limit) {
    return whole_characters_read<ThreeByteReading>(bytes, limit);
}

std::size_t fitting_length(const char* text, std::size_t limit) {
    std::size_t length = bounded_length(text, limit + 1);
    return length <= limit ? length : whole_characters_within(text, limit);
}

bool append_bytes(char* buffer, std::size_t capacity, const char* bytes, std::size_t count) {
    std::size_t length = bounded_length(buffer, capacity);
    if (length >= capacity || count > capacity - 1 - length) {
        return false;
    }
    std::memcpy(buffer + length, bytes, count);
    buffer[length + count] = '\0';
    return true;
}

bool append_text(char* buffer, std::size_t capacity, const char* text) {
    return append_bytes(buffer, capacity, text, std::strlen(text));
}
