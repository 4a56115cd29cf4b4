// Reading a data file whole.
#include "tools/checker/data_file.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace checker {

DataFile read_data_file(const std::filesystem::path& path) {
    DataFile file;
    file.path = path.string();
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        file.present = std::filesystem::exists(path, error);
        return file;
    }
    file.present = true;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return file;
    }
    file.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    file.readable = !in.bad();
    return file;
}

} // namespace checker
