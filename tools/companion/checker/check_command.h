// The "check" and "agenda" commands of the simulator program. Each takes the arguments after
// its name and returns the exit status.
#pragma once

#include <string>
#include <vector>

// check [STICK] [--plugin-folder NAME] [--free-memory BYTES]: 0 nothing to say (or notes only), 1 warnings, 2 a folder
// or file that cannot be read, or a bad command line.
int check_command(const std::vector<std::string>& args);

// agenda [STICK] [--plugin-folder NAME] [--free-memory BYTES] [--from YYYY-MM-DD] [--days N]
int agenda_command(const std::vector<std::string>& args);
