// The standard edition's reading of a text's characters for what walks a text outside the
// drawer (the PC checker); its drawer and its cut read the same way (render/text.cpp,
// content/bounded_text.cpp).
#include "content/character_reading.h"

std::uint32_t read_character(const char* text, std::size_t i, std::size_t& bytes) {
    return ThreeByteReading::next_code(text, i, bytes);
}
