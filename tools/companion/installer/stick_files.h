// The memory stick as the installer sees it: its folders found the way the stick's file system
// finds them (case ignored), and every write going through one seam, so that a write that fails
// (a read-only stick, a full one) can be shown in tests and undone.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace installer {

namespace fs = std::filesystem;

// The entry named name in folder, case ignored (the exact name first).
std::optional<fs::path> find_entry(const fs::path& folder, const std::string& name);

// The whole file, or nothing when it cannot be read.
std::optional<std::string> read_bytes(const fs::path& path);

// Every change the installer makes to a stick. Tests replace a step to make it fail.
class StickWriter {
  public:
    virtual ~StickWriter() = default;
    // Creates or replaces path with bytes, flushed to the device.
    virtual bool write_file(const fs::path& path, const std::string& bytes, std::string& error);
    // Moves from over to, replacing it in one step.
    virtual bool rename(const fs::path& from, const fs::path& to, std::string& error);
    virtual bool create_folder(const fs::path& path, std::string& error);
    virtual void remove(const fs::path& path);
};

// Checks that root is a memory stick's top folder (it holds PSP/ or seplugins/); otherwise the
// reason, naming the folder.
std::optional<std::string> not_a_stick(const fs::path& root);

} // namespace installer
