// Running the build of this program for another edition: the editions' builds of a program
// stand side by side, named NAME and NAME + the edition's suffix (dayplate, dayplate-kanji).
#pragma once

#include <string>
#include <vector>

#include "tools/companion/edition/edition.h"

namespace edition {

// The path of program_name's build for the edition, in the folder of self (a path to a
// program); no lookup through PATH, so the choice runs nothing but that build.
std::string edition_program_path(const std::string& self, const std::string& program_name,
                                 Edition e);

// This process's own executable (/proc/self/exe), or "" when the system does not say.
std::string own_executable();

// Replaces this process with program_name's build for the edition, run with args. Returns only
// when that fails, with error saying why.
void run_edition_program(const std::string& program_name, Edition e,
                         const std::vector<std::string>& args, std::string& error);

// What a program's main does first: takes --edition out of args and, when it names another
// edition than the linked one, runs that edition's build instead. Returns -1 to go on in this
// process; otherwise the exit status (2 after printing "program_name: error").
int dispatch_edition(const std::string& program_name, std::vector<std::string>& args);

} // namespace edition
