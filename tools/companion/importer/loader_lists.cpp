// A temporary stick under the system's temporary folder, removed when the lists are read.
#include "tools/companion/importer/loader_lists.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "tools/companion/checker/plugin_readback.h"

namespace importer {

std::vector<std::vector<std::string>> loader_lists(const DataFiles& files,
                                                   const std::string& plugin_folder,
                                                   const std::vector<checker::Date>& dates,
                                                   std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    std::string pattern = (fs::temp_directory_path(ec) / "dayplate-import-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        error = "cannot make a temporary folder for the proof with the plugin's loaders";
        return {};
    }
    const fs::path stick = pattern;
    const fs::path folder = stick / plugin_folder / "dayplate";
    fs::create_directories(folder, ec);
    bool written = !ec;
    for (const auto& [name, bytes] : files) {
        std::ofstream out(folder / name, std::ios::binary);
        out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        written = written && static_cast<bool>(out);
    }
    std::vector<std::vector<std::string>> lists;
    if (written) {
        lists = checker::plugin_messages_on(stick.string(), plugin_folder, dates);
    } else {
        error = "cannot write the temporary copy of the stick in " + stick.string();
    }
    fs::remove_all(stick, ec);
    return lists;
}

} // namespace importer
