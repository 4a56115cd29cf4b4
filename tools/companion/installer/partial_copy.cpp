// Every file of the folder must be a prefix of the example's file of the same place, some of
// the example's files missing, and at most one cut short.
#include "tools/companion/installer/partial_copy.h"

#include <map>
#include <system_error>

#include "tools/companion/i18n/words.h"
#include "tools/companion/stickfs/limits.h"
#include "tools/companion/stickfs/stick_read.h"

namespace installer {

namespace fs = std::filesystem;

namespace {

// The regular files below folder by their place in it; false when anything else is there or
// there are more than an example holds.
bool files_below(const fs::path& folder, std::map<fs::path, std::string>& files) {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_directory(ec))
            continue;
        if (files.size() >= stickfs::max_example_files)
            return false;
        stickfs::ReadResult r = stickfs::read_file(it->path(), stickfs::max_data_file_bytes);
        if (!r.ok())
            return false;
        files[it->path().lexically_relative(folder)] = std::move(r.bytes);
    }
    return !ec;
}

} // namespace

std::optional<std::string> partial_example_copy(const fs::path& data, const fs::path& example) {
    std::error_code ec;
    if (!fs::is_directory(data, ec) || !fs::is_directory(example, ec))
        return std::nullopt;
    std::map<fs::path, std::string> have, meant;
    if (!files_below(data, have) || !files_below(example, meant) || meant.empty())
        return std::nullopt;
    std::string cut;
    for (const auto& [name, bytes] : have) {
        auto it = meant.find(name);
        if (it == meant.end() || it->second.compare(0, bytes.size(), bytes) != 0 ||
            bytes.size() > it->second.size())
            return std::nullopt; // something of the user's
        if (bytes.size() < it->second.size())
            cut += (cut.empty() ? "" : ", ") + name.generic_string();
    }
    // A copy stopped part way lacks the files after the one it was writing, and cut at most that
    // one. Every file there, or two cut, is the user's doing (a file emptied, say): theirs to keep.
    if (have.size() == meant.size() || cut.find(", ") != std::string::npos)
        return std::nullopt;
    const std::string held = std::to_string(have.size()), all = std::to_string(meant.size());
    return cut.empty() ? i18n::tr("{1} of the example's {2} files", {held, all})
                       : i18n::tr("{1} of the example's {2} files, {3} cut short", {held, all, cut});
}

} // namespace installer
