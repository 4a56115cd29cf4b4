// Telling a memory stick's top folder from the folders below it that users give by mistake.
#include "tools/companion/installer/stick_root.h"

#include <system_error>

#include "tools/companion/i18n/words.h"
#include "tools/companion/installer/plugin_list.h"
#include "tools/companion/stickfs/system_words.h"

namespace installer {

std::optional<std::string> not_a_stick(const fs::path& root) {
    std::error_code error;
    if (!fs::is_directory(root, error)) {
        if (error && error != std::errc::no_such_file_or_directory)
            return root.string() + ": error: " +
                   i18n::tr("cannot read the folder: {1}", {stickfs::system_words(error)});
        return root.string() + ": error: " +
               (fs::exists(root, error) ? i18n::tr("a file, not a memory-stick folder")
                                        : i18n::tr("no such memory-stick folder"));
    }
    if (fs::directory_iterator list(root, error); error)
        return root.string() + ": error: " + i18n::tr("cannot read the folder: {1}", {stickfs::system_words(error)});
    if (find_entry(root, "seplugins") || find_entry(root, "PSP"))
        return std::nullopt;
    const std::string name =
        root.filename().empty() ? root.parent_path().filename().string() : root.filename().string();
    if (same_ignoring_case(name, "seplugins") || find_entry(root, "vsh.txt") ||
        find_entry(root, "plugins.txt"))
        return root.string() + ": error: " +
               i18n::tr("this is the plugin folder; give the memory stick's top folder, the one "
                        "that holds seplugins/");
    if (same_ignoring_case(name, "dayplate") || find_entry(root, "dayplate.ini"))
        return root.string() + ": error: " +
               i18n::tr("this is the data folder; give the memory stick's top folder, the one "
                        "that holds seplugins/");
    return root.string() + ": error: " +
           i18n::tr("not a memory stick: it holds neither PSP/ nor seplugins/");
}

} // namespace installer
