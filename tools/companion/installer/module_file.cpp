// A module is good when it parses as a relocatable console module whose information record,
// tables and entry point read back, and whose record names the plugin.
#include "tools/companion/installer/module_file.h"

#include <string_view>

#include "runtime/module_info.h"
#include "tools/buildtools/prx/elf32.h"
#include "tools/buildtools/prx/module_record.h"
#include "tools/companion/i18n/words.h"
#include "tools/companion/stickfs/limits.h"
#include "tools/companion/stickfs/stick_read.h"

namespace installer {

namespace {

constexpr std::uint16_t em_mips = 8;

// The ELF and module-record readers' reasons that need no number, for the catalogue: the readers
// belong to the build tools, which speak English, and their reasons are put in the user's
// language here.
[[maybe_unused]] constexpr const char* reader_reasons[] = {
    N_("not an ELF file"),
    N_("not a 32-bit little-endian ELF file"),
    N_("header tables lie outside the file"),
    N_("no section name table"),
    N_("symbol table without a string table"),
    N_("bad symbol name"),
    N_("expected one segment"),
    N_("segment lies outside the file"),
    N_("module information outside the segment"),
    N_("module name not terminated"),
    N_("library table outside the image"),
    N_("library name outside the image"),
};

// Those with a number in them, as the readers write them with the number at {1}.
constexpr const char* numbered_reasons[] = {
    N_("section {1} lies outside the file"),
    N_("bad name of section {1}"),
    N_("library table entry of {1} words"),
};

// A reason in the user's language: a fixed one looked up whole, a numbered one by its pattern.
std::string reason_words(const std::string& reason) {
    for (const char* pattern : numbered_reasons) {
        const std::string_view p = pattern;
        const std::size_t at = p.find("{1}");
        const std::string_view before = p.substr(0, at), after = p.substr(at + 3);
        if (reason.size() <= before.size() + after.size() || !reason.starts_with(before) ||
            !reason.ends_with(after))
            continue;
        const std::string number =
            reason.substr(before.size(), reason.size() - before.size() - after.size());
        if (number.find_first_not_of("0123456789") == std::string::npos)
            return i18n::tr(pattern, {number});
    }
    return i18n::tr(reason.c_str());
}

// The reader's messages start with the path; the caller names the file itself.
std::string without_path(const std::string& message, const std::string& path) {
    const std::string prefix = path + ": ";
    return reason_words(message.compare(0, prefix.size(), prefix) == 0 ? message.substr(prefix.size())
                                                                       : message);
}

} // namespace

std::optional<std::string> module_problem(const std::filesystem::path& path) {
    // A regular file of a module's size, before the reader reads it whole.
    if (stickfs::ReadResult r = stickfs::read_file(path, stickfs::max_module_bytes); !r.ok())
        return r.why;
    elf::File file;
    std::string error;
    if (!elf::read_file(path.string(), file, error))
        return without_path(error, path.string());
    if (file.header.type != elf::et_psp_prx || file.header.machine != em_mips)
        return i18n::tr("not a relocatable console module");
    ModuleRecord record = read_module_record(file);
    if (!record.error.empty())
        return i18n::tr("a damaged module: {1}", {without_path(record.error, path.string())});
    if (record.name != module_name)
        return i18n::tr("the module \"{1}\", not {2}", {record.name, module_name});
    if (!exports_entry_and_record(record))
        return i18n::tr("no entry point for the loader to start");
    return std::nullopt;
}

} // namespace installer
