// Fitting a text into a message node the way the loaders do: at most the node's bytes, cut
// before a character that would not fit whole.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace checker {

struct FittedText {
    std::string kept;
    std::string lost;
};

FittedText fit_text(std::string_view text, std::size_t capacity);

} // namespace checker
