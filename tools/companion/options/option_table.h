// A command's options as a table, one row an option: its name, whether it takes a value, what it
// sets and its line of help. One parser reads every command's line by its table, so that each
// command names its errors in the same words: "dayplate COMMAND: MESSAGE" on stderr, status 2.
//
// The line is read as it always was: an option's value is the next argument, whatever it is
// (--from --dry-run gives --from the value "--dry-run"); a repeated option sets again, the last
// one standing; -h and --help stop the reading there; any other argument that starts with '-'
// is an unknown option; the rest are the command's own (a memory stick, a calendar file).
#pragma once

#include <cstddef>
#include <iosfwd>
#include <string>
#include <vector>

#include "tools/companion/i18n/words.h"

namespace options {

template <class Settings> struct Option {
    const char* name; // "--from"
    // "{1} needs a date YYYY-MM-DD" ({1} the option), for a missing value; nullptr: a flag.
    const char* needs;
    // Sets the option from its value (empty for a flag): "" when done, else the error to print.
    // nullptr: a row for help alone, an option another part of the program takes.
    std::string (*set)(Settings& settings, const std::string& value);
    const char* column; // help's left column, "--from YYYY-MM-DD"
    const char* help;   // what it does, marked N_() and looked up when printed; nullptr: no line
    // The value of {1} in help (a default), or nullptr.
    std::string (*help_value)() = nullptr;
};

// What the command's own arguments may be beyond the options.
struct Operands {
    // Past this many, too_many is the error, said at the argument that is one too many.
    std::size_t most = static_cast<std::size_t>(-1);
    const char* too_many = nullptr;
    // The error for an unknown option, "{1}" the option; marked N_().
    const char* unknown = N_("unknown option {1} (try --help)");
};

enum class Read {
    done, // every argument read
    help, // -h or --help: the command prints its help, status 0
    bad,  // the error is printed: status 2
};

// What most rows set: a setting taken as it is, or a flag raised.
template <auto field, class Settings>
std::string set_text(Settings& settings, const std::string& value) {
    settings.*field = value;
    return "";
}
template <auto flag, class Settings>
std::string set_flag(Settings& settings, const std::string&) {
    settings.*flag = true;
    return "";
}

// Prints "dayplate COMMAND: MESSAGE" on stderr.
void say_bad(const char* command, const std::string& message);

// Reads args by table into settings, and the operands in their order into operands_read.
template <class Settings, std::size_t N>
Read read_options(const char* command, const std::vector<std::string>& args,
                  const Option<Settings> (&table)[N], Settings& settings,
                  std::vector<std::string>& operands_read, const Operands& operands = {}) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "-h" || arg == "--help")
            return Read::help;
        const Option<Settings>* row = nullptr;
        for (const Option<Settings>& o : table)
            if (o.set != nullptr && arg == o.name)
                row = &o;
        if (row == nullptr && !arg.empty() && arg[0] == '-') {
            say_bad(command, i18n::tr(operands.unknown, {arg}));
            return Read::bad;
        }
        if (row == nullptr) {
            if (operands_read.size() == operands.most) {
                say_bad(command, i18n::tr(operands.too_many));
                return Read::bad;
            }
            operands_read.push_back(arg);
            continue;
        }
        std::string value;
        if (row->needs != nullptr) {
            if (i + 1 >= args.size()) {
                say_bad(command, i18n::tr(row->needs, {arg}));
                return Read::bad;
            }
            value = args[++i];
        }
        if (const std::string error = row->set(settings, value); !error.empty()) {
            say_bad(command, error);
            return Read::bad;
        }
    }
    return Read::done;
}

// The exit status a command stops with after reading its line, or go_on: 0 once print_help has
// printed its help, 2 after an error.
inline constexpr int go_on = -1;
template <class PrintHelp>
int stop_status(Read read, PrintHelp&& print_help) {
    if (read == Read::help)
        print_help();
    return read == Read::help ? 0 : read == Read::bad ? 2 : go_on;
}

// One line of help: "  " and the column padded to width, then the help in the user's language.
void print_help_line(std::ostream& out, std::size_t width, const char* column, const char* help,
                     const std::string& value);

// The table's lines of help, in its order.
template <class Settings, std::size_t N>
void print_help(std::ostream& out, const Option<Settings> (&table)[N], std::size_t width) {
    for (const Option<Settings>& o : table)
        if (o.help != nullptr)
            print_help_line(out, width, o.column, o.help, o.help_value ? o.help_value() : "");
}

} // namespace options
