// A data file of the memory stick, read whole, and the name it is reported under.
#pragma once

#include <filesystem>
#include <string>

namespace checker {

struct DataFile {
    std::string path;      // as shown in findings
    bool present = false;  // the file exists
    bool readable = false; // and could be read
    std::string bytes;
};

DataFile read_data_file(const std::filesystem::path& path);

// Why the checker cannot look into a folder: "no such folder", "not a folder" or "cannot be read
// (reason)"; empty when it can list the folder and open what the folder holds.
std::string folder_problem(const std::filesystem::path& folder);

// folder/name, where name matches regardless of letter case as on the stick's FAT file system:
// the exact name when it exists, else the first entry of the folder that matches, else the
// exact name.
std::filesystem::path find_ignoring_case(const std::filesystem::path& folder,
                                         const std::string& name);

// Each component of relative looked up with find_ignoring_case, from base down.
std::filesystem::path resolve_ignoring_case(const std::filesystem::path& base,
                                            const std::filesystem::path& relative);

} // namespace checker
