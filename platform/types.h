// Integer types of the console's system-service ABI (32-bit little-endian MIPS).
// Record layouts below are fixed by the console; pointers never appear in them.
#pragma once

#include <cstdint>

using SceUID = std::int32_t;   // kernel object id; negative values are error codes
using SceSize = std::uint32_t; // byte counts and argument lengths
