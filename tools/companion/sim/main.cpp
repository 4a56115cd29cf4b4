// dayplate: runs the plugin on the simulated console. One subcommand per table entry; with
// --edition, the build of the program for that edition runs it.
#include <cstdio>
#include <cstring>
#include <string>

#include "tools/companion/checker/check_command.h"
#include "tools/companion/edition/edition_program.h"
#include "tools/companion/sim/commands.h"

namespace {

struct Command {
    const char* name;
    int (*run)(const CommandArgs& args);
    const char* help;
};

int help_command(const CommandArgs& args);
void print_commands(std::FILE* out);

constexpr Command commands[] = {
    {"preview", preview_command, "boot the plugin and write the screen as PNG, raw or animated"},
    {"messages", messages_command, "print the day's message list the plugin holds for a date"},
    {"check", check_command, "report every line of a stick's files the plugin ignores or misreads"},
    {"agenda", agenda_command, "print the messages the plugin shows on each of the days ahead"},
    {"import", import_command, "put a calendar's events (iCalendar) into a stick's message files"},
    {"holidays", holidays_command, "put Japan's national holidays into a stick's message files"},
    {"install", install_command, "copy the plugin to a memory stick and enable it in the firmware's list"},
    {"uninstall", uninstall_command, "disable (or --remove) the plugin's line in the firmware's list"},
    {"doctor", doctor_command, "report every reason the overlay would not appear on a stick"},
    {"help", help_command, "this list, or the options of one command: help COMMAND"},
};

const Command* find_command(const std::string& name) {
    for (const Command& c : commands)
        if (name == c.name)
            return &c;
    return nullptr;
}

int help_command(const CommandArgs& args) {
    if (!args.empty()) {
        const Command* c = find_command(args[0]);
        if (c == nullptr || c->run == help_command)
            return command_error("help", "no command \"" + args[0] + "\"");
        return c->run({"--help"});
    }
    print_commands(stdout);
    return 0;
}

void print_commands(std::FILE* out) {
    std::fprintf(out, "usage: dayplate COMMAND [OPTIONS]\n\ncommands:\n");
    for (const Command& c : commands)
        std::fprintf(out, "  %-10s %s\n", c.name, c.help);
    std::fprintf(out,
                 "\nevery command takes --edition NAME, the font it draws and checks with "
                 "(this program: %s):\n",
                 edition::info(edition::linked_edition()).name);
    for (const edition::EditionInfo& e : edition::editions)
        std::fprintf(out, "  %-10s %s\n", e.name, e.about);
}

} // namespace

int main(int argc, char** argv) {
    CommandArgs args(argv + 1, argv + argc);
    if (const int status = edition::dispatch_edition("dayplate", args); status >= 0)
        return status;
    if (args.empty()) {
        print_commands(stderr); // a command line without a command is an error
        return 2;
    }
    const Command* command = find_command(args[0]);
    if (command == nullptr) {
        std::fprintf(stderr, "dayplate: no command \"%s\" (try: dayplate help)\n",
                     args[0].c_str());
        return 2;
    }
    return command->run(CommandArgs(args.begin() + 1, args.end()));
}
