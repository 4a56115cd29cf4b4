// The data folder that an earlier version's install left when it was stopped part way: it
// copied the example file by file into place, so a killed run left some of the example's files,
// the last perhaps cut short, and the next install skipped the folder because it was there.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace installer {

// When data holds nothing but files of example, each the same as the example's or cut short,
// and lacks or cuts at least one of them: what it holds, in words ("9 of the example's 14
// files, msg09.txt cut short"). A folder with anything of the user's in it is never one.
std::optional<std::string> partial_example_copy(const std::filesystem::path& data,
                                                const std::filesystem::path& example);

} // namespace installer
