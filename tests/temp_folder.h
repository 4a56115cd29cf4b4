// A fresh folder of the test's own under the system's temporary folder, for the memory sticks the
// tests build: made with a unique name, and removed with the object.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// A new empty folder named prefix-XXXXXX; a test cannot go on without one.
inline std::filesystem::path make_temp_folder(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data()) == nullptr) {
        std::abort();
    }
    return pattern;
}

inline void remove_temp_folder(const std::filesystem::path& folder) {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

class TempFolder {
  public:
    explicit TempFolder(const std::string& prefix) : path_(make_temp_folder(prefix)) {}
    ~TempFolder() { remove_temp_folder(path_); }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

  private:
    std::filesystem::path path_;
};
