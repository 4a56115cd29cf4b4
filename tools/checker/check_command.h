// The "check" and "agenda" commands of the simulator program: argument handling and output.
#pragma once

namespace checker {

// check [STICK] [--plugin-folder NAME]; argv[0] is the command's name. Returns the exit status.
int check_command(int argc, char** argv);

// agenda [STICK] [--plugin-folder NAME] [--from YYYY-MM-DD] [--days N]
int agenda_command(int argc, char** argv);

} // namespace checker
