// How a subcommand reports bad usage or a failure.
#include <cstdio>

#include "tools/companion/command/commands.h"

int command_error(const char* command, const std::string& message, int status) {
    std::fprintf(stderr, "dayplate %s: %s\n", command, message.c_str());
    return status;
}
