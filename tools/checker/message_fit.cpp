// Cutting texts on a UTF-8 character boundary.
#include "tools/checker/message_fit.h"

namespace checker {

FittedText fit_text(std::string_view text, std::size_t capacity) {
    if (text.size() <= capacity) {
        return {std::string(text), {}};
    }
    std::size_t cut = capacity;
    // A continuation byte at the cut means the character before it would be split.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return {std::string(text.substr(0, cut)), std::string(text.substr(cut))};
}

} // namespace checker
