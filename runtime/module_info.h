// The module's identity as the console's module loader reads it. The console backend writes
// these values into the loader's record; nothing else uses them.
#pragma once

#include <cstddef>
#include <cstdint>

#include "dayplate_version.h"

inline constexpr char module_name[] = "dayplate";
inline constexpr std::size_t module_name_field_bytes = 28; // the loader's NUL-padded name field
static_assert(sizeof(module_name) <= module_name_field_bytes);
inline constexpr std::uint16_t module_attributes = 0; // an ordinary user-mode module
inline constexpr std::uint8_t module_version_major = dayplate_version_major;
inline constexpr std::uint8_t module_version_minor = dayplate_version_minor;
static_assert(dayplate_version_major < 256 && dayplate_version_minor < 256); // one byte each
