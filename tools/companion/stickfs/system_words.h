// The system's reason for a failed call, as a message quotes it: strerror's words in English,
// and in the user's language for the reasons a stick gives (a full or read-only stick, a
// permission, an I/O error...). What the C library says for any other stays as it says it.
#pragma once

#include <string>
#include <system_error>

namespace stickfs {

std::string system_words(int error_number);
// The same for an error of the file-system library (its system or generic category); any other
// category's own message.
std::string system_words(const std::error_code& error);

} // namespace stickfs
