// Case-blind lookup, one folder at a time.
#include "tools/companion/stickfs/stick_names.h"

#include <algorithm>
#include <system_error>
#include <vector>

namespace stickfs {

bool same_ignoring_case(const std::string& a, const std::string& b) {
    auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i]))
            return false;
    return true;
}

std::optional<fs::path> find_entry(const fs::path& folder, const std::string& name) {
    std::error_code error;
    const fs::path exact = folder / name;
    if (fs::exists(fs::symlink_status(exact, error)))
        return exact;
    std::vector<std::string> matches;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        std::string candidate = it->path().filename().string();
        if (same_ignoring_case(candidate, name))
            matches.push_back(std::move(candidate));
    }
    if (matches.empty())
        return std::nullopt;
    std::sort(matches.begin(), matches.end());
    return folder / matches.front();
}

fs::path find_ignoring_case(const fs::path& folder, const std::string& name) {
    return find_entry(folder, name).value_or(folder / name);
}

fs::path resolve_ignoring_case(const fs::path& base, const fs::path& relative) {
    fs::path out = base;
    for (const auto& part : relative) {
        if (part.empty() || part == ".")
            continue;
        out = find_ignoring_case(out, part.string());
    }
    return out;
}

} // namespace stickfs
