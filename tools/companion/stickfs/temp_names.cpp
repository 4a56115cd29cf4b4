// The process id and a counter make a name unique to the run; random letters keep two runs with
// the same process id (another PC, a reboot) apart.
#include "tools/companion/stickfs/temp_names.h"

#include <algorithm>
#include <atomic>
#include <random>
#include <regex>
#include <system_error>
#include <unistd.h>

namespace stickfs {

namespace {

constexpr const char* marker = ".dayplate-tmp-";

std::string random_letters() {
    static std::mt19937_64 engine{std::random_device{}() ^ static_cast<std::uint64_t>(::getpid())};
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    std::string out;
    for (int i = 0; i < 8; ++i)
        out += letters[engine() % (sizeof letters - 1)];
    return out;
}

} // namespace

fs::path temp_beside(const fs::path& target, const std::string& role) {
    static std::atomic<unsigned> counter{0};
    const std::string name = "." + target.filename().string() + marker + role + "-" +
                             std::to_string(::getpid()) + "-" + std::to_string(++counter) + "-" +
                             random_letters();
    return target.parent_path() / name;
}

bool is_temporary(const std::string& filename) {
    if (filename.size() > 1 && filename[0] == '.' && filename.find(marker) != std::string::npos)
        return true;
    // The earlier import's (mkstemp beside a data file or its backup) and the earlier install's.
    static const std::regex earlier_import(R"(\.(msg\d\d|msg_cd|dayplate)\.(txt|ini)(\.bak)?\.[A-Za-z0-9]{6})",
                                           std::regex::icase);
    return std::regex_match(filename, earlier_import) ||
           (filename.size() > 13 && filename.ends_with(".dayplate.tmp"));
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

} // namespace stickfs
