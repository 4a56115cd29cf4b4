// "check" with --fix: the mends a finding names, written to the stick (or, with --dry-run, shown
// as a unified diff); without --fix, the checker's own command line.
#include <algorithm>
#include <iostream>

#include "tools/companion/checker/check_command.h"
#include "tools/companion/fixer/stick_fix.h"
#include "tools/companion/i18n/words.h"
#include "tools/companion/options/option_table.h"
#include "tools/companion/command/commands.h"

namespace {

constexpr const char name[] = "check";

std::string set_nothing(fixer::FixOptions&, const std::string&) { return ""; }

// Beside check's own options, whose help check prints.
constexpr options::Option<fixer::FixOptions> fix_options[] = {
    {"--fix", nullptr, set_nothing, "--fix",
     N_("mend what a fix can (line ends, the encoding), keeping\n"
        "                        each old file as NAME.bak; print what no fix mends")},
    {"--dry-run", nullptr, options::set_flag<&fixer::FixOptions::dry_run>, "--dry-run",
     N_("with --fix: print the mends as a unified diff, write nothing")},
    {"--plugin-folder", N_("{1} needs a folder name"), options::set_text<&fixer::FixOptions::plugin_folder>, "", nullptr},
};

void print_fix_help() {
    options::print_help(std::cout, fix_options, 24);
    std::cout << i18n::tr("Exit status with --fix: 0 written (or nothing to mend), 1 a write failed or the\n"
                          "plugin's loaders refused the mended files, 2 bad input or command line.")
              << "\n";
}

int fix_command(const CommandArgs& args) {
    fixer::FixOptions options;
    options.stick = "examples/stick";
    std::vector<std::string> sticks;
    const options::Operands operands{1, N_("only one memory-stick folder, please"),
                                     N_("{1} is not an option of --fix (try --help)")};
    if (options::read_options(name, args, fix_options, options, sticks, operands) !=
        options::Read::done)
        return 2; // --help is check's, taken before
    if (!sticks.empty())
        options.stick = sticks[0];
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
