// Fitting a text into a fixed buffer the way the loaders do: when it is too long, it keeps the
// whole characters that fit, as the linked edition's text drawer reads them.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace checker {

// Length of the whole characters at the start of bytes that fit in limit bytes.
std::size_t whole_characters_within(std::string_view bytes, std::size_t limit);

struct FittedText {
    std::string kept;
    std::string lost;
};

FittedText fit_text(std::string_view text, std::size_t capacity);

} // namespace checker
