// The console's name of an imported or exported function: a 32-bit id derived from its name.
#pragma once

#include <cstdint>
#include <string_view>

// The first four bytes of the SHA-1 digest of the name, read as a little-endian word.
std::uint32_t function_nid(std::string_view name);
