// Names of the temporary files and folders a change makes beside its targets: unique to the run,
// and recognisable afterwards by their exact form, so that those an interrupted run left can be
// found and removed, and nothing else is.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace stickfs {

namespace fs = std::filesystem;

// A new name beside target, never made before by any run: .NAME.dayplate-tmp-ROLE-PID-N-RANDOM
// (ROLE: new, old, backup or journal; RANDOM: eight of a-z and 0-9).
fs::path temp_beside(const fs::path& target, const std::string& role);

// temp is a name temp_beside(target, role) can give: the same folder, target's name, that role.
bool temp_of(const fs::path& temp, const fs::path& target, const std::string& role);

// A name temp_beside gives after one of the program's own names (own_names.h), or one the
// earlier install gave (NAME.dayplate.tmp, NAME a list or the module).
bool is_temporary(const std::string& filename);
// A temporary that is a folder when this program makes it: the data folder's new or old copy.
bool is_folder_temporary(const std::string& filename);

// The temporaries in folder (not below it), in name order.
std::vector<fs::path> temporaries_in(const fs::path& folder);

// Names in folder that an earlier import may have left (.msg01.txt.XXXXXX, mkstemp's) but that a
// user's own file can also have (.msg05.txt.backup): never removed, only named.
std::vector<fs::path> earlier_leftovers_in(const fs::path& folder);

} // namespace stickfs
