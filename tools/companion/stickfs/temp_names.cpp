// The process id and a counter make a name unique to the run; random letters keep two runs with
// the same process id (another PC, a reboot) apart.
#include "tools/companion/stickfs/temp_names.h"

#include <algorithm>
#include <atomic>
#include <random>
#include <regex>
#include <system_error>
#include <unistd.h>

#include "tools/companion/stickfs/own_names.h"

namespace stickfs {

namespace {

constexpr const char* marker = ".dayplate-tmp-";
constexpr const char* earlier_suffix = ".dayplate.tmp";

std::string random_letters() {
    static std::mt19937_64 engine{std::random_device{}() ^ static_cast<std::uint64_t>(::getpid())};
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string out;
    for (int i = 0; i < 8; ++i)
        out += letters[engine() % (sizeof letters - 1)];
    return out;
}

// ".NAME.dayplate-tmp-ROLE-PID-N-RANDOM": NAME and ROLE, or false.
bool split_temporary(const std::string& filename, std::string& name, std::string& role) {
    static const std::regex form(R"(\.(.+)\.dayplate-tmp-(new|old|backup|journal)-[0-9]{1,10}-[0-9]{1,10}-[a-z0-9]{8})");
    std::smatch m;
    if (!std::regex_match(filename, m, form))
        return false;
    name = m[1];
    role = m[2];
    return true;
}

} // namespace

fs::path temp_beside(const fs::path& target, const std::string& role) {
    static std::atomic<unsigned> counter{0};
    const std::string name = "." + target.filename().string() + marker + role + "-" +
                             std::to_string(::getpid()) + "-" + std::to_string(++counter) + "-" +
                             random_letters();
    return target.parent_path() / name;
}

bool temp_of(const fs::path& temp, const fs::path& target, const std::string& role) {
    std::string name, found_role;
    return temp.parent_path() == target.parent_path() &&
           split_temporary(temp.filename().string(), name, found_role) &&
           name == target.filename().string() && found_role == role;
}

bool is_temporary(const std::string& filename) {
    std::string name, role;
    if (split_temporary(filename, name, role))
        return own_name(name);
    return filename.size() > std::string(earlier_suffix).size() && filename.ends_with(earlier_suffix) &&
           own_name(filename.substr(0, filename.size() - std::string(earlier_suffix).size()));
}

bool is_folder_temporary(const std::string& filename) {
    std::string name, role;
    return split_temporary(filename, name, role) && (role == "new" || role == "old") &&
           own_folder(fs::path(name));
}

std::vector<fs::path> temporaries_in(const fs::path& folder) {
    std::vector<fs::path> found;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (is_temporary(it->path().filename().string()))
            found.push_back(it->path());
    std::sort(found.begin(), found.end());
    return found;
}

std::vector<fs::path> earlier_leftovers_in(const fs::path& folder) {
    static const std::regex earlier_import(R"(\.(msg\d\d|msg_cd|dayplate)\.(txt|ini)(\.bak)?\.[A-Za-z0-9]{6})",
                                           std::regex::icase);
    std::vector<fs::path> found;
    std::error_code error;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        if (std::regex_match(it->path().filename().string(), earlier_import))
            found.push_back(it->path());
    std::sort(found.begin(), found.end());
    return found;
}

} // namespace stickfs
