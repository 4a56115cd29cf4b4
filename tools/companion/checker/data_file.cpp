// Reading a data file whole.
#include "tools/companion/checker/data_file.h"

#include <algorithm>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

namespace checker {

namespace {

// Not there at all, as opposed to there but out of reach (no permission, an I/O error).
bool not_found(const std::error_code& error) {
    // The second code arises when a parent in the path is itself a file; nothing can lie below it,
    // so this counts as absent too.
    return error == std::errc::no_such_file_or_directory || error == std::errc::not_a_directory;
}

} // namespace

// Tells three cases apart for the callers: absent, present but not readable, and read. Failures
// are expressed through the two flags, with the path filled in every time.
DataFile read_data_file(const std::filesystem::path& path) {
    DataFile file;
    file.path = path.string();
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(path, error);
    if (error && !not_found(error)) {
        file.present = true; // it may well be there: the checker must not call it missing
        return file;
    }
    // A folder or device bearing the file's name is present but is not opened.
    if (!std::filesystem::is_regular_file(status)) {
        file.present = std::filesystem::exists(status);
        return file;
    }
    file.present = true;
    // Binary mode keeps carriage returns as they are in the file; the line end checks depend on
    // them.
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        return file;
    }
    file.bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    file.readable = !in.bad();
    return file;
}

// Returns an empty string when the folder can be used. check_data_folder compares the result with
// "no such folder", so that wording must stay the same in both places.
std::string folder_problem(const std::filesystem::path& folder) {
    std::error_code error;
    const std::filesystem::file_status status = std::filesystem::status(folder, error);
    if (error && !not_found(error)) {
        return "cannot be read (" + error.message() + ")";
    }
    if (!std::filesystem::exists(status)) {
        return "no such folder";
    }
    if (!std::filesystem::is_directory(status)) {
        return "not a folder";
    }
    // Listing needs read permission, opening the files in it search permission.
    std::filesystem::directory_iterator listing(folder, error);
    // Tried only if the listing worked, so that the first error is the one reported.
    if (!error) {
        (void)std::filesystem::status(folder / ".", error);
    }
    if (error) {
        return "cannot be read (" + error.message() + ")";
    }
    return "";
}

namespace {

bool same_ignoring_case(const std::string& a, const std::string& b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    // Equal lengths are needed before the loop, which uses one index for both names.
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (lower(a[i]) != lower(b[i])) {
            return false;
        }
    }
    return true;
}

} // namespace

std::filesystem::path find_ignoring_case(const std::filesystem::path& folder,
                                         const std::string& name) {
    std::error_code error;
    const std::filesystem::path exact = folder / name;
    // An exact match wins without a search through the folder.
    if (std::filesystem::exists(exact, error)) {
        return exact;
    }
    std::vector<std::string> matches;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::string candidate = entry.path().filename().string();
        if (same_ignoring_case(candidate, name)) {
            matches.push_back(candidate);
        }
    }
    // With no match the path as asked for is returned, so the caller can report it as missing.
    if (matches.empty()) {
        return exact;
    }
    // Where case matters, several names may match; sorting makes the choice steady, with MSG01.TXT
    // ahead of msg01.txt.
    std::sort(matches.begin(), matches.end());
    return folder / matches.front();
}

std::filesystem::path resolve_ignoring_case(const std::filesystem::path& base,
                                            const std::filesystem::path& relative) {
    std::filesystem::path out = base;
    // Each part is looked up inside the folder found for the parts before it, so the parts may
    // differ in case independently.
    for (const auto& part : relative) {
        if (part.empty() || part == ".") {
            continue;
        }
        out = find_ignoring_case(out, part.string());
    }
    return out;
}

} // namespace checker
