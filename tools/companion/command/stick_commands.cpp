// Command lines of "install", "uninstall" and "doctor": options read here, the work done by
// the installer (tools/companion/installer/).
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "tools/companion/checker/finding.h"
#include "tools/companion/checker/memory_fit.h"
#include "tools/companion/edition/edition.h"
#include "tools/companion/edition/edition_program.h"
#include "tools/companion/edition/glyph_file.h"
#include "tools/companion/installer/doctor.h"
#include "tools/companion/installer/install.h"
#include "tools/companion/command/commands.h"
#include "tools/companion/i18n/words.h"
#include "tools/companion/options/option_table.h"

namespace {

// Where install takes the module and the example from when not told: what `cmake --install`
// put beside the program (PREFIX/share/dayplate/, found from PREFIX/bin/dayplate), or else the
// console build's output and the example stick relative to the folder it runs in (the project's
// top folder). The module is this program's edition's: main has taken --edition and runs the
// edition's build.
constexpr const char* module_folder = "out/console/";
constexpr const char* example_folder = "examples/stick/seplugins/dayplate";
constexpr const char* installed_modules = "/../share/dayplate/modules/";
constexpr const char* installed_example = "/../share/dayplate/example";

// The installed copy of what sits at installed (relative to the program's folder), if there is
// one; otherwise the path in the project's tree.
std::string installed_or(const char* installed, const std::string& file, const std::string& tree) {
    const std::string self = edition::own_executable();
    const std::size_t slash = self.rfind('/');
    if (slash != std::string::npos) {
        const std::string path = self.substr(0, slash) + installed + file;
        std::error_code ec;
        if (std::filesystem::exists(path, ec))
            return path;
    }
    return tree;
}

std::string default_module() {
    const std::string file = edition::info(edition::linked_edition()).module_file;
    return installed_or(installed_modules, file, std::string(module_folder) + file);
}

std::string default_example() { return installed_or(installed_example, "", example_folder); }

struct StickOptions {
    std::optional<std::string> stick;
    std::optional<std::string> list;
    std::optional<std::string> module;
    std::string example = default_example();
    bool remove = false;
    std::uint32_t free_bytes = sim::home_menu_free_user_bytes;
};

std::string set_free_memory(StickOptions& options, const std::string& value) {
    char* end = nullptr;
    errno = 0;
    const unsigned long long n = std::strtoull(value.c_str(), &end, 10);
    if (value.empty() || value[0] == '-' || *end != '\0' || errno != 0 || n < 1 || n > 0xFFFFFFFFull)
        return i18n::tr("--free-memory {1} is not a number of bytes from 1 to 4294967295", {value});
    options.free_bytes = static_cast<std::uint32_t>(n);
    return "";
}

using StickOption = options::Option<StickOptions>;
constexpr const char* needs_value = N_("{1} needs a value");
constexpr StickOption every_list{"--list", needs_value, options::set_text<&StickOptions::list>, "--list FILE",
                                 N_("the plugin list on the stick (default every one in seplugins/)")};

constexpr StickOption install_options[] = {
    // main takes --edition before the command.
    {"--edition", nullptr, nullptr, "--edition kanji",
     N_("the kanji edition's module (default standard)")},
    {"--list", needs_value, options::set_text<&StickOptions::list>, "--list FILE",
     N_("the plugin list on the stick, relative to STICK_ROOT (default the one of\n"
        "                   seplugins/vsh.txt, seplugins/plugins.txt that is there)")},
    {"--module", needs_value, options::set_text<&StickOptions::module>, "--module FILE",
     N_("the module to copy (default the installed one, PREFIX/share/dayplate/\n"
        "                   modules/, else out/console/dayplate.prx, or dayplate-kanji.prx for\n"
        "                   the kanji edition)")},
    {"--example", needs_value, options::set_text<&StickOptions::example>, "--example DIR",
     N_("the data folder to start from (default the installed example,\n"
        "                   PREFIX/share/dayplate/example, else examples/stick/seplugins/dayplate)")},
};

constexpr StickOption uninstall_options[] = {
    {"--remove", nullptr, options::set_flag<&StickOptions::remove>, "--remove", N_("remove the line instead")},
    every_list,
};

constexpr StickOption doctor_options[] = {
    every_list,
    {"--free-memory", N_("{1} needs a value"), set_free_memory, "--free-memory BYTES",
     N_("user memory free for the plugin's blocks, as check takes it")},
    {"--example", needs_value, options::set_text<&StickOptions::example>, "--example DIR",
     N_("the example data folder, to tell a data folder that an install\n"
        "                       stopped part way (default as install's)")},
};

// A command's line and its help: its options' table, with what it does in a few lines.
template <std::size_t N>
struct CommandForm {
    const char* name;
    const char* usage;
    const char* about; // N_()
    const StickOption (&table)[N];
    std::size_t help_width;
};

template <std::size_t N>
int parse(const CommandForm<N>& form, const CommandArgs& args, StickOptions& options) {
    std::vector<std::string> sticks;
    const options::Read read = options::read_options(
        form.name, args, form.table, options, sticks, {1, N_("only one memory-stick folder, please")});
    const auto help = [&] {
        std::cout << i18n::tr("usage: {1}", {std::string("dayplate ") + form.name + " " + form.usage})
                  << "\n"
                  << i18n::tr(form.about) << "\n";
        options::print_help(std::cout, form.table, form.help_width);
    };
    if (const int status = options::stop_status(read, help); status != options::go_on)
        return status;
    if (sticks.empty()) {
        options::say_bad(form.name, i18n::tr("which memory stick? give its top folder (try --help)"));
        return 2;
    }
    options.stick = sticks[0];
    return options::go_on;
}

constexpr CommandForm<std::size(install_options)> install_form{
    "install", "STICK_ROOT [--edition standard|kanji] [--list FILE] [--module FILE] [--example DIR]",
    N_("  copies the module to seplugins/dayplate.prx, makes seplugins/dayplate/ from the example\n"
       "  where the stick has none, and enables the plugin's line in the firmware's list"),
    install_options, 19};

constexpr CommandForm<std::size(uninstall_options)> uninstall_form{
    "uninstall", "STICK_ROOT [--list FILE] [--remove]",
    N_("  disables the plugin's line in the firmware's list; keeps the module and the data folder"),
    uninstall_options, 15};

constexpr CommandForm<std::size(doctor_options)> doctor_form{
    "doctor", "STICK_ROOT [--list FILE] [--free-memory BYTES] [--example DIR]",
    N_("  reports every reason the overlay would not appear or not show as meant; exit status 0\n"
       "  nothing to say (or notes only), 1 warnings, 2 something could not be read"),
    doctor_options, 23};

int report(const installer::Outcome& outcome, const char* command) {
    for (const std::string& line : outcome.said)
        std::cout << line << "\n";
    if (outcome.status != 0)
        std::cerr << "dayplate " << command << ": " << outcome.error
                  << (outcome.rule.empty() ? "" : " [" + outcome.rule + "]") << "\n";
    return outcome.status;
}

} // namespace

int install_command(const CommandArgs& args) {
    StickOptions o;
    if (int status = parse(install_form, args, o); status != options::go_on)
        return status;
    installer::InstallOptions options;
    options.stick = *o.stick;
    if (o.list)
        options.list = *o.list;
    options.module = o.module.value_or(default_module());
    options.example = o.example;
    if (edition::linked_edition() == edition::Edition::kanji)
        options.glyph_file = std::string(edition::built_in_glyph_file());
    return report(installer::install(options), "install");
}

int uninstall_command(const CommandArgs& args) {
    StickOptions o;
    if (int status = parse(uninstall_form, args, o); status != options::go_on)
        return status;
    installer::UninstallOptions options;
    options.stick = *o.stick;
    if (o.list)
        options.list = *o.list;
    options.remove = o.remove;
    return report(installer::uninstall(options), "uninstall");
}

int doctor_command(const CommandArgs& args) {
    StickOptions o;
    if (int status = parse(doctor_form, args, o); status != options::go_on)
        return status;
    std::optional<std::filesystem::path> list;
    if (o.list)
        list = *o.list;
    checker::MemoryLayout layout;
    layout.free_bytes = o.free_bytes;
    checker::CheckReport report;
    std::string stick_error;
    if (!installer::doctor(*o.stick, list, layout, report, stick_error, o.example)) {
        std::cerr << stick_error << "\n";
        return 2;
    }
    for (const checker::Finding& finding : report.findings)
        std::cout << checker::format_finding(finding) << "\n";
    std::cout.flush();
    std::cerr << checker::summary_line(report.findings) << "\n";
    return checker::exit_status(report);
}
