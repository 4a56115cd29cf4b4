// "check" with --fix: the mends a finding names, written to the stick (or, with --dry-run, shown
// as a unified diff); without --fix, the checker's own command line.
#include <algorithm>
#include <iostream>

#include "tools/companion/checker/check_command.h"
#include "tools/companion/fixer/stick_fix.h"
#include "tools/companion/i18n/words.h"
#include "tools/companion/command/commands.h"

namespace {

constexpr const char name[] = "check";

void print_fix_help() {
    std::cout << i18n::tr("  --fix                 mend what a fix can (line ends, the encoding), keeping\n"
                          "                        each old file as NAME.bak; print what no fix mends\n"
                          "  --dry-run             with --fix: print the mends as a unified diff, write nothing\n"
                          "Exit status with --fix: 0 written (or nothing to mend), 1 a write failed or the\n"
                          "plugin's loaders refused the mended files, 2 bad input or command line.\n");
}

int fix_command(const CommandArgs& args) {
    fixer::FixOptions options;
    options.stick = "examples/stick";
    bool stick_given = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--fix") {
        } else if (arg == "--dry-run") {
            options.dry_run = true;
        } else if (arg == "--plugin-folder") {
            if (i + 1 >= args.size())
                return command_error(name, i18n::tr("{1} needs a folder name", {arg}));
            options.plugin_folder = args[++i];
        } else if (!arg.empty() && arg[0] == '-') {
            return command_error(name, i18n::tr("{1} is not an option of --fix (try --help)", {arg}));
        } else if (!stick_given) {
            options.stick = arg;
            stick_given = true;
        } else {
            return command_error(name, i18n::tr("only one memory-stick folder, please"));
        }
    }
    const fixer::FixReport report = fixer::fix_stick(options);
    if (!report.error.empty())
        return command_error(name, report.error, report.status);
    std::cout << report.diff;
    std::cout.flush();
    for (const checker::Finding& f : report.left)
        std::cerr << checker::format_finding(f) << "\n";
    for (const fixer::FixedFile& f : report.fixed) {
        std::string rules;
        for (const std::string& r : f.rules)
            rules += (rules.empty() ? "[" : " [") + r + "]";
        std::cerr << (options.dry_run ? i18n::tr("{1}: would be mended: {2}", {f.path, rules})
                                      : i18n::tr("{1}: mended: {2}", {f.path, rules}))
                  << "\n";
    }
    if (report.fixed.empty())
        std::cerr << i18n::tr("no fix to make; nothing written") << "\n";
    else if (options.dry_run)
        std::cerr << i18n::tr("a dry run: nothing written") << "\n";
    else
        std::cerr << i18n::tr("written (the old files kept as NAME.bak)") << "\n";
    return report.status;
}

} // namespace

int check_or_fix_command(const CommandArgs& args) {
    const bool help = std::find(args.begin(), args.end(), "--help") != args.end() ||
                      std::find(args.begin(), args.end(), "-h") != args.end();
    const bool fix = std::find(args.begin(), args.end(), "--fix") != args.end();
    if (help) {
        const int status = check_command({"--help"});
        print_fix_help();
        return status;
    }
    if (fix)
        return fix_command(args);
    if (std::find(args.begin(), args.end(), "--dry-run") != args.end())
        return command_error(name, i18n::tr("--dry-run goes with --fix"));
    return check_command(args);
}
