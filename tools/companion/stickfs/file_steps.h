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
// Removes a file or a link (never what a link points to, never a folder); quietly nothing
// when there is nothing of the kind.
void remove_file_quietly(const fs::path& path);
// Removes a whole folder: only for one this program made, known by its exact name.
void remove_folder_quietly(const fs::path& path);
// Removes a folder only when it is empty.
void remove_empty_folder(const fs::path& path);

} // namespace stickfs
