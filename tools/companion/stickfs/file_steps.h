// The single steps a change is made of, each passing the fault hook first. Each returns "" or
// what failed, naming the path.
#pragma once

#include <filesystem>
#include <string>
#include <sys/types.h>

namespace stickfs {

namespace fs = std::filesystem;

// Creates path (it must not exist) with bytes and mode, flushed to the device.
std::string write_new_file(const fs::path& path, const std::string& bytes, mode_t mode);
// Copies the regular file from to the new file to (same mode), flushed: the backup step.
std::string copy_to_new_file(const fs::path& from, const fs::path& to);
std::string make_folder(const fs::path& path);
// Moves from over to in one step.
std::string rename_over(const fs::path& from, const fs::path& to);
// Flushes a folder's entries (the renames in it) to the device.
std::string flush_folder(const fs::path& folder);
// Removes a file or a whole folder; quietly nothing when it is not there.
void remove_quietly(const fs::path& path);

} // namespace stickfs
