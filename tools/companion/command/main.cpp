// dayplate: runs the plugin on the simulated console. One subcommand per table entry; with
// --edition, the build of the program for that edition runs it.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/companion/checker/check_command.h"
#include "tools/companion/checker/rules.h"
#include "tools/companion/edition/edition_program.h"
#include "tools/companion/i18n/words.h"
#include "tools/companion/command/commands.h"

namespace {

struct Command {
    const char* name;
    int (*run)(const CommandArgs& args);
    const char* help;
};

int help_command(const CommandArgs& args);
void print_commands(std::FILE* out);

constexpr Command commands[] = {
    {"preview", preview_command, N_("boot the plugin and write the screen as PNG, raw or animated")},
    {"messages", messages_command, N_("print the day's message list the plugin holds for a date")},
    {"check", check_or_fix_command, N_("report every line of a stick's files the plugin ignores or misreads")},
    {"agenda", agenda_command, N_("print the messages the plugin shows on each of the days ahead")},
    {"import", import_command, N_("put a calendar's events (iCalendar) into a stick's message files")},
    {"holidays", holidays_command, N_("put Japan's national holidays into a stick's message files")},
    {"install", install_command, N_("copy the plugin to a memory stick and enable it in the firmware's list")},
    {"uninstall", uninstall_command, N_("disable (or --remove) the plugin's line in the firmware's list")},
    {"doctor", doctor_command, N_("report every reason the overlay would not appear on a stick")},
    {"help", help_command, N_("this list, the options of one command (help COMMAND), or every finding's rule (help rules)")},
};

const Command* find_command(const std::string& name) {
    for (const Command& c : commands)
        if (name == c.name)
            return &c;
    return nullptr;
}

int help_command(const CommandArgs& args) {
    if (!args.empty() && args[0] == "rules") {
        std::fputs(checker::rules_markdown().c_str(), stdout); // docs/user/rules.md
        return 0;
    }
    if (!args.empty()) {
        const Command* c = find_command(args[0]);
        if (c == nullptr || c->run == help_command)
            return command_error("help", i18n::tr("no command \"{1}\"", {args[0]}));
        return c->run({"--help"});
    }
    print_commands(stdout);
    return 0;
}

void print_commands(std::FILE* out) {
    std::fprintf(out, "%s\n\n%s\n", i18n::tr("usage: dayplate COMMAND [OPTIONS]"),
                 i18n::tr("commands:"));
    for (const Command& c : commands)
        std::fprintf(out, "  %-10s %s\n", c.name, i18n::tr(c.help));
    std::fprintf(out, "\n%s\n",
                 i18n::tr("every command takes --edition NAME, the font it draws and checks with "
                          "(this program: {1}):",
                          {edition::info(edition::linked_edition()).name})
                     .c_str());
    for (const edition::EditionInfo& e : edition::editions)
        std::fprintf(out, "  %-10s %s\n", e.name, i18n::tr(e.about));
}

} // namespace

int main(int argc, char** argv) {
    i18n::set_language(i18n::language_from_environment(
        [](const char* name) -> const char* { return std::getenv(name); }));
    CommandArgs args(argv + 1, argv + argc);
    if (const int status = edition::dispatch_edition("dayplate", args); status >= 0)
        return status;
    if (args.empty()) {
        print_commands(stderr); // a command line without a command is an error
        return 2;
    }
    const Command* command = find_command(args[0]);
    if (command == nullptr) {
        std::fprintf(stderr, "dayplate: %s\n",
                     i18n::tr("no command \"{1}\" (try: dayplate help)", {args[0]}).c_str());
        return 2;
    }
    return command->run(CommandArgs(args.begin() + 1, args.end()));
}
