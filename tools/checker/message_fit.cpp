// Cutting texts on a character boundary as the text drawer reads characters.
#include "tools/checker/message_fit.h"

namespace checker {

std::size_t whole_characters_within(std::string_view bytes, std::size_t limit) {
    std::size_t kept = 0;
    while (kept < limit && kept < bytes.size()) {
        std::size_t next = kept + (static_cast<unsigned char>(bytes[kept]) < 0x80 ? 1 : 3);
        if (next > limit) {
            break;
        }
        kept = next;
    }
    return kept;
}

FittedText fit_text(std::string_view text, std::size_t capacity) {
    if (text.size() <= capacity) {
        return {std::string(text), {}};
    }
    std::size_t kept = whole_characters_within(text, capacity);
    return {std::string(text.substr(0, kept)), std::string(text.substr(kept))};
}

} // namespace checker
