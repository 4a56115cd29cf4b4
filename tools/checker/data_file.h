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

} // namespace checker
