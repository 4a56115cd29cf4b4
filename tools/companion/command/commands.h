// The simulator program's subcommands. Each takes the arguments after its name and returns
// the process's exit status: 0 done, 1 failed, 2 bad usage (message already printed).
#pragma once

#include <string>
#include <vector>

using CommandArgs = std::vector<std::string>;

int preview_command(const CommandArgs& args);
int messages_command(const CommandArgs& args);
int import_command(const CommandArgs& args);
int holidays_command(const CommandArgs& args);
// check, or with --fix the mends of what it finds (tools/companion/fixer/).
int check_or_fix_command(const CommandArgs& args);

// install, uninstall and doctor on a memory stick (tools/companion/installer/).
int install_command(const CommandArgs& args);
int uninstall_command(const CommandArgs& args);
int doctor_command(const CommandArgs& args);

// Prints "dayplate COMMAND: message" to stderr and returns the exit status.
int command_error(const char* command, const std::string& message, int status = 2);
