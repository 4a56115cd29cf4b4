// What a memory stick's top folder is to the installer: the folder that holds PSP/ or
// seplugins/. The stick's files themselves are read and written through the stick layer.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "tools/companion/stickfs/stick_names.h"
#include "tools/companion/stickfs/stick_read.h"

namespace installer {

namespace fs = std::filesystem;

using stickfs::find_entry;

// Checks that root is a memory stick's top folder (it holds PSP/ or seplugins/); otherwise the
// reason, naming the folder.
std::optional<std::string> not_a_stick(const fs::path& root);

} // namespace installer
