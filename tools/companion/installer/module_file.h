// Whether a file is a dayplate module the console's loader can start, read with the project's
// own module reader.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace installer {

// Nothing for a good module; otherwise why it is not one ("not an ELF file", ...).
std::optional<std::string> module_problem(const std::filesystem::path& path);

} // namespace installer
