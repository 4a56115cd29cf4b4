// Cutting texts with the plugin's own cut, which keeps whole characters as the drawer reads them.
#include "tools/companion/checker/message_fit.h"

#include "content/bounded_text.h"

namespace checker {

std::size_t whole_characters_within(std::string_view bytes, std::size_t limit) {
    if (bytes.size() < limit) {
        limit = bytes.size(); // the plugin's cut reads every byte up to the limit
    }
    return ::whole_characters_within(bytes.data(), limit);
}

FittedText fit_text(std::string_view text, std::size_t capacity) {
    if (text.size() <= capacity) {
        return {std::string(text), {}};
    }
    std::size_t kept = whole_characters_within(text, capacity);
    return {std::string(text.substr(0, kept)), std::string(text.substr(kept))};
}

} // namespace checker
