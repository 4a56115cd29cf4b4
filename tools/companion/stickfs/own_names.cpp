// Constant tables of names; a name matches with its letter case ignored.
#include "tools/companion/stickfs/own_names.h"

#include "tools/companion/stickfs/stick_names.h"

namespace stickfs {

namespace {

constexpr const char* data_files[] = {
    "msg01.txt", "msg02.txt", "msg03.txt", "msg04.txt", "msg05.txt", "msg06.txt", "msg07.txt",
    "msg08.txt", "msg09.txt", "msg10.txt", "msg11.txt", "msg12.txt",
    "msg_cd.txt",   // the countdown
    "dayplate.ini", // the settings
    "glyphs.fnt",   // the kanji edition's glyph file, which install writes
};
constexpr const char* data_backup = ".bak"; // import and holidays keep the old file so

constexpr const char* modules[] = {"dayplate.prx", "dayplate-kanji.prx"};

constexpr const char* lists[] = {"vsh.txt", "plugins.txt", "game.txt", "pops.txt"};
constexpr const char* list_backup = ".dayplate.bak"; // install and uninstall keep the old list so

constexpr const char* data_folder = "dayplate";
constexpr const char* journal_file = "dayplate.journal";

template <std::size_t N>
bool one_of(const std::string& name, const char* const (&table)[N], const char* suffix) {
    for (const char* entry : table)
        if (same_ignoring_case(name, entry) ||
            (suffix && same_ignoring_case(name, std::string(entry) + suffix)))
            return true;
    return false;
}

} // namespace

bool plain_relative(const std::string& text) {
    if (text.empty() || text.front() == '/' || text.back() == '/')
        return false;
    std::size_t from = 0;
    for (;;) {
        const std::size_t slash = text.find('/', from);
        const std::string part = text.substr(from, slash - from);
        if (part.empty() || part == "." || part == "..")
            return false;
        for (const char c : part)
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f || c == '\\')
                return false;
        if (slash == std::string::npos)
            return true;
        from = slash + 1;
    }
}

bool own_file(const fs::path& relative) {
    if (!plain_relative(relative.string()))
        return false;
    const std::string name = relative.filename().string();
    const fs::path parent = relative.parent_path();
    if (one_of(name, data_files, data_backup))
        return !parent.empty() && same_ignoring_case(parent.filename().string(), data_folder);
    return one_of(name, modules, nullptr) || one_of(name, lists, list_backup);
}

bool own_folder(const fs::path& relative) {
    return plain_relative(relative.string()) &&
           same_ignoring_case(relative.filename().string(), data_folder);
}

bool own_name(const std::string& filename) {
    return one_of(filename, data_files, data_backup) || one_of(filename, modules, nullptr) ||
           one_of(filename, lists, list_backup) || same_ignoring_case(filename, data_folder) ||
           same_ignoring_case(filename, journal_file);
}

} // namespace stickfs
