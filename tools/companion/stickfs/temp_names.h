// Names of the temporary files and folders a change makes beside its targets: unique to the run,
// and recognisable afterwards, so that those an interrupted run left can be found and removed.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace stickfs {

namespace fs = std::filesystem;

// A new name beside target, never made before by any run: .NAME.dayplate-tmp-PID-NUMBER-RANDOM
fs::path temp_beside(const fs::path& target, const std::string& role);

// True for a name of temp_beside and for the temporaries of the tools' earlier versions
// (.msg01.txt.XXXXXX, .msg01.txt.bak.XXXXXX, NAME.dayplate.tmp).
bool is_temporary(const std::string& filename);

// The temporaries in folder (not below it), in name order.
std::vector<fs::path> temporaries_in(const fs::path& folder);

} // namespace stickfs
